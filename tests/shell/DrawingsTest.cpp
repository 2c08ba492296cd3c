// The drawing editor: its computations, and the editor itself driven through its handlers on a
// real drawing table in a temporary folder.
#include "ShellFixture.h"

#include "engine/FileLayer.h"
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Report.h"
#include "shell/Cal.h"
#include "shell/DataBinding.h"
#include "shell/DrawingFiles.h"
#include "shell/Drawings.h"
#include "shell/Options.h"
#include "xbase/XbDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

using namespace shell;

// Failure messages show texts as text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Julian day number of a calendar date, the day count WeekdayOf and CalculateNextDrawDate take and
// return.
std::int32_t Day(int year, int month, int day) {
    return xb::JulianDay(year, month, day);
}

// Draw-day flags run from Sunday at index 0 to Saturday at 6, one below WeekdayOf's count; kNoDays
// flags none, so no next draw date exists.
constexpr std::array<bool, 7> kNoDays{};
constexpr std::array<bool, 7> kEveryDay{true, true, true, true, true, true, true};
constexpr std::array<bool, 7> kWednesdaySaturday{false, false, false, true, false, false, true};
constexpr std::array<bool, 7> kSaturday{false, false, false, false, false, false, true};
constexpr std::array<bool, 7> kMonday{false, true, false, false, false, false, false};

// Each count is narrowed to the 16-bit fields of TLotteryInfo; every lottery here has Country 6.
TLotteryInfo Lottery(int type, int numbers, int bonus, int low, int high, int highBonus,
                     std::array<bool, 7> days, const QString& description) {
    TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(type);
    info.Country = 6;
    info.Description = description;
    info.NumbersDrawn = static_cast<std::int16_t>(numbers);
    info.BonusNumbers = static_cast<std::int16_t>(bonus);
    info.LowestNumber = static_cast<std::int16_t>(low);
    info.HighestNumber = static_cast<std::int16_t>(high);
    info.HighestBonus = static_cast<std::int16_t>(highBonus);
    info.DrawDays = days;
    return info;
}

// Six numbers with one bonus: five white balls in the regular boxes and the sixth, field P6, in
// the Powerball box, all from 1 to 45.
TLotteryInfo Powerball() {
    return Lottery(gtPowerball, 6, 1, 1, 45, 45, kWednesdaySaturday, QStringLiteral("Powerball"));
}
// Three digits from 0 to 9 drawn every day; digits may repeat.
TLotteryInfo Pick3() {
    return Lottery(gtPick34Daily, 3, 0, 0, 9, 0, kEveryDay, QStringLiteral("Daily Lotto"));
}
// A card game with no draw day flagged, so Add cannot propose a date.
TLotteryInfo Quinto() {
    return Lottery(gtQuinto, 5, 0, 1, 52, 0, kNoDays, QStringLiteral("Quinto"));
}
// Five numbers of which one is a bonus drawn from the same 1 to 45.
TLotteryInfo FourPlusOne() {
    return Lottery(gtPick567Lotto, 5, 1, 1, 45, 45, kWednesdaySaturday,
                   QStringLiteral("Lotto 4+1"));
}
TLotteryInfo Lotto649() {
    return Lottery(gtPick567Lotto, 6, 0, 1, 49, 0, kWednesdaySaturday, QStringLiteral("Lotto"));
}
// Ten numbers, enough to print the drawing list in a single column.
TLotteryInfo Keno10() {
    return Lottery(gtKeno, 10, 0, 1, 80, 0, kEveryDay, QStringLiteral("Keno"));
}

// ---------------------------------------------------------------------------------------------
// Computations

TEST(DrawingsWeekday, CountsFromSundayAsOne) {
    // 01/01/2000 was a Saturday, the top of the 1 to 7 range.
    EXPECT_EQ(WeekdayOf(Day(2003, 2, 2)), 1); // Sunday
    EXPECT_EQ(WeekdayOf(Day(2003, 2, 5)), 4); // Wednesday
    EXPECT_EQ(WeekdayOf(Day(2000, 1, 1)), 7); // Saturday
    EXPECT_EQ(WeekdayOf(Day(2001, 1, 1)), 2); // Monday
}

struct NextDateCase {
    const char* what;
    std::int32_t last;
    std::array<bool, 7> days;
    std::optional<std::int32_t> next;
};

// The cases cover the week wrap, the year end, the leap day, and a draw day equal to the last
// drawing's own day, which moves a full week on.
TEST(DrawingsNextDrawDate, IsTheFirstDrawDayAfterTheLastDrawing) {
    const NextDateCase cases[] = {
        {"Wednesday to Saturday", Day(2003, 2, 5), kWednesdaySaturday, Day(2003, 2, 8)},
        {"Saturday to Wednesday", Day(2003, 2, 8), kWednesdaySaturday, Day(2003, 2, 12)},
        {"one draw day, on that day: a week on", Day(2003, 2, 8), kSaturday, Day(2003, 2, 15)},
        {"last drawing on no draw day", Day(2003, 2, 10), kWednesdaySaturday, Day(2003, 2, 12)},
        {"every day", Day(2003, 2, 10), kEveryDay, Day(2003, 2, 11)},
        {"across the year end", Day(2003, 12, 31), kWednesdaySaturday, Day(2004, 1, 3)},
        {"to the leap day", Day(2004, 2, 28), kEveryDay, Day(2004, 2, 29)},
        {"Saturday to Monday across the year end", Day(2003, 12, 27), kMonday, Day(2003, 12, 29)},
        {"Sunday wraps to Monday", Day(2003, 2, 2), kMonday, Day(2003, 2, 3)},
        {"no day flagged", Day(2003, 2, 5), kNoDays, std::nullopt},
    };
    for (const NextDateCase& c : cases)
        EXPECT_EQ(CalculateNextDrawDate(c.last, c.days), c.next) << c.what;
}

// Only a single character in a width of two gains a zero, letters as well as digits; empty text
// and widths 1 and 3 come back as given.
TEST(DrawingsZeroFill, PadsOnlyOneCharacterInATwoWideField) {
    EXPECT_EQ(ZeroFilled("7", 2), "07");
    EXPECT_EQ(ZeroFilled("J", 2), "0J");
    EXPECT_EQ(ZeroFilled("12", 2), "12");
    EXPECT_EQ(ZeroFilled("", 2), "");
    EXPECT_EQ(ZeroFilled("7", 1), "7");
    EXPECT_EQ(ZeroFilled("7", 3), "7");
}

// box holds the position among all numbers drawn, from 1, whether the box is a bonus box, and the
// bonus's own number from 1, or 0 for a regular box.
struct NumberCase {
    TLotteryInfo info;
    TNumberBox box;
    const char* text;
    const char* message; // empty: accepted
};

// Messages name the box "Number n" for a regular box, "The Powerball" in a Powerball game, "The
// bonus number" when there is one bonus and "Bonus number n" when there are more; card games take
// a rank and suit, and a card bonus takes a rank alone.
TEST(DrawingsNumberCheck, RefusesWhatTheLotteryCannotDrawNamingTheBox) {
    TLotteryInfo pool = FourPlusOne();
    pool.HighestBonus = 0; // a pool bonus is drawn from the regular numbers
    // Eight numbers of which the last two are bonus boxes, so box 8 is bonus number 2 and is
    // checked against 1 to 40.
    const TLotteryInfo twoBonus = Lottery(gtTriState, 8, 2, 1, 40, 40, kNoDays, "Lotto");
    const TLotteryInfo cardCash = Lottery(gtTriState, 6, 1, 1, 31, 42, kNoDays, "5 Card Cash");
    const NumberCase cases[] = {
        {Powerball(), {1, false, 0}, "07", ""},
        {Powerball(), {5, false, 0}, "45", ""},
        {Powerball(),
         {1, false, 0},
         "46",
         "Number 1 holds '46', which is not a number from 1 to 45."},
        {Powerball(),
         {2, false, 0},
         "00",
         "Number 2 holds '00', which is not a number from 1 to 45."},
        {Powerball(), {3, false, 0}, "", "Number 3 is empty: type a number from 1 to 45."},
        {Powerball(),
         {4, false, 0},
         "1A",
         "Number 4 holds '1A', which is not a number from 1 to 45."},
        {Powerball(), {6, true, 1}, "45", ""},
        {Powerball(),
         {6, true, 1},
         "46",
         "The Powerball holds '46', which is not a number from 1 to 45."},
        {pool, {5, true, 1}, "44", ""},
        {pool, {5, true, 1}, "", "The bonus number is empty: type a number from 1 to 45."},
        {twoBonus,
         {8, true, 2},
         "41",
         "Bonus number 2 holds '41', which is not a number from 1 to 40."},
        {Pick3(), {1, false, 0}, "0", ""},
        {Pick3(), {3, false, 0}, "9", ""},
        {Pick3(), {2, false, 0}, "-", "Number 2 holds '-', which is not a number from 0 to 9."},
        {Quinto(), {1, false, 0}, "AC", ""},
        {Quinto(), {2, false, 0}, "10H", ""},
        {Quinto(), {3, false, 0}, "QS", ""},
        {Quinto(),
         {4, false, 0},
         "1C",
         "Number 4 holds '1C', which is not a card such as AC, 10H or QS."},
        {Quinto(),
         {5, false, 0},
         "07",
         "Number 5 holds '07', which is not a card such as AC, 10H or QS."},
        {cardCash, {6, true, 1}, "0J", ""},
        {cardCash, {6, true, 1}, "10", ""},
        {cardCash, {6, true, 1}, "A", ""},
        {cardCash,
         {6, true, 1},
         "11",
         "The bonus number holds '11', which is not a card rank: A, 2 to 10, J, Q or K."},
    };
    // The lottery, box position and text follow a failure so the case can be found.
    for (const NumberCase& c : cases)
        EXPECT_EQ(CheckDrawnNumber(c.info, c.box, c.text), QString::fromUtf8(c.message))
            << c.info.Description.toStdString() << " box " << c.box.Position << " '" << c.text
            << "'";
}

// A blank date mask counts as no date, like an empty box; 02/30/2003 has the right form but is no
// calendar day.
TEST(DrawingsDateCheck, WantsAWholeCalendarDate) {
    EXPECT_EQ(CheckDrawDate("02/08/2003"), "");
    EXPECT_EQ(CheckDrawDate(""),
              "The drawing has no date: type it as month/day/year, for example 02/05/2003.");
    EXPECT_EQ(CheckDrawDate("  /  /    "),
              "The drawing has no date: type it as month/day/year, for example 02/05/2003.");
    EXPECT_EQ(CheckDrawDate("02/30/2003"), "The date '02/30/2003' is not a valid date: type it as "
                                           "month/day/year, for example 02/05/2003.");
    EXPECT_EQ(CheckDrawDate("tomorrow"), "The date 'tomorrow' is not a valid date: type it as "
                                         "month/day/year, for example 02/05/2003.");
}

// Three or four numbers give three columns, five to eight give two, nine or more give one.
TEST(DrawingsListLayout, ColumnsFollowTheNumbersDrawn) {
    const std::pair<int, int> cases[] = {{3, 3}, {4, 3}, {5, 2},  {6, 2},
                                         {8, 2}, {9, 1}, {10, 1}, {22, 1}};
    for (const auto& [numbers, columns] : cases)
        EXPECT_EQ(DrawingListColumns(numbers), columns) << numbers << " numbers";
}

