// Documents printed through an analysis, end to end over the demo databases: the print
// definition of the company, the engine created from the data module's settings, the
// parameters filled by name from the document, company and period rows, the preview of
// one document and the serial print without preview (a PDF instead of paper), and a
// failing run reported with the engine's text; and the main window offering the
// analysis launcher on its tool bar to a logged-in user.
#include "tests/support/TestDb.h"
#include "analyses/rules/Dm_analizy.h"
#include "analyses/DrukDokumentuUdx.h"
#include "analyses/Okna.h"
#include "analyses/Fm_an_run.h"
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "documents/DM_Raporty.h"
#include "documents/DrukDokumentow.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "window/RejestrOkien.h"
#include "tools/DefinicjeAnaliz.h"
#include "tools/Demo.h"
#include "tools/DemoDokumenty.h"
#include "tools/DemoSpolki.h"
#include "schema/SchemaUpgrade.h"
#include "tests/support/TestApp.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::powloka;
using namespace orven::schemat;

namespace {

// Two analyses are stored once for the whole suite. kAnaliza with its template kRaport prints.
// kZepsuta keeps the same template text under kRaportZepsutej, but its result query selects a
// column the table lacks, so its run fails in the database. Each result query's id is its analysis
// id times 10 plus 1, giving 401 and 411.
const int kAnaliza = 40, kRaport = 401, kZepsuta = 41, kRaportZepsutej = 411;

// The demo databases and both analyses are built once per suite. Each test gets its own data
// module and an open transaction tr that holds that test's print setup. It also gets a
// direct-print target that gathers every print into wydruki and pdf.
class DrukPrzezAnalize : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::ensureApp();
        // tmp and files are raw statics shared by every test and freed only in TearDownTestSuite,
        // files before the directory that holds its databases.
        tmp = new QTemporaryDir;
        files = new DemoFiles(createDemoDatabases(tmp->filePath("demo")));
        DemoOptions o;
        o.members = 30;
        {
            Connection u;
            u.open(demoParams(files->orven));
            QString blad;
            // The schema upgrade runs before any fill. If it fails, ASSERT_TRUE returns from this
            // static setup early and the fill steps below are skipped.
            ASSERT_TRUE(upgradeDatabase(u, 1, &blad)) << blad.toStdString();
        }
        fillDemo(demoParams(files->orven), demoParams(files->udxSys), o);
        fillDemoCompanies(demoParams(files->orven), demoParams(files->udxSys));
        fillDemoDocuments(demoParams(files->orven));

