// The four territorial dictionaries through their list and edit windows, on a
// real embedded database, offscreen.
#include "RegistersFixture.h"
#include "window/RejestrOkien.h"
#include "window/DbControls.h"
#include "registers/Fm_gmina.h"
#include "registers/Fm_gmina_edit.h"
#include "registers/Fm_kodypoczt.h"
#include "registers/Fm_kodypoczt_edit.h"
#include "registers/Fm_powiat.h"
#include "registers/Fm_powiat_edit.h"
#include "registers/Fm_wojewodztwa.h"
#include "registers/Fm_wojewodztwa_edit.h"
#include <functional>

using namespace orven;
using namespace orven::test;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

// Exercises the four territorial dictionaries (voivodeships, districts, communes, postal codes)
// through their list windows and edit windows, checking both the messages shown and what reaches
// the database. Each Slownik row describes one dictionary: its table, key, name column and usage
// flag, a used key and a free key, and the texts it should show. One test body can therefore loop
// over all four. Dialogs and message boxes are scripted: a handler pushed on ScriptedModal drives
// the next edit window and returns its result, while ScriptedMessages records every text. The
// tests also follow row locks (BLOKADA) and transactions, and a parameterised suite feeds bad data
// to the commune edit window.
const QString kZmienione = QStringLiteral("Dane na formatce zostały zmienione.");
// Expected when a free row's BLOKADA holds another value at delete time, as set up below with 9.
const QString kZablokowany = QStringLiteral("Rekord zablokowany przez innego użytkownika.");

// findChild returns null when no line edit carries that object name, so every name used below must
// match the edit window's widgets.
QLineEdit* pole(QDialog* d, const char* nazwa) { return d->findChild<QLineEdit*>(QLatin1String(nazwa)); }
DbLookupCombo* lookup(QDialog* d, const char* nazwa) { return d->findChild<DbLookupCombo*>(QLatin1String(nazwa)); }
// Unchecked cast: only valid for dialogs that really are EditWindow instances.
EditWindow* okno(QDialog* d) { return static_cast<EditWindow*>(d); }

// One dictionary's description; the shared test bodies read every field from here instead of
// naming tables or keys.
struct Slownik {
    const char* nazwa;
    std::function<SlownikLista*()> lista;
    QString tabela, klucz, kolumna, flaga;
    // uzyty is the key of a row the delete must refuse as used; wolny is the key the test edits,
    // locks and finally deletes.
    int uzyty, wolny;
    QString pytanie, odmowa;
    // Fills a new row in the add window.
    std::function<void(QDialog*)> wypelnij;
};

// Base setup runs first, then slowniki(); the tests assume the key numbers used in tabelaSlownikow
// exist once setup is done.
class Slowniki : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        slowniki();
    }
    // Reads one row's name column, e.g. for communes and id 101: SELECT GMINA FROM REJ_GMIN WHERE
    // ID_GMINA = 101.
    QString tekst(const Slownik& s, int id)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(s.kolumna, s.tabela, s.klucz).arg(id))
            .toString();
    }
    // Counts all rows of the dictionary's table; used to show that an add, refusal or delete
    // changed the count by exactly one or zero.
    int ile(const Slownik& s) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.tabela)).toInt(); }
};

