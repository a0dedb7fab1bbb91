#pragma once
// Sale and division of a parcel as lines of DZIALKI_SPRZ, without widgets:
// the remaining areas, the defaults of a new line, the line's checks, the sums
// a sale needs, carrying it out now, and the re-check when the period closing
// carries out the lines left for the period's end.
#include "platform/data/Money.h"
#include "platform/data/Sql.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orven::rejestry {

// The old parcel as the sale reads it.
struct Dzialka {
    int id = 0;
    QString nr;
    Money powM, powD, pow;
    int idWl = 0, idDz = 0;
    int dzierzawa = 0, platnik = 0;
    int aktywna = 1, sprzedana = 0;
    int idSpolki = 0;
};
bool wczytajDzialke(SqlSession& s, int idDzialki, Dzialka& out);

// One DZIALKI_SPRZ row.
struct Linia {
    int idSprzedazy = 0, idDzialkiOld = 0, idDzialkiNew = 0;
    QString nrDzialki;
    int idWlOld = 0, idDzOld = 0, dzierzawaOld = 0, platnikOld = 0;
    Money powMOld, powDOld, powOld;
    int idWlNew = 0, idDzNew = 0, dzierzawaNew = 0, platnikNew = 0;
    Money powMNew, powDNew, powNew;
    QDate dataSprz;
    int idOkres = 0;
    int wykonano = 0;
};
QVector<Linia> linie(SqlSession& s, int idDzialki, int idSprzedazy);

// The largest areas one line may take: the parcel's less the other lines'.
// Never below zero, whatever the stored lines hold.
struct Pozostale {
    Money d, m;
};
Pozostale pozostale(const Dzialka& dz, const QVector<Linia>& linie, int pominIdDzialkiNew = 0);

// A new line: the whole remaining areas, the old lessee and flags, the old
// number, a new parcel id from SP_GEN_DZIALKI_ID; no owner yet. Not posted.
Linia nowaLinia(SqlSession& s, const Dzialka& dz, const Pozostale& p, int idSprzedazy, int idOkres, const QDate& data);

// A new area typed into the line: above the remaining one it is cut back to it
// (with the message), below zero it becomes zero.
struct Przyciecie {
    Money wartosc;
    QString komunikat; // empty when the value stands
};
Przyciecie przytnij(Money nowa, Money pozostala);

// The line's checks in their order; empty when it may be posted.
QString sprawdzLinie(const Linia& l, const Pozostale& p);
// Checks, clears the lessee of a line without lease, recomputes POW_NEW and
// writes the line (insert or update of a prepared line); the refusal or empty.
QString zapiszLinie(SqlSession& s, Linia& l, const Pozostale& p, bool nowa);

// Deleting a line.
const QString& tekstLiniaWykonana();
QString pytanieUsunieciaLinii();
bool usunLinie(SqlSession& s, const Linia& l); // false when carried out (nothing deleted)

// Do the lines of the sale add up to the parcel, exactly to the fourth decimal?
const QString& tekstSumyNiezgodne();
QString sprawdzSumy(const Dzialka& dz, const QVector<Linia>& linie);

// "Dokonaj sprzedaży / podziału": checks the sums (and that the parcel is not
// sold already) and runs DZIALKI_SPRZEDAZ for now; the refusal or empty.
QString sprzedajTeraz(SqlSession& s, int idOkres, int idDzialki, int idSprzedazy);
// "... na koniec okresu": the same check, the lines stay prepared.
QString zostawNaKoniecOkresu(SqlSession& s, int idDzialki, int idSprzedazy);

// What the sale window reads: the old parcel with its location and company
// (ID_DZIALKI); a member with NAZWISKO_IMIE, ADRES and POCZTA (ID_KTH), with
// "(Nr id) " before the name when `zNumerem`; the sale's lines with their new
// owner's and lessee's names (ID_DZIALKI, ID_SPRZEDAZY).
QString sqlDzialkaSprzedazy();
QString sqlOsoba(bool zNumerem);
QString sqlLinieSprzedazy();

// The sale of a parcel already begun: the first line found gives its id, date and period.
struct Sprzedaz {
    int idSprzedazy = 0;
    int idOkres = 0;
    QDate data;
};
std::optional<Sprzedaz> istniejacaSprzedaz(SqlSession& s, int idDzialki);
// A new sale id (SP_GEN_DZIALKI_SPRZ_ID).
int nowaSprzedaz(SqlSession& s);
// The parcel stands on a contribution document of the period: no immediate sale then.
bool naDokumencieSkladkowym(SqlSession& s, int idDzialki, int idOkres);

// The lines of the company's period still waiting: parcels whose lines no
// longer add up (areas changed after they were saved) or that are already
// sold, as one message; empty when all may be carried out. The period's
// closing refuses on it before its procedure carries the waiting lines out.
QString sprawdzOczekujace(SqlSession& s, int idOkres, int idSpolki);

} // namespace orven::rejestry
