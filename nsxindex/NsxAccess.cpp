/*
 * Index file access: opening and validating an index file, loading its tags, the
 * per-tag page cache, page allocation through FileEnd and the free-page chain, and the
 * index lock with its refresh and commit. Reads of a shared file without the lock are
 * NsxUnlockedRead.cpp's.
 */
#include "nsxindex/NsxInternal.h"
#include "nsxindex/NsxUnlockedRead.h"

#include <cctype>
#include <cstring>

namespace {

void CopyText(char* dest, size_t capacity, const char* src) {
    size_t n = std::strlen(src);
    if (n >= capacity)
        n = capacity - 1;
    std::memcpy(dest, src, n);
    dest[n] = 0;
}

/* Position of the extension's "." in the file-name part of a path, or none. */
const char* ExtensionDot(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    return dot && (!slash || dot > slash) ? dot : nullptr;
}

void UpperFileName(char* path) {
    char* slash = std::strrchr(path, '/');
    for (char* p = slash ? slash + 1 : path; *p; ++p)
        *p = char(std::toupper(static_cast<unsigned char>(*p)));
}

/* The table's path without its extension. */
void TableBase(const WORKAREA* wa, char* out) {
    CopyText(out, NSX_PATH_MAX, wa->tablePath);
    if (char* dot = const_cast<char*>(ExtensionDot(out)))
        *dot = 0;
}

uint32_t g_cacheLimit = 2048;
/* Bytes the cache holds per page of its limit: the page image with its buffer and a share
 * for the decoded forms of leaves, which take about 0.2 KiB for a leaf of repeated dates and
 * up to about 1.4 KiB for one of distinct dates. */
constexpr uint64_t kCachePageBytes = 1280;

/* Slots of the page table: an empty one, and one whose buffer left (the probe goes on past
 * it). Neither is a multiple of the page size. */
constexpr uint32_t kSlotEmpty = 0xFFFFFFFFu;
constexpr uint32_t kSlotGone = 0xFFFFFFFEu;

uint32_t SlotOf(const NSXTAG* tag, uint32_t offset) {
    return ((offset / NSX_PAGE_SIZE) * 0x9E3779B1u) & (tag->slotCapacity - 1);
}

/* Makes the page table hold `capacity` slots (a power of two) and enters every buffer of
 * the list; false when it cannot be allocated (buffers are then found by a walk of the
 * list). */
bool RebuildSlots(NSXTAG* tag, uint32_t capacity) {
    uint32_t* pages = static_cast<uint32_t*>(g_engine->Alloc(size_t(capacity) * sizeof(uint32_t)));
    NSXPAGEBUF** buffers =
        static_cast<NSXPAGEBUF**>(g_engine->Alloc(size_t(capacity) * sizeof(NSXPAGEBUF*)));
    if (!pages || !buffers) {
        NsxFree(pages);
        NsxFree(buffers);
        return false;
    }
    NsxFree(tag->slotPages);
    NsxFree(tag->slotBuffers);
    std::memset(pages, 0xFF, size_t(capacity) * sizeof(uint32_t));
    tag->slotPages = pages;
    tag->slotBuffers = buffers;
    tag->slotCapacity = capacity;
    tag->slotUsed = 0;
    for (NSXPAGEBUF* b = tag->cache; b; b = b->next) {
        uint32_t i = SlotOf(tag, b->offset);
        while (pages[i] != kSlotEmpty)
            i = (i + 1) & (capacity - 1);
        pages[i] = b->offset;
        buffers[i] = b;
        ++tag->slotUsed;
    }
    return true;
}

NSXPAGEBUF* FindInSlots(const NSXTAG* tag, uint32_t offset) {
    for (uint32_t i = SlotOf(tag, offset); tag->slotPages[i] != kSlotEmpty;
         i = (i + 1) & (tag->slotCapacity - 1)) {
        if (tag->slotPages[i] == offset)
            return tag->slotBuffers[i];
    }
    return nullptr;
}

/* Enters a buffer of the list in the page table. */
void Enter(NSXTAG* tag, NSXPAGEBUF* b) {
    // At most half the slots in use, deleted ones counted, so that probes stay short.
    if (2 * (tag->slotUsed + 1) > tag->slotCapacity) {
        uint32_t capacity = 1024;
        while (capacity < 4 * (tag->cacheCount + 1))
            capacity *= 2;
        // The list already holds the buffer: the rebuild enters it.
        if (!RebuildSlots(tag, capacity) || FindInSlots(tag, b->offset) == b)
            return;
    }
    uint32_t i = SlotOf(tag, b->offset);
    while (tag->slotPages[i] != kSlotEmpty && tag->slotPages[i] != kSlotGone)
        i = (i + 1) & (tag->slotCapacity - 1);
    if (tag->slotPages[i] == kSlotEmpty)
        ++tag->slotUsed;
    tag->slotPages[i] = b->offset;
    tag->slotBuffers[i] = b;
}

/* A buffer leaving the list leaves the page table. */
void Forget(NSXTAG* tag, NSXPAGEBUF* b) {
    if (!tag->slotPages)
        return;
    for (uint32_t i = SlotOf(tag, b->offset); tag->slotPages[i] != kSlotEmpty;
         i = (i + 1) & (tag->slotCapacity - 1)) {
        if (tag->slotBuffers[i] == b && tag->slotPages[i] == b->offset) {
            tag->slotPages[i] = kSlotGone;
            return;
        }
    }
}

void ForgetAll(NSXTAG* tag) {
    if (tag->slotPages)
        std::memset(tag->slotPages, 0xFF, size_t(tag->slotCapacity) * sizeof(uint32_t));
    tag->slotUsed = 0;
}

void Pin(NSXTAG* tag, NSXPAGEBUF* b) {
    b->pinned = 1;
    if (tag)
        b->pinEpoch = tag->pinEpoch;
}

bool Pinned(const NSXTAG* tag, const NSXPAGEBUF* b) {
    return b->pinned && b->pinEpoch == tag->pinEpoch;
}

/* The tag's cached buffer of a page, or none. */
NSXPAGEBUF* FindCached(NSXTAG* tag, uint32_t offset) {
    if (tag->slotPages)
        return FindInSlots(tag, offset);
    for (NSXPAGEBUF* b = tag->cache; b; b = b->next) {
        if (b->offset == offset)
            return b;
    }
    return nullptr;
}

uint64_t BufferBytes(const NSXPAGEBUF* b) {
    return sizeof(NSXPAGEBUF) + (b->view ? b->view->bytes : 0);
}

/* Forgets a buffer's decoded leaf: its page is about to change, or the form is stale. */
void DropView(NSXTAG* tag, NSXPAGEBUF* b) {
    if (!b->view)
        return;
    if (tag && (b->prev || b->next || tag->cache == b))
        tag->cacheBytes -= b->view->bytes;
    NsxFree(b->view);
    b->view = nullptr;
    if (tag)
        ++tag->cacheDrops;
}

/* The page is about to change in the operation under way: its decoded form goes, and none
 * is kept with it until the next operation. */
void MarkChanging(NSXTAG* tag, NSXPAGEBUF* b) {
    DropView(tag, b);
    b->changing = 1;
    if (tag)
        b->changeEpoch = tag->pinEpoch;
}

void FreeBuffer(NSXPAGEBUF* b) {
    NsxFree(b->view);
    NsxFree(b);
}

void FreeBufferList(NSXTAG* tag) {
    ++tag->changes;
    ForgetAll(tag);
    NSXPAGEBUF* b = tag->cache;
    while (b) {
        NSXPAGEBUF* next = b->next;
        FreeBuffer(b);
        b = next;
    }
    tag->cache = nullptr;
    tag->cacheLast = nullptr;
    tag->cacheCount = 0;
    tag->cacheBytes = 0;
}

void Unlink(NSXTAG* tag, NSXPAGEBUF* b) {
    if (b->prev)
        b->prev->next = b->next;
    else
        tag->cache = b->next;
    if (b->next)
        b->next->prev = b->prev;
    else
        tag->cacheLast = b->prev;
    b->prev = b->next = nullptr;
    --tag->cacheCount;
    ++tag->cacheDrops;
    tag->cacheBytes -= BufferBytes(b);
    Forget(tag, b);
}

/* Drops a clean buffer of the list (or a buffer outside any list). */
void DropCached(NSXTAG* tag, NSXPAGEBUF* b) {
    if (b->prev || b->next || tag->cache == b)
        Unlink(tag, b);
    FreeBuffer(b);
}

bool OnPath(const NSXTAG* tag, uint32_t offset) {
    for (int level = 0; level <= tag->depth && level < NSX_MAX_DEPTH; ++level) {
        if (tag->path[level].page == offset)
            return true;
    }
    return false;
}

/* Tags of a work area that belong to one file, by order number. */
template <typename F> void ForEachTagOfFile(WORKAREA* wa, const NSXINDEX* ix, F f) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (tag && tag->index == ix)
            f(tag);
    }
}

