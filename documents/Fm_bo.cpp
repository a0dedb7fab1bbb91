/*
 * Lists one company's opening-balance documents for its current period, with a header showing the
 * period, the balance's state and the company, and a block of totals, and drives the edit window,
 * the printout and the close. The constructor builds four datasets on the read transaction and
 * places the header and totals around the list. It then opens the company and periods first,
 * because the current period found there is the parameter the list and totals are opened with.
 * Each edit action goes through edytuj and then refreshes the list, and przedOdswiezeniem rereads
 * the company and totals so the header follows. The close writes in a unit of its own and commits
 * only when the rules report the balance closed.
 */
#include "Fm_bo.h"
#include "Fm_bo_edit.h"
#include "documents/rules/BilansOtwarcia.h"
#include "platform/data/DisplayText.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "registers/rules/Okresy.h"
#include "window/KontekstOkien.h"
#include "window/UslugiOkien.h"
#include "platform/data/UnitOfWork.h"
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

// An empty label with an object name, filled in later by pokazNaglowek or odswiezSumy.
QLabel* pustaEtykieta(QWidget* w, const char* nazwa)
{
    auto* l = new QLabel(w);
    l->setObjectName(QLatin1String(nazwa));
    return l;
}

// The amount's display text with " zł" appended, used for all four totals.
QString kwotaZl(Money m) { return m.toDisplay() + QStringLiteral(" zł"); }

} // namespace

// The order matters: the datasets must exist before otworzNaStart opens them, and the header and
// totals are inserted into the layout the base class has already built.
Tform_bo::Tform_bo(Kontekst& k, QWidget* owner, int idSpolki) : ListWindow(k, owner), IdSpolki(idSpolki)
{
    setObjectName(QStringLiteral("form_bo"));
    setWindowTitle(QStringLiteral("Bilans otwarcia"));
    m_conn = &k.polaczenie();
    budujZbiory();
    budujNaglowek();
    budujSumy();
    ustawKolumny();
    budujAkcje();

    frxReport_BO = new wydruk::Report(this);
    frxReport_BO->setObjectName(QStringLiteral("frxReport_BO"));
    // The layout is loaded once here, but the datasets are bound only at print time in
    // AC_DrukujExecute.
    frxReport_BO->loadFromFile(QStringLiteral(":/reports/frxReport_BO.orep"));
    otworzNaStart();
    // Restored after the columns are set, and saved again in the destructor.
    okna::wczytajUkladSiatek(kontekst(), this);
}

void Tform_bo::budujZbiory()
{
    // The lists only read: the edit window and the close write in units of their own.
    SqlSession* odczyt = &transakcjaOdczytu().transaction();
    // Each dataset is parented to the window, which deletes it, and it reads in the shared read
    // session.
    auto zbior = [this, odczyt](const char* nazwa, const QString& sql) {
        auto* d = new Dataset(this);
        d->setObjectName(QLatin1String(nazwa));
        d->setSession(odczyt);
        d->setSql(sql);
        return d;
    };
    q_spolka = zbior("q_spolka", SqlSpolkiBo());
    q_okresy = zbior("q_okresy", SqlOkresowBo());
    q_bo_sumy = zbior("q_bo_sumy", SqlSumBo());
    // The list is the base class's own dataset, configured here rather than created, so the grid,
    // the key field and biezacyKlucz all work on it.
    q_bo = m_lista;
    q_bo->setObjectName(QStringLiteral("q_bo"));
    q_bo->setDisplayFormat({"KWOTA", "KWOTA_DO_ROZL"}, kMoneyMask);
    q_bo->setSession(odczyt);
    q_bo->setSql(SqlListyBo());
    ustawPoleKlucza(QStringLiteral("ID_DOK"));
}

