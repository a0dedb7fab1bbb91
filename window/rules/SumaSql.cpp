/*
 * Builds the local aggregate query for the sum and group dialog over table q_zrodlo, and checks
 * each grid row against the usable fields before any SQL is produced. It maps the result columns
 * back to their source fields for titles and display formats, formats values and rows as
 * tab-separated clipboard text, and reads and writes named schemas in an INI profile. The
 * operation table links the grid's operation word, the SQL aggregate and the title prefix. The
 * aggregate name and an underscore form the prefix of each result alias, which is how tytulWyniku
 * and poleWyniku later find the source field.
 */
#include "window/rules/SumaSql.h"
#include "common/Odmowa.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/ini/IniFile.h"
#include <algorithm>

using namespace orven::ini;
using namespace orven::wspolne;

namespace orven::okna {

namespace {

// Operation words as the grid shows them and as schemas store them under the Oper keys.
const QString kSuma = QStringLiteral("Suma");
const QString kSrednia = QStringLiteral("Średnia");
const QString kMaksimum = QStringLiteral("Maksimum");
const QString kMinimum = QStringLiteral("Minimum");
const QString kGrupuj = QStringLiteral("Grupuj");

// The grid word, the SQL aggregate (also the alias prefix, as in SUM_Kwota) and the title prefix
// of one operation.
struct Operacja {
    QString slowo;
    QString funkcja; // also the alias prefix
    QString tytul;
};

const QVector<Operacja>& operacje()
{
    // Built once on first call. The words are distinct, so a lookup by word matches at most one
    // entry.
    static const QVector<Operacja> o {{kSuma, "SUM", "Suma z "},
                                      {kMaksimum, "MAX", "Maksimum z "},
                                      {kMinimum, "MIN", "Minimum z "},
                                      {kSrednia, "AVG", "Średnia z "}};
    return o;
}

// Names are checked against the fields first; a name that is no plain identifier
// (a quoted alias of the source query) is written quoted.
QString identyfikator(const QString& name)
{
    if (isSqlIdentifier(name))
        return name;
    return quoteSqlIdentifier(name);
}

// Returns the usable field with the row's exact name. Otherwise it throws Odmowa, naming the label
// and the field when the two differ.
const FieldDef& poleWymagane(const QVector<FieldDef>& pola, const WierszSumy& w)
{
    for (const FieldDef& f : pola)
        if (f.name == w.pole)
            return f;
    // A row labelled "Kwota brutto" for field Kwota is reported as "Kwota brutto" (Kwota); a row
    // with an empty or identical label is reported as "Kwota".
    const QString opis = w.etykieta.isEmpty() || w.etykieta == w.pole
        ? QStringLiteral("\"%1\"").arg(w.pole)
        : QStringLiteral("\"%1\" (%2)").arg(w.etykieta, w.pole);
    throw Odmowa(QStringLiteral("Kolumna %1 nie występuje w tabeli, z której liczone są sumy.\n"
                                "Schemat nie pasuje do tej tabeli.")
                     .arg(opis));
}

} // namespace

KlasaPola klasaPola(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Double: return KlasaPola::Liczbowa;
    case FieldType::String:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp: return KlasaPola::TekstICzas;
    // Any other type, for example a blob, gets neither sums nor maximum and minimum.
    default: return KlasaPola::Inna;
    }
}

bool poleUzyteczne(const FieldDef& f)
{
    // A visible field labelled "Klient ID_" is still excluded; one labelled "id_klienta" is not,
    // because the test is case-sensitive.
    return f.visible && !f.displayLabel.contains(QLatin1String("ID_"), Qt::CaseSensitive);
}

QStringList operacjePola(KlasaPola k)
{
    QStringList out;
    if (k == KlasaPola::Liczbowa)
        out << kSuma << kSrednia;
    // Liczbowa gives all four words, while TekstICzas and Inna get only Maksimum and Minimum.
    out << kMaksimum << kMinimum;
    return out;
}

