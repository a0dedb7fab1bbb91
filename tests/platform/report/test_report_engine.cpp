// Feature families of templates rendered to the text dump of the prepared pages.
#include "ReportTestData.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/data/Sqlite.h"
#include "platform/ui/Messages.h"
#include <QBuffer>
#include <QComboBox>
#include <QScrollArea>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wydruk;
using orven::test::zl;

namespace {

// SetUp runs test::ensureGuiApp before every test, since the tests build reports, widgets and
// painters.
class ReportEngine : public ::testing::Test {
protected:
    void SetUp() override { test::ensureGuiApp(); }

    // Empty lines are dropped, but the dump's "=== page N ===" markers remain as lines, so the
    // expected lists include them.
    static QStringList pageLines(const QString& dump)
    {
        QStringList lines = dump.split(u'\n', Qt::SkipEmptyParts);
        return lines;
    }

    // Builds n rows: NR runs from 1 to n, KWOTA equals NR as money, and GR is "A" for the first
    // n/2 rows and "B" for the rest. For example, n = 5 gives 2 A rows and then 3 B rows.
    std::unique_ptr<Dataset> rows(int n)
    {
        ResultSet rs;
        FieldDef a;
        a.name = "NR";
        a.type = FieldType::Integer;
        FieldDef b;
        b.name = "KWOTA";
        b.type = FieldType::Numeric;
        b.scale = 2;
        FieldDef c;
        c.name = "GR";
        c.type = FieldType::String;
        rs.fields = {a, b, c};
        for (int i = 1; i <= n; ++i)
            rs.rows << Row {Value(i), Value(Money::fromInt(i)), Value(i <= n / 2 ? "A" : "B")};
        auto ds = std::make_unique<Dataset>();
        ds->openFrom(rs);
        return ds;
    }
};

// Each change of RODZAJ starts a new page, with a group header and a footer holding that group's
// sum and count. The summary sums over the Rows band, and the page footer needs the total page
// count. One field is written quoted as ds."KWOTA".
const char* kGroups = R"(report name=Grupy title="Grupy" paper=A4 margins=10,10,10,10
  dataset ds
  pageheader height=8
    text 0 0 100 6 : Nagłówek strony
  data Rows dataset=ds height=6
    text 0 0 40 6 : [ds.NAZWA]
    text 50 0 40 6 align=right format="# ### ##0.00 zł" : [ds."KWOTA"]
    group G key="ds.RODZAJ" newpage
      header height=6
        text 0 0 100 6 : Grupa: [ds.RODZAJ]
      footer height=6
        text 0 0 40 6 : Razem [ds.RODZAJ]
        text 50 0 40 6 format="# ### ##0.00 zł" : [SUM(ds.KWOTA)]
        text 100 0 40 6 : [COUNT()] poz.
  summary height=6
    text 0 0 40 6 : Ogółem
    text 50 0 40 6 format="# ### ##0.00 zł" : [SUM(ds.KWOTA, Rows)]
  pagefooter height=6
    text 0 0 100 6 : Strona: [Page#] z [TotalPages#]
)";

} // namespace

TEST_F(ReportEngine, GroupsStartNewPagesWithTotals)
{
    auto ds
        = test::tableOf({{"RODZAJ", FieldType::String}, {"NAZWA", FieldType::String}, {"KWOTA", FieldType::Numeric}},
                        {{Value("Należności"), Value("SKL"), zl("1234.50")},
                         {Value("Należności"), Value("ODS"), zl("0.29")},
                         {Value("Zobowiązania"), Value("KP"), zl("100")}});
    Report r;
    r.loadFromString(QString::fromUtf8(kGroups));
    r.bindDataset("ds", ds.get());
    r.prepare();
    // 1234.50 + 0.29 gives the first group's 1 234,79 zł, and adding 100 gives the grand total of
    // 1 334,79 zł. The newpage on the second group makes two pages, and the summary follows the
    // last group on page 2. Texts printed on one band appear joined by " | " in the dump.
    const QStringList want = {"=== page 1 ===",       "Nagłówek strony", "Grupa: Należności",
                              "SKL | 1 234,50 zł",    "ODS | 0,29 zł",   "Razem Należności | 1 234,79 zł | 2 poz.",
                              "Strona: 1 z 2",        "=== page 2 ===",  "Nagłówek strony",
                              "Grupa: Zobowiązania",  "KP | 100,00 zł",  "Razem Zobowiązania | 100,00 zł | 1 poz.",
                              "Ogółem | 1 334,79 zł", "Strona: 2 z 2"};
    EXPECT_EQ(pageLines(r.textDump()), want) << qPrintable(r.textDump());
}

