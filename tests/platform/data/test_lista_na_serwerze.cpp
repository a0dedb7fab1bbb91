// A long list arriving from a Firebird server of the test's own, whose rows the engine
// gives on a thread meanwhile, when the server goes away (stopped or killed): every row
// taken before the loss stays, in order; the list knows it is cut short; the clerk is told
// once, in Polish, through the list's failure, unless another statement met the loss first
// and its action told it; a whole-list action refuses with the loss while the server is
// gone and reads the whole list again once it is back, as does the same connection.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "tests/support/ListaPorcjami.h"
#include "tests/support/SerwerPrywatny.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;

namespace {

void aplikacja()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "data_test_lista_na_serwerze";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// More rows than the read-ahead keeps waiting (their messages about 25 MB), so that the
// thread is still taking them from the server when it goes.
constexpr int kWiersze = 120000;

std::unique_ptr<Dataset> lista(Transaction& tr)
{
    auto ds = std::make_unique<Dataset>();
    ds->setSession(&tr);
    ds->setSql(QStringLiteral("SELECT ID, T FROM W ORDER BY ID"));
    ds->setFetchInSlices(50);
    ds->open();
    return ds;
}

} // namespace

TEST(ListaNaSerwerze, TheServerGoneWhileAListArrivesKeepsItsRowsAndTellsOnce)
{
    aplikacja();
    struct Przypadek {
        bool zabity;
        bool innePolecenie; // another statement of the connection meets the loss first
    };
    for (const Przypadek p : {Przypadek {false, false}, Przypadek {true, false}, Przypadek {false, true}}) {
        const bool zabity = p.zabity;
        SCOPED_TRACE(testing::Message() << (zabity ? "killed" : "stopped") << ", another statement first "
                                        << p.innePolecenie);
        SerwerPrywatny serwer;
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        const ConnectionParams params = serwer.dlugaLista(kWiersze);
        Connection c;
        c.open(params);
        Transaction tr(c);
        auto ds = lista(tr);
        ASSERT_FALSE(ds->fetchComplete());
        QList<DbError> niepowodzenia;
        QObject::connect(ds.get(), &Dataset::fetchFailed, [&](const DbError& e) { niepowodzenia << e; });
        zabity ? serwer.zabij() : serwer.zatrzymaj();
        if (p.innePolecenie) {
            try {
                Query(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")).fetchOne();
                ADD_FAILURE() << "the server answered";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.connectionLost()) << e.text().toStdString();
                EXPECT_FALSE(e.shown());
            }
        }
        doKonca(*ds);
        ASSERT_TRUE(ds->fetchCut()) << "the list knows it is cut short";
        ASSERT_FALSE(ds->fetchComplete());
        ASSERT_EQ(niepowodzenia.count(), 1);
        const DbError& blad = niepowodzenia.first();
        EXPECT_TRUE(blad.connectionLost());
        EXPECT_TRUE(blad.text().startsWith(QStringLiteral("Utracono połączenie z bazą danych:\n")))
            << blad.text().toStdString();
        EXPECT_EQ(blad.shown(), p.innePolecenie) << "told by the action that met the loss";
        EXPECT_LT(ds->rowCount(), kWiersze);
        for (int w = 0; w < ds->rowCount(); ++w)
            ASSERT_EQ(ds->valueAt(w, 0).toInt(), w + 1);

        // The whole list wanted while the server is gone: refused with the loss, the part kept.
        const int czesc = ds->rowCount();
        try {
            ds->fetchRest();
            ADD_FAILURE() << "a whole list without a server";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.connectionLost());
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Utracono połączenie z bazą danych:\n")))
                << e.text().toStdString();
        }
        EXPECT_TRUE(ds->fetchCut());
        EXPECT_EQ(ds->rowCount(), czesc);

        serwer.uruchomPonownie();
        tr.rollback();
        // Back: the whole list is read again where the part was.
        ds->fetchRest();
        EXPECT_TRUE(ds->fetchComplete());
        EXPECT_FALSE(ds->fetchCut());
        EXPECT_EQ(ds->rowCount(), kWiersze);
        if (!c.isOpen())
            c.open(params);
        Transaction znowu(c);
        auto calosc = lista(znowu);
        doKonca(*calosc);
        EXPECT_EQ(calosc->rowCount(), kWiersze);
    }
}
