// The document window driven through the scripted seams: the record lock across
// two connections, add then cancel, saving with bad input, show mode.
#include "documents/Fm_dok_edit.h"
#include "registers/Fm_lista_kth.h"
#include "registers/OknaUslugi.h"
#include "window/RejestrOkien.h"
#include "window/KontekstOkien.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"
#include "tests/support/WyjscieMysza.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace orven;
using namespace orven::wspolne;

namespace {

// Drives the document window Tform_dok_edit through its modes against a freshly upgraded embedded
// database seeded with one company, period 10, member 1 and document 101. Each test queues a
// lambda on ScriptedModal that runs in place of the window's modal loop: it works the fields and
// buttons and returns the dialog result. ScriptedMessages records every message box and hands out
// queued answers. Every window is set up in the same order: a lent transaction (or none), its
// opening data, then Otworz with a mode and id. kOd and kDo match the seeded period's bounds, and
// kOdsetkiOd is 31 March, the day and month stored in the company's DATA_ODS_DZ and DATA_ODS_MC.
const QDate kOd(2026, 1, 1), kDo(2026, 12, 31), kOdsetkiOd(2026, 3, 31);
// Compared for exact equality with the box shown when another holder has the row lock, so a change
// of wording must be made here too.
const QString kZablokowany = QStringLiteral("Dokument zablokowany przez innego użytkownika.");

// Each test gets its own database file, a connection to it and a context pointing there; further
// connections opened on sciezka stand for other workstations.
class OknoDokumentu : public ::testing::Test {
protected:
    // The application object exists before any widget is built, and the window services are
    // registered before a window may open the member picker; the seed rows are committed so every
    // later transaction and connection sees them.
    void SetUp() override
    {
        test::ensureApp();
        rejestry::zarejestrujUslugi(okna::rejestrOkien()); // the member picker
        // A new file for every test, so the rows, triggers and AWARIA table one test creates never
        // reach another.
        sciezka = test::freshUpgradedOrvenDb();
        conn = std::make_unique<Connection>();
        conn->open(test::embeddedParams(sciezka));
        // Document 101 is type 1, worth 60 with 60 still to settle, unlocked (BLOKADA 0), dated
        // 2026-02-01 and due 2026-03-31; the period row gives KWOTA_M 10 and KWOTA_D 5, the rates
        // applied to parcel areas further down.
        const char* sql[] = {
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
            "VALUES (1, 'Spółka Wodna', 'S', 1, 1, 31, 3)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
            "VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI) VALUES (1, 10, 10, 5, 8.8, 8)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', '1')",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, KWOTA, "
            "KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY, BLOKADA) "
            "VALUES (101, 1, 10, 1, 1, '1/2026', '2026-02-01', '2026-03-31', 60, 60, 1, 0, 0, 0, 0)",
        };
        for (const char* s : sql)
            test::execCommitted(*conn, QString::fromUtf8(s));
        // The context only points at conn, a fixture member that outlives every window a test body
        // builds.
        kontekst.orven = conn.get();
        kontekst.wyglad.ukladySiatek = false;
    }
    // Reads the committed BLOKADA of 101 through conn, so it reports what other workstations see,
    // not the window's uncommitted writes: 0 when free, otherwise the holder's id, 7 for windows
    // opened with IdUzytkownika = 7.
    int blokada()
    {
        return test::scalarCommitted(*conn, QStringLiteral("SELECT BLOKADA FROM DOK WHERE ID_DOK = 101")).toInt();
    }
    // click() runs the button's handler before returning, so a script can check messages, fields
    // or closing on the very next line.
    static void kliknij(QPushButton* b) { b->click(); }
    // What the register opens a document with: its period and interest date, and for a
    // new document of the type `typ` company 1's member 1 in period 10.
    static Tform_dok_edit::Otwarcie okres() { return {.okresOd = kOd, .okresDo = kDo, .dataOdsetekOd = kOdsetkiOd}; }
    // Only these four fields are added to what okres() sets.
    static Tform_dok_edit::Otwarcie nowy(int typ)
    {
        Tform_dok_edit::Otwarcie o = okres();
        o.idDokTyp = typ;
        o.idOkres = 10;
        o.idSpolki = 1;
        o.idKontrah = 1;
        return o;
    }

