// Seeks on a shared index while another process writes it. A seek may read without the index
// lock while the header shows the file unchanged; whatever another process writes meanwhile,
// the reader sees a whole tree, finds every key that is there, and raises nothing false.
#include "tests/nsxindex/support/IndexFixture.h"
#include "xbase/RecordLayout.h"
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace nsxtest;

constexpr int32_t kDay = 2451545;

const NSXENTRIES* E() {
    return GetFuncTable();
}

// Appends records first.. first+days.size()-1 with those dates to the shared index of the
// table, as another process of the program would: each append keyed and committed under the
// index lock. True when every append succeeded.
bool AppendInThisProcess(const std::string& table, uint32_t first,
                         const std::vector<int32_t>& days) {
    TestEngine engine;
    engine.lockWaitMs = 20000;
    engine.layout.AddField("DRAWDATE", 'D', 8);
    engine.layout.AddField("NAME", 'C', 10);
    engine.layout.AddField("AMOUNT", 'N', 12, 2);
    WORKAREA* wa = engine.Open(table, NSX_SHARE_LOCKED);
    DBORDERINFO info{};
    if (E()->dbfOrderListAdd(wa, &info) != 1)
        return false;
    for (size_t i = 0; i < days.size(); ++i) {
        const uint32_t recno = first + uint32_t(i);
        xb::BlankRecord(wa->record, engine.layout);
        xb::WriteDate(wa->record, engine.layout.fields[0], days[i]);
        wa->recno = recno;
        wa->recordCount = recno;
        wa->recordIsNew = 1;
        if (E()->dbfRecordWritten(wa, recno, 1) != 1)
            return false;
    }
    return engine.errors.empty();
}

