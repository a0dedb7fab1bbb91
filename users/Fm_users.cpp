/*
 * A list window over the USERS table, ordered by identifier and keyed by ID_USER. Edit modes open
 * Tform_users_edit. The Alt+U action opens the permission editor for the current row, behind a
 * permission check, and refreshes the current user's own rights afterwards when that user was the
 * one edited.
 */
#include "users/Fm_users.h"
#include "users/Fm_upr.h"
#include "users/Fm_upr_show.h"
#include "users/Fm_users_edit.h"
#include "window/RejestrOkien.h"
#include "platform/ui/Messages.h"
#include <QLineEdit>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_users::Tform_users(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    setObjectName("form_users");
    setWindowTitle(QStringLiteral("Użytkownicy"));
    q_users = m_lista;
    q_users->setObjectName("q_users");
    q_users->setSession(&transakcjaOdczytu().transaction());
    // S_AKT is derived from AKTYWNY as 'Tak' or empty text, both cast to the same type so the
    // column has one type.
    q_users->setSql(
        "SELECT ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, "
        "CASE WHEN AKTYWNY = 1 THEN CAST('Tak' AS VARCHAR(3)) ELSE CAST('' AS VARCHAR(3)) END AS S_AKT, BLOKADA "
        "FROM USERS ORDER BY IDENTYFIKATOR");
    ustawPoleKlucza("ID_USER");

    AC_Sort = AC_Sortuj;
    AC_Sort->setObjectName("AC_Sort");
    AC_NadajUprawnienia = dodajAkcje(
        "AC_NadajUprawnienia", QStringLiteral("&Uprawnienia"), QKeySequence(Qt::ALT | Qt::Key_U),
        [this] { AC_NadajUprawnieniaExecute(); }, AC_Odswiez);
    AC_NadajUprawnienia->setToolTip(QStringLiteral("Nadawanie uprawnień"));
    AC_NadajUprawnienia->setStatusTip(QStringLiteral("Nadawanie uprawnień"));

    DBGrid1->setColumns({{"IDENTYFIKATOR", QStringLiteral("Identyfikator"), 112},
                         {"NAZWISKO", QStringLiteral("Nazwisko"), 229},
                         {"IMIE", QStringLiteral("Imię"), 246},
                         {"S_AKT", QStringLiteral("Aktywny"), 64}});
    q_users->setDisplayLabel("IDENTYFIKATOR", QStringLiteral("Identyfikator"));
    q_users->setDisplayLabel("NAZWISKO", QStringLiteral("Nazwisko"));
    q_users->setDisplayLabel("IMIE", QStringLiteral("Imię"));
    q_users->setDisplayLabel("S_AKT", QStringLiteral("Aktywny"));
    // OnCreate: the list is open from the start.
    q_users->open();
    // S_AKT is computed, so it is marked read-only after open, once the field exists.
    if (q_users->fieldIndex("S_AKT") >= 0)
        q_users->field("S_AKT").readOnly = true;
}

void Tform_users::otworzEdycje(TrybEdycji mode, const Value& key)
{
    // The edit window is owned here and deleted as soon as Otworz returns.
    std::unique_ptr<Tform_users_edit> okno(new Tform_users_edit(kontekst(), this));
    okno->Otworz(mode, key);
}

void Tform_users::AC_NadajUprawnieniaExecute()
{
    // The permission gate with id 11 decides whether the editor may open at all; when it refuses,
    // nothing happens.
    if (!okna::sprawdzUprawnienie(this, kontekst(), 11))
        return;
    // The key is read before the editor opens, because the same id is needed after it closes.
    const int id = biezacyKlucz().toInt();
    {
        std::unique_ptr<Tform_upr> okno(new Tform_upr(kontekst(), this));
        // The user id must be set before WczytajSchematUpr, which loads that user's grants.
        okno->IdUzytkownikaEdytowanego = id;
        okno->WczytajSchematUpr();
        // The name shown is the surname and first name of the list's current row.
        okno->e_uzytkownik->setText(q_users->value("NAZWISKO").toString() + QStringLiteral(" ")
                                    + q_users->value("IMIE").toString());
        ui::execModal(okno.get());
    }
    // One's own new rights apply at once.
    if (id == kontekst().uzytkownik.id && kontekst().odswiezUprawnienia)
        kontekst().odswiezUprawnienia();
}
