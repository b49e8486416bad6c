// The one-place step over the placed-object tables: monument and unused healing-statue effects
// are held every frame; a teleport spot's effect is played near the leader, held in the band and
// faded out far away; a treasure box's model is asked for near and released far, an item spot
// shows the effect of its kind; a hitable prop's models are asked for near and released far, and its broken
// pieces fade out and go; the ship shows near and hides far, keeping its state in between.
#include "game/map/dungeon/oneplace_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/runtime/thread_utility.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/event/event_controller.h"
#include "game/field/hud/world_hud.h"
#include "game/map/gimmicks/tbox_reservations.h"
#include "game/map/gimmicks/tbox_setup.h"
#include "game/menu/battle/battle_popups.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/ride_records.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/sound_stub.h"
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
    objects[1].used = 1;  // used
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
    varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(effects.GetEffectObject(shown), true);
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

// A box model built while the leader stood far (its build callback ran) is still let go once the
// range pass sees it far; a freed box record takes its pending reservations with it.
TEST_F(OnePlaceStepTest, AFarBoxBuiltElsewhereIsReleasedAndAFreedBoxRunsNoReservation) {
    MAP_OBJECT_DESC desc;
    desc.name = "tbox_far";
    TBoxInfo& box = tables->tboxes.At(5);
    box.id = "far_box"_h;
    box.objectHandle = world.GetMapObjects().CreateMapObject(desc);
    MapObject* model = world.GetMapObjects().FindMapObjectByHandle(box.objectHandle);
    ASSERT_NE(model, nullptr);
    MoveLeader(200.0f, 0.0f);
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(tables->tboxes.held[5], 0);
    varo::CObject* engine = varo::CreateObjectInArea<varo::CObject>(7, "tbox_far_model", nullptr, 0);
    ASSERT_NE(engine, nullptr);
    TBoxBuiltCallback(*model, engine, &box);
    model->loadState = kMapObjectLoadReady;
    UpdatePlacedObjectsByRange(world);
    EXPECT_EQ(model->loadState, kMapObjectLoadNone);
    EXPECT_EQ(tables->tboxes.held[5], 0);

    tables->tboxes.motionTimer[5] = 0.1f;
    box.motionTarget = box.objectHandle;
    box.motionHash = "never"_h;
    ReleaseTBox(world.GetMapObjects(), box);
    EXPECT_EQ(box.id, 0u);
    EXPECT_EQ(tables->tboxes.motionTimer[5], 0.0f);
    EXPECT_EQ(tables->tboxes.builtObject[5], 0u);
    varo::CObject::Delete(engine);
}

