#include "analyses/rules/TVRK_Maska.h"

namespace orven::analizy {

std::vector<TVRK_Maska> TVRK_Maska::Podziel(const QString& maska)
{
    std::vector<TVRK_Maska> segmenty;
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
            while (i < maska.size() && maska.at(i) != u'*' && maska.at(i) != u'?')
                ++i;
            s.Tekst = maska.mid(od, i - od);
        }
        segmenty.push_back(std::move(s));
    }
    return segmenty;
}

namespace {

// Walks the segments left to right; on a dead end the last "*" takes one more
// character and the walk goes on from there. This finds a match whenever any
// placing of the literals gives one (overlapping occurrences included, so "AAA"
// matches "?AA"), with no recursion and no memory beyond the segments, however
// long the text or the mask.
bool dopasuj(const QString& tekst, const std::vector<TVRK_Maska>& seg)
{
    const qsizetype n = tekst.size();
    const std::size_t m = seg.size();
    qsizetype t = 0;
    std::size_t s = 0;
    std::size_t poGwiazdce = 0; // segment after the last "*" passed
    qsizetype odGwiazdki = -1; // where the text after that "*" starts
    for (;;) {
        if (s < m) {
            const TVRK_Maska& g = seg[s];
            if (g.Rodzaj == TVRK_Maska::Gwiazdka) {
                poGwiazdce = ++s;
                odGwiazdki = t;
                continue;
            }
            if (g.Rodzaj == TVRK_Maska::Znak ? t < n : QStringView(tekst).sliced(t).startsWith(g.Tekst)) {
                t += g.Rodzaj == TVRK_Maska::Znak ? 1 : g.Tekst.size();
                ++s;
                continue;
            }
        } else if (t == n) {
            return true;
        }
        if (odGwiazdki < 0 || odGwiazdki >= n)
            return false;
        t = ++odGwiazdki;
        s = poGwiazdce;
    }
}

} // namespace

bool PasujeDoMaski(const QString& tekst, const QString& maska, bool wielkoscLiter)
{
    const QString t = wielkoscLiter ? tekst : tekst.toUpper();
    const QString m = wielkoscLiter ? maska : maska.toUpper();
    if (t == m)
        return true;
    return dopasuj(t, TVRK_Maska::Podziel(m));
}

} // namespace orven::analizy
