// The event commands that place, turn, move and fade a cutscene's characters, through the event
// command tables with a track as the part runs them: the yaw a placement leaves alone (0, or kept
// on a track marked to keep the facing), turns toward a target by the short way, timed moves the
// wait command waits for, and fades clamped or jumping; a name that is no live character is
// refused. On characters with models: level of detail, culling and the always-on effects; on
// the maps: mesh visibility, culling and a block's point-light fade, given back at the end. Ground
// following, the shadow, the walkers' walking pace and the way-points of an NPC's walker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/effects/effect_config.h"
#include "game/data/events/event_resource_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/chr_always_eff.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/model/model_controller.h"
#include "game/sound/motion_sound_component.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/peek/game/effect/chr_always_eff_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kObjCmdPi = 3.14159265f;
// One hash ties the setup together: the record in the command table and the single command of
// keepTrack both use it, so the track's attribute lookup finds that record.
constexpr uint32_t kObjCmdMarker = "CMND_EV_SET_JUMP_TAG"_h;

// Installs its own player, world and data root as the globals, since DispatchEventCommands is
// passed none of them, and puts the former ones back in TearDown. A test runs a command through
// Run, then reads the outcome from the map object, the player's moves or the track.
class EventObjectCmds : public ::testing::Test {
protected:
    void SetUp() override {
        previousPlayer = GetEventPlayer();
        SetEventPlayer(&player);
        ASSERT_TRUE(player.Init());
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        // The yaw 0.25 is neither 0 nor an angle that a test commands, so a yaw that was kept can
        // be told from one that was reset.
        hero = AddChara("hero", varo::TVector3(0.0f, 0.0f, 0.0f), 0.25f);
        // A track marked to keep the facing: its command's table record carries the attribute.
        previousRoot = GetGameDataRoot();
        root = std::make_unique<GameDataRoot>();
        // The slot takes the address of a fixture member, so the table has to stay alive as long
        // as this root is installed.
        root->m_slots[static_cast<uint32_t>(GameDataSlot::EventCmndConfig)] = &commands;
        SetGameDataRoot(root.get());
        // One record pairs the command's hash with the keep-facing attribute. The table is filled
        // from this member by hand, which is why it is then marked loaded with no file data.
        attributes = EV_CMND_INFO_DATA{static_cast<int32_t>(kObjCmdMarker), kEventAttrSkipFixRef};
        commands.m_commands.Init(&attributes, 1);
        commands.MarkLoaded(nullptr, 0);
        // Area 35 is one of the two areas that the fixture's allocator scope names, so the scope
        // has to exist before the tracks are set up.
        ASSERT_TRUE(keepTrack.Init(35, 2));
        ASSERT_TRUE(keepTrack.AddCommand(EventCommand::Make(kObjCmdMarker, 0.0f)));
        // Checks the setup itself: if the hash and the table record did not meet, the yaw tests
        // below would fail for a reason far from the command under test.
        ASSERT_TRUE(keepTrack.HasAttribute(kEventAttrSkipFixRef));
        // Holds no command, so it has no attribute and stands for an ordinary track.
        ASSERT_TRUE(plainTrack.Init(35, 2));
    }
    // Takes things down in dependency order: the tracks and the table first, then the former root
    // goes back before this one is destroyed. The player ends while the world still exists, and
    // the world goes last, after its global pointer has been replaced.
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
        // The last argument 0 marks the character as the event's own; the field's \"guest\"
        // further down is registered with 1 and outlives the part. EXPECT is used because gtest's
        // ASSERT macros cannot stand in a function that returns a value.
        EXPECT_NE(RegisterEventObject(player, name, kEventObjectChara, handle, 0), 0u);
        return handle;
    }
    // Looks the object up again on each call and dereferences the result, so the handle must still
    // be live. A reference kept from here must not be used once the object is deleted.
    MapObject& Object(uint32_t handle) { return *world->GetMapObjects().FindMapObjectByHandle(handle); }
    // Arguments are added in the order given, and their number matters: several commands read a
    // missing last argument as another request, such as a placement without an angle.
    static EventCommand Cmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return command;
    }
    // Runs without a track and outside skip mode unless told otherwise. Tests pass a track where
    // the result depends on its attribute or on it being held, and 1 for skip to see the effect at
    // once.
    static uint8_t Run(const EventCommand& command, EventTrack* track = nullptr, uint8_t skip = 0) {
        return DispatchEventCommands(command, track, skip);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }
    static varo::ParamValue T(const char* v) { return varo::ParamValue::Text(v); }
    // The key joins the kind of move with the object's handle, so a rotation and a position move
    // of one character are found separately. The result is null when no such move is running.
    const EV_MOVE_INFO* Move(uint32_t kind, uint32_t handle) {
        return player.GetMoves().FindByKey(EV_MOVE_INFO::MakeKey(kind, handle));
    }

    varo::test::TestAllocator alloc;
    // Declared before the player, the world and the tracks: members are destroyed in reverse
    // order, so the allocator and this scope outlive all that allocates through them.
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

