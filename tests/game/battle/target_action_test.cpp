// Actions on targets by id through the target manager's sorted entries.
#include "game/battle/target_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vesk {
namespace {

// Records the kinds it is asked for and answers with `answer`.
struct FakeTarget : ITargetObject {
    bool answer = true;
    std::vector<int> kinds;
    bool Action(uint8_t kind) override {
        kinds.push_back(kind);
        return answer;
    }
};

TEST(TargetAction, ActsOnlyOnTheEntryWithTheId) {
    CTargetManager manager;
    FakeTarget low, high, refusing;
    refusing.answer = false;
    EXPECT_FALSE(manager.DoAction(9, 0));  // empty manager
    // Added out of order; ids compare unsigned.
    ASSERT_TRUE(manager.Add(0x80000000u, &high));
    ASSERT_TRUE(manager.Add(5, &low));
    ASSERT_TRUE(manager.Add(70, &refusing));
    ASSERT_TRUE(manager.Add(12, nullptr));  // a proxy that holds no target
    EXPECT_FALSE(manager.Add(5, &high));  // the id is taken

    struct Case {
        uint8_t kind;
        uint32_t id;
        bool done;
        FakeTarget* target;
    };
    const Case cases[] = {
        {9, 5, true, &low},
        {0xFF, 0x80000000u, true, &high},
        {9, 70, false, &refusing},
        {9, 12, false, nullptr},
        {9, 0, false, nullptr},
        {9, 6, false, nullptr},
        {9, 0xFFFFFFFFu, false, nullptr},
    };
    for (const Case& c : cases) {
        const size_t before[3] = {low.kinds.size(), high.kinds.size(), refusing.kinds.size()};
        EXPECT_EQ(manager.DoAction(c.kind, c.id), c.done) << c.id;
        FakeTarget* all[3] = {&low, &high, &refusing};
        for (int t = 0; t < 3; ++t) {
            const size_t calls = all[t]->kinds.size() - before[t];
            EXPECT_EQ(calls, all[t] == c.target ? 1u : 0u) << c.id;
            if (all[t] == c.target) EXPECT_EQ(all[t]->kinds.back(), c.kind);  // the kind unchanged
        }
    }
}

TEST(TargetAction, FullManagerKeepsItsEntriesSortedAndFindable) {
    auto manager = std::make_unique<CTargetManager>();
    FakeTarget target;
    // Ids added in a scrambled order: every one stays findable by bisection.
    for (uint32_t i = 0; i < 256; ++i) ASSERT_TRUE(manager->Add((i * 97u) % 256u * 3u + 1u, &target));
    EXPECT_EQ(manager->GetCount(), 256);
    EXPECT_FALSE(manager->Add(100000, &target));
    for (int16_t i = 1; i < manager->GetCount(); ++i) {
        EXPECT_LT(manager->GetEntry(i - 1).id, manager->GetEntry(i).id);
    }
    for (uint32_t k = 0; k < 256; ++k) {
        ASSERT_NE(manager->Find(k * 3u + 1u), nullptr) << k;
        EXPECT_EQ(manager->Find(k * 3u + 2u), nullptr) << k;
    }
    EXPECT_TRUE(manager->Remove(1));
    EXPECT_FALSE(manager->Remove(1));
    EXPECT_FALSE(manager->DoAction(9, 1));
    EXPECT_TRUE(manager->DoAction(9, 4));
    EXPECT_TRUE(manager->Add(100000, &target));
}

}  // namespace
}  // namespace vesk
