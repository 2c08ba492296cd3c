// Makes the seed corpus of the wheel, ticket and ticket check targets by code: sound files of
// every layout, written by the program's own writers, and a few saved again by a text editor
// as UTF-8, with a byte-order mark. Usage: fuzz_play_seeds <corpus folder>; writes wheel/,
// ticket/ and ticketcheck/ below it.
#include "fuzz/FuzzFiles.h"
#include "fuzz/TicketCheckInput.h"
#include "play/core/FullWheel.h"
#include "play/core/TicketFile.h"
#include "play/core/WheelFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A ticket file of one layout and a drawing of a lottery it is checked against.
struct TicketSeed {
    // Used as the file name under ticket/ and ticketcheck/, and matched by Marked to choose which
    // seeds also get a copy with a byte-order mark.
    const char* Name;
    // GameType and K pick the ticket layout through TTicketLayout::For and are written into the
    // ticket file's header.
    int GameType;
    int K;
    const char* Description;
    // Appended in the order listed; each string goes to the store as it stands, e.g. 6 characters
    // for pick3's K of 3, 12 for decco-cards' K of 4.
    std::vector<const char*> Rows;
    int NumbersDrawn;
    int BonusNumbers;
    const char* BonusCounts; // seven flags, "1" for set
    QStringList Drawing;     // P1 .. PN as the table gives them
};

// Built once on the first call as a function-local static, so the reference it returns stays valid
// for the rest of the run.
const std::vector<TicketSeed>& TicketSeeds() {
    static const std::vector<TicketSeed> seeds = {
        {"pick3",
         5,
         3,
         "Pick 3",
         {"070003", "010203", "  0909", "090909"},
         3,
         0,
         "0000000",
         {"7", "0", "3"}},
        {"lotto649-pool-bonus",
         7,
         6,
         "Lotto 6/49",
         {"030917223845", "010203040506", "0309  223845", "454443424140"},
         7,
         1,
         "0000011",
         {"03", "09", "17", "22", "38", "45", "06"}},
        {"powerball",
         8,
         5,
         "Powerball",
         {"0102030405", "0102030405  ", "0711253142", "0102103020"},
         6,
         1,
         "0011111",
         {"01", "02", "10", "20", "30", "06"}},
        {"big-game",
         0,
         5,
         "Big Game",
         {"0102030405", "1112131415"},
         6,
         1,
         "0000111",
         {"05", "04", "03", "02", "01", "11"}},
        {"keystone",
         4,
         4,
         "Keystone",
         {"01020304", "05060708"},
         5,
         1,
         "0011111",
         {"01", "02", "03", "04", "05"}},
        {"ny-lucky-day",
         12,
         5,
         "NY Lucky Day",
         {"0102030405", "2122232425"},
         6,
         1,
         "0000001",
         {"21", "22", "23", "24", "25", "05"}},
        {"tri-state-card-cash",
         10,
         5,
         "Tri-State Card Cash",
         {"01020304050J", "0607080910  "},
         6,
         1,
         "1111111",
         {"01", "02", "03", "04", "05", "J "}},
        {"tri-state-pick3",
         10,
         3,
         "Tri-State Pick 3",
         {"010203", "040506"},
         3,
         0,
         "0000000",
         {"1", "2", "3"}},
        {"keno",
         3,
         10,
         "Keno",
         {"01020304050607080910", "11121314151617181920"},
         20,
         0,
         "0000000",
         {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
          "41", "42", "43", "44", "45", "46", "47", "48", "49", "50"}},
        {"decco-cards",
         2,
         4,
         "California Decco",
         {"0AC10H0KD02S", "0QH09C0JS03D"},
         4,
         0,
         "0000000",
         {"AC ", "10H", "KD ", "2S "}},
        {"quinto-cards",
         9,
         5,
         "Quinto",
         {"0AC10H0KD02S03C", "0AC0AC0AC0AC0AC"},
         5,
         0,
         "0000000",
         {"AC ", "AC ", "KD ", "2S ", "3C "}},
        {"daily-millions",
         1,
         6,
         "Daily Millions",
         {"010203040506", "020104030605"},
         6,
         0,
         "0000000",
         {"01", "02", "03", "04", "05", "06"}},
        {"tri-west",
         11,
         6,
         "Tri-West",
         {"010203040506"},
         6,
         0,
         "0000000",
         {"01", "02", "03", "04", "05", "06"}},
        {"midday-pick4",
         6,
         4,
         "Pick 4 Midday",
         {"01020304", "09090909"},
         4,
         0,
         "0000000",
         {"1", "2", "3", "4"}},
    };
    return seeds;
}

// Joins folder and name with a slash and returns a QString, the path type the play writers take.
QString Path(const std::string& folder, const std::string& name) {
    return QString::fromStdString(folder + "/" + name);
}

// The seeds a text editor would save as UTF-8: a byte-order mark, then the bytes.
bool Marked(const std::string& name) {
    // One predicate serves both kinds of seed: "powerball" and "decco-cards" match ticket seed
    // names, while "full-6-of-8" is the name WriteFullWheelSeed builds for k 6, n 8.
    return name == "powerball" || name == "decco-cards" || name == "full-6-of-8";
}

// `file` with a byte-order mark at `at` (where the file starts in the input) into `path`.
void WriteMarked(const std::string& path, std::vector<std::uint8_t> file, std::size_t at = 0) {
    // The three bytes of the UTF-8 byte-order mark.
    const std::uint8_t mark[] = {0xEF, 0xBB, 0xBF};
    // file is taken by value, so the caller's bytes stay unmarked; at must be no greater than
    // file.size(). With at 0 the mark leads the file; with the head's size it lands where the
    // ticket file starts.
    file.insert(file.begin() + std::ptrdiff_t(at), std::begin(mark), std::end(mark));
    fuzz::WriteFile(path, file.data(), file.size());
}

