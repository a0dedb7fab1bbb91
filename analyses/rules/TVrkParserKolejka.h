#pragma once
// One token of an expression (token list in text order) or one entry of the
// postfix list.
#include "analyses/rules/TVrkWartosc.h"
#include <QString>
#include <cstdint>

namespace orven::analizy {

struct TVrkParserKolejka {
    // Kinds (also the priorities of the operators, 7 and 8).
    enum : std::uint8_t {
        Separator = 0,
        Porownanie = 1,
        Nawias = 2,
        Zmienna = 3,
        Napis = 4,
        Liczba = 5,
        Funkcja = 6,
        Dodawanie = 7,
        Mnozenie = 8
    };

    QString Tekst; // without the quotes for texts; functions in upper case
    TVrkWartosc Wartosc;
    int Dlugosc = 1; // characters plus one
    std::uint8_t Rodzaj = 0;
    std::int8_t NrFunkcji = -1; // function tokens: which function, found once when tokenising
};

} // namespace orven::analizy
