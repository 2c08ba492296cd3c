/*
 * Key insertion and deletion in a tag's tree.
 *
 * An insertion finds the place of (key, record number), codes the new leaf entry against the
 * key actually before it and stores it when the leaf has room (widening the leaf's record
 * numbers in place when the table has outgrown two bytes). A full leaf is redistributed with
 * a neighbour over two pages, or three when the two are too full; new separators go up into
 * the branches, which split in turn and grow the tree at the root. Every page such a split
 * will change is read, and every new page allocated, before the first byte changes: an
 * insertion that cannot finish leaves the tree as it was.
 *
 * A deletion removes the current key. A leaf that becomes empty is released; the separator
 * that pointed to it moves back into a leaf. A key held in a branch is replaced by its
 * successor, the first key of the next leaf.
 */
#include "nsxindex/NsxInsert.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr size_t kKeyMax = NSX_MAX_KEY + NSX_KEYBUF_EXTRA;
constexpr uint32_t kTwoByteRecnoMax = 0xFFFF;
/* A redistribution codes the entries of two leaves (widened when record numbers grow to
 * three bytes), one separator and the new entry into one sequence. */
constexpr uint32_t kChainBytes = 4 * NSX_PAGE_SIZE + 2 * (NSX_MAX_KEY + 8);
constexpr uint16_t kChainItems = 1400;
constexpr int kMaxSplitPages = 4;
/* A branch split lays out a full page and the entries going into it. */
constexpr uint32_t kBranchScratch = NSX_PAGE_SIZE + kMaxSplitPages * (NSX_MAX_KEY + 8);
/* New pages of one insertion: the leaves of a split, a moved root and two per branch level. */
constexpr int kMaxNewPages = kMaxSplitPages + 2 * NSX_MAX_DEPTH + 2;
constexpr uint8_t kBranchWidthByte = 4;

bool IsRoot(const uint8_t* page) {
    return (page[0] & NSX_PAGE_ROOT) != 0;
}

/* Record-number width a leaf written now needs: three bytes once the table or the record
 * number passes 65,535. */
uint8_t NeededWidth(const NSXTAG* tag, uint32_t recno) {
    const WORKAREA* wa = tag->index ? tag->index->wa : nullptr;
    const uint32_t records = wa ? wa->recordCount : 0;
    return records > kTwoByteRecnoMax || recno > kTwoByteRecnoMax ? 3 : 2;
}

void Damaged(NSXTAG* tag) {
    NsxRaiseText(NSX_ERR_FORMAT, tag->index->path);
    tag->depth = -1;
    tag->recno = 0;
}

/* Decodes the first n entries of a leaf into key, which holds the key before the leaf.
 * The byte offset after them, or 0 when the page is damaged. */
uint32_t DecodeEntries(const NSXTAG* tag, const uint8_t* page, uint8_t* key, uint16_t n) {
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    uint32_t offset = NSX_LEAF_ENTRIES;
    for (uint16_t i = 0; i < n; ++i) {
        if (offset >= used)
            return 0;
        const uint16_t length =
            NsxLeafDecode(page + offset, used - offset, key, tag->keyLength, width, tag->fill);
        if (length == 0)
            return 0;
        offset += length;
    }
    return offset;
}

void PutBranchEntry(uint8_t* dest, uint16_t keyLength, uint32_t child, uint32_t recno,
                    const uint8_t* key) {
    xb::Put32(dest + NSX_BRANCHKEY_CHILD, child);
    xb::Put32(dest + NSX_BRANCHKEY_RECNO, recno);
    std::memcpy(dest + NSX_BRANCHKEY_KEY, key, keyLength);
}

/* Writes a whole branch page: flags, count, LeftChild and packed entries; the rest zero. */
void WriteBranch(uint8_t* page, uint8_t flags, uint32_t leftChild, const uint8_t* entries,
                 uint16_t count, uint16_t entrySize) {
    std::memset(page, 0, NSX_PAGE_SIZE);
    page[NSX_BRANCH_FLAGS] = flags;
    page[NSX_BRANCH_WIDTH] = kBranchWidthByte;
    NsxSetPageCount(page, count);
    xb::Put32(page + NSX_BRANCH_LEFTCHILD, leftChild);
    std::memcpy(page + NSX_BRANCH_ENTRIES, entries, size_t(count) * entrySize);
}

void WriteLeaf(uint8_t* page, uint8_t flags, uint8_t width, const uint8_t* entries, uint16_t count,
               uint32_t bytes) {
    std::memset(page, 0, NSX_PAGE_SIZE);
    page[NSX_LEAF_FLAGS] = flags;
    page[NSX_LEAF_RECNOWIDTH] = width;
    NsxSetPageCount(page, count);
    xb::Put16(page + NSX_LEAF_BYTESUSED, uint16_t(NSX_LEAF_ENTRIES + bytes));
    std::memcpy(page + NSX_LEAF_ENTRIES, entries, bytes);
}

/* Removes branch entry i (1-based), moving the later entries down. */
void RemoveBranchEntry(uint8_t* page, uint16_t keyLength, uint16_t i) {
    const uint16_t count = NsxPageCount(page);
    const uint16_t size = NsxBranchEntrySize(keyLength);
    uint8_t* at = NsxBranchEntry(page, keyLength, i);
    std::memmove(at, at + size, size_t(count - i) * size);
    std::memset(NsxBranchEntry(page, keyLength, count), 0, size);
    NsxSetPageCount(page, uint16_t(count - 1));
}

/* A sequence of leaf entries, each coded against the one before it, the first against
 * `base`: the material of a leaf redistribution. */
struct Chain {
    const NSXTAG* tag = nullptr;
    uint8_t width = 2;
    uint8_t bytes[kChainBytes];
    uint32_t size = 0;
    uint16_t length[kChainItems];
    uint32_t recno[kChainItems];
    uint16_t count = 0;
    uint8_t base[kKeyMax];
    uint8_t last[kKeyMax];

    bool Add(const uint8_t* key, uint32_t r) {
        const uint16_t kl = tag->keyLength;
        if (count >= kChainItems || size + kl + 8u > kChainBytes)
            return false;
        const uint16_t l =
            NsxLeafEncode(bytes + size, count ? last : base, key, kl, r, width, tag->fill);
        length[count] = l;
        recno[count] = r;
        ++count;
        size += l;
        std::memcpy(last, key, kl);
        return true;
    }

