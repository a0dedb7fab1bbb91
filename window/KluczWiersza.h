#pragma once
// The current row's key, as the windows read it from their side queries.
#include "platform/data/Dataset.h"

namespace orven::okna {

// The field of the current row; null on a closed or empty list.
inline Value kluczWiersza(const Dataset* d, const char* pole)
{
    return d && d->isActive() && !d->isEmpty() ? d->value(QString::fromLatin1(pole)) : Value::null(FieldType::Integer);
}

// The same as an id: 0 on a closed or empty list, or where the field is NULL.
inline int idWiersza(const Dataset* d, const char* pole) { return kluczWiersza(d, pole).toInt(); }

} // namespace orven::okna
