// The bottom-up page writer of an index build, fed sorted keys directly and writing into a
// plain file through a small callback table of its own.
#include "nsxindex/NsxBuild.h"
#include "tests/nsxindex/support/NsxVerify.h"
#include "tests/nsxindex/support/TestEngine.h"

#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// State the core callbacks work on: the task handed out by CoreTask, each error code raised, each
// progress percent reported, and the write counter that drives injected failures.
struct CoreHarness {
    NSXTASK task{};
    std::vector<int> errors;
    std::vector<int> progress;
    // writes is counted only while this is 0 or more, because the post-increment sits after the
    // &&. With 0 every write fails; with 3 the first three succeed and every later one fails.
    int failWritesFrom = -1; // the n-th write and every later one fail (-1: none)
    int writes = 0;
};

// The callbacks are plain function pointers with no context argument, so they reach the harness
// through this pointer, which SetUp sets and TearDown clears.
CoreHarness* g_core = nullptr;

// Orders keys by raw bytes, ignoring the three trailing arguments, and narrows memcmp's result to
// -1, 0 or 1 so that any magnitude fits int16_t.
int16_t CompareBytes(const uint8_t* a, const uint8_t* b, uint16_t length, int, int, int) {
    const int c = std::memcmp(a, b, length);
    return static_cast<int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0));
}
// calloc, so every block the build asks for starts zero-filled.
void* CoreAlloc(size_t size) {
    return std::calloc(1, size);
}
void CoreFree(void* memory) {
    std::free(memory);
}
NSXTASK* CoreTask() {
    return &g_core->task;
}
void CoreRaise(int error) {
    g_core->errors.push_back(error);
}
void CoreRaiseText(int error, const char*) {
    g_core->errors.push_back(error);
}
// With exclusive set, O_EXCL makes the create fail when the path already exists; otherwise an
// existing file is truncated. A failed open returns -1 as the handle.
int64_t CoreCreate(const char* path, int exclusive) {
    return ::open(path, O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC), 0600);
}
int CoreClose(int64_t handle) {
    return ::close(static_cast<int>(handle));
}
int CoreDelete(const char* path) {
    return ::unlink(path);
}
// Positional reads and writes keep no file offset between calls; the result is the byte count or
// -1.
int64_t CoreRead(int64_t handle, uint64_t offset, void* buffer, uint32_t bytes) {
    return ::pread(static_cast<int>(handle), buffer, bytes, static_cast<off_t>(offset));
}
int64_t CoreWrite(int64_t handle, uint64_t offset, const void* buffer, uint32_t bytes) {
    // The injected failure returns -1 before any byte reaches the file, so a failed page write
    // leaves the disk as it was.
    if (g_core->failWritesFrom >= 0 && g_core->writes++ >= g_core->failWritesFrom) {
        return -1;
    }
    return ::pwrite(static_cast<int>(handle), buffer, bytes, static_cast<off_t>(offset));
}
// Reports success without flushing anything.
int CoreSync(int64_t) {
    return 0;
}
void CoreProgress(void*, int percent) {
    g_core->progress.push_back(percent);
}

NSXCALLBACKS MakeCoreCallbacks() {
    // Value-initialized, so every member not assigned below stays null.
    NSXCALLBACKS cb{};
    cb.version = NSX_ABI_VERSION;
    cb.size = sizeof cb;
    cb.CompareKeys = CompareBytes;
    cb.Alloc = CoreAlloc;
    cb.Free = CoreFree;
    cb.Task = CoreTask;
    cb.RaiseError = CoreRaise;
    cb.RaiseErrorText = CoreRaiseText;
    cb.FileCreate = CoreCreate;
    cb.FileClose = CoreClose;
    cb.FileDelete = CoreDelete;
    cb.FileRead = CoreRead;
    cb.FileWrite = CoreWrite;
    cb.FileSync = CoreSync;
    cb.Progress = CoreProgress;
    return cb;
}

// Built once at namespace scope, so the address that SetUp stores in g_engine stays valid for
// every test.
const NSXCALLBACKS kCoreCallbacks = MakeCoreCallbacks();

