// An edit window of the program open on a Firebird server that goes away (stopped or
// killed) and comes back: each case runs its own private server. The clerk is told once,
// in Polish, that the connection was lost; "Zapisz" after it writes the row once on the
// connection opened again (asking "Spróbować ponownie?" while the server is still down),
// the lock is released, and the next window of the same program works.
#include "RegistersFixture.h"
#include "registers/Fm_gmina.h"
#include "registers/Fm_gmina_edit.h"
#include "registers/Fm_kontrah_edit.h"
#include "registers/rules/KartaKontrahenta.h"
#include "tests/support/SerwerPrywatny.h"
#include <QTimer>

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// The message service with the clerk's answer to "Spróbować ponownie?": the server is
// started again meanwhile.
class Komunikaty : public ui::ScriptedMessages {
public:
    std::function<void()> przedPonowieniem;
    int messageDlg(const QString& text, ui::DlgType type, const ui::Buttons& buttons) override
    {
        if (text.endsWith(QStringLiteral("Spróbować ponownie?")) && przedPonowieniem)
            std::exchange(przedPonowieniem, nullptr)();
        return ScriptedMessages::messageDlg(text, type, buttons);
    }
};

enum class Chwila { OknoOtwarte, MiedzyZapisemAZatwierdzeniem };
enum class Serwer { Zatrzymany, Zabity };

struct Przypadek {
    Chwila chwila;
    Serwer serwer;
    bool dalejWylaczony; // still down at the second "Zapisz": the clerk is asked
};

const Przypadek kPrzypadki[] = {
    {Chwila::OknoOtwarte, Serwer::Zatrzymany, false},
    {Chwila::OknoOtwarte, Serwer::Zabity, true},
    {Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zabity, false},
    {Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zatrzymany, true},
};

class SerwerOkna : public Stanowisko {
protected:
    void SetUp() override
    {
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        Stanowisko::SetUp();
        slowniki();
        // The program's ORVEN database on the server: the data module's connection moved there.
        // A space in its path: a box keeps it on one line.
        const QString plik = serwer.plik(QStringLiteral("orven 2026.fdb"));
        dm->ADTransaction1->rollback();
        dm->ADConnection1->close();
        inna->close();
        ASSERT_TRUE(QFile::copy(orvenPath, plik));
        QFile::setPermissions(plik, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        params = serwer.parametry(plik);
        baza = params.connectString().replace(QLatin1Char(' '), QChar(0xA0));
        dm->ADConnection1->open(params);
        inna->open(params);
        exec("CREATE TABLE ZAPISY_GMINY (GMINA VARCHAR(60))");
        exec("CREATE TRIGGER LICZ_ZAPISY FOR REJ_GMIN AFTER UPDATE AS BEGIN "
             "IF (NEW.GMINA IS DISTINCT FROM OLD.GMINA) THEN INSERT INTO ZAPISY_GMINY (GMINA) VALUES (NEW.GMINA); END");
        exec("CREATE TABLE ZAPISY_NAZWISKA (NAZWISKO VARCHAR(60))");
        exec("CREATE TRIGGER LICZ_NAZWISKA FOR KONTRAH AFTER UPDATE AS BEGIN IF (NEW.NAZWISKO IS DISTINCT FROM "
             "OLD.NAZWISKO) THEN INSERT INTO ZAPISY_NAZWISKA (NAZWISKO) VALUES (NEW.NAZWISKO); END");
    }

    // What another workstation reads (its own connection opened again when it was lost).
    Value odczyt(const QString& sql)
    {
        try {
            return scalar(sql);
        } catch (const DbError& e) {
            if (!e.connectionLost())
                throw;
            return scalar(sql);
        }
    }

    test::SerwerPrywatny serwer;
    ConnectionParams params;
    QString baza; // the database as a box names it
};

class UtrataPolaczeniaOkna : public SerwerOkna, public ::testing::WithParamInterface<Przypadek> { };

} // namespace

