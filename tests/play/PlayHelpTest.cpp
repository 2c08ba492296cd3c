/*
 * Checks that the help contexts named by the wheel editor, the wheel picker, the ticket editor,
 * the random window and the favourite window all have a topic in the shipped help file.
 * ControlContexts walks every child widget of a window and gathers the nonzero contexts. The first
 * test merges them with seven listed contexts, checks their count and looks each one up. The
 * second compares the random and favourite windows' contexts with an exact set, then checks which
 * topic each window's Help button requests.
 */
#include "PlayFixture.h"

#include "play/Edittic.h"
#include "play/Favorite.h"
#include "play/Opwheel.h"
#include "play/Random1.h"
#include "play/Wheel.h"
#include "shell/HelpContext.h"

#include <set>

namespace {

using namespace playtest;

// Every help context the wheel and ticket windows name, from their controls.
std::set<int> ControlContexts(const QWidget& window) {
    // findChildren searches the whole widget tree, and the if skips widgets whose context is 0.
    std::set<int> contexts;
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (const int context = shell::HelpContextOf(child))
            contexts.insert(context);
    return contexts;
}

class PlayHelpTest : public PlayTest {};

TEST_F(PlayHelpTest, EveryTopicTheWindowsNameIsInTheHelpFile) {
    const auto topics = kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp"));
    // Seven contexts listed by the test join those read from the controls; they are the first 7 in
    // the count below.
    std::set<int> contexts = {119, 123, 124, 129, 130, 147, 150};
    play::TWheelForm wheel(nullptr);
    play::TOpenWheelForm picker;
    // The picker is activated in both NewWheel modes, so the contexts its controls carry in either
    // mode are all collected.
    for (const std::uint8_t mode : {0, 1}) {
        shell::NewWheel = mode;
        picker.FormActivate();
        contexts.merge(ControlContexts(picker));
    }
    // The ticket file is written before the editor is built from it.
    WriteAll(Folder() + "T.TIC", "1\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n");
    play::TEditTicForm tickets(Folder() + "T.TIC", play::ReadTicketFile(Folder() + "T.TIC"),
                               nullptr, nullptr);
    contexts.merge(ControlContexts(wheel));
    contexts.merge(ControlContexts(tickets));
    // std::set::merge leaves duplicates behind in the source, so this is the number of distinct
    // contexts: 37 holds only when none repeats across the groups.
    EXPECT_EQ(contexts.size(), 7u + 9u + 6u + 15u);
    for (const int context : contexts) {
        SCOPED_TRACE(context);
        // SCOPED_TRACE names the failing context; ASSERT_NE ends the test at the first context
        // with no topic.
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        ASSERT_NE(topic, nullptr);
        EXPECT_FALSE(topic->text.trimmed().isEmpty());
    }
}

} // namespace

namespace {

TEST_F(PlayHelpTest, RandomAndFavoriteWindowsHaveTheirTopics) {
    const auto topics = kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp"));
    play::TRandomForm1 random(shell::LotteryInfo);
    play::TFavForm favorite(shell::LotteryInfo);
    std::set<int> contexts = ControlContexts(random);
    contexts.merge(ControlContexts(favorite));
    contexts.insert(shell::HelpContextOf(&random));
    contexts.insert(shell::HelpContextOf(&favorite));
    // The expected set is 141, 142 and the 22 contexts from 313 to 334, 24 in all.
    std::set<int> expected = {141, 142};
    for (int context = 313; context <= 334; ++context)
        expected.insert(context);
    EXPECT_EQ(contexts, expected);
    for (const int context : contexts)
        EXPECT_NE(kit::FindHelpTopic(topics, context), nullptr) << context;
    // Help opens the window's own topic.
    random.HelpBtnClick();
    favorite.HelpBtnClick();
    ASSERT_EQ(help_.requests.size(), 2u);
    EXPECT_EQ(help_.requests[0].context, 142);
    EXPECT_EQ(help_.requests[1].context, 141);
}

} // namespace