// The ordered 8-byte key of a julian day, made from the IEEE bits independently of the
// driver's own conversion.
std::vector<uint8_t> DateKey(uint32_t day) {
    // Any uint32_t converts to a double exactly, because it fits in the 53-bit mantissa.
    double value = day;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    std::vector<uint8_t> key(8);
    for (int i = 0; i < 8; ++i) {
        // Most significant byte first, so comparing keys byte by byte compares the bit patterns as
        // big-endian numbers.
        key[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    key[0] |= 0x80;
    return key;
}

// Little-endian reads of the on-disk page fields.
uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One key as the walk reports it; the defaulted == compares bytes and record number, so whole key
// lists can be matched.
struct Key {
    std::vector<uint8_t> bytes;
    uint32_t recno;
    bool operator==(const Key&) const = default;
};

class BuildCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the driver's global callback table with the harness table and keeps the old one
        // for TearDown.
        saved = g_engine;
        g_engine = &kCoreCallbacks;
        g_core = &harness;
        char pattern[] = "/tmp/nsxbuildXXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so pattern then holds the new folder's name.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // The sort writes its temporary files under task.tempDir, so they land in this folder.
        std::snprintf(harness.task.tempDir, sizeof harness.task.tempDir, "%s", dir.c_str());
        path = dir + "/T.NSX";
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(handle, 0);
        // An 8-byte date tag with fill 0; the tests below change only unique.
        tag.signature = NSX_TAG_SIGNATURE;
        tag.keyType = NSX_KEY_DATE;
        tag.keyLength = 8;
        tag.fill = 0;
    }
    void TearDown() override {
        // Ends a build that a test left open, as TreeIsNeverWrittenPastTheLastAddressablePage
        // does; Build ends its own build and clears the pointer.
        NsxBuildEnd(build);
        ::close(handle);
        ::unlink(path.c_str());
        ::rmdir(dir.c_str());
        g_engine = saved;
        g_core = nullptr;
    }

    // Builds the tree of `keys` (already in tree order) from 0x800; the root, 0 on failure.
    uint32_t Build(const std::vector<Key>& keys, uint32_t recordCount) {
        // The tree starts at NSX_FIRST_TREE_PAGE, the 0x800 that the expected layouts use, and the
        // core leaves the two pages before it unwritten.
        build = NsxBuildBegin(&wa, &tag, handle, NSX_FIRST_TREE_PAGE, recordCount);
        if (!build) {
            return 0;
        }
        for (const Key& key : keys) {
            EXPECT_EQ(NsxSortAdd(build->sort, key.bytes.data(), key.recno), 0);
        }
        // Keys go straight to the sort instead of being read from a table, so the count the build
        // would have read is set by hand.
        build->keysRead = static_cast<uint32_t>(keys.size());
        const int rc = NsxBuildWrite(build);
        // The root is read before NsxBuildEnd frees the build; 0 stands for a failed begin and for
        // a failed write alike.
        const uint32_t root = rc == 0 ? build->root : 0;
        NsxBuildEnd(build);
        build = nullptr;
        return root;
    }

    std::vector<uint8_t> Page(uint32_t offset) {
        std::vector<uint8_t> page(NSX_PAGE_SIZE);
        // A short read, such as one past the end of the file, fails this check and leaves the rest
        // of the page zero.
        EXPECT_EQ(::pread(handle, page.data(), NSX_PAGE_SIZE, offset), NSX_PAGE_SIZE);
        return page;
    }

    off_t FileLength() { return ::lseek(handle, 0, SEEK_END); }

    // Every key of the tree in order, checking each page's kind and counts on the way.
    void Walk(uint32_t page, std::vector<uint8_t>& prev, std::vector<Key>& out, int depth,
              int& leafDepth) {
        // Bounds the recursion, so a damaged child link that loops fails the test instead of
        // recursing forever; the ASSERT returns only from this call.
        ASSERT_LT(depth, NSX_MAX_DEPTH);
        const std::vector<uint8_t> p = Page(page);
        // Byte 0 holds the page flags and byte 2 the entry count, for both kinds of page.
        const uint16_t count = Get16(&p[2]);
        if (p[0] & NSX_PAGE_LEAF) {
            if (leafDepth < 0) {
                leafDepth = depth;
            }
            EXPECT_EQ(leafDepth, depth) << "leaves at different depths";
            // Leaf entries carry record numbers width bytes wide and stand back to back from
            // NSX_LEAF_ENTRIES up to BytesUsed at offset 4.
            const uint8_t width = p[1];
            const uint16_t used = Get16(&p[4]);
            ASSERT_LE(used, NSX_PAGE_SIZE);
            uint32_t at = NSX_LEAF_ENTRIES;
            for (uint16_t i = 0; i < count; ++i) {
                // Each entry is coded against the key before it: NsxLeafDecode rebuilds the full
                // key into prev and returns the entry's length, or 0 for a damaged entry.
                const uint16_t length =
                    NsxLeafDecode(&p[at], used - at, prev.data(), tag.keyLength, width, tag.fill);
                ASSERT_NE(length, 0) << "damaged entry in page " << page;
                out.push_back({std::vector<uint8_t>(prev.begin(), prev.begin() + tag.keyLength),
                               NsxLeafRecno(&p[at], width)});
                at += length;
            }
            // The entries must end exactly at BytesUsed, with no gap and no overrun.
            EXPECT_EQ(at, used) << "page " << page;
            return;
        }
        // A branch has count + 1 children: the first child's offset sits at byte 4, then each
        // entry holds a child at +0, a record number at +4 and the whole key at +8.
        EXPECT_LE(count, NsxBranchCapacity(tag.keyLength));
        Walk(Get32(&p[4]), prev, out, depth + 1, leafDepth);
        for (uint16_t i = 1; i <= count; ++i) {
            const uint8_t* entry = &p[NSX_BRANCH_ENTRIES + (i - 1) * (tag.keyLength + 8u)];
            // A branch key is itself a key of the tag, lying between its two subtrees, so it is
            // reported in order and copied into prev, because the first leaf entry of the next
            // subtree is coded against it.
            std::memcpy(prev.data(), entry + 8, tag.keyLength);
            out.push_back(
                {std::vector<uint8_t>(entry + 8, entry + 8 + tag.keyLength), Get32(entry + 4)});
            Walk(Get32(entry), prev, out, depth + 1, leafDepth);
        }
    }

    std::vector<Key> Keys(uint32_t root) {
        std::vector<Key> out;
        // Zeroed, so the first leaf entry has nothing to share; sized NSX_KEYBUF_EXTRA bytes past
        // the key length.
        std::vector<uint8_t> prev(tag.keyLength + NSX_KEYBUF_EXTRA, 0);
        // -1 until the first leaf is met; every later leaf must lie at that depth.
        int leafDepth = -1;
        Walk(root, prev, out, 0, leafDepth);
        return out;
    }

    CoreHarness harness;
    const NSXCALLBACKS* saved = nullptr;
    std::string dir;
    std::string path;
    int handle = -1;
    WORKAREA wa{};
    NSXTAG tag{};
    NSXBUILD* build = nullptr;
};

TEST_F(BuildCoreTest, EmptyTagIsOneEmptyRootLeaf) {
    // An empty tag still gets a root: one leaf written at 0x800, so the file ends one page later,
    // at 0xC00.
    const uint32_t root = Build({}, 0);
    ASSERT_EQ(root, 0x800u);
    std::vector<uint8_t> want(NSX_PAGE_SIZE, 0);
    want[0] = 0x03;
    want[1] = 2;
    // BytesUsed of 6 is the leaf header alone, with no entry after it.
    want[4] = 6;
    EXPECT_EQ(Page(0x800), want);
    EXPECT_EQ(FileLength(), 0xC00);
}

TEST_F(BuildCoreTest, ThreeDrawingsCodeAgainstEachOther) {
    // Three consecutive days: after the first entry, each one stores only the bytes it does not
    // share with the key before, as the comments in head spell out.
    const uint32_t root =
        Build({{DateKey(2451545), 1}, {DateKey(2451546), 2}, {DateKey(2451547), 3}}, 3);
    ASSERT_EQ(root, 0x800u);
    std::vector<uint8_t> want(NSX_PAGE_SIZE, 0);
    const uint8_t head[] = {0x03, 2, 3, 0, 25, 0,
                            // 1 January 2000: nothing shared, three trailing zeros left out
                            1, 0, 9, 0, 0xC1, 0x42, 0xB4, 0x2C, 0x80,
                            // the next day shares three bytes, four trailing zeros left out
                            2, 0, 5, 3, 0x2D,
                            // and the day after shares four
                            3, 0, 5, 4, 0x80};
    std::memcpy(want.data(), head, sizeof head);
    EXPECT_EQ(Page(0x800), want);
    // Checks the helper itself, so the leaf bytes above are matched against a key built apart from
    // the driver.
    EXPECT_EQ(DateKey(2451545), (std::vector<uint8_t>{0xC1, 0x42, 0xB4, 0x2C, 0x80, 0, 0, 0}));
}

TEST_F(BuildCoreTest, EqualKeysTakeRecordNumberAndLengthOnly) {
    // Three equal keys with record numbers 7, 8 and 300: the later entries share the whole key.
    const uint32_t root =
        Build({{DateKey(2451545), 7}, {DateKey(2451545), 8}, {DateKey(2451545), 300}}, 300);
    ASSERT_EQ(root, 0x800u);
    const std::vector<uint8_t> page = Page(0x800);
    const uint8_t head[] = {0x03, 2,    3,    0,    21, 0, 7, 0,    9, 0, 0xC1,
                            0x42, 0xB4, 0x2C, 0x80, 8,  0, 3, 0x2C, 1, 3};
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + sizeof head),
              std::vector<uint8_t>(head, head + sizeof head));
}

// count keys all on one day, with record numbers 1 to count in order.
std::vector<Key> SameDay(uint32_t count) {
    std::vector<Key> keys;
    for (uint32_t r = 1; r <= count; ++r) {
        keys.push_back({DateKey(2451545), r});
    }
    return keys;
}

