/*
 * Builds the shared parts of picker dialogs: the bottom button row, the Rezygnuj/Wybierz pair, the
 * picker's query and its read-only grid, an Esc blocker, and the guard that runs a handler and
 * shows what it throws. Database errors get a user sentence plus the engine's words as details,
 * unless the error says it was shown already.
 */
#include "window/CzesciWyboru.h"
#include "window/BledyBazy.h"
#include "platform/ui/Messages.h"
#include <QKeyEvent>

namespace orven::okna {

namespace {

// Consumes Escape key presses on the watched object, so a dialog's built-in Esc-to-reject never
// runs; other events go on to the base filter.
class BezEsc : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

QHBoxLayout* rzadPrzyciskow(QPushButton* lewy, QPushButton* prawy)
{
    auto* l = new QHBoxLayout;
    if (lewy)
        l->addWidget(lewy);
    l->addStretch(1);
    if (prawy)
        l->addWidget(prawy);
    return l;
}

PrzyciskiWyboru przyciskiWyboru(QDialog* okno, const char* nazwaRezygnuj, const char* nazwaWybierz)
{
    PrzyciskiWyboru p;
    p.rezygnuj = new QPushButton(QStringLiteral("Rezygnuj"), okno);
    p.rezygnuj->setObjectName(QLatin1String(nazwaRezygnuj));
    // Keeps Rezygnuj from becoming the default button when it has focus, so Enter stays with
    // Wybierz.
    p.rezygnuj->setAutoDefault(false);
    p.wybierz = new QPushButton(QStringLiteral("Wybierz"), okno);
    p.wybierz->setObjectName(QLatin1String(nazwaWybierz));
    p.wybierz->setDefault(true);
    return p;
}

Dataset* zapytanieWyboru(ReadTransaction& odczyt, QObject* okno, const char* nazwa, const QString& sql)
{
    auto* q = new Dataset(okno);
    q->setObjectName(QLatin1String(nazwa));
    q->setSession(&odczyt.transaction());
    q->setSql(sql);
    return q;
}

ui::DbGrid* siatkaWierszy(QWidget* okno, const char* nazwa, Dataset* ds, const QVector<ui::DbGrid::Column>& kolumny)
{
    auto* g = new ui::DbGrid(okno);
    g->setObjectName(QLatin1String(nazwa));
    g->setDataset(ds);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumns(kolumny);
    return g;
}

// The filter is parented to the dialog and is deleted with it.
void bezAnulowania(QDialog* okno) { okno->installEventFilter(new BezEsc(okno)); }

void pokazBladBazy(const DbError& e, const QString& tekst)
{
    if (!e.shown())
        ui::ShowException(tekst, szczegolyBleduBazy(e, tekst));
}

bool chronione(const std::function<void()>& f, const std::function<QString(const DbError&)>& opis,
               void (*pokaz)(const QString&))
{
    // The exception display keeps the engine's words in its details.
    const bool zeSzczegolami = !pokaz;
    if (!pokaz)
        pokaz = ui::ShowException;
    try {
        f();
        return true;
    } catch (const DbError& e) {
        // A reconnection the user declined was asked about already.
        if (e.shown())
            return false;
        // Without `opis` the user sees the error's own text.
        const QString tekst = opis ? opis(e) : e.text();
        if (zeSzczegolami)
            ui::ShowException(tekst, szczegolyBleduBazy(e, tekst));
        else
            pokaz(tekst);
    } catch (const std::exception& e) {
        // Other exceptions always go through `pokaz` with their message and no details, even when
        // that is the exception display.
        pokaz(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception, so false always means the handler failed.
    return false;
}

} // namespace orven::okna
