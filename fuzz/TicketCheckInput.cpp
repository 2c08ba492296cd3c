/*
 * Splits a fuzz input into two text lines and the rest. The first line's blank-separated words set
 * the lottery, each clamped into the range a definition allows; the second line gives the
 * drawing's fields between bars. ParseCheckInput records where the rest starts, for the caller to
 * use as the ticket file. CheckInputHead writes the two lines in the same layout.
 */
#include "fuzz/TicketCheckInput.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace fuzz {

namespace {

// What a lottery definition file allows.
constexpr int kGameTypes = 13;
constexpr int kMostNumbersDrawn = 22;
constexpr int kMostBonusNumbers = 2;
// The widest number field of a drawing table.
constexpr std::size_t kFieldWidth = 3;

// Drops one trailing carriage return and leaves `at` past the newline, or at text.size() when
// there is none: "8 6\r\nX" from 0 gives "8 6" and at 5.
std::string_view NextLine(std::string_view text, std::size_t& at) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = std::min(end + 1, text.size());
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// The next word of `line` from `at`, words being parted by blanks.
std::string_view NextWord(std::string_view line, std::size_t& at) {
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    at = end;
    return word;
}

// from_chars leaves `value` as it is when no digits parse or the number overflows; trailing
// non-digits are ignored, so "12x" gives 12.
int Integer(std::string_view word, int otherwise) {
    int value = otherwise;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

} // namespace

TCheckInput ParseCheckInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TCheckInput input;
    std::size_t at = 0;
    const std::string_view lottery = NextLine(text, at);
    std::string_view drawing = NextLine(text, at);
    // With fewer than two newlines this equals size, and the ticket file is empty.
    input.TicketFileAt = at;

    std::size_t word = 0;
    play::TCheckLottery& l = input.Lottery;
    // Example: "20 30 5" gives game type 12, 22 numbers drawn and 2 bonus numbers.
    l.GameType = std::clamp(Integer(NextWord(lottery, word), 0), 0, kGameTypes - 1);
    l.NumbersDrawn = std::clamp(Integer(NextWord(lottery, word), 1), 1, kMostNumbersDrawn);
    l.BonusNumbers = std::clamp(Integer(NextWord(lottery, word), 0), 0,
                                std::min(kMostBonusNumbers, l.NumbersDrawn));
    const std::string_view flags = NextWord(lottery, word);
    for (std::size_t i = 0; i < l.BonusCounts.size(); ++i) {
        l.BonusCounts[i] = i < flags.size() && flags[i] == '1';
    }

    if (!drawing.empty() && drawing.front() == '|') {
        drawing.remove_prefix(1);
    }
    // Example: "03|12|" with three numbers drawn gives "03", "12" and "  "; text past three
    // characters before a bar is dropped.
    for (int p = 0; p < l.NumbersDrawn; ++p) {
        const std::size_t bar = std::min(drawing.find('|'), drawing.size());
        const std::string_view field = drawing.substr(0, std::min(bar, kFieldWidth));
        input.Fields.append(field.empty()
                                ? QStringLiteral("  ")
                                : QString::fromLatin1(field.data(), qsizetype(field.size())));
        drawing.remove_prefix(std::min(bar + 1, drawing.size()));
    }
    return input;
}

std::string CheckInputHead(const play::TCheckLottery& lottery, const QStringList& fields) {
    std::string head = std::to_string(lottery.GameType) + ' ' +
                       std::to_string(lottery.NumbersDrawn) + ' ' +
                       std::to_string(lottery.BonusNumbers) + ' ';
    for (const bool counts : lottery.BonusCounts) {
        head += counts ? '1' : '0';
    }
    head += "\n|";
    for (const QString& field : fields) {
        head += field.toLatin1().toStdString() + '|';
    }
    return head + '\n';
}

} // namespace fuzz
