#include "ReadTransaction.h"

namespace orven {

void ReadTransaction::start()
{
    // It held nothing to keep: one its connection lost starts afresh.
    if (Transaction::lost())
        Transaction::rollback();
    startReadOnly();
}

void ReadTransaction::refresh()
{
    // Nothing was written in it, so its end keeps or undoes nothing.
    end();
    start();
}

void ReadTransaction::end()
{
    if (Transaction::active() && !Transaction::lost()) {
        try {
            Transaction::commit();
        } catch (const DbError& e) {
            // It wrote nothing: a connection gone with it loses nothing.
            if (!e.connectionLost())
                throw;
        }
    }
    if (Transaction::lost())
        Transaction::rollback();
}

} // namespace orven
