// The cut commands: a cut start lets the scene take the event and readies the lights of the next
// cut (not for a final cut); a cut set-up on the event map brings that map in once, sends the
// light functions to it and not to the field map, and the event's end makes the field map
// current again; a cut mark outside an event of cuts does nothing; sub-maps need their point
// and a used current map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/file/res_list.h"
#include "engine/render/res_texture.h"
#include "engine/render/texture_anime.h"
#include "game/chara/action/chara_action.h"
#include "game/data/events/event_data_config.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/field/world_camera.h"
#include "game/light/light_globals.h"
#include "game/world/game_world.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint32_t kCutFieldMap = 7;
constexpr uint32_t kCutEventMap = 12;

struct CutSentEvent {
    uint32_t map = 0;
    uint32_t hash = 0;
};

class CutRecordingMaps final : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t* index, const varo::MapCreateInfo&) override {
        *index = kCutEventMap;
        return true;
    }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return false; }
    bool ReleaseAllMaps() override { return false; }
    bool CollectReleasedMaps() override { return false; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return varo::kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t index, const uint32_t* hash, void**, uint32_t, uint8_t) override {
        events.push_back({index, *hash});
        return 1;
    }
    uint32_t GetCurrentMap() override { return current; }
    void SetCurrentMap(uint32_t index) override { current = index; }
    uint32_t GetInvalidMapIndex() override { return varo::kInvalidMapIndex; }

    uint32_t Count(uint32_t map, uint32_t hash) const {
        return static_cast<uint32_t>(std::count_if(events.begin(), events.end(), [&](const CutSentEvent& e) {
            return e.map == map && e.hash == hash;
        }));
    }

    std::vector<CutSentEvent> events;
    uint32_t current = kCutFieldMap;
};

class EventCutCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
        m_previousMaps = varo::SetMapController(&m_maps);
        ASSERT_NE(RegisterEventObject(m_player, "ActiveScnMap", kEventObjectMap, kCutFieldMap, 1), 0u);
    }
    void TearDown() override {
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
        varo::SetMapController(m_previousMaps);
    }
    uint8_t Run(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, nullptr, 0);
    }
    // The part plays on an event map of its own.
    void UseEventMap() {
        m_player.GetCurrentPart().env.mapId = "ev_map"_h;
        ASSERT_TRUE(m_player.SetupPartMap());
        ASSERT_TRUE(m_player.IsOnEventMap());
        ASSERT_NE(RegisterEventObject(m_player, "ActiveScnMap", kEventObjectMap, kCutFieldMap, 1), 0u);
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {35, 7}};
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    CutRecordingMaps m_maps;
    varo::IMapController* m_previousMaps = nullptr;
};

TEST_F(EventCutCommands, ACutStartLetsTheSceneTakeTheEventAndReadiesTheNextCutsLights) {
    m_player.m_cutActive = 1;
    ASSERT_TRUE(m_player.IsWaitingForCut());
    EXPECT_EQ(Run("CMND_EV_CUT_START"_h, {varo::ParamValue::Int(1)}), kEventResultDone);
    EXPECT_FALSE(m_player.IsWaitingForCut());
    EXPECT_EQ(m_player.m_cutActive, 0);
    EXPECT_EQ(m_maps.Count(kCutFieldMap, map_event::kOnCreateBlockLight), 0u);  // a final cut
    EXPECT_EQ(Run("CMND_EV_CUT_START"_h, {varo::ParamValue::Int(0)}), kEventResultDone);
    EXPECT_EQ(m_maps.Count(kCutFieldMap, map_event::kOnCreateBlockLight), 1u);
}

