// The cash-report and bank-statement registers through their windows, offscreen,
// with messages and modal windows scripted, on a real embedded database.
#include "documents/Okna.h"
#include "documents/FM_RaportMain_Edit.h"
#include "documents/FM_Raporty.h"
#include "documents/FM_Raporty_Edit.h"
#include "documents/Fm_pokazrozliczenia.h"
#include "documents/Fm_lista_typ_dok.h"
#include "documents/Fm_pokaz_dekret.h"
#include "documents/Fm_rozlicz_dokument.h"
#include "documents/Fm_rozliczenia.h"
#include "documents/WydrukRaportow.h"
#include "documents/rules/Dekrety.h"
#include "registers/Fm_lista_kth.h"
#include "tests/registers/RegistersFixture.h"
#include "tests/support/WyjscieMysza.h"
#include "window/RejestrOkien.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace orven;
using namespace orven::test;

namespace {

// Read once when the test program starts. The fixture's period row, the expected report numbers
// and the expected closing dates all derive from this value, so documents dated today fall inside
// period 10.
const QDate kDzis = QDate::currentDate();
// The seeded period is named after this year and spans its first to last day. Report numbers end
// in it, e.g. "RK 1/" followed by the year.
const int kRok = kDzis.year();

// Each test starts from the base fixture's database. SetUp adds one company, one member (Kowalski,
// id 1), one bank account (id 7) linked to the company, an open period 10 for the current year and
// a posting template for document kind 102. The helpers below answer the program's modal windows
// and messages, so that whole register actions run without a user.
class RaportyOkno : public Stanowisko {
protected:
    // Order matters. The base set-up comes first, then window registration, which fills the
    // registry that `otworz` looks its factories up in. Only then are the rows inserted.
    void SetUp() override
    {
        Stanowisko::SetUp();
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        dm->DataModuleCreate();
        // SPOLKI_OKR starts with ZAMKNIETY 0, so the period is open; tests close it later by
        // setting 1. Account 7 carries an opening balance of 50, which the first bank report takes
        // over as its BO. The link through WYST_SP_RACH makes account 7 the bank register's
        // account for company 1.
        const QStringList sql = {
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', "
            "'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, CZY_MIN_KWOTA, "
            "AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (1, 'Alfa', 'SWA', 1, 31, 3, -2, 0, 1, 1)",
            QStringLiteral(
                "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '%1', '%1-01-01', '%1-12-31')")
                .arg(kRok),
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY, MIN_KWOTA_SKL) VALUES (1, 10, "
            "10, 5, 0, 0)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 1, "
            "'1')",
            "INSERT INTO RACHUNKI (ID_RACHUNEK, KOD, KONTO, BANK, BO, AKTYWNY) VALUES (7, 'PKO', '11 2222 3333', 'PKO "
            "BP', 50, 1)",
            "INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 7)",
        };
        // Each statement goes through the base fixture's `exec`, one at a time and in list order.
        // The list order matters, because the rows refer to one another by id.
        for (const QString& s : sql)
            exec(s);
        // The template is written through the second connection and committed before any window
        // opens. This gives it one line, and every receipt of kind 102 takes it: the receipt test
        // sees "Wpłata" preselected and exactly one DOK_DEKRETY row.
        Transaction tr(*inna);
        tr.start();
        dokumenty::DodajDekret(tr, QStringLiteral("Wpłata"), 102, true,
                               {{0, QStringLiteral("KP [DOK_NR]"), QStringLiteral("100"),
                                 QStringLiteral("201-[KTH_NR]"), QStringLiteral("Kwota")}});
        tr.commit();
    }
    // The print hook is static and one test sets it to a lambda that captures that test's locals
    // by reference. Clearing it here keeps a later test's printout from calling into a finished
    // test's stack.
    void TearDown() override
    {
        dokumenty::WydrukRaportow::podgladWydruku = nullptr;
        Stanowisko::TearDown();
    }
    // Creates the register window from the factory registered under the menu action's name, with
    // no parent and the data module's context. Turning off WA_DeleteOnClose makes the returned
    // unique_ptr the only owner, so a close inside the program cannot delete the window under the
    // test.
    std::unique_ptr<Tform_rap> otworz(const char* akcja)
    {
        const auto f = okna::rejestrOkien().fabrykaMdi(QString::fromLatin1(akcja));
        EXPECT_TRUE(bool(f));
        auto* w = qobject_cast<Tform_rap*>(f(nullptr, DataModule1->kontekst));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<Tform_rap>(w);
    }
    // "Dodaj" of the report toolbar with the report window saved as it opens.
    void nowyRaport(Tform_rap& r)
    {
        // Handlers pushed here answer the program's modal windows in the order they open. The
        // handler's return stands for the window's result.
        ui::ScriptedModal modal;
        modal.push([](QDialog* d) {
            // Saving sets the dialog's own result, which is passed on unchanged. A refused save
            // therefore surfaces as a non-accepted result, not as a forced success.
            static_cast<Tform_raport_edit*>(d)->AC_ZapiszExecute();
            return d->result();
        });
        // The report is written by the save inside the handler. When this returns, `q_rap` of the
        // register already lists it, as the callers' row counts check.
        r.AC_RAP_OtworzExecute();
    }
    // The document kind's picker answered with `typ`.
    static void wybierzTyp(ui::ScriptedModal& modal, int typ)
    {
        // The picker's list is never used: its public result fields are set directly and 1
        // (accepted) is returned. The program then reads `IdDokTyp` as the chosen kind.
        modal.push([typ](QDialog* d) {
            auto* p = static_cast<Tform_lista_typ_dok*>(d);
            p->Wybrano = true;
            p->IdDokTyp = typ;
            return 1;
        });
    }
    // The member picker answered with member 1 (Kowalski).
    static void wybierzKontrahenta(ui::ScriptedModal& modal)
    {
        // Member 1 is the only KONTRAH row seeded in SetUp. The document window then shows its
        // surname, as the receipt test checks.
        modal.push([](QDialog* d) {
            auto* p = static_cast<Tform_lista_kth*>(d);
            p->Wybrano = true;
            p->IdKontrah = 1;
            return 1;
        });
    }
    // "Dodaj" of the documents with the kind, the member and the amount given.
    void dodajDokument(Tform_rap& r, int typ, const QString& kwota)
    {
        // Three modal windows open in this order: the kind picker, the member picker and the
        // document window. A handler pushed in another order would answer the wrong window.
        ui::ScriptedModal modal;
        wybierzTyp(modal, typ);
        wybierzKontrahenta(modal);
        // The amount is typed as text in the Polish form, with a decimal comma, e.g. "123,45". The
        // save then parses that text.
        modal.push([kwota](QDialog* d) {
            auto* w = static_cast<Tform_rap_edit*>(d);
            w->DBEdit5->setText(kwota);
            w->AC_ZapiszExecute();
            return d->result();
        });
        r.AC_DOK_DodajExecute();
    }
    // Reads the first column of the first row and converts it to int. It serves for counts and for
    // flag columns such as ZAMKNIETY and ROZLICZONY.
    int ile(const QString& sql) { return scalar(sql).toInt(); }
    // A commit fails while AWARIA holds a row and the committing transaction holds a
    // document described "odrzucony" or a closed report.
    void awariaZatwierdzenia()
    {
        // The table works as a switch. A row in it arms the trigger; the tests insert it before a
        // case and delete it to disarm.
        exec("CREATE TABLE AWARIA (X INTEGER)");
        exec("CREATE EXCEPTION E_ODRZUCONY 'odrzucony'");
        // While armed, the commit is refused only when the committing transaction sees a document
        // described "odrzucony" or a closed report. Any other commit passes, including the insert
        // that arms the switch, provided no such row is present.
        exec("CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN "
             "IF (EXISTS (SELECT 1 FROM AWARIA) AND (EXISTS (SELECT 1 FROM DOK WHERE OPIS = 'odrzucony') "
             "OR EXISTS (SELECT 1 FROM RAPORTY WHERE ZAMKNIETY = 1))) THEN EXCEPTION E_ODRZUCONY; END");
        // The engine loads such triggers when a connection attaches: the program's attaches again.
        dm->ADTransaction1->rollback();
        dm->ADConnection1->close();
        dm->ADConnection1->open();
        // The program's transaction is left started again, as it was before the reattach. The
        // windows opened afterwards therefore find it in the same state as in every other test.
        dm->ADTransaction1->start();
    }