    // Kept so a test can open more connections on the same file.
    QString sciezka;
    std::unique_ptr<Connection> conn;
    Kontekst kontekst;
};

// Two connections play two workstations. While the first window (user 7) modifies 101, its lock is
// already committed, and a second window on the other connection is refused even with the same
// user id. After the first is cancelled the lock reads 0 and a window for user 8 opens normally.
TEST_F(OknoDokumentu, LockHeldAcrossConnectionsUntilCancel)
{
    Connection b;
    b.open(test::embeddedParams(sciezka));
    // Neither transaction is started by the test; the committed reads below show each window
    // committing and clearing its lock through the one it is lent.
    Transaction ta(*conn), tb(b);
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    bool drugieOdmowione = false;
    // This script runs inside the first window's Otworz call below, while its loop is open.
    modal.push([&](QDialog* d) {
        auto* a = static_cast<Tform_dok_edit*>(d);
        EXPECT_EQ(a->windowTitle(), QStringLiteral("Dokument (Modyfikacja)"));
        EXPECT_EQ(blokada(), 7); // committed while the window is open
        Tform_dok_edit drugie(kontekst);
        drugie.IdUzytkownika = 7; // the same user on another workstation is refused too
        drugie.ustawTransakcje(&tb);
        drugie.ustawOtwarcie(okres());
        // No script is queued for this window, so the case depends on its refusal coming before
        // any modal loop; the refusal is read from the last recorded box.
        drugie.Otworz(TrybEdycji::Popraw, 101);
        drugieOdmowione = msgs.last() == kZablokowany;
        // Cancelling the first window is what must release the lock.
        kliknij(a->B_Rezygnuj);
        return a->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.IdUzytkownika = 7;
    okno.ustawTransakcje(&ta);
    okno.ustawOtwarcie(okres());
    okno.Otworz(TrybEdycji::Popraw, 101);
    // Both checks come after the first loop ended: the refusal was seen inside it and the cancel
    // left BLOKADA at 0 on the committed view.
    EXPECT_TRUE(drugieOdmowione);
    EXPECT_EQ(blokada(), 0);

    // Released: the second workstation gets in now.
    bool otwarte = false;
    // Queued only now, once the first script is used up, so it serves the next window's loop.
    modal.push([&](QDialog* d) {
        otwarte = true;
        kliknij(static_cast<Tform_dok_edit*>(d)->B_Rezygnuj);
        return 0;
    });
    Tform_dok_edit drugie(kontekst);
    drugie.IdUzytkownika = 8;
    drugie.ustawTransakcje(&tb);
    drugie.ustawOtwarcie(okres());
    // The transaction tb that carried the refused attempt is reused; with the lock free the window
    // opens and its loop runs.
    drugie.Otworz(TrybEdycji::Popraw, 101);
    EXPECT_TRUE(otwarte);
    EXPECT_EQ(blokada(), 0);
}

// The register lends its transaction and relies on the window to commit it: the lock
// is seen while the window is open, the saved change and its release right after.
TEST_F(OknoDokumentu, ModifySaveCommitsTheChangeAndReleasesTheLock)
{
    // The test never starts or commits tr, yet the new description and the freed lock read back
    // committed after Otworz, so the save commits the lent transaction.
    Transaction tr(*conn);
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    int blokadaWOknie = -1;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        // Read inside the loop: the lock must already be committed while the clerk edits.
        blokadaWOknie = blokada();
        o->E_Opis->setText(QStringLiteral("Poprawiony"));
        kliknij(o->B_Zapisz);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.IdUzytkownika = 7;
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(okres());
    okno.Otworz(TrybEdycji::Popraw, 101);
    EXPECT_EQ(blokadaWOknie, 7);
    EXPECT_EQ(blokada(), 0);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT OPIS FROM DOK WHERE ID_DOK = 101")).toString(),
              QStringLiteral("Poprawiony"));
    // A successful save shows no box; any recorded text is joined into the failure output.
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QLatin1Char('|')).toStdString();
}

// The interest date follows the payment date the clerk types (the date coupling); a save
// that changed neither date keeps the stored one, which the contribution run may have set
// otherwise, and a term never set stays NULL.
TEST_F(OknoDokumentu, InterestDateMovesOnlyWithTheDatesTheClerkChanges)
{
    // Each case resets 101 to DATA_ODSETEK 2026-02-14, payment 2026-03-31 and no term, may type
    // into one date field, then saves. Typing 20260520 as payment date stores 2026-05-20, later
    // than kOdsetkiOd; typing 20260301, before 31 March, stores kOdsetkiOd. Moving the document
    // date keeps the payment date 2026-03-31, equal to kOdsetkiOd, which is stored. Only the two
    // typed payment dates set TERMIN_PLATNOSCI.
    const struct {
        const char* nazwa;
        const char* wpis; // typed key by key; nullptr: nothing typed
        bool dataDokumentu; // into "Data dokumentu", else into "Termin płatności"
        QDate odsetki;
        bool bezTerminu;
    } przypadki[] = {
        {"untouched", nullptr, false, QDate(2026, 2, 14), true},
        {"payment date typed after the earliest interest date", "20260520", false, QDate(2026, 5, 20), false},
        {"payment date typed before it", "20260301", false, kOdsetkiOd, false},
        // The document's own date moved: the rule runs on the payment date it keeps.
        {"document date typed", "20260205", true, kOdsetkiOd, true},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // The reset is committed before every case because each case's save commits its change to
        // the same row.
        test::execCommitted(*conn,
                            QStringLiteral("UPDATE DOK SET DATA_ODSETEK = '2026-02-14', DATA_PLATNOSCI = "
                                           "'2026-03-31', TERMIN_PLATNOSCI = NULL WHERE ID_DOK = 101"));
        Transaction tr(*conn);
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        QString pokazana;
        modal.push([&](QDialog* d) {
            auto* o = static_cast<Tform_dok_edit*>(d);
            if (c.wpis) {
                // After selectAll the keys replace the old text one by one through QTest, so the
                // field's editing signals fire, unlike setText, which does not emit textEdited.
                QLineEdit* e = c.dataDokumentu ? o->E_DataDok : o->E_DataPlatnosci;
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, QString::fromLatin1(c.wpis));
            }
            // The shown interest date is taken before the save, and only when the document date
            // was left alone.
            if (!c.dataDokumentu)
                pokazana = o->E_DataOdsetek->text();
            kliknij(o->B_Zapisz);
            return o->result();
        });
        Tform_dok_edit okno(kontekst);
        okno.ustawTransakcje(&tr);
        okno.ustawOtwarcie(okres());
        okno.Otworz(TrybEdycji::Popraw, 101);
        EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QLatin1Char('|')).toStdString();
        if (!c.dataDokumentu) {
            // The field shows its date in ISO form.
            EXPECT_EQ(pokazana, c.odsetki.toString(Qt::ISODate));
        }
        const Row r = test::rowsCommitted(
                          *conn, QStringLiteral("SELECT DATA_ODSETEK, TERMIN_PLATNOSCI FROM DOK WHERE ID_DOK = 101"))
                          .rows.value(0);
        EXPECT_EQ(r.value(0).toDate(), c.odsetki);
        EXPECT_EQ(r.value(1).isNull(), c.bezTerminu);
    }
}

