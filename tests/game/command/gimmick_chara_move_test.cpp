// The map gimmick commands that steer a field character: moves and turns queued on its control
// action (only while that runs), the warp back to formation of a party member left far away and
// its step switch; and the field-wide switches a gimmick sets: the NPC search, a point light's
// alpha, the info window stack query.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "engine/object/class_registry.h"
#include "engine/light/point_light.h"
#include "engine/object/property/custom_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/party/player_control.h"
#include "game/world/party/party_followers.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class GimmickCharaMoveCommands : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        L = luaL_newstate();
        funcLuaMapGimmickCommand(L);
        lua_pushlightuserdata(L, &ownChara);
        lua_setglobal(L, "thisCharaHdl");
        lua_pushlightuserdata(L, &ownObject);
        lua_setglobal(L, "thisObjHdl");
    }
    void TearDown() override {
        lua_close(L);
        FieldWorldFixture::TearDown();
    }
    // The command's single boolean answer ("true", "false") or "values".
    std::string Call(const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) != 1 || !lua_isboolean(L, 1)) return "values";
        return lua_toboolean(L, 1) ? "true" : "false";
    }
    // A character with a control action on an engine object of its own.
    CCharaCtrlAction* GiveCtrlAction(uint32_t handle) {
        varo::CObject* body = varo::CreateObjectInArea<varo::CObject>(7, "gimMoveBody", varo::GetRootObject(), 0);
        auto* action = dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(body, 7, "CCharaCtrlAction"_h));
        Object(handle).components.ctrlAction = action;
        return action;
    }
    const CtrlActMoveRequest& Move(const CCharaCtrlAction& action, uint32_t i) const {
        EXPECT_EQ(action.GetRequests().entries[i].kind, kCtrlActMove);
        return *reinterpret_cast<const CtrlActMoveRequest*>(action.GetRequests().entries[i].payload);
    }
    lua_State* L = nullptr;
    uint32_t ownChara = 0;
    uint32_t ownObject = 0;
};

TEST_F(GimmickCharaMoveCommands, MovesAndTurnsQueueOnARunningControlAction) {
    const uint32_t walker = AddObject("gimWalker", varo::TVector3(0.0f, 0.0f, 0.0f), 0.5f);
    CCharaCtrlAction* action = GiveCtrlAction(walker);
    ASSERT_NE(action, nullptr);
    ownChara = walker;

    EXPECT_EQ(Call("GimSetMoveVecCharaAct", ", 1, 0, 2"), "true");
    ASSERT_EQ(action->GetRequestCount(), 1u);
    const CtrlActMoveRequest& move = Move(*action, 0);
    EXPECT_EQ(move.x, 1.0f);
    EXPECT_EQ(move.z, 2.0f);
    EXPECT_EQ(move.yawOffset, 0.0f);
    EXPECT_EQ(move.speedScale, 1.0f);
    EXPECT_EQ(move.options[0], 0);
    EXPECT_EQ(move.options[1], 1);

    // A turn needs the action parameters too; it asks for the change, unwrapped.
    EXPECT_EQ(Call("GimCharaMoveRot", ", 4, 'walk'"), "true");
    EXPECT_EQ(action->GetRequestCount(), 1u);
    auto* param = dynamic_cast<CCharaActParam*>(
        varo::CreateRegisteredObject(action->GetObject(), 7, "CCharaActParam"_h));
    ASSERT_NE(param, nullptr);
    Object(walker).components.actParam = param;
    EXPECT_EQ(Call("GimCharaMoveRot", ", 4, 'walk', " + std::to_string(walker)), "true");
    ASSERT_EQ(action->GetRequestCount(), 2u);
    EXPECT_FLOAT_EQ(Move(*action, 1).yawOffset, 3.5f);
    EXPECT_EQ(Move(*action, 1).x, 0.0f);
    Object(walker).components.actParam = nullptr;

    // An object that does not update this frame takes nothing.
    action->GetObject()->SetFlags(action->GetObject()->GetFlags() & ~varo::kObjectEnable2);
    Call("GimSetMoveVecCharaAct", ", 1, 0, 0");
    EXPECT_EQ(action->GetRequestCount(), 2u);

    EXPECT_EQ(Call("GimSetMoveVecCharaAct", ", 1, 0"), "false");
    EXPECT_EQ(Call("GimCharaMoveRot", ", 1"), "false");
    ownChara = 0;  // no character: nothing, and true
    EXPECT_EQ(Call("GimSetMoveVecCharaAct", ", 1, 0, 0"), "true");
    SetScnGameWorld(nullptr);
    EXPECT_EQ(Call("GimSetMoveVecCharaAct", ", 1, 0, 0"), "false");
    SetScnGameWorld(world.get());
}