/* Commits the file of `tag`: the dirty pages of the given tags, then header bytes 4 to 13
 * with the raised update counter; the counter is raised only when every page was written.
 * Then releases the lock. */
int CommitAndRelease(NSXINDEX* ix, WORKAREA* wa, NSXTAG* tag, int commit) {
    int rc = 0;
    if (commit && !ix->readOnly) {
        bool written = true;
        if (tag)
            written = NsxPageFlush(tag, 0) != 0;
        else
            ForEachTagOfFile(wa, ix, [&](NSXTAG* t) { written = NsxPageFlush(t, 0) && written; });
        if (!written) {
            rc = 1;
        } else {
            // The counter on disk is odd when pages were written (NsxPageWrite marked the
            // change); the header makes it even again, the file whole.
            const uint16_t before = ix->updateCount;
            ix->updateCount = NsxNextEven(ix->updateCount);
            if (NsxHeaderWrite(ix)) {
                ix->lastUpdateSeen = ix->updateCount;
                ix->fileEndSeen = ix->fileEnd;
                ix->inChange = 0;
            } else {
                ix->updateCount = before;
                rc = 1;
            }
        }
    }
    if (ix->lockState == NSX_LOCKED)
        g_engine->FileUnlock(ix->handle, NSX_LOCK_OFFSET, 1);
    ix->lockState = NSX_UNLOCKED;
    return rc;
}

/* A failed open leaves no order list that no tag uses: the engine frees the list only
 * through the driver, which it calls only while orders are open. */
void ReleaseUnusedOrderList(WORKAREA* wa) {
    if (wa->orderCount != 0)
        return;
    NsxFree(wa->orders);
    wa->orders = nullptr;
    wa->orderCapacity = 0;
}

} // namespace

/* ---- order list ---- */

NSXTAG* NsxOrderTag(WORKAREA* wa, uint16_t order) {
    if (!wa || !wa->orders || order == 0 || order > wa->orderCount)
        return nullptr;
    return static_cast<NSXTAG*>(wa->orders[order - 1]);
}

NSXTAG* NsxControllingTag(WORKAREA* wa) {
    return NsxOrderTag(wa, wa->controllingOrder);
}

bool NsxOrderListReserve(WORKAREA* wa, uint32_t capacity) {
    if (capacity <= wa->orderCapacity)
        return true;
    if (capacity > 0xFFFF)
        return false;
    void** list = static_cast<void**>(NsxAlloc(capacity * sizeof(void*)));
    if (!list)
        return false;
    if (wa->orders)
        std::memcpy(list, wa->orders, wa->orderCount * sizeof(void*));
    NsxFree(wa->orders);
    wa->orders = list;
    wa->orderCapacity = uint16_t(capacity);
    return true;
}

void NsxOrderNumbersRenew(WORKAREA* wa) {
    for (uint16_t i = wa->orderCount; i >= 1; --i) {
        if (NSXTAG* tag = NsxOrderTag(wa, i)) {
            tag->orderNumber = i;
            if (tag->index)
                tag->index->firstOrder = i;
        }
    }
}

bool NsxIsTagHeaderPage(const NSXINDEX* ix, uint32_t offset) {
    if (offset == NSX_PAGE_SIZE)
        return true;
    for (uint16_t i = 1; i <= ix->wa->orderCount; ++i) {
        const NSXTAG* tag = NsxOrderTag(ix->wa, i);
        if (tag && tag->index == ix && tag->headerPage == offset)
            return true;
    }
    return false;
}

