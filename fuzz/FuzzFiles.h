// What every fuzz target shares: a folder of the process's own for the files it writes, and
// the failure that libFuzzer reports.
#ifndef SORTILAN_FUZZ_FUZZFILES_H
#define SORTILAN_FUZZ_FUZZFILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A folder for this process: $TMPDIR (or /tmp) / sortilan-fuzz-<pid>, made on first use.
const std::string& Folder();

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> ReadFile(const std::string& path);

// Reports a fault of the code under test and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

} // namespace fuzz

#endif
