// Company rules on a real database: the register's totals, the period closing as
// a table of situations, the account delete rules and the print definitions.
#include "SpolkiDb.h"
#include "platform/data/Dataset.h"
#include "registers/rules/DefinicjeWydrukow.h"
#include "registers/rules/RachunkiSpolki.h"
#include "registers/rules/Spolki.h"
#include "registers/rules/ZamykanieOkresu.h"
#include <functional>
#include <utility>

using namespace orven;
using namespace orven::test;
using namespace orven::rejestry;

namespace {

// Answers questions from a list and records every text with its kind.
struct Rozmowa : RozmowaZamkniecia {
    // Consumed from the front, one per question; once the list runs out every further question is
    // answered yes.
    QList<bool> odpowiedzi;
    // Each text is prefixed by how it reached the user: "?" for a question, "i:" for informuj,
    // "m:" for komunikat; the closing tables compare against this list in order.
    QStringList zapis;
    // Counts pokazNierozliczone calls, which leave no entry in zapis.
    int pokazano = 0;
    bool pytaj(const QString& t) override
    {
        zapis << "?" + t;
        return odpowiedzi.isEmpty() ? true : odpowiedzi.takeFirst();
    }
    void informuj(const QString& t) override { zapis << "i:" + t; }
    void komunikat(const QString& t) override { zapis << "m:" + t; }
    void pokazNierozliczone() override { ++pokazano; }
};

// Makes dokument and exec public so the free setup functions and table lambdas below can seed data
// through a CompanyRules reference.
class CompanyRules : public SpolkiDb {
public:
    using SpolkiDb::dokument;
    using SpolkiDb::exec;
};

// The register query's sums against hand-worked figures: in period 1 only kind-1 documents count,
// so WSZYSTKO is 100.00 + 250.55 = 350.55, POZOSTAO 40.00 + 250.55 = 290.55, and ZAPLACONE their
// difference, 60.00.
TEST_F(CompanyRules, RegisterTotalsMatchHandSums)
{
    dokument(1, 1, 1, "100.00", "40.00", 1);
    dokument(2, 1, 1, "250.55", "250.55");
    dokument(3, 2, 1, "9.99", "9.99"); // interest: not a contribution
    exec("INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (2, '2024', '2024-01-01', '2024-12-31')");
    dokument(4, 1, 2, "77.00", "77.00"); // another period

    // The Dataset runs inside this one transaction for both queries.
    Transaction tr(polaczenie);
    tr.start();
    Dataset q;
    q.setSession(&tr);
    q.setSql(sqlListaSpolek());
    q.params().set("ID_OKRES", Value(1));
    q.params().set("ONLY_ACT", Value(1));
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.value("WSZYSTKO").toMoney(), Money::parse("350.55").value());
    EXPECT_EQ(q.value("POZOSTAO").toMoney(), Money::parse("290.55").value());
    EXPECT_EQ(q.value("ZAPLACONE").toMoney(), Money::parse("60.00").value());
    // OKRES joins the period name with its state.
    EXPECT_EQ(q.value("OKRES").toString(), QStringLiteral("2023 Otwarty"));
    EXPECT_EQ(q.value("GMINA_ZARZ").toString(), QStringLiteral("Gąbin"));

    q.close();
    // Period 2 with ONLY_ACT 0: company 2 has neither documents nor a row there, so its total is
    // null; company 1 totals its one period-2 document, 77, yet still shows "Brak okresu".
    q.params().set("ONLY_ACT", Value(0));
    q.params().set("ID_OKRES", Value(2));
    q.open();
    ASSERT_EQ(q.rowCount(), 2);
    ASSERT_TRUE(q.locate("ID_SPOLKI", Value(2)));
    EXPECT_EQ(q.value("OKRES").toString(), QStringLiteral("Brak okresu"));
    EXPECT_TRUE(q.value("WSZYSTKO").isNull());
    ASSERT_TRUE(q.locate("ID_SPOLKI", Value(1)));
    EXPECT_EQ(q.value("WSZYSTKO").toMoney(), Money::fromInt(77));
    EXPECT_EQ(q.value("OKRES").toString(), QStringLiteral("Brak okresu")); // no company row for period 2
}

