/*
 * Reads number text leniently and writes doubles with a fixed count of decimals, rounding on the
 * value's 15-significant-digit decimal form rather than on its binary value. ParseNumber skips
 * blanks and a sign and hands the rest to std::from_chars. FormatFixed splits the value into
 * decimal digits and a power of ten, rounds that digit list, then writes it place by place. The
 * string and field forms call it with a stack buffer.
 */
#include "xbase/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace xb {

namespace {

constexpr int kMaxDecimals = 30;
// Room for the integer part of the largest double, the point and kMaxDecimals decimals.
constexpr size_t kFormatRoom = 400;
// Significant digits kept before rounding: enough to give back any value typed with up
// to 15 digits, few enough to hide the binary representation error.
constexpr int kSignificantDigits = 15;

} // namespace

double ParseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // std::from_chars would read "inf" and "nan" text, so a number must start with a digit or a
    // point; anything else, or a sign alone, reads as 0.
    if (i == text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // A magnitude too large for a double reads as infinity, and the sign is applied below.
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    return negative ? -value : value;
}

size_t FormatFixed(double value, int decimals, char* out, size_t capacity) {
    if (!std::isfinite(value) || decimals < 0 || decimals > kMaxDecimals)
        return 0;
    // The value as significant digits d[0..n-1], d[0] standing at the power `top` of ten.
    int digit[kSignificantDigits + 1];
    int n = 0;
    int top = 0;
    if (value != 0.0) {
        char sci[40];
        // Precision 14 gives 15 significant digits, for example "2.67500000000000e+00". The loop
        // keeps the digits and skips the point; the exponent, read past any '+', becomes top.
        const auto result = std::to_chars(sci, sci + sizeof sci, std::fabs(value),
                                          std::chars_format::scientific, kSignificantDigits - 1);
        const char* p = sci;
        for (; p < result.ptr && *p != 'e'; ++p) {
            if (*p != '.')
                digit[n++] = *p - '0';
        }
        std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, top);
    }
    // Round half away from zero after the last decimal wanted.
    const int keep = top + decimals + 1;
    if (keep < 0) {
        n = 0;
    } else if (keep < n) {
        const bool up = digit[keep] >= 5;
        n = keep;
        if (up) {
            int i = n - 1;
            while (i >= 0 && digit[i] == 9)
                digit[i--] = 0;
            if (i >= 0) {
                ++digit[i];
            } else {
                // The carry ran through all digits, for example 9.995 to "10.00": the digits shift
                // right, a leading 1 is added and the power rises by one. digit has one spare slot
                // for this.
                for (int j = n; j > 0; --j)
                    digit[j] = digit[j - 1];
                digit[0] = 1;
                ++n;
                ++top;
            }
        }
    }
    // Trailing zeros are dropped, so n is 0 exactly when the rounded value is zero; digitAt writes
    // '0' for any place outside the list.
    while (n > 0 && digit[n - 1] == 0)
        --n;

    const auto digitAt = [&](int place) {
        const int index = top - place;
        return static_cast<char>('0' + (index >= 0 && index < n ? digit[index] : 0));
    };
    // The sign is written only when digits remain, so -0.001 with two decimals gives "0.00", not
    // "-0.00".
    const bool negative = value < 0 && n > 0;
    const int integerDigits = top >= 0 && n > 0 ? top + 1 : 1;
    const size_t length = (negative ? 1 : 0) + integerDigits + (decimals > 0 ? 1 + decimals : 0);
    if (length > capacity)
        return 0;
    char* p = out;
    if (negative)
        *p++ = '-';
    for (int place = integerDigits - 1; place >= 0; --place)
        *p++ = digitAt(place);
    if (decimals > 0) {
        *p++ = '.';
        for (int place = -1; place >= -decimals; --place)
            *p++ = digitAt(place);
    }
    return length;
}

std::string FormatFixed(double value, int decimals) {
    char text[kFormatRoom];
    return std::string(text, FormatFixed(value, decimals, text, sizeof text));
}

bool FormatNumberField(double value, int width, int decimals, char* out) {
    char text[kFormatRoom];
    const size_t length = FormatFixed(value, decimals, text, sizeof text);
    const size_t room = width > 0 ? static_cast<size_t>(width) : 0;
    // A width of zero or below writes nothing and fails. A value too long gets stars, for example
    // 12345.6 in width 5 with one decimal gives "*****".
    if (length == 0 || length > room) {
        std::memset(out, '*', room);
        return false;
    }
    std::memset(out, ' ', room - length);
    std::memcpy(out + room - length, text, length);
    return true;
}

} // namespace xb
