#pragma once
// A window showing a query again: re-read it where it is open, open it where it is not yet.
// refresh() keeps the current row; open() on a closed query starts at the first.
#include "platform/data/Dataset.h"

namespace orven {

inline void odswiezLubOtworz(Dataset* d)
{
    if (d->isActive())
        d->refresh();
    else
        d->open();
}

} // namespace orven
