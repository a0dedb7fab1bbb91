// The company windows driven through the scripted seams on a real database: the
// card's lock across two workstations and after a failed commit, the closing refused
// over unsaved edits and committed on its own, the rates and accounts dialogs with bad input and the
// confirmed delete, the print-definition picker's refusals, show mode closing and
// changing the print lists each committed at once, and the register's refresh
// leaving other windows' work alone.
#include "SpolkiFixture.h"
#include "registers/Fm_lista_miejsc.h"
#include "registers/Fm_rach_edit.h"
#include "registers/Fm_spolki.h"
#include "registers/Fm_spolki_edit.h"
#include "registers/Fm_spolki_edit_osoby.h"
#include "registers/Fm_spolki_edit_skladki.h"
#include "documents/DM_Raporty.h"
#include "platform/report/Report.h"
#include "common/RecordLock.h"
#include "registers/rules/DefinicjeWydrukow.h"
#include "registers/rules/ZamykanieOkresu.h"
#include <QTest>
#include <QToolButton>

using namespace orven;
using namespace orven::test;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

// Drives the company card (Tform_spolki_edit) through scripted dialogs and messages on a real
// database, always on company 1.
class CompanyCard : public SpolkiTest {
protected:
    // Runs `body` while the card is open in a mode, then lets it close with `zamknij`.
    void karta(TrybEdycji tryb, const std::function<void(Tform_spolki_edit&)>& body)
    {
        // The card's dialog script is queued before Otworz, where the card is opened. Otherwise
        // the body would have nothing to run against.
        Tform_spolki_edit k(dm->kontekst);
        modal.push([&](QDialog*) {
            body(k);
            // If the body already ended the card, nothing more is clicked. Otherwise BitBtn1 is
            // clicked, or BitBtn2 when BitBtn1 is hidden, so the script always closes the card and
            // returns its result.
            if (k.isVisible() || k.result() == 0)
                k.BitBtn1->isVisible() ? k.BitBtn1->click() : k.BitBtn2->click();
            return k.result();
        });
        k.Otworz(tryb, Value(1));
    }
    static void wpiszPole(QWidget* okno, const char* nazwa, const QString& t)
    {
        // Finds the edit by object name among the window's children. A failed ASSERT here ends
        // only this helper, and the test goes on.
        auto* e = okno->findChild<QLineEdit*>(QLatin1String(nazwa));
        ASSERT_NE(e, nullptr) << nazwa;
        e->setText(t);
    }

    // Collects the texts of the messages the windows show, read back with last, texts and entries.
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
};

TEST_F(CompanyCard, LockHoldsAgainstASecondWorkstationUntilTheCardCloses)
{
    // The value -1 stays only if the body never ran, so the later check on 1 also proves the card
    // opened.
    int trzymana = -1;
    // Starts at Zalozona so the check on Zablokowana fails unless the second workstation's attempt
    // actually ran.
    RecordLock::Wynik druga = RecordLock::Wynik::Zalozona;
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        EXPECT_TRUE(k.BlokadaWlasna());
        EXPECT_TRUE(k.DoZatwierdzenia());
        trzymana = blokada("SPOLKI", "ID_SPOLKI", 1);
        // The second workstation uses its own connection and transaction, under workstation number
        // 7. The attempt is rolled back so it leaves nothing.
        Transaction t(*inna);
        t.start();
        druga = RecordLock(t, "SPOLKI", "ID_SPOLKI").zaloz(Value(1), 7);
        t.rollback();
        // A second card on this workstation is refused as well.
        Tform_spolki_edit k2(dm->kontekst);
        // A second card is opened while k still holds the lock. It ends without its own lock and
        // with nothing to approve. The refusal text is checked once the body is done.
        k2.Otworz(TrybEdycji::Popraw, Value(1));
        EXPECT_FALSE(k2.BlokadaWlasna());
        EXPECT_FALSE(k2.DoZatwierdzenia());
    });
    EXPECT_EQ(trzymana, 1);
    EXPECT_EQ(druga, RecordLock::Wynik::Zablokowana);
    EXPECT_TRUE(msg.texts().contains(QStringLiteral("Rekord zablokowany przez innego użytkownika.")));
    // Once the card has closed, the lock column for company 1 reads 0 again.
    EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 0);
}

