#pragma once
// The data module's window services over the context a window was given.
#include "common/Kontekst.h"

class QObject;
class QWidget;

namespace orven::core {

// The data module's window services over a given context.
void ustawFormatke(const Kontekst& k, QWidget* okno, bool tylkoOdczyt);
void wczytajUkladSiatek(const Kontekst& k, QWidget* okno);
void zapiszUkladSiatek(const Kontekst& k, QWidget* okno);
// A database error with its Polish text (the data module's TlumaczBladBazy).
DbError przetlumaczony(const DbError& e, const QObject* sender);
// The settings file's Windows-style relative paths (".\x") on this platform.
QString sciezkaLokalna(const QString& path);

} // namespace orven::core
