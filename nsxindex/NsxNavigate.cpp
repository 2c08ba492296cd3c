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

uint64_t BigEndian64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

bool IsCharTag(const NSXTAG* tag) {
    return tag->keyType == NSX_KEY_CHAR;
}

const uint8_t kZeroKey[kKeyMax] = {};

void Damaged(NSXTAG* tag) {
    NsxRaiseText(NSX_ERR_FORMAT, tag->index->path);
    tag->depth = -1;
    tag->recno = 0;
    // Counts kept from before may have been taken over the damage: none is trusted again.
    tag->countedChanges = tag->changes - 1;
}

NSXPAGEBUF* LevelPage(NSXTAG* tag, int level) {
    NSXPAGEBUF* buf = NsxTreePageRead(tag, tag->path[level].page, 0);
    if (!buf) {
        tag->depth = -1;
        tag->recno = 0;
    }
    return buf;
}

/* A key that bounds a page of the path: the branch entry just left (or right) of the path
 * at the nearest level above, or none at the tree's left (right) edge. */
struct Bound {
    const uint8_t* key = nullptr; /* none: the edge of the tree */
    uint32_t recno = 0;
};

/* The keys just before and just after every key under the page at `level` of the path;
 * false after a page could not be read. */
bool PathBounds(NSXTAG* tag, int level, Bound* lower, Bound* upper) {
    *lower = Bound{};
    *upper = Bound{};
    for (int l = level - 1; l >= 0 && (!lower->key || !upper->key); --l) {
        const NSXPATHLEVEL& lvl = tag->path[l];
        const bool left = !lower->key && lvl.index > 0;
        const bool right = !upper->key && lvl.index < lvl.count;
        if (!left && !right)
            continue;
        NSXPAGEBUF* buf = LevelPage(tag, l);
        if (!buf)
            return false;
        if (left)
            *lower = {NsxBranchKey(buf->page, tag->keyLength, lvl.index),
                      NsxBranchRecno(buf->page, tag->keyLength, lvl.index)};
        if (right)
            *upper = {NsxBranchKey(buf->page, tag->keyLength, uint16_t(lvl.index + 1)),
                      NsxBranchRecno(buf->page, tag->keyLength, uint16_t(lvl.index + 1))};
    }
    return true;
}

uint32_t EntryOffset(const NSXLEAFVIEW* v, const uint8_t* page, uint16_t r, uint16_t i);

/* The decoded form of the leaf at the deepest level of the path. With `bounds`, its keys are
 * checked against the keys that bound it there: a leaf reached through a damaged branch, or
 * shared by two branches, holds keys outside its place. None after raising 800. */
const NSXLEAFVIEW* LeafView(NSXTAG* tag, NSXPAGEBUF** page, bool bounds,
                            const uint8_t** predOut = nullptr) {
    const int level = tag->depth;
    if (!bounds && !predOut && tag->walkBuffer && tag->walkChanges == tag->changes &&
        tag->walkDrops == tag->cacheDrops && tag->walkBuffer->offset == tag->path[level].page &&
        tag->walkBuffer->view == tag->walkView) {
        // A further step in the leaf the walk is in.
        *page = tag->walkBuffer;
        return tag->walkView;
    }
    tag->walkBuffer = nullptr;
    Bound lower;
    Bound upper;
    if (bounds) {
        if (!PathBounds(tag, level, &lower, &upper))
            return nullptr;
    } else {
        for (int l = level - 1; l >= 0; --l) {
            const uint16_t index = tag->path[l].index;
            if (index != 0) {
                NSXPAGEBUF* above = LevelPage(tag, l);
                if (!above)
                    return nullptr;
                lower.key = NsxBranchKey(above->page, tag->keyLength, index);
                break;
            }
        }
    }
    const uint8_t* pred = lower.key ? lower.key : kZeroKey;
    NSXPAGEBUF* buf = NsxTreePageRead(tag, tag->path[level].page, 0, pred);
    const NSXLEAFVIEW* v = buf ? NsxLeafViewOf(tag, buf, pred) : nullptr;
    if (!v) {
        tag->depth = -1;
        tag->recno = 0;
        return nullptr;
    }
    if (bounds && v->runs > 0) {
        uint8_t key[kKeyMax];
        if (lower.key) {
            NsxViewKey(v, 0, key);
            const uint32_t recno = NsxLeafRecno(buf->page + NsxViewOffsets(v)[0], v->width);
            if (NsxComparePair(tag, lower.key, lower.recno, key, recno) >= 0) {
                Damaged(tag);
                return nullptr;
            }
        }
        if (upper.key) {
            const uint16_t last = uint16_t(v->runs - 1);
            const uint32_t offset = EntryOffset(v, buf->page, last, v->count);
            NsxViewKey(v, last, key);
            if (NsxComparePair(tag, key, NsxLeafRecno(buf->page + offset, v->width), upper.key,
                               upper.recno) >= 0) {
                Damaged(tag);
                return nullptr;
            }
        }
    }
    *page = buf;
    if (predOut)
        *predOut = pred;
    if (v == buf->view) {
        tag->walkBuffer = buf;
        tag->walkView = v;
        tag->walkChanges = tag->changes;
        tag->walkDrops = tag->cacheDrops;
    }
    return v;
}

