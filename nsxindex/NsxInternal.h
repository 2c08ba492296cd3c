/*
 * Inner declarations of the NSX index driver: the in-memory records of an open file, tag
 * and cached page, and the inner functions of every unit of the driver. The on-disk layout
 * of an index file, as offsets over page images, is NsxFormat.h's.
 *
 * Conventions: entries (NsxEntries.cpp) return 1 for success and 0 for failure; inner
 * functions return 0 for success or a record number with 0 meaning none, as each
 * declaration says. Errors are raised by number through the engine's callback and the
 * function returns its failure value. All memory comes from NsxAlloc (the engine's
 * zero-filling allocator) and goes back through NsxFree.
 */
#ifndef SORTILAN_NSXINDEX_NSXINTERNAL_H
#define SORTILAN_NSXINDEX_NSXINTERNAL_H

#include "xbase/NsxAbi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nsxindex/NsxFormat.h"

/* ---------------------------------------------------------------------------------------
 * In-memory records
 * ------------------------------------------------------------------------------------ */

struct NSXTAG;

/* The decoded form of a leaf, made once when the leaf is first searched or walked with the
 * key before it, and kept with the cached page while the page is unchanged, so that a search
 * halves instead of decoding entry by entry. A run is an entry that is not a repeat of the
 * key before it, with the repeats that follow it; each run keeps its first entry's number and
 * byte offset and its key, less the bytes that every key of the leaf shares (kept once).
 * Layout after this header: uint16_t first[runs], uint16_t offset[runs], uint8_t
 * prefix[shared], uint8_t tails[runs * stride]. */
struct NSXLEAFVIEW {
    uint32_t bytes;    /* size of the allocation */
    uint16_t count;    /* entries */
    uint16_t runs;     /* runs of equal keys */
    uint16_t shared;   /* leading bytes common to every key of the leaf */
    uint16_t stride;   /* bytes kept per run: KeyLength - shared */
    uint16_t fromPred; /* leading bytes of the first key that come from the key before the leaf */
    uint8_t width;     /* RecnoWidth */
};

inline const uint16_t* NsxViewFirst(const NSXLEAFVIEW* v) {
    return reinterpret_cast<const uint16_t*>(v + 1);
}
inline const uint16_t* NsxViewOffsets(const NSXLEAFVIEW* v) {
    return NsxViewFirst(v) + v->runs;
}
inline const uint8_t* NsxViewPrefix(const NSXLEAFVIEW* v) {
    return reinterpret_cast<const uint8_t*>(NsxViewFirst(v) + 2 * size_t(v->runs));
}
inline const uint8_t* NsxViewTail(const NSXLEAFVIEW* v, uint16_t run) {
    return NsxViewPrefix(v) + v->shared + size_t(run) * v->stride;
}
/* The whole key of run `run` (0-based) into out. */
inline void NsxViewKey(const NSXLEAFVIEW* v, uint16_t run, uint8_t* out) {
    std::memcpy(out, NsxViewPrefix(v), v->shared);
    std::memcpy(out + v->shared, NsxViewTail(v, run), v->stride);
}

/* One cached page of a tag. */
struct NSXPAGEBUF {
    uint8_t page[NSX_PAGE_SIZE + 2]; /* image and 2 spare bytes */
    uint8_t dirty;                   /* the image differs from the file */
    uint8_t pinned;                  /* used by the operation under way (of pinEpoch) */
    uint8_t checked;                 /* the tree page's structure was checked or made here */
    uint8_t changing;                /* read or made for change in the operation of changeEpoch */
    uint32_t pinEpoch;               /* the tag's pin epoch when it was pinned */
    uint32_t changeEpoch;            /* the tag's pin epoch when it was read or made for change */
    uint32_t offset;                 /* the page's file offset */
    NSXLEAFVIEW* view;               /* the leaf's decoded form, or none */
    NSXPAGEBUF* prev;
    NSXPAGEBUF* next;
};

/* Lock states of an open index file. */
constexpr uint8_t NSX_UNLOCKED = 0;
constexpr uint8_t NSX_LOCKED = 1;
constexpr uint8_t NSX_REFRESHED = 16; /* refreshed without a lock byte (not used for shared
                                         files: shared use always takes the lock byte) */

