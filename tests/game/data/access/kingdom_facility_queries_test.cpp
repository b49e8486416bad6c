// The kingdom facilities' questions: how often held materials make a dish (the worked example),
// the learned dishes and the cooking level they reach, the seen flags, the recipe and score book
// marks, the developed designs by kind, the development tables' second words and the materials a
// development takes.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/effects/effect_config.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/data/events/event_condition.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"
#include "tests/support/single_screen_controller.h"

namespace vesk {
namespace {

using varo::operator""_h;

ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind, uint16_t stackMax = 1) {
    ItemHeader h{};
    h.itemId = varo::CalcNameHash(id);
    h.kind = kind;
    h.category = subKind;
    h.stackMax = stackMax;
    return h;
}

// Dish "stew" (stack 99, needed level 1, learned by "learn_stew", seen by "seen_stew") made of
// 3 "meat" and 1 "herb"; dish "cake" (needed level 2) without materials. Key items "recipe_a"
// (sub-kind 43) and "score_a" (sub-kind 44) carry the byte flags "rf" and "sf". Designs: the
// sword (sub-kind 60) and the bow (63) developed by "dev_sword" and "dev_bow"; the shield (90).
class KingdomFacilityTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"learn_stew", 1}, {"learn_cake", 2}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListNew, {{"seen_stew", 1}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"rf", 1}, {"sf", 2}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListEquipDev,
                 {{"dev_sword", 1}, {"dev_bow", 2}, {"dev_shield", 3}});
        m_consume = {{Header("stew", kItemConsume, 1, 99)},
                     {Header("meat", kItemConsume, 1, 99)},
                     {Header("herb", kItemConsume, 1, 99)},
                     {Header("cake", kItemConsume, 1, 99)}};
        m_important = {{Header("recipe_a", kItemImportant, 43), nullptr},
                       {Header("score_a", kItemImportant, 44), nullptr}};
        m_equipment.resize(3);
        m_equipment[0].header = Header("sword", kItemEquipment, 60);
        m_equipment[1].header = Header("bow", kItemEquipment, 63);
        m_equipment[2].header = Header("shield", kItemEquipment, 90);
        for (uint32_t i = 0; i < m_consume.size(); ++i)
            m_index.push_back({m_consume[i].header.itemId, int16_t(i), kItemConsume});
        for (uint32_t i = 0; i < m_important.size(); ++i)
            m_index.push_back({m_important[i].header.itemId, int16_t(i), kItemImportant});
        for (uint32_t i = 0; i < m_equipment.size(); ++i)
            m_index.push_back({m_equipment[i].header.itemId, int16_t(i), kItemEquipment});
        m_exParams = {{{static_cast<int32_t>("recipe_a"_h), static_cast<int32_t>("rf"_h), 0, 0, 0}},
                      {{static_cast<int32_t>("score_a"_h), static_cast<int32_t>("sf"_h), 0, 0, 0}}};
        GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), static_cast<uint32_t>(m_consume.size()));
        items.m_lists.important.Init(m_important.data(), static_cast<uint32_t>(m_important.size()));
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.m_lists.exParam.Init(m_exParams.data(), static_cast<uint32_t>(m_exParams.size()));
        items.m_lists.exParam.SortOnce();
        items.MarkLoaded(nullptr, 0);

        m_dishes = {{nullptr, "stew"_h, "learn_stew"_h, "seen_stew"_h, 1},
                    {nullptr, "cake"_h, "learn_cake"_h, 0, 2}};
        m_materials = {{"meat"_h, 3}, {"herb"_h, 1}};
        m_runs = {{"stew"_h, 0, 2}};
        m_levels = {{1, 1}, {2, 2}};
        m_recipes = {{"recipe_a"_h, nullptr}};
        GDSCookDevConfig& cook = *Root().GetTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
        cook.m_list.Init(m_dishes.data(), 2);
        cook.m_materials.Init(m_materials.data(), 2);
        cook.m_materialRuns.Init(m_runs.data(), 1);
        cook.m_levels.Init(m_levels.data(), 2);
        cook.m_recipes.Init(m_recipes.data(), 1);
        cook.MarkLoaded(nullptr, 0);

        m_music.assign(1, MusicDefineInfo{});
        m_music[0].value5 = "score_a"_h;
        GDSMusicSettingConfig& music =
            *Root().GetTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig);
        music.m_defines.Init(m_music.data(), 1);
        music.MarkLoaded(nullptr, 0);

        m_weapons = {Design("sword", "dev_sword"), Design("bow", "dev_bow")};
        m_armor = {Design("shield", "dev_shield")};
        Install(GameDataSlot::WeaponDevelopConfig, m_weapons);
        Install(GameDataSlot::ArmorDevelopConfig, m_armor);
    }
    void TearDown() override {
        for (GameDataSlot slot : {GameDataSlot::WeaponDevelopConfig, GameDataSlot::ArmorDevelopConfig})
            Root().GetTable<GDSEquipDevelopmentConfig>(slot)->ClearLists();
        Root().GetTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig)->ClearLists();
        Root().GetTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig)->ClearLists();
        Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    static MakeEquipRecord Design(const char* item, const char* flag) {
        MakeEquipRecord r{};
        r.id = static_cast<int32_t>(varo::CalcNameHash(item));
        r.value7 = static_cast<int32_t>(varo::CalcNameHash(flag));
        return r;
    }
    void Install(GameDataSlot slot, std::vector<MakeEquipRecord>& designs) {
        GDSEquipDevelopmentConfig& table = *Root().GetTable<GDSEquipDevelopmentConfig>(slot);
        table.m_makeEquips.Init(designs.data(), static_cast<uint32_t>(designs.size()));
        table.MarkLoaded(nullptr, 0);
    }
    void Hold(const char* item, uint32_t count) {
        ASSERT_TRUE(Data().inventoryStatus.AddItem(varo::CalcNameHash(item), count, nullptr));
    }
    static void Set(const char* flag) {
        const uint32_t h = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&h, 1);
    }
    static uint8_t Byte(const char* flag) {
        const uint32_t h = varo::CalcNameHash(flag);
        return GetGlobalByteFlag(&h);
    }
    static void SetByte(const char* flag, uint8_t value) {
        const uint32_t h = varo::CalcNameHash(flag);
        SetGlobalByteFlag(&h, value);
    }

    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemImportantRecord> m_important;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    std::vector<ItemExParamRecord> m_exParams;
    std::vector<CookListRecord> m_dishes;
    std::vector<CookMaterialInfo> m_materials;
    std::vector<CookMaterialsRecord> m_runs;
    std::vector<CookLevelRow> m_levels;
    std::vector<CookRecipeRecord> m_recipes;
    std::vector<MusicDefineInfo> m_music;
    std::vector<MakeEquipRecord> m_weapons, m_armor;
};

