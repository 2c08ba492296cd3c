#include "play/core/PlayFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace play {

QString BareFileName(const QString& path) {
    return QFileInfo(path).fileName();
}

EPlayFileError FileLineError(const QString& path, std::int64_t line, const QString& message) {
    return EPlayFileError(
        QStringLiteral("%1, line %2: %3").arg(BareFileName(path)).arg(line).arg(message));
}

EPlayFileError FileError(const QString& path, const QString& message) {
    return EPlayFileError(QStringLiteral("%1: %2").arg(BareFileName(path), message));
}

QString NotIntegerMessage(std::string_view text) {
    return QStringLiteral("'%1' is not a valid integer value")
        .arg(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// Only spaces count as blanks, so a tab is refused as a non-digit; a sign alone, blanks alone or
// an empty text leave begin equal to end and give nullopt.
std::optional<int> ParseInteger(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    // value holds the magnitude; the cap of INT_MAX + 1 lets "-2147483648" through and stops a
    // long digit string before the int64 could overflow.
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // "+2147483648" passes the loop with a magnitude of INT_MAX + 1 and is refused only here,
    // after the sign is applied.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

std::string_view WithoutByteOrderMark(std::string_view firstLine) {
    if (firstLine.starts_with(kByteOrderMark))
        firstLine.remove_prefix(kByteOrderMark.size());
    return firstLine;
}

// pos_ is the offset just past the last LF taken; with no LF left, the rest is the last line, and
// a text that ends in LF gives no empty extra line because pos_ then equals the size.
bool TLineReader::Next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    const std::size_t start = pos_;
    const void* found = std::memchr(text_.data() + start, '\n', text_.size() - start);
    std::size_t end = found
                          ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                          : text_.size();
    pos_ = found ? end + 1 : text_.size();
    // Only one CR before the LF is dropped: "ab\r\r\n" gives "ab\r", which HoldsLoneCr then
    // reports.
    if (end > start && text_[end - 1] == '\r')
        --end;
    line = text_.substr(start, end - start);
    if (++line_ == 1)
        line = WithoutByteOrderMark(line);
    return true;
}

bool HoldsLoneCr(std::string_view line) {
    // Any CR counts, because the readers have already removed the single CR that ends a CR LF
    // line.
    return line.find('\r') != std::string_view::npos;
}

EPlayFileError LoneCrError(const QString& path, std::int64_t line) {
    return FileLineError(path, line,
                         QStringLiteral("the lines end in CR only, not in CR LF or LF"));
}

namespace {

QString ReadFailure(const QFile& file) {
    return QStringLiteral("cannot be read (%1)").arg(file.errorString());
}

} // namespace

QByteArray ReadTextFile(const QString& path, std::int64_t maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, ReadFailure(file));
    // The size is checked before anything is read, so an oversized file is refused without being
    // loaded; the error check after readAll catches a read that fails partway through.
    if (file.size() > maxBytes)
        throw FileError(path, QStringLiteral("is too large (%1 bytes)").arg(file.size()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, ReadFailure(file));
    if (bytes.contains('\0'))
        throw FileError(path, QStringLiteral("is not a text file"));
    return bytes;
}

TFileLineReader::TFileLineReader(const QString& path, std::int64_t maxBytes, std::size_t blockBytes)
    : path_(path), file_(path), buffer_(std::max<std::size_t>(blockBytes, 1)) {
    // The reader keeps its own blocks: no second buffer in between.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileError(path, ReadFailure(file_));
    size_ = file_.size();
    if (size_ > maxBytes)
        throw FileError(path, QStringLiteral("is too large (%1 bytes)").arg(size_));
}

std::size_t TFileLineReader::ReadMore(char* into, std::size_t room) {
    // A result of 0 means end of file and sets atEnd_; a negative result or an error state raises
    // instead.
    const qint64 got = file_.read(into, static_cast<qint64>(room));
    if (got < 0 || file_.error() != QFileDevice::NoError)
        throw FileError(path_, ReadFailure(file_));
    if (got == 0)
        atEnd_ = true;
    return static_cast<std::size_t>(got);
}

void TFileLineReader::NotText() {
    // A read error further on is named before the NUL byte, as a whole read names it.
    CheckRest();
    throw FileError(path_, QStringLiteral("is not a text file"));
}

// Reads into the front of buffer_, overwriting any unread bytes; with atEnd_ set and begin_ ==
// end_, Next returns false from then on.
void TFileLineReader::CheckRest() {
    while (!atEnd_) {
        const std::size_t got = ReadMore(buffer_.data(), buffer_.size());
        if (got > 0 && std::memchr(buffer_.data(), '\0', got)) {
            // Only a read error comes before it; the rest is read for one.
            while (!atEnd_)
                ReadMore(buffer_.data(), buffer_.size());
            throw FileError(path_, QStringLiteral("is not a text file"));
        }
    }
    begin_ = end_ = 0;
}

// Returns the error instead of throwing it, so callers write throw LineFault(...); CheckRest may
// throw a NUL or read error first.
EPlayFileError TFileLineReader::LineFault(std::int64_t line, const QString& message) {
    CheckRest();
    return FileLineError(path_, line, message);
}

std::vector<std::string> TFileLineReader::HeaderLines(int count, std::size_t maxLength,
                                                      const QString& endsMessage) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    std::string_view line;
    for (std::int64_t number = 1; number <= count; ++number) {
        if (!Next(line))
            throw LineFault(number, endsMessage);
        if (HoldsLoneCr(line)) {
            CheckRest();
            throw LoneCrError(path_, number);
        }
        if (line.size() > maxLength)
            throw LineFault(number, QStringLiteral("the line is too long"));
        lines.emplace_back(line);
    }
    return lines;
}

// Example: with a 4-byte buffer and a 6-byte line, the first Fill reads 4 bytes with no LF; the
// next one finds begin_ at 0 and end_ at 4, doubles the buffer to 8 and reads into [4, 8).
bool TFileLineReader::Fill() {
    if (atEnd_)
        return false;
    // Keep the unread part of a line at the front; a line longer than the buffer grows it.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    const std::size_t got = ReadMore(buffer_.data() + end_, buffer_.size() - end_);
    // Only the newly read bytes are searched for a NUL; NotText reads the rest of the file first,
    // so a later read error is still the one raised.
    if (got > 0 && std::memchr(buffer_.data() + end_, '\0', got))
        NotText();
    end_ += got;
    return got > 0;
}

// data is fetched again on each pass because Fill may resize buffer_ and move its bytes, which is
// also why a returned line is valid only until the next call.
bool TFileLineReader::Next(std::string_view& line) {
    std::size_t searched = begin_;
    for (;;) {
        const char* data = buffer_.data();
        const void* found = std::memchr(data + searched, '\n', end_ - searched);
        if (found) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            std::size_t stop = at;
            if (stop > begin_ && data[stop - 1] == '\r')
                --stop;
            line = std::string_view(data + begin_, stop - begin_);
            begin_ = at + 1;
            if (++line_ == 1)
                line = WithoutByteOrderMark(line);
            return true;
        }
        // pending is taken before Fill, which moves the unread bytes to the front and resets
        // begin_ to 0, so begin_ + pending then marks where the new bytes start.
        const std::size_t pending = end_ - begin_;
        if (!Fill()) {
            // No bytes pending at end of file means the text ended with a line break, or was
            // empty.
            if (pending == 0)
                return false;
            // The last line, without a line break.
            const char* rest = buffer_.data();
            std::size_t stop = end_;
            if (stop > begin_ && rest[stop - 1] == '\r')
                --stop;
            line = std::string_view(rest + begin_, stop - begin_);
            begin_ = end_;
            if (++line_ == 1)
                line = WithoutByteOrderMark(line);
            return true;
        }
        searched = begin_ + pending; // only the new bytes can hold the break
    }
}