// 333 equal date keys fill a leaf (6 + 9 + 332 * 3 = 1011 bytes; 13 bytes are left).
TEST_F(BuildCoreTest, LastKeyThatDoesNotFitTakesThePreviousKeyUp) {
    // The 334th key does not fit the full leaf and is the last key, so the 333rd moves up as the
    // branch key: the first leaf keeps 332 entries (1008 bytes), a second leaf holds record 334,
    // and the root branch is the third page, 0x1000.
    const uint32_t root = Build(SameDay(334), 334);
    ASSERT_EQ(root, 0x1000u);
    const std::vector<uint8_t> first = Page(0x800);
    EXPECT_EQ(first[0], 0x02);
    EXPECT_EQ(Get16(&first[2]), 332);
    EXPECT_EQ(Get16(&first[4]), 1008);
    // The entry taken back out still stands behind BytesUsed.
    EXPECT_EQ((std::vector<uint8_t>(first.begin() + 1008, first.begin() + 1011)),
              (std::vector<uint8_t>{333 & 0xFF, 333 >> 8, 3}));

    std::vector<uint8_t> last(NSX_PAGE_SIZE, 0);
    const uint8_t lastHead[] = {0x02, 2, 1, 0, 9, 0, 334 & 0xFF, 334 >> 8, 3};
    std::memcpy(last.data(), lastHead, sizeof lastHead);
    EXPECT_EQ(Page(0xC00), last);

    std::vector<uint8_t> branch(NSX_PAGE_SIZE, 0);
    const uint8_t branchHead[] = {0x01, 4,    1,    0,    0x00,       0x08,     0, 0,
                                  0x00, 0x0C, 0,    0,    333 & 0xFF, 333 >> 8, 0, 0,
                                  0xC1, 0x42, 0xB4, 0x2C, 0x80,       0,        0, 0};
    std::memcpy(branch.data(), branchHead, sizeof branchHead);
    // Read with Walk's layout: the first child is 0x800, and the one entry points at 0xC00 with
    // record 333's key between the two.
    EXPECT_EQ(Page(0x1000), branch);
    // Three pages from 0x800, two leaves and the branch, so the file ends at 0x1400.
    EXPECT_EQ(FileLength(), 0x1400);
    EXPECT_EQ(Keys(root), SameDay(334));
}

TEST_F(BuildCoreTest, KeyAfterAFullLeafGoesUpWhenMoreFollow) {
    // With 335 keys the first leaf holds all 333 (1011 bytes); key 334 goes up into the branch
    // because more keys follow it, and the second leaf starts with 335.
    const uint32_t root = Build(SameDay(335), 335);
    ASSERT_EQ(root, 0x1000u);
    const std::vector<uint8_t> first = Page(0x800);
    EXPECT_EQ(Get16(&first[2]), 333);
    EXPECT_EQ(Get16(&first[4]), 1011);
    const std::vector<uint8_t> last = Page(0xC00);
    EXPECT_EQ(Get16(&last[2]), 1);
    // The second leaf's first entry begins right after its 6-byte header with its record number.
    EXPECT_EQ(Get16(&last[6]), 335);
    const std::vector<uint8_t> branch = Page(0x1000);
    // The branch's first entry starts at byte 8, so its record number sits at 8 + 4.
    EXPECT_EQ(Get32(&branch[8 + 4]), 334u);
    EXPECT_EQ(Keys(root), SameDay(335));
}

// Whatever number of distinct keys fills a leaf exactly, copies of the last key that a
// unique tag drops never leave an empty leaf at the end.
TEST_F(BuildCoreTest, UniqueTagKeepsTheFirstOfEqualKeysAndNoEmptyLastLeaf) {
    // Of equal keys only the first is kept, so the later copies with higher record numbers must be
    // dropped.
    tag.unique = 1;
    // Each step adds one distinct key, which moves by one entry the place where the last distinct
    // key falls in its leaf.
    for (uint32_t distinct = 150; distinct <= 420; ++distinct) {
        SCOPED_TRACE(std::to_string(distinct) + " distinct keys");
        std::vector<Key> keys;
        for (uint32_t r = 1; r <= distinct; ++r) {
            keys.push_back({DateKey(2000000 + r), r});
        }
        // Forty more copies of the last distinct date with later record numbers, all of which the
        // unique tag must drop.
        for (uint32_t r = distinct + 1; r <= distinct + 40; ++r) {
            keys.push_back({DateKey(2000000 + distinct), r});
        }
        // Each round builds into the same handle, so the file is cut back to empty first.
        ASSERT_EQ(::ftruncate(handle, 0), 0);
        const uint32_t root = Build(keys, distinct + 40);
        ASSERT_NE(root, 0u);
        ASSERT_EQ(Keys(root), std::vector<Key>(keys.begin(), keys.begin() + distinct));
        // The root is written last, so every page from 0x800 below it belongs to this build.
        for (uint32_t page = 0x800; page < root; page += NSX_PAGE_SIZE) {
            const std::vector<uint8_t> p = Page(page);
            if (p[0] & NSX_PAGE_LEAF) {
                ASSERT_GT(Get16(&p[2]), 0) << "empty leaf at " << page;
            }
        }
    }
}

struct DepthCase {
    uint32_t keys;
    uint32_t distinct;
    bool unique;
};

// Thousands of keys give trees of two and three levels; every key comes back in order.
TEST_F(BuildCoreTest, LargeBuildsWalkBackInOrder) {
    // Each case gives the key count, how many different days the keys come from, and whether the
    // tag is unique.
    const DepthCase cases[] = {
        {5000, 3000, false}, {70000, 40000, false}, {70000, 500, true}, {250000, 250000, false}};
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + " keys");
        tag.unique = c.unique;
        // Seeded with the key count, so each case draws the same keys on every run.
        std::mt19937 random(c.keys);
        std::vector<Key> keys;
        for (uint32_t r = 1; r <= c.keys; ++r) {
            // The keys go in unsorted; the build's sort must put them in order.
            keys.push_back({DateKey(2400000 + random() % c.distinct), r});
        }
        std::vector<Key> want = keys;
        // stable_sort keeps equal dates in record order, the order the tree must hold them in; for
        // a unique tag std::unique then keeps the first, smallest record of each date.
        std::stable_sort(want.begin(), want.end(),
                         [](const Key& a, const Key& b) { return a.bytes < b.bytes; });
        if (c.unique) {
            want.erase(std::unique(want.begin(), want.end(),
                                   [](const Key& a, const Key& b) { return a.bytes == b.bytes; }),
                       want.end());
        }
        ASSERT_EQ(::ftruncate(handle, 0), 0);
        const uint32_t root = Build(keys, c.keys);
        ASSERT_NE(root, 0u);
        // The root is written last, so the file ends one page after it.
        EXPECT_EQ(FileLength(), off_t(root) + NSX_PAGE_SIZE) << "the root is the last page";
        const std::vector<Key> got = Keys(root);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
        // Byte 1 of a leaf is the record-number width: two bytes cover record counts up to 65535,
        // and larger counts get three.
        EXPECT_EQ(Page(0x800)[1], c.keys > 65535 ? 3 : 2);
    }
}

TEST_F(BuildCoreTest, ProgressRunsFromFiftyToAHundredInEvenSteps) {
    ASSERT_NE(Build(SameDay(1000), 1000), 0u);
    ASSERT_FALSE(harness.progress.empty());
    EXPECT_EQ(harness.progress.back(), 100);
    // The reports must climb strictly from above 50, in even steps, and end at 100.
    int last = 50;
    for (int p : harness.progress) {
        EXPECT_EQ(p % 2, 0);
        EXPECT_GT(p, last);
        last = p;
    }
}