    // Contribution 501 of 100 zł, half of it open, for a receipt to settle.
    void skladkaDoRozliczenia()
    {
        // The contribution is stored already half settled: KWOTA 100, KWOTA_DO_ROZL 50, ROZLICZONY
        // 1. Judging by the tests, ROZLICZONY takes three values: 0 means nothing settled, 1 means
        // partly settled and 2 means settled whole.
        exec(
            QStringLiteral(
                "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, "
                "DATA_ODSETEK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY) VALUES (501, 1, 10, 1, 1, '1/%1', "
                "'%1-01-02', '%1-12-31', '%1-12-31', 100, 50, 1, 1)")
                .arg(kRok));
    }
    // The receipt `dok` of 50 zł settles contribution 501.
    void rozliczSkladke(int dok)
    {
        // The link names contribution 501 as the debt (ID_NAL) and `dok` as the payment
        // (ID_SPLATA), for 50. The contribution row itself is not touched, because
        // `skladkaDoRozliczenia` already stored its 50 as open.
        exec(QStringLiteral("INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA, ID_KONTRAH, "
                            "ID_SPOLKI) VALUES (1, 501, %1, 50, CURRENT_DATE, 1, 1)")
                 .arg(dok));
        // The receipt is marked settled whole: 50 of 50 is spent, so it has nothing left to
        // settle.
        exec(QStringLiteral("UPDATE DOK SET ROZLICZONY = 2, KWOTA_DO_ROZL = 0 WHERE ID_DOK = %1").arg(dok));
    }
};

} // namespace

// Both registers are the same class, Tform_rap, told apart by the menu action that creates them.
// The cash one has `Kasa` 1 and no account; the bank one takes account 7.
TEST_F(RaportyOkno, BothRegistersWithTheirActions)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    EXPECT_EQ(kasa->objectName(), QStringLiteral("form_kasa"));
    EXPECT_EQ(kasa->windowTitle(), QStringLiteral("Raporty kasowe"));
    EXPECT_EQ(kasa->Kasa, 1);
    EXPECT_EQ(kasa->IdRachunek, 0);
    EXPECT_EQ(kasa->IdOkres, 10);
    EXPECT_EQ(kasa->IdSpolki, 1);
    // The windows are never shown offscreen, so `isVisibleTo` is used. It tells whether the label
    // would be visible once its window is shown.
    EXPECT_FALSE(kasa->l_rach->isVisibleTo(kasa.get()));
    EXPECT_TRUE(kasa->l_stan->isVisibleTo(kasa.get()));
    struct Akcja {
        const char* nazwa;
        const char* napis;
        const char* podpowiedz;
        QKeySequence klawisz;
    };
    // Each action is looked up by object name. Its text, its tooltip and its shortcut are then
    // compared with the table.
    const Akcja akcje[] = {
        {"AC_RAP_Otworz", "Dodaj", "Otwórz nowy raport", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {"AC_RAP_Popraw", "Popraw", "Popraw raport", QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {"AC_RAP_Zamknij", "Zamknij", "Zamknij raport", QKeySequence(Qt::CTRL | Qt::Key_F6)},
        {"AC_RAP_Drukuj", "Drukuj", "Drukuj raport", QKeySequence(Qt::CTRL | Qt::Key_F9)},
        {"AC_DOK_Pokaz", "Pokaż", "Pokaż pozycję raportu", QKeySequence(Qt::Key_F2)},
        {"AC_DOK_Dodaj", "Dodaj", "Dodaj pozycję raportu", QKeySequence(Qt::Key_F3)},
        {"AC_DOK_Popraw", "Popraw", "Popraw pozycję raportu", QKeySequence(Qt::Key_F5)},
        {"AC_DOK_Usun", "Usuń", "Usuń pozycję raportu", QKeySequence(Qt::Key_F8)},
        {"AC_DOK_Drukuj", "Drukuj", "Drukuj pozycję raportu", QKeySequence(Qt::Key_F9)},
        {"AC_DOK_Rozliczenia", "Pokaż rozliczenia", "", QKeySequence(Qt::SHIFT | Qt::Key_F10)},
        {"AC_PokazDekret", "Pokaz dekret", "Pokaż dekrety", QKeySequence(Qt::SHIFT | Qt::Key_F7)},
        {"AC_Dekretuj", "Dekretuj", "Dekretuj pozycję raportu", QKeySequence(Qt::Key_F7)},
        {"AC_Sortuj", "Sortuj", "Sortuj", QKeySequence(Qt::Key_F4)},
        {"AC_Odswiez", "Odśwież", "Odśwież dane", QKeySequence(Qt::Key_F11)},
        {"AC_Zlicz", "AC_Zlicz", "", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"ACT_ListaSpolek", "...", "Zmień Spółkę", QKeySequence()},
        {"ACT_ListaOkresow", "...", "Zmień okres", QKeySequence()},
        {"ACT_ListaRach", "...", "Zmień rachunek", QKeySequence()},
    };
    for (const Akcja& a : akcje) {
        SCOPED_TRACE(a.nazwa);
        auto* x = kasa->findChild<QAction*>(QString::fromLatin1(a.nazwa));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->text(), QString::fromUtf8(a.napis));
        // An empty tooltip in the table skips the tooltip check. AC_DOK_Rozliczenia and AC_Zlicz
        // are listed that way.
        if (*a.podpowiedz) {
            EXPECT_EQ(x->toolTip(), QString::fromUtf8(a.podpowiedz));
        }
        EXPECT_EQ(x->shortcut(), a.klawisz);
    }
    QStringList menu;
    // The document context menu is compared in order and as a whole. Adding, removing or moving an
    // entry in `pm_dok` changes this expectation.
    for (QAction* a : kasa->pm_dok->actions())
        menu << a->objectName();
    EXPECT_EQ(menu,
              QStringList({"AC_DOK_Pokaz", "AC_DOK_Dodaj", "AC_DOK_Popraw", "AC_DOK_Drukuj", "AC_DOK_Rozliczenia",
                           "AC_DOK_Usun", "AC_PokazDekret", "AC_Dekretuj"}));

    auto bank = otworz("AC_MN_RAP_Bank");
    EXPECT_EQ(bank->objectName(), QStringLiteral("form_rap"));
    EXPECT_EQ(bank->windowTitle(), QStringLiteral("Wyciągi bankowe"));
    EXPECT_EQ(bank->IdRachunek, 7);
    // The label shows the account's KONTO, not its KOD. KOD "PKO" appears instead in the report
    // number of the bank test.
    EXPECT_EQ(bank->l_rach->text(), QStringLiteral("11 2222 3333"));
    EXPECT_FALSE(bank->l_stan->isVisibleTo(bank.get()));

    // Empty lists: the report actions refuse with their texts.
    ui::ScriptedMessages msg;
    // No report exists yet, so each of the three actions stops at its own check. Each shows
    // exactly one message; the list records them in call order.
    kasa->AC_RAP_ZamknijExecute();
    kasa->AC_RAP_DrukujExecute();
    kasa->AC_DOK_DodajExecute();
    EXPECT_EQ(msg.texts(),
              QStringList({"Brak raportu do zamknięcia.", "Brak raportu do wydrukowania",
                           "Przed dodawaniem należy założyć raport.\nDodawanie pozycji zablokowane."}));
}