    /* Adds a leaf's entries, decoded from `from` (the key their first entry was coded
     * against), with the new key placed before entry `at` (1-based; 0 places none). */
    bool AddLeaf(const uint8_t* page, const uint8_t* from, const uint8_t* newKey, uint32_t newRecno,
                 uint16_t at) {
        const uint16_t kl = tag->keyLength;
        const uint16_t n = NsxPageCount(page);
        const uint8_t w = NsxLeafWidth(page);
        const uint32_t used = NsxLeafBytesUsed(page);
        uint8_t key[kKeyMax];
        std::memcpy(key, from, kl);
        uint32_t offset = NSX_LEAF_ENTRIES;
        for (uint16_t i = 1; i <= n + 1; ++i) {
            if (newKey && i == at && !Add(newKey, newRecno))
                return false;
            if (i > n)
                break;
            if (offset >= used)
                return false;
            const uint16_t l = NsxLeafDecode(page + offset, used - offset, key, kl, w, tag->fill);
            if (l == 0 || !Add(key, NsxLeafRecno(page + offset, w)))
                return false;
            offset += l;
        }
        return offset == used;
    }

    uint32_t OffsetOf(uint16_t item) const {
        uint32_t offset = 0;
        for (uint16_t i = 0; i < item; ++i)
            offset += length[i];
        return offset;
    }

    /* The key of one item, decoded along the sequence. */
    void KeyOf(uint16_t item, uint8_t* key) const {
        std::memcpy(key, base, tag->keyLength);
        uint32_t offset = 0;
        for (uint16_t i = 0; i <= item; ++i) {
            NsxLeafDecode(bytes + offset, size - offset, key, tag->keyLength, width, tag->fill);
            offset += length[i];
        }
    }
};

/* How a sequence is cut into pages: entries first..first+count-1 go to a page, the entry
 * after them is the separator that goes up. */
struct SplitLayout {
    int pages = 0;
    uint16_t first[kMaxSplitPages];
    uint16_t count[kMaxSplitPages];
    uint32_t bytes[kMaxSplitPages];
    uint16_t separator[kMaxSplitPages - 1];
};

bool LayoutSplit(const Chain& chain, int pages, SplitLayout* out) {
    out->pages = pages;
    uint16_t start = 0;
    uint32_t remaining = chain.size;
    for (int p = 0; p < pages; ++p) {
        out->first[p] = start;
        if (p == pages - 1) {
            out->count[p] = uint16_t(chain.count - start);
            out->bytes[p] = remaining;
            return out->count[p] > 0 && remaining <= NSX_LEAF_ROOM;
        }
        uint16_t n = 0;
        const uint32_t bytes =
            NsxLeafSplitPoint(chain.length + start, uint16_t(chain.count - start),
                              remaining / uint32_t(pages - p), &n);
        // A separator and at least one entry after it must remain.
        if (n == 0 || start + n + 1u >= chain.count || bytes > NSX_LEAF_ROOM)
            return false;
        out->count[p] = n;
        out->bytes[p] = bytes;
        out->separator[p] = uint16_t(start + n);
        remaining -= bytes + chain.length[start + n];
        start = uint16_t(start + n + 1);
    }
    return false;
}

/* New pages taken before an insertion changes anything; given back when it cannot finish. */
struct NewPages {
    uint32_t offset[kMaxNewPages];
    NSXPAGEBUF* buf[kMaxNewPages];
    int count = 0;
    int next = 0;

    bool Take(NSXTAG* tag, int n) {
        if (n > kMaxNewPages)
            return false;
        while (count < n) {
            NSXPAGEBUF* b = nullptr;
            const uint32_t page = NsxPageAlloc(tag->index, tag, &b);
            if (page == 0 || !b) {
                GiveBack(tag);
                return false;
            }
            offset[count] = page;
            buf[count] = b;
            ++count;
        }
        return true;
    }
    void GiveBack(NSXTAG* tag) {
        for (int i = count - 1; i >= 0; --i)
            NsxPageRelease(tag->index, offset[i], tag);
        count = 0;
    }
    NSXPAGEBUF* Next(uint32_t* page) {
        *page = offset[next];
        return buf[next++];
    }
};

/* The branch levels above a leaf split: each level's page read for change, and how many
 * of them split. */
struct BranchPlan {
    NSXPAGEBUF* level[NSX_MAX_DEPTH];
    int top = 0; /* highest level that receives an entry */
    int newPages = 0;
};

/* Reads the branch levels from `from` up that will receive entries and counts the pages
 * their splits need. False when a page cannot be read. */
bool PlanBranches(NSXTAG* tag, int from, int entries, BranchPlan* plan) {
    const uint16_t capacity = NsxBranchCapacity(tag->keyLength);
    int m = entries;
    for (int lvl = from; lvl >= 0; --lvl) {
        NSXPAGEBUF* b = NsxTreePageRead(tag, tag->path[lvl].page, 1);
        if (!b)
            return false;
        if (NsxPageIsLeaf(b->page)) {
            Damaged(tag);
            return false;
        }
        plan->level[lvl] = b;
        plan->top = lvl;
        if (NsxPageCount(b->page) + m <= capacity)
            return true;
        plan->newPages += lvl == 0 ? 2 : 1;
        m = 1;
    }
    return true;
}

/* Inserts `m` packed entries after index h into the branch of level lvl, splitting it when
 * it is full. Returns true with the middle entry in `up` when the level above must take it. */
