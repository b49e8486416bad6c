// The main menu's database pages over the program's frames: the play records list (the records of
// the sample's play record table, their titles from the main menu's own texts, their values from
// the play data), the new mark of a record not yet seen, the play time row that keeps counting
// while the page is up, and the way back; the funya book (its kinds by book number, the held kind
// known with its name and profile, the other shown by its placeholders, the share and count) and
// the people book (the kingdom's smith recruited).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/menu/books/menu_leaf_book_news_view.h"
#include "game/menu/books/menu_leaf_book_view.h"
#include "game/menu/books/menu_pictorial_books.h"
#include "game/menu/books/menu_special_monster_view.h"
#include "game/menu/common_menu.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/menu_dodiv_views.h"
#include "game/menu/main/menu_play_data_view.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/menu/menu_access.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/peek/game/menu/books/menu_special_monster_view_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class DatabaseFrames : public test::ProgramFrames {
protected:
    DatabaseFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // A menu request that opens the main menu on `page` over its background.
    static bool RequestMainMenuPage(uint32_t page) {
        vesk::MENU_SCENE_REQUEST request;
        request.words[0] = "main_menu"_h;
        request.words[1] = page;
        request.words[2] = "main_bg"_h;
        request.words[4] = 1;
        return vesk::GetScnStateTrg().RequestMenuScene(request);
    }
    // Cancel, after the page has settled, closes the main menu from its bottom page.
    static bool CancelOutOfMainMenu() {
        Frames(30);
        test::MainMenuKeys::Tap(0x1B);
        return RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended");
    }
    static std::string RowText(uint32_t copy, const char* node) {
        const CMenuLayerObject* row = vesk::FindMenuLayerObject("main_menu"_h, "play_data_memory_listitem"_h, copy);
        const MENU_LAYER_TEXT* entry = row != nullptr ? FindMenuLayerText(*row, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    static vesk::CMenuPlayDataMemoryListView* List() {
        CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "play_data_memory_list"_h, 0);
        return list != nullptr ? dynamic_cast<vesk::CMenuPlayDataMemoryListView*>(list->m_listView) : nullptr;
    }
    static std::string LayerText(uint32_t layer, uint32_t copy, const char* node) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, layer, copy);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    static vesk::CMenuFunyaPictorialBook* FunyaBook() {
        CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "funya_pictorial_book_list"_h, 0);
        return list != nullptr ? dynamic_cast<vesk::CMenuFunyaPictorialBook*>(list->m_listView) : nullptr;
    }
    static vesk::CMenuTalentPictorialBook* PeopleBook() {
        CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "talent_pictorial_book_list"_h, 0);
        return list != nullptr ? dynamic_cast<vesk::CMenuTalentPictorialBook*>(list->m_listView) : nullptr;
    }
    static bool NewMarkShown(uint32_t slot) {
        vesk::CCommonMenu* common = vesk::GetCommonMenu();
        const CMenuLayerObject* mark = common != nullptr ? common->FindLayerInstance("cmn_new_icon"_h, slot) : nullptr;
        return mark != nullptr && mark->m_visible != 0;
    }
};

