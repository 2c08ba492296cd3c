// The frame the three play windows (smart, favourite and random numbers) share: a wizard of
// pages with Previous, Next, Close and Help under it. Page 0 chooses between own tickets and a
// wheeling system, page 1 lists the wheels that fit the open lottery, the window's own pages
// choose the numbers, and the result page lists the tickets, which are saved as a ticket file
// and printed. Each window derives from TPlayForm, adds its pages and answers NextBtnClick and
// PreviousBtnClick; the wheel list, ApplyWheel, the save and the printout are here.
//
// The tickets are held in a TTicketStore (a row per ticket in the ticket file's layout) behind
// the list's model, so a wheel of half a million tickets is listed at once.
#ifndef SORTILAN_PLAY_PLAYFRAME_H
#define SORTILAN_PLAY_PLAYFRAME_H

#include "kit/Report.h"
#include "play/TicketListModel.h"
#include "play/core/WheelFile.h"
#include "shell/LotteryInfo.h"

#include <QDialog>
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace play {

// A titled group of radio buttons with the index of the checked one.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

signals:
    // The user (or a test through Item(i)->click()) chose an item.
    void Clicked(int index);

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};

// The caption of BonusLabel for the open lottery, or empty when it stays hidden.
QString PlayBonusLabelText(const shell::TLotteryInfo& info);

// The wheel choices the open lottery allows: the regular count read as the wheel size (20
// and 22 as 10), Full forced for 3 and 4 numbers, Abbreviated forced for 10.
struct TWheelTypeRule {
    bool FullAllowed = true;
    bool AbbreviatedAllowed = true;
    int Forced = -1; // the forced WheelType index, -1 when the user chooses
};
TWheelTypeRule WheelTypeRuleFor(const shell::TLotteryInfo& info);
// The file mask of a wheel type for the open lottery ("*.f06", "*.adm").
QString WheelMask(const shell::TLotteryInfo& info, int wheelType);
// What the wheel page says when the chosen wheel type lists no wheel for the open lottery:
// that there is none, and how to get one (the other type where the game allows it, or a wheel
// made in the wheel editor under a name the list takes).
QString NoWheelText(const shell::TLotteryInfo& info, int wheelType);

// The ticket layout a play window writes for `k` numbers per ticket of the open lottery.
TTicketLayout PlayLayout(const shell::TLotteryInfo& info, int k);

// A number as a ticket field: two digits with a leading zero.
std::string NumberField(int number);

// ApplyWheel's ticket step: for each row of `wheel`, the fields of the chosen numbers its
// positions name (chosen[i - 1] for position i; each a ticket field), then the bonus field
// `bonus` gives (called once per non-empty row; ignored without a bonus column). An empty row
// uses up its ticket number; with `skipEmptyRows` it gives no ticket, otherwise a ticket of
// empty fields. The tickets are appended to `tickets`, whose layout must fit the fields.
// Raises EPlayFileError when a position names no chosen number.
void ApplyWheelRows(const TWheel& wheel, const std::vector<std::string>& chosen, bool skipEmptyRows,
                    const std::function<std::string()>& bonus, TTicketStore& tickets);

// "If <c> numbers played are correct, at least 1 ticket will match <m> numbers"
QString PrizeGuaranteeText(int m, int c);

class TPlayForm : public QDialog {
    Q_OBJECT
public:
    enum class TKind { Smart, Favorite, Random };

    // The window's pages are 0 (method), 1 (wheel list), then those the window adds; the
    // result page is `resultPage`.
    TPlayForm(TKind kind, const shell::TLotteryInfo& info, QWidget* parent);

