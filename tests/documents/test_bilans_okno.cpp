// "Bilans otwarcia" offscreen from the main menu behind its permission, with the
// messages and modal windows scripted, on a real embedded database: adding through
// the member picker, changing under the record lock, deleting, closing, printing.
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "documents/Okna.h"
#include "documents/Fm_bo.h"
#include "documents/Fm_bo_edit.h"
#include "platform/report/Report.h"
#include "registers/Fm_lista_kth.h"
#include "registers/Fm_lista_spolek.h"
#include "tests/registers/RegistersFixture.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace orven;
using namespace orven::powloka;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// The period and documents are built for the current year, so every expected text below is formed
// with that same year.
const int kRok = QDate::currentDate().year();

// A workstation fixture with a company, one open period and two members. Kowalski has a full
// address and a father's name, while Nowak has only a blank house number. Nowak holds the single
// opening document 501 of 40.
class BilansOkno : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        dm->DataModuleCreate();
        // Document 501 has NAL 0 and BO 1; the window lists it and counts it in l_zob, as the
        // first test shows.
        const QStringList sql = {
            "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (1, 'Gąbin')",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '09-530', "
            "'Gąbin', 'Gąbin', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, ID_KODY, AKTYWNA, ID_GMINA_ZARZ, DATA_ODS_DZ, "
            "DATA_ODS_MC) "
            "VALUES (1, 'Spółka Wodna', 'w Gąbinie', 'SWG', 1, 1, 1, 31, 3)",
            QStringLiteral(
                "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '%1', '%1-01-01', '%1-12-31')")
                .arg(kRok),
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (1, 10, 0)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE_OJCA, ID_KODY, ADR_ULICA, ADR_NR_DOMU, "
            "ADR_NR_LOKALU) "
            "VALUES (1, 'Kowalski', 'Jan', 'Piotr', 1, 'Polna', '3', '7')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1, ' "
            "')",
            QStringLiteral("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, "
                           "DATA_PLATNOSCI, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY, NAL, BLOKADA, BO) "
                           "VALUES (501, 11, 10, 2, 1, '1/%1', '%1-01-05', '%1-01-05', 40, 40, 1, 0, 0, 0, 1)")
                .arg(kRok),
        };
        for (const QString& s : sql)
            exec(s);
        // The main window is opened last, after the scripted login, so it starts with all the rows
        // above in place.
        main = otworzGlowne();
    }
    // The main window is destroyed before the base fixture tears down what it uses.
    void TearDown() override
    {
        main.reset();
        Stanowisko::TearDown();
    }
    // Logs in as administrator through the modal script before Tform_main is built; the first test
    // rebuilds the main window this way after each change of permissions.
    std::unique_ptr<Tform_main> otworzGlowne()
    {
        zalogujJakoAdmin(modal);
        return std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
    }
    // "Bilans otwarcia" from the menu, the company chosen in the picker.
    Tform_bo* otworzBilans()
    {
        modal.push([](QDialog* d) {
            auto* p = static_cast<Tform_lista_spolek*>(d);
            EXPECT_TRUE(p->q_spolki->locate(QStringLiteral("ID_SPOLKI"), Value(1)));
            p->BitBtn1->click();
            return p->result();
        });
        main->Wykonaj(QStringLiteral("ACT_BO"));
        return qobject_cast<Tform_bo*>(main->ZnajdzOkno(QStringLiteral("form_bo")));
    }
    // msgs records each message box and hands out queued answers; modal runs the queued handlers
    // for modal dialogs in order and lists the dialogs it has shown.
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    std::unique_ptr<Tform_main> main;
};

