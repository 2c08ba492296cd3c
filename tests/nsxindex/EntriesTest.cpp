// The order entry points: opening index files, focus, order information, seek and closing.
#include "tests/nsxindex/support/IndexFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace nsxtest;

// Shorthand for the entry table that every test calls through.
const NSXENTRIES* E() {
    return GetFuncTable();
}

// A file with two tags: DATETAG on DRAWDATE and NAMES on NAME (a custom tag when asked).
class TwoTags : public ::testing::Test {
protected:
    // Record 1 is CAROL on 2451547, record 2 ALICE on 2451545 and record 3 BOB on 2451546, so the
    // date order is 2, 3, 1 and the name order is the same; the arguments apply only to the NAMES
    // tag.
    void Build(uint8_t namesFlags = 0, uint16_t unique = 0, const std::string& forExpr = "") {
        f.AddRecord(2451547, "CAROL");
        f.AddRecord(2451545, "ALICE");
        f.AddRecord(2451546, "BOB");
        NsxFileBuilder b;
        b.AddTag(TagSpec{}, f.DateKeys());
        TagSpec names;
        names.name = "NAMES";
        names.keyExpr = "NAME";
        names.forExpr = forExpr;
        names.keyType = NSX_KEY_CHAR;
        names.keyLength = 10;
        names.flags = namesFlags;
        names.unique = unique;
        b.AddTag(names, f.NameKeys());
        b.WriteTo(f.index);
        ASSERT_TRUE(f.Verify().empty());
    }

    // Selects `order` through item[0] and returns the order that was controlling before, which the
    // call leaves in item[2]; `ok` receives the entry's own result.
    int32_t Focus(int32_t order, uint16_t* ok = nullptr) {
        DBORDERINFO info{};
        info.item[0].value.number = order;
        const uint16_t r = E()->dbfOrderListFocus(f.wa, &info);
        if (ok)
            *ok = r;
        return info.item[2].value.number;
    }

    IndexFixture f;
};

TEST_F(TwoTags, FocusReportsThePreviousOrderAndRefusesMissingOnes) {
    Build();
    ASSERT_TRUE(f.OpenIndex());
    EXPECT_EQ(f.wa->orderCount, 2);
    uint16_t ok = 0;
    EXPECT_EQ(Focus(2, &ok), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(f.wa->controllingOrder, 2);
    // With two tags, order 3 does not exist: the call fails, raises the error and leaves order 2
    // in control.
    EXPECT_EQ(Focus(3, &ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_ORDER_SELECT));
    EXPECT_EQ(f.wa->controllingOrder, 2);
    EXPECT_EQ(Focus(0, &ok), 2);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(f.wa->controllingOrder, 0);
    int32_t result = -1;
    // With no controlling order, item 1 fails with result 0, while item 17 still answers 2, the
    // order count.
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 1, nullptr, 0, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 17, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 2);
    f.engine.errors.clear();
    // A seek needs a controlling order; without one it is refused.
    const NSXVALUE value{"20000101", 8};
    EXPECT_EQ(E()->dbfSeek(f.wa, 0, &value), 0);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_ORDER_SELECT));
}

