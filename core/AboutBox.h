#pragma once
// The about box, and the program panel it shares with the login window.
#include <QDialog>

class QFrame;
class QLabel;

// The program panel: version label, "Program dla Spółek wodnych", UDX engine label.
QFrame* PanelProgramu(QWidget* parent, QLabel** l_ver, QLabel** l_udx);
// "Wersja: " + the program version and "UDX Engine: (17)".
void OpiszWersje(QLabel* l_ver, QLabel* l_udx);

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner);
    QLabel* l_ver = nullptr;
    QLabel* l_udx = nullptr;
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
};
