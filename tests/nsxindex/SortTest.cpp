// The external merge sort of an index build, driven through a small callback table of its
// own: memory from calloc, files in a temporary folder, errors recorded.
#include "nsxindex/NsxSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds the state of one test that the callbacks reach through g_harness, plus three fault knobs
// that are zero by default, so no fault is injected unless a test sets one.
struct SortHarness {
    NSXTASK task{};
    std::vector<int> errors;
    std::vector<std::string> created;
    int64_t truncateReadsBy = 0;  // a read returns this many bytes fewer than it got
    size_t failAllocAtLeast = 0;  // allocations of this size or more fail (0 = none)
    int64_t lastWriteShortBy = 0; // writes come back this many bytes short
};

// The callbacks are plain functions with no context argument, so they find the current test's
// harness through this pointer. SetUp sets it and TearDown clears it, so a callback run outside a
// test would dereference null.
SortHarness* g_harness = nullptr;

// Orders keys by memcmp, which compares unsigned bytes, and folds the result to -1, 0 or 1. The
// three int arguments are ignored and record numbers are never compared, so among equal keys the
// order comes from the sort itself.
int16_t CompareBytes(const uint8_t* a, const uint8_t* b, uint16_t length, int, int, int) {
    const int c = std::memcmp(a, b, length);
    return static_cast<int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void* TestAlloc(size_t size) {
    // With failAllocAtLeast at 1024, a request of 1023 bytes still gets zeroed memory and one of
    // 1024 gets null.
    if (g_harness->failAllocAtLeast != 0 && size >= g_harness->failAllocAtLeast) {
        return nullptr;
    }
    return std::calloc(1, size);
}

void TestFree(void* memory) {
    std::free(memory);
}
NSXTASK* TestTask() {
    return &g_harness->task;
}
void TestRaise(int error) {
    g_harness->errors.push_back(error);
}
void TestRaiseText(int error, const char*) {
    g_harness->errors.push_back(error);
}

// With exclusive set, O_EXCL makes an existing name fail instead of being truncated;
// ExistingNamesAreNeverReused depends on this. Only successful creations are recorded, for the
// name checks.
int64_t TestCreate(const char* path, int exclusive) {
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0), 0600);
    if (fd >= 0) {
        g_harness->created.emplace_back(path);
    }
    return fd;
}

int TestClose(int64_t handle) {
    return ::close(static_cast<int>(handle));
}
int TestDelete(const char* path) {
    return ::unlink(path);
}

int64_t TestRead(int64_t handle, uint64_t offset, void* buffer, uint32_t bytes) {
    const ssize_t got =
        ::pread(static_cast<int>(handle), buffer, bytes, static_cast<off_t>(offset));
    // Only successful reads are shortened, never below zero: 16 bytes read with truncateReadsBy 5
    // report 11. Errors and end of file pass through unchanged.
    if (got > 0 && g_harness->truncateReadsBy > 0) {
        return std::max<int64_t>(0, got - g_harness->truncateReadsBy);
    }
    return got;
}

int64_t TestWrite(int64_t handle, uint64_t offset, const void* buffer, uint32_t bytes) {
    const ssize_t put =
        ::pwrite(static_cast<int>(handle), buffer, bytes, static_cast<off_t>(offset));
    // Every successful write is reported short by lastWriteShortBy even though all its bytes
    // reached the file; failures pass through as they are.
    return put < 0 ? put : put - g_harness->lastWriteShortBy;
}

// Fills version and size alongside the functions; every other member stays zero from the
// value-initialised struct.
NSXCALLBACKS MakeCallbacks() {
    NSXCALLBACKS cb{};
    cb.version = NSX_ABI_VERSION;
    cb.size = sizeof cb;
    cb.CompareKeys = CompareBytes;
    cb.Alloc = TestAlloc;
    cb.Free = TestFree;
    cb.Task = TestTask;
    cb.RaiseError = TestRaise;
    cb.RaiseErrorText = TestRaiseText;
    cb.FileCreate = TestCreate;
    cb.FileClose = TestClose;
    cb.FileDelete = TestDelete;
    cb.FileRead = TestRead;
    cb.FileWrite = TestWrite;
    return cb;
}

