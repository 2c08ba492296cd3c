/*
 * Key navigation: descent from the root (first, last, soft and exact seek, the place of a
 * new key), leaf scans over coded entries, stepping key by key in both directions across
 * leaves and branch entries, finding a record's key, key numbers and relative positions.
 *
 * A position is the tag's path: one level per page from the root, the deepest level either
 * a leaf entry (1-based index) or a branch entry (its key is a real key). While stepping,
 * a leaf level may briefly hold index 0 ("before the first entry", the current key then
 * being the leaf's predecessor) or count + 1 ("after the last entry").
 */
#include "nsxindex/NsxInternal.h"

#include <cstring>

namespace {

constexpr size_t kKeyMax = NSX_MAX_KEY + NSX_KEYBUF_EXTRA;

int ExactSetting() {
    const NSXTASK* task = NsxTask();
    return task ? task->exact : 0;
}

bool IsCharTag(const NSXTAG* tag) {
    return tag->keyType == NSX_KEY_CHAR;
}

void Damaged(NSXTAG* tag) {
    NsxRaiseText(NSX_ERR_FORMAT, tag->index->path);
    tag->depth = -1;
    tag->recno = 0;
}

/* Pushes a page on the path (index 0); none when it cannot be read, is damaged, is already
 * on the path or the path is full. */
NSXPAGEBUF* Push(NSXTAG* tag, uint32_t page) {
    if (tag->depth + 1 >= NSX_MAX_DEPTH) {
        Damaged(tag);
        return nullptr;
    }
    for (int level = 0; level <= tag->depth; ++level) {
        if (tag->path[level].page == page) {
            Damaged(tag);
            return nullptr;
        }
    }
    NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0);
    if (!buf) {
        tag->depth = -1;
        tag->recno = 0;
        return nullptr;
    }
    ++tag->depth;
    tag->path[tag->depth] = {page, 0, NsxPageCount(buf->page)};
    return buf;
}

NSXPAGEBUF* LevelPage(NSXTAG* tag, int level) {
    NSXPAGEBUF* buf = NsxTreePageRead(tag, tag->path[level].page, 0);
    if (!buf) {
        tag->depth = -1;
        tag->recno = 0;
    }
    return buf;
}

/* Makes branch entry `index` of the deepest level the current key. */
bool LoadBranchEntry(NSXTAG* tag) {
    NSXPAGEBUF* buf = LevelPage(tag, tag->depth);
    if (!buf)
        return false;
    const NSXPATHLEVEL& lvl = tag->path[tag->depth];
    std::memcpy(tag->curKey, NsxBranchKey(buf->page, tag->keyLength, lvl.index), tag->keyLength);
    tag->recno = NsxBranchRecno(buf->page, tag->keyLength, lvl.index);
    return true;
}

/* Decodes the leaf's entries `from` .. `to` (1-based), the entry `from` starting at byte
 * `offset` and the current key holding its predecessor; the position becomes entry `to`. */
bool DecodeTo(NSXTAG* tag, const uint8_t* page, uint16_t from, uint32_t offset, uint16_t to) {
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    for (uint16_t i = from; i <= to; ++i) {
        if (offset >= used) {
            Damaged(tag);
            return false;
        }
        const uint16_t length = NsxLeafDecode(page + offset, used - offset, tag->curKey,
                                              tag->keyLength, width, tag->fill);
        if (length == 0) {
            Damaged(tag);
            return false;
        }
        if (i == to) {
            tag->leafOffset = uint16_t(offset);
            tag->recno = NsxLeafRecno(page + offset, width);
        }
        offset += length;
    }
    tag->path[tag->depth].index = to;
    return true;
}

/* Byte offset just after the entry at `offset`; 0 when it leaves the used bytes. */
uint32_t NextEntryOffset(NSXTAG* tag, const uint8_t* page, uint32_t offset) {
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    if (offset + width >= used) {
        Damaged(tag);
        return 0;
    }
    const uint32_t length = page[offset + width];
    if (length < width + 1u || offset + length > used) {
        Damaged(tag);
        return 0;
    }
    return offset + length;
}

/* From a page, follows LeftChild pointers down to a leaf, which is left at index 0. */
bool DescendFirst(NSXTAG* tag, uint32_t page) {
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page);
        if (!buf)
            return false;
        if (NsxPageIsLeaf(buf->page)) {
            tag->leafOffset = NSX_LEAF_ENTRIES;
            return true;
        }
        page = NsxBranchChild(buf->page, tag->keyLength, 0);
    }
}

/* From a page, follows the last child pointers down to a leaf, left at index count + 1. */
bool DescendLast(NSXTAG* tag, uint32_t page) {
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page);
        if (!buf)
            return false;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (NsxPageIsLeaf(buf->page)) {
            lvl.index = uint16_t(lvl.count + 1);
            return true;
        }
        lvl.index = lvl.count;
        page = NsxBranchChild(buf->page, tag->keyLength, lvl.count);
    }
}

