#include "play/core/PlayFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <limits>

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
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

bool TLineReader::Next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    const std::size_t start = pos_;
    const void* found = std::memchr(text_.data() + start, '\n', text_.size() - start);
    std::size_t end = found
                          ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                          : text_.size();
    pos_ = found ? end + 1 : text_.size();
    if (end > start && text_[end - 1] == '\r')
        --end;
    line = text_.substr(start, end - start);
    ++line_;
    return true;
}

bool HoldsLoneCr(std::string_view line) {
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
    if (file.size() > maxBytes)
        throw FileError(path, QStringLiteral("is too large (%1 bytes)").arg(file.size()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, ReadFailure(file));
    if (bytes.contains('\0'))
        throw FileError(path, QStringLiteral("is not a text file"));
    return bytes;
}

std::vector<std::string> ReadHeaderLines(const QString& path, int lines, int maxLineLength) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, ReadFailure(file));
    // Each line with its CR LF at most: anything longer is refused without reading further.
    const QByteArray head = file.read(std::int64_t{lines} * (maxLineLength + 2));
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, ReadFailure(file));
    if (head.contains('\0'))
        throw FileError(path, QStringLiteral("is not a text file"));
    std::vector<std::string> result;
    TLineReader reader(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    std::string_view line;
    while (static_cast<int>(result.size()) < lines) {
        const bool more = reader.Next(line);
        const std::int64_t number = static_cast<std::int64_t>(result.size()) + 1;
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

void SaveFileWhole(const QString& path, const std::function<void(const TFileWriter&)>& produce) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, QStringLiteral("cannot be written (%1)").arg(file.errorString()));
    bool failed = false;
    produce([&](const char* data, std::int64_t size) {
        if (!failed && file.write(data, size) != size)
            failed = true;
    });
    // QSaveFile flushes the temporary file to disk before renaming it over the old one; when
    // anything failed, the temporary file is removed and the old file stays.
    if (failed) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        throw FileError(path, QStringLiteral("cannot be written (%1)").arg(reason));
    }
    if (!file.commit())
        throw FileError(path, QStringLiteral("cannot be written (%1)").arg(file.errorString()));
}

} // namespace play
