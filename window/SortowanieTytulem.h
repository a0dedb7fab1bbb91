#pragma once
// Sorting a grid by a click on a column title, as the registers' side grids do.
#include "platform/ui/DbGrid.h"

namespace orven::okna {

// A title click: ascending first, descending on the next click; the sorted
// title bold with "(*)" when descending.
void sortujTytulem(ui::DbGrid* siatka, int kolumna);

} // namespace orven::okna