/* The run (0-based) that holds entry i (1-based) of a leaf. */
uint16_t RunOfEntry(const NSXLEAFVIEW* v, uint16_t i) {
    const uint16_t* first = NsxViewFirst(v);
    uint16_t low = 0;
    uint16_t high = v->runs; // the run is the last whose first entry is at or before i
    while (high - low > 1) {
        const uint16_t mid = uint16_t((low + high) / 2);
        if (first[mid] <= i)
            low = mid;
        else
            high = mid;
    }
    return low;
}

/* Byte offset of entry i (1-based) of run r: the run's first entry is followed by repeats
 * of w + 1 bytes each. */
uint32_t EntryOffset(const NSXLEAFVIEW* v, const uint8_t* page, uint16_t r, uint16_t i) {
    const uint32_t offset = NsxViewOffsets(v)[r];
    const uint16_t first = NsxViewFirst(v)[r];
    if (i == first)
        return offset;
    return offset + page[offset + v->width] + uint32_t(i - first - 1) * (v->width + 1u);
}

/* Makes entry i (1-based) of the leaf at the deepest level the position. */
void PositionOnEntry(NSXTAG* tag, const NSXLEAFVIEW* v, const uint8_t* page, uint16_t i) {
    const uint16_t r = RunOfEntry(v, i);
    const uint32_t offset = EntryOffset(v, page, r, i);
    NsxViewKey(v, r, tag->curKey);
    tag->leafOffset = uint16_t(offset);
    tag->recno = NsxLeafRecno(page + offset, v->width);
    tag->path[tag->depth].index = i;
}

/* Positions on entry i of the leaf at the deepest level; `entered`: the walk has just come
 * down into the leaf, whose keys are then checked against its place. */
bool LeafEntry(NSXTAG* tag, uint16_t i, bool entered) {
    NSXPAGEBUF* buf = nullptr;
    const NSXLEAFVIEW* v = LeafView(tag, &buf, entered);
    if (!v)
        return false;
    if (i < 1 || i > v->count) {
        Damaged(tag);
        return false;
    }
    PositionOnEntry(tag, v, buf->page, i);
    return true;
}

/* Pushes a page on the path (index 0); none when it cannot be read, is damaged, is already
 * on the path or the path is full. */
NSXPAGEBUF* Push(NSXTAG* tag, uint32_t page, const uint8_t* pred = nullptr) {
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
    NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0, pred);
    if (!buf) {
        tag->depth = -1;
        tag->recno = 0;
        return nullptr;
    }
    ++tag->depth;
    tag->path[tag->depth] = {page, 0, NsxPageCount(buf->page)};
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

/* The key before a page about to be pushed below the path: the entry left of the path at
 * the nearest level that has one (a pointer into that branch page), or zeros; none after a
 * page could not be read. */
const uint8_t* PredecessorBelow(NSXTAG* tag) {
    for (int l = tag->depth; l >= 0; --l) {
        const uint16_t index = tag->path[l].index;
        if (index != 0) {
            NSXPAGEBUF* buf = LevelPage(tag, l);
            return buf ? NsxBranchKey(buf->page, tag->keyLength, index) : nullptr;
        }
    }
    return kZeroKey;
}

