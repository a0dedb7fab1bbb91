// The progress seam: a scripted run is stopped where the user cancels, the progress
// ends however the run leaves; the dialog in force reports a cancel.
#include "tests/support/TestApp.h"
#include "window/Postep.h"
#include <QProgressDialog>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orven::okna;

namespace {

// A run in the shape generation and serial printing use: stops at a cancel.
int przebieg(int ile, bool rzucPrzy3 = false)
{
    PrzebiegPostepu p(QStringLiteral("Generowanie"), ile);
    int zrobione = 0;
    for (int i = 1; i <= ile; ++i) {
        if (rzucPrzy3 && i == 3)
            throw std::runtime_error("błąd");
        ++zrobione;
        if (!p.krok(i, QString::number(i)))
            break;
    }
    return zrobione;
}

} // namespace

TEST(Postep, ScriptedRunStopsAtCancelAndAlwaysEnds)
{
    struct Case {
        int ile, przerwij, zrobione;
    };
    for (const Case& c : {Case {4, 0, 4}, Case {4, 2, 2}, Case {0, 1, 0}}) {
        PostepSkryptowany s(c.przerwij);
        EXPECT_EQ(przebieg(c.ile), c.zrobione) << c.ile << " " << c.przerwij;
        EXPECT_EQ(s.wywolania.front(), QStringLiteral("start Generowanie %1").arg(c.ile));
        EXPECT_EQ(s.wywolania.back(), "koniec");
        EXPECT_EQ(s.wywolania.size(), c.zrobione + 2);
    }
    PostepSkryptowany s;
    EXPECT_THROW(przebieg(5, true), std::runtime_error);
    EXPECT_EQ(s.wywolania, (QStringList {"start Generowanie 5", "krok 1 1", "krok 2 2", "koniec"}));
}

TEST(Postep, ScriptedOneIsInForceForItsLifetime)
{
    Postep* domyslny = &postep();
    {
        PostepSkryptowany s;
        EXPECT_EQ(&postep(), &s);
    }
    EXPECT_EQ(&postep(), domyslny);
}

TEST(Postep, DialogReportsCancel)
{
    orven::test::ensureApp();
    Postep& p = postep();
    p.start(QStringLiteral("Drukowanie"), 3);
    EXPECT_TRUE(p.krok(1, {}));
    QProgressDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((found = qobject_cast<QProgressDialog*>(w)))
            break;
    ASSERT_NE(found, nullptr);
    found->cancel();
    EXPECT_FALSE(p.krok(2, {}));
    p.koniec();
}
