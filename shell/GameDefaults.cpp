/*
 * Holds the fixed defaults for each game type and the commission row of each state, and answers
 * lookups into them. Each kDefaults row gives the 22 values of TGameTypeDefault in declaration
 * order, built from the on/off names and the seven-flag arrays defined above it, and some game
 * rows point at a commission row of their own. GameTypeDefaults indexes the rows by game type
 * code, CommissionTable searches kCommissions by state list index, and CommissionTableKeys hands
 * out kKeys, which lists those same indexes in ascending order. All data are constants with static
 * storage, so returned references, pointers and spans stay valid for the whole run.
 */
#include "shell/GameDefaults.h"

#include "shell/LotteryInfo.h"

#include <iterator>

namespace shell {

namespace {

using Flags = std::array<bool, 7>;

// on and off only spell true and false, so the long positional rows below read as switch settings.
constexpr bool on = true;
constexpr bool off = false;

// Each Flags array has seven entries: as days they run from Sunday (0) to Saturday (6), as match
// flags they stand for k = 0..6 matched numbers. kNone clears all seven by value-initialization.
constexpr Flags kNone{};
constexpr Flags kAllSeven{on, on, on, on, on, on, on};
// Sunday, entry 0, is the only day left off.
constexpr Flags kMondayToSaturday{off, on, on, on, on, on, on};
constexpr Flags kMonday{off, on, off, off, off, off, off};
// Entries 3 and 6 of a week that starts on Sunday.
constexpr Flags kWednesdaySaturday{off, off, off, on, off, off, on};
constexpr Flags kFriday{off, off, off, off, off, on, off};
constexpr Flags kSaturday{off, off, off, off, off, off, on};
// Match flags with entries 0 through 5 on and entry 6 off, so k = 6 is the one match count not
// ticked.
constexpr Flags kMatches0To5{on, on, on, on, on, on, off};
// Holds the same seven true values as kAllSeven; the separate name marks its use as match flags.
constexpr Flags kMatches0To6{on, on, on, on, on, on, on};
// Only k = 5 is set.
constexpr Flags kMatch5{off, off, off, off, off, on, off};
constexpr Flags kMatches1To6{off, on, on, on, on, on, on};

// State list indexes, as TGameTypeDefault::State expects them; both are also keys of kCommissions.
constexpr int kStatePA = 39;
constexpr int kStateNY = 33;

// Commission rows that game type rows point at. They are objects separate from the kCommissions
// entries, so a change to one table leaves the other as it was.
const TCommissionRow kKeystoneRow{
    "Department of Revenue", "1200 Fulling Mill Road", "Middletown", "PA", "17057", "717-555-0142"};
const TCommissionRow kPowerballRow{"Multi-state Lottery Association",
                                   "4400 NW Urbandale Drive",
                                   "West Des Moines",
                                   "IA",
                                   "50266",
                                   "515-555-0188"};
const TCommissionRow kTriStateRow{
    "Tri-State Lottery Commission", "14 Integra Drive", "Concord", "NH", "03301", "603-555-0127"};
const TCommissionRow kLuckyDayRow{
    "New York Lottery", "One Broadway Center", "Schenectady", "NY", "12305", "518-555-0111"};

// Row 0 as a trace: the controls change, the country box is disabled, State 0 means no state with
// the state box disabled, 6 numbers and 1 bonus number, numbers 1 to 50, Friday only, matches k =
// 0..5 ticked with no match box enabled, duplicates allowed, highest bonus 25, every box disabled,
// and the commission boxes emptied because Commission is null. Row 7 leaves most boxes enabled:
// days cleared but enabled, all seven match boxes enabled, and only the lowest number locked at 1.
const TGameTypeDefault kDefaults[GameTypeCount] = {
    // 0 Big Game
    {on, "Big Game", off,     0,   off,          6,     off, 1,   off, 50,  off,
     1,  off,        kFriday, off, kMatches0To5, kNone, on,  off, 25,  off, nullptr},
    // 1 Daily Millions
    {on,  "Daily Millions", off, 0,     off,   6,   off, 0, off, 21,     off, 1,
     off, kAllSeven,        off, kNone, kNone, off, off, 0, off, nullptr},
    // 2 reserved: choosing it changes nothing
    {off, "",  off,   0,   off,   0,     off, 0,   off, 0,   off,
     0,   off, kNone, off, kNone, kNone, off, off, 0,   off, nullptr},
    // 3 Keno
    {on, "Keno", off,   0,   on,  20, on,  0,      off, 60, on, 1, off, kMondayToSaturday,
     on, kNone,  kNone, off, off, 0,  off, nullptr},
    // 4 Keystone
    {on,    "Pensylvania Keystone",
     off,   kStatePA,
     off,   7,
     off,   1,
     off,   33,
     off,   1,
     off,   kSaturday,
     off,   kMatches0To6,
     kNone, on,
     off,   33,
     off,   &kKeystoneRow},
    // 5 Pick 3 or 4 Daily
    {on, "Daily Lotto", on,        0,  on,    3,     on,  0,   off, 9,   off,
     0,  off,           kAllSeven, on, kNone, kNone, off, off, 0,   off, nullptr},
    // 6 Pick 3 or 4 Midday
    {on,  "Midday Daily Lotto", on, 0,     on,    3,   on,  0, off, 9,      off, 0,
     off, kMondayToSaturday,    on, kNone, kNone, off, off, 0, off, nullptr},
    // 7 Pick 5, 6 or 7 Lotto
    {on, "Lotto", on,    0,  on,    6,         on,  0,  on, 49, on,
     1,  off,     kNone, on, kNone, kAllSeven, off, on, 0,  on, nullptr},
    // 8 Powerball
    {on,    "Powerball",
     on,    0,
     off,   6,
     off,   1,
     off,   45,
     off,   1,
     off,   kWednesdaySaturday,
     off,   kMatches0To5,
     kNone, on,
     off,   45,
     off,   &kPowerballRow},
    // 9 Quinto
    {on, "Quinto", on,    0,  on,    5,     off, 0,   off, 52,  off,
     1,  off,      kNone, on, kNone, kNone, off, off, 0,   off, nullptr},
    // 10 Tri-State
    {on, "Tri-State",        on, 0,       off,          7,   on, 1,  on, 42,           on, 1,
     on, kWednesdaySaturday, on, kMatch5, kMatches1To6, off, on, 42, on, &kTriStateRow},
    // 11 Tri-West
    {on,  "Tri-West Lotto",   on,  0,     off,   6,   on,  0, off, 33,     off, 1,
     off, kWednesdaySaturday, off, kNone, kNone, off, off, 0, off, nullptr},
    // 12 NY Lucky Day
    {on,    "New York Lucky Day",
     on,    kStateNY,
     off,   4,
     off,   1,
     off,   99,
     off,   1,
     off,   kMonday,
     off,   kNone,
     kNone, on,
     off,   99,
     off,   &kLuckyDayRow},
};

// Pairs a state list index with its commission row, so kCommissions can skip indexes that have no
// commission.
struct TKeyedCommission {
    int Key;
    TCommissionRow Row;
};

// Street addresses, zip codes and telephone numbers are sample data.
const TKeyedCommission kCommissions[] = {
    {3,
     {"Arizona State Lottery", "4740 E University Drive", "Phoenix", "AZ", "85034",
      "480-555-0103"}},
    {5,
     {"California State Lottery", "700 North 10th Street", "Sacramento", "CA", "95811",
      "916-555-0105"}},
    {6, {"Colorado State Lottery", "225 N Main Street", "Denver", "CO", "80202", "303-555-0106"}},
    {7,
     {"Connecticut Lottery", "270 John Downey Drive", "Newington", "CT", "06111", "860-555-0107"}},
    {8, {"Delaware State Lottery", "1575 McKee Road", "Dover", "DE", "19904", "302-555-0108"}},
    {9,
     {"District of Columbia", "2101 Martin Luther King Ave", "Washington", "DC", "20020",
      "202-555-0109"}},
    {10,
     {"Florida State Lottery", "250 Marriott Drive", "Tallahassee", "FL", "32301", "850-555-0110"}},
    {11,
     {"Georgia State Lottery", "250 Williams Street", "Atlanta", "GA", "30303", "404-555-0111"}},
    {13, {"Idaho Lottery", "1199 Shoreline Lane", "Boise", "ID", "83702", "208-555-0113"}},
    {14,
     {"Illinois Lottery", "100 West Randolph Street", "Chicago", "IL", "60601", "312-555-0114"}},
    {15,
     {"The Hoosier Lottery", "201 South Capitol Avenue", "Indianapolis", "IN", "46225",
      "317-555-0115"}},
    {16, {"Iowa Lottery", "2323 Grand Avenue", "Des Moines", "IA", "50312", "515-555-0116"}},
    {17, {"Kansas Lottery", "128 North Kansas Avenue", "Topeka", "KS", "66603", "785-555-0117"}},
    {18,
     {"Kentucky Lottery", "1011 West Main Street", "Louisville", "KY", "40202", "502-555-0118"}},
    {19, {"Louisiana Lottery", "555 Laurel Street", "Baton Rouge", "LA", "70801", "225-555-0119"}},
    {20, {"Maine State Lottery", "10 Water Street", "Hallowell", "ME", "04347", "207-555-0120"}},
    {21, {"Maryland Lottery", "1800 Washington Blvd", "Baltimore", "MD", "21230", "410-555-0121"}},
    {22,
     {"Massachusetts State Lottery", "60 Columbian Street", "Braintree", "MA", "02184",
      "781-555-0122"}},
    {23, {"Michigan Lottery", "101 East Hillsdale", "Lansing", "MI", "48933", "517-555-0123"}},
    {24,
     {"Minnesota State Lottery", "2645 Long Lake Road", "Roseville", "MN", "55113",
      "651-555-0124"}},
    {26,
     {"Missouri Lottery", "1823 Southridge Drive", "Jefferson City", "MO", "65109",
      "573-555-0126"}},
    {27,
     {"Montana State Lottery", "2525 North Montana Avenue", "Helena", "MT", "59601",
      "406-555-0127"}},
    {28,
     {"Nebraska Lottery", "301 Centennial Mall South", "Lincoln", "NE", "68509", "402-555-0128"}},
    {30,
     {"New Hampshire State Lottery", "14 Integra Drive", "Concord", "NH", "03301", "603-555-0130"}},
    {31, {"New Jersey Lottery", "1333 Brunswick Avenue", "Trenton", "NJ", "08648", "609-555-0131"}},
    {33, {"New York Lottery", "One Broadway Center", "Schenectady", "NY", "12305", "518-555-0133"}},
    {36, {"Ohio Lottery", "615 West Superior Avenue", "Cleveland", "OH", "44113", "216-555-0136"}},
    {38, {"Oregon State Lottery", "500 Airport Road SE", "Salem", "OR", "97301", "503-555-0138"}},
    {39,
     {"Pennsylvania Lottery", "1200 Fulling Mill Road", "Middletown", "PA", "17057",
      "717-555-0139"}},
    {41,
     {"Rhode Island Lottery", "1425 Pontiac Avenue", "Cranston", "RI", "02920", "401-555-0141"}},
    {43,
     {"South Dakota Lottery", "711 East Wells Avenue", "Pierre", "SD", "57501", "605-555-0143"}},
    {45, {"Texas Lottery", "611 East Sixth Street", "Austin", "TX", "78701", "512-555-0145"}},
    {47, {"Vermont Lottery", "1311 US Route 302", "South Barre", "VT", "05670", "802-555-0147"}},
    {48, {"Virginia Lottery", "900 East Main Street", "Richmond", "VA", "23219", "804-555-0148"}},
    {49,
     {"Washington State Lottery", "814 4th Avenue East", "Olympia", "WA", "98506", "360-555-0149"}},
    {50,
     {"West Virginia Lottery", "900 Pennsylvania Avenue", "Charleston", "WV", "25302",
      "304-555-0150"}},
    {51, {"Wisconsin Lottery", "2135 Rimrock Road", "Madison", "WI", "53713", "608-555-0151"}},
};

// The keys of kCommissions in the same ascending order, kept as a plain int array so
// CommissionTableKeys can return a span over it.
constexpr int kKeys[] = {3,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                         24, 26, 27, 28, 30, 31, 33, 36, 38, 39, 41, 43, 45, 47, 48, 49, 50, 51};

// Pins the count at 37, the number of kCommissions entries. It compares neither the keys nor the
// size of kCommissions, so a key added to or removed from kCommissions has to be mirrored here by
// hand.
static_assert(std::size(kKeys) == 37);

} // namespace

// Returns a reference into the static row array, so the caller may keep it.
const TGameTypeDefault& GameTypeDefaults(int gameType) {
    // A code below 0, or at or past GameTypeCount, falls back to the gtCaliforniaDecco row instead
    // of reading outside kDefaults. The caller gets no sign that the code was out of range.
    if (gameType < 0 || gameType >= GameTypeCount)
        return kDefaults[gtCaliforniaDecco];
    return kDefaults[gameType];
}

// Searches kCommissions from front to back by key, not by position, because the keys skip indexes.
// For example, 33 returns its row, while 0, 1, 4 or any other index without an entry returns
// nullptr.
const TCommissionRow* CommissionTable(int stateIndex) {
    for (const TKeyedCommission& entry : kCommissions) {
        if (entry.Key == stateIndex)
            return &entry.Row;
    }
    return nullptr;
}

// The span views kKeys directly; it covers exactly the keys for which CommissionTable returns a
// row, as long as the two arrays are kept alike.
std::span<const int> CommissionTableKeys() {
    return kKeys;
}

} // namespace shell
