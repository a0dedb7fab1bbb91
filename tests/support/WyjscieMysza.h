#pragma once
// A user leaving a field with the mouse: the window shown and active, the field
// focused and typed into, then a real click on another control (a button, a field), so
// the field hears it lost the focus exactly as it does on screen.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace orven::test {
inline void wpiszIKliknij(QWidget* okno, QLineEdit* pole, const QString& tekst, QWidget* cel)
{
    okno->show();
    QApplication::setActiveWindow(okno);
    pole->setFocus();
    pole->selectAll();
    QTest::keyClicks(pole, tekst);
    QTest::mouseClick(cel, Qt::LeftButton);
}
} // namespace orven::test
