// The one-place step over the placed-object tables: monument and unused healing-statue effects
// are held every frame; a teleport spot's effect is played near the leader, held in the band and
// faded out far away; a treasure box's model is asked for near and released far, an item spot
// shows the effect of its kind; a hitable prop's models are asked for near and released far, and its broken
// pieces fade out and go; the ship shows near and hides far, keeping its state in between.
#include "game/map/oneplace_step.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/field/game_world.h"
#include "game/map/map_object_manager.h"
#include "game/map/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;
using varo::TVector3;

class OnePlaceStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The effects' fade property is made by class name.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        SetScnGameWorld(&world);
        tables = world.GetMapObjects().GetTables();
        ASSERT_NE(tables, nullptr);
        MAP_OBJECT_DESC desc;
        desc.name = "leader";
        leader = world.GetMapObjects().CreateMapObject(desc);
        world.GetFieldPartySlot(0).objectHandle = leader;
        data.Data().playData.m_controlledCharaIndex = 0;
    }
    void TearDown() override { SetScnGameWorld(nullptr); }
    void MoveLeader(float x, float z) { world.GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(x, 5.0f, z); }
    bool Held(uint32_t handle) const {
        return std::find(effects.fadedOut.begin(), effects.fadedOut.end(), handle) != effects.fadedOut.end();
    }

    PlayDataRootFixture data;
    FakeEffects effects;
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
    uint32_t leader = 0;
};

TEST_F(OnePlaceStepTest, MonumentAndUnusedStatueEffectsAreHeldEachFrame) {
    tables->monuments.At(4).effectHandle = 41;
    RandomDungeonObjInfo* objects = tables->dungeonObjects.Data();
    objects[0].objectType = RandomDungeonObjInfo::kHealStation;
    objects[0].effectHandle = 51;
    objects[1].objectType = RandomDungeonObjInfo::kHealStation;
    objects[1].effectHandle = 52;
    objects[1].noCallback = 1;  // used
    objects[2].objectType = RandomDungeonObjInfo::kNextFloorDoor;
    objects[2].effectHandle = 53;
    UpdateOnePlaceObjects(world, 0.0f);
    EXPECT_EQ(effects.fadedOut, (std::vector<uint32_t>{41, 51}));
}

// The funya jizo statues: an unopened statue's glow is held, an opened one's is not; a statue
// whose event runs gets "ee03110" once, on its object's "c_gbl" node, held every frame of the
// event and let go once it is over.
TEST_F(OnePlaceStepTest, AStatuesGlowIsHeldUntilOpenedAndItsEventEffectWhileItsEventRuns) {
    FunyaJizoInfo& closed = tables->funyaJizos.At(0);
    closed.effectHandle = 61;
    FunyaJizoInfo& opened = tables->funyaJizos.At(1);
    opened.effectHandle = 62;
    opened.conditionMet = 1;
    FunyaJizoInfo& busy = tables->funyaJizos.At(2);
    MAP_OBJECT_DESC desc;
    desc.name = "jizo_statue";
    busy.objectHandle = world.GetMapObjects().CreateMapObject(desc);
    MapObject* record = world.GetMapObjects().FindMapObjectByHandle(busy.objectHandle);
    ASSERT_NE(record, nullptr);
    record->nameHash = "jizo_statue"_h;
    varo::CObject* statue = varo::CreateObjectInArea<varo::CObject>(7, "jizo_statue", nullptr, 0);
    ASSERT_NE(statue, nullptr);
    busy.byteA = 1;  // its event runs

    UpdateFunyaJizoEffects(world);
    EXPECT_TRUE(Held(61));
    EXPECT_FALSE(Held(62));
    ASSERT_EQ(effects.played, (std::vector<uint32_t>{"ee03110"_h}));
    const uint32_t event = busy.eventEffectHandle;
    ASSERT_NE(event, 0u);
    EXPECT_TRUE(Held(event));
    varo::CObject* effect = effects.GetEffectObject(event);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetAttachTargetCrc(), statue->GetNameCrc());
    EXPECT_EQ(effect->GetAttachNameCrc(), static_cast<uint32_t>("c_gbl"_h));

    effects.fadedOut.clear();
    UpdateFunyaJizoEffects(world);
    EXPECT_EQ(effects.played.size(), 1u);  // kept, not made again
    EXPECT_TRUE(Held(event));
    effects.fadedOut.clear();
    busy.byteA = 0;  // the event is over
    UpdateFunyaJizoEffects(world);
    EXPECT_EQ(busy.eventEffectHandle, 0u);
    EXPECT_FALSE(Held(event));
    varo::CObject::Delete(statue);
}