/* From a page, follows LeftChild pointers down to a leaf, which is left at index 0. */
bool DescendFirst(NSXTAG* tag, uint32_t page) {
    const uint8_t* pred = PredecessorBelow(tag);
    if (!pred)
        return false;
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page, pred);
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
    const uint8_t* pred = PredecessorBelow(tag);
    if (!pred)
        return false;
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page, pred);
        if (!buf)
            return false;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (NsxPageIsLeaf(buf->page)) {
            lvl.index = uint16_t(lvl.count + 1);
            return true;
        }
        lvl.index = lvl.count;
        if (lvl.count > 0)
            pred = NsxBranchKey(buf->page, tag->keyLength, lvl.count);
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
            if (avail >= n)
                return LeafEntry(tag, uint16_t(lvl.index + n), lvl.index == 0);
            n -= avail;
            if (!PopToNextBranchEntry(tag)) {
                if (tag->depth >= 0)
                    PastEnd(tag);
                return false;
            }
            --n;
        } else {
            // From a branch entry: the first key of the left-most leaf under its child.
            if (!DescendFirst(tag, NsxBranchChild(buf->page, tag->keyLength, lvl.index)))
                return false;
        }
    }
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
                return LeafEntry(tag, uint16_t(lvl.index - n), lvl.index > lvl.count);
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

/* Memo slots: page, keys under it, the branch page it was reached from (0 for the root),
 * and its child index there. */
constexpr uint32_t kCountedWords = 4;

uint32_t* CountedSlot(NSXTAG* tag, uint32_t page) {
    const uint32_t mask = tag->countedCapacity - 1;
    for (uint32_t i = (page / NSX_PAGE_SIZE) & mask;; i = (i + 1) & mask) {
        uint32_t* slot = tag->counted + kCountedWords * size_t(i);
        if (slot[0] == page || slot[0] == 0)
            return slot;
    }
}

/* The memo's slot of a page counted before while the tree has not changed since, or none. */
const uint32_t* CountedEntry(NSXTAG* tag, uint32_t page) {
    if (!tag->counted || tag->countedChanges != tag->changes)
        return nullptr;
    const uint32_t* slot = CountedSlot(tag, page);
    return slot[0] == page ? slot : nullptr;
}

/* Every page of a tree has one place: a page counted before through another parent, or
 * another child index, is shared by two branches. False after raising 800. */
bool ClaimPlace(NSXTAG* tag, uint32_t page, uint32_t parent, uint32_t index) {
    const uint32_t* slot = CountedEntry(tag, page);
    if (slot && (slot[2] != parent || slot[3] != index)) {
        Damaged(tag);
        return false;
    }
    return true;
}

