// A gimmick's script over a field character's state in the running field: which action a built
// character plays and whether it is down, its collision switched off and on again through the
// frames, and a character's fade and stance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/model_ik.h"
#include "game/chara/movement/chara_move_nanim.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/action_kind.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/player_control.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/object_effects.h"
#include "tests/support/peek/game/chara/model_ik_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

// Records the effect requests it is given and makes nothing.
class GimmickEffectRecorder final : public IEffectController {
public:
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        requests.push_back(request);
        return nullptr;
    }
    std::vector<EFFECT_PLAY_PARAM> requests;
};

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
    // A field character with actions and a collision body (and the extra build flags), built from the sample figure and
    // playing its first action; null when it does not get there.
    vesk::MapObject* BuildActingCharacter(vesk::CMapObjectManager& objects, const char* name, uint8_t extraFlags = 0) {
        const uint32_t handle = RequestSampleCharacter(objects, name);
        vesk::MapObject* chara = handle != 0 ? objects.FindMapObjectByHandle(handle) : nullptr;
        if (chara == nullptr) return nullptr;
        chara->buildFlags[0] |= 0x02 | 0x04 | extraFlags;
        chara->modelFile[0] = '\0';
        chara->modelId = 102;  // the sample figure with its motions
        for (int i = 0; i < 600 && chara->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
        if (chara->loadState != vesk::kMapObjectLoadReady) return nullptr;
        for (int i = 0; i < 120 && (chara->components.action == nullptr ||
                                    chara->components.action->GetCurrentPart().actionId == 0); ++i)
            Frames(1);
        return chara;
    }
    lua_State* L = nullptr;
};

