#pragma once
// "Utwórz katalog": asks for the name of a new folder.
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tform_new_dir : public QDialog {
    Q_OBJECT
public:
    explicit Tform_new_dir(QWidget* owner = nullptr);

    QString Nazwa; // empty until "Utwórz"
    bool Wybrano = false;

    QLineEdit* e_name;
    QPushButton* BitBtn1; // "Utwórz"

public slots:
    void BitBtn1Click();
};
