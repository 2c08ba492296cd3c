// Windows-1252, the code page of the text in table fields, definition and settings files: one
// table of our own, so that nothing depends on the codecs a library was built with. Bytes below
// 0x80 and from 0xA0 on are the code points of the same value; 0x80..0x9F map by the table, and
// its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as U+FFFD.
#ifndef SORTILAN_XBASE_CODEPAGE_H
#define SORTILAN_XBASE_CODEPAGE_H

namespace xb {

// The code point a byte stands for.
char32_t Cp1252CodePoint(unsigned char byte);
// The byte of a code point; '?' for one the code page lacks (U+FFFD included).
char Cp1252Byte(char32_t codePoint);

} // namespace xb

#endif
