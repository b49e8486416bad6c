// The field environment effects over the world map's environment data and the game data's
// environment effect sets: a set larger than the preload table, the emitter ring that overwrites
// its oldest slot, timed effects (as many as the record lists, from memory area 19) that fire
// once per interval and keep the rest (and stop counting while their running bit is clear) and
// never spawn near the camera target, the reference points taken from the party leader and the
// camera, and the fade-out of the area effects through their fade property.
#include "game/world/field_env_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/object/search_list.h"
#include "game/data/effects/eff_map_env_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/map/world_services.h"
#include "game/world/game_world.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/map/map_zones.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/peek/game/world/field_env_effects_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;

constexpr uint32_t kSetId = 0x5E7;

class FieldEnvEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_effects.SetRandom(&m_random);
        SetScnGameWorld(&world);
        // The world map (entry 3) and its environment data: one area row.
        world.GetMapTables().entries[3].dataId = "field_map"_h;
        world.RequestWorldMap(3);
        world.SetWorldMapData(m_layout.get());
        m_layout->env[0][0].row = &m_row;
        m_layout->envCount[0] = 1;
        m_row.value3 = 0.5f;  // fade-out time
        m_row.value4 = static_cast<int32_t>(kSetId);
        m_row.value10 = -1.0f;  // no smallest distance
        m_row.pointEffectId = 9;
        m_row.pointEffect = &m_pointEffect;
        SetTimed(1);
        // The effect set: 18 emitters, one a second.
        for (uint32_t i = 0; i < 18; ++i) {
            EnvChaseEntry entry{};
            entry.active = kFieldEnvKindEmitter;
            entry.value1 = static_cast<int32_t>(100 + i);
            entry.ranges[0] = {1.0f, 0.0f};
            m_entries.push_back(entry);
        }
        SetSetEntries();
    }
    void TearDown() override {
        m_effects.ResetFieldEnvEffects();
        SetScnGameWorld(nullptr);
        GDSEffMapEnv& sets = Sets();
        sets.m_chases.Clear();
        sets.ClearLoaded();
    }
    GDSEffMapEnv& Sets() { return *data.Root().GetTable<GDSEffMapEnv>(GameDataSlot::EffMapEnv); }
    void SetSetEntries() {
        m_set.key = kSetId;
        m_set.entries.Init(m_entries.data(), static_cast<uint32_t>(m_entries.size()));
        Sets().m_chases.Init(&m_set, 1);
        Sets().MarkLoaded(nullptr, 0);
    }
    // `n` timed effects (id 7, every 0.5 s) at one sample point.
    void SetTimed(uint32_t n) {
        m_point.values[0] = 20.0f;
        m_range.points = &m_point;
        m_range.pointCount = 1;
        m_timed.assign(n, MapPointEffEntry{});
        for (MapPointEffEntry& timed : m_timed) {
            timed.value1 = 7;
            timed.value3 = 0.5f;
            timed.range = &m_range;
        }
        m_pointEffect.entries = {m_timed.data(), n, 0};
    }

    PlayDataRootFixture data;
    FakeEffects effects;
    CScnGameWorld world;
    varo::CPseudoRand m_random{42};
    std::unique_ptr<MapLayoutSet> m_layout = std::make_unique<MapLayoutSet>();
    MapEnvEntry m_row{};
    MapPointEffRecord m_pointEffect{};
    std::vector<MapPointEffEntry> m_timed;
    MapPointEffRange m_range{};
    MapPointEffRangePoint m_point{};
    std::vector<EnvChaseEntry> m_entries;
    EnvChaseRecord m_set{};
    FieldEnvEffects m_effects;
};

TEST_F(FieldEnvEffectsTest, TheFirstSeventeenEntriesArePreloadedAndTheRingWraps) {
    const uint32_t reports = varo::GetBadDataReportCount();
    m_effects.SetFieldEnvEffects(0);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    for (uint32_t i = 0; i < FieldEnvEffects::kPreloads; ++i) EXPECT_EQ(m_effects.GetPreload(i), 100 + i);
    EXPECT_EQ(m_effects.GetTimerCount(), 1u);
    m_effects.StartFieldEnvEffects();
    // 18 emitters through a ring of 16: the 17th and 18th overwrote slots 0 and 1.
    EXPECT_EQ(m_effects.GetAreaSlot(0).entryPosition, 16u);
    EXPECT_EQ(m_effects.GetAreaSlot(1).entryPosition, 17u);
    EXPECT_EQ(m_effects.GetAreaSlot(2).entryPosition, 2u);
    EXPECT_EQ(m_effects.GetAreaSlot(2).setId, kSetId);
    EXPECT_EQ(vesk::FieldEnvEffectsPeek::GetAreaRing(m_effects), 2u);
    // An unknown index, or -1, names no entry; nor does any without world map data.
    EXPECT_EQ(FieldEnvEffects::GetFieldEnvEntry(0), &m_row);
    EXPECT_EQ(FieldEnvEffects::GetFieldEnvEntry(1), nullptr);
    EXPECT_EQ(FieldEnvEffects::GetFieldEnvEntry(-1), nullptr);
    world.SetWorldMapData(nullptr);
    EXPECT_EQ(FieldEnvEffects::GetFieldEnvEntry(0), nullptr);
}

