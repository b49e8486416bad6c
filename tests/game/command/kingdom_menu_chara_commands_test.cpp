// A 3D menu character's action set by a kingdom script: the engine object found by its name, its
// menu-character component and the action row of the kingdom character action table.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "game/command/lua_command_kingdom.h"
#include "game/data/kingdom_chara_action_config.h"
#include "game/menu/kingdom_menu_chara3d.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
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
    ASSERT_NE(chara->m_action, nullptr);
    EXPECT_EQ(chara->m_action->hash4, static_cast<uint32_t>("menu_wave"_h));
    EXPECT_EQ(chara->m_actionPending, 1);
    EXPECT_EQ(Run(hostName + ", 30"), "false") << "no such row";
    EXPECT_EQ(chara->m_action->id, 20u) << "the last action stays";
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

}  // namespace
}  // namespace vesk