void NsxResetCaches(WORKAREA* wa) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        if (NSXTAG* tag = NsxOrderTag(wa, i)) {
            tag->scopeLow = tag->scopeHigh = 0.0;
            tag->keyNumber = 0;
        }
    }
    if (g_engine->TableResetCaches)
        g_engine->TableResetCaches(wa);
}

/* ---- opening ---- */

int NsxIndexOpen(WORKAREA* wa, const char* name, int32_t* reported) {
    char path[NSX_PATH_MAX];
    char base[NSX_PATH_MAX];
    TableBase(wa, base);
    bool compound = true;
    bool production = false;
    if (name && *name) {
        CopyText(path, sizeof path, name);
        UpperFileName(path);
        const size_t len = std::strlen(path);
        const char* dot = ExtensionDot(path);
        compound = dot && path + len - dot <= 5 && std::strncmp(dot + 1, "NSX", 3) == 0;
        if (compound) {
            const size_t stem = size_t(dot - path);
            production = stem == std::strlen(base) && std::strncmp(path, base, stem) == 0;
            if (!production) {
                char upperBase[NSX_PATH_MAX];
                CopyText(upperBase, sizeof upperBase, base);
                UpperFileName(upperBase);
                production =
                    stem == std::strlen(upperBase) && std::strncmp(path, upperBase, stem) == 0;
            }
        }
    } else {
        if (std::strlen(base) + 5 > sizeof path)
            return 0;
        std::memcpy(path, base, std::strlen(base) + 1);
        std::strcat(path, ".NSX");
        production = true;
    }

    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (tag && tag->index && std::strcmp(tag->index->path, path) == 0) {
            if (!compound) {
                wa->controllingOrder = tag->orderNumber;
                if (reported)
                    *reported = tag->orderNumber;
            }
            return 1;
        }
    }

    const int mode = wa->readOnly                         ? NSX_FILE_READONLY
                     : wa->sharing == NSX_SHARE_EXCLUSIVE ? NSX_FILE_EXCLUSIVE
                                                          : NSX_FILE_SHARED;
    const int64_t handle = g_engine->FileOpen(path, mode);
    if (handle < 0)
        return 0;
    uint8_t page[NSX_PAGE_SIZE];
    const int64_t length = g_engine->FileLength(handle);
    if (length < 0 || length % NSX_PAGE_SIZE != 0) {
        g_engine->FileClose(handle);
        NsxRaiseText(NSX_ERR_FORMAT, path);
        return 0;
    }
    if (g_engine->FileRead(handle, 0, page, NSX_PAGE_SIZE) != NSX_PAGE_SIZE) {
        g_engine->FileClose(handle);
        NsxRaise(NSX_ERR_READ);
        return 0;
    }
    if (!NsxHeaderPageValid(page) || xb::Get32(page + NSX_HDR_FILEEND) > uint64_t(length)) {
        g_engine->FileClose(handle);
        NsxRaiseText(NSX_ERR_FORMAT, path);
        return 0;
    }
    const uint16_t tagCount = xb::Get16(page + NSX_HDR_TAGCOUNT);
    if (tagCount == 0) {
        g_engine->FileClose(handle);
        return 1;
    }

    NSXINDEX* ix = static_cast<NSXINDEX*>(NsxAlloc(sizeof(NSXINDEX)));
    if (!ix || !NsxOrderListReserve(wa, uint32_t(wa->orderCount) + tagCount + 1)) {
        NsxFree(ix);
        g_engine->FileClose(handle);
        ReleaseUnusedOrderList(wa);
        return 0;
    }
    ix->wa = wa;
    ix->signature = xb::Get16(page + NSX_HDR_SIGNATURE);
    ix->tagCount = tagCount;
    ix->updateCount = xb::Get16(page + NSX_HDR_UPDATECOUNT);
    ix->freePageHead = xb::Get32(page + NSX_HDR_FREEPAGEHEAD);
    ix->fileEnd = xb::Get32(page + NSX_HDR_FILEEND);
    ix->lastUpdateSeen = ix->updateCount;
    ix->fileEndSeen = ix->fileEnd;
    if (ix->updateCount & 1)
        wa->indexSuspect = 1;
    ix->handle = handle;
    CopyText(ix->path, sizeof ix->path, path);
    const char* slash = std::strrchr(path, '/');
    CopyText(ix->name, sizeof ix->name, slash ? slash + 1 : path);
    UpperFileName(ix->name);
    ix->compound = compound;
    ix->shared = wa->sharing != NSX_SHARE_EXCLUSIVE;
    ix->readOnly = wa->readOnly != 0;

    const uint16_t first = uint16_t(wa->orderCount + 1);
    bool ok = true;
    uint16_t made = 0;
    for (uint16_t i = 0; i < tagCount && ok; ++i) {
        const uint8_t* entry = page + NSX_HDR_DIRECTORY + i * NSX_TAGENTRY_SIZE;
        char dirName[NSX_TAGNAME_WRITTEN + 1];
        std::memcpy(dirName, entry + NSX_TAGENTRY_NAME, NSX_TAGNAME_WRITTEN);
        dirName[NSX_TAGNAME_WRITTEN] = 0;
        const uint32_t headerPage = xb::Get32(entry + NSX_TAGENTRY_PAGE);
        NSXTAG* tag = static_cast<NSXTAG*>(NsxAlloc(sizeof(NSXTAG)));
        if (!tag) {
            ok = false;
            break;
        }
        wa->orders[first - 1 + i] = tag;
        ++made;
        tag->index = ix;
        if (headerPage % NSX_PAGE_SIZE != 0 || headerPage < NSX_PAGE_SIZE ||
            headerPage >= ix->fileEnd) {
            NsxRaiseText(NSX_ERR_FORMAT, path);
            ok = false;
        } else {
            ok = NsxTagLoad(tag, ix, headerPage, dirName) == 0;
        }
    }
    if (!ok) {
        // Nothing of this file stays in the order list.
        for (uint16_t i = 0; i < made; ++i) {
            NSXTAG* tag = static_cast<NSXTAG*>(wa->orders[first - 1 + i]);
            wa->orders[first - 1 + i] = nullptr;
            tag->index = nullptr;
            NsxTagFree(tag);
        }
        g_engine->FileClose(handle);
        NsxFree(ix);
        ReleaseUnusedOrderList(wa);
        return 0;
    }
    wa->orderCount = uint16_t(wa->orderCount + tagCount);
    if (production)
        wa->hasProductionIndex = 1;
    NsxOrderNumbersRenew(wa);
    NsxTask()->lastOpenedIndex = ix;
    return 1;
}

