// Map zones (the first environment group of the world map's layout data): entering a zone sends
// the sky and fades every enabled zone light to its inside or outside value (at once when coming
// from no zone); an unknown key or a missing map reaches no map but still rebuilds the block
// lights; leaving every zone brings the sky back to scale 1.
#include "game/world/map/map_zones.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/game_system_global_param.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/field/world_camera.h"
#include "game/light/sky_sphere.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/world/game_world.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"
#include "tests/support/peek/game/light/sky_sphere_peek.h"
#include "tests/support/peek/game/world/game_world_peek.h"
#include "tests/support/peek/game/world/map/block_light_set_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::kInvalidMapIndex;

class ZoneMaps : public varo::IMapController {
public:
    struct Sent {
        uint32_t index;
        uint32_t hash;
        std::vector<float> values;  // the float arguments
        const void* sky = nullptr;
    };
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return true; }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    uint32_t FindMapByName(const uint32_t* hash) override { return *hash == "lamp_a"_h ? 20 : 21; }
    uint8_t SendEventToCurrentMap(const uint32_t* hash, void**, uint32_t, uint8_t) override {
        current.push_back(*hash);
        return 1;
    }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t index, const uint32_t* hash, void** args, uint32_t count, uint8_t) override {
        Sent s{index, *hash, {}, nullptr};
        if (*hash == map_event::kOnSetSkyModelInfo) {
            s.sky = args[0];
            s.values.push_back(*static_cast<float*>(args[1]));
        } else {
            for (uint32_t i = 1; i < count; ++i) s.values.push_back(*static_cast<float*>(args[i]));
        }
        sent.push_back(s);
        return deliver;
    }
    uint32_t GetCurrentMap() override { return 7; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return kInvalidMapIndex; }

    std::vector<Sent> sent;
    std::vector<uint32_t> current;
    uint8_t deliver = 1;
};

class MapZonesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::SetMapController(&maps);
        world = std::make_unique<CScnGameWorld>();
        world->GetMapTables().entries[7].dataId = 1;
        world->RequestWorldMap(7);
        layout = std::make_unique<MapLayoutSet>();
        config = std::make_unique<MapConfigSet>();
        layout->config = config.get();
        world->SetWorldMapData(layout.get());
        lightA = MapFadePointLight{1, "lamp_a"_h, {1.0f, 0.2f, 2.0f}};
        lightB = MapFadePointLight{2, "lamp_b"_h, {0.9f, 0.1f, 3.0f}};
        rows[0] = Row(10, "stage_a"_h, 0.5f, 11, 101, "sky_a", &lightA);
        rows[1] = Row(20, "stage_b"_h, 0.7f, 12, 102, "sky_b", &lightB);
        rows[2] = Row(30, "stage_c"_h, 0.8f, 13, 103, "sky_c", nullptr);
        for (uint32_t i = 0; i < 3; ++i) layout->env[0][i] = MapEnvSlot{&rows[i], static_cast<uint32_t>(rows[i].orderValue), -1, 1};
        layout->envCount[0] = 3;
        maps.sent.clear();
        maps.current.clear();
    }
    void TearDown() override { varo::SetMapController(previous); }
    static MapEnvEntry Row(int32_t key, uint32_t stage, float scale, int32_t sound, int32_t area, const char* sky,
                           const MapFadePointLight* light) {
        MapEnvEntry row{};
        row.orderValue = key;
        row.value2 = static_cast<int32_t>(stage);
        row.value3 = scale;
        row.value4 = sound;
        row.value5 = area;
        row.name = sky;
        row.fadeLight = light;
        return row;
    }
    std::vector<ZoneMaps::Sent> Fades() {
        std::vector<ZoneMaps::Sent> fades;
        for (const ZoneMaps::Sent& s : maps.sent) {
            if (s.hash == map_event::kOnFadeBlockPointLight) fades.push_back(s);
        }
        return fades;
    }

    ZoneMaps maps;
    varo::IMapController* previous = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    std::unique_ptr<MapLayoutSet> layout;
    std::unique_ptr<MapConfigSet> config;
    MapFadePointLight lightA;
    MapFadePointLight lightB;
    MapEnvEntry rows[3];
};

