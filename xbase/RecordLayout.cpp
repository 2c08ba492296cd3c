/*
 * Builds a table's field list and reads and writes single fields in a record buffer. AddField
 * gives each new field the offset where the record currently ends, starting after the deletion
 * flag byte, so offsets follow the order of declaration. The readers and writers take a Field from
 * the layout and touch only its width of bytes from its offset. Numbers go through ParseNumber and
 * FormatNumberField, and dates through the julian day conversions.
 */
#include "xbase/RecordLayout.h"

#include "xbase/Numbers.h"
#include "xbase/XbDate.h"

#include <cstring>

namespace xb {

namespace {

// Only ASCII letters change, so field names match without regard to case in ASCII alone.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

bool WidthSuitsType(char type, int width, int decimals) {
    switch (type) {
    case 'C':
        return width >= 1 && width <= 255 && decimals == 0;
    case 'N':
        return width >= 1 && width <= 254 && decimals >= 0 && decimals < width && decimals <= 30;
    case 'D':
        return width == 8 && decimals == 0;
    case 'L':
        return width == 1 && decimals == 0;
    default:
        return false;
    }
}

} // namespace

bool RecordLayout::AddField(std::string_view name, char type, int width, int decimals) {
    type = UpperAscii(type);
    // FindField compares without regard to case, so "name" is refused once "NAME" exists.
    if (name.empty() || name.size() > kMaxFieldNameLength || !IsLetter(name[0]) ||
        FindField(name) != 0 || !WidthSuitsType(type, width, decimals))
        return false;
    for (char c : name) {
        if (!IsNameChar(c))
            return false;
    }
    // The sum is taken in int, so it cannot wrap the uint16_t length. For example, 65,400 + 200 is
    // refused.
    if (recordLength + width > 65535)
        return false;
    Field field;
    field.name.reserve(name.size());
    for (char c : name)
        field.name += UpperAscii(c);
    field.type = type;
    field.width = static_cast<uint8_t>(width);
    field.decimals = static_cast<uint8_t>(decimals);
    // The first field starts at 1, after the deletion flag. For example, C 10 then N 5 get offsets
    // 1 and 11, and recordLength becomes 16.
    field.offset = recordLength;
    fields.push_back(std::move(field));
    recordLength = static_cast<uint16_t>(recordLength + width);
    return true;
}

int RecordLayout::FindField(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (SameName(fields[i].name, name))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool RecordLayout::IsConsistent() const {
    for (const Field& field : fields) {
        // An offset of 0 would overlap the deletion flag.
        if (field.offset < 1 || field.offset + field.width > recordLength)
            return false;
    }
    return true;
}

void BlankRecord(uint8_t* record, const RecordLayout& layout) {
    // Byte 0 also becomes ' ', which is kRecordPresent.
    std::memset(record, ' ', layout.recordLength);
}

bool IsDeleted(const uint8_t* record) {
    return record[0] == kRecordDeleted;
}

std::string_view FieldBytes(const uint8_t* record, const Field& field) {
    return {reinterpret_cast<const char*>(record + field.offset), field.width};
}

std::string ReadText(const uint8_t* record, const Field& field) {
    return std::string(FieldBytes(record, field));
}

double ReadNumber(const uint8_t* record, const Field& field) {
    return ParseNumber(FieldBytes(record, field));
}

int32_t ReadDate(const uint8_t* record, const Field& field) {
    int32_t jd = kBlankDate;
    // jd starts as kBlankDate, so that is the result whenever DtosToJulian stores no day. substr
    // keeps at most the 8 date bytes.
    DtosToJulian(FieldBytes(record, field).substr(0, 8), jd);
    return jd;
}

bool ReadLogical(const uint8_t* record, const Field& field) {
    // A zero-width field reads no byte.
    if (field.width == 0)
        return false;
    const uint8_t c = record[field.offset];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void WriteText(uint8_t* record, const Field& field, std::string_view text) {
    // For example, "AB" in a width-5 field becomes "AB   ".
    const size_t length = text.size() < field.width ? text.size() : field.width;
    std::memcpy(record + field.offset, text.data(), length);
    std::memset(record + field.offset + length, ' ', field.width - length);
}

bool WriteNumber(uint8_t* record, const Field& field, double value) {
    // 256 bytes hold any width, which is at most 255. On failure only this buffer receives the
    // stars, and the record is left as it was.
    char text[256];
    if (!FormatNumberField(value, field.width, field.decimals, text))
        return false;
    std::memcpy(record + field.offset, text, field.width);
    return true;
}

bool WriteDate(uint8_t* record, const Field& field, int32_t jd) {
    int y = 0, m = 0, d = 0;
    // FromJulian serves only as a validity check, and its y, m and d are discarded. A field
    // narrower than 8 is refused because JulianToDtos writes 8 bytes.
    if (field.width < 8 || (jd != kBlankDate && !FromJulian(jd, y, m, d)))
        return false;
    JulianToDtos(jd, reinterpret_cast<char*>(record + field.offset));
    return true;
}

void WriteLogical(uint8_t* record, const Field& field, bool value) {
    if (field.width > 0)
        record[field.offset] = value ? 'T' : 'F';
}

} // namespace xb
