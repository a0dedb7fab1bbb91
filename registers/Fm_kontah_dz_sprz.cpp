/*
 * Handles the sale or split of one member parcel. The window shows the current owner and lessee,
 * the parcel's data and a grid of sale lines, each a new parcel with its new owner. A toolbar
 * adds, edits, deletes, carries out the sale at once, or leaves it for the period's close.
 * sprzedazZKarty is the entry point: it decides from the member card whether the parcel may be
 * worked on, picks the period and sale id, builds the window and calls otworz. Each line action
 * works on lines reread from the database and then reloads the grid through przeladujLinie.
 */
#include "Fm_kontah_dz_sprz.h"
#include "common/Odmowa.h"
#include "Fm_dost_okr.h"
#include "Fm_dzialki_sprz.h"
#include "DzialkiKarty.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include "registers/rules/Dzialki.h"
#include "window/KontekstOkien.h"
#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {
// A null area gives an empty field. Any other value is formatted with the hectare mask to four
// decimals.
QString haTekst(const Value& v)
{
    return v.isNull() ? QString() : formatMasked(v.toDecimal(), QStringLiteral("# ### ##0.0000 ha"));
}
// Every field made here only displays data. In this window, the date picker is the only input
// outside the toolbar.
QLineEdit* poleOdczytu(QWidget* okno, const char* nazwa)
{
    auto* e = new QLineEdit(okno);
    e->setObjectName(QString::fromLatin1(nazwa));
    e->setReadOnly(true);
    return e;
}
} // namespace

// budujZbiory has to run before budujSiatke, because the grid binds to q_kth_new. The remaining
// build calls stack their groups top to bottom in the order they are called.
Tform_kontrah_dz_sprz::Tform_kontrah_dz_sprz(Kontekst& k, QWidget* owner, bool natychmiast,
                                             const KontekstKarty& kontekst)
    : QDialog(owner), SprzedazNatychmiastowa(natychmiast), m_kx(kontekst), m_k(k)
{
    setObjectName(QStringLiteral("form_kontrah_dz_sprz"));
    setWindowTitle(QStringLiteral("Sprzedaż działki"));
    budujZbiory();
    auto* lay = new QVBoxLayout(this);
    budujPasekNarzedzi(lay);
    budujOsoby(lay);
    budujDaneDzialki(lay);
    budujSiatke(lay);
    resize(900, 600);
    DateTimePicker1->setFocus();
}

void Tform_kontrah_dz_sprz::budujZbiory()
{
    // Each dataset reads through the card context's session, so it sees that session's view of the
    // parcel and lines.
    auto zbior = [this](const char* nazwa, const QString& sql) {
        auto* d = new Dataset(this);
        d->setObjectName(QString::fromLatin1(nazwa));
        d->setSession(&m_kx.sesja());
        d->setSql(sql);
        return d;
    };
    q_dzialka = zbior("q_dzialka", rejestry::sqlDzialkaSprzedazy());
    // q_wla and q_dz share one query. They differ only in the ID_KTH parameter that otworz sets.
    q_wla = zbior("q_wla", rejestry::sqlOsoba(false));
    q_dz = zbior("q_dz", rejestry::sqlOsoba(false));
    q_kth_new = zbior("q_kth_new", rejestry::sqlLinieSprzedazy());
    q_kth_new->setDisplayFormat({"POW_M_NEW", "POW_D_NEW", "POW_NEW"}, kAreaMask);
}

