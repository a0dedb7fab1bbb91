/*
 * Edits one parcel of a member card in a dialog that works inside a savepoint of the card's lent
 * transaction. Strona connects the base edit driver to the parcel rule `edycja`: reading, new
 * rows, showing, validating, saving and deleting all go to the rule, and m_zapisano records
 * whether anything was written or deleted. pokaz fills the widgets from the rule's row with
 * m_wypelnia set. zFormularza checks the typed fields and copies them back into the row before the
 * rule's own checks. dzialkaZKarty is the card's entry point: it checks the mode, the selected row
 * and its contribution document, runs the window, then reloads the card's parcels and finds the
 * edited one again.
 */
#include "registers/Fm_kontrah_dzialki_edit.h"
#include "window/DbControls.h"
#include "window/CzesciWyboru.h"
#include "registers/DzialkiKarty.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DbError.h"
#include "platform/ui/Messages.h"
#include "registers/Fm_lista_kth.h"
#include "registers/Fm_lista_miejsc.h"
#include "registers/rules/KartaKontrahenta.h"
#include "registers/rules/Kontrahenci.h"
#include "common/OdczytPol.h"
#include "window/BledyBazy.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {
// Areas as the parcel window shows them, and as it puts them up for typing.
QString haPokaz(Money m)
{
    // Money's raw units and its scale are turned into a Decimal and masked with thousands groups
    // and the "ha" unit, for read-only display.
    return formatMasked(Decimal {m.units(), Money::kScale}, QStringLiteral("#,###,##0.0### ha"));
}
// The editing form has no grouping and no unit, and is what the two area edits hold while the row
// is being edited.
QString haEdycja(Money m) { return formatMasked(Decimal {m.units(), Money::kScale}, QStringLiteral("0.0###")); }
} // namespace

// The window's steps for the edit driver over the parcel rule, in a savepoint of the
// opener's transaction; parcels carry no lock.
class Tform_kth_dzialki::Strona final : public StronaEdycji {
public:
    explicit Strona(Tform_kth_dzialki& o) : m_o(o) { }

    bool czytaj(UnitOfWork&, const Value& klucz) override
    {
        // Delete mode only prepares the row for deleting; in any other mode the window is shown
        // only when the rule's opening result is Pokaz.
        const int id = int(klucz.toInt64());
        if (m_o.m_jak.tryb == TrybEdycji::Usun)
            return m_o.edycja.doUsuniecia(id);
        return m_o.edycja.otworz(m_o.m_jak, id, m_o.m_kontekstKarty) == EdycjaDzialki::Otwarcie::Pokaz;
    }
    // A new parcel is the rule opened with id 0, in the mode and card context that otworzWTrybie
    // stored.
    void nowy(UnitOfWork&) override { m_o.edycja.otworz(m_o.m_jak, 0, m_o.m_kontekstKarty); }
    // The widgets are filled before the modal run, so the dialog opens showing the row.
    void pokaz() override
    {
        m_o.pokaz();
        m_o.wykonajModalnie();
    }
    // Until it is written, the parcel of an edit mode is the form's.
    bool edytowany() const override { return m_o.edycja.edycja() && !m_o.m_zapisano; }
    bool zFormularza() override { return m_o.zFormularza(); }
    // The driver's unit is not used: the rule writes through the lent transaction it was built on.
    // The flag tells dzialkaZKarty to reload the list.
    void zapisz(UnitOfWork&) override
    {
        m_o.edycja.zapiszWiersz();
        m_o.m_zapisano = true;
    }
    // The form's edits are the rule's row, which is not written.
    void odrzuc() override { }
    // The rule asks through the first callback, which returns true only on "Yes", and reports
    // through the second.
    bool potwierdzUsuniecie() override
    {
        return m_o.edycja.potwierdzUsuniecie(
            [](const QString& q) { return ui::MessageBox(q, QStringLiteral("Pytanie"), ui::MB_YESNO) == ui::IDYES; },
            [](const QString& t) { ui::MessageBox(t, QStringLiteral("Informacja"), ui::MB_OK); });
    }
    // Only a delete the rule reports as done counts as a change.
    void usun(UnitOfWork&) override
    {
        if (m_o.edycja.usun())
            m_o.m_zapisano = true;
    }
    void komunikat(const QString& tekst) override
    {
        // A parcel another workstation has deleted already is gone as asked: nothing to
        // say, the card's list is read again without it.
        if (m_o.m_jak.tryb == TrybEdycji::Usun && tekst == EdycjaRekordu::tekstZmienione()) {
            m_o.m_zapisano = true;
            return;
        }
        ui::MessageBox(tekst, QStringLiteral("Informacja"), ui::MB_OK);
    }
    bool zBlokada() const override { return false; }

private:
    Tform_kth_dzialki& m_o;
};

