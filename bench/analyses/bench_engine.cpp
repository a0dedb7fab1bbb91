// A two-level analysis: 100 000 rows read from a Firebird database at level 1,
// then moved into the level-2 SQLite database and summed by local SQL (argument
// 1); argument 2 runs the first level alone, so the difference is what the local SQL
// level adds.
// BM_LocalSqlAgainstSqliteApi: the local SQL level alone, as the analysis runs it on its
// level-1 rows held in memory (the table made and the rows copied in through our SQLite
// layer, the level-2 select run and its rows kept), against the same table, rows and
// select through the sqlite3 C API (the rows bound from plain C values), both in every
// iteration (counters ours_ms, api_ms, over_api, and over_api_cpu of the whole process's
// CPU time, SQLite's helper threads included; target: at most 1.2).
#include "bench/common/ProcessCpu.h"
#include "bench/common/SilnikProgramu.h"
#include "analyses/rules/Dm_analizy.h"
#include "platform/data/Dataset.h"
#include "platform/data/Sqlite.h"
#include "tools/DefinicjeAnaliz.h"
#include "schema/Schema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace orven;
using namespace orven::analizy;
using namespace orven::schemat;
using namespace orven::wspolne;

namespace {

ConnectionParams embedded(const QString& path)
{
    ConnectionParams p;
    p.database = path;
    p.userName = QStringLiteral("SYSDBA");
    return p;
}

struct Bazy {
    QTemporaryDir tmp;
    QString sys = tmp.filePath(QStringLiteral("UDX_SYS.fdb"));
    QString wyn = tmp.filePath(QStringLiteral("UDX_WYN.fdb"));
    QString dane = tmp.filePath(QStringLiteral("DANE.fdb"));

