#pragma once
// Data-aware controls of the cards and edit windows, bound to one field of a dataset.
// A typed field (an edit or a memo) is written into the row only when the window
// saves (zapiszPola), read by the one reader of its kind, and only when the clerk
// changed it, so a save changes nothing the clerk did not touch and a refusal leaves
// the row untouched and the typed text in place. A check box, a radio group and a
// lookup box write the choice at once. The edit and the lookup carry the "dataField"
// and "dataset" properties that the window styling service walks.
#include "common/OdczytPol.h"
#include "platform/data/Dataset.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVector>
#include <optional>

class QButtonGroup;

namespace orven::okna {

// One typed field: an edit or a memo.
class DbPole {
public:
    DbPole(Dataset* ds, const QString& field, const QString& label) : m_ds(ds), m_field(field), m_label(label) { }
    virtual ~DbPole() = default;
    // Checks the text and writes it into the row being edited; false with the
    // message in `blad` when it does not fit the field.
    bool zapisz(QString* blad);
    // The text was changed since the row was shown and differs from what the row holds.
    bool zmieniony() const;
    Dataset* dataset() const { return m_ds; }
    const QString& field() const { return m_field; }
    // Shows the row's value again; what the clerk typed is dropped.
    void pokaz();
    // A number shows through its field's display mask and, while the row is edited,
    // through this one ("#.00", "0.0###"); what is typed may carry either mask's text.
    void ustawMaskeEdycji(const QString& maska)
    {
        m_maskaEdycji = maska;
        pokaz();
    }
    // A figure other than an amount of NUMERIC(15, scale), or with a tighter bound
    // (a rate whose product with an area must fit a document).
    void ustawLiczbe(const wspolne::PoleLiczbowe& p) { m_liczba = p; }

protected:
    virtual QString tekst() const = 0;
    virtual void ustawTekst(const QString& t) = 0;
    // The column's size: an edit without a label takes no more than it holds.
    virtual void ustawDlugosc(int /*znakow*/) { }
    QString tekstWartosci() const;
    // The text changed other than by showing the row (the clerk's typing): marks the
    // field changed, or puts back a browsed row's value.
    void wpisany();
    // The dataset changed `field`: a value the window sets itself (a new row's
    // defaults) is shown at once, except while the window writes its fields.
    void poleZmienione(const QString& field);
    Dataset* m_ds;
    QString m_field;
    QString m_label;
    QString m_maskaEdycji;
    std::optional<wspolne::PoleLiczbowe> m_liczba;
    bool m_pokazuje = false;
    bool m_wpisany = false;
    bool m_wZapisie = false;

private:
    friend bool zapiszPola(QWidget* okno, Dataset* ds, QString* blad);
};

class DbEdit : public QLineEdit, public DbPole {
    Q_OBJECT
public:
    // `label` names the field in a refusal; without one, typing stops at the column's
    // size and a figure's refusal names the field's display label.
    DbEdit(Dataset* ds, const QString& field, const QString& label = {}, QWidget* parent = nullptr);
    DbEdit(Dataset* ds, const QString& field, QWidget* parent) : DbEdit(ds, field, QString(), parent) { }

protected:
    QString tekst() const override;
    void ustawTekst(const QString& t) override;
    void ustawDlugosc(int znakow) override;
};

class DbMemo : public QPlainTextEdit, public DbPole {
    Q_OBJECT
public:
    DbMemo(Dataset* ds, const QString& field, const QString& label, QWidget* parent = nullptr);

protected:
    QString tekst() const override { return toPlainText(); }
    void ustawTekst(const QString& t) override { setPlainText(t); }
};

// Writes every typed field of a window that belongs to `ds` and was changed by the
// clerk; the first refusal puts back what this call wrote and stops with its message.
bool zapiszPola(QWidget* okno, Dataset* ds, QString* blad);
// The same, showing the refusal: an edit window's check before its row is written.
bool zapiszPola(QWidget* okno, Dataset* ds);
bool polaZmienione(QWidget* okno);

// A date edit typed through the mask "0000-00-00" (year, month, day). Text the mask cannot
// take (a letter, a bare separator, an empty paste) leaves the date as it was, however it
// comes: keys, the menu's paste, the middle button, a drop, an input method. The mask
// alone would clear a selection first and refuse the text after, so the save would find
// no date. A digit put over it is taken and what it leaves is read, or refused by the
// field's label, on save.
void ustawMaskeDaty(QLineEdit* e);

// A check box over a 0/1 field: ticked for 1. Editable while the row is edited, or
// display only (no field: always clear).
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    enum class Rodzaj { Edytowalny, DoPokazu };
    DbCheckBox(const QString& caption, Dataset* ds, const QString& field, Rodzaj rodzaj, QWidget* parent = nullptr);
    void pokaz();

private:
    Dataset* m_ds;
    QString m_field;
    Rodzaj m_rodzaj;
    bool m_pokazuje = false;
};

// A radio group over an integer field: one button per value.
class DbRadio : public QGroupBox {
    Q_OBJECT
public:
    DbRadio(const QString& caption, Dataset* ds, const QString& field, const QVector<QPair<int, QString>>& wartosci,
            QWidget* parent = nullptr);
    void pokaz();
    void wybierz(int wartosc);

private:
    Dataset* m_ds;
    QString m_field;
    QButtonGroup* m_grupa;
    bool m_pokazuje = false;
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