        Connection c;
        c.open(demoParams(files->udxSys));
        Transaction tr(c);
        tr.start();
        // Both analyses go into UDX_SYS in this one transaction, which is committed only after the
        // second is saved.
        AnalizaDef a;
        a.id = kAnaliza;
        a.typ = 2;
        a.nazwa = QStringLiteral("Wezwanie do zapłaty składki");
        a.idZapytaniaWyn = kAnaliza * 10 + 1;
        a.bazy = {kDemoOrvenRegistryId};
        a.zapytania
            = {{kAnaliza * 10 + 1, 1, kDemoOrvenRegistryId, 1, QStringLiteral("WYNIK"),
                QStringLiteral("select k.nazwisko, d.kwota from dok d join kontrah k on k.id_kontrah = d.id_kontrah "
                               "where d.id_dok = :ID_DOK"),
                1}};
        // From the document (ID_DOK, NR_DOK, ID_SPOLKI before the company's), the company
        // (NAZWA1), the period (NAZWA, DATA_PLATNOSCI is the document's) and one matching nothing.
        a.parametry = {{4001, QStringLiteral("Dokument"), QStringLiteral("ID_DOK"), 2},
                       {4002, QStringLiteral("Numer"), QStringLiteral("NR_DOK"), 6},
                       {4003, QStringLiteral("Spółka"), QStringLiteral("NAZWA1"), 6},
                       {4004, QStringLiteral("Okres"), QStringLiteral("NAZWA"), 6},
                       {4005, QStringLiteral("Spółka (id)"), QStringLiteral("ID_SPOLKI"), 2},
                       {4006, QStringLiteral("Termin"), QStringLiteral("DATA_PLATNOSCI"), 5},
                       {4007, QStringLiteral("Inny"), QStringLiteral("NIE_MA_TAKIEGO_POLA"), 6}};
        a.idRaportu = kRaport;
        a.nazwaRaportu = QStringLiteral("Wezwanie");
        // Every parameter appears as a template variable, and the title prints them in the fixed
        // layout that oczekiwany rebuilds. The trailing ! marks where the last value ends, so
        // NIE_MA_TAKIEGO_POLA, which no row fills, prints as X=!. The data band prints one line
        // for each row of _WYNIK, the result query WYNIK.
        a.raport = "report name=W title=\"W\" paper=A4 orientation=portrait margins=10,10,10,10 size=9 "
                   "language=PascalScript\n"
                   "  dataset _WYNIK\n"
                   "  variable ID_DOK\n  variable NR_DOK\n  variable NAZWA1\n  variable NAZWA\n  variable ID_SPOLKI\n"
                   "  variable DATA_PLATNOSCI\n  variable NIE_MA_TAKIEGO_POLA\n"
                   "  title height=10\n"
                   "    text 0 0 190 8 : D=[ID_DOK] N=[NR_DOK] S=[NAZWA1] O=[NAZWA] I=[ID_SPOLKI] T=[DATA_PLATNOSCI] "
                   "X=[NIE_MA_TAKIEGO_POLA]!\n"
                   "  data D dataset=_WYNIK height=6\n"
                   "    text 0 0 100 6 : K=[_WYNIK.\"NAZWISKO\"]\n";
        zapiszAnalize(tr, a);
        // z starts as a copy of a, so it shares the name, type, database list and template text.
        // Only the id, the result query, the parameters and the template id are replaced.
        AnalizaDef z = a;
        z.id = kZepsuta;
        z.idZapytaniaWyn = kZepsuta * 10 + 1;
        z.zapytania = {{kZepsuta * 10 + 1, 1, kDemoOrvenRegistryId, 1, QStringLiteral("WYNIK"),
                        QStringLiteral("select nie_ma_kolumny from dok where id_dok = :ID_DOK"), 1}};
        z.parametry = {{4101, QStringLiteral("Dokument"), QStringLiteral("ID_DOK"), 2}};
        z.idRaportu = kRaportZepsutej;
        zapiszAnalize(tr, z);
        tr.commit();
    }
    static void TearDownTestSuite()
    {
        delete files;
        delete tmp;
    }
    // The windows are registered again before each data module is built. The module reads a
    // settings file written for the three demo databases.
    void SetUp() override
    {
        // The main window's launcher and document printing's service through the analyses.
        analizy::zarejestrujOkna(okna::rejestrOkien());
        const QString ini = test::writeTestSettings(tmp->path(), files->orven, files->udxSys, files->udxWyn);
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini});
        dm->WersjaProgramu = QStringLiteral("1.16.0");
        raporty = std::make_unique<TDM_Raporty>();
        // kontekst.raporty holds a plain pointer to raporty, which the fixture owns; TearDown
        // therefore releases raporty before dm.
        dm->kontekst.raporty = raporty.get();
        tr = std::make_unique<Transaction>(*dm->ADConnection1);
        tr->start();
        // The first company prints its contributions through the analysis.
        spolka = Query(*tr, "SELECT FIRST 1 ID_SPOLKI FROM DOK WHERE ID_DOK_TYP = 1 ORDER BY ID_DOK")
                     .fetchOne()
                     .value(0)
                     .toInt();
        // These changes stay uncommitted in tr. The flag routes the company's contributions
        // through an analysis. Clearing RPT_UDX before the insert leaves that company exactly one
        // definition, which points at kAnaliza and kRaport.
        Query(*tr, "UPDATE SPOLKI SET CZY_RPT_ZRODLO_SKL = 1 WHERE ID_SPOLKI = :S").bind("S", spolka).exec();
        Query(*tr, "DELETE FROM RPT_UDX").exec();
        Query(*tr,
              "INSERT INTO RPT_UDX (ID_RPT_ZRODLO, ID_SPOLKI, ID_AN, ID_AN_RAPORT, OPIS) VALUES (1, :S, :A, :R, "
              "'Wezwanie')")
            .bind("S", spolka)
            .bind("A", kAnaliza)
            .bind("R", kRaport)
            .exec();
        // At most two documents of that company are collected. The serial-print test needs exactly
        // two, and the others use only the first.
        Query d(*tr, "SELECT FIRST 2 ID_DOK FROM DOK WHERE ID_DOK_TYP = 1 AND ID_SPOLKI = :S ORDER BY ID_DOK");
        d.bind("S", spolka);
        for (const Row& r : d.fetchAll().rows)
            dokumenty << r.value(0).toInt();
        // setDirectPrintTarget returns the target it replaces, which is kept in poprzedni for
        // TearDown. The lambda captures this, so it has to be replaced before the fixture goes.
        // Each print without preview appends its text dump to wydruki and its PDF bytes to pdf,
        // one entry per document.
        poprzedni = wydruk::Report::setDirectPrintTarget([this](const wydruk::Report& r, const QString&) {
            wydruki << r.textDump();
            pdf << r.pdfData();
        });
    }
    // The previous print target goes back first, so no later print reaches this fixture. tr is
    // released before dm because it runs on dm's ADConnection1.
    void TearDown() override
    {
        wydruk::Report::setDirectPrintTarget(poprzedni);
        tr.reset();
        raporty.reset();
        dm.reset();
    }
    // What the print should show for a document: its own, its company's and its period's values.
    QString oczekiwany(int idDok)
    {
        Query q(*tr,
                "SELECT D.NR_DOK, S.NAZWA1, O.NAZWA, D.ID_SPOLKI, D.DATA_PLATNOSCI, K.NAZWISKO FROM DOK D "
                "JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
                "JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH WHERE D.ID_DOK = :ID");
        q.bind("ID", idDok);
        const Row r = q.fetchOne();
        // Each QString::arg call fills the lowest placeholders still open. idDok fills %1, the
        // three strings fill %2 to %4, the company id fills %5, and the date and surname fill %6
        // and %7. The payment date is written as yyyy-MM-dd, X stays empty, and the newline
        // separates the title from the first data line, as the template prints them.
        return QStringLiteral("D=%1 N=%2 S=%3 O=%4 I=%5 T=%6 X=!\nK=%7")
            .arg(idDok)
            .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString())
            .arg(r.value(3).toInt())
            .arg(r.value(4).toDate().toString("yyyy-MM-dd"), r.value(5).toString());
    }

    static QTemporaryDir* tmp;
    static DemoFiles* files;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<TDM_Raporty> raporty;
    int spolka = 0;
    QVector<int> dokumenty;
    QStringList wydruki;
    QList<QByteArray> pdf;
    wydruk::Report::DirectPrintTarget poprzedni;
};
// The static members are defined outside the class and stay null until the suite's setup runs.
QTemporaryDir* DrukPrzezAnalize::tmp = nullptr;
DemoFiles* DrukPrzezAnalize::files = nullptr;

} // namespace

