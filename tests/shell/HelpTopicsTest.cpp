// Every help context of the shell's windows, the windows' own and their controls', has a topic
// of its own in the program's help file, and every Help button opens its window's topic.
#include "ShellFixture.h"

#include "kit/Help.h"
#include "shell/Bonus.h"
#include "shell/Cal.h"
#include "shell/Drawings.h"
#include "shell/HelpContext.h"
#include "shell/Open.h"
#include "shell/Options.h"
#include "shell/Setpref.h"
#include "shell/new2.h"

#include <QPushButton>
#include <functional>
#include <set>

using namespace shell;

namespace {

// The test asserts that no Help button asks for kContentsTopic, so each window's button must open
// a topic of its own rather than this one.
const QString kHelpFile = QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp");
constexpr int kContentsTopic = 1;

// The contexts of a window and its controls, and the topic its Help button asks for.
struct WindowHelp {
    // A set, so a context shared by several controls of one window is counted once.
    std::set<int> contexts;
    // Zero means no Help button was found, or none produced exactly one help request.
    int helpButtonTopic = 0;
};

// Gathers the nonzero contexts of the window and of every widget below it (findChildren searches
// recursively), then clicks each button captioned exactly "&Help" and keeps the context of its
// request; a context of 0 counts as none.
WindowHelp CollectHelp(QDialog& window) {
    WindowHelp help;
    if (const int own = HelpContextOf(&window))
        help.contexts.insert(own);
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (const int context = HelpContextOf(child))
            help.contexts.insert(context);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() != QStringLiteral("&Help"))
            continue;
        // Each button gets a fresh recorder, so the requests counted are those of this one click.
        kit::HelpRecorder recorder;
        button->click();
        // A click with no request or with several leaves the topic unchanged; if several Help
        // buttons each give one request, the last one found wins.
        if (recorder.requests.size() == 1)
            help.helpButtonTopic = recorder.requests[0].context;
    }
    return help;
}

class HelpTopicsTest : public shelltest::ShellTest {
protected:
    // Runs a command of the main window and collects the help of the window it shows.
    WindowHelp ThroughCommand(const std::function<void()>& command) {
        WindowHelp help;
        // Every modal dialog the command opens is collected and then rejected, so the command
        // returns without waiting for input; if it opens none, the result stays empty and the
        // test's checks fail.
        dialogs_->onModal = [&help](QDialog& dialog) {
            help = CollectHelp(dialog);
            return int(QDialog::Rejected);
        };
        command();
        // Cleared so later modal dialogs of the fixture are not collected into a WindowHelp that
        // no longer exists.
        dialogs_->onModal = nullptr;
        return help;
    }
};

TEST_F(HelpTopicsTest, EveryContextOfEveryWindowHasItsOwnTopic) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot build the date index yet";
    TLotteryInfo info = shelltest::Definition(gtPowerball, 6, 1, 53, 10);
    shelltest::MakeSet(DataFolder(), QStringLiteral("PB"), info, 3);
    // The commands below then run against this open set.
    ASSERT_TRUE(main_->OpenDrawingFile(DataFolder(), QStringLiteral("PB.DBF"), TOpenRoute::Dialog));

    struct Case {
        const char* window;
        std::function<WindowHelp()> collect;
    };
    // Most windows come through their main-window command; the bonus options use the existing
    // BonusForm, the calendar is built directly, and the print options are reached by a temporary
    // editor's print button.
    const Case cases[] = {
        {"open", [&] { return ThroughCommand([&] { main_->Open1Click(); }); }},
        {"new drawing file", [&] { return ThroughCommand([&] { main_->LottoFile1Click(); }); }},
        {"lottery info", [&] { return ThroughCommand([&] { main_->LotteryInfo1Click(); }); }},
        {"drawing cutoff", [&] { return ThroughCommand([&] { main_->DrawingCutoff1Click(); }); }},
        {"hot number cutoff", [&] { return ThroughCommand([&] { main_->SetOptions1Click(); }); }},
        {"drawing editor", [&] { return ThroughCommand([&] { main_->Drawings1Click(); }); }},
        {"bonus options", [&] { return CollectHelp(*BonusForm); }},
        {"calendar",
         [&] {
             TCalendarForm calendar;
             return CollectHelp(calendar);
         }},
        {"print options of the drawing list",
         [&] {
             TDrawingsForm editor(main_->Table1, main_->Engine1, LotteryInfo);
             return ThroughCommand([&] { editor.PrintButtonClick(); });
         }},
    };
    const std::vector<kit::HelpTopic> topics = kit::LoadHelpFile(kHelpFile);
    ASSERT_FALSE(topics.empty());
    std::set<int> seen;
    // Each context and the Help button's topic must name a topic with text; ASSERT_NE ends the
    // whole test at the first context missing from the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const WindowHelp help = c.collect();
        EXPECT_FALSE(help.contexts.empty());
        EXPECT_NE(help.helpButtonTopic, 0) << "no Help button reached the help";
        EXPECT_NE(help.helpButtonTopic, kContentsTopic);
        std::set<int> contexts = help.contexts;
        contexts.insert(help.helpButtonTopic);
        for (const int context : contexts) {
            const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
            ASSERT_NE(topic, nullptr) << "no topic " << context;
            EXPECT_FALSE(topic->text.isEmpty()) << context;
            seen.insert(context);
        }
    }
    // The editor, the calendar and the print options have topics for each of their controls.
    for (const int context : {127, 197, 198, 199, 200, 201, 208, 126, 209, 213, 146, 214, 219})
        EXPECT_EQ(seen.count(context), 1u) << context;
}

} // namespace
