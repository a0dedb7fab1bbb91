#pragma once
// A clerk's workstation for the window benchmarks: the data module and the main window
// over a demo folder, logged in as ADMIN (the benchmark's seam answers the login with
// zalogujAdmina), the print module made, the window 1400×900 and shown.
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "documents/DM_Raporty.h"
#include "platform/ui/Messages.h"
#include <QApplication>
#include <QDir>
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
    std::unique_ptr<Tform_main> main;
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
        main = std::make_unique<Tform_main>(nullptr, QStringList {"/INISYS:" + ini}, QDir(folder).filePath("Orven"));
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
