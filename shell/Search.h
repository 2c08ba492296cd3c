// The drawing search: the drawings of a range that hold at least a minimum of the numbers (or
// card codes) the user names. The command asks for the range in the print-range dialog and for
// the numbers in the search dialog (TSearchForm), runs the search over the open drawing table
// and shows the matching drawings in the search results dialog (SrchListForm). The search reads
// the table and changes no drawing.
#ifndef SORTILAN_SHELL_SEARCH_H
#define SORTILAN_SHELL_SEARCH_H

#include "engine/TblEngine.h"
#include "shell/LotteryInfo.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace shell {

class TMainForm;

constexpr int SearchBoxCount = 35;
constexpr int SearchBoxesPerRow = 7;
// The most characters an entry or a compared number holds (a card code: "10C").
constexpr int SearchEntryWidth = 3;

// The entries of a search from the boxes' texts in box order: of each box that holds
// something, its first three characters, upper-cased, blanks around them removed. A
// one-character entry in a two-wide game gets its leading zero, also when the box was never
// left.
QStringList SearchEntries(const QStringList& boxTexts, int fieldWidth);

// What a drawing's number field compares as: its first three characters with the first blank
// removed ("AC " -> "AC", " 5" -> "5").
QString SearchFieldValue(const std::string& fieldText);

// "Search Numbers: " followed by every entry and one blank each.
QString SearchNumbersLabel(const QStringList& entries);
// "Drawings: <from> to <to>".
QString SearchDrawingsLabel(const QString& fromText, const QString& toText);

// What a walk over the drawings found: the matching lines, and the positions of the first and
// the last drawing it read (both 0 when it read none).
struct TSearchWalk {
    QStringList Lines;
    int First = 0;
    int Last = 0;
};

// The lines of the drawings at positions from..to (1-based, in the table's current order) that
// hold at least `minimumHits` of the entries in their first `positions` number fields: the date,
// two blanks, then each matching number followed by a blank (an entry typed twice counts and
// shows twice). Each drawing is read once; the walk stops at To and at the last drawing, and a
// From after To finds nothing. A From below 1 starts the walk at the first drawing, a From past
// the last drawing at the last one. The table is left where the walk ended.
TSearchWalk SearchDrawingLines(tbl::TEngine& engine, int positions, const QStringList& entries,
                               int minimumHits, int from, int to);

// Why a range or a search is worth a word before it runs: an empty search, a From below 1,
// after To or past the last drawing, a To past the last drawing (an empty drawing file has
// nothing to say about its range). Empty when there is nothing to say. The search runs
// all the same, as the range allows.
QString SearchWarning(const QStringList& entries, int from, int to, int totalDrawings);

// Everything the results dialog shows for one search.
struct TSearchResult {
    QString NumbersLabel;
    // The drawings searched: the range typed, as far as the table holds it ("Drawings: 598 to
    // 598" for 700 to 800 on 598 drawings); the range as typed when no drawing lies in it.
    QString DrawingsLabel;
    QStringList Lines;
};

// The whole search of the command: From and To converted (kit::EConvertError naming the text
// when one is no whole number, before anything is read), the entries, the labels and the lines.
// Bonus positions are searched only when `includeBonus`.
TSearchResult DrawingSearch(tbl::TEngine& engine, const TLotteryInfo& info,
                            const QStringList& boxTexts, int minimumHits, bool includeBonus,
                            const QString& fromText, const QString& toText);

// The search dialog: 35 boxes for the numbers, the minimum of hits and, for games with bonus
// numbers, whether bonus numbers count.
class TSearchForm : public QDialog {
    Q_OBJECT
public:
    // `fieldWidth` is the width of the drawing table's field P1: a box that reaches it passes
    // the focus on, and a two-wide game gets its leading zeros.
    explicit TSearchForm(int fieldWidth, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    std::array<QLineEdit*, SearchBoxCount + 1> SearchEdits{}; // 1..35: s1 .. s35
    QLabel* Label1;
    QSpinBox* SpinEdit1;
    QCheckBox* IncludeBonus;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // The boxes' texts in box order.
    QStringList BoxTexts() const;

public slots:
    void FormCreate();
    void FormActivate();
    void HelpBtnClick();
    // A change the user made to box k (1..35), and leaving it.
    void SearchEditChange(int k);
    void SearchEditExit(int k);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int fieldWidth_;
};

// The Search Drawings command of the main window.
void SearchDrawingsCommand(TMainForm& main);

} // namespace shell

#endif
