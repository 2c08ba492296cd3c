// Seeking and walking trees of depth 1 to 3, built page by page, in both directions.
#include "tests/nsxindex/support/IndexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace {

using namespace nsxtest;

struct Shape {
    const char* what;
    bool character; // NAME tag instead of DRAWDATE
    int depth;
    int records;
    uint8_t width;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.what;
}

class TreeWalk : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        const Shape& s = GetParam();
        for (int i = 0; i < s.records; ++i) {
            // Dates and names with duplicates and shared prefixes.
            const int32_t day = 2451545 + (i * 37) % (s.records / 2 + 1) * 3;
            std::string name = "KEY";
            name += char('A' + (i * 7) % 26);
            name += char('A' + (i * 3) % 4);
            if (i % 5 == 0)
                name += "\xFF\xFF\xFF\xFF";
            f.AddRecord(day, name);
        }
        TagSpec spec;
        if (s.character) {
            spec.name = "NAMES";
            spec.keyExpr = "NAME";
            spec.keyType = NSX_KEY_CHAR;
            spec.keyLength = 10;
        }
        spec.depth = s.depth;
        spec.recnoWidth = s.width;
        keys = s.character ? f.NameKeys() : f.DateKeys();
        builder.AddTag(spec, keys);
        builder.WriteTo(f.index);
        std::sort(keys.begin(), keys.end(), [](const TestKey& a, const TestKey& b) {
            return a.key != b.key ? a.key < b.key : a.recno < b.recno;
        });
        ASSERT_TRUE(f.Verify().empty());
        ASSERT_TRUE(f.OpenIndex());
        tag = f.Tag();
        ASSERT_NE(tag, nullptr);
    }

    std::vector<uint8_t> Current() const {
        return std::vector<uint8_t>(tag->curKey, tag->curKey + tag->keyLength);
    }

    IndexFixture f;
    NsxFileBuilder builder;
    std::vector<TestKey> keys;
    NSXTAG* tag = nullptr;
};

