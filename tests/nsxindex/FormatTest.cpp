// Leaf entry coding, ordered 8-byte keys and date keys.
#include "nsxindex/NsxFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a fixed-length key with the text at the start and every byte after it set to fill, the
// way padded keys are stored. s must not be longer than length, since memcpy copies all of s.
Bytes Text(const std::string& s, size_t length, uint8_t fill = ' ') {
    Bytes b(length, fill);
    std::memcpy(b.data(), s.data(), s.size());
    return b;
}

// One row of the coding table. Encoding key after prev with this width, fill and hint must give
// exactly entry, and decoding entry must give key back.
struct CodecCase {
    const char* what;
    Bytes prev; // empty: no previous key, the hint is used
    Bytes key;
    uint8_t width;
    uint8_t fill;
    uint16_t hint;
    Bytes entry; // expected entry bytes
};

// Joins byte vectors in order; the date rows use it to spell out their 8-byte keys.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Built on first call and then shared by reference. Every row codes record number 7, so each
// expected entry opens with 7 in width bytes, lowest byte first. The next byte is the whole
// entry's length: in the ABC after ABD row it is 5, that is two record-number bytes, the length
// byte, the prefix count 2 and the one byte 'C'.
const std::vector<CodecCase>& Cases() {
    static const std::vector<CodecCase> cases = {
        {"equal to the previous key: record number and length only",
         Text("ABC", 10),
         Text("ABC", 10),
         2,
         ' ',
         0,
         {0x07, 0x00, 3}},
        {"ABC after ABD: one coded byte",
         Text("ABD", 10),
         Text("ABC", 10),
         2,
         ' ',
         0,
         {0x07, 0x00, 5, 2, 'C'}},
        {"three-byte record numbers",
         Text("ABD", 10),
         Text("ABC", 10),
         3,
         ' ',
         0,
         {0x07, 0x00, 0x00, 6, 2, 'C'}},
        {"last byte differs from the fill: T = 0, stored alone",
         Text("ABCD", 4),
         Text("ABCE", 4),
         2,
         ' ',
         0,
         {0x07, 0x00, 5, 3, 'E'}},
        {"a run of four equal bytes",
         Text("", 10),
         Text("XAAAAY", 10),
         2,
         ' ',
         0,
         {0x07, 0x00, 9, 0, 'X', 0xFF, 4, 'A', 'Y'}},
        {"a run of 0xFF bytes",
         Bytes(6, 0),
         Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02},
         2,
         0,
         0,
         {0x07, 0x00, 9, 0, 0xFF, 4, 0xFF, 0x01, 0x02}},
        {"a single 0xFF byte as a pair, trailing fill left out",
         Bytes(8, 0),
         Bytes{0x01, 0xFF, 0, 0, 0, 0, 0, 0},
         2,
         0,
         0,
         {0x07, 0x00, 7, 0, 0x01, 0xFF, 0x01}},
        {"coding that reaches the raw length is stored raw",
         Bytes(6, 0),
         Bytes{0x01, 0xFF, 0x02, 0x03, 0x04, 0x05},
         2,
         0,
         0,
         {0x07, 0x00, 10, 0, 0x01, 0xFF, 0x02, 0x03, 0x04, 0x05}},
        {"coding not shorter than raw: stored raw with trailing fill",
         Bytes(4, 0),
         Bytes{0xFF, 0xFF, 0x01, 0x00},
         2,
         0,
         0,
         {0x07, 0x00, 8, 0, 0xFF, 0xFF, 0x01, 0x00}},
        {"no previous key: the shared prefix is the hint",
         {},
         Text("ABCZ", 4),
         2,
         ' ',
         3,
         {0x07, 0x00, 5, 3, 'Z'}},
        {"date keys one day apart",
         Cat({{0xC1, 0x42, 0xB4, 0x2C, 0x80, 0, 0, 0}}),
         Cat({{0xC1, 0x42, 0xB4, 0x2C, 0xA0, 0, 0, 0}}),
         2,
         0,
         0,
         {0x07, 0x00, 5, 4, 0xA0}},
    };
    return cases;
}

