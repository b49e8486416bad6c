// The game-data container and root: every slot bound by the hash of its name with its class's
// load callback, the event resources' names, a named-resource list too small for all, tables of
// one class that stay independent, a shutdown that removes exactly the root's entries even
// with a foreign entry registered in between, and a partial unbinding that keeps the earlier ones.
#include "game/save/game_data_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/registered_resource.h"
#include "engine/file/res_data_registry.h"
#include "engine/foundation/hash.h"
#include "tests/support/peek/game/data/game_data_root_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

class GameDataRootTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = varo::SetResDataRegistry(&m_registry); }
    void TearDown() override {
        ReleasePlayDataParts(m_root);
        EXPECT_EQ(m_registry.GetCount(), m_foreign);
        m_registry.Release();
        varo::SetResDataRegistry(m_previous);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    void CreateRegistry(uint32_t capacity) {
        m_registry.SetEqualKeyFirst(false);
        ASSERT_TRUE(m_registry.Create(7, capacity, true));
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7, 14}};
    varo::CResDataRegistry m_registry;
    varo::CResDataRegistry* m_previous = nullptr;
    GameDataRoot m_root;
    uint32_t m_foreign = 0;
};

TEST_F(GameDataRootTest, EverySlotIsBoundByTheHashOfItsName) {
    CreateRegistry(512);
    ASSERT_TRUE(BindGameTextResources(m_root));
    EXPECT_EQ(m_root.GetBindingCount(), 216u);

    // The last entry appended is the last event resource.
    const varo::CResData* last = varo::FindResource("RES_DATA_MULTI_NAME(EventMotByLanguage, 3)"_h);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last, m_root.m_eventMotions[3]);
    EXPECT_EQ(*m_registry.GetElementAt(vesk::GameDataRootPeek::GetLastBoundIndex(m_root)), last);
    EXPECT_STREQ(GetEventResourceName(1, 2), "RES_DATA_MULTI_NAME(EventText, 2)");

    // Fixed slots: "ItemConfig" is slot 33, "LocalityConfig" the last.
    EXPECT_EQ(static_cast<uint32_t>(GameDataSlot::ItemConfig), 33u);
    EXPECT_EQ(varo::FindResource("ItemConfig"_h), m_root.GetSlot(GameDataSlot::ItemConfig));
    EXPECT_EQ(varo::FindResource("LocalityConfig"_h), m_root.m_slots[193]);
    EXPECT_EQ(varo::FindResource("SystemText"_h), &m_root.GetContainer()->SystemText);

    // "CharaClothChange" has the class and callback of "CharaModelChange", but its own object.
    varo::CResData* cloth = varo::FindResource("CharaClothChange"_h);
    varo::CResData* model = varo::FindResource("CharaModelChange"_h);
    EXPECT_EQ(cloth, m_root.m_slots[16]);
    EXPECT_NE(cloth, model);
    EXPECT_EQ(cloth->GetLoadFn(), GDSCharaModelChange::GetLoadCallback());
    EXPECT_EQ(model->GetLoadFn(), cloth->GetLoadFn());
    EXPECT_EQ(varo::FindResource("SystemText"_h)->GetLoadFn(), varo::CResText::GetLoadCallback());

    // Fresh tables: not loaded, nothing pending, nothing found.
    for (varo::CResData* table : m_root.m_slots) {
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->IsLoaded());
        EXPECT_FALSE(table->IsLoadPending());
        EXPECT_EQ(table->GetRefCount(), 0u);
    }
    EXPECT_EQ(m_root.GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig)->FindQuestRecord(1), nullptr);

    // The play parts point into the container; the slot block was numbered.
    EXPECT_EQ(m_root.m_playParts[9], &m_root.GetContainer()->battleOutcome);
    EXPECT_EQ(m_root.GetContainer()->battleOutcome.firstIndex[9], 9);
    EXPECT_NE(m_root.GetContainer()->areaPath.walkers, nullptr);
}

TEST_F(GameDataRootTest, AListTooSmallBindsWhatFits) {
    CreateRegistry(100);
    ASSERT_TRUE(BindGameTextResources(m_root));
    EXPECT_EQ(m_root.GetBindingCount(), 100u);
    EXPECT_NE(m_root.m_slots[99]->GetLoadFn(), nullptr);
    // Past the point of exhaustion: reachable through the slot, without a callback or a name.
    EXPECT_EQ(m_root.m_slots[100]->GetLoadFn(), nullptr);
    EXPECT_EQ(varo::FindResource("LocalityConfig"_h), nullptr);
    EXPECT_EQ(m_root.m_eventData[0]->GetLoadFn(), nullptr);
}