// Built once at static initialisation; this is safe because the functions dereference g_harness
// only when they are called.
const NSXCALLBACKS kCallbacks = MakeCallbacks();

// Skipping names that start with '.' drops "." and "..". An unopenable folder gives an empty list.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.') {
                names.emplace_back(e->d_name);
            }
        }
        ::closedir(d);
    }
    return names;
}

struct Item {
    std::vector<uint8_t> key;
    uint32_t recno;
};

class SortTest : public ::testing::Test {
protected:
    // The pool is shrunk before any Open so that every plan is computed against kSmallPool;
    // TearDown restores kNsxSortPoolBytes. mkdtemp creates a unique folder whose path becomes the
    // task's temporary folder.
    void SetUp() override {
        // The cases are laid out for a pool of 64,512 bytes.
        NsxSortSetPoolBytes(kSmallPool);
        g_harness = &harness;
        char pattern[] = "/tmp/nsxsortXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        std::snprintf(harness.task.tempDir, sizeof harness.task.tempDir, "%s", dir.c_str());
    }
    // Removes only files directly in the folder; rmdir succeeds only once the folder is empty.
    void TearDown() override {
        NsxSortFree(sort);
        for (const std::string& name : FilesIn(dir)) {
            ::unlink((dir + "/" + name).c_str());
        }
        ::rmdir(dir.c_str());
        g_harness = nullptr;
        NsxSortSetPoolBytes(kNsxSortPoolBytes);
    }
    static constexpr uint32_t kSmallPool = 64512;

    // Returns what NsxSortOpen plans, which is 0 for an in-memory sort, the run count otherwise,
    // or kNsxSortNoPlan.
    uint16_t Open(uint32_t items, uint16_t keyLength) {
        return NsxSortOpen(&sort, &kCallbacks, items, keyLength, 4, NsxSortCompare{});
    }

    // Adds every item, then takes every item out; false when a call failed.
    bool Run(const std::vector<Item>& in, std::vector<Item>& out) {
        // Stops at the first failing add and does not take items out.
        for (const Item& item : in) {
            if (NsxSortAdd(sort, item.key.data(), item.recno) != 0) {
                return false;
            }
        }
        const size_t keyLength = sort->keyLength;
        // Each result points at the key with a four-byte record number right after it. The number
        // is copied out with memcpy because it need not be aligned. A null pointer with status 0
        // ends the output.
        for (;;) {
            const uint8_t* next = nullptr;
            if (NsxSortNext(sort, &next) != 0) {
                return false;
            }
            if (next == nullptr) {
                return true;
            }
            Item item{std::vector<uint8_t>(next, next + keyLength), 0};
            std::memcpy(&item.recno, next + keyLength, 4);
            out.push_back(std::move(item));
        }
    }

    // Items with keys drawn from `distinct` values, record numbers 1.. in order of arrival.
    static std::vector<Item> RandomItems(uint32_t count, uint16_t keyLength, uint32_t distinct,
                                         uint32_t seed) {
        // The seed fixes the items, so a failing case repeats exactly.
        std::mt19937 random(seed);
        std::vector<Item> items;
        items.reserve(count);
        for (uint32_t r = 1; r <= count; ++r) {
            // The value is written big-endian into the last four key bytes and the leading bytes
            // stay zero, so memcmp order matches numeric order. For an 8-byte key, 0x0102 becomes
            // 00 00 00 00 00 00 01 02; a 1-byte key keeps only the low byte.
            const uint32_t value = random() % distinct;
            std::vector<uint8_t> key(keyLength, 0);
            for (uint16_t i = 0; i < keyLength && i < 4; ++i) {
                key[keyLength - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
            }
            items.push_back({std::move(key), r});
        }
        return items;
    }

    // Key order, equal keys in order of arrival.
    static std::vector<Item> Expected(std::vector<Item> items) {
        // Vector comparison is lexicographic over unsigned bytes, the same as memcmp for keys of
        // equal length. stable_sort keeps arrival order among equal keys, which is what the sort
        // must reproduce.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        return items;
    }

    static void ExpectSame(const std::vector<Item>& got, const std::vector<Item>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].key, want[i].key) << "item " << i;
            ASSERT_EQ(got[i].recno, want[i].recno) << "item " << i;
        }
    }

    SortHarness harness;
    std::string dir;
    NSXSORT* sort = nullptr;
};