// The period, the balance's state and the company above the list.
void Tform_bo::budujNaglowek()
{
    // Assumes the base window's layout is vertical; the header goes at position 1 of it.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    auto* naglowek = new QWidget(this);
    auto* nl = new QGridLayout(naglowek);
    l_okres = pustaEtykieta(naglowek, "l_okres");
    l_status = pustaEtykieta(naglowek, "l_status");
    l_spolka = pustaEtykieta(naglowek, "l_spolka");
    QFont pogrubiona = l_status->font();
    pogrubiona.setBold(true);
    l_status->setFont(pogrubiona);
    l_spolka->setFont(pogrubiona);
    nl->addWidget(l_okres, 0, 0);
    nl->addWidget(l_status, 0, 1);
    nl->addWidget(l_spolka, 0, 2);
    nl->setColumnStretch(2, 1);
    lay->insertWidget(1, naglowek);
}

// The totals below the list.
void Tform_bo::budujSumy()
{
    auto* lay = static_cast<QVBoxLayout*>(layout());
    auto* sumy = new QWidget(this);
    auto* sl = new QGridLayout(sumy);
    l_nal = pustaEtykieta(sumy, "l_nal");
    l_nal_poz = pustaEtykieta(sumy, "l_nal_poz");
    l_zob = pustaEtykieta(sumy, "l_zob");
    l_zob_poz = pustaEtykieta(sumy, "l_zob_poz");
    sl->addWidget(new QLabel(QStringLiteral("Należności"), sumy), 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Ogółem"), sumy), 0, 1);
    sl->addWidget(l_nal, 0, 2);
    sl->addWidget(new QLabel(QStringLiteral("Pozostało do rozlicz."), sumy), 0, 3);
    sl->addWidget(l_nal_poz, 0, 4);
    sl->addWidget(new QLabel(QStringLiteral("Zobowiązania"), sumy), 1, 0);
    sl->addWidget(new QLabel(QStringLiteral("Ogółem"), sumy), 1, 1);
    sl->addWidget(l_zob, 1, 2);
    sl->addWidget(new QLabel(QStringLiteral("Pozostało do rozlicz."), sumy), 1, 3);
    sl->addWidget(l_zob_poz, 1, 4);
    sl->setColumnStretch(5, 1);
    // indexOf gives the status bar's position, so inserting there puts the totals just above the
    // bar.
    lay->insertWidget(lay->indexOf(StatusBar1), sumy);
}

void Tform_bo::ustawKolumny()
{
    ustawKolumnySiatki({{"DATA_DOK", QStringLiteral("Data dokumentu"), 85, false},
                        {"NR_PELNY", QStringLiteral("Nr dokumentu"), 90, false},
                        {"KWOTA", QStringLiteral("Kwota"), 90, false},
                        {"KWOTA_DO_ROZL", QStringLiteral("Pozostało do rozliczenia"), 90, false},
                        {"DATA_PLATNOSCI", QStringLiteral("Termin płatności"), 85, false},
                        {"ROZ", QStringLiteral("Rozliczony"), 75, false},
                        {"ID_KONTRAH", QStringLiteral("Nr kontrah."), 70, false},
                        {"KONTRAHENT", QStringLiteral("Kontrahent"), 200, false},
                        {"KOD_POCZT", QStringLiteral("Kod poczt. kontrah."), 130, false},
                        {"ADRES", QStringLiteral("Adres kontrah."), 200, false},
                        {"OPIS", QStringLiteral("Opis"), 200, false},
                        {"DATA_WPR", QStringLiteral("Data wprowadzenia"), 85, false}});
    okna::KolorujTypDokumentu(DBGrid1);
}

// No "Pokaż" here; "Drukuj" and "Zamknij" after the edit actions.
void Tform_bo::budujAkcje()
{
    // Hidden and replaced with a no-op, so neither the button nor any trigger opens anything.
    AC_Pokaz->setVisible(false);
    zastapAkcje(AC_Pokaz, [] {});
    zastapAkcje(AC_Dodaj, [this] { AC_DodajExecute(); });
    zastapAkcje(AC_Popraw, [this] { AC_PoprawExecute(); });
    zastapAkcje(AC_Usun, [this] { AC_UsunExecute(); });
    AC_Drukuj = dodajAkcje(
        QStringLiteral("AC_Drukuj"), QStringLiteral("Drukuj"), Qt::Key_F9, [this] { AC_DrukujExecute(); }, AC_Sortuj);
    AC_Zamknij
        = dodajAkcje(QStringLiteral("AC_Zamknij"), QStringLiteral("Zamknij"), {}, [this] { AC_ZamknijExecute(); });
    // fromUtf8 is needed because the Polish letters sit in plain char literals; one text serves as
    // both the tooltip and the status tip.
    const std::pair<QAction*, const char*> podpowiedzi[] = {{AC_Dodaj, "Dodaj pozycję bilansu otwarcia"},
                                                            {AC_Popraw, "Popraw pozycję bilansu otwarcia"},
                                                            {AC_Usun, "Usuń pozycję bilansu otwarcia"},
                                                            {AC_Drukuj, "Drukuj bilans otwarcia"},
                                                            {AC_Zamknij, "Zamknij bilans otwarcia"}};
    for (const auto& [a, tekst] : podpowiedzi) {
        a->setToolTip(QString::fromUtf8(tekst));
        a->setStatusTip(QString::fromUtf8(tekst));
    }
}

// The company, its periods and the current one; then the list and its totals.
void Tform_bo::otworzNaStart()
{
    // The company and periods are opened first. BiezacyOkres picks the current period, and locate
    // leaves q_okresy's cursor on it, which is where edytuj later reads DATA_OD and DATA_DO.
    q_spolka->params().set(QStringLiteral("ID_SPOLKI"), IdSpolki);
    q_spolka->open();
    q_okresy->params().set(QStringLiteral("ID_SPOLKI"), IdSpolki);
    q_okresy->open();
    IdOkres = BiezacyOkres(*q_okresy);
    q_okresy->locate(QStringLiteral("ID_OKRES"), Value(IdOkres));
    for (Dataset* d : {q_bo, q_bo_sumy}) {
        d->params().set(QStringLiteral("ID_SPOLKI"), IdSpolki);
        d->params().set(QStringLiteral("ID_OKRES"), IdOkres);
    }
    q_bo_sumy->open();
    q_bo->open();
    // Both totals and list are open by now, so pokazNaglowek can fill the totals as well.
    pokazNaglowek();
}

Tform_bo::~Tform_bo()
{
    // Saving the grid layout may throw, and an exception must not leave the destructor; the
    // datasets are still closed afterwards.
    try {
        okna::zapiszUkladSiatek(kontekst(), this);
    } catch (...) {
    }
    for (Dataset* d : {q_bo, q_bo_sumy, q_okresy, q_spolka})
        d->close();
}

void Tform_bo::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    okna::ustawFormatke(kontekst(), this, true);
}

