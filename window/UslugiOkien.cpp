/*
 * Prepares a window's controls for reading or editing, colours document grids by their KOD field,
 * and stores grid layouts in an INI file. ustawFormatke first marks every dataset of the window
 * that has an update table for error translation. It then walks the window's direct children:
 * grids lose in-place editing, and data-aware edits and lookups go to ustawEdycje. Anything else
 * goes to kontener, which descends into group boxes, tab widgets and plain panels; their walkers
 * call kontener again for nested containers. wykonajTlumaczac relies on that mark to rethrow
 * database errors in Polish, and the layout pair reads and writes the same per-grid sections.
 */
#include "window/UslugiOkien.h"
#include "BledyBazy.h"
#include "platform/data/Dataset.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DbGrid.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

using namespace orven::ini;

namespace orven::okna {

namespace {

// Settings carried unchanged through the whole walk: the window-wide read-only flag, the
// background for read-only controls, and the text colour for tool buttons on panels.
struct Kolory {
    bool tylkoOdczyt;
    QColor tlo;
    QColor przyciski;
};

// Null when the widget has no "dataset" property or it holds an object that is not a Dataset.
Dataset* datasetOf(const QWidget* w) { return qobject_cast<Dataset*>(w->property("dataset").value<QObject*>()); }

// Only the presence of "dataField" is checked, so even an empty field name makes a widget
// data-aware.
bool isDataAware(const QWidget* w) { return w->property("dataField").isValid(); }

// A lookup is a data-aware combo box; such a widget never also counts as an edit, since isEdit
// accepts no combo box.
bool isLookup(const QWidget* w) { return isDataAware(w) && qobject_cast<const QComboBox*>(w); }

bool isEdit(const QWidget* w)
{
    return isDataAware(w)
        && (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w));
}

// Combo boxes report the "readOnly" property that makeReadOnly sets; a widget of any other type
// counts as editable.
bool isReadOnly(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->isReadOnly();
    if (qobject_cast<const QComboBox*>(w))
        return w->property("readOnly").toBool();
    return false;
}

// Besides switching off input, paints the Base and Button palette roles with tlo, so read-only
// controls share one background whatever their type.
void makeReadOnly(QWidget* w, const QColor& tlo)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(true);
    else if (auto* e = qobject_cast<QAbstractSpinBox*>(w))
        e->setReadOnly(true);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setReadOnly(true);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setReadOnly(true);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box has no read-only state of its own: it stops taking input.
        c->setProperty("readOnly", true);
        c->setFocusPolicy(Qt::NoFocus);
        // Mouse events pass to the widget underneath, so a click cannot open the list of a combo
        // box that already refuses focus.
        c->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Base, tlo);
    p.setColor(QPalette::Button, tlo);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Edits and lookups: read-only when the window is, when their dataset is
// browsing (no dataset counts as not browsing), or when they are already.
void ustawEdycje(QWidget* w, const Kolory& k)
{
    const Dataset* ds = datasetOf(w);
    const bool przegladanie = ds && ds->state() == Dataset::State::Browse;
    // Checking isReadOnly gives a control that is read-only by design the read-only background
    // too; only with an editable window and an editing dataset is an editable control left
    // untouched.
    if (k.tylkoOdczyt || przegladanie || isReadOnly(w))
        makeReadOnly(w, k.tlo);
}

// Only in-place editing is switched off; selecting and scrolling rows still work.
void gridReadOnly(ui::DbGrid* g) { g->setEditTriggers(QAbstractItemView::NoEditTriggers); }

// An exact class match: a QLabel, being a QFrame subclass, has its own meta-object and is not a
// panel, so nothing inside it is visited.
bool isPanel(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    return m == &QFrame::staticMetaObject || m == &QWidget::staticMetaObject;
}

// Only one level: deeper widgets are reached through the container walkers, and child windows such
// as parented dialogs are skipped.
QList<QWidget*> directControls(QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            out << w;
    return out;
}

// Declared ahead because the three walkers and kontener call one another to descend through nested
// containers.
void grupa(QWidget* g, const Kolory& k);
void panel(QWidget* p, const Kolory& k);
void zakladki(QTabWidget* t, const Kolory& k);

// The containers every walker enters.
bool kontener(QWidget* w, const Kolory& k)
{
    // Returns whether it descended; a widget of any other type is left alone together with
    // everything inside it.
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        grupa(g, k);
        return true;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        zakladki(t, k);
        return true;
    }
    if (isPanel(w)) {
        panel(w, k);
        return true;
    }
    return false;
}

