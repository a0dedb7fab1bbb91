/*
 * Reads each user table with rowsCommitted into sorted text lines, then compares two such dumps
 * table by table. Rows are compared as whole lines, so a changed column shows as one removed and
 * one added row.
 */
#include "tests/support/ZrzutBazy.h"
#include "tests/support/TestDb.h"

namespace orven::test {

ZrzutBazy zrzutBazy(Connection& c, const QSet<QString>& pominiete)
{
    ZrzutBazy out;
    // COALESCE counts a null system flag as a user table, views are dropped by their BLR, and TRIM
    // strips the padding of the stored names.
    const ResultSet tabele = rowsCommitted(c,
                                           "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    for (const Row& t : tabele.rows) {
        const QString tabela = t[0].toString();
        const ResultSet r = rowsCommitted(c, QStringLiteral("SELECT * FROM \"%1\"").arg(tabela));
        QStringList wiersze;
        for (const Row& w : r.rows) {
            QStringList pola;
            for (int i = 0; i < r.fields.size(); ++i) {
                if (pominiete.contains(tabela + QLatin1Char('.') + r.fields[i].name))
                    continue;
                // A null is written as <null>, so it stays apart from an empty string.
                pola << r.fields[i].name + QLatin1Char('=')
                        + (w[i].isNull() ? QStringLiteral("<null>") : w[i].toString());
            }
            wiersze << pola.join(QLatin1Char('|'));
        }
        // Sorting makes the dump independent of the order in which the unordered SELECT returned
        // its rows.
        wiersze.sort();
        out.insert(tabela, wiersze);
    }
    return out;
}

QStringList roznice(const ZrzutBazy& przed, const ZrzutBazy& po)
{
    QStringList out;
    // The union of both dumps' tables: value() gives an empty list for a table missing on one
    // side, so all its rows come out as + or -.
    QSet<QString> tabele(przed.keyBegin(), przed.keyEnd());
    for (auto it = po.keyBegin(); it != po.keyEnd(); ++it)
        tabele.insert(*it);
    QStringList nazwy(tabele.begin(), tabele.end());
    nazwy.sort();
    for (const QString& t : nazwy) {
        const QStringList a = przed.value(t);
        const QStringList b = po.value(t);
        if (a == b)
            continue;
        const qsizetype bylo = out.size();
        const QSet<QString> sa(a.begin(), a.end());
        const QSet<QString> sb(b.begin(), b.end());
        for (const QString& w : a)
            if (!sb.contains(w))
                out << t + QStringLiteral(" - ") + w;
        for (const QString& w : b)
            if (!sa.contains(w))
                out << t + QStringLiteral(" + ") + w;
        // Rows are compared as sets, so a = [x, x] against b = [x] yields no +/- line, and this
        // line reports "2 rows before, 1 after".
        if (out.size() == bylo) // duplicates only
            out << t + QStringLiteral(": %1 rows before, %2 after").arg(a.size()).arg(b.size());
    }
    return out;
}

} // namespace orven::test
