// The winnings file: the user's record of money won and lost, one entry per date with a
// comment, the amount won and the amount lost, in a table the user names (in the program
// folder unless the user picks another) with its date index beside it. The main window's File
// and Edit menus create, delete and open one; the winnings editor (TWinningsForm) adds, changes,
// deletes, totals and prints the entries. The lottery does not matter to it.
//
// Every step uses the folder the user picked. A winnings command never touches a drawing file
// set: tables with a lottery definition beside them, and the open drawing table, are refused.
#ifndef SORTILAN_SHELL_WINNINGS_H
#define SORTILAN_SHELL_WINNINGS_H

#include "engine/TblEngine.h"
#include "kit/Report.h"
#include "shell/DataBinding.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace shell {

class TMainForm;

// The layout: ENTRYDATE (date), COMMENT (40 characters), WON and LOST (15 wide, 2 decimals),
// indexed by the tag DATETAG on ENTRYDATE in the table's own index file.
std::vector<tbl::TFieldDef> WinningsTableFields();
inline constexpr char WinningsDateField[] = "ENTRYDATE";
inline constexpr char WinningsCommentField[] = "COMMENT";
inline constexpr char WinningsWonField[] = "WON";
inline constexpr char WinningsLostField[] = "LOST";
inline constexpr char WinningsTagName[] = "DATETAG";

// A winnings command that cannot be done, with the message that says why.
class EWinningsError : public std::runtime_error {
public:
    explicit EWinningsError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// A winnings file with a damaged entry (an amount that is no amount of its field), with the
// message that names the file and the entry.
class EWinningsDamage : public EWinningsError {
public:
    using EWinningsError::EWinningsError;
};

// The first field of the winnings layout an open table lacks (or holds with another type or
// size); empty when the table has the layout.
QString MissingWinningsField(tbl::TTable& table);

// Why the table at `path` is no winnings file to create, open or delete: it is the open drawing
// table (`openDrawingTable`, the full path; empty when none is open) or a table of a drawing
// file set (a lottery definition of its name lies beside it). Empty when it may be used.
QString WinningsFileRefusal(const QString& path, const QString& openDrawingTable);

// Creates the winnings table at `path` and its index beside it, through `engine`. A table that
// cannot be created raises "Could not create the Winnings file."; a failed index build removes
// the table made and raises a message saying so. Either way no part of the file is left.
void CreateWinningsFile(tbl::TEngine& engine, const QString& path);
// Opens the winnings table at `path` shared, in date order. A table without the winnings
// layout is closed again and raises a message naming the file and the field it lacks. Every
// entry's amounts are read once: a damaged one closes the table again and raises
// EWinningsDamage, so that nothing of a damaged file is shown or totalled.
void OpenWinningsFile(tbl::TTable& table, tbl::TEngine& engine, const QString& path);
// Deletes the table at `path` and its index beside it (matched without regard to case).
// Returns the names of the files that could not be deleted.
QStringList DeleteWinningsFiles(const QString& path);

// An amount in the currency format: "$1,234.50".
QString CurrencyText(double value);
// The amount an amount box holds: empty is 0; "$" before it and "," between digits are
// allowed. Anything else, or an amount the field cannot hold, raises EWinningsError naming
// the box (`label`) and the text.
double ParseWinningsAmount(const QString& label, const QString& text);

// The value of an amount as a numeric field of `width` characters with `decimals` decimals
// holds it: blanks are 0; otherwise an optional sign, digits and at most `decimals` decimals,
// fitting the width. Anything else (an exponent, "inf", text, more decimals than the field
// has) is no amount: nullopt.
std::optional<double> StoredAmount(const QString& text, int width, int decimals);

// The amount of `field` (WON or LOST) in entry `recno`, the entry shown at `row` (1-based, in
// date order). An amount that is no amount of its field raises EWinningsDamage naming the
// file, the entry's date and row, the field and what it holds.
double WinningsEntryAmount(tbl::TTable& table, std::uint32_t recno, int row, int field);

struct TWinningsTotals {
    double Won = 0;
    double Lost = 0;
};
// The sums of WON and LOST over every entry of the table (an empty amount counts 0), always
// finite: a damaged amount raises EWinningsDamage (WinningsEntryAmount). The table's current
// entry stays as it was.
TWinningsTotals ComputeWinningsTotals(tbl::TTable& table);

// One entry as the report prints it: date, comment, won and lost as currency.
QStringList WinningsReportRow(const QString& date, const QString& comment, double won, double lost);
// The page header of the winnings report, and its body: every entry in the table's order.
void PrintWinningsHeader(kit::TBaseReport& report, const QString& fileName);
void PrintWinnings(kit::TBaseReport& report, tbl::TTable& table);

// The grid of the editor: the table's entries with the column titles of the editor and the
// amounts as currency.
class TWinningsGridModel : public TTableModel {
    Q_OBJECT
public:
    using TTableModel::TTableModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};

// The winnings editor on an open winnings table.
class TWinningsForm : public QDialog {
    Q_OBJECT
public:
    // `fileName` is the file name part of the path the user picked (for the report).
    TWinningsForm(tbl::TTable& table, const QString& fileName, QWidget* parent = nullptr);
    ~TWinningsForm() override;

    // The editor's own work area on the table.
    tbl::TEngine Engine1;

    QLineEdit* DateEdit;
    QToolButton* SpeedButton1; // calendar
    QLineEdit* CommentEdit;
    QLineEdit* WonEdit;
    QLineEdit* LostEdit;
    QTableView* DBGrid1;
    QLabel* WonLabel;
    QLabel* LostLabel;
    QPushButton* AddButton;
    QPushButton* SaveButton;
    QPushButton* AbortButton;
    QPushButton* DeleteButton;
    QPushButton* PrintButton;
    QPushButton* OKBtn;
    QPushButton* HelpBtn;

    TDataBinder* DataSource1;
    TWinningsGridModel* GridModel;
    kit::TReportSystem ReportSystem1;

    // True while the boxes hold typing not yet saved.
    bool HasPendingEntry() const { return modified_; }

public slots:
    void FormActivate();
    void AddButtonClick();
    void SaveButtonClick();
    void AbortButtonClick();
    void DeleteButtonClick();
    void SpeedButton1Click();
    void PrintButtonClick();
    void HelpBtnClick();
    // Closing asks about typing not yet saved; Cancel keeps the editor open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Checks the boxes and writes the pending entry; a blank new entry is dropped, not stored.
    // False (after a message naming the box) when a box is wrong.
    bool SavePendingEntry();
    void ShowTotals();
    void ShowAmounts();
    // Moves the editor to the entry of a grid row the user went to; false when it stays.
    bool GridRowActivated(int row);
    // Widens the grid's columns to the entries they hold; true when one widened.
    bool FitGridColumns();
    // Fits the columns to the entries after a change, growing the window for a wider one.
    void FitGridToEntries();
    void SizeGrid();

    tbl::TTable& table_;
    QString fileName_;
    TGridCursor* gridCursor_ = nullptr;
    bool modified_ = false;
    bool activated_ = false;
};

// The main window's winnings commands.
void WinningsFileCommand(TMainForm& main);
void DeleteWinningsFileCommand(TMainForm& main);
void WinningsCommand(TMainForm& main);

} // namespace shell

#endif