// A commit the engine refuses is told and the window stays open with the document
// written and held; "Zapisz" once the cause is gone saves it, "Rezygnuj" gives it up.
TEST_F(OknoDokumentu, FailedCommitOfTheSaveKeepsTheWindowWithItsWorkAndLock)
{
    // While AWARIA has a row, the engine refuses the commit of any transaction that holds this description.
    for (const char* sql :
         {"CREATE TABLE AWARIA (X INTEGER)", "CREATE EXCEPTION E_ODRZUCONY 'zapis odrzucony'",
          "CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 FROM AWARIA) AND "
          "EXISTS (SELECT 1 FROM DOK WHERE OPIS = 'Odrzucony')) THEN EXCEPTION E_ODRZUCONY; END"})
        test::execCommitted(*conn, QString::fromLatin1(sql));
    // Two rounds on the same refused commit: one removes the cause and presses Zapisz again, the
    // other gives up with Rezygnuj.
    for (const bool ponow : {true, false}) {
        SCOPED_TRACE(ponow ? "Zapisz again" : "Rezygnuj");
        // AWARIA is emptied before the description is cleared and armed only afterwards, so from
        // here on only a commit holding the description 'Odrzucony' is refused.
        test::execCommitted(*conn, QStringLiteral("DELETE FROM AWARIA"));
        test::execCommitted(*conn, QStringLiteral("UPDATE DOK SET OPIS = NULL WHERE ID_DOK = 101"));
        test::execCommitted(*conn, QStringLiteral("INSERT INTO AWARIA (X) VALUES (1)"));
        // A connection that sees the new trigger.
        Connection polaczenie;
        polaczenie.open(test::embeddedParams(sciezka));
        // A copy of the fixture's context pointed at this connection; the fixture's own context
        // stays on conn.
        Kontekst k = kontekst;
        k.orven = &polaczenie;
        Transaction tr(polaczenie);
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            auto* o = static_cast<Tform_dok_edit*>(d);
            bool zamkniete = false;
            // finished is emitted once the dialog is done, so zamkniete tells whether a click
            // closed the window.
            QObject::connect(d, &QDialog::finished, [&] { zamkniete = true; });
            o->E_Opis->setText(QStringLiteral("Odrzucony"));
            kliknij(o->B_Zapisz);
            EXPECT_FALSE(zamkniete);
            // Exactly one box after the refused commit; its text starts with the expected sentence
            // and may go on.
            EXPECT_EQ(msgs.entries.size(), 1);
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                << msgs.last().toStdString();
            // The lock still reads 7 committed and the typed text is still in the field, so the
            // work is kept for another try.
            EXPECT_EQ(blokada(), 7);
            EXPECT_EQ(o->E_Opis->text(), QStringLiteral("Odrzucony"));
            // Emptying AWARIA through conn and committing removes the cause before the second
            // Zapisz.
            if (ponow)
                test::execCommitted(*conn, QStringLiteral("DELETE FROM AWARIA"));
            kliknij(ponow ? o->B_Zapisz : o->B_Rezygnuj);
            EXPECT_TRUE(zamkniete);
            return o->result();
        });
        Tform_dok_edit okno(k);
        okno.IdUzytkownika = 7;
        okno.ustawTransakcje(&tr);
        okno.ustawOtwarcie(okres());
        okno.Otworz(TrybEdycji::Popraw, 101);
        // One box in all: neither the retry nor the cancel adds one.
        EXPECT_EQ(msgs.entries.size(), 1) << msgs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(blokada(), 0);
        const Value opis = test::scalarCommitted(*conn, QStringLiteral("SELECT OPIS FROM DOK WHERE ID_DOK = 101"));
        if (ponow) {
            EXPECT_EQ(opis.toString(), QStringLiteral("Odrzucony"));
        } else {
            EXPECT_TRUE(opis.isNull());
        }
    }
    test::execCommitted(*conn, QStringLiteral("DELETE FROM AWARIA"));
}

// As the register opens it: on a transaction of the window's own. The lock is seen by
// other workstations while the window is open; every way out leaves the row free and
// written only by "Zapisz"; a commit the engine refuses keeps the window open, and
// one refused again at the window's end is told, not dropped in silence.
TEST_F(OknoDokumentu, OnItsOwnTransactionEachEndLeavesTheRowFreeAndWrittenOnlyBySave)
{
    // The same refusing trigger as above, here keyed on the description 'Nowy' that every case
    // types.
    for (const char* sql :
         {"CREATE TABLE AWARIA (X INTEGER)", "CREATE EXCEPTION E_ODRZUCONY 'zapis odrzucony'",
          "CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 FROM AWARIA) AND "
          "EXISTS (SELECT 1 FROM DOK WHERE OPIS = 'Nowy')) THEN EXCEPTION E_ODRZUCONY; END"})
        test::execCommitted(*conn, QString::fromLatin1(sql));
    // How a case ends the window: a button, the loop ending with no button (PozaEkranem), a lock
    // already held before opening (Zajety), or a refused save followed by a cancel or by the loop
    // ending.
    enum class Koniec { Zapisz, Rezygnuj, PozaEkranem, Zajety, NieudanyZapis, NieudanyPozaEkranem };
    const struct {
        const char* nazwa;
        Koniec koniec;
        const char* opis; // as other workstations see it afterwards
    } przypadki[] = {
        {"saved", Koniec::Zapisz, "Nowy"},
        {"cancelled", Koniec::Rezygnuj, "Przed"},
        {"off the screen without a close", Koniec::PozaEkranem, "Przed"},
        {"held by another workstation", Koniec::Zajety, "Przed"},
        {"failed commit, then cancelled", Koniec::NieudanyZapis, "Przed"},
        {"failed commit, then off the screen", Koniec::NieudanyPozaEkranem, "Przed"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        test::execCommitted(*conn, QStringLiteral("DELETE FROM AWARIA"));
        // Every case starts from description 'Przed'; BLOKADA 9 stands for another workstation's
        // lock in the Zajety case and is 0 otherwise.
        test::execCommitted(*conn,
                            QStringLiteral("UPDATE DOK SET OPIS = 'Przed', BLOKADA = %1 WHERE ID_DOK = 101")
                                .arg(p.koniec == Koniec::Zajety ? 9 : 0));
        // Only the two failure cases arm AWARIA, so only their commit of 'Nowy' is refused.
        if (p.koniec == Koniec::NieudanyZapis || p.koniec == Koniec::NieudanyPozaEkranem)
            test::execCommitted(*conn, QStringLiteral("INSERT INTO AWARIA (X) VALUES (1)"));
        // A connection that sees the commit trigger.
        Connection polaczenie;
        polaczenie.open(test::embeddedParams(sciezka));
        Kontekst k = kontekst;
        k.orven = &polaczenie;
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        int blokadaWOknie = -1;
        // In the Zajety case this script never runs: Otworz refuses before any loop, as the empty
        // modal.shown confirms below.
        modal.push([&](QDialog* d) {
            auto* o = static_cast<Tform_dok_edit*>(d);
            bool zamkniete = false;
            QObject::connect(d, &QDialog::finished, [&] { zamkniete = true; });
            blokadaWOknie = blokada();
            o->E_Opis->setText(QStringLiteral("Nowy"));
            switch (p.koniec) {
            case Koniec::Zapisz: kliknij(o->B_Zapisz); break;
            case Koniec::Rezygnuj: kliknij(o->B_Rezygnuj); break;
            // Returns with the dialog still open and no button pressed; the row must still end up
            // free and unchanged.
            case Koniec::PozaEkranem: return o->result();
            // Never reached, since the script does not run in this case; the break only closes the
            // switch.
            case Koniec::Zajety: break;
            case Koniec::NieudanyZapis:
                kliknij(o->B_Zapisz);
                EXPECT_FALSE(zamkniete);
                EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                    << msgs.last().toStdString();
                EXPECT_EQ(blokada(), 7);
                kliknij(o->B_Rezygnuj);
                break;
            // A refused save, then the loop ends with the window still open; a second refusal is
            // expected on the way out, counted as a second box.
            case Koniec::NieudanyPozaEkranem:
                kliknij(o->B_Zapisz);
                EXPECT_FALSE(zamkniete);
                return o->result();
            }
            EXPECT_TRUE(zamkniete);
            return o->result();
        });
        {
            Tform_dok_edit okno(k);
            // No transaction is lent, so the window opens on one of its own.
            okno.IdUzytkownika = 7;
            okno.ustawOtwarcie(okres());
            okno.Otworz(TrybEdycji::Popraw, 101);
        }
        // Held case: no loop, exactly the lock box, and the other holder's 9 left as it was.
        if (p.koniec == Koniec::Zajety) {
            EXPECT_TRUE(modal.shown.isEmpty());
            EXPECT_EQ(msgs.texts(), QStringList {kZablokowany});
            EXPECT_EQ(blokada(), 9);
        } else {
            // Every other case ran one loop, held the lock as user 7 inside it and left it at 0.
            EXPECT_EQ(modal.shown.size(), 1);
            EXPECT_EQ(blokadaWOknie, 7);
            EXPECT_EQ(blokada(), 0);
        }
        // The refusal on Zapisz inside the loop, then the one told as the window ends.
        if (p.koniec == Koniec::NieudanyPozaEkranem) {
            EXPECT_EQ(msgs.entries.size(), 2) << msgs.texts().join(u'|').toStdString();
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                << msgs.last().toStdString();
        }
        // Only the saved case shows 'Nowy' committed; every other end leaves 'Przed'.
        EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT OPIS FROM DOK WHERE ID_DOK = 101")).toString(),
                  QString::fromUtf8(p.opis));
    }
    test::execCommitted(*conn, QStringLiteral("DELETE FROM AWARIA"));
}