/* One open index file. */
struct NSXINDEX {
    WORKAREA* wa; /* the work area that opened it */
    /* Copy of the header page's first 14 bytes; the authority while the file is open. */
    uint16_t signature;
    uint16_t tagCount; /* open tags of this file */
    uint16_t updateCount;
    uint32_t freePageHead;
    uint32_t fileEnd;
    int64_t handle;
    char name[NSX_PATH_MAX]; /* file name without directory, upper case */
    char path[NSX_PATH_MAX]; /* full path */
    uint8_t compound;        /* named with the NSX extension, or without a name */
    uint8_t shared;          /* the table's file is not exclusive */
    uint8_t readOnly;
    uint8_t lockState;   /* NSX_UNLOCKED, NSX_LOCKED, NSX_REFRESHED */
    uint8_t headerDirty; /* FreePageHead or FileEnd changed since last written */
    uint16_t firstOrder; /* order number of the file's first tag */
    uint16_t lastUpdateSeen;
    /* The header on disk holds an odd UpdateCount: pages of a change are being written. */
    uint8_t inChange;
    /* A page write of this file failed since it was opened (exclusive: its header is then
     * not made whole at close). */
    uint8_t writeFailed;
    /* The table is being replaced as a whole: the counter on disk stays odd (also through
     * the close) until a rebuild makes a new file that agrees with the new table. */
    uint8_t mustRebuild;
    /* FileEnd in the header as it stood at lastUpdateSeen. */
    uint32_t fileEndSeen;
};

/* The update counter on disk is even while the file is whole. A change first writes the
 * next odd counter, then its pages, then the next even counter with the header: a process
 * killed in between leaves an odd counter, by which the next opener knows that the tree may
 * not agree with the table. */
inline uint16_t NsxNextOdd(uint16_t count) {
    return uint16_t(count + ((count & 1) ? 2 : 1));
}
inline uint16_t NsxNextEven(uint16_t count) {
    return uint16_t(count + ((count & 1) ? 1 : 2));
}

/* One level of a tag's path. */
struct NSXPATHLEVEL {
    uint32_t page;
    uint16_t index; /* leaf: 1-based entry; branch: 0 LeftChild, i entry i */
    uint16_t count;
};

/* One open tag. */
struct NSXTAG {
    NSXINDEX* index;
    /* Copy of the first 14 bytes of the tag header page; the authority while open. */
    uint8_t signature;
    uint8_t flags;
    uint32_t rootPage;
    uint16_t keyType;
    uint16_t keyLength;
    uint16_t unique;
    uint16_t descending;
    char name[13];       /* upper case, trailing blanks removed */
    uint32_t headerPage; /* offset of the tag header page */

    /* Position. */
    uint32_t recno;      /* current record number, 0 = at no key */
    uint16_t leafOffset; /* byte offset of the current entry in the current leaf */
    int depth;           /* deepest level of the path, -1 = no valid position */
    NSXPATHLEVEL path[NSX_MAX_DEPTH];

    /* Key buffers of keyLength + 16 bytes. */
    uint8_t* curKey;
    uint8_t* seekKey;
    uint8_t* scratchKey;
    uint8_t fill;

    void* keyExpr; /* compiled by the engine's expression compiler */
    void* forExpr; /* none when the tag has no condition */
    char keyText[NSX_TAGHDR_KEYEXPR_SIZE];
    char forText[NSX_FORTEXT_MAX + 1];