struct PlanCase {
    uint32_t items;
    uint16_t keyLength;
    uint16_t planned;
};

// With 8-byte keys, up to 5375 items sort in memory. Beyond that, the plan is the ceiling of items
// over 5375 and never less than 2: 5376 and 10750 give 2, 10751 gives 3, and 1,000,000 gives 187.
// With 250-byte keys the limit is 252, and with 1-byte keys it is 12901.
TEST_F(SortTest, PlansRunsThatFitThePool) {
    const PlanCase cases[] = {
        {0, 8, 0},     {1, 8, 0},     {5375, 8, 0},      {5376, 8, 2},
        {10750, 8, 2}, {10751, 8, 3}, {1000000, 8, 187}, {252, 250, 0},
        {253, 250, 2}, {12901, 1, 0}, {12902, 1, 2},
    };
    for (const PlanCase& c : cases) {
        EXPECT_EQ(Open(c.items, c.keyLength), c.planned) << c.items << " items of " << c.keyLength;
        NsxSortFree(sort);
        sort = nullptr;
    }
}

TEST_F(SortTest, RefusesWhatNoPlanHolds) {
    // 32250 runs of 252 items of 250-byte keys is the largest plan accepted. One item more gets no
    // plan and leaves sort null, and a key length of 0 is refused outright.
    EXPECT_EQ(Open(32250u * 252u, 250), 32250);
    NsxSortFree(sort);
    EXPECT_EQ(Open(32250u * 252u + 1u, 250), kNsxSortNoPlan);
    EXPECT_EQ(sort, nullptr);
    EXPECT_EQ(Open(10, 0), kNsxSortNoPlan);
}

struct SizeCase {
    uint32_t items;
    uint16_t keyLength;
    uint32_t distinct;
    bool makesFile;
};

