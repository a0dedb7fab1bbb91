/*
 * Drives the connection configuration window through its own widgets, as a user would, against the
 * fixture's fresh embedded ORVEN and UDX_SYS databases. The tests cover the window's starting
 * state, loading, editing and saving the settings file, and testing a connection before updating
 * the registry. ScriptedMessages answers the message boxes and records their texts. ScriptedModal
 * answers dialogs with handlers, so each handler is pushed before the click that opens its dialog.
 * One QApplication serves the whole process.
 */
#include "DbconfigFixture.h"

#include "dbconfig/FM_ListaDB_UDX.h"
#include "dbconfig/FM_Mian.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace orven;
using namespace orven::konfiguracja;
using namespace orven::wspolne;
using orven::test::DbconfigFixture;

namespace {

// QApplication keeps a reference to argc and uses argv, so both live at namespace scope for the
// life of the process.
int argc = 1;
char arg0[] = "dbconfig_window";
char* argv[] = {arg0, nullptr};
QApplication* app()
{
    // Creates the application only when none exists yet, and only on the first call; later calls
    // return the same pointer, which is null if another QApplication was already running.
    static QApplication* a = qApp ? nullptr : new QApplication(argc, argv);
    return a;
}

void setText(QLineEdit* e, const QString& t)
{
    // Clears the old text first, so the edit ends up holding exactly t, including when t is empty.
    e->selectAll();
    e->del();
    bool ascii = true;
    for (QChar c : t)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(e, t);
    else
        e->insert(t); // QTest types ASCII only
}

// Answers a file dialog with a path.
ui::ScriptedModal::Handler chooseFile(const QString& path, QStringList* names)
{
    // Records the object name of every dialog before checking its type, so a test can assert which
    // dialog opened; any dialog that is not a file dialog is rejected.
    return [=](QDialog* d) {
        *names << d->objectName();
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd)
            return int(QDialog::Rejected);
        fd->selectFile(path);
        return int(QDialog::Accepted);
    };
}

class WindowTest : public DbconfigFixture {
protected:
    // Calls app() before the fixture's setup, so a QApplication exists before any window is built.
    void SetUp() override
    {
        app();
        DbconfigFixture::SetUp();
    }
};

} // namespace

TEST_F(WindowTest, StartsWithTheInitialTextsDisabledServerEditsAndMaskedPasswords)
{
    Tform_main w;
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("Konfiguracja połączeń baz danych programu ORVEN (Orven_DBConfig Ver.: ")
                  + QStringLiteral(ORVEN_VERSION_TEXT) + ")");
    EXPECT_FALSE(QStringLiteral(ORVEN_VERSION_TEXT).isEmpty());
    EXPECT_TRUE(w.cbx_wspolny->isChecked());
    EXPECT_EQ(w.l_orven_sys->text(), "Orven_Sys.ini");
    EXPECT_EQ(w.e_qeb_baza->text(), "/var/lib/firebird/3.0/data/Orven.fdb");
    EXPECT_EQ(w.e_id_bazy->text(), "2");
    EXPECT_EQ(w.e_prg_user->text(), "ADMIN");
    for (QWidget* x : std::initializer_list<QWidget*> {w.e_qeb_pass, w.e_qeb_prot, w.e_qeb_ser, w.e_qeb_user,
                                                       w.e_udx_pass, w.e_udx_prot, w.e_udx_ser, w.e_udx_user})
        EXPECT_FALSE(x->isEnabled()) << x->objectName().toStdString();
    EXPECT_TRUE(w.e_wsp_serwer->isEnabled());
    EXPECT_TRUE(w.e_udx_baza_wyn->isEnabled());
    for (QLineEdit* e : {w.e_wsp_haslo, w.e_qeb_pass, w.e_udx_pass, w.e_prg_pass})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
    // Unchecking the common-server box enables the per-database server edits.
    QTest::mouseClick(w.cbx_wspolny, Qt::LeftButton);
    EXPECT_TRUE(w.e_udx_prot->isEnabled());
    EXPECT_TRUE(w.e_qeb_user->isEnabled());
    QTest::keyClicks(w.e_id_bazy, "x7");
    // The edit starts at "2"; the typed "x" is refused and the "7" is appended, giving "27".
    EXPECT_EQ(w.e_id_bazy->text(), "27"); // digits only
}

