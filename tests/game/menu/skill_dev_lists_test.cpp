// The laboratory's dodiv and magic development lists over a small laboratory: one party character,
// its skill-learn rows, the development tables and the flags they name. The lists sit on a screen
// of the test's controller, so the completion and callback paths find them by name.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/kingdom/develop_info_list.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/dodiv_development_config.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/data/kingdom/magic_development_config.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/kingdom/skill_dev_lists.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"
#include "tests/support/written_words.h"

namespace vesk {
namespace {

using varo::operator""_h;

class SkillDevController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return laboratory.IsInUse() && menuId == laboratory.m_menuId ? &laboratory : nullptr;
    }
    varo::CMenuObject laboratory;
};

// The list views with their owner set as the menu engine sets it.
template <class View>
struct OwnedView : View {
    using View::Setup;
};

DevelopInfoRecord Level(uint8_t level, int32_t cost, uint32_t ability = 0) {
    DevelopInfoRecord r{};
    r.value1 = level;
    r.value3 = cost;
    r.hash2 = ability;
    return r;
}
DevelopEntryRecord Config(uint32_t skill, const DevelopInfoRecord* levels, int32_t count, uint32_t requiredSkill = 0,
                          uint8_t requiredLevel = 0) {
    DevelopEntryRecord r{};
    r.id = skill;
    r.hash2 = requiredSkill;
    r.value3 = requiredLevel;
    r.infos = levels;
    r.infoCount = count;
    return r;
}

class SkillDevLists : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        tables.AddAbility("ktech4002_01", nullptr, "research_a", 10);
        tables.AddAbility("ktech4002_02", nullptr, "research_b", 5);
        tables.Install();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                 {{"flg_dodiv_00_open", 0}, {"research_a", 1}, {"research_b", 2}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte,
                 {{"flg_changed_gokuipoint_kihan", 0}, {"used_points", 1}, {"lv_a", 2}, {"lv_b", 3}, {"mlv_a", 4}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"learn_bits", 0}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListSkill, {{"mlearn_a", 0}, {"mlearn_b", 1}, {"mlearn_c", 2}});
        SetCharaParams({{"para_cp00010"_h, 1, nullptr}});
        hero = CreateCharaStatus(0, "para_cp00010"_h, 1);
        ASSERT_TRUE(hero);
        Data().partyStatus.m_InfoPermanent.partyList.m_buffer[0].charaHdl = hero;

        technics = {{"skill_a"_h, 0, 7, 0, 0}, {"skill_b"_h, 0, 8, 0, 0}, {"skill_c"_h, 0, 9, 0, 0}};
        auto& technicTable = *Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
        technicTable.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
        technicTable.m_technics.SortOnce();
        technicTable.MarkLoaded(nullptr, 0);

        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.laboratory.Reset("kingdom_laboratory"_h);
        for (auto [name, view] : {std::pair<uint32_t, varo::CMenuListView*>{"dodiv_dev_list"_h, &dodiv},
                                  {"magic_dev_list"_h, &magic}}) {
            varo::CMenuLayerObject* layer = controller.laboratory.AddLayerObject(name);
            ASSERT_NE(layer, nullptr);
            layer->m_listView = view;
            layer->m_open = 1;  // fully open, as on the laboratory screen
            layer->m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld;
            layers.push_back(layer);
        }
        dodiv.Setup("kingdom_laboratory"_h, "dodiv_dev_list"_h, 0);
        magic.Setup("kingdom_laboratory"_h, "magic_dev_list"_h, 0);
    }
    void TearDown() override {
        for (varo::CMenuLayerObject* layer : layers) layer->m_listView = nullptr;
        controller.laboratory.Reset(0);
        varo::SetCurrentMenuController(previous);
        for (GameDataSlot slot : {GameDataSlot::CharaSkillLearn, GameDataSlot::DodivDevelopmentConfig,
                                  GameDataSlot::MagicDevelopmentConfig, GameDataSlot::BattleTechnic})
            Unload(slot);
    }

    // Style 0 of the hero: rows in the order b, a (the config lists a first), a row off the scan.
    void InstallDodiv(std::vector<DevelopEntryRecord> configs) {
        dodivConfigs = std::move(configs);
        dodivRows.assign(6, DodivLearnCfgRecord{});
        dodivRows[1] = {static_cast<int32_t>("skill_b"_h), static_cast<int32_t>("learn_bits"_h), {static_cast<int32_t>("lv_b"_h)}, {}, 3, 1};
        dodivRows[2] = {static_cast<int32_t>("skill_a"_h), static_cast<int32_t>("learn_bits"_h), {static_cast<int32_t>("lv_a"_h)}, {}, 5, 2};
        dodivInfos = {{static_cast<int32_t>("para_cp00010"_h), "dodiv_00_classic"_h, static_cast<int32_t>("used_points"_h), 1, 5}};
        auto& learn = *Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
        learn.m_lists.dodivCfgs.Init(dodivRows.data(), static_cast<uint32_t>(dodivRows.size()));
        learn.m_lists.dodivInfos.Init(dodivInfos.data(), 1);
        learn.m_lists.dodivInfos.SortOnce();
        learn.MarkLoaded(nullptr, 0);
        auto& config = *Root().GetTable<GDSDodivDevelopmentConfig>(GameDataSlot::DodivDevelopmentConfig);
        config.m_entries.Init(dodivConfigs.data(), static_cast<uint32_t>(dodivConfigs.size()));
        config.MarkLoaded(nullptr, 0);
        const uint32_t open = "flg_dodiv_00_open"_h;
        SetGlobalBitFlag(&open, true);
    }
    // The hero's magic rows: skill_a with a level flag, skill_b and skill_c sub-skills.
    void InstallMagic() {
        magicRows = {{static_cast<int32_t>("skill_a"_h), static_cast<int32_t>("mlearn_a"_h), static_cast<int32_t>("mlv_a"_h), 0, false, false, nullptr},
                     {static_cast<int32_t>("skill_b"_h), static_cast<int32_t>("mlearn_b"_h), 0, 0, false, false, nullptr},
                     {static_cast<int32_t>("skill_c"_h), static_cast<int32_t>("mlearn_c"_h), 0, 0, false, false, nullptr}};
        magicInfo = {{static_cast<int32_t>("para_cp00010"_h), 0, 3}};
        auto& learn = *Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
        learn.m_lists.skillCfgs.Init(magicRows.data(), 3);
        learn.m_lists.skills.Init(magicInfo.data(), 1);
        learn.m_lists.skills.SortOnce();
        learn.MarkLoaded(nullptr, 0);
        auto& config = *Root().GetTable<GDSMagicDevelopmentConfig>(GameDataSlot::MagicDevelopmentConfig);
        config.m_entries.Init(magicConfigs.data(), static_cast<uint32_t>(magicConfigs.size()));
        config.MarkLoaded(nullptr, 0);
    }
    // skill_a of one level with two sub-skills under it, skill_b and then skill_c.
    void InstallMagicChain() {
        chainLevels = {Level(1, 100)};
        magicConfigs = {Config("skill_a"_h, chainLevels.data(), 1), Config("skill_b"_h, chainLevels.data(), 1, "skill_a"_h, 0),
                        Config("skill_c"_h, chainLevels.data(), 1, "skill_a"_h, 0)};
        InstallMagic();
    }
    void SetByte(const char* name, uint32_t value) {
        const uint32_t id = varo::CalcNameHash(name);
        SetGlobalByteFlag(&id, value);
    }
    uint32_t Byte(const char* name) {
        const uint32_t id = varo::CalcNameHash(name);
        return GetGlobalByteFlag(&id);
    }

    test::KingdomTables tables{*this};
    CharaHandle hero;
    std::vector<TechnicRecord> technics;
    std::vector<DevelopEntryRecord> dodivConfigs;
    std::vector<DodivLearnCfgRecord> dodivRows;
    std::vector<DodivLearnInfoRecord> dodivInfos;
    std::vector<DevelopEntryRecord> magicConfigs;
    std::vector<DevelopInfoRecord> chainLevels;
    std::vector<SkillLearnCfgRecord> magicRows;
    std::vector<SkillLearnInfoRecord> magicInfo;
    SkillDevController controller;
    varo::IMenuController* previous = nullptr;
    std::vector<varo::CMenuLayerObject*> layers;
    OwnedView<CMenuDodivDevListView> dodiv;
    OwnedView<CMenuMagicDevListView> magic;
};

