/*
 * Dates of the table layer.
 *
 * A date is held as its julian day number: the day of the year plus the days of all
 * earlier years of the (proleptic) Gregorian calendar from year 1, plus 1,721,425, so
 * that 1 January 2000 is day 2,451,545. The blank (empty) date is day 0. Years 1 to 9999
 * are representable.
 *
 * Dates are shown as American text, mm/dd/yyyy (the blank date as "  /  /    "), and
 * are stored in table records as eight digits yyyymmdd (the blank date as eight blanks).
 */
#ifndef SORTILAN_XBASE_XBDATE_H
#define SORTILAN_XBASE_XBDATE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

constexpr int32_t kBlankDate = 0;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
/* Day numbers of 1 January of year 1 and 31 December 9999. */
constexpr int32_t kFirstJulianDay = 1721426;
constexpr int32_t kLastJulianDay = 5373484;

/* How two-digit years are read and whether years are shown with four digits. */
struct DateSettings {
    bool century = true; // show four-digit years
    int epoch = 1960;    // a two-digit year yy means the first year >= epoch ending in yy
};

bool IsLeapYear(int year);

/* True when year/month/day is a real calendar date within kMinYear..kMaxYear. */
bool IsValidDate(int year, int month, int day);

/* Julian day number of a valid date; kBlankDate when the date is not valid. */
int32_t JulianDay(int year, int month, int day);

/* Calendar date of a julian day number; false (and y/m/d untouched) for the blank date
 * and for day numbers outside kMinYear..kMaxYear. */
bool FromJulian(int32_t jd, int& year, int& month, int& day);

/* "mm/dd/yyyy" (or "mm/dd/yy" with century off); the blank date and day numbers that are
 * not a date give the blank text "  /  /    " ("  /  /  " with century off). */
std::string JulianToText(int32_t jd, const DateSettings& settings = {});

/*
 * Reads month/day/year separated by "/": month and day of one or two digits, the year
 * of one or two digits (completed with the epoch: with epoch 1960 "61" is 1961 and "03"
 * is 2003) or of three or four digits (taken as it is). Blanks around the text and
 * around each number are ignored. A text made only of blanks and "/" is the blank date
 * (jd = kBlankDate, true). False (jd untouched) for anything else, including dates not
 * in the calendar such as 02/30/2001.
 */
bool TextToJulian(std::string_view text, int32_t& jd, const DateSettings& settings = {});

/* The stored form: eight digits yyyymmdd; the blank date (or a day number that is not a
 * date) gives eight blanks. */
std::string JulianToDtos(int32_t jd);

/* Writes the stored form into out[0..7] without allocating. */
void JulianToDtos(int32_t jd, char* out);

/* Reads the stored form: eight blanks (or an empty text) is the blank date; eight digits
 * forming a valid date give its day number; anything else is refused (false, jd
 * untouched). */
bool DtosToJulian(std::string_view text, int32_t& jd);

} // namespace xb

#endif
