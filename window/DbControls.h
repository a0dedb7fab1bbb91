#pragma once
// Data-aware edit controls of the edit windows: an edit, a check box and a lookup
// box bound to one field of a dataset. They carry the "dataField" and "dataset"
// properties that the window styling service walks, and they change the row only
// while the window has put the dataset into edit or insert state.
#include "platform/data/Dataset.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace orven::okna {

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(Dataset* ds, const QString& field, QWidget* parent = nullptr);
    Dataset* dataset() const { return m_ds; }
    const QString& field() const { return m_field; }
    // Shows the dataset's current value again.
    void pokaz();

private:
    void wpisz(const QString& text);
    Dataset* m_ds;
    QString m_field;
    bool m_pokazuje = false;
};

// Read-only check box: ticked for 1, clear otherwise (no field: always clear).
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString& caption, Dataset* ds, const QString& field, QWidget* parent = nullptr);
    void pokaz();

private:
    Dataset* m_ds;
    QString m_field;
};

// Lookup box: the edited dataset's key field chosen from a list dataset that
// shows `displayField`; the list dataset follows the chosen key.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    DbLookupCombo(Dataset* ds, const QString& field, Dataset* list, const QString& listKey, const QString& displayField,
                  QWidget* parent = nullptr);
    // Re-reads the items from the list dataset (after it was opened).
    void wczytajListe();
    void pokaz();
    // What a user's choice does: moves the list to the key, then sets the field.
    void wybierz(const Value& key);

private:
    Dataset* m_ds;
    QString m_field;
    Dataset* m_list;
    QString m_listKey;
    QString m_display;
    bool m_pokazuje = false;
};

} // namespace orven::okna