TEST_F(CompanyCard, SaveWritesTheRowAndRefusesBadInputKeepingTheCardOpen)
{
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        // Eighty-one characters is over the street's limit. The refusal names the field, and the
        // card's result stays 0.
        wpiszPole(&k, "DBEdit_ADR_ULICA", QString(81, QChar(u'ł')));
        k.BitBtn2->click();
        EXPECT_TRUE(msg.last().contains("Ulica")) << msg.last().toStdString();
        EXPECT_EQ(k.result(), 0); // still open
        // The street is corrected in the same round so that the impossible 30 February is the only
        // fault left.
        wpiszPole(&k, "DBEdit_KW_DATA_WPISU", "2023/02/30");
        wpiszPole(&k, "DBEdit_ADR_ULICA", QStringLiteral("Płocka"));
        k.BitBtn2->click();
        EXPECT_TRUE(msg.last().contains("Data wpisu")) << msg.last().toStdString();
        // With both fields valid, this click saves and closes the card. The committed values are
        // read back afterwards.
        wpiszPole(&k, "DBEdit_KW_DATA_WPISU", "1998/05/04");
        k.BitBtn2->click();
    });
    EXPECT_EQ(scalar("SELECT ADR_ULICA FROM SPOLKI WHERE ID_SPOLKI = 1").toString(), QStringLiteral("Płocka"));
    EXPECT_EQ(scalar("SELECT KW_DATA_WPISU FROM SPOLKI WHERE ID_SPOLKI = 1").toDate(), QDate(1998, 5, 4));
    EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 0);
}

TEST_F(CompanyCard, ClosingIsRefusedOverUnsavedEditsAndCommitsOnItsOwn)
{
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        wpiszPole(&k, "DBEdit_ADR_ULICA", QStringLiteral("Nowa"));
        k.AC_ZakmnijOkres->trigger();
        EXPECT_EQ(msg.last(), ZamykanieOkresu::tekstNiezapisane());
        // After the refused close, "Rezygnuj" is used so the unsaved street never reaches the
        // database.
        k.BitBtn1->click(); // "Rezygnuj" drops the edit
    });
    EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_OKRES = 1").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT ADR_ULICA FROM SPOLKI WHERE ID_SPOLKI = 1").isNull());

    msg.clear();
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        // No edits are pending this time, so the period closes.
        k.AC_ZakmnijOkres->trigger();
        // Committed at once, whatever the card does next.
        EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_OKRES = 1").toInt(), 1);
        EXPECT_EQ(k.q_skladki->rowCount(), 2);
        k.BitBtn1->click();
    });
    EXPECT_EQ(msg.last(), ZamykanieOkresu::tekstZamknieto());
    // The card was cancelled, yet the period stays closed, because closing committed independently
    // of the card.
    EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_OKRES = 1").toInt(), 1);
    EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 0);
}

// A commit the engine refuses is told and the card stays open with its work and its
// lock; "Zapisz" once the cause is gone saves it, "Rezygnuj" gives it up.
TEST_F(CompanyCard, FailedFinalCommitKeepsTheCardWithItsWorkAndLock)
{
    // While AWARIA has a row, the engine refuses the commit of any transaction that holds this street.
    exec("CREATE TABLE AWARIA (X INTEGER)");
    exec("CREATE EXCEPTION E_ODRZUCONY 'zapis odrzucony'");
    exec("CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN "
         "IF (EXISTS (SELECT 1 FROM AWARIA) AND EXISTS (SELECT 1 FROM SPOLKI WHERE ADR_ULICA = 'Odrzucona')) THEN "
         "EXCEPTION E_ODRZUCONY; END");
    // Two passes share one setup. The first retries "Zapisz" after the cause is removed; the
    // second gives up with "Rezygnuj".
    for (const bool ponow : {true, false}) {
        SCOPED_TRACE(ponow ? "Zapisz again" : "Rezygnuj");
        // AWARIA is emptied and the street cleared before the row goes back into AWARIA. In the
        // second pass the street still holds 'Odrzucona' from the first, and an earlier insert
        // would have its own commit refused by the trigger.
        exec("DELETE FROM AWARIA");
        exec("UPDATE SPOLKI SET ADR_ULICA = NULL WHERE ID_SPOLKI = 1");
        exec("INSERT INTO AWARIA (X) VALUES (1)");
        msg.clear();
        // The card is given a context whose connection sees the new trigger.
        Connection polaczenie;
        polaczenie.open(test::embeddedParams(orvenPath));
        // A copy of the shared context with only the database connection swapped, so the card
        // works over the connection opened after the trigger was created.
        Kontekst kontekst = dm->kontekst;
        kontekst.orven = &polaczenie;
        Tform_spolki_edit k(kontekst);
        modal.push([&](QDialog*) {
            bool zamknieta = false;
            // Records whether the dialog finished, so the test can tell a refused save from a
            // closed card.
            QObject::connect(&k, &QDialog::finished, [&] { zamknieta = true; });
            EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 1);
            wpiszPole(&k, "DBEdit_ADR_ULICA", QStringLiteral("Odrzucona"));
            // The trigger refuses this commit. The card must stay open, still holding lock value 1
            // and the typed street in t_spolki.
            k.BitBtn2->click();
            EXPECT_FALSE(zamknieta);
            EXPECT_EQ(msg.entries.size(), 1);
            EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                << msg.last().toStdString();
            EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 1);
            EXPECT_EQ(k.t_spolki->value("ADR_ULICA").toString(), QStringLiteral("Odrzucona"));
            // Only in the retry pass is the cause removed, so the second "Zapisz" commits.
            if (ponow)
                exec("DELETE FROM AWARIA");
            (ponow ? k.BitBtn2 : k.BitBtn1)->click();
            EXPECT_TRUE(zamknieta);
            return k.result();
        });
        k.Otworz(TrybEdycji::Popraw, Value(1));
        // Still exactly the one message: neither the successful retry nor the cancel adds another.
        EXPECT_EQ(msg.entries.size(), 1) << msg.texts().join("|").toStdString();
        EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 0);
        const Value ulica = scalar("SELECT ADR_ULICA FROM SPOLKI WHERE ID_SPOLKI = 1");
        if (ponow) {
            EXPECT_EQ(ulica.toString(), QStringLiteral("Odrzucona"));
        } else {
            EXPECT_TRUE(ulica.isNull());
        }
    }
    // Left empty so later commits on this database are not refused by the trigger.
    exec("DELETE FROM AWARIA");
}

