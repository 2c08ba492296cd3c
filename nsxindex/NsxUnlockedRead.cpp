/*
 * Reads of a shared index file without the index lock.
 *
 * A seek on a shared table would otherwise take the index lock and read the header for
 * every call. While nobody changes the file, neither is needed: this unit lets seek, go top
 * and go bottom read without them, and falls back to the lock whenever it cannot be sure.
 *
 * What writers do (NsxAccess.cpp, under the index lock): before the first page of a change
 * reaches the file they write the next odd UpdateCount to the header; with their commit they
 * write the next even one, with FreePageHead and FileEnd, in one write. The counter never
 * goes back, so it is a sequence lock over the whole file: while it stays even and equal to
 * the value this process last saw, with FileEnd as last seen, no page of the file differs
 * from what this process cached or reads.
 *
 * What a reader does:
 * - It begins only on a shared file that this process has not locked, has no change of its
 *   own under way on (odd counter written, header dirty), and whose header view shows the
 *   counter even and as last seen and FileEnd as last seen. The view is the engine's shared
 *   mapping of the header page, asked for at every attempt: it belongs to the file's handle
 *   and always shows the file that handle has open.
 * - After every page it reads from the file (a cached page needs nothing), it looks at the
 *   view again; when the view no longer shows the same, the page may be of another process's
 *   change: it is not kept, and the attempt is given up.
 * - It raises no error, takes no lock and writes nothing: any of them gives the attempt up.
 * - At its end it looks at the view once more; the attempt stands only when the view still
 *   shows the same.
 * An attempt given up has raised nothing; it leaves the tag's position forgotten, and the
 * caller runs the operation again under the lock, where a changed counter drops the caches
 * and real errors are reported.
 *
 * Counter and FileEnd are other processes' writes: they are read with atomic loads. A page
 * read is a system call, across which no load of the view is moved. When the file is cut
 * short under the program, the engine makes the view's lost bytes read as zeros (never a
 * signal); a FileEnd of 0 is never as last seen, so the reader takes the lock, which reports
 * the file by name and cause.
 */
#include "nsxindex/NsxUnlockedRead.h"

#include <atomic>
#include <bit>

namespace {

static_assert(NSX_HDR_UPDATECOUNT % 2 == 0 && NSX_HDR_FILEEND % 2 == 0,
              "the shared header fields are read as aligned 16-bit words");

/* The unlocked read under way on this thread: its file and the header view it began with. */
struct UnlockedRead {
    const NSXINDEX* index = nullptr;
    const uint8_t* view = nullptr;
    bool givenUp = false;
};
thread_local UnlockedRead t_read;

/* A little-endian 16-bit word that other processes write, read at once. */
uint16_t LoadShared16(const uint8_t* at) {
    auto* word = const_cast<uint16_t*>(reinterpret_cast<const uint16_t*>(at));
    const uint16_t value = std::atomic_ref<uint16_t>(*word).load(std::memory_order_acquire);
    if constexpr (std::endian::native == std::endian::big)
        return uint16_t((value >> 8) | (value << 8));
    return value;
}

/* True when the view shows the file as this process last saw it: the counter even and the
 * same, FileEnd the same. */
bool ViewShowsLastSeen(const NSXINDEX* ix, const uint8_t* view) {
    const uint16_t counter = LoadShared16(view + NSX_HDR_UPDATECOUNT);
    const uint32_t fileEnd = uint32_t(LoadShared16(view + NSX_HDR_FILEEND)) |
                             uint32_t(LoadShared16(view + NSX_HDR_FILEEND + 2)) << 16;
    return (counter & 1) == 0 && counter == ix->lastUpdateSeen && fileEnd == ix->fileEndSeen;
}

/* Starts an unlocked read of the tag's file when the protocol allows it. */
bool Begin(NSXTAG* tag) {
    const NSXINDEX* ix = tag->index;
    if (t_read.index || !ix->shared || ix->lockState != NSX_UNLOCKED || ix->inChange ||
        ix->headerDirty || !g_engine->FileMapView)
        return false;
    const auto* view =
        static_cast<const uint8_t*>(g_engine->FileMapView(ix->handle, 0, NSX_PAGE_SIZE));
    if (!view || !ViewShowsLastSeen(ix, view))
        return false;
    t_read = UnlockedRead{ix, view, false};
    return true;
}

/* Ends the unlocked read: true when it stands. */
bool End() {
    const UnlockedRead read = t_read;
    t_read = UnlockedRead{};
    return read.index && !read.givenUp && ViewShowsLastSeen(read.index, read.view);
}

} // namespace

NsxReadAttempt::NsxReadAttempt(WORKAREA* wa, NSXTAG* tag, bool first) : wa_(wa), tag_(tag) {
    if (first && NsxNeedsLock(tag) && Begin(tag)) {
        unlocked_ = true;
    } else if (NsxNeedsLock(tag)) {
        took_ = NsxIndexLock(tag) == 0;
        ok_ = took_;
    }
    NsxPageUnpinAll(tag);
}

NsxReadAttempt::~NsxReadAttempt() {
    if (unlocked_)
        End();
    if (took_)
        NsxIndexUnlock(wa_, tag_, 0);
}

bool NsxReadAttempt::Stands() {
    if (!unlocked_)
        return true;
    unlocked_ = false;
    if (End())
        return true;
    // What this attempt left in the tag's position is of no use.
    tag_->depth = -1;
    return false;
}

bool NsxReadingUnlocked(const NSXINDEX* ix) {
    return t_read.index && t_read.index == ix;
}

bool NsxUnlockedReadGiveUp() {
    if (!t_read.index)
        return false;
    t_read.givenUp = true;
    return true;
}

bool NsxUnlockedPageStands(const NSXINDEX* ix) {
    if (t_read.index != ix || ViewShowsLastSeen(ix, t_read.view))
        return true;
    t_read.givenUp = true;
    return false;
}