void Tform_kontrah_dz_sprz::budujPasekNarzedzi(QVBoxLayout* lay)
{
    auto* pasek = new QToolBar(this);
    pasek->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto akcja = [this, pasek](const char* nazwa, const QString& napis, std::function<void()> f) {
        auto* a = new QAction(napis, this);
        a->setObjectName(QString::fromLatin1(nazwa));
        pasek->addAction(a);
        // Each handler runs inside chronione, together with a function turning a DbError into this
        // window's translated message text. An Odmowa thrown by dzialka() therefore ends the
        // action there.
        connect(a, &QAction::triggered, this,
                [this, f] { chronione(f, [this](const DbError& e) { return okna::przetlumaczony(e, this).text(); }); });
        return a;
    };
    AC_Dodaj = akcja("AC_Dodaj", QStringLiteral("Dodaj"), [this] { AC_DodajExecute(); });
    AC_Popraw = akcja("AC_Popraw", QStringLiteral("Popraw"), [this] { AC_PoprawExecute(); });
    AC_Pokaz = akcja("AC_Pokaz", QStringLiteral("Pokaż"), [this] { AC_PokazExecute(); });
    AC_Usun = akcja("AC_Usun", QStringLiteral("Usuń"), [this] { AC_UsunExecute(); });
    AC_Sprzedaz
        = akcja("AC_Sprzedaz", QStringLiteral("Dokonaj sprzedaży / podziału"), [this] { AC_SprzedazExecute(); });
    AC_Sprzedaz->setToolTip(QStringLiteral(
        "Wykonanie sprzedazy / podziału w bieżącym okresie (sprzedaż / podział będzie dokonany natychmiast)"));
    // Not offered when the parcel already stands on a contribution document of the period.
    AC_Sprzedaz->setVisible(SprzedazNatychmiastowa);
    AC_Sprzedaz->setEnabled(SprzedazNatychmiastowa);
    AC_ZapiszPodzialy = akcja("AC_ZapiszPodzialy", QStringLiteral("Dokonaj sprzedaży / podziału na koniec okresu"),
                              [this] { AC_ZapiszPodzialyExecute(); });
    AC_ZapiszPodzialy->setToolTip(
        QStringLiteral("Przygotowanie danych do wykonania sprzedazy podziału przy zamknięciu okresu."));
    AC_rezygnuj = akcja("AC_rezygnuj", QStringLiteral("Wyjście"), [this] { reject(); });
    AC_rezygnuj->setShortcut(Qt::Key_Escape);
    lay->addWidget(pasek);
}

// The owner and lessee now, and the date of the sale.
void Tform_kontrah_dz_sprz::budujOsoby(QVBoxLayout* lay)
{
    auto* gOsoby = new QGroupBox(this);
    auto* fOsoby = new QFormLayout(gOsoby);
    e_wl = poleOdczytu(this, "e_wl");
    e_dz = poleOdczytu(this, "e_dz");
    fOsoby->addRow(QStringLiteral("Obecny WŁAŚCICIEL"), e_wl);
    l_dzierzawca = new QLabel(QStringLiteral("Obecny DZIERŻAWCA"), this);
    fOsoby->addRow(l_dzierzawca, e_dz);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(kDateFormat);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setStyleSheet(QStringLiteral("QDateEdit { background: yellow; }"));
    fOsoby->addRow(QStringLiteral("Data sprzedaży"), DateTimePicker1);
    lay->addWidget(gOsoby);
}

void Tform_kontrah_dz_sprz::budujDaneDzialki(QVBoxLayout* lay)
{
    auto* gD = new QGroupBox(QStringLiteral("Dane działki"), this);
    auto* fD = new QFormLayout(gD);
    e_nr = poleOdczytu(this, "e_nr");
    e_pow_d = poleOdczytu(this, "e_pow_d");
    e_pow_m = poleOdczytu(this, "e_pow_m");
    e_pow = poleOdczytu(this, "e_pow");
    e_lok = poleOdczytu(this, "e_lok");
    e_spolka = poleOdczytu(this, "e_spolka");
    fD->addRow(QStringLiteral("Nr działki"), e_nr);
    fD->addRow(QStringLiteral("Powierzchnia dreny"), e_pow_d);
    fD->addRow(QStringLiteral("Powierzchnia rowy"), e_pow_m);
    fD->addRow(QStringLiteral("Powierzchnia SUMA"), e_pow);
    fD->addRow(QStringLiteral("Lokalizacja"), e_lok);
    fD->addRow(QStringLiteral("Spółka"), e_spolka);
    lay->addWidget(gD);
}

