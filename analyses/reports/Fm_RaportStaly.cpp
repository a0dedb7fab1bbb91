/*
 * One dialog serves every fixed report: the Raport value chosen at construction decides its title
 * and which rows of choices appear. Company, period and locality are read-only fields filled
 * through picker windows, which also set the matching ids. Saved choices come from the reports'
 * INI file on construction, or on each show for the sales report. Wykonaj gathers the choices and
 * prepares the printout in a freshly refreshed read transaction. It then ends that transaction,
 * saves the choices and shows the prepared report.
 */
#include "Fm_RaportStaly.h"
#include "WydrukRaportu.h"
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::raporty;
using namespace orven::ini;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// Reports Zobowiazani and Miejscowosci share one title, and a value outside the switch gives an
// empty title.
QString tytul(Raport r)
{
    switch (r) {
    case Raport::Uzytkownicy: return QStringLiteral("Raport: Wykaz użytkowników i obszarów konkurencyjnych");
    case Raport::Zobowiazani: return QStringLiteral("Raport: Wykaz zobowiązanych do świadczeń (wg zamieszkania)");
    case Raport::Kwitariusz: return QStringLiteral("Raport: Wykaz zobowiązanych do świadczeń");
    case Raport::Miejscowosci: return QStringLiteral("Raport: Wykaz zobowiązanych do świadczeń (wg zamieszkania)");
    case Raport::Dzialki: return QStringLiteral("Wykaz działek");
    case Raport::DzialkiMiejsc: return QStringLiteral("Obszary wg miejscowości");
    case Raport::Sprzedaz: return QStringLiteral("Raport: Sprzedaż / podział działek w okresie");
    }
    return {};
}

// Only these four reports take the management commune id, both from a chosen company and from
// saved choices.
bool bierzeGmine(Raport r)
{
    return r == Raport::Uzytkownicy || r == Raport::Zobowiazani || r == Raport::Kwitariusz || r == Raport::Dzialki;
}

} // namespace

TFormRaportStaly::TFormRaportStaly(Kontekst& k, QWidget* owner, Raport r)
    : QDialog(owner), NumerRaportu(numerRaportu(r)), m_r(r), m_k(k), m_conn(k.polaczenie()),
      m_plikIni(k.ustawienia.plikRaportow), m_wersja(k.ustawienia.wersjaProgramu)
{
    // One read transaction serves the dialog's whole lifetime, and each Wykonaj refreshes it and
    // then ends it.
    m_odczyt = std::make_unique<ReadTransaction>(m_conn);
    // buduj must run before WczytajParametry, because loading fills the widgets it creates.
    buduj();
    // Report 6 reads its keys each time it is shown, the others once here.
    if (m_r != Raport::Sprzedaz)
        WczytajParametry();
}

TFormRaportStaly::~TFormRaportStaly()
{
    // The report's queries stand on the transaction: they go first.
    m_wydruk.reset();
}

