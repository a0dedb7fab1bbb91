#include "PreparedReport.h"
#include "platform/ini/IniFile.h"
#include <QBuffer>
#include <QSaveFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orven::wydruk {

QStringList fontFamilies(const QString& family)
{
    // The templates were laid out with the designer's faces: their metric twins first
    // (fonts-liberation2, or the same faces under the ChromeOS names), then a wide face
    // that has every Polish letter.
    static const QHash<QString, QStringList> twins = {
        {QStringLiteral("arial"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")}},
        {QStringLiteral("helvetica"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Helvetica")}},
        {QStringLiteral("times new roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Times New Roman")}},
        {QStringLiteral("courier new"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("Courier New")}},
    };
    QStringList out = twins.value(family.trimmed().toLower(), {family});
    if (!out.contains(QStringLiteral("Liberation Sans")))
        out << QStringLiteral("Liberation Sans");
    out << QStringLiteral("DejaVu Sans");
    return out;
}

QFont layoutFont(const FontSpec& f)
{
    QFont font;
    font.setFamilies(fontFamilies(f.family));
    font.setPixelSize(std::max(1, int(std::lround(f.size * 10)))); // 10 units per point
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

void PreparedReport::clear()
{
    m_pages.clear();
    m_fonts.clear();
    m_images.clear();
    m_imageKeys.clear();
    m_outline.clear();
    m_file.reset();
    m_fileEnd = 0;
    m_lastReadIndex = -1;
    m_lastRead = {};
}

PreparedPage& PreparedReport::addPage(QSizeF paper)
{
    // The page before is finished: beyond the resident ones it goes to the file.
    if (m_pages.size() >= size_t(kResidentPages))
        moveToFile(m_pages.back());
    m_pages.emplace_back();
    m_pages.back().paper = paper;
    return m_pages.back();
}

namespace {

// A page's ops as bytes: fixed fields, then each text's length and UTF-16 data.
struct OpRecord {
    quint8 kind, halign, valign, frame;
    quint16 font, image;
    float x, y, w, h, penWidth;
    quint32 color, fill, textLength;
};

QByteArray encodeOps(const std::vector<DrawOp>& ops)
{
    QByteArray out;
    qsizetype size = sizeof(quint32);
    for (const DrawOp& o : ops)
        size += qsizetype(sizeof(OpRecord)) + o.text.size() * 2;
    out.resize(size);
    char* d = out.data();
    const quint32 n = quint32(ops.size());
    std::memcpy(d, &n, sizeof n);
    d += sizeof n;
    for (const DrawOp& o : ops) {
        const OpRecord r {o.kind, o.halign, o.valign, o.frame,    o.font,  o.image, o.x,
                          o.y,    o.w,      o.h,      o.penWidth, o.color, o.fill,  quint32(o.text.size())};
        std::memcpy(d, &r, sizeof r);
        d += sizeof r;
        std::memcpy(d, o.text.constData(), size_t(o.text.size()) * 2);
        d += o.text.size() * 2;
    }
    return out;
}

bool decodeOps(const QByteArray& bytes, std::vector<DrawOp>& ops)
{
    const char* d = bytes.constData();
    const char* end = d + bytes.size();
    quint32 n = 0;
    if (end - d < qsizetype(sizeof n))
        return false;
    std::memcpy(&n, d, sizeof n);
    d += sizeof n;
    ops.clear();
    ops.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        OpRecord r;
        if (end - d < qsizetype(sizeof r))
            return false;
        std::memcpy(&r, d, sizeof r);
        d += sizeof r;
        if (end - d < qsizetype(r.textLength) * 2)
            return false;
        DrawOp o;
        o.kind = DrawOp::Kind(r.kind);
        o.halign = r.halign;
        o.valign = r.valign;
        o.frame = r.frame;
        o.font = r.font;
        o.image = r.image;
        o.x = r.x;
        o.y = r.y;
        o.w = r.w;
        o.h = r.h;
        o.penWidth = r.penWidth;
        o.color = r.color;
        o.fill = r.fill;
        o.text = QString(reinterpret_cast<const QChar*>(d), qsizetype(r.textLength));
        d += qsizetype(r.textLength) * 2;
        ops.push_back(std::move(o));
    }
    return true;
}

const QString kPageFileError = QStringLiteral("Nie można zapisać stron raportu w pliku tymczasowym.");

} // namespace

void PreparedReport::moveToFile(PreparedPage& pg)
{
    if (pg.offset >= 0)
        return;
    if (!m_file) {
        auto f = std::make_unique<QTemporaryFile>();
        if (!f->open())
            return; // no temporary folder: the pages stay in memory
        m_file = std::move(f);
    }
    // Pages are appended where the last one ended; the position moves only when a
    // page was read back meanwhile, so the file's buffer takes the writes.
    const QByteArray bytes = encodeOps(pg.ops);
    const qint64 at = m_fileEnd;
    if ((m_file->pos() != at && !m_file->seek(at)) || m_file->write(bytes) != bytes.size())
        throw ReportError(kPageFileError);
    m_fileEnd = at + bytes.size();
    pg.offset = at;
    std::vector<DrawOp>().swap(pg.ops);
}

const PreparedPage& PreparedReport::pageRef(int i) const
{
    const PreparedPage& pg = m_pages.at(size_t(i));
    if (pg.offset < 0)
        return pg;
    if (m_lastReadIndex == i)
        return m_lastRead;
    const qint64 next = size_t(i) + 1 < m_pages.size() && m_pages[size_t(i) + 1].offset >= 0
        ? m_pages[size_t(i) + 1].offset
        : m_fileEnd;
    if (!m_file->seek(pg.offset))
        throw ReportError(kPageFileError);
    const QByteArray bytes = m_file->read(next - pg.offset);
    m_lastReadIndex = -1;
    if (bytes.size() != next - pg.offset || !decodeOps(bytes, m_lastRead.ops))
        throw ReportError(QStringLiteral("Nie można odczytać stron raportu z pliku tymczasowego."));
    m_lastRead.paper = pg.paper;
    m_lastRead.offset = pg.offset;
    m_lastReadIndex = i;
    return m_lastRead;
}

PreparedPage PreparedReport::page(int i) const { return pageRef(i); }

quint16 PreparedReport::fontIndex(const FontSpec& f)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == f)
            return quint16(i);
    m_fonts.push_back(f);
    return quint16(m_fonts.size() - 1);
}

quint16 PreparedReport::imageIndex(const QImage& img, qint64 key)
{
    for (size_t i = 0; i < m_imageKeys.size(); ++i)
        if (m_imageKeys[i] == key)
            return quint16(i);
    m_images.push_back(img);
    m_imageKeys.push_back(key);
    return quint16(m_images.size() - 1);
}

// Fonts, metrics and shaped lines kept across the pages of one rendering: a report
// repeats its labels, names and amounts, and shaping (not the drawing) is what costs.
// Lines are kept in two generations of a bounded size, so the repeated ones stay while
// a long report's names and amounts, each printed once, do not pile up.
struct PreparedReport::TextShapes {
    struct Line {
        QList<QGlyphRun> runs;
        qreal width = 0;
    };
    static constexpr qsizetype kGeneration = 4096;
    std::vector<QFont> fonts;
    std::vector<QFontMetricsF> metrics;
    QHash<QString, Line> lines, older; // key: font index, then the line's text
    std::vector<Line> shaped; // one text's lines, copied: an insert may move the cache's entries

    explicit TextShapes(const std::vector<FontSpec>& specs)
    {
        fonts.reserve(specs.size());
        for (auto& f : specs) {
            fonts.push_back(layoutFont(f));
            metrics.emplace_back(fonts.back());
        }
    }

    // Called between texts, never while a text's lines are held.
    void age()
    {
        if (lines.size() < kGeneration)
            return;
        older = std::move(lines);
        lines = {};
    }

    const Line& line(quint16 font, QStringView text)
    {
        QString key;
        key.reserve(text.size() + 1);
        key.append(QChar(font)).append(text);
        auto it = lines.find(key);
        if (it != lines.end())
            return *it;
        auto old = older.find(key);
        if (old != older.end())
            return *lines.insert(key, *old);
        Line l;
        QTextLayout lay(text.toString(), fonts.at(font));
        QTextOption opt;
        opt.setWrapMode(QTextOption::NoWrap);
        lay.setTextOption(opt);
        lay.beginLayout();
        QTextLine tl = lay.createLine();
        if (tl.isValid()) {
            tl.setPosition(QPointF(0, 0));
            lay.endLayout();
            l.width = tl.horizontalAdvance();
            l.runs = tl.glyphRuns();
        } else {
            lay.endLayout();
        }
        return *lines.insert(key, std::move(l));
    }
};

void PreparedReport::renderPage(int index, QPainter& p, double pxPerMm) const
{
    TextShapes shapes(m_fonts);
    renderPage(index, p, pxPerMm, shapes);
}

namespace {

// An op's rectangle in layout units.
QRectF unitRect(const DrawOp& o)
{
    return QRectF(o.x * kUnitsPerMm, o.y * kUnitsPerMm, o.w * kUnitsPerMm, o.h * kUnitsPerMm);
}

// The pen of a line or a frame; made only where one is drawn, not for every text.
QPen linePen(const DrawOp& o)
{
    QPen pen(QColor::fromRgb(o.color));
    pen.setWidthF(o.penWidth * kUnitsPerMm);
    return pen;
}

void drawFrame(QPainter& p, const QRectF& r, quint8 frame, const QPen& pen)
{
    p.setPen(pen);
    // A whole frame is one path: a quarter of the drawing of four lines in a PDF. Its
    // corners are mitred, as square as where the square ends of four lines meet.
    if ((frame & (FrameLeft | FrameTop | FrameRight | FrameBottom))
        == (FrameLeft | FrameTop | FrameRight | FrameBottom)) {
        QPen mitred = pen;
        mitred.setJoinStyle(Qt::MiterJoin);
        p.setPen(mitred);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void PreparedReport::renderPage(int index, QPainter& p, double pxPerMm, TextShapes& shapes) const
{
    const PreparedPage& pg = pageRef(index);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Draw in layout units so fonts keep the size they were measured at.
    double s = pxPerMm / kUnitsPerMm;
    p.scale(s, s);
    for (const DrawOp& o : pg.ops)
        drawOp(p, o, shapes);
    p.restore();
}

void PreparedReport::drawOp(QPainter& p, const DrawOp& o, TextShapes& shapes) const
{
    const QRectF r = unitRect(o);
    switch (o.kind) {
    case DrawOp::Line:
        p.setPen(linePen(o));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case DrawOp::Picture: p.drawImage(r, m_images.at(o.image)); break;
    case DrawOp::Rect:
    case DrawOp::Text:
        if (o.fill)
            p.fillRect(r, QColor::fromRgb(o.fill));
        if (o.kind == DrawOp::Text && !o.text.isEmpty())
            drawText(p, o, r, shapes);
        if (o.frame)
            drawFrame(p, r, o.frame, linePen(o));
        break;
    }
}

void PreparedReport::drawText(QPainter& p, const DrawOp& o, const QRectF& r, TextShapes& shapes)
{
    const QFontMetricsF& fm = shapes.metrics.at(o.font);
    std::vector<TextShapes::Line>& shaped = shapes.shaped;
    shaped.clear();
    shapes.age();
    for (QStringView l : QStringView(o.text).split(u'\n'))
        shaped.push_back(shapes.line(o.font, l));
    const double lh = fm.lineSpacing();
    const double pad = 0.5 * kUnitsPerMm;
    const double total = lh * double(shaped.size());
    double top = r.top() + pad * 0.4;
    if (o.valign == 1)
        top = r.top() + (r.height() - total) / 2;
    else if (o.valign == 2)
        top = r.bottom() - total - pad * 0.4;
    const QRectF clip = r.adjusted(0, 0, 0.5, 0.5);
    // A clip costs every PDF page a saved state and a path per object: set it
    // only for a text that would reach out of its object.
    bool fits = top >= clip.top() && top + total <= clip.bottom();
    std::vector<double> xs(shaped.size());
    for (size_t i = 0; i < shaped.size(); ++i) {
        const double w = shaped[i].width;
        double x = r.left() + pad;
        if (o.halign == 1)
            x = r.left() + (r.width() - w) / 2;
        else if (o.halign == 2)
            x = r.right() - pad - w;
        xs[i] = x;
        fits = fits && x >= clip.left() && x + w <= clip.right();
    }
    if (!fits) {
        p.save();
        p.setClipRect(clip);
    }
    // Text takes only the pen's colour: keeping the frames' pen of the same colour
    // spares the PDF a pen state written before and after every text.
    if (p.pen().style() == Qt::NoPen || p.pen().color().rgba() != o.color)
        p.setPen(QColor::fromRgb(o.color));
    for (size_t i = 0; i < shaped.size(); ++i)
        for (const QGlyphRun& run : shaped[i].runs)
            p.drawGlyphRun(QPointF(xs[i], top + double(i) * lh), run);
    if (!fits)
        p.restore();
}

namespace {

// Qt's PDF engine compresses every page through buffers of megabytes that it takes and
// gives back page by page. At glibc's starting thresholds each is mapped, or the heap
// top grown and trimmed again, for every page, which costs a long report more than
// drawing it. glibc raises these thresholds by itself once such a block was freed, so
// only the first export of a session paid it; they are set once, before the first
// page, to the highest values glibc would raise them to.
void keepPageBuffersInHeap()
{
#ifdef __GLIBC__
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

} // namespace

// Every page on a paged device (PDF or printer), each page with its own paper.
void PreparedReport::paintPages(QPagedPaintDevice& dev, int resolution, const QString& failText) const
{
    keepPageBuffersInHeap();
    auto layout = [](QSizeF mm) {
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    dev.setPageLayout(layout(m_pages.front().paper));
    QPainter p;
    if (!p.begin(&dev))
        throw ReportError(failText);
    TextShapes shapes(m_fonts);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0) {
            dev.setPageLayout(layout(m_pages[size_t(i)].paper));
            dev.newPage();
        }
        renderPage(i, p, resolution / 25.4, shapes);
    }
    p.end();
}

void PreparedReport::writePdf(QIODevice* out, const QString& what) const
{
    if (m_pages.empty())
        throw ReportError(QStringLiteral("Raport nie ma stron do zapisania."));
    QPdfWriter w(out);
    w.setResolution(300);
    w.setTitle(m_title);
    w.setCreator(QStringLiteral("ORVEN"));
    paintPages(w, w.resolution(), QStringLiteral("Nie można zapisać pliku PDF \"%1\".").arg(what));
}

void PreparedReport::exportPdf(const QString& path) const
{
    if (m_pages.empty())
        throw ReportError(QStringLiteral("Raport nie ma stron do zapisania."));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Nie można zapisać pliku PDF \"%1\".").arg(path));
    writePdf(&f, path);
    if (!f.commit())
        throw ReportError(QStringLiteral("Nie można zapisać pliku PDF \"%1\".").arg(path));
}

QByteArray PreparedReport::pdfData() const
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writePdf(&buf, QStringLiteral("(pamięć)"));
    buf.close();
    return bytes;
}

namespace {

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("Nie można zapisać pliku \"%1\".").arg(path));
}

