// Every template of the program laid out with long values (long names and addresses,
// amounts and areas in the millions, every optional part shown): no text object
// reaches into another, none is cut by its object or the paper, so no digit of a
// number is lost; no text's lines touch a frame or line not their own, and a row of
// framed cells stays one row when a cell takes more lines.
#include "ReportTestData.h"
#include "platform/report/Report.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

using namespace orven;
using namespace orven::wydruk;

namespace {

enum class Rodzaj { Tekst, Liczba, Data };

// What each field of a template holds, from how the template uses it: a field in
// arithmetic, a sum or under a number format is a number, one under a date format or
// with a date's name a date, anything else a text.
struct Typy {
    const ReportTemplate& t;
    std::map<int, Rodzaj> pola;

    void oznacz(const Expr& e, Rodzaj r)
    {
        if (e.kind == Expr::Field) {
            auto& p = pola[e.index];
            if (p == Rodzaj::Tekst)
                p = r;
        }
        Rodzaj dzieci = Rodzaj::Tekst;
        if (e.kind == Expr::Neg || (e.kind == Expr::Bin && QStringLiteral("+-*/").contains(e.op))
            || (e.kind == Expr::Func && (e.op == "ABS" || e.op == "ROUND")))
            dzieci = Rodzaj::Liczba;
        if (e.kind == Expr::Func && e.op == "FORMAT" && !e.args.empty()) {
            const bool data
                = e.args.size() > 1 && e.args[1]->kind == Expr::Const && e.args[1]->constant.toString().contains(u'y');
            oznacz(*e.args[0], data ? Rodzaj::Data : Rodzaj::Liczba);
            return;
        }
        for (const auto& a : e.args)
            oznacz(*a, dzieci);
    }

    void band(const Band& b)
    {
        for (const ReportObject& o : b.objects) {
            const Rodzaj r = !o.numberFormat.isEmpty() ? Rodzaj::Liczba
                : !o.dateFormat.isEmpty()              ? Rodzaj::Data
                                                       : Rodzaj::Tekst;
            for (const TextPart& p : o.parts)
                if (p.expr)
                    oznacz(*p.expr, r);
            if (o.visible)
                oznacz(*o.visible, Rodzaj::Tekst);
        }
        for (const auto& c : b.children)
            band(*c);
    }

