// The interest run and the reminder run over the demo at 10 000 members with its
// contributions, each against the same rows written inside the engine by one
// EXECUTE BLOCK, each on a fresh copy of the same database. Both runs are dated
// the period's last day, so that every contribution is overdue and accrues interest.
#include "bench/common/SilnikProgramu.h"
#include "bench/common/DemoDokumentow.h"
#include "documents/rules/GenerowanieOdsetek.h"
#include "documents/rules/GenerowanieWezwan.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace orven;

namespace {

// kDzis is passed to the demo and is written as the entry date of each reminder. kData is the date
// of both runs.
const QDate kDzis(2026, 6, 15);
const QDate kData(2026, 12, 31);
// Grace days for reminders: a contribution is taken only if its payment date is on or before kData
// minus 14 days, which is 2026-12-17.
constexpr int kDni = 14;

// The demo at 10 000 members with the posting templates and the contributions, built once.
pomiary::DemoDokumentow& demo()
{
    // Static, so the demo is built once and shared by all four benchmarks. Each iteration works on
    // the file returned by kopia.
    static pomiary::DemoDokumentow d(10000, kDzis, true);
    return d;
}

// Ids of the companies open in the period (ZAMKNIETY null or 0), in ascending order. This is the
// same filter and order as the outer loops of both blocks, so the program runs and the block runs
// visit the same companies in the same order.
QVector<int> spolki(Connection& c, int okres)
{
    // The transaction only reads and is never committed.
    Transaction tr(c);
    tr.start();
    Query q(tr,
            "SELECT ID_SPOLKI FROM SPOLKI_OKR WHERE ID_OKRES = :O AND COALESCE(ZAMKNIETY, 0) = 0 ORDER BY ID_SPOLKI");
    QVector<int> r;
    for (const Row& row : q.bind("O", okres).fetchAll().rows)
        r.append(row.value(0).toInt());
    return r;
}

// Runs the program's interest generation once per open company and adds up the documents each call
// reports. The result is the count compared with the block's DOKUMENTY.
int odsetkiProgramem(Connection& c, int okres)
{
    dokumenty::GenerowanieOdsetek g(c);
    int n = 0;
    for (int s : spolki(c, okres)) {
        dokumenty::ParametryOdsetek p;
        p.idSpolki = s;
        p.idOkres = okres;
        // Entry date and payment date are both kData, as the block writes DATA_WP into DATA_WPR,
        // DATA_DOK, DATA_PLATNOSCI and DATA_ODSETEK.
        p.dataWp = kData;
        p.dataPlatnosci = kData;
        n += g.generuj(p).dokumenty;
    }
    return n;
}

// Runs the program's reminder generation once per open company. The templates are fetched once,
// before the loop, and the first template id is reused for every company.
int upomnieniaProgramem(Connection& c, int okres)
{
    dokumenty::GenerowanieWezwan g(c);
    const auto sz = g.szablony(false);
    int n = 0;
    for (int s : spolki(c, okres)) {
        dokumenty::ParametryWezwan p;
        p.idSpolki = s;
        p.idOkres = okres;
        p.wezwania = false;
        // The document date and the payment date are the same day, as in the block, where DATA_DOK
        // fills both columns.
        p.dataDok = p.dataPlatnosci = kData;
        // Passed as ilDni, matching IL_DNI in the block, which sets the due-date cutoff.
        p.ilDni = kDni;
        p.idDekret = sz.id.front();
        p.dzis = kDzis;
        n += g.generuj(p).dokumenty;
    }
    return n;
}

// The interest of one receivable without settlements or earlier interest
// documents, as the demo's are: one sub-period within the year at the period's rate,
// rounded to the company's digit. The block reads the settlements and the latest
// interest document as the program does, so that the reads are alike.
const char kBlokOdsetek[]
    = "EXECUTE BLOCK (ID_OKRES INTEGER = ?, DATA_WP DATE = ?)\n"
      "RETURNS (DOKUMENTY INTEGER)\n"
      "AS\n"
      "DECLARE SPOLKA INTEGER; DECLARE STOPA NUMERIC(15,2); DECLARE ZAOKR INTEGER; DECLARE OKRES_NAZWA VARCHAR(10);\n"
      "DECLARE ID_NAL INTEGER; DECLARE KTH INTEGER; DECLARE TYP INTEGER; DECLARE DO_ROZL NUMERIC(15,2);\n"
      "DECLARE OD DATE; DECLARE ORYG INTEGER; DECLARE ODS NUMERIC(18,2); DECLARE ID_DOK INTEGER; DECLARE NR INTEGER;\n"
      "DECLARE NR_PELNY INTEGER; DECLARE NR_DOK VARCHAR(20); DECLARE POPRZ DATE; DECLARE SPLATY NUMERIC(18,2);\n"
      "BEGIN\n"
      "  DOKUMENTY = 0;\n"
      "  SELECT NAZWA FROM DOK_OKRES WHERE ID_OKRES = :ID_OKRES INTO :OKRES_NAZWA;\n"
      "  FOR SELECT SO.ID_SPOLKI, COALESCE(SO.ODSETKI, 0), COALESCE(S.ZAOKR_ODS, -2) FROM SPOLKI_OKR SO\n"
      "      JOIN SPOLKI S ON S.ID_SPOLKI = SO.ID_SPOLKI\n"
      "      WHERE SO.ID_OKRES = :ID_OKRES AND COALESCE(SO.ZAMKNIETY, 0) = 0 ORDER BY SO.ID_SPOLKI\n"
      "      INTO :SPOLKA, :STOPA, :ZAOKR DO\n"
      "    FOR SELECT ID_DOK, ID_KONTRAH, ID_DOK_TYP, KWOTA_DO_ROZL, DATA_ODSETEK, ODS_ID_DOK_ORYG FROM DOK\n"
      "        WHERE ROZLICZONY < 2 AND ID_SPOLKI = :SPOLKA AND ID_OKRES = :ID_OKRES AND ID_DOK_TYP IN (1, 10)\n"
      "          AND KWOTA_DO_ROZL > 0 AND DATA_ODSETEK < :DATA_WP ORDER BY ID_DOK\n"
      "        INTO :ID_NAL, :KTH, :TYP, :DO_ROZL, :OD, :ORYG DO\n"
      "    BEGIN\n"
      "      POPRZ = NULL;\n"
      "      SELECT FIRST 1 DATA_DOK FROM DOK WHERE ODS_ID_DOK = :ID_NAL ORDER BY DATA_DOK DESC INTO :POPRZ;\n"
      "      SELECT SUM(KWOTA) FROM ROZRACHUNKI WHERE ID_NAL = :ID_NAL INTO :SPLATY;\n"
      "      ODS = ROUND(DO_ROZL * STOPA / 100 * DATEDIFF(DAY FROM COALESCE(:POPRZ, :OD) TO :DATA_WP - 1) / 365, "
      "-ZAOKR);\n"
      "      IF (ODS > 0) THEN BEGIN\n"
      "        EXECUTE PROCEDURE SP_GEN_DOK_ID RETURNING_VALUES :ID_DOK;\n"
      "        EXECUTE PROCEDURE GEN_NR_DOK (2, :ID_OKRES, :SPOLKA) RETURNING_VALUES :NR, :NR_PELNY, :NR_DOK;\n"
      "        INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_OKRES, ID_SPOLKI, ID_RAPORT, CZY_KWOTA, "
      "CZY_ODSETKI,\n"
      "          CZY_KOSZTY_UPOMNIENIA, NAL, LP, ROZLICZONY, DATA_WPR, DATA_DOK, DATA_PLATNOSCI, DATA_ODSETEK,\n"
      "          TERMIN_PLATNOSCI, NR_DOK, NR_DOK_L, NR_DOK_PELNY, OPIS, ODSETKI, KOSZTY_UPOMNIENIA, KWOTA, "
      "KWOTA_DO_ROZL,\n"
      "          ODS_ID_DOK, ODS_ID_DOK_ORYG, ODS_KWOTA_DO_ROZL)\n"
      "        VALUES (:ID_DOK, 2, :KTH, :ID_OKRES, :SPOLKA, 0, 0, 1, 0, 1, 0, 0, :DATA_WP, :DATA_WP, :DATA_WP, "
      ":DATA_WP, 0,\n"
      "          :NR_DOK, :NR, :NR_PELNY, 'Odsetki od należności za okres: ' || :OKRES_NAZWA, :ODS, 0, 0, :ODS,\n"
      "          :ID_NAL, :ORYG, :DO_ROZL);\n"
      "        INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, KOSZTY, ODS, ID_SPOLKI, "
      "ID_OKRES)\n"
      "        VALUES (:ID_DOK, :ID_NAL, 2, :TYP, 0, 0, :ODS, :SPOLKA, :ID_OKRES);\n"
      "        DOKUMENTY = DOKUMENTY + 1;\n"
      "      END\n"
      "    END\n"
      "  SUSPEND;\n"
      "END";

// The variables replaced as the posting generator does for a document outside reports.
QString podstaw(const char* pole)
{
    // Wraps an SQL expression so that a null becomes an empty string and each placeholder is
    // replaced in turn. [KTH_NR] becomes the contractor id, [DOK_TYP] the type code, [DOK_NR] the
    // number, and [DOK_NR_PELNY] the code followed by the number. The account and report
    // placeholders become empty. For example, with KOD_TYPU 'U' and NR_DOK '5', the text
    // '[DOK_TYP]/[DOK_NR]' becomes 'U/5'.
    return QStringLiteral("REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(%1, ''), "
                          "'[KTH_NR]', CAST(:KTH AS VARCHAR(11))), '[DOK_TYP]', :KOD_TYPU), '[DOK_NR]', :NR_DOK), "
                          "'[DOK_NR_PELNY]', :KOD_TYPU || :NR_DOK), '[RACH_KOD]', ''), '[RACH_NR]', ''), "
                          "'[BANK_RAP_NR]', ''), '[KASA_RAP_NR]', '')")
        .arg(QString::fromLatin1(pole));
}

// Built at run time because the podstaw expressions are spliced into the DOK_DEKRETY insert.
QString blokUpomnien()
{
    // The block writes one reminder per contractor whose open receivables of types 1 and 10, due
    // by the cutoff, sum above zero. It adds one DOK_POZ row per such receivable and one
    // DOK_DEKRETY row per line of the chosen template. The template is the first of type 0 ordered
    // by DOMYSLNY descending, then NAZWA. The amount column is set only where KWOTA_STR is
    // 'Kwota'. The costs are the MAX of the company-period's KOSZTY_UPOMNIENIA.
    return QString(
        "EXECUTE BLOCK (ID_OKRES INTEGER = ?, DATA_DOK DATE = ?, IL_DNI INTEGER = ?, DZIS DATE = ?)\n"
        "RETURNS (DOKUMENTY INTEGER)\n"
        "AS\n"
        "DECLARE SPOLKA INTEGER; DECLARE OKRES_NAZWA VARCHAR(10); DECLARE DEKRET INTEGER; DECLARE KOD_TYPU "
        "VARCHAR(10);\n"
        "DECLARE KTH INTEGER; DECLARE SUMA NUMERIC(18,2); DECLARE KOSZTY NUMERIC(15,2); DECLARE ID_DOK INTEGER;\n"
        "DECLARE NR INTEGER; DECLARE NR_PELNY INTEGER; DECLARE NR_DOK VARCHAR(20); DECLARE ID_NAL INTEGER;\n"
        "DECLARE TYP INTEGER; DECLARE DO_ROZL NUMERIC(15,2); DECLARE POZ_ID INTEGER; DECLARE POZ_OPIS VARCHAR(80);\n"
        "DECLARE POZ_WN VARCHAR(80); DECLARE POZ_MA VARCHAR(80); DECLARE POZ_KW VARCHAR(30);\n"
        "BEGIN\n"
        "  DOKUMENTY = 0;\n"
        "  SELECT KOD FROM DOK_TYPY WHERE ID_DOK_TYP = 0 INTO :KOD_TYPU;\n"
        "  SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = 0 ORDER BY DOMYSLNY DESC, NAZWA INTO :DEKRET;\n"
        "  SELECT NAZWA FROM DOK_OKRES WHERE ID_OKRES = :ID_OKRES INTO :OKRES_NAZWA;\n"
        "  FOR SELECT ID_SPOLKI FROM SPOLKI_OKR WHERE ID_OKRES = :ID_OKRES AND COALESCE(ZAMKNIETY, 0) = 0\n"
        "      ORDER BY ID_SPOLKI INTO :SPOLKA DO\n"
        "    FOR SELECT D.ID_KONTRAH, SUM(D.KWOTA_DO_ROZL), MAX(SO.KOSZTY_UPOMNIENIA) FROM DOK D\n"
        "        JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES\n"
        "        WHERE D.ID_DOK_TYP IN (1, 10) AND D.ID_SPOLKI = :SPOLKA AND D.ID_OKRES = :ID_OKRES AND D.ROZLICZONY < "
        "2\n"
        "          AND D.DATA_PLATNOSCI <= DATEADD(-:IL_DNI DAY TO :DATA_DOK)\n"
        "        GROUP BY D.ID_KONTRAH HAVING SUM(D.KWOTA_DO_ROZL) > 0 ORDER BY D.ID_KONTRAH\n"
        "        INTO :KTH, :SUMA, :KOSZTY DO\n"
        "    BEGIN\n"
        "      EXECUTE PROCEDURE SP_GEN_DOK_ID RETURNING_VALUES :ID_DOK;\n"
        "      EXECUTE PROCEDURE GEN_NR_DOK (0, :ID_OKRES, :SPOLKA) RETURNING_VALUES :NR, :NR_PELNY, :NR_DOK;\n"
        "      INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_OKRES, ID_SPOLKI, ID_RAPORT, CZY_KWOTA, "
        "CZY_ODSETKI,\n"
        "        CZY_KOSZTY_UPOMNIENIA, NAL, LP, ROZLICZONY, DATA_WPR, DATA_DOK, DATA_PLATNOSCI, DATA_ODSETEK,\n"
        "        TERMIN_PLATNOSCI, NR_DOK, NR_DOK_L, NR_DOK_PELNY, OPIS, ODSETKI, KOSZTY_UPOMNIENIA, KWOTA, "
        "KWOTA_DO_ROZL,\n"
        "        ID_DEKRET)\n"
        "      VALUES (:ID_DOK, 0, :KTH, :ID_OKRES, :SPOLKA, 0, 0, 0, 1, 1, 0, 0, :DZIS, :DATA_DOK, :DATA_DOK, "
        ":DATA_DOK, 0,\n"
        "        :NR_DOK, :NR, :NR_PELNY, 'Upomnienie za okres: ' || :OKRES_NAZWA, 0, :KOSZTY, :SUMA, :KOSZTY, "
        ":DEKRET);\n"
        "      FOR SELECT ID_DOK, ID_DOK_TYP, KWOTA_DO_ROZL FROM DOK WHERE ID_KONTRAH = :KTH AND ID_DOK_TYP IN (1, "
        "10)\n"
        "          AND ID_SPOLKI = :SPOLKA AND ID_OKRES = :ID_OKRES AND ROZLICZONY < 2\n"
        "          AND DATA_PLATNOSCI <= DATEADD(-:IL_DNI DAY TO :DATA_DOK) INTO :ID_NAL, :TYP, :DO_ROZL DO\n"
        "        INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, ID_SPOLKI, ID_OKRES)\n"
        "        VALUES (:ID_DOK, :ID_NAL, 0, :TYP, :DO_ROZL, :SPOLKA, :ID_OKRES);\n"
        "      FOR SELECT ID_DEKRET_POZ, OPIS, KONTO_WN, KONTO_MA, KWOTA_STR FROM DEKRETY_POZ WHERE ID_DEKRET = "
        ":DEKRET\n"
        "        INTO :POZ_ID, :POZ_OPIS, :POZ_WN, :POZ_MA, :POZ_KW DO\n"
        "        INSERT INTO DOK_DEKRETY (ID_DOK, ID_DEKRET_POZ, OPIS, KONTO_WN, KONTO_MA, KWOTA) VALUES (:ID_DOK, "
        ":POZ_ID, "
        + podstaw(":POZ_OPIS") + ", " + podstaw(":POZ_WN") + ", " + podstaw(":POZ_MA")
        + ", CASE WHEN :POZ_KW = 'Kwota' THEN :SUMA ELSE NULL END);\n"
          "      DOKUMENTY = DOKUMENTY + 1;\n"
          "    END\n"
          "  SUSPEND;\n"
          "END");
}

// Prepares and executes a block in its own transaction and returns the single count that its
// SUSPEND yields. The commit is part of the timed work.
int blokiem(Connection& c, const QString& sql, const QVector<Value>& wejscie)
{
    Transaction tr(c);
    tr.start();
    // The parameters in wejscie are positional and must follow the order declared in the block's
    // header.
    auto st = tr.prepare(sql);
    st->execute(wejscie);
    Row r;
    st->fetch(r);
    // The cursor is closed before the commit, after its one row has been read.
    st->closeCursor();
    tr.commit();
    return r.value(0).toInt();
}

// Copying the demo into plik and opening a connection are excluded from timing by PauseTiming, so
// the clock covers f. Destroying the connection at the end of the loop body falls after
// ResumeTiming and so inside the timed part. n keeps the count from the last iteration only.
template <class F> void przebieg(benchmark::State& state, const char* plik, F&& f)
{
    auto& d = demo();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString p = d.kopia(QString::fromLatin1(plik));
        auto c = std::make_unique<Connection>();
        c->open(schemat::demoParams(p));
        state.ResumeTiming();
        n = f(*c, d.okres);
    }
    // Lets the program runs and the block runs be compared on the number of documents each made.
    state.counters["dokumenty"] = n;
}