// The number is padded to five digits and a longer one is kept whole, as 123456 shows; the text is
// the date, two spaces, then each number and one space, untrimmed, so "AC " yields two spaces.
TEST(DrawingsListLayout, LinesAreNumberedWithFiveDigits) {
    EXPECT_EQ(DrawingListNumber(12), "00012)  ");
    EXPECT_EQ(DrawingListNumber(1), "00001)  ");
    EXPECT_EQ(DrawingListNumber(123456), "123456)  ");
    EXPECT_EQ(DrawingListText("02/05/2003", {"01", "02", "03"}), "02/05/2003  01 02 03 ");
    EXPECT_EQ(DrawingListText("02/05/2003", {"AC ", "10H"}), "02/05/2003  AC  10H ");
}

// ---------------------------------------------------------------------------------------------
// The editor on a real table

// Types text into a box key by key, as the user would.
void Type(QLineEdit* edit, const QString& text) {
    // A press then a release for each character, the pair a real keystroke sends, so handlers of
    // either event run.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Each test gets its own temporary folder and drawing table, a recorder for windows the test does
// not answer, and the shared print options and drawing counts set to known values.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Nothing a test does not answer itself may block on a window.
        quiet_ = std::make_unique<kit::DialogRecorder>();
        // PrintOptions is shared by all the code; the earlier pointer is put back in TearDown, and
        // options_ owns the one used meanwhile.
        previousOptions_ = PrintOptions;
        options_ = std::make_unique<TPrintOptions>();
        PrintOptions = options_.get();
        // -1 is a value no save writes, so a test can tell that nothing updated the counts.
        TotalDrawings = -1;
        DrawingCutoffCount = -1;
    }

    void TearDown() override {
        // The editor is destroyed first, while the table and engine it was built on are still
        // open, and before the shared options pointer is restored.
        form_.reset();
        PrintOptions = previousOptions_;
        table_.Close();
        quiet_.reset();
    }

    // Creates the drawing table of the lottery: DRAWDATE and one field per number, `width`
    // wide, with its date index when the index driver can be loaded.
    void Create(const TLotteryInfo& info, int width) {
        info_ = info;
        // The field count given is the date plus one field per number drawn.
        const std::string path = (dir_.path() + QStringLiteral("/DRAWS.DBF")).toStdString();
        ASSERT_TRUE(engine_.CreateNew(path, NsxDriver, info.NumbersDrawn + 1));
        ASSERT_TRUE(engine_.CreateField(DateFieldName, "D", 8, 0));
        for (int k = 1; k <= info.NumbersDrawn; ++k)
            ASSERT_TRUE(engine_.CreateField("P" + std::to_string(k), "C", width, 0));
        ASSERT_TRUE(engine_.CreateExec());
        table_.DatabaseName = dir_.path().toStdString();
        table_.TableName = "DRAWS.DBF";
        // The date tag is built while the table is open exclusively; the table is then reopened
        // shared, as the editor uses it.
        ordered_ = IndexDriverUsable();
        if (ordered_) {
            table_.Exclusive = true;
            table_.Open();
            ASSERT_TRUE(engine_.IndexTag("", DateTagName, DateFieldName, 0, false, ""));
            table_.Close();
        }
        table_.Exclusive = false;
        table_.Open();
        // Order 1 is the date tag, so walks go in date order; without the index they go in record
        // order.
        if (ordered_)
            engine_.SetOrder(1);
    }

    // Whether the index driver can be loaded and keeps a date index through writes and
    // walks; without it the tables here have no index and walk in record order.
    static bool IndexDriverUsable() {
        // The probe runs once per process, in its own folder: two dates stored out of order, 02/08
        // then 02/01, and the index counts as usable only if the walk starts on 02/01 and one Skip
        // reaches the second place. An engine error at any step means no index.
        static const bool usable = [] {
            QTemporaryDir probe;
            tbl::TTable table;
            tbl::TEngine engine(&table);
            try {
                engine.CreateNew((probe.path() + "/PROBE.DBF").toStdString(), NsxDriver, 1);
                engine.CreateField(DateFieldName, "D", 8, 0);
                engine.CreateExec();
                table.DatabaseName = probe.path().toStdString();
                table.TableName = "PROBE.DBF";
                table.Exclusive = true;
                table.Open();
                engine.IndexTag("", DateTagName, DateFieldName, 0, false, "");
                table.Close();
                table.Exclusive = false;
                table.Open();
                engine.SetOrder(1);
                for (const char* date : {"02/08/2003", "02/01/2003"}) {
                    table.AppendBlankRecord();
                    table.FieldNamed(DateFieldName).SetTextValue(date);
                    table.PostEdit();
                }
                engine.GoTop();
                // 02/01/2003 is record 2, so it comes first only through the index.
                const bool ordered = engine.FieldDateText(DateFieldName) == "02/01/2003" &&
                                     engine.Skip(1) == 1 && engine.OrderRecNo() == 2;
                // The table is closed before the probe folder, declared earlier, is removed.
                table.Close();
                return ordered;
            } catch (const tbl::EEngineError&) {
                table.Close();
                return false;
            }
        }();
        return usable;
    }

    // Closes the editor and the table and makes the table anew for another lottery.
    void Recreate(const TLotteryInfo& info, int width) {
        // The editor goes before the table closes; both files are removed so CreateNew starts
        // empty and no old index is left; announced_ is cleared so that totals are counted per
        // lottery.
        form_.reset();
        table_.Close();
        QFile::remove(dir_.path() + "/DRAWS.DBF");
        QFile::remove(dir_.path() + "/DRAWS.NSX");
        announced_.clear();
        Create(info, width);
    }

    // Stores a drawing directly, as an earlier session would have.
    void Store(const QString& date, const QStringList& numbers) {
        // Written straight to the table, without the editor, so no DrawingsWritten is sent and the
        // shared counts stay as they are.
        table_.AppendBlankRecord();
        table_.FieldNamed(DateFieldName).SetTextValue(date.toStdString());
        for (int k = 0; k < numbers.size(); ++k)
            table_.FieldNamed("P" + std::to_string(k + 1)).SetTextValue(numbers[k].toStdString());
        table_.PostEdit();
    }

    // The current drawing: its date and numbers as stored.
    QStringList Current() {
        // Numbers are trimmed so that a short entry in a wider field, such as AC in Quinto's
        // three-wide fields, compares as typed.
        QStringList row{QString::fromStdString(engine_.FieldDateText(DateFieldName))};
        for (int k = 1; k <= info_.NumbersDrawn; ++k)
            row.append(
                QString::fromStdString(engine_.FieldText("P" + std::to_string(k))).trimmed());
        return row;
    }

    // Every drawing, in the order the table walks; the table is left on the first.
    std::vector<QStringList> Drawings() {
        // Walks with the table's own record moves; a RecNo of 0 also ends the walk.
        std::vector<QStringList> rows;
        table_.FirstRecord();
        while (!table_.Eof() && table_.RecNo() != 0) {
            rows.push_back(Current());
            table_.NextRecord();
        }
        // GoTop puts the engine back on the first drawing for the caller.
        engine_.GoTop();
        return rows;
    }

    TDrawingsForm& OpenEditor() {
        // Assigning destroys any earlier editor. Each DrawingsWritten is kept in announced_, so a
        // test can count the saves and deletes the editor reported; showing the form makes
        // visibility and focus checks work.
        form_ = std::make_unique<TDrawingsForm>(table_, engine_, info_);
        QObject::connect(form_.get(), &TDrawingsForm::DrawingsWritten,
                         [this](const TDrawingTotals& totals) { announced_.push_back(totals); });
        form_->show();
        return *form_;
    }

    // The texts of the number boxes shown, regular ones first.
    QStringList Boxes() const {
        // Hidden boxes are skipped, so the list has one text per box the lottery uses: six for
        // Powerball, five regular and one bonus.
        QStringList texts;
        for (QLineEdit* edit : form_->PText)
            if (!edit->isHidden())
                texts.append(edit->text());
        for (QLineEdit* edit : {form_->B1Text, form_->B2Text})
            if (!edit->isHidden())
                texts.append(edit->text());
        return texts;
    }

    // Adds a drawing through the editor: Add, then the numbers typed box after box.
    void TypeDrawing(const QStringList& numbers) {
        // It only types; the tests press Add themselves first. Entries fill the shown regular
        // boxes, then the shown bonus boxes, and boxes beyond the entries keep their text.
        int k = 0;
        for (QLineEdit* edit : form_->PText)
            if (!edit->isHidden() && k < numbers.size())
                Type(edit, numbers[k++]);
        for (QLineEdit* edit : {form_->B1Text, form_->B2Text})
            if (!edit->isHidden() && k < numbers.size())
                Type(edit, numbers[k++]);
    }

    QTemporaryDir dir_;
    tbl::TTable table_;
    // Declared after table_, so table_ exists when the engine is built on it.
    tbl::TEngine engine_{&table_};
    TLotteryInfo info_;
    // True when the date index was built; tests that need date order skip otherwise.
    bool ordered_ = false;
    std::unique_ptr<kit::DialogRecorder> quiet_;
    std::unique_ptr<TPrintOptions> options_;
    TPrintOptions* previousOptions_ = nullptr;
    // The totals of each DrawingsWritten, in the order sent.
    std::vector<TDrawingTotals> announced_;
    // Declared last, so the editor is destroyed before the table and engine even if TearDown does
    // not run.
    std::unique_ptr<TDrawingsForm> form_;
};

