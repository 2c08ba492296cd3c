// The record-write contract and the custom-key operation: appends insert keys in every
// ordinary tag, rewrites replace keys that changed, conditions and custom tags are honoured,
// failures are reported, lock waits end, and two processes can append to one index at once.
#include "nsxindex/NsxInsert.h"
#include "tests/nsxindex/support/IndexFixture.h"
#include "xbase/RecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace nsxtest;

using KeyList = std::vector<std::pair<std::vector<uint8_t>, uint32_t>>;

constexpr int32_t kDay = 2451545;

const NSXENTRIES* E() {
    return GetFuncTable();
}

TagSpec NamesTag(const std::string& forExpr = "", uint8_t flags = 0) {
    TagSpec spec;
    spec.name = "NAMES";
    spec.keyExpr = "NAME";
    spec.forExpr = forExpr;
    spec.keyType = NSX_KEY_CHAR;
    spec.keyLength = 10;
    spec.flags = flags;
    return spec;
}

bool PassesFor(const std::string& forExpr, const std::string& name) {
    return forExpr.empty() || name > "BZ";
}

class WriteContractTest : public ::testing::Test {
protected:
    // A file with DATETAG and a NAMES tag over the records added so far (custom tags empty).
    void Build(const TagSpec& names, int sharing = NSX_SHARE_EXCLUSIVE) {
        NsxFileBuilder b;
        b.AddTag(TagSpec{}, f.DateKeys());
        std::vector<TestKey> keys;
        if (!names.flags) {
            for (const TestKey& k : f.NameKeys()) {
                if (PassesFor(names.forExpr, f.names[k.recno - 1]))
                    keys.push_back(k);
            }
        }
        b.AddTag(names, keys);
        b.WriteTo(f.index);
        ASSERT_TRUE(f.OpenIndex(sharing));
    }

    uint16_t Append(int32_t day, const std::string& name) {
        const uint32_t recno = f.AddRecord(day, name);
        std::memcpy(f.wa->record, f.engine.records[recno - 1].data(), f.wa->recordLength);
        f.wa->recno = recno;
        f.wa->recordIsNew = 1;
        const uint16_t r = E()->dbfRecordWritten(f.wa, recno, 1);
        f.wa->recordIsNew = 0;
        return r;
    }

    // Rewrites a record: the old image stays in savedRecord.
    uint16_t Rewrite(uint32_t recno, int32_t day, const std::string& name) {
        std::vector<uint8_t>& record = f.engine.records[recno - 1];
        std::memcpy(f.wa->savedRecord, record.data(), f.wa->recordLength);
        xb::WriteDate(record.data(), f.engine.layout.fields[0], day);
        xb::WriteText(record.data(), f.engine.layout.fields[1], name);
        f.dates[recno - 1] = day;
        f.names[recno - 1] = name;
        std::memcpy(f.wa->record, record.data(), f.wa->recordLength);
        f.wa->recno = recno;
        return E()->dbfRecordWritten(f.wa, recno, 0);
    }

    // An exclusive file keeps its changed pages in memory until its tags are closed: the
    // order list is closed (which writes them) and opened again with the same focus.
    void WriteBack() {
        if (f.wa->sharing != NSX_SHARE_EXCLUSIVE)
            return;
        DBORDERINFO focus{};
        focus.item[0].value.number = f.wa->controllingOrder;
        ASSERT_EQ(E()->dbfOrderListClear(f.wa), 1);
        DBORDERINFO info{};
        ASSERT_EQ(E()->dbfOrderListAdd(f.wa, &info), 1);
        ASSERT_EQ(E()->dbfOrderListFocus(f.wa, &focus), 1);
    }

    // The keys of tag i (0 DATETAG, 1 NAMES) as the file holds them.
    KeyList Keys(size_t i) {
        WriteBack();
        std::vector<VerifiedTag> tags;
        VerifyOptions options;
        options.recordCount = uint32_t(f.engine.records.size());
        const auto problems = NsxVerifyFile(f.index, options, &tags);
        EXPECT_TRUE(problems.empty()) << problems.front();
        return tags.size() > i ? tags[i].keys : KeyList{};
    }

