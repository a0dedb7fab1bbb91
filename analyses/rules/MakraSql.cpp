/*
 * Expands the IN and PSTR macros of analysis SQL in place, line by line. rozwinIN first finds and
 * checks every macro and copies the named field's values out of its source query. It then writes
 * each list as literals, or, with a target, has the target stand a subquery in for lists that are
 * too many values or that make the statement too long, and finally replaces the macros from the
 * last back. rozwinPSTR keeps replacing the first PSTR macro of each line with a function call
 * whose single quoted argument packs the chosen fields of every record. literalSql and tekstPola
 * render the single values for both.
 */
#include "analyses/rules/MakraSql.h"

namespace orven::analizy {

namespace {

// Appended to the message of every failure raised by rozwinPSTR.
const QString kSkladniaPstr = QStringLiteral("\n Składnia: <PSTR:Funkcja(Tabela[Pole1,Pole2,Pole3,...]):PSTR>");

// Case-insensitive; the first matching field wins, and -1 means the field is absent.
int indeksPola(const QVector<FieldDef>& pola, const QString& nazwa)
{
    for (int i = 0; i < pola.size(); ++i)
        if (pola[i].name.compare(nazwa, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// NULL is checked before the type. Numbers go out through toString, booleans as 1 or 0, and every
// other type passes through tekstPola and is then quoted.
QString literalSql(const Value& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.type()) {
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Double: return v.toString();
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return quoteSqlLiteral(tekstPola(v));
    }
}

// NULL gives an empty text, so in a PSTR argument a NULL field is an empty item between commas.
QString tekstPola(const Value& v)
{
    if (v.isNull())
        return {};
    // Milliseconds are written only when non-zero: 12:00:00.250 keeps ".250", while 12:00:00.000
    // is written as 12:00:00.
    if (v.type() == FieldType::Timestamp) {
        const QDateTime t = v.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (v.type() == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

namespace {

// One IN macro found in the text: where it stands and what it lists.
struct MakroIN {
    int linia = 0, poczatek = 0, koniec = 0; // koniec: just past ":IN>"
    QString tekst; // "<IN:Tabela.Pole:IN>" as written
    FieldDef pole;
    QVector<Value> wartosci;
    QString lista; // the bracketed list of literals, or what stands for it
    bool podzapytanie = false;
};

// A source without records still yields one bracketed value, so the statement never holds empty
// brackets, which SQL rejects.
QString listaLiteralow(const QVector<Value>& wartosci)
{
    if (wartosci.isEmpty())
        return QStringLiteral(" (-999999999) ");
    QStringList teksty;
    teksty.reserve(wartosci.size());
    for (const Value& v : wartosci)
        teksty << literalSql(v);
    return QStringLiteral(" (") + teksty.join(QStringLiteral(", ")) + QStringLiteral(") ");
}

// Every macro of the lines in order; a failure is raised for the first faulty one.
QVector<MakroIN> znajdzMakraIN(const QStringList& linie, const SzukajZrodla& szukaj)
{
    const QString otw = QStringLiteral("<IN:"), zam = QStringLiteral(":IN>");
    QVector<MakroIN> makra;
    for (int l = 0; l < linie.size(); ++l) {
        const QString& linia = linie[l];
        // The search goes on after each macro, so a value's text is never taken for one.
        for (int od = 0;;) {
            const int a = int(linia.indexOf(otw, od));
            // Both markers must occur from od onward. An opening marker with no closing one after
            // it ends the search for this line quietly and stays in the text.
            if (a < 0 || linia.indexOf(zam, od) < 0)
                break;
            const int b = int(linia.indexOf(zam, a + otw.size()));
            if (b < 0) // the closing marker only before the opening one
                throw BladMakra(QStringLiteral("Błędna wartość parametru <IN::IN>: ") + linia.mid(a + otw.size()));
            const QString tresc = linia.mid(a + otw.size(), b - a - otw.size());
            // Table and field are split at the first point only, so everything after it is taken
            // as the field name.
            const int kropka = int(tresc.indexOf(QLatin1Char('.')));
            if (kropka < 0)
                throw BladMakra(QStringLiteral("Błędna wartość parametru <IN::IN>: ") + tresc);
            const QString tabela = tresc.left(kropka), pole = tresc.mid(kropka + 1);
            const auto zr = szukaj(tabela);
            if (!zr)
                throw BladMakra(QStringLiteral("Błędna wartość parametru <IN::IN> Tabela: ") + tabela);
            if (!zr->otwarte)
                throw BladMakra(
                    QStringLiteral(
                        "Błędna wartość parametru <IN::IN>\nOdwołanie do tabeli, która nie jest jescze otwarta: ")
                    + tabela);
            const int p = indeksPola(*zr->pola, pole);
            if (p < 0)
                throw BladMakra(QStringLiteral("Błędna wartość parametru <IN::IN>\nBrak podanego pola ") + pole
                                + QStringLiteral(" w tabeli") + tabela);
            MakroIN m;
            m.linia = l;
            m.poczatek = a;
            m.koniec = b + int(zam.size());
            m.tekst = linia.mid(a, m.koniec - a);
            m.pole = (*zr->pola)[p];
            // Every record of the source is copied, in row order, whatever the later limits.
            const qsizetype n = zr->liczbaWierszy();
            m.wartosci.reserve(n);
            for (qsizetype w = 0; w < n; ++w)
                m.wartosci << zr->wartosc(w, p);
            makra << m;
            od = m.koniec;
        }
    }
    return makra;
}

// Bytes of the statement once every list is in place (UTF-8: never fewer than the
// engine counts in a single-byte character set).
qint64 dlugoscPo(const QStringList& linie, const QVector<MakroIN>& makra, int podzapytanie)
{
    // The lines are joined with one newline each, hence the line count minus one. For example,
    // lines "a <IN:T.F:IN>" and "b" give 1+13+1 = 15; the list " (1, 2) " replacing the 11-byte
    // macro gives 15+8-11 = 12.
    qint64 n = linie.size() - 1;
    for (const QString& l : linie)
        n += l.toUtf8().size();
    for (const MakroIN& m : makra)
        n += (m.podzapytanie ? podzapytanie : m.lista.toUtf8().size()) - m.tekst.toUtf8().size();
    return n;
}

} // namespace

bool rozwinIN(QStringList& linie, const SzukajZrodla& szukaj, CelListyIN* cel)
{
    // Every failure, whether here or in the target, is raised before any line is changed, so on an
    // exception the lines stay as they were.
    QVector<MakroIN> makra = znajdzMakraIN(linie, szukaj);
    if (makra.isEmpty())
        return false;
    // A list longer than the database takes is never written out as literals.
    for (MakroIN& m : makra) {
        // Without a target every list is written as literals, however many values it has.
        m.podzapytanie = cel && m.wartosci.size() > cel->maksWartosci();
        if (!m.podzapytanie)
            m.lista = listaLiteralow(m.wartosci);
    }
    if (cel) {
        // Then the longest lists, until the statement is short enough.
        while (dlugoscPo(linie, makra, cel->dlugoscPodzapytania()) > cel->maksBajtow()) {
            // Each pass marks the longest remaining literal list by character count and measures
            // again. Empty lists are never chosen, and each pass either marks one list or stops,
            // so the loop ends.
            MakroIN* najdluzsza = nullptr;
            for (MakroIN& m : makra)
                if (!m.podzapytanie && !m.wartosci.isEmpty()
                    && (!najdluzsza || m.lista.size() > najdluzsza->lista.size()))
                    najdluzsza = &m;
            if (!najdluzsza)
                break; // the text itself is too long: the engine says so
            najdluzsza->podzapytanie = true;
        }
        // The target is asked only once the choice is final, once per marked macro, in text order.
        for (MakroIN& m : makra)
            if (m.podzapytanie)
                m.lista = cel->wartosciPodzapytaniem(m.tekst, m.pole, m.wartosci);
    }
    // From the last, so that the places found stay valid.
    for (auto m = makra.crbegin(); m != makra.crend(); ++m)
        linie[m->linia].replace(m->poczatek, m->koniec - m->poczatek, m->lista);
    return true;
}

bool rozwinPSTR(QStringList& linie, const SzukajZrodla& szukaj)
{
    const QString otw = QStringLiteral("<PSTR:"), zam = QStringLiteral(":PSTR>");
    const QString bladSkladni = QStringLiteral("Błędna składnia parametru <PSTR::PSTR>");
    bool rozwinieto = false;
    // True while any line still holds an opening marker.
    auto zawiera = [&] {
        for (const QString& l : linie)
            if (l.contains(otw))
                return true;
        return false;
    };
    // Each pass replaces only the first macro of each line, so a line with two macros needs two
    // passes.
    while (zawiera()) {
        for (QString& linia : linie) {
            const int a = int(linia.indexOf(otw));
            const bool maZam = linia.contains(zam);
            if (a < 0 && !maZam)
                continue;
            const int b = a < 0 ? -1 : int(linia.indexOf(zam, a + otw.size()));
            // A line holding a closing marker without an opening one fails, as does an opening
            // marker without a closing one after it.
            if (a < 0 || b < 0)
                throw BladMakra(bladSkladni + kSkladniaPstr);
            const QString tresc = linia.mid(a + otw.size(), b - a - otw.size());
            const int nawias = int(tresc.indexOf(QLatin1Char('(')));
            // Below 1 means either no bracket at all or a bracket with no function name before it.
            if (nawias < 1)
                throw BladMakra(bladSkladni + QStringLiteral(": Brak nawiasu otwierającego funkcje.") + kSkladniaPstr);
            const QString funkcja = tresc.left(nawias);
            const int kw = int(tresc.indexOf(QLatin1Char('['), nawias));
            // The table is the text between the bracket and the square bracket; with no square
            // bracket the table comes out empty and that error is raised.
            const QString tabela = kw < 0 ? QString() : tresc.mid(nawias + 1, kw - nawias - 1);
            if (tabela.isEmpty())
                throw BladMakra(bladSkladni + QStringLiteral(": Brak nazwy tabeli.") + kSkladniaPstr);
            const auto zr = szukaj(tabela);
            if (!zr)
                throw BladMakra(bladSkladni + QStringLiteral(": Odwołanie do tabeli, która nie została zdefiniowana: ")
                                + tabela + QLatin1Char('.') + kSkladniaPstr);
            const int kwZam = int(tresc.indexOf(QLatin1Char(']'), kw));
            const QString listaPol = kwZam < 0 ? QString() : tresc.mid(kw + 1, kwZam - kw - 1);
            if (listaPol.isEmpty())
                throw BladMakra(bladSkladni + QStringLiteral(": Brak wywołań pól.") + kSkladniaPstr);
            // The open check comes after the syntax checks, so a syntax fault in a macro on a
            // table that is not yet open is reported as the syntax fault.
            if (!zr->otwarte)
                throw BladMakra(
                    QStringLiteral(
                        "Błędna wartość parametru <PSTR::PSTR>\nOdwołanie do tabeli, która nie jest jescze otwarta: ")
                    + tabela + kSkladniaPstr);
            QVector<int> indeksy;
            // Names are taken exactly as they stand between commas, without trimming, and each
            // must exist in the table.
            for (const QString& nazwa : listaPol.split(QLatin1Char(','))) {
                const int p = indeksPola(*zr->pola, nazwa);
                if (p < 0)
                    throw BladMakra(QStringLiteral("Błędna wartość parametru <PSTR::PSTR>\nBrak podanego pola ") + nazwa
                                    + QStringLiteral(" w tabeli") + tabela + kSkladniaPstr);
                indeksy << p;
            }
            QStringList rekordy;
            const qsizetype n = zr->liczbaWierszy();
            rekordy.reserve(n);
            // Fields are joined with commas and records with semicolons. For example, records (1,
            // 'a') and (2, NULL) under Funkcja give Funkcja('1,a;2,').
            for (qsizetype w = 0; w < n; ++w) {
                QStringList pola;
                for (int p : indeksy)
                    pola << tekstPola(zr->wartosc(w, p));
                rekordy << pola.join(QLatin1Char(','));
            }
            // One quoted literal: an apostrophe in a value is doubled, never ends the text.
            const QString wywolanie
                = funkcja + QLatin1Char('(') + quoteSqlLiteral(rekordy.join(QLatin1Char(';'))) + QLatin1Char(')');
            // The span from the opening marker through the end of the closing marker is replaced.
            linia.replace(a, b + zam.size() - a, wywolanie);
            rozwinieto = true;
        }
    }
    return rozwinieto;
}

} // namespace orven::analizy
