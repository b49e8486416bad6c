// The door controller's frame: a door follows its state through opening, open, closing and
// closed, switching its collision meshes once per motion (at its change timing, else at the
// motion's end, else at once without a motion), auto doors open near the player and close once
// it has gone, the configuration re-evaluates the doors, a map change clears them, and the
// player's passage opens the door from the side the leader stands on or shows it locked; door
// scripts run their "Step" across frames in 32 slots, and their commands act on the doors by door
// id or object name.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/command/map/lua_command_map_door.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/maps/map_door_config.h"
#include "game/world/objects/rpg_target_manager.h"
#include "game/field/target_objects.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kDoorArea = 7;
constexpr float kDt = 0.1f;

class MapDoorControllerTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(InitMapDoorController() && InitMapGimmickManager());
        ASSERT_TRUE(GetMapInstanceOverrides().Init(kDoorArea));
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kDoorArea, 8, 32));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players, nullptr);
        root.SetFlags(GameDataSlot::FlagConfig, kFlagListMapDoor, {{"door_flag", 10}});
        ClearMapLocalFlags();
    }
    void TearDown() override {
        TermMapGimmickManager();
        TermMapDoorController();
        DeleteDoorObject();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        GetMapInstanceOverrides().Release();
        for (GameDataSlot slot : {GameDataSlot::MapDoorConfig, GameDataSlot::MapDoorTypeConfig}) {
            root.Root().GetSlot(slot)->ClearLists();
            root.Unload(slot);
        }
        FieldWorldFixture::TearDown();
    }

    // A door object "door" at `at`, listed; with `animated` it has an animation component.
    MAP_DOOR_INFO* AddDoor(bool animated, const varo::TVector3& at = varo::TVector3(0.0f, 0.0f, 5.0f)) {
        m_object = varo::CreateObjectInArea<varo::CModelObject>(kDoorArea, "door", varo::GetRootObject(), 0);
        m_object->SetLocalPos(at);
        if (animated) { EXPECT_NE(varo::FindAnimation(m_object, true), nullptr); }
        m_door = static_cast<CMapDoor*>(varo::CreateRegisteredObject(m_object, kDoorArea, "CMapDoor"_h));
        m_door->m_distanceOpen = 2.0f;
        return AddMapDoor(*m_object, *m_door);
    }
    MAP_DOOR_INFO& Door() { return *FindMapDoor("door"_h); }
    void DeleteDoorObject() {
        if (m_object != nullptr) varo::CObject::Delete(m_object);
        varo::FlushPendingDeletes();
        m_object = nullptr;
    }
    // The door's configuration: one record with the given rows, flag "door_flag".
    void SetDoorRecord(std::vector<MapDoorTemplate> rows) {
        m_rows = std::move(rows);
        m_record = MapDoorRecord{7, "door"_h, "door_flag"_h, 0, static_cast<int32_t>(m_rows.size())};
        auto& doors = *root.Root().GetTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
        doors.m_doors.Init(&m_record, 1);
        doors.m_templates.Init(m_rows.data(), static_cast<uint32_t>(m_rows.size()));
        doors.MarkLoaded(nullptr, 0);
    }
    // Whether the door's collision mesh is enabled (-1: never switched).
    int Mesh(uint32_t mesh) {
        for (const COL_DATA& c : GetMapInstanceOverrides().GetCollisions()) {
            if (c.key == "door"_h && c.value == mesh) return c.enable;
        }
        return -1;
    }
    bool OpenMeshes(bool reverse) {
        return Mesh(m_door->m_colCloseMeshName) == 0 && Mesh(m_door->m_colOpenMeshName) == (reverse ? 0 : 1) &&
               Mesh(m_door->m_colRevOpenMeshName) == (reverse ? 1 : 0);
    }
    bool ClosedMeshes() {
        return Mesh(m_door->m_colCloseMeshName) == 1 && Mesh(m_door->m_colOpenMeshName) == 0 &&
               Mesh(m_door->m_colRevOpenMeshName) == 0;
    }
    // The door's current animation entry, placed at `progress` of a 10-frame motion.
    varo::PLAY_MANAGE_INFO* Anime() {
        varo::gmdCAnimation* a = varo::FindAnimation(m_object);
        return a != nullptr && a->GetPlayer() != nullptr ? a->GetPlayer()->GetEntry(Door().animation) : nullptr;
    }
    void SetProgress(float progress, bool ended = false) {
        varo::PLAY_MANAGE_INFO* e = Anime();
        ASSERT_NE(e, nullptr);
        e->m_void = 0;
        e->m_startFrame = 0;
        e->m_endFrame = 10;
        e->m_frame = progress * 10.0f;
        e->m_reachedEnd = ended ? 1 : 0;
    }

    varo::CModelObject* m_object = nullptr;
    CMapDoor* m_door = nullptr;
    MapDoorRecord m_record{};
    std::vector<MapDoorTemplate> m_rows;
};

