#pragma once

// Where the program keeps its files: the folder of the executable, with data/ and wheels/
// below it. Tests point it at a temporary folder.

#include <QString>

namespace kit {

// Folder of the executable (or the one set by SetProgramFolder), with a trailing "/".
QString ProgramFolder();
// Overrides the program folder; an empty folder restores the executable's folder.
void SetProgramFolder(const QString& folder);
// ProgramFolder() + "data/"
QString DataDirectory();
// ProgramFolder() + "wheels/"
QString WheelsDirectory();
// The path of the file in `folder` whose name matches `name` without regard to case (an exact
// match wins); empty when there is none. `name` is a bare file name.
QString FindFileNoCase(const QString& folder, const QString& name);

} // namespace kit