// One closing situation: the data to seed, the conditions and answers given, and what must hold
// afterwards.
struct Sytuacja {
    const char* opis;
    // May be empty; the test calls it only when set.
    std::function<void(CompanyRules&)> przygotuj;
    ZamykanieOkresu::Warunki warunki;
    QList<bool> odpowiedzi;
    ZamykanieOkresu::Wynik wynik;
    QStringList zapis; // what was asked and said, in order ("?", "i:", "m:")
    int zamkniety; // ZAMKNIETY of the period afterwards
    bool nowyOkres; // the next period's company row exists afterwards
    int dokumentyPo; // DOK rows afterwards
};

// The unsaved-changes flag off; the situation given {true} ends in NiezapisaneZmiany.
const ZamykanieOkresu::Warunki kPoprawianie {false};

// The confirmation question expected for period 2023 of "Spółka Wodna Gąbin", prefixed like a
// Rozmowa entry.
QString pytanieZamkniecia()
{
    OkresSpolki o;
    o.nazwaOkresu = "2023";
    o.nazwaSpolki = QStringLiteral("Spółka Wodna Gąbin");
    return "?" + ZamykanieOkresu::pytanieZamkniecia(o);
}

// The unsettled-items question has two wordings: kLub when one kind is open (tylkoNaleznosc), kI
// when both are (obaRodzaje).
const QString kLub = "?" + pytanieNierozliczone(Nierozliczone::NaleznosciLubSplaty);
const QString kI = "?" + pytanieNierozliczone(Nierozliczone::NaleznosciISplaty);
const QString kDalej = "?" + ZamykanieOkresu::tekstKontynuowac();
const QString kZamknieto = "i:" + ZamykanieOkresu::tekstZamknieto();

// One kind-1 document of 120.00 with all 120.00 still due.
void tylkoNaleznosc(CompanyRules& t) { t.dokument(1, 1, 1, "120.00", "120.00"); }
// Adds a kind-100 document to the kind-1 one, so both kinds are open.
void obaRodzaje(CompanyRules& t)
{
    t.dokument(1, 1, 1, "120.00", "120.00");
    t.dokument(2, 100, 1, "30.00", "30.00");
}

class Closing : public CompanyRules, public ::testing::WithParamInterface<Sytuacja> { };

TEST_P(Closing, AsksWritesAndCommitsAsTheSituationRequires)
{
    const Sytuacja& s = GetParam();
    if (s.przygotuj)
        s.przygotuj(*this);

    ZamykanieOkresu z(polaczenie);
    Rozmowa r;
    r.odpowiedzi = s.odpowiedzi;
    // Closes company 1's period 1 with the row's conditions and answers.
    const auto wynik = z.zamknij(s.warunki, 1, 1, r);

    // The enum is compared as int so a mismatch prints plain numbers, with blad() added for
    // context.
    EXPECT_EQ(int(wynik), int(s.wynik)) << s.opis << " " << z.blad().toStdString();
    QStringList oczekiwane = s.zapis;
    // Entries equal to "CONFIRM" are replaced by the full confirmation question before comparing.
    for (QString& t : oczekiwane)
        if (t == "CONFIRM")
            t = pytanieZamkniecia();
    EXPECT_EQ(r.zapis, oczekiwane) << s.opis;
    EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 1").toInt(), s.zamkniety)
        << s.opis;
    // Counts company 1 rows in a period starting 2024-01-01, the day after the 2023 period ends.
    const int nowe = scalar("SELECT COUNT(*) FROM SPOLKI_OKR SO JOIN DOK_OKRES O ON O.ID_OKRES = SO.ID_OKRES "
                            "WHERE SO.ID_SPOLKI = 1 AND O.DATA_OD = '2024-01-01'")
                         .toInt();
    EXPECT_EQ(nowe, s.nowyOkres ? 1 : 0) << s.opis;
    // Worked: the receivables-only row starts with one DOK row and ends with three once closed;
    // each row that does not close ends with as many as it seeded.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK").toInt(), s.dokumentyPo) << s.opis;
    if (s.nowyOkres) {
        // The new period starts the day after, with the rates carried over.
        EXPECT_EQ(z.idNowegoOkresu(), scalar("SELECT ID_OKRES FROM DOK_OKRES WHERE DATA_OD = '2024-01-01'").toInt());
        // The new row's KWOTA_M must be 25.50, carried from the closed period.
        EXPECT_EQ(scalar("SELECT KWOTA_M FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = :O",
                         Params {{"O", Value(z.idNowegoOkresu())}})
                      .toMoney(),
                  Money::parse("25.50").value());
    }
}

