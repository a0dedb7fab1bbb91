/*
 * Each test gets its own fresh, upgraded ORVEN database, filled by committed SQL in SetUp. The
 * fixture's helpers add receipts and read back a document's open amount and settled flag, and
 * TearDown closes the connection. kNaleznosc, kOkres and kOkresZamkniety repeat the ids used in
 * SetUp, so tests can name them without literals.
 */
#pragma once
// One member of one company with a contribution open at 730.00 (interest from
// 2026-03-31 at 10 % a year: 0.20 a day) and bank receipts to settle it with.
// Period 10 (2026) is open, period 11 (2025) closed.
#include "platform/data/Money.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

namespace orven::test {

using orven::test::execCommitted;
using orven::test::rowsCommitted;
using orven::test::scalarCommitted;

constexpr int kNaleznosc = 101;
constexpr int kOkres = 10;
constexpr int kOkresZamkniety = 11;

// Parses decimal text into Money without checking the result, so every argument must be a valid
// amount.
inline Money kw(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

class RozliczeniaDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file path is kept in sciezka, alongside the open connection.
        sciezka = orven::test::freshUpgradedOrvenDb();
        conn = std::make_unique<Connection>();
        conn->open(orven::test::embeddedParams(sciezka));
        // SPOLKI_OKR gives period 10 a rate of ODSETKI 10 with ZAMKNIETY 0, and period 11 the same
        // rate closed. Receivable 101 starts fully open: KWOTA and KWOTA_DO_ROZL are 730 and
        // ROZLICZONY is 0. Worked example: 730 × 10 % / 365 = 0.20 a day.
        const char* sql[] = {
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_ODS) "
            "VALUES (1, 'Spółka Wodna', 'SW', 1, 1, 31, 3, -2)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
            "VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
            "VALUES (11, '2025', '2025-01-01', '2025-12-31', '2025-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY) "
            "VALUES (1, 10, 10, 5, 8.8, 10, 0)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY) "
            "VALUES (1, 11, 10, 5, 8.8, 10, 1)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', '1')",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, NR_DOK_L, DATA_DOK, "
            "DATA_PLATNOSCI, DATA_ODSETEK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, "
            "ROZLICZONY, NAL, BLOKADA) "
            "VALUES (101, 1, 10, 1, 1, '1/2026', 1, '2026-02-01', '2026-03-31', '2026-03-31', 730, 730, 1, 0, 0, 0, 1, "
            "0)",
        };
        // Runs the statements in order, each committed on its own.
        for (const char* s : sql)
            execCommitted(*conn, QString::fromUtf8(s));
    }
    void TearDown() override { conn.reset(); }

    // A bank receipt of the member (kind 100) dated `data`.
    void wplata(int id, const char* kwota, const char* data)
    {
        // A receipt of kind 100 in period 10 for member 1 and company 1. All three dates equal
        // `data`, the open amount equals the full amount, and ROZLICZONY is 0. NR_DOK is
        // "<id>/2026", so id 201 gives "201/2026".
        execCommitted(
            *conn,
            QStringLiteral(
                "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, NR_DOK_L, DATA_DOK, "
                "DATA_PLATNOSCI, DATA_ODSETEK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, "
                "ROZLICZONY, ID_RAPORT, BLOKADA) VALUES (:ID, 100, 10, 1, 1, :NR, :ID, :DATA, :DATA, :DATA, :KWOTA, "
                ":KWOTA, "
                "1, 0, 0, 0, 0, 0)"),
            {{"ID", id},
             {"NR", QStringLiteral("%1/2026").arg(id)},
             {"DATA", QDate::fromString(QLatin1String(data), Qt::ISODate)},
             {"KWOTA", kw(kwota)}});
    }

    // rozliczony -1, together with a default Money, is what stan returns when no document has the
    // id.
    struct Stan {
        Money otwarte;
        int rozliczony = -1;
    };
    Stan stan(int idDok)
    {
        const ResultSet rs = rowsCommitted(
            *conn, QStringLiteral("SELECT KWOTA_DO_ROZL, ROZLICZONY FROM DOK WHERE ID_DOK = :ID"), {{"ID", idDok}});
        if (rs.rows.isEmpty())
            return {};
        return {rs.rows[0].value(0).toMoney(), rs.rows[0].value(1).toInt()};
    }
    // Returns the integer result of a one-value query.
    int ile(const QString& sql) { return scalarCommitted(*conn, sql).toInt(); }

    QString sciezka;
    std::unique_ptr<Connection> conn;
};

} // namespace orven::test
