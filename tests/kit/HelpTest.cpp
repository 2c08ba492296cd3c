/*
 * Checks the help support in two ways. The help files shipped in the assets folder are parsed, and
 * each context the frame asks for must have a topic with text. Small files written to a temporary
 * folder pin down how topics, titles and groups are parsed. The fixture makes that temporary
 * folder the program folder and clears the chosen help file around each test, so the help calls
 * look for sortilan.hlp and tutorial.hlp there. HelpRecorder and DialogRecorder collect the
 * requests and messages the calls make. THelpViewer is either built directly or found on screen
 * once ShowHelp has opened it.
 */
#include "kit/Help.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"

#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

// Assets folder given at build time by SORTILAN_ASSETS_DIR; the shipped help files are read from
// its help subfolder.
const QString kAssets = QStringLiteral(SORTILAN_ASSETS_DIR);

// Every help context the program's frame uses: the lottery-definition dialog and its controls,
// the open and delete dialogs, the cutoff and bonus dialogs and the pairs and triples charts.
std::vector<int> FrameHelpContexts() {
    // Single contexts come first, then inclusive ranges: 152 to 174 adds 23 contexts and 278 to
    // 287 adds 10. The order does not matter, since each context is looked up on its own.
    std::vector<int> contexts = {118, 128, 121, 122, 143, 144, 145, 293, 296};
    for (int c = 152; c <= 174; ++c)
        contexts.push_back(c);
    for (int c = 184; c <= 190; ++c)
        contexts.push_back(c);
    for (int c = 278; c <= 287; ++c)
        contexts.push_back(c);
    for (int c = 343; c <= 348; ++c)
        contexts.push_back(c);
    // The number statistics, skip and hit and hit sequence charts.
    for (int c : {136, 137, 139})
        contexts.push_back(c);
    for (int c = 265; c <= 277; ++c)
        contexts.push_back(c);
    for (int c = 288; c <= 292; ++c)
        contexts.push_back(c);
    return contexts;
}

TEST(HelpFileTest, EveryContextOfTheFrameHasATopicWithText) {
    const auto topics = kit::LoadHelpFile(kAssets + "/help/sortilan.hlp");
    ASSERT_FALSE(topics.empty());
    for (int context : FrameHelpContexts()) {
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        // ASSERT_NE ends the test at the first missing topic, so the title and text checks never
        // follow a null pointer.
        ASSERT_NE(topic, nullptr) << "no topic " << context;
        EXPECT_FALSE(topic->title.isEmpty()) << context;
        EXPECT_FALSE(topic->text.isEmpty()) << context;
    }
}

// Both shipped files need at least two topics, no repeated context or title, and no === in any
// topic text. A header line that fails to parse stays in the text, as the preamble test below
// shows.
TEST(HelpFileTest, ContextNumbersAndTitlesAreUniqueInBothFiles) {
    for (const char* name : {"sortilan.hlp", "tutorial.hlp"}) {
        const auto topics = kit::LoadHelpFile(kAssets + "/help/" + name);
        ASSERT_GE(topics.size(), 2u) << name;
        std::set<int> contexts;
        std::set<QString> titles;
        for (const auto& topic : topics) {
            // set::insert returns false in second for a value already present, which marks a
            // duplicate.
            EXPECT_TRUE(contexts.insert(topic.context).second) << name << " " << topic.context;
            EXPECT_TRUE(titles.insert(topic.title).second) << name << " " << topic.context;
            EXPECT_FALSE(topic.text.contains("===")) << name << " " << topic.context;
        }
    }
}

