/*
 * Finds the current period: the one whose dates contain the given day, or else the one that starts
 * latest. An empty list or an inactive dataset gives 0.
 */
#include "Okresy.h"
#include "platform/data/Dataset.h"
#include <algorithm>

namespace orven {

int BiezacyOkres(const QVector<OkresDaty>& okresy, const QDate& dzis)
{
    if (okresy.isEmpty())
        return 0;
    // Sorting by start date makes the earliest-starting period that contains the day win when
    // periods overlap, and makes the last element the fallback. For example, periods 1 and 2
    // starting on days 10 and 20, with the day past both of their ends, give 2.
    QVector<OkresDaty> wgDat = okresy;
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
    // A dataset without all three fields is treated as an error rather than as having no current
    // period.
    if (id < 0 || od < 0 || d < 0)
        throw DbError(QStringLiteral("Zbiór okresów nie ma pól ID_OKRES, DATA_OD i DATA_DO."));
    QVector<OkresDaty> lista;
    for (const Row& r : okresy.allRows())
        lista.push_back({int(r[id].toInt64()), r[od].toDate(), r[d].toDate()});
    return BiezacyOkres(lista, dzis);
}

} // namespace orven