void Tform_bo::pokazNaglowek()
{
    // With no periods the period label is cleared; with no company the state and name keep their
    // old text.
    l_okres->setText(q_okresy->isEmpty() ? QString() : q_okresy->value(QStringLiteral("OKRES_TXT")).toString());
    if (!q_spolka->isEmpty()) {
        l_status->setText(q_spolka->value(QStringLiteral("STATUS")).toString());
        l_spolka->setText(q_spolka->value(QStringLiteral("NAZWA1")).toString() + QLatin1Char(' ')
                          + q_spolka->value(QStringLiteral("NAZWA2")).toString());
    }
    odswiezSumy();
}

void Tform_bo::odswiezSumy()
{
    // A closed or empty totals query leaves the labels showing their previous amounts.
    if (!q_bo_sumy->isActive() || q_bo_sumy->isEmpty())
        return;
    l_nal->setText(kwotaZl(q_bo_sumy->value(QStringLiteral("NAL")).toMoney()));
    l_nal_poz->setText(kwotaZl(q_bo_sumy->value(QStringLiteral("NAL_POZ_ROZ")).toMoney()));
    l_zob->setText(kwotaZl(q_bo_sumy->value(QStringLiteral("ZOB")).toMoney()));
    l_zob_poz->setText(kwotaZl(q_bo_sumy->value(QStringLiteral("ZOB_POZ_ROZ")).toMoney()));
}

void Tform_bo::przedOdswiezeniem()
{
    // Rereads the company, whose state a close may change, and the totals, so the header matches
    // the refreshed list.
    q_spolka->refresh();
    q_bo_sumy->refresh();
    pokazNaglowek();
}

bool Tform_bo::zamkniety()
{
    // Read now: another workstation may have closed the balance meanwhile.
    return WczytajSpolkeBo(transakcjaOdczytu().transaction(), IdSpolki).zamkniete;
}

