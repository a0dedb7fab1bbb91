#pragma once
// The seven fixed reports without their windows: the remembered choices in the
// report-parameter file, the checks before a run, the read-only queries and the
// balance rules that the templates print.
#include "platform/data/Dataset.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace orven {
class SqlSession;
}
namespace orven::ini {
class IniFile;
}

namespace orven::raporty {

enum class Raport { Uzytkownicy = 1, Zobowiazani = 2, Kwitariusz, Miejscowosci, Dzialki, DzialkiMiejsc, Sprzedaz };

// The number that names the section ("Raport nr " + number): the receipt book shares 2.
int numerRaportu(Raport r);
QString sekcja(Raport r);
bool maMiejscowosc(Raport r); // 1, 2, receipt book, 4

// One dialog's choices, as the report-parameter file carries them.
struct Parametry {
    QString spolka; // as shown
    int idSpolki = -1;
    QString okres;
    int idOkres = -1;
    QString miejscowosc;
    int idKody = -1;
    int idGminaZarz = -1;
    bool wszystkie = false; // "Wszystkie" localities
    bool odsetki = false; // receipt book: interest shown
    bool sprzedane = true; // sales done
    bool oczekujace = true; // sales pending
    QDate dataOd, dataDo;
};

// Reads the keys of the report's section; missing keys take the defaults, a date
// that cannot be read keeps `domyslnaData`.
Parametry wczytajParametry(const ini::IniFile& ini, Raport r, const QDate& domyslnaData);
// Writes the report's keys in their fixed order (the file is saved by the caller).
void zapiszParametry(ini::IniFile& ini, Raport r, const Parametry& p);
// The keys the report writes, in order.
QStringList kluczeRaportu(Raport r);

// Report 2: S = current receivables + old receivables - current payments - old
// payments; "Do zapłaty" S when positive, "Nadpłata" -S when negative.
struct SaldoZobowiazanego {
    Money doZaplaty, nadplata;
};
SaldoZobowiazanego saldoZobowiazanego(Money nalBiezace, Money wplatyBiezace, Money nalZalegle, Money wplatyZalegle);

// Receipt book: T = current + old receivable - unsettled payments (+ interest when
// shown); the old receivable prints as its absolute value, labelled by its sign,
// and T the same way.
struct SaldoKwitariusza {
    Money zalegla; // |NAL_ZALEGLA|
    QString etykietaZaleglej; // "Należność zaległa" / "Nadpłata zaległa"
    Money wynik; // |T|
    QString etykietaWyniku; // "Do zapłaty" / "Nadpłata"
};
SaldoKwitariusza saldoKwitariusza(Money nalBiezaca, Money nalZalegla, Money nalOdsetki, Money wplaty, bool odsetki);

// The queries of one report, opened read-only in the given transaction, each under
// the data-set name its template binds.
class ZapytaniaRaportu {
public:
    ZapytaniaRaportu(Raport r, SqlSession& tr);
    ~ZapytaniaRaportu();
    // Sets the parameters from the choices and opens every query (DbError on failure).
    void otworz(const Parametry& p);
    void zamknij();
    const std::vector<std::pair<QString, Dataset*>>& zbiory() const { return m_nazwy; }
    Dataset* zbior(const QString& nazwa) const;

    // Each query by its data-set name; `dolaczenie` (when set) gives sums that are
    // joined to its rows by the integer field `klucz`.
    struct Zapytanie {
        QString nazwa, sql, dolaczenie, klucz;
    };
    static std::vector<Zapytanie> zapytania(Raport r);

private:
    Raport m_r;
    SqlSession& m_tr;
    std::vector<Zapytanie> m_zapytania;
    std::vector<std::unique_ptr<Dataset>> m_zbiory;
    std::vector<std::pair<QString, Dataset*>> m_nazwy;
};

} // namespace orven::raporty