    /* Cached relative positions of the first and last key in scope (0, 0 until computed).
     * The scope values themselves are the work area's (scopeTop, scopeBottom). */
    double scopeLow;
    double scopeHigh;
    uint32_t keyNumber; /* cached key number of the current key, 0 = none */
    uint16_t orderNumber;
    NSXPAGEBUF* cache;     /* head of the page cache list */
    NSXPAGEBUF* cacheLast; /* its last buffer */
    uint32_t cacheCount;   /* its length */
    /* Clearing every pin mark of the list is raising this: a mark counts only when it was
     * made in the current epoch. */
    uint32_t pinEpoch;
    /* The list's buffers by page number: an open-addressing table of slotCapacity (page,
     * buffer) slots, allocated on first use, so that a page is found without touching the
     * buffers themselves. */
    uint32_t* slotPages;
    NSXPAGEBUF** slotBuffers;
    uint32_t slotCapacity;
    uint32_t slotUsed; /* slots in use, deleted ones included */
    /* Bytes the list holds: buffers and the decoded forms of their leaves. */
    uint64_t cacheBytes;
    /* Raised whenever a buffer leaves the list. */
    uint32_t cacheDrops;
    /* The leaf a walk last stepped in, its buffer and decoded form, valid while the tree,
     * the list and the path's leaf stay as they were: steps within one leaf then take the
     * decoded form at once. */
    NSXPAGEBUF* walkBuffer;
    const NSXLEAFVIEW* walkView;
    uint32_t walkChanges;
    uint32_t walkDrops;
    /* The decoded form of a leaf changed by the operation under way, made again at each use
     * and never kept with the page (grown as needed). */
    NSXLEAFVIEW* scratchView;
    uint32_t scratchViewRoom;

    /* Raised whenever a page of the tree may change (read for change, made, released) and
     * whenever the cache is dropped. */
    uint32_t changes;
    /* Keys under each page counted so far, with the branch page and child index through
     * which it was reached, as (page, keys, parent, index) by open addressing over
     * countedCapacity slots; valid while `changes` equals countedChanges. Key numbers after
     * a move then read only the pages of their path, and a page met through a second parent
     * (or a second index of its parent) is known as the damage it is. */
    uint32_t* counted;
    uint32_t countedCapacity;
    uint32_t countedUsed;
    uint32_t countedChanges;
    /* The end of the tree as the last insertion there left it: the path to the last leaf,
     * the byte offset after its last entry, and the last key with its record number. Valid
     * while `changes` equals tailChanges and the root is tailRoot; lets appends in key order
     * take their place without a descent and a leaf scan. */
    uint8_t tailValid;
    uint32_t tailChanges;
    uint32_t tailRoot;
    int tailDepth;
    NSXPATHLEVEL tailPath[NSX_MAX_DEPTH];
    uint16_t tailOffset;
    uint32_t tailRecno;
    uint8_t tailKey[NSX_MAX_KEY];
};

/* ---------------------------------------------------------------------------------------
 * Engine services
 * ------------------------------------------------------------------------------------ */

/* The engine's callback table, set by LoadFuncTable. */
extern const NSXCALLBACKS* g_engine;

void* NsxAlloc(size_t size); /* zero-filled; raises 4000 when none */
void NsxFree(void* memory);  /* accepts none */
void NsxRaise(int error);
void NsxRaiseText(int error, const char* text);
/* How many errors the driver raised on this thread so far. */
uint32_t NsxRaisedCount();
/* How many times the driver reported a damaged file (800) on this thread so far. */
uint32_t NsxDamageCount();
NSXTASK* NsxTask();

/* ---------------------------------------------------------------------------------------
 * File format checks that need the open file (NsxFormat.cpp)
 * ------------------------------------------------------------------------------------ */

/* True when `offset` may name a tree page of the file (aligned, at or above 0x800,
 * below FileEnd). */
bool NsxTreePageOffsetValid(const NSXINDEX* ix, uint32_t offset);

/* ---------------------------------------------------------------------------------------
 * Index file access (NsxAccess.cpp)
 * ------------------------------------------------------------------------------------ */

/* 1 opened (or already open); 0 failed. When the name is that of a non-compound file
 * already open, its tag becomes the controlling order and *reported receives its number. */
int NsxIndexOpen(WORKAREA* wa, const char* name, int32_t* reported = nullptr);
int NsxTagLoad(NSXTAG* tag, NSXINDEX* ix, uint32_t headerPage, const char* dirName); /* 0/-1 */
/* Closes the tag of that order number and removes its slot: later tags move down one
 * order number, so every open tag stays reachable. 1 closed; 0 none or failed. */
int NsxTagClose(WORKAREA* wa, uint16_t order);
void NsxTagFree(NSXTAG* tag);

/* Allocates the tag's three key buffers and sets its fill byte; false when out of memory. */
bool NsxTagKeyBuffers(NSXTAG* tag);
/* Evaluates the key expression over a blank record; type letter and length, false when
 * there is no result. */
