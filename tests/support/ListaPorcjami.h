#pragma once
// A list arriving in slices, for the tests that hold it against one whole fetch: its rows as
// they stand now, the event loop run until its last slice is in, and the two compared.
#include "platform/data/Dataset.h"
#include <QCoreApplication>
#include <QVector>
#include <gtest/gtest.h>

namespace orven::test {

inline QVector<Row> wierszeListy(const Dataset& d)
{
    QVector<Row> out;
    for (int w = 0; w < d.rowCount(); ++w)
        out << d.rowAt(w);
    return out;
}

// Until the last row is in, or the rows stopped coming (the list cut short).
inline void doKonca(Dataset& d)
{
    for (int i = 0; i < 10000 && !d.fetchComplete() && !d.fetchCut(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Every value of every row as `wzor(w, c)` gives it, compared as shown.
template <typename Wzor> void jakWzor(const Dataset& d, Wzor wzor)
{
    for (int w = 0; w < d.rowCount(); ++w)
        for (int c = 0; c < d.fields().size(); ++c)
            ASSERT_EQ(d.valueAt(w, c).toString(), wzor(w, c)) << d.fields()[c].name.toStdString() << " in row " << w;
}

// Nothing shown on the first screen moved when the rest came: the same key in every row.
inline void pierwszyEkranNaMiejscu(const Dataset& d, const QVector<Row>& pierwszyEkran, int klucz)
{
    for (int w = 0; w < pierwszyEkran.size(); ++w)
        ASSERT_EQ(d.valueAt(w, klucz).toString(), pierwszyEkran[w][klucz].toString()) << "row " << w;
}

} // namespace orven::test