TEST_F(MapDoorControllerTest, ADoorWithoutAnimationSwitchesInTheFrameAfterTheRequest) {
    ASSERT_NE(AddDoor(false), nullptr);
    EXPECT_TRUE(ClosedMeshes());  // a closed door is listed with its closed collision
    RequestMapDoorOpen("door"_h, false);
    UpdateMapDoors(kDt);  // closed -> opening (no motion to play)
    EXPECT_EQ(Door().state, kMapDoorOpening);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_EQ(Door().autoOpenRequest, 0);
    EXPECT_TRUE(OpenMeshes(false));
    CloseMapDoor("door"_h, true);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorClosed);
    EXPECT_TRUE(ClosedMeshes());
}

TEST_F(MapDoorControllerTest, WithoutAnOpenDistanceOnlyAnExplicitOpenOpensTheDoor) {
    ASSERT_NE(AddDoor(false), nullptr);
    m_door->m_distanceOpen = 0.0f;
    RequestMapDoorOpen("door"_h, false);
    for (int i = 0; i < 3; ++i) UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorClosed);
    OpenMapDoor("door"_h, false, true);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_TRUE(OpenMeshes(true));  // opened from its back: the reverse-open mesh
    // Names that are not listed change nothing.
    OpenMapDoor("other"_h, false, false);
    CloseMapDoor(0, false);
    EXPECT_EQ(FindMapDoor("other"_h), nullptr);
}

TEST_F(MapDoorControllerTest, TheCollisionSwitchesAtTheChangeTimingOfEachMotion) {
    ASSERT_NE(AddDoor(true), nullptr);
    m_door->m_colChangeTiming = 0.3f;
    OpenMapDoor("door"_h, true, false);
    ASSERT_NE(Anime(), nullptr);
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("start"_h));
    SetProgress(0.2f);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().collisionSwitched, 0);
    EXPECT_TRUE(ClosedMeshes());
    SetProgress(0.3f);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().collisionSwitched, 1);
    EXPECT_TRUE(OpenMeshes(false));
    SetProgress(1.0f, true);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("loop"_h));

    CloseMapDoor("door"_h, true);
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("end"_h));
    SetProgress(0.6f);
    UpdateMapDoors(kDt);
    EXPECT_TRUE(OpenMeshes(false));  // a closing door closes its collision at 70 %
    SetProgress(0.7f);
    UpdateMapDoors(kDt);
    EXPECT_TRUE(ClosedMeshes());
    SetProgress(1.0f, true);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorClosed);
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("stand"_h));
}

TEST_F(MapDoorControllerTest, AMotionThatEndsBeforeItsTimingStillSwitchesTheCollision) {
    ASSERT_NE(AddDoor(true), nullptr);
    m_door->m_colChangeTiming = 0.0f;  // a closing door would need 100 % while still playing
    OpenMapDoor("door"_h, true, true);
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("start2"_h));
    SetProgress(1.0f, true);
    UpdateMapDoors(kDt);
    EXPECT_TRUE(OpenMeshes(true));
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("loop2"_h));
    CloseMapDoor("door"_h, true);
    EXPECT_EQ(Anime()->m_motionHash, static_cast<uint32_t>("end2"_h));
    SetProgress(0.9f);
    UpdateMapDoors(kDt);
    EXPECT_TRUE(OpenMeshes(true));
    SetProgress(1.0f, true);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorClosed);
    EXPECT_TRUE(ClosedMeshes());
}

