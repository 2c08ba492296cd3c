// The built-in catalogue of lotteries for which ready-made drawing file sets exist.
#ifndef SORTILAN_SHELL_LOTTERYCATALOG_H
#define SORTILAN_SHELL_LOTTERYCATALOG_H

#include <QString>
#include <QStringList>
#include <span>

namespace shell {

// The two lists of the open dialog: the states of the United States and the other countries.
enum class TCatalogList { UnitedStates, OtherCountries };

// One lottery of one entry (state or country); a lottery sold in several states has a row
// under each of them, always with the same table file.
struct TCatalogRow {
    TCatalogList List;
    int Entry;        // index of the state or country in its list
    int Lottery;      // index of the lottery within the entry
    const char* Text; // what the lottery list shows
    const char* TableFile;
};

std::span<const TCatalogRow> LotteryCatalog();

// The entry names of a list, in list order (51 states, 7 countries).
QStringList CatalogEntries(TCatalogList list);

// The lottery texts of one entry in catalogue order; empty for an entry without lottery.
QStringList CatalogLotteries(TCatalogList list, int entry);

// The table file of a lottery ("PB545.DBF"); empty when there is no such row.
QString CatalogTableFile(TCatalogList list, int entry, int lottery);

} // namespace shell

#endif
