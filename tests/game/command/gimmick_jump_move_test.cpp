// The map gimmick commands that throw, walk and jump a field character: the requests they leave on
// the move-point list, who owns them and what their end gives back; the held move speed, the
// forced jump and the blow-off reaction.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <map>
#include <string>

#include "engine/object/class_registry.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/movement/move_points.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class GimmickJumpMoveCommands : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateMovePointList());
        L = luaL_newstate();
        funcLuaMapGimmickCommand(L);
        lua_pushlightuserdata(L, &ownChara);
        lua_setglobal(L, "thisCharaHdl");
    }
    void TearDown() override {
        lua_close(L);
        ReleaseMovePointList();
        FieldWorldFixture::TearDown();
    }
    void SetOwnChara(uint32_t handle) { ownChara = handle; }
    // The command's single boolean answer ("true", "false") or "values".
    std::string Call(const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) != 1 || !lua_isboolean(L, 1)) return "values";
        return lua_toboolean(L, 1) ? "true" : "false";
    }
    // A character at `position` whose engine object carries action parameters.
    uint32_t AddChara(const char* name, const varo::TVector3& position) {
        const uint32_t handle = AddObject(name, position);
        varo::CObject* body = varo::CreateObjectInArea<varo::CObject>(7, name, varo::GetRootObject(), 0);
        Object(handle).components.actParam =
            dynamic_cast<CCharaActParam*>(varo::CreateRegisteredObject(body, 7, "CCharaActParam"_h));
        EXPECT_NE(Object(handle).components.actParam, nullptr);
        bodies[handle] = body;
        return handle;
    }
    CCharaActParam& Param(uint32_t handle) { return *Object(handle).components.actParam; }
    // The only request of the object on the list.
    const CharaMoveRequest* RequestOf(uint32_t handle) const {
        const CharaMoveRequest* found = nullptr;
        for (uint32_t i = 1; i <= CharaMoveRequestList::kCapacity; ++i) {
            const CharaMoveRequest* r = GetMovePointList()->Get(i);
            if (r != nullptr && r->handle == handle) {
                EXPECT_EQ(found, nullptr) << "more than one request";
                found = r;
            }
        }
        return found;
    }
    lua_State* L = nullptr;
    uint32_t ownChara = 0;
    std::map<uint32_t, varo::CObject*> bodies;
};

TEST_F(GimmickJumpMoveCommands, JumpsAndWalksLeaveTheirRequestsOnTheMovePointList) {
    const uint32_t own = AddChara("gimJumper", varo::TVector3(1.0f, 0.0f, 1.0f));
    const uint32_t other = AddChara("gimThrown", varo::TVector3(1.0f, 0.0f, 0.0f));
    const uint32_t walker = AddChara("gimWalked", varo::TVector3(0.0f, 0.0f, 0.0f));
    SetOwnChara(own);
    Param(own).m_isWantJump = true;

    // By a vector: the character owns its own jump.
    EXPECT_EQ(Call("GimJumpVec", ", 0, 5, 0, 2"), "true");
    const CharaMoveRequest* jump = RequestOf(own);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->target.x, 1.0f);
    EXPECT_EQ(jump->target.y, 5.0f);
    EXPECT_EQ(jump->target.z, 1.0f);
    EXPECT_FLOAT_EQ(jump->travel, 5.4f);
    EXPECT_EQ(jump->owner, own);
    EXPECT_EQ(jump->height, 2.0f);
    EXPECT_EQ(jump->ballistic, 1);
    const uint8_t jumpOptions[5] = {0, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(jump->options, jumpOptions, 5), 0);
    EXPECT_EQ(Param(own).m_jumpMove, 1);
    EXPECT_FALSE(Param(own).m_isWantJump);

    // To a point, on another character: the gimmick's own character owns it.
    EXPECT_EQ(Call("GimJumpPos", ", 4, 0, 0, 2, " + std::to_string(other)), "true");
    const CharaMoveRequest* thrown = RequestOf(other);
    ASSERT_NE(thrown, nullptr);
    EXPECT_FLOAT_EQ(thrown->travel, 16.0f);  // 5 x 3 + 0.5 x 2
    EXPECT_EQ(thrown->target.x, 4.0f);
    EXPECT_EQ(thrown->owner, own);

    // A walk: the third switch says whether the mover's own motion plays.
    EXPECT_EQ(Call("GimMoveVec", ", 3, 0, 4, 0, " + std::to_string(walker)), "true");
    const CharaMoveRequest* walk = RequestOf(walker);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->walkMode, 1);
    EXPECT_EQ(walk->travel, 5.0f);
    EXPECT_EQ(walk->target.z, 4.0f);
    EXPECT_EQ(walk->options[2], 1);
    EXPECT_EQ(walk->owner, own);
    GetMovePointList()->Cancel(walker);
    EXPECT_EQ(Call("GimMoveVec", ", 3, 0, 4, 'walk_slow', " + std::to_string(walker)), "true");
    ASSERT_NE(RequestOf(walker), nullptr);
    EXPECT_EQ(RequestOf(walker)->options[2], 0);
    EXPECT_EQ(RequestOf(walker)->action, "walk_slow"_h);
    GetMovePointList()->Cancel(walker);

    // The end of the owner's first request (its own jump) gives the owner's parameters back; the
    // character argument only has to name a character.
    Param(own).m_gravityOff = Param(own).m_scriptAction = 1;
    Param(own).m_moveRotSpeed = 2.0f;
    Param(own).m_jumpHeight = 3.0f;
    Param(own).m_forcedMoveSpeed = 4.0f;
    EXPECT_EQ(Call("GimResetJumpMove", ", " + std::to_string(walker)), "true");
    EXPECT_EQ(RequestOf(own), nullptr);
    EXPECT_NE(RequestOf(other), nullptr);
    EXPECT_EQ(Param(own).m_gravityOff, 0);
    EXPECT_EQ(Param(own).m_scriptAction, 0);
    EXPECT_EQ(Param(own).m_moveRotSpeed, 9.0f);
    EXPECT_EQ(Param(own).m_jumpHeight, 0.5f);
    EXPECT_EQ(Param(own).m_forcedMoveSpeed, -1.0f);
    Call("GimResetJumpMove", "");
    EXPECT_EQ(RequestOf(other), nullptr);
}

