// Windows-1252, the code page of text inside table fields.
#ifndef SORTILAN_ENGINE_CP1252_H
#define SORTILAN_ENGINE_CP1252_H

#include <string>

namespace tbl {

// UTF-8 to Windows-1252; characters the code page lacks (and malformed bytes) become '?'.
std::string Utf8ToCp1252(const std::string& utf8);
// Windows-1252 to UTF-8; the five unassigned bytes map to U+FFFD.
std::string Cp1252ToUtf8(const std::string& cp1252);

} // namespace tbl

#endif
