// The edit driver's run over one row of an embedded database, for each way the window
// holds its transaction and each way the user ends the edit: afterwards the row, its
// lock and the owner's transaction are as the user left them.
#include "common/EdycjaRekordu.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wspolne;

namespace {

const int kUzytkownik = 7;

// A window over one REJ_WOJEWODZTW row: the name on its form, written by "Zapisz"
// together with the release of the lock.
class Okno : public StronaEdycji {
public:
    explicit Okno(EdycjaRekordu& e) : m_e(e) { }
    bool czytaj(UnitOfWork& u, const Value& klucz) override
    {
        Query q(u.transaction(), QStringLiteral("SELECT WOJEWODZTWO FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = :K"));
        q.bind("K", Value(klucz.toInt64()));
        const ResultSet r = q.fetchAll();
        if (r.rows.isEmpty())
            return false;
        nazwa = r.rows[0].value(0).toString();
        return true;
    }
    void edytuj() override { edytowana = true; }
    void pokaz() override
    {
        if (przyPokazaniu)
            przyPokazaniu();
    }
    bool edytowany() const override { return edytowana; }
    void zapisz(UnitOfWork& u) override
    {
        if (bezBlokady) {
            Query(u.transaction(),
                  QStringLiteral("UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = :N WHERE ID_WOJEWODZTWO = 1"))
                .bind("N", Value(nazwa))
                .exec();
            edytowana = false;
            return;
        }
        Query q(u.transaction(),
                QStringLiteral("UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = :N, BLOKADA = 0 "
                               "WHERE ID_WOJEWODZTWO = 1"));
        q.bind("N", Value(nazwa)).exec();
        m_e.blokadaZwolnionaZapisem();
        edytowana = false;
    }
    void odrzuc() override { edytowana = false; }
    void komunikat(const QString& t) override { komunikaty << t; }
    bool zBlokada() const override { return !bezBlokady; }

    QString nazwa;
    bool edytowana = false;
    // As over a table whose rows carry no lock.
    bool bezBlokady = false;
    QStringList komunikaty;
    std::function<void()> przyPokazaniu;

private:
    EdycjaRekordu& m_e;
};

enum class Wlasnosc { Wlasna, Dana, Pozyczona };
enum class Koniec { Zapisz, Rezygnuj, CofnijOdBlokady, NieudanyZapis };

class EdycjaRekordu_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        sciezka = test::freshUpgradedOrvenDb();
        conn.open(test::embeddedParams(sciezka));
        test::execCommitted(conn, "INSERT INTO REJ_WOJEWODZTW (ID_WOJEWODZTWO, WOJEWODZTWO) VALUES (1, 'Przed')");
        test::execCommitted(conn, "CREATE TABLE AWARIA (X INTEGER)");
        test::execCommitted(conn, "CREATE EXCEPTION E_ODRZUCONY 'odrzucony'");
        // A commit that carries the name "Odrzucona" fails while AWARIA holds a row.
        test::execCommitted(conn,
                            "CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN "
                            "IF (EXISTS (SELECT 1 FROM AWARIA) AND EXISTS (SELECT 1 FROM REJ_WOJEWODZTW "
                            "WHERE WOJEWODZTWO = 'Odrzucona')) THEN EXCEPTION E_ODRZUCONY; END");
        k.orven = &conn;
        k.uzytkownik.id = kUzytkownik;
    }
    // As another workstation sees the row.
    QString nazwa() { return wiersz(0).toString(); }
    int blokada() { return wiersz(1).toInt(); }
    Value wiersz(int i)
    {
        Connection inne;
        inne.open(test::embeddedParams(sciezka));
        return test::rowsCommitted(inne, "SELECT WOJEWODZTWO, BLOKADA FROM REJ_WOJEWODZTW WHERE ID_WOJEWODZTWO = 1")
            .rows[0]
            .value(i);
    }

    QString sciezka;
    Connection conn;
    Kontekst k;
};

