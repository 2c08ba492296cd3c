// The file pickers of the ticket commands carry their help topics, and their action buttons
// say what the command does with the file picked.
#include "PlayFixture.h"

namespace {

using playtest::PlayTest;

class PickerHelpTest : public PlayTest {};

TEST_F(PickerHelpTest, TicketCommandsPickersOpenTheirTopics) {
    // No file is picked: each command ends after its picker.
    main_->Tickets1Click();
    main_->DeletePickorGameFile1Click();
    main_->CheckTickets1Click();
    EXPECT_EQ(dialogs_.pickerTitles, (std::vector<QString>{"Edit Ticket File", "Delete Ticket File",
                                                           "Check Ticket File"}));
    EXPECT_EQ(dialogs_.pickerHelpContexts, (std::vector<int>{150, 123, 151}));
    EXPECT_EQ(dialogs_.pickerButtons, (std::vector<QString>{"Open", "Delete", "Open"}));
}

} // namespace
