// The inventory list and the shop: tab masks and sort keys, saved sort choices, tab new marks,
// throwing away and locking, item selection, and the shop's goods, prices, purchases and sales
// with their money and stock limits.
#include "game/menu/main/inventory_view.h"
#include "game/menu/town/shop_views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_base.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/resource_group.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/items/shop_config.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/game/menu/main/inventory_view_peek.h"
#include "tests/support/peek/game/menu/town/shop_views_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Consumables "herb" (sub-kind 1, stack 200, price 100, sells 10), "pot" (sub-kind 2, price 99),
// "stone" (sub-kind 7, not sellable), "gem" (sub-kind 1, sells for 2,000,000,000); weapons "w60"
// and "w61" (sells 500); the armour "a90"; the key item "k0".
class InventoryShopTest : public ::testing::Test {
protected:
    // Builds every record first and hands the tables to the item config last, because the lists
    // are given raw pointers into these vectors. A row added to a vector after its Init could move
    // the storage under the list, so new items belong above the Init calls.
    void SetUp() override {
        m_consume = {Consume("herb", 1, 200, 100, 10), Consume("pot", 2, 99, 99, 5), Consume("stone", 7, 99, 50, 5),
                     Consume("gem", 1, 99, 0, 2000000000)};
        // Row 2 is "stone". It keeps a sale value of 5, so a refused sale in the tests cannot be
        // put down to a zero price.
        m_consume[2].header.flag2 = 1;
        m_equipment = {Equip("w60", 60), Equip("w61", 61), Equip("a90", 90)};
        m_keys.resize(1);
        m_keys[0].header = Header("k0", kItemImportant, 0, 0, 0);
        // The middle number is the row inside the table of that kind, so it starts again at 0 for
        // equipment and for key items: "w60" is row 0 of m_equipment, not row 4. Reordering
        // m_consume or m_equipment means changing these numbers too.
        m_index = {{"herb"_h, 0, kItemConsume},   {"pot"_h, 1, kItemConsume},     {"stone"_h, 2, kItemConsume},
                   {"gem"_h, 3, kItemConsume},    {"w60"_h, 0, kItemEquipment},   {"w61"_h, 1, kItemEquipment},
                   {"a90"_h, 2, kItemEquipment},  {"k0"_h, 0, kItemImportant}};
        GDSItemConfig& items = Items();
        items.m_lists.consume.Init(m_consume.data(), static_cast<uint32_t>(m_consume.size()));
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.important.Init(m_keys.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        // The index rows above stand in table order, not in hash order, so they have to be sorted
        // before an item is looked up by its hash.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        // These byte flags are the purchase counters that the shop tests name as the stock flag of
        // their goods; a counter used there has to be registered here.
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"buy_a", 1}, {"buy_b", 2}, {"buy_c", 3}});
    }
    // Runs while the record vectors are still alive, so neither table is left pointing at freed
    // rows. The shop table is cleared here as well, which lets ShopBuyTest install its goods
    // without a TearDown of its own.
    void TearDown() override {
        Items().ClearLists();
        data.Root().GetTable<GDSShopConfig>(GameDataSlot::ShopConfig)->ClearLists();
    }
    GDSItemConfig& Items() { return *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    CGDDInventoryStatus& Inventory() { return data.Data().inventoryStatus; }

    // Fills the part that all item kinds share. The stack limit starts at 1, which suits equipment
    // and key items; Consume overwrites it afterwards.
    ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind, int32_t price, int32_t sale) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        h.price = price;
        h.saleValue = sale;
        h.stackMax = 1;
        m_names.push_back(std::make_unique<varo::NounInfoRecord>());
        // Name order: the reverse of the table order.
        m_names.back()->number = static_cast<uint16_t>(100 - m_names.size());
        // The record is held through a unique_ptr, so this address stays good when m_names grows
        // and moves its elements.
        h.nameText = m_names.back().get();
        return h;
    }
    ItemConsumeRecord Consume(const char* id, uint8_t subKind, uint16_t stack, int32_t price, int32_t sale) {
        ItemConsumeRecord r{};
        r.header = Header(id, kItemConsume, subKind, price, sale);
        r.header.stackMax = stack;
        return r;
    }
    // Every piece costs 1000 and sells for 500; the purchase tests count their money on these two
    // values.
    ItemEquipmentRecord Equip(const char* id, uint8_t subKind) {
        ItemEquipmentRecord r{};
        r.header = Header(id, kItemEquipment, subKind, 1000, 500);
        return r;
    }
    ItemHandle Add(const char* id, uint32_t count = 1) { return Inventory().AddItem(varo::CalcNameHash(id), count, nullptr); }
    uint32_t Held(const char* id) { return Inventory().GetItemCount(varo::CalcNameHash(id), false, false); }
    // Item ids in the order the view lists them, so one comparison checks both the filter and the
    // sort.
    std::vector<uint32_t> Ids(CMenuInventoryEquipView& view) {
        std::vector<uint32_t> ids;
        for (const VS_INVINFO_MENU* record : view.Items()) ids.push_back(view.GetRecordItemId(*record));
        return ids;
    }
    // Money is changed by the difference, since AddMoney works relative to what is held: with 800
    // in hand, SetMoney(50) adds -750.
    void SetMoney(int32_t value) { AddMoney(value - GetMoney()); }

    // Declared first and so destroyed last, after the vectors below. The tables inside it would
    // outlive their rows if TearDown did not clear the lists.
    test::PlayDataRootFixture data;
    std::vector<std::unique_ptr<varo::NounInfoRecord>> m_names;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemImportantRecord> m_keys;
    std::vector<ItemIndexRecord> m_index;
};

