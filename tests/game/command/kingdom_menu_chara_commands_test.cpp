// A 3D menu character's action set by a kingdom script: the engine object found by its name, its
// menu-character component and the action row of the kingdom character action table.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/search_list.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/kingdom_presentations.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class KingdomMenuCharaCommands : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        // The component's class must be registered whichever test runs first.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_actions[0].id = 10;
        m_actions[0].hash4 = "menu_idle"_h;
        m_actions[1].id = 20;
        m_actions[1].hash4 = "menu_wave"_h;
        auto& table = *data.Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
        table.m_actions.Init(m_actions, 2);
        table.m_actions.SortOnce();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        data.Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig)->ClearLists();
        ObjectSystemTest::TearDown();
    }
    std::string Run(const std::string& args) { return runner.Run("CMND_KG_MENU_CHARA_SET_ACTION", args); }

    test::PlayDataRootFixture data;
    KingdomCharaActionRecord m_actions[2] = {};
    test::LuaCommandRunner runner{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
};

TEST_F(KingdomMenuCharaCommands, TheNamedObjectsMenuCharacterTakesTheActionRow) {
    varo::CObject* root = Make("rootObject");
    varo::CObject* plain = Make("plain_object", root, 0);
    varo::CObject* host = Make("menu_host", root, 0);
    ASSERT_NE(plain, nullptr);
    auto* chara = dynamic_cast<CKingdomMenuChara3D*>(varo::CreateRegisteredObject(host, kArea, "CKingdomMenuChara3D"_h));
    ASSERT_NE(chara, nullptr) << "made by its class name";
    const std::string hostName = ", " + std::to_string(varo::CalcNameHash("menu_host"));

    EXPECT_EQ(Run(hostName + ", 20"), "true");
    EXPECT_EQ(chara->m_request.model, static_cast<uint32_t>("menu_wave"_h));
    EXPECT_EQ(Run(hostName + ", 30"), "false") << "no such row";
    EXPECT_EQ(chara->m_request.model, static_cast<uint32_t>("menu_wave"_h)) << "the last action stays";
    const struct {
        std::string args;
        const char* answer;
    } misses[] = {
        {", " + std::to_string(varo::CalcNameHash("plain_object")) + ", 10", "false"},  // no menu character
        {", " + std::to_string(varo::CalcNameHash("nobody")) + ", 10", "false"},        // no object
        {hostName, "false"},                                                            // short
    };
    for (const auto& m : misses) EXPECT_EQ(Run(m.args), m.answer) << m.args;
}

// The level-up banner's close start fades out the character its user value names, by 0.1 s;
// a handle of an object without the component, or of none, changes nothing.
TEST_F(KingdomMenuCharaCommands, TheLevelUpBannersCloseFadesOutTheNamedCharacterOnly) {
    varo::CObject* root = Make("rootObject");
    varo::CObject* plain = Make("plain_object", root, 0);
    varo::CObject* host = Make("menu_host", root, 0);
    ASSERT_TRUE(plain != nullptr && host != nullptr);
    CKingdomMenuChara3D* chara = AddKingdomMenuChara3D(host);
    ASSERT_NE(chara, nullptr);
    for (uint64_t user : {uint64_t{0}, uint64_t{plain->GetSearchHandle()}, uint64_t{0xFFFFFF}}) {
        OnKingdomLevelUpTelopCloseStart(user);
        EXPECT_FLOAT_EQ(chara->m_request.fadeOut, 0.0f) << user;
    }
    OnKingdomLevelUpTelopCloseStart(host->GetSearchHandle());
    EXPECT_FLOAT_EQ(chara->m_request.fadeOut, 0.1f);
}

class ReceptionHostController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return open && menuId == CMenuGeneralReception::kName ? &desk : nullptr;
    }
    CMenuGeneralReception desk;
    bool open = false;
};