void WriteTicketSeeds(const std::string& tickets, const std::string& checks) {
    for (const TicketSeed& seed : TicketSeeds()) {
        // Count() is read before each Append, so the rows are numbered 1, 2, 3 in the order the
        // seed lists them.
        play::TTicketStore store(play::TTicketLayout::For(seed.GameType, seed.K));
        for (const char* row : seed.Rows) {
            store.Append(std::uint32_t(store.Count() + 1), row);
        }
        const QString ticketPath = Path(tickets, std::string(seed.Name) + ".tic");
        play::WriteTicketFile(ticketPath, seed.K, seed.GameType, QByteArray(seed.Description),
                              store);
        // The loop reads one character per flag, so BonusCounts must hold no more flags than the
        // seed's seven-character string; "0000011" sets only the last two.
        play::TCheckLottery lottery;
        lottery.GameType = seed.GameType;
        lottery.NumbersDrawn = seed.NumbersDrawn;
        lottery.BonusNumbers = seed.BonusNumbers;
        for (std::size_t i = 0; i < lottery.BonusCounts.size(); ++i) {
            lottery.BonusCounts[i] = seed.BonusCounts[i] == '1';
        }
        // Read back from disk so the check input carries exactly the bytes WriteTicketFile wrote.
        const std::vector<std::uint8_t> file = fuzz::ReadFile(ticketPath.toStdString());
        // The check input is the head built from the lottery and drawing, then the ticket file;
        // its name has no extension.
        const std::string head = fuzz::CheckInputHead(lottery, seed.Drawing);
        std::vector<std::uint8_t> input(head.begin(), head.end());
        input.insert(input.end(), file.begin(), file.end());
        fuzz::WriteFile(checks + "/" + seed.Name, input.data(), input.size());
        // A marked seed gives two more files: the ticket with the mark at byte 0, and the check
        // input with the mark after the head rather than before it.
        if (Marked(seed.Name)) {
            WriteMarked(tickets + "/" + seed.Name + "-marked.tic", file);
            WriteMarked(checks + "/" + seed.Name + "-marked", input, head.size());
        }
    }
}

// The name is built from k and n, e.g. 3 and 5 give "full-3-of-5"; the file has no extension, and
// its marked copy is made from the bytes WriteFullWheel wrote.
void WriteFullWheelSeed(const std::string& folder, int k, int n) {
    const std::string name = "full-" + std::to_string(k) + "-of-" + std::to_string(n);
    play::WriteFullWheel(Path(folder, name), k, n);
    if (Marked(name)) {
        WriteMarked(folder + "/" + name + "-marked", fuzz::ReadFile(folder + "/" + name));
    }
}

// An abbreviated wheel as the editor saves it: the header as typed, rows up to their first
// empty cell; the header may promise more rows than the file holds.
void WriteAbbreviatedWheelSeed(const std::string& folder, const char* name,
                               const play::TWheelTexts& texts, int k,
                               const std::vector<std::vector<int>>& rows) {
    // T is the number of listed rows and Positions holds T times k cells row after row; a short
    // row is padded with 0, so {7, 8, 9} with k 6 gives 7, 8, 9, 0, 0, 0.
    play::TWheel wheel;
    wheel.Texts = texts;
    wheel.K = k;
    wheel.T = int(rows.size());
    for (const std::vector<int>& row : rows) {
        for (int column = 0; column < k; ++column) {
            wheel.Positions.push_back(
                std::uint8_t(column < int(row.size()) ? row[std::size_t(column)] : 0));
        }
    }
    play::WriteWheelFile(Path(folder, name), wheel);
}

// Three full wheels (3 of 5, 6 of 8, 5 of 7), then two abbreviated ones of six numbers per row.
void WriteWheelSeeds(const std::string& folder) {
    WriteFullWheelSeed(folder, 3, 5);
    WriteFullWheelSeed(folder, 6, 8);
    WriteFullWheelSeed(folder, 5, 7);
    WriteAbbreviatedWheelSeed(folder, "abbreviated-6-of-10", {"6", "10", "5", "4", "6"}, 6,
                              {{1, 2, 3, 4, 5, 6},
                               {1, 2, 3, 7, 8, 9},
                               {4, 5, 6, 7, 8, 10},
                               {1, 4, 7, 9, 10, 2},
                               {3, 5, 6, 8, 9, 10}});
    // The header texts keep their spaces as typed, and the second row's three numbers are padded
    // with three zeros.
    WriteAbbreviatedWheelSeed(folder, "rows-short-and-missing", {" 6", "12 ", "12", "3", "5"}, 6,
                              {{1, 2, 3, 4, 5, 6}, {7, 8, 9}, {10, 11, 12, 1, 2, 3}});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_play_seeds <corpus folder>\n");
        return 2;
    }
    const std::string corpus = argv[1];
    // The three target folders are made before any writer runs, since every seed is written into
    // one of them.
    for (const char* target : {"wheel", "ticket", "ticketcheck"}) {
        std::filesystem::create_directories(corpus + "/" + target);
    }
    // Wheels are written first; a writer's EPlayFileError ends the run with status 1, keeping the
    // seeds already written.
    try {
        WriteWheelSeeds(corpus + "/wheel");
        WriteTicketSeeds(corpus + "/ticket", corpus + "/ticketcheck");
    } catch (const play::EPlayFileError& error) {
        std::fprintf(stderr, "fuzz_play_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
