#pragma once
// The database work of a window's activation, show, focus or paint event. Such an event
// never raises a box: closing a box activates its window again, so a box raised there
// comes back for ever. The work is done quietly; what fails waits, and the clerk's next
// key or click in the window does it again behind the one guard of the handlers, which
// tells the failure once (that key or click then does nothing more).
#include "platform/data/Firebird.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace orven::okna {

class PracaZdarzen : public QObject {
public:
    // Kept by `okno` (its child); its keys and clicks are the clerk's actions.
    explicit PracaZdarzen(QWidget* okno);
    ~PracaZdarzen() override;

    // Does an event's work `praca` on `polaczenie` quietly: nothing is asked (no
    // reconnection question) and nothing shown. While the connection is lost the work is
    // not tried at all, it waits; so does a work that fails. It waits under the name `co`,
    // in place of a waiting work of the same name, and a work of that name that succeeds
    // ends the wait. A waiting work is also done again, quietly, once another action has
    // opened its connection again. False when the work waits.
    bool wykonaj(const QString& co, Connection* polaczenie, std::function<void()> praca);
    bool czeka() const { return !m_czekajace.isEmpty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Praca {
        QString co;
        QPointer<Connection> polaczenie;
        std::function<void()> praca;
    };
    static bool cicho(const Praca& p);
    void czekaj(Praca p);
    void ponowPoOtwarciu(const Connection* c);
    // The waiting works behind the guard, at the clerk's key or click; false when one failed.
    bool ponowPrzyDzialaniu();
    // Nothing waits: the clerk's keys and clicks are left alone.
    void odfiltruj();

    QWidget* m_okno;
    QList<Praca> m_czekajace;
    QList<QPointer<Connection>> m_sledzone;
    bool m_filtr = false;
    int m_zabranyKlawisz = 0; // a key whose shortcut a told failure took: its press goes too
};

} // namespace orven::okna
