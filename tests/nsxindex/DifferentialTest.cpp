// Long random sequences of appends, rewrites, key deletions and re-insertions, packs, seeks
// and skips on one tag, each step compared with an ordered in-memory model of (key, record
// number), and the whole file verified after every batch. Tables pass 65,535 records.
#include "nsxindex/NsxInsert.h"
#include "tests/nsxindex/support/IndexFixture.h"
#include "xbase/RecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nsxtest;

// Keys of both tags fit in 10 bytes; a date key's last two stay zero.
using Key = std::array<uint8_t, 10>;
using Entry = std::pair<Key, uint32_t>;

Key MakeKey(const std::vector<uint8_t>& bytes) {
    Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

constexpr int32_t kFirstDay = 2400000;

struct Scenario {
    const char* name;
    bool characterKey; // NAME (character, 10 bytes) instead of DRAWDATE (date)
    bool dateOrder;    // appends in ascending key order, else at random
    uint32_t records;  // appends in all
    int changeShare;   // percent of steps that rewrite, delete or re-insert a key
    uint32_t seed;
};

void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

class DifferentialTest : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        const Scenario& s = GetParam();
        std::printf("[ seed     ] %s: %u\n", s.name, s.seed);
        rng_.seed(s.seed);
        std::snprintf(f.engine.task.tempDir, sizeof f.engine.task.tempDir, "%s",
                      f.dir.path().c_str());
        TagSpec spec;
        if (s.characterKey) {
            spec.name = "NAMES";
            spec.keyExpr = "NAME";
            spec.keyType = NSX_KEY_CHAR;
            spec.keyLength = 10;
        }
        NsxFileBuilder b;
        b.AddTag(spec, {});
        b.WriteTo(f.index);
        ASSERT_TRUE(f.OpenIndex());
    }

    NSXTAG* Tag() { return f.Tag(); }

    // A value for a new or rewritten record: the key and the field values behind it.
    struct Value {
        int32_t day;
        std::string name;
    };

    Value NextValue(bool append) {
        const Scenario& s = GetParam();
        int32_t day;
        if (append && s.dateOrder)
            day = kFirstDay + int32_t(appended_ / 3); // runs of equal keys
        else
            day = kFirstDay + int32_t(rng_() % (s.records / 2 + 1));
        std::string name;
        if (s.characterKey) {
            // Shared prefixes, runs and the blank fill all occur.
            static const char* const kStems[] = {"", "A", "AAAA", "MEGA", "ZZ", "Q"};
            name = kStems[rng_() % 6];
            const int tail = int(rng_() % 7);
            for (int i = 0; i < tail && name.size() < 10; ++i)
                name += char('A' + (append && s.dateOrder ? (day + i) % 26 : rng_() % 26));
        }
        return {day, name};
    }

    Key KeyOf(const Value& v) const {
        return MakeKey(GetParam().characterKey ? CharKey(v.name, 10) : DateKey(v.day));
    }

    void WriteValue(uint8_t* record, const Value& v) {
        xb::WriteDate(record, f.engine.layout.fields[0], v.day);
        xb::WriteText(record, f.engine.layout.fields[1], v.name);
    }

    void Append() {
        const Value v = NextValue(true);
        const uint32_t recno = f.AddRecord(v.day, v.name);
        ++appended_;
        WORKAREA* wa = f.wa;
        std::memcpy(wa->record, f.engine.records[recno - 1].data(), wa->recordLength);
        wa->recno = recno;
        wa->recordCount = recno;
        wa->recordIsNew = 1;
        ASSERT_EQ(GetFuncTable()->dbfRecordWritten(wa, recno, 1), 1) << "append " << recno;
        wa->recordIsNew = 0;
        ASSERT_NO_FATAL_FAILURE(CheckNewEntryCoding(recno));
        keys_.push_back(KeyOf(v));
        keyed_.push_back(true);
        model_.emplace(keys_.back(), recno);
    }

    uint32_t RandomRecord() { return uint32_t(rng_() % keys_.size()) + 1; }

    void Rewrite() {
        const uint32_t recno = RandomRecord();
        if (!keyed_[recno - 1])
            return; // a record whose key was taken out by hand has nothing to replace
        const Value v = NextValue(false);
        WORKAREA* wa = f.wa;
        std::vector<uint8_t>& record = f.engine.records[recno - 1];
        std::memcpy(wa->savedRecord, record.data(), wa->recordLength);
        WriteValue(record.data(), v);
        std::memcpy(wa->record, record.data(), wa->recordLength);
        wa->recno = recno;
        ASSERT_EQ(GetFuncTable()->dbfRecordWritten(wa, recno, 0), 1) << "rewrite " << recno;
        model_.erase({keys_[recno - 1], recno});
        keys_[recno - 1] = KeyOf(v);
        model_.emplace(keys_[recno - 1], recno);
    }

    void DeleteOrReinsert() {
        const uint32_t recno = RandomRecord();
        NSXTAG* tag = Tag();
        NsxPageUnpinAll(tag);
        const Key& key = keys_[recno - 1];
        if (keyed_[recno - 1]) {
            ASSERT_EQ(NsxKeyFind(tag, key.data(), recno), recno) << "find " << recno;
            ASSERT_EQ(NsxKeyDelete(tag), 0) << "delete " << recno;
            model_.erase({key, recno});
        } else {
            ASSERT_EQ(NsxKeyInsert(tag, key.data(), recno, 1), 0) << "insert " << recno;
            model_.emplace(key, recno);
        }
        keyed_[recno - 1] = !keyed_[recno - 1];
    }

    // Removes a random tenth of the records and rebuilds the index, as Pack does.
    void Pack() {
        ASSERT_EQ(NsxIndexUnlock(f.wa, Tag(), 1), 0);
        std::vector<std::vector<uint8_t>> kept;
        std::vector<Key> keptKeys;
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (rng_() % 10 != 0) {
                kept.push_back(f.engine.records[i]);
                keptKeys.push_back(keys_[i]);
            }
        }
        f.engine.records = kept;
        keys_ = keptKeys;
        keyed_.assign(keys_.size(), true);
        f.wa->recordCount = uint32_t(keys_.size());
        f.wa->recno = 0;
        ASSERT_EQ(GetFuncTable()->dbfOrderListRebuild(f.wa), 1);
        model_.clear();
        for (size_t i = 0; i < keys_.size(); ++i)
            model_.emplace(keys_[i], uint32_t(i + 1));
    }

    void Seek() {
        NSXTAG* tag = Tag();
        NsxPageUnpinAll(tag);
        const Key key =
            rng_() % 2 && !keys_.empty() ? keys_[RandomRecord() - 1] : KeyOf(NextValue(false));
        const int r = NsxSeek(tag, key.data(), tag->keyLength, 1);
        const auto it = model_.lower_bound({key, 0});
        if (it == model_.end()) {
            EXPECT_EQ(r, 3);
            return;
        }
        EXPECT_EQ(r, it->first == key ? 0 : 2);
        EXPECT_EQ(tag->recno, it->second);
    }

    void Skip() {
        if (model_.empty())
            return;
        NSXTAG* tag = Tag();
        NsxPageUnpinAll(tag);
        // Start near either end (where the key number is known) or anywhere.
        long number = long(rng_() % std::min<size_t>(model_.size(), 64));
        auto it = std::next(model_.begin(), number);
        if (rng_() % 2) {
            number = long(model_.size()) - 1 - long(rng_() % std::min<size_t>(model_.size(), 64));
            it = std::prev(model_.end(), long(model_.size()) - number);
        }
        if (rng_() % 2) {
            const uint32_t recno = RandomRecord();
            if (keyed_[recno - 1]) {
                it = model_.find({keys_[recno - 1], recno});
                number = -1;
            }
        }
        ASSERT_EQ(NsxKeyFind(tag, it->first.data(), it->second), it->second);
        if (number >= 0) {
            f.wa->recno = it->second;
            EXPECT_EQ(NsxKeyNumber(f.wa, tag), uint32_t(number + 1)) << "key number";
        }
        int n = int(rng_() % 11) - 5;
        if (rng_() % 8 == 0)
            n *= 97;
        if (n == 0)
            return;
        const uint32_t got = NsxKeySkip(tag, n, 1);
        // The model's entry n steps away, found by stepping (the set has no index).
        auto target = it;
        for (int i = 0; i < (n > 0 ? n : -n); ++i) {
            if (n > 0 ? ++target == model_.end() : target == model_.begin()) {
                EXPECT_EQ(got, 0u) << "skip " << n;
                return;
            }
            if (n < 0)
                --target;
        }
        ASSERT_EQ(got, target->second) << "skip " << n;
        EXPECT_TRUE(std::equal(tag->curKey, tag->curKey + tag->keyLength, target->first.begin()));
    }

    // A key inserted after a leaf's first entry is coded against the key actually before
    // it: its shared-prefix byte is the whole common prefix of the two keys, as coding from
    // the decoded key before it gives (the insertion takes it from the place seek instead).
    void CheckNewEntryCoding(uint32_t recno) {
        NSXTAG* tag = Tag();
        if (tag->depth < 0 || tag->recno != recno)
            return; // a split: the position is gone
        const NSXPATHLEVEL level = tag->path[tag->depth];
        if (level.index <= 1)
            return;
        const uint16_t kl = tag->keyLength;
        std::vector<uint8_t> prev(size_t(kl) + NSX_KEYBUF_EXTRA);
        NsxPredecessorKey(tag, tag->depth, prev.data());
        const NSXPAGEBUF* leaf = NsxPageRead(tag->index, level.page, 0, tag);
        ASSERT_NE(leaf, nullptr);
        const uint8_t* image = leaf->page;
        const uint8_t width = NsxLeafWidth(image);
        const uint32_t used = NsxLeafBytesUsed(image);
        uint32_t offset = NSX_LEAF_ENTRIES;
        for (uint16_t i = 1; i < level.index; ++i) {
            const uint16_t length =
                NsxLeafDecode(image + offset, used - offset, prev.data(), kl, width, tag->fill);
            ASSERT_GT(length, 0) << "record " << recno;
            offset += length;
        }
        ASSERT_EQ(offset, tag->leafOffset) << "record " << recno;
        uint16_t common = 0;
        while (common < kl && tag->curKey[common] == prev[common])
            ++common;
        const uint16_t length = NsxLeafEntryLength(image + offset, width);
        const uint16_t shared = length == width + 1u ? kl : image[offset + width + 1];
        ASSERT_EQ(shared, common) << "record " << recno;
    }

    void VerifyBatch(uint32_t step) {
        ASSERT_EQ(NsxIndexUnlock(f.wa, Tag(), 1), 0);
        std::vector<VerifiedTag> tags;
        VerifyOptions options;
        options.recordCount = uint32_t(keys_.size());
        const auto problems = NsxVerifyFile(f.index, options, &tags);
        ASSERT_TRUE(problems.empty()) << "step " << step << ": " << problems.front();
        ASSERT_EQ(tags.size(), 1u);
        ASSERT_EQ(tags[0].keys.size(), model_.size()) << "step " << step;
        auto it = model_.begin();
        for (const auto& [key, recno] : tags[0].keys) {
            ASSERT_TRUE(MakeKey(key) == it->first && recno == it->second)
                << "step " << step << ": record " << recno << " where the model has " << it->second;
            ++it;
        }
        EXPECT_TRUE(f.engine.errors.empty()) << "error " << f.engine.errors.front().error;
    }

    IndexFixture f;
    std::mt19937 rng_;
    std::set<Entry> model_;
    std::vector<Key> keys_;   // key of every record
    std::vector<bool> keyed_; // whether the tag holds it
    uint32_t appended_ = 0;
};

