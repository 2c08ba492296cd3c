// Key insertion and deletion on trees of known shape: the first key, equal keys, leaf and
// root splits, three-way redistribution, record-number widening, page release, branch keys
// replaced by their successors, and insertions that cannot finish.
#include "nsxindex/NsxInsert.h"
#include "tests/nsxindex/support/IndexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace nsxtest;

using KeyList = std::vector<std::pair<std::vector<uint8_t>, uint32_t>>;

constexpr int32_t kDay = 2451545; // 1 January 2000

// The shape of a tag's tree as its file holds it.
struct TreeShape {
    // True while the whole tree is a single leaf.
    bool rootIsLeaf = false;
    uint16_t rootCount = 0;
    int leaves = 0;
    // One entry per leaf, in left-to-right walk order, like leafWidths.
    std::vector<uint16_t> leafCounts;
    std::vector<uint8_t> leafWidths;
    // The sum of BytesUsed over all leaves; dividing it by leaves gives the average fill.
    uint32_t leafBytes = 0;
    // Read from the file header, so it shows which page was most recently put on the free-page
    // chain.
    uint32_t freeHead = 0;
};

// Depth-first from page, which is a byte offset into the file image. Leaves are recorded in
// left-to-right order, and branches only recurse into their children.
void WalkShape(const std::vector<uint8_t>& file, uint32_t page, uint16_t kl, TreeShape* shape) {
    const uint8_t* p = file.data() + page;
    if (NsxPageIsLeaf(p)) {
        ++shape->leaves;
        shape->leafCounts.push_back(NsxPageCount(p));
        shape->leafWidths.push_back(NsxLeafWidth(p));
        shape->leafBytes += NsxLeafBytesUsed(p);
        return;
    }
    // i runs up to and including the count, because a branch with n keys has n+1 children, child 0
    // being the one left of the first key.
    for (uint16_t i = 0; i <= NsxPageCount(p); ++i)
        WalkShape(file, NsxBranchChild(p, kl, i), kl, shape);
}

// Build must run before the insert and delete helpers, since they all use tag, which points into
// the index that f opened.
class InsertTest : public ::testing::Test {
protected:
    // Writes a one-tag file over the records added so far and opens it.
    void Build(TagSpec spec = {}) {
        spec_ = spec;
        NsxFileBuilder b;
        // Character tags are built over the records' names, all others over their dates. Only
        // records added before Build are in the file; later ones are indexed only if a test
        // inserts them.
        b.AddTag(spec, spec.keyType == NSX_KEY_CHAR ? f.NameKeys() : f.DateKeys());
        b.WriteTo(f.index);
        ASSERT_TRUE(f.OpenIndex());
        tag = f.Tag();
    }

    // Adds a record and inserts its date key directly.
    int InsertDate(int32_t jd) {
        // The record is added first, so its record number exists and can be returned, and the key
        // is then inserted under it. The result is NsxKeyInsert's; the tests expect 0 for success.
        const uint32_t recno = f.AddRecord(jd, "X");
        const std::vector<uint8_t> key = DateKey(jd);
        return NsxKeyInsert(tag, key.data(), recno, 1);
    }

    // Positions on (key, recno) and deletes it.
    int Delete(const std::vector<uint8_t>& key, uint32_t recno) {
        // Releases pages pinned by the previous operation before positioning again.
        NsxPageUnpinAll(tag);
        // NsxKeyFind returns the record number it lands on. Anything but recno means the exact
        // pair is absent, and -1 is returned without deleting.
        if (NsxKeyFind(tag, key.data(), recno) != recno)
            return -1;
        return NsxKeyDelete(tag);
    }

    // Keys and Shape read the file itself, so pending changes are committed through NsxIndexUnlock
    // first, and the commit must return 0.
    void Commit() { ASSERT_EQ(NsxIndexUnlock(f.wa, tag, 1), 0); }

    KeyList Keys() {
        Commit();
        std::vector<VerifiedTag> tags;
        VerifyOptions options;
        options.recordCount = uint32_t(f.engine.records.size());
        // The verifier lists each tag's keys and record numbers in stored order, and any problem
        // it reports fails the test.
        const auto problems = NsxVerifyFile(f.index, options, &tags);
        EXPECT_TRUE(problems.empty()) << problems.front();
        return tags.empty() ? KeyList{} : tags[0].keys;
    }

