// Orven_DBConfig: the connection configuration program. It keeps the platform's
// own look: the turquoise style belongs to the main program.
#include "platform/ui/Aplikacja.h"
#include "dbconfig/FM_Mian.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Program.h"
#include "platform/ui/Termination.h"

int main(int argc, char* argv[])
{
    orven::ui::zakonczNaSygnal();
    orven::ui::przygotujSrodowisko(); // before the first thread
    orven::ui::Aplikacja app(argc, argv);
    orven::ui::przygotujProgram(app);
    try {
        orven::konfiguracja::Tform_main form_main;
        form_main.show();
        return app.exec();
    } catch (const std::exception& e) {
        orven::ui::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        orven::ui::ShowException(QString());
    }
    return 0;
}