TEST_P(DifferentialTest, TagFollowsTheModel) {
    const Scenario& s = GetParam();
    const uint32_t batch = s.records / 6 + 1;
    uint32_t step = 0;
    bool packed = false;
    while (appended_ < s.records) {
        ++step;
        const int roll = int(rng_() % 100);
        if (roll < s.changeShare / 2) {
            if (!keys_.empty()) {
                ASSERT_NO_FATAL_FAILURE(Rewrite());
            }
        } else if (roll < s.changeShare) {
            if (!keys_.empty()) {
                ASSERT_NO_FATAL_FAILURE(DeleteOrReinsert());
            }
        } else if (roll < s.changeShare + 3) {
            ASSERT_NO_FATAL_FAILURE(Seek());
        } else if (roll < s.changeShare + 6) {
            ASSERT_NO_FATAL_FAILURE(Skip());
        } else {
            ASSERT_NO_FATAL_FAILURE(Append());
        }
        if (step % batch == 0) {
            ASSERT_NO_FATAL_FAILURE(VerifyBatch(step));
            // One pack half-way, while the table is still below 65,536 records.
            if (!packed && appended_ > s.records / 2) {
                packed = true;
                ASSERT_NO_FATAL_FAILURE(Pack());
                ASSERT_NO_FATAL_FAILURE(VerifyBatch(step));
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(VerifyBatch(step));
    if (s.records > 65535) {
        EXPECT_GT(keys_.size(), 65535u) << "the table passed 65,535 records";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DifferentialTest,
    ::testing::Values(Scenario{"DatesInOrder", false, true, 72000, 10, 20261214},
                      Scenario{"DatesAtRandom", false, false, 72000, 20, 4242},
                      Scenario{"NamesAtRandomWithManyDeletes", true, false, 12000, 60, 777}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
