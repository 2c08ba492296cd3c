#include "tests/nsxindex/support/NsxFileBuilder.h"

#include "nsxindex/NsxFormat.h"
#include "tests/nsxindex/support/TestEngine.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nsxtest {

std::vector<uint8_t> DateKey(int32_t julianDay) {
    std::vector<uint8_t> key(8);
    NsxDoubleToKey(double(julianDay), key.data());
    return key;
}

std::vector<uint8_t> CharKey(const std::string& text, uint16_t length) {
    std::vector<uint8_t> key(length, ' ');
    std::memcpy(key.data(), text.data(), std::min<size_t>(text.size(), length));
    return key;
}

NsxFileBuilder::NsxFileBuilder() {
    pages_.emplace_back(1024, 0);
}

uint32_t NsxFileBuilder::NewPage() {
    pages_.emplace_back(1024, 0);
    return uint32_t((pages_.size() - 1) * 1024);
}

uint32_t NsxFileBuilder::Subtree(const TagSpec& spec, const std::vector<TestKey>& keys, size_t lo,
                                 size_t hi, int depth, bool root) {
    const uint32_t offset = NewPage();
    const uint16_t kl = spec.keyLength;
    if (depth == 1) {
        std::vector<uint8_t> page(1024, 0);
        page[0] = uint8_t(NSX_PAGE_LEAF | (root ? NSX_PAGE_ROOT : 0));
        page[1] = spec.recnoWidth;
        std::vector<uint8_t> prev = lo > 0 ? keys[lo - 1].key : std::vector<uint8_t>(kl, 0);
        const uint8_t fill = (spec.keyType & 0x2A) ? 0 : 0x20;
        uint32_t used = NSX_LEAF_ENTRIES;
        for (size_t i = lo; i < hi; ++i) {
            uint8_t entry[300];
            const uint16_t length = NsxLeafEncode(entry, prev.data(), keys[i].key.data(), kl,
                                                  keys[i].recno, spec.recnoWidth, fill);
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
    std::sort(keys.begin(), keys.end(), [](const TestKey& a, const TestKey& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    const uint32_t headerPage = NewPage();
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
    std::memcpy(h.data() + 14, spec.keyExpr.c_str(), spec.keyExpr.size() + 1);
    std::memcpy(h.data() + 270, spec.forExpr.c_str(), spec.forExpr.size() + 1);
    uint8_t* entry = pages_[0].data() + 14 + tagCount_ * 16;
    std::memcpy(entry, spec.name.c_str(), std::min<size_t>(spec.name.size(), 10));
    xb::Put32(entry + 12, headerPage);
    ++tagCount_;
    return headerPage;
}

std::vector<uint8_t> NsxFileBuilder::Bytes() const {
    std::vector<uint8_t> bytes;
    for (const auto& p : pages_)
        bytes.insert(bytes.end(), p.begin(), p.end());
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
