#pragma once
// A few tasks run at once on threads kept for the purpose (sorting large lists).
// The calling thread takes part: each task goes to whoever asks for it first, so a
// worker slow to wake never holds the caller up, and a task may itself run tasks side
// by side. The first exception a task threw is rethrown in the caller once every task
// has ended.
#include <functional>
#include <vector>

namespace orven {

void sideBySide(const std::vector<std::function<void()>>& tasks);

} // namespace orven
