/*
 * Shows one person's name and position in a modal dialog whose two fields are bound to the current
 * row of the given dataset. Zapisz writes the fields through zapiszPola and accepts only when that
 * succeeds. In show-only mode the fields are read-only, Rezygnuj is hidden and the save button is
 * relabelled Zamknij.
 */
#include "Fm_spolki_edit_osoby.h"
#include "window/KontekstOkien.h"
#include "platform/ui/Messages.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_spolki_osoby::Tform_spolki_osoby(Kontekst& k, QWidget* owner, Dataset* ds, bool tylkoPokaz)
    : QDialog(owner), m_ds(ds), m_k(k)
{
    setObjectName(QStringLiteral("form_spolki_osoby"));
    setWindowTitle(QStringLiteral("Dane osoby"));
    e_osoba = new DbEdit(ds, "OSOBA", QStringLiteral("Imię i nazwisko"), this);
    e_osoba->setObjectName(QStringLiteral("e_osoba"));
    e_stanowisko = new DbEdit(ds, "STANOWISKO", QStringLiteral("Stanowsiko"), this);
    e_stanowisko->setObjectName(QStringLiteral("e_stanowisko"));
    e_osoba->pokaz();
    e_stanowisko->pokaz();
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Imię i nazwisko"), e_osoba);
    f->addRow(QStringLiteral("Stanowsiko"), e_stanowisko);
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setDefault(true);
    // Rezygnuj only rejects, so the caller's exec result is Rejected and nothing on that path
    // calls zapiszPola.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_spolki_osoby::Zapisz);
    auto* p = new QHBoxLayout;
    p->addWidget(BitBtn1);
    p->addStretch(1);
    p->addWidget(BitBtn2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(f);
    lay->addLayout(p);
    // With Rezygnuj hidden, the relabelled button, which keeps its Zapisz handler, is the dialog's
    // only button.
    if (tylkoPokaz) {
        BitBtn1->hide();
        BitBtn2->setText(QStringLiteral("Zamknij"));
        e_osoba->setReadOnly(true);
        e_stanowisko->setReadOnly(true);
        okna::ustawFormatke(m_k, this, true);
    }
}

void Tform_spolki_osoby::Zapisz()
{
    QString blad;
    // On failure the dialog stays open with the error text, so the caller gets Accepted only after
    // a successful write.
    if (!zapiszPola(this, m_ds, &blad)) {
        ui::ShowMessage(blad);
        return;
    }
    accept();
}