// Down twice and decide on the main menu's top page open the database page: its list holds the
// table's four records, the rows show the play time ("h : mm"), the gold earned and the distance
// walked (miles, in English) under their titles. The first row is under the cursor and seen; the
// second, not yet seen, carries the new mark. Two more hours of play show on the play time row
// while the page is up (the page's script refreshes it each frame). Cancel goes back to the top
// page and out of the menu; the play time and the seen marks are put back.
TEST_F(DatabaseFrames, TheDatabasePageListsThePlayRecordsWithTheirValues) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto& newFlags = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag;
    const auto newFlagsBefore = newFlags;
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    const uint32_t baseBefore = play->GetPlayTimeBase();
    const uint32_t playTime = "play_data_001"_h;
    const uint32_t money = "play_data_003"_h;
    ASSERT_FALSE(vesk::GetGlobalNewFlag(&money));
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(test::MainMenuKeys::OpenRow(2, "main_menu"_h));
        ASSERT_TRUE(RunUntil(
            [] { return List() != nullptr && List()->GetItemCount() == 4 && RowText(1, "_text_name") == "Gold earned"; },
            "the play records listed", 400));
        EXPECT_EQ(RowText(0, "_text_name"), "Play time");
        const std::string shown = RowText(0, "_text_count");
        EXPECT_TRUE(std::regex_match(shown, std::regex("[0-9]+ : [0-9][0-9]"))) << shown;
        EXPECT_EQ(RowText(1, "_text_count"), std::to_string(play->m_Permanent.m_GetMoney));
        EXPECT_EQ(RowText(2, "_text_name"), "Distance walked");
        EXPECT_TRUE(std::regex_match(RowText(2, "_text_count"), std::regex("[0-9]+\\.[0-9][0-9] mi"))) << RowText(2, "_text_count");
        EXPECT_TRUE(vesk::GetGlobalNewFlag(&playTime)) << "the row under the cursor is seen";
        EXPECT_TRUE(NewMarkShown(1)) << "the gold row, not yet seen";

        const int hours = std::stoi(shown);
        play->m_playTimeBase = baseBefore + 7200;
        ASSERT_TRUE(RunUntil([&] { return std::stoi(RowText(0, "_text_count")) == hours + 2; }, "two more hours shown", 100))
            << RowText(0, "_text_count");

        Frames(20);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "play_data_memory_list"_h, 0);
                return list == nullptr || list->IsClosed();
            },
            "the database page closed"));
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
    play->m_playTimeBase = baseBefore;
    play->UpdatePlayTime();
    newFlags = newFlagsBefore;
    SettleField(*field);
}

// The party holds a Mofu: a menu request opens the main menu on the funya book, which lists the
// two kinds by book number (Mofu 001, Pikku 002). Mofu is known: its row shows its name, the
// profile panel its name and profile, and its profile counts as seen; Pikku shows the name
// placeholder. The head shows 50 %, the background 1 / 2. Cancel closes the menu; the Mofu leaves
// and the seen marks are put back.
TEST_F(DatabaseFrames, TheFunyaBookListsTheKindsAndKnowsTheHeldOne) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto& newFlags = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag;
    const auto newFlagsBefore = newFlags;
    vesk::CharaHandle mofu;
    ASSERT_TRUE(vesk::AddFunyaToParty(&mofu, "para_test_funya_info"_h, nullptr));
    const uint32_t mofuSeen = "funya_book_new_110"_h;
    ASSERT_FALSE(vesk::GetGlobalNewFlag(&mofuSeen));
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("funya_pictorial_book_top"_h));
        ASSERT_TRUE(RunUntil(
            [] {
                return FunyaBook() != nullptr && FunyaBook()->GetItemCount() == 2 &&
                       LayerText("funya_pictorial_book_list_item"_h, 1, "_text_id") == "002" &&
                       !LayerText("funya_pictorial_book_prof"_h, 0, "_text_info").empty();
            },
            "the funya book listed", 400))
            << "book " << (FunyaBook() != nullptr) << " items " << (FunyaBook() != nullptr ? FunyaBook()->GetItemCount() : -1);
        EXPECT_EQ(FunyaBook()->GetKnownCount(), 1);
        EXPECT_EQ(LayerText("funya_pictorial_book_list_item"_h, 0, "_text_id"), "001");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_item"_h, 0, "_text_name"), "Mofu");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_item"_h, 1, "_text_name"), "???");
        EXPECT_EQ(LayerText("funya_pictorial_book_prof"_h, 0, "_text_name"), "Mofu");
        EXPECT_EQ(LayerText("funya_pictorial_book_prof"_h, 0, "_text_info"), "A soft funya that naps in the sun.");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_head"_h, 0, "_text_count00"), "50");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_head"_h, 0, "_text_count01"), "%");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_bg"_h, 0, "_text_count00"), "1");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_bg"_h, 0, "_text_count01"), "/");
        EXPECT_EQ(LayerText("funya_pictorial_book_list_bg"_h, 0, "_text_count02"), "2");
        EXPECT_TRUE(vesk::GetGlobalNewFlag(&mofuSeen)) << "the known kind's profile was shown";

        Frames(30);
        // The book's list is the main menu's tenth focus group: it has its control entry and takes
        // the cancel.
        const CMenuObject* menu = GetMenuObject("main_menu"_h);
        const MENU_CTRL_ENTRY* ctrl = menu != nullptr ? menu->FindCtrlEntry("funya_pictorial_book_list"_h) : nullptr;
        EXPECT_TRUE(ctrl != nullptr && ctrl->takesInput != 0);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
    vesk::RemoveFunyaFromParty(mofu, true);
    newFlags = newFlagsBefore;
    SettleField(*field);
}

