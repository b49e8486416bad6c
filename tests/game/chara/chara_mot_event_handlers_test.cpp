// The motion-event handlers reached through the property's dispatch, with the four values the
// animation component delivers: the parameter reading, the action-parameter windows (a table of
// events), the interpolations over a key's range and the owners that lack what a handler needs.
#include "game/field/motion/chara_mot_event_handlers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/chara_mot_event.h"
#include "game/effect/status_eff_component.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/map_wind_manager.h"
#include "game/physics/col_dynamic.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;

// One delivery: the key's parameters and its timing {current, duration, start, end, previous}.
struct Delivery {
    std::vector<ParamValue> params;
    float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    ParamValue args[4];

    Delivery(std::vector<ParamValue> p = {}) : params(std::move(p)) {}
    Delivery& At(float current, float previous, float start, float end) {
        timing[0] = current;
        timing[4] = previous;
        timing[2] = start;
        timing[3] = end;
        return *this;
    }
    const ParamValue* Args() {
        args[0] = params.empty() ? ParamValue{0, varo::kParamArray, 0}
                                 : ParamValue::Values(params.data(), static_cast<uint32_t>(params.size()));
        args[1] = ParamValue::UInt("attack01"_h);
        args[2] = ParamValue::Array32(varo::kParamFloat, timing, 5);
        args[3] = ParamValue::UInt(0x00010001u);
        return args;
    }
};

ParamValue I(int32_t v) {
    return ParamValue::Int(v);
}
ParamValue F(float v) {
    return ParamValue::Float(v);
}

class MotEventHandlerTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        varo::test::ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        owner = Make("chara");
        param = FindOrAddCharaActParam(owner);
        ASSERT_NE(param, nullptr);
        bare = Make("prop");
        events.SetObject(owner);
    }
    void TearDown() override {
        events.SetObject(nullptr);
        varo::test::ObjectSystemTest::TearDown();
    }
    bool Send(uint32_t event, Delivery d, varo::CObject* to = nullptr) {
        CCharaMotEvent& target = to == nullptr ? events : other;
        if (to != nullptr) other.SetObject(to);
        const bool handled = target.SendEvent(event, d.Args(), 4);
        other.SetObject(nullptr);
        return handled;
    }

    varo::CObject* owner = nullptr;
    varo::CObject* bare = nullptr;
    CCharaActParam* param = nullptr;
    CCharaMotEvent events;
    CCharaMotEvent other;
};

TEST_F(MotEventHandlerTest, ParametersReadByTheirTypeAndTheTimingUnpacks) {
    const char* name = "r_l4";
    Delivery d({I(7), F(-2.9f), ParamValue::Text(name), ParamValue::UInt(0xFFFFFFFFu)});
    d.At(0.6f, 0.2f, 0.4f, 0.8f);
    const MotEventCall call = MakeMotEventCall(owner, d.Args(), 4);
    ASSERT_EQ(call.paramCount, 4u);
    EXPECT_EQ(call.Int(0), 7);
    EXPECT_EQ(call.Int(1), -2);  // a float truncated toward zero
    EXPECT_FLOAT_EQ(call.Float(0), 7.0f);
    EXPECT_EQ(call.Hash(2), "r_l4"_h);  // names from the motion files are texts
    EXPECT_EQ(call.Hash(3), 0xFFFFFFFFu);
    EXPECT_EQ(call.Int(4, -5), -5);  // past the list: the fallback
    EXPECT_TRUE(call.IsFloat(1));
    EXPECT_FALSE(call.IsFloat(0));
    EXPECT_FLOAT_EQ(call.KeyStart(), 0.4f);
    EXPECT_FLOAT_EQ(call.KeyEnd(), 0.8f);
    EXPECT_FLOAT_EQ(MotEventKeyPosition(call), 0.5f);
    EXPECT_FLOAT_EQ(MotEventSubFrameFraction(call), 0.5f);  // (0.4 - 0.2) / (0.6 - 0.2)

    // A key without parameters, and a dispatch without timing.
    Delivery none;
    const MotEventCall empty = MakeMotEventCall(owner, none.Args(), 4);
    EXPECT_EQ(empty.paramCount, 0u);
    EXPECT_FALSE(empty.Has(0));
    const MotEventCall one = MakeMotEventCall(owner, d.Args(), 1);
    EXPECT_FALSE(one.HasTiming());
    EXPECT_FLOAT_EQ(MotEventSubFrameFraction(one), 1.0f);
    EXPECT_FLOAT_EQ(one.KeyStart(), -1.0f);
    // A key already running before the step lay wholly before it.
    d.At(0.6f, 0.5f, 0.4f, 0.8f);
    EXPECT_FLOAT_EQ(MotEventSubFrameFraction(MakeMotEventCall(owner, d.Args(), 4)), 0.0f);
}