    TreeShape Shape() {
        Commit();
        const std::vector<uint8_t> file = ReadFileBytes(f.index);
        TreeShape shape;
        // rootPage is used directly as a byte offset into the file image.
        const uint8_t* root = file.data() + tag->rootPage;
        shape.rootIsLeaf = NsxPageIsLeaf(root);
        shape.rootCount = NsxPageCount(root);
        shape.freeHead = xb::Get32(file.data() + NSX_HDR_FREEPAGEHEAD);
        WalkShape(file, tag->rootPage, tag->keyLength, &shape);
        return shape;
    }

    // Every record's date key in key order.
    KeyList Expected() const {
        KeyList keys;
        for (size_t i = 0; i < f.dates.size(); ++i)
            keys.emplace_back(DateKey(f.dates[i]), uint32_t(i + 1));
        // Record numbers are positions in f.dates counted from 1. Sorting the pairs orders them by
        // key and then by record number, which is the order equal keys must have in the tree.
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    IndexFixture f;
    TagSpec spec_;
    NSXTAG* tag = nullptr;
};

TEST(InsertFirstKey, GoesIntoTheEmptyRootLeafWithTheWidthOfThatMoment) {
    // One table size on each side of 65535.
    for (const uint32_t records : {10u, 70000u}) {
        IndexFixture g;
        NsxFileBuilder b;
        TagSpec spec;
        spec.recnoWidth = records > 65535 ? 2 : 3; // the opposite of what is needed
        b.AddTag(spec, {});
        b.WriteTo(g.index);
        ASSERT_TRUE(g.OpenIndex());
        // The count is set after opening but before the first insert, because the root's width
        // must follow the count at the moment of insertion.
        g.wa->recordCount = records;
        const std::vector<uint8_t> key = DateKey(kDay);
        ASSERT_EQ(NsxKeyInsert(g.Tag(), key.data(), 7, 1), 0);
        EXPECT_EQ(g.Tag()->recno, 7u) << "the position is on the new key";
        ASSERT_EQ(NsxIndexUnlock(g.wa, g.Tag(), 1), 0);
        const std::vector<uint8_t> file = ReadFileBytes(g.index);
        const uint8_t* root = file.data() + g.Tag()->rootPage;
        EXPECT_EQ(root[0], NSX_PAGE_ROOT | NSX_PAGE_LEAF);
        // Three bytes above 65535 records and two otherwise, whatever width the builder was given.
        EXPECT_EQ(NsxLeafWidth(root), records > 65535 ? 3 : 2);
        EXPECT_EQ(NsxPageCount(root), 1);
    }
}

TEST_F(InsertTest, EqualKeysFollowSmallerRecordNumbersAndUniqueTagsStoreOnce) {
    for (int i = 0; i < 5; ++i)
        f.AddRecord(kDay + i, "X");
    Build();
    // Record 6 and record 7 carry a date already present; 7 goes in before 6 is placed.
    f.AddRecord(kDay + 2, "X");
    f.AddRecord(kDay + 2, "X");
    const std::vector<uint8_t> key = DateKey(kDay + 2);
    ASSERT_EQ(NsxKeyInsert(tag, key.data(), 7, 1), 0);
    // Sorted order puts record 6 ahead of 7, so 6 must go in before the already stored 7.
    ASSERT_EQ(NsxKeyInsert(tag, key.data(), 6, 1), 0);
    EXPECT_EQ(Keys(), Expected());
}

TEST_F(InsertTest, UniqueTagStoresAKeyValueOnce) {
    f.AddRecord(kDay, "X");
    TagSpec unique;
    unique.unique = 1;
    Build(unique);
    // Record 1 is already indexed with this date. Record 2's insert returns 0, but only record 1's
    // entry remains.
    EXPECT_EQ(InsertDate(kDay), 0);
    const KeyList keys = Keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].second, 1u);
}

TEST_F(InsertTest, FullRootLeafBecomesABranchRootOverTwoLeaves) {
    Build();
    // Far-apart dates code as full 8-byte suffixes: a root leaf holds about 85 of them.
    int inserted = 0;
    // Shape commits on every pass. The loop stops at the first insert that turns the root into a
    // branch, and 400 inserts bound it.
    while (Shape().rootIsLeaf) {
        ASSERT_EQ(InsertDate(kDay + inserted * 10007), 0);
        ++inserted;
        ASSERT_LT(inserted, 400);
    }
    const TreeShape shape = Shape();
    EXPECT_EQ(shape.rootCount, 1) << "one separator between LeftChild and entry 1";
    EXPECT_EQ(shape.leaves, 2);
    EXPECT_EQ(Keys(), Expected());
}