// An item spot standing on a map piece draws its sparkle only on the map it was placed on and
// while this frame's map pass finds that piece's map object there; a piece the pass did not meet hides
// nothing. A spot on no piece is left as its effect was made.
TEST_F(OnePlaceStepTest, AnItemSpotsSparkleIsDrawnWhileTheMapPieceUnderItIsShown) {
    world.GetMapTables().activeMap = 1;
    world.GetMapTables().entries[1].dataId = "f01"_h;
    TBoxInfo& spot = tables->tboxes.At(0);
    spot.id = "spot"_h;
    spot.boxType = 3;
    spot.mapId = "f01"_h;
    spot.areaId = "bk02"_h;
    TBoxInfo& loose = tables->tboxes.At(1);
    loose.id = "loose"_h;
    loose.boxType = 5;
    MapTables& maps = world.GetMapTables();
    maps.activeMaps[0] = varo::ActiveMapRecord{};
    maps.activeMaps[0].mapId = "f01"_h;
    maps.activeMaps[0].blockId = "bk02"_h;
    maps.activeMaps[0].objectPresent = 0;
    maps.activeMapCount = 1;
    MoveLeader(0.0f, 0.0f);
    auto drawn = [&](const TBoxInfo& box) {
        const varo::CObject* effect = effects.GetEffectObject(box.effectHandle);
        return effect != nullptr && effect->HasFlag(varo::kObjectDisplay);
    };
    struct Case {
        uint8_t objectPresent;
        uint32_t activeCount;
        uint32_t spotMap;
        bool shown;
    } const cases[] = {
        {0, 1, "f01"_h, false},  // the piece's object is not there
        {1, 1, "f01"_h, true},
        {0, 0, "f01"_h, true},   // the pass did not meet the piece
        {1, 1, "f02"_h, false},  // placed on another map
    };
    for (const Case& c : cases) {
        maps.activeMaps[0].objectPresent = c.objectPresent;
        maps.activeMapCount = c.activeCount;
        spot.mapId = c.spotMap;
        UpdatePlacedObjectsByRange(world);
        ASSERT_NE(spot.effectHandle, 0u);
        EXPECT_EQ(drawn(spot), c.shown) << int{c.objectPresent} << " " << c.activeCount;
        EXPECT_TRUE(drawn(loose));
    }
    maps.activeMapCount = 0;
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

// A box's reserved motion, pop-up and announcement each run once, on the frame their own timer
// drops below 0; a timer of 0 is idle. The pop-up carries the reserved words and its value.
TEST_F(OnePlaceStepTest, BoxReservationsRunOnceWhenTheirTimersRunOut) {
    InitInfoQueues(world);
    InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
    BattlePopupTable& popups = GetBattlePopupTable();
    const BattlePopupTable saved = popups;
    popups = BattlePopupTable{};
    MAP_OBJECT_DESC desc;
    desc.name = "tbox_target";
    const uint32_t target = world.GetMapObjects().CreateMapObject(desc);
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(target);
    ASSERT_NE(object, nullptr);

    TBoxInfo& box = tables->tboxes.At(700);
    box.id = "box"_h;
    tables->tboxes.motionTimer[700] = 0.2f;
    box.motionTarget = target;
    box.motionHash = "open"_h;
    tables->tboxes.popupTimer[700] = 0.5f;
    box.popupValue = 2.5f;
    box.popupWords[0] = 3;
    box.popupWords[1] = static_cast<int32_t>("herb"_h);
    box.popupWords[2] = static_cast<int32_t>(target);
    box.popupWords[3] = static_cast<int32_t>("c_gbl"_h);
    tables->tboxes.announceTimer[700] = 1.0f;
    box.announceKind = 0x105;  // only the low byte is the kind
    box.announceArgs[0] = 11;
    box.announceArgs[1] = 12;
    TBoxInfo& idle = tables->tboxes.At(3);
    idle.motionTarget = target;
    idle.motionHash = "never"_h;  // timer 0: never runs

    std::vector<uint32_t> motions;
    std::vector<uint16_t> shown;
    std::vector<uint32_t> logged;
    for (int frame = 0; frame < 6; ++frame) {
        object->drive.motionPending = 0;
        UpdateTBoxReservations(world.GetMapObjects(), 0.3f);
        if (object->drive.motionPending != 0) motions.push_back(object->drive.motionHash);
        shown.push_back(popups.usedCount);
        logged.push_back(GetWaitingInfoMessageCount(log));
    }
    EXPECT_EQ(motions, (std::vector<uint32_t>{"open"_h}));
    EXPECT_EQ(shown, (std::vector<uint16_t>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(logged, (std::vector<uint32_t>{0, 0, 0, 1, 1, 1}));
    const BattlePopup* popup = nullptr;
    for (const BattlePopup& p : popups.popups) {
        if (p.handle) popup = &p;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kind, 7);
    EXPECT_EQ(popup->value, 3);
    EXPECT_EQ(popup->extraId, static_cast<uint32_t>("herb"_h));
    EXPECT_EQ(popup->target, target);
    EXPECT_EQ(popup->bone, static_cast<uint32_t>("c_gbl"_h));
    EXPECT_FLOAT_EQ(popup->displayTime, 2.5f);
    const auto* message = static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data);
    EXPECT_EQ(message->values[0], 11u);
    EXPECT_EQ(message->values[1], 12u);
    popups = saved;
}

// An opened box whose model is built raises its opened glow on the model every frame, through the
// one-place step; a closed one does not.
TEST_F(OnePlaceStepTest, AnOpenedBuiltBoxRaisesItsGlowEveryFrame) {
    varo::CObject* model = varo::CreateObjectInArea<varo::CObject>(7, "tbox_model", nullptr, 0);
    ASSERT_NE(model, nullptr);
    CChrAlwaysEffComponent* glow = AddChrAlwaysEffComponent(model);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(model->GetSearchHandle(), 0u);
    TBoxInfo& box = tables->tboxes.At(9);
    box.id = "box"_h;
    tables->tboxes.builtObject[9] = model->GetSearchHandle();
    UpdateOnePlaceObjects(world, 0.016f);
    EXPECT_FALSE(glow->IsConditionRaised(36));
    box.opened = 1;
    for (int frame = 0; frame < 2; ++frame) {
        UpdateOnePlaceObjects(world, 0.016f);
        EXPECT_TRUE(glow->IsConditionRaised(36)) << frame;
        glow->UpdatePhase02();  // the component's frame clears what was raised
    }
    varo::CObject::Delete(model);
}

// The airship check runs only on frames in which time passes: a released airship with an object,
// in landing mode, with the party leader on the field, is marked grounded with the party. Its keep
// byte survives a released airship's check and is cleared when the airship is not released.
TEST_F(OnePlaceStepTest, TheAirshipInLandingModeIsGroundedWithThePartyWhenTimePasses) {
    AirShipInfo& airShip = tables->airShip;
    MAP_OBJECT_DESC desc;
    desc.name = "AirShip";
    airShip.objectHandle = world.GetMapObjects().CreateMapObject(desc);
    airShip.present = 1;
    airShip.state = 2;
    airShip.keep = 1;
    UpdateOnePlaceObjects(world, 0.0f);  // a paused frame
    EXPECT_EQ(airShip.groundedWithParty, 0);
    airShip.state = 3;
    UpdateOnePlaceObjects(world, 0.016f);
    EXPECT_EQ(airShip.groundedWithParty, 0);
    airShip.state = 2;
    UpdateOnePlaceObjects(world, 0.016f);
    EXPECT_EQ(airShip.groundedWithParty, 1);
    EXPECT_EQ(airShip.keep, 1);

    airShip.groundedWithParty = 0;
    world.GetFieldPartySlot(0).objectHandle = 0;  // no leader
    UpdateShipAndAirShip(world.GetMapObjects(), false);
    EXPECT_EQ(airShip.groundedWithParty, 0);
    airShip.present = 0;
    UpdateShipAndAirShip(world.GetMapObjects(), true);
    EXPECT_EQ(airShip.groundedWithParty, 0);
    EXPECT_EQ(airShip.keep, 0);
    airShip.Reset();
}

// The game sound manager started for a test; with `stubEngine` the engine sound manager runs
// over the stub controller instead, whose one bank holds every cue.
struct StartedGameSound {
    explicit StartedGameSound(bool stubEngine = false) {
        ok = varo::InitThreadSystem() && GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2});
        if (ok && stubEngine) {
            varo::SOUND_MANAGER_INIT init;
            init.allocatorId = varo::kAreaConstant;
            init.playObjects = 128;
            init.requests = 256;
            init.banks = 2;
            varo::SOUND_BANK_REQUEST bank;
            bank.name = "stub";
            ok = varo::GetSoundManager().Init(init, &controller) && varo::GetSoundManager().LoadBank(bank) != 0;
        }
    }
    varo::test::StubSoundController controller;
    ~StartedGameSound() {
        GetGameSoundManagerInstance().Stop();
        varo::TermThreadSystem();
    }
    bool ok = false;
};

