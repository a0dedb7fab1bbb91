#pragma once
// The engine's own message window for long texts (kinds 0 warning, 1 error,
// 2 information, 3 question), shown through the modal seam.
#include "platform/ui/Messages.h"

class QWidget;

namespace orven::analizy {

// Returns the modal result (ui::Ok, ui::Yes, ui::No, ui::Cancel, ui::Retry), 0 when closed.
int PokazKomunikatDuzy(QWidget* owner, const QString& tekst, int rodzaj, const ui::Buttons& przyciski,
                       int rozmiarCzcionki = 8, int rozmiarCzcionkiPrzycisku = 8);

} // namespace orven::analizy
