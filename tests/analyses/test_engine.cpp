// The analysis engine on real UDX_SYS, UDX_WYN and ORVEN fixture databases, with
// SQLite for local SQL; the parameter window and the result viewer are scripted.
#include "tests/analyses/SilnikTest.h"
#include "common/Odmowa.h"
#include "analyses/rules/TabelaWartosciIN.h"
#include "analyses/rules/TabelaWynikowa.h"

#include <QThread>
#include <algorithm>

using namespace orven;
using namespace orven::analizy;
using namespace orven::schemat;
using namespace orven::test;
using namespace orven::wspolne;

// One engine per mode runs analysis 1, whose only parameter is ID_MIN. Mode 0 asks the scripted
// window. Mode 1 takes a packet row keyed by ID_AN_PARAM and uses its WARTOSC. Mode 2 reads the
// packet column named like the parameter, from row numerWierszaPakietu. Mode 3 uses what the code
// set. Modes 0 and 3 show the result in the viewer, while 1 and 2 return it as XML from wynik().
TEST_F(Silnik, RunsInEveryModeAndLogsEachRun)
{
    zapisz(prosta(1));
    SkryptParametrow okno;
    okno.wartosci.insert("ID_MIN", Value(2));
    SkryptPrzegladarki przegladarka;

    struct Tryb {
        int tryb;
        QString pakiet;
        int wierszPakietu;
        bool pokazuje;
    };
    // In mode 2 the packet holds 9 and then 2, and row 2 is chosen, so rows are counted from 1.
    // The run sees ID_MIN 2, the same as every other mode, and so the same two rows.
    const Tryb tryby[] = {
        {0, {}, -1, true},
        {1,
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID_AN_PARAM\"/><FIELD attrname=\"WARTOSC\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW ID_AN_PARAM=\"11\" WARTOSC=\"2\"/></ROWDATA></DATAPACKET>",
         -1, false},
        {2,
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID_MIN\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW ID_MIN=\"9\"/><ROW ID_MIN=\"2\"/></ROWDATA></DATAPACKET>",
         2, false},
        {3, {}, -1, true},
    };
    for (const Tryb& t : tryby) {
        SCOPED_TRACE(t.tryb);
        auto an = silnik();
        // Mode 3 needs the parameters loaded and set before the run. Names match without regard to
        // case. An unknown name is ignored when the second argument is false and refused with
        // Odmowa when it is true.
        if (t.tryb == 3) {
            EXPECT_EQ(an->WczytajParametry(1), QStringList {"ID_MIN"});
            an->UstawParametr("id_min", true, Value(2));
            an->UstawParametr("NIE_MA", false, Value(5));
            EXPECT_THROW(an->UstawParametr("NIE_MA", true, Value(5)), Odmowa);
        }
        // The viewer's count before this run, so that each mode's showing or not showing is
        // checked on its own.
        const int przed = przegladarka.pokazano;
        ZlecenieUruchomienia z {.idAnalizy = 1, .tryb = TrybUruchomienia(t.tryb), .idUzytkownika = 7};
        z.pakietXml = t.pakiet;
        z.numerWierszaPakietu = t.wierszPakietu;
        ASSERT_TRUE(an->Uruchom(z)) << an->komunikat().toStdString();
        EXPECT_EQ(an->komunikat(), "");
        if (t.pokazuje) {
            EXPECT_EQ(przegladarka.pokazano, przed + 1);
            EXPECT_EQ(przegladarka.nazwa, "WYNIK");
            ASSERT_EQ(przegladarka.wiersze.size(), 2);
            EXPECT_EQ(przegladarka.wiersze[0][1].toString(), "O'Brien");
            EXPECT_TRUE(an->wybrano());
        } else {
            EXPECT_EQ(przegladarka.pokazano, przed);
            // The apostrophe may be written escaped or as it is inside the XML attribute, and both
            // forms pass.
            EXPECT_TRUE(an->wynik().contains("NAZWA=\"O&apos;Brien\"") || an->wynik().contains("NAZWA=\"O'Brien\""))
                << an->wynik().toStdString();
            EXPECT_TRUE(an->wynik().contains(QString::fromUtf8("NAZWA=\"Łąck\"")));
            EXPECT_FALSE(an->wynik().contains(QString::fromUtf8("Gąbin")));
        }
    }
    // Only mode 0 opened the parameter window.
    EXPECT_EQ(okno.pokazano, 1);
    // The log has one row per run, in the order of tryby. Column 0 holds the analysis, 3 the mode
    // and 4 the value 4 in every row. Column 5 is empty because no run failed.
    const ResultSet l = log();
    ASSERT_EQ(l.rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.rows[i][0].toInt(), 1);
        EXPECT_EQ(l.rows[i][2].toInt(), 7); // the user who ran it
        EXPECT_EQ(l.rows[i][3].toInt(), tryby[i].tryb);
        EXPECT_EQ(l.rows[i][4].toInt(), 4);
        EXPECT_TRUE(l.rows[i][5].isNull());
    }
}

// A run stops before any query when its parameters have no source: a cancelled window, or mode 1
// or 2 without a packet. Since nothing ran, no log row is written either.
TEST_F(Silnik, ParametersMissingOrCancelledStopBeforeAnythingRuns)
{
    zapisz(prosta(1));
    SkryptParametrow okno;
    okno.anuluj = true;
    {
        auto an = silnik();
        EXPECT_FALSE(an->Uruchom({.idAnalizy = 1, .tryb = TrybUruchomienia::OknoParametrow, .idUzytkownika = 7}));
        EXPECT_EQ(an->komunikat(), QString::fromUtf8("Przerwano wprowadzanie parametrów wejściowych."));
    }
    for (const auto& [tryb, tekst] : {std::pair {1, "Brak wartości parametrów otrzymanych z WebService."},
                                      std::pair {2, "Brak wartości parametrów otrzymanych z UDX Serwer."}}) {
        auto an = silnik();
        EXPECT_FALSE(an->Uruchom({.idAnalizy = 1, .tryb = TrybUruchomienia(tryb), .idUzytkownika = 7}));
        EXPECT_EQ(an->komunikat(), QString::fromUtf8(tekst));
    }
    EXPECT_TRUE(log().rows.isEmpty());
}

