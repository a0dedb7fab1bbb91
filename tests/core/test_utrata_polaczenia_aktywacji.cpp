// The program on a private Firebird server (scripts/fbserver) with "Analizy UDX" and
// "Rozrachunki" open behind "Kontrahenci". The server goes away, the clerk acts
// ("Odśwież", answered "Nie"), and the windows are activated again and again, as closing
// each box activates them: the loss is told once, and each later action once. With the
// server back, the clerk's next click in a window brings its lists back as others
// committed them meanwhile, and so does another window's action that opened the
// connection again.
#include "analyses/Fm_an_run.h"
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "documents/Fm_rozrachunki.h"
#include "registers/Fm_kontrah.h"
#include "schema/Passwords.h"
#include "tools/Demo.h"
#include "tests/support/DemoNaSerwerze.h"
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

using namespace orven;
using namespace orven::schemat;
using namespace orven::powloka;

namespace {

// The clerk's boxes. Closing one activates the main window again, as a desktop does;
// past a bound it does not, so that an endless run fails the test instead of hanging it.
class Pudla : public ui::ScriptedMessages {
public:
    QWidget* okno = nullptr;

    void showMessage(const QString& text) override
    {
        ScriptedMessages::showMessage(text);
        zamknij();
    }
    int detailedMessageDlg(const QString& text, const QString& detail, ui::DlgType type,
                           const ui::Buttons& buttons) override
    {
        const int a = ScriptedMessages::detailedMessageDlg(text, detail, type, buttons);
        zamknij();
        return a;
    }
    int messageBox(const QString& text, const QString& caption, int flags) override
    {
        const int a = ScriptedMessages::messageBox(text, caption, flags);
        zamknij();
        return a;
    }

private:
    void zamknij()
    {
        if (!okno || entries.size() > 25)
            return;
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(okno);
    }
};

class UtrataPolaczeniaAktywacji : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::ensureApp();
        setPasswordCost(PasswordCost::Minimal);
        powloka::zarejestrujOkna();
        demo = new test::DemoNaSerwerze;
    }
    static void TearDownTestSuite() { delete demo; }
    void SetUp() override
    {
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        const DemoFiles bazy = demo->naSerwerze(serwer);
        orven = serwer.parametry(bazy.orven);
        udxSys = serwer.parametry(bazy.udxSys);
        QFile ini(folder.filePath("Orven_Sys.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=%1\n[WspolnySerwer]\nSerwer=%2\n"
                                 "Protocol=TCPIP\nUserName=%3\nPassword=%4\n[OrvenSerwer]\nDatabase_Orven=%5\n"
                                 "[UDXSerwer]\nDatabase_SYS=%6\nDatabase_WYN=%7\n")
                      .arg(kDemoOrvenRegistryId)
                      .arg(orven.server, orven.userName, orven.password, orven.database, udxSys.database, bazy.udxWyn)
                      .toUtf8());
        ini.close();
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini.fileName()});
        dm->PlikIni = folder.filePath("ORVEN.INI");
        dm->DataModuleCreate();
        ASSERT_FALSE(dm->StopPracy);
        ui::ScriptedModal logowanie;
        logowanie.push([](QDialog* d) {
            auto* w = static_cast<Tform_identi*>(d);
            w->e_user->setText(QStringLiteral("ADMIN"));
            w->e_pass->setText(defaultAdminPassword());
            w->BitBtn1->click();
            return w->result();
        });
        main = std::make_unique<Tform_main>(nullptr, QStringList {}, QStringLiteral("/opt/orven/Orven"));
        ASSERT_FALSE(main->Zakonczony());
        main->resize(1024, 768);
        main->show();
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override
    {
        main.reset();
        dm.reset();
    }

    // What another workstation writes, its connection opened afresh.
    static void zapisz(const ConnectionParams& p, const QString& sql, const Params& parametry)
    {
        Connection c;
        c.open(p);
        test::execCommitted(c, sql, parametry);
    }

    // The clerk's click on the first row of a grid.
    static void kliknij(ui::DbGrid* g)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    }

    static test::DemoNaSerwerze* demo;
    test::SerwerPrywatny serwer;
    QTemporaryDir folder;
    ConnectionParams orven, udxSys;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<Tform_main> main;
};
test::DemoNaSerwerze* UtrataPolaczeniaAktywacji::demo = nullptr;

QStringList kolumna(Dataset* ds, const char* pole)
{
    QStringList out;
    const int f = ds->fieldIndex(QString::fromLatin1(pole));
    for (int i = 0; i < ds->rowCount(); ++i)
        out << ds->valueAt(i, f).toString();
    return out;
}

} // namespace

