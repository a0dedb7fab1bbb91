#pragma once
// Settling a payment against a receivable of the same member and company: the
// counter-documents of a source document, the proposal of repayment and interest,
// the checks of the amounts dialog, and the settle step that writes the interest
// document, the settlement rows and both documents' open amounts, all in the
// caller's transaction. Also the unpinning of a document's settlements together
// with the automatic interest documents they produced.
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

// The texts of the settle window and the amounts dialog.
namespace komunikatRozliczenia {
inline const char kKwotaZero[] = "Kwota do rozliczenia musi być większa od zera.";
inline const char kNieprawidlowa[] = "Nieprawidłowa wartość.";
inline const char kSplataPonadNaleznosc[] = "Kwota spłaty nie może być wyższa niż kwota dokumentu należności.";
inline const char kSumaPonadSplate[] = "Suma do rozliczeń nie może być wyższa niż kwota dokumentu spłaty.";
inline const char kSumaWieksza[] = "Suma spłaty jest większa od kwoty do rozliczenia.\nPopraw wartości.";
inline const char kSplataWieksza[] = "Kwota spłaty (bez odsetek) jest większa od wartości dokumentu.\nPopraw wartości.";
inline const char kZablokowany[] = "Dokument zablokowany przez innego użytkownika.";
inline const char kOkresZamkniety[]
    = "Okres dokumentu odsetek jest zamknięty.\nDokument odsetek nie może zostać zapisany w zamkniętym okresie.\n\n"
      "Rozlicz dokument bez odsetek (\"Zeruj odsetki\").";
inline const char kZmienionaKwota[]
    = "Kwota pozostała do rozliczenia dokumentu %1 wynosi %2 i jest mniejsza od rozliczanej kwoty %3.\n"
      "Dokument został w międzyczasie rozliczony.\n\nNic nie zostało zapisane.";
inline const char kBrakDokumentu[] = "Dokument nie istnieje.\n\nNic nie zostało zapisane.";
} // namespace komunikatRozliczenia

// A refusal of the settle step with the text the user sees; nothing has been written.
class OdmowaRozliczenia : public wspolne::Odmowa {
public:
    explicit OdmowaRozliczenia(const QString& tekst) : wspolne::Odmowa(tekst) { }
    const QString& tekst() const { return text(); }
};

// One side of a settlement as the settle step uses it (the source's q_dok, a row of
// q_pozycje_roz, or the caller's values of a document being edited).
struct DokumentRozliczany : WierszDok {
    QString kod; // KOD of its kind
    Money kwotaDok; // its total from the CZY_ flags
    int czyNaleznosc = 0; // CZY_NALEZNOSC of its kind
    int idOryg = 0; // BO_ID_ORYG for the kinds 10 to 13, else its own ID_DOK
    // Read from the database (re-read before writing); false for the caller's values
    // of a document that may not be saved yet.
    bool zBazy = false;

    QString nrPelny() const { return kod + QLatin1Char(' ') + nrDok; }
};

// q_dok: the document with its kind, or nothing when there is no such row.
std::optional<DokumentRozliczany> WczytajDokumentRozliczany(Transaction& trs, int idDok);

// q_pozycje_roz, parameters ID_DOK (the source), ID_KONTRAH, ID_SPOLKI and CZY_NALEZNOSC
// (of the source's kind). Columns: KOD, KOD_SP, NR_PELNY, DATA_DOK, DATA_PLATNOSCI, KWOTA,
// KOSZTY_UPOMNIENIA, ODSETKI, KWOTA_DO_ROZL, KWOTA_ROZLICZONA, ID_NAL, ID_SPLATA, ID_DOK,
// POZOSTAO, CZY_NALEZNOSC, DATA_ODSETEK, ID_DOK_TYP, AUTO_ODSETKI, ID_ORYG.
QString SqlPozycjiRozliczenia();

// The proposal shown when the amounts dialog opens.
struct PropozycjaRozliczenia {
    Money kwotaSplaty; // "Kwota spłaty"
    Money odsetki; // "Odsetki"
    Money suma; // "Spłata do rozliczeń"
};
// P the payment's available amount, N the receivable's open amount, I its interest.
// The repayment is never above N (what the dialog accepts), also when P < I.
PropozycjaRozliczenia ProponujRozliczenie(Money P, Money N, Money I);

// An amount as the proposal shows it: plus the correction, which is held in single
// precision as the dialog always added it, then rounded to grosze with an exact
// half going to the even neighbour.
Money ZPoprawka(Money kwota, float poprawka);