// The list factories capture the context by reference, so they may only be called while it lives;
// each returns a new window that the caller owns.
QVector<Slownik> tabelaSlownikow(Kontekst& k)
{
    return {
        {"voivodeships", [&k] { return new Tform_woj(k, nullptr); }, "REJ_WOJEWODZTW", "ID_WOJEWODZTWO", "WOJEWODZTWO",
         "UZYTY", 1, 2, QStringLiteral("Czy usunąć wybrane województwo?"),
         QStringLiteral("Województwo zostało użyte.\n\nUsuwanie zablokowane."),
         [](QDialog* d) { wpisz(pole(d, "DBEdit1"), QStringLiteral("świętokrzyskie")); }},
        {"districts", [&k] { return new Tform_pow(k, nullptr); }, "REJ_POWIATOW", "ID_POWIAT", "POWIAT", "UZYTY", 10,
         11, QStringLiteral("Czy usunąć wybrany powiat?"),
         QStringLiteral("Powiat został użyty.\n\nUsuwanie zablokowane."),
         [](QDialog* d) {
             wpisz(pole(d, "DBEdit1"), QStringLiteral("gostyniński"));
             // A district needs its voivodeship, so key 1 is picked in the lookup.
             lookup(d, "DBLookupComboBox1")->wybierz(Value(1));
         }},
        {"communes", [&k] { return new Tform_gmina(k, nullptr); }, "REJ_GMIN", "ID_GMINA", "GMINA", "UZYTA", 100, 101,
         QStringLiteral("Czy usunąć wybraną gminę?"), QStringLiteral("Gmina została użyta.\n\nUsuwanie zablokowane."),
         [](QDialog* d) {
             wpisz(pole(d, "DBEdit1"), QStringLiteral("Łąck"));
             // A commune is tied to district 10 through its lookup.
             lookup(d, "DBLookupComboBox2")->wybierz(Value(10));
         }},
        {"postal codes", [&k] { return new Tform_kody(k, nullptr); }, "REJ_MIEJSCOWOSCI", "ID_KODY", "MIEJSCOWOSC",
         "UZYTY", 1000, 1001, QStringLiteral("Czy usunąć wybrany kod pocztowy?"),
         QStringLiteral("Kod pocztowy został użyty.\n\nUsuwanie zablokowane."),
         [](QDialog* d) {
             wpisz(pole(d, "DBEdit1"), QStringLiteral("09-540"));
             wpisz(pole(d, "DBEdit2"), QStringLiteral("Sanniki"));
             wpisz(pole(d, "DBEdit4"), QStringLiteral("Sanniki"));
             // The postal code is tied to commune 100.
             lookup(d, "DBLookupComboBox1")->wybierz(Value(100));
         }},
    };
}

TEST_F(Slowniki, AddModifyDeleteAndRefuseThroughTheWindows)
{
    // Runs the whole add/modify/delete scenario once per dictionary; SCOPED_TRACE tags failures
    // with the dictionary's name.
    for (const Slownik& s : tabelaSlownikow(dm->kontekst)) {
        SCOPED_TRACE(s.nazwa);
        // Fresh recorders per dictionary, so messages and shown windows never carry over between
        // iterations.
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        std::unique_ptr<SlownikLista> lista(s.lista());
        Dataset* q = lista->lista();
        // Starting on the free row lets the test check that adding a row leaves the list's cursor
        // where it was.
        ASSERT_TRUE(q->locate(s.klucz, Value(s.wolny)));

        // Dodaj: the new row is saved with its flag and lock 0; the list stays on its row.
        const int przed = ile(s);
        // Filled inside the handler from the key the add window has already drawn before anything
        // is typed.
        int nowyKlucz = 0;
        modal.push([&](QDialog* d) {
            nowyKlucz = okno(d)->tabela()->value(s.klucz).toInt();
            s.wypelnij(d);
            // BitBtn2 confirms and saves; BitBtn1, used elsewhere, backs out.
            okno(d)->BitBtn2->click();
            return d->result();
        });
        lista->AC_Dodaj->trigger();
        EXPECT_EQ(ile(s), przed + 1);
        // The first key drawn in this fixture is expected to be 5000 for every dictionary.
        EXPECT_EQ(nowyKlucz, 5000);
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 5000").arg(s.flaga, s.tabela, s.klucz)).toInt(),
                  0);
        EXPECT_EQ(blokada(s.tabela, s.klucz, 5000), 0);
        EXPECT_EQ(q->value(s.klucz).toInt(), s.wolny);
        EXPECT_EQ(q->rowCount(), przed + 1);

        // Popraw: the change is saved and the lock released.
        modal.push([&](QDialog* d) {
            // While the modify window is open, the free row carries lock 1; after the save it must
            // be 0 again.
            EXPECT_EQ(blokada(s.tabela, s.klucz, s.wolny), 1);
            // For postal codes the name column MIEJSCOWOSC is edited through DBEdit4; every other
            // dictionary uses DBEdit1.
            QLineEdit* e = pole(d, s.tabela == "REJ_MIEJSCOWOSCI" ? "DBEdit4" : "DBEdit1");
            wyczysc(e);
            wpisz(e, QStringLiteral("Nowa nazwa"));
            okno(d)->BitBtn2->click();
            return d->result();
        });
        lista->AC_Popraw->trigger();
        EXPECT_EQ(tekst(s, s.wolny), QStringLiteral("Nowa nazwa"));
        EXPECT_EQ(blokada(s.tabela, s.klucz, s.wolny), 0);
        EXPECT_EQ(q->value(s.kolumna).toString(), QStringLiteral("Nowa nazwa"));

        // Usuń of a used row: the refusal, no question, nothing deleted.
        msgs.clear();
        // A used row is refused with the refusal text alone; the exact one-item list proves no
        // delete question was asked first.
        ASSERT_TRUE(q->locate(s.klucz, Value(s.uzyty)));
        lista->AC_Usun->trigger();
        EXPECT_EQ(msgs.texts(), QStringList {s.odmowa});
        EXPECT_EQ(ile(s), przed + 1);

        // Usuń of a free row locked elsewhere: asked, then refused by the edit window.
        exec(QStringLiteral("UPDATE %1 SET BLOKADA = 9 WHERE %2 = %3").arg(s.tabela, s.klucz).arg(s.wolny));
        msgs.clear();
        ASSERT_TRUE(q->locate(s.klucz, Value(s.wolny)));
        lista->AC_Usun->trigger();
        EXPECT_EQ(msgs.texts(), (QStringList {s.pytanie, kZablokowany}));
        EXPECT_EQ(ile(s), przed + 1);
        // The lock is cleared so the following delete steps can reach the free row.
        exec(QStringLiteral("UPDATE %1 SET BLOKADA = 0 WHERE %2 = %3").arg(s.tabela, s.klucz).arg(s.wolny));

        // Usuń answered No: nothing happens.
        msgs.clear();
        // The cursor is still on the free row; the recorder answers the question with No, so the
        // count stays the same.
        msgs.answer(ui::IDNO);
        lista->AC_Usun->trigger();
        EXPECT_EQ(ile(s), przed + 1);

        // Usuń of a free row: asked with the caption, deleted without showing the window.
        msgs.clear();
        // This step relies on clear() also dropping the No answer; with the default answer the row
        // is deleted.
        lista->AC_Usun->trigger();
        ASSERT_EQ(msgs.entries.size(), 1);
        EXPECT_EQ(msgs.entries[0].text, s.pytanie);
        EXPECT_EQ(msgs.entries[0].caption, QStringLiteral("Usuwanie !!!"));
        EXPECT_EQ(ile(s), przed);
        EXPECT_FALSE(q->locate(s.klucz, Value(s.wolny)));
        // Delete never opens the edit window visibly, so only the add and modify windows count.
        EXPECT_EQ(modal.shown.size(), 2); // only the add and modify windows were shown
    }
}

