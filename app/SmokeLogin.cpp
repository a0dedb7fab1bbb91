/*
 * Replaces modal dialog execution for the login smoke runs. The seam, installed by its
 * constructor, intercepts message boxes and the login form. Every other dialog is handed on to the
 * seam it replaced or to the dialog's own exec.
 */
#include "SmokeLogin.h"
#include "PoMalowaniu.h"
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

SmokeLoginSeam::SmokeLoginSeam()
    : m_prev(orven::ui::setModalSeam(this)),
      m_doGlownego(qEnvironmentVariable("ORVEN_SMOKE_LOGIN") == QLatin1String("main"))
{
}

// Restores the replaced seam, or clears it when the replaced seam is this one.
SmokeLoginSeam::~SmokeLoginSeam() { orven::ui::setModalSeam(m_prev == this ? nullptr : m_prev); }

bool SmokeLoginSeam::requested()
{
    const QString s = qEnvironmentVariable("ORVEN_SMOKE_LOGIN");
    return s == QLatin1String("1") || s == QLatin1String("main");
}

void SmokeLoginSeam::pokazane(QWidget* okno, const char* napis)
{
    orven::smoke::powiedzPoPierwszymMalowaniu(okno, napis);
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
    // form_identi is the login form's object name; any other dialog runs as it would without this
    // seam.
    if (dialog->objectName() != QLatin1String("form_identi"))
        return m_prev ? m_prev->exec(dialog) : dialog->exec();
    dialog->show();
    pokazane(dialog, "ORVEN_LOGIN_SHOWN");
    if (m_doGlownego) {
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")))
            ok->click();
        // The dialog's result after the click is returned as the login's answer.
        const int wynik = dialog->result();
        dialog->hide();
        return wynik;
    }
    dialog->hide();
    return QDialog::Rejected;
}