int Tform_bo::edytuj(TrybEdycji tryb, int idDok)
{
    // A refusal is shown and 0 is returned, so callers neither locate a row nor take it for a
    // change.
    if (const auto odmowa = OdmowaZamknietego(zamkniety(), tryb)) {
        ui::ShowMessage(*odmowa);
        return 0;
    }
    // Otworz is modal, so the dialog is finished with when edytuj returns and unique_ptr deletes
    // it then.
    std::unique_ptr<Tform_bo_edit> e(new Tform_bo_edit(kontekst(), this));
    e->IdSpolki = IdSpolki;
    e->IdOkres = IdOkres;
    // A delete needs no dates. The other modes pass the period's days, which the edit window hands
    // to the save rules.
    if (tryb != TrybEdycji::Usun) {
        e->DataOd = q_okresy->value(QStringLiteral("DATA_OD")).toDate();
        e->DataDo = q_okresy->value(QStringLiteral("DATA_DO")).toDate();
    }
    e->Otworz(tryb, Value(idDok));
    // klucz() gives the new document's key after an add and the given key otherwise; Zapisano
    // decides whether it is reported at all.
    return e->Zapisano ? e->klucz().toInt() : 0;
}

void Tform_bo::AC_DodajExecute()
{
    const int nowy = edytuj(TrybEdycji::Dodaj, 0);
    odswiez();
    // Only a committed add moves the cursor, and only after odswiez has brought the new row into
    // the list.
    if (nowy)
        q_bo->locate(QStringLiteral("ID_DOK"), Value(nowy));
}

void Tform_bo::AC_PoprawExecute()
{
    // The result is ignored; the list is refreshed even when the user cancelled.
    edytuj(TrybEdycji::Popraw, biezacyKlucz().toInt());
    odswiez();
}

void Tform_bo::AC_UsunExecute()
{
    const int id = biezacyKlucz().toInt();
    // Before refreshing, the cursor is moved off the deleted row. If the key is still the deleted
    // one after next, as on the last row, prior steps back. For example, deleting 9 from rows 5,
    // 7, 9 leaves the cursor on 7.
    if (edytuj(TrybEdycji::Usun, id) && q_bo->isActive() && !q_bo->isEmpty()) {
        // The next row is the one to stay on.
        q_bo->next();
        if (biezacyKlucz().toInt() == id)
            q_bo->prior();
    }
    odswiez();
}

void Tform_bo::AC_DrukujExecute()
{
    // The totals are reread so the printout and the labels show current sums.
    q_bo_sumy->refresh();
    odswiezSumy();
    // Unbinding first lets each print bind the three datasets afresh under the names the report
    // uses.
    frxReport_BO->unbindDatasets();
    frxReport_BO->bindDataset(QStringLiteral("frxDB_bo"), q_bo);
    frxReport_BO->bindDataset(QStringLiteral("frxDB_bo_sumy"), q_bo_sumy);
    frxReport_BO->bindDataset(QStringLiteral("frxDB_spolka"), q_spolka);
    const QString wersja = kontekst().ustawienia.wersjaProgramu;
    // Wrapped in single quotes so the report takes the version as a text literal.
    frxReport_BO->setQuotedVariable(QStringLiteral("Wersja"), QStringLiteral("'") + wersja + QStringLiteral("'"));
    frxReport_BO->showReport(this);
}

void Tform_bo::AC_ZamknijExecute()
{
    // The rules ask yes/no questions and show messages through the two callbacks. Any result other
    // than Zamkniety leaves the unit uncommitted.
    UnitOfWork praca(*m_conn);
    const auto wynik = ZamknijBilansOtwarcia(
        praca, IdSpolki,
        [](const QString& pytanie) {
            return ui::MessageDlg(pytanie, ui::DlgType::Confirmation, {ui::Yes, ui::No}) == ui::Yes;
        },
        [](const QString& tekst) { ui::ShowMessage(tekst); });
    if (wynik == WynikZamkniecia::Zamkniety) {
        praca.commit();
        // The company is reread so the header shows the new state.
        q_spolka->refresh();
        pokazNaglowek();
    }
}
