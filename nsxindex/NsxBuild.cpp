/*
 * Index creation and build: creating or replacing a tag, building its tree bottom-up from
 * the sorted keys of every record, and rebuilding every tag of a table's index files.
 *
 * A tree is always written completely before anything points at it. A new tag in an
 * existing file goes behind FileEnd and becomes visible when the header page names it; a
 * replaced tag is built behind FileEnd and switched by rewriting its tag header page; a new
 * file of a table opened exclusively, the only tag of such a file, and a reindex are built
 * into a file beside it that is synced and then renamed into place. A failure, or a process
 * killed at any point, leaves the old index as it was (or no index where there was none).
 * A file built beside carries an even update counter: it agrees with the table it was
 * built from, whatever the file it replaces said.
 */
#include "nsxindex/NsxBuild.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr uint8_t kLeafWidthByte = 4;

void CopyText(char* dest, size_t capacity, const char* src) {
    size_t n = std::strlen(src);
    if (n >= capacity) {
        n = capacity - 1;
    }
    std::memcpy(dest, src, n);
    dest[n] = 0;
}

bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = std::toupper(static_cast<unsigned char>(*a));
        const int cb = std::toupper(static_cast<unsigned char>(*b));
        if (ca != cb) {
            return false;
        }
        if (ca == 0) {
            return true;
        }
    }
}

const char* ExtensionDot(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    return dot && (!slash || dot > slash) ? dot : nullptr;
}

void UpperFileName(char* path) {
    char* slash = std::strrchr(path, '/');
    for (char* p = slash ? slash + 1 : path; *p; ++p) {
        *p = char(std::toupper(static_cast<unsigned char>(*p)));
    }
}

NSXTASK* Task() {
    return NsxTask();
}

/* ---- page output ---- */

