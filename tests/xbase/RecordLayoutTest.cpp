/*
 * Tests RecordLayout and the helpers that read and write fields in raw dBASE record bytes, and the
 * number formatting and parsing in Numbers. The fixture lays out five fields, sizes the buffer
 * with four '#' guard bytes past recordLength, and blanks the record with BlankRecord. Tests then
 * read and write through the Field descriptors found by FindField and compare the whole record
 * image. Separate tests cover refused fields, the 65,535-byte length limit, IsConsistent,
 * FormatFixed rounding, FormatNumberField's fixed-width output and ParseNumber.
 */
#include "xbase/RecordLayout.h"
#include "xbase/Numbers.h"
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

/* The layout of a drawing table: date, two numbers, an amount and a flag. */
class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layout.AddField("DrawDate", 'D', 8));
        ASSERT_TRUE(layout.AddField("NUM1", 'C', 2));
        ASSERT_TRUE(layout.AddField("AMOUNT", 'N', 10, 2));
        ASSERT_TRUE(layout.AddField("COUNT", 'N', 4));
        ASSERT_TRUE(layout.AddField("PAID", 'L', 1));
        // BlankRecord fills only recordLength bytes; the '#' bytes after it show whether any write
        // spills over.
        record.assign(layout.recordLength + 4, '#'); // guard bytes after the record
        xb::BlankRecord(record.data(), layout);
    }

    // FindField numbers from 1 and returns 0 when nothing matches, so F must be given an existing
    // name.
    const xb::Field& F(const char* name) { return layout.fields[layout.FindField(name) - 1]; }
    std::string Image() const {
        return std::string(record.begin(), record.begin() + layout.recordLength);
    }

    xb::RecordLayout layout;
    std::vector<uint8_t> record;
};

// Byte 0 holds the deletion flag, so fields start at 1 and follow one another: DRAWDATE at 1, NUM1
// at 9, AMOUNT at 11, COUNT at 21, PAID at 25, 26 bytes in all. Names are stored in upper case and
// FindField ignores case; a prefix or an empty name finds nothing.
TEST_F(RecordFixture, OffsetsFollowTheDeletionFlag) {
    EXPECT_EQ(layout.recordLength, 1 + 8 + 2 + 10 + 4 + 1);
    EXPECT_EQ(layout.fields[0].name, "DRAWDATE");
    EXPECT_EQ(layout.fields[0].offset, 1u);
    EXPECT_EQ(layout.fields[1].offset, 9u);
    EXPECT_EQ(layout.fields[4].offset, 25u);
    EXPECT_TRUE(layout.IsConsistent());
    EXPECT_EQ(layout.FindField("drawdate"), 1);
    EXPECT_EQ(layout.FindField("Paid"), 5);
    EXPECT_EQ(layout.FindField("PAI"), 0);
    EXPECT_EQ(layout.FindField(""), 0);
}

// Each refused field leaves the fields and the length unchanged. Refusals: a duplicate name in any
// case, an empty name or one over 10 characters, a leading digit, '-', type M, a character width
// of 0 or 256, a date not 8 wide, a logical not 1 wide, decimals not below the width. A lower-case
// type is stored in upper case.
TEST_F(RecordFixture, BadFieldsAreRefusedAndLeaveTheLayout) {
    const uint16_t length = layout.recordLength;
    EXPECT_FALSE(layout.AddField("num1", 'C', 3)); // already there
    EXPECT_FALSE(layout.AddField("", 'C', 3));
    EXPECT_FALSE(layout.AddField("ELEVENCHARS", 'C', 3)); // longer than 10
    EXPECT_FALSE(layout.AddField("1ST", 'C', 3));
    EXPECT_FALSE(layout.AddField("A-B", 'C', 3));
    EXPECT_FALSE(layout.AddField("MEMO", 'M', 10));
    EXPECT_FALSE(layout.AddField("WIDE", 'C', 0));
    EXPECT_FALSE(layout.AddField("WIDE", 'C', 256));
    EXPECT_FALSE(layout.AddField("DAY", 'D', 6));
    EXPECT_FALSE(layout.AddField("FLAG", 'L', 2));
    EXPECT_FALSE(layout.AddField("RATE", 'N', 4, 4));
    EXPECT_EQ(layout.fields.size(), 5u);
    EXPECT_EQ(layout.recordLength, length);
    EXPECT_TRUE(layout.AddField("rate_2", 'n', 5, 2));
    EXPECT_EQ(layout.fields.back().type, 'N');

    // 1 + 256*255 + 254 = 65535 bytes; one byte more is refused.
    xb::RecordLayout big;
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(big.AddField("F" + std::to_string(i), 'C', 255));
    ASSERT_TRUE(big.AddField("FULL", 'C', 254));
    EXPECT_EQ(big.recordLength, 65535);
    EXPECT_FALSE(big.AddField("LAST", 'C', 1)); // would pass 65,535 bytes
    EXPECT_EQ(big.recordLength, 65535);
}

