#include "analyses/rules/TabelaWartosciIN.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace orven::analizy {

const QString TabelaWartosciIN::kTabela = QStringLiteral("ORVEN_WARTOSCI_IN");

namespace {

// The longest text a value may have: the most UTF-8 characters one column holds.
constexpr int kDlugoscTekstu = 8191;

// One table per kind of value, each with the one index its lookups use, so that a
// written value updates one index only. A text is compared through an expression,
// which no index serves, so its table's index holds the key alone.
QString ddl(const QString& tabela, const QString& typ, bool indeksWartosci)
{
    return QStringLiteral("CREATE GLOBAL TEMPORARY TABLE %1 (KLUCZ BIGINT NOT NULL, W %2) ON COMMIT DELETE ROWS;\n"
                          "CREATE INDEX %1_W ON %1 (KLUCZ%3);\n"
                          "GRANT SELECT, INSERT, DELETE ON %1 TO PUBLIC;\n")
        .arg(tabela, typ, indeksWartosci ? QStringLiteral(", W") : QString());
}

// Values written by one execute of a block of inserts: few executes, and the block's
// inputs stay far within the engine's message and statement limits.
constexpr int kWartosciNaRaz = 200;

// The insert of `ile` values :W0, :W1, ... under the key: one plain insert, or a block
// whose inputs take the values (its body names them quoted, as plain markers they would
// be taken for the statement's own parameters).
QString wstawienie(const QString& tabela, const QString& typ, qint64 klucz, int ile)
{
    if (ile == 1)
        return QStringLiteral("insert into %1 (KLUCZ, W) values (%2, :W0)").arg(tabela).arg(klucz);
    QStringList wejscia;
    QString cialo;
    for (int j = 0; j < ile; ++j) {
        wejscia << QStringLiteral("P%1 %2 = :W%1").arg(j).arg(typ);
        cialo += QStringLiteral("insert into %1 (KLUCZ, W) values (%2, :\"P%3\");\n").arg(tabela).arg(klucz).arg(j);
    }
    return QStringLiteral("execute block (") + wejscia.join(QStringLiteral(", ")) + QStringLiteral(") as begin\n")
        + cialo + QStringLiteral("end");
}

// A key no other list of this process's transactions has.
qint64 nowyKlucz()
{
    static std::atomic<qint64> licznik {0};
    return ++licznik;
}

struct Kolumna {
    QString tabela; // the table written
    QString typ; // its value column's type
    QString wybor; // what the select gives
};

// The character set a quoted literal has on this connection (the one the client asks for).
QString zestawLiteralu(const ConnectionParams& p)
{
    const QString cs = p.characterSet.trimmed().toUpper();
    if (cs.isEmpty() || cs == QLatin1String("WIN1250"))
        return QStringLiteral("WIN1250");
    if (cs == QLatin1String("UTF8") || cs == QLatin1String("UNICODE_FSS") || cs == QLatin1String("NONE"))
        return cs;
    return QStringLiteral("UTF8");
}

// The column of the value's kind. A text is given as a text of the connection's
// character set, so it compares with the column it meets as a quoted literal does
// (which collation wins depends on the two character sets).
Kolumna kolumnaDla(FieldType t, const ConnectionParams& p)
{
    const auto k = [](const char* rodzaj, const char* typ) {
        return Kolumna {TabelaWartosciIN::kTabela + QLatin1Char('_') + QLatin1String(rodzaj), QLatin1String(typ),
                        QStringLiteral("W")};
    };
    switch (t) {
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Unknown: return k("LICZBY", "BIGINT");
    case FieldType::Numeric: return k("DZIESIETNE", "NUMERIC(18,4)");
    case FieldType::Double: return k("ZMIENNOPRZECINKOWE", "DOUBLE PRECISION");
    case FieldType::Date: return k("DATY", "DATE");
    case FieldType::Time: return k("CZASY", "TIME");
    case FieldType::Timestamp: return k("ZNACZNIKI", "TIMESTAMP");
    default: {
        Kolumna tekst = k("TEKSTY", "VARCHAR(8191) CHARACTER SET UTF8");
        tekst.wybor
            = QStringLiteral("cast(W as varchar(%1) character set %2)").arg(kDlugoscTekstu).arg(zestawLiteralu(p));
        return tekst;
    }
    }
}

} // namespace

