// The parcel rules that need no database: the areas shown by land type, typed areas
// and the save rules as tables of cases.
#include "common/OdczytPol.h"
#include "registers/rules/Dzialki.h"
#include <gtest/gtest.h>

using namespace orven;

namespace {

// Parses a table literal into Money and dereferences the result with no check, so every text
// handed to it must be one Money::parse accepts.
Money ha(const char* t) { return *Money::parse(QLatin1String(t)); }

} // namespace

// widocznePowierzchnie maps a land type to the typed areas shown: a null type and type 0 expect
// both rowy and dreny, type 1 only rowy, type 2 only dreny.
TEST(ParcelAreas, LandTypeAndTypedAreas)
{
    struct T {
        Value typ;
        bool rowy, dreny;
    };
    for (const T& t :
         {T {Value(), true, true}, T {Value(0), true, true}, T {Value(1), true, false}, T {Value(2), false, true}}) {
        const auto w = rejestry::widocznePowierzchnie(t.typ);
        EXPECT_EQ(w.rowy, t.rowy) << t.typ.toString().toStdString();
        EXPECT_EQ(w.dreny, t.dreny) << t.typ.toString().toStdString();
    }

    struct A {
        const char* tekst;
        const char* wynik;
        const char* blad;
    };
    // Each row is an input text and either the expected area or, with a null wynik, the exact
    // refusal; every refusal begins with the field name given to PoleLiczbowe::powierzchnia.
    // Worked cases: "1,2345" takes the comma as the decimal point, " 10 ha" drops the spaces and
    // the unit, an empty text reads as 0, and "12 345,67891" gets past its grouping spaces but is
    // refused for its fifth decimal.
    const A przypadki[] = {
        {"1,2345", "1.2345", ""},
        {" 10 ha", "10", ""},
        {"", "0", ""},
        {"1.23456", nullptr, "Pole \"Powierzchnia dreny\": powierzchnia może mieć najwyżej 4 miejsca po przecinku."},
        {"-0.5", nullptr, "Pole \"Powierzchnia dreny\": powierzchnia nie może być ujemna."},
        {"dwa", nullptr, "Pole \"Powierzchnia dreny\": \"dwa\" nie jest poprawną powierzchnią."},
        {"1e3", nullptr, "Pole \"Powierzchnia dreny\": \"1e3\" nie jest poprawną powierzchnią."},
        {"-0", nullptr, "Pole \"Powierzchnia dreny\": \"-0\" nie jest poprawną powierzchnią."},
        {"\U0001F600", nullptr, "Pole \"Powierzchnia dreny\": \"\U0001F600\" nie jest poprawną powierzchnią."},
        {"12 345,67891", nullptr,
         "Pole \"Powierzchnia dreny\": powierzchnia może mieć najwyżej 4 miejsca po przecinku."},
        // What NUMERIC(15,4) holds, and no more.
        {"99 999 999 999,9999 ha", "99999999999.9999", ""},
        {"100000000000000", nullptr,
         "Pole \"Powierzchnia dreny\": powierzchnia może wynosić najwyżej 99\u00A0999\u00A0999\u00A0999,9999\u00A0ha."},
    };
    for (const A& a : przypadki) {
        const wspolne::OdczytLiczby m = wspolne::odczytajLiczbe(
            QString::fromUtf8(a.tekst), wspolne::PoleLiczbowe::powierzchnia(QStringLiteral("Powierzchnia dreny")));
        // ASSERT rather than EXPECT: a row meant to parse that does not stops the whole test, so
        // wartosc is never compared after a failed read.
        if (a.wynik) {
            ASSERT_TRUE(m.poprawny) << a.tekst;
            EXPECT_EQ(m.wartosc, ha(a.wynik)) << a.tekst;
        } else {
            // For refusals only the message is compared, not wartosc.
            EXPECT_FALSE(m.poprawny) << a.tekst;
            EXPECT_EQ(m.blad, QString::fromUtf8(a.blad)) << a.tekst;
        }
    }
}