TEST_F(CompanyCard, ShowModeClosesAndChangesPrintListsEachCommittedAtOnce)
{
    // A separate connection to the print-definition database. The definition rows are committed
    // there so the card's own connection can see them.
    Connection udx;
    udx.open(test::embeddedParams(dm->con_an->params().database));
    test::execCommitted(udx, "INSERT INTO DEF_AN_GR (ID_AN_GR, GRUPA) VALUES (3, 'Upomnienia')");
    test::execCommitted(udx,
                        "INSERT INTO DEF_AN (ID_AN, ID_AN_TYP, ID_AN_GR, NAZWA, ID_ZAPYTANIA_WYN, AKTYWNA) "
                        "VALUES (5, 2, 3, 'Upomnienie', 0, 1)");
    test::execCommitted(udx,
                        "INSERT INTO DEF_AN_RAPORTY (ID_AN_RAPORT, ID_AN, NAZWA_RAP, AKTYWNY) "
                        "VALUES (50, 5, 'Wzór', 1)");
    // An existing print-list row, 'Stary', under source 1. Deleting it is later checked by its
    // description.
    exec("INSERT INTO RPT_UDX (ID_RPT_ZRODLO, ID_SPOLKI, ID_AN, ID_AN_RAPORT, OPIS) VALUES (1, 1, 7, 70, 'Stary')");
    // Another workstation holds the company for modify.
    exec("UPDATE SPOLKI SET BLOKADA = 7 WHERE ID_SPOLKI = 1");
    karta(TrybEdycji::Pokaz, [&](Tform_spolki_edit& k) {
        EXPECT_EQ(k.BitBtn2->text(), QStringLiteral("Zamknij"));
        // Closing the period stays available in show mode, and takes effect without "Zapisz".
        EXPECT_TRUE(k.AC_ZakmnijOkres->isEnabled());
        k.AC_ZakmnijOkres->trigger();
        // Committed at once, while the card is still open.
        EXPECT_EQ(msg.last(), ZamykanieOkresu::tekstZamknieto());
        EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_OKRES = 1").toInt(), 1);
        EXPECT_EQ(k.q_skladki->rowCount(), 2);

        // Each print list has its own delete action, named by its source number. The list for
        // ZrodloSkladki is looked up this way.
        auto* minus = k.findChild<QAction*>(QStringLiteral("AC_Usun_RPT_UDX_%1").arg(int(ZrodloSkladki)));
        ASSERT_NE(minus, nullptr);
        EXPECT_TRUE(minus->isEnabled());
        // The delete asks first; the queued Yes confirms it, and the row is gone from the grid and
        // the database at once.
        msg.answer(ui::Yes);
        minus->trigger();
        EXPECT_EQ(k.q_rpt_udx_SKL->rowCount(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM RPT_UDX WHERE OPIS = 'Stary'").toInt(), 0);
        // The picker is accepted as shown. The added row is stored with source 3 and definition 5,
        // the only active definition inserted above.
        modal.push([](QDialog*) { return int(QDialog::Accepted); });
        k.AC_Dodaj_RPT_UDXExecute(ZrodloUpomnienia);
        EXPECT_EQ(k.q_rpt_udx_UP->rowCount(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM RPT_UDX WHERE ID_RPT_ZRODLO = 3 AND ID_AN = 5").toInt(), 1);
        // Persons and accounts stay shown only.
        k.AC_RACH_UsunExecute();
    });
    EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_OKRES = 1").toInt(), 1);
    // After closing, one print row is left: the one just added, since 'Stary' was deleted.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RPT_UDX").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK_OKRES").toInt(), 2);
    // The other workstation's lock is left as it was.
    EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 7);
}

TEST_F(CompanyCard, RatesRefuseBadAmountsAndWaitForTheCardsSave)
{
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        // Script for the rates dialog. "abc" is refused naming the field, 31,255 is refused for
        // its third decimal, and 31,25 is accepted.
        modal.push([&](QDialog* d) {
            wpiszPole(d, "e_KWOTA_M", "abc");
            static_cast<Tform_spolki_skladki*>(d)->BitBtn1->click();
            EXPECT_TRUE(msg.last().contains(QStringLiteral("Składka za 1 ha powierzchni zmeliorowanej")));
            wpiszPole(d, "e_KWOTA_M", "31,255");
            static_cast<Tform_spolki_skladki*>(d)->BitBtn1->click();
            EXPECT_TRUE(msg.last().contains("2 miejsca"));
            // The minimum stays shut while the card's box is clear.
            EXPECT_TRUE(d->findChild<QLineEdit*>("e_MIN_KWOTA_SKL")->isReadOnly());
            wpiszPole(d, "e_KWOTA_M", "31,25");
            static_cast<Tform_spolki_skladki*>(d)->BitBtn1->click();
            return d->result();
        });
        k.AC_Skladki->trigger();
        // The dialog wrote 31.25 into the card's pending rates only. The database still holds
        // 25.50 until the card saves.
        EXPECT_EQ(k.q_skladki->value("KWOTA_M").toMoney(), Money::parse("31.25").value());
        EXPECT_EQ(scalar("SELECT KWOTA_M FROM SPOLKI_OKR WHERE ID_OKRES = 1").toMoney(), Money::parse("25.50").value());
        k.BitBtn1->click(); // "Rezygnuj" throws the rates away
    });
    EXPECT_EQ(scalar("SELECT KWOTA_M FROM SPOLKI_OKR WHERE ID_OKRES = 1").toMoney(), Money::parse("25.50").value());
}

// A rate per hectare is bounded by what the company's area makes of it: charged over
// all its 1 000 ha it must still fit a document's amount, so 10^14 zł per hectare (which
// the rate's own column would hold) is refused with the largest rate allowed.
TEST_F(CompanyCard, RatesAreBoundSoTheirContributionFitsADocument)
{
    // Member 1 of the fixture holds them.
    exec("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW) "
         "VALUES (1, 1, '1/1', 1, 1, 600, 100, 700)");
    exec("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW) "
         "VALUES (2, 1, '1/2', 1, 1, 300, 0, 300)");
    // An inactive parcel is charged nothing and bounds nothing.
    exec("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW) "
         "VALUES (3, 1, '1/3', 1, 0, 9000, 0, 9000)");
    // Amounts are formatted with non-breaking spaces as group separators and before "zł". The
    // largest rate, 9 999 999 999,99, is the one that still fits when charged over 1 000 ha.
    const QString najwyzej = QStringLiteral("kwota może wynosić najwyżej 9\u00A0999\u00A0999\u00A0999,99\u00A0zł.");
    QStringList odmowy;
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        modal.push([&](QDialog* d) {
            auto* okno = static_cast<Tform_spolki_skladki*>(d);
            for (const char* pole : {"e_KWOTA_M", "e_KWOTA_D"}) {
                // 10^14 is over the largest rate.
                wpiszPole(d, pole, QStringLiteral("100000000000000"));
                okno->BitBtn1->click();
                odmowy << msg.last();
                // 10 000 000 000 is just one grosz above the largest rate, so it is refused with
                // the same text.
                wpiszPole(d, pole, QStringLiteral("10 000 000 000"));
                okno->BitBtn1->click();
                odmowy << msg.last();
                // Each field is reset to a valid value before the next one is tried, so each
                // refusal comes from the field under test.
                wpiszPole(d, pole, QStringLiteral("25,50"));
            }
            // Each bad cost gets its own reason: too many decimals, unparsable text including an
            // exponent and "-0", or a negative amount. The expected list below keeps this order.
            for (const QString& zle :
                 {QStringLiteral("5,555"), QStringLiteral("1e3"), QStringLiteral("-0"), QStringLiteral("-5"),
                  QStringLiteral("12 345,678"), QStringLiteral("abc"), QStringLiteral("\U0001F600")}) {
                wpiszPole(d, "e_KOSZTY_UPOMNIENIA", zle);
                okno->BitBtn1->click();
                odmowy << msg.last();
            }
            wpiszPole(d, "e_KOSZTY_UPOMNIENIA", QStringLiteral("11,60"));
            // The largest rate is accepted even when typed with group spaces and a trailing "zł".
            wpiszPole(d, "e_KWOTA_M", QStringLiteral("9 999 999 999,99 zł"));
            okno->BitBtn1->click();
            return d->result();
        });
        k.AC_Skladki->trigger();
        // The card holds the largest rate as pending. "Rezygnuj" then leaves the stored 25.50, as
        // checked at the end.
        EXPECT_EQ(k.q_skladki->value("KWOTA_M").toMoney(), Money::parse("9999999999.99").value());
        k.BitBtn1->click(); // "Rezygnuj"
    });
    const QString m = QStringLiteral("Pole \"Składka za 1 ha powierzchni zmeliorowanej\": ") + najwyzej;
    const QString d = QStringLiteral("Pole \"Składka za 1 ha powierzchni zdrenowanej\": ") + najwyzej;
    const QString koszty = QStringLiteral("Pole \"Koszty upomnienia\": ");
    EXPECT_EQ(odmowy,
              (QStringList {m, m, d, d, koszty + QStringLiteral("kwota może mieć najwyżej 2 miejsca po przecinku."),
                            koszty + QStringLiteral("\"1e3\" nie jest poprawną kwotą."),
                            koszty + QStringLiteral("\"-0\" nie jest poprawną kwotą."),
                            koszty + QStringLiteral("kwota nie może być ujemna."),
                            koszty + QStringLiteral("kwota może mieć najwyżej 2 miejsca po przecinku."),
                            koszty + QStringLiteral("\"abc\" nie jest poprawną kwotą."),
                            koszty + QStringLiteral("\"\U0001F600\" nie jest poprawną kwotą.")}));
    EXPECT_EQ(scalar("SELECT KWOTA_M FROM SPOLKI_OKR WHERE ID_OKRES = 1").toMoney(), Money::parse("25.50").value());
}

