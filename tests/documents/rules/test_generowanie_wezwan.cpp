// The demand-letter and reminder runs on a real database: which members they
// select (overdue by at least N days, the sum above the threshold), what the
// documents, positions and postings hold, the reminder cost, a repeated reminder
// run, the refusals and all-or-nothing.
#include "tests/documents/NaleznosciFixture.h"
#include "common/Odmowa.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieWezwan.h"
#include <QMap>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// This document date is 1 July 2026.
const QDate kData(2026, 7, 1);

// The defaults (14 days, threshold 100) select members 1, 4 and 5 in the seed data. `dzis` is one
// day after the document date and is later checked as DATA_WPR.
ParametryWezwan parametry(bool wezwania, int dni = 14, int prog = 100, int dekret = 0)
{
    ParametryWezwan p;
    p.idSpolki = kSpolka;
    p.idOkres = kOkres;
    p.wezwania = wezwania;
    p.dataDok = kData;
    p.dataPlatnosci = kData.addDays(7);
    p.ilDni = dni;
    p.kwota = Money::fromInt(prog);
    p.idDekret = dekret;
    p.dzis = QDate(2026, 7, 2);
    return p;
}

class Wezwania : public NaleznosciDb {
protected:
    void SetUp() override
    {
        // The base fixture must be set up first; the receivables below rely on it.
        NaleznosciDb::SetUp();
        const QDate maj(2026, 5, 1);
        // id, kind, member, period, company, amount, open, state, payment, interest from
        const N n[] = {
            {1, 1, 1, kOkres, kSpolka, "150", "150", 0, kData.addDays(-14), maj}, // due exactly 14 days ago
            {2, 1, 2, kOkres, kSpolka, "200", "200", 0, kData.addDays(-13), maj}, // one day less
            {3, 10, 3, kOkres, kSpolka, "50", "50", 0, maj, maj}, // member 3: exactly 100
            {4, 1, 3, kOkres, kSpolka, "50", "50", 0, maj, maj},
            {5, 1, 4, kOkres, kSpolka, "60", "60", 0, maj, maj}, // member 4: 100.01
            {6, 10, 4, kOkres, kSpolka, "40.01", "40.01", 0, maj, maj},
            {7, 1, 5, kOkres, kSpolka, "300", "0", 2, maj, maj}, // settled
            {8, 1, 5, kOkres, kSpolka, "300", "120", 1, maj, maj}, // partly settled
            {9, 1, 6, kOkresZamkniety, kSpolka, "500", "500", 0, QDate(2025, 5, 1), maj}, // another period
            {10, 1, 6, kOkres, kSpolkaBezStawek, "500", "500", 0, maj, maj}, // another company
            {11, 3, 7, kOkres, kSpolka, "500", "500", 0, maj, maj}, // a demand letter
        };
        // Member 5 owes only the open 120 of receivable 8, because receivable 7 is settled. Member
        // 6's receivables are in another period or company, and member 7 holds only a demand
        // letter (kind 3). None of these count.
        for (const N& x : n)
            naleznosc(x);
        Transaction tr(*conn);
        tr.start();
        // The template's placeholders are filled per document, for example "Upomnienie UP 2/2026"
        // and account "201-4" for member 4. Its id is kept in `upomnienia`.
        upomnienia = DodajDekret(tr, QStringLiteral("Upomnienia"), Upomnienie, true,
                                 {{0, QStringLiteral("Upomnienie [DOK_TYP] [DOK_NR]"), QStringLiteral("201-[KTH_NR]"),
                                   QStringLiteral("760"), QStringLiteral("Kwota")}});
        tr.commit();
    }

    using Kwoty = QMap<int, QString>; // member -> KWOTA
    // `ID_DOK > 11` skips the eleven seeded receivables, including seeded demand letter 11, so
    // only documents from the run are collected.
    Kwoty dokumenty(int typ)
    {
        Kwoty m;
        for (const Row& r :
             rowsCommitted(*conn, "SELECT ID_KONTRAH, KWOTA FROM DOK WHERE ID_DOK_TYP = :T AND ID_DOK > 11",
                           Params {{"T", typ}})
                 .rows)
            m[r.value(0).toInt()] = r.value(1).toMoney().toString(2);
        return m;
    }
    int upomnienia = 0;
};