// The kingdom's smith lives in the kingdom: a menu request opens the main menu on the people book,
// whose one entry (the smith, 001) is recruited: its row and the profile panel show its name and
// profile, the head 100 %, the background 1 / 1, and the profile counts as seen. Cancel closes the
// menu; the smith leaves and the seen marks are put back.
TEST_F(DatabaseFrames, ThePeopleBookShowsTheRecruitedSmith) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto& newFlags = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag;
    const auto newFlagsBefore = newFlags;
    const vesk::CharaHandle smith = vesk::CreateCharaStatus(3, "para_kingdom_smith"_h, 1);
    ASSERT_TRUE(smith);
    const uint32_t seen = "people_book_new_112"_h;
    ASSERT_FALSE(vesk::GetGlobalNewFlag(&seen));
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("talent_pictorial_book_top"_h));
        ASSERT_TRUE(RunUntil(
            [] {
                return PeopleBook() != nullptr && PeopleBook()->GetItemCount() == 1 &&
                       !LayerText("talent_pictorial_book_prof"_h, 0, "_text_info").empty();
            },
            "the people book listed", 400));
        EXPECT_EQ(LayerText("talent_pictorial_book_list_item"_h, 0, "_text_id"), "001");
        EXPECT_EQ(LayerText("talent_pictorial_book_list_item"_h, 0, "_text_name"), "Brann");
        EXPECT_EQ(LayerText("talent_pictorial_book_prof"_h, 0, "_text_name"), "Brann");
        EXPECT_EQ(LayerText("talent_pictorial_book_prof"_h, 0, "_text_info"), "The kingdom's smith, from Riverside.");
        EXPECT_EQ(LayerText("talent_pictorial_book_list_head"_h, 0, "_text_count00"), "100");
        EXPECT_EQ(LayerText("talent_pictorial_book_list_bg"_h, 0, "_text_count00"), "1");
        EXPECT_EQ(LayerText("talent_pictorial_book_list_bg"_h, 0, "_text_count02"), "1");
        EXPECT_TRUE(vesk::GetGlobalNewFlag(&seen)) << "the recruited person's profile was shown";

        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    vesk::FreeCharaStatus(smith);
    newFlags = newFlagsBefore;
    SettleField(*field);
}

// The party's equalizer has a pick on the left of entry 13 (value 2) and one on the right of
// entry 16 (value 3), which give the same effect: a menu request opens the main menu on the
// equalizer page, whose list holds that one effect with the summed value, its line drawn from the
// menu's text table on the first row and the other rows empty. Cancel closes the menu; the picks
// are put back.
TEST_F(DatabaseFrames, TheEqualizerPageListsThePicksEffectsSummed) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::EQUALIZER_PICK& picks = vesk::GetGameDataContainer()->partyStatus.m_InfoPermanent.equalizer;
    const vesk::EQUALIZER_PICK picksBefore = picks;
    picks = {};
    picks.pick[13].left = 2;
    picks.pick[16].right = 3;
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("skill_effect_top"_h));
        const auto effects = [] {
            CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "skill_effect_list"_h, 0);
            return list != nullptr ? dynamic_cast<vesk::CMenuSkillEffectView*>(list->m_listView) : nullptr;
        };
        ASSERT_TRUE(RunUntil(
            [&] { return effects() != nullptr && LayerText("skill_effect_listitem"_h, 0, "_text_fram01") != ""; },
            "the equalizer page listed", 400));
        ASSERT_EQ(effects()->GetEffectCount(), 1u);
        EXPECT_EQ(effects()->GetEffect(0)->value, 5);
        EXPECT_EQ(effects()->GetEffect(0)->messageId, "equalizer_select_msg_15"_h);
        EXPECT_EQ(LayerText("skill_effect_listitem"_h, 0, "_text_fram01"), "Guard up by 5");
        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    picks = picksBefore;
    SettleField(*field);
}