TEST_F(OnePlaceStepTest, ATeleportSpotShowsItsEffectNearAndLetsItFadeFar) {
    TeleSpotInfo& spot = tables->teleSpots.At(2);
    spot.id = "spot"_h;
    spot.position = TVector3(0.0f, 0.0f, 0.0f);
    TeleSpotInfo& activated = tables->teleSpots.At(3);
    activated.id = "done"_h;
    activated.disabled = 1;

    MoveLeader(50.0f, 0.0f);  // in the band, no effect yet: nothing starts
    UpdatePlacedObjectsByRange(world);
    EXPECT_TRUE(effects.played.empty());
    MoveLeader(30.0f, 30.0f);  // 42.4 units: near (the height is not counted)
    UpdatePlacedObjectsByRange(world);
    ASSERT_EQ(effects.played, (std::vector<uint32_t>{"ee03400"_h}));  // only the active spot
    const uint32_t shown = spot.effectHandle;
    ASSERT_NE(shown, 0u);
    EXPECT_TRUE(Held(shown));
    effects.fadedOut.clear();
    MoveLeader(50.0f, 0.0f);  // back in the band: kept and held
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(spot.effectHandle, shown);
    EXPECT_TRUE(Held(shown));

    // Far: the effect's fade starts and the effect is held for it, then let go.
    varo::CEffectObjFadeProperty* fade = varo::AddEffectObjFadeProperty(effects.GetEffectObject(shown));
    ASSERT_NE(fade, nullptr);
    fade->m_fadeOutTime = 0.5f;
    effects.fadedOut.clear();
    MoveLeader(56.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(spot.effectHandle, 0u);
    EXPECT_TRUE(fade->IsStarted());
    EXPECT_TRUE(Held(shown));

    // A refused play leaves the spot without an effect; the next near frame tries again.
    effects.refuse = true;
    MoveLeader(0.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(spot.effectHandle, 0u);
    effects.refuse = false;
    UpdatePlacedObjectsByRange(world);
    EXPECT_NE(spot.effectHandle, 0u);
}

TEST_F(OnePlaceStepTest, BoxModelsComeNearAndGoFarAndItemSpotsShowTheirKindsEffect) {
    MAP_OBJECT_DESC desc;
    desc.name = "tbox";
    TBoxInfo& box = tables->tboxes.At(0);
    box.id = "box"_h;
    box.objectHandle = world.GetMapObjects().CreateMapObject(desc);
    MapObject* model = world.GetMapObjects().FindMapObjectByHandle(box.objectHandle);
    ASSERT_NE(model, nullptr);
    TBoxInfo& spot = tables->tboxes.At(1);
    spot.id = "spot"_h;
    spot.boxType = 4;
    spot.position = TVector3(10.0f, 0.0f, 0.0f);
    TBoxInfo& taken = tables->tboxes.At(2);
    taken.id = "taken"_h;
    taken.boxType = 3;
    taken.opened = 1;

    MoveLeader(50.0f, 0.0f);  // the box in the band, the spot within reach
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(model->loadState, kMapObjectLoadNone);
    ASSERT_EQ(effects.played, (std::vector<uint32_t>{"ee03040"_h}));  // kind 4; the opened spot shows none
    const uint32_t shown = spot.effectHandle;
    ASSERT_NE(shown, 0u);
    EXPECT_TRUE(Held(shown));
    MoveLeader(30.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(model->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(spot.effectHandle, shown);
    EXPECT_EQ(effects.played.size(), 1u);
    model->loadState = kMapObjectLoadReady;
    MoveLeader(70.0f, 0.0f);  // both far (the spot 60 units away)
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(model->loadState, kMapObjectLoadNone);
    EXPECT_EQ(spot.effectHandle, 0u);
}

TEST_F(OnePlaceStepTest, AHitablePropsModelsAreAskedForNearAndReleasedFar) {
    HitableObjInfo& prop = tables->hitables.At(5);
    prop.id = "pot"_h;
    prop.position = TVector3(0.0f, 0.0f, 0.0f);
    MAP_OBJECT_DESC desc;
    desc.name = "pot_whole";
    prop.intactHandle = world.GetMapObjects().CreateMapObject(desc);
    desc.name = "pot_broken";
    prop.brokenHandle = world.GetMapObjects().CreateMapObject(desc);
    MapObject* whole = world.GetMapObjects().FindMapObjectByHandle(prop.intactHandle);
    MapObject* pieces = world.GetMapObjects().FindMapObjectByHandle(prop.brokenHandle);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(pieces, nullptr);
    pieces->loadState = kMapObjectLoadStaging;  // already being built: left alone
    MoveLeader(44.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(whole->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(pieces->loadState, kMapObjectLoadStaging);
    whole->loadState = kMapObjectLoadReady;
    MoveLeader(50.0f, 0.0f);  // the band keeps what there is
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(whole->loadState, kMapObjectLoadReady);
    MoveLeader(60.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(whole->loadState, kMapObjectLoadNone);
    EXPECT_EQ(pieces->loadState, kMapObjectLoadNone);
    prop.broken = 1;  // a broken prop is the fade-out's business
    MoveLeader(0.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(whole->loadState, kMapObjectLoadNone);
}

TEST_F(OnePlaceStepTest, BrokenPiecesFadeOutInTheirLastSecondAndAreThenReleased) {
    HitableObjInfo& prop = tables->hitables.At(0);
    prop.id = "pot"_h;
    MAP_OBJECT_DESC desc;
    desc.name = "pot_broken";
    prop.brokenHandle = world.GetMapObjects().CreateMapObject(desc);
    const uint32_t handle = prop.brokenHandle;
    MapObject* pieces = world.GetMapObjects().FindMapObjectByHandle(handle);
    ASSERT_NE(pieces, nullptr);
    prop.broken = 1;
    prop.value = HitableObjInfo::kBrokenValue;
    UpdateHitableFadeOuts(world, 1.5f);
    EXPECT_FLOAT_EQ(pieces->fade.targetAlpha, 1.0f);  // 1.5 s left: no fade yet
    UpdateHitableFadeOuts(world, 0.6f);
    EXPECT_FLOAT_EQ(pieces->fade.targetAlpha, 0.0f);
    EXPECT_NEAR(pieces->fade.time, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(pieces->fade.alpha, 1.0f);
    UpdateHitableFadeOuts(world, 0.5f);
    EXPECT_NEAR(pieces->fade.time, 0.9f, 1e-5f);  // the running fade is not asked for again
    EXPECT_EQ(prop.expired, 0u);
    UpdateHitableFadeOuts(world, 0.5f);
    EXPECT_EQ(prop.expired, 1u);
    EXPECT_EQ(prop.brokenHandle, 0u);
    EXPECT_NE(pieces->handle, handle);  // the record was reset
}

TEST_F(OnePlaceStepTest, ThePlacedShipShowsNearAndHidesFarWithTheBandBetween) {
    MAP_OBJECT_DESC desc;
    desc.name = "ship";
    ShipInfo& ship = tables->ship;
    ship.objectHandle = world.GetMapObjects().CreateMapObject(desc);
    ship.position = TVector3(100.0f, 0.0f, 0.0f);
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(ship.objectHandle);
    ASSERT_NE(object, nullptr);
    MoveLeader(60.0f, 0.0f);  // 40 units
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(object->flags0 & kMapObjectVisible, 0);  // not placed: left alone
    ship.present = 1;
    UpdatePlacedObjectsByRange(world);
    EXPECT_NE(object->flags0 & kMapObjectVisible, 0);
    MoveLeader(50.0f, 0.0f);  // 50 units: in the band
    UpdatePlacedObjectsByRange(world);
    EXPECT_NE(object->flags0 & kMapObjectVisible, 0);
    MoveLeader(40.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(object->flags0 & kMapObjectVisible, 0);

    // The record follows the ship's object: a pending placement first, else the object's place.
    object->position = TVector3(7.0f, 0.0f, 8.0f);
    object->rotation = TVector3(0.0f, 1.5f, 0.0f);
    object->scale = TVector3(2.0f, 2.0f, 2.0f);
    UpdateShipPlaceRecord(world);
    EXPECT_FLOAT_EQ(ship.position.x, 7.0f);
    EXPECT_FLOAT_EQ(ship.GetYaw(), 1.5f);
    EXPECT_FLOAT_EQ(ship.scale.y, 2.0f);
    object->placed = 1;
    object->placedPosition = TVector3(-3.0f, 1.0f, 4.0f);
    object->placedYaw = 0.25f;
    UpdateShipPlaceRecord(world);
    EXPECT_FLOAT_EQ(ship.position.x, -3.0f);
    EXPECT_FLOAT_EQ(ship.GetYaw(), 0.25f);
    EXPECT_FLOAT_EQ(ship.scale.y, 1.0f);

    // Without a leader the pass does nothing.
    world.GetFieldPartySlot(0).objectHandle = 0;
    MoveLeader(100.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(object->flags0 & kMapObjectVisible, 0);
}

}  // namespace
}  // namespace vesk::test
