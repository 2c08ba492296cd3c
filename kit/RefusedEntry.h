// A box whose value is refused: the message says why, and the focus goes back to the box with
// its whole text selected, so that what the user types next replaces the refused value instead
// of being added to it (or, in a full box, going nowhere).
//
// Most refusals are made as the box is left, from the form's event filter, which sees the
// box's focus-out before the box itself does. The focus is sent back before the message is
// shown, so that the message box hands it back to the box and the box the user was going to
// never takes it. The selection is made only after the message box has closed and the event
// being handled has reached the box: a line edit drops its selection in its own handling of
// the focus-out, so a selection made from the filter would be lost.
//
// The form keeps its own guard against the focus-outs this causes (the box the user was going
// to loses a focus it never had) while the refusal is under way.
#ifndef SORTILAN_KIT_REFUSEDENTRY_H
#define SORTILAN_KIT_REFUSEDENTRY_H

class QLineEdit;
class QString;

namespace kit {

// Shows `message` (kit::ShowMessage) with the focus on `box`, then selects the box's text once
// the focus has settled, provided the box is still its window's focus widget then.
void RefuseEntry(QLineEdit* box, const QString& message);

} // namespace kit

#endif
