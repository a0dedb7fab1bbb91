#pragma once
// Password change of the logged-in user.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataModule1;

class Tform_zmianahasla : public QDialog {
    Q_OBJECT
public:
    explicit Tform_zmianahasla(QWidget* owner);

    QLabel* l_user = nullptr;
    QLineEdit* e_old = nullptr;
    QLineEdit* e_new = nullptr;
    QLineEdit* e_new1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

// Checks and stores a new password of user `idUser` in its own transaction,
// committed before the answer; returns the message to show.
QString ZmienHaslo(TDataModule1& dm, int idUser, const QString& stare, const QString& nowe, const QString& nowe1);
