#pragma once
// The order a dataset's index field list gives, for rows not (yet) in a dataset: a list
// that fetches its rows bare and completes them on the client puts them in the order its
// select would have given with ORDER BY, in the one Polish collation.
#include "RowStore.h"
#include <QPair>
#include <QVector>

namespace orven {

// Indexes of `rows` in the stable order of the columns (column index, descending).
QVector<int> sortedRowOrder(const RowStore& rows, const QVector<QPair<int, bool>>& columns);

} // namespace orven
