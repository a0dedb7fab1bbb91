/*
 * Binds editing widgets to one field of a Dataset: line edits and plain-text memos (both built on
 * DbPole), check boxes and radio groups. Each widget redraws itself from the current row on
 * scroll, data change or state change, and writes back only while the dataset is in Edit or
 * Insert. DbPole formats the stored value as text and parses typed text back according to the
 * field's type. zapiszPola writes a window's changed text fields into one dataset and restores the
 * earlier values if any field refuses. Check boxes and radio groups write as soon as they are
 * clicked, and m_pokazuje keeps their own redraws from writing back.
 */
#include "DbPolaKarty.h"
#include "platform/ui/DatasetModel.h"
#include "platform/data/DisplayText.h"
#include "registers/rules/PolaFormularza.h"
#include <QButtonGroup>
#include <QRegularExpression>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {

// Edit or Insert only; a widget writes into the dataset in no other state.
bool edytowany(const Dataset* ds)
{
    return ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert;
}

// An open but empty dataset still has a row to show while it is inserting one, so a new row's
// fields can be displayed.
bool maWiersz(const Dataset* ds) { return ds->isActive() && (!ds->isEmpty() || ds->state() == Dataset::State::Insert); }

// While a window writes its fields, what the user typed stays as typed.
int g_zapisywanie = 0;

template <typename W> void podlacz(W* w, Dataset* ds)
{
    QObject::connect(ds, &Dataset::afterScroll, w, [w] { w->pokaz(); });
    QObject::connect(ds, &Dataset::dataChanged, w, [w] { w->pokaz(); });
    QObject::connect(ds, &Dataset::stateChanged, w, [w] { w->pokaz(); });
}

} // namespace

// Empty when there is no row, the field is unknown or its value is null. For numbers the edit mask
// applies while editing, otherwise the display format, otherwise money text at the field's scale,
// or 2 decimals when the scale is 0.
QString DbPole::tekstWartosci() const
{
    if (!maWiersz(m_ds))
        return {};
    const int i = m_ds->fieldIndex(m_field);
    if (i < 0)
        return {};
    const Value v = m_ds->value(m_field);
    if (v.isNull())
        return {};
    const FieldDef& f = m_ds->fields()[i];
    switch (f.type) {
    case FieldType::Numeric:
        if (edytowany(m_ds) && !m_maskaEdycji.isEmpty())
            return formatMasked(v.toDecimal(), m_maskaEdycji);
        if (!f.displayFormat.isEmpty())
            return formatMasked(v.toDecimal(), f.displayFormat);
        return v.toMoney().toDisplay(f.scale > 0 ? f.scale : 2);
    case FieldType::Date: return formatDate(v.toDate());
    default: return v.toString();
    }
}

void DbPole::pokaz()
{
    const QString t = tekstWartosci();
    if (t != tekst())
        ustawTekst(t);
}

// The widget's text is compared with what tekstWartosci would show now, so a value that formats to
// the same text counts as unchanged.
bool DbPole::zmieniony() const { return maWiersz(m_ds) && tekst() != tekstWartosci(); }

// Returns true without writing when the dataset is not editing, the text is unchanged or the field
// is unknown. Numbers use m_liczba when it is set; otherwise amounts are limited to 15 digits,
// integers to 32767 for a 2-byte field and 2147483647 for others, and negatives are allowed. A
// date read as correct but empty is stored as null. Empty text is stored as null. Text longer than
// f.size is refused with a message.
bool DbPole::zapisz(QString* blad)
{
    if (!edytowany(m_ds) || !zmieniony())
        return true;
    const int i = m_ds->fieldIndex(m_field);
    if (i < 0)
        return true;
    const FieldDef& f = m_ds->fields()[i];
    const QString t = tekst();
    std::optional<Value> v;
    switch (f.type) {
    case FieldType::Numeric:
        v = liczbaZTekstu(
            t, m_liczba ? *m_liczba : PoleLiczbowe::kwota(m_label, 15, f.scale > 0 ? f.scale : 2).zUjemnymi(), blad);
        break;
    case FieldType::Integer:
        v = liczbaZTekstu(
            t, m_liczba ? *m_liczba : PoleLiczbowe::calkowita(m_label, f.bytes == 2 ? 32767 : 2147483647).zUjemnymi(),
            blad);
        break;
    case FieldType::Date: {
        const OdczytDaty d = odczytajDate(t, m_label);
        if (!d.poprawny && blad)
            *blad = d.blad;
        if (d.poprawny)
            v = d.data.isValid() ? Value(d.data) : Value::null(FieldType::Date);
        break;
    }
    default:
        if (f.size > 0 && t.size() > f.size) {
            if (blad)
                *blad = QStringLiteral("Pole \"%1\" może mieć najwyżej %2 znaków (wpisano %3).")
                            .arg(m_label)
                            .arg(f.size)
                            .arg(t.size());
        } else {
            v = t.isEmpty() ? Value::null(FieldType::String) : Value(t);
        }
        break;
    }
    // A failed reading leaves v empty, and the dataset is not touched.
    if (!v)
        return false;
    m_ds->setValue(m_field, *v);
    return true;
}

