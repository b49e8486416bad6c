// A gimmick's script moves the fog of the map the controlled character stands in, in the running
// field: the value it sets is the one the light data of that map holds and the getter reads back.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

class MapGimmickFogFrames : public test::ProgramFrames {
protected:
    MapGimmickFogFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(MapGimmickFogFrames, TheFogOffsetOfTheLeadersMapIsSetAndReadBack) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    // The helper fills both out-parameters; hero and shipRiding are handed back at the end so the
    // field resumes its earlier state.
    const vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    // A negative actorId means no map actor is known for the leader yet. The wait is capped at 60
    // frames, and the assertion after it keeps a negative id from being cast to a huge unsigned
    // index.
    for (int i = 0; i < 60 && leader->actorId < 0; ++i) Frames(1);
    ASSERT_GE(leader->actorId, 0);
    const vesk::MapActorEntry* actor = vesk::GetMapActorEntry(vesk::GetMapTables(), static_cast<uint32_t>(leader->actorId));
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->result.lightSlot, kLightIndexNone);
    CLightData* light = GetLightData(actor->result.lightSlot);
    ASSERT_NE(light, nullptr);
    // The script writes straight into the running field's light data, so the old value is kept for
    // restoring.
    const float saved = light->m_params.fog.fogWorldNearScatterPush;

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    // Clearing the stack first makes lua_gettop count this call's results alone. One non-boolean
    // result comes back as a number, anything else as -1; the results stay on the stack for the
    // caller to inspect.
    auto call = [L](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) == 1 && !lua_isboolean(L, 1) ? lua_tonumber(L, 1) : -1.0;
    };
    call("GimSetMapFogOffset", ", 0.25");
    // 0.25 is exact in both float and double, so plain equality holds here and in the getter's
    // check.
    EXPECT_EQ(light->m_params.fog.fogWorldNearScatterPush, 0.25f);
    Frames(1);
    EXPECT_EQ(call("GimGetMapFogOffset", ""), 0.25);
    call("GimSetMapFogOffset", "");
    EXPECT_FALSE(lua_toboolean(L, 1));  // short
    light->m_params.fog.fogWorldNearScatterPush = saved;
    lua_close(L);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

}  // namespace
}  // namespace varo
