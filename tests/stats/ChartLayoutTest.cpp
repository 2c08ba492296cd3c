// The chart windows keep the layout rule at the default font and at 1.5 times it: captions
// and grid columns whole, mnemonics unique, the data views following the window's size.
#include "DrawingTableFixture.h"

#include "stats/Pairs.h"
#include "stats/Sequence.h"
#include "stats/Skip.h"
#include "stats/Summary.h"
#include "tests/support/LayoutCheck.h"

#include "kit/Dialogs.h"

#include <gtest/gtest.h>

namespace {

class ChartLayoutTest : public stats_test::DrawingTableFixture,
                        public ::testing::WithParamInterface<double> {
protected:
    // A 5 + 1 game of 1..52, so that every window also shows its bonus controls.
    void MakeBonusGame() {
        SetFivePlusOneLottery();
        source_.Settings.Lottery.LowestNumber = 1;
        source_.Settings.DrawingCutoffCount = 4;
        source_.Settings.HotCutoffCount = 1;
        source_.Settings.AnalysisWindow = 3;
        MakeTable("BIG.DBF", 6, 2,
                  {{"03/01/2024", {"01", "12", "23", "34", "45", "07"}},
                   {"03/02/2024", {"02", "13", "24", "35", "46", "08"}},
                   {"03/03/2024", {"03", "14", "25", "36", "47", "09"}},
                   {"03/04/2024", {"04", "15", "26", "37", "48", "10"}},
                   {"03/05/2024", {"05", "16", "27", "38", "49", "11"}}});
    }
};

template <typename Window> void ExpectLayout(Window& window, const char* name) {
    const QStringList failures = layoutcheck::CheckLayout(window, /*dataWindow=*/true);
    EXPECT_TRUE(failures.isEmpty()) << name << ":\n" << failures.join('\n').toStdString();
}

TEST_P(ChartLayoutTest, ChartWindowsKeepTheLayoutRule) {
    const layoutcheck::ScopedFontScale font(GetParam());
    kit::DialogRecorder dialogs;
    MakeBonusGame();
    {
        stats::TSkipForm skip(Source());
        ExpectLayout(skip, "Skip and Hit");
    }
    {
        stats::TSequenceForm sequence(Source());
        ExpectLayout(sequence, "Hit Sequence");
    }
    {
        stats::TPairForm pairs(Source());
        ExpectLayout(pairs, "Repeating Pairs");
    }
    {
        stats::TSummaryForm summary(Source());
        ExpectLayout(summary, "Drawing Summary");
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Fonts, ChartLayoutTest, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Default" : "Larger"; });

} // namespace
