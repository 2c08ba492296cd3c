// Help contexts of windows and controls: F1 in a dialog shows the topic of the control that
// has the focus, or the dialog's own topic when the control has none.
#ifndef SORTILAN_SHELL_HELPCONTEXT_H
#define SORTILAN_SHELL_HELPCONTEXT_H

class QWidget;

namespace shell {

void SetHelpContext(QWidget* widget, int context);
// The context of the widget; 0 when it has none.
int HelpContextOf(const QWidget* widget);
// The context F1 shows in `window`: the focused control's, else the nearest parent's, else
// the window's.
int FocusedHelpContext(const QWidget* window);
// Makes F1 in `window` show FocusedHelpContext.
void InstallContextHelp(QWidget* window);

} // namespace shell

#endif
