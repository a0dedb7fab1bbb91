#pragma once
#include <QDialog>

class QLabel;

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

extern TAboutBox* AboutBox;
