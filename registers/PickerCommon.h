#pragma once
// Small pieces the pickers share: the bottom button row and the guard that shows
// an action's error the way the application's exception display does.
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace orven {

QHBoxLayout* rzadPrzyciskow(QPushButton* lewy, QPushButton* prawy);
void chronione(const std::function<void()>& f);
// Restarts the connection's default transaction (the pickers' "Odśwież").
void restartDomyslnejTransakcji();

} // namespace orven
