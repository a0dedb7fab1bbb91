#include "window/PracaZdarzen.h"
#include "window/BledyBazy.h"
#include "window/CzesciWyboru.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace orven::okna {

PracaZdarzen::PracaZdarzen(QWidget* okno) : QObject(okno), m_okno(okno) { }

PracaZdarzen::~PracaZdarzen()
{
    if (m_filtr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool PracaZdarzen::cicho(const Praca& p)
{
    // A lost connection is opened again by an action of the clerk, which tells what it meets.
    if (p.polaczenie && p.polaczenie->isLost())
        return false;
    struct BezPytania {
        Connection* c;
        std::function<bool(const DbError&)> pytanie;
        ~BezPytania()
        {
            if (c)
                c->retryReconnect = std::move(pytanie);
        }
    } bezPytania {p.polaczenie, p.polaczenie ? std::exchange(p.polaczenie->retryReconnect, nullptr) : nullptr};
    try {
        p.praca();
        return true;
    } catch (const std::exception&) {
        // Not lost: the work waits and the clerk's next action meets the error again.
        return false;
    }
}

bool PracaZdarzen::wykonaj(const QString& co, Connection* polaczenie, std::function<void()> praca)
{
    Praca p {co, polaczenie, std::move(praca)};
    m_czekajace.removeIf([&](const Praca& c) { return c.co == co; });
    if (cicho(p)) {
        odfiltruj();
        return true;
    }
    czekaj(std::move(p));
    return false;
}

void PracaZdarzen::odfiltruj()
{
    if (m_czekajace.isEmpty() && !m_zabranyKlawisz && std::exchange(m_filtr, false))
        QCoreApplication::instance()->removeEventFilter(this);
}

void PracaZdarzen::czekaj(Praca p)
{
    if (Connection* c = p.polaczenie; c && !m_sledzone.contains(c)) {
        m_sledzone << c;
        // After the action that opened it again, not within it.
        QPointer<Connection> sledzone(c);
        connect(
            c, &Connection::reconnected, this, [this, sledzone] { ponowPoOtwarciu(sledzone); }, Qt::QueuedConnection);
    }
    m_czekajace.removeIf([&](const Praca& c) { return c.co == p.co; });
    m_czekajace << std::move(p);
    if (!std::exchange(m_filtr, true))
        QCoreApplication::instance()->installEventFilter(this);
}

void PracaZdarzen::ponowPoOtwarciu(const Connection* c)
{
    if (!c)
        return;
    QList<Praca> teraz;
    m_czekajace.removeIf([&](const Praca& p) {
        if (p.polaczenie != c)
            return false;
        teraz << p;
        return true;
    });
    for (Praca& p : teraz)
        if (!cicho(p))
            czekaj(std::move(p));
    odfiltruj();
}

bool PracaZdarzen::ponowPrzyDzialaniu()
{
    QList<Praca> teraz = std::exchange(m_czekajace, {});
    QPointer<PracaZdarzen> zyje(this);
    for (qsizetype i = 0; i < teraz.size(); ++i) {
        // A box the work showed may have let the window be closed.
        if (!zyje)
            return false;
        if (chronione(teraz[i].praca, [](const DbError& e) { return opisBleduBazy(e, nullptr); }))
            continue;
        // Told once: the ones not tried yet wait for the next action.
        if (zyje)
            for (qsizetype j = i + 1; j < teraz.size(); ++j)
                czekaj(std::move(teraz[j]));
        return false;
    }
    return true;
}

bool PracaZdarzen::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::KeyPress
        && t != QEvent::ShortcutOverride)
        return false;
    if (!o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    if (w != m_okno && !m_okno->isAncestorOf(w))
        return false;
    const bool klawisz = t == QEvent::KeyPress || t == QEvent::ShortcutOverride;
    const int kod = klawisz ? static_cast<QKeyEvent*>(e)->key() : 0;
    if (t == QEvent::KeyPress && m_zabranyKlawisz) {
        const bool ten = std::exchange(m_zabranyKlawisz, 0) == kod;
        odfiltruj();
        if (ten)
            return true;
    }
    if (m_czekajace.isEmpty())
        return false;
    QPointer<PracaZdarzen> zyje(this);
    const bool udane = ponowPrzyDzialaniu();
    if (!zyje)
        return true;
    if (udane) {
        odfiltruj();
        return false;
    }
    // The key or click that told the failure does nothing more: it would meet it again.
    if (t == QEvent::ShortcutOverride) {
        e->accept();
        m_zabranyKlawisz = kod;
    }
    odfiltruj();
    return true;
}

} // namespace orven::okna
