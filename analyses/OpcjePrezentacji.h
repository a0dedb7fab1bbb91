#pragma once
// How the windows of a run look to a host that embeds the engine: the large
// "KOLEKTOR" layout of a hand-held screen with its font sizes and button height, and
// the viewer's close-button caption. The engine itself never reads them; the program
// shows its windows with the defaults.
#include <QString>

namespace orven::analizy {

struct OpcjePrezentacji {
    // Font sizes of the window, the grids and the buttons, and the buttons' height.
    int RozmiarCzcionki = 8, RozmiarCzcionkiSiatki = 8, RozmiarCzcionkiPrzycisku = 8, WysokoscPrzycisku = 60;
    QString TrybEkranu; // "KOLEKTOR", in any letter case, selects the large layout
    QString NapisPrzycisku; // caption of the viewer's close button when not empty

    bool kolektor() const;
};

} // namespace orven::analizy