// Traced: already closed and unsaved changes are told before any question; a No to the first
// question stops before anything is written; after a yes, the unsettled-items answer does not stop
// the closing, only the following kDalej answer does. An open cash report gives OtwarteRaporty
// through komunikat after all questions, and a failure inside gives Blad; both leave ZAMKNIETY 0,
// no next period and the DOK count unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sytuacje, Closing,
    ::testing::Values(
        Sytuacja {"already closed",
                  [](CompanyRules& t) { t.exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1"); },
                  kPoprawianie,
                  {},
                  ZamykanieOkresu::Wynik::JuzZamkniety,
                  {"i:" + ZamykanieOkresu::tekstJuzZamkniety()},
                  1,
                  false,
                  0},
        Sytuacja {"unsaved changes on the card",
                  {},
                  {true},
                  {},
                  ZamykanieOkresu::Wynik::NiezapisaneZmiany,
                  {"i:" + ZamykanieOkresu::tekstNiezapisane()},
                  0,
                  false,
                  0},
        Sytuacja {"first question answered No",
                  tylkoNaleznosc,
                  kPoprawianie,
                  {false},
                  ZamykanieOkresu::Wynik::Rezygnacja,
                  {"CONFIRM"},
                  0,
                  false,
                  1},
        Sytuacja {"empty list: one question, closed",
                  {},
                  kPoprawianie,
                  {true},
                  ZamykanieOkresu::Wynik::Zamknieto,
                  {"CONFIRM", kZamknieto},
                  1,
                  true,
                  0},
        Sytuacja {"receivables only: 'lub  spłaty', No to the list still asks to go on",
                  tylkoNaleznosc,
                  kPoprawianie,
                  {true, false, true},
                  ZamykanieOkresu::Wynik::Zamknieto,
                  {"CONFIRM", kLub, kDalej, kZamknieto},
                  1,
                  true,
                  3},
        Sytuacja {"both kinds: 'i spłaty', stopped at going on",
                  obaRodzaje,
                  kPoprawianie,
                  {true, true, false},
                  ZamykanieOkresu::Wynik::Rezygnacja,
                  {"CONFIRM", kI, kDalej},
                  0,
                  false,
                  2},
        Sytuacja {"open cash report: rolled back whole",
                  [](CompanyRules& t) {
                      obaRodzaje(t);
                      // An open report (ZAMKNIETY 0) for company 1 in period 1.
                      t.exec("INSERT INTO RAPORTY (ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, KASA, NR, ZAMKNIETY) "
                             "VALUES (1, 1, 1, 0, 1, 1, 0)");
                  },
                  kPoprawianie,
                  {true, false, true},
                  ZamykanieOkresu::Wynik::OtwarteRaporty,
                  {"CONFIRM", kI, kDalej, "m:" + ZamykanieOkresu::tekstOtwarteRaporty()},
                  0,
                  false,
                  2},
        Sytuacja {"procedure failing half-way: nothing kept",
                  [](CompanyRules& t) {
                      obaRodzaje(t);
                      // Fails at the closed flag, after the balance documents were written.
                      t.exec("CREATE EXCEPTION E_TEST_ZAMKNIECIE 'awaria w trakcie zamykania'");
                      // Raises the exception whenever an update sets ZAMKNIETY to 1.
                      t.exec("CREATE TRIGGER T_TEST_ZAMKNIECIE FOR SPOLKI_OKR BEFORE UPDATE AS BEGIN "
                             "IF (NEW.ZAMKNIETY = 1) THEN EXCEPTION E_TEST_ZAMKNIECIE; END");
                  },
                  kPoprawianie,
                  {true, false, true},
                  ZamykanieOkresu::Wynik::Blad,
                  {"CONFIRM", kI, kDalej},
                  0,
                  false,
                  2}));

