// The curse removal list: prices from the cost tables, the cursed equipment of a tab in its sort
// order, the refusal kinds, the payment and the removal of the curse of the item paid for, the
// nothing-left message, the removal counter's limit and the sort choice kept in its flag.
#include "game/menu/kingdom/disenchant_list_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/disenchant_config.h"
#include "game/menu/game_screens.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/play_data.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/peek/game/menu/kingdom/disenchant_list_view_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Script answers of the screen, set by the test.
class TestDisenchantView : public CMenuDisenchantListView {
public:
    // By default the limit is above the highest rarity in the fixture, 3, so no piece is refused
    // for its rarity until a test lowers it.
    int32_t enableRarity = 5;
    // Level 2 selects the second rate, 150, so "wa" costs 5000 x 150 / 100 = 7500 and "wc" 2000 x
    // 150 / 100 = 3000.
    int32_t curseLevel = 2;
    // The wait between payment and removal. At zero the removal completes inside OnConfirmAnswer;
    // above zero it takes Update calls that add up to this time.
    float startTime = 0.0f;
    std::vector<int32_t> messageKinds;

protected:
    // The item arguments are ignored, so each piece gets the same curse level whatever its status
    // holds. A question with any other name is answered with 0.
    int32_t AskScriptInt(const char* name, const int32_t*) override {
        const std::string n = name;
        if (n == "GetEnableRarity") return enableRarity;
        if (n == "GetCurseLevel") return curseLevel;
        return 0;
    }
    float AskScriptFloat(const char*) override { return startTime; }
    // Records the refusal kind, the first argument of the message call. Other script calls are
    // dropped without touching args.
    void CallScript(const char* name, const int32_t* args, int32_t) override {
        if (std::string(name) == "OpenMessageWin") messageKinds.push_back(args[0]);
    }
};

// Weapons "wa" (rarity 3), "wb" (rarity 1) and "wc" (rarity 2), all of sub-kind 60; cost bases
// {1000, 2000, 5000} by rarity and rates {100, 150} by curse level.
class DisenchantListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_equipment = {Weapon("wa", 3), Weapon("wb", 1), Weapon("wc", 2)};
        // The middle number is the weapon's position in m_equipment, so both lists must be changed
        // together.
        m_index = {{"wa"_h, 0, kItemEquipment}, {"wb"_h, 1, kItemEquipment}, {"wc"_h, 2, kItemEquipment}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        // The rows are written in weapon order, and name hashes need not rise in that order, so
        // the index is sorted before the table is marked loaded.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        GDSDisenchantConfig& costs = Costs();
        // The table reads the vector's own storage: the price test changes m_bases[0] later and
        // expects the new price at once. The vector must therefore not grow or be replaced while
        // the table is in use.
        costs.m_bases.Init(m_bases.data(), static_cast<uint32_t>(m_bases.size()));
        costs.m_rates.Init(m_rates.data(), static_cast<uint32_t>(m_rates.size()));
        costs.MarkLoaded(nullptr, 0);
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"sort_dispel", 1}});
    }
    // The tables were set up over arrays that belong to this fixture. The lists are cleared here
    // because the vectors are destroyed before `data`, which was declared ahead of them.
    void TearDown() override {
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        Costs().m_bases.Clear();
        Costs().m_rates.Clear();
    }
    GDSDisenchantConfig& Costs() { return *data.Root().GetTable<GDSDisenchantConfig>(GameDataSlot::DisenchantConfig); }
    // The rarity goes into headByte and counts from 1, so rarity 1 takes the first cost base. A
    // stack limit of 1 makes each piece an inventory entry of its own.
    ItemEquipmentRecord Weapon(const char* id, uint8_t rarity) {
        ItemEquipmentRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemEquipment;
        r.header.category = 60;
        r.header.headByte = rarity;
        r.header.stackMax = 1;
        // Each name record has its own heap allocation, so the pointer stored in the header stays
        // valid when m_names grows.
        m_names.push_back(std::make_unique<varo::NounInfoRecord>());
        r.header.nameText = m_names.back().get();
        return r;
    }
    CGDDInventoryStatus& Inventory() { return data.Data().inventoryStatus; }
    // The two curse marks are set independently: `curse` is the one a removal clears, `locked` the
    // one that makes the screen refuse the piece. The returned handle identifies the piece even
    // after the list is rebuilt.
    ItemHandle Add(const char* id, bool curse, bool locked) {
        ITEM_STATUS status;
        InitItemStatus(&status);
        status.itemId = varo::CalcNameHash(id);
        status.bCurce = curse;
        status.bDLCCurce = locked;
        return Inventory().AddItem(varo::CalcNameHash(id), 1, &status);
    }
    // The record is used without a null check, so the handle must still be in the inventory.
    bool Cursed(ItemHandle handle) { return Inventory().GetEquipmentRecordOfHandle(handle)->status.bCurce; }
    // Money can be changed only by an amount here, so the difference is added: going from 100000
    // to 7499 adds -92501.
    void SetMoney(int32_t value) { AddMoney(value - GetMoney()); }
    // Keeps the row order, so comparing the result checks the sorting as well as which pieces are
    // listed.
    std::vector<ItemHandle> Handles(uint32_t tab) {
        std::vector<ItemHandle> handles;
        for (const DISENCHANT_ENTRY& e : view.GetTab(tab)) handles.push_back(e.handle);
        return handles;
    }

    test::PlayDataRootFixture data;
    std::vector<std::unique_ptr<varo::NounInfoRecord>> m_names;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    std::vector<DisenchantCostBase> m_bases = {{1000, 0}, {2000, 0}, {5000, 0}};
    std::vector<DisenchantCostRate> m_rates = {{100, 0}, {150, 0}};
    TestDisenchantView view;
};