TEST_F(CompanyCard, AccountsAddWithBadInputThenDeleteOnlyAfterConfirmation)
{
    exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, AKTYWNY, CZY_DOK) VALUES (1, '11 1111', 1, 0)");
    exec("INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 1)");
    // A closed report refers to account 1, which is why deleting that account is refused below.
    exec(
        "INSERT INTO RAPORTY (ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, KASA, NR, ZAMKNIETY) VALUES (1, 1, 1, 1, 0, 1, 1)");
    // The generator is set to 10, so the account added through the dialog gets key 11, the key
    // located later.
    exec("SET GENERATOR GEN_RACHUNKI_ID TO 10");
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        modal.push([&](QDialog* d) {
            auto* r = static_cast<Tform_rach_edit*>(d);
            EXPECT_FALSE(r->e_kod->isReadOnly()); // a new account's code is open
            r->e_konto->setText("12345678901234567890123456");
            // Three decimals in the opening balance are refused naming "Bilans otwarcia". The
            // second try fixes the balance and sets a code.
            r->e_bo->setText("100,001");
            r->BitBtn2->click();
            EXPECT_TRUE(msg.last().contains("Bilans otwarcia"));
            r->e_bo->setText("100,50");
            r->e_kod->setText("BS");
            r->BitBtn2->click();
            return d->result();
        });
        k.AC_RACH_Dodaj->trigger();
        ASSERT_EQ(k.q_rachunki->rowCount(), 2);

        // The account with a report: refused, and its code stays shut when changed.
        ASSERT_TRUE(k.q_rachunki->locate("ID_RACHUNEK", Value(1)));
        // The refusal is only informational, with caption "Informacja". The account stays in the
        // grid.
        k.AC_RACH_Usun->trigger();
        EXPECT_EQ(msg.entries.last().caption, QStringLiteral("Informacja"));
        modal.push([&](QDialog* d) {
            EXPECT_TRUE(static_cast<Tform_rach_edit*>(d)->e_kod->isReadOnly());
            return int(QDialog::Rejected);
        });
        k.AC_RACH_Popraw->trigger();

        // The new one goes with its link without a further question.
        ASSERT_TRUE(k.q_rachunki->locate("ID_RACHUNEK", Value(11)));
        msg.clear();
        k.AC_RACH_Usun->trigger();
        EXPECT_TRUE(msg.entries.isEmpty()) << msg.last().toStdString();
        EXPECT_EQ(k.q_rachunki->rowCount(), 1);
        // Saving the card commits the deletion of account 11 and its link, leaving account 1
        // alone.
        k.BitBtn2->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RACHUNKI").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYST_SP_RACH").toInt(), 1);
}

