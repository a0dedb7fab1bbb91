#pragma once
// Checks a window makes when the user leaves a field.
class QWidget;

namespace orven::okna {

// A field's check made on leaving it stands aside while the focus is going to the
// window's "Rezygnuj": the user leaves without saving, and the check's message box
// would swallow the click on the button.
bool odchodziDoRezygnacji(const QWidget* rezygnuj);

} // namespace orven::okna
