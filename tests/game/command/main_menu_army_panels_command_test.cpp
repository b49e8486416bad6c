// The formation screens' panels through the main menu's script dispatch: one soldier's panel by
// formation entry or by formation slot (level, the strength and vitality sums of every stat
// layer, speed x 10, the slot button only for a placed soldier, the parts of a missing soldier
// disabled) and the summary of the placed soldiers (totals, the speed score of a full formation
// and the incomplete-formation bonus).
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <string>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "game/army/army_formation_summary.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/menu/army/army_soldier_view.h"
#include "game/menu/menu_global_params.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/single_screen_controller.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(FormationSummaryValues, TheSpeedScoreCountsTheAverageFourTimesAndTheBonusIsFourOverThePlaced) {
    const struct {
        float speedTotal;
        uint32_t placed;
        int32_t score;
    } scores[] = {{0.0f, 0, 0}, {3.0f, 2, 60}, {1.5f, 1, 60}, {6.0f, 4, 60}, {4.5f, 3, 60}, {2.25f, 2, 45}};
    for (const auto& c : scores) EXPECT_EQ(CalcFormationSpeedScore(c.speedTotal, c.placed), c.score) << c.placed;

    const struct {
        uint32_t placed;
        int32_t language;
        const char* text;
    } bonuses[] = {{2, 1, "\xC3\x97" "2.0"}, {3, 1, "\xC3\x97" "1.3"}, {1, 0, "\xC3\x97" "4.0"},
                   {2, 6, "\xC3\x97" "2,0"}, {3, 2, "\xC3\x97" "1,3"}, {0, 1, ""}};
    for (const auto& c : bonuses) {
        char text[16] = "old";
        FormatFormationBonus(text, sizeof text, c.placed, c.language);
        EXPECT_STREQ(text, c.text) << c.placed << "/" << c.language;
    }
}

// Three soldiers: entry 0 placed in slot 2, entry 1 not placed, entry 2 placed in slot 0; entry 3
// is empty but marked for slot 1. Soldier n has level 10 + n, strength 1 per stat layer plus
// 1 + n, vitality 3 per layer plus n, speed 1.5 + n / 2; soldier 1 is of unit type 0, the others
// of type 1.
class MainMenuArmyPanels : public varo::test::CustomParamTest {
protected:
    static constexpr const char* kSoldierNodes[] = {"ap_lv", "ap_str", "ap_vit", "ap_spd", "ap_btn"};
    static constexpr const char* kTotalNodes[] = {"at_str", "at_vit", "at_spd", "at_bonus", "at_spd_bonus"};

    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        for (uint32_t i = 0; i < 3; ++i) {
            army[i] = {};
            army[i].value1 = static_cast<int32_t>(0x7401 + i);
            army[i].value2 = 1.5f + 0.5f * static_cast<float>(i);
            army[i].value3 = i == 1 ? 0 : 1;  // the unit type
        }
        data.SetCharaParams({{0x7401, 0x6401, nullptr, nullptr, nullptr, nullptr, &army[0], nullptr},
                             {0x7402, 0x6401, nullptr, nullptr, nullptr, nullptr, &army[1], nullptr},
                             {0x7403, 0x6401, nullptr, nullptr, nullptr, nullptr, &army[2], nullptr}});
        data.SetCharaBases({0x6401});
        const uint8_t slots[3] = {2, 255, 0};
        auto& formation = data.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
        for (uint32_t i = 0; i < 3; ++i) {
            soldiers[i] = CreateCharaStatus(0, 0x7401 + i, static_cast<uint8_t>(10 + i));
            ASSERT_TRUE(soldiers[i]);
            const CharaListEntry* entry = data.Data().charaStatus.GetCharaStatusEntryOfHandle(soldiers[i]);
            ASSERT_NE(entry, nullptr);
            ASSERT_NE(entry->work, nullptr);
            entry->status->nowLv = 10 + i;
            for (uint32_t layer = 0; layer < 4; ++layer) {
                entry->work->stats[layer][2] = static_cast<int32_t>(1 + (layer == 0 ? 1 + i : 0));
                entry->work->stats[layer][3] = static_cast<int32_t>(3 + (layer == 0 ? i : 0));
            }
            formation[i].charaHdl = soldiers[i];
            formation[i].mainNo = slots[i];
        }
        formation[3] = {};
        formation[3].mainNo = 1;  // an empty entry in slot 1 counts for nothing