TEST_F(Slowniki, RowDeletedMeanwhileAndEmptyList)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_gmina lista(dm->kontekst, nullptr);
    ASSERT_TRUE(lista.lista()->locate("ID_GMINA", Value(101)));
    // The row vanishes behind the list's back while the cursor still sits on it.
    exec("DELETE FROM REJ_GMIN WHERE ID_GMINA = 101");
    lista.AC_Popraw->trigger();
    // Modify reports the data as changed, and the list re-reads so the deleted row is gone.
    EXPECT_EQ(msgs.texts(), QStringList {kZmienione});
    EXPECT_FALSE(lista.lista()->locate("ID_GMINA", Value(101)));

    // Show of a row deleted meanwhile: nothing shown, nothing said.
    msgs.clear();
    Tform_gmina_edit pokaz(dm->kontekst, nullptr);
    // Show mode on a missing key opens no window and shows no message.
    pokaz.Otworz(TrybEdycji::Pokaz, Value(101));
    EXPECT_TRUE(msgs.entries.isEmpty());
    EXPECT_TRUE(modal.shown.isEmpty());

    // An empty list hands key 0 on.
    exec("DELETE FROM REJ_WOJEWODZTW");
    Tform_woj woj(dm->kontekst, nullptr);
    ASSERT_TRUE(woj.lista()->isEmpty());
    msgs.clear();
    // With no rows the actions receive key 0; Show stays silent as above, so the two messages come
    // from modify and delete.
    woj.AC_Pokaz->trigger();
    woj.AC_Popraw->trigger();
    woj.AC_Usun->trigger();
    EXPECT_EQ(msgs.texts(), (QStringList {kZmienione, kZmienione}));
    EXPECT_TRUE(modal.shown.isEmpty());
}

