// The event's own effects: a registered name plays its effect with the followed object, bone and
// stage motions it was registered with (an unknown start stage is the first), an attached one is
// kept playing, a state change rewrites the stages and the stage played, and a delete removes the
// effect and the name from the part; bad arguments and unknown names answer 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <initializer_list>

#include "engine/foundation/hash.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/effect/shared_effect_params.h"
#include "game/world/game_world.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Records the last play request on its way to the fake controller.
class EvEffRecordingEffects final : public varo::IEffectController {
public:
    EvEffRecordingEffects() { varo::SetEffectController(this); }
    ~EvEffRecordingEffects() override { varo::SetEffectController(&inner); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        last = request;
        return inner.CreateEffect(request);
    }
    varo::CObject* GetEffectObject(uint32_t handle) override { return inner.GetEffectObject(handle); }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        return inner.GetEffectComponent(handle);
    }
    void SetFadeOut(uint32_t handle, float seconds) override { inner.SetFadeOut(handle, seconds); }

    test::FakeEffects inner;
    varo::EFFECT_PLAY_PARAM last;
};

class EventEffectCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
    }
    void TearDown() override {
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
    }
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    uint8_t Run(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        return DispatchEventCommands(Cmd(hash, args), nullptr, 0);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }
    EvObjInfo* Object(const char* name) { return FindEventObjectByKey(m_player, varo::CalcNameHash(name)); }
    void RegisterFull() {
        ASSERT_EQ(Run("CMND_EV_REGIST_EVENT_EFFECT"_h,
                      {T("fx"), T("ef_fire"), T("chr01"), T("hand"), T("in"), T("loop"), T("out")}),
                  1);
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {35, 7}};
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    EvEffRecordingEffects m_effects;
};

TEST_F(EventEffectCommands, ARegisteredEffectPlaysWithWhatItWasRegisteredWith) {
    RegisterFull();
    ASSERT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("fx"), I(0), I(3)}), 1);
    const varo::EFFECT_PLAY_PARAM& played = m_effects.last;
    EXPECT_EQ(played.effectId, "ef_fire"_h);
    EXPECT_EQ(played.attachTarget, "chr01"_h);
    EXPECT_EQ(played.attachBone, "hand"_h);
    EXPECT_EQ(played.stages[0].motionHash, "in"_h);
    EXPECT_EQ(played.stages[1].motionHash, "loop"_h);
    EXPECT_EQ(played.stages[2].motionHash, "out"_h);
    EXPECT_EQ(played.startStage, 0);  // mode 3 is no stage
    const EvObjInfo* info = Object("fx");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(m_effects.GetEffectComponent(info->target), nullptr);
    EXPECT_EQ(info->refresh, 0);

    // Fewer names keep the follow target and the stages empty; mode 2 starts at the end stage.
    ASSERT_EQ(Run("CMND_EV_REGIST_EVENT_EFFECT"_h, {T("fx2"), T("ef_ice"), T("chr01")}), 1);
    ASSERT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("fx2"), I(1), I(2)}), 1);
    EXPECT_EQ(m_effects.last.attachTarget, 0u);
    EXPECT_EQ(m_effects.last.stages[0].motionHash, 0u);
    EXPECT_EQ(m_effects.last.startStage, 2);
}

TEST_F(EventEffectCommands, AnAttachedEffectIsKeptPlayingUntilItIsDeleted) {
    RegisterFull();
    ASSERT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("fx"), I(1)}), 1);
    EvObjInfo* info = Object("fx");
    ASSERT_NE(info, nullptr);
    const uint32_t handle = info->target;
    EventObjects::RefreshTrackedEffects(m_player);
    EXPECT_EQ(std::count(m_effects.inner.fadedOut.begin(), m_effects.inner.fadedOut.end(), handle), 1);

    // Without the delete flag the effect stays but is no longer held.
    ASSERT_EQ(Run("CMND_EV_DELETE_EVENT_EFFECT"_h, {T("fx")}), 1);
    EXPECT_EQ(info->refresh, 0);
    EventObjects::RefreshTrackedEffects(m_player);
    EXPECT_EQ(std::count(m_effects.inner.fadedOut.begin(), m_effects.inner.fadedOut.end(), handle), 1);
    ASSERT_NE(Object("fx"), nullptr);

    ASSERT_EQ(Run("CMND_EV_DELETE_EVENT_EFFECT"_h, {T("fx"), I(1)}), 1);
    EXPECT_EQ(Object("fx"), nullptr);  // unlinked from the part's list
    EXPECT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("fx")}), 0);
    RegisterFull();  // the name is free again
}

TEST_F(EventEffectCommands, AStateChangeRewritesTheStagesAndPlaysTheStage) {
    RegisterFull();
    ASSERT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("fx")}), 1);
    varo::CEffectObjComponent* effect = m_effects.GetEffectComponent(Object("fx")->target);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(Run("CMND_EV_CHANGE_EVENT_EFFECT_STATE"_h, {T("fx"), I(1), T("a"), I(77), T("c")}), 1);
    EXPECT_EQ(effect->GetStage(0).motionHash, "a"_h);
    EXPECT_EQ(effect->GetStage(1).motionHash, 77u);
    EXPECT_EQ(effect->GetStage(2).motionHash, "c"_h);
    EXPECT_EQ(effect->GetCurrentStage(), 1);
    // A state outside 0..2 with too few values changes nothing.
    ASSERT_EQ(Run("CMND_EV_CHANGE_EVENT_EFFECT_STATE"_h, {T("fx"), I(5), T("x")}), 1);
    EXPECT_EQ(effect->GetCurrentStage(), 1);
    EXPECT_EQ(effect->GetStage(0).motionHash, "a"_h);
}