TEST(InventoryTables, TabMasksSortSlotsAndKeys) {
    struct MaskCase {
        uint32_t tab;
        uint8_t kind;
        uint32_t mask;
    };
    // The item kind changes the mask within one tab. On tab 0, kind 2 adds bit 3 to 0x60004 and
    // gives 0x6000C, while kind 21 trades bit 18 for bit 19 and gives 0xA0004. On tab 1, kind 15
    // narrows the wide 0x7BF0 down to the single bit 0x40. Tab 15 has no mask, so the result is 0.
    for (const MaskCase& c : {MaskCase{0, 0, 0x60004}, MaskCase{0, 2, 0x6000C}, MaskCase{0, 21, 0xA0004},
                              MaskCase{1, 4, 0x7BF0}, MaskCase{1, 15, 0x40}, MaskCase{2, 17, 0x100},
                              MaskCase{3, 22, 0x1800}, MaskCase{5, 12, 0x6000}, MaskCase{6, 12, 0x4000},
                              MaskCase{8, 0, 0x2}, MaskCase{14, 0, 0x200}, MaskCase{15, 0, 0}})
        EXPECT_EQ(GetInventoryTabMask(c.tab, c.kind), c.mask) << c.tab << " " << int{c.kind};

    // The slot of a saved sort choice is not simply the tab number: tab 7 keeps its own, but tabs
    // 12 and 4 go to slots 9 and 10. A change to this mapping would make existing saved choices
    // apply to other tabs.
    EXPECT_EQ(GetInventorySortSlot(7, true), 7u);
    EXPECT_EQ(GetInventorySortSlot(12, true), 9u);
    EXPECT_EQ(GetInventorySortSlot(4, true), 10u);
    EXPECT_EQ(GetInventorySortSlot(6, false), 14u);

    struct KeyCase {
        uint32_t tab;
        InventoryListKind list;
        uint32_t choice;
        uint32_t key;
    };
    using L = InventoryListKind;
    // The key depends on tab, list kind and choice together: tab 1 with choice 4 means key 5 in
    // the equipment list but key 19 in the item list. A choice too large for its list falls back
    // to the first key instead of reading past the end.
    for (const KeyCase& c : {KeyCase{0, L::kItemList, 2, 20}, KeyCase{8, L::kItemList, 9, 19},  // past the list: the first
                             KeyCase{1, L::kEquipList, 4, 5}, KeyCase{1, L::kItemList, 4, 19},
                             KeyCase{13, L::kItemList, 0, 10}, KeyCase{3, L::kEquipList, 2, 21},
                             KeyCase{6, L::kItemList, 4, 5}, KeyCase{10, L::kResultEquipList, 3, 9},
                             KeyCase{2, L::kResultEquipList, 0, 10}, KeyCase{5, L::kResultEquipList, 1, 12}})
        EXPECT_EQ(GetInventorySortKey(c.tab, c.list, c.choice), c.key) << c.tab << " " << c.choice;
    // The direction belongs to the key, not to the tab or the player's choice, so two captions in
    // one window can sort in opposite directions.
    EXPECT_TRUE(IsInventorySortAscending(19));
    EXPECT_TRUE(IsInventorySortAscending(5));
    EXPECT_FALSE(IsInventorySortAscending(9));
    EXPECT_FALSE(IsInventorySortAscending(20));
    EXPECT_EQ(GetSelectKindFirstTab(1), 7);
    EXPECT_EQ(GetSelectKindFirstTab(22), 3);
    // Minus one says that the select kind has no tab to open on, so the result has to be checked
    // before it is used as a tab index.
    EXPECT_EQ(GetSelectKindFirstTab(19), -1);
}

TEST_F(InventoryShopTest, TheSavedChoiceSortsAndTheSortWindowKeepsOrStoresIt) {
    Add("pot");
    Add("herb");
    // The bad value has to survive loading: the view sorts by table order but leaves the 7 in
    // place until the player chooses something, as the cancel below shows. "pot" is added first so
    // that table order differs from the order of adding.
    data.Data().playData.m_Permanent.m_InventorySortType[0] = 7;  // past the list: table order
    auto view = std::make_unique<CMenuInventoryEquipView>();
    view->BindList(kMainMenuName, "inventory_item_list"_h);
    EXPECT_EQ(Ids(*view), (std::vector<uint32_t>{"herb"_h, "pot"_h}));

    ASSERT_TRUE(view->OpenSortWindow());
    EXPECT_EQ(view->GetLastWindow().maximum, 3u);  // three entries on tab 0
    // With three entries the valid answers are 0 to 2, so an answer equal to the entry count means
    // cancel. It must not be stored as a choice.
    view->OnSortWindowClosed(3);  // the cancel index
    EXPECT_EQ(view->GetSortChoice(0), 7);
    // A real choice does three things at once: it replaces the view's choice, writes the save slot
    // and sorts the list again.
    view->OnSortWindowClosed(1);  // names: "pot" sorts first
    EXPECT_EQ(view->GetSortChoice(0), 1);
    EXPECT_EQ(data.Data().playData.m_Permanent.m_InventorySortType[0], 1);
    EXPECT_EQ(Ids(*view), (std::vector<uint32_t>{"pot"_h, "herb"_h}));

    Inventory().RemoveItem(Inventory().FindFirstHandleOfItem("pot"_h), 1);
    // The view does not follow the inventory by itself here; the list is refilled so that the sort
    // window sees one entry left.
    view->RefillList(false, true);
    EXPECT_FALSE(view->OpenSortWindow());  // one entry: nothing to sort
}

