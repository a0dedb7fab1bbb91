#pragma once
// What a user typed into a figure or date field of a card or dialog, read one way
// for every window: one reader per kind of figure (amount, area, rate, percent,
// whole number) and one for dates. It accepts what the field shows ("1 234,50 zł",
// "0,8863 ha", "12,5 %", a decimal comma or point, digit groups split by blanks) and
// refuses in one form, 'Pole "<label>": <why>', naming the field by its label and,
// for a figure too large, the largest value allowed. Widget-free.
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace orven::wspolne {

enum class RodzajLiczby { Kwota, Powierzchnia, Stawka, Procent, Calkowita };

// A figure field: its label, its kind and what its column (and whatever is computed
// from it) can hold.
struct PoleLiczbowe {
    QString etykieta;
    RodzajLiczby rodzaj = RodzajLiczby::Kwota;
    int miejsca = 2; // decimals the column holds
    Money najwieksza; // the largest value allowed (and, with `ujemne`, its negative the smallest)
    bool ujemne = false;
    bool wymagane = false; // an empty field is refused instead of read as nothing
    bool zaokraglaj = false; // more decimals are rounded half to even instead of refused
    std::optional<Money> najmniejsza; // a lower bound of its own (a month is 1 at least)

    // NUMERIC(cyfry, miejsca), in złoty.
    static PoleLiczbowe kwota(const QString& etykieta, int cyfry = 15, int miejsca = 2);
    // NUMERIC(15,4), in hectares.
    static PoleLiczbowe powierzchnia(const QString& etykieta);
    // Złoty per hectare, bounded by what a product with an area may reach.
    static PoleLiczbowe stawka(const QString& etykieta, Money najwieksza);
    static PoleLiczbowe procent(const QString& etykieta, int cyfry = 15, int miejsca = 2);
    // Digits only: a comma or a point is refused, never dropped.
    static PoleLiczbowe calkowita(const QString& etykieta, std::int64_t najwieksza = 2147483647);
    // A whole number bounded by what it means (a day 1 to 31, a month 1 to 12).
    static PoleLiczbowe calkowita(const QString& etykieta, std::int64_t najmniejsza, std::int64_t najwieksza);

    PoleLiczbowe& zUjemnymi()
    {
        ujemne = true;
        return *this;
    }
    PoleLiczbowe& wymagane_()
    {
        wymagane = true;
        return *this;
    }
    PoleLiczbowe& zaokraglane()
    {
        zaokraglaj = true;
        return *this;
    }
};

// The largest stored value of NUMERIC(cyfry, miejsca), within what Money holds.
Money najwiekszaWartosc(int cyfry, int miejsca);
// The largest rate per hectare whose product with `powierzchnia` hectares (one at
// least) stays within `najwiekszaKwota`.
Money najwiekszaStawka(Money najwiekszaKwota, Money powierzchnia);

struct OdczytLiczby {
    bool poprawny = false; // false: refused, `blad` says why
    bool pusty = false; // nothing typed and nothing required: `wartosc` is zero
    Money wartosc; // a whole number too, in Money's units
    QString blad;
    explicit operator bool() const { return poprawny; }
};
OdczytLiczby odczytajLiczbe(const QString& tekst, const PoleLiczbowe& pole);
// The refusal of a value already held (a computed amount about to be written) in the
// same words; empty when the field holds it.
QString sprawdzWartosc(Money m, const PoleLiczbowe& pole);

struct OdczytDaty {
    bool poprawny = false;
    QDate data; // invalid when nothing was typed
    QString blad;
    explicit operator bool() const { return poprawny; }
};
// yyyy-MM-dd (or with '/' or '.'); a mask's blanks and "_" are no text.
OdczytDaty odczytajDate(const QString& tekst, const QString& etykieta, bool wymagana = false);

// A day and a month that make a date in some year (29 February too); the refusal names
// the day's field.
QString sprawdzDzienMiesiaca(int dzien, int miesiac, const QString& etykietaDnia);

// What the user typed, as a refusal quotes it: at most 40 characters.
QString cytatWpisu(const QString& tekst);

// 'Pole "<label>": <why>', the one form of a refusal.
QString odmowaPola(const QString& etykieta, const QString& powod);
// 'Pole "<label>" nie może pozostać puste.'
QString odmowaPustegoPola(const QString& etykieta);

} // namespace orven::wspolne
