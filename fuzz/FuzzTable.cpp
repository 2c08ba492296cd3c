#include "fuzz/FuzzTable.h"

#include "engine/DbfFile.h"
#include "engine/TblEngine.h"
#include "xbase/Coding.h"
#include "xbase/XbDate.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

namespace fuzz {

namespace {

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000
// A leaf entry takes at least three bytes (a two-byte record number and its length byte)
// after the leaf's six-byte head; a branch entry takes more.
constexpr std::int64_t kMostKeysPerPage = (1024 - 6) / 3;
// Rows at each end of the grid whose fields are read, as a grid shows them when scrolled.
constexpr std::size_t kGridRowsRead = 50;
// The drawings the averages of the ticket editor and the charts look back over.
constexpr std::int32_t kAverageWindow = 10;

// One open drawing table and the walks over it. Every record a walk passes is counted
// against the most the files allow.
class Walker {
public:
    Walker(tbl::TTable& table, tbl::TEngine& engine, std::int64_t most, std::string bound,
           const TTableImage& image)
        : table_(table), engine_(engine), most_(most), bound_(std::move(bound)), image_(image) {}

    // Runs one walk; the engine's error ends it, as it ends the command that made it.
    template <typename Walk> void Run(const char* name, Walk walk) {
        name_ = name;
        passed_ = 0;
        backward_ = false;
        try {
            walk();
        } catch (const tbl::EEngineError&) {
        }
    }

    // The current record, as a window reads it; `askedFor` when the program asked for it by
    // its number.
    void Shown(bool askedFor = false) {
        const std::uint32_t recno = engine_.RecNo();
        if (recno == 0) {
            return;
        }
        image_.CheckShown(recno, name_, askedFor);
        for (int f = 0; f < table_.FieldCount(); ++f) {
            table_.Fields(f).TextValue();
        }
        if (table_.FieldIndex("DRAWDATE") >= 0) {
            engine_.FieldDateText("DRAWDATE");
        }
    }

    // Counts the records one skip passed; a walk that turns starts its count again.
    void Passed(std::int32_t moved) {
        if (moved != 0 && (moved < 0) != backward_) {
            backward_ = moved < 0;
            passed_ = 0;
        }
        passed_ += moved < 0 ? -std::int64_t{moved} : moved;
        if (passed_ > most_) {
            Fail("the walk \"" + std::string(name_) + "\" passed " + std::to_string(passed_) +
                 " records, more than " + bound_);
        }
    }

    // A count of records the engine gave (the grid's rows, a key number).
    void Counted(std::int64_t records, const char* what) {
        if (records < 0 || records > most_) {
            Fail(std::string(what) + " in \"" + name_ + "\" is " + std::to_string(records) +
                 ", more than " + bound_);
        }
    }

    // From the top (step > 0) or the bottom (step < 0) to the other end, `step` records at
    // a time.
    void EndToEnd(std::int32_t step) {
        if (step > 0) {
            engine_.GoTop();
            Counted(engine_.OrderRecNo(), "the key number of the top");
        } else {
            engine_.GoBottom();
            Counted(engine_.OrderRecNo(), "the key number of the bottom");
        }
        while (engine_.RecNo() != 0 && !(step > 0 ? engine_.Eof() : engine_.Bof())) {
            Shown();
            const std::int32_t moved = engine_.Skip(step);
            Passed(moved);
            if (moved != step) {
                break;
            }
        }
    }

    // The grid's rows: the records of the table in its order, and the fields of the rows
    // at both ends. Gives the row count, the program's count of drawings.
    std::int32_t GridRows() {
        const std::vector<std::uint32_t> records = table_.VisibleRecords();
        Counted(std::int64_t(records.size()), "the grid's row count");
        for (std::size_t row = 0; row < records.size(); ++row) {
            image_.CheckShown(records[row], name_);
            if (row < kGridRowsRead || records.size() - row <= kGridRowsRead) {
                for (int f = 0; f < table_.FieldCount(); ++f) {
                    table_.RecordFieldText(records[row], f);
                }
            }
        }
        return std::int32_t(records.size());
    }

    // The charts' walk: the `count` most recent drawings, newest first, one step back at a
    // time, stopping where the table ends.
    void RecentDrawings(std::int32_t count) {
        engine_.GoBottom();
        if (engine_.Eof() || engine_.RecNo() == 0) {
            return;
        }
        for (std::int32_t k = 0; k < count; ++k) {
            if (k > 0) {
                const std::int32_t moved = engine_.Skip(-1);
                Passed(moved);
                if (moved != -1) {
                    break;
                }
            }
            Shown();
        }
    }

    // The ticket editor's averages: back from the last drawing over a window, then forward
    // through it.
    void Averages(std::int32_t window) {
        if (window <= 0) {
            return;
        }
        engine_.GoBottom();
        Passed(engine_.Skip(-(window - 1)));
        for (std::int32_t drawing = 0; drawing < window && !engine_.Eof(); ++drawing) {
            Shown();
            Passed(engine_.Skip(1));
        }
    }

    // The drawing editor's go to a position: from the nearer end, then the key number the
    // editor shows.
    void GoToPosition(std::int32_t position, std::int32_t count) {
        if (position > count / 2) {
            engine_.GoBottom();
            if (position < count) {
                Passed(engine_.Skip(position - count));
            }
        } else {
            engine_.GoTop();
            if (position > 1) {
                Passed(engine_.Skip(position - 1));
            }
        }
        Shown();
        Counted(engine_.OrderRecNo(), "the key number of a position");
    }