// The rows follow the config order and each keeps its own skill-learn record, so learning the
// first row sets the bit of its record, not the record at the row's list position.
TEST_F(SkillDevLists, DodivRowsKeepTheirLearnRecordAndTheStateBitsFollowThePoints) {
    const DevelopInfoRecord levelsA[] = {Level(1, 3), Level(2, 4)};
    const DevelopInfoRecord levelsB[] = {Level(1, 6)};
    InstallDodiv({Config("skill_a"_h, levelsA, 2), Config("skill_b"_h, levelsB, 1, "skill_a"_h, 1)});
    SetByte("flg_changed_gokuipoint_kihan", 0);  // 5 points in all
    ASSERT_EQ(dodiv.SetCharacter(0), 2);
    EXPECT_EQ(dodiv.m_rows[0].learnRow, 2u);
    EXPECT_EQ(dodiv.m_rows[1].learnRow, 1u);
    EXPECT_EQ(dodiv.m_rows[0].state, 0u) << "3 of 5 points";
    EXPECT_EQ(dodiv.m_rows[1].state, 0x01u) << "its parent's level is below 1";

    SetByte("used_points", 2);  // 3 left: exactly the cost
    dodiv.Rebuild(false);
    EXPECT_EQ(dodiv.m_rows[0].state, 0u);
    SetByte("used_points", 3);
    dodiv.Rebuild(false);
    EXPECT_EQ(dodiv.m_rows[0].state, dev_state::kCostShort);
    SetByte("used_points", 9);  // more used than there are: remaining is negative, not huge
    dodiv.Rebuild(false);
    EXPECT_EQ(dodiv.GetRemainingPoints(), -4);
    EXPECT_EQ(dodiv.m_rows[0].state, dev_state::kCostShort);

    dodiv.StageStep();  // the dirty stage places the party's character
    EXPECT_EQ(dodiv.m_slots[0].charaId, 1u) << "its model is the parameter record's second value";
    EXPECT_EQ(dodiv.m_slots[0].z, CMenuKingdomCharaDevListView::kStageZ) << "no position record: the defaults";

    const uint32_t open = "flg_dodiv_00_open"_h;
    SetGlobalBitFlag(&open, false);
    EXPECT_EQ(dodiv.Rebuild(true), 0) << "a closed style lists nothing";
}

// The yes pays the cost the confirmation showed; the payment saturates at 255; with no result
// effect the completion runs at the next stage step and marks the row's own record learned.
TEST_F(SkillDevLists, ADodivLearningPaysTheShownCostAndCompletesWithoutAnEffect) {
    const DevelopInfoRecord levelsA[] = {Level(2, 4), Level(1, 3)};  // level 1 listed second
    InstallDodiv({Config("skill_a"_h, levelsA, 2)});
    SetByte("flg_changed_gokuipoint_kihan", 255);  // 260 points in all
    SetByte("lv_a", 1);  // the confirmation shows level 2 at 4 points
    ASSERT_EQ(dodiv.SetCharacter(0), 1);
    dodiv.m_shownIndex = 0;
    dodiv.m_shownState = dodiv.m_rows[0].state;
    ASSERT_TRUE(dodiv.DecideEntry());

    SetByte("used_points", 10);
    dodiv.OnConfirm(0);
    EXPECT_EQ(Byte("used_points"), 14u) << "the 4 shown, not level 1's 3";
    EXPECT_EQ(controller.laboratory.m_inputEnable, 0);
    const uint32_t bits = "learn_bits"_h;
    EXPECT_EQ(GetGlobalIntFlag(&bits), 0) << "not learned before the effect";
    dodiv.StageStep();  // the effect is asked for and none starts
    dodiv.StageStep();
    EXPECT_EQ(GetGlobalIntFlag(&bits), 1 << 5) << "the bit of skill_a's own record";
    EXPECT_EQ(Byte("lv_a"), 1u);
    EXPECT_EQ(dodiv.m_completion, nullptr);
    EXPECT_EQ(controller.laboratory.m_inputEnable, 1) << "no telop could open: the input comes back";

    SetByte("used_points", 253);
    dodiv.m_shownIndex = 0;  // the rebuild after the development left no row shown
    dodiv.OnConfirm(0);
    EXPECT_EQ(Byte("used_points"), 255u) << "253 + 4 stops at 255";
    dodiv.StageStep();
    dodiv.StageStep();

    // A no, or too few points, pays nothing.
    dodiv.m_shownIndex = 0;
    SetByte("used_points", 0);
    dodiv.OnConfirm(1);
    EXPECT_EQ(Byte("used_points"), 0u);
    SetByte("flg_changed_gokuipoint_kihan", 0);
    SetByte("lv_a", 0);
    SetByte("used_points", 4);  // 1 of 5 left, the cost is 3
    dodiv.OnConfirm(0);
    EXPECT_EQ(Byte("used_points"), 4u);
    EXPECT_EQ(dodiv.m_pendingSound, 0u);
}