bool NsxKeyTypeOf(WORKAREA* wa, void* keyExpr, char* type, uint16_t* length);
uint16_t NsxKeyTypeFromLetter(char letter);
/* The first 14 bytes of a tag header as held by the tag. */
void NsxTagHeaderBytes(const NSXTAG* tag, uint8_t* out);

NSXPAGEBUF* NsxPageRead(NSXINDEX* ix, uint32_t offset, int modify, NSXTAG* tag);
/* Reads a page of the tag's tree through its cache after checking the offset (aligned, at
 * or above 0x800, below FileEnd, not a tag header page) and, once per read from the file,
 * the page's structure; a damaged page raises 800 with the file's path. With the key before
 * the page (`pred`), a leaf read from the file is checked by decoding it once into its
 * decoded form (NsxLeafViewOf), which also checks the order of its keys. */
NSXPAGEBUF* NsxTreePageRead(NSXTAG* tag, uint32_t offset, int modify,
                            const uint8_t* pred = nullptr);
/* A branch page's own order, checked with its structure when it is read from the file: record
 * numbers other than 0 and keys rising in (key, record number) order. */
bool NsxBranchInOrder(const NSXTAG* tag, const uint8_t* page);
/* The decoded form of a leaf whose first entry is coded against `pred`: the one kept with
 * the page when it was made from the same leading bytes of `pred`, else made now (and kept
 * unless the page is being changed). Its keys must rise in (key, record number) order, none
 * with record number 0; none after raising 800. */
const NSXLEAFVIEW* NsxLeafViewOf(NSXTAG* tag, NSXPAGEBUF* buf, const uint8_t* pred);
NSXPAGEBUF* NsxPageNew(NSXINDEX* ix, uint32_t offset, NSXTAG* tag);
int NsxPageWrite(NSXINDEX* ix, NSXPAGEBUF* buf); /* 1 written; 0 after 2500 */
int NsxPageFlush(NSXTAG* tag, int freeBuffers);  /* 1 all written; 0 a write failed */
void NsxPageCacheInsert(NSXPAGEBUF* buf, NSXTAG* tag);
void NsxPageUnpinAll(NSXTAG* tag);
/* Drops every cached page of the tag unwritten and forgets its position: what a change
 * that met a damaged page made must never reach the file. */
void NsxPageDiscard(NSXTAG* tag);
/* The tag's cached (and checked) buffer of a page, or none; reads nothing. */
NSXPAGEBUF* NsxPageCached(NSXTAG* tag, uint32_t offset);
/* A page for the tree: offset (0 on failure) and its zero-filled dirty buffer in *out. */
uint32_t NsxPageAlloc(NSXINDEX* ix, NSXTAG* tag, NSXPAGEBUF** out);
int NsxPageRelease(NSXINDEX* ix, uint32_t offset, NSXTAG* tag); /* 0 released */
/* Writes header bytes 4 to 13 from the copy; false after 2500. */
bool NsxHeaderWrite(NSXINDEX* ix);
/* Writes the next odd update counter before the first page of a change reaches the file;
 * false after 2500. */
bool NsxMarkInChange(NSXINDEX* ix);

/* True when the caller must take the index lock before using the tag. */
inline bool NsxNeedsLock(const NSXTAG* tag) {
    return tag->index->shared && tag->index->lockState == NSX_UNLOCKED;
}
/* Takes the index lock of a shared file (always the lock byte, whatever the disk) and
 * refreshes the file's header copy; after another process's commit every cached page of
 * the file's tags is dropped unwritten. 0 locked; non-zero failed. */
int NsxIndexLock(NSXTAG* tag);
/* Commits (with commit) and releases one tag's file, or every file of the work area when
 * tag is none. Changing operations on a shared file end here with commit, so that other
 * processes see the change; an exclusive file keeps its changed pages cached and its
 * header copy in memory until its tags are closed. 0, or non-zero when a commit failed
 * (the update counter is then not raised). */
int NsxIndexUnlock(WORKAREA* wa, NSXTAG* tag, int commit);

