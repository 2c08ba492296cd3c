/*
 * Tests the xb date functions: conversion between calendar dates and day numbers in both
 * directions, the leap-year and validity rules, MM/DD/YYYY text with its two-digit-year epoch, and
 * the eight-digit YYYYMMDD form. Table-driven cases pair each input with its expected day number.
 * Loops over long ranges check that each conversion undoes the other. Refused inputs must leave
 * the output argument as it was, which the tests detect by seeding it with -1 or 7 beforehand.
 */
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One calendar date and the day number it must map to.
struct CalendarCase {
    int year, month, day;
    int32_t jd;
};

// Anchors worked out from the day-count rule: day of year plus the days of every earlier
// Gregorian year from year 1, plus 1,721,425.
const CalendarCase kCalendar[] = {
    {2000, 1, 1, 2451545},  {1, 1, 1, 1721426},      {9999, 12, 31, 5373484},
    {1970, 1, 1, 2440588},  {1999, 12, 31, 2451544}, {2000, 2, 29, 2451604},
    {2000, 3, 1, 2451605},  {1900, 2, 28, 2415079},  {1900, 3, 1, 2415080},
    {2004, 2, 29, 2453065}, {2024, 12, 31, 2460676}, {1600, 3, 1, 2305508},
};

// Each anchor is checked both ways: the date must give its day number, and the day number must
// give back the same year, month and day.
TEST(XbDate, JulianDayAnchors) {
    for (const auto& c : kCalendar) {
        // SCOPED_TRACE labels any failure with the date, because the loop would otherwise report
        // only the bare values.
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        EXPECT_EQ(xb::JulianDay(c.year, c.month, c.day), c.jd);
        int y = 0, m = 0, d = 0;
        // ASSERT ends the whole test at the first refused day number, so the three field checks
        // never compare the zero seeds.
        ASSERT_TRUE(xb::FromJulian(c.jd, y, m, d));
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

// Walks every valid date in order and expects the day number to rise by exactly one each day, so a
// gap or repeat at any month end, leap day or century boundary fails at that date.
TEST(XbDate, EveryDayOfFourCenturiesRoundTrips) {
    // 1601..2400 covers every kind of leap and century year twice.
    int32_t expected = xb::JulianDay(1601, 1, 1);
    for (int year = 1601; year <= 2400; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                // Days 29..31 that a month lacks are skipped without advancing the expected count.
                if (!xb::IsValidDate(year, month, day))
                    continue;
                ASSERT_EQ(xb::JulianDay(year, month, day), expected) << year << "/" << month;
                int y = 0, m = 0, d = 0;
                ASSERT_TRUE(xb::FromJulian(expected, y, m, d));
                // Packs each date into one number, for example 2000/2/29 as 20000229, so one
                // assertion compares all three parts.
                ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
                ++expected;
            }
        }
    }
}

// 2000 is a multiple of 400 and is a leap year; 1900 and 2100 are centuries not divisible by 400
// and are not.
TEST(XbDate, LeapYears) {
    EXPECT_TRUE(xb::IsLeapYear(2000));
    EXPECT_TRUE(xb::IsLeapYear(2024));
    EXPECT_FALSE(xb::IsLeapYear(1900));
    EXPECT_FALSE(xb::IsLeapYear(2100));
    EXPECT_FALSE(xb::IsLeapYear(2023));
    EXPECT_TRUE(xb::IsValidDate(2000, 2, 29));
    EXPECT_FALSE(xb::IsValidDate(1900, 2, 29));
    EXPECT_FALSE(xb::IsValidDate(2023, 2, 29));
}

TEST(XbDate, InvalidDatesGiveBlankAndDayNumbersOutsideTheCalendarAreRefused) {
    EXPECT_EQ(xb::JulianDay(2001, 2, 30), xb::kBlankDate);
    EXPECT_EQ(xb::JulianDay(2001, 13, 1), xb::kBlankDate);
    EXPECT_EQ(xb::JulianDay(2001, 0, 1), xb::kBlankDate);
    EXPECT_EQ(xb::JulianDay(0, 1, 1), xb::kBlankDate);
    EXPECT_EQ(xb::JulianDay(10000, 1, 1), xb::kBlankDate);
    // Seeded with 7s so the last check proves that every refused call left y, m and d unchanged:
    // 7*100 + 7*10 + 7 = 777.
    int y = 7, m = 7, d = 7;
    EXPECT_FALSE(xb::FromJulian(xb::kBlankDate, y, m, d));
    EXPECT_FALSE(xb::FromJulian(-5, y, m, d));
    EXPECT_FALSE(xb::FromJulian(xb::kFirstJulianDay - 1, y, m, d));
    EXPECT_FALSE(xb::FromJulian(xb::kLastJulianDay + 1, y, m, d));
    EXPECT_EQ(y * 100 + m * 10 + d, 777);
}

struct TextCase {
    const char* text;
    bool accepted;
    int32_t jd; // expected when accepted
};

