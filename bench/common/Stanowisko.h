#pragma once
// A clerk's workstation for the window benchmarks: the data module and the main window
// over a demo folder, logged in as ADMIN (the benchmark's seam answers the login with
// zalogujAdmina), the print module made, the window 1400×900 and shown.
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "documents/DM_Raporty.h"
#include "platform/data/SilnikWbudowany.h"
#include "platform/ui/Messages.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <optional>

namespace orven::pomiary {

// Counts the paints of one window's widgets (an MDI child, or a dialog): a window counts
// as open once it has been drawn.
class PaintsOf : public QObject {
public:
    QPointer<QWidget> okno;
    int paints = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && okno && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w == okno || okno->isAncestorOf(w))
                ++paints;
        }
        return false;
    }
};

// The application of a workstation benchmark: offscreen unless a platform is named, the
// program's version, the engine configured as the program configures it and the
// program's windows registered. Kept to the process's end: tearing it down in exit
// handlers crashes.
inline QApplication* aplikacjaStanowiska(int& argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QApplication(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("1.16.0"));
    przygotujSilnikWbudowany();
    powloka::zarejestrujOkna();
    return app;
}

// Processes events until `p` has seen its window painted (true) or gives up after 20 s.
inline bool doPierwszegoMalowania(PaintsOf& p)
{
    QElapsedTimer czas;
    czas.start();
    while (p.paints == 0 && czas.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return p.paints > 0;
}

// A modal window shown as the program would show it, until it is painted (true) or the
// wait gives up; left shown.
inline bool pokazDoMalowania(QDialog* d)
{
    PaintsOf p;
    p.okno = d;
    qApp->installEventFilter(&p);
    d->show();
    const bool namalowane = doPierwszegoMalowania(p);
    qApp->removeEventFilter(&p);
    return namalowane;
}

// The login window answered as ADMIN; nothing when `d` is another window.
inline std::optional<int> zalogujAdmina(QDialog* d, const QString& haslo)
{
    if (d->objectName() != QLatin1String("form_identi"))
        return std::nullopt;
    auto* w = static_cast<Tform_identi*>(d);
    w->e_user->setText(QStringLiteral("ADMIN"));
    w->e_pass->setText(haslo);
    w->BitBtn1->click();
    return w->result();
}

// Seam: a ui::ModalSeam with a `haslo` it answers the login with.
template <class Seam> struct Stanowisko {
    QString folder, blad;
    Seam seam;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<powloka::Tform_main> main;
    TDM_Raporty* raporty = nullptr;

    Stanowisko() = default;
    Stanowisko(const Stanowisko&) = delete;
    Stanowisko& operator=(const Stanowisko&) = delete;

    // False when the login was refused (blad says so).
    bool otworz(const QString& f)
    {
        folder = f;
        const QString ini = QDir(folder).filePath("Orven_Sys.ini");
        m_poprzedni = ui::setModalSeam(&seam);
        m_seam = true;
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini});
        dm->PlikIni = QDir(folder).filePath("ORVEN.INI");
        dm->DataModuleCreate();
        seam.haslo = dm->HasloAdministratora;
        main = std::make_unique<powloka::Tform_main>(nullptr, QStringList {"/INISYS:" + ini},
                                                     QDir(folder).filePath("Orven"));
        if (main->Zakonczony()) {
            blad = QStringLiteral("login refused");
            return false;
        }
        raporty = new TDM_Raporty(qApp);
        dm->kontekst.raporty = raporty;
        main->resize(1400, 900);
        main->show();
        QApplication::processEvents();
        return true;
    }
    void zamknijWszystkie()
    {
        if (main)
            main->mdi->closeAllSubWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ~Stanowisko()
    {
        zamknijWszystkie();
        main.reset();
        if (dm)
            dm->kontekst.raporty = nullptr;
        delete raporty;
        dm.reset();
        if (m_seam)
            ui::setModalSeam(m_poprzedni);
    }

private:
    ui::ModalSeam* m_poprzedni = nullptr;
    bool m_seam = false;
};

} // namespace orven::pomiary
