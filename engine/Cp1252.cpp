/*
 * Converts text between UTF-8 and Windows-1252. The mapping of each character comes from
 * xb::Cp1252Byte and xb::Cp1252CodePoint, while this code decodes and encodes only the UTF-8 side.
 * Each output reserves the input's length in bytes.
 */
#include "engine/Cp1252.h"

#include "xbase/CodePage.h"

#include <cstdint>

namespace tbl {

namespace {

// Writes one, two or three bytes, so it encodes code points below 0x10000 only.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // Every continuation byte must lie inside the string: a lone 0xC3 at the end gives extra
        // 1, and i + 1 equals the size, so it becomes '?'.
        bool valid = i + extra < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Example: C3 A9 starts from 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
                cp = (cp << 6) | (next & 0x3F);
            }
        }
        // Only the lead byte is skipped, so the bytes after it are read again as possible leads.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += xb::Cp1252Byte(cp);
        i += extra + 1;
    }
    return out;
}

std::string Cp1252ToUtf8(const std::string& cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (const char c : cp1252) {
        AppendUtf8(out, xb::Cp1252CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace tbl