    static KeyList Sorted(KeyList keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    KeyList ExpectedNames(const std::string& forExpr = "") const {
        KeyList keys;
        for (size_t i = 0; i < f.names.size(); ++i) {
            if (PassesFor(forExpr, f.names[i]))
                keys.emplace_back(CharKey(f.names[i], 10), uint32_t(i + 1));
        }
        return Sorted(keys);
    }

    KeyList ExpectedDates() const {
        KeyList keys;
        for (size_t i = 0; i < f.dates.size(); ++i)
            keys.emplace_back(DateKey(f.dates[i]), uint32_t(i + 1));
        return Sorted(keys);
    }

    IndexFixture f;
};

TEST_F(WriteContractTest, AppendInsertsEveryTagsKeyAndHonoursTheCondition) {
    f.AddRecord(kDay, "CAROL");
    Build(NamesTag("NAME > 'BZ'"));
    ASSERT_EQ(Append(kDay - 1, "ALICE"), 1);
    ASSERT_EQ(Append(kDay + 1, "DAVE"), 1);
    EXPECT_EQ(Keys(0), ExpectedDates());
    EXPECT_EQ(Keys(1), ExpectedNames("NAME > 'BZ'")) << "ALICE fails the condition";
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_F(WriteContractTest, RewriteReplacesChangedKeysAndLeavesUnchangedOnesAlone) {
    for (const char* name : {"ALICE", "BOB", "CAROL"})
        f.AddRecord(kDay, name);
    Build(NamesTag());
    // Same key values: no tag without a condition is touched, nothing is written.
    const int writes = f.engine.writes;
    ASSERT_EQ(Rewrite(2, kDay, "BOB"), 1);
    EXPECT_EQ(f.engine.writes, writes);
    // A new date only: DATETAG changes, NAMES stays.
    ASSERT_EQ(Rewrite(2, kDay + 5, "BOB"), 1);
    ASSERT_EQ(Rewrite(1, kDay - 5, "ZED"), 1);
    EXPECT_EQ(Keys(0), ExpectedDates());
    EXPECT_EQ(Keys(1), ExpectedNames());
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_F(WriteContractTest, RewriteWithAConditionDeletesAndInsertsAgain) {
    for (const char* name : {"ALICE", "BOB", "CAROL"})
        f.AddRecord(kDay, name);
    Build(NamesTag("NAME > 'BZ'"));
    ASSERT_EQ(Rewrite(3, kDay, "CAROL"), 1) << "same value: deleted and inserted again";
    EXPECT_EQ(Keys(1), ExpectedNames("NAME > 'BZ'"));
    ASSERT_EQ(Rewrite(3, kDay, "ABE"), 1) << "now fails the condition: key removed";
    ASSERT_EQ(Rewrite(1, kDay, "XAVIER"), 1) << "now passes: key added, no delete failure";
    EXPECT_EQ(Keys(1), ExpectedNames("NAME > 'BZ'"));
    EXPECT_FALSE(f.engine.HasError(NSX_ERR_KEY_DELETE));
}

TEST_F(WriteContractTest, MissingOldKeyRaises4650AndTheNewKeyStillGoesIn) {
    for (const char* name : {"ALICE", "BOB"})
        f.AddRecord(kDay, name);
    Build(NamesTag());
    // Take BOB's key out behind the contract's back.
    NSXTAG* names = f.Tag(2);
    const std::vector<uint8_t> key = CharKey("BOB", 10);
    ASSERT_EQ(NsxKeyFind(names, key.data(), 2), 2u);
    ASSERT_EQ(NsxKeyDelete(names), 0);
    EXPECT_EQ(Rewrite(2, kDay, "BOBBY"), 0);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_KEY_DELETE));
    EXPECT_EQ(Keys(1), ExpectedNames());
}

TEST_F(WriteContractTest, RecordMarkedNewIsKeyedWhenWrittenWithoutOldKey) {
    f.AddRecord(kDay, "ALICE");
    Build(NamesTag());
    const uint32_t recno = f.AddRecord(kDay + 1, "BOB");
    std::memcpy(f.wa->record, f.engine.records[recno - 1].data(), f.wa->recordLength);
    f.wa->recno = recno;
    f.wa->recordIsNew = 1;
    ASSERT_EQ(E()->dbfRecordWritten(f.wa, recno, 0), 1);
    f.wa->recordIsNew = 0;
    EXPECT_EQ(Keys(0), ExpectedDates());
    EXPECT_EQ(Keys(1), ExpectedNames());
    EXPECT_TRUE(f.engine.errors.empty());
}

TEST_F(WriteContractTest, FailedCommitsAndInsertionsAreReported) {
    Build(NamesTag(), NSX_SHARE_LOCKED);
    // Every write fails: each append reports its failed commit, and the first one that needs
    // a new page fails its insertion with 4750, leaving that tag as it was.
    bool insertFailed = false;
    for (int i = 0; i < 300 && !insertFailed; ++i) {
        f.engine.failWritesAfter = f.engine.writes;
        EXPECT_EQ(Append(kDay + i * 10007, "N" + std::to_string(i)), 0);
        f.engine.failWritesAfter = -1;
        insertFailed = f.engine.HasError(NSX_ERR_KEY_INSERT);
    }
    ASSERT_TRUE(insertFailed);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_WRITE));
    // With writes back, the next append commits everything held in memory.
    ASSERT_EQ(Append(kDay - 1, "FIRST"), 1);
    const size_t records = f.engine.records.size();
    EXPECT_EQ(Keys(0).size() + Keys(1).size(), 2 * records - 1)
        << "exactly the one failed insertion is missing";
}

