/*
 * Edits the header of one cash report or bank statement through the edit driver, which reaches the
 * window only through the private Strona adapter: its read, edit and new steps call wczytaj,
 * doEdycji and nowy. otworzWTrybie has to run first, because it copies the register's opening
 * record into Tryb, Zamykany, Kasa and m_otwarte, and wczytaj, nowy, pokazModalnie and sprawdz all
 * read those fields later. m_raport carries the report from one step to the next. wczytaj fills
 * it, or replaces it with the prepared close when Zamykany is set. pokaz puts it on the fields,
 * pobierz reads the dates and opening balance back into it, sprawdz checks it against the period,
 * and zapisz writes it under a nested unit of work.
 */
#include "FM_RaportMain_Edit.h"
#include "window/DbControls.h"
#include "common/OdczytPol.h"
#include "platform/data/DecimalText.h"
#include "documents/PoleDaty.h"
#include "window/UslugiOkien.h"
#include "window/KontekstOkien.h"
#include "platform/ui/Messages.h"
#include "window/BledyBazy.h"
#include "window/CzesciWyboru.h"
#include "window/EditWindow.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// Used only for the three read-only totals: the amount's display text with " zł" appended.
QString zl(Money m) { return m.toDisplay() + QStringLiteral(" zł"); }

// A field the clerk types in.
QLineEdit* pole(QWidget* w, const char* nazwa)
{
    // The object name set here matches the member's name, the same way the display fields made by
    // poleDoPokazu are named.
    auto* e = new QLineEdit(w);
    e->setObjectName(QString::fromLatin1(nazwa));
    return e;
}

} // namespace

// The report header's steps of the edit driver.
class Tform_raport_edit::Strona final : public okna::StronaFormularza<Tform_raport_edit> {
public:
    using StronaFormularza::StronaFormularza;

    // Reports carry no record lock: two workstations may modify one, the later save wins.
    bool zBlokada() const override { return false; }
    // The driver's key arrives as a generic value and is narrowed to the report's int id. A false
    // from wczytaj (no such report, or a close that could not be prepared) goes back to the driver
    // unchanged.
    bool czytaj(UnitOfWork& u, const Value& klucz) override { return m_w.wczytaj(u, int(klucz.toInt64())); }
    void edytuj() override { m_w.doEdycji(); }
    void nowy(UnitOfWork& u) override { m_w.nowy(u); }
};

Tform_raport_edit::Tform_raport_edit(Kontekst& k, QWidget* owner)
    : DialogEdycji(k, owner, QStringLiteral("RAPORTY"), QStringLiteral("ID_RAPORT"))
{
    // The adapter keeps a reference to this window, and its steps work on the fields built below.
    ustawStrone(std::make_unique<Strona>(*this));
    setObjectName(QStringLiteral("form_raport_edit"));
    setWindowTitle(QStringLiteral("Raport"));
    setWindowFlag(Qt::Tool);

    auto* uklad = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    auto* g = new QFormLayout(GroupBox1);
    e_spolka = poleDoPokazu(GroupBox1, QStringLiteral("e_spolka"));
    e_bank = poleDoPokazu(GroupBox1, QStringLiteral("e_bank"));
    e_konto = poleDoPokazu(GroupBox1, QStringLiteral("e_konto"));
    e_okres = poleDoPokazu(GroupBox1, QStringLiteral("e_okres"));
    // The company name is 402 wide; the group's other fields grow with it.
    e_spolka->setMinimumWidth(402);
    g->addRow(QStringLiteral("Nazwa Spółki"), e_spolka);
    l_bank = new QLabel(QStringLiteral("Nazwa Banku"), GroupBox1);
    g->addRow(l_bank, e_bank);
    l_konto = new QLabel(QStringLiteral("Nr rachunku"), GroupBox1);
    g->addRow(l_konto, e_konto);
    g->addRow(QStringLiteral("Okres"), e_okres);
    uklad->addWidget(GroupBox1);

    auto* f = new QFormLayout;
    e_nr = poleDoPokazu(this, QStringLiteral("e_nr"));
    f->addRow(QStringLiteral("Nr raportu"), e_nr);
    e_data_od = pole(this, "e_data_od");
    okna::ustawMaskeDaty(e_data_od);
    f->addRow(QStringLiteral("Data otwarcia"), e_data_od);
    cb_zamkniety = new QCheckBox(QStringLiteral("Zamknięty"), this);
    cb_zamkniety->setObjectName(QStringLiteral("cb_zamkniety"));
    // The closed flag is only shown, as pokaz sets it from the record. A report is closed through
    // the Zamykany path, never by ticking this box.
    cb_zamkniety->setEnabled(false);
    f->addRow(QString(), cb_zamkniety);
    e_data_do = pole(this, "e_data_do");
    okna::ustawMaskeDaty(e_data_do);
    f->addRow(QStringLiteral("Data zamknięcia"), e_data_do);
    e_bo = pole(this, "e_bo");
    f->addRow(QStringLiteral("Bilans otwarcia"), e_bo);
    e_wplaty = poleDoPokazu(this, QStringLiteral("e_wplaty"));
    e_wyplaty = poleDoPokazu(this, QStringLiteral("e_wyplaty"));
    e_saldo = poleDoPokazu(this, QStringLiteral("e_saldo"));
    f->addRow(QStringLiteral("Wpłaty"), e_wplaty);
    f->addRow(QStringLiteral("Wypłaty"), e_wyplaty);
    f->addRow(QStringLiteral("Saldo"), e_saldo);
    uklad->addLayout(f);

    // BitBtn2 saves and BitBtn1 cancels, both through the dialog base's button handlers.
    uklad->addLayout(przyciskiEdycji(BitBtn1, BitBtn2));
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_raport_edit::AC_ZapiszExecute);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_raport_edit::AC_RezygnujExecute);
    rezygnujKlawiszem();
}