// A started caller's transaction with an uncommitted change to 101 is lent to an adding window
// that is cancelled. The transaction must stay active with the change still visible in it, and
// after the caller commits only 101 exists.
TEST_F(OknoDokumentu, AddThenCancelKeepsTheCallersPendingWork)
{
    Transaction tr(*conn);
    tr.start();
    // Uncommitted work of the caller that the window must neither commit nor roll back.
    Query(tr, QStringLiteral("UPDATE DOK SET OPIS = 'rejestr' WHERE ID_DOK = 101")).exec();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    QString numer;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        EXPECT_EQ(o->windowTitle(), QStringLiteral("Dokument (Dodawanie)"));
        // Taken inside the loop; a number must be shown even though the addition is cancelled.
        numer = o->L_Numer->text();
        kliknij(o->B_Rezygnuj);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(nowy(3));
    okno.Otworz(TrybEdycji::Dodaj, Value());
    EXPECT_FALSE(numer.isEmpty());
    // ASSERT, not EXPECT: the query below runs on tr and needs it active.
    ASSERT_TRUE(tr.active());
    EXPECT_EQ(Query(tr, QStringLiteral("SELECT OPIS FROM DOK WHERE ID_DOK = 101")).fetchOne().value(0).toString(),
              QStringLiteral("rejestr"));
    tr.commit();
    // A count of 1 means the cancelled document left no row.
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt(), 1);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT OPIS FROM DOK WHERE ID_DOK = 101")).toString(),
              QStringLiteral("rejestr"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QLatin1Char('|')).toStdString();
}

// Three saves in one loop: an impossible date, a real date past kDo, then document date 2026-06-01
// with payment 2026-03-01. The first two are refused with one box each and write nothing; the
// third saves and commits the new row.
TEST_F(OknoDokumentu, BadInputKeepsTheWindowOpenAndSavesNothingUntilCorrected)
{
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    QStringList komunikaty;
    int dokumentow = -1;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        o->E_DataDok->setText(QStringLiteral("2026-13-45"));
        kliknij(o->B_Zapisz);
        // Only each click's last box is kept; exactly two are required afterwards.
        komunikaty << msgs.last();
        // 2027-01-02 is a real date but later than kDo (2026-12-31), so the refusal concerns the
        // period.
        o->E_DataDok->setText(QStringLiteral("2027-01-02"));
        kliknij(o->B_Zapisz);
        komunikaty << msgs.last();
        // Under the scripted loop the dialog need not be visible, so a result of 0, nothing
        // accepted yet, also counts as still open.
        EXPECT_TRUE(o->isVisible() || o->result() == 0);
        // Still one committed document after both refusals.
        dokumentow = test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt();
        o->E_DataDok->setText(QStringLiteral("2026-06-01"));
        o->E_DataPlatnosci->setText(QStringLiteral("2026-03-01"));
        kliknij(o->B_Zapisz);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(nowy(3));
    okno.Otworz(TrybEdycji::Dodaj, Value()); // a demand letter may be worth 0
    ASSERT_EQ(komunikaty.size(), 2);
    EXPECT_EQ(komunikaty[0], QStringLiteral("Pole \"Data dokumentu\": Błędna data: 2026-13-45"));
    EXPECT_EQ(komunikaty[1],
              QStringLiteral("Data dokumentu nie zawiera się w wybranym okresie.\nNależy poprawić dokument."));
    EXPECT_EQ(dokumentow, 1);
    // Leaving out 101 keeps only the added document.
    const ResultSet r = test::rowsCommitted(
        *conn,
        QStringLiteral("SELECT DATA_DOK, DATA_ODSETEK, BLOKADA, NR_DOK, KWOTA_DO_ROZL FROM DOK WHERE ID_DOK <> 101"));
    ASSERT_EQ(r.rows.size(), 1); // the save committed it
    EXPECT_EQ(r.rows[0].value(0).toDate(), QDate(2026, 6, 1));
    EXPECT_EQ(r.rows[0].value(1).toDate(), kOdsetkiOd); // payment before the earliest interest date
    // The saved document is left unlocked.
    EXPECT_EQ(r.rows[0].value(2).toInt(), 0);
    // dokument() is read after Otworz returned, so the window still holds the saved document's
    // number.
    EXPECT_EQ(r.rows[0].value(3).toString(), okno.dokument().nrDok);
}

