// Companies and members written as their cards write them, without the cards:
// the starting values, the keys, the numbering of persons, the periods and rates,
// and the refusals that leave nothing behind.
#include "registers/rules/ZapisKontrahenta.h"
#include "common/Odmowa.h"
#include "registers/rules/ZapisSpolki.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// Each test gets a fresh upgraded database and does all its work inside one started transaction on
// `c`. The fixture itself never commits. TearDown releases the transaction before closing the
// connection it was built on.
class Zapis : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.open(embeddedParams(freshUpgradedOrvenDb()));
        tr = std::make_unique<Transaction>(c);
        tr->start();
    }
    void TearDown() override
    {
        tr.reset();
        c.close();
    }
    // The query runs in the test's own transaction, so counts and values include that
    // transaction's uncommitted writes. Only column 0 of the first row is returned.
    Value jeden(const QString& sql)
    {
        Query q(*tr, sql);
        return q.fetchOne().value(0);
    }
    // Fills just enough for a company to be accepted: the name, the code, locality key 7, the
    // managed commune 5 and the house number. The refusal cases each zero one of these. Street and
    // second name stay unset, which the first test expects to find as NULL.
    rejestry::NowaSpolka spolka(const char* kod)
    {
        rejestry::NowaSpolka n;
        n.nazwa1 = QStringLiteral("Spółka Wodna ") + QLatin1String(kod);
        n.kod = QLatin1String(kod);
        n.idKody = 7;
        n.adrNrDomu = QStringLiteral("3");
        n.idGminyZarz = 5;
        return n;
    }

    Connection c;
    std::unique_ptr<Transaction> tr;
};

TEST_F(Zapis, NewCompanyGetsTheCardsStartingValuesAndNumbersItsPersonsPerGroup)
{
    const int id = rejestry::dodajSpolke(*tr, spolka("SWA"));
    // All the starting values are checked in one WHERE clause, so the count is 1 only when every
    // column matches at once. A single wrong default gives 0 without naming the column.
    EXPECT_EQ(jeden(QStringLiteral("SELECT COUNT(*) FROM SPOLKI WHERE ID_SPOLKI = %1 AND AKTYWNA = 1 AND UZYTA = 0 "
                                   "AND BLOKADA = 0 AND DATA_ODS_DZ = 31 AND DATA_ODS_MC = 12 AND ZAOKR_SKL = -2 "
                                   "AND ZAOKR_ODS = -2 AND TYP_GRUNTU = 0 AND BO_ZAMKNIETE = 0 AND CZY_MIN_KWOTA = 0 "
                                   "AND DOMYSLNY_RAPORT_SKL = 100 AND DOMYSLNY_RAPORT_UP = 200 "
                                   "AND DOMYSLNY_RAPORT_WEZW = 300 AND DRUKUJ_PRZELEW = 0 AND DRUKUJ_PRZELEW_WEZW = 0 "
                                   "AND CZY_RPT_ZRODLO_SKL = 0 AND ADR_ULICA IS NULL AND NAZWA2 IS NULL")
                        .arg(id))
                  .toInt(),
              1);
    // The next company takes the next key of the generator.
    EXPECT_EQ(rejestry::dodajSpolke(*tr, spolka("SWB")), id + 1);

    using G = rejestry::GrupaOsob;
    // Groups are interleaved on purpose. The board gets 1, 2, 3 and the committee 1, 2, which
    // shows LP counts within a company and group, not over all its persons.
    const struct {
        G grupa;
        int lp;
    } osoby[] = {{G::Zarzad, 1}, {G::Komisja, 1}, {G::Zarzad, 2}, {G::Zarzad, 3}, {G::Komisja, 2}};
    for (const auto& o : osoby) {
        const int idOsoby
            = rejestry::dodajOsobe(*tr, id, o.grupa, QStringLiteral("Jan Nowak"), QStringLiteral("Członek"));
        // GDZIE must hold the group's integer value, so the row is found only when both the key
        // and the group match.
        EXPECT_EQ(jeden(QStringLiteral("SELECT LP FROM SPOLKI_OSOBY WHERE ID_SPOLKI_OSOBY = %1 AND GDZIE = %2")
                            .arg(idOsoby)
                            .arg(int(o.grupa)))
                      .toInt(),
                  o.lp);
    }
    // Another company's persons are numbered on their own.
    const int inna = rejestry::dodajOsobe(*tr, id + 1, G::Zarzad, QStringLiteral("Anna Lis"), {});
    // Company id + 1 starts again at 1 in the board, though company id already has three board
    // members.
    EXPECT_EQ(jeden(QStringLiteral("SELECT LP FROM SPOLKI_OSOBY WHERE ID_SPOLKI_OSOBY = %1").arg(inna)).toInt(), 1);
}