QString csvCell(const QString& text, QChar sep)
{
    if (!text.contains(sep) && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString t = text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(u);
        } else if (c == u'\n')
            out += "\\line ";
        else if (u < 128)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

} // namespace

void PreparedReport::exportCsv(const QString& path, QChar separator) const
{
    if (m_pages.empty())
        throw ReportError(QStringLiteral("Raport nie ma stron do zapisania."));
    QString text;
    for (int i = 0; i < pageCount(); ++i) {
        for (const QStringList& row : pageRows(i)) {
            QStringList cells;
            for (const QString& c : row)
                cells << csvCell(c, separator);
            text += cells.join(separator) + QStringLiteral("\r\n");
        }
    }
    QByteArray bytes;
    try {
        bytes = orven::ini::IniFile::encode1250(text);
    } catch (const orven::ini::IniError& e) {
        throw ReportError(QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(path, e.text()));
    }
    writeWhole(path, bytes);
}

void PreparedReport::exportRtf(const QString& path) const
{
    if (m_pages.empty())
        throw ReportError(QStringLiteral("Raport nie ma stron do zapisania."));
    auto twips = [](double mm) { return QByteArray::number(std::lround(mm / 25.4 * 1440)); };
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\uc1\n";
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF paper = m_pages[size_t(i)].paper;
        out += i == 0 ? "" : "\\sect";
        out += "\\sectd\\pgwsxn" + twips(paper.width()) + "\\pghsxn" + twips(paper.height())
            + (paper.width() > paper.height() ? "\\lndscpsxn" : "") + "\n";
        for (const QStringList& row : pageRows(i))
            out += "\\pard\\f0\\fs18 " + rtfText(row.join(u'\t')).replace("\t", "\\tab ") + "\\par\n";
    }
    out += "}\n";
    writeWhole(path, out);
}