bool FlushPending(NSXBUILD* b) {
    if (b->pendingCount == 0) {
        return true;
    }
    const uint32_t bytes = b->pendingCount * NSX_PAGE_SIZE;
    const int64_t written = g_engine->FileWrite(b->handle, b->pendingFirst, b->pending, bytes);
    b->pendingCount = 0;
    if (written != static_cast<int64_t>(bytes)) {
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    return true;
}

// Pages are written in rising order, one after another, so they are collected and written
// in runs of consecutive pages.
bool WritePage(NSXBUILD* b, uint64_t offset, const uint8_t* page) {
    if (offset + NSX_PAGE_SIZE > NSX_FILEEND_LIMIT) {
        // The format addresses pages with 32 bits; FileEnd must stay below its limit.
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    if (b->pendingCount > 0 &&
        (offset != b->pendingFirst + uint64_t(b->pendingCount) * NSX_PAGE_SIZE ||
         b->pendingCount == kNsxBuildWritePages)) {
        if (!FlushPending(b)) {
            return false;
        }
    }
    if (b->pendingCount == 0) {
        b->pendingFirst = offset;
    }
    std::memcpy(b->pending + size_t(b->pendingCount) * NSX_PAGE_SIZE, page, NSX_PAGE_SIZE);
    ++b->pendingCount;
    return true;
}

uint8_t* Level(NSXBUILD* b, uint16_t level) {
    return b->levels + size_t(level) * NSX_PAGE_SIZE;
}

void StartLeaf(NSXBUILD* b) {
    uint8_t* leaf = Level(b, 0);
    leaf[NSX_LEAF_FLAGS] = NSX_PAGE_LEAF;
    leaf[NSX_LEAF_RECNOWIDTH] = b->recnoWidth;
    NsxSetPageCount(leaf, 0);
    xb::Put16(leaf + NSX_LEAF_BYTESUSED, NSX_LEAF_ENTRIES);
}

// Points the branch at `level` to the page just written below it: its LeftChild when it has
// no entries yet, else the child of its last entry.
void LinkChild(NSXBUILD* b, uint16_t level, uint32_t child) {
    uint8_t* page = Level(b, level);
    const uint16_t count = NsxPageCount(page);
    if (count == 0) {
        xb::Put32(page + NSX_BRANCH_LEFTCHILD, child);
    } else {
        xb::Put32(NsxBranchEntry(page, b->keyLength, count) + NSX_BRANCHKEY_CHILD, child);
    }
}

/* ---- progress ---- */

// The engine's progress service gets the task's progress window, or none, and decides how to
// show it.
void ShowProgress(NSXBUILD* b, int percent) {
    if (percent == b->lastPercent) {
        return;
    }
    // The display is told at every second point only: each report dispatches window work.
    if (percent % 2 == 0 && g_engine->Progress != nullptr) {
        g_engine->Progress(b->progressWindow, percent);
    }
    b->lastPercent = percent;
}

/* ---- phase 1 helpers ---- */

int16_t CompareItems(const NSXBUILD* b, const uint8_t* x, const uint8_t* y) {
    if (!b->compare.isChar)
        return int16_t(NsxCompareKeyBytes(x, y, b->keyLength));
    return g_engine->CompareKeys(x, y, b->keyLength, b->compare.oem, b->compare.isChar,
                                 b->compare.exact);
}

// Evaluates the FOR condition and the key of one record and hands the key to the sort.
// 0 added or skipped, -1 failure.
int AddRecord(NSXBUILD* b, const uint8_t* record, uint32_t recno, bool forChecked, uint8_t* key) {
    WORKAREA* wa = b->wa;
    NSXTAG* tag = b->tag;
    NSXEXPRVALUE value{};
    if (tag->forExpr != nullptr && !forChecked) {
        if (g_engine->ExprEvaluate(wa, tag->forExpr, record, recno, &value) != 0) {
            NsxRaiseText(NSX_ERR_EXPRESSION, tag->forText);
            return -1;
        }
        if (value.type != 'L' || value.logical == 0) {
            return 0;
        }
    }
    if (g_engine->ExprEvaluate(wa, tag->keyExpr, record, recno, &value) != 0) {
        NsxRaiseText(NSX_ERR_EXPRESSION, tag->keyText);
        return -1;
    }
    if (NsxExprValueToKey(key, &value, tag) == 0) {
        NsxRaiseText(NSX_ERR_EXPRESSION, tag->keyText);
        return -1;
    }
    if (NsxSortAdd(b->sort, key, recno) != 0) {
        return -1;
    }
    ++b->keysRead;
    return 0;
}

int ReadInSequence(NSXBUILD* b, uint8_t* key) {
    WORKAREA* wa = b->wa;
    const uint32_t recordLength = wa->recordLength;
    const uint32_t total = b->recordCount;
    uint32_t r = 1;
    while (r <= total) {
        const int32_t got = g_engine->TableReadBlock(wa, r, b->readBuffer, b->readBytes);
        if (got <= 0) {
            return -1;
        }
        for (int32_t i = 0; i < got && r <= total; ++i, ++r) {
            const int percent = int(uint64_t(r) * 100 / total) / 2;
            if (percent > 0) {
                ShowProgress(b, percent);
            }
            if (AddRecord(b, b->readBuffer + size_t(i) * recordLength, r, false, key) != 0) {
                return -1;
            }
        }
    }
    return 0;
}

// A FOR tag over a query bitmap takes exactly the records whose bit is set.
int ReadQueryBitmap(NSXBUILD* b, uint8_t* key) {
    WORKAREA* wa = b->wa;
    uint32_t first = 0;
    uint32_t last = 0;
    for (uint32_t r = 1; r <= b->recordCount; ++r) {
        if (NsxQueryBitTest(wa, r)) {
            first = first == 0 ? r : first;
            last = r;
        }
    }
    if (first == 0) {
        return 0;
    }
    const uint32_t span = last - first + 1;
    for (uint32_t r = first; r <= last; ++r) {
        if (!NsxQueryBitTest(wa, r)) {
            continue;
        }
        const int percent = int(uint64_t(r - first + 1) * 100 / span) / 2;
        if (percent > 0) {
            ShowProgress(b, percent);
        }
        if (g_engine->TableGoTo(wa, r) != 0 || AddRecord(b, wa->record, r, true, key) != 0) {
            return -1;
        }
    }
    return 0;
}

/* ---- files ---- */

void TagHeaderPage(const NSXTAG* tag, const char* keyText, const char* forText, uint8_t* page) {
    std::memset(page, 0, NSX_PAGE_SIZE);
    NsxTagHeaderBytes(tag, page);
    CopyText(reinterpret_cast<char*>(page + NSX_TAGHDR_KEYEXPR), NSX_TAGHDR_KEYEXPR_SIZE, keyText);
    CopyText(reinterpret_cast<char*>(page + NSX_TAGHDR_FOREXPR), NSX_FORTEXT_MAX + 1, forText);
}

void SetDirectoryEntry(uint8_t* header, uint16_t index, const char* name, uint32_t page) {
    uint8_t* entry = header + NSX_HDR_DIRECTORY + index * NSX_TAGENTRY_SIZE;
    std::memset(entry + NSX_TAGENTRY_NAME, 0, NSX_TAGNAME_WRITTEN);
    std::memcpy(entry + NSX_TAGENTRY_NAME, name, std::strlen(name));
    xb::Put32(entry + NSX_TAGENTRY_PAGE, page);
}

bool WriteWhole(int64_t handle, uint64_t offset, const uint8_t* page) {
    if (g_engine->FileWrite(handle, offset, page, NSX_PAGE_SIZE) != NSX_PAGE_SIZE) {
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    return true;
}

bool Sync(int64_t handle) {
    if (g_engine->FileSync(handle) != 0) {
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    return true;
}

// Creates the file that a build of `path` is written to, beside it; its name in `out`. -1
// when none could be made. Files are built beside only while this process has the table to
// itself, so a file already of that name is what a process killed during a build left
// behind: it is removed and made anew.
int64_t CreateBeside(const char* path, char* out) {
    const uint32_t raised = NsxRaisedCount();
    int64_t handle = -1;
    const int n = std::snprintf(out, NSX_PATH_MAX, "%s~", path);
    if (n > 0 && n < int(NSX_PATH_MAX)) {
        handle = g_engine->FileCreate(out, 1);
        if (handle < 0 && NsxRaisedCount() == raised && g_engine->FileDelete(out) == 0) {
            handle = g_engine->FileCreate(out, 1);
        }
    }
    if (handle < 0 && NsxRaisedCount() == raised) {
        NsxRaiseText(NSX_ERR_CREATE, path);
    }
    return handle;
}

// A header page copied from a file for the file built beside it: the new file agrees with
// the table, so its counter is even even when the old one's was odd (a change cut short, or
// a table being replaced).
void MakeHeaderWhole(uint8_t* header) {
    const uint16_t count = xb::Get16(header + NSX_HDR_UPDATECOUNT);
    if (count & 1) {
        xb::Put16(header + NSX_HDR_UPDATECOUNT, NsxNextEven(count));
    }
}

// Puts a file built beside `ix`'s into its place and takes its handle: the old file's
// pending writes, changes and marks are gone with it.
bool TakeBuiltFile(NSXINDEX* ix, int64_t handle, const char* builtPath) {
    if (g_engine->FileRename(builtPath, ix->path) != 0) {
        NsxRaiseText(NSX_ERR_CREATE, ix->path);
        return false;
    }
    g_engine->FileClose(ix->handle);
    ix->handle = handle;
    ix->inChange = 0;
    ix->writeFailed = 0;
    ix->mustRebuild = 0;
    return true;
}

void DiscardFile(int64_t handle, const char* path) {
    g_engine->FileClose(handle);
    g_engine->FileDelete(path);
}

bool ReadHeader(NSXINDEX* ix, uint8_t* header) {
    if (g_engine->FileRead(ix->handle, 0, header, NSX_PAGE_SIZE) != NSX_PAGE_SIZE) {
        NsxRaise(NSX_ERR_READ);
        return false;
    }
    if (!NsxHeaderPageValid(header) || xb::Get16(header + NSX_HDR_TAGCOUNT) > NSX_MAX_TAGS) {
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return false;
    }
    return true;
}

NSXINDEX* FindOpenIndex(WORKAREA* wa, const char* path) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (tag && tag->index && SameName(tag->index->path, path)) {
            return tag->index;
        }
    }
    return nullptr;
}

// Slot (0-based) of the open tag of `ix` named `name`, or -1.
int FindTagSlot(WORKAREA* wa, const NSXINDEX* ix, const char* name) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (tag && tag->index == ix && SameName(tag->name, name)) {
            return i - 1;
        }
    }
    return -1;
}

void FillIndexRecord(NSXINDEX* ix, WORKAREA* wa, const char* path, int64_t handle) {
    ix->wa = wa;
    ix->handle = handle;
    CopyText(ix->path, sizeof ix->path, path);
    const char* slash = std::strrchr(path, '/');
    CopyText(ix->name, sizeof ix->name, slash ? slash + 1 : path);
    UpperFileName(ix->name);
    const char* dot = ExtensionDot(path);
    ix->compound = dot && std::strlen(dot) <= 5 && std::strncmp(dot + 1, "NSX", 3) == 0;
    ix->shared = wa->sharing != NSX_SHARE_EXCLUSIVE;
    ix->readOnly = wa->readOnly != 0;
}

