/*
 * Converts dates between calendar year/month/day, julian day numbers, display text and the
 * eight-digit stored form. JulianDay and FromJulian are inverses over years 1 to 9999, built on
 * the Gregorian 400-, 100-, 4- and 1-year cycles. The readers (TextToJulian, DtosToJulian) parse,
 * check with IsValidDate, then call JulianDay. The writers call FromJulian and fall back to blank
 * text when it refuses the number. Only constant tables are shared.
 */
#include "xbase/XbDate.h"

#include <cstdio>

namespace xb {

namespace {

constexpr int32_t kJulianOffset = 1721425;
// Indexed by month 1..12 with slot 0 unused, giving the days of a common year before that month;
// callers add the leap day themselves for months after February.
constexpr int kDaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int DaysInMonth(int year, int month) {
    static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month];
}

/* Days of all years 1..year-1. */
constexpr int32_t DaysBeforeYear(int year) {
    const int32_t y = year - 1;
    // Example: year 2000 gives y = 1999, so 729635 + 499 - 19 + 4 = 730119; JulianDay(2000,1,1) is
    // then 1 + 730119 + 1721425 = 2451545.
    return y * 365 + y / 4 - y / 100 + y / 400;
}

// These asserts tie the header's range constants to this arithmetic, so changing either side fails
// to compile.
static_assert(kFirstJulianDay == kJulianOffset + 1);
static_assert(kLastJulianDay == kJulianOffset + DaysBeforeYear(kMaxYear + 1));

bool IsBlank(char c) {
    return c == ' ';
}

/* Reads one run of digits with blanks around it; false when there is no digit or more
 * than maxDigits. */
bool ReadNumber(std::string_view part, int maxDigits, int& value, int& digits) {
    size_t i = 0;
    while (i < part.size() && IsBlank(part[i]))
        ++i;
    value = 0;
    digits = 0;
    while (i < part.size() && part[i] >= '0' && part[i] <= '9') {
        // The count is checked before accumulating, so with at most four digits the value stays
        // below 10000.
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (part[i] - '0');
        ++i;
    }
    while (i < part.size() && IsBlank(part[i]))
        ++i;
    // Two runs such as "1 2" fail because the second run is never consumed and i stops short of
    // the end.
    return digits > 0 && i == part.size();
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidDate(int year, int month, int day) {
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int32_t JulianDay(int year, int month, int day) {
    if (!IsValidDate(year, month, day))
        return kBlankDate;
    const int32_t dayOfYear =
        kDaysBeforeMonth[month] + (month > 2 && IsLeapYear(year) ? 1 : 0) + day;
    return dayOfYear + DaysBeforeYear(year) + kJulianOffset;
}

bool FromJulian(int32_t jd, int& year, int& month, int& day) {
    if (jd < kFirstJulianDay || jd > kLastJulianDay)
        return false;
    // Example: jd 2451545 gives n = 730119, then n400 = 4, n100 = 3, n4 = 24, n1 = 3 and rest 0,
    // which is 1 January 2000.
    const int32_t n = jd - kJulianOffset - 1; // days since 1 January of year 1
    // Whole 400-, 100-, 4- and 1-year cycles before the date.
    const int32_t n400 = n / 146097;
    int32_t rest = n % 146097;
    int32_t n100 = rest / 36524;
    // On the last day of a 400-year cycle (rest 146096) the division gives 4; clamping keeps that
    // day as day 366 of the cycle's leap fourth century. The n1 clamp does the same for day 1460
    // of a 4-year cycle.
    if (n100 == 4)
        n100 = 3;
    rest -= n100 * 36524;
    const int32_t n4 = rest / 1461;
    rest %= 1461;
    int32_t n1 = rest / 365;
    if (n1 == 4)
        n1 = 3;
    rest -= n1 * 365;
    const int y = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    int m = 1;
    // Advances while rest has reached the first day of the next month, adding the leap day from
    // March on.
    while (m < 12 && rest >= kDaysBeforeMonth[m + 1] + (m + 1 > 2 && IsLeapYear(y) ? 1 : 0))
        ++m;
    const int before = kDaysBeforeMonth[m] + (m > 2 && IsLeapYear(y) ? 1 : 0);
    year = y;
    month = m;
    day = static_cast<int>(rest - before + 1);
    return true;
}

std::string JulianToText(int32_t jd, const DateSettings& settings) {
    int y = 0, m = 0, d = 0;
    if (!FromJulian(jd, y, m, d))
        return settings.century ? "  /  /    " : "  /  /  ";
    char text[16];
    if (settings.century)
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/%02d", m, d, y % 100);
    return text;
}

bool TextToJulian(std::string_view text, int32_t& jd, const DateSettings& settings) {
    // Empty text also counts as blank here.
    if (text.find_first_not_of(" /") == std::string_view::npos) {
        jd = kBlankDate;
        return true;
    }
    const size_t slash1 = text.find('/');
    if (slash1 == std::string_view::npos)
        return false;
    const size_t slash2 = text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos || text.find('/', slash2 + 1) != std::string_view::npos)
        return false;
    int month = 0, day = 0, year = 0, digits = 0;
    if (!ReadNumber(text.substr(0, slash1), 2, month, digits) ||
        !ReadNumber(text.substr(slash1 + 1, slash2 - slash1 - 1), 2, day, digits) ||
        !ReadNumber(text.substr(slash2 + 1), 4, year, digits))
        return false;
    // digits still holds the year's count, since the year is read last. With epoch 1960: "03"
    // becomes 1903, below 1960, so 2003; "61" becomes 1961.
    if (digits <= 2) {
        // The first year at or after the epoch that ends in these two digits.
        const int century = settings.epoch - settings.epoch % 100;
        year += century;
        if (year < settings.epoch)
            year += 100;
    }
    if (!IsValidDate(year, month, day))
        return false;
    jd = JulianDay(year, month, day);
    return true;
}

void JulianToDtos(int32_t jd, char* out) {
    int y = 0, m = 0, d = 0;
    if (!FromJulian(jd, y, m, d)) {
        for (int i = 0; i < 8; ++i)
            out[i] = ' ';
        return;
    }
    // Each value is written right to left in its fixed width with leading zeros; no terminator is
    // written, so out needs exactly eight chars.
    const int digits[3][2] = {{y, 4}, {m, 2}, {d, 2}};
    int pos = 0;
    for (const auto& [value, width] : digits) {
        int v = value;
        for (int i = width - 1; i >= 0; --i) {
            out[pos + i] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        pos += width;
    }
}

std::string JulianToDtos(int32_t jd) {
    std::string text(8, ' ');
    JulianToDtos(jd, text.data());
    return text;
}

bool DtosToJulian(std::string_view text, int32_t& jd) {
    // The blank check comes before the size check so an empty text is accepted.
    if (text.empty() || text == "        ") {
        jd = kBlankDate;
        return true;
    }
    if (text.size() != 8)
        return false;
    int value[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value[i] = text[i] - '0';
    }
    const int year = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
    const int month = value[4] * 10 + value[5];
    const int day = value[6] * 10 + value[7];
    if (!IsValidDate(year, month, day))
        return false;
    jd = JulianDay(year, month, day);
    return true;
}

} // namespace xb
