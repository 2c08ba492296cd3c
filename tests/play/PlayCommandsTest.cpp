#include "shell/Commands.h"

#include <gtest/gtest.h>

namespace {

// The play windows reach the main window only through the command table.
TEST(PlayCommandsTest, RegistrationLeavesShellCommandsAlone) {
    EXPECT_FALSE(shell::CommandTable().Contains(QStringLiteral("NumberStatistics1")));
}

} // namespace
