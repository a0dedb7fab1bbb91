/*
 * Builds the field-filter dialog. Przygotuj lists the dataset's field names sorted, selects the
 * given field and fills in its value from the current record. OK stores a description of the
 * filter in Filtr and accepts; "Wyłącz filtr" rejects, which the result window treats as switching
 * the filter off.
 */
#include "analyses/Fm_wynikfiltr.h"
#include "analyses/rules/WidokWyniku.h"
#include "platform/data/Dataset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::wspolne;

Tform_wynik_filtr::Tform_wynik_filtr(Kontekst& k, QWidget* owner) : QDialog(owner, Qt::Tool), m_k(k)
{
    setObjectName(QStringLiteral("form_wynik_filtr"));
    setWindowTitle(QStringLiteral("Filtruj wg pola"));
    cbx_field = new QComboBox(this);
    cbx_field->setObjectName(QStringLiteral("cbx_field"));
    e_filter = new QLineEdit(this);
    e_filter->setObjectName(QStringLiteral("e_filter"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Wyłącz filtr"), this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Filtruj wg pola"), this));
    l->addWidget(cbx_field);
    l->addWidget(new QLabel(QStringLiteral("Pole zawiera"), this));
    l->addWidget(e_filter);
    auto* p = new QHBoxLayout;
    p->addWidget(BitBtn1);
    p->addWidget(BitBtn2);
    l->addLayout(p);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_wynik_filtr::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_wynik_filtr::BitBtn2Click);
}

void Tform_wynik_filtr::Przygotuj(Dataset* ds, const QString& pole)
{
    QStringList nazwy;
    for (const auto& f : ds->fields())
        nazwy << f.name;
    nazwy.sort();
    cbx_field->addItems(nazwy);
    // If no item matches, the combo keeps its first field.
    cbx_field->setCurrentText(pole);
    const int i = ds->fieldIndex(pole);
    // The text is filled in only for a known field in a dataset that has a current record.
    if (i >= 0 && !ds->isEmpty() && ds->recNo() >= 0)
        e_filter->setText(analizy::tekstPola(*ds, ds->recNo(), i));
    e_filter->setFocus();
}

void Tform_wynik_filtr::BitBtn1Click()
{
    // Filtr only describes the filter; the caller builds the condition again from the combo box
    // and the line edit.
    Filtr = analizy::FiltrPola {cbx_field->currentText(), e_filter->text()}.opis();
    accept();
}

void Tform_wynik_filtr::BitBtn2Click() { reject(); }