// A learning that releases two sub-skills queues both; each item fill while no window is open
// announces the next one.
TEST_F(SkillDevLists, ALearningReleasesItsSubSkillsOneMessageAtATime) {
    const DevelopInfoRecord levels[] = {Level(1, 1)};
    InstallDodiv({Config("skill_a"_h, levels, 1), Config("skill_b"_h, levels, 1, "skill_a"_h, 1),
                  Config("skill_c"_h, levels, 1, "skill_a"_h, 1)});
    dodivRows[1].values4[0] = 0;  // skill_b and skill_c: sub-skills without a level of their own
    dodivRows[3] = {static_cast<int32_t>("skill_c"_h), static_cast<int32_t>("learn_bits"_h), {0}, {}, 7, 3};
    // The character's level in skill_a is read through the table's learn index.
    auto& learn = *Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    std::vector<DodivLearnIndexEntry> index{{(uint64_t{"para_cp00010"_h} << 32) | "skill_a"_h, 2}};
    learn.m_learnIndex.Init(index.data(), 1);
    SetByte("lv_a", 1);
    ASSERT_EQ(dodiv.SetCharacter(0), 3);
    EXPECT_EQ(dodiv.m_rows[1].state & 0x0Bu, 0x08u) << "released by skill_a's level 1";
    dodiv.m_shownIndex = 0;
    dodiv.CollectReleasedSkills();
    EXPECT_EQ(dodiv.m_released[0], "skill_b"_h);
    EXPECT_EQ(dodiv.m_released[1], "skill_c"_h);
    EXPECT_EQ(dodiv.m_released[2], 0u);
    dodiv.ShowNextReleasedSkill();
    EXPECT_EQ(dodiv.m_released[0], 0u);
    EXPECT_EQ(dodiv.m_releasedRead, 1u);
    dodiv.ShowNextReleasedSkill();
    EXPECT_EQ(dodiv.m_released[1], 0u);
    EXPECT_EQ(dodiv.m_releasedRead, 2u);
    dodiv.ShowNextReleasedSkill();
    EXPECT_EQ(dodiv.m_releasedRead, 2u) << "nothing more queued";
    learn.m_learnIndex.Clear();
}

TEST_F(SkillDevLists, MagicPriceTakesTheResearchDiscountAndPaysOnlyWhenEverythingIsThere) {
    const DevelopInfoRecord none = Level(1, 1000);
    EXPECT_EQ(CMenuMagicDevListView::CalcPrice(none), 1000u);
    const uint32_t a = "research_a"_h, b = "research_b"_h;
    SetGlobalBitFlag(&a, true);
    SetGlobalBitFlag(&b, true);
    EXPECT_EQ(CMenuMagicDevListView::CalcPrice(none), 850u);

    DevelopInfoRecord withMaterial = Level(1, 100);
    withMaterial.materials[0] = {"ore_not_held"_h, 1};
    AddMoney(5000);
    EXPECT_FALSE(CMenuMagicDevListView::PayDevelopment(withMaterial));
    EXPECT_EQ(GetMoney(), 5000) << "a missing material takes no money";
    const DevelopInfoRecord expensive = Level(1, 10000);
    EXPECT_FALSE(CMenuMagicDevListView::PayDevelopment(expensive));
    EXPECT_EQ(GetMoney(), 5000);
    EXPECT_TRUE(CMenuMagicDevListView::PayDevelopment(Level(1, 1000)));
    EXPECT_EQ(GetMoney(), 4150);
}

// Magic rows: a second sub-skill waits for the first; a learning completes and counts, a
// strengthening raises the level and counts; a refused payment leaves the input on.
TEST_F(SkillDevLists, MagicLearnStrengthenAndTheSubSkillChain) {
    const DevelopInfoRecord levelsA[] = {Level(1, 100), Level(2, 200)};
    const DevelopInfoRecord levelsSub[] = {Level(1, 50)};
    magicConfigs = {Config("skill_a"_h, levelsA, 2), Config("skill_b"_h, levelsSub, 1, "skill_a"_h, 0),
                    Config("skill_c"_h, levelsSub, 1, "skill_a"_h, 0)};
    InstallMagic();
    ASSERT_EQ(magic.SetCharacter(0), 3);
    EXPECT_EQ(magic.m_rows[0].state, dev_state::kCostShort) << "no money";
    EXPECT_EQ(magic.m_rows[1].state & 0x09u, 0x08u) << "the first sub-skill is open";
    EXPECT_EQ(magic.m_rows[2].state & 0x09u, 0x09u) << "the second waits for the first";

    magic.m_shownIndex = 0;
    magic.m_strengthening = 0;
    magic.OnConfirm(0);
    EXPECT_EQ(magic.m_pendingSound, 0u) << "short of money: no sound, no completion";
    EXPECT_EQ(controller.laboratory.m_inputEnable, 1);

    AddMoney(1000);
    magic.OnConfirm(0);
    EXPECT_EQ(GetMoney(), 900);
    magic.StageStep();
    magic.StageStep();
    const uint32_t learnA = "mlearn_a"_h;
    EXPECT_TRUE(GetGlobalSkillLearnFlag(&learnA));
    EXPECT_EQ(Byte("mlv_a"), 1u);
    EXPECT_EQ(GetPlayData()->m_Permanent.m_lerningMagicNum, 1u);

    magic.m_shownIndex = 0;
    magic.m_strengthening = 1;
    magic.OnConfirm(0);
    EXPECT_EQ(GetMoney(), 700) << "the level 2 price";
    magic.StageStep();
    magic.StageStep();
    EXPECT_EQ(Byte("mlv_a"), 2u);
    EXPECT_EQ(GetPlayData()->m_Permanent.m_updateMagicNum, 1u);
    EXPECT_EQ(magic.m_rows[0].state, dev_state::kNothingToLearn) << "no level 3 record";
}