// An existing file whose directory is empty: the file is opened here, since opening an
// index with no tags leaves nothing open.
NSXINDEX* OpenEmptyIndex(WORKAREA* wa, const char* path) {
    const int mode = wa->sharing == NSX_SHARE_EXCLUSIVE ? NSX_FILE_EXCLUSIVE : NSX_FILE_SHARED;
    const int64_t handle = g_engine->FileOpen(path, mode);
    if (handle < 0) {
        return nullptr;
    }
    auto* ix = static_cast<NSXINDEX*>(NsxAlloc(sizeof(NSXINDEX)));
    if (!ix) {
        g_engine->FileClose(handle);
        return nullptr;
    }
    FillIndexRecord(ix, wa, path, handle);
    uint8_t header[NSX_PAGE_SIZE];
    if (!ReadHeader(ix, header)) {
        g_engine->FileClose(handle);
        NsxFree(ix);
        return nullptr;
    }
    ix->signature = NSX_HEADER_SIGNATURE;
    ix->updateCount = xb::Get16(header + NSX_HDR_UPDATECOUNT);
    ix->lastUpdateSeen = ix->updateCount;
    ix->freePageHead = xb::Get32(header + NSX_HDR_FREEPAGEHEAD);
    ix->fileEnd = xb::Get32(header + NSX_HDR_FILEEND);
    ix->fileEndSeen = ix->fileEnd;
    ix->firstOrder = uint16_t(wa->orderCount + 1);
    return ix;
}

// Enters the tag in the order list: in place of the open tag it replaces, else after the last
// open tag of its file (at the end for a new file). It becomes the controlling order.
bool EnterTag(WORKAREA* wa, NSXTAG* tag, int replacedSlot) {
    NSXINDEX* ix = tag->index;
    if (replacedSlot >= 0) {
        NsxTagFree(static_cast<NSXTAG*>(wa->orders[replacedSlot]));
        wa->orders[replacedSlot] = tag;
        NsxOrderNumbersRenew(wa);
        wa->controllingOrder = tag->orderNumber;
        return true;
    }
    if (!NsxOrderListReserve(wa, uint32_t(wa->orderCount) + 1)) {
        return false;
    }
    uint16_t at = wa->orderCount;
    for (uint16_t i = wa->orderCount; i >= 1; --i) {
        NSXTAG* other = NsxOrderTag(wa, i);
        if (other && other->index == ix) {
            at = i;
            break;
        }
    }
    for (uint16_t i = wa->orderCount; i > at; --i) {
        wa->orders[i] = wa->orders[i - 1];
    }
    wa->orders[at] = tag;
    ++wa->orderCount;
    ++ix->tagCount;
    NsxOrderNumbersRenew(wa);
    wa->controllingOrder = tag->orderNumber;
    return true;
}

// Builds `tag` into `handle` from `firstPage`; its root in *root. 0 built.
int BuildInto(WORKAREA* wa, NSXINDEX* ix, NSXTAG* tag, int64_t handle, uint64_t firstPage,
              uint32_t recordCount, uint32_t* root) {
    NSXBUILD* b = NsxBuildBegin(wa, tag, handle, firstPage, recordCount);
    if (!b) {
        return -1;
    }
    const int rc = NsxTagBuild(ix, tag);
    *root = b->root;
    NsxBuildEnd(b);
    return rc;
}

// Compiles the key and FOR condition of the request into the tag and takes its key type.
bool DescribeTag(WORKAREA* wa, NSXTAG* tag, const char* path, const DBORDERCREATEINFO* info) {
    const char* keyText = info->key.value.text;
    if (!keyText || std::strlen(keyText) >= NSX_TAGHDR_KEYEXPR_SIZE) {
        NsxRaiseText(NSX_ERR_EXPRESSION, keyText ? keyText : "");
        return false;
    }
    CopyText(tag->keyText, sizeof tag->keyText, keyText);
    tag->keyExpr = g_engine->ExprCompile(wa, tag->keyText);
    if (!tag->keyExpr) {
        NsxRaiseText(NSX_ERR_EXPRESSION, tag->keyText);
        return false;
    }
    char letter = 0;
    uint16_t length = 0;
    if (!NsxKeyTypeOf(wa, tag->keyExpr, &letter, &length)) {
        return false;
    }
    tag->keyType = NsxKeyTypeFromLetter(letter);
    switch (tag->keyType) {
    case NSX_KEY_LOGICAL:
        tag->keyLength = 1;
        break;
    case NSX_KEY_NUMERIC:
    case NSX_KEY_DATE:
        tag->keyLength = 8;
        break;
    default:
        tag->keyLength = length > NSX_MAX_KEY ? NSX_MAX_KEY : length;
        break;
    }
    if (tag->keyLength == 0) {
        NsxRaiseText(NSX_ERR_KEY_ZERO, path);
        return false;
    }
    const char* forText = info->condition ? info->condition->forText : nullptr;
    if (forText && *forText) {
        if (std::strlen(forText) > NSX_FORTEXT_MAX) {
            NsxRaiseText(NSX_ERR_EXPRESSION, forText);
            return false;
        }
        CopyText(tag->forText, sizeof tag->forText, forText);
        tag->forExpr = g_engine->ExprCompile(wa, tag->forText);
        if (!tag->forExpr) {
            NsxRaiseText(NSX_ERR_EXPRESSION, tag->forText);
            return false;
        }
        if (!NsxKeyTypeOf(wa, tag->forExpr, &letter, &length) || letter != 'L') {
            NsxRaise(NSX_ERR_FOR_LOGICAL);
            return false;
        }
    }
    tag->signature = NSX_TAG_SIGNATURE;
    tag->flags = (info->flags & NSX_CREATE_CUSTOM) ? NSX_TAG_CUSTOM : 0;
    tag->unique = (info->flags & NSX_CREATE_UNIQUE) ? 1 : 0;
    tag->descending = info->condition && info->condition->descending ? 1 : 0;
    tag->rootPage = 0;
    tag->depth = -1;
    return NsxTagKeyBuffers(tag);
}

// Where the new tree goes in an existing file.
enum class Placement {
    Append,  // a new tag: tag header page at FileEnd, tree behind it
    Switch,  // a replaced tag among several: tree at FileEnd, its tag header page rewritten
    NewFile, // the only tag, rebuilt into a new file renamed over the old one
};

struct CreatePlan {
    Placement placement;
    uint16_t diskTags; // TagCount of the file, read under the lock
    int directorySlot; // directory index of the replaced tag, or -1
    uint32_t headerPage;
    uint64_t treeStart;
};

