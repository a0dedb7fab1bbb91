#pragma once
// Mask matching behind MASKA/MASK: "*" any run of characters (none included),
// "?" exactly one character, anything else itself.
#include <QString>
#include <vector>

namespace orven::analizy {

struct TVRK_Maska {
    enum : int { Literal = 0, Znak = 1, Gwiazdka = 2 };
    int Rodzaj = Literal;
    QString Tekst; // the literal run, or "?" / "*"
    int CzyGwiazdka = 0; // 1 for "*"
    int Numer = 0; // from 0 in mask order

    static std::vector<TVRK_Maska> Podziel(const QString& maska);
};

// Whether the text matches the mask; without the case-sensitive flag both are
// compared in upper case.
bool PasujeDoMaski(const QString& tekst, const QString& maska, bool wielkoscLiter);

} // namespace orven::analizy
