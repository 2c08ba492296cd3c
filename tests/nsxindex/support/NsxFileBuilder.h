// Builds NSX index files page by page for tests: the header page, tag header pages and
// balanced trees of a chosen depth over given keys, every byte laid down here.
#ifndef SORTILAN_TESTS_NSXINDEX_NSXFILEBUILDER_H
#define SORTILAN_TESTS_NSXINDEX_NSXFILEBUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace nsxtest {

struct TestKey {
    std::vector<uint8_t> key;
    uint32_t recno;
};

struct TagSpec {
    std::string name = "DATETAG";
    std::string keyExpr = "DRAWDATE";
    std::string forExpr;
    uint16_t keyType = 0x0020;
    uint16_t keyLength = 8;
    uint16_t unique = 0;
    uint16_t descending = 0;
    uint8_t flags = 0;
    int depth = 1;      // levels of the tree
    int separators = 2; // entries per branch page
    uint8_t recnoWidth = 2;
};

// The date key of a julian day number.
std::vector<uint8_t> DateKey(int32_t julianDay);
// A character key: the text blank-padded to the length.
std::vector<uint8_t> CharKey(const std::string& text, uint16_t length);

// Orders in which the tree pages of a file can be laid out.
enum class PageOrder {
    AsBuilt,       // each branch before its children, depth first
    BranchesFirst, // every branch page, then every leaf, each in build order
    LeavesFirst,   // every leaf, then every branch page
    Reversed,      // build order backwards: children before their branch
    Shuffled,      // a fixed-seed shuffle
};

class NsxFileBuilder {
public:
    NsxFileBuilder();
    // Adds a tag whose tree holds the keys (sorted here by key, then record number).
    // Returns the offset of its tag header page.
    uint32_t AddTag(const TagSpec& spec, std::vector<TestKey> keys);
    std::vector<uint8_t>& Page(uint32_t offset) { return pages_[offset / 1024]; }
    uint32_t RootOf(int tag) const { return roots_.at(size_t(tag)); }
    // Moves the tree pages of every tag among the places tree pages hold, in the given
    // order, and mends every pointer to them (child pointers and roots); the header and tag
    // header pages stay where they are.
    void Rearrange(PageOrder order, uint32_t seed = 1);
    std::vector<uint8_t> Bytes() const;
    void WriteTo(const std::string& path) const;

private:
    uint32_t NewPage();
    uint32_t Subtree(const TagSpec& spec, const std::vector<TestKey>& keys, size_t lo, size_t hi,
                     int depth, bool root);
    std::vector<std::vector<uint8_t>> pages_;
    std::vector<uint32_t> roots_;
    std::vector<uint32_t> tagHeaders_;
    std::vector<uint16_t> treeKeyLength_; // per page: its tag's key length, 0 off the trees
    uint16_t tagCount_ = 0;
};

} // namespace nsxtest

#endif