TEST_F(BuildCoreTest, FailedPageWriteFailsTheBuild) {
    // 0 makes every write fail, the first one included.
    harness.failWritesFrom = 0;
    EXPECT_EQ(Build(SameDay(2000), 2000), 0u);
    EXPECT_NE(std::find(harness.errors.begin(), harness.errors.end(), NSX_ERR_WRITE),
              harness.errors.end());
}

TEST_F(BuildCoreTest, TreeIsNeverWrittenPastTheLastAddressablePage) {
    // Starts two pages below NSX_FILEEND_LIMIT. 2000 entries of about 3 bytes need more than two
    // pages, so the writer must stop short of the limit and raise NSX_ERR_WRITE; build stays set,
    // so TearDown ends it.
    build = NsxBuildBegin(&wa, &tag, handle, NSX_FILEEND_LIMIT - 2 * NSX_PAGE_SIZE, 2000);
    ASSERT_NE(build, nullptr);
    for (const Key& key : SameDay(2000)) {
        ASSERT_EQ(NsxSortAdd(build->sort, key.bytes.data(), key.recno), 0);
    }
    build->keysRead = 2000;
    EXPECT_NE(NsxBuildWrite(build), 0);
    EXPECT_NE(std::find(harness.errors.begin(), harness.errors.end(), NSX_ERR_WRITE),
              harness.errors.end());
    EXPECT_LT(FileLength(), off_t(NSX_FILEEND_LIMIT));
}