// An exclusive file is written when its tags close: a write failing then is reported by the
// close, and the appends before it wrote nothing at all.
TEST_F(WriteContractTest, ExclusiveChangesAreWrittenAtCloseAndAFailureThereIsReported) {
    Build(NamesTag());
    const int writesBefore = f.engine.writes;
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Append(kDay + i, "N" + std::to_string(i)), 1);
    // Only the odd update counter is written (once, before the first change), so that a
    // process killed before the close leaves an index known not to agree with its table.
    EXPECT_EQ(f.engine.writes, writesBefore + 1) << "nothing else is written while the keys fit";
    EXPECT_EQ(xb::Get16(nsxtest::ReadFileBytes(f.index).data() + 4) & 1, 1);
    f.engine.failWritesAfter = f.engine.writes;
    EXPECT_EQ(E()->dbfOrderListClear(f.wa), 0);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_WRITE));
    f.engine.failWritesAfter = -1;
}

TEST_F(WriteContractTest, LockWaitIsBoundedAndEndsIn6240) {
    f.AddRecord(kDay, "ALICE");
    Build(NamesTag(), NSX_SHARE_LOCKED);
    WORKAREA* other = f.engine.Open(f.table, NSX_SHARE_LOCKED);
    DBORDERINFO info{};
    ASSERT_EQ(E()->dbfOrderListAdd(other, &info), 1);
    NSXTAG* held = NsxOrderTag(other, 1);
    ASSERT_EQ(NsxIndexLock(held), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Append(kDay + 1, "BOB"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_LOCK_WAIT));
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_KEY_INSERT));
    ASSERT_EQ(NsxIndexUnlock(other, held, 0), 0);
    // Once the lock is free, writing the record again keys it.
    f.engine.errors.clear();
    f.wa->recordIsNew = 1;
    ASSERT_EQ(E()->dbfRecordWritten(f.wa, 2, 0), 1);
    f.wa->recordIsNew = 0;
    EXPECT_EQ(Keys(0), ExpectedDates());
}

