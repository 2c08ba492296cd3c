/*
 * Tests the kit's message boxes, confirmations, modal runner and file pickers in two ways. With a
 * DialogRecorder alive, calls are captured and answered from its queues without showing anything.
 * Without one, the real Qt dialogs open, and a zero-delay QTimer armed before the blocking call
 * acts on QApplication::activeModalWidget() from inside the dialog's own event loop. The
 * real-picker tests also reach into the widget-based QFileDialog by child object names, and the
 * layout tests repeat at two font scales through layoutcheck::ScopedFontScale.
 */
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "tests/support/LayoutCheck.h"

#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using kit::Answer;
using kit::DialogRecorder;

// Two queued answers meet five calls: AskYesNo takes No and AskYesNoCancel takes Cancel, in queue
// order, while ShowMessage takes none. Each call is logged with a kind string ("info", "yesno" or
// "yesnocancel") and its text.
TEST(DialogRecorderTest, RecordsMessagesWithTheirKindAndUsesQueuedAnswers) {
    DialogRecorder recorder;
    recorder.answers = {Answer::No, Answer::Cancel};

    kit::ShowMessage("File saved.");
    EXPECT_EQ(kit::AskYesNo("Delete it?"), Answer::No);
    EXPECT_EQ(kit::AskYesNoCancel("Save changes?"), Answer::Cancel);
    // The queue is used up: confirmations default to Yes.
    EXPECT_EQ(kit::AskYesNo("Overwrite?"), Answer::Yes);
    EXPECT_EQ(kit::AskYesNoCancel("Keep?"), Answer::Yes);

    // Asserted rather than expected, so the loop below never indexes past the end of messages.
    ASSERT_EQ(recorder.messages.size(), 5u);
    const std::vector<std::pair<QString, QString>> expected = {{"info", "File saved."},
                                                               {"yesno", "Delete it?"},
                                                               {"yesnocancel", "Save changes?"},
                                                               {"yesno", "Overwrite?"},
                                                               {"yesnocancel", "Keep?"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The streamed index names the failing entry in the test output.
        EXPECT_EQ(recorder.messages[i].kind, expected[i].first) << i;
        EXPECT_EQ(recorder.messages[i].text, expected[i].second) << i;
    }
    // Both queued answers were consumed, from the front of the queue.
    EXPECT_TRUE(recorder.answers.empty());
}

// An information box must not pop a queued answer, or the single No would be lost and AskYesNo
// would fall back to Yes.
TEST(DialogRecorderTest, InformationBoxesLeaveTheAnswersToTheQuestions) {
    DialogRecorder recorder;
    recorder.answers = {Answer::No};
    kit::ShowMessage("first");
    EXPECT_EQ(kit::AskYesNo("second"), Answer::No);
    EXPECT_EQ(recorder.messages.size(), 2u);
}

// The newest live recorder takes every call. Its answer and its log stay its own, and once it is
// destroyed the outer one is active again with its queue untouched.
TEST(DialogRecorderTest, NestedRecordersAnswerNewestFirstAndRestoreTheOuter) {
    DialogRecorder outer;
    outer.answers = {Answer::No};
    {
        DialogRecorder inner;
        inner.answers = {Answer::Cancel};
        EXPECT_EQ(kit::AskYesNoCancel("inner"), Answer::Cancel);
        EXPECT_EQ(inner.messages.size(), 1u);
    }
    EXPECT_EQ(kit::AskYesNo("outer"), Answer::No);
    ASSERT_EQ(outer.messages.size(), 1u);
    // The inner question was logged only in the inner recorder, so the outer log holds just its
    // own question.
    EXPECT_EQ(outer.messages[0].text, "outer");
}

// ExecModal passes the dialog itself to onModal, so the handler can edit its children. The
// handler's return value becomes both ExecModal's result and the dialog's result().
TEST(DialogRecorderTest, ExecModalHandsTheDialogToTheHandler) {
    DialogRecorder recorder;
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("Value");
    // The cast gives the lambda an int return type rather than the QDialog::DialogCode enum.
    recorder.onModal = [](QDialog& shown) {
        shown.findChild<QLineEdit*>("Value")->setText("42");
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(kit::ExecModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), "42");
    // modalCount counts every ExecModal call made while the recorder is active.
    EXPECT_EQ(recorder.modalCount, 1);
}

// With no onModal handler the recorder still counts the call, returns Rejected and never shows the
// dialog.
TEST(DialogRecorderTest, ExecModalWithoutHandlerRejects) {
    DialogRecorder recorder;
    QDialog dialog;
    EXPECT_EQ(kit::ExecModal(dialog), QDialog::Rejected);
    EXPECT_EQ(recorder.modalCount, 1);
    EXPECT_FALSE(dialog.isVisible());
}

// Each picker pops the next path from files; once the queue is empty it returns an empty string.
// The title and action-button text of every call are logged in order, whether or not a path was
// left to return.
TEST(DialogRecorderTest, FilePickersReturnQueuedPathsThenNothing) {
    DialogRecorder recorder;
    recorder.files = {"/tmp/a.dbf", "/tmp/b.tic"};
    EXPECT_EQ(kit::PickOpenFile(nullptr, "Open", "/tmp", "*.dbf", "Lotto (*.dbf)", "dbf"),
              "/tmp/a.dbf");
    EXPECT_EQ(kit::PickSaveFile(nullptr, "Save", "/tmp", "", "Tickets (*.tic)", "tic"),
              "/tmp/b.tic");
    EXPECT_EQ(kit::PickOpenFile(nullptr, "Again", "/tmp", "", "", ""), "");
    EXPECT_EQ(kit::PickFileToDelete(nullptr, "Gone", "/tmp", "", "", ""), "");
    EXPECT_EQ(recorder.pickerTitles, (std::vector<QString>{"Open", "Save", "Again", "Gone"}));
    // The action text comes from the kind of picker, not from its title: "Open" for the open
    // picker, "Save" for the save picker and "Delete" for the delete picker.
    EXPECT_EQ(recorder.pickerButtons, (std::vector<QString>{"Open", "Save", "Open", "Delete"}));
}

// Without a recorder the real boxes appear; a timer answers them from inside their event loop.
class RealBoxTest : public ::testing::Test {
protected:
    // Clicks the button of the box that is shown next, after noting its title and buttons.
    void AnswerNextBox(QMessageBox::StandardButton button) {
        // The delay of 0 fires only once the box's nested event loop is running, because the kit
        // call that follows blocks until the box closes. The timer must therefore be armed before
        // that call.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            // Clicking a standard button closes the box, and the blocking call returns that button
            // as its answer.
            box->button(button)->click();
        });
    }
    // These three fields are written inside the timer and read after the kit call has returned.
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

