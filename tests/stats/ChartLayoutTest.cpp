// The chart windows keep the layout rule at the default font and at 1.5 times it on the 1280x800
// test screen: captions and grid columns whole, mnemonics unique, the data views following the
// window's size, every window within the screen.
#include "DrawingTableFixture.h"

#include "stats/Pairs.h"
#include "stats/Sequence.h"
#include "stats/Skip.h"
#include "stats/Summary.h"
#include "tests/support/LayoutCheck.h"

#include "kit/Dialogs.h"

#include <QDate>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <string>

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
        source_.PairsMode = 0;
        source_.TriplesMode = 1;
        stats::TPairForm triples(Source());
        ExpectLayout(triples, "Repeating Triples");
    }
    {
        stats::TSummaryForm summary(Source());
        ExpectLayout(summary, "Drawing Summary");
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A long history of a game of 22 numbers in which number k is drawn every k-th drawing (k from
// 1 to 25), so that every gap length is counted a hundred times or more: every column of the
// skip and hit grid shows three digits or four, the widest grid a real history gives.
class WideGridTest : public ChartLayoutTest {
protected:
    void MakeLongHistory() {
        constexpr int kDrawings = 2501;
        constexpr int kFields = 22;
        stats::TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = 0;
        lottery.Description = "Keno Test";
        lottery.NumbersDrawn = kFields;
        lottery.BonusNumbers = 0;
        lottery.HighestNumber = 52;
        source_.Settings.DrawingCutoffCount = kDrawings;
        std::vector<std::string> texts;
        texts.reserve(std::size_t(kDrawings) * (kFields + 1));
        std::vector<stats_test::Row> rows;
        const QDate first(2000, 1, 1);
        for (int drawing = 0; drawing < kDrawings; ++drawing) {
            texts.push_back(first.addDays(drawing).toString("MM/dd/yyyy").toStdString());
            stats_test::Row row{texts.back().c_str(), {}};
            for (int number = 1; number <= 25 && int(row.Fields.size()) < kFields; ++number)
                if (drawing % number == 0) {
                    texts.push_back(QString::number(number).rightJustified(2, '0').toStdString());
                    row.Fields.push_back(texts.back().c_str());
                }
            // The other positions repeat number 1, which a drawing counts once.
            while (int(row.Fields.size()) < kFields)
                row.Fields.push_back("01");
            rows.push_back(row);
        }
        MakeTable("KENO.DBF", kFields, 2, rows);
    }
};

// Where the screen is too narrow for the whole grid, the chart window still fits the screen,
// with Close and Help inside it, and the grid scrolls; where the screen is wide enough, the
// whole grid shows.
TEST_P(WideGridTest, TheSkipAndHitGridScrollsOnlyWhereTheScreenIsTooNarrow) {
    const layoutcheck::ScopedFontScale font(GetParam());
    kit::DialogRecorder dialogs;
    MakeLongHistory();
    stats::TSkipForm skip(Source());
    ExpectLayout(skip, "Skip and Hit");
    ASSERT_EQ(skip.Cells(1, 1), "2500");
    // About 950 px of columns at the default font, 1,400 at the larger one.
    EXPECT_EQ(skip.SkipHit->horizontalScrollBar()->isVisible(), GetParam() > 1.0);
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Fonts, WideGridTest, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Default" : "Larger"; });

INSTANTIATE_TEST_SUITE_P(Fonts, ChartLayoutTest, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Default" : "Larger"; });

} // namespace
