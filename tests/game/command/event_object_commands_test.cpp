// The event commands that place, turn, move and fade a cutscene's characters, through the event
// command tables with a track as the part runs them: the yaw a placement leaves alone (0, or kept
// on a track marked to keep the facing), turns toward a target by the short way, timed moves the
// wait command waits for, and fades clamped or jumping; a name that is no live character is
// refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "game/data/event_resource_config.h"
#include "game/data/game_data_root.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kObjCmdPi = 3.14159265f;
constexpr uint32_t kObjCmdMarker = "CMND_EV_SET_JUMP_TAG"_h;

class EventObjectCmds : public ::testing::Test {
protected:
    void SetUp() override {
        previousPlayer = GetEventPlayer();
        SetEventPlayer(&player);
        ASSERT_TRUE(player.Init());
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        hero = AddChara("hero", varo::TVector3(0.0f, 0.0f, 0.0f), 0.25f);
        // A track marked to keep the facing: its command's table record carries the attribute.
        previousRoot = GetGameDataRoot();
        root = std::make_unique<GameDataRoot>();
        root->m_slots[static_cast<uint32_t>(GameDataSlot::EventCmndConfig)] = &commands;
        SetGameDataRoot(root.get());
        attributes = EV_CMND_INFO_DATA{static_cast<int32_t>(kObjCmdMarker), kEventAttrSkipFixRef};
        commands.m_commands.Init(&attributes, 1);
        commands.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(keepTrack.Init(35, 2));
        ASSERT_TRUE(keepTrack.AddCommand(EventCommand::Make(kObjCmdMarker, 0.0f)));
        ASSERT_TRUE(keepTrack.HasAttribute(kEventAttrSkipFixRef));
        ASSERT_TRUE(plainTrack.Init(35, 2));
    }
    void TearDown() override {
        keepTrack.Free();
        plainTrack.Free();
        commands.m_commands.Reset();
        SetGameDataRoot(previousRoot);
        root.reset();
        player.Term();
        SetEventPlayer(previousPlayer);
        SetScnGameWorld(previousWorld);
        world.reset();
    }
    // A live field object registered as an event character; its field handle.
    uint32_t AddChara(const char* name, const varo::TVector3& position, float yaw) {
        MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
        MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(handle);
        object.position = position;
        object.rotation.y = yaw;
        EXPECT_NE(RegisterEventObject(player, name, kEventObjectChara, handle, 0), 0u);
        return handle;
    }
    MapObject& Object(uint32_t handle) { return *world->GetMapObjects().FindMapObjectByHandle(handle); }
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    static uint8_t Run(const EventCommand& command, EventTrack* track = nullptr, uint8_t skip = 0) {
        return DispatchEventCommands(command, track, skip);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }
    const EV_MOVE_INFO* Move(uint32_t kind, uint32_t handle) {
        return player.GetMoves().FindByKey(EV_MOVE_INFO::MakeKey(kind, handle));
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope areas{&alloc, {7, 35}};
    CEventPlayer player;
    CEventPlayer* previousPlayer = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    GameDataRoot* previousRoot = nullptr;
    std::unique_ptr<GameDataRoot> root;
    GDSEventCmndConfig commands;
    EV_CMND_INFO_DATA attributes{};
    EventTrack keepTrack;
    EventTrack plainTrack;
    uint32_t hero = 0;
};

TEST_F(EventObjectCmds, APlacementWithoutAnAngleKeepsTheYawOnlyOnATrackThatSaysSo) {
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("nobody"), F(1), F(2), F(3)})), kEventResultRefused);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(1), F(2), F(3)}), &keepTrack), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).rotation.y, 0.25f);
    EXPECT_FLOAT_EQ(Object(hero).placedPosition.z, 3.0f);
    EXPECT_EQ(Object(hero).placed, 1);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(1), F(2), F(3)}), &plainTrack), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).rotation.y, 0.0f);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(0), F(0), F(0), F(90)}), &plainTrack), kEventResultDone);
    EXPECT_NEAR(Object(hero).rotation.y, kObjCmdPi / 2.0f, 1e-5f);

    // A turn without frames in skip mode sets the yaw at once, in radians, on either track.
    for (EventTrack* track : {&keepTrack, &plainTrack}) {
        ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_ROTY"_h, {T("hero"), F(-90)}), track, 1), kEventResultDone);
        EXPECT_NEAR(Object(hero).rotation.y, -kObjCmdPi / 2.0f, 1e-5f);
        EXPECT_EQ(player.GetMoves().GetCount(), 0u);
        Object(hero).rotation.y = 0.0f;
    }
}