// The account dialog works in the card's transaction: an account it saved is kept or
// dropped with the card; one it gave up (cancelled or closed) is as it was.
TEST_F(CompanyCard, AccountDialogEndsWithTheCard)
{
    exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY, CZY_DOK) VALUES (1, '11 1111', 'Stary', 1, 0)");
    exec("INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 1)");
    exec("SET GENERATOR GEN_RACHUNKI_ID TO 10");
    enum Koniec { Zapisz, Rezygnuj, Zamkniecie };
    const struct {
        const char* nazwa;
        TrybEdycji tryb;
        Koniec okno;
        bool kartaZapisana;
        int rachunkow; // accounts of the company once the card is closed
        const char* bank; // account 1's bank then
    } przypadki[] = {
        {"add, saved with the card", TrybEdycji::Dodaj, Zapisz, true, 2, "Stary"},
        {"add, saved, card cancelled", TrybEdycji::Dodaj, Zapisz, false, 1, "Stary"},
        {"add, cancelled", TrybEdycji::Dodaj, Rezygnuj, true, 1, "Stary"},
        {"add, closed", TrybEdycji::Dodaj, Zamkniecie, true, 1, "Stary"},
        {"modify, saved with the card", TrybEdycji::Popraw, Zapisz, true, 1, "Nowy"},
        {"modify, saved, card cancelled", TrybEdycji::Popraw, Zapisz, false, 1, "Stary"},
        {"modify, cancelled", TrybEdycji::Popraw, Rezygnuj, true, 1, "Stary"},
        {"modify, closed", TrybEdycji::Popraw, Zamkniecie, true, 1, "Stary"},
    };
    // Every pass starts from the same state: only account 1, with bank 'Stary'. No pass depends on
    // the one before.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        exec("DELETE FROM WYST_SP_RACH WHERE ID_RACHUNEK <> 1");
        exec("DELETE FROM RACHUNKI WHERE ID_RACHUNEK <> 1");
        exec("UPDATE RACHUNKI SET BANK = 'Stary'");
        msg.clear();
        karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
            modal.push([&](QDialog* d) {
                auto* r = static_cast<Tform_rach_edit*>(d);
                if (p.tryb == TrybEdycji::Dodaj)
                    r->e_konto->setText("12345678901234567890123456");
                r->e_bank->setText("Nowy");
                switch (p.okno) {
                case Zapisz: r->BitBtn2->click(); break;
                case Rezygnuj: r->BitBtn1->click(); break;
                case Zamkniecie: r->reject(); break; // what the close box does
                }
                return d->result();
            });
            if (p.tryb == TrybEdycji::Dodaj) {
                k.AC_RACH_Dodaj->trigger();
            } else {
                ASSERT_TRUE(k.q_rachunki->locate("ID_RACHUNEK", Value(1)));
                k.AC_RACH_Popraw->trigger();
            }
            // A new row appears in the grid only when an added account was saved. Modifying never
            // changes the count.
            EXPECT_EQ(k.q_rachunki->rowCount(), p.okno == Zapisz && p.tryb == TrybEdycji::Dodaj ? 2 : 1);
            (p.kartaZapisana ? k.BitBtn2 : k.BitBtn1)->click();
        });
        // No case, including giving up the dialog, shows any message.
        EXPECT_TRUE(msg.texts().isEmpty()) << msg.texts().join("|").toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYST_SP_RACH WHERE ID_SPOLKI = 1").toInt(), p.rachunkow);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM RACHUNKI").toInt(), p.rachunkow);
        EXPECT_EQ(scalar("SELECT BANK FROM RACHUNKI WHERE ID_RACHUNEK = 1").toString(), QString::fromUtf8(p.bank));
        EXPECT_EQ(blokada("SPOLKI", "ID_SPOLKI", 1), 0);
    }
}

