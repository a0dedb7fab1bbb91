// The main program: application and style, the data module, the main window
// with the login, then the message loop.
#include "SmokeLogin.h"
#include "core/Dm_main.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "core/PolaczenieWstepne.h"
#include "documents/DM_Raporty.h"
#include "platform/ui/Aplikacja.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Program.h"
#include "platform/ui/Style.h"
#include "platform/ui/Termination.h"
#include <memory>

int main(int argc, char** argv)
{
    // Before any thread or database: the signal ends the program, with its work rolled back.
    orven::ui::zakonczNaSygnal([] { TDataModule1::ZwolnijBlokadyNaSygnal(); });
    // The environment is written here, before the first thread, and never after.
    orven::ui::przygotujSrodowisko();
    orven::ui::wczytajCzcionkiWTle();
    // The ORVEN database opens while the application, its style and fonts are made.
    QStringList argumenty;
    for (int i = 1; i < argc; ++i)
        argumenty << QString::fromLocal8Bit(argv[i]);
    orven::powloka::PolaczenieWstepne wstepne(TDataModule1::SciezkaUstawien(argumenty));
    // An exception escaping the message loop is shown and ends the program.
    orven::ui::Aplikacja app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orven"));
    QApplication::setApplicationVersion(QStringLiteral(ORVEN_VERSION_TEXT));
    orven::ui::applyTurquoiseGrayStyle(app);
    orven::ui::przygotujProgram(app, orven::ui::IkonaProgramu::PoPierwszymOknie);
    orven::powloka::zarejestrujOkna();
    std::unique_ptr<SmokeLoginSeam> smoke;
    if (SmokeLoginSeam::requested())
        smoke = std::make_unique<SmokeLoginSeam>();

    try {
        // What the login window does not need waits until it is painted (Tform_main's
        // login): the ORVEN database with its version check, then the rest on "OK".
        auto* dm = new TDataModule1(&app, TDataModule1::Start::PoOknieLogowania, wstepne);
        // Bound to the ORVEN connection; made on the first print, nothing at start needs it.
        dm->kontekst.przygotujRaporty = [dm, &app] { return new TDM_Raporty(&app, dm->ADConnection1); };
        std::unique_ptr<orven::powloka::Tform_main> okno(new orven::powloka::Tform_main(nullptr));
        if (okno->Zakonczony())
            return 0;
        okno->showMaximized();
        if (smoke && smoke->doGlownego()) {
            SmokeLoginSeam::pokazane(okno.get(), "ORVEN_MAIN_SHOWN");
            return 0;
        }
        return app.exec();
    } catch (const std::exception& e) {
        orven::ui::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        orven::ui::ShowException(QString());
    }
    // A fatal error was shown: the caller (a shortcut, a script) learns it failed.
    return 1;
}