// A short material: the row says so, its pane lists the level's materials, and a yes takes nothing.
TEST_F(SkillDevLists, AShortMaterialIsShownAndRefusedBeforeAnythingIsTaken) {
    DevelopInfoRecord level = Level(1, 100);
    level.materials[0] = {"ore_not_held"_h, 2};
    magicConfigs = {Config("skill_a"_h, &level, 1)};
    InstallMagic();
    AddMoney(500);
    ASSERT_GE(magic.SetCharacter(0), 1);
    EXPECT_EQ(magic.m_rows[0].state, dev_state::kMaterialShort);
    varo::CMenuLayerObject item;
    magic.FillItem(item, 0, true);
    EXPECT_EQ(magic.m_shownIndex, 0u);
    EXPECT_EQ(magic.m_currentMaterials[0].itemId, "ore_not_held"_h);
    EXPECT_EQ(magic.m_currentMaterials[0].count, 2u);
    EXPECT_TRUE(magic.DecideEntry()) << "the shortage is told";
    magic.m_strengthening = 0;
    magic.OnConfirm(0);
    EXPECT_EQ(GetMoney(), 500);
    EXPECT_EQ(magic.m_pendingSound, 0u);
}

// A magic row is new until the cursor leaves it, or it is decided; a locked row stays new.
TEST_F(SkillDevLists, AMagicRowIsSeenOnceTheCursorLeavesItOrItIsDecided) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListNew, {{"mlearn_a", 0}, {"mlearn_b", 1}, {"mlearn_c", 2}});
    InstallMagicChain();
    ASSERT_EQ(magic.SetCharacter(0), 3);
    ASSERT_EQ(magic.m_rows[2].state & dev_state::kPrereqMask, 1u) << "skill_c waits for skill_b";
    const auto seen = [](const char* flag) { return IsKingdomItemSeen(varo::CalcNameHash(flag)); };
    magic.m_shownIndex = 0;
    magic.UpdatePanes();
    EXPECT_FALSE(seen("mlearn_a")) << "still under the cursor";
    magic.m_shownIndex = 2;
    magic.UpdatePanes();
    EXPECT_TRUE(seen("mlearn_a")) << "left by the cursor";
    magic.m_shownIndex = 1;
    magic.UpdatePanes();
    EXPECT_FALSE(seen("mlearn_c")) << "a locked row is not marked";
    magic.m_shownState = magic.m_rows[1].state;
    EXPECT_TRUE(magic.DecideEntry());
    EXPECT_TRUE(seen("mlearn_b")) << "decided";
}

// The material focus mode: a start focuses the asked material (the first for one out of range, and
// none moved for "0"), shows the production pane in place of the laboratory's text and lifts the
// material info; an end takes all of it back. Without materials, or on a row that cannot be
// developed, a start does nothing.
TEST_F(SkillDevLists, TheMaterialFocusModeFocusesAMaterialAndEndsAsItStarted) {
    varo::CMenuObject& lab = controller.laboratory;
    varo::CMenuLayerObject* base = lab.AddLayerObject("mat_info_base"_h);
    varo::CMenuLayerObject* production = lab.AddLayerObject("mat_info_production"_h);
    varo::CMenuLayerObject* text = lab.AddLayerObject("labo_text"_h);
    varo::CMenuLayerObject* info = lab.AddLayerObject("mat_info_ex_magic"_h);
    std::vector<varo::CMenuLayerObject*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(lab.AddLayerObject("mat_info_baseitem"_h));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(rows.back(), nullptr);
    base->SetFocusRange("mat_focus"_h, 5);
    magic.m_currentMaterials[0] = {"ore_a"_h, 1};
    magic.m_currentMaterials[1] = {"ore_b"_h, 1};
    magic.m_currentMaterials[2] = {"ore_c"_h, 2};
    magic.m_shownState = 0;

    EXPECT_TRUE(magic.OnListEvent("mat_info_ctrl_start"_h, 2));
    EXPECT_EQ(base->m_focusCount, 3) << "the focus runs over the three materials";
    EXPECT_EQ(base->m_cursor, 2u);
    EXPECT_EQ(production->m_visible, 1);
    EXPECT_EQ(text->m_visible, 0);
    EXPECT_EQ(info->m_drawPriority, 3);
    EXPECT_EQ(rows[2]->m_pointerEnabled, 1);
    EXPECT_EQ(rows[3]->m_pointerEnabled, 0);

    EXPECT_TRUE(magic.OnListEvent("mat_info_ctrl_end"_h, 0));
    EXPECT_EQ(base->m_cursor, 0u);
    EXPECT_EQ(production->m_visible, 0);
    EXPECT_EQ(text->m_visible, 1);
    EXPECT_EQ(info->m_drawPriority, 0) << "back to its default";
    EXPECT_EQ(rows[0]->m_pointerEnabled, 0);

    base->SetFocusPos(1, false);
    magic.OnListEvent("mat_info_ctrl_start"_h, static_cast<int32_t>("0"_h));
    EXPECT_EQ(base->m_cursor, 1u) << "\"0\" takes the first material without moving the focus";
    magic.OnListEvent("mat_info_ctrl_end"_h, 0);
    magic.OnListEvent("mat_info_ctrl_start"_h, 7);
    EXPECT_EQ(base->m_cursor, 0u) << "an index past the three materials focuses the first";
    magic.OnListEvent("mat_info_ctrl_end"_h, 0);

    magic.m_shownState = dev_state::kNothingToLearn;
    EXPECT_TRUE(magic.OnListEvent("mat_info_ctrl_start"_h, 1));
    EXPECT_EQ(production->m_visible, 0) << "a row that cannot be developed";
    magic.m_shownState = 0;
    for (auto& material : magic.m_currentMaterials) material = {};
    magic.OnListEvent("mat_info_ctrl_start"_h, 1);
    EXPECT_EQ(production->m_visible, 0) << "no materials";
}

