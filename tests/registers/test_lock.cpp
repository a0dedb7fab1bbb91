// The record lock between two workstations through the edit windows (the lock rule
// and the edit session alone are tested in rules/).
#include "RegistersFixture.h"
#include "registers/Fm_gmina_edit.h"
#include "common/RecordLock.h"
#include <QElapsedTimer>
#include <functional>

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

class Blokada : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        slowniki();
    }
};

TEST_F(Blokada, SecondWorkstationRefusedUntilTheFirstCancels)
{
    Connection b;
    b.open(test::embeddedParams(orvenPath));
    Transaction tb(b);

    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    bool bOdmowiona = false;
    modal.push([&](QDialog* d) {
        auto* a = static_cast<Tform_gmina_edit*>(d);
        // The lock is committed while A's window is open.
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 1);
        wpisz(a->DBEdit1, "X");
        {
            Tform_gmina_edit drugie(dm->kontekst, nullptr);
            drugie.ustawTransakcje(&tb, false);
            drugie.Otworz(TrybEdycji::Popraw, Value(101));
            bOdmowiona = msgs.last() == QStringLiteral("Rekord zablokowany przez innego użytkownika.");
            // Deleting is refused the same way.
            msgs.clear();
            drugie.Otworz(TrybEdycji::Usun, Value(101));
            EXPECT_EQ(msgs.last(), QStringLiteral("Rekord zablokowany przez innego użytkownika."));
        }
        a->BitBtn1->click(); // Rezygnuj
        return d->result();
    });
    Tform_gmina_edit okno(dm->kontekst, nullptr);
    okno.Otworz(TrybEdycji::Popraw, Value(101));
    EXPECT_TRUE(bOdmowiona);
    EXPECT_EQ(modal.shown, QStringList {"form_gmina_edit"}); // B's window was never shown
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QStringLiteral("Żuromin"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 1);

    // Now B gets the row.
    msgs.clear();
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 1);
        wyczysc(w->DBEdit1);
        wpisz(w->DBEdit1, "Żuromin-Wieś");
        w->BitBtn2->click(); // Zapisz
        return d->result();
    });
    Tform_gmina_edit drugie(dm->kontekst, nullptr);
    drugie.ustawTransakcje(&tb, false);
    drugie.Otworz(TrybEdycji::Popraw, Value(101));
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QStringLiteral("Żuromin-Wieś"));
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
}

TEST_F(Blokada, ClosingTheWindowWithoutSaveReleasesTheLock)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        wpisz(w->DBEdit1, "zzz");
        d->close(); // the title bar's close box
        return d->result();
    });
    Tform_gmina_edit okno(dm->kontekst, nullptr);
    okno.Otworz(TrybEdycji::Popraw, Value(100));
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 100), 0);
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 100").toString(), QStringLiteral("Gąbin"));
}

TEST_F(Blokada, CrashedWorkstationsLockClearedByUsunBlokady)
{
    {
        // A workstation takes the lock and dies with the window open.
        Connection c;
        c.open(test::embeddedParams(orvenPath));
        Transaction tc(c);
        tc.start();
        ASSERT_EQ(RecordLock(tc, "REJ_MIEJSCOWOSCI", "ID_KODY").zaloz(Value(1001), 7), RecordLock::Wynik::Zalozona);
        tc.commit();
    }
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_gmina_edit okno(dm->kontekst, nullptr);
    exec("UPDATE REJ_GMIN SET BLOKADA = 7 WHERE ID_GMINA = 100");
    okno.Otworz(TrybEdycji::Popraw, Value(100));
    EXPECT_EQ(msgs.last(), QStringLiteral("Rekord zablokowany przez innego użytkownika."));
    EXPECT_TRUE(modal.shown.isEmpty());

    exec("EXECUTE PROCEDURE USUN_BLOKADY");
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 100), 0);
    EXPECT_EQ(blokada("REJ_MIEJSCOWOSCI", "ID_KODY", 1001), 0);

    msgs.clear();
    modal.push([](QDialog* d) {
        static_cast<Tform_gmina_edit*>(d)->BitBtn1->click();
        return d->result();
    });
    Tform_gmina_edit znowu(dm->kontekst, nullptr);
    znowu.Otworz(TrybEdycji::Popraw, Value(100));
    EXPECT_TRUE(msgs.entries.isEmpty());
    EXPECT_EQ(modal.shown, QStringList {"form_gmina_edit"});
}

