#pragma once
// The demo's analyses that print documents (contributions, demand letters,
// reminders): a result query over the printed document and a template, with the
// input parameters document printing fills by name.
namespace orven {
class Transaction;
}

namespace orven::schemat {

// Rewrites analyses 901, 902 and 903 of UDX_SYS (with their templates 9011, 9012,
// 9021 and 9031) as working print definitions reading the ORVEN database
// registered as `idOrven`.
void wypelnijWydrukiUdx(Transaction& tr, int idOrven);

} // namespace orven::schemat
