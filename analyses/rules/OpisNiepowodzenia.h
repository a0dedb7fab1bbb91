#pragma once
// A failed run as the clerk reads it, kept as its errors arose: our sentences for the
// box, the engine's own words for the box's detail, and both whole for the run log.
#include "platform/data/DbError.h"
#include <QString>
#include <exception>

namespace orven::analizy {

// What of a run's failure a box shows.
struct OpisNiepowodzenia {
    QString tekst; // the box
    QString szczegoly; // the engine's own words, shown on request
    bool pokazany = false; // the clerk was told already (asked to connect again): no box

    // An error as it was raised: a database error's text and detail, another's text.
    static OpisNiepowodzenia z(const std::exception& e);
    // The lines whole, the engine's words after ours, as the run log keeps them.
    QString calosc() const;
    // Another failure's lines after these.
    void dodaj(const OpisNiepowodzenia& o);
};

// `zdanie` (what failed, in our words) followed by what of the cause is ours; the
// engine's own words are the detail. The cause's code stays.
DbError bladNazwany(const QString& zdanie, const std::exception& przyczyna);
// A registered database that could not be reached, so named:
// "Błąd połączenia z bazą: " + DEF_DB.NAZWA.
DbError bladPolaczenia(const QString& nazwaBazy, const std::exception& przyczyna);
// `zdanie` (what failed: which query) followed by the cause's text as it stands, its
// detail and code kept.
DbError bladKroku(const QString& zdanie, const std::exception& przyczyna);

} // namespace orven::analizy
