#pragma once
// The document register's rules without its window: the document list's SQL and
// its parameters from the state, kind and member boxes, the delete through
// USUN_DOKUMENT with its messages, and the texts the register shows.
#include "platform/data/Firebird.h"
#include <QDate>
#include <QString>

namespace orven::dokumenty {

// The boxes of the register; all ticked except "spoza gminy" at start.
struct FiltrRejestru {
    bool nierozliczone = true, czesciowo = true, rozliczone = true;
    bool typSkl = true, typOds = true, typWezw = true, typUp = true, typUm = true;
    bool typBoN = true, typBoS = true, typBzN = true, typBzS = true;
    bool wszyscyKth = true; // "Pokaż dla wszystkich kontrahentów"
    int idKontrah = 0; // the member list's current member when not all
    bool spoza = false; // "Pokaż dok. dla kth. spoza gminy zarządzanej"
};

// The list's SQL: fixed text, every box a bound parameter; ordered by the member's
// surname and first name as the name index gives them.
QString SqlListyDokumentow();
// The parameters of one opening: groups 1 and 2, the company, the dates, the
// period and the boxes (a ticked box 1, a clear one 0).
Params ParametryListyDokumentow(int idSpolki, int idOkres, const QDate& od, const QDate& do_, const FiltrRejestru& f);

// "Czy usunąć dokument " + NR_PELNY + "?"
QString PytanieUsuniecia(const QString& nrPelny);
// The message for a USUN_DOKUMENT result above 0; empty for 0 (deleted).
QString KomunikatUsuniecia(int wynik, const QString& nrPelny);

// Runs USUN_DOKUMENT in a transaction of its own and commits it at once: a
// confirmed deletion stays deleted whatever the register's transaction does later.
// Returns WYNIK. Throws DbError (after rolling back).
int UsunDokument(Connection& c, int idDok);

// The register's period notice after a company change.
QString KomunikatZmianyOkresu(const QString& stary, const QString& nowy);

} // namespace orven::dokumenty
