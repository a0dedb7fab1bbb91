/*
 * Builds and runs a modal dialog for a possibly long message and returns the modal result. It
 * sizes the window from the text's font metrics and the primary screen, centres the requested
 * buttons along the bottom in the fixed order Ok, Yes, No, Cancel, Retry, and puts a word-wrapped
 * label above them. Each button ends the dialog with its own ui::Button value, so the caller
 * learns which one was pressed. Only the Yes button takes the separate button font size.
 */
#include "analyses/KomunikatDuzy.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace orven::analizy {

int PokazKomunikatDuzy(QWidget* owner, const QString& tekst, int rodzaj, const ui::Buttons& przyciski,
                       int rozmiarCzcionki, int rozmiarCzcionkiPrzycisku)
{
    QDialog okno(owner, Qt::Tool);
    okno.setObjectName(QStringLiteral("KomunikatDuzy"));
    static const char* const kTytuly[] = {"Ostrzeżenie", "Błąd", "Informacja", "Pytanie"};
    // A kind outside 0..3 falls back to the first title.
    okno.setWindowTitle(QString::fromUtf8(kTytuly[rodzaj >= 0 && rodzaj <= 3 ? rodzaj : 0]));
    QFont f = okno.font();
    f.setPointSize(rozmiarCzcionki);
    okno.setFont(f);
    okno.setStyleSheet(QStringLiteral("QDialog { background: blue; }"));
    const QFontMetrics fm(f);
    const QSize ekran
        = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(1024, 768);

    const QStringList linie = tekst.split(QLatin1Char('\n'));
    QString najdluzsza;
    for (const auto& l : linie)
        if (l.size() > najdluzsza.size())
            najdluzsza = l;
    // Width follows the line with the most characters, which is not necessarily the widest in
    // pixels, and stays 10 px inside the screen.
    const int szer = std::min(fm.horizontalAdvance(najdluzsza) + 10, ekran.width() - 10);
    int ileLinii = int(linie.size());
    for (const auto& l : linie)
        ileLinii += fm.horizontalAdvance(l) / std::max(1, ekran.width() - 10);
    const int wys
        = std::min(fm.height() + (fm.lineSpacing() + 5) * ileLinii + 50 + fm.height() + 40, ekran.height() - 10);

    static const std::pair<ui::Button, const char*> kPrzyciski[]
        = {{ui::Ok, "Ok"}, {ui::Yes, "Tak"}, {ui::No, "Nie"}, {ui::Cancel, "Rezygnuj"}, {ui::Retry, "Powtórz"}};
    QList<QPushButton*> lista;
    int szerPrzycisku = 0;
    for (const auto& [b, napis] : kPrzyciski) {
        if (!przyciski.contains(b))
            continue;
        auto* p = new QPushButton(QString::fromUtf8(napis), &okno);
        if (b == ui::Yes) {
            QFont fp = p->font();
            fp.setPointSize(rozmiarCzcionkiPrzycisku);
            p->setFont(fp);
        }
        QObject::connect(p, &QPushButton::clicked, &okno, [&okno, b = b] { okno.done(b); });
        szerPrzycisku = std::max(szerPrzycisku, fm.horizontalAdvance(p->text()) + 30);
        lista << p;
    }
    // All buttons share the widest caption's width. With 3 buttons of 80 px the row is 3*80 + 2*10
    // = 260 px; with no buttons it is 0.
    const int calosc = int(lista.size()) * szerPrzycisku + std::max<int>(0, int(lista.size()) - 1) * 10;
    const int w = std::max(szer, calosc + 20);
    okno.resize(w, wys);
    int x = (w - calosc) / 2;
    const int hp = fm.height() + 40;
    for (auto* p : lista) {
        p->setGeometry(x, wys - 40 - hp, szerPrzycisku, hp);
        x += szerPrzycisku + 10;
    }
    auto* etykieta = new QLabel(tekst, &okno);
    etykieta->setObjectName(QStringLiteral("Tekst"));
    etykieta->setWordWrap(true);
    etykieta->setStyleSheet(QStringLiteral("color: white;"));
    etykieta->setGeometry(0, 0, w - 10, std::max(10, wys - 40 - hp - 5));
    return ui::execModal(&okno);
}

} // namespace orven::analizy