// The cash layout hides the bank rows and gives the company name its 402 pixels, shown
// from its start inside the window.
TEST_F(RaportyOkno, CashReportWindowShowsTheCompanyWhole)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    // The handler shows the window itself, because layout geometry and visible regions are only
    // computed for a shown widget. It rejects afterwards, so no report is written.
    ui::ScriptedModal modal;
    modal.push([](QDialog* d) {
        auto* w = static_cast<Tform_raport_edit*>(d);
        w->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->e_bank->isVisible());
        EXPECT_FALSE(w->e_spolka->text().isEmpty());
        EXPECT_GE(w->e_spolka->width(), 402);
        // A visible width equal to the full width means the window does not clip the edit. Cursor
        // position 0 means the text is scrolled to its first character, not to its end.
        EXPECT_EQ(w->e_spolka->visibleRegion().boundingRect().width(), w->e_spolka->width());
        EXPECT_EQ(w->e_spolka->cursorPosition(), 0);
        w->hide();
        return int(QDialog::Rejected);
    });
    kasa->AC_RAP_OtworzExecute();
    // `shown` records the object names of the modal windows that opened, in order. Exactly one
    // window here means the report window opened and nothing followed it.
    EXPECT_EQ(modal.shown, QStringList {"form_raport_edit"});
}

TEST_F(RaportyOkno, BankReportOpensWithTheAccountBalanceAndItsNumber)
{
    auto bank = otworz("AC_MN_RAP_Bank");
    nowyRaport(*bank);
    ASSERT_EQ(bank->q_rap->rowCount(), 1);
    // The number is built from the account's KOD, the report's ordinal in the year and the year,
    // e.g. "WB PKO 1/" followed by the year. The opening balance 50 is the account's BO from
    // SetUp.
    EXPECT_EQ(bank->q_rap->value("NR_STR").toString(), QStringLiteral("WB PKO 1/%1").arg(kRok));
    EXPECT_EQ(bank->q_rap->value("BO").toMoney(), Money::fromInt(50));
    EXPECT_EQ(bank->q_rap->value("DATA_OD").toDate(), kDzis);
    // The cash register of the same company lists none of it.
    auto kasa = otworz("AC_MN_RAP_Kasa");
    // The cash register filters by register and company, so the bank report stays out of its list.
    EXPECT_EQ(kasa->q_rap->rowCount(), 0);
    // A second bank report is refused while the first one is open.
    ui::ScriptedMessages msg;
    // The refusal comes before any window opens, so only the message is recorded and RAPORTY still
    // holds one row.
    bank->AC_RAP_OtworzExecute();
    EXPECT_EQ(msg.texts(),
              QStringList({QStringLiteral("Istnieją otwarte raporty.\n\nPrzed otwarciem nowego raportu "
                                          "należy zamknąć wszystkie otwarte raporty.")}));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM RAPORTY"), 1);
}

TEST_F(RaportyOkno, ReceiptsPostingsBalanceCloseAndPrint)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    ASSERT_EQ(kasa->q_rap->rowCount(), 1);
    const int raport = kasa->idRaportu();
    {
        // A zero amount is refused and the window stays open; the corrected one is saved.
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        wybierzTyp(modal, 102);
        wybierzKontrahenta(modal);
        // The document window is checked as filled by the pickers: the member's surname, the
        // kind's label "KP" and the template "Wpłata" chosen for kind 102.
        modal.push([&](QDialog* d) {
            auto* w = static_cast<Tform_rap_edit*>(d);
            EXPECT_EQ(w->e_nazwisko->text(), QStringLiteral("Kowalski"));
            EXPECT_EQ(w->l_typ->text(), QStringLiteral("KP"));
            EXPECT_EQ(w->cb_dekret->currentText(), QStringLiteral("Wpłata"));
            // A zero amount is refused. `edycja()` still being true shows the window stayed in
            // editing mode, so the same window accepts the corrected amount.
            w->DBEdit5->setText(QStringLiteral("0"));
            w->AC_ZapiszExecute();
            EXPECT_EQ(msg.last(), QStringLiteral("Pole \"Kwota\": Podaj kwotę dokumentu."));
            EXPECT_TRUE(w->edycja());
            w->DBEdit5->setText(QStringLiteral("123,45"));
            w->AC_ZapiszExecute();
            return d->result();
        });
        kasa->AC_DOK_DodajExecute();
    }
    ASSERT_EQ(kasa->q_poz->rowCount(), 1);
    const int dok = kasa->idDokumentu();
    // `fromUnits(1234500)` equals 123,45 zł, as the balance label below confirms, so one unit is a
    // ten-thousandth of a złoty.
    EXPECT_EQ(kasa->q_poz->value("KWOTA").toMoney(), Money::fromUnits(1234500));
    EXPECT_EQ(kasa->q_poz->value("NAZWA").toString(), QStringLiteral("Wpłata"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok)), 1);
    // The cash report opens with no opening balance, so the closing balance BZ is the receipt
    // alone: 0 + 123,45 = 123,45.
    EXPECT_EQ(kasa->q_rap->value("BZ").toMoney(), Money::fromUnits(1234500));
    EXPECT_EQ(kasa->l_stan->text(), QStringLiteral("123,45 zł"));

    // A payout lowers the balance.
    dodajDokument(*kasa, 103, QStringLiteral("23,45"));
    EXPECT_EQ(kasa->q_poz->rowCount(), 2);
    EXPECT_EQ(kasa->l_stan->text(), QStringLiteral("100,00 zł"));

    // Printouts: the document with its postings, the report with the version.
    QStringList szablony, strony;
    // The preview is replaced with a recorder of the template name and the rendered page text.
    // TearDown clears this hook again.
    dokumenty::WydrukRaportow::podgladWydruku = [&](QWidget*, const QString& s, const QString& t) {
        szablony << s;
        strony << t;
    };
    // The payout is the current row after its save, so the receipt is located first. That way the
    // document printout is the receipt's, whose page carries "Od kogo".
    kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
    kasa->AC_DOK_DrukujExecute();
    kasa->AC_RAP_DrukujExecute();
    ASSERT_EQ(szablony, QStringList({"frxReport_dok_dek", "frxReport_rep"}));
    EXPECT_TRUE(strony[0].contains(QStringLiteral("Od kogo"))) << strony[0].toStdString();
    // The report is still open here, so its printed title carries "Otwarty".
    EXPECT_TRUE(strony[1].contains(QStringLiteral("Raport kasowy Nr RK 1/%1 - Otwarty").arg(kRok)))
        << strony[1].toStdString();
    EXPECT_TRUE(strony[1].contains(QStringLiteral("123,45 zł")));

    // Closing by the title bar undoes the totals the close wrote.
    exec(QStringLiteral("UPDATE RAPORTY SET PRZYCHOD = 1 WHERE ID_RAPORT = %1").arg(raport));
    {
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        // `reject()` is what a close by the title bar does. The handler then returns 0, so the
        // close counts as abandoned.
        modal.push([](QDialog* d) {
            d->reject();
            return 0;
        });
        kasa->AC_RAP_ZamknijExecute();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRZYCHOD FROM RAPORTY WHERE ID_RAPORT = %1").arg(raport)).toMoney(),
              Money::fromInt(1));
    EXPECT_EQ(ile(QStringLiteral("SELECT ZAMKNIETY FROM RAPORTY WHERE ID_RAPORT = %1").arg(raport)), 0);
    // Closing with a save totals and closes it.
    {
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        // The closing window proposes today as the closing date and keeps the opening date
        // read-only. Saving writes ZAMKNIETY 1 and income 123,45: only the receipt counts as
        // income, the payout of 23,45 does not.
        modal.push([](QDialog* d) {
            auto* w = static_cast<Tform_raport_edit*>(d);
            EXPECT_EQ(w->e_data_do->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            EXPECT_TRUE(w->e_data_od->isReadOnly());
            w->AC_ZapiszExecute();
            return d->result();
        });
        kasa->AC_RAP_ZamknijExecute();
    }
    EXPECT_EQ(ile(QStringLiteral("SELECT ZAMKNIETY FROM RAPORTY WHERE ID_RAPORT = %1").arg(raport)), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRZYCHOD FROM RAPORTY WHERE ID_RAPORT = %1").arg(raport)).toMoney(),
              Money::fromUnits(1234500));
    {
        // A closed report refuses new documents.
        ui::ScriptedMessages msg;
        // With the report closed, both the add and the modify stop at a check. The two messages
        // arrive in call order.
        kasa->AC_DOK_DodajExecute();
        kasa->AC_DOK_PoprawExecute();
        EXPECT_EQ(msg.texts(),
                  QStringList({"Raport jest już zamknięty.\nDodawanie pozycji zablokowane.",
                               "Raport jest już zamknięty.\nModyfikacja zablokowana."}));
    }
    // In a closed period "Dekretuj" leaves the postings alone.
    exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1");
    exec(QStringLiteral("DELETE FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok));
    kasa->AC_OdswiezExecute();
    kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
    {
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        kasa->AC_DekretujExecute();
        // No window opens and the single message explains the closed period. The count below shows
        // nothing was written.
        EXPECT_TRUE(modal.shown.isEmpty());
        EXPECT_EQ(msg.texts(), QStringList({"Okres został zamknięty.\nModyfikacja dokumentów zablokowana."}));
    }
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok)), 0);
}

