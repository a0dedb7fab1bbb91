#include "Style.h"
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <QPalette>
#include <QStyleFactory>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace orven::ui {

QPalette turquoiseGrayPalette()
{
    const QColor okno(0xd5, 0xdf, 0xdf); // grey with a turquoise tinge
    const QColor pole(0xf4, 0xf8, 0xf8);
    const QColor przycisk(0xc3, 0xd3, 0xd4);
    const QColor tekst(0x1e, 0x2b, 0x2d);
    const QColor wyroznienie(0x2a, 0x8c, 0x8f); // turquoise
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

namespace {

// Wine's Tahoma lies outside fontconfig's folders. Its bold file is only wider, its strokes
// as thin as the regular's: without it the bold is drawn by emboldening the regular face,
// visibly heavier and no wider than the texts the layouts were measured for.
const char* const kPlikiTahomy[] = {"/usr/share/wine/fonts/tahoma.ttf"};

// Joined before the program's statics go: a program may end before it shows a text.
struct WatekCzcionek {
    std::thread t;
    void poczekaj()
    {
        if (t.joinable())
            t.join();
    }
    ~WatekCzcionek() { poczekaj(); }
};

WatekCzcionek& watekCzcionek()
{
    static WatekCzcionek w;
    return w;
}

void zaladujTahome()
{
    // Qt's font database is filled from fontconfig's list on the first question below.
    watekCzcionek().poczekaj();
    static bool zrobione = false;
    if (zrobione)
        return;
    zrobione = true;
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char* plik : kPlikiTahomy)
        if (QFile::exists(QString::fromLatin1(plik)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(plik));
}

} // namespace

void wczytajCzcionkiWTle()
{
    WatekCzcionek& w = watekCzcionek();
    if (w.t.joinable())
        return;
    // The cost is fontconfig's: parsing its configuration and mapping its caches, a few
    // milliseconds the first text of the login window would otherwise wait for.
    w.t = std::thread([] {
        if (!FcInit())
            return;
        FcPattern* wzor = FcPatternCreate();
        FcObjectSet* pola = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
        if (FcFontSet* lista = wzor && pola ? FcFontList(nullptr, wzor, pola) : nullptr)
            FcFontSetDestroy(lista);
        if (pola)
            FcObjectSetDestroy(pola);
        if (wzor)
            FcPatternDestroy(wzor);
    });
}

QStringList rodzinyCzcionkiOkien()
{
    zaladujTahome();
    // Narrow faces first: a wider one would clip the titles laid out for Tahoma.
    return {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
            QStringLiteral("DejaVu Sans")};
}

QFont czcionkaOkien()
{
    QFont f;
    QStringList dostepne;
    for (const QString& r : rodzinyCzcionkiOkien())
        if (QFontDatabase::hasFamily(r))
            dostepne << r;
    if (!dostepne.isEmpty()) {
        f.setFamily(dostepne.first());
        f.setFamilies(dostepne);
    }
    f.setPointSize(8);
    return f;
}

int szerokoscNaTytul(const QString& tytul)
{
    // A title bar is drawn in the desktop's face, not ours: a Linux desktop's bold sans is
    // DejaVu's, much wider than Tahoma.
    QFont f = QApplication::font();
    if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
        f.setFamilies({QStringLiteral("DejaVu Sans")});
    f.setPointSize(10);
    f.setBold(true);
    constexpr int kIkonaIPrzyciski = 100;
    return QFontMetrics(f).horizontalAdvance(tytul) + kIkonaIPrzyciski;
}

void dopasujDoTytulu(QWidget* okno)
{
    if (!okno || okno->windowTitle().isEmpty())
        return;
    // A window not sized yet opens at its size hint.
    const bool ustalona = okno->isVisible() || okno->testAttribute(Qt::WA_Resized);
    if ((ustalona ? okno->width() : okno->sizeHint().width()) >= szerokoscNaTytul(okno->windowTitle()))
        return;
    // A set minimum replaces the layout's own: it is never below what the layout needs.
    const int w = std::max(szerokoscNaTytul(okno->windowTitle()), okno->minimumSizeHint().width());
    if (okno->maximumWidth() < w)
        okno->setMaximumWidth(w);
    okno->setMinimumSize(std::max(okno->minimumWidth(), w),
                         std::max(okno->minimumHeight(), okno->minimumSizeHint().height()));
}

void ustawCzcionkeOkien(QApplication& app)
{
    Q_UNUSED(app);
    QApplication::setFont(czcionkaOkien());
}

} // namespace orven::ui