    QStackedWidget* Notebook1;
    TRadioGroup* Tickets;
    QLabel* Label3;
    QSpinBox* NumberOfTickets;
    QLabel* Label1;
    TRadioGroup* WheelType;
    QListWidget* WheelList;
    QStringList FileListBox1; // the bare names of the wheel files WheelList describes
    QLabel* NoWheelLabel;     // shown while the chosen wheel type lists no wheel
    QLabel* Label2;
    QListView* TicketList;
    TTicketListModel TicketModel;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* BonusLabel;
    QPushButton* SaveButton;
    QPushButton* PrintButton;
    QPushButton* PreviousBtn;
    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

    // The sizes of the wheel last applied; K is also the numbers per ticket a save writes.
    int K = 0, N = 0, T = 0, M = 0, C = 0;

    const shell::TLotteryInfo& Lottery() const { return info_; }
    int ResultPage() const { return resultPage_; }
    int CurrentPage() const;
    void ShowPage(int page);

    // The wheel list for the current wheel type; also the WheelType click.
    void FormActivate();
    void TicketsClick();
    virtual void NextBtnClick() = 0;
    virtual void PreviousBtnClick() = 0;
    // Saves the result list to the ticket file the save dialog names (`path` when given).
    void SaveButtonClick();
    void PrintButtonClick();
    void HelpBtnClick();

    // The result list as the printout and the save see it.
    virtual const TTicketStore& ResultTickets() const { return TicketModel.Store(); }

    // Writes `tickets` with `k` numbers per ticket to a file the user picks; a failure is
    // shown and nothing is changed. Returns whether the file was written.
    bool SaveTickets(const TTicketStore& tickets, int k, const QString& path = QString());

    // The page header of a ticket printout: the program line, two blank lines, the notes
    // (an empty note is a blank line) and the underlined title; the body starts below it.
    void PrintHeader(kit::TBaseReport& report, const QStringList& notes,
                     const QString& title) const;
    // The notes of the result printout: the guarantee, the numbers played and the bonus label.
    QStringList ResultNotes() const;
    void PrintTicketLines(kit::TBaseReport& report, const TTicketStore& tickets) const;
    // The title of the result printout: own tickets, or the wheel (full or abbreviated).
    QString ResultTitle() const;

protected:
    // Adds a page after those made so far; returns its widget.
    QWidget* AddPage(const QString& caption);
    // Builds the result page's controls on `page` (with the extra widget a window adds beside
    // the ticket list, e.g. a second list).
    void BuildResultPage(QWidget* page, QWidget* besideList = nullptr);
    void SetResultPage(int page) { resultPage_ = page; }

    // Reads the wheel the selected WheelList line names, or shows why it cannot and returns
    // false. The wheel is checked against `maxNumbers`.
    bool ReadSelectedWheel(TWheel& wheel, int maxNumbers);
    // The ApplyWheel frame around the window's own chosen numbers: the guarantee, the
    // numbers played, the tickets, the labels shown and the result page.
    void ShowWheelTickets(const TWheel& wheel, const QString& numbersPlayed,
                          const std::vector<std::string>& chosen, bool skipEmptyRows,
                          const std::function<std::string()>& bonus);
    // Own tickets hide the wheel's labels so that the printout shows none.
    void HideWheelLabels();
    // The method radio group is hidden when no wheel fits; a window offering no wheels calls it.
    void HideWheelMethod();

    // Help contexts of the frame's controls: Tickets, NumberOfTickets, PreviousBtn, NextBtn,
    // CancelBtn, WheelList, WheelType, TicketList, SaveButton, PrintButton; and the window's.
    struct THelpContexts {
        int Tickets, NumberOfTickets, Previous, Next, Cancel, WheelList, WheelType, TicketList,
            Save, Print, Window;
    };
    void SetHelpContexts(const THelpContexts& contexts);

    TKind kind_;

private:
    void BuildMethodPage(QWidget* page);
    void BuildWheelPage(QWidget* page);
    bool AnyWheelFits() const;

    shell::TLotteryInfo info_;
    int resultPage_ = 2;
    int helpTopic_ = 0;
};

} // namespace play

#endif