void BM_OdsetkiProgramem(benchmark::State& state) { przebieg(state, "odsetki.fdb", odsetkiProgramem); }
// Exactly three iterations, each on its own copy of the demo.
BENCHMARK(BM_OdsetkiProgramem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OdsetkiExecuteBlock(benchmark::State& state)
{
    // Each benchmark copies into a file name of its own.
    przebieg(state, "odsetki_blok.fdb", [](Connection& c, int okres) {
        // Binds ID_OKRES and DATA_WP. The interest is ROUND(DO_ROZL * STOPA / 100 * days / 365,
        // -ZAOKR). For example, 1000.00 at STOPA 10 over 73 days gives 20.00, and the default
        // ZAOKR of -2 rounds to two decimals. A document is written only when the result is above
        // zero.
        return blokiem(c, QString::fromUtf8(kBlokOdsetek), {Value(okres), Value(kData)});
    });
}
BENCHMARK(BM_OdsetkiExecuteBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpomnieniaProgramem(benchmark::State& state) { przebieg(state, "upomnienia.fdb", upomnieniaProgramem); }
BENCHMARK(BM_UpomnieniaProgramem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpomnieniaExecuteBlock(benchmark::State& state)
{
    przebieg(state, "upomnienia_blok.fdb", [](Connection& c, int okres) {
        // Binds ID_OKRES, DATA_DOK, IL_DNI and DZIS in declared order. DZIS goes into DATA_WPR,
        // while DATA_DOK sets the document, payment and interest dates and the cutoff.
        return blokiem(c, blokUpomnien(), {Value(okres), Value(kData), Value(kDni), Value(kDzis)});
    });
}
BENCHMARK(BM_UpomnieniaExecuteBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Hands the command line to uruchomPomiary and returns its result.
int main(int argc, char** argv) { return orven::pomiary::uruchomPomiary(argc, argv); }
