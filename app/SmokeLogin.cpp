#include "SmokeLogin.h"
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <cstdio>

SmokeLoginSeam::SmokeLoginSeam() : m_prev(orven::ui::setModalSeam(this)) { }
SmokeLoginSeam::~SmokeLoginSeam() { orven::ui::setModalSeam(m_prev == this ? nullptr : m_prev); }

bool SmokeLoginSeam::requested() { return qEnvironmentVariable("ORVEN_SMOKE_LOGIN") == QLatin1String("1"); }

int SmokeLoginSeam::exec(QDialog* dialog)
{
    if (dialog->objectName() != QLatin1String("form_identi"))
        return m_prev ? m_prev->exec(dialog) : dialog->exec();
    dialog->show();
    // Shown means mapped by the display server and painted, not only marked visible.
    QElapsedTimer t;
    t.start();
    while (!(dialog->windowHandle() && dialog->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    std::fputs("ORVEN_LOGIN_SHOWN\n", stdout);
    std::fflush(stdout);
    dialog->hide();
    return QDialog::Rejected;
}
