#include "analyses/rules/WidokWyniku.h"
#include "platform/data/DisplayText.h"
#include "platform/data/Sql.h"
#include "platform/ini/IniFile.h"

#include <QHash>
#include <algorithm>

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

QVector<int> SzerokosciKolumn(Dataset& ds, const QVector<KolumnaWyniku>& kolumny,
                              const std::function<int(const QString&)>& szerokosc)
{
    // One font measures every column, and a large result repeats its texts (names,
    // places): each distinct text is shaped once, the widths stay the same.
    QHash<QString, int> zmierzone;
    auto zmierz = [&](const QString& t) {
        auto it = zmierzone.constFind(t);
        if (it == zmierzone.cend())
            it = zmierzone.insert(t, szerokosc(t));
        return it.value();
    };
    QVector<int> w(kolumny.size(), 0);
    for (int k = 0; k < kolumny.size(); ++k)
        w[k] = std::max(w[k], zmierz(kolumny[k].tytul) + 15);
    const QVector<int> pola = indeksyPol(ds, kolumny);
    const int n = ds.rowCount();
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < pola.size(); ++k)
            w[k] = std::max(w[k], zmierz(tekstPola(ds, r, pola[k])) + 15);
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