TEST_F(MapDoorControllerTest, AnAutoDoorOpensNearThePlayerAndClosesAfterItHasGone) {
    SetDoorRecord({});
    ASSERT_NE(AddDoor(false), nullptr);
    m_door->m_isAuto = true;
    m_door->m_distanceClose = 4.0f;
    m_door->m_closeTime = 0.5f;
    const uint32_t flag = "door_flag"_h;
    EXPECT_EQ(FindNearestMapDoor(varo::TVector3(0.0f, 0.0f, 0.0f)), nullptr);  // 5 away, opens within 2
    EXPECT_EQ(GetMapDoorManager().nearestDoor, 0u);
    MAP_DOOR_INFO* near = FindNearestMapDoor(varo::TVector3(0.0f, 0.0f, 3.5f));
    ASSERT_EQ(near, &Door());
    EXPECT_EQ(GetMapDoorManager().nearestDoor, static_cast<uint32_t>("door"_h));
    RequestMapDoorOpen(*near, false);
    UpdateMapDoors(kDt);
    UpdateMapDoors(kDt);
    ASSERT_EQ(Door().state, kMapDoorOpen);
    SetMapDoorFlags(flag, true, false);
    // Beyond the close distance the timer runs; coming back resets it.
    FindNearestMapDoor(varo::TVector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Door().far, 1);
    UpdateMapDoors(0.3f);
    FindNearestMapDoor(varo::TVector3(0.0f, 0.0f, 3.0f));
    UpdateMapDoors(0.3f);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_EQ(Door().closeTimer, 0.0f);
    FindNearestMapDoor(varo::TVector3(0.0f, 0.0f, -1.0f));
    UpdateMapDoors(0.3f);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    UpdateMapDoors(0.3f);
    EXPECT_EQ(Door().state, kMapDoorClosing);
    EXPECT_FALSE(GetMapDoorFlag(&flag));  // a door that closes by itself is no longer open
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorClosed);
}

TEST_F(MapDoorControllerTest, ResettingTheDoorsFollowsTheirRowsAndFlags) {
    SetDoorRecord({MapDoorTemplate{0, 1, 1, 1, nullptr}});
    ASSERT_NE(AddDoor(false), nullptr);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_EQ(Door().locked, 1);
    // The row goes: the door's flags (set open by the row) decide.
    const uint32_t flag = "door_flag"_h;
    m_rows.clear();
    m_record.templateCount = 0;
    SetMapDoorFlags(flag, false, false);
    ResetMapDoors();
    EXPECT_EQ(Door().state, kMapDoorClosing);
    EXPECT_EQ(Door().locked, 0);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorClosed);
    EXPECT_TRUE(ClosedMeshes());
    SetMapDoorFlags(flag, true, true);
    ResetMapDoors();
    EXPECT_EQ(Door().state, kMapDoorOpening);
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_TRUE(OpenMeshes(true));
}

TEST_F(MapDoorControllerTest, AMapChangeClearsTheDoorsAndTheirFlagsAndAGoneDoorLeavesTheList) {
    const uint32_t flag = "door_flag"_h;
    SetMapDoorMap("m01"_h);
    ASSERT_NE(AddDoor(false), nullptr);
    SetMapDoorFlags(flag, true, false);
    SetMapDoorMap("m01"_h);  // the same map keeps everything
    EXPECT_NE(FindMapDoor("door"_h), nullptr);
    EXPECT_TRUE(GetMapDoorFlag(&flag));
    SetMapDoorMap("m02"_h);
    EXPECT_EQ(FindMapDoor("door"_h), nullptr);
    EXPECT_FALSE(GetMapDoorFlag(&flag));
    EXPECT_EQ(GetMapDoorManager().currentMapId, static_cast<uint32_t>("m02"_h));

    ASSERT_NE(AddMapDoor(*m_object, *m_door), nullptr);
    DeleteDoorObject();
    UpdateMapDoors(kDt);
    EXPECT_EQ(FindMapDoor("door"_h), nullptr);
}