TEST_F(MotEventHandlerTest, ActionParameterEventsWriteTheirWindows) {
    struct Case {
        const char* event;
        std::vector<ParamValue> params;
        std::function<void(const CHARA_MOT_EVENT_STATE&, const CCharaActParam&)> check;
    };
    const std::vector<Case> cases = {
        {"OnEventEnableKey", {}, [](auto& s, auto&) { EXPECT_EQ(s.keyInput, 1); }},
        {"OnEventEnableKey", {I(0), I(1), I(1)},
         [](auto& s, auto&) {
             EXPECT_EQ(s.keyInput, 0);  // set, then cleared by p0 in the same event
             EXPECT_EQ(s.keyEnable2, 1);
             EXPECT_EQ(s.keyEnable3, 1);
         }},
        {"OnEventEnableKeySkill", {}, [](auto& s, auto&) { EXPECT_EQ(s.skillInput, 1); }},
        {"OnEventChaseMoveTarget", {}, [](auto& s, auto&) {
             EXPECT_EQ(s.chaseRequest, 1);
             EXPECT_FLOAT_EQ(s.chaseDistance, 1.5f);
         }},
        {"OnEventChaseMoveTarget", {F(3.0f)}, [](auto& s, auto&) { EXPECT_FLOAT_EQ(s.chaseDistance, 3.0f); }},
        {"OnEventAssignMoveRate", {I(2)}, [](auto& s, auto&) { EXPECT_FLOAT_EQ(s.assignedMoveRate, -1.0f); }},
        {"OnEventAssignMoveRate", {F(0.8f)}, [](auto& s, auto&) { EXPECT_FLOAT_EQ(s.assignedMoveRate, 0.8f); }},
        {"OnEventMultiMotWeightEnd", {F(0.25f)}, [](auto& s, auto&) { EXPECT_FLOAT_EQ(s.multiMotWeightEnd, 0.25f); }},
        {"OnEventJumpAttackFall", {I(3)}, [](auto& s, auto&) { EXPECT_EQ(s.jumpAttackFall, 1); }},
        {"OnEventFootType", {I(4)}, [](auto& s, auto&) { EXPECT_EQ(s.footType, 4); }},
        {"OnEventFootType", {}, [](auto& s, auto&) { EXPECT_EQ(s.footType, 0); }},
        {"OnEventSetFpMode", {ParamValue::Text("FLY_MODE")}, [](auto&, auto& p) { EXPECT_EQ(p.m_fpMode, "FLY_MODE"_h); }},
        {"OnEventSetFpMode", {ParamValue::Text("FLY_MODE"), I(0)}, [](auto&, auto& p) { EXPECT_EQ(p.m_fpMode, 0u); }},
        {"OnEventCharaVisibleOff", {I(1), I(5), I(6)},
         [](auto& s, auto&) {
             EXPECT_EQ(s.charaHide.request, 1);
             EXPECT_EQ(s.charaHide.flag, 1);
             EXPECT_EQ(s.charaHide.values[0], 5);
             EXPECT_EQ(s.charaHide.values[1], 6);
         }},
        {"OnEventWeaponVisibleHold", {I(0)}, [](auto& s, auto&) {
             EXPECT_EQ(s.weaponHold.request, 1);
             EXPECT_EQ(s.weaponHold.flag, 0);
         }},
        {"OnEventBattleHitOff", {}, [](auto& s, auto&) { EXPECT_EQ(s.battleHitOff, 1); }},
        {"OnEventDisableLookAtTarget", {}, [](auto& s, auto&) { EXPECT_EQ(s.lookAtDisabled, 1); }},
        {"OnEventChargeCancel", {}, [](auto& s, auto&) { EXPECT_EQ(s.chargeCancel, 1); }},
        {"OnEventAdjustTargetLenRate", {F(0.9f), F(0.6f), I(1)},
         [](auto& s, auto&) {
             EXPECT_EQ(s.targetLenRequest, 1);
             EXPECT_FLOAT_EQ(s.targetLenRates[0], 0.9f);
             EXPECT_FLOAT_EQ(s.targetLenRates[1], 0.6f);
             EXPECT_FLOAT_EQ(s.targetLenRates[2], 1.5f);  // the default where an integer stands
             EXPECT_EQ(s.targetLenFlag, 0);  // a flag needs at least four parameters
         }},
        {"OnEventAdjustTargetLenRate", {F(0.9f), F(0.6f), F(2.0f), I(1)},
         [](auto& s, auto&) {
             EXPECT_FLOAT_EQ(s.targetLenRates[2], 2.0f);
             EXPECT_EQ(s.targetLenFlag, 1);
         }},
        {"OnEventChainMotStart", {I(1)}, [](auto& s, auto&) { EXPECT_EQ(s.keyInput, 0); }},
    };
    for (const Case& c : cases) {
        param->InitCharaActParam();
        EXPECT_TRUE(Send(varo::CalcNameHash(c.event), Delivery(c.params))) << c.event;
        c.check(param->m_motEvent, *param);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "in case " << c.event;
            return;
        }
    }
    // Without action parameters only the two tolerant events answer true.
    const char* tolerant[] = {"OnEventStopLongRangeHoming", "OnEventCharaCollisionOff", "OnEventInputRot"};
    for (const char* e : tolerant) EXPECT_TRUE(Send(varo::CalcNameHash(e), Delivery(), bare)) << e;
    const char* strict[] = {"OnEventEnableKey", "OnEventMoveSpeedScale", "OnEventMotCancel", "OnEventFootType",
                            "OnEventTurnTarget", "OnEventCharaVisibleOff"};
    for (const char* e : strict) EXPECT_FALSE(Send(varo::CalcNameHash(e), Delivery({I(1)}), bare)) << e;
    // Events that need parameters refuse a key without them.
    EXPECT_FALSE(Send("OnEventMotCancel"_h, Delivery()));
    EXPECT_FALSE(Send("OnEventSetFpMode"_h, Delivery()));
    // Known but not served yet, and unknown names: false, nothing changed.
    param->InitCharaActParam();
    EXPECT_FALSE(Send("OnEventWindSet"_h, Delivery({F(1.0f), I(0), F(1.0f), F(1.0f), F(1.0f), F(0.0f), F(0.0f), I(1)})));
    EXPECT_FALSE(Send("OnEventSomethingElse"_h, Delivery({I(1)})));
    EXPECT_EQ(param->m_motEvent.keyInput, 0);
}