// The next cut's lights also start the texture packs animated this frame from their first frame.
TEST_F(EventCutCommands, ACutStartRestartsTheAnimatedTexturePacks) {
    varo::TResList<varo::CResTexture> list;
    ASSERT_TRUE(list.CreateResourceList(7, 2));
    varo::TResList<varo::CResTexture>* previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&list);
    varo::test::TexPackWriter animated;
    varo::test::TexPackKey key;
    key.speedU = 0.1f;
    key.duration = 100;
    animated.AddTarget("rt", 4, 4).AddAnim("a", {key});
    const std::vector<uint8_t> image = animated.Build();
    void* data = varo::AllocateFromAllocator(image.size(), 7, {16, 0});
    std::memcpy(data, image.data(), image.size());
    varo::CResTexture* pack = list.AddWithKey(1);
    ASSERT_TRUE(pack->Setup(7, data, static_cast<uint32_t>(image.size())));
    ASSERT_NE(pack->GetAnimState(), nullptr);
    varo::SetTexAnimeFrameListAllocator(7);  // the frame list's nodes from this test's area
    varo::StepTextureAnimations(1.0f / 30.0f);  // the pack is advanced and listed
    ASSERT_EQ(varo::GetTexAnimeFrameList().count, 1u);
    const auto* offset = reinterpret_cast<const varo::TEX_ANIME_OFFSET*>(static_cast<uint8_t*>(pack->GetAnimState()) + 8);
    ASSERT_FLOAT_EQ(offset->u, 0.1f);
    m_player.m_cutActive = 1;
    EXPECT_EQ(Run("CMND_EV_CUT_START"_h, {varo::ParamValue::Int(0)}), kEventResultDone);
    EXPECT_EQ(offset->u, 0.0f);
    varo::ClearFrameList();
    varo::SetTexAnimeFrameListAllocator(varo::kAreaOneFrame);
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
}

// A cut start of a part whose environment asks for it waits while a party member is still in an
// action, 1.5 s of the wait timer at most; a part that does not ask, or no busy member, does not.
TEST_F(EventCutCommands, ACutStartWaitsForABusyPartyMemberOnlyWhenAskedAndAtMostOneAndAHalfSeconds) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "member";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(handle, 0u);
    CCharaAction action;
    action.SetEnable(true);
    action.CurrentPart().actionId = kActIdWalk;
    world->GetMapObjects().FindMapObjectByHandle(handle)->components.action = &action;
    world->GetFieldPartySlot(1).objectHandle = handle;
    EventEnvRecord record{};
    EVENT_PART& part = m_player.GetCurrentPart();
    part.environment = &record;
    const auto cutStart = [this] { return Run("CMND_EV_CUT_START"_h, {varo::ParamValue::Int(1)}); };

    EXPECT_EQ(cutStart(), kEventResultDone) << "the environment does not ask";
    record.switch12to15[2] = 1;
    part.env = ReadEventPlayEnv(&record);
    EXPECT_EQ(cutStart(), kEventResultWait);
    EXPECT_EQ(m_player.m_partyWaitRunning, 1);
    m_player.m_partyWaitTime = 1.4f;
    EXPECT_EQ(cutStart(), kEventResultWait);
    m_player.m_partyWaitTime = 1.6f;
    EXPECT_EQ(cutStart(), kEventResultDone);
    m_player.m_partyWaitTime = 0.0f;
    action.CurrentPart().actionId = kActIdStand;
    EXPECT_EQ(cutStart(), kEventResultDone) << "nobody busy";

    world->GetMapObjects().FindMapObjectByHandle(handle)->components.action = nullptr;
    part.environment = nullptr;
    SetScnGameWorld(previousWorld);
}

// The light bytes a cut leaves: a cut start raises the second reset and clears the world's
// environment flag (a final cut neither); a cut set-up drops the camera override, and in a part
// with lights of its own resets the light fully (first reset and dirty mark up, the second reset
// and the second light flag down).
TEST_F(EventCutCommands, TheCutsLeaveTheLightResetBytesTheEnvironmentFlagAndNoCameraOverride) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    GlobalLightFlags& flags = GetFieldLightGlobals().flags;
    const auto clear = [&] {
        pipeline.m_lightReset = pipeline.m_lightResetSecond = 0;
        flags = GlobalLightFlags{};
    };
    clear();
    world->EnvironmentFlag() = 1;
    ASSERT_EQ(Run("CMND_EV_CUT_START"_h, {varo::ParamValue::Int(1)}), kEventResultDone);
    EXPECT_EQ(pipeline.m_lightResetSecond, 0);
    EXPECT_EQ(world->EnvironmentFlag(), 1);
    ASSERT_EQ(Run("CMND_EV_CUT_START"_h, {varo::ParamValue::Int(0)}), kEventResultDone);
    EXPECT_EQ(pipeline.m_lightResetSecond, 1);
    EXPECT_EQ(pipeline.m_lightReset, 0);
    EXPECT_EQ(world->EnvironmentFlag(), 0);

    SetCameraOverride(*world, CAMERA_PARAM_RECORD{});
    flags.second = 1;
    ASSERT_EQ(Run("CMND_EV_CUT_SET"_h, {}), kEventResultDone);
    EXPECT_EQ(world->GetCameraValues().overrideSet, 0);
    EXPECT_EQ(world->GetCameraValues().overrideFrames, 0);
    EXPECT_EQ(pipeline.m_lightResetSecond, 1);  // the part has no lights of its own
    EXPECT_EQ(flags.second, 1);
    EXPECT_EQ(flags.lightsDirty, 0);
    // A light list of the part's own: its cuts reset the light fully.
    EXPECT_EQ(Run("CMND_EV_LOAD_LIGHT"_h, {varo::ParamValue::Text("ev/light/cut.cfg.bin")}), kEventResultDone);
    EXPECT_EQ(m_player.GetCurrentPart().lightsOn, 1);
    ASSERT_EQ(Run("CMND_EV_CUT_SET"_h, {}), kEventResultDone);
    EXPECT_EQ(pipeline.m_lightReset, 1);
    EXPECT_EQ(pipeline.m_lightResetSecond, 0);
    EXPECT_EQ(flags.lightsDirty, 1);
    EXPECT_EQ(flags.second, 0);
    m_player.End();
    EXPECT_EQ(m_player.GetCurrentPart().lightsOn, 0);
    clear();
    SetScnGameWorld(previousWorld);
}

