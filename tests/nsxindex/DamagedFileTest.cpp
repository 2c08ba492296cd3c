// Damaged index files: each is refused with its error, nothing crashes or hangs, and
// nothing is written to the file.
#include "tests/nsxindex/support/IndexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace {

using namespace nsxtest;
using Bytes = std::vector<uint8_t>;

// One way of damaging a freshly built, valid index file, with the error it must raise and whether
// opening must already refuse it.
struct Damage {
    // Describes the case; the test name is built from it with every character that is not a letter
    // or digit turned into '_'.
    const char* what;
    int error; // the error raised
    // True when the header or tag header damage must make OpenIndex fail; false when the file
    // opens and the damage shows only while the tree is walked.
    bool refusedAtOpen;
    // Edits the file bytes in place; the second argument is the offset of tag 0's root page, from
    // b.RootOf(0).
    std::function<void(Bytes&, uint32_t root)> apply;
};

// Lets gtest print a parameter by its description instead of dumping its bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

// A depth-2 date tree: root branch at `root` with two entries over three leaves.
constexpr uint32_t kTagHeader = 0x400;

// Reads the i-th child pointer of the branch page at `branch`: the first at offset 4, the others
// in 16-byte entries from offset 8, so i = 1 reads branch + 8 and i = 2 reads branch + 24.
uint32_t Child(const Bytes& f, uint32_t branch, int i) {
    return xb::Get32(f.data() + branch + (i == 0 ? 4 : 8 + (i - 1) * 16));
}

