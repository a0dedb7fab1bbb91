#include "window/DbControls.h"
#include "platform/ui/DatasetModel.h"

using namespace orven::ui;

namespace orven::okna {

namespace {

bool edytowany(const Dataset* ds)
{
    return ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert;
}

QString tekstPola(const Dataset* ds, const QString& field)
{
    if (!ds->isActive() || (ds->isEmpty() && ds->state() != Dataset::State::Insert))
        return {};
    const int i = ds->fieldIndex(field);
    if (i < 0)
        return {};
    return DatasetModel::displayText(ds->value(field), ds->fields()[i]);
}

template <typename W> void podlacz(W* w, Dataset* ds)
{
    QObject::connect(ds, &Dataset::afterScroll, w, &W::pokaz);
    QObject::connect(ds, &Dataset::dataChanged, w, &W::pokaz);
    QObject::connect(ds, &Dataset::stateChanged, w, &W::pokaz);
    QObject::connect(ds, &Dataset::fieldChanged, w, &W::pokaz);
}

} // namespace

DbEdit::DbEdit(Dataset* ds, const QString& field, QWidget* parent) : QLineEdit(parent), m_ds(ds), m_field(field)
{
    setProperty("dataField", field);
    setProperty("dataset", QVariant::fromValue<QObject*>(ds));
    podlacz(this, ds);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::wpisz);
}

void DbEdit::pokaz()
{
    if (m_pokazuje)
        return;
    m_pokazuje = true;
    // The column's size limits typing, so a too long text never reaches the database.
    if (const int i = m_ds->fieldIndex(m_field); i >= 0) {
        const FieldDef& f = m_ds->fields()[i];
        const int limit = f.type == FieldType::String && f.size > 0 ? f.size : 32767;
        if (maxLength() != limit)
            setMaxLength(limit);
    }
    const QString t = tekstPola(m_ds, m_field);
    if (t != text()) {
        setText(t);
        // A value longer than the field shows from its start, as it is read.
        if (!hasFocus())
            setCursorPosition(0);
    }
    m_pokazuje = false;
}

void DbEdit::wpisz(const QString& t)
{
    if (!edytowany(m_ds)) {
        pokaz(); // a browsing row is not changed from here
        return;
    }
    m_pokazuje = true;
    try {
        // An emptied edit leaves the field empty (NULL), as the required-field test expects.
        m_ds->setValue(m_field, t.isEmpty() ? Value::null(FieldType::String) : Value(t));
    } catch (...) {
        m_pokazuje = false;
        throw;
    }
    m_pokazuje = false;
}

DbCheckBox::DbCheckBox(const QString& caption, Dataset* ds, const QString& field, QWidget* parent)
    : QCheckBox(caption, parent), m_ds(ds), m_field(field)
{
    // Display only: the database keeps the usage flags.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setFocusPolicy(Qt::NoFocus);
    if (!field.isEmpty())
        podlacz(this, ds);
}

void DbCheckBox::pokaz()
{
    bool ticked = false;
    if (!m_field.isEmpty() && m_ds->isActive() && m_ds->fieldIndex(m_field) >= 0
        && (!m_ds->isEmpty() || m_ds->state() == Dataset::State::Insert))
        ticked = m_ds->value(m_field).toInt64() == 1;
    setChecked(ticked);
}

DbLookupCombo::DbLookupCombo(Dataset* ds, const QString& field, Dataset* list, const QString& listKey,
                             const QString& displayField, QWidget* parent)
    : QComboBox(parent), m_ds(ds), m_field(field), m_list(list), m_listKey(listKey), m_display(displayField)
{
    setProperty("dataField", field);
    setProperty("dataset", QVariant::fromValue<QObject*>(ds));
    podlacz(this, ds);
    connect(list, &Dataset::dataChanged, this, &DbLookupCombo::wczytajListe);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            wybierz(Value::fromVariant(itemData(i)));
    });
}

void DbLookupCombo::wczytajListe()
{
    m_pokazuje = true;
    clear();
    if (m_list->isActive()) {
        const int k = m_list->fieldIndex(m_listKey), d = m_list->fieldIndex(m_display);
        if (k >= 0 && d >= 0)
            for (int r = 0; r < m_list->rowCount(); ++r)
                addItem(m_list->valueAt(r, d).toString(), m_list->valueAt(r, k).toVariant());
    }
    m_pokazuje = false;
    pokaz();
}

void DbLookupCombo::pokaz()
{
    if (m_pokazuje)
        return;
    m_pokazuje = true;
    int idx = -1;
    if (m_ds->isActive() && m_ds->fieldIndex(m_field) >= 0
        && (!m_ds->isEmpty() || m_ds->state() == Dataset::State::Insert)) {
        const Value v = m_ds->value(m_field);
        if (!v.isNull()) {
            idx = findData(v.toVariant());
            // The list follows the key, as the lookup's list does.
            if (m_list->isActive() && m_list->state() == Dataset::State::Browse)
                m_list->locate(m_listKey, Value(v.toInt64()));
        }
    }
    setCurrentIndex(idx);
    m_pokazuje = false;
}

void DbLookupCombo::wybierz(const Value& key)
{
    if (!edytowany(m_ds)) {
        pokaz();
        return;
    }
    m_list->locate(m_listKey, Value(key.toInt64()));
    m_ds->setValue(m_field, Value(key.toInt64()));
}

} // namespace orven::okna
