#include "analyses/rules/MakraSql.h"

namespace orven::analizy {

namespace {

const QString kSkladniaPstr = QStringLiteral("\n Składnia: <PSTR:Funkcja(Tabela[Pole1,Pole2,Pole3,...]):PSTR>");

int indeksPola(const QVector<FieldDef>& pola, const QString& nazwa)
{
    for (int i = 0; i < pola.size(); ++i)
        if (pola[i].name.compare(nazwa, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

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

QString tekstPola(const Value& v)
{
    if (v.isNull())
        return {};
    if (v.type() == FieldType::Timestamp) {
        const QDateTime t = v.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (v.type() == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

bool rozwinIN(QStringList& linie, const SzukajZrodla& szukaj)
{
    const QString otw = QStringLiteral("<IN:"), zam = QStringLiteral(":IN>");
    bool rozwinieto = false;
    for (QString& linia : linie) {
        for (;;) {
            const int a = int(linia.indexOf(otw));
            if (a < 0 || !linia.contains(zam))
                break;
            const int b = int(linia.indexOf(zam, a + otw.size()));
            if (b < 0) // the closing marker only before the opening one
                throw BladMakra(QStringLiteral("Błędna wartość parametru <IN::IN>: ") + linia.mid(a + otw.size()));
            const QString tresc = linia.mid(a + otw.size(), b - a - otw.size());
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
            QString lista;
            if (zr->wiersze.isEmpty()) {
                lista = QStringLiteral(" (-999999999) ");
            } else {
                QStringList wartosci;
                wartosci.reserve(zr->wiersze.size());
                for (const Row& r : zr->wiersze)
                    wartosci << literalSql(r.value(p));
                lista = QStringLiteral(" (") + wartosci.join(QStringLiteral(", ")) + QStringLiteral(") ");
            }
            linia.replace(a, b + zam.size() - a, lista);
            rozwinieto = true;
        }
    }
    return rozwinieto;
}

bool rozwinPSTR(QStringList& linie, const SzukajZrodla& szukaj)
{
    const QString otw = QStringLiteral("<PSTR:"), zam = QStringLiteral(":PSTR>");
    const QString bladSkladni = QStringLiteral("Błędna składnia parametru <PSTR::PSTR>");
    bool rozwinieto = false;
    auto zawiera = [&] {
        for (const QString& l : linie)
            if (l.contains(otw))
                return true;
        return false;
    };
    while (zawiera()) {
        for (QString& linia : linie) {
            const int a = int(linia.indexOf(otw));
            const bool maZam = linia.contains(zam);
            if (a < 0 && !maZam)
                continue;
            const int b = a < 0 ? -1 : int(linia.indexOf(zam, a + otw.size()));
            if (a < 0 || b < 0)
                throw BladMakra(bladSkladni + kSkladniaPstr);
            const QString tresc = linia.mid(a + otw.size(), b - a - otw.size());
            const int nawias = int(tresc.indexOf(QLatin1Char('(')));
            if (nawias < 1)
                throw BladMakra(bladSkladni + QStringLiteral(": Brak nawiasu otwierającego funkcje.") + kSkladniaPstr);
            const QString funkcja = tresc.left(nawias);
            const int kw = int(tresc.indexOf(QLatin1Char('['), nawias));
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
            if (!zr->otwarte)
                throw BladMakra(
                    QStringLiteral(
                        "Błędna wartość parametru <PSTR::PSTR>\nOdwołanie do tabeli, która nie jest jescze otwarta: ")
                    + tabela + kSkladniaPstr);
            QVector<int> indeksy;
            for (const QString& nazwa : listaPol.split(QLatin1Char(','))) {
                const int p = indeksPola(*zr->pola, nazwa);
                if (p < 0)
                    throw BladMakra(QStringLiteral("Błędna wartość parametru <PSTR::PSTR>\nBrak podanego pola ") + nazwa
                                    + QStringLiteral(" w tabeli") + tabela + kSkladniaPstr);
                indeksy << p;
            }
            QStringList rekordy;
            rekordy.reserve(zr->wiersze.size());
            for (const Row& r : zr->wiersze) {
                QStringList pola;
                for (int p : indeksy)
                    pola << tekstPola(r.value(p));
                rekordy << pola.join(QLatin1Char(','));
            }
            // One quoted literal: an apostrophe in a value is doubled, never ends the text.
            const QString wywolanie
                = funkcja + QLatin1Char('(') + quoteSqlLiteral(rekordy.join(QLatin1Char(';'))) + QLatin1Char(')');
            linia.replace(a, b + zam.size() - a, wywolanie);
            rozwinieto = true;
        }
    }
    return rozwinieto;
}

} // namespace orven::analizy
