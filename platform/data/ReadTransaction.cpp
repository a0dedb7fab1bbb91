#include "ReadTransaction.h"

namespace orven {

// start() is with the engine's transaction options, in Firebird.cpp.

void ReadTransaction::refresh()
{
    // Nothing was written in it, so its end keeps or undoes nothing.
    end();
    start();
}

void ReadTransaction::end()
{
    if (Transaction::active())
        Transaction::commit();
}

} // namespace orven
