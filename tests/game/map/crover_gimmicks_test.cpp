// The funya gimmick objects: activation plays the effect at the linked point and opens the
// object; a limited use counts down and expires the record, which the next update frees with its
// point; a timed record is freed in the update its timer runs out; an activating record becomes
// active once its effect loops; the update holds each record's effect, sets the idle motion of a
// model being built (and repeats the set-up while the built object is missing), and does nothing
// without a leader. The placement makes one object per gimmick record and links every point of
// its effect point id to it; without records the objects go.
#include "game/map/gimmicks/crover_gimmicks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "game/data/maps/oneplace_config.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;
using varo::TVector3;

class CroverGimmicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        SetScnGameWorld(&world);
        tables = world.GetMapObjects().GetTables();
        ASSERT_NE(tables, nullptr);
        MAP_OBJECT_DESC desc;
        desc.name = "leader";
        leader = world.GetMapObjects().CreateMapObject(desc);
        world.GetFieldPartySlot(0).objectHandle = leader;
        data.Data().playData.m_controlledCharaIndex = 0;
        desc.name = "crover_00000007";
        crover = world.GetMapObjects().CreateMapObject(desc);
        ASSERT_NE(crover, 0u);
    }
    void TearDown() override {
        data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig)->m_funyaGimmicks.Clear();
        SetScnGameWorld(nullptr);
    }

    // Record `slot` with the id, linked to effect point `point` at (10, 0, 20).
    FunyaGimmickObjInfo& Place(uint32_t slot, uint32_t id, uint32_t point) {
        FunyaGimmickObjInfo& record = tables->funyaGimmicks.At(slot);
        record.id = id;
        record.objectHandle = crover;
        FuncPointInfo& p = tables->funcPoints[0].At(point);
        p.id = 0x700 + id;
        p.position = TVector3(10.0f, 0.0f, 20.0f);
        p.link = &record;
        return record;
    }
    bool Held(uint32_t handle) const {
        return std::find(effects.fadedOut.begin(), effects.fadedOut.end(), handle) != effects.fadedOut.end();
    }
    varo::CEffectObjComponent* Effect(uint32_t handle) { return effects.GetEffectComponent(handle); }

    PlayDataRootFixture data;
    FakeEffects effects;
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
    uint32_t leader = 0;
    uint32_t crover = 0;
};

TEST_F(CroverGimmicksTest, ActivationPlaysTheEffectAtTheLinkedPointAndOpensTheObject) {
    FunyaGimmickObjInfo& record = Place(2, 7, 5);
    const uint32_t effect = SetMapObjectIdleMotion(world, 7, false);
    ASSERT_NE(effect, 0u);
    EXPECT_EQ(record.effectHandle, effect);
    EXPECT_EQ(record.state, 3);
    EXPECT_EQ(record.opening, 1);
    EXPECT_EQ(effects.played.back(), "ee04000"_h);
    EXPECT_EQ(effects.GetEffectObject(effect)->GetLocalPos().x, 10.0f);
    EXPECT_EQ(Effect(effect)->GetStage(0).motionHash, "in2"_h);
    EXPECT_EQ(Effect(effect)->GetStage(1).motionHash, "loop2"_h);
    EXPECT_EQ(FindCroverFuncPoint(*tables, 0x707), &tables->funcPoints[0].At(5));

    // No such record, or a record no point is linked to: nothing to show for it.
    EXPECT_EQ(SetMapObjectIdleMotion(world, 99, false), 0u);
    FunyaGimmickObjInfo& lonely = tables->funyaGimmicks.At(3);
    lonely.id = 8;
    EXPECT_EQ(SetMapObjectIdleMotion(world, 8, true), 0u);
    EXPECT_EQ(lonely.state, 3);
}

TEST_F(CroverGimmicksTest, TheLastUseExpiresTheRecordAndTheNextUpdateFreesItAndItsPoint) {
    FunyaGimmickObjInfo& record = Place(0, 7, 1);
    ASSERT_NE(SetMapObjectIdleMotion(world, 7, true), 0u);
    record.state = 1;
    record.usesLeft = 1;
    const uint32_t effect = record.effectHandle;
    JumpOnCrover(world, 7);
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.usesLeft, 0);
    EXPECT_EQ(record.expired, 1);
    EXPECT_EQ(Effect(effect)->GetStage(0).motionHash, "out2"_h);
    EXPECT_EQ(Effect(effect)->GetStage(1).motionHash, 0u);  // no loop after the last use
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(record.id, 0u);
    EXPECT_EQ(record.motionSpeed, 30.0f);
    EXPECT_EQ(record.timer, -1.0f);
    EXPECT_EQ(tables->funcPoints[0].At(1).id, 0u);
    EXPECT_EQ(tables->funcPoints[0].At(1).link, nullptr);
    EXPECT_EQ(FindCroverById(*tables, 7), nullptr);
}