TEST_F(KingdomFacilityTest, HeldMaterialsMakeADishUpToTheScarcestOne) {
    EXPECT_EQ(GetCookableCount("stew"_h), 0u);  // nothing held
    Hold("meat", 7);
    Hold("herb", 10);
    EXPECT_EQ(GetCookableCount("stew"_h), 2u);
    EXPECT_EQ(GetCookableCount("cake"_h), 0u);  // no materials entry
    EXPECT_EQ(GetCookableCount(0), 0u);
    m_materials[1].count = 0;  // a needed count of 0 makes nothing
    EXPECT_EQ(GetCookableCount("stew"_h), 0u);
    m_materials[1].count = 1;
    m_runs[0].count = 3;  // a row past the list
    EXPECT_EQ(GetCookableCount("stew"_h), 0u);
}

TEST_F(KingdomFacilityTest, DevelopmentMaterialsAreTakenOnlyWhenAllAreHeld) {
    Hold("meat", 7);
    Hold("herb", 10);
    const auto held = [&](const char* item) { return Data().inventoryStatus.GetItemCount(varo::CalcNameHash(item), false, false); };
    EXPECT_TRUE(HasDevelopmentMaterials("stew"_h, 255, 2));  // the first table that lists it: cooking
    EXPECT_FALSE(HasDevelopmentMaterials("stew"_h, 255, 3));
    EXPECT_FALSE(HasDevelopmentMaterials("stew"_h, 0, 1));  // the equipment tables do not list it
    EXPECT_FALSE(ConsumeDevelopmentMaterials("stew"_h, 255, 3, true));
    EXPECT_EQ(held("meat"), 7u);  // a failed check takes nothing
    EXPECT_EQ(held("herb"), 10u);
    EXPECT_TRUE(ConsumeDevelopmentMaterials("stew"_h, 4, 2, true));
    EXPECT_EQ(held("meat"), 1u);
    EXPECT_EQ(held("herb"), 8u);
    EXPECT_TRUE(ConsumeDevelopmentMaterials("stew"_h, 255, 1, false));  // unchecked: what there is
    EXPECT_EQ(held("meat"), 0u);
    EXPECT_EQ(held("herb"), 7u);
    EXPECT_FALSE(ConsumeDevelopmentMaterials("nothing"_h, 255, 1, false));
}

