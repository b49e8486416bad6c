// The event hit objects of a command effect: damage shares between the objects of its
// "OnEventHit" events, the single open object of an effect without events, and the refusals.
#include "game/battle/bullets/cmd_effect_seq.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/effect/effect_hit_callback.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Holds a battle manager and the hand-made command data the effects use. Effect copies block into
// the effect's param but stores the address of define, so a change to block has to come before
// that call, while a change to define still shows through the param afterwards.
class CmdEventHitTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        command.cmdId = 4711;
        // Copies of block keep pointing at this one record, so they share command id 4711.
        block.cmd = &command;
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so the manager is gone before the base fixture takes down what
        // it was built on.
        manager.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // An effect whose "cmn_hit" set holds one sphere.
    CBattleCmdEffParam* Effect(const char* name, varo::CObject*& effect) {
        effect = MakeObject(name);
        auto* c = dynamic_cast<CColCollection*>(effect->FindProperty("CColCollection"_h, true));
        // The set names its parts by hash, not by index, so the hash in its first slot has to
        // equal the one given to the part. Both are written before SetUp runs, which then sees the
        // finished set.
        COL_GROUP_INFO& set = c->m_aColGroup[0];
        set.groupNameCrc = varo::hash32("cmn_hit"_h);
        COL_PART_INFO& part = c->m_ColPartInfo[0];
        part.partNameCrc = varo::hash32("ball"_h);
        part.shapeType = kColSphere;
        part.params[0] = 0.5f;
        set.partNameCrc[0] = {varo::hash32("ball"_h), 0};
        c->SetUp();
        // m_hitPart is left at its starting value. The tests spawn objects from this effect, and a
        // part of 0 or a set it lacks spawns none, so the starting value has to name "cmn_hit"
        // already.
        CBattleCmdEffParam* param = FindOrAddCmdEffParam(effect);
        param->m_hitParam = block;
        param->m_cmdDefine = &define;
        return param;
    }

    std::unique_ptr<CBattleManager> manager;
    BtlCmdRecord command{};
    BtlHitParam block;
    CmdEffDefineInfo define{};
};

TEST_F(CmdEventHitTest, TheEventObjectsShareTheDamageByThePropertysRate) {
    BTL_HIT_PROPERTY property;
    // With a property the rate is the last object's share and the others split the rest evenly:
    // for three objects the last takes 0.5 and the first two (1 - 0.5) / 2 = 0.25 each. Without
    // one, each takes 1/3.
    property.shareRate = 0.5f;
    struct Case {
        const char* name;
        const BTL_HIT_PROPERTY* property;
        float shares[3];
        uint8_t lastRate;
    };
    const Case cases[] = {{"byRate", &property, {0.25f, 0.25f, 0.5f}, 1},
                          {"even", nullptr, {1.0f / 3, 1.0f / 3, 1.0f / 3}, 0}};
    for (const Case& c : cases) {
        // Set before Effect, which copies block into the param; a later change would not reach the
        // objects.
        block.property = c.property;
        varo::CObject* effect = nullptr;
        CBattleCmdEffParam* param = Effect(c.name, effect);
        ASSERT_EQ(OnCmdEventHitOfCount(*manager, nullptr, param, effect, 3), 3u) << c.name;
        for (uint32_t i = 0; i < 3; ++i) {
            // The param stores handles, so an object is looked up in the manager's list before it
            // is read.
            const BTL_CMD_OBJ* object = manager->m_cmdObjList.Get(param->m_eventObjs[i]);
            ASSERT_NE(object, nullptr) << c.name << i;
            EXPECT_NEAR(object->hitParam.share.share, c.shares[i], 1e-5f) << c.name << i;
            EXPECT_EQ(object->hitParam.share.lastHit, i == 2 ? 1 : 0);
            // lastHit marks the final object in both cases, but lastHitRate is set on it only when
            // a property supplied the rate.
            EXPECT_EQ(object->hitParam.share.lastHitRate, i == 2 ? c.lastRate : 0);
            EXPECT_EQ(object->hitParam.share.multiHit, 1);
            EXPECT_EQ(object->pulsed, 1);
            EXPECT_EQ(object->deleted, 0);
        }
    }
}

TEST_F(CmdEventHitTest, AnEffectWithoutEventsMakesOneOpenObjectAndBadInputMakesNone) {
    varo::CObject* effect = nullptr;
    CBattleCmdEffParam* param = Effect("single", effect);
    // Effect adds a collision collection and a param but no effect component. The count of 0 is
    // what sends the OnCmdEventHit call below down the single object path.
    EXPECT_EQ(CountCmdEffectEventHits(effect, *param), 0u);  // no effect component: no events
    ASSERT_EQ(OnCmdEventHit(*manager, nullptr, param, effect), 1u);
    const BTL_CMD_OBJ* object = manager->m_cmdObjList.Get(param->m_eventObjs[0]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->active, 1);
    // The lone object is open (active and motionWindow set) and not pulsed, unlike the objects
    // made for counted events, and it carries the whole damage share of 1.
    EXPECT_EQ(object->motionWindow, 1);
    EXPECT_EQ(object->pulsed, 0);
    EXPECT_FLOAT_EQ(object->hitParam.share.share, 1.0f);

    EXPECT_EQ(OnCmdEventHit(*manager, nullptr, nullptr, effect), 0u);
    EXPECT_EQ(OnCmdEventHit(*manager, nullptr, param, nullptr), 0u);
    param->m_hitPart = 0;
    EXPECT_EQ(OnCmdEventHit(*manager, nullptr, param, effect), 0u);
    // A hit part the model lacks: the spawn fails and nothing is counted.
    param->m_hitPart = "no_such_set"_h;
    EXPECT_EQ(OnCmdEventHitOfCount(*manager, nullptr, param, effect, 2), 0u);
    // This slot held the first object's handle earlier in the test. It has to read 0 now, so that
    // no old handle passes for a new object.
    EXPECT_EQ(param->m_eventObjs[0], 0u);
}