TEST_F(GimmickCharaMoveCommands, AFarPartyMemberIsWarpedOnceAndANearOneNot) {
    const uint32_t member = AddObject("gimFollower", varo::TVector3(3.0f, 50.0f, 4.0f));
    const uint32_t stranger = AddObject("gimStranger", varo::TVector3(30.0f, 0.0f, 0.0f));
    FieldParty& party = world->GetFieldParty();
    party.members[1].objectHandle = member;
    const uint32_t queued = party.GetRequestCount();

    // Five units away on the ground (the height does not count): within 5.5, beyond 4.5.
    EXPECT_EQ(Call("GimWarpPartyChara", ", 0, 0, 0, 5.5, " + std::to_string(member)), "true");
    EXPECT_EQ(party.GetRequestCount(), queued);
    Call("GimWarpPartyChara", ", 0, 0, 0, 4.5, " + std::to_string(member));
    Call("GimWarpPartyChara", ", 0, 0, 0, 4.5, " + std::to_string(member));
    ASSERT_EQ(party.GetRequestCount(), queued + 1);
    const FieldPartyRequest& request = party.GetRequest(queued);
    EXPECT_EQ(request.kind, kPartyRequestWarpToFormation);
    EXPECT_EQ(request.member, member);

    Call("GimWarpPartyChara", ", 0, 0, 0, 1, " + std::to_string(stranger));  // not in the party
    EXPECT_EQ(party.GetRequestCount(), queued + 1);
    EXPECT_EQ(Call("GimWarpPartyChara", ", 0, 0, 0, 1, 0"), "false");  // no character
    EXPECT_EQ(Call("GimWarpPartyChara", ", 0, 0, 0"), "false");
}

TEST_F(GimmickCharaMoveCommands, APartyMembersStepSwitchIsItsFirstRecordsOnly) {
    const uint32_t member = AddObject("gimStepper", varo::TVector3(0.0f, 0.0f, 0.0f));
    const uint32_t stranger = AddObject("gimNonMember", varo::TVector3(1.0f, 0.0f, 0.0f));
    FieldParty& party = world->GetFieldParty();
    party.members[1].objectHandle = member;
    party.members[2].objectHandle = member;

    ownChara = member;
    EXPECT_EQ(Call("GimSetPartyDisableStep", ", true"), "true");
    EXPECT_EQ(party.members[1].disableStep, 1);
    EXPECT_EQ(party.members[2].disableStep, 0);
    EXPECT_EQ(Call("GimSetPartyDisableStep", ", false, " + std::to_string(member)), "true");
    EXPECT_EQ(party.members[1].disableStep, 0);

    EXPECT_EQ(Call("GimSetPartyDisableStep", ", true, " + std::to_string(stranger)), "true");
    for (const FieldPartyMember& record : party.members) EXPECT_EQ(record.disableStep, 0);
    EXPECT_EQ(Call("GimSetPartyDisableStep", ", true, 0"), "false");  // no character
    EXPECT_EQ(Call("GimSetPartyDisableStep", ""), "false");
    party.members[1].objectHandle = party.members[2].objectHandle = 0;
}

bool g_gimInfoWinStackRuns = false;
bool GimInfoWinStackRunsForTest() {
    return g_gimInfoWinStackRuns;
}

