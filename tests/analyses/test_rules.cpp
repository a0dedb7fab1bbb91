// Rules of the parameter window and the result viewer without windows: computed
// parameters, values typed into the window, the values a run binds by name, colour
// rules, the kind a definition's number names, the clipboard and CSV forms, the literal field filter and the refresh
// figures.
#include "analyses/rules/OpisNiepowodzenia.h"
#include "analyses/rules/ParametryObliczane.h"
#include "analyses/rules/PrzebiegAnalizy.h"
#include "analyses/rules/RegulaKoloru.h"
#include "analyses/rules/TrybUruchomienia.h"
#include "analyses/rules/WidokWyniku.h"
#include "platform/data/DbError.h"
#include "platform/ini/IniFile.h"
#include "tests/support/WatkiBezStartu.h"

#include <QDate>
#include <QSet>
#include <QThread>
#include <mutex>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::analizy;

namespace {

ParametrWejsciowy par(const QString& nazwa, Value w, const QString& wzor = {})
{
    ParametrWejsciowy p;
    p.Nazwa = nazwa;
    p.NazwaWyswietlana = QStringLiteral("Param ") + nazwa;
    p.Wartosc = std::move(w);
    p.CzyWzor = !wzor.isEmpty();
    p.Wzor = wzor;
    return p;
}

Value i64(std::int64_t v) { return Value(v); }

// Two columns (NAZWA text, KWOTA double) with the given rows.
void wypelnij(Dataset& ds, const QVector<std::pair<QString, double>>& wiersze)
{
    ResultSet rs;
    FieldDef n;
    n.name = QStringLiteral("NAZWA");
    n.type = FieldType::String;
    n.size = 40;
    FieldDef k;
    k.name = QStringLiteral("KWOTA");
    k.type = FieldType::Double;
    rs.fields = {n, k};
    for (const auto& [a, b] : wiersze)
        rs.rows.push_back(Row {Value(a), Value(b)});
    ds.openFrom(rs);
}

} // namespace

TEST(ParametryObliczane, FormulasAsATable)
{
    struct Przypadek {
        const char* opis;
        std::vector<ParametrWejsciowy> parametry;
        int ktory; // index of the parameter checked
        QString wynik; // its value as text, or the error text expected
        bool blad = false;
    };
    const QVector<Przypadek> przypadki = {
        {"[A]*2 with A = 3", {par("A", i64(3)), par("B", {}, "[A]*2")}, 1, "6"},
        {"name case-insensitive", {par("A", i64(3)), par("B", {}, "[a]+1")}, 1, "4"},
        {"chain: later sees earlier result",
         {par("A", i64(2)), par("B", {}, "[A]*10"), par("C", {}, "[b]+[A]")},
         2,
         "22"},
        {"decimal comma value", {par("A", Value(12.5)), par("B", {}, "[A]*2")}, 1, "25"},
        {"missing name",
         {par("A", i64(1)), par("B", {}, "[X]+1")},
         1,
         QStringLiteral("Błąd obliczania parametru Param Bze wzoru."),
         true},
        {"text in quotes", {par("T", Value(QStringLiteral("Jan"))), par("B", {}, "\"[T]\"")}, 1, "Jan"},
        {"null referenced",
         {par("A", Value()), par("B", {}, "[A]+1")},
         1,
         QStringLiteral("Nie można przekształcić wartości pustej (Null) na tekst."),
         true},
        // One pass: the value holding its own reference is not searched again.
        {"value with a reference", {par("T", Value(QStringLiteral("[T]"))), par("B", {}, "\"[T]\"")}, 1, "[T]"},
    };
    for (auto p : przypadki) {
        SCOPED_TRACE(p.opis);
        if (p.blad) {
            try {
                ObliczParametry(p.parametry);
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_EQ(e.text(), p.wynik);
            }
            continue;
        }
        ObliczParametry(p.parametry);
        EXPECT_EQ(tekstDoWzoru(p.parametry[size_t(p.ktory)].Wartosc), p.wynik);
    }
}