TEST_P(UtrataPolaczeniaOkna, ZapiszAfterTheServerCameBackWritesOnceAndReleasesTheLock)
{
    const Przypadek& p = GetParam();
    auto odejdz = [&] { p.serwer == Serwer::Zabity ? serwer.zabij() : serwer.zatrzymaj(); };
    Komunikaty msgs;
    ui::ScriptedModal modal;
    bool drugiZapisZamknal = false;
    modal.push([&](QDialog* d) {
        auto* w = static_cast<Tform_gmina_edit*>(d);
        EXPECT_EQ(odczyt("SELECT BLOKADA FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 1);
        wyczysc(w->DBEdit1);
        wpisz(w->DBEdit1, QStringLiteral("Żuromin-Wieś"));
        if (p.chwila == Chwila::OknoOtwarte) {
            odejdz();
        } else {
            // The row is written; the commit comes next.
            QObject::connect(
                w->tabela(), &Dataset::dataChanged, w, [&] { odejdz(); }, Qt::SingleShotConnection);
        }
        w->BitBtn2->click(); // Zapisz
        const QStringList teksty = msgs.texts();
        EXPECT_EQ(teksty.size(), 1) << teksty.join(" | ").toStdString();
        if (!teksty.isEmpty()) {
            // What is known only: a commit the server may have made is not told as unwritten.
            EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Utracono połączenie z bazą danych:\n%1\n\n").arg(baza)))
                << teksty[0].toStdString();
            EXPECT_FALSE(teksty[0].contains(QStringLiteral("odrzuciła")));
            EXPECT_FALSE(teksty[0].contains(QStringLiteral("nie zostały zapisane"))) << teksty[0].toStdString();
        }
        msgs.clear();
        if (p.dalejWylaczony)
            msgs.przedPonowieniem = [&] { serwer.uruchomPonownie(); };
        else
            serwer.uruchomPonownie();
        w->BitBtn2->click(); // Zapisz again
        drugiZapisZamknal = true;
        return d->result();
    });
    {
        Tform_gmina_edit okno(dm->kontekst, nullptr);
        okno.Otworz(TrybEdycji::Popraw, Value(101));
        EXPECT_TRUE(drugiZapisZamknal);
    }
    const QStringList pytania = msgs.texts();
    if (p.dalejWylaczony) {
        ASSERT_EQ(pytania.size(), 1);
        EXPECT_EQ(pytania[0],
                  QStringLiteral("Nie można połączyć się z bazą danych:\n%1\n\nSpróbować ponownie?").arg(baza));
    } else {
        EXPECT_TRUE(pytania.isEmpty()) << pytania.join(" | ").toStdString();
    }
    EXPECT_EQ(odczyt("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), QStringLiteral("Żuromin-Wieś"));
    EXPECT_EQ(odczyt("SELECT COUNT(*) FROM ZAPISY_GMINY").toInt(), 1);
    EXPECT_EQ(odczyt("SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 0);
    EXPECT_EQ(dm->blokady.pozostawione(), 0);

    // The next window of the same program opens, locks and closes the row.
    msgs.clear();
    modal.push([&](QDialog* d) {
        EXPECT_EQ(odczyt("SELECT BLOKADA FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 1);
        static_cast<Tform_gmina_edit*>(d)->BitBtn1->click(); // Rezygnuj
        return d->result();
    });
    Tform_gmina_edit nastepne(dm->kontekst, nullptr);
    nastepne.Otworz(TrybEdycji::Popraw, Value(101));
    EXPECT_EQ(modal.shown.size(), 2);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(odczyt("SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chwile, UtrataPolaczeniaOkna, ::testing::ValuesIn(kPrzypadki));

// The member card, killed between its write and its commit: "Zapisz" after the server is
// back writes the member once, or, when another workstation changed the member meanwhile,
// tells so and writes nothing; no lock is left either way.
TEST_F(SerwerOkna, TheMemberCardSavesOnceOrTellsTheRowChanged)
{
    for (const bool innyZmienil : {false, true}) {
        SCOPED_TRACE(innyZmienil);
        exec("DELETE FROM ZAPISY_NAZWISKA");
        Komunikaty msgs;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            wyczysc(k->e_nazwisko);
            wpisz(k->e_nazwisko, QStringLiteral("Kowalczyk"));
            QObject::connect(
                k->karta->t_kth, &Dataset::dataChanged, k, [&] { serwer.zabij(); }, Qt::SingleShotConnection);
            k->BitBtn2->click(); // Zapisz
            EXPECT_EQ(msgs.texts().size(), 1) << msgs.texts().join(" | ").toStdString();
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Utracono połączenie z bazą danych:\n%1\n\n").arg(baza)))
                << msgs.last().toStdString();
            msgs.clear();
            serwer.uruchomPonownie();
            if (innyZmienil) {
                exec("EXECUTE PROCEDURE USUN_BLOKADY");
                exec("UPDATE KONTRAH SET NAZWISKO = 'Nowak' WHERE ID_KONTRAH = 1");
            }
            k->BitBtn2->click(); // Zapisz again
            if (innyZmienil) {
                EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Dane na formatce zostały zmienione.")});
                k->BitBtn1->click(); // Rezygnuj
            } else {
                EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
            }
            return d->result();
        });
        {
            Tform_kontrah_edit karta(dm->kontekst, nullptr);
            karta.Otworz(TrybEdycji::Popraw, Value(1));
            EXPECT_EQ(modal.shown.size(), 1);
        }
        EXPECT_EQ(odczyt("SELECT NAZWISKO FROM KONTRAH WHERE ID_KONTRAH = 1").toString(),
                  innyZmienil ? QStringLiteral("Nowak") : QStringLiteral("Kowalczyk"));
        EXPECT_EQ(odczyt("SELECT COUNT(*) FROM ZAPISY_NAZWISKA").toInt(), 1);
        EXPECT_EQ(odczyt("SELECT COALESCE(BLOKADA, 0) FROM KONTRAH WHERE ID_KONTRAH = 1").toInt(), 0);
        EXPECT_EQ(dm->blokady.pozostawione(), 0);
    }
}

// A register open while the server went away is read again once an action of the
// program has opened the connection again: the clerk sees what was committed meanwhile.
TEST_F(SerwerOkna, AnOpenRegisterIsReadAgainAfterTheReconnection)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_gmina lista(dm->kontekst, nullptr);
    ASSERT_TRUE(lista.lista()->locate("ID_GMINA", Value(101)));
    serwer.zabij();
    serwer.uruchomPonownie();
    exec("UPDATE REJ_GMIN SET GMINA = 'Lubowidz' WHERE ID_GMINA = 101");
    // Another row's card, opened and given up: its start opens the connection again.
    modal.push([](QDialog* d) {
        static_cast<Tform_gmina_edit*>(d)->BitBtn1->click();
        return d->result();
    });
    {
        Tform_gmina_edit okno(dm->kontekst, nullptr);
        okno.Otworz(TrybEdycji::Popraw, Value(100));
    }
    EXPECT_EQ(modal.shown.size(), 1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(lista.lista()->locate("ID_GMINA", Value(101)));
    EXPECT_EQ(lista.lista()->value("GMINA").toString(), QStringLiteral("Lubowidz"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

// The program ends after a window gave its row up while the server was away: a lock it
// could not give back is told, in Polish, with the row and how it is cleared, and it
// stays (for this clerk too) until "Usuń blokady tabel"; with the server back by the
// end it is given back and nothing is told.
TEST_F(SerwerOkna, TheEndTellsTheLocksItCouldNotGiveBack)
{
    struct Przypadek {
        const char* nazwa;
        bool serwerWrocil; // before the program's end
    };
    const Przypadek przypadki[] = {{"server still down", false}, {"server back", true}};
    const QString zablokowany = QStringLiteral("Rekord zablokowany przez innego użytkownika.");
    // The row opened for "Popraw" and given up with "Rezygnuj"; the messages it met.
    auto otworzIZrezygnuj = [&](const std::function<void()>& wOknie) {
        Komunikaty msgs;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) {
            if (wOknie)
                wOknie();
            static_cast<Tform_gmina_edit*>(d)->BitBtn1->click();
            return d->result();
        });
        Tform_gmina_edit okno(dm->kontekst, nullptr);
        okno.Otworz(TrybEdycji::Popraw, Value(101));
        return msgs.texts();
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        otworzIZrezygnuj([&] {
            serwer.zabij();
            dm->ADConnection1->retryReconnect = [](const DbError&) { return false; }; // the clerk says no
        });
        ASSERT_EQ(dm->blokady.pozostawione(), 1);
        if (p.serwerWrocil)
            serwer.uruchomPonownie();

        // The clerk closes the program: its message loop ends.
        Komunikaty msgs;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        EXPECT_EQ(dm->blokady.pozostawione(), 0);
        const QStringList koniec = msgs.texts();
        if (!p.serwerWrocil)
            serwer.uruchomPonownie();
        if (p.serwerWrocil) {
            EXPECT_TRUE(koniec.isEmpty()) << koniec.join(" | ").toStdString();
            EXPECT_EQ(odczyt("SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 0);
            continue;
        }
        ASSERT_EQ(koniec.size(), 1) << koniec.join(" | ").toStdString();
        EXPECT_TRUE(koniec[0].startsWith(QStringLiteral(
            "Nie udało się zdjąć blokad z rekordów, które program miał otwarte do poprawy:\n\nGminy, rekord nr 101\n\n")))
            << koniec[0].toStdString();
        EXPECT_TRUE(koniec[0].contains(QStringLiteral("„Usuń blokady tabel” (menu Moduły, Administracja)")))
            << koniec[0].toStdString();
        // Why, in the engine's words, only in the details.
        EXPECT_FALSE(koniec[0].contains(QStringLiteral("Przyczyna"))) << koniec[0].toStdString();
        EXPECT_TRUE(msgs.entries.last().detail.contains(QStringLiteral("Nie można połączyć się z bazą danych")))
            << msgs.entries.last().detail.toStdString();
        // It stays, and the clerk who held it is refused as anyone else, until the locks are cleared.
        EXPECT_EQ(odczyt("SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 1);
        dm->ADConnection1->retryReconnect = {};
        EXPECT_EQ(otworzIZrezygnuj({}), QStringList {zablokowany});
        exec("EXECUTE PROCEDURE USUN_BLOKADY"); // what "Usuń blokady tabel" runs
        EXPECT_TRUE(otworzIZrezygnuj({}).isEmpty());
        EXPECT_EQ(odczyt("SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 0);
    }
}
