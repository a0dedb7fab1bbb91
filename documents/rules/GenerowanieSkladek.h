#pragma once
// Generation of contribution documents for one company and period: one document
// per paying member for the parcels not yet charged in the period, with one
// position per parcel and the postings of the chosen template. The run works in
// its caller's unit of work under a savepoint: a failure or a stop undoes only
// the run, and the caller commits (the numbering lock is held until then).
#include "Dekrety.h"
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include "Skladki.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orven::dokumenty {

// The company's yearly interest date (day and month of SPOLKI) in a year;
// nullopt when no such date exists (day 0, 31 April, 29 February of a common year).
std::optional<QDate> DataOdsetekSpolki(int rok, int dzien, int miesiac);
// The clear message for such a company.
QString KomunikatZlejDatyOdsetek(const QString& spolka, int rok, int dzien, int miesiac);

struct ParametrySkladek {
    int idSpolki = 0;
    int idOkres = 0;
    QDate dataDok;
    QDate dataPlatnosci;
    QDate dataOdsetek;
    int idDekret = 0; // 0: no template
    QDate dzis = QDate::currentDate();
};

// What the run needs to know of the company and its period.
struct SpolkaOkresSkladek {
    bool znaleziono = false; // the company and the period exist
    QString spolka; // NAZWA1
    QString okres; // DOK_OKRES.NAZWA
    QDate dataOd, dataDo;
    bool maStawki = false; // SPOLKI_OKR row of the period
    bool zamkniety = false;
    Money stawkaM, stawkaD;
    int zaokr = -2; // ZAOKR_SKL
    MinimumSkladki minimum;
    int dzienOdsetek = 0, miesiacOdsetek = 0;
};

class GenerowanieSkladek {
public:
    explicit GenerowanieSkladek(Connection& c);

    // Company and period as the run sees them, read in `tr`.
    static SpolkaOkresSkladek wczytaj(Transaction& tr, int idSpolki, int idOkres);
    // The same in a transaction of its own.
    SpolkaOkresSkladek wczytaj(int idSpolki, int idOkres);

    // The refusals before anything is written, in this order: closed period, the
    // three dates, missing rates; the company and period read in the caller's unit.
    // Empty when the run may go.
    static QString sprawdz(UnitOfWork& u, const ParametrySkladek& p);
    static QString sprawdz(const ParametrySkladek& p, const SpolkaOkresSkladek& s);

    // The posting templates of contributions: ids and names, the default first.
    using Szablony = SzablonyDekretow;
    Szablony szablony();

    struct Wynik {
        int dokumenty = 0;
        int pozycje = 0;
        bool przerwano = false; // the progress callback asked to stop; nothing written
    };
    // Refuses with sprawdz()'s message (an Odmowa, nothing written) and throws
    // DbError (after undoing its own work) when anything fails. `postep(zrobione, wszystkie)`
    // returning false stops the run. Nothing is committed: that is the caller's unit's.
    Wynik generuj(UnitOfWork& u, const ParametrySkladek& p, const std::function<bool(int, int)>& postep = {});
    // The same run in a unit of its own, committed when the run ends well.
    Wynik generuj(const ParametrySkladek& p, const std::function<bool(int, int)>& postep = {});

    // The closing message of a run.
    static QString komunikatKonca(int dokumenty);

private:
    Connection& m_conn;
};

} // namespace orven::dokumenty
