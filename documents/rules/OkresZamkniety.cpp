/*
 * Reads one company period's ZAMKNIETY flag from SPOLKI_OKR in the caller's transaction: a null
 * flag counts as zero, so open, and any nonzero value means closed.
 */
#include "documents/rules/OkresZamkniety.h"

namespace orven::dokumenty {

bool OkresZamkniety(Transaction& tr, int idSpolki, int idOkres)
{
    Query q(
        tr,
        QStringLiteral(
            "SELECT COALESCE(ZAMKNIETY, 0) AS ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = :ID_SPOLKI AND ID_OKRES = :ID_OKRES"));
    q.bind(QStringLiteral("ID_SPOLKI"), idSpolki).bind(QStringLiteral("ID_OKRES"), idOkres);
    q.fetchOne();
    return q.value(QStringLiteral("ZAMKNIETY")).toInt() != 0;
}

} // namespace orven::dokumenty