TEST_F(KingdomFacilityTest, LearnedDishesRaiseTheCookingLevel) {
    Hold("meat", 3);
    Hold("herb", 1);
    EXPECT_EQ(GetCookLevel(), 0);
    EXPECT_FALSE(IsCookRecipeLevelReached("stew"_h));
    EXPECT_FALSE(CanCookRecipe("stew"_h));
    LearnCookRecipe("stew"_h);
    EXPECT_TRUE(IsCookRecipeLearned("stew"_h));
    EXPECT_EQ(CountLearnedCookRecipes(), 1u);
    EXPECT_EQ(GetCookLevel(), 1);
    EXPECT_TRUE(CanCookRecipe("stew"_h));
    EXPECT_FALSE(IsCookRecipeLevelReached("cake"_h));
    LearnCookRecipe("cake"_h);
    EXPECT_EQ(GetCookLevel(), 2);
    EXPECT_TRUE(IsCookRecipeLevelReached("cake"_h));
    // The count stops at the first dish with id 0.
    m_dishes[0].nameHash = 0;
    EXPECT_EQ(CountLearnedCookRecipes(), 0u);
    m_dishes[0].nameHash = "stew"_h;
    EXPECT_TRUE(IsCookRecipeUnlocked("stew"_h));
    EXPECT_FALSE(IsCookRecipeUnlocked("none"_h));
    EXPECT_FALSE(IsCookRecipeSeen("stew"_h));
    SetCookRecipeSeen("stew"_h);
    EXPECT_TRUE(IsCookRecipeSeen("stew"_h));
    SetCookRecipeSeen("cake"_h);  // no seen flag: nothing
    EXPECT_FALSE(IsCookRecipeSeen("cake"_h));
}

TEST_F(KingdomFacilityTest, NewRecipesAndScoreBooksAreCountedAndMarkedSeen) {
    SetByte("rf", 1);
    SetByte("sf", 1);
    EXPECT_EQ(CountNewRecipes(), 1u);
    EXPECT_EQ(CountScoreBooks(), 1u);
    EXPECT_EQ(CountNewScoreBooks(), 1u);
    MarkRecipesSeen();
    MarkScoreBooksSeen();
    EXPECT_EQ(Byte("rf"), 2);
    EXPECT_EQ(Byte("sf"), 2);
    EXPECT_EQ(CountNewRecipes(), 0u);
    EXPECT_EQ(CountNewScoreBooks(), 0u);
    EXPECT_EQ(CountScoreBooks(), 1u);
    // A score book not yet had stays unmarked.
    SetByte("sf", 0);
    MarkScoreBooksSeen();
    EXPECT_EQ(Byte("sf"), 0);
    EXPECT_EQ(CountScoreBooks(), 0u);
}

TEST_F(KingdomFacilityTest, DevelopedDesignsCountByKind) {
    EXPECT_FALSE(IsDevelopedItem("sword"_h));
    for (const char* flag : {"dev_sword", "dev_bow", "dev_shield"}) {
        const uint32_t h = varo::CalcNameHash(flag);
        SetGlobalEquipDevFlag(&h);
    }
    EXPECT_TRUE(IsDevelopedItem("sword"_h));
    EXPECT_TRUE(IsDevelopedItem("shield"_h));
    EXPECT_FALSE(IsDevelopedItem("meat"_h));
    const struct {
        uint32_t kind, count;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {5, 0}, {6, 2}, {7, 1}, {8, 0}};  // the shield is category 3
    for (const auto& c : cases) EXPECT_EQ(GetEquipCreateTypeNum(c.kind), c.count) << c.kind;
    EXPECT_EQ(GetDodivDevValue(1), 0u);  // table not loaded
    EXPECT_EQ(GetMagicDevValue(0), 0u);
}

