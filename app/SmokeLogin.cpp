#include "SmokeLogin.h"
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QWindow>
#include <cstdio>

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

void SmokeLoginSeam::pokazane(QWidget* okno, const char* napis)
{
    // Shown means mapped by the display server and painted, not only marked visible.
    QElapsedTimer t;
    t.start();
    while (!(okno->windowHandle() && okno->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    std::fputs(napis, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

int SmokeLoginSeam::exec(QDialog* dialog)
{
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