TEST_F(GimmickCharaFrames, ACharactersActionAndCollisionThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = BuildActingCharacter(objects, "gimmick_state_player");
    ASSERT_NE(leader, nullptr);
    const uint32_t handle = leader->handle;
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

// A gimmick takes hold of a built character: a free action asked for and handed back, gravity
// off for the frames and on again, no sideways move in the air, a cancel only for a character
// the player can control, an IK turn asked of its IK (which a stopped node path takes back), and
// effects placed at the nodes of its model and a command effect started on it.
TEST_F(GimmickCharaFrames, AScriptHoldsACharactersActionAndGravity) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    vesk::MapObject* chara = BuildActingCharacter(objects, "gimmick_hold_player", 0x01);  // with a control action
    ASSERT_NE(chara, nullptr);
    vesk::CCharaActParam* param = chara->components.actParam;
    vesk::CCharaCollision* collision = chara->components.collision;
    ASSERT_NE(param, nullptr);
    ASSERT_NE(collision, nullptr);
    const std::string h = ", " + std::to_string(chara->handle);

    EXPECT_EQ(Run("GimPlayCharaFreeAction", ", 'gim_swing'" + h), 1.0);
    EXPECT_EQ(param->m_scriptAction, 1u);
    EXPECT_EQ(param->m_freeAction.request, 1u);
    EXPECT_EQ(param->m_freeAction.actionMode, 5u);
    EXPECT_EQ(param->m_freeAction.actionId, CalcNameHash("gim_swing"));
    EXPECT_EQ(param->m_freeAction.flags, 16u);
    Run("GimEndCharaMotion", h);
    EXPECT_EQ(param->m_scriptAction, 0u);
    EXPECT_EQ(param->m_freeAction.actionId, CalcNameHash("gim_swing"));  // only the hold ends
    // The character's action takes the request on its next step and plays the named action (a
    // standard name as its own action); a cancel asked for later replays nothing.
    Frames(1);
    EXPECT_EQ(param->m_freeAction.request, 0u);
    vesk::CCharaAction* action = chara->components.action;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Run("GimPlayCharaFreeAction", ", 'WALK'" + h), 1.0);
    Frames(2);
    EXPECT_EQ(param->m_freeAction.request, 0u);
    EXPECT_EQ(action->GetCurrentPart().category, vesk::kActCategoryNamed);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::ActNameToId(CalcNameHash("WALK")));
    EXPECT_NE(action->GetCurrentPart().actionId, 0);
    Run("GimForceCancelAction", h);
    Frames(1);
    EXPECT_EQ(param->m_freeAction.request, 1u);  // a cancel's request, not a free action's
    param->m_freeAction.request = 0;
    Run("GimEndCharaMotion", h);

    Run("GimSetCharaGravity", ", false" + h);
    EXPECT_EQ(param->m_gravityOff, 1u);
    Frames(3);
    EXPECT_FALSE(collision->IsGravityOn());
    Run("GimSetCharaGravity", ", true" + h);
    EXPECT_EQ(param->m_gravityOff, 0u);
    EXPECT_TRUE(collision->IsGravityOn());

    Run("GimDisableMoveXZInAir", ", true" + h);
    EXPECT_EQ(param->m_noAirMoveXZ, 1u);
    EXPECT_EQ(Run("GimDisableMoveXZInAir", ""), 0.0);  // no own character published: false
    EXPECT_EQ(param->m_noAirMoveXZ, 1u);
    Run("GimDisableMoveXZInAir", ", false" + h);
    EXPECT_EQ(param->m_noAirMoveXZ, 0u);

    param->m_freeAction.request = 0;
    vesk::CCharaCtrlAction* control = chara->components.ctrlAction;
    chara->components.ctrlAction = nullptr;
    Run("GimForceCancelAction", h);
    EXPECT_EQ(param->m_freeAction.request, 0u);  // no control action: nothing to cancel
    chara->components.ctrlAction = control;
    ASSERT_NE(control, nullptr);
    Run("GimForceCancelAction", h);
    EXPECT_EQ(param->m_freeAction.request, 1u);

    // The script's IK turn waits as the base rotation of the IK's next solve.
    CObject* figure = vesk::FindMapObjectCharaObject(*chara);
    ASSERT_NE(figure, nullptr);
    auto* ik = dynamic_cast<vesk::gmdCObjModelIK*>(CreateRegisteredObject(figure, figure->GetMemHandle(), "gmdCObjModelIK"_h));
    ASSERT_NE(ik, nullptr);
    const std::string object = ", " + std::to_string(figure->GetSearchHandle());
    Run("GimSetObjIKRotate", ", 0.5, 0, 0" + object);
    const TVector4 want = MakeQuatFromEulerZYX(0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(vesk::gmdCObjModelIKPeek::GetPendingBaseRotation(*ik).x, want.x);
    EXPECT_FLOAT_EQ(vesk::gmdCObjModelIKPeek::GetPendingBaseRotation(*ik).w, want.w);
    EXPECT_EQ(Run("GimSetObjIKRotate", ", 0.5, 0"), 0.0);
    // A node path stopped on the figure gives its IK the identity back.
    Run("GimSetNullAnim", object + ", 'no_such_anime', 'rail', 'ride', 0" + object);
    ASSERT_NE(vesk::FindCharaMoveNAnimComp(figure), nullptr);
    Run("GimSetObjIKRotate", ", 0.5, 0, 0" + object);
    Run("GimStopNullAnim", object);
    EXPECT_FLOAT_EQ(vesk::gmdCObjModelIKPeek::GetPendingBaseRotation(*ik).w, 1.0f);

    // An effect at every node of the figure's model with the name, none for a name it lacks.
    const gmdCObjModel* model = GetObjectModel(figure);
    ASSERT_TRUE(model != nullptr && model->GetSkeleton() != nullptr && model->GetSkeleton()->GetBoneCount() > 1);
    const uint32_t bone = model->GetSkeleton()->GetBoneNameHash(1);
    GimmickEffectRecorder recorder;
    IEffectController* effects = SetEffectController(&recorder);
    Run("GimPlayEffectLocate", ", 'gim_spark', " + std::to_string(bone) + object);
    Run("GimPlayEffectLocate", ", 'gim_spark', 'no_such_node'" + object);
    EXPECT_EQ(Run("GimPlayEffectLocate", ", 'gim_spark'"), 0.0);
    SetEffectController(effects);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].effectId, CalcNameHash("gim_spark"));
    EXPECT_EQ(recorder.requests[0].attachBone, bone);
    EXPECT_EQ(recorder.requests[0].attachTarget, figure->GetNameCrc());

    // A command effect of a known record plays its phase 2 on the character at once and hands its
    // object to the script; an unknown record gives 0.
    test::OwnerCmdEffectRecord record(CalcNameHash("gim_cmd_fx"), 2, CalcNameHash("gim_cmd_fx_eff"));
    {
        test::CmdEffectDefineLoan loan(&record.define, 1);
        ASSERT_TRUE(loan.IsLent());
        test::ObjectMakingEffects made("gim_cmd_fx", GetEffectController(), CalcNameHash("gim_cmd_fx_eff"));
        test::EffectControllerScope scope(&made);
        const double answer = Run("GimPlayCmdEffect", ", 'gim_cmd_fx'" + h);
        ASSERT_EQ(made.made, 1);
        EXPECT_EQ(answer, static_cast<double>(made.lastObject->GetSearchHandle()));
        EXPECT_NEAR(made.lastObject->GetLocalPos().x, chara->position.x, 0.05f);
        EXPECT_EQ(Run("GimPlayCmdEffect", ", 'no_such_cmd_fx'" + h), 0.0);
        EXPECT_EQ(made.made, 1);
        made.lastObject->RequestDelete();
    }

    EXPECT_EQ(Run("GimPlayCharaFreeAction", ""), 0.0);  // short: false
    EXPECT_EQ(Run("GimSetCharaGravity", ""), 0.0);
    objects.DeleteMapObject(chara->handle);
    EXPECT_EQ(Run("GimDisableMoveXZInAir", ", true" + h), 0.0);  // gone: false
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
    chara->battle.stance = 1;
    EXPECT_EQ(Run("GimEndAttackMode", h), 1.0);
    EXPECT_EQ(chara->battle.stance, 0u);
    objects.DeleteMapObject(handle);
    EXPECT_EQ(Run("GimSetCharaEffFade", ", true" + h), 0.0);  // gone: false
    EXPECT_EQ(Run("GimGetCharaIsDown", h), 1.0);  // true alone without a character
    EXPECT_EQ(lua_gettop(L), 1);
    Frames(1);
}