/* The per-tag page cache's size: a tuning value, not part of the file format. The limit is
 * given in pages and held in bytes: the cache keeps at most NsxCacheLimit() x 1.25 KiB of
 * page images with their buffers and decoded leaves (NsxCacheBytesLimit), by default
 * 2.5 MiB per open tag, with a few pinned pages over it at most. Tests set a small one. */
uint32_t NsxCacheLimit();
uint64_t NsxCacheBytesLimit();
void NsxSetCacheLimit(uint32_t pages);

/* Order list of a work area. */
NSXTAG* NsxOrderTag(WORKAREA* wa, uint16_t order); /* none when empty or out of range */
NSXTAG* NsxControllingTag(WORKAREA* wa);
bool NsxOrderListReserve(WORKAREA* wa, uint32_t capacity);
/* Sets every tag's order number to its list position and each file's first order. */
void NsxOrderNumbersRenew(WORKAREA* wa);
/* True when `offset` is the tag header page of a tag of the file. */
bool NsxIsTagHeaderPage(const NSXINDEX* ix, uint32_t offset);
/* Per-tag caches: cached scope positions and key numbers; tells the table layer. */
void NsxResetCaches(WORKAREA* wa);

/* ---------------------------------------------------------------------------------------
 * Key navigation (NsxNavigate.cpp)
 * ------------------------------------------------------------------------------------ */

constexpr int NSX_SEEK_FIRST = 1;
constexpr int NSX_SEEK_LAST = 2;
constexpr int NSX_SEEK_SOFT = 4;
constexpr int NSX_SEEK_EXACT = 8;
constexpr int NSX_SEEK_MATCHED = 0x10;
constexpr int NSX_SEEK_PLACE = 0x20;

/* Descends from startPage (the caller sets depth -1 to start at the root). Modes 1/2: the
 * first/last key. Modes 4/8: the first key not below the search key over `length`; the
 * result is its record number when it equals the search key, else 0 with the position on
 * the next key (record number 0 when there is none). Mode 0x20: the place of (key, recno)
 * after every equal key with a record number not above recno: the deepest level is the
 * leaf, its index the entry the new key goes before (count + 1 at the end), leafOffset
 * that entry's byte offset, and the task's sharedPrefixHint the bytes the key before the
 * place shares with the key; the result is 0. Damage raises 800 and leaves depth -1. */
uint32_t NsxTreeSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int mode, uint32_t startPage,
                     uint32_t recno);
/* The leaf scan of a descent over the leaf's decoded form `v` (page image `page`, first
 * entry coded against `pred`), by halving. */
uint32_t NsxLeafSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int mode,
                     const NSXLEAFVIEW* v, const uint8_t* page, const uint8_t* pred,
                     uint32_t recno);
int NsxLeafCompare(const uint8_t* decoded, const uint8_t* key, uint16_t length, uint16_t* pos,
                   NSXTAG* tag);
int NsxGoTop(NSXTAG* tag);                                               /* 0 positioned; 1 empty */
int NsxGoBottom(NSXTAG* tag);                                            /* 0 positioned; 1 empty */
int NsxSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int soft); /* 0, 2 or 3 */
/* Moves n keys in tree order (the key at the position is always kept decoded); the new
 * record number, or 0 past either end (the position is then gone). */
uint32_t NsxKeySkip(NSXTAG* tag, int32_t n, int decode);
uint32_t NsxKeyFind(NSXTAG* tag, const uint8_t* key, uint32_t recno);
void NsxSyncToRecord(WORKAREA* wa, NSXTAG* tag);
int NsxKeyGotoRecord(WORKAREA* wa, NSXTAG* tag, uint32_t recno); /* 0 on it; 1 no key */
void NsxPredecessorKey(NSXTAG* tag, int level, uint8_t* buffer);
uint32_t NsxKeyNumber(WORKAREA* wa, NSXTAG* tag);
double NsxRelativePosition(WORKAREA* wa);
void NsxGotoRelative(WORKAREA* wa, double fraction);
/* Positions the tag on the key at a fraction of its tree (reading order); false when the
 * tag is empty or a page could not be read. */
bool NsxGotoRelativeKey(NSXTAG* tag, double fraction);
void NsxScopeRange(WORKAREA* wa);
/* The record numbers of every key of the tag in tree order, the first `capacity` into
 * buffer, without decoding a key; *count receives how many keys there are. False after
 * raising an error (a damaged page, or more pages than the file holds). */
