#pragma once
// Services every window of the main program uses, as plain functions (the data
// module's members forward to them with its settings).
//
// Conventions the services rely on:
// - a data-aware edit or lookup is a widget with the dynamic properties
//   "dataField" (QString) and "dataset" (QObject*, the Dataset it edits);
//   a QComboBox with them is a lookup, QLineEdit / QAbstractSpinBox /
//   QPlainTextEdit / QTextEdit with them an edit;
// - a panel is a plain QFrame or QWidget, a group box a QGroupBox, a page control
//   a QTabWidget, a speed button a QToolButton, a grid an orven::ui::DbGrid;
// - a grid's key field is its dynamic property "keyField" (setGridKeyField);
// - a window's layouts are stored under its objectName, a grid's under
//   window name + "." + grid objectName; load them after the datasets are open
//   (the fields must be known).
#include "platform/data/DbError.h"
#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QLineEdit;
class QObject;
class QWidget;

namespace orven {
class Dataset;
}
namespace orven::ui {
class DbGrid;
}

namespace orven::okna {

// A line edit that only shows a value: read-only and passed over by Tab.
QLineEdit* poleDoPokazu(QWidget* rodzic, const QString& nazwa);

void ustawFormatke(QWidget* okno, bool tylkoOdczyt, const QColor& kolorTylkoDoOdczytu, const QColor& kolorPrzyciskow);
void ustawGrupe(QWidget* grupa, bool tylkoOdczyt, const QColor& kolorTylkoDoOdczytu, const QColor& kolorPrzyciskow);
void ustawPanel(QWidget* panel, bool tylkoOdczyt, const QColor& kolorTylkoDoOdczytu, const QColor& kolorPrzyciskow);
void ustawZakladki(QWidget* zakladki, bool tylkoOdczyt, const QColor& kolorTylkoDoOdczytu,
                   const QColor& kolorPrzyciskow);

// True when UstawFormatke bound the error translation to this table dataset.
bool tlumaczyBledy(const QObject* dataset);
// Runs `action`; a DbError from it is rethrown with the Polish text when `dataset`
// is bound (UstawFormatke), unchanged otherwise.
void wykonajTlumaczac(QObject* dataset, const std::function<void()>& action);

// The Polish text of a database error ("Pole ... nie może pozostać puste.",
// "Duplikacja klucza na polu ...", or a diagnostic text).
QString tlumaczBladBazy(const DbError& e, const QObject* sender);

// Font and background of a document-type code; nullopt keeps the grid's colours.
struct KolorTypu {
    QColor czcionka;
    QColor tlo;
};
std::optional<KolorTypu> kolorTypuDokumentu(const QString& kod);
// The cell style of a document grid (DatasetModel::cellStyle body) for the row's KOD.
QVariant kolorujTypDokumentu(const Dataset& ds, int visibleRow, int role);
// Installs the colouring on a grid (its dataset must be set); a grid whose
// dataset has no KOD field keeps its own colours.
void KolorujTypDokumentu(ui::DbGrid* grid);

void setGridKeyField(ui::DbGrid* grid, const QString& field);
QString gridKeyField(const ui::DbGrid* grid);

// The stored sort key with the grid's key field appended as the last key when it
// is not among the sort's fields (whole names, not pieces of the text).
QString sortZKluczem(const QString& sort, const QString& keyField);

void wczytajUkladSiatek(QWidget* okno, const QString& plikIni, const QString& wersja);
void zapiszUkladSiatek(QWidget* okno, const QString& plikIni, const QString& wersja);

} // namespace orven::okna
