// The battle item list: which items it lists and in what order, the empty list's text, and the
// use of the cursor's item on the controlled character.
#include "game/menu/battle/battle_item_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/data/items/item_config.h"
#include "game/save/items/inventory_status.h"
#include "game/field/hud/world_hud.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A battle side that records what the list asked of it.
class BattleItemUseDouble final : public IBattleItemUse {
public:
    // The actor is filled in even when the answer is no, so the list has to go by the return value
    // and not by what it finds in the output.
    bool FindActor(BATTLE_ITEM_ACTOR& out) const override {
        out = {7, 3, "hero"_h};
        return hasActor;
    }
    // The question is noted before the answer is given, so an empty "asked" proves that the list
    // never got as far as the battle side.
    bool CanUse(uint32_t itemId, const BATTLE_ITEM_ACTOR&) const override {
        asked.push_back(itemId);
        return usable;
    }
    // An attempt is recorded whether or not it works: "used" counts calls, not successes.
    bool Use(uint32_t itemId, const BATTLE_ITEM_ACTOR& actor) const override {
        used.push_back(itemId);
        EXPECT_EQ(actor.charaHandle, 7u);
        return useWorks;
    }
    bool hasActor = true;
    bool usable = true;
    bool useWorks = true;
    // Mutable because the interface's methods are const and still have to leave a record.
    mutable std::vector<uint32_t> asked;
    mutable std::vector<uint32_t> used;
};

// Consumables "herb" (sub-kind 1), "tonic" (2), "meal" (3), "veil" (1, hidden) and the weapon
// "sword".
class BattleItemViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_consume = {Consume("herb", 1), Consume("tonic", 2), Consume("meal", 3), Consume("veil", 1)};
        // Position 3 is "veil". It shares sub-kind 1 with "herb", so only this flag can keep it
        // off the list.
        m_consume[3].header.flag1 = 1;
        m_equipment.resize(1);
        m_equipment[0].header = Header("sword", kItemEquipment, 60);
        // The number in each entry is a position within the array of its own kind, which is why
        // "sword" starts again at 0.
        m_index = {{"herb"_h, 0, kItemConsume},  {"tonic"_h, 1, kItemConsume},   {"meal"_h, 2, kItemConsume},
                   {"veil"_h, 3, kItemConsume},  {"sword"_h, 0, kItemEquipment}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), static_cast<uint32_t>(m_consume.size()));
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        view = std::make_unique<CMenuBattleItemView>();
        view->SetItemUse(&use);
    }
    // The view goes while the item table still has its lists, and the lists are cleared while the
    // vectors they were set up from still exist.
    void TearDown() override {
        view.reset();
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    // Names are numbered from 1 in the order of the calls, "herb" 1 to "sword" 5, because the
    // record is pushed before the size is read. Each sits in its own allocation, so nameText stays
    // valid when m_names grows.
    ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        h.stackMax = 99;
        m_names.push_back(std::make_unique<varo::NounInfoRecord>());
        m_names.back()->number = static_cast<uint16_t>(m_names.size());
        h.nameText = m_names.back().get();
        return h;
    }
    ItemConsumeRecord Consume(const char* id, uint8_t subKind) {
        ItemConsumeRecord r{};
        r.header = Header(id, kItemConsume, subKind);
        return r;
    }
    CGDDInventoryStatus& Inventory() { return data.Data().inventoryStatus; }
    void Add(const char* id, uint32_t count) { Inventory().AddItem(varo::CalcNameHash(id), count, nullptr); }
    uint32_t Held(const char* id) { return Inventory().GetItemCount(varo::CalcNameHash(id), false, false); }
    // Rows carry inventory handles, not item ids, so every listed handle must still resolve to a
    // record when this is called.
    std::vector<uint32_t> Listed() {
        std::vector<uint32_t> ids;
        for (const VS_INVINFO_MENU* record : view->Items())
            ids.push_back(Inventory().GetRecordOfHandle(record->handle)->item_id_crc);
        return ids;
    }

    test::PlayDataRootFixture data;
    std::vector<std::unique_ptr<varo::NounInfoRecord>> m_names;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    BattleItemUseDouble use;
    std::unique_ptr<CMenuBattleItemView> view;
};