ZapytanieSumy zbudujSqlSumy(const QVector<WierszSumy>& wierszeOperacji, const QVector<WierszSumy>& wierszeGrup,
                            const QVector<FieldDef>& pola)
{
    ZapytanieSumy z;
    QStringList grupy, kolumny;
    // A grid counts when its first row names a field; empty rows further down (a
    // hand-edited schema) name nothing and are passed over.
    if (!wierszeGrup.isEmpty() && !wierszeGrup.first().pole.isEmpty()) {
        for (const WierszSumy& w : wierszeGrup) {
            if (w.pole.isEmpty())
                continue;
            // The name comes from the matched field, so a row naming an unknown field throws
            // before any SQL is produced.
            const QString nazwa = poleWymagane(pola, w).name;
            grupy << identyfikator(nazwa);
            // Groups Miasto and Rok give porzadek "Miasto;Rok;".
            z.porzadek += nazwa + QLatin1Char(';');
        }
    }
    if (!wierszeOperacji.isEmpty() && !wierszeOperacji.first().pole.isEmpty()) {
        for (const WierszSumy& w : wierszeOperacji) {
            if (w.pole.isEmpty())
                continue;
            const FieldDef& f = poleWymagane(pola, w);
            const Operacja* op = nullptr;
            for (const Operacja& o : operacje())
                if (o.slowo == w.operacja)
                    op = &o;
            // An unknown word, or Suma on a String field (TekstICzas allows only Maksimum and
            // Minimum), is refused.
            if (!op || !operacjePola(klasaPola(f.type)).contains(w.operacja))
                throw Odmowa(QStringLiteral("Operacja \"%1\" nie jest dostępna dla kolumny \"%2\".")
                                 .arg(w.operacja, w.etykieta.isEmpty() ? w.pole : w.etykieta));
            // Suma on a plain field Kwota gives "SUM(Kwota) as SUM_Kwota".
            kolumny << QStringLiteral("%1(%2) as %3")
                           .arg(op->funkcja, identyfikator(f.name),
                                identyfikator(op->funkcja + QLatin1Char('_') + f.name));
        }
    }
    // With both grids empty, both flags are false and the text below has no select list.
    z.maGrupy = !grupy.isEmpty();
    z.maOperacje = !kolumny.isEmpty();
    // Group columns come first, so groups Miasto plus Suma of Kwota give "Select Miasto,
    // SUM(Kwota) as SUM_Kwota from q_zrodlo group by Miasto".
    z.sql
        = QStringLiteral("Select ") + (grupy + kolumny).join(QStringLiteral(", ")) + QStringLiteral(" from q_zrodlo ");
    if (z.maGrupy)
        z.sql += QStringLiteral("group by ") + grupy.join(QStringLiteral(", "));
    return z;
}

QString tytulWyniku(const QString& nazwa, const QVector<FieldDef>& zrodlo, bool* zrodlowe)
{
    QString reszta = nazwa, przedrostek;
    for (const Operacja& o : operacje())
        if (nazwa.startsWith(o.funkcja + QLatin1Char('_'))) {
            // Each aggregate name has three letters, so four characters remove the prefix and the
            // underscore: "AVG_Cena" leaves "Cena".
            reszta = nazwa.mid(4);
            przedrostek = o.tytul;
        }
    for (const FieldDef& f : zrodlo)
        if (f.name == reszta) {
            if (zrodlowe)
                *zrodlowe = true;
            // "SUM_Kwota" over a field Kwota labelled "Kwota brutto" gives "Suma z Kwota brutto".
            // A group column such as Miasto has no prefix and gets its label alone.
            return przedrostek + f.displayLabel;
        }
    if (zrodlowe)
        *zrodlowe = false;
    return nazwa;
}

FieldDef poleWyniku(const FieldDef& wynik, const QVector<FieldDef>& zrodlo)
{
    QString reszta = wynik.name;
    const Operacja* op = nullptr;
    for (const Operacja& o : operacje())
        if (wynik.name.startsWith(o.funkcja + QLatin1Char('_'))) {
            reszta = wynik.name.mid(o.funkcja.size() + 1);
            op = &o;
        }
    for (const FieldDef& f : zrodlo) {
        if (f.name != reszta)
            continue;
        // The result is shown with the source field's type, scale and format. It keeps the
        // result's name, label and origin and is always visible and read-only.
        FieldDef out = f;
        out.name = wynik.name;
        out.displayLabel = wynik.displayLabel;
        out.origin = wynik.origin;
        out.required = false;
        out.readOnly = true;
        out.visible = true;
        // An average of whole numbers can be fractional, so AVG_Ilosc over an Integer Ilosc
        // becomes Numeric with two decimals.
        if (op && op->slowo == kSrednia && f.type == FieldType::Integer) {
            out.type = FieldType::Numeric;
            out.scale = 2;
        }
        return out;
    }
    return wynik;
}