TEST_F(RecordFixture, BlankRecordReadsAsEmptyValues) {
    EXPECT_EQ(Image(), std::string(layout.recordLength, ' '));
    EXPECT_FALSE(xb::IsDeleted(record.data()));
    EXPECT_EQ(xb::ReadDate(record.data(), F("DRAWDATE")), xb::kBlankDate);
    EXPECT_EQ(xb::ReadNumber(record.data(), F("AMOUNT")), 0.0);
    EXPECT_FALSE(xb::ReadLogical(record.data(), F("PAID")));
    EXPECT_EQ(xb::ReadText(record.data(), F("NUM1")), "  ");
}

// " 200109087    1234.50 -12T": blank deletion flag, date as YYYYMMDD, text left-aligned and
// padded, numbers right-aligned with fixed decimals, the logical as T.
TEST_F(RecordFixture, WritesFollowTheDbaseForms) {
    xb::WriteText(record.data(), F("NUM1"), "7");
    EXPECT_TRUE(xb::WriteNumber(record.data(), F("AMOUNT"), 1234.5));
    EXPECT_TRUE(xb::WriteNumber(record.data(), F("COUNT"), -12));
    EXPECT_TRUE(xb::WriteDate(record.data(), F("DRAWDATE"), xb::JulianDay(2001, 9, 8)));
    xb::WriteLogical(record.data(), F("PAID"), true);
    EXPECT_EQ(Image(), " 200109087    1234.50 -12T");
    EXPECT_EQ(xb::ReadNumber(record.data(), F("AMOUNT")), 1234.5);
    EXPECT_EQ(xb::ReadNumber(record.data(), F("COUNT")), -12.0);
    EXPECT_EQ(xb::ReadDate(record.data(), F("DRAWDATE")), xb::JulianDay(2001, 9, 8));
    EXPECT_TRUE(xb::ReadLogical(record.data(), F("PAID")));
    xb::WriteLogical(record.data(), F("PAID"), false);
    EXPECT_FALSE(xb::ReadLogical(record.data(), F("PAID")));
    EXPECT_TRUE(xb::WriteDate(record.data(), F("DRAWDATE"), xb::kBlankDate));
    EXPECT_EQ(xb::FieldBytes(record.data(), F("DRAWDATE")), "        ");
    // Nothing was written past the record.
    EXPECT_EQ(std::string(record.end() - 4, record.end()), "####");
}

// Text longer than the field is cut at its width, and the next field's first byte stays blank.
TEST_F(RecordFixture, LongTextIsCutToTheWidth) {
    xb::WriteText(record.data(), F("NUM1"), "123456");
    EXPECT_EQ(xb::ReadText(record.data(), F("NUM1")), "12");
    EXPECT_EQ(record[layout.fields[2].offset], ' ');
}

// A write that fails returns false and keeps the earlier bytes: 12345 and -1000 need 5 characters
// in a width of 4, NaN and infinity have no form, and day number 12 is refused as a date.
TEST_F(RecordFixture, ValuesThatDoNotFitLeaveTheFieldAlone) {
    ASSERT_TRUE(xb::WriteNumber(record.data(), F("COUNT"), 42));
    EXPECT_FALSE(xb::WriteNumber(record.data(), F("COUNT"), 12345));
    EXPECT_FALSE(xb::WriteNumber(record.data(), F("COUNT"), -1000));
    EXPECT_FALSE(xb::WriteNumber(record.data(), F("COUNT"), NAN));
    EXPECT_FALSE(xb::WriteNumber(record.data(), F("COUNT"), INFINITY));
    EXPECT_EQ(xb::FieldBytes(record.data(), F("COUNT")), "  42");
    ASSERT_TRUE(xb::WriteDate(record.data(), F("DRAWDATE"), 2451545));
    EXPECT_FALSE(xb::WriteDate(record.data(), F("DRAWDATE"), 12));
    EXPECT_EQ(xb::FieldBytes(record.data(), F("DRAWDATE")), "20000101");
}

// A date with a letter or an impossible day reads as blank, stars read as 0, a number followed by
// letters reads its leading part, and T, t, Y, y are true while anything else is false.
TEST_F(RecordFixture, ForeignFieldContentReadsSafely) {
    const auto put = [this](const char* name, const char* bytes) {
        const xb::Field& f = F(name);
        std::copy(bytes, bytes + f.width, record.begin() + f.offset);
    };
    put("DRAWDATE", "2001x908");
    EXPECT_EQ(xb::ReadDate(record.data(), F("DRAWDATE")), xb::kBlankDate);
    put("DRAWDATE", "20010230");
    EXPECT_EQ(xb::ReadDate(record.data(), F("DRAWDATE")), xb::kBlankDate);
    put("AMOUNT", "**********");
    EXPECT_EQ(xb::ReadNumber(record.data(), F("AMOUNT")), 0.0);
    put("AMOUNT", "  -3.25abc");
    EXPECT_EQ(xb::ReadNumber(record.data(), F("AMOUNT")), -3.25);
    for (const char* yes : {"T", "t", "Y", "y"}) {
        put("PAID", yes);
        EXPECT_TRUE(xb::ReadLogical(record.data(), F("PAID"))) << yes;
    }
    for (const char* no : {"F", "f", "N", "?", " "}) {
        put("PAID", no);
        EXPECT_FALSE(xb::ReadLogical(record.data(), F("PAID"))) << no;
    }
    record[0] = xb::kRecordDeleted;
    EXPECT_TRUE(xb::IsDeleted(record.data()));
}

