/*
 * Extends SkladkiDb with helpers that insert receivables and repayments straight into the tables
 * with committed SQL, bypassing the document rules, and read an amount back as text. Amounts are
 * given as decimal text and parsed by Money::parse, so each value is exactly as written.
 */
#pragma once
// Receivables written straight into DOK over the small company of SkladkiDb, for
// the interest, demand-letter and reminder runs.
#include "SkladkiFixture.h"

namespace orven::test {

class NaleznosciDb : public SkladkiDb {
protected:
    struct N {
        int id, typ, kth, okres, spolka;
        const char* kwota;
        const char* doRozl;
        int rozliczony;
        QDate dataPlat, dataOds;
    };
    // Each receivable has only CZY_KWOTA set and NAL 1. NR_DOK_L is the id, and NR_DOK is the id
    // as text. The document date is 14 days before the payment date, and ODS_ID_DOK_ORYG is the id
    // plus 5000. Example: id 7 with payment date 2026-03-31 gives DATA_DOK 2026-03-17 and
    // ODS_ID_DOK_ORYG 5007.
    void naleznosc(const N& n)
    {
        execCommitted(
            *conn,
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_OKRES, ID_SPOLKI, NR_DOK, NR_DOK_L, KWOTA, "
            "KWOTA_DO_ROZL, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA, ROZLICZONY, NAL, DATA_DOK, "
            "DATA_PLATNOSCI, DATA_ODSETEK, ODS_ID_DOK_ORYG) VALUES (:ID, :TYP, :KTH, :OKRES, :SPOLKA, :NR, :ID, "
            ":KWOTA, :DO_ROZL, 1, 0, 0, :ROZ, 1, :DATA_DOK, :DATA_PLAT, :DATA_ODS, :ORYG)",
            Params {{"ID", n.id},
                    {"TYP", n.typ},
                    {"KTH", n.kth},
                    {"OKRES", n.okres},
                    {"SPOLKA", n.spolka},
                    {"NR", QString::number(n.id)},
                    {"KWOTA", *Money::parse(QString::fromLatin1(n.kwota))},
                    {"DO_ROZL", *Money::parse(QString::fromLatin1(n.doRozl))},
                    {"ROZ", n.rozliczony},
                    {"DATA_DOK", n.dataPlat.addDays(-14)},
                    {"DATA_PLAT", n.dataPlat},
                    {"DATA_ODS", n.dataOds},
                    {"ORYG", n.id + 5000}});
    }
    // A repayment row with ID_SPLATA 0, always for member 1 and company 1, whatever the
    // receivable.
    void splata(int id, int idNal, const char* kwota, const QDate& data)
    {
        execCommitted(
            *conn,
            "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA, ID_KONTRAH, ID_SPOLKI) "
            "VALUES (:ID, :NAL, 0, :KWOTA, :DATA, 1, 1)",
            Params {{"ID", id}, {"NAL", idNal}, {"KWOTA", *Money::parse(QString::fromLatin1(kwota))}, {"DATA", data}});
    }
    // Reads one value and formats it with toString(2), so tests compare amounts as text.
    QString kwota(const QString& sql) { return scalarCommitted(*conn, sql).toMoney().toString(2); }
};

} // namespace orven::test