TEST_F(BattleItemViewTest, OnlyVisibleConsumablesOfTheFirstTwoKindsAreListedInTableOrder) {
    Add("sword", 1);
    // "tonic" goes in before "herb" so that the order of acquisition differs from the expected
    // table order.
    Add("tonic", 2);
    Add("meal", 1);
    Add("veil", 1);
    Add("herb", 3);
    view->RebuildList(false);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{"herb"_h, "tonic"_h}));
    // Before the first showing the index equals the item count, one past the last row; for an
    // empty list that gives 0.
    EXPECT_EQ(view->GetShownIndex(), 2);  // nothing shown yet
}

TEST_F(BattleItemViewTest, AnEmptyListShowsItsTextOnceAndTheDecideDoesNothing) {
    Add("sword", 1);
    view->RebuildList(false);
    ASSERT_EQ(view->GetItemCount(), 0);
    EXPECT_EQ(view->GetShownIndex(), 0);
    varo::CMenuLayerObject list;
    // The first update moves the shown index from 0 to -1 and reports a change; the second finds
    // -1 and reports none.
    EXPECT_TRUE(view->OnUpdate(list));
    EXPECT_EQ(view->GetShownIndex(), -1);
    EXPECT_FALSE(view->OnUpdate(list));  // once
    EXPECT_FALSE(view->UseSelectedItem());
    EXPECT_TRUE(use.asked.empty());
}

TEST_F(BattleItemViewTest, TheCursorsItemIsUsedOnceOrKeptWhenItCannotActOrTheUseFails) {
    Add("herb", 3);
    Add("tonic", 1);
    view->RebuildList(false);
    view->Scroll().cursorRow = 1;  // on "tonic"

    use.usable = false;  // cannot act on the character: the item stays
    // True means that there was an item under the cursor, not that it was used: a refusal, a
    // failed use and a missing character all answer the same.
    EXPECT_TRUE(view->UseSelectedItem());
    EXPECT_EQ(use.asked, (std::vector<uint32_t>{"tonic"_h}));
    EXPECT_TRUE(use.used.empty());
    EXPECT_EQ(Held("tonic"), 1u);

    use.usable = true;
    use.useWorks = false;  // the use failed: nothing is taken
    EXPECT_TRUE(view->UseSelectedItem());
    EXPECT_EQ(Held("tonic"), 1u);

    use.useWorks = true;
    view->Scroll().cursorRow = 0;  // "herb": exactly one of three goes, and the log tells it
    // The log entry goes into the current world's queue, so a world with initialised queues must
    // be in place before the successful use.
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = GetScnGameWorld();
    SetScnGameWorld(world.get());
    InitInfoQueues(*world);
    EXPECT_TRUE(view->UseSelectedItem());
    EXPECT_EQ(use.used.back(), "herb"_h);
    EXPECT_EQ(Held("herb"), 2u);
    uint32_t logs = 0;
    for (const INFO_QUEUE_ENTRY* e = world->GetInfoQueue(kInfoQueueAnnounceLog).pending; e != nullptr; e = e->next) {
        const auto* message = static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data);
        // Other entries may share the queue; only those of kind 13 with a message are counted.
        if (e->kind != 13 || message == nullptr) continue;
        ++logs;
        EXPECT_EQ(message->values[0], "sysmes_announce_log_use_item"_h.value);
        EXPECT_EQ(message->values[2], "herb"_h.value);
        // The amount used, neither the 3 held before nor the 2 left.
        EXPECT_EQ(message->values[3], 1u);
    }
    // Without this count the checks in the loop would pass on an empty queue.
    EXPECT_EQ(logs, 1u);
    // The global pointer is put back before the world is destroyed, so it never points at a freed
    // one.
    SetScnGameWorld(previousWorld);
    world.reset();

    use.hasActor = false;  // no controlled character in the battle: nothing is used
    // "used" already holds the failed "tonic" and the "herb", so the check compares sizes instead
    // of expecting it empty.
    const size_t before = use.used.size();
    EXPECT_TRUE(view->UseSelectedItem());
    EXPECT_EQ(use.used.size(), before);
    EXPECT_EQ(Held("herb"), 2u);
}

}  // namespace
}  // namespace vesk
