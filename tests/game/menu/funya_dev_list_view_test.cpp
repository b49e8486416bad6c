// The laboratory's Funya development list: the designs that are open with their discounted
// prices and materials, what refuses a making, a making that takes exactly its cost, and every
// refusal leaving money, materials and party as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/items/item_config.h"
#include "game/menu/kingdom/funya_dev_list_view.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/play_data.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "tests/support/condition_text.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Ids come in pairs, a character base and a parameter row. kShut is the design whose condition
// fails, and kNoParam has no row in the character table, so it also stands for a Funya the party
// cannot take.
constexpr uint32_t kPuff = 0x4001, kMole = 0x4002, kShut = 0x4003;
constexpr uint32_t kPuffParam = 0x3001, kMoleParam = 0x3002, kNoParam = 0x3009;

// Designs: Puff (999, 3 shells and a leaf), a design whose condition fails, Mole (500, 2
// shells). Only the first two Funya have parameters in the character table.
class FunyaDevListTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Each test starts from the same tables: the technology flag, the character rows, two
    // materials and three designs. The records live in the fixture's own vectors, so they outlast
    // the test body and are still there when TearDown clears the lists.
    void SetUp() override {
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"t_funya", 1}});
        // Ties a 10 percent discount to the flag "t_funya". The flag starts unset, so prices are
        // full until a test sets it.
        tables.AddAbility("ktech3002_01", nullptr, "t_funya", 10);
        tables.Install();
        SetCharaParams({{kPuffParam, kPuff, nullptr, nullptr, nullptr, &funyaBlock, nullptr},
                        {kMoleParam, kMole, nullptr, nullptr, nullptr, &funyaBlock, nullptr}});
        // Sized once before any address is taken: the base and item records below keep pointers
        // into this vector, and growing it later would leave them dangling.
        names.resize(4);
        const char* texts[4] = {"Puff", "Mole", "Shut", "Shell"};
        for (uint32_t i = 0; i < 4; ++i) names[i].forms[0] = texts[i];
        bases = {{kPuff}, {kMole}, {kShut}};
        // Names 0 to 2 follow the order of the bases. Name 3 is kept for the shell, and the leaf
        // gets none so that the list has to cope with a nameless item.
        for (uint32_t i = 0; i < 3; ++i) bases[i].nameText = &names[i];
        GDSCharaBase& baseTable = *Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        baseTable.m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
        baseTable.MarkLoaded(nullptr, 0);

        consume.resize(2);
        const char* ids[2] = {"shell", "leaf"};
        for (uint32_t i = 0; i < 2; ++i) {
            consume[i].header.itemId = varo::CalcNameHash(ids[i]);
            consume[i].header.kind = kItemConsume;
            consume[i].header.category = 1;
            consume[i].header.stackMax = 99;
            index.push_back({consume[i].header.itemId, static_cast<int16_t>(i), kItemConsume});
        }
        consume[0].header.nameText = &names[3];
        GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(consume.data(), 2);
        items.m_lists.index.Init(index.data(), static_cast<uint32_t>(index.size()));
        // The index rows were pushed in the order of the ids array, not by hash, so they are
        // sorted before the table is marked loaded.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        // A condition that pushes 0 never holds. The text is a member because the condition is
        // decoded from its bytes and must not outlive them.
        never = test::ConditionTextPushing(0);
        // The closed design sits between the two open ones, so list positions differ from table
        // positions: Mole is row 2 here but entry 1 in the list.
        develops = {{kPuff, kPuffParam, nullptr}, {kShut, kNoParam, nullptr}, {kMole, kMoleParam, nullptr}};
        develops[1].condition = DecodeConditionText(never.data(), never.data());
        // Each run is base, price, first material and material count. Puff takes two from index 0
        // (3 shells, 1 leaf); Mole takes one from index 2 (2 shells).
        runs = {{kPuff, 999, 0, 2}, {kShut, 10, 0, 1}, {kMole, 500, 2, 1}};
        materials = {{"shell"_h, 3}, {"leaf"_h, 1}, {"shell"_h, 2}};
        GDSFunyaDevelopConfig& table = *Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
        table.m_develops.Init(develops.data(), static_cast<uint32_t>(develops.size()));
        table.m_materialRuns.Init(runs.data(), static_cast<uint32_t>(runs.size()));
        table.m_materials.Init(materials.data(), static_cast<uint32_t>(materials.size()));
        table.MarkLoaded(nullptr, 0);
    }
    // Empties the lists filled from the fixture's vectors while those vectors still exist, since
    // the members are destroyed only after TearDown.
    void TearDown() override {
        Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig)->ClearLists();
        Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    // Returns a reference, so the tests both set and read the saved money through it.
    int32_t& Money() { return Data().playData.m_Permanent.money; }
    static uint32_t Held(const char* id) { return GetItemCountResolved(varo::CalcNameHash(id), false, false, false); }
    // Adds to what is already held rather than setting it: 2 shells and then 5 make 7. A failed
    // ASSERT here leaves only this helper, and the test goes on with the failure recorded.
    void Hold(const char* id, uint32_t count) {
        ASSERT_TRUE(Data().inventoryStatus.AddItem(varo::CalcNameHash(id), count, nullptr));
    }
    bool HasFunya(uint32_t param) { return Data().charaStatus.HasCharaOfParam(1, param); }

    test::KingdomTables tables{*this};
    FunyaParamRecord funyaBlock{};
    std::vector<varo::NounInfoRecord> names;
    std::vector<CHARA_BASE_INFO> bases;
    std::vector<ItemConsumeRecord> consume;
    std::vector<ItemIndexRecord> index;
    std::vector<FunyaDevelopRecord> develops;
    std::vector<FunyaMaterialsRecord> runs;
    std::vector<DevelopMaterial> materials;
    std::string never;
    CMenuFunyaDevListView view;
};

