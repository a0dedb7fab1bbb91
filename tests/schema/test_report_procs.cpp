// Cash reports and bank statements: numbering, totals and balance chains.
#include "SchemaFixture.h"

using namespace orven;
using namespace orven::test;

namespace {

class ReportProcs : public OrvenDbTest {
protected:
    void SetUp() override
    {
        OrvenDbTest::SetUp();
        seedWorld();
        exec("insert into rachunki (id_rachunek, konto, bank, kod, bo, aktywny) "
             "values (7, '41 9009 0005 0007 3233 1868 8470', 'Bank Spółdzielczy w Gąbinie', 'BS', 1000, 1)");
        exec("insert into wyst_sp_rach (id_spolki, id_rachunek) values (1, 7)");
    }
    struct Numbering {
        int open;
        int nr;
        QString nrStr;
        QDate dataRap;
        bool dataRapNull;
        Money bo;
    };
    Numbering genNrRap(int spolka, int okres, int rachunek)
    {
        StoredProc p(tr(), "GEN_NR_RAP", {"ID_SPOLKI", "ID_OKRES", "ID_RACHUNEK"});
        p.set("ID_SPOLKI", spolka).set("ID_OKRES", okres).set("ID_RACHUNEK", rachunek).execute();
        return {p.output("CZY_OTWARTE").toInt(), p.output("NR_RAP").toInt(),    p.output("NR_RAP_STR").toString(),
                p.output("DATA_RAP").toDate(),   p.output("DATA_RAP").isNull(), p.output("KWOTA_BO").toMoney()};
    }
    // A report written from a numbering, as the report window does.
    int addReport(int okres, int rachunek, const Numbering& n, const QDate& od, const char* bo = nullptr)
    {
        const int id = scalar("select id from sp_gen_raporty_id").toInt();
        exec(
            "insert into raporty (id_raport, id_okres, id_spolki, id_rachunek, kasa, nr, nr_str, data_od, zamkniety, bo, przychod, rozchod, bz) "
            "values (:ID, :O, 1, :R, :K, :NR, :NS, :OD, 0, :BO, 0, 0, 0)",
            {{"ID", id},
             {"O", okres},
             {"R", rachunek},
             {"K", rachunek == 0 ? 1 : 0},
             {"NR", n.nr},
             {"NS", n.nrStr},
             {"OD", od},
             {"BO", bo ? zl(bo) : n.bo}});
        return id;
    }
    void close(int raport, const QDate& to)
    {
        exec("execute procedure rap_sumuj_raport(:R)", {{"R", raport}});
        exec("update raporty set zamkniety = 1, data_do = :D where id_raport = :R", {{"R", raport}, {"D", to}});
    }
    std::tuple<Money, Money, Money, Money> totals(int raport)
    {
        const Row r = one("select bo, przychod, rozchod, bz from raporty where id_raport = :R", {{"R", raport}});
        return {r.value(0).toMoney(), r.value(1).toMoney(), r.value(2).toMoney(), r.value(3).toMoney()};
    }
};

TEST_F(ReportProcs, GenNrRapNumbersReportsAndCarriesTheBalance)
{
    // First cash report of the period: number 1, no previous date, nothing carried.
    const Numbering k1 = genNrRap(1, 1, 0);
    EXPECT_EQ(k1.open, 0);
    EXPECT_EQ(k1.nr, 1);
    EXPECT_EQ(k1.nrStr, "RK 1/2024");
    EXPECT_TRUE(k1.dataRapNull);
    EXPECT_EQ(k1.bo, zl("0"));
    const int r1 = addReport(1, 0, k1, QDate(2024, 1, 2));
    addDoc(102, zl("150"), 1, 1, 1, r1);

    // While it is open a new one is refused.
    EXPECT_GT(genNrRap(1, 1, 0).open, 0);
    // The bank account has its own reports: the first starts from the account's balance.
    const Numbering b1 = genNrRap(1, 1, 7);
    EXPECT_EQ(b1.open, 0);
    EXPECT_EQ(b1.nr, 1);
    EXPECT_EQ(b1.nrStr, "WB BS 1/2024");
    EXPECT_EQ(b1.bo, zl("1000"));

    close(r1, QDate(2024, 1, 31));
    const Numbering k2 = genNrRap(1, 1, 0);
    EXPECT_EQ(k2.open, 0);
    EXPECT_EQ(k2.nr, 2);
    EXPECT_EQ(k2.nrStr, "RK 2/2024");
    EXPECT_FALSE(k2.dataRapNull);
    EXPECT_EQ(k2.dataRap, QDate(2024, 1, 31));
    EXPECT_EQ(k2.bo, zl("150"));

    // The first report of the next period carries the last balance over, with no date.
    const Numbering n1 = genNrRap(1, 2, 0);
    EXPECT_EQ(n1.nr, 1);
    EXPECT_TRUE(n1.dataRapNull);
    EXPECT_EQ(n1.bo, zl("150"));
    // Another company starts from nothing.
    EXPECT_EQ(genNrRap(2, 1, 0).bo, zl("0"));
}

TEST_F(ReportProcs, RapSumujRaportTotalsTheReportsOwnDocuments)
{
    const int r = addReport(1, 0, genNrRap(1, 1, 0), QDate(2024, 2, 1), "100");
    addDoc(102, zl("50"), 1, 1, 1, r);
    addDoc(102, zl("25.50"), 1, 1, 2, r);
    addDoc(103, zl("30"), 1, 1, 3, r);
    addDoc(102, zl("999"), 1, 1, 3, 0); // not in the report
    exec("execute procedure rap_sumuj_raport(:R)", {{"R", r}});
    EXPECT_EQ(totals(r), std::make_tuple(zl("100"), zl("75.50"), zl("30"), zl("145.50")));
}

TEST_F(ReportProcs, SetRapBoBzChainsTheBalancesOfOneKindAndPeriod)
{
    const int k1 = addReport(1, 0, genNrRap(1, 1, 0), QDate(2024, 1, 2), "100");
    addDoc(102, zl("40"), 1, 1, 1, k1);
    close(k1, QDate(2024, 1, 31));
    const int k2 = addReport(1, 0, genNrRap(1, 1, 0), QDate(2024, 2, 1), "0"); // stale opening balance
    addDoc(103, zl("15"), 1, 1, 1, k2);
    const int bank = addReport(1, 7, genNrRap(1, 1, 7), QDate(2024, 1, 2));
    addDoc(100, zl("60"), 1, 1, 1, bank);
    // A document added to the closed first report afterwards.
    addDoc(102, zl("10"), 1, 1, 2, k1);

    exec("execute procedure set_rap_bo_bz(1, 1, 1)");
    EXPECT_EQ(totals(k1), std::make_tuple(zl("100"), zl("50"), zl("0"), zl("150")));
    EXPECT_EQ(totals(k2), std::make_tuple(zl("150"), zl("0"), zl("15"), zl("135")));
    // The bank statement is of the other kind and stays as it was.
    EXPECT_EQ(totals(bank), std::make_tuple(zl("1000"), zl("0"), zl("0"), zl("0")));
    exec("execute procedure set_rap_bo_bz(1, 1, 0)");
    EXPECT_EQ(totals(bank), std::make_tuple(zl("1000"), zl("60"), zl("0"), zl("1060")));
}

} // namespace
