/*
 * Turns a parsed template and its bound datasets into a PreparedReport of drawn pages. Report
 * holds the template, the dataset bindings, the variables and a TextMeasures kept from one prepare
 * to the next; prepare builds an Engine that runs one pass, or two when the template uses the
 * total page count. The first of two passes only counts pages and records band layouts, and the
 * printing pass writes DrawOps, reusing those layouts while they keep their shape. In each pass
 * runBlock walks a block's rows, opening and closing groups, and printBand lays out, breaks and
 * places bands. Every engine failure reaches the caller as ReportError.
 */
#include "Report.h"
#include "ReportPreview.h"
#include "platform/data/Dataset.h"
#include "platform/ui/Messages.h"
#include <QFontMetricsF>
#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace orven::wydruk {

namespace {

// Tolerance in mm for comparing positions and heights, so that float rounding neither breaks a
// page nor grows an object that fits.
constexpr double kEps = 0.001;
constexpr double kPadMm = 0.5; // text inset left/right (see renderPage)
constexpr double kVPadMm = 0.4; // top and bottom inset together

// Characters with a code below this use the per-face table of advances; any other character makes
// textWidth measure its whole text through QFontMetricsF.
constexpr int kAdvances = 0x180;

// Advances of the Latin letters (Polish ones included) of a face, measured once per
// process as they are met: kerning is off, so a line of them is as wide as their sum,
// without shaping it.
using Advances = std::array<float, kAdvances>;
// The key takes every FontSpec field that layoutFont uses, so two specs share a table only when
// they give the same QFont. Each slot starts at -1, meaning not yet measured. The arrays are
// heap-allocated and never removed from the thread's hash, so the raw pointers TextMeasures keeps
// stay valid while that thread lives, even when the hash rehashes.
Advances& advancesOf(const FontSpec& f)
{
    thread_local QHash<QString, std::shared_ptr<Advances>> known;
    const QString key
        = QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
    // operator[] inserts an empty pointer for a new key, which the next lines fill.
    auto& a = known[key];
    if (!a) {
        a = std::make_shared<Advances>();
        a->fill(-1.0f);
    }
    return *a;
}

// An expression whose value may differ between the counting pass and the printing pass.
bool changesBetweenPasses(const ExprPtr& e)
{
    // No expression (no visibility condition, or a literal text part) is constant.
    if (!e)
        return false;
    // In the counting pass TotalPages yields the current page number, not the run's total; Date
    // and Time read the clock each time they are evaluated.
    if (e->kind == Expr::Builtin_
        && (e->index == int(Builtin::TotalPages) || e->index == int(Builtin::Date) || e->index == int(Builtin::Time)))
        return true;
    // Arguments are searched recursively, so a builtin nested anywhere in the expression counts.
    return std::any_of(e->args.begin(), e->args.end(), [](const ExprPtr& a) { return changesBetweenPasses(a); });
}

// Only the band's own condition and its objects' conditions and text parts are looked at; child
// bands are asked on their own when printBand reaches them.
bool changesBetweenPasses(const Band& b)
{
    if (changesBetweenPasses(b.visible))
        return true;
    for (const ReportObject& o : b.objects) {
        if (changesBetweenPasses(o.visible))
            return true;
        for (const TextPart& t : o.parts)
            if (changesBetweenPasses(t.expr))
                return true;
    }
    return false;
}

} // namespace

// A text wrapped in an object of a font and width: the legal texts, notes and the
// company's lines come back the same on every document of a serial print.
struct WrapKey {
    QString text;
    int font = 0;
    double width = 0;
    // Width is compared exactly: the same object gives the same double on every document, so
    // repeated texts still hit the cache.
    bool operator==(const WrapKey& o) const { return font == o.font && width == o.width && text == o.text; }
};
// Hashes the same three fields operator== compares, keeping equal keys in one bucket.
size_t qHash(const WrapKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.width); }

// What measuring the template's texts needs, kept by the report from one prepare to
// the next: a serial print prepares the same template once per document, and the
// words of its labels, names and places recur from one document to the next.
struct TextMeasures {
    // Indexed by the template's font index, like every vector here.
    std::vector<QFontMetricsF> metrics;
    // Line spacing converted from layout units to mm; for example 300 units at 720/25.4 units per
    // mm is about 10.58 mm.
    std::vector<double> lineMm;
    // Pointers into advancesOf's per-thread tables.
    std::vector<Advances*> advances;
    // Each font's hash is emptied whole once it reaches 8192 words (see wordWidth).
    std::vector<QHash<QString, double>> wordWidths; // by font index
    // Emptied whole at 1024 entries (see wrap).
    QHash<WrapKey, QStringList> wrapped; // a text's lines
    // Keyed by band address, which stays valid because setTemplate drops these measures together
    // with the template they describe.
    std::unordered_map<const Band*, bool> changing; // changesBetweenPasses, as first asked

    // wordWidths is sized up front because wordWidth indexes it by font without growing it.
    explicit TextMeasures(const ReportTemplate& t) : wordWidths(size_t(t.fonts.size()))
    {
        for (const FontSpec& f : t.fonts) {
            const QFontMetricsF fm(layoutFont(f));
            metrics.push_back(fm);
            lineMm.push_back(fm.lineSpacing() / kUnitsPerMm);
            advances.push_back(&advancesOf(f));
        }
    }
};

namespace {

// Exact values add into sum; once any Double arrives isDouble is set and aggregate returns dsum
// plus sum as a double. count counts every row, including rows whose argument is null.
struct Acc {
    Money sum;
    double dsum = 0;
    bool isDouble = false;
    std::int64_t count = 0;
};

// o points into the template. y and h are band-relative mm that layout may move or grow; x and w
// start at the template's values and change only for a widened number.
struct Placed {
    const ReportObject* o;
    double y, h;
    QStringList lines;
    double x = 0, w = 0; // a number wider than its object widens it
};

struct Layout {
    // The band's height after its texts grew, used to advance m_y.
    double height = 0;
    std::vector<Placed> objs;
};

// Lexicographic by Value::compare; when one key is a prefix of the other the shorter sorts first.
struct KeyLess {
    bool operator()(const std::vector<Value>& a, const std::vector<Value>& b) const
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (int c = Value::compare(a[i], b[i]))
                return c < 0;
        return a.size() < b.size();
    }
};

