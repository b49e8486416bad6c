// The screen classes the menu controller makes by layout name, and the army battle's heads-up
// parameter set through the registry.
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/param_value.h"
#include "game/army/army_battle_hud.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_screen_factory.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/menu/windows/save_load_menu.h"
#include "tests/support/peek/game/army/army_battle_hud_peek.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Makes menu screens by the hash of their layout name and checks the class, the starting values
// and the callbacks of what comes back, then reads two parameter sets through the global registry.
// Most screens come from CreateMenuScreenObject in one memory area backed by a counting allocator,
// and go back through DestroyMenuScreenObject with the same area, so the number of live blocks
// shows whether something was kept. Start-up registration has to run first, for the screen table
// as well as for the parameter sets. The parameter objects and the cooking flag are shared by the
// whole process, so a test that changes one puts it back.
constexpr uint8_t kScreenArea = 9;

class GameScreensTest : public testing::Test {
protected:
    // The army's heads-up screen joins the table at start-up.
    void SetUp() override { ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk); }
    // Declared before the scope that takes its address: members are destroyed in reverse order, so
    // the scope ends while the allocator still exists.
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kScreenArea}};
};

// Compares the exact class. A dynamic_cast to CLuaMenuObject would accept each of these screens,
// so it could not show that an unknown name gives the plain base class.
template <class T>
bool MadeAs(CLuaMenuObject* screen) {
    return screen != nullptr && typeid(*screen) == typeid(T);
}

TEST_F(GameScreensTest, EveryLayoutNameMakesItsClass) {
    struct Case {
        const char* name;
        bool (*check)(CLuaMenuObject*);
    };
    // Two names may share a class, as the tutorial and level-up banner names do. The last entry
    // has no class of its own and has to give a plain CLuaMenuObject, not null.
    const Case cases[] = {
        {"army_battle_menu", &MadeAs<CMenuArmyBattle>},
        {"cook_menu", &MadeAs<CMenuCook>},
        {"disenchant_menu", &MadeAs<CMenuDisenchant>},
        {"general_reception_menu", &MadeAs<CMenuGeneralReception>},
        {"kingdom_menu", &MadeAs<CMenuKingdom>},
        {"kingdom_laboratory", &MadeAs<CMenuKingdomLaboratory>},
        {"kingdom_menu_list", &MadeAs<CMenuKingdomPeople>},
        {"kingdom_telop_levelup_bld", &MadeAs<CMenuKingdomTelop>},
        {"kingdom_telop_levelup_chara", &MadeAs<CMenuKingdomTelop>},
        {"music_menu", &MadeAs<CMenuMusicObj>},
        {"option_menu", &MadeAs<CMenuOption>},
        {"zaduzorav_quest_menu", &MadeAs<CMenuQuest>},
        {"quest_notice", &MadeAs<CMenuQuestNotice>},
        {"shop_menu", &MadeAs<CMenuShop>},
        {"tutorial_menu", &MadeAs<CMenuTutorial>},
        {"tutorial_menu_rt", &MadeAs<CMenuTutorial>},
        {"save_load_menu", &MadeAs<CMenuSaveLoad>},
        {"main_menu", &MadeAs<CMainMenu>},
        {"talk_window_wevent", &MadeAs<CMenuTalkWin>},
        {"no_such_menu", &MadeAs<CLuaMenuObject>},
    };
    for (const Case& c : cases) {
        CLuaMenuObject* screen = CreateMenuScreenObject(varo::CalcNameHash(c.name), kScreenArea);
        EXPECT_TRUE(c.check(screen)) << c.name;
        // Destroyed in the area it was made in and before the next one is made, so the count after
        // the loop covers all the screens.
        DestroyMenuScreenObject(screen, kScreenArea);
    }
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(GameScreensTest, ScreensStartFromTheirDefaults) {
    CLuaMenuObject* made = CreateMenuScreenObject("kingdom_telop_ability"_h, kScreenArea);
    auto* telop = dynamic_cast<CMenuKingdomTelop*>(made);
    ASSERT_NE(telop, nullptr);
    EXPECT_EQ(telop->GetValue(0), 0u);
    EXPECT_EQ(telop->GetValue(1), 0u);
    EXPECT_EQ(telop->GetValue(7), 0u);  // only two values
    DestroyMenuScreenObject(made, kScreenArea);

    made = CreateMenuScreenObject("kingdom_laboratory"_h, kScreenArea);
    auto* lab = dynamic_cast<CMenuKingdomLaboratory*>(made);
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->GetDevelopType(), 0);
    EXPECT_FALSE(vesk::MenuFacilityScreenPeek::HoldsGroup(*lab));
    // Term has to cope with a screen that was never set up, since a screen can be destroyed before
    // its set-up has run.
    lab->Term();  // an end before any set-up gives back nothing
    EXPECT_FALSE(vesk::MenuFacilityScreenPeek::HoldsGroup(*lab));
    DestroyMenuScreenObject(made, kScreenArea);

    made = CreateMenuScreenObject("army_battle_menu"_h, kScreenArea);
    auto* army = dynamic_cast<CMenuArmyBattle*>(made);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetHudState(), CMenuArmyBattle::kHudIdle);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetCommandRate(*army), -1.0f);  // nothing written yet
    DestroyMenuScreenObject(made, kScreenArea);
}