TEST_F(MotEventHandlerTest, MoveSpeedScaleFollowsTheKeyAndALoopedRatioCountsAsItsEnd) {
    struct Case {
        std::vector<ParamValue> params;
        float current, start, end;
        float expected;
    };
    const Case cases[] = {
        {{F(0.5f)}, 0.3f, 0.2f, 0.6f, 0.5f},  // one value: the same on every frame
        {{F(0.5f)}, 0.6f, 0.2f, 0.6f, 0.5f},
        {{F(0.5f), F(1.0f)}, 0.4f, 0.2f, 0.6f, 0.75f},  // the middle of the key
        {{F(0.5f), F(1.0f)}, 0.6f, 0.2f, 0.6f, 1.0f},
        {{F(0.5f), F(1.0f)}, 0.9f, 0.2f, 0.6f, 1.0f},  // past the end: capped
        {{F(0.5f), F(1.0f)}, 0.1f, 0.2f, 0.6f, 1.0f},  // wrapped below the start: the end
        {{F(0.5f), F(1.0f)}, 0.3f, 0.3f, 0.3f, 0.5f},  // a point key: the start value
        {{}, 0.3f, 0.2f, 0.6f, 1.0f},
    };
    for (const Case& c : cases) {
        Delivery d(c.params);
        d.At(c.current, c.current - 0.05f, c.start, c.end);
        ASSERT_TRUE(Send("OnEventMoveSpeedScale"_h, d));
        EXPECT_FLOAT_EQ(param->m_motEvent.moveSpeedScale, c.expected) << c.current << " " << c.params.size();
    }
}

TEST_F(MotEventHandlerTest, TheNextChainTakesItsActionAndProgressAndEndsPastTheKey) {
    Delivery d({I(1), ParamValue::Text("RUN")});
    d.At(0.5f, 0.4f, 0.25f, 0.75f);
    ASSERT_TRUE(Send("OnEventNextActChainMotStart"_h, d));
    EXPECT_EQ(param->m_motEvent.nextChain, 1);
    EXPECT_EQ(param->m_motEvent.nextChainActId, 7);
    EXPECT_FLOAT_EQ(param->m_motEvent.nextChainProgress, 0.5f);
    d.At(0.9f, 0.7f, 0.25f, 0.75f);  // the frame stepped past the key's end
    ASSERT_TRUE(Send("OnEventNextActChainMotStart"_h, d));
    EXPECT_EQ(param->m_motEvent.nextChain, 0);
}

TEST_F(MotEventHandlerTest, CancelRulesFillTheNumberedListAndClearTheEnableFlags) {
    param->m_motEvent.keyEnable2 = 1;
    param->m_motEvent.keyEnable3 = 1;
    ASSERT_TRUE(Send("OnEventMotCancel"_h, Delivery({I(1), I(0), I(12)})));
    ASSERT_EQ(param->m_moveBlock.entryCount, 1u);
    EXPECT_EQ(param->m_moveBlock.entries[0].number, 12u);
    EXPECT_EQ(param->m_moveBlock.entries[0].flag, 1);
    EXPECT_EQ(param->m_motEvent.keyEnable3, 1);  // an enabling rule keeps the third flag
    EXPECT_EQ(param->m_motEvent.keyEnable2, 0);  // no cancel lock
    // The same id again replaces its value; a disabling rule without id clears the third flag.
    ASSERT_TRUE(Send("OnEventMotCancel"_h, Delivery({I(0), I(0), I(12)})));
    EXPECT_EQ(param->m_moveBlock.entryCount, 1u);
    EXPECT_EQ(param->m_moveBlock.entries[0].flag, 0);
    ASSERT_TRUE(Send("OnEventMotCancel"_h, Delivery({I(0)})));
    EXPECT_EQ(param->m_motEvent.keyEnable3, 0);
    // With the lock the second flag survives.
    param->m_motEvent.cancelLock = 1;
    param->m_motEvent.keyEnable2 = 1;
    ASSERT_TRUE(Send("OnEventMotCancel"_h, Delivery({I(1), I(2)})));
    EXPECT_EQ(param->m_motEvent.keyEnable2, 1);
}

