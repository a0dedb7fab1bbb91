/*
 * Provides the password-change dialog and the check behind it. The dialog only shows the user's
 * name and collects three masked fields, accepting on its one button. The caller reads the fields
 * and passes them to ZmienHaslo. ZmienHaslo reads the user's stored value from USERS, verifies the
 * old password with checkPassword, and requires both new entries to match. It then writes the new
 * password with storePassword in the same transaction before committing.
 */
#include "Fm_zmianahasla.h"
#include "platform/data/UnitOfWork.h"
#include "Dm_main.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::schemat;

Tform_zmianahasla::Tform_zmianahasla(QWidget* owner) : QDialog(owner)
{
    setObjectName("form_zmianahasla");
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Użytkownik"), this));
    l_user = new QLabel(this);
    l_user->setObjectName("l_user");
    QFont f = l_user->font();
    f.setBold(true);
    l_user->setFont(f);
    lay->addWidget(l_user);
    auto mk = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    e_old = mk("e_old");
    e_new = mk("e_new");
    e_new1 = mk("e_new1");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Stare hasło"), e_old);
    form->addRow(QStringLiteral("Nowe hasło"), e_new);
    form->addRow(QStringLiteral("Potwierdź hasło"), e_new1);
    lay->addLayout(form);
    BitBtn1 = new QPushButton(QStringLiteral("Zmień hasło"), this);
    BitBtn1->setObjectName("BitBtn1");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(BitBtn1);
    lay->addLayout(bl);
    // The size is fixed to the layout's hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

// Checks in order: unknown user, wrong old password, then mismatched new entries. Each failure
// returns before commit, so nothing is written. Only after all three pass are storePassword and
// the commit reached.
QString ZmienHaslo(TDataModule1& dm, int idUser, const QString& stare, const QString& nowe, const QString& nowe1)
{
    UnitOfWork tr(*dm.ADConnection1);
    Query q(tr, "SELECT HASLO FROM USERS WHERE ID_USER = :ID_USER");
    q.bind("ID_USER", idUser);
    const Row r = q.fetchOne();
    // The query is closed before storePassword writes in the same transaction.
    q.close();
    if (r.isEmpty())
        return QStringLiteral("Błędny użytkownik.");
    if (!checkPassword(r.value(0).toString(), stare))
        return QStringLiteral("Błędne hasło.");
    if (nowe != nowe1)
        return QStringLiteral("Podane nowe hasło i potwierdzenie nowego hasła są rózne.");
    storePassword(tr, idUser, nowe1);
    tr.commit();
    return QStringLiteral("Hasło zostało zmienione.");
}
