#pragma once
// The embedded Firebird engine as the programs run it: in SuperClassic mode, so that
// several programs of one machine (two Orven windows, Orven_DBConfig testing the
// database Orven has open) share one database file. The packaged default (Super)
// keeps a file for the one process that opened it first.
#include <QString>

namespace orven {

// Points the engine at our firebird.conf (the FIREBIRD folder) before the first
// database call of the process. A FIREBIRD the user set is kept. Returns the folder
// in use, empty when the engine keeps its own configuration.
QString przygotujSilnikWbudowany();

// The configuration text the programs give the engine.
QString konfiguracjaSilnika();

namespace detail {
// Whether the loader could find a library of that name (a path always counts).
// The program's own dlopen (in the same file) answers ICU names the loader cannot
// find at once; see there.
bool bibliotekaDoOdnalezienia(const char* nazwa);
bool nazwaBibliotekiIcu(const char* nazwa);
} // namespace detail

} // namespace orven