struct Wybor {
    const char* opis;
    int dni, prog;
    QMap<int, QString> oczekiwane;
};

class WyborCzlonkow : public Wezwania, public ::testing::WithParamInterface<Wybor> { };

TEST_P(WyborCzlonkow, OverdueByAtLeastNDaysAndAboveTheThreshold)
{
    const Wybor& w = GetParam();
    GenerowanieWezwan g(*conn);
    // The run's own document count must match the documents actually written.
    const auto wynik = g.generuj(parametry(true, w.dni, w.prog));
    EXPECT_EQ(dokumenty(Wezwanie), w.oczekiwane) << w.opis;
    EXPECT_EQ(wynik.dokumenty, w.oczekiwane.size());
}

// Member 1, due exactly 14 days before 1 July, counts at 14 days but not at 15. Member 3 sums to
// exactly 100 and needs threshold 0, because only a sum above the threshold counts.
INSTANTIATE_TEST_SUITE_P(
    Granice, WyborCzlonkow,
    ::testing::Values(Wybor {"14 days, above 100", 14, 100, {{1, "150.00"}, {4, "100.01"}, {5, "120.00"}}},
                      Wybor {"15 days: due 14 days ago is not yet", 15, 100, {{4, "100.01"}, {5, "120.00"}}},
                      Wybor {"13 days: due 13 days ago counts",
                             13,
                             100,
                             {{1, "150.00"}, {2, "200.00"}, {4, "100.01"}, {5, "120.00"}}},
                      Wybor {"threshold 0: the sum of exactly 100 counts",
                             14,
                             0,
                             {{1, "150.00"}, {3, "100.00"}, {4, "100.01"}, {5, "120.00"}}},
                      Wybor {"threshold 150: equal is not above", 14, 150, {}},
                      Wybor {"0 days: due on the document date counts",
                             0,
                             100,
                             {{1, "150.00"}, {2, "200.00"}, {4, "100.01"}, {5, "120.00"}}}));