TEST_F(Blokada, AttemptAnswersAtOnceWhileAnotherWorkstationWritesTheRow)
{
    // The window's connection waits the engine's full lock timeout on other statements.
    ASSERT_GE(dm->ADConnection1->params().lockTimeoutSeconds, 10);
    Transaction pisze(*inna);
    pisze.start();
    Query(pisze, "UPDATE REJ_GMIN SET GMINA = 'w trakcie' WHERE ID_GMINA = 101").exec(); // not committed

    struct Case {
        const char* name;
        std::function<void()> attempt;
    };
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    const Case cases[] = {
        {"lock rule",
         [&] {
             Transaction ta(*dm->ADConnection1);
             ta.start();
             EXPECT_EQ(RecordLock(ta, "REJ_GMIN", "ID_GMINA").zaloz(Value(101), 1), RecordLock::Wynik::Zablokowana);
             ta.rollback();
         }},
        {"modify window",
         [&] {
             Tform_gmina_edit okno(dm->kontekst, nullptr);
             okno.Otworz(TrybEdycji::Popraw, Value(101));
             EXPECT_EQ(msgs.last(), QStringLiteral("Rekord zablokowany przez innego użytkownika."));
         }},
        {"delete window",
         [&] {
             Tform_gmina_edit okno(dm->kontekst, nullptr);
             okno.Otworz(TrybEdycji::Usun, Value(101));
             EXPECT_EQ(msgs.last(), QStringLiteral("Rekord zablokowany przez innego użytkownika."));
         }},
    };
    for (const Case& c : cases) {
        msgs.clear();
        QElapsedTimer t;
        t.start();
        c.attempt();
        EXPECT_LT(t.elapsed(), 1000) << c.name;
    }
    EXPECT_TRUE(modal.shown.isEmpty());
    pisze.rollback();
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);

    // A row this very transaction wrote is not someone else's: the lock is taken.
    Transaction ta(*dm->ADConnection1);
    ta.start();
    Query(ta, "UPDATE REJ_GMIN SET GMINA = 'własna' WHERE ID_GMINA = 100").exec();
    EXPECT_EQ(RecordLock(ta, "REJ_GMIN", "ID_GMINA").zaloz(Value(100), 1), RecordLock::Wynik::Zalozona);
    ta.rollback();
}

TEST_F(Blokada, UpdateConflictIsReportedInPolish)
{
    // B writes the row behind the lock's back while A's window is open; A's save meets
    // the conflict and the user reads the shared translator's text, not the engine's.
    Connection a;
    ConnectionParams p = test::embeddedParams(orvenPath);
    p.lockTimeoutSeconds = 1;
    a.open(p);
    Transaction ta(a);
    Transaction pisze(*inna);
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        pisze.start();
        Query(pisze, "UPDATE REJ_GMIN SET GMINA = 'inna' WHERE ID_GMINA = 101").exec();
        wpisz(w->DBEdit1, "X");
        w->BitBtn2->click(); // Zapisz: refused, the window stays
        EXPECT_TRUE(d->isVisible() || d->result() != QDialog::Accepted);
        pisze.rollback();
        w->BitBtn1->click();
        return d->result();
    });
    Tform_gmina_edit okno(dm->kontekst, nullptr);
    okno.ustawTransakcje(&ta, false);
    okno.Otworz(TrybEdycji::Popraw, Value(101));
    ASSERT_FALSE(msgs.entries.isEmpty());
    const QString tekst = msgs.entries.first().text;
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Rekord jest w tej chwili zmieniany przez innego użytkownika.")))
        << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("deadlock"))) << tekst.toStdString();
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QStringLiteral("Żuromin"));
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
}

// A commit the engine refuses is told and the window stays open with what was typed
// and its lock: "Zapisz" tries again, "Rezygnuj" gives the change up, and a commit
// that keeps failing offers to roll back and close.
TEST_F(Blokada, FailedFinalCommitKeepsTheWindowWithItsWorkAndLock)
{
    // While AWARIA has a row, the engine refuses the commit of any transaction that holds this name.
    exec("CREATE TABLE AWARIA (X INTEGER)");
    exec("CREATE EXCEPTION E_ODRZUCONY 'zapis odrzucony'");
    exec("CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN "
         "IF (EXISTS (SELECT 1 FROM AWARIA) AND EXISTS (SELECT 1 FROM REJ_GMIN WHERE GMINA = 'Odrzucona')) THEN "
         "EXCEPTION E_ODRZUCONY; END");
    const QString przed = scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString();
    const QString kPytanie = QStringLiteral("Nie można zapisać zmian.\n\nCzy wycofać zmiany i zamknąć okno?");

    enum class Potem { ZapiszPoNaprawie, Rezygnuj, ZapiszZnowuNieudane };
    struct Przypadek {
        const char* nazwa;
        Potem potem;
        bool zapisane;
        int komunikaty; // the failures told, then the question
    };
    const Przypadek przypadki[] = {
        {"saved again once the cause is gone", Potem::ZapiszPoNaprawie, true, 1},
        {"given up with Rezygnuj", Potem::Rezygnuj, false, 1},
        {"failing again: asked, and Yes gives up", Potem::ZapiszZnowuNieudane, false, 3},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        exec("DELETE FROM AWARIA");
        exec("UPDATE REJ_GMIN SET GMINA = :G WHERE ID_GMINA = 101", {{"G", przed}});
        exec("INSERT INTO AWARIA (X) VALUES (1)");
        // The window is given a context whose connection sees the new trigger.
        Connection polaczenie;
        polaczenie.open(test::embeddedParams(orvenPath));
        Kontekst kontekst = dm->kontekst;
        kontekst.orven = &polaczenie;

        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            auto* w = static_cast<Tform_gmina_edit*>(d);
            bool zamkniete = false;
            QObject::connect(d, &QDialog::finished, [&] { zamkniete = true; });
            wyczysc(w->DBEdit1);
            wpisz(w->DBEdit1, QStringLiteral("Odrzucona"));
            w->BitBtn2->click();
            EXPECT_FALSE(zamkniete);
            EXPECT_EQ(msgs.entries.size(), 1);
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                << msgs.last().toStdString();
            EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("Odrzucona"));
            // Other workstations still see the row held, and the old name.
            EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 1);
            EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), przed);
            switch (c.potem) {
            case Potem::ZapiszPoNaprawie:
                exec("DELETE FROM AWARIA");
                w->BitBtn2->click();
                break;
            case Potem::Rezygnuj: w->BitBtn1->click(); break;
            case Potem::ZapiszZnowuNieudane: w->BitBtn2->click(); break; // asked; the scripted answer is Yes
            }
            EXPECT_TRUE(zamkniete);
            return d->result();
        });
        Tform_gmina_edit okno(kontekst, nullptr);
        okno.Otworz(TrybEdycji::Popraw, Value(101));

        EXPECT_EQ(msgs.entries.size(), c.komunikaty) << msgs.texts().join("|").toStdString();
        if (c.komunikaty > 1) {
            EXPECT_EQ(msgs.last(), kPytanie);
        }
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
        EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(),
                  c.zapisane ? QStringLiteral("Odrzucona") : przed);
    }
    exec("DELETE FROM AWARIA");
}

