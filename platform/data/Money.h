#pragma once
// Exact fixed-point amount with four decimals (money and areas in memory).
#include "Decimal.h"
#include <QString>
#include <cstdint>
#include <compare>
#include <optional>

namespace orven {

class Money {
public:
    static constexpr int kScale = 4;
    static constexpr std::int64_t kOne = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units)
    {
        Money m;
        m.m_units = units;
        return m;
    }
    static constexpr Money fromInt(std::int64_t whole) { return fromUnits(whole * kOne); }
    // An unscaled integer with its decimal scale (NUMERIC as the database gives it).
    // Scales above four round half to even.
    static Money fromScaled(std::int64_t unscaled, int scale);
    // "1234,50", "-0.29", "1 234,5" (spaces ignored); nullopt when it is not a number
    // or has more than four decimals.
    static std::optional<Money> parse(const QString& text);
    // Only where a rule explicitly works in binary floating point.
    static Money fromDouble(double v);

    constexpr std::int64_t units() const { return m_units; }
    // Unscaled value for a database scale (0..4), rounded half to even when narrowing.
    std::int64_t toScaled(int scale) const;
    double toDouble() const { return double(m_units) / double(kOne); }

    Money roundHalfEven(int decimals) const;
    // A computed amount brought to grosze, as the rules store and compare it.
    Money roundToGrosze() const { return roundHalfEven(2); }
    Money roundHalfUp(int decimals) const; // half away from zero
    Money truncate(int decimals) const; // toward zero

    // Plain text with '.' and the given decimals: "1234.50".
    QString toString(int decimals = 2) const;
    // Polish display: "1 234,50" (decimal comma, space groups).
    QString toDisplay(int decimals = 2) const;

    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    Money& operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    Money& operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }
    // Product rounded half to even at four decimals (area x rate).
    Money operator*(Money o) const;
    Money operator*(std::int64_t k) const { return fromUnits(m_units * k); }
    // Quotient rounded half to even at four decimals; throws std::domain_error on zero.
    Money operator/(Money o) const;
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return m_units == 0; }

private:
    std::int64_t m_units = 0;
};

inline Money Decimal::toMoney() const { return Money::fromScaled(unscaled, scale); }

// An amount as a clerk types it: "1 234,50", "12.5", "7 zł" (a trailing "zł" is ignored);
// nothing when it is no number or has more than `decimals` decimals.
std::optional<Money> parseTypedAmount(const QString& text, int decimals = 2);
// Exact at `scale` decimals and within NUMERIC(precision, scale): a column of that type
// stores it without rounding or overflow.
bool fitsNumeric(Money m, int precision, int scale);

} // namespace orven