TEST_F(Wezwania, ReminderDocumentsPositionsPostingsAndCost)
{
    GenerowanieWezwan g(*conn);
    // Only one posting template exists for reminders, the one added in SetUp.
    EXPECT_EQ(g.szablony(false).id, QVector<int> {upomnienia});
    const auto w = g.generuj(parametry(false, 14, 100, upomnienia));
    EXPECT_EQ(w.dokumenty, 3);
    // The four positions are member 1's one receivable, member 4's two and member 5's one.
    EXPECT_EQ(w.pozycje, 4);
    EXPECT_EQ(GenerowanieWezwan::komunikatKonca(false, w), QStringLiteral("Wygenerowano 3 dokumentów upomnień."));

    const ResultSet d = rowsCommitted(
        *conn,
        "SELECT ID_KONTRAH, ID_DOK_TYP, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA, KOSZTY_UPOMNIENIA, "
        "KWOTA_DO_ROZL, KWOTA, ODSETKI, NAL, LP, ROZLICZONY, ID_RAPORT, DATA_WPR, DATA_DOK, DATA_PLATNOSCI, "
        "DATA_ODSETEK, TERMIN_PLATNOSCI, NR_DOK, OPIS, ID_DEKRET, ID_DOK FROM DOK WHERE ID_DOK_TYP = 0 ORDER BY NR_DOK_L");
    ASSERT_EQ(d.rows.size(), 3);
    // Ordered by document number, the documents go to members 1, 4 and 5.
    const int kolejnosc[] = {1, 4, 5};
    for (int i = 0; i < 3; ++i) {
        const Row& r = d.rows[i];
        EXPECT_EQ(r.value(0).toInt(), kolejnosc[i]);
        EXPECT_EQ(r.value(2).toInt(), 0);
        EXPECT_EQ(r.value(3).toInt(), 0);
        EXPECT_EQ(r.value(4).toInt(), 1);
        EXPECT_EQ(r.value(5).toMoney().toString(2), QStringLiteral("8.80"));
        // Only the 8.80 reminder cost is left to settle: the document carries no amount (CZY_KWOTA
        // 0) and no interest.
        EXPECT_EQ(r.value(6).toMoney().toString(2), QStringLiteral("8.80"));
        EXPECT_TRUE(r.value(8).toMoney().isZero());
        EXPECT_EQ(r.value(9).toInt(), 1);
        for (int c : {10, 11, 12})
            EXPECT_EQ(r.value(c).toInt(), 0);
        EXPECT_EQ(r.value(13).toDate(), QDate(2026, 7, 2));
        EXPECT_EQ(r.value(14).toDate(), kData);
        EXPECT_EQ(r.value(15).toDate(), kData.addDays(7));
        EXPECT_EQ(r.value(16).toDate(), kData.addDays(7));
        // The payment term is the 7 days between the document date and the payment date.
        EXPECT_EQ(r.value(17).toInt(), 7);
        EXPECT_EQ(r.value(18).toString(), QStringLiteral("%1/2026").arg(i + 1));
        EXPECT_EQ(r.value(19).toString(), QStringLiteral("Upomnienie za okres: 2026"));
        EXPECT_EQ(r.value(20).toInt(), upomnienia);
    }
    // Positions: each overdue receivable of the member with its open amount; the settled one is not listed.
    QStringList poz;
    for (
        const Row& r :
        rowsCommitted(
            *conn,
            "SELECT D.ID_KONTRAH, P.ID_DZIALKI, P.ID_DOK_TYP_DOK, P.ID_DOK_TYP_POZ, P.KWOTA, P.KOSZTY, P.ODS, P.ID_OKRES "
            "FROM DOK_POZ P JOIN DOK D ON D.ID_DOK = P.ID_DOK ORDER BY P.ID_DZIALKI")
            .rows)
        poz << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                   .arg(r.value(0).toInt())
                   .arg(r.value(1).toInt())
                   .arg(r.value(2).toInt())
                   .arg(r.value(3).toInt())
                   .arg(r.value(4).toMoney().toString(2))
                   .arg(r.value(5).isNull() && r.value(6).isNull() ? "-" : "?")
                   .arg(r.value(7).toInt());
    EXPECT_EQ(
        poz, (QStringList {"1:1:0:1:150.00:-:10", "4:5:0:1:60.00:-:10", "4:6:0:10:40.01:-:10", "5:8:0:1:120.00:-:10"}));
    // Postings from the template, carrying the overdue sum.
    const ResultSet k = rowsCommitted(
        *conn,
        "SELECT D.ID_KONTRAH, DD.OPIS, DD.KONTO_WN, DD.KWOTA FROM DOK_DEKRETY DD JOIN DOK D ON D.ID_DOK = DD.ID_DOK "
        "ORDER BY D.NR_DOK_L");
    ASSERT_EQ(k.rows.size(), 3);
    // Member 4's posting carries his overdue sum, 60 + 40.01 = 100.01.
    EXPECT_EQ(k.rows[1].value(1).toString(), QStringLiteral("Upomnienie UP 2/2026"));
    EXPECT_EQ(k.rows[1].value(2).toString(), QStringLiteral("201-4"));
    EXPECT_EQ(k.rows[1].value(3).toMoney().toString(2), QStringLiteral("100.01"));
    // The receivables are not changed.
    EXPECT_EQ(kwota("SELECT SUM(KWOTA_DO_ROZL) FROM DOK WHERE ID_DOK <= 11"), QStringLiteral("2170.01"));
}