/* Walks up to the first ancestor with an entry after the path and positions on it. */
bool PopToNextBranchEntry(NSXTAG* tag) {
    while (tag->depth > 0) {
        --tag->depth;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (lvl.index < lvl.count) {
            ++lvl.index;
            return LoadBranchEntry(tag);
        }
    }
    return false;
}

/* Walks up to the first ancestor with an entry before the path and positions on it. */
bool PopToPrevBranchEntry(NSXTAG* tag) {
    while (tag->depth > 0) {
        --tag->depth;
        if (tag->path[tag->depth].index > 0)
            return LoadBranchEntry(tag);
    }
    return false;
}

void PastEnd(NSXTAG* tag) {
    tag->recno = 0;
    tag->depth = -1;
}

bool SkipForward(NSXTAG* tag, uint32_t n) {
    while (n > 0) {
        if (tag->depth < 0)
            return false;
        NSXPAGEBUF* buf = LevelPage(tag, tag->depth);
        if (!buf)
            return false;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (NsxPageIsLeaf(buf->page)) {
            const uint32_t avail = lvl.index < lvl.count ? uint32_t(lvl.count - lvl.index) : 0;
            if (avail >= n) {
                uint32_t offset = NSX_LEAF_ENTRIES;
                if (lvl.index > 0) {
                    offset = NextEntryOffset(tag, buf->page, tag->leafOffset);
                    if (!offset)
                        return false;
                }
                return DecodeTo(tag, buf->page, uint16_t(lvl.index + 1), offset,
                                uint16_t(lvl.index + n));
            }
            n -= avail;
            if (!PopToNextBranchEntry(tag)) {
                if (tag->depth >= 0)
                    PastEnd(tag);
                return false;
            }
            --n;
        } else {
            // From a branch entry: the first key of the left-most leaf under its child,
            // whose predecessor is the entry's key (the current key).
            if (!DescendFirst(tag, NsxBranchChild(buf->page, tag->keyLength, lvl.index)))
                return false;
        }
    }
    return true;
}

/* Layout of a tag's decoded leaf: the page offset, the leaf image and its predecessor key,
 * then per entry its byte offset, record number and key. */
constexpr uint32_t kLeafEntriesMax = (NSX_PAGE_SIZE - NSX_LEAF_ENTRIES) / 3;
constexpr size_t kSnapPage = 0;
constexpr size_t kSnapImage = 4;
constexpr size_t kSnapPred = kSnapImage + NSX_PAGE_SIZE;

size_t SnapKeys(uint16_t kl) {
    return kSnapPred + kl;
}
size_t SnapOffsets(uint16_t kl) {
    return SnapKeys(kl) + size_t(kLeafEntriesMax) * kl;
}
size_t SnapRecnos(uint16_t kl) {
    return SnapOffsets(kl) + kLeafEntriesMax * 2;
}

/* Positions on entry `to` of the leaf at the deepest level from the tag's decoded copy of
 * the leaf, making the copy when the leaf or its predecessor changed. */
bool StepBackWithinLeaf(NSXTAG* tag, const NSXPAGEBUF* buf, uint16_t to) {
    const uint16_t kl = tag->keyLength;
    uint8_t pred[kKeyMax];
    NsxPredecessorKey(tag, tag->depth, pred);
    if (tag->depth < 0)
        return false;
    if (!tag->leafKeys) {
        tag->leafKeys = static_cast<uint8_t*>(NsxAlloc(SnapRecnos(kl) + kLeafEntriesMax * 4));
        if (!tag->leafKeys)
            return false;
    }
    uint8_t* snap = tag->leafKeys;
    const uint16_t count = NsxPageCount(buf->page);
    if (xb::Get32(snap + kSnapPage) != buf->offset ||
        std::memcmp(snap + kSnapImage, buf->page, NSX_PAGE_SIZE) != 0 ||
        std::memcmp(snap + kSnapPred, pred, kl) != 0) {
        xb::Put32(snap + kSnapPage, 0);
        if (count > kLeafEntriesMax) {
            Damaged(tag);
            return false;
        }
        const uint8_t width = NsxLeafWidth(buf->page);
        const uint32_t used = NsxLeafBytesUsed(buf->page);
        std::memcpy(tag->curKey, pred, kl);
        uint32_t offset = NSX_LEAF_ENTRIES;
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t length = offset < used ? NsxLeafDecode(buf->page + offset, used - offset,
                                                                  tag->curKey, kl, width, tag->fill)
                                                  : 0;
            if (length == 0) {
                Damaged(tag);
                return false;
            }
            std::memcpy(snap + SnapKeys(kl) + size_t(i) * kl, tag->curKey, kl);
            xb::Put16(snap + SnapOffsets(kl) + i * 2u, uint16_t(offset));
            xb::Put32(snap + SnapRecnos(kl) + i * 4u, NsxLeafRecno(buf->page + offset, width));
            offset += length;
        }
        std::memcpy(snap + kSnapImage, buf->page, NSX_PAGE_SIZE);
        std::memcpy(snap + kSnapPred, pred, kl);
        xb::Put32(snap + kSnapPage, buf->offset);
    }
    const size_t i = size_t(to) - 1;
    std::memcpy(tag->curKey, snap + SnapKeys(kl) + i * kl, kl);
    tag->leafOffset = xb::Get16(snap + SnapOffsets(kl) + i * 2);
    tag->recno = xb::Get32(snap + SnapRecnos(kl) + i * 4);
    tag->path[tag->depth].index = to;
    return true;
}