uint16_t NsxKeyTypeFromLetter(char letter) {
    switch (letter) {
    case 'L':
        return NSX_KEY_LOGICAL;
    case 'N':
    case 'n':
        return NSX_KEY_NUMERIC;
    case 'd':
        return NSX_KEY_DATE;
    default:
        return NSX_KEY_CHAR;
    }
}

bool NsxKeyTypeOf(WORKAREA* wa, void* keyExpr, char* type, uint16_t* length) {
    const uint32_t size = wa->recordLength ? wa->recordLength : 1;
    uint8_t* blank = static_cast<uint8_t*>(NsxAlloc(size));
    if (!blank)
        return false;
    std::memset(blank, ' ', size);
    NSXEXPRVALUE value{};
    const int rc = g_engine->ExprEvaluate(wa, keyExpr, blank, 0, &value);
    NsxFree(blank);
    if (rc != 0)
        return false;
    *type = value.type;
    *length = value.length;
    return true;
}

bool NsxTagKeyBuffers(NSXTAG* tag) {
    const size_t size = size_t(tag->keyLength) + NSX_KEYBUF_EXTRA;
    tag->curKey = static_cast<uint8_t*>(NsxAlloc(size));
    tag->seekKey = static_cast<uint8_t*>(NsxAlloc(size));
    tag->scratchKey = static_cast<uint8_t*>(NsxAlloc(size));
    tag->fill = NsxFillByte(tag->keyType);
    return tag->curKey && tag->seekKey && tag->scratchKey;
}

void NsxTagHeaderBytes(const NSXTAG* tag, uint8_t* out) {
    std::memset(out, 0, NSX_TAGHDR_COPY);
    out[NSX_TAGHDR_SIGNATURE] = tag->signature;
    out[NSX_TAGHDR_FLAGS] = tag->flags;
    xb::Put32(out + NSX_TAGHDR_ROOTPAGE, tag->rootPage);
    xb::Put16(out + NSX_TAGHDR_KEYTYPE, tag->keyType);
    xb::Put16(out + NSX_TAGHDR_KEYLENGTH, tag->keyLength);
    xb::Put16(out + NSX_TAGHDR_UNIQUE, tag->unique);
    xb::Put16(out + NSX_TAGHDR_DESCENDING, tag->descending);
}

int NsxTagLoad(NSXTAG* tag, NSXINDEX* ix, uint32_t headerPage, const char* dirName) {
    WORKAREA* wa = ix->wa;
    uint8_t page[NSX_PAGE_SIZE];
    tag->index = ix;
    tag->headerPage = headerPage;
    tag->depth = -1;
    if (g_engine->FileRead(ix->handle, headerPage, page, NSX_PAGE_SIZE) != NSX_PAGE_SIZE) {
        NsxRaise(NSX_ERR_READ);
        return -1;
    }
    if (!NsxTagHeaderValid(page)) {
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return -1;
    }
    tag->signature = page[NSX_TAGHDR_SIGNATURE];
    tag->flags = page[NSX_TAGHDR_FLAGS];
    tag->rootPage = xb::Get32(page + NSX_TAGHDR_ROOTPAGE);
    tag->keyType = xb::Get16(page + NSX_TAGHDR_KEYTYPE);
    tag->keyLength = xb::Get16(page + NSX_TAGHDR_KEYLENGTH);
    tag->unique = xb::Get16(page + NSX_TAGHDR_UNIQUE);
    tag->descending = xb::Get16(page + NSX_TAGHDR_DESCENDING);

    size_t n = 0;
    while (n < sizeof tag->name - 1 && dirName[n])
        ++n;
    for (size_t i = 0; i < n; ++i)
        tag->name[i] = char(std::toupper(static_cast<unsigned char>(dirName[i])));
    while (n > 0 && tag->name[n - 1] == ' ')
        --n;
    tag->name[n] = 0;

    CopyText(tag->keyText, sizeof tag->keyText,
             reinterpret_cast<const char*>(page + NSX_TAGHDR_KEYEXPR));
    const char* forText = reinterpret_cast<const char*>(page + NSX_TAGHDR_FOREXPR);
    if (std::strlen(forText) > NSX_FORTEXT_MAX) {
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return -1;
    }
    tag->keyExpr = g_engine->ExprCompile(wa, tag->keyText);
    if (!tag->keyExpr) {
        NsxRaiseText(NSX_ERR_EXPRESSION, tag->keyText);
        return -1;
    }
    char letter = 0;
    uint16_t resultLength = 0;
    if (!NsxKeyTypeOf(wa, tag->keyExpr, &letter, &resultLength))
        return -1;
    tag->keyType = NsxKeyTypeFromLetter(letter);
    if (!NsxKeyLengthFits(tag->keyType, tag->keyLength) ||
        !NsxTreePageOffsetValid(ix, tag->rootPage) || NsxIsTagHeaderPage(ix, tag->rootPage) ||
        tag->rootPage == headerPage) {
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return -1;
    }
    if (*forText) {
        CopyText(tag->forText, sizeof tag->forText, forText);
        tag->forExpr = g_engine->ExprCompile(wa, tag->forText);
        if (!tag->forExpr) {
            NsxRaiseText(NSX_ERR_EXPRESSION, tag->forText);
            return -1;
        }
    }
    return NsxTagKeyBuffers(tag) ? 0 : -1;
}

