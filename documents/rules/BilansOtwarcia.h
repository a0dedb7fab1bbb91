#pragma once
// A company's opening balance: its documents (kinds BO_N and BO_S with BO = 1) in a
// period, their totals, the save of one document, and the one-way close of the
// balance with its two questions. No widgets: the window asks through callbacks.
#include "documents/rules/ZapisDokumentu.h"
#include "common/TrybEdycji.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "platform/data/UnitOfWork.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace orven::dokumenty {

namespace komunikatBo {
inline const char kDodawanie[] = "Bilans otwarcia zamknięty.\nDodawanie zablokowane.";
inline const char kModyfikacja[] = "Bilans otwarcia zamknięty.\nModyfikacja zablokowana.";
inline const char kUsuwanie[] = "Bilans otwarcia zamknięty.\nUsuwanie zablokowane.";
inline const char kRozliczonyModyfikacja[] = "Dokument został rozliczony.\nModyfikacja zablokowana.";
inline const char kRozliczonyUsuwanie[] = "Dokument został rozliczony.\nUsuwanie zablokowana.";
inline const char kOtwarte[] = "BO Otwarte";
inline const char kZamkniete[] = "BO Zamknięte";
} // namespace komunikatBo

// The company as the window shows it.
struct SpolkaBo {
    QString nazwa1, nazwa2;
    bool zamkniete = false; // BO_ZAMKNIETE set and not 0
};
// Throws DbError for a company that does not exist.
SpolkaBo WczytajSpolkeBo(SqlSession& s, int idSpolki);
QString StatusBo(bool zamkniete);

// The window's queries. The company (:ID_SPOLKI): NAZWA1, NAZWA2, BO_ZAM, STATUS.
QString SqlSpolkiBo();
// Every period with the company's closed flag and its text (:ID_SPOLKI), by start date.
QString SqlOkresowBo();
// The company's opening-balance documents of a period (:ID_SPOLKI, :ID_OKRES), by date.
QString SqlListyBo();
// The totals over the same documents (:ID_SPOLKI, :ID_OKRES): NAL, NAL_POZ_ROZ, ZOB,
// ZOB_POZ_ROZ and the period's name OKRES.
QString SqlSumBo();

struct SumyBo {
    Money nal, nalPozRoz, zob, zobPozRoz;
};
SumyBo PoliczSumyBo(SqlSession& s, int idSpolki, int idOkres);

// Edit modes of the opening-balance window.

// The refusal of an edit action while the balance is closed; none while it is open
// (and none for showing).
std::optional<QString> OdmowaZamknietego(bool zamkniete, wspolne::TrybEdycji tryb);
// The refusal of changing or deleting a settled document (ROZLICZONY not 0).
std::optional<QString> OdmowaRozliczonego(int rozliczony, wspolne::TrybEdycji tryb);
// "Czy usunąć dokument BO_N 5?" / "... BO_S ..."
QString PytanieUsunieciaBo(int idDokTyp, const QString& nrDok);

// The member as the edit window shows it.
struct KontrahentBo {
    QString numer, nazwisko, imie, imie2, poczta, adres, jednostki;
};
KontrahentBo WczytajKontrahentaBo(SqlSession& s, int idKontrah);
// The two kinds the window offers, by KOD.
struct TypBo {
    int idDokTyp = 0;
    QString kod, nazwa;
};
QVector<TypBo> TypyBo(SqlSession& s);

// One opening-balance document; a missing one gives nullopt.
std::optional<DokumentEdycja> WczytajDokumentBo(SqlSession& s, int idDok);
// A new document of a member with the defaults (kind BO_N, today's dates, the
// description "Składka za okres "), its id drawn from SP_GEN_DOK_ID in `tr`.
DokumentEdycja NowyDokumentBo(Transaction& tr, int idSpolki, int idOkres, int idKontrah,
                              const QDate& dzis = QDate::currentDate());

// The save: the date in the period (else OdmowaZapisu with the document window's
// text), the interest date from the payment date, a number for a new document
// (drawn and committed on the connection at once), the open amount from the
// amount, and the row written with BLOKADA 0 in `tr`. Nothing is committed in `tr`.
// A changed document keeps its settlement state as the database holds it.
void ZapiszDokumentBo(Transaction& tr, DokumentEdycja& d, bool nowy, const QDate& okresOd, const QDate& okresDo);
// Deletes an unsettled opening-balance document in `tr`; returns whether it was deleted
// (a document settled meanwhile stays).
bool UsunDokumentBo(Transaction& tr, int idDok);

// Closing the balance. The questions are asked through `pytanie` (true for Yes) and
// the refusal shown through `informacja`. The close is written in the caller's unit,
// which the caller commits; nothing is committed here.
enum class WynikZamkniecia { JuzZamkniety, Rezygnacja, Zamkniety };
QString TekstJuzZamkniety(const SpolkaBo& s);
QString PytanieZamkniecia(const SpolkaBo& s);
QString PytanieNieodwracalne(const SpolkaBo& s);
WynikZamkniecia ZamknijBilansOtwarcia(UnitOfWork& praca, int idSpolki,
                                      const std::function<bool(const QString&)>& pytanie,
                                      const std::function<void(const QString&)>& informacja);

} // namespace orven::dokumenty
