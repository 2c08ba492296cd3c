/*
 * The NSX file format: leaf entry coding, ordered 8-byte keys, julian-day keys of dates
 * and the structural checks applied to pages as they are read.
 */
#include "nsxindex/NsxFormat.h"
#include "nsxindex/NsxInternal.h"

#include <bit>
#include <cstring>

uint16_t NsxLeafEncode(uint8_t* dest, const uint8_t* prev, const uint8_t* key, uint16_t keyLength,
                       uint32_t recno, uint8_t width, uint8_t fill, uint16_t prefixHint) {
    uint16_t shared = 0;
    if (prev) {
        while (shared < keyLength && key[shared] == prev[shared])
            ++shared;
    } else {
        shared = prefixHint < keyLength ? prefixHint : keyLength;
    }
    for (uint8_t i = 0; i < width; ++i)
        dest[i] = uint8_t(recno >> (8 * i));
    if (shared == keyLength) {
        dest[width] = uint8_t(width + 1);
        return uint16_t(width + 1);
    }
    // Trailing fill bytes are left out of a coded suffix; the byte at `shared` never is.
    uint16_t trailing = 0;
    for (int pos = keyLength - 1; pos > shared && key[pos] == fill; --pos)
        ++trailing;
    const uint16_t raw = uint16_t(keyLength - shared);
    const uint16_t end = uint16_t(keyLength - trailing);
    uint8_t* out = dest + width + 2;
    uint16_t written = 0;
    bool useRaw = false;
    for (uint16_t i = shared; i < end;) {
        const uint8_t b = key[i];
        if (end - i >= 4 && key[i + 1] == b && key[i + 2] == b) {
            uint16_t run = 3;
            while (i + run < end && key[i + run] == b)
                ++run;
            out[written] = 0xFF;
            out[written + 1] = uint8_t(run);
            out[written + 2] = b;
            written += 3;
            i += run;
        } else if (b == 0xFF) {
            out[written] = 0xFF;
            out[written + 1] = 0x01;
            written += 2;
            ++i;
        } else {
            out[written++] = b;
            ++i;
        }
        if (written >= raw) {
            useRaw = true;
            break;
        }
    }
    if (useRaw) {
        std::memcpy(out, key + shared, raw);
        written = raw;
    }
    const uint16_t length = uint16_t(width + 2 + written);
    dest[width] = uint8_t(length);
    dest[width + 1] = uint8_t(shared);
    return length;
}

uint16_t NsxLeafDecode(const uint8_t* entry, uint32_t room, uint8_t* keyBuf, uint16_t keyLength,
                       uint8_t width, uint8_t fill) {
    if (room < uint32_t(width) + 1)
        return 0;
    const uint16_t length = entry[width];
    if (length < width + 1 || length > room)
        return 0;
    if (length == width + 1)
        return length;
    if (length < width + 2)
        return 0;
    const uint16_t shared = entry[width + 1];
    const uint16_t suffix = uint16_t(length - width - 2);
    if (shared > keyLength || shared + suffix > keyLength)
        return 0;
    const uint8_t* src = entry + width + 2;
    if (shared + suffix == keyLength) {
        std::memcpy(keyBuf + shared, src, suffix);
        return length;
    }
    uint16_t pos = shared;
    for (uint16_t j = 0; j < suffix;) {
        const uint8_t b = src[j];
        if (b != 0xFF) {
            if (pos >= keyLength)
                return 0;
            keyBuf[pos++] = b;
            ++j;
            continue;
        }
        if (j + 1 >= suffix)
            return 0;
        const uint8_t count = src[j + 1];
        if (count == 1) {
            if (pos >= keyLength)
                return 0;
            keyBuf[pos++] = 0xFF;
            j += 2;
        } else if (count >= 3 && j + 2 < suffix && pos + count <= keyLength) {
            std::memset(keyBuf + pos, src[j + 2], count);
            pos += count;
            j += 3;
        } else {
            return 0;
        }
    }
    std::memset(keyBuf + pos, fill, keyLength - pos);
    return length;
}

void NsxDoubleToKey(double value, uint8_t* key) {
    if (value == 0.0)
        value = 0.0; // negative zero keys as zero
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        key[i] = uint8_t(bits >> (56 - 8 * i));
    if (value < 0.0) {
        for (int i = 0; i < 8; ++i)
            key[i] = uint8_t(~key[i]);
    } else {
        key[0] |= 0x80;
    }
}

