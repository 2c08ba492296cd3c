/*
 * Converts text to and from integers, reals and dates, with xb doing the date and fixed-point
 * work. Each text-to-value function throws EConvertError quoting the text it refused rather than
 * returning a default.
 */
#include "kit/Conversions.h"

#include "xbase/Numbers.h"
#include "xbase/XbDate.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

// Trims, takes one optional sign, then only digits: "-2147483648" fits, while "2147483648" becomes
// too large once the sign is applied and throws, as do "", "+" and "12a".
int TextToInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    // Accumulate towards the negative end, whose range is the larger one.
    int64_t value = 0;
    const qsizetype firstDigit = i;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        // Once the value is past the int minimum no more digits are taken, so the int64_t cannot
        // overflow; the unread digits then fail the end-of-text test.
        if (c < u'0' || c > u'9' || value < int64_t{std::numeric_limits<int>::min()})
            break;
        value = value * 10 - (c.unicode() - u'0');
    }
    if (!negative)
        value = -value;
    if (i == firstDigit || i != trimmed.size() || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int>(value);
}

QString IntegerToText(int64_t value) {
    return QString::number(value);
}

// Decimals are clamped to 0..30; the text is padded on the left to width but never cut when
// longer.
QString RealToFixedText(double value, int decimals, int width) {
    return QString::fromStdString(xb::FormatFixed(value, std::clamp(decimals, 0, 30)))
        .rightJustified(width, u' ');
}

QString DateToText(int32_t julian) {
    return QString::fromStdString(xb::JulianToText(julian));
}

int32_t TextToDate(const QString& text) {
    int32_t julian = xb::kBlankDate;
    // A text that parses to the blank date is refused too.
    if (!xb::TextToJulian(text.toStdString(), julian) || julian == xb::kBlankDate)
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return julian;
}

double TextToFloat(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = decimal.match(trimmed).hasMatch() ? trimmed.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// NaN gives 0; 2.5 gives 2 and 3.5 gives 4.
int64_t RoundToNearest(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    // -2^63 is itself int64_t's minimum and converts exactly, so only values below it saturate.
    if (value < -limit)
        return std::numeric_limits<int64_t>::min();
    // The default rounding mode rounds halves to even.
    return static_cast<int64_t>(std::nearbyint(value));
}

} // namespace kit
