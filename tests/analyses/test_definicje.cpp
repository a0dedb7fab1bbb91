// The definition reader alone, over a small analysis written into UDX_SYS: what it
// gives is what the run then executes, in that order.
#include "analyses/rules/CzytnikDefinicji.h"
#include "common/Odmowa.h"
#include "platform/data/DbError.h"
#include "tests/support/TestDb.h"
#include "tools/DefinicjeAnaliz.h"

#include <gtest/gtest.h>
#include <functional>

using namespace orven;
using namespace orven::analizy;
using namespace orven::schemat;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// UDX_SYS with the levels' SQLite (id 1) and one registered Firebird database (id 2).
class Definicje : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys = freshUdxSysDb();
        con.open(embeddedParams(sys));
        wykonaj([](Transaction& t) {
            Query reg(t,
                      "insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, "
                      "db_protocol, db_server, db_character_set) values (:ID, :N, 1, :DRV, :DB, 'SYSDBA', :P, "
                      "'TCPIP', :S, 'WIN1250')");
            reg.bind("ID", 1).bind("N", "SQLite").bind("DRV", "SQLite").bind("DB", ":memory:").bind("P", "");
            reg.bind("S", "").exec();
            reg.bind("ID", 2).bind("N", "Księgowość").bind("DRV", "IB").bind("DB", "/dane/fk.fdb");
            reg.bind("P", "Tajne#1").bind("S", "serwer").exec();
        });
    }
    void wykonaj(const std::function<void(Transaction&)>& f)
    {
        Transaction t(con);
        t.start();
        f(t);
        t.commit();
    }

    QString sys;
    Connection con;
};

QStringList nazwy(const QVector<DefinicjaZapytania>& z)
{
    QStringList n;
    for (const auto& d : z)
        n << d.NAZWA_Q;
    return n;
}

} // namespace

// Stored in an order unlike the execution's: a local query of level 2 first, a result
// query of level 1 before the level's other queries, one of them with its SQL in the
// big-SQL table; parameters stored out of their id order.
TEST_F(Definicje, QueriesInExecutionOrderWithTheirSqlDatabasesAndParameters)
{
    AnalizaDef a;
    a.id = 5;
    a.nazwa = "Zaległości";
    a.idZapytaniaWyn = 52;
    a.bazy = {1, 2};
    a.parametry = {{7, "Do dnia", "DATA_DO", 5}, {3, "Od dnia", "DATA_OD", 5}};
    a.zapytania = {{51, 2, 1, 1, "SUMA", "select count(*) from WYNIK"},
                   {52, 1, 2, 1, "WYNIK", "select * from dok"},
                   {53, 1, 2, 0, "POMOC", "select 1 from rdb$database"},
                   {50, 1, 2, 0, "DUZE", "select 'krótkie' from rdb$database"}};
    const QString duze = "select id_dok\nfrom dok\nwhere " + QString("id_dok > 0 and ").repeated(400) + "1 = 1";
    wykonaj([&](Transaction& t) {
        zapiszAnalize(t, a);
        Query(t, "update def_an_zapyt set czy_bigsql = 1 where id_zapytania = 50").exec();
        Query(t, "insert into def_an_zapyt_bigsql (id_zapytania, sql_q) values (50, :SQL)").bind("SQL", duze).exec();
    });
    const CzytnikDefinicji czytnik(con);

    const auto zapytania = czytnik.zapytania(5);
    // Level 1's other queries by id, then its result; level 2 after it.
    EXPECT_EQ(nazwy(zapytania), QStringList({"DUZE", "POMOC", "WYNIK", "SUMA"}));
    EXPECT_EQ(zapytania[0].sqlDefinicji, duze);
    EXPECT_EQ(zapytania[1].sqlDefinicji, "select 1 from rdb$database");
    EXPECT_EQ(zapytania[3].POZIOM, 2);
    EXPECT_EQ(zapytania[3].ID_DEF_DB, 1);

    const auto poziomy = czytnik.poziomy(5);
    ASSERT_EQ(poziomy.size(), 2);
    EXPECT_FALSE(poziomy[0].lokalny);
    EXPECT_TRUE(poziomy[1].lokalny);
    EXPECT_EQ(poziomy[1].ID_AN_POZIOM, zapytania[3].ID_POZIOM);

    // The levels' SQLite is no registered database.
    const auto bazy = czytnik.bazy(5);
    ASSERT_EQ(bazy.size(), 1);
    EXPECT_EQ(bazy[0].ID_DEF_DB, 2);
    EXPECT_EQ(bazy[0].NAZWA, "Księgowość");
    EXPECT_EQ(bazy[0].polaczenie.database, "/dane/fk.fdb");
    EXPECT_EQ(bazy[0].polaczenie.server, "serwer");
    EXPECT_EQ(bazy[0].polaczenie.password, "Tajne#1");

    const auto parametry = czytnik.parametry(5);
    ASSERT_EQ(parametry.size(), 2u);
    EXPECT_EQ(parametry[0].Nazwa, "DATA_OD");
    EXPECT_EQ(parametry[1].Nazwa, "DATA_DO");
    EXPECT_TRUE(parametry[0].Wartosc.isNull());
}

// A query name becomes a table of local SQL and a report data set: one that cannot be,
// or that a query before it already took in another letter case, ends the reading.
TEST_F(Definicje, QueryNamesThatCannotServeAsTablesAreRefused)
{
    struct Przypadek {
        const char* opis;
        QVector<ZapytanieDef> zapytania;
        QString blad;
    };
    const QVector<Przypadek> przypadki {
        {"the same name twice",
         {{61, 1, 2, 0, "Dane", "select 1 from rdb$database"}, {62, 1, 2, 1, "DANE", "select 2 from rdb$database"}},
         QString::fromUtf8("Zapytanie o nazwie DANE już istnieje.")},
        {"not an identifier",
         {{61, 1, 2, 1, QString::fromUtf8("Wynik końcowy"), "select 1 from rdb$database"}},
         QString::fromUtf8("Niepoprawna nazwa zapytania: \"Wynik końcowy\".")},
    };
    int id = 6;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        AnalizaDef a;
        a.id = id;
        a.nazwa = "Analiza";
        a.bazy = {2};
        a.zapytania = p.zapytania;
        for (auto& z : a.zapytania)
            z.id += 100 * id;
        wykonaj([&](Transaction& t) { zapiszAnalize(t, a); });
        try {
            CzytnikDefinicji(con).zapytania(id);
            ADD_FAILURE() << "read without a refusal";
        } catch (const Odmowa& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), p.blad);
        }
        ++id;
    }
}
