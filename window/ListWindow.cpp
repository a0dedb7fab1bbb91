#include "window/ListWindow.h"
#include "common/Odmowa.h"
#include "window/KontekstOkien.h"
#include "window/EditWindow.h"
#include "BledyBazy.h"
#include "window/KluczSortowania.h"
#include "window/SzukanieWSiatkach.h"
#include "platform/ui/Messages.h"
#include "common/OdczytPol.h"
#include "window/CzesciWyboru.h"
#include "window/PracaZdarzen.h"
#include <QApplication>
#include <QFocusEvent>
#include <QMdiArea>
#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>
#include <utility>

using namespace orven::wspolne;

namespace orven::okna {

std::function<void(QWidget*, Dataset*, ui::DbGrid*)> ListWindow::oknoSortowania;

QVector<IndexEntry> splitIndexEntries(const QString& order)
{
    QVector<IndexEntry> out;
    for (const okna::WpisSortowania& w : okna::rozbijKluczSortowania(order))
        if (!w.pole.isEmpty())
            out << IndexEntry {w.pole, w.przyrostek};
    return out;
}

Kontekst& ListWindow::kontekst() const { return *m_kontekst; }

ReadTransaction& ListWindow::transakcjaOdczytu()
{
    // Made at the first use: a list over another session needs no connection.
    if (!m_odczyt) {
        Connection& c = m_kontekst->polaczenie();
        m_odczyt = std::make_unique<ReadTransaction>(c);
        // The list is read again once its connection, lost, is opened again (after the
        // action that reopened it, which told what it met).
        connect(
            &c, &Connection::reconnected, this,
            [this] { m_zdarzenia->wykonaj(QStringLiteral("odswiez"), m_kontekst->orven, [this] { odswiez(); }); },
            Qt::QueuedConnection);
    }
    return *m_odczyt;
}

ListWindow::ListWindow(Kontekst& k, QWidget* parent) : QWidget(parent), m_kontekst(&k)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_zdarzenia = new PracaZdarzen(this);
    m_lista = new Dataset(this);
    // A long list shows its first screen at once and takes the rest while the window answers.
    m_lista->setFetchInSlices(kPierwszyEkran);
    m_pasekNarzedzi = new QToolBar(this);
    m_pasekNarzedzi->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_tekstStanu = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_tekstStanu, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_pasekNarzedzi);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusBar1);

    DBGrid1->setDataset(m_lista);
    // Rows arriving in slices come in the event loop: a failure there is told here, unless
    // the action that met it told it already.
    connect(m_lista, &Dataset::fetchFailed, this, [](const DbError& e) {
        if (e.shown())
            return;
        const QString tekst = okna::opisBleduBazy(e, nullptr);
        ui::ShowException(tekst, okna::szczegolyBleduBazy(e, tekst));
    });
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    connect(DBGrid1, &ui::DbGrid::titleClicked, this, &ListWindow::sortujKolumne);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& now, const QModelIndex& was) {
                // A model reset passes through no column; only a move between columns counts.
                if (m_zachowanie.czyscPrzyZmianieKolumny && m_zachowanie.szukanie != WariantSzukania::Brak
                    && was.isValid() && now.isValid())
                    wyczyscSzukanie();
            });

    AC_Pokaz = dodajAkcje("AC_Pokaz", QStringLiteral("Pokaż"), Qt::Key_F2, [this] { edycja(TrybEdycji::Pokaz); });
    AC_Dodaj = dodajAkcje("AC_Dodaj", QStringLiteral("Dodaj"), Qt::Key_F3, [this] { edycja(TrybEdycji::Dodaj); });
    AC_Popraw = dodajAkcje("AC_Popraw", QStringLiteral("Popraw"), Qt::Key_F5, [this] { edycja(TrybEdycji::Popraw); });
    AC_Usun = dodajAkcje("AC_Usun", QStringLiteral("Usuń"), Qt::Key_F8, [this] { edycja(TrybEdycji::Usun); });
    AC_Odswiez = dodajAkcje("AC_Odswiez", QStringLiteral("Odśwież"), Qt::Key_F11, [this] { odswiez(); });
    AC_Sortuj = dodajAkcje("AC_Sortuj", QStringLiteral("Sortuj"), Qt::Key_F4, [this] { sortuj(); });
    QTimer::singleShot(0, this, [this] { m_swiezo = false; });
}