        screen.emplace("main_menu"_h);
        for (uint32_t i = 0; i < 2; ++i) party[i] = AddPanel("army_party", i == 0 ? "army_party_0" : "army_party_1", kSoldierNodes, true);
        total = AddPanel("army_total", "army_total_layout", kTotalNodes, true);
        ASSERT_NE(total, nullptr);
        varo::CResText* text = data.Root().GetTable<varo::CResText>(GameDataSlot::ArmyBattleSkillText);
        text->MarkLoaded(nullptr, 0);
        runner.SetMenuObj("main_menu"_h);
    }
    void TearDown() override {
        for (varo::CMenuLayerObject* layer : {party[0], party[1], total}) {
            if (layer == nullptr) continue;
            layer->m_model = nullptr;  // the fixture's tree owns it
            varo::ReleaseMenuLayerTexts(*layer);
        }
        screen.reset();
        for (varo::CMenuText& t : texts) t.Detach();
        varo::ReleaseFontUtility();
        data.Root().GetTable<varo::CResText>(GameDataSlot::ArmyBattleSkillText)->ClearLoaded();
        varo::test::CustomParamTest::TearDown();
    }
    // A copy of the layer with a text part per node, each showing "old"; the first copy gets the naming table
    // ("text_x" of the node "a?_x").
    template <size_t N>
    varo::CMenuLayerObject* AddPanel(const char* name, const char* layout, const char* const (&nodes)[N], bool named) {
        varo::CMenuLayerObject* layer = screen->Screen().AddLayerObject(varo::CalcNameHash(name));
        if (layer == nullptr) return nullptr;
        layer->m_setupPending = 0;
        for (const char* node : nodes) {
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            EXPECT_NE(varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(node), &text), 0u);
        }
        if (!named) return layer;
        layer->m_model = MakeObject(layout);
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        EXPECT_NE(naming, nullptr);
        EXPECT_TRUE(naming->Create(layer->m_model->GetMemHandle(), N, N));
        for (const char* node : nodes) {
            const std::string group = std::string("text_") + (node + 3);
            const std::string total = name == std::string("army_total") && group != "text_bonus" && group != "text_spd_bonus"
                                          ? std::string("text_total_") + (node + 3)
                                          : group;
            EXPECT_TRUE(naming->AddGroup(varo::CalcNameHash(total.c_str()), node, 0, 0));
        }
        naming->Sort();
        return layer;
    }
    // The part's text, after "-" when it is not drawn.
    static std::string Shown(const varo::CMenuLayerObject* layer, const char* node) {
        const varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, varo::CalcNameHash(node));
        if (part == nullptr) return "?";
        const char* message = part->GetMessage();
        return std::string(part->IsDrawable() ? "" : "-") + (message != nullptr ? message : "");
    }
    std::string Soldier(uint32_t copy) const {
        std::string out;
        for (const char* node : kSoldierNodes) out += (out.empty() ? "" : "|") + Shown(party[copy], node);
        return out;
    }
    std::string Party(const std::string& args) { return runner.Run("UPDATE_ARMY_PARTY_INFO", ", " + std::to_string("army_party"_h) + args); }

    test::PlayDataRootFixture data;
    ArmyParamRecord army[3];
    CharaHandle soldiers[3];
    std::optional<test::SingleScreenScope> screen;
    varo::CMenuLayerObject* party[2] = {};
    varo::CMenuLayerObject* total = nullptr;
    std::deque<varo::CMenuText> texts;
    test::LuaCommandRunner runner{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
};