// Reads only lines * (maxLineLength + 2) + 3 bytes: for 5 lines of at most 256 characters that is
// 5 * 258 + 3 = 1293 bytes, however large the file is.
std::vector<std::string> ReadHeaderLines(const QString& path, int lines, int maxLineLength) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, ReadFailure(file));
    // Each line with its CR LF at most, and a byte-order mark: anything longer is refused
    // without reading further.
    const QByteArray head = file.read(std::int64_t{lines} * (maxLineLength + 2) +
                                      static_cast<std::int64_t>(kByteOrderMark.size()));
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, ReadFailure(file));
    if (head.contains('\0'))
        throw FileError(path, QStringLiteral("is not a text file"));
    std::vector<std::string> result;
    TLineReader reader(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    std::string_view line;
    while (static_cast<int>(result.size()) < lines) {
        const bool more = reader.Next(line);
        // Each pass either adds a line or throws, so result.size() + 1 is the number of the line
        // just read.
        const std::int64_t number = static_cast<std::int64_t>(result.size()) + 1;
        // A CR-only file is named as such before any length or end-of-file fault on the same line.
        if (more && HoldsLoneCr(line))
            throw LoneCrError(path, number);
        if (!more)
            throw FileLineError(path, number, QStringLiteral("the file ends too soon"));
        // The last line read may be cut by the read limit; a full-length line without its
        // break is too long as well.
        if (static_cast<int>(line.size()) > maxLineLength)
            throw FileLineError(path, number, QStringLiteral("the line is too long"));
        result.emplace_back(line);
    }
    return result;
}

void AdviseLargeBuffer(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // 2 MiB pages; a buffer under 4 MiB is left alone.
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (bytes < 2 * kHugePage)
        return;
    // Only whole huge pages inside the buffer; the advice is a hint, so its result is ignored.
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // first rounds the start up to a page boundary and last rounds the end down: data at 0x1001000
    // with 5 MiB gives first 0x1200000 and last 0x1400000, so 2 MiB are advised.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// An exception from produce leaves the QSaveFile uncommitted, and its destructor discards the
// temporary file, so path is left as it was.
void SaveFileWhole(const QString& path, const std::function<void(const TFileWriter&)>& produce) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, QStringLiteral("cannot be written (%1)").arg(file.errorString()));
    bool failed = false;
    produce([&](const char* data, std::int64_t size) {
        // After the first short write, later bytes are not written, but produce still runs to its
        // end.
        if (!failed && file.write(data, size) != size)
            failed = true;
    });
    // QSaveFile flushes the temporary file to disk before renaming it over the old one; when
    // anything failed, the temporary file is removed and the old file stays.
    if (failed) {
        // The message is read before cancelWriting and commit run, so it describes the write that
        // failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        // After cancelWriting, commit removes the temporary file and returns false, which is
        // expected here and ignored.
        file.commit();
        throw FileError(path, QStringLiteral("cannot be written (%1)").arg(reason));
    }
    if (!file.commit())
        throw FileError(path, QStringLiteral("cannot be written (%1)").arg(file.errorString()));
}

} // namespace play
