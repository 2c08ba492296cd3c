// What the wheel and ticket files share: the error that names file and line, reading a text
// file line by line, decimal integers as the files write them, and the whole-or-nothing save.
//
// Text files are written with CR LF and read with CR LF or LF; a final line break is no extra
// line. A UTF-8 byte-order mark before the first line, which text editors put in front of a
// file saved as UTF-8, is read as nothing, and no writer puts one. A file holding a NUL byte
// is not text and is refused. Nothing here shows a window.
#ifndef SORTILAN_PLAY_CORE_PLAYFILES_H
#define SORTILAN_PLAY_CORE_PLAYFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace play {

// A file that cannot be read, is damaged, or cannot be written. The message is meant for the
// user and names the file (and the line, where one is at fault).
class EPlayFileError : public std::runtime_error {
public:
    explicit EPlayFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// "<bare file name>, line <line>: <message>"
EPlayFileError FileLineError(const QString& path, std::int64_t line, const QString& message);
// "<bare file name>: <message>"
EPlayFileError FileError(const QString& path, const QString& message);

// The bare name of a path ("FULL10.F06" of ".../wheels/FULL10.F06").
QString BareFileName(const QString& path);

// "'<text>' is not a valid integer value", the conversion message the program shows.
QString NotIntegerMessage(std::string_view text);
// Decimal digits with an optional sign, blanks around them allowed; nullopt for anything else
// or a value outside the int range.
std::optional<int> ParseInteger(std::string_view text);

// The UTF-8 byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The first line of a file without the byte-order mark in front of it, if it has one.
std::string_view WithoutByteOrderMark(std::string_view firstLine);

// The lines of a text held in memory, one after the other, a byte-order mark at the start
// dropped. Line numbers start at 1.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : text_(text) {}
    // The next line without its line break; false at the end of the text.
    bool Next(std::string_view& line);
    std::int64_t LineNumber() const { return line_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::int64_t line_ = 0;
};

// A line as TLineReader gives it that still holds a CR: the file breaks its lines with CR
// alone, which the readers do not take for a line break.
bool HoldsLoneCr(std::string_view line);
// "<bare file name>, line <line>: the lines end in CR only, not in CR LF or LF"
EPlayFileError LoneCrError(const QString& path, std::int64_t line);

// The whole file, refused (EPlayFileError naming it) when it cannot be read, is larger than
// `maxBytes` or holds a NUL byte.
QByteArray ReadTextFile(const QString& path, std::int64_t maxBytes);

// The lines of a file read a block at a time, as TLineReader gives them from the whole file,
// with the checks of ReadTextFile: a file larger than `maxBytes` is refused when it is opened,
// and a read error or a NUL byte anywhere in the file is what the reader raises, even when a
// line before it is at fault. A caller that finds a line at fault calls CheckRest before it
// raises its own error, so that the file's first fault is still the one named.
//
// A line stays valid until the next call of Next or CheckRest.
class TFileLineReader {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

    TFileLineReader(const QString& path, std::int64_t maxBytes,
                    std::size_t blockBytes = kBlockBytes);
    TFileLineReader(const TFileLineReader&) = delete;
    TFileLineReader& operator=(const TFileLineReader&) = delete;

    // The next line without its line break; false at the end of the file.
    bool Next(std::string_view& line);
    std::int64_t LineNumber() const { return line_; }
    // The file's size when it was opened.
    std::int64_t FileSize() const { return size_; }
    // Reads what is left of the file and raises a read error or a NUL byte found there;
    // returns when there is none.
    void CheckRest();
    // The error naming line `line` of the file, for the caller to raise; the rest of the file
    // is read first, so that a NUL byte or a read error further on is raised from here instead.
    EPlayFileError LineFault(std::int64_t line, const QString& message);
    // The next `count` lines as the file's header lines, each at most `maxLength` characters.
    // A file that ends sooner raises `endsMessage` naming the line it lacks; a line ended by
    // CR alone or longer than that raises its own message.
    std::vector<std::string> HeaderLines(int count, std::size_t maxLength,
                                         const QString& endsMessage);

private:
    // Reads the next block after the unread bytes; false at the end of the file.
    bool Fill();
    std::size_t ReadMore(char* into, std::size_t room);
    [[noreturn]] void NotText();

    QString path_;
    QFile file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // the unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    std::int64_t size_ = 0;
    std::int64_t line_ = 0;
    bool atEnd_ = false;
};
// The first `lines` lines of a file, each at most `maxLineLength` characters; a line broken by
// CR alone, a longer line, a file that ends sooner, a NUL byte or a read error raise
// EPlayFileError.
std::vector<std::string> ReadHeaderLines(const QString& path, int lines, int maxLineLength);

// Asks the system to back the untouched memory of a large buffer with huge pages where it
// can: filling a buffer of tens of megabytes then takes a few page faults instead of one for
// every 4 KiB. Does nothing for small buffers or where the system does not offer it.
void AdviseLargeBuffer(void* data, std::size_t bytes);

// Receives the bytes of a file being saved.
using TFileWriter = std::function<void(const char* data, std::int64_t size)>;
// Writes a file whole or not at all: `produce` writes through the writer into a temporary
// file beside `path`, which is flushed to disk and renamed over `path` only when every byte
// was written. A failure (or an exception from `produce`) leaves `path` as it was and raises
// EPlayFileError naming the file.
void SaveFileWhole(const QString& path, const std::function<void(const TFileWriter&)>& produce);

} // namespace play

#endif