// A list still arriving in slices is printed whole.
TEST_F(ReportEngine, ListArrivingInSlicesIsPrintedWhole)
{
    SqliteDatabase db;
    Query(db, "create table R (NR INTEGER, KWOTA NUMERIC)").exec();
    // Both columns take the same :NR value, so KWOTA equals NR in each of the 500 rows.
    Query ins(db, "insert into R values (:NR, :NR)");
    for (int i = 1; i <= 500; ++i)
        ins.bind("NR", Value(i)).exec();
    Dataset ds;
    ds.setSession(&db);
    ds.setSql("select NR, KWOTA from R order by NR");
    // Fetching 50 rows at a time leaves most of the 500 unread after open, which the next assert
    // confirms.
    ds.setFetchInSlices(50);
    ds.open();
    ASSERT_FALSE(ds.fetchComplete());
    Report r;
    r.loadFromString(QStringLiteral(R"(report name=Lista paper=A4 margins=10,10,10,10
  dataset ds
  data Rows dataset=ds height=6
    text 0 0 40 6 : [ds.NR]
  summary height=6
    text 0 0 100 6 : Razem [SUM(ds.NR, Rows)]
)"));
    r.bindDataset("ds", &ds);
    r.prepare();
    const QStringList lines = pageLines(r.textDump());
    EXPECT_TRUE(lines.contains(QStringLiteral("500"))) << qPrintable(r.textDump());
    // 1 + 2 + … + 500 = 500 × 501 / 2 = 125250. With no format, the sum is printed with four
    // decimals.
    EXPECT_TRUE(lines.contains(QStringLiteral("Razem 125250.0000"))) << qPrintable(r.textDump());
}

TEST_F(ReportEngine, MasterDetailFollowsKeyWithDetailTotals)
{
    auto m
        = test::tableOf({{"ID", FieldType::Integer}, {"NAZWA", FieldType::String}},
                        {{Value(1), Value("Kowalski")}, {Value(2), Value("Nowak")}, {Value(3), Value("Wiśniewski")}});
    auto d = test::tableOf(
        {{"ID_M", FieldType::Integer}, {"DZ", FieldType::String}, {"POW", FieldType::Numeric}},
        {{Value(1), Value("12/1"), zl("1.5")}, {Value(3), Value("7"), zl("0.25")}, {Value(1), Value("12/2"), zl("2")}});
    Report r;
    // The detail band picks the d rows whose ID_M equals the master's ID. The header inside M
    // prints once, above the first master row.
    r.loadFromString(R"(report name=MD
  dataset m
  dataset d
  data M dataset=m height=6
    text 0 0 50 6 : [Line#]. [m.NAZWA]
    header height=6
      text 0 0 50 6 : Członkowie
    data D dataset=d key=ID_M=ID height=5
      text 10 0 30 5 : [d.DZ]
      text 50 0 30 5 format="# ### ##0.00 ha " : [d.POW]
      footer height=5
        text 10 0 30 5 : Razem
        text 50 0 30 5 format="# ### ##0.00 ha " : [SUM(d.POW)]
)");
    r.bindDataset("m", m.get());
    r.bindDataset("d", d.get());
    r.prepare();
    // Kowalski's rows 12/1 and 12/2 come in dataset order, even though the row for ID 3 sits
    // between them, and they total 1.5 + 2 = 3,50 ha. Nowak has no detail rows, so no detail
    // footer follows him. Line# numbers the master rows.
    const QStringList want = {"=== page 1 ===",   "Członkowie", "1. Kowalski",   "12/1 | 1,50 ha ", "12/2 | 2,00 ha ",
                              "Razem | 3,50 ha ", "2. Nowak",   "3. Wiśniewski", "7 | 0,25 ha ",    "Razem | 0,25 ha "};
    EXPECT_EQ(pageLines(r.textDump()), want) << qPrintable(r.textDump());
}

// Progress counts the master rows; a detail data set whose rows are replaced during
// the run (a detail query following its master) is looked up afresh.
TEST_F(ReportEngine, ProgressAndDetailRowsReplacedDuringTheRun)
{
    auto m = test::tableOf({{"ID", FieldType::Integer}, {"NAZWA", FieldType::String}},
                           {{Value(1), Value("A")}, {Value(2), Value("B")}, {Value(3), Value("C")}});
    // The detail starts with no rows; the progress callback fills it.
    auto d = test::tableOf({{"ID_M", FieldType::Integer}, {"DZ", FieldType::String}}, {});
    Report r;
    r.loadFromString(R"(report name=MD
  dataset m
  dataset d
  data M dataset=m height=6
    text 0 0 50 6 : [m.NAZWA]
    data D dataset=d key=ID_M=ID height=5
      text 10 0 30 5 : [d.DZ]
)");
    r.bindDataset("m", m.get());
    r.bindDataset("d", d.get());
    QStringList progress;
    // The expected output shows the callback runs for each master row before that row's details
    // are read. done counts master rows and total is the master row count.
    r.onProgress = [&](int done, int total) {
        progress << QStringLiteral("%1/%2").arg(done).arg(total);
        auto fresh = test::tableOf({{"ID_M", FieldType::Integer}, {"DZ", FieldType::String}},
                                   {{Value(done), Value(QStringLiteral("dz%1").arg(done))},
                                    {Value(done + 1), Value(QStringLiteral("obca%1").arg(done))}});
        ResultSet rs;
        rs.fields = fresh->fields();
        rs.rows = fresh->allRows();
        // The same Dataset object the report holds gets new rows. The report must read the detail
        // afresh for each master row instead of reusing what it saw before.
        d->openFrom(rs);
    };
    r.prepare();
    EXPECT_EQ(progress, (QStringList {"1/3", "2/3", "3/3"}));
    EXPECT_EQ(pageLines(r.textDump()), (QStringList {"=== page 1 ===", "A", "dz1", "B", "dz2", "C", "dz3"}))
        << qPrintable(r.textDump());
}

TEST_F(ReportEngine, VisibilityVariablesAndDataPrintedAsText)
{
    auto ds = test::tableOf(
        {{"TYP", FieldType::Integer}, {"OPIS", FieldType::String}, {"ZAMK", FieldType::Integer}},
        {{Value(0), Value("[Page#] i [TotalPages#]"), Value(1)}, {Value(1), Value("zwykły"), Value(0)}});
    Report r;
    // UZYTKOWNIK is declared but never set, and Stopka falls back to its default. The child band
    // shows only for TYP = 1, and the "tylko typ 0" text only for TYP other than 1.
    r.loadFromString(R"(report name=V
  dataset ds
  variable Wersja
  variable UZYTKOWNIK
  variable Stopka default="bez zmian"
  data D dataset=ds height=6
    text 0 0 60 6 : [ds.OPIS]
    text 70 0 40 6 visible="ds.TYP <> 1" : tylko typ 0
    text 120 0 40 6 : [IIF(ds.ZAMK = 1, 'Okres zamknięty', 'Okres otwarty')]
    child height=5 visible="ds.TYP = 1"
      text 0 0 60 5 : dziecko [ds.OPIS]
  summary height=10
    text 0 0 80 5 : ORVEN ver. [Wersja]
    text 0 5 80 5 : [UZYTKOWNIK]
    text 100 0 80 5 : [Stopka]
)");
    r.bindDataset("ds", ds.get());
    // setVariable returns true for a declared variable. A [Page#] inside the value is printed as
    // text, not evaluated.
    EXPECT_TRUE(r.setVariable("Wersja", Value("1.16.0 [Page#]")));
    EXPECT_FALSE(r.setVariable("NIEMA", Value("x"))); // a template without the variable is left as it is
    r.prepare();
    // UZYTKOWNIK prints nothing, so the summary shows only two parts.
    const QStringList want = {"=== page 1 ===", "[Page#] i [TotalPages#] | tylko typ 0 | Okres zamknięty",
                              "zwykły | Okres otwarty", "dziecko zwykły", "ORVEN ver. 1.16.0 [Page#] | bez zmian"};
    EXPECT_EQ(pageLines(r.textDump()), want) << qPrintable(r.textDump());
}

TEST_F(ReportEngine, TwoPassesCountPagesAndResetPerGroup)
{
    auto ds = rows(120); // about 45 rows of 6 mm on an A4 page
    Report r;
    // resetpage restarts Page# and TotalPages# at each group.
    r.loadFromString(R"(report name=P
  dataset ds
  data D dataset=ds height=6
    text 0 0 40 6 : [ds.NR]
    group G key="ds.GR" resetpage
      header height=6
        text 0 0 60 6 : Grupa [ds.GR]
  pagefooter height=6
    text 0 0 100 6 : Strona: [Page#] z [TotalPages#]
)");
    r.bindDataset("ds", ds.get());
    r.prepare();
    QStringList footers;
    for (const QString& l : pageLines(r.textDump()))
        if (l.startsWith("Strona"))
            footers << l;
    // Each group's 60 rows plus its header fill two pages, so every group counts "z 2" on its own,
    // while the report has four pages.
    EXPECT_EQ(footers, QStringList({"Strona: 1 z 2", "Strona: 2 z 2", "Strona: 1 z 2", "Strona: 2 z 2"}));
    EXPECT_EQ(r.pageCount(), 4);
    // Page 3 opens group B with row 61, the first B row, since n/2 = 60.
    EXPECT_TRUE(r.textDump().contains("=== page 3 ===\nGrupa B\n61\n"));
}

// The page count is known only after a first pass; what that pass laid out is used
// again by the second only while it cannot differ. Each template is prepared beside a
// twin that is handed the page count the first printed as a variable (one pass,
// everything laid out afresh): every page, text and position must come out the same.
TEST_F(ReportEngine, PageCountLaysOutAsIfKnownFromTheStart)
{
    struct Case {
        const char* name;
        const char* body; // %1: the page count, as the template reads it
    } cases[] = {
        {"only the footer counts pages", R"(
  data D dataset=ds height=6
    text 0 0 40 6 : [ds.NR]
    text 50 0 90 6 wrap stretch : [IIF(ds.NR = 7, 'kilka słów, które się zawiną w wąskim polu', ds.GR)]
  pagefooter height=6
    text 0 0 100 6 : Strona [Page#], stron: [%1]
)"},
        {"a row grows once the count is known", R"(
  data D dataset=ds height=6
    text 0 0 40 6 : [ds.NR]
    text 50 0 12 6 wrap stretch : [IIF(%1 > 1, 'jeden dwa trzy cztery pięć sześć', 'jeden')]
  pagefooter height=6
    text 0 0 100 6 : Strona [Page#], stron: [%1]
)"},
        {"a row grows and the rows after it move to later pages", R"(
  data D dataset=ds height=6
    text 0 0 40 6 : [ds.NR] na stronie [Page#]
    child height=6 visible="ds.NR = 1"
      text 50 0 12 6 wrap stretch : [IIF(%1 > 1, 'jeden dwa trzy cztery pięć sześć', 'jeden')]
  summary height=6
    text 0 0 40 6 : stron: [%1]
)"},
    };
    // Writes every draw op with its page, position, size and text, so comparing two strings
    // compares the whole layout.
    auto ops = [](const Report& r) {
        QString out;
        for (int i = 0; i < r.pageCount(); ++i)
            for (const DrawOp& o : r.prepared().page(i).ops)
                out += QStringLiteral("%1: %2 %3 %4 %5 %6\n").arg(i).arg(o.x).arg(o.y).arg(o.w).arg(o.h).arg(o.text);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ds = rows(60);
        Report counted;
        // %1 becomes TotalPages#, so this report learns the count only after its first pass.
        counted.loadFromString(QStringLiteral("report name=P\n  dataset ds")
                               + QString::fromUtf8(c.body).arg("TotalPages#"));
        counted.bindDataset("ds", ds.get());
        counted.prepare();
        const QRegularExpression stopka(QStringLiteral("stron: (\\d+)"));
        const auto policzone = stopka.match(counted.textDump());
        ASSERT_TRUE(policzone.hasMatch());
        // Cases depending on "%1 > 1" differ only when there is more than one page, so the run
        // must produce more than one.
        ASSERT_GT(policzone.captured(1).toInt(), 1);

        Report told;
        // The twin declares Strony and receives the count before its single pass.
        told.loadFromString(QStringLiteral("report name=P\n  dataset ds\n  variable Strony")
                            + QString::fromUtf8(c.body).arg("Strony"));
        told.bindDataset("ds", ds.get());
        told.setVariable("Strony", Value(policzone.captured(1).toInt()));
        told.prepare();
        EXPECT_EQ(ops(counted), ops(told));
    }
}

// A framed cell taking another line takes its row with it: every framed cell of the
// row as tall as the grown one and the next row under them all; a text without a
// frame beside them keeps its height.
TEST_F(ReportEngine, FramedRowGrowsAsOne)
{
    auto ds = test::tableOf({{"OPIS", FieldType::String}, {"KWOTA", FieldType::String}},
                            {{Value("Składka członkowska na konserwację urządzeń"), Value("12,50 zł")},
                             {Value("Odsetki"), Value("1,00 zł")}});
    Report r;
    r.loadFromString(R"(report name=W
  dataset ds
  data D dataset=ds height=6
    text 0 0 30 6 frame=all wrap : [ds.OPIS]
    text 30 0 20 6 frame=all align=right : [ds.KWOTA]
    text 50 0 20 6 fill=#e6e6e6 : szare
    text 80 0 20 6 : bez ramki
)");
    r.bindDataset("ds", ds.get());
    r.prepare();
    const auto op = [&](const char* poczatek) {
        for (const DrawOp& o : r.prepared().page(0).ops)
            if (o.kind == DrawOp::Text && o.text.startsWith(QString::fromUtf8(poczatek)))
                return o;
        ADD_FAILURE() << poczatek;
        return DrawOp {};
    };
    const DrawOp opis = op("Składka");
    // The wrapped description must have grown past its 6 mm.
    EXPECT_GT(opis.h, 6.5);
    // The framed amount beside it is stretched to the grown height.
    EXPECT_FLOAT_EQ(op("12,50 zł").h, opis.h);
    // A filled cell without a frame grows with the row too.
    EXPECT_FLOAT_EQ(op("szare").h, opis.h);
    // Plain text with neither frame nor fill keeps its 6 mm.
    EXPECT_FLOAT_EQ(op("bez ramki").h, 6);
    // The second row starts at the bottom of the grown row.
    EXPECT_FLOAT_EQ(op("Odsetki").y, opis.y + opis.h);
    EXPECT_FLOAT_EQ(op("1,00 zł").y, opis.y + opis.h);
}

TEST_F(ReportEngine, AppendedDocumentKeepsEarlierPages)
{
    auto first = test::tableOf({{"NR", FieldType::String}}, {{Value("SKL 1/2024")}});
    auto second = test::tableOf({{"NR", FieldType::String}}, {{Value("SKL 2/2024")}});
    Report r;
    r.loadFromString(R"(report name=A
  dataset dok
  data D dataset=dok height=6
    text 0 0 60 6 : Numer : [dok.NR]
  pagefooter height=6
    text 0 0 100 6 : Strona: [Page#] z [TotalPages#]
)");
    r.bindDataset("dok", first.get());
    r.prepare();
    const QString firstDump = r.textDump();
    r.bindDataset("dok", second.get());
    // prepare(false) appends to the pages already prepared. Each document counts its own pages, so
    // both footers read "Strona: 1 z 1".
    r.prepare(false);
    EXPECT_EQ(r.pageCount(), 2);
    // The first document's pages are unchanged by the append.
    EXPECT_TRUE(r.textDump().startsWith(firstDump));
    EXPECT_EQ(pageLines(r.textDump()),
              QStringList({"=== page 1 ===", "Numer : SKL 1/2024", "Strona: 1 z 1",
                           "=== page 2 ===", "Numer : SKL 2/2024", "Strona: 1 z 1"}));
    // prepare(true) discards the earlier pages and starts again.
    r.prepare(true);
    EXPECT_EQ(r.pageCount(), 1);
}

TEST_F(ReportEngine, StretchingBandBreaksAcrossPages)
{
    QStringList words;
    for (int i = 1; i <= 900; ++i)
        words << QStringLiteral("słowo%1").arg(i);
    auto ds = test::tableOf({{"TXT", FieldType::String}}, {{Value(words.join(' '))}});
    Report r;
    // On a 148x105 landscape page with 5 mm margins, content must end by 100 mm.
    r.loadFromString(R"(report name=S paper=148x105 orientation=landscape margins=5,5,5,5
  dataset ds
  pageheader height=5
    text 0 0 100 5 : Nagłówek
  data D dataset=ds height=5 stretch breakable
    text 0 0 138 5 wrap stretch frame=all : [ds.TXT]
)");
    r.bindDataset("ds", ds.get());
    r.prepare();
    ASSERT_GT(r.pageCount(), 2);
    QStringList got;
    for (const QString& l : pageLines(r.textDump())) {
        if (l.startsWith("===") || l == "Nagłówek")
            continue;
        // Rejoining the words from every page must give all 900 in order, with none lost or
        // doubled at a page break.
        got += l.split(' ', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(got, words);
    for (int p = 0; p < r.pageCount(); ++p) {
        for (const DrawOp& op : r.prepared().page(p).ops)
            EXPECT_LE(op.y + op.h, 100.0 + 0.01);
    }
}

TEST_F(ReportEngine, LongReportPagesReadBackWholeForDumpPdfAndPreview)
{
    // Far more pages than are kept in memory: each still reads back with its own texts.
    const int n = PreparedReport::kResidentPages * 3 + 5;
    // newpage puts each row on its own page, so n rows make n pages.
    auto ds = rows(n);
    Report r;
    r.loadFromString("report name=L paper=148x105 orientation=landscape margins=5,5,5,5\n  dataset ds\n"
                     "  data D dataset=ds height=20 newpage\n    text 0 0 100 6 : Wiersz [ds.NR]\n"
                     "  pagefooter height=6\n    text 0 0 100 5 : Strona [Page#] z [TotalPages#]\n");
    r.bindDataset("ds", ds.get());
    r.prepare();
    ASSERT_EQ(r.pageCount(), n);
    const QStringList lines = pageLines(r.textDump());
    // Checks the first page, the last kept in memory, the first beyond that, and the last two.
    for (int p : {1, PreparedReport::kResidentPages, PreparedReport::kResidentPages + 1, n - 1, n}) {
        const int at = lines.indexOf(QStringLiteral("=== page %1 ===").arg(p));
        ASSERT_GE(at, 0) << p;
        EXPECT_EQ(lines.value(at + 1), QStringLiteral("Wiersz %1").arg(p));
        EXPECT_EQ(lines.value(at + 2), QStringLiteral("Strona %1 z %2").arg(p).arg(n));
    }
    const QByteArray pdf = r.pdfData();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // "/Page" not followed by "s" skips the page-tree "/Pages" object, so the count is one per
    // page.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), n);
    // The image is drawn at 3 px per mm.
    QImage page(148 * 3, 105 * 3, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    r.prepared().renderPage(n - 1, painter, 3.0);
    painter.end();
    int dark = 0;
    // Only the top 20 mm is scanned, the row band's height.
    for (int x = 0; x < page.width(); ++x)
        for (int y = 0; y < 20 * 3; ++y)
            if (qGray(page.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 20) << "the last page's row drawn";

    // A page read back from the middle, then more appended (a serial print's next
    // document): they go after the last one, and the earlier ones still read back whole.
    ASSERT_FALSE(r.prepared().page(PreparedReport::kResidentPages + 1).ops.empty());
    r.prepare(false);
    ASSERT_EQ(r.pageCount(), 2 * n);
    const QStringList again = pageLines(r.textDump());
    for (int p : {PreparedReport::kResidentPages + 1, n, n + 1, n + PreparedReport::kResidentPages, 2 * n}) {
        const int at = again.indexOf(QStringLiteral("=== page %1 ===").arg(p));
        ASSERT_GE(at, 0) << p;
        // The appended copy numbers its rows from 1 again, so page p past n shows row p − n.
        EXPECT_EQ(again.value(at + 1), QStringLiteral("Wiersz %1").arg(p > n ? p - n : p));
    }
}

TEST_F(ReportEngine, PaperSizesAndPictureUnderText)
{
    struct Case {
        const char* attrs;
        QSizeF mm;
    };
    const Case cases[] = {{"paper=A4", {210, 297}},
                          {"paper=A4 orientation=landscape", {297, 210}},
                          {"paper=148x105 orientation=landscape", {148, 105}},
                          {"paper=160x100 orientation=landscape", {160, 100}}};
    // A pink PNG built in memory is embedded in the template as base64.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(QColor(255, 220, 220));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    for (const Case& c : cases) {
        Report r;
        r.loadFromString(
            QStringLiteral("report name=F %1\n  image przelew data=\"%2\"\n  title height=50\n"
                           "    picture 0 0 100 50 image=przelew\n    text 10 10 80 6 size=12 : Kwota: 12,00 zł\n")
                .arg(c.attrs, QString::fromLatin1(png.toBase64())));
        r.prepare();
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_EQ(r.prepared().page(0).paper, c.mm) << c.attrs;
        const auto& ops = r.prepared().page(0).ops;
        ASSERT_EQ(ops.size(), 2u);
        // Op order is drawing order, so the picture comes before the text that lies on it.
        EXPECT_EQ(ops[0].kind, DrawOp::Picture); // drawn first: the text lies over it
        EXPECT_EQ(ops[1].kind, DrawOp::Text);
        QImage page(int(c.mm.width() * 4), int(c.mm.height() * 4), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        r.prepared().renderPage(0, p, 4.0);
        p.end();
        // At 4 px per mm, the point (100 mm, 50 mm) lies in the picture but clear of the text, so
        // it keeps the picture's colour.
        EXPECT_EQ(page.pixelColor(int((10 + 90) * 4), int((10 + 40) * 4)), QColor(255, 220, 220));
        int dark = 0;
        for (int x = 20 * 4; x < 80 * 4; ++x)
            for (int y = 20 * 4; y < 26 * 4; ++y)
                if (qGray(page.pixel(x, y)) < 100)
                    ++dark;
        EXPECT_GT(dark, 50) << "text over the picture";
    }
}

TEST_F(ReportEngine, BindingFaultsAreClearErrors)
{
    auto ds = test::tableOf({{"A", FieldType::Integer}}, {{Value(1)}});
    Report r;
    r.loadFromString("report name=B\n  dataset ds\n  data D dataset=ds height=5\n    text 0 0 9 5 : [ds.NIEMA]\n");
    // Binding a name the template does not declare fails at once.
    EXPECT_THROW(r.bindDataset("inny", ds.get()), ReportError);
    try {
        r.prepare();
        ADD_FAILURE();
    } catch (const ReportError& e) {
        // Before ds is bound, prepare names the missing data set.
        EXPECT_TRUE(e.text().contains("\"ds\" nie został podłączony")) << qPrintable(e.text());
    }
    r.bindDataset("ds", ds.get());
    try {
        r.prepare();
        ADD_FAILURE();
    } catch (const ReportError& e) {
        // An unknown field is reported with both the field's name and the data set's name.
        EXPECT_TRUE(e.text().contains("nieznane pole \"NIEMA\" w zbiorze danych \"ds\"")) << qPrintable(e.text());
    }
    Dataset closed;
    // A data set that was never opened is refused when preparing.
    r.bindDataset("ds", &closed);
    EXPECT_THROW(r.prepare(), ReportError);
    // A run that binds its data sets anew starts from none.
    r.bindDataset("ds", ds.get());
    r.unbindDatasets();
    EXPECT_THROW(r.prepare(), ReportError);
}

TEST_F(ReportEngine, QuotedVariablesArePrintedAsText)
{
    struct Case {
        const char* given;
        const char* printed;
    };
    // One matching pair of outer quotes, single or double, is stripped, and nothing inside is
    // unescaped or evaluated. A lone quote or mismatched quotes stay as given.
    const Case cases[] = {{"'1.16.0 (17)'", "1.16.0 (17)"},
                          {"\"Za Zarząd\"", "Za Zarząd"},
                          {"'O'Brien'", "O'Brien"}, // not escaped: the inner quote stays
                          {"'[Page#] + 1'", "[Page#] + 1"}, // never evaluated
                          {"bez cudzysłowu", "bez cudzysłowu"},
                          {"'", "'"},
                          {"'ab\"", "'ab\""}};
    for (const Case& c : cases) {
        Report r;
        r.loadFromString(
            "report name=Q\n  variable Wersja\n  title height=6\n    text 0 0 150 6 : ORVEN ver. [Wersja]\n");
        // The variable is found even though its name is written in a different case.
        EXPECT_TRUE(r.setQuotedVariable("WERSJA", QString::fromUtf8(c.given)));
        r.prepare();
        EXPECT_EQ(r.textDump(), "=== page 1 ===\nORVEN ver. " + QString::fromUtf8(c.printed) + "\n") << c.given;
        // A variable the template does not declare returns false.
        EXPECT_FALSE(r.setQuotedVariable("UZYTKOWNIK", "'x'"));
    }
    // The template names the script language it was designed for (only its quote matters).
    Report pas, cpp;
    pas.loadFromString("report name=A\n");
    cpp.loadFromString("report name=B language=C++Script\n");
    // A template with no language attribute reads as PascalScript.
    EXPECT_EQ(pas.reportTemplate()->scriptLanguage, "PascalScript");
    EXPECT_EQ(cpp.reportTemplate()->scriptLanguage, "C++Script");
}

TEST_F(ReportEngine, OutlineAndExportsFromThePreview)
{
    auto ds
        = test::tableOf({{"MIEJSC", FieldType::String}, {"NAZWISKO", FieldType::String}, {"KWOTA", FieldType::Numeric}},
                        {{Value("Łężyca"), Value("Kowalski; Jan"), zl("1234.5")},
                         {Value("Łężyca"), Value("Nowak \"Senior\""), zl("10")},
                         {Value("Żary"), Value("Wiśniewski"), zl("2")}});
    Report r;
    // outline turns each group into an entry titled by the expression. Because of resetpage, every
    // page footer reads "Strona 1".
    r.loadFromString(R"(report name=K title="Kwitariusz" paper=A4
  dataset ds
  data D dataset=ds height=6
    text 0 0 60 6 : [ds.NAZWISKO]
    text 70 0 40 6 format="# ### ##0.00 zł" : [ds.KWOTA]
    group M key="ds.MIEJSC" newpage resetpage outline="'Miejscowość ' + ds.MIEJSC"
      header height=6 repeat
        text 0 0 100 6 : [ds.MIEJSC]
  pagefooter height=6
    text 0 0 100 6 : Strona [Page]
)");
    r.bindDataset("ds", ds.get());
    r.prepare();
    ASSERT_EQ(r.pageCount(), 2);
    // There is one outline entry per group, each pointing at its zero-based page index.
    const auto& outline = r.prepared().outline();
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].text, "Miejscowość Łężyca");
    EXPECT_EQ(outline[0].page, 0);
    EXPECT_EQ(outline[1].text, "Miejscowość Żary");
    EXPECT_EQ(outline[1].page, 1);
    EXPECT_TRUE(r.pdfData().startsWith("%PDF"));

    QTemporaryDir dir;
    const QString csvPath = dir.filePath("k.csv"), rtfPath = dir.filePath("k.rtf");
    ui::ScriptedModal modal;
    // Dialog handlers are pushed in the order the dialogs are expected. The first drives the
    // preview and clicks the two export buttons; the next two answer the file dialogs those clicks
    // open.
    modal.push([&](QDialog* d) {
        auto* pv = qobject_cast<ReportPreview*>(d);
        EXPECT_NE(pv, nullptr);
        if (!pv)
            return int(QDialog::Rejected);
        auto* tree = pv->findChild<QTreeWidget*>("outline");
        EXPECT_FALSE(tree->isHidden());
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        // Clicking the second outline entry must move the preview to page index 1.
        emit tree->itemClicked(tree->topLevelItem(1), 0);
        EXPECT_EQ(pv->currentPage(), 1);
        pv->findChild<QToolButton*>("btnCsv")->click();
        pv->findChild<QToolButton*>("btnRtf")->click();
        return int(QDialog::Accepted);
    });
    auto choose = [&](const QString& path) {
        return [path](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            if (!fd)
                return int(QDialog::Rejected);
            fd->selectFile(path);
            return int(QDialog::Accepted);
        };
    };
    modal.push(choose(csvPath));
    modal.push(choose(rtfPath));
    EXPECT_EQ(r.showPrepared(), QDialog::Accepted);
    EXPECT_EQ(modal.shown, QStringList({"ReportPreview", "SaveCsvDialog", "SaveRtfDialog"}));

    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Code page 1250, ";" between cells, quoted where a cell holds ";" or a quote.
    const QByteArray want = QByteArray("\xa3\xea\xbfyca\r\n") + "\"Kowalski; Jan\";1 234,50 z\xb3\r\n"
        + "\"Nowak \"\"Senior\"\"\";10,00 z\xb3\r\nStrona 1\r\n"
        + "\xaf"
          "ary\r\nWi\x9cniewski;2,00 z\xb3\r\nStrona 1\r\n";
    EXPECT_EQ(csv.readAll(), want);

    QFile rtf(rtfPath);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray rtfText = rtf.readAll();
    EXPECT_TRUE(rtfText.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfText.contains("Kowalski; Jan\\tab 1 234,50 z\\u322?\\par")) << rtfText.constData();
    // Each page becomes one RTF section, so two pages give two \sectd.
    EXPECT_EQ(rtfText.count("\\sectd"), 2);

    // Nothing to write: the preview says so and reports no success.
    Report empty;
    empty.loadFromString("report name=E\n");
    // An empty template prepares no pages, so the save has nothing to write.
    ReportPreview pv(empty.prepared());
    ui::ScriptedModal modal2;
    modal2.push(choose(dir.filePath("e.csv")));
    ui::ScriptedMessages msgs;
    EXPECT_FALSE(pv.saveCsv());
    EXPECT_EQ(msgs.last(), "Raport nie ma stron do zapisania.");
    // The refused save must not leave even an empty file.
    EXPECT_FALSE(QFile::exists(dir.filePath("e.csv")));
}

TEST_F(ReportEngine, PreviewOpensOnThePageWidthAndFitsTheWholePage)
{
    Report r;
    r.loadFromString("report name=P paper=A4\n  title height=6\n    text 0 0 50 6 : Wydruk\n");
    r.prepare();
    ReportPreview pv(r.prepared());
    pv.resize(900, 700);
    pv.show();
    QCoreApplication::processEvents();
    auto* zoom = pv.findChild<QComboBox*>("zoom");
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->currentText(), "Szerokość strony");
    auto* scroll = pv.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Pixels per millimetre come from the logical DPI.
    const double pxPerMm = scroll->widget()->logicalDpiX() / 25.4;
    // The page's width fills the window's width, with room for the vertical scroll bar.
    const int room = scroll->viewport()->width();
    // The page fills the viewport's width without overflowing it, within 40 px.
    EXPECT_LE(scroll->widget()->width(), room);
    EXPECT_GT(scroll->widget()->width(), room - 40);
    EXPECT_NEAR(pv.zoom() * 210 * pxPerMm, scroll->widget()->width() - 2, 2);
    zoom->setCurrentIndex(zoom->findText("Cała strona"));
    // "Cała strona" shrinks the page until it fits the viewport both ways.
    EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    zoom->setCurrentIndex(zoom->findText("100%"));
    EXPECT_DOUBLE_EQ(pv.zoom(), 1.0);
}

TEST_F(ReportEngine, PrintingWithoutPreviewOnAMissingPrinterFails)
{
    Report r;
    r.loadFromString("report name=P\n  title height=6\n    text 0 0 50 6 : Wydruk\n");
    r.prepare();
    try {
        // An unknown printer name is reported by name rather than printing elsewhere.
        r.printDirect("Nie ma takiej drukarki");
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), "Nie znaleziono drukarki \"Nie ma takiej drukarki\".");
    }
}

TEST_F(ReportEngine, PdfPrintAndPreview)
{
    auto ds = test::tableOf({{"NAZWA", FieldType::String}, {"KWOTA", FieldType::Numeric}},
                            {{Value("Należności zaległe"), zl("1234.5")}});
    Report r;
    r.loadFromString(R"(report name=Pdf title="Raport: próba" paper=A4 orientation=landscape
  dataset ds
  data D dataset=ds height=8
    text 0 0 80 8 : [ds.NAZWA]
    text 90 0 50 8 format="# ### ##0.00 zł" : [ds.KWOTA]
  pagefooter height=6
    text 0 0 100 6 : Strona: [Page#] z [TotalPages#]
)");
    r.bindDataset("ds", ds.get());
    r.prepare();
    // prepare(false) appends a second copy, so every check expects two pages, each numbered 1 of
    // 1.
    r.prepare(false);
    QTemporaryDir dir;
    // Uses the external pdftotext tool and waits up to 30 seconds for it.
    auto pdfText = [](const QString& path) {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString pdf = dir.filePath("r.pdf");
    r.exportPdf(pdf);
    QString text = pdfText(pdf);
    EXPECT_EQ(text.count("Należności zaległe"), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains("1 234,50 zł"));
    EXPECT_EQ(text.count("Strona: 1 z 1"), 2);
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished(30000);
    QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains("Pages:           2")) << qPrintable(meta);
    EXPECT_TRUE(meta.contains("842 x 595 pts")) << qPrintable(meta); // A4 landscape

    // Printing without preview: a PDF printer stands in for paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("druk.pdf"));
    // print sends both prepared pages to the PDF printer.
    r.print(printer);
    EXPECT_EQ(pdfText(dir.filePath("druk.pdf")).count("Należności zaległe"), 2);

    // The preview returns when closed; from it the pages are saved as PDF.
    ui::ScriptedModal modal;
    const QString saved = dir.filePath("z_podgladu.pdf");
    modal.push([&](QDialog* d) {
        auto* pv = qobject_cast<ReportPreview*>(d);
        EXPECT_NE(pv, nullptr);
        if (!pv)
            return int(QDialog::Rejected);
        EXPECT_EQ(pv->windowTitle(), "Raport: próba");
        EXPECT_EQ(pv->findChild<QLabel*>("pageCount")->text(), "z 2");
        // On the first page Previous is disabled; after moving to the last page, Next is.
        EXPECT_FALSE(pv->findChild<QToolButton*>("btnPrev")->isEnabled());
        pv->findChild<QToolButton*>("btnNext")->click();
        EXPECT_EQ(pv->currentPage(), 1);
        EXPECT_FALSE(pv->findChild<QToolButton*>("btnNext")->isEnabled());
        pv->findChild<QToolButton*>("btnPdf")->click();
        return int(QDialog::Accepted);
    });
    modal.push([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(fd, nullptr);
        if (!fd)
            return int(QDialog::Rejected);
        fd->selectFile(saved);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(r.showPrepared(), QDialog::Accepted);
    EXPECT_EQ(modal.shown, QStringList({"ReportPreview", "SavePdfDialog"}));
    EXPECT_EQ(pdfText(saved).count("Należności zaległe"), 2);
}
