#include "kit/Help.h"

#include <gtest/gtest.h>

// The Help buttons of the repeating pairs and triples windows open topics 16 and 138.
TEST(PairsHelpTest, BothChartWindowsHaveATopicWithText) {
    const auto topics =
        kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR) + "/help/sortilan.hlp");
    for (int context : {16, 138}) {
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        ASSERT_NE(topic, nullptr) << "no topic " << context;
        EXPECT_FALSE(topic->text.isEmpty()) << context;
    }
    EXPECT_EQ(kit::FindHelpTopic(topics, 16)->title, "Repeating Pairs Chart");
    EXPECT_EQ(kit::FindHelpTopic(topics, 138)->title, "Repeating Triples Chart");
}