TEST_F(RealBoxTest, InformationBoxIsTitledSortilanWithOk) {
    AnswerNextBox(QMessageBox::Ok);
    kit::ShowMessage("Could not find Web Browser.");
    // Every box carries the program's name as its title, whatever its message.
    EXPECT_EQ(title, "Sortilan");
    EXPECT_EQ(text, "Could not find Web Browser.");
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST_F(RealBoxTest, ConfirmationsOfferTheirButtonsAndReturnTheOneClicked) {
    AnswerNextBox(QMessageBox::No);
    EXPECT_EQ(kit::AskYesNo("Delete?"), Answer::No);
    // StandardButtons is a flag set, so this checks that exactly Yes and No are offered.
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);

    AnswerNextBox(QMessageBox::Cancel);
    EXPECT_EQ(kit::AskYesNoCancel("Save?"), Answer::Cancel);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    AnswerNextBox(QMessageBox::Yes);
    EXPECT_EQ(kit::AskYesNoCancel("Save?"), Answer::Yes);
}

// close() ends the box without a button click, as Escape does. AskYesNo then reports No and
// AskYesNoCancel reports Cancel.
TEST_F(RealBoxTest, ClosingAConfirmationWithEscapeIsTheSafeAnswer) {
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(kit::AskYesNo("Delete?"), Answer::No);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(kit::AskYesNoCancel("Save?"), Answer::Cancel);
}

