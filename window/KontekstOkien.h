#pragma once
// The data module's window services over the context a window was given.
#include "common/Kontekst.h"

class QObject;
class QWidget;

namespace orven::okna {

// The data module's window services over a given context.
void ustawFormatke(const wspolne::Kontekst& k, QWidget* okno, bool tylkoOdczyt);
void wczytajUkladSiatek(const wspolne::Kontekst& k, QWidget* okno);
void zapiszUkladSiatek(const wspolne::Kontekst& k, QWidget* okno);
// A database error with its Polish text (the data module's TlumaczBladBazy).
DbError przetlumaczony(const DbError& e, const QObject* sender);
// The settings file's Windows-style relative paths (".\x") on this platform.
QString sciezkaLokalna(const QString& path);

} // namespace orven::okna