// The rule, the window's own lookup queries (m_s) and the driver all use the lent transaction. The
// groups are stacked in order: owner, lessee, payer, active box, parcel data, buttons.
Tform_kth_dzialki::Tform_kth_dzialki(Kontekst& k, QWidget* owner, Transaction& pozyczona)
    : DialogEdycji(k, owner, QStringLiteral("DZIALKI"), QStringLiteral("ID_DZIALKI")), edycja(pozyczona),
      m_s(&pozyczona)
{
    ustawStrone(std::make_unique<Strona>(*this));
    // The driver's session keeps the lent transaction and the window's savepoint of it.
    sterownik().ustawTransakcje(&pozyczona, true);
    setObjectName(QStringLiteral("form_kth_dzialki"));
    setWindowTitle(QStringLiteral("Działka kontrahenta"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupaWlasciciela());
    lay->addWidget(grupaDzierzawcy());
    lay->addWidget(grupaPlatnika());
    cb_aktywna = new QCheckBox(QStringLiteral("Aktywna"), this);
    lay->addWidget(cb_aktywna);
    lay->addWidget(grupaDzialki());
    lay->addLayout(budujPrzyciski());
    polaczPrzyciski();
    polaczPola();
    polaczWybory();
}

// Every edit on the form is made here and named for lookup; only the read-only flag differs.
QLineEdit* Tform_kth_dzialki::pole(const char* nazwa, bool tylkoOdczyt)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nazwa));
    e->setReadOnly(tylkoOdczyt);
    return e;
}

// Field names are the prefix plus a suffix, e.g. "e_wl_" + "nazwisko" gives "e_wl_nazwisko". All
// person fields are read-only; the three address labels are left blank here and set by pokazOsobe.
void Tform_kth_dzialki::budujOsobe(QFormLayout* f, GrupaOsoby& g, const char* prefiks, QPushButton*& wybierz)
{
    const QString p = QString::fromLatin1(prefiks);
    auto poleOsoby = [&](const char* co) { return pole((p + QLatin1String(co)).toLatin1().constData(), true); };
    g.nazwisko = poleOsoby("nazwisko");
    g.imie = poleOsoby("imie");
    g.imie2 = poleOsoby("imie2");
    wybierz = new QPushButton(QStringLiteral("..."), this);
    auto* r = new QHBoxLayout;
    r->addWidget(g.nazwisko);
    r->addWidget(wybierz);
    f->addRow(QStringLiteral("Nazwisko"), r);
    f->addRow(QStringLiteral("Imię"), g.imie);
    f->addRow(QStringLiteral("Drugie imię"), g.imie2);
    g.poczta = poleOsoby("poczta");
    g.adres = poleOsoby("adres");
    g.woj = poleOsoby("woj");
    g.lPoczta = new QLabel(this);
    g.lAdres = new QLabel(this);
    g.lWoj = new QLabel(this);
    f->addRow(g.lPoczta, g.poczta);
    f->addRow(g.lAdres, g.adres);
    f->addRow(g.lWoj, g.woj);
}

QWidget* Tform_kth_dzialki::grupaWlasciciela()
{
    auto* gWl = new QGroupBox(QStringLiteral("Właściciel"), this);
    auto* fWl = new QFormLayout(gWl);
    budujOsobe(fWl, m_wl, "e_wl_", b_wl);
    // The named members are copies of the group's pointers, so either one reaches the same widget.
    e_wl_nazwisko = m_wl.nazwisko;
    e_wl_imie = m_wl.imie;
    e_wl_imie2 = m_wl.imie2;
    e_wl_poczta = m_wl.poczta;
    e_wl_adres = m_wl.adres;
    e_wl_woj = m_wl.woj;
    return gWl;
}