TEST_F(GimmickJumpMoveCommands, RequestsThatCannotBeAddedStillClaimTheCharacter) {
    const uint32_t own = AddChara("gimCrowded", varo::TVector3(0.0f, 0.0f, 0.0f));
    SetOwnChara(own);
    CharaMoveRequestList& list = *GetMovePointList();
    for (uint32_t i = 0; i < CharaMoveRequestList::kCapacity; ++i) Call("GimJumpVec", ", 1, 0, 0, 1");
    EXPECT_EQ(list.GetCount(), CharaMoveRequestList::kCapacity);
    Param(own).m_isWantJump = true;
    EXPECT_EQ(Call("GimJumpVec", ", 1, 0, 0, 1"), "true");  // the 41st: not added
    EXPECT_EQ(list.GetCount(), CharaMoveRequestList::kCapacity);
    EXPECT_FALSE(Param(own).m_isWantJump);
    list.Clear();

    // Short arguments: false; no character or no list: true, nothing added.
    const struct {
        const char* command;
        const char* args;
        const char* answer;
    } cases[] = {
        {"GimJumpVec", ", 1, 0, 0", "false"},        {"GimJumpPos", ", 1, 0, 0", "false"},
        {"GimMoveVec", ", 1, 0", "false"},           {"GimSetForceMoveSpeed", "", "false"},
        {"GimForceJump", "", "false"},               {"GimJumpVec", ", 1, 0, 0, 1, 0", "true"},
        {"GimMoveVec", ", 1, 0, 0, 0, 0", "true"},   {"GimResetJumpMove", ", 0", "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.command, c.args), c.answer) << c.command << c.args;
    EXPECT_EQ(list.GetCount(), 0u);
    ReleaseMovePointList();
    EXPECT_EQ(Call("GimJumpVec", ", 1, 0, 0, 1"), "true");
    ASSERT_TRUE(CreateMovePointList());
    EXPECT_EQ(list.GetCount(), 0u);

    // A gimmick without a character global owns nothing that can be handed back, but its
    // requests are added (the missing global reads 0xFFFF).
    lua_pushnil(L);
    lua_setglobal(L, "thisCharaHdl");
    EXPECT_EQ(Call("GimJumpPos", ", 1, 0, 0, 1, " + std::to_string(own)), "true");
    ASSERT_NE(RequestOf(own), nullptr);
    EXPECT_EQ(RequestOf(own)->owner, 0xFFFFu);
}

// The list's step carries a request out and, at its end, gives the owner's parameters back.
TEST_F(GimmickJumpMoveCommands, TheListsStepEndsAJumpAndGivesTheOwnerBack) {
    const uint32_t own = AddChara("gimLeaper", varo::TVector3(0.0f, 0.0f, 0.0f));
    SetOwnChara(own);
    EXPECT_EQ(Call("GimJumpVec", ", 2, 0, 0, 1"), "true");
    Param(own).m_scriptAction = 1;
    Param(own).m_forcedMoveSpeed = 3.0f;
    for (int i = 0; i < 200 && GetMovePointList()->GetCount() != 0; ++i) UpdateMovePoints(1.0f / 30.0f);
    EXPECT_EQ(GetMovePointList()->GetCount(), 0u);
    EXPECT_NEAR(Object(own).position.x, 2.0f, 1e-3f);
    EXPECT_EQ(Param(own).m_scriptAction, 0);
    EXPECT_EQ(Param(own).m_forcedMoveSpeed, -1.0f);
}

TEST_F(GimmickJumpMoveCommands, HeldSpeedForcedJumpAndBlowOff) {
    const uint32_t own = AddChara("gimSprinter", varo::TVector3(0.0f, 0.0f, 3.0f));
    const uint32_t other = AddChara("gimOther", varo::TVector3(0.0f, 0.0f, -2.0f));
    SetOwnChara(own);
    EXPECT_EQ(Call("GimSetForceMoveSpeed", ", 7.5, " + std::to_string(other)), "true");
    EXPECT_EQ(Param(other).m_forcedMoveSpeed, 7.5f);
    EXPECT_EQ(Param(own).m_forcedMoveSpeed, -1.0f);
    SetScnGameWorld(nullptr);
    EXPECT_EQ(Call("GimSetForceMoveSpeed", ", 1"), "false");
    SetScnGameWorld(world.get());

    // A forced jump needs a control action; the collision forgets its landing.
    EXPECT_EQ(Call("GimForceJump", ", 3"), "true");
    EXPECT_EQ(Param(own).m_jumpForced, 0);
    varo::CObject* body = bodies[own];
    Object(own).components.ctrlAction =
        dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(body, 7, "CCharaCtrlAction"_h));
    ASSERT_NE(Object(own).components.ctrlAction, nullptr);
    EXPECT_EQ(Call("GimForceJump", ", 3"), "true");
    EXPECT_EQ(Param(own).m_jumpForced, 1);
    EXPECT_EQ(Param(own).m_freeAction.request, 1);
    EXPECT_EQ(Param(own).m_forcedJumpPower, 3.0f);
    Object(own).components.ctrlAction = nullptr;

    // The blow-off always takes the gimmick's own character, from one unit past it along z.
    auto* action = dynamic_cast<CCharaAction*>(varo::CreateRegisteredObject(body, 7, "CCharaAction"_h));
    ASSERT_NE(action, nullptr);
    Object(own).components.action = action;
    EXPECT_EQ(Call("GimSetDamageReaction", ", " + std::to_string(other)), "true");
    ASSERT_EQ(vesk::CharaActionPeek::GetHitReactionCount(*action), 1u);
    const HitReactionRequest& blow = *action->GetHitReaction(0);
    EXPECT_EQ(blow.damageLevel, 4);
    EXPECT_EQ(blow.directionMode, 1u);
    EXPECT_EQ(blow.hitZ, 4.0f);
    EXPECT_EQ(blow.reactionKind, 1);
    Object(own).position.z = 0.0f;
    for (uint32_t i = 1; i < CCharaAction::kHitReactionCapacity + 2; ++i) Call("GimSetDamageReaction", "");
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(*action),
              CCharaAction::kHitReactionCapacity);  // full: dropped
    EXPECT_EQ(action->GetHitReaction(1)->hitZ, -1.0f);
    Object(own).components.action = nullptr;
}

