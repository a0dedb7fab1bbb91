// A long list arriving from a Firebird server of the test's own, whose rows the engine
// gives on a thread meanwhile, when the server goes away (stopped or killed): every row
// taken before the loss stays, in order; the clerk is told once, in Polish, through the
// list's failure; and once the server is back the same connection reads the whole list.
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
    for (const bool zabity : {false, true}) {
        SCOPED_TRACE(zabity ? "killed" : "stopped");
        SerwerPrywatny serwer;
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        const ConnectionParams params = serwer.parametry(serwer.plik(QStringLiteral("lista.fdb")));
        Connection::createDatabase(params);
        Connection c;
        c.open(params);
        {
            Transaction t(c);
            runScript(t,
                      QStringLiteral("CREATE TABLE W (ID INTEGER NOT NULL, T VARCHAR(200));\n"
                                     "SET TERM ^ ;\n"
                                     "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN\n"
                                     "  WHILE (N < %1) DO BEGIN N = N + 1;\n"
                                     "    INSERT INTO W VALUES (:N, RPAD('Żółw ' || :N, 200, '.')); END END^\n"
                                     "SET TERM ; ^\n")
                          .arg(kWiersze));
            t.commit();
        }
        Transaction tr(c);
        auto ds = lista(tr);
        ASSERT_FALSE(ds->fetchComplete());
        QList<DbError> niepowodzenia;
        QObject::connect(ds.get(), &Dataset::fetchFailed, [&](const DbError& e) { niepowodzenia << e; });
        zabity ? serwer.zabij() : serwer.zatrzymaj();
        doKonca(*ds);
        ASSERT_TRUE(ds->fetchComplete());
        ASSERT_EQ(niepowodzenia.count(), 1);
        const DbError& blad = niepowodzenia.first();
        EXPECT_TRUE(blad.connectionLost());
        EXPECT_TRUE(blad.text().startsWith(QStringLiteral("Utracono połączenie z bazą danych:\n")))
            << blad.text().toStdString();
        EXPECT_LT(ds->rowCount(), kWiersze);
        for (int w = 0; w < ds->rowCount(); ++w)
            ASSERT_EQ(ds->valueAt(w, 0).toInt(), w + 1);

        serwer.uruchomPonownie();
        tr.rollback();
        if (!c.isOpen())
            c.open(params);
        Transaction znowu(c);
        auto calosc = lista(znowu);
        doKonca(*calosc);
        EXPECT_EQ(calosc->rowCount(), kWiersze);
    }
}
