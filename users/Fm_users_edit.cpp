#include "users/Fm_users_edit.h"
#include "core/Dm_main.h"
#include "schema/Passwords.h"
#include "window/WindowServices.h"
#include "platform/ui/Messages.h"
#include "window/PickerCommon.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;

Tform_users_edit* form_users_edit = nullptr;

Tform_users_edit::Tform_users_edit(QWidget* owner) : QDialog(owner)
{
    setObjectName("form_users_edit");
    setWindowTitle(QStringLiteral("Dane Użytkownika"));
    setWindowFlags(windowFlags() | Qt::Tool);

    trs = std::make_unique<Transaction>(*DataModule1->ADConnection1);
    t_users = new Dataset(this);
    t_users->setObjectName("t_users");
    t_users->setSession(trs.get());
    t_users->setSql("SELECT ID_USER, IDENTYFIKATOR, IMIE, NAZWISKO, ADRES_EMAIL, AKTYWNY, UZYTY, HASLO FROM USERS");
    t_users->setUpdateTable("USERS", {"ID_USER"});
    // A new user's key comes from the table's insert trigger.
    t_users->setRequired("ID_USER", false);
    t_users->setDisplayLabel("IDENTYFIKATOR", QStringLiteral("Identyfikator"));
    t_users->setRequired("IDENTYFIKATOR", true);

    auto edit = [this](const char* nazwa, int dlugosc) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nazwa);
        e->setMaxLength(dlugosc);
        return e;
    };
    dbe_identyfikator = edit("dbe_identyfikator", 30);
    dbe_imie = edit("dbe_imie", 50);
    dbe_nazwisko = edit("dbe_nazwisko", 50);
    dbe_email = edit("dbe_email", 120);
    dbe_haslo = edit("dbe_haslo", 128);
    dbe_haslo->setEchoMode(QLineEdit::Password);
    cbx_aktywny = new QCheckBox(QStringLiteral("Aktywny"), this);
    cbx_aktywny->setObjectName("cbx_aktywny");
    cbx_uzyty = new QCheckBox(QStringLiteral("Użyty"), this);
    cbx_uzyty->setObjectName("cbx_uzyty");
    cbx_uzyty->setEnabled(false);
    // Identifiers are typed in upper case.
    connect(dbe_identyfikator, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int kursor = dbe_identyfikator->cursorPosition();
        dbe_identyfikator->setText(t.toUpper());
        dbe_identyfikator->setCursorPosition(kursor);
    });

    bt_rezygnuj = new QPushButton(QStringLiteral("Rezygnuj"), this);
    bt_rezygnuj->setObjectName("bt_rezygnuj");
    bt_rezygnuj->setAutoDefault(false);
    bt_zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    bt_zapisz->setObjectName("bt_zapisz");
    connect(bt_rezygnuj, &QPushButton::clicked, this, &Tform_users_edit::bt_rezygnujClick);
    connect(bt_zapisz, &QPushButton::clicked, this, chroniony([this] { bt_zapiszClick(); }));

    auto* pola = new QFormLayout;
    pola->addRow(QStringLiteral("Identyfikator"), dbe_identyfikator);
    pola->addRow(QStringLiteral("Imię"), dbe_imie);
    pola->addRow(QStringLiteral("Nazwisko"), dbe_nazwisko);
    pola->addRow(QStringLiteral("Adres e-mail"), dbe_email);
    pola->addRow(QString(), cbx_aktywny);
    pola->addRow(QString(), cbx_uzyty);
    pola->addRow(QStringLiteral("Hasło"), dbe_haslo);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bt_rezygnuj);
    przyciski->addWidget(bt_zapisz);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(pola);
    lay->addLayout(przyciski);
}

Tform_users_edit::~Tform_users_edit()
{
    // A pending edit or insert is dropped with the card.
    wycofaj();
    t_users->close();
}

void Tform_users_edit::wycofaj()
{
    try {
        if (t_users->state() == Dataset::State::Edit || t_users->state() == Dataset::State::Insert)
            t_users->cancel();
        if (trs->active())
            trs->rollback();
    } catch (const std::exception&) {
    }
}

void Tform_users_edit::otworzTabele()
{
    trs->ensureActive();
    t_users->close();
    t_users->open();
    // Typing stops at the column's size (the password edit holds the clear text, not the hash).
    const std::pair<QLineEdit*, const char*> pola[] = {
        {dbe_identyfikator, "IDENTYFIKATOR"}, {dbe_imie, "IMIE"}, {dbe_nazwisko, "NAZWISKO"}, {dbe_email, "ADRES_EMAIL"}};
    for (const auto& [e, pole] : pola)
        if (const int i = t_users->fieldIndex(pole); i >= 0 && t_users->fields()[i].size > 0)
            e->setMaxLength(t_users->fields()[i].size);
}

void Tform_users_edit::pokazRekord()
{
    dbe_identyfikator->setText(t_users->value("IDENTYFIKATOR").toString());
    dbe_imie->setText(t_users->value("IMIE").toString());
    dbe_nazwisko->setText(t_users->value("NAZWISKO").toString());
    dbe_email->setText(t_users->value("ADRES_EMAIL").toString());
    cbx_aktywny->setChecked(t_users->value("AKTYWNY").toInt() == 1);
    cbx_uzyty->setChecked(t_users->value("UZYTY").toInt() == 1);
    dbe_haslo->clear();
}

