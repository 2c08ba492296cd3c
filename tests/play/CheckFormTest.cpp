// The ticket checker from the main window's Check Tickets command, over the ready-made Florida
// Lotto set: the header test, the check of a ticket file made by code against the newest
// drawing and against another picked in the grid, the minimum filter and the printout.
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "play/Check.h"
#include "shell/DataBinding.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"
#include "tools/drawsets/DrawSetWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// A drawing as the engine shows it: the DRAWDATE text and the six fields P1 to P6 as text.
struct Drawing {
    QString Date;
    QStringList Numbers;
};

// 7 becomes "07", the two-digit form that both drawing fields and ticket files use.
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

class CheckFormTest : public ::testing::Test {
protected:
    // Each test gets its own program folder with a data folder, a drawing set built from
    // SourceFile(), and a main window opened on it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        const QString data = dir_.path() + "/data/";
        ASSERT_TRUE(QDir().mkpath(data));
        // MakeDrawSet returns the file stem; the table is opened as stem plus ".DBF".
        const QString stem = drawsets::MakeDrawSet(
            QStringLiteral(SORTILAN_DRAWSET_SOURCES) + "/" + SourceFile(), data);
        main_ = std::make_unique<shell::TMainForm>();
        ASSERT_TRUE(main_->OpenDrawingFile(data, stem + ".DBF", shell::TOpenRoute::Dialog));
        tbl::TEngine& engine = main_->Engine1;
        // newest_ is read at the last record and before_ at the one above it, then the table is
        // left at the top.
        engine.GoBottom();
        newest_ = Current();
        engine.Skip(-1);
        before_ = Current();
        engine.GoTop(); // the checker must find the newest drawing itself
    }
    // The ready-made set the tests check against.
    virtual QString SourceFile() const { return QStringLiteral("FL649.csv"); }

    // The main window is destroyed before the program folder is cleared.
    void TearDown() override {
        main_.reset();
        kit::SetProgramFolder(QString());
    }

    Drawing Current() {
        Drawing drawing;
        drawing.Date = QString::fromStdString(main_->Engine1.FieldDateText("DRAWDATE"));
        for (int p = 1; p <= 6; ++p)
            drawing.Numbers.append(
                QString::fromStdString(main_->Engine1.FieldText("P" + std::to_string(p))));
        return drawing;
    }

    // Numbers drawn in neither of the two newest drawings.
    QStringList Undrawn(int count) const {
        // Scans 1 to 49 in ascending order and skips the at most 12 numbers of the two newest
        // drawings, so up to 37 numbers can always be returned.
        QStringList numbers;
        for (int n = 1; n <= 49 && numbers.size() < count; ++n)
            if (!newest_.Numbers.contains(TwoDigits(n)) && !before_.Numbers.contains(TwoDigits(n)))
                numbers.append(TwoDigits(n));
        return numbers;
    }

    // The tickets of the file the tests check, each as its fields.
    std::vector<QStringList> Tickets() const {
        // Against the newest drawing, the four tickets match 6, 3, whatever before_ shares with
        // it, and 2. The fourth ticket has two blank fields, so it has only four numbers.
        const QStringList other = Undrawn(6);
        return {
            newest_.Numbers,
            newest_.Numbers.mid(0, 3) + other.mid(0, 3),
            before_.Numbers,
            {newest_.Numbers[0], "  ", newest_.Numbers[1], "  ", other[3], other[4]},
        };
    }

    QString WriteTicketFile(const QString& name, int gameType, const QByteArray& extra = {}) {
        QByteArray bytes;
        const std::vector<QStringList> tickets = Tickets();
        bytes += QByteArray::number(tickets.size()) + "\r\n6\r\n" + QByteArray::number(gameType) +
                 "\r\nFlorida Lotto\r\n";
        for (const QStringList& ticket : tickets)
            bytes += ticket.join(QString()).toLatin1() + "\r\n";
        bytes += extra;
        const QString path = dir_.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // The result lines the check must show against `drawing`, counted here by sets.
    QStringList Expected(const Drawing& drawing) const {
        QStringList lines;
        int number = 0;
        for (const QStringList& ticket : Tickets()) {
            std::set<QString> held;
            // The number is five digits with zero padding, e.g. "00001. ". Blank fields are left
            // out of the text, and counting over a set means a repeated number matches once.
            QString line = QStringLiteral("%1. ").arg(++number, 5, 10, QLatin1Char('0'));
            for (const QString& field : ticket) {
                if (field.trimmed().isEmpty())
                    continue;
                line += field + " ";
                held.insert(field);
            }
            int matches = 0;
            for (const QString& field : held)
                matches += drawing.Numbers.contains(field);
            lines.append(line + QStringLiteral("(%1)").arg(matches));
        }
        return lines;
    }

    // Keeps the lines whose match count, as read back by MatchCountOfLine, is at least minimum.
    static QStringList AtLeast(const QStringList& lines, int minimum) {
        QStringList kept;
        for (const QString& line : lines)
            if (play::MatchCountOfLine(line) >= minimum)
                kept.append(line);
        return kept;
    }

    static bool HasLineStarting(const QStringList& lines, const QString& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.startsWith(start); });
    }

    static QStringList ComboLines(const QComboBox* combo) {
        QStringList lines;
        for (int i = 0; i < combo->count(); ++i)
            lines.append(combo->itemText(i));
        return lines;
    }

    // Runs Play > Check Tickets on `ticketFile`; `work` drives the checker while it is open.
    void RunChecker(kit::DialogRecorder& recorder, const QString& ticketFile,
                    const std::function<void(play::TCheckForm&)>& work) {
        recorder.files.push_back(ticketFile);
        recorder.onModal = [&](QDialog& dialog) {
            auto* form = qobject_cast<play::TCheckForm*>(&dialog);
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            work(*form);
            return int(QDialog::Rejected);
        };
        main_->CheckTickets1->trigger();
        // onModal captures work by reference, so the handler is removed before work goes out of
        // scope.
        recorder.onModal = nullptr;
    }

    QTemporaryDir dir_;
    std::unique_ptr<shell::TMainForm> main_;
    Drawing newest_;
    Drawing before_;
};