    explicit Typy(const ReportTemplate& tt) : t(tt)
    {
        for (const BandPtr& b : {t.titleBand, t.pageHeader, t.pageFooter, t.summary})
            if (b)
                band(*b);
        for (const DataBlock& d : t.blocks) {
            band(d.band);
            for (const BandPtr& b : {d.header, d.footer})
                if (b)
                    band(*b);
            for (const Group& g : d.groups) {
                oznacz(*g.key, Rodzaj::Tekst);
                for (const BandPtr& b : {g.header, g.footer})
                    if (b)
                        band(*b);
            }
        }
        for (const AggregateDef& a : t.aggregates)
            if (a.arg)
                oznacz(*a.arg, Rodzaj::Liczba);
        for (size_t i = 0; i < t.fieldRefs.size(); ++i) {
            const QString n = t.fieldRefs[i].field.toUpper();
            auto& p = pola[int(i)];
            if (n.startsWith("DATA") || n.startsWith("TERMIN"))
                p = Rodzaj::Data;
            else if (n.startsWith("ID_") || n == "ZAMKNIETY" || n.startsWith("CZY_") || n.startsWith("TYP_"))
                p = Rodzaj::Liczba;
        }
    }
};

// Long values of each kind: the widest a large company's data gets (amounts in tens of
// thousands, areas in thousands of hectares, names and addresses of sixty letters).
Value dlugaWartosc(Rodzaj r, const QString& pole, int wiersz)
{
    const QString n = pole.toUpper();
    switch (r) {
    case Rodzaj::Data: return Value(QDate(2026, 12, 28).addDays(wiersz));
    case Rodzaj::Liczba:
        if (n.startsWith("ID_") || n.startsWith("CZY_") || n.startsWith("TYP_") || n == "ZAMKNIETY")
            return Value(1);
        if (n.startsWith("POW") || n.contains("_POW") || n.startsWith("NPOW") || n.startsWith("SUM_POW"))
            return Value(*Money::parse(QStringLiteral("1888,8888")));
        if (n.startsWith("DNI") || n.startsWith("ILOSC") || n.startsWith("LICZBA") || n.startsWith("LP"))
            return Value(9999);
        if (n == "KWOTA_D" || n == "KWOTA_M" || n.startsWith("STAWKA") || n.startsWith("CENA"))
            return Value(*Money::parse(QStringLiteral("88,88"))); // a rate per hectare
        return Value(*Money::parse(QStringLiteral("88888,88")));
    case Rodzaj::Tekst: break;
    }
    if (n.contains("KONTO") || n.contains("RACHUN"))
        return Value(QStringLiteral("PL 88 8888 8888 8888 8888 8888 8888"));
    if (n.contains("KOD"))
        return Value(QStringLiteral("88-888 Wólka Szlachecka-Kolonia"));
    if (n.startsWith("NR") || n.startsWith("NUMER"))
        return Value(QStringLiteral("SKL/2026/88888/WSZ"));
    if (n.contains("INFO") || n.contains("PODSTAWA") || n.contains("OPIS") || n.contains("UWAGI"))
        return Value(
            QStringLiteral("Zgodnie z art. 164 ustawy z dnia 20 lipca 2017 r. Prawo wodne członkowie spółki "
                           "wodnej są obowiązani do wnoszenia składek na rzecz spółki; dane osobowe są przetwarzane "
                           "przez spółkę wyłącznie w celu rozliczenia składek."));
    return Value(QStringLiteral("Gminna Spółka Wodna Wólka Szlachecka-Kolonia i Przyległości"));
}

struct Blad {
    QString szablon, co;
};

QStringList szablony()
{
    QStringList out;
    for (const char* dir : {"documents/reports", "registers/reports", "analyses/reports/templates"}) {
        QDirIterator it(QStringLiteral(ORVEN_SOURCE_DIR "/") + QLatin1String(dir), {"*.orep"}, QDir::Files);
        while (it.hasNext())
            out << it.next();
    }
    out.sort();
    return out;
}

QString opis(const DrawOp& o)
{
    return QStringLiteral("\"%1\" (%2, %3, %4 x %5 mm)")
        .arg(QString(o.text).replace(u'\n', u'/').left(60))
        .arg(o.x, 0, 'f', 1)
        .arg(o.y, 0, 'f', 1)
        .arg(o.w, 0, 'f', 1)
        .arg(o.h, 0, 'f', 1);
}

// The box a drawn object stands in: its frame or its fill.
bool wRamce(const DrawOp& o) { return o.kind != DrawOp::Line && (o.frame || o.fill); }

// The lines of a frame or a drawn line, each from (x1, y1) to (x2, y2).
struct Kreska {
    double x1, y1, x2, y2;
};
std::vector<Kreska> kreski(const DrawOp& o)
{
    if (o.kind == DrawOp::Line)
        return {{o.x, o.y, o.x + o.w, o.y + o.h}};
    std::vector<Kreska> k;
    if (o.kind == DrawOp::Picture)
        return k;
    if (o.frame & FrameLeft)
        k.push_back({o.x, o.y, o.x, o.y + o.h});
    if (o.frame & FrameTop)
        k.push_back({o.x, o.y, o.x + o.w, o.y});
    if (o.frame & FrameRight)
        k.push_back({o.x + o.w, o.y, o.x + o.w, o.y + o.h});
    if (o.frame & FrameBottom)
        k.push_back({o.x, o.y + o.h, o.x + o.w, o.y + o.h});
    return k;
}

// Where a text's lines stand on the page, as the preview draws them (0.5 mm in from
// the sides, 0.2 mm from the top or bottom).
QRectF tusz(const DrawOp& o, const QFontMetricsF& m)
{
    const QStringList linie = o.text.split(u'\n');
    const double lh = m.lineSpacing() / kUnitsPerMm;
    const double wys = lh * double(linie.size());
    double gora = o.y + 0.2;
    if (o.valign == 1)
        gora = o.y + (o.h - wys) / 2;
    else if (o.valign == 2)
        gora = o.y + o.h - wys - 0.2;
    double lewo = o.x + o.w, prawo = o.x;
    for (const QString& l : linie) {
        const double w = m.horizontalAdvance(l) / kUnitsPerMm;
        double x = o.x + 0.5;
        if (o.halign == 1)
            x = o.x + (o.w - w) / 2;
        else if (o.halign == 2)
            x = o.x + o.w - 0.5 - w;
        lewo = std::min(lewo, x);
        prawo = std::max(prawo, x + w);
    }
    return QRectF(QPointF(lewo, gora), QPointF(std::max(lewo, prawo), gora + wys));
}

// The rows of framed cells a template draws: the widths of two cells side by side,
// framed or filled, of the same top and height in one band, and that height.
using Sasiedzi = std::set<std::tuple<long, long, long>>;
long mm100(double v) { return std::lround(v * 100); }
void wiersze(const Band& b, Sasiedzi& out)
{
    const auto wRamce = [](const ReportObject& o) { return o.kind != ReportObject::Line && (o.frame || o.hasFill); };
    for (const ReportObject& a : b.objects)
        for (const ReportObject& c : b.objects)
            if (wRamce(a) && wRamce(c) && mm100(a.y) == mm100(c.y) && mm100(a.h) == mm100(c.h)
                && mm100(a.x + a.w) == mm100(c.x))
                out.insert({mm100(a.w), mm100(c.w), mm100(a.h)});
    for (const auto& c : b.children)
        wiersze(*c, out);
}
Sasiedzi wiersze(const ReportTemplate& t)
{
    Sasiedzi out;
    for (const BandPtr& b : {t.titleBand, t.pageHeader, t.pageFooter, t.summary})
        if (b)
            wiersze(*b, out);
    for (const DataBlock& d : t.blocks) {
        wiersze(d.band, out);
        for (const BandPtr& b : {d.header, d.footer})
            if (b)
                wiersze(*b, out);
        for (const Group& g : d.groups)
            for (const BandPtr& b : {g.header, g.footer})
                if (b)
                    wiersze(*b, out);
    }
    return out;
}

// Checks one page: every text's lines within its object and the paper, no two texts
// on top of each other, no text's lines on another object's frame or line, and the
// cells of a row of the template as tall as each other.
void sprawdzStrone(const PreparedReport& pr, int i, const QString& nazwa, const Sasiedzi& sasiedzi, QStringList& bledy)
{
    const PreparedPage pg = pr.page(i);
    std::vector<QFontMetricsF> fm;
    for (const FontSpec& f : pr.fonts())
        fm.emplace_back(layoutFont(f));
    constexpr double tol = 0.05;
    std::vector<const DrawOp*> teksty;
    for (const DrawOp& o : pg.ops) {
        if (o.kind != DrawOp::Text || o.text.trimmed().isEmpty())
            continue;
        teksty.push_back(&o);
        const QFontMetricsF& m = fm.at(o.font);
        double szer = 0;
        const QStringList linie = o.text.split(u'\n');
        for (const QString& l : linie)
            szer = std::max(szer, m.horizontalAdvance(l) / kUnitsPerMm);
        const double wys = linie.size() * m.lineSpacing() / kUnitsPerMm;
        if (szer > o.w - 1.0 + tol || wys > o.h - 0.4 + tol)
            bledy << QStringLiteral("%1 s.%2: obcięty tekst %3, potrzeba %4 x %5 mm")
                         .arg(nazwa)
                         .arg(i + 1)
                         .arg(opis(o))
                         .arg(szer + 1.0, 0, 'f', 1)
                         .arg(wys + 0.4, 0, 'f', 1);
        if (o.x < -tol || o.y < -tol || o.x + o.w > pg.paper.width() + tol || o.y + o.h > pg.paper.height() + tol)
            bledy << QStringLiteral("%1 s.%2: poza papierem %3").arg(nazwa).arg(i + 1).arg(opis(o));
    }
    // A text's lines keep off every frame and line but those of its own box (where
    // its insets keep them): 0.3 mm beside and below them, where the descenders
    // reach, is what the eye needs to see them apart; above them the line's own
    // leading keeps a line under which the text starts clear.
    constexpr double odstep = 0.3;
    for (const DrawOp* t : teksty) {
        const QRectF r = tusz(*t, fm.at(t->font)).adjusted(-odstep, 0, odstep, odstep);
        const auto naSwoim = [&](const Kreska& k) {
            const bool pozioma = std::abs(k.y1 - k.y2) < tol;
            const bool pionowa = std::abs(k.x1 - k.x2) < tol;
            const bool wzdluz = pozioma ? std::min(k.x1, k.x2) < t->x + t->w - tol && std::max(k.x1, k.x2) > t->x + tol
                                        : std::min(k.y1, k.y2) < t->y + t->h - tol && std::max(k.y1, k.y2) > t->y + tol;
            if (pozioma && wzdluz)
                return ((t->frame & FrameTop) && std::abs(k.y1 - t->y) < tol)
                    || ((t->frame & FrameBottom) && std::abs(k.y1 - (t->y + t->h)) < tol);
            if (pionowa && wzdluz)
                return ((t->frame & FrameLeft) && std::abs(k.x1 - t->x) < tol)
                    || ((t->frame & FrameRight) && std::abs(k.x1 - (t->x + t->w)) < tol);
            return false;
        };
        const auto naLinii = [&](const Kreska& k) {
            const QRectF kr = QRectF(QPointF(std::min(k.x1, k.x2), std::min(k.y1, k.y2)),
                                     QPointF(std::max(k.x1, k.x2), std::max(k.y1, k.y2)));
            return kr.left() < r.right() && kr.right() > r.left() && kr.top() < r.bottom() && kr.bottom() > r.top();
        };
        const auto dotyka = std::find_if(pg.ops.begin(), pg.ops.end(), [&](const DrawOp& o) {
            if (&o == t)
                return false;
            const std::vector<Kreska> ko = kreski(o);
            return std::any_of(ko.begin(), ko.end(), [&](const Kreska& k) { return !naSwoim(k) && naLinii(k); });
        });
        if (dotyka != pg.ops.end())
            bledy << QStringLiteral("%1 s.%2: tekst %3 na linii %4").arg(nazwa).arg(i + 1).arg(opis(*t), opis(*dotyka));
    }
    // Two cells of a row of the template side by side on the page, one of them as high
    // as the row was drawn: when the other is taller, it has left its row.
    for (const DrawOp& a : pg.ops)
        for (const DrawOp& b : pg.ops) {
            if (!wRamce(a) || !wRamce(b) || std::abs(a.y - b.y) > tol || std::abs(a.h - b.h) <= tol
                || std::abs(a.x + a.w - b.x) > tol)
                continue;
            if (!sasiedzi.count({mm100(a.w), mm100(b.w), mm100(a.h)})
                && !sasiedzi.count({mm100(a.w), mm100(b.w), mm100(b.h)}))
                continue;
            bledy
                << QStringLiteral("%1 s.%2: wiersz rozerwany: %3 obok %4").arg(nazwa).arg(i + 1).arg(opis(a), opis(b));
        }
    for (size_t a = 0; a < teksty.size(); ++a)
        for (size_t b = a + 1; b < teksty.size(); ++b) {
            const QRectF ra(teksty[a]->x, teksty[a]->y, teksty[a]->w, teksty[a]->h);
            const QRectF rb(teksty[b]->x, teksty[b]->y, teksty[b]->w, teksty[b]->h);
            const QRectF c = ra.intersected(rb);
            if (c.width() > tol && c.height() > tol)
                bledy << QStringLiteral("%1 s.%2: na siebie %3 i %4")
                             .arg(nazwa)
                             .arg(i + 1)
                             .arg(opis(*teksty[a]), opis(*teksty[b]));
        }
}

} // namespace

