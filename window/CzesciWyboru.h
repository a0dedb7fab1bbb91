#pragma once
// Small pieces the pickers share: the bottom button row, the queries and grids of the
// pickers without a list window, Esc where there is no cancel button, and the guard
// that shows an action's error the way the application's exception display does.
#include "platform/data/Dataset.h"
#include "platform/data/DbError.h"
#include "platform/data/ReadTransaction.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace orven::okna {

QHBoxLayout* rzadPrzyciskow(QPushButton* lewy, QPushButton* prawy);

// "Rezygnuj" (Esc through the dialog) and the default "Wybierz" (Enter), with their object names.
struct PrzyciskiWyboru {
    QPushButton* rezygnuj = nullptr;
    QPushButton* wybierz = nullptr;
};
PrzyciskiWyboru przyciskiWyboru(QDialog* okno, const char* nazwaRezygnuj, const char* nazwaWybierz);

// A picker's query, reading in the picker's own reading transaction.
Dataset* zapytanieWyboru(ReadTransaction& odczyt, QObject* okno, const char* nazwa, const QString& sql);
// A read-only grid that selects whole rows.
ui::DbGrid* siatkaWierszy(QWidget* okno, const char* nazwa, Dataset* ds, const QVector<ui::DbGrid::Column>& kolumny);

// A picker without a cancel button is not left with Esc.
void bezAnulowania(QDialog* okno);

// Shows `tekst` for the database error `e`, unless it was told already (a reconnection
// the user declined was asked about): one message per event.
void pokazBladBazy(const DbError& e, const QString& tekst);

// The one guard of a window's handlers: what escapes the handler goes to the
// application's exception display and the window stays as it was. `opis` words a
// database error (its own text when not given); `pokaz` shows the text (the
// exception display when not given). False when the handler failed.
bool chronione(const std::function<void()>& f, const std::function<QString(const DbError&)>& opis = {},
               void (*pokaz)(const QString&) = nullptr);
// The handler `f` behind the guard, ready for connect().
template <class F> auto chroniony(F f)
{
    return [f] { chronione(f); };
}

} // namespace orven::okna
