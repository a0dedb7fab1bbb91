#pragma once
// A failed run's message lines as the clerk reads them.
#include <QString>

namespace orven::analizy {

struct OpisNiepowodzenia {
    QString tekst; // the box
    QString szczegoly; // the engine's own words, shown on request
};

// The run log keeps the lines whole; the box says which registered database could not be
// reached ("Błąd połączenia z bazą: " + DEF_DB.NAZWA) with our own sentences about why,
// and the engine's words (an English status: its lines after the first begin with "-",
// or it has no Polish letter) go to the detail.
OpisNiepowodzenia opisNiepowodzenia(const QString& komunikat);

} // namespace orven::analizy