TEST(ParametryObliczane, TextWithoutQuotesIsANameForTheParser)
{
    std::vector<ParametrWejsciowy> p = {par("T", Value(QStringLiteral("Jan"))), par("B", {}, "[T]")};
    EXPECT_THROW(ObliczParametry(p), std::runtime_error);
    // The substitution alone leaves the text bare, and a date as the system writes it.
    std::vector<ParametrWejsciowy> d = {par("D", Value(QDate(2024, 1, 31)))};
    EXPECT_EQ(PodstawParametry(QStringLiteral("[D]-[d]x[nie"), d, QString()),
              QStringLiteral("2024-01-31-2024-01-31x[nie"));
}

TEST(ParametryObliczane, ValuesTypedIntoTheWindow)
{
    struct P {
        int typ;
        const char* tekst;
        std::optional<QString> wynik;
    };
    const QVector<P> przypadki = {
        {2, "", "0"},
        {4, "17", "17"},
        {2, "12a", std::nullopt},
        {2, "99999999999", std::nullopt},
        {4, "99999999999", std::nullopt},
        {4, "-2147483648", "-2147483648"},
        {4, "2147483648", std::nullopt},
        {3, "12,5", "12.5"},
        {3, "", "0"},
        {3, "12.5", std::nullopt},
        {3, "abc", std::nullopt},
        {3, "-0,25", "-0.25"},
        {6, " tekst ", " tekst "},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        const auto w = wartoscZEdycji(p.typ, QString::fromUtf8(p.tekst));
        ASSERT_EQ(w.has_value(), p.wynik.has_value());
        if (w) {
            EXPECT_EQ(w->toString(), *p.wynik);
        }
    }
    EXPECT_EQ(wartoscDomyslna(5).toDate(), QDate::currentDate());
    EXPECT_EQ(wartoscDomyslna(7).toInt64(), 0);
}

// What a query or procedure parameter gets by its name; a later match wins.
TEST(WartosciParametrow, BindingByNameAsATable)
{
    std::vector<ParametrWejsciowy> parametry {par("id_min", Value(5)), par("ID_KTH", Value(9)), par("X", Value(1)),
                                              par("x", Value(2))};
    parametry[0].TekstWyswietlany = QString::fromUtf8("pięć");
    const int kluczHosta = 77;
    struct Przypadek {
        QString nazwa;
        int tryb;
        bool zera;
        Value oczekiwana;
    };
    const QVector<Przypadek> przypadki {
        {"TYP_URUCHOM", 3, false, Value(3)}, // the run's mode
        {"ID_MIN", 0, false, Value(5)}, // NAZWA upper-cased
        {"id_min", 0, false, Value(5)}, // the SQL name upper-cased too
        {"S_ID_MIN", 0, false, Value(QString::fromUtf8("pięć"))}, // the display text
        {"ID_KTH", 1, false, Value(kluczHosta)}, // the host's key in the web-service mode
        {"ID_KTH", 3, false, Value(9)}, // the parameter in any other
        {"X", 0, false, Value(2)}, // the later of two matches
        {"NIEZNANY", 0, true, Value(0)}, // a before-procedure's unbound inputs
        {"NIEZNANY", 0, false, Value()}, // any other's
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa.toStdString() + " mode " + std::to_string(p.tryb));
        const Params w = wartosciParametrow({p.nazwa}, p.zera, parametry, TrybUruchomienia(p.tryb), kluczHosta);
        const Value v = w.value(p.nazwa);
        EXPECT_EQ(v.isNull(), p.oczekiwana.isNull());
        EXPECT_EQ(v.toString(), p.oczekiwana.toString());
    }
}