// The tree lines: a sub-skill right under its parent hangs name 0 from the parent's slot, a
// second sub-skill below it name 1; the third slot from the end (and the last row) carries the
// line on down itself when the next row is a sub-skill; slot 0 hangs from the last slot.
TEST(SkillDevTreeLines, SubSkillsHangFromTheSlotAboveAndTheEndSlotsCarryTheLineOn) {
    // Rows: parent, sub, sub, parent, sub.
    const bool sub[] = {false, true, true, false, true};
    struct Case {
        const char* what;
        int32_t index, slot;
        DevTreeLines lines;
    };
    constexpr int32_t kSlots = 5;
    for (const Case& c : {Case{"the first row", 0, 0, {4, -1, -1, -1}},
                          Case{"a sub-skill under its parent", 1, 1, {0, 0, -1, -1}},
                          Case{"a second sub-skill, third slot from the end", 2, 2, {1, 1, 2, -1}},
                          Case{"a parent before a sub-skill, in slot 0", 3, 0, {4, -1, -1, -1}},
                          Case{"a parent in the third slot from the end", 3, 2, {1, -1, 2, 0}},
                          Case{"the last row", 4, 3, {2, 0, 3, -1}},
                          Case{"a sub-skill in the third slot from the end before a sub-skill", 1, 2, {1, 0, 2, 1}}}) {
        const DevTreeLines lines = PlanDevTreeLines(sub, 5, c.index, c.slot, kSlots);
        EXPECT_EQ(lines.aboveSlot, c.lines.aboveSlot) << c.what;
        EXPECT_EQ(lines.aboveName, c.lines.aboveName) << c.what;
        EXPECT_EQ(lines.ownSlot, c.lines.ownSlot) << c.what;
        EXPECT_EQ(lines.ownName, c.lines.ownName) << c.what;
    }
    const DevTreeLines none = PlanDevTreeLines(sub, 5, 5, 0, kSlots);
    EXPECT_EQ(none.aboveSlot, -1) << "past the rows: nothing";
    EXPECT_EQ(PlanDevTreeLines(sub, 5, 1, 0, 0).aboveSlot, -1) << "no slots: nothing";
}

// The stage with the object system and a field world: its characters are real menu characters
// whose field objects the test marks loaded.
class SkillDevStage : public SkillDevLists {
protected:
    static constexpr uint8_t kArea = 7;  // one of the play data's areas
    void SetUp() override {
        SkillDevLists::SetUp();
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        world = std::make_unique<CScnGameWorld>();
        previousWorld = GetScnGameWorld();
        SetScnGameWorld(world.get());
        controller.laboratory.m_layerModelHeapId = kArea;
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        SetScnGameWorld(previousWorld);
        world.reset();
        SkillDevLists::TearDown();
    }
    MapObject* FieldObject(const CKingdomMenuChara3D* chara) {
        return chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_objectHandle) : nullptr;
    }
    // A stage character of slot `index` made by hand, its field object made and, when asked, loaded.
    CKingdomMenuChara3D* Stand(uint32_t index, bool loaded) {
        varo::CObject* object = varo::CreatePooledObject(kArea, "stage_test_chr", nullptr, 0);
        CKingdomMenuChara3D* chara = object != nullptr ? AddKingdomMenuChara3D(object) : nullptr;
        if (chara == nullptr) return nullptr;
        dodiv.m_charaObjects[index] = object->GetSearchHandle();
        KingdomCharaSetup setup;
        setup.model = "chara_x"_h;
        chara->SetSetup(setup);
        chara->SetView(true, false);
        chara->Step(0.016f);
        MapObject* field = FieldObject(chara);
        if (field == nullptr) return nullptr;
        if (loaded) field->loadState = kMapObjectLoadNone;
        field->flags0 |= 0x4;
        return chara;
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
};

// The current character is made as a visible menu character set up with its model and place; the
// menu's input waits until its field object has loaded, then the stage is ready.
TEST_F(SkillDevStage, TheCurrentCharacterIsSetUpAndTheInputWaitsForItsLoad) {
    dodiv.m_charaIndex = 0;
    dodiv.CreateChara();
    CKingdomMenuChara3D* chara = dodiv.GetChara(0);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->m_visible, 1);
    EXPECT_EQ(chara->m_view3D, 0);
    EXPECT_EQ(chara->m_request.model, 1u) << "the parameter record's model";
    EXPECT_EQ(chara->m_request.reflectionProbe, 1);
    EXPECT_EQ(chara->m_objectValue, CMenuKingdomCharaDevListView::kStageObjectValue);
    EXPECT_EQ(chara->m_position.z, CMenuKingdomCharaDevListView::kStageZ);
    EXPECT_FLOAT_EQ(chara->m_yaw, CMenuKingdomCharaDevListView::kStageYaw);

    EXPECT_FALSE(dodiv.IsCharaReady(0)) << "no field object yet";
    dodiv.StageStep();
    EXPECT_EQ(dodiv.m_stageReady, 0);
    EXPECT_EQ(controller.laboratory.m_inputEnable, 0);
    chara->Step(0.016f);
    ASSERT_NE(FieldObject(chara), nullptr);
    EXPECT_FALSE(dodiv.IsCharaReady(6)) << "still loading";
    FieldObject(chara)->loadState = kMapObjectLoadNone;
    EXPECT_TRUE(dodiv.IsCharaReady(0));
    EXPECT_TRUE(dodiv.IsCharaReady(3)) << "an empty slot counts as ready";
    dodiv.StageStep();
    EXPECT_EQ(dodiv.m_stageReady, 1);
    EXPECT_EQ(controller.laboratory.m_inputEnable, 1);
}