ListWindow::~ListWindow() { m_lista->close(); }

QAction* ListWindow::dodajAkcje(const QString& objectName, const QString& caption, const QKeySequence& key,
                                std::function<void()> run, QAction* before)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(objectName);
    // A tool button shows the icon text, which Qt derives without a trailing "...":
    // a picker's "..." button would stay blank.
    if (caption.endsWith(QLatin1String("...")))
        a->setIconText(caption);
    if (!key.isEmpty())
        a->setShortcut(key);
    // Shortcuts of a register that is not the active window do nothing.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_dzialania.insert(a, std::move(run));
    connect(a, &QAction::triggered, this, [this, a] {
        if (m_akcjeWstrzymane)
            return;
        // Engine errors reach the user as the shared Polish sentence.
        if (const auto f = m_dzialania.value(a))
            chronione(f, [](const DbError& e) { return okna::opisBleduBazy(e, nullptr); });
    });
    if (before) {
        insertAction(before, a);
        m_pasekNarzedzi->insertAction(before, a);
    } else {
        addAction(a);
        m_pasekNarzedzi->addAction(a);
    }
    return a;
}

void ListWindow::zastapAkcje(QAction* action, std::function<void()> run)
{
    if (!m_dzialania.contains(action))
        throw std::logic_error("zastapAkcje: not an action of this list");
    m_dzialania[action] = std::move(run);
}

void ListWindow::ustawKolumnySiatki(const QVector<ui::DbGrid::Column>& columns)
{
    static const QRegularExpression mark(QStringLiteral("\\((\\d+|\\*)\\)$"));
    for (const auto& c : columns) {
        QString label = c.title;
        label.remove(mark);
        m_lista->setDisplayLabel(c.field, label);
    }
    DBGrid1->setColumns(columns);
}

Value ListWindow::biezacyKlucz() const
{
    if (m_poleKlucza.isEmpty() || !m_lista->isActive() || m_lista->isEmpty())
        return Value(0);
    return Value(m_lista->value(m_poleKlucza).toInt64());
}

void ListWindow::edycja(TrybEdycji mode)
{
    // The list does not check for a selected row: an empty list hands key 0 on.
    Value key = mode == TrybEdycji::Dodaj ? Value() : biezacyKlucz();
    otworzEdycje(mode, key);
    odswiez();
}

void ListWindow::odswiez()
{
    if (!m_lista->isActive())
        return;
    Value key = biezacyKlucz();
    // The rows stay where the user sees them, so the click that brought the window to
    // the front lands on the row under the pointer, not on one the refresh scrolled there.
    QScrollBar* pasek = DBGrid1->verticalScrollBar();
    const int przewiniecie = pasek->value();
    // Rows still arriving come from the transaction about to end: they are taken first. A
    // list cut short is read again below.
    if (!m_lista->fetchCut())
        m_lista->fetchRest();
    if (m_odczyt && m_odczyt->active())
        m_odczyt->refresh();
    przedOdswiezeniem();
    m_lista->refresh();
    // A list that knows its key is back on the row already; search only if it is not.
    if (!m_poleKlucza.isEmpty() && !key.isNull() && !(biezacyKlucz() == key))
        m_lista->locate(m_poleKlucza, key);
    // Scrolled below the first screen read again: the rows down to there are needed now.
    if (przewiniecie > pasek->maximum() && !m_lista->fetchComplete())
        m_lista->fetchRest();
    pasek->setValue(przewiniecie);
}