// The cooking list with its script and message window recorded.
class CookListUnderTest final : public CMenuCookListView {
public:
    void OwnBy(uint32_t menu) { m_owner = menu; }
    std::vector<int32_t> scriptArgs;
    uint32_t message = 0;

    std::vector<std::string> calls;  // the telop script calls and banners, in order
    std::vector<uint32_t> telopValues;
    int32_t openFrames = 0;  // frames each banner stays open

protected:
    void CallScript(const char* name, const int32_t* args, int32_t count) override {
        if (std::string(name) == "RunCreateCookItemWithGeneralNumWindow") scriptArgs.assign(args, args + count);
        else calls.push_back(name);
    }
    bool OpenCookMessage(uint32_t textId) override {
        message = textId;
        return true;
    }
    bool ShowCookTelop(uint8_t kind, const uint32_t* values, uint32_t count) override {
        calls.push_back("telop " + std::to_string(kind));
        telopValues.assign(values, values + count);
        openKind = kind;
        left = openFrames;
        return true;
    }
    bool IsCookTelopOpen(uint8_t kind) const override { return kind == openKind && left-- > 0; }

private:
    uint8_t openKind = 0;
    mutable int32_t left = 0;
};

// The telops after a cooking: the complete telop first (the camp's kind without the desk's
// host), the level-up one after it without the black background closing in between; the list's
// input is off from the first telop until the last has gone, and a banner that never opened
// counts as gone on the next frame.
TEST_F(KingdomFacilityTest, TheCookingTelopsRunCompleteThenLevelUpWithTheListHeld) {
    CookListUnderTest list;
    list.SetInputEnable(true);
    list.openFrames = 2;
    list.m_completeTelop = {1, {"stew"_h, 3, 0}};
    list.m_levelUpTelop = {1, {"nc00190"_h, 1, 2}};
    list.StepTelops();
    EXPECT_EQ(list.m_telopState, 2);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"telop 6", "OpenBlackBG"}));
    EXPECT_EQ(list.telopValues, (std::vector<uint32_t>{"stew"_h, 3}));
    EXPECT_FALSE(list.IsInputEnabled());
    EXPECT_TRUE(list.IsTelopBusy());
    for (int i = 0; i < 3; ++i) list.StepTelops();  // open two frames, then gone
    EXPECT_EQ(list.m_telopDone, 1);
    EXPECT_FALSE(list.IsInputEnabled()) << "the level-up follows: held";
    list.StepTelops();
    EXPECT_EQ(list.m_telopState, 3);
    list.StepTelops();
    EXPECT_EQ(list.m_telopState, 0);
    list.calls.clear();
    list.openFrames = 0;  // the level-up banner never opens
    list.StepTelops();
    EXPECT_EQ(list.m_telopState, 1);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"telop 3", "OpenBlackBG"}));
    EXPECT_EQ(list.telopValues, (std::vector<uint32_t>{1, 2, "nc00190"_h})) << "old level, new level, the cook";
    list.StepTelops();
    EXPECT_EQ(list.calls.back(), "CloseBlackBG");
    EXPECT_TRUE(list.IsInputEnabled());
    list.StepTelops();
    list.StepTelops();
    EXPECT_EQ(list.m_telopState, 0);
    EXPECT_FALSE(list.IsTelopBusy());

    // At the kingdom's desk the complete telop is the kingdom's kind; alone it closes the
    // background and gives the input back.
    list.calls.clear();
    list.m_kingdomCookMode = 1;
    list.m_completeTelop = {1, {"stew"_h, 1, 0}};
    list.StepTelops();
    list.StepTelops();
    EXPECT_EQ(list.calls, (std::vector<std::string>{"telop 5", "OpenBlackBG", "CloseBlackBG"}));
    EXPECT_TRUE(list.IsInputEnabled());
}