// A motion's battle-control stop is the request the super-mode shot's pass takes, as the script
// command leaves it.
TEST_F(MotEventHandlerTest, ABattleControlStopLeavesTheSuperModeShotsRequest) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    EXPECT_FALSE(Send("OnEventBtlCtrlStop"_h, Delivery({I(6), I(1)})));  // all three needed
    EXPECT_EQ(battle->m_superMode.pending, 0u);
    ASSERT_TRUE(Send("OnEventBtlCtrlStop"_h, Delivery({I(6), I(0), I(1)})));
    EXPECT_EQ(battle->m_superMode.sideMask, 6u);
    EXPECT_EQ(battle->m_superMode.protect, 0u);
    EXPECT_EQ(battle->m_superMode.hold, 1u);
    EXPECT_EQ(battle->m_superMode.pending, 1u);
    SetBattleManager(previous);
}

TEST_F(MotEventHandlerTest, EventsWithoutWhatTheyActOnOrWithTooFewParametersRefuse) {
    struct Case {
        const char* event;
        std::vector<ParamValue> params;
    };
    // No field world, battle, camera component or hold list here: nothing may be reached.
    const Case refused[] = {
        {"OnEventCamaraShake", {I(0), F(0.3f), I(1), I(2), I(3)}},  // neither 3 nor 8 parameters
        {"OnEventCamaraShake", {}},
        {"OnEventCamaraPickup", {}},
        {"OnEventCamaraOffset", {I(0), F(1.0f), F(1.0f), I(1), F(1.0f), F(1.0f), I(1)}},  // no field object
        {"OnEventSlow", {F(0.2f), F(0.1f), F(0.0f)}},
        {"OnEventSlow", {F(0.2f)}},
        {"OnEventMotionBlur", {F(1.0f)}},
        {"OnEventChangeLookAtPreset", {I(0), ParamValue::Text("face")}},  // no look-at component
        {"OnEventBtlNoDeath", {I(1)}},
        {"OnEventDeleteBattleChara", {}},
        {"OnEventAddStatus", {I(3)}},
        {"OnEventBtlCtrlStop", {I(1), I(1), I(1)}},
        {"OnEventHit", {I(0)}},
        {"OnEventCreateHitCmdObj", {ParamValue::Text("COL_NAME"), ParamValue::Text("cmd_hit")}},
        {"OnEventUpdateMeshGroup", {}},
        {"OnEventSEPlay", {I(0)}},
        {"OnEventFoot", {}},
        {"OnEventChangeTempMapBitFlg", {}},
        {"OnEventVisibleMeshHold", {}},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Send(varo::CalcNameHash(c.event), Delivery(c.params))) << c.event << " " << c.params.size();
    }
    // Events that have nothing to do still answer true.
    const Case tolerated[] = {
        {"OnEventVisibleMesh", {}}, {"OnEventDown", {}}, {"OnEventSetInitPose", {}}, {"OnEventRemoveAbsorbFunya", {}},
    };
    for (const Case& c : tolerated) EXPECT_TRUE(Send(varo::CalcNameHash(c.event), Delivery(c.params))) << c.event;
    // The foot of limbs 0 and 1 is remembered; another limb leaves it.
    param->m_footSide = 0;
    EXPECT_TRUE(Send("OnEventFoot"_h, Delivery({I(1)})));
    EXPECT_EQ(param->m_footSide, 1);
    EXPECT_TRUE(Send("OnEventFoot"_h, Delivery({I(4)})));
    EXPECT_EQ(param->m_footSide, 1);
}

TEST(MotionBlurKeyWeightTest, StrongestInTheMiddleBaseAtTheEndsAndNeverOutsideZeroToOne) {
    struct Case {
        float current, start, end, weight;
    };
    const Case cases[] = {
        {0.2f, 0.2f, 0.6f, 0.0f}, {0.4f, 0.2f, 0.6f, 1.0f}, {0.6f, 0.2f, 0.6f, 0.0f}, {0.3f, 0.2f, 0.6f, 0.75f},
        {0.9f, 0.2f, 0.6f, 0.0f},  // past the key: its end
        {0.1f, 0.2f, 0.6f, 0.0f},  // before it: its start
        {0.5f, 0.5f, 0.5f, 1.0f},  // a point key has no range to divide by
        {0.5f, 0.6f, 0.2f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MotionBlurKeyWeight(c.current, c.start, c.end), c.weight, 1e-5f) << c.current << " " << c.start;
    }
}