TEST_F(CroverGimmicksTest, UnlimitedUsesNeverExpireAndTheEffectLoopsAgain) {
    FunyaGimmickObjInfo& record = Place(0, 7, 1);
    ASSERT_NE(SetMapObjectIdleMotion(world, 7, true), 0u);
    for (int i = 0; i < 3; ++i) {
        JumpOnCrover(world, 7);
        EXPECT_EQ(record.expired, 0);
        EXPECT_EQ(Effect(record.effectHandle)->GetStage(1).motionHash, "loop2"_h);
    }
    // Back in its loop, a used record is active again.
    Effect(record.effectHandle)->SetCurrentStage(1);
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.id, 7u);
    JumpOnCrover(world, 12345);  // no such record: nothing
}

TEST_F(CroverGimmicksTest, TheUpdateHoldsTheEffectAndLetsATimedRecordRunOut) {
    FunyaGimmickObjInfo& record = Place(4, 7, 2);
    ASSERT_NE(SetMapObjectIdleMotion(world, 7, false), 0u);
    const uint32_t effect = record.effectHandle;
    record.timer = 0.05f;
    UpdateCroverGimmicks(world, 0.02f);
    EXPECT_TRUE(Held(effect));
    EXPECT_EQ(record.id, 7u);
    EXPECT_EQ(record.state, 3);  // the effect is not looping yet
    UpdateCroverGimmicks(world, 0.02f);
    EXPECT_EQ(record.id, 7u);
    UpdateCroverGimmicks(world, 0.02f);  // run out: freed in the same update
    EXPECT_EQ(record.id, 0u);
    EXPECT_EQ(tables->funcPoints[0].At(2).id, 0u);
}

TEST_F(CroverGimmicksTest, AnActivatingRecordFollowsItsSavedFlagOnceItsEffectLoops) {
    FunyaGimmickObjInfo& record = Place(0, 7, 1);
    ASSERT_NE(SetMapObjectIdleMotion(world, 7, false), 0u);
    Effect(record.effectHandle)->SetCurrentStage(1);
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    // The point refresh forces the state from the flag; this record has none set.
    EXPECT_EQ(record.state, 0);
    EXPECT_FALSE(tables->funcPoints[0].At(1).IsAreaPoint());
    EXPECT_TRUE(tables->funcPoints[0].At(1).IsActionPoint());
    EXPECT_EQ(SetCroverActive(*tables, 7), 7u);
    EXPECT_TRUE(tables->funcPoints[0].At(1).IsAreaPoint());
}

TEST_F(CroverGimmicksTest, AModelBeingBuiltTakesItsIdleMotionAndRepeatsTheSetUpUntilItIsBuilt) {
    FunyaGimmickObjInfo& active = Place(0, 7, 1);
    active.state = 1;
    active.motionPending = 1;
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(crover);
    object->loadState = kMapObjectLoadRequested;
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(object->drive.motionHash, "立ち2L"_h);
    EXPECT_EQ(active.motionSpeed, 280.0f);
    EXPECT_EQ(object->position.z, 20.0f);
    EXPECT_EQ(active.motionPending, 1);  // no built object yet: again next frame

    active.state = 0;
    active.motionSpeed = 30.0f;
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(object->drive.motionHash, "立ち1L"_h);
    EXPECT_EQ(active.motionSpeed, 30.0f);

    // A model not on its way is left alone.
    object->loadState = kMapObjectLoadReady;
    object->drive.motionHash = 0;
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(object->drive.motionHash, 0u);
}

