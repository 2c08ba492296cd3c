// Shared helpers of the engine tests: a temporary folder and small tables made by code.
#ifndef SORTILAN_TESTS_ENGINE_ENGINETESTSUPPORT_H
#define SORTILAN_TESTS_ENGINE_ENGINETESTSUPPORT_H

#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace enginetest {

// A folder that lives as long as the test.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A drawing-style table: DRAWDATE D 8 and P1..Pn C 2.
inline void CreateDrawingTable(const std::string& path, int numbers = 6) {
    tbl::TEngine engine;
    ASSERT_TRUE(engine.CreateNew(path, 3, numbers + 1));
    ASSERT_TRUE(engine.CreateField("DRAWDATE", "D", 8, 0));
    for (int i = 1; i <= numbers; ++i) {
        ASSERT_TRUE(engine.CreateField("P" + std::to_string(i), "C", 2, 0));
    }
    ASSERT_TRUE(engine.CreateExec());
}

// Appends one drawing: date text mm/dd/yyyy and the numbers as text.
inline void AppendDrawing(tbl::TTable& table, const std::string& date,
                          const std::vector<std::string>& numbers) {
    tbl::TEngine engine(&table);
    table.AppendBlankRecord();
    engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, date);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        engine.ReplaceField("P" + std::to_string(i + 1), tbl::TEngine::rfText, numbers[i]);
    }
    table.PostEdit();
}

// Opens `file` in `folder` (shared unless told otherwise).
inline void OpenTable(tbl::TTable& table, const std::string& folder, const std::string& file,
                      bool exclusive = false) {
    table.DatabaseName = folder;
    table.TableName = file;
    table.Exclusive = exclusive;
    table.Open();
}

// The index driver of this build (the sanitized one); "" when the build has none.
inline const char* TestIndexDriver() {
#ifdef SORTILAN_TEST_DRIVER
    return SORTILAN_TEST_DRIVER;
#else
    return "";
#endif
}

} // namespace enginetest

#endif