// "700", "12,34", "287,6": a plain number with the decimal comma, no trailing zeros.
QString TekstKwoty(Money m);
// "700,00": two decimals with the decimal comma, no grouping.
QString TekstKwoty2(Money m);
// A typed repayment: digits with a decimal comma (or point), spaces ignored, grosze at
// most; nothing for any other text, an empty one and a negative amount.
std::optional<Money> KwotaZTekstu(const QString& tekst);
// A typed interest: read as a repayment, but more decimals are rounded to grosze
// (half to even) rather than refused.
std::optional<Money> OdsetkiZTekstu(const QString& tekst);

// The dialog's field an answer concerns.
enum class PoleKwot { Splata, Odsetki };
// 'Pole "Kwota spłaty": Nieprawidłowa wartość.' (or "Odsetki").
QString NieprawidlowaWartosc(PoleKwot pole);

// The outcome of a check of the dialog's amounts.
struct OcenaKwot {
    std::optional<QString> odmowa; // the refusal's text
    PoleKwot pole = PoleKwot::Splata; // where the focus goes
    std::optional<Money> nowaSplata; // the repayment field reset to this (two decimals)
    Money kwotaSplaty, odsetki, suma; // the amounts read, when accepted
};

// Leaving "Kwota spłaty" (and "Odsetki" once its own text is a number): the repayment
// not above the receivable, the sum not above the payment.
OcenaKwot SprawdzWyjscie(const QString& tekstSplaty, const QString& tekstOdsetek, Money kwotaDokSplaty,
                         Money kwotaDokNaleznosci);
// "Rozlicz": the amounts read from the fields themselves and every limit checked again.
// `kwotaDoRozlPokazanego` is the open amount of the counter-document the dialog shows.
OcenaKwot SprawdzRozlicz(const QString& tekstSplaty, const QString& tekstOdsetek, Money kwotaDokSplaty,
                         Money kwotaDokNaleznosci, Money kwotaDoRozlPokazanego);

// The settle step of one pair in the caller's transaction.
class RozliczeniePary {
public:
    explicit RozliczeniePary(Transaction& trs) : m_trs(trs) { }

    // Roles, the settlement date, the interest (read in the caller's transaction, so
    // settlements written there and not yet committed count) and the proposal.
    // `idOkres` 0 takes the chosen document's period.
    void przygotuj(const DokumentRozliczany& zrodlo, const DokumentRozliczany& wybrany, int idOkres);

    const DokumentRozliczany& naleznosc() const { return m_nal; }
    const DokumentRozliczany& splata() const { return m_spl; }
    const DokumentRozliczany& wybrany() const { return m_wybrany; }
    int idOkres() const { return m_idOkres; }
    QDate dataRozliczenia() const { return m_spl.dataDok; }
    QDate dataOdsetekOd() const { return m_nal.dataOdsetek; }
    Money podstawaOdsetek() const { return m_nal.kwotaDoRozl; }
    Money kwotaDoRozliczenia() const { return m_spl.kwotaDoRozl; } // P
    Money kwotaNaleznosci() const { return m_nal.kwotaDoRozl; } // N
    Money odsetki() const { return m_odsetki; } // I
    PropozycjaRozliczenia propozycja() const
    {
        return ProponujRozliczenie(kwotaDoRozliczenia(), kwotaNaleznosci(), m_odsetki);
    }

    struct Wynik {
        int idDokOdsetek = 0; // the interest document written, 0 for none
        Money kwotaDoRozliczenia; // P lowered by the interest written
    };
    // Writes the accepted amounts under a savepoint of the caller's transaction: the
    // interest document (when the interest is above 0), the settlement rows and
    // SET_ROZLICZENIE_DOK for the receivable, then the payment. Nothing is committed.
    // A refusal throws OdmowaRozliczenia and a database error DbError; in both cases
    // nothing of this step stays and the caller's earlier work does.
    Wynik rozlicz(Money kwotaSplaty, Money odsetki);

private:
    Transaction& m_trs;
    DokumentRozliczany m_nal, m_spl, m_wybrany;
    int m_idOkres = 0;
    Money m_odsetki;
};

// SET_ROZLICZENIE_DOK: the document's open amount and settlement state read again
// from its settlements, in the caller's transaction. Nothing is committed.
void UstawRozliczenie(Transaction& trs, int idDok);

// What unpinning did to the automatic interest documents.
struct WynikRozpiecia {
    QVector<int> usunieteOdsetki; // removed with their position
    QVector<int> przeliczoneOdsetki; // kept (closed period or used elsewhere), base raised
};
// DOK_ROZEPNIJ_SPLATY for the document, under a savepoint of the caller's transaction,
// together with the automatic interest documents that the undone settlements produced:
// each is unpinned from its payment and removed, or, when it cannot go (its period is
// closed, another document uses it or it has other settlements), kept with its
// ODS_KWOTA_DO_ROZL raised by the repayment undone, so later interest runs on the
// receivable's real open amount. Nothing is committed.
WynikRozpiecia RozepnijSplaty(Transaction& trs, int idDok);

} // namespace orven::dokumenty
