// The member's address line as a table of cases: the same answer from the line
// built in the program and from the SQL expression the lists and printouts run.
#include "registers/rules/AdresCzlonka.h"
#include "registers/rules/Kontrahenci.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>

using namespace orven;

namespace {

// One row of the address table. Each text field goes through wartosc, so nullptr becomes an SQL
// NULL and not empty text. opis is printed when an expectation fails, and linia is the line both
// the program and the SQL must give.
struct Przypadek {
    const char* opis;
    const char* miejscowosc; // nullptr: NULL
    const char* ulica;
    const char* dom;
    const char* lokal;
    const char* linia;
};

// Empty and space-only flats and streets both count as missing. A missing street also drops the
// "ul. " part and its comma, so Borki, blank street, 12 and 4 give "Borki 12/4". A missing house
// number leaves the space after the street, and a missing locality leaves the line starting with
// ", ".
const Przypadek kPrzypadki[] = {
    {"street and flat", "Alfa", "Polna", "3", "7", "Alfa, ul. Polna 3/7"},
    {"street, no flat", "Alfa", "Polna", "3", nullptr, "Alfa, ul. Polna 3"},
    {"empty flat is no flat", "Alfa", "Polna", "3", "", "Alfa, ul. Polna 3"},
    {"blank flat is no flat", "Alfa", "Polna", "3", "  ", "Alfa, ul. Polna 3"},
    {"null street", "Borki", nullptr, "12", nullptr, "Borki 12"},
    {"empty street is no street", "Borki", "", "12", nullptr, "Borki 12"},
    {"blank street is no street", "Borki", "   ", "12", "4", "Borki 12/4"},
    {"no house number", "Borki", "Leśna", nullptr, nullptr, "Borki, ul. Leśna "},
    {"no locality", nullptr, "Leśna", "1", nullptr, ", ul. Leśna 1"},
};

// Gives the same NULL-or-text value to the program call and to the query parameters, so both sides
// see the same input for each case.
Value wartosc(const char* s) { return s ? Value(QString::fromUtf8(s)) : Value::null(FieldType::String); }

// All cases share one connection, opened on a fresh database once per suite and deleted after the
// suite. A static data member needs the single definition that follows the class.
class AdresTest : public ::testing::TestWithParam<Przypadek> {
protected:
    static void SetUpTestSuite()
    {
        c = new Connection;
        c->open(test::embeddedParams(test::freshOrvenDb()));
    }
    static void TearDownTestSuite()
    {
        delete c;
        c = nullptr;
    }
    static Connection* c;
};
Connection* AdresTest::c = nullptr;

TEST_P(AdresTest, ProgramAndSqlBuildTheSameLine)
{
    const Przypadek& p = GetParam();
    const QString oczekiwana = QString::fromUtf8(p.linia);
    // Program side: the locality is passed already turned into text. Street, house and flat are
    // passed as Values that may be NULL.
    EXPECT_EQ(rejestry::adres(wartosc(p.miejscowosc).toString(), wartosc(p.ulica), wartosc(p.dom), wartosc(p.lokal)),
              oczekiwana)
        << p.opis;

    // SQL side: the generated expression runs against a one-row derived table built on
    // RDB$DATABASE. The parameters are cast to VARCHAR columns named like the member's address
    // columns, so the expression finds them under the alias K.
    const Value v = test::scalarCommitted(
        *c,
        QStringLiteral("SELECT ") + rejestry::sql("K", "K")
            + QStringLiteral(" FROM (SELECT CAST(:M AS VARCHAR(40)) MIEJSCOWOSC, CAST(:U AS VARCHAR(40)) ADR_ULICA, "
                             "CAST(:D AS VARCHAR(10)) ADR_NR_DOMU, CAST(:L AS VARCHAR(10)) ADR_NR_LOKALU "
                             "FROM RDB$DATABASE) K"),
        {{QStringLiteral("M"), wartosc(p.miejscowosc)},
         {QStringLiteral("U"), wartosc(p.ulica)},
         {QStringLiteral("D"), wartosc(p.dom)},
         {QStringLiteral("L"), wartosc(p.lokal)}});
    EXPECT_EQ(v.toString(), oczekiwana) << p.opis;
}

// Creates one test for each row of kPrzypadki.
INSTANTIATE_TEST_SUITE_P(Adresy, AdresTest, ::testing::ValuesIn(kPrzypadki));

// The envelope line of printouts starts with the street, or the locality where a
// street is null, empty or only spaces.
TEST_F(AdresTest, EnvelopeStartsWithStreetOrLocality)
{
    // Each row gives the street value, the text passed to follow the street, and the expected
    // start of the line. The following text is kept only after a real street, e.g. "Polna" with "
    // " gives "ul. Polna ". With an empty, blank or NULL street the result is just "Borki".
    const struct {
        const char* ulica;
        const char* poUlicy;
        const char* poczatek;
    } przypadki[] = {
        {"Polna", "", "ul. Polna"}, {"Polna", " ", "ul. Polna "}, {"", " ", "Borki"},
        {"   ", "", "Borki"},       {nullptr, " ", "Borki"},
    };
    for (const auto& p : przypadki) {
        const Value v = test::scalarCommitted(
            *c,
            QStringLiteral("SELECT ")
                + rejestry::sqlUlicaLubMiejscowosc("K", "K.ADR_ULICA", QString::fromUtf8(p.poUlicy))
                + QStringLiteral(
                    " FROM (SELECT CAST('Borki' AS VARCHAR(40)) MIEJSCOWOSC, CAST(:U AS VARCHAR(40)) ADR_ULICA "
                    "FROM RDB$DATABASE) K"),
            {{QStringLiteral("U"), wartosc(p.ulica)}});
        // A NULL street is labelled with the word NULL, since a null char pointer cannot be
        // streamed.
        EXPECT_EQ(v.toString(), QString::fromUtf8(p.poczatek)) << (p.ulica ? p.ulica : "NULL");
    }
}

} // namespace