void NsxTagFree(NSXTAG* tag) {
    if (!tag)
        return;
    if (tag->index && NsxControllingTag(tag->index->wa) == tag)
        tag->index->wa->controllingOrder = 0;
    FreeBufferList(tag);
    NsxFree(tag->curKey);
    NsxFree(tag->seekKey);
    NsxFree(tag->scratchKey);
    NsxFree(tag->slotPages);
    NsxFree(tag->slotBuffers);
    NsxFree(tag->scratchView);
    NsxFree(tag->counted);
    if (tag->keyExpr)
        g_engine->ExprFree(tag->keyExpr);
    if (tag->forExpr)
        g_engine->ExprFree(tag->forExpr);
    NsxFree(tag);
}

int NsxTagClose(WORKAREA* wa, uint16_t order) {
    NSXTAG* tag = NsxOrderTag(wa, order);
    if (!tag)
        return 0;
    NSXINDEX* ix = tag->index;
    int rc = 1;
    bool dirty = false;
    for (const NSXPAGEBUF* b = tag->cache; b && !dirty; b = b->next)
        dirty = b->dirty != 0;
    // Only a tag with changed pages needs the lock to write them.
    if (!ix->readOnly && dirty) {
        if (NsxNeedsLock(tag) && NsxIndexLock(tag) != 0)
            rc = 0; // without the lock nothing may be written; the buffers are dropped
        else if (!NsxPageFlush(tag, 1)) {
            ix->writeFailed = 1;
            rc = 0;
        }
        if (ix->lockState != NSX_UNLOCKED)
            NsxIndexUnlock(wa, tag, 0);
    }
    FreeBufferList(tag);

    // Remove the slot; later tags move down one order number.
    if (wa->controllingOrder == order)
        wa->controllingOrder = 0;
    else if (wa->controllingOrder > order)
        --wa->controllingOrder;
    for (uint16_t i = order; i < wa->orderCount; ++i)
        wa->orders[i - 1] = wa->orders[i];
    wa->orders[wa->orderCount - 1] = nullptr;
    --wa->orderCount;

    if (--ix->tagCount == 0) {
        // A shared file's header is written only by commits, under the lock. An exclusive
        // file's is made whole here, once every page is written; after a failed write, or
        // when it waits for a rebuild, its counter stays odd and the next open rebuilds it.
        if ((ix->headerDirty || ix->inChange) && !ix->readOnly && !ix->shared && !ix->writeFailed &&
            !ix->mustRebuild) {
            const uint16_t before = ix->updateCount;
            if (ix->inChange)
                ix->updateCount = NsxNextEven(ix->updateCount);
            if (!NsxHeaderWrite(ix)) {
                ix->updateCount = before;
                rc = 0;
            }
        }
        if (g_engine->FileClose(ix->handle) != 0) {
            NsxRaise(NSX_ERR_CLOSE);
            rc = 0;
        }
        NSXTASK* task = NsxTask();
        if (task && task->lastOpenedIndex == ix)
            task->lastOpenedIndex = nullptr;
        NsxFree(ix);
        tag->index = nullptr;
    }
    NsxOrderNumbersRenew(wa);
    NsxTagFree(tag);
    return rc;
}

/* ---- pages ---- */

NSXPAGEBUF* NsxPageRead(NSXINDEX* ix, uint32_t offset, int modify, NSXTAG* tag) {
    if (tag && modify)
        ++tag->changes;
    if (tag) {
        if (NSXPAGEBUF* b = FindCached(tag, offset)) {
            if (modify) {
                b->dirty = 1;
                MarkChanging(tag, b);
            }
            Pin(tag, b);
            return b;
        }
    }
    NSXPAGEBUF* b = static_cast<NSXPAGEBUF*>(NsxAlloc(sizeof(NSXPAGEBUF)));
    if (!b)
        return nullptr;
    if (g_engine->FileRead(ix->handle, offset, b->page, NSX_PAGE_SIZE) != NSX_PAGE_SIZE) {
        NsxFree(b);
        NsxRaise(NSX_ERR_READ);
        return nullptr;
    }
    if (!NsxUnlockedPageStands(ix)) {
        // Read without the lock while another process changes the file: the page may be
        // of the change, half written or not.
        NsxFree(b);
        return nullptr;
    }
    Pin(tag, b);
    b->dirty = modify ? 1 : 0;
    b->offset = offset;
    if (modify)
        MarkChanging(tag, b);
    if (tag) {
        NsxPageCacheInsert(b, tag);
    }
    return b;
}