// A character the database cannot store: the clerk reads in Polish which field and
// which character, nothing is written and the window stays open.
TEST_F(OknoDokumentu, CharacterOutsideTheCodePageIsNamedAndNothingWritten)
{
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    QString komunikat;
    int dokumentow = -1;
    // Built from its UTF-8 bytes, so the result does not depend on the source file's encoding.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        o->E_DataDok->setText(QStringLiteral("2026-06-01"));
        o->E_Opis->setText(QStringLiteral("Wezwanie ") + emoji);
        kliknij(o->B_Zapisz);
        // The refused save leaves the window open, so Rezygnuj ends it.
        komunikat = msgs.last();
        dokumentow = test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt();
        kliknij(o->B_Rezygnuj);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(nowy(3));
    okno.Otworz(TrybEdycji::Dodaj, Value());
    // Committing the caller's transaction shows the refused save left nothing pending in it
    // either.
    tr.commit();
    EXPECT_TRUE(komunikat.contains(emoji)) << komunikat.toStdString();
    EXPECT_TRUE(komunikat.contains(QStringLiteral("Opis"), Qt::CaseInsensitive)) << komunikat.toStdString();
    // The engine's own wording must not show through in the box.
    for (const char* angielski : {"transliterate", "arithmetic", "exception"})
        EXPECT_FALSE(komunikat.contains(QLatin1String(angielski), Qt::CaseInsensitive)) << komunikat.toStdString();
    EXPECT_EQ(dokumentow, 1);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt(), 1);
}

// Show mode: title, Zapisz relabelled Zamknij, Rezygnuj hidden, date read-only. Leaving the date
// field says nothing and Zamknij closes; afterwards no box, no lock, and dokument() still holds
// the loaded 60 to settle.
TEST_F(OknoDokumentu, ShowModeIsReadOnlyAndDoesNotHoldTheFocus)
{
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        EXPECT_EQ(o->windowTitle(), QStringLiteral("Dokument (Przeglądanie)"));
        EXPECT_EQ(o->B_Zapisz->text(), QStringLiteral("Zamknij"));
        EXPECT_TRUE(o->B_Rezygnuj->isHidden());
        EXPECT_TRUE(o->E_DataDok->isReadOnly());
        // Emitting editingFinished stands in for leaving the field; it must raise no box and not
        // stop the next click from closing.
        emit o->E_DataDok->editingFinished();
        kliknij(o->B_Zapisz);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(okres());
    okno.Otworz(TrybEdycji::Pokaz, 101);
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(blokada(), 0);
    EXPECT_EQ(okno.dokument().kwotaDoRozl, Money::fromInt(60));
}

// Payment document 102 of 20 is settled against 101 through one ROZRACHUNKI row, so 101 has 60 -
// 20 = 40 left with ROZLICZONY 1. With rozepnijSplaty set, the window asks first: answered No, the
// row stays; answered Yes, it is removed inside tr only, and the caller's commit makes it final
// and returns ROZLICZONY of 101 to 0. A third opening finds nothing to unpin.
TEST_F(OknoDokumentu, UnpinPaymentsAsksAndLeavesTheCommitToTheCaller)
{
    test::execCommitted(
        *conn,
        QStringLiteral(
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, "
            "CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) VALUES (102, 100, 10, 1, 1, 'BP 1', 20, 0, 1, 0, 0, 2)"));
    test::execCommitted(*conn, QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = 40, ROZLICZONY = 1 WHERE ID_DOK = 101"));
    test::execCommitted(
        *conn,
        QStringLiteral(
            "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA) VALUES (1, 101, 102, 20, '2026-04-01')"));
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    // The queued answer is what the question box returns.
    msgs.answer(ui::No);
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie({.rozepnijSplaty = true, .okresOd = kOd, .okresDo = kDo, .dataOdsetekOd = kOdsetkiOd});
    okno.Otworz(TrybEdycji::Pokaz, 101);
    EXPECT_EQ(msgs.last(), QStringLiteral("Czy rozpiąć spłaty dokumentu?\n\nSKL 1/2026"));
    // Counted inside tr, so even an uncommitted removal would show here.
    EXPECT_EQ(Query(tr, QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")).fetchOne().value(0).toInt(), 1);
    msgs.answer(ui::Yes);
    Tform_dok_edit tak(kontekst);
    tak.ustawTransakcje(&tr);
    tak.ustawOtwarcie({.rozepnijSplaty = true, .okresOd = kOd, .okresDo = kDo, .dataOdsetekOd = kOdsetkiOd});
    tak.Otworz(TrybEdycji::Pokaz, 101);
    EXPECT_EQ(Query(tr, QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")).fetchOne().value(0).toInt(), 0);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")).toInt(),
              1); // not committed here
    tr.commit();
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 101")).toInt(), 0);

    // A fresh transaction, seeing the committed state without the settlement row.
    Transaction tr2(*conn);
    tr2.start();
    Tform_dok_edit otwarty(kontekst);
    otwarty.ustawTransakcje(&tr2);
    otwarty.ustawOtwarcie({.rozepnijSplaty = true, .okresOd = kOd, .okresDo = kDo, .dataOdsetekOd = kOdsetkiOd});
    otwarty.Otworz(TrybEdycji::Pokaz, 101);
    EXPECT_EQ(msgs.last(), QStringLiteral("Dokument SKL 1/2026 nie wymaga rozpięcia spłat."));
}

// Opened as type 4: Pobierz fills the amount with 60,00 zł, the 60 still to settle on 101,
// read-only, and Odblokuj makes it editable. Ten bad amounts are refused in turn, then 25,00 saves
// and lowers what 101 still has to settle. A type-1 window refuses Odblokuj.
TEST_F(OknoDokumentu, UnlockedWriteOffAmountRefusesBadNumbersThenSettlesLess)
{
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    QStringList komunikaty;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        o->E_DataDok->setText(QStringLiteral("2026-06-01"));
        kliknij(o->B_Pobierz);
        EXPECT_EQ(o->E_Kwota->text(), QStringLiteral("60,00 zł"));
        EXPECT_TRUE(o->E_Kwota->isReadOnly());
        kliknij(o->B_Odblokuj);
        EXPECT_FALSE(o->E_Kwota->isReadOnly());
        // The boxes must come in this list's order. '12 345,678' is refused for its three decimals
        // rather than its space, '1e3' and '-0' are not taken as amounts, and 100000000000000
        // exceeds the 9 999 999 999 999,99 limit. Each refusal leaves the window open for the next
        // try.
        for (const QString& zle : {QStringLiteral("12,345"), QStringLiteral("abc"), QString(), QStringLiteral("5,555"),
                                   QStringLiteral("1e3"), QStringLiteral("-0"), QStringLiteral("100000000000000"),
                                   QStringLiteral("12 345,678"), QStringLiteral("\U0001F600"), QStringLiteral("-5")}) {
            o->E_Kwota->setText(zle);
            kliknij(o->B_Zapisz);
            komunikaty << msgs.last();
        }
        // An amount with a decimal comma is accepted and saved.
        o->E_Kwota->setText(QStringLiteral("25,00"));
        kliknij(o->B_Zapisz);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(nowy(4));
    okno.Otworz(TrybEdycji::Dodaj, Value());
    EXPECT_EQ(komunikaty,
              (QStringList {
                  QStringLiteral("Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."),
                  QStringLiteral("Pole \"Kwota\": \"abc\" nie jest poprawną kwotą."),
                  QStringLiteral("Pole \"Kwota\" nie może pozostać puste."),
                  QStringLiteral("Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."),
                  QStringLiteral("Pole \"Kwota\": \"1e3\" nie jest poprawną kwotą."),
                  QStringLiteral("Pole \"Kwota\": \"-0\" nie jest poprawną kwotą."),
                  QStringLiteral(
                      "Pole \"Kwota\": kwota może wynosić najwyżej 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."),
                  QStringLiteral("Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."),
                  QStringLiteral("Pole \"Kwota\": \"\U0001F600\" nie jest poprawną kwotą."),
                  QStringLiteral("Pole \"Kwota\": kwota nie może być ujemna.")}));
    // 101 drops from 60 to 60 - 25 = 35 to settle, and ROZLICZONY reads 1 with 35 still open.
    EXPECT_EQ(
        test::scalarCommitted(*conn, QStringLiteral("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 101")).toMoney(),
        Money::fromInt(35));
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 101")).toInt(), 1);

    // Other kinds are told why.
    Transaction tr2(*conn);
    tr2.start();
    // Odblokuj on a type-1 window only tells why; the window is then cancelled.
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        kliknij(o->B_Odblokuj);
        kliknij(o->B_Rezygnuj);
        return o->result();
    });
    Tform_dok_edit skladka(kontekst);
    skladka.ustawTransakcje(&tr2);
    skladka.ustawOtwarcie(nowy(1));
    skladka.Otworz(TrybEdycji::Dodaj, Value());
    EXPECT_EQ(msgs.last(), QStringLiteral("Opcja dostępna tylko dla dokumentów Umorzenia."));
}

