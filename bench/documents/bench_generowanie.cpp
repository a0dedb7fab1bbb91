// The contribution run over the demo at 10 000 members (about 30 000 parcels), every
// company of the current period: documents, positions and postings written by the
// program's generator (BM_GenerowanieSkladek).
// Against: the same rows written inside the engine by one EXECUTE BLOCK
// (BM_GenerowanieExecuteBlock), its document numbers drawn from a running counter per
// company (started from the highest number written or counted, the counters stored once
// at the company's end), the ids by SP_GEN_DOK_ID. A second reference,
// BM_GenerowanieBlokPoDokumencie, is the same block calling the numbering procedure
// GEN_NR_DOK per document, as the program does. Each run on a fresh copy of the same
// database, the engine configured as the program configures it.
// BM_GenerowanieNaPrzemian runs the three in turns, the order reversed every round so
// that neither side of a pair always goes first, gives each round's ratios (program over
// counter block: do_bloku; program over the per-document block: do_bloku_po_dokumencie;
// by the clock and by CPU time) and checks that all three wrote the same rows.
// Also: the register's document list opened on the generated period (the dataset
// alone, all rows fetched and sorted by name; no reference).
#include "bench/common/DemoDokumentow.h"
#include "bench/common/MinMedMax.h"
#include "bench/common/ProcessCpu.h"
#include "bench/common/SilnikProgramu.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "documents/rules/RejestrDokumentow.h"
#include "platform/data/Dataset.h"

#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

using namespace orven;

