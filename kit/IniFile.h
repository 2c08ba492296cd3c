#pragma once

// A settings file with private-profile behaviour: "[SECTION]" headers and "key=value" lines,
// sections and keys matched without regard to case, values trimmed of surrounding blanks,
// lines starting with ";" are comments. Every call works on the file itself: a read of a missing
// file (or a missing key) gives the default; a write rereads the file, changes or adds only its
// one key, keeps every other line in its order, and replaces the file atomically (a temporary
// file renamed over it), so a failed write never leaves half a file. The file is Windows-1252
// bytes; every line the write does not change keeps its bytes and its line break, and a write
// of the value a key already holds leaves the file untouched. New lines end with CR LF; LF or
// CR LF are read. A section, key or value holding a line break (or a key holding
// "=") is refused, since it could not be read back as written.

#include <QString>
#include <stdexcept>

namespace kit {

// Raised when a settings file cannot be written; what() reads "Unable to write to <path>".
class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // A value that is not a whole number (optional sign, decimal digits, within int range)
    // reads as the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // Stored as an integer: 0 is false, any other number true; no number reads as the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Writes throw IniFileError when the file cannot be written, or exists but cannot be read
    // (its other lines would be lost); the file is then unchanged.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);

private:
    QString fileName_;
};

} // namespace kit
