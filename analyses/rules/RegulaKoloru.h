#pragma once
// The colour rules of a result grid: the background and the font expression are
// tokenised once when the viewer opens; each drawn row evaluates the kept tokens with
// the row's fields as variables (names matched to fields ignoring case).
#include "analyses/rules/TVrkParser.h"
#include "platform/data/Dataset.h"

#include <optional>

namespace orven::analizy {

class RegulaKoloru {
public:
    // Tokenises both expressions. A syntax error leaves the rule off, with the parser's
    // message in blad().
    RegulaKoloru(const QString& tlo, const QString& czcionka, const QVector<FieldDef>& pola);

    struct Kolory {
        int tlo = -1;
        int czcionka = -1;
    };
    // The colours of one row (Windows colour values, red in the lowest byte); nullopt
    // when either expression gives -1 or the rule has failed. The first failure turns
    // the rule off and keeps its message in blad() (reported once by the window).
    std::optional<Kolory> kolory(const Row& wiersz);

    bool aktywna() const { return m_aktywna; }
    const QString& blad() const { return m_blad; }
    // Variable names of each expression in text order, with repeats.
    const QStringList& zmienneTla() const { return m_tlo.nazwy; }

private:
    struct Wyrazenie {
        QString tekst;
        TVrkParser::ListaSymboli symbole;
        QStringList nazwy;
        TVrkListaZmiennych zmienne; // declared once, repeats dropped
        QVector<int> pola; // field index per variable, -1: stays empty
    };
    void rozbierz(Wyrazenie& w, const QVector<FieldDef>& pola);
    int oblicz(Wyrazenie& w, const Row& wiersz);

    Wyrazenie m_tlo, m_czcionka;
    bool m_aktywna = true;
    QString m_blad;
};

// A Windows colour value (0x00BBGGRR) as red, green and blue.
inline void rozlozKolor(int kolor, int& r, int& g, int& b)
{
    r = kolor & 0xFF;
    g = (kolor >> 8) & 0xFF;
    b = (kolor >> 16) & 0xFF;
}

} // namespace orven::analizy