bool SkipBackward(NSXTAG* tag, uint32_t n) {
    while (n > 0) {
        if (tag->depth < 0)
            return false;
        NSXPAGEBUF* buf = LevelPage(tag, tag->depth);
        if (!buf)
            return false;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (NsxPageIsLeaf(buf->page)) {
            const uint32_t before = lvl.index > 0 ? uint32_t(lvl.index - 1) : 0;
            if (before >= n)
                return StepBackWithinLeaf(tag, buf, uint16_t(lvl.index - n));
            n -= before;
            if (!PopToPrevBranchEntry(tag)) {
                if (tag->depth >= 0)
                    PastEnd(tag);
                return false;
            }
            --n;
        } else {
            // From a branch entry: the last key of the right-most leaf under the child
            // left of it.
            --lvl.index;
            if (!DescendLast(tag, NsxBranchChild(buf->page, tag->keyLength, lvl.index)))
                return false;
        }
    }
    return true;
}

bool TreeFirst(NSXTAG* tag, uint32_t start) {
    std::memset(tag->curKey, 0, tag->keyLength);
    return DescendFirst(tag, start) && SkipForward(tag, 1);
}

bool TreeLast(NSXTAG* tag, uint32_t start) {
    return DescendLast(tag, start) && SkipBackward(tag, 1);
}

uint16_t CommonPrefix(const uint8_t* a, const uint8_t* b, uint16_t length) {
    uint16_t n = 0;
    while (n < length && a[n] == b[n])
        ++n;
    return n;
}

/* Order of (key, record number) pairs over the full key length. */
int ComparePair(const NSXTAG* tag, const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb) {
    const int c = NsxCompareKeys(tag, a, b, tag->keyLength);
    if (c != 0)
        return c;
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}

struct SavedPosition {
    int depth;
    NSXPATHLEVEL path[NSX_MAX_DEPTH];
    uint32_t recno;
    uint16_t leafOffset;
    uint8_t key[kKeyMax];
};

void SavePosition(const NSXTAG* tag, SavedPosition* s) {
    s->depth = tag->depth;
    std::memcpy(s->path, tag->path, sizeof s->path);
    s->recno = tag->recno;
    s->leafOffset = tag->leafOffset;
    std::memcpy(s->key, tag->curKey, tag->keyLength);
}

void RestorePosition(NSXTAG* tag, const SavedPosition* s) {
    tag->depth = s->depth;
    std::memcpy(tag->path, s->path, sizeof s->path);
    tag->recno = s->recno;
    tag->leafOffset = s->leafOffset;
    std::memcpy(tag->curKey, s->key, tag->keyLength);
}

/* A budget of page visits for one count: a sound tree has no more pages than the file, so
 * a damaged tree whose branches share children cannot make the count run away. */
uint32_t PageBudget(const NSXTAG* tag) {
    return tag->index->fileEnd / NSX_PAGE_SIZE;
}

uint32_t* CountedSlot(NSXTAG* tag, uint32_t page) {
    const uint32_t mask = tag->countedCapacity - 1;
    for (uint32_t i = (page / NSX_PAGE_SIZE) & mask;; i = (i + 1) & mask) {
        uint32_t* slot = tag->counted + 2 * size_t(i);
        if (slot[0] == page || slot[0] == 0)
            return slot;
    }
}

/* The keys under a page counted before, while the tree has not changed since. */
bool CountedKeys(NSXTAG* tag, uint32_t page, uint64_t* keys) {
    if (!tag->counted || tag->countedChanges != tag->changes)
        return false;
    const uint32_t* slot = CountedSlot(tag, page);
    if (slot[0] != page)
        return false;
    *keys = slot[1];
    return true;
}

