#pragma once
// What the member register, the parcel register and the member card do alike with
// their side grids: the parcel colours, the title-click sort, the companies' panel and
// the side queries.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/ui/DbGrid.h"
#include "window/SortowanieTytulem.h"

class QCheckBox;
class QVBoxLayout;

namespace orven::rejestry {

// Colours the cells of a parcel grid by its SPRZ, SAKTYWNA, NR_DOK and ROZLICZ.
void ustawKoloryDzialek(ui::DbGrid* siatka);

// The companies' panel of a register: the title, the "Pokaż tylko aktywne" box
// (`cbx_only_act`, ticked) and, under them, room for the grid.
struct PanelSpolek {
    QWidget* panel;
    QVBoxLayout* uklad;
    QCheckBox* tylkoAktywne;
};
PanelSpolek panelSpolek(QWidget* rodzic, const QString& tytul);

// A side query of a register, read in the register's transaction.
Dataset* zapytanieRejestru(QObject* okno, const char* nazwa, Transaction* tr, const QString& sql);

} // namespace orven::rejestry
