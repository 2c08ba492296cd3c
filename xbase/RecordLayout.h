/*
 * The record layout of a dBASE table and the reading and writing of its fields in a
 * record buffer.
 *
 * A record is `recordLength` bytes: byte 0 is the deletion flag (' ' present, '*'
 * deleted), the fields follow one after another in their declared order. Field text
 * follows the dBASE conventions:
 *   C  character: left-aligned, blank-padded to the width;
 *   N  numeric: right-aligned with leading blanks, `decimals` digits after a '.';
 *      an all-blank field reads as 0;
 *   D  date: 8 bytes yyyymmdd, eight blanks for the blank date;
 *   L  logical: 'T' or 'F' when written; 'T', 't', 'Y', 'y' read as true, anything
 *      else (including '?' and a blank, "not set") as false.
 * No function reads or writes outside the field's bytes.
 */
#ifndef SORTILAN_XBASE_RECORDLAYOUT_H
#define SORTILAN_XBASE_RECORDLAYOUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

constexpr uint8_t kRecordPresent = ' ';
constexpr uint8_t kRecordDeleted = '*';
constexpr size_t kMaxFieldNameLength = 10;

struct Field {
    std::string name; // upper case, at most kMaxFieldNameLength characters
    char type;        // 'C', 'N', 'D' or 'L'
    uint8_t width;
    uint8_t decimals; // N only
    uint32_t offset;  // offset in the record; byte 0 is the deletion flag
};

struct RecordLayout {
    std::vector<Field> fields;
    uint16_t recordLength = 1; // the deletion flag plus every field

    /* Appends a field after the last one, name upper-cased, and grows recordLength.
     * False (layout unchanged) when the name is empty, too long, not made of letters,
     * digits and '_' starting with a letter, already present; when the type is not
     * C, N, D or L; when the width does not suit the type (C 1..255, N 1..254 with
     * decimals 0..width-1 and at most 30, D 8, L 1); or when the record would pass
     * 65,535 bytes. */
    bool AddField(std::string_view name, char type, int width, int decimals = 0);

    /* 1-based number of the field with that name (compared without regard to case),
     * 0 when there is none. */
    int FindField(std::string_view name) const;

    /* True when every field lies inside the record after the deletion flag. */
    bool IsConsistent() const;
};

/* Fills the record with blanks: a present record whose fields are all blank. */
void BlankRecord(uint8_t* record, const RecordLayout& layout);

bool IsDeleted(const uint8_t* record);

/* The field's bytes as they are. */
std::string_view FieldBytes(const uint8_t* record, const Field& field);

/* The field's text blank-padded to its width (the bytes as they are). */
std::string ReadText(const uint8_t* record, const Field& field);

/* N: the number (ParseNumber of the field). */
double ReadNumber(const uint8_t* record, const Field& field);

/* D: the julian day number; the blank date and a field that does not hold a valid date
 * read as kBlankDate. */
int32_t ReadDate(const uint8_t* record, const Field& field);

/* L: true for 'T', 't', 'Y', 'y'. */
bool ReadLogical(const uint8_t* record, const Field& field);

/* C: the text left-aligned and blank-padded; a longer text is cut to the width. */
void WriteText(uint8_t* record, const Field& field, std::string_view text);

/* N: the value rounded to the field's decimals, right-aligned. False (field unchanged)
 * when the value does not fit the width or is not finite. */
bool WriteNumber(uint8_t* record, const Field& field, double value);

/* D: yyyymmdd, eight blanks for kBlankDate. False (field unchanged) when jd is neither
 * blank nor a date. */
bool WriteDate(uint8_t* record, const Field& field, int32_t jd);

/* L: 'T' or 'F'. */
void WriteLogical(uint8_t* record, const Field& field, bool value);

} // namespace xb

#endif