TEST_F(MainMenuArmyPanels, ASoldiersPanelByEntryOrBySlot) {
    EXPECT_EQ(runner.Run("UPDATE_ARMY_PARTY_INFO", ", " + std::to_string("army_party"_h)), "false") << "short";
    // Entry 1 on copy 1: not placed, so no button.
    ASSERT_EQ(Party(", 1"), "true");
    EXPECT_EQ(Soldier(1), "11|6|13|20|-old");
    EXPECT_EQ(Soldier(0), "old|old|old|old|old");
    // Entry 0 on copy 0: placed in slot 2, its button shown.
    ASSERT_EQ(Party(", 0"), "true");
    EXPECT_EQ(Soldier(0), "10|5|12|15|old");
    // By slot: slot 0 holds entry 2 (with more arguments, on the first copy); slot 1's entry is
    // empty and slot 3 has none, so their parts are disabled; entries past the formation read 0.
    ASSERT_EQ(Party(", 0, true, 0"), "true");
    EXPECT_EQ(Soldier(0), "12|7|14|25|old");
    ASSERT_EQ(Party(", 1, true, 0"), "true");
    EXPECT_EQ(Soldier(0), "-12|-7|-14|-25|old");  // placed, but nobody to show
    ASSERT_EQ(Party(", 3, true, 0"), "true");
    EXPECT_EQ(Soldier(0), "-12|-7|-14|-25|-old");
    ASSERT_EQ(Party(", 40, false, 0"), "true");
    EXPECT_EQ(Soldier(0), "10|5|12|15|old");
}

// The panel's unit name is the talker name of "unit_name_" and the base record's code name; a
// base record without a code leaves it empty.
TEST_F(MainMenuArmyPanels, ASoldiersPanelNamesItsUnitByItsBaseRecordsCode) {
    static constexpr const char* kUnitNodes[] = {"ap_unit_name"};
    varo::CMenuLayerObject* panel = AddPanel("army_unit_panel", "army_unit_layout", kUnitNodes, true);
    ASSERT_NE(panel, nullptr);
    CHARA_BASE_INFO* base = data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.At(0);
    ASSERT_NE(base, nullptr);
    varo::NounInfoRecord word{};
    word.forms[0] = "Lancers";
    word.idHash = varo::CalcNameHash("unit_name_cp7401");
    varo::CResText* npcText = data.Root().GetTable<varo::CResText>(GameDataSlot::NpcText);
    npcText->m_nouns.Init(&word, 1);
    npcText->MarkLoaded(nullptr, 0);
    for (const char* code : {"cp7401", ""}) {
        SCOPED_TRACE(code);
        base->iconFolder = code;
        ASSERT_TRUE(SetupSoldierItem(&screen->Screen(), panel, 0, false));
        EXPECT_EQ(Shown(panel, "ap_unit_name"), code[0] != '\0' ? "<Cap>Lancers</Cap>" : "-");  // as a sentence names it
    }
    base->iconFolder = nullptr;
    npcText->m_nouns.Init(nullptr, 0);
    npcText->ClearLoaded();
    panel->m_model = nullptr;
    varo::ReleaseMenuLayerTexts(*panel);
}

// The panel's passive skill: the name word and the description of the record the soldier's army
// data names; an id the table lacks, or none, hides both.
TEST_F(MainMenuArmyPanels, ASoldiersPanelShowsThePassiveSkillItsArmyDataNames) {
    static constexpr const char* kPassiveNodes[] = {"ap_psv", "ap_psv_desc"};
    varo::CMenuLayerObject* panel = AddPanel("army_psv_panel", "army_psv_layout", kPassiveNodes, true);
    ASSERT_NE(panel, nullptr);
    ArmyPassiveSkillRecord skill{};
    skill.id = "psv_guard"_h;
    skill.value2 = "psvname_guard"_h;
    skill.value8 = "psvdesc_guard"_h;
    auto* passives = data.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
    ASSERT_NE(passives, nullptr);
    passives->m_skills.Init(&skill, 1);
    passives->MarkLoaded(nullptr, 0);
    varo::CResText* text = data.Root().GetTable<varo::CResText>(GameDataSlot::ArmyBattleSkillText);
    varo::NounInfoRecord word{};
    word.forms[0] = "Guard";
    word.idHash = "psvname_guard"_h;
    varo::TextInfoRecord description{"Takes less damage.", 0, "psvdesc_guard"_h};
    text->m_nouns.Init(&word, 1);
    text->m_texts.Init(&description, 1);
    const struct {
        uint32_t passive;
        const char* shown;
    } kCases[] = {
        {"psv_guard"_h, "<Cap>Guard</Cap>|Takes less damage."},
        {"psv_missing"_h, "-<Cap>Guard</Cap>|-Takes less damage."},  // hidden, the old texts kept
        {0, "-<Cap>Guard</Cap>|-Takes less damage."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.passive);
        army[0].passiveSkill = c.passive;
        ASSERT_TRUE(SetupSoldierItem(&screen->Screen(), panel, 0, false));
        EXPECT_EQ(Shown(panel, "ap_psv") + "|" + Shown(panel, "ap_psv_desc"), c.shown);
    }
    army[0].passiveSkill = 0;
    text->m_nouns.Init(nullptr, 0);
    text->m_texts.Init(nullptr, 0);
    passives->m_skills.Init(nullptr, 0);
    passives->ClearLoaded();
    panel->m_model = nullptr;
    varo::ReleaseMenuLayerTexts(*panel);
}

