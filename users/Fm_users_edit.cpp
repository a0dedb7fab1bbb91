/*
 * The user card over the USERS table, driven by the EditWindow base in the mode the list chooses.
 * Plain line edits are filled from t_users by pokazRekord and written back in przedZapisem; the
 * edits are not bound to the data. Before saving, przedZapisem rejects an identifier already used
 * by another user, ignoring case. Deleting is refused for a user marked UZYTY. The password edit
 * only ever sets a new salted hash.
 */
#include "users/Fm_users_edit.h"
#include "schema/Passwords.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace orven;
using namespace orven::okna;
using namespace orven::schemat;
using namespace orven::wspolne;

Tform_users_edit::Tform_users_edit(Kontekst& k, QWidget* owner) : EditWindow(k, owner)
{
    setObjectName("form_users_edit");
    setWindowTitle(QStringLiteral("Dane Użytkownika"));
    setWindowFlags(windowFlags() | Qt::Tool);

    // A new user's key comes from the table's insert trigger.
    ustawTabele(QStringLiteral("t_users"),
                {QStringLiteral("USERS"), QStringLiteral("ID_USER"), QString(), QStringLiteral("UZYTY")});
    t_users = m_tabela;
    // ID_USER is not required because a new row gets its key from the insert trigger.
    t_users->setRequired("ID_USER", false);
    t_users->setDisplayLabel("IDENTYFIKATOR", QStringLiteral("Identyfikator"));
    t_users->setRequired("IDENTYFIKATOR", true);

    // These lengths apply until pokazModalnie replaces them with the table's column sizes.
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
    // Użyty is display only; its value comes from the row.
    cbx_uzyty->setEnabled(false);
    // Identifiers are typed in upper case.
    connect(dbe_identyfikator, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int kursor = dbe_identyfikator->cursorPosition();
        dbe_identyfikator->setText(t.toUpper());
        dbe_identyfikator->setCursorPosition(kursor);
    });

    bt_rezygnuj = BitBtn1;
    bt_rezygnuj->setObjectName("bt_rezygnuj");
    bt_zapisz = BitBtn2;
    bt_zapisz->setObjectName("bt_zapisz");

    auto* pola = new QFormLayout;
    pola->addRow(QStringLiteral("Identyfikator"), dbe_identyfikator);
    pola->addRow(QStringLiteral("Imię"), dbe_imie);
    pola->addRow(QStringLiteral("Nazwisko"), dbe_nazwisko);
    pola->addRow(QStringLiteral("Adres e-mail"), dbe_email);
    pola->addRow(QString(), cbx_aktywny);
    pola->addRow(QString(), cbx_uzyty);
    pola->addRow(QStringLiteral("Hasło"), dbe_haslo);
    ustawUklad(pola);
}

// A new user starts active.
void Tform_users_edit::nowyRekord() { t_users->setValue("AKTYWNY", 1); }

void Tform_users_edit::pokazModalnie()
{
    // Typing stops at the column's size (the password edit holds the clear text, not the hash).
    const std::pair<QLineEdit*, const char*> dlugosci[] = {{dbe_identyfikator, "IDENTYFIKATOR"},
                                                           {dbe_imie, "IMIE"},
                                                           {dbe_nazwisko, "NAZWISKO"},
                                                           {dbe_email, "ADRES_EMAIL"}};
    // A column size is used only when the field exists and its size is positive. For example, IMIE
    // of size 40 limits the edit to 40 characters; otherwise the constructor's 50 stays.
    for (const auto& [e, pole] : dlugosci)
        if (const int i = t_users->fieldIndex(pole); i >= 0 && t_users->fields()[i].size > 0)
            e->setMaxLength(t_users->fields()[i].size);
    // The built-in user cannot be deactivated here.
    cbx_aktywny->setEnabled(kluczBiezacy().toInt() != 1);
    // The record is shown before editability is set and before the base opens the window modally.
    pokazRekord();
    ustawEdycje(tryb() != TrybEdycji::Pokaz);
    EditWindow::pokazModalnie();
}

