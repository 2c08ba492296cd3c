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

// A drawing table with its date index, opened as each test needs it; the index file as made
// is kept in `good`.
class IndexedDrawings : public ::testing::Test {
protected:
    // False (the test skipped) when the index driver is not part of this build.
    bool UseDriver() {
        if (*kIndexDriver == '\0') {
            return false;
        }
        tbl::Env().DriverPath = kIndexDriver;
        CreateDrawingTable(folder.File("PICK3.DBF"), 3);
        return true;
    }
    // Appends drawings on `count` days in a row from 1 January 2000.
    static void AppendDays(tbl::TTable& drawings, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            enginetest::AppendDrawing(drawings, xb::JulianToText(kFirstDay + std::int32_t(i)),
                                      {"1", "2", "3"});
        }
    }
    void TearDown() override {
        if (table.Active()) {
            table.Close();
        }
        tbl::Env().DriverPath.clear();
    }

    std::string Index() const { return folder.File("PICK3.NSX"); }

    TempFolder folder;
    Bytes good;
    tbl::TTable table;
    tbl::TEngine engine{&table};
};

class DamagedIndex : public IndexedDrawings {
protected:
    void SetUp() override {
        if (!UseDriver()) {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::TTable maker;
        OpenTable(maker, folder.Path(), "PICK3.DBF", true);
        AppendDays(maker, kRecords);
        ASSERT_TRUE(tbl::TEngine(&maker).IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        maker.Close();
        good = ReadAll(Index());
        tree = TreeOf(good);
        ASSERT_EQ(good[tree.root] & 2, 0) << "the root must be a branch";
        ASSERT_GE(tree.rootCount, 3u);
    }

    // Opens the table as the program does: shared, in date order (which goes to the top).
    void OpenShared() {
        OpenTable(table, folder.Path(), "PICK3.DBF");
        engine.SetOrder(1);
    }

    Tree tree;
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

// The backward cycle: a date index of 300 drawings appended one by one (as the program
// appends them, the tag made first) in which four zero bytes land in one leaf. Zeroing the
// prefix count and suffix byte of one entry and the record number of the next gives one key
// far below its neighbours; before the walks noticed it, Skip(-1) from the last record went
// 300, 299, .., 279 and then 300 again for ever, while a forward walk stopped. Every walk, in
// either direction, must raise the format error instead.
constexpr std::uint32_t kDrawings = 300;
// The entry whose bytes are zeroed, and so the key that drops below the walk.
constexpr std::uint32_t kZeroedRecno = 277;

class WalkCycle : public IndexedDrawings {
protected:
    // The recipe's set: the tag made first, then the drawings appended one by one, shared.
    void SetUp() override {
        if (!UseDriver()) {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        {
            tbl::TTable maker;
            OpenTable(maker, folder.Path(), "PICK3.DBF", true);
            ASSERT_TRUE(tbl::TEngine(&maker).IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
            maker.Close();
        }
        OpenTable(table, folder.Path(), "PICK3.DBF");
        AppendDays(table, kDrawings);
        table.Close();
        good = ReadAll(Index());
    }

    // The file with the four bytes from the prefix count of the leaf entry of `recno` on
    // zeroed: that entry's prefix count and suffix byte, and the next entry's record number.
    Bytes ZeroedAfter(std::uint32_t recno) const {
        Bytes bytes = good;
        const Tree tree = TreeOf(bytes);
        for (std::uint32_t i = 0; i <= tree.rootCount; ++i) {
            const std::uint32_t leaf = tree.Child(bytes, i);
            const std::uint32_t width = bytes[leaf + 1];
            std::uint32_t at = leaf + 6;
            for (std::uint32_t k = 0; k < Get16(bytes, leaf + 2); ++k) {
                const std::uint32_t entryRecno =
                    width == 2 ? Get16(bytes, at) : Get32(bytes, at) & 0xFFFFFF;
                if (entryRecno == recno) {
                    EXPECT_EQ(bytes[at + width], width + 3)
                        << "one suffix byte, as the recipe needs";
                    std::fill(bytes.begin() + at + width + 1, bytes.begin() + at + width + 5, 0);
                    return bytes;
                }
                at += bytes[at + width];
            }
        }
        ADD_FAILURE() << "no leaf entry of record " << recno;
        return bytes;
    }
};

struct Walk {
    const char* name;
    bool passesEveryKey; // goes from one end of the order to the other
    std::function<void(tbl::TTable&, tbl::TEngine&)> run;
};

// Each walk as the program makes it, bounded: a walk that never raised would end here.
const Walk kWalks[] = {
    {"skip -1 from the last record", true,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoBottom();
         for (int i = 0; i < 1000 && !e.Bof(); ++i) {
             e.Skip(-1);
         }
     }},
    {"skip -5 from the last record", true,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoBottom();
         for (int i = 0; i < 1000 && !e.Bof(); ++i) {
             e.Skip(-5);
         }
     }},
    {"skip +1 from the first record", true,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoTop();
         for (int i = 0; i < 1000 && !e.Eof(); ++i) {
             e.Skip(1);
         }
     }},
    {"skip +7 from the first record", true,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoTop();
         for (int i = 0; i < 1000 && !e.Eof(); ++i) {
             e.Skip(7);
         }
     }},
    {"skip -1 from a record beside the damage", true,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoToRecord(kZeroedRecno + 3);
         for (int i = 0; i < 1000 && !e.Bof(); ++i) {
             e.Skip(-1);
         }
     }},
    {"go bottom", false, [](tbl::TTable&, tbl::TEngine& e) { e.GoBottom(); }},
    // The charts' walk: the most recent drawings, newest first, one step back at a time.
    {"the charts' walk over the recent drawings", true,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoBottom();
         for (int k = 1; k < 1000; ++k) {
             if (e.Skip(-1) != -1) {
                 break;
             }
             e.FieldDateText("DRAWDATE");
         }
     }},
    {"the grid's records", true, [](tbl::TTable& t, tbl::TEngine&) { t.VisibleRecords(); }},
    {"the key number of the last record", false,
     [](tbl::TTable&, tbl::TEngine& e) {
         e.GoToRecord(kDrawings);
         e.OrderRecNo();
     }},
};