// A period already starting on the needed day is reused, not made again: DOK_OKRES stays at two
// rows and idNowegoOkresu is 2.
TEST_F(CompanyRules, ClosingUsesAnExistingNextPeriod)
{
    exec("INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (2, '2024', '2024-01-01', '2024-12-31')");
    exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY) VALUES (1, 2, 30, 50, 0)");
    ZamykanieOkresu z(polaczenie);
    Rozmowa r;
    ASSERT_EQ(z.zamknij(kPoprawianie, 1, 1, r), ZamykanieOkresu::Wynik::Zamknieto);
    EXPECT_EQ(z.idNowegoOkresu(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK_OKRES").toInt(), 2);
    // The existing row keeps its own rates.
    EXPECT_EQ(scalar("SELECT KWOTA_M FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 2").toMoney(),
              Money::fromInt(30));
}

// The period's row is held as much by rates another workstation has not saved yet
// as by a closing under way; the refusal names both.
TEST_F(CompanyRules, PendingRatesElsewhereRefuseTheClosingAtOnce)
{
    // A second connection with a one-second lock timeout, so a wait on the held row ends quickly.
    Connection b;
    ConnectionParams p = test::embeddedParams(orvenPath);
    p.lockTimeoutSeconds = 1;
    b.open(p);
    Transaction tb(b);
    tb.start();
    // Left uncommitted, this update keeps company 1's period-1 row held on connection b.
    Query(tb, "UPDATE SPOLKI_OKR SET KWOTA_M = 99 WHERE ID_SPOLKI = 1 AND ID_OKRES = 1").exec();

    ZamykanieOkresu a(polaczenie);
    Rozmowa ra;
    // Refused as ZamykanyGdzieIndziej, and the last text told is the busy message.
    EXPECT_EQ(a.zamknij(kPoprawianie, 1, 1, ra), ZamykanieOkresu::Wynik::ZamykanyGdzieIndziej);
    ASSERT_FALSE(ra.zapis.isEmpty());
    EXPECT_EQ(ra.zapis.last(),
              QStringLiteral("i:Okres jest w tej chwili zmieniany lub zamykany na innym stanowisku.\n\n"
                             "Spróbuj ponownie za chwilę."));
    // The refusal made no next period.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK_OKRES").toInt(), 1);
    // Once b's change is rolled back the period is still open: the refused closing wrote nothing.
    tb.rollback();
    EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 1").toInt(), 0);
}

// Two workstations closing at once, each on its own connection: one closes, the
// other is told why it did not, and the next period is made once.
TEST_F(CompanyRules, TwoWorkstationsClosingAtOnceMakeOneNextPeriod)
{
    // Gives company 2 a period-1 row so the second case has another company to close.
    exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY) VALUES (2, 1, 10, 20, 0)");
    Connection b;
    ConnectionParams p = test::embeddedParams(orvenPath);
    p.lockTimeoutSeconds = 1;
    b.open(p);
    const QString kZajety = "i:" + ZamykanieOkresu::tekstZamykanyGdzieIndziej();
    // Counts periods starting 2024-01-01; every check expects exactly one.
    const auto noweOkresy
        = [&] { return scalar("SELECT COUNT(*) FROM DOK_OKRES WHERE DATA_OD = '2024-01-01'").toInt(); };

    struct Przypadek {
        const char* opis;
        int spolkaB; // the company the second workstation closes
    };
    const Przypadek przypadki[] = {{"the same company's period", 1}, {"another company's same period", 2}};
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.opis);
        // Each case starts from one open period 1 and no other periods.
        exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 0 WHERE ID_OKRES = 1");
        exec("DELETE FROM SPOLKI_OKR WHERE ID_OKRES <> 1");
        exec("DELETE FROM DOK_OKRES WHERE ID_OKRES <> 1");
        // A is half-way through: the next period made, nothing committed yet, when B tries.
        ZamykanieOkresu a(polaczenie);
        ZamykanieOkresu zb(b);
        Rozmowa ra, rb;
        // Starts as Blad so a step that never ran fails the check below.
        ZamykanieOkresu::Wynik wynikB = ZamykanieOkresu::Wynik::Blad;
        // Inserted at position 1 of A's steps, where B's whole closing runs on its own connection
        // while A's work is uncommitted; B is refused as busy both for the same company and for
        // company 2 in the same period.
        a.kroki().insert(1, {"druga", [&](Transaction&, ZamykanieOkresu::Przebieg&) {
                                 wynikB = zb.zamknij(kPoprawianie, c.spolkaB, 1, rb);
                             }});
        EXPECT_EQ(a.zamknij(kPoprawianie, 1, 1, ra), ZamykanieOkresu::Wynik::Zamknieto) << a.blad().toStdString();
        EXPECT_EQ(wynikB, ZamykanieOkresu::Wynik::ZamykanyGdzieIndziej) << zb.blad().toStdString();
        EXPECT_EQ(rb.zapis.last(), kZajety);
        EXPECT_EQ(noweOkresy(), 1);
        EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 1").toInt(), 1);

        // Tried again once A has finished: the same period is closed already; the
        // other company's closes into the period A made.
        rb.zapis.clear();
        const auto znowu = zb.zamknij(kPoprawianie, c.spolkaB, 1, rb);
        if (c.spolkaB == 1) {
            EXPECT_EQ(znowu, ZamykanieOkresu::Wynik::JuzZamkniety);
        } else {
            EXPECT_EQ(znowu, ZamykanieOkresu::Wynik::Zamknieto) << zb.blad().toStdString();
            EXPECT_EQ(zb.idNowegoOkresu(), a.idNowegoOkresu());
        }
        // Still one period starting 2024-01-01 after the retry.
        EXPECT_EQ(noweOkresy(), 1);
    }

    // B asked its question before A closed and answers after A committed: told it is
    // closed already, nothing run twice.
    exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 0 WHERE ID_OKRES = 1");
    exec("DELETE FROM SPOLKI_OKR WHERE ID_OKRES <> 1");
    exec("DELETE FROM DOK_OKRES WHERE ID_OKRES <> 1");
    // Runs wTrakcie once, at the first question and before answering it; std::exchange clears it
    // first, so later questions do not run it again.
    struct PytaIZamyka : Rozmowa {
        std::function<void()> wTrakcie;
        bool pytaj(const QString& t) override
        {
            if (wTrakcie)
                std::exchange(wTrakcie, nullptr)();
            return Rozmowa::pytaj(t);
        }
    } rb;
    Rozmowa ra;
    ZamykanieOkresu a(polaczenie);
    ZamykanieOkresu zb(b);
    ZamykanieOkresu::Wynik wynikA = ZamykanieOkresu::Wynik::Blad;
    // A's whole closing runs while B waits on its confirmation question.
    rb.wTrakcie = [&] { wynikA = a.zamknij(kPoprawianie, 1, 1, ra); };
    // B, answering after A committed, is told the period is closed already.
    EXPECT_EQ(zb.zamknij(kPoprawianie, 1, 1, rb), ZamykanieOkresu::Wynik::JuzZamkniety);
    EXPECT_EQ(wynikA, ZamykanieOkresu::Wynik::Zamknieto);
    EXPECT_EQ(rb.zapis.last(), "i:" + ZamykanieOkresu::tekstJuzZamkniety());
    EXPECT_EQ(noweOkresy(), 1);
    // Company 1 has its period-1 row and the one row A made, none from B.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SPOLKI_OKR WHERE ID_SPOLKI = 1").toInt(), 2);
}