TEST_F(MapDoorControllerTest, ANewDoorTakesItsTypeElseTheDefaultType) {
    MapDoorTypeRecord types[2] = {};
    types[0].id = "default"_h;
    types[0].distanceOpen = 3.0f;
    types[1].id = "heavy"_h;
    types[1].distanceOpen = 4.5f;
    types[1].isAuto = 1;
    auto& table = *root.Root().GetTable<GDSMapDoorTypeConfig>(GameDataSlot::MapDoorTypeConfig);
    table.m_types.Init(types, 2);
    table.MarkLoaded(nullptr, 0);
    auto* holder = varo::CreateObjectInArea<varo::CObject>(kDoorArea, "holder", varo::GetRootObject(), 0);
    auto* plain = static_cast<CMapDoor*>(varo::CreateRegisteredObject(holder, kDoorArea, "CMapDoor"_h));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_distanceOpen, 3.0f);  // no type of its own: "default"
    plain->m_doorTypeName = "heavy"_h;
    plain->Register();
    EXPECT_EQ(plain->m_distanceOpen, 4.5f);
    EXPECT_TRUE(plain->m_isAuto);
    varo::CObject::Delete(holder);
    varo::FlushPendingDeletes();
}

// The passage: the leader (the fixture's player at the origin, facing +z) and a door at (0, 0, 5)
// facing -z (its front is the side of -z), with an approach distance.
class MapDoorPassageTest : public MapDoorControllerTest {
protected:
    void AddPassageDoor(float yaw) {
        ASSERT_NE(AddDoor(false), nullptr);
        m_object->SetLocalRot(varo::TVector4(0.0f, yaw, 0.0f, 10.0f));
        m_door->m_distanceOpenMotion = 1.0f;
    }
    // One door frame, the leader's record carrying out the move the passage asked of it (as its
    // update does); the number of frames it walked.
    uint32_t WalkToTheDoor(uint32_t limit) {
        uint32_t walked = 0;
        for (uint32_t i = 0; i < limit && GetMapDoorManager().passage.state == 1; ++i) {
            UpdateMapDoors(kDt);
            MapObject& leader = Object(player);
            if (leader.moveRequest != 0) {
                leader.position.x += leader.moveDelta.x;
                leader.position.z += leader.moveDelta.z;
                leader.rotation.y = leader.moveTargetYaw;
                leader.moveRequest = 0;
                ++walked;
            }
        }
        return walked;
    }
};