// Reads the file's own header (under the lock when shared) and decides where the tag goes.
bool PlanCreate(NSXINDEX* ix, const NSXTAG* tag, uint8_t* header, CreatePlan* plan) {
    if (!ReadHeader(ix, header)) {
        return false;
    }
    plan->diskTags = xb::Get16(header + NSX_HDR_TAGCOUNT);
    plan->directorySlot = -1;
    for (uint16_t i = 0; i < plan->diskTags; ++i) {
        char name[NSX_TAGNAME_WRITTEN + 1];
        std::memcpy(name, header + NSX_HDR_DIRECTORY + i * NSX_TAGENTRY_SIZE, NSX_TAGNAME_WRITTEN);
        name[NSX_TAGNAME_WRITTEN] = 0;
        if (SameName(name, tag->name)) {
            plan->directorySlot = i;
            break;
        }
    }
    const uint32_t fileEnd = ix->fileEnd;
    if (fileEnd % NSX_PAGE_SIZE != 0 || fileEnd < NSX_PAGE_SIZE || fileEnd > NSX_FILEEND_LIMIT) {
        NsxRaiseText(NSX_ERR_FORMAT, ix->path);
        return false;
    }
    if (plan->directorySlot < 0) {
        if (plan->diskTags >= NSX_MAX_TAGS) {
            // The directory of the header page holds 63 tags.
            NsxRaiseText(NSX_ERR_CREATE, ix->path);
            return false;
        }
        plan->placement = Placement::Append;
        plan->headerPage = fileEnd;
        plan->treeStart = uint64_t(fileEnd) + NSX_PAGE_SIZE;
    } else if (plan->diskTags == 1 && !ix->shared) {
        plan->placement = Placement::NewFile;
        plan->headerPage = NSX_PAGE_SIZE;
        plan->treeStart = NSX_FIRST_TREE_PAGE;
    } else {
        const uint8_t* entry = header + NSX_HDR_DIRECTORY + plan->directorySlot * NSX_TAGENTRY_SIZE;
        plan->placement = Placement::Switch;
        plan->headerPage = xb::Get32(entry + NSX_TAGENTRY_PAGE);
        plan->treeStart = fileEnd;
        if (plan->headerPage % NSX_PAGE_SIZE != 0 || plan->headerPage < NSX_PAGE_SIZE ||
            plan->headerPage >= fileEnd) {
            NsxRaiseText(NSX_ERR_FORMAT, ix->path);
            return false;
        }
    }
    if (plan->treeStart + NSX_PAGE_SIZE > NSX_FILEEND_LIMIT) {
        NsxRaise(NSX_ERR_WRITE);
        return false;
    }
    return true;
}

// Makes the new tree of an existing file visible. Tree pages are on disk first; then the
// pages that name it, in the order that keeps the file whole at every step.
bool PublishInExistingFile(NSXINDEX* ix, NSXTAG* tag, const CreatePlan& plan, uint8_t* header,
                           uint32_t root, bool* headerRewritten) {
    uint8_t page[NSX_PAGE_SIZE];
    TagHeaderPage(tag, tag->keyText, tag->forText, page);
    xb::Put32(header + NSX_HDR_FREEPAGEHEAD, NSX_NO_PAGE);
    xb::Put32(header + NSX_HDR_FILEEND, root + NSX_PAGE_SIZE);
    if (ix->shared) {
        xb::Put16(header + NSX_HDR_UPDATECOUNT, NsxNextEven(ix->updateCount));
    }
    if (!Sync(ix->handle)) {
        return false;
    }
    if (plan.placement == Placement::Append) {
        // The tag header page first: until the directory names it, it is unused space.
        xb::Put16(header + NSX_HDR_TAGCOUNT, uint16_t(plan.diskTags + 1));
        SetDirectoryEntry(header, plan.diskTags, tag->name, plan.headerPage);
        if (!WriteWhole(ix->handle, plan.headerPage, page) || !Sync(ix->handle) ||
            !WriteWhole(ix->handle, 0, header)) {
            return false;
        }
    } else {
        // FileEnd first, so that the new tree lies inside the file before the tag names it.
        SetDirectoryEntry(header, uint16_t(plan.directorySlot), tag->name, plan.headerPage);
        if (!WriteWhole(ix->handle, 0, header)) {
            return false;
        }
        *headerRewritten = true;
        if (!Sync(ix->handle) || !WriteWhole(ix->handle, plan.headerPage, page)) {
            return false;
        }
    }
    return Sync(ix->handle);
}

void TakeHeaderCopy(NSXINDEX* ix, const uint8_t* header) {
    ix->updateCount = xb::Get16(header + NSX_HDR_UPDATECOUNT);
    ix->inChange = ix->updateCount & 1;
    ix->lastUpdateSeen = ix->updateCount;
    ix->freePageHead = xb::Get32(header + NSX_HDR_FREEPAGEHEAD);
    ix->fileEnd = xb::Get32(header + NSX_HDR_FILEEND);
    ix->headerDirty = 0;
}

// Writes header page and tag header page into the rebuilt file, then renames it over the
// old one and takes its handle.
bool ReplaceByNewFile(NSXINDEX* ix, NSXTAG* tag, int64_t handle, const char* newPath,
                      uint8_t* header, uint16_t slot, uint32_t root) {
    uint8_t page[NSX_PAGE_SIZE];
    TagHeaderPage(tag, tag->keyText, tag->forText, page);
    SetDirectoryEntry(header, slot, tag->name, NSX_PAGE_SIZE);
    xb::Put32(header + NSX_HDR_FREEPAGEHEAD, NSX_NO_PAGE);
    xb::Put32(header + NSX_HDR_FILEEND, root + NSX_PAGE_SIZE);
    MakeHeaderWhole(header);
    return WriteWhole(handle, NSX_PAGE_SIZE, page) && WriteWhole(handle, 0, header) &&
           Sync(handle) && TakeBuiltFile(ix, handle, newPath);
}

// Makes the file `path`, which does not exist, with the one tag. A table opened exclusively
// gets it built beside and renamed into place, so that a process killed during the build
// leaves no half-built file under the index's name; a shared table's file is made under its
// name at once (exclusive creation is what keeps two processes from making it together).
NSXTAG* CreateInNewFile(WORKAREA* wa, NSXTAG* tag, const char* path, uint32_t recordCount) {
    char built[NSX_PATH_MAX];
    int64_t handle = -1;
    if (wa->sharing == NSX_SHARE_EXCLUSIVE) {
        handle = CreateBeside(path, built);
    } else {
        CopyText(built, sizeof built, path);
        handle = g_engine->FileCreate(path, 1);
        if (handle < 0) {
            NsxRaiseText(NSX_ERR_CREATE, path);
        }
    }
    if (handle < 0) {
        return nullptr;
    }
    auto* ix = static_cast<NSXINDEX*>(NsxAlloc(sizeof(NSXINDEX)));
    uint8_t header[NSX_PAGE_SIZE] = {};
    xb::Put16(header + NSX_HDR_SIGNATURE, NSX_HEADER_SIGNATURE);
    xb::Put32(header + NSX_HDR_FREEPAGEHEAD, NSX_NO_PAGE);
    xb::Put32(header + NSX_HDR_FILEEND, NSX_PAGE_SIZE);
    bool ok = ix != nullptr && WriteWhole(handle, 0, header);
    uint32_t root = 0;
    if (ok) {
        FillIndexRecord(ix, wa, path, handle);
        ix->signature = NSX_HEADER_SIGNATURE;
        ix->firstOrder = uint16_t(wa->orderCount + 1);
        tag->index = ix;
        tag->headerPage = NSX_PAGE_SIZE;
        ok = BuildInto(wa, ix, tag, handle, NSX_FIRST_TREE_PAGE, recordCount, &root) == 0;
    }
    if (ok) {
        tag->rootPage = root;
        uint8_t page[NSX_PAGE_SIZE];
        TagHeaderPage(tag, tag->keyText, tag->forText, page);
        xb::Put16(header + NSX_HDR_TAGCOUNT, 1);
        SetDirectoryEntry(header, 0, tag->name, NSX_PAGE_SIZE);
        xb::Put32(header + NSX_HDR_FILEEND, root + NSX_PAGE_SIZE);
        ok = WriteWhole(handle, NSX_PAGE_SIZE, page) && WriteWhole(handle, 0, header) &&
             Sync(handle);
    }
    bool renamed = false;
    if (ok && std::strcmp(built, path) != 0) {
        ok = g_engine->FileRename(built, path) == 0;
        if (!ok) {
            NsxRaiseText(NSX_ERR_CREATE, path);
        }
        renamed = ok;
    }
    if (ok && ix->shared) {
        // The new file was made for this process alone; reopened shared, others may use it.
        g_engine->FileClose(handle);
        handle = g_engine->FileOpen(path, NSX_FILE_SHARED);
        ix->handle = handle;
        ok = handle >= 0;
    }
    if (ok) {
        TakeHeaderCopy(ix, header);
        ok = EnterTag(wa, tag, -1);
    }
    if (!ok) {
        if (handle >= 0) {
            g_engine->FileClose(handle);
        }
        g_engine->FileDelete(renamed ? path : built);
        NsxFree(ix);
        tag->index = nullptr;
        return nullptr;
    }
    return tag;
}

