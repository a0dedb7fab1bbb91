// The launcher over the demo databases, offscreen: groups, analyses and reports listed,
// a demo analysis run end to end into the result viewer, an analysis with parameters
// through the parameter window (a bad number, a computed parameter, a colour rule), and
// the run log carrying the logged-in user.
#include "tests/support/TestDb.h"
#include "common/Odmowa.h"
#include "analyses/Fm_an_run.h"
#include "analyses/Okna.h"
#include "analyses/Fm_getparamwej.h"
#include "analyses/Fm_listazr.h"
#include "analyses/Fm_wynik.h"
#include "analyses/Fm_wynikfiltr.h"
#include "core/Dm_main.h"
#include "window/RejestrOkien.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "tools/DefinicjeAnaliz.h"
#include "tools/Demo.h"
#include "tests/support/TestApp.h"

#include <QTest>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::schemat;
using namespace orven::wspolne;

namespace {

// Walks the dataset row by row from the first and stops on the first row whose field `pole`, read
// as text, equals `wartosc`. The cursor is left on that row, and the tests rely on this to pick a
// group or an analysis. With no match it returns false, and the cursor is left on the last row, or
// not moved at all when the dataset is empty.
bool wybierz(Dataset* ds, const char* pole, const QString& wartosc)
{
    for (int i = 0; i < ds->rowCount(); ++i) {
        ds->moveTo(i);
        if (ds->value(QString::fromLatin1(pole)).toString() == wartosc)
            return true;
    }
    return false;
}

// Fixture for the launcher tests. The demo databases and the added analyses 8 and 9 are built once
// per suite and shared. Each test gets a fresh data module.
class Launcher : public ::testing::Test {
protected:
    // Runs once before the suite. It creates the demo under a temporary directory, fills it with
    // 30 members, and then writes two extra analyses into the system database in one transaction.
    static void SetUpTestSuite()
    {
        test::ensureApp();
        tmp = new QTemporaryDir;
        files = new DemoFiles(createDemoDatabases(tmp->filePath("demo")));
        DemoOptions o;
        o.members = 30;
        fillDemo(demoParams(files->orven), demoParams(files->udxSys), o);
        // An analysis with an integer, a number and a computed parameter and a colour rule.
        Connection c;
        c.open(demoParams(files->udxSys));
        Transaction tr(c);
        tr.start();
        // Analysis 9 runs one result query, 91. Its first row is built from the parameters A, B
        // and C. Its second row is fixed at 1, 5, 0, so the colour rule always has one row below
        // its threshold.
        AnalizaDef a;
        a.id = 9;
        a.grupa = 1;
        a.nazwa = QStringLiteral("Parametry testowe");
        a.idZapytaniaWyn = 91;
        a.bazy = {kDemoOrvenRegistryId};
        a.zapytania
            = {{91, 1, kDemoOrvenRegistryId, 1, QStringLiteral("WYNIK"),
                QStringLiteral(
                    "select cast(:A as integer) as a, cast(:B as numeric(15,2)) as kwota, cast(:C as integer) as c "
                    "from rdb$database union all select 1, 5, 0 from rdb$database"),
                1, QString(), QStringLiteral("Wynik testowy")}};
        // The parameters are tied to the query by the names A, B and C, which it uses as :A, :B
        // and :C. Each entry also carries a numeric kind (4, 3, 4), which the tests use for an
        // integer and a number.
        a.parametry = {{901, QStringLiteral("Liczba A"), QStringLiteral("A"), 4},
                       {902, QStringLiteral("Kwota B"), QStringLiteral("B"), 3},
                       {903, QStringLiteral("Wyliczany C"), QStringLiteral("C"), 4}};
        zapiszAnalize(tr, a);
        // The formula and the colour rule are set with plain updates after `zapiszAnalize`, inside
        // the same transaction, so the commit below stores them together with the analysis.
        Query(tr, "update def_an_param set czy_wzor = 1, wzor = '[a]*2+[C]' where id_an_param = 903").exec();
        // The rule gives 255 when KWOTA is over 1000 and -1 otherwise. With B = 1200,5 the first
        // row matches, and the fixed row with 5 does not.
        Query(tr,
              "update def_an_zapyt set czy_warunek_koloru = 1, warunek_koloru = 'JEŻELI(KWOTA>1000;255;(-1))', "
              "warunek_koloru_cz = '0' where id_zapytania = 91")
            .exec();
        // A graphic analysis asking what the demo's prints ask: a document, its number and
        // date, the company and the period.
        AnalizaDef g;
        // Analysis 8 is of kind 2 and has five parameters and a report. Its only use here is the
        // layout check of its parameter window.
        g.id = 8;
        g.typ = 2;
        g.grupa = 1;
        g.nazwa = QStringLiteral("Wydruk z parametrami");
        g.idZapytaniaWyn = 81;
        g.bazy = {kDemoOrvenRegistryId};
        g.zapytania = {{81, 1, kDemoOrvenRegistryId, 1, QStringLiteral("WYNIK"),
                        QStringLiteral("select 1 as a from rdb$database"), 1}};
        g.parametry = {{801, QStringLiteral("Dokument"), QStringLiteral("ID_DOK"), 2},
                       {802, QStringLiteral("Numer"), QStringLiteral("NR_DOK"), 6},
                       {803, QStringLiteral("Data"), QStringLiteral("DATA_DOK"), 5},
                       {804, QStringLiteral("Spółka"), QStringLiteral("NAZWA1"), 6},
                       {805, QStringLiteral("Okres"), QStringLiteral("NAZWA"), 6}};
        g.idRaportu = 801;
        g.nazwaRaportu = QStringLiteral("Wzór");
        // The report definition prints the column A of the `_WYNIK` dataset, which is filled by
        // query 81.
        g.raport = QStringLiteral("report name=Wydruk title=\"Wydruk z parametrami\" paper=A4\n"
                                  "  dataset _WYNIK\n"
                                  "  data D dataset=_WYNIK height=6\n"
                                  "    text 0 0 50 6 : [_WYNIK.\"A\"]\n");
        zapiszAnalize(tr, g);
        // Nothing is visible to the launcher until this commit, so both analyses appear together.
        tr.commit();
    }
    // Frees the shared directory and file set once every test of the suite has run.
    static void TearDownTestSuite()
    {
        delete files;
        delete tmp;
    }
    // Each test writes a fresh settings file over the same demo files and points a new data module
    // at it. It sets user 7 and the program version, and registers the analysis windows in the
    // window registry.
    void SetUp() override
    {
        const QString ini = test::writeTestSettings(tmp->path(), files->orven, files->udxSys, files->udxWyn);
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini});
        dm->IdUzytkownika = 7;
        dm->WersjaProgramu = QStringLiteral("1.16.0");
        analizy::zarejestrujOkna(okna::rejestrOkien());
    }
    // Reads the run log on a separate connection. It is ordered by start time so that
    // `rows.last()` is the most recent run. It returns the analysis, user, program and error
    // columns in that order.
    ResultSet log()
    {
        Connection c;
        c.open(demoParams(files->udxSys));
        Transaction t(c);
        t.start();
        Query q(t, "select id_analizy, id_user, program, err from log_run_an order by data_uruchomienia");
        return q.fetchAll();
    }

    static QTemporaryDir* tmp;
    static DemoFiles* files;
    std::unique_ptr<TDataModule1> dm;
};
// The static members start as null. They are set in `SetUpTestSuite` and deleted in
// `TearDownTestSuite`.
QTemporaryDir* Launcher::tmp = nullptr;
DemoFiles* Launcher::files = nullptr;

} // namespace

