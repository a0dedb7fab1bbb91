/*
 * Implements the conversions of TVrkWartosc: database Values to and from formula values, numbers
 * to and from decimal-comma texts, and dates to and from day numbers counted from the day zero
 * returned by dzienZero. jakoLiczba is the lenient reader and returns nullopt where a value gives
 * no number. liczba and calkowita build on it and throw TVrkBladObliczen instead, as does tekst
 * for null. A time alone is stored as a date-time on day zero, and tekst recognises that day to
 * print only the time.
 */
#include "analyses/rules/TVrkWartosc.h"
#include "analyses/rules/TVrkBladObliczen.h"
#include "platform/data/DecimalText.h"
#include "platform/data/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace orven::analizy;

namespace orven::analizy {

namespace {

const QDateTime& dzienZero()
{
    // Function-local static, built on first use; it is day number 0 for dzienDaty and dataZDnia,
    // so 1900-01-01 gives 2.
    static const QDateTime d(QDate(1899, 12, 30), QTime(0, 0));
    return d;
}

QString nieMoznaPrzeksztalcic(const char* naTyp)
{
    return QStringLiteral("Nie można przekształcić wariantu typu (Null) na typ (%1)").arg(QLatin1String(naTyp));
}

} // namespace

TVrkWartosc TVrkWartosc::zWartosci(const Value& v)
{
    if (v.isNull())
        return null();
    switch (v.type()) {
    case FieldType::Integer: {
        // The field's width is not known here; the value decides (ZAOKR takes 32 bits).
        const std::int64_t i = v.toInt64();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return TVrkWartosc(int(i));
        return TVrkWartosc(i);
    }
    case FieldType::Numeric: {
        const Decimal d = v.toDecimal();
        // Scales up to Money's scale become exact ten-thousandths; a larger scale goes through
        // double, e.g. unscaled 12345 at scale 6 gives 0.012345.
        if (d.scale <= Money::kScale)
            return waluta(d.toMoney().units());
        return TVrkWartosc(double(d.unscaled) / std::pow(10.0, d.scale));
    }
    case FieldType::Double: return TVrkWartosc(v.toDouble());
    case FieldType::Boolean: return TVrkWartosc(v.toBool() ? 1 : 0);
    case FieldType::Date: return TVrkWartosc(v.toDate());
    // Placing the time on day zero is what lets tekst print it as hh:mm:ss alone.
    case FieldType::Time: return TVrkWartosc(QDateTime(dzienZero().date(), v.toTime()));
    case FieldType::Timestamp: return TVrkWartosc(v.toDateTime());
    case FieldType::String:
    case FieldType::Blob:
    case FieldType::Unknown: return TVrkWartosc(v.toString());
    }
    return TVrkWartosc(v.toString());
}

Value TVrkWartosc::naWartosc() const
{
    switch (m_rodzaj) {
    case Rodzaj::Pusta:
    case Rodzaj::Null: return Value();
    case Rodzaj::Krotka:
    case Rodzaj::Calkowita:
    // All three integer kinds go back as a value built from the 64-bit field, so a Krotka does not
    // keep its 16-bit width.
    case Rodzaj::Calkowita64: return Value(m_calkowita);
    case Rodzaj::Rzeczywista: return Value(m_liczba);
    case Rodzaj::Waluta: return Value(Money::fromUnits(m_calkowita));
    case Rodzaj::Data: return Value(m_data);
    case Rodzaj::Tekst: return Value(m_tekst);
    }
    return Value();
}

std::optional<double> TVrkWartosc::czytajLiczbe(const QString& tekst)
{
    // Spaces around, a sign, digits with one decimal comma, an optional exponent.
    // The point is no decimal separator here, so "12.5" is not a number.
    qsizetype i = 0, n = tekst.size();
    // Only spaces are trimmed; a tab or other blank makes the text no number.
    while (i < n && tekst.at(i) == u' ')
        ++i;
    while (n > i && tekst.at(n - 1) == u' ')
        --n;
    std::string ascii;
    ascii.reserve(std::size_t(n - i) + 1);
    bool ujemna = false;
    // The sign is stripped here and applied at the end, so from_chars never sees one; "+" is
    // accepted.
    if (i < n && (tekst.at(i) == u'-' || tekst.at(i) == u'+')) {
        ujemna = tekst.at(i) == u'-';
        ++i;
    }
    int cyfry = 0;
    bool przecinek = false;
    for (; i < n; ++i) {
        const QChar c = tekst.at(i);
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            ++cyfry;
        } else if (c == u',' && !przecinek) {
            ascii += '.';
            przecinek = true;
        } else
            break;
    }
    // A lone "," or "-" has no digits and is no number.
    if (cyfry == 0)
        return std::nullopt;
    if (i < n && (tekst.at(i) == u'e' || tekst.at(i) == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (tekst.at(i) == u'-' || tekst.at(i) == u'+'))
            ascii += char(tekst.at(i++).unicode());
        int cyfryWykladnika = 0;
        for (; i < n && tekst.at(i) >= u'0' && tekst.at(i) <= u'9'; ++i, ++cyfryWykladnika)
            ascii += char(tekst.at(i).unicode());
        // "1e" or "1e+" without exponent digits is rejected rather than read as 1.
        if (cyfryWykladnika == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // A leading comma is given a zero, so ",5" reads as 0.5.
    if (ascii.front() == '.')
        ascii.insert(ascii.begin(), '0');
    double v = 0;
    const auto wynik = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // A text such as "1e400" fails here (out of range or infinite) and reads as no number.
    if (wynik.ec != std::errc() || wynik.ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return std::nullopt;
    return ujemna ? -v : v;
}

QString TVrkWartosc::tekstLiczby(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0");

    // Fifteen significant digits; plain notation from 0,00001 up to fifteen integer
    // digits, otherwise "1,5E-7" / "1E20".
    char buf[64];
    // One digit before the point and fourteen after give fifteen significant digits: 12.5 prints
    // as 1.25000000000000e+01, so cyfry becomes "125" once the trailing zeros are stripped, with e
    // = 1.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string s(buf);
    QString wynik;
    std::size_t p = 0;
    if (s[p] == '-') {
        wynik += u'-';
        ++p;
    }
    std::string cyfry;
    for (; p < s.size() && s[p] != 'e'; ++p)
        if (s[p] != '.')
            cyfry += s[p];
    const int e = std::atoi(s.c_str() + p + 1);
    while (cyfry.size() > 1 && cyfry.back() == '0')
        cyfry.pop_back();

    // With e = 1, calosc is "12" and the digit left over gives "12,5". 0.0125 has e = -2 and gives
    // "0," + one zero + "125" = "0,0125".
    if (e >= -5 && e < 15) {
        if (e >= 0) {
            std::string calosc = cyfry.substr(0, std::min<std::size_t>(cyfry.size(), std::size_t(e) + 1));
            // Pads the integer part when the digits run out, e.g. 1e14 (cyfry "1", e = 14) prints
            // as 1 followed by fourteen zeros.
            while (int(calosc.size()) < e + 1)
                calosc += '0';
            wynik += QLatin1String(calosc.c_str());
            if (cyfry.size() > std::size_t(e) + 1) {
                wynik += u',';
                wynik += QLatin1String(cyfry.c_str() + e + 1);
            }
        } else {
            wynik += QStringLiteral("0,");
            wynik += QString(-e - 1, u'0');
            wynik += QLatin1String(cyfry.c_str());
        }
    } else {
        // Outside that range the form is scientific: 1.5e-7 gives "1,5E-7" and 1e20 gives "1E20".
        wynik += QLatin1Char(cyfry[0]);
        if (cyfry.size() > 1) {
            wynik += u',';
            wynik += QLatin1String(cyfry.c_str() + 1);
        }
        wynik += u'E';
        if (e < 0)
            wynik += u'-';
        wynik += QString::number(std::abs(e));
    }
    return wynik;
}

QString TVrkWartosc::tekstWaluty(std::int64_t jednostki)
{
    // All four places, exact; the zeros at the end dropped.
    QString wynik = orven::detail::formatDecimal(jednostki, 4, u',', false);
    // The comma stops the stripping, so the integer's own zeros stay: 100000 units give "10", and
    // 0 gives "0".
    while (wynik.endsWith(u'0'))
        wynik.chop(1);
    if (wynik.endsWith(u','))
        wynik.chop(1);
    return wynik;
}

// The time becomes a fraction of the day over 86,400,000 ms, so noon on day zero is 0.5.
double TVrkWartosc::dzienDaty(const QDateTime& d) { return double(dzienZero().msecsTo(d)) / 86400000.0; }

QDateTime TVrkWartosc::dataZDnia(double dzien)
{
    // The fraction is rounded to whole milliseconds before it is added.
    return dzienZero().addMSecs(qint64(std::llround(dzien * 86400000.0)));
}

QString TVrkWartosc::tekst() const
{
    switch (m_rodzaj) {
    case Rodzaj::Pusta: return QString();
    case Rodzaj::Null: throw TVrkBladObliczen(nieMoznaPrzeksztalcic("String"));
    case Rodzaj::Krotka:
    case Rodzaj::Calkowita:
    case Rodzaj::Calkowita64: return QString::number(m_calkowita);
    case Rodzaj::Rzeczywista: return tekstLiczby(m_liczba);
    case Rodzaj::Waluta: return tekstWaluty(m_calkowita);
    case Rodzaj::Data:
        // Day zero holds a time alone (a TIME field): only the time is shown.
        if (m_data.date() == dzienZero().date())
            return m_data.toString(QStringLiteral("hh:mm:ss"));
        return m_data.time() == QTime(0, 0) ? m_data.toString(QStringLiteral("yyyy-MM-dd"))
                                            : m_data.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Rodzaj::Tekst: return m_tekst;
    }
    return QString();
}

std::optional<double> TVrkWartosc::jakoLiczba() const
{
    switch (m_rodzaj) {
    // An unset variable therefore counts as 0 in arithmetic and comparisons.
    case Rodzaj::Pusta: return 0.0;
    case Rodzaj::Null: return std::nullopt;
    case Rodzaj::Krotka:
    case Rodzaj::Calkowita:
    case Rodzaj::Calkowita64: return double(m_calkowita);
    case Rodzaj::Rzeczywista: return m_liczba;
    case Rodzaj::Waluta: return double(m_calkowita) / 10000.0;
    case Rodzaj::Data: return dzienDaty(m_data);
    case Rodzaj::Tekst: return czytajLiczbe(m_tekst);
    }
    return std::nullopt;
}

double TVrkWartosc::liczba() const
{
    // Null is tested first so that its message names the target type instead of the text failure.
    if (m_rodzaj == Rodzaj::Null)
        throw TVrkBladObliczen(nieMoznaPrzeksztalcic("Double"));
    if (const auto v = jakoLiczba())
        return *v;
    throw TVrkBladObliczen(QStringLiteral("'%1' nie jest prawidłową wartością zmiennoprzecinkową").arg(m_tekst));
}

int TVrkWartosc::calkowita() const
{
    if (m_rodzaj == Rodzaj::Null)
        throw TVrkBladObliczen(nieMoznaPrzeksztalcic("Integer"));
    double v = 0;
    // Integer kinds skip rounding; only the range check below applies to them, so a 64-bit value
    // beyond 32 bits fails there.
    if (czyCalkowita()) {
        v = double(m_calkowita);
    } else if (const auto l = jakoLiczba()) {
        // For example, 2.5 gives 2 and 3.5 gives 4.
        v = std::nearbyint(*l); // the default mode: halves to even
    } else {
        throw TVrkBladObliczen(QStringLiteral("'%1' nie jest prawidłową wartością całkowitą").arg(m_tekst));
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too;
    // 3e9 fails as out of range.
    if (!(v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max())))
        throw TVrkBladObliczen(QStringLiteral("Wartość %1 spoza zakresu liczb całkowitych").arg(tekst()));
    return int(v);
}

} // namespace orven::analizy