TEST_F(EdycjaRekordu_, EndsEachWayForEachOwnerOfTheTransaction)
{
    struct Przypadek {
        const char* nazwa;
        Wlasnosc wlasnosc;
        Koniec koniec;
        const char* zapisana; // the name other workstations see once the owner committed
    };
    const Przypadek przypadki[] = {
        {"own, saved", Wlasnosc::Wlasna, Koniec::Zapisz, "Nowa"},
        {"own, cancelled", Wlasnosc::Wlasna, Koniec::Rezygnuj, "Przed"},
        {"own, undone since the lock", Wlasnosc::Wlasna, Koniec::CofnijOdBlokady, "Przed"},
        {"own, failed commit then cancelled", Wlasnosc::Wlasna, Koniec::NieudanyZapis, "Przed"},
        {"given, saved", Wlasnosc::Dana, Koniec::Zapisz, "Nowa"},
        {"given, cancelled", Wlasnosc::Dana, Koniec::Rezygnuj, "Przed"},
        {"given, undone since the lock", Wlasnosc::Dana, Koniec::CofnijOdBlokady, "Przed"},
        {"given, failed commit then cancelled", Wlasnosc::Dana, Koniec::NieudanyZapis, "Przed"},
        // The owner commits what the window kept in its savepoint.
        {"lent, saved", Wlasnosc::Pozyczona, Koniec::Zapisz, "Nowa"},
        {"lent, cancelled", Wlasnosc::Pozyczona, Koniec::Rezygnuj, "Przed"},
        {"lent, undone since the lock", Wlasnosc::Pozyczona, Koniec::CofnijOdBlokady, "Przed"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        test::execCommitted(conn, "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Przed', BLOKADA = 0, UZYTY = 0");
        test::execCommitted(conn, "DELETE FROM AWARIA");
        if (p.koniec == Koniec::NieudanyZapis)
            test::execCommitted(conn, "INSERT INTO AWARIA (X) VALUES (1)");
        Transaction wlasciciela(conn);
        wlasciciela.start();
        // The owner's own pending write, which a lent window must leave alone.
        if (p.wlasnosc == Wlasnosc::Pozyczona)
            Query(wlasciciela, "UPDATE REJ_WOJEWODZTW SET UZYTY = 1 WHERE ID_WOJEWODZTWO = 1").exec();
        {
            EdycjaRekordu e(k, this, QStringLiteral("REJ_WOJEWODZTW"), QStringLiteral("ID_WOJEWODZTWO"));
            if (p.wlasnosc != Wlasnosc::Wlasna)
                e.ustawTransakcje(&wlasciciela, p.wlasnosc == Wlasnosc::Pozyczona);
            Okno o(e);
            bool pokazane = false;
            o.przyPokazaniu = [&] {
                pokazane = true;
                // Held for every other workstation while shown (a lent window's lock is
                // the owner's uncommitted write).
                if (p.wlasnosc != Wlasnosc::Pozyczona) {
                    EXPECT_EQ(blokada(), kUzytkownik);
                }
                o.nazwa = p.koniec == Koniec::NieudanyZapis ? QStringLiteral("Odrzucona") : QStringLiteral("Nowa");
                switch (p.koniec) {
                case Koniec::Zapisz: ASSERT_TRUE(e.zapisz(o)); break;
                case Koniec::Rezygnuj: e.rezygnuj(o); break;
                case Koniec::CofnijOdBlokady:
                    // A card's own list written while the row is still edited, then
                    // everything since the lock undone.
                    Query(e.jednostka().transaction(),
                          "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Nowa' WHERE ID_WOJEWODZTWO = 1")
                        .exec();
                    e.rezygnuj(o);
                    break;
                case Koniec::NieudanyZapis: {
                    ASSERT_TRUE(e.zapisz(o));
                    const auto blad = e.zamknij(o);
                    ASSERT_TRUE(blad.has_value());
                    EXPECT_TRUE(blad->startsWith(QStringLiteral("Zmiany nie zostały zapisane.")));
                    // The work waits with its lock for another try.
                    ASSERT_TRUE(e.zapisNieudany());
                    EXPECT_EQ(blokada(), kUzytkownik);
                    EXPECT_EQ(nazwa(), QStringLiteral("Przed"));
                    e.rezygnuj(o);
                    break;
                }
                }
                EXPECT_FALSE(e.zamknij(o).has_value());
            };
            e.otworz(o, TrybEdycji::Popraw, Value(1));
            ASSERT_TRUE(pokazane) << o.komunikaty.join("|").toStdString();
            EXPECT_TRUE(o.komunikaty.isEmpty());
        }
        if (p.wlasnosc == Wlasnosc::Pozyczona) {
            // Nothing committed behind the owner's back; its own write is still there.
            ASSERT_TRUE(wlasciciela.active());
            EXPECT_EQ(nazwa(), QStringLiteral("Przed"));
            wlasciciela.commit();
            EXPECT_EQ(test::scalarCommitted(conn, "SELECT UZYTY FROM REJ_WOJEWODZTW").toInt(), 1);
        } else if (wlasciciela.active()) {
            wlasciciela.rollback();
        }
        EXPECT_EQ(nazwa(), QString::fromUtf8(p.zapisana));
        EXPECT_EQ(blokada(), 0);
    }
}

// A row held by another workstation, or gone, is told and never shown.
TEST_F(EdycjaRekordu_, RowHeldOrGoneIsToldAndNotShown)
{
    test::execCommitted(conn, "UPDATE REJ_WOJEWODZTW SET BLOKADA = 99");
    const struct {
        const char* nazwa;
        int klucz;
        QString tekst;
    } przypadki[] = {
        {"held", 1, EdycjaRekordu::tekstZablokowany()},
        {"gone", 2, EdycjaRekordu::tekstZmienione()},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EdycjaRekordu e(k, this, QStringLiteral("REJ_WOJEWODZTW"), QStringLiteral("ID_WOJEWODZTWO"));
        Okno o(e);
        bool pokazane = false;
        o.przyPokazaniu = [&] { pokazane = true; };
        e.otworz(o, TrybEdycji::Popraw, Value(p.klucz));
        EXPECT_FALSE(pokazane);
        EXPECT_EQ(o.komunikaty, QStringList {p.tekst});
        EXPECT_FALSE(e.zamknij(o).has_value());
    }
    EXPECT_EQ(blokada(), 99);
}

// A window over a table without a lock edits a row whatever its BLOKADA says and
// leaves it as it was; its save and cancel end as with a lock.
TEST_F(EdycjaRekordu_, RowWithoutALockIsEditedWithoutTakingOne)
{
    test::execCommitted(conn, "UPDATE REJ_WOJEWODZTW SET BLOKADA = 99");
    const struct {
        const char* nazwa;
        Wlasnosc wlasnosc;
        Koniec koniec;
        const char* zapisana;
    } przypadki[] = {
        {"own, saved", Wlasnosc::Wlasna, Koniec::Zapisz, "Nowa"},
        {"own, cancelled", Wlasnosc::Wlasna, Koniec::Rezygnuj, "Przed"},
        {"lent, saved", Wlasnosc::Pozyczona, Koniec::Zapisz, "Nowa"},
        {"lent, cancelled", Wlasnosc::Pozyczona, Koniec::Rezygnuj, "Przed"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        test::execCommitted(conn, "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Przed'");
        Transaction wlasciciela(conn);
        wlasciciela.start();
        {
            EdycjaRekordu e(k, this, QStringLiteral("REJ_WOJEWODZTW"), QStringLiteral("ID_WOJEWODZTWO"));
            if (p.wlasnosc == Wlasnosc::Pozyczona)
                e.ustawTransakcje(&wlasciciela, true);
            Okno o(e);
            o.bezBlokady = true;
            bool pokazane = false;
            o.przyPokazaniu = [&] {
                pokazane = true;
                EXPECT_TRUE(o.edytowana);
                o.nazwa = QStringLiteral("Nowa");
                if (p.koniec == Koniec::Zapisz)
                    EXPECT_TRUE(e.zapisz(o));
                else
                    e.rezygnuj(o);
                EXPECT_FALSE(e.zamknij(o).has_value());
            };
            e.otworz(o, TrybEdycji::Popraw, Value(1));
            EXPECT_TRUE(pokazane);
            EXPECT_TRUE(o.komunikaty.isEmpty()) << o.komunikaty.join("|").toStdString();

            // Gone: told, never shown.
            pokazane = false;
            e.otworz(o, TrybEdycji::Popraw, Value(2));
            EXPECT_FALSE(pokazane);
            EXPECT_EQ(o.komunikaty, QStringList {EdycjaRekordu::tekstZmienione()});
            EXPECT_FALSE(e.zamknij(o).has_value());
        }
        wlasciciela.commit();
        EXPECT_EQ(nazwa(), QString::fromUtf8(p.zapisana));
        EXPECT_EQ(blokada(), 99);
    }
}

// A row that carries no lock is edited whoever holds its lock column: the lock is
// neither taken nor released, a save is committed at the close and nothing else is.
TEST_F(EdycjaRekordu_, RowWithoutALockIsEditedAsItStands)
{
    class BezBlokady : public Okno {
    public:
        using Okno::Okno;
        bool zBlokada() const override { return false; }
        void zapisz(UnitOfWork& u) override
        {
            Query q(u.transaction(), "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = :N WHERE ID_WOJEWODZTWO = 1");
            q.bind("N", Value(nazwa)).exec();
            edytowana = false;
        }
    };
    const struct {
        const char* nazwa;
        int klucz;
        bool zapisz;
        bool pokazane;
        const char* zapisana;
    } przypadki[] = {
        {"saved", 1, true, true, "Nowa"},
        // What the window wrote while shown (a report's totals) goes with the unsaved edit.
        {"closed unsaved", 1, false, true, "Przed"},
        {"gone", 2, false, false, "Przed"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        test::execCommitted(conn, "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Przed', BLOKADA = 99");
        {
            EdycjaRekordu e(k, this, QStringLiteral("REJ_WOJEWODZTW"), QStringLiteral("ID_WOJEWODZTWO"));
            BezBlokady o(e);
            bool pokazane = false;
            o.przyPokazaniu = [&] {
                pokazane = true;
                EXPECT_TRUE(o.edytowany());
                Query(e.jednostka().transaction(),
                      "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Zapisana przy pokazaniu' WHERE ID_WOJEWODZTWO = 1")
                    .exec();
                o.nazwa = QStringLiteral("Nowa");
                if (p.zapisz) {
                    ASSERT_TRUE(e.zapisz(o));
                }
                EXPECT_FALSE(e.zamknij(o).has_value());
            };
            e.otworz(o, TrybEdycji::Popraw, Value(p.klucz));
            EXPECT_EQ(pokazane, p.pokazane);
            // A row gone is told, as with a lock.
            if (p.pokazane)
                EXPECT_TRUE(o.komunikaty.isEmpty()) << o.komunikaty.join("|").toStdString();
            else
                EXPECT_EQ(o.komunikaty, QStringList {EdycjaRekordu::tekstZmienione()});
        }
        EXPECT_EQ(nazwa(), QString::fromUtf8(p.zapisana));
        EXPECT_EQ(blokada(), 99);
    }
}

// The window's say before the lock: a refusal leaves nothing locked, made or kept; what
// it writes when it lets the edit go on is committed with the lock; a line its owner's
// lock covers is edited and saved without a lock of its own.
TEST_F(EdycjaRekordu_, WindowRefusesOrWritesBeforeTheLockAndLinesGoUnlocked)
{
    class Warunkowe : public Okno {
    public:
        using Okno::Okno;
        bool dozwolone(UnitOfWork& u) override
        {
            Query(u.transaction(), "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Wstepna' WHERE ID_WOJEWODZTWO = 1").exec();
            return wolno;
        }
        void nowy(UnitOfWork&) override { nowyZrobiony = true; }
        bool zBlokada() const override { return blokowany; }
        bool wolno = true;
        bool blokowany = true;
        bool nowyZrobiony = false;
    };
    const struct {
        const char* nazwa;
        TrybEdycji tryb;
        bool wolno, zBlokada;
        int blokadaWTrakcie; // -1: never shown
        const char* wTrakcie; // the name other workstations see while shown
        const char* zapisana;
    } przypadki[] = {
        {"refused before the lock", TrybEdycji::Popraw, false, true, -1, "", "Przed"},
        {"its write committed with the lock", TrybEdycji::Popraw, true, true, kUzytkownik, "Wstepna", "Wstepna"},
        {"refused addition", TrybEdycji::Dodaj, false, true, -1, "", "Przed"},
        {"a line under its owner's lock", TrybEdycji::Popraw, true, false, 0, "Przed", "Nowa"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        test::execCommitted(conn, "UPDATE REJ_WOJEWODZTW SET WOJEWODZTWO = 'Przed', BLOKADA = 0");
        {
            EdycjaRekordu e(k, this, QStringLiteral("REJ_WOJEWODZTW"), QStringLiteral("ID_WOJEWODZTWO"));
            Warunkowe o(e);
            o.wolno = p.wolno;
            o.blokowany = p.zBlokada;
            int blokadaWTrakcie = -1;
            QString wTrakcie;
            o.przyPokazaniu = [&] {
                blokadaWTrakcie = blokada();
                wTrakcie = nazwa();
                // A line only: "Zapisz"; the locked row: "Rezygnuj", undoing only since the lock.
                if (p.zBlokada) {
                    e.rezygnuj(o);
                } else {
                    o.nazwa = QStringLiteral("Nowa");
                    ASSERT_TRUE(e.zapisz(o));
                }
                EXPECT_FALSE(e.zamknij(o).has_value());
            };
            e.otworz(o, p.tryb, p.tryb == TrybEdycji::Dodaj ? Value() : Value(1));
            e.porzuc(o);
            EXPECT_EQ(blokadaWTrakcie, p.blokadaWTrakcie);
            if (p.blokadaWTrakcie >= 0) {
                EXPECT_EQ(wTrakcie, QString::fromUtf8(p.wTrakcie));
            }
            EXPECT_FALSE(o.nowyZrobiony);
            EXPECT_TRUE(o.komunikaty.isEmpty()) << o.komunikaty.join("|").toStdString();
        }
        EXPECT_EQ(nazwa(), QString::fromUtf8(p.zapisana));
        EXPECT_EQ(blokada(), 0);
    }
}

} // namespace