void grupa(QWidget* g, const Kolory& k)
{
    // Unlike in panel, a tool button here falls through to kontener and keeps its colours.
    for (QWidget* w : directControls(g)) {
        if (auto* grid = qobject_cast<ui::DbGrid*>(w)) {
            // Only grids inside group boxes lose their editing options.
            gridReadOnly(grid);
            grid->setProperty("alwaysShowEditor", false);
        } else if (isEdit(w) || isLookup(w)) {
            ustawEdycje(w, k);
        } else {
            kontener(w, k);
        }
    }
}

// The only walker that recolours tool buttons; buttons in group boxes, on tab pages or directly on
// the window keep their own text colour.
void panel(QWidget* p, const Kolory& k)
{
    for (QWidget* w : directControls(p)) {
        if (auto* grid = qobject_cast<ui::DbGrid*>(w)) {
            gridReadOnly(grid);
        } else if (auto* b = qobject_cast<QToolButton*>(w)) {
            QPalette pal = b->palette();
            // Applied whatever the read-only flag, since tool buttons are never made read-only.
            pal.setColor(QPalette::ButtonText, k.przyciski);
            b->setPalette(pal);
        } else if (isEdit(w) || isLookup(w)) {
            ustawEdycje(w, k);
        } else {
            kontener(w, k);
        }
    }
}

void zakladki(QTabWidget* t, const Kolory& k)
{
    // Every page is walked, visible or not; the page widget itself is never classified, only its
    // direct children.
    for (int i = 0; i < t->count(); ++i) {
        for (QWidget* w : directControls(t->widget(i))) {
            if (auto* grid = qobject_cast<ui::DbGrid*>(w))
                gridReadOnly(grid);
            else if (isEdit(w) || isLookup(w))
                ustawEdycje(w, k);
            else
                kontener(w, k);
        }
    }
}

} // namespace

// A null window changes nothing.
void ustawFormatke(QWidget* okno, bool tylkoOdczyt, const QColor& kolorTylkoDoOdczytu, const QColor& kolorPrzyciskow)
{
    if (!okno)
        return;
    const Kolory k {tylkoOdczyt, kolorTylkoDoOdczytu, kolorPrzyciskow};
    // Every table of the window reports its errors in Polish.
    for (Dataset* ds : okno->findChildren<Dataset*>())
        if (!ds->updateTable().isEmpty())
            ds->setProperty("tlumaczBledy", true);
    // Same classification as the container walkers, without the tool-button branch of panel or the
    // editor option of grupa.
    for (QWidget* w : directControls(okno)) {
        if (auto* grid = qobject_cast<ui::DbGrid*>(w))
            gridReadOnly(grid);
        else if (isEdit(w) || isLookup(w))
            ustawEdycje(w, k);
        else
            kontener(w, k);
    }
}

// Entry for one group box; null is ignored, and the widget is walked as a group box whatever its
// type.
void ustawGrupe(QWidget* g, bool tylkoOdczyt, const QColor& tlo, const QColor& przyciski)
{
    if (g)
        grupa(g, Kolory {tylkoOdczyt, tlo, przyciski});
}
void ustawPanel(QWidget* p, bool tylkoOdczyt, const QColor& tlo, const QColor& przyciski)
{
    if (p)
        panel(p, Kolory {tylkoOdczyt, tlo, przyciski});
}
// A widget that is not a QTabWidget, null included, is ignored.
void ustawZakladki(QWidget* t, bool tylkoOdczyt, const QColor& tlo, const QColor& przyciski)
{
    if (auto* tw = qobject_cast<QTabWidget*>(t))
        zakladki(tw, Kolory {tylkoOdczyt, tlo, przyciski});
}

// False for null and for any object ustawFormatke did not mark.
bool tlumaczyBledy(const QObject* dataset) { return dataset && dataset->property("tlumaczBledy").toBool(); }

void wykonajTlumaczac(QObject* dataset, const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        // An unmarked dataset gets the original error back through a bare throw, so its exact type
        // and text are kept.
        if (!tlumaczyBledy(dataset))
            throw;
        // Worded for the user; the engine's words and what is known of the outcome stay.
        const QString tekst = tlumaczBladBazy(e, dataset);
        // The GDS and SQL codes are copied so callers that test codes behave as they would with
        // the original error.
        DbError t(tekst, e.gdsCode(), e.sqlCode());
        t.withDetail(szczegolyBleduBazy(e, tekst));
        if (e.outcomeUnknown())
            t.markOutcomeUnknown();
        throw t;
    }
}

// A sender that is not a Dataset, or null, reaches opisBleduBazy as a null dataset.
QString tlumaczBladBazy(const DbError& e, const QObject* sender)
{
    return opisBleduBazy(e, qobject_cast<const Dataset*>(sender));
}

