/*
 * Exports a result dataset's chosen columns as clipboard text or as CSV lines, builds a text
 * filter for one field, and parses an auto-refresh interval. Cells are taken as displayed with
 * every double quote removed, so titles can be wrapped in quotes without escaping.
 */
#include "analyses/WidokWyniku.h"
#include "platform/data/DatasetModel.h"
#include "platform/ini/IniFile.h"

#include <algorithm>

namespace orven::analizy {

namespace {
QString bezCudzyslowow(QString s)
{
    return s.remove(u'"');
}

// A column whose field is missing gets -1, and tekstPola then gives an empty cell.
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
    return DatasetModel::displayText(ds.valueAt(wiersz, pole), ds.fields()[pole]);
}

QString tekstSchowka(Dataset& ds, const QVector<KolumnaWyniku>& kolumny)
{
    QString t;
    // Every title and cell, including the last in a line, is followed by a tab, and each line ends
    // in CRLF.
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
    // Both exports finish by moving the cursor with last() and then next(); an empty dataset's
    // cursor is left alone.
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

QByteArray plikCsv(const QStringList& linie)
{
    return IniFile::encode1250(linie.join(QStringLiteral("\r\n")));
}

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
    // The field is resolved once. The predicate keeps its own copies and matches displayed text
    // case-insensitively, and an empty search text accepts every row.
    return [pole, szukany, def](const Dataset&, const Row& r) {
        return DatasetModel::displayText(r.value(pole), def).contains(szukany, Qt::CaseInsensitive);
    };
}

std::optional<int> OdswiezanieAuto::interwal(const QString& tekst)
{
    bool ok = false;
    const qlonglong n = tekst.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Surrounding spaces are ignored and non-numbers give no interval. " -5" becomes 0, and values
    // above kMaksSekund become kMaksSekund.
    return int(std::clamp<qlonglong>(n, 0, kMaksSekund));
}

} // namespace orven::analizy