// sprawdzZapis decides from a StanZapisu whether the parcel may be saved, whether the area-change
// notice is due, and the values to store; pow is powD plus powM, e.g. 1.0001 + 2.0002 = 3.0003.
TEST(ParcelAreas, SaveRules)
{
    struct T {
        const char* opis;
        rejestry::StanZapisu s;
        bool zapisz, notice;
        QString odmowa;
        int platnik, dz;
        const char* pow;
    };
    // Builds a StanZapisu from the earlier powD, powM and pow values (d0, m0, p0), the new powD
    // and powM as texts for ha, and the lease, lessee and payer fields.
    auto stan = [](Value d0, Value m0, Value p0, const char* d, const char* m, int dzierzawa, int idDz, int platnik) {
        rejestry::StanZapisu s;
        s.powDPrzed = d0;
        s.powMPrzed = m0;
        s.powPrzed = p0;
        s.powD = ha(d);
        s.powM = ha(m);
        s.dzierzawa = dzierzawa;
        s.idDzierzawcy = idDz;
        s.platnik = platnik;
        return s;
    };
    // A default Value, given as all three earlier areas for a parcel with none saved yet; those
    // rows expect no notice.
    const Value n;
    // Traced: with dzierzawa 0, lessee 3 and payer 1 come back as 0 and 0, while with dzierzawa 1
    // both are kept; raising powD from 1 to 1.5 against earlier areas of 1 and 1 sets the notice
    // and gives pow 2.5; a lease with no lessee and a negative powD are refused with their texts.
    const T przypadki[] = {
        {"new parcel, no notice", stan(n, n, n, "1.0001", "2.0002", 0, 0, 0), true, false, {}, 0, 0, "3.0003"},
        {"lease without lessee", stan(n, n, n, "1", "1", 1, 0, 1), false, false, rejestry::tekstBrakDzierzawcy(), 0, 0,
         "2"},
        {"not leased, lessee as payer",
         stan(Value(ha("1")), Value(ha("1")), Value(ha("2")), "1", "1", 0, 3, 1),
         true,
         false,
         {},
         0,
         0,
         "2"},
        {"leased with lessee paying",
         stan(Value(ha("1")), Value(ha("1")), Value(ha("2")), "1", "1", 1, 3, 1),
         true,
         false,
         {},
         1,
         3,
         "2"},
        {"area changed: notice",
         stan(Value(ha("1")), Value(ha("1")), Value(ha("2")), "1.5", "1", 0, 0, 0),
         true,
         true,
         {},
         0,
         0,
         "2.5"},
        {"negative area", stan(n, n, n, "-1", "1", 0, 0, 0), false, false,
         QStringLiteral("Powierzchnia działki nie może być ujemna."), 0, 0, "0"},
    };
    for (const T& t : przypadki) {
        const auto w = rejestry::sprawdzZapis(t.s);
        EXPECT_EQ(w.zapisz, t.zapisz) << t.opis;
        EXPECT_EQ(w.zmianaPowierzchni, t.notice) << t.opis;
        EXPECT_EQ(w.odmowa, t.odmowa) << t.opis;
        // platnik, idDzierzawcy and pow are compared only when saving is allowed, so a refused
        // row's last three fields go unchecked.
        if (w.zapisz) {
            EXPECT_EQ(w.platnik, t.platnik) << t.opis;
            EXPECT_EQ(w.idDzierzawcy, t.dz) << t.opis;
            EXPECT_EQ(w.pow, ha(t.pow)) << t.opis;
        }
    }
    // The document number passed in is placed inside the refusal text, after "z dokumentu" and a
    // line break.
    EXPECT_EQ(
        rejestry::tekstDokumentSkladkowy(true, "SKL 12"),
        QStringLiteral("Dla wybranej działki został już wystawiony dokument składkowy.\n\nUsuwanie zablokowane.\n\n"
                       "Jeżeli chcesz usunąć działkę należy z dokumentu\nSKL 12 usunąć pozycję z tą działką."));
}
