// The index driver: loading libnsxdrv.so, the callback table handed to it, and calls into
// its entry table.
//
// Key compare and seek adjustment (the engine's collation):
// - EngineCompareKeys compares `length` unsigned bytes, character keys included; the OEM and
//   exact flags do not change a compare over a fixed length.
// - EngineSeekKeyAdjust makes a key sort just after every key that begins with it. The
//   significant part is the whole key, except that for a character key trailing zero bytes
//   (the unused rest of a zero-filled buffer after a partial text) are not part of it. The
//   significant part is raised by one as a big-endian number; when it is all 0xFF (or
//   empty), the rest is filled with 0xFF instead. EngineSeekKeyUndo restores exactly the bytes
//   the last adjustment of that buffer changed.
#ifndef SORTILAN_ENGINE_DRIVER_H
#define SORTILAN_ENGINE_DRIVER_H

#include "xbase/NsxAbi.h"

#include <cstdint>
#include <string>

namespace tbl::driver {

// The driver's entry table, loading the library on first use from Env().DriverPath (or
// libnsxdrv.so in the executable's folder). Throws errDriverLoad naming the file when it is
// missing, lacks its exports or speaks another ABI version.
const NSXENTRIES& Entries();

// The callback table the engine hands to the driver.
const NSXCALLBACKS& Callbacks();

// The folder of the running executable.
std::string ExecutableFolder();
// The driver file that Entries() loads.
std::string DriverFile();

// The calling thread's task record, its settings refreshed from Env().
NSXTASK* Task();

// Throws errDriverEntry when the slot is empty.
void RequireEntry(const void* entry, const char* name);

// After an entry returned `result`: throws the first error raised during the call, even
// when the entry returned success; else a result of 0 throws errDriverFailed naming `what`.
// An error the driver raised as a bare number is worded with the file of `wa` it concerns.
void CheckResult(std::uint16_t result, const char* what, const WORKAREA* wa = nullptr);

// Callbacks, also called directly by the engine and its tests.
std::int16_t EngineCompareKeys(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t length,
                               int oem, int isChar, int exact);
void EngineSeekKeyAdjust(std::uint8_t* key, std::uint16_t length, int isChar);
void EngineSeekKeyUndo(std::uint8_t* key, std::uint16_t length, int isChar);

} // namespace tbl::driver

#endif