// Codes match exactly and case-sensitively; several codes share one pair, e.g. "BP" and "KP" give
// the same green text and background, while "bp" or an unknown code gives nullopt.
std::optional<KolorTypu> kolorTypuDokumentu(const QString& kod)
{
    const QColor zielony(0, 128, 0), bordowy(128, 0, 0), szary(128, 128, 128);
    if (kod == "BO_S" || kod == "BZ_S")
        return KolorTypu {zielony, QColor(242, 242, 255)};
    if (kod == "BO_N" || kod == "BZ_N")
        return KolorTypu {bordowy, QColor(242, 242, 255)};
    if (kod == "WEZW")
        return KolorTypu {bordowy, QColor(254, 227, 218)};
    if (kod == "UP")
        return KolorTypu {bordowy, QColor(253, 205, 189)};
    if (kod == "KPS")
        return KolorTypu {szary, QColor(166, 202, 240)};
    if (kod == "BP" || kod == "KP")
        return KolorTypu {zielony, QColor(215, 255, 215)};
    if (kod == "BW" || kod == "KW")
        return KolorTypu {bordowy, QColor(255, 234, 234)};
    if (kod == "SKL")
        return KolorTypu {bordowy, QColor(255, 251, 240)};
    if (kod == "ODS")
        return KolorTypu {bordowy, QColor(255, 255, 255)};
    return std::nullopt;
}

QVariant kolorujTypDokumentu(const Dataset& ds, int visibleRow, int role)
{
    // Only the two colour roles are answered; any other role gets an empty QVariant.
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return {};
    const int f = ds.fieldIndex("KOD");
    // Empty for a dataset without KOD and for a row outside 0..rowCount()-1, e.g. row 5 of a
    // five-row dataset.
    if (f < 0 || visibleRow < 0 || visibleRow >= ds.rowCount())
        return {};
    const auto kolor = kolorTypuDokumentu(ds.valueAt(visibleRow, f).toString());
    if (!kolor)
        return {};
    // Selected and focused cells are drawn by the view with its selection colours.
    return role == Qt::ForegroundRole ? QVariant(kolor->czcionka) : QVariant(kolor->tlo);
}

// The lambda captures the dataset the grid has now, so the dataset must be set first; a grid
// without a datasetModel is left as it is.
void KolorujTypDokumentu(ui::DbGrid* grid)
{
    if (!grid || !grid->datasetModel())
        return;
    Dataset* ds = grid->dataset();
    grid->datasetModel()->cellStyle
        = [ds](int row, int, int role) { return ds ? kolorujTypDokumentu(*ds, row, role) : QVariant(); };
}

// Stored as a dynamic property; gridKeyField returns an empty string when it was never set.
void setGridKeyField(ui::DbGrid* grid, const QString& field) { grid->setProperty("keyField", field); }
QString gridKeyField(const ui::DbGrid* grid) { return grid->property("keyField").toString(); }

// Example: sort "NAZWA" with key "ID" gives "NAZWA;ID;"; "NAZWA;id" is returned unchanged because
// names compare case-insensitively; an empty sort gives just "ID", without a semicolon.
QString sortZKluczem(const QString& sort, const QString& keyField)
{
    if (sort.isEmpty())
        return keyField;
    if (keyField.isEmpty())
        return sort;
    for (const auto& [name, desc] : parseIndexFieldNames(sort))
        if (name.compare(keyField, Qt::CaseInsensitive) == 0)
            return sort;
    QString out = sort;
    // Keeps exactly one separator before the key, e.g. "NAZWA;" becomes "NAZWA;ID;".
    if (!out.endsWith(QLatin1Char(';')))
        out += QLatin1Char(';');
    return out + keyField + QLatin1Char(';');
}

namespace {

// Recursive, in findChildren order; grids without a dataset are left out of both loading and
// saving.
QList<ui::DbGrid*> siatki(QWidget* okno)
{
    QList<ui::DbGrid*> out;
    for (ui::DbGrid* g : okno->findChildren<ui::DbGrid*>())
        if (g->dataset())
            out << g;
    return out;
}

// Key of one column entry, e.g. kol(2, "Width") gives "KOL2_Width".
QString kol(int j, const char* what) { return QStringLiteral("KOL%1_%2").arg(j).arg(QLatin1String(what)); }

const QString kIloscKolumn = QStringLiteral("Ilość kolumn");

// The layout file; null when it exists but cannot be read.
std::unique_ptr<IniFile> otworzIni(const QString& plikIni)
{
    // Only IniError is caught; any other exception from the constructor reaches the caller.
    try {
        return std::make_unique<IniFile>(plikIni);
    } catch (const IniError&) {
        return nullptr;
    }
}

// A layout that cannot be written is no error: the window keeps working.
void zapiszIni(IniFile& ini)
{
    try {
        ini.save();
    } catch (const IniError&) {
    }
}

} // namespace