TEST_F(BuildCoreTest, FanOutAndLevelsFollowKeyLengthAndRecordCount) {
    struct Case {
        uint16_t keyLength;
        uint32_t records;
        uint16_t fanout;
        uint16_t height;
    };
    // Fan-out here depends only on key length (63 at 8 bytes, 3 at 250, 112 at 1), while height
    // grows with the record count: for 8-byte keys 0 records give 2, 12 give 3, 63 give 4 and a
    // million give 6.
    const Case cases[] = {{8, 0, 63, 2},       {8, 12, 63, 3},   {8, 63, 63, 4},
                          {8, 1000000, 63, 6}, {250, 100, 3, 7}, {1, 10, 112, 3}};
    for (const Case& c : cases) {
        // Value-initialized, so the only inputs set when NsxBuildFanout runs are key length and
        // record count.
        NSXBUILD b{};
        b.keyLength = c.keyLength;
        b.recordCount = c.records;
        NsxBuildFanout(&b);
        EXPECT_EQ(b.fanout, c.fanout) << c.keyLength;
        EXPECT_EQ(b.height, c.height) << c.keyLength << " " << c.records;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creating and rebuilding tags through the driver's entries, over the test engine's table.
// ---------------------------------------------------------------------------------------

namespace {

using nsxtest::TempDir;
using nsxtest::TestEngine;

std::string DateText(uint32_t day) {

    // DTOS text: eight digits, year, month and day.
    return xb::JulianToDtos(static_cast<int32_t>(day));
}

class CreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases that need a sort file are laid out for a pool of 64,512 bytes.
        NsxSortSetPoolBytes(64512);
        // Sort files go to a folder of their own, so SortFolderEmpty can check that none is left.
        std::snprintf(engine.task.tempDir, sizeof engine.task.tempDir, "%s",
                      sortDir.path().c_str());
        // Fields follow one another from byte 1 of the record: the date at 1 to 8, then P1 at 9
        // and 10. AddDrawing writes at those offsets.
        engine.layout.AddField("DRAWDATE", 'D', 8);
        for (const char* name : {"P1", "P2", "P3", "P4", "P5", "P6"}) {
            engine.layout.AddField(name, 'C', 2);
        }
        // The index carries the table's own name, which makes it the production index.
        table = dir.Path("FL649.DBF");
        index = dir.Path("FL649.NSX");
    }
    // Restores the default pool, so the smaller pool set in SetUp never carries over to other
    // tests.
    void TearDown() override { NsxSortSetPoolBytes(kNsxSortPoolBytes); }

    void AddDrawing(uint32_t day, int first = 1) {
        uint8_t* record = engine.AppendRecord();
        const std::string text = DateText(day);
        std::memcpy(record + 1, text.data(), 8);
        char number[16];
        // P1 gets two digits from first % 100, so 5 becomes "05"; the other fields keep what
        // AppendRecord gave them.
        std::snprintf(number, sizeof number, "%02d", first % 100);
        std::memcpy(record + 9, number, 2);
    }

    WORKAREA* Open(int sharing = NSX_SHARE_EXCLUSIVE) {
        wa = engine.Open(table, sharing);
        return wa;
    }

    uint16_t Create(const char* tagName, const char* key, const char* indexName = nullptr,
                    const char* forText = nullptr, uint16_t flags = 0) {
        DBCONDINFO condition{forText, 0};
        DBORDERCREATEINFO info{};
        // The FOR condition is passed only when text is given; otherwise condition stays null.
        info.condition = forText ? &condition : nullptr;
        info.indexName = indexName;
        info.tagName = tagName;
        info.flags = flags;
        info.key.value.text = key;
        const uint16_t ok = GetFuncTable()->dbfOrderCreate(wa, &info);
        // The new tag's order number, read whether or not the create succeeded.
        lastOrder = info.result.value.number;
        return ok;
    }

    std::vector<std::string> Verify(const std::string& path,
                                    std::vector<nsxtest::VerifiedTag>* tags = nullptr) {
        nsxtest::VerifyOptions options;
        options.recordCount = uint32_t(engine.records.size());
        return nsxtest::NsxVerifyFile(path, options, tags);
    }

    // Record numbers in key order: date, then record number.
    std::vector<uint32_t> ExpectedOrder() const {
        // DTOS text sorts like the dates it holds, and records go in ascending, so stable_sort
        // keeps equal dates in record-number order.
        std::vector<std::pair<std::string, uint32_t>> keys;
        for (uint32_t r = 1; r <= engine.records.size(); ++r) {
            keys.emplace_back(
                std::string(engine.records[r - 1].begin() + 1, engine.records[r - 1].begin() + 9),
                r);
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<uint32_t> order;
        for (const auto& key : keys) {
            order.push_back(key.second);
        }
        return order;
    }

    std::vector<uint32_t> TagOrder(const nsxtest::VerifiedTag& tag) {
        std::vector<uint32_t> order;
        for (const auto& key : tag.keys) {
            order.push_back(key.second);
        }
        return order;
    }

    std::vector<uint32_t> WalkForward() {
        std::vector<uint32_t> order;
        const NSXENTRIES* e = GetFuncTable();
        EXPECT_EQ(e->dbfGoTop(wa), 1);
        // The size bound ends the loop if skipping never reaches eof.
        while (!wa->eof && order.size() <= engine.records.size()) {
            order.push_back(wa->recno);
            int32_t moved = 0;
            EXPECT_EQ(e->dbfSkip(wa, 1, &moved), 1);
        }
        return order;
    }

    std::vector<uint32_t> WalkBackward() {
        std::vector<uint32_t> order;
        const NSXENTRIES* e = GetFuncTable();
        EXPECT_EQ(e->dbfGoBottom(wa), 1);
        while (!wa->bof && !wa->eof && order.size() <= engine.records.size()) {
            // Inserting at the front while stepping back gives forward order, which can be
            // compared directly with ExpectedOrder.
            order.insert(order.begin(), wa->recno);
            int32_t moved = 0;
            EXPECT_EQ(e->dbfSkip(wa, -1, &moved), 1);
            // A skip that moves nothing ends the walk.
            if (moved == 0) {
                break;
            }
        }
        return order;
    }

    void AddRandomDrawings(uint32_t count, uint32_t seed, uint32_t span = 20000) {
        std::mt19937 random(seed);
        for (uint32_t i = 0; i < count; ++i) {
            // Dates from 2440000 up to span days later and P1 from 1 to 49; a small span gives
            // many equal dates, and the same seed gives the same records.
            AddDrawing(2440000 + random() % span, int(random() % 49) + 1);
        }
    }

    bool SortFolderEmpty() {
        std::vector<std::string> left;
        if (DIR* d = ::opendir(sortDir.path().c_str())) {
            while (dirent* entry = ::readdir(d)) {
                // Skips "." and ".." and every other name that starts with a dot.
                if (entry->d_name[0] != '.') {
                    left.emplace_back(entry->d_name);
                }
            }
            ::closedir(d);
        }
        return left.empty();
    }

    TestEngine engine;
    TempDir dir;
    TempDir sortDir;
    std::string table;
    std::string index;
    WORKAREA* wa = nullptr;
    int32_t lastOrder = 0;
};

// from + count must stay within bytes.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

TEST_F(CreateTest, DateTagOnAnEmptyTableIsThreePages) {
    // A tag on an empty table gives three pages: the file header, the tag header at 0x400 and an
    // empty root leaf at 0x800. It is opened as order 1 and becomes the controlling order.
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    EXPECT_EQ(lastOrder, 1);
    EXPECT_EQ(wa->controllingOrder, 1);
    EXPECT_EQ(wa->hasProductionIndex, 1);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    ASSERT_EQ(file.size(), 0xC00u);

    std::vector<uint8_t> header(NSX_PAGE_SIZE, 0);
    const uint8_t headerBytes[] = {0x69, 0,    1, 0, 0,   0,   0xFF, 0xFF, 0xFF, 0xFF,
                                   0x00, 0x0C, 0, 0, 'D', 'A', 'T',  'E',  'T',  'A',
                                   'G',  0,    0, 0, 0,   0,   0x00, 0x04, 0,    0};
    std::memcpy(header.data(), headerBytes, sizeof headerBytes);
    EXPECT_EQ(Slice(file, 0, NSX_PAGE_SIZE), header);

    std::vector<uint8_t> tagHeader(NSX_PAGE_SIZE, 0);
    const uint8_t tagBytes[] = {0x69, 0, 0x00, 0x08, 0,   0,   0x20, 0,   8,   0,   0,
                                0,    0, 0,    'D',  'R', 'A', 'W',  'D', 'A', 'T', 'E'};
    std::memcpy(tagHeader.data(), tagBytes, sizeof tagBytes);
    EXPECT_EQ(Slice(file, 0x400, NSX_PAGE_SIZE), tagHeader);

    std::vector<uint8_t> root(NSX_PAGE_SIZE, 0);
    const uint8_t rootBytes[] = {0x03, 2, 0, 0, 6, 0};
    std::memcpy(root.data(), rootBytes, sizeof rootBytes);
    EXPECT_EQ(Slice(file, 0x800, NSX_PAGE_SIZE), root);
    EXPECT_TRUE(Verify(index).empty());
}

TEST_F(CreateTest, ThreeDrawingsComeOutInDateOrder) {
    // Records 1, 2 and 3 hold days 547, 545 and 546, so date order walks 2, 3, 1.
    AddDrawing(2451547);
    AddDrawing(2451545);
    AddDrawing(2451546);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    ASSERT_EQ(file.size(), 0xC00u);
    const uint8_t leaf[] = {0x03, 2,    3, 0, 25, 0, 2,    0, 9, 0, 0xC1, 0x42, 0xB4,
                            0x2C, 0x80, 3, 0, 5,  3, 0x2D, 1, 0, 5, 4,    0x80};
    EXPECT_EQ(Slice(file, 0x800, sizeof leaf), std::vector<uint8_t>(leaf, leaf + sizeof leaf));
    EXPECT_EQ(Slice(file, 0x800 + sizeof leaf, NSX_PAGE_SIZE - sizeof leaf),
              std::vector<uint8_t>(NSX_PAGE_SIZE - sizeof leaf, 0));
    EXPECT_EQ(WalkForward(), (std::vector<uint32_t>{2, 3, 1}));
}

struct SizeCase {
    uint32_t records;
    uint32_t span;
    bool sortFile;
};

// Around the sort's one-run limit and well past it, with many equal dates: the tree holds
// every record once, in date order with equal dates by record number, and walks both ways.
TEST_F(CreateTest, BuildsOverThousandsOfRecordsWalkInOrder) {
    // With the pool at 64,512 bytes, 5375 records and 5376 records lie on either side of the
    // sort's one-run limit.
    const SizeCase cases[] = {
        {5375, 3000, false}, {5376, 3000, true}, {30000, 2000, true}, {70000, 40000, true}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records");
        engine.records.clear();
        AddRandomDrawings(c.records, c.records, c.span);
        Open();
        ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
        std::vector<nsxtest::VerifiedTag> tags;
        nsxtest::VerifyOptions options;
        options.recordCount = c.records;
        options.everyRecord = true;
        EXPECT_EQ(nsxtest::NsxVerifyFile(index, options, &tags), std::vector<std::string>{});
        ASSERT_EQ(tags.size(), 1u);
        const std::vector<uint32_t> expected = ExpectedOrder();
        EXPECT_TRUE(TagOrder(tags[0]) == expected);
        // Driver walks run only for the two smaller cases; the larger ones are checked through the
        // verifier's key list.
        if (c.records <= 5376) {
            EXPECT_TRUE(WalkForward() == expected);
            EXPECT_TRUE(WalkBackward() == expected);
        }
        EXPECT_TRUE(SortFolderEmpty()) << "the sort's temporary file was left behind";
        // Closed and removed, so the next case creates a new file.
        engine.Close(wa);
        ::unlink(index.c_str());
    }
}

TEST_F(CreateTest, SecondTagIsAppendedAtFileEnd) {
    AddRandomDrawings(100, 1);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    const uint32_t oldEnd = uint32_t(nsxtest::ReadFileBytes(index).size());
    // A two-byte character field plus DTOS gives a key of 2 + 8 = 10 bytes.
    ASSERT_EQ(Create("P1TAG", "P1+DTOS(DRAWDATE)"), 1);
    EXPECT_EQ(lastOrder, 2);
    EXPECT_EQ(wa->orderCount, 2);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    // Header byte 2 holds the tag count. Directory entries start at byte 14, 16 bytes each, with
    // the name first and the tag header's offset at +12; the second tag header sits at the old
    // FileEnd.
    EXPECT_EQ(Get16(&file[2]), 2);
    EXPECT_EQ(Get32(&file[14 + 16 + 12]), oldEnd);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[14 + 16])), "P1TAG");
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].keys.size(), 100u);
    EXPECT_EQ(tags[1].keys.size(), 100u);
    EXPECT_EQ(tags[1].keyLength, 10);
}

