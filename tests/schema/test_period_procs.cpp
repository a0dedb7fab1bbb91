// Period procedures: opening a company's period, closing it with its balance
// documents, and carrying out parcel sales.
#include "SchemaFixture.h"

using namespace orven;
using namespace orven::test;

namespace {

// Fixture for the period procedures. Each helper either writes one kind of row or calls one stored
// procedure through tr(). The tests rely on seeded ids: companies 1 and 2, periods 1 (2024) and 2
// (2025), and contractors up to 4.
class PeriodProcs : public OrvenDbTest {
protected:
    // seedWorld runs after the base SetUp, so every test starts from the same seeded rows and can
    // name them by id.
    void SetUp() override
    {
        OrvenDbTest::SetUp();
        seedWorld();
    }
    // Calls GEN_OKRES_SPOLKI with interest fixed at 11.5 and reminder cost at 16, and passes the
    // two rates as decimal strings through zl. It returns ID_OKRES. When a period already starts
    // on that date, that period's id comes back instead of a new one, e.g. 2025-01-01 gives 2.
    int genOkres(int spolka, const QDate& data, const char* m = "30", const char* d = "60")
    {
        StoredProc p(tr(), "GEN_OKRES_SPOLKI", {"ID_SPOLKI", "DATA", "KWOTA_M", "KWOTA_D", "ODSETKI", "KOSZTY"});
        p.set("ID_SPOLKI", spolka)
            .set("DATA", data)
            .set("KWOTA_M", zl(m))
            .set("KWOTA_D", zl(d))
            .set("ODSETKI", zl("11.5"))
            .set("KOSZTY", zl("16"))
            .execute();
        return p.output("ID_OKRES").toInt();
    }
    // Closes period okres for one company and writes the carry-over into period nowy. ZAMKNIETO is
    // 0 on success and nonzero when the close is refused; after a refusal the tests find no row
    // changed.
    int zamknij(int okres, int spolka, int nowy)
    {
        StoredProc p(tr(), "GEN_BILANS_ZAMKNIECIA", {"ID_OKRES", "ID_SPOLKI", "ID_NEW_OKRES"});
        p.set("ID_OKRES", okres).set("ID_SPOLKI", spolka).set("ID_NEW_OKRES", nowy).execute();
        return p.output("ZAMKNIETO").toInt();
    }
    // Inserts an active, unsold parcel with no lessee, numbered "<id>/2", with pow as the sum of
    // both areas: "2" and "1" give 3.
    void parcel(int id, int owner, const char* powM, const char* powD, int spolka = 1)
    {
        exec(
            "insert into dzialki (id_dzialki, id_kontrah_wl, id_kontrah_dz, dzierzawa, platnik_dzierzawca, nr_dzialki, "
            "id_kody, id_spolki, aktywna, pow_m, pow_d, pow, sprzedana) values (:ID, :W, 0, 0, 0, :NR, 1, :S, 1, :M, :D, :P, 0)",
            {{"ID", id},
             {"W", owner},
             {"NR", QString("%1/2").arg(id)},
             {"S", spolka},
             {"M", zl(powM)},
             {"D", zl(powD)},
             {"P", zl(powM) + zl(powD)}});
    }
    // One line of sale `sale` that turns old parcel oldId into new parcel newId, numbered
    // "<newId>/7". wykonano 0 leaves the line waiting for a procedure to carry it out. pow_new is
    // powM + powD.
    void saleLine(int sale, int oldId, int newId, int owner, int lessee, int lease, int payer, const char* powM,
                  const char* powD, int okres = 1, const char* date = "2024-06-10")
    {
        exec(
            "insert into dzialki_sprz (id_sprzedazy, id_dzialki_old, id_dzialki_new, nr_dzialki, id_kontrah_wl_new, "
            "id_kontrah_dz_new, dzierzawa_new, platnik_dzierzawca_new, pow_m_new, pow_d_new, pow_new, data_sprz, id_okres, wykonano) "
            "values (:S, :O, :N, :NR, :W, :DZ, :L, :P, :M, :D, :PW, :DATA, :OK, 0)",
            {{"S", sale},
             {"O", oldId},
             {"N", newId},
             {"NR", QString("%1/7").arg(newId)},
             {"W", owner},
             {"DZ", lessee},
             {"L", lease},
             {"P", payer},
             {"M", zl(powM)},
             {"D", zl(powD)},
             {"PW", zl(powM) + zl(powD)},
             {"DATA", QDate::fromString(date, Qt::ISODate)},
             {"OK", okres}});
    }
    // A bare cash report (kasa 1, no account). Its zamkniety flag alone decides whether closing
    // the company's period is refused.
    void openCashReport(int spolka, int okres, int zamkniety)
    {
        exec("insert into raporty (id_okres, id_spolki, id_rachunek, kasa, nr, nr_str, data_od, zamkniety) "
             "values (:O, :S, 0, 1, 1, 'RK 1', '2024-01-02', :Z)",
             {{"O", okres}, {"S", spolka}, {"Z", zamkniety}});
    }
    // Reads the first column as an int, so it also serves for single flag columns, not only
    // count(*).
    int count(const QString& sql, const Params& p = {}) { return scalar(sql, p).toInt(); }
};

TEST_F(PeriodProcs, GenOkresSpolkiCreatesTheYearAndTheCompanysRates)
{
    // 2026 has no period in the seed, so one is created: named by the year, ending on 31 December,
    // with payment due on 15 March.
    const int okres = genOkres(1, QDate(2026, 1, 1));
    const Row r
        = one("select nazwa, data_od, data_do, data_platnosci from dok_okres where id_okres = :O", {{"O", okres}});
    EXPECT_EQ(r.value(0).toString(), "2026");
    EXPECT_EQ(r.value(1).toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(r.value(2).toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(r.value(3).toDate(), QDate(2026, 3, 15));
    const Row s = one("select kwota_m, kwota_d, koszty_upomnienia, odsetki, zamkniety from spolki_okr "
                      "where id_spolki = 1 and id_okres = :O",
                      {{"O", okres}});
    EXPECT_EQ(s.value(0).toMoney(), zl("30"));
    EXPECT_EQ(s.value(1).toMoney(), zl("60"));
    EXPECT_EQ(s.value(2).toMoney(), zl("16"));
    EXPECT_EQ(s.value(3).toMoney(), zl("11.5"));
    EXPECT_EQ(s.value(4).toInt(), 0);

    // The period exists now: another company gets its row, no second period.
    EXPECT_EQ(genOkres(2, QDate(2026, 1, 1), "31", "61"), okres);
    // Still one period for that start date: the second company's call reused it.
    EXPECT_EQ(count("select count(*) from dok_okres where data_od = '2026-01-01'"), 1);
    EXPECT_EQ(scalar("select kwota_m from spolki_okr where id_spolki = 2 and id_okres = :O", {{"O", okres}}).toMoney(),
              zl("31"));
    // An existing period of the company keeps the rates it has.
    EXPECT_EQ(genOkres(1, QDate(2025, 1, 1), "99", "99"), 2);
    // The seeded rate of 25 stays; the 99 passed in is ignored because the company already has a
    // row for that period.
    EXPECT_EQ(scalar("select kwota_m from spolki_okr where id_spolki = 1 and id_okres = 2").toMoney(), zl("25"));
    // A period that starts in mid-year runs a year and is named by its date.
    const int mid = genOkres(1, QDate(2027, 7, 1));
    const Row m = one("select nazwa, data_do from dok_okres where id_okres = :O", {{"O", mid}});
    EXPECT_EQ(m.value(0).toString(), "2027-07-01");
    EXPECT_EQ(m.value(1).toDate(), QDate(2028, 6, 30));
}

TEST_F(PeriodProcs, ClosingIsRefusedWhileTheCompanyHasAnOpenReport)
{
    // An open receivable of 100 whose state must come through the refused close unchanged.
    const int nal = addDoc(1, zl("100"));
    parcel(10, 1, "2", "1");
    saleLine(500, 10, 11, 2, 0, 0, 0, "2", "1");
    // A closed report of the same company in the same period does not block the close.
    openCashReport(1, 1, 1);
    openCashReport(1, 2, 0); // open, in another period: still refuses
    openCashReport(2, 1, 0); // another company's open report does not matter
    // Taken before the refused close to prove it writes no document.
    const int docsBefore = count("select count(*) from dok");

    EXPECT_NE(zamknij(1, 1, 2), 0);
    EXPECT_EQ(count("select zamkniety from spolki_okr where id_spolki = 1 and id_okres = 1"), 0);
    EXPECT_EQ(count("select count(*) from dok"), docsBefore);
    EXPECT_EQ(state(nal), std::make_pair(zl("100"), 0));
    // The refused close must not carry out the waiting sale either.
    EXPECT_EQ(count("select wykonano from dzialki_sprz where id_dzialki_new = 11"), 0);

    // Closing all of company 1's reports, in both periods, is what lets the same call succeed.
    exec("update raporty set zamkniety = 1 where id_spolki = 1");
    EXPECT_EQ(zamknij(1, 1, 2), 0);
    EXPECT_EQ(count("select zamkniety from spolki_okr where id_spolki = 1 and id_okres = 1"), 1);
}

TEST_F(PeriodProcs, ClosingCarriesOpenAmountsIntoTheNewPeriod)
{
    // A receivable of 100. After the bank payment settles 30 of it, 70 stays open to be carried
    // over.
    const int nal = addDoc(1, zl("100"), 1, 1, 1);
    // Due and interest dates are set here so the test can check that the BO_N copies them.
    exec("update dok set data_platnosci = '2024-03-15', data_odsetek = '2024-03-16' where id_dok = :D", {{"D", nal}});
    settle(nal, addDoc(100, zl("30"), 1, 1, 1), zl("30"));
    // A cash receipt of 50 settled against nothing; as a payment it is carried on the other side.
    const int wplata = addDoc(102, zl("50"), 1, 1, 2);
    // Settled in full, so the close must not carry it.
    const int settled = addDoc(1, zl("40"), 1, 1, 3);
    settle(settled, addDoc(100, zl("40"), 1, 1, 3), zl("40"));
    const int otherCompany = addDoc(1, zl("70"), 1, 2, 4);
    const int demand = addDoc(3, zl("500"), 1, 1, 1); // no settlement side: not carried

    // ASSERT stops the test here, so no later check reads an unclosed period.
    ASSERT_EQ(zamknij(1, 1, 2), 0);

    // The receivable: closed by a BZ_N of 70 in the old period, reopened by a BO_N of 70.
    EXPECT_EQ(state(nal), std::make_pair(zl("0"), 2));
    // Kind 12 is BZ_N. bo_id_oryg links each closing or opening document to the one it carries.
    const Row bzn = one("select id_dok, kwota, kwota_do_rozl, rozliczony, id_okres, data_dok, id_kontrah from dok "
                        "where id_dok_typ = 12 and bo_id_oryg = :D",
                        {{"D", nal}});
    ASSERT_FALSE(bzn.isEmpty());
    EXPECT_EQ(bzn.value(1).toMoney(), zl("70"));
    EXPECT_EQ(bzn.value(3).toInt(), 2);
    EXPECT_EQ(bzn.value(4).toInt(), 1);
    // The closing document is dated on the last day of the old period.
    EXPECT_EQ(bzn.value(5).toDate(), QDate(2024, 12, 31));
    // Settlements of the receivable now total its full 100: 30 from the payment and 70 from the
    // BZ_N.
    EXPECT_EQ(scalar("select sum(kwota) from rozrachunki where id_nal = :D", {{"D", nal}}).toMoney(), zl("100"));
    // Kind 10 is BO_N. It opens on the first day of the new period and is numbered by that year.
    const Row bon = one(
        "select kwota, kwota_do_rozl, rozliczony, id_okres, data_dok, bo, nal, data_platnosci, data_odsetek, nr_dok "
        "from dok where id_dok_typ = 10 and bo_id_oryg = :D",
        {{"D", nal}});
    ASSERT_FALSE(bon.isEmpty());
    EXPECT_EQ(bon.value(0).toMoney(), zl("70"));
    EXPECT_EQ(bon.value(1).toMoney(), zl("70"));
    EXPECT_EQ(bon.value(2).toInt(), 0);
    EXPECT_EQ(bon.value(3).toInt(), 2);
    EXPECT_EQ(bon.value(4).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(bon.value(5).toInt(), 1);
    EXPECT_EQ(bon.value(6).toInt(), 1);
    EXPECT_EQ(bon.value(7).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(bon.value(8).toDate(), QDate(2024, 3, 16));
    EXPECT_EQ(bon.value(9).toString(), "1/2025");

    // The payment: a BZ_S on the receivable side settles it, a BO_S reopens it.
    EXPECT_EQ(state(wplata), std::make_pair(zl("0"), 2));
    // Kind 13 is BZ_S. Exactly one of them, on the receivable side, settles the payment.
    EXPECT_EQ(scalar("select count(*) from rozrachunki r join dok d on d.id_dok = r.id_nal "
                     "where r.id_splata = :W and d.id_dok_typ = 13",
                     {{"W", wplata}})
                  .toInt(),
              1);
    // Kind 11 is BO_S. It reopens the 50 for the payment's contractor in period 2.
    EXPECT_EQ(
        scalar(
            "select kwota_do_rozl from dok where id_dok_typ = 11 and bo_id_oryg = :W and id_okres = 2 and id_kontrah = 2",
            {{"W", wplata}})
            .toMoney(),
        zl("50"));

    // Nothing else moves.
    EXPECT_EQ(count("select count(*) from dok where bo_id_oryg in (:A, :B, :C)",
                    {{"A", settled}, {"B", otherCompany}, {"C", demand}}),
              0);
    EXPECT_EQ(state(otherCompany), std::make_pair(zl("70"), 0));
    // Only the BO_N and the BO_S land in period 2.
    EXPECT_EQ(count("select count(*) from dok where id_okres = 2"), 2);
    // Company 2's period 1 stays open, since the close covered company 1 only.
    EXPECT_EQ(count("select zamkniety from spolki_okr where id_spolki = 2 and id_okres = 1"), 0);

    // Closing the next period carries the reopened amount on, naming the first document.
    exec("insert into dok_okres (id_okres, nazwa, data_od, data_do) values (3, '2026', '2026-01-01', '2026-12-31')");
    ASSERT_EQ(zamknij(2, 1, 3), 0);
    // bo_id_oryg still names the first receivable, not the BO_N that stood in for it in period 2.
    EXPECT_EQ(
        scalar("select kwota_do_rozl from dok where id_dok_typ = 10 and id_okres = 3 and bo_id_oryg = :D", {{"D", nal}})
            .toMoney(),
        zl("70"));
}

TEST_F(PeriodProcs, ClosingCarriesOutTheWaitingSalesOfThePeriod)
{
    // A company 1 parcel with a waiting sale; closing company 1 must carry it out.
    parcel(10, 1, "2", "1");
    saleLine(500, 10, 11, 2, 0, 0, 0, "2", "1");
    // A company 2 parcel, whose sale must stay waiting.
    parcel(20, 1, "1", "0", 2);
    saleLine(501, 20, 21, 3, 0, 0, 0, "1", "0"); // another company's parcel waits
    ASSERT_EQ(zamknij(1, 1, 2), 0);
    EXPECT_EQ(count("select wykonano from dzialki_sprz where id_dzialki_new = 11"), 1);
    const Row r = one("select id_kontrah_wl, data_zakupu, pow from dzialki where id_dzialki = 11");
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(0).toInt(), 2);
    EXPECT_EQ(r.value(1).toDate(), QDate(2025, 1, 1)); // in the new period
    // The new parcel's area is 2 + 1 = 3.
    EXPECT_EQ(r.value(2).toMoney(), zl("3"));
    // The old parcel is marked sold.
    EXPECT_EQ(count("select sprzedana from dzialki where id_dzialki = 10"), 1);
    EXPECT_EQ(count("select wykonano from dzialki_sprz where id_dzialki_new = 21"), 0);
    // The other company's new parcel is not even created.
    EXPECT_EQ(count("select count(*) from dzialki where id_dzialki = 21"), 0);
}

TEST_F(PeriodProcs, DzialkiSprzedazDividesTheParcelAsTheLinesSay)
{
    // The old parcel has a total area of 3 + 1 = 4.
    parcel(10, 1, "3.0000", "1.0000");
    // Status 4 is expected to pass to every new parcel.
    exec("update dzialki set id_status = 4 where id_dzialki = 10");
    // The two real lines split the areas as 2 + 1 and 0.4999 + 0.5001, which sum back to the old
    // parcel's totals.
    saleLine(500, 10, 101, 2, 0, 0, 0, "2.0000", "0.4999");
    saleLine(500, 10, 102, 3, 4, 1, 1, "1.0000", "0.5001");
    saleLine(500, 10, 103, 2, 4, 0, 1, "0.0000", "0.0000"); // no lease: the lessee is dropped

    // Carries out the three waiting lines of sale 500 in one call.
    exec("execute procedure dzialki_sprzedaz(1, 0, 10)");

    EXPECT_EQ(count("select count(*) from dzialki_sprz where id_dzialki_old = 10 and wykonano = 1"), 3);
    // The sale date on the old parcel comes from the lines' data_sprz.
    const Row old = one("select sprzedana, data_sprzedarzy from dzialki where id_dzialki = 10");
    EXPECT_EQ(old.value(0).toInt(), 1);
    EXPECT_EQ(old.value(1).toDate(), QDate(2024, 6, 10));
    // What each new parcel must hold. The m, d and p fields are decimal strings compared through
    // zl.
    struct Expect {
        int id;
        int wl;
        int dz;
        int lease;
        int payer;
        const char* m;
        const char* d;
        const char* p;
    };
    // Parcel 103 expects lessee 0 and payer 0 although its line gave 4 and 1, because the line's
    // lease flag is 0.
    const Expect expected[] = {{101, 2, 0, 0, 0, "2", "0.4999", "2.4999"},
                               {102, 3, 4, 1, 1, "1", "0.5001", "1.5001"},
                               {103, 2, 0, 0, 0, "0", "0", "0"}};
    // Apart from the per-line values, every new parcel must have company 1, code 1, status 4, be
    // active and unsold, be bought on the sale date, and carry the line's number.
    for (const Expect& e : expected) {
        // Failures report which new parcel they belong to.
        SCOPED_TRACE(e.id);
        const Row r
            = one("select id_kontrah_wl, id_kontrah_dz, dzierzawa, platnik_dzierzawca, pow_m, pow_d, pow, nr_dzialki, "
                  "id_spolki, id_kody, id_status, aktywna, sprzedana, data_zakupu from dzialki where id_dzialki = :D",
                  {{"D", e.id}});
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r.value(0).toInt(), e.wl);
        EXPECT_EQ(r.value(1).toInt(), e.dz);
        EXPECT_EQ(r.value(2).toInt(), e.lease);
        EXPECT_EQ(r.value(3).toInt(), e.payer);
        EXPECT_EQ(r.value(4).toMoney(), zl(e.m));
        EXPECT_EQ(r.value(5).toMoney(), zl(e.d));
        EXPECT_EQ(r.value(6).toMoney(), zl(e.p));
        EXPECT_EQ(r.value(7).toString(), QString("%1/7").arg(e.id));
        EXPECT_EQ(r.value(8).toInt(), 1);
        EXPECT_EQ(r.value(9).toInt(), 1);
        EXPECT_EQ(r.value(10).toInt(), 4);
        EXPECT_EQ(r.value(11).toInt(), 1);
        EXPECT_EQ(r.value(12).toInt(), 0);
        EXPECT_EQ(r.value(13).toDate(), QDate(2024, 6, 10));
    }
    // Lines already carried out are not carried out twice.
    exec("execute procedure dzialki_sprzedaz(1, 0, 10)");
    // Four parcels: the old one plus three new. The second run finds every line already carried
    // out and adds none.
    EXPECT_EQ(count("select count(*) from dzialki"), 4);
}

} // namespace
