// The side-by-side check of many tree pages against the one-page check: over generated sound
// leaves and every kind of damage at every place, both must give the same verdict.
#include "nsxindex/NsxFormat.h"
#include "nsxindex/NsxInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

/* One page image in an allocation of exactly one page, so that the sanitizer catches any
 * read past it. */
using Page = std::unique_ptr<uint8_t[]>;

Page NewPage() {
    Page p(new uint8_t[NSX_PAGE_SIZE]);
    std::memset(p.get(), 0, NSX_PAGE_SIZE);
    return p;
}

Page Copy(const uint8_t* from) {
    Page p(new uint8_t[NSX_PAGE_SIZE]);
    std::memcpy(p.get(), from, NSX_PAGE_SIZE);
    return p;
}

/* How a generated leaf's keys are made. */
struct LeafShape {
    const char* what;
    uint16_t keyLength;
    uint8_t width;
    uint8_t fill;
    int repeats;     // 1 in `repeats` keys repeats the one before (0: never)
    int escapes;     // 1 in `escapes` key bytes is 0xFF (0: never)
    int runs;        // 1 in `runs` keys ends in a run of one byte (0: never)
    uint16_t target; // BytesUsed to fill up to (at most)
};

/* Keys rising from a random start, coded one after another until the page holds `target`
 * bytes; the page is sound by construction. */
Page SoundLeaf(const LeafShape& shape, std::mt19937& random) {
    Page page = NewPage();
    const uint16_t kl = shape.keyLength;
    std::vector<uint8_t> prev(kl, 0), key(kl, 0);
    for (uint16_t i = 0; i < kl; ++i)
        key[i] = uint8_t(random() % 200);
    page[0] = NSX_PAGE_LEAF;
    page[1] = shape.width;
    uint32_t used = NSX_LEAF_ENTRIES;
    uint16_t count = 0;
    uint8_t entry[256 + 8];
    const uint32_t maxRecno = shape.width == 2 ? 0xFFFFu : 0xFFFFFFu;
    for (;;) {
        if (count > 0 && !(shape.repeats && random() % shape.repeats == 0)) {
            // The next key: a byte somewhere raised, the bytes after it made anew.
            uint16_t at = uint16_t(random() % kl);
            while (at > 0 && key[at] == 0xFF)
                --at;
            if (key[at] == 0xFF)
                break;
            ++key[at];
            const bool run = shape.runs && random() % shape.runs == 0;
            const uint8_t runByte = uint8_t(random() % 3 == 0 ? 0xFF : random() % 256);
            for (uint16_t j = uint16_t(at + 1); j < kl; ++j) {
                if (run && j >= at + 1 + (kl - at - 1) / 2)
                    key[j] = runByte;
                else if (shape.escapes && random() % shape.escapes == 0)
                    key[j] = 0xFF;
                else if (random() % 3 == 0)
                    key[j] = shape.fill;
                else
                    key[j] = uint8_t(random() % 256);
            }
        }
        const uint32_t recno = 1 + uint32_t(random() % maxRecno);
        const uint16_t length = NsxLeafEncode(entry, count > 0 ? prev.data() : nullptr, key.data(),
                                              kl, recno, shape.width, shape.fill, 0);
        if (used + length > shape.target)
            break;
        std::memcpy(page.get() + used, entry, length);
        used += length;
        ++count;
        prev = key;
    }
    xb::Put16(page.get() + 2, count);
    xb::Put16(page.get() + 4, uint16_t(used));
    return page;
}

const std::vector<LeafShape>& Shapes() {
    static const std::vector<LeafShape> shapes = {
        {"date keys, mostly repeated", 8, 3, 0x00, 12, 0, 0, 700},
        {"date keys, two-byte record numbers, full page", 8, 2, 0x00, 3, 0, 0, 1024},
        {"date keys with 0xFF bytes and runs", 8, 3, 0x00, 4, 5, 4, 1024},
        {"date keys ending three bytes short of the page", 8, 2, 0x00, 2, 9, 5, 1021},
        {"date keys ending four bytes short of the page", 8, 3, 0x00, 6, 0, 0, 1020},
        {"character keys of ten bytes", 10, 2, 0x20, 5, 0, 3, 1024},
        {"character keys with escapes", 10, 3, 0x20, 4, 4, 3, 900},
        {"one-byte logical keys", 1, 2, 0x20, 2, 0, 0, 1024},
        {"long character keys", 60, 3, 0x20, 3, 7, 2, 1024},
        {"keys of the largest length", 250, 2, 0x20, 4, 11, 2, 1024},
        {"an empty leaf", 8, 3, 0x00, 0, 0, 0, NSX_LEAF_ENTRIES},
    };
    return shapes;
}