TEST_F(GimmickCharaMoveCommands, FieldWideSwitchesOfAGimmick) {
    // The NPC search switch is one bit of the global field state word; the others stay.
    SetFieldStateFlag(0x4, true);
    EXPECT_EQ(Call("GimSetNpcSearchDisable", ", true"), "true");
    EXPECT_EQ(GetFieldStateFlags(), 0x5u);
    EXPECT_EQ(Call("GimSetNpcSearchDisable", ", false"), "true");
    EXPECT_EQ(GetFieldStateFlags(), 0x4u);
    EXPECT_EQ(Call("GimSetNpcSearchDisable", ""), "false");
    SetFieldStateFlag(0x4, false);

    // The info window stack query answers a boolean; unset it is false, without a world nothing.
    EXPECT_EQ(Call("GimIsRunInfoWinStack", ""), "false");
    world->SetInfoWinStackQuery(&GimInfoWinStackRunsForTest);
    g_gimInfoWinStackRuns = true;
    EXPECT_EQ(Call("GimIsRunInfoWinStack", ""), "true");
    world->SetInfoWinStackQuery(nullptr);
    SetScnGameWorld(nullptr);
    EXPECT_EQ(Call("GimIsRunInfoWinStack", ""), "true");
    EXPECT_EQ(lua_gettop(L), 1);  // only the command's own answer
    SetScnGameWorld(world.get());

    // A point light's alpha: the owner's live light only.
    varo::PointLightPool pool;
    ASSERT_TRUE(pool.Init(4));
    varo::PointLightPool* previousPool = varo::SetPointLightPool(&pool);
    varo::POINT_LIGHT_DESC desc;
    desc.nameHash = "gim_lamp"_h;
    desc.intensity = 1.0f;
    const varo::POINT_LIGHT_HDL lamp = pool.Alloc(desc);
    desc.nameHash = "gim_other"_h;
    const varo::POINT_LIGHT_HDL other = pool.Alloc(desc);
    EXPECT_EQ(Call("GimChangePointLightAlpha", ", 'gim_lamp', 0.25"), "true");
    EXPECT_EQ(pool.Get(lamp)->intensity, 0.25f);
    EXPECT_EQ(pool.Get(other)->intensity, 1.0f);
    pool.Free(lamp);
    EXPECT_EQ(Call("GimChangePointLightAlpha", ", 'gim_lamp', 0.5"), "true");  // gone: nothing
    EXPECT_EQ(pool.Get(other)->intensity, 1.0f);
    EXPECT_EQ(Call("GimChangePointLightAlpha", ", 'gim_other'"), "false");
    varo::SetPointLightPool(previousPool);
    pool.Term();
}

// A gimmick's "MessageArgs" names a character's engine object; the command it runs in battle is
// the one its action parameters carry.
TEST_F(GimmickCharaMoveCommands, TheRunningBattleCommandOfTheCharacterAMessageNames) {
    ASSERT_TRUE(varo::InitCustomParamCtrl(16, 4));
    varo::ICustomParamCtrl* previousParams = varo::SetCustomParamCtrl(&varo::GetCustomParamCtrlInstance());
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());

    varo::CObject* lever = varo::CreateObjectInArea<varo::CObject>(7, "gimCmdLever", varo::GetRootObject(), 0);
    varo::CObject* body = varo::CreateObjectInArea<varo::CObject>(7, "gimCmdFighter", varo::GetRootObject(), 0);
    ownObject = lever->GetSearchHandle();
    const uint32_t fighter = AddObject("gimCmdFighter", varo::TVector3(0.0f, 0.0f, 0.0f));
    auto* param = dynamic_cast<CCharaActParam*>(varo::CreateRegisteredObject(body, 7, "CCharaActParam"_h));
    ASSERT_NE(param, nullptr);
    Object(fighter).components.actParam = param;
    varo::ICustomParamCtrl& params = *varo::GetCustomParamCtrl();
    const uint32_t args = params.AddParam("MessageArgs", params.FindOrCreateSet("gimCmdLever"));
    varo::ICustomParamCtrl::ParamData* message = params.GetParam(args);
    ASSERT_NE(message, nullptr);
    const uint32_t words[4] = {0, body->GetSearchHandle(), 0, 0};
    std::memcpy(&message->m_value, words, sizeof words);
    message->m_pValue = &message->m_value;
    message->m_desc = 0x01000410u | (4u << 16);

    EXPECT_EQ(Call("GimGetBtlCmdInfo", ""), "true");  // not a battle character: nothing
    battle->m_charas[3].inUse = 1;
    battle->m_charas[3].objectHandle = fighter;
    EXPECT_EQ(Call("GimGetBtlCmdInfo", ""), "true");  // running no command
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.cmdId = "gim_cmd_slash"_h;
    param->m_battleCmdHandle = battle->m_cmdList.AddCmd(request);
    ASSERT_NE(param->m_battleCmdHandle, 0u);
    EXPECT_EQ(Call("GimGetBtlCmdInfo", ""), "values");
    EXPECT_EQ(static_cast<uint32_t>(lua_tonumber(L, 1)), "gim_cmd_slash"_h);
    message->m_desc = 0x01000010u;  // no elements
    EXPECT_EQ(Call("GimGetBtlCmdInfo", ""), "true");

    Object(fighter).components.actParam = nullptr;
    SetBattleManager(previousBattle);
    battle.reset();
    varo::SetCustomParamCtrl(previousParams);
    varo::TermCustomParamCtrl();
}