TEST_F(Launcher, RunsADemoAnalysisIntoTheViewerAndLogsUserZero)
{
    // Opens the launcher the way the menu does: through the factory registered under the menu
    // action's name, not by constructing it directly.
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QStringLiteral("AC_MN_AnalizyUDX"));
    ASSERT_TRUE(fabryka);
    std::unique_ptr<QWidget> okno(fabryka(nullptr, dm->kontekst));
    auto* w = qobject_cast<Tform_an_run*>(okno.get());
    ASSERT_NE(w, nullptr);
    // `FormActivate` has to run before anything is selected, because the groups and analyses are
    // only looked up after it.
    w->FormActivate();
    ASSERT_TRUE(wybierz(w->q_an_gr, "GRUPA", QStringLiteral("Składki i należności")));
    ASSERT_TRUE(wybierz(w->q_an, "NAZWA", QStringLiteral("Składki według gmin")));
    // Picking an analysis shows its description in the memo. The demo analysis has no report, so
    // the report list stays empty.
    EXPECT_TRUE(w->DBMemo1->toPlainText().startsWith(QStringLiteral("Składki za ostatni okres")));
    EXPECT_TRUE(w->q_an_rap->isEmpty());

    // Each window pushed here answers the next modal window in turn. Here the only one is the
    // result viewer that the run opens.
    ui::ScriptedModal modal;
    QString schowek, tytul;
    int wierszy = 0;
    modal.push([&](QDialog* d) {
        auto* v = qobject_cast<Tform_wynik*>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return 0;
        tytul = v->PageControl1->tabText(0);
        wierszy = v->siatki[0]->dataset()->rowCount();
        // The viewer is shown and made active, with focus set on the grid both before and after
        // showing it. The copy button acts on the focused grid.
        v->siatki[0]->setFocus();
        QApplication::setActiveWindow(v);
        v->show();
        v->siatki[0]->setFocus();
        v->SpeedButton1Click();
        schowek = QApplication::clipboard()->text();
        // The manual refresh has to give the same number of rows as the first run did.
        v->SpeedButton5->click(); // refresh by hand re-runs the queries
        EXPECT_EQ(v->siatki[0]->dataset()->rowCount(), wierszy);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(w->ACT_RUNExecute());
    EXPECT_EQ(tytul, QStringLiteral("Składki według gmin"));
    EXPECT_GT(wierszy, 0);
    // The copied table begins with its quoted column titles, separated by tabs.
    EXPECT_TRUE(schowek.startsWith(QStringLiteral("\"GMINA\"\t\"DZIALEK\"\t"))) << schowek.left(80).toStdString();
    const ResultSet l = log();
    ASSERT_FALSE(l.rows.isEmpty());
    EXPECT_EQ(l.rows.last()[0].toInt(), 1);
    // The data module was given user 7 in `SetUp`, yet this run is expected to log user 0. The log
    // row also names analysis 1, program 4, and no error.
    EXPECT_EQ(l.rows.last()[1].toInt(), 0); // ID_USER 0 whoever is logged in
    EXPECT_EQ(l.rows.last()[2].toInt(), 4);
    EXPECT_TRUE(l.rows.last()[3].isNull());
}

TEST_F(Launcher, ParametersBadNumberComputedValueAndColours)
{
    // Builds the launcher directly rather than through the registry. The parameter cases do not
    // depend on how it is opened.
    Tform_an_run w(dm->kontekst, nullptr, 1);
    w.FormActivate();
    ASSERT_TRUE(wybierz(w.q_an_gr, "GRUPA", QStringLiteral("Składki i należności")));
    ASSERT_TRUE(wybierz(w.q_an, "NAZWA", QStringLiteral("Parametry testowe")));
    ui::ScriptedModal modal;
    ui::ScriptedMessages msg;
    QStringList bledy;
    // Fills the first two parameter edits, `param0` and `param1`, which hold A and B. Parameter C
    // is computed, so it is not typed.
    auto wpisz = [](QDialog* d, const QString& a, const QString& b) {
        d->findChild<QLineEdit*>("param0")->setText(a);
        d->findChild<QLineEdit*>("param1")->setText(b);
    };
    // The scripts queue up as follows: the parameter window, two refusal boxes, the parameter
    // window again, and then the viewer.
    modal.push([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Parametry testowe"));
        EXPECT_FALSE(d->findChild<QCheckBox*>("cbx_rap_tab")->isVisible());
        // Beyond 32 bits and a point: both refused, each reported, then the window returns.
        wpisz(d, "99999999999", "1200.5");
        return int(QDialog::Accepted);
    });
    for (int i = 0; i < 2; ++i)
        modal.push([&](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("KomunikatDuzy"));
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Informacja"));
            bledy << d->findChild<QLabel*>("Tekst")->text();
            return int(ui::Ok);
        });
    modal.push([&](QDialog* d) {
        // The second attempt is accepted: A = 3 and B = 1200,5.
        wpisz(d, "3", "1200,5");
        return int(QDialog::Accepted);
    });
    QVector<QVariant> tla;
    QString opisFiltru;
    int poFiltrze = -1;
    modal.push([&](QDialog* d) {
        auto* v = qobject_cast<Tform_wynik*>(d);
        if (!v)
            return 0;
        auto* g = v->siatki[0];
        Dataset* ds = g->dataset();
        EXPECT_EQ(ds->rowCount(), 2);
        // The computed C is [a]*2+[C]. With a = 3, and with C being 0 because nothing was typed
        // for it, the result is 3*2+0 = 6.
        EXPECT_EQ(ds->valueAt(0, ds->fieldIndex("C")).toInt(), 6); // [a]*2 + [C] with C = 0
        // Column 1 is KWOTA. Its background role is recorded for both rows so it can be checked
        // against the colour rule after the run.
        for (int r = 0; r < 2; ++r)
            tla << g->model()->data(g->model()->index(r, 1), Qt::BackgroundRole);
        // The filter typed with a quote and a percent sign matches literally.
        v->show();
        g->setFocus();
        QApplication::setActiveWindow(v);
        g->setFocus();
        // The filter window is queued from inside the viewer's script, because the filter button
        // opens it while the viewer is still modal.
        modal.push([&](QDialog* f) {
            auto* okno = qobject_cast<Tform_wynik_filtr*>(f);
            okno->cbx_field->setCurrentText("KWOTA");
            okno->e_filter->setText("200,5");
            okno->BitBtn1Click();
            opisFiltru = okno->Filtr;
            return int(QDialog::Accepted);
        });
        v->SpeedButton6Click();
        // The filter "200,5" on KWOTA matches 1200,5 but not 5, which leaves one row.
        poFiltrze = ds->rowCount();
        // Automatic refresh: the bar's maximum and the captions.
        v->SpeedButton7Click();
        EXPECT_EQ(v->ProgressBar1->maximum(), 91);
        EXPECT_EQ(v->SpeedButton7->text(), QStringLiteral("Wyłącz automatyczne odświeżanie"));
        v->SpeedButton7Click();
        EXPECT_EQ(v->SpeedButton7->text(), QStringLiteral("Włącz automatyczne odświeżanie co 10 sek."));
        // An interval that is no integer keeps every key typed and is refused in the
        // parser's Polish wording.
        v->e_interwal->selectAll();
        QTest::keyClicks(v->e_interwal, QStringLiteral("1x"));
        EXPECT_EQ(v->e_interwal->text(), QStringLiteral("1x"));
        // A non-integer interval makes the button throw `Odmowa`, and the caption stays as
        // "switched off".
        try {
            v->SpeedButton7Click();
            ADD_FAILURE() << "no error";
        } catch (const Odmowa& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'1x' nie jest prawidłową wartością całkowitą"));
        }
        EXPECT_EQ(v->SpeedButton7->text(), QStringLiteral("Włącz automatyczne odświeżanie co 10 sek."));
        // The interval is set back to 10, so the viewer closes in a valid state.
        v->e_interwal->setText(QStringLiteral("10"));
        return int(QDialog::Accepted);
    });
    // If the run fails, the last scripted message is printed to explain why.
    ASSERT_TRUE(w.ACT_RUNExecute()) << msg.last().toStdString();
    EXPECT_EQ(
        bledy,
        (QStringList {
            QStringLiteral("Parametr \"Liczba A\"\nBłąd:\n'99999999999' nie jest prawidłową wartością całkowitą"),
            QStringLiteral("Parametr \"Kwota B\"\nBłąd:\n'1200.5' nie jest prawidłową wartością zmiennoprzecinkową")}));
    ASSERT_EQ(tla.size(), 2);
    // The rule's 255 is expected to come out as pure red on the row with 1200,5. The -1 on the row
    // with 5 leaves no background at all.
    EXPECT_EQ(tla[0].value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(tla[1].isValid());
    // The filter is described as a case-folded LIKE that matches anywhere in the text.
    EXPECT_EQ(opisFiltru, QStringLiteral(" upper(KWOTA)  like '%200,5%'"));
    EXPECT_EQ(poFiltrze, 1);
}

TEST_F(Launcher, CancelledParametersShowTheEnginesText)
{
    Tform_an_run w(dm->kontekst, nullptr, 1);
    w.FormActivate();
    ASSERT_TRUE(wybierz(w.q_an, "NAZWA", QStringLiteral("Parametry testowe")));
    ui::ScriptedModal modal;
    ui::ScriptedMessages msg;
    // Rejecting the parameter window makes the run return false. The only feedback is the message
    // about cancelled parameter entry.
    modal.push([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(w.ACT_RUNExecute());
    EXPECT_EQ(msg.last(), QStringLiteral("Przerwano wprowadzanie parametrów wejściowych."));
}

// A registered database that cannot be opened is named in Polish; the engine's words
// are only the box's detail, and the run log keeps them.
TEST_F(Launcher, UnreachableDatabaseIsNamedInPolishWithTheEnginesWordsAsTheDetail)
{
    {
        // Registers database 51 at a path that does not exist. "update or insert ... matching"
        // means a repeated run rewrites the row instead of failing on a duplicate key.
        Connection c;
        c.open(demoParams(files->udxSys));
        Transaction tr(c);
        tr.start();
        Query(tr,
              "update or insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, "
              "db_protocol, db_server, db_character_set) values (51, 'ARCHIWUM', 1, 'IB', '/brak/archiwum.fdb', "
              "'SYSDBA', '', 'Local', '', 'WIN1250') matching (id_def_db)")
            .exec();
        AnalizaDef a;
        a.id = 10;
        a.grupa = 1;
        a.nazwa = QStringLiteral("Z archiwum");
        // Analysis 10 lists only database 51 and runs its single query there, so opening that
        // connection is the first step that fails.
        a.idZapytaniaWyn = 101;
        a.bazy = {51};
        a.zapytania = {{101, 1, 51, 1, QStringLiteral("WYNIK"), QStringLiteral("select 1 as a from rdb$database"), 1}};
        zapiszAnalize(tr, a);
        tr.commit();
    }
    Tform_an_run w(dm->kontekst, nullptr, 1);
    w.FormActivate();
    ASSERT_TRUE(wybierz(w.q_an, "NAZWA", QStringLiteral("Z archiwum")));
    ui::ScriptedMessages msg;
    EXPECT_FALSE(w.ACT_RUNExecute());
    // A single box is expected: the Polish heading names the registry entry ARCHIWUM, and the
    // detail carries the engine's text, including the path.
    ASSERT_EQ(msg.entries.size(), 1);
    EXPECT_EQ(msg.last(), QStringLiteral("Błąd połączenia z bazą: ARCHIWUM"));
    EXPECT_TRUE(msg.entries[0].detail.contains(QStringLiteral("/brak/archiwum.fdb")))
        << msg.entries[0].detail.toStdString();
    const ResultSet l = log();
    ASSERT_FALSE(l.rows.isEmpty());
    // The run log's error column has to contain the same detail that the box showed.
    EXPECT_TRUE(l.rows.last()[3].toString().contains(msg.entries[0].detail))
        << l.rows.last()[3].toString().toStdString();
}

// The parameter window of a graphic analysis: each control stands apart from the others,
// the table choice under the last parameter, all within the window.
TEST_F(Launcher, GraphicAnalysisParametersStandApart)
{
    Tform_an_run w(dm->kontekst, nullptr, 1);
    w.FormActivate();
    ASSERT_TRUE(wybierz(w.q_an, "NAZWA", QStringLiteral("Wydruk z parametrami")));
    ui::ScriptedModal modal;
    ui::ScriptedMessages msg;
    QStringList nakladki;
    int kontrolek = 0;
    modal.push([&](QDialog* d) {
        // The window is shown so that `isVisible` and the geometry reflect the real layout before
        // anything is measured.
        d->show();
        QList<QWidget*> widoczne;
        // Only the direct children of the dialog that are visible are compared. Nested widgets are
        // judged through their parent's rectangle.
        for (QWidget* k : d->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (k->isVisible())
                widoczne << k;
        kontrolek = int(widoczne.size());
        // A control is named by its label or button text, or by its object name when it has
        // neither, so any overlap reported is readable.
        const auto nazwa = [](const QWidget* k) {
            if (const auto* l = qobject_cast<const QLabel*>(k))
                return l->text();
            if (const auto* c = qobject_cast<const QAbstractButton*>(k))
                return c->text();
            return k->objectName();
        };
        // Each control is checked to lie inside the dialog. Each pair is compared once, a against
        // every later b, for intersecting geometry.
        for (int a = 0; a < widoczne.size(); ++a) {
            if (!d->rect().contains(widoczne[a]->geometry()))
                nakladki << nazwa(widoczne[a]) + QStringLiteral(" poza oknem");
            for (int b = a + 1; b < widoczne.size(); ++b)
                if (widoczne[a]->geometry().intersects(widoczne[b]->geometry()))
                    nakladki << nazwa(widoczne[a]) + QStringLiteral(" na ") + nazwa(widoczne[b]);
        }
        d->hide();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(w.ACT_RUNExecute());
    // Five labels and five values, the table choice and two buttons (no description: one).
    EXPECT_GE(kontrolek, 12);
    EXPECT_TRUE(nakladki.isEmpty()) << nakladki.join(u'\n').toStdString();
}

// The ORVEN list is read where the program works, whatever file the registry row names.
TEST_F(Launcher, ListPickerChoosesARowAndReportsASourceThatFails)
{
    // Repoints the registry entry for the ORVEN database at the given path and commits it at once.
    const auto sciezkaOrven = [&](const QString& sciezka) {
        Connection c;
        c.open(demoParams(files->udxSys));
        test::execCommitted(c, "update def_db set db_name = :B where id_def_db = :ID",
                            {{"B", sciezka}, {"ID", kDemoOrvenRegistryId}});
    };
    // The registry is sent to a missing file. The good list source below still has to read,
    // because the list is read over the program's own connection.
    sciezkaOrven(QStringLiteral("/brak/orven.fdb"));
    {
        Connection c;
        c.open(demoParams(files->udxSys));
        Transaction tr(c);
        tr.start();
        // Database 50 is registered with a password, so the check below can confirm that the
        // password never reaches the message.
        Query(
            tr,
            "update or insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, db_protocol, "
            "db_server, db_character_set) values (50, 'ZLA', 1, 'IB', '/brak/takiej/bazy.fdb', 'SYSDBA', 'Tajne#Haslo1', "
            "'', '', 'WIN1250') matching (id_def_db)")
            .exec();
        // Source 1 lists communes. `nazwa_col` is the value column, ID_GMINA, and `nazwa_col_wys`
        // is the displayed column, GMINA.
        Query(tr,
              "update or insert into lst_zrodla (id_lst_zrodla, nazwa, id_def_db, zapytanie, nazwa_col, nazwa_col_wys) "
              "values (1, 'Gminy', :DB, 'select id_gmina, gmina from rej_gmin order by gmina', 'ID_GMINA', 'GMINA') "
              "matching (id_lst_zrodla)")
            .bind("DB", kDemoOrvenRegistryId)
            .exec();
        Query(tr,
              "update or insert into lst_zrodla (id_lst_zrodla, nazwa, id_def_db, zapytanie, nazwa_col, nazwa_col_wys) "
              "values (2, 'Zla', 50, 'select 1 as x from rdb$database', 'X', 'X') matching (id_lst_zrodla)")
            .exec();
        Query(tr,
              "update or insert into lst_zrodla (id_lst_zrodla, nazwa, id_def_db, zapytanie, nazwa_col, nazwa_col_wys) "
              "values (3, :N, :DB, 'select nie_ma_takiej from rej_gmin', 'X', 'X') matching (id_lst_zrodla)")
            .bind("N", QStringLiteral("Zła lista"))
            .bind("DB", kDemoOrvenRegistryId)
            .exec();
        tr.commit();
    }
    ui::ScriptedModal modal;
    ui::ScriptedMessages msg;
    QString pierwsza;
    bool idUkryte = false;
    modal.push([&](QDialog* d) {
        auto* l = qobject_cast<Tform_lista*>(d);
        // The value column is expected to have no grid column; the user sees only the displayed
        // one.
        idUkryte = l->DBGrid1->columnOfField("ID_GMINA") < 0;
        l->q_lista->first();
        pierwsza = l->q_lista->value("GMINA").toString();
        l->BitBtn1->click();
        return int(QDialog::Accepted);
    });
    Tform_lista dobra(dm->kontekst, nullptr);
    // After OK, the chosen row's displayed value, key and value-column name are all kept on the
    // picker.
    ASSERT_TRUE(dobra.WybierzWartosc(*dm->con_an, 1));
    EXPECT_TRUE(idUkryte);
    EXPECT_FALSE(pierwsza.isEmpty());
    EXPECT_EQ(dobra.WartoscWyswietlana.toString(), pierwsza);
    EXPECT_GT(dobra.Wartosc.toInt(), 0);
    EXPECT_EQ(dobra.KolumnaWartosci, QStringLiteral("ID_GMINA"));

    // A source that fails is told in Polish; the engine's words are the box's detail only.
    Tform_lista zla(dm->kontekst, nullptr);
    EXPECT_FALSE(zla.WybierzWartosc(*dm->con_an, 2));
    ASSERT_EQ(msg.entries.size(), 1);
    EXPECT_FALSE(msg.last().isEmpty());
    // The password of database 50 must not appear in the message text.
    EXPECT_FALSE(msg.last().contains("Tajne#Haslo1"));
    EXPECT_EQ(msg.last(), QStringLiteral("Błąd połączenia z bazą: ZLA"));
    EXPECT_TRUE(msg.entries[0].detail.contains(QStringLiteral("/brak/takiej/bazy.fdb")))
        << msg.entries[0].detail.toStdString();
    Tform_lista brak(dm->kontekst, nullptr);
    // Source 99 does not exist. The picker returns false and shows nothing, so the message count
    // stays at 1.
    EXPECT_FALSE(brak.WybierzWartosc(*dm->con_an, 99)); // no such source: nothing shown
    EXPECT_EQ(msg.entries.size(), 1);
    Tform_lista bledna(dm->kontekst, nullptr);
    // Source 3 connects but its query names a missing column. The heading names the list, and the
    // engine's text, with the column in upper case, goes into the detail.
    EXPECT_FALSE(bledna.WybierzWartosc(*dm->con_an, 3));
    ASSERT_EQ(msg.entries.size(), 2);
    EXPECT_EQ(msg.last(), QStringLiteral("Błąd wykonania zapytania listy: Zła lista"));
    EXPECT_TRUE(msg.entries[1].detail.contains(QStringLiteral("NIE_MA_TAKIEJ"))) << msg.entries[1].detail.toStdString();
    // Puts the real ORVEN path back in the suite's shared registry for the tests that run after
    // this one.
    sciezkaOrven(files->orven);
}

// A click on a column title sorts in the Polish order the lists use, whether the column
// came typed (a table's column) or typed by its values (a local query's expression).
TEST(Przegladarka, TitleClickSortsInPolishOrder)
{
    test::ensureApp();
    const QStringList miejscowosci = {QStringLiteral("Łąck"),  QStringLiteral("Goniądz"), QStringLiteral("Mława"),
                                      QStringLiteral("Gąbin"), QStringLiteral("Lipno"),   QStringLiteral("Żabno")};
    // In Polish order each accented letter sorts right after its base letter. That puts Gąbin
    // before Goniądz, and Łąck after Lipno.
    const std::string polskie = "Gąbin, Goniądz, Lipno, Łąck, Mława, Żabno";
    // The test runs once with a typed string column and once with a column of unknown type, where
    // the values alone decide the comparison.
    for (const FieldType typ : {FieldType::String, FieldType::Unknown}) {
        SCOPED_TRACE(int(typ));
        ResultSet rs;
        FieldDef m;
        m.name = "MIEJSCOWOSC";
        m.type = typ;
        m.size = 40;
        rs.fields = {m};
        for (const QString& t : miejscowosci)
            rs.rows << Row {Value(t)};
        Dataset ds;
        ds.openFrom(rs);
        Kontekst kontekst;
        Tform_wynik okno(kontekst, nullptr);
        auto* g = okno.DodajZakladke(&ds, "Wynik", "Opis", 0, QString(), QString());
        emit g->titleClicked(0);
        QStringList kolejnosc;
        for (int r = 0; r < ds.rowCount(); ++r)
            kolejnosc << ds.valueAt(r, 0).toString();
        EXPECT_EQ(kolejnosc.join(", ").toStdString(), polskie);
        // The second click on the same title reverses the order. It is read back from the last row
        // so the same string can be compared.
        emit g->titleClicked(0);
        kolejnosc.clear();
        for (int r = ds.rowCount() - 1; r >= 0; --r)
            kolejnosc << ds.valueAt(r, 0).toString();
        EXPECT_EQ(kolejnosc.join(", ").toStdString(), polskie); // the second click: descending
    }
}

TEST(Przegladarka, SaveAsCsvAndAColourRuleWithASyntaxErrorReportedOnce)
{
    test::ensureApp();
    ResultSet rs;
    FieldDef n;
    n.name = "NAZWA";
    n.type = FieldType::String;
    n.size = 20;
    FieldDef k;
    k.name = "KWOTA";
    k.type = FieldType::Double;
    rs.fields = {n, k};
    rs.rows
        = {Row {Value(QStringLiteral("Jan")), Value(12.5)}, Row {Value(QStringLiteral("Żaneta \"Ż\"")), Value(2000.0)}};
    Dataset ds;
    ds.openFrom(rs);
    ui::ScriptedMessages msg;
    Kontekst kontekst;
    Tform_wynik okno(kontekst, nullptr);
    // The colour rule "(KWOTA" has an unbalanced parenthesis, so it cannot be parsed.
    auto* g = okno.DodajZakladke(&ds, "Wynik", "Opis", 0, "(KWOTA", "0");
    okno.show();
    QApplication::setActiveWindow(&okno);
    g->setFocus();
    // The background is asked for six times and has to be empty every time. After the event loop
    // runs, exactly one error box is expected.
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 2; ++r)
            EXPECT_FALSE(g->model()->data(g->model()->index(r, 0), Qt::BackgroundRole).isValid());
    QCoreApplication::processEvents();
    ASSERT_EQ(msg.entries.size(), 1);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd warunku koloru: ")));

    QTemporaryDir d;
    {
        // The save dialog: a name without an extension gets "csv", or "txt" with that filter chosen.
        ui::ScriptedModal modal;
        EXPECT_EQ(okno.SaveDialog1->windowTitle(), QStringLiteral("Zapisz tabelę do pliku CSV"));
        EXPECT_EQ(okno.SaveDialog1->defaultSuffix(), QStringLiteral("csv"));
        // Each pass picks a filter and a name with no extension. The CSV filter should add "csv"
        // and the TXT filter "txt". A file with no extension must not be created.
        for (const char* filtr : {"Pliki CSV (*.csv)", "Plik TXT (*.txt)"}) {
            modal.push([&, filtr](QDialog* dlg) {
                auto* fd = qobject_cast<QFileDialog*>(dlg);
                EXPECT_NE(fd, nullptr);
                if (!fd)
                    return 0;
                fd->selectNameFilter(QString::fromUtf8(filtr));
                emit fd->filterSelected(QString::fromUtf8(filtr));
                fd->selectFile(d.filePath("bez_rozszerzenia"));
                return int(QDialog::Accepted);
            });
            okno.SpeedButton4Click();
        }
        EXPECT_TRUE(QFile::exists(d.filePath("bez_rozszerzenia.csv")));
        EXPECT_TRUE(QFile::exists(d.filePath("bez_rozszerzenia.txt")));
        EXPECT_FALSE(QFile::exists(d.filePath("bez_rozszerzenia")));
        // Cancelled: nothing is written.
        QFile::remove(d.filePath("bez_rozszerzenia.csv"));
        // A rejected save dialog writes nothing.
        modal.push([](QDialog*) { return int(QDialog::Rejected); });
        okno.SpeedButton4Click();
        EXPECT_FALSE(QFile::exists(d.filePath("bez_rozszerzenia.csv")));
        g->setFocus();
    }
    const QString plik = d.filePath("wynik.csv");
    // Replacing `wybierzPlik` skips the dialog entirely and saves straight to `plik`.
    okno.wybierzPlik = [&] { return plik; };
    okno.cbx_pomin_nagl_csv->setChecked(true);
    okno.SpeedButton4Click();
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With the header skipped, each field is followed by a semicolon. The decimal part uses a
    // comma (12,5) and 2000.0 is written as 2000. Rows are separated by CRLF, and the last row has
    // no line ending. The double quotes in the second name do not appear.
    EXPECT_EQ(f.readAll(),
              QByteArray("Jan;12,5;\r\n\xAF"
                         "aneta \xAF;2000;"));
    // Not a grid in focus: nothing is written.
    okno.e_interwal->setFocus();
    QFile::remove(plik);
    okno.SpeedButton4Click();
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_EQ(msg.entries.size(), 1);
}

TEST(Przegladarka, KolektorLayoutNavigatesColumnsAndSizesColumnsToTheirContents)
{
    test::ensureApp();
    ResultSet rs;
    FieldDef a;
    a.name = "A";
    a.type = FieldType::String;
    a.size = 60;
    FieldDef b;
    b.name = "BARDZO_DLUGI_TYTUL_KOLUMNY";
    b.type = FieldType::Integer;
    FieldDef c;
    c.name = "C";
    c.type = FieldType::Integer;
    rs.fields = {a, b, c};
    rs.rows = {Row {Value(QStringLiteral("x")), Value(1), Value(2)},
               Row {Value(QStringLiteral("Wartość znacznie dłuższa niż tytuł kolumny")), Value(3), Value(4)}};
    Dataset ds;
    ds.openFrom(rs);
    Kontekst kontekst;
    Tform_wynik okno(kontekst, nullptr);
    auto* g = okno.DodajZakladke(&ds, "Wynik", "Opis", 0);
    ds.moveTo(1);
    // Each column is sized to its widest text plus 15, whether a title or a value. In column 0 the
    // long value is wider than the title "A". In column 1 the title is wider than the values 1 and
    // 3.
    okno.DopasujKolumny(g);
    const QFontMetrics fm(g->font());
    EXPECT_EQ(g->columnWidth(0),
              fm.horizontalAdvance(QStringLiteral("Wartość znacznie dłuższa niż tytuł kolumny")) + 15);
    EXPECT_EQ(g->columnWidth(1), fm.horizontalAdvance(QStringLiteral("BARDZO_DLUGI_TYTUL_KOLUMNY")) + 15);
    // Sizing moves over the rows, and afterwards the cursor ends on the first record, not on
    // record 1 where it was left.
    EXPECT_EQ(ds.recNo(), 0); // back on the first record

    // Hidden outside the large layout.
    EXPECT_TRUE(okno.sp_l->isHidden());
    EXPECT_TRUE(okno.sp_r->isHidden());
    // The arguments are the window font (12), the grid font of a tab added afterwards (10), the
    // button font (14) and the button height (60). The test checks each of them below.
    okno.UstawKolektor(12, 10, 14, 60);
    auto* drugi = okno.DodajZakladke(&ds, "Drugi", "Opis drugiego", 1);
    okno.show();
    QApplication::setActiveWindow(&okno);
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno.Panel2->isHidden());
    for (auto* memo : okno.findChildren<QPlainTextEdit*>())
        EXPECT_TRUE(memo->isHidden()) << memo->objectName().toStdString();
    for (auto* p : {okno.sp_up, okno.sp_dn, okno.sp_l, okno.sp_r, okno.sp_auto, okno.BitBtn1}) {
        EXPECT_FALSE(p->isHidden()) << p->objectName().toStdString();
        EXPECT_EQ(p->height(), 60);
        EXPECT_EQ(p->font().pointSize(), 14);
    }
    // With 60-point-high buttons the button panel is expected to be 70 high. `BitBtn1` ends flush
    // with the panel's right edge.
    EXPECT_EQ(okno.Panel1->height(), 70);
    EXPECT_EQ(drugi->font().pointSize(), 10);
    EXPECT_EQ(okno.font().pointSize(), 12);
    const QFontMetrics ff(okno.font());
    EXPECT_EQ(okno.BitBtn1->geometry().right() + 1, okno.Panel1->width());
    EXPECT_EQ(okno.sp_l->x(), ff.horizontalAdvance(QStringLiteral(" Dn ")) + okno.sp_dn->x() + 15);
    EXPECT_EQ(okno.sp_r->width(), ff.horizontalAdvance(QStringLiteral(" -> ")) + 10);

    // "<-" / "->" move the selected column of the focused grid, never past either end.
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 0));
    QStringList kolumny;
    // Starting on column 0 of a grid with three columns: "<-" stays on 0, "->" moves to 1 and then
    // 2, another "->" stays on 2, and "<-" goes back to 1.
    for (auto* p : {okno.sp_l, okno.sp_r, okno.sp_r, okno.sp_r, okno.sp_l}) {
        p->click();
        kolumny << QString::number(g->selectedColumn());
    }
    EXPECT_EQ(kolumny.join(','), QStringLiteral("0,1,2,2,1"));
    // Moving between columns keeps the current row at 1.
    EXPECT_EQ(g->currentIndex().row(), 1);
}
