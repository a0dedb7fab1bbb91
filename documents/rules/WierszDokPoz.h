#pragma once
// One DOK_POZ row and the one place that inserts it: a parcel of a contribution, or a
// receivable another document lists (its ID_DOK then stands in ID_DZIALKI).
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "PaczkaWierszy.h"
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

// Inserts DOK_POZ rows in the caller's transaction; each statement is prepared once for
// the writer's life, so a run writing thousands of positions reuses it. Nothing is committed.
class ZapisDokPoz {
public:
    explicit ZapisDokPoz(Transaction& tr);
    ~ZapisDokPoz();
    ZapisDokPoz(const ZapisDokPoz&) = delete;
    ZapisDokPoz& operator=(const ZapisDokPoz&) = delete;

    // The row written at once.
    void wstaw(const WierszDokPoz& w);
    // The row kept and written with others, many rows to a statement run, once a batch
    // is full or by wyslij(): a run writing thousands of positions gathers them and sends
    // the rest before it commits. What was never sent is not written.
    void dodaj(const WierszDokPoz& w);
    void wyslij();

private:
    std::unique_ptr<PaczkaWierszy> m_wiersze;
};

} // namespace orven::dokumenty
