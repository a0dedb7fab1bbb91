#pragma once
// One value of the expression language: number, text, null or empty (a variable
// declared but never given a value), with the conversions the formulas rely on
// (decimal comma both ways).
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace orven {
class Value;
}
namespace orven::analizy {
class TVrkWartosc {
public:
    enum class Rodzaj : std::uint8_t {
        Pusta, // declared, never set
        Null,
        Krotka, // 16-bit integer (SMALLINT fields)
        Calkowita, // 32-bit integer
        Calkowita64,
        Rzeczywista, // double
        Waluta, // fixed point, 4 decimals
        Data,
        Tekst
    };

    TVrkWartosc() = default;
    TVrkWartosc(double v) : m_rodzaj(Rodzaj::Rzeczywista), m_liczba(v) { }
    TVrkWartosc(int v) : m_rodzaj(Rodzaj::Calkowita), m_calkowita(v) { }
    TVrkWartosc(std::int16_t v) : m_rodzaj(Rodzaj::Krotka), m_calkowita(v) { }
    TVrkWartosc(std::int64_t v) : m_rodzaj(Rodzaj::Calkowita64), m_calkowita(v) { }
    TVrkWartosc(long long v) : TVrkWartosc(std::int64_t(v)) { }
    TVrkWartosc(const QString& s) : m_rodzaj(Rodzaj::Tekst), m_tekst(s) { }
    TVrkWartosc(const char* s) : TVrkWartosc(QString::fromUtf8(s)) { }
    TVrkWartosc(const QDateTime& d) : m_rodzaj(d.isValid() ? Rodzaj::Data : Rodzaj::Null), m_data(d) { }
    TVrkWartosc(const QDate& d) : TVrkWartosc(d.startOfDay()) { }

    static TVrkWartosc null()
    {
        TVrkWartosc w;
        w.m_rodzaj = Rodzaj::Null;
        return w;
    }
    // Amount in ten-thousandths (the money columns of the data sets).
    static TVrkWartosc waluta(std::int64_t jednostki)
    {
        TVrkWartosc w;
        w.m_rodzaj = Rodzaj::Waluta;
        w.m_calkowita = jednostki;
        return w;
    }

    // A database value as the formulas see it (field values of a result row,
    // parameter values): NULL of any type is null; integers that fit 32 bits are
    // the integer kind, wider ones 64-bit; NUMERIC up to four decimals an amount,
    // beyond that a double; a boolean 1 or 0; a time a date on day zero; a text
    // or a text blob a text.
    static TVrkWartosc zWartosci(const Value& v);
    // The reverse, for a formula result that goes back into a query parameter:
    // null and empty give NULL, amounts stay exact, dates become timestamps.
    Value naWartosc() const;

    Rodzaj rodzaj() const { return m_rodzaj; }
    bool czyPusta() const { return m_rodzaj == Rodzaj::Pusta; }
    bool czyNull() const { return m_rodzaj == Rodzaj::Null; }
    bool czyTekst() const { return m_rodzaj == Rodzaj::Tekst; }
    bool czyData() const { return m_rodzaj == Rodzaj::Data; }
    bool czyCalkowita() const
    {
        return m_rodzaj == Rodzaj::Krotka || m_rodzaj == Rodzaj::Calkowita || m_rodzaj == Rodzaj::Calkowita64;
    }

    // Raw parts (meaningful for the matching kind only).
    double rzeczywista() const { return m_liczba; }
    std::int64_t calkowitaSurowa() const { return m_calkowita; } // integers; Waluta: ten-thousandths
    const QString& tekstSurowy() const { return m_tekst; }
    const QDateTime& data() const { return m_data; }

    // Text form: numbers with the decimal comma, dates yyyy-MM-dd; empty gives "".
    // Null does not convert (TVrkBladObliczen).
    QString tekst() const;
    // Number: texts are read with the decimal comma, empty is 0, a date is its day
    // number (days since 1899-12-30). Null or a text that is no number fail.
    double liczba() const;
    // Number rounded to the nearest integer (halves to even); fails outside 32 bits.
    int calkowita() const;
    // The numeric reading used by arithmetic and comparisons: nullopt where the
    // value does not read as a number (null, a text that is no number).
    std::optional<double> jakoLiczba() const;

    // Helpers of the number texts (decimal comma).
    static std::optional<double> czytajLiczbe(const QString& tekst);
    static QString tekstLiczby(double v); // 15 significant digits, "12,5", "1E20"
    static QString tekstWaluty(std::int64_t jednostki);
    static double dzienDaty(const QDateTime& d); // day number with the time as a fraction
    static QDateTime dataZDnia(double dzien);

private:
    Rodzaj m_rodzaj = Rodzaj::Pusta;
    double m_liczba = 0;
    std::int64_t m_calkowita = 0;
    QString m_tekst;
    QDateTime m_data;
};

} // namespace orven::analizy