QWidget* Tform_kth_dzialki::grupaDzierzawcy()
{
    auto* gDz = new QGroupBox(QStringLiteral("Dzierżawca"), this);
    auto* fDz = new QFormLayout(gDz);
    // The "Wyczyść" button carries the object name AC_Usun_Dzier and runs that method.
    DBCheckBox1 = new QCheckBox(QStringLiteral("Czy działka jest dzierżawiona"), this);
    b_wyczysc = new QPushButton(QStringLiteral("Wyczyść"), this);
    b_wyczysc->setObjectName(QStringLiteral("AC_Usun_Dzier"));
    auto* rL = new QHBoxLayout;
    rL->addWidget(DBCheckBox1);
    rL->addWidget(b_wyczysc);
    fDz->addRow(rL);
    cb_koniec = new QCheckBox(QStringLiteral("Data końcowa dzierżawy"), this);
    // The lease end date and, below, the parcel number, purchase date and both areas are made
    // editable; pokaz makes them read-only again in view mode.
    e_data_do = pole("e_data_do", false);
    okna::ustawMaskeDaty(e_data_do);
    fDz->addRow(cb_koniec, e_data_do);
    budujOsobe(fDz, m_dz, "e_dz_", b_dz);
    e_dz_nazwisko = m_dz.nazwisko;
    e_dz_imie = m_dz.imie;
    e_dz_imie2 = m_dz.imie2;
    e_dz_poczta = m_dz.poczta;
    e_dz_adres = m_dz.adres;
    e_dz_woj = m_dz.woj;
    return gDz;
}

QWidget* Tform_kth_dzialki::grupaPlatnika()
{
    auto* gPl = new QGroupBox(QStringLiteral("Płatnik składek"), this);
    auto* hPl = new QHBoxLayout(gPl);
    rb_wl = new QRadioButton(QStringLiteral("Właściciel"), gPl);
    rb_dz = new QRadioButton(QStringLiteral("Dzierżawca"), gPl);
    hPl->addWidget(rb_wl);
    hPl->addWidget(rb_dz);
    return gPl;
}

QWidget* Tform_kth_dzialki::grupaDzialki()
{
    auto* gD = new QGroupBox(QStringLiteral("Dane działki"), this);
    auto* fD = new QFormLayout(gD);
    e_nr = pole("e_nr", false);
    fD->addRow(QStringLiteral("Nr działki"), e_nr);
    e_lokalizacja = pole("e_lokalizacja", true);
    b_lok = new QPushButton(QStringLiteral("..."), this);
    auto* rLok = new QHBoxLayout;
    rLok->addWidget(e_lokalizacja);
    rLok->addWidget(b_lok);
    fD->addRow(QStringLiteral("Lokalizacja"), rLok);
    e_data_zakupu = pole("e_data_zakupu", false);
    okna::ustawMaskeDaty(e_data_zakupu);
    fD->addRow(QStringLiteral("Data zakupu"), e_data_zakupu);
    DBCheckBox4 = new QCheckBox(QStringLiteral("Sprzedana"), this);
    fD->addRow(DBCheckBox4);
    e_data_sprz = pole("e_data_sprz", true);
    fD->addRow(QStringLiteral("Data sprzedaży"), e_data_sprz);
    l_dreny = new QLabel(QStringLiteral("Powierzchnia dreny"), this);
    e_pow_d = pole("e_pow_d", false);
    fD->addRow(l_dreny, e_pow_d);
    l_rowy = new QLabel(QStringLiteral("Powierzchnia rowy"), this);
    e_pow_m = pole("e_pow_m", false);
    fD->addRow(l_rowy, e_pow_m);
    e_pow = pole("e_pow", true);
    fD->addRow(QStringLiteral("Powierzchnia SUMA"), e_pow);
    e_spolka = pole("e_spolka", true);
    fD->addRow(QStringLiteral("Spółka"), e_spolka);
    return gD;
}

QLayout* Tform_kth_dzialki::budujPrzyciski()
{
    auto* rB = new QHBoxLayout;
    rB->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button becomes the dialog's default, so Enter in a field presses neither of them.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    rB->addWidget(BitBtn1);
    rB->addWidget(BitBtn2);
    return rB;
}