// Letters typed over the account's "Data bilansu otwarcia" are not taken: the date stays
// and the card saves it, not an empty one.
TEST_F(CompanyCard, LettersTypedOverTheAccountsBalanceDateLeaveIt)
{
    exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY, CZY_DOK, DATABO) "
         "VALUES (1, '11 1111', 'Stary', 1, 0, '2024-05-06')");
    exec("INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 1)");
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        modal.push([&](QDialog* d) {
            auto* r = static_cast<Tform_rach_edit*>(d);
            EXPECT_EQ(r->e_databo->text(), QStringLiteral("2024-05-06"));
            // Ctrl+A selects the whole date and the letters are typed over it. The field keeps its
            // date, so the letters are not accepted.
            r->e_databo->setFocus();
            QTest::keyClick(r->e_databo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(r->e_databo, QStringLiteral("abc"));
            EXPECT_EQ(r->e_databo->text(), QStringLiteral("2024-05-06"));
            // End moves to the end of the bank name, so the typed text is appended, giving "Stary
            // SA".
            QTest::keyClick(r->e_bank, Qt::Key_End);
            QTest::keyClicks(r->e_bank, QStringLiteral(" SA"));
            r->BitBtn2->click();
            return d->result();
        });
        ASSERT_TRUE(k.q_rachunki->locate("ID_RACHUNEK", Value(1)));
        k.AC_RACH_Popraw->trigger();
        k.BitBtn2->click();
    });
    EXPECT_TRUE(msg.texts().isEmpty()) << msg.texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT BANK FROM RACHUNKI WHERE ID_RACHUNEK = 1").toString(), QStringLiteral("Stary SA"));
    EXPECT_EQ(scalar("SELECT DATABO FROM RACHUNKI WHERE ID_RACHUNEK = 1").toDate(), QDate(2024, 5, 6));
}