// Closes every tag of a file that was opened only to add a tag to it.
void CloseOpenedFile(WORKAREA* wa, NSXINDEX* ix) {
    uint16_t left = ix->tagCount;
    for (uint16_t i = wa->orderCount; i >= 1 && left > 0; --i) {
        NSXTAG* other = NsxOrderTag(wa, i);
        if (other && other->index == ix) {
            --left;
            NsxTagClose(wa, i);
        }
    }
}

bool LockIfShared(NSXTAG* tag, bool* locked) {
    *locked = false;
    if (!NsxNeedsLock(tag)) {
        return true;
    }
    if (NsxIndexLock(tag) != 0) {
        return false;
    }
    *locked = true;
    return true;
}

NSXTAG* CreateInExistingFile(WORKAREA* wa, NSXTAG* tag, NSXINDEX* ix, bool openedEmpty,
                             uint32_t recordCount) {
    tag->index = ix;
    bool locked = false;
    if (!LockIfShared(tag, &locked)) {
        return nullptr;
    }
    // Pages still cached for the file go to disk before its header is rewritten.
    bool ok = true;
    for (uint16_t i = 1; i <= wa->orderCount && ok; ++i) {
        NSXTAG* other = NsxOrderTag(wa, i);
        if (other && other->index == ix) {
            ok = NsxPageFlush(other, 0) != 0;
        }
    }
    uint8_t header[NSX_PAGE_SIZE];
    CreatePlan plan{};
    ok = ok && PlanCreate(ix, tag, header, &plan);
    const int replacedSlot = ok ? FindTagSlot(wa, ix, tag->name) : -1;
    const int64_t oldLength = ok ? g_engine->FileLength(ix->handle) : -1;
    char newPath[NSX_PATH_MAX] = "";
    int64_t target = ix->handle;
    if (ok && plan.placement == Placement::NewFile) {
        target = CreateBeside(ix->path, newPath);
        ok = target >= 0;
    }
    uint32_t root = 0;
    bool headerRewritten = false;
    if (ok) {
        tag->headerPage = plan.headerPage;
        ok = BuildInto(wa, ix, tag, target, plan.treeStart, recordCount, &root) == 0;
    }
    if (ok) {
        tag->rootPage = root;
        if (plan.placement == Placement::NewFile) {
            ok = ReplaceByNewFile(ix, tag, target, newPath, header, uint16_t(plan.directorySlot),
                                  root);
        } else {
            ok = PublishInExistingFile(ix, tag, plan, header, root, &headerRewritten);
        }
    }
    if (ok) {
        TakeHeaderCopy(ix, header);
        ok = EnterTag(wa, tag, replacedSlot);
    } else {
        if (newPath[0] != '\0' && target >= 0) {
            DiscardFile(target, newPath);
        } else if (oldLength >= 0 && plan.placement != Placement::NewFile && !headerRewritten) {
            // Pages written behind the old end are of no use; the file gets its length back
            // (unless the header already counts them: they then stay as unused space).
            g_engine->FileSetEnd(ix->handle, uint64_t(oldLength));
        }
    }
    if (locked) {
        NsxIndexUnlock(wa, tag, 0);
    }
    if (!ok) {
        if (openedEmpty) {
            g_engine->FileClose(ix->handle);
            NsxFree(ix);
        }
        tag->index = nullptr;
        return nullptr;
    }
    return tag;
}

} // namespace

/* ---- the build ---- */

void NsxBuildFanout(NSXBUILD* build) {
    build->fanout = NsxBranchCapacity(build->keyLength);
    uint16_t height = 2;
    for (uint32_t n = build->recordCount; n > 0; n /= build->fanout) {
        ++height;
    }
    build->height = height;
}

NSXBUILD* NsxBuildBegin(WORKAREA* wa, NSXTAG* tag, int64_t handle, uint64_t firstPage,
                        uint32_t recordCount) {
    if (recordCount > NSX_MAX_RECNO) {
        // Leaf entries hold record numbers of at most three bytes.
        NsxRaise(NSX_ERR_KEY_POINTER);
        return nullptr;
    }
    auto* b = static_cast<NSXBUILD*>(NsxAlloc(sizeof(NSXBUILD)));
    if (!b) {
        return nullptr;
    }
    NSXTASK* task = Task();
    b->wa = wa;
    b->tag = tag;
    b->handle = handle;
    b->firstPage = firstPage;
    b->nextPage = firstPage;
    b->recordCount = recordCount;
    b->recnoWidth = recordCount > 0xFFFF ? 3 : 2;
    b->keyLength = tag->keyLength;
    b->itemSize = uint16_t(tag->keyLength + 4);
    b->firstKey = true;
    b->progressWindow = task->progressWindow;
    b->lastPercent = -1;
    b->compare.isChar = tag->keyType == NSX_KEY_CHAR;
    b->compare.oem = wa->oem;
    b->compare.exact = task->exact;
    NsxBuildFanout(b);
    b->readBytes = wa->recordLength > kNsxBuildReadBytes ? wa->recordLength : kNsxBuildReadBytes;
    b->levels = static_cast<uint8_t*>(NsxAlloc(size_t(b->height) * NSX_PAGE_SIZE));
    b->prevKey = static_cast<uint8_t*>(NsxAlloc(b->itemSize));
    b->current = static_cast<uint8_t*>(NsxAlloc(b->itemSize));
    b->readBuffer = static_cast<uint8_t*>(NsxAlloc(b->readBytes));
    b->pending = static_cast<uint8_t*>(NsxAlloc(size_t(kNsxBuildWritePages) * NSX_PAGE_SIZE));
    bool ok = b->levels && b->prevKey && b->current && b->readBuffer && b->pending;
    if (ok) {
        const bool custom = (tag->flags & (NSX_TAG_CUSTOM | NSX_TAG_CALLERKEY)) != 0;
        const uint16_t runs =
            NsxSortOpen(&b->sort, g_engine, custom ? 0 : recordCount, b->keyLength, 4, b->compare);
        if (runs == kNsxSortNoPlan) {
            NsxRaise(NSX_ERR_SORT_MEMORY);
            ok = false;
        }
    }
    if (!ok) {
        NsxBuildEnd(b);
        return nullptr;
    }
    task->driverState[kNsxBuildStateSlot] = b;
    task->driverState[kNsxSortStateSlot] = b->sort;
    return b;
}