DbPoleEdit::DbPoleEdit(Dataset* ds, const QString& field, const QString& label, QWidget* parent)
    : QLineEdit(parent), DbPole(ds, field, label)
{
    setProperty("dataField", field);
    setProperty("dataset", QVariant::fromValue<QObject*>(ds));
    podlacz(this, ds);
    // A value the window sets itself (a new row's defaults) is shown at once.
    connect(ds, &Dataset::fieldChanged, this, [this](const QString& f) {
        // The field name is compared without regard to case.
        if (g_zapisywanie == 0 && f.compare(m_field, Qt::CaseInsensitive) == 0)
            pokaz();
    });
}

QString DbPoleEdit::tekst() const
{
    // A mask's blanks are no text of the user's.
    if (!inputMask().isEmpty() && !hasAcceptableInput()
        && displayText().remove(QRegularExpression("[\\s_/-]")).isEmpty())
        return {};
    return text();
}

DbMemo::DbMemo(Dataset* ds, const QString& field, const QString& label, QWidget* parent)
    : QPlainTextEdit(parent), DbPole(ds, field, label)
{
    setProperty("dataField", field);
    setProperty("dataset", QVariant::fromValue<QObject*>(ds));
    // Tab moves focus to the next widget instead of typing a tab character.
    setTabChangesFocus(true);
    podlacz(this, ds);
    connect(ds, &Dataset::fieldChanged, this, [this](const QString& f) {
        if (g_zapisywanie == 0 && f.compare(m_field, Qt::CaseInsensitive) == 0)
            pokaz();
    });
}

namespace {

// Line edits come before memos, each group in findChildren order; zapiszPola writes the fields in
// this order.
QVector<DbPole*> polaOkna(QWidget* okno)
{
    QVector<DbPole*> out;
    for (auto* e : okno->findChildren<DbPoleEdit*>())
        out << e;
    for (auto* m : okno->findChildren<DbMemo*>())
        out << m;
    return out;
}

} // namespace

// Skips fields bound to other datasets and fields with unchanged text. The previous value is
// captured before each write, so a refusal restores the values in reverse order, the refusing
// field's own included, and blad holds that field's message. Koniec lowers the counter again on
// every return.
bool zapiszPola(QWidget* okno, Dataset* ds, QString* blad)
{
    const QVector<DbPole*> pola = polaOkna(okno);
    ++g_zapisywanie;
    struct Koniec {
        ~Koniec() { --g_zapisywanie; }
    } koniec;
    // Values are written one by one; a refusal puts back what this call set.
    QVector<QPair<QString, Value>> poprzednie;
    for (DbPole* p : pola) {
        if (p->dataset() != ds || !p->zmieniony() || !edytowany(ds))
            continue;
        poprzednie.push_back({p->field(), ds->value(p->field())});
        if (!p->zapisz(blad)) {
            for (auto it = poprzednie.rbegin(); it != poprzednie.rend(); ++it)
                ds->setValue(it->first, it->second);
            return false;
        }
    }
    return true;
}

// Checks every field in the window, whatever its dataset or state.
bool polaZmienione(QWidget* okno)
{
    for (DbPole* p : polaOkna(okno))
        if (p->zmieniony())
            return true;
    return false;
}

DbWybor::DbWybor(const QString& caption, Dataset* ds, const QString& field, QWidget* parent)
    : QCheckBox(caption, parent), m_ds(ds), m_field(field)
{
    podlacz(this, ds);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        // Ignores the toggles caused by pokaz's own setChecked. When the dataset is not editing, a
        // click is undone by redrawing.
        if (m_pokazuje)
            return;
        if (!edytowany(m_ds)) {
            pokaz();
            return;
        }
        m_ds->setValue(m_field, Value(on ? 1 : 0));
    });
}

void DbWybor::pokaz()
{
    m_pokazuje = true;
    // Checked only when the value is exactly 1; null or any other number shows unchecked.
    setChecked(maWiersz(m_ds) && m_ds->fieldIndex(m_field) >= 0 && m_ds->value(m_field).toInt64() == 1);
    setEnabled(edytowany(m_ds));
    m_pokazuje = false;
}

DbRadio::DbRadio(const QString& caption, Dataset* ds, const QString& field,
                 const QVector<QPair<int, QString>>& wartosci, QWidget* parent)
    : QGroupBox(caption, parent), m_ds(ds), m_field(field), m_grupa(new QButtonGroup(this))
{
    auto* lay = new QVBoxLayout(this);
    for (const auto& w : wartosci) {
        auto* b = new QRadioButton(w.second, this);
        m_grupa->addButton(b, w.first);
        lay->addWidget(b);
    }
    podlacz(this, ds);
    // The ids are the integers given in wartosci, so a click stores the chosen pair's number.
    connect(m_grupa, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_pokazuje)
            wybierz(id);
    });
}

void DbRadio::wybierz(int wartosc)
{
    if (!edytowany(m_ds)) {
        pokaz();
        return;
    }
    m_ds->setValue(m_field, Value(wartosc));
    pokaz();
}

void DbRadio::pokaz()
{
    m_pokazuje = true;
    const bool jest = maWiersz(m_ds) && m_ds->fieldIndex(m_field) >= 0 && !m_ds->value(m_field).isNull();
    // Exclusivity is turned off so that every button can be unchecked when the value is null or
    // matches no id; an exclusive group will not uncheck its checked button.
    m_grupa->setExclusive(false);
    for (auto* b : m_grupa->buttons())
        b->setChecked(jest && m_grupa->id(b) == m_ds->value(m_field).toInt());
    m_grupa->setExclusive(true);
    for (auto* b : m_grupa->buttons())
        b->setEnabled(edytowany(m_ds));
    m_pokazuje = false;
}

} // namespace orven::rejestry