TEST_F(TwoTags, OrderInformation) {
    // NAMES is built custom, unique, with the FOR condition "NAME > 'A'"; the items below compare
    // it with DATETAG.
    Build(NSX_TAG_CUSTOM, 1, "NAME > 'A'");
    ASSERT_TRUE(f.OpenIndex());
    int32_t result = 0;
    char text[64];
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 1, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 2, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "DRAWDATE");
    char small[4];
    // A four-byte buffer receives three characters and the terminating zero.
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 2, small, sizeof small, &result), 1);
    EXPECT_STREQ(small, "DRA") << "the buffer's size is honoured";
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 3, text, sizeof text, &result), 1);
    EXPECT_EQ(std::string(text), f.index);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 5, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 15, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 8, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "DATETAG");
    // Record 2 holds ALICE's day 2451545, whose key reads as "20000101" and is 8 bytes long.
    f.engine.GoTo(f.wa, 2);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 14, text, sizeof text, &result), 1);
    EXPECT_EQ(result, 8);
    EXPECT_STREQ(text, "20000101");
    uint32_t number = 0;
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
    EXPECT_EQ(number, 1u);
    f.engine.GoTo(f.wa, 1);
    // Record 1 has the latest of the three dates, so it is third ascending; after item 18 reverses
    // the order it is first.
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
    EXPECT_EQ(number, 3u);
    // Item 16 reports 0 before item 18 and 1 after it, so item 18 switches the order to
    // descending.
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 16, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 18, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 16, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
    EXPECT_EQ(number, 1u) << "the latest date is first in descending order";
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 40, nullptr, 0, &result), 1);

    // The custom, unique NAMES tag with a FOR condition, named through the order field.
    std::strcpy(text, "names");
    // "names" is given in lower case and still finds tag NAMES as order 2; the number is also
    // stored in the order field, which item 8 then leaves at 0.
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 9, text, sizeof text, &result), 1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(*f.wa->orderNumberField, 2);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 8, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "NAMES");
    EXPECT_EQ(*f.wa->orderNumberField, 0);
    Focus(2);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 15, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 0x0400);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 5, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 11, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "NAME > 'A'");
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 10, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 2);
    f.engine.GoTo(f.wa, 3);
    // BOB's key is shown padded with blanks to the tag's full 10 bytes.
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 14, text, sizeof text, &result), 1);
    EXPECT_EQ(result, 10);
    EXPECT_STREQ(text, "BOB       ");
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_F(TwoTags, KeyNumberFollowsSkipsInBothOrders) {
    // Two more records, DAVE on 2451548 as record 4 and EVE on 2451544 as record 5, and the file
    // rebuilt with the date tag alone: ascending 5, 2, 3, 1, 4; descending 4, 1, 3, 2, 5.
    Build();
    f.AddRecord(2451548, "DAVE");
    f.AddRecord(2451544, "EVE");
    NsxFileBuilder b;
    b.AddTag(TagSpec{}, f.DateKeys());
    b.WriteTo(f.index);
    ASSERT_TRUE(f.OpenIndex());
    int32_t result = 0;
    uint32_t number = 0;
    for (int descending = 0; descending < 2; ++descending) {
        SCOPED_TRACE(descending);
        ASSERT_EQ(E()->dbfGoTop(f.wa), 1);
        EXPECT_EQ(f.wa->recno, descending ? 4u : 5u);
        ASSERT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
        EXPECT_EQ(number, 1u);
        int32_t moved = 0;
        // Three steps from the first key reach the fourth: record 1 ascending, record 2
        // descending.
        ASSERT_EQ(E()->dbfSkip(f.wa, 3, &moved), 1);
        EXPECT_EQ(moved, 3);
        ASSERT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
        EXPECT_EQ(number, 4u);
        EXPECT_EQ(f.wa->recno, descending ? 2u : 1u);
        ASSERT_EQ(E()->dbfSkip(f.wa, -2, &moved), 1);
        ASSERT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
        EXPECT_EQ(number, 2u);
        // Going to a record's key directly gives its number too.
        f.engine.GoTo(f.wa, 4);
        ASSERT_EQ(E()->dbfGoToRecordKey(f.wa), 1);
        ASSERT_EQ(E()->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result), 1);
        EXPECT_EQ(number, descending ? 1u : 5u);
        // Item 18 switches to descending, so the loop's second pass runs in reverse order.
        ASSERT_EQ(E()->dbfOrderInfo(f.wa, 18, nullptr, 0, &result), 1);
    }
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_F(TwoTags, OrderInformationWithoutOrders) {
    Build();
    // The table is opened alone, with no index file attached.
    f.wa = f.engine.Open(f.table);
    int32_t result = -1;
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 17, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 1, nullptr, 0, &result), 0);
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 4, nullptr, 0, &result), 0);
}

TEST_F(TwoTags, SeekEntryPositionsTheTable) {
    Build();
    ASSERT_TRUE(f.OpenIndex());
    const NSXVALUE found{"20000102", 8};
    EXPECT_EQ(E()->dbfSeek(f.wa, 0, &found), 1);
    EXPECT_EQ(f.wa->recno, 3u);
    EXPECT_EQ(f.wa->eof, 0);
    const NSXVALUE between{"19991231", 8};
    // "19991231" lies before every key, so the soft seek reports no match yet stands on ALICE,
    // record 2.
    EXPECT_EQ(E()->dbfSeek(f.wa, 1, &between), 0);
    EXPECT_EQ(f.wa->recno, 2u) << "a soft seek stands on the next key";
    EXPECT_EQ(f.wa->eof, 0);
    const NSXVALUE after{"20010101", 8};
    EXPECT_EQ(E()->dbfSeek(f.wa, 1, &after), 0);
    EXPECT_EQ(f.wa->eof, 1);
    const NSXVALUE notADate{"2000AB01", 8};
    EXPECT_EQ(E()->dbfSeek(f.wa, 0, &notADate), 0);
    EXPECT_EQ(f.wa->eof, 1);
    Focus(2);
    // A one-character value on NAMES matches BOB as a prefix of the 10-byte key.
    const NSXVALUE partial{"B", 1};
    EXPECT_EQ(E()->dbfSeek(f.wa, 0, &partial), 1);
    EXPECT_EQ(f.wa->recno, 3u);
}