namespace {

/* A branch page's own order: record numbers other than 0 and keys rising in (key, record
 * number) order. Its structure is NsxTreePageValid's. */
bool BranchInOrder(const NSXTAG* tag, const uint8_t* page) {
    const uint16_t count = NsxPageCount(page);
    const uint16_t kl = tag->keyLength;
    for (uint16_t i = 1; i <= count; ++i) {
        const uint32_t recno = NsxBranchRecno(page, kl, i);
        if (recno == 0)
            return false;
        if (i > 1 && NsxComparePair(tag, NsxBranchKey(page, kl, uint16_t(i - 1)),
                                    NsxBranchRecno(page, kl, uint16_t(i - 1)),
                                    NsxBranchKey(page, kl, i), recno) >= 0)
            return false;
    }
    return true;
}

/* Room to decode a leaf of `count` entries: every key laid out whole before packing. */
size_t ViewRoom(uint16_t count, uint16_t keyLength) {
    return sizeof(NSXLEAFVIEW) + size_t(count) * (4 + keyLength);
}

/* Decodes a leaf whose first entry is coded against `pred` into `v`, which has room for
 * ViewRoom of its count: every entry checked as it is decoded, record numbers other than 0,
 * keys rising. The keys are laid out whole, one per run, then packed after their common
 * prefix; every move of the packing goes to a place at or below the bytes it moves. */
bool BuildView(NSXTAG* tag, const uint8_t* page, const uint8_t* pred, NSXLEAFVIEW* v) {
    const uint16_t kl = tag->keyLength;
    const uint16_t count = NsxPageCount(page);
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    if ((page[0] & ~(NSX_PAGE_ROOT | NSX_PAGE_LEAF)) || (width != 2 && width != 3) ||
        used < NSX_LEAF_ENTRIES || used > NSX_PAGE_SIZE)
        return false;
    // Keys other than character keys rise byte by byte; character keys by the engine's
    // compare.
    const bool bytewise = tag->keyType != NSX_KEY_CHAR;
    uint16_t* first = reinterpret_cast<uint16_t*>(v + 1);
    uint16_t* offsets = first + count;
    uint8_t* keys = reinterpret_cast<uint8_t*>(offsets + count);
    const uint8_t* previous = pred; // the key before the entry being decoded
    uint16_t runs = 0;
    uint16_t fromPred = 0;
    uint32_t lastRecno = 0;
    uint32_t offset = NSX_LEAF_ENTRIES;
    for (uint16_t i = 1; i <= count; ++i) {
        if (offset + width >= used)
            return false;
        const uint8_t* entry = page + offset;
        const uint32_t length = entry[width];
        const uint32_t recno = NsxLeafRecno(entry, width);
        if (length < width + 1u || offset + length > used || recno == 0)
            return false;
        if (length == width + 1u && i > 1) {
            // A repeat of the key before: the run goes on, record numbers rising.
            if (lastRecno >= recno)
                return false;
        } else {
            uint8_t* key = keys + size_t(runs) * kl;
            std::memcpy(key, previous, kl);
            if (NsxLeafDecode(entry, used - offset, key, kl, width, tag->fill) == 0)
                return false;
            const uint16_t shared = length == width + 1u ? kl : entry[width + 1];
            if (i == 1)
                fromPred = shared;
            // A new run is above the run before it, or equal to it with a larger record
            // number. Its first `shared` bytes are those of the key before.
            if (runs > 0) {
                int c = 0;
                if (bytewise) {
                    for (uint16_t q = shared; q < kl && c == 0; ++q)
                        c = int(previous[q]) - int(key[q]);
                } else {
                    c = NsxCompareKeys(tag, previous, key, kl);
                }
                if (c > 0 || (c == 0 && lastRecno >= recno))
                    return false;
            }
            first[runs] = i;
            offsets[runs] = uint16_t(offset);
            ++runs;
            previous = key;
        }
        lastRecno = recno;
        offset += length;
    }
    if (offset != used)
        return false;
    // The bytes every key shares: those the first and the last key share, as keys rise.
    uint16_t shared = 0;
    if (runs > 0) {
        while (shared < kl && keys[shared] == previous[shared])
            ++shared;
    }
    const uint16_t stride = uint16_t(kl - shared);
    std::memmove(first + runs, offsets, size_t(runs) * 2);
    uint8_t* prefix = reinterpret_cast<uint8_t*>(first + 2 * size_t(runs));
    std::memmove(prefix, keys, shared);
    uint8_t* to = prefix + shared;
    for (uint16_t r = 0; r < runs; ++r) {
        const uint8_t* from = keys + size_t(r) * kl + shared;
        for (uint16_t q = 0; q < stride; ++q)
            *to++ = from[q];
    }
    v->bytes = uint32_t(sizeof(NSXLEAFVIEW) + size_t(runs) * 4 + shared + size_t(runs) * stride);
    v->count = count;
    v->runs = runs;
    v->shared = shared;
    v->stride = stride;
    v->fromPred = fromPred;
    v->width = width;
    return true;
}

/* True when the decoded form was made from a predecessor that agrees with `pred` on the
 * bytes its first key took from it (and so every key). */
bool ViewFits(const NSXLEAFVIEW* v, const uint8_t* pred) {
    const uint8_t* prefix = NsxViewPrefix(v);
    const uint8_t* tail = NsxViewTail(v, 0) - v->shared;
    for (uint16_t q = 0; q < v->fromPred; ++q) {
        if ((q < v->shared ? prefix[q] : tail[q]) != pred[q])
            return false;
    }
    return true;
}

} // namespace

const NSXLEAFVIEW* NsxLeafViewOf(NSXTAG* tag, NSXPAGEBUF* buf, const uint8_t* pred) {
    if (buf->view && ViewFits(buf->view, pred))
        return buf->view;
    const size_t room = ViewRoom(NsxPageCount(buf->page), tag->keyLength);
    if (tag->scratchViewRoom < room) {
        NsxFree(tag->scratchView);
        tag->scratchViewRoom = 0;
        tag->scratchView = static_cast<NSXLEAFVIEW*>(NsxAlloc(room));
        if (!tag->scratchView)
            return nullptr;
        tag->scratchViewRoom = uint32_t(room);
    }
    NSXLEAFVIEW* v = tag->scratchView;
    if (!NsxPageIsLeaf(buf->page) || !BuildView(tag, buf->page, pred, v)) {
        NsxRaiseText(NSX_ERR_FORMAT, tag->index->path);
        // A damaged page read from the file is never kept.
        if (!buf->dirty)
            DropCached(tag, buf);
        return nullptr;
    }
    buf->checked = 1;
    // A page changed by this operation may change again before the operation ends: its
    // decoded form serves this one use only.
    if (buf->changing && buf->changeEpoch == tag->pinEpoch)
        return v;
    NSXLEAFVIEW* kept = static_cast<NSXLEAFVIEW*>(NsxAlloc(v->bytes));
    if (!kept)
        return v;
    std::memcpy(kept, v, v->bytes);
    DropView(tag, buf);
    buf->view = kept;
    if (buf->prev || buf->next || tag->cache == buf)
        tag->cacheBytes += kept->bytes;
    return kept;
}

bool NsxBranchInOrder(const NSXTAG* tag, const uint8_t* page) {
    return BranchInOrder(tag, page);
}

NSXPAGEBUF* NsxTreePageRead(NSXTAG* tag, uint32_t offset, int modify, const uint8_t* pred) {
    NSXINDEX* ix = tag->index;
    if (!NsxTreePageOffsetValid(ix, offset) || NsxIsTagHeaderPage(ix, offset)) {
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return nullptr;
    }
    NSXPAGEBUF* b = NsxPageRead(ix, offset, 0, tag);
    if (!b)
        return nullptr;
    // A page read from the file is checked whole once; pages this process made or changed
    // are sound by construction. A leaf read on a way down, with the key before it known,
    // is checked by decoding it once into the form its searches use.
    if (!b->checked) {
        if (pred && !modify && NsxPageIsLeaf(b->page)) {
            if (!NsxLeafViewOf(tag, b, pred))
                return nullptr;
        } else if (!NsxTreePageValid(b->page, tag->keyLength, tag->fill) ||
                   (!NsxPageIsLeaf(b->page) && !BranchInOrder(tag, b->page))) {
            // A damaged page is never kept, so no later operation can write it back.
            DropCached(tag, b);
            NsxRaiseText(NSX_ERR_FORMAT, ix->path);
            return nullptr;
        }
        b->checked = 1;
    }
    if (modify) {
        ++tag->changes;
        b->dirty = 1;
        MarkChanging(tag, b);
    }
    return b;
}