void RememberCount(NSXTAG* tag, uint32_t page, uint64_t keys) {
    if (keys > 0xFFFFFFFFu)
        return;
    if (tag->counted && tag->countedChanges != tag->changes) {
        std::memset(tag->counted, 0, size_t(tag->countedCapacity) * 8);
        tag->countedUsed = 0;
    }
    tag->countedChanges = tag->changes;
    if (!tag->counted || 2 * (tag->countedUsed + 1) > tag->countedCapacity) {
        // Grown (and filled again) by doubling; memory is about 16 bytes per page of the tree.
        const uint32_t capacity = tag->counted ? tag->countedCapacity * 2 : 1024;
        uint32_t* old = tag->counted;
        const uint32_t oldCapacity = tag->countedCapacity;
        tag->counted = static_cast<uint32_t*>(g_engine->Alloc(size_t(capacity) * 8));
        if (!tag->counted) {
            tag->counted = old;
            return;
        }
        tag->countedCapacity = capacity;
        tag->countedUsed = 0;
        for (uint32_t i = 0; old && i < oldCapacity; ++i) {
            if (old[2 * i] != 0) {
                uint32_t* slot = CountedSlot(tag, old[2 * i]);
                slot[0] = old[2 * i];
                slot[1] = old[2 * i + 1];
                ++tag->countedUsed;
            }
        }
        NsxFree(old);
    }
    uint32_t* slot = CountedSlot(tag, page);
    if (slot[0] == 0)
        ++tag->countedUsed;
    slot[0] = page;
    slot[1] = uint32_t(keys);
}

/* A page read only to be counted gives way at once, unless the operation's path uses it:
 * a count over a large tree keeps the cache within its limit. */
void ReleaseCounted(NSXTAG* tag, NSXPAGEBUF* buf) {
    for (int level = 0; level <= tag->depth; ++level) {
        if (tag->path[level].page == buf->offset)
            return;
    }
    buf->pinned = 0;
}

/* Keys in the subtree under a page. */
bool SubtreeCount(NSXTAG* tag, uint32_t page, int level, uint64_t* total, uint32_t* budget) {
    if (*budget == 0) {
        Damaged(tag);
        return false;
    }
    --*budget;
    if (level >= NSX_MAX_DEPTH) {
        Damaged(tag);
        return false;
    }
    uint64_t keys = 0;
    if (CountedKeys(tag, page, &keys)) {
        *total += keys;
        return true;
    }
    NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0);
    if (!buf)
        return false;
    const uint16_t count = NsxPageCount(buf->page);
    keys = count;
    if (!NsxPageIsLeaf(buf->page)) {
        // Copy the child pointers: reading the children may evict this buffer.
        uint32_t children[NSX_BRANCH_ROOM / 8 + 1];
        for (uint16_t i = 0; i <= count; ++i)
            children[i] = NsxBranchChild(buf->page, tag->keyLength, i);
        ReleaseCounted(tag, buf);
        for (uint16_t i = 0; i <= count; ++i) {
            if (!SubtreeCount(tag, children[i], level + 1, &keys, budget))
                return false;
        }
    } else {
        ReleaseCounted(tag, buf);
    }
    RememberCount(tag, page, keys);
    *total += keys;
    return true;
}

/* Keys before the position in tree order. */
bool KeysBefore(NSXTAG* tag, uint64_t* before) {
    *before = 0;
    uint32_t budget = PageBudget(tag);
    for (int level = tag->depth; level >= 0; --level) {
        const NSXPATHLEVEL lvl = tag->path[level];
        NSXPAGEBUF* buf = NsxTreePageRead(tag, lvl.page, 0);
        if (!buf)
            return false;
        if (NsxPageIsLeaf(buf->page)) {
            *before += lvl.index > 0 ? lvl.index - 1u : 0u;
            continue;
        }
        // Entries 1..index-1 lie before a branch position; on a path through child j,
        // entries 1..j. Children 0..j-1 lie before in both cases.
        const bool onEntry = level == tag->depth;
        const uint16_t children = lvl.index;
        *before += onEntry ? uint16_t(lvl.index - 1) : lvl.index;
        uint32_t pages[NSX_BRANCH_ROOM / 8 + 1];
        for (uint16_t i = 0; i < children; ++i)
            pages[i] = NsxBranchChild(buf->page, tag->keyLength, i);
        for (uint16_t i = 0; i < children; ++i) {
            if (!SubtreeCount(tag, pages[i], level + 1, before, &budget))
                return false;
        }
    }
    return true;
}

} // namespace

int NsxCompareKeys(const NSXTAG* tag, const uint8_t* a, const uint8_t* b, uint16_t length) {
    if (IsCharTag(tag)) {
        const int oem = tag->index && tag->index->wa ? tag->index->wa->oem : 0;
        return g_engine->CompareKeys(a, b, length, oem, 1, ExactSetting());
    }
    return std::memcmp(a, b, length);
}

