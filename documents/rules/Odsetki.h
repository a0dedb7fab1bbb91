#pragma once
// Interest on one open receivable: calendar-year sub-periods, each year's rate
// from its period, the base lowered at every settlement date, rounded per
// sub-period to the company's interest digit. The calculation is a pure function
// over loaded inputs; `LiczOdsetki` with a transaction loads them and calls it.
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QVector>
#include <memory>
#include <optional>

namespace orven::dokumenty {

// One period row as the rates are looked up: the year of DATA_OD, and the
// company's ODSETKI for that period (none when the company has no row for it).
struct OkresStopyOdsetek {
    int rok = 0;
    QDate dataOd, dataDo;
    std::optional<Money> odsetki;
};

// The company's side: every period ordered by DATA_OD, and ZAOKR_ODS.
struct StawkiOdsetek {
    QVector<OkresStopyOdsetek> okresy;
    int zaokr = 0;
};

// Settled amount of one date (rows of the same date summed).
struct RozliczenieOdsetek {
    QDate data;
    Money kwota;
};

// The receivable's side.
struct NaleznoscOdsetek {
    bool naliczac = false; // the kind (or the carried-over kind) accrues interest
    std::optional<QDate> dataPoprzednichOdsetek; // DATA_DOK of the latest interest document
    Money kwotaPoprzednichOdsetek; // its ODS_KWOTA_DO_ROZL
    Money sumaDokumentu; // the document's total from its CZY_ flags
    QVector<RozliczenieOdsetek> rozliczenia; // ascending by date; empty unless a receivable kind
};

// One interest sub-period.
struct OkresOdsetek {
    QDate dataOd, dataDo;
    quint16 rok = 0;
    Money podstawa;
    float stopa = 0.0f;
    Money odsetki;
};

// The sub-periods with their interest, for interest from the start up to the
// day before `doDnia`. Empty when no interest is due.
QVector<OkresOdsetek> OkresyOdsetek(const NaleznoscOdsetek& n, const StawkiOdsetek& s, Money kwota, const QDate& od,
                                    const QDate& doDnia);
// Their sum.
Money LiczOdsetki(const NaleznoscOdsetek& n, const StawkiOdsetek& s, Money kwota, const QDate& od, const QDate& doDnia);

// x rounded to a multiple of 10^cyfra, an exact half to the even multiple, as money.
Money ZaokraglijOdsetki(long double x, int cyfra);

// Reads the inputs in one transaction; the statements are prepared once, so a
// run over many receivables keeps one reader. Database errors propagate.
class CzytnikOdsetek {
public:
    explicit CzytnikOdsetek(Transaction& trs);
    ~CzytnikOdsetek();
    NaleznoscOdsetek naleznosc(int idDok);
    StawkiOdsetek stawki(int idSpolki);

private:
    Transaction& m_tr;
    std::unique_ptr<Query> m_czy, m_daty, m_okresy, m_roz;
};

// LiczOdsetki (ID_DOK, ID_SPOLKI, kwota, od, do, trs): everything read in `trs`.
Money LiczOdsetki(int idDok, int idSpolki, Money kwota, const QDate& od, const QDate& doDnia, Transaction& trs);

} // namespace orven::dokumenty