TEST_F(DisenchantListViewTest, PriceIsBaseByRarityTimesRateByLevel) {
    struct Case {
        uint32_t rarity, level, price;
    };
    // Rarity and level both count from 1. {3, 2} gives 5000 x 150 / 100 = 7500 and {1, 1} gives
    // 1000 x 100 / 100 = 1000. Rarity 4 and level 3 lie one past their tables and 0 lies before
    // them; all of these give a price of 0.
    for (const Case& c : {Case{3, 2, 7500}, Case{1, 1, 1000}, Case{4, 2, 0}, Case{3, 3, 0}, Case{0, 1, 0}, Case{1, 0, 0}})
        EXPECT_EQ(Costs().GetPrice(c.rarity, c.level), c.price) << c.rarity << " " << c.level;
    // A base near the 32-bit limit times 150 % holds at the largest price instead of wrapping.
    m_bases[0].cost = static_cast<int32_t>(4000000000u);
    // 4,000,000,000 x 150 / 100 is 6,000,000,000, more than the 4,294,967,295 that 32 bits hold.
    // The cost field is signed, so the base is stored as a negative number and has to be read back
    // as unsigned.
    EXPECT_EQ(Costs().GetPrice(1, 2), std::numeric_limits<uint32_t>::max());
}

TEST_F(DisenchantListViewTest, TabListsCursedPiecesByRarityWithTheirPrices) {
    const ItemHandle a = Add("wa", true, false);
    Add("wb", false, false);  // not cursed: not listed
    const ItemHandle c = Add("wc", false, true);  // the second curse alone still lists it
    ASSERT_TRUE(view.SetupTabs());
    EXPECT_EQ(view.GetSortIndex(), 2);  // never chosen: rarity, highest first
    EXPECT_EQ(Handles(0), (std::vector<ItemHandle>{a, c}));
    EXPECT_EQ(view.GetTab(0)[0].price, 7500u);
    EXPECT_EQ(view.GetTab(0)[1].price, 3000u);
    EXPECT_EQ(view.GetTab(0)[1].locked, 1);
    // All the test weapons share sub-kind 60, which belongs to the first tab, so the others must
    // stay empty.
    for (uint32_t tab = 1; tab < CMenuDisenchantListView::kTabCount; ++tab) EXPECT_TRUE(view.GetTab(tab).empty());
}