TEST_F(MapDoorPassageTest, ThePassageOpensTheDoorFromTheSideTheLeaderStandsOn) {
    const struct {
        const char* name;
        float doorYaw;
        bool backSide;
        float approachZ;
        float faceYaw;
    } cases[] = {
        {"the leader in front of the door", 3.14159265f, false, 4.0f, 0.0f},
        {"the leader behind it", 0.0f, true, 4.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddPassageDoor(c.doorYaw);
        m_door->m_charAnimeRevOpenNameCrc = "open_back"_h;
        bool back = !c.backSide;
        ASSERT_TRUE(StartDoorPassage("door"_h, false, &back));
        EXPECT_EQ(back, c.backSide);
        const MapDoorPassage& passage = GetMapDoorManager().passage;
        EXPECT_NEAR(passage.approachPoint.z, c.approachZ, 1e-4f);
        EXPECT_NEAR(std::sin(passage.doorYaw), std::sin(c.faceYaw), 1e-4f);
        EXPECT_NEAR(std::cos(passage.doorYaw), std::cos(c.faceYaw), 1e-4f);
        EXPECT_EQ(world->GetSceneState().passingDoor, 1);
        EXPECT_EQ(Object(player).control.takeOver, 1);  // the player's input no longer moves it
        EXPECT_EQ(Object(player).control.arrived, 0);
        EXPECT_FALSE(StartDoorPassage("door"_h, false, nullptr) && IsDoorPassageActive());
        UpdateMapDoors(kDt);  // 0 -> 1
        EXPECT_TRUE(IsDoorPassageActive());
        EXPECT_FALSE(StartDoorPassage("door"_h, false, &back));  // one passage at a time
        // 4 units at 5.7 a second: seven frames of walking, then it has arrived, faces the door
        // and its door motion plays, then the wait.
        EXPECT_EQ(WalkToTheDoor(20), 7u);
        EXPECT_NEAR(Object(player).position.z, c.approachZ, 0.02f);
        EXPECT_NEAR(std::cos(Object(player).rotation.y), std::cos(c.faceYaw), 1e-4f);
        EXPECT_EQ(Object(player).drive.motionHash,
                  c.backSide ? static_cast<uint32_t>("open_back"_h) : static_cast<uint32_t>("扉開3"_h));
        EXPECT_EQ(Object(player).control.arrived, 1);
        for (int i = 0; i < 4 && IsDoorPassageActive(); ++i) UpdateMapDoors(kDt);
        EXPECT_FALSE(IsDoorPassageActive());
        EXPECT_EQ(Object(player).control.takeOver, 0);
        EXPECT_EQ(Object(player).control.arrived, 0);
        EXPECT_EQ(Door().state, kMapDoorOpen);
        EXPECT_EQ(Door().reverse, c.backSide ? 1 : 0);
        EXPECT_EQ(world->GetSceneState().passingDoor, 0);
        DeleteDoorObject();
        TermMapGimmickManager();
        TermMapDoorController();
        ASSERT_TRUE(InitMapDoorController() && InitMapGimmickManager());
        Object(player).position = varo::TVector3();
    }
}

// A leader who cannot get to the door (its moves are never carried out) stops walking at the
// walk's time limit, (4 / 5.7 + 0.1) * 1.3 s, and the passage goes on; turned towards the door
// from its start yaw in the walk's first 0.6 s, eased, never past the door-facing yaw.
TEST_F(MapDoorPassageTest, AWalkThatCannotArriveEndsAtItsTimeLimitAndTurnsTowardsTheDoor) {
    AddPassageDoor(3.14159265f);
    Object(player).rotation.y = 1.5f;
    ASSERT_TRUE(StartDoorPassage("door"_h, false, nullptr));
    UpdateMapDoors(kDt);  // 0 -> 1: the start yaw taken
    float last = 1.5f;
    uint32_t frames = 0;
    while (GetMapDoorManager().passage.state == 1 && frames < 30) {
        UpdateMapDoors(kDt);
        ++frames;
        MapObject& leader = Object(player);
        if (leader.moveRequest == 0) break;
        EXPECT_NEAR(varo::LengthVec3(leader.moveDelta), 5.7f * kDt, 1e-4f);
        EXPECT_LE(leader.moveTargetYaw, last + 1e-5f);  // towards 0, the door-facing yaw
        EXPECT_GE(leader.moveTargetYaw, -1e-5f);
        last = leader.moveTargetYaw;
        leader.moveRequest = 0;
    }
    EXPECT_EQ(frames, 11u);  // ten walking frames within 1.0424 s, the eleventh arrives
    EXPECT_NEAR(last, 0.0f, 1e-5f);
    EXPECT_EQ(Object(player).control.arrived, 1);
    EXPECT_NE(GetMapDoorManager().passage.state, 1u);
}

TEST_F(MapDoorPassageTest, ALockedDoorPlaysTheCheckMotionAndNeverOpens) {
    AddPassageDoor(3.14159265f);
    m_door->m_charAnimeCheckNameCrc = "check"_h;
    ASSERT_TRUE(StartDoorPassage("door"_h, true, nullptr));
    UpdateMapDoors(kDt);
    WalkToTheDoor(20);
    EXPECT_EQ(Object(player).drive.motionHash, static_cast<uint32_t>("check"_h));
    EXPECT_EQ(GetMapDoorManager().passage.state, 5u);
    for (int i = 0; i < 10; ++i) UpdateMapDoors(kDt);
    EXPECT_TRUE(IsDoorPassageActive());  // the check motion still plays
    Object(player).drive.currentMotion = "check"_h;
    Object(player).drive.motionDone = 1;
    UpdateMapDoors(kDt);
    EXPECT_FALSE(IsDoorPassageActive());
    EXPECT_EQ(Door().state, kMapDoorClosed);
}

TEST_F(MapDoorPassageTest, APassageWithoutItsDoorOrLeaderEndsAndGivesTheLeaderBack) {
    bool back = true;
    EXPECT_FALSE(StartDoorPassage("door"_h, false, &back));  // not listed: nothing to report
    EXPECT_FALSE(back);
    UpdateMapDoors(kDt);
    EXPECT_EQ(GetMapDoorManager().passage.door, 0u);
    AddPassageDoor(0.0f);
    ASSERT_TRUE(StartDoorPassage("door"_h, false, nullptr));
    world->GetMapObjects().DeleteMapObject(player);
    UpdateMapDoors(kDt);
    EXPECT_EQ(GetMapDoorManager().passage.state, 6u);
    EXPECT_EQ(world->GetSceneState().passingDoor, 0);
}

// The door commands as a door script calls them.
class MapDoorCommandsTest : public MapDoorPassageTest {
protected:
    void SetUp() override {
        MapDoorPassageTest::SetUp();
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaMapDoorCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        MapDoorPassageTest::TearDown();
    }
    // The values the script receives, as text ("false", "true", "3").
    std::vector<std::string> Run(const char* command, const std::string& args = "") {
        const std::string code = "return funcLuaMapDoorCommand(" + std::to_string(varo::CalcNameHash(command)) +
                                 (args.empty() ? "" : ", " + args) + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::vector<std::string> out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (lua_isboolean(L, i)) {
                out.push_back(lua_toboolean(L, i) ? "true" : "false");
            } else {
                out.push_back(std::to_string(static_cast<long long>(lua_tonumber(L, i))));
            }
        }
        return out;
    }
    using Values = std::vector<std::string>;
    lua_State* L = nullptr;
};

