// The reference of the start-up benchmark: a trivial Qt program, linking Qt's widgets
// alone, showing one dialog and saying "ORVEN_LOGIN_SHOWN" once it is painted, as the
// main program's smoke run says it of its login window (app/SmokeLogin.cpp).
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <cstdio>
#include <utility>

namespace {

class PoMalowaniu : public QObject {
public:
    bool powiedziane = false;
    void powiedz()
    {
        if (std::exchange(powiedziane, true))
            return;
        std::fputs("ORVEN_LOGIN_SHOWN\n", stdout);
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
    bool m_zaplanowane = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(400, 250);
    PoMalowaniu p;
    dialog.installEventFilter(&p);
    dialog.show();
    QElapsedTimer t;
    t.start();
    while (!p.powiedziane && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    p.powiedz();
    return 0;
}