// The player's control belongs to the gimmick of the controlled character unless the script
// says the test does not matter; its state flag is cleared whichever way the switch goes.
TEST_F(GimmickCharaMoveCommands, PlayerControlIsTheControlledCharactersGimmicksToSwitch) {
    const uint32_t player = AddObject("gimPlayer", varo::TVector3(0.0f, 0.0f, 0.0f));
    const uint32_t other = AddObject("gimBystander", varo::TVector3(2.0f, 0.0f, 0.0f));
    FieldPartySlot& slot = world->GetControlledPartySlot();
    const uint32_t previousSlot = slot.objectHandle;
    slot.objectHandle = player;
    FieldPlayerCtrl& control = world->GetPlayerCtrl();
    control.enabled = 1;
    control.moveBits = 4;

    ownChara = other;
    EXPECT_EQ(Call("GimEnableCharaCtrl", ", false"), "true");
    EXPECT_EQ(control.controlOff, 0);
    EXPECT_EQ(control.enabled, 1);
    EXPECT_EQ(Call("GimIsEnablePlayerCtrl", ", 0, false"), "true");  // not its character: nothing
    EXPECT_EQ(Call("GimIsEnablePlayerCtrl", ""), "true");  // no test: the flag itself
    EXPECT_EQ(Call("GimEnableCharaCtrl", ", false, true"), "true");
    EXPECT_EQ(control.controlOff, 1);
    EXPECT_EQ(control.enabled, 0);
    EXPECT_EQ(control.moveBits, 0);
    EXPECT_EQ(Call("GimIsEnablePlayerCtrl", ""), "false");

    ownChara = player;
    control.enabled = 1;
    EXPECT_EQ(Call("GimEnableCharaCtrl", ", true"), "true");
    EXPECT_EQ(control.controlOff, 0);
    EXPECT_EQ(control.enabled, 0);
    EXPECT_EQ(Call("GimEnableCharaCtrl", ""), "false");

    control.Reset();
    slot.objectHandle = previousSlot;
}

// The battle switches live on the character's battle slot; no damage always marks the gimmick's
// own character.
TEST_F(GimmickCharaMoveCommands, BattleSwitchesReachTheCharactersBattleSlot) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    const uint32_t own = AddObject("gimGuard", varo::TVector3(0.0f, 0.0f, 0.0f));
    const uint32_t other = AddObject("gimRaider", varo::TVector3(1.0f, 0.0f, 0.0f));
    BtlCharaWork& ownSlot = battle->m_charas[5];
    BtlCharaWork& otherSlot = battle->m_charas[9];
    ownSlot.inUse = otherSlot.inUse = 1;
    ownSlot.objectHandle = own;
    otherSlot.objectHandle = other;
    ownChara = own;

    EXPECT_EQ(Call("GimSetCharaNoDamage", ", true, " + std::to_string(other)), "true");
    EXPECT_EQ(ownSlot.invincible, 1);
    EXPECT_EQ(otherSlot.invincible, 0);
    EXPECT_EQ(Call("GimSetBattleCharaCol", ", false, " + std::to_string(other)), "true");
    EXPECT_EQ(otherSlot.colMovable, 0);
    EXPECT_EQ(ownSlot.colMovable, 1);
    Call("GimSetBattleCharaCol", ", true, " + std::to_string(other));
    EXPECT_EQ(otherSlot.colMovable, 1);
    EXPECT_EQ(Call("GimSetBattleCharaCol", ", false, 0"), "false");  // no character
    EXPECT_EQ(Call("GimSetCharaNoDamage", ""), "false");
    EXPECT_EQ(Call("GimSetBattleCharaCol", ""), "false");

    SetBattleManager(previousBattle);
}

// A gimmick's own target switch adds to the others and ends with the map's gimmicks.
TEST_F(GimmickCharaMoveCommands, AGimmickHoldsTheFieldTargetsUntilItsMapEnds) {
    ASSERT_TRUE(InitMapGimmickManager());
    EXPECT_FALSE(world->IsTargetHeld());
    EXPECT_EQ(Call("GimSetEnableTarget", ", false"), "true");
    EXPECT_TRUE(world->IsTargetHeld());
    world->SetTargetHold(0, false);  // a sequence's pause lifted keeps the gimmick's
    EXPECT_TRUE(world->IsTargetHeld());
    Call("GimSetEnableTarget", ", true");
    EXPECT_FALSE(world->IsTargetHeld());
    Call("GimSetEnableTarget", ", false");
    ClearMapGimmicks();  // the map is left
    EXPECT_FALSE(world->IsTargetHeld());
    EXPECT_EQ(Call("GimSetEnableTarget", ""), "false");
    TermMapGimmickManager();
}

}  // namespace
}  // namespace vesk
