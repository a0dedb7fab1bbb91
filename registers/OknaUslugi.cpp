/*
 * Fills the subsystems' service table with picker functions. Each one builds its picker window,
 * runs it modally and returns the chosen values, or no value when Wybrano is not set. The window
 * is held in a unique_ptr, so it is deleted when the function returns, after its fields have been
 * read.
 */
#include "registers/OknaUslugi.h"
#include "registers/Fm_lista_kth.h"
#include "registers/Fm_lista_miejsc.h"
#include "registers/Fm_lista_okresow.h"
#include "registers/Fm_lista_rachunkow_spolek.h"
#include "registers/Fm_lista_spolek.h"
#include "platform/ui/Messages.h"
#include "window/RejestrOkien.h"
#include <memory>

using namespace orven::okna;
using namespace orven::wspolne;

namespace orven::rejestry {

void zarejestrujUslugi(okna::RejestrOkien& r)
{
    UslugiPodsystemow& u = r.uslugi();
    u.wybierzKontrahenta = [](QWidget* owner, Kontekst& k) -> std::optional<int> {
        std::unique_ptr<Tform_lista_kth> p(new Tform_lista_kth(k, owner));
        ui::execModal(p.get());
        if (!p->Wybrano)
            return std::nullopt;
        return p->IdKontrah;
    };
    u.wybierzSpolke = [](QWidget* owner, Kontekst& k, int idSpolki) -> std::optional<WybranaSpolka> {
        std::unique_ptr<Tform_lista_spolek> p(new Tform_lista_spolek(k, owner, idSpolki));
        ui::execModal(p.get());
        if (!p->Wybrano)
            return std::nullopt;
        return WybranaSpolka {p->IdSpolki, p->IdGminaZarz, p->NazwaSpolki};
    };
    // The period id passed in goes to the picker's constructor, just as the company id does for
    // the company picker.
    u.wybierzOkres = [](QWidget* owner, Kontekst& k, int idOkres) -> std::optional<WybranyOkres> {
        std::unique_ptr<Tform_lista_okr> p(new Tform_lista_okr(k, owner, idOkres));
        ui::execModal(p.get());
        if (!p->Wybrano)
            return std::nullopt;
        return WybranyOkres {p->IdOkres, p->NazwaOkresu, p->DataOd, p->DataDo};
    };
    u.wybierzRachunekSpolki = [](QWidget* owner, Kontekst& k, int idSpolki) -> std::optional<int> {
        // Unlike the other pickers, the bank-account picker gets no company in its constructor.
        // Its query's ID_SPOLKI parameter is set and the query is opened here, before the window
        // is shown.
        std::unique_ptr<Tform_lista_rach_sp> p(new Tform_lista_rach_sp(k, owner));
        p->q_rachunki->params().set(QStringLiteral("ID_SPOLKI"), idSpolki);
        p->q_rachunki->open();
        ui::execModal(p.get());
        if (!p->Wybrano)
            return std::nullopt;
        return p->IdRachunek;
    };
    u.wybierzMiejsce = [](QWidget* owner, Kontekst& k, int idGmina, int idKody) -> std::optional<WybraneMiejsce> {
        std::unique_ptr<Tform_lista_miejsc> p(new Tform_lista_miejsc(k, owner, idGmina, idKody));
        ui::execModal(p.get());
        if (!p->Wybrano)
            return std::nullopt;
        // Only the locality's id and name are returned, even though the picker is also given a
        // commune.
        return WybraneMiejsce {p->IdKody, p->Miejscowosc};
    };
}

} // namespace orven::rejestry