// A character is placed by the position record of its own index, else by the shared record,
// else by the fixed defaults; the fourth character (the sixth of the order's ids) shows the index
// in the record's name.
TEST_F(SkillDevStage, ACharacterStandsAtItsOwnPlaceElseTheSharedPlaceElseTheDefaults) {
    SetCharaParams({{"para_cp00010"_h, 1, nullptr}, {"para_cp00060"_h, 6, nullptr}});
    const CharaHandle fourth = CreateCharaStatus(0, "para_cp00060"_h, 1);
    ASSERT_TRUE(fourth);
    Data().partyStatus.m_InfoPermanent.partyList.m_buffer[1].charaHdl = fourth;
    auto& actions = *Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
    KingdomCharaPosRecord places[2] = {};
    places[0].id = "pos_magic_dev03"_h;
    places[0].vector[0] = 3.0f, places[0].vector[1] = 0.5f, places[0].vector[2] = 4.0f, places[0].vector[3] = 0.25f;
    places[1].id = "pos_magic_dev"_h;
    places[1].vector[0] = -2.0f, places[1].vector[3] = 1.5f;
    struct Case {
        const char* what;
        uint32_t records;  // how many of the two places the table holds
        float x, z, yaw;
    };
    for (const Case& c : {Case{"its own place", 2, 3.0f, 4.0f, 0.25f}, Case{"the shared place", 1, -2.0f, 0.0f, 1.5f},
                          Case{"no place: the defaults", 0, CMenuKingdomCharaDevListView::kStageX,
                               CMenuKingdomCharaDevListView::kStageZ, CMenuKingdomCharaDevListView::kStageYaw}}) {
        actions.ClearLists();
        actions.m_positions.Init(c.records == 1 ? &places[1] : places, c.records);
        actions.m_positions.SortOnce();
        actions.MarkLoaded(nullptr, 0);
        dodiv.DestroyCharas();
        dodiv.m_charaIndex = 3;
        dodiv.CreateChara();
        const CKingdomMenuChara3D* chara = dodiv.GetChara(3);
        ASSERT_NE(chara, nullptr) << c.what;
        EXPECT_EQ(dodiv.m_slots[3].charaId, 6u) << "the fourth character's model, " << c.what;
        EXPECT_FLOAT_EQ(chara->m_position.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(chara->m_position.z, c.z) << c.what;
        EXPECT_FLOAT_EQ(chara->m_yaw, c.yaw) << c.what;
        EXPECT_EQ(dodiv.GetChara(0), nullptr) << "only the current character is made";
    }
    actions.ClearLists();
    actions.ClearLoaded();
    dodiv.m_charaIndex = 2;  // the second order id: not in the party
    dodiv.CreateChara();
    EXPECT_EQ(dodiv.GetChara(2), nullptr) << "a character outside the party gets no stage character";
}

// Hiding the stage hides each loaded character through its menu character, leaves one still
// loading as it is, and passes over slots without a character, a deleted one or no component.
TEST_F(SkillDevStage, HidingTheStageHidesOnlyLoadedCharactersAndShowingBringsThemBack) {
    CKingdomMenuChara3D* shown = Stand(0, true);
    CKingdomMenuChara3D* loading = Stand(1, false);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(loading, nullptr);
    varo::CObject* bare = varo::CreatePooledObject(kArea, "stage_test_bare", nullptr, 0);
    ASSERT_NE(bare, nullptr);
    dodiv.m_charaObjects[2] = bare->GetSearchHandle();
    dodiv.m_charaObjects[3] = 0xDEAD0001u;  // an object that no longer exists
    CKingdomMenuChara3D* last = Stand(5, true);
    ASSERT_NE(last, nullptr);

    dodiv.HideStageCharas();
    EXPECT_EQ(FieldObject(shown)->flags0 & 0x4, 0);
    EXPECT_EQ(FieldObject(loading)->flags0 & 0x4, 0x4) << "a loading character keeps showing";
    EXPECT_EQ(FieldObject(last)->flags0 & 0x4, 0) << "the slots before it did not stop the walk";

    dodiv.ShowChara(0, true);
    EXPECT_EQ(FieldObject(shown)->flags0 & 0x4, 0x4);
    EXPECT_EQ(FieldObject(last)->flags0 & 0x4, 0);

    // A dirty stage shows the current character and hides the others.
    dodiv.m_charaIndex = 5;
    dodiv.m_stageReady = 1;
    dodiv.m_stageDirty = 1;
    dodiv.StageStep();
    EXPECT_EQ(FieldObject(shown)->flags0 & 0x4, 0);
    EXPECT_EQ(FieldObject(last)->flags0 & 0x4, 0x4);
}

// The dirty stage waits for the list layer: while it opens (or closes, or is gone) no character
// is made; the first step after its opening finished makes it.
TEST_F(SkillDevStage, TheDirtyStageWaitsForTheListLayerToFinishOpening) {
    varo::CMenuLayerObject& list = *layers[0];
    dodiv.m_charaIndex = 0;
    dodiv.m_stageReady = 1;
    struct Case {
        const char* what;
        uint8_t state;
        uint8_t playOut, open, closing;
    };
    for (const Case& c : {Case{"opening", varo::MENU_LAYER_TRACK::kPlayingIn, 0, 1, 0},
                          Case{"closed", varo::MENU_LAYER_TRACK::kIdle, 0, 1, 0},
                          Case{"closing", varo::MENU_LAYER_TRACK::kHeld, 0, 1, 1},
                          Case{"playing out", varo::MENU_LAYER_TRACK::kHeld, 1, 1, 0},
                          Case{"not open", varo::MENU_LAYER_TRACK::kHeld, 0, 0, 0}}) {
        list.m_tracks[0].state = c.state;
        list.m_tracks[0].playOut = c.playOut;
        list.m_open = c.open;
        list.m_closing = c.closing;
        dodiv.m_stageDirty = 1;
        dodiv.StageStep();
        EXPECT_EQ(dodiv.GetChara(0), nullptr) << c.what;
        EXPECT_EQ(dodiv.m_stageDirty, 1) << c.what;
    }
    list.m_tracks[0] = {};
    list.m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld;
    list.m_open = 1;
    list.m_closing = 0;
    dodiv.StageStep();
    EXPECT_NE(dodiv.GetChara(0), nullptr) << "the opening finished: the character is made";
    EXPECT_EQ(dodiv.m_stageDirty, 0);
}

// Until its stage is ready a list runs only with the game data in place: without it the frame ends
// before the list's own update (whose first step here, a list layer without item locators, would
// mark the set-up failed); once ready, or once the data is back, the list updates again.
TEST_F(SkillDevLists, AListWhoseStageIsNotReadySkipsItsUpdateWithoutTheGameData) {
    GameDataRoot* root = GetGameDataRoot();
    SetGameDataRoot(nullptr);
    dodiv.m_stageReady = 0;
    dodiv.Update(0.016f);
    magic.m_stageReady = 1;
    magic.Update(0.016f);
    SetGameDataRoot(root);
    EXPECT_FALSE(dodiv.HasSetupFailed()) << "not ready, no game data: the list's update did not run";
    EXPECT_EQ(dodiv.m_stageReady, 0);
    EXPECT_TRUE(magic.HasSetupFailed()) << "a ready stage updates the list without the data";

    dodiv.Update(0.016f);
    EXPECT_EQ(dodiv.m_stageReady, 1) << "no stage character to wait for";
    EXPECT_TRUE(dodiv.HasSetupFailed()) << "with the data back the list updates";
}

// The skill panels: each list's items and skill pane are layers with a model, a naming table and
// text parts; the skills have names in the skill texts.
class SkillDevPanels : public SkillDevStage {
protected:
    void SetUp() override {
        SkillDevStage::SetUp();
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        for (TechnicRecord& technic : technics) {  // sorted by id by now
            if (technic.id == "skill_a"_h) technic.value4 = "sk_a"_h;
            if (technic.id == "skill_b"_h) technic.value4 = "sk_b"_h;
        }
        auto& technicTable = *Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
        technicTable.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
        technicTable.m_technics.SortOnce();
        SetTexts(GameDataSlot::BattleSkillText, {});
        for (const char* id : {"sk_a", "sk_b"}) {
            varo::NounInfoRecord word{};
            word.forms[0] = id + 3;
            word.idHash = varo::CalcNameHash(id);
            words.push_back(word);
        }
        auto& skillTexts = *Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        skillTexts.m_nouns.Init(words.data(), static_cast<uint32_t>(words.size()));
        skillTexts.m_nouns.SortOnce();
    }
    void TearDown() override {
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
        for (varo::CMenuLayerObject* layer : panels) layer->m_model = nullptr;  // the object tree owns them
        Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText)->m_nouns.Clear();
        SkillDevStage::TearDown();
        varo::ReleaseFontUtility();
    }
    // A layer of the laboratory whose naming table names the panel's rows and the row icon.
    varo::CMenuLayerObject* AddPanel(uint32_t name, const char* modelName, std::vector<const char*> extra = {}) {
        varo::CMenuLayerObject* layer = controller.laboratory.AddLayerObject(name);
        if (layer == nullptr) return nullptr;
        layer->m_model = varo::CreatePooledObject(kArea, modelName, nullptr, 0);
        if (layer->m_model == nullptr) return nullptr;
        panels.push_back(layer);
        auto* naming =
            dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        if (naming == nullptr || !naming->Create(layer->m_model->GetMemHandle(), 8, 16)) return nullptr;
        naming->AddGroup("text_skill"_h, "text_skill%d", 3, 0);
        naming->AddGroup("mesh_dodiv_icon"_h, "icon%d", 2, 0);
        naming->AddGroup("tex_dodiv_icon"_h, "tex_icon", 0, 0);
        naming->AddGroup("text_level"_h, "text_level", 0, 0);
        naming->Sort();
        std::vector<const char*> parts{"text_skill0", "text_skill_title", "text_skill_info", "text_level", "text_desc"};
        parts.insert(parts.end(), extra.begin(), extra.end());
        for (const char* part : parts) {
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(part), &text);
        }
        return layer;
    }
    static std::string Text(const varo::CMenuLayerObject& layer, const char* part) {
        const varo::CMenuText* text = varo::FindMenuLayerTextPart(layer, varo::CalcNameHash(part));
        return text != nullptr && text->GetMessage() != nullptr ? text->GetMessage() : "(none)";
    }
    std::string Named(const char* id) const {
        return test::WrittenWord(words, id);
    }
    // The icon asked for on a node: {group, pack, icon}, or all 0.
    static std::vector<uint32_t> Icon(varo::CMenuLayerObject& layer, const char* node) {
        const CMenuIconSwapComponent* icons = FindMenuIconSwap(layer.GetModelObject());
        for (uint32_t i = 0; icons != nullptr && i < CMenuIconSwapComponent::kSlotCount; ++i) {
            const auto& slot = icons->GetSlot(i);
            if (slot.textureSlot != 0 && slot.node == varo::CalcNameHash(node)) return {slot.a, slot.b, slot.c};
        }
        return {0, 0, 0};
    }

    std::vector<varo::NounInfoRecord> words;
    std::deque<varo::CMenuText> texts;
    std::vector<varo::CMenuLayerObject*> panels;
};

