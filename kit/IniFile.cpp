#include "kit/IniFile.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "kit/Windows1252.h"
#include <optional>

namespace kit {

namespace {

// One line of the file as it was read, without its line break, and the break that ended it
// ("\r\n", "\n", or none for a last line without one).
struct Line {
    QByteArray bytes;
    QByteArray ending = "\r\n";

    QString Text() const { return FromWindows1252(bytes).trimmed(); }
    bool IsComment() const { return Text().startsWith(QLatin1Char(';')); }
    // The section name when this line is a "[NAME]" header.
    std::optional<QString> Section() const {
        const QString text = Text();
        if (!text.startsWith(QLatin1Char('[')))
            return std::nullopt;
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        return text.mid(1, close - 1).trimmed();
    }
    // The key when this line is a "key=value" entry.
    std::optional<QString> Key() const {
        const QString text = Text();
        if (text.isEmpty() || IsComment() || Section())
            return std::nullopt;
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            return std::nullopt;
        return text.left(equals).trimmed();
    }
    QString Value() const {
        const QString text = Text();
        QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
        // A value in matching quotes reads without them.
        if (value.size() >= 2 &&
            (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
};

// The lines of the file; nullopt when it exists but cannot be read. A missing file has none.
std::optional<std::vector<Line>> ReadLines(const QString& fileName) {
    std::vector<Line> lines;
    QFile file(fileName);
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    QByteArrayList parts = content.split('\n');
    // A final line break does not start another line.
    const bool endsWithBreak = !parts.isEmpty() && parts.back().isEmpty();
    if (endsWithBreak)
        parts.removeLast();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray& part = parts[i];
        QByteArray ending = "\n";
        if (part.endsWith('\r')) {
            part.chop(1);
            ending = "\r\n";
        }
        if (i + 1 == parts.size() && !endsWithBreak)
            ending.clear();
        lines.push_back({part, ending});
    }
    return lines;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header of `section`, or -1.
qsizetype FindSection(const std::vector<Line>& lines, const QString& section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = lines[i].Section();
        if (name && SameName(*name, section))
            return qsizetype(i);
    }
    return -1;
}

// Index of the line that ends the section whose header is at `header` (the next header or
// the end of the file).
qsizetype SectionEnd(const std::vector<Line>& lines, qsizetype header) {
    qsizetype i = header + 1;
    while (i < qsizetype(lines.size()) && !lines[i].Section())
        ++i;
    return i;
}

qsizetype FindKey(const std::vector<Line>& lines, qsizetype header, const QString& key) {
    const qsizetype end = SectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto name = lines[i].Key();
        if (name && SameName(*name, key))
            return i;
    }
    return -1;
}

std::optional<int> ParseInteger(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')))
        return std::nullopt;
    const int value = trimmed.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const std::vector<Line> lines = ReadLines(fileName_).value_or(std::vector<Line>());
    const qsizetype header = FindSection(lines, section.trimmed());
    if (header < 0)
        return defaultValue;
    const qsizetype entry = FindKey(lines, header, key.trimmed());
    if (entry < 0)
        return defaultValue;
    return lines[entry].Value();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& sectionName, const QString& keyName,
                           const QString& value) {
    const QString section = sectionName.trimmed();
    const QString key = keyName.trimmed();
    // A name or value that could not be read back as written (it would break the line or end
    // the name early) is refused, so no write can add lines of its own to the file.
    static const QRegularExpression badSection(QStringLiteral("[\\r\\n\\]]"));
    static const QRegularExpression badKey(QStringLiteral("[\\r\\n=]"));
    static const QRegularExpression badValue(QStringLiteral("[\\r\\n]"));
    if (section.isEmpty() || key.isEmpty() || section.contains(badSection) ||
        key.contains(badKey) || key.startsWith(QLatin1Char(';')) ||
        key.startsWith(QLatin1Char('[')) || value.contains(badValue))
        throw IniFileError(QStringLiteral("Unable to write to %1: the section, key or value "
                                          "cannot be stored in a settings file")
                               .arg(fileName_)
                               .toStdString());
    const QString failure = QStringLiteral("Unable to write to %1").arg(fileName_);
    // A file that exists but cannot be read is not replaced: its other lines would be lost.
    std::optional<std::vector<Line>> read = ReadLines(fileName_);
    if (!read)
        throw IniFileError(failure.toStdString());
    std::vector<Line>& lines = *read;
    const QByteArray entry = ToWindows1252(key) + '=' + ToWindows1252(value);
    const qsizetype header = FindSection(lines, section);
    // A last line without its break gets one before anything follows it.
    if (!lines.empty() && lines.back().ending.isEmpty())
        lines.back().ending = "\r\n";
    if (header < 0) {
        if (!lines.empty() && !lines.back().Text().isEmpty())
            lines.push_back({QByteArray()});
        lines.push_back({'[' + ToWindows1252(section) + ']'});
        lines.push_back({entry});
    } else if (const qsizetype found = FindKey(lines, header, key); found >= 0) {
        // A value that reads as it would be written stays as it is, byte for byte (its quotes
        // and blanks included), and so does the file.
        if (lines[found].Value() == value)
            return;
        // Keep the key as it is spelled in the file; only the value changes.
        const QByteArray& old = lines[found].bytes;
        lines[found].bytes = old.left(old.indexOf('=')).trimmed() + '=' + ToWindows1252(value);
    } else {
        // A new key goes after the last non-blank line of its section.
        qsizetype at = SectionEnd(lines, header);
        while (at > header + 1 && lines[at - 1].Text().isEmpty())
            --at;
        lines.insert(lines.begin() + at, {entry});
    }

    QByteArray content;
    for (const Line& line : lines)
        content += line.bytes + line.ending;

    const QFileInfo info(fileName_);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        throw IniFileError(failure.toStdString());
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw IniFileError(failure.toStdString());
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kit