// A name and three coordinates leave the angle out. The same command then gives two results: the
// yaw stays 0.25 on the marked track and becomes 0 on the plain one. A fifth argument is an angle
// in degrees, so 90 is stored as about 1.571.
TEST_F(EventObjectCmds, APlacementWithoutAnAngleKeepsTheYawOnlyOnATrackThatSaysSo) {
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("nobody"), F(1), F(2), F(3)})), kEventResultRefused);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(1), F(2), F(3)}), &keepTrack), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).rotation.y, 0.25f);
    // The placement is also recorded in placedPosition with the placed mark, beside the change to
    // the object itself.
    EXPECT_FLOAT_EQ(Object(hero).placedPosition.z, 3.0f);
    EXPECT_EQ(Object(hero).placed, 1);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(1), F(2), F(3)}), &plainTrack), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).rotation.y, 0.0f);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(0), F(0), F(0), F(90)}), &plainTrack), kEventResultDone);
    EXPECT_NEAR(Object(hero).rotation.y, kObjCmdPi / 2.0f, 1e-5f);

    // A turn without frames in skip mode sets the yaw at once, in radians, on either track.
    for (EventTrack* track : {&keepTrack, &plainTrack}) {
        // Skip mode with no frame count: -90 degrees is stored as about -1.571 at once, and the
        // list of moves stays empty, so there is nothing left to step.
        ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_ROTY"_h, {T("hero"), F(-90)}), track, 1), kEventResultDone);
        EXPECT_NEAR(Object(hero).rotation.y, -kObjCmdPi / 2.0f, 1e-5f);
        EXPECT_EQ(player.GetMoves().GetCount(), 0u);
        // Without this the second track would start at the expected yaw and its check would pass
        // even if the command did nothing.
        Object(hero).rotation.y = 0.0f;
    }
}

TEST_F(EventObjectCmds, ATurnTowardATargetTakesTheShortWayAtItsOwnPace) {
    // Yaw 0 looks along +z and a quarter turn along +x, so a target at z = -5 lies at half a turn,
    // where +pi and -pi mean the same direction.
    const uint32_t other = AddChara("other", varo::TVector3(0.0f, 0.0f, -5.0f), 0.0f);
    Object(hero).rotation.y = 0.1f;  // the target stands (almost) right behind
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_ROTY"_h, {T("hero"), T("other")}), &plainTrack), kEventResultDone);
    const EV_MOVE_INFO* turn = Move(kEventMoveObjectRotation, hero);
    ASSERT_NE(turn, nullptr);
    // No frame count was given, so the duration follows from the angle: (3.1416 - 0.1) *
    // 0.14147106 is about 0.43 seconds.
    EXPECT_NEAR(turn->interp.duration, (kObjCmdPi - 0.1f) * 0.14147106f, 1e-4f);
    // From 0.1 the way to +pi is about 3.04 and to -pi about 3.24. The end must be stored as the
    // nearer of the two, or the interpolation would turn the long way round.
    EXPECT_NEAR(turn->end[1], kObjCmdPi, 1e-4f);  // +pi is nearer to 0.1 than -pi
    EXPECT_EQ(turn->endMotion, "立ち1L"_h);
    // Clears the first turn so that the lookup after the next command can find only the new one.
    RemoveEventMoves(player, hero, kEventMoveObjectRotation);

    // Only the character: toward the party leader.
    world->GetControlledPartySlot().objectHandle = other;
    // With the leader at x = 5 the expected yaw is a quarter turn, clearly different from the half
    // turn of the first case.
    Object(other).position = varo::TVector3(5.0f, 0.0f, 0.0f);
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_ROTY"_h, {T("hero")}), &plainTrack), kEventResultDone);
    ASSERT_NE(Move(kEventMoveObjectRotation, hero), nullptr);
    EXPECT_NEAR(Move(kEventMoveObjectRotation, hero)->end[1], kObjCmdPi / 2.0f, 1e-4f);
}

TEST_F(EventObjectCmds, ATimedMoveIsWaitedForAndAPlacementEndsIt) {
    // The same wait command is run in three states: before a move, during it and after it was
    // ended. With no move running it is done at once.
    const EventCommand wait = Cmd("CMND_EV_WAIT_MOVE_OBJ"_h, {T("hero")});
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultDone);
    // The frame count 60 becomes a duration of 1.0 second, so frames are counted at 60 per second.
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_POS"_h, {T("hero"), F(6), F(0), F(0), F(60), I(1)})), kEventResultDone);
    const EV_MOVE_INFO* move = Move(kEventMoveObjectPosition, hero);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->interp.duration, 1.0f);
    EXPECT_FLOAT_EQ(move->end[0], 6.0f);
    // While the move runs, the wait reports so and holds the track; the run after the move has
    // ended is what releases it.
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultWait);
    EXPECT_TRUE(plainTrack.IsHeld());
    // Each step of the move tells the character's field behaviour to re-place it at once.
    Object(hero).behaviorReplace = 0;
    // Two steps of 0.25 make half of the one-second move. The check below asks just for some
    // progress along x, so it does not depend on the shape of the curve.
    EventMoves::Update(player, 0.25f, false);
    EventMoves::Update(player, 0.25f, false);
    EXPECT_EQ(Object(hero).behaviorReplace, 1);
    EXPECT_FLOAT_EQ(Object(hero).behaviorReplaceTimer, -1.0f);
    EXPECT_GT(Object(hero).position.x, 0.0f);
    // The placement comes with half the move still to go. If it left the move in the list, the
    // wait would go on and later steps would pull the character away from its new place.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(2), F(0), F(0), F(0)})), kEventResultDone);
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultDone);
    EXPECT_FALSE(plainTrack.IsHeld());
    // Without frames the move is a placement (the yaw kept).
    Object(hero).rotation.y = 0.5f;
    // Three coordinates and no frame count: the position is set at once, and because the track is
    // marked to keep the facing, the yaw stays 0.5.
    ASSERT_EQ(Run(Cmd("CMND_EV_MOVE_POS"_h, {T("hero"), F(7), F(0), F(1)}), &keepTrack), kEventResultDone);
    EXPECT_FLOAT_EQ(Object(hero).position.x, 7.0f);
    EXPECT_FLOAT_EQ(Object(hero).rotation.y, 0.5f);
}