// A sound area's reach: the farthest point from the points' centre plus the range plus 5. The
// range is the maximum distance when given (0: never in range) and is kept; without one, an area
// that plays nothing uses 100 for this test only; a cue not yet prepared is in range of nothing.
TEST_F(OnePlaceStepTest, ASoundAreasReachIsItsPointsSpreadPlusItsRange) {
    const SoundAreaPoint points[2] = {{TVector3(0.0f, 0.0f, 0.0f)}, {TVector3(10.0f, 0.0f, 0.0f)}};
    SoundAreaInfo area;
    area.points = points;
    area.pointCount = 2;
    area.maxDistance = 10.0f;
    EXPECT_FALSE(IsSoundAreaInRange(area, TVector3(5.0f, 0.0f, 0.0f)));  // no sound manager
    EXPECT_LT(area.reachSq, 0.0f);

    StartedGameSound sound;
    ASSERT_TRUE(sound.ok);
    EXPECT_TRUE(IsSoundAreaInRange(area, TVector3(5.0f, 0.0f, 19.5f)));  // reach 5 + 10 + 5 from (5, 0, 0)
    EXPECT_FLOAT_EQ(area.reachSq, 400.0f);
    EXPECT_FLOAT_EQ(area.centre.x, 5.0f);
    EXPECT_FALSE(IsSoundAreaInRange(area, TVector3(5.0f, 20.5f, 0.0f)));  // the height counts

    SoundAreaInfo silent = SoundAreaInfo{};
    silent.points = points;
    silent.pointCount = 2;
    silent.maxDistance = 0.0f;
    EXPECT_FALSE(IsSoundAreaInRange(silent, TVector3(5.0f, 0.0f, 0.0f)));

    SoundAreaInfo open = SoundAreaInfo{};
    open.points = points;
    open.pointCount = 2;
    EXPECT_TRUE(IsSoundAreaInRange(open, TVector3(114.0f, 0.0f, 0.0f)));  // 5 + 100 + 5
    EXPECT_FALSE(IsSoundAreaInRange(open, TVector3(116.0f, 0.0f, 0.0f)));
    EXPECT_LT(open.reachSq, 0.0f);  // worked out again next time
    open.playHandle = 12345;  // a sound with no prepared cue behind it
    EXPECT_FALSE(IsSoundAreaInRange(open, TVector3(5.0f, 0.0f, 0.0f)));

    SoundAreaInfo empty = SoundAreaInfo{};
    empty.maxDistance = 10.0f;
    EXPECT_FALSE(IsSoundAreaInRange(empty, TVector3()));
    empty.reachSq = 0.0f;  // a reach of 0: everywhere
    EXPECT_TRUE(IsSoundAreaInRange(empty, TVector3(1000.0f, 0.0f, 0.0f)));
}