// przerwij returning false never stops the series. With no dialog and no message shown, each
// document goes straight to the print target. wydruki and pdf then gain one entry per document, in
// the order given, and each PDF begins with the PDF signature.
TEST_F(DrukPrzezAnalize, SerialPrintRunsTheAnalysisPerDocumentWithoutPreview)
{
    ASSERT_EQ(dokumenty.size(), 2);
    ui::ScriptedModal modal;
    ui::ScriptedMessages komunikaty;
    dokumenty::DrukDokumentow druk(dm->kontekst, *raporty, *tr);
    druk.przerwij = [] { return false; };
    druk.drukujDokumenty(dokumenty);
    EXPECT_TRUE(modal.shown.isEmpty()) << modal.shown.join(',').toStdString();
    EXPECT_TRUE(komunikaty.entries.isEmpty()) << komunikaty.texts().join('\n').toStdString();
    ASSERT_EQ(wydruki.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(wydruki[i].contains(oczekiwany(dokumenty[i]))) << wydruki[i].toStdString() << "\n--- expected:\n"
                                                                   << oczekiwany(dokumenty[i]).toStdString();
        EXPECT_TRUE(pdf[i].startsWith("%PDF"));
    }
    // The run is logged for the analysis and its template, with the program number.
    Connection c;
    // The log is read over a separate connection, so the two rows it counts are committed apart
    // from tr, which stays open. err is null only for runs that ended without an error.
    c.open(demoParams(files->udxSys));
    Transaction t(c);
    t.start();
    Query q(
        t, "select count(*) from log_run_an where id_analizy = :A and id_raportu = :R and program = 4 and err is null");
    q.bind("A", kAnaliza).bind("R", kRaport);
    EXPECT_EQ(q.fetchOne().value(0).toInt(), 2);
}