// Whatever was not saved (for a close also the totals) is undone with the session.
Tform_raport_edit::~Tform_raport_edit() = default;

// Called by the register before Otworz for a new report, and by wczytaj with the names stored for
// an existing one.
void Tform_raport_edit::ustawNaglowek(const QString& spolka, const QString& bank, const QString& konto,
                                      const QString& okres)
{
    e_spolka->setText(spolka);
    e_bank->setText(bank);
    e_konto->setText(konto);
    e_okres->setText(okres);
    // A long name shows from its start, not its end.
    for (QLineEdit* e : {e_spolka, e_bank, e_konto, e_okres})
        e->setCursorPosition(0);
}

// A cash report has no bank or account, so both label/field pairs are hidden. otworzWTrybie calls
// this only when Kasa is set.
void Tform_raport_edit::ukladKasy()
{
    for (QWidget* w : std::initializer_list<QWidget*> {l_bank, e_bank, l_konto, e_konto})
        w->setVisible(false);
    // Laid out without the bank rows: the window is that much lower.
    adjustSize();
}

// Shows only the report's own fields. The turnover totals and names are put on the window by
// wczytaj instead. The box is ticked only when zamkniety is exactly 1.
void Tform_raport_edit::pokaz()
{
    const RaportEdycja& r = m_raport;
    e_nr->setText(r.nrStr);
    e_data_od->setText(TekstDatyRaportu(r.dataOd));
    e_data_do->setText(TekstDatyRaportu(r.dataDo));
    cb_zamkniety->setChecked(r.zamkniety == 1);
    e_bo->setText(r.bo.toDisplay());
}

// Both dates are read before either one is checked. When both are bad, only the opening date's
// message is shown and the focus goes there. m_raport changes only after all three fields have
// parsed, so a failed read leaves it as it was.
bool Tform_raport_edit::pobierz()
{
    const OdczytDaty od = odczytajDate(e_data_od->text(), QStringLiteral("Data otwarcia"));
    const OdczytDaty do_ = odczytajDate(e_data_do->text(), QStringLiteral("Data zamknięcia"));
    if (!od || !do_) {
        ui::ShowMessage(!od ? od.blad : do_.blad);
        (!od ? e_data_od : e_data_do)->setFocus();
        return false;
    }
    // An empty opening balance is zero; an overdrawn account may open below it.
    const OdczytLiczby bo
        = odczytajLiczbe(e_bo->text(), PoleLiczbowe::kwota(QStringLiteral("Bilans otwarcia")).zUjemnymi());
    if (!bo) {
        ui::ShowMessage(bo.blad);
        e_bo->setFocus();
        return false;
    }
    m_raport.dataOd = od.data;
    m_raport.dataDo = do_.data;
    m_raport.bo = bo.wartosc;
    return true;
}

// For any mode other than Popraw or Dodaj this returns before the base class runs, so the window
// does not open at all.
void Tform_raport_edit::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    const Otwarcie& o = m_otwarcie;
    if (tryb != TrybEdycji::Popraw && tryb != TrybEdycji::Dodaj)
        return;
    DataOd = o.dataOd;
    DataDo = o.dataDo;
    Tryb = tryb;
    // A close only ever applies to an existing report. With Dodaj, Zamykany stays false even if
    // the opening record asks for a close.
    Zamykany = o.zamknij && tryb == TrybEdycji::Popraw;
    Kasa = o.kasa;
    // For a cash report the account is forced to 0: an opening record with kasa set and idRachunek
    // 7 stores 0.
    m_otwarte = Otwarte {o.idSpolki, o.idOkres, o.kasa ? 0 : o.idRachunek};
    if (Kasa)
        ukladKasy();
    // Dodaj passes a null key, so the driver takes its new-record path (nowy) instead of reading a
    // report.
    DialogEdycji::otworzWTrybie(tryb, tryb == TrybEdycji::Dodaj ? Value() : klucz);
}