uint32_t NsxCacheLimit() {
    return g_cacheLimit;
}

uint64_t NsxCacheBytesLimit() {
    return uint64_t(g_cacheLimit) * kCachePageBytes;
}

void NsxSetCacheLimit(uint32_t pages) {
    g_cacheLimit = pages < 4 ? 4 : pages;
}

void NsxPageCacheInsert(NSXPAGEBUF* buf, NSXTAG* tag) {
    buf->prev = buf->next = nullptr;
    if (!tag->cache) {
        tag->cache = tag->cacheLast = buf;
        tag->cacheCount = 1;
        tag->cacheBytes = BufferBytes(buf);
        Enter(tag, buf);
        return;
    }
    NSXPAGEBUF* after = tag->cacheLast;
    if (tag->cacheBytes + BufferBytes(buf) > NsxCacheBytesLimit()) {
        // Leaves give way first: a branch page leads to many leaves and is soon needed
        // again, while a leaf of a large tree seldom is. Branches go only when too few
        // leaves could.
        int freed = 0;
        for (int pass = 0; pass < 2 && freed < 2; ++pass) {
            NSXPAGEBUF* cur = tag->cacheLast;
            while (cur != tag->cache) {
                NSXPAGEBUF* prev = cur->prev;
                if (pass == 1 || NsxPageIsLeaf(cur->page)) {
                    const bool pinned = Pinned(tag, cur);
                    if (cur->dirty && !pinned)
                        NsxPageWrite(tag->index, cur);
                    if (!cur->dirty && !pinned && !OnPath(tag, cur->offset)) {
                        Unlink(tag, cur);
                        FreeBuffer(cur);
                        ++freed;
                    }
                }
                cur = prev;
                if (freed == 2)
                    break;
            }
            after = cur;
        }
    }
    buf->prev = after;
    buf->next = after->next;
    if (after->next)
        after->next->prev = buf;
    else
        tag->cacheLast = buf;
    after->next = buf;
    ++tag->cacheCount;
    tag->cacheBytes += BufferBytes(buf);
    Enter(tag, buf);
}

NSXPAGEBUF* NsxPageCached(NSXTAG* tag, uint32_t offset) {
    NSXPAGEBUF* b = FindCached(tag, offset);
    return b && b->checked ? b : nullptr;
}

void NsxPageDiscard(NSXTAG* tag) {
    FreeBufferList(tag);
    tag->depth = -1;
    tag->recno = 0;
}

void NsxPageUnpinAll(NSXTAG* tag) {
    if (++tag->pinEpoch == 0) {
        // After the counter wraps, no old mark may match again.
        for (NSXPAGEBUF* b = tag->cache; b; b = b->next) {
            b->pinned = 0;
            b->changing = 0;
        }
    }
}