bool BranchInsert(NSXTAG* tag, int lvl, NSXPAGEBUF* b, uint16_t h, const uint8_t* entries, int m,
                  NewPages* pages, uint8_t* up) {
    const uint16_t kl = tag->keyLength;
    const uint16_t size = NsxBranchEntrySize(kl);
    uint8_t* page = b->page;
    const uint16_t count = NsxPageCount(page);
    if (count + m <= NsxBranchCapacity(kl)) {
        uint8_t* at = page + NSX_BRANCH_ENTRIES + uint32_t(h) * size;
        std::memmove(at + m * size, at, size_t(count - h) * size);
        std::memcpy(at, entries, size_t(m) * size);
        NsxSetPageCount(page, uint16_t(count + m));
        return false;
    }
    uint8_t all[kBranchScratch];
    const uint16_t total = uint16_t(count + m);
    std::memcpy(all, page + NSX_BRANCH_ENTRIES, size_t(h) * size);
    std::memcpy(all + h * size, entries, size_t(m) * size);
    std::memcpy(all + (h + m) * size, page + NSX_BRANCH_ENTRIES + h * size,
                size_t(count - h) * size);
    const uint16_t keep = uint16_t((total - 1) / 2);
    uint8_t* middle = all + keep * size;
    const uint16_t rightCount = uint16_t(total - keep - 1);
    uint32_t rightOffset = 0;
    NSXPAGEBUF* right = pages->Next(&rightOffset);
    WriteBranch(right->page, 0, xb::Get32(middle + NSX_BRANCHKEY_CHILD), middle + size, rightCount,
                size);
    xb::Put32(middle + NSX_BRANCHKEY_CHILD, rightOffset);
    const uint32_t leftChild = xb::Get32(page + NSX_BRANCH_LEFTCHILD);
    if (lvl == 0) {
        // The root stays where it is: its left half moves to a new page below it.
        uint32_t leftOffset = 0;
        NSXPAGEBUF* left = pages->Next(&leftOffset);
        WriteBranch(left->page, 0, leftChild, all, keep, size);
        WriteBranch(page, NSX_PAGE_ROOT, leftOffset, middle, 1, size);
        return false;
    }
    WriteBranch(page, uint8_t(page[NSX_BRANCH_FLAGS] & NSX_PAGE_ROOT), leftChild, all, keep, size);
    std::memcpy(up, middle, size);
    return true;
}

/* Puts the separators of a leaf split into the branches from level lvl up. */
void PropagateUp(NSXTAG* tag, const BranchPlan& plan, int lvl, uint16_t h, const uint8_t* entries,
                 int m, NewPages* pages) {
    uint8_t up[NSX_MAX_KEY + 8];
    uint8_t carry[kMaxSplitPages * (NSX_MAX_KEY + 8)];
    std::memcpy(carry, entries, size_t(m) * NsxBranchEntrySize(tag->keyLength));
    while (lvl >= plan.top && BranchInsert(tag, lvl, plan.level[lvl], h, carry, m, pages, up)) {
        --lvl;
        // The middle key goes directly after the pointer to the page that split.
        h = tag->path[lvl].index;
        std::memcpy(carry, up, NsxBranchEntrySize(tag->keyLength));
        m = 1;
    }
}

/* Redistributes a full leaf (the deepest path level) with a neighbour, placing the new key
 * before entry `at`. `leafBase` is the key the leaf's first entry is coded against. 0 done;
 * 1 failed with the tree as it was. */
int NsxLeafSplit(NSXTAG* tag, NSXPAGEBUF* leaf, const uint8_t* leafBase, const uint8_t* key,
                 uint32_t recno, uint16_t at, uint8_t width) {
    const uint16_t kl = tag->keyLength;
    const uint16_t entrySize = NsxBranchEntrySize(kl);
    const int d = tag->depth;
    const bool rootLeaf = d == 0;
    Chain chain;
    chain.tag = tag;

    NSXPAGEBUF* parent = nullptr;
    NSXPAGEBUF* sibling = nullptr;
    uint16_t c = 0;
    uint16_t parentCount = 0;
    bool siblingLeft = false;
    uint8_t leafPred[kKeyMax];
    NsxPredecessorKey(tag, d, leafPred);
    if (tag->depth < 0)
        return 1;
    if (!rootLeaf) {
        parent = NsxTreePageRead(tag, tag->path[d - 1].page, 1);
        if (!parent)
            return 1;
        c = tag->path[d - 1].index;
        parentCount = NsxPageCount(parent->page);
        if (c > parentCount) {
            Damaged(tag);
            return 1;
        }
        if (c < parentCount || c > 0) {
            siblingLeft = c == parentCount;
            const uint16_t s = siblingLeft ? uint16_t(c - 1) : uint16_t(c + 1);
            sibling = NsxTreePageRead(tag, NsxBranchChild(parent->page, kl, s), 1);
            if (!sibling)
                return 1;
            if (!NsxPageIsLeaf(sibling->page)) {
                Damaged(tag);
                return 1;
            }
        }
    }

    // Pages of three-byte record numbers stay three-byte.
    chain.width = width;
    if (NsxLeafWidth(leaf->page) == 3 || (sibling && NsxLeafWidth(sibling->page) == 3))
        chain.width = 3;

    bool gathered;
    if (siblingLeft) {
        // Left sibling, the separator between, then the full leaf.
        if (c - 1 > 0)
            std::memcpy(chain.base, NsxBranchKey(parent->page, kl, uint16_t(c - 1)), kl);
        else
            NsxPredecessorKey(tag, d - 1, chain.base);
        gathered =
            tag->depth >= 0 && chain.AddLeaf(sibling->page, chain.base, nullptr, 0, 0) &&
            chain.Add(NsxBranchKey(parent->page, kl, c), NsxBranchRecno(parent->page, kl, c)) &&
            chain.AddLeaf(leaf->page, leafBase, key, recno, at);
    } else {
        std::memcpy(chain.base, leafPred, kl);
        gathered = chain.AddLeaf(leaf->page, leafBase, key, recno, at);
        if (gathered && sibling) {
            const uint16_t s = uint16_t(c + 1);
            gathered =
                chain.Add(NsxBranchKey(parent->page, kl, s), NsxBranchRecno(parent->page, kl, s)) &&
                chain.AddLeaf(sibling->page, NsxBranchKey(parent->page, kl, s), nullptr, 0, 0);
        }
    }
    if (!gathered) {
        if (tag->depth >= 0)
            Damaged(tag);
        return 1;
    }

    SplitLayout layout;
    int pages = chain.size < 2u * NSX_LEAF_ROOM - kl ? 2 : 3;
    while (!LayoutSplit(chain, pages, &layout)) {
        if (++pages > kMaxSplitPages)
            return 1;
    }

    // Pages the split fills: the existing leaves first, new pages for the rest.
    const int existing = sibling ? 2 : 1;
    const int newLeaves = pages - (rootLeaf ? 0 : existing);
    const int separatorsUp = sibling ? pages - 2 : pages - 1;
    BranchPlan plan;
    if (!rootLeaf && separatorsUp > 0 && !PlanBranches(tag, d - 1, separatorsUp, &plan))
        return 1;
    NewPages fresh;
    if (!fresh.Take(tag, newLeaves + plan.newPages))
        return 1;

    // From here on nothing can fail.
    NSXPAGEBUF* target[kMaxSplitPages];
    uint32_t targetOffset[kMaxSplitPages];
    int t = 0;
    if (!rootLeaf) {
        NSXPAGEBUF* left = siblingLeft ? sibling : leaf;
        NSXPAGEBUF* right = siblingLeft ? leaf : sibling;
        target[t] = left;
        targetOffset[t++] = left->offset;
        if (right) {
            target[t] = right;
            targetOffset[t++] = right->offset;
        }
    }
    while (t < pages) {
        target[t] = fresh.Next(&targetOffset[t]);
        ++t;
    }
    uint32_t offset = 0;
    for (int p = 0; p < pages; ++p) {
        offset = chain.OffsetOf(layout.first[p]);
        WriteLeaf(target[p]->page, NSX_PAGE_LEAF, chain.width, chain.bytes + offset,
                  layout.count[p], layout.bytes[p]);
    }

    uint8_t separators[(kMaxSplitPages - 1) * (NSX_MAX_KEY + 8)];
    uint8_t sepKey[kKeyMax];
    for (int p = 0; p + 1 < pages; ++p) {
        chain.KeyOf(layout.separator[p], sepKey);
        PutBranchEntry(separators + p * entrySize, kl, targetOffset[p + 1],
                       chain.recno[layout.separator[p]], sepKey);
    }

    if (rootLeaf) {
        // The tree grows: the root becomes a branch over the pages of the split.
        WriteBranch(leaf->page, NSX_PAGE_ROOT, targetOffset[0], separators, uint16_t(pages - 1),
                    entrySize);
    } else if (sibling) {
        // The first separator replaces the one before the right page; the others follow it.
        const uint16_t rightEntry = siblingLeft ? c : uint16_t(c + 1);
        uint8_t* entry = NsxBranchEntry(parent->page, kl, rightEntry);
        std::memcpy(entry + NSX_BRANCHKEY_RECNO, separators + NSX_BRANCHKEY_RECNO, 4 + kl);
        if (separatorsUp > 0)
            PropagateUp(tag, plan, d - 1, rightEntry, separators + entrySize, separatorsUp, &fresh);
    } else {
        PropagateUp(tag, plan, d - 1, c, separators, separatorsUp, &fresh);
    }
    tag->depth = -1;
    tag->recno = 0;
    return 0;
}