TEST_F(BilansOkno, OpensBehindItsPermissionWithActionsHeaderAndTotals)
{
    // With permission 13 off, ACT_BO opens neither the company picker nor the window. The main
    // window is rebuilt after each change before the action is run.
    exec("UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 13");
    main.reset();
    main = otworzGlowne();
    main->Wykonaj(QStringLiteral("ACT_BO"));
    EXPECT_EQ(main->ZnajdzOkno(QStringLiteral("form_bo")), nullptr);
    EXPECT_EQ(modal.shown.filter(QStringLiteral("form_lista_spolek")).size(), 0);
    exec("UPDATE UPRAWNIENIA SET UPR = 1 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 13");
    main.reset();
    main = otworzGlowne();

    Tform_bo* bo = otworzBilans();
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->windowTitle(), QStringLiteral("Bilans otwarcia"));
    EXPECT_EQ(bo->IdSpolki, 1);
    EXPECT_EQ(bo->IdOkres, 10);
    // The header shows the period's name, the status, and the company's two names joined by a
    // space.
    EXPECT_EQ(bo->l_okres->text(), QStringLiteral("Okres %1").arg(kRok));
    EXPECT_EQ(bo->l_status->text(), QStringLiteral("BO Otwarte"));
    EXPECT_EQ(bo->l_spolka->text(), QStringLiteral("Spółka Wodna w Gąbinie"));
    ASSERT_EQ(bo->q_bo->rowCount(), 1);
    // NR_PELNY reads "BO_S 1/year" for a stored NR_DOK of "1/year".
    EXPECT_EQ(bo->q_bo->value("NR_PELNY").toString(), QStringLiteral("BO_S 1/%1").arg(kRok));
    // Nowak has no father's name, so the name ends in a bare space. A blank house number gives the
    // locality followed by "(nr domu.)".
    EXPECT_EQ(bo->q_bo->value("KONTRAHENT").toString(), QStringLiteral("Nowak Anna "));
    EXPECT_EQ(bo->q_bo->value("ADRES").toString(), QStringLiteral("Gąbin (nr domu.)"));
    // Document 501 has NAL 0, so its 40 is in l_zob and l_nal stays 0,00. The document added
    // below, stored with NAL 1, moves l_nal instead.
    EXPECT_EQ(bo->l_zob->text(), QStringLiteral("40,00 zł"));
    EXPECT_EQ(bo->l_nal->text(), QStringLiteral("0,00 zł"));

    struct Akcja {
        const char* nazwa;
        const char* tekst;
        QKeySequence klawisz;
        const char* podpowiedz;
    };
    // Every action is checked for its text and shortcut, and a nullptr tooltip is left unchecked.
    // AC_Zamknij has no shortcut.
    const Akcja akcje[] = {
        {"AC_Dodaj", "Dodaj", QKeySequence(Qt::Key_F3), "Dodaj pozycję bilansu otwarcia"},
        {"AC_Popraw", "Popraw", QKeySequence(Qt::Key_F5), "Popraw pozycję bilansu otwarcia"},
        {"AC_Usun", "Usuń", QKeySequence(Qt::Key_F8), "Usuń pozycję bilansu otwarcia"},
        {"AC_Drukuj", "Drukuj", QKeySequence(Qt::Key_F9), "Drukuj bilans otwarcia"},
        {"AC_Sortuj", "Sortuj", QKeySequence(Qt::Key_F4), nullptr},
        {"AC_Odswiez", "Odśwież", QKeySequence(Qt::Key_F11), nullptr},
        {"AC_Zamknij", "Zamknij", QKeySequence(), "Zamknij bilans otwarcia"},
    };
    for (const Akcja& a : akcje) {
        auto* akcja = bo->findChild<QAction*>(QLatin1String(a.nazwa));
        ASSERT_NE(akcja, nullptr) << a.nazwa;
        EXPECT_EQ(akcja->text(), QString::fromUtf8(a.tekst));
        EXPECT_EQ(akcja->shortcut(), a.klawisz) << a.nazwa;
        if (a.podpowiedz) {
            EXPECT_EQ(akcja->toolTip(), QString::fromUtf8(a.podpowiedz));
        }
    }
}