TEST_F(Slowniki, ShowModeIsReadOnlyAndNeverCommitsALentTransaction)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    // A transaction lent to the edit window, holding an uncommitted insert of row 77 and a change
    // to the usage flag of row 1.
    Transaction lent(*dm->ADConnection1);
    lent.start();
    Query(lent, "INSERT INTO REJ_WOJEWODZTW (ID_WOJEWODZTWO, WOJEWODZTWO) VALUES (77, 'oczekujące')").exec();
    Query(lent, "UPDATE REJ_WOJEWODZTW SET UZYTY = 1 WHERE ID_WOJEWODZTWO = 1").exec();

    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_woj_edit*>(d);
        EXPECT_EQ(w->BitBtn2->text(), QStringLiteral("Zamknij"));
        EXPECT_TRUE(w->BitBtn1->isHidden());
        EXPECT_TRUE(w->DBEdit1->isReadOnly());
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("mazowieckie"));
        // The window reads through the lent transaction, so it sees the uncommitted UZYTY = 1.
        EXPECT_TRUE(w->DBCheckBox1->isChecked()); // a used voivodeship shows used, as its register says
        w->BitBtn2->click();
        return d->result();
    });
    {
        // The window lives only inside this block, so its destruction is also covered by the
        // checks below.
        Tform_woj_edit w(dm->kontekst, nullptr);
        w.ustawTransakcje(&lent, true);
        w.Otworz(TrybEdycji::Pokaz, Value(1));
    }
    ASSERT_EQ(modal.shown.size(), 1);
    // The lent transaction stays open after the window closes and is destroyed.
    EXPECT_TRUE(lent.active());
    // Read outside the lent transaction, row 77 would show as 1 only if the window had committed
    // the lent work.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = 77").toInt(), 0);
    lent.rollback();
    // After rollback the row is still absent, confirming the insert was never committed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = 77").toInt(), 0);
}

struct ZleDane {
    const char* opis;
    int tryb; // 2 modify commune 101, 3 add
    QString tekst; // typed as the commune's name
    QString poczatek; // the translated message starts with this
    // The handler inserts a row under the key the add window drew, so the window's own save
    // collides with it.
    bool kolizja = false; // another workstation stores a row under the drawn key meanwhile
};

class ZleDaneTest : public Stanowisko, public ::testing::WithParamInterface<ZleDane> {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        slowniki();
    }
};

// Each case types bad data, saves, checks the window is still open and its lock still held, then
// cancels with BitBtn1.
TEST_P(ZleDaneTest, MessageShownWindowStaysNothingSaved)
{
    const ZleDane& z = GetParam();
    const int przed = scalar("SELECT COUNT(*) FROM REJ_GMIN").toInt();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    bool zamknietePoBledzie = false;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        bool zamkniete = false;
        // Set by the finished signal; its value right after the save click shows whether the
        // failed save closed the window.
        QObject::connect(d, &QDialog::finished, d, [&] { zamkniete = true; });
        if (z.kolizja)
            exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (:ID, 'Wczytana')",
                 {{"ID", w->t_gmina->value("ID_GMINA")}});
        wyczysc(w->DBEdit1);
        wpisz(w->DBEdit1, z.tekst);
        w->BitBtn2->click();
        zamknietePoBledzie = zamkniete;
        if (z.tryb == 2) { // the lock stays held until the user corrects or cancels
            EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 1);
        }
        w->BitBtn1->click();
        return d->result();
    });
    Tform_gmina_edit w(dm->kontekst, nullptr);
    // Mode 2 opens commune 101 for modification; mode 3 adds, passing key 0.
    w.Otworz(trybEdycji(z.tryb), Value(z.tryb == 2 ? 101 : 0));
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.last().startsWith(z.poczatek)) << msgs.last().toStdString();
    EXPECT_FALSE(zamknietePoBledzie);
    // Only the colliding row stored meanwhile is added; the window's own row never is.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_GMIN").toInt(), przed + (z.kolizja ? 1 : 0));
    // Commune 101 keeps its stored name whatever was typed.
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QStringLiteral("Żuromin"));
    if (z.kolizja) {
        EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 5000").toString(), QStringLiteral("Wczytana"));
    }
    // Cancelling releases the lock that modify mode took on row 101.
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
}