// Only the numbers UDX_SYS gives a kind become one: a graphic analysis is drawn, anything
// else unknown is shown as a table would be, never taken for a kind by its number.
TEST(RodzajAnalizy, OnlyKnownNumbersNameAKind)
{
    const struct {
        int idAnTyp;
        RodzajAnalizy rodzaj;
    } przypadki[] = {{1, RodzajAnalizy::Tabelaryczna}, {2, RodzajAnalizy::Graficzna}, {0, RodzajAnalizy::Nieznany},
                     {-1, RodzajAnalizy::Nieznany},    {3, RodzajAnalizy::Nieznany},  {99, RodzajAnalizy::Nieznany}};
    for (const auto& p : przypadki)
        EXPECT_EQ(rodzajAnalizy(p.idAnTyp), p.rodzaj) << p.idAnTyp;
}

TEST(RegulaKoloru, RulesAsATable)
{
    Dataset ds;
    wypelnij(ds, {{QStringLiteral("Jan"), 1200.0}, {QStringLiteral("Ewa"), 50.0}});
    struct P {
        const char* tlo;
        const char* czcionka;
        std::optional<RegulaKoloru::Kolory> pierwszy, drugi;
        bool blad = false;
    };
    using K = RegulaKoloru::Kolory;
    const QVector<P> przypadki = {
        {"JEŻELI(KWOTA>1000;255;(-1))", "-1", std::nullopt, std::nullopt},
        {"JEŻELI(KWOTA>1000;255;(-1))", "0", K {255, 0}, std::nullopt},
        {"JEŻELI(kwota>1000;255;(-1))", "0", K {255, 0}, std::nullopt}, // field found ignoring case
        {"JEŻELI(KWOTA>1000;255;-1)", "0", K {255, 0}, std::nullopt, true}, // error 4 on the false branch
        {"JEŻELI(BRAK>1;255;65280)", "0", K {65280, 0}, K {65280, 0}}, // missing column: empty value
        {"(KWOTA", "0", std::nullopt, std::nullopt, true}, // syntax error
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tlo);
        RegulaKoloru r(QString::fromUtf8(p.tlo), QString::fromUtf8(p.czcionka), ds.fields());
        const auto a = r.kolory(ds.rowAt(0));
        const auto b = r.kolory(ds.rowAt(1));
        ASSERT_EQ(a.has_value(), p.pierwszy.has_value());
        if (a) {
            EXPECT_EQ(a->tlo, p.pierwszy->tlo);
            EXPECT_EQ(a->czcionka, p.pierwszy->czcionka);
        }
        if (!p.blad) {
            ASSERT_EQ(b.has_value(), p.drugi.has_value());
            if (b) {
                EXPECT_EQ(b->tlo, p.drugi->tlo);
            }
        }
        EXPECT_EQ(!r.blad().isEmpty(), p.blad);
        EXPECT_EQ(r.aktywna(), !p.blad);
    }
    RegulaKoloru r(QStringLiteral("KWOTA+KWOTA+X"), QStringLiteral("0"), ds.fields());
    EXPECT_EQ(r.zmienneTla(), (QStringList {"KWOTA", "KWOTA", "X"}));
}

TEST(WidokWyniku, ClipboardAndCsvByteForByte)
{
    Dataset ds;
    wypelnij(ds, {{QStringLiteral("Jan"), 12.5}, {QStringLiteral("Łódź \"Żółw\""), -3.0}});
    const QVector<KolumnaWyniku> k = {{"NAZWA", "Nazwa"}, {"KWOTA", "Kwota \"zł\""}};
    EXPECT_EQ(tekstSchowka(ds, k), QStringLiteral("\"Nazwa\"\t\"Kwota zł\"\t\r\nJan\t12,5\t\r\nŁódź Żółw\t-3\t\r\n"));
    EXPECT_TRUE(ds.eof());
    const QStringList linie = linieCsv(ds, k, false);
    const QByteArray bajty = plikCsv(linie);
    EXPECT_EQ(bajty,
              QByteArray("\"Nazwa\";\"Kwota z\xB3\";\r\nJan;12,5;\r\n\xA3\xF3"
                         "d\x9F \xAF\xF3\xB3w;-3;"));
    EXPECT_EQ(linieCsv(ds, k, true), (QStringList {"Jan;12,5;", QStringLiteral("Łódź Żółw;-3;")}));
}