TEST_F(EventObjectCmds, AFadeIsClampedAndJumpsWithoutTime) {
    MAP_OBJECT_FADE& fade = Object(hero).fade;
    fade.alpha = 0.0f;
    // The target 2.0 is clamped to 1.0. With a time of 0.5 the command only records the request:
    // alpha stays at 0 and pending is raised for a later update to carry out.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHARA_FADE"_h, {T("hero"), F(2.0f), F(0.5f)})), kEventResultDone);
    EXPECT_FLOAT_EQ(fade.targetAlpha, 1.0f);
    EXPECT_FLOAT_EQ(fade.time, 0.5f);
    EXPECT_FLOAT_EQ(fade.alpha, 0.0f);
    EXPECT_EQ(fade.pending, 1);
    // The target -1.0 is clamped to 0.0, and a time of 0 sets alpha directly. The fourth argument
    // sets the fade's override mark.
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
    // The state flags hold several bits, so the test masks out the one it means and does not
    // compare the whole value.
    EXPECT_NE(Object(hero).stateFlags & kMapObjectHideNearCamera, 0);
    // A slot that no longer holds the character's handle is no character.
    world->GetMapObjects().DeleteMapObject(hero);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CHARA_FADE"_h, {T("hero"), F(1.0f)})), kEventResultRefused);
}

// What the maps were sent: the index, the event and its arguments as numbers.
struct ObjCmdMapEvent {
    uint32_t index;
    uint32_t hash;
    // All arguments are kept as float so that bytes, real numbers and hashes fit one list that a
    // test can compare in a single step.
    std::vector<float> values;
};

// Stands in for the map controller so that no map has to be loaded. Name lookup and SendMapEvent
// do real work here; the loading and releasing calls just give fixed answers.
class ObjCmdRecordingMaps final : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return false; }
    bool ReleaseAllMaps() override { return false; }
    bool CollectReleasedMaps() override { return false; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    // Searches the world's map tables, where the first used entry with the same name hash wins.
    // Without tables the loop does not run and the invalid index comes back, as it does for an
    // unknown name.
    uint32_t FindMapByName(const uint32_t* name) override {
        MapTables* tables = GetMapTables();
        for (uint32_t i = 0; tables != nullptr && i < kMapEntryCount; ++i) {
            if (tables->entries[i].IsUsed() && tables->entries[i].nameHash == *name) return i;
        }
        return varo::kInvalidMapIndex;
    }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t index, const uint32_t* hash, void** args, uint32_t count, uint8_t) override {
        ObjCmdMapEvent sent{index, *hash, {}};
        for (uint32_t i = 0; i < count; ++i) {
            // The arguments are untyped pointers, so the event's hash decides how each is read:
            // here as one byte. An event with byte arguments must be listed here, or four bytes
            // would be read where one was passed.
            const bool byte = *hash == map_event::kCtrlOnSetCulling || *hash == map_event::kOnSetClipEnable ||
                              (*hash == map_event::kOnSetMeshVisible && i == 2);
            // The fade's first argument is a hash; those after it are floats, the target and the
            // time. What is neither byte nor real is read as a 32-bit number and reduced to 0 or
            // 1, so a test sees whether a hash was given, not which.
            const bool real = *hash == map_event::kOnFadeBlockPointLight && i > 0;
            sent.values.push_back(byte ? *static_cast<const uint8_t*>(args[i])
                                  : real ? *static_cast<const float*>(args[i])
                                         : static_cast<float>(*static_cast<const uint32_t*>(args[i]) == 0 ? 0 : 1));
        }
        events.push_back(sent);
        return 1;
    }
    uint32_t GetCurrentMap() override { return varo::kInvalidMapIndex; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return varo::kInvalidMapIndex; }

    // Kept in the order of sending. Tests clear the list between steps so that counts and indices
    // refer to the latest command.
    std::vector<ObjCmdMapEvent> events;
};

