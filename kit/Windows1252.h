// Windows-1252 text, the code page of the lottery definition and settings files, by a table of
// our own so that nothing depends on the codecs Qt was built with.
#ifndef SORTILAN_KIT_WINDOWS1252_H
#define SORTILAN_KIT_WINDOWS1252_H

#include <QByteArray>
#include <QString>

namespace kit {

// Characters the code page lacks become '?'.
QByteArray ToWindows1252(const QString& text);
// The five unassigned bytes become U+FFFD.
QString FromWindows1252(const QByteArray& bytes);

} // namespace kit

#endif
