/*
 * Helpers the pickers share: a button row with a stretch between its two optional buttons, and a
 * wrapper that shows a thrown std::exception as a message. It also restarts the main data module's
 * default transaction, rolling it back first when it is active.
 */
#include "PickerCommon.h"
#include "core/Dm_main.h"
#include "platform/ui/Messages.h"

namespace orven {

QHBoxLayout* rzadPrzyciskow(QPushButton* lewy, QPushButton* prawy)
{
    auto* l = new QHBoxLayout;
    if (lewy)
        l->addWidget(lewy);
    l->addStretch(1);
    if (prawy)
        l->addWidget(prawy);
    return l;
}

void chronione(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ui::ShowException(QString::fromUtf8(e.what()));
    }
}

void restartDomyslnejTransakcji()
{
    Transaction& tr = *DataModule1->ADTransaction1;
    if (tr.active())
        tr.rollback();
    tr.start();
}

} // namespace orven