TEST_F(FunyaDevListTest, OpenDesignsWithTheirMaterialsAndDiscountedPrices) {
    view.BuildFunyaDevList();
    ASSERT_EQ(view.GetItemCount(), 2) << "the closed design is not listed";
    const FunyaDevEntry& puff = view.m_entries[0];
    EXPECT_STREQ(puff.name, "Puff");
    EXPECT_EQ(puff.paramId, kPuffParam);
    EXPECT_EQ(puff.price, 999u);
    ASSERT_EQ(puff.materialCount, 2);
    EXPECT_EQ(puff.materials[0].itemId, "shell"_h);
    EXPECT_EQ(puff.materials[0].count, 3);
    EXPECT_STREQ(puff.materials[0].name, "Shell");
    EXPECT_STREQ(puff.materials[1].name, "") << "an item without a name";
    EXPECT_EQ(view.m_entries[1].charaBaseId, kMole);
    EXPECT_EQ(view.m_entries[1].materials[0].count, 2) << "its run starts at material 2";
    EXPECT_EQ(puff.owned, 0);

    const uint32_t tech = "t_funya"_h;
    SetGlobalBitFlag(&tech, 1);
    ASSERT_TRUE(CreateCharaStatus(1, kMoleParam, 1));
    // The rebuild may replace the entries, so the checks after it read view.m_entries afresh
    // instead of using the earlier reference.
    view.BuildFunyaDevList();
    // 999 * 0.9 is 899.1, and the fraction of the price is dropped. Cutting the discount to 99
    // first would give 900 instead.
    EXPECT_EQ(view.m_entries[0].price, 899u) << "10 percent off 999";
    EXPECT_EQ(view.m_entries[1].owned, 1) << "the party has a Mole";
}

