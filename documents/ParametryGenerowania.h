#pragma once
// What the parameter dialogs of the generation runs (contributions, demand letters and
// reminders, interest) build alike, so that they look and answer the same.
#include <QString>
#include <QVector>
#include <utility>

class QComboBox;
class QDateEdit;
class QDialog;
class QPushButton;
class QWidget;

namespace orven::dokumenty {

// A date picked from a calendar, shown as yyyy-MM-dd.
QDateEdit* poleDatyZKalendarzem(QWidget* okno, const char* nazwa);

// The run's button ("Button1"): bold, the default one, accepting the dialog.
QPushButton* przyciskGenerowania(QDialog* okno, const QString& tekst = {});

// The posting templates' list ("cbx_dekret").
QComboBox* listaSchematow(QWidget* okno);

// The id of the chosen template (`ids` runs parallel to the list's items); 0 when none is chosen.
int wybranySchemat(const QComboBox* lista, const QVector<int>& ids);

// The parameters as labelled rows, in the given order, with the button under them.
void ulozParametry(QDialog* okno, const QVector<std::pair<QString, QWidget*>>& wiersze, QPushButton* przycisk);

} // namespace orven::dokumenty
