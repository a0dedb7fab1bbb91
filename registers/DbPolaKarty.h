#pragma once
// Data-aware controls of the company card and its dialogs. A typed field (text,
// number, amount, date) is written into the row only when the window saves, after
// it was checked, so a bad value leaves the row untouched and the typed text in
// place; check boxes and radio groups write their choice at once.
#include "common/OdczytPol.h"
#include "platform/data/Dataset.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVector>

class QButtonGroup;

namespace orven::rejestry {

// One typed field: a line edit or a memo.
class DbPole {
public:
    DbPole(Dataset* ds, const QString& field, const QString& label) : m_ds(ds), m_field(field), m_label(label) { }
    virtual ~DbPole() = default;
    // Checks the text and writes it into the row being edited; false with the
    // message in `blad` when it does not fit the field.
    bool zapisz(QString* blad);
    // The text differs from what the row holds.
    bool zmieniony() const;
    Dataset* dataset() const { return m_ds; }
    const QString& field() const { return m_field; }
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
    QString tekstWartosci() const;
    Dataset* m_ds;
    QString m_field;
    QString m_label;
    QString m_maskaEdycji;
    std::optional<wspolne::PoleLiczbowe> m_liczba;
};

class DbPoleEdit : public QLineEdit, public DbPole {
    Q_OBJECT
public:
    DbPoleEdit(Dataset* ds, const QString& field, const QString& label, QWidget* parent = nullptr);

protected:
    QString tekst() const override;
    void ustawTekst(const QString& t) override { setText(t); }
};

class DbMemo : public QPlainTextEdit, public DbPole {
    Q_OBJECT
public:
    DbMemo(Dataset* ds, const QString& field, const QString& label, QWidget* parent = nullptr);

protected:
    QString tekst() const override { return toPlainText(); }
    void ustawTekst(const QString& t) override { setPlainText(t); }
};

// Writes every field of a window that belongs to `ds`; the first refusal stops
// it with its message and nothing more is written.
bool zapiszPola(QWidget* okno, Dataset* ds, QString* blad);
bool polaZmienione(QWidget* okno);

// An editable check box over a 0/1 field.
class DbWybor : public QCheckBox {
    Q_OBJECT
public:
    DbWybor(const QString& caption, Dataset* ds, const QString& field, QWidget* parent = nullptr);
    void pokaz();

private:
    Dataset* m_ds;
    QString m_field;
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

} // namespace orven::rejestry