TEST_F(CheckFormTest, ChecksTheNewestDrawingThenAnotherPickedInTheGrid) {
    EXPECT_TRUE(main_->CheckTickets1->isEnabled());
    EXPECT_TRUE(main_->SpeedButton15->isEnabled());
    const QString path = WriteTicketFile("PLAY.TIC", 7);
    kit::DialogRecorder recorder;
    int windows = 0;
    RunChecker(recorder, path, [&](play::TCheckForm& form) {
        ++windows;
        EXPECT_EQ(form.windowTitle(), "Check Tickets (PLAY.TIC)");
        EXPECT_EQ(form.Notebook1->currentWidget(), form.SelectDatePage);
        EXPECT_FALSE(form.PreviousBtn->isEnabled());
        // The grid has 599 rows, so row 598 is the last one.
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 598); // the newest of 599 drawings
        EXPECT_EQ(main_->Engine1.FieldDateText("DRAWDATE"), newest_.Date.toStdString());

        form.NextBtn->click();
        EXPECT_EQ(form.Notebook1->currentWidget(), form.DisplayTicketsPage);
        EXPECT_EQ(form.windowTitle(), "Check Tickets (PLAY.TIC) With Drawing On " + newest_.Date);
        EXPECT_TRUE(form.PreviousBtn->isEnabled());
        EXPECT_FALSE(form.NextBtn->isEnabled());
        EXPECT_EQ(form.TicketsLabel->text(), "4 Tickets");
        EXPECT_EQ(form.NumbersLabel->text(), "Numbers Drawn: " + newest_.Numbers.join(' ') + " ");
        EXPECT_TRUE(form.Label2->isHidden());
        EXPECT_TRUE(form.BonusLabel->isHidden());
        EXPECT_EQ(form.TicketList2Model->Lines(), Expected(newest_));
        EXPECT_EQ(form.TicketList2->model()->rowCount(), 4);
        const QStringList summary = ComboLines(form.ComboBox1);
        ASSERT_EQ(summary.size(), 7);
        EXPECT_EQ(summary.first(), "Match 6: 1");
        // Every line has at least 0 matches, so this difference is the number of tickets that
        // match none.
        EXPECT_EQ(summary.last(),
                  "Match 0: " + QString::number(AtLeast(Expected(newest_), 0).size() -
                                                AtLeast(Expected(newest_), 1).size()));
        EXPECT_EQ(form.ComboBox1->currentIndex(), 0);

        // The minimum filter: a digit lists the better tickets, an empty box none.
        EXPECT_TRUE(form.TicketList3->isHidden());
        // "4" keeps tickets with four or more matches, and "0" keeps all four.
        form.MaskEdit1->setText("4");
        EXPECT_FALSE(form.TicketList3->isHidden());
        EXPECT_EQ(form.TicketList3Model->Lines(), AtLeast(Expected(newest_), 4));
        form.MaskEdit1->setText("0");
        EXPECT_EQ(form.TicketList3Model->rowCount(), 4);
        form.MaskEdit1->clear();
        EXPECT_EQ(form.TicketList3Model->rowCount(), 0);

        // Back to the grid for the drawing before.
        form.PreviousBtn->click();
        EXPECT_EQ(form.windowTitle(), "Check Tickets (PLAY.TIC)");
        EXPECT_EQ(form.Notebook1->currentWidget(), form.SelectDatePage);
        EXPECT_FALSE(form.PreviousBtn->isEnabled());
        EXPECT_TRUE(form.NextBtn->isEnabled());
        // Picking row 597 in the grid moves the table to the drawing before the newest.
        form.DBGrid1->setCurrentIndex(form.DataSource1->index(597, 0));
        EXPECT_EQ(main_->Engine1.FieldDateText("DRAWDATE"), before_.Date.toStdString());
        form.NextBtn->click();
        EXPECT_EQ(form.windowTitle(), "Check Tickets (PLAY.TIC) With Drawing On " + before_.Date);
        EXPECT_EQ(form.TicketList2Model->Lines(), Expected(before_));
        EXPECT_TRUE(form.TicketList3->isHidden());
        // The minimum typed earlier is kept, yet the filtered list stays hidden after the new
        // check.
        EXPECT_EQ(form.MaskEdit1->text(), "0");
        EXPECT_EQ(ComboLines(form.ComboBox1).first(), "Match 6: 1");
    });
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(recorder.messages.empty());
    // The checker leaves the table on the drawing the user picked.
    EXPECT_EQ(main_->Engine1.FieldDateText("DRAWDATE"), before_.Date.toStdString());
}

