// Fetching 100 000 rows (ours vs QIBASE) and inserting 10 000 documents with 30 000
// positions (prepared statements vs one EXECUTE BLOCK), on one embedded database.
#include "platform/data/Firebird.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace orven;

namespace {

constexpr int kRows = 100000;
constexpr int kDocs = 10000;
constexpr int kPositionsPerDoc = 3;

const char* kSelect = "SELECT ID, A, B, C, D, E, F, G, H, I FROM WIERSZE";

struct BenchDb {
    QTemporaryDir dir;
    ConnectionParams params;
    std::unique_ptr<Connection> conn;

    BenchDb()
    {
        params = ConnectionParams::fromList({"Database=" + dir.filePath("bench.fdb"), "User_Name=SYSDBA", "Protocol=Local"});
        Connection::createDatabase(params);
        conn = std::make_unique<Connection>();
        conn->open(params);
        Transaction tr(*conn);
        runScript(tr, QStringLiteral(R"(
            CREATE TABLE WIERSZE (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER, B NUMERIC(15,2), C VARCHAR(40),
              D DATE, E INTEGER, F NUMERIC(15,2), G VARCHAR(40), H DATE, I NUMERIC(15,2));
            CREATE TABLE DOK (ID_DOK INTEGER NOT NULL PRIMARY KEY, NR VARCHAR(20), DATA DATE,
              KWOTA NUMERIC(15,2), OPIS VARCHAR(60));
            CREATE TABLE POZ (ID_POZ INTEGER NOT NULL PRIMARY KEY, ID_DOK INTEGER NOT NULL REFERENCES DOK,
              LP INTEGER, NAZWA VARCHAR(60), ILOSC NUMERIC(15,4), CENA NUMERIC(15,2), WARTOSC NUMERIC(15,2));
            SET TERM ^ ;
            EXECUTE BLOCK AS
              DECLARE N INTEGER = 0;
            BEGIN
              WHILE (N < 100000) DO BEGIN
                N = N + 1;
                INSERT INTO WIERSZE VALUES (:N, MOD(:N, 1000), :N * 1.25, 'Właściciel działki ' || :N,
                  DATE '2020-01-01' + MOD(:N, 2000), :N * 7, MOD(:N, 977) + 0.99, 'Gmina Łęczna obręb ' || MOD(:N, 50),
                  DATE '2024-06-30' - MOD(:N, 300), :N / 3.0);
              END
            END^
            SET TERM ; ^
        )"));
        tr.commit();
    }
};

BenchDb& db()
{
    static BenchDb instance;
    return instance;
}

void BM_FetchAll_Orven(benchmark::State& state)
{
    Transaction tr(*db().conn);
    Query q(tr, kSelect);
    for (auto _ : state) {
        const ResultSet rs = q.fetchAll();
        if (rs.rows.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rs.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FetchAll_QIBASE(benchmark::State& state)
{
    {
        QSqlDatabase qdb = QSqlDatabase::addDatabase("QIBASE", "bench");
        qdb.setDatabaseName(db().params.database);
        qdb.setUserName("SYSDBA");
        qdb.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        if (!qdb.open()) {
            state.SkipWithError(qdb.lastError().text().toUtf8().constData());
            return;
        }
        for (auto _ : state) {
            QSqlQuery q(qdb);
            q.setForwardOnly(true);
            q.exec(kSelect);
            // Every value read into memory, as a whole fetch does.
            QVector<QVector<QVariant>> rows;
            rows.reserve(kRows);
            while (q.next()) {
                QVector<QVariant> r(10);
                for (int i = 0; i < 10; ++i)
                    r[i] = q.value(i);
                rows.append(std::move(r));
            }
            if (rows.size() != kRows)
                state.SkipWithError(q.lastError().text().toUtf8().constData());
            benchmark::DoNotOptimize(rows.data());
        }
        qdb.close();
    }
    QSqlDatabase::removeDatabase("bench");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertDocuments_Prepared(benchmark::State& state)
{
    Transaction tr(*db().conn);
    Query dok(tr, "INSERT INTO DOK (ID_DOK, NR, DATA, KWOTA, OPIS) VALUES (:ID, :NR, :DATA, :KWOTA, :OPIS)");
    Query poz(tr, "INSERT INTO POZ (ID_POZ, ID_DOK, LP, NAZWA, ILOSC, CENA, WARTOSC) "
                  "VALUES (:ID, :DOK, :LP, :NAZWA, :ILOSC, :CENA, :WARTOSC)");
    const QDate base(2024, 1, 1);
    const Money kwota = *Money::parse("123.45"), ilosc = *Money::parse("1.5"), cena = *Money::parse("10.99"),
                wartosc = *Money::parse("16.49");
    for (auto _ : state) {
        tr.start();
        int p = 0;
        for (int i = 1; i <= kDocs; ++i) {
            dok.bind("ID", i).bind("NR", QStringLiteral("FV/%1").arg(i)).bind("DATA", base.addDays(i % 365))
                .bind("KWOTA", kwota).bind("OPIS", QStringLiteral("Dokument %1").arg(i)).exec();
            for (int j = 1; j <= kPositionsPerDoc; ++j)
                poz.bind("ID", ++p).bind("DOK", i).bind("LP", j).bind("NAZWA", QStringLiteral("Pozycja %1").arg(j))
                    .bind("ILOSC", ilosc).bind("CENA", cena).bind("WARTOSC", wartosc).exec();
        }
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDocs * (1 + kPositionsPerDoc));
}

void BM_InsertDocuments_ExecuteBlock(benchmark::State& state)
{
    Transaction tr(*db().conn);
    tr.start();
    // Local variables of the block use ':' too, so it goes to the engine without parameter parsing.
    auto block = tr.prepare(QStringLiteral(R"(
        EXECUTE BLOCK AS
          DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE P INTEGER = 0;
        BEGIN
          WHILE (I < 10000) DO BEGIN
            I = I + 1;
            INSERT INTO DOK (ID_DOK, NR, DATA, KWOTA, OPIS)
              VALUES (:I, 'FV/' || :I, DATE '2024-01-01' + MOD(:I, 365), 123.45, 'Dokument ' || :I);
            J = 0;
            WHILE (J < 3) DO BEGIN
              J = J + 1; P = P + 1;
              INSERT INTO POZ (ID_POZ, ID_DOK, LP, NAZWA, ILOSC, CENA, WARTOSC)
                VALUES (:P, :I, :J, 'Pozycja ' || :J, 1.5, 10.99, 16.49);
            END
          END
        END)"));
    for (auto _ : state) {
        tr.start();
        block->execute({});
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDocs * (1 + kPositionsPerDoc));
}

} // namespace

BENCHMARK(BM_FetchAll_Orven)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FetchAll_QIBASE)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InsertDocuments_Prepared)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InsertDocuments_ExecuteBlock)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);   // QSqlDatabase loads its driver plugin through it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        db();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
