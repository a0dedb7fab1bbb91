#pragma once
// Members (KONTRAH): the queries of the member register and card, the delete test,
// the checks a member row passes before it is written, the address line and the
// colours of a parcel list. No widgets here.
#include "platform/data/RowStore.h"
#include "platform/data/Sql.h"
#include <QDate>
#include <QString>

namespace orven {
class Dataset;
}
namespace orven::rejestry {
// Register: the member list, the companies (ONLY_ACT), the periods of a company
// (ID_SPOLKI, left join) and a member's parcels in a company and period.
// The member list with the register's columns, ordered by NAZWISKO, IMIE along the name
// index: ID_KONTRAH, NAZWISKO_IMIE, S_UZYTY, ADRES, GMINA, POWIAT, WOJEWODZTWO, PESEL, NIP,
// IMIE_OJCA, TELEFON, UWAGI, S_ZGODA.
QString sqlRejestrKontrahentow();
QString sqlRejestrSpolki();
QString sqlRejestrOkresy();
QString sqlRejestrDzialki();

// Card: the member row, a locality with its commune, district and voivodeship
// (ID_KODY), every company by name, the periods a company has a row for
// (ID_SPOLKI) and the member's parcels (ID_KONTRAH, ID_SPOLKI, ID_OKRES, CZY_WL, CZY_D).
QString sqlKartaKontrahent();
QString sqlKartaKody();
QString sqlKartaSpolki();
QString sqlKartaOkresy();
QString sqlKartaDzialki();

// Why a member may not be deleted.
enum class UsuwanieKontrahenta {
    Wolny, // nothing refers to it
    Brak, // gone meanwhile
    Uzyty, // a document, a settlement row, a parcel or a pending sale line names it
    Zablokowany, // a card on some workstation holds it
};
// The test, in the caller's transaction.
UsuwanieKontrahenta sprawdzUsuniecieKontrahenta(SqlSession& s, int idKontrah);
// Deletes a free, unlocked member; false when the row was gone or locked by then.
bool usun(SqlSession& s, int idKontrah);

// The register's texts for the delete.
QString tekstPytanieUsun(const QString& nazwiskoImie);
const QString& tekstUzyty();

// The register's address line: locality, ", ul. " street, house number, "/" flat.
QString adres(const QString& miejscowosc, const Value& ulica, const Value& nrDomu, const Value& nrLokalu);

// Every character can be stored in the database's code page (Windows-1250).
bool miesciSieWWin1250(const QString& tekst);

// What the database would refuse of the member row, told before it is posted: a
// text longer than its column, a character outside the database's code page.
// Empty when the row can go to the database; otherwise the user's message.
QString sprawdzKontrahenta(const Dataset& kontrahent);

// Cell colours of a parcel list by the row's SPRZ, SAKTYWNA, NR_DOK and ROZLICZ.
struct KolorDzialki {
    bool przekreslona = false;
    bool pogrubiona = false;
    // 0xRRGGBB; -1 keeps the grid's own colour.
    int tekst = -1;
    int tlo = -1;
};
KolorDzialki kolorDzialki(const QString& sprz, const QString& aktywna, const QString& nrDok, const QString& rozlicz);

} // namespace orven::rejestry