// Each column as wide as its widest text (title or value) + 15, the cursor back on the
// first row; a text repeated down the rows is measured once, as a large result repeats
// its names and places.
TEST(WidokWyniku, ColumnsAsWideAsTheirWidestTextMeasuredOnce)
{
    Dataset ds;
    wypelnij(ds,
             {{QStringLiteral("Gąbin"), 1.0},
              {QStringLiteral("Łąck"), 22.5},
              {QStringLiteral("Gąbin"), 1.0},
              {QStringLiteral("Goniądz"), 1.0}});
    const QVector<KolumnaWyniku> k = {{"NAZWA", "Miejscowość"}, {"KWOTA", "Kwota"}};
    QStringList mierzone;
    const QVector<int> w = SzerokosciKolumn(ds, k, [&mierzone](const QString& t) {
        mierzone << t;
        return int(t.size()) * 10;
    });
    EXPECT_EQ(w, (QVector<int> {110 + 15, 50 + 15}));
    EXPECT_EQ(mierzone.size(), QSet<QString>(mierzone.begin(), mierzone.end()).size())
        << mierzone.join(u'|').toStdString();
    EXPECT_TRUE(mierzone.contains(QStringLiteral("Goniądz")));
    EXPECT_EQ(ds.recNo(), 0);
}

namespace {

// A result of 3001 records for the columns measured side by side, the widest text on the
// last record alone (a large column is measured in parts); its columns name the same field
// twice and a field the result lacks (measured as empty).
void wynikDoMierzenia(Dataset& ds)
{
    QVector<std::pair<QString, double>> wiersze;
    for (int i = 0; i < 3000; ++i)
        wiersze.push_back({QStringLiteral("Miejscowość %1").arg(i % 97), i * 1.25});
    wiersze.push_back({QStringLiteral("Miejscowość na ostatnim wierszu"), 0.5});
    wypelnij(ds, wiersze);
    ds.moveTo(5);
}
const QVector<KolumnaWyniku> kKolumnyMierzone
    = {{"NAZWA", "Miejscowość"}, {"KWOTA", "Kwota"}, {"NAZWA", "N"}, {"BRAK", "Kolumna bez pola"}};
int szerokoscTekstu(const QString& t) { return int(t.size()) * 7 + int(t.count(u'ś')) * 3; }

// One measure per worker, each noting the threads it was called from.
struct Mierniki {
    std::mutex m;
    QVector<QSet<Qt::HANDLE>> watki = QVector<QSet<Qt::HANDLE>>(4);
    QVector<std::function<int(const QString&)>> lista;
    Mierniki()
    {
        for (int i = 0; i < watki.size(); ++i)
            lista << [this, i](const QString& t) {
                const std::lock_guard<std::mutex> l(m);
                watki[i].insert(QThread::currentThreadId());
                return szerokoscTekstu(t);
            };
    }
};

} // namespace

// Columns measured side by side: the widths of one measure, each worker's measure
// called from one thread only (a font's loaded data is not shared between threads),
// and a failing measure reported to the caller.
TEST(WidokWyniku, ColumnsMeasuredSideBySideAsWideAsOneByOne)
{
    Dataset ds;
    wynikDoMierzenia(ds);
    const QVector<KolumnaWyniku>& k = kKolumnyMierzone;
    const auto szerokosc = szerokoscTekstu;
    const QVector<int> poKolei = SzerokosciKolumn(ds, k, szerokosc);
    EXPECT_EQ(poKolei[0], szerokosc(QStringLiteral("Miejscowość na ostatnim wierszu")) + 15);

    Mierniki mierniki;
    ds.moveTo(5);
    EXPECT_EQ(SzerokosciKolumn(ds, k, mierniki.lista), poKolei);
    EXPECT_EQ(ds.recNo(), 0);
    for (const auto& w : mierniki.watki)
        EXPECT_LE(w.size(), 1);

    QVector<std::function<int(const QString&)>> zawodne(4, [](const QString& t) {
        if (t == QLatin1String("3748,75"))
            throw DbError(QStringLiteral("nie zmierzono"));
        return int(t.size());
    });
    EXPECT_THROW(SzerokosciKolumn(ds, k, zawodne), DbError);
}