void RememberCount(NSXTAG* tag, uint32_t page, uint64_t keys, uint32_t parent, uint32_t index) {
    if (keys > 0xFFFFFFFFu)
        return;
    if (tag->counted && tag->countedChanges != tag->changes) {
        std::memset(tag->counted, 0, size_t(tag->countedCapacity) * kCountedWords * 4);
        tag->countedUsed = 0;
    }
    tag->countedChanges = tag->changes;
    if (!tag->counted || 2 * (tag->countedUsed + 1) > tag->countedCapacity) {
        // Made at once for every page of the file (a cold count over a large tree then fills
        // it without growing), else grown by doubling; about 32 bytes per page.
        uint32_t capacity = tag->counted ? tag->countedCapacity * 2 : 1024;
        while (!tag->counted && capacity < 2 * PageBudget(tag) && capacity < (1u << 24))
            capacity *= 2;
        uint32_t* old = tag->counted;
        const uint32_t oldCapacity = tag->countedCapacity;
        tag->counted =
            static_cast<uint32_t*>(g_engine->Alloc(size_t(capacity) * kCountedWords * 4));
        if (!tag->counted) {
            tag->counted = old;
            return;
        }
        tag->countedCapacity = capacity;
        tag->countedUsed = 0;
        for (uint32_t i = 0; old && i < oldCapacity; ++i) {
            const uint32_t* from = old + kCountedWords * size_t(i);
            if (from[0] != 0) {
                std::memcpy(CountedSlot(tag, from[0]), from, kCountedWords * 4);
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
    slot[2] = parent;
    slot[3] = index;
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

/* Pages read at once when counting: 128 KiB, one read for the leaves of most branches. */
constexpr uint32_t kRunPages = 128;
/* Children at most this many pages after the previous one join its run: the pages between
 * are copied for nothing, so a run does not span children far apart. */
constexpr uint32_t kRunGapPages = 4;
/* Pages read before a run's first child as well. A tree grown by appending keeps a branch
 * page just before the leaves of the branch that follows it; the children of a branch are
 * counted from the last to the first, so the next branch to count is then found among the
 * pages already read. */
constexpr uint32_t kRunLeadPages = 2;

/* One count of keys under pages: the visits left, and a buffer holding the pages last read
 * from the file in one run (pages only counted are not kept in the cache). */
struct Counting {
    uint32_t budget;
    uint8_t* pages = nullptr; /* kRunLeadPages + kRunPages pages, allocated on first use */
    uint32_t start = 0;       /* file range [start, end) held in `pages` */
    uint32_t end = 0;
    ~Counting() { NsxFree(pages); }

    bool Holds(uint32_t page) const { return page >= start && page < end; }
    const uint8_t* Image(uint32_t page) const { return pages + (page - start); }
};

/* Reads the pages [from, to) into the count's buffer. False after raising 2100. */
bool ReadRun(NSXTAG* tag, Counting* c, uint32_t from, uint32_t to) {
    if (!c->pages) {
        c->pages =
            static_cast<uint8_t*>(NsxAlloc(size_t(kRunLeadPages + kRunPages) * NSX_PAGE_SIZE));
        if (!c->pages)
            return false;
    }
    c->start = c->end = 0;
    if (g_engine->FileRead(tag->index->handle, from, c->pages, to - from) != int64_t(to - from)) {
        NsxRaise(NSX_ERR_READ);
        return false;
    }
    c->start = from;
    c->end = to;
    return true;
}

bool SubtreeCount(NSXTAG* tag, uint32_t page, uint32_t parent, uint32_t index, int level,
                  uint64_t* total, Counting* c);

/* Keys under the children `children[from..to)` of the branch page `parent`, children `from`
 * on being its child indexes. Children neither counted before nor cached are read from the
 * file in runs of neighbouring pages, the last run first; the leaves so read are checked
 * side by side and counted at once. A branch so read is counted after its run: counting it
 * reads its own children's runs into the same buffer. Once the children prove to be
 * branches, a child alone in its run is counted from the pages read before when they hold
 * it, else read through the cache. */
bool CountChildren(NSXTAG* tag, uint32_t parent, const uint32_t* children, uint16_t from,
                   uint16_t to, int level, uint64_t* total, Counting* c) {
    // Children to read: indexes in file order.
    uint16_t order[NSX_BRANCH_ROOM / 8 + 1];
    uint16_t reads = 0;
    for (uint16_t i = from; i < to; ++i) {
        const uint32_t child = children[i];
        if (CountedEntry(tag, child) || NsxPageCached(tag, child) ||
            !NsxTreePageOffsetValid(tag->index, child) || NsxIsTagHeaderPage(tag->index, child)) {
            if (!SubtreeCount(tag, child, parent, i, level, total, c))
                return false;
        } else {
            order[reads++] = i;
        }
    }
    for (uint16_t a = 1; a < reads; ++a) {
        const uint16_t moving = order[a];
        uint16_t b = a;
        for (; b > 0 && children[order[b - 1]] > children[moving]; --b)
            order[b] = order[b - 1];
        order[b] = moving;
    }
    // Runs: children each within kRunGapPages of the one before, all within kRunPages pages
    // of the first; runStart[r] is the first child of run r in `order`.
    uint16_t runStart[NSX_BRANCH_ROOM / 8 + 2];
    uint16_t runs = 0;
    for (uint16_t a = 0; a < reads;) {
        const uint32_t first = children[order[a]];
        uint16_t b = a + 1;
        while (b < reads &&
               children[order[b]] - children[order[b - 1]] <= kRunGapPages * NSX_PAGE_SIZE &&
               children[order[b]] - first < kRunPages * NSX_PAGE_SIZE)
            ++b;
        runStart[runs++] = a;
        a = b;
    }
    runStart[runs] = reads;
    bool branchesMet = false;
    // Branch children met in a run, by child index, counted once the run is done with.
    uint16_t branches[NSX_BRANCH_ROOM / 8 + 1];
    // The run's leaves, checked together.
    const uint8_t* leafImages[NSX_BRANCH_ROOM / 8 + 1];
    uint16_t leafIndexes[NSX_BRANCH_ROOM / 8 + 1];
    bool leafSound[NSX_BRANCH_ROOM / 8 + 1];
    for (uint16_t r = runs; r-- > 0;) {
        const uint16_t a = runStart[r];
        const uint16_t b = runStart[r + 1];
        if (b == a + 1 && (branchesMet || c->Holds(children[order[a]]))) {
            const uint16_t i = order[a];
            if (!SubtreeCount(tag, children[i], parent, i, level, total, c))
                return false;
            continue;
        }
        const uint32_t first = children[order[a]];
        const uint32_t lead = first - NSX_FIRST_TREE_PAGE >= kRunLeadPages * NSX_PAGE_SIZE
                                  ? kRunLeadPages * NSX_PAGE_SIZE
                                  : first - NSX_FIRST_TREE_PAGE;
        if (!ReadRun(tag, c, first - lead, children[order[b - 1]] + NSX_PAGE_SIZE))
            return false;
        uint16_t branchCount = 0;
        uint16_t leafCount = 0;
        for (uint16_t k = a; k < b; ++k) {
            const uint16_t i = order[k];
            const uint32_t child = children[i];
            const uint8_t* image = c->Image(child);
            if (c->budget == 0 || !ClaimPlace(tag, child, parent, i)) {
                if (c->budget == 0)
                    Damaged(tag);
                return false;
            }
            if (!NsxPageIsLeaf(image)) {
                branches[branchCount++] = i;
                branchesMet = true;
                continue;
            }
            --c->budget;
            leafImages[leafCount] = image;
            leafIndexes[leafCount++] = i;
        }
        NsxTreePagesValid(leafImages, leafCount, tag->keyLength, tag->fill, leafSound);
        for (uint16_t k = 0; k < leafCount; ++k) {
            if (!leafSound[k]) {
                Damaged(tag);
                return false;
            }
            const uint16_t i = leafIndexes[k];
            const uint16_t keys = NsxPageCount(leafImages[k]);
            // A leaf listed twice in the run is claimed again by its second index here.
            if (k > 0 && children[leafIndexes[k - 1]] == children[i] &&
                !ClaimPlace(tag, children[i], parent, i))
                return false;
            RememberCount(tag, children[i], keys, parent, i);
            *total += keys;
        }
        // A branch listed twice in the run is claimed by its first index here; the second
        // then finds it counted under another index and reports the damage. The last comes
        // first, as the runs do.
        for (uint16_t k = branchCount; k-- > 0;) {
            const uint16_t i = branches[k];
            if (!SubtreeCount(tag, children[i], parent, i, level, total, c))
                return false;
        }
    }
    return true;
}

/* Keys in the subtree under a page, reached from `parent` as its child `index`. A page held
 * in the count's buffer (and not in the cache, whose copy may be newer) is checked there as
 * a read from the file would check it; any other is read through the cache. */
bool SubtreeCount(NSXTAG* tag, uint32_t page, uint32_t parent, uint32_t index, int level,
                  uint64_t* total, Counting* c) {
    if (c->budget == 0 || level >= NSX_MAX_DEPTH) {
        Damaged(tag);
        return false;
    }
    --c->budget;
    if (const uint32_t* slot = CountedEntry(tag, page)) {
        if (!ClaimPlace(tag, page, parent, index))
            return false;
        *total += slot[1];
        return true;
    }
    NSXPAGEBUF* buf = nullptr;
    const uint8_t* image = nullptr;
    if (c->Holds(page) && NsxTreePageOffsetValid(tag->index, page) &&
        !NsxIsTagHeaderPage(tag->index, page) && !NsxPageCached(tag, page)) {
        image = c->Image(page);
        if (!NsxTreePageValid(image, tag->keyLength, tag->fill) ||
            (!NsxPageIsLeaf(image) && !NsxBranchInOrder(tag, image))) {
            Damaged(tag);
            return false;
        }
    } else {
        buf = NsxTreePageRead(tag, page, 0);
        if (!buf)
            return false;
        image = buf->page;
    }
    const uint16_t count = NsxPageCount(image);
    uint64_t keys = count;
    if (!NsxPageIsLeaf(image)) {
        // Copy the child pointers: reading the children may evict this buffer, or read over
        // the count's own.
        uint32_t children[NSX_BRANCH_ROOM / 8 + 1];
        for (uint16_t i = 0; i <= count; ++i)
            children[i] = NsxBranchChild(image, tag->keyLength, i);
        if (buf)
            ReleaseCounted(tag, buf);
        if (!CountChildren(tag, page, children, 0, uint16_t(count + 1), level + 1, &keys, c))
            return false;
    } else if (buf) {
        ReleaseCounted(tag, buf);
    }
    if (!ClaimPlace(tag, page, parent, index))
        return false;
    RememberCount(tag, page, keys, parent, index);
    *total += keys;
    return true;
}

/* Keys before the position in tree order. */
bool KeysBefore(NSXTAG* tag, uint64_t* before) {
    *before = 0;
    Counting c{PageBudget(tag)};
    // The pages of the path have their places too.
    for (int level = 0; level <= tag->depth; ++level) {
        const uint32_t parent = level > 0 ? tag->path[level - 1].page : 0;
        const uint32_t index = level > 0 ? tag->path[level - 1].index : 0;
        if (!ClaimPlace(tag, tag->path[level].page, parent, index))
            return false;
    }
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
        if (!CountChildren(tag, lvl.page, pages, 0, children, level + 1, before, &c))
            return false;
    }
    return true;
}

/* Keys of the whole tree. */
bool TreeCount(NSXTAG* tag, uint64_t* total) {
    Counting c{PageBudget(tag)};
    return SubtreeCount(tag, tag->rootPage, 0, 0, 0, total, &c);
}

} // namespace

int NsxComparePair(const NSXTAG* tag, const uint8_t* a, uint32_t ra, const uint8_t* b,
                   uint32_t rb) {
    const int c = NsxCompareKeys(tag, a, b, tag->keyLength);
    if (c != 0)
        return c;
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}

int NsxCompareKeys(const NSXTAG* tag, const uint8_t* a, const uint8_t* b, uint16_t length) {
    if (IsCharTag(tag)) {
        const int oem = tag->index && tag->index->wa ? tag->index->wa->oem : 0;
        return g_engine->CompareKeys(a, b, length, oem, 1, ExactSetting());
    }
    if (length == 8) {
        // Date and number keys: one comparison of their bytes as big-endian numbers.
        const uint64_t x = BigEndian64(a);
        const uint64_t y = BigEndian64(b);
        return x < y ? -1 : x > y ? 1 : 0;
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

namespace {

/* How run r's key stands to the search key over `length`, as NsxLeafCompare decides: -1
 * below, 0 equal, 1 above. `from` is where the run's key may first differ: the bytes every
 * key of the leaf shares have been compared already. *matched receives the leading bytes
 * the two keys share. */
int RunOrder(NSXTAG* tag, const NSXLEAFVIEW* v, uint16_t r, const uint8_t* key, uint16_t length,
             uint16_t from, uint16_t* matched) {
    const uint8_t* tail = NsxViewTail(v, r) - v->shared;
    for (uint16_t q = from; q < length; ++q) {
        if (tail[q] == key[q])
            continue;
        *matched = q;
        uint8_t decoded[kKeyMax];
        decoded[q] = tail[q];
        uint16_t pos = q;
        return NsxLeafCompare(decoded, key, uint16_t(q + 1), &pos, tag) == 1 ? -1 : 1;
    }
    *matched = length;
    return 0;
}

} // namespace

uint32_t NsxLeafSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, int mode,
                     const NSXLEAFVIEW* v, const uint8_t* page, const uint8_t* pred,
                     uint32_t recno) {
    NSXPATHLEVEL& lvl = tag->path[tag->depth];
    NSXTASK* task = NsxTask();
    // The bytes every key of the leaf shares decide alone when they differ from the key's.
    const uint16_t common = v->shared < length ? v->shared : length;
    uint16_t prefixMatch = 0;
    int prefixOrder = 0;
    if (v->runs > 0) {
        const uint8_t* prefix = NsxViewPrefix(v);
        while (prefixMatch < common && prefix[prefixMatch] == key[prefixMatch])
            ++prefixMatch;
        if (prefixMatch < common) {
            uint8_t decoded[kKeyMax];
            decoded[prefixMatch] = prefix[prefixMatch];
            uint16_t pos = prefixMatch;
            prefixOrder =
                NsxLeafCompare(decoded, key, uint16_t(prefixMatch + 1), &pos, tag) == 1 ? -1 : 1;
        }
    }
    const auto order = [&](uint16_t r, uint16_t* matched) {
        if (prefixOrder != 0) {
            *matched = prefixMatch;
            return prefixOrder;
        }
        return RunOrder(tag, v, r, key, length, common, matched);
    };
    // The first run whose key is not below the search key.
    uint16_t low = 0;
    uint16_t high = v->runs;
    while (low < high) {
        const uint16_t mid = uint16_t((low + high) / 2);
        uint16_t matched;
        if (order(mid, &matched) < 0)
            low = uint16_t(mid + 1);
        else
            high = mid;
    }
    uint16_t run = low;
    uint16_t entry = run < v->runs ? NsxViewFirst(v)[run] : uint16_t(v->count + 1);
    uint16_t matched = 0;
    bool equal = run < v->runs && order(run, &matched) == 0;
    if (mode == NSX_SEEK_PLACE) {
        // After every equal key whose record number is not above the given one.
        while (equal && NsxLeafRecno(page + EntryOffset(v, page, run, entry), v->width) <= recno) {
            ++entry;
            if (entry > v->count) {
                run = v->runs;
                equal = false;
            } else if (run + 1 < v->runs && entry == NsxViewFirst(v)[run + 1]) {
                ++run;
                equal = order(run, &matched) == 0;
            }
        }
    }
    // What the key before the place shares with the search key.
    uint8_t before[kKeyMax];
    if (entry > 1)
        NsxViewKey(v, RunOfEntry(v, uint16_t(entry - 1)), before);
    else
        std::memcpy(before, pred, tag->keyLength);
    const uint16_t hint = CommonPrefix(before, key, length);
    task->sharedPrefixHint = hint;
    if (entry > v->count) {
        lvl.index = uint16_t(v->count + 1);
        tag->leafOffset = NsxLeafBytesUsed(page);
        tag->recno = 0;
        std::memcpy(tag->curKey, before, tag->keyLength);
        task->lastScanRecno = 0;
        return 0;
    }
    PositionOnEntry(tag, v, page, entry);
    task->lastScanRecno = tag->recno;
    return equal && mode != NSX_SEEK_PLACE ? tag->recno : 0;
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
    // The key before the page being read, for the check of a leaf read from the file.
    const uint8_t* pred = kZeroKey;
    for (;;) {
        NSXPAGEBUF* buf = Push(tag, page, pred);
        if (!buf)
            return 0;
        NSXPATHLEVEL& lvl = tag->path[tag->depth];
        if (NsxPageIsLeaf(buf->page)) {
            const uint8_t* leafPred = nullptr;
            const NSXLEAFVIEW* v = LeafView(tag, &buf, true, &leafPred);
            if (!v)
                return 0;
            const uint32_t found =
                NsxLeafSeek(tag, key, length, mode, v, buf->page, leafPred, recno);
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
                below =
                    NsxComparePair(tag, entryKey, NsxBranchRecno(buf->page, tag->keyLength, mid),
                                   key, recno) <= 0;
            else
                below = NsxCompareKeys(tag, entryKey, key, length) < 0;
            if (below)
                low = uint16_t(mid + 1);
            else
                high = mid;
        }
        lvl.index = uint16_t(low - 1);
        if (lvl.index > 0)
            pred = NsxBranchKey(buf->page, tag->keyLength, lvl.index);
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
    const int order = NsxComparePair(tag, tag->curKey, tag->recno, before, beforeRecno);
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
        // Step by step in key order, as every walk: a damaged tree cannot lead it round.
        if (NsxKeySkip(tag, 1, 1) == 0)
            return 1;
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
        if (!TreeCount(tag, &total))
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
                ok = TreeCount(tag, &total);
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
            return LeafEntry(tag, uint16_t(i + 1), true);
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

/* True when (key, recno) lies strictly between the bounds. */
bool Within(const NSXTAG* tag, const Bound& lower, const uint8_t* key, uint32_t recno,
            const Bound& upper) {
    return (!lower.key || NsxComparePair(tag, lower.key, lower.recno, key, recno) < 0) &&
           (!upper.key || NsxComparePair(tag, key, recno, upper.key, upper.recno) < 0);
}

/* In tree order: a leaf's entries; a branch's LeftChild subtree, then each entry followed
 * by its child's subtree. Every key under the page lies strictly between `lower` and
 * `upper` (the keys around it in its parents); a leaf's own keys rise, which its decoded
 * form checks, so the walk meets every key in order without decoding a leaf twice. */
bool CollectSubtree(NSXTAG* tag, uint32_t page, int level, const Bound& lower, const Bound& upper,
                    RecnoCollector* c) {
    const uint32_t number = page / NSX_PAGE_SIZE;
    if (level >= NSX_MAX_DEPTH || page >= tag->index->fileEnd ||
        (c->visited[number / 8] & (1u << (number % 8))) != 0) {
        Damaged(tag);
        return false;
    }
    c->visited[number / 8] |= uint8_t(1u << (number % 8));
    const uint8_t* pred = lower.key ? lower.key : kZeroKey;
    NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0, pred);
    if (!buf)
        return false;
    const uint16_t count = NsxPageCount(buf->page);
    const uint16_t kl = tag->keyLength;
    if (NsxPageIsLeaf(buf->page)) {
        const NSXLEAFVIEW* v = NsxLeafViewOf(tag, buf, pred);
        if (!v)
            return false;
        if (v->runs > 0) {
            uint8_t key[kKeyMax];
            NsxViewKey(v, 0, key);
            const uint32_t firstRecno = NsxLeafRecno(buf->page + NsxViewOffsets(v)[0], v->width);
            const uint16_t last = uint16_t(v->runs - 1);
            const uint32_t lastOffset = EntryOffset(v, buf->page, last, v->count);
            const uint32_t lastRecno = NsxLeafRecno(buf->page + lastOffset, v->width);
            const bool firstIn = Within(tag, lower, key, firstRecno, Bound{});
            NsxViewKey(v, last, key);
            if (!firstIn || !Within(tag, Bound{}, key, lastRecno, upper)) {
                Damaged(tag);
                return false;
            }
        }
        // The page was checked whole when read: every entry lies within BytesUsed.
        const uint8_t width = v->width;
        uint32_t offset = NSX_LEAF_ENTRIES;
        for (uint16_t i = 0; i < count; ++i) {
            c->Add(NsxLeafRecno(buf->page + offset, width));
            offset += NsxLeafEntryLength(buf->page + offset, width);
        }
        ReleaseCounted(tag, buf);
        return true;
    }
    // A copy of the branch: reading its children may evict it.
    uint8_t branch[NSX_PAGE_SIZE];
    std::memcpy(branch, buf->page, NSX_PAGE_SIZE);
    ReleaseCounted(tag, buf);
    if (count > 0 &&
        (!Within(tag, lower, NsxBranchKey(branch, kl, 1), NsxBranchRecno(branch, kl, 1), Bound{}) ||
         !Within(tag, Bound{}, NsxBranchKey(branch, kl, count), NsxBranchRecno(branch, kl, count),
                 upper))) {
        Damaged(tag);
        return false;
    }
    for (uint16_t i = 0; i <= count; ++i) {
        if (i > 0)
            c->Add(NsxBranchRecno(branch, kl, i));
        const Bound below =
            i > 0 ? Bound{NsxBranchKey(branch, kl, i), NsxBranchRecno(branch, kl, i)} : lower;
        const Bound above = i < count ? Bound{NsxBranchKey(branch, kl, uint16_t(i + 1)),
                                              NsxBranchRecno(branch, kl, uint16_t(i + 1))}
                                      : upper;
        if (!CollectSubtree(tag, NsxBranchChild(branch, kl, i), level + 1, below, above, c))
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
    const bool ok = CollectSubtree(tag, tag->rootPage, 0, Bound{}, Bound{}, &c);
    NsxFree(visited);
    *count = c.count;
    return ok;
}
