// Makes the regression cases that are made by code, so that each can be made again:
//
//   fuzz_cases <fuzz folder>
//
// writes <fuzz folder>/regressions/<target>/<name> for every case below, and the cases whose
// fix is not in the code yet under <fuzz folder>/pending/<target>/<name> (pending/README.md).
// Each case is named for what it holds. Tables carry a fixed date in their header, so that a
// case made again is the same file byte for byte.
#include "engine/DbfFile.h"
#include "fuzz/Definitions.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTable.h"
#include "fuzz/TicketCheckInput.h"
#include "nsxindex/NsxFormat.h"
#include "shell/LotteryInfo.h"
#include "xbase/Coding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// ---------------------------------------------------------------- tables and indexes

// A drawing set made by the engine, as the table (or index) file's bytes; tables get the
// header date 1 January 2024.
Bytes DrawingSetFile(int records, bool indexed, unsigned seed, const char* file) {
    const std::string& folder = fuzz::EngineFolder();
    fuzz::MakeDrawingSet(folder, records, indexed, seed);
    Bytes bytes = fuzz::ReadFile(folder + "/" + file);
    if (std::string(file).ends_with(".DBF")) {
        const std::uint8_t date[] = {124, 1, 1};
        std::copy(std::begin(date), std::end(date), bytes.begin() + tbl::kUpdateDateOffset);
    }
    return bytes;
}

// One entry of a leaf page.
struct LeafEntry {
    std::uint32_t At;    // offset in the file
    std::uint32_t Recno; // the record it keys
    std::uint8_t Width;  // the leaf's record number width
};

// Every leaf entry of the first tag of an index file, in tree order of the leaves.
void CollectLeafEntries(const Bytes& file, std::uint32_t page, std::uint16_t keyLength,
                        std::vector<LeafEntry>& entries) {
    const std::uint8_t* p = file.data() + page;
    const std::uint16_t count = NsxPageCount(p);
    if (!NsxPageIsLeaf(p)) {
        for (std::uint16_t i = 0; i <= count; ++i) {
            CollectLeafEntries(file, NsxBranchChild(p, keyLength, i), keyLength, entries);
        }
        return;
    }
    const std::uint8_t width = NsxLeafWidth(p);
    std::uint32_t at = page + NSX_LEAF_ENTRIES;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint32_t recno =
            width == 2 ? xb::Get16(file.data() + at) : xb::Get24(file.data() + at);
        entries.push_back({at, recno, width});
        at += NsxLeafEntryLength(file.data() + at, width);
    }
}

std::vector<LeafEntry> LeafEntries(const Bytes& file) {
    const std::uint32_t tagPage = xb::Get32(file.data() + NSX_HDR_DIRECTORY + NSX_TAGENTRY_PAGE);
    const std::uint32_t root = xb::Get32(file.data() + tagPage + NSX_TAGHDR_ROOTPAGE);
    const std::uint16_t keyLength = xb::Get16(file.data() + tagPage + NSX_TAGHDR_KEYLENGTH);
    std::vector<LeafEntry> entries;
    CollectLeafEntries(file, root, keyLength, entries);
    return entries;
}

// The index target's index (the 300-drawing set of seed 1) with four zero bytes from the
// prefix count of the leaf entry of `recno` on: that entry's prefix count and its one suffix
// byte, and the next entry's record number. Its key drops far below its neighbours.
Bytes ZeroedLeafEntry(std::uint32_t recno) {
    Bytes file = DrawingSetFile(300, true, 1, "PICK3.NSX");
    const std::vector<LeafEntry> entries = LeafEntries(file);
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const LeafEntry& e = entries[i];
        if (e.Recno == recno && NsxLeafEntryLength(file.data() + e.At, e.Width) == e.Width + 3 &&
            entries[i + 1].At == e.At + e.Width + 3) {
            std::fill_n(file.begin() + e.At + e.Width + 1, 4, 0);
            return file;
        }
    }
    std::fprintf(stderr, "fuzz_cases: no leaf entry of record %u with one suffix byte\n", recno);
    std::exit(1);
}

