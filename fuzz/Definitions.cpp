/*
 * Builds two lottery definitions field by field and returns each by value; any field not set here
 * keeps the default that shell::TLotteryInfo gives it.
 */
#include "fuzz/Definitions.h"

namespace fuzz {

shell::TLotteryInfo Pick3Definition() {
    shell::TLotteryInfo pick3;
    pick3.GameType = shell::gtPick34Daily;
    pick3.Country = shell::UnitedStatesCountry;
    pick3.State = 10;
    pick3.Description = "Pick 3";
    pick3.NumbersDrawn = 3;
    pick3.LowestNumber = 0;
    pick3.HighestNumber = 9;
    // Every entry of DrawDays is set, whatever its size.
    pick3.DrawDays.fill(true);
    pick3.AllowDuplicates = true;
    pick3.CommissionName = "State Lottery";
    return pick3;
}

shell::TLotteryInfo LottoDefinition() {
    shell::TLotteryInfo lotto;
    lotto.GameType = shell::gtBigGame;
    lotto.Description = "Lotto 6/49";
    lotto.NumbersDrawn = 6;
    lotto.LowestNumber = 1;
    lotto.HighestNumber = 49;
    lotto.BonusNumbers = 1;
    lotto.HighestBonus = 49;
    // Only entries 3 and 6 are set; the others keep their defaults.
    lotto.DrawDays[3] = lotto.DrawDays[6] = true;
    lotto.BonusCounts[5] = true;
    lotto.TicketsPerSlip = 5;
    lotto.RowsPerTicket = 7;
    lotto.ColumnsPerTicket = 7;
    lotto.CommissionWWW = "www.example.org";
    return lotto;
}

} // namespace fuzz
