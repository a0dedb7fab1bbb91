/*
 * Forwards each window-to-window call to the function a subsystem stored in the one shared table.
 * usluga picks the table field through a member pointer and throws a logic_error carrying the
 * call's name while that field is empty, so registration must come before the first call.
 */
#include "window/UslugiPodsystemow.h"
#include <stdexcept>
#include <string>

using namespace orven::wspolne;

namespace orven::okna {

UslugiPodsystemow& tabela()
{
    // Built on first use and shared by the whole program.
    static UslugiPodsystemow t;
    return t;
}

namespace {

// The member pointer carries no name, so the name comes as text for the error; the stored function
// is returned by reference, not copied.
template <class F> const F& usluga(F UslugiPodsystemow::*pole, const char* nazwa)
{
    const F& f = tabela().*pole;
    if (!f)
        throw std::logic_error(std::string("Nie zarejestrowano usługi okien: ") + nazwa);
    return f;
}

} // namespace

std::optional<int> wybierzKontrahenta(QWidget* owner, Kontekst& k)
{
    return usluga(&UslugiPodsystemow::wybierzKontrahenta, "wybierzKontrahenta")(owner, k);
}

std::optional<WybranaSpolka> wybierzSpolke(QWidget* owner, Kontekst& k, int idSpolki)
{
    return usluga(&UslugiPodsystemow::wybierzSpolke, "wybierzSpolke")(owner, k, idSpolki);
}

std::optional<WybranyOkres> wybierzOkres(QWidget* owner, Kontekst& k, int idOkres)
{
    return usluga(&UslugiPodsystemow::wybierzOkres, "wybierzOkres")(owner, k, idOkres);
}

std::optional<int> wybierzRachunekSpolki(QWidget* owner, Kontekst& k, int idSpolki)
{
    return usluga(&UslugiPodsystemow::wybierzRachunekSpolki, "wybierzRachunekSpolki")(owner, k, idSpolki);
}

std::optional<WybraneMiejsce> wybierzMiejsce(QWidget* owner, Kontekst& k, int idGmina, int idKody)
{
    return usluga(&UslugiPodsystemow::wybierzMiejsce, "wybierzMiejsce")(owner, k, idGmina, idKody);
}

void pokazDokument(QWidget* owner, Kontekst& k, const DokumentDoPokazania& d)
{
    usluga(&UslugiPodsystemow::pokazDokument, "pokazDokument")(owner, k, d);
}

void drukujRozliczenieSpolek(QWidget* owner, Kontekst& k, Transaction& tr, int idOkres)
{
    usluga(&UslugiPodsystemow::drukujRozliczenieSpolek, "drukujRozliczenieSpolek")(owner, k, tr, idOkres);
}

WyborDefinicjiWydruku wybierzDefinicjeWydruku(QWidget* owner, Kontekst& k, Transaction& odczytUdx, int idGrupa)
{
    return usluga(&UslugiPodsystemow::wybierzDefinicjeWydruku, "wybierzDefinicjeWydruku")(owner, k, odczytUdx, idGrupa);
}

} // namespace orven::okna