// The second fighting style is open: a menu request opens the main menu on the dodiv page, whose
// script puts the list in the style mode and gives it the selected member as it opens; the list
// then holds that one style. Cancel closes the menu; the flag is put back.
TEST_F(DatabaseFrames, TheDodivPageListsTheOpenFightingStyles) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const uint32_t open = "flg_dodiv_01_open"_h;
    const bool openBefore = vesk::GetGlobalBitFlag(&open);
    vesk::SetGlobalBitFlag(&open, 1);
    ASSERT_TRUE(vesk::GetGlobalBitFlag(&open)) << "the sample's flag table holds the style's flag";
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("dodiv_top"_h));
        const auto dodiv = [] {
            CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "dodiv_list"_h, 0);
            return list != nullptr ? dynamic_cast<vesk::CMenuDodivView*>(list->m_listView) : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return dodiv() != nullptr && dodiv()->GetItemCount() == 1; }, "the styles listed", 400))
            << "view " << (dodiv() != nullptr) << " count " << (dodiv() != nullptr ? dodiv()->GetItemCount() : -1);
        const auto* menu = dynamic_cast<const vesk::CMainMenu*>(GetMenuObject("main_menu"_h));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->m_dodiv02List, 1) << "the style mode";
        EXPECT_EQ(dodiv()->m_charaHandle, menu->GetSelectedMemberHandle());
        EXPECT_NE(dodiv()->m_charaHandle, 0u);
        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    vesk::SetGlobalBitFlag(&open, openBefore ? 1 : 0);
    SettleField(*field);
}

// The hero has learned the first of the two skills of its run in the sample's skill learning
// table: a menu request opens the main menu on the skill page, whose script gives the list the
// selected member as it opens; the list holds that one skill, under the cursor. Cancel closes the
// menu; the learn flags are put back.
TEST_F(DatabaseFrames, TheSkillPageListsTheSkillsTheMemberHasLearned) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto& learnt = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalSkillLearnFlag;
    auto& fresh = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalSkillNewFlag;
    const auto learntBefore = learnt;
    const auto freshBefore = fresh;
    const vesk::CharaHandle hero{vesk::GetGameDataContainer()->partyStatus.m_Collection.handles[0].value};
    ASSERT_NE(vesk::GetCharaStatus(hero), nullptr);
    ASSERT_EQ(vesk::GetCharaStatus(hero)->status->param_id_crc.value, "para_test_hero"_h) << "the first member";
    ASSERT_TRUE(vesk::LearnCharaSkill(hero, "tech_funya_aim"_h)) << "the sample table gives the hero the skill";
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("skill_top"_h));
        const auto skills = [] {
            CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "skill_list"_h, 0);
            return list != nullptr ? dynamic_cast<vesk::CMenuSkillView*>(list->m_listView) : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return skills() != nullptr && skills()->m_charaHandle != 0; }, "the skill list given its member", 400));
        const auto* menu = dynamic_cast<const vesk::CMainMenu*>(GetMenuObject("main_menu"_h));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(skills()->m_charaHandle, menu->GetSelectedMemberHandle());
        EXPECT_EQ(skills()->m_charaHandle, hero.value);
        EXPECT_EQ(skills()->GetItemCount(), 1);
        EXPECT_EQ(skills()->GetCurrentSkillId(), "tech_funya_aim"_h);
        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    learnt = learntBefore;
    fresh = freshBefore;
    SettleField(*field);
}