double NsxKeyToDouble(const uint8_t* key) {
    uint8_t b[8];
    std::memcpy(b, key, 8);
    if (b[0] < 0x80) {
        for (uint8_t& x : b)
            x = uint8_t(~x);
    } else {
        b[0] &= 0x7F;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int32_t kJulianBase = 1721425;

} // namespace

int32_t NsxJulianDay(int year, int month, int day) {
    static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return 0;
    const int monthDays = kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day > monthDays)
        return 0;
    const int32_t y = year - 1;
    const int32_t before = 365 * y + y / 4 - y / 100 + y / 400;
    const int32_t dayOfYear = kDaysBefore[month - 1] + day + (month > 2 && IsLeap(year) ? 1 : 0);
    return dayOfYear + before + kJulianBase;
}

bool NsxDigitsToJulian(const char* text, int32_t* jd) {
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    const char* p = text;
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < widths[part]; ++i, ++p) {
            if (*p < '0' || *p > '9')
                return false;
            v[part] = v[part] * 10 + (*p - '0');
        }
    }
    const int32_t day = NsxJulianDay(v[0], v[1], v[2]);
    if (day == 0)
        return false;
    *jd = day;
    return true;
}

void NsxJulianToDigits(int32_t jd, char* out) {
    if (jd <= kJulianBase || jd > NsxJulianDay(9999, 12, 31)) {
        std::memset(out, ' ', 8);
        return;
    }
    // Estimate the year, then correct it against the exact start of the year.
    int year = int((int64_t(jd - kJulianBase) * 400) / 146097) + 1;
    while (year > 1 && NsxJulianDay(year, 1, 1) > jd)
        --year;
    while (year < 9999 && NsxJulianDay(year + 1, 1, 1) <= jd)
        ++year;
    int month = 12;
    while (month > 1 && NsxJulianDay(year, month, 1) > jd)
        --month;
    const int day = int(jd - NsxJulianDay(year, month, 1)) + 1;
    const int parts[3] = {year, month, day};
    const int widths[3] = {4, 2, 2};
    char* p = out;
    for (int part = 0; part < 3; ++part) {
        int v = parts[part];
        for (int i = widths[part] - 1; i >= 0; --i) {
            p[i] = char('0' + v % 10);
            v /= 10;
        }
        p += widths[part];
    }
}

uint8_t NsxFillByte(uint16_t keyType) {
    return (keyType & 0x2A) ? 0x00 : 0x20;
}

bool NsxKeyLengthFits(uint16_t keyType, uint16_t keyLength) {
    switch (keyType) {
    case NSX_KEY_LOGICAL:
        return keyLength == 1;
    case NSX_KEY_NUMERIC:
    case NSX_KEY_DATE:
        return keyLength == 8;
    default:
        return keyLength >= 1 && keyLength <= NSX_MAX_KEY;
    }
}

bool NsxHeaderPageValid(const uint8_t* page) {
    const uint16_t signature = xb::Get16(page + NSX_HDR_SIGNATURE);
    if ((signature & 0x69) != 0x69 && signature != 0)
        return false;
    bool allZero = true;
    for (uint32_t i = 0; i < NSX_PAGE_SIZE && allZero; ++i)
        allZero = page[i] == 0;
    if (allZero)
        return false;
    const uint32_t fileEnd = xb::Get32(page + NSX_HDR_FILEEND);
    return xb::Get16(page + NSX_HDR_TAGCOUNT) <= NSX_MAX_TAGS && fileEnd % NSX_PAGE_SIZE == 0 &&
           fileEnd >= NSX_PAGE_SIZE && fileEnd <= NSX_FILEEND_LIMIT;
}

bool NsxTagHeaderValid(const uint8_t* page) {
    if ((page[NSX_TAGHDR_SIGNATURE] & NSX_TAG_SIGNATURE) != NSX_TAG_SIGNATURE)
        return false;
    // Both expression texts must end inside their fields.
    return std::memchr(page + NSX_TAGHDR_KEYEXPR, 0, NSX_TAGHDR_KEYEXPR_SIZE) != nullptr &&
           std::memchr(page + NSX_TAGHDR_FOREXPR, 0, NSX_TAGHDR_FOREXPR_SIZE) != nullptr;
}