void Tform_kth_dzialki::polaczPrzyciski()
{
    connect(BitBtn1, &QPushButton::clicked, this, [this] { rezygnujZPrzycisku(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { AC_Zapisz(); });
    connect(b_wyczysc, &QPushButton::clicked, this, [this] { AC_Usun_Dzier(); });
}

void Tform_kth_dzialki::polaczPola()
{
    // Outside edit mode the click changes nothing in the row. Otherwise the lease flag becomes 1
    // or 0, and the lessee's fields are shown and enabled to match.
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        if (!edycja.edycja())
            return;
        edycja.ustawDzierzawe(on ? 1 : 0);
        pokazOsoby();
        ustawDzierzawcow();
    });
    // The sold box is only shown; the sale is made elsewhere.
    connect(DBCheckBox4, &QCheckBox::clicked, this, [this] {
        // The box goes straight back to the row's value, so the click only brings up the message.
        DBCheckBox4->setChecked(edycja.wiersz().sprzedana != 0);
        ui::MessageBox(rejestry::tekstSprzedanaWModule(), QStringLiteral("Informacja"), ui::MB_OK);
    });
    // Only what the user types is read back: while the card fills its edits, the one not
    // filled yet would be read as 0 and written over the row's area.
    const auto przelicz = [this] {
        if (m_wypelnia || !edycja.edycja())
            return;
        // The rule's row takes the parsed areas and the sum is shown; if either area fails to
        // parse, wczytajPola clears the sum and leaves the row as it was.
        wczytajPola();
        e_pow->setText(haPokaz(edycja.wiersz().pow));
    };
    connect(e_pow_d, &QLineEdit::textChanged, this, przelicz);
    connect(e_pow_m, &QLineEdit::textChanged, this, przelicz);
}

void Tform_kth_dzialki::polaczWybory()
{
    // The picked member becomes the owner or the lessee of the row; a cancelled picker leaves both
    // unchanged. Focus then moves to the payer choice.
    auto wybierzOsobe = [this](bool wlasciciel) {
        if (!edycja.edycja())
            return;
        std::unique_ptr<Tform_lista_kth> p(new Tform_lista_kth(kontekst(), this));
        ui::execModal(p.get());
        if (!p->Wybrano)
            return;
        (wlasciciel ? edycja.wiersz().idWl : edycja.wiersz().idDz) = p->IdKontrah;
        pokazOsoby();
        rb_wl->setFocus();
    };
    connect(b_wl, &QPushButton::clicked, this, [wybierzOsobe] { wybierzOsobe(true); });
    connect(b_dz, &QPushButton::clicked, this, [wybierzOsobe] { wybierzOsobe(false); });
    connect(b_lok, &QPushButton::clicked, this, [this] {
        if (!edycja.edycja())
            return;
        // The location picker is limited to the company's managed municipality and starts on the
        // row's current location. pokazOsoby also refreshes the location text.
        std::unique_ptr<Tform_lista_miejsc> p(
            new Tform_lista_miejsc(kontekst(), this, edycja.idGminyZarz(), edycja.wiersz().idKody));
        ui::execModal(p.get());
        if (!p->Wybrano)
            return;
        edycja.wiersz().idKody = p->IdKody;
        pokazOsoby();
        e_pow_d->setFocus();
    });
}

Tform_kth_dzialki::~Tform_kth_dzialki() = default;

void Tform_kth_dzialki::pokazOsobe(const GrupaOsoby& g, int id, bool jest)
{
    // The card's member is read from the card rather than the database only when adding and the id
    // is that member's. The labels then switch to the card's three address parts.
    const bool zKarty = jest && m_dodawany && id != 0 && id == m_idDodawanego;
    g.lPoczta->setText(zKarty ? QStringLiteral("Kod pocztowy") : QStringLiteral("Kod pocztowy/Poczta"));
    g.lAdres->setText(zKarty ? QStringLiteral("Poczta") : QStringLiteral("Adres"));
    g.lWoj->setText(zKarty ? QStringLiteral("Miejscowość") : QStringLiteral("Województwo / Powiat / Gmina"));
    QString teksty[6];
    if (zKarty) {
        // Not posted yet: what the card holds.
        teksty[0] = m_dodawany->nazwisko;
        teksty[1] = m_dodawany->imie;
        teksty[2] = m_dodawany->imie2;
        teksty[3] = m_dodawany->kodPocztowy;
        teksty[4] = m_dodawany->poczta;
        teksty[5] = m_dodawany->miejscowosc;
    } else if (jest && id != 0) {
        Query q(*m_s,
                QStringLiteral("SELECT k.NAZWISKO, k.IMIE, k.IMIE2, m.KOD_POCZTOWY, m.POCZTA, m.MIEJSCOWOSC, "
                               "k.ADR_ULICA, k.ADR_NR_DOMU, k.ADR_NR_LOKALU, w.WOJEWODZTWO, p.POWIAT, g.GMINA "
                               "FROM KONTRAH k "
                               "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY "
                               "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                               "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = m.ID_POWIAT "
                               "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = m.ID_WOJEWODZTWO "
                               "WHERE k.ID_KONTRAH = :ID_DZIER"));
        q.bind("ID_DZIER", Value(id));
        const Row r = q.fetchOne();
        if (!r.isEmpty()) {
            teksty[0] = r[0].toString();
            teksty[1] = r[1].toString();
            teksty[2] = r[2].toString();
            // Postal code and post office are joined with a space and trimmed, so a missing part
            // leaves no stray space. The region is joined the same way but trimmed only at its
            // ends.
            teksty[3] = (r[3].toString() + QLatin1Char(' ') + r[4].toString()).trimmed();
            teksty[4] = rejestry::adres(r[5].toString(), r[6], r[7], r[8]);
            const QStringList region {r[9].toString(), r[10].toString(), r[11].toString()};
            teksty[5] = region.join(QLatin1Char(' ')).trimmed();
        }
    }
    QLineEdit* pola[6] = {g.nazwisko, g.imie, g.imie2, g.poczta, g.adres, g.woj};
    for (int i = 0; i < 6; ++i)
        pola[i]->setText(teksty[i]);
}