/* True when every branch level of the path is at its last child: the leaf at the bottom
 * is the last of the tree. */
bool PathAtEnd(const NSXTAG* tag) {
    for (int l = 0; l < tag->depth; ++l) {
        if (tag->path[l].index != tag->path[l].count)
            return false;
    }
    return true;
}

/* Remembers the end of the tree after an insertion of the last key into the last leaf. */
void RememberTail(NSXTAG* tag, const uint8_t* key, uint32_t recno, uint32_t endOffset) {
    const int d = tag->depth;
    tag->tailValid = 0;
    if (d < 0 || tag->path[d].index != tag->path[d].count || !PathAtEnd(tag))
        return;
    tag->tailDepth = d;
    std::memcpy(tag->tailPath, tag->path, sizeof(NSXPATHLEVEL) * size_t(d + 1));
    tag->tailOffset = uint16_t(endOffset);
    tag->tailRecno = recno;
    std::memcpy(tag->tailKey, key, tag->keyLength);
    tag->tailRoot = tag->rootPage;
    tag->tailChanges = tag->changes;
    tag->tailValid = 1;
}

/* Places (key, recno) after the last key of the tree when it belongs there and the tree has
 * not changed since that key went in: the path of that insertion, at the end of its leaf,
 * with the shared-prefix hint against the last key. False when the key belongs elsewhere
 * (or is equal and the tag unique) or nothing is remembered. */
bool PlaceAtTail(NSXTAG* tag, const uint8_t* key, uint32_t recno) {
    if (!tag->tailValid || tag->tailChanges != tag->changes || tag->tailRoot != tag->rootPage)
        return false;
    const int cmp = NsxCompareKeys(tag, key, tag->tailKey, tag->keyLength);
    if (cmp < 0 || (cmp == 0 && (tag->unique || recno < tag->tailRecno)))
        return false;
    const int d = tag->tailDepth;
    std::memcpy(tag->path, tag->tailPath, sizeof(NSXPATHLEVEL) * size_t(d + 1));
    tag->depth = d;
    tag->path[d].index = uint16_t(tag->path[d].count + 1);
    tag->leafOffset = tag->tailOffset;
    uint16_t shared = 0;
    while (shared < tag->keyLength && key[shared] == tag->tailKey[shared])
        ++shared;
    NsxTask()->sharedPrefixHint = shared;
    return true;
}

/* Inserts at the tag's position: a leaf at the deepest path level, its index the entry the
 * new key goes before. `leafBase` is the key the leaf's first entry is coded against (none:
 * the key before the leaf). `placed`: the position comes from the place seek (or the
 * remembered tail), whose leaf offset is that entry's byte offset and whose shared-prefix
 * hint is what the key before the place shares with the new key, so the leaf need not be
 * decoded again up to the place. */
