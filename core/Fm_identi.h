#pragma once
// Login window: identifier and password checked against USERS.
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class Tform_identi : public QDialog {
    Q_OBJECT
public:
    // `args`: the command line without the program path ("/USER:", "/PASS:").
    Tform_identi(QWidget* owner, const QStringList& args);
    explicit Tform_identi(QWidget* owner);

    QLineEdit* e_user = nullptr;
    QLineEdit* e_pass = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* l_ver = nullptr;
    QLabel* l_udx = nullptr;
    orven::Dataset* q_user = nullptr;

    void FormCreate(const QStringList& args);
    void BitBtn1Click();

    // Work the program left for after this window was painted, done once, on the first
    // "OK", while the password is checked (a deliberately slow hash, on a thread of its
    // own). Returning false ends the login unconfirmed: the program cannot go on.
    std::function<bool()> wTrakcieSprawdzania;
    // Work the program left for after this window was painted (the database the users
    // are read from), done once: when the first paint is on screen, or on "OK" when that
    // comes first. Returning false ends the login unconfirmed.
    std::function<bool()> poNamalowaniu;
    // Runs poNamalowaniu when it was not run yet; false (and the login ended) when it failed.
    bool wykonajPoNamalowaniu();
    // The control the focus was put on (the window may not be shown yet).
    QWidget* Fokus() const { return m_fokus; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void build();
    bool m_pomalowane = false;
    bool m_nieudane = false; // poNamalowaniu failed
    QWidget* m_fokus = nullptr;
    std::unique_ptr<orven::ReadTransaction> m_odczyt; // the users, from the first "OK"
};
