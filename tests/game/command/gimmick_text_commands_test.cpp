// A gimmick's numbered texts through the script command: named by the gimmick type as text, or
// by an object that carries the gimmick (its type name, eight letters filling the field
// included); unknown numbers, types and objects without a gimmick give their zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/map/arrangement/map_object_properties.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class GimmickTextCommands : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        auto& table = *m_data.Root().GetTable<GDSMapGimmickTextConfig>(GameDataSlot::MapGimmickTextConfig);
        table.m_bases.Init(m_bases, 2);
        table.m_entries.Init(m_entries, 4);
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        m_data.Root().GetSlot(GameDataSlot::MapGimmickTextConfig)->ClearLists();
        m_data.Unload(GameDataSlot::MapGimmickTextConfig);
        ObjectSystemTest::TearDown();
    }
    // An object carrying a gimmick of the type.
    varo::CObject* MakeGimmick(const char* name, const char* type) {
        varo::CObject* object = Make(name);
        auto* gimmick = static_cast<CMapGimmick*>(CMapGimmick::Create(kArea, nullptr, object, nullptr));
        object->PushProperty(gimmick);
        std::memcpy(gimmick->m_gimmickType, type, std::min(std::strlen(type), sizeof gimmick->m_gimmickType));
        return object;
    }

    test::PlayDataRootFixture m_data;
    GimmickTextBase m_bases[2] = {{varo::CalcNameHash("lever"), 0, 2}, {varo::CalcNameHash("elevator"), 2, 2}};
    GimmickTextEntry m_entries[4] = {{1, 501}, {2, 502}, {1, 601}, {70000 & 0xFFFF, 604}};
    vesk::test::LuaCommandRunner m_lua{&funcLuaMapGimmickCommand, "funcLuaMapGimmickCommand"};
};

TEST_F(GimmickTextCommands, TextsOfAGimmickByTypeNameOrByItsObject) {
    const std::string lever = ", " + std::to_string(MakeGimmick("gimTextLever", "lever")->GetSearchHandle());
    const std::string lift = ", " + std::to_string(MakeGimmick("gimTextLift", "elevator")->GetSearchHandle());
    const std::string plain = ", " + std::to_string(Make("gimTextPlain")->GetSearchHandle());
    struct Case {
        std::string args;
        const char* want;
    };
    const Case cases[] = {
        {", 2, 'lever'", "502"},
        {", 1, 'elevator'", "601"},
        {", 3, 'lever'", "0"},  // no such number
        {", 1, 'door'", "0"},  // no such gimmick
        {", 70000, 'elevator'", "604"},  // the number is read as 16 bits
        {", 1" + lever, "501"},
        {", 1" + lift, "601"},  // a type name of eight letters
        {", 1" + plain, "0"},  // no gimmick on it
        {", 1", "0"},  // no own object published
        {"", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(m_lua.Run("GimGetGimmickTextId", c.args), c.want) << c.args;
    uint32_t own = 0;
    own = MakeGimmick("gimTextOwn", "lever")->GetSearchHandle();
    m_lua.SetGlobalPointer("thisObjHdl", &own);
    EXPECT_EQ(m_lua.Run("GimGetGimmickTextId", ", 2"), "502");
    m_data.Unload(GameDataSlot::MapGimmickTextConfig);
    EXPECT_EQ(m_lua.Run("GimGetGimmickTextId", ", 2, 'lever'"), "0");
}

}  // namespace
}  // namespace vesk