TEST_F(UtrataPolaczeniaAktywacji, TheLossIsToldOnceAndTheWindowsComeBackAtTheClerksNextClick)
{
    main->Wykonaj(QStringLiteral("AC_MN_AnalizyUDX"));
    main->Wykonaj(QStringLiteral("AC_MN_Rozrachunki"));
    main->Wykonaj(QStringLiteral("AC_MN_Mod_Kth"));
    auto* analizy = qobject_cast<Tform_an_run*>(main->ZnajdzOkno(QStringLiteral("form_an_run")));
    auto* rozrachunki = qobject_cast<Tform_rozrachunki*>(main->ZnajdzOkno(QStringLiteral("form_rozrachunki")));
    auto* kontrahenci = qobject_cast<Tform_kontrah*>(main->ZnajdzOkno(QStringLiteral("form_kontrah")));
    ASSERT_NE(analizy, nullptr);
    ASSERT_NE(rozrachunki, nullptr);
    ASSERT_NE(kontrahenci, nullptr);
    QCoreApplication::processEvents();
    const QStringList grupy = kolumna(analizy->q_an_gr, "GRUPA");
    const QStringList nazwy = kolumna(analizy->q_an, "NAZWA");
    ASSERT_FALSE(nazwy.isEmpty());
    QMdiSubWindow* podokna[3];
    for (QWidget* w :
         {static_cast<QWidget*>(analizy), static_cast<QWidget*>(rozrachunki), static_cast<QWidget*>(kontrahenci)}) {
        auto* p = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(p, nullptr);
        podokna[w == analizy ? 0 : w == rozrachunki ? 1 : 2] = p;
    }
    ASSERT_EQ(main->mdi->activeSubWindow(), podokna[2]);
    // "Rozrachunki" lists every member, not only those with open documents; then the
    // clerk goes back to "Kontrahenci".
    main->mdi->setActiveSubWindow(podokna[1]);
    QCoreApplication::processEvents();
    QTest::mouseClick(rozrachunki->cbx_nierozliczeni, Qt::LeftButton, {},
                      QPoint(8, rozrachunki->cbx_nierozliczeni->height() / 2)); // on its box
    ASSERT_FALSE(rozrachunki->cbx_nierozliczeni->isChecked());
    ASSERT_FALSE(rozrachunki->q_kth->isEmpty());
    main->mdi->setActiveSubWindow(podokna[2]);
    QCoreApplication::processEvents();

    Pudla pudla;
    pudla.okno = main.get();
    pudla.defaultAnswer = ui::No; // "Spróbować ponownie?": no
    serwer.zatrzymaj();
    // "Odśwież" in "Kontrahenci".
    QTest::mouseClick(kontrahenci->pasekNarzedzi()->widgetForAction(kontrahenci->AC_Odswiez), Qt::LeftButton);
    EXPECT_EQ(pudla.entries.size(), 1) << pudla.texts().join(" | ").toStdString();
    for (int i = 0; i < 10; ++i) {
        main->mdi->setActiveSubWindow(podokna[i % 3]);
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(main.get());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pudla.entries.size(), 1) << pudla.texts().join(" | ").toStdString();

    // Each action of the clerk in a window whose reading waits, the server still away, is
    // told once: a click in the launcher, F11 ("Odśwież") in "Kontrahenci".
    const std::pair<QMdiSubWindow*, std::function<void()>> dzialania[] = {
        {podokna[0], [&] { kliknij(analizy->DBGrid1); }},
        {podokna[2],
         [&] {
             kontrahenci->siatka()->setFocus();
             QTest::keyClick(kontrahenci->siatka(), Qt::Key_F11);
         }},
    };
    for (const auto& [podokno, dzialanie] : dzialania) {
        pudla.clear();
        main->mdi->setActiveSubWindow(podokno);
        QCoreApplication::processEvents();
        dzialanie();
        ASSERT_EQ(pudla.entries.size(), 1) << pudla.texts().join(" | ").toStdString();
        EXPECT_TRUE(pudla.last().endsWith(QStringLiteral("Spróbować ponownie?"))) << pudla.last().toStdString();
    }

    // Back, with what another workstation committed meanwhile.
    serwer.uruchomPonownie();
    pudla.clear();
    const QString nowa = nazwy[0] + QStringLiteral(" (nowa)");
    zapisz(udxSys, QStringLiteral("UPDATE DEF_AN SET NAZWA = :N WHERE NAZWA = :S"), {{"N", nowa}, {"S", nazwy[0]}});
    zapisz(orven, QStringLiteral("UPDATE KONTRAH SET NAZWISKO = 'Odnowiony' WHERE ID_KONTRAH = :ID"),
           {{"ID", rozrachunki->q_kth->value(QStringLiteral("ID_KONTRAH"))}});
    main->mdi->setActiveSubWindow(podokna[0]);
    QCoreApplication::processEvents();
    kliknij(analizy->DBGrid1);
    EXPECT_EQ(kolumna(analizy->q_an_gr, "GRUPA"), grupy);
    const QStringList teraz = kolumna(analizy->q_an, "NAZWA");
    EXPECT_TRUE(teraz.contains(nowa)) << teraz.join(" | ").toStdString();
    EXPECT_EQ(teraz.size(), nazwy.size());

    // The click in "Rozrachunki" opens the connection again, and "Kontrahenci" on the same
    // connection is read again after it without a click of its own.
    main->mdi->setActiveSubWindow(podokna[1]);
    QCoreApplication::processEvents();
    kliknij(rozrachunki->DBGrid_kth);
    QCoreApplication::processEvents();
    for (Dataset* lista : {rozrachunki->q_kth, kontrahenci->lista()})
        EXPECT_TRUE(kolumna(lista, "NAZWISKO_IMIE").join('|').contains(QStringLiteral("Odnowiony")))
            << lista->objectName().toStdString() << ": " << kolumna(lista, "NAZWISKO_IMIE").join('|').toStdString();
    EXPECT_TRUE(pudla.entries.isEmpty()) << pudla.texts().join(" | ").toStdString();
}
