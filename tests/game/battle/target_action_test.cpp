// Actions on targets by id through the target manager's entries.
#include "game/world/objects/target_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vesk {
namespace {

// Records the modes it is asked for and answers with `answer`.
struct FakeTarget : ITargetObject {
    bool answer = true;
    std::vector<int> kinds;
    uint8_t GetTargetKind() const override { return 1; }
    const varo::TVector3* GetTargetPosition() const override { return nullptr; }
    bool IsTargetEnabled() const override { return true; }
    // The kind widens from uint8_t to int when stored, so 0xFF is recorded as 255 and not as a
    // negative number.
    bool DoTargetAction(uint8_t kind) override {
        kinds.push_back(kind);
        return answer;
    }
};

TEST(TargetAction, ActsOnlyOnTheEntryWithTheId) {
    auto manager = std::make_unique<CTargetManager>();
    FakeTarget low, high, refusing;
    refusing.answer = false;
    EXPECT_FALSE(manager->DoAction(9, 0));  // empty manager
    const uint32_t lowId = manager->Add(&low);
    const uint32_t refusingId = manager->Add(&refusing);
    // Added last on purpose: ids rise with each addition, so highId + 1 in the table below belongs
    // to no entry.
    const uint32_t highId = manager->Add(&high);
    EXPECT_EQ(manager->Add(nullptr), 0u);
    ASSERT_NE(lowId, 0u);

    struct Case {
        uint8_t kind;
        uint32_t id;
        // `done` is the expected return value; `target` is the one fake that must be called, null
        // when none may be.
        bool done;
        FakeTarget* target;
    };
    // The refusing row expects false although its target is called, which tells a refusal apart
    // from an id with no entry.
    const Case cases[] = {
        {9, lowId, true, &low},
        {0xFF, highId, true, &high},
        {9, refusingId, false, &refusing},
        {9, 0, false, nullptr},
        {9, highId + 1, false, nullptr},
        {9, 0xFFFFFFFFu, false, nullptr},
    };
    for (const Case& c : cases) {
        // The fakes keep their records across rows, so calls are counted as a difference: in the
        // second row low already holds one kind and must gain none.
        const size_t before[3] = {low.kinds.size(), high.kinds.size(), refusing.kinds.size()};
        EXPECT_EQ(manager->DoAction(c.kind, c.id), c.done) << c.id;
        FakeTarget* all[3] = {&low, &high, &refusing};
        for (int t = 0; t < 3; ++t) {
            const size_t calls = all[t]->kinds.size() - before[t];
            EXPECT_EQ(calls, all[t] == c.target ? 1u : 0u) << c.id;
            if (all[t] == c.target) { EXPECT_EQ(all[t]->kinds.back(), c.kind); }  // the kind unchanged
        }
    }
}

TEST(TargetAction, EveryEntryOfAFullManagerIsFoundByItsId) {
    auto manager = std::make_unique<CTargetManager>();
    FakeTarget target;
    std::vector<uint32_t> ids;
    // The same object is added 256 times; duplicates are not merged, and each addition gets its
    // own entry and id.
    for (int i = 0; i < 256; ++i) ids.push_back(manager->Add(&target));
    EXPECT_EQ(manager->GetCount(), 256);
    EXPECT_EQ(manager->Add(&target), 0u);
    for (uint32_t id : ids) {
        // Stops the test on a null entry, since the next line dereferences it.
        ASSERT_NE(manager->Find(id), nullptr) << id;
        EXPECT_EQ(manager->Find(id)->GetId(), id);
    }
    // The refused addition above left no entry behind under the following id.
    EXPECT_EQ(manager->Find(ids.back() + 1), nullptr);
    EXPECT_TRUE(manager->DoAction(9, ids[100]));
}

}  // namespace
}  // namespace vesk