// A texture stand-in of the "equip" group: only its load handle matters.
struct InvGroupTexture : varo::CResBase {
    // The object is the global below, so there is nothing to free.
    void Release() override {}
    bool IsLoaded() const override { return false; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
};
// Shared by the hook and the test body. Its load handle keeps its value between tests, so whoever
// sets it has to put it back to 0.
InvGroupTexture g_equipFrame;

// Tells three cases apart: "item" is a known group without textures and so never holds up the
// view, "equip" passes its one texture on and returns what the visitor answers, and any other
// group is unknown and gives false.
bool WalkInvGroups(uint32_t groupId, bool (*visit)(const char*, bool, void*), void* user) {
    if (groupId != "equip"_h) return groupId == "item"_h;
    return visit("#/menu/equip/frame.q7tx", false, user);
}
varo::CResBase* FindInvGroupTexture(uint32_t hash) {
    return hash == varo::CalcNameHash("#/menu/equip/frame.q7tx") ? &g_equipFrame : nullptr;
}

// The view holds "item" and "equip" for its life and builds its list only once both are in.
TEST_F(InventoryShopTest, TheListWaitsForItsResourceGroupsWhichTheViewHoldsForItsLife) {
    // The hooks and the reference table have to be in place before the view is bound, because
    // binding is where the view takes its groups.
    varo::SetResourceGroupHooks(&WalkInvGroups, &FindInvGroupTexture);
    varo::ResourceGroupRef table;
    varo::SetResourceGroupRef(&table);
    g_equipFrame.SetLoadHandle(3);
    Add("herb");
    {
        auto view = std::make_unique<CMenuInventoryEquipView>();
        view->BindList(kMainMenuName, "inventory_item_list"_h);
        uint32_t held = 0;
        // The sum is 2 because the view takes one reference on each of its two groups. Counting
        // over the entries keeps the check free of their order in the table.
        for (const auto& entry : table.entries) held += entry.refCount;
        EXPECT_EQ(held, 2u);
        EXPECT_FALSE(view->SetupData()) << "an equipment texture still loading";
        EXPECT_FALSE(view->IsReady());
        EXPECT_EQ(view->IsTabMarkShown(0), 0) << "no marks before the set-up";
        // A load handle of 0 means no load is under way any more. SetupData can be called again
        // after a failed try, and this time it finishes.
        g_equipFrame.SetLoadHandle(0);
        EXPECT_TRUE(view->SetupData());
        EXPECT_TRUE(view->IsReady());
        EXPECT_EQ(view->IsTabMarkShown(0), 1);
    }
    // The inner scope has destroyed the view by now, so the counts show what its destructor gave
    // back.
    for (const auto& entry : table.entries) EXPECT_EQ(entry.refCount, 0u) << "given back with the view";
    // The table is a local while the reference to it is global. It is taken out after the view is
    // gone, since the view still needs it to release its groups, and before the table itself ends.
    varo::SetResourceGroupRef(nullptr);
    varo::SetResourceGroupHooks(nullptr, nullptr);
}

TEST_F(InventoryShopTest, ATabMarkOutlivesTheVisitThatSeesItsLastNewEntry) {
    Add("herb");
    auto view = std::make_unique<CMenuInventoryEquipView>();
    view->BindList(kMainMenuName, "inventory_item_list"_h);
    ASSERT_TRUE(view->SetupData());
    EXPECT_EQ(view->IsTabMarkShown(0), 1);
    EXPECT_EQ(view->IsTabMarkShown(1), 0);
    // Seeing the entry clears its own new flag and the answer of TabHoldsNew at once, while the
    // shown mark is a separate state that lasts until the tab is left. Drawing the mark straight
    // from TabHoldsNew would make it vanish under the player's cursor.
    view->MarkCurrentSeen(0);
    EXPECT_EQ(view->IsTabMarkShown(0), 1);  // still shown on this visit
    EXPECT_EQ(view->TabHoldsNew(0), 0);
    EXPECT_FALSE(view->Items().At(0)->isNew);
    view->ChangeTab(7);  // leaving the tab clears it
    EXPECT_EQ(view->IsTabMarkShown(0), 0);
}

// Walks the whole chain of windows: number choice, yes or no, notice, deletion. The item is still
// there after each step but the last, so leaving the chain early costs nothing.
TEST_F(InventoryShopTest, ThrowingAwayAsksAndDeletesOnlyWhenTheNoticeCloses) {
    Add("herb", 5);
    auto view = std::make_unique<CMenuInventoryEquipView>();
    view->BindList(kMainMenuName, "inventory_item_list"_h);
    ASSERT_TRUE(view->OnListEvent("throw"_h, 0));
    EXPECT_EQ(view->GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kNumber);
    EXPECT_EQ(view->GetLastWindow().maximum, 5u);
    // Zero ends the chain here, which is why the test has to start again with BeginThrowAway.
    view->OnThrowCountChosen(0);  // nothing thrown
    EXPECT_EQ(Held("herb"), 5u);

    view->BeginThrowAway();
    view->OnThrowCountChosen(2);
    EXPECT_EQ(view->GetLastWindow().text, "inventory_window_msg_03"_h);
    EXPECT_EQ(view->GetLastWindow().args[1], 2u);
    view->OnThrowAnswer(0);
    EXPECT_EQ(view->GetLastWindow().text, "inventory_window_msg_11"_h);
    view->OnThrowNoticeClosed(1);  // cancelled: kept
    EXPECT_EQ(Held("herb"), 5u);
    // The count of 2 chosen earlier is still kept after the cancelled notice, so answering the
    // question again is enough: 5 - 2 leaves 3.
    view->OnThrowAnswer(0);
    view->OnThrowNoticeClosed(0);
    EXPECT_EQ(Held("herb"), 3u);
    // The list record is checked besides the inventory, because the view has to refresh its own
    // rows after the deletion.
    EXPECT_EQ(view->Items().At(0)->count, 3u);

    // One piece asks at once, by its handle; locked, it is refused; the lock flips back.
    const ItemHandle sword = Add("w60");
    // The sword lies on another tab than the herb, so the tab change also moves the cursor's entry
    // to it.
    view->ChangeTab(1);
    view->BeginThrowAway();
    EXPECT_EQ(view->GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kYesNo);
    EXPECT_EQ(view->GetLastWindow().form, 110u);
    EXPECT_EQ(view->GetLastWindow().args[0], sword.value);
    // The open field info window hears of each lock change through its refresh flag.
    SetRpgInfoWindowOpen(true);
    ASSERT_NE(GetRpgInfoWindowState(), nullptr);
    EXPECT_EQ(GetRpgInfoWindowState()->refresh, 0);
    view->ToggleLock();
    EXPECT_TRUE(Inventory().GetItemLock(sword));
    // The flag was 0 while the window was open and untouched, so the 1 comes from ToggleLock.
    EXPECT_EQ(GetRpgInfoWindowState()->refresh, 1);
    // The lock is looked at when throwing away begins, so a locked piece gets its refusal in place
    // of the question.
    view->BeginThrowAway();
    EXPECT_EQ(view->GetLastWindow().text, "inventory_window_msg_06"_h);
    SetRpgInfoWindowOpen(false);
    view->ToggleLock();  // without the window the lock still flips
    EXPECT_FALSE(Inventory().GetItemLock(sword));
}

TEST_F(InventoryShopTest, ASelectionTakesItsRequestOnceAndAStrictOneWithNothingFreeEndsEmpty) {
    const ItemHandle sword = Add("w60");
    ASSERT_TRUE(Inventory().SetItemLock(sword, true));
    ITEM_SELECT_REQUEST request;
    request.selectKind = 9;  // weapons: tab 1
    request.strict = 1;
    ASSERT_TRUE(PropertyValues::Create(4));
    // A failed ASSERT returns from the test at once; the destructor gives the property values back
    // on that path too. Being declared before the views, it also runs after they are destroyed.
    struct Release {
        ~Release() { PropertyValues::Release(); }
    } release;
    PropertyValueList* list = PropertyValues::GetList();
    ASSERT_NE(list, nullptr);
    PROPERTY_VALUE element;
    element.m_nameHash = "INVENTORY_SELECT_SINGLE_ITEMID"_h;
    // The list carries the address of the request, not a copy, so the request has to outlive the
    // binding. It also means that changing request.strict further down is enough to reuse the same
    // element.
    element.m_value = varo::ParamValue::Pointer(&request);
    ASSERT_NE(AddPropertyValue(*list, element), nullptr);

    auto view = std::make_unique<CMenuInventoryEquipView>();
    view->BindList(kMainMenuName, "inventory_itemsel_list"_h);
    EXPECT_TRUE(vesk::MenuInventoryEquipViewPeek::IsSelectMode(*view));
    EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetFirstTab(*view), 1);
    EXPECT_EQ(view->GetTab(), 1u);
    // Binding removes the property, so an old request cannot turn the next view into a selection.
    // The second half of the test therefore has to add it again.
    EXPECT_EQ(FindPropertyValue(*list, "INVENTORY_SELECT_SINGLE_ITEMID"_h), nullptr);  // used once
    EXPECT_EQ(view->GetItemCount(), 0);  // the locked piece is left out
    ASSERT_TRUE(view->SetupData());
    // The empty list is noticed during the set-up and answered with a message; closing that leaves
    // handle 0, which stands for no choice.
    EXPECT_TRUE(vesk::MenuInventoryEquipViewPeek::IsNothingSelectable(*view));
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_nothing_item_list"_h);
    view->OnNothingSelectableClosed(0);
    EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetSelectedHandle(*view), 0u);

    // Without the strict byte the piece is listed and chosen at once.
    request.strict = 0;
    ASSERT_NE(AddPropertyValue(*list, element), nullptr);
    auto second = std::make_unique<CMenuInventoryEquipView>();
    // The sword is still locked. Its appearance in this list comes from the cleared strict byte
    // alone.
    second->BindList(kMainMenuName, "inventory_itemsel_list"_h);
    ASSERT_EQ(second->GetItemCount(), 1);
    second->OnDecide();
    EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetSelectedHandle(*second), sword.value);
    EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetSelectedItemId(*second), "w60"_h);
}