// A parcel of member 1 with areas 1.2345 and 0.5 is fetched by Pobierz as one position; the save
// commits the document and its position with the computed amount.
TEST_F(OknoDokumentu, AddedContributionFetchesItsParcelsAndSavesWithThem)
{
    test::execCommitted(
        *conn,
        QStringLiteral(
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', 'Alfa', 'Alfa', 1)"));
    // The parcel's ID_KODY 1 refers to the locality row inserted just before.
    test::execCommitted(
        *conn,
        QStringLiteral(
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, "
            "ID_KODY, NR_DZIALKI) VALUES (1, 1, 1, 0, 1.2345, 0.5, 1, 0, 1, '12/3')"));
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    int wierszy = -1;
    QString kwota;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        o->E_DataDok->setText(QStringLiteral("2026-06-01"));
        kliknij(o->B_Pobierz);
        wierszy = o->G_Pozycje->rowCount();
        kwota = o->E_Kwota->text();
        kliknij(o->B_Zapisz);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(nowy(1));
    okno.Otworz(TrybEdycji::Dodaj, Value());
    // 1.2345 ha x 10 + 0.5 ha x 5 = 14.845 -> 14.84 (half to even)
    EXPECT_EQ(wierszy, 1);
    EXPECT_EQ(kwota, QStringLiteral("14,84 zł"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QLatin1Char('|')).toStdString();
    const ResultSet r = test::rowsCommitted(
        *conn,
        QStringLiteral(
            "SELECT d.KWOTA, d.KWOTA_DO_ROZL, p.KWOTA FROM DOK d JOIN DOK_POZ p ON p.ID_DOK = d.ID_DOK WHERE d.ID_DOK_TYP = 1 "
            "AND d.ID_DOK <> 101"));
    ASSERT_EQ(r.rows.size(), 1);
    // 148400 units against the shown 14,84 zł: Money counts ten-thousandths, 14.84 x 10000 =
    // 148400. Document amount, amount to settle and position amount are all equal.
    EXPECT_EQ(r.rows[0].value(0).toMoney(), Money::fromUnits(148400));
    EXPECT_EQ(r.rows[0].value(1).toMoney(), Money::fromUnits(148400));
    EXPECT_EQ(r.rows[0].value(2).toMoney(), Money::fromUnits(148400));
}

} // namespace

// With the period closed, adding and modifying are refused with a box before any loop and without
// a lock, while show mode still opens.
TEST_F(OknoDokumentu, ClosedPeriodRefusesAddingAndChangingButNotShowing)
{
    test::execCommitted(*conn,
                        QStringLiteral("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1 WHERE ID_SPOLKI = 1 AND ID_OKRES = 10"));
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    struct Przypadek {
        TrybEdycji tryb;
        int id;
        int typ;
        QString tekst;
    };
    // Adding with type 0 gets the same refusal as with type 1.
    const Przypadek przypadki[] = {
        {TrybEdycji::Dodaj, 0, 1, QStringLiteral("Okres został zamknięty.\nWprowadzanie dokumentów zablokowane.")},
        {TrybEdycji::Dodaj, 0, 0, QStringLiteral("Okres został zamknięty.\nWprowadzanie dokumentów zablokowane.")},
        {TrybEdycji::Popraw, 101, 0, QStringLiteral("Okres został zamknięty.\nModyfikacja dokumentów zablokowane.")},
    };
    for (const Przypadek& p : przypadki) {
        // Cleared for each case, so every comparison holds that case's box alone.
        msgs.clear();
        Tform_dok_edit okno(kontekst);
        okno.ustawTransakcje(&tr);
        okno.ustawOtwarcie(nowy(p.typ));
        okno.Otworz(p.tryb, p.id);
        // The mode is streamed into the failure text to tell the cases apart.
        EXPECT_EQ(msgs.texts(), QStringList {p.tekst}) << int(p.tryb);
    }
    // No case reached a modal loop and none left a lock.
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_EQ(blokada(), 0);
    tr.commit();
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt(), 1);
    // No number was drawn for the refused additions: the next one is the first.
    EXPECT_EQ(dokumenty::NadajNumerDokumentu(*conn, 1, 10, 1).nr, 1);

    // A closed period's document can still be looked at.
    Transaction tr2(*conn);
    tr2.start();
    // The script returns at once, ending the loop with no button; only that the loop ran is
    // checked.
    modal.push([&](QDialog* d) { return static_cast<Tform_dok_edit*>(d)->result(); });
    Tform_dok_edit pokaz(kontekst);
    pokaz.ustawTransakcje(&tr2);
    pokaz.ustawOtwarcie(okres());
    pokaz.Otworz(TrybEdycji::Pokaz, 101);
    EXPECT_EQ(modal.shown.size(), 1);
}

// With one fetched position for member 1, member 2 is picked twice through the picker. Answered
// No, member 1 and the position stay; answered Yes, member 2's data is shown and the positions are
// removed. The window is then cancelled, so no position is committed.
TEST_F(OknoDokumentu, MemberChangeAsksAndRemovesTheListedPositions)
{
    // Locality 1 gets its REJ_GMIN, REJ_POWIATOW and REJ_WOJEWODZTW rows; member 1 moves there on
    // street Polna, member 2 lives there with no street, house 7, flat 3; member 1 has a 1234.5 ha
    // parcel.
    const char* sql[] = {
        "INSERT INTO REJ_WOJEWODZTW (ID_WOJEWODZTWO, WOJEWODZTWO) VALUES (1, 'mazowieckie')",
        "INSERT INTO REJ_POWIATOW (ID_POWIAT, POWIAT, ID_WOJEWODZTWO) VALUES (1, 'płocki', 1)",
        "INSERT INTO REJ_GMIN (ID_GMINA, GMINA, ID_POWIAT) VALUES (1, 'Gąbin', 1)",
        "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) "
        "VALUES (1, '09-530', 'Gąbin', 'Borki', 1)",
        "UPDATE KONTRAH SET ID_KODY = 1, ADR_ULICA = 'Polna', ADR_NR_LOKALU = '' WHERE ID_KONTRAH = 1",
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE2, ID_KODY, ADR_NR_DOMU, ADR_NR_LOKALU) "
        "VALUES (2, 'Nowak', 'Anna', 'Maria', 1, '7', '3')",
        "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, SPRZEDANA, "
        "ID_KODY, NR_DZIALKI) VALUES (1, 1, 1, 0, 1234.5, 0.5, 1, 0, 1, '12/3')",
    };
    for (const char* s : sql)
        test::execCommitted(*conn, QString::fromUtf8(s));
    Kontekst k;
    k.orven = conn.get();
    k.wyglad.ukladySiatek = false;

    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    // The member picker: member 2 chosen the way a double click chooses.
    auto wybierzDrugiego = [](QDialog* d) {
        auto* l = qobject_cast<Tform_lista_kth*>(d);
        EXPECT_NE(l, nullptr);
        if (!l)
            return 0;
        for (int i = 0; i < l->q_kth->rowCount(); ++i) {
            l->q_kth->moveTo(i);
            if (l->q_kth->value("ID_KONTRAH").toInt() == 2)
                break;
        }
        l->AC_WybierzExecute();
        return l->result();
    };
    QStringList adresy;
    int poNie = -1, poTak = -1;
    QString rowy, kwota;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        adresy << o->E_KthNumer->text() << o->E_KthAdres->text() << o->E_KthPoczta->text() << o->E_KthWoj->text();
        kliknij(o->B_Pobierz);
        rowy = o->G_Pozycje->item(0, 2)->text();
        kwota = o->E_Kwota->text();
        // Queued right before the click, so the picker's nested loop uses it; the answer queued
        // next answers the question asked once the new member is chosen.
        modal.push(wybierzDrugiego);
        msgs.answer(ui::IDNO);
        kliknij(o->B_ListaKth);
        // After No the position is still there.
        poNie = o->G_Pozycje->rowCount();
        adresy << o->E_KthNumer->text();
        modal.push(wybierzDrugiego);
        msgs.answer(ui::IDYES);
        kliknij(o->B_ListaKth);
        // After Yes the positions are gone.
        poTak = o->G_Pozycje->rowCount();
        adresy << o->E_KthNumer->text() << o->E_KthNazwisko->text() << o->E_KthImie2->text() << o->E_KthAdres->text();
        kliknij(o->B_Rezygnuj);
        return o->result();
    });
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(nowy(1));
    okno.Otworz(TrybEdycji::Dodaj, Value());
    // Member 1's address carries its street after 'ul.'; member 2 has none, so the locality is
    // followed by house 7 and flat 3.
    EXPECT_EQ(adresy,
              (QStringList {QStringLiteral("1"), QStringLiteral("Borki, ul. Polna 1"), QStringLiteral("09-530 Gąbin"),
                            QStringLiteral("mazowieckie płocki Gąbin"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("Nowak"), QStringLiteral("Maria"), QStringLiteral("Borki 7/3")}));
    // The masks: 1234.5 ha x 10 + 0.5 ha x 5 = 12 347.50
    EXPECT_EQ(rowy, QStringLiteral("1 234,50 ha"));
    EXPECT_EQ(kwota, QStringLiteral("12 347,50 zł"));
    EXPECT_EQ(poNie, 1);
    EXPECT_EQ(poTak, 0);
    // One question for each choice.
    EXPECT_EQ(msgs.entries.size(), 2);
    EXPECT_EQ(msgs.last(),
              QStringLiteral("Został wybrany nowy kontrahent.\nCzy przypisać nowego kontrahenta i usunąć "
                             "istniejące pozycje dokumentu?"));
    // The window's loop and the picker's twice.
    EXPECT_EQ(modal.shown.size(), 3);
    tr.commit();
    // The cancelled window left no committed position.
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT COUNT(*) FROM DOK_POZ")).toInt(), 0);
}