namespace {

/* A coded suffix of `length` bytes, from key position `shared` on: its 0xFF escapes must be
 * whole and it must not run past the key. */
bool EscapedSuffixValid(const uint8_t* src, uint32_t length, uint32_t shared, uint16_t keyLength) {
    uint32_t pos = shared;
    for (uint32_t j = 0; j < length;) {
        if (src[j] != 0xFF) {
            ++pos;
            ++j;
        } else if (j + 1 < length && src[j + 1] == 1) {
            ++pos;
            j += 2;
        } else if (j + 2 < length && src[j + 1] >= 3) {
            pos += src[j + 1];
            j += 3;
        } else {
            return false;
        }
        if (pos > keyLength)
            return false;
    }
    return true;
}

/* The entries of a leaf with record numbers of `Width` bytes, checked without decoding them:
 * each entry's length, prefix and coded suffix stay within the key and its record number is
 * not 0; together they fill exactly BytesUsed. */
template <uint32_t Width>
bool LeafEntriesValid(const uint8_t* page, uint16_t count, uint32_t used, uint16_t keyLength) {
    uint32_t offset = NSX_LEAF_ENTRIES;
    for (uint16_t i = 0; i < count; ++i) {
        if (offset + Width >= used)
            return false;
        const uint8_t* entry = page + offset;
        const uint32_t length = entry[Width];
        const uint32_t recno = Width == 2 ? uint32_t(entry[0] | entry[1] << 8) : xb::Get24(entry);
        if (length < Width + 1 || offset + length > used || recno == 0)
            return false;
        offset += length;
        if (length == Width + 1)
            continue;
        if (length < Width + 2)
            return false;
        const uint32_t shared = entry[Width + 1];
        const uint32_t suffix = length - Width - 2;
        if (shared + suffix > keyLength)
            return false;
        if (shared + suffix == keyLength)
            continue; // raw
        if (!EscapedSuffixValid(entry + Width + 2, suffix, shared, keyLength))
            return false;
    }
    return offset == used;
}

/* True when none of the `length` bytes at `src` is 0xFF. Suffixes are mostly a few bytes:
 * those are tested as one word when eight bytes can be read within the page. */
inline bool NoEscape(const uint8_t* src, uint32_t length, const uint8_t* pageEnd) {
    if constexpr (std::endian::native == std::endian::little) {
        if (length <= 8 && pageEnd - src >= 8) {
            uint64_t word;
            std::memcpy(&word, src, 8);
            // 0xFF bytes become zero; the bytes past the suffix are made non-zero.
            word = ~word | (length == 8 ? 0 : ~uint64_t(0) << (8 * length));
            return ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) == 0;
        }
    }
    return std::memchr(src, 0xFF, length) == nullptr;
}

/* The steps of the side-by-side walk: each checks the entry at `offset`, at most BytesUsed,
 * of a leaf whose BytesUsed is at most NSX_PAGE_SIZE - 4, and steps over it. The record
 * number and length are read before BytesUsed is looked at: they lie within the page, and an
 * entry that would start at BytesUsed cannot fit before it. False when the entry is damaged;
 * the page is then judged by the one-page check. */
template <uint32_t Width>
[[gnu::always_inline]] inline bool QuickStep(const uint8_t* page, uint32_t& offset, uint32_t used,
                                             uint16_t keyLength) {
    const uint8_t* entry = page + offset;
    const uint32_t length = entry[Width];
    const uint32_t recno = xb::Get32(entry) & (Width == 2 ? 0xFFFFu : 0xFFFFFFu);
    if ((recno == 0) | (length < Width + 1) | (offset + length > used)) [[unlikely]]
        return false;
    offset += length;
    if (length == Width + 1)
        return true;
    const uint32_t shared = entry[Width + 1];
    const uint32_t suffix = length - Width - 2;
    if (shared + suffix >= keyLength)
        return shared + suffix == keyLength; // raw, or past the key
    // A coded suffix without 0xFF stands for itself and ends within the key.
    const uint8_t* src = entry + Width + 2;
    return NoEscape(src, suffix, page + NSX_PAGE_SIZE) ||
           EscapedSuffixValid(src, suffix, shared, keyLength);
}

/* Walks N leaves of record numbers of `Width` bytes side by side while all have entries
 * left, then each to its end. The offsets are held in locals so that each leaf's chain of
 * entry lengths stays in registers. False when any of them is not found sound this way. */