void NsxPredecessorKey(NSXTAG* tag, int level, uint8_t* buffer) {
    for (int l = level - 1; l >= 0; --l) {
        if (tag->path[l].index != 0) {
            NSXPAGEBUF* buf = LevelPage(tag, l);
            if (!buf)
                break;
            std::memcpy(buffer, NsxBranchKey(buf->page, tag->keyLength, tag->path[l].index),
                        tag->keyLength);
            return;
        }
    }
    std::memset(buffer, 0, tag->keyLength);
}

int NsxLeafCompare(const uint8_t* decoded, const uint8_t* key, uint16_t length, uint16_t* pos,
                   NSXTAG* tag) {
    for (uint16_t q = *pos; q < length; ++q) {
        if (decoded[q] == key[q])
            continue;
        *pos = q;
        bool below;
        if (IsCharTag(tag)) {
            const int oem = tag->index->wa ? tag->index->wa->oem : 0;
            below = g_engine->CompareKeys(decoded + q, key + q, 1, oem, 1, ExactSetting()) <= 0;
        } else {
            below = decoded[q] < key[q];
        }
        return below ? 1 : -1;
    }
    *pos = length;
    return 0;
}

uint32_t NsxLeafSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int mode,
                     NSXPAGEBUF* leafBuf, uint32_t recno) {
    const uint8_t* page = leafBuf->page;
    NSXPATHLEVEL& lvl = tag->path[tag->depth];
    const uint16_t count = NsxPageCount(page);
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    NSXTASK* task = NsxTask();
    // The current key holds the leaf's predecessor; m counts the search key's leading bytes
    // that the last key seen matched.
    uint16_t m = CommonPrefix(tag->curKey, key, length);
    uint32_t offset = NSX_LEAF_ENTRIES;
    for (uint16_t i = 1; i <= count; ++i) {
        if (offset + width >= used) {
            Damaged(tag);
            return 0;
        }
        const uint32_t entryLength = page[offset + width];
        if (entryLength < width + 1u || offset + entryLength > used) {
            Damaged(tag);
            return 0;
        }
        const uint32_t entryRecno = NsxLeafRecno(page + offset, width);
        const uint16_t before = m;
        int cmp; // -1 below the search key, 0 equal over its length, 1 above
        if (entryLength == width + 1u) {
            cmp = m < length ? -1 : 0; // repeats its predecessor
        } else {
            const uint16_t shared = page[offset + width + 1];
            const uint8_t first = entryLength > width + 2u ? page[offset + width + 2] : 0xFF;
            if (m < length && shared > m) {
                cmp = -1;
            } else if (m < length && shared == m && first != 0xFF && first < key[m]) {
                cmp = -1;
            } else {
                if (!NsxLeafDecode(page + offset, used - offset, tag->curKey, tag->keyLength, width,
                                   tag->fill)) {
                    Damaged(tag);
                    return 0;
                }
                uint16_t pos = shared < length ? shared : length;
                const int r = NsxLeafCompare(tag->curKey, key, length, &pos, tag);
                cmp = r == 1 ? -1 : r == 0 ? 0 : 1;
                m = pos;
                if (cmp > 0)
                    m = before;
            }
        }
        if (cmp == 0 && mode == NSX_SEEK_PLACE && entryRecno <= recno)
            cmp = -1; // an equal key with a smaller record number comes first
        if (cmp < 0) {
            offset += entryLength;
            continue;
        }
        lvl.index = i;
        tag->leafOffset = uint16_t(offset);
        tag->recno = entryRecno;
        task->sharedPrefixHint = before;
        task->lastScanRecno = entryRecno;
        return cmp == 0 && mode != NSX_SEEK_PLACE ? entryRecno : 0;
    }
    lvl.index = uint16_t(count + 1);
    tag->leafOffset = uint16_t(offset);
    tag->recno = 0;
    task->sharedPrefixHint = m;
    task->lastScanRecno = 0;
    return 0;
}