TEST_F(EventEffectCommands, MissingArgumentsAndObjectsAnswerZero) {
    EXPECT_EQ(Run("CMND_EV_REGIST_EVENT_EFFECT"_h, {T("fx")}), 0);
    EXPECT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("nobody")}), 0);
    EXPECT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {}), 0);
    EXPECT_EQ(Run("CMND_EV_CHANGE_EVENT_EFFECT_STATE"_h, {T("nobody"), I(0)}), 0);
    EXPECT_EQ(Run("CMND_EV_DELETE_EVENT_EFFECT"_h, {T("nobody"), I(1)}), 0);
    EXPECT_EQ(Run("CMND_EV_SET_WATER_WET_EFFECT"_h, {T("nobody"), varo::ParamValue::Float(2.0f)}), 0);
    // A name taken by another kind is no event effect.
    ASSERT_NE(RegisterEventObject(m_player, "map", kEventObjectMap, 3, 1), 0u);
    EXPECT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("map")}), 0);
    // A name the part cannot take leaves the event going.
    EXPECT_EQ(Run("CMND_EV_REGIST_EVENT_EFFECT"_h, {T("map"), T("ef")}), 1);
    // A refused play stores no handle.
    RegisterFull();
    m_effects.inner.refuse = true;
    EXPECT_EQ(Run("CMND_EV_PLAY_EVENT_EFFECT"_h, {T("fx")}), 0);
    EXPECT_EQ(Object("fx")->target, 0u);
}

// The point and chase switches each move their own bit of both draw masks; without a world they
// change nothing and the event goes on.
TEST_F(EventEffectCommands, PointAndChaseSwitchesMoveTheirOwnBitOfBothDrawMasks) {
    EXPECT_EQ(Run("CMND_EV_SET_DRAW_POINT_EFFECT"_h, {I(0)}), kEventResultDone);  // no world
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    uint8_t (&masks)[kMapEffectDrawMaskCount] = world->GetSceneState().mapEffectDrawMasks;
    const uint8_t both = kMapEffectDrawPoint | kMapEffectDrawChase;
    struct Case {
        uint32_t command;
        int32_t on;
        uint8_t expected;
    };
    for (const Case c : {Case{"CMND_EV_SET_DRAW_POINT_EFFECT"_h, 0, kMapEffectDrawChase},
                         Case{"CMND_EV_SET_DRAW_CHASE_EFFECT"_h, 0, 0},
                         Case{"CMND_EV_SET_DRAW_POINT_EFFECT"_h, 5, kMapEffectDrawPoint},
                         Case{"CMND_EV_SET_DRAW_CHASE_EFFECT"_h, 1, both}}) {
        EXPECT_EQ(Run(c.command, {I(c.on)}), kEventResultDone);
        EXPECT_EQ(masks[0], c.expected);
        EXPECT_EQ(masks[1], c.expected);
    }
    SetScnGameWorld(previous);
}

// The shadow direction is stored normalised, with the values after it only as far as they are
// given; too few arguments or a zero direction are refused and change nothing.
TEST_F(EventEffectCommands, TheShadowDirectionIsNormalisedAndAZeroDirectionIsRefused) {
    SHARED_EFFECT_PARAMS& block = GetSharedEffectParams();
    const SHARED_EFFECT_PARAMS saved = block;
    const auto f = [](float v) { return varo::ParamValue::Float(v); };
    const auto x = [&]() {
        float v = 0.0f;
        std::memcpy(&v, &block.header, sizeof v);
        return v;
    };
    block.mapTypeValues[2] = 9.0f;
    EXPECT_EQ(Run("CMND_EV_SET_PROJ_EFF_LSPSM"_h, {f(3.0f), I(0), f(4.0f), f(7.0f), f(8.0f)}), kEventResultDone);
    EXPECT_FLOAT_EQ(x(), 0.6f);
    EXPECT_FLOAT_EQ(block.scale, 0.0f);
    EXPECT_FLOAT_EQ(block.offset, 0.8f);
    EXPECT_FLOAT_EQ(block.mapTypeValues[0], 7.0f);
    EXPECT_FLOAT_EQ(block.mapTypeValues[1], 8.0f);
    EXPECT_FLOAT_EQ(block.mapTypeValues[2], 9.0f);  // not given: kept
    const SHARED_EFFECT_PARAMS before = block;
    EXPECT_EQ(Run("CMND_EV_SET_PROJ_EFF_LSPSM"_h, {f(0.0f), f(0.0f), f(0.0f), f(1.0f)}), kEventResultRefused);
    EXPECT_EQ(Run("CMND_EV_SET_PROJ_EFF_LSPSM"_h, {f(1.0f), f(0.0f)}), kEventResultRefused);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
    block = saved;
}

}  // namespace
}  // namespace vesk