// The two-digit years assume an epoch of 1960: 60..99 fall in the 1900s and 00..59 in the 2000s.
// Text made only of spaces and slashes, and empty text, is accepted as the blank date.
const TextCase kTexts[] = {
    {"01/01/2000", true, 2451545},
    {"1/1/2000", true, 2451545},
    {" 01/01/2000 ", true, 2451545},
    {"02/29/2000", true, 2451604},
    {"02/05/61", true, 2437336},   // 1961: at or after the epoch
    {"02/05/03", true, 2452676},   // 2003: before the epoch's two digits
    {"12/31/59", true, 2473459},   // 2059
    {"01/01/60", true, 2436935},   // 1960, the epoch itself
    {"1/2/3", true, 2452642},      // 01/02/2003
    {"02/05/0061", true, 1743376}, // four digits are taken as they are
    {"  /  /    ", true, xb::kBlankDate},
    {"", true, xb::kBlankDate},
    {"02/30/2001", false, 0},
    {"02/29/1900", false, 0},
    {"13/01/2001", false, 0},
    {"00/10/2001", false, 0},
    {"01/00/2001", false, 0},
    {"01/01/0000", false, 0},
    {"01/01/10000", false, 0},
    {"2001-01-01", false, 0},
    {"01/01", false, 0},
    {"01/01/2001/", false, 0},
    {"1x/01/2001", false, 0},
    {"123/01/2001", false, 0},
    {"01/01/20 01", false, 0},
    {"//", true, xb::kBlankDate},
};

// jd starts at -1, so a refused text must leave it untouched and an accepted one must set it.
TEST(XbDate, TextToJulian) {
    for (const auto& c : kTexts) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        int32_t jd = -1;
        EXPECT_EQ(xb::TextToJulian(c.text, jd), c.accepted);
        EXPECT_EQ(jd, c.accepted ? c.jd : -1);
    }
}

// With the epoch at 1930, "29" is below the epoch's two digits and becomes 2029, while "30" equals
// them and stays 1930.
TEST(XbDate, TwoDigitYearsFollowTheEpochSetting) {
    xb::DateSettings settings;
    settings.epoch = 1930;
    int32_t jd = 0;
    ASSERT_TRUE(xb::TextToJulian("06/15/29", jd, settings));
    EXPECT_EQ(jd, xb::JulianDay(2029, 6, 15));
    ASSERT_TRUE(xb::TextToJulian("06/15/30", jd, settings));
    EXPECT_EQ(jd, xb::JulianDay(1930, 6, 15));
}

// Formats as zero-padded MM/DD/YYYY; the blank date and day numbers outside the calendar give the
// blank template. With century off the year has two digits and the blank template shrinks to eight
// characters.
TEST(XbDate, JulianToText) {
    EXPECT_EQ(xb::JulianToText(2451545), "01/01/2000");
    EXPECT_EQ(xb::JulianToText(xb::JulianDay(1961, 2, 5)), "02/05/1961");
    EXPECT_EQ(xb::JulianToText(xb::JulianDay(9999, 12, 31)), "12/31/9999");
    EXPECT_EQ(xb::JulianToText(xb::JulianDay(33, 7, 4)), "07/04/0033");
    EXPECT_EQ(xb::JulianToText(xb::kBlankDate), "  /  /    ");
    EXPECT_EQ(xb::JulianToText(-1), "  /  /    ");
    EXPECT_EQ(xb::JulianToText(xb::kLastJulianDay + 1), "  /  /    ");
    xb::DateSettings shortYears;
    shortYears.century = false;
    EXPECT_EQ(xb::JulianToText(xb::JulianDay(2003, 2, 5), shortYears), "02/05/03");
    EXPECT_EQ(xb::JulianToText(xb::kBlankDate, shortYears), "  /  /  ");
}

TEST(XbDate, TextRoundTrip) {
    // The range runs from December 1959 through February 1961, across the epoch year 1960, so
    // four-digit formatting followed by parsing must return the same day.
    for (int32_t jd = xb::JulianDay(1959, 12, 1); jd < xb::JulianDay(1961, 3, 1); ++jd) {
        int32_t back = 0;
        ASSERT_TRUE(xb::TextToJulian(xb::JulianToText(jd), back));
        ASSERT_EQ(back, jd);
    }
}

struct DtosCase {
    const char* text;
    bool accepted;
    int32_t jd;
};

// Only exactly eight digits, eight spaces or empty text pass; a wrong length, an inner space or
// separators fail.
const DtosCase kDtos[] = {
    {"20000101", true, 2451545},
    {"00010101", true, 1721426},
    {"99991231", true, 5373484},
    {"20000229", true, 2451604},
    {"        ", true, xb::kBlankDate},
    {"", true, xb::kBlankDate},
    {"19000229", false, 0},
    {"20001301", false, 0},
    {"00000101", false, 0},
    {"2000010", false, 0},
    {"200001011", false, 0},
    {"2000 101", false, 0},
    {" 2000010", false, 0},
    {"2000-1-1", false, 0},
};

TEST(XbDate, DtosToJulian) {
    for (const auto& c : kDtos) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        int32_t jd = -1;
        EXPECT_EQ(xb::DtosToJulian(c.text, jd), c.accepted);
        EXPECT_EQ(jd, c.accepted ? c.jd : -1);
    }
}

TEST(XbDate, DtosRoundTrip) {
    EXPECT_EQ(xb::JulianToDtos(2451545), "20000101");
    EXPECT_EQ(xb::JulianToDtos(xb::JulianDay(1, 1, 1)), "00010101");
    EXPECT_EQ(xb::JulianToDtos(xb::kBlankDate), "        ");
    EXPECT_EQ(xb::JulianToDtos(-3), "        ");
    // The range crosses February 1900, a century year without a leap day, so 02/28 must be
    // followed directly by 03/01.
    for (int32_t jd = xb::JulianDay(1899, 12, 25); jd < xb::JulianDay(1900, 3, 5); ++jd) {
        int32_t back = 0;
        const std::string text = xb::JulianToDtos(jd);
        ASSERT_TRUE(xb::DtosToJulian(text, back)) << text;
        ASSERT_EQ(back, jd);
    }
}

} // namespace
