#include "window/DbControls.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace orven::wspolne;

namespace orven::okna {

namespace {

template <typename W> void podlacz(W* w, Dataset* ds)
{
    QObject::connect(ds, &Dataset::afterScroll, w, [w] { w->pokaz(); });
    QObject::connect(ds, &Dataset::dataChanged, w, [w] { w->pokaz(); });
    QObject::connect(ds, &Dataset::stateChanged, w, [w] { w->pokaz(); });
}

template <typename W> void podlaczPole(W* w, Dataset* ds, const QString& field)
{
    w->setProperty("dataField", field);
    w->setProperty("dataset", QVariant::fromValue<QObject*>(ds));
    podlacz(w, ds);
}

QString etykietaPola(const Dataset* ds, const QString& field, const QString& label)
{
    if (!label.isEmpty())
        return label;
    const int i = ds->fieldIndex(field);
    return i >= 0 && !ds->fields()[i].displayLabel.isEmpty() ? ds->fields()[i].displayLabel : field;
}

// A figure as the row's value: a whole number for an integer field, NULL for nothing typed.
std::optional<Value> liczba(const QString& tekst, const PoleLiczbowe& pole, QString* blad)
{
    const OdczytLiczby w = odczytajLiczbe(tekst, pole);
    if (!w) {
        if (blad)
            *blad = w.blad;
        return std::nullopt;
    }
    if (w.pusty)
        return Value::null(pole.rodzaj == RodzajLiczby::Calkowita ? FieldType::Integer : FieldType::Numeric);
    if (pole.rodzaj == RodzajLiczby::Calkowita)
        return Value(w.wartosc.units() / Money::kOne);
    return Value(w.wartosc);
}

} // namespace

QString DbPole::tekstWartosci() const
{
    if (!m_ds->hasRow())
        return {};
    const int i = m_ds->fieldIndex(m_field);
    if (i < 0)
        return {};
    const Value v = m_ds->value(m_field);
    if (v.isNull())
        return {};
    const FieldDef& f = m_ds->fields()[i];
    if (f.type == FieldType::Numeric) {
        if (m_ds->isEditing() && !m_maskaEdycji.isEmpty())
            return formatMasked(v.toDecimal(), m_maskaEdycji);
        if (!f.displayFormat.isEmpty())
            return formatMasked(v.toDecimal(), f.displayFormat);
        return v.toMoney().toDisplay(f.scale > 0 ? f.scale : 2);
    }
    return displayText(v, f);
}

void DbPole::pokaz()
{
    if (m_pokazuje)
        return;
    m_pokazuje = true;
    // A field with no label of its own could not be named by a refusal: typing stops at
    // its column's size instead, so a too long text never reaches the database.
    if (const int i = m_ds->fieldIndex(m_field); i >= 0 && m_label.isEmpty()) {
        const FieldDef& f = m_ds->fields()[i];
        ustawDlugosc(f.type == FieldType::String && f.size > 0 ? f.size : 32767);
    }
    const QString t = tekstWartosci();
    if (t != tekst())
        ustawTekst(t);
    m_wpisany = false;
    m_pokazuje = false;
}

void DbPole::wpisany()
{
    if (m_pokazuje)
        return;
    if (!m_ds->isEditing()) {
        pokaz(); // a browsed row is not changed from here
        return;
    }
    m_wpisany = true;
}

void DbPole::poleZmienione(const QString& field)
{
    if (!m_wZapisie && field.compare(m_field, Qt::CaseInsensitive) == 0)
        pokaz();
}

bool DbPole::zmieniony() const { return m_wpisany && m_ds->hasRow() && tekst() != tekstWartosci(); }

bool DbPole::zapisz(QString* blad)
{
    if (!m_ds->isEditing() || !zmieniony())
        return true;
    const int i = m_ds->fieldIndex(m_field);
    if (i < 0)
        return true;
    const FieldDef& f = m_ds->fields()[i];
    const QString t = tekst();
    const QString etykieta = etykietaPola(m_ds, m_field, m_label);
    std::optional<Value> v;
    switch (f.type) {
    case FieldType::Numeric:
        v = liczba(t, m_liczba ? *m_liczba : PoleLiczbowe::kwota(etykieta, 15, f.scale > 0 ? f.scale : 2).zUjemnymi(),
                   blad);
        break;
    case FieldType::Integer:
        v = liczba(
            t, m_liczba ? *m_liczba : PoleLiczbowe::calkowita(etykieta, f.bytes == 2 ? 32767 : 2147483647).zUjemnymi(),
            blad);
        break;
    case FieldType::Date: {
        const OdczytDaty d = odczytajDate(t, etykieta);
        if (d)
            v = d.data.isValid() ? Value(d.data) : Value::null(FieldType::Date);
        else if (blad)
            *blad = d.blad;
        break;
    }
    default:
        if (f.size > 0 && t.size() > f.size) {
            if (blad)
                *blad = odmowaPola(
                    etykieta, QStringLiteral("może mieć najwyżej %1 znaków (wpisano %2).").arg(f.size).arg(t.size()));
        } else {
            // An emptied field is left empty (NULL), as the required-field check expects.
            v = Value::textOrNull(t);
        }
        break;
    }
    if (!v)
        return false;
    m_ds->setValue(m_field, *v);
    return true;
}

DbEdit::DbEdit(Dataset* ds, const QString& field, const QString& label, QWidget* parent)
    : QLineEdit(parent), DbPole(ds, field, label)
{
    podlaczPole(this, ds, field);
    connect(ds, &Dataset::fieldChanged, this, [this](const QString& f) { poleZmienione(f); });
    connect(this, &QLineEdit::textChanged, this, [this] { wpisany(); });
}

QString DbEdit::tekst() const
{
    // A mask's blanks are no text of the user's.
    if (!inputMask().isEmpty() && !hasAcceptableInput()
        && displayText().remove(QRegularExpression("[\\s_/-]")).isEmpty())
        return {};
    return text();
}

void DbEdit::ustawTekst(const QString& t)
{
    setText(t);
    // A value longer than the field shows from its start, as it is read.
    if (!hasFocus())
        setCursorPosition(0);
}

void DbEdit::ustawDlugosc(int znakow)
{
    if (maxLength() != znakow)
        setMaxLength(znakow);
}

DbMemo::DbMemo(Dataset* ds, const QString& field, const QString& label, QWidget* parent)
    : QPlainTextEdit(parent), DbPole(ds, field, label)
{
    podlaczPole(this, ds, field);
    setTabChangesFocus(true);
    connect(ds, &Dataset::fieldChanged, this, [this](const QString& f) { poleZmienione(f); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { wpisany(); });
}

namespace {

QVector<DbPole*> polaOkna(QWidget* okno)
{
    QVector<DbPole*> out;
    for (auto* e : okno->findChildren<DbEdit*>())
        out << e;
    for (auto* m : okno->findChildren<DbMemo*>())
        out << m;
    return out;
}

} // namespace

bool zapiszPola(QWidget* okno, Dataset* ds, QString* blad)
{
    QVector<DbPole*> pola;
    for (DbPole* p : polaOkna(okno))
        if (p->dataset() == ds)
            pola << p;
    // While the fields are written, what the clerk typed stays as typed.
    for (DbPole* p : pola)
        p->m_wZapisie = true;
    struct Koniec {
        QVector<DbPole*>& pola;
        ~Koniec()
        {
            for (DbPole* p : pola)
                p->m_wZapisie = false;
        }
    } koniec {pola};
    // Values are written one by one; a refusal puts back what this call set.
    QVector<QPair<QString, Value>> poprzednie;
    for (DbPole* p : pola) {
        if (!p->zmieniony() || !ds->isEditing())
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

bool zapiszPola(QWidget* okno, Dataset* ds)
{
    QString blad;
    if (zapiszPola(okno, ds, &blad))
        return true;
    ui::ShowMessage(blad);
    return false;
}

bool polaZmienione(QWidget* okno)
{
    for (DbPole* p : polaOkna(okno))
        if (p->zmieniony())
            return true;
    return false;
}

namespace {

// Whether the mask takes some of `t` typed at `pos`: a text of its own is left in place
// of a cleared selection. Asked of a blank edit of the same mask, as what the mask takes
// depends on its positions only.
bool maskaPrzyjmie(const QString& maska, int pos, const QString& t)
{
    QLineEdit proba;
    proba.setInputMask(maska);
    const QString pusta = proba.text();
    proba.setCursorPosition(pos);
    proba.insert(t);
    return proba.text() != pusta;
}

// The one way in for text: every path a clerk puts text by (keys, pastes, the menu, the
// mouse's middle button, a drop, an input method) asks whether the mask takes some of it
// where it lands. What it takes none of is refused whole: typed or pasted over a
// selection it would clear it first, and a drop is left with its source.
class StrazMaskiDaty : public QObject {
public:
    explicit StrazMaskiDaty(QLineEdit* e) : QObject(e), m_e(e) { e->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (o != m_e || m_e->isReadOnly())
            return false;
        if (ev->type() == QEvent::ContextMenu && m_e->contextMenuPolicy() == Qt::DefaultContextMenu) {
            pokazMenu(static_cast<QContextMenuEvent*>(ev)->globalPos());
            return true;
        }
        QString t;
        int pos = m_e->selectionStart();
        if (!tekstZdarzenia(ev, &t, &pos) || przyjmie(pos, t))
            return false;
        // A refused drop is not taken either, so a text moved here stays where it came from.
        if (ev->type() == QEvent::Drop)
            ev->ignore();
        return true;
    }

private:
    QLineEdit* m_e;

    bool przyjmie(int pos, const QString& t) const { return maskaPrzyjmie(m_e->inputMask(), pos, t); }

    // The text an event brings and where it lands; false for an event that brings none or
    // that the mask's own refusal leaves harmless (a key or an input method without a
    // selection to clear).
    bool tekstZdarzenia(QEvent* ev, QString* t, int* pos) const
    {
        switch (ev->type()) {
        case QEvent::KeyPress: {
            if (!m_e->hasSelectedText())
                return false;
            const auto* k = static_cast<QKeyEvent*>(ev);
            if (k->matches(QKeySequence::Paste))
                *t = QGuiApplication::clipboard()->text();
            else if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                     && !k->text().isEmpty() && k->text().at(0).isPrint())
                *t = k->text();
            else
                return false; // a key that types nothing (moves, deletes, undoes) goes on
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The middle button pastes the X selection where it was pressed, where the
            // platform keeps one.
            const auto* m = static_cast<QMouseEvent*>(ev);
            if (m->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            *t = QGuiApplication::clipboard()->text(QClipboard::Selection);
            *pos = m_e->cursorPositionAt(m->position().toPoint());
            return true;
        }
        case QEvent::Drop: {
            const auto* d = static_cast<QDropEvent*>(ev);
            if (!d->mimeData()->hasText())
                return false;
            *t = d->mimeData()->text();
            *pos = m_e->cursorPositionAt(d->position().toPoint());
            return true;
        }
        case QEvent::InputMethod: {
            // A composition under way clears the selection as a commit does.
            const auto* im = static_cast<QInputMethodEvent*>(ev);
            *t = im->commitString() + im->preeditString();
            // Attributes only or a deletion bring nothing.
            return m_e->hasSelectedText() && !t->isEmpty();
        }
        default: return false;
        }
    }

    // The edit's own menu, its "Wklej" passing the clipboard through the same question.
    void pokazMenu(const QPoint& gdzie)
    {
        QMenu* menu = m_e->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* a : menu->actions())
            if (QObject::disconnect(a, &QAction::triggered, m_e, &QLineEdit::paste)
                || QObject::disconnect(a, SIGNAL(triggered()), m_e, SLOT(paste())))
                connect(a, &QAction::triggered, m_e, [this] {
                    if (!m_e->hasSelectedText()
                        || przyjmie(m_e->selectionStart(), QGuiApplication::clipboard()->text()))
                        m_e->paste();
                });
        menu->popup(gdzie);
    }
};

} // namespace

void ustawMaskeDaty(QLineEdit* e)
{
    e->setInputMask(QStringLiteral("0000-00-00;_"));
    new StrazMaskiDaty(e);
}

DbCheckBox::DbCheckBox(const QString& caption, Dataset* ds, const QString& field, Rodzaj rodzaj, QWidget* parent)
    : QCheckBox(caption, parent), m_ds(ds), m_field(field), m_rodzaj(rodzaj)
{
    if (rodzaj == Rodzaj::DoPokazu) {
        // The database keeps the flag: it is only shown.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setFocusPolicy(Qt::NoFocus);
    }
    if (field.isEmpty())
        return;
    podlacz(this, ds);
    connect(ds, &Dataset::fieldChanged, this, &DbCheckBox::pokaz);
    if (rodzaj == Rodzaj::Edytowalny)
        connect(this, &QCheckBox::toggled, this, [this](bool on) {
            if (m_pokazuje)
                return;
            if (!m_ds->isEditing()) {
                pokaz();
                return;
            }
            m_ds->setValue(m_field, Value(on ? 1 : 0));
        });
}

void DbCheckBox::pokaz()
{
    m_pokazuje = true;
    setChecked(!m_field.isEmpty() && m_ds->hasRow() && m_ds->fieldIndex(m_field) >= 0
               && m_ds->value(m_field).toInt64() == 1);
    if (m_rodzaj == Rodzaj::Edytowalny)
        setEnabled(m_ds->isEditing());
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
    connect(m_grupa, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_pokazuje)
            wybierz(id);
    });
}

void DbRadio::wybierz(int wartosc)
{
    if (!m_ds->isEditing()) {
        pokaz();
        return;
    }
    m_ds->setValue(m_field, Value(wartosc));
    pokaz();
}

void DbRadio::pokaz()
{
    m_pokazuje = true;
    const bool jest = m_ds->hasRow() && m_ds->fieldIndex(m_field) >= 0 && !m_ds->value(m_field).isNull();
    m_grupa->setExclusive(false);
    for (auto* b : m_grupa->buttons())
        b->setChecked(jest && m_grupa->id(b) == m_ds->value(m_field).toInt());
    m_grupa->setExclusive(true);
    for (auto* b : m_grupa->buttons())
        b->setEnabled(m_ds->isEditing());
    m_pokazuje = false;
}

DbLookupCombo::DbLookupCombo(Dataset* ds, const QString& field, Dataset* list, const QString& listKey,
                             const QString& displayField, QWidget* parent)
    : QComboBox(parent), m_ds(ds), m_field(field), m_list(list), m_listKey(listKey), m_display(displayField)
{
    podlaczPole(this, ds, field);
    connect(ds, &Dataset::fieldChanged, this, &DbLookupCombo::pokaz);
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
    if (m_ds->hasRow() && m_ds->fieldIndex(m_field) >= 0) {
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
    if (!m_ds->isEditing()) {
        pokaz();
        return;
    }
    m_list->locate(m_listKey, Value(key.toInt64()));
    m_ds->setValue(m_field, Value(key.toInt64()));
}

} // namespace orven::okna
