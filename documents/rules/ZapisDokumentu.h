#pragma once
// Saving a document of the document window: the checks in their order with their
// texts, the open amount and interest date, a write-off settled against the
// receivables it lists, the DOK row and its postings, all in the caller's
// transaction and all or nothing.
#include "common/Odmowa.h"
#include "documents/rules/WierszDok.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace orven::dokumenty {

// The DOK row as the window edits it.
struct DokumentEdycja : WierszDok { };

// The window's dates: the period the document date must lie in, and the earliest interest date.
struct DatyDokumentu {
    QDate okresOd, okresDo, dataOdsetekOd;
};

// A listed receivable of a write-off, with the key of the position that lists it.
struct PozycjaUmorzenia {
    int idDokNal = 0; // the listed document
    Money kwotaDoRozl; // its open amount as the list shows it
    int idDzialki = 0, idDokTypDok = 0, idDokTypPoz = 0;
};

// The texts of the refusals.
namespace komunikat {
inline const char kPozaOkresem[] = "Data dokumentu nie zawiera się w wybranym okresie.\nNależy poprawić dokument.";
inline const char kZeroweSumy[] = "Suma kwot dokumentu nie może być równa 0.\nNależy poprawić dokument.";
inline const char kZeroweUpomnienie[] = "Kwota dokumentu upomnienia nie może być zerowa.";
inline const char kUmorzenieZaMalo[]
    = "Suma kwot do rozliczenia z pozycji jest mniejsza od kwoty do rozliczenia z dokumentu.\n\nNależy poprawić wartości.";
inline const char kUmorzenieBlad[] = "Błąd przy rozliczaniu kwoty UMORZENIA";
inline const char kBladZapisu[] = "Błąd zapisu dokumentu:\n\n%1\n\nDokument nie został zapisany.";
} // namespace komunikat

// A refusal with the text the user sees; nothing has been written.
class OdmowaZapisu : public wspolne::Odmowa {
public:
    explicit OdmowaZapisu(const QString& tekst) : wspolne::Odmowa(tekst) { }
    const QString& tekst() const { return text(); }
};

// An amount at a rule's door as the documents' NUMERIC(15,2) columns hold it: whole
// grosze, under 10 000 000 000 000. The refusal names the field; none when it fits.
std::optional<QString> SprawdzKwote(Money kwota, const QString& pole);

// V: the amounts the document's flags count.
Money WartoscDokumentu(const DokumentEdycja& d);
// DATA_ODSETEK from the payment date, not before the earliest interest date except
// for the opening-balance kinds.
QDate DataOdsetekDokumentu(int idDokTyp, const QDate& dataPlatnosci, const QDate& dataOdsetekOd);
// The checks before anything is written, in their order. Sets KWOTA_DO_ROZL and
// DATA_ODSETEK of a new document as it goes; returns the first refusal's text.
std::optional<QString> SprawdzDokument(DokumentEdycja& d, bool dodawanie, const DatyDokumentu& daty);

// The write-off's amount shared over the listed open amounts in list order (each
// rounded to hundredths); none when they do not cover it.
std::optional<QVector<Money>> RozdzielUmorzenie(Money doRozliczenia, const QVector<Money>& otwarte);

// Each listed receivable once (a receivable listed by several positions is counted once).
QVector<PozycjaUmorzenia> JedenRazKazdy(const QVector<PozycjaUmorzenia>& pozycje);

// The whole save in `trs`: checks, write-off settlement, the DOK row with BLOKADA 0,
// the postings through the posting generator. Nothing is committed. A refusal throws
// OdmowaZapisu, a database error DbError with the save's text; in both cases
// everything this save wrote is undone and the caller's earlier work in `trs` stays.
void ZapiszDokument(Transaction& trs, DokumentEdycja& d, bool dodawanie, const DatyDokumentu& daty,
                    const QVector<PozycjaUmorzenia>& pozycje = {});

// A new document id (SP_GEN_DOK_ID) read in `trs`.
int NowyIdDokumentu(Transaction& trs);
// A new document's head: its id, type, company, period and member, dated and entered today.
DokumentEdycja NowyNaglowekDokumentu(Transaction& trs, int idDokTyp, int idOkres, int idSpolki, int idKontrah,
                                     const QDate& dzis);
// GEN_NR_DOK in a transaction of its own, committed at once: the number is used up
// even when the document is cancelled, and never held back by an open document.
struct NumerDokumentu {
    int nr = 0, nrPelny = 0;
    QString nrDok;
};
NumerDokumentu NadajNumerDokumentu(Connection& c, int idDokTyp, int idOkres, int idSpolki);

} // namespace orven::dokumenty
