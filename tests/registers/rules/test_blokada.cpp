// The record lock between two workstations on one database, without a window: taken
// only on a free row and never twice, and kept by an edit session's undo until it is
// released and committed.
#include "DwaStanowiska.h"
#include "common/Kontekst.h"
#include "common/RecordLock.h"
#include "common/SesjaEdycji.h"

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// Communes 100 and 101, free; the session's context names workstation one and user 1.
class Blokada : public DwaStanowiska {
protected:
    void SetUp() override
    {
        DwaStanowiska::SetUp();
        exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (100, 'Gąbin')");
        exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (101, 'Żuromin')");
        kontekst.orven = &polaczenie;
    }
    Kontekst kontekst;
};

TEST_F(Blokada, TakenOnlyOnAFreeRowAndNeverTwice)
{
    Connection b;
    ConnectionParams p = test::embeddedParams(orvenPath);
    p.lockTimeoutSeconds = 1;
    b.open(p);
    Transaction ta(polaczenie), tb(b);

    // A holds a committed lock: B's attempt changes nothing.
    ta.start();
    EXPECT_EQ(RecordLock(ta, "REJ_GMIN", "ID_GMINA").zaloz(Value(101), 1), RecordLock::Wynik::Zalozona);
    ta.commit();
    tb.start();
    EXPECT_EQ(RecordLock(tb, "REJ_GMIN", "ID_GMINA").zaloz(Value(101), 2), RecordLock::Wynik::Zablokowana);
    tb.commit();
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 1);

    // The holder's own id is no pass either.
    tb.start();
    EXPECT_EQ(RecordLock(tb, "REJ_GMIN", "ID_GMINA").zaloz(Value(101), 1), RecordLock::Wynik::Zablokowana);
    tb.rollback();

    // Both at the same moment: A's lock not yet committed, B is refused, not let in.
    ta.start();
    EXPECT_EQ(RecordLock(ta, "REJ_GMIN", "ID_GMINA").zaloz(Value(100), 1), RecordLock::Wynik::Zalozona);
    tb.start();
    EXPECT_EQ(RecordLock(tb, "REJ_GMIN", "ID_GMINA").zaloz(Value(100), 2), RecordLock::Wynik::Zablokowana);
    tb.rollback();
    ta.commit();
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 100), 1);

    // A row that is gone.
    tb.start();
    EXPECT_EQ(RecordLock(tb, "REJ_GMIN", "ID_GMINA").zaloz(Value(999), 2), RecordLock::Wynik::BrakRekordu);
    tb.rollback();
}

TEST_F(Blokada, UndoSinceTheLockKeepsTheLockUntilItIsReleasedAndCommitted)
{
    const QString przed = scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString();
    int pozostala = -1;
    {
        SesjaEdycji s(kontekst, this, "REJ_GMIN", "ID_GMINA");
        s.rozpocznij();
        ASSERT_EQ(s.zalozBlokade(Value(101)), RecordLock::Wynik::Zalozona);
        // Seen held by every workstation at once.
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), kontekst.uzytkownik.id);
        Query(s.jednostka().transaction(), "UPDATE REJ_GMIN SET GMINA = 'Cofnięta' WHERE ID_GMINA = 101").exec();
        s.cofnij();
        EXPECT_TRUE(s.blokadaWlasna());
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), kontekst.uzytkownik.id);
        s.zwolnijBlokade();
        EXPECT_FALSE(s.zatwierdz().has_value());
        EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
        // A lock taken for work that ends with the unit is not committed on its own.
        s.rozpocznij();
        ASSERT_EQ(s.zalozBlokade(Value(101), SesjaEdycji::Blokada::WJednostce), RecordLock::Wynik::Zalozona);
        pozostala = blokada("REJ_GMIN", "ID_GMINA", 101);
    }
    EXPECT_EQ(pozostala, 0);
    EXPECT_EQ(blokada("REJ_GMIN", "ID_GMINA", 101), 0);
    EXPECT_EQ(scalar("SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 101").toString(), przed);
}

} // namespace
