// "Pobierz" and "Usuń pozycję": positions fetched per kind and the amounts they give.
#include "tests/documents/SkladkiFixture.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/PozycjeDokumentu.h"

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;

namespace {

// Parses a decimal literal into Money and dereferences the result without a check, so every
// literal passed here must be well-formed.
Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

// Adds two receivables of member 1 and parcel numbers to the SkladkiDb data, so fetching positions
// has both parcels and debts to work on.
class Pozycje : public SkladkiDb {
protected:
    void SetUp() override
    {
        SkladkiDb::SetUp();
        // Parcels 101 and 102 get place code 1 and a number equal to their id. Receivable 201
        // (100.40) is due on 2026-03-31 and 202 (50) only in 2099, so on a document dated
        // 2026-04-16 only 201 is past due.
        const char* sql[] = {
            "UPDATE DZIALKI SET ID_KODY = 1, NR_DZIALKI = ID_DZIALKI WHERE ID_DZIALKI IN (101, 102)",
            // Kowalski's receivables: one due since March 31, one due in 2099
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, DATA_ODSETEK, "
            "KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) "
            "VALUES (201, 1, 10, 1, 1, '1/2026', '2026-03-01', '2026-03-31', '2026-03-31', 100.40, 100.40, 1, 0, 0, 0)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, DATA_ODSETEK, "
            "KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) "
            "VALUES (202, 1, 10, 1, 1, '2/2026', '2026-03-01', '2099-01-01', '2099-01-01', 50, 50, 1, 0, 0, 0)",
        };
        // Each row is committed before any test transaction starts, so every test and every
        // rollback begins from the same data.
        for (const char* s : sql)
            execCommitted(*conn, QString::fromUtf8(s));
    }
    // Builds an unsaved header of the given kind: id 900, the fixture's period and company, member
    // 1, dated 2026-04-16. Each test fetches positions into it.
    DokumentEdycja nowy(int typ)
    {
        DokumentEdycja d;
        d.idDok = 900;
        d.idDokTyp = typ;
        d.idOkres = kOkres;
        d.idSpolki = kSpolka;
        d.idKontrah = 1;
        d.dataDok = QDate(2026, 4, 16);
        return d;
    }
};

TEST_F(Pozycje, ContributionFromSummedAreasFetchTwiceAndDelete)
{
    Transaction tr(*conn);
    tr.start();
    DokumentEdycja d = nowy(Skladka);
    EXPECT_EQ(PobierzPozycje(tr, d), 2);
    // 0.3333 ha x 10 = 3.333 per parcel -> 3.33; the document from 0.6666 ha -> 6.67
    EXPECT_EQ(d.kwota, m("6.67"));
    EXPECT_EQ(d.kwotaDoRozl, m("6.67"));
    EXPECT_TRUE(d.czyKwota);
    // The two stored positions sum to 6.66 while the header holds 6.67, so the header amount is
    // not the sum of its positions.
    EXPECT_EQ(
        Query(tr, QStringLiteral("SELECT SUM(KWOTA) FROM DOK_POZ WHERE ID_DOK = 900")).fetchOne().value(0).toMoney(),
        m("6.66"));
    EXPECT_EQ(PobierzPozycje(tr, d), 0); // only what is new
    EXPECT_EQ(d.kwota, m("6.67"));
    // Removes parcel 102's position, leaving 0.3333 ha, and the header amount is recomputed from
    // what is left.
    UsunPozycjeSkladki(tr, d, 102);
    EXPECT_EQ(d.kwota, m("3.00")); // whole złoty after a delete
    // The rollback drops the position rows written here, leaving the committed fixture for the
    // next test.
    tr.rollback();
}

TEST_F(Pozycje, SmallContributionTakesTheMinimumOnlyWhenTheCompanySetsOne)
{
    // 0.6666 ha x 0.60 = 0.39996 -> 0.40; no one-złoty floor here, unlike the generation.
    struct Przypadek {
        int czyMin;
        const char* minimum;
        const char* kwota;
    };
    // Traced: with the flag set and a minimum of 20, 0.40 is lifted to 20.00. With the flag
    // cleared the minimum is ignored. Minimums of 0 and 0.30 lie below 0.40, so the computed
    // amount stands.
    const Przypadek tabela[] = {{1, "20", "20.00"}, {0, "20", "0.40"}, {1, "0", "0.40"}, {1, "0.30", "0.40"}};
    for (const auto& c : tabela) {
        SCOPED_TRACE(c.kwota);
        // Each case runs in its own transaction and rolls back, so one case's company flag and
        // period values never reach the next.
        Transaction tr(*conn);
        tr.start();
        Query(tr, QStringLiteral("UPDATE SPOLKI SET CZY_MIN_KWOTA = :C WHERE ID_SPOLKI = 1"))
            .bind("C", c.czyMin)
            .exec();
        Query(tr,
              QStringLiteral(
                  "UPDATE SPOLKI_OKR SET KWOTA_M = 0.6, MIN_KWOTA_SKL = :M WHERE ID_SPOLKI = 1 AND ID_OKRES = 10"))
            .bind("M", m(c.minimum))
            .exec();
        DokumentEdycja d = nowy(Skladka);
        EXPECT_EQ(PobierzPozycje(tr, d), 2);
        EXPECT_EQ(d.kwota, m(c.kwota));
        EXPECT_EQ(d.kwotaDoRozl, m(c.kwota));
        tr.rollback();
    }
}

TEST_F(Pozycje, ReminderDemandLetterAndWriteOffAmounts)
{
    struct C {
        int typ;
        int dodane;
        const char *kwota, *odsetki, *koszty, *doRozl;
    };
    // interest: 100.40 x 11.25 % x 15 days / 365 = 0.4642 -> 0.46
    const C przypadki[] = {
        {Upomnienie, 1, "100.40", "0.46", "8.80", "8.80"},
        {Wezwanie, 1, "100.00", "0.46", "0", "0"},
        {Umorzenie, 2, "150.40", "0", "0", "150.40"},
    };
    // Traced: the reminder takes one position, whose 100.40 matches receivable 201 alone, and
    // leaves only the 8.80 of costs to settle. The demand letter shows 100.00 and nothing to
    // settle. The write-off takes both receivables, 100.40 + 50 = 150.40, with no interest, and
    // all of it is left to settle.
    for (const C& c : przypadki) {
        Transaction tr(*conn);
        tr.start();
        DokumentEdycja d = nowy(c.typ);
        EXPECT_EQ(PobierzPozycje(tr, d), c.dodane) << c.typ;
        EXPECT_EQ(d.kwota, m(c.kwota)) << c.typ;
        EXPECT_EQ(d.odsetki, m(c.odsetki)) << c.typ;
        EXPECT_EQ(d.kosztyUpomnienia, m(c.koszty)) << c.typ;
        EXPECT_EQ(d.kwotaDoRozl, m(c.doRozl)) << c.typ;
        // For each of the three kinds, a second fetch adds nothing and keeps the amount.
        EXPECT_EQ(PobierzPozycje(tr, d), 0) << c.typ;
        EXPECT_EQ(d.kwota, m(c.kwota)) << c.typ;
        tr.rollback();
    }
}

} // namespace