// Returns false when the report cannot be read, or when a requested close cannot be prepared. In
// that second case m_raport already holds the report as it was read.
bool Tform_raport_edit::wczytaj(UnitOfWork& u, int idRaport)
{
    const auto r = CzytajRaport(u, idRaport);
    if (!r)
        return false;
    // The names and the stored totals are read before a close totals the report.
    if (const auto n = CzytajNaglowek(u, r->idRaport)) {
        ustawNaglowek(n->spolka, n->bank, n->konto, n->okres);
        e_wplaty->setText(zl(n->przychod));
        e_wyplaty->setText(zl(n->rozchod));
        e_saldo->setText(zl(n->bz));
    }
    m_raport = *r;
    if (!Zamykany)
        return true;
    const auto z = PrzygotujZamkniecie(u, r->idRaport);
    if (!z)
        return false;
    // The close replaces m_raport just below, so this is the last point where the stored closing
    // date can be seen. doEdycji uses the flag to lock e_data_do when a date was already there.
    m_mialaDate = r->dataDo.isValid();
    m_raport = *z;
    return true;
}

// During a close the opening balance and the opening date are locked. The closing date stays
// editable only when the stored report had none.
void Tform_raport_edit::doEdycji()
{
    m_edycja = true;
    if (!Zamykany) {
        e_data_od->setFocus();
        return;
    }
    e_bo->setReadOnly(true);
    e_data_od->setReadOnly(true);
    e_data_do->setReadOnly(m_mialaDate);
    e_data_do->setFocus();
}

// NowyRaport returns nothing while the account has an open report. m_nowy then stays false, and
// pokazModalnie shows the message instead of the window.
void Tform_raport_edit::nowy(UnitOfWork& u)
{
    const auto n = NowyRaport(u, m_otwarte.idSpolki, m_otwarte.idOkres, m_otwarte.idRachunek, Kasa);
    m_nowy = n.has_value();
    if (!m_nowy)
        return;
    m_raport = *n;
    // The key is set here so the register can read the added report's id through klucz() after the
    // window closes.
    ustawKlucz(Value(m_raport.idRaport));
    m_edycja = true;
    e_data_od->setFocus();
}

void Tform_raport_edit::pokazModalnie()
{
    if (Tryb == TrybEdycji::Dodaj && !m_nowy) {
        // The account has an open report: no window, nothing written.
        ui::MessageDlg(QString::fromUtf8(komunikat::kOtwarteRaporty), ui::DlgType::Information, {ui::Ok});
        return;
    }
    pokaz();
    okna::ustawFormatke(kontekst(), this, false);
    wykonajModalnie();
}

bool Tform_raport_edit::sprawdz()
{
    // A report being added has no documents yet, so the latest-document date is looked up only for
    // an existing report.
    std::optional<QDate> najpozniejszy;
    if (Tryb != TrybEdycji::Dodaj)
        najpozniejszy = NajpozniejszyDokument(sterownik().jednostka(), m_raport.idRaport);
    const SprawdzenieRaportu s = SprawdzRaport(m_raport, Tryb, DataOd, DataDo, najpozniejszy);
    // The question about later documents always stops the save, whatever the answer. A yes only
    // puts the proposed closing date on the field, so the user sees it and saves again.
    if (s.rodzaj == SprawdzenieRaportu::Rodzaj::PytanieOPozniejszych) {
        if (ui::MessageDlg(s.tekst, ui::DlgType::Information, {ui::Yes, ui::No}) == ui::Yes && s.nowaDataDo)
            e_data_do->setText(TekstDatyRaportu(*s.nowaDataDo));
        return false;
    }
    // For any other failure the message comes first. Then the proposed closing date, if the check
    // offers one, is put on the field for the next attempt.
    if (!s.dobrze()) {
        ui::MessageDlg(s.tekst, ui::DlgType::Information, {ui::Ok});
        if (s.nowaDataDo)
            e_data_do->setText(TekstDatyRaportu(*s.nowaDataDo));
        return false;
    }
    return true;
}

void Tform_raport_edit::zapisz(UnitOfWork& u)
{
    // Under a savepoint: a write failing half-way leaves nothing behind, and the user
    // may correct it or cancel.
    UnitOfWork zapis(u);
    ZapiszRaport(zapis, m_raport, Tryb == TrybEdycji::Dodaj);
    zapis.commit();
    // Cleared only after a successful commit. When ZapiszRaport fails, m_edycja stays set.
    m_edycja = false;
}

QString Tform_raport_edit::opisBledu(const DbError& e) const
{
    // No field descriptions are passed, so the text is the generic description of the database
    // error.
    return okna::opisBleduBazy(e, QList<okna::PoleTekstu> {});
}

void Tform_raport_edit::AC_ZapiszExecute() { zapiszZPrzycisku(); }

void Tform_raport_edit::AC_RezygnujExecute()
{
    // Everything since the opening is undone, for a close also its totals.
    rezygnujZPrzycisku();
}