TEST_F(DrukPrzezAnalize, OneDocumentOpensThePreviewAndAnUncommittedChangeIsPrinted)
{
    ASSERT_FALSE(dokumenty.isEmpty());
    // Pending in the register's transaction: the print reads in it.
    Query(*tr, "UPDATE DOK SET NR_DOK = 'NIEZATW/1' WHERE ID_DOK = :ID").bind("ID", dokumenty[0]).exec();
    ui::ScriptedModal modal;
    QString podglad;
    // The pushed handler answers the preview dialog by recording its object name and accepting it,
    // so drukujDokument returns true. The preview sends nothing to the direct target, so wydruki
    // stays empty.
    modal.push([&](QDialog* d) {
        podglad = d->objectName();
        return int(QDialog::Accepted);
    });
    dokumenty::DrukDokumentow druk(dm->kontekst, *raporty, *tr);
    EXPECT_TRUE(druk.drukujDokument(dokumenty[0]));
    EXPECT_EQ(modal.shown.size(), 1);
    EXPECT_TRUE(wydruki.isEmpty());

    // The same print without preview shows the pending number.
    ui::ScriptedMessages komunikaty;
    // UtworzSilnikDruku builds the engine from the data module's context, and passing true prints
    // straight to the target. The print shows NIEZATW/1 because the run reads in tr, where that
    // update is still pending.
    auto an = analizy::UtworzSilnikDruku(dm->kontekst, nullptr);
    ASSERT_TRUE(analizy::DrukujPrzezAnalize(*an, *tr, dokumenty[0], kAnaliza, kRaport, true))
        << an->komunikat().toStdString();
    ASSERT_EQ(wydruki.size(), 1);
    EXPECT_TRUE(wydruki[0].contains(QStringLiteral("N=NIEZATW/1 "))) << wydruki[0].toStdString();
    EXPECT_TRUE(komunikaty.entries.isEmpty());
}

TEST_F(DrukPrzezAnalize, FailedRunShowsTheEnginesTextAndPrintsNothing)
{
    // The update has no where clause, so the single RPT_UDX row left by SetUp now names the broken
    // analysis and its template.
    Query(*tr, "UPDATE RPT_UDX SET ID_AN = :A, ID_AN_RAPORT = :R")
        .bind("A", kZepsuta)
        .bind("R", kRaportZepsutej)
        .exec();
    ui::ScriptedModal modal;
    ui::ScriptedMessages komunikaty;
    dokumenty::DrukDokumentow druk(dm->kontekst, *raporty, *tr);
    druk.przerwij = [] { return false; };
    druk.drukujDokumenty(QVector<int> {dokumenty[0]});
    EXPECT_TRUE(wydruki.isEmpty());
    EXPECT_TRUE(modal.shown.isEmpty());
    ASSERT_EQ(komunikaty.entries.size(), 1);
    // The engine's text reaches the user as the one message. The column name is matched without
    // regard to letter case.
    EXPECT_TRUE(komunikaty.last().contains(QStringLiteral("NIE_MA_KOLUMNY"), Qt::CaseInsensitive))
        << komunikaty.last().toStdString();
}

