// The event commands that flip the event's and the field's switches and play effects at the
// field's named effect points: the virtual viewport (for this event, or also as where later events
// start), the character-control switch, the light character (only an event character with a field
// object), effects at a point, at a position or at the origin, a point then knowing its effect
// until it is stopped, and effects that fly from one named point to another.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_lookup.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/effect/event_eff_move_component.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Fixture that puts its own event player and game world in place of the global ones and hands the
// former ones back afterwards. The commands reach both only through those globals, so a test
// checks a command by reading the world's scene state, the pipeline's viewport fields or the
// effects left alive.
class EventSwitchCmds : public ::testing::Test {
protected:
    void SetUp() override {
        previousPlayer = GetEventPlayer();
        SetEventPlayer(&player);
        ASSERT_TRUE(player.Init());
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        ResetViewport();
    }
    // Undoes SetUp while the world still exists: the player is terminated first, and the former
    // world is registered again before this one is destroyed, so the global does not point at a
    // freed world.
    void TearDown() override {
        ResetViewport();
        player.Term();
        SetEventPlayer(previousPlayer);
        SetScnGameWorld(previousWorld);
        world.reset();
    }
    // The render pipeline is global and outlives the fixture, so both fields are cleared before
    // and after a test; a base left at 1 would otherwise leak into the next one.
    static void ResetViewport() {
        varo::GetRenderPipeline().m_viewportMode = 0;
        varo::GetRenderPipeline().m_viewportModeBase = 0;
    }
    // Dispatches one command with no track and skip mode off, and returns its raw result: the
    // tests expect 1 from a command that finishes and 0 from one that refuses.
    static uint8_t Run(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, nullptr, 0);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }
    // Overwrites one entry of the world's point tables, with no effect active on it (handle 0).
    // The returned reference points into the scene state, so it shows what later commands write
    // there and is valid only as long as the world.
    FIELD_POINT_EFFECT& AddPoint(uint32_t table, uint32_t index, const char* name, float x, float y, float z) {
        FIELD_POINT_EFFECT& point = world->GetSceneState().pointEffects[table][index];
        point = FIELD_POINT_EFFECT{{x, y, z}, varo::CalcNameHash(name), 0};
        return point;
    }

    // Members are destroyed in reverse order, so the allocator and its table scope must stay
    // declared ahead of the player and the world, which then go first.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {35, 7}};
    CEventPlayer player;
    CEventPlayer* previousPlayer = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
};