TEST_F(FieldEnvEffectsTest, TimedEffectsFireOnceAndKeepTheRest) {
    m_effects.SetFieldEnvEffects(0);
    m_effects.UpdateFieldEnvEffects(1.7f);
    ASSERT_NE(m_effects.GetTimer(0), nullptr);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0)->elapsed, 0.2f);
    EXPECT_EQ(effects.LiveOf(7).size(), 1u);
    EXPECT_EQ(m_effects.GetSpawnedSlot(0).effectId, 7u);
    // Running bit 0 clear: the timers stand still.
    m_effects.SetFieldEnvEffectsRunning(false, 1);
    m_effects.UpdateFieldEnvEffects(5.0f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0)->elapsed, 0.2f);
    m_effects.SetFieldEnvEffectsRunning(true, 1);
    m_effects.UpdateFieldEnvEffects(0.1f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0)->elapsed, 0.3f);
    // A frame without time does nothing.
    m_effects.UpdateFieldEnvEffects(0.0f);
    EXPECT_FLOAT_EQ(m_effects.GetTimer(0)->elapsed, 0.3f);
    m_effects.ResetFieldEnvEffects();
    EXPECT_EQ(m_effects.GetIndex(), -1);
    EXPECT_EQ(m_effects.GetTimerCount(), 0u);
    EXPECT_EQ(m_effects.GetPreload(0), 0u);
}

// An interval below the timer's precision (subtracting it changes nothing) still fires once and
// leaves the timer within the interval instead of looping without end.
TEST_F(FieldEnvEffectsTest, ATimedIntervalTooSmallToSubtractStillEnds) {
    m_timed[0].value3 = 1e-30f;
    m_effects.SetFieldEnvEffects(0);
    m_effects.UpdateFieldEnvEffects(1.0f);
    ASSERT_NE(m_effects.GetTimer(0), nullptr);
    EXPECT_LE(m_effects.GetTimer(0)->elapsed, 1e-30f);
    EXPECT_EQ(effects.LiveOf(7).size(), 1u);
}

TEST_F(FieldEnvEffectsTest, TheWorldsPlayersAreClearedByMapChangesAndTheFieldsEnd) {
    world.GetEnvEffects(0).SetFieldEnvEffects(0);
    world.GetEnvEffects(1).SetFieldEnvEffects(0);
    ASSERT_EQ(world.GetEnvEffects(0).GetTimerCount(), 1u);
    ResetFieldEnvironment(world);  // a map change: the first player only
    EXPECT_EQ(world.GetEnvEffects(0).GetTimerCount(), 0u);
    EXPECT_EQ(world.GetEnvEffects(0).GetPreload(0), 0u);
    EXPECT_EQ(world.GetEnvEffects(1).GetTimerCount(), 1u);
    world.ResetGameWorld();
    EXPECT_EQ(world.GetEnvEffects(1).GetTimerCount(), 0u);
    EXPECT_EQ(world.GetEnvEffects(1).GetIndex(), -1);
}

// Walking into a zone selects its environment record for the world's first player and starts
// its set; walking out of every zone stops it (the timers go, the index is none again).
TEST_F(FieldEnvEffectsTest, EnteringAZoneStartsItsEffectsAndLeavingStopsThem) {
    m_layout->env[0][0].id = 0x77;
    FieldEnvEffects& player = world.GetEnvEffects(0);
    SetZoneKey(world, 0x77);
    EXPECT_EQ(player.GetIndex(), 0);
    EXPECT_EQ(player.GetTimerCount(), 1u);
    EXPECT_EQ(player.GetAreaSlot(0).kind, kFieldEnvKindEmitter);
    EXPECT_EQ(vesk::FieldEnvEffectsPeek::GetAreaRing(player), 18u % FieldEnvEffects::kAreaSlots);
    SetZoneKey(world, 0x77);  // the same zone again starts nothing more
    EXPECT_EQ(vesk::FieldEnvEffectsPeek::GetAreaRing(player), 18u % FieldEnvEffects::kAreaSlots);
    SetZoneKey(world, 0);
    EXPECT_EQ(player.GetIndex(), -1);
    EXPECT_EQ(player.GetTimerCount(), 0u);
    EXPECT_EQ(world.GetEnvEffects(1).GetIndex(), -1);  // the second player is not the zone's
}

TEST_F(FieldEnvEffectsTest, EveryTimedEffectOfTheRecordGetsATimerFromItsArea) {
    SetTimed(80);
    const uint64_t before = data.alloc.LiveBlocks();
    m_effects.SetFieldEnvEffects(0);
    EXPECT_EQ(m_effects.GetTimerCount(), 80u);
    EXPECT_EQ(m_effects.GetTimer(79)->effectId, 7u);
    EXPECT_EQ(data.alloc.LiveBlocks(), before + 1);
    m_effects.FreeFieldEnvTimers();
    EXPECT_EQ(m_effects.GetTimerCount(), 0u);
    EXPECT_EQ(data.alloc.LiveBlocks(), before);
}

