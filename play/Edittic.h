// The ticket editor: shows the tickets of one ticket file with their sums and odd and even
// counts beside the drawing averages, edits, adds and deletes tickets, narrows the list with a
// sum filter and an odd filter, saves the list shown and prints it.
//
// Two lists: TicketList holds the file's tickets, TicketList2 the filtered view, shown while
// either filter is on "Range". Changes made in the filtered view stay there until both filters
// go back to "All" (or the view is made again from the full list): the user is then asked
// whether to carry them to the full list, matched by ticket number. Closing with unsaved
// changes asks first.
#ifndef SORTILAN_PLAY_EDITTIC_H
#define SORTILAN_PLAY_EDITTIC_H

#include "kit/Report.h"
#include "play/TicketListModel.h"
#include "play/core/TicketFile.h"

#include <QDialog>

#include <optional>
#include <set>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;

namespace shell {
struct TLotteryInfo;
}
namespace tbl {
class TEngine;
}

namespace play {

// The drawing averages over the `window` latest drawings of the engine's table: the mean sum
// and the mean count of odd numbers over the positions P1..P<regularCount>. nullopt when the
// window is empty or the table cannot be read.
struct TDrawingAverages {
    double Sum = 0;
    double Odd = 0;
};
std::optional<TDrawingAverages> DrawingAverages(tbl::TEngine& engine, int regularCount, int window);

// The label texts by the file's game type.
QString TicketTypeLabel(int gameType, int k);
// The bonus note; empty when the type shows none.
QString TicketBonusLabel(int gameType, int k);

// Columns of the ticket printout.
int TicketPrintColumns(int k, const shell::TLotteryInfo* openSet);

// A filter bound as typed, rounded to the nearest integer (halves to even) and kept within
// what any ticket can reach. Raises kit::EConvertError for text that is no number.
int FilterBound(const QString& text);

class TEditTicForm : public QDialog {
    Q_OBJECT
public:
    // `file` has been read whole from `path`. `openSet` and `engine` are the open drawing set
    // and its table, for the averages and the printout (null when none is open).
    TEditTicForm(const QString& path, TTicketFile file, const shell::TLotteryInfo* openSet,
                 tbl::TEngine* engine, QWidget* parent = nullptr);

    QListView* TicketList;
    QListView* TicketList2;
    TTicketListModel* TicketListModel;
    TTicketListModel* TicketList2Model;
    QLabel* TicketsLabel;
    QGroupBox* GroupBox3;
    std::vector<QLineEdit*> Edits; // Edit1 .. (ten, or one per number and the bonus)
    QLabel* TicketSum;
    QLabel* TicketOdd;
    QLabel* TicketEven;
    QLabel* TypeLabel;
    QLabel* BonusLabel;
    QGroupBox* SumFilter;
    QRadioButton* AllSumsBtn;
    QRadioButton* RangeSumBtn;
    QLineEdit* FromSum;
    QLineEdit* ToSum;
    QLabel* AverageSumLabel;
    QGroupBox* OddFilter;
    QRadioButton* AllOddBtn;
    QRadioButton* RangeOddBtn;
    QLineEdit* FromOdd;
    QLineEdit* ToOdd;
    QLabel* AverageOddLabel;
    QPushButton* AddButton;
    QPushButton* DeleteButton;
    QPushButton* SaveButton;
    QPushButton* PrintButton;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

    // Editor state.
    int FileNumbersPerTicket = 0;
    int FileGameType = 0;
    QByteArray FileDescription;
    int SelectedTicket = 0;
    int SumLow = 10000, SumHigh = 0, OddLow = 100, OddHigh = 0;
    int LoadedSumLow = 0, LoadedSumHigh = 0, LoadedOddLow = 0, LoadedOddHigh = 0;

    // The list shown and its model.
    bool Filtered() const;
    QListView* VisibleList() const;
    TTicketListModel& VisibleModel() const;
    // The edit that holds the bonus; null when the file has no bonus column.
    QLineEdit* BonusEdit() const;
    bool Modified() const { return modified_; }

public slots:
    void FormActivate();
    void TicketListClick();
    void TicketList2Click();
    void AddToList();
    void AddButtonClick();
    void DeleteButtonClick();
    void AllSumsBtnClick();
    void RangeSumBtnClick();
    void FromSumExit();
    void AllOddBtnClick();
    void RangeOddBtnClick();
    void FromOddExit();
    void SaveButtonClick();
    void PrintButtonClick();
    void HelpBtnClick();
    // Closing: asks about unsaved changes first.
    void done(int result) override;

public:
    void ReportSystem1PrintHeader(kit::TBaseReport& report);
    void ReportSystem1Print(kit::TBaseReport& report);
    // Saves the list shown to `path` (the save after its dialog). False when the user
    // declined or the file could not be written (the message was shown).
    bool SaveTo(const QString& path);

private:
    void FormCreate(TTicketFile file);
    void ShowAverages();
    // Shows the selected ticket of `list` in the edits; the select step of a list or a ticket
    // command moves the focus to Edit1, a filter step leaves it where it is (a filter step
    // never puts the next keys into a ticket).
    void Select(QListView* list, bool focusTicket = true);
    void ShowCounts(int sum, int odd, int even);
    void ClearTicket(bool disable);
    void SetEditsEnabled(bool enabled);
    void ShowFiltered(bool filtered);
    void SelectRow(int row, bool focusTicket = true);
    // Applies a filter step: the sum or odd bounds were left.
    void FilterExit(bool sum);
    void AllClick(bool sum);
    void RangeClick(bool sum);
    // Asks whether to carry the filtered view's changes to the full list; false on Cancel.
    bool SettleFilteredChanges();
    void CarryFilteredChanges();
    void MarkChanged();
    // Runs the rebuild when an edit holds the focus (a button reached by its key, closing).
    void CommitEdit();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString path_;
    const shell::TLotteryInfo* openSet_;
    tbl::TEngine* engine_;
    TTicketLayout layout_;
    bool busy_ = false;     // a refused entry or bound is showing its message: no exits meanwhile
    bool modified_ = false; // changes since the load or the last save
    bool filteredChanged_ = false; // changes in TicketList2 since it was made
    // TicketList2's first lines came from TicketList (matched back by ticket number); the
    // lines after them were added in the view.
    std::size_t filterOriginRows_ = 0;
    std::set<std::uint32_t> filterDeleted_; // numbers of those first lines deleted in the view
};

} // namespace play

#endif
