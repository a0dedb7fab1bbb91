// The printouts' value rules without a database: amount due, days overdue, legal
// texts, transfer form, area columns, template by kind and the serial walk.
#include "documents/rules/WydrukDokumentow.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::dokumenty;

namespace {
// Parses a literal amount and dereferences the result unchecked, so it is only fed literals that
// parse.
Money m(const char* t) { return *Money::parse(QString::fromLatin1(t)); }
} // namespace

TEST(WydrukReguly, AmountDueIsTheBalanceClampedAtZero)
{
    // The expected balances fit the first value minus the second plus the third minus the fourth:
    // 21.30 − 5 + 20 − 0 = 36.30, and for the overpayment 10 − 25.50 + 0 − 4 = −19.50.
    const SaldoKontrahenta winien {m("21.30"), m("5"), m("20"), m("0")};
    EXPECT_EQ(Saldo(winien), m("36.30"));
    EXPECT_EQ(DoZaplaty(winien), m("36.30"));
    const SaldoKontrahenta nadplata {m("10"), m("25.50"), m("0"), m("4")}; // overpaid
    EXPECT_EQ(Saldo(nadplata), m("-19.50"));
    // A negative balance gives an amount due of zero, not a negative one.
    EXPECT_EQ(DoZaplaty(nadplata), Money());
}

TEST(WydrukReguly, DaysOverdueFromTheDueDateMinusOneNeverNegative)
{
    // From 31 March to 10 April is 10 days, less one gives 9. On 1 April that gives 0, and a date
    // before the due date clamps to 0 instead of going negative.
    EXPECT_EQ(DniPoTerminie(QDate(2026, 3, 31), QDate(2026, 4, 10)), 9);
    EXPECT_EQ(DniPoTerminie(QDate(2026, 3, 31), QDate(2026, 4, 1)), 0);
    EXPECT_EQ(DniPoTerminie(QDate(2026, 3, 31), QDate(2026, 3, 1)), 0);
    // An invalid due date gives no count at all rather than 0.
    EXPECT_EQ(DniPoTerminie(QDate(), QDate(2026, 3, 1)), std::nullopt);
}

TEST(WydrukReguly, LegalTextReplacesTheFirstOccurrenceOfEachPlaceholderOnly)
{
    const DanePodstawyPrawnej d {"Spółka \"Łąka\" #DATA_DOK_ROK#", "Alfa, ul. Polna 3", "00-001 Alfa",
                                 QDate(2026, 5, 10), Value(m("1234.8"))};
    const QString t = "#SPOLKA_NAZWA# i #SPOLKA_NAZWA#; #SPOLKA_ADRES#, #SPOLKA_KOD_POCZTOWY#; rok #DATA_DOK_ROK#; "
                      "koszt #KOSZT_UPOMNIENIA# #KOSZT_UPOMNIENIA#";
    // The company name carries a placeholder of a later step: an inserted value is
    // text, never searched again, so the year goes where the template put it.
    EXPECT_EQ(PodstawPrawna(t, d, false),
              "Spółka \"Łąka\" #DATA_DOK_ROK# i #SPOLKA_NAZWA#; Alfa, ul. Polna 3, 00-001 Alfa; rok 2026; "
              "koszt 1234,8 #KOSZT_UPOMNIENIA#");
    // With the flag set, the cost is printed with a thousands space and two decimals (1 234,80).
    // Without it, the same 1234.8 prints as 1234,8.
    EXPECT_EQ(PodstawPrawna("koszt #KOSZT_UPOMNIENIA#", d, true), "koszt 1 234,80");
    EXPECT_EQ(PodstawPrawna("", d, true), "");
    const DanePodstawyPrawnej bez {"A", "", "", QDate(), Value()};
    // A missing date, a null cost and an empty address each become empty text, so only the
    // separators are left.
    EXPECT_EQ(PodstawPrawna("#KOSZT_UPOMNIENIA#|#DATA_DOK_ROK#|#SPOLKA_ADRES#", bez, false), "||");
}

