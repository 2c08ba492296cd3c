// File access: the index lock between two opens of one file, refresh after another
// process's commit, commits, the page cache and the free-page chain.
#include "tests/nsxindex/support/IndexFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace nsxtest;

class Access : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 60; ++i)
            f.AddRecord(2451545 + i, "N");
        TagSpec spec;
        spec.depth = 2;
        builder.AddTag(spec, f.DateKeys());
        builder.WriteTo(f.index);
    }

    uint16_t FileUpdateCount() const { return xb::Get16(ReadFileBytes(f.index).data() + 4); }

    IndexFixture f;
    NsxFileBuilder builder;
};

TEST_F(Access, SharedUseTakesTheLockAndSeesAnotherProcesssCommit) {
    ASSERT_TRUE(f.OpenIndex(NSX_SHARE_LOCAL));
    WORKAREA* first = f.wa;
    NSXTAG* a = f.Tag();
    ASSERT_TRUE(f.OpenIndex(NSX_SHARE_LOCKED));
    WORKAREA* second = f.wa;
    NSXTAG* b = f.Tag();

    // Even on a local disk, shared use takes the lock byte: the other open waits for it.
    ASSERT_EQ(NsxIndexLock(a), 0);
    EXPECT_EQ(a->index->lockState, NSX_LOCKED);
    EXPECT_NE(NsxIndexLock(b), 0);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_LOCK_WAIT)) << "the wait is bounded";
    EXPECT_EQ(b->index->lockState, NSX_UNLOCKED);

    // The second process walks the tree so that it caches pages, and marks one dirty.
    // A commit leaves the counter even (odd only while its pages are being written).
    EXPECT_EQ(NsxIndexUnlock(first, a, 1), 0);
    EXPECT_EQ(FileUpdateCount(), 2);
    ASSERT_EQ(NsxIndexLock(b), 0) << "the lock is free again";
    ASSERT_EQ(NsxGoTop(b), 0);
    ASSERT_NE(b->cache, nullptr);
    NSXPAGEBUF* stale = b->cache;
    std::memset(stale->page, 0xEE, 16);
    stale->dirty = 1;
    // Without commit the counter stays; the dirty page is not written on unlock.
    EXPECT_EQ(NsxIndexUnlock(second, b, 0), 0);
    const std::vector<uint8_t> before = ReadFileBytes(f.index);

    // The first process commits a change of FileEnd (as an append would).
    ASSERT_EQ(NsxIndexLock(a), 0);
    NSXPAGEBUF* page = nullptr;
    const uint32_t appended = NsxPageAlloc(a->index, a, &page);
    EXPECT_EQ(appended, uint32_t(before.size()));
    ASSERT_EQ(NsxIndexUnlock(first, a, 1), 0);
    EXPECT_EQ(FileUpdateCount(), 4);

    // The second process's next lock finds the new counter: every cached page is dropped,
    // never written back, and the table layer is told.
    const int resets = f.engine.resetCaches;
    const int rereads = f.engine.rereads;
    ASSERT_EQ(NsxIndexLock(b), 0);
    EXPECT_EQ(b->cache, nullptr);
    EXPECT_EQ(b->depth, -1);
    EXPECT_EQ(b->index->fileEnd, appended + 1024);
    EXPECT_GT(f.engine.resetCaches, resets);
    EXPECT_GT(f.engine.rereads, rereads);
    EXPECT_EQ(NsxIndexUnlock(second, b, 0), 0);
    const std::vector<uint8_t> after = ReadFileBytes(f.index);
    for (size_t i = 1024; i < before.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    // Its walk works on the refreshed state.
    ASSERT_EQ(NsxIndexLock(b), 0);
    EXPECT_EQ(NsxGoTop(b), 0);
    EXPECT_EQ(b->recno, 1u);
    EXPECT_EQ(NsxIndexUnlock(second, b, 0), 0);
    EXPECT_TRUE(f.Verify().empty());
}

TEST_F(Access, ExclusiveCommitWritesTheHeaderBytes) {
    ASSERT_TRUE(f.OpenIndex(NSX_SHARE_EXCLUSIVE));
    NSXTAG* tag = f.Tag();
    EXPECT_FALSE(NsxNeedsLock(tag));
    NSXPAGEBUF* page = nullptr;
    const uint32_t offset = NsxPageAlloc(tag->index, tag, &page);
    ASSERT_NE(offset, 0u);
    ASSERT_EQ(NsxPageRelease(tag->index, offset, tag), 0);
    ASSERT_EQ(NsxIndexUnlock(f.wa, tag, 1), 0);
    const std::vector<uint8_t> file = ReadFileBytes(f.index);
    EXPECT_EQ(xb::Get16(file.data() + 4), 2);
    EXPECT_EQ(xb::Get32(file.data() + 6), offset) << "FreePageHead";
    EXPECT_EQ(xb::Get32(file.data() + 10), offset + 1024) << "FileEnd";
    EXPECT_TRUE(f.Verify().empty());
}

TEST_F(Access, FailedCommitLeavesTheUpdateCounter) {
    ASSERT_TRUE(f.OpenIndex(NSX_SHARE_LOCKED));
    NSXTAG* tag = f.Tag();
    ASSERT_EQ(NsxIndexLock(tag), 0);
    NSXPAGEBUF* page = NsxPageRead(tag->index, builder.RootOf(0), 1, tag);
    ASSERT_NE(page, nullptr);
    f.engine.failWritesAfter = f.engine.writes;
    EXPECT_NE(NsxIndexUnlock(f.wa, tag, 1), 0);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_WRITE));
    f.engine.failWritesAfter = -1;
    EXPECT_EQ(FileUpdateCount(), 0);
    EXPECT_EQ(tag->index->updateCount, 0);
    EXPECT_EQ(tag->index->lockState, NSX_UNLOCKED);
}