TEST_F(InventoryShopTest, UseItemTakesAnyIndexOutsideThePartyAsTheFirstMember) {
    Add("herb");
    CGDDPartyStatus& party = data.Data().partyStatus;
    // The same handle goes into the collection and into the first party row, so the expected
    // target is unambiguous. The indices -3 and 5 cover both ends: a negative one and one past the
    // filled row.
    party.m_Collection.handles[0] = CharaHandle{0x1234};
    party.m_InfoPermanent.partyList.m_buffer[0].charaHdl = CharaHandle{0x1234};
    auto view = std::make_unique<CMenuInventoryEquipView>();
    view->BindList(kMainMenuName, "inventory_item_list"_h);
    for (int32_t index : {-3, 5}) {
        view->UseItem(index);
        EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetUseTarget(*view), 0x1234u) << index;
        // The herb has no battle command: it cannot act on anyone.
        EXPECT_EQ(view->GetLastWindow().text, "inventory_window_msg_01"_h);
    }
    // Two refused uses have cost nothing; a herb is spent only if it acts.
    EXPECT_EQ(Held("herb"), 1u);
}

// ---- The shop ------------------------------------------------------------------------------

class ShopBuyTest : public InventoryShopTest {
protected:
    // The base set-up comes first because the goods refer to its items and counters. The condition
    // texts are members, as the records keep pointers to what is decoded from them.
    void SetUp() override {
        InventoryShopTest::SetUp();
        m_holds = test::ConditionTextPushing(1);
        m_never = test::ConditionTextPushing(0);
        m_discounts = {{Condition(m_holds), 10}};
    }
    // The text's own storage is passed as source and target, so decoding overwrites it in place.
    // The string must stay alive and unchanged while a record uses the result, and is decoded
    // once.
    const ConditionBuffer* Condition(std::string& text) { return DecodeConditionText(text.data(), text.data()); }
    // A stock of -1 becomes 65535 in the unsigned field and means no limit, while 0 means listed
    // but not for sale. A flag of 0 stands for no purchase counter, and a price of 0 leaves the
    // item's own price in force.
    ShopItemRecord Goods(const char* id, int16_t stock, const char* flag = nullptr, int32_t price = 0) {
        ShopItemRecord r{};
        r.itemId = static_cast<int32_t>(varo::CalcNameHash(id));
        r.stock = static_cast<uint16_t>(stock);
        r.stockFlag = flag != nullptr ? static_cast<int32_t>(varo::CalcNameHash(flag)) : 0;
        r.price = price;
        return r;
    }
    // Has to be called again after m_goods is replaced, since the storage may have moved and the
    // count changed. A view that is already bound also needs BuildGoodsList to take up the new
    // goods.
    void Install() {
        GDSShopConfig& shop = *data.Root().GetTable<GDSShopConfig>(GameDataSlot::ShopConfig);
        shop.m_items.Init(m_goods.data(), static_cast<uint32_t>(m_goods.size()));
        shop.MarkLoaded(nullptr, 0);
    }
    uint32_t Flag(const char* name) {
        const uint32_t hash = varo::CalcNameHash(name);
        return GetGlobalByteFlag(&hash);
    }
    void SetFlag(const char* name, uint32_t value) {
        const uint32_t hash = varo::CalcNameHash(name);
        SetGlobalByteFlag(&hash, value);
    }

