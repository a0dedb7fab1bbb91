#pragma once
// Rules of the sum and group dialog: which fields it offers, the local SQL it builds
// over the copied rows (table q_zrodlo), the result column titles, the clipboard text
// and the named schemas kept in a profile file.
#include "platform/data/Sql.h"
#include <QString>
#include <QStringList>
#include <QVector>

namespace orven::ini {
class IniFile;
}
namespace orven::okna {
enum class KlasaPola { Liczbowa, TekstICzas, Inna };
KlasaPola klasaPola(FieldType t);
// Visible, and its display label holds no "ID_" (case-sensitive).
bool poleUzyteczne(const FieldDef& f);
// "Suma" and "Średnia" for numbers, then "Maksimum" and "Minimum" for every field.
QStringList operacjePola(KlasaPola k);

// One row of the operations or groups grid: display label, operation word, field name.
struct WierszSumy {
    QString etykieta;
    QString operacja;
    QString pole;
    bool operator==(const WierszSumy&) const = default;
};

struct ZapytanieSumy {
    QString sql;
    bool maOperacje = false; // only then does the text replace the result query's
    bool maGrupy = false;
    // The groups as an index field list ("G1;G2;"): the result is shown in the Polish
    // order the lists use, which the local engine's own order is not.
    QString porzadek;
};

// "Select G1, G2, SUM(F) as SUM_F ... from q_zrodlo group by G1, G2". Every field
// name must be one of `pola` (the usable fields) and every operation fit its field;
// otherwise Odmowa with a Polish text, and nothing is run.
ZapytanieSumy zbudujSqlSumy(const QVector<WierszSumy>& operacje, const QVector<WierszSumy>& grupy,
                            const QVector<FieldDef>& pola);

// Title of a result column: "Suma z " + the source field's label for SUM_F, the label
// alone for a grouping field; `zrodlowe` false (and the name itself) when no source
// field matches.
QString tytulWyniku(const QString& nazwa, const QVector<FieldDef>& zrodlo, bool* zrodlowe = nullptr);
// The field a result column is shown by: its source field's (type, scale and whatever
// else formats it), so a sum or an average reads as the list's column does; an average
// of whole numbers keeps two decimals. `wynik` unchanged when no source field matches.
FieldDef poleWyniku(const FieldDef& wynik, const QVector<FieldDef>& zrodlo);

// A value as the clipboard gets it: numbers with a decimal comma, dates yyyy-MM-dd.
QString tekstWartosci(const Value& v);
// Titles in double quotes, each followed by TAB, CR LF; each row's values followed by TAB, CR LF.
QString tekstSchowka(const QStringList& tytuly, const QVector<QStringList>& wiersze);

// Schemas per window, grid and dataset: section S ("okno.siatka.zbior") holds Count
// and Set0..; section S_NO<i> the rows of schema i.
struct SchematSumy {
    QVector<WierszSumy> operacje;
    QVector<WierszSumy> grupy;
};
QString sekcjaSchematow(const QString& okno, const QString& siatka, const QString& zbior);
QStringList nazwySchematow(const ini::IniFile& ini, const QString& sekcja);
SchematSumy wczytajSchemat(const ini::IniFile& ini, const QString& sekcja, int i);
// Overwrites the schema of the same name or appends one; returns its number.
// Throws IniError for a text the file cannot hold (nothing is changed in `ini` then).
int zapiszSchemat(ini::IniFile& ini, const QString& sekcja, const QString& nazwa, const SchematSumy& s);

} // namespace orven::okna