// The recipes whose condition holds are listed in table order; a decision tells the level first,
// then the materials, then the room for one more, and otherwise asks for a count up to what the
// materials and the inventory's room both allow.
TEST_F(KingdomFacilityTest, TheCookingListListsOpenRecipesAndADecisionChecksLevelMaterialsAndRoom) {
    std::string never = test::ConditionTextPushing(0);
    std::string always = test::ConditionTextPushing(1);
    m_dishes[1].condition = DecodeConditionText(never.data(), never.data());
    test::SingleScreenScope scope("cook_menu"_h);
    CookListUnderTest list;
    list.OwnBy("cook_menu"_h);
    varo::CMenuLayerObject* layer = scope.Screen().AddLayerObject("cook_list"_h);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(list.OnSetup(*layer));
    EXPECT_EQ(list.GetItemCount(), 1) << "the cake's condition does not hold";
    EXPECT_EQ(list.GetDishId(0), static_cast<uint32_t>("stew"_h));
    m_dishes[1].condition = DecodeConditionText(always.data(), always.data());
    ASSERT_TRUE(list.OnSetup(*layer));
    ASSERT_EQ(list.GetItemCount(), 2) << "listed from the next set-up on, the array grown with it";
    EXPECT_EQ(list.GetDishId(1), static_cast<uint32_t>("cake"_h));
    EXPECT_EQ(list.GetDishId(2), 0u);
    EXPECT_FALSE(list.OnDecide()) << "nothing detailed yet";

    // No dish learned: cooking level 0, the stew needs 1 and the cake 2.
    list.m_detailIndex = 1;
    EXPECT_TRUE(list.OnDecide());
    EXPECT_EQ(list.message, static_cast<uint32_t>("kgcook_cant_cook_level_txt_01"_h)) << "the level before the materials";
    Set("learn_cake");  // one dish learned: level 1
    list.m_detailIndex = 0;
    list.message = 0;
    EXPECT_TRUE(list.OnDecide());
    EXPECT_EQ(list.message, static_cast<uint32_t>("kgcook_cant_material_txt_01"_h));

    // Meat for 7 stews, herbs for 10: with 3 stews held the window goes to 7, with 97 to 2.
    Hold("meat", 21);
    Hold("herb", 10);
    Hold("stew", 3);
    list.message = 0;
    EXPECT_TRUE(list.OnDecide());
    EXPECT_EQ(list.message, 0u);
    EXPECT_EQ(list.scriptArgs, (std::vector<int32_t>{static_cast<int32_t>("stew"_h), 7}));
    Hold("stew", 94);
    EXPECT_TRUE(list.OnDecide());
    EXPECT_EQ(list.scriptArgs, (std::vector<int32_t>{static_cast<int32_t>("stew"_h), 2}));
    Hold("stew", 2);
    list.scriptArgs.clear();
    EXPECT_TRUE(list.OnDecide());
    EXPECT_EQ(list.message, static_cast<uint32_t>("sysmes_shop_cant_buy_over_num"_h)) << "99 held: no room for one";
    EXPECT_TRUE(list.scriptArgs.empty());

    // While a telop waits, a decision does nothing.
    list.m_completeTelop.pending = 1;
    list.message = 0;
    EXPECT_FALSE(list.OnDecide());
    EXPECT_EQ(list.message, 0u);
    m_dishes[1].condition = nullptr;
}