// The duplicate case types a valid name and relies on the collision flag; the others fail on the
// name itself, empty or not storable.
INSTANTIATE_TEST_SUITE_P(
    Gmina, ZleDaneTest,
    ::testing::Values(
        ZleDane {"required name emptied", 2, QString(), QStringLiteral("Pole \"Gmina\" nie może pozostać puste.")},
        ZleDane {"required name of a new row", 3, QString(), QStringLiteral("Pole \"Gmina\" nie może pozostać puste.")},
        ZleDane {"duplicate key", 3, QStringLiteral("Nowa"), QStringLiteral("Duplikacja klucza na polu "), true},
        ZleDane {"character outside WIN1250", 2, QStringLiteral("Gmina 漢"),
                 QStringLiteral("Pole \"Gmina\" zawiera znak „漢”, którego baza danych nie może zapisać.")}));

// A row without its name (or a district without its voivodeship) is refused with the
// wording of every required field; nothing is stored.
TEST_F(Slowniki, NameAndVoivodeshipOfADistrictAreRequired)
{
    // Nothing may be stored after two refused saves and a cancel.
    const int przed = scalar("SELECT COUNT(*) FROM REJ_POWIATOW").toInt();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    QStringList komunikaty;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_pow_edit*>(d);
        w->BitBtn2->click();
        // msgs.last() after each click collects the newest message: first with nothing typed, then
        // with only the name filled in.
        komunikaty << msgs.last();
        wpisz(w->DBEdit1, QStringLiteral("Nowy"));
        w->BitBtn2->click();
        komunikaty << msgs.last();
        w->BitBtn1->click();
        return d->result();
    });
    Tform_pow_edit w(dm->kontekst, nullptr);
    w.Otworz(TrybEdycji::Dodaj, Value(0));
    EXPECT_EQ(
        komunikaty,
        (QStringList {"Pole \"Powiat\" nie może pozostać puste.", "Pole \"Województwo\" nie może pozostać puste."}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_POWIATOW").toInt(), przed);
}

// Typing stops at the column's size, so a too long name never reaches the database.
TEST_F(Slowniki, NameEditStopsAtTheColumnsSize)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        // The edit's limit is 100, as the test expects for the GMINA column's size.
        EXPECT_EQ(w->DBEdit1->maxLength(), 100);
        wyczysc(w->DBEdit1);
        wpisz(w->DBEdit1, QString(101, QLatin1Char('x')));
        // The 101st character is dropped while typing, so exactly 100 reach the save.
        EXPECT_EQ(w->DBEdit1->text().size(), 100);
        // Locked by this window, its work to be committed at the close.
        EXPECT_TRUE(w->BlokadaWlasna());
        EXPECT_TRUE(w->DoZatwierdzenia());
        w->BitBtn2->click();
        return d->result();
    });
    Tform_gmina_edit w(dm->kontekst, nullptr);
    w.Otworz(TrybEdycji::Popraw, Value(101));
    // After the close the window holds no lock of its own and has nothing left to commit.
    EXPECT_FALSE(w.BlokadaWlasna());
    EXPECT_FALSE(w.DoZatwierdzenia());
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    // The 100-character name is stored in full.
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QString(100, QLatin1Char('x')));
}