void PreparedReport::print(QPrinter& printer) const
{
    if (m_pages.empty())
        return;
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(m_title);
    paintPages(printer, printer.resolution(), QStringLiteral("Nie można rozpocząć wydruku."));
}

QList<QStringList> PreparedReport::pageRows(int index) const
{
    // Rows of objects by their top edge (to 0.1 mm), cells left to right.
    QMap<long, QMap<long, QStringList>> rows;
    for (const DrawOp& o : pageRef(index).ops) {
        if (o.kind != DrawOp::Text || o.text.isEmpty())
            continue;
        QString t = o.text;
        t.replace(u'\n', u' ');
        rows[std::lround(o.y * 10)][std::lround(o.x * 10)] << t;
    }
    QList<QStringList> out;
    for (auto& row : rows) {
        QStringList cells;
        for (auto& c : row)
            cells << c;
        out << cells;
    }
    return out;
}

QString PreparedReport::textDump() const
{
    QString out;
    for (int i = 0; i < pageCount(); ++i) {
        out += QStringLiteral("=== page %1 ===\n").arg(i + 1);
        for (const QStringList& cells : pageRows(i))
            out += cells.join(QStringLiteral(" | ")) + u'\n';
    }
    return out;
}

std::size_t PreparedReport::approxBytes() const
{
    std::size_t n = 0;
    for (auto& p : m_pages) {
        n += sizeof(PreparedPage) + p.ops.capacity() * sizeof(DrawOp);
        for (auto& o : p.ops)
            n += size_t(o.text.capacity()) * 2;
    }
    return n;
}

} // namespace orven::wydruk