// The reception desk's character acts, and moves its mouth, through the desk's own handle of it.
TEST_F(KingdomMenuCharaCommands, TheReceptionDesksCharacterActsAndMovesItsMouth) {
    m_actions[0].key = "rcp_talk_01"_h;
    m_actions[0].secondKey = 2;
    m_actions[1].key = "rcp_talk_01"_h;
    m_actions[1].secondKey = 0;
    ReceptionHostController controller;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    test::LuaCommandRunner menu{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    const auto run = [&](const char* command, std::initializer_list<long long> args) {
        return menu.Run(command, test::LuaArgs(args));
    };
    struct Case {
        const char* command;
        std::initializer_list<long long> args;
    };
    const Case commands[] = {{"CMND_RECEPTION_CHANGE_ENABLE_CHARA_AUTO_LIP", {1}},
                             {"CMND_RECEPTION_CHARA_SET_ACTION", {10}},
                             {"CMND_RECEPTION_CHARA_SET_ACTION_FROM_TEXT_ID", {"rcp_talk_01"_h}}};
    for (const Case& c : commands) EXPECT_EQ(run(c.command, c.args), "false") << c.command << ": no desk";
    controller.open = true;
    for (const Case& c : commands) EXPECT_EQ(run(c.command, {}), "false") << c.command << ": short";
    EXPECT_EQ(run("CMND_RECEPTION_CHANGE_ENABLE_CHARA_AUTO_LIP", {1}), "true") << "no character yet";
    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION", {10}), "false");

    varo::CObject* root = Make("rootObject");
    varo::CObject* host = Make("rcp_host", root, 0);
    auto* chara = dynamic_cast<CKingdomMenuChara3D*>(varo::CreateRegisteredObject(host, kArea, "CKingdomMenuChara3D"_h));
    ASSERT_NE(chara, nullptr);
    controller.desk.m_charaHandle = varo::GetObjectSearch()->FindByName(varo::CalcNameHash("rcp_host"), 0);
    ASSERT_NE(controller.desk.m_charaHandle, 0u);

    EXPECT_EQ(run("CMND_RECEPTION_CHANGE_ENABLE_CHARA_AUTO_LIP", {1}), "true");
    EXPECT_FLOAT_EQ(chara->m_request.lipTime, 0.3f);
    EXPECT_EQ(chara->m_request.lip, CKingdomMenuChara3D::kLipApply);
    // The flag is a script boolean: the number 0 would be true.
    EXPECT_EQ(menu.Run("CMND_RECEPTION_CHANGE_ENABLE_CHARA_AUTO_LIP", ", false"), "true");
    EXPECT_EQ(chara->m_request.lip, CKingdomMenuChara3D::kLipClear);

    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION", {20}), "true");
    EXPECT_EQ(chara->m_request.model, static_cast<uint32_t>("menu_wave"_h));
    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION", {30}), "false") << "no such row";
    // By text id and variant: the variant defaults to 0; the first matching row in table order.
    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION_FROM_TEXT_ID", {"rcp_talk_01"_h, 2}), "true");
    EXPECT_EQ(chara->m_request.model, static_cast<uint32_t>("menu_idle"_h));
    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION_FROM_TEXT_ID", {"rcp_talk_01"_h}), "true");
    EXPECT_EQ(chara->m_request.model, static_cast<uint32_t>("menu_wave"_h));
    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION_FROM_TEXT_ID", {"rcp_talk_01"_h, 1}), "false");
    EXPECT_EQ(chara->m_request.model, static_cast<uint32_t>("menu_wave"_h)) << "kept";

    controller.desk.m_charaHandle = varo::GetObjectSearch()->FindByName(varo::CalcNameHash("rootObject"), 0);
    EXPECT_EQ(run("CMND_RECEPTION_CHARA_SET_ACTION", {10}), "false") << "an object without the component";
    varo::SetCurrentMenuController(previous);
}

}  // namespace
// The desk's host by its layer group: made once, named, placed by its position record (else the
// desk's default place), faded in; it then answers the desk's actions; the desk's end deletes it.
TEST_F(KingdomMenuCharaCommands, TheReceptionDeskMakesItsHostByGroupAndDeletesItAtItsEnd) {
    alignas(16) KingdomCharaPosRecord places[1] = {};
    places[0].id = "pos_meisya"_h;
    const float meisya[4] = {0.5f, 0.0f, 3.0f, 0.25f};
    for (int i = 0; i < 4; ++i) places[0].vector[i] = meisya[i];
    auto& table = *data.Root().GetTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
    table.m_positions.Init(places, 1);
    table.m_positions.SortOnce();
    Make("rootObject");
    const float fallback[4] = {1.0f, -0.3f, 2.5f, -0.5235988f};
    struct Case {
        const char* group;
        uint32_t charaId;  // 0: no host
        const float* place;
    };
    // "shop_top" without a layer script reads its shop type as 0: no host.
    const Case cases[] = {{"disenchant_top", "nc00440"_h, meisya}, {"music_top", "nc00610"_h, fallback},
                          {"shop_top", 0, nullptr},                  {"zaduzorav_top", 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        CMenuGeneralReception desk;
        desk.m_layerModelHeapId = kArea;
        desk.UpdateHostInGroup(varo::CalcNameHash(c.group));
        desk.UpdateHostInGroup(varo::CalcNameHash(c.group));
        if (c.charaId == 0) {
            EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(desk),
                      CMenuGeneralReception::kHostChoosing)
                << "chosen again next frame";
            EXPECT_EQ(desk.m_charaHandle, 0u);
            EXPECT_EQ(desk.m_hostCharaId, 0u);
            EXPECT_FALSE(desk.PlayHostAction(10));
            continue;
        }
        // Its model never loads here: the desk waits for it with one host, not a new one a frame.
        EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(desk), CMenuGeneralReception::kHostLoading);
        EXPECT_EQ(desk.m_hostCharaId, c.charaId);
        varo::CObject* object = varo::FindObjectBySearchHandle(desk.m_charaHandle);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetName(), "general_reception_chara_3d");
        CKingdomMenuChara3D* host = desk.GetHost();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->m_request.model, c.charaId);
        EXPECT_EQ(host->m_request.motion, CKingdomMenuChara3D::kIdleMotion);
        EXPECT_FLOAT_EQ(host->m_request.fadeIn, 0.2f);
        EXPECT_EQ(host->m_visible, 1);
        EXPECT_EQ(host->m_view3D, 0);
        EXPECT_EQ(host->m_objectValue, 1024u);
        EXPECT_FLOAT_EQ(host->m_position.x, c.place[0]);
        EXPECT_FLOAT_EQ(host->m_position.y, c.place[1]);
        EXPECT_FLOAT_EQ(host->m_position.z, c.place[2]);
        EXPECT_FLOAT_EQ(host->m_yaw, c.place[3]);
        EXPECT_TRUE(desk.PlayHostAction(20)) << "the action table's row";
        EXPECT_EQ(host->m_request.model, static_cast<uint32_t>("menu_wave"_h));
        // The kingdom title's close fades it out, once: a fade-out under way is not restarted.
        desk.OnCloseLayer("kingdom_title"_h, 1);
        EXPECT_FLOAT_EQ(host->m_request.fadeOut, 0.0f) << "another copy";
        host->m_current.fadeOut = 0.1f;
        desk.OnCloseLayer("kingdom_title"_h, 0);
        EXPECT_FLOAT_EQ(host->m_request.fadeOut, 0.0f) << "already fading out";
        host->m_current.fadeOut = 0.0f;
        desk.OnCloseLayer("kingdom_title"_h, 0);
        EXPECT_FLOAT_EQ(host->m_request.fadeOut, 0.2f);
        desk.Term();
        EXPECT_EQ(desk.m_charaHandle, 0u);
        EXPECT_NE(object->GetFlags() & varo::kObjectPendingDelete, 0) << "the desk owns its host";
    }
}