// With the object system, a model for the hero and a recording map controller.
class EventObjectModelCmds : public EventObjectCmds {
protected:
    // The object system must be running before the first object is created, and the base fixture
    // must have made the world and the hero before a model can be attached to them.
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        varo::CreateObjectInArea<varo::CObject>(7, "world", nullptr, 0);
        EventObjectCmds::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        previousMaps = varo::SetMapController(&maps);
        MDL_CREATE_INFO info;
        info.name = "hero";
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        Object(hero).model = *world->GetModelController().AddModel(info);
        // Adding a model only queues a request; this call works it off, and the next check makes
        // sure that the hero's model object then exists.
        world->GetModelController().ProcessRequests();
        ASSERT_NE(Model(), nullptr);
        // A table with the single set \"aura\" goes into the data root, so one name can be found
        // and another can be missing.
        root->m_slots[static_cast<uint32_t>(GameDataSlot::EffChrAlways)] = &effects;
        aura.nameHash = "aura"_h;
        effects.m_defines.Init(&aura, 1);
        effects.MarkLoaded(nullptr, 0);
    }
    // Undoes SetUp from the top down. The map objects go before the models they use, and the
    // former model controller is back before the base destroys the world that owns this one.
    // Deletion of objects is deferred, so the pending ones are flushed before the object system
    // ends.
    void TearDown() override {
        effects.m_defines.Reset();
        varo::SetMapController(previousMaps);
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        EventObjectCmds::TearDown();
        if (varo::CObject* r = varo::GetRootObject()) varo::CObject::Delete(r);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }
    // Follows the hero's model handle to the model object and from there to its drawable model,
    // looked up anew on each call.
    varo::gmdCObjModel* Model() {
        return varo::GetObjectModel(world->GetModelController().GetModelObject(Object(hero).model));
    }

    varo::test::AllocatorTableScope everyArea{&alloc};
    CModelController* previousModels = nullptr;
    varo::IMapController* previousMaps = nullptr;
    ObjCmdRecordingMaps maps;
    GDSEffChrAlways effects;
    EffChrAlwaysDefine aura{};
};

TEST_F(EventObjectModelCmds, LevelOfDetailCullingAndAlwaysOnEffectsGoToTheCharactersModel) {
    varo::gmdCObjModel& model = *Model();
    // Starts at a level that no row sets, so the first row can show that it was left alone.
    model.m_lodLevel = 4;
    // The rows run in order on one model, so each expected level builds on the row before. Level 0
    // leaves the stored level as it is, and other levels count from 1: 3 is stored as 2, and 1 as
    // 0. The first argument works in reverse on the switch: 1 turns automatic levels off.
    const struct {
        bool fixed;
        int32_t level;
        uint8_t enabled;
        uint8_t lodLevel;
    } lods[] = {{true, 0, 0, 4}, {true, 3, 0, 2}, {false, 0, 1, 2}, {false, 1, 1, 0}};
    for (const auto& c : lods) {
        ASSERT_EQ(Run(Cmd("CMND_EV_SET_LOD_LEVEL"_h, {T("hero"), I(c.fixed ? 1 : 0), I(c.level)})), kEventResultDone);
        EXPECT_EQ(model.m_lodEnabled, c.enabled) << c.fixed << " " << c.level;
        EXPECT_EQ(model.m_lodLevel, c.lodLevel) << c.fixed << " " << c.level;
    }
    // The level may not be left out, unlike the optional angle of a placement.
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_LOD_LEVEL"_h, {T("hero"), I(1)})), kEventResultRefused);

    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CULLING"_h, {T("hero"), I(0)})), kEventResultDone);
    EXPECT_EQ(model.m_boxCulling, 0);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CULLING"_h, {T("hero"), I(1)})), kEventResultDone);
    EXPECT_EQ(model.m_boxCulling, 1);

    // The named set is found by its name; a name the table lacks leaves the character without one.
    varo::CObject* object = world->GetModelController().GetModelObject(Object(hero).model);
    // Shows that the component does not exist beforehand, so the one found after the command was
    // created by it.
    EXPECT_EQ(FindChrAlwaysEffComponent(object), nullptr);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHR_ALWAYS_EFFECT"_h, {T("hero"), T("aura")})), kEventResultDone);
    CChrAlwaysEffComponent* always = FindChrAlwaysEffComponent(object);
    ASSERT_NE(always, nullptr);
    EXPECT_EQ(vesk::ChrAlwaysEffComponentPeek::GetDefinitionsA(*always), &aura);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CHR_ALWAYS_EFFECT"_h, {T("hero"), T("no_such_set")})), kEventResultDone);
    EXPECT_EQ(FindChrAlwaysEffComponent(object), always);  // the same component, set up again
    EXPECT_EQ(vesk::ChrAlwaysEffComponentPeek::GetDefinitionsA(*always), nullptr);
    // A command without a set name or with an unknown character is refused, while a name that is
    // merely not in the table was accepted above and cleared the set.
    for (const EventCommand& bad : {Cmd("CMND_EV_SET_CHR_ALWAYS_EFFECT"_h, {T("hero")}),
                                    Cmd("CMND_EV_SET_CHR_ALWAYS_EFFECT"_h, {T("hero"), T("")}),
                                    Cmd("CMND_EV_SET_CHR_ALWAYS_EFFECT"_h, {T("nobody"), T("aura")})})
        EXPECT_EQ(Run(bad), kEventResultRefused);
}