TEST_F(Zapis, RefusalsWriteNothing)
{
    // Each case pairs a write that must throw Odmowa with its exact text and with a count over the
    // whole table it would have written. That count relies on the fresh database holding no rows
    // there.
    const struct {
        const char* opis;
        std::function<void()> zapis;
        const char* tekst;
        const char* licznik;
    } przypadki[] = {
        {"company without a locality",
         [&] {
             auto n = spolka("X");
             n.idKody = 0;
             rejestry::dodajSpolke(*tr, n);
         },
         "Pole \"Miejscowość\" nie może pozostać puste.", "SELECT COUNT(*) FROM SPOLKI"},
        {"company without a managed commune",
         [&] {
             auto n = spolka("X");
             n.idGminyZarz = 0;
             rejestry::dodajSpolke(*tr, n);
         },
         "Pole \"Gmina, którą Spółka zarządza\" nie może pozostać puste.", "SELECT COUNT(*) FROM SPOLKI"},
        {"account of blanks",
         [&] {
             // An account number of two spaces is treated as empty.
             rejestry::dodajRachunek(*tr, 1, {QStringLiteral("  "), {}, {}, {}, {}});
         },
         "Pole \"Nr konta bankowego\" nie może pozostać puste.", "SELECT COUNT(*) FROM RACHUNKI"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        try {
            p.zapis();
            // Reached only when the write returned normally. It records a failure but lets the
            // loop go on to the remaining cases.
            ADD_FAILURE() << "not refused";
        } catch (const Odmowa& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(p.tekst));
        }
        EXPECT_EQ(jeden(QString::fromLatin1(p.licznik)).toInt(), 0);
    }
    // The link table is empty too, so the refused account left no company link behind.
    EXPECT_EQ(jeden(QStringLiteral("SELECT COUNT(*) FROM WYST_SP_RACH")).toInt(), 0);
}

TEST_F(Zapis, AccountIsLinkedToItsCompany)
{
    // The account is given company 4, an opening balance of 150 and a balance date.
    const int id = rejestry::dodajRachunek(*tr, 4,
                                           {QStringLiteral("12 3456"), QStringLiteral("Bank"), QStringLiteral("BS"),
                                            Money::fromInt(150), QDate(2024, 1, 1)});
    // Beyond the given balance, a new account is written active, unused, not a document account
    // and with ROZRACHUNKI set to 1.
    EXPECT_EQ(jeden(QStringLiteral("SELECT COUNT(*) FROM RACHUNKI WHERE ID_RACHUNEK = %1 AND AKTYWNY = 1 AND UZYTY = 0 "
                                   "AND CZY_DOK = 0 AND ROZRACHUNKI = 1 AND BO = 150")
                        .arg(id))
                  .toInt(),
              1);
    EXPECT_EQ(jeden(QStringLiteral("SELECT ID_SPOLKI FROM WYST_SP_RACH WHERE ID_RACHUNEK = %1").arg(id)).toInt(), 4);
}

