/*
 * Checks the kit text conversions against tables of inputs and expected outputs: integers,
 * fixed-point reals, month/day/year dates with their Julian day numbers, and floats, plus
 * rounding. Each refused input must throw EConvertError, whose message quotes the input as given.
 */
#include "kit/Conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct IntegerCase {
    const char* text;
    int value;
};

// Surrounding spaces, a single sign and leading zeros are accepted, and both limits of a 32-bit
// int read exactly.
const IntegerCase kIntegers[] = {
    {"0", 0},
    {"7", 7},
    {"007", 7},
    {"-15", -15},
    {"+15", 15},
    {" 42", 42},
    {"42 ", 42},
    {"  -3  ", -3},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"-0", 0},
};

TEST(TextToInteger, ReadsDecimalWithOptionalSign) {
    for (const auto& c : kIntegers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::TextToInteger(QString::fromLatin1(c.text)), c.value);
    }
}

// One past either int limit is refused rather than wrapped, as are hex, exponent and currency
// forms and repeated or mixed signs.
const char* const kNotIntegers[] = {
    "",         " ",    "-",   "+",   "ab",  "12a",        "1 2",         "1.5",
    "1e3",      "0x10", "$10", "--1", "+-1", "2147483648", "-2147483649", "99999999999999999999",
    "\xd9\xa3",
};

TEST(TextToInteger, RefusesAnythingElseWithTheMessage) {
    for (const char* text : kNotIntegers) {
        const QString input = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        try {
            kit::TextToInteger(input);
            ADD_FAILURE() << "converted";
        } catch (const kit::EConvertError& error) {
            EXPECT_EQ(error.Message(), "'" + input + "' is not a valid integer value");
            // what() yields the same text as Message().
            EXPECT_EQ(QString::fromStdString(error.what()), error.Message());
        }
    }
}

TEST(IntegerToText, DecimalWithoutPadding) {
    EXPECT_EQ(kit::IntegerToText(0), "0");
    EXPECT_EQ(kit::IntegerToText(7), "7");
    EXPECT_EQ(kit::IntegerToText(-120), "-120");
    EXPECT_EQ(kit::IntegerToText(INT_MIN), "-2147483648");
    // Passes a 64-bit value above INT_MAX, so IntegerToText takes wider values than TextToInteger
    // returns.
    EXPECT_EQ(kit::IntegerToText(int64_t{1} << 40), "1099511627776");
    // Each value survives the trip to text and back unchanged, both limits included.
    for (int value : {0, 1, -1, 99, -1000, INT_MAX, INT_MIN})
        EXPECT_EQ(kit::TextToInteger(kit::IntegerToText(value)), value);
}

struct FixedCase {
    double value;
    int decimals;
    int width;
    const char* text;
};

// Width pads on the left and never cuts. In these cases halves round up (2.5 gives 3, 2.675 gives
// 2.68), and a negative value that rounds to zero prints without its sign.
const FixedCase kFixed[] = {
    {3.14159, 2, 0, "3.14"},
    {3.14159, 2, 8, "    3.14"},
    {-3.14159, 3, 8, "  -3.142"},
    {12345.678, 1, 3, "12345.7"}, // never cut to the width
    {2.5, 0, 0, "3"},
    {2.675, 2, 0, "2.68"},
    {0.0, 1, 4, " 0.0"},
    {-0.04, 1, 0, "0.0"},
    {1.0 / 3.0, 7, 0, "0.3333333"},
    {42, 0, 5, "   42"},
    {1.5, -2, 0, "2"}, // negative decimals read as none
};

TEST(RealToFixedText, FixedDecimalsRightAligned) {
    for (const auto& c : kFixed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::RealToFixedText(c.value, c.decimals, c.width), c.text);
    }
}

struct DateCase {
    const char* text;
    int32_t julian;
};