// The lines of the sale: the new owners and lessees.
void Tform_kontrah_dz_sprz::budujSiatke(QVBoxLayout* lay)
{
    lay->addWidget(new QLabel(QStringLiteral("Nowi właściciele i dzierżawcy"), this));
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_kth_new);
    // Lines cannot be typed into the grid; they change only through the line dialog and the
    // toolbar actions.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"WL_NAZWISKO_IMIE", QStringLiteral("Wł. Nazwisko i Imię"), 180, false},
                         {"DZ_NAZWISKO_IMIE", QStringLiteral("Dzier. Nazwisko i Imię"), 180, false},
                         {"POW_M_NEW", QStringLiteral("Pow. zmelior."), 80, false},
                         {"POW_D_NEW", QStringLiteral("Pow. zdren."), 80, false},
                         {"POW_NEW", QStringLiteral("Suma pow."), 80, false},
                         {"NR_DZIALKI", QStringLiteral("Nr działki"), 70, false},
                         {"WL_ADRES", QStringLiteral("Wł. Adres"), 160, false},
                         {"DZ_ADRES", QStringLiteral("Dzier. Adres"), 160, false},
                         {"WL_POCZTA", QStringLiteral("Wł. Poczta"), 120, false},
                         {"DZ_POCZTA", QStringLiteral("Dzier. Poczta"), 120, false}});
    lay->addWidget(DBGrid1, 1);
}

Tform_kontrah_dz_sprz::~Tform_kontrah_dz_sprz() = default;

// The parcel is read before the lessee because its ID_KONTRAH_DZ gives the lessee id. Example: an
// empty parcel result or a null ID_KONTRAH_DZ gives idDz 0, which hides the lessee label and
// field.
void Tform_kontrah_dz_sprz::otworz(int idDzialki, int idWlasciciela)
{
    m_idDzialki = idDzialki;
    q_dzialka->params().set(QStringLiteral("ID_DZIALKI"), Value(idDzialki));
    q_dzialka->open();
    q_wla->params().set(QStringLiteral("ID_KTH"), Value(idWlasciciela));
    q_wla->open();
    const Value dz = q_dzialka->isEmpty() ? Value() : q_dzialka->value(QStringLiteral("ID_KONTRAH_DZ"));
    const int idDz = dz.isNull() ? 0 : dz.toInt();
    q_dz->params().set(QStringLiteral("ID_KTH"), Value(idDz));
    q_dz->open();
    l_dzierzawca->setVisible(idDz != 0);
    e_dz->setVisible(idDz != 0);
    auto tekst = [](Dataset* d, const char* pole) {
        return d->isEmpty() ? QString() : d->value(QString::fromLatin1(pole)).toString();
    };
    // Name, address and post office are joined with spaces. An empty person query gives blank
    // parts, leaving only the two spaces.
    e_wl->setText(tekst(q_wla, "NAZWISKO_IMIE") + QLatin1Char(' ') + tekst(q_wla, "ADRES") + QLatin1Char(' ')
                  + tekst(q_wla, "POCZTA"));
    e_dz->setText(tekst(q_dz, "NAZWISKO_IMIE") + QLatin1Char(' ') + tekst(q_dz, "ADRES") + QLatin1Char(' ')
                  + tekst(q_dz, "POCZTA"));
    e_nr->setText(tekst(q_dzialka, "NR_DZIALKI"));
    // Areas are filled only when the parcel row exists. Otherwise the fields keep their text,
    // which is empty on a newly built window.
    if (!q_dzialka->isEmpty()) {
        e_pow_d->setText(haTekst(q_dzialka->value(QStringLiteral("POW_D"))));
        e_pow_m->setText(haTekst(q_dzialka->value(QStringLiteral("POW_M"))));
        e_pow->setText(haTekst(q_dzialka->value(QStringLiteral("POW"))));
    }
    e_lok->setText(tekst(q_dzialka, "NAZWA_LOK"));
    e_spolka->setText(tekst(q_dzialka, "NAZWA_SPOLKI"));
    // The lines query uses IdSprzedazy, so the caller must set it before calling otworz, as
    // sprzedazZKarty does.
    przeladujLinie();
}

