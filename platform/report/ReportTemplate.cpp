/*
 * Turns the indented text of a report template into a ReportTemplate object, and throws
 * ReportError with a 1-based line number on the first problem it finds. parseLine splits one line
 * into a keyword, positional args, key=value attributes and optional content after a colon.
 * parseTree nests these lines by indentation. Builder then walks the tree in two passes,
 * declarations first and then bands and data blocks, and fills the template's parallel tables
 * (fonts, field references, aggregates, images, blocks). Aggregate scopes come from the band kind
 * and block being built, held in Builder's m_kind, m_block and m_group. Aggregate targets are
 * resolved only after every block name is known.
 */
#include "ReportTemplate.h"
#include <QFile>
#include <QHash>
#include <QSet>
#include <cmath>

namespace orven::wydruk {

namespace {

// One template line: keyword lowercased, bare tokens in args, name=value tokens in attrs with
// lowercased names, and the text after an unquoted ':' in content.
struct Node {
    int line = 0;
    // Count of leading spaces and tabs; a tab counts as one, the same as a space.
    int indent = 0;
    QString keyword;
    QStringList args;
    QHash<QString, QString> attrs;
    QString content;
    // Tells "text ... :" with empty content apart from a line with no colon at all.
    bool hasContent = false;
    std::vector<Node> children;
};

// A template may come from a shared database: its nesting and its sizes are bounded.
constexpr int kMaxTemplateDepth = 32;
// Millimetres; bounds every number read through toMm, including font sizes.
constexpr double kMaxMm = 10000;

[[noreturn]] void failAt(int line, const QString& why)
{
    throw ReportError(QStringLiteral("Szablon raportu, wiersz %1: %2").arg(line).arg(why));
}

// Quoted runs join the surrounding characters into one token, so font="Times New Roman" yields the
// single attribute font=Times New Roman. Inside quotes a backslash takes the next character
// literally, and ':' or spaces do not end the token.
Node parseLine(const QString& raw, int lineNo)
{
    Node n;
    n.line = lineNo;
    int i = 0;
    while (i < raw.size() && (raw[i] == u' ' || raw[i] == u'\t'))
        ++i;
    n.indent = i;
    QStringList tokens;
    while (i < raw.size()) {
        if (raw[i].isSpace()) {
            ++i;
            continue;
        }
        // The first ':' outside quotes ends token parsing; the rest of the line, minus one leading
        // space, is content. "text 0 0 50 5 bold: Suma" gives content "Suma".
        if (raw[i] == u':') {
            n.hasContent = true;
            n.content = raw.mid(i + 1);
            if (n.content.startsWith(u' '))
                n.content.remove(0, 1);
            break;
        }
        QString tok;
        bool quotedValue = false;
        while (i < raw.size() && !raw[i].isSpace() && raw[i] != u':') {
            if (raw[i] == u'"') {
                quotedValue = true;
                ++i;
                while (i < raw.size() && raw[i] != u'"') {
                    if (raw[i] == u'\\' && i + 1 < raw.size())
                        ++i;
                    tok += raw[i++];
                }
                // Also reached when a backslash is the last character inside the quotes.
                if (i >= raw.size())
                    failAt(lineNo, QStringLiteral("niezamknięty cudzysłów"));
                ++i;
                continue;
            }
            tok += raw[i++];
        }
        Q_UNUSED(quotedValue);
        tokens << tok;
    }
    if (tokens.isEmpty())
        failAt(lineNo, QStringLiteral("brak słowa kluczowego"));
    // The keyword is case-insensitive; attribute values keep their case.
    n.keyword = tokens.takeFirst().toLower();
    for (const QString& t : tokens) {
        // Only an '=' after the first character makes an attribute, so "=x" stays a positional
        // arg. A repeated attribute name keeps the last value.
        int eq = t.indexOf(u'=');
        if (eq > 0)
            n.attrs.insert(t.left(eq).toLower(), t.mid(eq + 1));
        else
            n.args << t;
    }
    return n;
}

// Lines into a tree by indentation.
std::vector<Node> parseTree(const QString& text)
{
    std::vector<Node> roots;
    std::vector<Node*> stack;
    const QStringList lines = text.split(u'\n');
    // Children are appended to vectors, so keep an index path instead of raw pointers.
    std::vector<std::vector<size_t>> dummy;
    Q_UNUSED(dummy);
    struct Frame {
        int indent;
        std::vector<Node>* list;
        size_t idx;
    };
    std::vector<Frame> frames;
    for (int ln = 0; ln < lines.size(); ++ln) {
        QString raw = lines[ln];
        // Accepts CRLF files.
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        QString t = raw.trimmed();
        // Blank lines and lines whose first non-blank character is '#' are skipped but still
        // counted, so reported line numbers match the file.
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        Node n = parseLine(raw, ln + 1);
        // Pops every frame at the same or deeper indentation, so the new line becomes a child of
        // the nearest shallower line. With indents 0, 4, 2, the line at 2 becomes a second child
        // of the line at 0.
        while (!frames.empty() && frames.back().indent >= n.indent)
            frames.pop_back();
        // At most kMaxTemplateDepth nested levels; a line that would open one more fails.
        if (frames.size() >= size_t(kMaxTemplateDepth))
            failAt(n.line, QStringLiteral("zagnieżdżenie głębsze niż %1 poziomy").arg(kMaxTemplateDepth));
        std::vector<Node>* list = frames.empty() ? &roots : &(*frames.back().list)[frames.back().idx].children;
        list->push_back(std::move(n));
        // A frame holds its vector and an index instead of a Node pointer, since later push_backs
        // into that vector may move its nodes.
        frames.push_back({list->back().indent, list, list->size() - 1});
    }
    Q_UNUSED(stack);
    return roots;
}

double toMm(const QString& s, int line)
{
    bool ok;
    double v = s.toDouble(&ok);
    if (!ok)
        failAt(line, QStringLiteral("oczekiwano liczby zamiast \"%1\"").arg(s));
    // Written as a negated test so that NaN and infinities also fail: "10001" and "nan" are
    // rejected, "-50" passes.
    if (!(std::fabs(v) <= kMaxMm))
        failAt(line, QStringLiteral("wartość \"%1\" poza zakresem %2 mm").arg(s).arg(kMaxMm));
    return v;
}

// Accepts exactly six hex digits with an optional '#': "#FF8000" gives red 255, green 128, blue 0;
// "FFF" is rejected.
QRgb toColor(const QString& s, int line)
{
    QString h = s.startsWith(u'#') ? s.mid(1) : s;
    bool ok;
    uint v = h.toUInt(&ok, 16);
    if (!ok || h.size() != 6)
        failAt(line, QStringLiteral("zły kolor \"%1\"").arg(s));
    return qRgb((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// True for a bare arg equal to the name in any case (e.g. "bold"), or for an attribute valued yes,
// true or 1 in any case. "bold=no" and absence both give false.
bool flag(const Node& n, const char* name)
{
    for (const QString& a : n.args)
        if (a.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    QString v = n.attrs.value(QLatin1String(name)).toLower();
    return v == "yes" || v == "true" || v == "1";
}

// Serves as the NameScope for parseExpression, so names and aggregates met inside expressions are
// recorded straight into the template being built.
class Builder : public NameScope {
public:
    explicit Builder(ReportTemplate& t) : m_t(t) { }

    int datasetIndex(const QString& name) const override { return m_t.datasetIndex(name); }
    int variableIndex(const QString& name) const override { return m_t.variableIndex(name); }
    // Deduplicates by dataset and case-insensitive field name, so every use of one field shares a
    // single index into fieldRefs.
    int fieldRef(int ds, const QString& field) override
    {
        for (size_t i = 0; i < m_t.fieldRefs.size(); ++i)
            if (m_t.fieldRefs[i].dataset == ds && m_t.fieldRefs[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        m_t.fieldRefs.push_back({ds, field});
        return int(m_t.fieldRefs.size() - 1);
    }
    // The reset scope follows the kind of band being filled. Group bands reset per group, block
    // bands per block, page bands per page, and anything else per report. Page and report
    // aggregates leave countBlock as constructed for resolveAggregates to settle.
    int aggregate(const QString& func, ExprPtr arg, const QString& bandName) override
    {
        AggregateDef a;
        a.func = func;
        a.arg = std::move(arg);
        a.bandName = bandName;
        switch (m_kind) {
        case Band::GroupHeader:
        case Band::GroupFooter:
            a.reset = AggregateDef::PerGroup;
            a.resetBlock = m_block;
            a.resetGroup = m_group;
            a.countBlock = m_block;
            break;
        case Band::Header:
        case Band::Footer:
        case Band::Data:
            a.reset = AggregateDef::PerBlock;
            a.resetBlock = m_block;
            a.countBlock = m_block;
            break;
        case Band::PageHeader:
        case Band::PageFooter: a.reset = AggregateDef::PerPage; break;
        default: a.reset = AggregateDef::PerReport; break;
        }
        m_t.aggregates.push_back(a);
        // Parallel to m_t.aggregates, so resolveAggregates can report errors at the aggregate's
        // own line.
        m_aggLines.push_back(m_line);
        return int(m_t.aggregates.size() - 1);
    }

    void build(const std::vector<Node>& roots)
    {
        if (roots.empty() || roots[0].keyword != "report")
            failAt(roots.empty() ? 1 : roots[0].line, QStringLiteral("szablon musi zaczynać się od \"report\""));
        const Node& r = roots[0];
        if (roots.size() > 1)
            failAt(roots[1].line, QStringLiteral("jeden raport w szablonie"));
        m_t.name = r.attrs.value("name");
        m_t.title = r.attrs.value("title");
        if (r.attrs.contains("language"))
            m_t.scriptLanguage = r.attrs.value("language");
        // Font size is changed only when given; the rest of the default comes from FontSpec as
        // constructed.
        m_defaultFont.family = r.attrs.value("font", QStringLiteral("Arial")); // the designer's default face
        if (r.attrs.contains("size"))
            m_defaultFont.size = toMm(r.attrs.value("size"), r.line);
        readPaper(r);
        // Declarations first so that expressions anywhere may use them.
        for (const Node& n : r.children) {
            if (n.keyword == "dataset") {
                if (n.args.size() != 1)
                    failAt(n.line, QStringLiteral("dataset wymaga nazwy"));
                if (m_t.datasetIndex(n.args[0]) >= 0)
                    failAt(n.line, QStringLiteral("powtórzony zbiór danych"));
                m_t.datasets << n.args[0];
            } else if (n.keyword == "variable") {
                if (n.args.size() != 1)
                    failAt(n.line, QStringLiteral("variable wymaga nazwy"));
                m_t.variables << n.args[0];
                // Kept parallel to variables; a missing default is stored as an empty value.
                m_t.variableDefaults << n.attrs.value("default");
            } else if (n.keyword == "image") {
                readImage(n);
            }
        }
        for (const Node& n : r.children) {
            m_line = n.line;
            const QString& k = n.keyword;
            if (k == "dataset" || k == "variable" || k == "image")
                continue;
            // A repeated title, pageheader, pagefooter or summary replaces the earlier one.
            if (k == "title")
                m_t.titleBand = band(n, Band::Title);
            else if (k == "pageheader")
                m_t.pageHeader = band(n, Band::PageHeader);
            else if (k == "pagefooter")
                m_t.pageFooter = band(n, Band::PageFooter);
            else if (k == "summary")
                m_t.summary = band(n, Band::Summary);
            else if (k == "data")
                m_t.roots.push_back(dataBlock(n, -1));
            else
                failAt(n.line, QStringLiteral("nieznany element \"%1\"").arg(n.keyword));
        }
        // Runs last because an aggregate may name a data band declared later in the file.
        resolveAggregates();
    }

private:
    // Paper is "a4", "a5" or "WxH" in millimetres; the value is lowercased, so "A4" and "210X297"
    // also work. Orientation swaps the sides when needed: "100x50" with portrait becomes 50 by
    // 100, and a square sheet is never swapped.
    void readPaper(const Node& r)
    {
        QString p = r.attrs.value("paper", "A4").toLower();
        QSizeF sz;
        if (p == "a4")
            sz = {210, 297};
        else if (p == "a5")
            sz = {148, 210};
        else {
            QStringList wh = p.split(u'x');
            if (wh.size() != 2)
                failAt(r.line, QStringLiteral("nieznany papier \"%1\"").arg(p));
            sz = {toMm(wh[0], r.line), toMm(wh[1], r.line)};
        }
        QString o = r.attrs.value("orientation", "portrait").toLower();
        if (o == "landscape" && sz.width() < sz.height())
            sz.transpose();
        else if (o == "portrait" && sz.width() > sz.height())
            sz.transpose();
        else if (o != "landscape" && o != "portrait")
            failAt(r.line, QStringLiteral("nieznana orientacja \"%1\"").arg(o));
        m_t.paper = sz;
        if (r.attrs.contains("margins")) {
            QStringList m = r.attrs.value("margins").split(u',');
            if (m.size() != 4)
                failAt(r.line, QStringLiteral("margins: cztery liczby"));
            // Four comma-separated numbers in QMarginsF order: left, top, right, bottom.
            m_t.margins = QMarginsF(toMm(m[0], r.line), toMm(m[1], r.line), toMm(m[2], r.line), toMm(m[3], r.line));
        }
    }

    void readImage(const Node& n)
    {
        if (n.args.size() != 1)
            failAt(n.line, QStringLiteral("image wymaga nazwy"));
        QImage img;
        if (n.attrs.contains("src")) {
            // Only the program's own resources: a template from a database must not read files.
            QString src = n.attrs.value("src");
            if (!src.startsWith(":/"))
                failAt(n.line, QStringLiteral("obraz tylko z zasobów programu (\":/...\")"));
            img.load(src);
        } else {
            // Without src the image must come from a base64 "data" attribute; an absent or
            // undecodable one ends as a null image and fails just below.
            img.loadFromData(QByteArray::fromBase64(n.attrs.value("data").toLatin1()));
        }
        if (img.isNull())
            failAt(n.line, QStringLiteral("nie można wczytać obrazu \"%1\"").arg(n.args[0]));
        // imageNames and images stay parallel; pictures find an image by the first matching name.
        m_t.imageNames << n.args[0];
        m_t.images.push_back(img);
    }

    ExprPtr expr(const QString& text, int line)
    {
        try {
            auto e = parseExpression(text, *this);
            if (e->usesTotalPages())
                m_t.usesTotalPages = true;
            return e;
        } catch (const ReportError& e) {
            failAt(line, e.text());
        }
    }

    // Splits text content into literal and expression parts. A backslash escapes the next
    // character ("\n" gives a newline, "\[" a bracket), "[[" gives a literal '[', and "[...]" is
    // an expression. "Suma: [sum(x)] zł" yields "Suma: ", sum(x), " zł".
    std::vector<TextPart> content(const QString& text, int line)
    {
        std::vector<TextPart> parts;
        QString lit;
        auto flush = [&] {
            if (!lit.isEmpty()) {
                parts.push_back({lit, nullptr});
                lit.clear();
            }
        };
        for (int i = 0; i < text.size(); ++i) {
            QChar c = text[i];
            if (c == u'\\' && i + 1 < text.size()) {
                QChar d = text[++i];
                lit += d == u'n' ? QChar(u'\n') : d;
            } else if (c == u'[' && i + 1 < text.size() && text[i + 1] == u'[') {
                lit += u'[';
                ++i;
            } else if (c == u'[') {
                int j = i + 1;
                QChar quote;
                // A ']' inside a single- or double-quoted string within the expression does not
                // close it.
                for (; j < text.size(); ++j) {
                    if (!quote.isNull()) {
                        if (text[j] == quote)
                            quote = QChar();
                    } else if (text[j] == u'\'' || text[j] == u'"')
                        quote = text[j];
                    else if (text[j] == u']')
                        break;
                }
                if (j >= text.size())
                    failAt(line, QStringLiteral("niezamknięte \"[\""));
                flush();
                parts.push_back({{}, expr(text.mid(i + 1, j - i - 1), line)});
                i = j;
            } else {
                lit += c;
            }
        }
        flush();
        return parts;
    }

    // Returns an index into m_t.fonts, adding the font only when no equal FontSpec exists. Family
    // and size fall back to the report default, but bold, italic and underline are read from this
    // node only.
    int font(const Node& n)
    {
        FontSpec f = m_defaultFont;
        if (n.attrs.contains("font"))
            f.family = n.attrs.value("font");
        if (n.attrs.contains("size"))
            f.size = toMm(n.attrs.value("size"), n.line);
        f.bold = flag(n, "bold");
        f.italic = flag(n, "italic");
        f.underline = flag(n, "underline");
        for (size_t i = 0; i < m_t.fonts.size(); ++i)
            if (m_t.fonts[i] == f)
                return int(i);
        m_t.fonts.push_back(f);
        return int(m_t.fonts.size() - 1);
    }

    ReportObject object(const Node& n)
    {
        ReportObject o;
        m_line = n.line;
        if (n.keyword == "text")
            o.kind = ReportObject::Text;
        else if (n.keyword == "line")
            o.kind = ReportObject::Line;
        else if (n.keyword == "rect")
            o.kind = ReportObject::Rect;
        else if (n.keyword == "picture")
            o.kind = ReportObject::Picture;
        else
            failAt(n.line, QStringLiteral("nieznany obiekt \"%1\"").arg(n.keyword));
        if (n.args.size() < 4)
            failAt(n.line, QStringLiteral("obiekt wymaga x y szerokość wysokość"));
        o.x = toMm(n.args[0], n.line);
        o.y = toMm(n.args[1], n.line);
        o.w = toMm(n.args[2], n.line);
        o.h = toMm(n.args[3], n.line);
        if (o.kind == ReportObject::Line) {
            o.w -= o.x;
            o.h -= o.y;
        } // given as x1 y1 x2 y2
        o.font = font(n);
        QString al = n.attrs.value("align", "left").toLower();
        // Encodes 0 = left, 1 = center, 2 = right; unknown values fall back to 0, and vertical
        // alignment below uses the same scheme.
        o.halign = al == "center" ? 1 : al == "right" ? 2 : 0;
        QString va = n.attrs.value("valign", "top").toLower();
        o.valign = va == "center" ? 1 : va == "bottom" ? 2 : 0;
        o.wrap = flag(n, "wrap");
        o.stretch = flag(n, "stretch");
        o.numberFormat = n.attrs.value("format");
        o.dateFormat = n.attrs.value("dateformat");
        QString fr = n.attrs.value("frame").toLower();
        if (fr == "all")
            o.frame = FrameLeft | FrameTop | FrameRight | FrameBottom;
        else
            for (QChar c : fr)
                o.frame |= c == u'l' ? FrameLeft
                    : c == u't'      ? FrameTop
                    : c == u'r'      ? FrameRight
                    : c == u'b'      ? FrameBottom
                                     : 0;
        // A rect with no frame attribute is framed on all four sides; frame="" still gives none.
        if (o.kind == ReportObject::Rect && !n.attrs.contains("frame"))
            o.frame = FrameLeft | FrameTop | FrameRight | FrameBottom;
        if (n.attrs.contains("width"))
            o.frameWidth = toMm(n.attrs.value("width"), n.line);
        if (n.attrs.contains("color"))
            o.color = toColor(n.attrs.value("color"), n.line);
        if (n.attrs.contains("fill")) {
            o.fill = toColor(n.attrs.value("fill"), n.line);
            o.hasFill = true;
        }
        if (n.attrs.contains("visible"))
            o.visible = expr(n.attrs.value("visible"), n.line);
        if (o.kind == ReportObject::Picture) {
            o.image = m_t.imageNames.indexOf(n.attrs.value("image"));
            if (o.image < 0)
                failAt(n.line, QStringLiteral("nieznany obraz \"%1\"").arg(n.attrs.value("image")));
        }
        // Only text objects take content; other kinds accept a colon only when nothing but spaces
        // follows it.
        if (o.kind == ReportObject::Text)
            o.parts = content(n.content, n.line);
        else if (n.hasContent && !n.content.trimmed().isEmpty())
            failAt(n.line, QStringLiteral("tylko text ma treść"));
        return o;
    }

    void fillBand(Band& b, const Node& n)
    {
        m_line = n.line;
        Band::Kind saved = m_kind;
        // A child band keeps the enclosing band's kind here, so its aggregates reset on the same
        // schedule as their parent's.
        m_kind = b.kind == Band::Child ? m_kind : b.kind;
        // Without a height attribute the band is 0 mm high.
        b.height = n.attrs.contains("height") ? toMm(n.attrs.value("height"), n.line) : 0;
        b.stretch = flag(n, "stretch");
        b.breakable = flag(n, "breakable");
        b.repeat = flag(n, "repeat");
        // Only the literal "no" (any case) turns off the first page; other values leave firstPage
        // as constructed.
        if (n.attrs.value("firstpage").toLower() == "no")
            b.firstPage = false;
        if (n.attrs.contains("visible"))
            b.visible = expr(n.attrs.value("visible"), n.line);
        for (const Node& c : n.children) {
            if (c.keyword == "child") {
                auto ch = std::make_shared<Band>();
                ch->kind = Band::Child;
                fillBand(*ch, c);
                b.children.push_back(ch);
            } else if (b.kind != Band::Data
                       || (c.keyword != "header" && c.keyword != "footer" && c.keyword != "group"
                           && c.keyword != "data")) {
                b.objects.push_back(object(c));
            }
        }
        m_kind = saved;
    }

    BandPtr band(const Node& n, Band::Kind kind)
    {
        auto b = std::make_shared<Band>();
        b->kind = kind;
        fillBand(*b, n);
        return b;
    }

    // Returns the new block's index in m_t.blocks. Recursion for detail blocks appends to
    // m_t.blocks, so the block is always reached again through its index, and the reference d
    // lives only in the scope below.
    int dataBlock(const Node& n, int parent)
    {
        if (n.args.isEmpty())
            failAt(n.line, QStringLiteral("data wymaga nazwy pasma"));
        // Block names are unique across the whole template in any case, since aggregates look
        // blocks up by name.
        for (auto& b : m_t.blocks)
            if (b.name.compare(n.args[0], Qt::CaseInsensitive) == 0)
                failAt(n.line, QStringLiteral("powtórzona nazwa pasma \"%1\"").arg(n.args[0]));
        int id = int(m_t.blocks.size());
        m_t.blocks.emplace_back();
        {
            DataBlock& d = m_t.blocks[id];
            d.name = n.args[0];
            d.parent = parent;
            d.dataset = m_t.datasetIndex(n.attrs.value("dataset"));
            if (d.dataset < 0)
                failAt(n.line, QStringLiteral("nieznany zbiór danych \"%1\"").arg(n.attrs.value("dataset")));
            d.newPage = flag(n, "newpage");
            if (n.attrs.contains("key")) {
                if (parent < 0)
                    failAt(n.line, QStringLiteral("key tylko w paśmie szczegółów"));
                // Pairs of detail=master fields separated by ';'; a bare name joins equal fields.
                // key="id_doc=id;rok" gives (id_doc, id) and (rok, rok).
                for (const QString& k : n.attrs.value("key").split(u';', Qt::SkipEmptyParts)) {
                    QStringList pair = k.split(u'=');
                    QString det = pair[0].trimmed(), mas = pair.value(1, pair[0]).trimmed();
                    int dref = fieldRef(d.dataset, det);
                    int mref = fieldRef(m_t.blocks[parent].dataset, mas);
                    m_t.blocks[id].keys.push_back({dref, mref});
                }
            }
        }
        // Saved and restored around the block so that a nested detail block leaves its parent's
        // aggregate scope as it found it.
        int savedBlock = m_block, savedGroup = m_group;
        m_block = id;
        m_group = -1;
        Band data;
        data.kind = Band::Data;
        fillBand(data, n);
        m_t.blocks[id].band = std::move(data);
        for (const Node& c : n.children) {
            m_line = c.line;
            if (c.keyword == "header")
                m_t.blocks[id].header = band(c, Band::Header);
            else if (c.keyword == "footer")
                m_t.blocks[id].footer = band(c, Band::Footer);
            else if (c.keyword == "group") {
                Group g;
                g.name = c.args.value(0);
                if (!c.attrs.contains("key"))
                    failAt(c.line, QStringLiteral("group wymaga key"));
                g.key = expr(c.attrs.value("key"), c.line);
                g.newPage = flag(c, "newpage");
                g.resetPage = flag(c, "resetpage");
                // Set to the index the group will get once pushed, so aggregates in its header and
                // footer record this group.
                m_group = int(m_t.blocks[id].groups.size());
                if (c.attrs.contains("outline"))
                    g.outline = expr(c.attrs.value("outline"), c.line);
                for (const Node& gc : c.children) {
                    if (gc.keyword == "header")
                        g.header = band(gc, Band::GroupHeader);
                    else if (gc.keyword == "footer")
                        g.footer = band(gc, Band::GroupFooter);
                    else
                        failAt(gc.line, QStringLiteral("w grupie tylko header i footer"));
                }
                m_group = -1;
                m_t.blocks[id].groups.push_back(std::move(g));
            } else if (c.keyword == "data") {
                // The detail index is stored in the parent only after the recursive call, which
                // has already appended the detail and its own details to m_t.blocks.
                int det = dataBlock(c, id);
                m_t.blocks[id].details.push_back(det);
            }
        }
        m_block = savedBlock;
        m_group = savedGroup;
        return id;
    }

    void resolveAggregates()
    {
        for (size_t i = 0; i < m_t.aggregates.size(); ++i) {
            AggregateDef& a = m_t.aggregates[i];
            // An explicit band name counts over that block. Otherwise a block-less aggregate from
            // a page, title or summary band counts over the first top-level data block, and fails
            // when there is none.
            if (!a.bandName.isEmpty()) {
                a.countBlock = -1;
                for (size_t b = 0; b < m_t.blocks.size(); ++b)
                    if (m_t.blocks[b].name.compare(a.bandName, Qt::CaseInsensitive) == 0)
                        a.countBlock = int(b);
                if (a.countBlock < 0)
                    failAt(m_aggLines[i], QStringLiteral("nieznane pasmo \"%1\"").arg(a.bandName));
            } else if (a.countBlock < 0) {
                if (m_t.roots.empty())
                    failAt(m_aggLines[i], QStringLiteral("%1 bez pasma danych").arg(a.func));
                a.countBlock = m_t.roots.front();
            }
        }
    }

    ReportTemplate& m_t;
    FontSpec m_defaultFont;
    Band::Kind m_kind = Band::Title;
    int m_block = -1, m_group = -1, m_line = 0;
    std::vector<int> m_aggLines;
};

} // namespace

// Linear, case-insensitive lookup; -1 when no dataset has that name.
int ReportTemplate::datasetIndex(const QString& n) const
{
    for (int i = 0; i < datasets.size(); ++i)
        if (datasets[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Same rule as datasetIndex, for variables.
int ReportTemplate::variableIndex(const QString& n) const
{
    for (int i = 0; i < variables.size(); ++i)
        if (variables[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Builds into a fresh template; any ReportError thrown while parsing propagates, and no partial
// template is returned.
std::shared_ptr<ReportTemplate> ReportTemplate::parse(const QString& text)
{
    auto t = std::make_shared<ReportTemplate>();
    Builder b(*t);
    b.build(parseTree(text));
    return t;
}

std::shared_ptr<ReportTemplate> ReportTemplate::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Nie można otworzyć szablonu raportu \"%1\"").arg(path));
    // The file is decoded as UTF-8; a file that cannot be opened throws before parsing starts.
    return parse(QString::fromUtf8(f.readAll()));
}

} // namespace orven::wydruk
