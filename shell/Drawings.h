// The drawing editor: the user steps through the drawings of the open lottery in date order,
// adds a drawing (its date proposed from the lottery's draw days), types its numbers with the
// focus moving on by itself, saves, aborts, deletes, and prints a numbered list of drawings.
#ifndef SORTILAN_SHELL_DRAWINGS_H
#define SORTILAN_SHELL_DRAWINGS_H

#include "engine/TblEngine.h"
#include "kit/Report.h"
#include "shell/LotteryInfo.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace shell {

class TDataBinder;
class TGridCursor;
class TTableModel;

// 1 for Sunday .. 7 for Saturday.
int WeekdayOf(std::int32_t julian);

// The date proposed for the drawing after the one of `last`: the first day after it whose
// weekday is a draw day (Sunday first), at most seven days on; nullopt when no day is one.
std::optional<std::int32_t> CalculateNextDrawDate(std::int32_t last,
                                                  const std::array<bool, 7>& drawDays);

// A box's text after it is left: one character in a two-wide field gets a leading zero.
QString ZeroFilled(const QString& text, int fieldWidth);

// What a number box of the editor holds: a regular number (position 1 .. RegularCount) or a
// bonus number (position RegularCount + 1 .. NumbersDrawn).
struct TNumberBox {
    int Position = 1; // the field P<Position>
    bool Bonus = false;
    int BonusIndex = 0; // 1 or 2 for the bonus boxes
};

// The name a message gives a box: "Number 3", "The bonus number", "Bonus number 2",
// "The Powerball".
QString NumberBoxName(const TLotteryInfo& info, const TNumberBox& box);

// Checks what a number box holds against the lottery: digits within LowestNumber ..
// HighestNumber for regular numbers and up to HighestBonus for a bonus ball of its own (a pool
// bonus may be any number of the pool); a card ("AC", "10H") in card games; a card rank for
// the bonus of the Tri-State card game. Returns the message naming the box, empty when the
// text is good.
QString CheckDrawnNumber(const TLotteryInfo& info, const TNumberBox& box, const QString& text);
// Checks the date box; returns the message, empty when the text is a date.
QString CheckDrawDate(const QString& text);

// Whether the lottery's numbers are drawn without replacement: its definition does not allow
// duplicates and it is no digit game (Pick 3 and Pick 4 repeat digits).
bool DrawnWithoutRepeats(const TLotteryInfo& info);
// A number box and what it holds.
struct TBoxText {
    TNumberBox Box;
    QString Text;
};
// The first number that repeats one drawn before it from the same pool, in a lottery drawn
// without repeats; Found false when there is none. The message names both boxes.
struct TRepeat {
    bool Found = false;
    TNumberBox First;
    TNumberBox Second;
    QString Message;
};
TRepeat FindRepeatedNumber(const TLotteryInfo& info, const std::vector<TBoxText>& boxes);

// The message after a delete whose pack failed.
QString PackFailedMessage(const QString& date, const QString& reason);
// The editor's questions about the drawing whose date box holds `dateText` (a blank date is
// "the new drawing"): before leaving it unsaved, and before deleting it.
QString UnsavedDrawingQuestion(const QString& dateText);
QString DeleteDrawingQuestion(const QString& dateText);

// The drawing list: columns by the numbers drawn (3 for 3 or 4, 2 for 5 to 8, else 1), the
// position printed before each line, and the rest of the line (date, two blanks, each number
// as the table gives it followed by one blank).
int DrawingListColumns(int numbersDrawn);
QString DrawingListNumber(int position);
QString DrawingListText(const QString& dateText, const QStringList& numbers);

// The page header of the drawing list, and its body for the drawings at positions
// from .. to in date order (none when from > to; positions outside the table are skipped).
// The body walks `table` and returns it to the drawing it was on, with its controls frozen
// meanwhile.
void PrintDrawingListHeader(kit::TBaseReport& report, const QString& description);
void PrintDrawingList(kit::TBaseReport& report, tbl::TTable& table, tbl::TEngine& engine,
                      int numbersDrawn, int from, int to);

// The counts the status panels and the shared values follow.
struct TDrawingTotals {
    std::int32_t TotalDrawings = 0;
    std::int32_t DrawingCutoffCount = 0; // the smaller of TotalDrawings and 50
    QString LastDrawDate;                // mm/dd/yyyy of the most recent drawing; "" when none
};