void Tform_users_edit::ustawEdycje(bool mozna)
{
    for (QLineEdit* e : {dbe_identyfikator, dbe_imie, dbe_nazwisko, dbe_email, dbe_haslo})
        e->setReadOnly(!mozna);
    if (!mozna)
        cbx_aktywny->setEnabled(false);
}

void Tform_users_edit::Otworz(int tryb, const Value& klucz)
{
    if (tryb < 1 || tryb > 4)
        return;
    otworzTabele();
    // The built-in user cannot be deactivated here.
    cbx_aktywny->setEnabled(klucz.toInt() != 1);
    const bool jest = !klucz.isNull() && t_users->locate("ID_USER", Value(klucz.toInt64()));
    const QString zmienione = QStringLiteral("Dane na formatce zostały zmienione.");
    switch (tryb) {
    case 1:
        if (!jest)
            return;
        pokazRekord();
        ustawEdycje(false);
        ui::execModal(this);
        return;
    case 2:
        if (!jest) {
            ui::MessageDlg(zmienione, ui::DlgType::Information, {ui::Ok});
            return;
        }
        t_users->edit();
        pokazRekord();
        ustawEdycje(true);
        ui::execModal(this);
        return;
    case 3:
        t_users->insert();
        t_users->setValue("AKTYWNY", 1);
        t_users->setValue("UZYTY", 0);
        pokazRekord();
        ustawEdycje(true);
        ui::execModal(this);
        return;
    case 4:
        if (!jest) {
            ui::MessageDlg(zmienione, ui::DlgType::Information, {ui::Ok});
            return;
        }
        if (t_users->value("UZYTY").toInt() == 1) {
            ui::MessageDlg(QStringLiteral("Użytkownik został użyty.\n\nUsuwanie zablokowane."),
                           ui::DlgType::Information, {ui::Ok});
            return;
        }
        if (ui::MessageDlg(QStringLiteral("Czy usunąć użytkownika?\n\n") + t_users->value("IMIE").toString()
                               + QStringLiteral(" ") + t_users->value("NAZWISKO").toString(),
                           ui::DlgType::Confirmation, {ui::Yes, ui::No})
            != ui::Yes)
            return;
        try {
            t_users->remove();
            trs->commit();
        } catch (...) {
            wycofaj();
            throw;
        }
        return;
    }
}

bool Tform_users_edit::identyfikatorZajety(const QString& ident)
{
    Query q(*trs, "SELECT COUNT(*) FROM USERS WHERE UPPER(IDENTYFIKATOR) = UPPER(:IDENT) "
                  "AND ID_USER IS DISTINCT FROM :ID_USER");
    q.bind("IDENT", ident);
    q.bind("ID_USER", t_users->state() == Dataset::State::Insert ? Value::null(FieldType::Integer)
                                                                  : t_users->value("ID_USER"));
    const Row r = q.fetchOne();
    q.close();
    return !r.isEmpty() && r.value(0).toInt() > 0;
}

void Tform_users_edit::bt_zapiszClick()
{
    const Dataset::State stan = t_users->state();
    if (stan != Dataset::State::Edit && stan != Dataset::State::Insert) {
        accept();
        return;
    }
    const QString ident = dbe_identyfikator->text().toUpper();
    if (identyfikatorZajety(ident)) {
        ui::ShowMessage(QStringLiteral("Użytkownik o identyfikatorze \"") + ident
                        + QStringLiteral("\" już istnieje.\nPodaj inny identyfikator."));
        dbe_identyfikator->setFocus();
        return;
    }
    auto tekst = [](const QLineEdit* e) { return e->text().isEmpty() ? Value::null(FieldType::String) : Value(e->text()); };
    t_users->setValue("IDENTYFIKATOR", ident.isEmpty() ? Value::null(FieldType::String) : Value(ident));
    t_users->setValue("IMIE", tekst(dbe_imie));
    t_users->setValue("NAZWISKO", tekst(dbe_nazwisko));
    t_users->setValue("ADRES_EMAIL", tekst(dbe_email));
    t_users->setValue("AKTYWNY", cbx_aktywny->isChecked() ? 1 : 0);
    // Only a salted hash is stored; a new user always gets one.
    if (!dbe_haslo->text().isEmpty() || stan == Dataset::State::Insert)
        t_users->setValue("HASLO", hashPassword(dbe_haslo->text()));
    try {
        t_users->post();
    } catch (const DbError& e) {
        // The card stays open with what was typed; nothing was written.
        if (trs->active())
            trs->rollback();
        trs->start();
        throw DbError(core::tlumaczBladBazy(e, t_users), e.gdsCode(), e.sqlCode());
    }
    try {
        trs->commit();
    } catch (...) {
        if (trs->active())
            trs->rollback();
        reject();
        throw;
    }
    dbe_haslo->clear();
    accept();
}

void Tform_users_edit::bt_rezygnujClick()
{
    reject();
}

void Tform_users_edit::reject()
{
    wycofaj();
    QDialog::reject();
}