TEST_F(TwoTags, ScopeLimitsTopBottomAndSkip) {
    Build();
    ASSERT_TRUE(f.OpenIndex());
    f.AddRecord(2451548, "DAVE");
    NSXTAG* tag = f.Tag();
    (void)tag;
    // The scope covers 20000102 and 20000103, that is BOB (record 3) and CAROL (record 1); DAVE is
    // added only after the index is opened.
    f.wa->scopeTop = "20000102";
    f.wa->scopeBottom = "20000103";
    ASSERT_EQ(E()->dbfGoTop(f.wa), 1);
    EXPECT_EQ(f.wa->recno, 3u);
    int32_t moved = 0;
    // One step reaches CAROL; the next would leave the scope, so the skip stops there and sets
    // eof.
    ASSERT_EQ(E()->dbfSkip(f.wa, 5, &moved), 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(f.wa->eof, 1);
    ASSERT_EQ(E()->dbfGoBottom(f.wa), 1);
    EXPECT_EQ(f.wa->recno, 1u);
    // Relative positions are mapped into the scope: its first key 0, its last 1.
    double x = -1;
    int32_t result = 0;
    f.engine.GoTo(f.wa, 3);
    ASSERT_EQ(E()->dbfOrderInfo(f.wa, 6, &x, sizeof x, &result), 1);
    EXPECT_DOUBLE_EQ(x, 0.0);
    f.engine.GoTo(f.wa, 1);
    ASSERT_EQ(E()->dbfOrderInfo(f.wa, 6, &x, sizeof x, &result), 1);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_EQ(f.wa->recno, 1u) << "the scope range is found without moving the table";
    f.wa->scopeTop = nullptr;
    f.wa->scopeBottom = nullptr;
}

TEST_F(TwoTags, OpeningTwiceAddsNothingAndMissingFilesFail) {
    Build();
    ASSERT_TRUE(f.OpenIndex());
    EXPECT_EQ(f.wa->hasProductionIndex, 1);
    DBORDERINFO info{};
    info.item[0].value.text = f.index.c_str();
    // Adding the open file again succeeds but adds no tags; a missing file fails with -1 in
    // item[2] and changes nothing.
    EXPECT_EQ(E()->dbfOrderListAdd(f.wa, &info), 1);
    EXPECT_EQ(f.wa->orderCount, 2);
    DBORDERINFO missing{};
    const std::string name = f.dir.Path("OTHER.NSX");
    missing.item[0].value.text = name.c_str();
    EXPECT_EQ(E()->dbfOrderListAdd(f.wa, &missing), 0);
    EXPECT_EQ(missing.item[2].value.number, -1);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_OPEN));
    EXPECT_EQ(f.wa->orderCount, 2);
}

TEST_F(TwoTags, NameWithoutExtensionIsNotCompound) {
    Build();
    const std::string plain = f.dir.Path("PLAIN");
    // A copy of the index named without an extension, opened by its lower-case name and not
    // treated as the production index.
    WriteFileBytes(plain, ReadFileBytes(f.index));
    f.wa = f.engine.Open(f.table);
    DBORDERINFO info{};
    const std::string given = f.dir.Path("plain");
    info.item[0].value.text = given.c_str();
    ASSERT_EQ(E()->dbfOrderListAdd(f.wa, &info), 1) << "the name is looked up in upper case";
    EXPECT_EQ(f.wa->orderCount, 2);
    EXPECT_EQ(f.wa->hasProductionIndex, 0);
    Focus(2);
    DBORDERINFO again{};
    again.item[0].value.text = given.c_str();
    // Adding the same file again adds nothing, but its first tag takes control in place of order
    // 2, and 1 is reported in item[2].
    ASSERT_EQ(E()->dbfOrderListAdd(f.wa, &again), 1);
    EXPECT_EQ(f.wa->orderCount, 2);
    EXPECT_EQ(again.item[2].value.number, 1) << "the file's tag becomes the controlling order";
    EXPECT_EQ(f.wa->controllingOrder, 1);
}

