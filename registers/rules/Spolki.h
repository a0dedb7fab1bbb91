#pragma once
// The company register's list: every company with one period's contribution
// totals, and the texts shown for a period that a company has or lacks.
#include "platform/data/Money.h"
#include "platform/data/Sql.h"
#include <QString>

namespace orven::rejestry {

// q_spolki: ID_SPOLKI, NAZWA1, NAZWA2, S_UZYTA, GMINA_ZARZ, WSZYSTKO, POZOSTAO,
// ZAPLACONE, OKRES for :ID_OKRES; only active companies when :ONLY_ACT is 1.
// The sums stay empty for a company without contribution documents in the period.
QString sqlListaSpolek();

// The largest contribution per hectare the company's rates may hold: charged over
// all its active parcels' area (a member can hold no more), it still fits a
// document's amount, NUMERIC(15,2).
Money najwiekszaStawkaSpolki(SqlSession& s, int idSpolki);

} // namespace orven::rejestry