// 01/01/2000 is day 2451545 and 12/31/1999 one less; the table spans year 1 to year 9999.
const DateCase kDates[] = {
    {"01/01/2000", 2451545}, {"02/29/2000", 2451604}, {"12/31/1999", 2451544},
    {"09/08/2001", 2452161}, {"02/05/1961", 2437336}, {"12/31/9999", 5373484},
    {"01/01/0001", 1721426},
};

TEST(DateText, RoundTripsFourDigitYears) {
    for (const auto& c : kDates) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::DateToText(c.julian), c.text);
        EXPECT_EQ(kit::TextToDate(QString::fromLatin1(c.text)), c.julian);
    }
}

TEST(DateText, ShortFormsAndTwoDigitYears) {
    EXPECT_EQ(kit::TextToDate("1/1/2000"), 2451545);
    // Two-digit years fall in a window from 1960: 61 gives 1961 and 03 gives 2003.
    EXPECT_EQ(kit::TextToDate(" 02/05/61 "), 2437336); // epoch 1960
    EXPECT_EQ(kit::TextToDate("02/05/03"), 2452676);
}

TEST(DateText, BlankDateShowsBlank) {
    // Day numbers of zero or below show as the blank mask, which TextToDate in turn refuses.
    EXPECT_EQ(kit::DateToText(0), "  /  /    ");
    EXPECT_EQ(kit::DateToText(-7), "  /  /    ");
}

// Impossible days such as February 30 and February 29 of 1900 are refused, as are other separators
// or orders, a missing year and trailing text.
const char* const kNotDates[] = {
    "",           "  /  /    ", "02/30/2001", "02/29/1900", "13/01/2001",  "00/01/2001",
    "2001-01-01", "01.01.2001", "01/01",      "tomorrow",   "01/01/2001x", "\xc3\xa9/01/2001",
};

TEST(DateText, RefusesWhatIsNotADate) {
    for (const char* text : kNotDates) {
        const QString input = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        try {
            kit::TextToDate(input);
            ADD_FAILURE() << "converted";
        } catch (const kit::EConvertError& error) {
            EXPECT_EQ(error.Message(), "'" + input + "' is not a valid date");
        }
    }
}

TEST(TextToFloat, ReadsDecimalsAndRefusesTheRest) {
    const std::pair<const char*, double> values[] = {
        {"12", 12}, {"-0.5", -0.5}, {" 99.6 ", 99.6}, {"1.5E2", 150}, {".5", 0.5}, {"7.", 7}};
    for (const auto& [text, value] : values) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(kit::TextToFloat(QString::fromUtf8(text)), value);
    }
    for (const char* text : {"", "abc", "1,5", "0x10", "inf", "nan", "1e999", "1.2.3"}) {
        SCOPED_TRACE(text);
        try {
            kit::TextToFloat(QString::fromUtf8(text));
            ADD_FAILURE() << "converted";
        } catch (const kit::EConvertError& error) {
            EXPECT_EQ(error.Message(),
                      "'" + QString::fromUtf8(text) + "' is not a valid floating point value");
        }
    }
}

TEST(RoundToNearest, HalvesGoToTheEvenNeighbour) {
    // Halves go to the even neighbour, so 12.5 gives 12, 13.5 gives 14 and -0.5 gives 0; other
    // values go to the nearest integer.
    const std::pair<double, int64_t> cases[] = {{12.5, 12}, {13.5, 14}, {-2.5, -2}, {99.6, 100},
                                                {0.49, 0},  {-0.5, 0},  {7.0, 7}};
    for (const auto& [value, rounded] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(kit::RoundToNearest(value), rounded);
    }
    // Values beyond the 64-bit range clamp to its ends, and NaN gives 0.
    EXPECT_EQ(kit::RoundToNearest(1e300), INT64_MAX);
    EXPECT_EQ(kit::RoundToNearest(-1e300), INT64_MIN);
    EXPECT_EQ(kit::RoundToNearest(std::nan("")), 0);
}

} // namespace