// A forced jump is taken by the next jump action the character starts, as high as it asked, and
// only once: the request is gone when the jump has begun.
TEST_F(GimmickJumpMoveCommands, AForcedJumpIsTakenOnceAtItsHeight) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(2);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOT_NAME").Str("idle");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("JUMP_IN");
    w.Entry("MOT_NAME").Str("jump_in");
    w.Entry("ACT_JUMP").Float(0.8f);
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    CActCfg set("gim_jumper_act"_h);
    set.SetAreaId(14);
    ASSERT_TRUE(LoadActCfg(&set, 0, image.data(), static_cast<uint32_t>(image.size())));
    set.m_loaded = 1;

    const uint32_t own = AddChara("gimForcedJumper", varo::TVector3(0.0f, 0.0f, 0.0f));
    SetOwnChara(own);
    varo::CObject* body = bodies[own];
    Object(own).components.ctrlAction =
        dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(body, 7, "CCharaCtrlAction"_h));
    auto* action = dynamic_cast<CCharaAction*>(varo::CreateRegisteredObject(body, 7, "CCharaAction"_h));
    ASSERT_NE(action, nullptr);
    action->Setup();
    ASSERT_EQ(action->GetActParam(), &Param(own));
    ASSERT_TRUE(action->SetActCfg(&set));
    auto jump = [&] {
        action->SetupRequestAction(action->RequestPart(), kActIdJumpIn, 0);
        EXPECT_TRUE(action->ChangeAction());
        EXPECT_EQ(action->GetCurrentPart().actionId, kActIdJumpIn);
    };

    EXPECT_EQ(Call("GimForceJump", ", 3"), "true");
    jump();
    EXPECT_FLOAT_EQ(action->m_jumpHeight, 3.0f);
    EXPECT_EQ(Param(own).m_jumpForced, 0);
    EXPECT_EQ(Param(own).m_forcedJumpPower, 0.0f);
    // The next jump is the action's own.
    action->SetupRequestAction(action->RequestPart(), kActIdStand, 0);
    action->ChangeAction();
    jump();
    EXPECT_FLOAT_EQ(action->m_jumpHeight, 0.8f);
    Object(own).components.ctrlAction = nullptr;
    body->RemoveProperty(action);  // before the set it holds goes
    varo::FlushPendingDeletes();
    set.Release();
}

}  // namespace
}  // namespace vesk