TEST_F(GameDataRootTest, ShutdownRemovesExactlyTheRootsEntries) {
    CreateRegistry(512);
    ASSERT_TRUE(BindGameTextResources(m_root));
    // A foreign resource (a menu object) registers between the root's bindings.
    GDSTextMap foreign;
    ASSERT_GE(varo::RegisterNamedResource(&foreign, "MenuObject"_h), 0);
    m_foreign = 1;
    ASSERT_TRUE(BindQuestTriggerTable(m_root, m_root.GetQuestTrigger(103), "qsa007"_h));
    EXPECT_EQ(m_root.GetBindingCount(), 217u);
    EXPECT_EQ(varo::FindResource("qsa007"_h), m_root.GetQuestTrigger(103));
    EXPECT_EQ(m_root.GetQuestTrigger(103)->GetLoadFn(), GDSTriggerConfig::GetLoadCallback());

    ReleasePlayDataParts(m_root);
    EXPECT_EQ(m_root.GetBindingCount(), 0u);
    EXPECT_EQ(m_root.GetContainer(), nullptr);
    EXPECT_EQ(m_registry.GetCount(), 1u);
    EXPECT_EQ(varo::FindResource("MenuObject"_h), &foreign);
    EXPECT_EQ(varo::FindResource("qsa007"_h), nullptr);
    varo::RemoveNamedResource(&foreign);
    m_foreign = 0;
}

TEST_F(GameDataRootTest, UnbindAfterRemovesOnlyTheLaterEntries) {
    CreateRegistry(512);
    ASSERT_TRUE(BindGameTextResources(m_root));
    const uint32_t base = m_root.GetBindingCount();
    ASSERT_TRUE(BindQuestTriggerTable(m_root, m_root.GetQuestTrigger(0), "qsb000"_h));
    ASSERT_TRUE(BindQuestTriggerTable(m_root, m_root.GetQuestTrigger(1), "qsb001"_h));

    m_root.UnbindAfter(base);
    EXPECT_EQ(m_root.GetBindingCount(), base);
    EXPECT_EQ(m_registry.GetCount(), base);
    EXPECT_EQ(varo::FindResource("qsb000"_h), nullptr);
    EXPECT_EQ(varo::FindResource("qsb001"_h), nullptr);
    EXPECT_EQ(varo::FindResource("ItemConfig"_h), m_root.GetSlot(GameDataSlot::ItemConfig));
    // Bound again under its name, as the next request of the quest triggers does.
    ASSERT_TRUE(BindQuestTriggerTable(m_root, m_root.GetQuestTrigger(0), "qsb000"_h));
    EXPECT_EQ(varo::FindResource("qsb000"_h), m_root.GetQuestTrigger(0));
}

TEST_F(GameDataRootTest, TablesOfOneClassAreIndependent) {
    CreateRegistry(512);
    ASSERT_TRUE(BindGameTextResources(m_root));
    GameDataTableSet* set = m_root.GetContainer();
    // Two slots of the flag class: loading one leaves the other alone.
    cfgw::Writer w;
    w.Entry("FLAG_INFO").Int(0);
    w.Entry("FLAG_INFO_PARAM_LIST_BEG").Int(1);
    w.Entry("FLAG_INFO_PARAM").Int(3).Hash("F");
    std::vector<uint8_t> image = w.Build();
    const auto size = static_cast<uint32_t>(image.size());
    varo::CResData* flags = &set->FlagConfig;
    ASSERT_TRUE(flags->GetLoadFn()(14, flags, image.data(), size));
    EXPECT_TRUE(set->FlagConfig.IsLoaded());
    const uint32_t f = varo::CalcNameHash("F");
    EXPECT_NE(set->FlagConfig.FindFlagInList(0, &f), nullptr);
    EXPECT_FALSE(set->MapFlagConfig.IsLoaded());
    // A second load of a loaded table is refused; a release empties only that table.
    EXPECT_FALSE(flags->GetLoadFn()(14, flags, image.data(), size));
    set->FlagConfig.Release();
    EXPECT_FALSE(set->FlagConfig.IsLoaded());
    ASSERT_TRUE(flags->GetLoadFn()(14, flags, image.data(), size));
    // Refusals: no data, size 0, area 0.
    varo::CResData* map = &set->MapFlagConfig;
    EXPECT_FALSE(map->GetLoadFn()(14, map, nullptr, 4));
    EXPECT_FALSE(map->GetLoadFn()(14, map, image.data(), 0));
    EXPECT_FALSE(map->GetLoadFn()(0, map, image.data(), size));
    EXPECT_FALSE(set->MapFlagConfig.IsLoaded());
}

}  // namespace
}  // namespace vesk
