#pragma once
// A company's bank accounts: when an account may be deleted or its code changed,
// and the delete itself together with the company's link to it.
#include "platform/data/Sql.h"
#include <QString>

namespace orven::rejestry {

// q_rachunki: the company's accounts (links joined to accounts) for :ID_SPOLKI,
// only active ones when :CZY_AKT is 1, ordered by KONTO.
QString sqlRachunkiSpolki();

// Cash reports and bank statements kept on the account.
int liczbaRaportowRachunku(SqlSession& s, int idRachunek);

enum class UsuwanieRachunku { Mozliwe, BrakRachunku, MaRaporty, MaDokumenty };

// Why the account cannot be deleted, if it cannot; `konto` gets its number.
UsuwanieRachunku sprawdzUsuniecieRachunku(SqlSession& s, int idRachunek, QString* konto = nullptr);
// The refusal's text (empty for Mozliwe and BrakRachunku).
QString tekstOdmowyUsuniecia(UsuwanieRachunku u, const QString& konto);

// Deletes the account and the company's link to it, after checking again that
// it may go; returns what the check found (the delete happened only for Mozliwe).
UsuwanieRachunku usunRachunek(SqlSession& s, int idSpolki, int idRachunek);

} // namespace orven::rejestry
