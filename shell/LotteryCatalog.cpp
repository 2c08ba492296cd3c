// The lotteries for which ready-made drawing file sets exist, by state or country.
// Rows in list order, one per lottery of each entry; the texts are shown as they stand.
#include "shell/LotteryCatalog.h"

namespace shell {

namespace {

// Entries of the United States list, in the order the list shows them. A row's Entry is an index
// into this array, so entry 4 is the fifth name, "California". Several of the 51 names, entries 0,
// 1 and 3 among them, have no catalog row, so CatalogLotteries returns an empty list for them.
const char* const kUnitedStatesEntries[] = {
    "Alabama",        "Alaska",         "Arizona",
    "Arkansas",       "California",     "Colorado",
    "Connecticut",    "Delaware",       "District of Columbia",
    "Florida",        "Georgia",        "Hawaii",
    "Idaho",          "Illinois",       "Indiana",
    "Iowa",           "Kansas",         "Kentucky",
    "Louisiana",      "Maine",          "Maryland",
    "Massachusetts",  "Michigan",       "Minnesota",
    "Mississippi",    "Missouri",       "Montana",
    "Nebraska",       "Nevada",         "New Hampshire",
    "New Jersey",     "New Mexico",     "New York",
    "North Carolina", "North Dakota",   "Ohio",
    "Oklahoma",       "Oregon",         "Pennsylvania",
    "Rhode Island",   "South Carolina", "South Dakota",
    "Tennessee",      "Texas",          "Utah",
    "Vermont",        "Virginia",       "Washington",
    "West Virginia",  "Wisconsin",      "Wyoming",
};

// Entries of the other-countries list, indexes 0 to 6. Unlike the United States list, each of
// these seven entries has at least one catalog row.
const char* const kCountryEntries[] = {
    "Australia", "Canada", "Germany", "Ireland", "New Zealand", "Spain", "United Kingdom",
};

// Each row gives its list, its entry index within that list, the lottery's number within the
// entry, the text shown for it and the file name of its drawing table. Within every entry the
// lottery numbers start at 0 and rise by one without gaps, in row order, so the position of a text
// in CatalogLotteries' result is the number CatalogTableFile needs. A lottery offered under
// several entries has one row per entry, each with the same table file name. The United States
// rows come first, sorted by entry.
const TCatalogRow kCatalog[] = {
    {TCatalogList::UnitedStates, 2, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 2, 1, "Arizona Lotto", "AZ642.DBF"},
    {TCatalogList::UnitedStates, 2, 2, "Arizona Fantasy 5", "AZ535.DBF"},
    {TCatalogList::UnitedStates, 4, 0, "California Super Lotto", "CA651.DBF"},
    {TCatalogList::UnitedStates, 4, 1, "California Fantasy 5", "CA539.DBF"},
    {TCatalogList::UnitedStates, 4, 2, "California Pick-3", "CA3.DBF"},
    {TCatalogList::UnitedStates, 5, 0, "Colorado Lotto", "CO642.DBF"},
    {TCatalogList::UnitedStates, 5, 1, "Colorado Cash 5", "CO532.DBF"},
    {TCatalogList::UnitedStates, 5, 2, "Colorado Keno", "COKENO.DBF"},
    {TCatalogList::UnitedStates, 6, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 6, 1, "Connecticut Lotto", "CT644.DBF"},
    {TCatalogList::UnitedStates, 6, 2, "Connecticut Cash 5", "CT535.DBF"},
    {TCatalogList::UnitedStates, 6, 3, "Connecticut Pick-3", "CT3.DBF"},
    {TCatalogList::UnitedStates, 6, 4, "Connecticut Pick-4", "CT4.DBF"},
    {TCatalogList::UnitedStates, 7, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 7, 1, "Delaware Cash Lotto", "DE636.DBF"},
    {TCatalogList::UnitedStates, 7, 2, "Delaware Evening Pick-3", "DE3.DBF"},
    {TCatalogList::UnitedStates, 7, 3, "Delaware Evening Pick-4", "DE4.DBF"},
    {TCatalogList::UnitedStates, 7, 4, "Delaware Midday Pick-3", "DEMD3.DBF"},
    {TCatalogList::UnitedStates, 7, 5, "Delaware Midday Pick-4", "DEMD4.DBF"},
    {TCatalogList::UnitedStates, 7, 6, "Delaware Quinto", "DEQ.DBF"},
    {TCatalogList::UnitedStates, 8, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 8, 1, "DC Quick Cash", "DC639.DBF"},
    {TCatalogList::UnitedStates, 8, 2, "DC Evening Pick-3", "DC3.DBF"},
    {TCatalogList::UnitedStates, 8, 3, "DC Evening Pick-4", "DC4.DBF"},
    {TCatalogList::UnitedStates, 8, 4, "DC Midday Pick-3", "DCMD3.DBF"},
    {TCatalogList::UnitedStates, 8, 5, "DC Midday Pick-4", "DCMD4.DBF"},
    {TCatalogList::UnitedStates, 8, 6, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 9, 0, "Florida Lotto", "FL649.DBF"},
    {TCatalogList::UnitedStates, 9, 1, "Florida Fantasy 5", "FL526.DBF"},
    {TCatalogList::UnitedStates, 9, 2, "Florida Pick-3", "FL3.DBF"},
    {TCatalogList::UnitedStates, 9, 3, "Florida Pick-4", "FL4.DBF"},
    {TCatalogList::UnitedStates, 10, 0, "The Big Game", "BG550.DBF"},
    {TCatalogList::UnitedStates, 10, 1, "Georgia Lotto", "GA646.DBF"},
    {TCatalogList::UnitedStates, 10, 2, "Georgia Fantasy 5", "GA535.DBF"},
    {TCatalogList::UnitedStates, 10, 3, "Georgia Pick-3", "GA3.DBF"},
    {TCatalogList::UnitedStates, 10, 4, "Georgia Pick-4", "GA4.DBF"},
    {TCatalogList::UnitedStates, 12, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 12, 1, "Tri-West Lotto", "TW633.DBF"},
    {TCatalogList::UnitedStates, 12, 2, "Idaho Fast 5", "ID532.DBF"},
    {TCatalogList::UnitedStates, 13, 0, "The Big Game", "BG550.DBF"},
    {TCatalogList::UnitedStates, 13, 1, "Illinois Lotto", "IL654.DBF"},
    {TCatalogList::UnitedStates, 13, 2, "Illinois Little Lotto", "IL530.DBF"},
    {TCatalogList::UnitedStates, 13, 3, "Illinois Evening Pick-3", "IL3.DBF"},
    {TCatalogList::UnitedStates, 13, 4, "Illinois Evening Pick-4", "IL4.DBF"},
    {TCatalogList::UnitedStates, 13, 5, "Illinois Midday Pick-3", "ILMD3.DBF"},
    {TCatalogList::UnitedStates, 13, 6, "Illinois Midday Pick-4", "ILMD4.DBF"},
    {TCatalogList::UnitedStates, 14, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 14, 1, "Indiana Hoosier Lotto", "IN648.DBF"},
    {TCatalogList::UnitedStates, 14, 2, "Indiana Lucky 5 Lotto", "IN536.DBF"},
    {TCatalogList::UnitedStates, 14, 3, "Indiana Pick-3", "IN3.DBF"},
    {TCatalogList::UnitedStates, 14, 4, "Indiana Pick-4", "IN4.DBF"},
    {TCatalogList::UnitedStates, 14, 5, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 15, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 15, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 15, 2, "Iowa Super Cash Lotto", "IA642.DBF"},
    {TCatalogList::UnitedStates, 15, 3, "Iowa Cash Game", "IA535.DBF"},
    {TCatalogList::UnitedStates, 16, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 16, 1, "Kansas Cash Lotto", "KS635.DBF"},
    {TCatalogList::UnitedStates, 16, 2, "Kansas Pick-3", "KS3.DBF"},
    {TCatalogList::UnitedStates, 17, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 17, 1, "Kentucky Lotto", "KY642.DBF"},
    {TCatalogList::UnitedStates, 17, 2, "Kentucky Cash Lotto", "KY535.DBF"},
    {TCatalogList::UnitedStates, 17, 3, "Kentucky Pick-3", "KY3.DBF"},
    {TCatalogList::UnitedStates, 17, 4, "Kentucky Pick-4", "KY4.DBF"},
    {TCatalogList::UnitedStates, 18, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 18, 1, "Louisiana Lotto", "LA644.DBF"},
    {TCatalogList::UnitedStates, 18, 2, "Louisiana Easy 5", "LA526.DBF"},
    {TCatalogList::UnitedStates, 18, 3, "Louisiana Pick-3", "LA3.DBF"},
    {TCatalogList::UnitedStates, 18, 4, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 19, 0, "Tri-State Megabucks", "TS642.DBF"},
    {TCatalogList::UnitedStates, 19, 1, "Tri-State 5 Card Cash", "TS531.DBF"},
    {TCatalogList::UnitedStates, 19, 2, "Tri-State Pick-3", "TS3.DBF"},
    {TCatalogList::UnitedStates, 19, 3, "Tri-State Pick-4", "TS4.DBF"},
    {TCatalogList::UnitedStates, 20, 0, "The Big Game", "BG550.DBF"},
    {TCatalogList::UnitedStates, 20, 1, "Maryland Lotto", "MD649.DBF"},
    {TCatalogList::UnitedStates, 20, 2, "Maryland Match 5", "MD539.DBF"},
    {TCatalogList::UnitedStates, 20, 3, "Maryland Evening Pick-3", "MD3.DBF"},
    {TCatalogList::UnitedStates, 20, 4, "Maryland Evening Pick-4", "MD4.DBF"},
    {TCatalogList::UnitedStates, 20, 5, "Maryland Miday Pick-3", "MDMD3.DBF"},
    {TCatalogList::UnitedStates, 20, 6, "Maryland Midday Pick-4", "MDMD4.DBF"},
    {TCatalogList::UnitedStates, 21, 0, "The Big Game", "BG550.DBF"},
    {TCatalogList::UnitedStates, 21, 1, "Massachusetts Millions", "MA649.DBF"},
    {TCatalogList::UnitedStates, 21, 2, "Massachusetts Megabucks", "MA642.DBF"},
    {TCatalogList::UnitedStates, 21, 3, "Massachusetts Mash Cash", "MA535.DBF"},
    {TCatalogList::UnitedStates, 21, 4, "Massachusetts Pick-4", "MA4.DBF"},
    {TCatalogList::UnitedStates, 22, 0, "The Big Game", "BG550.DBF"},
    {TCatalogList::UnitedStates, 22, 1, "Michigan Lotto", "MI649.DBF"},
    {TCatalogList::UnitedStates, 22, 2, "Michigan Cash 5", "MI539.DBF"},
    {TCatalogList::UnitedStates, 22, 3, "Michigan Keno", "MIKENO.DBF"},
    {TCatalogList::UnitedStates, 22, 4, "Michigan Pick-3", "MI3.DBF"},
    {TCatalogList::UnitedStates, 22, 5, "Michigan Pick-4", "MI4.DBF"},
    {TCatalogList::UnitedStates, 22, 6, "Michigan Midday Pick-3", "MIMD3.DBF"},
    {TCatalogList::UnitedStates, 22, 7, "Michigan Midday Pick-4", "MIMD4.DBF"},
    {TCatalogList::UnitedStates, 23, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 23, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 23, 2, "Minnesota Gopher 5", "MN539.DBF"},
    {TCatalogList::UnitedStates, 23, 3, "Minnestota Pick-3", "MN3.DBF"},
    {TCatalogList::UnitedStates, 25, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 25, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 25, 2, "Missouri Lotto", "MO644.DBF"},
    {TCatalogList::UnitedStates, 25, 3, "Missouri Cash Lotto", "MO530.DBF"},
    {TCatalogList::UnitedStates, 25, 4, "Missouri Pick-3", "MO3.DBF"},
    {TCatalogList::UnitedStates, 26, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 26, 1, "Tri-West Lotto", "TW633.DBF"},
    {TCatalogList::UnitedStates, 26, 2, "Montana Cash", "MT537.DBF"},
    {TCatalogList::UnitedStates, 27, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 27, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 27, 2, "Nebraska Pick 5", "NE530.DBF"},
    {TCatalogList::UnitedStates, 29, 0, "Tri-State Megabucks", "TS642.DBF"},
    {TCatalogList::UnitedStates, 29, 1, "Tri-State 5 Card Cash", "TS531.DBF"},
    {TCatalogList::UnitedStates, 29, 2, "Tri-State Pick-3", "TS3.DBF"},
    {TCatalogList::UnitedStates, 29, 3, "Tri-State Pick-4", "TS4.DBF"},
    {TCatalogList::UnitedStates, 29, 4, "New Hampshire Cash Lotto", "NH636.DBF"},
    {TCatalogList::UnitedStates, 29, 5, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 30, 0, "New Jersey Lotto", "NJ646.DBF"},
    {TCatalogList::UnitedStates, 30, 1, "New Jersey Cash Lotto", "NJ538.DBF"},
    {TCatalogList::UnitedStates, 30, 2, "New Jersey Pick-3", "NJ3.DBF"},
    {TCatalogList::UnitedStates, 30, 3, "New Jersey Pick-4", "NJ4.DBF"},
    {TCatalogList::UnitedStates, 31, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 31, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 32, 0, "New York Lotto", "NY654.DBF"},
    {TCatalogList::UnitedStates, 32, 1, "New York Take 5", "NY539.DBF"},
    {TCatalogList::UnitedStates, 32, 2, "New York Keno", "NYKENO.DBF"},
    {TCatalogList::UnitedStates, 32, 3, "New York Pick-3", "NY3.DBF"},
    {TCatalogList::UnitedStates, 32, 4, "New York Pick-4", "NY4.DBF"},
    {TCatalogList::UnitedStates, 32, 5, "New York Lucky Day", "NYL.DBF"},
    {TCatalogList::UnitedStates, 35, 0, "Ohio Super Lotto", "OH647.DBF"},
    {TCatalogList::UnitedStates, 35, 1, "Ohio Buckeye 5", "OH537.DBF"},
    {TCatalogList::UnitedStates, 35, 2, "Ohio Pick-3", "OH3.DBF"},
    {TCatalogList::UnitedStates, 35, 3, "Ohio Pick-4", "OH4.DBF"},
    {TCatalogList::UnitedStates, 37, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 37, 1, "Oregon Megabucks", "OR644.DBF"},
    {TCatalogList::UnitedStates, 37, 2, "Oregon Pick-4", "OR4.DBF"},
    {TCatalogList::UnitedStates, 38, 0, "Pennsylvania Wild Card", "PA648.DBF"},
    {TCatalogList::UnitedStates, 38, 1, "Pennsylvania Keystone", "PA633.DBF"},
    {TCatalogList::UnitedStates, 38, 2, "Pennsylvania Cash 5", "PA539.DBF"},
    {TCatalogList::UnitedStates, 38, 3, "Pennsylvania Pick-3", "PA3.DBF"},
    {TCatalogList::UnitedStates, 38, 4, "Pennsylvania Pick-4", "PA4.DBF"},
    {TCatalogList::UnitedStates, 39, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 39, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 39, 2, "Rhode Island Pick-4", "RI4.DBF"},
    {TCatalogList::UnitedStates, 41, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 41, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 41, 2, "Tri-West Lotto", "TW633.DBF"},
    {TCatalogList::UnitedStates, 41, 3, "South Dakota Cash", "SD535.DBF"},
    {TCatalogList::UnitedStates, 43, 0, "Texas Lotto", "TX650.DBF"},
    {TCatalogList::UnitedStates, 43, 1, "Texas Cash 5", "TX539.DBF"},
    {TCatalogList::UnitedStates, 43, 2, "Texas Pick-3", "TX3.DBF"},
    {TCatalogList::UnitedStates, 45, 0, "Tri-State Megabucks", "TS642.DBF"},
    {TCatalogList::UnitedStates, 45, 1, "Tri-State 5 Card Cash", "TS531.DBF"},
    {TCatalogList::UnitedStates, 45, 2, "Tri-State Pick-3", "TS3.DBF"},
    {TCatalogList::UnitedStates, 45, 3, "Tri-State Pick-4", "TS4.DBF"},
    {TCatalogList::UnitedStates, 46, 0, "The Big Game", "BG550.DBF"},
    {TCatalogList::UnitedStates, 46, 1, "Virginia Lotto", "VA644.DBF"},
    {TCatalogList::UnitedStates, 46, 2, "Virginia Cash 5", "VA534.DBF"},
    {TCatalogList::UnitedStates, 46, 3, "Virginia Evening Pick-3", "VA3.DBF"},
    {TCatalogList::UnitedStates, 46, 4, "Virginia Evening Pick-4", "VA4.DBF"},
    {TCatalogList::UnitedStates, 46, 5, "Virginia Midday Pick-3", "VAMD3.DBF"},
    {TCatalogList::UnitedStates, 46, 6, "Virginia Midday Pick-4", "VAMD4.DBF"},
    {TCatalogList::UnitedStates, 47, 0, "Washington Lotto", "WA649.DBF"},
    {TCatalogList::UnitedStates, 47, 1, "Washington Quinto", "WAD.DBF"},
    {TCatalogList::UnitedStates, 47, 2, "Washington Keno", "WAKENO.DBF"},
    {TCatalogList::UnitedStates, 47, 3, "Washington Pick-3", "WA3.DBF"},
    {TCatalogList::UnitedStates, 48, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 48, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 48, 2, "West Virginia Cash 25", "WV625.DBF"},
    {TCatalogList::UnitedStates, 48, 3, "West Virginia Pick-3", "WV3.DBF"},
    {TCatalogList::UnitedStates, 48, 4, "West Virginia Pick-4", "WV4.DBF"},
    {TCatalogList::UnitedStates, 49, 0, "Powerball", "PB545.DBF"},
    {TCatalogList::UnitedStates, 49, 1, "Daily Millions", "DM621.DBF"},
    {TCatalogList::UnitedStates, 49, 2, "Wisconsin Megabucks", "WI649.DBF"},
    {TCatalogList::UnitedStates, 49, 3, "Wisconsin Super Cash", "WI636.DBF"},
    {TCatalogList::UnitedStates, 49, 4, "Wisconsin Pick-3", "WI3.DBF"},
    {TCatalogList::OtherCountries, 0, 0, "Australian Tatts Lotto", "AU645.DBF"},
    {TCatalogList::OtherCountries, 0, 1, "Australian Lotto 1", "AU644.DBF"},
    {TCatalogList::OtherCountries, 0, 2, "Australian Powerball", "AU545.DBF"},
    {TCatalogList::OtherCountries, 1, 0, "Canadian 6/49", "CN649.DBF"},
    {TCatalogList::OtherCountries, 1, 1, "Canadian Pogo 6/39", "CN639.DBF"},
    {TCatalogList::OtherCountries, 1, 2, "Canadian Super 7", "CN747.DBF"},
    {TCatalogList::OtherCountries, 1, 3, "Canadian Pick-3", "CN3.DBF"},
    {TCatalogList::OtherCountries, 1, 4, "Ontario Daily Keno", "CNKENO.DBF"},
    {TCatalogList::OtherCountries, 2, 0, "German Lotto 6/49", "GE649.DBF"},
    {TCatalogList::OtherCountries, 3, 0, "Irish Lotto 6/42", "IR642.DBF"},
    {TCatalogList::OtherCountries, 4, 0, "New Zealand Lotto", "NZ640.DBF"},
    {TCatalogList::OtherCountries, 5, 0, "Spain 6/49", "SP649.DBF"},
    {TCatalogList::OtherCountries, 6, 0, "British National Lottery", "UK649.DBF"},
};

} // namespace

// Returns the whole table as a span over the static array, valid for the run, with the rows in the
// order written above.
std::span<const TCatalogRow> LotteryCatalog() {
    return kCatalog;
}

// Builds a fresh list of entry names in array order, so an entry's position in the list equals the
// Entry index used in the rows. Any list value other than UnitedStates yields the country entries.
QStringList CatalogEntries(TCatalogList list) {
    QStringList names;
    // The names are plain ASCII, so the Latin-1 conversion keeps them exactly as written.
    if (list == TCatalogList::UnitedStates) {
        for (const char* name : kUnitedStatesEntries)
            names << QString::fromLatin1(name);
    } else {
        for (const char* name : kCountryEntries)
            names << QString::fromLatin1(name);
    }
    return names;
}

// Scans every row and keeps the texts of the given list and entry, in row order. For example,
// (UnitedStates, 4) gives three texts, those of lotteries 0, 1 and 2. An entry with no rows, or an
// index outside the list, gives an empty list and not an error. Each call makes one pass over all
// rows.
QStringList CatalogLotteries(TCatalogList list, int entry) {
    QStringList texts;
    for (const TCatalogRow& row : kCatalog) {
        // Both list and entry must match, because entry indexes restart at 0 in each list: entry 2
        // of the countries is unrelated to entry 2 of the United States.
        if (row.List == list && row.Entry == entry)
            texts << QString::fromLatin1(row.Text);
    }
    return texts;
}

// Returns the table file of the first row that matches list, entry and lottery. For example,
// (UnitedStates, 4, 2) returns "CA3.DBF".
QString CatalogTableFile(TCatalogList list, int entry, int lottery) {
    for (const TCatalogRow& row : kCatalog) {
        // All three keys are compared because lottery numbers restart at 0 within each entry, so
        // the same lottery number names different rows under different entries.
        if (row.List == list && row.Entry == entry && row.Lottery == lottery)
            return QString::fromLatin1(row.TableFile);
    }
    // With no match, such as an unknown entry or a lottery number past the entry's last row, the
    // result is a null, empty QString, which isEmpty() reports.
    return QString();
}

} // namespace shell