TEST_F(RaportyOkno, NoMemberChosenWritesNothing)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    ui::ScriptedModal modal;
    wybierzTyp(modal, 102);
    // The member picker returns 0 without setting `Wybrano`, which stands for a cancelled picker.
    // The document window therefore never opens: two windows shown, no DOK row.
    modal.push([](QDialog*) { return 0; });
    kasa->AC_DOK_DodajExecute();
    EXPECT_EQ(modal.shown.size(), 2);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK"), 0);
}

TEST_F(RaportyOkno, TwoWorkstationsOnOneReport)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    {
        // While this workstation modifies the document the other one sees it locked.
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            // `blokada` reads the row's BLOKADA as another session sees it. It is 1 while this
            // window holds the document for editing.
            EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 1);
            auto* w = static_cast<Tform_rap_edit*>(d);
            // Leaving the date with a date outside the report brings the focus back.
            ui::ScriptedMessages msg;
            // 2000-01-01 lies before the report, which opened today in the current year's period.
            // Leaving the field gives exactly one message.
            w->DBEdit4->setText(QStringLiteral("2000-01-01"));
            w->DBEdit4Exit();
            EXPECT_EQ(msg.texts().size(), 1);
            w->AC_RezygnujExecute();
            return d->result();
        });
        kasa->AC_DOK_PoprawExecute();
    }
    EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 0);
    // Held by the other workstation: refused with its text, shown in mode 1.
    exec(QStringLiteral("UPDATE DOK SET BLOKADA = 99 WHERE ID_DOK = %1").arg(dok));
    kasa->AC_OdswiezExecute();
    {
        ui::ScriptedMessages msg;
        kasa->AC_DOK_PoprawExecute();
        EXPECT_EQ(msg.texts(), QStringList({"Rekord zablokowany przez innego użytkownika."}));
    }
    {
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        modal.push([](QDialog* d) {
            auto* w = static_cast<Tform_rap_edit*>(d);
            // "Pokaż" opens the same document window in view mode: not editing, with its button
            // reading "Zamknij". Neither the date exit nor the save shows a message there.
            EXPECT_FALSE(w->edycja());
            EXPECT_EQ(w->BitBtn2->text(), QStringLiteral("Zamknij"));
            // A shown document never traps the focus in its date.
            w->DBEdit4Exit();
            w->AC_ZapiszExecute();
            return d->result();
        });
        kasa->AC_DOK_PokazExecute();
        EXPECT_TRUE(msg.texts().isEmpty());
    }
    // The other workstation adds a document meanwhile; both totals meet in the report.
    exec(QStringLiteral("UPDATE DOK SET BLOKADA = 0 WHERE ID_DOK = %1").arg(dok));
    dodajDokument(*kasa, 102, QStringLiteral("5"));
    // The totals add up: 10 from the first receipt plus 5 from this one gives 15 in BZ.
    EXPECT_EQ(kasa->q_rap->value("BZ").toMoney(), Money::fromInt(15));
}