// Rows of a detail data set by their key values, in data set order; built once and
// dropped when the data set's rows are replaced (a detail query reopened).
struct DetailIndex {
    // Reset to false by assigning a fresh DetailIndex when the dataset reports dataChanged.
    bool built = false;
    // Each list holds row numbers in ascending order, since detailRows scans rows from 0 upward.
    std::map<std::vector<Value>, std::vector<int>, KeyLess> rows;
};

} // namespace

// Made by prepare for one run and discarded after it. As an EvalContext it feeds evaluate with
// fields, variables, builtins and aggregates from the current position of the walk.
class Engine : public EvalContext {
public:
    // Precondition: the report has a template; prepare checks this before building the engine.
    Engine(Report& r, TextMeasures& tm) : m_r(r), m_t(*r.m_tmpl), m_tm(tm) { }
    // The dataChanged handlers capture this, so they are disconnected before the engine goes away
    // while the datasets live on.
    ~Engine()
    {
        for (auto& c : m_watch)
            QObject::disconnect(c);
    }

    // Progress, passes and replay are set here; runPass then resets everything else per pass.
    void run(bool clearPrevious)
    {
        resolve();
        if (clearPrevious)
            m_r.m_prepared.clear();
        m_r.m_prepared.setTitle(m_t.title.isEmpty() ? m_t.name : m_t.title);
        // Two passes only when some expression asks for the total page count.
        int passes = m_t.usesTotalPages ? 2 : 1;
        m_progressTotal = 0;
        // Progress counts only root rows, once per pass; for example 500 root rows over two passes
        // give a total of 1000.
        for (int root : m_t.roots)
            m_progressTotal += passes * m_r.m_datasets[size_t(m_t.blocks[size_t(root)].dataset)]->rowCount();
        m_progressDone = 0;
        for (int pass = 1; pass <= passes; ++pass) {
            // Every pass but the last is dry: it adds no pages and writes no outline.
            m_dry = pass < passes;
            m_memoAt = 0;
            // Replay starts at the first recorded layout of the counting pass.
            m_replay = !m_dry;
            runPass();
            // After a pass its page counts per run become the totals TotalPages reports in the
            // next pass.
            m_runTotals = m_runPages;
        }
    }

    // EvalContext
    Value field(int ref) const override
    {
        // A dataset driven by a block uses the engine's row; any other dataset is read at its own
        // cursor.
        int ds = m_t.fieldRefs[size_t(ref)].dataset;
        Dataset* d = m_r.m_datasets[size_t(ds)];
        int row = m_curRow[size_t(ds)] >= 0 ? m_curRow[size_t(ds)] : d->recNo();
        // A row out of range, such as an empty dataset's cursor, gives a null value.
        if (row < 0 || row >= d->rowCount())
            return {};
        return d->valueAt(row, m_fieldIdx[size_t(ref)]);
    }
    Value variable(int v) const override { return m_r.m_vars[size_t(v)]; }
    Value builtin(Builtin b) const override
    {
        switch (b) {
        case Builtin::Page: return Value(m_pageInRun);
        case Builtin::TotalPages:
            // For example, printing page 3 of a run the counting pass found 7 pages long yields 7;
            // during the counting pass it yields 3.
            return Value(m_dry || size_t(m_run) >= m_runTotals.size() ? m_pageInRun : m_runTotals[size_t(m_run)]);
        case Builtin::Date: return Value(QDate::currentDate());
        case Builtin::Time: return Value(QTime::currentTime());
        // The 1-based row number within the current block, since runBlock increments it before
        // printing the row's band; 0 outside any block.
        case Builtin::Line: return Value(m_curBlock >= 0 ? m_line[size_t(m_curBlock)] : 0);
        }
        return {};
    }
    Value aggregate(int a) const override
    {
        const Acc& acc = m_acc[size_t(a)];
        // COUNT returns the number of rows accumulated; every other function returns the sum.
        if (m_t.aggregates[size_t(a)].func == "COUNT")
            return Value(acc.count);
        if (acc.isDouble)
            return Value(acc.dsum + acc.sum.toDouble());
        return Value(acc.sum);
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        throw ReportError(QStringLiteral("Raport \"%1\": %2").arg(m_t.name, why));
    }

    // Only datasets that some block or field reference uses must be bound and open; others may
    // stay unbound.
    void resolve()
    {
        auto& ds = m_r.m_datasets;
        std::vector<bool> used(size_t(m_t.datasets.size()), false);
        for (auto& b : m_t.blocks)
            used[size_t(b.dataset)] = true;
        for (auto& f : m_t.fieldRefs)
            used[size_t(f.dataset)] = true;
        for (int i = 0; i < m_t.datasets.size(); ++i) {
            if (!used[size_t(i)])
                continue;
            if (!ds[size_t(i)])
                fail(QStringLiteral("zbiór danych \"%1\" nie został podłączony").arg(m_t.datasets[i]));
            if (!ds[size_t(i)]->isActive())
                fail(QStringLiteral("zbiór danych \"%1\" nie jest otwarty").arg(m_t.datasets[i]));
        }
        // m_fieldIdx ends up parallel to fieldRefs, so field(ref) reads its column without a name
        // lookup.
        for (auto& f : m_t.fieldRefs) {
            int idx = ds[size_t(f.dataset)]->fieldIndex(f.field);
            if (idx < 0)
                fail(QStringLiteral("nieznane pole \"%1\" w zbiorze danych \"%2\"")
                         .arg(f.field, m_t.datasets[f.dataset]));
            m_fieldIdx.push_back(idx);
        }
        // Indexes are built lazily by detailRows on first use.
        m_detailIdx.assign(m_t.blocks.size(), {});
        for (size_t b = 0; b < m_t.blocks.size(); ++b) {
            if (m_t.blocks[b].keys.empty())
                continue;
            // A changed dataset, for instance a detail query reopened when setRow moves its
            // master, invalidates that block's index so it is rebuilt from the new rows.
            m_watch.push_back(QObject::connect(ds[size_t(m_t.blocks[b].dataset)], &Dataset::dataChanged,
                                               [this, b] { m_detailIdx[b] = {}; }));
        }
        // Aggregates grouped by the block whose rows they count, so accumulate visits only those.
        m_aggByBlock.assign(m_t.blocks.size(), {});
        for (size_t a = 0; a < m_t.aggregates.size(); ++a)
            m_aggByBlock[size_t(m_t.aggregates[a].countBlock)].push_back(int(a));
    }