void Tform_kth_dzialki::pokazOsoby()
{
    // The owner is always shown; the lessee is shown only while the lease flag is 1. A payer of 1
    // selects the lessee button and any other value the owner button.
    const auto& w = edycja.wiersz();
    pokazOsobe(m_wl, w.idWl, true);
    pokazOsobe(m_dz, w.idDz, w.dzierzawa == 1);
    DBCheckBox1->setChecked(w.dzierzawa == 1);
    (w.platnik == 1 ? rb_dz : rb_wl)->setChecked(true);
    Query q(*m_s,
            QStringLiteral("SELECT g.GMINA || ' - ' || m.MIEJSCOWOSC FROM REJ_MIEJSCOWOSCI m "
                           "JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA WHERE m.ID_KODY = :ID_KODY"));
    q.bind("ID_KODY", Value(w.idKody));
    // A row with no matching location clears the location text.
    const Row r = q.fetchOne();
    e_lokalizacja->setText(r.isEmpty() ? QString() : r[0].toString());
}

void Tform_kth_dzialki::ustawDzierzawcow()
{
    // The lessee controls are enabled only while the parcel is leased and the window is in an edit
    // mode.
    const bool on = edycja.wiersz().dzierzawa == 1 && edycja.edycja();
    for (QWidget* w : std::initializer_list<QWidget*> {cb_koniec, e_data_do, e_dz_nazwisko, e_dz_imie, e_dz_imie2,
                                                       e_dz_poczta, e_dz_adres, e_dz_woj, b_dz})
        w->setEnabled(on);
}

void Tform_kth_dzialki::pokaz()
{
    const auto& w = edycja.wiersz();
    const bool ed = edycja.edycja();
    // m_wypelnia stays true until pokaz returns, so the textChanged signals from filling the area
    // edits do not run the recalculation.
    const QScopedValueRollback<bool> wypelnia(m_wypelnia, true);
    pokazOsoby();
    cb_koniec->setChecked(w.czyKoniecDzier == 1);
    e_data_do->setText(formatDate(w.dataDzierzawyDo));
    cb_aktywna->setChecked(w.aktywna == 1);
    e_nr->setText(w.nrDzialki);
    e_data_zakupu->setText(formatDate(w.dataZakupu));
    DBCheckBox4->setChecked(w.sprzedana != 0);
    e_data_sprz->setText(formatDate(w.dataSprzedazy));
    // While editing, the areas are shown in the plain typing form; in view mode they get the
    // grouped "ha" form. The sum always uses the display form.
    e_pow_d->setText(ed ? haEdycja(w.powD) : haPokaz(w.powD));
    e_pow_m->setText(ed ? haEdycja(w.powM) : haPokaz(w.powM));
    e_pow->setText(haPokaz(w.pow));
    e_spolka->setText(edycja.nazwaSpolki());
    // Which area rows are visible depends on the rule's ground type, each row with its label.
    const auto widoczne = rejestry::widocznePowierzchnie(edycja.typGruntu());
    l_rowy->setVisible(widoczne.rowy);
    e_pow_m->setVisible(widoczne.rowy);
    l_dreny->setVisible(widoczne.dreny);
    e_pow_d->setVisible(widoczne.dreny);
    for (QLineEdit* e : {e_nr, e_data_zakupu, e_pow_d, e_pow_m})
        e->setReadOnly(!ed);
    cb_aktywna->setEnabled(ed);
    rb_wl->setEnabled(ed);
    rb_dz->setEnabled(ed);
    // A leased parcel's lease ends only through "Wyczyść"; a new one as owner stays unleased.
    DBCheckBox1->setEnabled(ed && edycja.tryb() == TrybEdycji::Popraw && w.dzierzawa != 1);
    ustawDzierzawcow();
    BitBtn1->setVisible(ed);
    // In view mode "Rezygnuj" is hidden and the save button reads "Zamknij".
    BitBtn2->setText(ed ? QStringLiteral("Zapisz") : QStringLiteral("Zamknij"));
    e_nr->setFocus();
}