// The cooking screen's panels for the dish under the cursor and its set-up: the held count, the
// needed level and the player's level; the recipe is seen once detailed and its item's new mark
// goes at the next refresh; an item past the recipes is emptied; the list waits for its panels;
// the material controls do nothing without materials and focus the shown recipe's otherwise.
TEST_F(KingdomFacilityTest, TheCookingPanelsShowTheDetailedDishAndTheListWaitsForThem) {
    ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
    test::SingleScreenScope scope("cook_menu"_h);
    varo::CMenuObject& screen = scope.Screen();
    std::deque<varo::CMenuText> texts;
    const auto withTexts = [&](uint32_t layerName, std::initializer_list<const char*> parts) {
        varo::CMenuLayerObject* layer = screen.AddLayerObject(layerName);
        for (const char* part : parts) {
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(part), &text);
        }
        return layer;
    };
    const auto text = [](const varo::CMenuLayerObject& layer, const char* part) -> std::string {
        const varo::CMenuText* t = varo::FindMenuLayerTextPart(layer, varo::CalcNameHash(part));
        if (t == nullptr) return "(none)";
        return t->GetMessage() != nullptr ? t->GetMessage() : "";
    };
    varo::CMenuLayerObject* list = screen.AddLayerObject("cook_list"_h);
    varo::CMenuLayerObject* count = withTexts("cook_item_num"_h, {"_text_title", "_text_count"});
    varo::CMenuLayerObject* need = withTexts("cook_mat_info_baseitem_cook_level"_h, {"_text_need_lv00"});
    varo::CMenuLayerObject* level = withTexts("cook_level_info"_h, {"_text_cook_lv00"});
    varo::CMenuLayerObject* item = withTexts("cook_list_item"_h, {"_text_itemname01"});
    varo::CMenuLayerObject* mark = screen.AddLayerObject("cook_listitem_new_icon"_h);
    ASSERT_TRUE(list && count && need && level && item && mark);
    count->m_hideBits = need->m_hideBits = 0x40;
    CookListUnderTest cooking;
    EXPECT_NE(cooking.GetPropertyTable()->Find("m_motionInterval"_h), nullptr) << "menu data may set it";
    EXPECT_EQ(cooking.m_motionInterval, 0.5f);
    cooking.OwnBy("cook_menu"_h);
    ASSERT_TRUE(cooking.OnSetup(*list));
    ASSERT_EQ(cooking.GetItemCount(), 2);
    EXPECT_FALSE(cooking.OnSetupEnd(*list)) << "the side panels are not open";

    Hold("stew", 3);
    Hold("meat", 3);
    cooking.RefreshDetailPanels("stew"_h);
    EXPECT_EQ(text(*count, "_text_count"), "  3");
    EXPECT_EQ(count->m_hideBits, 0);
    EXPECT_EQ(text(*need, "_text_need_lv00"), "1") << "the stew's needed level";
    EXPECT_EQ(need->m_hideBits, 0);
    EXPECT_EQ(cooking.m_materials[0], static_cast<uint32_t>("meat"_h));
    EXPECT_EQ(cooking.m_materials[5], 3u);
    EXPECT_TRUE(IsKingdomItemSeen("seen_stew"_h)) << "detailed: seen";
    cooking.FillCookLevelPanel();
    EXPECT_EQ(text(*level, "_text_cook_lv00"), "0");

    // Item 0 refreshed: its new mark follows the seen flag; an item past the recipes is emptied.
    mark->m_hideBits = 0;
    cooking.SetupItem(*item, 0, true);
    EXPECT_EQ(mark->m_hideBits & 0x40, 0x40) << "seen: no new mark";
    varo::SetMenuLayerText(*item, "_text_itemname01"_h, "old");
    mark->m_hideBits = 0;
    cooking.SetupItem(*item, 5, true);
    EXPECT_EQ(text(*item, "_text_itemname01"), "");
    EXPECT_EQ(mark->m_hideBits & 0x40, 0x40);

    // The material controls: the shown recipe's material is focused; the needed level joins the
    // rows' state while the mode lasts.
    EXPECT_TRUE(cooking.OnListEvent("mat_info_ctrl_start"_h, 0));
    EXPECT_EQ(need->m_drawPriority, 3);
    EXPECT_EQ(cooking.calls.back(), "UpdateLaboGuideText_CtrlMaterialInfo");
    EXPECT_TRUE(cooking.OnListEvent("mat_info_ctrl_end"_h, 0));
    EXPECT_EQ(need->m_drawPriority, 0);
    EXPECT_EQ(need->m_pointerEnabled, 0);
    for (uint32_t& m : cooking.m_materials) m = 0;
    need->m_drawPriority = 0;
    EXPECT_TRUE(cooking.OnListEvent("mat_info_ctrl_start"_h, 0));
    EXPECT_EQ(need->m_drawPriority, 0) << "no materials: nothing";
    EXPECT_TRUE(cooking.OnListEvent("move_focus_matview"_h, 7)) << "past the five materials: nothing shown";

    for (varo::CMenuText& t : texts) t.SetString(nullptr);
    varo::ReleaseFontUtility();
}