// Starting an area plays its cue at all its points, each turned by its two angles, with the
// distances and the cone (in degrees) only when both of a pair are given.
TEST_F(OnePlaceStepTest, StartingASoundAreaPlaysItsCueAtEveryPoint) {
    StartedGameSound sound(true);
    ASSERT_TRUE(sound.ok);
    SoundAreaPoint points[2] = {{TVector3(1.0f, 2.0f, 3.0f)}, {TVector3(4.0f, 5.0f, 6.0f)}};
    points[0].angleA = 3.14159265f / 2.0f;
    points[1].angleB = 3.14159265f;
    SoundAreaInfo area;
    area.points = points;
    area.pointCount = 2;
    area.cueId = "se_river"_h;
    area.minDistance = 2.0f;
    area.maxDistance = 30.0f;
    area.innerAngle = 0.5f;
    StartSoundArea(area, 2);
    ASSERT_NE(area.playHandle, 0u);
    varo::GetSoundManager().Update(0.0f);  // the play reaches the controller
    const varo::SOUND_PLAY_PARAM& play = sound.controller.lastPlay;
    EXPECT_EQ(sound.controller.lastCue, static_cast<uint32_t>("se_river"_h));
    ASSERT_EQ(sound.controller.lastPoints.size(), 2u);
    EXPECT_EQ(play.overrideFlags, 0x18);  // the distances, not the cone: its outer angle is not given
    EXPECT_FLOAT_EQ(play.settings.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(play.settings.maxDistance, 30.0f);
    EXPECT_EQ(play.useDirection, 1);
    EXPECT_FLOAT_EQ(play.volume, 1.0f);
    EXPECT_FLOAT_EQ(play.pitch, 1.0f);
    EXPECT_FLOAT_EQ(play.stopTime, 0.1f);  // as long as the per-frame keep-alive
    const std::vector<varo::SOUND_POINT>& points0 = sound.controller.lastPoints;
    EXPECT_FLOAT_EQ(points0[1].position.z, 6.0f);
    EXPECT_NEAR(points0[0].direction.x, 0.70710677f, 1e-5f);  // a quarter turn about x
    EXPECT_NEAR(points0[0].direction.w, 0.70710677f, 1e-5f);
    EXPECT_NEAR(points0[1].direction.y, 1.0f, 1e-5f);  // a half turn about y
    area.outerAngle = 1.0f;
    StartSoundArea(area, 2);
    varo::GetSoundManager().Update(0.0f);
    EXPECT_EQ(sound.controller.lastPlay.overrideFlags, 0x1B);
    EXPECT_NEAR(sound.controller.lastPlay.settings.coneInside, 28.64789f, 1e-3f);
    EXPECT_NEAR(sound.controller.lastPlay.settings.coneOutside, 57.29578f, 1e-3f);
}

// The per-frame pass: areas near the leader start (at most 96 of them a frame, in array order),
// an area the leader leaves is stopped without a fade, and nothing runs while the event flag
// word turns the sound areas off or there is no leader.
TEST_F(OnePlaceStepTest, SoundAreasPlayNearTheLeaderAtMost96AFrame) {
    StartedGameSound sound(true);
    ASSERT_TRUE(sound.ok);
    varo::CSoundManager& engine = varo::GetSoundManager();
    const SoundAreaPoint point{TVector3(0.0f, 5.0f, 0.0f)};
    for (uint32_t i = 0; i < 100; ++i) {
        SoundAreaInfo& area = tables->soundAreas.At(i + 10);
        area.id = 100 + i;
        area.cueId = 500 + i;
        area.points = &point;
        area.pointCount = 1;
        area.maxDistance = 10.0f;  // reach 15
    }
    MoveLeader(0.0f, 14.0f);
    EventFlagWord() |= kEventFlagSoundAreasOff;
    UpdateSoundAreas(world, false);
    EXPECT_EQ(engine.GetPlayCount(), 0u);
    EventFlagWord() &= ~kEventFlagSoundAreasOff;

    UpdateSoundAreas(world, false);
    EXPECT_EQ(engine.GetPlayCount(), 96u);
    EXPECT_NE(tables->soundAreas.At(10 + 95).playHandle, 0u);
    EXPECT_EQ(tables->soundAreas.At(10 + 96).playHandle, 0u);
    EXPECT_EQ(GetGameSoundCue(tables->soundAreas.At(10 + 95).playHandle), 500u + 95u);
    // The next frames keep the playing areas: nothing starts again.
    engine.Update(1.0f / 60.0f);
    const uint32_t kept = tables->soundAreas.At(10 + 40).playHandle;
    UpdateSoundAreas(world, false);
    engine.Update(1.0f / 60.0f);
    EXPECT_EQ(tables->soundAreas.At(10 + 40).playHandle, kept);
    EXPECT_EQ(sound.controller.plays, 96u);

    // The first area leaves the leader's reach: its sound stops at once.
    const uint32_t handle = tables->soundAreas.At(10).playHandle;
    tables->soundAreas.At(10).points = nullptr;
    tables->soundAreas.At(10).reachSq = -1.0f;
    const uint32_t stops = sound.controller.stops;
    UpdateSoundAreas(world, false);
    engine.Update(1.0f / 60.0f);
    EXPECT_EQ(tables->soundAreas.At(10).playHandle, 0u);
    EXPECT_EQ(sound.controller.stops, stops + 1);
    engine.Update(1.0f / 60.0f);
    EXPECT_FALSE(IsGameSoundValid(handle));

    MoveLeader(0.0f, 16.0f);  // out of every area's reach
    UpdateSoundAreas(world, false);
    EXPECT_EQ(tables->soundAreas.At(10 + 50).playHandle, 0u);

    world.GetFieldPartySlot(0).objectHandle = 0;
    const uint32_t plays = engine.GetPlayCount();
    MoveLeader(0.0f, 0.0f);
    UpdateSoundAreas(world, false);
    EXPECT_EQ(engine.GetPlayCount(), plays);
}

// A pop-up point opens its pop-up (a map-name plate at its view position) while the leader stands
// in its area, keeps it open each frame and lets it go when the leader leaves; with a cone only
// while the camera sees the point's front; nothing changes while a screen effect runs.
TEST_F(OnePlaceStepTest, APopUpPointKeepsItsPopUpOpenWhileTheLeaderStandsInItsArea) {
    BattlePopupTable& popups = GetBattlePopupTable();
    ResetBattlePopups(popups);
    PopUpInfo& point = tables->popUps.At(3);
    point.id = "pop_a"_h;
    point.shape.kind = AreaShape::kBox;
    point.shape.y = 5.0f;  // at the leader's height
    point.shape.a = point.shape.b = point.shape.c = 2.0f;
    point.viewPosition = TVector3(0.0f, 3.0f, 0.0f);
    point.popUpId = 77;
    MoveLeader(10.0f, 0.0f);
    UpdatePopUpPoints(world);
    EXPECT_EQ(point.shown, 0);
    EXPECT_EQ(popups.usedCount, 0);

    MoveLeader(1.0f, 1.0f);
    UpdatePopUpPoints(world);
    ASSERT_EQ(point.shown, 1);
    const BattlePopup* popup = FindBattlePopup(popups, SlotHandle{point.popUpHandle});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kind, kPopupMapName);
    EXPECT_EQ(popup->extraId, 77u);
    EXPECT_FLOAT_EQ(popup->basePosition.y, 3.0f);
    EXPECT_EQ(popup->keepAlive, 1);
    popups.popups[SlotHandle{point.popUpHandle}.Slot()].keepAlive = 0;
    UpdatePopUpPoints(world);  // kept, no second pop-up
    EXPECT_EQ(popups.usedCount, 1);
    EXPECT_EQ(popup->keepAlive, 1);

    // A screen effect running: nothing changes for the point.
    varo::CScreenEffectController* previousScreen = varo::GetScreenEffectController();
    auto screen = std::make_unique<varo::CScreenEffectController>();
    screen->activeMode = 2;
    varo::SetScreenEffectController(screen.get());
    popups.popups[SlotHandle{point.popUpHandle}.Slot()].keepAlive = 0;
    UpdatePopUpPoints(world);
    EXPECT_EQ(popup->keepAlive, 0);
    varo::SetScreenEffectController(previousScreen);

    MoveLeader(5.0f, 0.0f);
    UpdatePopUpPoints(world);
    EXPECT_EQ(point.shown, 0);

    // A 90 degree cone: the camera looks along +z; the point must face -z to be seen.
    varo::CCamera* camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    ASSERT_NE(camera, nullptr);
    varo::CCamera* previous = varo::SetCurrentCamera(camera);
    camera->SetEye(TVector3(0.0f, 0.0f, -10.0f));
    camera->SetRef(TVector3(0.0f, 0.0f, 0.0f));
    point.cone = 90;
    point.viewYaw = 0.0f;  // its back to the camera
    MoveLeader(0.0f, 0.0f);
    UpdatePopUpPoints(world);
    EXPECT_EQ(point.shown, 0);
    point.viewYaw = 3.14159265f + 0.5f;  // facing the camera, 29 degrees off
    UpdatePopUpPoints(world);
    EXPECT_EQ(point.shown, 1);
    varo::SetCurrentCamera(previous);
    ClearBattlePopups(popups);
}