// A step inserted at position 1 already sees the new period's id in Przebieg, the same id zamknij
// reports afterwards, and runs once.
TEST_F(CompanyRules, ClosingHasRoomForAStepOfItsOwn)
{
    ZamykanieOkresu z(polaczenie);
    QStringList przebieg;
    z.kroki().insert(1, {"krok", [&](Transaction&, ZamykanieOkresu::Przebieg& p) {
                             przebieg << QString::number(p.idNowegoOkresu);
                         }});
    Rozmowa r;
    ASSERT_EQ(z.zamknij(kPoprawianie, 1, 1, r), ZamykanieOkresu::Wynik::Zamknieto);
    EXPECT_EQ(przebieg, QStringList {QString::number(z.idNowegoOkresu())});
}

TEST_F(CompanyRules, AccountDeleteRules)
{
    // Three accounts linked to company 1: account 1 has a closed report, account 2 has CZY_DOK 1,
    // account 3 is inactive with neither.
    exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, AKTYWNY, CZY_DOK) VALUES (1, '11 1111', 1, 0)");
    exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, AKTYWNY, CZY_DOK) VALUES (2, '22 2222', 1, 1)");
    exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, AKTYWNY, CZY_DOK) VALUES (3, '33 3333', 0, 0)");
    for (int r = 1; r <= 3; ++r)
        exec(QStringLiteral("INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, %1)").arg(r));
    exec(
        "INSERT INTO RAPORTY (ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, KASA, NR, ZAMKNIETY) VALUES (1, 1, 1, 1, 0, 1, 1)");

    Transaction tr(polaczenie);
    tr.start();
    QString konto;
    // The check also writes the account number into konto, which the refusal text then quotes.
    EXPECT_EQ(sprawdzUsuniecieRachunku(tr, 1, &konto), UsuwanieRachunku::MaRaporty);
    EXPECT_EQ(tekstOdmowyUsuniecia(UsuwanieRachunku::MaRaporty, konto),
              QStringLiteral("Wybrany rachunek 11 1111 posiada raporty.\n\nUsuwanie zablokowane.\n\n"
                             "Jeżeli nie chcesz go używać wyłącz pole Aktywny."));
    // Account 2 is refused for its documents; account 3 is deleted with its WYST_SP_RACH link,
    // leaving two accounts and two links.
    EXPECT_EQ(usunRachunek(tr, 1, 2), UsuwanieRachunku::MaDokumenty);
    EXPECT_EQ(usunRachunek(tr, 1, 3), UsuwanieRachunku::Mozliwe);
    tr.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RACHUNKI").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYST_SP_RACH WHERE ID_RACHUNEK = 3").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYST_SP_RACH").toInt(), 2);

    // The list: active ones only when asked.
    tr.start();
    Dataset q;
    q.setSession(&tr);
    q.setSql(sqlRachunkiSpolki());
    q.params().set("ID_SPOLKI", Value(1));
    // Accounts 1 and 2 remain and both are active, so two rows.
    q.params().set("CZY_AKT", Value(1));
    q.open();
    EXPECT_EQ(q.rowCount(), 2);
}

