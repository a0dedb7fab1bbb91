/*
 * Turns the rows of the definition tables into the plain structures the engine runs from. Each
 * public reader binds an analysis or report id into one fixed SQL text and fetches all rows
 * through odczytaj, in a short transaction of its own. It then converts each row field by field
 * through pole, so a column the result lacks reads as an empty value instead of failing. Queries
 * are checked while they are converted: each name must be a usable identifier and unique without
 * regard to case, and each colour rule must tokenise, so a bad definition is refused before
 * anything runs. The readers share only the connection and do not depend on each other's order.
 */
#include "analyses/rules/CzytnikDefinicji.h"
#include "common/Odmowa.h"
#include "analyses/rules/TVrkParser.h"
#include "platform/data/DbError.h"
#include "platform/data/SqlIdentifier.h"

#include <QSet>

using namespace orven::wspolne;

namespace orven::analizy {

namespace {

// The case expression applies the active flag only outside a test run, and grouping by every
// selected header column lets count(*) count the joined input-parameter rows.
const QString kSqlAn = QStringLiteral(
    "select da.id_an, da.id_an_typ, da.prosta, da.nazwa, da.id_zapytania_wyn, da.do_tabeli, count(*) as il_param_wej, da.opis, da.log_off "
    "from def_an da "
    "left join def_an_param dap on (dap.id_an = da.id_an and dap.rodzaj_param = 1) "
    "where da.id_an = :ID_AN and case when :czy_test = 1 then 1 else da.aktywna end = 1 "
    "group by da.id_an, da.id_an_typ, da.prosta, da.nazwa, da.id_zapytania_wyn, da.do_tabeli, da.opis, da.log_off");

// Only input parameters (rodzaj_param 1), ordered by their id, which fixes the positions that
// budujParametry later uses to carry values over.
const QString kSqlParamWej = QStringLiteral(
    "select * from def_an_param dap where dap.id_an = :ID_AN and dap.rodzaj_param = 1 order by dap.id_an_param");

// Returns one row per level, in level order. The left join keeps levels with no query on database
// 1, and il_baz_wyn becomes 1 as soon as one of the level's queries uses database 1, otherwise 0.
const QString kSqlBazyWyn = QStringLiteral(
    "select dap.id_an_poziom, dap.poziom, max(case when daz.id_def_db = 1 then 1 else 0 end) as il_baz_wyn "
    "from def_an_poziom dap "
    "left join def_an_zapyt daz on (daz.id_poziom = dap.id_an_poziom and daz.id_def_db = 1) "
    "where dap.id_an = :ID_AN group by dap.id_an_poziom, dap.poziom order by dap.poziom");

// Id 1 is left out, so every row is a database other than the levels' local one.
const QString kSqlAnDb
    = QStringLiteral("select ddb.* from def_an_db dad join def_db ddb on (ddb.id_def_db = dad.id_def_db) "
                     "where dad.id_an = :ID_AN and dad.id_def_db <> 1");

// The SQL text comes from the big-SQL table when czy_bigsql is 1. The ordering puts each level's
// queries whose wynikowa is null or 0 before its result queries, then sorts by id, which gives the
// execution order the caller receives.
const QString kSqlZapyt = QStringLiteral(
    "select dap.poziom, daz.id_zapytania, daz.id_an, daz.id_poziom, daz.id_def_db, daz.wynikowa, "
    "case when daz.czy_bigsql = 1 then bs.sql_q else daz.sql_q end as SQL_Q, "
    "daz.nazwa_q, daz.opis, daz.raport, daz.czy_proc_przed, daz.czy_proc_po, daz.proc_przed, daz.proc_po, "
    "daz.czy_warunek_koloru, daz.warunek_koloru, daz.warunek_koloru_cz, daz.auto_szer_kol, daz.fetch_on_demand, "
    "daz.nazwa_wys, daz.czy_proc_dla_kazdego, daz.proc_dla_kazdego, daz.czy_proc_dla_kazdego_inna_baza, daz.czy_proc_dla_kazdego_id_bazy, "
    "daz.czy_bigsql "
    "from def_an_poziom dap "
    "join def_an_zapyt daz on (daz.id_poziom = dap.id_an_poziom) "
    "left join def_an_zapyt_bigsql bs on (bs.id_zapytania = daz.id_zapytania) "
    "where dap.id_an = :ID_AN "
    "order by dap.poziom, case when (daz.wynikowa is null) or (daz.wynikowa = 0) then 0 else 1 end , daz.id_zapytania");

// Only an active report row qualifies; an inactive or unknown id yields no rows, which szablon
// turns into no template.
const QString kSqlRap
    = QStringLiteral("select * from def_an_raporty ar where ar.id_an_raport = :ID_RAP and ar.aktywny = 1");

// Looks the column up by name on every call; a missing column gives an empty Value rather than an
// error, so the select * readers accept a table without some column.
Value pole(const ResultSet& rs, const Row& r, const char* nazwa)
{
    const int i = rs.fieldIndex(QString::fromLatin1(nazwa));
    return i < 0 ? Value() : r.value(i);
}
QString tekst(const ResultSet& rs, const Row& r, const char* nazwa) { return pole(rs, r, nazwa).toString(); }
int liczba(const ResultSet& rs, const Row& r, const char* nazwa) { return pole(rs, r, nazwa).toInt(); }

DefinicjaZapytania zapytanieZWiersza(const ResultSet& zap, const Row& r)
{
    DefinicjaZapytania z;
    z.ID_ZAPYTANIA = liczba(zap, r, "ID_ZAPYTANIA");
    z.ID_POZIOM = liczba(zap, r, "ID_POZIOM");
    z.POZIOM = liczba(zap, r, "POZIOM");
    z.ID_DEF_DB = liczba(zap, r, "ID_DEF_DB");
    // The name is trimmed before the identifier check and the duplicate check, so " X " and "X"
    // count as the same name.
    z.NAZWA_Q = tekst(zap, r, "NAZWA_Q").trimmed();
    // The name becomes a table of local SQL and a report data set.
    if (!isSqlIdentifier(z.NAZWA_Q))
        throw Odmowa(QStringLiteral("Niepoprawna nazwa zapytania: \"%1\".").arg(z.NAZWA_Q));
    z.sqlDefinicji = tekst(zap, r, "SQL_Q");
    z.WYNIKOWA = liczba(zap, r, "WYNIKOWA");
    z.CZY_PROC_PRZED = liczba(zap, r, "CZY_PROC_PRZED") == 1;
    z.CZY_PROC_PO = liczba(zap, r, "CZY_PROC_PO") == 1;
    z.CZY_PROC_DLA_KAZDEGO = liczba(zap, r, "CZY_PROC_DLA_KAZDEGO") == 1;
    z.CZY_PROC_DLA_KAZDEGO_INNA_BAZA = liczba(zap, r, "CZY_PROC_DLA_KAZDEGO_INNA_BAZA") == 1;
    z.CZY_PROC_DLA_KAZDEGO_ID_BAZY = liczba(zap, r, "CZY_PROC_DLA_KAZDEGO_ID_BAZY");
    z.PROC_PRZED = tekst(zap, r, "PROC_PRZED").trimmed();
    z.PROC_PO = tekst(zap, r, "PROC_PO").trimmed();
    z.PROC_DLA_KAZDEGO = tekst(zap, r, "PROC_DLA_KAZDEGO").trimmed();
    z.OPIS = tekst(zap, r, "OPIS");
    z.CZY_WARUNEK_KOLORU = liczba(zap, r, "CZY_WARUNEK_KOLORU") == 1;
    z.WARUNEK_KOLORU = tekst(zap, r, "WARUNEK_KOLORU");
    z.WARUNEK_KOLORU_CZ = tekst(zap, r, "WARUNEK_KOLORU_CZ");
    z.AUTO_SZER_KOL = liczba(zap, r, "AUTO_SZER_KOL") == 1;
    z.FETCH_ON_DEMAND = liczba(zap, r, "FETCH_ON_DEMAND") == 1;
    z.NAZWA_WYS = tekst(zap, r, "NAZWA_WYS");
    // A colour rule needs both texts; if either is empty the flag is cleared and no parsing
    // happens.
    if (z.CZY_WARUNEK_KOLORU && (z.WARUNEK_KOLORU.isEmpty() || z.WARUNEK_KOLORU_CZ.isEmpty()))
        z.CZY_WARUNEK_KOLORU = false;
    // Both rules are tokenised now: one the parser cannot read ends the preparation
    // with the parser's message, before any query runs.
    if (z.CZY_WARUNEK_KOLORU) {
        // Each rule gets a fresh parser and the parse result is not kept; only whether Rozbierz
        // completes matters here.
        TVrkParser().Rozbierz(z.WARUNEK_KOLORU);
        TVrkParser().Rozbierz(z.WARUNEK_KOLORU_CZ);
    }
    z.RAPORT = liczba(zap, r, "RAPORT") == 1;
    return z;
}

} // namespace

// The transaction covers this single read and is committed after fetchAll, so the returned
// ResultSet already holds every row and no query stays open on the connection.
ResultSet CzytnikDefinicji::odczytaj(const QString& sql, const Params& p) const
{
    Transaction tr(m_con);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    ResultSet rs = q.fetchAll();
    q.close();
    tr.commit();
    return rs;
}

// Every returned row becomes a header; the caller decides what a count other than one means.
QVector<NaglowekAnalizy> CzytnikDefinicji::naglowki(int idAn, int czyTest) const
{
    const ResultSet an
        = odczytaj(kSqlAn, Params {{QStringLiteral("ID_AN"), idAn}, {QStringLiteral("CZY_TEST"), czyTest}});
    QVector<NaglowekAnalizy> wynik;
    for (const Row& r : an.rows) {
        NaglowekAnalizy n;
        n.ID_AN_TYP = liczba(an, r, "ID_AN_TYP");
        n.NAZWA = tekst(an, r, "NAZWA");
        n.ID_ZAPYTANIA_WYN = liczba(an, r, "ID_ZAPYTANIA_WYN");
        n.DO_TABELI = liczba(an, r, "DO_TABELI");
        n.LOG_OFF = liczba(an, r, "LOG_OFF");
        n.OPIS = tekst(an, r, "OPIS");
        wynik << n;
    }
    return wynik;
}

std::vector<ParametrWejsciowy> CzytnikDefinicji::parametry(int idAn) const
{
    const ResultSet rs = odczytaj(kSqlParamWej, Params {{QStringLiteral("ID_AN"), idAn}});
    std::vector<ParametrWejsciowy> wynik;
    for (const Row& r : rs.rows) {
        ParametrWejsciowy p;
        p.IdParametru = liczba(rs, r, "ID_AN_PARAM");
        p.NazwaWyswietlana = tekst(rs, r, "NAZWA_ZEST");
        p.Nazwa = tekst(rs, r, "NAZWA");
        p.Typ = liczba(rs, r, "TYP");
        p.CzyWzor = liczba(rs, r, "CZY_WZOR") == 1;
        p.Wzor = tekst(rs, r, "WZOR");
        p.IdZrodlaListy = liczba(rs, r, "ID_LST_ZRODLA");
        wynik.push_back(p);
    }
    return wynik;
}

QVector<DefinicjaPoziomu> CzytnikDefinicji::poziomy(int idAn) const
{
    const ResultSet rs = odczytaj(kSqlBazyWyn, Params {{QStringLiteral("ID_AN"), idAn}});
    QVector<DefinicjaPoziomu> wynik;
    // lokalny is true when IL_BAZ_WYN is positive, that is, when the level has a query on database
    // 1.
    for (const Row& r : rs.rows)
        wynik << DefinicjaPoziomu {liczba(rs, r, "POZIOM"), liczba(rs, r, "ID_AN_POZIOM"),
                                   liczba(rs, r, "IL_BAZ_WYN") > 0};
    return wynik;
}

QVector<DefinicjaBazy> CzytnikDefinicji::bazy(int idAn) const
{
    const ResultSet rs = odczytaj(kSqlAnDb, Params {{QStringLiteral("ID_AN"), idAn}});
    QVector<DefinicjaBazy> wynik;
    for (const Row& r : rs.rows) {
        DefinicjaBazy b;
        b.ID_DEF_DB = liczba(rs, r, "ID_DEF_DB");
        b.NAZWA = tekst(rs, r, "NAZWA");
        b.sterownik = tekst(rs, r, "DB_DRIVER_ID");
        // The connection is built as Key=value pairs from the row, with the SQL dialect always 3;
        // an empty column still produces its key with an empty value.
        b.polaczenie = ConnectionParams::fromList(
            {QStringLiteral("Database=") + tekst(rs, r, "DB_NAME"),
             QStringLiteral("User_Name=") + tekst(rs, r, "DB_USER"),
             QStringLiteral("Password=") + tekst(rs, r, "DB_PASS"),
             QStringLiteral("CharacterSet=") + tekst(rs, r, "DB_CHARACTER_SET"),
             QStringLiteral("DriverID=") + b.sterownik, QStringLiteral("Protocol=") + tekst(rs, r, "DB_PROTOCOL"),
             QStringLiteral("Server=") + tekst(rs, r, "DB_SERVER"), QStringLiteral("SQLDialect=3")});
        wynik << b;
    }
    return wynik;
}

QVector<DefinicjaZapytania> CzytnikDefinicji::zapytania(int idAn) const
{
    const ResultSet zap = odczytaj(kSqlZapyt, Params {{QStringLiteral("ID_AN"), idAn}});
    QVector<DefinicjaZapytania> wynik;
    QSet<QString> nazwy;
    for (const Row& r : zap.rows) {
        DefinicjaZapytania z = zapytanieZWiersza(zap, r);
        // Names compare in upper case: defining DANE after Dane refuses the second one, naming it
        // as written, and the queries read so far are dropped with the exception.
        if (nazwy.contains(z.NAZWA_Q.toUpper()))
            throw Odmowa(QStringLiteral("Zapytanie o nazwie %1 już istnieje.").arg(z.NAZWA_Q));
        nazwy.insert(z.NAZWA_Q.toUpper());
        wynik << z;
    }
    return wynik;
}

std::optional<QString> CzytnikDefinicji::szablon(int idRaportu) const
{
    const ResultSet rap = odczytaj(kSqlRap, Params {{QStringLiteral("ID_RAP"), idRaportu}});
    // No active row yields no template rather than an error; only the first row's RAPORT text is
    // used.
    if (rap.rows.isEmpty())
        return std::nullopt;
    return tekst(rap, rap.rows.first(), "RAPORT");
}

} // namespace orven::analizy
