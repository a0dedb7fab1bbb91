#pragma once
// Prepared pages kept in memory as compact display lists (one small record per
// drawn text, line, frame or picture), rendered by QPainter on any device.
#include "ReportTemplate.h"
#include <QImage>
#include <QString>
#include <vector>

class QIODevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace orven::report {

struct DrawOp {
    enum Kind : quint8 { Text, Line, Rect, Picture } kind = Text;
    quint8 halign = 0, valign = 0;
    quint8 frame = 0;
    quint16 font = 0;          // PreparedReport::fonts
    quint16 image = 0;         // PreparedReport::images
    float x = 0, y = 0, w = 0, h = 0;   // mm on the page
    float penWidth = 0.2f;
    QRgb color = 0xff000000;
    QRgb fill = 0;             // 0: none
    QString text;              // laid-out lines joined by '\n'
};

struct PreparedPage {
    QSizeF paper;              // mm
    std::vector<DrawOp> ops;
};

// An entry of the preview's outline: a group's text and the page it starts on.
struct OutlineEntry {
    QString text;
    int page = 0;              // 0-based
    int level = 0;             // 0 for the outermost group
};

class PreparedReport {
public:
    void clear();
    bool isEmpty() const { return m_pages.empty(); }
    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage& page(int i) const { return m_pages.at(size_t(i)); }
    QString title() const { return m_title; }
    void setTitle(const QString& t) { m_title = t; }

    // Building (the engine).
    PreparedPage& addPage(QSizeF paper);
    quint16 fontIndex(const FontSpec& f);
    quint16 imageIndex(const QImage& img, qint64 key);
    void addOutline(const QString& text, int level) { m_outline.push_back({text, pageCount() - 1, level}); }
    const std::vector<FontSpec>& fonts() const { return m_fonts; }
    const std::vector<OutlineEntry>& outline() const { return m_outline; }

    // Draws one page with (0,0) at the page's top-left corner; `pxPerMm` device pixels per mm.
    void renderPage(int index, QPainter& p, double pxPerMm) const;
    // Every page to a PDF file / to a printer (its resolution, each page its own paper).
    void exportPdf(const QString& path) const;       // throws ReportError
    QByteArray pdfData() const;                       // the same PDF in memory
    void print(QPrinter& printer) const;              // throws ReportError
    // The texts of the pages row by row (cells left to right): CSV in code page
    // 1250 with the given separator, and RTF (a paragraph a row, a page break a page).
    void exportCsv(const QString& path, QChar separator = u';') const;   // throws ReportError
    void exportRtf(const QString& path) const;                           // throws ReportError
    // The texts of each page, one line per row of objects (cells joined by " | "),
    // pages headed "=== page N ===".
    QString textDump() const;
    // The cells of one page: rows by their top edge, each row's texts left to right.
    QList<QStringList> pageRows(int index) const;
    std::size_t approxBytes() const;

private:
    std::vector<PreparedPage> m_pages;
    std::vector<FontSpec> m_fonts;
    std::vector<QImage> m_images;
    std::vector<qint64> m_imageKeys;
    std::vector<OutlineEntry> m_outline;
    QString m_title;

    struct TextShapes;
    void renderPage(int index, QPainter& p, double pxPerMm, TextShapes& shapes) const;
    void writePdf(QIODevice* out, const QString& what) const;
    void paintPages(QPagedPaintDevice& dev, int resolution, const QString& failText) const;
};

// Layout units: the QFont of a font description sized for layout (1 unit = 1/720 inch).
QFont layoutFont(const FontSpec& f);
constexpr double kUnitsPerMm = 720.0 / 25.4;

} // namespace orven::report