// The hero fights in the classic style and has learned the first and third of its five
// techniques of that style (bits 0 and 2 of their learn flag): a menu request opens the main menu
// on the dodiv skill page, whose script gives the list the selected member as it opens; the list
// holds those two, the focused row shows its frame and a row past the list stays emptied. Cancel closes the menu; the style
// and the flag are put back.
TEST_F(DatabaseFrames, TheDodivSkillPageListsTheTechniquesOfTheMembersStyle) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const vesk::CharaHandle hero{vesk::GetGameDataContainer()->partyStatus.m_Collection.handles[0].value};
    const vesk::CharaListEntry* entry = vesk::GetCharaStatus(hero);
    ASSERT_NE(entry, nullptr);
    const varo::hash32 styleBefore = entry->status->dodiv_id;
    const uint32_t learntFlag = "gki_hero_learnt"_h;
    const int32_t learntBefore = vesk::GetGlobalIntFlag(&learntFlag);
    entry->status->dodiv_id = varo::hash32(vesk::GetMasteryStyleHash(0));
    vesk::SetGlobalIntFlag(&learntFlag, 0x5);
    ASSERT_EQ(vesk::GetGlobalIntFlag(&learntFlag), 0x5) << "the sample's flag table holds the techniques' flag";
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("dodiv_skill_top"_h));
        const auto techniques = [] {
            CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "dodiv_skill_list"_h, 0);
            return list != nullptr ? dynamic_cast<vesk::CMenuDodivSkillView*>(list->m_listView) : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return techniques() != nullptr && techniques()->m_charaHandle != 0; },
                             "the technique list given its member", 400));
        EXPECT_EQ(techniques()->m_charaHandle, hero.value);
        ASSERT_EQ(techniques()->GetItemCount(), 2);
        EXPECT_EQ(techniques()->GetTechniqueId(0), "gki_hero_step"_h);
        EXPECT_EQ(techniques()->GetTechniqueId(1), "gki_hero_sweep"_h);
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* row = vesk::FindMenuLayerObject("main_menu"_h, "dodiv_skill_list_item"_h, 0);
                return row != nullptr && row->IsNodeVisible("_200_win_info_list01"_h);
            },
            "the focused row filled"));
        const CMenuLayerObject* spare = vesk::FindMenuLayerObject("main_menu"_h, "dodiv_skill_list_item"_h, 2);
        ASSERT_NE(spare, nullptr);
        EXPECT_FALSE(spare->IsNodeVisible("_200_win_info_list01"_h)) << "a row past the list stays emptied";
        EXPECT_FALSE(spare->IsNodeVisible("_210_skill_ic01"_h));
        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    entry->status->dodiv_id = styleBefore;
    vesk::SetGlobalIntFlag(&learntFlag, learntBefore);
    SettleField(*field);
}

// The slime of the sample's two special monsters has been defeated: a menu request opens the
// main menu on the special monster page, which lists both by number with the slime completed,
// counts two known of two in its head, shows the monster under the cursor, lists the rewards
// (one herb reached, two potions still to earn, one more monster away) and draws the completed
// count in digits on the reward panel. Cancel closes the menu; the flag is put back.
TEST_F(DatabaseFrames, TheSpecialMonsterPageListsTheMonstersAndTheNextReward) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const uint32_t slimeDown = "spm_slime_down"_h;
    const bool slimeBefore = vesk::GetGlobalBitFlag(&slimeDown);
    vesk::SetGlobalBitFlag(&slimeDown, 1);
    ASSERT_TRUE(vesk::GetGlobalBitFlag(&slimeDown)) << "the sample's flag table holds the monster's flag";
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("special_monster_top"_h));
        const auto monsters = [] {
            CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "special_monster_list"_h, 0);
            return list != nullptr ? dynamic_cast<vesk::CMenuSpecialMonsterView*>(list->m_listView) : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return monsters() != nullptr && monsters()->GetItemCount() == 2; },
                             "the special monsters listed", 400));
        const vesk::CMenuSpecialMonsterView& view = *monsters();
        EXPECT_EQ(view.GetKnownCount(), 2u);
        EXPECT_EQ(vesk::MenuSpecialMonsterViewPeek::GetCompletedCount(view), 1u);
        ASSERT_NE(view.GetEntry(0), nullptr);
        EXPECT_EQ(view.GetEntry(0)->number, 1) << "sorted by number: the slime first";
        EXPECT_EQ(view.GetEntry(0)->completed, 1);
        EXPECT_EQ(view.GetEntry(1)->completed, 0);
        EXPECT_EQ(view.GetEntry(1)->level, 12);
        // The witness line keeps its capital tag for the text renderer.
        EXPECT_NE(std::string(view.GetEntry(0)->witness).find("Seen on the road by the village."), std::string::npos);
        EXPECT_EQ(LayerText("special_monster_list_head"_h, 0, "_text_count00"), "2");
        EXPECT_EQ(LayerText("special_monster_list_head"_h, 0, "_text_count02"), "2");
        EXPECT_EQ(LayerText("special_monster_reward_list_item"_h, 0, "_text_count"), "1");
        EXPECT_EQ(LayerText("special_monster_list_info_2"_h, 0, "_text_item_count00"), "1") << "one more to the potions";
        EXPECT_NE(vesk::MenuSpecialMonsterViewPeek::GetCompletedDigits(view).quadIds, nullptr)
            << "the completed count's digits";
        ASSERT_TRUE(RunUntil([&] { return LayerText("special_monster_list_info_1"_h, 0, "_text_id") == "01"; },
                             "the detail of the monster under the cursor"));
        EXPECT_EQ(LayerText("special_monster_list_info_1"_h, 0, "_text_witness"), "Seen on the road by the village.");
        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    vesk::SetGlobalBitFlag(&slimeDown, slimeBefore ? 1 : 0);
    SettleField(*field);
}