// With no group open the desk lets its host go at once; the next group open brings a new one.
TEST_F(KingdomMenuCharaCommands, TheDeskReleasesItsHostWhenNoGroupIsOpenAndChoosesAgainAfter) {
    Make("rootObject");
    CMenuGeneralReception desk;
    desk.m_layerModelHeapId = kArea;
    desk.UpdateHostInGroup(0);
    EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(desk), CMenuGeneralReception::kHostChoosing)
        << "nothing to release";
    desk.UpdateHostInGroup("music_top"_h);
    varo::CObject* first = varo::FindObjectBySearchHandle(desk.m_charaHandle);
    ASSERT_NE(first, nullptr);
    desk.UpdateHostInGroup(0);
    EXPECT_NE(first->GetFlags() & varo::kObjectPendingDelete, 0);
    EXPECT_EQ(desk.m_charaHandle, 0u);
    EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(desk), CMenuGeneralReception::kHostChoosing);
    desk.UpdateHostInGroup("disenchant_top"_h);
    EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(desk), CMenuGeneralReception::kHostLoading);
    EXPECT_EQ(desk.m_hostCharaId, static_cast<uint32_t>("nc00440"_h));
    varo::CObject* second = varo::FindObjectBySearchHandle(desk.m_charaHandle);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A handle whose object lost its host component is kept, and so is the step.
    varo::CObject* bare = Make("bare_object");
    ASSERT_NE(bare, nullptr);
    const uint32_t kept = desk.m_charaHandle = bare->GetSearchHandle();
    desk.UpdateHostInGroup(0);
    EXPECT_EQ(desk.m_charaHandle, kept);
    EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(desk), CMenuGeneralReception::kHostLoading);
    EXPECT_EQ(bare->GetFlags() & varo::kObjectPendingDelete, 0);
    desk.m_charaHandle = second->GetSearchHandle();
    desk.Term();
    EXPECT_NE(second->GetFlags() & varo::kObjectPendingDelete, 0);
}