// The effect event's code list: each code with its values, defaults where a code is missing, the
// rotation in degrees as radians, unknown codes passed one at a time, and a code whose values
// the list lacks ending it.
TEST_F(MotEventHandlerTest, TheEffectCodeListReadsEachCodeWithItsValues) {
    struct Case {
        const char* what;
        std::vector<ParamValue> params;
        std::function<void(const MotEventEffectParams&)> check;
    };
    const Case cases[] = {
        {"defaults", {I(0), ParamValue::Text("ef01")},
         [](const MotEventEffectParams& p) {
             EXPECT_EQ(p.effectId, "ef01"_h);
             EXPECT_EQ(p.followPosition, 1);
             EXPECT_EQ(p.followRotation, 1);
             EXPECT_EQ(p.followScale, 1);
             EXPECT_FLOAT_EQ(p.scale[1], 1.0f);
             EXPECT_FALSE(p.hasRequiredChara);
         }},
        {"nodes, follow, offset, rotation and scale",
         {I(2), ParamValue::Text("hand"), I(1), ParamValue::Text("tip"), I(3), I(2), I(4), I(0), I(5), I(7),
          I(6), F(1.0f), F(2.0f), F(3.0f), I(8), F(90.0f), F(0.0f), F(-180.0f), I(9), F(2.0f), F(1.0f),
          F(0.5f)},
         [](const MotEventEffectParams& p) {
             EXPECT_EQ(p.attachNode, "hand"_h);
             EXPECT_EQ(p.playNode, "tip"_h);
             EXPECT_EQ(p.followPosition, 2);
             EXPECT_EQ(p.followRotation, 0);
             EXPECT_EQ(p.followScale, 7);
             EXPECT_FLOAT_EQ(p.offset[2], 3.0f);
             EXPECT_NEAR(p.rotation[0], 1.5707963f, 1e-6f);
             EXPECT_NEAR(p.rotation[2], -3.1415926f, 1e-5f);
             EXPECT_FLOAT_EQ(p.scale[0], 2.0f);
             EXPECT_FLOAT_EQ(p.scale[2], 0.5f);
         }},
        {"stored codes pass over their values, unknown codes one at a time",
         {I(10), F(0.0f), I(18), I(0), I(5), I(99), I(0), I(0x44), I(14), I(7), I(15), I(1)},
         [](const MotEventEffectParams& p) {
             EXPECT_EQ(p.effectId, 0x44u);
             EXPECT_TRUE(p.hasRequiredChara);
             EXPECT_EQ(p.requiredCharaId, 7);
             EXPECT_TRUE(p.battleCommand);
         }},
        {"a truncated vector ends the list", {I(0), I(5), I(6), F(1.0f), F(2.0f)},
         [](const MotEventEffectParams& p) {
             EXPECT_EQ(p.effectId, 5u);
             EXPECT_FLOAT_EQ(p.offset[0], 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delivery d(c.params);
        c.check(ReadMotEventEffectParams(MakeMotEventCall(owner, d.Args(), 4)));
    }
}

// The effect, part and Funya events refuse what they cannot reach: no effect id, no effect
// controller to play it, a battle character or command that is not there.
TEST_F(MotEventHandlerTest, EffectPartAndFunyaEventsWithoutWhatTheyNeedRefuse) {
    struct Case {
        const char* event;
        std::vector<ParamValue> params;
    };
    const Case refused[] = {
        {"OnEventEffect", {}},
        {"OnEventEffect", {I(3), I(2)}},  // no effect id
        {"OnEventEffect", {I(0), I(0x51)}},  // the do-nothing controller plays nothing
        {"OnEventEffect", {I(0), I(0x51), I(14), I(3)}},  // for a battle character, none here
        {"OnEventEffect", {I(0), I(0x51), I(15), I(1)}},  // a battle command effect
        {"OnEventCharaPartsEnbale", {I(1)}},
        {"OnEventCharaPartsHeal", {I(1)}},
        {"OnEventCharaPartsMainTarget", {I(1), I(1)}},
        {"OnEventCharaPartsDisableBreak", {I(1), I(1)}},
        {"OnEventCharaPartsNoHpChange", {I(1), I(1)}},
        {"OnEventBreakParts", {I(1), I(0), I(2), I(0)}},
        {"OnEventSupriseFunya", {}},
        {"OnEventDeleteAbsorbFunya", {}},
        {"OnEventAbsorbFunya", {F(2.0f)}},  // no running command
        {"OnEventStaratAbsorpFunya", {}},
        {"OnEventRemoveFunya", {I(0)}},  // no running command
        {"OnEventMiasmaSet", {I(1)}},  // no battle character
        {"OnEventBulletPreShotAttach", {I(1)}},  // no action parameters
        {"OnEventBulletInertia", {F(1.0f), F(2.0f)}},
        {"OnEventBulletInertiaVec", {}},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Send(varo::CalcNameHash(c.event), Delivery(c.params))) << c.event << " " << c.params.size();
    }
}

// The keyword list of the keyword-chosen command effects: values taken with their keywords, an
// "OFFSET_ROT" lacking one of its three values standing alone, bare flags and unknown words
// passed over one at a time.
TEST_F(MotEventHandlerTest, CommandEffectKeywordsReadWithTheirValues) {
    struct Case {
        std::vector<ParamValue> params;
        uint32_t effectId, choice;
        float rotY;
        bool trance, reissue, angry;
    };
    const ParamValue cmdId = ParamValue::Text("CMD_ID");
    const ParamValue rot = ParamValue::Text("OFFSET_ROT");
    const Case cases[] = {
        {{cmdId, I(7)}, 7, 0, 0.0f, false, false, false},
        {{rot, F(0.0f), F(90.0f), F(0.0f), cmdId, I(3)}, 3, 0, 1.5707964f, false, false, false},
        // Only two values left: the bare keyword, its values passed over.
        {{cmdId, I(5), rot, F(10.0f), F(20.0f)}, 5, 0, 0.0f, false, false, false},
        {{ParamValue::Text("IS_TRANCE"), I(1), ParamValue::Text("IS_REISSUE"), ParamValue::Text("CHOICE_CMD_ID"), I(9)},
         0, 9, 0.0f, true, true, false},
        {{ParamValue::Text("other"), ParamValue::Text("IS_ANGRY"), ParamValue::Text("IS_TRANCE"), I(0)},
         0, 0, 0.0f, false, false, true},
        {{cmdId}, 0, 0, 0.0f, false, false, false},  // a keyword without its value ends the list
    };
    for (const Case& c : cases) {
        Delivery d(c.params);
        const MotEventCmdEffKeywords keys = ParseMotEventCmdEffKeywords(MakeMotEventCall(owner, d.Args(), 4));
        EXPECT_EQ(keys.effectId, c.effectId) << c.params.size();
        EXPECT_EQ(keys.choiceCmdId, c.choice) << c.params.size();
        EXPECT_NEAR(keys.offsetRotation[1], c.rotY, 1e-5f) << c.params.size();
        EXPECT_EQ(keys.trance, c.trance) << c.params.size();
        EXPECT_EQ(keys.reissue, c.reissue) << c.params.size();
        EXPECT_EQ(keys.angry, c.angry) << c.params.size();
    }
}

// Without a battle, a command or a battle character the command-effect events reach nothing.
TEST_F(MotEventHandlerTest, CommandEffectEventsWithoutACommandRefuse) {
    const char* const events[] = {"OnEventPlayCmdEffect", "OnEventPlayCmdBulletEffect", "OnEventPlayCmdEffectOffsetRot",
                                  "OnEventPlayCmdEffectBulletByCmdId", "OnEventPlayCmdEffExecution",
                                  "OnEventPlayCmdObjModel"};
    for (const char* event : events) {
        EXPECT_FALSE(Send(varo::CalcNameHash(event), Delivery({F(0.0f), F(0.0f), F(0.0f), I(1)}))) << event;
        EXPECT_FALSE(Send(varo::CalcNameHash(event), Delivery({F(0.0f), F(0.0f), F(0.0f), I(1)}), bare)) << event;
    }
    // A manual command object is asked of the battle character of a character with actions only.
    EXPECT_FALSE(Send("OnEventCreateManualCmdObj"_h, Delivery({I(2), I(5), I(9)})));
    EXPECT_TRUE(Send("OnEventCreateManualCmdObj"_h, Delivery({I(2), I(5), I(9)}), bare));
}

// A hit key of a model command object's own motion marks its hit started and switched on; an
// object that is neither a character, a command effect nor a command model has nothing to hit with.
TEST_F(MotEventHandlerTest, AHitKeyOfACommandModelSwitchesItsHitOn) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    auto* model = dynamic_cast<CBattleCmdObjModelParam*>(bare->FindProperty("CBattleCmdObjModelParam"_h, true));
    ASSERT_NE(model, nullptr);
    model->m_cmdId = "cmd_model"_h;
    EXPECT_TRUE(Send("OnEventHit"_h, Delivery({I(0)}), bare));
    EXPECT_EQ(model->m_hitStarted, 1u);
    EXPECT_EQ(model->m_hitEnable, 1u);
    EXPECT_FALSE(Send("OnEventHit"_h, Delivery({I(0)}), Make("plain")));
    SetBattleManager(previous);
}

// The dynamic boxes follow the key's flag only where the character already has them, and the
// event never answers true; the always-effect tag and the fade need their parameters as stated.
TEST_F(MotEventHandlerTest, DynamicBoxesTagsAndFadesTakeTheirParameters) {
    EXPECT_FALSE(Send("OnEventColDynamic"_h, Delivery({I(1)})));
    EXPECT_EQ(owner->FindProperty("CColDynamic"_h, false), nullptr);  // none is made
    CColDynamic* boxes = FindOrAddColDynamic(owner);
    ASSERT_NE(boxes, nullptr);
    boxes->SetEnable(true);
    EXPECT_FALSE(Send("OnEventColDynamic"_h, Delivery({I(0)})));
    EXPECT_FALSE(boxes->GetEnable());
    EXPECT_FALSE(Send("OnEventColDynamic"_h, Delivery({I(2)})));  // only 1 enables
    EXPECT_FALSE(boxes->GetEnable());
    EXPECT_FALSE(Send("OnEventColDynamic"_h, Delivery({I(1)})));
    EXPECT_TRUE(boxes->GetEnable());
    EXPECT_FALSE(Send("OnEventColDynamic"_h, Delivery()));  // no flag: unchanged
    EXPECT_TRUE(boxes->GetEnable());

    EXPECT_FALSE(Send("OnEventEffectAlwaysTag"_h, Delivery()));
    EXPECT_TRUE(Send("OnEventEffectAlwaysTag"_h, Delivery({I(-3)})));  // asserts nothing
    EXPECT_TRUE(Send("OnEventEffectAlwaysTag"_h, Delivery({I(70)})));

    EXPECT_EQ(FindCharaFadeComponent(owner), nullptr);
    EXPECT_TRUE(Send("OnEventObjEffectFade"_h, Delivery()));  // the component, but no fade
    CCharaFadeComponent* fade = FindCharaFadeComponent(owner);
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_TRUE(Send("OnEventObjEffectFade"_h, Delivery({I(0), ParamValue::Text("quick"), F(0.5f)})));

    // A status visual needs the owner's status component and a visual that starts.
    EXPECT_FALSE(Send("OnEventStatusEffect"_h, Delivery({I(0), ParamValue::Text("poison")})));
    ASSERT_NE(FindOrAddStatusEffComponent(owner, true), nullptr);
    EXPECT_FALSE(Send("OnEventStatusEffect"_h, Delivery({I(0), ParamValue::Text("no_such_visual")})));
}

// A wind key puts a source at its owner, keyed by the owner; the same key again moves it and
// starts its age over instead of adding a second. Direction kind 5 blows the way the owner faces.
// Fewer than eight parameters, or an owner with action parameters but no character parameters,
// add nothing.
TEST_F(MotEventHandlerTest, AWindKeyAddsOneSourceAtItsOwnerAndMovesItWhenSentAgain) {
    ASSERT_TRUE(CMapWindManager::InitWindList());
    struct Cleanup {
        ~Cleanup() { CMapWindManager::ReleaseWinds(); }
    } cleanup;
    bare->SetLocalPos(varo::TVector3(2.0f, 1.0f, -3.0f));
    bare->SetLocalRot(varo::TVector4(0.0f, 1.5707964f, 0.0f, varo::CObject::kEulerMarker));
    // Strength 4, a cylinder 3 wide and 2 high, life 1.5, no variation, facing the owner's way.
    const std::vector<ParamValue> facing = {F(4.0f), I(1), F(3.0f), F(2.0f), F(3.0f), F(1.5f), F(0.0f), I(5)};
    EXPECT_FALSE(Send("OnEventWindSet"_h, Delivery({F(4.0f), I(1), F(3.0f)}), bare));
    EXPECT_EQ(CMapWindManager::GetList().GetCount(), 0u);
    EXPECT_FALSE(Send("OnEventWindSet"_h, Delivery(facing)));  // action parameters, no character
    ASSERT_TRUE(Send("OnEventWindSet"_h, Delivery(facing), bare));
    ASSERT_EQ(CMapWindManager::GetList().GetCount(), 1u);
    char name[32];
    std::snprintf(name, sizeof name, "wind_status_%08u", static_cast<uint32_t>(bare->GetNameCrc()));
    CMapWindManager::SETTING_WIND_INFO* wind = CMapWindManager::FindWind(varo::CalcNameHash(name));
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->position[0], 2.0f);
    EXPECT_FLOAT_EQ(wind->position[2], -3.0f);
    EXPECT_FLOAT_EQ(wind->strength, 4.0f);
    EXPECT_FLOAT_EQ(wind->life, 1.5f);
    EXPECT_EQ(wind->kind, 1);
    EXPECT_EQ(wind->flags, 1);  // kind 5 blows one fixed way
    EXPECT_NEAR(wind->direction[0], 1.0f, 1e-5f);  // a quarter turn about y: +z becomes +x
    EXPECT_NEAR(wind->direction[2], 0.0f, 1e-5f);

    wind->age = 0.75f;
    bare->SetLocalPos(varo::TVector3(5.0f, 1.0f, 0.0f));
    ASSERT_TRUE(Send("OnEventWindSet"_h, Delivery(facing), bare));
    EXPECT_EQ(CMapWindManager::GetList().GetCount(), 1u);
    wind = CMapWindManager::FindWind(varo::CalcNameHash(name));
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->position[0], 5.0f);
    EXPECT_FLOAT_EQ(wind->age, 0.0f);

    // Another owner with a direction of its own, normalised.
    varo::CObject* vent = Make("vent");
    ASSERT_TRUE(Send("OnEventWindSet"_h,
                     Delivery({F(1.0f), I(0), F(1.0f), F(1.0f), F(1.0f), F(-1.0f), F(0.0f), I(1), F(0.0f), F(3.0f), F(4.0f)}),
                     vent));
    EXPECT_EQ(CMapWindManager::GetList().GetCount(), 2u);
    std::snprintf(name, sizeof name, "wind_status_%08u", static_cast<uint32_t>(vent->GetNameCrc()));
    wind = CMapWindManager::FindWind(varo::CalcNameHash(name));
    ASSERT_NE(wind, nullptr);
    EXPECT_NEAR(wind->direction[1], 0.6f, 1e-5f);
    EXPECT_NEAR(wind->direction[2], 0.8f, 1e-5f);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A motion key starts a map gimmick: "startGimmick" with the key's gimmick id, the value its mode
