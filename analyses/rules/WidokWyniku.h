#pragma once
// Rules of the result viewer without widgets: the clipboard and CSV texts of a grid,
// the field filter and the automatic refresh's figures.
#include "platform/data/Dataset.h"

#include <QByteArray>
#include <QRect>
#include <QStringList>
#include <functional>
#include <optional>

namespace orven::analizy {

struct KolumnaWyniku {
    QString pole;
    QString tytul;
};

// Every column title in double quotes (their own quotes removed) + tab, CR LF; then per
// row the field texts without double quotes, each followed by a tab, CR LF. The cursor
// ends after the last row.
QString tekstSchowka(Dataset& ds, const QVector<KolumnaWyniku>& kolumny);
// The CSV lines: the title line (unless skipped) with each title quoted and followed by
// ";", then per row each field's text without double quotes followed by ";".
QStringList linieCsv(Dataset& ds, const QVector<KolumnaWyniku>& kolumny, bool pominNaglowek);
// The file's bytes: lines joined by CR LF in code page 1250 (IniError for a character
// it cannot hold).
QByteArray plikCsv(const QStringList& linie);
// The field's text as the grid shows it (decimal comma, the system's date format).
QString tekstPola(const Dataset& ds, int wiersz, int pole);

// The filter of one field: the text shown as the query's filter, and a literal,
// case-insensitive "contains" test (quotes, % and _ are plain characters; nothing
// becomes SQL or a filter expression).
struct FiltrPola {
    QString pole;
    QString tekst;
    QString opis() const; // " upper(" + field + ")  like '%" + TEXT + "%'"
    std::function<bool(const Dataset&, const Row&)> warunek(const Dataset& ds) const;
};

// Automatic refresh: the interval in seconds read from the edit (nullopt: not an
// integer), capped so that the milliseconds and the bar's maximum never overflow.
struct OdswiezanieAuto {
    static constexpr int kMaksSekund = 86400;
    static std::optional<int> interwal(const QString& tekst); // nullopt: no integer
    static int milisekundy(int n) { return n * 1000; }
    static int maksimumPaska(int n) { return n * 10 - 9; }
    static QString napisWlacz(const QString& tekstInterwalu)
    {
        return QStringLiteral("Włącz automatyczne odświeżanie co ") + tekstInterwalu + QStringLiteral(" sek.");
    }
    static QString napisWylacz() { return QStringLiteral("Wyłącz automatyczne odświeżanie"); }
};

// Columns sized to their contents: each starts at 0 and widens to its title's width + 15,
// then to each record's field text width + 15, from the first record to the last; the
// cursor is put back on the first record. `szerokosc` measures a text in the grid's font.
QVector<int> SzerokosciKolumn(Dataset& ds, const QVector<KolumnaWyniku>& kolumny,
                              const std::function<int(const QString&)>& szerokosc);
// The same widths with the columns measured side by side: one measure per worker in
// `mierniki`, each called from its worker's thread alone.
QVector<int> SzerokosciKolumn(Dataset& ds, const QVector<KolumnaWyniku>& kolumny,
                              const QVector<std::function<int(const QString&)>>& mierniki);

// The "<-" / "->" buttons: the selected column one to the left or right, never beyond
// the first or the last.
int KolumnaObok(int biezaca, int krok, int liczbaKolumn);

// The bottom panel of the large ("KOLEKTOR") layout: H the button height, the widths of
// texts measured in the form's font; BitBtn1 keeps to the panel's right edge.
struct UkladKolektora {
    int wysokoscPanelu = 0;
    QRect up, dn, lewo, prawo, autoOdsw, zamknij;
};
UkladKolektora PoliczUkladKolektora(int szerokoscPanelu, int H, const std::function<int(const QString&)>& szerokosc);

} // namespace orven::analizy