TEST(WydrukReguly, TransferFormByTheCompanysSetting)
{
    struct Case {
        const char* opis;
        SzablonDokumentu s;
        Value przelew, przelewWezw;
        bool widoczny, pusta;
        const char* kwota;
        const char* tytul;
    };
    const Value n = Value::null(FieldType::Integer);
    const QString dlugi
        = "SKL 7/2026 +należności. Składka członkowska na konserwację urządzeń melioracyjnych za okres 2026";
    // Contribution templates follow the first setting: 0 or null gives no form, 1 gives the
    // document's amount, 2 gives the amount due with a long title, and 3 gives a visible form with
    // its amount left empty. The demand letter follows only the second setting.
    const Case cases[] = {
        {"contribution, 0: none", SzablonDokumentu::Skl, Value(0), Value(1), false, false, "0",
         "Składka członkowska: SKL 7/2026"},
        {"contribution, null: none", SzablonDokumentu::Skl, n, n, false, false, "0", "Składka członkowska: SKL 7/2026"},
        {"contribution, 1: the document's amount", SzablonDokumentu::Skl, Value(1), Value(0), true, false, "12.50",
         "Składka członkowska: SKL 7/2026"},
        {"contribution, 2: the amount due, long title", SzablonDokumentu::Skl, Value(2), Value(0), true, false, "36.30",
         nullptr},
        {"contribution, 3: empty amounts", SzablonDokumentu::Skl, Value(3), Value(0), true, true, "0",
         "Składka członkowska: SKL 7/2026"},
        {"second template follows the same setting", SzablonDokumentu::Skl1, Value(2), Value(0), true, false, "36.30",
         nullptr},
        {"demand letter, 1: the amount due", SzablonDokumentu::Wez, Value(0), Value(1), true, false, "36.30",
         "Składka członkowska: SKL 7/2026"},
        {"demand letter, 0: none", SzablonDokumentu::Wez, Value(2), Value(0), false, false, "0",
         "Składka członkowska: SKL 7/2026"},
        {"reminder: never", SzablonDokumentu::UpPoz, Value(1), Value(1), false, false, "0",
         "Składka członkowska: SKL 7/2026"},
        {"write-off: never", SzablonDokumentu::Um, Value(1), Value(1), false, false, "0",
         "Składka członkowska: SKL 7/2026"},
    };
    for (const Case& c : cases) {
        // Every case gets the same inputs, document amount 12.50 and amount due 36.30, so the
        // expected amount shows which of the two was chosen.
        const FormularzPrzelewu f
            = Przelew(c.s, c.przelew, c.przelewWezw, m("12.50"), m("36.30"), "SKL 7/2026", QDate(2026, 2, 1));
        EXPECT_EQ(f.widoczny, c.widoczny) << c.opis;
        EXPECT_EQ(f.kwotaPusta, c.pusta) << c.opis;
        EXPECT_EQ(f.kwota, m(c.kwota)) << c.opis;
        EXPECT_EQ(f.tytul, c.tytul ? QString::fromUtf8(c.tytul) : dlugi) << c.opis;
    }
}

TEST(WydrukReguly, AreaColumnsAndTemplatesByKind)
{
    // Ground kind 0 shows both area columns, 1 only the reclaimed one and 2 only the drained one.
    EXPECT_TRUE(KolumnyWgTypuGruntu(Value(0)).drenowane && KolumnyWgTypuGruntu(Value(0)).meliorowane);
    EXPECT_TRUE(!KolumnyWgTypuGruntu(Value(1)).drenowane && KolumnyWgTypuGruntu(Value(1)).meliorowane);
    EXPECT_TRUE(KolumnyWgTypuGruntu(Value(2)).drenowane && !KolumnyWgTypuGruntu(Value(2)).meliorowane);
    // A null kind still shows the drained column.
    EXPECT_TRUE(KolumnyWgTypuGruntu(Value::null(FieldType::Integer)).drenowane);

    const Value n = Value::null(FieldType::Integer);
    // Kind 1 picks the second contribution template only for 101. Other values, including 0 and
    // null, give the first.
    EXPECT_EQ(SzablonDlaRodzaju(1, Value(100)), SzablonDokumentu::Skl);
    EXPECT_EQ(SzablonDlaRodzaju(1, Value(101)), SzablonDokumentu::Skl1);
    EXPECT_EQ(SzablonDlaRodzaju(1, Value(0)), SzablonDokumentu::Skl);
    EXPECT_EQ(SzablonDlaRodzaju(1, n), SzablonDokumentu::Skl);
    EXPECT_EQ(SzablonDlaRodzaju(0, Value(101)), SzablonDokumentu::UpPoz);
    EXPECT_EQ(SzablonDlaRodzaju(3, n), SzablonDokumentu::Wez);
    EXPECT_EQ(SzablonDlaRodzaju(4, n), SzablonDokumentu::Um);
    // Any kind other than 0, 1, 3 and 4 has no template, whatever the second value is.
    for (int k : {2, 10, 11, 12, 13, 100})
        EXPECT_EQ(SzablonDlaRodzaju(k, Value(100)), SzablonDokumentu::Brak) << k;
}

TEST(WydrukReguly, SerialWalkKeepsTheOrderAndAsksTheStopKeyBeforeEachDocument)
{
    const QVector<DokumentDoDruku> lista = {{11, 1, false}, {12, 0, false}, {13, 1, true}, {14, 1, false},
                                            {15, 3, false}, {16, 2, false}, {17, 0, false}};
    QStringList log;
    int pytania = 0;
    // The star marks a document the walk reports as first. In the expected log these are the
    // documents whose second value has not appeared earlier in the list: 11, 12, 15 and 16.
    auto drukuj
        = [&](const DokumentDoDruku& d, bool pierwszy) { log << QString::number(d.idDok) + (pierwszy ? "*" : ""); };
    WynikSerii w = PrzejdzSeryjnie(
        lista,
        [&] {
            log << "?";
            ++pytania;
            return false;
        },
        drukuj);
    // A "?" comes before every document, so the stop key is checked seven times for seven
    // documents.
    EXPECT_EQ(log.join(' '), "? 11* ? 12* ? 13 ? 14 ? 15* ? 16* ? 17");
    EXPECT_EQ(w.przejrzane, 7);
    EXPECT_FALSE(w.przerwane);

    // Enter held after the third document: the third is finished, nothing more.
    log.clear();
    pytania = 0;
    w = PrzejdzSeryjnie(
        lista, [&] { return ++pytania > 3; }, drukuj);
    EXPECT_EQ(log.join(' '), "11* 12* 13");
    EXPECT_EQ(w.przejrzane, 3);
    EXPECT_TRUE(w.przerwane);
    EXPECT_EQ(pytania, 4);
}
