#pragma once
// Positions of a document (DOK_POZ): parcels of a contribution, referenced
// receivables of the other kinds; "Pobierz" and the amounts it recomputes.
// Everything works in the caller's transaction and commits nothing.
#include "documents/rules/ZapisDokumentu.h"

namespace orven::dokumenty {

// The period values of the document's company (SPOLKI and its SPOLKI_OKR row).
struct StawkiOkresu {
    Money kwotaM, kwotaD, kosztyUpomnienia, minKwotaSkl;
    int zaokrSkl = -2;
    bool czyMinKwota = false;
};
StawkiOkresu WczytajStawkiOkresu(Transaction& trs, int idSpolki, int idOkres);

// Kinds whose positions "Pobierz" fetches; others are refused or do nothing.
inline bool pobieraPozycje(int typ) { return typ == 0 || typ == 1 || typ == 3 || typ == 4; }

// Appends the positions the document does not list yet and recomputes its
// amounts over everything listed. Returns the number of positions added.
int PobierzPozycje(Transaction& trs, DokumentEdycja& d);
// The amounts of the document from its listed positions, as "Pobierz" sets them.
void PrzeliczKwoty(Transaction& trs, DokumentEdycja& d);
// Removes one parcel of a contribution; KWOTA and KWOTA_DO_ROZL become the
// remaining parcels' contribution rounded to whole złoty, without the minimum.
void UsunPozycjeSkladki(Transaction& trs, DokumentEdycja& d, int idDzialki);

} // namespace orven::dokumenty
