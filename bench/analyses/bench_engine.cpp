// A two-level analysis: 100 000 rows read from a Firebird database at level 1,
// then moved into the level-2 SQLite database and summed by local SQL (argument
// 1); argument 2 runs the first level alone.
#include "analyses/Dm_analizy.h"
#include "schema/DefinicjeAnaliz.h"
#include "schema/Schema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orven;
using namespace orven::analizy;
using namespace orven::schema;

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
        runScript(t, QStringLiteral(
            "CREATE TABLE BENCH_DANE (ID INTEGER, GRUPA VARCHAR(20), KWOTA NUMERIC(15,2), DATA DATE);\n"
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 0; BEGIN\n"
            "  WHILE (I < %1) DO BEGIN\n"
            "    INSERT INTO BENCH_DANE VALUES (:I, 'Grupa ' || MOD(:I, 50), MOD(:I, 9973) / 100.0, DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'));\n"
            "    I = I + 1;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n").arg(wiersze).replace(QStringLiteral("(N INTEGER = :N) "), QString()));
        t.commit();
        c.close();

        Connection u;
        u.open(embedded(sys));
        Transaction ut(u);
        ut.start();
        Query reg(ut, QStringLiteral("insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user) "
                                     "values (:ID, :N, 1, :DRV, :DB, 'SYSDBA')"));
        reg.bind(QStringLiteral("ID"), 1).bind(QStringLiteral("N"), QStringLiteral("SQLite"))
            .bind(QStringLiteral("DRV"), QStringLiteral("SQLite")).bind(QStringLiteral("DB"), QStringLiteral(":memory:")).exec();
        reg.bind(QStringLiteral("ID"), 2).bind(QStringLiteral("N"), QStringLiteral("DANE"))
            .bind(QStringLiteral("DRV"), QStringLiteral("IB")).bind(QStringLiteral("DB"), dane).exec();
        AnalizaDef a;
        a.id = 1;
        a.nazwa = QStringLiteral("Dwa poziomy");
        a.idZapytaniaWyn = 2;
        a.bazy = {1, 2};
        a.zapytania = {
            {1, 1, 2, 1, QStringLiteral("POZIOM1"), QStringLiteral("select id, grupa, kwota, data from bench_dane")},
            {2, 2, 1, 1, QStringLiteral("POZIOM2"),
             QStringLiteral("select grupa, count(*) as ile, sum(kwota) as suma, max(data) as ostatnia from POZIOM1 group by grupa")},
        };
        zapiszAnalize(ut, a);
        // The same first level alone: what the local SQL adds is the difference.
        AnalizaDef b;
        b.id = 2;
        b.nazwa = QStringLiteral("Jeden poziom");
        b.idZapytaniaWyn = 3;
        b.bazy = {2};
        b.zapytania = {{3, 1, 2, 1, QStringLiteral("POZIOM1"), QStringLiteral("select id, grupa, kwota, data from bench_dane")}};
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
    bool pokaz(TDM_An&, int, const QVector<int>&, int&) override { return false; }
};

void BM_TwoLevelsThroughLocalSql(benchmark::State& state)
{
    static BezPodgladu podglad;
    ustawPrzegladarkeWyniku(&podglad);
    static Bazy bazy(int(state.range(0)));
    for (auto _ : state) {
        TDM_An an(nullptr, QStringLiteral("bench"), 4, true, QStringLiteral("Database=") + bazy.sys,
                  QStringLiteral("Database=") + bazy.wyn, QStringLiteral("User_Name=SYSDBA"), QStringLiteral("Password="),
                  QStringLiteral("CharacterSet=WIN1250"), QStringLiteral("Protocol="), QStringLiteral("Server="),
                  QStringLiteral("DriverID=IB"));
        if (!an.Uruchom(int(state.range(1)), 0, 3, true, 0, true))
            state.SkipWithError(an.Komunikat.toStdString().c_str());
        benchmark::DoNotOptimize(an.Wynik);
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_TwoLevelsThroughLocalSql)->Args({100000, 1})->Args({100000, 2})->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
