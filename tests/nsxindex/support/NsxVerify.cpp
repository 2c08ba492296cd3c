/*
 * Checks the bytes of an NSX file and collects the keys of each tag in tree order. Run validates
 * the header and directory. For each tag, Tag checks its header page and Walk descends its tree in
 * order, handing every key to Emit, which checks the record range, one key per record and
 * ascending (key, record) order, and appends the key to the VerifiedTag. The sets of tag-header
 * and tree pages filled along the way let Walk catch pages reached twice or shared, and let
 * FreeChain, run last, report free pages that are in use. Problems are gathered as text, and most
 * of them end only the check at hand.
 */
#include "tests/nsxindex/support/NsxVerify.h"

#include "nsxindex/NsxFormat.h"
#include "tests/nsxindex/support/TestEngine.h"

#include <cstring>
#include <set>

namespace nsxtest {

namespace {

class Verifier {
public:
    Verifier(const std::vector<uint8_t>& file, const VerifyOptions& options)
        : file_(file), options_(options) {}

    std::vector<std::string> Run(std::vector<VerifiedTag>* tags);

private:
    void Problem(const std::string& text) { problems_.push_back(text); }
    std::string Hex(uint32_t v) const {
        char b[16];
        std::snprintf(b, sizeof b, "0x%X", v);
        return b;
    }
    // A page must be aligned, lie wholly within the bytes read and start before the header's
    // FileEnd; fileEnd_ is 0 until Run reads it, so no page passes before then.
    bool PageInFile(uint32_t offset) const {
        return offset % NSX_PAGE_SIZE == 0 && uint64_t(offset) + NSX_PAGE_SIZE <= file_.size() &&
               offset < fileEnd_;
    }
    const uint8_t* Page(uint32_t offset) const { return file_.data() + offset; }
    void Tag(uint32_t headerPage, const std::string& name, VerifiedTag* out);
    void Walk(uint32_t page, int depth, bool isRoot, VerifiedTag* tag, std::vector<uint8_t>& prev,
              uint32_t& prevRecno, bool& havePrev, uint16_t unique);
    void Emit(VerifiedTag* tag, const uint8_t* key, uint32_t recno, std::vector<uint8_t>& prev,
              uint32_t& prevRecno, bool& havePrev, uint16_t unique, const std::string& where);
    void FreeChain(uint32_t head);

