/*
 * Colours a row from two expressions, one for the background and one for the font. Both are parsed
 * once, against the result's fields, when the rule is built, and then evaluated for each row. Any
 * parse or evaluation error deactivates the rule and keeps its message, so kolory returns nullopt
 * for every row after that.
 */
#include "analyses/rules/RegulaKoloru.h"

namespace orven::analizy {

RegulaKoloru::RegulaKoloru(const QString& tlo, const QString& czcionka, const QVector<FieldDef>& pola)
{
    m_tlo.tekst = tlo;
    m_czcionka.tekst = czcionka;
    try {
        rozbierz(m_tlo, pola);
        rozbierz(m_czcionka, pola);
    } catch (const std::exception& e) {
        m_aktywna = false;
        m_blad = QString::fromUtf8(e.what());
    }
}

void RegulaKoloru::rozbierz(Wyrazenie& w, const QVector<FieldDef>& pola)
{
    TVrkParser parser;
    parser.Rozbierz(w.tekst);
    w.symbole = parser.Symbole();
    // Every variable token is added to nazwy, repeats included. zmienne and pola get one entry per
    // distinct name, in order of first use, so zmienne[i] is fed from field pola[i]. A name that
    // matches no field gets -1.
    for (const auto& s : w.symbole) {
        if (s.Rodzaj != TVrkParserKolejka::Zmienna)
            continue;
        w.nazwy << s.Tekst;
        bool jest = false;
        for (const auto& z : w.zmienne)
            jest = jest || z.Nazwa == s.Tekst;
        if (jest)
            continue;
        w.zmienne.append(TVrkZmienne {s.Tekst, int(s.Tekst.size()) + 1, TVrkWartosc()});
        int indeks = -1;
        for (int i = 0; i < pola.size(); ++i)
            if (pola[i].name.compare(s.Tekst, Qt::CaseInsensitive) == 0) {
                indeks = i;
                break;
            }
        w.pola << indeks;
    }
}

int RegulaKoloru::oblicz(Wyrazenie& w, const Row& wiersz)
{
    // A variable with no matching field gets an empty value. The others are filled from the row's
    // field.
    for (int i = 0; i < w.zmienne.size(); ++i)
        w.zmienne[i].Wartosc = w.pola[i] >= 0 ? TVrkWartosc::zWartosci(wiersz.value(w.pola[i])) : TVrkWartosc();
    // A child parser over the kept tokens: nothing is tokenised again per row.
    TVrkParser parser(w.symbole, &w.zmienne);
    return parser.Oblicz(w.tekst, true).calkowita();
}

std::optional<RegulaKoloru::Kolory> RegulaKoloru::kolory(const Row& wiersz)
{
    if (!m_aktywna)
        return std::nullopt;
    try {
        Kolory k;
        k.tlo = oblicz(m_tlo, wiersz);
        k.czcionka = oblicz(m_czcionka, wiersz);
        // -1 from either expression means no colours for this row, and the rule stays active.
        if (k.tlo == -1 || k.czcionka == -1)
            return std::nullopt;
        return k;
    } catch (const std::exception& e) {
        m_aktywna = false;
        m_blad = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

} // namespace orven::analizy
