/*
 * Converts between the bytes of one field in a record image and the text the engine's table
 * classes show, and turns Env() settings into the date and lock rules. FieldTextValue reads by
 * field type: character bytes are trimmed and turned from CP1252 into UTF-8, dates go through a
 * Julian day number and DateRules, and logicals give "T", "F" or empty. StoreFieldText writes the
 * other way and raises the bad-value error through BadValue when the text cannot be stored.
 * DateRules and EnvLockRules read Env() on every call, so a changed setting applies from the next
 * call on.
 */
#include "engine/FieldText.h"

#include "engine/TblEngine.h"

#include "engine/Cp1252.h"
#include "engine/Driver.h"
#include "engine/FileLayer.h"
#include "engine/Messages.h"
#include "engine/OpenTable.h"
#include "xbase/Numbers.h"
#include "xbase/RecordLayout.h"
#include "xbase/XbDate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace tbl::detail {

xb::DateSettings DateRules() {
    return xb::DateSettings{Env().Century, Env().Epoch};
}

files::LockRules EnvLockRules() {
    files::LockRules rules;
    rules.timeoutSeconds = Env().LockTimeoutSeconds;
    rules.prompt = Env().LockPrompt;
    rules.retries = Env().LockRetries;
    return rules;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // The last non-blank always exists once a first one was found; for "  ab " first is 2 and last
    // is 3, giving a length of 2 and "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsBlank(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

// True when the text is a whole number text (optional sign, digits, optional decimals).
bool IsNumberText(const std::string& text) {
    const std::string t = Trim(text);
    // A leading sign is skipped before the digit scan.
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A sign or a point alone has no digit and is refused; "12." and ".5" pass, while "1.2.3"
    // fails at its second point.
    return digits;
}

[[noreturn]] void BadValue(const std::string& value, const xb::Field& field) {
    ThrowEngineError(errBadValue, "'" + value + "' for field " + field.name);
}

// The text of a field as TField::TextValue gives it.
std::string FieldTextValue(const std::uint8_t* record, const xb::Field& field) {
    const std::string_view bytes = xb::FieldBytes(record, field);
    switch (field.type) {
    case 'C':
        return Cp1252ToUtf8(TrimRight(std::string(bytes)));
    case 'D':
        return IsBlank(bytes) ? std::string()
                              : xb::JulianToText(xb::ReadDate(record, field), DateRules());
    case 'L':
        // A '?' marks an unset logical, which reads as empty text like a blank one.
        if (IsBlank(bytes) || bytes[0] == '?') {
            return {};
        }
        return xb::ReadLogical(record, field) ? "T" : "F";
    default:
        return Trim(std::string(bytes));
    }
}

// Stores text in a field by its type; an empty text blanks the field.
void StoreFieldText(std::uint8_t* record, const xb::Field& field, const std::string& text) {
    const std::string trimmed = Trim(text);
    switch (field.type) {
    case 'C':
        // The untrimmed text is written, so leading blanks are kept in a character field.
        xb::WriteText(record, field, Utf8ToCp1252(text));
        return;
    case 'N':
        if (trimmed.empty()) {
            std::memset(record + field.offset, ' ', field.width);
            return;
        }
        // ParseNumber runs only on text that passed IsNumberText; a WriteNumber that returns false
        // raises the same bad-value error.
        if (!IsNumberText(trimmed) || !xb::WriteNumber(record, field, xb::ParseNumber(trimmed))) {
            BadValue(text, field);
        }
        return;
    case 'D': {
        std::int32_t jd = xb::kBlankDate;
        // The text is tried first as a date under DateRules, then in its trimmed form through
        // DtosToJulian; the bad-value error is raised only when both fail.
        if (!xb::TextToJulian(text, jd, DateRules()) && !xb::DtosToJulian(trimmed, jd)) {
            BadValue(text, field);
        }
        xb::WriteDate(record, field, jd);
        return;
    }
    // Every other field type is stored as a logical: a first character in "TtYy" gives true, so
    // "yes" is true, while "N" or "1" is false.
    default:
        if (trimmed.empty()) {
            record[field.offset] = ' ';
            return;
        }
        xb::WriteLogical(record, field, std::strchr("TtYy", trimmed[0]) != nullptr);
        return;
    }
}

} // namespace tbl::detail