// picks and the owner's handle, which the gimmick's script reads from its "MessageArgs".
// The parameter sets and the gimmick list take their memory from area 19 as well.
class MotEventGimmickTest : public MotEventHandlerTest {
protected:
    varo::test::AllocatorTableScope m_areas{&m_alloc, {kArea, 19}};
};

TEST_F(MotEventGimmickTest, AMapGimmickStartKeySendsTheValueItsModePicks) {
    ASSERT_TRUE(varo::InitCustomParamCtrl(16, 4));
    varo::ICustomParamCtrl* previousCtrl = varo::SetCustomParamCtrl(&varo::GetCustomParamCtrlInstance());
    struct Cleanup {
        varo::ICustomParamCtrl* previous;
        ~Cleanup() {
            TermMapGimmickManager();
            varo::SetCustomParamCtrl(previous);
            varo::TermCustomParamCtrl();
        }
    } cleanup{previousCtrl};
    varo::CObject* lever = Make("lever");
    varo::ICustomParamCtrl& params = *varo::GetCustomParamCtrl();
    const uint32_t args = params.AddParam("MessageArgs", params.FindOrCreateSet("lever"));
    ASSERT_NE(args, 0u);
    ASSERT_TRUE(InitMapGimmickManager());
    ASSERT_NE(AddMapGimmick("lever_a"_h, lever->GetSearchHandle(), "lever"), 0u);
    auto sent = [&] {
        uint32_t values[2];
        std::memcpy(values, params.GetParam(args)->m_pValue, sizeof values);
        return std::vector<uint32_t>{values[0], values[1]};
    };
    const uint32_t self = owner->GetSearchHandle();
    struct Case {
        std::vector<ParamValue> params;
        uint32_t value;
    };
    param->m_motEvent.mapAreaValue = 7;
    const Case cases[] = {
        {{ParamValue::UInt("lever_a"_h), ParamValue::UInt("VISIBLE"_h)}, 1},  // no value given: 1
        {{ParamValue::UInt("lever_a"_h), ParamValue::UInt("VISIBLE"_h), I(5)}, 5},
        {{ParamValue::UInt("lever_a"_h), ParamValue::UInt("MAP_AREA"_h)}, 7},  // the action's map area
        {{ParamValue::UInt("lever_a"_h), ParamValue::UInt("AREA_POINT"_h), I(3)}, 3},
        {{ParamValue::UInt("lever_a"_h), ParamValue::UInt("OTHER"_h), I(9)}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Send("OnEventMapGimickStart"_h, Delivery(c.params)));
        EXPECT_EQ(sent(), (std::vector<uint32_t>{c.value, self})) << c.value;
    }
    // The map area's temporary byte flag below 2 keeps the gimmick from being told.
    param->m_motEvent.mapAreaValue = 8;
    param->m_motEvent.mapAreaIndex = 1;
    EXPECT_TRUE(Send("OnEventMapGimickStart"_h, Delivery({ParamValue::UInt("lever_a"_h), ParamValue::UInt("MAP_AREA"_h),
                                                          ParamValue::UInt("area0_flag"_h),
                                                          ParamValue::UInt("area1_flag"_h)})));
    EXPECT_EQ(sent(), (std::vector<uint32_t>{0, self}));
    // Without the action's parameters or a gimmick id nothing is sent.
    EXPECT_FALSE(Send("OnEventMapGimickStart"_h, Delivery({ParamValue::UInt("lever_a"_h)}), bare));
    EXPECT_FALSE(Send("OnEventMapGimickStart"_h, Delivery()));
}

}  // namespace
}  // namespace vesk