bool NsxCollectRecnos(NSXTAG* tag, uint32_t* buffer, uint32_t capacity, uint32_t* count);
/* Compares two keys the way the tag's tree is ordered. */
int NsxCompareKeys(const NSXTAG* tag, const uint8_t* a, const uint8_t* b, uint16_t length);
/* Compares (key, record number) pairs over the whole key: the order of the tree's keys. */
int NsxComparePair(const NSXTAG* tag, const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb);

/* ---------------------------------------------------------------------------------------
 * Order entry points and key conversions (NsxEntries.cpp)
 * ------------------------------------------------------------------------------------ */

/* Positioning in the controlling order that honours the work area's scope; they set
 * wa->recno, eof and bof. 1 done; 0 failed (no controlling order: 5700). */
int NsxEntryGoTop(WORKAREA* wa);
int NsxEntryGoBottom(WORKAREA* wa);
int NsxEntrySkip(WORKAREA* wa, int32_t n, int32_t* moved);

/* The key of the current record for the tag into dest (keyLength bytes); its length, or 0
 * when there is no result. */
uint16_t NsxRecordKey(WORKAREA* wa, NSXTAG* tag, uint8_t* dest);
/* The key bytes of an evaluator value for the tag; its length, 0 for none. */
uint16_t NsxExprValueToKey(uint8_t* dest, const NSXEXPRVALUE* value, const NSXTAG* tag);
/* The key bytes of a text value (seeks and scopes); the key length, 0 for none. */
uint16_t NsxValueToKey(uint8_t* dest, const char* text, uint16_t length, const NSXTAG* tag);
bool NsxForCondition(WORKAREA* wa, NSXTAG* tag, const uint8_t* record, uint32_t recno);
int NsxKeyFirstField(WORKAREA* wa, NSXTAG* tag);
bool NsxQueryBitTest(const WORKAREA* wa, uint32_t recno);
int NsxOrderFocus(WORKAREA* wa, DBORDERINFO* info); /* 1 / 0 */
int NsxOrderInfo(WORKAREA* wa, uint16_t code, void* buffer, uint32_t bufferSize, int32_t* result);

/* ---------------------------------------------------------------------------------------
 * Key insertion and deletion (NsxInsert.cpp). Changing operations on a shared file end
 * with NsxIndexUnlock with commit; an exclusive file is written back when its tags close.
 * ------------------------------------------------------------------------------------ */

int NsxKeyInsert(NSXTAG* tag, const uint8_t* key, uint32_t recno, int locate); /* 0 / 1 */
int NsxKeyDelete(NSXTAG* tag); /* 0 deleted; 1 failed (position lost either way) */
/* The record-write contract: keys of every tag after an append or rewrite. 1 / 0. */
uint16_t NsxRecordWritten(WORKAREA* wa, uint32_t recno, uint16_t appended);
uint16_t NsxCustomKeyAddDrop(WORKAREA* wa, const char* tagName, uint16_t add);

/* ---------------------------------------------------------------------------------------
 * Index creation and build (NsxBuild.cpp)
 * ------------------------------------------------------------------------------------ */

int NsxOrderCreate(WORKAREA* wa, DBORDERCREATEINFO* info); /* 1 / 0 */
int NsxTagBuild(NSXINDEX* ix, NSXTAG* tag);                /* 0 built */
int NsxReindex(WORKAREA* wa);                              /* 1 / 0 */

/* Marks every index file of the work area for rebuild (dbfOrderListMarkRebuild). 1 / 0. */
uint16_t NsxMarkForRebuild(WORKAREA* wa);

/* ---------------------------------------------------------------------------------------
 * Whether an opened tag's ends belong to its table (NsxCheck.cpp)
 * ------------------------------------------------------------------------------------ */

/* The caller holds the index lock of a shared file. The first and last keys are the keys of
 * the records they point to, which lie within the table; an empty tag belongs to an empty
 * table unless it has a condition. 0 checked, with *agrees false when a check fails; 1 after
 * an error met reading the tree. */
int NsxTagEndsAgree(WORKAREA* wa, NSXTAG* tag, bool* agrees);

#endif
