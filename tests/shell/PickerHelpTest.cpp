// The file pickers of the drawing-file and winnings commands carry their help topics, and
// their action buttons say what the command does with the file picked.
#include "ShellFixture.h"

namespace {

using namespace shelltest;

class PickerHelpTest : public ShellTest {};

TEST_F(PickerHelpTest, ShellCommandsPickersOpenTheirTopics) {
    // No file is picked: each command ends after its picker.
    main_->DeleteLottoFile1Click();
    main_->WinningsFile1Click();
    main_->DeleteWinningsfile1Click();
    main_->Winnings1Click();
    EXPECT_EQ(dialogs_->pickerHelpContexts, (std::vector<int>{122, 120, 125, 148}));
    EXPECT_EQ(dialogs_->pickerButtons, (std::vector<QString>{"Delete", "Save", "Delete", "Open"}));
}

} // namespace