int InsertAtPosition(NSXTAG* tag, const uint8_t* key, uint32_t recno, const uint8_t* leafBase,
                     bool placed = false) {
    if (tag->depth < 0)
        return 1;
    const uint16_t kl = tag->keyLength;
    const int d = tag->depth;
    NSXPAGEBUF* leaf = NsxTreePageRead(tag, tag->path[d].page, 1);
    if (!leaf)
        return 1;
    uint8_t* page = leaf->page;
    const uint16_t count = NsxPageCount(page);
    const uint16_t at = tag->path[d].index < 1 ? 1 : tag->path[d].index;
    if (!NsxPageIsLeaf(page) || at > count + 1) {
        Damaged(tag);
        return 1;
    }
    uint8_t pred[kKeyMax];
    NsxPredecessorKey(tag, d, pred);
    if (tag->depth < 0)
        return 1;
    // The key before the new entry: the leaf's predecessor or the entry before it.
    uint8_t prev[kKeyMax];
    std::memcpy(prev, leafBase ? leafBase : pred, kl);
    uint32_t offset = NSX_LEAF_ENTRIES;
    // Placed: the entry is coded from the hint, not from a decoded key before it.
    const bool fromHint = placed && at > 1 && !leafBase;
    if (fromHint) {
        offset = tag->leafOffset;
        if (offset < NSX_LEAF_ENTRIES || offset > NsxLeafBytesUsed(page)) {
            Damaged(tag);
            return 1;
        }
    } else if (at > 1) {
        offset = DecodeEntries(tag, page, prev, uint16_t(at - 1));
        if (offset == 0) {
            Damaged(tag);
            return 1;
        }
    } else {
        std::memcpy(prev, pred, kl);
    }

    const uint8_t needed = NeededWidth(tag, recno);
    if (count == 0 && IsRoot(page))
        page[NSX_LEAF_RECNOWIDTH] = needed;
    const uint8_t pageWidth = NsxLeafWidth(page);
    const uint8_t width = pageWidth > needed ? pageWidth : needed;
    uint8_t entry[NSX_MAX_KEY + 8];
    const uint16_t length = fromHint ? NsxLeafEncode(entry, nullptr, key, kl, recno, width,
                                                     tag->fill, NsxTask()->sharedPrefixHint)
                                     : NsxLeafEncode(entry, prev, key, kl, recno, width, tag->fill);
    uint32_t used = NsxLeafBytesUsed(page);
    const uint32_t widened = width > pageWidth ? used + count : used;
    if (widened + length > NSX_PAGE_SIZE)
        return NsxLeafSplit(tag, leaf, leafBase ? leafBase : pred, key, recno, at, needed);

    if (width > pageWidth) {
        uint8_t wide[NSX_PAGE_SIZE];
        const uint32_t bytes = NsxLeafWiden(wide, page + NSX_LEAF_ENTRIES, used - NSX_LEAF_ENTRIES);
        if (bytes == 0) {
            Damaged(tag);
            return 1;
        }
        std::memcpy(page + NSX_LEAF_ENTRIES, wide, bytes);
        page[NSX_LEAF_RECNOWIDTH] = width;
        used = NSX_LEAF_ENTRIES + bytes;
        offset += at - 1u;
    }
    std::memmove(page + offset + length, page + offset, used - offset);
    std::memcpy(page + offset, entry, length);
    xb::Put16(page + NSX_LEAF_BYTESUSED, uint16_t(used + length));
    NsxSetPageCount(page, uint16_t(count + 1));
    tag->path[d].count = uint16_t(count + 1);
    tag->path[d].index = at;
    tag->leafOffset = uint16_t(offset);
    std::memcpy(tag->curKey, key, kl);
    tag->recno = recno;
    RememberTail(tag, key, recno, used + length);
    return 0;
}

/* Turns the root into an empty root leaf. */
void EmptyRoot(NSXTAG* tag, NSXPAGEBUF* root) {
    std::memset(root->page, 0, NSX_PAGE_SIZE);
    root->page[NSX_LEAF_FLAGS] = NSX_PAGE_ROOT | NSX_PAGE_LEAF;
    root->page[NSX_LEAF_RECNOWIDTH] = NeededWidth(tag, 0);
    xb::Put16(root->page + NSX_LEAF_BYTESUSED, uint16_t(NSX_LEAF_ENTRIES));
}

/* Releases a page of the tree; false when it could not be pushed on the free chain. */
bool Release(NSXTAG* tag, uint32_t page) {
    return NsxPageRelease(tag->index, page, tag) == 0;
}

/* The child under path index of level lvl was released: mends the levels from lvl up. */
int FixAfterRelease(NSXTAG* tag, int lvl) {
    const uint16_t kl = tag->keyLength;
    for (; lvl >= 0; --lvl) {
        NSXPAGEBUF* b = NsxTreePageRead(tag, tag->path[lvl].page, 1);
        if (!b)
            return 1;
        const uint16_t count = NsxPageCount(b->page);
        const uint16_t e = tag->path[lvl].index;
        if (count > 0) {
            uint8_t key[kKeyMax];
            if (e > 0) {
                // The separator of the released child goes back into a leaf.
                std::memcpy(key, NsxBranchKey(b->page, kl, e), kl);
                const uint32_t recno = NsxBranchRecno(b->page, kl, e);
                RemoveBranchEntry(b->page, kl, e);
                tag->depth = -1;
                return NsxKeyInsert(tag, key, recno, 1);
            }
            // Entry 1's child becomes LeftChild and its key the first key under it.
            const uint32_t child = NsxBranchChild(b->page, kl, 1);
            std::memcpy(key, NsxBranchKey(b->page, kl, 1), kl);
            const uint32_t recno = NsxBranchRecno(b->page, kl, 1);
            xb::Put32(b->page + NSX_BRANCH_LEFTCHILD, child);
            RemoveBranchEntry(b->page, kl, 1);
            tag->depth = lvl;
            tag->path[lvl].index = 0;
            tag->path[lvl].count = uint16_t(count - 1);
            return NsxSubtreeInsert(tag, child, key, recno);
        }
        if (lvl == 0) {
            EmptyRoot(tag, b);
            return 0;
        }
        if (!Release(tag, tag->path[lvl].page))
            return 1;
    }
    return 0;
}

int DeleteLeafEntry(NSXTAG* tag, NSXPAGEBUF* leaf) {
    uint8_t key[kKeyMax];
    uint32_t recno = 0;
    const int r = NsxLeafRemove(tag, leaf, key, &recno);
    if (r <= 0)
        return r < 0 ? 1 : 0;
    if (tag->depth == 0)
        return 0; // an empty root leaf
    if (!Release(tag, tag->path[tag->depth].page))
        return 1;
    return FixAfterRelease(tag, tag->depth - 1);
}

/* Deletes the key of branch entry e at level b: its successor, the first key under the
 * entry's child, takes its place. */