TEST_F(RaportyOkno, ReceiptSettlesAContributionThroughTheSettleWindow)
{
    // This contribution starts fully open: KWOTA 100, KWOTA_DO_ROZL 100, ROZLICZONY 0. The receipt
    // of 50 then settles half of it.
    exec(QStringLiteral(
             "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, "
             "DATA_ODSETEK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY) VALUES (501, 1, 10, 1, 1, '1/%1', "
             "'%1-01-02', '%1-12-31', '%1-12-31', 100, 100, 1, 0)")
             .arg(kRok));
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
    wybierzTyp(modal, 102);
    wybierzKontrahenta(modal);
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_rap_edit*>(d);
        // Nothing to settle before an amount is given.
        w->AC_RozliczExecute();
        EXPECT_EQ(msg.last(), QStringLiteral("Kwota do rozliczenia musi być większa od zera."));
        w->DBEdit5->setText(QStringLiteral("50"));
        // Leaving the amount field applies the typed 50 to the position. The settle action reads
        // the amount from there, not from the edit.
        w->DBEdit5Exit();
        // The handler for the settle list is pushed before `AC_RozliczExecute`, because that call
        // opens the list modally. In the same way, the settle window's handler is pushed before
        // the click that opens it; a handler pushed afterwards would come too late.
        modal.push([&modal](QDialog* s) {
            modal.push([](QDialog* dd) {
                auto* r = static_cast<Tform_rozlicz_dok*>(dd);
                r->B_Rozlicz->click();
                return r->result();
            });
            static_cast<Tform_pozycje_roz*>(s)->BitBtn1->click();
            return s->result();
        });
        w->AC_RozliczExecute();
        // Settled whole: the amount is frozen and nothing is left open.
        EXPECT_TRUE(w->DBEdit5->isReadOnly());
        // The 50 received is spent whole on the contribution. The receipt therefore has nothing
        // left to settle, is marked 2, and its amount can no longer be edited.
        EXPECT_EQ(w->pozycja().kwotaDoRozl, Money());
        EXPECT_EQ(w->pozycja().rozliczony, 2);
        EXPECT_EQ(w->DBGrid1->rowCount(), 1);
        w->AC_ZapiszExecute();
        return d->result();
    });
    kasa->AC_DOK_DodajExecute();
    EXPECT_EQ(
        modal.shown,
        QStringList({"form_lista_typ_dok", "form_lista_kth", "form_rap_edit", "form_pozycje_roz", "form_rozlicz_dok"}))
        << msg.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(kasa->q_poz->rowCount(), 1);
    // The contribution now has 50 of its 100 open and is marked partly settled (1). One link row
    // joins it to the receipt.
    EXPECT_EQ(kasa->q_poz->value("ROZ").toString(), QStringLiteral("Tak"));
    EXPECT_EQ(scalar("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 501").toMoney(), Money::fromInt(50));
    EXPECT_EQ(ile("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 501"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM ROZRACHUNKI WHERE ID_NAL = 501"), 1);

    // "Pokaż rozliczenia" lists the contribution the receipt settled.
    QStringList rozliczone;
    modal.push([&](QDialog* d) {
        // `qobject_cast` is checked, so a window of another class fails the test rather than
        // dereferencing a wrong pointer.
        auto* p = qobject_cast<Tform_pokaz_roz*>(d);
        EXPECT_NE(p, nullptr);
        if (p)
            rozliczone << p->q_poz->value("ID_DOK").toString();
        return int(QDialog::Accepted);
    });
    // The action is triggered through QAction rather than by calling its handler, so the signal
    // connection is exercised too.
    kasa->AC_DOK_Rozliczenia->trigger();
    EXPECT_EQ(rozliczone, QStringList {QStringLiteral("501")});
}

TEST_F(RaportyOkno, DeletingADocumentTakesItsPostingsAndSettlements)
{
    skladkaDoRozliczenia();
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    // Two receipts, 10 and 50. `idDokumentu()` returns the current row, the last one saved, so
    // `dok` is the receipt of 50 and the balance is 60.
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    dodajDokument(*kasa, 102, QStringLiteral("50"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    // The receipt of 50 settled half of the contribution.
    rozliczSkladke(dok);
    ASSERT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok)), 1);
    EXPECT_EQ(kasa->l_stan->text(), QStringLiteral("60,00 zł"));
    const QString pytanie
        = QStringLiteral("Dokument został rozliczony.\n\nCzy chcesz rozpiąć spłaty i usunąć dokument?");

    // Held by another workstation: refused after the question, nothing deleted.
    exec(QStringLiteral("UPDATE DOK SET BLOKADA = 99 WHERE ID_DOK = %1").arg(dok));
    kasa->AC_OdswiezExecute();
    kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
    {
        ui::ScriptedMessages msg;
        // The delete asks its question before it checks the lock. So both texts appear even though
        // nothing is deleted.
        kasa->AC_DOK_UsunExecute();
        EXPECT_EQ(msg.texts(),
                  QStringList({"Czy usunąć wybrany dokument?", "Rekord zablokowany przez innego użytkownika."}));
    }
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK = %1").arg(dok)), 1);
    exec(QStringLiteral("UPDATE DOK SET BLOKADA = 0 WHERE ID_DOK = %1").arg(dok));
    kasa->AC_OdswiezExecute();
    kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
    {
        // A settled document: the unpinning refused keeps everything.
        ui::ScriptedMessages msg;
        // Answers are used in order: Yes to "delete?", No to "unpin?". Refusing the unpinning
        // keeps the document, its link and its posting.
        msg.answer(ui::IDYES);
        msg.answer(ui::IDNO);
        kasa->AC_DOK_UsunExecute();
        EXPECT_EQ(msg.texts(), QStringList({"Czy usunąć wybrany dokument?", pytanie}));
        EXPECT_EQ(msg.entries.last().caption, QStringLiteral("Pytanie"));
    }
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK = %1").arg(dok)), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM ROZRACHUNKI"), 1);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok)), 1);
    {
        ui::ScriptedMessages msg;
        // Both Yes: the receipt goes together with its posting and its link. Contribution 501
        // returns to 100 open and ROZLICZONY 0, and the report's BZ drops from 60 to 10.
        msg.answer(ui::IDYES);
        msg.answer(ui::IDYES);
        kasa->AC_DOK_UsunExecute();
        EXPECT_EQ(msg.texts(), QStringList({"Czy usunąć wybrany dokument?", pytanie}));
    }
    // Gone with its postings and settlements; the contribution is open again and the balance follows.
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK = %1").arg(dok)), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok)), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM ROZRACHUNKI"), 0);
    EXPECT_EQ(scalar("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 501").toMoney(), Money::fromInt(100));
    EXPECT_EQ(ile("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 501"), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BZ FROM RAPORTY WHERE ID_RAPORT = %1").arg(kasa->idRaportu())).toMoney(),
              Money::fromInt(10));
    EXPECT_EQ(kasa->q_poz->rowCount(), 1);
    EXPECT_EQ(kasa->l_stan->text(), QStringLiteral("10,00 zł"));
}