TEST_F(OknoDokumentu, DateExitComplainsOnlyWhileEditing)
{
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    // Show mode: a bad text on leaving the date says nothing and lets the window close.
    for (TrybEdycji tryb : {TrybEdycji::Pokaz, TrybEdycji::Popraw}) {
        QStringList komunikaty;
        modal.push([&](QDialog* d) {
            auto* o = static_cast<Tform_dok_edit*>(d);
            o->E_DataDok->setText(QStringLiteral("2026-02-30"));
            emit o->E_DataDok->editingFinished();
            komunikaty = msgs.texts();
            // Show mode closes with its relabelled Zapisz, modify mode with Rezygnuj.
            kliknij(tryb == TrybEdycji::Pokaz ? o->B_Zapisz : o->B_Rezygnuj);
            return o->result();
        });
        msgs.clear();
        Tform_dok_edit okno(kontekst);
        okno.ustawTransakcje(&tr);
        okno.ustawOtwarcie(okres());
        okno.Otworz(tryb, 101);
        if (tryb == TrybEdycji::Pokaz)
            EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
        else
            EXPECT_EQ(komunikaty, QStringList {QStringLiteral("Pole \"Data dokumentu\": Błędna data: 2026-02-30")});
    }
    // Neither mode leaves the lock held.
    EXPECT_EQ(blokada(), 0);
}

