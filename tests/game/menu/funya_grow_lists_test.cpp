// The funya growth list's experience fields from the development parameters, the fed item's bar
// animation across levels, and the favourite items first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/items/item_config.h"
#include "game/save/access/item_queries.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaGrowLists : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        funya = FunyaParamRecord{};
        funya.value3 = 0;  // development rank 0: need(l) = ((l - 1) * P1 + 1) * P3
        funya.favoCategory = 103;  // named by "fnya_kg_like_mt_txt_04"
        shy = FunyaParamRecord{};
        shy.favoCategory = 105;  // no text names it
        SetCharaParams({{0x5101, 1, nullptr, nullptr, nullptr, &funya}, {0x5102, 1, nullptr, nullptr, nullptr, &shy}});
        SetTexts(GameDataSlot::KingdomText, {{"fnya_kg_like_mt_txt_04", "Sweets"}});
        // P1 = 1, P2 = 1, P3 = 2.5: need(l) = 2.5 l, so need(3) = 7.5 rounds half away to 8.
        rows[0] = {1, 1.0f};
        rows[1] = {2, 1.0f};
        rows[2] = {3, 2.5f};
        GDSFunyaDevelopConfig& table = *Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
        table.m_exps.Init(rows, 3);
        table.m_exps.SortOnce();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        GDSFunyaDevelopConfig& table = *Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
        table.m_exps.Reset();
        table.ClearLoaded();
        Unload(GameDataSlot::KingdomText);
    }
    FunyaParamRecord funya{};
    FunyaParamRecord shy{};
    FunyaExpRecord rows[3] = {};
};

TEST_F(FunyaGrowLists, ExperienceFieldsRoundHalfAwayAndCountWithinTheLevel) {
    FUNYA_GROW_ENTRY entry;
    FillFunyaGrowExp(entry, 0x5101, 2, 3);
    EXPECT_EQ(entry.needByLevel[1], 0u) << "level 1 needs nothing";
    EXPECT_EQ(entry.needByLevel[2], 5u);
    EXPECT_EQ(entry.needByLevel[3], 8u) << "7.5 rounds up";
    EXPECT_EQ(entry.needByLevel[10], 25u);
    EXPECT_EQ(entry.levelExp, 5u);
    EXPECT_EQ(entry.nextLevelExp, 8u);
    uint32_t toMax = 0;
    for (uint32_t l = 3; l <= 10; ++l) toMax += entry.needByLevel[l];
    EXPECT_EQ(entry.expToMax, toMax - 3);
    FillFunyaGrowExp(entry, 0x5101, 10, 0);
    EXPECT_EQ(entry.nextLevelExp, 0u);
    EXPECT_EQ(entry.expToMax, 0u);
}

// The party's funya collection gives the entries; a handle without a status is passed over, and a
// later, larger collection gets all its entries.
TEST_F(FunyaGrowLists, TheListFollowsTheFunyaCollection) {
    CMenuFunyaGrowListView view;
    auto& collection = Data().partyStatus.m_FunyaCollection;
    const CharaHandle a = CreateCharaStatus(1, 0x5101, 1);
    ASSERT_TRUE(a);
    collection.handles[0] = a;
    collection.handles[3] = CharaHandle{0x1FFF};  // no such status
    view.RebuildFunyaList();
    ASSERT_EQ(view.m_entries.size(), 1u);
    EXPECT_EQ(view.m_entries[0].charaHandle, a.value);
    EXPECT_EQ(view.m_entries[0].nextLevelExp, 5u);
    EXPECT_EQ(view.m_entries[0].favoCategory, 103u);
    EXPECT_STREQ(view.m_entries[0].favoText, "Sweets");

    // A type whose favourite no text names is left out, and the funya after it moves up.
    const CharaHandle shyOne = CreateCharaStatus(1, 0x5102, 1);
    ASSERT_TRUE(shyOne);
    collection.handles[1] = shyOne;
    view.RebuildFunyaList();
    ASSERT_EQ(view.m_entries.size(), 1u);
    EXPECT_EQ(view.m_entries[0].charaHandle, a.value);
    collection.handles[1] = CharaHandle{};

    const CharaHandle b = CreateCharaStatus(1, 0x5101, 1);
    ASSERT_TRUE(b);
    collection.handles[5] = b;
    view.RebuildFunyaList();
    EXPECT_EQ(view.GetItemCount(), 2);

    // The funya in the summon slot (team 5) is left out; one in another team stays.
    auto& squads = Data().partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    squads[1] = PARTY_FUNYA_INFO_P{a, 5};
    squads[2] = PARTY_FUNYA_INFO_P{b, 2};
    view.RebuildFunyaList();
    ASSERT_EQ(view.GetItemCount(), 1);
    EXPECT_EQ(view.m_entries[0].charaHandle, b.value);
    squads[1] = PARTY_FUNYA_INFO_P{};
    squads[2] = PARTY_FUNYA_INFO_P{};
    collection.Clear();
}