void NsxBuildEnd(NSXBUILD* build) {
    if (!build) {
        return;
    }
    NSXTASK* task = Task();
    if (task->driverState[kNsxBuildStateSlot] == build) {
        task->driverState[kNsxBuildStateSlot] = nullptr;
        task->driverState[kNsxSortStateSlot] = nullptr;
    }
    NsxSortFree(build->sort);
    NsxFree(build->levels);
    NsxFree(build->prevKey);
    NsxFree(build->current);
    NsxFree(build->readBuffer);
    NsxFree(build->pending);
    NsxFree(build);
}

int NsxBuildRead(NSXBUILD* build) {
    WORKAREA* wa = build->wa;
    NSXTAG* tag = build->tag;
    if ((tag->flags & (NSX_TAG_CUSTOM | NSX_TAG_CALLERKEY)) != 0) {
        return 0;
    }
    uint8_t* key = static_cast<uint8_t*>(NsxAlloc(size_t(build->keyLength) + NSX_KEYBUF_EXTRA));
    if (!key) {
        return -1;
    }
    const bool bitmap = tag->forExpr != nullptr && wa->queryBitmap != nullptr;
    const int rc = bitmap ? ReadQueryBitmap(build, key) : ReadInSequence(build, key);
    NsxFree(key);
    if (rc != 0) {
        return -1;
    }
    if (build->lastPercent != 50) {
        ShowProgress(build, build->keysRead == 0 ? 100 : 50);
    }
    if (bitmap && g_engine->TableClearQuery) {
        g_engine->TableClearQuery(wa);
    }
    return 0;
}

int NsxBuildWrite(NSXBUILD* build) {
    const uint32_t keys = build->keysRead;
    uint32_t root = 0;
    if (keys == 0) {
        root = NsxBuildFinish(build, false);
    } else {
        const uint8_t* item = nullptr;
        if (NsxSortNext(build->sort, &item) != 0 || item == nullptr) {
            NsxRaise(NSX_ERR_KEY_POINTER);
            return -1;
        }
        uint32_t taken = 0;
        while (item != nullptr) {
            std::memcpy(build->current, item, build->itemSize);
            ++taken;
            // One key ahead: a unique tag drops keys equal to the one it stores, and the last
            // key stored must be known as last so that no empty leaf is left at the end.
            for (;;) {
                if (NsxSortNext(build->sort, &item) != 0) {
                    return -1;
                }
                if (item == nullptr || !build->tag->unique ||
                    CompareItems(build, item, build->current) != 0) {
                    break;
                }
                ++taken;
            }
            const uint32_t recno = xb::Get32(build->current + build->keyLength);
            if (NsxBuildAddKey(build, build->current, recno, item == nullptr) != 0) {
                NsxRaise(NSX_ERR_KEY_POINTER);
                return -1;
            }
            const int percent = int(uint64_t(taken) * 100 / keys) / 2 + 50;
            if (percent > 50) {
                ShowProgress(build, percent);
            }
        }
        root = NsxBuildFinish(build, true);
    }
    if (root == 0) {
        return -1;
    }
    build->root = root;
    ShowProgress(build, 100);
    return 0;
}

int NsxTagBuild(NSXINDEX* ix, NSXTAG* tag) {
    auto* build = static_cast<NSXBUILD*>(Task()->driverState[kNsxBuildStateSlot]);
    if (!build || build->tag != tag || (ix && tag->index != ix)) {
        return -1;
    }
    if (NsxBuildRead(build) != 0 || NsxBuildWrite(build) != 0) {
        return -1;
    }
    return 0;
}

int NsxBuildAddKey(NSXBUILD* build, const uint8_t* key, uint32_t recno, bool last) {
    uint8_t* leaf = Level(build, 0);
    const uint16_t keyLength = build->keyLength;
    if (build->firstKey) {
        // The first key shares nothing with a previous one: it is neither dropped nor coded
        // against anything.
        build->prevKey[0] = uint8_t(key[0] + 1);
        build->firstKey = false;
    }
    uint16_t count = NsxPageCount(leaf);
    uint16_t used = NsxLeafBytesUsed(leaf);
    if (count > 0 && NSX_PAGE_SIZE - used < uint32_t(keyLength) + 8) {
        if (!last) {
            if (NsxBuildPushKey(build, key, recno) != 0) {
                return -1;
            }
            std::memcpy(build->prevKey, key, keyLength);
            xb::Put32(build->prevKey + keyLength, recno);
            return 0;
        }
        // The last key does not fit: the leaf's last key goes up instead, and the last key
        // starts the final leaf, so that leaf is never empty.
        NsxSetPageCount(leaf, uint16_t(count - 1));
        xb::Put16(leaf + NSX_LEAF_BYTESUSED, uint16_t(used - build->lastEntrySize));
        if (NsxBuildPushKey(build, build->prevKey, xb::Get32(build->prevKey + keyLength)) != 0) {
            return -1;
        }
        count = 0;
    }
    if (count == 0) {
        StartLeaf(build);
    }
    used = NsxLeafBytesUsed(leaf);
    const uint16_t size = NsxLeafEncode(leaf + used, build->prevKey, key, keyLength, recno,
                                        build->recnoWidth, build->tag->fill);
    xb::Put16(leaf + NSX_LEAF_BYTESUSED, uint16_t(used + size));
    NsxSetPageCount(leaf, uint16_t(NsxPageCount(leaf) + 1));
    build->lastEntrySize = size;
    std::memmove(build->prevKey, key, keyLength);
    xb::Put32(build->prevKey + keyLength, recno);
    return 0;
}

