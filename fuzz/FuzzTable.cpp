#include "fuzz/FuzzTable.h"

#include "engine/TblEngine.h"
#include "xbase/XbDate.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace fuzz {

namespace {

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000
constexpr int kWalkLimit = 5000;            // steps of one walk; a sound set has fewer

} // namespace

const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/sortilan-fuzz-" +
                           std::to_string(::getpid());
        std::filesystem::create_directories(path);
        tbl::Env().DriverPath = FUZZ_DRIVER;
        tbl::Env().TempDir = path;
        tbl::Env().LockTimeoutSeconds = 1;
        tbl::Env().LockRetries = 0;
        return path;
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MakeDrawingSet(const std::string& folder, int records, bool indexed, unsigned seed) {
    std::filesystem::remove(folder + "/PICK3.DBF");
    std::filesystem::remove(folder + "/PICK3.NSX");
    tbl::TEngine maker;
    maker.CreateNew(folder + "/PICK3.DBF", 3, 4);
    maker.CreateField("DRAWDATE", "D", 8, 0);
    for (const char* field : {"P1", "P2", "P3"}) {
        maker.CreateField(field, "C", 2, 0);
    }
    maker.CreateExec();
    tbl::TTable table;
    tbl::TEngine engine(&table);
    table.DatabaseName = folder;
    table.TableName = "PICK3.DBF";
    table.Exclusive = true;
    table.Open();
    if (indexed) {
        engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, "");
    }
    std::mt19937 random(seed);
    for (int i = 0; i < records; ++i) {
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                            xb::JulianToText(kFirstDay + std::int32_t(random() % 400)));
        for (const char* field : {"P1", "P2", "P3"}) {
            engine.ReplaceField(field, tbl::TEngine::rfText, std::to_string(random() % 10));
        }
        table.PostEdit();
    }
    table.Close();
}

void WalkEveryWay(const std::string& folder, bool indexed) {
    tbl::TTable table;
    tbl::TEngine engine(&table);
    table.DatabaseName = folder;
    table.TableName = "PICK3.DBF";
    try {
        table.Open();
        if (indexed) {
            engine.SetOrder(1);
        }
        const std::int32_t count = engine.Count();
        std::size_t bytes = 0;
        int steps = 0;
        for (engine.GoTop(); !engine.Eof() && steps < kWalkLimit; ++steps) {
            for (int f = 0; f < table.FieldCount(); ++f) {
                bytes += table.Fields(f).TextValue().size();
            }
            engine.Skip(1);
        }
        steps = 0;
        for (engine.GoBottom(); !engine.Bof() && steps < kWalkLimit; ++steps) {
            bytes += engine.FieldDateText("DRAWDATE").size();
            engine.Skip(-1);
        }
        for (std::int32_t recno : {1, count / 2, count}) {
            if (recno >= 1) {
                engine.GoToRecord(std::uint32_t(recno));
                bytes += std::size_t(engine.OrderRecNo());
            }
        }
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, "01/02/2001");
        engine.ReplaceField("P1", tbl::TEngine::rfText, "7");
        table.PostEdit();
        std::fprintf(stderr, "%s", bytes == std::size_t(-1) ? "." : "");
    } catch (const tbl::EEngineError&) {
        // The damage was reported: what the program shows the user.
    }
    try {
        table.Close();
    } catch (const tbl::EEngineError&) {
    }
}

} // namespace fuzz