class HelpTest : public ::testing::Test {
protected:
    // The help calls now resolve their files in the empty temporary folder; TearDown puts both
    // settings back so later tests see the defaults.
    void SetUp() override {
        kit::SetProgramFolder(temp.path());
        kit::SetHelpFile(QString());
    }
    void TearDown() override {
        kit::SetProgramFolder(QString());
        kit::SetHelpFile(QString());
    }
    void WriteFile(const QString& name, const QByteArray& content) {
        QFile file(QDir(temp.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // QFile::copy does not overwrite an existing file, so this works once per test, on the fresh
    // folder.
    void CopyAssets() {
        for (const char* name : {"sortilan.hlp", "tutorial.hlp"})
            ASSERT_TRUE(QFile::copy(kAssets + "/help/" + name, QDir(temp.path()).filePath(name)));
    }

    QTemporaryDir temp;
};

TEST_F(HelpTest, LoadsTopicsInFileOrderIgnoringPreambleAndCommentLines) {
    // Traced: the first comment and the preamble come before any header and are dropped. The ;;
    // hidden line inside the first topic is dropped while the blank line is kept. CR LF and LF
    // both end lines, spaces around the number and the title are trimmed, and === x has no number
    // so it stays as text.
    WriteFile("x.hlp", ";; comment\r\npreamble\r\n=== 7 First topic\r\nLine one\r\n;; hidden\r\n"
                       "\r\nLine two\r\n===  12   Second  \n*bold*\n=== x not a header\n");
    const auto topics = kit::LoadHelpFile(QDir(temp.path()).filePath("x.hlp"));
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0].context, 7);
    EXPECT_EQ(topics[0].title, "First topic");
    EXPECT_EQ(topics[0].text, "Line one\n\nLine two");
    EXPECT_EQ(topics[1].context, 12);
    EXPECT_EQ(topics[1].title, "Second");
    EXPECT_EQ(topics[1].text, "*bold*\n=== x not a header");
    // A missing file gives no topics rather than an error.
    EXPECT_TRUE(kit::LoadHelpFile(QDir(temp.path()).filePath("none.hlp")).empty());
}

// Each call is recorded with the main help file in the program folder. An unknown context still
// gets a request, with an empty title, and the topics list is context -1 with the title Contents.
TEST_F(HelpTest, ShowHelpAsksForTheTopicOfTheMainHelpFile) {
    CopyAssets();
    kit::HelpRecorder recorder;
    kit::ShowHelp(143);
    kit::ShowHelp(9999);
    kit::ShowHelpTopics();
    ASSERT_EQ(recorder.requests.size(), 3u);
    const QString main = temp.path() + "/sortilan.hlp";
    EXPECT_EQ(recorder.requests[0].file, main);
    EXPECT_EQ(recorder.requests[0].context, 143);
    EXPECT_EQ(recorder.requests[0].title, "Drawing Cutoff");
    EXPECT_EQ(recorder.requests[1].context, 9999);
    EXPECT_EQ(recorder.requests[1].title, "") << "no such topic";
    EXPECT_EQ(recorder.requests[2].context, -1);
    EXPECT_EQ(recorder.requests[2].title, "Contents");
}

TEST_F(HelpTest, TutorialShowsTheTutorialTopicsAndRestoresTheMainHelpFile) {
    CopyAssets();
    kit::HelpRecorder recorder;
    // This earlier choice is overridden: the tutorial is read from the program folder, and
    // afterwards HelpFile is the main file again, not other.hlp.
    kit::SetHelpFile(temp.path() + "/other.hlp");
    kit::ShowTutorial();
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].file, temp.path() + "/tutorial.hlp");
    EXPECT_EQ(recorder.requests[0].context, -1);
    EXPECT_EQ(recorder.requests[0].title, "Welcome to Sortilan");
    EXPECT_EQ(kit::HelpFile(), temp.path() + "/sortilan.hlp");
}

TEST_F(HelpTest, AMissingHelpFileIsReportedInsteadOfAnEmptyViewer) {
    // No assets are copied here, so sortilan.hlp is missing and ShowHelp must produce one info
    // message naming the full path.
    kit::DialogRecorder dialogs;
    kit::ShowHelp(118);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, "info");
    EXPECT_EQ(dialogs.messages[0].text,
              "Could not open the help file " + temp.path() + "/sortilan.hlp.");
}

TEST_F(HelpTest, ViewerShowsTheTopicAndFollowsTheTopicsList) {
    kit::THelpViewer viewer;
    kit::HelpBook book;
    book.title = "Sortilan Help";
    book.topics = {{1, "Contents", "Start here"}, {143, "Drawing Cutoff", "How many drawings"}};
    viewer.Display(book, 143);
    EXPECT_EQ(viewer.windowTitle(), "Sortilan Help");
    EXPECT_EQ(viewer.TopicList->topLevelItemCount(), 2);
    EXPECT_EQ(viewer.CurrentContext(), 143);
    EXPECT_TRUE(viewer.TopicText->toPlainText().contains("How many drawings"));

    // Choosing a list item changes the current topic and its text with no further call to Display.
    viewer.TopicList->setCurrentItem(viewer.TopicList->topLevelItem(0));
    EXPECT_EQ(viewer.CurrentContext(), 1);
    EXPECT_TRUE(viewer.TopicText->toPlainText().contains("Start here"));

    // An unknown context shows the first topic.
    viewer.Display(book, 500);
    EXPECT_EQ(viewer.CurrentContext(), 1);
}