TEST_F(EventCutCommands, TheFirstCutOnTheEventMapBringsItInOnceAndTheEndGivesTheFieldBack) {
    UseEventMap();
    m_player.m_lightsChanged = 1;  // the last cut's own lights do not outlast it
    ASSERT_EQ(Run("CMND_EV_CUT_SET"_h, {varo::ParamValue::Text("c01")}), kEventResultDone);
    EXPECT_EQ(m_player.m_cutActive, 1);
    EXPECT_EQ(m_player.m_lightsChanged, 0);
    EXPECT_EQ(m_maps.current, kCutEventMap);
    EXPECT_EQ(m_maps.Count(kCutEventMap, map_event::kOnReleaseBlockLight), 1u);
    EXPECT_EQ(m_maps.Count(kCutEventMap, map_event::kOnCreateBlockLight), 1u);
    EXPECT_EQ(m_maps.Count(kCutEventMap, map_event::kOnApplyLight), 1u);
    ASSERT_EQ(Run("CMND_EV_CUT_SET"_h, {}), kEventResultDone);
    EXPECT_EQ(m_maps.Count(kCutEventMap, map_event::kOnReleaseBlockLight), 1u);  // already current
    EXPECT_EQ(m_maps.Count(kCutEventMap, map_event::kOnApplyLight), 2u);
    EXPECT_EQ(m_maps.Count(kCutFieldMap, map_event::kOnApplyLight), 0u);

    m_player.End();
    EXPECT_EQ(m_maps.current, kCutFieldMap);
    EXPECT_EQ(m_player.m_fieldMapHidden, 0);
}

TEST_F(EventCutCommands, ACutMarkOutsideAnEventOfCutsDoesNothing) {
    // Two arguments, or an event of another kind: only a mark.
    m_player.GetCurrentPart().env.kind = 3;
    EXPECT_EQ(Run("CMND_EV_CUT_INFO"_h, {varo::ParamValue::Text("c01"), varo::ParamValue::Int(4)}), kEventResultDone);
    m_player.GetCurrentPart().env.kind = 1;
    EXPECT_EQ(Run("CMND_EV_CUT_INFO"_h, {varo::ParamValue::Text("c01")}), kEventResultDone);
    EXPECT_TRUE(m_maps.events.empty());
    EXPECT_EQ(m_player.m_cutActive, 0);
    // In an event of cuts the one-argument form sets the cut up (here on the field map).
    m_player.GetCurrentPart().env.kind = 3;
    EXPECT_EQ(Run("CMND_EV_CUT_INFO"_h, {varo::ParamValue::Text("c01")}), kEventResultDone);
    EXPECT_EQ(m_player.m_cutActive, 1);
    EXPECT_EQ(m_maps.Count(kCutFieldMap, map_event::kOnApplyLight), 1u);
}

TEST_F(EventCutCommands, SubMapsNeedThreeCoordinatesAndAUsedCurrentMap) {
    const varo::ParamValue one = varo::ParamValue::Float(1.0f);
    EXPECT_EQ(Run("CMND_EV_POS_CREATE_MAP"_h, {one, one}), kEventResultRefused);
    // No world: the current map is no used entry, and no active range is sent.
    EXPECT_EQ(Run("CMND_EV_POS_CREATE_MAP"_h, {one, one, one}), kEventResultRefused);
    EXPECT_EQ(m_maps.Count(kCutFieldMap, map_event::kOnUpdateActiveRange), 0u);
}

}  // namespace
}  // namespace vesk
