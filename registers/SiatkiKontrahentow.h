#pragma once
// What the member register and the member card do alike with their side grids:
// the parcel colours and the title-click sort.
#include "platform/ui/DbGrid.h"

namespace orven {

// Colours the cells of a parcel grid by its SPRZ, SAKTYWNA, NR_DOK and ROZLICZ.
void ustawKoloryDzialek(ui::DbGrid* siatka);
// A title click: ascending first, descending on the next click; the sorted
// title bold with "(*)" when descending.
void sortujTytulem(ui::DbGrid* siatka, int kolumna);

} // namespace orven