TEST(NsxLeafCodec, EncodesAndDecodesTheTable) {
    for (const CodecCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The keys in the table are at most 10 bytes, so the 300-byte entry buffer always has
        // room.
        const uint16_t kl = uint16_t(c.key.size());
        uint8_t entry[300];
        // A null previous key makes the encoder take the hint as the length of the shared prefix.
        const uint16_t length = NsxLeafEncode(entry, c.prev.empty() ? nullptr : c.prev.data(),
                                              c.key.data(), kl, 7, c.width, c.fill, c.hint);
        // ASSERT rather than EXPECT, so the comparison below never builds a vector from more bytes
        // than were written.
        ASSERT_EQ(length, c.entry.size());
        EXPECT_EQ(Bytes(entry, entry + length), c.entry);
        // The record number must be readable from the leading width bytes alone, whatever coding
        // follows them.
        EXPECT_EQ(NsxLeafRecno(entry, c.width), 7u);
        // Decoding starts from the previous key (with the hint: a key sharing its prefix).
        Bytes buffer = c.prev.empty() ? c.key : c.prev;
        // With no previous key only the first hint bytes of the real key are kept. The rest
        // becomes 0x55, so every byte past the prefix must come from the decoder itself.
        if (c.prev.empty())
            std::fill(buffer.begin() + c.hint, buffer.end(), uint8_t(0x55));
        // The buffer gets 16 bytes past the key length; only the first kl bytes are compared.
        buffer.resize(kl + 16);
        // Decode returns the number of entry bytes it read, which must equal the encoded length.
        EXPECT_EQ(NsxLeafDecode(entry, length, buffer.data(), kl, c.width, c.fill), length);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + kl), c.key);
    }
}

TEST(NsxLeafCodec, RoundTripsEveryPrefixAndRun) {
    // Keys with runs, 0xFF bytes and fill bytes at every place round-trip exactly.
    const uint16_t kl = 12;
    const uint8_t alphabet[] = {0x00, 0x20, 0x41, 0xFF};
    // A fixed-seed linear congruential generator makes the 5000 keys the same on every run. Bits
    // 16 and up pick zero, space, 'A' or 0xFF: the two fill values, a plain byte and the escape
    // byte.
    uint32_t seed = 1;
    Bytes prev(kl, 0);
    for (int n = 0; n < 5000; ++n) {
        Bytes key(kl);
        for (auto& b : key) {
            seed = seed * 1103515245u + 12345u;
            b = alphabet[(seed >> 16) % 4];
        }
        // Each key is coded with both fill values, so the same byte is trailing fill in one pass
        // and plain data in the other.
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0x20)}) {
            uint8_t entry[64];
            const uint16_t length =
                NsxLeafEncode(entry, prev.data(), key.data(), kl, 12345, 3, fill);
            // Worked bound: 3 record-number bytes, plus the length and prefix-count bytes, plus
            // all 12 key bytes stored raw gives 17.
            ASSERT_LE(length, 3 + 2 + kl);
            Bytes buffer = prev;
            buffer.resize(kl + 16);
            ASSERT_EQ(NsxLeafDecode(entry, length, buffer.data(), kl, 3, fill), length);
            ASSERT_EQ(Bytes(buffer.begin(), buffer.begin() + kl), key);
            // No run of two is ever written.
            for (uint16_t i = 5; i + 1 < length; ++i)
                ASSERT_FALSE(entry[i] == 0xFF && entry[i + 1] == 2);
        }
        // The keys are not sorted, so the previous key may be larger or smaller than the next one.
        prev = key;
    }
}

