/*
 * Converts text one UTF-16 unit or one byte at a time through the shared code-page table.
 */
#include "kit/Windows1252.h"

#include "xbase/CodePage.h"

namespace kit {

QByteArray ToWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A valid surrogate pair is skipped as one character, so it gives one '?'. A lone
        // surrogate also becomes '?'.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page: one '?'
        bytes.append(ch.isSurrogate() ? '?' : xb::Cp1252Byte(ch.unicode()));
    }
    return bytes;
}

QString FromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        text.append(
            QChar(static_cast<char16_t>(xb::Cp1252CodePoint(static_cast<unsigned char>(byte)))));
    }
    return text;
}

} // namespace kit