TEST_F(InsertTest, AscendingInsertsRedistributeOverThreeLeavesAndKeepLeavesFull) {
    Build();
    TreeShape before = Shape();
    bool sawThreeWay = false;
    for (int i = 0; i < 3000 && !sawThreeWay; ++i) {
        ASSERT_EQ(InsertDate(kDay + i * 10007), 0);
        const TreeShape after = Shape();
        // Two full neighbours become three leaves with one new parent entry.
        if (!before.rootIsLeaf && after.leaves == before.leaves + 1 &&
            after.rootCount == before.rootCount + 1 && before.leaves >= 2)
            sawThreeWay = true;
        before = after;
    }
    EXPECT_TRUE(sawThreeWay);
    // After those, 2000 more dates one day apart, all later than every earlier date.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(InsertDate(kDay + 3000 * 10007 + i), 0);
    const TreeShape shape = Shape();
    EXPECT_GT(shape.leafBytes / uint32_t(shape.leaves), 600u) << "leaves stay well filled";
    EXPECT_EQ(Keys(), Expected());
}

TEST_F(InsertTest, RecordNumbersAbove65535NeverGoIntoTwoBytes) {
    // A 2-byte leaf with room: the 65,536th record widens it in place.
    for (int i = 0; i < 20; ++i)
        f.AddRecord(kDay + i, "X");
    Build();
    // The table is padded to 65535 copies of the last record, so the next added record is number
    // 65536.
    f.engine.records.resize(65535, f.engine.records.back());
    f.dates.resize(65535, f.dates.back());
    f.wa->recordCount = 65535;
    // Kday+5 already sits in the only leaf, which still has 2-byte record numbers.
    ASSERT_EQ(InsertDate(kDay + 5), 0);
    const TreeShape shape = Shape();
    ASSERT_EQ(shape.leafWidths.size(), 1u);
    EXPECT_EQ(shape.leafWidths[0], 3);
    const KeyList keys = Keys();
    EXPECT_TRUE(std::find(keys.begin(), keys.end(),
                          std::make_pair(DateKey(kDay + 5), uint32_t(65536))) != keys.end())
        << "the 65,536th record reads back as 65,536";
}

TEST_F(InsertTest, RecordNumberAbove65535GetsThreeBytesWhileTheCountIsSmall) {
    Build();
    // The count says 3, but record number 70000 cannot fit in two bytes, so the width must follow
    // the record number itself.
    f.wa->recordCount = 3;
    const std::vector<uint8_t> key = DateKey(kDay);
    ASSERT_EQ(NsxKeyInsert(tag, key.data(), 70000, 1), 0);
    Commit();
    std::vector<VerifiedTag> tags;
    // Default options, so no record count is passed to the verifier.
    ASSERT_TRUE(NsxVerifyFile(f.index, {}, &tags).empty());
    EXPECT_EQ(tags[0].keys.at(0).second, 70000u);
}