    explicit Bazy(int wiersze)
    {
        createUdxSysDatabase(embedded(sys), WriteMode::Buffered);
        createUdxWynDatabase(embedded(wyn), WriteMode::Buffered);
        createUdxWynDatabase(embedded(dane), WriteMode::Buffered);
        Connection c;
        c.open(embedded(dane));
        Transaction t(c);
        runScript(
            t,
            QStringLiteral(
                "CREATE TABLE BENCH_DANE (ID INTEGER, GRUPA VARCHAR(20), KWOTA NUMERIC(15,2), DATA DATE);\n"
                "SET TERM ^ ;\n"
                "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 0; BEGIN\n"
                "  WHILE (I < %1) DO BEGIN\n"
                "    INSERT INTO BENCH_DANE VALUES (:I, 'Grupa ' || MOD(:I, 50), MOD(:I, 9973) / 100.0, DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'));\n"
                "    I = I + 1;\n"
                "  END\n"
                "END^\n"
                "SET TERM ; ^\n")
                .arg(wiersze)
                .replace(QStringLiteral("(N INTEGER = :N) "), QString()));
        t.commit();
        c.close();

        Connection u;
        u.open(embedded(sys));
        Transaction ut(u);
        ut.start();
        Query reg(ut,
                  QStringLiteral("insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user) "
                                 "values (:ID, :N, 1, :DRV, :DB, 'SYSDBA')"));
        reg.bind(QStringLiteral("ID"), 1)
            .bind(QStringLiteral("N"), QStringLiteral("SQLite"))
            .bind(QStringLiteral("DRV"), QStringLiteral("SQLite"))
            .bind(QStringLiteral("DB"), QStringLiteral(":memory:"))
            .exec();
        reg.bind(QStringLiteral("ID"), 2)
            .bind(QStringLiteral("N"), QStringLiteral("DANE"))
            .bind(QStringLiteral("DRV"), QStringLiteral("IB"))
            .bind(QStringLiteral("DB"), dane)
            .exec();
        AnalizaDef a;
        a.id = 1;
        a.nazwa = QStringLiteral("Dwa poziomy");
        a.idZapytaniaWyn = 2;
        a.bazy = {1, 2};
        a.zapytania = {
            {1, 1, 2, 1, QStringLiteral("POZIOM1"), QStringLiteral("select id, grupa, kwota, data from bench_dane")},
            {2, 2, 1, 1, QStringLiteral("POZIOM2"),
             QStringLiteral(
                 "select grupa, count(*) as ile, sum(kwota) as suma, max(data) as ostatnia from POZIOM1 group by grupa")},
        };
        zapiszAnalize(ut, a);
        // The same first level alone: what the local SQL adds is the difference.
        AnalizaDef b;
        b.id = 2;
        b.nazwa = QStringLiteral("Jeden poziom");
        b.idZapytaniaWyn = 3;
        b.bazy = {2};
        b.zapytania = {
            {3, 1, 2, 1, QStringLiteral("POZIOM1"), QStringLiteral("select id, grupa, kwota, data from bench_dane")}};
        zapiszAnalize(ut, b);
        ut.commit();
        // The databases stay open between runs, as on a server: every run attaches and
        // detaches, but the engine keeps its page cache.
        for (const QString& path : {sys, wyn, dane})
            otwarte.emplace_back(std::make_unique<Connection>())->open(embedded(path));
    }
    std::vector<std::unique_ptr<Connection>> otwarte;
};

// The result is handed to a viewer that shows nothing, so only the run is timed.
struct BezPodgladu : PrzegladarkaWyniku {
    bool pokaz(const WynikDoPokazania&, int&) override { return false; }
};

void BM_TwoLevelsThroughLocalSql(benchmark::State& state)
{
    BezPodgladu podglad;
    static Bazy bazy(int(state.range(0)));
    for (auto _ : state) {
        TDM_An an(Kontekst {}, PolaczeniaAnalizy {embedded(bazy.sys), embedded(bazy.wyn)});
        an.ustawPrzegladarkeWyniku(&podglad);
        if (!an.Uruchom({.idAnalizy = int(state.range(1)), .tryb = TrybUruchomienia::ZProgramu}))
            state.SkipWithError(an.komunikat().toStdString().c_str());
        benchmark::DoNotOptimize(an.wynik());
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_TwoLevelsThroughLocalSql)
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

const QString kPoziom2 = QStringLiteral(
    "select grupa, count(*) as ile, sum(kwota) as suma, max(data) as ostatnia from POZIOM1 group by grupa");

// The level-1 rows as the analysis holds them, and the same rows as plain C values.
struct Wiersze {
    Dataset ds;
    std::vector<std::int64_t> id;
    std::vector<std::string> grupa, data;
    std::vector<double> kwota;
    explicit Wiersze(Bazy& b)
    {
        Connection c;
        c.open(embedded(b.dane));
        Transaction tr(c);
        tr.start();
        ds.openFrom(Query(tr, QStringLiteral("select id, grupa, kwota, data from bench_dane")).fetchAll());
        tr.commit();
        const RowStore& s = ds.store();
        for (qsizetype r = 0; r < s.size(); ++r) {
            id.push_back(s.integer(r, 0));
            grupa.push_back(s.text(r, 1).toUtf8().toStdString());
            kwota.push_back(double(s.integer(r, 2)) / std::pow(10.0, s.scale(r, 2)));
            data.push_back(QDate::fromJulianDay(s.julianDay(r, 3)).toString(Qt::ISODate).toStdString());
        }
    }
};

int przezNaszaWarstwe(const Wiersze& w)
{
    SqliteDatabase db;
    Query(db, QStringLiteral("DROP TABLE IF EXISTS POZIOM1")).exec();
    db.importTable(QStringLiteral("POZIOM1"), w.ds.fields(), w.ds.store());
    Query q(db, kPoziom2);
    Dataset wynik;
    wynik.openFrom(q.fetchAll());
    return wynik.rowCount();
}

int przezApi(const Wiersze& w)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "DROP TABLE IF EXISTS POZIOM1", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "CREATE TABLE \"POZIOM1\" (\"ID\" INTEGER, \"GRUPA\" VARCHAR(20), \"KWOTA\" NUMERIC(18,2), \"DATA\" DATE)",
        nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"POZIOM1\" VALUES (?, ?, ?, ?)", -1, &ins, nullptr);
    for (size_t i = 0; i < w.id.size(); ++i) {
        sqlite3_reset(ins);
        sqlite3_bind_int64(ins, 1, w.id[i]);
        sqlite3_bind_text(ins, 2, w.grupa[i].data(), int(w.grupa[i].size()), SQLITE_STATIC);
        sqlite3_bind_double(ins, 3, w.kwota[i]);
        sqlite3_bind_text(ins, 4, w.data[i].data(), int(w.data[i].size()), SQLITE_STATIC);
        sqlite3_step(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const QByteArray sql = kPoziom2.toUtf8();
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &sel, nullptr);
    int n = 0;
    std::string bufor;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        bufor.assign(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
        benchmark::DoNotOptimize(sqlite3_column_int64(sel, 1) + sqlite3_column_double(sel, 2));
        bufor.append(reinterpret_cast<const char*>(sqlite3_column_text(sel, 3)));
        ++n;
    }
    sqlite3_finalize(sel);
    sqlite3_close(db);
    return n;
}

void BM_LocalSqlAgainstSqliteApi(benchmark::State& state)
{
    static Bazy bazy(100000);
    static Wiersze wiersze(bazy);
    using Clock = std::chrono::steady_clock;
    double ours = 0, api = 0, oursCpu = 0, apiCpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = pomiary::processCpuMs();
        const int a = przezApi(wiersze);
        api += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        apiCpu += pomiary::processCpuMs() - c0;
        t0 = Clock::now();
        c0 = pomiary::processCpuMs();
        const int b = przezNaszaWarstwe(wiersze);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        oursCpu += pomiary::processCpuMs() - c0;
        ours += ms;
        state.SetIterationTime(ms / 1000.0);
        if (a != b || a != 50)
            state.SkipWithError("the two sides gave different groups");
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["api_ms"] = api / n;
    state.counters["over_api"] = ours / api;
    state.counters["over_api_cpu"] = oursCpu / apiCpu;
    state.counters["rows"] = double(wiersze.id.size());
}
BENCHMARK(BM_LocalSqlAgainstSqliteApi)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) { return orven::pomiary::uruchomPomiary(argc, argv); }
