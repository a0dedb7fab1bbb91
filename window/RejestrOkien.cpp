/*
 * Holds the single registry in a function-local static that is created on first use.
 */
#include "window/RejestrOkien.h"
#include "platform/ui/Messages.h"
#include <QDialog>
#include <memory>

using namespace orven::wspolne;

namespace orven::okna {

RejestrOkien& rejestrOkien()
{
    static RejestrOkien r;
    return r;
}

bool sprawdzUprawnienie(QWidget* owner, Kontekst& k, int idUprawnienia)
{
    if (k.maUprawnienie(idUprawnienia))
        return true;
    if (const auto& f = rejestrOkien().fabrykaBrakUprawnien()) {
        // The dialog is deleted after its modal run. A factory returning null shows nothing, and
        // the answer is still false.
        std::unique_ptr<QDialog> d(f(owner, k, idUprawnienia));
        if (d)
            ui::execModal(d.get());
    } else {
        ui::ShowMessage(QStringLiteral("Brak uprawnień na wykonanie operacji !!!"));
    }
    return false;
}

} // namespace orven::okna
