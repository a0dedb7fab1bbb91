// The contribution run on a real database: amounts per member, what a document
// and its postings hold, the refusals, a rerun, and all-or-nothing.
#include "tests/documents/SkladkiFixture.h"
#include "common/Odmowa.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "documents/rules/ZapisDokumentu.h"
#include <QMap>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;

namespace {

using Kwoty = QMap<int, QString>; // member -> document amount

// One rounding case: rounding mode, whether the minimum is switched on, the minimum amount, and
// the expected amount per member.
struct Zasady {
    const char* opis;
    int zaokr;
    int czyMin;
    const char* minKwota;
    Kwoty oczekiwane;
};

class KwotyCzlonkow : public SkladkiDb, public ::testing::WithParamInterface<Zasady> { };

TEST_P(KwotyCzlonkow, OneDocumentPerPayingMember)
{
    const Zasady& z = GetParam();
    // ZAOKR_SKL selects the rounding step as the case labels show: -2 rounds to grosze, 0 to whole
    // złoty, 1 to tens of złoty.
    execCommitted(*conn, "UPDATE SPOLKI SET ZAOKR_SKL = :Z, CZY_MIN_KWOTA = :C WHERE ID_SPOLKI = 1",
                  Params {{"Z", z.zaokr}, {"C", z.czyMin}});
    execCommitted(*conn, "UPDATE SPOLKI_OKR SET MIN_KWOTA_SKL = :M WHERE ID_SPOLKI = 1",
                  Params {{"M", *Money::parse(QString::fromLatin1(z.minKwota))}});
    GenerowanieSkladek g(*conn);
    {
        // sprawdz runs inside a unit that ends at the closing brace without a commit.
        UnitOfWork u(*conn);
        ASSERT_EQ(g.sprawdz(u, parametrySkladek(dekret)), QString());
    }
    // Without a unit, generuj writes in its own transaction and commits it, which is why
    // rowsCommitted sees the documents.
    const auto w = g.generuj(parametrySkladek(dekret));
    Kwoty kwoty;
    for (const Row& r : rowsCommitted(*conn, "SELECT ID_KONTRAH, KWOTA FROM DOK").rows)
        kwoty[r.value(0).toInt()] = r.value(1).toMoney().toString(2);
    EXPECT_EQ(kwoty, z.oczekiwane) << z.opis;
    // One document for each member whose final amount is not zero.
    EXPECT_EQ(w.dokumenty, z.oczekiwane.size());
}

// Member 1: two parcels of 0.3333 ha meliorated (10 zł/ha): 6.666. Member 2:
// 1 ha meliorated and 0.5 ha drained (5 zł/ha): 12.50. Member 3, without a
// locality, is never reached: his 2 ha drained stay uncharged. Member 4: a leased
// parcel where the lessee pays (0.2 ha) and an own parcel leased out where the
// owner pays (0.1 ha): 3.00. Member 6 has only parcels without area, member 7 only
// sold or inactive ones.
INSTANTIATE_TEST_SUITE_P(
    Zaokraglenia, KwotyCzlonkow,
    ::testing::Values(Zasady {"grosze", -2, 0, "0", {{1, "6.67"}, {2, "12.50"}, {4, "3.00"}}},
                      Zasady {"whole złoty, 12.5 to the even 12", 0, 0, "0", {{1, "7.00"}, {2, "12.00"}, {4, "3.00"}}},
                      Zasady {"tens of złoty: 3 becomes 0, no document", 1, 0, "0", {{1, "10.00"}, {2, "10.00"}}},
                      Zasady {"minimum 5", -2, 1, "5", {{1, "6.67"}, {2, "12.50"}, {4, "5.00"}}},
                      Zasady {"minimum 11", -2, 1, "11", {{1, "11.00"}, {2, "12.50"}, {4, "11.00"}}},
                      Zasady {"minimum set but switched off", -2, 0, "11", {{1, "6.67"}, {2, "12.50"}, {4, "3.00"}}}));

TEST_F(SkladkiDb, DocumentsPositionsAndPostingsAsWritten)
{
    GenerowanieSkladek g(*conn);
    const auto w = g.generuj(parametrySkladek(dekret));
    EXPECT_EQ(w.dokumenty, 3);
    // Five positions, one per charged parcel: 101 and 102 for member 1, 103 for member 2, and 105
    // and 106 for member 4.
    EXPECT_EQ(w.pozycje, 5);

    // Postal order, then name; the member without a locality is not reached. The
    // zero-area member (Wójcik, last) draws a number that is not given back.
    const ResultSet d = rowsCommitted(
        *conn,
        "SELECT ID_KONTRAH, NR_DOK_L, NR_DOK, ID_DOK_TYP, ID_RAPORT, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA, NAL, "
        "LP, ROZLICZONY, DATA_WPR, DATA_DOK, DATA_PLATNOSCI, DATA_ODSETEK, TERMIN_PLATNOSCI, OPIS, ODSETKI, "
        "KOSZTY_UPOMNIENIA, KWOTA, KWOTA_DO_ROZL, ID_DEKRET, ID_SPOLKI, ID_OKRES, ID_DOK FROM DOK ORDER BY NR_DOK_L");
    ASSERT_EQ(d.rows.size(), 3);
    // Pairs of member and document number; member 2 takes number 1, member 4 number 2 and member 1
    // number 3.
    const int kolejnosc[][2] = {{2, 1}, {4, 2}, {1, 3}};
    for (int i = 0; i < 3; ++i) {
        const Row& r = d.rows[i];
        EXPECT_EQ(r.value(0).toInt(), kolejnosc[i][0]);
        EXPECT_EQ(r.value(1).toInt(), kolejnosc[i][1]);
        EXPECT_EQ(r.value(2).toString(), QStringLiteral("%1/2026").arg(kolejnosc[i][1]));
        EXPECT_EQ(r.value(3).toInt(), 1);
        EXPECT_EQ(r.value(4).toInt(), 0);
        EXPECT_EQ(r.value(5).toInt(), 1);
        EXPECT_EQ(r.value(6).toInt(), 0);
        EXPECT_EQ(r.value(7).toInt(), 0);
        EXPECT_EQ(r.value(8).toInt(), 1);
        EXPECT_EQ(r.value(9).toInt(), 0);
        EXPECT_EQ(r.value(10).toInt(), 0);
        EXPECT_EQ(r.value(11).toDate(), QDate(2026, 2, 2));
        EXPECT_EQ(r.value(12).toDate(), QDate(2026, 2, 1));
        EXPECT_EQ(r.value(13).toDate(), QDate(2026, 3, 31));
        EXPECT_EQ(r.value(14).toDate(), QDate(2026, 4, 1));
        // TERMIN_PLATNOSCI is the number of days from the document date to the payment date: 1
        // February to 31 March is 28 + 30 = 58.
        EXPECT_EQ(r.value(15).toInt(), 58);
        EXPECT_EQ(r.value(16).toString(), QStringLiteral("Składka za okres: 2026"));
        EXPECT_TRUE(r.value(17).toMoney().isZero());
        EXPECT_TRUE(r.value(18).toMoney().isZero());
        // The whole amount is left open: KWOTA_DO_ROZL equals KWOTA.
        EXPECT_EQ(r.value(19).toMoney(), r.value(20).toMoney());
        EXPECT_EQ(r.value(21).toInt(), dekret);
        EXPECT_EQ(r.value(22).toInt(), kSpolka);
        EXPECT_EQ(r.value(23).toInt(), kOkres);
    }

    // Positions: rounded per parcel (3.33 twice for a document of 6.67).
    const ResultSet p = rowsCommitted(
        *conn,
        "SELECT P.ID_DZIALKI, P.KWOTA, P.ID_DOK_TYP_DOK, P.ID_DOK_TYP_POZ, P.ID_SPOLKI, P.ID_OKRES, D.ID_KONTRAH "
        "FROM DOK_POZ P JOIN DOK D ON D.ID_DOK = P.ID_DOK ORDER BY P.ID_DZIALKI");
    // Each entry is parcel:amount:member; the positions are rounded on their own, so 3.33 + 3.33 =
    // 6.66 while member 1's document holds 6.67, rounded from 6.666.
    const QStringList oczekiwane = {"101:3.33:1", "102:3.33:1", "103:12.50:2", "105:2.00:4", "106:1.00:4"};
    QStringList jest;
    for (const Row& r : p.rows) {
        jest << QStringLiteral("%1:%2:%3")
                    .arg(r.value(0).toInt())
                    .arg(r.value(1).toMoney().toString(2))
                    .arg(r.value(6).toInt());
        EXPECT_EQ(r.value(2).toInt(), 1);
        // Every contribution position has ID_DOK_TYP_POZ -1.
        EXPECT_EQ(r.value(3).toInt(), -1);
        EXPECT_EQ(r.value(4).toInt(), kSpolka);
        EXPECT_EQ(r.value(5).toInt(), kOkres);
    }
    EXPECT_EQ(jest, oczekiwane);

    // Two postings per document: the "Kwota" one carries the amount, the other none.
    const ResultSet k
        = rowsCommitted(*conn,
                        "SELECT D.ID_KONTRAH, D.NR_DOK, DD.OPIS, DD.KONTO_WN, DD.KONTO_MA, DD.KWOTA, D.KWOTA "
                        "FROM DOK_DEKRETY DD JOIN DOK D ON D.ID_DOK = DD.ID_DOK ORDER BY D.NR_DOK_L, DD.ID_DEKRET_POZ");
    ASSERT_EQ(k.rows.size(), 6);
    // Postings come in pairs per document, in the template's position order: first the "Kwota"
    // posting, then the "Odsetki" one.
    for (int i = 0; i < 6; i += 2) {
        const Row& a = k.rows[i];
        const Row& b = k.rows[i + 1];
        const QString nr = a.value(1).toString();
        EXPECT_EQ(a.value(2).toString(), QStringLiteral("Składka SKL") + nr);
        // The debit account is 201- followed by the member's id.
        EXPECT_EQ(a.value(3).toString(), QStringLiteral("201-%1").arg(a.value(0).toInt()));
        EXPECT_EQ(a.value(4).toString(), QStringLiteral("702"));
        EXPECT_EQ(a.value(5).toMoney(), a.value(6).toMoney());
        EXPECT_EQ(b.value(2).toString(), QStringLiteral("Odsetki SKL/") + nr);
        EXPECT_EQ(b.value(3).toString(), QString());
        EXPECT_TRUE(b.value(5).isNull());
    }

    // A second run finds every parcel charged.
    const auto w2 = g.generuj(parametrySkladek(dekret));
    EXPECT_EQ(w2.dokumenty, 0);
    EXPECT_EQ(GenerowanieSkladek::komunikatKonca(w2.dokumenty),
              QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty składek."));
    EXPECT_EQ(GenerowanieSkladek::komunikatKonca(w.dokumenty), QStringLiteral("Wygenerowano 3 dokumentów składek."));
    EXPECT_EQ(ile("DOK"), 3);

    // A new parcel of a member already charged gets a document of its own.
    execCommitted(
        *conn,
        "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) "
        "VALUES (120, 1, 1, 0, 1, 0, 1)");
    // Parcel 120 is 1 ha meliorated at 10 zł/ha, so member 1 gets a separate document of 10.00
    // instead of a change to his existing one.
    EXPECT_EQ(g.generuj(parametrySkladek(dekret)).dokumenty, 1);
    EXPECT_EQ(scalarCommitted(
                  *conn, "SELECT D.KWOTA FROM DOK D JOIN DOK_POZ P ON P.ID_DOK = D.ID_DOK WHERE P.ID_DZIALKI = 120")
                  .toMoney()
                  .toString(2),
              QStringLiteral("10.00"));
}

// The run counts on from the numbers its first document drew: both counters stand where
// the numbering procedure would have left them (the cancelled last document's number
// consumed), and the next number drawn follows on.
TEST_F(SkladkiDb, NumberCountersStandWhereTheProcedureLeavesThem)
{
    GenerowanieSkladek g(*conn);
    ASSERT_EQ(g.generuj(parametrySkladek(dekret)).dokumenty, 3);
    // NR_DOK_L and NR_DOK_PELNY both run 1, 2, 3, and NR_DOK adds the year.
    const ResultSet d = rowsCommitted(*conn, "SELECT NR_DOK_L, NR_DOK_PELNY, NR_DOK FROM DOK ORDER BY NR_DOK_L");
    ASSERT_EQ(d.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.rows[i].value(0).toInt(), i + 1);
        EXPECT_EQ(d.rows[i].value(1).toInt(), i + 1);
        EXPECT_EQ(d.rows[i].value(2).toString(), QStringLiteral("%1/2026").arg(i + 1));
    }
    const ResultSet n = rowsCommitted(
        *conn, "SELECT ID_OKRES, ID_RAPORT, NR FROM DOK_NUMERACJA WHERE ID_DOK_TYP = 1 ORDER BY ID_OKRES");
    // Two counter rows, one with period and report -1 and one for period kOkres with report 0;
    // both stand at 4 because the zero-area member used number 4.
    ASSERT_EQ(n.rows.size(), 2);
    EXPECT_EQ(n.rows[0].value(0).toInt(), -1);
    EXPECT_EQ(n.rows[0].value(1).toInt(), -1);
    EXPECT_EQ(n.rows[0].value(2).toInt(), 4);
    EXPECT_EQ(n.rows[1].value(0).toInt(), kOkres);
    EXPECT_EQ(n.rows[1].value(1).toInt(), 0);
    EXPECT_EQ(n.rows[1].value(2).toInt(), 4);
    // Numbering after the run continues from 5, so the run left the counters in the state the
    // numbering procedure expects.
    const NumerDokumentu nastepny = NadajNumerDokumentu(*conn, 1, kOkres, kSpolka);
    EXPECT_EQ(nastepny.nr, 5);
    EXPECT_EQ(nastepny.nrPelny, 5);
    EXPECT_EQ(nastepny.nrDok, QStringLiteral("5/2026"));
}

TEST_F(SkladkiDb, WithoutTemplateNoPostings)
{
    GenerowanieSkladek g(*conn);
    // szablony lists the templates' names with their ids in the same order; the first id is the
    // fixture's template.
    const auto s = g.szablony();
    ASSERT_EQ(s.nazwy, QStringList({QStringLiteral("Składki"), QStringLiteral("Alternatywny")}));
    EXPECT_EQ(s.id.front(), dekret);
    // Template id 0 still produces the 3 documents, with ID_DEKRET 0 and no postings.
    EXPECT_EQ(g.generuj(parametrySkladek(0)).dokumenty, 3);
    EXPECT_EQ(ile("DOK_DEKRETY"), 0);
    EXPECT_EQ(scalarCommitted(*conn, "SELECT COUNT(*) FROM DOK WHERE ID_DEKRET = 0").toInt(), 3);
}

// Like the interest refusals, with a company and an interest date added; an empty message means
// accepted.
struct Odrzut {
    const char* opis;
    int okres;
    int spolka;
    QDate dataDok, dataPlat, dataOds;
    const char* komunikat;
};

class Odmowy : public SkladkiDb, public ::testing::WithParamInterface<Odrzut> { };

TEST_P(Odmowy, RefusedBeforeAnythingIsWritten)
{
    const Odrzut& o = GetParam();
    ParametrySkladek p = parametrySkladek(dekret);
    p.idOkres = o.okres;
    p.idSpolki = o.spolka;
    p.dataDok = o.dataDok;
    p.dataPlatnosci = o.dataPlat;
    p.dataOdsetek = o.dataOds;
    GenerowanieSkladek g(*conn);
    {
        UnitOfWork u(*conn);
        // sprawdz and generuj must refuse with the same text; generuj reports it by throwing
        // Odmowa.
        EXPECT_EQ(g.sprawdz(u, p), QString::fromUtf8(o.komunikat)) << o.opis;
    }
    if (*o.komunikat) {
        try {
            g.generuj(p);
            ADD_FAILURE() << o.opis << ": the run went on";
        } catch (const orven::wspolne::Odmowa& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(o.komunikat));
        }
    }
    EXPECT_EQ(ile("DOK"), 0);
    // A refusal happens before any write, so neither documents nor counters exist afterwards.
    EXPECT_EQ(ile("DOK_NUMERACJA"), 0);
}

