/*
 * Run-time conversions between text and values used throughout the program.
 * A failed conversion throws EConvertError carrying the message the user sees.
 */
#ifndef SORTILAN_KIT_CONVERSIONS_H
#define SORTILAN_KIT_CONVERSIONS_H

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace kit {

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

/* Decimal digits with an optional leading "+" or "-" to an int; blanks before and after
 * are ignored. Anything else, or a value outside the int range, throws EConvertError
 * "'<text>' is not a valid integer value". */
int TextToInteger(const QString& text);

/* Decimal, "-" for negatives, no leading zeros or blanks. */
QString IntegerToText(int64_t value);

/* `value` with `decimals` decimals (rounded half away from zero), right-aligned with
 * leading blanks to at least `width` characters. */
QString RealToFixedText(double value, int decimals, int width);

/* "mm/dd/yyyy" of a julian day number; the blank date (0), or a number that is not a
 * date, gives "  /  /    ". */
QString DateToText(int32_t julian);

/* The julian day number of month/day/year text separated by "/" (two-digit years are
 * completed with the epoch 1960). A blank text or one that is not a calendar date throws
 * EConvertError "'<text>' is not a valid date". */
int32_t TextToDate(const QString& text);

/* Decimal text with an optional sign, decimal point and exponent ("12", "-0.5", "1.5E2") to a
 * double; blanks before and after are ignored. Anything else, or a value that is not finite,
 * throws EConvertError "'<text>' is not a valid floating point value". */
double TextToFloat(const QString& text);

/* The nearest integer, halves to the even neighbour (12.5 gives 12, 13.5 gives 14). Values
 * beyond the int64 range give its ends; not-a-number gives 0. */
int64_t RoundToNearest(double value);

} // namespace kit

#endif
