#include "Style.h"
#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace orven::ui {

QPalette turquoiseGrayPalette()
{
    const QColor okno(0xd5, 0xdf, 0xdf);       // grey with a turquoise tinge
    const QColor pole(0xf4, 0xf8, 0xf8);
    const QColor przycisk(0xc3, 0xd3, 0xd4);
    const QColor tekst(0x1e, 0x2b, 0x2d);
    const QColor wyroznienie(0x2a, 0x8c, 0x8f);   // turquoise
    QPalette p;
    p.setColor(QPalette::Window, okno);
    p.setColor(QPalette::WindowText, tekst);
    p.setColor(QPalette::Base, pole);
    p.setColor(QPalette::AlternateBase, QColor(0xe6, 0xee, 0xee));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe8));
    p.setColor(QPalette::ToolTipText, tekst);
    p.setColor(QPalette::PlaceholderText, QColor(0x70, 0x80, 0x82));
    p.setColor(QPalette::Text, tekst);
    p.setColor(QPalette::Button, przycisk);
    p.setColor(QPalette::ButtonText, tekst);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, wyroznienie);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, wyroznienie.darker(120));
    p.setColor(QPalette::Light, okno.lighter(120));
    p.setColor(QPalette::Midlight, okno.lighter(108));
    p.setColor(QPalette::Mid, okno.darker(130));
    p.setColor(QPalette::Dark, okno.darker(160));
    p.setColor(QPalette::Shadow, QColor(0x40, 0x4c, 0x4d));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x8c, 0x8d));
    return p;
}

void applyTurquoiseGrayStyle(QApplication& app)
{
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(s);
    app.setPalette(turquoiseGrayPalette());
}

} // namespace orven::ui