// With a tag of the file closed, the open tags are fewer than the directory's: the new
// entry still goes after every entry the file holds.
TEST_F(CreateTest, NextDirectorySlotIsTheFilesOwnTagCount) {
    AddRandomDrawings(50, 14);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    ASSERT_EQ(Create("P1TAG", "P1"), 1);
    // Leaves one order open while the file's directory still lists two tags.
    ASSERT_EQ(GetFuncTable()->dbfOrderListDelete(wa, nullptr), 1);
    ASSERT_EQ(wa->orderCount, 1);
    ASSERT_EQ(Create("P2TAG", "P2"), 1);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    // The third entry follows both existing ones.
    EXPECT_EQ(Get16(&file[2]), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[14 + 16])), "P1TAG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[14 + 32])), "P2TAG");
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[1].keys.size(), 50u);
    EXPECT_EQ(wa->orderCount, 2);
}

TEST_F(CreateTest, RecreatingTheOnlyTagRebuildsFromTheFirstPages) {
    AddRandomDrawings(3000, 2);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    const std::vector<uint8_t> before = nsxtest::ReadFileBytes(index);
    AddRandomDrawings(50, 3);
    // Names match without regard to case, so this replaces DATETAG; as the only tag, it is rebuilt
    // from the first tag header at 0x400.
    ASSERT_EQ(Create("datetag", "DRAWDATE"), 1);
    EXPECT_EQ(wa->orderCount, 1);
    EXPECT_EQ(lastOrder, 1);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    EXPECT_EQ(Get16(&file[2]), 1);
    EXPECT_EQ(Get32(&file[14 + 12]), 0x400u);
    // FileEnd at header byte 10 equals the file size, and the root offset at +2 of the tag header
    // is the last page.
    EXPECT_EQ(Get32(&file[10]), file.size());
    EXPECT_EQ(Get32(&file[0x400 + 2]) + NSX_PAGE_SIZE, file.size()) << "root is the last page";
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_TRUE(TagOrder(tags[0]) == ExpectedOrder());
    EXPECT_TRUE(WalkForward() == ExpectedOrder());
    EXPECT_TRUE(SortFolderEmpty());
    EXPECT_GE(file.size(), before.size());
}

TEST_F(CreateTest, ReplacingOneOfSeveralTagsKeepsItsSlots) {
    AddRandomDrawings(2000, 4);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    ASSERT_EQ(Create("P1TAG", "P1"), 1);
    const std::vector<uint8_t> before = nsxtest::ReadFileBytes(index);
    // The same name with a new expression turns the tag into an 8-byte character key, written
    // behind the old FileEnd while the directory bytes stay as they were.
    ASSERT_EQ(Create("DATETAG", "DTOS(DRAWDATE)"), 1);
    EXPECT_EQ(lastOrder, 1);
    EXPECT_EQ(wa->orderCount, 2);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    EXPECT_EQ(Get16(&file[2]), 2);
    EXPECT_EQ(Slice(file, 14, 32), Slice(before, 14, 32)) << "directory unchanged";
    EXPECT_GT(Get32(&file[0x400 + 2]), before.size()) << "new tree behind the old FileEnd";
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].keyType, NSX_KEY_CHAR);
    EXPECT_EQ(tags[0].keyLength, 8);
    EXPECT_TRUE(TagOrder(tags[0]) == ExpectedOrder());
}

TEST_F(CreateTest, SixtyFourthTagIsRefusedBeforeAnythingIsWritten) {
    Open();
    // NSX_MAX_TAGS tags fill the directory; the next new name must be refused with the file
    // unchanged byte for byte.
    for (int i = 1; i <= NSX_MAX_TAGS; ++i) {
        ASSERT_EQ(Create(("T" + std::to_string(i)).c_str(), "DRAWDATE"), 1) << i;
    }
    const std::vector<uint8_t> before = nsxtest::ReadFileBytes(index);
    EXPECT_EQ(Get16(&before[2]), NSX_MAX_TAGS);
    EXPECT_EQ(Create("T64", "DRAWDATE"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_CREATE));
    EXPECT_EQ(nsxtest::ReadFileBytes(index), before);
    EXPECT_EQ(wa->orderCount, NSX_MAX_TAGS);
    EXPECT_EQ(Verify(index), std::vector<std::string>{});
    // Replacing one of the 63 still works.
    EXPECT_EQ(Create("T5", "DRAWDATE"), 1);
}