// Counts the drawings of the table (deleted ones not counted, packed away or not) and reads the
// most recent one's date; the table is left on the most recent drawing.
TDrawingTotals ReadDrawingTotals(tbl::TEngine& engine);
// The totals for a table known to hold `drawings` drawings; the table is left on the most
// recent one.
TDrawingTotals DrawingTotalsOf(tbl::TEngine& engine, std::int32_t drawings);
// Sets the shared values TotalDrawings and DrawingCutoffCount from the totals.
void ApplyDrawingTotals(const TDrawingTotals& totals);

class TDrawingsForm : public QDialog {
    Q_OBJECT
public:
    // Sets the editor up for the lottery on the open drawing table: the boxes shown and bound,
    // their widths and labels, and the table on its most recent drawing.
    TDrawingsForm(tbl::TTable& table, tbl::TEngine& engine, const TLotteryInfo& info,
                  QWidget* parent = nullptr);
    ~TDrawingsForm() override;

    // True from Add until the new drawing is saved, dropped or deleted.
    bool AddingDrawing() const { return addingDrawing_; }
    // True while the boxes hold a new drawing or changes not yet saved.
    bool HasPendingDrawing() const { return addingDrawing_ || modified_; }

    QLineEdit* DateEdit;
    QToolButton* SpeedButton1; // calendar
    QCheckBox* CalculateDate;
    QLabel* DrawLabel;
    std::array<QLineEdit*, 22> PText; // P1Text .. P22Text
    QLabel* BonusLabel;
    QLineEdit* B1Text;
    QLineEdit* B2Text;
    QLabel* R1;
    QLabel* R2;
    QLabel* W1;
    QLabel* W2;
    QLabel* B1;
    QLabel* B2;
    QTableView* DBGrid1;
    QPushButton* AddButton;
    QPushButton* SaveButton;
    QPushButton* AbortButton;
    QPushButton* DeleteButton;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* PrintButton;
    QPushButton* OKBtn;
    QPushButton* HelpBtn;

    TDataBinder* DataSource1;
    TTableModel* GridModel;
    kit::TReportSystem ReportSystem1;

signals:
    // A drawing was written or deleted; the totals are those of the table afterwards. The
    // shared values have been set already; the main window shows the totals in its panels.
    void DrawingsWritten(const shell::TDrawingTotals& totals);

public slots:
    void FormActivate();
    void AddButtonClick();
    void SaveButtonClick();
    void AbortButtonClick();
    void DeleteButtonClick();
    void NextButtonClick();
    void PreviousButtonClick();
    void SpeedButton1Click();
    void PrintButtonClick();
    void HelpBtnClick();
    // The number boxes: a change of text (typed by the user) and leaving the box. `box` is
    // 0..21 for P1Text .. P22Text, 22 and 23 for B1Text and B2Text.
    void NumberTextChange(int box);
    void NumberTextExit(int box);

    // Closing asks about a drawing not yet saved; Cancel keeps the editor open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Box(int box) const;
    TNumberBox BoxInfo(int box) const;
    QString FieldOf(int box) const;
    QWidget* NextFocusAfter(int box) const;
    void SetUpForLottery();
    void FitGridColumns();
    void ShowDrawLabel(std::int32_t number);
    void BoxesReloaded();
    // Moves the editor to the drawing of a grid row the user went to; false when the user kept
    // an unsaved drawing (or the row is the new drawing's own).
    bool GridRowActivated(int row);
    // Asks whether to save the pending drawing: true when the caller may go on (saved or
    // dropped), false when the user chose Cancel or the drawing could not be saved.
    bool ResolvePendingDrawing();
    // Validates the boxes, writes the pending drawing and brings the counts up to date; false
    // (after a message naming the box) when a box is wrong.
    bool SavePendingDrawing(bool showMostRecent);
    void DropPendingDrawing();
    void GoToPosition(std::int32_t position);
    void Announce(const TDrawingTotals& totals);
    void Focus(QWidget* widget);
    void HoldBoxes(bool hold);

    tbl::TTable& table_;
    tbl::TEngine& engine_;
    TLotteryInfo info_;
    TGridCursor* gridCursor_ = nullptr;
    bool addingDrawing_ = false;
    bool modified_ = false;
    bool holdBoxes_ = false;
    std::int32_t drawings_ = 0;    // the drawings of the table, kept as they are saved and deleted
    std::uint32_t leftRecord_ = 0; // the drawing shown when Add was pressed
    int printFrom_ = 1;
    int printTo_ = 0;
};

} // namespace shell

#endif
