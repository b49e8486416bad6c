// Map zones: entering a zone sends the sky and fades every enabled zone light to its inside or
// outside value (at once when coming from no zone); an unknown key or a missing map reaches no
// map but still rebuilds the block lights; leaving every zone brings the sky back to scale 1.
#include "game/field/map_zones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/field/game_world.h"
#include "game/map/map_events.h"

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
            s.sky = *static_cast<const void* const*>(args[0]);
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
        world.GetMapTables().entries[7].dataId = 1;
        FieldMapState& zones = world.GetFieldMap();
        zones.mapActor = 7;
        zones.mapData = &data;
        lightA = MAP_ZONE_LIGHT{"lamp_a"_h, 1.0f, 0.2f, 2.0f};
        lightB = MAP_ZONE_LIGHT{"lamp_b"_h, 0.9f, 0.1f, 3.0f};
        records[0] = MAP_ZONE_RECORD{"stage_a"_h, 0.5f, 11, 101, 0xAAAA, &lightA};
        records[1] = MAP_ZONE_RECORD{"stage_b"_h, 0.7f, 12, 102, 0xBBBB, &lightB};
        records[2] = MAP_ZONE_RECORD{"stage_c"_h, 0.8f, 13, 103, 0xCCCC, nullptr};
        entries[0] = MAP_ZONE_ENTRY{&records[0], 10, 1};
        entries[1] = MAP_ZONE_ENTRY{&records[1], 20, 1};
        entries[2] = MAP_ZONE_ENTRY{&records[2], 30, 1};
        data.zones = MAP_ZONE_LIST{entries, 3, 1};
    }
    void TearDown() override { varo::SetMapController(previous); }
    std::vector<ZoneMaps::Sent> Fades() {
        std::vector<ZoneMaps::Sent> fades;
        for (const ZoneMaps::Sent& s : maps.sent) {
            if (s.hash == map_event::kOnFadeBlockPointLight) fades.push_back(s);
        }
        return fades;
    }

    ZoneMaps maps;
    varo::IMapController* previous = nullptr;
    CScnGameWorld world;
    MAP_ZONE_LIGHT lightA;
    MAP_ZONE_LIGHT lightB;
    MAP_ZONE_RECORD records[3];
    MAP_ZONE_ENTRY entries[3];
    SECONDARY_MAP_DATA data;
};

TEST_F(MapZonesTest, EnteringAZoneSendsTheSkyAndFadesEveryZoneLight) {
    world.GetFieldMap().lightFollow = 1;
    SetZoneKey(world, 20);  // from no zone: at once
    ASSERT_FALSE(maps.sent.empty());
    EXPECT_EQ(maps.sent[0].hash, map_event::kOnSetSkyModelInfo);
    EXPECT_EQ(maps.sent[0].index, 7u);
    EXPECT_EQ(maps.sent[0].sky, &records[1].skyModel);
    EXPECT_EQ(maps.sent[0].values[0], 0.7f);
    std::vector<ZoneMaps::Sent> fades = Fades();
    ASSERT_EQ(fades.size(), 2u);  // the third zone has no light
    EXPECT_EQ(fades[0].index, 20u);
    EXPECT_EQ(fades[0].values, (std::vector<float>{0.2f, 0.0f}));  // outside, instant
    EXPECT_EQ(fades[1].index, 21u);
    EXPECT_EQ(fades[1].values, (std::vector<float>{0.9f, 0.0f}));  // inside
    EXPECT_EQ(world.GetFieldMap().zoneIndex, 1);
    EXPECT_EQ(world.GetFieldMap().lightFollow, 0);
    EXPECT_EQ(world.GetFieldMap().blockLights.GetSelected(), 1);
    EXPECT_EQ(GetCurrentZoneAreaId(world), 102u);
    EXPECT_EQ(GetCurrentZoneSoundId(world), 12u);

    maps.sent.clear();
    entries[1].enabled = 0;
    SetZoneKey(world, 10);  // from zone 20: with the fade times
    fades = Fades();
    ASSERT_EQ(fades.size(), 1u);  // a disabled entry is skipped
    EXPECT_EQ(fades[0].values, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(world.GetFieldMap().previousZoneKey, 20u);
}

TEST_F(MapZonesTest, AnUnknownKeyOrNoMapReachesNoMapButRebuildsTheBlockLights) {
    SetZoneKey(world, 25);
    EXPECT_EQ(world.GetFieldMap().zoneIndex, -1);
    EXPECT_TRUE(maps.sent.empty());
    EXPECT_EQ(world.GetFieldMap().blockLights.GetSelected(), -1);
    EXPECT_TRUE(world.GetFieldMap().blockLights.IsApplied());
    EXPECT_EQ(GetCurrentZoneRecord(world), nullptr);

    world.GetMapTables().entries[7].dataId = 0;  // the map entry is gone
    SetZoneKey(world, 10);
    EXPECT_EQ(world.GetFieldMap().zoneIndex, -1);
    EXPECT_TRUE(maps.sent.empty());
    EXPECT_EQ(GetSecondaryMapData(world), nullptr);
}

TEST_F(MapZonesTest, LeavingEveryZoneBringsTheSkyBackAndKeepsTheLightFollow) {
    SetZoneKey(world, 10);
    maps.sent.clear();
    maps.current.clear();
    world.GetFieldMap().lightFollow = 1;
    world.GetFieldMap().lightBlend.progress = 0.5f;
    SetZoneKey(world, 0);
    ASSERT_EQ(maps.sent.size(), 1u);
    EXPECT_EQ(maps.sent[0].sky, nullptr);
    EXPECT_EQ(maps.sent[0].values[0], 1.0f);
    EXPECT_EQ(world.GetFieldMap().zoneIndex, -1);
    EXPECT_EQ(world.GetFieldMap().lightFollow, 1);
    EXPECT_EQ(world.GetFieldMap().lightBlend.progress, 0.5f);  // delivered: the blend stays
    EXPECT_EQ(maps.current, (std::vector<uint32_t>{map_event::kOnReleaseBlockLight}));

    maps.deliver = 0;  // not delivered: the light blend starts over at once
    SetZoneKey(world, 0);
    EXPECT_EQ(world.GetFieldMap().lightBlend.progress, 1.0f);
    EXPECT_EQ(world.GetFieldMap().lightBlend.time, 0.0f);
}

}  // namespace
}  // namespace vesk
