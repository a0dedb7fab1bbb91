/*
 * Picks the period in force on a given day from a list of dated periods. The dataset and company
 * variants only gather that list and pass it to the one vector rule.
 */
#include "registers/rules/Okresy.h"
#include "platform/data/Dataset.h"
#include "platform/data/Sql.h"
#include <algorithm>

namespace orven::rejestry {

int BiezacyOkres(const QVector<OkresDaty>& okresy, const QDate& dzis)
{
    if (okresy.isEmpty())
        return 0;
    QVector<OkresDaty> wgDat = okresy;
    // The sort is stable, so periods with the same start keep their input order and the earlier
    // one wins. Example: with Jan–Mar and Apr–Jun, a July day matches neither, so the Apr–Jun
    // period, the latest start, is returned.
    std::stable_sort(wgDat.begin(), wgDat.end(),
                     [](const OkresDaty& a, const OkresDaty& b) { return a.dataOd < b.dataOd; });
    for (const OkresDaty& o : wgDat)
        if (o.dataOd <= dzis && dzis <= o.dataDo)
            return o.idOkres;
    return wgDat.last().idOkres;
}

int BiezacyOkres(const Dataset& okresy, const QDate& dzis)
{
    if (!okresy.isActive())
        return 0;
    const int id = okresy.fieldIndex("ID_OKRES"), od = okresy.fieldIndex("DATA_OD"), d = okresy.fieldIndex("DATA_DO");
    // A dataset without these fields is an error, not a missing period.
    if (id < 0 || od < 0 || d < 0)
        throw DbError(QStringLiteral("Zbiór okresów nie ma pól ID_OKRES, DATA_OD i DATA_DO."));
    QVector<OkresDaty> lista;
    for (const Row& r : okresy.allRows())
        lista.push_back({int(r[id].toInt64()), r[od].toDate(), r[d].toDate()});
    return BiezacyOkres(lista, dzis);
}

int BiezacyOkresSpolki(SqlSession& s, int idSpolki, const QDate& dzis)
{
    Query q(s,
            QStringLiteral("SELECT o.ID_OKRES, o.DATA_OD, o.DATA_DO FROM DOK_OKRES o "
                           "JOIN SPOLKI_OKR so ON so.ID_OKRES = o.ID_OKRES WHERE so.ID_SPOLKI = :ID_SPOLKI "
                           "ORDER BY o.DATA_OD"));
    q.bind("ID_SPOLKI", Value(idSpolki));
    QVector<OkresDaty> lista;
    q.open();
    while (q.next())
        lista.push_back({int(q.value(QStringLiteral("ID_OKRES")).toInt64()),
                         q.value(QStringLiteral("DATA_OD")).toDate(), q.value(QStringLiteral("DATA_DO")).toDate()});
    q.close();
    return BiezacyOkres(lista, dzis);
}

} // namespace orven::rejestry