// A date that is no date is named when the user goes on to another field; a click on
// "Rezygnuj" leaves the document unsaved at once, the lock given back.
TEST_F(OknoDokumentu, RezygnujClickedLeavesADateThatIsNoDate)
{
    // dokad names where the click goes after typing; rezygnuj picks Rezygnuj over the description
    // field.
    struct Przypadek {
        const char* dokad;
        bool rezygnuj;
    };
    for (const Przypadek p : {Przypadek {"Opis", false}, Przypadek {"Rezygnuj", true}}) {
        SCOPED_TRACE(p.dokad);
        Transaction tr(*conn);
        tr.start();
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        bool otwarte = false;
        modal.push([&](QDialog* d) {
            auto* o = static_cast<Tform_dok_edit*>(d);
            test::wpiszIKliknij(o, o->E_DataDok, QStringLiteral("2026-02-30"),
                                p.rezygnuj ? static_cast<QWidget*>(o->B_Rezygnuj) : o->E_Opis);
            // Visibility after the click tells whether the window is still open; only then is
            // Rezygnuj pressed to end it.
            otwarte = o->isVisible();
            if (otwarte)
                kliknij(o->B_Rezygnuj);
            return o->result();
        });
        Tform_dok_edit okno(kontekst);
        okno.ustawTransakcje(&tr);
        okno.ustawOtwarcie(okres());
        okno.Otworz(TrybEdycji::Popraw, 101);
        // Committing the caller's transaction makes the committed read below cover anything the
        // window left pending.
        tr.commit();
        if (p.rezygnuj) {
            EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(u'|').toStdString();
            EXPECT_FALSE(otwarte);
        } else {
            EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Pole \"Data dokumentu\": Błędna data: 2026-02-30")});
            EXPECT_TRUE(otwarte);
        }
        EXPECT_EQ(blokada(), 0);
        // The document date keeps its seeded 2026-02-01 in both cases.
        EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT DATA_DOK FROM DOK WHERE ID_DOK = 101")).toDate(),
                  QDate(2026, 2, 1));
    }
}

namespace {

// Records which window each box was asked to stand over.
class BoxyNadOknem : public ui::ScriptedMessages, public ui::MessageServiceOver {
public:
    // One box as asked: its text, the widget it was to stand over, and how many modal windows had
    // been shown by then.
    struct Pudelko {
        QString text;
        QWidget* parent = nullptr;
        int oknaPrzed = 0;
    };
    // Keeps a reference to the modal script, which must outlive this object; in the test it is
    // declared first.
    explicit BoxyNadOknem(const ui::ScriptedModal& modal) : m_modal(modal) { }
    // Records the box, then passes it to ScriptedMessages::messageBox, so it also joins the
    // recorded entries and its return value is handed back.
    int messageBoxOver(QWidget* parent, const QString& text, const QString& caption, int flags) override
    {
        pudelka.push_back({text, parent, int(m_modal.shown.size())});
        return messageBox(text, caption, flags);
    }
    QVector<Pudelko> pudelka;

private:
    const ui::ScriptedModal& m_modal;
};

} // namespace

// Document 102 points at 101 through ODS_ID_DOK, so opening 101 to modify shows the used-document
// box over the register widget before the window's loop, then the loop runs with the date
// read-only.
TEST_F(OknoDokumentu, UsedDocumentNoticeStandsOverTheRegisterBeforeTheWindowOpens)
{
    // Interest document 102 was drawn from 101, so 101 is used.
    test::execCommitted(
        *conn,
        QStringLiteral(
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, KWOTA, "
            "KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY, BLOKADA, ODS_ID_DOK) "
            "VALUES (102, 2, 10, 1, 1, '1/2026', '2026-04-01', '2026-04-15', 3, 3, 0, 0, 1, 0, 0, 101)"));
    // Stands in for the register window and is passed as the window's parent.
    QWidget rejestr;
    Transaction tr(*conn);
    ui::ScriptedModal modal;
    BoxyNadOknem msgs(modal);
    int boxyWPetli = -1;
    bool ograniczona = false;
    modal.push([&](QDialog* d) {
        auto* o = static_cast<Tform_dok_edit*>(d);
        boxyWPetli = int(msgs.entries.size());
        ograniczona = o->E_DataDok->isReadOnly();
        kliknij(o->B_Rezygnuj);
        return o->result();
    });
    Tform_dok_edit okno(kontekst, &rejestr);
    okno.ustawTransakcje(&tr);
    okno.ustawOtwarcie(okres());
    okno.Otworz(TrybEdycji::Popraw, 101);

    ASSERT_EQ(msgs.pudelka.size(), 1);
    EXPECT_EQ(msgs.pudelka[0].text,
              QStringLiteral("Dokument SKL 1/2026 został użyty w innych dokumentach.\n\nOgraniczona modyfikacja."));
    EXPECT_EQ(msgs.pudelka[0].parent, &rejestr);
    EXPECT_EQ(msgs.pudelka[0].oknaPrzed, 0); // asked for before the window's own loop
    EXPECT_EQ(boxyWPetli, 1); // and nothing else said meanwhile
    // Limited modification shows as a read-only document date.
    EXPECT_TRUE(ograniczona);
    EXPECT_EQ(modal.shown.size(), 1);
    EXPECT_EQ(msgs.entries.size(), 1);
    // The cancel left the lock free.
    EXPECT_EQ(blokada(), 0);
}