TEST_F(EditorTest, SetsUpBoxesLabelsAndGridForAPowerball) {
    Create(Powerball(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();

    EXPECT_EQ(form.windowTitle(), "Edit Drawings (Powerball)");
    EXPECT_EQ(form.BonusLabel->text(), "Powerball:");
    EXPECT_FALSE(form.BonusLabel->isHidden());
    EXPECT_FALSE(form.B1Text->isHidden());
    EXPECT_TRUE(form.B2Text->isHidden());
    // Powerball uses five of the 22 regular boxes; the rest are hidden.
    for (int box = 0; box < 22; ++box)
        EXPECT_EQ(form.PText[box]->isHidden(), box >= 5) << "P" << box + 1 << "Text";
    // The bonus box is bound to the field after the regular ones, P6.
    EXPECT_EQ(form.DataSource1->DataField(form.PText[4]), "P5");
    EXPECT_EQ(form.DataSource1->DataField(form.B1Text), "P6");
    EXPECT_EQ(form.B1Text->width(), form.PText[0]->width());
    // A box takes no more characters than its field is wide, here 2.
    EXPECT_EQ(form.PText[0]->maxLength(), 2);
    // The bonus row sits under the regular numbers, the grid under both.
    EXPECT_GT(form.B1Text->y(), form.PText[0]->y());
    EXPECT_GT(form.DBGrid1->y(), form.B1Text->y());
    // The colour labels show only for Daily Millions.
    EXPECT_TRUE(form.R1->isHidden());
    // The editor opens on the most recent drawing.
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    EXPECT_EQ(Boxes(), QStringList({"11", "12", "13", "14", "15", "16"}));
    // The draw number is the shown drawing's place in the table, here the second of two.
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
    EXPECT_EQ(form.GridModel->rowCount(), 2);
    // The focus starts on Add while no drawing is being added.
    EXPECT_EQ(form.focusWidget(), form.AddButton);
    EXPECT_FALSE(form.AddingDrawing());
}

TEST_F(EditorTest, SetsUpNarrowBoxesForAPick3AndColourLabelsForDailyMillions) {
    // Pick 3 fields are one character wide, so its boxes take one character and are narrower than
    // the two-wide boxes below.
    Create(Pick3(), 1);
    TDrawingsForm& pick3 = OpenEditor();
    const int digitWidth = pick3.PText[0]->width();
    EXPECT_EQ(pick3.PText[2]->width(), digitWidth);
    EXPECT_EQ(pick3.PText[0]->maxLength(), 1);
    EXPECT_TRUE(pick3.BonusLabel->isHidden());
    // An empty table shows draw 0.
    EXPECT_EQ(pick3.DrawLabel->text(), "Draw #: 0");
    Recreate(Lottery(gtDailyMillions, 6, 0, 1, 21, 0, kEveryDay, "Daily Millions"), 2);
    TDrawingsForm& millions = OpenEditor();
    for (QLabel* label :
         {millions.R1, millions.R2, millions.W1, millions.W2, millions.B1, millions.B2})
        EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(millions.B1->text(), "B");
    // Boxes are as wide as their fields: two-digit boxes wider than one-digit ones.
    EXPECT_GT(millions.PText[5]->width(), digitWidth);
    // The colour labels lie between the boxes and the grid.
    EXPECT_GT(millions.R1->y(), millions.PText[0]->y());
    EXPECT_LT(millions.R1->y(), millions.DBGrid1->y());
}

TEST_F(EditorTest, ATableWithFewerFieldsThanTheDefinitionShowsTheBoxesItHas) {
    Create(Lotto649(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    info_.NumbersDrawn = 8; // the definition asks for two fields the table lacks
    // The editor shows only the six fields the table has, with no message, and saves into them.
    TDrawingsForm& form = OpenEditor();
    EXPECT_TRUE(quiet_->messages.empty());
    EXPECT_EQ(Boxes(), QStringList({"11", "12", "13", "14", "15", "16"}));
    form.AddButton->click();
    TypeDrawing({"01", "02", "03", "04", "05", "06"});
    form.SaveButton->click();
    EXPECT_TRUE(quiet_->messages.empty());
    // One stored drawing plus the one saved make 2.
    EXPECT_EQ(TotalDrawings, 2);
}

TEST_F(EditorTest, AddProposesTheNextDrawDateAndNumbersTheNewDrawing) {
    Create(Powerball(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    // The messages of the steps that follow are read from this recorder.
    kit::DialogRecorder recorder;

    form.AddButton->click();
    EXPECT_TRUE(form.AddingDrawing());
    // 02/05/2003 was a Wednesday; the next Wednesday or Saturday is Saturday 02/08/2003.
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", ""}));
    // While adding, the draw number is the stored count plus one, 2.
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
    // With a date proposed, the focus goes straight to the first number.
    EXPECT_EQ(form.focusWidget(), form.PText[0]);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(EditorTest, AddWithoutDrawDaysAsksForTheDate) {
    Create(Quinto(), 3);
    Store("02/05/2003", {"AC", "2D", "3H", "4S", "10C"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;

    // With no draw day flagged, Add tells the user where to set the days, leaves the date blank
    // and puts the focus on it.
    form.AddButton->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, "info");
    EXPECT_TRUE(recorder.messages[0].text.startsWith(
        "To have the program automatically calculate the next drawing date, select the LOTTERY "
        "INFO command"));
    EXPECT_TRUE(form.AddingDrawing());
    // The date box shows its blank mask; trimming it and removing the slashes leaves empty text.
    EXPECT_EQ(form.DateEdit->text().trimmed().remove('/'), "");
    EXPECT_EQ(form.focusWidget(), form.DateEdit);
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
}

TEST_F(EditorTest, AddOnAnEmptyTableOrWithoutCalculateDateAsksForTheDate) {
    Create(Powerball(), 2);
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;

    // An empty table has no last drawing to count from, so no date is proposed and no message is
    // shown.
    form.AddButton->click();
    EXPECT_TRUE(form.AddingDrawing());
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 1");
    EXPECT_EQ(form.focusWidget(), form.DateEdit);
    EXPECT_TRUE(recorder.messages.empty());

    form.AbortButton->click();
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    // Unchecking CalculateDate leaves the date blank even though Powerball has draw days and a
    // last drawing.
    form.CalculateDate->setChecked(false);
    form.AddButton->click();
    EXPECT_EQ(form.DateEdit->text().trimmed().remove('/'), "");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
}

struct AdvanceCase {
    const char* what;
    TLotteryInfo info;
    int width;
    QStringList typed;           // one entry per box shown, regular boxes first
    std::vector<int> focusAfter; // box index after each entry: 0..21 P boxes, 22/23 bonus, -1 Save
};

// CalculateDate is unchecked so Add leaves the focus on the date box; each focus move checked then
// comes from the typing, since Type sends keys to a box whatever holds the focus.
TEST_F(EditorTest, FullBoxesMoveTheFocusOnWhileAdding) {
    const AdvanceCase cases[] = {
        {"Powerball", Powerball(), 2, {"05", "12", "23", "34", "41", "17"}, {1, 2, 3, 4, 22, -1}},
        {"Pick 3", Pick3(), 1, {"1", "2", "3"}, {1, 2, -1}},
        {"card game", Quinto(), 3, {"10H", "JS", "10D", "QC", "10S"}, {1, 2, 3, 4, -1}},
        {"4 + 1 game", FourPlusOne(), 2, {"01", "02", "03", "04", "05"}, {1, 2, 3, 22, -1}},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        Recreate(c.info, c.width);
        TDrawingsForm& form = OpenEditor();
        form.CalculateDate->setChecked(false);
        form.AddButton->click();
        std::vector<QLineEdit*> shown;
        for (QLineEdit* edit : form.PText)
            if (!edit->isHidden())
                shown.push_back(edit);
        for (QLineEdit* edit : {form.B1Text, form.B2Text})
            if (!edit->isHidden())
                shown.push_back(edit);
        // One typed entry per shown box, regular boxes first, as Boxes lists them.
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.typed.size()));
        for (int k = 0; k < c.typed.size(); ++k) {
            Type(shown[k], c.typed[k]);
            const int target = c.focusAfter[k];
            // The case's code maps to a widget: negative is Save, 0 to 21 a regular box, 22 the
            // first bonus box, 23 the second; for the card game "JS" is two characters in a
            // three-wide box, so the focus stays on box 2 instead of moving on.
            QWidget* expected = target < 0     ? static_cast<QWidget*>(form.SaveButton)
                                : target < 22  ? form.PText[target]
                                : target == 22 ? form.B1Text
                                               : form.B2Text;
            // A box not yet full keeps the focus.
            if (c.typed[k].size() < c.width)
                expected = shown[k];
            EXPECT_EQ(form.focusWidget(), expected) << "after box " << k + 1;
        }
    }
}

TEST_F(EditorTest, ABoxNotYetFullKeepsTheFocusAndBrowsingNeverMovesIt) {
    Create(Quinto(), 3);
    Store("02/05/2003", {"AC", "2D", "3H", "4S", "10C"});
    TDrawingsForm& form = OpenEditor();
    form.AddButton->click();
    // The box being typed into is given the focus, so that whether the focus stays can be checked.
    form.PText[0]->setFocus();
    Type(form.PText[0], "ac");
    EXPECT_EQ(form.PText[0]->text(), "AC"); // upper-cased as typed
    // Two characters of three leave the focus in place.
    EXPECT_EQ(form.focusWidget(), form.PText[0]);
    form.AbortButton->click();

    // After Abort the editor browses the stored drawing; a key typed there leaves the focus where
    // it was.
    form.PText[1]->setFocus();
    Type(form.PText[1], "0");
    EXPECT_EQ(form.focusWidget(), form.PText[1]);
}

TEST_F(EditorTest, LeavingABoxFillsInTheLeadingZeroOfTwoWideFieldsOnly) {
    Create(Powerball(), 2);
    TDrawingsForm& powerball = OpenEditor();
    powerball.AddButton->click();
    Type(powerball.PText[0], "7");
    // NumberTextExit is the handler for leaving a box, called with the box's index; 22 is the
    // bonus box.
    powerball.NumberTextExit(0);
    EXPECT_EQ(powerball.PText[0]->text(), "07");
    Type(powerball.B1Text, "9");
    powerball.NumberTextExit(22);
    EXPECT_EQ(powerball.B1Text->text(), "09");
    powerball.AbortButton->click();

    // The one-wide Pick 3 box and the three-wide Quinto box keep "7" as typed.
    for (const auto& [info, width] : {std::pair{Pick3(), 1}, std::pair{Quinto(), 3}}) {
        Recreate(info, width);
        TDrawingsForm& form = OpenEditor();
        form.AddButton->click();
        Type(form.PText[0], "7");
        form.NumberTextExit(0);
        EXPECT_EQ(form.PText[0]->text(), "7") << info.Description.toStdString();
        form.AbortButton->click();
    }
}

TEST_F(EditorTest, SaveWritesTheDrawingAndBringsCountsAndPanelsUpToDate) {
    Create(Powerball(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;

    form.AddButton->click();
    TypeDrawing({"5", "12", "23", "34", "41", "7"}); // leading zeros filled in on Save
    form.SaveButton->click();

    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(form.AddingDrawing());
    EXPECT_FALSE(form.HasPendingDrawing());
    // The editor shows the most recent drawing, numbered, with the focus back on Add.
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 3");
    EXPECT_EQ(form.focusWidget(), form.AddButton);
    EXPECT_EQ(form.GridModel->rowCount(), 3);
    // Two stored drawings plus the one saved make 3; fewer than fifty, so the cutoff is 3 as well.
    EXPECT_EQ(TotalDrawings, 3);
    EXPECT_EQ(DrawingCutoffCount, 3);
    // One save sends one DrawingsWritten, carrying the same totals and the new last date.
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].TotalDrawings, 3);
    EXPECT_EQ(announced_[0].DrawingCutoffCount, 3);
    EXPECT_EQ(announced_[0].LastDrawDate, "02/08/2003");
    const std::vector<QStringList> drawings = Drawings();
    ASSERT_EQ(drawings.size(), 3u);
    // The new drawing is last in the walk, with "5" and "7" stored as "05" and "07".
    EXPECT_EQ(drawings[2], QStringList({"02/08/2003", "05", "12", "23", "34", "41", "07"}));
}

TEST_F(EditorTest, SaveStoresTypedDatesAndNumbersInTheTablesForm) {
    Create(Lotto649(), 2);
    TDrawingsForm& form = OpenEditor();
    form.AddButton->click();
    // "2/8/03" is stored as 02/08/2003, and " 1" and "2 " as 01 and 02.
    Type(form.DateEdit, "2/8/03");
    TypeDrawing({" 1", "2 ", "3", "44", "45", "46"});
    form.SaveButton->click();
    EXPECT_TRUE(quiet_->messages.empty());
    const std::vector<QStringList> drawings = Drawings();
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0], QStringList({"02/08/2003", "01", "02", "03", "44", "45", "46"}));
}

TEST_F(EditorTest, SaveCapsTheCutoffAtFifty) {
    Create(Pick3(), 1);
    std::int32_t day = Day(2003, 1, 1);
    // Fifty consecutive days from 01/01/2003 end on 02/19/2003; Pick 3 draws every day, so Add
    // proposes 02/20/2003.
    for (int k = 0; k < 50; ++k)
        Store(QString::fromStdString(xb::JulianToText(day++)), {"1", "2", "3"});
    TDrawingsForm& form = OpenEditor();
    form.AddButton->click();
    TypeDrawing({"4", "5", "6"});
    form.SaveButton->click();
    EXPECT_EQ(TotalDrawings, 51);
    // The total passes fifty while the cutoff stays at it.
    EXPECT_EQ(DrawingCutoffCount, 50);
    EXPECT_EQ(announced_.back().LastDrawDate, "02/20/2003");
}

TEST_F(EditorTest, SaveChangesAStoredDrawing) {
    Create(Lotto649(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    // Previous from the newest drawing shows 02/01/2003, draw 1.
    form.PreviousButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/01/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 1");
    form.PText[2]->selectAll();
    Type(form.PText[2], "33");
    // Typing into a stored drawing makes it pending without Add.
    EXPECT_TRUE(form.HasPendingDrawing());
    form.SaveButton->click();
    const std::vector<QStringList> drawings = Drawings();
    ASSERT_EQ(drawings.size(), 2u);
    // Save writes over the record shown instead of appending, so the count stays 2.
    EXPECT_EQ(drawings[0], QStringList({"02/01/2003", "01", "02", "33", "04", "05", "06"}));
    EXPECT_EQ(TotalDrawings, 2);
}

struct RefusalCase {
    const char* what;
    int box; // 0..21 P boxes, 22 bonus, -1 the date
    const char* text;
    const char* message;
};

// Each case opens a fresh editor and recorder, fills a valid drawing, then spoils one box; Save
// must refuse it, put the focus on that box and keep the drawing being added.
TEST_F(EditorTest, SaveRefusesAWrongEntryAndWritesNothing) {
    const RefusalCase cases[] = {
        {"number above the range", 2, "46",
         "Number 3 holds '46', which is not a number from 1 to 45."},
        {"empty number", 4, "", "Number 5 is empty: type a number from 1 to 45."},
        {"Powerball above its range", 22, "50",
         "The Powerball holds '50', which is not a number from 1 to 45."},
        {"no date", -1, "",
         "The drawing has no date: type it as month/day/year, for example 02/05/2003."},
        {"not a date", -1, "02/30/2003",
         "The date '02/30/2003' is not a valid date: type it as month/day/year, for example "
         "02/05/2003."},
    };
    Create(Powerball(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        TDrawingsForm& form = OpenEditor();
        kit::DialogRecorder recorder;
        form.AddButton->click();
        TypeDrawing({"01", "02", "03", "04", "05", "06"});
        QLineEdit* wrong = c.box < 0     ? form.DateEdit
                           : c.box == 22 ? form.B1Text
                                         : form.PText[c.box];
        // TypeDrawing filled the box, so it is cleared before the wrong text goes in; for the date
        // cases the proposed date goes.
        wrong->clear();
        Type(wrong, c.text);
        form.SaveButton->click();

        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, c.message);
        EXPECT_EQ(form.focusWidget(), wrong);
        EXPECT_TRUE(form.AddingDrawing());
        EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
        // The -1 from SetUp shows that no save wrote the counts.
        EXPECT_EQ(TotalDrawings, -1);
        // Abort drops the new drawing so the next case starts from the one stored drawing.
        form.AbortButton->click();
        EXPECT_EQ(Drawings().size(), 1u);
    }
}

TEST_F(EditorTest, AbortDropsTheNewDrawing) {
    Create(Powerball(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    form.AddButton->click();
    TypeDrawing({"01", "02", "03", "04", "05", "06"});
    // Abort returns to the stored drawing, numbered 1, and sends no DrawingsWritten.
    form.AbortButton->click();
    EXPECT_FALSE(form.HasPendingDrawing());
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    EXPECT_EQ(Boxes(), QStringList({"11", "12", "13", "14", "15", "16"}));
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 1");
    EXPECT_EQ(form.focusWidget(), form.AddButton);
    EXPECT_EQ(Drawings().size(), 1u);
    EXPECT_TRUE(announced_.empty());
}

struct RepeatCase {
    const char* what;
    TLotteryInfo info;
    QStringList numbers; // regular numbers, then the bonus numbers
    const char* message; // empty: accepted
};

// Only the check runs here, on texts, with no editor or table.
TEST(DrawingsRepeatedNumbers, RefusedOnlyWhereNumbersAreDrawnWithoutRepeats) {
    TLotteryInfo allowing = Lotto649();
    allowing.AllowDuplicates = true;
    // "7" and "07" count as one number; a Powerball may equal a white ball; in Daily Millions
    // positions 3 and 4 may not repeat each other while 1, 3 and 5 may.
    const RepeatCase cases[] = {
        {"6/49 repeat",
         Lotto649(),
         {"01", "12", "23", "12", "45", "46"},
         "Number 2 and number 4 both hold 12: the numbers of this lottery are drawn without "
         "repeats. Correct one of them, or allow duplicates in the lottery's information."},
        {"6/49 repeat typed without its zero",
         Lotto649(),
         {"07", "12", "23", "34", "7", "46"},
         "Number 1 and number 5 both hold 7: the numbers of this lottery are drawn without "
         "repeats. Correct one of them, or allow duplicates in the lottery's information."},
        {"6/49 all different", Lotto649(), {"01", "12", "23", "34", "45", "46"}, ""},
        {"definition allows duplicates", allowing, {"01", "12", "12", "34", "45", "46"}, ""},
        {"digit game repeats digits", Pick3(), {"7", "7", "7"}, ""},
        {"Powerball may equal a white ball", Powerball(), {"01", "02", "03", "04", "05", "05"}, ""},
        {"pool bonus may not repeat a number",
         FourPlusOne(),
         {"01", "02", "03", "04", "02"},
         "Number 2 and the bonus number both hold 02: the numbers of this lottery are drawn "
         "without repeats. Correct one of them, or allow duplicates in the lottery's "
         "information."},
        {"Daily Millions: another colour group",
         Lottery(gtDailyMillions, 6, 0, 1, 21, 0, kEveryDay, "DM"),
         {"03", "04", "03", "05", "03", "06"},
         ""},
        {"Daily Millions: one colour group",
         Lottery(gtDailyMillions, 6, 0, 1, 21, 0, kEveryDay, "DM"),
         {"03", "04", "05", "05", "01", "06"},
         "Number 3 and number 4 both hold 05: the numbers of this lottery are drawn without "
         "repeats. Correct one of them, or allow duplicates in the lottery's information."},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first RegularCount entries become regular boxes and the rest bonus boxes numbered
        // from 1; for FourPlusOne the fifth entry becomes {5, bonus, 1}, which the message calls
        // the bonus number.
        const int regular = RegularCount(c.info);
        std::vector<TBoxText> boxes;
        for (int k = 0; k < c.numbers.size(); ++k) {
            TNumberBox box{k + 1, k >= regular, k >= regular ? k - regular + 1 : 0};
            boxes.push_back({box, c.numbers[k]});
        }
        const TRepeat repeat = FindRepeatedNumber(c.info, boxes);
        // Found is set exactly when there is a message.
        EXPECT_EQ(repeat.Found, QString::fromLatin1(c.message).size() > 0);
        EXPECT_EQ(repeat.Message, QString::fromLatin1(c.message));
    }
}

TEST_F(EditorTest, SaveRefusesARepeatedNumberNamingBothBoxes) {
    Create(Lotto649(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    form.AddButton->click();
    TypeDrawing({"01", "02", "03", "04", "05", "02"});
    form.SaveButton->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.startsWith("Number 2 and number 6 both hold 02"));
    // The focus goes to the later box of the repeated pair.
    EXPECT_EQ(form.focusWidget(), form.PText[5]);
    EXPECT_TRUE(form.AddingDrawing());
    form.AbortButton->click();
    EXPECT_EQ(Drawings().size(), 1u);
}

TEST_F(EditorTest, EnterPressesTheFocusedButtonButNeverSavesFromABox) {
    Create(Lotto649(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // With CalculateDate off, Add leaves the focus on the date box.
    form.CalculateDate->setChecked(false);
    QTest::keyClick(form.AddButton, Qt::Key_Return);
    ASSERT_TRUE(form.AddingDrawing());
    ASSERT_EQ(form.focusWidget(), form.DateEdit);
    Type(form.DateEdit, "02/08/2003");
    // Return and keypad Enter are both sent to the date box and to a number box; none of them
    // saves or closes the editor.
    for (QLineEdit* box : {form.DateEdit, form.PText[0]}) {
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_TRUE(form.AddingDrawing());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(announced_.empty());
    // Still only the one stored drawing.
    EXPECT_EQ(engine_.Count(), 1);

    // The last number moves the focus to Save; Enter there saves.
    TypeDrawing({"01", "02", "03", "04", "05", "06"});
    ASSERT_EQ(form.focusWidget(), form.SaveButton);
    QTest::keyClick(form.SaveButton, Qt::Key_Return);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(form.AddingDrawing());
    EXPECT_EQ(engine_.Count(), 2);
    // Keypad Enter on OK closes the editor, since nothing is pending.
    form.OKBtn->setFocus();
    QTest::keyClick(form.OKBtn, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(EditorTest, AbortingANewDrawingShowsTheDrawingTheUserWasOn) {
    Create(Lotto649(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    Store("02/08/2003", {"21", "22", "23", "24", "25", "26"});
    TDrawingsForm& form = OpenEditor();
    // Two Previous clicks from the newest reach the first drawing.
    form.PreviousButton->click();
    form.PreviousButton->click();
    ASSERT_EQ(form.DateEdit->text(), "02/01/2003");
    form.AddButton->click();
    // Only three numbers typed, so the new drawing is incomplete when it is dropped.
    TypeDrawing({"31", "32", "33"});
    form.AbortButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/01/2003");
    EXPECT_EQ(Boxes(), QStringList({"01", "02", "03", "04", "05", "06"}));
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 1");
    // The grid's current row goes back to the first drawing too.
    EXPECT_EQ(form.GridModel->CurrentRow(), 0);
}

TEST_F(EditorTest, TheGridOpensOnTheLatestDrawingSelectedAndFollowsTheCurrentOne) {
    Create(Lotto649(), 2);
    // More drawings than the grid shows at once.
    for (int day = 0; day < 60; ++day)
        Store(QDate(2003, 1, 1).addDays(day).toString(QStringLiteral("MM/dd/yyyy")),
              {"01", "02", "03", "04", "05", "06"});
    TDrawingsForm& form = OpenEditor();
    // Events are processed so the grid is laid out before its selection and geometry are read.
    QApplication::processEvents();
    // -1 when no row, or more than one, is selected.
    const auto selectedRow = [&form] {
        const QModelIndexList rows = form.DBGrid1->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].row() : -1;
    };
    const int last = form.GridModel->rowCount() - 1;
    EXPECT_EQ(selectedRow(), last);
    // The newest row's centre lies in the viewport, so the grid scrolled to it.
    const QRect shown = form.DBGrid1->visualRect(form.GridModel->index(last, 0));
    EXPECT_TRUE(form.DBGrid1->viewport()->rect().contains(shown.center()));
    form.PreviousButton->click();
    EXPECT_EQ(selectedRow(), last - 1);
}

TEST_F(EditorTest, TheGridPlacesEachSavedDrawingWithoutReadingTheTableAgain) {
    Create(Lotto649(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/08/2003", {"21", "22", "23", "24", "25", "26"});
    TDrawingsForm& form = OpenEditor();
    // The model's signals show how it placed each change; a reset would mean it read the table
    // again.
    int resets = 0;
    int inserts = 0;
    int moves = 0;
    QObject::connect(form.GridModel, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Rows of stored drawings inserted (the row of a drawing being added is not one).
    QObject::connect(form.GridModel, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first) {
                         inserts += form.GridModel->RecordAt(first) != 0 ? 1 : 0;
                     });
    QObject::connect(form.GridModel, &QAbstractItemModel::rowsMoved, [&] { ++moves; });
    const auto gridDates = [&form] {
        QStringList dates;
        for (int row = 0; row < form.GridModel->rowCount(); ++row)
            dates.append(form.GridModel->data(form.GridModel->index(row, 0)).toString());
        return dates;
    };
    kit::DialogRecorder recorder;
    // A new drawing at the end, one between two others, then a date changed so that the
    // drawing sorts elsewhere.
    form.AddButton->click();
    TypeDrawing({"31", "32", "33", "34", "35", "36"});
    // The first save is 02/12/2003, the Wednesday after 02/08, and lands at the end.
    form.SaveButton->click();
    form.CalculateDate->setChecked(false);
    form.AddButton->click();
    // The second, typed as 02/05/2003, lands between 02/01 and 02/08.
    Type(form.DateEdit, "02/05/2003");
    TypeDrawing({"11", "12", "13", "14", "15", "16"});
    form.SaveButton->click();
    ASSERT_TRUE(recorder.messages.empty()) << recorder.messages[0].text.toStdString();
    EXPECT_EQ(gridDates(), (QStringList{"02/01/2003", "02/05/2003", "02/08/2003", "02/12/2003"}));
    // Moving the engine to the first drawing puts the editor on 02/01/2003; its date is then
    // changed to 03/01/2003, so its row moves from first to last.
    engine_.GoTop();
    form.DateEdit->clear();
    Type(form.DateEdit, "03/01/2003");
    form.SaveButton->click();
    EXPECT_EQ(gridDates(), (QStringList{"02/05/2003", "02/08/2003", "02/12/2003", "03/01/2003"}));
    // No reset, one insert for each new drawing, one move for the changed date.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(moves, 1);
    // The rows are the table's drawings in date order, the current one selected.
    std::vector<std::uint32_t> rows;
    for (int row = 0; row < form.GridModel->rowCount(); ++row)
        rows.push_back(form.GridModel->RecordAt(row));
    // The rows match the table's visible records, in date order.
    EXPECT_EQ(rows, table_.VisibleRecords());
    EXPECT_EQ(form.GridModel->CurrentRow(), 3);
    EXPECT_EQ(announced_.back().TotalDrawings, 4);
}

TEST_F(EditorTest, ANewDrawingBeingAddedShowsInTheGrid) {
    Create(Lotto649(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    const auto selectedRow = [&form] {
        const QModelIndexList rows = form.DBGrid1->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].row() : -1;
    };
    // Add appends an unstored row for the new drawing and selects it.
    form.AddButton->click();
    ASSERT_EQ(form.GridModel->rowCount(), 3);
    // StoredRows counts only drawings in the table, 2 of the 3 rows.
    EXPECT_EQ(form.GridModel->StoredRows(), 2);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(form.GridModel->data(form.GridModel->index(2, 0)).toString(), "02/08/2003");
    // The new row has record 0 and shows the proposed date 02/08/2003.
    EXPECT_EQ(form.GridModel->RecordAt(2), 0u);
    form.AbortButton->click();
    // Abort removes the row and the selection goes back to the last stored drawing.
    EXPECT_EQ(form.GridModel->rowCount(), 2);
    EXPECT_EQ(selectedRow(), 1);

    kit::DialogRecorder recorder;
    form.AddButton->click();
    TypeDrawing({"21", "22", "23", "24", "25", "26"});
    form.SaveButton->click();
    ASSERT_EQ(form.GridModel->rowCount(), 3);
    // Saving turns row 2 into a stored drawing, holding 21 as its first number.
    EXPECT_EQ(form.GridModel->StoredRows(), 3);
    EXPECT_EQ(form.GridModel->data(form.GridModel->index(2, 1)).toString(), "21");
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(announced_.back().TotalDrawings, 3);
}

// The editor on `count` drawings a day apart from 01/01/2003, each holding its own day of the
// month as its first number, for the grid tests.
class EditorGridTest : public EditorTest {
protected:
    // The first call in a test creates the table, a later one recreates it. Drawing k's first
    // number is k % 49 + 1, padded to two digits: k = 0 gives 01, k = 48 gives 49 and k = 49 gives
    // 01 again.
    TDrawingsForm& OpenOn(int count) {
        if (table_.Active())
            Recreate(Lotto649(), 2);
        else
            Create(Lotto649(), 2);
        for (int k = 0; k < count; ++k)
            Store(DateOf(k), {QStringLiteral("%1").arg(k % 49 + 1, 2, 10, QLatin1Char('0')), "40",
                              "41", "42", "43", "44"});
        TDrawingsForm& form = OpenEditor();
        // Events are processed so the grid has settled before the test reads it.
        QApplication::processEvents();
        return form;
    }
    // Drawings are a day apart from 01/01/2003, so row k in date order holds that date plus k
    // days.
    static QString DateOf(int row) {
        return QDate(2003, 1, 1).addDays(row).toString(QStringLiteral("MM/dd/yyyy"));
    }
    // The grid's current row; the editor must show that row's drawing.
    int GridRow() const { return form_->DBGrid1->currentIndex().row(); }
    // The view's current index, the model's current row, the one selected row, the date box and
    // the draw number, row + 1, must all agree.
    void ExpectEditorOnRow(int row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(GridRow(), row);
        EXPECT_EQ(form_->GridModel->CurrentRow(), row);
        const QModelIndexList selected = form_->DBGrid1->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0].row(), row);
        EXPECT_EQ(form_->DateEdit->text(), DateOf(row));
        EXPECT_EQ(form_->DrawLabel->text(), QStringLiteral("Draw #: %1").arg(row + 1));
    }
};

TEST_F(EditorGridTest, TheKeysMoveTheDrawingShownAndSaveAndDeleteActOnIt) {
    TDrawingsForm& form = OpenOn(6);
    // The skip comes after OpenOn because ordered_ is set only when the table is created.
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    ExpectEditorOnRow(5);
    shelltest::ClickGridRow(*form.DBGrid1, 4);
    ExpectEditorOnRow(4);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(form.DBGrid1, Qt::Key_Up);
    ExpectEditorOnRow(1);
    EXPECT_EQ(Boxes(), QStringList({"02", "40", "41", "42", "43", "44"}));

    // Save stores the highlighted drawing's change, then shows the most recent one.
    kit::DialogRecorder recorder;
    form.PText[5]->selectAll();
    Type(form.PText[5], "45");
    form.SaveButton->click();
    ExpectEditorOnRow(5);
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(form.DBGrid1, Qt::Key_Up);
    ExpectEditorOnRow(1);
    EXPECT_EQ(Boxes(), QStringList({"02", "40", "41", "42", "43", "45"}));

    // Delete asks about the drawing shown, row 1; after the answer that drawing is gone and the
    // others remain.
    form.DeleteButton->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "Are you sure you want to delete the drawing on " + DateOf(1) + "?");
    QStringList dates;
    for (const QStringList& drawing : Drawings())
        dates.append(drawing[0]);
    EXPECT_EQ(dates, QStringList({DateOf(0), DateOf(2), DateOf(3), DateOf(4), DateOf(5)}));
}

TEST_F(EditorGridTest, TabLeavesTheGridAndKeepsTheDrawingShown) {
    TDrawingsForm& form = OpenOn(6);
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    // The form is made the active window so that keyboard focus follows the keys sent.
    QApplication::setActiveWindow(&form);
    shelltest::ClickGridRow(*form.DBGrid1, 3);
    form.DBGrid1->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form.DBGrid1);
    // Up from row 3 reaches row 2.
    QTest::keyClick(form.DBGrid1, Qt::Key_Up);
    ExpectEditorOnRow(2);
    // Tab takes the focus out of the grid without changing the drawing shown.
    QTest::keyClick(form.DBGrid1, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), form.DBGrid1);
    ExpectEditorOnRow(2);
    // Shift+Tab goes back into the grid, which still shows the same drawing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.DBGrid1);
    ExpectEditorOnRow(2);
}

struct GridKeyCase {
    const char* what;
    Qt::Key key;
    int from;
    int to; // -1: wherever the grid goes, as long as it moved
};

// Page Up and Page Down move by an amount that depends on the view's height, so only that they
// moved, and that the editor followed, is checked.
TEST_F(EditorGridTest, EveryKeyThatMovesTheGridMovesTheEditor) {
    const GridKeyCase cases[] = {
        {"Down", Qt::Key_Down, 10, 11},      {"Up", Qt::Key_Up, 10, 9},
        {"Home", Qt::Key_Home, 30, 0},       {"End", Qt::Key_End, 3, 59},
        {"Page Up", Qt::Key_PageUp, 59, -1}, {"Page Down", Qt::Key_PageDown, 0, -1},
    };
    // Sixty drawings, more than the grid shows at once.
    TDrawingsForm& form = OpenOn(60);
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    for (const GridKeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::ClickGridRow(*form.DBGrid1, c.from);
        ExpectEditorOnRow(c.from);
        QTest::keyClick(form.DBGrid1, c.key);
        const int row = GridRow();
        EXPECT_NE(row, c.from);
        if (c.to >= 0) {
            EXPECT_EQ(row, c.to);
        }
        ExpectEditorOnRow(row);
    }
    // Next and Previous go on from the row the keys reached, and the grid follows them.
    shelltest::ClickGridRow(*form.DBGrid1, 20);
    // Down from row 20 reaches 21, Next 22, and two Previous clicks 20, each followed by the grid.
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    form.NextButton->click();
    ExpectEditorOnRow(22);
    form.PreviousButton->click();
    form.PreviousButton->click();
    ExpectEditorOnRow(20);
    QTest::keyClick(form.DBGrid1, Qt::Key_Up);
    ExpectEditorOnRow(19);
}

TEST_F(EditorGridTest, AfterSaveAndDeleteTheKeysGoOnFromTheDrawingShown) {
    TDrawingsForm& form = OpenOn(4);
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    kit::DialogRecorder recorder;
    form.AddButton->click();
    TypeDrawing({"01", "02", "03", "04", "05", "06"});
    form.SaveButton->click();
    ASSERT_TRUE(recorder.messages.empty());
    ASSERT_EQ(form.DateEdit->text(), "01/08/2003"); // the next Wednesday or Saturday
    // The new drawing is row 4, after the four stored ones.
    EXPECT_EQ(GridRow(), 4);
    QTest::keyClick(form.DBGrid1, Qt::Key_Up);
    ExpectEditorOnRow(3);
    form.DeleteButton->click(); // the 01/04/2003 drawing goes; its follower takes its place
    EXPECT_EQ(form.DateEdit->text(), "01/08/2003");
    // The grid stays on row 3, now holding 01/08/2003, and Up goes on from there to row 2.
    EXPECT_EQ(GridRow(), 3);
    QTest::keyClick(form.DBGrid1, Qt::Key_Up);
    ExpectEditorOnRow(2);
}

struct GridLeaveCase {
    const char* what;
    bool adding; // a new drawing, else a change to the drawing shown
    kit::Answer answer;
    int row;            // the grid's row afterwards
    std::size_t stored; // drawings afterwards
};

// Each case opens on three drawings, 01/01 to 01/03, with the newest, row 2, shown; a change edits
// it in place, while Add puts a new drawing in row 3.
TEST_F(EditorGridTest, MovingTheGridAwayFromAnUnsavedDrawingAsksAsNextDoes) {
    const GridLeaveCase cases[] = {
        {"change, Cancel", false, kit::Answer::Cancel, 2, 3},
        {"change, No", false, kit::Answer::No, 1, 3},
        {"change, Yes", false, kit::Answer::Yes, 1, 3},
        {"new, Cancel", true, kit::Answer::Cancel, 3, 3},
        {"new, No", true, kit::Answer::No, 1, 3},
        {"new, Yes", true, kit::Answer::Yes, 1, 4},
    };
    for (const GridLeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // OpenOn recreates the table for each case, so the cases share no drawings.
        TDrawingsForm& form = OpenOn(3);
        if (!ordered_)
            GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
        kit::DialogRecorder recorder;
        // One answer is queued for the one question asked.
        recorder.answers.push_back(c.answer);
        if (c.adding) {
            form.AddButton->click();
            TypeDrawing({"01", "02", "03", "04", "05", "06"});
        } else {
            form.PText[0]->selectAll();
            Type(form.PText[0], "33");
        }
        // Up from the last drawing (or from the new drawing's row, Up twice) to drawing 2.
        QTest::keyClick(form.DBGrid1, Qt::Key_Up);
        // After No or Yes the first Up settles the new drawing and lands on row 2, and the second
        // reaches row 1; after Cancel the grid stays on the new drawing's row.
        if (c.adding && c.answer != kit::Answer::Cancel)
            QTest::keyClick(form.DBGrid1, Qt::Key_Up);
        ASSERT_GE(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].kind, "yesnocancel");
        // Events are processed so that any queued grid update is done before the row is read.
        QApplication::processEvents();
        EXPECT_EQ(GridRow(), c.row);
        EXPECT_EQ(form.GridModel->CurrentRow(), c.row);
        EXPECT_EQ(form.DBGrid1->selectionModel()->selectedRows().value(0).row(), c.row);
        // Only Cancel keeps the drawing pending, with its typed text still in box 1.
        EXPECT_EQ(form.HasPendingDrawing(), c.answer == kit::Answer::Cancel);
        if (c.answer == kit::Answer::Cancel)
            EXPECT_EQ(form.PText[0]->text(), c.adding ? "01" : "33");
        else
            EXPECT_EQ(form.DateEdit->text(), DateOf(1));
        // Abort drops a drawing Cancel kept; otherwise nothing is pending.
        form.AbortButton->click();
        const std::vector<QStringList> drawings = Drawings();
        EXPECT_EQ(drawings.size(), c.stored);
        // Drawing 3's first number stays 03 unless a Yes saved the change to 33.
        EXPECT_EQ(drawings[2][1], !c.adding && c.answer == kit::Answer::Yes ? "33" : "03");
    }
}

TEST_F(EditorGridTest, AClickOnAnotherRowThatTheUserCancelsLeavesTheHighlightOnTheDrawing) {
    TDrawingsForm& form = OpenOn(5);
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    kit::DialogRecorder recorder;
    recorder.answers.push_back(kit::Answer::Cancel);
    form.PText[0]->selectAll();
    Type(form.PText[0], "33");
    // A click on row 1 while a change is pending asks first; Cancel keeps the highlight, the
    // current row and the change on row 4.
    shelltest::ClickGridRow(*form.DBGrid1, 1);
    QApplication::processEvents();
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(GridRow(), 4);
    EXPECT_EQ(form.DBGrid1->selectionModel()->selectedRows().value(0).row(), 4);
    EXPECT_EQ(form.PText[0]->text(), "33");
    EXPECT_EQ(form.DateEdit->text(), DateOf(4));
}

class EditorDeleteTest : public EditorTest {
protected:
    // Three drawings, 02/01, 02/05 and 02/08/2003; the editor opens on the last.
    void SetUp() override {
        EditorTest::SetUp();
        Create(Lotto649(), 2);
        Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
        Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
        Store("02/08/2003", {"21", "22", "23", "24", "25", "26"});
    }
};

TEST_F(EditorDeleteTest, APackThatFailsIsToldAndTheCountsLeaveTheDeletedDrawingOut) {
    // Another user has the table open: the drawing is deleted, the file cannot be packed.
    tbl::TTable other;
    other.DatabaseName = table_.DatabaseName;
    other.TableName = table_.TableName;
    other.Open();
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    form.DeleteButton->click();
    // The delete question, then the message about the pack.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_TRUE(recorder.messages[1].text.startsWith(
        "The drawing on 02/08/2003 has been deleted, but the drawing file could not be packed"))
        << recorder.messages[1].text.toStdString();
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].TotalDrawings, 2);
    EXPECT_EQ(announced_[0].LastDrawDate, "02/05/2003");
    EXPECT_EQ(TotalDrawings, 2);
    EXPECT_EQ(form.GridModel->rowCount(), 2);
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
    // The record is still in the file, hidden; every count leaves it out.
    EXPECT_EQ(engine_.Count(), 3);
    // CountDrawings agrees with the shared total, 2, while engine_.Count still sees 3.
    EXPECT_EQ(CountDrawings(table_), 2);
    // Adding after it numbers the new drawing by the drawings there are.
    form.AddButton->click();
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 3");
    form.AbortButton->click();
    // The other table is closed last, after the editor has finished with the file.
    other.Close();
}

// The grid and the boxes are held while the drawing is deleted and the file packed; a deletion
// that fails (here another program holds the lock of the drawing's record) is told and lets
// them follow the table again.
TEST_F(EditorDeleteTest, ADeletionThatFailsIsToldAndTheGridFollowsTheTableAgain) {
    // The engine settings are saved, then the lock wait cut to one second with no prompt, so the
    // refused lock ends quickly and without a window; they are restored after Delete.
    const tbl::TEngineEnv settings = tbl::Env();
    tbl::Env().LockTimeoutSeconds = 1;
    tbl::Env().LockPrompt = false;
    // The table is reopened after the change, and its date order set again.
    table_.Close();
    table_.Open();
    if (ordered_)
        engine_.SetOrder(1);
    const std::string path = table_.DatabaseName + "/" + table_.TableName;
    std::int64_t other = -1;
    // The file is opened a second time, shared, through the file layer, which holds a lock of its
    // own.
    ASSERT_EQ(tbl::files::Open(path, tbl::files::OpenMode::Shared, &other),
              tbl::files::OpenResult::Opened);
    std::uint8_t header[12] = {};
    ASSERT_EQ(tbl::files::Read(other, 0, header, sizeof header), std::int64_t(sizeof header));
    // The dBASE header keeps the header length in bytes 8 and 9 and the record length in bytes 10
    // and 11, low byte first; record n starts at headerLength + (n - 1) * recordLength, so the
    // third at headerLength + 2 * recordLength.
    const std::uint32_t headerLength = header[8] | (header[9] << 8);
    const std::uint32_t recordLength = header[10] | (header[11] << 8);
    // The newest drawing is the third record.
    ASSERT_EQ(tbl::files::TryLock(other, headerLength + 2 * recordLength, recordLength, true), 0);

    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    form.DeleteButton->click();
    // The lock is released and the settings restored as soon as Delete returns, before the checks.
    tbl::files::Close(other);
    tbl::Env() = settings;
    ASSERT_EQ(recorder.messages.size(), 2u);
    // The second message, after the question, is the engine's error text.
    EXPECT_TRUE(recorder.messages[1].text.startsWith("6240"))
        << recorder.messages[1].text.toStdString();
    // No DrawingsWritten, the grid keeps all three rows, and Previous still moves the grid with
    // the editor.
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(form.GridModel->rowCount(), 3);
    form.PreviousButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(Drawings().size(), 3u);
}

TEST_F(EditorDeleteTest, AsksFirstAndNoChangesNothing) {
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // No answers the delete question.
    recorder.answers.push_back(kit::Answer::No);
    form.DeleteButton->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The delete question offers Yes and No only, no Cancel.
    EXPECT_EQ(recorder.messages[0].kind, "yesno");
    EXPECT_EQ(recorder.messages[0].text,
              "Are you sure you want to delete the drawing on 02/08/2003?");
    EXPECT_EQ(Drawings().size(), 3u);
    EXPECT_TRUE(announced_.empty());
}

TEST_F(EditorDeleteTest, DeletingInTheMiddleShowsTheNextDrawingAndUpdatesThePanels) {
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // Previous shows the middle drawing, 02/05/2003.
    form.PreviousButton->click();
    ASSERT_EQ(form.DateEdit->text(), "02/05/2003");
    form.DeleteButton->click();
    EXPECT_EQ(recorder.messages.size(), 1u);
    // The next drawing in date order takes its place as draw 2.
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
    const std::vector<QStringList> drawings = Drawings();
    ASSERT_EQ(drawings.size(), 2u);
    EXPECT_EQ(drawings[0][0], "02/01/2003");
    EXPECT_EQ(drawings[1][0], "02/08/2003");
    EXPECT_EQ(TotalDrawings, 2);
    // Two drawings, so the cutoff equals the total.
    EXPECT_EQ(DrawingCutoffCount, 2);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].LastDrawDate, "02/08/2003");
}

TEST_F(EditorDeleteTest, DeletingTheMostRecentShowsTheOneBefore) {
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // The editor opens on the newest drawing, 02/08/2003, so Delete takes it and the one before is
    // shown.
    form.DeleteButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
    EXPECT_EQ(TotalDrawings, 2);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].LastDrawDate, "02/05/2003");
}

TEST_F(EditorDeleteTest, DeletingEveryDrawingLeavesAnEmptyTable) {
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // Each Delete asks and removes the drawing shown.
    for (int k = 0; k < 3; ++k)
        form.DeleteButton->click();
    EXPECT_EQ(recorder.messages.size(), 3u);
    for (const auto& message : recorder.messages)
        EXPECT_EQ(message.kind, "yesno");
    EXPECT_TRUE(Drawings().empty());
    EXPECT_EQ(engine_.Count(), 0);
    EXPECT_EQ(TotalDrawings, 0);
    EXPECT_EQ(DrawingCutoffCount, 0);
    // With no drawings the last draw date is empty.
    EXPECT_EQ(announced_.back().LastDrawDate, "");
    EXPECT_EQ(form.DateEdit->text(), "");
    EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", ""}));
    // A fourth Delete on the empty table does nothing.
    form.DeleteButton->click();
    EXPECT_EQ(recorder.messages.size(), 3u);
    // And a drawing can be added again.
    form.AddButton->click();
    // An empty table proposes no date, so one is typed.
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 1");
    Type(form.DateEdit, "03/01/2003");
    TypeDrawing({"01", "02", "03", "04", "05", "06"});
    form.SaveButton->click();
    EXPECT_EQ(TotalDrawings, 1);
    EXPECT_EQ(announced_.back().LastDrawDate, "03/01/2003");
}

TEST_F(EditorDeleteTest, DeleteWhileAddingDropsTheNewDrawingOnly) {
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    form.AddButton->click();
    TypeDrawing({"01", "02", "03", "04", "05", "06"});
    // The question names the new drawing's proposed date, 02/12/2003, the Wednesday after 02/08;
    // the answer drops only the new drawing.
    form.DeleteButton->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "Are you sure you want to delete the drawing on 02/12/2003?");
    EXPECT_FALSE(form.AddingDrawing());
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(Drawings().size(), 3u);
}

// Date order walks records 2, 3, 1, 4; after deleting record 3 the editor must show record 1, the
// next by date, not record 4, the next in the file.
TEST_F(EditorTest, DeleteShowsTheDateOrderNeighbourWhateverTheRecordOrder) {
    Create(Lotto649(), 2);
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    // Stored out of date order: record 1 is the latest drawing, record 3 the middle one.
    Store("02/08/2003", {"21", "22", "23", "24", "25", "26"});
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    Store("02/12/2003", {"31", "32", "33", "34", "35", "36"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // The editor opens on 02/12/2003; two Previous clicks reach 02/05/2003.
    form.PreviousButton->click();
    form.PreviousButton->click();
    ASSERT_EQ(form.DateEdit->text(), "02/05/2003");
    ASSERT_EQ(form.DrawLabel->text(), "Draw #: 2");
    form.DeleteButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
    // Next from 02/08 reaches 02/12, so date order holds after the delete.
    form.NextButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/12/2003");
}

TEST_F(EditorTest, NavigatesInDateOrderAndStopsAtTheEnds) {
    Create(Lotto649(), 2);
    if (!ordered_)
        GTEST_SKIP() << "the index driver could not be loaded: the table has no date order";
    Store("02/08/2003", {"21", "22", "23", "24", "25", "26"});
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    // The editor opens on the newest, record 1; Next there stays put, as Previous does at the
    // first drawing.
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    form.NextButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 3");
    form.PreviousButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    form.PreviousButton->click();
    form.PreviousButton->click();
    EXPECT_EQ(form.DateEdit->text(), "02/01/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 1");
    EXPECT_EQ(Boxes(), QStringList({"01", "02", "03", "04", "05", "06"}));
    // The grid lists the drawings in date order and selects the one shown.
    EXPECT_EQ(form.GridModel->data(form.GridModel->index(2, 0)).toString(), "02/08/2003");
    EXPECT_EQ(form.DBGrid1->selectionModel()->selectedRows().value(0).row(), 0);
    // A click in the grid moves the editor there.
    shelltest::ClickGridRow(*form.DBGrid1, 1);
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
}

// What to do with a drawing not yet saved, for each command that would leave it.
enum class Leave { Next, Previous, Close };

struct QuestionCase {
    const char* what;
    Leave leave;
    kit::Answer answer;
    std::size_t stored; // drawings afterwards
    bool stays;         // the editor keeps the drawing pending
};

// Each case: one stored drawing, 02/05, Add proposing 02/08, six numbers typed, then Next,
// Previous or OK meeting the unsaved drawing.
TEST_F(EditorTest, LeavingAnUnsavedDrawingAsksWhetherToSaveIt) {
    const QuestionCase cases[] = {
        {"Next, Cancel", Leave::Next, kit::Answer::Cancel, 1, true},
        {"Next, No", Leave::Next, kit::Answer::No, 1, false},
        {"Next, Yes", Leave::Next, kit::Answer::Yes, 2, false},
        {"Previous, Cancel", Leave::Previous, kit::Answer::Cancel, 1, true},
        {"Previous, No", Leave::Previous, kit::Answer::No, 1, false},
        {"Previous, Yes", Leave::Previous, kit::Answer::Yes, 2, false},
        {"Close, Cancel", Leave::Close, kit::Answer::Cancel, 1, true},
        {"Close, No", Leave::Close, kit::Answer::No, 1, false},
        {"Close, Yes", Leave::Close, kit::Answer::Yes, 2, false},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Recreate(Powerball(), 2);
        Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
        // Reset for each case, since a Yes in an earlier case set it.
        TotalDrawings = -1;
        TDrawingsForm& form = OpenEditor();
        kit::DialogRecorder recorder;
        recorder.answers.push_back(c.answer);
        form.AddButton->click();
        TypeDrawing({"01", "02", "03", "04", "05", "06"});

        switch (c.leave) {
        case Leave::Next:
            form.NextButton->click();
            break;
        case Leave::Previous:
            form.PreviousButton->click();
            break;
        case Leave::Close:
            form.OKBtn->click();
            break;
        }
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].kind, "yesnocancel");
        EXPECT_EQ(recorder.messages[0].text,
                  "The drawing on 02/08/2003 has not been saved. Do you want to save it?");
        EXPECT_EQ(form.HasPendingDrawing(), c.stays);
        // The editor closes only on OK answered with something other than Cancel.
        EXPECT_EQ(form.isVisible(), c.leave != Leave::Close || c.stays);
        if (c.answer == kit::Answer::Yes) {
            EXPECT_EQ(TotalDrawings, 2);
            ASSERT_EQ(announced_.size(), 1u);
            EXPECT_EQ(announced_[0].LastDrawDate, "02/08/2003");
        } else {
            EXPECT_TRUE(announced_.empty());
        }
        if (c.stays) {
            // Abort drops the drawing Cancel kept, so the count below reads only stored drawings.
            form.AbortButton->click();
        } else if (c.leave == Leave::Close) {
            // After closing, the table is back in browse, with no record left in edit.
            EXPECT_EQ(table_.State(), tbl::TDataSetState::dsBrowse);
        }
        EXPECT_EQ(Drawings().size(), c.stored);
    }
}

TEST_F(EditorTest, AddAndPrintAskAboutAnUnsavedDrawingToo) {
    Create(Powerball(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // Answers are used in order: Cancel for the second Add, Cancel for Print, No for the third
    // Add.
    recorder.answers = {kit::Answer::Cancel, kit::Answer::Cancel, kit::Answer::No};
    form.AddButton->click();
    TypeDrawing({"01", "02", "03"});

    form.AddButton->click(); // Cancel: the typed numbers stay
    EXPECT_EQ(Boxes(), QStringList({"01", "02", "03", "", "", ""}));
    form.PrintButton->click(); // Cancel: nothing is printed
    // Cancel stops Print before the print options window opens.
    EXPECT_EQ(recorder.modalCount, 0);
    EXPECT_EQ(Boxes(), QStringList({"01", "02", "03", "", "", ""}));
    form.AddButton->click(); // No: dropped, and a fresh drawing is begun
    EXPECT_EQ(recorder.messages.size(), 3u);
    for (const auto& message : recorder.messages)
        EXPECT_EQ(message.kind, "yesnocancel");
    EXPECT_TRUE(form.AddingDrawing());
    EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", ""}));
    // The fresh drawing gets the proposed date again.
    EXPECT_EQ(form.DateEdit->text(), "02/08/2003");
    form.AbortButton->click();
    EXPECT_EQ(Drawings().size(), 1u);
}

TEST_F(EditorTest, ClosingAfterARefusedSaveKeepsTheEditorOpen) {
    Create(Powerball(), 2);
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    form.AddButton->click();
    // An empty table proposes no date, so one is typed.
    Type(form.DateEdit, "02/08/2003");
    TypeDrawing({"01", "02", "03", "04", "05", "99"});
    form.OKBtn->click();
    // OK asks first; the save that follows refuses 99, and the editor stays open with the focus on
    // the Powerball box.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text,
              "The Powerball holds '99', which is not a number from 1 to 45.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.AddingDrawing());
    EXPECT_EQ(form.focusWidget(), form.B1Text);
    EXPECT_EQ(engine_.Count(), 0);
}

TEST_F(EditorTest, ChangingAStoredDrawingAndMovingAwayAsksToo) {
    Create(Lotto649(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    // No for the first question, Yes for the second.
    recorder.answers = {kit::Answer::No, kit::Answer::Yes};

    form.PText[0]->selectAll();
    Type(form.PText[0], "44");
    form.PreviousButton->click(); // No: the change is dropped, the editor moves
    EXPECT_EQ(form.DateEdit->text(), "02/01/2003");
    form.PText[5]->selectAll();
    // Box 6 of 02/01/2003 is changed, and Next then saves it.
    Type(form.PText[5], "49");
    form.NextButton->click(); // Yes: saved, then on to the next drawing
    EXPECT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    EXPECT_EQ(Boxes(), QStringList({"11", "12", "13", "14", "15", "16"}));
    const std::vector<QStringList> drawings = Drawings();
    EXPECT_EQ(drawings[0], QStringList({"02/01/2003", "01", "02", "03", "04", "05", "49"}));
    EXPECT_EQ(drawings[1], QStringList({"02/05/2003", "11", "12", "13", "14", "15", "16"}));
}

TEST_F(EditorTest, ClosingLeavesNoPendingRecordForOtherWindowsToPost) {
    Create(Powerball(), 2);
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    recorder.answers.push_back(kit::Answer::No);
    form.AddButton->click();
    Type(form.PText[0], "01");
    // OK answered No drops the new drawing and closes the editor.
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
    // The editor is destroyed before the table is checked.
    form_.reset();
    EXPECT_EQ(table_.State(), tbl::TDataSetState::dsBrowse);
    // Another window walking the table posts nothing.
    engine_.GoTop();
    engine_.GoBottom();
    EXPECT_EQ(engine_.Count(), 1);
}

TEST_F(EditorTest, TheCalendarSetsTheDateOfTheDrawing) {
    Create(Powerball(), 2);
    Store("01/31/2003", {"11", "12", "13", "14", "15", "16"});
    TDrawingsForm& form = OpenEditor();
    kit::DialogRecorder recorder;
    TCalendarDate opened;
    // The hook records the date the calendar opened on and presses its up button once.
    recorder.onModal = [&](QDialog& dialog) {
        auto& calendar = dynamic_cast<TCalendarForm&>(dialog);
        opened = calendar.Date();
        calendar.SpinButton1->UpButton->click();
        return int(QDialog::Accepted);
    };
    form.SpeedButton1->click();
    // The calendar opens on the date box's date, that of the shown drawing, 01/31/2003.
    EXPECT_EQ(opened, (TCalendarDate{2003, 1, 31}));
    // One step up from 01/31/2003 gives 02/28/2003, the last day of February.
    EXPECT_EQ(form.DateEdit->text(), "02/28/2003");
    EXPECT_TRUE(form.HasPendingDrawing());
    // Save writes the new date over the only stored drawing.
    form.SaveButton->click();
    EXPECT_EQ(Drawings()[0][0], "02/28/2003");

    // A date box that holds no date opens the calendar on today.
    form.DateEdit->setText("13/45/2003");
    recorder.onModal = [&](QDialog& dialog) {
        opened = dynamic_cast<TCalendarForm&>(dialog).Date();
        return int(QDialog::Rejected);
    };
    form.SpeedButton1->click();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(opened, (TCalendarDate{today.year(), today.month(), today.day()}));
    // Rejecting the calendar leaves the box as it was and shows no message.
    EXPECT_EQ(form.DateEdit->text(), "13/45/2003");
    EXPECT_TRUE(recorder.messages.empty());
}

// ---------------------------------------------------------------------------------------------
// The drawing list

class DrawingListTest : public EditorTest {
protected:
    // Prints through the editor's Print button: the range dialog answered with All, or with
    // Range from..to; the report setup window is where the test reads the report.
    std::optional<kit::TRecordedReport> Print(std::optional<std::pair<QString, QString>> range) {
        // Every modal is intercepted: print options are answered All, or Range with the given
        // bounds; any other window is taken as the report setup, where the report is generated and
        // the window rejected. If the print ends before the setup window, the result stays empty.
        kit::DialogRecorder recorder;
        std::optional<kit::TRecordedReport> report;
        recorder.onModal = [&](QDialog& dialog) {
            if (auto* options = qobject_cast<TPrintOptions*>(&dialog)) {
                EXPECT_EQ(options->windowTitle(), "Print Options");
                EXPECT_FALSE(options->PrintRangeForSearch);
                if (range) {
                    options->RangeButton->click();
                    options->FromText->setText(range->first);
                    options->ToText->setText(range->second);
                }
                return int(QDialog::Accepted);
            }
            EXPECT_EQ(dialog.windowTitle(), "Drawing List Setup");
            report = form_->ReportSystem1.Generate();
            return int(QDialog::Rejected);
        };
        form_->PrintButton->click();
        // The messages are kept for tests that check why a print ended.
        messages_ = recorder.messages;
        return report;
    }

    // The numbered lines of a report: each bold position run with the line's rest.
    struct Line {
        // Where the number run starts: its page and its X and Y on it.
        int Page;
        double X;
        double Y;
        QString Number;
        QString Text;
    };
    // A bold run ending in ")  " is a line number, as DrawingListNumber makes it; the next run is
    // the line's text if it is not bold. The bold title does not end so and is skipped.
    static std::vector<Line> Lines(const kit::TRecordedReport& report) {
        std::vector<Line> lines;
        const std::vector<kit::TReportRun>& runs = report.Runs;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (!runs[k].Bold || !runs[k].Text.endsWith(")  "))
                continue;
            Line line{runs[k].Page, runs[k].X, runs[k].Y, runs[k].Text, {}};
            if (k + 1 < runs.size() && !runs[k + 1].Bold)
                line.Text = runs[k + 1].Text;
            lines.push_back(line);
        }
        return lines;
    }

    // Drawings on consecutive days from 01/01/2003, each holding the same numbers.
    void StoreDays(int count, const QStringList& numbers) {
        std::int32_t day = Day(2003, 1, 1);
        for (int k = 0; k < count; ++k)
            Store(QString::fromStdString(xb::JulianToText(day++)), numbers);
    }

    std::vector<kit::DialogRecorder::Message> messages_;
};

TEST_F(DrawingListTest, PrintsEveryDrawingNumberedWithItsHeader) {
    Create(Lotto649(), 2);
    Store("02/01/2003", {"01", "02", "03", "04", "05", "06"});
    Store("02/05/2003", {"11", "12", "13", "14", "15", "16"});
    Store("02/08/2003", {"21", "22", "23", "24", "25", "26"});
    TDrawingsForm& form = OpenEditor();
    // The editor is moved to draw 2 before printing, to show that printing leaves it there.
    form.PreviousButton->click();
    const auto report = Print(std::nullopt);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->PageCount, 1);
    const QStringList page = report->PageLines(1);
    ASSERT_GE(page.size(), 2);
    EXPECT_EQ(page[0], QDate::currentDate().toString("MM/dd/yyyy") + " Sortilan Page 1");
    EXPECT_EQ(page[1], "Lotto Drawing List");
    const std::vector<Line> lines = Lines(*report);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Number, "00001)  ");
    EXPECT_EQ(lines[0].Text, "02/01/2003  01 02 03 04 05 06 ");
    EXPECT_EQ(lines[2].Number, "00003)  ");
    EXPECT_EQ(lines[2].Text, "02/08/2003  21 22 23 24 25 26 ");
    // The first line starts at the body top, Y 1.5; the next lies below it.
    EXPECT_NEAR(lines[0].Y, 1.5, 1e-9);
    EXPECT_GT(lines[1].Y, lines[0].Y);
    // The title is bold and underlined, the drawing text plain.
    for (const kit::TReportRun& run : report->Runs) {
        if (run.Text == "Lotto Drawing List") {
            EXPECT_TRUE(run.Bold);
            EXPECT_TRUE(run.Underline);
        }
        // Y > 1 leaves out the page header, whose date may also start with "02/0".
        if (run.Text.startsWith("02/0") && run.Y > 1) {
            EXPECT_FALSE(run.Bold);
        }
    }
    // Printing leaves the editor where it was.
    EXPECT_EQ(form.DateEdit->text(), "02/05/2003");
    EXPECT_EQ(form.DrawLabel->text(), "Draw #: 2");
}

struct RangeCase {
    const char* what;
    const char* from;
    const char* to;
    std::vector<int> printed;
};

TEST_F(DrawingListTest, PrintsTheRangeAsked) {
    Create(Lotto649(), 2);
    StoreDays(5, {"01", "02", "03", "04", "05", "06"});
    // Bounds are drawing numbers: From above To prints nothing, a To past the end stops at the
    // last drawing, a From below 1 starts at the first, and blanks around a bound are ignored.
    const RangeCase cases[] = {
        {"inside", "2", "4", {2, 3, 4}},       {"one drawing", "3", "3", {3}},
        {"From above To", "4", "2", {}},       {"To past the end", "4", "99", {4, 5}},
        {"From past the end", "7", "9", {}},   {"From below 1", "0", "2", {1, 2}},
        {"blanks around", " 2 ", "3", {2, 3}},
    };
    OpenEditor();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto report = Print(std::pair{QString(c.from), QString(c.to)});
        ASSERT_TRUE(report);
        EXPECT_EQ(report->PageCount, 1);
        EXPECT_EQ(report->PageLines(1).value(1), "Lotto Drawing List");
        std::vector<int> printed;
        for (const Line& line : Lines(*report))
            printed.push_back(line.Number.left(5).toInt());
        EXPECT_EQ(printed, c.printed);
    }
}

TEST_F(DrawingListTest, ARangeThatIsNoNumberEndsThePrintWithAMessage) {
    Create(Lotto649(), 2);
    StoreDays(2, {"01", "02", "03", "04", "05", "06"});
    OpenEditor();
    // A From that is not an integer ends the print with a message before the setup window opens,
    // so there is no report.
    const auto report = Print(std::pair{QString("abc"), QString("2")});
    EXPECT_FALSE(report);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "'abc' is not a valid integer value");
}

TEST_F(DrawingListTest, AnEmptyTablePrintsTheHeaderAlone) {
    Create(Powerball(), 2);
    OpenEditor();
    const auto report = Print(std::nullopt);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->PageCount, 1);
    // Only the two header lines: the date line and the title.
    EXPECT_EQ(report->PageLines(1).size(), 2);
    EXPECT_TRUE(Lines(*report).empty());
}

struct ColumnCase {
    const char* what;
    TLotteryInfo info;
    int width;
    QStringList numbers;
    int columns;
};

// 150 drawings per lottery, enough to fill more than one column.
TEST_F(DrawingListTest, FillsColumnsByTheNumbersDrawnThenPages) {
    const ColumnCase cases[] = {
        {"Pick 3", Pick3(), 1, {"1", "2", "3"}, 3},
        {"6/49", Lotto649(), 2, {"01", "02", "03", "04", "05", "06"}, 2},
        {"10 numbers",
         Keno10(),
         2,
         {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"},
         1},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        Recreate(c.info, c.width);
        StoreDays(150, c.numbers);
        OpenEditor();
        const auto report = Print(std::nullopt);
        ASSERT_TRUE(report);
        const std::vector<Line> lines = Lines(*report);
        ASSERT_EQ(lines.size(), 150u);
        // The distinct X values on page 1 are its columns; perColumn counts the lines of the first
        // column.
        std::set<double> columnsOnPage1;
        int perColumn = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].Number, DrawingListNumber(static_cast<int>(k) + 1));
            if (lines[k].Page == 1)
                columnsOnPage1.insert(lines[k].X);
            if (lines[k].Page == 1 && lines[k].X == lines[0].X)
                ++perColumn;
        }
        EXPECT_EQ(static_cast<int>(columnsOnPage1.size()), c.columns);
        // A column runs down from the body top; the next column, or page, starts at the top.
        ASSERT_GT(perColumn, 10);
        // lines[perColumn] is the first line after the first column: the top of the second column,
        // or of page 2 when there is one column.
        EXPECT_NEAR(lines[perColumn].Y, 1.5, 1e-9);
        if (c.columns > 1) {
            EXPECT_GT(lines[perColumn].X, lines[0].X);
        } else {
            EXPECT_EQ(lines[perColumn].Page, 2);
        }
        // Every page starts with the page header.
        EXPECT_EQ(report->PageCount, (150 + perColumn * c.columns - 1) / (perColumn * c.columns));
        for (int page = 1; page <= report->PageCount; ++page)
            EXPECT_TRUE(report->PageLines(page).value(0).endsWith(QString("Page %1").arg(page)));
    }
}

} // namespace

namespace {

// The editor's questions name the drawing by its date, or call it new while its date is blank.
TEST(DrawingQuestionsTest, NameTheDrawingOrCallItNew) {
    // A date as the editor's date box holds it, with the unsaved and delete questions it must
    // give.
    struct TCase {
        const char* date;
        const char* unsaved;
        const char* remove;
    };
    // A blank date mask or an empty date makes both questions speak of the new drawing.
    const TCase cases[] = {
        {"02/03/2024", "The drawing on 02/03/2024 has not been saved. Do you want to save it?",
         "Are you sure you want to delete the drawing on 02/03/2024?"},
        {"  /  /    ", "The new drawing has not been saved. Do you want to save it?",
         "Are you sure you want to delete the new drawing?"},
        {"", "The new drawing has not been saved. Do you want to save it?",
         "Are you sure you want to delete the new drawing?"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(shell::UnsavedDrawingQuestion(QLatin1String(c.date)), QLatin1String(c.unsaved));
        EXPECT_EQ(shell::DeleteDrawingQuestion(QLatin1String(c.date)), QLatin1String(c.remove));
    }
}

} // namespace