TEST_F(HelpTest, TheTopicsListIsGroupedByWindowAndTitledByTheHelp) {
    // The ;; title: and ;; group: lines set the book's title and make 202 and 201 children of 127
    // in the order listed, not file order. The top level therefore keeps only Contents, Edit
    // Drawings and Bonus.
    WriteFile("x.hlp", "=== 1 Contents\nStart\n=== 127 Edit Drawings\nEditor\n"
                       "=== 201 Add\nAdds\n=== 202 Save\nSaves\n=== 145 Bonus\nBonus\n"
                       ";; title: Sortilan Help\n;; group: 127 202 201\n");
    const kit::HelpBook book = kit::LoadHelpBook(QDir(temp.path()).filePath("x.hlp"));
    EXPECT_EQ(book.title, "Sortilan Help");
    ASSERT_EQ(book.groups.size(), 1u);
    EXPECT_EQ(book.groups[0].second, (std::vector<int>{202, 201}));
    kit::THelpViewer viewer;
    viewer.Display(book, 201);
    EXPECT_EQ(viewer.windowTitle(), "Sortilan Help");
    ASSERT_EQ(viewer.TopicList->topLevelItemCount(), 3);
    QTreeWidgetItem* editor = viewer.TopicList->topLevelItem(1);
    EXPECT_EQ(editor->text(0), "Edit Drawings");
    ASSERT_EQ(editor->childCount(), 2);
    EXPECT_EQ(editor->child(0)->text(0), "Save");
    EXPECT_EQ(editor->child(1)->text(0), "Add");
    EXPECT_EQ(viewer.CurrentContext(), 201);
    EXPECT_EQ(viewer.TopicList->topLevelItem(2)->text(0), "Bonus");
    // The help's title, never its file name; a help without one is "Help".
    EXPECT_EQ(kit::HelpWindowTitle(kit::LoadHelpBook(kAssets + "/help/sortilan.hlp")),
              "Sortilan Help");
    EXPECT_EQ(kit::HelpWindowTitle(kit::LoadHelpBook(kAssets + "/help/tutorial.hlp")),
              "Sortilan Tutorial");
    EXPECT_EQ(kit::HelpWindowTitle({}), "Help");
}

// One pass runs at normal and one at one-and-a-half font size, each with a new viewer and every
// group expanded so the child items are shown too.
TEST_F(HelpTest, TheViewerKeepsTheLayoutRuleAtBothFontSizes) {
    const kit::HelpBook book = kit::LoadHelpBook(kAssets + "/help/sortilan.hlp");
    for (const double scale : {1.0, 1.5}) {
        const layoutcheck::ScopedFontScale font(scale);
        kit::THelpViewer viewer;
        viewer.Display(book, 127);
        viewer.TopicList->expandAll();
        const QStringList failures = layoutcheck::CheckLayout(viewer, true);
        EXPECT_TRUE(failures.isEmpty()) << scale << "\n" << failures.join('\n').toStdString();
    }
}

// Returns the first visible THelpViewer among all application widgets, or nullptr; qobject_cast
// yields null for any other widget.
kit::THelpViewer* VisibleViewer() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* viewer = qobject_cast<kit::THelpViewer*>(widget);
        if (viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

TEST_F(HelpTest, ShowHelpOpensOneViewerThatStaysUsableFromAModalDialog) {
    CopyAssets();
    kit::ShowHelp(121);
    kit::THelpViewer* viewer = VisibleViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->CurrentContext(), 121);

    // From the Help button of a modal dialog the viewer belongs to that dialog, so the dialog's
    // modality does not block it.
    QDialog dialog;
    bool belongsToDialog = false;
    int shownContext = 0;
    // exec blocks until the dialog closes, so the check runs from a zero-delay timer inside the
    // dialog's event loop. It stores its findings in locals and rejects the dialog to let exec
    // return.
    QTimer::singleShot(0, &dialog, [&] {
        kit::ShowHelp(145);
        kit::THelpViewer* shown = VisibleViewer();
        belongsToDialog = shown && shown->parentWidget() == &dialog;
        shownContext = shown ? shown->CurrentContext() : 0;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(belongsToDialog);
    EXPECT_EQ(shownContext, 145);
    // Closing the viewer keeps VisibleViewer from finding it in a later test.
    if (kit::THelpViewer* shown = VisibleViewer())
        shown->close();
}

} // namespace