// What a gimmick switches over the player lasts through the field's frames: control taken away
// stays away while free movement keeps its own state flag, and the field gathers no targets
// until the gimmick gives them back.
TEST_F(GimmickCharaFrames, PlayerControlAndTargetsStayAsAGimmickSetThem) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    Frames(2);
    vesk::FieldPlayerCtrl& control = world->GetPlayerCtrl();
    const uint8_t freeMovement = control.enabled;
    EXPECT_EQ(Run("GimEnableCharaCtrl", ", false, true"), 1.0);
    EXPECT_EQ(control.controlOff, 1);
    Frames(3);
    EXPECT_EQ(control.controlOff, 1);
    EXPECT_EQ(Run("GimIsEnablePlayerCtrl", ""), freeMovement != 0 ? 1.0 : 0.0);
    Run("GimEnableCharaCtrl", ", true, true");
    EXPECT_EQ(control.controlOff, 0);

    EXPECT_EQ(Run("GimSetEnableTarget", ", false"), 1.0);
    Frames(3);
    EXPECT_TRUE(world->IsTargetHeld());
    Run("GimSetEnableTarget", ", true");
    EXPECT_FALSE(world->IsTargetHeld());
    Frames(1);
}

// Finalizing a built character's reference gives back what its gimmick took, through the frames:
// the body switched off by the script comes back with the field's filter (its record's collision
// reset taken by the next frame), the move control the script switched off is on, the take-over
// control and the battle character's no-damage mark are cleared; "FinalizeRef" runs and the
// reference stops.
TEST_F(GimmickCharaFrames, FinalizingAReferenceGivesTheCharacterBackWhatItsGimmickTook) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    vesk::MapObject* chara = BuildActingCharacter(objects, "gimmick_finalize_rider");
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    CObject* body = vesk::FindMapObjectCharaObject(*chara);
    vesk::CCharaCollision* collision = chara->components.collision;
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(collision, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t fighter = battle->AddEnemyChara(handle, 0);
    vesk::BtlCharaWork* slot = battle->GetChara(fighter);
    ASSERT_NE(slot, nullptr);
    const uint32_t lift = CalcNameHash("gimmick_finalize_lift");
    ASSERT_NE(vesk::AddMapGimmick(lift, 0, "lift"), 0u);
    vesk::AttachMapGimmickRefById(vesk::GetMapGimmickManager(), handle, body, lift, false);
    vesk::CMapGimmickRef* ref = vesk::FindMapGimmickRef(body);
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref->m_executing, 1);

    // What the gimmick takes while it holds the character.
    const std::string h = ", " + std::to_string(handle);
    Run("GimSetCharaCol", ", false" + h);
    EXPECT_EQ(collision->GetMaskWord(), 16u);
    ASSERT_NE(chara->components.moveCtrl, nullptr);
    Run("GimEnableCharaAct", ", false" + h);
    EXPECT_FALSE(chara->components.moveCtrl->GetEnable());
    chara->control.takeOver = 1;
    chara->control.arrived = 1;
    slot->invincible = 1;
    Frames(1);
    chara->stateFlags = static_cast<uint8_t>(chara->stateFlags & ~0x10);

    vesk::FinalizeGimmickRef(*ref);
    EXPECT_EQ(chara->control.takeOver, 0);
    EXPECT_EQ(chara->control.arrived, 0);
    EXPECT_TRUE(collision->GetEnable());
    EXPECT_EQ(collision->GetMaskWord(), 257u);
    EXPECT_NE(chara->stateFlags & 0x10, 0);  // the record's update resets its collision
    EXPECT_TRUE(chara->components.moveCtrl->GetEnable());
    EXPECT_EQ(slot->invincible, 0);
    EXPECT_EQ(chara->gimmickHeld, 0);
    EXPECT_EQ(ref->m_executing, 0);
    EXPECT_EQ(ref->m_state, vesk::CMapGimmickRef::kStateEnd);
    Frames(1);
    EXPECT_EQ(chara->stateFlags & 0x10, 0);  // taken by the frame

    body->RemoveProperty(ref);
    EXPECT_TRUE(vesk::RemoveMapGimmick(lift));
    EXPECT_TRUE(battle->DeleteChara(fighter));
    objects.DeleteMapObject(handle);
    Frames(1);
}

}  // namespace
}  // namespace varo
