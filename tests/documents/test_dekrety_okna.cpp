// The posting-template windows, offscreen with the modal windows scripted: a
// template changed under the record lock, its positions written on its own
// transaction and undone by "Rezygnuj", variables inserted at the caret.
#include "window/RejestrOkien.h"
#include "documents/Okna.h"
#include "documents/Fm_dekrety.h"
#include "documents/Fm_dekrety_edit.h"
#include "documents/Fm_dekrety_poz_edit.h"
#include "documents/Fm_zmienne_dok.h"
#include "documents/rules/Dekrety.h"
#include "tests/registers/RegistersFixture.h"
#include <QToolButton>

using namespace orven;
using namespace orven::test;

namespace {

// Fixture on the workstation setup: the window registry filled and two templates of document type
// 1 committed before any window opens, so every test sees them as committed rows.
class DekretyOkna : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        // Registering the windows is what lets fabrykaMdi("AC_MN_Dekrety") find the template
        // window's factory in both tests.
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        // The templates are written and committed on the connection inna, not through the window,
        // so the windows read them as already stored data.
        Transaction tr(*inna);
        tr.start();
        // Only "Składki" keeps its id and carries one position (accounts 201 and 702);
        // "Alternatywny" has none, which is why q_dekrety shows two rows for type 1.
        skladki = dokumenty::DodajDekret(
            tr, QStringLiteral("Składki"), 1, true,
            {{0, QStringLiteral("Składka"), QStringLiteral("201"), QStringLiteral("702"), QStringLiteral("Kwota")}});
        dokumenty::DodajDekret(tr, QStringLiteral("Alternatywny"), 1, false, {});
        tr.commit();
    }
    int ile(const QString& sql) { return scalar(sql).toInt(); }
    QString tekst(const QString& sql) { return scalar(sql).toString(); }
    // Id of the "Składki" template; zero until SetUp has run.
    int skladki = 0;
};

// Picks a variable by its code in the picker.
ui::ScriptedModal::Handler zmienna(const QString& kod)
{
    // The handler answers the variable picker: it moves q_zmienne to the row whose KOD matches,
    // clicks BitBtn1 and hands back the dialog's result to the button that opened the picker.
    return [kod](QDialog* d) {
        auto* z = qobject_cast<Tform_zmienne_dok*>(d);
        EXPECT_TRUE(z->q_zmienne->locate("KOD", Value(kod)));
        z->BitBtn1->click();
        return z->result();
    };
}

} // namespace

