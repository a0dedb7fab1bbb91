#pragma once
// Generation of interest documents for one company and period: every open
// contribution or opening-balance receivable whose interest runs from before the
// chosen date gets, when its interest is above zero, an interest document with
// one position naming it. The run works in its caller's unit of work under a
// savepoint: it keeps what it made or undoes only its own work, and the caller commits.
#include "ZapisGenerowanych.h"
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include <QDate>
#include <QString>
#include <functional>

namespace orven::dokumenty {

struct ParametryOdsetek {
    int idSpolki = 0;
    int idOkres = 0;
    int idKontrah = 0; // 0: every member
    QDate dataWp; // interest up to (not including) this day; the documents' date
    QDate dataPlatnosci;
};

class GenerowanieOdsetek {
public:
    explicit GenerowanieOdsetek(Connection& c);

    // The refusals before anything is written, in this order: closed period, the
    // two dates. Empty when the run may go.
    QString sprawdz(const ParametryOdsetek& p);

    struct Wynik {
        int naleznosci = 0; // receivables selected (0: nothing to charge)
        int dokumenty = 0;
        bool przerwano = false; // stopped from the progress bar; nothing written
    };
    // Refuses with sprawdz()'s message (an Odmowa, nothing written); any failure
    // rolls the run back and throws DbError. `postep(zrobione, wszystkie)`
    // returning false stops the run with nothing written. Nothing is committed: that
    // is the caller's unit's.
    Wynik generuj(UnitOfWork& u, const ParametryOdsetek& p, const std::function<bool(int, int)>& postep = {});
    // The same run in a unit of its own, committed when the run ends well.
    Wynik generuj(const ParametryOdsetek& p, const std::function<bool(int, int)>& postep = {});

    static QString komunikatKonca(int dokumenty);
    static QString brakDokumentow();

private:
    Connection& m_conn;
};

} // namespace orven::dokumenty