TEST_F(FunyaDevListTest, ExactMoneyAndExactMaterialsAreEnough) {
    view.BuildFunyaDevList();
    const FunyaDevEntry& puff = view.m_entries[0];
    // One below the price with all materials in hand, so money alone can be the reason for the
    // refusal.
    Money() = 998;
    Hold("shell", 3);
    Hold("leaf", 1);
    EXPECT_EQ(view.CanMakeFunya(puff), CMenuFunyaDevListView::kNoMoney);
    Money() = 999;
    EXPECT_EQ(view.CanMakeFunya(puff), CMenuFunyaDevListView::kCanMake);

    // The confirmation carries only the answer, 0 for yes, so the design has to be selected
    // beforehand.
    view.m_selectedIndex = 0;
    view.OnFunyaMakeConfirm(0);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Held("shell"), 0u);
    EXPECT_EQ(Held("leaf"), 0u);
    EXPECT_TRUE(HasFunya(kPuffParam));
    // The making itself refreshes the entry; the test does not rebuild the list.
    EXPECT_EQ(view.m_entries[0].owned, 1);
    EXPECT_EQ(Data().playData.m_Permanent.m_createFunyaTypeNum, 1);
    EXPECT_FALSE(view.IsInputEnabled()) << "until the banner has closed";
    // The banner comes 1.2 s later; without its menu the list takes input again at once.
    view.Update(1.0f);
    EXPECT_FALSE(view.IsInputEnabled());
    // 1.0 s left 0.2 s of the wait; this step brings the total to 1.25 s and passes the 1.2 s
    // mark. A negative timer then means that no banner is waiting.
    view.Update(0.25f);
    EXPECT_TRUE(view.IsInputEnabled());
    EXPECT_LT(view.m_telopTimer, 0.0f);
}

TEST_F(FunyaDevListTest, EveryRefusalLeavesMoneyMaterialsAndPartyAsTheyWere) {
    view.BuildFunyaDevList();
    // Copies, not references, so the entries handed to MakeFunya stay the same whatever the list
    // does in between.
    const FunyaDevEntry puff = view.m_entries[0];
    const FunyaDevEntry mole = view.m_entries[1];
    FunyaDevEntry noRoom = puff;
    noRoom.paramId = kNoParam;  // the party cannot take a Funya without parameters
    auto refused = [&](const char* what, const FunyaDevEntry& entry) {
        // Input is switched off first, so finding it on afterwards shows that the refusal itself
        // gave it back.
        view.SetInputEnable(false);
        const int32_t money = Money();
        const uint32_t shells = Held("shell"), leaves = Held("leaf");
        EXPECT_FALSE(view.MakeFunya(entry)) << what;
        EXPECT_EQ(Money(), money) << what;
        EXPECT_EQ(Held("shell"), shells) << what;
        EXPECT_EQ(Held("leaf"), leaves) << what;
        EXPECT_FALSE(HasFunya(kPuffParam)) << what;
        EXPECT_TRUE(view.IsInputEnabled()) << what << ": the list takes input again";
        EXPECT_EQ(Data().playData.m_Permanent.m_createFunyaTypeNum, 0) << what;
        EXPECT_LT(view.m_telopTimer, 0.0f) << what << ": no banner follows";
    };
    Money() = 5000;
    // Two of the three shells Puff needs, with plenty of money and the leaf present.
    Hold("shell", 2);
    Hold("leaf", 1);
    refused("a material one short", puff);
    // Now 7 shells are held, so the materials suffice and only the money falls short.
    Hold("shell", 5);
    Money() = 998;
    refused("money one short", puff);
    Money() = 5000;
    refused("no room for the Funya", noRoom);
    // A character table with no free entry refuses the Funya only as it is made: still nothing paid.
    std::vector<CharaHandle> filler;
    // Creates characters until a null handle comes back; the limit of 4096 keeps the loop finite.
    // The fillers are Moles, so the check that the party has no Puff still holds.
    for (CharaHandle h; filler.size() < 4096 && (h = CreateCharaStatus(1, kMoleParam, 1));) filler.push_back(h);
    ASSERT_FALSE(filler.empty());
    refused("no free character entry", puff);
    // The entries are given back so that the single Mole for the last case can be created. With
    // 5000 money and 7 shells Mole is affordable, which leaves ownership as the reason.
    for (CharaHandle h : filler) FreeCharaStatus(h);
    ASSERT_TRUE(CreateCharaStatus(1, kMoleParam, 1));
    refused("the party already has it", mole);
}