void Tform_kontrah_dz_sprz::tylkoDoPodgladu()
{
    // Both hidden and disabled: the handlers return early on a disabled action. Pokaż and Wyjście
    // stay available.
    for (QAction* a : {AC_Usun, AC_Dodaj, AC_Popraw, AC_Sprzedaz, AC_ZapiszPodzialy}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    DateTimePicker1->setEnabled(false);
}

void Tform_kontrah_dz_sprz::przeladujLinie()
{
    q_kth_new->params().set(QStringLiteral("ID_DZIALKI"), Value(m_idDzialki));
    q_kth_new->params().set(QStringLiteral("ID_SPRZEDAZY"), Value(IdSprzedazy));
    q_kth_new->refreshOrOpen();
}

// The parcel is reread from the database on each call. If it no longer exists, Odmowa is thrown
// and the running action ends inside chronione.
rejestry::Dzialka Tform_kontrah_dz_sprz::dzialka() const
{
    rejestry::Dzialka dz;
    if (!rejestry::wczytajDzialke(m_kx.sesja(), m_idDzialki, dz))
        throw Odmowa(QStringLiteral("Działka nie istnieje."));
    return dz;
}

void Tform_kontrah_dz_sprz::AC_DodajExecute()
{
    if (!AC_Dodaj->isEnabled())
        return;
    const rejestry::Dzialka dz = dzialka();
    // Existing lines come from the database, not from the grid. The remaining areas are computed
    // from the parcel minus what those lines take and become the new line's upper limits.
    const QVector<rejestry::Linia> ls = rejestry::linie(m_kx.sesja(), m_idDzialki, IdSprzedazy);
    const rejestry::Pozostale p = rejestry::pozostale(dz, ls);
    // The new line gets the date now set in the picker and the window's sale and period ids.
    const rejestry::Linia l = rejestry::nowaLinia(m_kx.sesja(), dz, p, IdSprzedazy, IdOkres, DateTimePicker1->date());
    {
        Tform_dzialki_sprz okno(m_k, this, m_kx);
        okno.PozostalaPowD = p.d;
        okno.PozostalaPowM = p.m;
        okno.ustaw(dz, l, true, false);
        ui::execModal(&okno);
    }
    // The grid is reloaded whether or not the dialog saved, since only the dialog knows if it
    // wrote the line.
    przeladujLinie();
}

void Tform_kontrah_dz_sprz::AC_PoprawExecute(bool tylkoPokaz)
{
    if (!q_kth_new->isActive() || q_kth_new->isEmpty())
        return;
    const int idNew = q_kth_new->value(QStringLiteral("ID_DZIALKI_NEW")).toInt();
    const rejestry::Dzialka dz = dzialka();
    const QVector<rejestry::Linia> ls = rejestry::linie(m_kx.sesja(), m_idDzialki, IdSprzedazy);
    // The line keeps or shrinks its own share: the others' lines are what is taken.
    const rejestry::Pozostale p = rejestry::pozostale(dz, ls, idNew);
    // Only the first line whose new-parcel id matches the grid's current row is opened.
    for (const rejestry::Linia& l : ls) {
        if (l.idDzialkiNew != idNew)
            continue;
        {
            Tform_dzialki_sprz okno(m_k, this, m_kx);
            okno.PozostalaPowD = p.d;
            okno.PozostalaPowM = p.m;
            // The dialog is view-only when asked for, when the line was carried out (wykonano 1),
            // or when the window's Popraw action is disabled, as it is after tylkoDoPodgladu.
            okno.ustaw(dz, l, false, tylkoPokaz || l.wykonano == 1 || !AC_Popraw->isEnabled());
            ui::execModal(&okno);
        }
        break;
    }
    przeladujLinie();
    // After the reload the grid cursor is moved back to the edited line.
    q_kth_new->locate(QStringLiteral("ID_DZIALKI_NEW"), Value(idNew));
}

void Tform_kontrah_dz_sprz::AC_UsunExecute()
{
    if (!AC_Usun->isEnabled() || !q_kth_new->isActive() || q_kth_new->isEmpty())
        return;
    const int idNew = q_kth_new->value(QStringLiteral("ID_DZIALKI_NEW")).toInt();
    // Lines are reread so the carried-out flag checked below is the current one, not the grid's
    // copy.
    for (const rejestry::Linia& l : rejestry::linie(m_kx.sesja(), m_idDzialki, IdSprzedazy)) {
        if (l.idDzialkiNew != idNew)
            continue;
        // A carried-out line, meaning any nonzero wykonano, cannot be deleted; the user only gets
        // the information box.
        if (l.wykonano != 0) {
            ui::MessageBox(rejestry::tekstLiniaWykonana(), QStringLiteral("Informacja"),
                           ui::MB_OK | ui::MB_ICONINFORMATION);
        } else if (ui::MessageBox(rejestry::pytanieUsunieciaLinii(), QStringLiteral("Pytanie"),
                                  ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION)
                   == ui::IDYES) {
            // The deletion runs in the unit's transaction, which is committed right after.
            const auto praca = m_kx.jednostka();
            rejestry::usunLinie(praca->transaction(), l);
            praca->commit();
        }
        break;
    }
    przeladujLinie();
}

void Tform_kontrah_dz_sprz::AC_SprzedazExecute()
{
    if (!AC_Sprzedaz->isEnabled() || !SprzedazNatychmiastowa)
        return;
    // A savepoint: a sale refused or failing half-way leaves the lines as they were.
    const auto praca = m_kx.jednostka();
    // sprzedajTeraz returns refusal text, and an empty text means success. On a refusal the
    // message is shown and the window stays open without commit. On success the unit is committed
    // and the window closes as accepted.
    const QString odmowa = rejestry::sprzedajTeraz(praca->transaction(), IdOkres, m_idDzialki, IdSprzedazy);
    if (!odmowa.isEmpty()) {
        ui::ShowMessage(odmowa);
        return;
    }
    praca->commit();
    accept();
}

void Tform_kontrah_dz_sprz::AC_ZapiszPodzialyExecute()
{
    if (!AC_ZapiszPodzialy->isEnabled())
        return;
    // Unlike the immediate sale, this runs on the session directly, with no unit and no commit
    // here. An empty result means the lines were left for the period's close, and the window then
    // closes as accepted.
    const QString odmowa = rejestry::zostawNaKoniecOkresu(m_kx.sesja(), m_idDzialki, IdSprzedazy);
    if (!odmowa.isEmpty()) {
        ui::ShowMessage(odmowa);
        return;
    }
    accept();
}

// Opens the sale window from the member card. Nothing happens when the card's parcel dataset is
// missing, closed or empty.
void sprzedazZKarty(DzialkiKarty& karta)
{
    KartaKontrahenta& czlonek = karta.kartaCzlonka();
    Dataset* q = czlonek.q_dzialki;
    if (!q || !q->isActive() || q->isEmpty())
        return;
    const KontekstKarty kx = czlonek.kontekst();
    SqlSession& s = kx.sesja();
    const int idDzialki = q->value(QStringLiteral("ID_DZIALKI")).toInt();
    // The card's period is the default. An existing sale's period, or the period picked in the
    // chooser, replaces it.
    int idOkres = kx.idOkres();
    bool natychmiast = true;
    // A sold parcel, or one whose sale was carried out, is only shown: it cannot be sold twice.
    const bool doPracy = kx.doEdycji() && czlonek.tryb() == TrybEdycji::Popraw
        && q->value(QStringLiteral("SAKTYWNA")).toString() == QStringLiteral("Tak")
        && !rejestry::tylkoDoPokazu(s, idDzialki);
    // When the parcel already has a sale, its period, sale id and date are reused and the date is
    // locked, so no new period is chosen.
    const std::optional<rejestry::Sprzedaz> byla = rejestry::istniejacaSprzedaz(s, idDzialki);
    std::unique_ptr<Tform_kontrah_dz_sprz> okno;
    if (doPracy) {
        QDate od, doDnia;
        if (byla) {
            idOkres = byla->idOkres;
        } else {
            std::unique_ptr<Tform_dost_okr> p(new Tform_dost_okr(karta.kontekstKarty(), karta.oknoKarty()));
            p->q_dost_okr->params().set(QStringLiteral("ID_SPOLKI"), Value(kx.idSpolki()));
            p->q_dost_okr->open();
            // Returns without opening the window when the company has no periods on offer, when
            // the chooser is cancelled, or when its list is empty after closing.
            if (p->q_dost_okr->isEmpty() || ui::execModal(p.get()) != QDialog::Accepted || p->q_dost_okr->isEmpty())
                return;
            idOkres = p->q_dost_okr->value(QStringLiteral("ID_OKRES")).toInt();
            // The chosen period's dates bound the sale date. The picker starts on the period's
            // first day.
            od = p->q_dost_okr->value(QStringLiteral("DATA_OD")).toDate();
            doDnia = p->q_dost_okr->value(QStringLiteral("DATA_DO")).toDate();
        }
        // An immediate sale is dropped when the parcel stands on a contribution document of the
        // period or when NR_DOK has text. Example: an NR_DOK of only spaces trims to empty and
        // keeps the sale immediate.
        if (rejestry::naDokumencieSkladkowym(s, idDzialki, idOkres)
            || !q->value(QStringLiteral("NR_DOK")).toString().trimmed().isEmpty())
            natychmiast = false;
        okno = std::make_unique<Tform_kontrah_dz_sprz>(karta.kontekstKarty(), karta.oknoKarty(), natychmiast, kx);
        if (byla) {
            okno->DateTimePicker1->setDate(byla->data);
            okno->DateTimePicker1->setEnabled(false);
        } else {
            okno->DateTimePicker1->setDateRange(od, doDnia);
            okno->DateTimePicker1->setDate(od);
        }
        okno->IdOkres = idOkres;
        // A sale id is taken from nowaSprzedaz only when the parcel has no sale yet, so every line
        // added in the window belongs to that one sale.
        okno->IdSprzedazy = byla ? byla->idSprzedazy : rejestry::nowaSprzedaz(s);
    } else {
        // The view path never allows an immediate sale. Without an earlier sale, IdSprzedazy is 0.
        okno = std::make_unique<Tform_kontrah_dz_sprz>(karta.kontekstKarty(), karta.oknoKarty(), false, kx);
        okno->IdOkres = byla ? byla->idOkres : idOkres;
        okno->IdSprzedazy = byla ? byla->idSprzedazy : 0;
        if (byla && byla->data.isValid())
            okno->DateTimePicker1->setDate(byla->data);
        okno->tylkoDoPodgladu();
    }
    // otworz runs after IdOkres and IdSprzedazy are set, since it loads the lines by the sale id.
    okno->otworz(idDzialki, kx.idKontrah());
    ui::execModal(okno.get());
    // The window is destroyed before the card reloads its parcels. The card's cursor is then
    // returned to the same parcel.
    okno.reset();
    czlonek.odswiezDzialki();
    q->locate(QStringLiteral("ID_DZIALKI"), Value(idDzialki));
}