TEST_F(WindowTest, LoadEditAndSaveThroughTheButtons)
{
    const QString ini = dir.filePath("Orven_Sys.ini");
    writeInstallerSettings(ini, dir.path(), "TCPIP");
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
    QStringList shown;
    Tform_main w;

    modal.push([&](QDialog* d) {
        shown << d->objectName();
        return int(QDialog::Rejected);
    });
    // The first handler rejects the dialog, so the settings file name keeps its default.
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(w.reguly.PlikUstawien, "Orven_Sys.ini"); // a cancelled dialog changes nothing

    modal.push(chooseFile(ini, &shown));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    // Both clicks opened the same dialog, "od_ini": once rejected, once answered with the path.
    EXPECT_EQ(shown, QStringList({"od_ini", "od_ini"}));
    EXPECT_EQ(w.l_orven_sys->text(), ini);
    EXPECT_EQ(w.e_qeb_baza->text(), dir.filePath("DAT/Orven.fdb"));
    EXPECT_EQ(w.e_prg_user->text(), "admin");
    EXPECT_EQ(w.e_udx_prot->currentText(), "TCPIP");
    EXPECT_EQ(w.e_prg_pass->text(), "");

    QTest::mouseClick(w.cbx_wspolny, Qt::LeftButton);
    setText(w.e_qeb_user, QStringLiteral("księgowa"));
    w.e_udx_prot->setCurrentText("Local");
    setText(w.e_id_bazy, "");
    msg.defaultAnswer = ui::Yes;
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    // With the database id empty, the save reports a write error even though the confirmation was
    // answered Yes.
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd zapisu do pliku ustawień.\nTreść:\n ")))
        << msg.last().toStdString();
    EXPECT_EQ(SystemSettings::load(ini).wspolnySerwer, 1); // nothing written

    setText(w.e_id_bazy, "12");
    msg.clear();
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    // After the list is cleared, a good save produces two boxes: the confirmation naming the file,
    // then the success text.
    EXPECT_EQ(msg.texts(), QStringList({"Czy zapisać ustawienia do pliku?\nPlik: " + ini, "Dane zostały zapisane."}));
    const SystemSettings s = SystemSettings::load(ini);
    EXPECT_EQ(s.wspolnySerwer, 0);
    EXPECT_EQ(s.idBazaOrvenUdx, 12);
    EXPECT_EQ(s.orven.userName, QStringLiteral("księgowa"));
    EXPECT_EQ(s.udx.protocol, "Local");

    // Picking the ORVEN database file fills its edit.
    modal.push(chooseFile(orvenDb, &shown));
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(shown.last(), "OpenDialog1");
    EXPECT_EQ(w.e_qeb_baza->text(), orvenDb);
}

TEST_F(WindowTest, TestThenRegistryUpdateThroughTheListWindow)
{
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
    msg.defaultAnswer = ui::Yes;
    Tform_main w;
    setText(w.e_wsp_serwer, "");
    setText(w.e_wsp_prot, "Local");
    setText(w.e_qeb_baza, orvenDb);
    setText(w.e_udx_baza_sys, udxSysDb);

    QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(msg.last(), QStringLiteral("Połączenie zostało nawiązane."));
    // The registry update refuses to run until the ORVEN connection has been tested with
    // SpeedButton6.
    QTest::mouseClick(w.SpeedButton8, Qt::LeftButton);
    EXPECT_EQ(msg.last(), QStringLiteral("Należy przeprowadzić test połączenia z bazą ORVEN."));

    QTest::mouseClick(w.SpeedButton6, Qt::LeftButton);
    EXPECT_TRUE(w.reguly.PolaczenieSprawdzone);
    // Switching to the per-database servers would write an untested server: test again first.
    QTest::mouseClick(w.cbx_wspolny, Qt::LeftButton);
    EXPECT_FALSE(w.reguly.PolaczenieSprawdzone);
    QTest::mouseClick(w.cbx_wspolny, Qt::LeftButton);
    QTest::mouseClick(w.SpeedButton6, Qt::LeftButton);
    ASSERT_TRUE(w.reguly.PolaczenieSprawdzone);

    QStringList labels;
    modal.push([&](QDialog* d) {
        auto* list = qobject_cast<Tform_lisa_db*>(d);
        if (!list)
            return int(QDialog::Rejected);
        labels << d->windowTitle() << QString::number(list->DBGrid1->rowCount());
        // Of the fixture's four registry rows, two are listed; the row at index 1 is the one whose
        // server is "stary".
        list->DBGrid1->setCurrentCell(1, 0);
        labels << list->l_serwer->text();
        QTest::mouseClick(list->BitBtn1, Qt::LeftButton);
        return list->result();
    });
    msg.clear();
    QTest::mouseClick(w.SpeedButton8, Qt::LeftButton);
    EXPECT_EQ(labels, QStringList({QStringLiteral("Wybierz bazę orven dla UDX"), "2", "stary"}));
    ASSERT_EQ(msg.entries.size(), 1) << msg.texts().join("|").toStdString();
    EXPECT_TRUE(msg.last().contains(QStringLiteral("Nazwa bazy do aktualizacji: ORVEN Spółka")))
        << msg.last().toStdString();
    // Row 2's server, file and protocol now follow the window's fields, and its OPIS value "opis"
    // is unchanged.
    EXPECT_EQ(registryRow(2), QStringList({"", orvenDb, "Local", "SYSDBA", "masterkey", "opis"}));

    // Any change of an ORVEN edit asks for a new test.
    setText(w.e_qeb_baza, orvenDb + "x");
    EXPECT_FALSE(w.reguly.PolaczenieSprawdzone);
}