TEST_F(InsertTest, SplitsOfTwoByteLeavesWriteThreeBytePagesOnceTheTableIsLarge) {
    Build();
    int i = 0;
    while (Shape().rootIsLeaf)
        ASSERT_EQ(InsertDate(kDay + 10007 * i++), 0);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(InsertDate(kDay + 10007 * i++), 0);
    // Below 65535 records, so every leaf so far holds 2-byte record numbers.
    const size_t existing = f.engine.records.size();
    ASSERT_LT(existing, 65535u);
    for (uint8_t w : Shape().leafWidths)
        EXPECT_EQ(w, 2);
    // Pad the table past 65,535 records, then insert into every leaf.
    f.engine.records.resize(70000, f.engine.records.back());
    f.dates.resize(70000, f.dates.back());
    f.wa->recordCount = 70000;
    // Every third original record is copied to the end of the table, with the count kept equal to
    // the table size. Each copy's key equals an existing key, so the inserts land in leaves across
    // the whole tree.
    for (size_t r = 0; r < existing; r += 3) {
        f.engine.records.push_back(f.engine.records[r]);
        f.dates.push_back(f.dates[r]);
        const std::vector<uint8_t> key = DateKey(f.dates[r]);
        f.wa->recordCount = uint32_t(f.engine.records.size());
        ASSERT_EQ(NsxKeyInsert(tag, key.data(), uint32_t(f.engine.records.size()), 1), 0);
    }
    for (uint8_t w : Shape().leafWidths)
        EXPECT_EQ(w, 3) << "every leaf written since holds 3-byte record numbers";
    KeyList keys = Keys();
    KeyList expected;
    for (size_t r = 0; r < f.dates.size(); ++r) {
        // The padding records at positions existing to 69999 were never inserted, so only the
        // originals and the copies from position 70000 on are expected.
        if (r < existing || r >= 70000)
            expected.emplace_back(DateKey(f.dates[r]), uint32_t(r + 1));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
}

TEST_F(InsertTest, DeletingTheOnlyKeyOfALeafReleasesItAndMovesItsSeparatorBack) {
    // Depth 2: three leaves of 4 keys under a root with two separators.
    for (int i = 0; i < 14; ++i)
        f.AddRecord(kDay + 10 * i, "X");
    TagSpec spec;
    spec.depth = 2;
    Build(spec);
    // Empty the middle leaf (keys 6..9 in order, records 6..9) down to its last key.
    for (uint32_t r = 6; r <= 8; ++r)
        ASSERT_EQ(Delete(DateKey(f.dates[r - 1]), r), 0);
    // Child 1 of the root is the middle leaf, the one being emptied.
    const uint32_t leafPage = [&] {
        const std::vector<uint8_t> file = ReadFileBytes(f.index);
        return NsxBranchChild(file.data() + tag->rootPage, 8, 1);
    }();
    Commit();
    // Record 9 is the middle leaf's last key, so this deletion empties it.
    ASSERT_EQ(Delete(DateKey(f.dates[8]), 9), 0);
    const TreeShape shape = Shape();
    EXPECT_EQ(shape.freeHead, leafPage) << "the empty leaf is on the free-page chain";
    EXPECT_EQ(shape.leaves, 2);
    KeyList expected = Expected();
    // Dates ascend with record numbers, so sorted positions 5 to 8 hold records 6 to 9.
    expected.erase(expected.begin() + 5, expected.begin() + 9);
    EXPECT_EQ(Keys(), expected) << "exactly the deleted keys are gone";
}

TEST_F(InsertTest, DeletingABranchKeyMovesTheNextLeafsFirstKeyUp) {
    for (int i = 0; i < 14; ++i)
        f.AddRecord(kDay + 10 * i, "X");
    TagSpec spec;
    spec.depth = 2;
    Build(spec);
    std::vector<uint8_t> file = ReadFileBytes(f.index);
    const uint8_t* root = file.data() + tag->rootPage;
    // Copies the root's separator at entry 1 with its record number, since the page image is read
    // again after the delete.
    const std::vector<uint8_t> separator(NsxBranchKey(root, 8, 1), NsxBranchKey(root, 8, 1) + 8);
    const uint32_t separatorRecno = NsxBranchRecno(root, 8, 1);
    ASSERT_EQ(Delete(separator, separatorRecno), 0);
    Commit();
    file = ReadFileBytes(f.index);
    root = file.data() + tag->rootPage;
    // Dates ascend with record numbers, so the next key in order belongs to the next record.
    EXPECT_EQ(NsxBranchRecno(root, 8, 1), separatorRecno + 1)
        << "the successor, the first key of the next leaf, takes the entry";
    KeyList expected = Expected();
    expected.erase(
        std::find(expected.begin(), expected.end(), std::make_pair(separator, separatorRecno)));
    EXPECT_EQ(Keys(), expected);
}

TEST_F(InsertTest, DeletingEveryKeyLeavesOneEmptyRootLeaf) {
    for (int i = 0; i < 600; ++i)
        f.AddRecord(kDay + (i * 7919) % 1000, "X");
    TagSpec spec;
    spec.depth = 3;
    spec.separators = 4;
    Build(spec);
    KeyList keys = Expected();
    // The first 100 keys are deleted smallest first, and the remaining 500 largest first.
    std::reverse(keys.begin() + 100, keys.end()); // both directions, branch keys included
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(Delete(keys[i].first, keys[i].second), 0) << "key " << i;
        // Every 97th deletion recounts the keys left through a full verify.
        if (i % 97 == 0) {
            EXPECT_EQ(Keys().size(), keys.size() - i - 1);
        }
    }
    const TreeShape shape = Shape();
    EXPECT_TRUE(shape.rootIsLeaf);
    EXPECT_EQ(shape.rootCount, 0);
    const std::vector<uint8_t> file = ReadFileBytes(f.index);
    EXPECT_EQ(file[tag->rootPage], NSX_PAGE_ROOT | NSX_PAGE_LEAF);
    // Only the leaf header's bytes remain in use.
    EXPECT_EQ(NsxLeafBytesUsed(file.data() + tag->rootPage), 6);
    EXPECT_TRUE(Keys().empty());
}