bool Tform_kth_dzialki::wczytajPola()
{
    auto& w = edycja.wiersz();
    const OdczytLiczby d
        = odczytajLiczbe(e_pow_d->text(), PoleLiczbowe::powierzchnia(QStringLiteral("Powierzchnia dreny")));
    // The ditch area is parsed only if the drain area parsed. If either fails, the sum is cleared
    // and the row is left as it was.
    const OdczytLiczby m = d
        ? odczytajLiczbe(e_pow_m->text(), PoleLiczbowe::powierzchnia(QStringLiteral("Powierzchnia rowy")))
        : OdczytLiczby {};
    if (!d || !m) {
        e_pow->setText(QString());
        return false;
    }
    w.powD = d.wartosc;
    w.powM = m.wartosc;
    // The sum is the two parsed areas added, e.g. 1.2500 ha + 0.5000 ha gives 1.7500 ha.
    w.pow = d.wartosc + m.wartosc;
    return true;
}

bool Tform_kth_dzialki::zFormularza()
{
    auto& w = edycja.wiersz();
    // All four fields are parsed before anything is written to the row, so a refusal leaves the
    // row as it was.
    const OdczytLiczby d
        = odczytajLiczbe(e_pow_d->text(), PoleLiczbowe::powierzchnia(QStringLiteral("Powierzchnia dreny")));
    const OdczytLiczby m
        = odczytajLiczbe(e_pow_m->text(), PoleLiczbowe::powierzchnia(QStringLiteral("Powierzchnia rowy")));
    const OdczytDaty zakup = odczytajDate(e_data_zakupu->text(), QStringLiteral("Data zakupu"));
    const OdczytDaty koniec = odczytajDate(e_data_do->text(), QStringLiteral("Data końcowa dzierżawy"));
    // The first refusal in the form's order.
    for (const QString& blad : {d.blad, m.blad, zakup.blad, koniec.blad})
        if (!blad.isEmpty()) {
            ui::ShowMessage(blad);
            return false;
        }
    // The length check keeps the same limit that opisBledu gives for a database error on this
    // field.
    if (e_nr->text().size() > 15) {
        ui::ShowMessage(QStringLiteral("Pole \"Nr działki\" może mieć najwyżej 15 znaków."));
        return false;
    }
    w.powD = d.wartosc;
    w.powM = m.wartosc;
    w.nrDzialki = e_nr->text();
    w.dataZakupu = zakup.data;
    w.czyKoniecDzier = cb_koniec->isChecked() ? 1 : 0;
    w.dataDzierzawyDo = koniec.data;
    w.aktywna = cb_aktywna->isChecked() ? 1 : 0;
    w.platnik = rb_dz->isChecked() ? 1 : 0;
    bool zmiana = false;
    // The rule's check runs on the updated row. Its area-change notice is shown even when the
    // check then refuses the row.
    const QString odmowa = edycja.sprawdz(&zmiana);
    if (zmiana)
        ui::ShowMessage(rejestry::tekstZmianaPowierzchni());
    if (!odmowa.isEmpty()) {
        ui::ShowMessage(odmowa);
        return false;
    }
    return true;
}

void Tform_kth_dzialki::AC_Zapisz() { zapiszZPrzycisku(); }