    // Resets all per-pass state so both passes start identically; replaying the counting pass's
    // layouts depends on this.
    void runPass()
    {
        m_curRow.assign(size_t(m_t.datasets.size()), -1);
        m_line.assign(m_t.blocks.size(), 0);
        m_acc.assign(m_t.aggregates.size(), Acc {});
        m_runPages.assign(1, 0);
        m_run = 0;
        m_pageInRun = 0;
        m_repeat.clear();
        m_pendingReset = false;
        // Only the first page carries the title band.
        startPage(true);
        for (int root : m_t.roots)
            runBlock(root);
        // The summary comes after every root block, before the last page's footer.
        if (m_t.summary)
            printBand(*m_t.summary);
        endPage();
    }

    // Pages --------------------------------------------------------------------
    double pageBottom() const
    {
        // The lowest y a body band may reach: the footer's height is kept free above the bottom
        // margin.
        return m_t.paper.height() - m_t.margins.bottom() - (m_t.pageFooter ? m_t.pageFooter->height : 0);
    }

    void startPage(bool first)
    {
        // A group with resetPage asked for a new run: page numbers restart at 1 and a new slot for
        // the run's total is added.
        if (m_pendingReset) {
            ++m_run;
            m_runPages.push_back(0);
            m_pageInRun = 0;
            m_pendingReset = false;
        }
        ++m_pageInRun;
        // Holds the run's pages so far; at the end of the pass it is the run's total.
        m_runPages[size_t(m_run)] = m_pageInRun;
        // The counting pass keeps m_page null, and put then draws nothing.
        m_page = m_dry ? nullptr : &m_r.m_prepared.addPage(m_t.paper);
        for (size_t a = 0; a < m_acc.size(); ++a)
            if (m_t.aggregates[a].reset == AggregateDef::PerPage)
                m_acc[a] = Acc {};
        m_y = m_t.margins.top();
        m_bodyTop = m_y;
        // Bands printed while a page starts are never sent to another page by printBand, so
        // headers cannot start a chain of new pages.
        m_inPageStart = true;
        if (first && m_t.titleBand)
            printBand(*m_t.titleBand);
        if (m_t.pageHeader && (!first || m_t.pageHeader->firstPage))
            printBand(*m_t.pageHeader);
        // Repeated headers of the open blocks and groups, outermost first, in the order they were
        // pushed.
        for (const Band* b : m_repeat)
            printBand(*b);
        m_inPageStart = false;
        // The body's top after the headers; atPageTop measures against it.
        m_bodyTop = m_y;
    }

    void endPage()
    {
        // The footer goes at a fixed place above the bottom margin, wherever the body ended. It
        // goes through bandLayout so that it takes part in replay like any other band.
        if (!m_t.pageFooter)
            return;
        const Band& f = *m_t.pageFooter;
        if (!visible(f.visible))
            return;
        Layout L = bandLayout(f);
        put(L, m_t.paper.height() - m_t.margins.bottom() - f.height);
    }

    void newPage()
    {
        endPage();
        startPage(false);
    }

    // True while no body band has been printed on this page; used so that a band too big for any
    // page does not request new pages forever.
    bool atPageTop() const { return m_y <= m_bodyTop + kEps; }

    // Bands --------------------------------------------------------------------
    bool visible(const ExprPtr& e) const { return !e || evaluate(*e, *this).toBool(); }

    // A word's width in a font: the labels and the words of names and addresses repeat
    // on every row, and measuring shapes the text each time.
    double wordWidth(int font, const QString& word) const
    {
        // Each font's hash is emptied whole when it reaches 8192 words, dropping the names printed
        // only once along with the rest.
        QHash<QString, double>& widths = m_tm.wordWidths[size_t(font)];
        auto it = widths.constFind(word);
        if (it != widths.cend())
            return *it;
        const double w = m_tm.metrics[size_t(font)].horizontalAdvance(word);
        if (widths.size() >= 8192)
            widths.clear(); // a long report's names each seen once
        widths.insert(word, w);
        return w;
    }

    // With kerning off a line is exactly as wide as the sum of its characters' advances, so for
    // example "12,50" costs five table lookups and no shaping.
    double textWidth(int font, QStringView text) const
    {
        Advances& adv = *m_tm.advances[size_t(font)];
        double w = 0;
        for (QChar c : text) {
            if (c.unicode() >= kAdvances)
                return m_tm.metrics[size_t(font)].horizontalAdvance(text.toString());
            float& a = adv[c.unicode()];
            // -1 marks an advance not yet measured; it is measured once and kept in the shared
            // table.
            if (a < 0)
                a = float(m_tm.metrics[size_t(font)].horizontalAdvance(c));
            w += a;
        }
        return w;
    }

    // The cache is emptied whole at 1024 entries; a hit returns the lines without measuring
    // anything.
    QStringList wrap(const QString& text, int font, double widthMm) const
    {
        WrapKey key {text, font, widthMm};
        auto it = m_tm.wrapped.constFind(key);
        if (it != m_tm.wrapped.cend())
            return *it;
        QStringList out = wrapWords(text, font, widthMm);
        if (m_tm.wrapped.size() >= 1024)
            m_tm.wrapped.clear(); // a long report's names and addresses each seen once
        m_tm.wrapped.insert(std::move(key), out);
        return out;
    }