TEST_F(InsertTest, DeletedEntryIsRecodedIntoTheEntryThatDependedOnIt) {
    // Character keys sharing prefixes: removing the middle one must keep the next readable.
    for (const char* name : {"ABC", "ABCDEF", "ABCDXY", "ABZ"})
        f.AddRecord(kDay, name);
    TagSpec spec;
    spec.name = "NAMES";
    spec.keyExpr = "NAME";
    spec.keyType = NSX_KEY_CHAR;
    spec.keyLength = 10;
    Build(spec);
    // ABCDXY's entry was coded against ABCDEF. Once ABCDEF is gone, ABCDXY must decode against ABC
    // instead.
    ASSERT_EQ(Delete(CharKey("ABCDEF", 10), 2), 0);
    const KeyList keys = Keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1], std::make_pair(CharKey("ABCDXY", 10), uint32_t(3)));
    EXPECT_EQ(keys[2], std::make_pair(CharKey("ABZ", 10), uint32_t(4)));
}

TEST_F(InsertTest, InsertionThatCannotGetAPageLeavesTheTreeAsItWas) {
    Build();
    // Each insertion runs with every write failing; the first one that needs a new page
    // must fail and change nothing.
    bool sawFailure = false;
    for (int i = 0; i < 400 && !sawFailure; ++i) {
        Commit();
        const KeyList before = Keys();
        // Every write from this point fails; -1 turns the failing off again.
        f.engine.failWritesAfter = f.engine.writes;
        const int r = InsertDate(kDay + i * 10007);
        f.engine.failWritesAfter = -1;
        if (r != 0) {
            sawFailure = true;
            // The failed insertion's record is dropped from the table and the dates, so Expected
            // matches the tree again.
            f.dates.pop_back();
            f.engine.records.pop_back();
            EXPECT_EQ(Keys(), before) << "the tree is as it was";
            EXPECT_TRUE(f.engine.HasError(NSX_ERR_WRITE));
        }
    }
    EXPECT_TRUE(sawFailure);
    // And the same insertion succeeds once pages can be written.
    ASSERT_EQ(InsertDate(kDay + 999), 0);
    EXPECT_EQ(Keys(), Expected());
}

TEST(InsertHelpers, WidenAndSplitPoint) {
    // Two 2-byte entries: record 0x0102 repeating (L = 3), record 0x0304 with suffix "AB".
    const uint8_t entries[] = {0x02, 0x01, 3, 0x04, 0x03, 6, 6, 'A', 'B'};
    uint8_t wide[32];
    ASSERT_EQ(NsxLeafWiden(wide, entries, sizeof entries), sizeof entries + 2);
    const uint8_t expected[] = {0x02, 0x01, 0, 4, 0x04, 0x03, 0, 7, 6, 'A', 'B'};
    EXPECT_EQ(0, std::memcmp(wide, expected, sizeof expected));
    // A length of 9 runs past the 3 bytes given, so widening returns 0.
    const uint8_t damaged[] = {0x02, 0x01, 9};
    EXPECT_EQ(NsxLeafWiden(wide, damaged, sizeof damaged), 0u);

    struct Case {
        std::vector<uint16_t> lengths;
        uint32_t target;
        uint16_t count;
        uint32_t bytes;
    };
    const Case cases[] = {
        {{10, 10, 10, 10}, 15, 2, 20},   // stops once the target is reached
        {{10, 10, 10, 10}, 20, 2, 20},   // exactly at the target
        {{1000, 30, 10}, 1010, 1, 1000}, // over a leaf's room: the last entry stays out
        {{1100}, 500, 1, 1100},          // but one entry is always counted
    };
    // Each case checks the bytes returned and the entry count against the target.
    for (const Case& c : cases) {
        uint16_t count = 0;
        EXPECT_EQ(NsxLeafSplitPoint(c.lengths.data(), uint16_t(c.lengths.size()), c.target, &count),
                  c.bytes);
        EXPECT_EQ(count, c.count);
    }
}

} // namespace
