// Structural check of a whole NSX index file: header, tag directory, tag header pages,
// every page of every tree (kinds, counts, leaf coding, key order across the tree,
// record numbers) and the free-page chain. Returns the problems found, none for a sound
// file.
#ifndef SORTILAN_TESTS_NSXINDEX_NSXVERIFY_H
#define SORTILAN_TESTS_NSXINDEX_NSXVERIFY_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nsxtest {

struct VerifyOptions {
    uint32_t recordCount = 0xFFFFFF; // record numbers must lie in 1..recordCount
    bool everyRecord = false;        // each record 1..recordCount has exactly one key
};

// The keys of one tag in tree order, as the walk found them.
struct VerifiedTag {
    std::string name;
    uint16_t keyType = 0;
    uint16_t keyLength = 0;
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> keys;
};

std::vector<std::string> NsxVerifyBytes(const std::vector<uint8_t>& file,
                                        const VerifyOptions& options = {},
                                        std::vector<VerifiedTag>* tags = nullptr);
std::vector<std::string> NsxVerifyFile(const std::string& path, const VerifyOptions& options = {},
                                       std::vector<VerifiedTag>* tags = nullptr);

} // namespace nsxtest

#endif
