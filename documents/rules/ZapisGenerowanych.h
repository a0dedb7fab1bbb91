#pragma once
// The documents a generation run writes: a new id and number, the DOK row and its
// positions, all in the run's own transaction with the statements prepared once.
// Contributions, interest documents, demand letters and reminders share it.
#include "WierszDok.h"
#include "WierszDokPoz.h"
#include "ZapisDokumentu.h"
#include "common/Odmowa.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "platform/data/UnitOfWork.h"
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace orven::dokumenty {

// One new DOK row. ID_RAPORT, LP and ROZLICZONY are 0 and NAL 1 for every
// generated kind; TERMIN_PLATNOSCI is the days between the document and payment dates.
struct DokumentGenerowany : WierszDok { };

// One DOK_POZ row: a parcel of a contribution, or the receivable a document lists.
struct PozycjaGenerowana {
    int idDzialki = 0;
    int idDokTypPoz = 0;
    std::optional<Money> kwota, koszty, ods;
};

// The company and period a run works on, read in a transaction of its own.
struct OkresGenerowania {
    bool znaleziono = false; // the company, the period and its SPOLKI_OKR row exist
    QString spolka; // NAZWA1
    QString okres; // DOK_OKRES.NAZWA
    QDate dataOd, dataDo;
    bool zamkniety = false;
    Money kosztyUpomnienia; // SPOLKI_OKR.KOSZTY_UPOMNIENIA
};
OkresGenerowania WczytajOkresGenerowania(Connection& c, int idSpolki, int idOkres);

// Another workstation runs the same generation (kind, company, period) right now.
class GenerowanieZajete : public wspolne::Odmowa {
public:
    using wspolne::Odmowa::Odmowa;
};

// A run failed and was rolled back: the engine's error (`przyczyna`) inside the
// run's sentence, so that a window can put the cause in its own words.
class BladGenerowania : public DbError {
public:
    BladGenerowania(const QString& slowo, const DbError& przyczyna);
    const DbError& przyczyna() const { return m_przyczyna; }
    // The run's sentence around the cause as given.
    QString tekstZ(const QString& opisPrzyczyny) const;

private:
    QString m_slowo;
    DbError m_przyczyna;
};

// "Generowanie dokumenów <slowo> przerwane." (the users' spelling; `slowo`: "składek",
// "odsetek", ...): a run stopped before it wrote anything.
QString KomunikatPrzerwania(const QString& slowo);
// A run refused before it starts: the reason, then the run stopped.
QString OdmowaPrzerwania(const QString& powod, const QString& slowo);

// Commits the unit a run wrote in; a failure, a connection lost on the way above all,
// is told as the run's (BladGenerowania).
void ZatwierdzGenerowanie(UnitOfWork& u, const QString& slowo);

// The run's lock, taken in its own transaction before it reads what is still to be
// charged: the numbering row of the kind, company and period, which every document
// of the run draws from anyway. Held until the run commits or rolls back, so a second
// run reads only after the first one's documents are committed. Throws
// GenerowanieZajete (`slowo`: "składek", "odsetek", ...) when another run holds it.
void ZablokujGenerowanie(Transaction& tr, int idDokTyp, int idOkres, int idSpolki, const QString& slowo);

class ZapisGenerowanych {
public:
    explicit ZapisGenerowanych(Transaction& tr);
    ~ZapisGenerowanych();

    // A new document's id from SP_GEN_DOK_ID and its number from GEN_NR_DOK, both in one
    // statement run in the run's transaction: a run rolled back leaves its numbers unused.
    struct Nowy {
        int id = 0;
        NumerDokumentu nr;
    };
    Nowy nowy(int idDokTyp, int idOkres, int idSpolki);
    // The next `ile` documents' ids and numbers in the order they are used, drawn by one
    // statement run that calls both procedures once per document, as `ile` calls of
    // nowy() would: a run that knows how many documents follow draws no number it will
    // not use.
    QVector<Nowy> nowe(int idDokTyp, int idOkres, int idSpolki, int ile);
    void dokument(int idDok, const NumerDokumentu& nr, const DokumentGenerowany& d);
    // Kept and written by wyslij(), many to a statement run (or once a batch is full):
    // a run sends a member's positions before it reports the member done, so a refused
    // one stops the run there. What was never sent is not written.
    void pozycja(int idDok, const DokumentGenerowany& d, const PozycjaGenerowana& p);
    void wyslij();
    // The kind's code as DOK_TYPY holds it, for the postings' [DOK_TYP].
    QString kodTypu(int idDokTyp);

private:
    Transaction& m_tr;
    std::unique_ptr<PreparedStatement> m_nowy;
    ZapisDok m_dok;
    ZapisDokPoz m_poz;
};

} // namespace orven::dokumenty