TEST_F(MapDoorCommandsTest, TheCommandsFindTheDoorByIdOrNameAndKeepItsFlags) {
    const uint32_t flag = "door_flag"_h;
    const std::string byName = std::to_string("door"_h);
    // No door at all: the queries answer false, the actions change nothing and succeed.
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_STATUS", byName), (Values{"false"}));
    EXPECT_EQ(Run("CMND_MAP_DOOR_CLOSE", byName + ", false"), (Values{"true"}));
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_IS_LOCKED", byName), (Values{"false"}));
    EXPECT_EQ(Run("CMND_MAP_DOOR_OPEN"), (Values{"false"}));  // too few arguments
    EXPECT_EQ(Run("CMND_ONLY_MAP_DOOR_OPEN", byName + ", true"), (Values{"false"}));

    SetDoorRecord({});  // door id 7 names the door and its flag
    AddPassageDoor(3.14159265f);
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_STATUS", "7"), (Values{"0"}));
    EXPECT_EQ(Run("CMND_ONLY_MAP_DOOR_OPEN", "7, false, true"), (Values{"true"}));
    EXPECT_TRUE(GetMapDoorFlag(&flag));
    EXPECT_TRUE(GetMapDoorFlagSecondBit(&flag));
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_STATUS", byName), (Values{"3"}));
    UpdateMapDoors(kDt);
    EXPECT_EQ(Door().state, kMapDoorOpen);
    EXPECT_EQ(Run("CMND_MAP_DOOR_CLOSE", "7, false"), (Values{"true"}));
    EXPECT_FALSE(GetMapDoorFlag(&flag));
    EXPECT_FALSE(GetMapDoorFlagSecondBit(&flag));
    UpdateMapDoors(kDt);

    // Opening with a passage: the leader stands in front, so the flags say opened from the front.
    SetMapDoorFlags(flag, false, true);
    EXPECT_EQ(Run("CMND_MAP_DOOR_OPEN", "7"), (Values{"true"}));
    EXPECT_TRUE(GetMapDoorFlag(&flag));
    EXPECT_FALSE(GetMapDoorFlagSecondBit(&flag));
    UpdateMapDoors(kDt);
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_CHARA_STATUS"), (Values{"true"}));
    // A second open while the passage runs starts none and writes no flags.
    SetMapDoorFlags(flag, false, false);
    EXPECT_EQ(Run("CMND_MAP_DOOR_OPEN", "7"), (Values{"true"}));
    EXPECT_FALSE(GetMapDoorFlag(&flag));
    WalkToTheDoor(20);
    for (int i = 0; i < 5; ++i) UpdateMapDoors(kDt);
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_CHARA_STATUS"), (Values{"false"}));

    // A locked door: its passage leaves the flags alone, and it reports itself locked.
    CloseMapDoor("door"_h, false);
    UpdateMapDoors(kDt);
    Door().locked = 1;
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_IS_LOCKED", "7"), (Values{"true"}));
    EXPECT_EQ(Run("CMND_MAP_DOOR_OPEN", "7"), (Values{"true"}));
    EXPECT_FALSE(GetMapDoorFlag(&flag));
    // A door without an open loop on either side counts as locked.
    Door().locked = 0;
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_IS_LOCKED", byName), (Values{"false"}));
    m_door->m_animeOpenLoopNameCrc = 0;
    m_door->m_animeRevOpenLoopNameCrc = 0;
    EXPECT_EQ(Run("CMND_GET_MAP_DOOR_IS_LOCKED", byName), (Values{"true"}));
    EXPECT_EQ(Run("CMND_SET_DOOR_LOCK_MESSAGE", byName), (Values{"false"}));
    EXPECT_EQ(Run("CMND_SET_DOOR_LOCK_MESSAGE", byName + ", 0"), (Values{"true"}));
    EXPECT_EQ(Run("CMND_GET_TARGET_MAP_DOOR_ID"), (Values{"0"}));
    CTargetObjectMapDoor side;
    side.doorId = "door"_h;
    CRpgTargetManager& targets = world->GetTargetManager();
    targets.SetCurrentId(targets.Register(side));
    EXPECT_EQ(Run("CMND_GET_TARGET_MAP_DOOR_ID"), (Values{byName}));
    targets.Clear();
}