TEST_F(CreateTest, ExistingFileThatCannotBeOpenedIsNeverEmptied) {
    Open();
    // A damaged file: refused by the open, left as it is.
    const std::vector<uint8_t> damaged(1000, 0x55);
    // A file that fails the format check is refused with NSX_ERR_FORMAT and left untouched.
    nsxtest::WriteFileBytes(index, damaged);
    EXPECT_EQ(Create("DATETAG", "DRAWDATE"), 0);
    EXPECT_EQ(nsxtest::ReadFileBytes(index), damaged);
    EXPECT_TRUE(engine.HasError(NSX_ERR_FORMAT));
    ::unlink(index.c_str());
    // A name that cannot be opened as a file at all.
    ASSERT_EQ(::mkdir(index.c_str(), 0700), 0);
    engine.errors.clear();
    // A folder sits at the index path, so the open fails with NSX_ERR_OPEN and the folder stays.
    EXPECT_EQ(Create("DATETAG", "DRAWDATE"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_OPEN));
    struct stat st {};
    ASSERT_EQ(::stat(index.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ::rmdir(index.c_str());
}

TEST_F(CreateTest, TemporaryFolderThatCannotTakeTheSortFileFailsAndLeavesNoNewFile) {
    AddRandomDrawings(6000, 5);
    Open();
    // The folder does not exist, and 6000 records need the sort file, so the create fails before
    // an index file is left behind.
    std::snprintf(engine.task.tempDir, sizeof engine.task.tempDir, "%s/missing",
                  sortDir.path().c_str());
    EXPECT_EQ(Create("DATETAG", "DRAWDATE"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_CREATE));
    EXPECT_NE(::access(index.c_str(), F_OK), 0) << "a half-built new file was left";
    EXPECT_EQ(wa->orderCount, 0);
}

// A failed rebuild of an existing tag, whatever write fails, is reported as a failure and
// leaves the old index whole and usable, with the keys it had.
TEST_F(CreateTest, FailedReplaceLeavesTheOldIndexUsable) {
    AddRandomDrawings(6000, 6);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    ASSERT_EQ(Create("P1TAG", "P1"), 1);
    const std::string sortFolder = sortDir.path();
    for (const char* name : {"DATETAG", "P1TAG"}) {
        std::vector<nsxtest::VerifiedTag> before;
        ASSERT_EQ(Verify(index, &before), std::vector<std::string>{});
        // No sort file: nothing is written at all.
        const std::vector<uint8_t> bytes = nsxtest::ReadFileBytes(index);
        std::snprintf(engine.task.tempDir, sizeof engine.task.tempDir, "%s/missing",
                      sortFolder.c_str());
        // A 12-byte key: 6,000 of them take two runs and the sort file.
        EXPECT_EQ(Create(name, "P2+P3+DTOS(DRAWDATE)"), 0);
        // The refused create changed no byte of the index.
        EXPECT_EQ(nsxtest::ReadFileBytes(index), bytes);
        std::snprintf(engine.task.tempDir, sizeof engine.task.tempDir, "%s", sortFolder.c_str());
        // Every write in turn fails, until the replace goes through.
        for (int allowed = 0;; ++allowed) {
            SCOPED_TRACE(std::string(name) + ", write " + std::to_string(allowed) + " fails");
            engine.errors.clear();
            engine.writes = 0;
            // Each round moves the first failing write one write later, until the replace gets all
            // the writes it needs.
            engine.failWritesAfter = allowed;
            const uint16_t made = Create(name, "P2+P3+DTOS(DRAWDATE)");
            engine.failWritesAfter = -1;
            if (made) {
                break;
            }
            // A hundred rounds bound the loop in case the replace never succeeds.
            ASSERT_LT(allowed, 100);
            EXPECT_FALSE(engine.errors.empty());
            EXPECT_EQ(wa->orderCount, 2);
            std::vector<nsxtest::VerifiedTag> after;
            ASSERT_EQ(Verify(index, &after), std::vector<std::string>{});
            ASSERT_EQ(after.size(), 2u);
            // After every failed round both tags still hold exactly the keys they had.
            EXPECT_TRUE(after[0].keys == before[0].keys);
            EXPECT_TRUE(after[1].keys == before[1].keys);
        }
    }
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    ASSERT_EQ(tags.size(), 2u);
    // Both tags were replaced with the 12-byte key P2+P3+DTOS(DRAWDATE).
    EXPECT_EQ(tags[0].keyLength, 12);
    EXPECT_EQ(tags[1].keyLength, 12);
    DBORDERINFO focus{};
    focus.item[0].value.number = 1;
    // Order 1 is given focus, so the walk follows the first tag.
    ASSERT_EQ(GetFuncTable()->dbfOrderListFocus(wa, &focus), 1);
    EXPECT_EQ(WalkForward().size(), 6000u);
}

TEST_F(CreateTest, FailedCreateInAFileOpenedForItClosesTheFileAgain) {
    AddRandomDrawings(6000, 13);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    engine.Close(wa);
    const std::vector<uint8_t> before = nsxtest::ReadFileBytes(index);
    // Reopened and sent to a missing temp folder: the failed create must leave no order open and
    // the file's bytes as they were.
    Open();
    std::snprintf(engine.task.tempDir, sizeof engine.task.tempDir, "%s/missing",
                  sortDir.path().c_str());
    EXPECT_EQ(Create("P1TAG", "P1+DTOS(DRAWDATE)"), 0);
    EXPECT_EQ(wa->orderCount, 0);
    EXPECT_EQ(wa->controllingOrder, 0);
    EXPECT_EQ(nsxtest::ReadFileBytes(index), before);
}

TEST_F(CreateTest, UniqueTagKeepsTheSmallestRecordOfEachDate) {
    // Records 1 and 3 fall on day 545, records 2 and 5 on day 546, and record 4 on 544; keeping
    // the smallest record of each date gives 4, 1, 2.
    AddDrawing(2451545);
    AddDrawing(2451546);
    AddDrawing(2451545);
    AddDrawing(2451544);
    AddDrawing(2451546);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE", nullptr, nullptr, NSX_CREATE_UNIQUE), 1);
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    EXPECT_EQ(TagOrder(tags[0]), (std::vector<uint32_t>{4, 1, 2}));
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    EXPECT_EQ(Get16(&file[0x400 + 10]), 1);
}

TEST_F(CreateTest, ForConditionSelectsRecordsAndMustBeLogical) {
    for (int i = 1; i <= 20; ++i) {
        AddDrawing(2451545 + i, i);
    }
    Open();
    // VAL(P1) is numeric, not logical, so the create is refused and no index file is made.
    EXPECT_EQ(Create("ODD", "DRAWDATE", nullptr, "VAL(P1)"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_FOR_LOGICAL));
    EXPECT_NE(::access(index.c_str(), F_OK), 0);
    EXPECT_EQ(Create("BROKEN", "DRAWDATE +", nullptr), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_EXPRESSION));
    EXPECT_NE(::access(index.c_str(), F_OK), 0);
    // Record i holds P1 = i, so VAL(P1) <= 5 keeps records 1 to 5; the condition text is stored at
    // offset 270 of the tag header.
    ASSERT_EQ(Create("LOW", "DRAWDATE", nullptr, "VAL(P1) <= 5"), 1);
    std::vector<nsxtest::VerifiedTag> tags;
    EXPECT_EQ(Verify(index, &tags), std::vector<std::string>{});
    EXPECT_EQ(TagOrder(tags[0]), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[0x400 + 270])), "VAL(P1) <= 5");
}

TEST_F(CreateTest, ProductionIndexOfASharedTableNeedsExclusiveUse) {
    // With the table shared, creating its production index needs exclusive use and is refused.
    Open(NSX_SHARE_LOCKED);
    EXPECT_EQ(Create("DATETAG", "DRAWDATE"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_LOCK_EXCLUSIVE));
    // Named with the table's own name, it is the production index too.
    engine.errors.clear();
    EXPECT_EQ(Create("DATETAG", "DRAWDATE", "fl649.nsx"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_LOCK_EXCLUSIVE));
    EXPECT_NE(::access(index.c_str(), F_OK), 0);
    // Another index file of the shared table can be made.
    EXPECT_EQ(Create("DATETAG", "DRAWDATE", "DATES"), 1);
    EXPECT_EQ(Verify(dir.Path("DATES.NSX")), std::vector<std::string>{});
}

TEST_F(CreateTest, SharedFileTakesTheIndexLockAndRaisesTheUpdateCount) {
    AddRandomDrawings(500, 7);
    Open(NSX_SHARE_LOCKED);
    ASSERT_EQ(Create("DATETAG", "DRAWDATE", "DATES"), 1);
    const std::string path = dir.Path("DATES.NSX");
    // The update counter sits at header byte 4.
    const uint16_t before = Get16(&nsxtest::ReadFileBytes(path)[4]);
    ASSERT_EQ(Create("P1TAG", "P1", "DATES"), 1);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(path);
    // A commit under the lock raises the counter by two, leaving it even.
    EXPECT_EQ(Get16(&file[4]), uint16_t(before + 2)) << "the next even counter";
    EXPECT_EQ(Verify(path), std::vector<std::string>{});
    // Held by someone else, the lock keeps the create out and the file unchanged.
    const int other = ::open(path.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(NSX_LOCK_OFFSET);
    lock.l_len = 1;
    // An open-file-description lock conflicts even with locks taken by the same process, unlike a
    // classic POSIX record lock, so the driver's own open meets it.
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(Create("P2TAG", "P2", "DATES"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_LOCK_WAIT));
    EXPECT_EQ(nsxtest::ReadFileBytes(path), file);
    ::close(other);
}

TEST_F(CreateTest, FileEndNeverPassesTheLastAddressablePage) {
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    engine.Close(wa);
    // The same file, its FileEnd moved to the last page the format can address.
    std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    // FileEnd moves to the last page the format can address.
    xb::Put32(&file[10], 0xFFFFF400u);
    nsxtest::WriteFileBytes(index, file);
    // truncate grows the file to that length, so FileEnd and the file size agree.
    ASSERT_EQ(::truncate(index.c_str(), off_t(0xFFFFF400u)), 0);
    Open();
    EXPECT_EQ(Create("P1TAG", "P1"), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_WRITE));
    struct stat st {};
    ASSERT_EQ(::stat(index.c_str(), &st), 0);
    // Neither the size nor the header page has changed.
    EXPECT_EQ(st.st_size, off_t(0xFFFFF400u));
    const int fd = ::open(index.c_str(), O_RDONLY);
    std::vector<uint8_t> header(NSX_PAGE_SIZE);
    ASSERT_EQ(::pread(fd, header.data(), NSX_PAGE_SIZE, 0), NSX_PAGE_SIZE);
    ::close(fd);
    EXPECT_EQ(header, Slice(file, 0, NSX_PAGE_SIZE));
}

