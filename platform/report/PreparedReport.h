#pragma once
// Prepared pages as compact display lists (one small record per drawn text, line,
// frame or picture), rendered by QPainter on any device. The first pages stay in
// memory; a long report's further pages go to a temporary file as they are
// finished and are read back one at a time, so memory stays flat at any length.
#include "ReportTemplate.h"
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class QTemporaryFile;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace orven::wydruk {
struct DrawOp {
    enum Kind : quint8 { Text, Line, Rect, Picture } kind = Text;
    quint8 halign = 0, valign = 0;
    quint8 frame = 0;
    quint16 font = 0; // PreparedReport::fonts
    quint16 image = 0; // PreparedReport::images
    float x = 0, y = 0, w = 0, h = 0; // mm on the page
    float penWidth = 0.2f;
    QRgb color = 0xff000000;
    QRgb fill = 0; // 0: none
    QString text; // laid-out lines joined by '\n'
};

struct PreparedPage {
    QSizeF paper; // mm
    std::vector<DrawOp> ops;
    qint64 offset = -1; // where the ops lie in the page file; -1: in memory
};

// An entry of the preview's outline: a group's text and the page it starts on.
struct OutlineEntry {
    QString text;
    int page = 0; // 0-based
    int level = 0; // 0 for the outermost group
};

class PreparedReport {
public:
    PreparedReport();
    ~PreparedReport();
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    void clear();
    bool isEmpty() const { return m_pages.empty(); }
    int pageCount() const { return int(m_pages.size()); }
    // A page with its ops (read back from the page file when it was moved there).
    PreparedPage page(int i) const;
    QSizeF paper(int i) const { return m_pages.at(size_t(i)).paper; }
    QString title() const { return m_title; }
    void setTitle(const QString& t) { m_title = t; }

    // Building (the engine). The page returned is written to until the next addPage.
    PreparedPage& addPage(QSizeF paper);
    // Pages kept in memory before further finished pages go to the page file.
    static constexpr int kResidentPages = 32;
    quint16 fontIndex(const FontSpec& f);
    quint16 imageIndex(const QImage& img, qint64 key);
    void addOutline(const QString& text, int level) { m_outline.push_back({text, pageCount() - 1, level}); }
    const std::vector<FontSpec>& fonts() const { return m_fonts; }
    const std::vector<OutlineEntry>& outline() const { return m_outline; }

    // Draws one page with (0,0) at the page's top-left corner; `pxPerMm` device pixels per mm.
    void renderPage(int index, QPainter& p, double pxPerMm) const;
    // Every page to a PDF file / to a printer (its resolution, each page its own paper).
    void exportPdf(const QString& path) const; // throws ReportError
    QByteArray pdfData() const; // the same PDF in memory
    void print(QPrinter& printer) const; // throws ReportError
    // The texts of the pages row by row (cells left to right): CSV in code page
    // 1250 with the given separator, and RTF (a paragraph a row, a page break a page).
    void exportCsv(const QString& path, QChar separator = u';') const; // throws ReportError
    void exportRtf(const QString& path) const; // throws ReportError
    // The texts of each page, one line per row of objects (cells joined by " | "),
    // pages headed "=== page N ===".
    QString textDump() const;
    // The cells of one page: rows by their top edge, each row's texts left to right.
    QList<QStringList> pageRows(int index) const;
    // Memory the pages take (not counting the page file).
    std::size_t approxBytes() const;

private:
    std::vector<PreparedPage> m_pages;
    std::unique_ptr<QTemporaryFile> m_file; // pages beyond the resident ones
    qint64 m_fileEnd = 0; // where the next page goes in it
    mutable PreparedPage m_lastRead; // the page last read back from the file
    mutable int m_lastReadIndex = -1;
    void moveToFile(PreparedPage& pg);
    const PreparedPage& pageRef(int i) const;
    std::vector<FontSpec> m_fonts;
    std::vector<QImage> m_images;
    std::vector<qint64> m_imageKeys;
    std::vector<OutlineEntry> m_outline;
    QString m_title;

    struct TextShapes;
    void renderPage(int index, QPainter& p, double pxPerMm, TextShapes& shapes) const;
    void drawOp(QPainter& p, const DrawOp& o, TextShapes& shapes) const;
    static void drawText(QPainter& p, const DrawOp& o, const QRectF& r, TextShapes& shapes);
    void writePdf(QIODevice* out, const QString& what) const;
    void paintPages(QPagedPaintDevice& dev, int resolution, const QString& failText) const;
};

// The faces tried for a template's font family, best first: an Arial-metric face for
// Arial (Liberation Sans), likewise for Times New Roman and Courier New, then fallbacks.
QStringList fontFamilies(const QString& family);
// Layout units: the QFont of a font description sized for layout (1 unit = 1/720 inch).
QFont layoutFont(const FontSpec& f);
constexpr double kUnitsPerMm = 720.0 / 25.4;

} // namespace orven::wydruk
