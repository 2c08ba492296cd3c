/*
 * Sets up the shared play-test fixture and its helpers: whole-file read and write, building a
 * lottery definition, letting the dialog recorder run queued events, and checking a refused box.
 * SetUp points the program folder at a temporary directory and makes its wheels folder. It builds
 * a four-row PB.DBF drawing table with the table engine, opens it on a new main window and fills
 * the shell's global Powerball settings. TearDown closes the table before it destroys the main
 * window, then clears the current drawing file and the program folder.
 */
#include "PlayFixture.h"

#include "engine/TblEngine.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace playtest {

// A file that cannot be opened reads as an empty array, so in a comparison a missing file looks
// the same as an empty one.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// ASSERT_TRUE inside a void helper returns only from this helper, so the calling test goes on
// after a failed open.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each size is narrowed to std::int16_t to fit the lottery record; the two defaults come from the
// header.
shell::TLotteryInfo Lottery(int gameType, int drawn, int bonus, int low, int high, int highBonus,
                            const QString& description) {
    shell::TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(gameType);
    info.NumbersDrawn = static_cast<std::int16_t>(drawn);
    info.BonusNumbers = static_cast<std::int16_t>(bonus);
    info.LowestNumber = static_cast<std::int16_t>(low);
    info.HighestNumber = static_cast<std::int16_t>(high);
    info.HighestBonus = static_cast<std::int16_t>(highBonus);
    info.Description = description;
    return info;
}

// This replaces any earlier onMessage handler: each message the recorder takes runs the events
// queued so far before the refusing code goes on.
void RunEventsWhileMessagesShow(kit::DialogRecorder& dialogs) {
    dialogs.onMessage = [](const kit::DialogRecorder::Message&) {
        QCoreApplication::processEvents();
    };
}

void ExpectRefusedBoxRetyped(QLineEdit* box, const QString& refused, const QString& retyped) {
    // The focus and selection changes posted while the message was up are run first, so the checks
    // below see their effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text(), refused);
    EXPECT_EQ(box->selectedText(), refused);
    // The typed text replaces the old text only because the whole text is selected; with no
    // selection it would be appended.
    QTest::keyClicks(box, retyped);
    EXPECT_EQ(box->text(), retyped);
}

QStringList Lines(const play::TTicketStore& tickets) {
    QStringList lines;
    for (std::size_t i = 0; i < tickets.Count(); ++i)
        lines << tickets.Line(i);
    return lines;
}

// The program folder and its wheels folder are made before the main window is created, and the
// table is built before Table1 opens it.
void PlayTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    kit::SetProgramFolder(Folder());
    QDir().mkpath(WheelsFolder());
    main_ = std::make_unique<shell::TMainForm>();

    tbl::TEngine maker;
    // The table has a DRAWDATE date field and six two-character text fields P1 to P6.
    ASSERT_TRUE(maker.CreateNew((Folder() + "PB.DBF").toStdString(), 3, 7));
    maker.CreateField("DRAWDATE", "D", 8, 0);
    for (int p = 1; p <= 6; ++p)
        maker.CreateField("P" + std::to_string(p), "C", 2, 0);
    ASSERT_TRUE(maker.CreateExec());
    // DatabaseName is the directory without its trailing slash, and TableName is the bare file
    // name inside it.
    main_->Table1.DatabaseName = dir_.path().toStdString();
    main_->Table1.TableName = "PB.DBF";
    main_->Table1.Open();
    // Sums of the regular numbers: 15, 150, 75, 29; odd counts 3, 0, 5, 1.
    const std::vector<std::pair<const char*, std::vector<const char*>>> rows = {
        {"02/01/2024", {"01", "02", "03", "04", "05", "10"}},
        {"02/02/2024", {"10", "20", "30", "40", "50", "11"}},
        {"02/03/2024", {"11", "13", "15", "17", "19", "12"}},
        {"02/04/2024", {"02", "04", "06", "08", "09", "13"}}};
    // Each drawing is appended as a blank record, filled through Engine1 field by field, then
    // posted.
    for (const auto& [date, fields] : rows) {
        main_->Table1.AppendBlankRecord();
        main_->Engine1.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, date);
        for (std::size_t p = 0; p < fields.size(); ++p)
            main_->Engine1.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                        fields[p]);
        main_->Table1.PostEdit();
    }
    // The record is reset first so that no field set by an earlier test survives; TotalDrawings of
    // 4 matches the four rows appended above.
    shell::LotteryInfo = {};
    shell::LotteryInfo.GameType = 8;
    shell::LotteryInfo.Description = "Powerball";
    shell::LotteryInfo.NumbersDrawn = 6;
    shell::LotteryInfo.LowestNumber = 1;
    shell::LotteryInfo.HighestNumber = 59;
    shell::LotteryInfo.BonusNumbers = 1;
    shell::LotteryInfo.HighestBonus = 39;
    shell::CurrentDrawingFile = "PB.DBF";
    shell::TotalDrawings = 4;
    shell::DrawingCutoffCount = 4;
    shell::HotCutoffCount = 1;
}

// The table is closed while the main window that owns it still exists.
void PlayTest::TearDown() {
    main_->Table1.Close();
    main_.reset();
    shell::CurrentDrawingFile.clear();
    kit::SetProgramFolder(QString());
}

// Only the message texts are kept, in the order they were shown.
QStringList PlayTest::Messages() const {
    QStringList texts;
    for (const auto& message : dialogs_.messages)
        texts << message.text;
    return texts;
}

} // namespace playtest
