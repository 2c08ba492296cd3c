// What the engine's table code shares below its public classes: the engine settings as the
// date and lock rules want them, and the text of a field in a record image (read blank-trimmed,
// written padded or refused when it does not fit the field).
#ifndef SORTILAN_ENGINE_FIELDTEXT_H
#define SORTILAN_ENGINE_FIELDTEXT_H

#include "engine/FileLayer.h"
#include "xbase/RecordLayout.h"
#include "xbase/XbDate.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tbl::detail {

// The engine settings as the date and lock code take them.
xb::DateSettings DateRules();
files::LockRules EnvLockRules();

// Text without trailing blanks; without blanks at either end.
std::string TrimRight(std::string text);
std::string Trim(const std::string& text);
// True when every byte is a blank.
bool IsBlank(std::string_view bytes);
// True when the text is a whole number text (optional sign, digits, optional decimals).
bool IsNumberText(const std::string& text);

// Raises the engine's bad-value error for `value` in `field`.
[[noreturn]] void BadValue(const std::string& value, const xb::Field& field);

// The text of a field as TField::TextValue gives it.
std::string FieldTextValue(const std::uint8_t* record, const xb::Field& field);
// Stores text in a field by its type; an empty text blanks the field.
void StoreFieldText(std::uint8_t* record, const xb::Field& field, const std::string& text);

} // namespace tbl::detail

#endif