// Cases marked true damage the header page or the tag header page at kTagHeader; the false cases
// damage the root branch or the leaves below it, reached through Child.
const Damage kDamages[] = {
    {"file of 1000 bytes", NSX_ERR_FORMAT, true, [](Bytes& f, uint32_t) { f.resize(1000); }},
    {"file of 1025 bytes", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { f.resize(f.size() + 1); }},
    {"empty file", NSX_ERR_READ, true, [](Bytes& f, uint32_t) { f.clear(); }},
    {"all-zero header page", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { std::fill(f.begin(), f.begin() + 1024, uint8_t(0)); }},
    {"bad header signature", NSX_ERR_FORMAT, true, [](Bytes& f, uint32_t) { f[0] = 0x12; }},
    {"TagCount 64", NSX_ERR_FORMAT, true, [](Bytes& f, uint32_t) { xb::Put16(f.data() + 2, 64); }},
    {"FileEnd beyond the file", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put32(f.data() + 10, uint32_t(f.size() + 1024)); }},
    {"FileEnd unaligned", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put32(f.data() + 10, 0x801); }},
    {"tag header page beyond FileEnd", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put32(f.data() + 14 + 12, uint32_t(f.size())); }},
    {"tag header page unaligned", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put32(f.data() + 14 + 12, 0x401); }},
    {"bad tag header signature", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { f[kTagHeader] = 0; }},
    {"key length unfit for a date key", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put16(f.data() + kTagHeader + 8, 9); }},
    {"key length 0", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put16(f.data() + kTagHeader + 8, 0); }},
    {"key expression without its terminating zero", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) {
         // Fills the 256 bytes from offset 14 to 270 of the tag header with 'A', so the key
         // expression has no zero anywhere in its area.
         std::fill(f.begin() + kTagHeader + 14, f.begin() + kTagHeader + 270, 'A');
     }},
    {"FOR expression without its terminating zero", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) {
         // Fills from offset 270 to the end of the tag header page, 754 bytes, so the FOR
         // expression has no zero anywhere in its area.
         std::fill(f.begin() + kTagHeader + 270, f.begin() + kTagHeader + 1024, 'A');
     }},
    {"key expression that does not compile", NSX_ERR_EXPRESSION, true,
     [](Bytes& f, uint32_t) { std::memcpy(f.data() + kTagHeader + 14, "NOSUCH(", 8); }},
    {"root page 0", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put32(f.data() + kTagHeader + 2, 0); }},
    {"root page unaligned", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + kTagHeader + 2, root + 1); }},
    {"root page is the tag header", NSX_ERR_FORMAT, true,
     [](Bytes& f, uint32_t) { xb::Put32(f.data() + kTagHeader + 2, kTagHeader); }},
    {"branch count above capacity", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put16(f.data() + root + 2, 64); }},
    {"child pointer 0", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + root + 4, 0); }},
    {"child pointer unaligned", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + root + 4, Child(f, root, 0) + 3); }},
    {"child pointer beyond FileEnd", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + root + 4, uint32_t(f.size())); }},
    {"child pointer back to the root", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + root + 4, root); }},
    {"child pointer to the tag header", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + root + 4, kTagHeader); }},
    {"leaf BytesUsed above 1024", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put16(f.data() + Child(f, root, 0) + 4, 1100); }},
    {"leaf RecnoWidth 4", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { f[Child(f, root, 0) + 1] = 4; }},
    {"leaf count beyond its entries", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put16(f.data() + Child(f, root, 0) + 2, 300); }},
    {"leaf entry length beyond BytesUsed", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { f[Child(f, root, 0) + 6 + 2] = 250; }},
    {"leaf entry prefix beyond the key", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) {
         const uint32_t leaf = Child(f, root, 0);
         f[leaf + 6 + 2] = 5;  // length: record number, length, prefix and one byte
         f[leaf + 6 + 3] = 20; // prefix
     }},
    {"leaf entry run beyond the key", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) {
         const uint32_t leaf = Child(f, root, 0);
         f[leaf + 6 + 2] = 7;
         f[leaf + 6 + 3] = 0;
         f[leaf + 6 + 4] = 0xFF;
         f[leaf + 6 + 5] = 40;
     }},
    {"unknown page flags", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { f[Child(f, root, 1)] = 0x42; }},
    {"leaf entry record number 0", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) {
         // Zeroes the record-number bytes of the second leaf's first entry; their count is the
         // width byte at leaf + 1.
         const uint32_t leaf = Child(f, root, 1);
         std::fill(f.begin() + leaf + 6, f.begin() + leaf + 6 + f[leaf + 1], uint8_t(0));
     }},
    {"leaf key below the key before it", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) {
         // The second entry's prefix count and suffix byte zeroed: a key of zeros.
         const uint32_t leaf = Child(f, root, 1);
         const uint32_t width = f[leaf + 1];
         // The second entry starts after the first, whose length byte follows its record number;
         // with width 2 that byte is at leaf + 8.
         const uint32_t second = leaf + 6 + f[leaf + 6 + width];
         f[second + width + 1] = 0;
         f[second + width + 2] = 0;
     }},
    {"branch entry record number 0", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) { xb::Put32(f.data() + root + 8 + 4, 0); }},
    {"branch keys out of order", NSX_ERR_FORMAT, false,
     [](Bytes& f, uint32_t root) {
         // Zeroes the key bytes (8 to 15) of the root's second entry, so it sorts below the key of
         // the entry before it.
         std::fill(f.begin() + root + 8 + 16 + 8, f.begin() + root + 8 + 16 + 16, uint8_t(0));
     }},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsRefusedWithItsError) {
    const Damage& d = GetParam();
    // Records for 40 consecutive Julian days, 2451545 through 2451584, one key each.
    IndexFixture f;
    for (int i = 0; i < 40; ++i)
        f.AddRecord(2451545 + i, "N");
    NsxFileBuilder b;
    TagSpec spec;
    spec.depth = 2;
    b.AddTag(spec, f.DateKeys());
    Bytes bytes = b.Bytes();
    // The undamaged file must verify clean, so any error afterwards comes from the damage alone.
    ASSERT_TRUE(NsxVerifyBytes(bytes).empty());
    d.apply(bytes, b.RootOf(0));
    WriteFileBytes(f.index, bytes);

    const bool opened = f.OpenIndex();
    EXPECT_EQ(opened, !d.refusedAtOpen);
    if (d.refusedAtOpen) {
        // A refused file leaves no orders and no order array behind.
        EXPECT_EQ(f.wa->orderCount, 0);
        EXPECT_EQ(f.wa->orders, nullptr) << "nothing reserved for the refused file is kept";
    } else {
        // Every way through the tree meets the damage or walks around it safely.
        NSXTAG* tag = f.Tag();
        ASSERT_NE(tag, nullptr);
        const NSXENTRIES* e = GetFuncTable();
        // Skips are capped at 50 steps, more than the 40 keys, so a damaged tree that never
        // reports an end still cannot loop forever.
        e->dbfGoTop(f.wa);
        for (int i = 0; i < 50 && !f.wa->eof; ++i) {
            int32_t moved = 0;
            e->dbfSkip(f.wa, 1, &moved);
        }
        e->dbfGoBottom(f.wa);
        for (int i = 0; i < 50 && !f.wa->eof && !f.wa->bof; ++i) {
            int32_t moved = 0;
            e->dbfSkip(f.wa, -1, &moved);
        }
        // The first day, one in the middle, the last (2451545 + 39 = 2451584) and one beyond every
        // key, so seeks end on several leaves and past the end.
        for (int32_t day : {2451545, 2451560, 2451584, 2451600}) {
            char text[9];
            NsxJulianToDigits(day, text);
            const NSXVALUE value{text, 8};
            e->dbfSeek(f.wa, 1, &value);
        }
        f.engine.GoTo(f.wa, 1);
        uint32_t number = 0;
        int32_t result = 0;
        // Item 4 (key number) and item 6 (relative position) make the tag locate record 1 through
        // the tree.
        e->dbfOrderInfo(f.wa, 4, &number, sizeof number, &result);
        double x = 0;
        e->dbfOrderInfo(f.wa, 6, &x, sizeof x, &result);
    }
    // Whichever of the calls above met the damage must have raised the case's error.
    EXPECT_TRUE(f.engine.HasError(d.error));
    // The 1000-byte and empty files are left out; every other format error must carry the file's
    // name in its message.
    if (d.error == NSX_ERR_FORMAT && bytes.size() >= 1024) {
        EXPECT_NE(std::find_if(f.engine.errors.begin(), f.engine.errors.end(),
                               [&](const RaisedError& r) { return r.text == f.index; }),
                  f.engine.errors.end())
            << "the message names the file";
    }
    // Closing comes before the read-back, so anything written while closing would show in the
    // comparison.
    f.engine.Close(f.wa);
    f.wa = nullptr;
    EXPECT_EQ(ReadFileBytes(f.index), bytes) << "nothing is written to a damaged file";
}

