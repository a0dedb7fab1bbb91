#pragma once
// The one edit mode every edit window is opened in. The numbers are those the menus,
// the registers and the stored settings pass, so a plain int reads the same.
// What is one window's own (the parcel card's role, the document window's unpinning,
// the cash report's closing) is a field of that window's open struct, not a mode.

namespace orven::wspolne {

enum class TrybEdycji : int { Pokaz = 1, Popraw = 2, Dodaj = 3, Usun = 4 };

// A mode passed as a number (a menu's parameter, a stored setting); anything else shows.
constexpr TrybEdycji trybEdycji(int n) { return n >= 1 && n <= 4 ? static_cast<TrybEdycji>(n) : TrybEdycji::Pokaz; }

} // namespace orven::wspolne