TEST_F(RaportyOkno, CancelledCloseUndoesItsTotalsAndAClosedReportReopensAtOnce)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    const int raport = kasa->idRaportu();
    dodajDokument(*kasa, 102, QStringLiteral("40"));
    // Stale totals: a close recomputes them, its cancel leaves them as they were.
    exec(QStringLiteral("UPDATE RAPORTY SET PRZYCHOD = 1, BZ = 7 WHERE ID_RAPORT = %1").arg(raport));
    kasa->AC_OdswiezExecute();
    // Joins the report's state as one string "ZAMKNIETY;PRZYCHOD;BZ;DATA_DO", with "-" for an
    // empty closing date. Money comes back from SQL with a point and two decimals, e.g. "1.00".
    auto stan = [&] {
        return scalar(
                   QStringLiteral(
                       "SELECT ZAMKNIETY || ';' || PRZYCHOD || ';' || BZ || ';' || COALESCE(CAST(DATA_DO AS VARCHAR(10)), '-') "
                       "FROM RAPORTY WHERE ID_RAPORT = %1")
                       .arg(raport))
            .toString();
    };
    const QString przed = stan();
    EXPECT_EQ(przed, QStringLiteral("0;1.00;7.00;-"));
    {
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        modal.push([](QDialog* d) {
            auto* w = static_cast<Tform_raport_edit*>(d);
            // The header shows what was stored before the totals ran.
            EXPECT_EQ(w->e_wplaty->text(), QStringLiteral("1,00 zł"));
            EXPECT_EQ(w->e_data_do->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            // In the report window BitBtn1 cancels, as the unchanged state afterwards shows, and
            // BitBtn2 saves.
            w->BitBtn1->click();
            return d->result();
        });
        kasa->AC_RAP_ZamknijExecute();
        EXPECT_EQ(modal.shown.size(), 1);
    }
    EXPECT_EQ(stan(), przed);
    {
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        modal.push([](QDialog* d) {
            static_cast<Tform_raport_edit*>(d)->AC_ZapiszExecute();
            return d->result();
        });
        kasa->AC_RAP_ZamknijExecute();
    }
    const QString zamkniety = stan();
    // Saving recomputes income and closing balance from the single receipt of 40. It also stores
    // today as the closing date.
    EXPECT_EQ(zamkniety, QStringLiteral("1;40.00;40.00;%1").arg(kDzis.toString(QStringLiteral("yyyy-MM-dd"))));

    // In a closed period the report stays closed.
    exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1");
    kasa->AC_OdswiezExecute();
    {
        ui::ScriptedMessages msg;
        kasa->AC_RAP_PoprawExecute();
        EXPECT_EQ(msg.texts(), QStringList({"Okres został zamknięty.\nModyfikacja dokumentów zablokowana."}));
    }
    exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 0");
    kasa->AC_OdswiezExecute();
    {
        // Answered No: nothing changes.
        ui::ScriptedMessages msg;
        // "No" leaves the report closed, with its totals and its date untouched.
        msg.answer(ui::No);
        kasa->AC_RAP_PoprawExecute();
        EXPECT_EQ(msg.texts(), QStringList({"Raport jest już zamknięty.\n\nCzy otworzyć zamknięty raport?."}));
    }
    EXPECT_EQ(stan(), zamkniety);
    {
        // Yes: reopened and committed at once, no window, balances and dates as they were.
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        msg.answer(ui::Yes);
        kasa->AC_RAP_PoprawExecute();
        EXPECT_TRUE(modal.shown.isEmpty());
    }
    // `mid(1)` drops only the leading ZAMKNIETY digit, a single character. So the reopened report
    // keeps the closed one's totals and date, and only the flag turns 0.
    EXPECT_EQ(stan(), QStringLiteral("0") + zamkniety.mid(1));
    EXPECT_EQ(kasa->q_rap->value("ZAMKNIETY").toInt(), 0);
    EXPECT_EQ(kasa->q_rap->value("ID_RAPORT").toInt(), raport);
    // Open again: documents can be added.
    dodajDokument(*kasa, 102, QStringLiteral("5"));
    EXPECT_EQ(kasa->q_poz->rowCount(), 2);
}

// A close whose proposed closing date the clerk clears, key by key: the empty date is
// earlier than every date. Without documents the opening-date refusal keeps the window
// open; with them the later-documents question's "Tak" puts in the latest document's
// date, and the next "Zapisz" closes the report on it.
TEST_F(RaportyOkno, CloseWithTheClosingDateClearedAsksOrRefuses)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    const int raport = kasa->idRaportu();
    // Reports "ZAMKNIETY;DATA_DO" of the one report, with "-" for an empty date.
    auto zamkniety = [&] {
        return scalar(QStringLiteral("SELECT ZAMKNIETY || ';' || COALESCE(CAST(DATA_DO AS VARCHAR(10)), '-') "
                                     "FROM RAPORTY WHERE ID_RAPORT = %1")
                          .arg(raport))
            .toString();
    };
    // "Zamknij" answered Yes; the proposed closing date cleared and "Zapisz" pressed: the
    // window stays open with `komunikat`, then `dalej` ends it.
    auto zamknijBezDaty = [&](const char* komunikat, const std::function<void(Tform_raport_edit*)>& dalej) {
        ui::ScriptedMessages msg; // every question answered Yes
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            auto* w = static_cast<Tform_raport_edit*>(d);
            // Ctrl+A then Delete clears the date edit as a user would, by keys. The edit's mask
            // leaves its separators, hence "--".
            w->e_data_do->setFocus();
            QTest::keyClick(w->e_data_do, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w->e_data_do, Qt::Key_Delete);
            EXPECT_EQ(w->e_data_do->text(), QStringLiteral("--"));
            // The "Czy zamknąć" question asked before the window opened is dropped here. What
            // follows is then compared on its own: exactly the one refusal.
            msg.clear();
            w->BitBtn2->click();
            EXPECT_EQ(msg.texts(), QStringList {QString::fromUtf8(komunikat)});
            EXPECT_EQ(d->result(), 0);
            EXPECT_EQ(zamkniety(), QStringLiteral("0;-"));
            dalej(w);
            return d->result();
        });
        kasa->AC_RAP_ZamknijExecute();
        EXPECT_EQ(modal.shown.size(), 1);
    };
    zamknijBezDaty(dokumenty::komunikat::kZamknieciePrzedOtwarciem, [](Tform_raport_edit* w) { w->BitBtn1->click(); });
    EXPECT_EQ(zamkniety(), QStringLiteral("0;-"));

    dodajDokument(*kasa, 102, QStringLiteral("40"));
    // The latest document date of this report is what the answer "Tak" is expected to put into the
    // closing date. It is formatted the same way as the edit's text.
    const QString dokument = scalar(QStringLiteral("SELECT MAX(DATA_DOK) FROM DOK WHERE ID_RAPORT = %1").arg(raport))
                                 .toDate()
                                 .toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_FALSE(dokument.isEmpty());
    zamknijBezDaty(dokumenty::komunikat::kPozniejszeDokumenty, [&](Tform_raport_edit* w) {
        EXPECT_EQ(w->e_data_do->text(), dokument);
        w->BitBtn2->click();
    });
    EXPECT_EQ(zamkniety(), QStringLiteral("1;") + dokument);
}

// Modifying a settled document: the unpinning agreed to is committed with the lock,
// "Rezygnuj" undoes only what was typed after it and gives the lock back.
TEST_F(RaportyOkno, CancelledEditKeepsTheUnpinningAndFreesTheLock)
{
    skladkaDoRozliczenia();
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    dodajDokument(*kasa, 102, QStringLiteral("50"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    rozliczSkladke(dok);
    kasa->AC_OdswiezExecute();
    kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
    ui::ScriptedMessages msg;
    // Yes answers the question whether to unpin the settled document's payment before editing.
    msg.answer(ui::IDYES);
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_rap_edit*>(d);
        EXPECT_TRUE(w->edycja());
        // Seen by the other workstation: the lock and the unpinning.
        EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 1);
        // Both the link's removal and the lock are committed before the window opens. Another
        // session's counts already see them.
        EXPECT_EQ(ile("SELECT COUNT(*) FROM ROZRACHUNKI"), 0);
        w->DBEdit5->setText(QStringLiteral("7"));
        w->e_opis->setText(QStringLiteral("porzucone"));
        w->AC_RezygnujExecute();
        return d->result();
    });
    kasa->AC_DOK_PoprawExecute();
    EXPECT_EQ(modal.shown, QStringList {"form_rap_edit"});
    EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 0);
    // After "Rezygnuj" the link is still gone and the receipt is still unsettled (0). The typed
    // amount 7 and the description are gone: KWOTA stays 50 and OPIS stays empty.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM ROZRACHUNKI"), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = %1").arg(dok)), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA FROM DOK WHERE ID_DOK = %1").arg(dok)).toMoney(), Money::fromInt(50));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(OPIS, '') FROM DOK WHERE ID_DOK = %1").arg(dok)).toString(),
              QString());
}