// Database errors are described with the parcel number and its 15-character limit, so a too-long
// value can be named.
QString Tform_kth_dzialki::opisBledu(const DbError& e) const
{
    return okna::opisBleduBazy(e, {{QStringLiteral("Nr działki"), edycja.wiersz().nrDzialki, 15}});
}

void Tform_kth_dzialki::AC_Usun_Dzier()
{
    // The rule returns a refusal text, or an empty one when the lessee was cleared; only then is
    // the form refreshed.
    const QString b = edycja.wyczyscDzierzawce();
    if (!b.isEmpty()) {
        ui::ShowMessage(b);
        return;
    }
    pokazOsoby();
    ustawDzierzawcow();
}

void Tform_kth_dzialki::ustawKarte(const KontekstKarty* kx, bool jakoDzierzawca)
{
    // Only the pointer is kept; in dzialkaZKarty the context it points to lives until the window
    // is closed.
    m_kontekstKarty = kx;
    m_jakoDzierzawca = jakoDzierzawca;
}

void Tform_kth_dzialki::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    const KontekstKarty* kx = m_kontekstKarty;
    // The card's unposted member is copied only when adding; other modes clear any earlier copy so
    // pokazOsobe reads the database.
    m_dodawany.reset();
    m_idDodawanego = 0;
    if (kx && kx->dodawany() && tryb == TrybEdycji::Dodaj) {
        m_dodawany = *kx->dodawany();
        m_idDodawanego = kx->idKontrah();
    }
    // A parcel is added only for the card's member in its company.
    if (tryb == TrybEdycji::Dodaj && !kx)
        return;
    m_jak = EdycjaDzialki::Otwieranie(tryb, m_jakoDzierzawca);
    // A lent transaction: the savepoint is kept for the opener or undone, never committed
    // here; one not shown is undone with the window.
    DialogEdycji::otworzWTrybie(tryb, klucz);
}

void dzialkaZKarty(DzialkiKarty& karta, EdycjaDzialki::Otwieranie jak)
{
    // Every mode but Pokaz needs a card that is open for editing. View, correct and delete also
    // need a selected parcel; adding works without one and uses key 0.
    const TrybEdycji tryb = jak.tryb;
    KartaKontrahenta& czlonek = karta.kartaCzlonka();
    Dataset* q = czlonek.q_dzialki;
    const bool wiersz = q && q->isActive() && !q->isEmpty();
    const KontekstKarty kx = czlonek.kontekst();
    if (tryb != TrybEdycji::Pokaz && !kx.doEdycji())
        return;
    if ((tryb == TrybEdycji::Pokaz || tryb == TrybEdycji::Popraw || tryb == TrybEdycji::Usun) && !wiersz)
        return;
    const int klucz = wiersz ? q->value("ID_DZIALKI").toInt() : 0;
    // A parcel with a contribution document (ID_DOK of 1 or more) can be neither corrected nor
    // deleted; the message names that document's number.
    if ((tryb == TrybEdycji::Popraw || tryb == TrybEdycji::Usun) && wiersz && !q->value("ID_DOK").isNull()
        && q->value("ID_DOK").toInt() >= 1) {
        ui::MessageBox(rejestry::tekstDokumentSkladkowy(tryb == TrybEdycji::Usun, q->value("NR_DOK").toString()),
                       QStringLiteral("Informacja"), ui::MB_OK);
        return;
    }
    bool zmiana = false;
    {
        // The window lives only in this block, so it is destroyed, ending its part of the
        // savepoint, before the card's list is reloaded.
        Tform_kth_dzialki okno(karta.kontekstKarty(), karta.oknoKarty(), kx.transakcja());
        // The owner is chosen only where it is still to be chosen or may change.
        okno.b_wl->setEnabled(
            (tryb == TrybEdycji::Dodaj && jak.jakoDzierzawca)
            || (tryb == TrybEdycji::Popraw && q->value("PLATNIK").toString() != QStringLiteral("Właściciel")));
        okno.ustawKarte(&kx, jak.jakoDzierzawca);
        okno.Otworz(tryb, Value(klucz));
        zmiana = okno.zapisano();
    }
    // After a change the card's parcels are reloaded, and the edited parcel is found again unless
    // it was deleted or the key is 0.
    if (zmiana) {
        czlonek.odswiezDzialki();
        if (klucz && tryb != TrybEdycji::Usun)
            q->locate(QStringLiteral("ID_DZIALKI"), Value(klucz));
    }
}