// Around the one-run boundary of date keys, through the three ways the merge buffers are
// set up (whole runs, shares of the pool, buffers of their own for many short shares).
TEST_F(SortTest, GivesKeyOrderWithEqualKeysInOrderOfArrival) {
    // 5376 items with one distinct value make every key equal across both runs; 45000 items of
    // 100-byte keys spread over many runs.
    const SizeCase cases[] = {
        {0, 8, 10, false},        {1, 8, 10, false},       {5375, 8, 50, false},
        {5376, 8, 50, true},      {5376, 8, 1, true},      {30000, 8, 700, true},
        {200000, 8, 20000, true}, {45000, 100, 300, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items of " + std::to_string(c.keyLength));
        harness.created.clear();
        ASSERT_NE(Open(c.items, c.keyLength), kNsxSortNoPlan);
        const std::vector<Item> in = RandomItems(c.items, c.keyLength, c.distinct, c.items);
        std::vector<Item> out;
        ASSERT_TRUE(Run(in, out));
        ExpectSame(out, Expected(in));
        // A sort that spills makes exactly one file and an in-memory plan makes none.
        EXPECT_EQ(harness.created.size(), c.makesFile ? 1u : 0u);
        for (const std::string& path : harness.created) {
            EXPECT_EQ(path.rfind(dir + "/66", 0), 0u) << path;
            // The name is "/66" plus six digits: 1 + 2 + 6 = 9 characters after the folder.
            EXPECT_EQ(path.size(), dir.size() + 9) << path;
        }
        EXPECT_TRUE(FilesIn(dir).empty()) << "temporary file left behind";
        EXPECT_TRUE(harness.errors.empty());
        NsxSortFree(sort);
        sort = nullptr;
    }
}

// Two runs of 2688 items each. Odd records get key 9 and even records get key 7, so out[0] is
// record 2. The 2688 sevens fill positions 0 to 2687, which makes out[2687] the last seven, record
// 5376.
TEST_F(SortTest, EqualHeadsOfTwoRunsComeOutFirstRunFirst) {
    ASSERT_EQ(Open(5376, 8), 2);
    std::vector<Item> in;
    for (uint32_t r = 1; r <= 5376; ++r) {
        in.push_back({std::vector<uint8_t>(8, static_cast<uint8_t>(r % 2 == 0 ? 7 : 9)), r});
    }
    std::vector<Item> out;
    ASSERT_TRUE(Run(in, out));
    ASSERT_EQ(out.size(), 5376u);
    for (size_t i = 1; i < out.size(); ++i) {
        if (out[i].key == out[i - 1].key) {
            EXPECT_LT(out[i - 1].recno, out[i].recno) << "item " << i;
        }
    }
    EXPECT_EQ(out.front().recno, 2u);
    EXPECT_EQ(out[2687].recno, 5376u);
}

TEST_F(SortTest, AlreadySortedAndReversedInput) {
    for (bool reversed : {false, true}) {
        ASSERT_EQ(Open(12000, 4), 2);
        std::vector<Item> in;
        for (uint32_t r = 1; r <= 12000; ++r) {
            // Reversed input runs 11999 down to 0, so both runs arrive either already in order or
            // fully reversed.
            const uint32_t v = reversed ? 12000 - r : r;
            in.push_back({{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}, r});
        }
        std::vector<Item> out;
        ASSERT_TRUE(Run(in, out));
        ExpectSame(out, Expected(in));
        NsxSortFree(sort);
        sort = nullptr;
    }
}

TEST_F(SortTest, TemporaryFolderThatCannotTakeTheFileFailsWith1600) {
    // The temporary folder names a subfolder that does not exist, so creating the file fails with
    // the single error 1600. After that failure NsxSortNext reports 0 and sets next to null, so
    // the sort reads as ended. next starts at 1 to show that it is overwritten.
    std::snprintf(harness.task.tempDir, sizeof harness.task.tempDir, "%s/missing", dir.c_str());
    ASSERT_EQ(Open(6000, 8), 2);
    std::vector<Item> out;
    EXPECT_FALSE(Run(RandomItems(6000, 8, 100, 1), out));
    EXPECT_EQ(harness.errors, std::vector<int>{1600});
    const uint8_t* next = reinterpret_cast<const uint8_t*>(1);
    EXPECT_EQ(NsxSortNext(sort, &next), 0);
    EXPECT_EQ(next, nullptr);
}

TEST_F(SortTest, ExistingNamesAreNeverReused) {
    // Occupy every name the sort could try in the next few seconds.
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr) % 1000000);
    // The names follow the pattern checked above. Because creation is exclusive, an occupied name
    // fails rather than being reused, so the sort ends with 1600, no file is added and the first
    // occupied file is still empty.
    for (uint32_t i = 0; i < 110; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/66%06u", (now + i) % 1000000);
        const int fd = ::open((dir + name).c_str(), O_CREAT | O_WRONLY, 0600);
        ::close(fd);
    }
    const auto before = FilesIn(dir).size();
    ASSERT_EQ(Open(6000, 8), 2);
    std::vector<Item> out;
    EXPECT_FALSE(Run(RandomItems(6000, 8, 100, 1), out));
    EXPECT_EQ(harness.errors, std::vector<int>{1600});
    EXPECT_EQ(FilesIn(dir).size(), before);
    struct stat st {};
    char first[32];
    std::snprintf(first, sizeof first, "/66%06u", now);
    ASSERT_EQ(::stat((dir + first).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0) << "an existing file was emptied or written";
}

