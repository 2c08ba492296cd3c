/*
 * Converts between single Windows-1252 bytes and Unicode code points. Only bytes 0x80..0x9F differ
 * from their own value and go through kHigh, where a zero entry yields U+FFFD. The reverse
 * direction passes the same-value ranges straight through, searches kHigh for anything else, and
 * gives '?' when nothing matches.
 */
#include "xbase/CodePage.h"

#include <array>
#include <cstddef>

namespace xb {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr std::array<char32_t, 32> kHigh{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

char32_t Cp1252CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char32_t cp = kHigh[byte - 0x80];
        return cp == 0 ? 0xFFFD : cp;
    }
    return byte;
}

char Cp1252Byte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace xb