TEST_F(DrukPrzezAnalize, MainWindowOffersTheAnalysisLauncherToALoggedInUser)
{
    ui::ScriptedModal modal;
    ui::ScriptedMessages komunikaty;
    // The handler answers the login dialog. It fills in the administrator's name and the default
    // password, clicks BitBtn1 and returns the dialog's own result, so the main window finishes
    // logging in.
    modal.push([](QDialog* d) {
        auto* w = static_cast<Tform_identi*>(d);
        w->e_user->setText(QStringLiteral("ADMIN"));
        w->e_pass->setText(defaultAdminPassword());
        w->BitBtn1->click();
        return w->result();
    });
    auto main = std::make_unique<Tform_main>(nullptr, QStringList {}, QStringLiteral("/opt/orven/Orven"));
    // The window must not have ended during start-up; any messages collected are printed with the
    // failure.
    ASSERT_FALSE(main->Zakonczony()) << komunikaty.texts().join('\n').toStdString();
    auto* akcja = main->findChild<QAction*>(QStringLiteral("AC_MN_AnalizyUDX"));
    ASSERT_NE(akcja, nullptr);
    EXPECT_TRUE(akcja->isEnabled());
    // The tool button is found under the action's object name with the sp_ prefix, and it has to
    // carry that same action.
    auto* przycisk = main->findChild<QToolButton*>(QStringLiteral("sp_AC_MN_AnalizyUDX"));
    ASSERT_NE(przycisk, nullptr);
    EXPECT_EQ(przycisk->defaultAction(), akcja);
    EXPECT_TRUE(przycisk->isEnabled());
    // Opened once, then shown again rather than opened a second time.
    akcja->trigger();
    akcja->trigger();
    // ZnajdzOkno finds the launcher by its object name. After two triggers the MDI area still
    // holds a single subwindow.
    auto* okno = qobject_cast<Tform_an_run*>(main->ZnajdzOkno(QStringLiteral("form_an_run")));
    ASSERT_NE(okno, nullptr);
    EXPECT_EQ(main->mdi->subWindowList().size(), 1);
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Analizy UDX"));
}

// The demo's own print definitions: a company that prints its contributions through
// analyses and has one definition prints with it, without asking.
TEST_F(DrukPrzezAnalize, DemoPrintDefinitionPrintsAContribution)
{
    // Rolling back and restarting tr drops SetUp's flag and its RPT_UDX rewrite, so the demo's own
    // print definitions apply.
    tr->rollback();
    tr->start();
    // The query picks the first contribution document whose company has exactly one RPT_UDX row of
    // source 1. With a single definition the print is chosen without a question, which the empty
    // modal list then confirms.
    const Row r = Query(*tr,
                        "SELECT FIRST 1 D.ID_DOK, D.ID_SPOLKI, D.NR_DOK, S.NAZWA1 FROM DOK D "
                        "JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI WHERE D.ID_DOK_TYP = 1 AND "
                        "(SELECT COUNT(*) FROM RPT_UDX U WHERE U.ID_SPOLKI = D.ID_SPOLKI AND U.ID_RPT_ZRODLO = 1) = 1 "
                        "ORDER BY D.ID_DOK")
                      .fetchOne();
    ASSERT_FALSE(r.isEmpty());
    // The flag is set in tr for that company alone, because the rollback undid every earlier
    // setting.
    Query(*tr, "UPDATE SPOLKI SET CZY_RPT_ZRODLO_SKL = 1 WHERE ID_SPOLKI = :S").bind("S", r.value(1)).exec();
    ui::ScriptedModal modal;
    ui::ScriptedMessages komunikaty;
    dokumenty::DrukDokumentow druk(dm->kontekst, *raporty, *tr);
    druk.przerwij = [] { return false; };
    druk.drukujDokumenty(QVector<int> {r.value(0).toInt()});
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_TRUE(komunikaty.entries.isEmpty()) << komunikaty.texts().join('\n').toStdString();
    ASSERT_EQ(wydruki.size(), 1);
    EXPECT_TRUE(wydruki[0].contains(QStringLiteral("NAKAZ PŁATNICZY SKŁADKI nr ") + r.value(2).toString()))
        << wydruki[0].toStdString();
    EXPECT_TRUE(wydruki[0].contains(r.value(3).toString()));
    EXPECT_TRUE(wydruki[0].contains(QStringLiteral("Kwota: ")));
}

// The demo's print templates caption their preview with the print's own name.
TEST_F(DrukPrzezAnalize, DemoPrintTemplatesAreCaptionedWithTheirName)
{
    Connection c;
    c.open(demoParams(files->udxSys));
    Transaction t(c);
    t.start();
    // Only the demo's analyses 901 to 903 of type 2 are read. Each stored template is loaded, and
    // its title must equal the name of its analysis.
    const ResultSet rs = Query(t,
                               "select a.nazwa, r.raport from def_an_raporty r join def_an a on a.id_an = r.id_an "
                               "where a.id_an_typ = 2 and a.id_an in (901, 902, 903)")
                             .fetchAll();
    ASSERT_GE(rs.rows.size(), 3);
    for (const Row& r : rs.rows) {
        wydruk::Report raport;
        raport.loadFromString(r.value(1).toString());
        EXPECT_EQ(raport.reportTemplate()->title, r.value(0).toString());
    }
}
