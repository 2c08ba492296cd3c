// A damaged index below the root, met through every way the program moves in date order:
// each raises the index format error (800) and never reads as the end of the table, a
// short walk or key number 0.
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;
using Bytes = std::vector<std::uint8_t>;

namespace {

#ifdef SORTILAN_TEST_DRIVER
constexpr const char* kIndexDriver = SORTILAN_TEST_DRIVER;
#else
constexpr const char* kIndexDriver = "";
#endif

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000
constexpr std::uint32_t kRecords = 700;     // a root branch over several leaves
constexpr std::uint32_t kKeyLength = 8;

std::uint32_t Get16(const Bytes& f, std::size_t at) {
    return f[at] | (f[at + 1] << 8);
}
std::uint32_t Get32(const Bytes& f, std::size_t at) {
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (std::uint32_t(f[at + 3]) << 24);
}
void Put16(Bytes& f, std::size_t at, std::uint32_t v) {
    f[at] = std::uint8_t(v);
    f[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        f[at + i] = std::uint8_t(v >> (8 * i));
    }
}

// The date tag's tree as the tests need it: its root branch and the leaves below it.
struct Tree {
    std::uint32_t tagHeader = 0;
    std::uint32_t root = 0;
    std::uint32_t rootCount = 0;
    std::uint32_t Child(const Bytes& f, std::uint32_t i) const {
        return i == 0 ? Get32(f, root + 4) : Get32(f, root + 8 + (i - 1) * (kKeyLength + 8));
    }
    // The record number of the separator entry i (1-based) of the root.
    std::uint32_t SeparatorRecno(const Bytes& f, std::uint32_t i) const {
        return Get32(f, root + 8 + (i - 1) * (kKeyLength + 8) + 4);
    }
};

Tree TreeOf(const Bytes& f) {
    Tree t;
    t.tagHeader = Get32(f, 14 + 12);
    t.root = Get32(f, t.tagHeader + 2);
    t.rootCount = Get16(f, t.root + 2);
    return t;
}

class DamagedIndex : public ::testing::Test {
protected:
    void SetUp() override {
        if (*kIndexDriver == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::Env().DriverPath = kIndexDriver;
        CreateDrawingTable(folder.File("PICK3.DBF"), 3);
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "PICK3.DBF", true);
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay + std::int32_t(i)),
                                      {"1", "2", "3"});
        }
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        table.Close();
        good = ReadAll(Index());
        tree = TreeOf(good);
        ASSERT_EQ(good[tree.root] & 2, 0) << "the root must be a branch";
        ASSERT_GE(tree.rootCount, 3u);
    }
    void TearDown() override {
        if (table.Active()) {
            table.Close();
        }
        tbl::Env().DriverPath.clear();
    }

    std::string Index() const { return folder.File("PICK3.NSX"); }

    // Opens the table as the program does: shared, in date order (which goes to the top).
    void OpenShared() {
        OpenTable(table, folder.Path(), "PICK3.DBF");
        engine.SetOrder(1);
    }

    TempFolder folder;
    Bytes good;
    Tree tree;
    tbl::TTable table;
    tbl::TEngine engine{&table};
};

// Expects the format error from `action`, within a bounded time.
void ExpectFormatError(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    try {
        action();
        ADD_FAILURE() << "the damage was not reported";
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), 800) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

struct LeafDamage {
    const char* what;
    std::function<void(Bytes&, std::uint32_t leaf)> apply;
};

const LeafDamage kLeafDamages[] = {
    {"BytesUsed one short",
     [](Bytes& f, std::uint32_t leaf) { Put16(f, leaf + 4, Get16(f, leaf + 4) - 1); }},
    {"BytesUsed one long",
     [](Bytes& f, std::uint32_t leaf) { Put16(f, leaf + 4, Get16(f, leaf + 4) + 1); }},
    {"KeyCount one short",
     [](Bytes& f, std::uint32_t leaf) { Put16(f, leaf + 2, Get16(f, leaf + 2) - 1); }},
    {"KeyCount one more",
     [](Bytes& f, std::uint32_t leaf) { Put16(f, leaf + 2, Get16(f, leaf + 2) + 1); }},
    {"prefix count above the key length",
     [](Bytes& f, std::uint32_t leaf) {
         const std::uint32_t width = f[leaf + 1];
         const std::uint32_t second = leaf + 6 + f[leaf + 6 + width];
         f[second + width + 1] = kKeyLength + 1;
     }},
};

// The ways into the tree; `leaf` says which leaf of the root the damage must be in so that
// the way meets it.
enum class Way { Top, Bottom, SkipForward, SkipBackward, GoToRecord, KeyNumber };
const Way kWays[] = {Way::Top,          Way::Bottom,     Way::SkipForward,
                     Way::SkipBackward, Way::GoToRecord, Way::KeyNumber};

const char* WayName(Way way) {
    switch (way) {
    case Way::Top:
        return "go top";
    case Way::Bottom:
        return "go bottom";
    case Way::SkipForward:
        return "skip forward";
    case Way::SkipBackward:
        return "skip backward";
    case Way::GoToRecord:
        return "go to record";
    case Way::KeyNumber:
        return "key number";
    }
    return "";
}