    std::string m_holds, m_never;
    std::vector<ShopDiscountEntry> m_discounts;
    std::vector<ShopItemRecord> m_goods;
};

// Of six goods three remain: "stone" has used up 3 of 3, "w60" stands at 200 of 3, and the
// condition of "gem" does not hold. For "w60" a plain unsigned 3 - 200 would wrap to a huge stock,
// so the counter has to be compared with the limit before subtracting.
TEST_F(ShopBuyTest, GoodsFollowTheirConditionsAndStockCounters) {
    m_goods = {Goods("herb", -1), Goods("pot", 0), Goods("stone", 3, "buy_a"), Goods("w60", 3, "buy_b"),
               Goods("w61", 5, "buy_c"), Goods("gem", -1)};
    m_goods[5].condition = Condition(m_never);
    SetFlag("buy_a", 3);  // reached its limit
    SetFlag("buy_b", 200);  // past it: still sold out, never a fresh stock
    SetFlag("buy_c", 2);
    Install();
    SetMoney(5000);
    auto view = std::make_unique<CMenuShopListView>();
    view->BindList();
    ASSERT_EQ(view->GetItemCount(), 3);
    EXPECT_EQ(view->GetGoods(0)->itemId, static_cast<int32_t>("herb"_h));
    EXPECT_EQ(view->GetGoods(1)->itemId, static_cast<int32_t>("pot"_h));
    EXPECT_FALSE(view->CanBuyNow(1));  // listed, never for sale
    EXPECT_TRUE(view->CanBuyNow(0));
    EXPECT_EQ(view->GetRemainingStock(0), 255u);
    // "w61" has a limit of 5 with 2 bought, which leaves 3. The 255 above is the answer for goods
    // without a limit.
    EXPECT_EQ(view->GetRemainingStock(2), 3u);
    // "w60" is sold out, so it is "w61" in the built list that makes this true.
    EXPECT_TRUE(vesk::MenuShopListViewPeek::IsEquipmentOnOffer(*view));

    // Only the first 256 goods are listed.
    m_goods.assign(300, Goods("herb", -1));
    Install();
    view->BuildGoodsList();
    EXPECT_EQ(view->GetItemCount(), 256);
}