TEST_P(TreeWalk, WalksForwardAndBackwardInKeyOrder) {
    ASSERT_EQ(NsxGoTop(tag), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(tag->recno, keys[i].recno) << i;
        ASSERT_EQ(Current(), keys[i].key) << i;
        EXPECT_EQ(NsxKeyNumber(f.wa, tag), i + 1);
        const uint32_t next = NsxKeySkip(tag, 1, 1);
        ASSERT_EQ(next, i + 1 < keys.size() ? keys[i + 1].recno : 0u) << i;
    }
    ASSERT_EQ(NsxGoBottom(tag), 0);
    for (size_t i = keys.size(); i-- > 0;) {
        ASSERT_EQ(tag->recno, keys[i].recno) << i;
        ASSERT_EQ(Current(), keys[i].key) << i;
        NsxKeySkip(tag, -1, 1);
    }
    EXPECT_EQ(tag->recno, 0u);
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_P(TreeWalk, SkipsSeveralKeysAtOnceAndStopsPastTheEnds) {
    for (int32_t step : {2, 3, 7}) {
        ASSERT_EQ(NsxGoTop(tag), 0);
        size_t at = 0;
        while (at + step < keys.size()) {
            at += step;
            ASSERT_EQ(NsxKeySkip(tag, step, 0), keys[at].recno) << step << " " << at;
            ASSERT_EQ(Current(), keys[at].key);
        }
        while (at >= size_t(step)) {
            at -= step;
            ASSERT_EQ(NsxKeySkip(tag, -step, 0), keys[at].recno) << step << " " << at;
        }
    }
    ASSERT_EQ(NsxGoTop(tag), 0);
    EXPECT_EQ(NsxKeySkip(tag, int32_t(keys.size()), 1), 0u);
    EXPECT_EQ(tag->recno, 0u);
    ASSERT_EQ(NsxGoBottom(tag), 0);
    EXPECT_EQ(NsxKeySkip(tag, -int32_t(keys.size()), 1), 0u);
}

TEST_P(TreeWalk, SeeksEveryKeyAndEveryGap) {
    std::set<std::vector<uint8_t>> distinct;
    for (const auto& k : keys)
        distinct.insert(k.key);
    for (const auto& value : distinct) {
        const auto first = std::find_if(keys.begin(), keys.end(),
                                        [&](const TestKey& k) { return k.key == value; });
        ASSERT_EQ(NsxSeek(tag, value.data(), tag->keyLength, 0), 0);
        EXPECT_EQ(tag->recno, first->recno) << "smallest record number of an equal key";
        // One below the key (last byte lowered) soft-seeks onto it.
        std::vector<uint8_t> below = value;
        size_t i = below.size();
        while (i > 0 && below[i - 1] == 0)
            below[--i] = 0xFF;
        if (i == 0)
            continue;
        --below[i - 1];
        if (distinct.count(below))
            continue;
        EXPECT_EQ(NsxSeek(tag, below.data(), tag->keyLength, 1), 2);
        EXPECT_EQ(tag->recno, first->recno);
        EXPECT_EQ(Current(), value);
        EXPECT_EQ(NsxSeek(tag, below.data(), tag->keyLength, 0), 3);
        EXPECT_EQ(tag->recno, 0u);
    }
    std::vector<uint8_t> above(tag->keyLength, 0xFF);
    EXPECT_EQ(NsxSeek(tag, above.data(), tag->keyLength, 1), 3);
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_P(TreeWalk, FindsEveryRecordsKey) {
    for (const auto& k : keys) {
        EXPECT_EQ(NsxKeyFind(tag, k.key.data(), k.recno), k.recno);
        f.engine.GoTo(f.wa, k.recno);
        tag->depth = -1;
        NsxSyncToRecord(f.wa, tag);
        EXPECT_EQ(tag->recno, k.recno);
        tag->depth = -1;
        EXPECT_EQ(NsxKeyGotoRecord(f.wa, tag, k.recno), 0);
        EXPECT_EQ(Current(), k.key);
    }
    EXPECT_EQ(NsxKeyFind(tag, keys[0].key.data(), uint32_t(keys.size() + 5)), 0u);
    EXPECT_EQ(NsxKeyGotoRecord(f.wa, tag, uint32_t(keys.size() + 5)), 1);
}

TEST_P(TreeWalk, DescendingReadsTheTreeBackwards) {
    tag->descending = 1;
    ASSERT_EQ(NsxGoTop(tag), 0);
    EXPECT_EQ(tag->recno, keys.back().recno);
    ASSERT_EQ(NsxGoBottom(tag), 0);
    EXPECT_EQ(tag->recno, keys.front().recno);
    // Seek lands on the last occurrence in tree order (the first in descending order).
    const std::vector<uint8_t>& value = keys[keys.size() / 2].key;
    const auto last =
        std::find_if(keys.rbegin(), keys.rend(), [&](const TestKey& k) { return k.key == value; });
    ASSERT_EQ(NsxSeek(tag, value.data(), tag->keyLength, 0), 0);
    EXPECT_EQ(tag->recno, last->recno);
    // A key below every key: soft seek finds nothing smaller.
    std::vector<uint8_t> low(tag->keyLength, 0);
    EXPECT_EQ(NsxSeek(tag, low.data(), tag->keyLength, 1), 3);
    // The key number counts in reading order.
    ASSERT_EQ(NsxGoTop(tag), 0);
    EXPECT_EQ(NsxKeyNumber(f.wa, tag), 1u);
    ASSERT_EQ(NsxGoBottom(tag), 0);
    EXPECT_EQ(NsxKeyNumber(f.wa, tag), keys.size());
}

TEST_P(TreeWalk, EntryPointsWalkTheControllingOrder) {
    const NSXENTRIES* e = GetFuncTable();
    ASSERT_EQ(e->dbfGoTop(f.wa), 1);
    std::vector<uint32_t> walked;
    while (!f.wa->eof) {
        walked.push_back(f.wa->recno);
        int32_t moved = 0;
        ASSERT_EQ(e->dbfSkip(f.wa, 1, &moved), 1);
        if (!f.wa->eof) {
            EXPECT_EQ(moved, 1);
        }
    }
    ASSERT_EQ(walked.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(walked[i], keys[i].recno);
    ASSERT_EQ(e->dbfGoBottom(f.wa), 1);
    EXPECT_EQ(f.wa->recno, keys.back().recno);
    int32_t moved = 0;
    ASSERT_EQ(e->dbfSkip(f.wa, -int32_t(keys.size()) - 3, &moved), 1);
    EXPECT_EQ(moved, -int32_t(keys.size()) + 1);
    EXPECT_EQ(f.wa->bof, 1);
}

const Shape kShapes[] = {
    {"date_depth1", false, 1, 40, 2},    {"date_depth2", false, 2, 60, 2},
    {"date_depth3", false, 3, 90, 2},    {"char_depth1", true, 1, 30, 2},
    {"char_depth2", true, 2, 50, 3},     {"char_depth3", true, 3, 120, 2},
    {"date_depth3_w3", false, 3, 60, 3},
};

INSTANTIATE_TEST_SUITE_P(Shapes, TreeWalk, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(NsxNavigate, EmptyTagHasNoKeys) {
    IndexFixture f;
    NsxFileBuilder b;
    b.AddTag(TagSpec{}, {});
    b.WriteTo(f.index);
    ASSERT_TRUE(f.Verify().empty());
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    EXPECT_EQ(NsxGoTop(tag), 1);
    EXPECT_EQ(NsxGoBottom(tag), 1);
    const auto key = DateKey(2451545);
    EXPECT_EQ(NsxSeek(tag, key.data(), 8, 1), 3);
    EXPECT_EQ(GetFuncTable()->dbfGoTop(f.wa), 1);
    EXPECT_EQ(f.wa->eof, 1);
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST(NsxNavigate, RelativePositionsOfOneLeaf) {
    IndexFixture f;
    for (int i = 0; i < 4; ++i)
        f.AddRecord(2451545 + i, "N");
    NsxFileBuilder b;
    b.AddTag(TagSpec{}, f.DateKeys());
    b.WriteTo(f.index);
    ASSERT_TRUE(f.OpenIndex());
    f.engine.GoTo(f.wa, 1);
    EXPECT_DOUBLE_EQ(NsxRelativePosition(f.wa), 0.375);
    NsxGotoRelative(f.wa, 0.6);
    EXPECT_EQ(f.wa->recno, 3u);
    double x = 0.6;
    int32_t result = 0;
    ASSERT_EQ(GetFuncTable()->dbfOrderInfo(f.wa, 7, &x, sizeof x, &result), 1);
    EXPECT_EQ(f.wa->recno, 3u);
    x = 0;
    ASSERT_EQ(GetFuncTable()->dbfOrderInfo(f.wa, 6, &x, sizeof x, &result), 1);
    EXPECT_DOUBLE_EQ(x, (0.5 + 3) / 4);
    // With a query bitmap the position moves on to the next key whose record is in it.
    const uint8_t bitmap[1] = {0x10}; // record 4 only
    f.wa->queryBitmap = bitmap;
    f.wa->queryBitmapBytes = 1;
    NsxGotoRelative(f.wa, 0.6);
    EXPECT_EQ(f.wa->recno, 4u);
    f.wa->queryBitmap = nullptr;
    f.wa->queryBitmapBytes = 0;
}

TEST(NsxNavigate, BranchWithoutEntriesLeadsToItsLeftChild) {
    // A root branch with no entries above one leaf, as the build leaves them.
    IndexFixture f;
    for (int i = 0; i < 5; ++i)
        f.AddRecord(2451545 + i, "N");
    NsxFileBuilder b;
    b.AddTag(TagSpec{}, f.DateKeys());
    std::vector<uint8_t>& leaf = b.Page(b.RootOf(0));
    leaf[0] = NSX_PAGE_LEAF;
    std::vector<uint8_t> bytes = b.Bytes();
    std::vector<uint8_t> root(1024, 0);
    root[0] = NSX_PAGE_ROOT;
    xb::Put32(root.data() + 4, b.RootOf(0));
    const uint32_t rootOffset = uint32_t(bytes.size());
    bytes.insert(bytes.end(), root.begin(), root.end());
    xb::Put32(bytes.data() + 10, uint32_t(bytes.size()));
    xb::Put32(bytes.data() + 0x400 + 2, rootOffset);
    WriteFileBytes(f.index, bytes);
    ASSERT_TRUE(f.Verify().empty());
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    ASSERT_EQ(NsxGoTop(tag), 0);
    EXPECT_EQ(tag->recno, 1u);
    EXPECT_EQ(NsxKeySkip(tag, 4, 1), 5u);
    EXPECT_EQ(NsxKeySkip(tag, 1, 1), 0u);
    ASSERT_EQ(NsxGoBottom(tag), 0);
    EXPECT_EQ(tag->recno, 5u);
    const auto key = DateKey(2451547);
    EXPECT_EQ(NsxSeek(tag, key.data(), 8, 0), 0);
    EXPECT_EQ(tag->recno, 3u);
    f.engine.GoTo(f.wa, 1);
    EXPECT_DOUBLE_EQ(NsxRelativePosition(f.wa), 1.5 / 5);
    EXPECT_EQ(NsxKeyNumber(f.wa, tag), 1u);
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST(NsxNavigate, PartialKeyMatchesTheFirstKeyBeginningWithIt) {
    IndexFixture f;
    f.AddRecord(2451545, "SMITHERS");
    f.AddRecord(2451545, "SMITH");
    f.AddRecord(2451545, "SMALL");
    f.AddRecord(2451545, "SMITH");
    NsxFileBuilder b;
    TagSpec spec;
    spec.name = "NAMES";
    spec.keyExpr = "NAME";
    spec.keyType = NSX_KEY_CHAR;
    spec.keyLength = 10;
    b.AddTag(spec, f.NameKeys());
    b.WriteTo(f.index);
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    EXPECT_EQ(NsxSeek(tag, reinterpret_cast<const uint8_t*>("SMI"), 3, 0), 0);
    EXPECT_EQ(tag->recno, 2u);
    EXPECT_EQ(NsxSeek(tag, reinterpret_cast<const uint8_t*>("SMB"), 3, 1), 2);
    EXPECT_EQ(tag->recno, 2u);
    EXPECT_EQ(NsxSeek(tag, reinterpret_cast<const uint8_t*>("SMITHERS"), 8, 0), 0);
    EXPECT_EQ(tag->recno, 1u);
}

} // namespace

namespace {

using namespace nsxtest;

// A key number counts every leaf left of the position, yet the cache keeps its limit: a
// page read only for counting gives way at once. Counts made once are kept while the tree
// is unchanged, so the next key number reads no leaf again.
TEST(NsxKeyNumber, CountsALargeTreeWithinTheCacheLimitAndKeepsTheCounts) {
    const uint32_t limit = NsxCacheLimit();
    NsxSetCacheLimit(40);
    struct Restore {
        uint32_t limit;
        ~Restore() { NsxSetCacheLimit(limit); }
    } restore{limit};
    IndexFixture f;
    constexpr int kRecords = 20000;
    for (int i = 0; i < kRecords; ++i)
        f.AddRecord(2451545 + i, "N");
    NsxFileBuilder b;
    TagSpec spec;
    spec.depth = 3;
    spec.separators = 20; // 441 leaves
    b.AddTag(spec, f.DateKeys());
    b.WriteTo(f.index);
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    NsxPageUnpinAll(tag);
    ASSERT_EQ(NsxGoBottom(tag), 0);
    f.wa->recno = tag->recno;
    EXPECT_EQ(NsxKeyNumber(f.wa, tag), uint32_t(kRecords));
    EXPECT_LE(tag->cacheCount, 40u + 3u) << "the cache stayed within its limit";

    // Elsewhere in the tree, with the counts kept: the same numbers, no page read anew.
    for (uint32_t recno : {1u, 7777u, 12345u, 19999u}) {
        NsxPageUnpinAll(tag);
        f.engine.GoTo(f.wa, recno);
        tag->depth = -1;
        const uint32_t changes = tag->changes;
        EXPECT_EQ(NsxKeyNumber(f.wa, tag), recno);
        EXPECT_EQ(tag->changes, changes);
        EXPECT_LE(tag->cacheCount, 40u + 3u);
    }
}

// Key numbers in trees whose pages lie in different file orders. Counting reads the
// children of a branch in runs of neighbouring pages, so that a run may hold branches and
// leaves of several levels together; every position must still get its own number, cold
// (fresh open, nothing counted) and warm (counts kept from earlier calls).
struct CountShape {
    const char* what;
    int depth;
    int separators;
    int records;
    bool descending;
    int sameDays; // records that share each date
};

void PrintTo(const CountShape& s, std::ostream* os) {
    *os << s.what;
}

const CountShape kCountShapes[] = {
    {"OneLeaf", 1, 2, 120, false, 1},
    {"TwoLevels", 2, 30, 2000, false, 1},
    {"TwoLevelsDescending", 2, 30, 2000, true, 2},
    {"ThreeLevels", 3, 20, 20000, false, 1},
    {"ThreeLevelsDuplicates", 3, 12, 8000, false, 3},
    {"ThreeLevelsDescending", 3, 12, 8000, true, 1},
};

struct Layout {
    const char* what;
    PageOrder order;
    uint32_t seed;
};

void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.what;
}

const Layout kLayouts[] = {
    {"AsBuilt", PageOrder::AsBuilt, 0},       {"BranchesFirst", PageOrder::BranchesFirst, 0},
    {"LeavesFirst", PageOrder::LeavesFirst, 0}, {"Reversed", PageOrder::Reversed, 0},
    {"Shuffled1", PageOrder::Shuffled, 1},    {"Shuffled7", PageOrder::Shuffled, 7},
};

class KeyNumberLayout
    : public ::testing::TestWithParam<std::tuple<CountShape, Layout>> {
protected:
    void SetUp() override {
        const CountShape& s = std::get<0>(GetParam());
        const Layout& l = std::get<1>(GetParam());
        for (int i = 0; i < s.records; ++i)
            f.AddRecord(2451545 + (i * 7919 % s.records) / s.sameDays, "N");
        TagSpec spec;
        spec.depth = s.depth;
        spec.separators = s.separators;
        spec.descending = s.descending ? 1 : 0;
        keys = f.DateKeys();
        NsxFileBuilder b;
        b.AddTag(spec, keys);
        b.Rearrange(l.order, l.seed);
        b.WriteTo(f.index);
        std::sort(keys.begin(), keys.end(), [](const TestKey& a, const TestKey& b) {
            return a.key != b.key ? a.key < b.key : a.recno < b.recno;
        });
        ASSERT_TRUE(f.Verify().empty());
        ASSERT_TRUE(f.OpenIndex());
    }

    // The record at a key number (1-based, in the tag's reading order).
    uint32_t RecordAt(uint32_t number) const {
        const size_t n = keys.size();
        return keys[std::get<0>(GetParam()).descending ? n - number : number - 1].recno;
    }

    uint32_t NumberOf(uint32_t recno) {
        NSXTAG* tag = f.Tag();
        NsxPageUnpinAll(tag);
        f.engine.GoTo(f.wa, recno);
        tag->depth = -1;
        return NsxKeyNumber(f.wa, tag);
    }

    void Reopen() {
        f.engine.Close(f.wa);
        ASSERT_TRUE(f.OpenIndex());
    }

    IndexFixture f;
    std::vector<TestKey> keys;
};

TEST_P(KeyNumberLayout, EveryPositionGetsItsOwnNumber) {
    const uint32_t n = uint32_t(keys.size());
    std::vector<uint32_t> numbers = {1, 2, n / 2, n - 1, n};
    for (uint32_t k = 1; k < 60; ++k)
        numbers.push_back(1 + uint32_t(uint64_t(k) * 7717 % n));
    // Cold: each of the first numbers from a freshly opened file.
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("cold, key number " + std::to_string(numbers[i]));
        Reopen();
        EXPECT_EQ(NumberOf(RecordAt(numbers[i])), numbers[i]);
    }
    // Warm: every number, the counts of the calls before kept.
    for (const uint32_t number : numbers) {
        SCOPED_TRACE("warm, key number " + std::to_string(number));
        EXPECT_EQ(NumberOf(RecordAt(number)), number);
    }
    EXPECT_TRUE(f.engine.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyNumberLayout,
    ::testing::Combine(::testing::ValuesIn(kCountShapes), ::testing::ValuesIn(kLayouts)),
    [](const ::testing::TestParamInfo<std::tuple<CountShape, Layout>>& info) {
        return std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
    });

// The key number of a record, counted afresh: no page pinned, no position kept.
uint32_t FreshKeyNumber(IndexFixture& f, uint32_t recno) {
    NSXTAG* tag = f.Tag();
    NsxPageUnpinAll(tag);
    f.engine.GoTo(f.wa, recno);
    tag->depth = -1;
    return NsxKeyNumber(f.wa, tag);
}

// A branch that lists one child twice is damage (800), whether that child is a branch or a
// leaf and wherever the pages lie: the count must never take its keys twice.
TEST(NsxKeyNumber, AChildListedTwiceIsReportedNotCountedTwice) {
    struct Case {
        const char* what;
        bool branchChild; // the root's children are branches (depth 3) or leaves (depth 2)
        bool descending;  // the whole tree is counted (descending) or the keys before one
        PageOrder order;
    };
    const Case cases[] = {
        {"branch, branches first", true, false, PageOrder::BranchesFirst},
        {"branch, as built", true, false, PageOrder::AsBuilt},
        {"branch, reversed, whole tree", true, true, PageOrder::Reversed},
        {"leaf, leaves first", false, false, PageOrder::LeavesFirst},
        {"leaf, shuffled, whole tree", false, true, PageOrder::Shuffled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFixture f;
        constexpr int kRecords = 600;
        for (int i = 0; i < kRecords; ++i)
            f.AddRecord(2451545 + i, "N");
        NsxFileBuilder b;
        TagSpec spec;
        spec.depth = c.branchChild ? 3 : 2;
        spec.separators = c.branchChild ? 4 : 10;
        spec.descending = c.descending ? 1 : 0;
        b.AddTag(spec, f.DateKeys());
        b.Rearrange(c.order, 3);
        // The root's second child pointer names its first child again.
        std::vector<uint8_t> bytes = b.Bytes();
        const uint32_t root = b.RootOf(0);
        xb::Put32(bytes.data() + root + 8, xb::Get32(bytes.data() + root + 4));
        WriteFileBytes(f.index, bytes);
        ASSERT_TRUE(f.OpenIndex());
        // The last key in tree order: every child of the root lies before it.
        EXPECT_EQ(FreshKeyNumber(f, kRecords), 0u);
        EXPECT_TRUE(f.engine.HasError(NSX_ERR_FORMAT));
    }
}

// A leaf that two branches both lead to: the count of the keys before the last one meets it
// twice, through two parents, and reports the damage instead of a number too large. Asked
// first at a key under the leaf's own branch, the kept counts must not hide it either.
TEST(NsxKeyNumber, ALeafSharedByTwoBranchesIsReportedNotCountedTwice) {
    for (const bool countedBefore : {false, true}) {
        SCOPED_TRACE(countedBefore ? "after a count under its own branch" : "cold");
        IndexFixture f;
        constexpr int kRecords = 90;
        for (int i = 0; i < kRecords; ++i)
            f.AddRecord(2451545 + i, "N");
        NsxFileBuilder b;
        TagSpec spec;
        spec.depth = 3;
        spec.separators = 2;
        b.AddTag(spec, f.DateKeys());
        // The root's third branch takes the second branch's last leaf as its first child.
        std::vector<uint8_t> bytes = b.Bytes();
        const uint32_t root = b.RootOf(0);
        const uint32_t second = xb::Get32(bytes.data() + root + 8);
        const uint32_t third = xb::Get32(bytes.data() + root + 8 + 16);
        const uint32_t shared = xb::Get32(bytes.data() + second + 8 + 16);
        xb::Put32(bytes.data() + third + 4, shared);
        WriteFileBytes(f.index, bytes);
        ASSERT_TRUE(f.OpenIndex());
        if (countedBefore) {
            EXPECT_GT(FreshKeyNumber(f, kRecords / 2), 0u);
        }
        EXPECT_EQ(FreshKeyNumber(f, kRecords), 0u);
        EXPECT_TRUE(f.engine.HasError(NSX_ERR_FORMAT));
    }
}

// A branch page that only the count reads (off the path, under the root) is checked as any
// page read from the file: damaged, it is reported (800) and no number is given, whichever
// way the pages lie, so also when the count finds it among the pages it read for another
// branch's leaves.
TEST(NsxKeyNumber, ADamagedBranchOffThePathIsReported) {
    struct Damage {
        const char* what;
        void (*apply)(uint8_t* branch);
    };
    const Damage damages[] = {
        {"keys out of order",
         [](uint8_t* branch) { std::memset(branch + 8 + 16 + 8, 0, 8); }},
        {"record number 0", [](uint8_t* branch) { xb::Put32(branch + 8 + 4, 0); }},
        {"count above the room", [](uint8_t* branch) { xb::Put16(branch + 2, 64); }},
        {"unknown flags", [](uint8_t* branch) { branch[0] = 0x40; }},
    };
    const PageOrder orders[] = {PageOrder::AsBuilt, PageOrder::Reversed, PageOrder::LeavesFirst,
                                PageOrder::BranchesFirst, PageOrder::Shuffled};
    constexpr int kRecords = 400;
    for (const PageOrder order : orders) {
        for (const Damage& d : damages) {
            for (int which = 0; which < 3; ++which) {
                SCOPED_TRACE(std::string(d.what) + ", branch " + std::to_string(which) +
                             ", order " + std::to_string(int(order)));
                IndexFixture f;
                for (int i = 0; i < kRecords; ++i)
                    f.AddRecord(2451545 + i, "N");
                NsxFileBuilder b;
                TagSpec spec;
                spec.depth = 3;
                spec.separators = 3;
                b.AddTag(spec, f.DateKeys());
                b.Rearrange(order, 5);
                std::vector<uint8_t> bytes = b.Bytes();
                const uint32_t root = b.RootOf(0);
                // The root's children 0 to 2 all lie before the last key's branch.
                const uint32_t branch =
                    xb::Get32(bytes.data() + root + (which == 0 ? 4 : 8 + (which - 1) * 16));
                d.apply(bytes.data() + branch);
                WriteFileBytes(f.index, bytes);
                ASSERT_TRUE(f.OpenIndex());
                EXPECT_EQ(FreshKeyNumber(f, kRecords), 0u);
                EXPECT_TRUE(f.engine.HasError(NSX_ERR_FORMAT));
            }
        }
    }
}

} // namespace