// A sound table of 40 drawings with `change` made to its bytes.
Bytes DamagedTable(const std::function<void(Bytes&)>& change) {
    Bytes file = DrawingSetFile(40, false, 2, "PICK3.DBF");
    change(file);
    return file;
}

// ---------------------------------------------------------------- definitions

// The definition of a 6/49 lotto with a bonus number, as the dialog saves it, with `change`
// made to it and then to its bytes.
Bytes DamagedDefinition(const std::function<void(shell::TLotteryInfo&)>& change,
                        const std::function<void(Bytes&)>& bytes = {}) {
    shell::TLotteryInfo lotto = fuzz::LottoDefinition();
    change(lotto);
    const QByteArray record = shell::LotteryInfoToBytes(lotto);
    Bytes file(record.begin(), record.end());
    if (bytes) {
        bytes(file);
    }
    return file;
}

// Where the length byte of the description lies: after the game type, country and state.
constexpr std::size_t kDescriptionLengthAt = 6;

// ---------------------------------------------------------------- the cases

// The record whose leaf entry the backward cycle zeroes: its entry holds one suffix byte and
// another entry follows it in its leaf, some twenty keys from the end of the date order.
constexpr std::uint32_t kCycleRecno = 18;

struct Case {
    const char* Target;
    const char* Name;
    bool Pending; // its fix is not in the code yet
    std::function<Bytes()> Make;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Unless the walk notices the key out of order, Skip(-1) from the last record of this
        // index goes back some twenty drawings and then to the last record again, for ever.
        {"index", "backward-cycle.nsx", false, [] { return ZeroedLeafEntry(kCycleRecno); }},
        // A power cut after appends: the count covers records whose bytes never reached the
        // disk. Their deletion flag is 0, neither blank nor "*".
        {"table", "zero-filled-tail.dbf", false,
         [] {
             Bytes file = DrawingSetFile(300, false, 3, "PICK3.DBF");
             std::fill(file.end() - 4000, file.end(), 0);
             return file;
         }},
        {"table", "not-a-dbase-table.dbf", false,
         [] { return DamagedTable([](Bytes& f) { f[tbl::kVersionOffset] = 0x30; }); }},
        {"table", "header-length-past-the-file.dbf", false,
         [] {
             return DamagedTable(
                 [](Bytes& f) { xb::Put16(f.data() + tbl::kHeaderLengthOffset, 0xFFF0); });
         }},
        {"table", "field-list-without-terminator.dbf", false,
         [] {
             return DamagedTable([](Bytes& f) {
                 const std::size_t end = xb::Get16(f.data() + tbl::kHeaderLengthOffset) - 1;
                 f[end] = ' ';
             });
         }},
        {"table", "record-length-not-its-fields.dbf", false,
         [] {
             return DamagedTable(
                 [](Bytes& f) { xb::Put16(f.data() + tbl::kRecordLengthOffset, 14); });
         }},
        {"table", "count-past-the-end.dbf", false,
         [] {
             return DamagedTable(
                 [](Bytes& f) { xb::Put32(f.data() + tbl::kRecordCountOffset, 41); });
         }},
        {"table", "unknown-field-type.dbf", false,
         [] {
             return DamagedTable(
                 [](Bytes& f) { f[2 * tbl::kDescriptorSize + tbl::kDescriptorTypeOffset] = 'M'; });
         }},
        {"table", "field-wider-than-the-record.dbf", false,
         [] {
             return DamagedTable(
                 [](Bytes& f) { f[2 * tbl::kDescriptorSize + tbl::kDescriptorWidthOffset] = 250; });
         }},
        {"definition", "empty.inf", false, [] { return Bytes(); }},
        {"definition", "shorter-than-a-definition.inf", false,
         [] {
             Bytes file = DamagedDefinition([](shell::TLotteryInfo&) {});
             file.resize(200);
             return file;
         }},
        {"definition", "game-type-13.inf", false,
         [] { return DamagedDefinition([](shell::TLotteryInfo& i) { i.GameType = 13; }); }},
        {"definition", "numbers-drawn-23.inf", false,
         [] { return DamagedDefinition([](shell::TLotteryInfo& i) { i.NumbersDrawn = 23; }); }},
        {"definition", "more-bonus-than-drawn.inf", false,
         [] {
             return DamagedDefinition([](shell::TLotteryInfo& i) {
                 i.NumbersDrawn = 1;
                 i.BonusNumbers = 2;
             });
         }},
        {"definition", "description-longer-than-its-width.inf", false,
         [] {
             return DamagedDefinition([](shell::TLotteryInfo&) {},
                                      [](Bytes& f) { f[kDescriptionLengthAt] = 200; });
         }},
        {"definition", "web-address-longer-than-its-width.inf", false,
         [] {
             return DamagedDefinition(
                 [](shell::TLotteryInfo&) {},
                 [](Bytes& f) { f[shell::LotteryInfoSize - shell::CommissionWWWWidth - 1] = 255; });
         }},
        {"wheel", "position-past-the-numbers.a06", false,
         [] { return Text("6\r\n8\r\n2\r\n5\r\n6\r\n010203040506\r\n010203040509\r\n"); }},
        {"wheel", "more-per-ticket-than-numbers.a06", false,
         [] { return Text("9\r\n8\r\n1\r\n5\r\n6\r\n010203040506070801\r\n"); }},
        {"wheel", "row-longer-than-its-ticket.a06", false,
         [] { return Text("3\r\n8\r\n1\r\n2\r\n3\r\n01020304\r\n"); }},
        {"wheel", "header-not-a-number.a06", false,
         [] { return Text("six\r\n8\r\n1\r\n5\r\n6\r\n010203040506\r\n"); }},
        {"wheel", "tickets-past-the-limit.a06", false,
         [] { return Text("6\r\n8\r\n1000001\r\n5\r\n6\r\n010203040506\r\n"); }},
        {"wheel", "not-text.a06", false,
         [] {
             return Text(std::string("6\r\n8\r\n1\r\n5\r\n6\r\n0102\0"
                                     "3040506\r\n",
                                     27));
         }},
        {"ticket", "card-field-not-a-card.tic", false,
         [] { return Text("1\r\n4\r\n2\r\nCalifornia Decco\r\n0AC10H0KD02X\r\n"); }},
        {"ticket", "game-type-13.tic", false,
         [] { return Text("1\r\n6\r\n13\r\nLotto\r\n010203040506\r\n"); }},
        {"ticket", "no-numbers-per-ticket.tic", false,
         [] { return Text("1\r\n0\r\n7\r\nLotto\r\n\r\n"); }},
        // Line 1 claims a million tickets of 99 card codes: the reader once reserved 297 MB
        // for the one ticket the file holds.
        {"ticket", "a-million-claimed-in-a-small-file.tic", false,
         [] { return Text("1000000\r\n99\r\n2\r\nDecco\r\n0AC\r\n"); }},
        {"ticket", "row-past-its-fields.tic", false,
         [] { return Text("1\r\n3\r\n5\r\nPick 3\r\n01020304\r\n"); }},
        {"ticketcheck", "powerball-file-for-a-lotto.tic", false,
         [] {
             play::TCheckLottery lotto;
             lotto.GameType = 7;
             lotto.NumbersDrawn = 5;
             return Text(fuzz::CheckInputHead(lotto, {"01", "02", "03", "04", "05"}) +
                         "1\r\n5\r\n8\r\nPowerball\r\n010203040506\r\n");
         }},
    };
    return cases;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_cases <fuzz folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    for (const Case& c : Cases()) {
        const std::string folder = root + (c.Pending ? "/pending/" : "/regressions/") + c.Target;
        std::filesystem::create_directories(folder);
        const Bytes bytes = c.Make();
        fuzz::WriteFile(folder + "/" + c.Name, bytes.data(), bytes.size());
    }
    std::filesystem::remove_all(fuzz::Folder());
    return 0;
}