// The longest messages the program shows: a paragraph of advice, and a file path too long for
// any line of the screen.
TEST_F(RealBoxTest, LongMessagesKeepTheLayoutRuleAtBothFontSizes) {
    // The doubled space inside the text is kept as the program shows it.
    const QString advice = QStringLiteral(
        "If you have more than 50 drawings in your database, we recommend that you set the "
        "Drawing Cutoff to 50. The  program will then only include the last 50 drawings when it "
        "does a statistical analysis and will be able to easily pick up short term trends.");
    // The 40-letter and 120-letter runs contain no spaces, so the box must wrap or elide the path
    // rather than break it at a word.
    const QString path = QStringLiteral("/home/player/") + QString(40, u'L') +
                         QStringLiteral("/lotteries/") + QString(120, u'd') +
                         QStringLiteral("/FL649.DBF");
    const QString missing = QStringLiteral("Could not find the file ") + path +
                            QStringLiteral(". Choose NEW DRAWING FILE in the FILE menu to create "
                                           "a file.");
    // Each entry shows one box; its answer is ignored because the timer closes it.
    const std::vector<std::function<void()>> boxes = {
        [&] { kit::ShowMessage(advice); },
        [&] { kit::ShowMessage(missing); },
        [&] { kit::AskYesNo(advice + QStringLiteral(" Delete ") + path + QStringLiteral("?")); },
        [&] { kit::AskYesNoCancel(missing); },
    };
    // The font scale is applied before any box is made, so every box is built at that size.
    for (const double scale : {1.0, 1.5}) {
        const layoutcheck::ScopedFontScale font(scale);
        for (std::size_t box = 0; box < boxes.size(); ++box) {
            SCOPED_TRACE(testing::Message() << scale << " box " << box);
            QStringList failures;
            // The timer inspects whichever modal widget is up, then closes it so that the blocking
            // call returns. The failures list is captured by reference and read afterwards.
            QTimer::singleShot(0, [&failures] {
                QWidget* shown = QApplication::activeModalWidget();
                ASSERT_NE(shown, nullptr);
                failures = layoutcheck::CheckLayout(*shown, false);
                shown->close();
            });
            // This call blocks until the timer's close() ends the box.
            boxes[box]();
            // The failures are joined one per line so that the output names every broken rule.
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        }
    }
}

// Without a recorder ExecModal runs the real dialog's loop. The timer uses the dialog as its
// context object, so accept() is invoked on it once that loop is running.
TEST(ExecModalTest, RunsTheRealDialogWithoutRecorder) {
    QDialog dialog;
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(kit::ExecModal(dialog), QDialog::Accepted);
}

} // namespace