bool TabelaWartosciIN::istnieje(const QString& tabela)
{
    return !Query(m_tr, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :N"))
                .bind(QStringLiteral("N"), tabela)
                .fetchAll()
                .rows.isEmpty();
}

void TabelaWartosciIN::utworz(const QString& skrypt)
{
    // Its own transaction: the definition is committed before the query's transaction writes.
    Transaction ddl(m_tr.connection());
    ddl.start();
    runScript(ddl, skrypt);
    if (ddl.active())
        ddl.commit();
}

QString TabelaWartosciIN::wartosciPodzapytaniem(const QString& makro, const FieldDef& pole,
                                                const QVector<Value>& wartosci)
{
    const auto odmowa = [&](const QString& powod) {
        return BladMakra(
            QStringLiteral("Zapytanie %1: makro %2 daje %3 wartości, a baza przyjmuje w jednej liście IN najwyżej %4 "
                           "wartości i najwyżej 64 kB tekstu zapytania. ")
                .arg(m_zapytanie, makro)
                .arg(wartosci.size())
                .arg(maksWartosci())
            + powod);
    };
    if (const auto juz = m_napisane.constFind(makro); juz != m_napisane.cend())
        return *juz;
    FieldType rodzaj = pole.type;
    for (const Value& v : wartosci)
        if (rodzaj == FieldType::Unknown && !v.isNull())
            rodzaj = v.type(); // a column the engine left untyped: its values say
    const Kolumna k = kolumnaDla(rodzaj, m_tr.connection().params());
    // A value the column cannot hold exactly is refused rather than changed.
    for (const Value& v : wartosci) {
        if (v.isNull())
            continue;
        if (v.type() == FieldType::Numeric && v.toDecimal().scale > 4)
            throw odmowa(QStringLiteral("Wartość %1 ma więcej niż 4 miejsca po przecinku.").arg(v.toString()));
        if (v.type() == FieldType::String && v.toString().size() > kDlugoscTekstu)
            throw odmowa(
                QStringLiteral("Tekst dłuższy niż %1 znaków nie może być wartością listy.").arg(kDlugoscTekstu));
        if (v.type() == FieldType::Blob)
            throw odmowa(QStringLiteral("Pole %1 nie ma wartości, które można porównać.").arg(pole.name));
    }
    const qint64 klucz = nowyKlucz();
    try {
        m_tr.ensureActive();
        if (!istnieje(k.tabela)) {
            try {
                utworz(ddl(k.tabela, k.typ, k.wybor == QLatin1String("W")));
            } catch (const std::exception&) {
                if (!istnieje(k.tabela)) // another workstation may have made it meanwhile
                    throw;
            }
        }
        // Many values per execute: a text's input is as long as the column, so texts
        // go one at a time.
        const int naRaz = k.wybor == QLatin1String("W") ? kWartosciNaRaz : 1;
        QStringList nazwy;
        for (int j = 0; j < naRaz; ++j)
            nazwy << QStringLiteral("W%1").arg(j);
        std::unique_ptr<Query> pelne, reszta;
        for (qsizetype i = 0; i < wartosci.size();) {
            const int ile = int(std::min<qsizetype>(naRaz, wartosci.size() - i));
            std::unique_ptr<Query>& ins = ile == naRaz ? pelne : reszta;
            if (!ins)
                ins = std::make_unique<Query>(m_tr, wstawienie(k.tabela, k.typ, klucz, ile));
            for (int j = 0; j < ile; ++j, ++i) {
                const Value& v = wartosci[i];
                ins->bind(nazwy[j],
                          v.type() != FieldType::Boolean ? v
                              : v.isNull()               ? Value::null(FieldType::Integer)
                                                         : Value(std::int64_t(v.toBool() ? 1 : 0)));
            }
            ins->exec();
        }
    } catch (const BladMakra&) {
        throw;
    } catch (const std::exception& e) {
        throw odmowa(QStringLiteral("Dłuższej listy nie można przekazać, bo w tej bazie nie można utworzyć tabeli "
                                    "tymczasowej %1 ani do niej pisać:\n")
                         .arg(k.tabela)
                     + QString::fromUtf8(e.what()));
    }
    const QString podzapytanie
        = QStringLiteral(" (select %1 from %2 where KLUCZ = %3) ").arg(k.wybor, k.tabela).arg(klucz);
    m_napisane.insert(makro, podzapytanie);
    return podzapytanie;
}

} // namespace orven::analizy