int DeleteBranchEntry(NSXTAG* tag, NSXPAGEBUF* branch) {
    const uint16_t kl = tag->keyLength;
    const int b = tag->depth;
    const uint16_t e = tag->path[b].index;
    uint32_t page = NsxBranchChild(branch->page, kl, e);
    for (;;) {
        if (tag->depth + 1 >= NSX_MAX_DEPTH) {
            Damaged(tag);
            return 1;
        }
        NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0);
        if (!buf)
            return 1;
        ++tag->depth;
        tag->path[tag->depth] = {page, 0, NsxPageCount(buf->page)};
        if (NsxPageIsLeaf(buf->page))
            break;
        page = NsxBranchChild(buf->page, kl, 0);
    }
    const int d = tag->depth;
    NSXPAGEBUF* leaf = NsxTreePageRead(tag, tag->path[d].page, 1);
    if (!leaf || tag->path[d].count == 0) {
        if (leaf)
            Damaged(tag);
        return 1;
    }
    tag->path[d].index = 1;
    tag->leafOffset = NSX_LEAF_ENTRIES;
    uint8_t successor[kKeyMax];
    uint32_t successorRecno = 0;
    const int r = NsxLeafRemove(tag, leaf, successor, &successorRecno);
    if (r < 0)
        return 1;
    uint8_t* entry = NsxBranchEntry(branch->page, kl, e);
    if (r == 0) {
        xb::Put32(entry + NSX_BRANCHKEY_RECNO, successorRecno);
        std::memcpy(entry + NSX_BRANCHKEY_KEY, successor, kl);
        return 0;
    }
    if (!Release(tag, tag->path[d].page))
        return 1;
    for (int lvl = d - 1; lvl > b; --lvl) {
        NSXPAGEBUF* buf = NsxTreePageRead(tag, tag->path[lvl].page, 1);
        if (!buf)
            return 1;
        const uint16_t count = NsxPageCount(buf->page);
        if (count > 0) {
            // The successor takes the branch entry first, so that the key moved down below
            // is coded against the key that will precede it.
            xb::Put32(entry + NSX_BRANCHKEY_RECNO, successorRecno);
            std::memcpy(entry + NSX_BRANCHKEY_KEY, successor, kl);
            const uint32_t child = NsxBranchChild(buf->page, kl, 1);
            uint8_t key[kKeyMax];
            std::memcpy(key, NsxBranchKey(buf->page, kl, 1), kl);
            const uint32_t recno = NsxBranchRecno(buf->page, kl, 1);
            xb::Put32(buf->page + NSX_BRANCH_LEFTCHILD, child);
            RemoveBranchEntry(buf->page, kl, 1);
            tag->depth = lvl;
            tag->path[lvl].index = 0;
            tag->path[lvl].count = uint16_t(count - 1);
            return NsxSubtreeInsert(tag, child, key, recno);
        }
        if (!Release(tag, tag->path[lvl].page))
            return 1;
    }
    // The whole subtree under the entry held only the successor.
    RemoveBranchEntry(branch->page, kl, e);
    tag->depth = -1;
    return NsxKeyInsert(tag, successor, successorRecno, 1);
}

/* ---- record-write contract ---- */

bool CustomTag(const NSXTAG* tag) {
    return (tag->flags & (NSX_TAG_CUSTOM | NSX_TAG_CALLERKEY)) != 0;
}

/* The key of a record image for the tag; false when the expression gives none. */
bool KeyOfImage(WORKAREA* wa, NSXTAG* tag, const uint8_t* image, uint32_t recno, uint8_t* key) {
    NSXEXPRVALUE value{};
    if (!tag->keyExpr || g_engine->ExprEvaluate(wa, tag->keyExpr, image, recno, &value) != 0)
        return false;
    return NsxExprValueToKey(key, &value, tag) != 0;
}

/* The index files one record write changes: each shared one locked on first use and every
 * one committed at the end. A file whose lock could not be taken is left alone. */
struct FileSet {
    static constexpr int kMax = 2 * NSX_MAX_TAGS;
    NSXTAG* touched[kMax];
    const NSXINDEX* failed[kMax];
    int touchedCount = 0;
    int failedCount = 0;

    bool Failed(const NSXINDEX* ix) const {
        for (int i = 0; i < failedCount; ++i) {
            if (failed[i] == ix)
                return true;
        }
        return false;
    }
    bool Touched(const NSXINDEX* ix) const {
        for (int i = 0; i < touchedCount; ++i) {
            if (touched[i]->index == ix)
                return true;
        }
        return false;
    }
    /* Makes the tag's file ready for change: locked when shared (the wait is the file
     * layer's, bounded by the task's time-out and retries, 6240). False when it is not. */
    bool Use(NSXTAG* tag) {
        NSXINDEX* ix = tag->index;
        if (Touched(ix))
            return true;
        // An exclusive file keeps its changes in memory until it is closed, while the
        // table's records reach the file sooner: the counter is made odd before the first
        // change, so that a process killed before the close leaves an index known not to
        // agree with its table (rebuilt at the next open).
        if (Failed(ix) || ix->readOnly || touchedCount >= kMax ||
            (NsxNeedsLock(tag) && NsxIndexLock(tag) != 0) ||
            (!ix->shared && !NsxMarkInChange(ix))) {
            if (!Failed(ix) && failedCount < kMax)
                failed[failedCount++] = ix;
            return false;
        }
        touched[touchedCount++] = tag;
        return true;
    }
    /* Writes every changed shared file: each tag's dirty pages, then the header with the
     * raised update counter, and releases the lock. An exclusive file is left as it is: no
     * other process can read it, so its changed pages stay in the tags' caches (written when
     * evicted and when the tag is closed) and FreePageHead and FileEnd are written once, when
     * its last tag is closed. False when a write failed. */
    bool CommitAll(WORKAREA* wa, bool damaged) {
        bool ok = true;
        for (int f = 0; f < touchedCount; ++f) {
            NSXTAG* first = touched[f];
            if (damaged) {
                // Nothing of a change that met a damaged page is written: the file stays
                // as it was, and reports its damage again at the next use.
                for (uint16_t i = 1; i <= wa->orderCount; ++i) {
                    NSXTAG* other = NsxOrderTag(wa, i);
                    if (other && other->index == first->index)
                        NsxPageDiscard(other);
                }
                if (first->index->lockState != NSX_UNLOCKED)
                    NsxIndexUnlock(wa, first, 0);
                ok = false;
                continue;
            }
            if (!first->index->shared)
                continue;
            for (uint16_t i = 1; i <= wa->orderCount; ++i) {
                NSXTAG* other = NsxOrderTag(wa, i);
                if (other && other != first && other->index == first->index &&
                    !NsxPageFlush(other, 0))
                    ok = false;
            }
            if (NsxIndexUnlock(wa, first, 1) != 0)
                ok = false;
        }
        touchedCount = 0;
        return ok;
    }
};

/* Inserts the tag's key of the current record image. False after raising 4750. */
bool InsertRecordKey(WORKAREA* wa, NSXTAG* tag, uint32_t recno) {
    uint8_t key[kKeyMax];
    if (!KeyOfImage(wa, tag, wa->record, recno, key) || recno > NSX_MAX_RECNO ||
        NsxKeyInsert(tag, key, recno, 1) != 0) {
        NsxRaise(NSX_ERR_KEY_INSERT);
        return false;
    }
    return true;
}

