#pragma once
// Posting templates and the posting generator: a document's postings
// (DOK_DEKRETY) rebuilt from its template (DOK.ID_DEKRET), one posting per
// template position, with the bracketed variables replaced by the document's values.
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "platform/data/UnitOfWork.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orven::dokumenty {

class PaczkaWierszy;

// The values of the eight variables a template may use.
struct ZmienneDekretu {
    int kthNr = 0; // [KTH_NR]
    QString dokTyp; // [DOK_TYP] kind code
    QString dokNr; // [DOK_NR] NR_DOK
    QString rachKod; // [RACH_KOD] report account's code, empty without one
    QString rachNr; // [RACH_NR] report account's id as text, empty without one
    QString raportNr; // [BANK_RAP_NR] and [KASA_RAP_NR]: the report's NR_STR
};

// Replaces the eight variables in their fixed order, each completely before the
// next; case-sensitive; a code that is not one of them stays as written.
QString PodstawZmienneDekretu(const QString& wzor, const ZmienneDekretu& z);

// The amount kinds of a template position, in the order the position window offers them.
const QStringList& RodzajeKwotDekretu();
inline const char kKwotaDokumentu[] = "Kwota"; // the one kind that carries the document's KWOTA

// One template position as the generator reads it.
struct PozycjaDekretu {
    int idDekretPoz = 0;
    QString opis, kontoWn, kontoMa, kwotaStr;
};

// The generator on one transaction; statements are prepared once and template
// positions read once per template, so a generation run calls it for every
// document it writes. Database errors propagate; nothing is caught.
class GeneratorDekretow {
public:
    explicit GeneratorDekretow(Transaction& trs);
    ~GeneratorDekretow();

    // Rebuilds the postings of a document from its source row. False when the
    // document names no template (its postings stay untouched); true otherwise,
    // also when there is no such document.
    bool generuj(int idDok);
    // The same for a document whose values the caller holds (a document it has
    // just written and that has no postings yet): no source row is read. The postings
    // are kept and written by wyslij(), many to a statement run (or once a batch is
    // full): a run sends a member's postings before it reports the member done. What
    // was never sent is not written.
    void generujNowy(int idDok, int idDekret, const ZmienneDekretu& z, const Value& kwota);
    void wyslij();

private:
    const QVector<PozycjaDekretu>& pozycje(int idDekret);
    void dodaj(int idDok, int idDekret, const ZmienneDekretu& z, const Value& kwota);

    Transaction& m_tr;
    std::unique_ptr<Query> m_zrodlo, m_usun, m_pozycje;
    std::unique_ptr<PaczkaWierszy> m_wstaw;
    QHash<int, QVector<PozycjaDekretu>> m_szablony;
};

// GenerujDekrety (ID_DOK, trs, zatwierdz): rebuilds in `trs` and commits it when
// asked, except when the document exists and names no template.
void GenerujDekrety(int idDok, Transaction& trs, bool zatwierdz);

// A new template with its positions, written in `tr` (not committed); returns its id.
int DodajDekret(Transaction& tr, const QString& nazwa, int idDokTyp, bool domyslny,
                const QVector<PozycjaDekretu>& pozycje);

// A template saved as its kind's default ("Domyślny"): the kind's other templates lose
// the tick in the save's unit, so a run preselects the one the clerk chose.
void ZdejmijInneDomyslne(UnitOfWork& u, int idDekret, int idDokTyp);

// The posting templates of a document kind a generation run offers: ids and names,
// the default first (read in a transaction of its own).
struct SzablonyDekretow {
    QVector<int> id;
    QStringList nazwy;
};
SzablonyDekretow szablonyDekretow(Connection& c, int idDokTyp);

} // namespace orven::dokumenty
