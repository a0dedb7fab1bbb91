/*
 * Matches text against masks in which '*' stands for any run of characters and '?' for exactly
 * one. Podziel cuts the mask into numbered segments. Dopasowanie then matches them by anchoring on
 * literal segments and memoising each pair of text position and segment index, so repeated stars
 * do not cost exponential time.
 */
#include "analyses/TVRK_Maska.h"

#include <cstdint>

namespace orven {

std::vector<TVRK_Maska> TVRK_Maska::Podziel(const QString& maska)
{
    std::vector<TVRK_Maska> segmenty;
    // Example: "A*B?" gives four segments numbered 0 to 3: "A", "*", "B", "?". There is no escape
    // for a literal star or question mark.
    for (qsizetype i = 0; i < maska.size();) {
        TVRK_Maska s;
        s.Numer = int(segmenty.size());
        const QChar c = maska.at(i);
        if (c == u'*' || c == u'?') {
            s.Rodzaj = c == u'*' ? Gwiazdka : Znak;
            s.CzyGwiazdka = c == u'*' ? 1 : 0;
            s.Tekst = c;
            ++i;
        } else {
            const qsizetype od = i;
            while (i < maska.size() && maska.at(i) != u'*' && maska.at(i) != u'?') ++i;
            s.Tekst = maska.mid(od, i - od);
        }
        segmenty.push_back(std::move(s));
    }
    return segmenty;
}

namespace {

class Dopasowanie {
public:
    // Holds references to the text and the segments, so it must not outlive them. The memo has one
    // entry per text position and segment index, and holds -1 while a result is unknown.
    Dopasowanie(const QString& tekst, const std::vector<TVRK_Maska>& segmenty)
        : m_tekst(tekst), m_seg(segmenty),
          m_pamiec(std::size_t(tekst.size() + 1) * (segmenty.size() + 1), -1) {}

    // The text from tOd to its end against the segments from sOd to the last.
    bool koncowka(qsizetype tOd, std::size_t sOd)
    {
        std::int8_t& zapamietane = m_pamiec[std::size_t(tOd) * (m_seg.size() + 1) + sOd];
        if (zapamietane < 0)
            zapamietane = czesc(tOd, m_tekst.size(), sOd, m_seg.size()) ? 1 : 0;
        return zapamietane == 1;
    }

private:
    bool czesc(qsizetype tOd, qsizetype tDo, std::size_t sOd, std::size_t sDo)
    {
        std::size_t k = sOd;
        while (k < sDo && m_seg[k].Rodzaj != TVRK_Maska::Literal) ++k;
        if (k == sDo)
            return bezLiteralow(tDo - tOd, sOd, sDo);

        // The first literal: try every place it occurs, overlapping ones included,
        // so that "AAA" matches "?AA" and "ABABAB" matches "*BAB".
        const QString& literal = m_seg[k].Tekst;
        for (qsizetype poz = m_tekst.indexOf(literal, tOd); poz >= 0 && poz + literal.size() <= tDo;
             poz = m_tekst.indexOf(literal, poz + 1)) {
            if (bezLiteralow(poz - tOd, sOd, k) && koncowka(poz + literal.size(), k + 1))
                return true;
        }
        return false;
    }

    bool bezLiteralow(qsizetype dlugosc, std::size_t sOd, std::size_t sDo) const
    {
        qsizetype gwiazdki = 0, znaki = 0;
        for (std::size_t i = sOd; i < sDo; ++i)
            (m_seg[i].Rodzaj == TVRK_Maska::Gwiazdka ? gwiazdki : znaki)++;
        if (gwiazdki > 0)
            return dlugosc >= znaki;
        return dlugosc == znaki;   // also: an empty mask matches only the empty text
    }

    const QString& m_tekst;
    const std::vector<TVRK_Maska>& m_seg;
    std::vector<std::int8_t> m_pamiec;
};

} // namespace

bool PasujeDoMaski(const QString& tekst, const QString& maska, bool wielkoscLiter)
{
    // Case is ignored by upper-casing both sides.
    const QString t = wielkoscLiter ? tekst : tekst.toUpper();
    const QString m = wielkoscLiter ? maska : maska.toUpper();
    // Identical strings match before any splitting.
    if (t == m)
        return true;
    const std::vector<TVRK_Maska> segmenty = TVRK_Maska::Podziel(m);
    Dopasowanie d(t, segmenty);
    return d.koncowka(0, 0);
}

} // namespace orven