TEST_F(MapZonesTest, EnteringAZoneSendsTheSkyAndFadesEveryZoneLight) {
    CScnGameWorld& w = *world;
    w.GetFieldMap().lightFollow = 1;
    SetZoneKey(w, 20);  // from no zone: at once
    ASSERT_FALSE(maps.sent.empty());
    EXPECT_EQ(maps.sent[0].hash, map_event::kOnSetSkyModelInfo);
    EXPECT_EQ(maps.sent[0].index, 7u);
    EXPECT_EQ(maps.sent[0].sky, rows[1].name);
    EXPECT_EQ(maps.sent[0].values[0], 0.7f);
    std::vector<ZoneMaps::Sent> fades = Fades();
    ASSERT_EQ(fades.size(), 2u);  // the third zone has no light
    EXPECT_EQ(fades[0].index, 20u);
    EXPECT_EQ(fades[0].values, (std::vector<float>{0.2f, 0.0f}));  // outside, instant
    EXPECT_EQ(fades[1].index, 21u);
    EXPECT_EQ(fades[1].values, (std::vector<float>{0.9f, 0.0f}));  // inside
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetAreaIndex(w), 1);
    EXPECT_EQ(w.GetFieldMap().lightFollow, 0);
    EXPECT_EQ(vesk::BlockLightSetPeek::GetSelected(w.GetFieldMap().blockLights), 1);
    EXPECT_EQ(GetCurrentZoneRecord(w), &rows[1]);
    EXPECT_EQ(GetCurrentZoneAreaId(w), 102u);
    EXPECT_EQ(GetCurrentZoneSoundId(w), 12u);

    maps.sent.clear();
    layout->env[0][1].enabled = 0;
    SetZoneKey(w, 10);  // from zone 20: with the fade times
    fades = Fades();
    ASSERT_EQ(fades.size(), 1u);  // a disabled entry is skipped
    EXPECT_EQ(fades[0].values, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(w.GetFieldMap().previousZoneKey, 20u);
}

TEST_F(MapZonesTest, AnUnknownKeyOrNoMapReachesNoMapButRebuildsTheBlockLights) {
    CScnGameWorld& w = *world;
    SetZoneKey(w, 25);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetAreaIndex(w), -1);
    EXPECT_TRUE(maps.sent.empty());
    EXPECT_EQ(vesk::BlockLightSetPeek::GetSelected(w.GetFieldMap().blockLights), -1);
    EXPECT_TRUE(vesk::BlockLightSetPeek::IsApplied(w.GetFieldMap().blockLights));
    EXPECT_EQ(GetCurrentZoneRecord(w), nullptr);

    w.GetMapTables().entries[7].dataId = 0;  // the map entry is gone
    SetZoneKey(w, 10);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetAreaIndex(w), -1);
    EXPECT_TRUE(maps.sent.empty());
    EXPECT_EQ(w.GetSecondaryMapData(), nullptr);
}

TEST_F(MapZonesTest, LeavingEveryZoneBringsTheSkyBackAndKeepsTheLightFollow) {
    CScnGameWorld& w = *world;
    SetZoneKey(w, 10);
    maps.sent.clear();
    maps.current.clear();
    w.GetFieldMap().lightFollow = 1;
    CSkySphere& sky = w.GetFieldMap().sky;
    SetZoneKey(w, 0);
    ASSERT_EQ(maps.sent.size(), 1u);
    EXPECT_EQ(maps.sent[0].sky, nullptr);
    EXPECT_EQ(maps.sent[0].values[0], 1.0f);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetAreaIndex(w), -1);
    EXPECT_EQ(w.GetFieldMap().lightFollow, 1);
    EXPECT_EQ(sky.GetState(), CSkySphere::kIdle);  // delivered: the map answers for the sky
    EXPECT_EQ(maps.current, (std::vector<uint32_t>{map_event::kOnReleaseBlockLight}));

    maps.deliver = 0;  // not delivered: the world fades the sky out at once
    SetZoneKey(w, 0);
    EXPECT_EQ(sky.GetState(), CSkySphere::kSwitchRequested);
    EXPECT_GE(sky.GetCurrentSlot(), CSkySphere::kNoSlot);
}