QString tekstWartosci(const Value& v)
{
    if (v.isNull())
        return {};
    QString s = v.toString();
    if (v.type() == FieldType::Numeric || v.type() == FieldType::Double)
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString tekstSchowka(const QStringList& tytuly, const QVector<QStringList>& wiersze)
{
    QString out;
    for (const QString& t : tytuly)
        out += QLatin1Char('"') + t + QStringLiteral("\"\t");
    out += QStringLiteral("\r\n");
    for (const QStringList& w : wiersze) {
        for (const QString& v : w)
            out += v + QLatin1Char('\t');
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString sekcjaSchematow(const QString& okno, const QString& siatka, const QString& zbior)
{
    // Window Faktury, grid Lista and dataset Pozycje give section "Faktury.Lista.Pozycje".
    return okno + QLatin1Char('.') + siatka + QLatin1Char('.') + zbior;
}

QStringList nazwySchematow(const IniFile& ini, const QString& sekcja)
{
    QStringList out;
    // Stored counts are bounded by the keys the section really holds.
    const qsizetype count
        = std::min<qsizetype>(ini.readInteger(sekcja, QStringLiteral("Count"), 0), ini.keys(sekcja).size());
    for (qsizetype i = 0; i < count; ++i)
        out << ini.readString(sekcja, QStringLiteral("Set%1").arg(i));
    return out;
}

SchematSumy wczytajSchemat(const IniFile& ini, const QString& sekcja, int i)
{
    SchematSumy s;
    // Schema 2 of section S is read from section S_NO2.
    const QString sek = sekcja + QStringLiteral("_NO%1").arg(i);
    auto czytaj = [&](const char* prefix, const char* countKey, QVector<WierszSumy>& out) {
        const qsizetype count
            = std::min<qsizetype>(ini.readInteger(sek, QLatin1String(countKey), 0), ini.keys(sek).size());
        // Rows are numbered from 1: FRow1Name, FRow1Oper, FRow1Field, and so on.
        for (qsizetype n = 1; n <= count; ++n) {
            const QString k = QLatin1String(prefix) + QString::number(n);
            out.push_back({ini.readString(sek, k + QStringLiteral("Name")),
                           ini.readString(sek, k + QStringLiteral("Oper")),
                           ini.readString(sek, k + QStringLiteral("Field"))});
        }
    };
    // Operation rows come from FRow keys counted by CountFilds, group rows from GRow keys counted
    // by CountGroups.
    czytaj("FRow", "CountFilds", s.operacje);
    czytaj("GRow", "CountGroups", s.grupy);
    return s;
}

int zapiszSchemat(IniFile& ini, const QString& sekcja, const QString& nazwa, const SchematSumy& s)
{
    // Written into a copy first, so a text the file cannot hold changes nothing.
    IniFile kopia = ini;
    const QStringList nazwy = nazwySchematow(kopia, sekcja);
    // Names match exactly, so saving under an existing name reuses its number and its section.
    int i = int(nazwy.indexOf(nazwa));
    int count = int(nazwy.size());
    // A new name takes the next number, and Count grows by one.
    if (i < 0)
        i = count++;
    kopia.writeInteger(sekcja, QStringLiteral("Count"), count);
    kopia.writeString(sekcja, QStringLiteral("Set%1").arg(i), nazwa);
    const QString sek = sekcja + QStringLiteral("_NO%1").arg(i);
    kopia.writeInteger(sek, QStringLiteral("CountFilds"), int(s.operacje.size()));
    kopia.writeInteger(sek, QStringLiteral("CountGroups"), int(s.grupy.size()));
    // When a schema is saved with fewer rows than before, the higher-numbered keys stay in the
    // section but are not read, because reading stops at the new counts.
    auto pisz = [&](const char* prefix, const QVector<WierszSumy>& rows) {
        for (int n = 1; n <= rows.size(); ++n) {
            const QString k = QLatin1String(prefix) + QString::number(n);
            kopia.writeString(sek, k + QStringLiteral("Name"), rows[n - 1].etykieta);
            kopia.writeString(sek, k + QStringLiteral("Oper"), rows[n - 1].operacja);
            kopia.writeString(sek, k + QStringLiteral("Field"), rows[n - 1].pole);
        }
    };
    pisz("FRow", s.operacje);
    pisz("GRow", s.grupy);
    // Only reached when every write succeeded, so the caller's file changes all at once or not at
    // all.
    ini = kopia;
    return i;
}

} // namespace orven::okna