TEST_F(EventObjectModelCmds, MapMeshesCullingAndABlocksLightFadeReachTheirMaps) {
    MapTables& tables = world->GetMapTables();
    // A data id other than 0 makes a table entry count as used, so of all the entries only 2 and 5
    // are sent the event.
    tables.entries[2].dataId = 1;
    tables.entries[5].dataId = 1;
    // No scene map registered: every map is told.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MESH_MAPOBJ_VISIBLE"_h, {T("house"), T("door"), I(0)})), kEventResultDone);
    ASSERT_EQ(maps.events.size(), 2u);
    EXPECT_EQ(maps.events[0].index, 2u);
    EXPECT_EQ(maps.events[1].index, 5u);
    EXPECT_EQ(maps.events[1].hash, map_event::kOnSetMeshVisible);
    // The values are the hashes of the map object and the mesh, each reduced to 1, then the
    // visibility 0.
    EXPECT_EQ(maps.events[1].values, (std::vector<float>{1, 1, 0}));
    maps.events.clear();
    // Once a map is registered under this name, the mesh command goes to that map alone, here 5,
    // and entry 2 is no longer told.
    ASSERT_NE(RegisterEventObject(player, "ActiveScnMap", kEventObjectMap, 5, 1), 0u);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_MESH_MAPOBJ_VISIBLE"_h, {T("house"), T("door"), I(1)})), kEventResultDone);
    ASSERT_EQ(maps.events.size(), 1u);
    EXPECT_EQ(maps.events[0].index, 5u);
    EXPECT_EQ(maps.events[0].values[2], 1.0f);

    // Culling goes to a map registered from the field; one the event loaded itself refuses it.
    maps.events.clear();
    // Map 2 is in use just like map 5; the last argument, 0 here and 1 above, is what makes the
    // culling command refuse it.
    ASSERT_NE(RegisterEventObject(player, "own_map", kEventObjectMap, 2, 0), 0u);
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_CULLING"_h, {T("own_map"), I(1)})), kEventResultRefused);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CULLING"_h, {T("ActiveScnMap"), I(1)})), kEventResultDone);
    ASSERT_EQ(maps.events.size(), 1u);
    EXPECT_EQ(maps.events[0].hash, map_event::kCtrlOnSetCulling);
    EXPECT_EQ(maps.events[0].values, (std::vector<float>{1}));

    // A block with a point-light fade: registered as a map of its own, restored at the end.
    varo::CObject* block = varo::CreateObjectInArea<varo::CObject>(7, "block_a", nullptr, 0);
    varo::CObject* plain = varo::CreateObjectInArea<varo::CObject>(7, "block_b", nullptr, 0);
    ASSERT_NE(block, nullptr);
    // This gives block_a the light property. block_b is created in the same way but does not get
    // it, which is why a fade of block_b is refused below.
    auto* fade = dynamic_cast<CFadeMapPointLight*>(block->FindProperty("CFadeMapPointLight"_h, true));
    ASSERT_NE(fade, nullptr);
    // The light's value before the event touches it, and so the one that the end of the part has
    // to bring back.
    fade->SetCurrentValue(0.8f);
    tables.entries[6].dataId = 1;
    tables.entries[6].SetObject(block);
    tables.entries[7].dataId = 1;
    tables.entries[7].SetObject(plain);
    // Three different reasons to refuse: the time is missing, the block has no light property, and
    // no block has that name.
    for (const EventCommand& bad : {Cmd("CMND_EV_FADE_BLOCK_POINT_LIGHT"_h, {T("block_a"), F(0.2f)}),
                                    Cmd("CMND_EV_FADE_BLOCK_POINT_LIGHT"_h, {T("block_b"), F(0.2f), F(1.0f)}),
                                    Cmd("CMND_EV_FADE_BLOCK_POINT_LIGHT"_h, {T("no_block"), F(0.2f), F(1.0f)})})
        EXPECT_EQ(Run(bad), kEventResultRefused);
    maps.events.clear();
    ASSERT_EQ(Run(Cmd("CMND_EV_FADE_BLOCK_POINT_LIGHT"_h, {T("block_a"), F(0.25f), F(2.0f)})), kEventResultDone);
    // The recorder does not run the fade, so the test sets the light to where it would have ended.
    // The second fade then starts from 0.25, and the saved value must still be 0.8, or the event
    // would restore its own intermediate light.
    fade->SetCurrentValue(0.25f);
    ASSERT_EQ(Run(Cmd("CMND_EV_FADE_BLOCK_POINT_LIGHT"_h, {T("block_a"), F(0.0f), F(1.0f)})), kEventResultDone);
    ASSERT_EQ(maps.events.size(), 2u);
    EXPECT_EQ(maps.events[0].index, 6u);
    EXPECT_EQ(maps.events[0].hash, map_event::kOnFadeBlockPointLight);
    EXPECT_EQ(maps.events[0].values, (std::vector<float>{1, 0.25f, 2.0f}));
    const EvObjInfo* entry = FindEventObjectByKey(player, "block_a"_h);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kEventObjectMap);
    EXPECT_FLOAT_EQ(entry->savedLight, 0.8f);  // the first fade's starting value

    maps.events.clear();
    EventObjects::Release(player, player.GetPartIndex());
    bool restoredLight = false;
    // Ending the part may send other events as well, so the test looks for the fade by hash and
    // map index instead of relying on its place in the list. The time 0 in it brings the light
    // back at once.
    for (const ObjCmdMapEvent& e : maps.events) {
        if (e.hash == map_event::kOnFadeBlockPointLight && e.index == 6u) {
            restoredLight = true;
            EXPECT_EQ(e.values, (std::vector<float>{1, 0.8f, 0.0f}));
        }
    }
    EXPECT_TRUE(restoredLight);
}