// Level 1 with need(2) = 10, need(3) = 20, need(4) = 30: 35 experience crosses two levels. Every
// level crossed restarts the bar towards its own requirement, and the feed ends after exactly the
// duration.
TEST_F(FunyaGrowLists, TheFedItemsBarCrossesLevelsAndEndsAfterTheDuration) {
    CMenuFunyaGrowListView view;
    FUNYA_GROW_ENTRY entry;
    entry.level = 1;
    entry.exp = 0;
    entry.nextLevelExp = 10;
    for (uint32_t l = 2; l <= 10; ++l) entry.needByLevel[l] = 10 * (l - 1);
    view.m_entries = {entry};
    ASSERT_TRUE(view.DecideItem(35, 77, 1.0f));
    EXPECT_FALSE(view.DecideItem(1, 78, 1.0f)) << "one feed at a time";

    const struct {
        uint32_t level;
        uint32_t stillNeeded;
    } frames[] = {{2, 19}, {2, 9}, {3, 28}};  // after 0.3 s, 0.6 s and 0.9 s
    view.m_panel.preBarShown = true;  // a preview was up when the item was fed
    for (const auto& frame : frames) {
        view.StepGiveItem(0.3f);
        EXPECT_EQ(view.m_panel.level, frame.level);
        EXPECT_EQ(view.m_panel.stillNeeded, frame.stillNeeded);
        EXPECT_TRUE(view.m_panel.gainBarShown);
        EXPECT_FLOAT_EQ(view.m_panel.range, 10.0f * static_cast<float>(frame.level));
    }
    EXPECT_FALSE(view.m_panel.preBarShown) << "crossing a level drops the old preview";
    EXPECT_EQ(view.m_anim.need[1], 20u) << "the second level's own requirement";
    EXPECT_EQ(view.m_anim.need[2], 30u);
    EXPECT_EQ(view.m_anim.need[3], 0u) << "35 reaches no fourth level";
    EXPECT_EQ(view.m_anim.animating, 1);
    view.StepGiveItem(0.3f);
    EXPECT_EQ(view.m_anim.animating, 0);
    EXPECT_FALSE(view.m_giveItem.pending);
    EXPECT_FALSE(view.m_panel.gainBarShown);
    EXPECT_TRUE(view.DecideItem(1, 78, 1.0f)) << "the next feed may start";

    // A funya at level 0 has no requirement to walk: the feed waits out its time and ends.
    view.m_entries[0].level = 0;
    view.StepGiveItem(0.5f);
    view.StepGiveItem(0.5f);
    EXPECT_EQ(view.m_anim.animating, 0);
}