const char kPrzerwane[] = "\n\nGenerowanie dokumenów składek przerwane.";
const std::string dataPoza = std::string("Podana data dokumentu nie zawiera się w wybranym okresie.") + kPrzerwane;
const std::string plat = std::string("Podana data płatności musi być większa lub równa dacie dokumentu.") + kPrzerwane;
const std::string ods = std::string("Podana data odsetek musi być większa lub równa dacie dokumentu.") + kPrzerwane;
const std::string bezStawek = std::string("Spółka Spółka Wodna Beta nie ma stawek składek na okres 2026.") + kPrzerwane;

INSTANTIATE_TEST_SUITE_P(
    Daty, Odmowy,
    ::testing::Values(Odrzut {"closed period first, even with bad dates", kOkresZamkniety, kSpolka, QDate(2020, 1, 1),
                              QDate(2019, 1, 1), QDate(2019, 1, 1),
                              "Okres: 2025 jest ZAMKNIĘTY.\n\nGenerowanie składek zablokowane."},
                      Odrzut {"document date before the period", kOkres, kSpolka, QDate(2025, 12, 31),
                              QDate(2026, 3, 1), QDate(2026, 3, 1), dataPoza.c_str()},
                      Odrzut {"document date after the period", kOkres, kSpolka, QDate(2027, 1, 1), QDate(2027, 3, 1),
                              QDate(2027, 3, 1), dataPoza.c_str()},
                      Odrzut {"document date missing", kOkres, kSpolka, QDate(), QDate(2026, 3, 1), QDate(2026, 3, 1),
                              dataPoza.c_str()},
                      Odrzut {"payment before the document (checked before interest)", kOkres, kSpolka,
                              QDate(2026, 5, 2), QDate(2026, 5, 1), QDate(2026, 5, 1), plat.c_str()},
                      Odrzut {"interest before the document", kOkres, kSpolka, QDate(2026, 5, 2), QDate(2026, 5, 2),
                              QDate(2026, 5, 1), ods.c_str()},
                      Odrzut {"company without rates", kOkres, kSpolkaBezStawek, QDate(2026, 5, 2), QDate(2026, 5, 2),
                              QDate(2026, 5, 2), bezStawek.c_str()},
                      Odrzut {"first and last day of the period, equal dates", kOkres, kSpolka, QDate(2026, 12, 31),
                              QDate(2026, 12, 31), QDate(2026, 12, 31), ""}));