    // Greedy wrap: each word joins the line while line, space and word fit. Words are split on
    // single spaces, so a run of spaces gives empty words of zero width that keep the spaces. The
    // width is at least 1 unit, and each '\n' paragraph yields at least one line, even an empty
    // one.
    QStringList wrapWords(const QString& text, int font, double widthMm) const
    {
        const QFontMetricsF& fm = m_tm.metrics[size_t(font)];
        const double width = std::max(1.0, widthMm * kUnitsPerMm);
        const double space = fm.horizontalAdvance(u' ');
        QStringList out;
        for (const QString& para : text.split(u'\n')) {
            QString line;
            double lineW = 0;
            bool empty = true;
            for (QString w : para.split(u' ')) {
                double ww = wordWidth(font, w);
                if (!empty && lineW + space + ww > width) {
                    out << line;
                    line.clear();
                    lineW = 0;
                    empty = true;
                }
                // A word wider than the object is cut by characters.
                while (ww > width && w.size() > 1) {
                    if (!empty) {
                        out << line;
                        line.clear();
                        lineW = 0;
                        empty = true;
                    }
                    int n = 1;
                    while (n < w.size() && fm.horizontalAdvance(w.left(n + 1)) <= width)
                        ++n;
                    out << w.left(n);
                    w = w.mid(n);
                    // The rest of the word is measured directly, not through the word cache.
                    ww = fm.horizontalAdvance(w);
                }
                if (empty) {
                    line = w;
                    lineW = ww;
                    empty = false;
                } else {
                    line += u' ' + w;
                    lineW += space + ww;
                }
            }
            // The paragraph's last line is always emitted, so an empty paragraph keeps its blank
            // line.
            out << line;
        }
        return out;
    }

    // Default formats, used for outline texts.
    static QString text(const Value& v) { return formatValue(v, {}, {}); }

    // *number ends true only when there are parts, every literal is at most 4 characters once
    // trimmed, and every expression is Integer, Numeric or Double: an amount followed by " zł"
    // counts, while "Razem: " before an amount does not.
    QString text(const ReportObject& o, bool* number = nullptr) const
    {
        // A number: numeric values with at most a unit ("zł", "ha") around them.
        QString s;
        if (number)
            *number = !o.parts.empty();
        for (const TextPart& p : o.parts) {
            if (!p.expr) {
                s += p.literal;
                if (number)
                    *number = *number && p.literal.trimmed().size() <= 4;
                continue;
            }
            const Value v = evaluate(*p.expr, *this);
            if (number) {
                const FieldType t = v.type();
                *number = *number && (t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double);
            }
            s += formatValue(v, o.numberFormat, o.dateFormat);
        }
        return s;
    }

    // A band's objects with their texts laid out. Nothing printed is cut: a text that
    // needs more lines than its object holds grows, and what lies below it in its
    // columns moves down by as much (frames around it grow with it), the band too; a
    // text too wide for its object wraps at its words, except a number, which widens
    // its object away from its alignment instead of losing a digit.
    Layout layout(const Band& b) const
    {
        Layout L;
        double bottom = 0, templateBottom = 0;
        bool grown = false;
        for (const ReportObject& o : b.objects) {
            if (!visible(o.visible))
                continue;
            // Starts at the template's geometry; only texts may change it below.
            Placed p {&o, o.y, o.h, {}, o.x, o.w};
            if (o.kind == ReportObject::Text) {
                bool number = true;
                QString t = text(o, &number);
                // The width left for text between the left and right insets.
                const double inner = o.w - 2 * kPadMm;
                if (o.wrap) {
                    p.lines = wrap(t, o.font, inner);
                } else {
                    // A non-wrapping text still keeps its explicit line breaks.
                    p.lines = t.contains(u'\n') ? t.split(u'\n') : QStringList {t};
                    double widest = 0;
                    for (const QString& l : p.lines)
                        widest = std::max(widest, textWidth(o.font, l) / kUnitsPerMm);
                    // A number widens away from its alignment: with x 100, w 20 and widest 25, p.w
                    // is 25 + 1 + 0.1 = 26.1; right-aligned x becomes 93.9, centred x 96.95, and
                    // left-aligned x stays at 100 while the number grows to the right.
                    if (widest > inner + kEps) {
                        if (number) {
                            p.w = widest + 2 * kPadMm + 0.1;
                            if (o.halign == 2)
                                p.x = o.x + o.w - p.w;
                            else if (o.halign == 1)
                                p.x = o.x - (p.w - o.w) / 2;
                        } else {
                            // A text that is not a number wraps at its words even when the object
                            // has wrapping off.
                            p.lines = wrap(t, o.font, inner);
                        }
                    }
                }
                // The height its lines need: lines times line spacing plus the vertical insets.
                const double need = p.lines.size() * m_tm.lineMm[size_t(o.font)] + kVPadMm;
                if (need > p.h + kEps && (o.stretch || need > o.h + kEps)) {
                    p.h = need;
                    grown = true;
                }
            }
            // The template's lowest edge among visible objects, a negative height counting as 0;
            // used to measure how far growth went past the band.
            templateBottom = std::max(templateBottom, o.y + std::max(0.0, o.h));
            L.objs.push_back(std::move(p));
        }
        if (grown) {
            // Rows are evened out first so that pushDown sees every cell's final growth.
            growRows(L.objs);
            pushDown(L.objs);
        }
        for (const Placed& p : L.objs)
            bottom = std::max(bottom, p.y + std::max(0.0, p.h));
        // A stretching band fits its content but never shrinks below its height. A grown fixed
        // band adds only the growth past its template bottom: band 10, template bottom 8, grown
        // bottom 12 gives 12; a grown bottom of 9.5 leaves 10.
        if (b.stretch)
            L.height = std::max(b.height, bottom);
        else if (grown)
            L.height = b.height + std::max(0.0, bottom - std::max(b.height, templateBottom));
        else
            L.height = b.height;
        return L;
    }

