/*
 * Number text of the table layer: reading numbers the dBASE way and writing them with a
 * fixed number of decimals, rounding half away from zero on the value's shortest decimal
 * form (so 2.675 with two decimals is "2.68", as a user expects, not "2.67").
 */
#ifndef SORTILAN_XBASE_NUMBERS_H
#define SORTILAN_XBASE_NUMBERS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace xb {

/* Reads leading blanks, an optional sign, digits and an optional decimal point with
 * digits, and stops at the first other character. No number at all reads as 0. Never
 * allocates. */
double ParseNumber(std::string_view text);

/* Writes `value` with `decimals` (0..30) decimals and no padding into out, which has room
 * for `capacity` bytes; returns the length, or 0 when it does not fit or the value is not
 * finite. No terminator is written. */
size_t FormatFixed(double value, int decimals, char* out, size_t capacity);

/* The same as a string; empty when the value is not finite. */
std::string FormatFixed(double value, int decimals);

/* Writes `value` right-aligned in exactly `width` bytes of out with `decimals` decimals
 * (dBASE numeric field and STR() form). When it does not fit, out is filled with '*' and
 * false is returned. */
bool FormatNumberField(double value, int width, int decimals, char* out);

} // namespace xb

#endif
