#pragma once
// Says a line on stdout once a window's first paint is done: from an event posted during
// that paint, so before the work a program leaves for after it (posted later). Header
// only and Qt's alone: the start-up benchmark's reference program says it the same way.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <utility>

namespace orven::smoke {

class PoMalowaniu : public QObject {
public:
    explicit PoMalowaniu(const char* napis) : m_napis(napis) { }
    bool powiedziane = false;
    void powiedz()
    {
        if (std::exchange(powiedziane, true))
            return;
        std::fputs(m_napis, stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !std::exchange(m_zaplanowane, true))
            QMetaObject::invokeMethod(
                this, [this] { powiedz(); }, Qt::QueuedConnection);
        return false;
    }

private:
    const char* m_napis;
    bool m_zaplanowane = false;
};

// Shown means mapped by the display server and painted, not only marked visible; said
// after 5 s whatever happened.
inline void powiedzPoPierwszymMalowaniu(QWidget* okno, const char* napis)
{
    PoMalowaniu p(napis);
    okno->installEventFilter(&p);
    QElapsedTimer t;
    t.start();
    while (!p.powiedziane && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    okno->removeEventFilter(&p);
    p.powiedz();
}

} // namespace orven::smoke
