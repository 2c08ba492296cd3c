// The built-in knowledge of the games used by the lottery definition dialog: the values and
// enabled state each game type loads, and the lottery commission of each state.
#ifndef SORTILAN_SHELL_GAMEDEFAULTS_H
#define SORTILAN_SHELL_GAMEDEFAULTS_H

#include <array>
#include <span>

namespace shell {

// The six commission boxes a row fills; fax, e-mail and web address are always emptied.
struct TCommissionRow {
    const char* Name;
    const char* Address;
    const char* City;
    const char* State;
    const char* ZipCode;
    const char* Phone;
};

// What choosing a game type does to the dialog. For a type with ChangesControls false
// nothing changes. Country becomes "United States" for every other type; State is a list
// index (0: none); a null Commission empties all nine commission boxes.
struct TGameTypeDefault {
    bool ChangesControls;
    const char* Description;
    bool CountryEnabled;
    int State;
    bool StateEnabled;
    int NumbersDrawn;
    bool NumbersDrawnEnabled;
    int BonusNumbers;
    bool BonusNumbersEnabled;
    int HighestNumber;
    bool HighestNumberEnabled;
    int LowestNumber;
    bool LowestNumberEnabled;
    std::array<bool, 7> Days; // Sunday first
    bool DaysEnabled;
    std::array<bool, 7> Matches;        // k = 0..6
    std::array<bool, 7> MatchesEnabled; // k = 0..6
    bool AllowDuplicates;
    bool AllowDuplicatesEnabled;
    int HighestBonus;
    bool HighestBonusEnabled;
    const TCommissionRow* Commission;
};

// One row per game type code 0..12.
const TGameTypeDefault& GameTypeDefaults(int gameType);

// The commission row of a state list index; nullptr for an index without one (the empty
// entry included).
const TCommissionRow* CommissionTable(int stateIndex);

// The state list indexes that have a commission row, in ascending order.
std::span<const int> CommissionTableKeys();

} // namespace shell

#endif
