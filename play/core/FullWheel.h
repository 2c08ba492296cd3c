// Full wheels: every k-of-n combination of the positions 1..n, in lexicographic order, as the
// rows of a wheel file under the header k, n, C(n,k), k, k. The rows are made a chunk at a time
// into a caller's buffer, so a wheel of a million tickets is never whole in memory.
//
//   TFullWheelRows rows(6, 30);
//   while (std::size_t bytes = rows.Fill(buffer, capacity)) write(buffer, bytes);
#ifndef SORTILAN_PLAY_CORE_FULLWHEEL_H
#define SORTILAN_PLAY_CORE_FULLWHEEL_H

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace play {

// C(n, k); 0 when k < 0 or k > n.
std::uint64_t CombinationCount(int n, int k);

// Makes the ticket rows of the full wheel of k of n (1 <= k <= n <= 99), each "0102...\r\n".
class TFullWheelRows {
public:
    TFullWheelRows(int k, int n);

    // Bytes of one row with its CR LF.
    std::size_t RowBytes() const { return rowBytes_; }
    // Fills `buffer` with as many whole rows as fit (at least one row's room is needed) and
    // returns the bytes written; 0 once every row was made.
    std::size_t Fill(char* buffer, std::size_t capacity);
    std::uint64_t RowsMade() const { return made_; }

private:
    int k_, n_;
    std::size_t rowBytes_;
    std::array<int, 99> combination_{};
    std::string row_; // the current row's text
    std::uint64_t made_ = 0;
    bool done_ = false;
};

// The header of the full wheel: "k\r\nn\r\nC(n,k)\r\nk\r\nk\r\n".
std::string FullWheelHeader(int k, int n);

// Writes the full wheel of k of n to `path`, whole or not at all (a temporary file flushed to
// disk, then renamed). Raises EPlayFileError; refuses sizes outside the wheel limits.
void WriteFullWheel(const QString& path, int k, int n);

} // namespace play

#endif
