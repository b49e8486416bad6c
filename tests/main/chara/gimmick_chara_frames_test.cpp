// A gimmick's script over a field character's state in the running field: which action a built
// character plays and whether it is down, its collision switched off and on again through the
// frames, and a character's fade and stance.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/model/animation.h"
#include "engine/model/play_anime.h"
#include "game/chara/chara_action.h"
#include "game/model/model_controller.h"
#include "game/chara/chara_collision.h"
#include "game/command/lua_command_gimmick.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

class GimmickCharaFrames : public test::ProgramFrames {
protected:
    GimmickCharaFrames() : ProgramFrames(test::ProgramRest::kField) {}
    void SetUp() override {
        ProgramFrames::SetUp();
        L = luaL_newstate();
        vesk::funcLuaMapGimmickCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        ProgramFrames::TearDown();
    }
    // The first result: a boolean as 1 or 0, nothing as -1.
    double Run(const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) == 0) return -1.0;
        return lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? 1.0 : 0.0) : lua_tonumber(L, 1);
    }
    lua_State* L = nullptr;
};

TEST_F(GimmickCharaFrames, ACharactersActionAndCollisionThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "gimmick_state_player");
    ASSERT_NE(handle, 0u);
    vesk::MapObject* leader = objects.FindMapObjectByHandle(handle);
    leader->buildFlags[0] |= 0x02 | 0x04;  // a character with actions and a collision body
    leader->modelFile[0] = '\0';
    leader->modelId = 102;  // the sample figure with its motions
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    for (int i = 0; i < 120 && (leader->components.action == nullptr ||
                                leader->components.action->GetCurrentPart().actionId == 0); ++i)
        Frames(1);
    vesk::CCharaAction* action = leader->components.action;
    vesk::CCharaCollision* collision = leader->components.collision;
    ASSERT_NE(action, nullptr);
    ASSERT_NE(collision, nullptr);
    const std::string h = ", " + std::to_string(leader->handle);

    const uint8_t id = action->GetCurrentPart().actionId;
    EXPECT_EQ(Run("GimGetIsCharaActId", ", " + std::to_string(id) + h), 1.0);
    EXPECT_EQ(Run("GimGetIsCharaActId", ", " + std::to_string(id + 1) + h), 0.0);
    EXPECT_EQ(Run("GimGetIsCharaActId", ""), 0.0);  // short
    EXPECT_EQ(Run("GimGetCharaIsDown", h), 0.0);
    for (const uint8_t down : {vesk::kActIdDown, vesk::kActIdDownOut, vesk::kActIdDamage}) {
        action->CurrentPart().actionId = down;
        EXPECT_EQ(Run("GimGetCharaIsDown", h), 1.0) << int{down};
    }
    action->CurrentPart().actionId = id;
    // The progress of the action's motion, as its play entry gives it.
    const gmdCAnimation* animation = FindAnimation(vesk::GetModelObject(leader->model));
    ASSERT_NE(animation, nullptr);
    const gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = animation->GetPlayer()->GetEntry(action->GetMainMotionHandle());
    ASSERT_NE(entry, nullptr);
    const double rate = Run("GimGetCharaMotionRate", h);
    EXPECT_FLOAT_EQ(static_cast<float>(rate), entry->GetNormalizedPosition());
    EXPECT_GE(rate, 0.0);
    EXPECT_LE(rate, 1.0);

    const uint32_t buildOpt = leader->buildOpt;
    EXPECT_EQ(Run("GimSetCharaCol", ", false" + h), 1.0);
    EXPECT_FALSE(collision->GetEnable());
    EXPECT_EQ(leader->buildOpt & (1u << 25), 0u);
    Frames(2);
    Run("GimSetCharaCol", ", true" + h);
    EXPECT_TRUE(collision->GetEnable());
    EXPECT_NE(leader->buildOpt & (1u << 25), 0u);
    Frames(2);
    EXPECT_NE(collision->GetController(), nullptr);
    leader->buildOpt = buildOpt;
    objects.DeleteMapObject(handle);
    Frames(2);
}

TEST_F(GimmickCharaFrames, AFieldObjectsFadeAndStance) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_gimmick_stance";
    const uint32_t handle = objects.CreateMapObject(desc);
    ASSERT_NE(handle, 0u);
    vesk::MapObject* chara = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(chara, nullptr);
    const std::string h = ", " + std::to_string(handle);
    // Without a fade of its own the shown state changes at once.
    Run("GimSetCharaEffFade", ", false" + h);
    EXPECT_EQ(chara->flags0 & vesk::kMapObjectShown, 0u);
    Run("GimSetCharaEffFade", ", true" + h);
    EXPECT_NE(chara->flags0 & vesk::kMapObjectShown, 0u);
    // Nothing to act on: no action, no collision part, no engine object.
    EXPECT_EQ(Run("GimGetCharaIsDown", h), 0.0);
    EXPECT_EQ(Run("GimGetIsCharaActId", ", 0" + h), 0.0);
    EXPECT_EQ(Run("GimSetCharaCol", ", true" + h), 1.0);
    Run("GimGetCharaMotionRate", h);
    EXPECT_TRUE(lua_gettop(L) == 1 && lua_isboolean(L, 1));  // true alone
    // Out of attack mode: the stance message is posted and the stance taken.
    chara->weaponStance = 1;
    EXPECT_EQ(Run("GimEndAttackMode", h), 1.0);
    EXPECT_EQ(chara->weaponStance, 0u);
    objects.DeleteMapObject(handle);
    EXPECT_EQ(Run("GimSetCharaEffFade", ", true" + h), 0.0);  // gone: false
    EXPECT_EQ(Run("GimGetCharaIsDown", h), 1.0);  // true alone without a character
    EXPECT_EQ(lua_gettop(L), 1);
    Frames(1);
}

}  // namespace
}  // namespace varo