// A focused item's experience previewed on the bar: the share of the level it reaches, the
// preview part and the next-level font once it reaches another level, full past level 10.
TEST_F(FunyaGrowLists, ThePreviewFillsTheSecondTrackAndMarksAReachedLevel) {
    CMenuFunyaGrowListView view;
    FUNYA_GROW_ENTRY entry;
    for (uint32_t l = 2; l <= 10; ++l) entry.needByLevel[l] = 10 * (l - 1);
    const struct {
        uint32_t level, exp, gain;
        uint32_t shownLevel, stillNeeded;
        bool leveled;
        float bar, preview;
    } cases[] = {
        {2, 3, 2, 2, 15, false, 3.0f / 20.0f, 5.0f / 20.0f},
        {2, 3, 17, 3, 30, true, 0.0f, 0.0f},  // lands exactly on need(3)
        {2, 3, 27, 3, 20, true, 0.0f, 10.0f / 30.0f},
        {2, 3, 1000, 10, 0, true, 0.0f, 1.0f},
        {10, 0, 5, 10, 0, false, 1.0f, 1.0f},  // at the top the bar stays full
    };
    for (const auto& c : cases) {
        entry.level = c.level;
        entry.exp = c.exp;
        entry.nextLevelExp = c.level < 10 ? entry.needByLevel[c.level + 1] : 0;
        view.ShowExpPrediction(c.gain, entry);
        EXPECT_EQ(view.m_panel.level, c.shownLevel) << c.gain;
        EXPECT_EQ(view.m_panel.stillNeeded, c.stillNeeded) << c.gain;
        EXPECT_EQ(view.m_panel.nextLevelFont, c.leveled) << c.gain;
        EXPECT_EQ(view.m_panel.preBarShown, c.leveled) << c.gain;
        EXPECT_FLOAT_EQ(view.m_panel.bar, c.bar) << c.gain;
        EXPECT_FLOAT_EQ(view.m_panel.preview, c.preview) << c.gain;
    }
    // Showing the entry itself takes the preview away.
    view.ShowExpInfo(entry);
    EXPECT_FALSE(view.m_panel.preBarShown);
    EXPECT_FLOAT_EQ(view.m_panel.preview, 0.0f);
}

// The cursor's entry shows its experience once when the cursor comes onto it; while a feed
// animates the items are left alone.
TEST_F(FunyaGrowLists, TheFocusedEntryShowsItsExperienceOnce) {
    CMenuFunyaGrowListView view;
    varo::CMenuLayerObject item;
    FUNYA_GROW_ENTRY entry;
    entry.level = 4;
    entry.exp = 6;
    entry.nextLevelExp = 10;
    view.m_entries = {entry};
    ASSERT_TRUE(view.DecideItem(1, 5, 1.0f));
    view.SetupItem(item, 0, false);
    EXPECT_EQ(view.m_lastFocused, -1) << "a feed animates";
    view.StepGiveItem(1.0f);
    view.SetupItem(item, 0, false);
    EXPECT_EQ(view.m_lastFocused, 0);
    EXPECT_EQ(view.m_panel.level, 4u);
    EXPECT_EQ(view.m_panel.stillNeeded, 4u);
    view.m_panel.level = 0;
    view.SetupItem(item, 0, false);
    EXPECT_EQ(view.m_panel.level, 0u) << "shown once per focus";
    EXPECT_TRUE(view.SetupItem(item, 3, false)) << "past the entries: nothing";
}

