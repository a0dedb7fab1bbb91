// Every template of the program laid out with long values (long names and addresses,
// amounts and areas in the millions, every optional part shown): no text object
// reaches into another, none is cut by its object or the paper, so no digit of a
// number is lost.
#include "ReportTestData.h"
#include "platform/report/Report.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace orven;
using namespace orven::report;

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

// Checks one page: every text's lines within its object and the paper, no two texts
// on top of each other.
void sprawdzStrone(const PreparedReport& pr, int i, const QString& nazwa, QStringList& bledy)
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
        for (int i = 0; i < r.pageCount(); ++i)
            sprawdzStrone(r.prepared(), i, nazwa, bledy);
    }
    EXPECT_TRUE(bledy.isEmpty()) << bledy.join(u'\n').toStdString();
}
