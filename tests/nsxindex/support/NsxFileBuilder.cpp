/*
 * Lays down an NSX file as a list of 1024-byte pages. Page 0 is the header with the tag directory,
 * and each AddTag appends a tag header page followed by its tree pages, built depth first by
 * Subtree. The key length stored for each tree page lets Rearrange tell tree pages from header
 * pages and mend child pointers and roots after moving them. Bytes joins the pages and only then
 * fills the file header fields, so it can be called after any number of AddTag or Rearrange calls.
 */
#include "tests/nsxindex/support/NsxFileBuilder.h"

#include "nsxindex/NsxFormat.h"
#include "tests/nsxindex/support/TestEngine.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

namespace nsxtest {

std::vector<uint8_t> DateKey(int32_t julianDay) {
    std::vector<uint8_t> key(8);
    NsxDoubleToKey(double(julianDay), key.data());
    return key;
}

// Longer text is cut to the length and shorter text is padded with blanks: "BOB" at length 10
// gives BOB followed by seven spaces.
std::vector<uint8_t> CharKey(const std::string& text, uint16_t length) {
    std::vector<uint8_t> key(length, ' ');
    std::memcpy(key.data(), text.data(), std::min<size_t>(text.size(), length));
    return key;
}

NsxFileBuilder::NsxFileBuilder() {
    pages_.emplace_back(1024, 0);
}

// Returns the new page's byte offset: the first page added after the header is at 1024.
uint32_t NsxFileBuilder::NewPage() {
    pages_.emplace_back(1024, 0);
    return uint32_t((pages_.size() - 1) * 1024);
}

uint32_t NsxFileBuilder::Subtree(const TagSpec& spec, const std::vector<TestKey>& keys, size_t lo,
                                 size_t hi, int depth, bool root) {
    const uint32_t offset = NewPage();
    const uint16_t kl = spec.keyLength;
    // Grows the per-page key length list to cover the pages added since the last call; header
    // pages keep 0 and this page is marked as a tree page.
    treeKeyLength_.resize(pages_.size(), 0);
    treeKeyLength_[offset / 1024] = kl;
    if (depth == 1) {
        std::vector<uint8_t> page(1024, 0);
        page[0] = uint8_t(NSX_PAGE_LEAF | (root ? NSX_PAGE_ROOT : 0));
        page[1] = spec.recnoWidth;
        // Entries are encoded against the key before them in the whole sorted list; for a leaf
        // that is not the first, keys[lo - 1] is the separator placed just above it, and the first
        // leaf starts from zeros. Key types with any of bits 0x2A set fill with zero bytes, the
        // others with blanks.
        std::vector<uint8_t> prev = lo > 0 ? keys[lo - 1].key : std::vector<uint8_t>(kl, 0);
        const uint8_t fill = (spec.keyType & 0x2A) ? 0 : 0x20;
        uint32_t used = NSX_LEAF_ENTRIES;
        for (size_t i = lo; i < hi; ++i) {
            uint8_t entry[300];
            const uint16_t length = NsxLeafEncode(entry, prev.data(), keys[i].key.data(), kl,
                                                  keys[i].recno, spec.recnoWidth, fill);
            // A leaf that would pass 1024 bytes throws instead of splitting, so depth and
            // separators must be chosen for the keys to fit.
            if (used + length > 1024)
                throw std::runtime_error("leaf overflow in test builder");
            std::memcpy(page.data() + used, entry, length);
            used += length;
            prev = keys[i].key;
        }
        xb::Put16(page.data() + 2, uint16_t(hi - lo));
        xb::Put16(page.data() + 4, uint16_t(used));
        pages_[offset / 1024] = page;
        return offset;
    }
    // Children of equal size with `separators` keys between them.
    const size_t seps = size_t(spec.separators);
    const size_t n = hi - lo;
    if (n < seps + 1)
        throw std::runtime_error("too few keys for the test tree");
    // Each child but the last gets `child` keys and the last takes the rest. For example, 10 keys
    // with 2 separators give child = 8 / 3 = 2, so the children hold [0,2), [3,5) and [6,10), with
    // separators at 2 and 5.
    const size_t child = (n - seps) / (seps + 1);
    std::vector<uint8_t> page(1024, 0);
    page[0] = root ? NSX_PAGE_ROOT : 0;
    page[1] = 4;
    size_t start = lo;
    std::vector<uint32_t> children;
    std::vector<size_t> separatorAt;
    for (size_t c = 0; c <= seps; ++c) {
        const size_t end = c == seps ? hi : start + child;
        children.push_back(Subtree(spec, keys, start, end, depth - 1, false));
        if (c < seps)
            separatorAt.push_back(end);
        start = end + 1;
    }
    xb::Put16(page.data() + 2, uint16_t(seps));
    xb::Put32(page.data() + 4, children[0]);
    // Branch layout: the leftmost child at offset 4, then one entry of 8 + kl bytes for each
    // separator, holding its right child, its record number and its key.
    for (size_t i = 0; i < seps; ++i) {
        uint8_t* e = page.data() + 8 + i * (kl + 8u);
        xb::Put32(e, children[i + 1]);
        xb::Put32(e + 4, keys[separatorAt[i]].recno);
        std::memcpy(e + 8, keys[separatorAt[i]].key.data(), kl);
    }
    pages_[offset / 1024] = page;
    return offset;
}

uint32_t NsxFileBuilder::AddTag(const TagSpec& spec, std::vector<TestKey> keys) {
    // Sorting by key and then record number gives the order the verifier requires, and it lets
    // Subtree split the keys by index.
    std::sort(keys.begin(), keys.end(), [](const TestKey& a, const TestKey& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    // The header page is allocated before the tree, so the tree follows it in the file; the root
    // offset is filled in once Subtree returns.
    const uint32_t headerPage = NewPage();
    tagHeaders_.push_back(headerPage);
    const uint32_t root = Subtree(spec, keys, 0, keys.size(), spec.depth, true);
    roots_.push_back(root);
    std::vector<uint8_t>& h = pages_[headerPage / 1024];
    h[0] = NSX_TAG_SIGNATURE;
    h[1] = spec.flags;
    xb::Put32(h.data() + 2, root);
    xb::Put16(h.data() + 6, spec.keyType);
    xb::Put16(h.data() + 8, spec.keyLength);
    xb::Put16(h.data() + 10, spec.unique);
    xb::Put16(h.data() + 12, spec.descending);
    // Both expressions are copied with their terminating null, at offsets 14 and 270.
    std::memcpy(h.data() + 14, spec.keyExpr.c_str(), spec.keyExpr.size() + 1);
    std::memcpy(h.data() + 270, spec.forExpr.c_str(), spec.forExpr.size() + 1);
    // Directory entries are 16 bytes each from offset 14 of page 0: up to 10 name bytes, then the
    // header page offset at byte 12.
    uint8_t* entry = pages_[0].data() + 14 + tagCount_ * 16;
    std::memcpy(entry, spec.name.c_str(), std::min<size_t>(spec.name.size(), 10));
    xb::Put32(entry + 12, headerPage);
    ++tagCount_;
    return headerPage;
}

void NsxFileBuilder::Rearrange(PageOrder order, uint32_t seed) {
    // Pages not made by Subtree, the file header and tag headers, have key length 0 and are left
    // in place.
    treeKeyLength_.resize(pages_.size(), 0);
    std::vector<size_t> places; // tree page places in file order
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (treeKeyLength_[i] != 0)
            places.push_back(i);
    }
    std::vector<size_t> sequence = places; // the pages in their new file order
    const auto isLeaf = [this](size_t i) { return (pages_[i][0] & NSX_PAGE_LEAF) != 0; };
    switch (order) {
    case PageOrder::AsBuilt:
        break;
    case PageOrder::BranchesFirst:
        std::stable_partition(sequence.begin(), sequence.end(),
                              [&](size_t i) { return !isLeaf(i); });
        break;
    case PageOrder::LeavesFirst:
        std::stable_partition(sequence.begin(), sequence.end(), isLeaf);
        break;
    case PageOrder::Reversed:
        std::reverse(sequence.begin(), sequence.end());
        break;
    case PageOrder::Shuffled: {
        // Fisher-Yates over a fixed generator: the same layout on every library.
        std::mt19937 random(seed);
        for (size_t k = sequence.size(); k > 1; --k)
            std::swap(sequence[k - 1], sequence[random() % k]);
        break;
    }
    }
    std::vector<size_t> moved(pages_.size());
    for (size_t i = 0; i < pages_.size(); ++i)
        moved[i] = i;
    // moved maps an old page index to its new one: the page that comes k-th in the new sequence
    // takes the k-th tree place in file order.
    for (size_t k = 0; k < places.size(); ++k)
        moved[sequence[k]] = places[k];
    // Only offsets pointing at the start of a tree page are remapped; any other value passes
    // through unchanged.
    const auto remap = [&](uint32_t offset) {
        const size_t i = offset / 1024;
        return offset % 1024 == 0 && i < pages_.size() && treeKeyLength_[i] != 0
                   ? uint32_t(moved[i] * 1024)
                   : offset;
    };
    std::vector<std::vector<uint8_t>> pages(pages_.size());
    std::vector<uint16_t> keyLength(pages_.size(), 0);
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages[moved[i]] = pages_[i];
        keyLength[moved[i]] = treeKeyLength_[i];
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        std::vector<uint8_t>& page = pages[i];
        // Leaves hold no page pointers, so only branch pages are mended, using the key length
        // stored with each page to step from entry to entry.
        if (keyLength[i] == 0 || (page[0] & NSX_PAGE_LEAF) != 0)
            continue;
        const uint16_t count = xb::Get16(page.data() + 2);
        xb::Put32(page.data() + 4, remap(xb::Get32(page.data() + 4)));
        for (uint16_t e = 0; e < count; ++e) {
            uint8_t* child = page.data() + 8 + e * (keyLength[i] + 8u);
            xb::Put32(child, remap(xb::Get32(child)));
        }
    }
    // Tag header pages do not move, so the root pointer at offset 2 of each one is patched in
    // place.
    for (const uint32_t header : tagHeaders_) {
        uint8_t* root = pages[header / 1024].data() + 2;
        xb::Put32(root, remap(xb::Get32(root)));
    }
    for (uint32_t& root : roots_)
        root = remap(root);
    pages_ = std::move(pages);
    treeKeyLength_ = std::move(keyLength);
}

std::vector<uint8_t> NsxFileBuilder::Bytes() const {
    std::vector<uint8_t> bytes;
    for (const auto& p : pages_)
        bytes.insert(bytes.end(), p.begin(), p.end());
    // Header fields are written over page 0's bytes in the output copy: the free-page head is set
    // to the no-page marker and the file end to the total length.
    xb::Put16(bytes.data(), NSX_HEADER_SIGNATURE);
    xb::Put16(bytes.data() + 2, tagCount_);
    xb::Put16(bytes.data() + 4, 0);
    xb::Put32(bytes.data() + 6, NSX_NO_PAGE);
    xb::Put32(bytes.data() + 10, uint32_t(bytes.size()));
    return bytes;
}

void NsxFileBuilder::WriteTo(const std::string& path) const {
    WriteFileBytes(path, Bytes());
}

} // namespace nsxtest