TEST_F(FieldEnvEffectsTest, TimedEffectsNeverSpawnNearTheCameraTarget) {
    varo::CCamera* camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    ASSERT_NE(camera, nullptr);
    varo::CCamera* previous = varo::SetCurrentCamera(camera);
    camera->SetRef(varo::TVector3(20.0f, 0.0f, 0.0f));  // at the sample point
    m_row.value10 = 3.0f;
    m_effects.SetFieldEnvEffects(0);
    m_effects.UpdateFieldEnvEffects(1.0f);
    EXPECT_TRUE(effects.LiveOf(7).empty());
    camera->SetRef(varo::TVector3(-20.0f, 0.0f, 0.0f));
    m_effects.UpdateFieldEnvEffects(1.0f);
    EXPECT_EQ(effects.LiveOf(7).size(), 1u);
    varo::SetCurrentCamera(previous);
}

TEST_F(FieldEnvEffectsTest, AreaEffectsFollowTheLeaderAndTheCameraAndFadeOutWhenStopped) {
    // The leader in party slot 0 at (1, 2, 3); the camera's eye at (10, 20, 30), its target at
    // (-1, -2, -3).
    data.Data().playData.m_controlledCharaIndex = 0;
    MAP_OBJECT_DESC desc;
    desc.name = "leader";
    const uint32_t leader = world.GetMapObjects().CreateMapObject(desc);
    world.GetFieldPartySlot(0).objectHandle = leader;
    world.GetMapObjects().FindMapObjectByHandle(leader)->position = varo::TVector3(1.0f, 2.0f, 3.0f);
    varo::CCamera* camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    varo::CCamera* previous = varo::SetCurrentCamera(camera);
    camera->SetEye(varo::TVector3(10.0f, 20.0f, 30.0f));
    camera->SetRef(varo::TVector3(-1.0f, -2.0f, -3.0f));
    const FieldEnvReferences refs = GetFieldEnvReferences();
    struct Case {
        uint8_t mode;
        varo::TVector3 at;
    } cases[] = {{0, {1, 2, 3}}, {1, {10, 20, 30}}, {2, {10, 2, 30}}, {3, {10, -2, 30}}, {4, {-1, 2, -3}}, {9, {0, 0, 0}}};
    for (const Case& c : cases) {
        const varo::TVector3 at = FieldEnvFollowPosition(c.mode, refs);
        EXPECT_EQ(at.x, c.at.x) << int{c.mode};
        EXPECT_EQ(at.y, c.at.y) << int{c.mode};
        EXPECT_EQ(at.z, c.at.z) << int{c.mode};
    }

    // One plain effect that follows the camera's eye; stopping fades it out over the record's
    // fade-out time, and the slot is freed once the fade has finished.
    m_entries.assign(1, EnvChaseEntry{});
    m_entries[0].value1 = 55;
    m_entries[0].value2 = 1;
    SetSetEntries();
    m_effects.SetFieldEnvEffects(0);
    m_effects.StartFieldEnvEffects();
    const FieldEnvSlot& slot = m_effects.GetAreaSlot(0);
    ASSERT_EQ(slot.effectId, 55u);
    EXPECT_EQ(slot.state, kFieldEnvFadingIn);
    // The fade-in moves on only while the effect's fade flag is set.
    slot.effect->SetFadeFlag(false);
    m_effects.UpdateFieldEnvEffects(0.25f);
    EXPECT_EQ(slot.fade.elapsed, 0.0f);
    slot.effect->SetFadeFlag(true);
    camera->SetEye(varo::TVector3(11.0f, 20.0f, 30.0f));
    m_effects.UpdateFieldEnvEffects(0.25f);
    EXPECT_EQ(slot.fade.elapsed, 0.25f);
    EXPECT_EQ(varo::FindObjectBySearchHandle(slot.particleObject)->GetLocalPos().x, 11.0f);
    m_effects.StopFieldEnvEffects();
    EXPECT_EQ(slot.state, kFieldEnvFadingOut);
    varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(varo::FindObjectBySearchHandle(slot.particleObject), true);
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsStarted());
    EXPECT_EQ(fade->m_fadeOutTime, 0.5f);
    m_effects.UpdateFieldEnvEffects(0.1f);
    EXPECT_EQ(slot.effectId, 55u);  // still fading
    // The fade runs on the effect object's own effect component.
    ASSERT_NE(varo::CreateRegisteredObject(varo::FindObjectBySearchHandle(slot.particleObject), 7, "CEffectObjComponent"_h),
              nullptr);
    fade->Step(0.5f);
    ASSERT_TRUE(fade->IsFinished());
    m_effects.UpdateFieldEnvEffects(0.1f);
    EXPECT_TRUE(slot.IsFree());
    varo::SetCurrentCamera(previous);
}

}  // namespace
}  // namespace vesk::test