TEST_F(DekretyOkna, TemplateChangedUnderTheLockWithItsPositions)
{
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QStringLiteral("AC_MN_Dekrety"));
    ASSERT_TRUE(bool(fabryka));
    std::unique_ptr<QWidget> okno(fabryka(nullptr, DataModule1->kontekst));
    auto* d = qobject_cast<Tform_dekrety*>(okno.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Definicje dekretów"));
    // The template grid follows the group and type selection, so group 1 and type 1 must be
    // located before the "Składki" row can be found.
    ASSERT_TRUE(d->q_grupy->locate("ID_DOK_GRUPY", Value(1)));
    ASSERT_TRUE(d->q_typy->locate("ID_DOK_TYP", Value(1)));
    ASSERT_EQ(d->q_dekrety->rowCount(), 2);
    ASSERT_TRUE(d->q_dekrety->locate("ID_DEKRET", Value(skladki)));

    // Each handler pushed on modal answers the next modal dialog, and handlers pushed from inside
    // a handler answer the dialogs that one opens.
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;

    // Held by another workstation: refused, nothing shown.
    exec(QStringLiteral("UPDATE DEKRETY SET BLOKADA = 99 WHERE ID_DEKRET = %1").arg(skladki));
    d->AC_Popraw->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Rekord zablokowany przez innego użytkownika.")});
    EXPECT_TRUE(modal.shown.isEmpty());
    exec(QStringLiteral("UPDATE DEKRETY SET BLOKADA = 0 WHERE ID_DEKRET = %1").arg(skladki));

    // Changed: locked while open, a position added with variables at the caret, saved.
    int blokadaWTrakcie = -1;
    modal.push([&](QDialog* dlg) {
        auto* e = qobject_cast<Tform_dekrety_edit*>(dlg);
        blokadaWTrakcie = ile(QStringLiteral("SELECT BLOKADA FROM DEKRETY WHERE ID_DEKRET = %1").arg(skladki));
        EXPECT_EQ(e->e_kod->text(), QStringLiteral("SKL"));
        EXPECT_EQ(e->q_poz->rowCount(), 1);
        wyczysc(e->e_nazwa);
        wpisz(e->e_nazwa, QStringLiteral("Składki roczne"));
        modal.push([&](QDialog* p) {
            auto* poz = qobject_cast<Tform_dekrety_poz_edit*>(p);
            // Two spaces with the caret at 8, between them ("Składka " is 8 characters); the
            // 8-character "[DOK_NR]" goes in there, giving "Składka [DOK_NR] roczna" with the
            // caret moved to 8 + 8 = 16.
            poz->e_opis->setText(QStringLiteral("Składka  roczna"));
            poz->e_opis->setCursorPosition(8);
            modal.push(zmienna(QStringLiteral("DOK_NR")));
            poz->b_zm_opis->click();
            EXPECT_EQ(poz->e_opis->text(), QStringLiteral("Składka [DOK_NR] roczna"));
            EXPECT_EQ(poz->e_opis->cursorPosition(), 16);
            // Caret at the end of "201-", so the variable is appended: "201-[KTH_NR]".
            poz->e_konto_wn->setText(QStringLiteral("201-"));
            poz->e_konto_wn->setCursorPosition(4);
            modal.push(zmienna(QStringLiteral("KTH_NR")));
            poz->b_zm_wn->click();
            EXPECT_EQ(poz->e_konto_wn->text(), QStringLiteral("201-[KTH_NR]"));
            // BitBtn2 saves a dialog and BitBtn1 cancels it, both here and in the template dialog.
            poz->BitBtn2->click();
            return poz->result();
        });
        e->AC_PozDodaj->trigger();
        // The new position is already in the dialog's grid before the template is saved.
        EXPECT_EQ(e->q_poz->rowCount(), 2);
        e->BitBtn2->click();
        return e->result();
    });
    d->AC_Popraw->trigger();
    EXPECT_EQ(blokadaWTrakcie, 1);
    EXPECT_EQ(tekst(QStringLiteral("SELECT NAZWA FROM DEKRETY WHERE ID_DEKRET = %1").arg(skladki)),
              QStringLiteral("Składki roczne"));
    // Saving the template releases the lock it took when the dialog opened.
    EXPECT_EQ(ile(QStringLiteral("SELECT BLOKADA FROM DEKRETY WHERE ID_DEKRET = %1").arg(skladki)), 0);
    EXPECT_EQ(
        ile(QStringLiteral("SELECT COUNT(*) FROM DEKRETY_POZ WHERE ID_DEKRET = %1 AND OPIS = 'Składka [DOK_NR] roczna' "
                           "AND KONTO_WN = '201-[KTH_NR]'")
                .arg(skladki)),
        1);
    // The grid of the window is refreshed with the saved name without moving off the row.
    EXPECT_EQ(d->q_dekrety->value("NAZWA").toString(), QStringLiteral("Składki roczne"));

    // "Rezygnuj": the name and the position added meanwhile go back, the lock is released.
    modal.push([&](QDialog* dlg) {
        auto* e = qobject_cast<Tform_dekrety_edit*>(dlg);
        // wpisz appends to the name, so it would read "Składki roczne X" had it been saved.
        wpisz(e->e_nazwa, QStringLiteral(" X"));
        modal.push([&](QDialog* p) {
            auto* poz = qobject_cast<Tform_dekrety_poz_edit*>(p);
            poz->e_opis->setText(QStringLiteral("Na chwilę"));
            poz->BitBtn2->click();
            return poz->result();
        });
        e->AC_PozDodaj->trigger();
        EXPECT_EQ(e->q_poz->rowCount(), 3);
        e->BitBtn1->click();
        return e->result();
    });
    d->AC_Popraw->trigger();
    EXPECT_EQ(tekst(QStringLiteral("SELECT NAZWA FROM DEKRETY WHERE ID_DEKRET = %1").arg(skladki)),
              QStringLiteral("Składki roczne"));
    EXPECT_EQ(ile(QStringLiteral("SELECT BLOKADA FROM DEKRETY WHERE ID_DEKRET = %1").arg(skladki)), 0);
    // Cancelling the template undoes the position added inside it too, leaving the two saved
    // positions.
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DEKRETY_POZ WHERE ID_DEKRET = %1").arg(skladki)), 2);

    // A new template of the kind, with a position, saved together.
    modal.push([&](QDialog* dlg) {
        auto* e = qobject_cast<Tform_dekrety_edit*>(dlg);
        wpisz(e->e_nazwa, QStringLiteral("Nowy"));
        modal.push([&](QDialog* p) {
            auto* poz = qobject_cast<Tform_dekrety_poz_edit*>(p);
            poz->e_opis->setText(QStringLiteral("Pozycja"));
            poz->BitBtn2->click();
            return poz->result();
        });
        e->AC_PozDodaj->trigger();
        e->BitBtn2->click();
        return e->result();
    });
    d->AC_Dodaj->trigger();
    // The join counts one row only if the new template of type 1 was stored together with its
    // single position.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DEKRETY D JOIN DEKRETY_POZ P ON P.ID_DEKRET = D.ID_DEKRET "
                  "WHERE D.NAZWA = 'Nowy' AND D.ID_DOK_TYP = 1"),
              1);
    EXPECT_EQ(d->q_dekrety->rowCount(), 3);
}

