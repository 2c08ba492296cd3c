// The search and winnings windows keep the layout rule at the default font and at 1.5 times it.
#include "ShellFixture.h"

#include "shell/Search.h"
#include "shell/Srchlst.h"
#include "shell/Winnings.h"
#include "tests/support/LayoutCheck.h"

#include <QCheckBox>
#include <QTableView>

using namespace shell;

namespace {

// Checks that the search dialog, the results window and the winnings window pass the shared layout
// check at the default font and at 1.5 times its size. The scale comes from the test parameter,
// and each window is filled with wide content first.
class SearchWinningsLayoutTest : public shelltest::ShellTest,
                                 public ::testing::WithParamInterface<double> {};

TEST_P(SearchWinningsLayoutTest, CaptionsGridsAndMnemonicsHold) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot build the date index yet";
    // The scale is held for the whole test, so each window below is built under it.
    const layoutcheck::ScopedFontScale font(GetParam());
    {
        TSearchForm search(3);
        // The bonus box is shown so its caption is checked as well.
        search.IncludeBonus->setVisible(true);
        const QStringList failures = layoutcheck::CheckLayout(search, false);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
    {
        TSrchListForm results;
        // A long range label is given so the label's fit is checked against a wide value.
        results.ShowSearch(SearchNumbersLabel({"05", "12", "33"}), "Drawings: 1 to 16000",
                           {"01/04/1999  05 12 33 "}, "Florida Lotto", 6);
        const QStringList failures = layoutcheck::CheckLayout(results, true);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
    const QString path = ProgramFolder() + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    OpenWinningsFile(main_->Table2, main_->Engine2, path);
    // A record holding the widest values (a 40-character comment and twelve-character amounts)
    // makes every grid column prove it fits them.
    main_->Table2.AppendBlankRecord();
    main_->Table2.FieldNamed(WinningsDateField).SetTextValue("12/31/2003");
    main_->Table2.FieldNamed(WinningsCommentField).SetTextValue(std::string(40, 'W'));
    main_->Table2.FieldNamed(WinningsWonField).SetTextValue("999999999.99");
    main_->Table2.FieldNamed(WinningsLostField).SetTextValue("999999999.99");
    main_->Table2.PostEdit();
    TWinningsForm form(main_->Table2, "MYWINS.DBF");
    const QStringList failures = layoutcheck::CheckLayout(form, true);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(form.DBGrid1->model()->columnCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SearchWinningsLayoutTest, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("DefaultFont")
                                                      : std::string("LargerFont");
                         });

} // namespace