namespace {

const QDate kDzis(2026, 6, 15);

// The demo at 10 000 members with the posting templates, built once.
pomiary::DemoDokumentow& demo()
{
    static pomiary::DemoDokumentow d(10000, kDzis, false);
    return d;
}

QVector<int> spolki(Connection& c)
{
    Transaction tr(c);
    tr.start();
    Query q(tr, "SELECT ID_SPOLKI FROM SPOLKI ORDER BY ID_SPOLKI");
    QVector<int> r;
    for (const Row& row : q.fetchAll().rows)
        r.append(row.value(0).toInt());
    return r;
}

int generujProgramem(Connection& c, int okres)
{
    dokumenty::GenerowanieSkladek g(c);
    const auto sz = g.szablony();
    int n = 0;
    for (int s : spolki(c)) {
        dokumenty::ParametrySkladek p;
        p.idSpolki = s;
        p.idOkres = okres;
        p.dataDok = kDzis;
        p.dataPlatnosci = kDzis.addDays(30);
        p.dataOdsetek = kDzis.addDays(30);
        p.idDekret = sz.id.front();
        p.dzis = kDzis;
        if (UnitOfWork u(c); !g.sprawdz(u, p).isEmpty())
            continue;
        n += g.generuj(p).dokumenty;
    }
    return n;
}

// The variables replaced as the generator does for a document outside reports.
QString podstaw(const char* pole)
{
    return QStringLiteral(
               "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(%1, ''), "
               "'[KTH_NR]', CAST(:POPRZEDNI AS VARCHAR(11))), '[DOK_TYP]', :KOD_TYPU), '[DOK_NR]', :NR_DOK), "
               "'[DOK_NR_PELNY]', :KOD_TYPU || :NR_DOK), '[RACH_KOD]', ''), '[RACH_NR]', ''), "
               "'[BANK_RAP_NR]', ''), '[KASA_RAP_NR]', '')")
        .arg(QString::fromLatin1(pole));
}

// Ends the member's document, its positions written already: its amount (rounded half
// to even, as the program rounds); the row and its postings only when the amount
// is above zero, as the program writes them (a member with nothing to charge has no positions).
QString zamknijDokument()
{
    return QString(
        "    T = SUMA_M * KM + SUMA_D * KD;\n"
        "    IF (T > 0 AND T < 1) THEN KWOTA = CASE WHEN CZY_MIN = 1 AND MIN_K > 1 THEN MIN_K ELSE 1 END;\n"
        "    ELSE BEGIN KWOTA = ZAOKRAGLIJ(T, ZAOKR); IF (CZY_MIN = 1 AND KWOTA > 0 AND KWOTA < MIN_K) THEN KWOTA = MIN_K; END\n"
        "    IF (KWOTA > 0) THEN BEGIN\n"
        "      INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_OKRES, ID_SPOLKI, ID_RAPORT, CZY_KWOTA, CZY_ODSETKI,\n"
        "        CZY_KOSZTY_UPOMNIENIA, NAL, LP, ROZLICZONY, DATA_WPR, DATA_DOK, DATA_PLATNOSCI, DATA_ODSETEK,\n"
        "        TERMIN_PLATNOSCI, NR_DOK, NR_DOK_L, NR_DOK_PELNY, OPIS, ODSETKI, KOSZTY_UPOMNIENIA, KWOTA, KWOTA_DO_ROZL,\n"
        "        ID_DEKRET, ODS_ID_DOK, ODS_ID_DOK_ORYG, ODS_KWOTA_DO_ROZL)\n"
        "      VALUES (:ID_DOK, 1, :POPRZEDNI, :ID_OKRES, :SPOLKA, 0, 1, 0, 0, 1, 0, 0, :DZIS, :DATA_DOK, :DATA_PLAT,\n"
        "        :DATA_PLAT, DATEDIFF(DAY FROM :DATA_DOK TO :DATA_PLAT), :NR_DOK, :NR, :NR_PELNY,\n"
        "        'Składka za okres: ' || :OKRES_NAZWA, 0, 0, :KWOTA, :KWOTA, :DEKRET, NULL, NULL, NULL);\n"
        "      DOKUMENTY = DOKUMENTY + 1;\n"
        "      FOR SELECT ID_DEKRET_POZ, OPIS, KONTO_WN, KONTO_MA, KWOTA_STR FROM DEKRETY_POZ WHERE ID_DEKRET = :DEKRET\n"
        "        INTO :POZ_ID, :POZ_OPIS, :POZ_WN, :POZ_MA, :POZ_KW DO\n"
        "        INSERT INTO DOK_DEKRETY (ID_DOK, ID_DEKRET_POZ, OPIS, KONTO_WN, KONTO_MA, KWOTA) VALUES (:ID_DOK, :POZ_ID, "
        + podstaw(":POZ_OPIS") + ", " + podstaw(":POZ_WN") + ", " + podstaw(":POZ_MA")
        + ", CASE WHEN :POZ_KW = 'Kwota' THEN :KWOTA ELSE NULL END);\n"
          "    END\n");
}

// How the block numbers its documents: a running counter per company, or the numbering
// procedure called per document as the program calls it (its guard against numbers
// written elsewhere included).
enum class Numeracja { Licznik, PoDokumencie };

// The counter starts where GEN_NR_DOK would: past the highest number written or counted.
const char* kLicznikOd
    = "    SELECT COALESCE(MAX(NR_DOK_L), 0) FROM DOK WHERE ID_SPOLKI = :SPOLKA AND ID_OKRES = :ID_OKRES\n"
      "      AND ID_DOK_TYP = 1 AND COALESCE(ID_RAPORT, 0) = 0 INTO :NR;\n"
      "    SELECT COALESCE(MAX(X.NR), 0) FROM DOK_NUMERACJA X WHERE X.ID_DOK_TYP = 1 AND X.ID_SPOLKI = :SPOLKA\n"
      "      AND X.ID_OKRES = :ID_OKRES AND X.ID_RAPORT = 0 INTO :N2;\n"
      "    NR = MAXVALUE(NR, N2);\n"
      "    SELECT COALESCE(MAX(NR_DOK_PELNY), 0) FROM DOK WHERE ID_SPOLKI = :SPOLKA AND ID_DOK_TYP = 1 INTO :NR_PELNY;\n"
      "    SELECT COALESCE(MAX(X.NR), 0) FROM DOK_NUMERACJA X WHERE X.ID_DOK_TYP = 1 AND X.ID_SPOLKI = :SPOLKA\n"
      "      AND X.ID_OKRES = -1 AND X.ID_RAPORT = -1 INTO :N2;\n"
      "    NR_PELNY = MAXVALUE(NR_PELNY, N2); POBRANE = 0;\n";
const char* kLicznikNastepny = "        NR = NR + 1; NR_PELNY = NR_PELNY + 1; POBRANE = POBRANE + 1;\n"
                               "        NR_DOK = CAST(NR AS VARCHAR(11));\n"
                               "        IF (TRIM(COALESCE(OKRES_NAZWA, '')) <> '') THEN\n"
                               "          NR_DOK = SUBSTRING(NR_DOK || '/' || TRIM(OKRES_NAZWA) FROM 1 FOR 20);\n";
// The counters stored once, as the procedure leaves them, where a number was drawn.
const char* kLicznikZapisz
    = "    IF (POBRANE > 0) THEN BEGIN\n"
      "      UPDATE OR INSERT INTO DOK_NUMERACJA (ID_DOK_TYP, ID_SPOLKI, ID_OKRES, ID_RAPORT, NR)\n"
      "        VALUES (1, :SPOLKA, :ID_OKRES, 0, :NR) MATCHING (ID_DOK_TYP, ID_SPOLKI, ID_OKRES, ID_RAPORT);\n"
      "      UPDATE OR INSERT INTO DOK_NUMERACJA (ID_DOK_TYP, ID_SPOLKI, ID_OKRES, ID_RAPORT, NR)\n"
      "        VALUES (1, :SPOLKA, -1, -1, :NR_PELNY) MATCHING (ID_DOK_TYP, ID_SPOLKI, ID_OKRES, ID_RAPORT);\n"
      "    END\n";
const char* kProcedura
    = "        EXECUTE PROCEDURE GEN_NR_DOK (1, :ID_OKRES, :SPOLKA) RETURNING_VALUES :NR, :NR_PELNY, :NR_DOK;\n";

QString blok(Numeracja numeracja)
{
    const bool licznik = numeracja == Numeracja::Licznik;
    return QString(
        "EXECUTE BLOCK (ID_OKRES INTEGER = ?, DATA_DOK DATE = ?, DATA_PLAT DATE = ?, DZIS DATE = ?)\n"
        "RETURNS (DOKUMENTY INTEGER)\n"
        "AS\n"
        "DECLARE SPOLKA INTEGER; DECLARE KM NUMERIC(18,4); DECLARE KD NUMERIC(18,4); DECLARE ZAOKR INTEGER;\n"
        "DECLARE CZY_MIN INTEGER; DECLARE MIN_K NUMERIC(18,2); DECLARE DATA_DO DATE; DECLARE OKRES_NAZWA VARCHAR(10);\n"
        "DECLARE DEKRET INTEGER; DECLARE KOD_TYPU VARCHAR(10); DECLARE KTH INTEGER; DECLARE POPRZEDNI INTEGER;\n"
        "DECLARE DZIALKA INTEGER; DECLARE PM NUMERIC(15,4); DECLARE PD NUMERIC(15,4);\n"
        "DECLARE SUMA_M NUMERIC(18,4); DECLARE SUMA_D NUMERIC(18,4); DECLARE ID_DOK INTEGER; DECLARE NR INTEGER;\n"
        "DECLARE NR_PELNY INTEGER; DECLARE NR_DOK VARCHAR(20); DECLARE T NUMERIC(18,8); DECLARE KWOTA NUMERIC(18,2);\n"
        "DECLARE POZ_ID INTEGER; DECLARE POZ_OPIS VARCHAR(80); DECLARE POZ_WN VARCHAR(80); DECLARE POZ_MA VARCHAR(80);\n"
        "DECLARE POZ_KW VARCHAR(30); DECLARE N2 INTEGER; DECLARE POBRANE INTEGER;\n"
        // Half to even in whole units of 10^CYFRA, on the exact value.
        "DECLARE FUNCTION ZAOKRAGLIJ (X NUMERIC(18,8), CYFRA INTEGER) RETURNS NUMERIC(18,4) AS\n"
        "DECLARE M BIGINT = 1; DECLARE I INTEGER = 0; DECLARE FL BIGINT; DECLARE R NUMERIC(18,8);\n"
        "DECLARE JEDN NUMERIC(18,8);\n"
        "BEGIN\n"
        "  WHILE (I < ABS(CYFRA)) DO BEGIN M = M * 10; I = I + 1; END\n"
        "  IF (CYFRA <= 0) THEN BEGIN FL = FLOOR(X * M); R = X * M - FL; JEDN = 1; END\n"
        "  ELSE BEGIN FL = FLOOR(X / M); R = X - FL * M; JEDN = M; END\n"
        "  IF (2 * R > JEDN OR (2 * R = JEDN AND MOD(FL, 2) <> 0)) THEN FL = FL + 1;\n"
        "  IF (CYFRA <= 0) THEN RETURN CAST(FL AS NUMERIC(18,4)) / M;\n"
        "  RETURN FL * M;\n"
        "END\n"
        "BEGIN\n"
        "  DOKUMENTY = 0;\n"
        "  SELECT KOD FROM DOK_TYPY WHERE ID_DOK_TYP = 1 INTO :KOD_TYPU;\n"
        "  SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = 1 ORDER BY DOMYSLNY DESC, NAZWA INTO :DEKRET;\n"
        "  SELECT NAZWA, DATA_DO FROM DOK_OKRES WHERE ID_OKRES = :ID_OKRES INTO :OKRES_NAZWA, :DATA_DO;\n"
        "  FOR SELECT SO.ID_SPOLKI, COALESCE(SO.KWOTA_M, 0), COALESCE(SO.KWOTA_D, 0), COALESCE(S.ZAOKR_SKL, -2),\n"
        "      COALESCE(S.CZY_MIN_KWOTA, 0), COALESCE(SO.MIN_KWOTA_SKL, 0)\n"
        "    FROM SPOLKI_OKR SO JOIN SPOLKI S ON S.ID_SPOLKI = SO.ID_SPOLKI\n"
        "    WHERE SO.ID_OKRES = :ID_OKRES AND COALESCE(SO.ZAMKNIETY, 0) = 0 ORDER BY SO.ID_SPOLKI\n"
        "    INTO :SPOLKA, :KM, :KD, :ZAOKR, :CZY_MIN, :MIN_K DO\n"
        "  BEGIN\n"
        "    POPRZEDNI = NULL; ID_DOK = NULL;\n"
        + QString::fromLatin1(licznik ? kLicznikOd : "")
        + "    FOR SELECT P.PLATNIK, P.ID_DZIALKI, P.PM, P.PD FROM (\n"
          "        SELECT CASE WHEN D.PLATNIK_DZIERZAWCA = 1 THEN D.ID_KONTRAH_DZ ELSE D.ID_KONTRAH_WL END AS PLATNIK,\n"
          "          D.ID_DZIALKI, COALESCE(D.POW_M, 0) AS PM, COALESCE(D.POW_D, 0) AS PD\n"
          "        FROM DZIALKI D WHERE D.ID_SPOLKI = :SPOLKA AND D.AKTYWNA = 1 AND COALESCE(D.SPRZEDANA, 0) = 0\n"
          "          AND (D.DATA_ZAKUPU IS NULL OR D.DATA_ZAKUPU <= :DATA_DO)\n"
          "          AND NOT EXISTS (SELECT 1 FROM DOK_POZ X JOIN DOK K ON K.ID_DOK = X.ID_DOK WHERE X.ID_DZIALKI = D.ID_DZIALKI\n"
          "            AND X.ID_DOK_TYP_DOK = 1 AND K.ID_DOK_TYP = 1 AND K.ID_OKRES = :ID_OKRES)) P\n"
          "      JOIN KONTRAH K ON K.ID_KONTRAH = P.PLATNIK JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY\n"
          "      ORDER BY M.KOD_POCZTOWY, M.MIEJSCOWOSC, K.NAZWISKO, K.IMIE, K.ADR_ULICA, K.ADR_NR_DOMU, K.ID_KONTRAH\n"
          "      INTO :KTH, :DZIALKA, :PM, :PD DO\n"
          "    BEGIN\n"
          "      IF (POPRZEDNI IS DISTINCT FROM KTH) THEN BEGIN\n"
          "        IF (ID_DOK IS NOT NULL) THEN BEGIN\n"
        + zamknijDokument()
        + "        END\n"
          "        POPRZEDNI = KTH; SUMA_M = 0; SUMA_D = 0;\n"
          "        EXECUTE PROCEDURE SP_GEN_DOK_ID RETURNING_VALUES :ID_DOK;\n"
        + QString::fromLatin1(licznik ? kLicznikNastepny : kProcedura)
        + "      END\n"
          "      IF (PM + PD > 0) THEN BEGIN\n"
          "        INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, KOSZTY, ODS, ID_SPOLKI,\n"
          "          ID_OKRES)\n"
          "        VALUES (:ID_DOK, :DZIALKA, 1, -1, ZAOKRAGLIJ(:PD * :KD + :PM * :KM, :ZAOKR), NULL, NULL, :SPOLKA, :ID_OKRES);\n"
          "        SUMA_M = SUMA_M + PM; SUMA_D = SUMA_D + PD;\n"
          "      END\n"
          "    END\n"
          "    IF (ID_DOK IS NOT NULL) THEN BEGIN\n"
        + zamknijDokument() + "    END\n" + QString::fromLatin1(licznik ? kLicznikZapisz : "")
        + "  END\n"
          "  SUSPEND;\n"
          "END");
}

// The rows a run wrote, in a form two databases can be compared by: the block must write
// exactly what the program writes (ids, numbers, amounts, counters), or the pair measures
// different work.
QStringList wiersze(Connection& c)
{
    Transaction tr(c);
    tr.start();
    QStringList r;
    for (const char* sql : {"SELECT * FROM DOK ORDER BY ID_DOK", "SELECT * FROM DOK_POZ ORDER BY ID_DOK, ID_DZIALKI",
                            "SELECT * FROM DOK_DEKRETY ORDER BY ID_DOK_DEKRET",
                            "SELECT * FROM DOK_NUMERACJA ORDER BY ID_DOK_TYP, ID_SPOLKI, ID_OKRES, ID_RAPORT",
                            "SELECT ID_DZIALKI, UZYTA FROM DZIALKI ORDER BY ID_DZIALKI"}) {
        Query q(tr, QString::fromLatin1(sql));
        for (const Row& row : q.fetchAll().rows) {
            QStringList pola;
            for (const Value& v : row)
                pola << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            r << pola.join(QLatin1Char('|'));
        }
    }
    return r;
}

int generujBlokiem(Connection& c, int okres, Numeracja numeracja)
{
    Transaction tr(c);
    tr.start();
    auto st = tr.prepare(blok(numeracja));
    st->execute({Value(okres), Value(kDzis), Value(kDzis.addDays(30)), Value(kDzis)});
    Row r;
    st->fetch(r);
    st->closeCursor();
    tr.commit();
    return r.value(0).toInt();
}

void BM_GenerowanieSkladek(benchmark::State& state)
{
    auto& d = demo();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString p = d.kopia("program.fdb");
        auto c = std::make_unique<Connection>();
        c->open(schemat::demoParams(p));
        state.ResumeTiming();
        n = generujProgramem(*c, d.okres);
    }
    state.counters["dokumenty"] = n;
}
BENCHMARK(BM_GenerowanieSkladek)->Unit(benchmark::kMillisecond)->Iterations(3);