/* The values a damaged byte takes: the ones that move the checks' boundaries. */
std::vector<uint8_t> Damages(uint8_t was) {
    std::vector<uint8_t> values = {0x00, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};
    values.insert(values.end(), {uint8_t(was + 1), uint8_t(was - 1), uint8_t(was ^ 0x80)});
    return values;
}

/* Verdicts of both checks on the pages, grouped as a count would hand them over. */
void ExpectSameVerdicts(const std::vector<const uint8_t*>& pages, uint16_t keyLength, uint8_t fill,
                        const std::string& what) {
    std::unique_ptr<bool[]> batch(new bool[pages.size() + 1]);
    NsxTreePagesValid(pages.data(), uint32_t(pages.size()), keyLength, fill, batch.get());
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool one = NsxTreePageValid(pages[i], keyLength, fill);
        ASSERT_EQ(batch[i], one) << what << ", page " << i << " of " << pages.size();
    }
}

TEST(NsxLeafCheck, SoundLeavesPassBothChecks) {
    std::mt19937 random(4101);
    for (const LeafShape& shape : Shapes()) {
        std::vector<Page> leaves;
        std::vector<const uint8_t*> images;
        for (int n = 0; n < 9; ++n) {
            leaves.push_back(SoundLeaf(shape, random));
            images.push_back(leaves.back().get());
            ASSERT_TRUE(NsxTreePageValid(images.back(), shape.keyLength, shape.fill)) << shape.what;
        }
        ExpectSameVerdicts(images, shape.keyLength, shape.fill, shape.what);
    }
}

// Every byte of the header and the entries (and a few past them), set to every value that
// moves a boundary, in a page checked alone and among sound pages of both widths.
TEST(NsxLeafCheck, EveryDamageAtEveryPlaceGetsTheOnePageVerdict) {
    std::mt19937 random(4103);
    for (const LeafShape& shape : Shapes()) {
        LeafShape other = shape;
        other.width = shape.width == 2 ? 3 : 2;
        const Page sound = SoundLeaf(shape, random);
        const Page soundA = SoundLeaf(shape, random);
        const Page soundB = SoundLeaf(other, random);
        const Page soundC = SoundLeaf(shape, random);
        const uint32_t used = NsxLeafBytesUsed(sound.get());
        const uint32_t last = std::min<uint32_t>(used + 8, NSX_PAGE_SIZE);
        int refused = 0;
        for (uint32_t at = 0; at < last; ++at) {
            for (const uint8_t value : Damages(sound[at])) {
                Page damaged = Copy(sound.get());
                damaged[at] = value;
                const std::string what = std::string(shape.what) + ", byte " + std::to_string(at) +
                                         " set to " + std::to_string(value);
                refused += !NsxTreePageValid(damaged.get(), shape.keyLength, shape.fill);
                // Alone, in the first lane and in the last lane of a group.
                ExpectSameVerdicts({damaged.get()}, shape.keyLength, shape.fill, what);
                ExpectSameVerdicts({damaged.get(), soundA.get(), soundB.get(), soundC.get()},
                                   shape.keyLength, shape.fill, what);
                ExpectSameVerdicts({soundA.get(), soundC.get(), soundB.get(), soundA.get(),
                                    damaged.get(), soundC.get()},
                                   shape.keyLength, shape.fill, what);
                if (HasFailure())
                    return;
            }
        }
        // The damage made is of the kinds the check refuses, not only harmless changes.
        EXPECT_GT(refused, 0) << shape.what;
    }
}

// Damage that disagrees between entries far apart: a count or length that is changed
// together with another byte, and leaves whose entries end short of or past BytesUsed.
TEST(NsxLeafCheck, RandomDamageOfTwoBytesGetsTheOnePageVerdict) {
    std::mt19937 random(4105);
    for (const LeafShape& shape : Shapes()) {
        const Page sound = SoundLeaf(shape, random);
        const Page neighbour = SoundLeaf(shape, random);
        const uint32_t used = NsxLeafBytesUsed(sound.get());
        for (int n = 0; n < 3000; ++n) {
            Page damaged = Copy(sound.get());
            for (int k = 0; k < 2; ++k) {
                const uint32_t at = uint32_t(random() % std::min<uint32_t>(used + 4, 1024));
                damaged[at] = uint8_t(random());
            }
            ExpectSameVerdicts({neighbour.get(), damaged.get(), neighbour.get()}, shape.keyLength,
                               shape.fill,
                               std::string(shape.what) + ", random damage " + std::to_string(n));
            if (HasFailure())
                return;
        }
    }
}