// "open_equip_menu" asks the running menu scene for the main menu's member equipment page and
// holds the shop's commands until that sub-request has run; without equipment on offer it does
// nothing.
TEST_F(ShopBuyTest, TheEquipmentPageHoldsTheShopUntilItsRequestHasRun) {
    m_goods = {Goods("herb", -1), Goods("w60", -1)};
    Install();
    SetMoney(5000);
    CScnStateTrg& trigger = GetScnStateTrg();
    // The trigger is global, so it is reset here and once more at the end to keep requests from
    // leaking between tests.
    trigger.ResetSceneRequests();
    // With the shop's own scene running, the page is asked for as an inner request beside it, and
    // m_menu stays with the shop.
    trigger.m_menu.state = kRequestRunning;  // the shop's own menu scene
    auto view = std::make_unique<CMenuShopListView>();
    view->BindList();
    ASSERT_TRUE(vesk::MenuShopListViewPeek::IsEquipmentOnOffer(*view));
    ASSERT_TRUE(view->OnListEvent("open_equip_menu"_h, 0));
    EXPECT_TRUE(vesk::MenuShopListViewPeek::IsEquipPageOpen(*view));
    EXPECT_EQ(trigger.m_innerMenu.state, kRequestWaiting);
    EXPECT_EQ(trigger.m_innerMenu.words[0], "main_menu"_h);
    EXPECT_EQ(trigger.m_innerMenu.words[1], "member_equip_top"_h);
    EXPECT_EQ(trigger.m_innerMenu.words[2], "main_bg"_h);
    EXPECT_EQ(trigger.m_innerMenu.words[4], 1u);
    // While the page is asked for, the shop's commands are ignored and its frames keep the hold.
    view->SetCurrentRow(0);
    // With 5000 in hand and herbs at 100 this would normally open the number window; the open page
    // is the reason that nothing happens.
    view->OnListEvent("buy_item"_h, 0);
    view->Update(1.0f / 60.0f);
    EXPECT_TRUE(vesk::MenuShopListViewPeek::IsEquipMode(*view));
    EXPECT_EQ(view->GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kNone);  // no number choice asked
    // The page has run and closed: the next frame ends the hold.
    trigger.m_innerMenu = MENU_SCENE_REQUEST{};
    view->Update(1.0f / 60.0f);
    EXPECT_FALSE(vesk::MenuShopListViewPeek::IsEquipPageOpen(*view));
    EXPECT_FALSE(vesk::MenuShopListViewPeek::IsEquipMode(*view));

    // Without equipment among the goods the command asks for nothing.
    m_goods = {Goods("herb", -1)};
    Install();
    view->BuildGoodsList();
    ASSERT_FALSE(vesk::MenuShopListViewPeek::IsEquipmentOnOffer(*view));
    view->OnListEvent("open_equip_menu"_h, 0);
    EXPECT_FALSE(vesk::MenuShopListViewPeek::IsEquipPageOpen(*view));
    EXPECT_EQ(trigger.m_innerMenu.state, kRequestNone);
    trigger.ResetSceneRequests();
}

TEST_F(ShopBuyTest, ADiscountPricesFromTheItemsOwnPrice) {
    m_goods = {Goods("herb", -1), Goods("pot", -1), Goods("herb", -1, nullptr, 500), Goods("pot", -1, nullptr, 500)};
    // The fourth row is left without a discount on purpose, to show that its own price of 500 does
    // count when nothing overrides it.
    for (uint32_t i = 0; i < 3; ++i) {
        m_goods[i].discounts = m_discounts.data();
        m_goods[i].discountCount = 1;
    }
    Install();
    auto view = std::make_unique<CMenuShopListView>();
    view->BindList();
    // The discount of 10 is taken in percent from the item's price: 100 gives 90, and 99 gives
    // 89.1, which ends as 89.
    EXPECT_EQ(view->GetUnitPrice(0), 90);
    EXPECT_EQ(view->GetUnitPrice(1), 89);
    EXPECT_EQ(view->GetUnitPrice(2), 90);  // its own 500 gives way to the discount
    EXPECT_EQ(view->GetUnitPrice(3), 500);
}

TEST_F(ShopBuyTest, APurchaseIsCheckedWholeAndCountsAgainstTheStock) {
    m_goods = {Goods("herb", -1), Goods("herb", 2, "buy_a")};
    Install();
    Add("herb", 195);
    SetMoney(1000);
    auto view = std::make_unique<CMenuShopListView>();
    view->BindList();
    view->SetCurrentRow(0);
    // The maximum is the smallest of three limits. Money would pay for 1000 / 100 = 10 and the
    // stock is open, but the stack of 200 has room for just 5 beside the 195 held.
    EXPECT_EQ(view->GetBuyMaximum(), 5u);  // room
    view->CheckBuy();
    EXPECT_EQ(view->GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kNumber);
    EXPECT_EQ(view->GetLastWindow().maximum, 5u);
    view->SetCurrentRow(1);
    EXPECT_EQ(view->GetBuyMaximum(), 2u);  // stock
    // An amount over the maximum is refused as a whole and not cut down to 2, so money, items and
    // counter stay as they were.
    view->BuyItems(3);  // more than the stock: nothing at all
    EXPECT_EQ(GetMoney(), 1000);
    EXPECT_EQ(Held("herb"), 195u);
    view->BuyItems(2);
    // Two herbs at 100 each take 1000 down to 800. The counter reaches its limit of 2 in the same
    // step, which removes the row, so the cursor is set back to row 0 before going on.
    EXPECT_EQ(GetMoney(), 800);
    EXPECT_EQ(Held("herb"), 197u);
    EXPECT_EQ(Flag("buy_a"), 2u);
    EXPECT_EQ(view->GetItemCount(), 1);  // sold out at once
    view->SetCurrentRow(0);
    SetMoney(50);
    EXPECT_EQ(view->GetBuyMaximum(), 0u);  // money
    view->CheckBuy();
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_cant_buy_money"_h);

    // A full stack refuses before any window; coins pay in the coin shop.
    SetMoney(5000);
    // Brings 197 up to the full 200. The money was raised first, so the refusal can come from the
    // stack alone.
    Add("herb", 3);
    view->CheckBuy();
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_cant_buy_over_num"_h);
    // The wallet follows the shop type, so checks of what the player can afford read the points
    // here and not the money.
    view->SetShopType(kShopTypeCoinExchange);
    EXPECT_EQ(view->GetWallet(), GetZaduzoravPoints());
}