// A map of the field named by an event: clipped and culled by name (registered as the part's map
// from the field), hidden as the part's map object and a mesh of it hidden; the part's end shows
// it and its mesh again.
TEST_F(EventObjectModelCmds, AFieldMapTheEventHidesOrChangesIsGivenBackAtTheEnd) {
    MapTables& tables = world->GetMapTables();
    tables.entries[3].dataId = 1;
    tables.entries[3].nameHash = "house"_h;
    tables.entries[3].enable = 1;
    // Collects the arguments of one kind of event sent to map 3, so the checks do not depend on
    // what else was sent in between.
    const auto sentTo3 = [&](uint32_t hash) {
        std::vector<std::vector<float>> values;
        for (const ObjCmdMapEvent& e : maps.events) {
            if (e.index == 3u && e.hash == hash) values.push_back(e.values);
        }
        return values;
    };
    // By name: no event object of that name yet.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_ENABLE"_h, {T("house"), I(0)})), kEventResultDone);
    EXPECT_EQ(sentTo3(map_event::kOnSetClipEnable), (std::vector<std::vector<float>>{{0}}));
    const EvObjInfo* house = FindEventObjectByKey(player, "house"_h);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->kind, kEventObjectMap);
    EXPECT_EQ(house->target, 3u);
    EXPECT_EQ(house->registered, 1);
    EXPECT_EQ(house->savedActiveMark, 1);
    EXPECT_EQ(tables.entries[3].enable, 1);  // clipping only
    // Now the part's map object: culled, hidden, a mesh hidden (kept once).
    maps.events.clear();
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_CULLING"_h, {T("house"), I(0)})), kEventResultDone);
    EXPECT_EQ(sentTo3(map_event::kCtrlOnSetCulling), (std::vector<std::vector<float>>{{0}}));
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_ENABLE"_h, {T("house"), I(0)})), kEventResultDone);
    EXPECT_EQ(tables.entries[3].enable, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Run(Cmd("CMND_EV_SET_MESH_VISIBLE"_h, {T("house"), T("roof"), I(0)})), kEventResultDone);
    // The first argument is 0 because the mesh belongs to the map itself and not to one of its
    // objects. Hiding the mesh twice sends two events but stores its hash once, so the second slot
    // stays 0 and the end shows the mesh once.
    EXPECT_EQ(sentTo3(map_event::kOnSetMeshVisible), (std::vector<std::vector<float>>{{0, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(house->meshHashes[0], "roof"_h);
    EXPECT_EQ(house->meshHashes[1], 0u);
    // A name that is neither an event object nor a map changes nothing.
    maps.events.clear();
    // An unknown name reports done, not refused, so the test checks that nothing was sent and
    // nothing was registered.
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_ENABLE"_h, {T("nowhere"), I(0)})), kEventResultDone);
    EXPECT_TRUE(maps.events.empty());
    EXPECT_EQ(FindEventObjectByKey(player, "nowhere"_h), nullptr);

    // A character of the field hung on the map's model at a bone, or on another character; a
    // parent that is none of them refuses.
    MAP_OBJECT_DESC desc;
    desc.name = "guest";
    const uint32_t guest = world->GetMapObjects().CreateMapObject(desc);
    // Registered with 1, as a character taken from the field: the end of the part has to detach it
    // but must not delete it.
    ASSERT_NE(RegisterEventObject(player, "guest", kEventObjectChara, guest, 1), 0u);
    CCharaNpcController npcs;
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    ASSERT_EQ(Run(Cmd("CMND_EV_ATTACH_CHARA"_h, {T("guest"), T("house"), T("seat")})), kEventResultDone);
    EXPECT_EQ(npcs.eventFlag, 0);  // not the party leader
    EXPECT_EQ(player.m_leaderOnMapModel, 0);
    // The party leader on a map's model raises the NPCs' event flag with the player's, once; the
    // event's end lowers it.
    world->GetControlledPartySlot().objectHandle = guest;
    ASSERT_EQ(Run(Cmd("CMND_EV_ATTACH_CHARA"_h, {T("guest"), T("house"), T("seat")})), kEventResultDone);
    EXPECT_EQ(npcs.eventFlag, 1);
    EXPECT_EQ(player.m_leaderOnMapModel, 1);
    // The flag is lowered by hand and the same command run again. It stays 0 because the player's
    // own mark is already set, so only the first attachment raises it.
    npcs.eventFlag = 0;
    ASSERT_EQ(Run(Cmd("CMND_EV_ATTACH_CHARA"_h, {T("guest"), T("house"), T("seat")})), kEventResultDone);
    EXPECT_EQ(npcs.eventFlag, 0);
    npcs.eventFlag = 1;
    npcs.ClearNpcEventMarks();
    EXPECT_EQ(npcs.eventFlag, 0);
    // The controller is a local of this test, so the global pointer must be put back before it
    // goes out of scope.
    SetNpcController(previousNpcs);
    world->GetControlledPartySlot().objectHandle = 0;
    EXPECT_EQ(Object(guest).attachKind, kMapObjectAttachToMap);
    // For a map the parent is its index in the table, here 3; for a character, as with the hero
    // below, it is that character's handle. The attach kind tells how to read it.
    EXPECT_EQ(Object(guest).attachParent, 3u);
    EXPECT_EQ(Object(guest).attachBone, "seat"_h);
    EXPECT_EQ(FindEventObjectByKey(player, "guest"_h)->attached, 1);
    EXPECT_EQ(Run(Cmd("CMND_EV_ATTACH_CHARA"_h, {T("guest"), T("nowhere"), T("seat")})), kEventResultRefused);
    ASSERT_EQ(Run(Cmd("CMND_EV_ATTACH_CHARA"_h, {T("hero"), T("guest"), T("hand")})), kEventResultDone);
    EXPECT_EQ(Object(hero).attachParent, guest);

    // The events were last cleared before the attachments, so the single mesh event found for map
    // 3 is the one that shows the roof again.
    EventObjects::Release(player, player.GetPartIndex());
    EXPECT_EQ(tables.entries[3].enable, 1);
    EXPECT_EQ(sentTo3(map_event::kOnSetMeshVisible), (std::vector<std::vector<float>>{{0, 1, 1}}));
    ASSERT_NE(world->GetMapObjects().FindMapObjectByHandle(guest), nullptr);  // the field's, kept
    EXPECT_FALSE(IsMapObjectAttached(Object(guest)));
    // The part's end left the guest alive, so the test deletes it itself.
    world->GetMapObjects().DeleteMapObject(guest);
}

TEST_F(EventObjectModelCmds, GroundShadowAndTheWalkersPace) {
    MapObject& object = Object(hero);
    // Starts with only the move bit set, to show that ground following adds its three bits and
    // later removes just those.
    object.buildFlags[3] = kBuildDMoveEnabled;
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_GROUND"_h, {T("hero"), I(1)})), kEventResultDone);
    EXPECT_EQ(object.buildFlags[3], kBuildDMoveEnabled | kBuildDCollisionEnabled | kBuildDGroundSnap | kBuildDControllerOption);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_GROUND"_h, {T("hero"), I(0)})), kEventResultDone);
    EXPECT_EQ(object.buildFlags[3], kBuildDMoveEnabled);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_SHADOW_VISIBLE"_h, {T("hero"), I(0)})), kEventResultDone);
    EXPECT_EQ(Model()->m_castShadow, 0);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_SHADOW_VISIBLE"_h, {T("hero"), I(1)})), kEventResultDone);
    EXPECT_EQ(Model()->m_castShadow, 1);
    for (const uint32_t hash : {"CMND_EV_SET_GROUND"_h, "CMND_EV_SET_SHADOW_VISIBLE"_h})
        EXPECT_EQ(Run(Cmd(hash, {T("nobody"), I(1)})), kEventResultRefused);

    // Only 1 turns the walking pace on; anything else, or nothing, turns it off.
    const struct {
        std::vector<varo::ParamValue> args;
        bool on;
    } paces[] = {{{I(1)}, true}, {{I(2)}, false}, {{I(1)}, true}, {{}, false}};
    // Each row that should turn the pace off follows one that turned it on, so the change is
    // really seen. The state is global, and the last row also leaves it off for the tests that
    // follow.
    for (const auto& c : paces) {
        EventCommand command = EventCommand::Make("CMND_EV_WALK_ONLY_SET"_h, 0.0f);
        for (const varo::ParamValue& a : c.args) command.Add(a);
        ASSERT_EQ(Run(command), kEventResultDone);
        EXPECT_EQ((varo::GetGlobalStateFlags2() & varo::kGlobalState2WalkOnly) != 0, c.on);
    }
}

// An NPC's character led by its walker: at most two way-points wait (the angle only when given),
// the wait holds the clock until they are reached, and a placement ends the walk.
TEST_F(EventObjectModelCmds, WayPointsGoToTheWalkerOfTheCharacter) {
    CBehaviorWorld behavior;
    ASSERT_TRUE(behavior.Init());
    CBehaviorWorld* previousBehavior = SetBehaviorWorld(&behavior);
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController(8));
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    const NpcRoutePoint point{};
    NpcPlacementRecord placement;
    placement.points = &point;
    placement.pointCount = 1;
    NpcCreateInfo info;
    info.npcId = 9;
    info.source.mode = kNpcSourcePlacement;
    info.source.placement = &placement;
    CNpcData* npc = npcs.AddNpcData(info);
    ASSERT_NE(npc, nullptr);
    // Links the NPC to the hero by hand. \"other\" gets no such link, so although it is marked
    // ready, its way-point is refused and a wait for it is done at once.
    npc->mapObjectHandle = hero;
    npc->behaviorHandle = behavior.AddWorldObject(9);
    ASSERT_NE(npc->behaviorHandle, 0u);
    const uint32_t other = AddChara("other", varo::TVector3(), 0.0f);
    Object(other).loadState = kMapObjectLoadReady;

    const EventCommand go = Cmd("CMND_EV_SET_BEHAVIOR_MOVE"_h, {T("hero"), F(1), F(0), F(2)});
    // The walker is already in place here, so the refusal comes from the load state alone; the
    // same command succeeds as soon as the state is ready.
    EXPECT_EQ(Run(go), kEventResultRefused);  // not built yet
    Object(hero).loadState = kMapObjectLoadReady;
    ASSERT_EQ(Run(go), kEventResultDone);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_BEHAVIOR_MOVE"_h, {T("hero"), F(3), F(0), F(4), F(90)})), kEventResultDone);
    EXPECT_EQ(Run(go), kEventResultRefused);  // two wait already
    EXPECT_EQ(Run(Cmd("CMND_EV_SET_BEHAVIOR_MOVE"_h, {T("other"), F(1), F(0), F(2)})), kEventResultRefused);
    auto* route = static_cast<BEHAVIOR_ROUTE*>(behavior.FindPart(npc->behaviorHandle, kBehaviorRoute));
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->count, 2);
    const BEHAVIOR_WAYPOINT& first = route->waypoints[route->start];
    // The way-points lie in a ring that begins at start, so the next index has to wrap at the
    // ring's size.
    const BEHAVIOR_WAYPOINT& second = route->waypoints[(route->start + 1) % kRouteRingSize];
    EXPECT_FLOAT_EQ(first.position.z, 2.0f);
    // Without an angle the walker is not told to face anywhere on arrival. The command itself
    // supplies the arrival radius 0.1 and the waiting time 0.3.
    EXPECT_EQ(first.faceFlag, 0);
    EXPECT_FLOAT_EQ(first.arrivalRadius, 0.1f);
    EXPECT_FLOAT_EQ(first.waitTime, 0.3f);
    EXPECT_EQ(second.faceFlag, 1);
    EXPECT_NEAR(second.facing, kObjCmdPi / 2.0f, 1e-5f);
    EXPECT_NE(behavior.FindSteer(npc->behaviorHandle), nullptr);
    EXPECT_NE(behavior.FindAvoid(npc->behaviorHandle), nullptr);

    const EventCommand wait = Cmd("CMND_EV_WAIT_BEHAVIOR_MOVE"_h, {T("hero")});
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultWait);
    // Takes the place of walking to a way-point: the count goes from 2 to 1, where the wait still
    // holds, and then to 0, where it is done.
    AdvanceRoute(route);
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultWait);
    AdvanceRoute(route);
    EXPECT_EQ(Run(wait, &plainTrack), kEventResultDone);
    EXPECT_EQ(Run(Cmd("CMND_EV_WAIT_BEHAVIOR_MOVE"_h, {T("other")})), kEventResultDone);  // no walker
    EXPECT_EQ(Run(Cmd("CMND_EV_WAIT_BEHAVIOR_MOVE"_h, {T("nobody")})), kEventResultRefused);
    // A new way-point is accepted again now that the ring is empty. The placement after it must
    // empty the ring, or the walker would lead the character away from where it was put.
    ASSERT_EQ(Run(go), kEventResultDone);
    ASSERT_EQ(Run(Cmd("CMND_EV_SET_POSRY"_h, {T("hero"), F(0), F(0), F(0), F(0)})), kEventResultDone);
    EXPECT_EQ(route->count, 0);

    // Both global pointers are replaced before their local objects end, and the NPCs end before
    // the behaviour world that their handles refer to.
    SetNpcController(previousNpcs);
    npcs.TermNpcController();
    SetBehaviorWorld(previousBehavior);
    behavior.Release();
}