TEST_F(DamagedIndex, DamagedLeafIsReportedByEveryWayIntoIt) {
    for (const LeafDamage& damage : kLeafDamages) {
        for (Way way : kWays) {
            SCOPED_TRACE(std::string(damage.what) + ", " + WayName(way));
            const std::uint32_t last = tree.rootCount;
            const std::uint32_t middle = 1;
            const std::uint32_t leafIndex = way == Way::Top ? 0
                                            : way == Way::Bottom || way == Way::SkipBackward
                                                ? (way == Way::Bottom ? last : middle)
                                                : middle;
            Bytes bytes = good;
            damage.apply(bytes, tree.Child(bytes, leafIndex));
            WriteAll(Index(), bytes);
            OpenTable(table, folder.Path(), "PICK3.DBF");
            if (way != Way::Top) {
                engine.SetOrder(1);
            }
            // A record of the damaged middle leaf, and the last record (in the last leaf).
            const std::uint32_t inMiddle = tree.SeparatorRecno(bytes, 1) + 1;
            switch (way) {
            case Way::Top:
                ExpectFormatError([&] { engine.SetOrder(1); });
                ExpectFormatError([&] { engine.GoTop(); });
                break;
            case Way::Bottom:
                ExpectFormatError([&] { engine.GoBottom(); });
                break;
            case Way::SkipForward:
                ExpectFormatError([&] {
                    engine.GoTop();
                    for (std::uint32_t i = 0; i < kRecords && !engine.Eof(); ++i) {
                        engine.Skip(1);
                    }
                });
                break;
            case Way::SkipBackward:
                ExpectFormatError([&] {
                    engine.GoBottom();
                    for (std::uint32_t i = 0; i < kRecords && !engine.Bof(); ++i) {
                        engine.Skip(-1);
                    }
                });
                break;
            case Way::GoToRecord:
                ExpectFormatError([&] { engine.GoToRecord(inMiddle); });
                break;
            case Way::KeyNumber:
                ExpectFormatError([&] {
                    engine.GoToRecord(kRecords);
                    engine.OrderRecNo();
                });
                break;
            }
            if (way != Way::Top) {
                ExpectFormatError([&] { table.VisibleRecords(); }); // the grid's rows
            }
            table.Close();
            EXPECT_EQ(ReadAll(Index()), bytes) << "nothing is written to a damaged file";
        }
    }
}

TEST_F(DamagedIndex, RootCountOutOfRangeIsReportedNotAnEmptyTable) {
    Bytes bytes = good;
    Put16(bytes, tree.root + 2, 1015 / (kKeyLength + 8) + 1);
    WriteAll(Index(), bytes);
    OpenTable(table, folder.Path(), "PICK3.DBF");
    ExpectFormatError([&] { engine.SetOrder(1); });
    ExpectFormatError([&] { engine.GoTop(); });
    ExpectFormatError([&] { engine.GoBottom(); });
    ExpectFormatError([&] { engine.GoToRecord(5); });
    table.Close();
    EXPECT_EQ(ReadAll(Index()), bytes);
}

TEST_F(DamagedIndex, AppendAfterDamageWritesNothingToTheIndex) {
    Bytes bytes = good;
    // The last leaf, where an append in date order goes.
    Put16(bytes, tree.Child(bytes, tree.rootCount) + 2, 1);
    WriteAll(Index(), bytes);
    OpenShared();
    ExpectFormatError([&] {
        enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay + std::int32_t(kRecords)),
                                  {"4", "5", "6"});
    });
    table.Close();
    EXPECT_EQ(ReadAll(Index()), bytes);
}

// A hostile index of a few pages whose branch pages all lead to the same child pages: no
// path repeats a page, yet a walk would meet the same keys exponentially often.
TEST_F(DamagedIndex, BranchesSharingChildPagesAreReportedNotWalkedWithoutEnd) {
    Bytes bytes = good;
    std::uint32_t below = tree.Child(bytes, 0);
    const std::uint32_t entries = tree.rootCount;
    for (int level = 0; level < 12; ++level) {
        Bytes page(1024, 0);
        page[0] = 0; // branch
        Put16(page, 2, entries);
        Put32(page, 4, below);
        for (std::uint32_t i = 1; i <= entries; ++i) {
            const std::size_t entry = 8 + (i - 1) * (kKeyLength + 8);
            std::memcpy(page.data() + entry, bytes.data() + tree.root + entry, kKeyLength + 8);
            Put32(page, entry, below);
        }
        below = std::uint32_t(bytes.size());
        bytes.insert(bytes.end(), page.begin(), page.end());
    }
    bytes[below] = 1; // the top one is the root
    Put32(bytes, 10, std::uint32_t(bytes.size()));
    Put32(bytes, tree.tagHeader + 2, below);
    WriteAll(Index(), bytes);
    OpenShared();
    ExpectFormatError([&] {
        engine.GoTop();
        for (std::uint32_t i = 0; i < 100000 && !engine.Eof(); ++i) {
            engine.Skip(1);
        }
    });
    ExpectFormatError([&] {
        engine.GoBottom();
        for (std::uint32_t i = 0; i < 100000 && !engine.Bof(); ++i) {
            engine.Skip(-1);
        }
    });
    ExpectFormatError([&] {
        engine.GoBottom();
        engine.OrderRecNo();
    });
    ExpectFormatError([&] { table.VisibleRecords(); });
    table.Close();
    EXPECT_EQ(ReadAll(Index()), bytes);
}

} // namespace