    // The framed or filled cells of one row (the same top and height in the template)
    // grow as one: a cell taking another line never leaves its neighbours short.
    static void growRows(std::vector<Placed>& objs)
    {
        // A cell is a framed or filled object other than a line.
        const auto boxed = [](const ReportObject& o) { return o.kind != ReportObject::Line && (o.frame || o.hasFill); };
        for (Placed& a : objs) {
            if (!boxed(*a.o))
                continue;
            // Matching is on the template's y and h, so all cells of one template row take the
            // tallest grown height among them.
            for (const Placed& b : objs)
                if (boxed(*b.o) && std::abs(a.o->y - b.o->y) < kEps && std::abs(a.o->h - b.o->h) < kEps)
                    a.h = std::max(a.h, b.h);
        }
    }

    // Objects starting below a grown one, in the columns it covers, move down by its
    // growth (and by its own move); an object around a grown one (a frame) grows.
    static void pushDown(std::vector<Placed>& objs)
    {
        // Objects are handled from the top down by template y, so every object above has its final
        // shift before the ones below it are moved.
        const size_t n = objs.size();
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return objs[a].o->y < objs[b].o->y; });
        std::vector<double> shift(n, 0.0);
        auto across = [&](const ReportObject& a, const ReportObject& b) {
            return a.x < b.x + b.w - kEps && b.x < a.x + a.w - kEps;
        };
        for (size_t k = 0; k < n; ++k) {
            const size_t i = order[k];
            const ReportObject& oi = *objs[i].o;
            for (size_t m = 0; m < k; ++m) {
                const size_t j = order[m];
                const ReportObject& oj = *objs[j].o;
                // Growth is the placed height over the template height.
                const double growth = objs[j].h - oj.h;
                // Objects that neither grew nor moved, or share no columns with i, push nothing.
                if (growth + shift[j] <= kEps || !across(oi, oj))
                    continue;
                // Only objects starting strictly above i push it: an object at y 5 grown by 3 and
                // itself shifted by 2 moves i by 5, the largest such push winning.
                if (oj.y + kEps < oi.y)
                    shift[i] = std::max(shift[i], shift[j] + growth);
            }
        }
        for (size_t i = 0; i < n; ++i)
            objs[i].y += shift[i];
        // An enclosing object keeps its margin under each shorter object inside it: a frame at y
        // 0, h 20 around a text at y 5, h 10 grown to 14 keeps its gap of 5, so it ends at 24.
        for (size_t i = 0; i < n; ++i) {
            const ReportObject& oi = *objs[i].o;
            // Lines are neither stretched nor treated as frames.
            if (oi.kind == ReportObject::Line)
                continue;
            double end = objs[i].y + objs[i].h;
            for (size_t j = 0; j < n; ++j) {
                const ReportObject& oj = *objs[j].o;
                if (j == i || !across(oi, oj))
                    continue;
                const bool inside = oj.y >= oi.y - kEps && oj.y + oj.h <= oi.y + oi.h + kEps && oj.h < oi.h;
                if (inside)
                    end = std::max(end, objs[j].y + objs[j].h + (oi.y + oi.h - oj.y - oj.h));
            }
            objs[i].h = end - objs[i].y;
        }
    }

    // Page coordinates are band-relative positions plus the left margin and the band's top; the
    // counting pass has no page and draws nothing.
    void put(const Layout& L, double top)
    {
        if (!m_page)
            return;
        for (const Placed& p : L.objs) {
            const ReportObject& o = *p.o;
            DrawOp op;
            // The cast keeps the numeric value, so the kinds must be listed in the same order in
            // both enums.
            op.kind = DrawOp::Kind(int(o.kind));
            op.x = float(m_t.margins.left() + p.x);
            op.y = float(top + p.y);
            op.w = float(p.w);
            op.h = float(p.h);
            op.halign = quint8(o.halign);
            op.valign = quint8(o.valign);
            op.frame = quint8(o.frame);
            op.penWidth = float(o.frameWidth);
            op.color = o.color;
            // The fill is made opaque so that 0 keeps meaning no fill in the DrawOp.
            op.fill = o.hasFill ? (o.fill | 0xff000000u) : 0;
            if (o.kind == ReportObject::Text) {
                // Template font indexes are mapped to the prepared report's table, where equal
                // specs share one entry.
                op.font = m_r.m_prepared.fontIndex(m_t.fonts[size_t(o.font)]);
                op.text = p.lines.size() == 1 ? p.lines.front() : p.lines.join(u'\n');
            } else if (o.kind == ReportObject::Picture) {
                // The key is the address of the template's image, so a picture on every page is
                // stored once; it is unique only while the template is held.
                op.image = m_r.m_prepared.imageIndex(m_t.images[size_t(o.image)],
                                                     qint64(reinterpret_cast<quintptr>(&m_t.images[size_t(o.image)])));
            }
            m_page->ops.push_back(std::move(op));
        }
    }

    // Cuts a layout at `avail` mm: what fits, and the rest moved to the top.
    std::pair<Layout, Layout> split(const Layout& L, double avail) const
    {
        // Objects wholly above the cut stay; those wholly below move up by avail; one that
        // straddles the cut is split in two.
        Layout first, rest;
        for (const Placed& p : L.objs) {
            if (p.y + p.h <= avail + kEps) {
                first.objs.push_back(p);
                continue;
            }
            if (p.y >= avail - kEps) {
                Placed r = p;
                r.y -= avail;
                rest.objs.push_back(r);
                continue;
            }
            Placed a = p, b = p;
            a.h = avail - p.y;
            b.y = 0;
            b.h = p.h - a.h;
            if (p.o->kind == ReportObject::Text) {
                double lh = m_tm.lineMm[size_t(p.o->font)];
                int fit = std::max(0, int(std::floor((a.h - kVPadMm) / lh + kEps)));
                fit = std::min<int>(fit, int(p.lines.size()));
                a.lines = p.lines.mid(0, fit);
                b.lines = p.lines.mid(fit);
                b.h = b.lines.size() * lh + kVPadMm;
                // When every line fitted only the upper part is kept, still reaching down to the
                // cut.
                if (b.lines.isEmpty()) {
                    first.objs.push_back(a);
                    continue;
                }
            }
            first.objs.push_back(a);
            rest.objs.push_back(b);
        }
        // The part fills the page down to the cut; the rest's height comes from its own objects.
        first.height = avail;
        for (auto& p : rest.objs)
            rest.height = std::max(rest.height, p.y + p.h);
        return {std::move(first), std::move(rest)};
    }

    // The counting pass's layouts are replayed by the printing pass: both walk the same
    // rows in the same order, so a band whose texts cannot change between them lays out
    // the same. They stay in step while every band laid out again (the one with the page
    // count) keeps its shape; one that changes it stops the replay.
    Layout bandLayout(const Band& b)
    {
        // The counting pass records layouts in the order bands are laid out, up to kMemoBands.
        if (m_dry) {
            Layout L = layout(b);
            if (m_memo.size() < kMemoBands)
                m_memo.push_back({&b, L});
            return L;
        }
        // The printing pass takes the records in the same order; a different band at this point
        // means the two passes have diverged, and replay stops for the rest of the pass.
        if (m_replay && m_memoAt < m_memo.size() && m_memo[m_memoAt].band == &b) {
            Memo& m = m_memo[m_memoAt++];
            // Each record is used once, so its layout is moved out.
            if (!changes(b))
                return std::move(m.layout);
            Layout L = layout(b);
            // A changing band is laid out again; if its height or any object's place differs from
            // the counting pass, later pagination can differ too, so replay stops.
            m_replay = sameShape(L, m.layout);
            return L;
        }
        // Once replay stops it stays off for the pass and every band is laid out afresh.
        m_replay = false;
        return layout(b);
    }

    bool changes(const Band& b) const
    {
        // Asked once per band and kept in TextMeasures, so later prepares of the same template
        // skip the expression walk.
        auto [it, inserted] = m_tm.changing.try_emplace(&b, false);
        if (inserted)
            it->second = changesBetweenPasses(b);
        return it->second;
    }

    // Compares only the height and each object's y and h: texts may differ, as "3" and "12" for a
    // page total, while the positions stay the same.
    static bool sameShape(const Layout& a, const Layout& b)
    {
        if (std::abs(a.height - b.height) > kEps || a.objs.size() != b.objs.size())
            return false;
        for (size_t i = 0; i < a.objs.size(); ++i)
            if (std::abs(a.objs[i].y - b.objs[i].y) > kEps || std::abs(a.objs[i].h - b.objs[i].h) > kEps)
                return false;
        return true;
    }

    void printBand(const Band& b)
    {
        if (!visible(b.visible))
            return;
        Layout L = bandLayout(b);
        // Bands printed while a page is starting never move; other bands move when they reach
        // below pageBottom.
        if (!m_inPageStart && m_y + L.height > pageBottom() + kEps) {
            if (b.breakable) {
                // A breakable band is cut at the page bottom again and again, each part placed
                // before a new page starts, until the rest fits.
                while (m_y + L.height > pageBottom() + kEps) {
                    auto [part, rest] = split(L, pageBottom() - m_y);
                    // When nothing fitted, a page top means nothing ever will, so the rest is
                    // printed overflowing; otherwise it retries on a new page.
                    if (rest.height >= L.height - kEps) { // nothing fitted here
                        if (atPageTop())
                            break;
                        newPage();
                        continue;
                    }
                    put(part, m_y);
                    newPage();
                    L = std::move(rest);
                }
            } else if (!atPageTop()) {
                newPage();
                L = bandLayout(b); // page numbers may have changed
            }
        }
        // Places the whole band, or the rest left after cutting, at the current position.
        put(L, m_y);
        m_y += L.height;
        // Children come after their parent and handle their own page breaks.
        for (const auto& c : b.children)
            printBand(*c);
    }

    // Data ---------------------------------------------------------------------
    void setRow(int ds, int row)
    {
        m_curRow[size_t(ds)] = row;
        Dataset* d = m_r.m_datasets[size_t(ds)];
        // The cursor moves only when it differs, since moving it can reopen follower datasets and
        // so rebuild their detail indexes.
        if (row >= 0 && d->recNo() != row)
            d->moveTo(row); // lets followers (details) reopen
    }

    void accumulate(int block)
    {
        for (int a : m_aggByBlock[size_t(block)]) {
            const AggregateDef& def = m_t.aggregates[size_t(a)];
            Acc& acc = m_acc[size_t(a)];
            // The count grows for every row; a null or missing argument leaves only the sum
            // unchanged.
            ++acc.count;
            if (!def.arg)
                continue;
            Value v = evaluate(*def.arg, *this);
            if (v.isNull())
                continue;
            if (v.type() == FieldType::Double) {
                acc.isDouble = true;
                acc.dsum += v.toDouble();
            } else {
                // Checked like the expressions: a sum out of range is a report error, not a wrong total.
                std::int64_t r = 0;
                // Overflow throws std::overflow_error, which asReportError turns into ReportError.
                if (__builtin_add_overflow(acc.sum.units(), v.toMoney().units(), &r))
                    throw std::overflow_error("Kwota poza zakresem.");
                acc.sum = Money::fromUnits(r);
            }
        }
    }

    void resetAggs(AggregateDef::Reset kind, int block, int group)
    {
        for (size_t a = 0; a < m_acc.size(); ++a) {
            const AggregateDef& d = m_t.aggregates[a];
            // A negative group matches every group of the block.
            if (d.reset == kind && d.resetBlock == block && (group < 0 || d.resetGroup == group))
                m_acc[a] = Acc {};
        }
    }

    void startGroup(const DataBlock& d, int id, int g, bool firstRow)
    {
        const Group& grp = d.groups[size_t(g)];
        // A new-page or reset-page group starting after the block's first row moves to a new page
        // unless already at a page top, a reset also beginning a new run.
        if ((grp.newPage || grp.resetPage) && !firstRow && !atPageTop()) {
            if (grp.resetPage)
                m_pendingReset = true;
            newPage();
        } else if (grp.resetPage && !firstRow) {
            m_pendingReset = true;
            newPage();
        } else if (grp.newPage && firstRow && !atPageTop()) {
            newPage();
        }
        // Only the aggregates that reset at this block and this group are cleared.
        resetAggs(AggregateDef::PerGroup, id, g);
        if (grp.header) {
            printBand(*grp.header);
            if (grp.header->repeat)
                m_repeat.push_back(grp.header.get());
        }
        // After the header, which may have moved to the next page.
        if (grp.outline && !m_dry)
            m_r.m_prepared.addOutline(text(evaluate(*grp.outline, *this)), g);
    }

    void endGroup(const DataBlock& d, int g)
    {
        const Group& grp = d.groups[size_t(g)];
        // The header is dropped from the repeated ones before the footer prints, so a footer
        // carried onto a new page is not preceded by it.
        if (grp.header && grp.header->repeat && !m_repeat.empty() && m_repeat.back() == grp.header.get())
            m_repeat.pop_back();
        if (grp.footer)
            printBand(*grp.footer);
    }

    void runBlock(int id)
    {
        const DataBlock& d = m_t.blocks[size_t(id)];
        Dataset* ds = m_r.m_datasets[size_t(d.dataset)];
        // A block without keys takes all its dataset's rows; a detail block takes those whose key
        // fields equal the master's current values.
        std::vector<int> all;
        const std::vector<int>* found = &all;
        if (d.keys.empty()) {
            all.resize(size_t(ds->rowCount()));
            for (int r = 0; r < ds->rowCount(); ++r)
                all[size_t(r)] = r;
        } else {
            std::vector<Value> masterKeys;
            for (auto& k : d.keys)
                masterKeys.push_back(field(k.second));
            const auto& byKey = detailRows(id);
            // A null master key finds nothing, just as detailRows leaves out detail rows with a
            // null key.
            const bool nullKey
                = std::any_of(masterKeys.begin(), masterKeys.end(), [](const Value& v) { return v.isNull(); });
            auto it = nullKey ? byKey.end() : byKey.find(masterKeys);
            if (it == byKey.end())
                return;
            found = &it->second;
        }
        const std::vector<int>& rows = *found;
        if (rows.empty())
            return;

        // Saved so that after this nested run the enclosing master reads its own row, cursor and
        // line number again.
        int savedRow = m_curRow[size_t(d.dataset)];
        int savedCursor = ds->recNo();
        int savedBlock = m_curBlock;
        resetAggs(AggregateDef::PerBlock, id, -1);
        m_line[size_t(id)] = 0;
        m_curBlock = id;
        // Headers pushed while this block runs are dropped when it ends.
        size_t repeatDepth = m_repeat.size();
        // The first row is set before the header so that it shows that row's fields.
        setRow(d.dataset, rows.front());
        if (d.header) {
            printBand(*d.header);
            if (d.header->repeat)
                m_repeat.push_back(d.header.get());
        }
        const int ng = int(d.groups.size());
        std::vector<Value> prev(static_cast<size_t>(ng));
        for (size_t i = 0; i < rows.size(); ++i) {
            if (d.parent < 0)
                reportProgress();
            setRow(d.dataset, rows[i]);
            std::vector<Value> keys(static_cast<size_t>(ng));
            for (int g = 0; g < ng; ++g)
                keys[size_t(g)] = evaluate(*d.groups[size_t(g)].key, *this);
            // The outermost group whose key changed; the first row opens every group (level 0),
            // and ng means no group changed. Two nulls count as equal.
            int level = i == 0 ? 0 : ng;
            for (int g = 0; i > 0 && g < ng; ++g)
                if (!(keys[size_t(g)].isNull() == prev[size_t(g)].isNull()
                      && Value::compare(keys[size_t(g)], prev[size_t(g)]) == 0)) {
                    level = g;
                    break;
                }
            if (i > 0 && level < ng) {
                setRow(d.dataset, rows[i - 1]); // footers show the group's last row
                // Groups close innermost first, the reverse of their opening.
                for (int g = ng - 1; g >= level; --g)
                    endGroup(d, g);
                setRow(d.dataset, rows[i]);
            }
            for (int g = level; g < ng; ++g)
                startGroup(d, id, g, i == 0);
            prev = keys;
            // With newPage set each row after the first starts a page unless it already stands at
            // a page top.
            if (d.newPage && i > 0 && !atPageTop())
                newPage();
            m_curBlock = id;
            ++m_line[size_t(id)];
            printBand(d.band);
            accumulate(id);
            for (int det : d.details) {
                runBlock(det);
                // Restored after each detail so that Line and the next row refer to this block.
                m_curBlock = id;
            }
        }
        for (int g = ng - 1; g >= 0; --g)
            endGroup(d, g);
        m_repeat.resize(repeatDepth);
        if (d.footer)
            printBand(*d.footer);
        m_curRow[size_t(d.dataset)] = savedRow;
        // The saved cursor is restored only while it is still a valid row.
        if (savedCursor >= 0 && ds->recNo() != savedCursor && savedCursor < ds->rowCount())
            ds->moveTo(savedCursor);
        m_curBlock = savedBlock;
    }

    // Built on first use by scanning every row; rows with any null key field are left out, and
    // lists keep row order.
    const std::map<std::vector<Value>, std::vector<int>, KeyLess>& detailRows(int id)
    {
        DetailIndex& idx = m_detailIdx[size_t(id)];
        if (!idx.built) {
            const DataBlock& d = m_t.blocks[size_t(id)];
            Dataset* ds = m_r.m_datasets[size_t(d.dataset)];
            std::vector<Value> key(d.keys.size());
            for (int r = 0; r < ds->rowCount(); ++r) {
                bool ok = true;
                for (size_t k = 0; k < d.keys.size() && ok; ++k) {
                    key[k] = ds->valueAt(r, m_fieldIdx[size_t(d.keys[k].first)]);
                    ok = !key[k].isNull();
                }
                if (ok)
                    idx.rows[key].push_back(r);
            }
            idx.built = true;
        }
        return idx.rows;
    }

    void reportProgress()
    {
        ++m_progressDone;
        // The callback receives rows done and the expected total over all passes.
        if (m_r.onProgress)
            m_r.onProgress(m_progressDone, m_progressTotal);
    }

    Report& m_r;
    const ReportTemplate& m_t;
    std::vector<DetailIndex> m_detailIdx;
    std::vector<QMetaObject::Connection> m_watch;
    int m_progressDone = 0, m_progressTotal = 0;
    std::vector<int> m_fieldIdx;
    TextMeasures& m_tm;
    struct Memo {
        const Band* band;
        Layout layout;
    };
    static constexpr size_t kMemoBands = 4096; // a long report's further bands are laid out twice
    std::vector<Memo> m_memo;
    size_t m_memoAt = 0;
    bool m_replay = false;
    std::vector<std::vector<int>> m_aggByBlock;
    std::vector<int> m_curRow;
    std::vector<int> m_line;
    std::vector<Acc> m_acc;
    std::vector<const Band*> m_repeat;
    // Pages per run in the current pass, and the totals the previous pass found.
    std::vector<int> m_runPages, m_runTotals;
    int m_run = 0, m_pageInRun = 0, m_curBlock = -1;
    bool m_dry = false, m_inPageStart = false, m_pendingReset = false;
    PreparedPage* m_page = nullptr;
    double m_y = 0, m_bodyTop = 0;
};