// Bought equipment that nobody of the party can wear is reported; armour a member can wear asks
// whether to wear it now and holds the shop in its equip mode; yes moves the guide to the party
// panel. Without party rows there is nothing to equip from.
TEST_F(ShopBuyTest, BoughtEquipmentAsksToBeWornOnlyWhenSomeoneCanWearIt) {
    m_goods = {Goods("w60", -1), Goods("a90", -1)};
    Install();
    SetMoney(5000);
    data.SetCharaParams({{0x7301, 0x6301, nullptr}});
    data.SetCharaBases({0x6301});
    auto view = std::make_unique<CMenuShopListView>();
    view->BindList();
    view->SetCurrentRow(1);
    // The party is still empty at this point. The purchase goes through all the same; only the
    // question about wearing the piece is dropped.
    view->BuyEquipment(0);
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_buy_notice"_h) << "no party: nobody to wear it";
    EXPECT_FALSE(vesk::MenuShopListViewPeek::IsEquipMode(*view));

    CGDDPartyStatus& party = data.Data().partyStatus;
    const CharaHandle member = CreateCharaStatus(0, 0x7301, 1);
    ASSERT_TRUE(member);
    // The member has to be known to the collection and also stand in a party row, as the question
    // about wearing looks for someone in the party.
    ASSERT_TRUE(party.m_Collection.Add(member));
    ASSERT_TRUE(party.AddPartyMember(member, kPartyCharaRegular));
    view->SetCurrentRow(0);
    view->BuyEquipment(0);
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_buy_notice"_h) << "a weapon the member may not use";
    view->SetCurrentRow(1);
    view->BuyEquipment(0);
    EXPECT_EQ(view->GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kYesNo);
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_buy_item_equip"_h);
    // Equip mode is entered together with the question, before any answer, so the shop's commands
    // are already on hold while the window is open.
    EXPECT_TRUE(vesk::MenuShopListViewPeek::IsEquipMode(*view));
    EXPECT_EQ(vesk::MenuShopListViewPeek::GetGuideMode(*view), 2);
    EXPECT_EQ(Held("a90"), 2u);
    view->OnEquipNowAnswer(0);
    EXPECT_TRUE(vesk::MenuShopListViewPeek::IsEquipMode(*view));
    EXPECT_EQ(vesk::MenuShopListViewPeek::GetGuideMode(*view), 3);
    EXPECT_FALSE(view->SwapEquip());
    // Three purchases at 1000 each, the armour twice and the weapon once, take 5000 down to 2000.
    EXPECT_EQ(GetMoney(), 2000);
}

class ShopSellTest : public InventoryShopTest {
protected:
    // A freshly bound sell list stands on tab 0, so the tab is selected only when a test asks for
    // another.
    std::unique_ptr<CMenuShopSellListView> Bound(uint32_t tab = 0) {
        auto view = std::make_unique<CMenuShopSellListView>();
        view->BindSellList();
        if (tab != 0) view->SelectTab(static_cast<int32_t>(tab));
        return view;
    }
};

TEST_F(ShopSellTest, SalesOfferAtMost99AndRefuseTheUnsellable) {
    Add("herb", 150);
    Add("stone", 3);
    auto view = Bound();
    view->CheckSell();
    EXPECT_EQ(view->GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kNumber);
    // The limit of one sale is 99, even though 150 are held in one stack of up to 200.
    EXPECT_EQ(view->GetLastWindow().maximum, 99u);
    // "stone" is listed on another tab than "herb". CheckSell refuses it without a number window,
    // and the row is also reported as inactive, so display and refusal agree.
    view->ChangeTab(7);
    view->CheckSell();
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_cant_sell"_h);
    EXPECT_TRUE(view->IsInactiveEntry(*view->GetCurrentRecord()));
    EXPECT_EQ(Held("stone"), 3u);
}

TEST_F(ShopSellTest, ASaleOverTheMoneyCapAsksAndThenCaps) {
    Add("herb", 150);
    SetMoney(9999990);
    auto view = Bound();
    // Two herbs bring 20, and 9,999,990 + 20 = 10,000,010 is over the cap. Nothing is sold until
    // the warning is answered.
    view->OnSellCount(2);  // 20 more would pass 9,999,999
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_sell_money_over_check"_h);
    EXPECT_EQ(Held("herb"), 150u);
    view->OnMoneyWarningAnswer(0);
    // Accepting the warning sells both herbs in full: the money stops at the cap and the remaining
    // 11 are lost.
    EXPECT_EQ(GetMoney(), 9999999);
    EXPECT_EQ(Held("herb"), 148u);
}

TEST_F(ShopSellTest, TheSetSaleHolds300AndSumsInSixtyFourBits) {
    const ItemHandle gem = Add("gem", 2);
    const ItemHandle herb = Add("herb", 4);
    auto view = Bound();
    EXPECT_TRUE(view->ToggleSelection(gem.value));
    EXPECT_TRUE(view->ToggleSelection(herb.value));
    // 2 x 2,000,000,000 + 4 x 10 = 4,000,000,040, beyond the 2,147,483,647 of a signed 32-bit
    // number. A narrower sum could turn negative and slip under the money cap.
    EXPECT_EQ(view->GetSelectionTotal(), 4000000040LL);
    // Fills the remaining places with handles that belong to no entry, which saves creating
    // hundreds of items. The loop stops on the selection count, so it follows the capacity if that
    // changes.
    for (uint32_t h = 1; vesk::MenuShopSellListViewPeek::GetSelectionCount(*view) < kSetSellCapacity; ++h)
        view->ToggleSelection(0x7F000 + h);
    EXPECT_FALSE(view->ToggleSelection(0x7FFFF));
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_set_sell_over_select"_h);
    EXPECT_EQ(view->GetSelectionTotal(), 4000000040LL);  // handles of no entry count nothing
    // Toggling a marked handle takes it out and works even when the selection is full; the false
    // result is kept for a new mark that finds no place.
    EXPECT_TRUE(view->ToggleSelection(0x7F001));  // unmarked: a slot is free again
    EXPECT_TRUE(view->ToggleSelection(0x7FFFF));

    view->CheckSell();  // a selection always asks for the set sale
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_set_sell_check"_h);
    SetMoney(0);
    // The set sale shares the cap warning with the single sale, so the warning's answer has to
    // know which of the two is pending.
    view->OnSetSellAnswer(0);  // past the cap: the warning first
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_sell_money_over_check"_h);
    view->OnMoneyWarningAnswer(0);
    EXPECT_EQ(GetMoney(), 9999999);
    EXPECT_EQ(Held("gem"), 0u);
    EXPECT_EQ(Held("herb"), 0u);
    // The whole selection is emptied, including the handles without an entry, so no mark is
    // carried over to the next sale.
    EXPECT_EQ(vesk::MenuShopSellListViewPeek::GetSelectionCount(*view), 0u);
}

