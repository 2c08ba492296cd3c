/*
 * Supplies the shell tests with shared helpers: game definitions, whole drawing sets written to
 * disk, small file and mouse helpers, and the ShellTest fixture. SetUp points the program folder
 * at a fresh temporary directory and creates its data subfolder. It then installs the dialog, help
 * and web-page recorders, resets the shell's global settings and builds the main window with its
 * run dialogs. TearDown undoes these steps in reverse. Shell code reaches the window through
 * shell::MainForm, so the fixture keeps that global and main_ on the same object, Restart
 * included.
 */
#include "ShellFixture.h"

#include "kit/ProgramFolder.h"
#include "shell/Bonus.h"
#include "shell/DrawingFiles.h"
#include "shell/Options.h"
#include "shell/Srchlst.h"
#include "shell/new2.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>

namespace shelltest {

// Only the fields the tests need are filled. Numbers run from 1 to highestNumber, and the ticket
// layout is fixed at 5 tickets per slip, each 10 rows by 5 columns, laid out horizontally.
shell::TLotteryInfo Definition(int gameType, int numbersDrawn, int bonusNumbers, int highestNumber,
                               int state, int country) {
    shell::TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(gameType);
    info.Country = static_cast<std::int16_t>(country);
    info.State = static_cast<std::int16_t>(state);
    info.Description = QStringLiteral("Test Lotto");
    info.NumbersDrawn = static_cast<std::int16_t>(numbersDrawn);
    info.LowestNumber = 1;
    info.HighestNumber = static_cast<std::int16_t>(highestNumber);
    info.BonusNumbers = static_cast<std::int16_t>(bonusNumbers);
    // Bonus numbers share the main range: with a bonus and highestNumber 49 the highest bonus is
    // 49; with no bonus it stays 0.
    info.HighestBonus = static_cast<std::int16_t>(bonusNumbers > 0 ? highestNumber : 0);
    info.TicketsPerSlip = 5;
    info.RowsPerTicket = 10;
    info.ColumnsPerTicket = 5;
    info.HorizontalTickets = true;
    return info;
}

void MakeSet(const QString& folder, const QString& stem, const shell::TLotteryInfo& info,
             int drawings) {
    // The set is created even when drawings is 0, which leaves an empty table with its index and
    // definition.
    shell::CreateDrawingSet(folder, stem, info);
    if (drawings == 0)
        return;
    tbl::TTable table;
    tbl::TEngine engine(&table);
    table.DatabaseName = folder.toStdString();
    table.TableName = (stem + QStringLiteral(".DBF")).toStdString();
    table.Exclusive = true;
    table.Open();
    // Drawing i falls 7*i days after 01/04/1999, so the third drawing (i = 2) is dated 01/18/1999.
    const QDate first(1999, 1, 4);
    for (int i = 0; i < drawings; ++i) {
        table.AppendBlankRecord();
        engine.ReplaceField(
            "DRAWDATE", tbl::TEngine::rfDateText,
            first.addDays(7 * i).toString(QStringLiteral("MM/dd/yyyy")).toStdString());
        for (int p = 1; p <= info.NumbersDrawn; ++p) {
            const std::string field = "P" + std::to_string(p);
            const int width = engine.FieldWidth(field);
            // Each number is (i+p)%9+1, zero-padded to the field width but at most two digits. For
            // i = 0 and p = 1 this is 2, written "02" in a two-wide field. The numbers of one
            // drawing are consecutive values mod 9, so none repeat while NumbersDrawn is 9 or
            // fewer.
            const QString value = QString::number((i + p) % 9 + 1)
                                      .rightJustified(std::min(width, 2), QLatin1Char('0'));
            engine.ReplaceField(field, tbl::TEngine::rfText, value.toStdString());
        }
        table.PostEdit();
    }
    table.Close();
}

bool IndexDriverWorks() {
    // The probe runs once per test program and its answer is cached in the static. A thrown
    // exception counts as a missing driver.
    static const bool works = [] {
        QTemporaryDir dir;
        try {
            shell::CreateDrawingSet(dir.path() + QLatin1Char('/'), QStringLiteral("FL649"),
                                    Definition(shell::gtPick567Lotto, 6, 0, 49, 10));
            // Success is judged by the index file beside the table, not by the create call
            // returning.
            return QFile::exists(dir.path() + QStringLiteral("/FL649.NSX"));
        } catch (const std::exception&) {
            return false;
        }
    }();
    return works;
}

void ClickGridRow(QTableView& grid, int row) {
    // The cell is scrolled into view first so that its visualRect gives a point inside the
    // viewport for the click.
    const QModelIndex cell = grid.model()->index(row, 0);
    grid.scrollTo(cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array instead of failing the test.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT here only returns from this helper; the calling test goes on unless it checks for the
    // fatal failure itself.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void ShellTest::SetUp() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    kit::SetProgramFolder(dir_->path());
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    dialogs_ = std::make_unique<kit::DialogRecorder>();
    help_ = std::make_unique<kit::HelpRecorder>();
    web_ = std::make_unique<kit::WebPageRecorder>();
    // The shell's global settings go back to fixed values so nothing one test changed carries into
    // the next.
    shell::HotCutoffCount = shell::DefaultHotCutoff;
    shell::AnalysisWindow = 0;
    shell::PairsMode = 0;
    shell::TriplesMode = 0;
    shell::NewFileMode = 1;
    shell::DataDirectory.clear();
    // The window is published through shell::MainForm before CreateRunDialogs receives it, and
    // main_ keeps the same pointer for TearDown and Restart.
    main_ = new shell::TMainForm;
    shell::MainForm = main_;
    shell::CreateRunDialogs(main_);
}

void ShellTest::TearDown() {
    // The window is deleted while the recorders and the program folder still exist. Only then are
    // the recorders released, the program folder unset and the temporary directory removed.
    delete main_;
    main_ = nullptr;
    shell::MainForm = nullptr;
    shell::PrintOptions = nullptr;
    shell::SrchListForm = nullptr;
    shell::BonusForm = nullptr;
    web_.reset();
    help_.reset();
    dialogs_.reset();
    kit::SetProgramFolder(QString());
    dir_.reset();
}

bool ShellTest::NeedsIndexDriver() {
    return IndexDriverWorks();
}

QString ShellTest::ProgramFolder() const {
    // The path always ends with a slash so names can be appended directly; DataFolder adds "data/"
    // to it.
    return dir_->path() + QLatin1Char('/');
}

QString ShellTest::DataFolder() const {
    return ProgramFolder() + QStringLiteral("data/");
}

QStringList ShellTest::Messages() const {
    QStringList texts;
    for (const kit::DialogRecorder::Message& message : dialogs_->messages)
        texts << message.text;
    return texts;
}

void ShellTest::Restart() {
    // The old window is closed before it is deleted. The new one goes through the same publishing
    // and run-dialog steps as in SetUp, while the folder, its files and the recorders carry over.
    main_->close();
    delete main_;
    main_ = new shell::TMainForm;
    shell::MainForm = main_;
    shell::CreateRunDialogs(main_);
}

} // namespace shelltest