TEST_F(MainMenuArmyPanels, TheSummaryTotalsThePlacedSoldiersAndShowsTheBonusOfAnIncompleteFormation) {
    EXPECT_EQ(runner.Run("UPDATE_ARMY_TOTAL_INFO"), "false") << "short";
    const std::string layer = ", " + std::to_string("army_total"_h);
    ASSERT_EQ(runner.Run("UPDATE_ARMY_TOTAL_INFO", layer), "true");
    // Slots 2 and 0: strength 5 + 7, vitality 12 + 14, speed (1.5 + 2.5) counted four times.
    EXPECT_EQ(Shown(total, "at_str"), "12");
    EXPECT_EQ(Shown(total, "at_vit"), "26");
    EXPECT_EQ(Shown(total, "at_spd"), "80");
    EXPECT_EQ(Shown(total, "at_bonus"), "old");
    EXPECT_EQ(Shown(total, "at_spd_bonus"), "\xC3\x97" "2.0");

    // Nobody placed: totals 0 and the bonus hidden.
    for (auto& entry : data.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer) entry.mainNo = 255;
    ASSERT_EQ(runner.Run("UPDATE_ARMY_TOTAL_INFO", layer), "true");
    EXPECT_EQ(Shown(total, "at_str"), "0");
    EXPECT_EQ(Shown(total, "at_spd"), "0");
    EXPECT_EQ(Shown(total, "at_bonus"), "-old");
    EXPECT_EQ(Shown(total, "at_spd_bonus"), "-\xC3\x97" "2.0");

    // Without the army skill texts nothing is written.
    data.Root().GetTable<varo::CResText>(GameDataSlot::ArmyBattleSkillText)->ClearLoaded();
    data.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer[0].mainNo = 0;
    ASSERT_EQ(runner.Run("UPDATE_ARMY_TOTAL_INFO", layer), "true");
    EXPECT_EQ(Shown(total, "at_str"), "0");
}

// The soldier list: by unit type for order 0, else by the chosen key highest first; a chosen order
// is kept in the play data and read back when a list is set up; a choice past the five options or
// the one in use changes nothing.
TEST_F(MainMenuArmyPanels, TheSoldierListSortsByTypeThenByTheChosenKey) {
    // Strength 10, 5, 6 and vitality 12, 14, 13; levels 10-12 and speeds 1.5-2.5 rise with n.
    const int32_t strengthExtra[3] = {5, 0, 1};
    const int32_t vitality[3] = {3, 5, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        CharaWork& work = *data.Data().charaStatus.GetCharaStatusEntryOfHandle(soldiers[i])->work;
        work.stats[0][2] = 2 + strengthExtra[i];
        work.stats[0][3] = vitality[i];
    }
    CMenuArmySoldierView view;
    auto listed = [&view] {
        std::string out;
        for (uint32_t i = 0; i < view.m_count; ++i) out += std::to_string(view.m_soldierEntries[i]);
        return out + (view.m_soldierEntries[view.m_count] == CMenuArmySoldierView::kNoEntry ? "" : "+");
    };
    const struct {
        uint8_t order;
        const char* entries;
    } cases[] = {{0, "102"}, {1, "210"}, {2, "021"}, {3, "120"}, {4, "210"}};
    for (const auto& c : cases) {
        view.m_sortOrder = c.order;
        view.BuildList();
        EXPECT_EQ(listed(), c.entries) << int{c.order};
    }

    view.m_sortOrder = 0;
    view.OnSortChosen(2);
    EXPECT_EQ(view.m_sortOrder, 2);
    EXPECT_EQ(data.Data().playData.m_Permanent.m_EditArmySoldierSortType, 2);
    EXPECT_EQ(listed(), "021");
    view.OnSortChosen(5);
    view.OnSortChosen(-1);
    EXPECT_EQ(view.m_sortOrder, 2);
    CMenuArmySoldierView next;
    ASSERT_TRUE(next.OnSetup(*party[0]));
    EXPECT_EQ(next.m_sortOrder, 2);
    // A soldier whose status entry is gone is not listed.
    data.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer[0].charaHdl = CharaHandle{0x0FFF};
    view.BuildList();
    EXPECT_EQ(listed(), "21");
}

