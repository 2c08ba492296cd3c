/*
 * Reads of a shared index file without the index lock: the protocol is described at the top
 * of NsxUnlockedRead.cpp. Seek, go top and go bottom run as NsxReadAttempt loops; the page
 * reader, the error reporter and everything that locks or writes ask this unit whether an
 * unlocked read is under way on the thread.
 */
#ifndef SORTILAN_NSXINDEX_NSXUNLOCKEDREAD_H
#define SORTILAN_NSXINDEX_NSXUNLOCKEDREAD_H

#include "nsxindex/NsxInternal.h"

/* One attempt of an operation that only reads a tag:
 *
 *     for (bool first = true;; first = false) {
 *         NsxReadAttempt op(wa, tag, first);
 *         if (!op.ok()) return failure;
 *         result = ...;                 // reads pages, raises errors as usual
 *         if (op.Stands()) return result;
 *     }
 *
 * The first attempt on a shared file reads without the lock when the header view allows it;
 * every other attempt takes the index lock (when the file needs it) and releases it without
 * commit at the end. An unlocked attempt that does not stand has raised nothing; the loop
 * runs the operation again, locked. */
class NsxReadAttempt {
public:
    NsxReadAttempt(WORKAREA* wa, NSXTAG* tag, bool first);
    ~NsxReadAttempt();
    NsxReadAttempt(const NsxReadAttempt&) = delete;
    NsxReadAttempt& operator=(const NsxReadAttempt&) = delete;
    /* False when the lock could not be taken (its error is raised). */
    bool ok() const { return ok_; }
    /* True when the attempt's result stands; false when it must be run again. */
    bool Stands();

private:
    WORKAREA* wa_;
    NSXTAG* tag_;
    bool unlocked_ = false;
    bool took_ = false;
    bool ok_ = true;
};

/* True when this thread reads the file without the lock. */
bool NsxReadingUnlocked(const NSXINDEX* ix);
/* Called where an unlocked read cannot go on (an error to raise, the lock to take, a page
 * to write): when one is under way on this thread, it is given up and true returned. */
bool NsxUnlockedReadGiveUp();
/* Called after a page of `ix` was read from the file (not the cache) during an unlocked
 * read: true when the page is the file's as this process last saw it; false when another
 * process may have changed it meanwhile, and the attempt is then given up. */
bool NsxUnlockedPageStands(const NSXINDEX* ix);

#endif
