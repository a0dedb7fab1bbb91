// The reference of the start-up benchmark: a trivial Qt program, linking Qt's widgets
// alone, showing one dialog and saying "ORVEN_LOGIN_SHOWN" once it is painted, as the
// main program's smoke run says it of its login window (the same header).
#include "app/PoMalowaniu.h"
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(400, 250);
    dialog.show();
    orven::smoke::powiedzPoPierwszymMalowaniu(&dialog, "ORVEN_LOGIN_SHOWN");
    return 0;
}