uint32_t NsxTreeSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int mode, uint32_t startPage,
                     uint32_t recno) {
    if (mode == NSX_SEEK_FIRST)
        return TreeFirst(tag, startPage) ? tag->recno : 0;
    if (mode == NSX_SEEK_LAST)
        return TreeLast(tag, startPage) ? tag->recno : 0;
    if (length > tag->keyLength)
        length = tag->keyLength;
    uint32_t page = startPage;
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page);
        if (!buf)
            return 0;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (NsxPageIsLeaf(buf->page)) {
            NsxPredecessorKey(tag, tag->depth, tag->curKey);
            if (tag->depth < 0)
                return 0;
            lvl.index = 0;
            tag->leafOffset = NSX_LEAF_ENTRIES;
            const uint32_t found = NsxLeafSeek(tag, key, length, mode, buf, recno);
            if (found || tag->depth < 0 || mode == NSX_SEEK_PLACE)
                return found;
            if (lvl.index <= lvl.count)
                return 0; // positioned on the next key above the search key
            // Past the leaf's last entry: the next key is an ancestor's entry, which may
            // itself be the first equal key.
            if (!PopToNextBranchEntry(tag)) {
                if (tag->depth >= 0)
                    PastEnd(tag);
                return 0;
            }
            return NsxCompareKeys(tag, tag->curKey, key, length) == 0 ? tag->recno : 0;
        }
        // First entry not below the search key (for the place of a new key: the first
        // entry above (key, record number)); descend into the child left of it.
        uint16_t low = 1;
        uint16_t high = uint16_t(lvl.count + 1);
        while (low < high) {
            const uint16_t mid = uint16_t((low + high) / 2);
            const uint8_t* entryKey = NsxBranchKey(buf->page, tag->keyLength, mid);
            bool below;
            if (mode == NSX_SEEK_PLACE)
                below = ComparePair(tag, entryKey, NsxBranchRecno(buf->page, tag->keyLength, mid),
                                    key, recno) <= 0;
            else
                below = NsxCompareKeys(tag, entryKey, key, length) < 0;
            if (below)
                low = uint16_t(mid + 1);
            else
                high = mid;
        }
        lvl.index = uint16_t(low - 1);
        page = NsxBranchChild(buf->page, tag->keyLength, lvl.index);
    }
}

int NsxGoTop(NSXTAG* tag) {
    tag->depth = -1;
    const bool ok = tag->descending ? TreeLast(tag, tag->rootPage) : TreeFirst(tag, tag->rootPage);
    if (!ok)
        tag->recno = 0;
    return ok ? 0 : 1;
}

int NsxGoBottom(NSXTAG* tag) {
    tag->depth = -1;
    const bool ok = tag->descending ? TreeFirst(tag, tag->rootPage) : TreeLast(tag, tag->rootPage);
    if (!ok)
        tag->recno = 0;
    return ok ? 0 : 1;
}

int NsxSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int soft) {
    if (length > tag->keyLength)
        length = tag->keyLength;
    tag->depth = -1;
    if (!tag->descending) {
        if (NsxTreeSeek(tag, key, length, soft ? NSX_SEEK_SOFT : NSX_SEEK_EXACT, tag->rootPage, 0))
            return 0;
        if (soft && tag->recno != 0 && tag->depth >= 0)
            return 2;
        tag->recno = 0;
        return 3;
    }
    // Descending: the place just after every key that begins with the search key, then one
    // key back in tree order.
    uint8_t adjusted[kKeyMax];
    std::memcpy(adjusted, key, length);
    g_engine->SeekKeyAdjust(adjusted, length, IsCharTag(tag));
    NsxTreeSeek(tag, adjusted, length, NSX_SEEK_SOFT, tag->rootPage, 0);
    bool positioned;
    if (tag->depth >= 0 && tag->recno != 0) {
        positioned = SkipBackward(tag, 1);
    } else {
        tag->depth = -1;
        positioned = TreeLast(tag, tag->rootPage);
    }
    if (!positioned) {
        tag->recno = 0;
        return 3;
    }
    if (NsxCompareKeys(tag, tag->curKey, key, length) == 0)
        return 0;
    if (soft)
        return 2;
    tag->recno = 0;
    return 3;
}

uint32_t NsxKeySkip(NSXTAG* tag, int32_t n, int decode) {
    (void)decode; // the position's key is always kept decoded
    if (n == 0 || tag->depth < 0)
        return 0;
    // Every step must move strictly on in (key, record number) order. A tree whose branches
    // share child pages passes every check of one path, yet a walk over it would meet the
    // same keys again and again without end; it is caught here as the damage it is.
    uint8_t before[kKeyMax];
    std::memcpy(before, tag->curKey, tag->keyLength);
    const uint32_t beforeRecno = tag->recno;
    const bool ok =
        n > 0 ? SkipForward(tag, uint32_t(n)) : SkipBackward(tag, uint32_t(-(int64_t)n));
    if (!ok) {
        PastEnd(tag);
        return 0;
    }
    const int order = ComparePair(tag, tag->curKey, tag->recno, before, beforeRecno);
    if (n > 0 ? order <= 0 : order >= 0) {
        Damaged(tag);
        return 0;
    }
    return tag->recno;
}

