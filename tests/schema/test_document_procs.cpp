// Document procedures: deletion, settlement state, numbering, usage, postings.
#include "SchemaFixture.h"

using namespace orven;
using namespace orven::test;

namespace {

// Each test starts from the seeded world, inside the fixture's one transaction.
class DocumentProcs : public OrvenDbTest {
public:
    void SetUp() override
    {
        OrvenDbTest::SetUp();
        seedWorld();
    }
    // Runs USUN_DOKUMENT and returns its WYNIK output, the code the deletion answered with.
    int usun(int idDok)
    {
        StoredProc p(tr(), "USUN_DOKUMENT", {"ID_DOK"});
        p.set("ID_DOK", idDok).execute();
        return p.output("WYNIK").toInt();
    }
    // Runs DOK_CZY_UZYTY and returns its ILOSC output.
    int uzyty(int idDok)
    {
        StoredProc p(tr(), "DOK_CZY_UZYTY", {"ID_DOK"});
        p.set("ID_DOK", idDok).execute();
        return p.output("ILOSC").toInt();
    }
    bool exists(int idDok) { return scalar("select count(*) from dok where id_dok = :D", {{"D", idDok}}).toInt() == 1; }
    // A reminder listing the document as a position.
    int remind(int idDok)
    {
        const int up = addDoc(0, zl("0"));
        exec(
            "insert into dok_poz (id_dok, id_dzialki, id_dok_typ_dok, id_dok_typ_poz, kwota) values (:U, :D, 0, 1, 10)",
            {{"U", up}, {"D", idDok}});
        return up;
    }
};

// Every case gets one position and one posting before deletion. Code 0 must remove the document
// with both. Any other code must leave the document, one position, one posting and its settlement
// state as they were. For example, 100 settled by 30 answers 2, while fully settled on either side
// answers 4.
TEST_F(DocumentProcs, UsunDokumentAnswersWithItsCodesAndDeletesOnlyWhatMayGo)
{
    struct Case {
        const char* name;
        std::function<int(DocumentProcs&)> make; // returns the document to delete
        int wynik;
    };
    const Case cases[] = {
        {"open", [](DocumentProcs& t) { return t.addDoc(1, zl("100")); }, 0},
        {"listed by a reminder",
         [](DocumentProcs& t) {
             int d = t.addDoc(1, zl("100"));
             t.remind(d);
             return d;
         },
         1},
        {"carried over",
         [](DocumentProcs& t) {
             int d = t.addDoc(1, zl("100"));
             int bo = t.addDoc(10, zl("100"), 2);
             t.exec("update dok set bo_id_oryg = :D where id_dok = :B", {{"D", d}, {"B", bo}});
             return d;
         },
         1},
        {"partly settled",
         [](DocumentProcs& t) {
             int d = t.addDoc(1, zl("100"));
             t.settle(d, t.addDoc(100, zl("30")), zl("30"));
             return d;
         },
         2},
        {"settled",
         [](DocumentProcs& t) {
             int d = t.addDoc(1, zl("100"));
             t.settle(d, t.addDoc(100, zl("100")), zl("100"));
             return d;
         },
         4},
        {"payment that settled a receivable",
         [](DocumentProcs& t) {
             int p = t.addDoc(100, zl("80"));
             t.settle(t.addDoc(1, zl("100")), p, zl("80"));
             return p;
         },
         4},
        {"closed period",
         [](DocumentProcs& t) {
             // Uses company 2, because the cases share one database: closing company 2's period 1
             // leaves company 1's period open for the other cases.
             int d = t.addDoc(1, zl("100"), 1, 2);
             t.exec("update spolki_okr set zamkniety = 1 where id_spolki = 2 and id_okres = 1");
             return d;
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int d = c.make(*this);
        exec("insert into dok_poz (id_dok, id_dzialki, id_dok_typ_dok, id_dok_typ_poz, kwota) values (:D, 7, 1, -1, 5)",
             {{"D", d}});
        exec("insert into dok_dekrety (id_dok, opis, konto_wn, konto_ma, kwota) values (:D, 'x', '201', '700', 5)",
             {{"D", d}});
        const auto before = state(d);
        EXPECT_EQ(usun(d), c.wynik);
        EXPECT_EQ(exists(d), c.wynik != 0);
        const int positions = scalar("select count(*) from dok_poz where id_dok = :D", {{"D", d}}).toInt();
        const int postings = scalar("select count(*) from dok_dekrety where id_dok = :D", {{"D", d}}).toInt();
        EXPECT_EQ(positions, c.wynik == 0 ? 0 : 1);
        EXPECT_EQ(postings, c.wynik == 0 ? 0 : 1);
        if (c.wynik != 0) {
            EXPECT_EQ(state(d), before);
        }
    }
    // An id with no document also answers 0.
    EXPECT_EQ(usun(999999), 0); // nothing to delete
}

// Each case settles a new receivable of 100. For example, 99.99 settled leaves 0.01 open with code
// 1, and only a zero balance gives 2.
TEST_F(DocumentProcs, SetRozliczenieFollowsTheSettlementRows)
{
    struct Case {
        const char* name;
        std::vector<const char*> settlements;
        const char* open;
        int rozliczony;
    };
    const Case cases[] = {
        {"nothing settled", {}, "100", 0},
        {"part", {"30"}, "70", 1},
        {"two parts make the whole", {"30", "70"}, "0", 2},
        {"at once", {"100"}, "0", 2},
        {"one grosz left", {"99.99"}, "0.01", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nal = addDoc(1, zl("100"));
        for (const char* s : c.settlements)
            settle(nal, addDoc(100, zl(s)), zl(s));
        exec("execute procedure set_rozliczenie_dok(:D)", {{"D", nal}});
        EXPECT_EQ(state(nal), std::make_pair(zl(c.open), c.rozliczony));
    }
    // The payment side is computed the same way, from its own value.
    const int payment = addDoc(102, zl("50"));
    settle(addDoc(1, zl("20")), payment, zl("20"));
    EXPECT_EQ(state(payment), std::make_pair(zl("30"), 1));
    // Removing the settlements and recomputing opens the documents again.
    exec("delete from rozrachunki where id_splata = :P", {{"P", payment}});
    exec("execute procedure set_rozliczenie_dok(:D)", {{"D", payment}});
    EXPECT_EQ(state(payment), std::make_pair(zl("50"), 0));
}

// kwota_do_rozl is set to 0 before the recompute, so the 11.60 must come from the procedure
// reading the cost flag. The 300 amount is ignored because czy_kwota is 0.
TEST_F(DocumentProcs, SetRozliczenieTakesTheValueFromTheAmountFlags)
{
    // A reminder is worth its costs only; an interest note its interest.
    const int up = addDoc(0, zl("300"));
    exec(
        "update dok set czy_kwota = 0, czy_koszty_upomnienia = 1, koszty_upomnienia = 11.60, kwota_do_rozl = 0 where id_dok = :D",
        {{"D", up}});
    exec("execute procedure set_rozliczenie_dok(:D)", {{"D", up}});
    EXPECT_EQ(state(up), std::make_pair(zl("11.60"), 0));
    const int ods = addDoc(2, zl("0"));
    exec("update dok set czy_kwota = 0, czy_odsetki = 1, odsetki = 7.25 where id_dok = :D", {{"D", ods}});
    settle(ods, addDoc(100, zl("7.25")), zl("7.25"));
    EXPECT_EQ(state(ods), std::make_pair(zl("0"), 2));
}

// Each draw returns the number within the period, the full number and the text. The first two
// draws give (1, 1, "1/2024") and (2, 2, "2/2024").
TEST_F(DocumentProcs, GenNrDokNumbersEachKindPerCompanyAndPeriod)
{
    auto draw = [&](const QString& sql, const Params& p) {
        const Row r = one(sql, p);
        return std::make_tuple(r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString());
    };
    const QString three = "execute procedure gen_nr_dok(:T, :O, :S)";
    const QString six = "execute procedure gen_nr_dok(:T, :O, :S, :R, :A, :C)";
    auto p3 = [](int t, int o, int s) { return Params {{"T", t}, {"O", o}, {"S", s}}; };

    EXPECT_EQ(draw(three, p3(1, 1, 1)), std::make_tuple(1, 1, QString("1/2024")));
    EXPECT_EQ(draw(three, p3(1, 1, 1)), std::make_tuple(2, 2, QString("2/2024")));
    // Left-out report inputs answer as for a document outside reports.
    EXPECT_EQ(draw(six, {{"T", 1}, {"O", 1}, {"S", 1}, {"R", 0}, {"A", 0}, {"C", 0}}),
              std::make_tuple(3, 3, QString("3/2024")));
    // Other kind, other company, other period: sequences of their own; the full
    // number counts the kind over the company's periods.
    EXPECT_EQ(std::get<0>(draw(three, p3(2, 1, 1))), 1);
    EXPECT_EQ(std::get<0>(draw(three, p3(1, 1, 2))), 1);
    // Kind 1 already drew three numbers in 2024, so its first 2025 number is 1 within the period
    // and 4 in full.
    EXPECT_EQ(draw(three, p3(1, 2, 1)), std::make_tuple(1, 4, QString("1/2025")));

    // Numbers within a report, apart from those outside it.
    const int rap = scalar("select id from sp_gen_raporty_id").toInt();
    exec("insert into raporty (id_raport, id_okres, id_spolki, id_rachunek, kasa, nr, nr_str, data_od) "
         "values (:R, 1, 1, 0, 1, 3, 'RK 3/2024', '2024-03-01')",
         {{"R", rap}});
    const auto inReport = draw(six, {{"T", 102}, {"O", 1}, {"S", 1}, {"R", rap}, {"A", 0}, {"C", 1}});
    EXPECT_EQ(inReport, std::make_tuple(1, 1, QString("1/3/2024")));
    EXPECT_EQ(std::get<0>(draw(six, {{"T", 102}, {"O", 1}, {"S", 1}, {"R", rap}, {"A", 0}, {"C", 1}})), 2);
    EXPECT_EQ(std::get<0>(draw(three, p3(102, 1, 1))), 1);

    // A number drawn for a document never written is not handed out again, and
    // numbers written by other means are never repeated.
    tr().commit();
    tr().start();
    EXPECT_EQ(std::get<0>(draw(three, p3(1, 1, 1))), 4);
    const int d = addDoc(1, zl("10"));
    exec("update dok set nr_dok_l = 40, nr_dok_pelny = 90 where id_dok = :D", {{"D", d}});
    EXPECT_EQ(draw(three, p3(1, 1, 1)), std::make_tuple(41, 91, QString("41/2024")));

    // The text fits the 20 characters the callers read.
    exec("update dok_okres set nazwa = '2024/2025a' where id_okres = 1");
    exec("update raporty set nr = 123456789 where id_raport = :R", {{"R", rap}});
    const QString longest = std::get<2>(draw(six, {{"T", 102}, {"O", 1}, {"S", 1}, {"R", rap}, {"A", 0}, {"C", 1}}));
    EXPECT_LE(longest.size(), 20);
    EXPECT_TRUE(longest.startsWith("3/123456789/")) << longest.toStdString();
}

// A contribution position (id_dok_typ_dok 1) naming the id is not a use. A reminder counts once
// however many positions it has. An interest note through ods_id_dok raises the count to 2, and a
// carry-over through bo_id_oryg to 3.
TEST_F(DocumentProcs, DokCzyUzytyCountsOtherDocumentsUsingIt)
{
    const int d = addDoc(1, zl("100"));
    EXPECT_EQ(uzyty(d), 0);
    // A contribution position names a parcel: the same number is no use of a document.
    const int other = addDoc(1, zl("50"));
    exec("insert into dok_poz (id_dok, id_dzialki, id_dok_typ_dok, id_dok_typ_poz) values (:O, :D, 1, -1)",
         {{"O", other}, {"D", d}});
    EXPECT_EQ(uzyty(d), 0);
    const int up = remind(d);
    exec("insert into dok_poz (id_dok, id_dzialki, id_dok_typ_dok, id_dok_typ_poz) values (:U, :D, 0, 10)",
         {{"U", up}, {"D", d}});
    EXPECT_EQ(uzyty(d), 1); // one reminder, however many positions
    const int ods = addDoc(2, zl("3"));
    exec("update dok set ods_id_dok = :D where id_dok = :O", {{"D", d}, {"O", ods}});
    EXPECT_EQ(uzyty(d), 2);
    const int bz = addDoc(12, zl("100"));
    exec("update dok set bo_id_oryg = :D where id_dok = :B", {{"D", d}, {"B", bz}});
    EXPECT_EQ(uzyty(d), 3);
    EXPECT_EQ(uzyty(up), 0);
}

// Document a gets two postings and b one. Deleting a's must leave b's single posting.
TEST_F(DocumentProcs, DelDekretDokPozDeletesOnlyThatDocumentsPostings)
{
    const int a = addDoc(1, zl("100"));
    const int b = addDoc(1, zl("50"));
    for (int d : {a, a, b})
        exec("insert into dok_dekrety (id_dok, opis, konto_wn, konto_ma, kwota) values (:D, 'SKL', '201', '700', 1)",
             {{"D", d}});
    exec("execute procedure del_dekret_dok_poz(:D)", {{"D", a}});
    EXPECT_EQ(scalar("select count(*) from dok_dekrety where id_dok = :D", {{"D", a}}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from dok_dekrety where id_dok = :D", {{"D", b}}).toInt(), 1);
}

} // namespace
