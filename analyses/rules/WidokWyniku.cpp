#include "analyses/rules/WidokWyniku.h"
#include "platform/data/DisplayText.h"
#include "platform/data/Sql.h"
#include "platform/ini/IniFile.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace orven::ini;

namespace orven::analizy {

namespace {
QString bezCudzyslowow(QString s) { return s.remove(u'"'); }

QVector<int> indeksyPol(const Dataset& ds, const QVector<KolumnaWyniku>& kolumny)
{
    QVector<int> w;
    for (const auto& k : kolumny)
        w << ds.fieldIndex(k.pole);
    return w;
}
} // namespace

QString tekstPola(const Dataset& ds, int wiersz, int pole)
{
    if (pole < 0)
        return {};
    return displayText(ds.valueAt(wiersz, pole), ds.fields()[pole]);
}

QString tekstSchowka(Dataset& ds, const QVector<KolumnaWyniku>& kolumny)
{
    QString t;
    for (const auto& k : kolumny)
        t += u'"' + bezCudzyslowow(k.tytul) + QStringLiteral("\"\t");
    t += QStringLiteral("\r\n");
    const QVector<int> pola = indeksyPol(ds, kolumny);
    const int n = ds.rowCount();
    for (int w = 0; w < n; ++w) {
        for (int p : pola)
            t += bezCudzyslowow(tekstPola(ds, w, p)) + u'\t';
        t += QStringLiteral("\r\n");
    }
    if (n > 0) {
        ds.last();
        ds.next();
    }
    return t;
}

QStringList linieCsv(Dataset& ds, const QVector<KolumnaWyniku>& kolumny, bool pominNaglowek)
{
    QStringList linie;
    if (!pominNaglowek) {
        QString l;
        for (const auto& k : kolumny)
            l += u'"' + bezCudzyslowow(k.tytul) + QStringLiteral("\";");
        linie << l;
    }
    const QVector<int> pola = indeksyPol(ds, kolumny);
    const int n = ds.rowCount();
    for (int w = 0; w < n; ++w) {
        QString l;
        for (int p : pola)
            l += bezCudzyslowow(tekstPola(ds, w, p)) + u';';
        linie << l;
    }
    if (n > 0) {
        ds.last();
        ds.next();
    }
    return linie;
}

QByteArray plikCsv(const QStringList& linie) { return IniFile::encode1250(linie.join(QStringLiteral("\r\n"))); }

QString FiltrPola::opis() const
{
    return QStringLiteral(" upper(") + pole + QStringLiteral(")  like '%") + tekst.toUpper() + QStringLiteral("%'");
}

std::function<bool(const Dataset&, const Row&)> FiltrPola::warunek(const Dataset& ds) const
{
    const int pole = ds.fieldIndex(this->pole);
    if (pole < 0)
        throw DbError(QStringLiteral("Pole '") + this->pole + QStringLiteral("' nie istnieje."));
    const QString szukany = tekst;
    const FieldDef def = ds.fields()[pole];
    return [pole, szukany, def](const Dataset&, const Row& r) {
        return displayText(r.value(pole), def).contains(szukany, Qt::CaseInsensitive);
    };
}

std::optional<int> OdswiezanieAuto::interwal(const QString& tekst)
{
    bool ok = false;
    const qlonglong n = tekst.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return int(std::clamp<qlonglong>(n, 0, kMaksSekund));
}

namespace {
// The widest text of records [od, do) of one column, + 15; each distinct text measured
// once through `zmierz`.
template <typename Zmierz> int szerokoscWierszy(const Dataset& ds, int pole, int od, int doW, Zmierz&& zmierz)
{
    int w = 0;
    for (int r = od; r < doW; ++r)
        w = std::max(w, zmierz(tekstPola(ds, r, pole)) + 15);
    return w;
}

// The widest of one column: its title, then every record's text.
template <typename Zmierz> int szerokoscKolumny(const Dataset& ds, const QString& tytul, int pole, Zmierz&& zmierz)
{
    return std::max(zmierz(tytul) + 15, szerokoscWierszy(ds, pole, 0, ds.rowCount(), zmierz));
}

// Remembers what a measure gave, so a text repeated over the records is shaped once.
class Pamiec {
public:
    explicit Pamiec(const std::function<int(const QString&)>& szerokosc) : m_szerokosc(szerokosc) { }
    int operator()(const QString& t)
    {
        auto it = m_zmierzone.constFind(t);
        if (it == m_zmierzone.cend())
            it = m_zmierzone.insert(t, m_szerokosc(t));
        return it.value();
    }

private:
    const std::function<int(const QString&)>& m_szerokosc;
    QHash<QString, int> m_zmierzone;
};

// Records of one column a worker takes at a time: a column of mostly distinct texts
// (numbers, telephones) is shared out too, instead of keeping one worker busy alone.
constexpr int kWierszyNaRaz = 2048;
} // namespace

QVector<int> SzerokosciKolumn(Dataset& ds, const QVector<KolumnaWyniku>& kolumny,
                              const std::function<int(const QString&)>& szerokosc)
{
    // One font measures every column, and a large result repeats its texts (names,
    // places): each distinct text is shaped once, the widths stay the same.
    Pamiec zmierz(szerokosc);
    const QVector<int> pola = indeksyPol(ds, kolumny);
    QVector<int> w(kolumny.size(), 0);
    for (int k = 0; k < kolumny.size(); ++k)
        w[k] = szerokoscKolumny(ds, kolumny[k].tytul, pola[k], zmierz);
    if (ds.rowCount() > 0)
        ds.moveTo(0);
    return w;
}

QVector<int> SzerokosciKolumn(Dataset& ds, const QVector<KolumnaWyniku>& kolumny,
                              const QVector<std::function<int(const QString&)>>& mierniki)
{
    if (mierniki.size() <= 1)
        return SzerokosciKolumn(ds, kolumny, mierniki.value(0));
    // Shaping a text is what costs: the work is shared out among workers in parts of
    // one column's records, each worker taking the next part not yet taken, with its own
    // measure; a column is as wide as the widest of its title and its parts. The records
    // are only read meanwhile.
    const QVector<int> pola = indeksyPol(ds, kolumny);
    const int n = ds.rowCount();
    const int czesciKolumny = std::max(1, (n + kWierszyNaRaz - 1) / kWierszyNaRaz);
    const int czesci = int(kolumny.size()) * czesciKolumny;
    QVector<int> wynikCzesci(czesci, 0);
    int* szerokosci = wynikCzesci.data(); // each worker writes its own parts' slots
    std::atomic<int> nastepna {0};
    std::mutex blad;
    std::exception_ptr pierwszyBlad;
    const Dataset& dane = ds;
    auto pracuj = [&](const std::function<int(const QString&)>& szerokosc) {
        try {
            Pamiec zmierz(szerokosc);
            for (int c = nastepna++; c < czesci; c = nastepna++) {
                const int k = c / czesciKolumny, od = (c % czesciKolumny) * kWierszyNaRaz;
                int w = szerokoscWierszy(dane, pola[k], od, std::min(n, od + kWierszyNaRaz), zmierz);
                if (od == 0)
                    w = std::max(w, zmierz(kolumny[k].tytul) + 15);
                szerokosci[c] = w;
            }
        } catch (...) {
            const std::lock_guard<std::mutex> l(blad);
            if (!pierwszyBlad)
                pierwszyBlad = std::current_exception();
        }
    };
    {
        // Helpers of the call's own, joined as it leaves this block however it does; the
        // caller works too, so the columns get measured even when no helper can be started.
        std::vector<std::thread> pomocnicy;
        pomocnicy.reserve(size_t(mierniki.size()));
        const auto dolacz = qScopeGuard([&pomocnicy] {
            for (std::thread& t : pomocnicy)
                t.join();
        });
        for (int i = 1; i < mierniki.size() && i < czesci; ++i) {
            try {
                pomocnicy.emplace_back([&pracuj, &miernik = mierniki[i]] { pracuj(miernik); });
            } catch (const std::system_error&) {
                break; // no thread to be had: those started and the caller take every part
            }
        }
        pracuj(mierniki[0]);
    }
    if (pierwszyBlad)
        std::rethrow_exception(pierwszyBlad);
    QVector<int> w(kolumny.size(), 0);
    for (int c = 0; c < czesci; ++c)
        w[c / czesciKolumny] = std::max(w[c / czesciKolumny], szerokosci[c]);
    if (n > 0)
        ds.moveTo(0);
    return w;
}

int KolumnaObok(int biezaca, int krok, int liczbaKolumn)
{
    if (liczbaKolumn <= 0)
        return 0;
    return std::clamp(biezaca + krok, 0, liczbaKolumn - 1);
}

UkladKolektora PoliczUkladKolektora(int szerokoscPanelu, int H, const std::function<int(const QString&)>& szerokosc)
{
    UkladKolektora u;
    u.wysokoscPanelu = H + 10;
    const int wUp = szerokosc(QStringLiteral(" Up ")), wDn = szerokosc(QStringLiteral(" Dn "));
    const int wL = szerokosc(QStringLiteral(" <- ")), wR = szerokosc(QStringLiteral(" -> "));
    u.up = QRect(5, 5, wUp + 10, H);
    u.dn = QRect(u.up.width() + 10, 5, wDn + 10, H);
    u.lewo = QRect(wDn + u.dn.left() + 15, 5, wL + 10, H);
    u.prawo = QRect(wL + u.lewo.left() + 15, 5, wR + 10, H);
    u.autoOdsw = QRect(wL + u.prawo.left() + 15, 5, szerokosc(QStringLiteral("A off")) + 10, H);
    const int wZ = szerokosc(QStringLiteral("Zamknij"));
    u.zamknij = QRect(szerokoscPanelu - wZ - 40, 5, wZ + 40, H);
    return u;
}

} // namespace orven::analizy
