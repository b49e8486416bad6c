#include "engine/input/input_override.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Sets come from their own area here, so the mappings' blocks (area 7) are not counted with them.
constexpr uint8_t kSetArea = 14;

INPUT_CMD_INFO Entry(uint32_t action, uint32_t alias, uint8_t bit, uint8_t tag = 0) {
    INPUT_CMD_INFO e{};
    e.actionHash = action;
    e.aliasHash = alias;
    e.actionBit = bit;
    e.padNumber = tag;  // tells copies of the player's entries from the mapping's
    return e;
}

struct Seen {
    uint32_t action, key;
    uint8_t bit, tag;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Entries(const InputOverrideSet* set) {
    std::vector<Seen> out;
    for (uint32_t i = 0; set && i < set->count; ++i) {
        const INPUT_CMD_INFO& e = set->entries[i];
        out.push_back({e.actionHash, e.aliasHash, e.actionBit, e.padNumber});
    }
    return out;
}

class InputOverrideTest : public testing::Test {
protected:
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        entries[kSetArea] = &setArea;
        entries[kAreaConstant] = &mappingArea;
        entries[kAreaTemporary] = &temporary;
        InstallAllocatorTable(entries);
        GetInputOverrideManager().SetAllocatorId(kSetArea);
    }
    void TearDown() override {
        GetInputOverrideManager().RemoveAllInputOverrides();
        mappings.clear();
        EXPECT_EQ(mappingArea.LiveBlocks(), 0u);
        EXPECT_EQ(GetInputOverrideSetList().count, 0u);
        EXPECT_EQ(GetInputMergeList().count, 0u);
        EXPECT_EQ(setArea.LiveBlocks(), 0u);
        EXPECT_EQ(temporary.LiveBlocks(), 0u);
        ResetAllAllocators();
    }

    // A control resource named `id` holding the entries (group mask 0x1234, priority 77).
    const CResInputCtrl& Mapping(uint32_t id, std::vector<INPUT_CMD_INFO> entries) {
        CResInputCtrl& mapping = mappings.emplace_back();
        mapping.SetNameHash(id);
        EXPECT_TRUE(mapping.SetData({id, 0x1234, 77, static_cast<uint32_t>(entries.size()), entries.data()}));
        return mapping;
    }
    InputOverrideSet* Apply(const CResInputCtrl& mapping, const std::vector<INPUT_CMD_INFO>& player) {
        return GetInputOverrideManager().ApplyInputOverride(&mapping, player.data(),
                                                            static_cast<uint32_t>(player.size()));
    }

    enum : uint32_t { A = 0xA, B = 0xB, C = 0xC };
    test::TestAllocator setArea{"CONSTANT"};
    test::TestAllocator temporary{"TEMPORARY"};
    test::TestAllocator mappingArea{"CONSTANT"};
    std::deque<CResInputCtrl> mappings;
};

TEST_F(InputOverrideTest, PlayerEntriesReplaceTheirKeyPairsOnly) {
    const CResInputCtrl& mapping = Mapping(5, {Entry(A, 1, 0), Entry(B, 1, 1), Entry(B, 2, 2)});
    // (B, 2) takes the mapping's bit 2; (C, 1) has no key pair in the mapping and is dropped.
    const std::vector<INPUT_CMD_INFO> player = {Entry(B, 2, 40, 9), Entry(C, 1, 41, 9)};
    InputOverrideSet* set = Apply(mapping, player);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Entries(set), (std::vector<Seen>{{A, 1, 0, 0}, {B, 1, 1, 0}, {B, 2, 2, 9}}));
    EXPECT_EQ(set->built, 1);
    EXPECT_EQ(set->sourceId, 5u);
    EXPECT_EQ(set->groupMask, 0x1234u);
    EXPECT_EQ(set->priority, 77);
    EXPECT_EQ(set->allocatorId, kSetArea);
    EXPECT_EQ(GetInputOverrideManager().FindInputOverride(5), set);
    EXPECT_EQ(GetInputOverrideManager().FindInputOverride(6), nullptr);
    EXPECT_EQ(set->FindEntry(B), &set->entries[1]);
    EXPECT_EQ(set->FindEntry(C), nullptr);
    EXPECT_EQ(temporary.LiveBlocks(), 0u);  // the merge nodes went back at once
}