// A character the event made waits for its motion sounds: the first pass binds the set of its
// motion-sound id to a new component and reports busy; once no bank of the component loads (here
// none could be read: no sound manager runs) the id is done. A character taken from the field, or
// an id without a set, gets no component.
TEST_F(EventObjectModelCmds, AnEventCharactersMotionSoundSetIsBoundBeforeTheEventRuns) {
    GDSMotionSoundConfig table;
    // The slot holds the address of a local table, so it is emptied at the end of the test; the
    // root itself lives on until TearDown.
    root->m_slots[static_cast<uint32_t>(GameDataSlot::CharaMotionSEConfig)] = &table;
    MotionSoundModel set{"#/sound/<VLG>/", "hero_voice", "hero_voice"_h, 0, nullptr, 0};
    table.m_models.Init(&set, 1);
    table.m_models.SortOnce();
    table.MarkLoaded(nullptr, 0);
    EvObjInfo* info = FindEventObjectByKey(player, "hero"_h);
    ASSERT_NE(info, nullptr);
    varo::CObject* model = world->GetModelController().GetModelObject(Object(hero).model);
    ASSERT_NE(model, nullptr);

    // The id has a set in the table, so the mark for a character taken from the field is the only
    // reason why no component appears.
    info->assigned = 1;
    info->motionSoundId = "hero_voice"_h;
    // This call is more than a question: it also binds the sounds of characters still waiting, so
    // the number of calls matters throughout this test.
    EXPECT_FALSE(EventObjects::IsBuilding(player));
    EXPECT_EQ(FindMotionSoundComponent(model), nullptr);
    info->assigned = 0;
    info->motionSoundId = "nobody"_h;
    EXPECT_FALSE(EventObjects::IsBuilding(player));
    // An id without a set is finished in one pass. If it stayed open, the event would wait for
    // sounds that cannot come.
    EXPECT_EQ(info->motionSoundDone, 1);
    EXPECT_EQ(FindMotionSoundComponent(model), nullptr);

    info->motionSoundId = "hero_voice"_h;
    // The unknown id above raised the done mark, so it is lowered again along with the change of
    // id.
    info->motionSoundDone = 0;
    // Two passes are needed: the first creates the component and reports busy with the mark still
    // 0, the second finds no bank loading, reports ready and sets the mark to 1.
    EXPECT_TRUE(EventObjects::IsBuilding(player));
    const CMotionSoundComponent* sounds = FindMotionSoundComponent(model);
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->GetSoundSet(), &set);
    EXPECT_EQ(info->motionSoundDone, 0);
    EXPECT_FALSE(EventObjects::IsBuilding(player));
    EXPECT_EQ(info->motionSoundDone, 1);
    root->m_slots[static_cast<uint32_t>(GameDataSlot::CharaMotionSEConfig)] = nullptr;
    table.m_models.Clear();
    table.ClearLoaded();
}

}  // namespace
}  // namespace vesk