TEST_F(CompanyCard, PrintDefinitionPickerRefusals)
{
    Connection udx;
    udx.open(test::embeddedParams(dm->con_an->params().database));
    // One active definition with one active report is put under group 1. The wezwania source finds
    // no reports, and the składki source finds one.
    test::execCommitted(udx, "INSERT INTO DEF_AN_GR (ID_AN_GR, GRUPA) VALUES (1, 'Składki')");
    test::execCommitted(udx,
                        "INSERT INTO DEF_AN (ID_AN, ID_AN_TYP, ID_AN_GR, NAZWA, ID_ZAPYTANIA_WYN, AKTYWNA) "
                        "VALUES (5, 2, 1, 'Nakaz', 0, 1)");
    test::execCommitted(
        udx, "INSERT INTO DEF_AN_RAPORTY (ID_AN_RAPORT, ID_AN, NAZWA_RAP, AKTYWNY) VALUES (50, 5, 'Wzór', 1)");
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        k.AC_Dodaj_RPT_UDXExecute(ZrodloWezwania); // an empty group
        EXPECT_EQ(msg.last(), tekstBrakRaportow());
        // The same definition is picked twice. The second pick is refused as already present,
        // leaving one row described as "Nakaz - Wzór", the definition's name and the report's
        // name.
        for (int i = 0; i < 2; ++i) {
            modal.push([](QDialog* d) { return int(QDialog::Accepted) + 0 * d->result(); });
            k.AC_Dodaj_RPT_UDXExecute(ZrodloSkladki);
        }
        EXPECT_EQ(msg.last(), tekstRaportIstnieje());
        EXPECT_EQ(k.q_rpt_udx_SKL->rowCount(), 1);
        EXPECT_EQ(k.q_rpt_udx_SKL->value("OPIS").toString(), QStringLiteral("Nakaz - Wzór"));
        k.BitBtn2->click();
    });
    // The row reaches the database only through the card's "Zapisz".
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RPT_UDX").toInt(), 1);
}

TEST_F(CompanyCard, RegisterRefreshLeavesOtherWindowsWorkPendingAndRefusesDelete)
{
    dokument(1, 1, 1, "80.00", "30.00", 1);
    Tform_spolki r(dm->kontekst);
    ASSERT_EQ(r.q_spolki->rowCount(), 1); // only active companies
    EXPECT_EQ(r.q_spolki->value("ZAPLACONE").toMoney(), Money::fromInt(50));
    // An insert left uncommitted in the shared transaction ADTransaction1, standing for another
    // window's pending work.
    Query(*dm->ADTransaction1, "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (500, 'Niezatwierdzona')").exec();
    r.aktywacjaOkna();
    r.odswiez();
    // The refresh neither ended nor committed that transaction: it is still active, and the row is
    // not found through scalar. The rollback below then drops it.
    EXPECT_TRUE(dm->ADTransaction1->active());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_GMIN WHERE ID_GMINA = 500").toInt(), 0);
    dm->ADTransaction1->rollback();

    // Unticking the filter shows the inactive company too, so the grid has two rows.
    r.cbx_only_act->click();
    EXPECT_EQ(r.q_spolki->rowCount(), 2);
    r.AC_Usun->trigger();
    // Delete is refused, and both companies are still in SPOLKI.
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Spółek nie można usuwać.")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SPOLKI").toInt(), 2);
}

TEST_F(CompanyCard, AddingACompanyNeedsItsRequiredValues)
{
    // The card is built directly, not through karta, because adding opens it with an empty key.
    Tform_spolki_edit k(dm->kontekst);
    modal.push([&](QDialog*) {
        wpiszPole(&k, "DBEdit_NAZWA1", QStringLiteral("Spółka Wodna Sokołów"));
        // The refusal names only the locality, although the code is empty too. The final check
        // finds it the only message shown.
        k.BitBtn2->click(); // no code, no locality yet
        EXPECT_EQ(k.result(), 0);
        EXPECT_FALSE(msg.texts().isEmpty());
        wpiszPole(&k, "DBEdit_KOD", "SWS");
        // Stands in for picking a place from the list: Wybrano and IdKody are set as the chosen
        // locality 1001.
        modal.push([](QDialog* d) {
            auto* m = static_cast<Tform_lista_miejsc*>(d);
            m->Wybrano = true;
            m->IdKody = 1001;
            return int(QDialog::Accepted);
        });
        k.findChild<QAction*>("Act_ListaKodow")->trigger();
        k.findChild<DbLookupCombo*>("DBLookupComboBox_GMINA_ZARZ")->wybierz(Value(101));
        // Land type, rounding and interest date are set with the new company.
        EXPECT_TRUE(k.PageControl1->isTabEnabled(2));
        EXPECT_FALSE(k.PageControl1->isTabEnabled(1));
        // The interest date and the two roundings must be editable when adding. Each edit is
        // matched by the field it is bound to.
        for (DbEdit* e : k.findChildren<DbEdit*>()) {
            const QHash<QString, QString> wpisy {
                {"DATA_ODS_DZ", "1"}, {"DATA_ODS_MC", "6"}, {"ZAOKR_SKL", "0"}, {"ZAOKR_ODS", "-1"}};
            if (wpisy.contains(e->field())) {
                EXPECT_TRUE(e->isEnabled() && !e->isReadOnly()) << e->field().toStdString();
                e->setText(wpisy.value(e->field()));
            }
        }
        for (DbRadio* r : k.findChildren<DbRadio*>())
            if (r->title() == QStringLiteral("Grunty zarządzane"))
                r->wybierz(2);
        k.BitBtn2->click();
        return k.result();
    });
    k.Otworz(TrybEdycji::Dodaj, Value());
    // The four values are packed into one number. With day 1, month 6, ZAOKR_SKL 0 and ZAOKR_ODS
    // -1 it is 1·1000 + 6·100 + (0+2)·10 + (-1+2) = 1621.
    EXPECT_EQ(scalar("SELECT DATA_ODS_DZ * 1000 + DATA_ODS_MC * 100 + (ZAOKR_SKL + 2) * 10 + (ZAOKR_ODS + 2) "
                     "FROM SPOLKI WHERE KOD = 'SWS'")
                  .toInt(),
              1000 + 600 + 20 + 1);
    EXPECT_EQ(scalar("SELECT TYP_GRUNTU FROM SPOLKI WHERE KOD = 'SWS'").toInt(), 2);
    EXPECT_EQ(msg.texts(), QStringList {QStringLiteral("Pole \"Miejscowość\" nie może pozostać puste.")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SPOLKI WHERE NAZWA1 = :N AND KOD = 'SWS' AND ID_KODY = 1001 "
                     "AND ID_GMINA_ZARZ = 101 AND AKTYWNA = 1 AND COALESCE(BLOKADA, 0) = 0",
                     Params {{"N", Value(QStringLiteral("Spółka Wodna Sokołów"))}})
                  .toInt(),
              1);
}