// dodajDefinicje refuses a second definition with the same source and numbers even under another
// description, but accepts the same numbers under another source; a description of 120 QChars is
// accepted and 121 refused, each 'ż' taking two bytes in UTF-8.
TEST_F(CompanyRules, PrintDefinitionRefusals)
{
    Transaction tr(polaczenie);
    tr.start();
    // Holds quotes, a semicolon and a "--"; the last check expects it stored exactly as given.
    const QString opis = QStringLiteral("Składka 'roczna'; DROP TABLE RPT_UDX -- wzór");
    EXPECT_EQ(dodajDefinicje(tr, 1, {ZrodloSkladki, 5, 50, opis}), DodanieDefinicji::Dodano);
    EXPECT_EQ(dodajDefinicje(tr, 1, {ZrodloSkladki, 5, 50, "inny opis"}), DodanieDefinicji::JuzIstnieje);
    EXPECT_EQ(dodajDefinicje(tr, 1, {ZrodloUpomnienia, 5, 50, opis}), DodanieDefinicji::Dodano);
    EXPECT_EQ(dodajDefinicje(tr, 1, {ZrodloWezwania, 6, 60, QString(121, QChar(u'ż'))}), DodanieDefinicji::ZaDlugiOpis);
    EXPECT_EQ(dodajDefinicje(tr, 1, {ZrodloWezwania, 6, 60, QString(120, QChar(u'ż'))}), DodanieDefinicji::Dodano);
    tr.commit();
    // Three rows, one for each Dodano call.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RPT_UDX").toInt(), 3);
    EXPECT_EQ(scalar("SELECT OPIS FROM RPT_UDX WHERE ID_RPT_ZRODLO = 1").toString(), opis);
}

} // namespace