// The dodiv cursor item shows its skill's name and icon, and the skill pane its panel; a sub-skill
// row's icon goes to the sub-skill mesh.
TEST_F(SkillDevPanels, DodivItemsAndTheSkillPaneShowTheRowsSkill) {
    const DevelopInfoRecord levels[] = {Level(1, 1)};
    InstallDodiv({Config("skill_a"_h, levels, 1), Config("skill_b"_h, levels, 1, "skill_a"_h, 1)});
    dodivRows[1].values4[0] = 0;  // skill_b: a sub-skill
    varo::CMenuLayerObject* pane = AddPanel("dodiv_dev_skill_info"_h, "dodiv_pane");
    varo::CMenuLayerObject* first = AddPanel("dodiv_dev_listitem"_h, "dodiv_item0");
    varo::CMenuLayerObject* second = AddPanel("dodiv_dev_listitem"_h, "dodiv_item1");
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(second, nullptr);
    pane->m_visible = 0;
    ASSERT_EQ(dodiv.SetCharacter(0), 2);

    EXPECT_TRUE(dodiv.SetupItem(*first, 0, true));
    EXPECT_EQ(Text(*first, "text_skill0"), Named("sk_a"));
    EXPECT_EQ(Icon(*first, "icon0"), (std::vector<uint32_t>{"skill"_h, "skill_ex"_h, 7}));
    EXPECT_EQ(dodiv.m_shownIndex, 0u) << "the cursor item";
    EXPECT_EQ(pane->m_visible, 1);
    EXPECT_EQ(Text(*pane, "text_skill0"), Named("sk_a"));

    EXPECT_TRUE(dodiv.SetupItem(*second, 1, true));
    EXPECT_EQ(Text(*second, "text_skill0"), Named("sk_b"));
    EXPECT_EQ(Icon(*second, "icon1"), (std::vector<uint32_t>{"skill"_h, "skill_ex"_h, 8}));
    EXPECT_EQ(Text(*pane, "text_skill0"), Named("sk_a")) << "not the cursor item: the pane stays";
}

// The magic skill pane shows a sub-skill in its parent's panel and hides itself for a locked row.
TEST_F(SkillDevPanels, TheMagicPaneShowsASubSkillsParentAndHidesALockedRow) {
    InstallMagicChain();
    varo::CMenuLayerObject* pane = AddPanel("skill_info"_h, "magic_pane");
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(magic.SetCharacter(0), 3);
    magic.m_shownIndex = 0;
    magic.UpdateSkillPane();
    EXPECT_EQ(Text(*pane, "text_skill0"), Named("sk_a"));
    texts.front().SetString("old");
    magic.m_shownIndex = 1;  // skill_b, under skill_a
    magic.UpdateSkillPane();
    EXPECT_EQ(pane->m_visible, 1);
    EXPECT_EQ(Text(*pane, "text_skill0"), Named("sk_a")) << "its parent's panel";
    magic.m_shownIndex = 2;  // skill_c waits for skill_b
    magic.UpdateSkillPane();
    EXPECT_EQ(pane->m_visible, 0);
}

