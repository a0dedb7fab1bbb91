#pragma once
// A new row's key, drawn from its table's key procedure (SP_GEN_<table>_ID, output ID).
// Windows ask here rather than run the procedure themselves. A number drawn is used up
// even when the transaction that drew it is rolled back.
#include "platform/data/Sql.h"

namespace orven::wspolne {

int nowyKlucz(SqlSession& s, const QString& procedura);

} // namespace orven::wspolne