TEST_F(InputOverrideTest, KeyPairsExpandOnceAndMergesAccumulate) {
    // Two mapping entries share (A, 1): one player entry for it gives one merged entry; two
    // player entries for one key pair give both.
    const CResInputCtrl& mapping =
        Mapping(9, {Entry(A, 1, 3), Entry(A, 1, 4), Entry(B, 1, 5), Entry(C, 7, 6)});
    InputOverrideSet* set = Apply(mapping, {Entry(A, 1, 0, 1), Entry(C, 7, 0, 1), Entry(C, 7, 0, 2)});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Entries(set), (std::vector<Seen>{{A, 1, 3, 1}, {B, 1, 5, 0}, {C, 7, 6, 1}, {C, 7, 6, 2}}));

    // A later merge starts from the merged entries, not from the mapping.
    EXPECT_EQ(Apply(mapping, {Entry(B, 1, 0, 3)}), set);
    EXPECT_EQ(Entries(set), (std::vector<Seen>{{A, 1, 3, 1}, {B, 1, 5, 3}, {C, 7, 6, 1}, {C, 7, 6, 2}}));
    // An empty player array keeps the previous result.
    EXPECT_EQ(Apply(mapping, {}), set);
    EXPECT_EQ(Entries(set).size(), 4u);
    EXPECT_EQ(GetInputOverrideSetList().count, 1u);
    EXPECT_EQ(setArea.LiveBlocks(), 2u);  // the set and its entries, nothing left behind
}

TEST_F(InputOverrideTest, MergeForAnotherMappingChangesNothing) {
    const CResInputCtrl& mapping = Mapping(1, {Entry(A, 1, 0)});
    InputOverrideSet* set = Apply(mapping, {});
    ASSERT_NE(set, nullptr);
    const INPUT_CMD_INFO* before = set->entries;
    const CResInputCtrl& other = Mapping(2, {Entry(A, 1, 0)});
    EXPECT_FALSE(set->Merge(&other, nullptr, 0, kSetArea));
    EXPECT_EQ(set->entries, before);
    EXPECT_EQ(set->sourceId, 1u);
    EXPECT_EQ(set->built, 1);
}

TEST_F(InputOverrideTest, FailedMergesRemoveTheSet) {
    // No base entries: the merge yields nothing and the new set is removed again.
    const CResInputCtrl& empty = Mapping(3, {});
    EXPECT_EQ(Apply(empty, {Entry(A, 1, 0)}), nullptr);
    EXPECT_EQ(GetInputOverrideSetList().count, 0u);
    EXPECT_EQ(setArea.LiveBlocks(), 0u);

    const CResInputCtrl& mapping = Mapping(4, {Entry(A, 1, 0)});
    // The merged array cannot be had (second allocation of the area).
    setArea.FailAfter(1);
    EXPECT_EQ(Apply(mapping, {}), nullptr);
    setArea.SetFailing(false);
    EXPECT_EQ(GetInputOverrideSetList().count, 0u);
    // The merge nodes cannot be had.
    temporary.SetFailing(true);
    EXPECT_EQ(Apply(mapping, {}), nullptr);
    temporary.SetFailing(false);
    // The set itself cannot be had.
    setArea.SetFailing(true);
    EXPECT_EQ(Apply(mapping, {}), nullptr);
    setArea.SetFailing(false);
    EXPECT_EQ(GetInputOverrideSetList().count, 0u);
    EXPECT_EQ(setArea.LiveBlocks(), 0u);
}

TEST_F(InputOverrideTest, SetsAreRemovedByIdAndReleasedToEmpty) {
    const CResInputCtrl& m1 = Mapping(1, {Entry(A, 1, 0)});
    InputOverrideSet* s1 = Apply(m1, {});
    const CResInputCtrl& m2 = Mapping(2, {Entry(B, 1, 0)});
    InputOverrideSet* s2 = Apply(m2, {});
    const CResInputCtrl& m3 = Mapping(3, {Entry(C, 1, 0)});
    InputOverrideSet* s3 = Apply(m3, {});
    ASSERT_TRUE(s1 && s2 && s3);
    EXPECT_EQ(GetInputOverrideSetList().first, s1);
    EXPECT_EQ(GetInputOverrideSetList().last, s3);

    GetInputOverrideManager().RemoveInputOverride(2);
    EXPECT_EQ(s1->next, s3);
    EXPECT_EQ(s3->prev, s1);
    EXPECT_EQ(GetInputOverrideSetList().count, 2u);
    GetInputOverrideManager().RemoveInputOverride(2);  // gone already: nothing happens
    EXPECT_EQ(GetInputOverrideSetList().count, 2u);

    s1->Release();
    EXPECT_EQ(s1->entries, nullptr);
    EXPECT_EQ(s1->built, 0);
    EXPECT_EQ(s1->FindEntry(A), nullptr);
    EXPECT_EQ(s1->next, s3);  // the links stay

    // A chain refuses to unlink from an empty list or a node that is not in it.
    InputMergeList chain;
    InputMergeNode a{}, b{};
    EXPECT_FALSE(chain.Unlink(&a));
    chain.AppendCleared(&a);
    EXPECT_FALSE(chain.Unlink(&b));
    EXPECT_TRUE(chain.Unlink(&a));
    EXPECT_EQ(chain.count, 0u);
}

}  // namespace
}  // namespace varo