TEST_F(DisenchantListViewTest, RefusalKindsAndNothingChangesOnRefusal) {
    Add("wa", true, false);  // rarity 3, 7500
    Add("wc", true, true);  // locked, 3000
    struct Case {
        int32_t enabled;
        int32_t money;
        uint32_t index;
        int32_t kind;
    };
    // Row 0 is "wa" and row 1 is "wc", highest rarity first. The third case puts a locked piece of
    // rarity 2 under a limit of 2 and still expects the locked message; the last is one short of
    // the price of 7500.
    for (const Case& c : {Case{2, 100000, 0, CMenuDisenchantListView::kRefuseRarity},
                          Case{5, 100000, 1, CMenuDisenchantListView::kRefuseLocked},
                          Case{2, 100000, 1, CMenuDisenchantListView::kRefuseLocked},
                          Case{5, 7499, 0, CMenuDisenchantListView::kRefuseMoney}}) {
        // The limit is set before the tabs are rebuilt, so the rows are made under this case's
        // limit and not the previous one's.
        view.enableRarity = c.enabled;
        view.SetupTabs();
        SetMoney(c.money);
        view.SetCurrentIndex(c.index);
        view.messageKinds.clear();
        // OnDecide returns true for a refusal and for an accepted choice alike, so the message
        // kind is what tells them apart.
        EXPECT_TRUE(view.OnDecide());
        EXPECT_EQ(view.messageKinds, std::vector<int32_t>{c.kind}) << c.enabled << " " << c.index;
        EXPECT_EQ(GetMoney(), c.money);
    }
    // Exactly the price is enough. The limit is still 5 from the last case, so row 0 passes every
    // check and the confirmation window opens with the price as its second argument.
    SetMoney(7500);
    view.SetCurrentIndex(0);
    view.messageKinds.clear();
    EXPECT_TRUE(view.OnDecide());
    EXPECT_TRUE(view.messageKinds.empty());
    EXPECT_EQ(view.GetLastWindow().text, "curse_confirm_txt_01"_h);
    EXPECT_EQ(view.GetLastWindow().args[1], 7500u);
}

TEST_F(DisenchantListViewTest, PaymentComesFirstAndTheItemPaidForIsTheOneCleared) {
    const ItemHandle a = Add("wa", true, false);
    const ItemHandle c = Add("wc", true, false);
    view.startTime = 0.5f;
    view.SetupTabs();
    SetMoney(10000);
    view.SetCurrentIndex(0);
    view.OnConfirmAnswer(1);  // no: nothing happens
    EXPECT_EQ(GetMoney(), 10000);
    // A timer of -1 means that no wait is running.
    EXPECT_EQ(vesk::MenuDisenchantListViewPeek::GetEffectTimer(view), -1.0f);

    view.OnConfirmAnswer(0);
    EXPECT_EQ(GetMoney(), 2500);  // paid before the effect
    // The handle is stored at payment, which lets the removal find its piece without the cursor or
    // the row order.
    EXPECT_EQ(vesk::MenuDisenchantListViewPeek::GetPaidHandle(view), a);
    EXPECT_TRUE(Cursed(a));
    view.SetCurrentIndex(1);  // the cursor moved meanwhile
    // 0.25 of the 0.5 wait has passed; the next update brings the total to 0.75 and ends it.
    view.Update(0.25f);
    EXPECT_TRUE(Cursed(a));
    view.Update(0.5f);  // the wait is over; no effect plays here, so the removal completes now
    EXPECT_FALSE(Cursed(a));
    EXPECT_TRUE(Cursed(c));
    EXPECT_EQ(GetPlayData()->m_Permanent.m_dispelNum, 1u);
    // The list is rebuilt after the removal, so the cleared piece is gone from it.
    EXPECT_EQ(Handles(0), std::vector<ItemHandle>{c});
}

TEST_F(DisenchantListViewTest, LastRemovalSaysNothingIsLeftAndTheCounterStops) {
    const ItemHandle a = Add("wa", true, false);
    view.SetupTabs();
    SetMoney(10000);
    // The counter starts at its limit, so this removal must clear the curse and leave the number
    // as it is.
    GetPlayData()->m_Permanent.m_dispelNum = 999999999;
    view.SetCurrentIndex(0);
    view.OnConfirmAnswer(0);  // no wait: completes at once
    EXPECT_FALSE(Cursed(a));
    EXPECT_EQ(GetPlayData()->m_Permanent.m_dispelNum, 999999999u);
    // "wa" was the only cursed piece, so the rebuilt list is empty and the nothing-left window
    // follows.
    EXPECT_EQ(view.GetLastWindow().text, "curse_nothing_list_01"_h);
}

TEST_F(DisenchantListViewTest, RemovalOfAnItemGoneMeanwhileChangesNothing) {
    const ItemHandle a = Add("wa", true, false);
    view.startTime = 1.0f;
    view.SetupTabs();
    SetMoney(10000);
    view.SetCurrentIndex(0);
    view.OnConfirmAnswer(0);
    // The piece leaves the inventory between payment and the end of the wait. Its stored handle
    // then finds nothing, so no removal is counted and no telop is shown.
    ASSERT_TRUE(Inventory().RemoveItem(a, 1));
    view.Update(2.0f);
    EXPECT_EQ(GetPlayData()->m_Permanent.m_dispelNum, 0u);
    EXPECT_FALSE(vesk::MenuDisenchantListViewPeek::IsTelopShown(view));
}

