// Enter on a focused button presses it, in every window of the program, as Space does. The
// program's windows have no default button that Enter in an entry box would press (Enter there
// never saves), so without this Enter on a focused Save or Close would do nothing, or press
// another button a dialog made its default. Installed once on the application object.
#ifndef SORTILAN_KIT_BUTTONKEYS_H
#define SORTILAN_KIT_BUTTONKEYS_H

class QApplication;

namespace kit {

// Makes Return and Enter (alone, or Enter on the keypad) press the push or tool button they are
// typed on. Calling it again changes nothing.
void PressButtonsOnEnter(QApplication& application);

} // namespace kit

#endif
