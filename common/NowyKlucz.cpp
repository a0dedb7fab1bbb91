/*
 * Runs the named procedure with no inputs and returns its ID output as int.
 */
#include "common/NowyKlucz.h"

namespace orven::wspolne {

int nowyKlucz(SqlSession& s, const QString& procedura)
{
    StoredProc gen(s, procedura, {});
    gen.execute();
    return int(gen.output(QStringLiteral("ID")).toInt64());
}

} // namespace orven::wspolne
