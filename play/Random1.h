// The random numbers window: own tickets drawn as the lottery's game type needs, or random
// numbers spread over a wheel's tickets. Pages: 0 method, 1 wheel list, 2 tickets.
#ifndef SORTILAN_PLAY_RANDOM1_H
#define SORTILAN_PLAY_RANDOM1_H

#include "play/PlayFrame.h"

namespace play {

class TRandomForm1 : public TPlayForm {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 142;

    TRandomForm1(const shell::TLotteryInfo& info, QWidget* parent = nullptr);

    void NextBtnClick() override;
    void PreviousBtnClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeOwnTickets();
    void MakeWheelTickets();
    bool shown_ = false;
};

// The random numbers command: the window over the open lottery, shown modally.
void RunRandomNumbers(QWidget* owner, const shell::TLotteryInfo& info);

} // namespace play

#endif