// A single 10-wide field needs 1+10=11 bytes, so a recorded length of 5 no longer matches the
// fields.
TEST(RecordLayout, InconsistentLayoutIsDetected) {
    xb::RecordLayout layout;
    ASSERT_TRUE(layout.AddField("A", 'C', 10));
    EXPECT_TRUE(layout.IsConsistent());
    layout.recordLength = 5;
    EXPECT_FALSE(layout.IsConsistent());
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

// Rounding is half away from zero on the value's decimal text, so 2.675 gives 2.68 even though the
// nearest double lies below it, and a result that rounds to zero prints without a minus sign.
const FixedCase kFixed[] = {
    {0, 0, "0"},
    {0, 2, "0.00"},
    {1234.5, 2, "1234.50"},
    {-1234.5, 0, "-1235"}, // half away from zero
    {2.5, 0, "3"},
    {-2.5, 0, "-3"},
    {2.675, 2, "2.68"}, // rounded on the decimal form, not the binary one
    {1.005, 2, "1.01"},
    {0.125, 2, "0.13"},
    {0.1 + 0.2, 2, "0.30"},
    {9.995, 2, "10.00"},
    {999.96, 1, "1000.0"},
    {0.004, 2, "0.00"},
    {-0.004, 2, "0.00"}, // no negative zero
    {-0.005, 2, "-0.01"},
    {0.0005, 0, "0"},
    {1e20, 0, "100000000000000000000"},
    {123456789.0, 3, "123456789.000"},
    {1.0 / 3.0, 5, "0.33333"},
    {-7, 0, "-7"},
};

// The string form gives empty text for NaN, infinity or 31 decimals, and prints the most negative
// double in full, 310 characters. The buffer form returns the count written, or 0 when the text
// does not fit: "1234" needs 4 of 3 bytes, and "-12" fills 3 exactly with no terminator.
TEST(Numbers, FormatFixed) {
    for (const auto& c : kFixed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xb::FormatFixed(c.value, c.decimals), c.text);
    }
    EXPECT_EQ(xb::FormatFixed(NAN, 2), "");
    EXPECT_EQ(xb::FormatFixed(-INFINITY, 2), "");
    EXPECT_EQ(xb::FormatFixed(1.5, 31), "");
    EXPECT_EQ(xb::FormatFixed(-1.7976931348623157e308, 0).size(), 310u);
    char small[3];
    EXPECT_EQ(xb::FormatFixed(1234.0, 0, small, sizeof small), 0u);
    EXPECT_EQ(xb::FormatFixed(-12.0, 0, small, sizeof small), 3u);
    EXPECT_EQ(std::string(small, 3), "-12");
}

// The value is right-aligned in the width with the given decimals; when it does not fit, the field
// is filled with '*' and false is returned.
TEST(Numbers, FormatNumberField) {
    char out[8];
    EXPECT_TRUE(xb::FormatNumberField(3.14159, 6, 2, out));
    EXPECT_EQ(std::string(out, 6), "  3.14");
    EXPECT_FALSE(xb::FormatNumberField(123456, 5, 0, out));
    EXPECT_EQ(std::string(out, 5), "*****");
    EXPECT_TRUE(xb::FormatNumberField(-9, 2, 0, out));
    EXPECT_EQ(std::string(out, 2), "-9");
}

struct ParseCase {
    const char* text;
    double value;
};

// Reading skips leading blanks, takes one sign, digits and one decimal point, and stops at the
// first other character, with no exponent ("1e5" reads 1). No digits, a doubled sign, or a blank
// after the sign gives 0.
const ParseCase kParse[] = {
    {"42", 42},    {"  42", 42}, {"-42", -42},        {"+4.5", 4.5}, {".5", 0.5}, {"12.", 12},
    {"12abc", 12}, {"", 0},      {"   ", 0},          {"abc", 0},    {"--5", 0},  {"- 5", 0},
    {"1e5", 1},    {"0.1", 0.1}, {"  -0.25 ", -0.25}, {"12 34", 12}, {"1,5", 1},
};

TEST(Numbers, ParseNumber) {
    for (const auto& c : kParse) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(xb::ParseNumber(c.text), c.value);
    }
    // Four hundred nines are beyond the double range and read as infinity, not as an error.
    EXPECT_TRUE(std::isinf(xb::ParseNumber(std::string(400, '9'))));
}

} // namespace