// Where no thread can be started the caller measures every column itself, as wide.
TEST(WidokWyniku, ColumnsMeasuredWithoutAThreadToBeHadOnTheCallersThread)
{
    Dataset ds;
    wynikDoMierzenia(ds);
    const QVector<int> poKolei = SzerokosciKolumn(ds, kKolumnyMierzone, szerokoscTekstu);
    test::WatkiBezStartu bezWatkow;
    if (!bezWatkow.dziala())
        GTEST_SKIP() << "threads start here whatever their default stack";
    Mierniki mierniki;
    EXPECT_EQ(SzerokosciKolumn(ds, kKolumnyMierzone, mierniki.lista), poKolei);
    QSet<Qt::HANDLE> wszystkie;
    for (const auto& w : mierniki.watki)
        wszystkie.unite(w);
    EXPECT_EQ(wszystkie, QSet<Qt::HANDLE> {QThread::currentThreadId()});
}

TEST(WidokWyniku, FilterIsLiteral)
{
    Dataset ds;
    wypelnij(ds,
             {{QStringLiteral("ab"), 1},
              {QStringLiteral("O'Brien"), 2},
              {QStringLiteral("100%"), 3},
              {QStringLiteral("a_b"), 4},
              {QStringLiteral("axb"), 5},
              {QStringLiteral("ŁÓDŹ"), 6}});
    struct P {
        const char* tekst;
        QStringList nazwy;
    };
    const QVector<P> przypadki = {
        {"ab", {"ab"}},      {"o'b", {"O'Brien"}}, {"%", {"100%"}},
        {"_", {"a_b"}},      {"a_b", {"a_b"}},     {"łódź", {QStringLiteral("ŁÓDŹ")}},
        {"' or 1=1 --", {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        FiltrPola f {QStringLiteral("NAZWA"), QString::fromUtf8(p.tekst)};
        ds.setRecordFilter(f.warunek(ds));
        ds.setFiltered(true);
        QStringList nazwy;
        for (int i = 0; i < ds.rowCount(); ++i)
            nazwy << ds.valueAt(i, 0).toString();
        EXPECT_EQ(nazwy, p.nazwy);
    }
    ds.setFiltered(false);
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ((FiltrPola {"NAZWA", "ab"}.opis()), QStringLiteral(" upper(NAZWA)  like '%AB%'"));
    EXPECT_THROW((FiltrPola {"BRAK", "x"}.warunek(ds)), DbError);
}

TEST(WidokWyniku, RefreshFigures)
{
    EXPECT_EQ(OdswiezanieAuto::interwal("10"), 10);
    EXPECT_EQ(OdswiezanieAuto::maksimumPaska(10), 91);
    EXPECT_EQ(OdswiezanieAuto::interwal("0"), 0);
    EXPECT_EQ(OdswiezanieAuto::interwal("-5"), 0);
    EXPECT_EQ(OdswiezanieAuto::interwal("x"), std::nullopt);
    const int duzy = *OdswiezanieAuto::interwal("99999999999");
    EXPECT_EQ(duzy, OdswiezanieAuto::kMaksSekund);
    EXPECT_GT(OdswiezanieAuto::milisekundy(duzy), 0);
    EXPECT_EQ(OdswiezanieAuto::napisWlacz("10"), QStringLiteral("Włącz automatyczne odświeżanie co 10 sek."));
}

// A failed run as the clerk reads it: the registered database named in Polish, our own
// sentences kept, the engine's status lines (English, "-" continuations) in the detail
// only, each told apart where it arose, whatever letters it holds.
TEST(OpisNiepowodzenia, TheEnginesWordsGoToTheDetail)
{
    const QString polaczenie = QStringLiteral("Błąd połączenia z bazą: ORVEN");
    const QString zajety = QStringLiteral("I/O error during \"lock\" operation for file \"/srv/dane/orven.fdb\"\n"
                                          "-Database already opened with engine instance, incompatible with current");
    const QString naSerwerze
        = QStringLiteral("I/O error during \"open\" operation for file \"/home/łukasz/orven.fdb\"\n"
                         "-Error while trying to open file");
    const QString sterownik
        = QStringLiteral("Sterownik MSSQL nie jest obsługiwany: ten program łączy się tylko z bazami Firebird (IB).");
    const QString limit = QStringLiteral("Serwer bazy danych srv nie odpowiedział w ciągu 10 s.");
    const QString siec = QStringLiteral("Unable to complete network request to host \"srv\".");
    const QString utracone = QStringLiteral("Utracono połączenie z bazą danych:\nsrv:/srv/dane/orven.fdb\n\n"
                                            "Operacja nie została wykonana.");
    const long kodSieci = KodBledu::BladSieci;
    struct Przypadek {
        const char* nazwa;
        QString przed; // a line of the run before the failure
        DbError blad; // as the run raises it
        QString tekst, szczegoly;
    };
    const Przypadek przypadki[] = {
        {"the database held by a server",
         {},
         bladPolaczenia("ORVEN", DbError::fromEngine(zajety, 335544344, -902)),
         polaczenie,
         zajety},
        {"a Polish letter in the engine's path",
         {},
         bladPolaczenia("ORVEN", DbError::fromEngine(naSerwerze, 335544344, -902)),
         polaczenie,
         naSerwerze},
        {"our refusal stays", {}, bladPolaczenia("ORVEN", DbError(sterownik)), polaczenie + "\n" + sterownik, {}},
        {"our sentence stays, the engine's goes",
         {},
         bladPolaczenia("ORVEN", DbError::quoting(limit, siec, kodSieci, -902)),
         polaczenie + "\n" + limit,
         siec},
        {"the data layer's loss, its words behind it",
         {},
         bladPolaczenia("ORVEN", DbError(utracone, kodSieci, -902).withDetail(siec)),
         polaczenie + "\n" + utracone,
         siec},
        {"after the lines before it", QStringLiteral("Ostrzeżenie."),
         bladPolaczenia("ORVEN", DbError::fromEngine(zajety, 335544344, -902)),
         QStringLiteral("Ostrzeżenie.\n") + polaczenie, zajety},
        {"another failure as it is",
         {},
         bladKroku(QStringLiteral("Błąd wykonania zapytania wynikowego: WYNIK"),
                   DbError::fromEngine(siec, kodSieci, -902)),
         QStringLiteral("Błąd wykonania zapytania wynikowego: WYNIK\n") + siec,
         {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        OpisNiepowodzenia o {p.przed, {}, false};
        o.dodaj(OpisNiepowodzenia::z(p.blad));
        EXPECT_EQ(o.tekst, p.tekst);
        EXPECT_EQ(o.szczegoly, p.szczegoly);
        // The run log keeps every line, the engine's after ours.
        EXPECT_EQ(OpisNiepowodzenia::z(p.blad).calosc(),
                  p.szczegoly.isEmpty() ? p.blad.text() : p.blad.text() + "\n" + p.szczegoly);
        EXPECT_FALSE(o.pokazany);
    }
    // The engine's code stays; a loss the clerk was asked about already is told no more.
    DbError odrzucone = DbError(utracone, kodSieci, -902);
    odrzucone.markShown();
    const DbError b = bladPolaczenia("ORVEN", odrzucone);
    EXPECT_EQ(b.gdsCode(), kodSieci);
    EXPECT_TRUE(b.connectionLost());
    EXPECT_TRUE(OpisNiepowodzenia::z(bladKroku("Błąd wykonania zapytania: X", b)).pokazany);
}