// DataOdsetekSpolki takes year, day and month in that order, as the first check shows; a day or
// month that does not exist gives an empty result rather than an error.
TEST(DataOdsetek, ImpossibleDatesAreNoneNotAFailure)
{
    EXPECT_EQ(DataOdsetekSpolki(2026, 31, 3), QDate(2026, 3, 31));
    EXPECT_EQ(DataOdsetekSpolki(2024, 29, 2), QDate(2024, 2, 29));
    EXPECT_FALSE(DataOdsetekSpolki(2026, 29, 2));
    EXPECT_FALSE(DataOdsetekSpolki(2026, 31, 4));
    EXPECT_FALSE(DataOdsetekSpolki(2026, 0, 3));
    EXPECT_FALSE(DataOdsetekSpolki(2026, 1, 0));
    EXPECT_FALSE(DataOdsetekSpolki(2026, 1, 13));
    // The message about a bad interest date shows the day in parentheses.
    EXPECT_TRUE(KomunikatZlejDatyOdsetek(QStringLiteral("SWA"), 2026, 31, 4).contains(QStringLiteral("(31)")));
}

// A failure half-way (the last charged member's position refused by the database) leaves
// nothing of the run; work another window has pending in its own transaction is
// neither committed nor discarded by it, also after a run that succeeds.
TEST_F(SkladkiDb, FailureHalfWayLeavesNothingAndOthersWorkPending)
{
    // The trigger refuses parcel 102, member 1's second parcel; member 1 is charged last, so
    // members 2 and 4 are done before the failure.
    execCommitted(*conn, "CREATE EXCEPTION E_TEST 'wstrzyknięty błąd'");
    execCommitted(*conn,
                  "CREATE TRIGGER T_TEST FOR DOK_POZ BEFORE INSERT AS BEGIN "
                  "IF (NEW.ID_DZIALKI = 102) THEN EXCEPTION E_TEST; END");

    Transaction okno(*conn);
    okno.start();
    Query(okno, "UPDATE KONTRAH SET IMIE = 'Oczekujące' WHERE ID_KONTRAH = 7").exec();

    GenerowanieSkladek g(*conn);
    int ostatni = 0;
    try {
        // The callback records the last member count it reported and never stops the run.
        g.generuj(parametrySkladek(dekret), [&](int n, int) {
            ostatni = n;
            return true;
        });
        FAIL() << "the injected failure did not stop the run";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("wstrzyknięty błąd"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("Nic nie zostało zapisane."))) << e.text().toStdString();
    }
    EXPECT_EQ(ostatni, 2); // two members done before the failing one
    EXPECT_EQ(ile("DOK"), 0);
    EXPECT_EQ(ile("DOK_POZ"), 0);
    EXPECT_EQ(ile("DOK_DEKRETY"), 0);
    EXPECT_TRUE(okno.active());

    execCommitted(*conn, "DROP TRIGGER T_TEST");
    // The successful run leaves the other transaction pending: its update is still not visible to
    // a committed read.
    EXPECT_EQ(g.generuj(parametrySkladek(dekret)).dokumenty, 3);
    EXPECT_TRUE(okno.active());
    EXPECT_EQ(scalarCommitted(*conn, "SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = 7").toString(),
              QStringLiteral("Adam"));
    // The rollback discards only the other transaction's work; the run's 3 documents remain
    // committed.
    okno.rollback();
    EXPECT_EQ(scalarCommitted(*conn, "SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = 7").toString(),
              QStringLiteral("Adam"));
    EXPECT_EQ(ile("DOK"), 3);
}

