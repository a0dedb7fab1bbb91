#pragma once
// Generation of demand letters and reminders for one company and period: one
// document per member whose receivables overdue by at least N days sum to more
// than the threshold, listing them as positions; a reminder also charges the
// period's reminder cost. Postings come from the chosen template. The run works
// in its caller's unit of work under a savepoint: a failure or a stop undoes only
// the run, and the caller commits (the numbering lock is held until then).
#include "Dekrety.h"
#include "ZapisGenerowanych.h"
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace orven::dokumenty {

struct ParametryWezwan {
    int idSpolki = 0;
    int idOkres = 0;
    bool wezwania = true; // true demand letters, false reminders
    QDate dataDok;
    QDate dataPlatnosci;
    int ilDni = 0; // overdue by at least this many days
    Money kwota; // the overdue sum must be above this
    int idDekret = 0; // 0: no template
    QDate dzis = QDate::currentDate();
    // Reminders only: members who already have a reminder of this company, period
    // and date are left out, so that a repeated run does not charge the cost twice.
    bool pominUpomnianych = true;
};

// The word of the messages: "wezwań" or "upomnień".
QString SlowoWezwan(bool wezwania);
int TypWezwan(bool wezwania);

// The labels of the dialog's two counts, as its refusals name them.
inline const char kEtykietaDni[] = "Przeterminowane więcej niż (dni)";
inline const char kEtykietaProgu[] = "Kwota zaległości większa niż";

// The dialog's two counts as typed (digits only, whole złoty for the amount) into
// `p`; the refusal's text for an empty or other text, nothing set then.
std::optional<QString> CzytajLiczbyWezwan(const QString& dni, const QString& kwota, ParametryWezwan& p);

class GenerowanieWezwan {
public:
    explicit GenerowanieWezwan(Connection& c);

    // The refusals before anything is written, in this order: closed period, the
    // two dates, the counts. Empty when the run may go.
    QString sprawdz(const ParametryWezwan& p);

    // The posting templates of the kind: ids and names, the default first.
    using Szablony = SzablonyDekretow;
    Szablony szablony(bool wezwania);

    // Reminders: the members the run would select that already have a reminder of
    // the company, period and document date.
    int juzUpomniani(const ParametryWezwan& p);

    struct Wynik {
        int dokumenty = 0;
        int pozycje = 0;
        int pominieci = 0; // members already reminded and left out
        bool przerwano = false;
    };
    // Refuses with sprawdz()'s message (an Odmowa, nothing written); any failure
    // rolls the run back and throws DbError. `postep(zrobione, wszystkie)`
    // returning false stops the run with nothing written. Nothing is committed: that
    // is the caller's unit's.
    Wynik generuj(UnitOfWork& u, const ParametryWezwan& p, const std::function<bool(int, int)>& postep = {});
    // The same run in a unit of its own, committed when the run ends well.
    Wynik generuj(const ParametryWezwan& p, const std::function<bool(int, int)>& postep = {});

    static QString komunikatKonca(bool wezwania, const Wynik& w);
    static QString pytanieOPonowne(int juz, const QDate& dataDok);

private:
    Connection& m_conn;
};

} // namespace orven::dokumenty