void generujKopieBlokiem(benchmark::State& state, Numeracja numeracja)
{
    auto& d = demo();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString p = d.kopia("blok.fdb");
        auto c = std::make_unique<Connection>();
        c->open(schemat::demoParams(p));
        state.ResumeTiming();
        n = generujBlokiem(*c, d.okres, numeracja);
    }
    state.counters["dokumenty"] = n;
}

void BM_GenerowanieExecuteBlock(benchmark::State& state) { generujKopieBlokiem(state, Numeracja::Licznik); }
BENCHMARK(BM_GenerowanieExecuteBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerowanieBlokPoDokumencie(benchmark::State& state) { generujKopieBlokiem(state, Numeracja::PoDokumencie); }
BENCHMARK(BM_GenerowanieBlokPoDokumencie)->Unit(benchmark::kMillisecond)->Iterations(3);

// The three side by side: each round writes a fresh copy with the program and one with
// each block, in the order program, counter block, per-document block, reversed every
// other round, so that a change of the machine's load falls on all and no side always
// goes first; each round's ratios are the program's time over each block's.
void BM_GenerowanieNaPrzemian(benchmark::State& state)
{
    auto& d = demo();
    enum Strona { Program, Licznik, PoDokumencie, Stron };
    const char* pliki[Stron] = {"program.fdb", "blok.fdb", "blok_po_dokumencie.fdb"};
    std::vector<double> ms[Stron], cpu[Stron], doBloku, doBlokuCpu, doBlokuPoDok, doBlokuPoDokCpu;
    int n = 0, runda = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Connection> c[Stron];
        for (int i = 0; i < Stron; ++i) {
            c[i] = std::make_unique<Connection>();
            c[i]->open(schemat::demoParams(d.kopia(QString::fromLatin1(pliki[i]))));
        }
        state.ResumeTiming();
        double czas[Stron], procesor[Stron];
        for (int k = 0; k < Stron; ++k) {
            const int i = runda % 2 == 0 ? k : Stron - 1 - k;
            QElapsedTimer t;
            t.start();
            const double c0 = pomiary::processCpuMs();
            if (i == Program)
                n = generujProgramem(*c[i], d.okres);
            else
                generujBlokiem(*c[i], d.okres, i == Licznik ? Numeracja::Licznik : Numeracja::PoDokumencie);
            czas[i] = double(t.nsecsElapsed()) / 1e6;
            procesor[i] = pomiary::processCpuMs() - c0;
        }
        ++runda;
        for (int i = 0; i < Stron; ++i) {
            ms[i].push_back(czas[i]);
            cpu[i].push_back(procesor[i]);
        }
        doBloku.push_back(czas[Program] / czas[Licznik]);
        doBlokuCpu.push_back(procesor[Program] / procesor[Licznik]);
        doBlokuPoDok.push_back(czas[Program] / czas[PoDokumencie]);
        doBlokuPoDokCpu.push_back(procesor[Program] / procesor[PoDokumencie]);
        if (runda == 1) {
            state.PauseTiming();
            const QStringList a = wiersze(*c[Program]);
            for (int i : {Licznik, PoDokumencie}) {
                const QStringList b = wiersze(*c[i]);
                if (a == b)
                    continue;
                for (qsizetype j = 0; j < std::min(a.size(), b.size()); ++j)
                    if (a[j] != b[j]) {
                        qWarning("program: %s\nblock:   %s", qPrintable(a[j]), qPrintable(b[j]));
                        break;
                    }
                state.SkipWithError("a block writes other rows than the program");
                return;
            }
            state.ResumeTiming();
        }
    }
    if (doBloku.empty())
        return;
    state.counters["dokumenty"] = n;
    // Min, median and max of each: the ratios of the rounds by the clock and by CPU time,
    // and each side's time in ms (under a changing load the minimums compare best).
    pomiary::minMedMax(state, "do_bloku", doBloku);
    pomiary::minMedMax(state, "do_bloku_cpu", doBlokuCpu);
    pomiary::minMedMax(state, "do_bloku_po_dokumencie", doBlokuPoDok);
    pomiary::minMedMax(state, "do_bloku_po_dokumencie_cpu", doBlokuPoDokCpu);
    pomiary::minMedMax(state, "program_ms", ms[Program]);
    pomiary::minMedMax(state, "blok_ms", ms[Licznik]);
    pomiary::minMedMax(state, "blok_po_dokumencie_ms", ms[PoDokumencie]);
}
BENCHMARK(BM_GenerowanieNaPrzemian)->Unit(benchmark::kMillisecond)->Iterations(9);