int NsxBuildPushKey(NSXBUILD* build, const uint8_t* key, uint32_t recno) {
    uint8_t* leaf = Level(build, 0);
    if (!WritePage(build, build->nextPage, leaf)) {
        return -1;
    }
    std::memset(leaf, 0, NSX_PAGE_SIZE);
    Level(build, 1)[NSX_BRANCH_WIDTH] = kLeafWidthByte;
    uint32_t written = uint32_t(build->nextPage);
    uint16_t level = 1;
    for (;;) {
        if (level >= build->height) {
            return -1;
        }
        uint8_t* page = Level(build, level);
        const uint16_t count = NsxPageCount(page);
        if (count == 0 || level >= 2) {
            LinkChild(build, level, written);
        }
        build->nextPage += NSX_PAGE_SIZE;
        if (count < build->fanout) {
            break;
        }
        if (!WritePage(build, build->nextPage, page)) {
            return -1;
        }
        written = uint32_t(build->nextPage);
        std::memset(page, 0, NSX_PAGE_SIZE);
        ++level;
    }
    if (level >= build->height) {
        return -1;
    }
    uint8_t* page = Level(build, level);
    const uint16_t count = NsxPageCount(page);
    uint8_t* entry = NsxBranchEntry(page, build->keyLength, uint16_t(count + 1));
    xb::Put32(entry + NSX_BRANCHKEY_CHILD, uint32_t(build->nextPage));
    xb::Put32(entry + NSX_BRANCHKEY_RECNO, recno);
    std::memmove(entry + NSX_BRANCHKEY_KEY, key, build->keyLength);
    NsxSetPageCount(page, uint16_t(count + 1));
    if (level > build->highest) {
        build->highest = level;
    }
    return 0;
}

uint32_t NsxBuildFinish(NSXBUILD* build, bool withLevels) {
    uint8_t* leaf = Level(build, 0);
    if (!withLevels) {
        std::memset(leaf, 0, NSX_PAGE_SIZE);
        StartLeaf(build);
    }
    leaf[NSX_LEAF_FLAGS] = build->highest == 0 ? (NSX_PAGE_LEAF | NSX_PAGE_ROOT) : NSX_PAGE_LEAF;
    if (!WritePage(build, build->nextPage, leaf)) {
        return 0;
    }
    uint32_t written = uint32_t(build->nextPage);
    for (uint16_t level = 1; level <= build->highest; ++level) {
        LinkChild(build, level, written);
        build->nextPage += NSX_PAGE_SIZE;
        uint8_t* page = Level(build, level);
        if (level == build->highest) {
            page[NSX_BRANCH_FLAGS] |= NSX_PAGE_ROOT;
        }
        if (!WritePage(build, build->nextPage, page)) {
            return 0;
        }
        written = uint32_t(build->nextPage);
    }
    if (!FlushPending(build)) {
        return 0;
    }
    return written;
}

/* ---- creating a tag ---- */

bool NsxCreatePath(const WORKAREA* wa, const char* indexName, char* path, bool* production) {
    char base[NSX_PATH_MAX];
    CopyText(base, sizeof base, wa->tablePath);
    if (char* dot = const_cast<char*>(ExtensionDot(base))) {
        *dot = 0;
    }
    if (!indexName || !*indexName) {
        if (std::strlen(base) + 5 > NSX_PATH_MAX) {
            return false;
        }
        std::memcpy(path, base, std::strlen(base));
        std::memcpy(path + std::strlen(base), ".NSX", 5);
        *production = true;
        return true;
    }
    char name[NSX_PATH_MAX];
    if (!std::strchr(indexName, '/')) {
        // A bare name goes beside the table.
        const char* slash = std::strrchr(wa->tablePath, '/');
        const int folder = slash ? int(slash - wa->tablePath) + 1 : 0;
        const int n = std::snprintf(name, sizeof name, "%.*s%s", folder, wa->tablePath, indexName);
        if (n < 0 || n >= int(sizeof name)) {
            return false;
        }
    } else {
        CopyText(name, sizeof name, indexName);
    }
    UpperFileName(name);
    const int n = std::snprintf(path, NSX_PATH_MAX, "%s%s", name, ExtensionDot(name) ? "" : ".NSX");
    if (n < 0 || n >= int(NSX_PATH_MAX)) {
        return false;
    }
    const char* dot = ExtensionDot(path);
    const size_t stem = size_t(dot - path);
    *production =
        SameName(dot + 1, "NSX") && stem == std::strlen(base) && strncasecmp(path, base, stem) == 0;
    if (*production) {
        // The production index is always the table's own name with the extension NSX.
        std::memcpy(path, base, stem);
        std::memcpy(path + stem, ".NSX", 5);
    }
    return true;
}

NSXTAG* NsxTagCreate(WORKAREA* wa, const char* path, bool production, const DBORDERCREATEINFO* info,
                     NSXINDEX* ix) {
    auto* tag = static_cast<NSXTAG*>(NsxAlloc(sizeof(NSXTAG)));
    if (!tag) {
        return nullptr;
    }
    const char* tagName = info->tagName ? info->tagName : "";
    size_t n = 0;
    for (; tagName[n] && n < NSX_TAGNAME_MAX; ++n) {
        tag->name[n] = char(std::toupper(static_cast<unsigned char>(tagName[n])));
    }
    tag->name[n] = 0;
    if (n == 0 || !DescribeTag(wa, tag, path, info)) {
        if (n == 0) {
            NsxRaiseText(NSX_ERR_CREATE, path);
        }
        NsxTagFree(tag);
        return nullptr;
    }
    const uint32_t recordCount = g_engine->TableRecordCount(wa);
    NSXTAG* made = nullptr;
    if (ix) {
        made = CreateInExistingFile(wa, tag, ix, false, recordCount);
    } else if (g_engine->FileExists(path) && NsxIndexOpen(wa, production ? nullptr : path) == 1) {
        NSXINDEX* opened = FindOpenIndex(wa, path);
        const bool empty = opened == nullptr;
        if (empty) {
            opened = OpenEmptyIndex(wa, path);
        }
        if (opened) {
            made = CreateInExistingFile(wa, tag, opened, empty, recordCount);
            if (!made && !empty) {
                CloseOpenedFile(wa, opened);
            }
        }
    } else if (g_engine->FileExists(path)) {
        // Only a file that does not exist is made anew: one that exists but could not be
        // opened is never emptied or replaced.
        NsxRaiseText(NSX_ERR_CREATE, path);
    } else {
        made = CreateInNewFile(wa, tag, path, recordCount);
    }
    if (!made) {
        tag->index = nullptr;
        NsxTagFree(tag);
    }
    return made;
}