// The map set-up's pop-up points: one per "OP_POP_UP" record in table order, skipping records
// whose condition is false or whose layout group is missing (they take no slot); the area comes
// from a shape group, the view from the view group, or from the layout group when there is none.
TEST_F(OnePlaceStepTest, PopUpPointsAreBuiltFromTheMapsPopUpRecords) {
    static const ConditionBuffer kNever{1, 0, 0, {0}};
    std::vector<LayoutPoint> points = {LayoutPoint{0.0f, 0x200, 0, 7.0f, 8.0f, 9.0f, 1.25f}};
    std::vector<AreaShape> shapes = {AreaShape{LayoutPoint{0.0f, 0x100, AreaShape::kCylinder, 1.0f, 2.0f, 3.0f, 0.5f}, 4.0f, 0.0f, 0.0f}};
    GDSLayoutConfig& layouts = *data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
    layouts.m_points.SortOnce();
    layouts.m_shapes.Init(shapes.data(), static_cast<uint32_t>(shapes.size()));
    layouts.MarkLoaded(nullptr, 0);
    std::vector<OneplacePopUpRecord> records = {
        {0x11, 0x100, 0, &kNever, 0x200, 1, 0},  // hidden: takes no slot
        {0x12, 0x999, 0, nullptr, 0x200, 2, 0},  // no layout group
        {0x13, 0x100, 0, nullptr, 0x200, 3, 60},
        {0x14, 0x100, 0, nullptr, 0x777, 4, 0},  // no view group: the layout group's place
    };
    GDSOneplaceConfig& oneplace = *data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    oneplace.m_popUps.Init(records.data(), static_cast<uint32_t>(records.size()));
    oneplace.MarkLoaded(nullptr, 0);
    tables->popUps.At(100).id = 0x55;  // left over from the last map
    SetupPopUpPoints(*tables);
    const PopUpInfo& first = tables->popUps.At(0);
    EXPECT_EQ(first.id, 0x13u);
    EXPECT_EQ(first.shape.kind, AreaShape::kCylinder);
    EXPECT_FLOAT_EQ(first.position.z, 3.0f);
    EXPECT_FLOAT_EQ(first.viewPosition.x, 7.0f);
    EXPECT_FLOAT_EQ(first.viewYaw, 1.25f);
    EXPECT_EQ(first.viewWords[1], 0x200u);
    EXPECT_EQ(first.popUpId, 3u);
    EXPECT_EQ(first.cone, 60);
    const PopUpInfo& second = tables->popUps.At(1);
    EXPECT_EQ(second.id, 0x14u);
    EXPECT_FLOAT_EQ(second.viewPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(second.viewYaw, 0.5f);
    EXPECT_EQ(second.viewByte, AreaShape::kCylinder);
    EXPECT_EQ(tables->popUps.At(2).id, 0u);
    EXPECT_EQ(tables->popUps.At(100).id, 0u);
    oneplace.m_popUps.Clear();
    layouts.m_points.Clear();
    layouts.m_shapes.Clear();
}

}  // namespace
}  // namespace vesk::test
