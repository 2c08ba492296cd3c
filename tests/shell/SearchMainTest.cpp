// The Search Drawings command from the main window: the range dialog, the search dialog and the
// results dialog in turn, each answered here.
#include "ShellFixture.h"

#include "kit/Help.h"
#include "shell/HelpContext.h"
#include "shell/Options.h"
#include "shell/Search.h"
#include "shell/Srchlst.h"
#include "shell/Winnings.h"
#include "shell/c_lbhorz.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

using namespace shell;

namespace {

// Drives the main window's Search Drawings command from start to finish. The fixture builds a
// twelve-drawing lotto set and opens it. RunSearch installs a modal hook that fills in the range
// dialog and the search dialog, accepts any other dialog, and records each title in the order
// shown. The tests check the results window's lines, labels and printout, the messages for bad or
// out-of-range ranges, that a cancelled search keeps the earlier results, when the bonus box is
// offered, and the help topics. The hook captures locals by reference, so every test clears it
// once its trigger returns.
class SearchCommandTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!NeedsIndexDriver())
            GTEST_SKIP() << "the index driver cannot build the date index yet";
        // Drawing i (from 0) holds (i + p) % 9 + 1 at position p: 01/04/1999 is 02 03 04 05
        // 06 07, 01/11/1999 is 03 04 05 06 07 08, ...
        shelltest::MakeSet(DataFolder(), QStringLiteral("FL649"),
                           shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10), 12);
        ASSERT_TRUE(
            main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
        // The open may itself post messages; clearing them here leaves Messages() holding only
        // what the search under test adds.
        dialogs_->messages.clear();
    }

    // Runs the command; the range dialog gets `from`..`to` (All when both are empty), the search
    // dialog the boxes and the minimum. Returns the dialogs shown, in order.
    QStringList RunSearch(const QString& from, const QString& to, const QStringList& boxes,
                          int minimum, bool cancelSearch = false) {
        QStringList shown;
        // The hook runs synchronously inside trigger() below, so the references to from, to, boxes
        // and shown stay valid; it is reset at once afterwards for the same reason.
        dialogs_->onModal = [&](QDialog& dialog) {
            shown.append(dialog.windowTitle());
            if (auto* range = dynamic_cast<TPrintOptions*>(&dialog)) {
                if (!from.isEmpty()) {
                    range->RangeButton->setChecked(true);
                    // setChecked does not emit clicked, so the click handler is called directly to
                    // switch the dialog into range mode before the bounds are typed.
                    range->RangeButtonClick();
                    range->FromText->setText(from);
                    range->ToText->setText(to);
                }
                return int(QDialog::Accepted);
            }
            if (auto* search = dynamic_cast<TSearchForm*>(&dialog)) {
                for (int k = 0; k < boxes.size(); ++k)
                    search->SearchEdits[k + 1]->setText(boxes[k]);
                search->SpinEdit1->setValue(minimum);
                // Rejecting here ends the command before the results dialog, which is how the
                // cancel test keeps the old list.
                return int(cancelSearch ? QDialog::Rejected : QDialog::Accepted);
            }
            // Any other dialog, such as the results window, is accepted unchanged.
            return int(QDialog::Accepted);
        };
        main_->SearchDrawings1->trigger();
        dialogs_->onModal = nullptr;
        return shown;
    }
};

TEST_F(SearchCommandTest, TheCommandFillsTheResultsFromTheRangeAndTheNumbers) {
    ASSERT_TRUE(main_->SearchDrawings1->isEnabled());
    ASSERT_TRUE(main_->SpeedButton3->isEnabled());
    // A one-digit last entry confirmed without leaving its box still matches.
    const QStringList shown = RunSearch("2", "4", {"04", "5"}, 2);
    EXPECT_EQ(shown, (QStringList{"Search Drawings Options", "Search Drawings", "Search Results"}));
    EXPECT_EQ(SrchListForm->Lines(), (QStringList{"01/11/1999  04 05 ", "01/18/1999  04 05 "}));
    EXPECT_EQ(SrchListForm->NumbersLabel->text(), "Search Numbers: 04 05 ");
    EXPECT_EQ(SrchListForm->DrawingsLabel->text(), "Drawings: 2 to 4");
    // The shared range dialog is left flagged as serving the search, which changes the help topic
    // it reports.
    EXPECT_TRUE(PrintOptions->PrintRangeForSearch);
    // A positive scroll width shows the horizontal extent was set from the filled lines.
    EXPECT_GT(SrchListForm->ListBox1->ScrollWidth(), 0);
    EXPECT_TRUE(Messages().isEmpty());

    // The list prints as it stands, under the lottery's title and the range.
    EXPECT_EQ(SrchListForm->ReportSystem1.PreviewTitle, "Search List Preview");
    const QStringList page = SrchListForm->ReportSystem1.Generate().PageLines(1);
    EXPECT_TRUE(page.contains("Test Lotto Search List (Drawings: 2 to 4)"));
    EXPECT_TRUE(page.contains("Search Numbers: 04 05")) << page.join('|').toStdString();
    EXPECT_TRUE(page.contains("01/11/1999  04 05 ")) << page.join('|').toStdString();
}

TEST_F(SearchCommandTest, ACancelledSearchLeavesTheResultsAsTheyWere) {
    RunSearch("", "", {"02"}, 1);
    const QStringList before = SrchListForm->Lines();
    ASSERT_FALSE(before.isEmpty());
    // Only the search dialog is rejected, so the list from the first run must survive untouched.
    const QStringList shown = RunSearch("", "", {"03"}, 1, true);
    EXPECT_EQ(shown, (QStringList{"Search Drawings Options", "Search Drawings"}));
    EXPECT_EQ(SrchListForm->Lines(), before);
}