TEST_F(BilansOkno, AddChangeUnderTheLockAndDelete)
{
    Tform_bo* bo = otworzBilans();
    ASSERT_NE(bo, nullptr);

    // Cancelling the member picker adds nothing.
    modal.push([](QDialog* d) {
        d->reject();
        return d->result();
    });
    bo->AC_Dodaj->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK").toInt(), 1);

    // Added: a date outside the period is refused and the window stays; then saved.
    modal.push([](QDialog* d) {
        auto* p = static_cast<Tform_lista_kth*>(d);
        EXPECT_TRUE(p->q_kth->locate(QStringLiteral("ID_KONTRAH"), Value(1)));
        p->BitBtn2->click();
        return p->result();
    });
    modal.push([this](QDialog* d) {
        auto* e = static_cast<Tform_bo_edit*>(d);
        // The dialog shows the member's surname and the postcode with post office. It offers two
        // types, with the choice open for a new document, and starts the description as "Składka
        // za okres ".
        EXPECT_EQ(e->L_Nazwisko->text(), QStringLiteral("Kowalski"));
        EXPECT_EQ(e->L_Poczta->text(), QStringLiteral("09-530 Gąbin"));
        EXPECT_EQ(e->CB_Typ->count(), 2);
        EXPECT_TRUE(e->CB_Typ->isEnabled());
        EXPECT_EQ(e->E_Opis->text(), QStringLiteral("Składka za okres "));
        // A document date in last year is outside period 10, so Zapisz refuses with the period
        // text and the dialog is not accepted. The retry with 2 January of this year saves.
        e->E_DataDok->setText(QStringLiteral("%1-01-01").arg(kRok - 1));
        e->E_Kwota->setText(QStringLiteral("150,25"));
        e->E_DataPlatnosci->setText(QStringLiteral("%1-11-30").arg(kRok - 1));
        e->B_Zapisz->click();
        EXPECT_EQ(msgs.last(),
                  QStringLiteral("Data dokumentu nie zawiera się w wybranym okresie.\nNależy poprawić dokument."));
        EXPECT_TRUE(e->isVisible() || e->result() == 0);
        e->E_DataDok->setText(QStringLiteral("%1-01-02").arg(kRok));
        e->B_Zapisz->click();
        return e->result();
    });
    bo->AC_Dodaj->trigger();
    // The saved document becomes the current row of the list. Its name carries the father's name
    // in brackets, and its address gives street, house and flat.
    ASSERT_EQ(bo->q_bo->rowCount(), 2);
    EXPECT_EQ(bo->q_bo->value("ID_KONTRAH").toInt(), 1); // the new one is the current row
    const int nowy = bo->q_bo->value("ID_DOK").toInt();
    EXPECT_EQ(bo->q_bo->value("KONTRAHENT").toString(), QStringLiteral("Kowalski Jan (Piotr) "));
    EXPECT_EQ(bo->q_bo->value("ADRES").toString(), QStringLiteral("ul. Polna 3 m.7"));
    // 150,25 goes into l_nal because a document added here is stored with NAL 1, as the query
    // below confirms.
    EXPECT_EQ(bo->l_nal->text(), QStringLiteral("150,25 zł"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAL FROM DOK WHERE ID_DOK = %1").arg(nowy)).toInt(), 1);

    // Changed under the record lock, seen by another workstation while the window is open;
    // leaving the amount copies it into the open amount.
    modal.push([this, nowy](QDialog* d) {
        auto* e = static_cast<Tform_bo_edit*>(d);
        EXPECT_EQ(blokada("DOK", "ID_DOK", nowy), 1);
        EXPECT_FALSE(e->CB_Typ->isEnabled());
        // Bad figures and an impossible date are refused by the field's label; the window stays.
        const QString k = QStringLiteral("Pole \"Kwota\": ");
        const struct {
            QString kwota, data, komunikat;
        } zle[] = {
            {"5,555", "", k + "kwota może mieć najwyżej 2 miejsca po przecinku."},
            {"12 345,678", "", k + "kwota może mieć najwyżej 2 miejsca po przecinku."},
            {"1e3", "", k + "\"1e3\" nie jest poprawną kwotą."},
            {"-0", "", k + "\"-0\" nie jest poprawną kwotą."},
            {"100000000000000", "",
             k + "kwota może wynosić od -9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł do 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."},
            {"abc", "", k + "\"abc\" nie jest poprawną kwotą."},
            {"\U0001F600", "", k + "\"\U0001F600\" nie jest poprawną kwotą."},
            {"", "", QStringLiteral("Pole \"Kwota\" nie może pozostać puste.")},
            {"80", QStringLiteral("%1-02-30").arg(kRok),
             QStringLiteral("Pole \"Data dokumentu\": Błędna data: %1-02-30").arg(kRok)},
        };
        const QString data = e->E_DataDok->text();
        for (const auto& z : zle) {
            e->E_Kwota->setText(z.kwota);
            e->E_DataDok->setText(z.data.isEmpty() ? data : z.data);
            e->B_Zapisz->click();
            EXPECT_EQ(msgs.last(), z.komunikat) << z.kwota.toStdString();
            EXPECT_TRUE(e->isVisible() || e->result() == 0) << z.kwota.toStdString();
        }
        e->E_DataDok->setText(data);
        // After all the refusals the row still holds 150.25, so none of them wrote anything.
        EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA FROM DOK WHERE ID_DOK = %1").arg(nowy)).toMoney(),
                  Money::fromScaled(15025, 2));
        e->E_Kwota->setText(QStringLiteral("80"));
        // Leaving the amount field copies 80 into the open amount, shown as "80,00", and the save
        // then stores both.
        emit e->E_Kwota->editingFinished();
        EXPECT_EQ(e->E_KwotaDoRozl->text(), QStringLiteral("80,00"));
        e->B_Zapisz->click();
        return e->result();
    });
    bo->AC_Popraw->trigger();
    // Saving gives the lock back.
    EXPECT_EQ(blokada("DOK", "ID_DOK", nowy), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = %1").arg(nowy)).toMoney(),
              Money::fromInt(80));

    // Cancelled: the lock is given back and nothing changes.
    modal.push([](QDialog* d) {
        auto* e = static_cast<Tform_bo_edit*>(d);
        e->E_Kwota->setText(QStringLiteral("1"));
        e->B_Rezygnuj->click();
        return e->result();
    });
    bo->AC_Popraw->trigger();
    EXPECT_EQ(blokada("DOK", "ID_DOK", nowy), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA FROM DOK WHERE ID_DOK = %1").arg(nowy)).toMoney(),
              Money::fromInt(80));

    // Held by another workstation: refused, for changing and deleting alike.
    exec(QStringLiteral("UPDATE DOK SET BLOKADA = 9 WHERE ID_DOK = %1").arg(nowy));
    const int pokazane = modal.shown.size();
    msgs.clear();
    bo->AC_Popraw->trigger();
    bo->AC_Usun->trigger();
    EXPECT_EQ(msgs.texts(), QStringList(2, QStringLiteral("Dokument zablokowany przez innego użytkownika.")));
    EXPECT_EQ(modal.shown.size(), pokazane);
    EXPECT_EQ(blokada("DOK", "ID_DOK", nowy), 9);
    exec(QStringLiteral("UPDATE DOK SET BLOKADA = 0 WHERE ID_DOK = %1").arg(nowy));

    // A settled document is neither changed nor deleted.
    exec(QStringLiteral("UPDATE DOK SET ROZLICZONY = 1 WHERE ID_DOK = %1").arg(nowy));
    bo->AC_Odswiez->trigger();
    EXPECT_EQ(bo->q_bo->value("ROZ").toString(), QStringLiteral("Częściowo"));
    msgs.clear();
    bo->AC_Popraw->trigger();
    bo->AC_Usun->trigger();
    EXPECT_EQ(msgs.texts(),
              (QStringList {QStringLiteral("Dokument został rozliczony.\nModyfikacja zablokowana."),
                            QStringLiteral("Dokument został rozliczony.\nUsuwanie zablokowana.")}));
    EXPECT_EQ(msgs.entries[0].caption, QStringLiteral("Informacja"));
    exec(QStringLiteral("UPDATE DOK SET ROZLICZONY = 0 WHERE ID_DOK = %1").arg(nowy));

    // Deleted after the question naming its kind and number; "No" keeps it.
    ASSERT_TRUE(bo->q_bo->locate(QStringLiteral("ID_DOK"), Value(501)));
    msgs.clear();
    msgs.answer(ui::IDNO);
    bo->AC_Usun->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Czy usunąć dokument BO_S 1/%1?").arg(kRok)});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK").toInt(), 2);
    EXPECT_EQ(blokada("DOK", "ID_DOK", 501), 0);
    msgs.answer(ui::IDYES);
    bo->AC_Usun->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK WHERE ID_DOK = 501").toInt(), 0);
    ASSERT_EQ(bo->q_bo->rowCount(), 1);
    EXPECT_EQ(bo->q_bo->value("ID_DOK").toInt(), nowy);
}

