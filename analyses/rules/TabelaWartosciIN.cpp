#include "analyses/rules/TabelaWartosciIN.h"

#include <atomic>

namespace orven::analizy {

const QString TabelaWartosciIN::kTabela = QStringLiteral("ORVEN_WARTOSCI_IN");

namespace {

// The longest text a value may have: the most UTF-8 characters one column holds.
constexpr int kDlugoscTekstu = 8191;

// Every column that may hold a list's values has its own index with the key, so a
// lookup per row of the outer query stays short; texts are compared with the
// collation of the query's own column, which no index of ours has.
const char* const kDdl = "CREATE GLOBAL TEMPORARY TABLE ORVEN_WARTOSCI_IN (\n"
                         "  KLUCZ BIGINT NOT NULL,\n"
                         "  W_LICZBA BIGINT,\n"
                         "  W_DZIESIETNA NUMERIC(18,4),\n"
                         "  W_ZMIENNOPRZECINKOWA DOUBLE PRECISION,\n"
                         "  W_DATA DATE,\n"
                         "  W_CZAS TIME,\n"
                         "  W_ZNACZNIK TIMESTAMP,\n"
                         "  W_TEKST VARCHAR(8191) CHARACTER SET UTF8\n"
                         ") ON COMMIT DELETE ROWS;\n"
                         "CREATE INDEX ORVEN_WARTOSCI_IN_LICZBA ON ORVEN_WARTOSCI_IN (KLUCZ, W_LICZBA);\n"
                         "CREATE INDEX ORVEN_WARTOSCI_IN_DZIES ON ORVEN_WARTOSCI_IN (KLUCZ, W_DZIESIETNA);\n"
                         "CREATE INDEX ORVEN_WARTOSCI_IN_ZMIENNE ON ORVEN_WARTOSCI_IN (KLUCZ, W_ZMIENNOPRZECINKOWA);\n"
                         "CREATE INDEX ORVEN_WARTOSCI_IN_DATA ON ORVEN_WARTOSCI_IN (KLUCZ, W_DATA);\n"
                         "CREATE INDEX ORVEN_WARTOSCI_IN_CZAS ON ORVEN_WARTOSCI_IN (KLUCZ, W_CZAS);\n"
                         "CREATE INDEX ORVEN_WARTOSCI_IN_ZNACZNIK ON ORVEN_WARTOSCI_IN (KLUCZ, W_ZNACZNIK);\n"
                         "GRANT SELECT, INSERT, DELETE ON ORVEN_WARTOSCI_IN TO PUBLIC;\n";

// A key no other list of this process's transactions has.
qint64 nowyKlucz()
{
    static std::atomic<qint64> licznik {0};
    return ++licznik;
}

struct Kolumna {
    QString nazwa; // the column written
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
    switch (t) {
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Unknown: return {QStringLiteral("W_LICZBA"), QStringLiteral("W_LICZBA")};
    case FieldType::Numeric: return {QStringLiteral("W_DZIESIETNA"), QStringLiteral("W_DZIESIETNA")};
    case FieldType::Double: return {QStringLiteral("W_ZMIENNOPRZECINKOWA"), QStringLiteral("W_ZMIENNOPRZECINKOWA")};
    case FieldType::Date: return {QStringLiteral("W_DATA"), QStringLiteral("W_DATA")};
    case FieldType::Time: return {QStringLiteral("W_CZAS"), QStringLiteral("W_CZAS")};
    case FieldType::Timestamp: return {QStringLiteral("W_ZNACZNIK"), QStringLiteral("W_ZNACZNIK")};
    default:
        return {
            QStringLiteral("W_TEKST"),
            QStringLiteral("cast(W_TEKST as varchar(%1) character set %2)").arg(kDlugoscTekstu).arg(zestawLiteralu(p))};
    }
}

} // namespace

bool TabelaWartosciIN::istnieje()
{
    return !Query(m_tr, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :N"))
                .bind(QStringLiteral("N"), kTabela)
                .fetchAll()
                .rows.isEmpty();
}

void TabelaWartosciIN::utworz()
{
    // Its own transaction: the definition is committed before the query's transaction writes.
    Transaction ddl(m_tr.connection());
    ddl.start();
    runScript(ddl, QString::fromLatin1(kDdl));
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
        if (k.nazwa == QLatin1String("W_DZIESIETNA") && v.toDecimal().scale > 4)
            throw odmowa(QStringLiteral("Wartość %1 ma więcej niż 4 miejsca po przecinku.").arg(v.toString()));
        if (k.nazwa == QLatin1String("W_TEKST") && v.toString().size() > kDlugoscTekstu)
            throw odmowa(
                QStringLiteral("Tekst dłuższy niż %1 znaków nie może być wartością listy.").arg(kDlugoscTekstu));
        if (k.nazwa == QLatin1String("W_TEKST") && v.type() == FieldType::Blob)
            throw odmowa(QStringLiteral("Pole %1 nie ma wartości, które można porównać.").arg(pole.name));
    }
    const qint64 klucz = nowyKlucz();
    try {
        m_tr.ensureActive();
        if (!istnieje()) {
            try {
                utworz();
            } catch (const std::exception&) {
                if (!istnieje()) // another workstation may have made it meanwhile
                    throw;
            }
        }
        Query ins(m_tr,
                  QStringLiteral("insert into ") + kTabela + QStringLiteral(" (KLUCZ, ") + k.nazwa
                      + QStringLiteral(") values (:K, :W)"));
        ins.bind(QStringLiteral("K"), Value(std::int64_t(klucz)));
        for (const Value& v : wartosci) {
            Value w = v;
            if (v.type() == FieldType::Boolean)
                w = v.isNull() ? Value::null(FieldType::Integer) : Value(std::int64_t(v.toBool() ? 1 : 0));
            ins.bind(QStringLiteral("W"), w).exec();
        }
    } catch (const BladMakra&) {
        throw;
    } catch (const std::exception& e) {
        throw odmowa(QStringLiteral("Dłuższej listy nie można przekazać, bo w tej bazie nie można utworzyć tabeli "
                                    "tymczasowej %1 ani do niej pisać:\n")
                         .arg(kTabela)
                     + QString::fromUtf8(e.what()));
    }
    const QString podzapytanie
        = QStringLiteral(" (select %1 from %2 where KLUCZ = %3) ").arg(k.wybor, kTabela).arg(klucz);
    m_napisane.insert(makro, podzapytanie);
    return podzapytanie;
}

} // namespace orven::analizy
