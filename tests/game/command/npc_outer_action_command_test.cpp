// The script command that gives an NPC an outside action, through the general command dispatch:
// each mode's move record, the direction kinds by argument count, the angle in degrees, the
// facing choices without a leader, and unknown NPCs and too few arguments; the talk motions a
// script starts and stops on an NPC's character.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/field/npc_fixture.h"

namespace vesk {
namespace {

class NpcOuterActionCommand : public test::NpcFixture {
protected:
    void SetUp() override {
        NpcFixture::SetUp();
        previous = SetNpcController(&controller);
        previousWorld = SetScnGameWorld(nullptr);
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
        npc = Npc(5, {test::RoutePoint(0.0f, 0.0f)});
        ASSERT_NE(npc, nullptr);
        npc->yaw = 0.25f;
    }
    void TearDown() override {
        lua_close(L);
        SetNpcController(previous);
        SetScnGameWorld(previousWorld);
        NpcFixture::TearDown();
    }
    bool Run(const std::string& args, const char* command = "CMND_SET_OUTER_ACTION") {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) == 1 && lua_toboolean(L, 1) != 0;
    }
    lua_State* L = nullptr;
    CCharaNpcController* previous = nullptr;
    CScnGameWorld* previousWorld = nullptr;
    CNpcData* npc = nullptr;
};

TEST_F(NpcOuterActionCommand, ADirectionsKindFollowsItsArguments) {
    struct Case {
        const char* args;
        uint32_t mode;
        float x, yaw;
    };
    const Case cases[] = {
        {", 5, 2, 1, 0, 2, 90", 3, 1.0f, 1.5707964f},  // position and angle
        {", 5, 2, 4, 0, 2", 4, 4.0f, 0.0f},  // position only
        {", 5, 2, 180", 2, 0.0f, 3.1415927f},  // angle, kept
        {", 5, 2, 180, 0", 2, 0.0f, 3.1415927f},
        {", 5, 2, 180, 2", 2, 0.0f, 0.25f},  // no face-target flag: its own angle
        {", 5, 2, 180, 1", 2, 0.0f, 3.1415927f},  // no leader to face: the angle stays
    };
    npc->flags &= ~kNpcFaceTarget;
    for (const Case& c : cases) {
        npc->move = NpcMoveState{};
        EXPECT_TRUE(Run(c.args)) << c.args;
        EXPECT_EQ(npc->move.mode, c.mode) << c.args;
        EXPECT_FLOAT_EQ(npc->move.target.x, c.x) << c.args;
        EXPECT_FLOAT_EQ(npc->move.targetYaw, c.yaw) << c.args;
    }
    // Two arguments: motion only; a slot already holding it keeps its vector.
    npc->move = NpcMoveState{};
    npc->move.targetYaw = 9.0f;
    EXPECT_TRUE(Run(", 5, 2"));
    EXPECT_EQ(npc->move.mode, 1u);
    EXPECT_TRUE(Run(", 5, 2, 45"));
    EXPECT_EQ(npc->move.mode, 1u);
    EXPECT_FLOAT_EQ(npc->move.targetYaw, 9.0f);
}

TEST_F(NpcOuterActionCommand, ResetAndMotionModes) {
    npc->move.mode = 3;
    npc->flags |= kNpcLookAtFacing;
    EXPECT_TRUE(Run(", 5, 0, 1.5, 2.5, 2"));
    EXPECT_EQ(npc->move.mode, 0u);
    EXPECT_FLOAT_EQ(npc->move.delay, 1.5f);
    EXPECT_FLOAT_EQ(npc->move.motionTime, 2.5f);
    EXPECT_EQ(npc->move.lookAtFocus, 1);  // taken from its look-at bits
    npc->flags &= ~(kNpcLookAt | kNpcLookAtFacing);
    EXPECT_TRUE(Run(", 5, 0, 0, 0, 2"));
    EXPECT_EQ(npc->move.lookAtFocus, 0);
    EXPECT_TRUE(Run(", 5, 0"));
    EXPECT_FLOAT_EQ(npc->move.delay, 0.0f);
    EXPECT_EQ(npc->move.lookAtFocus, 0);

    EXPECT_TRUE(Run(", 5, 1"));  // no slot
    EXPECT_EQ(npc->move.slot, kNpcSlotNone);
    EXPECT_EQ(npc->move.play, 0);
    EXPECT_TRUE(Run(", 5, 1, 2"));
    EXPECT_EQ(npc->move.slot, 2);
    EXPECT_EQ(npc->move.play, 1);
    EXPECT_TRUE(Run(", 5, 1, 258"));  // past the slots: none, not slot 2
    EXPECT_EQ(npc->move.slot, kNpcSlotNone);
}

TEST_F(NpcOuterActionCommand, UnknownNpcsAndOtherModesChangeNothing) {
    npc->move.mode = 3;
    EXPECT_FALSE(Run(", 5"));
    EXPECT_FALSE(Run(""));
    EXPECT_TRUE(Run(", 6, 2, 90"));  // no such NPC
    EXPECT_TRUE(Run(", 0, 2, 90"));
    EXPECT_TRUE(Run(", 5, 3, 90"));  // no such mode
    EXPECT_EQ(npc->move.mode, 3u);
    SetNpcController(nullptr);
    EXPECT_TRUE(Run(", 5, 2, 90"));
    EXPECT_EQ(npc->move.mode, 3u);
}

// A script's talk motion: the talk NPC's own when its variant is asked for, else the NPC's talk
// slot motion (and the NPC marked as talking beside the talk NPC); stopping plays its own slot.
TEST_F(NpcOuterActionCommand, TalkMotionsGoToTheNpcsCharacter) {
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "npc_5";
    npc->mapObjectHandle = world->GetMapObjects().CreateMapObject(desc);
    MapObject& character = *world->GetMapObjects().FindMapObjectByHandle(npc->mapObjectHandle);
    CNpcData* talker = Npc(7, {test::RoutePoint(1.0f, 0.0f)});
    ASSERT_NE(talker, nullptr);
    ASSERT_TRUE(controller.SetNpcTalkMotion(7, 3, 0xAAAAu));
    controller.SetTalkNpc(7);
    const uint32_t talkSlot = controller.GetNpcSlotAction(*npc, kNpcSlotTalk);

    EXPECT_TRUE(Run(", 5, 3", "CMND_SET_NPC_MOT_TALK"));
    EXPECT_EQ(controller.GetCurrentTalkNpcId(), 5u);
    EXPECT_EQ(controller.GetTalkNpcId(), 7u);
    EXPECT_EQ(character.drive.motionHash, 0xAAAAu);
    EXPECT_EQ(character.drive.motionPending, 1);
    EXPECT_NE(npc->flags & kNpcScriptTalkMotion, 0u);
    EXPECT_TRUE(Run(", 5, -1", "CMND_SET_NPC_MOT_TALK"));  // read as variant 0: not the talk NPC's
    EXPECT_EQ(character.drive.motionHash, talkSlot);

    character.drive.motionPending = 0;
    npc->actionSlot = kNpcSlotWalk;
    EXPECT_TRUE(Run(", 5", "CMND_STOP_NPC_MOT_TALK"));
    EXPECT_EQ(character.drive.motionHash, controller.GetNpcSlotAction(*npc, kNpcSlotWalk));
    EXPECT_EQ(character.drive.motionPending, 1);
    EXPECT_EQ(npc->flags & kNpcScriptTalkMotion, 0u);

    // The talk NPC without a talk motion of its own, unknown NPCs and NPC 0 play nothing.
    character.drive.motionPending = 0;
    talker->face.talkMotion = 0;
    EXPECT_TRUE(Run(", 5, 3", "CMND_SET_NPC_MOT_TALK"));
    for (const char* args : {", 0", ", 99"}) {
        EXPECT_TRUE(Run(args, "CMND_SET_NPC_MOT_TALK"));
        EXPECT_TRUE(Run(args, "CMND_STOP_NPC_MOT_TALK"));
    }
    EXPECT_EQ(character.drive.motionPending, 0);
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