// A commit the engine refuses keeps the window open with its work and its lock:
// "Zapisz" once the cause is gone saves, "Rezygnuj" gives the change up.
TEST_F(BilansOkno, FailedCommitKeepsTheWindowWithItsWorkAndLock)
{
    // While AWARIA has a row, the engine refuses the commit of any transaction that holds this description.
    for (const char* sql :
         {"CREATE TABLE AWARIA (X INTEGER)", "CREATE EXCEPTION E_ODRZUCONY 'zapis odrzucony'",
          "CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 FROM AWARIA) AND "
          "EXISTS (SELECT 1 FROM DOK WHERE OPIS = 'Odrzucony')) THEN EXCEPTION E_ODRZUCONY; END"})
        exec(QString::fromLatin1(sql));
    // true removes the cause and presses Zapisz again; false presses Rezygnuj.
    for (const bool ponow : {true, false}) {
        SCOPED_TRACE(ponow ? "Zapisz again" : "Rezygnuj");
        // Each round refills AWARIA and clears 501's description, so the first Zapisz in it is
        // refused.
        exec("DELETE FROM AWARIA");
        exec("UPDATE DOK SET OPIS = NULL WHERE ID_DOK = 501");
        exec("INSERT INTO AWARIA (X) VALUES (1)");
        // A connection that sees the new trigger.
        Connection polaczenie;
        // Each round opens its own connection after the triggers exist. The dialog gets a copy of
        // the data module context pointing at that connection, so its commit meets the trigger.
        polaczenie.open(test::embeddedParams(orvenPath));
        Kontekst k = DataModule1->kontekst;
        k.orven = &polaczenie;
        msgs.clear();
        // Records the lock seen between the refused commit and the second click; -1 shows that the
        // handler never ran.
        int blokadaPoBledzie = -1;
        modal.push([&](QDialog* d) {
            auto* e = static_cast<Tform_bo_edit*>(d);
            bool zamkniete = false;
            QObject::connect(d, &QDialog::finished, [&] { zamkniete = true; });
            e->E_Opis->setText(QStringLiteral("Odrzucony"));
            e->B_Zapisz->click();
            // The refused commit leaves the dialog unfinished, with one message starting "Zmiany
            // nie zostały zapisane." and the row still locked.
            EXPECT_FALSE(zamkniete);
            EXPECT_EQ(msgs.entries.size(), 1);
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                << msgs.last().toStdString();
            blokadaPoBledzie = blokada("DOK", "ID_DOK", 501);
            if (ponow)
                exec("DELETE FROM AWARIA");
            (ponow ? e->B_Zapisz : e->B_Rezygnuj)->click();
            EXPECT_TRUE(zamkniete);
            return e->result();
        });
        // The edit dialog is built directly on context k, not from the window. Company, period and
        // period bounds are set before Otworz, which runs the queued handler.
        Tform_bo_edit e(k);
        e.IdSpolki = 1;
        e.IdOkres = 10;
        e.DataOd = QDate(kRok, 1, 1);
        e.DataDo = QDate(kRok, 12, 31);
        e.Otworz(TrybEdycji::Popraw, Value(501));
        // Only the refused commit produced a message; the second Zapisz and Rezygnuj add none.
        EXPECT_EQ(msgs.entries.size(), 1) << msgs.texts().join(QLatin1Char('|')).toStdString();
        // The lock held after the failure is the user's own id, and in both rounds it is released
        // once the dialog closes.
        EXPECT_EQ(blokadaPoBledzie, k.uzytkownik.id);
        EXPECT_NE(blokadaPoBledzie, 0);
        EXPECT_EQ(blokada("DOK", "ID_DOK", 501), 0);
        // Zapisano and the stored description follow the round: "Odrzucony" when saved again, NULL
        // when given up.
        EXPECT_EQ(e.Zapisano, ponow);
        const Value opis = scalar("SELECT OPIS FROM DOK WHERE ID_DOK = 501");
        if (ponow) {
            EXPECT_EQ(opis.toString(), QStringLiteral("Odrzucony"));
        } else {
            EXPECT_TRUE(opis.isNull());
        }
    }
    // AWARIA is emptied at the end so the commit trigger refuses nothing more.
    exec("DELETE FROM AWARIA");
}

