#pragma once
// One document of a cash report or bank statement without its window: the new
// document's defaults and number, the open-amount upkeep, the three amount
// proposals over the member's open receivables, the save checks in their order,
// the save (row, report balances, postings), the member change and the deletion.
// Everything runs in the caller's transaction; nothing here commits.
#include "documents/rules/WierszDok.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orven::dokumenty {

namespace komunikat {
inline const char kPodajKwote[] = "Podaj kwotę dokumentu.";
inline const char kDataPrzedOtwarciem[] = "Data dokumentu nie może być mniejsza od daty otwarcia raportu.";
inline const char kBrakNaleznosci[] = "Brak należności do rozliczenia.";
inline const char kKwotaDoRozliczeniaZero[] = "Kwota do rozliczenia musi być większa od zera.";
inline const char kNowyKontrahent[]
    = "Został wybrany nowy kontrahent.\nCzy przypisać nowego kontrahenta i usunąć istniejące rozliczenia?";
inline const char kRekordZablokowany[] = "Rekord zablokowany przez innego użytkownika.";
} // namespace komunikat

// Bank kinds are 100 and 101; every other kind of this window is the cash desk's.
inline int KasaTypu(int idDokTyp) { return idDokTyp == 100 || idDokTyp == 101 ? 0 : 1; }

// The DOK row as the window edits it.
struct PozycjaRaportu : WierszDok { };

// The document's kind as the window needs it.
struct TypPozycji {
    int idDokTyp = 0;
    QString kod, nazwa;
    bool naleznosc = false; // CZY_NALEZNOSC 1: a payout
    int kasa = 1;
};
std::optional<TypPozycji> CzytajTyp(Transaction& trs, int idDokTyp);

std::optional<PozycjaRaportu> CzytajPozycje(Transaction& trs, int idDok);

// A new document: key from SP_GEN_DOK_ID, today's dates, the member, the number
// from GEN_NR_DOK within the report, the kind's first template by name.
PozycjaRaportu NowaPozycja(Transaction& trs, int idDokTyp, int idOkres, int idRaport, int idRachunek, int idSpolki,
                           int idKontrah, const QDate& dzis = QDate::currentDate());

// The open amount after a settlement: the amount less the settlements, and the
// state from it (0 while nothing is settled).
void PoRozliczeniu(PozycjaRaportu& p, Money sumaSplat);

// The sum of the document's settlements (KWOTA_SPLATY of its settlement list).
Money SumaSplat(Transaction& trs, int idDok, bool naleznosc);
// ROZLICZONY from the document's amount and open amount.
int StanRozliczenia(Money kwota, Money kwotaDoRozl);

// Which control a refusal sends the user back to.
enum class PoleOdmowy { Brak, Kwota, Data };
struct OdmowaPozycji {
    QString tekst;
    PoleOdmowy pole = PoleOdmowy::Brak;
};
// The checks of "Zapisz" in their order; none when the document may be saved.
// A negative amount is accepted.
std::optional<OdmowaPozycji> SprawdzPozycje(const PozycjaRaportu& p, const QDate& dataOd, const QDate& dataDo);
// The date field's check on leaving it; none when the date lies within the limits.
std::optional<QString> SprawdzDatePozycji(const QDate& data, const QDate& dataOd, const QDate& dataDo);

// The save: BLOKADA 0, the open amount from the settlements, the row written
// (inserted when `nowy`), SET_RAP_BO_BZ for the kind's desk, then the postings.
// Checks first: a refusal is returned and nothing is written.
std::optional<OdmowaPozycji> ZapiszPozycje(Transaction& trs, PozycjaRaportu& p, bool nowy, const QDate& dataOd,
                                           const QDate& dataDo);

// Deletion of mode 4: the row with its postings, then the report balances of its desk.
void UsunPozycje(Transaction& trs, int idDok);

// The member as the window shows it.
struct KontrahentPozycji {
    int idKontrah = 0;
    QString nazwisko, imie, imie2, poczta, adres, woj;
};
std::optional<KontrahentPozycji> CzytajKontrahenta(Transaction& trs, int idKontrah);

// One settlement of the document with the other document's data.
struct RozliczeniePozycji {
    QDate dataSplaty;
    Money kwotaSplaty;
    QDate dataDok;
    Money kwota;
    QDate dataPlatnosci;
    QString nrPelny;
    int idNal = 0, idDok = 0;
};
QVector<RozliczeniePozycji> RozliczeniaPozycji(Transaction& trs, int idDok, bool naleznosc);

// The member change: every settlement of the document undone, the paired
// documents getting their settled amounts back with their state recomputed; the
// document itself (saved or not yet) becomes open for its whole amount.
void UsunRozliczeniaPozycji(Transaction& trs, PozycjaRaportu& p, bool naleznosc);

// One open receivable of the member in the company.
struct NaleznoscOtwarta {
    int idDok = 0;
    QDate dataOdsetek;
    Money kwotaDoRozl;
    Money kwotaSkl; // the open amount when it carries a contribution, else 0
};
// Every open receivable once, also an opening-balance receivable listing several
// contributions.
QVector<NaleznoscOtwarta> NaleznosciOtwarte(Transaction& trs, int idKontrah, int idSpolki);

enum class RodzajPropozycji { SkladkiZOdsetkami, Skladki, NaleznosciZOdsetkami };
// The interest of one receivable from its interest date up to the document's date.
using OdsetkiNaleznosci = std::function<Money(const NaleznoscOtwarta& n, Money podstawa)>;
// The proposal: none without receivables; otherwise the total rounded to 2
// decimals, each interest rounded to 1 decimal before it is added (halves to even).
std::optional<Money> PropozycjaKwoty(RodzajPropozycji rodzaj, const QVector<NaleznoscOtwarta>& naleznosci,
                                     const OdsetkiNaleznosci& odsetki);
// The same over the database: the receivables and LiczOdsetki in `trs`.
std::optional<Money> PropozycjaKwoty(Transaction& trs, RodzajPropozycji rodzaj, int idKontrah, int idSpolki,
                                     const QDate& dataDok);

} // namespace orven::dokumenty
