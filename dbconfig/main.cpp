// Orven_DBConfig: the connection configuration program.
#include "dbconfig/FM_Mian.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {

// "Turquoise Gray": Fusion with grey surfaces and turquoise accents.
void ustawStyl(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor grey(0x5f, 0x6b, 0x70), light(0xe4, 0xea, 0xec), base(0xf7, 0xf9, 0xf9), turquoise(0x1f, 0x9e, 0x9a);
    p.setColor(QPalette::Window, light);
    p.setColor(QPalette::WindowText, QColor(0x1d, 0x26, 0x29));
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0xd9, 0xe2, 0xe4));
    p.setColor(QPalette::Text, QColor(0x1d, 0x26, 0x29));
    p.setColor(QPalette::Button, QColor(0xcf, 0xd8, 0xdb));
    p.setColor(QPalette::ButtonText, QColor(0x1d, 0x26, 0x29));
    p.setColor(QPalette::Highlight, turquoise);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, turquoise);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, grey);
    p.setColor(QPalette::Disabled, QPalette::Text, grey.lighter(140));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, grey.lighter(140));
    p.setColor(QPalette::Disabled, QPalette::Base, light);
    app.setPalette(p);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ustawStyl(app);
    try {
        Tform_main form_main;
        form_main.show();
        return app.exec();
    } catch (const std::exception& e) {
        orven::ui::ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        orven::ui::ShowException(QString());
    }
    return 0;
}
