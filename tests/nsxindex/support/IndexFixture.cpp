/*
 * Keeps the test engine's table and two lists, dates and names, in step. AddRecord writes both
 * fields into a new engine record and appends the same values to the lists. DateKeys and NameKeys
 * derive the expected keys from those lists in record-number order, while AmountKeys reads the
 * records themselves. OpenIndex must come after the index file is written, since it opens the
 * table and adds its orders. Once wa is set, later appends also update its record count.
 */
#include "tests/nsxindex/support/IndexFixture.h"

#include "xbase/RecordLayout.h"

namespace nsxtest {

// Field order matters: the other methods reach DRAWDATE, NAME and AMOUNT as fields 0, 1 and 2.
IndexFixture::IndexFixture() {
    engine.layout.AddField("DRAWDATE", 'D', 8);
    engine.layout.AddField("NAME", 'C', 10);
    engine.layout.AddField("AMOUNT", 'N', 12, 2);
    table = dir.Path("DRAWS.DBF");
    index = dir.Path("DRAWS.NSX");
}

uint32_t IndexFixture::AddRecord(int32_t julianDay, const std::string& name) {
    uint8_t* record = engine.AppendRecord();
    xb::WriteDate(record, engine.layout.fields[0], julianDay);
    xb::WriteText(record, engine.layout.fields[1], name);
    dates.push_back(julianDay);
    names.push_back(name);
    // Before OpenIndex there is no work area; after it, the work area's record count is kept equal
    // to the engine's, so an appended record number is within it.
    if (wa)
        wa->recordCount = uint32_t(engine.records.size());
    return uint32_t(engine.records.size());
}

void IndexFixture::SetAmount(uint32_t recno, double amount) {
    xb::WriteNumber(engine.records[recno - 1].data(), engine.layout.fields[2], amount);
}

// AMOUNT keys come from the stored records rather than a list, so values set by SetAmount are what
// the keys reflect; the record number is the position plus one.
std::vector<TestKey> IndexFixture::AmountKeys() const {
    std::vector<TestKey> keys;
    for (size_t i = 0; i < engine.records.size(); ++i) {
        std::vector<uint8_t> key(8);
        NsxDoubleToKey(xb::ReadNumber(engine.records[i].data(), engine.layout.fields[2]),
                       key.data());
        keys.push_back({key, uint32_t(i + 1)});
    }
    return keys;
}

std::vector<TestKey> IndexFixture::DateKeys() const {
    std::vector<TestKey> keys;
    for (size_t i = 0; i < dates.size(); ++i)
        keys.push_back({DateKey(dates[i]), uint32_t(i + 1)});
    return keys;
}

std::vector<TestKey> IndexFixture::NameKeys() const {
    std::vector<TestKey> keys;
    for (size_t i = 0; i < names.size(); ++i)
        keys.push_back({CharKey(names[i], 10), uint32_t(i + 1)});
    return keys;
}

bool IndexFixture::OpenIndex(int sharing) {
    wa = engine.Open(table, sharing);
    DBORDERINFO info{};
    // A failed order-list add returns false before any focus is set.
    if (!GetFuncTable()->dbfOrderListAdd(wa, &info))
        return false;
    DBORDERINFO focus{};
    focus.item[0].value.number = 1;
    return GetFuncTable()->dbfOrderListFocus(wa, &focus) != 0;
}

std::vector<std::string> IndexFixture::Verify() const {
    VerifyOptions options;
    options.recordCount = uint32_t(engine.records.size());
    return NsxVerifyFile(index, options);
}

} // namespace nsxtest