TEST_F(EventObjectCmds, ATurnTowardATargetTakesTheShortWayAtItsOwnPace) {
    const uint32_t other = AddChara("other", varo::TVector3(0.0f, 0.0f, -5.0f), 0.0f);
    Object(hero).rotation.y = 0.1f;  // the target stands (almost) right behind
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_ROTY"_h, {T("hero"), T("other")}), &plainTrack), kEventResultDone);
    const EV_MOVE_INFO* turn = Move(kEventMoveObjectRotation, hero);
    ASSERT_NE(turn, nullptr);
    EXPECT_NEAR(turn->interp.duration, (kObjCmdPi - 0.1f) * 0.14147106f, 1e-4f);
    EXPECT_NEAR(turn->end[1], kObjCmdPi, 1e-4f);  // +pi is nearer to 0.1 than -pi
    EXPECT_EQ(turn->endMotion, "立ち1L"_h);
    RemoveEventMoves(player, hero, kEventMoveObjectRotation);

    // Only the character: toward the party leader.
    world->GetControlledPartySlot().objectHandle = other;
    Object(other).position = varo::TVector3(5.0f, 0.0f, 0.0f);
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_ROTY"_h, {T("hero")}), &plainTrack), kEventResultDone);
    ASSERT_NE(Move(kEventMoveObjectRotation, hero), nullptr);
    EXPECT_NEAR(Move(kEventMoveObjectRotation, hero)->end[1], kObjCmdPi / 2.0f, 1e-4f);
}

TEST_F(EventObjectCmds, ATimedMoveIsWaitedForAndAPlacementEndsIt) {
    const EventCommand wait = Cmd("CMND_EV_WAIT_MOVE_OBJ"_h, {T("hero")});
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultDone);
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_POS"_h, {T("hero"), F(6), F(0), F(0), F(60), I(1)})), kEventResultDone);
    const EV_MOVE_INFO* move = Move(kEventMoveObjectPosition, hero);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->interp.duration, 1.0f);
    EXPECT_FLOAT_EQ(move->end[0], 6.0f);
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultWait);
    EXPECT_TRUE(plainTrack.IsHeld());
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(2), F(0), F(0), F(0)})), kEventResultDone);
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultDone);
    EXPECT_FALSE(plainTrack.IsHeld());
    // Without frames the move is a placement (the yaw kept).
    Object(hero).rotation.y = 0.5f;
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_POS"_h, {T("hero"), F(7), F(0), F(1)}), &keepTrack), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).position.x, 7.0f);
    EXPECT_FLOAT_EQ(Object(hero).rotation.y, 0.5f);
}

TEST_F(EventObjectCmds, AFadeIsClampedAndJumpsWithoutTime) {
    MAP_OBJECT_FADE& fade = Object(hero).fade;
    fade.alpha = 0.0f;
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_FADE"_h, {T("hero"), F(2.0f), F(0.5f)})), kEventResultDone);
    EXPECT_FLOAT_EQ(fade.targetAlpha, 1.0f);
    EXPECT_FLOAT_EQ(fade.time, 0.5f);
    EXPECT_FLOAT_EQ(fade.alpha, 0.0f);
    EXPECT_EQ(fade.pending, 1);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_FADE"_h, {T("hero"), F(-1.0f), F(0.0f), I(1)})), kEventResultDone);
    EXPECT_FLOAT_EQ(fade.alpha, 0.0f);
    EXPECT_FLOAT_EQ(fade.targetAlpha, 0.0f);
    EXPECT_EQ(fade.override, 1);
    // Skipping jumps whatever the time.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_FADE"_h, {T("hero"), F(0.6f), F(3.0f)}), nullptr, 1), kEventResultDone);
    EXPECT_FLOAT_EQ(fade.alpha, 0.6f);

    ASSERT_EQ(Run(Cmd("CMND_EV_SET_SCALE"_h, {T("hero"), F(2), F(2), F(3)})), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).scale.z, 3.0f);
    EXPECT_EQ(Object(hero).applyScale, 1);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_CAMERA_FADE"_h, {T("hero"), I(1)})), kEventResultDone);
    EXPECT_NE(Object(hero).stateFlags & kMapObjectHideNearCamera, 0);
    // A slot that no longer holds the character's handle is no character.
    world->GetMapObjects().DeleteMapObject(hero);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CHARA_FADE"_h, {T("hero"), F(1.0f)})), kEventResultRefused);
}

}  // namespace
}  // namespace vesk