TEST_F(Slowniki, LocalityCopiesItsCommunesDistrictAndVoivodeship)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_kody lista(dm->kontekst, nullptr);
    // A commune with a district, then one without: the copies follow, 0 for none.
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_kody_edit*>(d);
        // Commune 100 lies in district 10 of voivodeship 1; picking it copies both keys into the
        // locality's row and its two lookups.
        w->DBLookupComboBox1->wybierz(Value(100));
        EXPECT_EQ(w->t_kody->value("ID_POWIAT").toInt(), 10);
        EXPECT_EQ(w->t_kody->value("ID_WOJEWODZTWO").toInt(), 1);
        EXPECT_EQ(w->DBLookupComboBox2->currentText(), QStringLiteral("płocki"));
        EXPECT_EQ(w->DBLookupComboBox3->currentText(), QStringLiteral("mazowieckie"));
        // Commune 101 has no district, so the district lookup is emptied.
        w->DBLookupComboBox1->wybierz(Value(101));
        EXPECT_TRUE(w->DBLookupComboBox2->currentText().isEmpty());
        w->BitBtn2->click();
        return d->result();
    });
    ASSERT_TRUE(lista.lista()->locate("ID_KODY", Value(1001)));
    lista.AC_Popraw->trigger();
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    // A commune without district leaves 0 in both copied keys.
    EXPECT_EQ(scalar("SELECT ID_POWIAT FROM REJ_MIEJSCOWOSCI WHERE ID_KODY = 1001").toInt(), 0);
    EXPECT_EQ(scalar("SELECT ID_WOJEWODZTWO FROM REJ_MIEJSCOWOSCI WHERE ID_KODY = 1001").toInt(), 0);
    EXPECT_TRUE(lista.siatka()->isEnabled());
    ASSERT_TRUE(lista.lista()->locate("ID_KODY", Value(1001)));
    // With 0 stored, the list's district and voivodeship columns read as null.
    EXPECT_TRUE(lista.lista()->value("POWIAT").isNull());
    EXPECT_TRUE(lista.lista()->value("WOJEWODZTWO").isNull());

    // A commune moved to another district later: the locality keeps its stored copy.
    exec("UPDATE REJ_GMIN SET ID_POWIAT = 11 WHERE ID_GMINA = 100");
    lista.AC_Odswiez->trigger();
    ASSERT_TRUE(lista.lista()->locate("ID_KODY", Value(1000)));
    EXPECT_EQ(lista.lista()->value("POWIAT").toString(), QStringLiteral("płocki"));
}

// The districts and voivodeships lists empty the search when another column is
// entered; the communes and localities lists keep it.
TEST_F(Slowniki, SearchTextAndColumnEntry)
{
    const std::pair<std::function<SlownikLista*()>, bool> przypadki[] = {
        {[this] { return new Tform_woj(dm->kontekst, nullptr); }, true},
        {[this] { return new Tform_pow(dm->kontekst, nullptr); }, true},
        {[this] { return new Tform_gmina(dm->kontekst, nullptr); }, false},
        {[this] { return new Tform_kody(dm->kontekst, nullptr); }, false},
    };
    // czysci says whether entering another column must empty the search text for this list.
    for (const auto& [utworz, czysci] : przypadki) {
        std::unique_ptr<SlownikLista> lista(utworz());
        SCOPED_TRACE(lista->objectName().toStdString());
        lista->show();
        auto* g = lista->siatka();
        // Typing into column 0 of the first row starts the search text with "m".
        g->setCurrentIndex(g->model()->index(0, 0));
        QTest::keyClicks(g, "m");
        EXPECT_EQ(lista->szukanyTekst(), QStringLiteral("m"));
        // Moving to column 1 on the current record, taken from recNo(), is the column entry that
        // clears or keeps the search text.
        g->setCurrentIndex(g->model()->index(lista->lista()->recNo(), 1));
        EXPECT_EQ(lista->szukanyTekst().isEmpty(), czysci);
    }
}

TEST_F(Slowniki, ListsStartSortedAndAreRegisteredWithTheMainMenu)
{
    Tform_pow pow(dm->kontekst, nullptr);
    EXPECT_EQ(pow.objectName(), QStringLiteral("form_pow"));
    // Districts start sorted by voivodeship, then district; the first column title carries "(1)"
    // and the second is bold.
    EXPECT_EQ(pow.lista()->indexFieldNames(), QStringLiteral("WOJEWODZTWO;POWIAT"));
    EXPECT_EQ(pow.siatka()->columns()[0].title, QStringLiteral("Województwo(1)"));
    EXPECT_TRUE(pow.siatka()->columns()[1].titleBold);
    Tform_kody kody(dm->kontekst, nullptr);
    ASSERT_EQ(kody.lista()->rowCount(), 2);
    // The first postal code row is 09-500, the first in the list's order.
    EXPECT_EQ(kody.lista()->valueAt(0, kody.lista()->fieldIndex("KOD_POCZTOWY")).toString(), QStringLiteral("09-500"));

    const auto& r = okna::rejestrOkien();
    // Each main-menu action must have an MDI factory whose window is named with the form_ prefix.
    for (const char* akcja : {"AC_MN_Woj", "AC_MN_Pow", "AC_MN_Gmina", "AC_MN_Kody"}) {
        const auto fabryka = r.fabrykaMdi(QLatin1String(akcja));
        ASSERT_TRUE(bool(fabryka)) << akcja;
        std::unique_ptr<QWidget> w(fabryka(nullptr, DataModule1->kontekst));
        EXPECT_TRUE(w->objectName().startsWith(QLatin1String("form_"))) << akcja;
    }
}

} // namespace