// Needs the datasets open, since stored fields are checked against them; a null window or
// unreadable file loads nothing.
void wczytajUkladSiatek(QWidget* okno, const QString& plikIni, const QString& wersja)
{
    if (!okno)
        return;
    const std::unique_ptr<IniFile> ini = otworzIni(plikIni);
    if (!ini)
        return; // an unreadable file changes nothing
    const QString okienko = okno->objectName();
    // A window never saved reads an empty version, so with a non-empty wersja it loads nothing and
    // its empty section is erased.
    if (ini->readString(okienko, "Wersja", QString()) != wersja) {
        // A layout of another program version is dropped, window by window.
        ini->eraseSection(okienko);
        // Saved at once so the dropped section does not come back on the next load.
        zapiszIni(*ini);
        return;
    }
    for (ui::DbGrid* g : siatki(okno)) {
        Dataset* ds = g->dataset();
        const QString s = okienko + QLatin1Char('.') + g->objectName();
        // Without a stored Sort the current order is the starting point; either way the grid's key
        // field is appended when absent.
        const QString sort = sortZKluczem(ini->readString(s, "Sort", ds->indexFieldNames()), gridKeyField(g));
        try {
            if (sort != ds->indexFieldNames()) // the same order is not sorted again
                ds->setIndexFieldNames(sort);
        } catch (const DbError&) {
            // A stored sort naming a field the dataset lost keeps the current order.
        }
        // Stored entries overwrite the designed columns from position 0; designed columns past the
        // last loaded one keep their definitions.
        QVector<ui::DbGrid::Column> cols = g->columns();
        // The stored count is only a claim: no more entries than the section has keys.
        const int n = std::min<qsizetype>(ini->readInteger(s, kIloscKolumn, 0), ini->keys(s).size());
        int c = 0;
        // j walks stored entries and c the columns filled; with a stored count of 10 but 6 keys in
        // the section, only entries 0..5 are read.
        for (int j = 0; j < n && c < cols.size(); ++j) {
            const QString field = ini->readString(s, kol(j, "FieldName"), QString());
            const int width = ini->readInteger(s, kol(j, "Width"), 0);
            const int style = ini->readInteger(s, kol(j, "Style"), 0);
            const QString caption = ini->readString(s, kol(j, "Caption"), QString());
            // A skipped entry uses no slot: stored A, a dropped field X, then B put A in cols[0]
            // and B in cols[1], giving c = 2.
            if (field.isEmpty() || ds->fieldIndex(field) < 0)
                continue;
            if (c >= cols.size())
                break; // the window lost columns since: the rest has nowhere to go
            // Any non-zero Style makes the title bold.
            cols[c] = ui::DbGrid::Column {field, caption, width, style != 0};
            ++c;
        }
        // Bold titles are reapplied to every column, loaded or designed, while only the first c
        // columns get stored widths.
        g->setColumns(cols);
        for (int i = 0; i < cols.size(); ++i)
            g->setColumnTitleBold(i, cols[i].titleBold);
        // A stored width is the user's own: kept as stored, even below the title.
        for (int i = 0; i < c; ++i)
            g->setColumnWidth(i, cols[i].width);
    }
}

// Writes the version first, so wczytajUkladSiatek accepts these sections only under the same
// wersja.
void zapiszUkladSiatek(QWidget* okno, const QString& plikIni, const QString& wersja)
{
    if (!okno)
        return;
    const std::unique_ptr<IniFile> ini = otworzIni(plikIni);
    if (!ini)
        return;
    const QString okienko = okno->objectName();
    ini->writeString(okienko, "Wersja", wersja);
    for (ui::DbGrid* g : siatki(okno)) {
        const QString s = okienko + QLatin1Char('.') + g->objectName();
        const QVector<ui::DbGrid::Column> cols = g->columns();
        ini->writeString(s, "Sort", g->dataset()->indexFieldNames());
        // KOLn_ keys above this count, left by an earlier and longer layout, stay in the file but
        // are never read, since loading stops at the count.
        ini->writeInteger(s, kIloscKolumn, int(cols.size()));
        for (int j = 0; j < cols.size(); ++j) {
            ini->writeString(s, kol(j, "FieldName"), cols[j].field);
            ini->writeInteger(s, kol(j, "Width"), cols[j].width);
            ini->writeString(s, kol(j, "Caption"), cols[j].title);
            ini->writeInteger(s, kol(j, "Style"), cols[j].titleBold ? 1 : 0);
        }
    }
    // One save for all grids; a failed write is ignored.
    zapiszIni(*ini);
}

// Qt ownership passes to rodzic; with a null rodzic the caller must delete the edit.
QLineEdit* poleDoPokazu(QWidget* rodzic, const QString& nazwa)
{
    auto* e = new QLineEdit(rodzic);
    e->setObjectName(nazwa);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace orven::okna