void ListWindow::sortujKolumne(int column)
{
    if (!m_lista->isActive())
        return;
    const QString field = DBGrid1->columnField(column);
    if (field.isEmpty())
        return;
    auto labelOf = [this](const QString& f) {
        int i = m_lista->fieldIndex(f);
        return i >= 0 ? m_lista->fields()[i].displayLabel : f;
    };
    for (int c = 0; c < DBGrid1->columns().size(); ++c) {
        DBGrid1->setColumnTitleBold(c, false);
        DBGrid1->setColumnTitle(c, labelOf(DBGrid1->columnField(c)));
    }
    // Whole field names are compared: "ID_DOK" is not an entry of "ID_DOK_TYP:A;".
    const char probe = m_zachowanie.tytul == WariantTytulu::NajpierwRosnaco ? 'A' : 'D';
    bool present = false;
    for (const auto& e : splitIndexEntries(m_lista->indexFieldNames()))
        if (e.field.compare(field, Qt::CaseInsensitive) == 0 && e.suffix == probe)
            present = true;
    bool descending = m_zachowanie.tytul == WariantTytulu::NajpierwRosnaco ? present : !present;
    QString order;
    if (descending)
        order = field + QStringLiteral(":D;");
    else
        order = field
            + (m_zachowanie.tytul == WariantTytulu::NajpierwRosnaco ? QStringLiteral(":A;") : QStringLiteral(";"));
    m_lista->setIndexFieldNames(order);
    DBGrid1->setColumnTitle(column, labelOf(field) + (descending ? QStringLiteral("(*)") : QString()));
    DBGrid1->setColumnTitleBold(column, true);
}

void ListWindow::sortuj()
{
    if (oknoSortowania)
        oknoSortowania(this, m_lista, DBGrid1);
}

void ListWindow::aktywacjaOkna()
{
    switch (m_zachowanie.aktywacja) {
    case PrzyAktywacji::Nic: break;
    case PrzyAktywacji::Odswiez: odswiez(); break;
    case PrzyAktywacji::OdswiezIWlaczAkcje:
        // The actions follow the window even when its list cannot be read now.
        m_akcjeWstrzymane = false;
        odswiez();
        break;
    }
}

void ListWindow::dezaktywacjaOkna()
{
    switch (m_zachowanie.dezaktywacja) {
    case PrzyDezaktywacji::Nic: break;
    case PrzyDezaktywacji::Odswiez: odswiez(); break;
    case PrzyDezaktywacji::OdswiezIWstrzymajAkcje:
        m_akcjeWstrzymane = true;
        odswiez();
        break;
    }
}

void ListWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub != m_podokno) {
        m_podokno = sub;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
            bool wasActive = was.testFlag(Qt::WindowActive), isActive = now.testFlag(Qt::WindowActive);
            // Only another child taking over deactivates a register. A dialog or message
            // box over the frame (or another program) does not: refreshing then would
            // commit the transaction the dialog works in, under the dialog.
            if (!isActive && wasActive && QApplication::activeWindow() != window()) {
                m_ramaNieaktywna = true;
                return;
            }
            if (isActive && !wasActive && std::exchange(m_ramaNieaktywna, false))
                return;
            const bool swiezo = isActive != wasActive && std::exchange(m_swiezo, false);
            // Opened and shown in one go (the main window's menu): its rows are current already.
            if (isActive && !wasActive && swiezo) {
                if (m_zachowanie.aktywacja == PrzyAktywacji::OdswiezIWlaczAkcje)
                    m_akcjeWstrzymane = false;
                return;
            }
            if (isActive && !wasActive)
                m_zdarzenia->wykonaj(QStringLiteral("odswiez"), m_kontekst->orven, [this] { aktywacjaOkna(); });
            else if (!isActive && wasActive && !m_zamykane)
                m_zdarzenia->wykonaj(QStringLiteral("odswiez"), m_kontekst->orven, [this] { dezaktywacjaOkna(); });
        });
        // Another child activated while the frame had no focus: this one is left now.
        if (QMdiArea* area = sub->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                if (!w || w == m_podokno || !std::exchange(m_ramaNieaktywna, false) || m_zamykane)
                    return;
                m_zdarzenia->wykonaj(QStringLiteral("odswiez"), m_kontekst->orven, [this] { dezaktywacjaOkna(); });
            });
    }
}