// The style pane: the title as a noun of the language, the remaining points, and the mastery note
// from the style's mastery points on, even with none used; cleared, all empty.
TEST_F(SkillDevPanels, TheStylePaneShowsTitlePointsAndMastery) {
    SetTexts(GameDataSlot::KingdomText, {{"dodiv_kg_topics_msg_01", "Classic"}, {"dodiv_kg_topics_msg_07", "Mastered"}});
    const DevelopInfoRecord levels[] = {Level(1, 1)};
    InstallDodiv({Config("skill_a"_h, levels, 1)});
    varo::CMenuLayerObject* pane =
        AddPanel("dodiv_dev_style_info"_h, "style_pane",
                 {"text_gokuistyleinfo_title", "text_gokuistyleinfo_now", "text_gokuistyleinfo_master"});
    ASSERT_NE(pane, nullptr);
    SetByte("flg_changed_gokuipoint_kihan", 14);  // 19 points
    SetByte("used_points", 4);
    ASSERT_EQ(dodiv.SetCharacter(0), 1);
    dodiv.UpdateStylePane();
    EXPECT_NE(Text(*pane, "text_gokuistyleinfo_title").find("Classic"), std::string::npos);
    EXPECT_EQ(Text(*pane, "text_gokuistyleinfo_now"), "15");
    EXPECT_EQ(Text(*pane, "text_gokuistyleinfo_master"), "(none)") << "19 of the 20 mastery points";
    SetByte("flg_changed_gokuipoint_kihan", 15);
    SetByte("used_points", 0);
    dodiv.UpdateStylePane();
    EXPECT_EQ(Text(*pane, "text_gokuistyleinfo_master"), "Mastered");
    dodiv.ClearStylePane();
    EXPECT_EQ(Text(*pane, "text_gokuistyleinfo_title"), "(none)");
    EXPECT_EQ(Text(*pane, "text_gokuistyleinfo_now"), "(none)");
    Unload(GameDataSlot::KingdomText);
}

// The magic list's set-up waits until its panes are there: the skill pane, the connector of its
// last slot, the material pane with its attach locator and the material info with its naming.
// Then the material pane stops following its parent's drawing, the focus mode is off and the
// list is built.
TEST_F(SkillDevPanels, TheMagicListWaitsForItsPanesBeforeItBuilds) {
    const DevelopInfoRecord levels[] = {Level(1, 100)};
    magicConfigs = {Config("skill_a"_h, levels, 1)};
    InstallMagic();
    magic.m_scroll.locatorNum = 2;
    EXPECT_FALSE(magic.OnSetupEnd(*layers[1]));
    varo::CMenuLayerObject* pane = AddPanel("skill_info"_h, "magic_pane");
    varo::CMenuLayerObject* info = AddPanel("mat_info_ex_magic"_h, "magic_info");
    varo::CMenuLayerObject* base = AddPanel("mat_info_base"_h, "magic_materials");
    varo::CMenuLayerObject* production = controller.laboratory.AddLayerObject("mat_info_production"_h);
    std::vector<varo::CMenuLayerObject*> connectors;
    for (uint16_t slot = 0; slot < 2; ++slot) {
        connectors.push_back(controller.laboratory.AddLayerObject("magic_dev_listicon"_h));
        ASSERT_NE(connectors.back(), nullptr);
        connectors.back()->m_instance = slot;
    }
    ASSERT_TRUE(pane != nullptr && info != nullptr && base != nullptr && production != nullptr);
    for (varo::CMenuLayerObject* layer : {pane, info, base, connectors[0], connectors[1]}) layer->m_setupPending = 0;
    connectors[1]->m_loading = 1;
    EXPECT_FALSE(magic.OnSetupEnd(*layers[1])) << "the last connector still loading";
    connectors[1]->m_loading = 0;
    EXPECT_FALSE(magic.OnSetupEnd(*layers[1])) << "no attach locator on the material pane";
    auto* locator = dynamic_cast<varo::CMenuAttachLocator*>(
        varo::CreateRegisteredObject(base->m_model, 0, "CMenuAttachLocator"_h));
    ASSERT_NE(locator, nullptr);
    production->m_visible = 1;
    EXPECT_TRUE(magic.OnSetupEnd(*layers[1]));
    EXPECT_FALSE(locator->m_isUseParentDrawEnable);
    EXPECT_EQ(production->m_visible, 0) << "the focus mode starts off";
    EXPECT_EQ(magic.GetItemCount(), 1);
}

// A magic parent row shows its level through the level text, 15 once complete.
TEST_F(SkillDevPanels, AMagicRowShowsItsLevelThroughTheLevelText) {
    SetTexts(GameDataSlot::KingdomText, {{"magic_kg_topics_msg_05", "Lv <VALUE1>"}});
    const DevelopInfoRecord levels[] = {Level(1, 100), Level(2, 100), Level(3, 100), Level(4, 100)};
    magicConfigs = {Config("skill_a"_h, levels, 4)};
    InstallMagic();
    varo::CMenuLayerObject* item = AddPanel("magic_dev_listitem"_h, "magic_item0");
    ASSERT_NE(item, nullptr);
    SetByte("mlv_a", 3);
    ASSERT_EQ(magic.SetCharacter(0), 1);
    magic.FillItem(*item, 0, true);
    EXPECT_EQ(Text(*item, "text_level"), "Lv 3");
    SetByte("mlv_a", 4);  // no level 5 record: complete
    magic.Rebuild(false);
    magic.FillItem(*item, 0, true);
    EXPECT_EQ(Text(*item, "text_level"), "Lv 15");
    Unload(GameDataSlot::KingdomText);
}

// A sub-skill waiting for the one above it says why, naming the parent's skill and the sub-skill
// above once their own prerequisites are met, with the level needed.
TEST_F(SkillDevPanels, AWaitingSubSkillNamesWhatItWaitsFor) {
    SetTexts(GameDataSlot::KingdomText, {{"magic_kg_select_msg_06", "[<SKILL_NAME2>][<SKILL_NAME>][<VALUE1>]"},
                                         {"kg_menu_topics_msg_07", "???"}});
    InstallMagicChain();
    varo::CMenuLayerObject* info = AddPanel("mat_info_ex_magic"_h, "magic_info");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(magic.SetCharacter(0), 3);
    magic.m_shownIndex = 2;
    magic.UpdateMaterialPane();
    // (Only the names are looked at: the grammar passes add their own markup around them.)
    std::string text = Text(*info, "text_desc");
    EXPECT_EQ(text.rfind("[b", 0), 0u) << text;
    EXPECT_NE(text.find("][a"), std::string::npos) << text;
    EXPECT_NE(text.find("][0]"), std::string::npos) << text;

    magicConfigs[1].value3 = 1;  // skill_b now needs skill_a at level 1: not named
    magic.Rebuild(false);
    magic.m_shownIndex = 2;
    magic.UpdateMaterialPane();
    text = Text(*info, "text_desc");
    EXPECT_EQ(text.rfind("[???", 0), 0u) << text;
    EXPECT_NE(text.find("][a"), std::string::npos) << text;
    Unload(GameDataSlot::KingdomText);
}

}  // namespace
}  // namespace vesk
