// The query shapes: the rule for 0 in each lookup, byte and composite keys, fallback lists,
// positions at the edges, range searches, the three stepped-row forms, conditions, weighted
// picks with a scripted generator, path builders, and the iterator base and bit count.
#include "game/data/table_query.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/iterator_base.h"

namespace vesk {
namespace {

// Runs the query templates over small lists and arrays held by the tests, so an expected result is
// mostly a pointer into the test's own storage. Rec supplies the 64-bit key and Fixture wraps a
// vector of them in a record list for the lookup tests. The stepped-row, condition and
// weighted-pick helpers take plain arrays plus lambdas that read one field, and ScriptedRand makes
// the draw of a weighted pick predictable.
struct Rec {
    uint64_t key;
    uint32_t tag;
    static uint64_t GetKey(const Rec& r) { return r.key; }
};

// The list is set up only after the last push_back, because a growing vector moves its buffer and
// would leave the list pointing at freed memory. Pass the keys in ascending order for the searches
// by key; the tag keeps each record's starting position.
struct Fixture {
    explicit Fixture(std::vector<uint64_t> keys) {
        for (uint32_t i = 0; i < keys.size(); ++i) records.push_back({keys[i], i});
        list.Init(records.data(), static_cast<uint32_t>(records.size()));
    }
    std::vector<Rec> records;
    varo::TRecordList<Rec> list;
};

TEST(TableQuery, ZeroKeysAndKeyForms) {
    // 0x100000002 is the composite of high part 1 and low part 2, that is (1 << 32) | 2.
    Fixture f({0, 5, 0x100000002ull});
    EXPECT_EQ(FindById(f.list, 0), nullptr);  // id 0: no search
    EXPECT_EQ(FindByKey(f.list, 0), &f.records[0]);
    EXPECT_EQ(FindByByteKey(f.list, 0x100, false), &f.records[0]);  // the low byte is 0
    // With the last argument true a byte key of 0 is refused, although a record with key 0 exists;
    // 0x305 still passes because its low byte is 5.
    EXPECT_EQ(FindByByteKey(f.list, 0x100, true), nullptr);
    EXPECT_EQ(FindByByteKey(f.list, 0x305, true), &f.records[1]);
    EXPECT_EQ(FindComposite(f.list, 1, 2, true), &f.records[2]);
    // The flag refuses the zero high part here. Without it the composite of 0 and 5 is simply key
    // 5, which the second record holds.
    EXPECT_EQ(FindComposite(f.list, 0, 5, true), nullptr);
    EXPECT_EQ(FindComposite(f.list, 0, 5, false), &f.records[1]);

    Fixture second({7});
    EXPECT_EQ(FindWithFallback(f.list, second.list, 7), &second.records[0]);
    EXPECT_EQ(FindWithFallback(f.list, second.list, 5), &f.records[1]);

    EXPECT_EQ(GetAt(f.list, 2), &f.records[2]);
    EXPECT_EQ(GetAt(f.list, 3), nullptr);
    // 0x8001 lies outside the three records whether it is read as 32769 or as the signed value
    // -32767.
    EXPECT_EQ(GetAt16(f.list, 0x8001), nullptr);
    EXPECT_EQ(GetAt8(f.list, 1), &f.records[1]);
}

TEST(TableQuery, RangeSearchSkipsPositionsOutsideTheList) {
    // The keys are unsorted and 2 occurs twice, so the result tells where the search began: from
    // position 2 it finds record 3, and from -2 it skips the negative positions and finds record
    // 1. An empty range finds nothing, even though record 0 holds the wanted key 1.
    Fixture f({1, 2, 3, 2});
    auto key = [](const Rec& r) { return r.key; };
    EXPECT_EQ(FindInRange(f.list, 2, 5, 2, key), &f.records[3]);
    EXPECT_EQ(FindInRange(f.list, -2, 4, 2, key), &f.records[1]);
    EXPECT_EQ(FindInRange(f.list, 0, 0, 1, key), nullptr);
    EXPECT_EQ(FindInRange(f.list, 3, 1, 1, key), nullptr);
}

TEST(TableQuery, SteppedRowForms) {
    struct Step {
        int32_t threshold;
    };
    // Two rows share threshold 20, and a value of 20 must pick the later one, position 2. Below
    // the first threshold the clamped form falls back to row 0 while the strict form gives null.
    const Step rows[] = {{10}, {20}, {20}, {30}};
    auto threshold = [](const Step& s) { return s.threshold; };
    struct Case {
        int64_t value;
        int32_t position;  // -1: none
        int32_t clamped;
    };
    for (const Case c : {Case{5, -1, 0}, Case{10, 0, 0}, Case{19, 0, 0}, Case{20, 2, 2}, Case{99, 3, 3}}) {
        EXPECT_EQ(FindSteppedPosition(rows, 4, c.value, threshold), c.position) << c.value;
        EXPECT_EQ(FindSteppedRow(rows, 4, c.value, SteppedForm::kClamped, threshold), rows + c.clamped);
        const Step* strict = FindSteppedRow(rows, 4, c.value, SteppedForm::kStrict, threshold);
        EXPECT_EQ(strict, c.position >= 0 ? rows + c.position : nullptr);
    }
    // With no rows there is no first row to clamp to, so even the clamped form gives null.
    EXPECT_EQ(FindSteppedRow(rows, 0, 10, SteppedForm::kClamped, threshold), nullptr);
    EXPECT_EQ(FindSteppedPosition(rows, 0, 10, threshold), -1);
}

// A decoded condition of `kind` that pushes the literal `value`.
struct TestCondition {
    uint8_t bytes[11];
    // The pointer looks into this object's own bytes, so the TestCondition must outlive it; the
    // tests keep each one in a named local.
    const DecodedCondition* Get() const { return reinterpret_cast<const DecodedCondition*>(bytes); }
};
TestCondition MakeCondition(uint8_t kind, uint8_t value) {
    return TestCondition{{kind, 8, 0, 0, 6, 2, 50, 0, 0, 0, value}};
}

// Returns the scripted value modulo n and remembers n, so a test can check both the pick and the
// total weight it was drawn from. n must not be 0.
class ScriptedRand final : public varo::IRand {
public:
    explicit ScriptedRand(uint32_t value) : m_value(value) {}
    uint32_t Rand(uint32_t n) override {
        last = n;
        return m_value % n;
    }
    float RandFloat() override { return 0.0f; }
    uint32_t GetDrawCount() const override { return 0; }
    uint32_t last = 0;

private:
    uint32_t m_value;
};

TEST(TableQuery, ConditionsAndWeightedPicks) {
    const TestCondition holdsCode = MakeCondition(0, 1);
    const TestCondition failsCode = MakeCondition(0, 0);
    // Differs from holdsCode in its kind alone, so its refusal comes from the kind and not from
    // the value.
    const TestCondition foreignCode = MakeCondition(3, 1);
    const DecodedCondition& holds = *holdsCode.Get();
    const DecodedCondition& fails = *failsCode.Get();
    const DecodedCondition& foreignKind = *foreignCode.Get();
    EXPECT_TRUE(ConditionHolds(nullptr));
    EXPECT_TRUE(ConditionHolds(&holds));
    EXPECT_FALSE(ConditionHolds(&fails));
    EXPECT_FALSE(ConditionHolds(&foreignKind));

    struct Entry {
        const DecodedCondition* condition;
        uint32_t weight;
    };
    Entry entries[] = {{&fails, 50}, {nullptr, 3}, {&holds, 5}, {&foreignKind, 9}};
    auto condition = [](const Entry& e) { return e.condition; };
    auto weight = [](const Entry& e) { return e.weight; };
    EXPECT_EQ(PickFirstHolding(entries, 4, condition), &entries[1]);
    EXPECT_FALSE(AllConditionsHold(entries, 4, condition));
    EXPECT_TRUE(AllConditionsHold(entries + 1, 2, condition));
    // An empty set has no condition that fails, so it counts as holding.
    EXPECT_TRUE(AllConditionsHold(entries, 0, condition));
    EXPECT_TRUE(NoConditionHolds(entries + 3, 1, condition));

    // Holding weights 3 and 5: draws 0-2 pick the first, 3-7 the second.
    for (const auto& [draw, expected] : {std::pair{0u, 1}, {2u, 1}, {3u, 2}, {7u, 2}}) {
        ScriptedRand random(draw);
        EXPECT_EQ(PickWeighted(entries, 4, random, weight, condition), &entries[expected]) << draw;
        // The total is 3 + 5; the weights 50 and 9 of entries that do not hold stay out of it.
        EXPECT_EQ(random.last, 8u);
    }
    ScriptedRand random(0);
    // The only entry fails, so the total weight is 0 and the pick has to return before drawing:
    // ScriptedRand would divide by zero.
    EXPECT_EQ(PickWeighted(entries, 1, random, weight, condition), nullptr);  // nothing holds
}

TEST(TableQuery, PathBuildersAndSmallHelpers) {
    char out[16];
    EXPECT_TRUE(BuildTablePath(out, sizeof out, "chr/", "c001.bin"));
    EXPECT_STREQ(out, "chr/c001.bin");
    // Marks the buffer so that a write by either of the two failing calls would show. The full
    // path needs 13 bytes with its terminator, which fits in 16 but not in 8.
    out[0] = 'x';
    EXPECT_FALSE(BuildTablePath(out, sizeof out, "chr/", nullptr));
    EXPECT_FALSE(BuildTablePath(out, 8, "chr/", "c001.bin"));  // does not fit: nothing written
    EXPECT_EQ(out[0], 'x');

    EXPECT_EQ(util::CountBits(0), 0u);
    EXPECT_EQ(util::CountBits(0xFFFFFFFFu), 32u);
    EXPECT_EQ(util::CountBits(0x80000001u), 2u);
    EXPECT_EQ(util::CountBits(0x00F0F00Fu), 12u);
    int container = 0;
    util::CIteratorBase it(&container, 7);
    it.Reset();
    EXPECT_EQ(it.GetPosition(), 0);
    EXPECT_EQ(it.GetContainer(), &container);

    Fixture f({1, 2});
    // Set by hand so that the check below proves ResetList clears the mark as well as the pointer.
    f.list.m_sorted = 1;
    ResetList(f.list);
    EXPECT_EQ(f.list.m_pRecords, nullptr);
    EXPECT_EQ(f.list.m_sorted, 0);
}

}  // namespace
}  // namespace vesk