// Each damaged entry is decoded into an 8-byte key with width 2 and fill 0, and decode must return
// 0. For example, in "suffix beyond the key" a length of 13 leaves 10 suffix bytes for a key of 8.
TEST(NsxLeafCodec, RefusesEntriesThatLeaveTheKey) {
    struct Damaged {
        const char* what;
        Bytes entry;
        uint32_t room;
    };
    const std::vector<Damaged> cases = {
        {"length beyond the room", {1, 0, 9, 0, 'A'}, 5},
        {"length below the record number", {1, 0, 1}, 3},
        {"prefix beyond the key", {1, 0, 5, 9, 'A'}, 5},
        {"suffix beyond the key", {1, 0, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 13},
        {"run beyond the key", {1, 0, 7, 0, 0xFF, 20, 'A'}, 7},
        {"run count of two", {1, 0, 7, 0, 0xFF, 2, 'A'}, 7},
        {"escape at the end", {1, 0, 5, 0, 0xFF}, 5},
        {"no room for the length byte", {1, 0}, 2},
    };
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.what);
        // The key buffer is zeroed and has 16 bytes of slack, like the buffers in the table test.
        uint8_t key[8 + 16] = {};
        EXPECT_EQ(NsxLeafDecode(d.entry.data(), d.room, key, 8, 2, 0), 0);
    }
}

TEST(NsxKeys, OrderedDoublesMatchTheFormat) {
    struct Case {
        double value;
        Bytes key;
    };
    const std::vector<Case> cases = {
        {-1.0, {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
        {2451545.0, {0xC1, 0x42, 0xB4, 0x2C, 0x80, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        uint8_t key[8];
        NsxDoubleToKey(c.value, key);
        EXPECT_EQ(Bytes(key, key + 8), c.key);
        // The keys of 0.0 and -0.0 are equal, so both are expected to read back as 0.0.
        EXPECT_EQ(NsxKeyToDouble(key), c.value == 0.0 ? 0.0 : c.value);
    }
    // Byte order sorts like the numbers.
    const double values[] = {-1e300, -2.5, -1.0, -1e-300, 0.0, 1e-300, 1.0, 2.5, 1e300};
    // Adjacent values ascend across both signs and across tiny and huge magnitudes; memcmp of
    // their keys must order them the same way.
    for (size_t i = 0; i + 1 < std::size(values); ++i) {
        uint8_t a[8], b[8];
        NsxDoubleToKey(values[i], a);
        NsxDoubleToKey(values[i + 1], b);
        EXPECT_LT(std::memcmp(a, b, 8), 0) << values[i];
    }
}

TEST(NsxKeys, JulianDaysOfDates) {
    EXPECT_EQ(NsxJulianDay(2000, 1, 1), 2451545);
    EXPECT_EQ(NsxJulianDay(1, 1, 1), 1721426);
    EXPECT_EQ(NsxJulianDay(2000, 3, 1) - NsxJulianDay(2000, 2, 28), 2); // leap year
    // 1900 is a century year but not a leap year, so 1 March follows 28 February directly.
    EXPECT_EQ(NsxJulianDay(1900, 3, 1) - NsxJulianDay(1900, 2, 28), 1);
    // An impossible date gives 0 rather than a day number.
    EXPECT_EQ(NsxJulianDay(2001, 2, 29), 0);
    int32_t jd = 0;
    EXPECT_TRUE(NsxDigitsToJulian("20000101", &jd));
    EXPECT_EQ(jd, 2451545);
    // A non-digit character is refused.
    EXPECT_FALSE(NsxDigitsToJulian("2000013A", &jd));
    // Month 13 is refused.
    EXPECT_FALSE(NsxDigitsToJulian("20001301", &jd));
    // Each day number is written as eight digits and parsed back to the same day.
    for (int32_t day : {1721426, 2451545, 2451604, 2488069, 5373484}) {
        char digits[9] = {};
        NsxJulianToDigits(day, digits);
        int32_t back = 0;
        ASSERT_TRUE(NsxDigitsToJulian(digits, &back)) << digits;
        EXPECT_EQ(back, day);
    }
    char blank[9] = {};
    NsxJulianToDigits(0, blank);
    // Day 0, the value NsxJulianDay gives for an impossible date, is written as eight spaces.
    EXPECT_STREQ(blank, "        ");
}

} // namespace