// The sample's news item has arrived with two reader comments revealed: a menu request opens the
// main menu on the leaf book, which lists it (padded to a full grid), marks it read as the cursor
// takes it, and shows it in the news panel with its two comments as bubbles on alternating sides,
// the first on the right, the entry's new-comment flag still standing. Cancel closes the menu; the
// leaf book's state and flags are put back.
TEST_F(DatabaseFrames, TheLeafBookListsTheArrivedNewsAndShowsItsComments) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet& data = *vesk::GetGameDataContainer();
    const vesk::CGDDLeafBookFlagStatus leafBookBefore = data.leafBookFlagStatus;
    const vesk::CGDDFlagStatus flagsBefore = data.flagStatus;
    const uint32_t news = "lb_news_001"_h;
    const uint32_t arrived = "lb_news_001_arrive"_h;
    const uint32_t read = "lb_news_001_read"_h;
    const uint32_t newComments = "lb_news_001_comment"_h;
    vesk::SetGlobalLeafBookFlag(&arrived, 1);
    vesk::SetGlobalLeafBookFlag(&newComments, 1);
    ASSERT_TRUE(vesk::GetGlobalLeafBookFlag(&arrived)) << "the sample's flag table holds the news flags";
    data.leafBookFlagStatus.AddLeafBookNews(&news);
    data.leafBookFlagStatus.SetLeafBookCommentStatus(&news, 2);
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(RequestMainMenuPage("leaf_book_top"_h));
        const auto book = [] {
            CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "leaf_book_topic_base"_h, 0);
            return list != nullptr ? dynamic_cast<vesk::CMenuLeafBookView*>(list->m_listView) : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return book() != nullptr && book()->GetEntry(0) == news; }, "the news listed", 400));
        EXPECT_EQ(book()->GetEntry(1), 0u);
        EXPECT_EQ(book()->GetItemCount(), vesk::CMenuLeafBookView::kMinItemCount) << "padded to a full grid";
        EXPECT_EQ(LayerText("leaf_book_topic_item"_h, 0, "_text_title"), "Slime on the road");
        const auto panel = [] {
            CMenuLayerObject* layer = vesk::FindMenuLayerObject("main_menu"_h, "leaf_book_news_base"_h, 0);
            CObject* model = layer != nullptr ? layer->m_model : nullptr;
            return model != nullptr ? dynamic_cast<vesk::CMenuLeafBookNewsView*>(model->FindProperty("CMenuLeafBookNewsView"_h, false))
                                    : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return panel() != nullptr && panel()->m_isSetup && panel()->m_newsID == news; },
                             "the news panel showing the entry"));
        EXPECT_TRUE(vesk::GetGlobalLeafBookFlag(&read)) << "the cursor's entry counts as read";
        EXPECT_EQ(LayerText("leaf_book_news_base"_h, 0, "_text_news"), "A slime was seen on the road by the village.");
        EXPECT_EQ(panel()->m_enableCommentNum, 2u);
        EXPECT_EQ(panel()->GetBubbleSide(0), 2) << "the first bubble on the right";
        EXPECT_EQ(panel()->GetBubbleSide(1), 1);
        EXPECT_EQ(LayerText("leaf_book_comment"_h, 0, "_text_comment_r"), "It was only passing through.");
        EXPECT_EQ(LayerText("leaf_book_comment"_h, 1, "_text_comment_l"), "I saw it too.");
        EXPECT_TRUE(vesk::GetGlobalLeafBookFlag(&newComments)) << "the new-comment flag stays until the comments are read";
        ASSERT_TRUE(CancelOutOfMainMenu());
    }
    data.leafBookFlagStatus = leafBookBefore;
    data.flagStatus = flagsBefore;
    SettleField(*field);
}

}  // namespace
}  // namespace varo