TEST_F(SkladkiDb, StoppedFromTheProgressBarWritesNothing)
{
    GenerowanieSkladek g(*conn);
    const auto w = g.generuj(parametrySkladek(dekret), [](int n, int wszystkie) {
        EXPECT_EQ(wszystkie, 4); // paying members with a locality and a parcel to charge (Adamska pays none)
        return n < 3;
    });
    EXPECT_TRUE(w.przerwano);
    EXPECT_EQ(ile("DOK"), 0);
    EXPECT_EQ(ile("DOK_POZ"), 0);
}

TEST_F(SkladkiDb, RunsInTheCallersUnitAndLeavesTheCommitToIt)
{
    GenerowanieSkladek g(*conn);
    {
        UnitOfWork u(*conn);
        // With the caller's unit, the run writes inside that unit and does not commit it.
        EXPECT_EQ(g.generuj(u, parametrySkladek(dekret)).dokumenty, 3);
        EXPECT_EQ(ile("DOK"), 0); // not committed by the run
    }
    // The unit's scope ended without a commit, so the run's writes were discarded with it.
    EXPECT_EQ(ile("DOK"), 0); // the caller's unit ended without a commit

    // A stopped run undoes only itself; the caller's earlier work is kept.
    UnitOfWork u(*conn);
    Query(u, "UPDATE KONTRAH SET IMIE = 'Przed' WHERE ID_KONTRAH = 7").exec();
    // Stopping at the third member undoes only the run's own writes; the caller's earlier update
    // stays in the unit and is committed on the next line.
    EXPECT_TRUE(g.generuj(u, parametrySkladek(dekret), [](int n, int) { return n < 3; }).przerwano);
    u.commit();
    EXPECT_EQ(ile("DOK"), 0);
    EXPECT_EQ(scalarCommitted(*conn, "SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = 7").toString(),
              QStringLiteral("Przed"));
}

} // namespace