// Lays out one grid row per choice. Company and period always appear, locality with its All box
// appears where maMiejscowosc allows, the interest box only for the receipt book, and the dates
// with two status boxes only for sales. The pole helper adds a read-only field and a tool button
// that runs its action.
void TFormRaportStaly::buduj()
{
    setWindowTitle(tytul(m_r));
    auto* siatka = new QGridLayout;
    int wiersz = 0;
    auto pole
        = [&](const QString& etykieta, QLineEdit*& e, const char* nazwa, QAction*& akcja, const char* nazwaAkcji) {
              e = new QLineEdit(this);
              e->setObjectName(QLatin1String(nazwa));
              e->setReadOnly(true);
              akcja = new QAction(QStringLiteral("..."), this);
              akcja->setObjectName(QLatin1String(nazwaAkcji));
              akcja->setIconText(akcja->text()); // "..." kept on the tool button
              auto* b = new QToolButton(this);
              b->setDefaultAction(akcja);
              siatka->addWidget(new QLabel(etykieta, this), wiersz, 0);
              siatka->addWidget(e, wiersz, 1);
              siatka->addWidget(b, wiersz, 2);
              ++wiersz;
              return b;
          };
    QToolButton* b1 = pole(QStringLiteral("Spółka"), e_spolki, "e_spolki", ACT_ListaSpolek, "ACT_ListaSpolek");
    QToolButton* b3 = pole(QStringLiteral("Okres"), e_okres, "e_okres", ACT_ListaOkr, "ACT_ListaOkr");
    if (m_r == Raport::Sprzedaz) {
        b1->setObjectName("SpeedButton1");
        b3->setObjectName("SpeedButton3");
    }
    connect(ACT_ListaSpolek, &QAction::triggered, this, [this] { ACT_ListaSpolekExecute(); });
    connect(ACT_ListaOkr, &QAction::triggered, this, [this] { ACT_ListaOkrExecute(); });
    if (maMiejscowosc(m_r)) {
        sp_miejsc = pole(QStringLiteral("Miejscowość"), e_miejsc, "e_miejsc", ACT_Kody, "ACT_Kody");
        connect(ACT_Kody, &QAction::triggered, this, [this] { ACT_KodyExecute(); });
        cbx_miejsc = new QCheckBox(QStringLiteral("Wszystkie"), this);
        cbx_miejsc->setObjectName("cbx_miejsc");
        siatka->addWidget(cbx_miejsc, wiersz++, 1);
        // For Dzialki the All box is not connected, so checking it leaves the locality field
        // usable.
        if (m_r != Raport::Dzialki)
            connect(cbx_miejsc, &QCheckBox::clicked, this, [this] { cbx_miejscClick(); });
    }
    if (m_r == Raport::Kwitariusz) {
        cbx_odsetki = new QCheckBox(QStringLiteral("Pokaż wyliczone odsetki"), this);
        cbx_odsetki->setObjectName("cbx_odsetki");
        siatka->addWidget(cbx_odsetki, wiersz++, 1);
    }
    if (m_r == Raport::Sprzedaz) {
        auto data = [&](const QString& etykieta, QDateEdit*& d, const char* nazwa) {
            // Dates start at today until saved choices or a chosen period replace them.
            d = new QDateEdit(QDate::currentDate(), this);
            d->setObjectName(QLatin1String(nazwa));
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
            siatka->addWidget(new QLabel(etykieta, this), wiersz, 0);
            siatka->addWidget(d, wiersz++, 1);
        };
        data(QStringLiteral("od "), data_od, "data_od");
        data(QStringLiteral("do"), data_do, "data_do");
        cbx_wyk = new QCheckBox(QStringLiteral("Sprzedaż / podział wykonany"), this);
        cbx_wyk->setObjectName("cbx_wyk");
        cbx_wyk->setChecked(true);
        cbx_oczek = new QCheckBox(QStringLiteral("Sprzedaż / podział oczekujący"), this);
        cbx_oczek->setObjectName("cbx_oczek");
        cbx_oczek->setChecked(true);
        siatka->addWidget(cbx_wyk, wiersz++, 1);
        siatka->addWidget(cbx_oczek, wiersz++, 1);
    }
    BitBtn1 = new QPushButton(QStringLiteral("Wykonaj"), this);
    BitBtn1->setObjectName("BitBtn1");
    // Dzialki and DzialkiMiejsc caption the second button Zamknij and the rest Rezygnuj; either
    // way it rejects the dialog.
    const bool zamknij = m_r == Raport::Dzialki || m_r == Raport::DzialkiMiejsc;
    BitBtn2 = new QPushButton(zamknij ? QStringLiteral("Zamknij") : QStringLiteral("Rezygnuj"), this);
    BitBtn2->setObjectName("BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(BitBtn1);
    przyciski->addWidget(BitBtn2);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addLayout(przyciski);
    // The width is fixed at 480 px, and the height comes from the layout's hint.
    resize(480, sizeHint().height());
}

// For the sales report every show reloads the saved choices, overwriting anything edited but not
// run.
void TFormRaportStaly::showEvent(QShowEvent* e)
{
    if (m_r == Raport::Sprzedaz)
        WczytajParametry();
    QDialog::showEvent(e);
}

// Fills the widgets from the INI file, skipping widgets that are null because they exist only for
// some reports. The All box's state is applied last, so that the locality field's enabled state
// matches it.
void TFormRaportStaly::WczytajParametry()
{
    const IniFile ini(m_plikIni);
    const Parametry p = wczytajParametry(ini, m_r, QDate::currentDate());
    e_spolki->setText(p.spolka);
    IdSpolki = p.idSpolki;
    e_okres->setText(p.okres);
    IdOkres = p.idOkres;
    if (e_miejsc) {
        e_miejsc->setText(p.miejscowosc);
        IdKody = p.idKody;
        cbx_miejsc->setChecked(p.wszystkie);
    }
    if (bierzeGmine(m_r))
        IdGminaZarz = p.idGminaZarz;
    if (cbx_odsetki)
        cbx_odsetki->setChecked(p.odsetki);
    if (m_r == Raport::Sprzedaz) {
        cbx_wyk->setChecked(p.sprzedane);
        cbx_oczek->setChecked(p.oczekujace);
        data_od->setDate(p.dataOd);
        data_do->setDate(p.dataDo);
    }
    if (cbx_miejsc && m_r != Raport::Dzialki)
        cbx_miejscClick();
}

// Reads the choices back from the widgets, as the inverse of WczytajParametry. IdGminaZarz is
// copied for every report, not only those in bierzeGmine.
Parametry TFormRaportStaly::parametry() const
{
    Parametry p;
    p.spolka = e_spolki->text();
    p.idSpolki = IdSpolki;
    p.okres = e_okres->text();
    p.idOkres = IdOkres;
    if (e_miejsc) {
        p.miejscowosc = e_miejsc->text();
        p.idKody = IdKody;
        p.wszystkie = cbx_miejsc->isChecked();
    }
    p.idGminaZarz = IdGminaZarz;
    if (cbx_odsetki)
        p.odsetki = cbx_odsetki->isChecked();
    if (m_r == Raport::Sprzedaz) {
        p.sprzedane = cbx_wyk->isChecked();
        p.oczekujace = cbx_oczek->isChecked();
        p.dataOd = data_od->date();
        p.dataDo = data_do->date();
    }
    return p;
}

void TFormRaportStaly::ACT_ListaSpolekExecute()
{
    // A cancelled picker returns nothing and leaves every choice as it was.
    const std::optional<WybranaSpolka> s = okna::wybierzSpolke(this, m_k, IdSpolki);
    if (!s)
        return;
    IdSpolki = s->idSpolki;
    e_spolki->setText(s->nazwa);
    if (bierzeGmine(m_r))
        IdGminaZarz = s->idGminaZarz;
}

void TFormRaportStaly::ACT_ListaOkrExecute()
{
    const std::optional<WybranyOkres> o = okna::wybierzOkres(this, m_k, IdOkres);
    if (!o)
        return;
    IdOkres = o->idOkres;
    e_okres->setText(o->nazwa);
    // For the sales report, a chosen period also resets both dates to its range.
    if (m_r == Raport::Sprzedaz) {
        data_od->setDate(o->dataOd);
        data_do->setDate(o->dataDo);
    }
}

void TFormRaportStaly::ACT_KodyExecute()
{
    // Only Dzialki limits the locality list to the chosen commune; the other reports pass -1.
    const std::optional<WybraneMiejsce> m
        = okna::wybierzMiejsce(this, m_k, m_r == Raport::Dzialki ? IdGminaZarz : -1, IdKody);
    if (!m)
        return;
    IdKody = m->idKody;
    e_miejsc->setText(m->miejscowosc);
}

// While All is checked, the field and its button are disabled. IdKody keeps its value and still
// goes into the parameters.
void TFormRaportStaly::cbx_miejscClick()
{
    const bool wszystkie = cbx_miejsc->isChecked();
    e_miejsc->setEnabled(!wszystkie);
    sp_miejsc->setEnabled(!wszystkie);
}

bool TFormRaportStaly::BitBtn1Click()
{
    // No refusals here: a choice not made runs with -1 and gives a report without rows.
    const Parametry p = parametry();
    try {
        // The old printout goes before the refresh, since its queries stand on the transaction
        // being refreshed.
        m_wydruk.reset();
        // Each printout reads in a fresh transaction.
        m_odczyt->refresh();
        m_wydruk = std::make_unique<WydrukRaportu>(m_r, m_odczyt->transaction());
        m_wydruk->przygotuj(p, m_wersja);
        // Every row is in memory: the transaction can end.
        m_odczyt->end();
        // Choices are saved only after the report has been prepared, so a failure leaves the INI
        // file unchanged.
        IniFile ini(m_plikIni);
        zapiszParametry(ini, m_r, p);
        ini.save();
    } catch (const std::exception& e) {
        ui::ShowException(QString::fromUtf8(e.what()));
        // On failure the message is shown and no report is displayed.
        return false;
    }
    // Showing happens outside the try, so an exception here reaches the caller.
    m_wydruk->raport().showPrepared(this);
    return true;
}