// The hand-over's facility by group and submenu type; the hand-over's first steps: the end
// notice with a submenu starts it, the music counter's host fades out before its menu is asked
// for, a group that names no facility goes back to idle, and the cook counter's type sets the
// host-reaction flag the cooking screen reads.
TEST_F(KingdomMenuCharaCommands, TheDeskHandsOverToTheFacilityItsGroupAndTypeName) {
    struct Pick {
        const char* group;
        uint8_t type;
        const char* menu;  // null: none
        const char* start;  // null: the menu's own start group
    };
    const Pick picks[] = {
        {"zaduzorav_top", 0, "zaduzorav_quest_menu", "zaduzorav_quest_order"},
        {"zaduzorav_top", 2, "zaduzorav_quest_menu", "zaduzorav_quest_scout"},
        {"zaduzorav_top", 3, "shop_menu", "shop_buy"},
        {"zaduzorav_top", 9, "zaduzorav_quest_menu", nullptr},
        {"shop_top", 1, "shop_menu", "shop_sell"},
        {"shop_top", 3, "cook_menu", "cook_top"},
        {"shop_top", 7, "shop_menu", nullptr},
        {"music_top", 5, "music_menu", "kingdom_music_top"},
        {"disenchant_top", 0, "disenchant_menu", "disenchant_list_top"},
        {"kingdom_top", 0, nullptr, nullptr},
    };
    for (const Pick& p : picks) {
        uint32_t menu = 1;
        uint32_t start = 1;
        EXPECT_EQ(CMenuGeneralReception::GetSubmenu(varo::CalcNameHash(p.group), p.type, &menu, &start), p.menu != nullptr)
            << p.group << " " << int(p.type);
        EXPECT_EQ(menu, p.menu != nullptr ? varo::CalcNameHash(p.menu) : 0u) << p.group << " " << int(p.type);
        EXPECT_EQ(start, p.start != nullptr ? varo::CalcNameHash(p.start) : 0u) << p.group << " " << int(p.type);
    }

    Make("rootObject");
    {
        CMenuGeneralReception desk;
        desk.m_layerModelHeapId = kArea;
        desk.UpdateHostInGroup("music_top"_h);
        CKingdomMenuChara3D* host = desk.GetHost();
        ASSERT_NE(host, nullptr);
        desk.UpdateSubmenuInGroup("music_top"_h);
        EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHandOverState(desk),
                  CMenuGeneralReception::kHandOverIdle)
            << "no end notice asked for one";
        desk.m_endArg = true;
        desk.UpdateSubmenuInGroup("music_top"_h);
        EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHandOverState(desk),
                  CMenuGeneralReception::kHandOverOpen);
        EXPECT_FALSE(desk.m_endArg) << "taken";
        desk.UpdateSubmenuInGroup("music_top"_h);
        EXPECT_FLOAT_EQ(host->m_request.fadeOut, 0.2f) << "the host leaves before the music menu comes";
        EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHandOverState(desk),
                  CMenuGeneralReception::kHandOverWaitRunning);
        desk.UpdateSubmenuInGroup("music_top"_h);
        EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHandOverState(desk),
                  CMenuGeneralReception::kHandOverWaitRunning)
            << "no menu runs here";
    }
    {
        CMenuGeneralReception desk;
        desk.m_endArg = true;
        desk.UpdateSubmenuInGroup("kingdom_top"_h);
        desk.UpdateSubmenuInGroup("kingdom_top"_h);
        EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHandOverState(desk),
                  CMenuGeneralReception::kHandOverIdle)
            << "nothing to wait for";
    }
    CMenuGeneralReception::SetCookHostReaction(false);
    const struct {
        uint8_t type;
        bool flag;
    } steps[] = {{3, true}, {0, true}, {2, false}, {1, false}};
    for (const auto& step : steps) {
        CMenuGeneralReception desk;
        desk.m_subMenuType = step.type;
        desk.m_endArg = true;
        desk.UpdateSubmenuInGroup("shop_top"_h);
        desk.UpdateSubmenuInGroup("shop_top"_h);
        // Only a hand-over to the cook counter writes the flag: the shop's lists keep it.
        EXPECT_EQ(CMenuGeneralReception::GetCookHostReaction(), step.flag) << int(step.type);
    }
    CMenuGeneralReception::SetCookHostReaction(false);
}

}  // namespace vesk