TEST_F(BilansOkno, CloseIsOneWayAndThePrintoutShowsIt)
{
    Tform_bo* bo = otworzBilans();
    ASSERT_NE(bo, nullptr);

    // "Czy rezygnujesz?" answered Yes: still open.
    msgs.answer(ui::Yes);
    msgs.answer(ui::Yes);
    bo->AC_Zamknij->trigger();
    EXPECT_EQ(bo->l_status->text(), QStringLiteral("BO Otwarte"));
    EXPECT_EQ(scalar("SELECT COALESCE(BO_ZAMKNIETE, 0) FROM SPOLKI WHERE ID_SPOLKI = 1").toInt(), 0);

    msgs.clear();
    // Yes then No goes through: there are two questions, the status becomes "BO Zamknięte", and
    // SPOLKI.BO_ZAMKNIETE is 1.
    msgs.answer(ui::Yes);
    msgs.answer(ui::No);
    bo->AC_Zamknij->trigger();
    EXPECT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(bo->l_status->text(), QStringLiteral("BO Zamknięte"));
    EXPECT_EQ(scalar("SELECT BO_ZAMKNIETE FROM SPOLKI WHERE ID_SPOLKI = 1").toInt(), 1);

    // Closed: edits are refused, closing again says so.
    msgs.clear();
    // Once the balance is closed, adding, changing and deleting each stop with their own message.
    // Closing again reports that it is already closed, naming the company on separate lines, and
    // DOK keeps its single row.
    bo->AC_Dodaj->trigger();
    bo->AC_Popraw->trigger();
    bo->AC_Usun->trigger();
    bo->AC_Zamknij->trigger();
    EXPECT_EQ(
        msgs.texts(),
        (QStringList {QStringLiteral("Bilans otwarcia zamknięty.\nDodawanie zablokowane."),
                      QStringLiteral("Bilans otwarcia zamknięty.\nModyfikacja zablokowana."),
                      QStringLiteral("Bilans otwarcia zamknięty.\nUsuwanie zablokowane."),
                      QStringLiteral("Bilans otwarcia dla spółki:\nSpółka Wodna\nw Gąbinie\n jest już zamknięty.")}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOK").toInt(), 1);

    // The printout: preview through the modal seam, A4 landscape.
    QString strony;
    // The preview dialog comes up through the modal seam, and its handler dumps the prepared
    // report's text while it is shown.
    modal.push([&](QDialog* d) {
        strony = bo->frxReport_BO->textDump();
        return d->result();
    });
    bo->AC_Drukuj->trigger();
    // 297 by 210 mm is an A4 page in landscape.
    EXPECT_EQ(bo->frxReport_BO->prepared().page(0).paper, QSizeF(297, 210));
    // The printout carries the period and company, the closed status, document 501 with its member
    // and 40,00 zł, both column headings and a one-page count. "otwarty" must not appear now that
    // the balance is closed.
    for (const QString& t :
         {QStringLiteral("Raport z bilansu otwarcia w okresie %1 dla spółki Spółka Wodna w Gąbinie").arg(kRok),
          QStringLiteral("Status Bilansu otwarcia - zamknięty"), QStringLiteral("BO_S 1/%1").arg(kRok),
          QStringLiteral("Nowak Anna"), QStringLiteral("Należności"), QStringLiteral("Zobowiązania"),
          QStringLiteral("40,00 zł"), QStringLiteral("Strona: 1 z 1")})
        EXPECT_TRUE(strony.contains(t)) << t.toStdString() << "\n" << strony.toStdString();
    EXPECT_FALSE(strony.contains(QStringLiteral("otwarty")));
}

} // namespace