bool NsxMarkInChange(NSXINDEX* ix) {
    // Nothing is written without the lock.
    if (NsxUnlockedReadGiveUp())
        return false;
    if (ix->inChange)
        return true;
    uint8_t bytes[2];
    const uint16_t odd = NsxNextOdd(ix->updateCount);
    xb::Put16(bytes, odd);
    if (g_engine->FileWrite(ix->handle, NSX_HDR_UPDATECOUNT, bytes, 2) != 2) {
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    ix->updateCount = odd;
    ix->lastUpdateSeen = odd;
    ix->inChange = 1;
    return true;
}

int NsxPageWrite(NSXINDEX* ix, NSXPAGEBUF* buf) {
    if (!NsxMarkInChange(ix))
        return 0;
    if (g_engine->FileWrite(ix->handle, buf->offset, buf->page, NSX_PAGE_SIZE) != NSX_PAGE_SIZE) {
        ix->writeFailed = 1;
        NsxRaise(NSX_ERR_WRITE);
        return 0;
    }
    buf->dirty = 0;
    return 1;
}

int NsxPageFlush(NSXTAG* tag, int freeBuffers) {
    if (freeBuffers)
        ++tag->changes;
    NSXPAGEBUF* b = tag->cache;
    while (b) {
        NSXPAGEBUF* next = b->next;
        if (b->dirty && !NsxPageWrite(tag->index, b)) {
            if (freeBuffers) {
                // The list starts at the buffer that failed, the earlier ones being gone.
                tag->cache = b;
                b->prev = nullptr;
                tag->cacheCount = 0;
                tag->cacheBytes = 0;
                for (NSXPAGEBUF* left = b; left; left = left->next) {
                    ++tag->cacheCount;
                    tag->cacheBytes += BufferBytes(left);
                }
                if (tag->slotPages)
                    RebuildSlots(tag, tag->slotCapacity);
            }
            return 0;
        }
        if (freeBuffers)
            FreeBuffer(b);
        b = next;
    }
    if (freeBuffers) {
        ForgetAll(tag);
        tag->cache = nullptr;
        tag->cacheLast = nullptr;
        tag->cacheCount = 0;
        tag->cacheBytes = 0;
    }
    return 1;
}

NSXPAGEBUF* NsxPageNew(NSXINDEX* ix, uint32_t offset, NSXTAG* tag) {
    if (tag) {
        ++tag->changes;
        if (NSXPAGEBUF* b = FindCached(tag, offset)) {
            if (b->dirty && !NsxPageWrite(ix, b))
                return nullptr;
            std::memset(b->page, 0, sizeof b->page);
            b->dirty = 1;
            b->checked = 1;
            MarkChanging(tag, b);
            Pin(tag, b);
            return b;
        }
    }
    NSXPAGEBUF* b = static_cast<NSXPAGEBUF*>(NsxAlloc(sizeof(NSXPAGEBUF)));
    if (!b)
        return nullptr;
    b->offset = offset;
    if (!NsxPageWrite(ix, b)) {
        NsxFree(b);
        return nullptr;
    }
    b->dirty = 1;
    b->checked = 1;
    MarkChanging(tag, b);
    Pin(tag, b);
    if (tag) {
        NsxPageCacheInsert(b, tag);
    }
    return b;
}

uint32_t NsxPageAlloc(NSXINDEX* ix, NSXTAG* tag, NSXPAGEBUF** out) {
    *out = nullptr;
    if (ix->freePageHead != NSX_NO_PAGE) {
        const uint32_t offset = ix->freePageHead;
        NSXPAGEBUF* b = nullptr;
        // A damaged chain is abandoned: the page is appended instead.
        if (NsxTreePageOffsetValid(ix, offset) && !NsxIsTagHeaderPage(ix, offset))
            b = NsxPageRead(ix, offset, 1, tag);
        ix->headerDirty = 1;
        if (b) {
            ix->freePageHead = xb::Get32(b->page + NSX_FREE_NEXT);
            std::memset(b->page, 0, sizeof b->page);
            b->dirty = 1;
            b->checked = 1;
            *out = b;
            return offset;
        }
        ix->freePageHead = NSX_NO_PAGE;
    }
    if (ix->fileEnd >= NSX_FILEEND_LIMIT) {
        NsxRaise(NSX_ERR_WRITE);
        return 0;
    }
    const uint32_t offset = ix->fileEnd;
    NSXPAGEBUF* b = NsxPageNew(ix, offset, tag);
    if (!b)
        return 0;
    ix->fileEnd += NSX_PAGE_SIZE;
    ix->headerDirty = 1;
    *out = b;
    return offset;
}

int NsxPageRelease(NSXINDEX* ix, uint32_t offset, NSXTAG* tag) {
    NSXPAGEBUF* b = NsxPageRead(ix, offset, 1, tag);
    if (!b)
        return 1;
    xb::Put32(b->page + NSX_FREE_NEXT, ix->freePageHead);
    if (!NsxPageWrite(ix, b))
        return 1;
    b->pinned = 0;
    // No longer a tree page: should a damaged tree lead to it, it is checked again.
    b->checked = 0;
    ix->freePageHead = offset;
    ix->headerDirty = 1;
    return 0;
}

bool NsxHeaderWrite(NSXINDEX* ix) {
    uint8_t bytes[10];
    xb::Put16(bytes, ix->updateCount);
    xb::Put32(bytes + 2, ix->freePageHead);
    xb::Put32(bytes + 6, ix->fileEnd);
    if (g_engine->FileWrite(ix->handle, NSX_HDR_UPDATECOUNT, bytes, 10) != 10) {
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    ix->headerDirty = 0;
    return true;
}

/* ---- lock ---- */

int NsxIndexLock(NSXTAG* tag) {
    NSXINDEX* ix = tag->index;
    if (ix->lockState != NSX_UNLOCKED)
        return 0;
    // A read without the lock never takes it halfway: it is given up and run again, locked
    // from its start.
    if (NsxUnlockedReadGiveUp())
        return 1;
    WORKAREA* wa = ix->wa;
    const bool byteLock = ix->shared != 0;
    if (byteLock && g_engine->FileLock(ix->handle, NSX_LOCK_OFFSET, 1) != 0)
        return 1;
    uint8_t bytes[10];
    const int64_t length = g_engine->FileLength(ix->handle);
    if (g_engine->FileRead(ix->handle, NSX_HDR_UPDATECOUNT, bytes, 10) != 10 || length < 0) {
        if (byteLock)
            g_engine->FileUnlock(ix->handle, NSX_LOCK_OFFSET, 1);
        NsxRaiseText(NSX_ERR_READ_HEADER, ix->path);
        return 1;
    }
    const uint16_t updateCount = xb::Get16(bytes);
    const uint32_t fileEnd = xb::Get32(bytes + 6);
    // Under the lock no other process is writing: an odd counter is a change that a
    // process killed while writing it left half done.
    if ((updateCount & 1) != 0 || fileEnd % NSX_PAGE_SIZE != 0 || fileEnd < NSX_PAGE_SIZE ||
        fileEnd > NSX_FILEEND_LIMIT || fileEnd > uint64_t(length)) {
        if (byteLock)
            g_engine->FileUnlock(ix->handle, NSX_LOCK_OFFSET, 1);
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return 1;
    }
    // FileEnd changes only with a commit, which raises the counter: a new FileEnd under the
    // same counter is another file copied over this one.
    const bool changed = updateCount != ix->lastUpdateSeen || fileEnd != ix->fileEndSeen;
    ix->updateCount = updateCount;
    ix->freePageHead = xb::Get32(bytes + 2);
    ix->fileEnd = fileEnd;
    ix->fileEndSeen = fileEnd;
    if (changed) {
        // Another process committed: everything cached for the file is stale and is
        // dropped, never written back.
        NsxResetCaches(wa);
        ix->lastUpdateSeen = updateCount;
        uint64_t end = (uint64_t(length) / NSX_PAGE_SIZE) * NSX_PAGE_SIZE;
        ix->fileEnd = uint32_t(end > NSX_FILEEND_LIMIT ? NSX_FILEEND_LIMIT : end);
        ForEachTagOfFile(wa, ix, [](NSXTAG* t) {
            FreeBufferList(t);
            t->depth = -1;
        });
        if (g_engine->TableReread)
            g_engine->TableReread(wa);
    }
    ix->lockState = byteLock ? NSX_LOCKED : NSX_REFRESHED;
    return 0;
}

int NsxIndexUnlock(WORKAREA* wa, NSXTAG* tag, int commit) {
    if (tag)
        return CommitAndRelease(tag->index, tag->index->wa, tag, commit);
    int rc = 0;
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* t = NsxOrderTag(wa, i);
        if (!t || !t->index)
            continue;
        bool firstOfFile = true;
        for (uint16_t j = 1; j < i && firstOfFile; ++j) {
            const NSXTAG* u = NsxOrderTag(wa, j);
            firstOfFile = !(u && u->index == t->index);
        }
        if (firstOfFile)
            rc |= CommitAndRelease(t->index, wa, nullptr, commit);
    }
    return rc;
}