TEST_F(FunyaDevListTest, DecidingRefusesWithTheReasonOrAsksFirst) {
    ASSERT_TRUE(CreateCharaStatus(1, kMoleParam, 1));
    view.BuildFunyaDevList();
    // No materials are held yet, but the message names ownership, so that check comes before the
    // one for materials.
    view.m_selectedIndex = 1;
    EXPECT_FALSE(view.OnDecide());
    EXPECT_EQ(view.m_lastMessage, "kg_menu_no_sel_txt_04"_h) << "owned";
    view.m_selectedIndex = 0;
    // Both money and materials are short here, and money is reported first.
    Money() = 10;
    EXPECT_FALSE(view.OnDecide());
    EXPECT_EQ(view.m_lastMessage, "sysmes_shop_cant_buy_money"_h);
    Money() = 999;
    EXPECT_FALSE(view.OnDecide());
    EXPECT_EQ(view.m_lastMessage, "make_cant_material_txt_01"_h);
    Hold("shell", 3);
    Hold("leaf", 1);
    EXPECT_TRUE(view.OnDecide());
    EXPECT_EQ(view.m_lastMessage, "fnya_kg_make_confirm_txt_01"_h);
    EXPECT_EQ(Money(), 999) << "asking takes nothing";
    // Any money taken or Funya made on this answer would show below; 1 declines, where 0 accepts.
    view.OnFunyaMakeConfirm(1);
    EXPECT_EQ(Money(), 999) << "no";
    EXPECT_FALSE(HasFunya(kPuffParam));
}

TEST_F(FunyaDevListTest, TheMadeCountStopsAt999) {
    view.BuildFunyaDevList();
    Money() = 999;
    Hold("shell", 3);
    Hold("leaf", 1);
    // The counter is already at its limit. The making must still succeed, and only the count stays
    // put.
    Data().playData.m_Permanent.m_createFunyaTypeNum = 999;
    ASSERT_TRUE(view.MakeFunya(view.m_entries[0]));
    EXPECT_EQ(Data().playData.m_Permanent.m_createFunyaTypeNum, 999);
}

// The list's Funya on its 3D object: shown when owned or made, back to standing after the banner,
// hidden and deleted with the list. No laboratory is open, so the object is made here as the
// list's set-up would make it.
class FunyaDevCharaTest : public FunyaDevListTest {
protected:
    // The base set-up comes first because the view reads its tables. OnSetup leaves the handle at
    // 0 here, so the object is created by hand and its search handle given to the view, which
    // finds the character through it.
    void SetUp() override {
        FunyaDevListTest::SetUp();
        ASSERT_TRUE(varo::InitObjectSystem(64, 64, 64));
        ASSERT_TRUE(view.OnSetup(list));
        EXPECT_EQ(view.m_charaObject, 0u) << "nothing to allocate from";
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "funya_dev_menu_chara_3d", nullptr, 0);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(AddKingdomMenuChara3D(object), nullptr);
        view.m_charaObject = object->GetSearchHandle();
        ASSERT_NE(view.GetMenuChara(), nullptr);
    }
    // Detach only queues the object's deletion, so the flush has to run while the object system is
    // still up. The root goes next, then the system, and the tables last, in reverse of SetUp.
    void TearDown() override {
        view.Detach();
        varo::FlushPendingDeletes();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        FunyaDevListTest::TearDown();
    }
    varo::CMenuLayerObject list;
};