// Cooking on the cooking list: the materials go and the dishes come only when both can; the
// first cooking of a dish raises the cooked kinds (and here the level), later ones only the total.
TEST_F(KingdomFacilityTest, CookingTakesMaterialsOnlyWhenTheWholeCookingCanBeDone) {
    const auto held = [&](const char* item) { return Data().inventoryStatus.GetItemCount(varo::CalcNameHash(item), false, false); };
    CMenuCookListView cooking;
    Hold("meat", 7);
    Hold("herb", 10);
    EXPECT_FALSE(cooking.CreateCookItem("stew"_h, 3)) << "meat for two";
    EXPECT_FALSE(cooking.CreateCookItem("stew"_h, 0));
    EXPECT_FALSE(cooking.CreateCookItem("cake"_h, 1)) << "no materials listed";
    EXPECT_EQ(held("meat"), 7u);
    EXPECT_EQ(held("stew"), 0u);
    EXPECT_EQ(cooking.m_completeTelop.pending, 0);

    CGDDPlayData& play = *GetPlayData();
    play.m_Permanent.m_cookNum = 999999998;
    EXPECT_TRUE(cooking.CreateCookItem("stew"_h, 2));
    EXPECT_EQ(held("meat"), 1u);
    EXPECT_EQ(held("herb"), 8u);
    EXPECT_EQ(held("stew"), 2u);
    EXPECT_TRUE(IsCookRecipeLearned("stew"_h));
    EXPECT_EQ(play.m_Permanent.m_cookTypeNum, 1u);
    EXPECT_EQ(play.m_Permanent.m_cookNum, 999999999u) << "the total stops at its maximum";
    EXPECT_EQ(cooking.m_completeTelop.pending, 1);
    EXPECT_EQ(cooking.m_completeTelop.values[0], static_cast<uint32_t>("stew"_h));
    EXPECT_EQ(cooking.m_completeTelop.values[1], 2u);
    EXPECT_EQ(cooking.m_levelUpTelop.pending, 1);
    EXPECT_EQ(cooking.m_levelUpTelop.values[0], static_cast<uint32_t>("nc00190"_h));
    EXPECT_EQ(cooking.m_levelUpTelop.values[1], 0u);
    EXPECT_EQ(cooking.m_levelUpTelop.values[2], 1u);

    cooking.m_completeTelop.pending = 0;
    cooking.m_levelUpTelop.pending = 0;
    Hold("meat", 2);
    EXPECT_TRUE(cooking.CreateCookItem("stew"_h, 1));
    EXPECT_EQ(play.m_Permanent.m_cookTypeNum, 1u) << "the same dish again";
    EXPECT_EQ(cooking.m_completeTelop.pending, 1);
    EXPECT_EQ(cooking.m_levelUpTelop.pending, 0) << "the level stayed";
    EXPECT_EQ(held("stew"), 3u);
}

// The material panel needs its menu; it hands back the materials of the first table listing the
// product (cooking for the stew) and rows without a material are left empty.
TEST_F(KingdomFacilityTest, TheMaterialPanelListsTheProductsMaterials) {
    uint32_t list[10];
    EXPECT_EQ(FillMaterialRequirementPanel("cook_menu"_h, "row"_h, 255, "stew"_h, 2, false, &list), nullptr);
    test::SingleScreenScope menu("cook_menu"_h);
    for (int i = 0; i < 3; ++i) ASSERT_NE(menu.Screen().AddLayerObject("row"_h), nullptr);
    EXPECT_EQ(FillMaterialRequirementPanel("cook_menu"_h, "row"_h, 255, "stew"_h, 2, true, &list), &menu.Screen());
    const uint32_t expected[10] = {"meat"_h, "herb"_h, 0, 0, 0, 3, 1, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(FillMaterialRequirementPanel("cook_menu"_h, "row"_h, 0, "stew"_h, 1, false, &list), &menu.Screen());
    EXPECT_EQ(list[0], 0u) << "the equipment tables do not list it";
}

}  // namespace
}  // namespace vesk