// The door scripts: the chunk is put in place by the test (no file is read).
class DoorScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash(kDoorScriptPath));
        ASSERT_NE(chunk, nullptr);
        const char* text = "steps = 0\nfunction Step() steps = steps + 1 coroutine.yield() steps = steps + 1 end\n";
        const uint32_t size = static_cast<uint32_t>(std::strlen(text));
        void* bytes = varo::AllocateFromAllocator(size, 20);
        std::memcpy(bytes, text, size);
        ASSERT_TRUE(chunk->SetData(20, bytes, size));
        chunk->SetLoadDone();
    }
    void TearDown() override {
        ResetMapDoorController();
        EXPECT_EQ(GetActiveDoorScriptCount(), 0u);
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7, 19, 20}};
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

TEST_F(DoorScriptTest, ADoorScriptStepsUntilItsStepReturnsAndGivesItsSlotBack) {
    ASSERT_TRUE(StartDoorScript());  // bound and started at once
    EXPECT_EQ(GetActiveDoorScriptCount(), 1u);
    EXPECT_EQ(varo::CObjLuaManager::GetUsedCount(), 1u);
    UpdateMapDoors(kDt);  // ready
    UpdateMapDoors(kDt);  // "Step" runs to its yield
    EXPECT_EQ(GetActiveDoorScriptCount(), 1u);
    UpdateMapDoors(kDt);  // "Step" returns: the slot is released at once
    EXPECT_EQ(GetActiveDoorScriptCount(), 0u);
    EXPECT_EQ(varo::CObjLuaManager::GetUsedCount(), 0u);

    for (uint32_t i = 0; i < kDoorScriptSlots; ++i) ASSERT_TRUE(StartDoorScript()) << i;
    EXPECT_FALSE(StartDoorScript());  // every slot in use
    EXPECT_EQ(GetActiveDoorScriptCount(), kDoorScriptSlots);
}

}  // namespace
}  // namespace vesk
