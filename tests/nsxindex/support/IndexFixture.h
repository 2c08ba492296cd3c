// A table with a date, a character and a numeric field in the test engine, an index file built
// for it page by page, and a work area that opens it.
#ifndef SORTILAN_TESTS_NSXINDEX_INDEXFIXTURE_H
#define SORTILAN_TESTS_NSXINDEX_INDEXFIXTURE_H

#include "nsxindex/NsxInternal.h"
#include "tests/nsxindex/support/NsxFileBuilder.h"
#include "tests/nsxindex/support/NsxVerify.h"
#include "tests/nsxindex/support/TestEngine.h"

#include <string>
#include <vector>

namespace nsxtest {

class IndexFixture {
public:
    IndexFixture();

    // Appends a record; returns its number.
    uint32_t AddRecord(int32_t julianDay, const std::string& name);
    // Sets the numeric field AMOUNT of a record.
    void SetAmount(uint32_t recno, double amount);
    // The keys of every record for a tag on DRAWDATE (date), NAME (character) or AMOUNT
    // (numeric).
    std::vector<TestKey> DateKeys() const;
    std::vector<TestKey> NameKeys() const;
    std::vector<TestKey> AmountKeys() const;

    // Opens the table and its production index; focus on order 1. False when the open
    // entry failed.
    bool OpenIndex(int sharing = NSX_SHARE_EXCLUSIVE);
    NSXTAG* Tag(uint16_t order = 1) const { return NsxOrderTag(wa, order); }
    // Problems the verifier finds in the index file.
    std::vector<std::string> Verify() const;

    TempDir dir;
    TestEngine engine;
    std::string table;
    std::string index;
    WORKAREA* wa = nullptr;
    std::vector<int32_t> dates;
    std::vector<std::string> names;
};

} // namespace nsxtest

#endif