TEST_F(DisenchantListViewTest, SortChoiceIsKeptInItsFlag) {
    const ItemHandle a = Add("wa", true, false);
    const ItemHandle c = Add("wc", true, false);
    view.SetupTabs();
    // The flag holds the option's index plus one, 4 as 5, which leaves 0 free to mean that no
    // choice was made.
    view.OnSortDecided(4);  // key 5, ascending
    EXPECT_EQ(view.GetSortIndex(), 4);
    const uint32_t flag = "sort_dispel"_h;
    EXPECT_EQ(GetGlobalByteFlag(&flag), 5);
    EXPECT_EQ(view.GetTab(0).size(), 2u);
    view.OnSortDecided(7);  // outside the options: kept
    EXPECT_EQ(view.GetSortIndex(), 4);
    // A second view shares nothing with the first but the saved data, so index 4 can only come
    // from the flag.
    TestDisenchantView again;
    again.SetupTabs();
    EXPECT_EQ(again.GetSortIndex(), 4);
    (void)a, (void)c;
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// Every play makes an object that stays until the test lets it go; plays can be refused.
class WatchedEffects final : public varo::IEffectController {
public:
    // The request is recorded before the refusal check, so `last` also shows refused plays. The
    // caller gets a plain pointer; the component stays owned here and is destroyed by the next
    // successful play.
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        last = request;
        if (refuse) return nullptr;
        object = varo::CreateObjectInArea<varo::CObject>(7, "removal_effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        component = std::make_unique<varo::CEffectObjComponent>();
        component->SetObject(object);
        return component.get();
    }
    // Clearing `alive` makes the lookup fail as if the effect had ended, while the object itself
    // still exists.
    varo::CObject* GetEffectObject(uint32_t handle) override {
        return alive && object != nullptr && object->GetSearchHandle() == handle ? object : nullptr;
    }
    varo::EFFECT_PLAY_PARAM last;
    varo::CObject* object = nullptr;
    std::unique_ptr<varo::CEffectObjComponent> component;
    bool alive = true;
    bool refuse = false;
};

// The completion callbacks capture nothing, so they count in a global, which SetUp resets for each
// test.
int g_removalsDone = 0;

class DisenchantEffectWatchTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        // The object system has to be up first because the effects create objects in it. TearDown
        // goes in reverse and puts the previous controller back before `effects` is destroyed.
        previous = varo::SetEffectController(&effects);
        g_removalsDone = 0;
    }
    void TearDown() override {
        varo::SetEffectController(previous);
        ObjectSystemTest::TearDown();
    }
    WatchedEffects effects;
    varo::IEffectController* previous = nullptr;
};

TEST_F(DisenchantEffectWatchTest, CompletionIsToldOnceWhenTheEffectHasGone) {
    CMenuDisenchant screen;
    ASSERT_TRUE(screen.PlayRemovalEffect(0x77, 2.0f, [](uint32_t) { ++g_removalsDone; }));
    EXPECT_EQ(effects.last.effectId, 0x77u);
    EXPECT_EQ(effects.last.position.x, 0.0f);
    // No camera here: the default rotation instead of a direction made of nothing.
    EXPECT_EQ(effects.last.rotation.w, 1.0f);
    EXPECT_NE(screen.GetEffectHandle(), 0u);
    EXPECT_EQ(vesk::MenuDisenchantPeek::GetEffectSpeed(screen), 2.0f);
    screen.Step();
    EXPECT_EQ(vesk::MenuDisenchantPeek::GetEffectSpeed(screen), 1.0f);  // handed on once
    EXPECT_EQ(g_removalsDone, 0);
    // The first Step after this finds no object, calls the callback and clears the handle. With
    // the handle at 0 the second Step has nothing to watch, so the count stays at 1.
    effects.alive = false;
    screen.Step();
    screen.Step();
    EXPECT_EQ(g_removalsDone, 1);
    EXPECT_EQ(screen.GetEffectHandle(), 0u);

    // A refused play returns false and leaves the handle at 0, so there is no effect to wait for.
    effects.refuse = true;
    EXPECT_FALSE(screen.PlayRemovalEffect(0x77, 1.0f, [](uint32_t) { ++g_removalsDone; }));
    EXPECT_EQ(screen.GetEffectHandle(), 0u);
}

}  // namespace
}  // namespace vesk