// A position changed in its own window: "Zapisz" keeps the change for the template's
// save, "Rezygnuj" leaves the position as it was, whatever the template does next.
TEST_F(DekretyOkna, PositionChangedThenSavedOrCancelledInsideItsTemplate)
{
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QStringLiteral("AC_MN_Dekrety"));
    std::unique_ptr<QWidget> okno(fabryka(nullptr, DataModule1->kontekst));
    auto* d = qobject_cast<Tform_dekrety*>(okno.get());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->q_grupy->locate("ID_DOK_GRUPY", Value(1)));
    ASSERT_TRUE(d->q_typy->locate("ID_DOK_TYP", Value(1)));
    ASSERT_TRUE(d->q_dekrety->locate("ID_DEKRET", Value(skladki)));
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    const struct {
        const char* nazwa;
        bool zapisz;
        const char* opis; // the position afterwards
    } przypadki[] = {{"Zapisz", true, "Zmieniona"}, {"Rezygnuj", false, "Przed"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Resetting OPIS before each case gives both cases the same start, since the "Zapisz" case
        // leaves "Zmieniona" stored.
        exec(QStringLiteral("UPDATE DEKRETY_POZ SET OPIS = 'Przed' WHERE ID_DEKRET = %1").arg(skladki));
        // Filled by the handler with the position's OPIS as the template dialog sees it after the
        // position dialog closes.
        QString wSzablonie;
        modal.push([&](QDialog* dlg) {
            auto* e = qobject_cast<Tform_dekrety_edit*>(dlg);
            modal.push([&](QDialog* q) {
                auto* poz = qobject_cast<Tform_dekrety_poz_edit*>(q);
                EXPECT_EQ(poz->e_opis->text(), QStringLiteral("Przed"));
                poz->e_opis->setText(QStringLiteral("Zmieniona"));
                (p.zapisz ? poz->BitBtn2 : poz->BitBtn1)->click();
                return poz->result();
            });
            e->AC_PozPopraw->trigger();
            wSzablonie = e->q_poz->value("OPIS").toString();
            // The template is saved in both cases, so the "Rezygnuj" case shows that cancelling
            // the position alone keeps "Przed".
            e->BitBtn2->click();
            return e->result();
        });
        d->AC_Popraw->trigger();
        // One template dialog and one position dialog per case; the list is cleared so the next
        // case counts afresh.
        EXPECT_EQ(modal.shown.size(), 2);
        modal.shown.clear();
        EXPECT_EQ(wSzablonie, QString::fromUtf8(p.opis));
        EXPECT_EQ(tekst(QStringLiteral("SELECT OPIS FROM DEKRETY_POZ WHERE ID_DEKRET = %1").arg(skladki)),
                  QString::fromUtf8(p.opis));
        EXPECT_EQ(ile(QStringLiteral("SELECT BLOKADA FROM DEKRETY WHERE ID_DEKRET = %1").arg(skladki)), 0);
        EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    }
}
