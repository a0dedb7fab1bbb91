/*
 * Login dialog: takes an identifier and password, prefilled from the settings and from "/USER:"
 * and "/PASS:" arguments, and checks them against active USERS rows. On success it sets the data
 * module's user id, permission query and user name. DataModule1 must exist before construction,
 * since build writes to it. Work left in poNamalowaniu runs once after the first paint, and if it
 * fails the dialog is rejected. The password hash is checked on another thread while
 * wTrakcieSprawdzania runs on this one.
 */
#include "Fm_identi.h"
#include "platform/data/UnitOfWork.h"
#include "AboutBox.h"
#include "Dm_main.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include "platform/ui/Messages.h"
#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <future>
#include <utility>

using namespace orven;
using namespace orven::schemat;

Tform_identi::Tform_identi(QWidget* owner, const QStringList& args) : QDialog(owner)
{
    build();
    FormCreate(args);
}

Tform_identi::Tform_identi(QWidget* owner) : Tform_identi(owner, QCoreApplication::arguments().mid(1)) { }

void Tform_identi::build()
{
    setObjectName("form_identi");
    setWindowTitle(QStringLiteral("Identyfikacja"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // No user counts as logged in while the dialog is open, and a failed attempt leaves it at zero
    // too.
    DataModule1->IdUzytkownika = 0;

    QFrame* panel = PanelProgramu(this, &l_ver, &l_udx);

    e_user = new QLineEdit(this);
    e_user->setObjectName("e_user");
    // Every letter becomes a capital, typed or prefilled (settings, "/USER:").
    connect(e_user, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText emits textChanged again; the second call finds the text already upper-case and
        // returns, so there is no loop. The cursor is put back because setText moves it to the
        // end.
        const QString duze = t.toUpper();
        if (duze == t)
            return;
        const int pos = e_user->cursorPosition();
        e_user->setText(duze);
        e_user->setCursorPosition(pos);
    });
    e_pass = new QLineEdit(this);
    e_pass->setObjectName("e_pass");
    e_pass->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Database or rehash errors are shown in a box instead of leaving the slot, and the dialog
        // stays open for another try.
        try {
            BitBtn1Click();
        } catch (const std::exception& e) {
            ui::ShowException(QString::fromUtf8(e.what()));
        }
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Użytkownik"), e_user);
    form->addRow(QStringLiteral("Hasło"), e_pass);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel);
    lay->addLayout(form);
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(BitBtn1);
    lay->addLayout(bl);

    q_user = new Dataset(this);
    q_user->setObjectName("q_user");
    q_user->setSql("select * from users u where u.aktywny = 1");

    // In the middle of the screen: the main window behind it may not be shown yet.
    adjustSize();
    if (const QScreen* ekran = QGuiApplication::primaryScreen())
        move(ekran->availableGeometry().center() - rect().center());
}

void Tform_identi::FormCreate(const QStringList& args)
{
    OpiszWersje(l_ver, l_udx);
    e_user->setText(DataModule1->DomyslnyUzytkownik);
    e_pass->setText(DataModule1->DomyslneHaslo);
    m_fokus = e_user;
    if (args.isEmpty()) {
        e_user->setFocus();
        return;
    }
    // 1 means nothing given, 2 a user, 3 a user then a password. With "/PASS:x /USER:JAN" the
    // password comes first and stays 2, so focus goes to the password field.
    int stan = 1;
    for (const QString& p : args) {
        const QString duze = p.toUpper();
        if (duze.startsWith(QLatin1String("/USER:"))) {
            e_user->setText(p.mid(6));
            stan = 2;
        }
        if (duze.startsWith(QLatin1String("/PASS:"))) {
            e_pass->setText(p.mid(6));
            if (stan == 2)
                stan = 3;
        }
    }
    m_fokus = stan == 1 ? static_cast<QWidget*>(e_user) : stan == 2 ? static_cast<QWidget*>(e_pass) : BitBtn1;
    m_fokus->setFocus();
}

void Tform_identi::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    // The exchange makes only the first paint schedule the work; later paints return here.
    if (std::exchange(m_pomalowane, true) || !poNamalowaniu)
        return;
    // After this paint has reached the screen, not within it.
    QTimer::singleShot(0, this, [this] { wykonajPoNamalowaniu(); });
}

bool Tform_identi::wykonajPoNamalowaniu()
{
    // Emptying poNamalowaniu before the call runs it at most once. Later calls only see the stored
    // failure.
    if (poNamalowaniu && !std::exchange(poNamalowaniu, {})())
        m_nieudane = true;
    if (m_nieudane)
        reject();
    return !m_nieudane;
}

void Tform_identi::BitBtn1Click()
{
    TDataModule1* dm = DataModule1;
    dm->IdUzytkownika = 0;
    // Pressing OK before the timer fired runs the pending work now; a failure has already rejected
    // the dialog.
    if (!wykonajPoNamalowaniu())
        return;
    // One read transaction is made and kept for later attempts; q_user is reopened only if it is
    // not active.
    if (!m_odczyt) {
        m_odczyt = std::make_unique<ReadTransaction>(dm->kontekst.polaczenie());
        q_user->setSession(&m_odczyt->transaction());
    }
    if (!q_user->isActive())
        q_user->open();
    const QString ident = e_user->text().toUpper();
    // Besides locate finding a row, the found identifier must equal the upper-cased input exactly.
    if (!q_user->locate("IDENTYFIKATOR", Value(ident)) || q_user->value("IDENTYFIKATOR").toString() != ident) {
        ui::MessageDlg(QStringLiteral("Błędne dane użytkownika lub hasła."), ui::DlgType::Information, {ui::Ok});
        return;
    }
    const QString zapisane = q_user->value("HASLO").toString();
    bool doZmiany = false;
    // Copies are captured; doZmiany is a local written by the thread, so every return path after
    // this waits for it first.
    std::future<bool> sprawdzenie = std::async(std::launch::async, [zapisane, haslo = e_pass->text(), &doZmiany] {
        return checkPassword(zapisane, haslo, &doZmiany);
    });
    // A false answer from the parallel work ends the login, once the hash thread has finished.
    if (wTrakcieSprawdzania && !std::exchange(wTrakcieSprawdzania, {})()) {
        sprawdzenie.wait();
        reject();
        return;
    }
    if (!sprawdzenie.get()) {
        ui::MessageDlg(QStringLiteral("Błędne dane użytkownika lub hasła."), ui::DlgType::Error, {ui::Ok});
        return;
    }
    const int idUser = q_user->value("ID_USER").toInt();
    // The rewrite commits in its own unit of work before the rights are read.
    if (doZmiany) {
        // A clear password from an older database, or a hash made at another cost, is
        // replaced by a fresh hash at once, where the column can hold one: a database left
        // unconverted (HASLO still 20 characters) keeps it until it is converted, and the
        // login goes on.
        UnitOfWork tr(*dm->ADConnection1);
        replaceStoredPassword(tr, idUser, e_pass->text(), zapisane);
        tr.commit();
    }
    dm->IdUzytkownika = idUser;
    dm->q_upr->close();
    dm->q_upr->params().set("ID_USER", idUser);
    dm->q_upr->open();
    // Right 1 decides entry; without it the id goes back to zero and the dialog stays open.
    if (dm->MaUprawnienie(1)) {
        dm->NazwaUzytkownika
            = q_user->value("IMIE").toString() + QStringLiteral(" ") + q_user->value("NAZWISKO").toString();
        accept();
        return;
    }
    ui::MessageDlg(QStringLiteral("Brak uprawnień."), ui::DlgType::Error, {ui::Ok});
    dm->IdUzytkownika = 0;
}
