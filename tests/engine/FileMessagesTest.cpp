// What the user reads when a table or its index cannot be used: every message starts with the
// error number, names the file by its full path (one separator between folder and name, even
// when the folder was given with a trailing one) and says why, in a row per case.
#include "EngineTestSupport.h"

#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

using enginetest::AppendDrawing;
using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;

namespace {

namespace fs = std::filesystem;

struct MessageCase {
    const char* name;
    // Damages the set FL649.DBF / FL649.NSX (three drawings, date index) in `folder`.
    std::function<void(const std::string& folder)> damage;
    // The message, with "{dir}" standing for the folder.
    const char* message;
    bool needsPermissions = false; // the case means nothing to a user who may read anything
};

void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

std::string In(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

void Replace(const std::string& path, const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> bytes = ReadAll(path);
    edit(bytes);
    WriteAll(path, bytes);
}

void MakeFolder(const std::string& path) {
    fs::remove(path);
    fs::create_directory(path);
}

const MessageCase kCases[] = {
    {"damaged index",
     [](const std::string& d) {
         Replace(In(d, "FL649.NSX"), [](auto& b) { std::fill(b.begin(), b.begin() + 1024, 0xA5); });
     },
     "800 INDEX RDE index format error : {dir}/FL649.NSX (the index file is damaged)"},
    {"empty index", [](const std::string& d) { WriteAll(In(d, "FL649.NSX"), {}); },
     "2100 File read error : {dir}/FL649.NSX (the file is empty)"},
    {"index cut short after its header",
     [](const std::string& d) { Replace(In(d, "FL649.NSX"), [](auto& b) { b.resize(1024); }); },
     "800 INDEX RDE index format error : {dir}/FL649.NSX (the index file is damaged)"},
    {"index is a folder", [](const std::string& d) { MakeFolder(In(d, "FL649.NSX")); },
     "1800 File open error : {dir}/FL649.NSX (the file is a folder)."},
    {"table is a folder", [](const std::string& d) { MakeFolder(In(d, "FL649.DBF")); },
     "1800 File open error : {dir}/FL649.DBF (the file is a folder)."},
    {"table is a link to itself",
     [](const std::string& d) {
         fs::remove(In(d, "FL649.DBF"));
         fs::create_symlink("FL649.DBF", In(d, "FL649.DBF"));
     },
     "1800 File open error : {dir}/FL649.DBF (Too many levels of symbolic links)."},
    {"unreadable table",
     [](const std::string& d) { fs::permissions(In(d, "FL649.DBF"), fs::perms::none); },
     "1800 File open error : {dir}/FL649.DBF (Permission denied).", true},
    {"no index beside the table", [](const std::string& d) { fs::remove(In(d, "FL649.NSX")); },
     "5700 Order select area invalid : {dir}/FL649.DBF (there is no index file FL649.NSX beside "
     "the table)"},
    {"empty table", [](const std::string& d) { WriteAll(In(d, "FL649.DBF"), {}); },
     "Table file is damaged : {dir}/FL649.DBF (the file is empty)"},
    {"zero-filled tail of the table",
     [](const std::string& d) {
         Replace(In(d, "FL649.DBF"), [](auto& b) { std::fill(b.end() - 32, b.end(), 0); });
     },
     "Table file is damaged : {dir}/FL649.DBF (record 2 of 3 has the deletion flag 0x00 "
     "where a blank or \"*\" belongs)"},
};

class FileMessage : public ::testing::TestWithParam<MessageCase> {
protected:
    void SetUp() override {
        if (*enginetest::TestIndexDriver() == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        if (GetParam().needsPermissions && ::geteuid() == 0) {
            GTEST_SKIP() << "the superuser reads every file";
        }
        tbl::Env().DriverPath = enginetest::TestIndexDriver();
        CreateDrawingTable(folder.File("FL649.DBF"), 3);
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "FL649.DBF", true);
        for (const char* date : {"01/01/2003", "01/04/2003", "01/08/2003"}) {
            AppendDrawing(table, date, {"1", "2", "3"});
        }
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    TempFolder folder;
};

TEST_P(FileMessage, NamesTheNumberTheFileAndTheCause) {
    GetParam().damage(folder.Path());
    std::string expected = GetParam().message;
    expected.replace(expected.find("{dir}"), 5, folder.Path());
    tbl::TTable table;
    tbl::TEngine engine(&table);
    try {
        // Opened as the program opens a table, by a folder given with a trailing separator.
        OpenTable(table, folder.Path() + "/", "FL649.DBF");
        engine.SetOrder(1);
        FAIL() << "the set was opened";
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.what(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileMessage, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

} // namespace
