#include "ReadTransaction.h"

namespace orven {

void ReadTransaction::start() { startReadOnly(); }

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