TEST_F(Wezwania, DemandLettersAreNoReceivable)
{
    GenerowanieWezwan g(*conn);
    // With the default 14 days and threshold 100, demand letters go to the same three members as
    // reminders.
    const auto w = g.generuj(parametry(true));
    EXPECT_EQ(w.dokumenty, 3);
    EXPECT_EQ(GenerowanieWezwan::komunikatKonca(true, w), QStringLiteral("Wygenerowano 3 dokumentów wezwań."));
    const ResultSet d = rowsCommitted(
        *conn,
        "SELECT CZY_KOSZTY_UPOMNIENIA, KOSZTY_UPOMNIENIA, KWOTA_DO_ROZL, OPIS, ID_DEKRET, NR_DOK FROM DOK "
        "WHERE ID_DOK_TYP = 3 AND ID_DOK > 11 ORDER BY NR_DOK_L");
    ASSERT_EQ(d.rows.size(), 3);
    for (const Row& r : d.rows) {
        EXPECT_EQ(r.value(0).toInt(), 0);
        EXPECT_TRUE(r.value(1).toMoney().isZero());
        EXPECT_TRUE(r.value(2).toMoney().isZero());
        EXPECT_EQ(r.value(3).toString(), QStringLiteral("Wezwanie do zapłaty za okres: 2026"));
        // Demand letters carry no cost, nothing to settle and no posting template.
        EXPECT_EQ(r.value(4).toInt(), 0);
    }
    EXPECT_EQ(ile("DOK_DEKRETY"), 0);
    // Every run issues demand letters anew.
    EXPECT_EQ(g.generuj(parametry(true)).dokumenty, 3);
    EXPECT_EQ(scalarCommitted(*conn, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 3 AND ID_DOK > 11").toInt(), 6);
}

TEST_F(Wezwania, RepeatedReminderRunChargesTheCostOnlyWhenAsked)
{
    GenerowanieWezwan g(*conn);
    // `juzUpomniani` counts the members who already have a reminder with this date. It counts
    // nothing when demand letters are asked for.
    EXPECT_EQ(g.juzUpomniani(parametry(false)), 0);
    EXPECT_EQ(g.generuj(parametry(false)).dokumenty, 3);
    EXPECT_EQ(g.juzUpomniani(parametry(false)), 3);
    EXPECT_EQ(g.juzUpomniani(parametry(true)), 0);

    // The same date again: everybody is left out and the closing message says so.
    const auto w = g.generuj(parametry(false));
    EXPECT_EQ(w.dokumenty, 0);
    EXPECT_EQ(w.pominieci, 3);
    EXPECT_EQ(GenerowanieWezwan::komunikatKonca(false, w),
              QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty upomnień.\n\n"
                             "Pominięto kontrahentów, którzy mają już upomnienie z tą datą: 3."));
    // Three reminders at 8.80 each give 26.40.
    EXPECT_EQ(kwota("SELECT SUM(KOSZTY_UPOMNIENIA) FROM DOK WHERE ID_DOK_TYP = 0"), QStringLiteral("26.40"));

    // A member newly overdue is reminded, the others still left out.
    naleznosc({20, 1, 2, kOkres, kSpolka, "300", "300", 0, QDate(2026, 5, 1), QDate(2026, 5, 1)});
    const auto w2 = g.generuj(parametry(false));
    EXPECT_EQ(w2.dokumenty, 1);
    EXPECT_EQ(GenerowanieWezwan::komunikatKonca(false, w2),
              QStringLiteral("Wygenerowano 1 dokumentów upomnień.\n\n"
                             "Pominięto kontrahentów, którzy mają już upomnienie z tą datą: 3."));

    // A new round confirmed by the user charges again; another date is a new round by itself.
    ParametryWezwan p = parametry(false);
    p.pominUpomnianych = false;
    // Without skipping, all four overdue members are charged again: 26.40 + 8.80 + 4 × 8.80 =
    // 70.40.
    EXPECT_EQ(g.generuj(p).dokumenty, 4);
    EXPECT_EQ(kwota("SELECT SUM(KOSZTY_UPOMNIENIA) FROM DOK WHERE ID_DOK_TYP = 0"), QStringLiteral("70.40"));
    p = parametry(false);
    p.dataDok = kData.addDays(1);
    // On the next day nobody has a reminder yet, so nobody is skipped.
    EXPECT_EQ(g.generuj(p).pominieci, 0);
}

TEST_F(Wezwania, FailureHalfWayLeavesNothing)
{
    execCommitted(*conn, "CREATE EXCEPTION E_TEST 'wstrzyknięty błąd'");
    // The trigger fails the insert of parcel 8's position. Parcel 8 belongs to member 5, the last
    // member reminded, so the failure comes after earlier documents were already written in the
    // run.
    execCommitted(*conn,
                  "CREATE TRIGGER T_TEST FOR DOK_POZ BEFORE INSERT AS BEGIN "
                  "IF (NEW.ID_DZIALKI = 8) THEN EXCEPTION E_TEST; END");
    // An unrelated transaction stays open on the same connection, with an uncommitted change,
    // during the failing run.
    Transaction okno(*conn);
    okno.start();
    Query(okno, "UPDATE KONTRAH SET IMIE = 'Oczekujące' WHERE ID_KONTRAH = 7").exec();
    GenerowanieWezwan g(*conn);
    try {
        g.generuj(parametry(false, 14, 100, upomnienia));
        FAIL() << "the injected failure did not stop the run";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Błąd podczas generowania upomnień:")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("wstrzyknięty błąd")));
    }
    EXPECT_EQ(ile("DOK"), 11);
    EXPECT_EQ(ile("DOK_POZ"), 0);
    EXPECT_EQ(ile("DOK_DEKRETY"), 0);
    // Even the numbering rows are rolled back, so the next run starts again at 1/2026.
    EXPECT_EQ(ile("DOK_NUMERACJA"), 0);
    // The failed run's rollback leaves the other open transaction alive.
    EXPECT_TRUE(okno.active());
    okno.rollback();
}

struct ZleDane {
    const char* opis;
    QDate dataDok, dataPlat;
    const char* dni;
    const char* prog;
    const char* komunikat; // after "...", W = "upomnień"
};

class ZleDaneWezwan : public Wezwania, public ::testing::WithParamInterface<ZleDane> { };

TEST_P(ZleDaneWezwan, MessageAndNothingWritten)
{
    const ZleDane& z = GetParam();
    ParametryWezwan p = parametry(false);
    p.dataDok = z.dataDok;
    p.dataPlatnosci = z.dataPlat;
    GenerowanieWezwan g(*conn);
    // In the dialog's order: the dates, then the two counts.
    QString blad = g.sprawdz(p);
    if (!blad.isEmpty())
        EXPECT_THROW(g.generuj(p), Odmowa); // the rule refuses whoever calls it
    else
        blad = CzytajLiczbyWezwan(QString::fromUtf8(z.dni), QString::fromUtf8(z.prog), p).value_or(QString());
    EXPECT_EQ(blad, QString::fromUtf8(z.komunikat) + QStringLiteral("\n\nGenerowanie dokumenów upomnień przerwane."))
        << z.opis;
    EXPECT_EQ(ile("DOK"), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Odmowy, ZleDaneWezwan,
    ::testing::Values(ZleDane {"before the period", QDate(2025, 12, 31), QDate(2026, 1, 7), "14", "0",
                               "Podana data dokumentu nie zawiera się w wybranym okresie."},
                      ZleDane {"after the period", QDate(2027, 1, 1), QDate(2027, 1, 7), "14", "0",
                               "Podana data dokumentu nie zawiera się w wybranym okresie."},
                      ZleDane {"payment before the document", QDate(2026, 7, 1), QDate(2026, 6, 30), "14", "0",
                               "Podana data płatności musi być większa lub równa dacie dokumentu."},
                      ZleDane {"days empty", kData, kData, "", "0",
                               "Pole \"Przeterminowane więcej niż (dni)\" nie może pozostać puste."},
                      ZleDane {"days not a number", kData, kData, "1a", "0",
                               "Pole \"Przeterminowane więcej niż (dni)\": \"1a\" nie jest poprawną liczbą całkowitą."},
                      ZleDane {"days negative", kData, kData, "-1", "0",
                               "Pole \"Przeterminowane więcej niż (dni)\": liczba nie może być ujemna."},
                      ZleDane {"threshold empty", kData, kData, "14", "",
                               "Pole \"Kwota zaległości większa niż\" nie może pozostać puste."},
                      // Whole złoty: a comma is refused, never dropped (5,555 is no 5555).
                      ZleDane {"threshold with grosze", kData, kData, "14", "12,50",
                               "Pole \"Kwota zaległości większa niż\": \"12,50\" nie jest poprawną liczbą "
                               "całkowitą."},
                      ZleDane {"threshold with a comma of thousands", kData, kData, "14", "5,555",
                               "Pole \"Kwota zaległości większa niż\": \"5,555\" nie jest poprawną liczbą "
                               "całkowitą."}));

// A refused field leaves the parameters untouched: `ilDni` stays 3 and `kwota` stays default.
TEST(LiczbyWezwan, AnythingButDigitsIsRefusedByLabelAndNothingIsSet)
{
    const QString prog = QStringLiteral("Pole \"Kwota zaległości większa niż\"");
    const QString przerwane = QStringLiteral("\n\nGenerowanie dokumenów wezwań przerwane.");
    const struct {
        QString tekst, komunikat;
    } przypadki[] = {
        {"1e3", prog + ": \"1e3\" nie jest poprawną liczbą całkowitą."},
        {"-0", prog + ": \"-0\" nie jest poprawną liczbą całkowitą."},
        {"100000000000000", prog + ": liczba może wynosić najwyżej 999\u00A0999\u00A0999."},
        {"12 345,678", prog + ": \"12 345,678\" nie jest poprawną liczbą całkowitą."},
        {"abc", prog + ": \"abc\" nie jest poprawną liczbą całkowitą."},
        {"\U0001F600", prog + ": \"\U0001F600\" nie jest poprawną liczbą całkowitą."},
    };
    for (const auto& c : przypadki) {
        ParametryWezwan p;
        // `wezwania = true` makes the message end with "wezwań".
        p.wezwania = true;
        p.ilDni = 3;
        EXPECT_EQ(CzytajLiczbyWezwan(QStringLiteral("14"), c.tekst, p).value_or(QString()), c.komunikat + przerwane);
        EXPECT_EQ(p.ilDni, 3) << c.tekst.toStdString();
        EXPECT_EQ(p.kwota, Money()) << c.tekst.toStdString();
    }
}

TEST(LiczbyWezwan, DigitsAreRead)
{
    ParametryWezwan p;
    // An empty result means success. Leading zeros are read, so "007" gives 7.
    EXPECT_FALSE(CzytajLiczbyWezwan(QStringLiteral("007"), QStringLiteral("1250"), p));
    EXPECT_EQ(p.ilDni, 7);
    EXPECT_EQ(p.kwota, Money::fromInt(1250));
    EXPECT_EQ(SlowoWezwan(true), QStringLiteral("wezwań"));
}

TEST_F(Wezwania, ClosedPeriodRefused)
{
    ParametryWezwan p = parametry(true);
    p.idOkres = kOkresZamkniety;
    p.dataDok = p.dataPlatnosci = QDate(2025, 7, 1);
    GenerowanieWezwan g(*conn);
    // A closed period is reported by `sprawdz` and refused by `generuj`, and no document is
    // written.
    EXPECT_EQ(g.sprawdz(p), QStringLiteral("Okres: 2025 jest ZAMKNIĘTY.\n\nGenerowanie wezwań zablokowane."));
    EXPECT_THROW(g.generuj(p), Odmowa);
    EXPECT_EQ(ile("DOK"), 11);
}

} // namespace