// The 3D funya follows the focus: the focused entry's model warps in at the left place (the origin
// here, no place table), motions go to the character, and closing or detaching lets it go.
TEST_F(FunyaGrowLists, TheFocusedFunyaIsShownAsThe3DFunyaAndGoesWithTheList) {
    ASSERT_TRUE(varo::InitObjectSystem(64, 64, 64));
    CMenuFunyaGrowListView view;
    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "funya_grow_menu_chara_3d", nullptr, 0);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(AddKingdomMenuChara3D(object), nullptr);
    view.m_charaObject = object->GetSearchHandle();
    const uint32_t handle = view.m_charaObject;
    CKingdomMenuChara3D& chara = *view.GetMenuChara();
    chara.m_position = varo::TVector3{5.0f, 5.0f, 5.0f};
    FUNYA_GROW_ENTRY entry;
    entry.nextLevelExp = 10;
    entry.modelHash = 0xCF01;
    view.m_entries = {entry};
    varo::CMenuLayerObject item;

    view.SetupItem(item, 0, false);
    EXPECT_EQ(chara.m_visible, 1);
    EXPECT_EQ(chara.m_view3D, 0);
    EXPECT_EQ(chara.m_request.model, 0xCF01u);
    EXPECT_EQ(chara.m_request.motion, CMenuFunyaGrowListView::kMotionWarp);
    EXPECT_EQ(chara.m_request.reflectionProbe, 1);
    EXPECT_EQ(chara.m_objectValue, 1120u);
    EXPECT_FLOAT_EQ(chara.m_position.x, 0.0f) << "no place: the origin";
    chara.m_request.model = 0;
    view.SetupItem(item, 0, false);
    EXPECT_EQ(chara.m_request.model, 0u) << "switched once per focus";

    view.PlayMotion(77, false);
    EXPECT_EQ(chara.m_request.motion, 77u);
    EXPECT_FLOAT_EQ(chara.m_request.param1, 0.3f);
    EXPECT_FLOAT_EQ(chara.m_request.param2, -1.0f);
    EXPECT_EQ(chara.m_request.loop, 0) << "back to standing afterwards";
    view.PlayMotion(78, true);
    EXPECT_EQ(chara.m_request.loop, 1);

    EXPECT_TRUE(view.OnEvent("CMenuLayerObjectCloseStart"_h, 0, 0, 0));
    EXPECT_EQ(chara.m_visible, 0) << "hidden as the layer closes";
    view.Detach();
    EXPECT_EQ(view.m_charaObject, 0u);
    varo::FlushPendingDeletes();
    EXPECT_EQ(varo::FindObjectBySearchHandle(handle), nullptr);
    view.SetupItem(item, 0, false);  // no character: nothing to switch
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

// The cursor row is detailed once (its item becomes the focused one) unless the rows are
// refreshed; other rows never detail, and a row past the list is refused.
TEST_F(FunyaGrowLists, TheCursorItemIsDetailedOnceUnlessRefreshed) {
    std::vector<ItemConsumeRecord> consume(2);
    std::vector<ItemIndexRecord> index;
    const char* ids[2] = {"shell", "leaf"};
    for (uint32_t i = 0; i < 2; ++i) {
        consume[i].header.itemId = varo::CalcNameHash(ids[i]);
        consume[i].header.kind = kItemConsume;
        consume[i].header.category = static_cast<uint8_t>(i + 1);
        consume[i].header.stackMax = 99;
        index.push_back({consume[i].header.itemId, static_cast<int16_t>(i), kItemConsume});
    }
    GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.consume.Init(consume.data(), 2);
    items.m_lists.index.Init(index.data(), static_cast<uint32_t>(index.size()));
    items.m_lists.index.SortOnce();
    items.MarkLoaded(nullptr, 0);
    const ItemHandle shell = AddItemToInventory("shell"_h, 3, nullptr);
    const ItemHandle leaf = AddItemToInventory("leaf"_h, 1, nullptr);
    ASSERT_TRUE(shell);
    ASSERT_TRUE(leaf);

    CMenuFunyaGrowItemListView view;
    view.m_items = {{shell, 3}, {leaf, 1}};
    varo::CMenuLayerObject row;
    EXPECT_TRUE(view.SetupItem(row, 0, false));
    EXPECT_EQ(view.m_focusedItemId, "shell"_h);
    EXPECT_EQ(view.m_lastDetailed, 0);
    EXPECT_EQ(view.m_lastGain, 0) << "no script: the item gives nothing";
    view.m_focusedItemId = 0;
    view.SetupItem(row, 0, false);
    EXPECT_EQ(view.m_focusedItemId, 0u) << "already detailed";
    view.SetupItem(row, 1, true);
    EXPECT_EQ(view.m_focusedItemId, 0u) << "not the cursor row";
    view.SetupItem(row, 0, true);
    EXPECT_EQ(view.m_focusedItemId, "shell"_h) << "a refresh details it again";
    EXPECT_FALSE(view.SetupItem(row, 2, false));
    items.ClearLists();
}

TEST(FunyaGrowItems, FavouritesComeFirstInTheirOrder) {
    std::vector<std::string> items{"A", "f1", "B", "f2", "C", "f3"};
    MoveFavouritesFirst(items, [](const std::string& s) { return s[0] == 'f'; });
    EXPECT_EQ(items, (std::vector<std::string>{"f1", "f2", "f3", "A", "B", "C"}));
}

}  // namespace
}  // namespace vesk