TEST_F(EventSwitchCmds, TheViewportChangesTheEventAndOnlyAGlobalChangeCarriesToLaterEvents) {
    // The two command arguments, then the expected mode of the running event and the expected base
    // for later ones.
    struct Case {
        int32_t on, global;
        uint8_t event, base;
    };
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    // A number other than 0 counts as on and is stored as 1: {5, 1} gives mode 1 and base 1, while
    // {1, 0} sets the mode and leaves the base at 0.
    for (const Case c : {Case{1, 0, 1, 0}, Case{5, 1, 1, 1}, Case{0, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.on << "," << c.global);
        ResetViewport();
        EXPECT_EQ(Run("CMND_EV_SET_VIRTUAL_VIEWPORT_MODE"_h, {I(c.on), I(c.global)}), 1);
        EXPECT_EQ(pipeline.m_viewportMode, c.event);
        EXPECT_EQ(pipeline.m_viewportModeBase, c.base);
    }
    // The next event starts from the base, whatever the last one was left with, and an event's
    // own change ends with it.
    pipeline.m_viewportModeBase = 1;
    // Mode and base are made to differ, so the 1 read after Start can only have come from the
    // base.
    pipeline.m_viewportMode = 0;
    player.Start("ev_next"_h);
    EXPECT_EQ(pipeline.m_viewportMode, 1);
    EXPECT_EQ(Run("CMND_EV_SET_VIRTUAL_VIEWPORT_MODE"_h, {I(0), I(0)}), 1);
    player.End();
    EXPECT_EQ(pipeline.m_viewportMode, 1);
}

TEST_F(EventSwitchCmds, TheCharacterControlSwitchIsTheWorlds) {
    // The switch is stored as 0 or 1, so an argument of 3 reads back as 1.
    EXPECT_EQ(Run("CMND_EV_SET_CHARA_CONTROL"_h, {I(3)}), 1);
    EXPECT_EQ(world->GetSceneState().charaControl, 1);
    EXPECT_EQ(Run("CMND_EV_SET_CHARA_CONTROL"_h, {I(0)}), 1);
    EXPECT_EQ(world->GetSceneState().charaControl, 0);
}

TEST_F(EventSwitchCmds, OnlyAnEventCharacterWithAFieldObjectBecomesTheLightCharacter) {
    MAP_OBJECT_DESC desc;
    desc.name = "hero";
    const uint32_t hero = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(RegisterEventObject(player, "hero", kEventObjectChara, hero, 0), 0u);
    // "ghost" is a character whose object handle is 0, and "town" has a handle but is registered
    // as a map; each fails one of the two conditions.
    ASSERT_NE(RegisterEventObject(player, "ghost", kEventObjectChara, 0, 0), 0u);
    ASSERT_NE(RegisterEventObject(player, "town", kEventObjectMap, 7, 0), 0u);
    ASSERT_EQ(Run("CMND_EV_SET_LIGHT_CHARA_HDL"_h, {T("hero")}), 1);
    for (const char* refused : {"town", "ghost", "nobody"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Run("CMND_EV_SET_LIGHT_CHARA_HDL"_h, {T(refused)}), 0);
        // A refusal must leave the earlier choice alone, so the handle is still the hero's after
        // each refused name.
        EXPECT_EQ(world->GetSceneState().lightCharaHandle, hero);
    }
    EXPECT_EQ(Run("CMND_EV_SET_LIGHT_CHARA_HDL"_h, {}), 0);
}

TEST_F(EventSwitchCmds, AnEffectPlaysAtItsPointAtAPositionOrAtTheOrigin) {
    test::FakeEffects effects;
    AddPoint(0, 3, "fp_gate", 1.0f, 2.0f, 3.0f);
    FIELD_POINT_EFFECT& well = AddPoint(1, 0, "fp_well", 4.0f, 5.0f, 6.0f);
    struct Case {
        const char* effect;
        // The braced argument lists live exactly as long as the `cases` array they initialize; a
        // Case copied somewhere longer-lived would refer to arrays that are gone.
        std::initializer_list<varo::ParamValue> place;
        varo::TVector3 at;
    };
    // Only a known point name or three numbers give a place. Two numbers or an unknown name still
    // play the effect, but at the origin.
    const Case cases[] = {
        {"ef_well", {T("fp_well")}, {4.0f, 5.0f, 6.0f}},  // the second table is searched too
        {"ef_xyz", {F(7.0f), F(8.0f), F(9.0f)}, {7.0f, 8.0f, 9.0f}},
        {"ef_two", {F(7.0f), F(8.0f)}, {0.0f, 0.0f, 0.0f}},
        {"ef_unknown", {T("fp_none")}, {0.0f, 0.0f, 0.0f}},
        {"ef_bare", {}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        EventCommand command = EventCommand::Make("CMND_EV_PLAY_EFFECT"_h, 0.0f);
        command.Add(T(c.effect));
        for (const varo::ParamValue& a : c.place) command.Add(a);
        ASSERT_EQ(DispatchEventCommands(command, nullptr, 0), 1);
        // Effects of earlier cases are still alive here, so each case uses its own effect name and
        // must find exactly one live handle under it.
        const std::vector<uint32_t> live = effects.LiveOf(varo::CalcNameHash(c.effect));
        ASSERT_EQ(live.size(), 1u);
        const varo::TVector3& at = effects.GetEffectObject(live[0])->GetLocalPos();
        EXPECT_FLOAT_EQ(at.x, c.at.x);
        EXPECT_FLOAT_EQ(at.y, c.at.y);
        EXPECT_FLOAT_EQ(at.z, c.at.z);
    }
    // The point keeps the handle of the effect played there until it is stopped.
    EXPECT_EQ(well.active, effects.LiveOf("ef_well"_h).front());
    // Stopping at an unknown point finishes with 1 and leaves the effect at "fp_well" active.
    EXPECT_EQ(Run("CMND_EV_STOP_FP_EFFCT"_h, {T("fp_none")}), 1);
    EXPECT_NE(well.active, 0u);
    EXPECT_EQ(Run("CMND_EV_STOP_FP_EFFCT"_h, {T("fp_well")}), 1);
    EXPECT_EQ(well.active, 0u);
    // From here the fake effects refuse to play: the command answers 0 and the gate, a known
    // point, keeps handle 0.
    effects.refuse = true;
    EXPECT_EQ(Run("CMND_EV_PLAY_EFFECT"_h, {T("ef_a"), T("fp_gate")}), 0);
    EXPECT_EQ(world->GetSceneState().pointEffects[0][3].active, 0u);
}

TEST_F(EventSwitchCmds, AMovingEffectFliesFromOnePointToTheOtherAndPlaysItsArrival) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);  // the class list
    test::FakeEffects effects;
    // The start is in table 0 and the destination in table 1, so the lookup has to cover both
    // tables within one command.
    AddPoint(0, 0, "fp_from", 1.0f, 0.0f, 0.0f);
    AddPoint(1, 9, "fp_to", 5.0f, 0.0f, 2.0f);
    ASSERT_EQ(Run("CMND_EV_PLAY_MOVE_EFFECT"_h, {T("ef_fly"), T("fp_from"), T("fp_to"), F(2.0f), T("ef_land")}), 1);
    const std::vector<uint32_t> live = effects.LiveOf("ef_fly"_h);
    ASSERT_EQ(live.size(), 1u);
    varo::CObject* object = effects.GetEffectObject(live[0]);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, 1.0f);  // made at the start
    const auto* move = varo::FindComponent<CEventEffMoveComponent>(object);
    ASSERT_NE(move, nullptr);
    // The component sits on the effect's own object and holds that effect's handle, together with
    // the end point, the flight time and the hash of the arrival effect.
    EXPECT_EQ(move->m_effectHandle, live[0]);
    EXPECT_FLOAT_EQ(move->m_end.z, 2.0f);
    EXPECT_FLOAT_EQ(move->m_flightTime, 2.0f);
    EXPECT_EQ(move->m_arrivalEffect, "ef_land"_h);
    // Without the arrival name the flight lands without one; unknown names fly from the origin.
    ASSERT_EQ(Run("CMND_EV_PLAY_MOVE_EFFECT"_h, {T("ef_short"), T("fp_none"), T("fp_to"), F(1.0f)}), 1);
    const auto* other = varo::FindComponent<CEventEffMoveComponent>(effects.GetEffectObject(effects.LiveOf("ef_short"_h)[0]));
    ASSERT_NE(other, nullptr);
    // Hash 0 stands for no arrival effect.
    EXPECT_EQ(other->m_arrivalEffect, 0u);
    EXPECT_FLOAT_EQ(other->m_start.x, 0.0f);
    effects.refuse = true;
    EXPECT_EQ(Run("CMND_EV_PLAY_MOVE_EFFECT"_h, {T("ef_fly"), T("fp_from"), T("fp_to"), F(2.0f)}), 0);
}

}  // namespace
}  // namespace vesk