// The register's document list of the company with the most documents, opened
// (all rows fetched) on the generated period.
void BM_OtwarcieRejestru(benchmark::State& state)
{
    auto& d = demo();
    static const QString p = [&] {
        const QString kopia = d.kopia("rejestr.fdb");
        Connection c;
        c.open(schemat::demoParams(kopia));
        generujProgramem(c, d.okres);
        return kopia;
    }();
    Connection c;
    c.open(schemat::demoParams(p));
    Transaction tr(c);
    tr.start();
    Query q(tr, "SELECT FIRST 1 ID_SPOLKI FROM DOK GROUP BY ID_SPOLKI ORDER BY COUNT(*) DESC");
    const int spolka = q.fetchOne().value(0).toInt();
    q.close();
    Query o(tr, "SELECT DATA_OD, DATA_DO FROM DOK_OKRES WHERE ID_OKRES = :O");
    const Row okres = o.bind("O", d.okres).fetchOne();
    o.close();
    int wiersze = 0;
    for (auto _ : state) {
        Dataset ds;
        ds.setSession(&tr);
        ds.setSql(dokumenty::SqlListyDokumentow());
        ds.params() = dokumenty::ParametryListyDokumentow(spolka, d.okres, okres.value(0).toDate(),
                                                          okres.value(1).toDate(), dokumenty::FiltrRejestru {});
        ds.open();
        ds.setIndexFieldNames(QStringLiteral("NAZWISKO_IMIE"));
        wiersze = ds.rowCount();
    }
    state.counters["wiersze"] = wiersze;
}
BENCHMARK(BM_OtwarcieRejestru)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return orven::pomiary::uruchomPomiary(argc, argv); }