TEST_F(Zapis, PeriodIsSharedAndAnExistingRowKeepsItsRates)
{
    // The fifth rate is left as a default Money. The later check shows it stored as MIN_KWOTA_SKL
    // = 0.
    const rejestry::Stawki a {Money::fromInt(20), Money::fromInt(40), Money::fromInt(11), Money::fromInt(14), Money()};
    const rejestry::Stawki b {Money::fromInt(30), Money::fromInt(50), Money::fromInt(12), Money::fromInt(10), Money()};
    const int okres = rejestry::okresSpolki(*tr, 1, QDate(2025, 1, 1), a);
    // A second company asking for the same start date gets the same period key, not a new period.
    EXPECT_EQ(rejestry::okresSpolki(*tr, 2, QDate(2025, 1, 1), b), okres);
    // Company 1 asks again with rates b. It gets the same period, and its row keeps KWOTA_M 20
    // from rates a rather than 30.
    EXPECT_EQ(rejestry::okresSpolki(*tr, 1, QDate(2025, 1, 1), b), okres);
    Query q(*tr, QStringLiteral("SELECT NAZWA, DATA_DO, DATA_PLATNOSCI FROM DOK_OKRES WHERE ID_OKRES = :O"));
    q.bind(QStringLiteral("O"), okres);
    const Row r = q.fetchOne();
    // The period is named by its year, ends on 31 December and carries a payment date of 15 March.
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("2025"));
    EXPECT_EQ(r.value(1).toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(r.value(2).toDate(), QDate(2025, 3, 15));
    EXPECT_EQ(jeden(QStringLiteral("SELECT KWOTA_M FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = %1").arg(okres))
                  .toMoney(),
              Money::fromInt(20));
    // The rates window writes the minimum with the rest.
    EXPECT_TRUE(rejestry::zapiszStawki(*tr, 2, okres, a));
    EXPECT_EQ(jeden(QStringLiteral(
                        "SELECT COUNT(*) FROM SPOLKI_OKR WHERE ID_SPOLKI = 2 AND KWOTA_M = 20 AND MIN_KWOTA_SKL = 0"))
                  .toInt(),
              1);
    // Company 3 was never given this period, and the call reports false.
    EXPECT_FALSE(rejestry::zapiszStawki(*tr, 3, okres, a));
}

TEST_F(Zapis, MemberIsCheckedAsTheCardChecksItAndWrittenUnlocked)
{
    // One adder is reused for every member below, so refusals and the later key are all observed
    // through the same object.
    rejestry::DodawanieKontrahentow dodawanie(*tr);
    rejestry::NowyKontrahent k;
    k.nazwisko = QStringLiteral("Wiśniewska");
    k.imie = QStringLiteral("Żaneta");
    k.idKody = 3;
    k.adrNrDomu = QStringLiteral("12A");
    k.plec = 0;
    const int id = dodawanie.dodaj(k);
    // Fields left unset in NowyKontrahent, such as the second name and the street, are stored as
    // NULL.
    EXPECT_EQ(
        jeden(QStringLiteral("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = %1 AND BLOKADA = 0 AND IMIE2 IS NULL "
                             "AND ADR_ULICA IS NULL AND NAZWISKO = 'Wiśniewska' AND ID_KODY = 3")
                  .arg(id))
            .toInt(),
        1);
    // The first case is 51 characters against a 50-character limit. The second uses letters the
    // database's code page cannot store.
    const struct {
        const char* opis;
        QString nazwisko;
        const char* tekst;
    } odmowy[] = {
        {"too long", QString(51, QLatin1Char('x')), "Pole \"Nazwisko\" może mieć najwyżej 50 znaków."},
        {"outside the code page", QStringLiteral("Иванов"),
         "Pole \"Nazwisko\" zawiera znaki, których baza danych nie może zapisać."},
    };
    for (const auto& o : odmowy) {
        SCOPED_TRACE(o.opis);
        // Only the surname changes between attempts; the rest of k stays as first accepted.
        k.nazwisko = o.nazwisko;
        try {
            dodawanie.dodaj(k);
            ADD_FAILURE() << "not refused";
        } catch (const Odmowa& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(o.tekst));
        }
    }
    EXPECT_EQ(jeden(QStringLiteral("SELECT COUNT(*) FROM KONTRAH")).toInt(), 1);
    // A refused member draws no key: the next one follows the first.
    k.nazwisko = QStringLiteral("Lis");
    // Two refused attempts came in between, yet the key is id + 1. So the checks run before a key
    // is drawn from the generator.
    EXPECT_EQ(dodawanie.dodaj(k), id + 1);
}

} // namespace