    const std::vector<uint8_t>& file_;
    VerifyOptions options_;
    std::vector<std::string> problems_;
    uint32_t fileEnd_ = 0;
    std::set<uint32_t> tagHeaders_;
    std::set<uint32_t> treePages_;
    // For each record number, the number of keys the current tag has given it; Tag resets it for
    // every tag.
    std::vector<uint8_t> recnoSeen_;
};

void Verifier::Emit(VerifiedTag* tag, const uint8_t* key, uint32_t recno,
                    std::vector<uint8_t>& prev, uint32_t& prevRecno, bool& havePrev,
                    uint16_t unique, const std::string& where) {
    const uint16_t kl = tag->keyLength;
    // Record 0 and numbers above recordCount are reported but not counted, which keeps the index
    // into recnoSeen_ in range.
    if (recno == 0 || recno > options_.recordCount)
        Problem(tag->name + ": record number " + std::to_string(recno) + " out of range at " +
                where);
    else if (recnoSeen_[recno]++)
        Problem(tag->name + ": record " + std::to_string(recno) + " has more than one key");
    // Order is by key bytes, then by record number. Equal keys need strictly rising record
    // numbers, so "BOB" at record 3 followed by "BOB" at record 2 breaks the order. In a unique
    // tag, equal keys are reported even when their records are in order.
    if (havePrev) {
        const int c = std::memcmp(prev.data(), key, kl);
        if (c > 0 || (c == 0 && prevRecno >= recno))
            Problem(tag->name + ": key order broken at " + where + " (record " +
                    std::to_string(recno) + ")");
        else if (c == 0 && unique)
            Problem(tag->name + ": equal keys in a unique tag at " + where);
    }
    // prev moves on even after a problem, so each later key is compared only with the key just
    // before it.
    prev.assign(key, key + kl);
    prevRecno = recno;
    havePrev = true;
    tag->keys.emplace_back(std::vector<uint8_t>(key, key + kl), recno);
}

void Verifier::Walk(uint32_t page, int depth, bool isRoot, VerifiedTag* tag,
                    std::vector<uint8_t>& prev, uint32_t& prevRecno, bool& havePrev,
                    uint16_t unique) {
    const std::string where = "page " + Hex(page);
    // The depth cap stops a corrupt or very deep tree from recursing without end.
    if (depth >= 40) {
        Problem(tag->name + ": tree deeper than 40 at " + where);
        return;
    }
    if (page < 0x800 || !PageInFile(page)) {
        Problem(tag->name + ": tree page " + Hex(page) + " out of range or unaligned");
        return;
    }
    if (tagHeaders_.count(page)) {
        Problem(tag->name + ": tree page " + Hex(page) + " is a tag header page");
        return;
    }
    // Recording each visited page turns a page reached from two parents, or a loop, into a problem
    // instead of keys counted twice.
    if (!treePages_.insert(page).second) {
        Problem(tag->name + ": " + where + " reached twice");
        return;
    }
    const uint8_t* p = Page(page);
    const uint16_t kl = tag->keyLength;
    if (p[0] & ~0x03)
        Problem(tag->name + ": " + where + " has unknown flag bits");
    if (bool(p[0] & NSX_PAGE_ROOT) != isRoot)
        Problem(tag->name + ": " + where + (isRoot ? " is the root without" : " has") +
                " the root flag");
    const uint16_t count = NsxPageCount(p);
    // Branches are walked in order: child 0, then each separator key followed by child i, so every
    // separator is emitted between the keys of its left and right subtrees.
    if (!NsxPageIsLeaf(p)) {
        // A count above capacity stops this branch before any entry beyond the page is read.
        if (count > NsxBranchCapacity(kl)) {
            Problem(tag->name + ": branch " + where + " holds more entries than fit");
            return;
        }
        Walk(NsxBranchChild(p, kl, 0), depth + 1, false, tag, prev, prevRecno, havePrev, unique);
        for (uint16_t i = 1; i <= count; ++i) {
            Emit(tag, NsxBranchKey(p, kl, i), NsxBranchRecno(p, kl, i), prev, prevRecno, havePrev,
                 unique, where + " entry " + std::to_string(i));
            Walk(NsxBranchChild(p, kl, i), depth + 1, false, tag, prev, prevRecno, havePrev,
                 unique);
        }
        return;
    }
    const uint8_t width = NsxLeafWidth(p);
    const uint16_t used = NsxLeafBytesUsed(p);
    if (width != 2 && width != 3) {
        Problem(tag->name + ": leaf " + where + " has record number width " +
                std::to_string(width));
        return;
    }
    if (used < 6 || used > NSX_PAGE_SIZE) {
        Problem(tag->name + ": leaf " + where + " BytesUsed " + std::to_string(used));
        return;
    }
    if (count == 0 && !isRoot)
        Problem(tag->name + ": empty leaf " + where + " below the root");
    // The key buffer starts as the previous key because leaf entries decode against the key before
    // them; it carries 16 spare bytes past kl.
    std::vector<uint8_t> key(size_t(kl) + 16, 0);
    if (havePrev)
        std::memcpy(key.data(), prev.data(), kl);
    uint32_t offset = NSX_LEAF_ENTRIES;
    for (uint16_t i = 1; i <= count; ++i) {
        // An entry starting at or past BytesUsed, or one the decoder cannot fit in the bytes left,
        // gives length 0 and ends the leaf. The fill byte follows the same 0x2A rule the builder
        // uses.
        const uint16_t length = offset < used
                                    ? NsxLeafDecode(p + offset, used - offset, key.data(), kl,
                                                    width, (tag->keyType & 0x2A) ? 0x00 : 0x20)
                                    : 0;
        if (length == 0) {
            Problem(tag->name + ": leaf " + where + " entry " + std::to_string(i) +
                    " does not decode within BytesUsed");
            return;
        }
        Emit(tag, key.data(), NsxLeafRecno(p + offset, width), prev, prevRecno, havePrev, unique,
             where + " entry " + std::to_string(i));
        offset += length;
    }
    // After the last entry the offset must land exactly on BytesUsed, so leftover bytes are
    // reported.
    if (offset != used)
        Problem(tag->name + ": leaf " + where + " entries end at " + std::to_string(offset) +
                ", BytesUsed " + std::to_string(used));
}

void Verifier::Tag(uint32_t headerPage, const std::string& name, VerifiedTag* out) {
    out->name = name;
    const uint8_t* h = Page(headerPage);
    if (h[NSX_TAGHDR_SIGNATURE] != NSX_TAG_SIGNATURE)
        Problem(name + ": tag header signature");
    if (h[NSX_TAGHDR_FLAGS] & ~(NSX_TAG_CUSTOM | NSX_TAG_CALLERKEY))
        Problem(name + ": unknown tag flags");
    out->keyType = xb::Get16(h + NSX_TAGHDR_KEYTYPE);
    out->keyLength = xb::Get16(h + NSX_TAGHDR_KEYLENGTH);
    const uint16_t unique = xb::Get16(h + NSX_TAGHDR_UNIQUE);
    const uint16_t descending = xb::Get16(h + NSX_TAGHDR_DESCENDING);
    if (unique > 1 || descending > 1)
        Problem(name + ": Unique or Descending not 0 or 1");
    const uint16_t kt = out->keyType;
    const uint16_t kl = out->keyLength;
    // Allowed lengths by type: character from 1 to NSX_MAX_KEY, logical 1, numeric and date 8; any
    // other type fails. In that case the tree is not walked, since its entries could not be
    // stepped over.
    const bool fits = kt == NSX_KEY_CHAR                            ? kl >= 1 && kl <= NSX_MAX_KEY
                      : kt == NSX_KEY_LOGICAL                       ? kl == 1
                      : kt == NSX_KEY_NUMERIC || kt == NSX_KEY_DATE ? kl == 8
                                                                    : false;
    if (!fits) {
        Problem(name + ": key type " + Hex(kt) + " with key length " + std::to_string(kl));
        return;
    }
    // The key expression must be non-empty and terminated within its field; the FOR expression may
    // be empty but must be terminated.
    if (!std::memchr(h + NSX_TAGHDR_KEYEXPR, 0, NSX_TAGHDR_KEYEXPR_SIZE) ||
        h[NSX_TAGHDR_KEYEXPR] == 0)
        Problem(name + ": key expression empty or not terminated");
    if (!std::memchr(h + NSX_TAGHDR_FOREXPR, 0, NSX_TAGHDR_FOREXPR_SIZE))
        Problem(name + ": FOR expression not terminated");
    // Sized recordCount + 1 so record numbers index it directly.
    recnoSeen_.assign(size_t(options_.recordCount) + 1, 0);
    std::vector<uint8_t> prev(kl, 0);
    uint32_t prevRecno = 0;
    bool havePrev = false;
    Walk(xb::Get32(h + NSX_TAGHDR_ROOTPAGE), 0, true, out, prev, prevRecno, havePrev, unique);
    // With everyRecord set, the first record with no key is reported and the search stops, so each
    // tag gives at most one such problem.
    if (options_.everyRecord) {
        for (uint32_t r = 1; r <= options_.recordCount; ++r) {
            if (!recnoSeen_[r]) {
                Problem(name + ": record " + std::to_string(r) + " has no key");
                break;
            }
        }
    }
}

// Follows each page's next pointer until the no-page marker; it runs after every tree walk, so
// treePages_ is complete.
void Verifier::FreeChain(uint32_t head) {
    std::set<uint32_t> seen;
    for (uint32_t page = head; page != NSX_NO_PAGE;) {
        if (page < 0x800 || !PageInFile(page)) {
            Problem("free chain: page " + Hex(page) + " out of range or unaligned");
            return;
        }
        if (tagHeaders_.count(page) || treePages_.count(page)) {
            Problem("free chain: page " + Hex(page) + " is in use");
            return;
        }
        if (!seen.insert(page).second) {
            Problem("free chain: loops at page " + Hex(page));
            return;
        }
        page = xb::Get32(Page(page) + NSX_FREE_NEXT);
    }
}

std::vector<std::string> Verifier::Run(std::vector<VerifiedTag>* tags) {
    // A length below one page or not a whole number of pages ends the run before any header field
    // is read.
    if (file_.size() < NSX_PAGE_SIZE || file_.size() % NSX_PAGE_SIZE != 0) {
        Problem("file length " + std::to_string(file_.size()) + " is not a whole number of pages");
        return problems_;
    }
    const uint8_t* h = file_.data();
    if (xb::Get16(h + NSX_HDR_SIGNATURE) != NSX_HEADER_SIGNATURE)
        Problem("header signature");
    const uint16_t tagCount = xb::Get16(h + NSX_HDR_TAGCOUNT);
    fileEnd_ = xb::Get32(h + NSX_HDR_FILEEND);
    // A bad FileEnd or tag count ends the run, since every later check depends on them.
    if (fileEnd_ % NSX_PAGE_SIZE || fileEnd_ < NSX_PAGE_SIZE || fileEnd_ > file_.size()) {
        Problem("FileEnd " + Hex(fileEnd_) + " unaligned or beyond the file");
        return problems_;
    }
    if (tagCount > NSX_MAX_TAGS) {
        Problem("TagCount " + std::to_string(tagCount) + " above 63");
        return problems_;
    }
    std::vector<std::pair<uint32_t, std::string>> entries;
    for (uint16_t i = 0; i < tagCount; ++i) {
        const uint8_t* e = h + NSX_HDR_DIRECTORY + i * NSX_TAGENTRY_SIZE;
        // A name with no null within its written bytes, an empty name or one longer than
        // NSX_TAGNAME_MAX is reported, but the entry is still used.
        const void* end = std::memchr(e, 0, NSX_TAGNAME_WRITTEN);
        std::string name(reinterpret_cast<const char*>(e),
                         end ? static_cast<const uint8_t*>(end) - e : NSX_TAGNAME_WRITTEN);
        if (!end || name.empty() || name.size() > NSX_TAGNAME_MAX)
            Problem("directory entry " + std::to_string(i) + ": bad tag name");
        for (char c : name) {
            // Each lower-case letter is reported separately.
            if (c >= 'a' && c <= 'z')
                Problem("directory entry " + std::to_string(i) + ": name not upper case");
        }
        const uint32_t page = xb::Get32(e + NSX_TAGENTRY_PAGE);
        if (page < NSX_PAGE_SIZE || !PageInFile(page)) {
            Problem(name + ": tag header page " + Hex(page) + " out of range or unaligned");
            continue;
        }
        // A bad or shared header page drops that entry, so its tag is neither checked nor returned
        // in tags.
        if (!tagHeaders_.insert(page).second) {
            Problem(name + ": tag header page " + Hex(page) + " shared");
            continue;
        }
        entries.emplace_back(page, name);
    }
    // Tags are checked only after the whole directory is read, so every header page is in
    // tagHeaders_ before any tree walk tests against it.
    for (const auto& [page, name] : entries) {
        VerifiedTag tag;
        Tag(page, name, &tag);
        // When tags is null, each tag is still checked but its keys are discarded.
        if (tags)
            tags->push_back(std::move(tag));
    }
    FreeChain(xb::Get32(h + NSX_HDR_FREEPAGEHEAD));
    return problems_;
}

} // namespace

// The Verifier holds a reference to file, so it is used only within this call.
std::vector<std::string> NsxVerifyBytes(const std::vector<uint8_t>& file,
                                        const VerifyOptions& options,
                                        std::vector<VerifiedTag>* tags) {
    Verifier v(file, options);
    return v.Run(tags);
}

std::vector<std::string> NsxVerifyFile(const std::string& path, const VerifyOptions& options,
                                       std::vector<VerifiedTag>* tags) {
    // The temporary byte vector lives until the end of the full expression, which covers the whole
    // check.
    return NsxVerifyBytes(ReadFileBytes(path), options, tags);
}

} // namespace nsxtest