// Analysis 5 is stored inactive and 0 has no definition. Both get the same not-found message
// carrying their id, and neither leaves a log row. The same request marked czyTest runs the
// inactive analysis and shows its result.
TEST_F(Silnik, InactiveOrMissingAnalysisIsNotFoundUnlessTesting)
{
    AnalizaDef a = prosta(5, "select id from t_dane");
    a.parametry.clear();
    a.aktywna = 0;
    zapisz(a);
    SkryptPrzegladarki przegladarka;
    for (int id : {5, 0}) {
        auto an = silnik();
        EXPECT_FALSE(an->Uruchom({.idAnalizy = id, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
        EXPECT_EQ(an->komunikat(), QString("Brak analizy o podanym ID: %1.").arg(id));
    }
    EXPECT_TRUE(log().rows.isEmpty());
    auto an = silnik();
    ZlecenieUruchomienia testowa {.idAnalizy = 5, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7};
    testowa.czyTest = true;
    EXPECT_TRUE(an->Uruchom(testowa)) << an->komunikat().toStdString();
    EXPECT_EQ(przegladarka.pokazano, 1);
}

// definicja builds an analysis with a source query carrying the fixture's procedure P_PRZED, ahead
// of a result query given as text. Their ids are id*10+1 and id*10+2.
TEST_F(Silnik, BadResultQueryRollsBackTheBeforeProcedure)
{
    // A non-result query with a before-procedure, then a result query.
    auto definicja = [](int id, const QString& wynikowe) {
        AnalizaDef a;
        a.id = id;
        a.nazwa = "Z procedurą";
        a.idZapytaniaWyn = id * 10 + 2;
        a.bazy = {2};
        ZapytanieDef przed {id * 10 + 1, 1, 2, 0, "ZRODLO", "select id from t_dane"};
        przed.procPrzed = "P_PRZED";
        a.zapytania = {przed, {id * 10 + 2, 1, 2, 1, "WYNIK", wynikowe, 1}};
        return a;
    };
    // Analysis 1's result query ends in where and fails in the database. Analysis 2's result query
    // counts the rows that P_PRZED left in t_slad during the same run.
    zapisz(definicja(1, "select id from t_dane where"));
    zapisz(definicja(2, "select count(*) as ile from t_slad"));
    SkryptPrzegladarki przegladarka;
    {
        auto an = silnik();
        EXPECT_FALSE(an->Uruchom({.idAnalizy = 1, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
        EXPECT_TRUE(an->komunikat().startsWith(QString::fromUtf8("Błąd wykonania zapytania wynikowego: WYNIK\n")))
            << an->komunikat().toStdString();
        // t_slad stays empty after the failure: P_PRZED's insert, made in the same transaction,
        // was rolled back with the run.
        EXPECT_TRUE(orvenRows("select * from t_slad").rows.isEmpty());
        const ResultSet l = log();
        ASSERT_EQ(l.rows.size(), 1);
        // The log keeps the first 256 characters of the message, with mode 3 for ZProgramu.
        EXPECT_EQ(l.rows[0][5].toString(), an->komunikat().left(256));
        EXPECT_EQ(l.rows[0][3].toInt(), 3);
        EXPECT_EQ(l.rows[0][4].toInt(), 4);
    }
    // The same procedure commits with the run: 0 where no name binds, the mode in TYP_URUCHOM;
    // the result query of the same transaction sees its row.
    auto an = silnik();
    ASSERT_TRUE(an->Uruchom({.idAnalizy = 2, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}))
        << an->komunikat().toStdString();
    ASSERT_EQ(przegladarka.wiersze.size(), 1);
    EXPECT_EQ(przegladarka.wiersze[0][0].toInt(), 1);
    const ResultSet slad = orvenRows("select id_x, typ from t_slad");
    ASSERT_EQ(slad.rows.size(), 1);
    // The committed row holds ID_X 0 and TYP 3, the ZProgramu mode that the log also shows.
    EXPECT_EQ(slad.rows[0][0].toInt(), 0);
    EXPECT_EQ(slad.rows[0][1].toInt(), 3);
}

// doTabeli makes each run append its rows to ANALIZA_4 in UDX_WYN. The table is created by the
// first run and filled again by the second.
TEST_F(Silnik, ResultTableHasTheExactDdlAndRunsAppend)
{
    AnalizaDef a = prosta(4, "select * from t_dane order by id");
    a.parametry.clear();
    a.doTabeli = 1;
    zapisz(a);
    SkryptPrzegladarki przegladarka;
    for (int run = 0; run < 2; ++run) {
        auto an = silnik();
        ASSERT_TRUE(an->Uruchom({.idAnalizy = 4, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}))
            << an->komunikat().toStdString();
        // The pause gives the second run a later RUN_DATE_X than the first, which the last check
        // relies on.
        QThread::msleep(20);
    }
    {
        // Integer widths come from the database's own metadata.
        Connection c;
        c.open(embeddedParams(orven));
        Transaction t(c);
        t.start();
        Query q(t, "select id, mala, duza, kwota from t_dane");
        const auto pola = q.fields();
        EXPECT_EQ(pola[0].bytes, 4);
        EXPECT_EQ(pola[1].bytes, 2);
        EXPECT_EQ(pola[2].bytes, 8);
        EXPECT_EQ(pola[3].bytes, 8);
    }
    // Reads the result table's columns from the Firebird system tables in column order: name,
    // type, sub-type, precision, scale and character length.
    const ResultSet kolumny = wynRows(
        "select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_precision, f.rdb$field_scale, "
        "f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on (f.rdb$field_name = rf.rdb$field_source) "
        "where rf.rdb$relation_name = 'ANALIZA_4' order by rf.rdb$field_position");
    QStringList opis;
    // Each column is written as name:type:scale:length.
    for (const Row& r : kolumny.rows)
        opis << QString("%1:%2:%3:%4").arg(r[0].toString()).arg(r[1].toInt()).arg(r[4].toInt()).arg(r[5].toInt());
    // TIMESTAMP 35, INTEGER 8, SMALLINT 7, BIGINT 16, VARCHAR 37, NUMERIC(18,2) as BIGINT 16 scale -2, DATE 12;
    // the boolean and the memo get no column.
    EXPECT_EQ(opis,
              (QStringList {"RUN_DATE_X:35:0:0", "ID:8:0:0", "MALA:7:0:0", "DUZA:16:0:0", "NAZWA:37:0:20",
                            "KWOTA:16:-2:0", "DATA:12:0:0"}));
    // NUMERIC(15,2) stays NUMERIC(15,2), not the widest its storage holds.
    ASSERT_EQ(kolumny.rows.size(), 7);
    // Row 5 is KWOTA. Its precision 15 comes from the source column, not from its 8 bytes of
    // storage.
    EXPECT_EQ(kolumny.rows[5][3].toInt(), 15);
    // There are three source rows per run and two runs. Rows 0 to 2 come from the first run and
    // share its RUN_DATE_X, and rows 3 to 5 come from the second. Row 0 is id 1 with the amount
    // 10.05, held scaled as 1005 with scale 2.
    const ResultSet w = wynRows("select run_date_x, id, nazwa, kwota from analiza_4 order by run_date_x, id");
    ASSERT_EQ(w.rows.size(), 6);
    EXPECT_EQ(w.rows[1][2].toString(), "O'Brien");
    EXPECT_EQ(w.rows[0][3].toMoney(), Money::fromScaled(1005, 2));
    EXPECT_EQ(w.rows[0][0].toDateTime(), w.rows[2][0].toDateTime());
    EXPECT_NE(w.rows[0][0].toDateTime(), w.rows[3][0].toDateTime());
}

// An Integer maps by its byte width: 2 gives SMALLINT, 4 gives INTEGER, and 0, as for H, gives
// BIGINT. A Numeric of 8 bytes and scale 2 gives NUMERIC(18,2). MEMO, a String without a size, and
// FLAGA and BIN get no column. Names refused with DbError include text that would close the
// statement, one with a space and non-ASCII letters, the reserved RUN_DATE_X and one starting with
// a digit.
TEST(TabelaWynikowa, DdlFromFieldTypes)
{
    auto f = [](const char* n, FieldType t, int size = 0, int bytes = 0, int scale = 0) {
        FieldDef d;
        d.name = n;
        d.type = t;
        d.size = size;
        d.bytes = bytes;
        d.scale = scale;
        return d;
    };
    const QVector<FieldDef> pola {
        f("A", FieldType::String, 20), f("B", FieldType::Integer, 0, 2),    f("C", FieldType::Integer, 0, 4),
        f("D", FieldType::Double),     f("E", FieldType::Numeric, 0, 8, 2), f("F", FieldType::Date),
        f("G", FieldType::Time),       f("H", FieldType::Integer),          f("I", FieldType::Timestamp),
        f("MEMO", FieldType::String),  f("FLAGA", FieldType::Boolean),      f("BIN", FieldType::Blob)};
    EXPECT_EQ(ddlTabeliWynikowej("ANALIZA_7", pola),
              "CREATE TABLE ANALIZA_7 (RUN_DATE_X TIMESTAMP, A VARCHAR(20), B SMALLINT, C INTEGER, D FLOAT, "
              "E NUMERIC(18,2), F DATE, G TIME, H BIGINT, I TIMESTAMP );");
    // A Boolean alone still yields a table that holds only RUN_DATE_X.
    EXPECT_EQ(ddlTabeliWynikowej("ANALIZA_7", {f("FLAGA", FieldType::Boolean)}),
              "CREATE TABLE ANALIZA_7 (RUN_DATE_X TIMESTAMP );");
    // The third argument overrides precision by name, so K becomes NUMERIC(15,2). M has 4 bytes
    // and scale 3 and keeps the width its storage gives, NUMERIC(9,3).
    EXPECT_EQ(ddlTabeliWynikowej("ANALIZA_7",
                                 {f("K", FieldType::Numeric, 0, 8, 2), f("M", FieldType::Numeric, 0, 4, 3)},
                                 QHash<QString, int> {{QStringLiteral("K"), 15}}),
              "CREATE TABLE ANALIZA_7 (RUN_DATE_X TIMESTAMP, K NUMERIC(15,2), M NUMERIC(9,3) );");
    // Names become DDL: anything but a plain identifier is refused before it runs.
    for (const char* zla : {"X); DROP TABLE T; --", "Suma składek", "RUN_DATE_X", "1A"})
        EXPECT_THROW(ddlTabeliWynikowej("ANALIZA_7", {f(zla, FieldType::Integer)}), DbError) << zla;
}

// Level 1 reads database 2, and SUMA on level 2 runs as local SQL on database 1 over the table
// DANE, made from level 1's query of that name. WYBRANE drops id 2, and the macro in DANE, whose
// name is written in lower case, lists WYBRANE's IDs. SUMA therefore sees ids 1 and 3: a count of
// 2, the sum of their amounts and the smaller name.
TEST_F(Silnik, LocalSqlReadsTheLevelBelowAndMacrosReadEarlierQueries)
{
    AnalizaDef a;
    a.id = 6;
    a.nazwa = "Dwa poziomy";
    a.idZapytaniaWyn = 63;
    a.bazy = {1, 2};
    a.zapytania = {
        {61, 1, 2, 0, "WYBRANE", "select id from t_dane where id <> 2"},
        {62, 1, 2, 1, "DANE", "select id, nazwa, kwota from t_dane\nwhere id in <IN:wybrane.ID:IN>", 1},
        {63, 2, 1, 1, "SUMA", "select count(*) as ile, sum(kwota) as suma, min(nazwa) as pierwsza from DANE", 1},
    };
    zapisz(a);
    SkryptPrzegladarki przegladarka;
    auto an = silnik();
    // zwolnij set to false keeps the engine's queries and levels after the run, so they can be
    // read and refreshed here until Zwolnij is called.
    ASSERT_TRUE(
        an->Uruchom({.idAnalizy = 6, .tryb = TrybUruchomienia::OknoParametrow, .idUzytkownika = 7, .zwolnij = false}))
        << an->komunikat().toStdString();
    ASSERT_EQ(przegladarka.wiersze.size(), 1);
    EXPECT_EQ(przegladarka.wiersze[0][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(przegladarka.wiersze[0][1].toDouble(), 10.05 + 30.05);
    EXPECT_EQ(przegladarka.wiersze[0][2].toString(), QString::fromUtf8("Gąbin"));
    EXPECT_EQ(przegladarka.strony, QVector<int> {1}); // the other RAPORT query gets its page
    EXPECT_EQ(an->poziomy().size(), 2u);
    EXPECT_FALSE(an->poziomy()[0]->polaczenie);
    EXPECT_EQ(an->poziomy()[1]->nazwa, "baza_SQLite_2");

    // A refresh expands the macro from the definition again and re-reads the level below.
    {
        Connection c;
        c.open(embeddedParams(orven));
        // This row is committed through a separate connection after the run. Odswiez has to
        // rebuild the IN list from the macro in the definition, rather than reuse the expanded
        // text, to pick up id 4.
        execCommitted(c, "insert into t_dane (id, nazwa, kwota) values (4, 'Nowa', 1)");
    }
    an->Odswiez();
    const Dataset& suma = *an->zapytania()[2]->dane;
    EXPECT_EQ(suma.valueAt(0, 0).toInt(), 3);
    // After the refresh the expanded list reads (1, 3, 4) and SUMA counts 3 rows.
    EXPECT_TRUE(an->zapytania()[1]->sql.join("\n").contains("(1, 3, 4)"))
        << an->zapytania()[1]->sql.join("\n").toStdString();
    an->Zwolnij();
}

// Each case gets a new analysis, ids 11 to 14, whose only query sits on the case's database and
// whose result would go to a table. ID_MIN gets a text that is not a number, and only the last
// case's SQL binds it. Every run must fail with the expected prefix, write a log row starting the
// same way, create no table and keep the registered password out of both texts.
TEST_F(Silnik, BadInputFailsWithTheQueryNamedALogRowAndNothingWritten)
{
    struct Przypadek {
        const char* nazwa;
        int baza;
        QString sql;
        QString poczatek;
    };
    const Przypadek przypadki[] = {
        {"database not answering", 3, "select 1 as x from rdb$database",
         QString::fromUtf8("Błąd połączenia z bazą: NIEOSIAGALNA\n")},
        {"another kind of database", 4, "select 1 as x",
         QString::fromUtf8("Błąd połączenia z bazą: SQLSERVER\nSterownik MSSQL nie jest obsługiwany")},
        {"syntax error", 2, "select id frm t_dane", QString::fromUtf8("Błąd wykonania zapytania wynikowego: WYNIK\n")},
        {"parameter of the wrong type", 2, "select id from t_dane where id = :ID_MIN",
         QString::fromUtf8("Błąd wykonania zapytania wynikowego: WYNIK\n")},
    };
    SkryptPrzegladarki przegladarka;
    int id = 10;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        AnalizaDef a = prosta(++id, p.sql);
        a.bazy = {p.baza};
        a.zapytania[0].idDefDb = p.baza;
        a.doTabeli = 1;
        zapisz(a);
        auto an = silnik();
        an->WczytajParametry(id);
        an->UstawParametr("ID_MIN", true, Value("nie liczba"));
        EXPECT_FALSE(an->Uruchom({.idAnalizy = id, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
        EXPECT_TRUE(an->komunikat().startsWith(p.poczatek)) << an->komunikat().toStdString();
        EXPECT_FALSE(an->komunikat().contains("Tajne#Haslo"));
        const ResultSet l = log();
        ASSERT_FALSE(l.rows.isEmpty());
        EXPECT_EQ(l.rows.last()[0].toInt(), id);
        // The log's copy is compared on its first 20 characters.
        EXPECT_TRUE(l.rows.last()[5].toString().startsWith(p.poczatek.left(20)));
        EXPECT_FALSE(l.rows.last()[5].toString().contains("Tajne#Haslo"));
        // No ANALIZA table for this id exists in UDX_WYN, so a failed run leaves no result table.
        EXPECT_TRUE(wynRows(QString("select 1 from rdb$relations where rdb$relation_name = 'ANALIZA_%1'").arg(id))
                        .rows.isEmpty());
    }
    EXPECT_EQ(przegladarka.pokazano, 0);
}

// A colour rule the parser cannot tokenise ends the preparation with the parser's
// message before anything runs; one it can read lets the run go on.
TEST_F(Silnik, ColourRuleThatCannotBeTokenisedEndsThePreparation)
{
    struct Przypadek {
        const char* nazwa;
        const char* tlo;
        const char* czcionka;
        const char* komunikat; // empty: the run succeeds
    };
    const Przypadek przypadki[] = {
        {"background with an open bracket", "(ID", "0", "Błędna ilość nawiasów \"\""},
        {"font with an unsupported character", "0", "ID^2", "Nieobsługiwany znak w wyrażeniu arytmetycznym. \"^\""},
        {"both readable", "JEŻELI(ID>1;255;-1)", "-1", ""},
    };
    SkryptPrzegladarki przegladarka;
    int id = 30;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        AnalizaDef a = prosta(++id);
        zapisz(a);
        // The colour rules are set on the result query's row in UDX_SYS after zapisz has stored
        // the analysis.
        wykonajSys([&](Transaction& t) {
            Query(t,
                  "update def_an_zapyt set czy_warunek_koloru = 1, warunek_koloru = :T, warunek_koloru_cz = :C "
                  "where id_zapytania = :ID")
                .bind("T", QString::fromUtf8(p.tlo))
                .bind("C", QString::fromUtf8(p.czcionka))
                .bind("ID", a.idZapytaniaWyn)
                .exec();
        });
        // The count is taken before the run because all cases share the one viewer.
        const int przed = przegladarka.pokazano;
        auto an = silnik();
        an->WczytajParametry(id);
        an->UstawParametr("ID_MIN", true, Value(1));
        const bool ok = an->Uruchom({.idAnalizy = id, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7});
        if (*p.komunikat) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(an->komunikat().contains(QString::fromUtf8(p.komunikat))) << an->komunikat().toStdString();
            EXPECT_EQ(przegladarka.pokazano, przed);
        } else {
            EXPECT_TRUE(ok) << an->komunikat().toStdString();
            EXPECT_EQ(przegladarka.pokazano, przed + 1);
        }
    }
}

// idZapytaniaWyn names 999, which no query has, and the one query is not a result query, so
// analysis 7 has no main result. In modes 3 and 1 it still runs its query and P_PRZED and succeeds
// with an empty message and an empty wynik().
TEST_F(Silnik, WithoutAMainResultTheQueriesRunAndNothingIsShown)
{
    AnalizaDef a = prosta(7, "select id from t_dane");
    a.parametry.clear();
    a.idZapytaniaWyn = 999;
    a.zapytania[0].wynikowa = 0;
    a.zapytania[0].procPrzed = "P_PRZED";
    zapisz(a);
    SkryptPrzegladarki przegladarka;
    for (int tryb : {3, 1}) {
        auto an = silnik();
        ZlecenieUruchomienia z {.idAnalizy = 7, .tryb = TrybUruchomienia(tryb), .idUzytkownika = 7};
        z.pakietXml = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID_AN_PARAM\"/><FIELD attrname=\"WARTOSC\"/>"
                      "</FIELDS></METADATA><ROWDATA><ROW ID_AN_PARAM=\"1\" WARTOSC=\"2\"/></ROWDATA></DATAPACKET>";
        ASSERT_TRUE(an->Uruchom(z)) << an->komunikat().toStdString();
        EXPECT_EQ(an->komunikat(), "");
        EXPECT_EQ(an->wynik(), "");
    }
    // Neither mode showed the viewer. The two t_slad rows checked next come from one committed
    // P_PRZED call per run.
    EXPECT_EQ(przegladarka.pokazano, 0);
    // The procedures' work is kept.
    EXPECT_EQ(orvenRows("select typ from t_slad order by typ").rows.size(), 2);
    // Storing the main result needs one.
    a.id = 8;
    // Analysis 8 is the same but stores its result in a table, so it fails naming id 999. Since
    // t_slad still holds two rows afterwards, its P_PRZED left nothing behind.
    a.zapytania[0].id = 81;
    a.doTabeli = 1;
    zapisz(a);
    auto an = silnik();
    EXPECT_FALSE(an->Uruchom({.idAnalizy = 8, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    EXPECT_TRUE(an->komunikat().startsWith("Analiza nie ma zapytania wynikowego o ID: 999"))
        << an->komunikat().toStdString();
    EXPECT_EQ(orvenRows("select typ from t_slad").rows.size(), 2);
}

TEST_F(Silnik, BeforeAfterAndPerRowProceduresInTheirOrderAndWithTheirDatabase)
{
    {
        Connection c;
        c.open(embeddedParams(orven));
        Transaction t(c);
        // P_PO writes TYP as 20 plus the run mode, with ID_X, or -1 when unbound. P_WIERSZ writes
        // each row's ID with TYP 9. Both are committed in ORVEN before any analysis runs.
        runScript(t,
                  "SET TERM ^ ;\n"
                  "CREATE PROCEDURE P_PO (ID_X INTEGER, TYP_URUCHOM INTEGER) AS BEGIN "
                  "INSERT INTO T_SLAD (ID_X, TYP) VALUES (COALESCE(:ID_X, -1), 20 + :TYP_URUCHOM); END^\n"
                  "CREATE PROCEDURE P_WIERSZ (ID INTEGER) AS BEGIN "
                  "INSERT INTO T_SLAD (ID_X, TYP) VALUES (:ID, 9); END^\n"
                  "SET TERM ; ^\n");
        t.commit();
    }
    // Per-row procedures on the query's own database and, by choice, on another registered one.
    auto inna = [&](int idAn, int idZap, int idBazy) {
        // inna marks a query's per-row procedure to run on a chosen registered database instead of
        // the query's own.
        wykonajSys([&](Transaction& t) {
            Query(t,
                  "update def_an_zapyt set czy_proc_dla_kazdego_inna_baza = 1, czy_proc_dla_kazdego_id_bazy = :B "
                  "where id_an = :A and id_zapytania = :Z")
                .bind("B", idBazy)
                .bind("A", idAn)
                .bind("Z", idZap)
                .exec();
        });
    };
    AnalizaDef a;
    a.id = 20;
    a.nazwa = "Procedury";
    a.idZapytaniaWyn = 203;
    a.bazy = {2};
    ZapytanieDef zrodlo {201, 1, 2, 0, "ZRODLO", "select id from t_dane where id <= 2 order by id"};
    zrodlo.procPrzed = "P_PRZED";
    zrodlo.procPo = "P_PO";
    zrodlo.procDlaKazdego = "P_WIERSZ";
    ZapytanieDef trzeci {202, 1, 2, 0, "TRZECI", "select id from t_dane where id = 3"};
    trzeci.procDlaKazdego = "P_WIERSZ";
    // ZRODLO reads ids 1 and 2 and carries all three procedures. TRZECI reads id 3 and runs
    // P_WIERSZ on database 2, chosen explicitly through inna. The result query comes last and
    // reads t_slad within the same run.
    a.zapytania = {zrodlo, trzeci, {203, 1, 2, 1, "WYNIK", "select typ, id_x from t_slad order by typ, id_x", 1}};
    zapisz(a);
    inna(20, 202, 2);
    SkryptPrzegladarki przegladarka;
    {
        auto an = silnik();
        ASSERT_TRUE(an->Uruchom({.idAnalizy = 20, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}))
            << an->komunikat().toStdString();
    }
    // Before: 0 where no name binds; after: unbound stays empty; per row: the row's ID.
    QStringList slad;
    for (const Row& r : przegladarka.wiersze)
        slad << QString("%1:%2").arg(r[0].toInt()).arg(r[1].toInt());
    // 3:0 is P_PRZED's row. 9:1 to 9:3 are the per-row calls. 23:-1 is P_PO's row, with mode 3
    // plus 20 and ID_X unbound.
    EXPECT_EQ(slad, (QStringList {"3:0", "9:1", "9:2", "9:3", "23:-1"}));
    EXPECT_EQ(orvenRows("select * from t_slad").rows.size(), 5);

    // A database the analysis does not list: the run fails with a message, nothing is kept.
    struct Przypadek {
        int id;
        int bazaZapytania;
        const char* przed;
        const char* po;
        const char* wiersz;
        int innaBaza;
        const char* komunikat;
    };
    // Each analysis lists only database 2. A query on database 3 fails on its P_PRZED's missing
    // connection, or with the query's own error when it carries only P_PO or P_WIERSZ. A query on
    // database 2 whose per-row procedure is sent to database 3 or 99 fails for that procedure.
    const Przypadek tabela[] = {
        {21, 3, "P_PRZED", "", "", 0, "Procedura P_PRZED zapytania ZRODLO nie ma połączenia z bazą danych."},
        {22, 3, "", "P_PO", "", 0, "Błąd wykonania zapytania: ZRODLO\n"},
        {23, 3, "", "", "P_WIERSZ", 0, "Błąd wykonania zapytania: ZRODLO\n"},
        {24, 2, "", "", "P_WIERSZ", 3, "Procedura P_WIERSZ zapytania ZRODLO nie ma połączenia z bazą danych."},
        {25, 2, "", "", "P_WIERSZ", 99, "Procedura P_WIERSZ zapytania ZRODLO nie ma połączenia z bazą danych."},
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE(c.id);
        AnalizaDef b;
        b.id = c.id;
        b.nazwa = "Bez bazy";
        b.idZapytaniaWyn = c.id * 10 + 2;
        b.bazy = {2};
        ZapytanieDef z {c.id * 10 + 1, 1, c.bazaZapytania, 0, "ZRODLO", "select id from t_dane"};
        z.procPrzed = c.przed;
        z.procPo = c.po;
        z.procDlaKazdego = c.wiersz;
        // A procedure ahead of it writes first, so a failure must undo it.
        ZapytanieDef pierwszy {c.id * 10, 1, 2, 0, "PIERWSZY", "select 1 as x from rdb$database"};
        pierwszy.procPrzed = "P_PRZED";
        b.zapytania = {pierwszy, z, {c.id * 10 + 2, 1, 2, 1, "WYNIK", "select 1 as x from rdb$database", 1}};
        zapisz(b);
        if (c.innaBaza)
            inna(c.id, c.id * 10 + 1, c.innaBaza);
        auto an = silnik();
        EXPECT_FALSE(an->Uruchom({.idAnalizy = c.id, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
        EXPECT_TRUE(an->komunikat().startsWith(QString::fromUtf8(c.komunikat))) << an->komunikat().toStdString();
        // t_slad still holds analysis 20's five rows, so PIERWSZY's P_PRZED insert was undone with
        // the failed run.
        EXPECT_EQ(orvenRows("select * from t_slad").rows.size(), 5);
    }
}

// logOff suppresses the log row both for the run that succeeds and for the one whose query fails.
TEST_F(Silnik, LogOffWritesNoRowWhetherTheRunSucceedsOrFails)
{
    AnalizaDef dobra = prosta(8, "select id from t_dane");
    dobra.parametry.clear();
    dobra.logOff = 1;
    AnalizaDef zla = prosta(9, "select nic from nigdzie");
    zla.parametry.clear();
    zla.logOff = 1;
    zapisz(dobra);
    zapisz(zla);
    SkryptPrzegladarki przegladarka;
    EXPECT_TRUE(silnik()->Uruchom({.idAnalizy = 8, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    EXPECT_FALSE(silnik()->Uruchom({.idAnalizy = 9, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    EXPECT_TRUE(log().rows.isEmpty());
}

// The program keeps the runs' attachments: the next run is lent the same two (UDX_SYS
// and the registered database), in a fresh transaction that sees what was committed
// since, and its log row is written as the first run's was.
TEST_F(Silnik, KeptAttachmentsServeTheNextRunWithWhatWasCommittedSince)
{
    AnalizaDef a = prosta(15, "select id from t_dane order by id");
    a.parametry.clear();
    zapisz(a);
    // The pool reaches the engine through the copied context. Each run builds its own TDM_An on
    // the stack, and after the first run the pool keeps two attachments.
    ConnectionPool pula;
    wspolne::Kontekst k = kontekstSilnika();
    k.polaczeniaAnaliz = &pula;
    const auto uruchom = [&] {
        SkryptPrzegladarki przegladarka;
        TDM_An an(k, polaczeniaSilnika(sys, wyn));
        an.ustawPrzegladarkeWyniku(&przegladarka);
        EXPECT_TRUE(an.Uruchom({.idAnalizy = 15, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}))
            << an.komunikat().toStdString();
        return przegladarka.wiersze.size();
    };
    const qsizetype przed = uruchom();
    EXPECT_EQ(pula.kept(), 2);
    {
        Connection c;
        c.open(embeddedParams(orven));
        execCommitted(c, "insert into t_dane (id, nazwa) values (100, 'Nowy')");
    }
    // The second run returns the row committed in between, so the lent attachments start a fresh
    // transaction. The pool still holds two, and each run logged its own row.
    EXPECT_EQ(uruchom(), przed + 1);
    EXPECT_EQ(pula.kept(), 2);
    EXPECT_EQ(log().rows.size(), 2);
}

TEST_F(Silnik, ExistingResultTableIsNotAltered)
{
    AnalizaDef a = prosta(13, "select id, nazwa from t_dane order by id");
    a.parametry.clear();
    a.doTabeli = 1;
    zapisz(a);
    {
        Connection c;
        c.open(embeddedParams(wyn));
        // ANALIZA_13 is created beforehand with columns unlike the result's: ID matches, NAZWA is
        // missing and INNA is extra.
        execCommitted(c, "create table analiza_13 (run_date_x timestamp, id integer, inna varchar(5))");
    }
    SkryptPrzegladarki przegladarka;
    ASSERT_TRUE(silnik()->Uruchom({.idAnalizy = 13, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    // Only columns present in both are filled: RUN_DATE_X and ID get values and INNA stays null.
    // The table keeps its three columns, with no NAZWA added.
    const ResultSet w = wynRows("select run_date_x, id, inna from analiza_13 order by id");
    ASSERT_EQ(w.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w.rows[i][0].isNull());
        EXPECT_EQ(w.rows[i][1].toInt(), i + 1);
        EXPECT_TRUE(w.rows[i][2].isNull());
    }
    EXPECT_EQ(wynRows("select 1 from rdb$relation_fields where rdb$relation_name = 'ANALIZA_13'").rows.size(), 3);
}

// Runs only against a server named in ORVEN_FB_SERVER, with ORVEN_FB_DIR and ORVEN_FB_USER giving
// the database's directory and the user.
TEST_F(Silnik, WrongCredentialsOnTheServerAreRefusedWithoutShowingThePassword)
{
    const QString server = qEnvironmentVariable("ORVEN_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "ORVEN_FB_SERVER is not set: start a server with eval \"$(scripts/fbserver start)\"";
    // Database 5 is registered with a password the server rejects. The connection failure must
    // name SERWER and keep that password out of both the message and the log row.
    wykonajSys([&](Transaction& t) {
        Query(
            t,
            "insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, db_protocol, "
            "db_server, db_character_set) values (5, 'SERWER', 1, 'FB', :DB, :U, 'Zle#Haslo9', 'TCPIP', :S, 'WIN1250')")
            .bind("DB", qEnvironmentVariable("ORVEN_FB_DIR") + "/orven_analizy.fdb")
            .bind("U", qEnvironmentVariable("ORVEN_FB_USER"))
            .bind("S", server)
            .exec();
    });
    AnalizaDef a = prosta(20, "select 1 as x from rdb$database");
    a.parametry.clear();
    a.bazy = {5};
    a.zapytania[0].idDefDb = 5;
    zapisz(a);
    auto an = silnik();
    EXPECT_FALSE(an->Uruchom({.idAnalizy = 20, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    EXPECT_TRUE(an->komunikat().startsWith(QString::fromUtf8("Błąd połączenia z bazą: SERWER\n")))
        << an->komunikat().toStdString();
    EXPECT_FALSE(an->komunikat().contains("Zle#Haslo9"));
    const ResultSet l = log();
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_FALSE(l.rows[0][5].toString().contains("Zle#Haslo9"));
}

// A type 2 analysis run for its template 6 fails with a single line when the program's drawing is
// not available, and shows nothing.
TEST_F(Silnik, GraphicAnalysisWithoutTheProgramsDrawingFailsWithALine)
{
    AnalizaDef a = prosta(14);
    a.parametry.clear();
    a.typ = 2;
    a.idRaportu = 6;
    a.nazwaRaportu = "Wydruk";
    a.raport = "report name=T title=\"T\" paper=A4 orientation=portrait margins=10,10,10,10 size=9\n";
    zapisz(a);
    SkryptPrzegladarki przegladarka;
    auto an = silnik();
    EXPECT_FALSE(
        an->Uruchom({.idAnalizy = 14, .idRaportu = 6, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    EXPECT_EQ(an->komunikat(), QString::fromUtf8("Wydruk analizy graficznej nie jest dostępny."));
    EXPECT_EQ(przegladarka.pokazano, 0);
}

namespace {

// T_DUZA: rows 1 to 60 500, row i named "Łąck i" (every thousandth "O'Brien i"),
// dated 2000-01-01 + i days, with the amount i / 100; the analyses take its first rows
// as their source. T_PROBA: a copy of the rows kProba of it and a row of NULLs, the rows
// the analyses look for in that source (a short list takes time in proportion to the
// rows it is matched against). T_NAZWY: names in a column that compares them without
// regard to case, which a quoted WIN1250 text does not use: "o'brien 1000" never
// matches "O'Brien 1000"; two names among the first 1 501 rows' names, a NULL.
const QVector<int> kProba {1, 2, 10, 11, 1000, 1500, 1501, 1502, 60000, 60001, 60500};

// T_CYFRY holds the digits 0 to 9. Crossing five copies gives every n from 1 to 100 000 as digit
// sums weighted 1, 10, 100, 1 000 and 10 000, plus 1, and n up to 60 500 are kept. For the digits
// 4, 3, 2, 1 and 0 that is 4 + 30 + 200 + 1 000 + 1 = 1 235.
void wypelnijDuza(const QString& baza)
{
    Connection c;
    c.open(embeddedParams(baza));
    Transaction t(c);
    runScript(t,
              "CREATE TABLE T_CYFRY (D INTEGER);\n"
              "CREATE TABLE T_DUZA (ID INTEGER, NAZWA VARCHAR(20), DATA DATE, KWOTA NUMERIC(15,2));\n"
              "CREATE TABLE T_PROBA (ID INTEGER, NAZWA VARCHAR(20), DATA DATE, KWOTA NUMERIC(15,2));\n"
              "CREATE TABLE T_NAZWY (NAZWA VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI);\n");
    t.start();
    for (int d = 0; d < 10; ++d)
        Query(t, "insert into t_cyfry values (:D)").bind("D", d).exec();
    // mod(n, 1000) = 0 makes row 1 000 O'Brien 1000. Row 1 005 is Łąck 1005, with the amount 10.05
    // and the date 2000-01-01 plus 1 005 days.
    Query(t,
          QString::fromUtf8("insert into t_duza select n, trim(iif(mod(n, 1000) = 0, 'O''Brien', 'Łąck')) || ' ' || "
                            "n, date '2000-01-01' + n, n / 100.00 from (select a.d + 10 * b.d + 100 * c.d + 1000 * "
                            "e.d + 10000 * f.d + 1 as n from t_cyfry a, t_cyfry b, t_cyfry c, t_cyfry e, t_cyfry f) "
                            "where n <= 60500"))
        .exec();
    // T_PROBA gets the 11 rows listed in kProba and then one row of NULLs, 12 rows in all.
    for (int id : kProba)
        Query(t, "insert into t_proba select * from t_duza where id = :ID").bind("ID", id).exec();
    Query(t, "insert into t_proba values (null, null, null, null)").exec();
    for (const char* n : {"Łąck 5", "o'brien 1000", "Łąck 1501", "Łąck 60001"})
        Query(t, "insert into t_nazwy values (:N)").bind("N", QString::fromUtf8(n)).exec();
    Query(t, "insert into t_nazwy values (null)").exec();
    t.commit();
}

// Counts over T_PROBA and T_NAZWY of the rows in and not in the source's values.
const char* const kLiczniki
    = "select\n"
      " (select count(*) from t_proba where id in <IN:ZRODLO.ID:IN>) as w_liscie,\n"
      " (select count(*) from t_proba where id not in <IN:ZRODLO.ID:IN>) as poza_lista,\n"
      " (select count(*) from t_proba where id in <IN:ZRODLO.ID_N:IN>) as w_liscie_z_null,\n"
      " (select count(*) from t_proba where id not in <IN:ZRODLO.ID_N:IN>) as poza_z_null,\n"
      " (select count(*) from t_proba where data in <IN:ZRODLO.DATA:IN>) as daty,\n"
      " (select count(*) from t_proba where kwota not in <IN:ZRODLO.KWOTA:IN>) as poza_kwotami,\n"
      " (select count(*) from t_nazwy where nazwa in <IN:ZRODLO.NAZWA:IN>) as nazwy\n"
      "from rdb$database";

// ID_N repeats ID but is NULL for id 1, so its list carries a NULL whenever row 1 is in the
// source.
const char* const kZrodlo = "select id, nullif(id, 1) as id_n, nazwa, data, kwota from t_duza where id <= :ILE";

// The one parameter ILE bounds the source ZRODLO. The result query WYNIK holds the counts of
// kLiczniki and runs on the same database.
AnalizaDef analizaDuza(int id, int baza)
{
    AnalizaDef a;
    a.id = id;
    a.nazwa = "Duże źródło";
    a.idZapytaniaWyn = id * 10 + 2;
    a.bazy = {baza};
    a.parametry = {{id * 10 + 1, "Ile wierszy", "ILE", 2}};
    a.zapytania = {
        {id * 10 + 1, 1, baza, 0, "ZRODLO", kZrodlo},
        {id * 10 + 2, 1, baza, 1, "WYNIK", kLiczniki, 1},
    };
    return a;
}

} // namespace

// The same analysis over 10, 1 500, 1 501 and 60 000 source rows gives what the list of
// the macro's plain expansion means, after IN and NOT IN, with a NULL among the values or not: a
// list the database takes stays a list, a longer one is handed over as a whole.
TEST_F(Silnik, InMacroOverAnyNumberOfRowsGivesWhatAShortListGives)
{
    // Fills the fixture's ORVEN database, and analysis 40 runs on database 2.
    wypelnijDuza(orven);
    zapisz(analizaDuza(40, 2));
    SkryptPrzegladarki przegladarka;
    // 10 and 1 500 values fit one list, 1 501 is the first count past it, and 60 000 is far
    // beyond.
    for (int ile : {10, 1500, 1501, 60000}) {
        SCOPED_TRACE(ile);
        auto an = silnik();
        an->WczytajParametry(40);
        an->UstawParametr("ILE", true, Value(ile));
        ASSERT_TRUE(
            an->Uruchom({.idAnalizy = 40, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7, .zwolnij = false}))
            << an->komunikat().left(2000).toStdString();
        // At exactly 1 500 neither form is asserted. Above it the values go through
        // TabelaWartosciIN::kTabela, and at 10 they stay a plain list.
        const QString sql = an->zapytania()[1]->sql.join("\n");
        // Lists of 1 500 values are taken; the statement is kept within 64 kB.
        if (ile == 10 || ile > 1500) {
            EXPECT_EQ(sql.contains(TabelaWartosciIN::kTabela), ile > 1500) << sql.left(300).toStdString();
        }
        EXPECT_LE(sql.toUtf8().size(), 65535);

        // Rows 1 to ile are the source; row 1's ID_N is NULL. The row of NULLs is never
        // in a list nor out of it.
        const std::int64_t w = std::count_if(kProba.begin(), kProba.end(), [&](int id) { return id <= ile; });
        // w counts the kProba ids up to ile. For ile 1 500 those are 1, 2, 10, 11, 1 000 and 1
        // 500, so w is 6 and poza is 5. The IN over ID_N misses id 1, giving w - 1, and the NOT IN
        // over it is 0 because its list holds a NULL. Łąck 5 always matches, and Łąck 1501 matches
        // too once ile reaches 1 501.
        const std::int64_t poza = kProba.size() - w;
        const std::int64_t nazwy = ile >= 1501 ? 2 : 1;
        const QVector<std::int64_t> oczekiwane {w, poza, w - 1, 0, w, poza, nazwy};
        ASSERT_EQ(przegladarka.wiersze.size(), 1);
        const Row& wynik = przegladarka.wiersze[0];
        ASSERT_EQ(wynik.size(), oczekiwane.size());
        for (int i = 0; i < wynik.size(); ++i)
            EXPECT_EQ(wynik[i].toInt64(), oczekiwane[i]) << i;
        // Zwolnij frees what setting zwolnij to false kept after the run.
        an->Zwolnij();
    }
}

// A user who may not make the temporary table runs short lists as before and is told,
// naming the query, the macro and the limit, when a list is too long; once the table
// exists, made by a user who may, that user's long lists run too.
TEST_F(Silnik, LongInListWhereNoTemporaryTableMayBeMadeIsRefusedBeforeTheQueryRuns)
{
    wypelnijDuza(orven);
    {
        Connection c;
        c.open(embeddedParams(orven));
        // GOSC is given read rights on the three tables only.
        execCommitted(c, "grant select on t_duza to gosc");
        execCommitted(c, "grant select on t_nazwy to gosc");
        execCommitted(c, "grant select on t_proba to gosc");
    }
    // Database 5 opens the same ORVEN file as GOSC. Analysis 41 runs there and analysis 42 on
    // database 2.
    wykonajSys([&](Transaction& t) {
        Query(t,
              "insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, db_protocol, "
              "db_server, db_character_set) values (5, 'TYLKO_ODCZYT', 1, 'IB', :DB, 'GOSC', '', '', '', 'WIN1250')")
            .bind("DB", orven)
            .exec();
    });
    zapisz(analizaDuza(41, 5));
    zapisz(analizaDuza(42, 2));
    SkryptPrzegladarki przegladarka;
    const auto uruchom = [&](int id, int ile) {
        auto an = silnik();
        an->WczytajParametry(id);
        an->UstawParametr("ILE", true, Value(ile));
        const bool ok = an->Uruchom({.idAnalizy = id, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7});
        return std::make_pair(ok, an->komunikat());
    };
    const int pokazano = przegladarka.pokazano;
    // At 1 000 values the list stays plain, so GOSC's run succeeds and shows its result. The 1 501
    // run is refused before its query runs and shows nothing, which leaves the viewer exactly one
    // ahead.
    EXPECT_TRUE(uruchom(41, 1000).first);
    const auto [ok, komunikat] = uruchom(41, 1501);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(komunikat.startsWith(QString::fromUtf8(
        "Błąd wykonania zapytania wynikowego: WYNIK\nZapytanie WYNIK: makro <IN:ZRODLO.ID:IN> daje 1501 wartości, a "
        "baza przyjmuje w jednej liście IN najwyżej 1500 wartości i najwyżej 64 kB tekstu zapytania. Dłuższej listy "
        "nie można przekazać, bo w tej bazie nie można utworzyć tabeli tymczasowej ORVEN_WARTOSCI_IN")))
        << komunikat.toStdString();
    EXPECT_EQ(przegladarka.pokazano, pokazano + 1);

    EXPECT_TRUE(uruchom(42, 1501).first); // the owner makes the table
    // Once the table exists, GOSC's run with 1 501 values uses it. The first count is 7, the
    // kProba ids up to 1 501.
    const auto [okPotem, komunikatPotem] = uruchom(41, 1501);
    EXPECT_TRUE(okPotem) << komunikatPotem.toStdString();
    ASSERT_EQ(przegladarka.wiersze.size(), 1);
    EXPECT_EQ(przegladarka.wiersze[0][0].toInt(), 7); // the rows of kProba up to 1 501
}