// A ticket file saved as UTF-8 by a text editor starts with a byte-order mark: it passes the
// header test and checks as the file without the mark.
TEST_F(CheckFormTest, AFileWithAByteOrderMarkChecksAsTheFileWithout) {
    const QString path = WriteTicketFile("MARK.TIC", 7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(file.seek(0));
    // The first three bytes are the UTF-8 byte-order mark; the new content is longer than the old,
    // so writing from offset 0 replaces the file completely.
    file.write("\xEF\xBB\xBF" + bytes);
    file.close();
    kit::DialogRecorder recorder;
    int windows = 0;
    RunChecker(recorder, path, [&](play::TCheckForm& form) {
        ++windows;
        form.NextBtn->click();
        EXPECT_EQ(form.TicketsLabel->text(), "4 Tickets");
        EXPECT_EQ(form.TicketList2Model->Lines(), Expected(newest_));
        EXPECT_EQ(ComboLines(form.ComboBox1).value(0), "Match 6: 1");
    });
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CheckFormTest, PrintsTheListShownWithItsSummaryToAPdfFile) {
    const QString ticketFile = WriteTicketFile("PLAY.TIC", 7);
    const QString pdf = dir_.path() + "/check.pdf";
    kit::DialogRecorder recorder;
    RunChecker(recorder, ticketFile, [&](play::TCheckForm& form) {
        form.NextBtn->click();
        // Keeps tickets with at least 3 matches, so the first two tickets are always kept.
        form.MaskEdit1->setText("3");
        const kit::TRecordedReport report = form.ReportSystem1.Generate();
        ASSERT_EQ(report.PageCount, 1);
        const QStringList lines = report.PageLines(1);
        EXPECT_TRUE(HasLineStarting(lines, "Numbers Drawn: " + newest_.Numbers.join(' ')));
        EXPECT_TRUE(HasLineStarting(lines, "Check Tickets with Drawing on " + newest_.Date +
                                               " (Florida Lotto)"));
        EXPECT_TRUE(HasLineStarting(lines, "Summary:"));
        EXPECT_TRUE(HasLineStarting(lines, ComboLines(form.ComboBox1).last())); // "Match 0: n"
        // Only the tickets at or above the minimum, their numbers in bold.
        int ticketRuns = 0;
        // Ticket lines are the runs that start "0000", which holds for ticket numbers 1 to 9.
        for (const kit::TReportRun& run : report.Runs)
            if (run.Text.startsWith("0000")) {
                ++ticketRuns;
                EXPECT_TRUE(run.Bold);
            }
        EXPECT_EQ(ticketRuns, form.TicketList3Model->rowCount());

        // The print setup dialog is answered by this new handler, which picks file output to pdf
        // and accepts.
        recorder.onModal = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Print Tickets Setup");
            dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
            dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdf);
            return int(QDialog::Accepted);
        };
        form.PrintButton2->click();
    });
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), "%PDF");
}

