#pragma once
// Cash reports and bank statements without their windows: the register's SQL,
// the refusals of a new report, the date rules of a report header in their
// order, and the header's writes (numbering, totals on closing, balances after
// every save, reopening) in the caller's transaction.
#include "common/TrybEdycji.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace orven::dokumenty {

namespace komunikat {
inline const char kBrakOkresu[] = "Brak zdefiniowanego okresu.";
inline const char kOkreslOkres[] = "Należy określić OKRES";
inline const char kOkreslSpolke[] = "Należy określić SPOŁKĘ";
inline const char kOkreslRachunek[] = "Należy określić RACHUNEK";
inline const char kOkresZamknietyRaporty[] = "Okres zamknięty.\nOtwieranie i zamykanie raportów zablokowane.";
inline const char kOtwarteRaporty[]
    = "Istnieją otwarte raporty.\n\nPrzed otwarciem nowego raportu należy zamknąć wszystkie otwarte raporty.";
inline const char kOkresZamknietyModyfikacja[] = "Okres został zamknięty.\nModyfikacja dokumentów zablokowana.";
inline const char kOkresZamknietyWprowadzanie[] = "Okres został zamknięty.\nWprowadzanie dokumentów zablokowane.";
inline const char kRaportZamknietyPytanie[] = "Raport jest już zamknięty.\n\nCzy otworzyć zamknięty raport?.";
inline const char kBrakRaportuDoZamkniecia[] = "Brak raportu do zamknięcia.";
inline const char kRaportJuzZamkniety[] = "Raport jest już zamknięty.";
inline const char kCzyZamknacRaport[] = "Czy zamknąć raport?";
inline const char kBrakRaportuDoWydruku[] = "Brak raportu do wydrukowania";
inline const char kRaportZamknietyDodawanie[] = "Raport jest już zamknięty.\nDodawanie pozycji zablokowane.";
inline const char kBrakRaportuDodawanie[] = "Przed dodawaniem należy założyć raport.\nDodawanie pozycji zablokowane.";
inline const char kRaportZamknietyModyfikacja[] = "Raport jest już zamknięty.\nModyfikacja zablokowana.";
inline const char kCzyUsunacDokument[] = "Czy usunąć wybrany dokument?";
inline const char kPozniejszeDokumenty[]
    = "Istnieją dokumenty z datą późniejszą niż data zamknięcia raportu.\nCzy zmienić datę zamknięcia raportu?";
inline const char kZamknieciePrzedOtwarciem[] = "Data zamknięcia musi być większa lub równa dacie otwarcia.";
} // namespace komunikat

// Dates as the report windows show them.
QString TekstDatyRaportu(const QDate& d);

// The register's datasets: fixed text, every value bound.
QString SqlSpolkiRaportu(); // :ID_SPOLKI
QString SqlOkresuRaportu(); // :ID_OKRES, :ID_SPOLKI
QString SqlRachunkuRaportu(); // :ID_RACHUNEK
QString SqlListyRaportow(); // :KASA, :ID_OKRES, :ID_SPOLKI, :ID_RACHUNEK
QString SqlPozycjiRaportu(); // :ID_RAPORT, :ID_GRUPY
QString SqlStanuGotowki(); // :ID_OKRES, :ID_SPOLKI, :KASA

// What the register shows first: the period containing today (else the last
// one), the first active company by code, its first active account by number
// (0 for the cash desk); -1 where there is none.
struct StartRejestru {
    int idOkres = -1, idSpolki = -1, idRachunek = -1;
};
StartRejestru PoczatekRejestru(Transaction& trs, bool kasa, const QDate& dzis = QDate::currentDate());
// The first active account of a company by number; -1 without one.
int PierwszyRachunek(Transaction& trs, int idSpolki);

// What the register knows when "Dodaj" of the report toolbar is pressed.
struct StanRejestruRaportow {
    QString nazwaOkresu; // empty when the company has no row for the period
    int idOkres = -1, idSpolki = -1, idRachunek = -1;
    bool kasa = true;
    bool okresZamkniety = false;
};
// The notices that refuse a new report, in their order; empty when it may be opened.
QStringList OdmowyNowegoRaportu(const StanRejestruRaportow& s);

// The last day of a date's month.
QDate KoniecMiesiaca(const QDate& d);

// A report header as its window edits it.
struct RaportEdycja {
    int idRaport = 0, idOkres = 0, idSpolki = 0, idRachunek = 0;
    int nr = 0;
    QString nrStr;
    bool kasa = true;
    QDate dataOd, dataDo; // an empty closing date is a null date
    int zamkniety = 0;
    Money bo, przychod, rozchod, bz;
};

// The outcome of one "Zapisz" check.
struct SprawdzenieRaportu {
    enum class Rodzaj { Dobrze, Odmowa, PytanieOPozniejszych };
    Rodzaj rodzaj = Rodzaj::Dobrze;
    QString tekst;
    // The closing date the rule puts into the window with its refusal (the month's
    // end, or the latest document's date once the question is answered Yes).
    std::optional<QDate> nowaDataDo;
    bool dobrze() const { return rodzaj == Rodzaj::Dobrze; }
};

// The header's date rules in order: a new report (Dodaj) has its opening date checked,
// a changed or a closed one every rule;
// `najpozniejszyDokument` the report's latest document date (none without documents).
// Dates compare as calendar dates; an empty date is earlier than every date.
SprawdzenieRaportu SprawdzRaport(const RaportEdycja& r, wspolne::TrybEdycji tryb, const QDate& okresOd,
                                 const QDate& okresDo, const std::optional<QDate>& najpozniejszyDokument);

// The report's header row, read in `trs`; none when it is missing.
std::optional<RaportEdycja> CzytajRaport(Transaction& trs, int idRaport);
// The header's names: company, bank and account (empty for cash), period.
struct NaglowekRaportu {
    QString spolka, bank, konto, okres;
    Money przychod, rozchod, bz; // as stored
};
std::optional<NaglowekRaportu> CzytajNaglowek(Transaction& trs, int idRaport);
// The latest DATA_DOK of the report's documents.
std::optional<QDate> NajpozniejszyDokument(Transaction& trs, int idRaport);

// A new report numbered by GEN_NR_RAP (the account 0 for cash): none when the
// account already has an open report in the period (CZY_OTWARTE). Its key comes
// from SP_GEN_RAPORTY_ID; nothing is written yet. `dzis` is the opening date of a
// first report.
std::optional<RaportEdycja> NowyRaport(Transaction& trs, int idSpolki, int idOkres, int idRachunek, bool kasa,
                                       const QDate& dzis = QDate::currentDate());
// Closing: RAP_SUMUJ_RAPORT, then the row read again with ZAMKNIETY 1 and today as
// the closing date when it has none. Nothing is committed.
std::optional<RaportEdycja> PrzygotujZamkniecie(Transaction& trs, int idRaport,
                                                const QDate& dzis = QDate::currentDate());
// The row written (inserted when `nowy`), then SET_RAP_BO_BZ for the company,
// period and kind. Nothing is committed.
void ZapiszRaport(Transaction& trs, const RaportEdycja& r, bool nowy);
// A closed report open again (ZAMKNIETY 0) in `trs`; balances and dates stay as
// they were. The caller commits.
void OtworzRaportPonownie(Transaction& trs, int idRaport);

} // namespace orven::dokumenty