// ---- reindex ----

TEST_F(CreateTest, ReindexRewritesEveryTagFromTheFirstPages) {
    AddRandomDrawings(4000, 8);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    ASSERT_EQ(Create("P1TAG", "P1"), 1);
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1); // leaves the first tree as dead space
    ASSERT_EQ(Create("P2TAG", "P2", nullptr, "VAL(P1) > 10"), 1);
    const size_t grown = nsxtest::ReadFileBytes(index).size();
    // Records the index does not know yet: the rebuild takes them in.
    AddRandomDrawings(700, 9);
    ASSERT_EQ(GetFuncTable()->dbfOrderListRebuild(wa), 1);
    const std::vector<uint8_t> file = nsxtest::ReadFileBytes(index);
    // Even with 700 more records, the rebuilt file stays under the grown size plus 40 bytes for
    // each of them.
    EXPECT_LT(file.size(), grown + 700 * 40);
    // Three tags, because the second DATETAG create replaced the first.
    EXPECT_EQ(Get16(&file[2]), 3);
    // The free-page chain is empty after a rebuild.
    EXPECT_EQ(Get32(&file[6]), NSX_NO_PAGE);
    EXPECT_EQ(Get32(&file[10]), file.size()) << "the file is cut at FileEnd";
    // Tags lie one after another: a header page, then its tree ending in the root, then the next
    // header. The loop follows that chain from 0x400.
    uint32_t expectedHeader = 0x400;
    for (int i = 0; i < 3; ++i) {
        const uint32_t headerPage = Get32(&file[14 + 16 * i + 12]);
        EXPECT_EQ(headerPage, expectedHeader) << "tag " << i;
        expectedHeader = Get32(&file[headerPage + 2]) + NSX_PAGE_SIZE;
    }
    // One page after the third root follows, all zero, and the file ends with it.
    EXPECT_EQ(expectedHeader + NSX_PAGE_SIZE, file.size());
    EXPECT_EQ(Slice(file, expectedHeader, NSX_PAGE_SIZE), std::vector<uint8_t>(NSX_PAGE_SIZE, 0));
    std::vector<nsxtest::VerifiedTag> tags;
    nsxtest::VerifyOptions options;
    options.recordCount = uint32_t(engine.records.size());
    EXPECT_EQ(nsxtest::NsxVerifyFile(index, options, &tags), std::vector<std::string>{});
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_TRUE(TagOrder(tags[0]) == ExpectedOrder());
    // P1TAG has no condition, so it holds a key for every record, the 700 new ones included.
    EXPECT_EQ(tags[1].keys.size(), engine.records.size());
    // The third tag keeps its FOR text through the rebuild.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[Get32(&file[14 + 32 + 12]) + 270])),
              "VAL(P1) > 10");
    DBORDERINFO focus{};
    focus.item[0].value.number = 1;
    ASSERT_EQ(GetFuncTable()->dbfOrderListFocus(wa, &focus), 1);
    EXPECT_TRUE(WalkForward() == ExpectedOrder());
    EXPECT_TRUE(SortFolderEmpty());
}

TEST_F(CreateTest, FailedReindexLeavesTheOldIndexUsable) {
    AddRandomDrawings(6000, 10);
    Open();
    ASSERT_EQ(Create("DATETAG", "DRAWDATE"), 1);
    const std::vector<uint8_t> before = nsxtest::ReadFileBytes(index);
    AddRandomDrawings(10, 11);
    std::snprintf(engine.task.tempDir, sizeof engine.task.tempDir, "%s/missing",
                  sortDir.path().c_str());
    // The sort file cannot be created in the missing folder, so the rebuild fails with the index
    // unchanged.
    EXPECT_EQ(GetFuncTable()->dbfOrderListRebuild(wa), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_CREATE));
    EXPECT_EQ(nsxtest::ReadFileBytes(index), before);
    std::vector<std::string> left;
    // No file with either suffix may remain beside the index.
    for (const char* suffix : {".0~", ".1~"}) {
        EXPECT_NE(::access((index + suffix).c_str(), F_OK), 0);
    }
    // Drops the ten records the old index never held, so the verifier's record count matches it.
    engine.records.resize(6000);
    EXPECT_EQ(Verify(index), std::vector<std::string>{});
    EXPECT_TRUE(WalkForward() == ExpectedOrder());
}

TEST_F(CreateTest, ReindexOfASharedTableIsRefused) {
    AddRandomDrawings(10, 12);
    Open(NSX_SHARE_LOCKED);
    ASSERT_EQ(Create("DATETAG", "DRAWDATE", "DATES"), 1);
    const std::vector<uint8_t> before = nsxtest::ReadFileBytes(dir.Path("DATES.NSX"));
    // A shared table refuses the rebuild and leaves its index as it was.
    EXPECT_EQ(GetFuncTable()->dbfOrderListRebuild(wa), 0);
    EXPECT_TRUE(engine.HasError(NSX_ERR_LOCK_EXCLUSIVE));
    EXPECT_EQ(nsxtest::ReadFileBytes(dir.Path("DATES.NSX")), before);
}

} // namespace

namespace {

// The sort's pool is a tuning value: a pool of a few items per run (many runs, merged from
// the sort file), the former 64,512 bytes and the default all write the same file.
TEST_F(CreateTest, TheFileIsTheSameWhateverTheSortPool) {
    // 20000 records over 3000 days.
    AddRandomDrawings(20000, 11, 3000); // many equal dates
    Open();
    std::vector<std::vector<uint8_t>> files;
    // Each pool writes its own index file, so the three can be compared byte for byte.
    for (const uint32_t pool : {4096u, 64512u, kNsxSortPoolBytes}) {
        SCOPED_TRACE(pool);
        NsxSortSetPoolBytes(pool);
        const std::string name = "POOL" + std::to_string(pool);
        ASSERT_EQ(Create("DATETAG", "DRAWDATE", name.c_str()), 1);
        files.push_back(nsxtest::ReadFileBytes(dir.Path(name + ".NSX")));
        EXPECT_EQ(Verify(dir.Path(name + ".NSX")), std::vector<std::string>{});
        EXPECT_TRUE(SortFolderEmpty());
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
}

} // namespace