// The single open object's effect answers hit checks with the definition's callback: the
// attacker's field object as its id and the definition's four values; a definition that names no
// callback adds nothing.
TEST_F(CmdEventHitTest, AnOpenObjectsEffectTakesTheDefinitionsHitCallback) {
    const uint32_t owner = manager->AddEnemyChara(0, 0);
    // The hook's id is reached in two steps: the param's m_owner finds this character, and its
    // objectHandle, 0x4321, becomes the id. The definition's callbackId decides whether a hook is
    // added and is not itself stored as that id.
    manager->GetChara(owner)->objectHandle = 0x4321;
    // The cast gives both entries one type, which a braced list in a range-for needs. In the
    // second round the callback values are still filled in, so the id of 0 alone keeps the hook
    // away.
    for (uint32_t callbackId : {static_cast<uint32_t>("CB_EffectCreate"_h), 0u}) {
        define.callbackId = callbackId;
        define.callbackParams[0] = varo::ParamValue::Int(9);
        define.callbackParams[3] = varo::ParamValue::Float(2.5f);
        varo::CObject* effect = nullptr;
        CBattleCmdEffParam* param = Effect(callbackId != 0 ? "named_hook" : "no_hook", effect);
        param->m_owner = owner;
        ASSERT_EQ(OnCmdEventHit(*manager, nullptr, param, effect), 1u);
        // Passing false asks for a lookup without adding; otherwise the null expected for the
        // second case could not occur.
        CEffectHitCallbackProperty* hook = FindOrAddEffectHitCallbackProperty(effect, false);
        if (callbackId == 0) {
            EXPECT_EQ(hook, nullptr);
            continue;
        }
        ASSERT_NE(hook, nullptr);
        EXPECT_EQ(hook->m_callbackId, 0x4321u);
        EXPECT_EQ(hook->m_userValues[0].GetInt(), 9);
        EXPECT_FLOAT_EQ(hook->m_userValues[3].GetFloat(), 2.5f);
    }
}

// Plays every effect onto one prepared object.
class CmdFxOneObjectController final : public varo::IEffectController {
public:
    // Counts and records the request even when no object is set. The answer is the prepared
    // object's own effect component, so the object needs one before a start or the caller gets
    // null.
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        ++plays;
        last = request;
        return object != nullptr ? varo::FindEffectObjComponent(object) : nullptr;
    }
    varo::CObject* object = nullptr;
    uint32_t plays = 0;
    varo::EFFECT_PLAY_PARAM last;
};

TEST_F(CmdEventHitTest, TheHitPhaseEffectCarriesTheCommandsHitDataAndMakesItsEventObject) {
    varo::CObject* effect = nullptr;
    Effect("phase_fx", effect);
    ASSERT_NE(effect->FindProperty("CEffectObjComponent"_h, true), nullptr);
    CmdFxOneObjectController controller;
    controller.object = effect;
    varo::IEffectController* previous = varo::SetEffectController(&controller);

    CmdEffPosDef place{};
    place.values5to8[0] = 3;  // at the given point
    define.phases[4].pos = &place;
    define.phases[4].value2 = 77;
    BTL_CMD_INFO& cmd = manager->m_cmds[0];
    cmd.handle = 0x10000;
    cmd.cmdId = 4711;
    cmd.hitParam = block;
    cmd.effectDefine = &define;

    // This call refuses phases 0 and 6. Phase 2 is accepted although it has nothing to play, so
    // true does not mean that an effect was started.
    EXPECT_FALSE(StartBtlCmdPhaseEffect(*manager, cmd, 0, 1.0f));
    EXPECT_FALSE(StartBtlCmdPhaseEffect(*manager, cmd, 6, 1.0f));
    EXPECT_TRUE(StartBtlCmdPhaseEffect(*manager, cmd, 2, 1.0f));  // a phase without effect
    EXPECT_EQ(controller.plays, 0u);
    uint32_t filter = 99;
    // The filter value 99 makes the call refuse. The count of exactly 1 after the next start also
    // shows that this refusal never reached the controller.
    EXPECT_FALSE(StartCmdPhaseEffect(*manager, cmd, 4, &filter, nullptr, 1.0f));

    ASSERT_TRUE(StartBtlCmdPhaseEffect(*manager, cmd, 4, 1.0f));
    EXPECT_EQ(controller.plays, 1u);
    EXPECT_EQ(controller.last.effectId, 77u);
    EXPECT_EQ(cmd.phaseEffect[4], effect->GetSearchHandle());
    // Finds the param Effect put on the object earlier, now filled in by the phase start with the
    // command's handle and id.
    const CBattleCmdEffParam* param = FindOrAddCmdEffParam(effect);
    EXPECT_EQ(param->m_cmdHandle, cmd.handle);
    EXPECT_EQ(param->m_cmdId, 4711u);
    EXPECT_EQ(param->m_hitPart, "cmn_hit"_h);
    // Starting phase 4 also runs the event hit. The effect has no events, so one open object is
    // made and counted on the command.
    EXPECT_EQ(cmd.eventObjCount, 1u);
    const BTL_CMD_OBJ* object = manager->m_cmdObjList.Get(param->m_eventObjs[0]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->cmdHandle, cmd.handle);
    EXPECT_EQ(object->active, 1);

    cmd.phaseEffectStarted[4] = 1;  // started once: not again
    uint32_t out = 0;
    // A phase already marked as started answers true without playing again, so the play count
    // stays at 1.
    EXPECT_TRUE(StartCmdPhaseEffect(*manager, cmd, 4, nullptr, &out, 1.0f));
    EXPECT_EQ(controller.plays, 1u);
    varo::SetEffectController(previous);
    // The slot was filled by hand and leads through define to the local place, so it is emptied
    // before place goes out of scope.
    cmd = BTL_CMD_INFO{};
}