// A child process that appends when told: Start() lets it go, Wait() returns whether every
// append succeeded once it has ended.
class Appender {
public:
    Appender(const std::string& table, uint32_t first, std::vector<int32_t> days) {
        if (::pipe(go_) != 0 || ::pipe(done_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            bool ok = ::read(go_[0], &c, 1) == 1 && AppendInThisProcess(table, first, days);
            const char reply = ok ? 'y' : 'n';
            ok = ::write(done_[1], &reply, 1) == 1 && ok;
            _exit(ok ? 0 : 1);
        }
    }
    ~Appender() {
        if (pid_ > 0 && !waited_)
            Wait();
        for (int fd : {go_[0], go_[1], done_[0], done_[1]})
            ::close(fd);
    }
    bool started() const { return pid_ > 0; }
    void Start() {
        const char c = 'g';
        ASSERT_EQ(::write(go_[1], &c, 1), 1);
    }
    // True while the child has not reported its end.
    bool Running() {
        pollfd p{done_[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
    bool Wait() {
        char reply = 'n';
        const bool read = ::read(done_[0], &reply, 1) == 1;
        int status = 0;
        waited_ = ::waitpid(pid_, &status, 0) == pid_;
        return read && reply == 'y' && waited_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int go_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool waited_ = false;
};

// The record an exact seek of the day finds in the fixture's index, or 0.
uint32_t SeekDay(IndexFixture& fixture, int32_t day) {
    const std::string text = xb::JulianToDtos(day);
    const NSXVALUE value{text.c_str(), uint16_t(text.size())};
    E()->dbfSeek(fixture.wa, 0, &value);
    return fixture.wa->eof ? 0 : fixture.wa->recno;
}

// An index of records with every other day (the odd days are free for the writer), opened
// shared as the program opens a drawing set.
class SharedRead : public ::testing::Test {
protected:
    void Make(int records, int depth, int separators) {
        for (int i = 0; i < records; ++i)
            f.AddRecord(kDay + 2 * i, "N");
        TagSpec spec;
        spec.depth = depth;
        spec.separators = separators;
        builder.AddTag(spec, f.DateKeys());
        builder.WriteTo(f.index);
    }

    void Open() {
        f.engine.lockWaitMs = 20000;
        ASSERT_TRUE(f.OpenIndex(NSX_SHARE_LOCKED));
    }

    uint32_t Seek(int32_t day) { return SeekDay(f, day); }

    IndexFixture f;
    NsxFileBuilder builder;
};

// After another process appends, the next seek of a shared reader sees the new keys, whether
// the file layer gives the header view (seeks read without the lock) or not (every seek
// locks). With the view, seeks of an unchanged file take no lock.
TEST_F(SharedRead, AnotherProcessesAppendsAreSeenByTheNextSeek) {
    for (const bool views : {true, false}) {
        SCOPED_TRACE(views ? "with the header view" : "without a view");
        IndexFixture g;
        for (int i = 0; i < 300; ++i)
            g.AddRecord(kDay + 2 * i, "N");
        NsxFileBuilder b;
        TagSpec spec;
        spec.depth = 2;
        spec.separators = 5;
        b.AddTag(spec, g.DateKeys());
        b.WriteTo(g.index);
        g.engine.refuseViews = !views;
        g.engine.lockWaitMs = 20000;
        Appender appender(g.table, 301, {kDay + 1, kDay + 301, kDay + 599, kDay + 700});
        ASSERT_TRUE(appender.started());
        ASSERT_TRUE(g.OpenIndex(NSX_SHARE_LOCKED));
        const auto seek = [&](int32_t day) { return SeekDay(g, day); };
        EXPECT_EQ(seek(kDay + 300), 151u);
        EXPECT_EQ(seek(kDay + 1), 0u) << "not there yet";
        const int locks = g.engine.locks;
        EXPECT_EQ(seek(kDay + 302), 152u);
        EXPECT_EQ(seek(kDay + 2), 2u);
        if (views)
            EXPECT_EQ(g.engine.locks, locks) << "an unchanged file is read without the lock";
        else
            EXPECT_EQ(g.engine.locks, locks + 2);

        appender.Start();
        ASSERT_TRUE(appender.Wait());
        EXPECT_EQ(seek(kDay + 1), 301u);
        EXPECT_EQ(seek(kDay + 301), 302u);
        EXPECT_EQ(seek(kDay + 599), 303u);
        EXPECT_EQ(seek(kDay + 700), 304u);
        EXPECT_EQ(seek(kDay + 300), 151u);
        EXPECT_TRUE(g.engine.errors.empty());
    }
}

// The writer changes the very leaf the reader is about to read, while the reader reads it:
// the reader then holds the root as it was and the leaf as it is now. Read so, the key it
// seeks is not where the old root says (a split moved it); the seek must see that the file
// changed under it and seek again under the lock, finding the key and raising nothing.
TEST_F(SharedRead, ALeafChangedInsideTheReadersReadIsSoughtAgainUnderTheLock) {
    // Records every fourth day, four leaves of 89 or 90 keys.
    const auto dayOf = [](uint32_t recno) { return kDay + 4 * int32_t(recno - 1); };
    for (uint32_t recno = 1; recno <= 360; ++recno)
        f.AddRecord(dayOf(recno), "N");
    TagSpec spec;
    spec.depth = 2;
    spec.separators = 3;
    builder.AddTag(spec, f.DateKeys());
    builder.WriteTo(f.index);
    const std::vector<uint8_t> bytes = ReadFileBytes(f.index);
    const uint32_t root = builder.RootOf(0);
    const uint32_t thirdLeaf = xb::Get32(bytes.data() + root + 8 + 16);
    // The third leaf holds records 181..269; the writer fills the days between them, which
    // splits it and moves most of its keys to other pages.
    std::vector<int32_t> days;
    for (int32_t day = dayOf(181) + 1; day < dayOf(269); ++day) {
        if ((day - kDay) % 4 != 0)
            days.push_back(day);
    }
    for (const uint32_t target : {182u, 226u, 269u}) {
        SCOPED_TRACE("seeking record " + std::to_string(target));
        IndexFixture g;
        for (uint32_t recno = 1; recno <= 360; ++recno)
            g.AddRecord(dayOf(recno), "N");
        builder.WriteTo(g.index);
        g.engine.lockWaitMs = 20000;
        Appender appender(g.table, 361, days);
        ASSERT_TRUE(appender.started());
        ASSERT_TRUE(g.OpenIndex(NSX_SHARE_LOCKED));
        const auto seek = [&](int32_t day) { return SeekDay(g, day); };
        // The root and the first leaf come into the cache.
        ASSERT_EQ(seek(dayOf(6)), 6u);
        bool fired = false;
        bool appended = false;
        g.engine.beforeRead = [&](uint64_t offset) {
            if (offset != thirdLeaf || fired)
                return;
            fired = true;
            appender.Start();
            appended = appender.Wait();
        };
        EXPECT_EQ(seek(dayOf(target)), target);
        g.engine.beforeRead = nullptr;
        EXPECT_TRUE(fired) << "the leaf was read from the file";
        EXPECT_TRUE(appended);
        EXPECT_TRUE(g.engine.errors.empty()) << g.engine.errors.front().error;
        for (size_t i = 0; i < days.size(); ++i)
            EXPECT_EQ(seek(days[i]), 361u + uint32_t(i));
        for (uint32_t recno = 1; recno <= 360; recno += 7)
            EXPECT_EQ(seek(dayOf(recno)), recno);
    }
}

// A reader seeks keys that are there from the start while another process appends keys all
// over the tree, splitting leaves and branches: every seek finds its key, nothing is raised.
TEST_F(SharedRead, SeeksWhileAnotherProcessAppendsFindEveryKey) {
    constexpr int kRecords = 2000;
    Make(kRecords, 2, 20);
    std::vector<int32_t> days;
    for (int i = 0; i < 2500; ++i)
        days.push_back(kDay + 1 + 2 * int32_t((uint32_t(i) * 7919u) % uint32_t(kRecords)));
    Appender appender(f.table, kRecords + 1, days);
    ASSERT_TRUE(appender.started());
    Open();
    ASSERT_EQ(Seek(kDay), 1u);
    appender.Start();
    uint32_t seeks = 0;
    uint32_t wrong = 0;
    for (uint32_t i = 0; appender.Running() || seeks < 1000; ++i) {
        const uint32_t recno = 1 + (i * 104729u) % kRecords;
        wrong += Seek(kDay + 2 * int32_t(recno - 1)) != recno;
        ++seeks;
        if (seeks > 2000000)
            break;
    }
    EXPECT_TRUE(appender.Wait());
    EXPECT_EQ(wrong, 0u) << "of " << seeks << " seeks";
    EXPECT_TRUE(f.engine.errors.empty()) << f.engine.errors.front().error;
    for (size_t i = 0; i < days.size(); i += 11) {
        const uint32_t found = Seek(days[i]);
        EXPECT_GT(found, uint32_t(kRecords)) << "day " << days[i] - kDay;
    }
    for (uint32_t recno = 1; recno <= kRecords; recno += 13)
        EXPECT_EQ(Seek(kDay + 2 * int32_t(recno - 1)), recno);
}

// The header view lives as long as the index file is open.
TEST_F(SharedRead, TheHeaderViewIsReleasedWhenTheFileCloses) {
    Make(100, 1, 2);
    Open();
    ASSERT_EQ(Seek(kDay + 20), 11u);
    EXPECT_EQ(f.engine.views, 1);
    ASSERT_EQ(Seek(kDay + 40), 21u);
    EXPECT_EQ(f.engine.views, 1) << "asked for once";
    f.engine.Close(f.wa);
    f.wa = nullptr;
    EXPECT_EQ(f.engine.views, 0);
}

} // namespace
