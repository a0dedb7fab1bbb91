#include "BledyBazy.h"
#include "platform/data/Dataset.h"
#include "platform/data/KodyBledow.h"
#include "platform/ini/IniFile.h"
#include <QRegularExpression>

using namespace orven::ini;

namespace orven::okna {

namespace {

const QString q = QStringLiteral("\"");

// Removes the quotes of an identifier; for "TABLE"."COLUMN" the column.
QString bareName(QString s)
{
    s = s.trimmed();
    const int dot = s.lastIndexOf(QLatin1String("\".\""));
    if (dot >= 0)
        s = s.mid(dot + 2);
    s.remove(QLatin1Char('"'));
    return s.trimmed();
}

// Removes the quotes of an identifier; for "TABLE"."COLUMN" the table, else empty.
QString tableName(QString s)
{
    s = s.trimmed();
    const int dot = s.lastIndexOf(QLatin1String("\".\""));
    if (dot < 0)
        return {};
    s.truncate(dot + 1);
    s.remove(QLatin1Char('"'));
    return s.trimmed();
}

QString etykieta(const Dataset* ds, const QString& kolumna, const QString& tabela = {})
{
    // A query (no table behind it) names the raw column.
    if (ds && !ds->updateTable().isEmpty()) {
        const int f = ds->fieldIndex(kolumna);
        if (f >= 0 && !ds->fields()[f].displayLabel.isEmpty()
            && ds->fields()[f].displayLabel.compare(kolumna, Qt::CaseInsensitive) != 0)
            return ds->fields()[f].displayLabel;
    }
    // The label the card shows beside the field.
    const QString z = etykietaKolumny(tabela.isEmpty() && ds ? ds->updateTable() : tabela, kolumna);
    return z.isEmpty() ? kolumna : z;
}

// The text fields of the current row (edit buffer while editing).
template <typename F> void dlaTekstow(const Dataset* ds, F&& f)
{
    if (!ds || !ds->hasRow())
        return;
    const auto& pola = ds->fields();
    for (int i = 0; i < pola.size(); ++i) {
        if (pola[i].type != FieldType::String)
            continue;
        const Value v = ds->value(pola[i].name);
        if (!v.isNull() && f(pola[i], v.toString()))
            return;
    }
}

// The first character of `t` that code page 1250 (the schema's) cannot hold.
QString znakSpozaStrony(const QString& t)
{
    for (int i = 0; i < t.size();) {
        const int n = t.at(i).isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        const QString znak = t.mid(i, n);
        try {
            IniFile::encode1250(znak);
        } catch (const IniError&) {
            return znak;
        }
        i += n;
    }
    return {};
}

QString wymagane(const QString& msg, const Dataset* ds)
{
    const int at = msg.indexOf(QLatin1String("column"));
    // The dataset's own required-field check words it already; a field without a label
    // of its own is named there by its column, which the card's label replaces.
    if (at < 0) {
        static const QRegularExpression wlasny(QStringLiteral("^Pole \"([A-Z0-9_$]+)\" nie może pozostać puste\\.$"));
        const auto m = wlasny.match(msg);
        if (!m.hasMatch())
            return msg;
        return QStringLiteral("Pole ") + q + etykieta(ds, m.captured(1)) + q
            + QStringLiteral(" nie może pozostać puste.");
    }
    const int from = at + 7;
    const int comma = msg.indexOf(QLatin1Char(','), from);
    const QString nazwa = msg.mid(from, comma < 0 ? -1 : comma - from);
    return QStringLiteral("Pole ") + q + etykieta(ds, bareName(nazwa), tableName(nazwa)) + q
        + QStringLiteral(" nie może pozostać puste.");
}

QString duplikat(const QString& msg, const Dataset* ds)
{
    // Firebird 3 quotes the key's columns: Problematic key value is ("A" = 1, "B" = 'x').
    QStringList pola;
    const int klucz = msg.indexOf(QLatin1String("key value is ("));
    if (klucz >= 0) {
        static const QRegularExpression kolumna(QStringLiteral("\"([^\"]+)\"\\s*="));
        auto it = kolumna.globalMatch(msg.mid(klucz));
        while (it.hasNext())
            pola << etykieta(ds, it.next().captured(1));
    }
    QString nazwa = pola.join(QStringLiteral(", "));
    if (nazwa.isEmpty()) {
        // Older servers name the unique index, Firebird 3 without the key value the constraint.
        int at = msg.indexOf(QLatin1String("index \""));
        int skip = 7;
        if (at < 0) {
            at = msg.indexOf(QLatin1String("constraint \""));
            skip = 12;
        }
        if (at >= 0) {
            const int from = at + skip;
            const int end = msg.indexOf(QLatin1Char('"'), from);
            nazwa = msg.mid(from, end < 0 ? -1 : end - from);
        }
    }
    return QStringLiteral("Duplikacja klucza na polu ") + q + nazwa + q + QStringLiteral(".");
}

// The current row's text fields as labelled texts.
QList<PoleTekstu> polaWiersza(const Dataset* ds)
{
    QList<PoleTekstu> pola;
    dlaTekstow(ds, [&](const FieldDef& f, const QString& t) {
        pola.append({etykieta(ds, f.name), t, f.size});
        return false;
    });
    return pola;
}

QString zaDlugi(const QString& msg, const QList<PoleTekstu>& pola)
{
    QString pole;
    int limit = 0;
    for (const PoleTekstu& p : pola) {
        if (p.rozmiar > 0 && p.tekst.size() > p.rozmiar) {
            pole = p.etykieta;
            limit = p.rozmiar;
            break;
        }
    }
    if (limit == 0) {
        static const QRegularExpression oczekiwana(QStringLiteral("expected length (\\d+)"));
        const auto m = oczekiwana.match(msg);
        if (m.hasMatch())
            limit = m.captured(1).toInt();
    }
    const QString mieści = limit > 0 ? QStringLiteral(" (najwyżej %1 znaków).").arg(limit) : QStringLiteral(".");
    if (pole.isEmpty())
        return QStringLiteral("Wpisany tekst jest za długi") + mieści;
    return QStringLiteral("Tekst w polu ") + q + pole + q + QStringLiteral(" jest za długi") + mieści;
}

QString nieDoZapisania(const QList<PoleTekstu>& pola)
{
    QString pole, znak;
    for (const PoleTekstu& p : pola) {
        znak = znakSpozaStrony(p.tekst);
        if (!znak.isEmpty()) {
            pole = p.etykieta;
            break;
        }
    }
    if (pole.isEmpty())
        return QStringLiteral("Wpisany tekst zawiera znak, którego baza danych nie może zapisać.");
    return QStringLiteral("Pole ") + q + pole + q + QStringLiteral(" zawiera znak „") + znak
        + QStringLiteral("”, którego baza danych nie może zapisać.");
}

} // namespace

QString etykietaKolumny(const QString& tabela, const QString& kolumna)
{
    struct Etykieta {
        const char* tabela; // empty: the column has this label in every table
        const char* kolumna;
        const char* tekst;
    };
    // Every column a card or dialog must fill, with the label it shows beside it.
    static const Etykieta etykiety[] = {
        {"KONTRAH", "ADR_NR_DOMU", "Nr domu"},
        {"SPOLKI", "NAZWA1", "Nazwa"},
        {"SPOLKI", "KOD", "Kod Spółki"},
        {"SPOLKI", "ID_KODY", "Miejscowość"},
        {"SPOLKI", "ID_GMINA_ZARZ", "Gmina, którą Spółka zarządza"},
        {"SPOLKI", "DATA_ODS_DZ", "Dzień"},
        {"SPOLKI", "DATA_ODS_MC", "Miesiąc"},
        {"RACHUNKI", "KONTO", "Nr konta bankowego"},
        {"DZIALKI", "ID_KONTRAH_WL", "Właściciel"},
        {"DZIALKI_SPRZ", "ID_KONTRAH_WL_NEW", "Nowy właściciel"},
        {"DZIALKI_SPRZ", "ID_DZIALKI_OLD", "Nr działki"},
        {"DZIALKI_SPRZ", "ID_DZIALKI_NEW", "Nowy nr działki"},
        {"DOK_GRUPY", "NAZWA", "Nazwa grupy"},
        {"DEKRETY_POZ", "KWOTA_STR", "Rodzaj kwoty"},
        {"DEKRETY_POZ", "ID_DEKRET", "Dekret"},
        {"REJ_WOJEWODZTW", "WOJEWODZTWO", "Województwo"},
        {"REJ_POWIATOW", "POWIAT", "Powiat"},
        {"REJ_GMIN", "GMINA", "Gmina"},
        {"REJ_MIEJSCOWOSCI", "MIEJSCOWOSC", "Miejscowość"},
        {"DOK_OKRES", "DATA_OD", "Data od"},
        {"DOK_OKRES", "DATA_DO", "Data do"},
        {"DOK_POZ", "ID_DZIALKI", "Działka"},
        {"DOK_POZ", "ID_DOK_TYP_DOK", "Typ dokumentu"},
        {"DOK_POZ", "ID_DOK_TYP_POZ", "Typ pozycji"},
        {"DOK_NUMERACJA", "NR", "Numer"},
        {"USERS", "ID_USER", "Nr użytkownika"},
        {"UPRAWNIENIA", "ID_BAZY", "Baza danych"},
        {"UPRAWNIENIA", "ID_UPRAWNIENIA", "Uprawnienie"},
        {"UPRAWNIENIA", "UPR", "Uprawnienie"},
        {"VRK_FILTR", "VRK_FORM", "Okno"},
        {"VRK_FILTR", "VRK_GRID", "Tabela"},
        {"VKQ_FILTR_POZ", "POLE", "Pole"},
        {"WERSJA_DB", "WERSJA", "Wersja"},
        {"", "ID_DOK_TYP", "Typ dokumentu"},
        {"", "ID_OKRES", "Okres"},
        {"", "ID_KONTRAH", "Kontrahent"},
        {"", "ID_SPOLKI", "Spółka"},
        {"", "ID_RACHUNEK", "Rachunek"},
        {"", "ID_RAPORT", "Raport"},
        {"", "ID_DOK", "Dokument"},
        {"", "IDENTYFIKATOR", "Identyfikator"},
    };
    // The table's own label first; a message naming no table takes the column's in any.
    const Etykieta* inna = nullptr;
    for (const Etykieta& e : etykiety) {
        if (kolumna.compare(QLatin1String(e.kolumna), Qt::CaseInsensitive) != 0)
            continue;
        if (*e.tabela && tabela.compare(QLatin1String(e.tabela), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(e.tekst);
        if (!inna || (!*e.tabela && *inna->tabela))
            inna = &e;
    }
    return inna ? QString::fromUtf8(inna->tekst) : QString();
}

namespace {

QString opis(const DbError& e, const Dataset* ds, const QList<PoleTekstu>& pola)
{
    const QString msg = e.text();
    const long code = e.gdsCode();
    // The data layer's own refusals carry no engine code and are worded already.
    if (code == 0)
        return msg;
    // The server went away: the data layer words it, naming the database; the engine's own
    // line, where it came from elsewhere, is left to the details.
    if (e.connectionLost()) {
        static const QRegularExpression nasz(
            QStringLiteral("^(Utracono połączenie|Połączenie z bazą danych|Nie można połączyć|Serwer bazy danych)"));
        return nasz.match(msg).hasMatch() ? msg : QStringLiteral("Utracono połączenie z serwerem bazy danych.");
    }
    if (code == KodBledu::NieZerowe)
        return wymagane(msg, ds);
    if (code == KodBledu::DuplikatKlucza || code == KodBledu::NaruszonyKlucz)
        return duplikat(msg, ds);
    // Firebird puts these under 335544321 (arithmetic exception ... or string truncation).
    if (code == KodBledu::ObcietyTekst || msg.contains(QLatin1String("string right truncation")))
        return zaDlugi(msg, pola);
    if (code == KodBledu::Transliteracja || msg.contains(QLatin1String("Cannot transliterate")))
        return nieDoZapisania(pola);
    if (KodBledu::wierszZajety(code)) {
        // Update conflict, lock conflict, lock time-out: another workstation writes the row.
        return QStringLiteral("Rekord jest w tej chwili zmieniany przez innego użytkownika. "
                              "Operacja nie została wykonana; spróbuj ponownie za chwilę.");
    }
    // Anything else: our sentence, then the engine's own words for whoever helps the user.
    return QStringLiteral("Baza danych odrzuciła operację.\n") + msg;
}

} // namespace

QString opisBleduBazy(const DbError& e, const Dataset* ds) { return opis(e, ds, polaWiersza(ds)); }

QString opisBleduBazy(const DbError& e, const QList<PoleTekstu>& pola) { return opis(e, nullptr, pola); }

QString szczegolyBleduBazy(const DbError& e, const QString& tekst)
{
    if (!e.detail().isEmpty())
        return e.detail();
    return tekst.contains(e.text()) ? QString() : e.text();
}

} // namespace orven::okna
