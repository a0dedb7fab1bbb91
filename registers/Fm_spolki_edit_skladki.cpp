/*
 * Shows and edits one company's contribution rates for one period. The two name lines and the
 * period heading are plain labels, while five DbEdit fields bound to the row of ds carry the two
 * per-hectare rates, the reminder cost, the interest rate and the minimum contribution. Each field
 * gets a required numeric format, and the two per-hectare rates share one upper bound set through
 * ustawNajwiekszaStawke. Zapisz writes the fields with zapiszPola unless the dialog is read-only,
 * then accepts.
 */
#include "Fm_spolki_edit_skladki.h"
#include "window/KontekstOkien.h"
#include "platform/ui/Messages.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_spolki_skladki::Tform_spolki_skladki(Kontekst& k, QWidget* owner, Dataset* ds, const QString& nazwa1,
                                           const QString& nazwa2, const QString& okres, bool tylkoOdczyt,
                                           bool minimumEdytowalne)
    : QDialog(owner), m_ds(ds), m_tylkoOdczyt(tylkoOdczyt), m_k(k)
{
    setObjectName(QStringLiteral("form_spolki_skladki"));
    setWindowTitle(QStringLiteral("Wartość składek"));
    auto* lay = new QVBoxLayout(this);
    auto* gS = new QGroupBox(QStringLiteral("Spółka"), this);
    auto* lS = new QVBoxLayout(gS);
    QFont bold = font();
    bold.setBold(true);
    // Each of the two name lines gets its own bold label, stacked in the order the caller passed
    // them.
    for (const QString& n : {nazwa1, nazwa2}) {
        auto* l = new QLabel(n, gS);
        l->setFont(bold);
        lS->addWidget(l);
    }
    lay->addWidget(gS);
    auto* gO = new QGroupBox(QStringLiteral("Okres"), this);
    auto* lO = new QVBoxLayout(gO);
    auto* lOkres = new QLabel(okres, gO);
    QFont duza = bold;
    // The period heading is drawn six points larger than the bold name font.
    duza.setPointSize(bold.pointSize() + 6);
    lOkres->setFont(duza);
    lO->addWidget(lOkres);
    lay->addWidget(gO);

    auto* g = new QGridLayout;
    int r = 0;
    // pole creates one bound field and puts its dotted caption in column 0 and the field in column
    // 1 of row r, then advances r. The fields therefore appear top to bottom in call order.
    auto pole = [&](const char* f, const QString& etykieta) {
        auto* e = new DbEdit(ds, QLatin1String(f), etykieta, this);
        e->setObjectName(QStringLiteral("e_") + QLatin1String(f));
        e->pokaz();
        g->addWidget(new QLabel(etykieta + QStringLiteral(" ........................"), this), r, 0);
        g->addWidget(e, r++, 1);
        return e;
    };
    e_kwota_m = pole("KWOTA_M", QStringLiteral("Składka za 1 ha powierzchni zmeliorowanej"));
    e_kwota_d = pole("KWOTA_D", QStringLiteral("Składka za 1 ha powierzchni zdrenowanej"));
    e_koszty = pole("KOSZTY_UPOMNIENIA", QStringLiteral("Koszty upomnienia"));
    e_odsetki = pole("ODSETKI", QStringLiteral("Oprocentowanie odsetek"));
    e_min = pole("MIN_KWOTA_SKL", QStringLiteral("Wartość minimalnej składki"));
    // The reminder cost and the minimum go into a document's amounts; none of the rates is below
    // zero, and every one is needed by what is computed from it: none is left empty.
    e_koszty->ustawLiczbe(PoleLiczbowe::kwota(QStringLiteral("Koszty upomnienia")).wymagane_());
    e_odsetki->ustawLiczbe(PoleLiczbowe::procent(QStringLiteral("Oprocentowanie odsetek")).wymagane_());
    e_min->ustawLiczbe(PoleLiczbowe::kwota(QStringLiteral("Wartość minimalnej składki")).wymagane_());
    // Both per-hectare fields take their format from ustawNajwiekszaStawke, so they always share
    // one cap, here whatever najwiekszaStawka returns for these arguments.
    ustawNajwiekszaStawke(najwiekszaStawka(najwiekszaWartosc(15, 2), Money()));
    lay->addLayout(g);
    BitBtn1 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_spolki_skladki::Zapisz);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);

    // Read-only mode locks all five fields and puts the focus on the button, which now reads
    // Zamknij.
    if (tylkoOdczyt) {
        for (auto* e : {e_kwota_m, e_kwota_d, e_koszty, e_odsetki, e_min})
            e->setReadOnly(true);
        okna::ustawFormatke(m_k, this, true);
        BitBtn1->setText(QStringLiteral("Zamknij"));
        BitBtn1->setFocus();
    } else {
        // When editable, the minimum contribution stays read-only unless the caller passes
        // minimumEdytowalne, while the other four fields stay open.
        e_min->setReadOnly(!minimumEdytowalne);
        e_kwota_m->setFocus();
    }
}

// Replaces the format of both per-hectare fields with a required rate capped by m, under their own
// labels.
void Tform_spolki_skladki::ustawNajwiekszaStawke(Money m)
{
    e_kwota_m->ustawLiczbe(
        PoleLiczbowe::stawka(QStringLiteral("Składka za 1 ha powierzchni zmeliorowanej"), m).wymagane_());
    e_kwota_d->ustawLiczbe(
        PoleLiczbowe::stawka(QStringLiteral("Składka za 1 ha powierzchni zdrenowanej"), m).wymagane_());
}

void Tform_spolki_skladki::Zapisz()
{
    // A read-only dialog writes nothing, and the button only accepts.
    if (!m_tylkoOdczyt) {
        QString blad;
        if (!zapiszPola(this, m_ds, &blad)) {
            // The dialog stays with what was typed; the row keeps its values.
            ui::ShowMessage(blad);
            return;
        }
    }
    accept();
}