int NsxOrderCreate(WORKAREA* wa, DBORDERCREATEINFO* info) {
    wa->controllingOrder = 0;
    char path[NSX_PATH_MAX];
    bool production = false;
    if (!info || !NsxCreatePath(wa, info->indexName, path, &production)) {
        NsxRaiseText(NSX_ERR_CREATE, info && info->indexName ? info->indexName : "");
        return 0;
    }
    if (production && wa->sharing != NSX_SHARE_EXCLUSIVE) {
        NsxRaise(NSX_ERR_LOCK_EXCLUSIVE);
        return 0;
    }
    NSXINDEX* open = FindOpenIndex(wa, path);
    if (g_engine->TableLock(wa) != 0) {
        return 0;
    }
    NSXTAG* tag = NsxTagCreate(wa, path, production, info, open);
    g_engine->TableUnlock(wa);
    if (!tag) {
        return 0;
    }
    if (production) {
        wa->hasProductionIndex = 1;
    }
    info->result.value.number = tag->orderNumber;
    return 1;
}

/* ---- reindex ---- */

namespace {

struct RebuiltTag {
    NSXTAG* tag;     // the open tag, or one loaded for the rebuild
    bool loadedHere; // freed after the rebuild
    uint32_t headerPage;
    uint32_t root;
};

// Rebuilds every tag of one file into a new file, tags in directory order from 0x400, and
// renames it over the old one. The old file is untouched until the rename.
bool ReindexFile(WORKAREA* wa, NSXINDEX* ix, uint32_t recordCount) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (tag && tag->index == ix && !NsxPageFlush(tag, 1)) {
            return false;
        }
    }
    uint8_t header[NSX_PAGE_SIZE];
    if (!ReadHeader(ix, header)) {
        return false;
    }
    const uint16_t count = xb::Get16(header + NSX_HDR_TAGCOUNT);
    RebuiltTag tags[NSX_MAX_TAGS] = {};
    char newPath[NSX_PATH_MAX];
    const int64_t target = CreateBeside(ix->path, newPath);
    if (target < 0) {
        return false;
    }
    bool ok = true;
    uint64_t headerPage = NSX_PAGE_SIZE;
    uint16_t done = 0;
    for (; done < count && ok; ++done) {
        RebuiltTag& t = tags[done];
        uint8_t* entry = header + NSX_HDR_DIRECTORY + done * NSX_TAGENTRY_SIZE;
        char name[NSX_TAGNAME_WRITTEN + 1];
        std::memcpy(name, entry + NSX_TAGENTRY_NAME, NSX_TAGNAME_WRITTEN);
        name[NSX_TAGNAME_WRITTEN] = 0;
        const int slot = FindTagSlot(wa, ix, name);
        if (slot >= 0) {
            t.tag = static_cast<NSXTAG*>(wa->orders[slot]);
        } else {
            t.tag = static_cast<NSXTAG*>(NsxAlloc(sizeof(NSXTAG)));
            t.loadedHere = t.tag != nullptr;
            ok = t.tag && NsxTagLoad(t.tag, ix, xb::Get32(entry + NSX_TAGENTRY_PAGE), name) == 0;
            if (ok) {
                CopyText(t.tag->name, sizeof t.tag->name, name);
            }
        }
        if (!ok) {
            break;
        }
        if (headerPage + 2 * NSX_PAGE_SIZE > NSX_FILEEND_LIMIT) {
            NsxRaise(NSX_ERR_WRITE);
            ok = false;
            break;
        }
        t.headerPage = uint32_t(headerPage);
        ok =
            BuildInto(wa, ix, t.tag, target, headerPage + NSX_PAGE_SIZE, recordCount, &t.root) == 0;
        if (!ok) {
            break;
        }
        // The tag header page carries the tag's fields with the new root and its texts.
        const uint32_t oldRoot = t.tag->rootPage;
        t.tag->rootPage = t.root;
        uint8_t page[NSX_PAGE_SIZE];
        TagHeaderPage(t.tag, t.tag->keyText, t.tag->forText, page);
        t.tag->rootPage = oldRoot;
        ok = WriteWhole(target, t.headerPage, page);
        xb::Put32(entry + NSX_TAGENTRY_PAGE, t.headerPage);
        headerPage = uint64_t(t.root) + NSX_PAGE_SIZE;
    }
    const uint64_t fileEnd = headerPage + NSX_PAGE_SIZE;
    if (ok && fileEnd > NSX_FILEEND_LIMIT) {
        NsxRaise(NSX_ERR_WRITE);
        ok = false;
    }
    if (ok) {
        // The page after the last root holds nothing; FileEnd lies behind it.
        const uint8_t empty[NSX_PAGE_SIZE] = {};
        xb::Put32(header + NSX_HDR_FREEPAGEHEAD, NSX_NO_PAGE);
        xb::Put32(header + NSX_HDR_FILEEND, uint32_t(fileEnd));
        MakeHeaderWhole(header);
        ok = WriteWhole(target, headerPage, empty) && WriteWhole(target, 0, header) &&
             Sync(target) && TakeBuiltFile(ix, target, newPath);
    }
    if (ok) {
        TakeHeaderCopy(ix, header);
        for (uint16_t i = 0; i < count; ++i) {
            if (!tags[i].loadedHere) {
                tags[i].tag->rootPage = tags[i].root;
                tags[i].tag->headerPage = tags[i].headerPage;
                tags[i].tag->depth = -1;
                tags[i].tag->keyNumber = 0;
                tags[i].tag->scopeLow = tags[i].tag->scopeHigh = 0.0;
            }
        }
    } else {
        DiscardFile(target, newPath);
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (tags[i].loadedHere) {
            tags[i].tag->index = nullptr;
            NsxTagFree(tags[i].tag);
        }
    }
    return ok;
}

} // namespace

uint16_t NsxMarkForRebuild(WORKAREA* wa) {
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (!tag || !tag->index || tag->index->readOnly || tag->index->mustRebuild) {
            continue;
        }
        // Synced: the mark must be on disk before the table that replaces the old one is.
        NSXINDEX* ix = tag->index;
        if (!NsxMarkInChange(ix) || !Sync(ix->handle)) {
            return 0;
        }
        ix->mustRebuild = 1;
    }
    return 1;
}

int NsxReindex(WORKAREA* wa) {
    if (g_engine->TableLock(wa) != 0) {
        return 0;
    }
    if (wa->sharing != NSX_SHARE_EXCLUSIVE) {
        g_engine->TableUnlock(wa);
        NsxRaise(NSX_ERR_LOCK_EXCLUSIVE);
        return 0;
    }
    const uint32_t recordCount = g_engine->TableRecordCount(wa);
    bool ok = true;
    for (uint16_t i = 1; i <= wa->orderCount && ok; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (!tag || !tag->index) {
            continue;
        }
        bool seen = false;
        for (uint16_t j = 1; j < i && !seen; ++j) {
            const NSXTAG* earlier = NsxOrderTag(wa, j);
            seen = earlier && earlier->index == tag->index;
        }
        if (!seen) {
            ok = ReindexFile(wa, tag->index, recordCount);
        }
    }
    NsxResetCaches(wa);
    g_engine->TableUnlock(wa);
    return ok ? 1 : 0;
}
