/*
 * A gtest fixture for the analysis engine. SetUp gives every test fresh UDX_SYS, UDX_WYN and ORVEN
 * databases, seeds ORVEN with T_DANE rows, an empty T_SLAD and the procedure P_PRZED, and
 * registers four def_db entries in UDX_SYS. Scripted parameter and viewer handlers place
 * themselves in a process-wide Skrypty slot for as long as they live. silnik() passes whatever is
 * in that slot to each new engine, so a test creates its scripts before calling silnik(). The
 * helpers read committed rows back from each database after a run.
 */
#pragma once
// The engine's fixture: real UDX_SYS, UDX_WYN and ORVEN databases, the parameter
// window and the result viewer scripted.
#include "analyses/rules/Dm_analizy.h"
#include "tools/DefinicjeAnaliz.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace orven::test {

using namespace orven::analizy;
using namespace orven::schemat;

inline const QString kWersja = QStringLiteral("1.16.0(17)");

// The program's context as far as the engine reads it: the version whose label is kWersja.
inline wspolne::Kontekst kontekstSilnika()
{
    wspolne::Kontekst k;
    k.ustawienia.wersjaProgramu = QStringLiteral("1.16.0");
    return k;
}

// UDX_SYS and UDX_WYN as the program reaches them, here embedded files.
inline analizy::PolaczeniaAnalizy polaczeniaSilnika(const QString& sys, const QString& wyn)
{
    // Both connections share these options; only the leading Database= entry differs.
    const QStringList wspolne {"User_Name=SYSDBA", "Password=", "CharacterSet=WIN1250",
                               "Protocol=",        "Server=",   "DriverID=IB"};
    return {ConnectionParams::fromList(QStringList {"Database=" + sys} + wspolne),
            ConnectionParams::fromList(QStringList {"Database=" + wyn} + wspolne)};
}

// The scripted windows in force: every engine the fixture makes is given them.
struct Skrypty {
    analizy::ObslugaParametrow* parametry = nullptr;
    analizy::PrzegladarkaWyniku* przegladarka = nullptr;
};
// A function-local static shared by every test in the process. Its slots start as nullptr, so an
// engine made with no script in force receives null handlers.
inline Skrypty& skrypty()
{
    static Skrypty s;
    return s;
}

// Scripted parameter window: sets each named value, or cancels.
class SkryptParametrow : public analizy::ObslugaParametrow {
public:
    // The previous slot value is saved and restored by the destructor, so scripts must end in the
    // reverse order of their creation.
    SkryptParametrow() : m_prev(std::exchange(skrypty().parametry, this)) { }
    ~SkryptParametrow() override { skrypty().parametry = m_prev; }
    // Counts its calls and overwrites the value and display text only of parameters named in
    // wartosci. Table output is requested only for graphical analyses, and returning false acts as
    // a cancel.
    bool pobierzWartosci(analizy::ParametryAnalizy& an) override
    {
        ++pokazano;
        for (auto& p : an.parametry)
            if (wartosci.contains(p.Nazwa)) {
                p.Wartosc = wartosci.value(p.Nazwa);
                p.TekstWyswietlany = p.Wartosc.toString();
            }
        an.raportJakoTabela = jakoTabela && an.rodzaj == RodzajAnalizy::Graficzna;
        return !anuluj;
    }
    // These hooks do nothing, so defaults and computed parameters stay as the engine left them.
    void wczytajDomyslne(analizy::ParametryAnalizy&) override { }
    void obliczParametry(analizy::ParametryAnalizy&) override { }
    QHash<QString, Value> wartosci;
    bool anuluj = false;
    bool jakoTabela = false;
    int pokazano = 0;

private:
    analizy::ObslugaParametrow* m_prev;
};

// Scripted viewer: records what it was given.
class SkryptPrzegladarki : public analizy::PrzegladarkaWyniku {
public:
    SkryptPrzegladarki() : m_prev(std::exchange(skrypty().przegladarka, this)) { }
    ~SkryptPrzegladarki() override { skrypty().przegladarka = m_prev; }
    // Records the main query's name, all of its rows and the page list, selects the main query,
    // and always returns true.
    bool pokaz(const analizy::WynikDoPokazania& w, int& wybrana) override
    {
        ++pokazano;
        nazwa = w.zapytania[size_t(w.glowny)]->NAZWA_Q;
        wiersze = w.zapytania[size_t(w.glowny)]->dane->allRows();
        strony = w.strony;
        wybrana = w.glowny;
        return true;
    }
    int pokazano = 0;
    QString nazwa;
    QVector<Row> wiersze;
    QVector<int> strony;

private:
    analizy::PrzegladarkaWyniku* m_prev;
};