namespace {

// The rows a refused figure must leave alone, as text: every column of every row.
QString zrzut(Connection& c, const QStringList& tabele)
{
    QString s;
    for (const QString& t : tabele) {
        // Rows are read as another session sees them, ordered by the first column. Two snapshots
        // of unchanged tables therefore compare equal.
        const ResultSet r = test::rowsCommitted(c, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
        s += t + QLatin1Char('\n');
        for (const Row& w : r.rows) {
            QStringList pola;
            for (const Value& v : w)
                pola << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            s += pola.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return s;
}

} // namespace

// Bad figures and impossible dates typed in the cash position and the report header:
// each refused with its field's label, the window left open, nothing written.
TEST_F(RaportyOkno, BadFiguresAndDatesAreRefusedByLabelAndNothingIsWritten)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    ASSERT_GT(kasa->idDokumentu(), 0);
    const QStringList tabele = {"DOK", "DOK_POZ", "DOK_DEKRETY", "ROZRACHUNKI", "RAPORTY"};
    // The snapshot is taken through the second connection after the setup commits. Every case
    // below must leave exactly this text.
    const QString przed = zrzut(*inna, tabele);
    const QString dwieCyfry = QStringLiteral("kwota może mieć najwyżej 2 miejsca po przecinku.");
    // The limit is written with non-breaking spaces as group separators, as the program formats
    // money. 100000000000000 (10^14) lies above the limit of about 10^13, so that case gets this
    // text.
    const QString zakres = QStringLiteral(
        "kwota może wynosić od -9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł do 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł.");
    // 30 February exists in no year, so this date is impossible whatever `kRok` is.
    const QString niemozliwa = QStringLiteral("%1-02-30").arg(kRok);
    enum Karta { Pozycja, Naglowek };
    struct Przypadek {
        Karta karta;
        const char* pole; // the edit typed into
        QString tekst;
        QString komunikat;
    };
    auto kwota = [](const char* etykieta, const QString& powod) {
        return QStringLiteral("Pole \"%1\": ").arg(QString::fromUtf8(etykieta)) + powod;
    };
    auto nieKwota = [&](const char* etykieta, const QString& t) {
        return kwota(etykieta, QStringLiteral("\"%1\" nie jest poprawną kwotą.").arg(t));
    };
    const QString emoji = QStringLiteral("\U0001F600");
    const Przypadek przypadki[] = {
        // The cash position: "Kwota" and "Data dokumentu".
        {Pozycja, "DBEdit5", "5,555", kwota("Kwota", dwieCyfry)},
        {Pozycja, "DBEdit5", "12 345,678", kwota("Kwota", dwieCyfry)},
        {Pozycja, "DBEdit5", "1e3", nieKwota("Kwota", "1e3")},
        {Pozycja, "DBEdit5", "-0", nieKwota("Kwota", "-0")},
        {Pozycja, "DBEdit5", "100000000000000", kwota("Kwota", zakres)},
        {Pozycja, "DBEdit5", "dużo", nieKwota("Kwota", "dużo")},
        {Pozycja, "DBEdit5", emoji, nieKwota("Kwota", emoji)},
        // An empty amount is no amount at all: the position's own answer.
        {Pozycja, "DBEdit5", "", QStringLiteral("Pole \"Kwota\": Podaj kwotę dokumentu.")},
        {Pozycja, "DBEdit4", niemozliwa, QStringLiteral("Pole \"Data dokumentu\": Błędna data: ") + niemozliwa},
        // The report header: "Bilans otwarcia", "Data otwarcia" and "Data zamknięcia".
        {Naglowek, "e_bo", "5,555", kwota("Bilans otwarcia", dwieCyfry)},
        {Naglowek, "e_bo", "12 345,678", kwota("Bilans otwarcia", dwieCyfry)},
        {Naglowek, "e_bo", "1e3", nieKwota("Bilans otwarcia", "1e3")},
        {Naglowek, "e_bo", "-0", nieKwota("Bilans otwarcia", "-0")},
        {Naglowek, "e_bo", "100000000000000", kwota("Bilans otwarcia", zakres)},
        {Naglowek, "e_bo", "abc", nieKwota("Bilans otwarcia", "abc")},
        {Naglowek, "e_bo", emoji, nieKwota("Bilans otwarcia", emoji)},
        {Naglowek, "e_data_od", niemozliwa, QStringLiteral("Pole \"Data otwarcia\": Błędna data: ") + niemozliwa},
        {Naglowek, "e_data_do", niemozliwa, QStringLiteral("Pole \"Data zamknięcia\": Błędna data: ") + niemozliwa},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(std::string(c.pole) + " '" + c.tekst.toStdString() + "'");
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        bool otwarte = false;
        modal.push([&](QDialog* d) {
            // The edit is found by object name, so one handler serves both window classes. A
            // missing edit fails the case and rejects the window.
            auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(c.pole));
            EXPECT_NE(e, nullptr);
            if (!e)
                return int(QDialog::Rejected);
            e->setText(c.tekst);
            if (c.karta == Pozycja)
                static_cast<Tform_rap_edit*>(d)->AC_ZapiszExecute();
            else
                static_cast<Tform_raport_edit*>(d)->AC_ZapiszExecute();
            // A result of 0 after "Zapisz" means the window stayed open. The case then cancels, to
            // leave the window and give back anything it holds.
            otwarte = d->result() == 0;
            EXPECT_EQ(msg.texts(), QStringList {c.komunikat});
            if (c.karta == Pozycja)
                static_cast<Tform_rap_edit*>(d)->AC_RezygnujExecute();
            else
                static_cast<Tform_raport_edit*>(d)->AC_RezygnujExecute();
            return d->result();
        });
        // Position cases edit the register's current document. Header cases edit the open report
        // through "Popraw".
        if (c.karta == Pozycja)
            kasa->AC_DOK_PoprawExecute();
        else
            kasa->AC_RAP_PoprawExecute();
        EXPECT_TRUE(otwarte);
        EXPECT_EQ(zrzut(*inna, tabele), przed);
    }
}

// A date outside the report is refused when the user goes on to another field, but a
// click on "Rezygnuj" leaves the document unsaved at once, the lock given back.
TEST_F(RaportyOkno, RezygnujClickedLeavesADateOutsideTheReport)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    struct Przypadek {
        const char* dokad;
        bool rezygnuj;
    };
    for (const Przypadek p : {Przypadek {"Opis", false}, Przypadek {"Rezygnuj", true}}) {
        SCOPED_TRACE(p.dokad);
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        bool otwarte = false;
        modal.push([&](QDialog* d) {
            auto* w = static_cast<Tform_rap_edit*>(d);
            // The date is typed into DBEdit4 and then the given widget is clicked. BitBtn1 is the
            // document window's "Rezygnuj"; `e_opis` stands for moving on to another field.
            test::wpiszIKliknij(w, w->DBEdit4, QStringLiteral("2000-01-01"),
                                p.rezygnuj ? static_cast<QWidget*>(w->BitBtn1) : w->e_opis);
            // After a click on "Rezygnuj" the window is already gone, so it is cancelled here only
            // when the date check kept it open.
            otwarte = w->isVisible();
            if (otwarte)
                w->AC_RezygnujExecute();
            return d->result();
        });
        kasa->AC_DOK_PoprawExecute();
        if (p.rezygnuj) {
            EXPECT_TRUE(msg.texts().isEmpty());
            EXPECT_FALSE(otwarte);
        } else {
            ASSERT_EQ(msg.texts().size(), 1);
            EXPECT_TRUE(
                msg.texts().front().startsWith(QStringLiteral("Data dokumentu musi zawierać się w przedziale")));
            EXPECT_TRUE(otwarte);
        }
        EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 0);
    }
}

