#include "play/core/FullWheel.h"

#include "play/core/PlayFiles.h"
#include "play/core/WheelFile.h"

#include <cstring>
#include <vector>

namespace play {

namespace {

// Digits of a position into its two characters of the row text.
void PutPosition(std::string& row, int column, int position) {
    row[static_cast<std::size_t>(2 * column)] = static_cast<char>('0' + position / 10);
    row[static_cast<std::size_t>(2 * column + 1)] = static_cast<char>('0' + position % 10);
}

} // namespace

std::uint64_t CombinationCount(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    if (k > n - k)
        k = n - k;
    std::uint64_t count = 1;
    // Each partial product is itself a binomial coefficient, so the division is exact.
    for (int i = 1; i <= k; ++i)
        count = count * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return count;
}

TFullWheelRows::TFullWheelRows(int k, int n)
    : k_(k), n_(n), rowBytes_(static_cast<std::size_t>(2 * k + 2)) {
    done_ = k < 1 || k > n || n > kMaxWheelNumbers;
    row_.assign(rowBytes_, '0');
    row_[rowBytes_ - 2] = '\r';
    row_[rowBytes_ - 1] = '\n';
    for (int i = 0; i < k_ && !done_; ++i) {
        combination_[static_cast<std::size_t>(i)] = i + 1;
        PutPosition(row_, i, i + 1);
    }
}

std::size_t TFullWheelRows::Fill(char* buffer, std::size_t capacity) {
    std::size_t used = 0;
    const int last = k_ - 1;
    while (!done_ && capacity - used >= rowBytes_) {
        std::memcpy(buffer + used, row_.data(), rowBytes_);
        used += rowBytes_;
        ++made_;
        // The next combination: raise the last position that can still rise, then let the
        // positions after it follow one apart.
        if (combination_[static_cast<std::size_t>(last)] < n_) {
            PutPosition(row_, last, ++combination_[static_cast<std::size_t>(last)]);
            continue;
        }
        int i = last - 1;
        while (i >= 0 && combination_[static_cast<std::size_t>(i)] == n_ - k_ + 1 + i)
            --i;
        if (i < 0) {
            done_ = true;
            break;
        }
        int value = ++combination_[static_cast<std::size_t>(i)];
        PutPosition(row_, i, value);
        for (int j = i + 1; j < k_; ++j) {
            combination_[static_cast<std::size_t>(j)] = ++value;
            PutPosition(row_, j, value);
        }
    }
    return used;
}

std::string FullWheelHeader(int k, int n) {
    const std::string kText = std::to_string(k);
    return kText + "\r\n" + std::to_string(n) + "\r\n" + std::to_string(CombinationCount(n, k)) +
           "\r\n" + kText + "\r\n" + kText + "\r\n";
}

void WriteFullWheel(const QString& path, int k, int n) {
    if (n < 1 || n > kMaxWheelNumbers || k < 1 || k > n ||
        CombinationCount(n, k) > static_cast<std::uint64_t>(kMaxWheelTickets))
        throw FileError(
            path,
            QStringLiteral("no full wheel of %1 of %2 numbers within the limits").arg(k).arg(n));
    SaveFileWhole(path, [&](const TFileWriter& write) {
        const std::string header = FullWheelHeader(k, n);
        write(header.data(), static_cast<std::int64_t>(header.size()));
        // A megabyte per write: large enough that the system calls cost nothing beside the
        // bytes, small enough that the largest wheel needs no more memory than the smallest.
        std::vector<char> chunk(std::size_t{1} << 20);
        TFullWheelRows rows(k, n);
        while (const std::size_t bytes = rows.Fill(chunk.data(), chunk.size()))
            write(chunk.data(), static_cast<std::int64_t>(bytes));
    });
}

} // namespace play