// The army gauges share their values of the menu tuning maxima: a soldier's panel reads the unit
// maxima and the summary the total maxima; a maximum tuned to 0 or below shows an empty gauge.
TEST_F(MainMenuArmyPanels, TheArmyGaugesFillAsFarAsTheTunedMaximaGive) {
    ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
    const uint32_t caps[4] = {16, 16, 16, 16};
    ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
    varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                 &varo::GetShareObjAnimeListManager().GetLists());
    const CMainMenuParam tuned = GetMainMenuParam();
    varo::CModelObject* model = MakeModel("army_gauges");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(varo::FindAnimation(model, true), nullptr);
    ASSERT_NE(varo::CreateRegisteredObject(model, 0, "CMenuAnimation"_h), nullptr);
    auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    auto* gauges = static_cast<varo::CMenuRateAnimeCtrl*>(varo::CreateRegisteredObject(model, 0, "CMenuRateAnimeCtrl"_h));
    ASSERT_NE(gauges, nullptr);
    ASSERT_TRUE(gauges->CreateEntries(kArea, 3));
    const uint32_t ids[3] = {"param1"_h, "param2"_h, "param3"_h};
    for (uint32_t id : ids) {
        ASSERT_TRUE(gauges->AddEntry(id, "a"_h, 0, 0));
        gauges->Setup(gauges->FindEntry(id), 0);
    }
    auto rates = [&] {
        std::string out;
        for (uint32_t id : ids) {
            char share[16];
            std::snprintf(share, sizeof share, "%.3f", gauges->FindEntry(id)->tracks[0].rate);
            out += (out.empty() ? "" : " ") + std::string(share);
        }
        return out;
    };
    varo::CObject* soldierModel = party[0]->m_model;
    varo::CObject* totalModel = total->m_model;
    party[0]->m_model = model;
    total->m_model = model;

    // Soldier 0: strength 5, vitality 12, speed 15.
    ASSERT_TRUE(SetupSoldierItem(&screen->Screen(), party[0], 0, false));
    EXPECT_EQ(rates(), "0.010 0.024 0.030");
    GetMainMenuParam().m_fArmyEditGuageStrMaxParam = 250.0f;
    GetMainMenuParam().m_fArmyEditGuageVitMaxParam = 24.0f;
    GetMainMenuParam().m_fArmyEditGuageSpdMaxParam = 0.0f;
    ASSERT_TRUE(SetupSoldierItem(&screen->Screen(), party[0], 0, false));
    EXPECT_EQ(rates(), "0.020 0.500 0.000");

    // The summary: strength 12, vitality 26, speed score 80; the unit maxima do not count here.
    const std::string layer = ", " + std::to_string("army_total"_h);
    ASSERT_EQ(runner.Run("UPDATE_ARMY_TOTAL_INFO", layer), "true");
    EXPECT_EQ(rates(), "0.024 0.052 0.160");
    GetMainMenuParam().m_fArmyEditGuageTotalStrMaxParam = 120.0f;
    GetMainMenuParam().m_fArmyEditGuageTotalVitMaxParam = 26.0f;
    GetMainMenuParam().m_fArmyEditGuageTotalSpdMaxParam = -1.0f;
    ASSERT_EQ(runner.Run("UPDATE_ARMY_TOTAL_INFO", layer), "true");
    EXPECT_EQ(rates(), "0.100 1.000 0.000");

    GetMainMenuParam() = tuned;
    party[0]->m_model = soldierModel;
    total->m_model = totalModel;
    varo::CObject::Delete(model);
    varo::FlushPendingDeletes();
    varo::ReleaseAnimationContext();
    varo::ReleasePlayAnimeLists();
    varo::GetShareObjAnimeListManager().Term();
}

}  // namespace
}  // namespace vesk