TEST_F(FunyaDevCharaTest, OneObjectIsMadeAndAnOwnedFunyaShowsAtItsDefaultPlace) {
    const uint32_t handle = view.m_charaObject;
    // A second set-up must keep the existing object; a new one would change the handle and leave
    // the first without an owner.
    ASSERT_TRUE(view.OnSetup(list));
    EXPECT_EQ(view.m_charaObject, handle) << "made once";
    view.BuildFunyaDevList();
    view.ShowFunyaModel(view.m_entries[0], CMenuFunyaDevListView::kMotionWarp, 0, 0.0f);
    const CKingdomMenuChara3D& chara = *view.GetMenuChara();
    EXPECT_EQ(chara.m_visible, 1);
    EXPECT_EQ(chara.m_view3D, 0);
    EXPECT_EQ(chara.m_request.model, kPuff);
    EXPECT_EQ(chara.m_request.motion, CMenuFunyaDevListView::kMotionWarp);
    EXPECT_EQ(chara.m_request.loop, 1);
    EXPECT_EQ(chara.m_request.reflectionProbe, 1);
    EXPECT_EQ(chara.m_objectValue, 1120u);
    EXPECT_FLOAT_EQ(chara.m_position.x, 1.25f);
    EXPECT_FLOAT_EQ(chara.m_position.y, 0.41f);
    EXPECT_FLOAT_EQ(chara.m_position.z, 2.2f);
    EXPECT_FLOAT_EQ(chara.m_yaw, -0.4f);
    // Closing hides the character but does not delete it, so the reference taken above is still
    // valid for the next check.
    EXPECT_TRUE(view.OnEvent("CMenuLayerObjectCloseStart"_h, 0, 0, 0));
    EXPECT_EQ(chara.m_visible, 0) << "hidden as the layer closes";
}

TEST_F(FunyaDevCharaTest, OnlyAMakingThatGoesAheadDancesAndTheBannerEndStandsItUp) {
    view.BuildFunyaDevList();
    const CKingdomMenuChara3D& chara = *view.GetMenuChara();
    Money() = 999;
    // The money is exact, so the missing materials refuse this making. Motion 0 below shows that
    // no request reached the character.
    EXPECT_FALSE(view.MakeFunya(view.m_entries[0])) << "no materials";
    EXPECT_EQ(chara.m_visible, 0) << "a refused making shows no Funya";
    EXPECT_EQ(chara.m_request.motion, 0u);
    Hold("shell", 3);
    Hold("leaf", 1);
    ASSERT_TRUE(view.MakeFunya(view.m_entries[0]));
    EXPECT_EQ(chara.m_visible, 1);
    EXPECT_EQ(chara.m_request.motion, CMenuFunyaDevListView::kMotionWarp);
    // The warp plays first and the dance is queued behind it as the follow-up of the same request.
    EXPECT_EQ(chara.m_request.followUp, CMenuFunyaDevListView::kMotionDance);
    EXPECT_FLOAT_EQ(chara.m_request.param1, 0.2f);
    // Called directly instead of stepping the timer, so the return to standing is tested apart
    // from the banner's delay.
    view.OnFunyaMadeTelopEnd();
    EXPECT_EQ(chara.m_request.motion, CMenuFunyaDevListView::kMotionStand);
    EXPECT_FLOAT_EQ(chara.m_request.param1, 0.25f);
    EXPECT_EQ(chara.m_request.loop, 0) << "back to the standing loop";
}

TEST_F(FunyaDevCharaTest, DetachDeletesTheObjectAndForgetsIt) {
    // Saved before Detach, which sets the view's own copy to 0, so the object can still be looked
    // up after the flush.
    const uint32_t handle = view.m_charaObject;
    view.Detach();
    EXPECT_EQ(view.m_charaObject, 0u);
    EXPECT_EQ(view.GetMenuChara(), nullptr);
    varo::FlushPendingDeletes();
    EXPECT_EQ(varo::FindObjectBySearchHandle(handle), nullptr);
    // The list was never built in this test, so a default entry is passed. Without a character the
    // call has to return without touching anything.
    view.ShowFunyaModel(view.m_entries.empty() ? FunyaDevEntry{} : view.m_entries[0], 0, 0, 0.0f);  // nothing to show
}

}  // namespace
}  // namespace vesk

