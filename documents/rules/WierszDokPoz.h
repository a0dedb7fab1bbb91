#pragma once
// One DOK_POZ row and the one place that inserts it: a parcel of a contribution, or a
// receivable another document lists (its ID_DOK then stands in ID_DZIALKI).
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <memory>
#include <optional>

namespace orven::dokumenty {

// A DOK_POZ row; an empty optional is written NULL.
struct WierszDokPoz {
    int idDok = 0;
    int idDzialki = 0; // the parcel, or the listed receivable's ID_DOK
    int idDokTypDok = 0; // the kind of the document the position belongs to
    int idDokTypPoz = 0; // the listed receivable's kind; -1 for a contribution's parcel
    std::optional<Money> kwota, koszty, ods;
    std::optional<int> idOkres, idSpolki;
};

// Inserts DOK_POZ rows in the caller's transaction; the statement is prepared once for
// the writer's life, so a run writing thousands of positions reuses it. Nothing is committed.
class ZapisDokPoz {
public:
    explicit ZapisDokPoz(Transaction& tr);
    ~ZapisDokPoz();
    ZapisDokPoz(const ZapisDokPoz&) = delete;
    ZapisDokPoz& operator=(const ZapisDokPoz&) = delete;

    void wstaw(const WierszDokPoz& w);

private:
    Transaction& m_tr;
    std::unique_ptr<Query> m_wstaw;
};

} // namespace orven::dokumenty