// gtest names take only letters, digits and '_'; "TagCount 64" becomes "TagCount_64".
INSTANTIATE_TEST_SUITE_P(Damages, DamagedFile, ::testing::ValuesIn(kDamages), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// The verifier rejects this file, but opening reads only the header pages and succeeds; the depth
// is met only when NsxGoTop descends.
TEST(NsxDamage, TreeDeeperThanFortyLevelsIsRefused) {
    // A chain of 45 branch pages, each with no entries, above one leaf.
    IndexFixture f;
    f.AddRecord(2451545, "N");
    NsxFileBuilder b;
    b.AddTag(TagSpec{}, f.DateKeys());
    Bytes bytes = b.Bytes();
    uint32_t child = b.RootOf(0);
    // The first root page becomes the leaf at the bottom of the chain.
    bytes[child] = NSX_PAGE_LEAF;
    for (int i = 0; i < 45; ++i) {
        // An all-zero page whose only content is its first child pointer at offset 4, aimed at the
        // page below it; each page is appended, so `child` ends at the top one.
        Bytes page(1024, 0);
        xb::Put32(page.data() + 4, child);
        child = uint32_t(bytes.size());
        bytes.insert(bytes.end(), page.begin(), page.end());
    }
    // Only the topmost page is marked root.
    bytes[child] = NSX_PAGE_ROOT;
    // FileEnd and the tag's root pointer are updated, so every new page lies within the file and
    // the root is the chain's top.
    xb::Put32(bytes.data() + 10, uint32_t(bytes.size()));
    xb::Put32(bytes.data() + kTagHeader + 2, child);
    WriteFileBytes(f.index, bytes);
    ASSERT_FALSE(NsxVerifyBytes(bytes).empty());
    ASSERT_TRUE(f.OpenIndex());
    EXPECT_EQ(NsxGoTop(f.Tag()), 1);
    EXPECT_TRUE(f.engine.HasError(NSX_ERR_FORMAT));
}

} // namespace