/* A date-key leaf whose entries end exactly at `used`: a first entry of a raw suffix of
 * 1 to 8 bytes, then repeated keys. False when no such leaf has that BytesUsed. */
bool LeafEndingAt(uint8_t width, uint32_t used, Page& page) {
    constexpr uint16_t kl = 8;
    for (uint32_t suffix = 1; suffix <= kl; ++suffix) {
        const uint32_t first = NSX_LEAF_ENTRIES + width + 2 + suffix;
        if (used < first || (used - first) % (width + 1) != 0)
            continue;
        page = NewPage();
        page[0] = NSX_PAGE_LEAF;
        page[1] = width;
        uint8_t* entry = page.get() + NSX_LEAF_ENTRIES;
        entry[0] = 7;
        entry[width] = uint8_t(width + 2 + suffix);
        entry[width + 1] = uint8_t(kl - suffix);
        std::memset(entry + width + 2, 0x41, suffix);
        const uint32_t repeats = (used - first) / (width + 1);
        for (uint32_t i = 0; i < repeats; ++i) {
            uint8_t* e = page.get() + first + i * (width + 1);
            e[0] = uint8_t(1 + i % 200);
            e[width] = uint8_t(width + 1);
        }
        xb::Put16(page.get() + 2, uint16_t(1 + repeats));
        xb::Put16(page.get() + 4, uint16_t(used));
        return true;
    }
    return false;
}

// Leaves whose entries end at each place near the end of the page, where the side-by-side
// walk hands the fullest leaves to the one-page check; also with BytesUsed or KeyCount one
// off, so that the walk looks for an entry at or past BytesUsed.
TEST(NsxLeafCheck, LeavesEndingNearThePageEndGetTheOnePageVerdict) {
    std::mt19937 random(4109);
    const Page neighbour = SoundLeaf(Shapes()[0], random);
    for (const uint8_t width : {uint8_t(2), uint8_t(3)}) {
        for (uint32_t used = NSX_PAGE_SIZE - 12; used <= NSX_PAGE_SIZE; ++used) {
            Page page;
            ASSERT_TRUE(LeafEndingAt(width, used, page)) << used;
            const std::string what =
                "width " + std::to_string(width) + ", BytesUsed " + std::to_string(used);
            EXPECT_TRUE(NsxTreePageValid(page.get(), 8, 0)) << what;
            ExpectSameVerdicts({page.get(), neighbour.get()}, 8, 0, what);
            for (const int change : {-1, 1}) {
                Page moved = Copy(page.get());
                xb::Put16(moved.get() + 4, uint16_t(used + change));
                ExpectSameVerdicts({moved.get()}, 8, 0, what + ", BytesUsed moved");
                Page counted = Copy(page.get());
                xb::Put16(counted.get() + 2, uint16_t(NsxPageCount(page.get()) + change));
                ExpectSameVerdicts({neighbour.get(), counted.get()}, 8, 0,
                                   what + ", KeyCount moved");
            }
        }
    }
}

// Pages that are not leaves, or leaves refused by their header alone, among leaves.
TEST(NsxLeafCheck, BranchesAndOddHeadersAmongLeavesGetTheOnePageVerdict) {
    std::mt19937 random(4107);
    const LeafShape shape = Shapes()[0];
    const Page leaf = SoundLeaf(shape, random);
    struct Odd {
        const char* what;
        uint8_t flags;
        uint8_t width;
        uint16_t count;
        uint16_t used;
    };
    const Odd odds[] = {
        {"a branch within its room", 0x00, 4, 63, 0},
        {"a branch over its room", 0x00, 4, 64, 0},
        {"a root branch", 0x01, 0, 5, 0},
        {"unknown flags", 0x06, 3, 1, 12},
        {"record numbers of one byte", 0x02, 1, 0, 6},
        {"record numbers of four bytes", 0x02, 4, 0, 6},
        {"BytesUsed below the entries", 0x02, 3, 0, 5},
        {"BytesUsed past the page", 0x02, 3, 0, 1025},
        {"an empty root leaf", 0x03, 2, 0, 6},
    };
    for (const Odd& odd : odds) {
        Page page = NewPage();
        page[0] = odd.flags;
        page[1] = odd.width;
        xb::Put16(page.get() + 2, odd.count);
        xb::Put16(page.get() + 4, odd.used);
        ExpectSameVerdicts({leaf.get(), page.get(), leaf.get(), leaf.get(), leaf.get()},
                           shape.keyLength, shape.fill, odd.what);
    }
}

} // namespace