TEST_F(CroverGimmicksTest, ThePlacementMakesOneObjectPerRecordAndLinksEveryPointOfItsId) {
    GDSOneplaceConfig& oneplace = *data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    OneplaceFunyaGimmickRecord config{};
    config.id = 0x50;
    config.nameHash = 0x707;
    config.value3 = 4;
    config.values[0] = 2;
    oneplace.m_funyaGimmicks.Init(&config, 1);
    oneplace.m_funyaGimmicks.SortOnce();
    oneplace.MarkLoaded(nullptr, 0);
    FuncPointTable& points = tables->funcPoints[0];
    points.At(1).id = 0x707;
    points.At(3).id = 0x707;
    points.At(2).id = 0x808;
    CMapObjectManager& objects = world.GetMapObjects();

    SetupFunyaGimmickObjects(objects, *tables);
    FunyaGimmickObjInfo* record = FindCroverById(*tables, 0x50);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(points.At(1).link, record);
    EXPECT_EQ(points.At(3).link, record);
    EXPECT_EQ(points.At(2).link, nullptr);
    EXPECT_EQ(points.At(1).words[0], "funya_gimmick_type"_h);
    EXPECT_EQ(record->state, 0);  // its flag is not set: closed, no effect
    EXPECT_EQ(record->effectHandle, 0u);
    EXPECT_EQ(record->motionPending, 1);
    EXPECT_EQ(record->dataByte, 4);
    EXPECT_EQ(record->usesLeft, 2);
    EXPECT_EQ(record->timer, -1.0f);
    const MapObject* object = objects.FindMapObjectByHandle(record->objectHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->name, "crover_00000707");
    EXPECT_EQ(object->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(object->flags0, 0x08);
    EXPECT_EQ(object->buildOpt & (1u << 25), 1u << 25);  // closed: its collision option is on
    EXPECT_EQ(object->attribute, 2);
    EXPECT_EQ(object->group, kPlacedObjectGroup);

    // Again: the record is found and only refreshed, no second object.
    const uint32_t handle = record->objectHandle;
    SetupFunyaGimmickObjects(objects, *tables);
    EXPECT_EQ(FindCroverById(*tables, 0x50)->objectHandle, handle);
    EXPECT_EQ(tables->funyaGimmicks.records[1].id, 0u);

    // No records: the objects go and the points forget them.
    oneplace.m_funyaGimmicks.Clear();
    SetupFunyaGimmickObjects(objects, *tables);
    EXPECT_EQ(FindCroverById(*tables, 0x50), nullptr);
    EXPECT_EQ(objects.FindMapObjectByHandle(handle), nullptr);
    EXPECT_EQ(points.At(1).link, nullptr);
}

// An opening object whose model is built loses its closed-pose collision option (its kind bits
// stay); while its main motion plays nothing the open loop cannot follow, so it stays opening and
// its speed ramps towards 260.
TEST_F(CroverGimmicksTest, ABuiltOpeningObjectDropsItsClosedCollisionOptionAndRampsItsSpeed) {
    ASSERT_TRUE(varo::CreatePlayAnimeLists(7, 8, 32));
    varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players, nullptr);
    auto* built = varo::CreateObjectInArea<varo::CModelObject>(7, "crover_00000007", varo::GetRootObject(), 0);
    ASSERT_NE(built, nullptr);
    ASSERT_NE(varo::FindAnimation(built, true), nullptr);
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(crover);
    object->kind = (1u << 4) | (1u << 25);
    object->buildOpt = (1u << 25) | 1u;
    FunyaGimmickObjInfo& record = Place(0, 7, 1);
    record.opening = 1;
    record.motionSpeed = 30.0f;

    EXPECT_FALSE(PlayMapObjectMotion(world.GetMapObjects(), crover, "立ち2L"_h, 0.0f, 0, false));
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(object->buildOpt, 1u);
    EXPECT_EQ(object->kind, (1u << 4) | (1u << 25));
    EXPECT_EQ(record.opening, 1);  // no opening motion has ended
    EXPECT_FLOAT_EQ(record.speedStep, 0.2f);
    EXPECT_FLOAT_EQ(record.motionSpeed, 30.2f);
    for (int i = 0; i < 200; ++i) UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(record.speedStep, 10.0f);
    EXPECT_FLOAT_EQ(record.motionSpeed, 260.0f);

    varo::CObject::Delete(built);
    varo::FlushPendingDeletes();
    varo::ReleaseAnimationContext();
    varo::ReleasePlayAnimeLists();
}

// The event's "one-place objects off" hides every record's effect; on shows them again; records
// without an effect, or whose effect has gone, are passed over.
TEST_F(CroverGimmicksTest, TheEffectFlagHidesAndShowsEveryRecordsEffect) {
    FunyaGimmickObjInfo& record = Place(0, 7, 1);
    ASSERT_NE(SetMapObjectIdleMotion(world, 7, false), 0u);
    tables->funyaGimmicks.At(5).id = 9;
    tables->funyaGimmicks.At(6).id = 10;
    tables->funyaGimmicks.At(6).effectHandle = 0xDEAD;
    varo::CObject* effect = effects.GetEffectObject(record.effectHandle);
    ASSERT_NE(effect, nullptr);
    SetFunyaGimmickEffectFlag(*tables, false);
    EXPECT_FALSE(effect->HasFlag(varo::kObjectDisplay));
    SetFunyaGimmickEffectFlag(*tables, true);
    EXPECT_TRUE(effect->HasFlag(varo::kObjectDisplay));
}

TEST_F(CroverGimmicksTest, NothingRunsWithoutALeader) {
    FunyaGimmickObjInfo& record = Place(0, 7, 1);
    ASSERT_NE(SetMapObjectIdleMotion(world, 7, false), 0u);
    record.expired = 1;
    world.GetFieldPartySlot(0).objectHandle = 0;
    UpdateCroverGimmicks(world, 1.0f / 60.0f);
    EXPECT_EQ(record.id, 7u);
    EXPECT_FALSE(Held(record.effectHandle));
}

}  // namespace
}  // namespace vesk::test