TEST(ReportTemplates, EveryTemplateWithLongValuesPrintsWholeAndApart)
{
    test::ensureGuiApp();
    const QStringList pliki = szablony();
    ASSERT_GE(pliki.size(), 20) << "templates not found under " ORVEN_SOURCE_DIR;
    QStringList bledy;
    for (const QString& plik : pliki) {
        const QString nazwa = QFileInfo(plik).baseName();
        Report r;
        r.loadFromFile(plik);
        const ReportTemplate& t = *r.reportTemplate();
        const Typy typy(t);
        std::vector<std::unique_ptr<Dataset>> zbiory;
        for (int d = 0; d < t.datasets.size(); ++d) {
            ResultSet rs;
            std::set<QString> jest;
            std::vector<Rodzaj> rodzaje;
            for (size_t f = 0; f < t.fieldRefs.size(); ++f) {
                if (t.fieldRefs[f].dataset != d || !jest.insert(t.fieldRefs[f].field.toUpper()).second)
                    continue;
                FieldDef fd;
                fd.name = t.fieldRefs[f].field.toUpper();
                const Rodzaj rd = typy.pola.at(int(f));
                fd.type = rd == Rodzaj::Liczba ? FieldType::Numeric
                    : rd == Rodzaj::Data       ? FieldType::Date
                                               : FieldType::String;
                fd.scale = 4;
                rs.fields << fd;
                rodzaje.push_back(rd);
            }
            for (int w = 0; w < 3; ++w) {
                Row row;
                for (int c = 0; c < rs.fields.size(); ++c) {
                    Value v = dlugaWartosc(rodzaje[size_t(c)], rs.fields[c].name, w);
                    if (rs.fields[c].type == FieldType::Numeric && v.type() == FieldType::Integer)
                        v = Value(Money::fromInt(v.toInt()));
                    row << v;
                }
                rs.rows << row;
            }
            zbiory.push_back(std::make_unique<Dataset>());
            zbiory.back()->openFrom(rs);
            r.bindDataset(t.datasets[d], zbiory.back().get());
        }
        // Every optional part shown: flags 1, texts long.
        for (int v = 0; v < t.variables.size(); ++v) {
            const QString dflt = t.variableDefaults.value(v);
            bool liczba = false;
            dflt.toInt(&liczba);
            r.setVariable(t.variables[v], liczba ? Value(1) : dlugaWartosc(Rodzaj::Tekst, t.variables[v], 0));
        }
        try {
            r.prepare();
        } catch (const ReportError& e) {
            bledy << QStringLiteral("%1: %2").arg(nazwa, e.text());
            continue;
        }
        EXPECT_GT(r.pageCount(), 0) << nazwa.toStdString();
        const Sasiedzi sasiedzi = wiersze(t);
        for (int i = 0; i < r.pageCount(); ++i)
            sprawdzStrone(r.prepared(), i, nazwa, sasiedzi, bledy);
    }
    EXPECT_TRUE(bledy.isEmpty()) << bledy.join(u'\n').toStdString();
}