uint32_t NsxKeyFind(NSXTAG* tag, const uint8_t* key, uint32_t recno) {
    // The place of (key, recno - 1) is right before the entry (key, recno) when it exists.
    tag->depth = -1;
    NsxTreeSeek(tag, key, tag->keyLength, NSX_SEEK_PLACE, tag->rootPage, recno - 1);
    if (tag->depth < 0)
        return 0;
    const NSXPATHLEVEL& lvl = tag->path[tag->depth];
    if (lvl.index > lvl.count) {
        if (!PopToNextBranchEntry(tag)) {
            if (tag->depth >= 0)
                PastEnd(tag);
            return 0;
        }
    }
    if (tag->recno == recno && NsxCompareKeys(tag, tag->curKey, key, tag->keyLength) == 0)
        return recno;
    return 0;
}

void NsxSyncToRecord(WORKAREA* wa, NSXTAG* tag) {
    const bool took = NsxNeedsLock(tag);
    if (took && NsxIndexLock(tag) != 0)
        return;
    if (tag->flags & NSX_TAG_CALLERKEY) {
        NsxKeyGotoRecord(wa, tag, wa->recno);
    } else if (NsxRecordKey(wa, tag, tag->seekKey) == 0) {
        tag->depth = -1;
        tag->recno = 0;
    } else {
        // When the entry is not there the position is the next key, whose record number
        // becomes current.
        NsxKeyFind(tag, tag->seekKey, wa->recno);
    }
    if (took)
        NsxIndexUnlock(wa, tag, 0);
}

int NsxKeyGotoRecord(WORKAREA* wa, NSXTAG* tag, uint32_t recno) {
    (void)wa;
    if (tag->depth >= 0 && tag->recno == recno && recno != 0)
        return 0;
    // The whole tree is scanned from its first key, so that a record before the present
    // position is found too.
    tag->depth = -1;
    if (!TreeFirst(tag, tag->rootPage))
        return 1;
    // No sound tree holds more keys than its pages can carry.
    uint64_t steps = uint64_t(PageBudget(tag)) * (NSX_PAGE_SIZE / 3);
    while (tag->recno != recno) {
        if (steps-- == 0) {
            Damaged(tag);
            return 1;
        }
        if (!SkipForward(tag, 1)) {
            PastEnd(tag);
            return 1;
        }
    }
    return 0;
}

uint32_t NsxKeyNumber(WORKAREA* wa, NSXTAG* tag) {
    if (tag->depth < 0 || tag->recno == 0)
        NsxSyncToRecord(wa, tag);
    if (tag->depth < 0 || tag->recno == 0)
        return 0;
    uint64_t before = 0;
    if (!KeysBefore(tag, &before))
        return 0;
    uint64_t number = before + 1;
    if (tag->descending) {
        uint64_t total = 0;
        uint32_t budget = PageBudget(tag);
        if (!SubtreeCount(tag, tag->rootPage, 0, &total, &budget))
            return 0;
        number = total - before;
    }
    const char* top = wa->scopeTop;
    if (top && *top) {
        SavedPosition saved;
        SavePosition(tag, &saved);
        uint8_t key[kKeyMax];
        const uint16_t length = NsxValueToKey(key, top, uint16_t(std::strlen(top)), tag);
        uint64_t first = 0;
        bool ok = length > 0 && NsxSeek(tag, key, length, 1) != 3 && tag->depth >= 0;
        if (ok) {
            uint64_t topBefore = 0;
            ok = KeysBefore(tag, &topBefore);
            first = topBefore + 1;
            if (ok && tag->descending) {
                uint64_t total = 0;
                uint32_t budget = PageBudget(tag);
                ok = SubtreeCount(tag, tag->rootPage, 0, &total, &budget);
                first = total - topBefore;
            }
        }
        RestorePosition(tag, &saved);
        if (!ok || number < first)
            return 0;
        number = number - first + 1;
    }
    return uint32_t(number);
}

namespace {

/* The fraction of the tree before the position (reading order not applied). */
double PathFraction(const NSXTAG* tag) {
    if (tag->depth < 0)
        return tag->recno ? 0.0 : 1.0;
    double x = 0.5;
    for (int level = tag->depth; level >= 0; --level) {
        const NSXPATHLEVEL& lvl = tag->path[level];
        // A branch without entries has only its left child: the fraction passes through.
        if (lvl.count != 0)
            x = (x + lvl.index) / lvl.count;
        else if (level == tag->depth)
            x = 0.0;
    }
    return x;
}

} // namespace

double NsxRelativePosition(WORKAREA* wa) {
    NSXTAG* tag = NsxControllingTag(wa);
    if (!tag)
        return 0.0;
    const bool took = NsxNeedsLock(tag);
    if (took && NsxIndexLock(tag) != 0)
        return 0.0;
    NsxSyncToRecord(wa, tag);
    const double x = PathFraction(tag);
    if (took)
        NsxIndexUnlock(wa, tag, 0);
    return tag->descending ? 1.0 - x : x;
}