TEST_F(CheckFormTest, FileOfAnotherGameIsRefusedBeforeAnyWindowOpens) {
    kit::DialogRecorder recorder;
    int windows = 0;
    // Game type 8 is refused with a message before the checker opens, so work never runs.
    RunChecker(recorder, WriteTicketFile("BALL.TIC", 8), [&](play::TCheckForm&) { ++windows; });
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "This ticket file is for Powerball only.");
}

TEST_F(CheckFormTest, FailedCheckKeepsThePageAndTheLastResults) {
    const QString path = WriteTicketFile("PLAY.TIC", 7);
    kit::DialogRecorder recorder;
    RunChecker(recorder, path, [&](play::TCheckForm& form) {
        // Damaged before the first check: the grid page stays, Next can be tried again.
        WriteTicketFile("PLAY.TIC", 7, "0102xx\r\n");
        form.NextBtn->click();
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text,
                  "PLAY.TIC, line 9: 'xx' is not a number of two digits");
        EXPECT_EQ(form.Notebook1->currentWidget(), form.SelectDatePage);
        EXPECT_TRUE(form.NextBtn->isEnabled());
        EXPECT_EQ(form.Result(), nullptr);

        // With a sound file the check succeeds. The file is then damaged again before the check
        // against row 597, so that check fails and the list still shows the results for the newest
        // drawing.
        WriteTicketFile("PLAY.TIC", 7);
        form.NextBtn->click();
        ASSERT_NE(form.Result(), nullptr);
        form.PreviousBtn->click();
        WriteTicketFile("PLAY.TIC", 7, "0102xx\r\n");
        form.DBGrid1->setCurrentIndex(form.DataSource1->index(597, 0));
        form.NextBtn->click();
        EXPECT_EQ(recorder.messages.size(), 2u);
        EXPECT_EQ(form.Notebook1->currentWidget(), form.SelectDatePage);
        EXPECT_EQ(form.TicketList2Model->Lines(), Expected(newest_));
        // The wait cursor is gone after the failed check.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
}

// The same against the ready-made Powerball set: the Powerball column, its note and label.
class PowerballCheckTest : public CheckFormTest {
protected:
    QString SourceFile() const override { return QStringLiteral("PB545.csv"); }
};

TEST_F(PowerballCheckTest, BonusColumnCountsAtTheRegularMatchesWithItsNoteAndLabel) {
    // In this set, the sixth field of a drawing is the Powerball, and the other five are the
    // regular numbers.
    const QStringList regular = newest_.Numbers.mid(0, 5);
    const QString ball = newest_.Numbers[5];
    const QStringList other = Undrawn(5);
    // Two tickets with five numbers each, game type 8; each row holds the five regular numbers
    // followed by the ball.
    QByteArray bytes = "2\r\n5\r\n8\r\nPowerball\r\n";
    bytes += (regular.join(QString()) + ball + "\r\n").toLatin1();
    bytes += (other.join(QString()) + ball + "\r\n").toLatin1();
    const QString path = dir_.path() + "/BALL.TIC";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The test assumes the bonus is counted both at five regular matches and at none, which is why
    // the two tickets show (6) and (1).
    ASSERT_TRUE(shell::LotteryInfo.BonusCounts[5] && shell::LotteryInfo.BonusCounts[0]);

    kit::DialogRecorder recorder;
    RunChecker(recorder, path, [&](play::TCheckForm& form) {
        form.NextBtn->click();
        EXPECT_FALSE(form.Label2->isHidden());
        EXPECT_EQ(form.Label2->text(), "The last column is the Powerball");
        EXPECT_FALSE(form.BonusLabel->isHidden());
        EXPECT_EQ(form.BonusLabel->text(), "Powerball: " + ball + " ");
        EXPECT_EQ(form.NumbersLabel->text(), "Numbers Drawn: " + regular.join(' ') + " ");
        EXPECT_EQ(form.TicketList2Model->Lines(),
                  (QStringList{"00001. " + regular.join(' ') + "  " + ball + " (6)",
                               "00002. " + other.join(' ') + "  " + ball + " (1)"}));
        const QStringList summary = ComboLines(form.ComboBox1);
        EXPECT_EQ(summary.first(), "Match 6: 1");
        // The summary runs from Match 6 down, so index 5 is Match 1.
        EXPECT_EQ(summary[5], "Match 1: 1");
        const QStringList printed = form.ReportSystem1.Generate().PageLines(1);
        EXPECT_TRUE(HasLineStarting(printed, "The last column is the Powerball"));
        EXPECT_TRUE(HasLineStarting(printed, "Powerball: " + ball));
    });
    EXPECT_TRUE(recorder.messages.empty());
}

// A short row of a bonus-column file reaches no bonus: the list shows an empty column, not
// two blanks of a bonus.
TEST_F(PowerballCheckTest, AShortRowShowsNoBonus) {
    const QStringList regular = newest_.Numbers.mid(0, 5);
    // A single row holding only two numbers, so it stops before the bonus column.
    const QByteArray bytes =
        "1\r\n5\r\n8\r\nPowerball\r\n" + (regular[0] + regular[1]).toLatin1() + "\r\n";
    const QString path = dir_.path() + "/SHORT.TIC";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    kit::DialogRecorder recorder;
    RunChecker(recorder, path, [&](play::TCheckForm& form) {
        form.NextBtn->click();
        EXPECT_EQ(form.TicketList2Model->Lines(),
                  QStringList{"00001. " + regular[0] + " " + regular[1] + "   (2)"});
    });
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CheckFormTest, EmptyDrawingTableHasNoDrawingToCheck) {
    const QString data = dir_.path() + "/data/";
    // The lottery description is copied while the set is still open, before the main window's file
    // is closed.
    const shell::TLotteryInfo lottery = shell::LotteryInfo;
    main_->CloseDrawingFile();
    // An empty set with the same name replaces the one in the data folder; the form is built
    // directly on its own table and engine instead of going through the main window.
    shell::CreateDrawingSet(data, QStringLiteral("FL649"), lottery);
    tbl::TTable table;
    tbl::TEngine engine(&table);
    shell::OpenDrawingSet(table, engine, data, QStringLiteral("FL649.DBF"));
    kit::DialogRecorder recorder;
    {
        // The form is destroyed at the end of this block, before the recorded message is checked
        // and the table is closed.
        play::TCheckForm form(WriteTicketFile("PLAY.TIC", 7), engine, lottery);
        form.show();
        form.NextBtn->click();
        EXPECT_EQ(form.Notebook1->currentWidget(), form.SelectDatePage);
        EXPECT_EQ(form.Result(), nullptr);
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "There is no drawing to check the tickets against.");
    table.Close();
}

TEST_F(CheckFormTest, EveryTopicTheCheckerNamesIsInTheHelpFile) {
    const auto topics = kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp"));
    // The window's own topic and its file picker's topic 151, plus every topic found on a child
    // widget; each of these must exist in the help file and have some text.
    std::set<int> contexts = {play::TCheckForm::HelpTopic, 151}; // the window, its file picker
    play::TCheckForm form(WriteTicketFile("PLAY.TIC", 7), main_->Engine1, shell::LotteryInfo);
    for (const QWidget* child : form.findChildren<QWidget*>())
        if (const int context = shell::HelpContextOf(child))
            contexts.insert(context);
    EXPECT_EQ(contexts, (std::set<int>{105, 151, 335, 336, 337, 338, 339, 340, 341, 342}));
    for (const int context : contexts) {
        SCOPED_TRACE(context);
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        ASSERT_NE(topic, nullptr);
        EXPECT_FALSE(topic->text.trimmed().isEmpty());
    }
}

TEST_F(CheckFormTest, HelpButtonOpensTheCheckersTopic) {
    kit::DialogRecorder recorder;
    kit::HelpRecorder help;
    RunChecker(recorder, WriteTicketFile("PLAY.TIC", 7),
               [&](play::TCheckForm& form) { form.HelpBtn->click(); });
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 105);
}

} // namespace