TEST_F(WriteContractTest, CustomTagsChangeOnlyThroughTheCustomKeyOperation) {
    f.AddRecord(kDay, "CAROL");
    Build(NamesTag("", NSX_TAG_CUSTOM));
    ASSERT_EQ(Append(kDay + 1, "ALICE"), 1);
    EXPECT_TRUE(Keys(1).empty()) << "appends never touch a custom tag";

    f.engine.GoTo(f.wa, 2);
    EXPECT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "datetag", 1), 0) << "an ordinary tag is refused";
    EXPECT_EQ(Keys(0), ExpectedDates());
    EXPECT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "nosuch", 1), 0);
    EXPECT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "names", 1), 1);
    EXPECT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "NAMES", 1), 1) << "added again: still one key";
    EXPECT_EQ(Keys(1), (KeyList{{CharKey("ALICE", 10), 2}}));
    EXPECT_EQ(f.wa->controllingOrder, 1) << "the controlling order is restored";

    // A rewrite replaces the custom key it holds, and leaves a record it lacks alone.
    ASSERT_EQ(Rewrite(2, kDay + 1, "ALINE"), 1);
    ASSERT_EQ(Rewrite(1, kDay, "CAROLINE"), 1);
    EXPECT_EQ(Keys(1), (KeyList{{CharKey("ALINE", 10), 2}}));
    EXPECT_FALSE(f.engine.HasError(NSX_ERR_KEY_DELETE));

    f.engine.GoTo(f.wa, 2);
    EXPECT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "NAMES", 0), 1);
    EXPECT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "NAMES", 0), 0) << "nothing left to drop";
    EXPECT_TRUE(Keys(1).empty());
}

TEST_F(WriteContractTest, CallerKeyTextIsCutToTheKeyLengthAndCleared) {
    f.AddRecord(kDay, "CAROL");
    Build(NamesTag("", NSX_TAG_CALLERKEY));
    f.engine.GoTo(f.wa, 1);
    struct Case {
        const char* text;
        std::vector<uint8_t> key;
    };
    const Case cases[] = {
        {"AB", {'A', 'B', 0, ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {"ABCDEFGHIJKLMNOP", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}},
    };
    for (const Case& c : cases) {
        std::snprintf(f.engine.task.customKeyText, sizeof f.engine.task.customKeyText, "%s",
                      c.text);
        ASSERT_EQ(E()->NsxCustomKeyAddDrop(f.wa, "NAMES", 1), 1) << c.text;
        EXPECT_EQ(f.engine.task.customKeyText[0], 0) << "the caller's text is cleared";
        EXPECT_EQ(Keys(1), (KeyList{{c.key, 1}})) << "the record's key is replaced";
    }
}

// Two processes append to one shared index at once, each its own records.
TEST(SharedAppend, TwoProcessesLeaveEveryRecordWithExactlyOneKeyInOrder) {
    constexpr uint32_t kPerProcess = 1500;
    const auto dayOf = [](uint32_t recno) { return kDay + int32_t((recno * 7919u) % 3000u); };
    TempDir dir;
    const std::string table = dir.Path("SHARED.DBF");
    const std::string index = dir.Path("SHARED.NSX");
    {
        NsxFileBuilder b;
        b.AddTag(TagSpec{}, {});
        b.WriteTo(index);
    }
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            int failures = 0;
            {
                TestEngine engine;
                engine.lockWaitMs = 20000;
                engine.layout.AddField("DRAWDATE", 'D', 8);
                engine.layout.AddField("NAME", 'C', 10);
                WORKAREA* wa = engine.Open(table, NSX_SHARE_LOCKED);
                DBORDERINFO info{};
                failures += GetFuncTable()->dbfOrderListAdd(wa, &info) != 1;
                for (uint32_t i = 0; i < kPerProcess && !failures; ++i) {
                    const uint32_t recno = 2 * i + 1 + uint32_t(k);
                    xb::BlankRecord(wa->record, engine.layout);
                    xb::WriteDate(wa->record, engine.layout.fields[0], dayOf(recno));
                    wa->recno = recno;
                    wa->recordCount = recno;
                    wa->recordIsNew = 1;
                    failures += GetFuncTable()->dbfRecordWritten(wa, recno, 1) != 1;
                }
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    VerifyOptions options;
    options.recordCount = 2 * kPerProcess;
    options.everyRecord = true;
    std::vector<VerifiedTag> tags;
    const auto problems = NsxVerifyFile(index, options, &tags);
    ASSERT_TRUE(problems.empty()) << problems.front();
    KeyList expected;
    for (uint32_t r = 1; r <= 2 * kPerProcess; ++r)
        expected.emplace_back(DateKey(dayOf(r)), r);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tags.at(0).keys, expected);
}

} // namespace