Report::Report(QObject* parent) : QObject(parent) { }
Report::~Report() = default;

namespace {

// Every failure of the engine reaches its callers as one type, ReportError.
template <typename F> auto asReportError(F&& f)
{
    // ReportError passes unchanged; overflow_error becomes a fixed range message; any other
    // std::exception keeps its message in the text. Exceptions of other types propagate as they
    // are.
    try {
        return f();
    } catch (const ReportError&) {
        throw;
    } catch (const std::overflow_error&) {
        throw ReportError(QStringLiteral("Błąd raportu: wartość poza zakresem liczb."));
    } catch (const std::exception& e) {
        throw ReportError(QStringLiteral("Błąd raportu: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace

void Report::loadFromString(const QString& text)
{
    asReportError([&] { setTemplate(ReportTemplate::parse(text)); });
}
void Report::loadFromFile(const QString& path)
{
    asReportError([&] { setTemplate(ReportTemplate::load(path)); });
}

// Measures are dropped because they are indexed by the old template's fonts and bands; bindings
// become one null per template dataset and variables return to their defaults. Prepared pages are
// kept.
void Report::setTemplate(std::shared_ptr<const ReportTemplate> t)
{
    m_tmpl = std::move(t);
    m_measures.reset();
    m_datasets.assign(size_t(m_tmpl->datasets.size()), nullptr);
    clearVariables();
}

void Report::bindDataset(const QString& name, Dataset* ds)
{
    if (!m_tmpl)
        throw ReportError(QStringLiteral("Raport nie ma szablonu."));
    // Binding a null dataset is accepted here; resolve fails later only if the template uses that
    // dataset.
    int i = m_tmpl->datasetIndex(name);
    if (i < 0)
        throw ReportError(QStringLiteral("Raport \"%1\" nie ma zbioru danych \"%2\"").arg(m_tmpl->name, name));
    m_datasets[size_t(i)] = ds;
}

void Report::unbindDatasets() { std::fill(m_datasets.begin(), m_datasets.end(), nullptr); }

// One matching pair of single or double quotes is stripped: 'abc' gives abc, while 'abc" is kept
// whole. Quotes inside are left as they are.
bool Report::setQuotedVariable(const QString& name, const QString& quoted)
{
    QString text = quoted;
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return setVariable(name, Value(text));
}

bool Report::setVariable(const QString& name, const Value& v)
{
    // Without a template or with an unknown name nothing is set and false is returned.
    if (!m_tmpl)
        return false;
    int i = m_tmpl->variableIndex(name);
    if (i < 0)
        return false;
    m_vars[size_t(i)] = v;
    return true;
}

void Report::clearVariables()
{
    m_vars.clear();
    if (!m_tmpl)
        return;
    // An empty default gives a null value, any other a string value.
    for (const QString& d : m_tmpl->variableDefaults)
        m_vars.push_back(d.isEmpty() ? Value() : Value(d));
}

void Report::prepare(bool clearPrevious)
{
    if (!m_tmpl)
        throw ReportError(QStringLiteral("Raport nie ma szablonu."));
    // A list still arriving in slices is printed whole.
    for (Dataset* ds : m_datasets)
        if (ds)
            ds->fetchRest();
    asReportError([&] {
        // Measures are made once per template and kept across prepares, so a serial print measures
        // recurring texts only once.
        if (!m_measures)
            m_measures = std::make_unique<TextMeasures>(*m_tmpl);
        // With clearPrevious false the new pages are appended to those already prepared.
        Engine e(*this, *m_measures);
        e.run(clearPrevious);
    });
}

int Report::showPrepared(QWidget* parent)
{
    // A modal preview of the pages prepared so far; its result is returned.
    ReportPreview dlg(m_prepared, parent);
    return orven::ui::execModal(&dlg);
}

int Report::showReport(QWidget* parent, bool clearPrevious)
{
    prepare(clearPrevious);
    return showPrepared(parent);
}

void Report::print(QPrinter& printer) const { m_prepared.print(printer); }

namespace {
// One hook shared by every Report in the process.
Report::DirectPrintTarget& directPrintTarget()
{
    static Report::DirectPrintTarget target;
    return target;
}
} // namespace

// Returns the previous hook so that a caller can put it back.
Report::DirectPrintTarget Report::setDirectPrintTarget(DirectPrintTarget target)
{
    std::swap(directPrintTarget(), target);
    return target;
}

void Report::printDirect(const QString& printerName) const
{
    // When a hook is set it receives the report and the printer name, and nothing is printed here.
    if (directPrintTarget()) {
        directPrintTarget()(*this, printerName);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // An empty name leaves QPrinter's default printer.
    if (!printerName.isEmpty()) {
        // Qt would quietly fall back to another printer for an unknown name.
        if (!QPrinterInfo::availablePrinterNames().contains(printerName))
            throw ReportError(QStringLiteral("Nie znaleziono drukarki \"%1\".").arg(printerName));
        printer.setPrinterName(printerName);
    }
    if (!printer.isValid())
        throw ReportError(QStringLiteral("Nie można rozpocząć wydruku."));
    m_prepared.print(printer);
}

} // namespace orven::wydruk