TEST_F(Access, FreeChainIsCheckedBeforeUse) {
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    NSXINDEX* ix = tag->index;
    const uint32_t fileEnd = ix->fileEnd;
    struct Case {
        const char* what;
        uint32_t head;
    };
    const Case bad[] = {{"unaligned", 0x900},
                        {"the header page", 0},
                        {"the first tag header", 0x400},
                        {"at FileEnd", 1},
                        {"far beyond", 0x7FFFFC00}};
    uint32_t expected = fileEnd;
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        ix->freePageHead = c.head == 1 ? ix->fileEnd : c.head;
        NSXPAGEBUF* page = nullptr;
        EXPECT_EQ(NsxPageAlloc(ix, tag, &page), expected) << "appended instead";
        EXPECT_EQ(ix->freePageHead, NSX_NO_PAGE);
        expected += 1024;
    }
    // A good chain of two pages pops in order.
    ASSERT_EQ(NsxPageRelease(ix, fileEnd, tag), 0);
    ASSERT_EQ(NsxPageRelease(ix, fileEnd + 1024, tag), 0);
    NSXPAGEBUF* page = nullptr;
    EXPECT_EQ(NsxPageAlloc(ix, tag, &page), fileEnd + 1024);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page[6], 0) << "the popped page comes zero-filled";
    EXPECT_EQ(NsxPageAlloc(ix, tag, &page), fileEnd);
    EXPECT_EQ(ix->freePageHead, NSX_NO_PAGE);
    // A chain whose next link leaves the file ends there: the next page is appended.
    ASSERT_EQ(NsxPageRelease(ix, fileEnd, tag), 0);
    xb::Put32(page->page + NSX_FREE_NEXT, 0x12345);
    ASSERT_EQ(NsxPageWrite(ix, page), 1);
    EXPECT_EQ(NsxPageAlloc(ix, tag, &page), fileEnd);
    const uint32_t end = ix->fileEnd;
    EXPECT_EQ(NsxPageAlloc(ix, tag, &page), end);
    EXPECT_EQ(ix->freePageHead, NSX_NO_PAGE);
    EXPECT_EQ(ix->freePageHead, NSX_NO_PAGE);
}

TEST_F(Access, FileEndNeverPassesTheLastPage) {
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    tag->index->fileEnd = NSX_FILEEND_LIMIT;
    NSXPAGEBUF* page = nullptr;
    EXPECT_EQ(NsxPageAlloc(tag->index, tag, &page), 0u);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(tag->index->fileEnd, NSX_FILEEND_LIMIT);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_WRITE));
    tag->index->fileEnd = uint32_t(ReadFileBytes(f.index).size());
}

TEST_F(Access, CacheKeepsItsLimitAndNeverEvictsPinnedOnes) {
    // The limit is a tuning value; forty pages keep the case small.
    const uint32_t limit = NsxCacheLimit();
    NsxSetCacheLimit(40);
    struct Restore {
        uint32_t limit;
        ~Restore() { NsxSetCacheLimit(limit); }
    } restore{limit};
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    NSXINDEX* ix = tag->index;
    // Fifty new pages, all pinned: the list grows past 40.
    std::vector<uint32_t> offsets;
    for (int i = 0; i < 50; ++i) {
        NSXPAGEBUF* page = nullptr;
        offsets.push_back(NsxPageAlloc(ix, tag, &page));
        ASSERT_NE(page, nullptr);
    }
    auto count = [&] {
        int n = 0;
        for (NSXPAGEBUF* b = tag->cache; b; b = b->next)
            ++n;
        return n;
    };
    EXPECT_EQ(count(), 50);
    // Unpinned, written pages give way two at a time.
    ASSERT_EQ(NsxPageFlush(tag, 0), 1);
    NsxPageUnpinAll(tag);
    NsxPageRead(ix, builder.RootOf(0), 0, tag);
    EXPECT_EQ(count(), 49);
    NSXPAGEBUF* page = nullptr;
    NsxPageAlloc(ix, tag, &page);
    EXPECT_EQ(count(), 48);
    // Dirty pages are written before they leave.
    for (NSXPAGEBUF* b = tag->cache; b; b = b->next)
        b->dirty = b != tag->cache;
    NsxPageUnpinAll(tag);
    const uint32_t leaf = xb::Get32(builder.Page(builder.RootOf(0)).data() + 4);
    NsxPageRead(ix, leaf, 0, tag);
    EXPECT_EQ(count(), 47);
    ASSERT_EQ(NsxPageFlush(tag, 1), 1);
    EXPECT_EQ(tag->cache, nullptr);
}

TEST_F(Access, CloseOfAnExclusiveFileWritesChangedHeaderFields) {
    ASSERT_TRUE(f.OpenIndex());
    NSXTAG* tag = f.Tag();
    NSXPAGEBUF* page = nullptr;
    const uint32_t offset = NsxPageAlloc(tag->index, tag, &page);
    ASSERT_EQ(NsxPageRelease(tag->index, offset, tag), 0);
    ASSERT_EQ(GetFuncTable()->dbfOrderListClear(f.wa), 1);
    const std::vector<uint8_t> file = ReadFileBytes(f.index);
    EXPECT_EQ(xb::Get32(file.data() + 6), offset);
    EXPECT_EQ(xb::Get32(file.data() + 10), offset + 1024);
    EXPECT_TRUE(f.Verify().empty());
}

} // namespace