class Silnik : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys = freshUdxSysDb();
        wyn = freshUdxWynDb();
        orven = freshOrvenDb();
        {
            Connection c;
            c.open(embeddedParams(orven));
            Transaction t(c);
            // The tables and procedure are committed before the inserts, and the transaction is
            // restarted, so the inserts run against committed metadata.
            runScript(
                t,
                "CREATE TABLE T_DANE (ID INTEGER, MALA SMALLINT, DUZA BIGINT, NAZWA VARCHAR(20), KWOTA NUMERIC(15,2), "
                "DATA DATE, FLAGA BOOLEAN, NOTATKA BLOB SUB_TYPE TEXT);\n"
                "CREATE TABLE T_SLAD (ID_X INTEGER, TYP INTEGER);\n"
                "SET TERM ^ ;\n"
                "CREATE PROCEDURE P_PRZED (ID_X INTEGER, TYP_URUCHOM INTEGER) AS BEGIN "
                "INSERT INTO T_SLAD (ID_X, TYP) VALUES (:ID_X, :TYP_URUCHOM); END^\n"
                "SET TERM ; ^\n");
            t.commit();
            t.start();
            // A single prepared Query is rebound for each row. The names contain Polish letters
            // and an apostrophe; DUZA takes i*10000000000, beyond the 32-bit range; DT is the
            // first day of month i; and FLAGA is true only for row 2.
            Query ins(t, "insert into t_dane values (:ID, :M, :D, :N, :K, :DT, :F, :NT)");
            const char* nazwy[] = {"Gąbin", "O'Brien", "Łąck"};
            for (int i = 1; i <= 3; ++i)
                ins.bind("ID", i)
                    .bind("M", i)
                    .bind("D", Value(std::int64_t(i) * std::int64_t(10000000000)))
                    .bind("N", QString::fromUtf8(nazwy[i - 1]))
                    .bind("K", Value(Decimal {i * 1000 + 5, 2}))
                    .bind("DT", QDate(2024, i, 1))
                    .bind("F", i == 2)
                    .bind("NT", "uwagi")
                    .exec();
            t.commit();
        }
        // Entry 2 points at this test's ORVEN file. Entry 1 is an in-memory SQLite database, entry
        // 3 names a file that does not exist, and entry 4 uses the MSSQL driver.
        wykonajSys([&](Transaction& t) {
            Query reg(
                t,
                "insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, db_protocol, "
                "db_server, db_character_set) values (:ID, :N, 1, :DRV, :DB, 'SYSDBA', :P, '', '', 'WIN1250')");
            reg.bind("ID", 1).bind("N", "SQLite").bind("DRV", "SQLite").bind("DB", ":memory:").bind("P", "").exec();
            reg.bind("ID", 2).bind("N", "ORVEN").bind("DRV", "IB").bind("DB", orven).bind("P", "").exec();
            reg.bind("ID", 3)
                .bind("N", "NIEOSIAGALNA")
                .bind("DRV", "IB")
                .bind("DB", "/nie/ma/takiej/bazy.fdb")
                .bind("P", "Tajne#Haslo1")
                .exec();
            reg.bind("ID", 4)
                .bind("N", "SQLSERVER")
                .bind("DRV", "MSSQL")
                .bind("DB", "ksiegowosc")
                .bind("P", "Tajne#Haslo2")
                .exec();
        });
    }

    // Each call opens its own connection and commits only if f returns normally.
    void wykonajSys(const std::function<void(Transaction&)>& f)
    {
        Connection c;
        c.open(embeddedParams(sys));
        Transaction t(c);
        t.start();
        f(t);
        t.commit();
    }
    void zapisz(const schemat::AnalizaDef& a)
    {
        wykonajSys([&](Transaction& t) { schemat::zapiszAnalize(t, a); });
    }

    // The handlers are read when the engine is built, so a script created afterwards does not
    // reach it.
    std::unique_ptr<analizy::TDM_An> silnik()
    {
        auto an = std::make_unique<analizy::TDM_An>(kontekstSilnika(), polaczeniaSilnika(sys, wyn));
        an->ustawObslugeParametrow(skrypty().parametry);
        an->ustawPrzegladarkeWyniku(skrypty().przegladarka);
        return an;
    }

    // Rows of log_run_an in the order the runs started.
    ResultSet log()
    {
        Connection c;
        c.open(embeddedParams(sys));
        return rowsCommitted(c,
                             "select id_analizy, id_raportu, id_user, przeznaczenie, program, err from log_run_an "
                             "order by data_uruchomienia");
    }
    ResultSet orvenRows(const QString& sql)
    {
        Connection c;
        c.open(embeddedParams(orven));
        return rowsCommitted(c, sql);
    }
    ResultSet wynRows(const QString& sql)
    {
        Connection c;
        c.open(embeddedParams(wyn));
        return rowsCommitted(c, sql);
    }

    // One result query over T_DANE filtered by an integer parameter.
    static schemat::AnalizaDef
    prosta(int id, const QString& sql = "select id, nazwa from t_dane where id >= :ID_MIN order by id")
    {
        schemat::AnalizaDef a;
        a.id = id;
        a.nazwa = "Analiza " + QString::number(id);
        a.idZapytaniaWyn = id * 10 + 1;
        a.bazy = {2};
        a.parametry = {{id * 10 + 1, "Od numeru", "ID_MIN", 2}};
        a.zapytania = {{id * 10 + 1, 1, 2, 1, "WYNIK", sql, 1}};
        return a;
    }

    // File paths of the three databases, set anew in each SetUp.
    QString sys, wyn, orven;
};

} // namespace orven::test