// A close whose release of the lock the engine refuses (as on a lost connection) is told
// and keeps the window open with its lock; failing again, the user is asked, and Yes gives
// the change up. The lock left behind is released once the engine takes it.
TEST_F(Blokada, CloseWhoseReleaseFailsKeepsTheWindowOpen)
{
    exec("CREATE TABLE AWARIA (X INTEGER)");
    exec("CREATE EXCEPTION E_AWARIA 'awaria'");
    exec("CREATE TRIGGER REJ_GMIN_AWARIA FOR REJ_GMIN BEFORE UPDATE AS BEGIN "
         "IF (EXISTS (SELECT 1 FROM AWARIA) AND NEW.BLOKADA = 0 AND OLD.BLOKADA <> 0) THEN EXCEPTION E_AWARIA; END");
    exec("INSERT INTO AWARIA (X) VALUES (1)");
    const QString przed = scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        bool zamkniete = false;
        QObject::connect(d, &QDialog::finished, [&] { zamkniete = true; });
        wyczysc(w->DBEdit1);
        wpisz(w->DBEdit1, QStringLiteral("Odrzucona"));
        w->reject(); // the close box
        EXPECT_FALSE(zamkniete);
        EXPECT_EQ(msgs.entries.size(), 1);
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 1);
        w->reject(); // again: asked; the scripted answer is Yes
        EXPECT_TRUE(zamkniete);
        return d->result();
    });
    {
        Tform_gmina_edit okno(dm->kontekst, nullptr);
        okno.Otworz(TrybEdycji::Popraw, Value(101));
    }
    ASSERT_EQ(msgs.entries.size(), 3) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("Nie można zapisać zmian.\n\nCzy wycofać zmiany i zamknąć okno?"));
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), przed);
    exec("DELETE FROM AWARIA");
    EXPECT_EQ(dm->blokady.zwolnijPozostawione(*dm->kontekst.orven), 1);
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
}

TEST_F(Blokada, WindowInALentTransactionKeepsOrDropsOnlyItsOwnWork)
{
    const QString przed = scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString();
    for (const bool zapisz : {true, false}) {
        SCOPED_TRACE(zapisz ? "Zapisz" : "Rezygnuj");
        Transaction lent(*dm->ADConnection1);
        lent.start();
        Query(lent, "INSERT INTO REJ_WOJEWODZTW (ID_WOJEWODZTWO, WOJEWODZTWO) VALUES (77, 'właściciela')").exec();
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            auto* w = static_cast<Tform_gmina_edit*>(d);
            wyczysc(w->DBEdit1);
            wpisz(w->DBEdit1, QStringLiteral("Zmieniona"));
            (zapisz ? w->BitBtn2 : w->BitBtn1)->click();
            return d->result();
        });
        {
            Tform_gmina_edit okno(dm->kontekst, nullptr);
            okno.ustawTransakcje(&lent, true);
            okno.Otworz(TrybEdycji::Popraw, Value(101));
        }
        EXPECT_TRUE(msgs.entries.isEmpty());
        // Nothing is committed behind the owner's back.
        ASSERT_TRUE(lent.active());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = 77").toInt(), 0);
        EXPECT_NE(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QStringLiteral("Zmieniona"));
        lent.commit();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = 77").toInt(), 1);
        EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString() == QStringLiteral("Zmieniona"),
                  zapisz);
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
        exec("DELETE FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = 77");
        exec("UPDATE REJ_GMIN SET GMINA = :G WHERE ID_GMINA = 101", {{"G", Value(przed)}});
    }
}

// A card with lists of its own (a company's persons, a member's parcels) undoes, on
// "Rezygnuj", everything since its lock without giving the lock up.
} // namespace
