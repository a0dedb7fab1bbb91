// Each picker's choice and cancel, and the current period over the database.
#include "RegistersFixture.h"
#include "window/RejestrOkien.h"
#include "registers/Fm_dost_okr.h"
#include "registers/Fm_lista_kth.h"
#include "registers/Fm_lista_miejsc.h"
#include "registers/Fm_lista_okresow.h"
#include "registers/Fm_lista_rachunkow_spolek.h"
#include "registers/Fm_lista_spolek.h"
#include "registers/rules/ListaKontrahentow.h"
#include "registers/rules/Okresy.h"
#include <functional>
#include <memory>

using namespace orven;
using namespace orven::test;
using namespace orven::okna;
using namespace orven::rejestry;

namespace {

// Fixture for every picker test. Company 1 is tied to periods 1, 2 and 3 with the closed flag 1, 0
// and NULL, and to three accounts of which the third is inactive. Company 2 has no period and no
// account, and company 3 is inactive.
class Wybory : public Stanowisko {
protected:
    // The base setup and slowniki() run before the inserts. The inserts use locality codes 1000
    // and 1001 and communes 100 and 101, which this fixture never inserts itself.
    void SetUp() override
    {
        Stanowisko::SetUp();
        slowniki();
        exec("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_ULICA, ADR_NR_DOMU, ADR_NR_LOKALU) "
             "VALUES (2, 'Adamczyk', 'Ewa', 1001, 'Polna', '3', '7')");
        exec("INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, AKTYWNA, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
             "VALUES (1, 'Spółka Wodna Gąbin', 'SWG', 1, 1000, 100, 1, 1)");
        exec("INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, AKTYWNA, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
             "VALUES (2, 'Spółka Wodna Łąck', 'SWL', 1, 1000, 101, 1, 1)");
        exec("INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, AKTYWNA, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
             "VALUES (3, 'Nieczynna', 'AAA', 0, 1000, 100, 1, 1)");
        exec(
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (1, '2024', '2024-01-01', '2024-12-31')");
        exec(
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (2, '2023', '2023-01-01', '2023-12-31')");
        exec(
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (3, '2025', '2025-01-01', '2025-12-31')");
        // The three flags (closed, open, NULL) let the open-period picker show that only an
        // explicit 0 counts as open.
        exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (1, 1, 1)");
        exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (1, 2, 0)");
        exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (1, 3, NULL)");
        exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY) VALUES (1, '22 1020', 'PKO', 1)");
        exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY) VALUES (2, '11 1020', 'BGŻ', 1)");
        exec("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY) VALUES (3, '00 0000', 'Stary', 0)");
        // All three accounts are linked to company 1, so the account picker has an inactive one to
        // leave out.
        for (int r : {1, 2, 3})
            exec("INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, :R)", {{"R", Value(r)}});
    }
    // The tests queue one function per modal run on modal; each function gets the dialog and
    // returns the result that execModal and the company choice then see.
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
};

TEST_F(Wybory, MemberPicker)
{
    // The list holds two members: member 2 inserted above and member 1, which the later locate
    // finds.
    Tform_lista_kth p(dm->kontekst, nullptr);
    ASSERT_EQ(p.q_kth->rowCount(), 2);
    EXPECT_EQ(p.q_kth->value("NAZWISKO_IMIE").toString(), QStringLiteral("Adamczyk Ewa"));
    ASSERT_TRUE(p.q_kth->locate("ID_KONTRAH", Value(2)));
    // Member 2 has a street, so the address is "town, ul. street house/flat", for example Sokołów,
    // ul. Polna 3/7. Member 1's Gąbin 5 has no street part.
    EXPECT_EQ(p.q_kth->value("ADRES").toString(), QStringLiteral("Sokołów, ul. Polna 3/7"));
    ASSERT_TRUE(p.q_kth->locate("ID_KONTRAH", Value(1)));
    EXPECT_EQ(p.q_kth->value("ADRES").toString(), QStringLiteral("Gąbin 5"));
    EXPECT_EQ(p.q_kth->value("GMINA").toString(), QStringLiteral("Gąbin"));

    // Typing searches the selected column; Backspace clears the text, Enter goes on
    // to the default "Wybierz" and chooses the found row.
    p.show();
    // The current cell is set in column 1, the name column (its title gets the sort mark below),
    // so typed text searches the names.
    p.DBGrid1->setCurrentIndex(p.DBGrid1->model()->index(0, 1));
    QTest::keyClicks(p.DBGrid1, "x");
    QTest::keyClick(p.DBGrid1, Qt::Key_Backspace);
    EXPECT_TRUE(p.SzukanyTekst().isEmpty());
    EXPECT_TRUE(p.isVisible());
    // The search runs from the first row, so "kow" finds member 1 and not a later match.
    p.q_kth->first();
    QTest::keyClicks(p.DBGrid1, "kow");
    EXPECT_EQ(p.SzukanyTekst(), QStringLiteral("kow"));
    EXPECT_EQ(p.q_kth->value("ID_KONTRAH").toInt(), 1);
    QTest::keyClick(p.DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(p.Wybrano);
    EXPECT_EQ(p.IdKontrah, 1);
    EXPECT_EQ(p.result(), QDialog::Accepted);

    // A title click sorts descending first.
    Tform_lista_kth q(dm->kontekst, nullptr);
    // A single call leaves the name column descending and marks its title with "(*)".
    q.lista->sortujKolumne(1);
    EXPECT_EQ(q.q_kth->indexFieldNames(), QStringLiteral("NAZWISKO_IMIE:D;"));
    EXPECT_EQ(q.DBGrid1->columns()[1].title, QStringLiteral("Nazwisko Imię(*)"));
    // Here BitBtn1 is the cancel button, so IdKontrah keeps its initial 0.
    q.BitBtn1->click(); // Rezygnuj
    EXPECT_FALSE(q.Wybrano);
    EXPECT_EQ(q.IdKontrah, 0);
}

// The picker completes the members' places on the client: every row and value (NULLs
// included) is what the engine's outer joins give.
TEST_F(Wybory, MemberPickerRowsAreTheJoinedRows)
{
    // Locality 1003 points at commune 999, which has no row, and locality 1004 has no town name.
    // Together they drive the outer joins' NULL columns.
    exec(
        "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, MIEJSCOWOSC, ID_GMINA) VALUES (1002, '00-001', 'Bez Powiatu', 101)");
    exec(
        "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, MIEJSCOWOSC, ID_GMINA) VALUES (1003, '00-002', 'Sierota', 999)");
    exec("INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, ID_GMINA) VALUES (1004, '00-003', 100)");
    struct Czlonek {
        int id;
        Value nazwisko, imie, kody, ulica, dom, lokal, uzyty, pesel, nip, ojciec;
    };
    const Value n;
    // The rows mix NULLs, blank and space-only strings, stray leading or trailing spaces and
    // missing localities. Any client-side trimming or NULL handling that differs from the engine
    // then shows up.
    const Czlonek czlonkowie[] = {
        {3, "Żółć", n, 1002, "Długa", "1", "  ", 1, "80010112345", n, "Józef"},
        {4, n, "Anna", n, n, "2", "", 0, n, "123-456-78-90", n},
        {5, n, n, 1003, n, " ", n, n, n, n, n},
        {6, "Łęcka", "Zofia", 1004, "Mała", "4a", "12", 1, n, n, n},
        {7, "Nowak ", " Piotr", 1001, "", "9", "B ", 2, n, n, n},
    };
    for (const Czlonek& c : czlonkowie)
        exec("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_ULICA, ADR_NR_DOMU, ADR_NR_LOKALU, UZYTY, "
             "PESEL, NIP, IMIE_OJCA) VALUES (:I, :N, :IM, :K, :U, :D, :L, :UZ, :P, :NIP, :O)",
             {{"I", c.id},
              {"N", c.nazwisko},
              {"IM", c.imie},
              {"K", c.kody},
              {"U", c.ulica},
              {"D", c.dom},
              {"L", c.lokal},
              {"UZ", c.uzyty},
              {"P", c.pesel},
              {"NIP", c.nip},
              {"O", c.ojciec}});

    // The reference rows come from the other connection in its own transaction, straight from the
    // engine's joined select, ordered by ID.
    Transaction tr(*inna);
    tr.start();
    Query q(tr, rejestry::sqlListaKontrahentowZlaczona() + " ORDER BY 1");
    const ResultSet oczekiwane = q.fetchAll();
    tr.commit();
    // Seven rows: the fixture's two members plus the five added here.
    ASSERT_EQ(oczekiwane.rows.size(), 7);

    Tform_lista_kth p(dm->kontekst, nullptr);
    ASSERT_EQ(p.q_kth->rowCount(), oczekiwane.rows.size());
    // The picker's columns must have the same names in the same order as the engine's select.
    for (int k = 0; k < oczekiwane.fields.size(); ++k)
        EXPECT_EQ(p.q_kth->fields().at(k).name, oczekiwane.fields[k].name);
    for (const Row& w : oczekiwane.rows) {
        // Rows are matched by ID because the picker's own order need not be the ID order.
        ASSERT_TRUE(p.q_kth->locate("ID_KONTRAH", w[0]));
        for (int k = 0; k < oczekiwane.fields.size(); ++k) {
            const Value v = p.q_kth->value(oczekiwane.fields[k].name);
            // Null-ness and text are checked separately, since a NULL and an empty string need not
            // differ as text. The ID and field name name the failing cell.
            EXPECT_EQ(v.isNull(), w[k].isNull()) << w[0].toInt() << " " << qPrintable(oczekiwane.fields[k].name);
            EXPECT_EQ(v.toString(), w[k].toString()) << w[0].toInt() << " " << qPrintable(oczekiwane.fields[k].name);
        }
    }
}

TEST_F(Wybory, LocalityPicker)
{
    // Commune -1 lists every commune, and 1001 is the row the picker opens on.
    Tform_lista_miejsc p(dm->kontekst, nullptr, -1, 1001);
    EXPECT_EQ(p.q_kody->rowCount(), 2);
    EXPECT_EQ(p.q_kody->value("ID_KODY").toInt(), 1001);
    EXPECT_EQ(p.DBGrid1->columns()[2].title, QStringLiteral("Miejscowość(3)"));
    // Here BitBtn1 chooses, and the chosen row's ID and town name are copied out.
    p.BitBtn1->click(); // Wybierz
    EXPECT_TRUE(p.Wybrano);
    EXPECT_EQ(p.IdKody, 1001);
    EXPECT_EQ(p.Miejscowosc, QStringLiteral("Sokołów"));

    // One commune only; a locality whose commune row is missing is never listed.
    exec(
        "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, MIEJSCOWOSC, ID_GMINA) VALUES (1002, '00-001', 'Sierota', 999)");
    // Commune 101 has none of these localities, so the list is empty even with 1000 asked for as
    // the start row.
    Tform_lista_miejsc jednej(dm->kontekst, nullptr, 101, 1000);
    EXPECT_TRUE(jednej.q_kody->isEmpty());
    Tform_lista_miejsc wszystkie(dm->kontekst, nullptr, -1, -1);
    // Still two rows: the new locality 1002 has a missing commune, so it is dropped.
    EXPECT_EQ(wszystkie.q_kody->rowCount(), 2);
    EXPECT_EQ(wszystkie.q_kody->value("KOD_POCZTOWY").toString(), QStringLiteral("09-500"));
    // Here BitBtn2 cancels, leaving IdKody at -1 and the town empty.
    wszystkie.BitBtn2->click(); // Rezygnuj
    EXPECT_FALSE(wszystkie.Wybrano);
    EXPECT_EQ(wszystkie.IdKody, -1);
    EXPECT_TRUE(wszystkie.Miejscowosc.isEmpty());
}

TEST_F(Wybory, PeriodPickerAndCurrentPeriod)
{
    // The third argument is the current period. The list opens on period 1, while row 0 is 2023,
    // so the rows are not in insert or ID order.
    Tform_lista_okr p(dm->kontekst, nullptr, 1);
    ASSERT_EQ(p.q_okresy->rowCount(), 3);
    EXPECT_EQ(p.q_okresy->valueAt(0, p.q_okresy->fieldIndex("NAZWA")).toString(), QStringLiteral("2023"));
    EXPECT_EQ(p.q_okresy->value("ID_OKRES").toInt(), 1);
    // The companies for which the current period is closed.
    ASSERT_EQ(p.q_spolki_okr->rowCount(), 1);
    EXPECT_EQ(p.q_spolki_okr->value("SZAM").toString(), QStringLiteral("Tak"));
    // Each date maps to the period containing it. A date after every period, such as 2031, gives
    // the last period, 3. The 31 December 2023 still gives 2, so the end date counts as inside.
    EXPECT_EQ(p.BiezacyOkres(QDate(2024, 3, 1)), 1);
    EXPECT_EQ(p.BiezacyOkres(QDate(2031, 3, 1)), 3);
    EXPECT_EQ(p.BiezacyOkres(QDate(2023, 12, 31)), 2);

    // The chosen period is wherever the list stands, so the row is moved first. In this picker
    // BitBtn2 chooses.
    p.q_okresy->locate("ID_OKRES", Value(3));
    p.BitBtn2->click(); // Wybierz
    EXPECT_TRUE(p.Wybrano);
    EXPECT_EQ(p.IdOkres, 3);
    EXPECT_EQ(p.NazwaOkresu, QStringLiteral("2025"));
    EXPECT_EQ(p.DataOd, QDate(2025, 1, 1));
    EXPECT_EQ(p.DataDo, QDate(2025, 12, 31));

    // Over one company's periods only: company 2 has just the 2023 period, which is
    // then its current one also in 2024; a company without periods has none.
    exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (2, 2, 0)");
    // The shared transaction is made active before it is handed to BiezacyOkresSpolki.
    DataModule1->ADTransaction1->ensureActive();
    EXPECT_EQ(BiezacyOkresSpolki(*DataModule1->ADTransaction1, 1, QDate(2024, 3, 1)), 1);
    EXPECT_EQ(BiezacyOkresSpolki(*DataModule1->ADTransaction1, 2, QDate(2024, 3, 1)), 2);
    // Company 3 has no periods, which the function reports as 0.
    EXPECT_EQ(BiezacyOkresSpolki(*DataModule1->ADTransaction1, 3, QDate(2024, 3, 1)), 0);

    Tform_lista_okr q(dm->kontekst, nullptr, 2);
    // On cancel, IdOkres keeps the period passed in (2), while the name is filled only by a
    // choice.
    q.BitBtn1->click(); // Rezygnuj
    EXPECT_FALSE(q.Wybrano);
    EXPECT_EQ(q.IdOkres, 2);
    EXPECT_TRUE(q.NazwaOkresu.isEmpty());
}

TEST_F(Wybory, BankAccountPicker)
{
    Tform_lista_rach_sp p(dm->kontekst, nullptr);
    // The window does not open the account list by itself: the company parameter is set, then the
    // query is opened.
    p.q_rachunki->params().set("ID_SPOLKI", Value(1));
    p.q_rachunki->open();
    // Account 3 is inactive, and "11 1020" sorts before "22 1020", so account 2 is current and
    // chosen.
    ASSERT_EQ(p.q_rachunki->rowCount(), 2); // active accounts only, by number
    EXPECT_EQ(p.q_rachunki->value("KONTO").toString(), QStringLiteral("11 1020"));
    EXPECT_EQ(p.l_nazwa1->text(), QStringLiteral("Spółka Wodna Gąbin"));
    p.BitBtn1->click();
    EXPECT_TRUE(p.Wybrano);
    EXPECT_EQ(p.IdRachunek, 2);

    // No account: the button closes without a choice.
    Tform_lista_rach_sp pusty(dm->kontekst, nullptr);
    pusty.q_rachunki->params().set("ID_SPOLKI", Value(2));
    pusty.q_rachunki->open();
    pusty.BitBtn1->click();
    EXPECT_FALSE(pusty.Wybrano);
    EXPECT_EQ(pusty.IdRachunek, -1);
    EXPECT_EQ(pusty.result(), QDialog::Accepted);
}

TEST_F(Wybory, CompanyPickerAndItsMenuUse)
{
    {
        // The third argument is the company to stand on. Inactive company 3 is not listed.
        Tform_lista_spolek p(dm->kontekst, nullptr, 2);
        ASSERT_EQ(p.q_spolki->rowCount(), 2); // active only
        EXPECT_EQ(p.q_spolki->value("ID_SPOLKI").toInt(), 2);
        // A title click sorts ascending first, then descending.
        p.lista->sortujKolumne(0);
        p.lista->sortujKolumne(0);
        // Two clicks give descending KOD. SWL then comes before SWG, so first() is company 2 with
        // its managing commune 101.
        EXPECT_EQ(p.q_spolki->indexFieldNames(), QStringLiteral("KOD:D;"));
        p.q_spolki->first();
        p.BitBtn1->click(); // OK
        EXPECT_TRUE(p.Wybrano);
        EXPECT_EQ(p.IdSpolki, 2);
        EXPECT_EQ(p.IdGminaZarz, 101);
        EXPECT_EQ(p.NazwaSpolki, QStringLiteral("Spółka Wodna Łąck"));
    }
    // The stored order comes back: used without showing, the first row follows it.
    {
        // A fresh picker picks up the order stored by the previous one, so without a start company
        // its first row is company 2. Closing it chooses nothing.
        Tform_lista_spolek p(dm->kontekst, nullptr, -1);
        EXPECT_EQ(p.q_spolki->indexFieldNames(), QStringLiteral("KOD:D;"));
        EXPECT_EQ(p.q_spolki->value("ID_SPOLKI").toInt(), 2);
        p.close();
        EXPECT_FALSE(p.Wybrano);
        EXPECT_EQ(p.IdSpolki, -1);
    }
    // The main window's opening-balance action picks through it.
    const auto& wybor = okna::rejestrOkien().wyborSpolkiFn();
    ASSERT_TRUE(bool(wybor));
    modal.push([](QDialog* d) {
        static_cast<Tform_lista_spolek*>(d)->BitBtn1->click();
        return d->result();
    });
    // Under the stored descending order, OK picks company 2.
    EXPECT_EQ(wybor(nullptr, DataModule1->kontekst), std::optional<int>(2));
    modal.push([](QDialog* d) {
        d->reject();
        return d->result();
    });
    EXPECT_EQ(wybor(nullptr, DataModule1->kontekst), std::nullopt);
}

// "Odśwież" of a picker's list shows what another workstation committed and stays on
// its row; the list's transaction takes no write.
TEST_F(Wybory, RefreshShowsOtherWorkstationsRowsOnTheSameRow)
{
    Tform_lista_kth czlonkowie(dm->kontekst, nullptr);
    Tform_lista_miejsc miejscowosci(dm->kontekst, nullptr, -1, -1);
    const struct {
        const char* nazwa;
        ListaWyboru* lista;
        int klucz; // the row the list stands on
        const char* wstaw; // the other workstation's new row
    } przypadki[] = {
        {"members", czlonkowie.lista, 2,
         "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Zieliński', 'Jan', 1000, "
         "'4')"},
        {"localities", miejscowosci.lista, 1001,
         "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, MIEJSCOWOSC, ID_GMINA) VALUES (1003, '09-541', "
         "'Zdwórz', 100)"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each case is driven through the ListaWyboru interface: its dataset, key field and
        // refresh action.
        Dataset* q = p.lista->lista();
        const int przed = q->rowCount();
        ASSERT_TRUE(q->locate(p.lista->poleKlucza(), Value(p.klucz)));
        // The new row is inserted through the fixture's exec and not through the list's
        // transaction, standing for a commit from another workstation.
        exec(QString::fromUtf8(p.wstaw));
        p.lista->AC_Odswiez->trigger();
        EXPECT_EQ(q->rowCount(), przed + 1);
        EXPECT_EQ(q->value(p.lista->poleKlucza()).toInt(), p.klucz);
        // Both cases try a DELETE on KONTRAH through the list's read transaction. The DbError
        // shows that this transaction accepts no write.
        EXPECT_THROW(
            Query(p.lista->transakcjaOdczytu().transaction(), "DELETE FROM KONTRAH WHERE ID_KONTRAH = 3").exec(),
            DbError);
    }
    // Member 3 survived both attempted deletes.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = 3").toInt(), 1);
}

// Esc leaves a picker only where it has a cancel button; Enter always reaches the
// default button, whatever the search held.
TEST_F(Wybory, EnterAndEscOnTheGrid)
{
    struct Przypadek {
        const char* nazwa;
        std::function<QDialog*()> utworz;
        std::function<bool(QDialog*)> wybrano;
        // Whether Esc hides the dialog. It is false for the company and account pickers.
        bool escZamyka;
    };
    const QVector<Przypadek> przypadki = {
        {"member", [this] { return new Tform_lista_kth(dm->kontekst, nullptr); },
         [](QDialog* d) { return static_cast<Tform_lista_kth*>(d)->Wybrano; }, true},
        {"locality", [this] { return new Tform_lista_miejsc(dm->kontekst, nullptr, -1, 1000); },
         [](QDialog* d) { return static_cast<Tform_lista_miejsc*>(d)->Wybrano; }, true},
        {"company", [this] { return new Tform_lista_spolek(dm->kontekst, nullptr, 1); },
         [](QDialog* d) { return static_cast<Tform_lista_spolek*>(d)->Wybrano; }, false},
        {"bank account",
         [this] {
             auto* p = new Tform_lista_rach_sp(dm->kontekst, nullptr);
             p->q_rachunki->params().set("ID_SPOLKI", Value(1));
             p->q_rachunki->open();
             return p;
         },
         [](QDialog* d) { return static_cast<Tform_lista_rach_sp*>(d)->Wybrano; }, false},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // The dialog is owned here, so each case deletes its dialog before the next is built.
        std::unique_ptr<QDialog> d(c.utworz());
        // Every picker must name its grid "DBGrid1" for this lookup.
        auto* siatka = d->findChild<ui::DbGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(siatka);
        d->show();
        QTest::keyClick(siatka, Qt::Key_Escape);
        // Esc never makes a choice, whether or not it hides the dialog.
        EXPECT_EQ(d->isVisible(), !c.escZamyka);
        EXPECT_FALSE(c.wybrano(d.get()));
        // The dialog is shown again, since Esc may have hidden it.
        d->show();
        // Return reaches each picker's default button, which both chooses and hides it.
        QTest::keyClick(siatka, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(c.wybrano(d.get()));
    }
}

TEST_F(Wybory, OpenPeriodPicker)
{
    Tform_dost_okr p(dm->kontekst, nullptr);
    p.q_dost_okr->params().set("ID_SPOLKI", Value(1));
    p.q_dost_okr->open();
    // Closed and flagless periods are not offered.
    ASSERT_EQ(p.q_dost_okr->rowCount(), 1);
    EXPECT_EQ(p.q_dost_okr->value("ID_OKRES").toInt(), 2);
    // The same dialog is run modally twice: BitBtn2 accepts it and BitBtn1 rejects it.
    modal.push([](QDialog* d) {
        static_cast<Tform_dost_okr*>(d)->BitBtn2->click();
        return d->result();
    });
    EXPECT_EQ(ui::execModal(&p), QDialog::Accepted);
    modal.push([](QDialog* d) {
        static_cast<Tform_dost_okr*>(d)->BitBtn1->click();
        return d->result();
    });
    EXPECT_EQ(ui::execModal(&p), QDialog::Rejected);
}

} // namespace