// The map frame's zone follow: only a valid block other than the one taken last is taken; its
// key switches the zone when it differs; a switch while the lights follow the leader forces the
// area light and snaps the sky.
TEST_F(MapZonesTest, TheLeadersBlockGivesTheZoneOnceWhenItIsAnotherValidBlock) {
    CScnGameWorld& w = *world;
    FieldMapState& zones = w.GetFieldMap();
    CGameSystemGlobalParam& params = GetGameSystemGlobalParam();
    params.isReserveLightUpdateForce = false;
    auto block = [](uint16_t index, uint32_t id, uint32_t key) {
        ArrangementBlock b;
        b.index = index;
        b.id = id;
        b.zoneKey = key;
        return b;
    };
    const ArrangementBlock outside = block(kNoBlockIndex, 5, 10);
    const ArrangementBlock unused = block(3, 0, 10);
    EXPECT_FALSE(FollowLeaderBlockZone(w, nullptr));
    EXPECT_FALSE(FollowLeaderBlockZone(w, &outside));
    EXPECT_FALSE(FollowLeaderBlockZone(w, &unused));
    EXPECT_EQ(zones.lightBlock, FieldMapState::kNoLightBlock);
    EXPECT_EQ(zones.zoneKey, 0u);

    const ArrangementBlock first = block(2, 5, 10);
    EXPECT_TRUE(FollowLeaderBlockZone(w, &first));
    EXPECT_EQ(zones.zoneKey, 10u);
    EXPECT_EQ(zones.lightBlock, 2u);
    EXPECT_FALSE(params.isReserveLightUpdateForce);  // the lights did not follow
    EXPECT_FALSE(vesk::SkySpherePeek::IsSnapRequested(zones.sky));
    maps.sent.clear();
    zones.zoneKey = 30;  // set elsewhere: the same block is not looked at again
    EXPECT_FALSE(FollowLeaderBlockZone(w, &first));
    EXPECT_EQ(zones.zoneKey, 30u);
    zones.zoneKey = 10;
    const ArrangementBlock sameZone = block(4, 6, 10);
    EXPECT_FALSE(FollowLeaderBlockZone(w, &sameZone));
    EXPECT_EQ(zones.lightBlock, 4u);
    EXPECT_TRUE(maps.sent.empty());

    zones.lightFollow = 1;
    const ArrangementBlock second = block(7, 8, 20);
    EXPECT_TRUE(FollowLeaderBlockZone(w, &second));
    EXPECT_EQ(zones.zoneKey, 20u);
    EXPECT_EQ(zones.previousZoneKey, 10u);
    ASSERT_EQ(Fades().size(), 2u);
    EXPECT_EQ(Fades()[1].values, (std::vector<float>{0.9f, 3.0f}));  // from a zone: with the fade time
    EXPECT_TRUE(params.isReserveLightUpdateForce);
    EXPECT_TRUE(vesk::SkySpherePeek::IsSnapRequested(zones.sky));
    params.isReserveLightUpdateForce = false;
}

// The world's block point-light state is the zone key: the same state again only moves the
// previous key up and leaves the fades alone; a new one fades the zone lights (at once from no
// zone, with the fade times from another zone).
TEST_F(MapZonesTest, TheBlockPointLightStateFadesOnlyWhenItChanges) {
    CScnGameWorld& w = *world;
    FieldMapState& zones = w.GetFieldMap();
    SetBlockPointLightState(w, 10);
    ASSERT_EQ(Fades().size(), 2u);
    EXPECT_EQ(Fades()[0].values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(zones.zoneKey, 10u);
    EXPECT_EQ(zones.previousZoneKey, 0u);

    maps.sent.clear();
    SetBlockPointLightState(w, 10);
    EXPECT_TRUE(maps.sent.empty());
    EXPECT_EQ(zones.previousZoneKey, 10u);

    SetBlockPointLightState(w, 20);
    ASSERT_EQ(Fades().size(), 2u);
    EXPECT_EQ(Fades()[0].values, (std::vector<float>{0.2f, 2.0f}));
    EXPECT_EQ(zones.zoneKey, 20u);
    EXPECT_EQ(zones.previousZoneKey, 10u);
}

}  // namespace
}  // namespace vesk
