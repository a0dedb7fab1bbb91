#pragma once
// A report template: our own indented text format, loaded from a string, a Qt
// resource or a database column. Loading parses every expression, so a template
// that names an unknown data set, variable, band or function is refused here.
//
//   report name=N title="T" paper=A4|A5|WxH orientation=portrait|landscape margins=l,t,r,b
//          font=F size=9 language=PascalScript
//     dataset NAME                      (bound by the program at run time)
//     variable NAME default="text"      (set by the program; printed as text)
//     image NAME src=":/res.png" | data="base64"
//     title | pageheader [firstpage=no] | pagefooter | summary   height=mm [stretch] [visible="expr"]
//     data BAND dataset=NAME height=mm [key=DET=MAS;...] [newpage] [stretch] [breakable]
//       header [repeat] | footer | data ... (nested detail)
//       group G key="expr" [newpage] [resetpage] [outline="expr"]
//         header [repeat] | footer
//       child height=mm [visible="expr"]    (after its band)
//   objects: text|rect|picture x y w h | line x1 y1 x2 y2, with format="# ### ##0.00 zł"
//     dateformat="yyyy-MM-dd" align= valign= wrap stretch frame=all|ltrb width= color=#rrggbb
//     fill=#rrggbb bold italic underline font= size= visible="expr" image=NAME; text content
//     after ":" with [expression] parts ([[ for a bracket).
//   expressions: DS.FIELD, DS."FIELD", variables, Page# TotalPages# Page TotalPages Date
//     Time Line#, + - * / = <> < <= > >= and or not, IIF ABS MAX MIN ROUND FORMAT,
//     SUM(expr[, BAND]) COUNT([BAND]).
#include "ReportExpr.h"
#include <QImage>
#include <QMarginsF>
#include <QRgb>
#include <QSizeF>
#include <memory>
#include <vector>

namespace orven::wydruk {

struct FontSpec {
    QString family;
    double size = 9; // points
    bool bold = false, italic = false, underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Literal text or one [expression] of a text object.
struct TextPart {
    QString literal;
    ExprPtr expr;
};

struct ReportObject {
    enum Kind { Text, Line, Rect, Picture } kind = Text;
    double x = 0, y = 0, w = 0, h = 0; // mm inside the band (a line runs to x+w, y+h)
    std::vector<TextPart> parts;
    QString numberFormat, dateFormat;
    int font = 0;
    int halign = 0; // 0 left, 1 centre, 2 right
    int valign = 0; // 0 top, 1 centre, 2 bottom
    bool wrap = false, stretch = false;
    int frame = 0; // FrameLeft | FrameTop | ...
    double frameWidth = 0.2;
    QRgb color = qRgb(0, 0, 0);
    QRgb fill = 0;
    bool hasFill = false;
    int image = -1;
    ExprPtr visible;
};
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

struct Band {
    enum Kind {
        Title,
        PageHeader,
        PageFooter,
        Summary,
        Data,
        Header,
        Footer,
        GroupHeader,
        GroupFooter,
        Child
    } kind
        = Data;
    double height = 0;
    bool stretch = false; // grows to its stretched objects
    bool breakable = false; // may continue on the next page
    bool repeat = false; // data header / group header: again on each new page
    bool firstPage = true; // page header on the first page
    ExprPtr visible;
    std::vector<ReportObject> objects;
    std::vector<std::shared_ptr<Band>> children; // child bands printed right after this one
};
using BandPtr = std::shared_ptr<Band>;

struct Group {
    QString name;
    ExprPtr key;
    bool newPage = false; // each group after the first starts a new page
    bool resetPage = false; // page numbers start again with each group
    ExprPtr outline; // text of the preview's outline entry for each group
    BandPtr header, footer;
};

struct DataBlock {
    QString name;
    int dataset = -1;
    int parent = -1; // master block, -1 at the top
    // Detail rows follow the master row: detail field ref = master field ref.
    std::vector<std::pair<int, int>> keys;
    bool newPage = false; // each row after the first starts a new page
    Band band;
    BandPtr header, footer;
    std::vector<Group> groups; // outermost first
    std::vector<int> details; // nested data blocks
};

struct FieldRefDef {
    int dataset;
    QString field;
};

struct AggregateDef {
    QString func; // SUM or COUNT
    ExprPtr arg;
    QString bandName;
    int countBlock = -1; // the data block whose rows are counted
    enum Reset { PerReport, PerBlock, PerGroup, PerPage } reset = PerReport;
    int resetBlock = -1, resetGroup = -1;
};

class ReportTemplate {
public:
    // Throws ReportError naming the line and the reason.
    static std::shared_ptr<ReportTemplate> parse(const QString& text);
    static std::shared_ptr<ReportTemplate> load(const QString& resourceOrFile);

    QString name, title;
    // The script language the template was designed for; only its quote character
    // matters to callers (no script is ever run).
    QString scriptLanguage = QStringLiteral("PascalScript");
    QSizeF paper {210, 297}; // mm, as printed (landscape already swapped)
    QMarginsF margins {10, 10, 10, 10}; // mm
    QStringList datasets;
    QStringList variables;
    QVector<QString> variableDefaults; // printed when the program sets nothing
    std::vector<FontSpec> fonts;
    std::vector<QImage> images;
    QStringList imageNames;
    std::vector<FieldRefDef> fieldRefs;
    std::vector<AggregateDef> aggregates;
    BandPtr titleBand, pageHeader, pageFooter, summary;
    std::vector<DataBlock> blocks; // every data block; roots hold the top ones
    std::vector<int> roots;
    bool usesTotalPages = false;

    int datasetIndex(const QString& n) const;
    int variableIndex(const QString& n) const;
};

} // namespace orven::wydruk