template <uint32_t Width, int N> bool QuickLeaves(const uint8_t* const* pages, uint16_t keyLength) {
    uint32_t offset[N], used[N], left[N];
    uint32_t common = NsxPageCount(pages[0]);
    for (int k = 0; k < N; ++k) {
        offset[k] = NSX_LEAF_ENTRIES;
        used[k] = NsxLeafBytesUsed(pages[k]);
        left[k] = NsxPageCount(pages[k]);
        common = left[k] < common ? left[k] : common;
    }
    for (uint32_t step = 0; step < common; ++step) {
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            if (!QuickStep<Width>(pages[k], offset[k], used[k], keyLength))
                return false;
        }
    }
    for (int k = 0; k < N; ++k) {
        for (uint32_t step = common; step < left[k]; ++step) {
            if (!QuickStep<Width>(pages[k], offset[k], used[k], keyLength))
                return false;
        }
        if (offset[k] != used[k])
            return false;
    }
    return true;
}

/* Leaves of one record number width gathered for the side-by-side walk. */
struct LeafGroup {
    static constexpr int kLanes = 4;
    const uint8_t* pages[kLanes];
    uint32_t slot[kLanes]; /* the pages' places in the verdicts */
    int filled = 0;
};

template <uint32_t Width>
void JudgeGroup(LeafGroup& g, uint16_t keyLength, uint8_t fill, bool* valid) {
    bool sound = false;
    switch (g.filled) {
    case 4:
        sound = QuickLeaves<Width, 4>(g.pages, keyLength);
        break;
    case 3:
        sound = QuickLeaves<Width, 3>(g.pages, keyLength);
        break;
    case 2:
        sound = QuickLeaves<Width, 2>(g.pages, keyLength);
        break;
    case 1:
        sound = QuickLeaves<Width, 1>(g.pages, keyLength);
        break;
    default:
        break;
    }
    for (int k = 0; k < g.filled; ++k)
        valid[g.slot[k]] = sound || NsxTreePageValid(g.pages[k], keyLength, fill);
    g.filled = 0;
}

} // namespace

bool NsxTreePageValid(const uint8_t* page, uint16_t keyLength, uint8_t fill) {
    (void)fill;
    if (page[0] & ~(NSX_PAGE_ROOT | NSX_PAGE_LEAF))
        return false;
    const uint16_t count = NsxPageCount(page);
    if (!NsxPageIsLeaf(page))
        return count <= NsxBranchCapacity(keyLength);
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    if (used < NSX_LEAF_ENTRIES || used > NSX_PAGE_SIZE)
        return false;
    // The entries must decode to exactly KeyCount keys filling exactly BytesUsed: a count
    // or a length that disagrees would make a walk stop early or read past the entries.
    if (width == 2)
        return LeafEntriesValid<2>(page, count, used, keyLength);
    if (width == 3)
        return LeafEntriesValid<3>(page, count, used, keyLength);
    return false;
}

void NsxTreePagesValid(const uint8_t* const* pages, uint32_t n, uint16_t keyLength, uint8_t fill,
                       bool* valid) {
    LeafGroup narrow, wide;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* page = pages[i];
        const uint8_t width = NsxLeafWidth(page);
        const uint32_t used = NsxLeafBytesUsed(page);
        // Branches, leaves refused by their header and the fullest leaves take the one-page
        // check.
        if ((page[0] & ~(NSX_PAGE_ROOT | NSX_PAGE_LEAF)) || !NsxPageIsLeaf(page) ||
            (width != 2 && width != 3) || used < NSX_LEAF_ENTRIES || used > NSX_PAGE_SIZE - 4) {
            valid[i] = NsxTreePageValid(page, keyLength, fill);
            continue;
        }
        LeafGroup& g = width == 2 ? narrow : wide;
        g.pages[g.filled] = page;
        g.slot[g.filled++] = i;
        if (g.filled == LeafGroup::kLanes) {
            if (width == 2)
                JudgeGroup<2>(g, keyLength, fill, valid);
            else
                JudgeGroup<3>(g, keyLength, fill, valid);
        }
    }
    JudgeGroup<2>(narrow, keyLength, fill, valid);
    JudgeGroup<3>(wide, keyLength, fill, valid);
}

bool NsxTreePageOffsetValid(const NSXINDEX* ix, uint32_t offset) {
    return offset % NSX_PAGE_SIZE == 0 && offset >= NSX_FIRST_TREE_PAGE && offset < ix->fileEnd;
}
