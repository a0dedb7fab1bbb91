/*
 * A small dialog that asks for a new folder's name, prefilled with ORVEN_PRG. Pressing "Utwórz"
 * copies the text into Nazwa, sets Wybrano and closes through accept, so the caller reads both
 * after exec returns.
 */
#include "FM_NewDir.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_new_dir::Tform_new_dir(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("form_new_dir"));
    setWindowTitle(QStringLiteral("Utwórz katalog"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Nazwa katalogu"), this));
    e_name = new QLineEdit(QStringLiteral("ORVEN_PRG"), this);
    e_name->setObjectName(QStringLiteral("e_name"));
    lay->addWidget(e_name);
    BitBtn1 = new QPushButton(QStringLiteral("Utwórz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_new_dir::BitBtn1Click);
}

void Tform_new_dir::BitBtn1Click()
{
    // The text is taken as typed, untrimmed and possibly empty.
    Nazwa = e_name->text();
    Wybrano = true;
    accept();
}
