// Making a ready-made drawing file set from a source file, through the program's own table
// engine, index driver and definition code.
#ifndef SORTILAN_TOOLS_DRAWSETWRITER_H
#define SORTILAN_TOOLS_DRAWSETWRITER_H

#include "tools/drawsets/DrawSource.h"

#include <QString>

namespace drawsets {

// Reads and checks `sourcePath`, then writes the set (<stem>.DBF with its drawings,
// <stem>.NSX with DATETAG, <stem>.INF) into `dataFolder`. The files are made in a scratch
// folder and moved into place only when all three are whole, so a failure leaves the
// folder as it was. Returns the stem; raises ESourceError for a bad source and
// std::runtime_error for a failure to write.
QString MakeDrawSet(const QString& sourcePath, const QString& dataFolder);

} // namespace drawsets

#endif