/* A record appended with its keys at once: every ordinary tag gets the new key. */
bool AppendKeys(WORKAREA* wa, uint32_t recno, FileSet* files) {
    bool ok = true;
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (!tag || CustomTag(tag))
            continue;
        if (!files->Use(tag)) {
            NsxRaise(NSX_ERR_KEY_INSERT);
            ok = false;
            continue;
        }
        NsxPageUnpinAll(tag);
        tag->keyNumber = 0;
        // A killed appender may have keyed this record number without counting it: its
        // key goes before the new one comes.
        uint8_t staleKey[kKeyMax];
        if (wa->staleRecord && KeyOfImage(wa, tag, wa->staleRecord, recno, staleKey) &&
            NsxKeyFind(tag, staleKey, recno) == recno && NsxKeyDelete(tag) != 0) {
            NsxRaise(NSX_ERR_KEY_DELETE);
            ok = false;
            continue;
        }
        if (NsxForCondition(wa, tag, wa->record, recno) && !InsertRecordKey(wa, tag, recno))
            ok = false;
    }
    return ok;
}

/* A record rewritten (or written for the first time after an append marked it new): each
 * tag's old key gives way to the new one where they differ. */
bool RewriteKeys(WORKAREA* wa, uint32_t recno, bool isNew, FileSet* files) {
    bool ok = true;
    const uint32_t damageBefore = NsxDamageCount();
    const bool shared = wa->sharing != NSX_SHARE_EXCLUSIVE;
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (!tag || (isNew && CustomTag(tag)))
            continue;
        uint8_t newKey[kKeyMax];
        uint8_t oldKey[kKeyMax];
        const bool haveNew = KeyOfImage(wa, tag, wa->record, recno, newKey);
        const bool haveOld = !isNew && KeyOfImage(wa, tag, wa->savedRecord, recno, oldKey);
        if (haveNew && haveOld && !tag->forExpr && std::memcmp(newKey, oldKey, tag->keyLength) == 0)
            continue;
        if (!files->Use(tag)) {
            NsxRaise(NSX_ERR_KEY_INSERT);
            ok = false;
            continue;
        }
        tag->keyNumber = 0;
        NsxPageUnpinAll(tag);
        if (!isNew) {
            if (haveOld && NsxKeyFind(tag, oldKey, recno) == recno) {
                if (NsxKeyDelete(tag) != 0) {
                    NsxRaise(NSX_ERR_KEY_DELETE);
                    ok = false;
                    continue;
                }
                tag->recno = 0;
            } else if (CustomTag(tag)) {
                continue;
            } else if (!tag->forExpr && !tag->unique) {
                NsxRaise(NSX_ERR_KEY_DELETE);
                ok = false;
            }
        }
        if (NsxForCondition(wa, tag, wa->record, recno) && !InsertRecordKey(wa, tag, recno))
            ok = false;
        if (shared && NsxDamageCount() == damageBefore && !NsxPageFlush(tag, 0))
            ok = false;
    }
    return ok;
}

NSXTAG* TagByName(WORKAREA* wa, const char* name) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (tag && strcasecmp(tag->name, name) == 0)
            return tag;
    }
    return nullptr;
}

/* The key a caller supplies for a caller-key tag: the text with its terminating zero byte
 * in a buffer of spaces cut to the key length. */
void CallerKey(const NSXTAG* tag, const NSXTASK* task, uint8_t* key) {
    std::memset(key, ' ', tag->keyLength);
    const size_t length = strnlen(task->customKeyText, sizeof task->customKeyText - 1);
    const size_t n = length + 1 < tag->keyLength ? length + 1 : tag->keyLength;
    std::memcpy(key, task->customKeyText, n);
}

} // namespace

uint32_t NsxLeafWiden(uint8_t* dest, const uint8_t* entries, uint32_t bytes) {
    uint32_t in = 0;
    uint32_t out = 0;
    while (in < bytes) {
        if (in + 2 >= bytes)
            return 0;
        const uint8_t length = entries[in + 2];
        if (length < 3 || in + length > bytes)
            return 0;
        dest[out] = entries[in];
        dest[out + 1] = entries[in + 1];
        dest[out + 2] = 0;
        dest[out + 3] = uint8_t(length + 1);
        std::memcpy(dest + out + 4, entries + in + 3, length - 3u);
        in += length;
        out += length + 1u;
    }
    return out;
}

uint32_t NsxLeafSplitPoint(const uint16_t* lengths, uint16_t entries, uint32_t target,
                           uint16_t* count) {
    uint32_t sum = 0;
    uint16_t n = 0;
    while (n < entries && (sum < target || n == 0)) {
        sum += lengths[n];
        ++n;
    }
    if (sum > NSX_LEAF_ROOM && n > 1) {
        --n;
        sum -= lengths[n];
    }
    *count = n;
    return sum;
}

int NsxLeafRemove(NSXTAG* tag, NSXPAGEBUF* leafBuf, uint8_t* key, uint32_t* recno) {
    const uint16_t kl = tag->keyLength;
    const int d = tag->depth;
    uint8_t* page = leafBuf->page;
    const uint16_t count = NsxPageCount(page);
    const uint16_t i = tag->path[d].index;
    const uint8_t width = NsxLeafWidth(page);
    const uint32_t used = NsxLeafBytesUsed(page);
    if (i < 1 || i > count) {
        Damaged(tag);
        return -1;
    }
    uint8_t prev[kKeyMax];
    NsxPredecessorKey(tag, d, prev);
    if (tag->depth < 0)
        return -1;
    const uint32_t offset =
        i > 1 ? DecodeEntries(tag, page, prev, uint16_t(i - 1)) : NSX_LEAF_ENTRIES;
    if (offset == 0 || offset >= used) {
        Damaged(tag);
        return -1;
    }
    std::memcpy(key, prev, kl);
    const uint16_t removed = NsxLeafDecode(page + offset, used - offset, key, kl, width, tag->fill);
    if (removed == 0) {
        Damaged(tag);
        return -1;
    }
    *recno = NsxLeafRecno(page + offset, width);
    const uint16_t removedShared = removed == width + 1u ? kl : page[offset + width + 1];

    uint32_t end = offset + removed; // bytes from here on move down
    uint8_t recoded[NSX_MAX_KEY + 8];
    uint16_t recodedLength = 0;
    if (i < count) {
        const uint32_t next = offset + removed;
        if (next >= used) {
            Damaged(tag);
            return -1;
        }
        const uint8_t nextLength = page[next + width];
        const bool repeats = nextLength == width + 1u;
        if (repeats || (nextLength > width + 1u && page[next + width + 1] > removedShared)) {
            uint8_t nextKey[kKeyMax];
            std::memcpy(nextKey, key, kl);
            const uint16_t l =
                NsxLeafDecode(page + next, used - next, nextKey, kl, width, tag->fill);
            if (l == 0) {
                Damaged(tag);
                return -1;
            }
            recodedLength = NsxLeafEncode(recoded, prev, nextKey, kl,
                                          NsxLeafRecno(page + next, width), width, tag->fill);
            end = next + l;
        }
    }
    const uint32_t newUsed = used - (end - offset) + recodedLength;
    if (newUsed > NSX_PAGE_SIZE) {
        Damaged(tag);
        return -1;
    }
    std::memmove(page + offset + recodedLength, page + end, used - end);
    std::memcpy(page + offset, recoded, recodedLength);
    std::memset(page + newUsed, 0, used > newUsed ? used - newUsed : 0);
    xb::Put16(page + NSX_LEAF_BYTESUSED, uint16_t(newUsed));
    NsxSetPageCount(page, uint16_t(count - 1));
    tag->path[d].count = uint16_t(count - 1);
    return count == 1 ? 1 : 0;
}