TEST_F(TwoTags, DeletingTheControllingOrderKeepsTheOthersReachable) {
    Build();
    ASSERT_TRUE(f.OpenIndex());
    DBORDERINFO info{};
    // An empty request deletes the controlling order, DATETAG; NAMES moves to number 1 and no
    // order stays in control.
    ASSERT_EQ(E()->dbfOrderListDelete(f.wa, &info), 1);
    EXPECT_EQ(f.wa->controllingOrder, 0);
    EXPECT_EQ(f.wa->orderCount, 1);
    EXPECT_EQ(Focus(1), 0);
    int32_t result = 0;
    char text[16];
    EXPECT_EQ(E()->dbfOrderInfo(f.wa, 8, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "NAMES");
    ASSERT_EQ(E()->dbfGoTop(f.wa), 1);
    EXPECT_EQ(f.wa->recno, 2u);
    EXPECT_EQ(E()->dbfOrderListDelete(f.wa, &info), 1);
    EXPECT_EQ(f.wa->orderCount, 0);
    // With no orders left, deleting fails, while clearing the list still succeeds.
    EXPECT_EQ(E()->dbfOrderListDelete(f.wa, &info), 0);
    EXPECT_EQ(E()->dbfOrderListClear(f.wa), 1);
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_F(TwoTags, RecordWithoutKeyLeavesTheTagOnTheNextKey) {
    Build(0, 0, "NAME > 'B'");
    ASSERT_TRUE(f.OpenIndex());
    Focus(2);
    // ALICE (record 2) fails the condition: its key is not in the tree of this test file,
    // so remove it by building the file again without it.
    NsxFileBuilder b;
    b.AddTag(TagSpec{}, f.DateKeys());
    TagSpec names;
    names.name = "NAMES";
    names.keyExpr = "NAME";
    names.forExpr = "NAME > 'B'";
    names.keyType = NSX_KEY_CHAR;
    names.keyLength = 10;
    auto keys = f.NameKeys();
    keys.erase(keys.begin() + 1);
    b.AddTag(names, keys);
    // The index is closed before its file is rewritten without ALICE's name key, then opened
    // again.
    f.engine.Close(f.wa);
    b.WriteTo(f.index);
    ASSERT_TRUE(f.OpenIndex());
    Focus(2);
    f.engine.GoTo(f.wa, 2);
    NSXTAG* tag = f.Tag(2);
    // Record 2 has no key in NAMES, so syncing leaves the tag on the next key, BOB's record 3.
    NsxSyncToRecord(f.wa, tag);
    EXPECT_EQ(tag->recno, 3u) << "BOB follows where ALICE would be";
    int32_t moved = 0;
    // From a record with no key, the first step forward lands on that next key, so the table stays
    // on record 3 and reports one step moved.
    ASSERT_EQ(E()->dbfSkip(f.wa, 1, &moved), 1);
    EXPECT_EQ(f.wa->recno, 3u);
    EXPECT_EQ(moved, 1);
}

TEST(NsxEntries, NumericKeysSeekAndShowAsText) {
    IndexFixture f;
    // Record 1 is 2.25, record 2 -1.5, record 3 0.0 and record 4 1234567.891, so -1.5 sorts first.
    const double amounts[] = {2.25, -1.5, 0.0, 1234567.891};
    for (double a : amounts)
        f.SetAmount(f.AddRecord(2451545, "N"), a);
    NsxFileBuilder b;
    TagSpec spec;
    spec.name = "AMOUNTS";
    spec.keyExpr = "AMOUNT";
    spec.keyType = NSX_KEY_NUMERIC;
    b.AddTag(spec, f.AmountKeys());
    b.WriteTo(f.index);
    ASSERT_TRUE(f.OpenIndex());
    ASSERT_EQ(E()->dbfGoTop(f.wa), 1);
    EXPECT_EQ(f.wa->recno, 2u) << "-1.5 sorts first";
    const NSXVALUE value{" 2.25", 5};
    ASSERT_EQ(E()->dbfSeek(f.wa, 0, &value), 1);
    EXPECT_EQ(f.wa->recno, 1u);
    char text[32];
    int32_t result = 0;
    f.engine.GoTo(f.wa, 1);
    // Numeric keys are shown 24 characters wide with eight decimals; the last amount reads back as
    // 1234567.89000000.
    ASSERT_EQ(E()->dbfOrderInfo(f.wa, 14, text, sizeof text, &result), 1);
    EXPECT_EQ(result, 24);
    EXPECT_STREQ(text, "              2.25000000");
    f.engine.GoTo(f.wa, 2);
    ASSERT_EQ(E()->dbfOrderInfo(f.wa, 14, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "             -1.50000000");
    f.engine.GoTo(f.wa, 4);
    ASSERT_EQ(E()->dbfOrderInfo(f.wa, 14, text, sizeof text, &result), 1);
    EXPECT_STREQ(text, "        1234567.89000000");
    EXPECT_TRUE(f.engine.errors.empty());
}

} // namespace
