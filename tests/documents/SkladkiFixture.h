/*
 * Each test gets a fresh, upgraded ORVEN database filled by committed SQL: two localities, two
 * companies, periods 10 and 11 with member rates for company 1 only, seven members and eleven
 * parcels. SetUp then adds two posting templates through DodajDekret in one transaction and keeps
 * the id of the first in dekret, which parametrySkladek passes on. The constants repeat the ids
 * used in the SQL, so tests can name them.
 */
#pragma once
// A small company on a fresh ORVEN database at the program's version: members in
// two localities and one without a locality, a lessee who pays, a member whose
// parcels have no area, sold and inactive parcels, a parcel bought after the
// period, one of another company, and a contribution posting template.
#include "documents/rules/Dekrety.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

namespace orven::test {

using orven::test::execCommitted;
using orven::test::rowsCommitted;
using orven::test::scalarCommitted;

// The first and last day of period 10.
inline const QDate kDataOd(2026, 1, 1);
inline const QDate kDataDo(2026, 12, 31);
constexpr int kSpolka = 1;
constexpr int kOkres = 10; // 2026, open
constexpr int kOkresZamkniety = 11;
// Company 2 has no SPOLKI_OKR row at all.
constexpr int kSpolkaBezStawek = 2;

class SkladkiDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<Connection>();
        conn->open(orven::test::embeddedParams(orven::test::freshUpgradedOrvenDb()));
        // Parcel edge cases, by id. 101 has NULL lessee, sale flag, purchase date and D area,
        // while 102 has zeros instead. 103 is bought on the period's last day. 104 belongs to
        // member 3, who has no locality. 105's lessee pays. 106 has a lessee, but the owner pays.
        // 107 has both areas zero. 108 is sold and 109 inactive. 110 is bought after the period.
        // 111 belongs to company 2.
        const char* sql[] = {
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (2, '00-002', 'Beta', 'Beta', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, CZY_MIN_KWOTA) "
            "VALUES (1, 'Spółka Wodna Alfa', 'SWA', 1, 1, 31, 3, -2, 0)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, CZY_MIN_KWOTA) "
            "VALUES (2, 'Spółka Wodna Beta', 'SWB', 2, 1, 31, 3, -2, 0)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) VALUES (11, '2025', '2025-01-01', '2025-12-31', '2025-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY, MIN_KWOTA_SKL) "
            "VALUES (1, 10, 10, 5, 8.8, 11.25, 0, 0)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY, MIN_KWOTA_SKL) "
            "VALUES (1, 11, 10, 5, 8.8, 11.25, 1, 0)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 2, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Bezdomny', 'Piotr', NULL, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (4, 'Zieliński', 'Marek', 1, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (5, 'Adamska', 'Ewa', 1, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (6, 'Wójcik', 'Ola', 2, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (7, 'Sprzedawca', 'Adam', 1, '1')",
            // id, company, owner, lessee, lessee pays, M, D, active, sold, bought
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (101, 1, 1, NULL, 0, 0.3333, NULL, 1, NULL, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (102, 1, 1, 0, 0, 0.3333, 0, 1, 0, '2020-05-01')",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (103, 1, 2, NULL, 0, 1, 0.5, 1, 0, '2026-12-31')",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (104, 1, 3, NULL, 0, 0, 2, 1, 0, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (105, 1, 5, 4, 1, 0.2, 0, 1, 0, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (106, 1, 4, 5, 0, 0.1, 0, 1, 0, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (107, 1, 6, NULL, 0, 0, 0, 1, 0, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (108, 1, 7, NULL, 0, 5, 5, 1, 1, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (109, 1, 7, NULL, 0, 5, 5, 0, 0, NULL)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (110, 1, 2, NULL, 0, 7, 7, 1, 0, '2027-01-05')",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, DATA_ZAKUPU) VALUES (111, 2, 2, NULL, 0, 7, 7, 1, 0, NULL)",
        };
        // Runs the statements in order, each committed on its own.
        for (const char* s : sql)
            execCommitted(*conn, QString::fromUtf8(s));
        Transaction tr(*conn);
        tr.start();
        // "Składki" gets flag true and two lines, one for the amount and one for interest, using
        // bracketed placeholders; its id is kept for the tests. "Alternatywny" gets flag false and
        // no lines.
        dekret = dokumenty::DodajDekret(tr, QStringLiteral("Składki"), 1, true,
                                        {{0, QStringLiteral("Składka [DOK_NR_PELNY]"), QStringLiteral("201-[KTH_NR]"),
                                          QStringLiteral("702"), QStringLiteral("Kwota")},
                                         {0, QStringLiteral("Odsetki [DOK_TYP]/[DOK_NR]"), QStringLiteral("[RACH_KOD]"),
                                          QString(), QStringLiteral("Odsetki")}});
        dokumenty::DodajDekret(tr, QStringLiteral("Alternatywny"), 1, false, {});
        tr.commit();
    }
    void TearDown() override { conn.reset(); }

    // Counts the rows of the named table. The name goes into the SQL text unquoted.
    int ile(const char* tabela)
    {
        return scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela)))
            .toInt();
    }

    std::unique_ptr<Connection> conn;
    // 0 until SetUp stores the first template's id.
    int dekret = 0;
};

// The period's contribution run as the tests make it: documents of 1 February, paid by
// 31 March, interest from 1 April, run on 2 February.
inline dokumenty::ParametrySkladek parametrySkladek(int idDekret)
{
    // Period 10 of company 1. dzis is the day after the document date, and idDekret is usually the
    // fixture's dekret.
    dokumenty::ParametrySkladek p;
    p.idSpolki = kSpolka;
    p.idOkres = kOkres;
    p.dataDok = QDate(2026, 2, 1);
    p.dataPlatnosci = QDate(2026, 3, 31);
    p.dataOdsetek = QDate(2026, 4, 1);
    p.idDekret = idDekret;
    p.dzis = QDate(2026, 2, 2);
    return p;
}

} // namespace orven::test