// A cash document modified and ended each way: afterwards another workstation sees
// the row as the user left it and the lock free (or still its holder's).
TEST_F(RaportyOkno, PositionEndsEachWayWithTheRowAndItsLock)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    const struct {
        const char* nazwa;
        int blokadaInnego; // BLOKADA before the opening
        bool rezygnuj;
        const char* zapisany; // OPIS afterwards
    } przypadki[] = {
        {"saved", 0, false, "nowy opis"},
        {"cancelled", 0, true, ""},
        {"held by another workstation", 99, false, ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each case starts from OPIS NULL and from its own BLOKADA: 0 frees the row, 99 stands for
        // another workstation's lock. The refresh and the locate make the register's current row
        // that document.
        exec(
            QStringLiteral("UPDATE DOK SET OPIS = NULL, BLOKADA = %2 WHERE ID_DOK = %1").arg(dok).arg(p.blokadaInnego));
        kasa->AC_OdswiezExecute();
        ASSERT_TRUE(kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok)));
        ui::ScriptedMessages msg;
        ui::ScriptedModal modal;
        bool zamkniete = false;
        modal.push([&](QDialog* d) {
            // `finished` is emitted once the window ends, whether saved or cancelled. This flag
            // shows the window really closed and did not merely return.
            QObject::connect(d, &QDialog::finished, d, [&zamkniete] { zamkniete = true; });
            auto* w = static_cast<Tform_rap_edit*>(d);
            EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 1);
            w->e_opis->setText(QStringLiteral("nowy opis"));
            if (p.rezygnuj)
                w->AC_RezygnujExecute();
            else
                w->AC_ZapiszExecute();
            return d->result();
        });
        kasa->AC_DOK_PoprawExecute();
        // A row held by another workstation opens no window and keeps that holder's lock.
        // Otherwise the window took the lock (1) and gave it back (0) on each way out.
        if (p.blokadaInnego) {
            EXPECT_TRUE(modal.shown.isEmpty());
            EXPECT_EQ(msg.texts(), QStringList {"Rekord zablokowany przez innego użytkownika."});
        } else {
            EXPECT_EQ(modal.shown, QStringList {"form_rap_edit"});
            EXPECT_TRUE(zamkniete);
            EXPECT_TRUE(msg.texts().isEmpty()) << msg.texts().join(' ').toStdString();
        }
        EXPECT_EQ(blokada("DOK", "ID_DOK", dok), p.blokadaInnego);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(OPIS, '') FROM DOK WHERE ID_DOK = %1").arg(dok)).toString(),
                  QString::fromUtf8(p.zapisany));
    }
}

// A save whose commit fails keeps either window open with its work (and the
// document's lock): "Rezygnuj" then undoes it, another "Zapisz" commits it once the
// fault is gone.
TEST_F(RaportyOkno, FailedCommitKeepsEachWindowOpenWithItsWork)
{
    awariaZatwierdzenia();
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    const int raport = kasa->idRaportu();
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    enum Karta { Pozycja, Naglowek };
    const struct {
        const char* nazwa;
        Karta karta;
        bool ponownie; // saved again once the fault is gone, else cancelled
        QString zapisany; // as another workstation sees it afterwards
    } przypadki[] = {
        {"document, cancelled", Pozycja, false, ""},
        {"document, saved again", Pozycja, true, "odrzucony"},
        {"report closed, cancelled", Naglowek, false, "0"},
        {"report closed, saved again", Naglowek, true, "1"},
    };
    auto stan = [&](Karta karta) {
        return karta == Pozycja
            ? scalar(QStringLiteral("SELECT COALESCE(OPIS, '') FROM DOK WHERE ID_DOK = %1").arg(dok)).toString()
            : scalar(QStringLiteral("SELECT ZAMKNIETY FROM RAPORTY WHERE ID_RAPORT = %1").arg(raport)).toString();
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // OPIS is cleared before the switch is armed. A "odrzucony" left by the previous case
        // would otherwise make the arming insert itself fail to commit.
        exec(QStringLiteral("UPDATE DOK SET OPIS = NULL WHERE ID_DOK = %1").arg(dok));
        exec("INSERT INTO AWARIA (X) VALUES (1)");
        kasa->AC_OdswiezExecute();
        kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
        const QString przed = stan(p.karta);
        ui::ScriptedMessages msg; // "Czy zamknąć raport?" answered Yes
        ui::ScriptedModal modal;
        bool zamkniete = false;
        modal.push([&](QDialog* d) {
            QObject::connect(d, &QDialog::finished, d, [&zamkniete] { zamkniete = true; });
            // Only one of the two casts succeeds, depending on which window opened. `zapisz` and
            // the cancel below dispatch on that.
            auto* w = qobject_cast<Tform_rap_edit*>(d);
            auto* r = qobject_cast<Tform_raport_edit*>(d);
            auto zapisz = [&] { w ? w->AC_ZapiszExecute() : r->AC_ZapiszExecute(); };
            if (w)
                w->e_opis->setText(QStringLiteral("odrzucony"));
            // The first save runs while the switch is armed. Its commit fails, the window stays
            // open, the stored state stays as it was before, and the document window keeps its
            // lock.
            zapisz();
            EXPECT_FALSE(zamkniete);
            EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.\n")))
                << msg.last().toStdString();
            EXPECT_EQ(stan(p.karta), przed);
            if (w) {
                EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 1);
            }
            if (p.ponownie) {
                // Disarming first lets the second save commit the same pending work.
                exec("DELETE FROM AWARIA");
                zapisz();
            } else {
                w ? w->AC_RezygnujExecute() : r->AC_RezygnujExecute();
            }
            EXPECT_TRUE(zamkniete);
            return d->result();
        });
        if (p.karta == Pozycja)
            kasa->AC_DOK_PoprawExecute();
        else
            kasa->AC_RAP_ZamknijExecute();
        EXPECT_EQ(modal.shown.size(), 1);
        // The switch is cleared after every case. In the cancelled cases it still holds its row,
        // and later commits must not meet it.
        exec("DELETE FROM AWARIA");
        EXPECT_EQ(stan(p.karta), p.zapisany);
        EXPECT_EQ(blokada("DOK", "ID_DOK", dok), 0);
    }
}

// "Dekretuj" writes in a unit of its own, not in the register's reading transaction,
// and commits at once: another workstation sees the postings before the list is left.
TEST_F(RaportyOkno, PostingsAreCommittedAtOnce)
{
    auto kasa = otworz("AC_MN_RAP_Kasa");
    nowyRaport(*kasa);
    dodajDokument(*kasa, 102, QStringLiteral("10"));
    const int dok = kasa->idDokumentu();
    ASSERT_GT(dok, 0);
    const QString postingi = QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok);
    exec(QStringLiteral("DELETE FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(dok));
    kasa->AC_OdswiezExecute();
    ASSERT_TRUE(kasa->q_poz->locate(QStringLiteral("ID_DOK"), Value(dok)));
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
    // -1 cannot be a count. A handler that never ran therefore fails distinctly from one that saw
    // no postings.
    int widziane = -1;
    modal.push([&](QDialog*) {
        // The count is taken while the postings window is still open. A value of 1 therefore means
        // the posting was committed before the window showed.
        widziane = ile(postingi);
        return int(QDialog::Rejected);
    });
    kasa->AC_DekretujExecute();
    EXPECT_EQ(modal.shown, QStringList {"form_pokaz_dekret"});
    EXPECT_TRUE(msg.texts().isEmpty()) << msg.texts().join(' ').toStdString();
    EXPECT_EQ(widziane, 1);
}