bool NsxGotoRelativeKey(NSXTAG* tag, double fraction) {
    double d = tag->descending ? 1.0 - fraction : fraction;
    tag->depth = -1;
    uint32_t page = tag->rootPage;
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page);
        if (!buf)
            return false;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        const uint16_t c = lvl.count;
        uint16_t i = 0;
        if (c > 0) {
            i = uint16_t(c * d);
            if (i >= c)
                i = uint16_t(c - 1);
            d = c * d - i;
        }
        lvl.index = i;
        if (NsxPageIsLeaf(buf->page)) {
            if (c == 0)
                return tag->depth > 0 ? SkipForward(tag, 1) : false;
            NsxPredecessorKey(tag, tag->depth, tag->curKey);
            return tag->depth >= 0 &&
                   DecodeTo(tag, buf->page, 1, NSX_LEAF_ENTRIES, uint16_t(i + 1));
        }
        page = NsxBranchChild(buf->page, tag->keyLength, i);
    }
}

void NsxScopeRange(WORKAREA* wa) {
    NSXTAG* tag = NsxControllingTag(wa);
    if (!tag)
        return;
    // The table's position is kept; only the tag moves, so the current record needs no
    // reading again.
    const uint32_t recno = wa->recno;
    const uint16_t eof = wa->eof;
    const uint16_t bof = wa->bof;
    double low = 0.0;
    double high = 0.0;
    if (NsxEntryGoTop(wa) && !wa->eof)
        low = tag->descending ? 1.0 - PathFraction(tag) : PathFraction(tag);
    if (NsxEntryGoBottom(wa) && !wa->eof)
        high = tag->descending ? 1.0 - PathFraction(tag) : PathFraction(tag);
    tag->scopeLow = low;
    tag->scopeHigh = high;
    wa->recno = recno;
    wa->eof = eof;
    wa->bof = bof;
    tag->depth = -1;
}

namespace {

struct RecnoCollector {
    uint32_t* buffer;
    uint32_t capacity;
    uint32_t count;
    uint8_t* visited; /* a bit per page of the file: no page of a sound tree is met twice */

    void Add(uint32_t recno) {
        if (count < capacity)
            buffer[count] = recno;
        ++count;
    }
};

/* In tree order: a leaf's entries; a branch's LeftChild subtree, then each entry followed
 * by its child's subtree. */
bool CollectSubtree(NSXTAG* tag, uint32_t page, int level, RecnoCollector* c) {
    const uint32_t number = page / NSX_PAGE_SIZE;
    if (level >= NSX_MAX_DEPTH || page >= tag->index->fileEnd ||
        (c->visited[number / 8] & (1u << (number % 8))) != 0) {
        Damaged(tag);
        return false;
    }
    c->visited[number / 8] |= uint8_t(1u << (number % 8));
    NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0);
    if (!buf)
        return false;
    const uint16_t count = NsxPageCount(buf->page);
    if (NsxPageIsLeaf(buf->page)) {
        // The page was checked whole when read: every entry lies within BytesUsed.
        const uint8_t width = NsxLeafWidth(buf->page);
        uint32_t offset = NSX_LEAF_ENTRIES;
        for (uint16_t i = 0; i < count; ++i) {
            c->Add(NsxLeafRecno(buf->page + offset, width));
            offset += NsxLeafEntryLength(buf->page + offset, width);
        }
        ReleaseCounted(tag, buf);
        return true;
    }
    uint32_t children[NSX_BRANCH_ROOM / 8 + 1];
    uint32_t recnos[NSX_BRANCH_ROOM / 8 + 1];
    for (uint16_t i = 0; i <= count; ++i) {
        children[i] = NsxBranchChild(buf->page, tag->keyLength, i);
        recnos[i] = i > 0 ? NsxBranchRecno(buf->page, tag->keyLength, i) : 0;
    }
    ReleaseCounted(tag, buf);
    for (uint16_t i = 0; i <= count; ++i) {
        if (i > 0)
            c->Add(recnos[i]);
        if (!CollectSubtree(tag, children[i], level + 1, c))
            return false;
    }
    return true;
}

} // namespace

bool NsxCollectRecnos(NSXTAG* tag, uint32_t* buffer, uint32_t capacity, uint32_t* count) {
    tag->depth = -1;
    *count = 0;
    uint8_t* visited = static_cast<uint8_t*>(NsxAlloc(PageBudget(tag) / 8 + 1));
    if (!visited)
        return false;
    RecnoCollector c{buffer, capacity, 0, visited};
    const bool ok = CollectSubtree(tag, tag->rootPage, 0, &c);
    NsxFree(visited);
    *count = c.count;
    return ok;
}