void Tform_users_edit::pokazRekord()
{
    dbe_identyfikator->setText(t_users->value("IDENTYFIKATOR").toString());
    dbe_imie->setText(t_users->value("IMIE").toString());
    dbe_nazwisko->setText(t_users->value("NAZWISKO").toString());
    dbe_email->setText(t_users->value("ADRES_EMAIL").toString());
    cbx_aktywny->setChecked(t_users->value("AKTYWNY").toInt() == 1);
    cbx_uzyty->setChecked(t_users->value("UZYTY").toInt() == 1);
    // The password edit always starts empty, so the stored hash never reaches the screen.
    dbe_haslo->clear();
}

void Tform_users_edit::ustawEdycje(bool mozna)
{
    for (QLineEdit* e : {dbe_identyfikator, dbe_imie, dbe_nazwisko, dbe_email, dbe_haslo})
        e->setReadOnly(!mozna);
    if (!mozna)
        cbx_aktywny->setEnabled(false);
}

bool Tform_users_edit::potwierdzUsuniecie()
{
    // A user marked UZYTY cannot be deleted; the refusal returns false with no confirmation asked.
    if (t_users->value("UZYTY").toInt() == 1) {
        ui::MessageDlg(QStringLiteral("Użytkownik został użyty.\n\nUsuwanie zablokowane."), ui::DlgType::Information,
                       {ui::Ok});
        return false;
    }
    // Deleting goes ahead only on Yes; the question shows the first name and surname.
    return ui::MessageDlg(QStringLiteral("Czy usunąć użytkownika?\n\n") + t_users->value("IMIE").toString()
                              + QStringLiteral(" ") + t_users->value("NAZWISKO").toString(),
                          ui::DlgType::Confirmation, {ui::Yes, ui::No})
        == ui::Yes;
}

bool Tform_users_edit::identyfikatorZajety(const QString& ident)
{
    // The match ignores case on both sides. IS DISTINCT FROM excludes the row being edited.
    Query q(*transakcja(),
            "SELECT COUNT(*) FROM USERS WHERE UPPER(IDENTYFIKATOR) = UPPER(:IDENT) "
            "AND ID_USER IS DISTINCT FROM :ID_USER");
    q.bind("IDENT", ident);
    q.bind("ID_USER",
           t_users->state() == Dataset::State::Insert ? Value::null(FieldType::Integer) : t_users->value("ID_USER"));
    const Row r = q.fetchOne();
    q.close();
    // No result row counts as free; any count above zero means the identifier is taken.
    return !r.isEmpty() && r.value(0).toInt() > 0;
}

bool Tform_users_edit::przedZapisem()
{
    // The identifier is upper-cased again, so the check and the stored value use the same form as
    // the edit shows.
    const QString ident = dbe_identyfikator->text().toUpper();
    if (identyfikatorZajety(ident)) {
        ui::ShowMessage(QStringLiteral("Użytkownik o identyfikatorze \"") + ident
                        + QStringLiteral("\" już istnieje.\nPodaj inny identyfikator."));
        // On a clash, focus returns to the identifier and the save is stopped by returning false.
        dbe_identyfikator->setFocus();
        return false;
    }
    // A text is written only when it differs from what the edit showed of the row, so an
    // untouched field keeps its value (an empty text stays NULL or empty as it was).
    auto wpisz = [this](const char* pole, const QString& t) {
        if (t != t_users->value(pole).toString())
            t_users->setValue(pole, Value::textOrNull(t));
    };
    wpisz("IDENTYFIKATOR", ident);
    wpisz("IMIE", dbe_imie->text());
    wpisz("NAZWISKO", dbe_nazwisko->text());
    wpisz("ADRES_EMAIL", dbe_email->text());
    // AKTYWNY is always written, even when the box was not touched.
    t_users->setValue("AKTYWNY", cbx_aktywny->isChecked() ? 1 : 0);
    // Only a salted hash is stored; a new user always gets one.
    if (!dbe_haslo->text().isEmpty() || t_users->state() == Dataset::State::Insert)
        t_users->setValue("HASLO", hashPassword(dbe_haslo->text()));
    return true;
}
