#include "SmokeLogin.h"
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <utility>

SmokeLoginSeam::SmokeLoginSeam()
    : m_prev(orven::ui::setModalSeam(this)),
      m_doGlownego(qEnvironmentVariable("ORVEN_SMOKE_LOGIN") == QLatin1String("main"))
{
}

SmokeLoginSeam::~SmokeLoginSeam() { orven::ui::setModalSeam(m_prev == this ? nullptr : m_prev); }

bool SmokeLoginSeam::requested()
{
    const QString s = qEnvironmentVariable("ORVEN_SMOKE_LOGIN");
    return s == QLatin1String("1") || s == QLatin1String("main");
}

namespace {

// Says `napis` once the window's first paint is done: from an event posted during that
// paint, so before the work the program leaves for after it (posted later).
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

} // namespace

void SmokeLoginSeam::pokazane(QWidget* okno, const char* napis)
{
    // Shown means mapped by the display server and painted, not only marked visible.
    PoMalowaniu p(napis);
    okno->installEventFilter(&p);
    QElapsedTimer t;
    t.start();
    while (!p.powiedziane && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    okno->removeEventFilter(&p);
    p.powiedz();
}

int SmokeLoginSeam::exec(QDialog* dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // Nobody is there to read it: said on stdout and closed unanswered.
        std::fputs(
            ("ORVEN_MESSAGE: " + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) + "\n").toUtf8().constData(),
            stdout);
        std::fflush(stdout);
        return QDialog::Rejected;
    }
    if (dialog->objectName() != QLatin1String("form_identi"))
        return m_prev ? m_prev->exec(dialog) : dialog->exec();
    dialog->show();
    pokazane(dialog, "ORVEN_LOGIN_SHOWN");
    if (m_doGlownego) {
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")))
            ok->click();
        const int wynik = dialog->result();
        dialog->hide();
        return wynik;
    }
    dialog->hide();
    return QDialog::Rejected;
}
