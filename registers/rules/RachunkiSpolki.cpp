/*
 * Lists a company's bank accounts and guards their deletion. sprawdzUsuniecieRachunku decides
 * whether an account may go, tekstOdmowyUsuniecia turns a refusal into text, and usunRachunek runs
 * the check again right before deleting, so a report or document added since the dialog was shown
 * still blocks the delete.
 */
#include "registers/rules/RachunkiSpolki.h"

namespace orven::rejestry {

QString sqlRachunkiSpolki()
{
    // The inner join drops a link whose account row is gone.
    return QStringLiteral(
        "SELECT W.ID_SPOLKI, W.ID_RACHUNEK AS W_ID_RACHUNEK, R.ID_RACHUNEK, R.KONTO, R.BANK, R.KOD, R.BO, R.DATABO, "
        "R.AKTYWNY, R.UZYTY, R.CZY_DOK, R.ROZRACHUNKI "
        "FROM WYST_SP_RACH W JOIN RACHUNKI R ON R.ID_RACHUNEK = W.ID_RACHUNEK "
        "WHERE W.ID_SPOLKI = :ID_SPOLKI AND (:CZY_AKT = 0 OR R.AKTYWNY = 1) "
        "ORDER BY R.KONTO");
}

int liczbaRaportowRachunku(SqlSession& s, int idRachunek)
{
    Query q(s, QStringLiteral("SELECT COUNT(*) FROM RAPORTY WHERE ID_RACHUNEK = :ID_RACHUNEK"));
    q.bind("ID_RACHUNEK", Value(idRachunek));
    const Row r = q.fetchOne();
    // No row gives 0.
    return r.isEmpty() ? 0 : r[0].toInt();
}

UsuwanieRachunku sprawdzUsuniecieRachunku(SqlSession& s, int idRachunek, QString* konto)
{
    Query q(s, QStringLiteral("SELECT KONTO, CZY_DOK FROM RACHUNKI WHERE ID_RACHUNEK = :ID"));
    q.bind("ID", Value(idRachunek));
    const Row r = q.fetchOne();
    // A missing account leaves `konto` untouched.
    if (r.isEmpty())
        return UsuwanieRachunku::BrakRachunku;
    if (konto)
        *konto = r[0].toString();
    // Reports are checked before documents, so an account with both gives MaRaporty. A NULL
    // CZY_DOK counts as no documents.
    if (liczbaRaportowRachunku(s, idRachunek) > 0)
        return UsuwanieRachunku::MaRaporty;
    if (!r[1].isNull() && r[1].toInt() == 1)
        return UsuwanieRachunku::MaDokumenty;
    return UsuwanieRachunku::Mozliwe;
}

QString tekstOdmowyUsuniecia(UsuwanieRachunku u, const QString& konto)
{
    switch (u) {
    case UsuwanieRachunku::MaRaporty:
        return QStringLiteral("Wybrany rachunek ") + konto
            + QStringLiteral(
                   " posiada raporty.\n\nUsuwanie zablokowane.\n\nJeżeli nie chcesz go używać wyłącz pole Aktywny.");
    case UsuwanieRachunku::MaDokumenty:
        return QStringLiteral("Do rachunku zostały wystawione dokumenty.\n\nUsuwanie zablokowane.");
    default: return {};
    }
}

UsuwanieRachunku usunRachunek(SqlSession& s, int idSpolki, int idRachunek)
{
    const UsuwanieRachunku u = sprawdzUsuniecieRachunku(s, idRachunek);
    // Every result but Mozliwe returns before any statement runs, BrakRachunku included.
    if (u != UsuwanieRachunku::Mozliwe)
        return u;
    // The link goes with the account, so no company is left pointing at nothing.
    Query w(s, QStringLiteral("DELETE FROM WYST_SP_RACH WHERE ID_SPOLKI = :ID_SPOLKI AND ID_RACHUNEK = :ID_RACHUNEK"));
    w.bind("ID_SPOLKI", Value(idSpolki)).bind("ID_RACHUNEK", Value(idRachunek));
    w.exec();
    Query r(s, QStringLiteral("DELETE FROM RACHUNKI WHERE ID_RACHUNEK = :ID_RACHUNEK"));
    r.bind("ID_RACHUNEK", Value(idRachunek));
    r.exec();
    return u;
}

} // namespace orven::rejestry