namespace {

// The real file pickers, answered from inside their event loop.
class RealPickerTest : public ::testing::Test {
protected:
    // The empty file FL649.DBF gives the open pickers an existing file to accept.
    void SetUp() override {
        QFile file(QDir(temp.path()).filePath("FL649.DBF"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Notes what the next picker offers, types `typed` as the file name and accepts it.
    void TypeIntoNextPicker(const QString& typed) {
        // The picker is inspected from its own event loop, as the message boxes are, before its
        // name field is changed.
        QTimer::singleShot(0, [this, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // The name field is found by the object name of Qt's widget-based file dialog, so
            // these tests need that dialog and not a native one.
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            // This records what the picker pre-filled before the typed name replaces it.
            offered = edit->text();
            edit->setText(typed);
            // What the action button reads with a file named.
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            // Only the AcceptRole button is read; the ampersand marking its keyboard mnemonic is
            // stripped from its text.
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    action = button->text().remove('&');
            // A refused name brings up a warning box; it is noted and closed.
            QTimer::singleShot(0, [this] {
                // This inner timer is queued now but runs only inside a nested loop. If accept()
                // refuses the name it opens a warning box, and this timer closes it and sets
                // warned.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    warned = true;
                    box->close();
                }
            });
            // Accepting ends the picker with the typed name resolved against the picker's folder.
            static_cast<QDialog*>(dialog)->accept();
            // An open picker refuses a name that does not exist and stays up.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // The folder is deleted together with the fixture, after each test.
    QTemporaryDir temp;
    QString title;
    QStringList filters;
    QString offered;
    QString action;
    // This stays false unless a refused name brought up the warning box.
    bool warned = false;
};

// The typed "FL649" has no extension, so the default extension "DBF" completes it to the file made
// in SetUp. The pipe-form filter "description|pattern" is shown with the pattern after the pipe in
// place of the one in the parentheses.
TEST_F(RealPickerTest, OpenPickerTakesPipeFiltersAndTheDefaultExtension) {
    TypeIntoNextPicker("FL649");
    const QString picked = kit::PickOpenFile(nullptr, "Open Drawing File", temp.path(), "*.dbf",
                                             "Lotto Data Files (*.DBF)|*.dbf", "DBF");
    EXPECT_EQ(picked, temp.path() + "/FL649.DBF");
    EXPECT_EQ(title, "Open Drawing File");
    EXPECT_EQ(filters, QStringList{"Lotto Data Files (*.dbf)"});
    // The initial name "*.dbf" is a wildcard, so the field starts empty rather than holding it.
    EXPECT_EQ(offered, "") << "a wildcard name is not offered as a file";
    EXPECT_EQ(action, "Open");
}

// A picker for a file about to be deleted says so on its action button.
TEST_F(RealPickerTest, DeletePickerNamesItsActionDelete) {
    // The last argument, 122, is the picker's help context, as the recorder test further down
    // shows for the open picker.
    TypeIntoNextPicker("FL649");
    const QString picked =
        kit::PickFileToDelete(nullptr, "Delete Drawing File", temp.path(), "*.dbf",
                              "Lotto Database Files (*.DBF)|*.dbf", "DBF", 122);
    EXPECT_EQ(picked, temp.path() + "/FL649.DBF");
    EXPECT_EQ(title, "Delete Drawing File");
    EXPECT_EQ(action, "Delete");
}

// A typed name with no such file makes the open picker warn and stay up; the timer then rejects
// it, so the result is empty.
TEST_F(RealPickerTest, OpenPickerRefusesAFileThatDoesNotExist) {
    TypeIntoNextPicker("NOSUCH.DBF");
    EXPECT_EQ(kit::PickOpenFile(nullptr, "Open", temp.path(), "", "All (*)", ""), "");
    EXPECT_TRUE(warned);
}

// For a save picker the initial name "tickets.tic" is offered in the field, and a typed "week1" is
// completed with "tic". Filters written with ";;" pass through unchanged as two entries.
TEST_F(RealPickerTest, SavePickerOffersTheNameAndAddsTheDefaultExtension) {
    TypeIntoNextPicker("week1");
    const QString picked = kit::PickSaveFile(nullptr, "Save Tickets", temp.path(), "tickets.tic",
                                             "Ticket Files (*.tic);;All Files (*)", "tic");
    EXPECT_EQ(picked, temp.path() + "/week1.tic");
    EXPECT_EQ(offered, "tickets.tic");
    EXPECT_EQ(action, "Save");
    EXPECT_EQ(filters, (QStringList{"Ticket Files (*.tic)", "All Files (*)"}));
}

// The pickers open wide enough for the columns of their detail view and their places, at the
// default font and at one and a half times it: a long name, a size in MiB and the dates whole;
// a screen too narrow for all of them gets a picker as wide as itself.
TEST(PickerSizeTest, ColumnsAndPlacesAreWholeWhenThePickerOpens) {
    // The second name is long enough to test the width of the Name column.
    QTemporaryDir folder;
    for (const char* name : {"fl649.dbf", "winnings of the whole family 2003 and 2004.dbf"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile big(QDir(folder.path()).filePath("big.dbf"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // This makes a file of 3 * 1048576 + 524288 = 3,670,016 bytes, which is 3.5 MiB, so the Size
    // column shows a value in MiB.
    ASSERT_TRUE(big.resize(3 * 1024 * 1024 + 512 * 1024));
    big.close();
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const layoutcheck::ScopedFontScale font(scale);
        // Qt's dialog brings back the column widths an earlier one left; not those.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove("FileDialog");
        // This proves the timer ran; if no picker opened it stays false.
        bool checked = false;
        // The same checks run for each font scale, on the picker opened by PickOpenFile below.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* files = dialog->findChild<QTreeView*>("treeView");
            auto* places = dialog->findChild<QListView*>("sidebar");
            ASSERT_TRUE(model && files && places);
            // The model reads the folder in the background; the test waits for its three files.
            const QModelIndex root = model->index(folder.path());
            // The wait is bounded at 30 seconds and runs in slices of 50 ms, so a stalled folder
            // scan fails the next assertion instead of hanging the test.
            QDeadlineTimer deadline(30000);
            while (model->rowCount(root) < 3 && !deadline.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            ASSERT_EQ(model->rowCount(root), 3);
            // One more pass lets the views lay out the rows that have just arrived before any
            // widths are measured.
            QApplication::processEvents();
            // The call goes through the base class because QTreeView declares sizeHintForColumn
            // protected, while QAbstractItemView makes it public.
            const QAbstractItemView* view = files;
            // These are QFileSystemModel's four columns: name, size, type and date modified.
            for (int column = 0; column < 4; ++column)
                EXPECT_GE(files->header()->sectionSize(column), view->sizeHintForColumn(column))
                    << column;
            // The whole view, unless the screen is too narrow for it: then the screen's width.
            if (files->horizontalScrollBar()->maximum() > 0) {
                EXPECT_EQ(dialog->width(), dialog->screen()->availableGeometry().width());
            }
            EXPECT_GE(places->viewport()->width(),
                      static_cast<const QAbstractItemView*>(places)->sizeHintForColumn(0));
            checked = true;
            // Rejecting ends the blocking call; the empty path it returns is not needed.
            dialog->reject();
        });
        kit::PickOpenFile(nullptr, "Open Winnings File", folder.path(), "*.dbf",
                          "Winnings Files (*.DBF)|*.dbf", "");
        EXPECT_TRUE(checked);
    }
}

} // namespace

namespace {

// A picker with a help context has a Help button that shows its topic.
TEST(FileDialogHelpTest, HelpButtonShowsTheTopic) {
    // HelpRecorder captures help requests in place of showing the help.
    kit::HelpRecorder help;
    QFileDialog dialog(nullptr, QStringLiteral("Edit Ticket File"));
    // AddFileDialogHelp adds a button named "HelpBtn" whose click requests the topic with context
    // 150.
    kit::AddFileDialogHelp(dialog, 150);
    auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("HelpBtn"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 150);
}

TEST(FileDialogHelpTest, RecorderNotesThePickersHelpContext) {
    // The recorder also logs each picker's help context. The open picker passes 123, and the save
    // picker, called without one, is logged as 0.
    DialogRecorder recorder;
    kit::PickOpenFile(nullptr, QStringLiteral("Delete Ticket File"), QDir::tempPath(),
                      QStringLiteral("*.tic"), QStringLiteral("Ticket Files (*.TIC)|*.tic"),
                      QStringLiteral("tic"), 123);
    kit::PickSaveFile(nullptr, QStringLiteral("Save"), QDir::tempPath(), QString(), QString(),
                      QString());
    EXPECT_EQ(recorder.pickerHelpContexts, (std::vector<int>{123, 0}));
}

} // namespace
