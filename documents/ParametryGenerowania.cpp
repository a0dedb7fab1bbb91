/*
 * Builds the widgets that the generation runs' parameter dialogs share. Each widget is created
 * with the dialog as its parent, so the dialog owns it. ulozParametry then arranges them as
 * labelled rows with the button underneath.
 */
#include "ParametryGenerowania.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orven::dokumenty {

QDateEdit* poleDatyZKalendarzem(QWidget* okno, const char* nazwa)
{
    auto* e = new QDateEdit(okno);
    e->setObjectName(QLatin1String(nazwa));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    return e;
}

QPushButton* przyciskGenerowania(QDialog* okno, const QString& tekst)
{
    auto* b = new QPushButton(tekst, okno);
    // Every dialog's run button gets the same object name.
    b->setObjectName(QStringLiteral("Button1"));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setDefault(true);
    QObject::connect(b, &QPushButton::clicked, okno, &QDialog::accept);
    return b;
}

QComboBox* listaSchematow(QWidget* okno)
{
    auto* c = new QComboBox(okno);
    c->setObjectName(QStringLiteral("cbx_dekret"));
    return c;
}

int wybranySchemat(const QComboBox* lista, const QVector<int>& ids)
{
    const int i = lista->currentIndex();
    // A list with no selection gives index -1, so the result is 0. With three ids, index 3 also
    // gives 0, and index 1 gives ids[1].
    return i >= 0 && i < ids.size() ? ids.at(i) : 0;
}

void ulozParametry(QDialog* okno, const QVector<std::pair<QString, QWidget*>>& wiersze, QPushButton* przycisk)
{
    // The form has no parent until it is added to lay. QVBoxLayout(okno) makes lay the dialog's
    // layout, so call this once per dialog.
    auto* form = new QFormLayout;
    for (const auto& [etykieta, pole] : wiersze)
        form->addRow(etykieta, pole);
    auto* lay = new QVBoxLayout(okno);
    lay->addLayout(form);
    lay->addWidget(przycisk);
}

} // namespace orven::dokumenty