// A banner calls its opener back as its base layers close: the close-start callback as one
// starts closing, the close-end callback as one has closed (other layers call nothing), each
// with the user value that names the opener. A banner whose base layer never finished closing
// calls the close-end callback once as it ends, so its opener does not wait for ever.
std::vector<std::pair<char, uint64_t>> g_telopCalls;
// SetRequest takes plain function pointers and a number, so the callbacks cannot carry a test's
// own state and write to one shared list instead. A single list also keeps the order of start and
// end calls. The test clears it before each banner.
void RecordTelopStart(uint64_t user) {
    g_telopCalls.emplace_back('s', user);
}
void RecordTelopEnd(uint64_t user) {
    g_telopCalls.emplace_back('e', user);
}

TEST_F(GameScreensTest, BannerCallbacksRunAsBaseLayersCloseAndOnceAtTheLatest) {
    EXPECT_EQ(GetKingdomTelopMenuName(1), "kingdom_telop_levelup_bld"_h);
    EXPECT_EQ(GetKingdomTelopMenuName(14), "kingdom_telop_levelup_chara"_h);
    EXPECT_EQ(GetKingdomTelopMenuName(18), "kingdom_telop_dodiv_point_get"_h);
    // The banner kinds run from 1 to 18; 0 and 19, just outside, have no menu name and give 0.
    EXPECT_EQ(GetKingdomTelopMenuName(0), 0u);
    EXPECT_EQ(GetKingdomTelopMenuName(19), 0u);
    // Packs two 32-bit name hashes into the one number that a callback receives, so the opener's
    // menu and layer can both be read back from it.
    constexpr uint64_t kUser = MakeKingdomTelopUser("kingdom_menu"_h, "kingdom_menu_info_main"_h);
    EXPECT_EQ(KingdomTelopUserMenu(kUser), "kingdom_menu"_h);
    EXPECT_EQ(KingdomTelopUserLayer(kUser), "kingdom_menu_info_main"_h);

    const uint32_t values[CMenuKingdomTelop::kValueCount] = {1, 2, 3, 4, 5, 6};
    g_telopCalls.clear();
    auto* telop = dynamic_cast<CMenuKingdomTelop*>(CreateMenuScreenObject(GetKingdomTelopMenuName(14), kScreenArea));
    ASSERT_NE(telop, nullptr);
    // The end callback and its user value come before the start callback and its own. The end call
    // therefore has to carry kUser and the start call 77, and two different values show that they
    // are not mixed up.
    telop->SetRequest(14, values, &RecordTelopEnd, kUser, &RecordTelopStart, 77);
    EXPECT_EQ(telop->GetValue(5), 6u);
    telop->OnCloseLayer("kingdom_telop_info_levelup"_h, 0);  // an information layer: nothing
    telop->OnCloseEndLayer("kingdom_telop_info_levelup"_h, 0);
    EXPECT_TRUE(g_telopCalls.empty());
    // The base layer, unlike the information layer above, triggers the calls: the start call as it
    // begins to close and the end call once it has closed.
    telop->OnCloseLayer("kingdom_telop_base_levelup_chara"_h, 0);
    telop->OnCloseEndLayer("kingdom_telop_base_levelup_chara"_h, 0);
    DestroyMenuScreenObject(telop, kScreenArea);  // already called back: nothing more
    const std::vector<std::pair<char, uint64_t>> closed = {{'s', 77}, {'e', kUser}};
    EXPECT_EQ(g_telopCalls, closed);

    g_telopCalls.clear();
    // The second banner never hears that its base layer has closed. Destroying it must then make
    // the end call, or an opener waiting for it would never go on.
    telop = dynamic_cast<CMenuKingdomTelop*>(CreateMenuScreenObject(GetKingdomTelopMenuName(4), kScreenArea));
    ASSERT_NE(telop, nullptr);
    // A null start callback is allowed: the closing layer below then records nothing, and the end
    // call is the only entry.
    telop->SetRequest(4, values, &RecordTelopEnd, kUser, nullptr, 0);
    telop->OnCloseLayer("kingdom_telop_base_normal"_h, 0);  // no close-start callback
    DestroyMenuScreenObject(telop, kScreenArea);
    const std::vector<std::pair<char, uint64_t>> ended = {{'e', kUser}};
    EXPECT_EQ(g_telopCalls, ended);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(GameScreensTest, AnAreaWithoutRoomMakesNoScreen) {
    // The allocator refuses memory, so the factory has to give null rather than a half-made
    // screen. The refusal is lifted again before the block count is read.
    m_alloc.SetFailing(true);
    EXPECT_EQ(CreateMenuScreenObject("shop_menu"_h, kScreenArea), nullptr);
    m_alloc.SetFailing(false);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

// The cooking screen's recipe list takes the desk's host-reaction flag each time its layer opens.
TEST_F(GameScreensTest, TheRecipeListTakesTheDesksHostReactionAsItOpens) {
    // Made directly instead of through the factory, so Reset gives it its name before layers are
    // added.
    CMenuCook cook;
    cook.Reset(CMenuCook::kName);
    varo::CMenuLayerObject* layer = cook.AddLayerObject("cook_list"_h);
    ASSERT_NE(layer, nullptr);
    CMenuCookListView list;
    layer->m_listView = &list;
    // True comes first and false second, so the second round shows that the flag is also taken
    // back and not merely set once.
    for (const bool react : {true, false}) {
        CMenuGeneralReception::SetCookHostReaction(react);
        cook.OnOpenLayer("cook_list"_h, 0);
        EXPECT_EQ(list.m_kingdomCookMode, react ? 1 : 0);
    }
    // The list still holds 0 from the last round while the desk's flag is now 1, so a wrong update
    // by another layer would show.
    CMenuGeneralReception::SetCookHostReaction(true);
    cook.OnOpenLayer("cook_mat_info_base"_h, 0);
    EXPECT_EQ(list.m_kingdomCookMode, 0) << "another layer leaves the list as it is";
    // The flag is static and outlives this test, so it goes back to false for the tests that run
    // after it.
    CMenuGeneralReception::SetCookHostReaction(false);
    // The layer has to let go of the local list before the screen is reset.
    layer->m_listView = nullptr;
    cook.Reset(0);
}

TEST(ArmyBattleParam, TwentyTwoValuesWithTheirDefaultsByName) {
    // These tests have no fixture, so they run the registration themselves.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    const varo::GlobalParamRegistration* set = varo::FindGlobalParam("CMenuArmyBattleParam"_h);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(varo::IsGlobalParamPlaceholder(set));
    // Adding or removing a property in the class changes this count.
    EXPECT_EQ(CMenuArmyBattleParam::PropertyTable()->m_count, 22u);
    struct Case {
        uint32_t hash;
        float value;
    };
    // A sample of the set, with values that differ from each other, so a wrong offset would be
    // noticed.
    const Case floats[] = {{"m_fUnitIconDrawLength"_h, 10.0f},
                           {"m_fSoldierIconPosLerpRate"_h, 0.95f},
                           {"m_fBossMNameHPBarOffsetY"_h, -0.25f},
                           {"m_fChrListCurrItemAlphaMax"_h, 2.5f},
                           {"m_fBriefingBlackFadeTime"_h, 0.3f}};
    for (const Case& c : floats) {
        void* object = nullptr;
        const varo::PropertyDesc* desc = varo::FindGlobalParamValue("CMenuArmyBattleParam"_h, c.hash, &object);
        ASSERT_NE(desc, nullptr);
        // The registry must hand out the same object that the game code reads, not a copy;
        // otherwise a value set by name would have no effect there.
        EXPECT_EQ(object, &GetMenuArmyBattleParam());
        float f;
        // The description gives a byte offset into the object. Copying four bytes reads the float
        // without casting the address to another type.
        std::memcpy(&f, static_cast<const uint8_t*>(object) + desc->m_offset, 4);
        EXPECT_FLOAT_EQ(f, c.value);
    }
    CMenuArmyBattleParam& param = GetMenuArmyBattleParam();
    // The set is shared by the whole process, so the value is kept and put back at the end. The
    // checks in between are EXPECT, which go on after a failure, so the last line still runs.
    const uint32_t saved = param.m_uChrListCurrItemFlickerFrame;
    EXPECT_EQ(saved, 60u);
    // Written by name through the registry and read back through the member, which shows that both
    // reach the same field.
    EXPECT_TRUE(varo::SetGlobalParamValue("CMenuArmyBattleParam"_h, "m_uChrListCurrItemFlickerFrame"_h,
                                          varo::ParamValue::Int(90)));
    EXPECT_EQ(param.m_uChrListCurrItemFlickerFrame, 90u);
    param.m_uChrListCurrItemFlickerFrame = saved;
}

TEST(ShopParam, TheInnFadeTimesBeforeAnyMenuData) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    // A placeholder would mean that the name is known to the registry but the class behind it has
    // not been registered.
    EXPECT_FALSE(varo::IsGlobalParamPlaceholder(varo::FindGlobalParam("CMenuShopParam"_h)));
    EXPECT_EQ(CMenuShopParam::PropertyTable()->m_count, 3u);
    // Covers all three properties of the set, so the count above and this list have to change
    // together.
    const std::pair<uint32_t, float> values[] = {
        {"m_innFadeOutTime"_h, 3.0f}, {"m_innFadeWaitTime"_h, 2.0f}, {"m_innFadeInTime"_h, 1.0f}};
    for (const auto& [hash, want] : values) {
        void* object = nullptr;
        const varo::PropertyDesc* desc = varo::FindGlobalParamValue("CMenuShopParam"_h, hash, &object);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(object, &GetMenuShopParam());
        float f;
        std::memcpy(&f, static_cast<const uint8_t*>(object) + desc->m_offset, 4);
        EXPECT_FLOAT_EQ(f, want);
    }
}

}  // namespace
}  // namespace vesk