int NsxSubtreeInsert(NSXTAG* tag, uint32_t page, const uint8_t* key, uint32_t recno) {
    for (;;) {
        if (tag->depth + 1 >= NSX_MAX_DEPTH) {
            Damaged(tag);
            return 1;
        }
        NSXPAGEBUF* buf = NsxTreePageRead(tag, page, 0);
        if (!buf) {
            tag->depth = -1;
            return 1;
        }
        ++tag->depth;
        tag->path[tag->depth] = {page, 0, NsxPageCount(buf->page)};
        if (NsxPageIsLeaf(buf->page))
            break;
        page = NsxBranchChild(buf->page, tag->keyLength, 0);
    }
    tag->path[tag->depth].index = 1;
    tag->leafOffset = NSX_LEAF_ENTRIES;
    NsxTask()->sharedPrefixHint = 0;
    uint8_t base[kKeyMax];
    std::memcpy(base, key, tag->keyLength);
    return InsertAtPosition(tag, key, recno, base);
}

int NsxKeyInsert(NSXTAG* tag, const uint8_t* key, uint32_t recno, int locate) {
    if (recno == 0 || recno > NSX_MAX_RECNO)
        return 1;
    uint8_t copy[kKeyMax];
    // The key may be one of the tag's own buffers, which the descent overwrites.
    std::memcpy(copy, key, tag->keyLength);
    if (locate && PlaceAtTail(tag, copy, recno))
        return InsertAtPosition(tag, copy, recno, nullptr, true);
    if (locate) {
        tag->depth = -1;
        if (tag->unique) {
            if (NsxTreeSeek(tag, copy, tag->keyLength, NSX_SEEK_EXACT, tag->rootPage, 0) != 0)
                return 0;
            tag->depth = -1;
        }
        NsxTreeSeek(tag, copy, tag->keyLength, NSX_SEEK_PLACE, tag->rootPage, recno);
        if (tag->depth < 0)
            return 1;
        return InsertAtPosition(tag, copy, recno, nullptr, true);
    }
    return InsertAtPosition(tag, copy, recno, nullptr);
}

int NsxKeyDelete(NSXTAG* tag) {
    if (tag->depth < 0 || tag->recno == 0)
        return 1;
    NSXPAGEBUF* buf = NsxTreePageRead(tag, tag->path[tag->depth].page, 1);
    int rc = 1;
    if (buf)
        rc = NsxPageIsLeaf(buf->page) ? DeleteLeafEntry(tag, buf) : DeleteBranchEntry(tag, buf);
    tag->depth = -1;
    tag->recno = 0;
    return rc;
}

uint16_t NsxRecordWritten(WORKAREA* wa, uint32_t recno, uint16_t appended) {
    if (!wa || wa->orderCount == 0)
        return 1;
    if (recno == 0)
        return 0;
    FileSet files;
    const uint32_t damageBefore = NsxDamageCount();
    bool ok = appended ? AppendKeys(wa, recno, &files)
                       : RewriteKeys(wa, recno, wa->recordIsNew != 0, &files);
    if (!files.CommitAll(wa, NsxDamageCount() != damageBefore))
        ok = false;
    return ok ? 1 : 0;
}

uint16_t NsxCustomKeyAddDrop(WORKAREA* wa, const char* tagName, uint16_t add) {
    NSXTAG* tag = tagName && *tagName ? TagByName(wa, tagName) : NsxControllingTag(wa);
    NSXTASK* task = NsxTask();
    if (!tag || !CustomTag(tag) || wa->recno == 0 || wa->eof || tag->index->readOnly) {
        if (task)
            task->customKeyText[0] = 0;
        return 0;
    }
    const uint16_t controlling = wa->controllingOrder;
    wa->controllingOrder = tag->orderNumber;
    FileSet files;
    const uint32_t damageBefore = NsxDamageCount();
    bool changed = false;
    if (files.Use(tag)) {
        NsxPageUnpinAll(tag);
        tag->keyNumber = 0;
        const uint32_t recno = wa->recno;
        uint8_t key[kKeyMax];
        bool present;
        bool haveKey = true;
        if (tag->flags & NSX_TAG_CALLERKEY) {
            CallerKey(tag, task, key);
            tag->depth = -1;
            present = NsxKeyGotoRecord(wa, tag, recno) == 0;
        } else {
            haveKey = NsxRecordKey(wa, tag, key) != 0;
            present = haveKey && NsxKeyFind(tag, key, recno) == recno;
        }
        bool deleted = false;
        if (present) {
            deleted = NsxKeyDelete(tag) == 0;
            if (!deleted)
                NsxRaise(NSX_ERR_KEY_DELETE);
        }
        bool inserted = false;
        if (add && haveKey && (!present || deleted) &&
            NsxForCondition(wa, tag, wa->record, recno)) {
            inserted = NsxKeyInsert(tag, key, recno, 1) == 0;
            if (!inserted)
                NsxRaise(NSX_ERR_KEY_INSERT);
        }
        changed = add ? inserted : deleted;
        if (!files.CommitAll(wa, NsxDamageCount() != damageBefore))
            changed = false;
    } else {
        NsxRaise(NSX_ERR_KEY_INSERT);
    }
    wa->controllingOrder = controlling;
    task->customKeyText[0] = 0;
    return changed ? 1 : 0;
}
