// The structural check itself: a sound file passes, and each broken rule is reported.
#include "tests/nsxindex/support/IndexFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nsxtest;
using Bytes = std::vector<uint8_t>;

// One corruption: a text fragment expected in some reported problem, and the edit applied to a
// copy of the sound file given the root's offset.
struct Broken {
    const char* what;
    const char* reported; // a part of the problem's text
    std::function<void(Bytes&, uint32_t root)> apply;
};

// Child 0 sits 4 bytes into the branch page and child i at 8 + (i - 1) * 16; child 2, for example,
// is at offset 24.
uint32_t Child(const Bytes& f, uint32_t branch, int i) {
    return xb::Get32(f.data() + branch + (i == 0 ? 4 : 8 + (i - 1) * 16));
}

TEST(NsxVerify, ReportsEachBrokenRule) {
    std::vector<TestKey> keys;
    for (uint32_t r = 1; r <= 30; ++r)
        keys.push_back({DateKey(int32_t(2451545 + r)), r});
    NsxFileBuilder b;
    TagSpec spec;
    spec.depth = 2;
    b.AddTag(spec, keys);
    // Thirty consecutive dates over a two-level tree, with every record from 1 to 30 keyed once,
    // which the sound file must pass with all 30 keys seen.
    const Bytes good = b.Bytes();
    VerifyOptions options;
    options.recordCount = 30;
    options.everyRecord = true;
    std::vector<VerifiedTag> tags;
    ASSERT_TRUE(NsxVerifyBytes(good, options, &tags).empty());
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].keys.size(), 30u);

    const uint32_t root = b.RootOf(0);
    // Flipping bit 0x40 of a byte in the first separator entry's key breaks key order.
    const Broken cases[] = {
        {"keys out of order", "key order", [](Bytes& f, uint32_t r) { f[r + 8 + 8] ^= 0x40; }},
        {"record number out of range", "out of range",
         [](Bytes& f, uint32_t r) { xb::Put32(f.data() + r + 8 + 4, 31); }},
        {"record keyed twice", "more than one key",
         [](Bytes& f, uint32_t r) {
             // Copies the second root entry's record number into the first, so one record carries
             // two keys and another carries none.
             xb::Put32(f.data() + r + 8 + 4, xb::Get32(f.data() + r + 24 + 4));
         }},
        {"a page reached twice", "reached twice",
         [](Bytes& f, uint32_t r) { xb::Put32(f.data() + r + 8, Child(f, r, 0)); }},
        {"a leaf's entries end before BytesUsed", "entries end",
         [](Bytes& f, uint32_t r) {
             const uint32_t leaf = Child(f, r, 0);
             xb::Put16(f.data() + leaf + 4, uint16_t(xb::Get16(f.data() + leaf + 4) + 1));
         }},
        {"leaf without the root flag at the root", "root flag",
         [](Bytes& f, uint32_t r) { f[r] = 0; }},
        {"free chain into the tree", "free chain",
         [](Bytes& f, uint32_t r) { xb::Put32(f.data() + 6, Child(f, r, 1)); }},
        {"free chain loops", "loops",
         [](Bytes& f, uint32_t) {
             // Appends a zeroed 1024-byte page at the old end of the file, points the free chain's
             // head at it and makes the page's next field point back at itself.
             const uint32_t end = uint32_t(f.size());
             f.resize(f.size() + 1024, 0);
             xb::Put32(f.data() + 10, uint32_t(f.size()));
             xb::Put32(f.data() + 6, end);
             xb::Put32(f.data() + end + 6, end);
         }},
        {"branch over capacity", "more entries",
         [](Bytes& f, uint32_t r) { xb::Put16(f.data() + r + 2, 70); }},
        {"record missing", "has no key",
         [](Bytes& f, uint32_t r) {
             // Drop the second separator from the root: its record then has no key.
             xb::Put16(f.data() + r + 2, 1);
         }},
    };
    // Every case starts from a fresh copy so that corruptions never combine. A case passes when
    // any reported problem contains its fragment.
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.apply(bytes, root);
        const auto problems = NsxVerifyBytes(bytes, options);
        ASSERT_FALSE(problems.empty());
        bool found = false;
        for (const auto& p : problems)
            found = found || p.find(c.reported) != std::string::npos;
        EXPECT_TRUE(found) << problems.front();
    }
}

} // namespace
