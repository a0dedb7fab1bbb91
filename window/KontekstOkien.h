#pragma once
// The context the window machinery works with. A window is given one
// (ustawKontekst); one not given any takes the program's, which the data module
// installs when it is created.
#include "common/Kontekst.h"

class QObject;
class QWidget;

namespace orven::core {

// The program's context; throws when no data module has installed one.
Kontekst& kontekstOkien();
bool maKontekstOkien();
void ustawKontekstOkien(Kontekst* k);

// The data module's window services over a given context.
void ustawFormatke(const Kontekst& k, QWidget* okno, bool tylkoOdczyt);
void wczytajUkladSiatek(const Kontekst& k, QWidget* okno);
void zapiszUkladSiatek(const Kontekst& k, QWidget* okno);
// A database error with its Polish text (the data module's TlumaczBladBazy).
DbError przetlumaczony(const DbError& e, const QObject* sender);
// The settings file's Windows-style relative paths (".\x") on this platform.
QString sciezkaLokalna(const QString& path);

} // namespace orven::core

namespace orven::core {
// The ORVEN connection's default transaction: the dictionaries, their edit windows
// and the pickers work on it.
inline Transaction& transakcjaDomyslna() { return kontekstOkien().polaczenie().defaultTransaction(); }
}