TEST_F(CompanyCard, PersonsGoToTheGridHoldingTheFocus)
{
    exec("INSERT INTO SPOLKI_OSOBY (ID_SPOLKI_OSOBY, ID_SPOLKI, LP, GDZIE, OSOBA) VALUES (1, 1, 1, 1, 'Jan Zarządca')");
    exec("SET GENERATOR GEN_SPOLKI_OSOBY_ID TO 10");
    karta(TrybEdycji::Popraw, [&](Tform_spolki_edit& k) {
        // With no person grid holding the focus, adding is refused with this message.
        k.AC_OsobyDodaj->trigger();
        EXPECT_EQ(msg.last(), QStringLiteral("Należy krsor ustawić w tabeli Zarząd lub Komisja rewizyjna."));
        // The board panel's button with the focus in the audit committee's grid.
        k.show();
        k.activateWindow();
        k.PageControl1->setCurrentIndex(3);
        k.DBGrid3->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(k.grupaOsob(), 2);
        modal.push([&](QDialog* d) {
            auto* o = static_cast<Tform_spolki_osoby*>(d);
            o->e_osoba->setText(QStringLiteral("Anna Rewizorka"));
            // Seventy-one characters is over the position's limit, so the first save is refused.
            // The shorter text is then accepted.
            o->e_stanowisko->setText(QString(71, QChar('x')));
            o->BitBtn2->click();
            EXPECT_TRUE(msg.last().contains(QStringLiteral("Stanowsiko")));
            o->e_stanowisko->setText(QStringLiteral("Przewodnicząca"));
            o->BitBtn2->click();
            return d->result();
        });
        k.AC_OsobyDodaj->trigger();
        // The person went to the committee grid that held the focus. The board keeps its one row.
        EXPECT_EQ(k.q_komisja->rowCount(), 1);
        EXPECT_EQ(k.q_zarzad->rowCount(), 1);
        k.hide();
        k.BitBtn2->click();
    });
    // The new committee member is numbered 1 in group 2, though the board already has an LP 1.
    EXPECT_EQ(scalar("SELECT LP FROM SPOLKI_OSOBY WHERE GDZIE = 2 AND OSOBA = 'Anna Rewizorka'").toInt(), 1);
}

TEST_F(CompanyCard, RegisterReportCoversEveryCompanyOfThePeriod)
{
    exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, ZAMKNIETY) VALUES (2, 1, 10, 0)");
    dokument(1, 1, 1, "80.00", "30.00", 1);
    dokument(2, 1, 1, "12.00", "12.00", 0, 2); // the inactive company
    TDM_Raporty rap;
    // The report module is local to this test. The context's pointer is reset to nullptr after the
    // action so nothing later reaches the destroyed object.
    dm->kontekst.raporty = &rap;
    Tform_spolki r(dm->kontekst);
    QString strony;
    // The report's pages are captured as text while its dialog is showing.
    modal.push([&](QDialog* d) {
        strony = rap.frxRep_RozlSp->textDump();
        return d->result();
    });
    r.AC_Raport->trigger();
    dm->kontekst.raporty = nullptr;
    EXPECT_TRUE(strony.contains(QStringLiteral("Spółka Wodna Gąbin"))) << strony.toStdString();
    EXPECT_TRUE(strony.contains(QStringLiteral("Bractwo Nieczynne")));
    // The report's query is closed again once the report has run.
    EXPECT_FALSE(rap.q_rozl_sp->isActive());
}

} // namespace
