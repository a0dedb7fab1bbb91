// OrvenInstall: installs ORVEN from OrvenInstall.DAT into a chosen folder.
#include "FM_Main.h"
#include "platform/ui/Aplikacja.h"
#include "platform/ui/Program.h"
#include "platform/ui/Termination.h"
#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {

// "Aqua Graphite": Fusion with a graphite palette.
void ustawStyl(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, QColor(214, 218, 223));
    p.setColor(QPalette::WindowText, QColor(30, 34, 40));
    p.setColor(QPalette::Base, QColor(250, 251, 252));
    p.setColor(QPalette::AlternateBase, QColor(232, 235, 238));
    p.setColor(QPalette::Text, QColor(30, 34, 40));
    p.setColor(QPalette::Button, QColor(196, 202, 210));
    p.setColor(QPalette::ButtonText, QColor(24, 28, 34));
    p.setColor(QPalette::Highlight, QColor(84, 98, 118));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // A disabled button must look disabled: greyed text on a flatter face.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(132, 138, 146));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(132, 138, 146));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(132, 138, 146));
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(214, 218, 223));
    app.setPalette(p);
}

} // namespace

int main(int argc, char** argv)
{
    orven::ui::zakonczNaSygnal();
    orven::ui::przygotujSrodowisko(); // before the first thread
    orven::ui::Aplikacja app(argc, argv);
    app.setApplicationName(QStringLiteral("Orven Install"));
    ustawStyl(app);
    orven::ui::przygotujProgram(app);
    TForm1 okno;
    okno.show();
    return app.exec();
}
