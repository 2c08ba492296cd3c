// The smart numbers window: the analysis of the open drawing file when the window is made, the
// recommended breakdown of hot, prior, cold and due numbers for a ticket or a wheel, and own
// smart tickets or the smart numbers spread over a wheel. Pages: 0 method, 1 wheel list,
// 2 smart numbers, 3 tickets (shown sorted or in the order drawn).
#ifndef SORTILAN_PLAY_SMART_H
#define SORTILAN_PLAY_SMART_H

#include "play/PlayFrame.h"
#include "play/SmartNumbers.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace tbl {
class TEngine;
}

namespace play {

class TSmartForm : public TPlayForm {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 135;

    // Makes the window and runs the analysis over `drawings` (FormCreate); an error of the
    // analysis is shown and the window opens with what was computed until then.
    TSmartForm(const shell::TLotteryInfo& info, tbl::TEngine& drawings,
               const TSmartSettings& settings, QWidget* parent = nullptr);
    // The same over an analysis made elsewhere.
    TSmartForm(const shell::TLotteryInfo& info, const TSmartAnalysis& analysis,
               QWidget* parent = nullptr);

    // Page 2.
    QLabel* Label15;
    QLabel* HotPercent;
    QLabel* PriorPercent;
    QLabel* ColdPercent;
    QLabel* DuePercent;
    QLineEdit* HotText;
    QLineEdit* PriorText;
    QLineEdit* ColdText;
    QLineEdit* DueText;
    QLabel* HotLabel;
    QLabel* PriorLabel;
    QLabel* ColdLabel;
    QLabel* DueLabel;
    QLabel* Label16;
    QLineEdit* BonusText;
    // Page 3.
    QListView* TicketList2;
    TTicketListModel TicketModel2;
    QCheckBox* Sorted;

    const TSmartAnalysis& Analysis() const { return analysis_; }
    // Numbers a ticket plays (own tickets) or the wheel is applied to.
    int PlayCount() const { return playCount_; }

    void NextBtnClick() override;
    void PreviousBtnClick() override;
    // The count edit rule, run on every change of an edit's text.
    void CountTextChange(int category);
    void SortedClick();

    const TTicketStore& ResultTickets() const override;

    // The edit and labels of a category (hot, prior, cold, due).
    QLineEdit* CountEdit(int category) const { return edits_[std::size_t(category)]; }
    QLabel* CountCaption(int category) const { return captions_[std::size_t(category)]; }
    QLabel* CountLabel(int category) const { return labels_[std::size_t(category)]; }

private:
    void Build();
    void BuildNumberPage(QWidget* page);
    void RecommendOwnTickets();
    void RecommendWheel();
    void FillRecommendedCounts(bool wheel);
    bool CountTest();
    void MakeOwnTickets();
    void MakeWheelTickets();
    bool Wheel() const;
    bool DailyMillions() const;
    int Available(int category) const;

    TSmartAnalysis analysis_;
    int playCount_ = 0;
    TWheel wheel_;
    std::array<QLineEdit*, kSmartCategories> edits_{};
    std::array<QLabel*, kSmartCategories> captions_{};
    std::array<QLabel*, kSmartCategories> labels_{};
};

// The smart numbers command: the window over the open drawing table, shown modally.
void RunSmartNumbers(QWidget* owner, const shell::TLotteryInfo& info, tbl::TEngine& drawings);

} // namespace play

#endif
