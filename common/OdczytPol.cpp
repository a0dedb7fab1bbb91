/*
 * Reads typed figures and dates, and words every refusal as 'Pole "<label>": <why>'. A
 * PoleLiczbowe carries the label, kind, decimals and bounds, and is built by a factory function
 * plus the chained setters. odczytajLiczbe strips the unit, parses the text, drops trailing zeros,
 * then rounds or refuses extra decimals, scales to Money's units and checks the range.
 * sprawdzWartosc applies the same sign, decimals and range checks to a Money already held. The
 * Opis table gives each kind its nouns and unit, used both to strip the unit and in messages.
 */
#include "common/OdczytPol.h"
#include "platform/data/DecimalText.h"
#include "platform/data/DisplayText.h"
#include <limits>

namespace orven::wspolne {

namespace {

using i128 = __int128;

// What the refusals call the figure, and the unit a field may show after it.
struct Opis {
    const char* nazwa; // "kwota"
    const char* narzednik; // "kwotą", as in "nie jest poprawną kwotą"
    const char* jednostka; // "zł", or nothing
};

// Stawka shares Kwota's words. The return after the switch covers a value outside the enum.
Opis opis(RodzajLiczby r)
{
    switch (r) {
    case RodzajLiczby::Kwota: return {"kwota", "kwotą", "zł"};
    case RodzajLiczby::Powierzchnia: return {"powierzchnia", "powierzchnią", "ha"};
    // A rate per hectare is an amount to the clerk: "Składka za 1 ha ...".
    case RodzajLiczby::Stawka: return {"kwota", "kwotą", "zł"};
    case RodzajLiczby::Procent: return {"wartość procentowa", "wartością procentową", "%"};
    case RodzajLiczby::Calkowita: return {"liczba", "liczbą całkowitą", ""};
    }
    return {"liczba", "liczbą", ""};
}

// A kind with no unit (Calkowita) gets the bare figure with no trailing space.
QString zJednostka(const QString& liczba, const Opis& o)
{
    const QString j = QString::fromUtf8(o.jednostka);
    return j.isEmpty() ? liczba : liczba + QLatin1Char(' ') + j;
}

// Bound in a message: the digit groups and the unit held to the number by no-break
// spaces, so a wrapped message never splits a figure.
QString tekstLiczby(Money m, const PoleLiczbowe& p)
{
    // Calkowita is rendered with no decimals, every other kind with the field's miejsca.
    return zJednostka(m.toDisplay(p.rodzaj == RodzajLiczby::Calkowita ? 0 : p.miejsca), opis(p.rodzaj))
        .replace(QLatin1Char(' '), QChar(0x00A0));
}

QString odmowaUjemnej(const PoleLiczbowe& p)
{
    return odmowaPola(p.etykieta,
                      QStringLiteral("%1 nie może być ujemna.").arg(QString::fromUtf8(opis(p.rodzaj).nazwa)));
}

QString odmowaMiejsc(const PoleLiczbowe& p)
{
    return odmowaPola(p.etykieta,
                      QStringLiteral("%1 może mieć najwyżej %2 miejsca po przecinku.")
                          .arg(QString::fromUtf8(opis(p.rodzaj).nazwa))
                          .arg(p.miejsca));
}

QString odmowaZakresu(const PoleLiczbowe& p)
{
    const QString nazwa = QString::fromUtf8(opis(p.rodzaj).nazwa);
    // An explicit najmniejsza is quoted as the range start. Otherwise a field allowing negatives
    // quotes -najwieksza. Otherwise only the maximum is named, because negatives get their own
    // refusal.
    if (p.najmniejsza)
        return odmowaPola(p.etykieta,
                          QStringLiteral("%1 może wynosić od %2 do %3.")
                              .arg(nazwa, tekstLiczby(*p.najmniejsza, p), tekstLiczby(p.najwieksza, p)));
    if (p.ujemne)
        return odmowaPola(p.etykieta,
                          QStringLiteral("%1 może wynosić od %2 do %3.")
                              .arg(nazwa, tekstLiczby(-p.najwieksza, p), tekstLiczby(p.najwieksza, p)));
    return odmowaPola(p.etykieta,
                      QStringLiteral("%1 może wynosić najwyżej %2.").arg(nazwa, tekstLiczby(p.najwieksza, p)));
}

bool tylkoBiale(const QString& t)
{
    // An empty string is true too, so an empty entry and one of blanks only are read alike.
    for (QChar c : t)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

QString cytatWpisu(const QString& tekst)
{
    constexpr int kNajwyzej = 40;
    // A 41-character entry is quoted as its first 40 characters followed by U+2026.
    return tekst.size() <= kNajwyzej ? tekst : tekst.left(kNajwyzej) + QChar(0x2026);
}

// A month outside 1..12 gives no refusal here.
QString sprawdzDzienMiesiaca(int dzien, int miesiac, const QString& etykietaDnia)
{
    // A leap year: 29 February is a day the interest may start on.
    if (miesiac < 1 || miesiac > 12 || QDate(2000, miesiac, dzien).isValid())
        return {};
    // Day 30, month 2: QDate(2000, 2, 30) is invalid, so the refusal says month 2 has at most 29
    // days.
    return odmowaPola(
        etykietaDnia,
        QStringLiteral("miesiąc %1 ma najwyżej %2 dni.").arg(miesiac).arg(QDate(2000, miesiac, 1).daysInMonth()));
}

QString odmowaPola(const QString& etykieta, const QString& powod)
{
    return QStringLiteral("Pole \"%1\": %2").arg(etykieta, powod);
}

QString odmowaPustegoPola(const QString& etykieta)
{
    return QStringLiteral("Pole \"%1\" nie może pozostać puste.").arg(etykieta);
}

Money najwiekszaWartosc(int cyfry, int miejsca)
{
    // 10^(cyfry - miejsca) less one step of the last decimal, in Money's units.
    const int calych = cyfry - miejsca;
    // For NUMERIC(15,2), while 13 + kScale stays under 19, the limit is 10^(13+kScale) units. The
    // result is then 9 999 999 999 999,99. Past 19 digits the limit is capped at int64's maximum.
    const i128 limit = calych + Money::kScale >= 19 ? i128(std::numeric_limits<std::int64_t>::max())
                                                    : detail::pow10(calych + Money::kScale);
    const i128 krok = detail::pow10(Money::kScale - miejsca);
    // Subtracting one and flooring to a multiple of krok leaves a value the column stores without
    // rounding, even under the int64 cap.
    return Money::fromUnits(std::int64_t((limit - 1) / krok * krok));
}

Money najwiekszaStawka(Money najwiekszaKwota, Money powierzchnia)
{
    // An area under one hectare counts as one, so a tiny area cannot push the rate up.
    const Money ha = std::max(powierzchnia, Money::fromInt(1));
    // Down to the grosz: a rate rounded up could overflow its product.
    const i128 grosz = detail::pow10(Money::kScale - 2);
    // Fixed-point division: amount 1000,00 over 3 ha gives 333,333..., which is floored to 333,33,
    // and 333,33 × 3 = 999,99 stays within the amount.
    const i128 jednostki = i128(najwiekszaKwota.units()) * Money::kOne / ha.units();
    return Money::fromUnits(std::int64_t(jednostki / grosz * grosz));
}

PoleLiczbowe PoleLiczbowe::kwota(const QString& etykieta, int cyfry, int miejsca)
{
    PoleLiczbowe p;
    p.etykieta = etykieta;
    p.miejsca = miejsca;
    p.najwieksza = najwiekszaWartosc(cyfry, miejsca);
    return p;
}

PoleLiczbowe PoleLiczbowe::powierzchnia(const QString& etykieta)
{
    // Reuses kwota's (15,4) limit, then changes only the kind.
    PoleLiczbowe p = kwota(etykieta, 15, 4);
    p.rodzaj = RodzajLiczby::Powierzchnia;
    return p;
}

PoleLiczbowe PoleLiczbowe::stawka(const QString& etykieta, Money najwieksza)
{
    // Keeps the default two decimals, matching the grosz flooring of najwiekszaStawka.
    PoleLiczbowe p;
    p.etykieta = etykieta;
    p.rodzaj = RodzajLiczby::Stawka;
    p.najwieksza = najwieksza;
    return p;
}

PoleLiczbowe PoleLiczbowe::procent(const QString& etykieta, int cyfry, int miejsca)
{
    PoleLiczbowe p = kwota(etykieta, cyfry, miejsca);
    p.rodzaj = RodzajLiczby::Procent;
    return p;
}

PoleLiczbowe PoleLiczbowe::calkowita(const QString& etykieta, std::int64_t najwieksza)
{
    PoleLiczbowe p;
    p.etykieta = etykieta;
    p.rodzaj = RodzajLiczby::Calkowita;
    // miejsca 0 makes sprawdzWartosc refuse a held fraction. Typed separators are refused earlier
    // by odczytajLiczbe.
    p.miejsca = 0;
    p.najwieksza = Money::fromInt(najwieksza);
    return p;
}

PoleLiczbowe PoleLiczbowe::calkowita(const QString& etykieta, std::int64_t najmniejsza, std::int64_t najwieksza)
{
    PoleLiczbowe p = calkowita(etykieta, najwieksza);
    p.najmniejsza = Money::fromInt(najmniejsza);
    // For a day 1..31, ujemne stays false: "-5" is refused as negative and "0" by the range check
    // against najmniejsza.
    p.ujemne = najmniejsza < 0;
    return p;
}

OdczytLiczby odczytajLiczbe(const QString& tekst, const PoleLiczbowe& p)
{
    OdczytLiczby w;
    const Opis o = opis(p.rodzaj);
    auto odmowa = [&](const QString& powod) {
        w.blad = odmowaPola(p.etykieta, powod);
        return w;
    };
    const QString wpisany = tekst.trimmed();
    QString t = wpisany;
    const QString jednostka = QString::fromUtf8(o.jednostka);
    // The unit is removed only as a suffix of the trimmed text, so "1 234,50 zł" is parsed as "1
    // 234,50 ".
    if (!jednostka.isEmpty() && t.endsWith(jednostka))
        t.chop(jednostka.size());
    // A field holding only its unit counts as empty too.
    if (tylkoBiale(t)) {
        if (p.wymagane) {
            w.blad = odmowaPustegoPola(p.etykieta);
            return w;
        }
        w.poprawny = w.pusty = true;
        return w;
    }
    const auto nieLiczba = [&] {
        return odmowa(
            QStringLiteral("\"%1\" nie jest poprawną %2.").arg(cytatWpisu(wpisany), QString::fromUtf8(o.narzednik)));
    };
    // Checked on the raw text because a separator would otherwise be read as a decimal point. For
    // example, "5,0" is refused rather than read as 5.
    if (p.rodzaj == RodzajLiczby::Calkowita && (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.'))))
        return nieLiczba();
    const std::optional<Decimal> d = detail::parseDecimal(t);
    if (!d)
        return nieLiczba();
    // The sign is taken from the text because an unscaled zero carries none.
    const bool minus = t.trimmed().startsWith(QLatin1Char('-'));
    // "-0": a sign with no amount to it is no figure a clerk means.
    if (minus && d->unscaled == 0)
        return nieLiczba();
    if (d->unscaled < 0 && !p.ujemne) {
        w.blad = odmowaUjemnej(p);
        return w;
    }

    // The value at the field's decimals; the trailing zeros of "5,550" are no decimals.
    i128 wartosc = d->unscaled;
    int skala = d->scale;
    // "5,550" with two decimals: 5550 at scale 3 becomes 555 at scale 2. "5,555" keeps scale 3.
    while (skala > p.miejsca && wartosc % 10 == 0) {
        wartosc /= 10;
        --skala;
    }
    if (skala > p.miejsca) {
        if (!p.zaokraglaj) {
            w.blad = odmowaMiejsc(p);
            return w;
        }
        // Half-even: "5,555" becomes 5,56 and "5,565" also becomes 5,56.
        wartosc = detail::rescale(wartosc, skala, p.miejsca, Rounding::HalfEven);
        skala = p.miejsca;
    }
    // Computed in 128 bits and compared with the bound before narrowing to int64.
    const i128 jednostki = wartosc * detail::pow10(Money::kScale - skala);
    const i128 granica = p.najwieksza.units();
    // -granica mirrors the upper bound; a field without negatives has already refused them above.
    if (jednostki > granica || jednostki < -granica || (p.najmniejsza && jednostki < p.najmniejsza->units())) {
        w.blad = odmowaZakresu(p);
        return w;
    }
    w.wartosc = Money::fromUnits(std::int64_t(jednostki));
    w.poprawny = true;
    return w;
}

QString sprawdzWartosc(Money m, const PoleLiczbowe& p)
{
    // Same order as odczytajLiczbe: sign, decimals, range. Extra decimals are refused even when
    // zaokraglaj is set.
    if (m < Money() && !p.ujemne)
        return odmowaUjemnej(p);
    if (m.truncate(p.miejsca) != m)
        return odmowaMiejsc(p);
    if (m > p.najwieksza || m < -p.najwieksza || (p.najmniejsza && m < *p.najmniejsza))
        return odmowaZakresu(p);
    return {};
}

OdczytDaty odczytajDate(const QString& tekst, const QString& etykieta, bool wymagana)
{
    OdczytDaty w;
    // An empty optional means unreadable text. An invalid date means nothing was typed.
    const std::optional<QDate> d = parseTypedDate(tekst);
    if (!d) {
        w.blad = odmowaPola(etykieta, QStringLiteral("Błędna data: %1").arg(cytatWpisu(tekst.trimmed())));
        return w;
    }
    // When the date is not required, nothing typed is accepted and data stays invalid.
    if (!d->isValid() && wymagana) {
        w.blad = odmowaPustegoPola(etykieta);
        return w;
    }
    w.data = *d;
    w.poprawny = true;
    return w;
}

} // namespace orven::wspolne