// A start plays the phase its mode names, placed on the owner (a search handle when it has no map
// object), and answers the effect object; the hit of a character's start goes on that object.
TEST_F(CmdEventHitTest, AStartPlaysItsModesPhaseOnTheOwnerAndAnswersTheEffectObject) {
    varo::CObject* effect = MakeObject("start_fx");
    ASSERT_NE(effect->FindProperty("CEffectObjComponent"_h, true), nullptr);
    varo::CObject* owner = MakeObject("start_owner");
    owner->SetLocalPos(varo::TVector3(3.0f, 0.0f, 2.0f));
    CmdFxOneObjectController controller;
    controller.object = effect;
    varo::IEffectController* previous = varo::SetEffectController(&controller);

    CmdEffPosKindItem item{};
    item.anchorKind = kCmdEffPosObject;
    CmdEffPosKindDef kind{};
    kind.items.Init(&item, 1);
    CmdEffPosDef place{};
    place.posKind = &kind;
    place.values5to8[0] = 1;  // on the owner
    // Both phases share one placement and differ in effect id, so the id the controller receives,
    // 11 or 44, tells which phase was played. Phase 0 is valid here, unlike in
    // StartBtlCmdPhaseEffect.
    define.phases[0] = CmdEffPhase{&place, 0, {}, 11, 0.0f, 0.0f, 0, 0};
    define.phases[4] = CmdEffPhase{&place, 0, {}, 44, 0.0f, 0.0f, 0, 0};
    struct Case {
        uint32_t mode;
        uint32_t played;  // 0: nothing plays
    };
    const Case cases[] = {{0, 11}, {4, 44}, {3, 0}, {8, 0}};  // phase 3 is empty; 8 is no phase
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        controller.plays = 0;
        CMD_EFFECT_START start;
        // Fills in the defaults first, so that the fields set below are not overwritten.
        InitCmdBulletParam(&start);
        start.effect = &define;
        start.ownerObject = owner->GetSearchHandle();
        start.mode = c.mode;
        varo::CObject* made = StartNextCmdEffect(start);
        EXPECT_EQ(made, c.played != 0 ? effect : nullptr);
        EXPECT_EQ(controller.plays, c.played != 0 ? 1u : 0u);
        // The controller's last request is not cleared between cases; after a case that plays
        // nothing it would still describe an earlier one.
        if (c.played == 0) continue;
        EXPECT_EQ(controller.last.effectId, c.played);
        EXPECT_NEAR(controller.last.position.x, 3.0f, 1e-4f);
        EXPECT_NEAR(controller.last.position.z, 2.0f, 1e-4f);
    }
    // The controller is still installed with its object, so the null comes from the start having
    // no effect definition.
    EXPECT_EQ(StartNextCmdEffect(CMD_EFFECT_START{}), nullptr);

    EXPECT_FALSE(SetCmdEffectHitOfChara(nullptr, 4711, 0x10002, 0.0f));
    ASSERT_TRUE(SetCmdEffectHitOfChara(effect, 4711, 0x10002, 0.5f));
    // FindOrAdd would also answer with a fresh param, so the owner and command id checked below
    // are what prove that the call wrote to this object.
    const CBattleCmdEffParam* param = FindOrAddCmdEffParam(effect);
    EXPECT_EQ(param->m_owner, 0x10002u);
    EXPECT_EQ(param->m_cmdId, 4711u);
    varo::SetEffectController(previous);
}

}  // namespace
}  // namespace vesk
