// What the random window draws: the fields of one own ticket for each game type, the n
// different numbers a wheel is applied to, and the codes the card games write. Every draw
// goes through RandomBelow, so a run is repeated from its seed; a request that cannot be met
// (too few values for distinct numbers, no bonus range) is refused before anything is drawn.
#ifndef SORTILAN_PLAY_RANDOMTICKETS_H
#define SORTILAN_PLAY_RANDOMTICKETS_H

#include "shell/LotteryInfo.h"

#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace play {

// A draw that cannot be made; the message names the value at fault.
class EDrawError : public std::runtime_error {
public:
    explicit EDrawError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// Rank value 1 (two) .. 13 (ace) as tickets write it: "02" .. "10", "0J", "0Q", "0K", "0A".
// These ranks count from the two, unlike the drawing table's cards, whose rank 1 is the ace.
QString RankCode(int value);
// Quinto's card of a number 1..52: rank ((x - 1) mod 13) + 1 and suit C, D, H, S by
// thirteens ("02C" for 1, "0AS" for 52).
QString CardCodeOfNumber(int number);
// The Tri-State card bonus of a value 1..5: "10", "0J", "0Q", "0K", "0A".
QString TriStateBonusCode(int value);

// The numbers per own ticket (what a save writes on line 2): 6 for Daily Millions, 4 for
// California Decco, 3 for Lucky Day, else RegularCount with 20 or more read as 10.
int OwnTicketSize(const shell::TLotteryInfo& info);

// Why own random tickets cannot be made for this lottery; empty when they can.
QString OwnTicketsRefusal(const shell::TLotteryInfo& info);

// One own ticket as a ticket file row: its fields without separators, then the bonus field
// where the game has one (two characters each; three for a card code). Raises EDrawError
// when a draw with rejection does not finish within its bound.
std::string DrawOwnTicket(const shell::TLotteryInfo& info);
// The same draw into `row` (emptied first), for tickets made by the thousand.
void DrawOwnTicketInto(const shell::TLotteryInfo& info, std::string& row);

// Why a wheel of n numbers cannot be filled with random numbers of this lottery; empty when
// it can.
QString WheelNumbersRefusal(const shell::TLotteryInfo& info, int n);

// n different numbers of 1..HighestNumber in ascending order.
std::vector<int> DrawWheelNumbers(const shell::TLotteryInfo& info, int n);

// The bonus value a wheel ticket gets in the random window, or an empty text when the game
// gets none from a wheel (two digits, or the Tri-State code).
QString DrawWheelBonus(const shell::TLotteryInfo& info);

} // namespace play

#endif