void ListWindow::closeEvent(QCloseEvent* e)
{
    // A window that refuses to close decides so before calling this.
    m_zamykane = true;
    QWidget::closeEvent(e);
}

void ListWindow::wyczyscSzukanie()
{
    SzukanyTekst.clear();
    m_tekstStanu->clear();
}

void ListWindow::szukaj(const QString& typed)
{
    SzukanyTekst += typed;
    m_tekstStanu->setText(SzukanyTekst);
    const QString field = DBGrid1->columnField(DBGrid1->selectedColumn());
    if (field.isEmpty() || !m_lista->isActive())
        return;
    try {
        int fi = m_lista->fieldIndex(field);
        FieldType t = fi >= 0 ? m_lista->fields()[fi].type : FieldType::String;
        Value v(SzukanyTekst);
        if (t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double) {
            // A figure searched for is read as the column's cards read it, refused by its label.
            const FieldDef& f = m_lista->fields()[fi];
            const int kolumna = DBGrid1->selectedColumn();
            const auto kolumny = DBGrid1->columns();
            const QString etykieta = kolumna >= 0 && kolumna < kolumny.size() && !kolumny[kolumna].title.isEmpty()
                ? kolumny[kolumna].title
                : f.displayLabel;
            PoleLiczbowe p = t == FieldType::Integer
                ? PoleLiczbowe::calkowita(etykieta, std::numeric_limits<std::int64_t>::max() / Money::kOne)
                : f.scale == 4 ? PoleLiczbowe::powierzchnia(etykieta)
                               : PoleLiczbowe::kwota(etykieta, 18, Money::kScale);
            p.zUjemnymi();
            const OdczytLiczby w = odczytajLiczbe(SzukanyTekst, p);
            if (!w)
                throw Odmowa(w.blad);
            if (t == FieldType::Integer)
                v = Value(w.wartosc.units() / Money::kOne);
        }
        if (t == FieldType::Integer)
            m_lista->locate(field, v, 0);
        else
            m_lista->locate(field, Value(SzukanyTekst), Dataset::LocateCaseInsensitive | Dataset::LocatePartial);
    } catch (const std::exception& e) {
        if (m_zachowanie.szukanie == WariantSzukania::Drugi)
            ui::ShowException(QString::fromUtf8(e.what()));
    }
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+End goes to the list's last row, not to the last one arrived so far.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_End && ke->modifiers().testFlag(Qt::ControlModifier) && !m_lista->fetchComplete())
            chronione([this] { m_lista->fetchRest(); },
                      [](const DbError& e) { return okna::opisBleduBazy(e, nullptr); });
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && m_zachowanie.szukanie != WariantSzukania::Brak) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        switch (rodzajKlawisza(*ke)) {
        case KlawiszSzukania::Konczy: wyczyscSzukanie(); return !m_zachowanie.przepuszczaEnterEsc;
        case KlawiszSzukania::Ruch: wyczyscSzukanie(); return false;
        case KlawiszSzukania::Znak: szukaj(ke->text()); return true;
        case KlawiszSzukania::Inny: break;
        }
    } else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        if (m_zachowanie.czyscPoKliknieciu)
            wyczyscSzukanie();
    } else if (watched == DBGrid1 && event->type() == QEvent::FocusIn) {
        // Coming back from another window or a popup is not entering the grid.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (m_zachowanie.czyscPoEnter && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            wyczyscSzukanie();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orven::okna
