/*
 * Runs the stats tests in a shell application on a test screen, with the driver path when defined
 * and stats commands registered first.
 */
#include "engine/TblEngine.h"
#include "shell/Application.h"
#include "shell/Commands.h"
#include "stats/StatsCommands.h"
#include "tests/support/TestScreen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const layoutcheck::TestScreen screen;
    shell::TApplication app(argc, argv);
#ifdef SORTILAN_NSXDRV_PATH
    tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
#endif
    stats::RegisterCommands(shell::CommandTable());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