TEST_F(SortTest, MoreItemsThanPlannedFailWith5800) {
    ASSERT_EQ(Open(5376, 8), 2);
    std::vector<Item> out;
    // Two runs of 2688 hold 5376 items; item 5377 fails with 5800 and the spilled file is removed.
    EXPECT_FALSE(Run(RandomItems(2 * 2688 + 1, 8, 100, 3), out));
    EXPECT_EQ(harness.errors, std::vector<int>{5800});
    EXPECT_TRUE(FilesIn(dir).empty());
}

TEST_F(SortTest, ItemsBeyondAnInMemoryPlanFailWith5800) {
    // An in-memory plan for 10 items rejects the eleventh.
    ASSERT_EQ(Open(10, 8), 0);
    std::vector<Item> out;
    EXPECT_FALSE(Run(RandomItems(11, 8, 5, 3), out));
    EXPECT_EQ(harness.errors, std::vector<int>{5800});
}

TEST_F(SortTest, PartialItemReadBackFailsWith2100) {
    ASSERT_EQ(Open(6000, 8), 2);
    for (const Item& item : RandomItems(6000, 8, 100, 5)) {
        ASSERT_EQ(NsxSortAdd(sort, item.key.data(), item.recno), 0);
    }
    // The adds have already spilled, so the first read during the merge comes back 5 bytes short.
    // That fails with 2100 and a negative status, and the file is removed.
    harness.truncateReadsBy = 5;
    const uint8_t* next = nullptr;
    EXPECT_LT(NsxSortNext(sort, &next), 0);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(harness.errors, std::vector<int>{2100});
    EXPECT_TRUE(FilesIn(dir).empty());
}

TEST_F(SortTest, ShortRunWriteFailsWith2500) {
    ASSERT_EQ(Open(6000, 8), 2);
    // The first run written is reported 12 bytes short, which fails with 2500.
    harness.lastWriteShortBy = 12;
    std::vector<Item> out;
    EXPECT_FALSE(Run(RandomItems(6000, 8, 100, 5), out));
    EXPECT_EQ(harness.errors, std::vector<int>{2500});
    EXPECT_TRUE(FilesIn(dir).empty());
}

TEST_F(SortTest, MergeBuffersThatCannotBeHadFailWith4000) {
    // 100-byte keys over many runs need merge buffers of their own.
    ASSERT_GT(Open(45000, 100), 60);
    for (const Item& item : RandomItems(45000, 100, 300, 7)) {
        ASSERT_EQ(NsxSortAdd(sort, item.key.data(), item.recno), 0);
    }
    // Set only after every add, so the failure lands on the merge buffers of 1024 bytes or more
    // rather than on anything allocated earlier.
    harness.failAllocAtLeast = 1024;
    const uint8_t* next = nullptr;
    EXPECT_LT(NsxSortNext(sort, &next), 0);
    EXPECT_EQ(harness.errors, std::vector<int>{4000});
    EXPECT_TRUE(FilesIn(dir).empty());
}

TEST_F(SortTest, QuickSortOrdersPermutationsOfSmallRanges) {
    ASSERT_EQ(Open(40, 4), 0);
    std::mt19937 random(11);
    for (uint32_t n = 0; n <= 40; ++n) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<Item> in;
            for (uint32_t r = 0; r < n; ++r) {
                // Only six values, so small ranges carry many equal keys whose index order must be
                // kept.
                const uint8_t v = static_cast<uint8_t>(random() % 6);
                in.push_back({{0, 0, 0, v}, r});
                // Each key is written directly into pool slot r at a stride of 8 bytes, key first.
                // Since record r is slot r, the sorted order must list slot indices exactly as the
                // stable sort lists records.
                std::memcpy(sort->pool + r * 8u, in.back().key.data(), 4);
            }
            std::vector<uint16_t> order(n + 1);
            for (uint32_t i = 0; i <= n; ++i) {
                order[i] = static_cast<uint16_t>(i);
            }
            NsxSortQuick(sort, order.data(), n);
            const std::vector<Item> want = Expected(in);
            for (uint32_t i = 0; i < n; ++i) {
                ASSERT_EQ(order[i], want[i].recno) << n << " items, trial " << trial;
            }
        }
    }
}

} // namespace