// Only the voivodeships list re-reads on activation; none re-reads on deactivation
// and none suspends its shortcuts.
TEST_F(Slowniki, ActivationRefreshesOnlyTheVoivodeships)
{
    // Each dictionary's free row is renamed outside the list, then the list is deactivated and
    // activated again.
    for (const Slownik& s : tabelaSlownikow(dm->kontekst)) {
        std::unique_ptr<SlownikLista> lista(s.lista());
        const QString przed = tekst(s, s.wolny);
        auto pokazuje = [&] {
            EXPECT_TRUE(lista->lista()->locate(s.klucz, Value(s.wolny))) << s.nazwa;
            return lista->lista()->value(s.kolumna).toString();
        };
        exec(QStringLiteral("UPDATE %1 SET %2 = 'Zmiana 1' WHERE %3 = %4")
                 .arg(s.tabela, s.kolumna, s.klucz)
                 .arg(s.wolny));
        // Deactivation does not re-read, so the list still shows the old name.
        lista->dezaktywacjaOkna();
        EXPECT_EQ(pokazuje(), przed) << s.nazwa;
        EXPECT_FALSE(lista->akcjeWstrzymane()) << s.nazwa;
        lista->aktywacjaOkna();
        // Only the voivodeships list re-reads on activation; the other three still show the name
        // from before.
        EXPECT_EQ(pokazuje(), s.tabela == "REJ_WOJEWODZTW" ? QStringLiteral("Zmiana 1") : przed) << s.nazwa;
        EXPECT_FALSE(lista->akcjeWstrzymane()) << s.nazwa;
    }
}

// "Odśwież" reads what another workstation committed and stays on its row. The list reads
// in a transaction of its own that takes no write, so its refresh leaves the work pending
// in the shell's transaction alone.
TEST_F(Slowniki, RefreshShowsOtherWorkstationsChangesAndLeavesTheShellsWorkAlone)
{
    // Uncommitted work left pending in the shell's transaction, checked at the end to be untouched
    // by every refresh.
    Query(*dm->ADTransaction1, "UPDATE USERS SET NAZWISKO = 'w toku' WHERE ID_USER = 1").exec();
    for (const Slownik& s : tabelaSlownikow(dm->kontekst)) {
        SCOPED_TRACE(s.nazwa);
        std::unique_ptr<SlownikLista> lista(s.lista());
        Dataset* q = lista->lista();
        const int wiersze = q->rowCount();
        ASSERT_TRUE(q->locate(s.klucz, Value(s.wolny)));
        // The used row is renamed outside the list while the cursor stays on the free row.
        exec(
            QStringLiteral("UPDATE %1 SET %2 = 'Zmiana' WHERE %3 = %4").arg(s.tabela, s.kolumna, s.klucz).arg(s.uzyty));
        // The refresh shows the committed change and keeps the cursor on the free row.
        lista->AC_Odswiez->trigger();
        EXPECT_EQ(q->value(s.klucz).toInt(), s.wolny);
        ASSERT_TRUE(q->locate(s.klucz, Value(s.uzyty)));
        EXPECT_EQ(q->value(s.kolumna).toString(), QStringLiteral("Zmiana"));

        // The list's read transaction refuses a write with DbError, so its DELETE removes nothing.
        EXPECT_THROW(
            Query(lista->transakcjaOdczytu().transaction(), QStringLiteral("DELETE FROM %1").arg(s.tabela)).exec(),
            DbError);
        lista->AC_Odswiez->trigger();
        // A second refresh and a direct count both show every row still present.
        EXPECT_EQ(q->rowCount(), wiersze);
        EXPECT_EQ(ile(s), wiersze);
    }
    // After all the refreshes the shell's transaction is still active and still sees its own
    // pending name.
    ASSERT_TRUE(dm->ADTransaction1->active());
    EXPECT_EQ(Query(*dm->ADTransaction1, "SELECT NAZWISKO FROM USERS WHERE ID_USER = 1").fetchOne().value(0).toString(),
              QStringLiteral("w toku"));
}