TEST_F(ShopSellTest, SellingAWholeSelectedEntryUnmarksItAndPartOfItKeepsIt) {
    const ItemHandle herb = Add("herb", 4);
    auto view = Bound();
    view->ToggleSelection(herb.value);
    // Three herbs stay in the entry, so its handle is still valid and the mark remains. Selling
    // those three empties the entry, and a mark left behind would point at nothing.
    view->OnSellCount(1);
    EXPECT_TRUE(view->IsSelected(herb.value));
    EXPECT_EQ(GetMoney(), 10);
    view->OnSellCount(3);
    EXPECT_FALSE(view->IsSelected(herb.value));
    EXPECT_EQ(Held("herb"), 0u);
}

TEST_F(ShopSellTest, AWeaponWornInAnyOfItsThreeSlotsCannotBeSoldNorMarked) {
    const ItemHandle sword = Add("w60");
    const CharaHandle hero = data.Data().charaStatus.AddChara(0, 0x3002);
    ASSERT_NE(hero.value, 0u);
    // Index 2 is the last of the three weapon slots, so a check that stops after the first would
    // miss it.
    data.Data().charaStatus.GetCharaStatus(hero)->wepon_slotHdl_main[2] = sword;
    // The party row ties the hero to the party. The worn check goes from the row to the hero's
    // status and on to the weapon slots, so without this line the sword would count as free.
    data.Data().partyStatus.m_InfoPermanent.partyList.m_buffer[0].charaHdl = hero;
    auto view = Bound(1);
    ASSERT_EQ(view->GetItemCount(), 1);
    EXPECT_TRUE(view->IsWornByParty(sword.value));
    view->CheckSell();
    EXPECT_EQ(view->GetLastWindow().text, "sysmes_shop_cant_sell_equip"_h);
    // Marking is refused as well; otherwise the set sale would be a way round the refusal of the
    // single sale.
    view->ToggleSetSell();
    EXPECT_EQ(vesk::MenuShopSellListViewPeek::GetSelectionCount(*view), 0u);
    EXPECT_EQ(Held("w60"), 1u);
}

// A sell row on the shop's screen: the row under the cursor shows the shop's own info panel of
// its kind (the item panel for an item, the equipment panel for a piece) and hides the other.
TEST_F(ShopSellTest, TheCurrentSellRowShowsTheShopsInfoPanelOfItsKind) {
    // Makes the inherited Setup callable from the test, which needs it to give the view its
    // screen.
    struct OnScreen : CMenuShopSellListView {
        using CMenuShopSellListView::Setup;
    };
    struct Screens final : varo::IMenuController {
        varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
            // Answers only for its own menu id and only while the screen is in use, so after the
            // reset at the end a lookup gives null.
            return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
        }
        varo::CMenuObject screen;
    } screens;
    // The controller is global; the earlier one is kept and put back at the end so that later
    // tests do not reach this local object.
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&screens);
    screens.screen.Reset("shop_menu"_h);
    varo::CMenuLayerObject* itemInfo = screens.screen.AddLayerObject("shop_info_item"_h);
    varo::CMenuLayerObject* equipInfo = screens.screen.AddLayerObject("shop_info_equip"_h);
    varo::CMenuLayerObject* held = screens.screen.AddLayerObject("shop_item_num"_h);
    varo::CMenuLayerObject* row = screens.screen.AddLayerObject("shop_sell_listitem"_h);
    ASSERT_TRUE(itemInfo != nullptr && equipInfo != nullptr && held != nullptr && row != nullptr);
    for (varo::CMenuLayerObject* layer : {itemInfo, equipInfo, held, row}) {
        layer->m_setupPending = 0;
        // Starts the layers hidden, so a visible panel further down was shown by SetupItem and is
        // not left from its creation.
        layer->m_visible = 0;
    }
    Add("herb", 3);
    Add("w60");
    OnScreen view;
    view.Setup("shop_menu"_h, "shop_sell_list"_h, 0);  // no list layer: only the screen is taken
    view.BindSellList();
    ASSERT_EQ(view.GetItemCount(), 1);
    EXPECT_TRUE(view.SetupItem(*row, 0, true));
    EXPECT_EQ(itemInfo->m_visible, 1);
    EXPECT_EQ(equipInfo->m_visible, 0);
    EXPECT_EQ(held->m_visible, 1);

    view.SelectTab(1);
    ASSERT_EQ(view.GetItemCount(), 1);
    // The item panel is still visible from the first call, so this checks that a row also hides
    // the panel of the other kind and does not just show its own.
    EXPECT_TRUE(view.SetupItem(*row, 0, true));
    EXPECT_EQ(equipInfo->m_visible, 1);
    EXPECT_EQ(itemInfo->m_visible, 0);
    screens.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
}

}  // namespace
}  // namespace vesk