TEST_F(SearchCommandTest, ARangeThatIsNoNumberIsRefusedBeforeTheSearchDialog) {
    // Preloading a known line shows that a refused range never reaches the results window.
    SrchListForm->ShowSearch("Search Numbers: 09 ", "Drawings: 1 to 1", {"kept"}, "x", 6);
    const QStringList shown = RunSearch("1", "x2", {"02"}, 1);
    EXPECT_EQ(shown, QStringList{"Search Drawings Options"});
    // The conversion error is shown as a message, and the command stops before the search dialog
    // opens.
    EXPECT_EQ(Messages(), QStringList{"'x2' is not a valid integer value"});
    EXPECT_EQ(SrchListForm->Lines(), QStringList{"kept"});
}

TEST_F(SearchCommandTest, AnOddRangeIsNamedAndTheSearchRunsAsItAllows) {
    RunSearch("10", "40", {"02"}, 1);
    EXPECT_EQ(Messages(),
              QStringList{"To 40 is past the last drawing; the search ends at drawing 12."});
    // Of drawings 10..12 only drawing 10 (the pattern of drawing 1 again) holds 02.
    EXPECT_EQ(SrchListForm->Lines(), QStringList{"03/08/1999  02 "});
    EXPECT_EQ(SrchListForm->DrawingsLabel->text(), "Drawings: 10 to 12");
}

TEST_F(SearchCommandTest, AFromPastTheEndIsNamedAndTheLastDrawingSearched) {
    // Drawing 12 holds 04..09, so 04 gives it one hit and meets the minimum of 1.
    RunSearch("14", "20", {"04"}, 1);
    EXPECT_EQ(Messages(), QStringList{"From 14 is past the last drawing, 12; the search looks at "
                                      "drawing 12 only."});
    EXPECT_EQ(SrchListForm->Lines(), QStringList{"03/22/1999  04 "});
    // The window and its printout name the drawing searched, not the range typed.
    EXPECT_EQ(SrchListForm->DrawingsLabel->text(), "Drawings: 12 to 12");
    const QStringList page = SrchListForm->ReportSystem1.Generate().PageLines(1);
    EXPECT_TRUE(page.contains("Test Lotto Search List (Drawings: 12 to 12)"))
        << page.join('|').toStdString();
}

TEST_F(SearchCommandTest, TheBonusChoiceIsOfferedOnlyForGamesWithBonusNumbers) {
    shelltest::MakeSet(DataFolder(), QStringLiteral("PB"),
                       shelltest::Definition(gtPowerball, 6, 1, 59), 3);
    for (const char* table : {"FL649.DBF", "PB.DBF"}) {
        ASSERT_TRUE(
            main_->OpenDrawingFile(DataFolder(), QString::fromLatin1(table), TOpenRoute::Dialog));
        // It stays -1 if the search dialog never opens, which makes the EXPECT below fail for that
        // table.
        int offered = -1;
        dialogs_->onModal = [&](QDialog& dialog) {
            if (auto* search = dynamic_cast<TSearchForm*>(&dialog)) {
                // The box should be shown only when the set has a bonus number, and it should
                // start unchecked in both cases.
                offered = search->IncludeBonus->isHidden() ? 0 : 1;
                EXPECT_FALSE(search->IncludeBonus->isChecked());
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        };
        main_->SearchDrawings1->trigger();
        EXPECT_EQ(offered, QLatin1String(table) == QLatin1String("PB.DBF") ? 1 : 0) << table;
    }
    dialogs_->onModal = nullptr;
}

TEST_F(SearchCommandTest, EachHelpButtonOpensItsOwnTopic) {
    // A bare form whose argument is 2 is enough to press its help button without running a search.
    TSearchForm search(2);
    search.HelpBtn->click();
    SrchListForm->HelpBtn->click();
    // With the flag set, the range dialog answers as the search's range dialog and reports 133.
    PrintOptions->PrintRangeForSearch = true;
    PrintOptions->HelpBtn->click();
    // The requests arrive in click order: search dialog, results window, range dialog.
    ASSERT_EQ(help_->requests.size(), 3u);
    EXPECT_EQ(help_->requests[0].context, 132);
    EXPECT_EQ(help_->requests[1].context, 149);
    EXPECT_EQ(help_->requests[2].context, 133);
}

TEST_F(SearchCommandTest, EveryContextOfTheSearchAndWinningsWindowsHasItsTopic) {
    const auto topics =
        kit::LoadHelpFile(QStringLiteral(SORTILAN_SOURCE_DIR "/assets/help/sortilan.hlp"));
    const QString path = ProgramFolder() + "MYWINS.DBF";
    // A winnings file is created and opened so the winnings window has a table to show.
    CreateWinningsFile(main_->Engine2, path);
    OpenWinningsFile(main_->Table2, main_->Engine2, path);
    TSearchForm search(2);
    TWinningsForm winnings(main_->Table2, "MYWINS.DBF");
    // The file pickers of the winnings commands and the search's range dialog have topics too.
    std::set<int> contexts = {120, 125, 148, 133, 220, 221, 222, 223, 224, 225};
    for (QWidget* window : std::initializer_list<QWidget*>{&search, SrchListForm, &winnings}) {
        contexts.insert(HelpContextOf(window));
        for (const QWidget* child : window->findChildren<QWidget*>())
            if (const int context = HelpContextOf(child))
                contexts.insert(context);
    }
    // This guards against a walk that silently found almost nothing, which would make the loop
    // below pass trivially.
    EXPECT_GE(contexts.size(), 30u); // the windows and their controls were reached
    for (const int context : contexts) {
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_FALSE(topic->text.trimmed().isEmpty()) << context;
    }
}

} // namespace