TEST_F(WalkCycle, TheRecipeMadeTheBackwardWalkGoRound) {
    // The damage passes every check of the file's structure: only the keys' order shows it.
    const Bytes bytes = ZeroedAfter(kZeroedRecno);
    const Tree tree = TreeOf(bytes);
    const std::uint32_t last = tree.Child(bytes, tree.rootCount);
    EXPECT_EQ(Get16(bytes, last + 2), Get16(good, last + 2));
    EXPECT_EQ(Get16(bytes, last + 4), Get16(good, last + 4));
    EXPECT_GE(kDrawings - kZeroedRecno, 20u) << "the damage lies deep in the last leaf";
}

TEST_F(WalkCycle, EveryWalkRaisesTheFormatError) {
    const Bytes bytes = ZeroedAfter(kZeroedRecno);
    for (const Walk& walk : kWalks) {
        SCOPED_TRACE(walk.name);
        WriteAll(Index(), bytes);
        OpenTable(table, folder.Path(), "PICK3.DBF");
        engine.SetOrder(1);
        ExpectFormatError([&] { walk.run(table, engine); });
        table.Close();
        EXPECT_EQ(ReadAll(Index()), bytes) << "nothing is written to a damaged file";
    }
}

TEST_F(WalkCycle, TheSameDamageInTheFirstLeafIsMetGoingToTheTop) {
    const Bytes bytes = ZeroedAfter(20);
    WriteAll(Index(), bytes);
    OpenTable(table, folder.Path(), "PICK3.DBF");
    ExpectFormatError([&] {
        engine.SetOrder(1);
        engine.GoTop();
    });
    table.Close();
}

// A separator whose key lost its first four bytes: each leaf is sound alone, but the key
// between them lies below the keys on its left.
TEST_F(WalkCycle, ASeparatorBelowItsLeftLeafIsMetByEveryWalkAcrossIt) {
    Bytes bytes = good;
    const Tree tree = TreeOf(bytes);
    ASSERT_GE(tree.rootCount, 1u);
    const std::size_t separatorKey = tree.root + 8 + 8;
    std::fill(bytes.begin() + std::ptrdiff_t(separatorKey),
              bytes.begin() + std::ptrdiff_t(separatorKey) + 4, 0);
    for (const Walk& walk : kWalks) {
        if (!walk.passesEveryKey) {
            continue; // the last leaf alone agrees with the damaged key before it
        }
        SCOPED_TRACE(walk.name);
        WriteAll(Index(), bytes);
        OpenTable(table, folder.Path(), "PICK3.DBF");
        engine.SetOrder(1);
        ExpectFormatError([&] { walk.run(table, engine); });
        table.Close();
        EXPECT_EQ(ReadAll(Index()), bytes);
    }
}

TEST_F(WalkCycle, TheSoundIndexWalksEveryRecordOnceBothWays) {
    OpenTable(table, folder.Path(), "PICK3.DBF");
    engine.SetOrder(1);
    std::uint32_t expected = kDrawings;
    for (engine.GoBottom(); !engine.Bof(); engine.Skip(-1)) {
        ASSERT_EQ(engine.RecNo(), expected--);
    }
    EXPECT_EQ(expected, 0u);
    for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
        ASSERT_EQ(engine.RecNo(), ++expected);
    }
    EXPECT_EQ(expected, kDrawings);
    EXPECT_EQ(table.VisibleRecords().size(), kDrawings);
    engine.GoToRecord(kZeroedRecno);
    EXPECT_EQ(engine.OrderRecNo(), std::int32_t(kZeroedRecno));
}

} // namespace