    // Go to a record (the search results, the editor's return): its key, the key number
    // there, and a step each way.
    void GoToRecord(std::uint32_t recno) {
        engine_.GoToRecord(recno);
        Shown(true);
        Counted(engine_.OrderRecNo(), "the key number of a record");
        Passed(engine_.Skip(1));
        Shown();
        Passed(engine_.Skip(-1));
        Shown();
    }

private:
    tbl::TTable& table_;
    tbl::TEngine& engine_;
    const std::int64_t most_;
    const std::string bound_;
    const TTableImage& image_;
    const char* name_ = "";
    std::int64_t passed_ = 0;
    bool backward_ = false;
};

} // namespace

const std::string& EngineFolder() {
    static const bool ready = [] {
        tbl::Env().DriverPath = FUZZ_DRIVER;
        tbl::Env().TempDir = Folder();
        tbl::Env().LockTimeoutSeconds = 1;
        tbl::Env().LockRetries = 0;
        return true;
    }();
    (void)ready;
    return Folder();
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

std::uint32_t TTableImage::RecordCount() const {
    return bytes_.size() < tbl::kDescriptorSize
               ? 0
               : xb::Get32(bytes_.data() + tbl::kRecordCountOffset);
}

void TTableImage::CheckShown(std::uint32_t recno, const char* where, bool askedFor) const {
    const std::string record = "record " + std::to_string(recno) + " (in \"" + where + "\")";
    if (recno == 0 || recno > RecordCount()) {
        Fail(record + " is shown, but the table file counts " + std::to_string(RecordCount()) +
             " records");
    }
    const std::uint64_t at =
        xb::Get16(bytes_.data() + tbl::kHeaderLengthOffset) +
        std::uint64_t{recno - 1} * xb::Get16(bytes_.data() + tbl::kRecordLengthOffset);
    if (at >= bytes_.size()) {
        Fail(record + " is shown, but lies past the end of the table file");
    }
    const std::uint8_t flag = bytes_[at];
    if (flag == '*' && !askedFor) {
        Fail(record + " is deleted, but shown");
    }
    if (flag != ' ' && flag != '*') {
        Fail(record + " has the deletion flag " + std::to_string(flag) +
             ", neither blank nor '*', but is shown as a record");
    }
}

std::int64_t MostIndexKeys(std::uintmax_t bytes) {
    return std::int64_t(bytes / 1024) * kMostKeysPerPage;
}

void WalkEveryWay(const std::string& folder, bool indexed, const TTableImage& image) {
    tbl::TTable table;
    tbl::TEngine engine(&table);
    table.DatabaseName = folder;
    table.TableName = "PICK3.DBF";
    std::int64_t records = 0;
    try {
        table.Open();
        if (indexed) {
            engine.SetOrder(1);
        }
        records = engine.Count();
    } catch (const tbl::EEngineError&) {
        return; // the damage was reported: what the program shows the user
    }
    // What the files allow, as they stand once opened (an open may rebuild the index).
    std::int64_t most = records;
    std::string bound = "the " + std::to_string(records) + " records the table counts";
    if (indexed) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(folder + "/PICK3.NSX", error);
        most = MostIndexKeys(error ? 0 : size);
        bound = "the " + std::to_string(most) + " keys the index file's " +
                std::to_string(error ? 0 : size / 1024) + " pages can hold";
    }
    Walker walker(table, engine, most, bound, image);
    walker.Run("forward from the top", [&] { walker.EndToEnd(1); });
    walker.Run("backward from the bottom", [&] { walker.EndToEnd(-1); });
    walker.Run("forward from the top, 7 at a time", [&] { walker.EndToEnd(7); });
    walker.Run("backward from the bottom, 5 at a time", [&] { walker.EndToEnd(-5); });
    // The program's count of drawings is the grid's; should the list fail, the walks below
    // still go as far as the engine lets them.
    std::int32_t drawings = std::int32_t(std::min<std::int64_t>(records, INT32_MAX));
    walker.Run("the grid's record list", [&] { drawings = walker.GridRows(); });
    walker.Run("the charts' walk over the recent drawings",
               [&] { walker.RecentDrawings(drawings); });
    walker.Run("the ticket editor's averages",
               [&] { walker.Averages(std::min(drawings, kAverageWindow)); });
    for (const std::int32_t position : {1, drawings / 2, drawings / 2 + 1, drawings}) {
        if (position >= 1) {
            walker.Run("the drawing editor's go to a position",
                       [&] { walker.GoToPosition(position, drawings); });
        }
    }
    const std::int64_t count = image.RecordCount();
    for (const std::int64_t recno : {std::int64_t{1}, count / 2, count}) {
        if (recno >= 1) {
            walker.Run("go to a record", [&] { walker.GoToRecord(std::uint32_t(recno)); });
        }
    }
    walker.Run("append a drawing", [&] {
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, "01/02/2001");
        engine.ReplaceField("P1", tbl::TEngine::rfText, "7");
        table.PostEdit();
        engine.OrderRecNo();
    });
    try {
        table.Close();
    } catch (const tbl::EEngineError&) {
    }
}

} // namespace fuzz
