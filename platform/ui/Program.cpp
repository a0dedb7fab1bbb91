#include "Program.h"
#include "Style.h"
#include "platform/data/SilnikWbudowany.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>
#include <QWidget>
#include <utility>

namespace orven::ui {

void przygotujSrodowisko()
{
    ustawJezykPolski();
    przygotujSilnikWbudowany();
}

void ustawJezykPolski()
{
    // Qt reads the machine's language from these variables once, at its first question to
    // the system locale (the file dialogs ask it, not the default). They are set only for that
    // reading: the C library, and the programs this one starts, keep the machine's own.
    struct Zmienna {
        const char* nazwa;
        bool ustawiona;
        QByteArray wartosc;
    };
    QList<Zmienna> byly;
    for (const char* z : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        byly.append({z, qEnvironmentVariableIsSet(z), qgetenv(z)});
        qunsetenv(z);
    }
    qputenv("LC_ALL", "pl_PL.UTF-8");
    qputenv("LANGUAGE", "pl");
    (void)QLocale::system();
    for (const Zmienna& z : byly) {
        if (z.ustawiona)
            qputenv(z.nazwa, z.wartosc);
        else
            qunsetenv(z.nazwa);
    }
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

bool zaladujTlumaczeniaQt(QApplication& app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase holds the file dialogs, message boxes and standard buttons.
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete t;
        return false;
    }
    QApplication::installTranslator(t);
    return true;
}

QImage obrazIkony(int n)
{
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(n / 64.0, n / 64.0);
    // Turquoise-grey tile, as the main program's style.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(47, 120, 128));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // Drained field: two furrows.
    p.setPen(QPen(QColor(170, 214, 206), 3.5, Qt::SolidLine, Qt::RoundCap));
    for (double y : {46.0, 54.0}) {
        QPainterPath fala;
        fala.moveTo(10, y);
        fala.cubicTo(20, y - 5, 26, y + 5, 32, y);
        fala.cubicTo(38, y - 5, 44, y + 5, 54, y);
        p.drawPath(fala);
    }
    // Water drop.
    QPainterPath kropla;
    kropla.moveTo(32, 7);
    kropla.cubicTo(40, 18, 46, 25, 46, 31);
    kropla.arcTo(QRectF(18, 17, 28, 28), 0, -180);
    kropla.cubicTo(18, 25, 24, 18, 32, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(kropla);
    return img;
}

QIcon ikonaProgramu()
{
    QIcon ikona;
    for (int n : {16, 24, 32, 48, 64, 128, 256})
        ikona.addPixmap(QPixmap::fromImage(obrazIkony(n)));
    return ikona;
}

namespace {

// Gives the windows the program's icon once the first of them has been painted.
class IkonaPoPierwszymOknie : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
            && !std::exchange(m_zaplanowane, true)) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After this paint, not within it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::setWindowIcon(ikonaProgramu());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_zaplanowane = false;
};

} // namespace

void przygotujProgram(QApplication& app, IkonaProgramu ikona)
{
    zaladujTlumaczeniaQt(app);
    ustawCzcionkeOkien(app);
    // Child windows without an icon of their own take the application's.
    if (ikona == IkonaProgramu::Teraz)
        QApplication::setWindowIcon(ikonaProgramu());
    else
        app.installEventFilter(new IkonaPoPierwszymOknie(&app));
}

} // namespace orven::ui
