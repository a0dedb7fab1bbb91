#pragma once
// A closed period of a company refuses every change to its documents; every window and
// rule that refuses asks here, so the decision is made once.
#include "platform/data/Firebird.h"

namespace orven::dokumenty {

namespace komunikatOkresu {
inline const QString kModyfikacja = QStringLiteral("Okres został zamknięty.\nModyfikacja dokumentów zablokowane.");
inline const QString kWprowadzanie = QStringLiteral("Okres został zamknięty.\nWprowadzanie dokumentów zablokowane.");
} // namespace komunikatOkresu

// Whether SPOLKI_OKR marks the company's period closed, read in `tr`; a period the
// company has no row for is open.
bool OkresZamkniety(Transaction& tr, int idSpolki, int idOkres);

} // namespace orven::dokumenty
