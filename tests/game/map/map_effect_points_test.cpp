// The map effect points and the one-place collision effect points against their records: a
// record that shows gets a point at its layout group (with the group's area when it is a shape)
// and its effect, a point whose effect went is given it again, a record whose condition fails
// loses its point and gives back its effect's reference, a missing group is skipped and a full
// array ends the pass; a collision record needs an effect to get a point.
#include "game/map/map_effect_points.h"
#include "game/map/map_func_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

const ConditionBuffer kNeverShows{0xFF, 0, 0, {0}};

// Remembers the effects asked for and the references given back (it makes no effect).
struct EffectPointRecorder : varo::IEffectController {
    EffectPointRecorder() : previous(varo::SetEffectController(this)) {}
    ~EffectPointRecorder() override { varo::SetEffectController(previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        created.push_back(request.effectId);
        positions.push_back(request.position);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }
    void SetFadeOut(uint32_t handle, float) override { held.push_back(handle); }
    varo::IEffectController* previous;
    std::vector<uint32_t> held;
    std::vector<uint32_t> created;
    std::vector<varo::TVector3> positions;
    std::vector<uint32_t> released;
};

LayoutPoint GroupPoint(uint32_t id, float x, float y, float z) {
    return LayoutPoint{0.0f, id, 0, x, y, z, 0.5f};
}

class MapEffectPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_points = {GroupPoint(100, 1.0f, 2.0f, 3.0f)};
        AreaShape shape{GroupPoint(200, 4.0f, 0.0f, 0.0f), 2.0f, 1.0f, 0.0f};
        shape.kind = AreaShape::kCylinder;
        m_shapes = {shape};
        GDSLayoutConfig& layouts = *m_data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        layouts.m_points.Init(m_points.data(), static_cast<uint32_t>(m_points.size()));
        layouts.m_points.SortOnce();
        layouts.m_shapes.Init(m_shapes.data(), static_cast<uint32_t>(m_shapes.size()));
        layouts.m_shapes.SortOnce();
        layouts.MarkLoaded(nullptr, 0);
        m_effects = {{0x77, nullptr}, {0x88, nullptr}};
        // 1 at group 100 with effect 0x77; 2 at a group that does not exist; 3 at the shape 200.
        m_funcs = {Func(1, 100, &m_effects[0]), Func(2, 999, nullptr), Func(3, 200, nullptr)};
        m_funcs[0].flag4 = 1;
        m_funcs[0].value13 = 3.0f;
        // 10 at the shape with effect 0x88; 11 at a point group without an effect (no point).
        m_collisions = {{10, 200, 0, nullptr, nullptr, &m_effects[1]}, {11, 100, 0, nullptr, nullptr, nullptr}};
        Install();
    }
    void TearDown() override {
        GDSLayoutConfig& layouts = *m_data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        layouts.m_points.Clear();
        layouts.m_shapes.Clear();
        Oneplace().m_funcs.Clear();
        Oneplace().m_collisions.Clear();
    }
    static OneplaceFuncRecord Func(uint32_t id, uint32_t group, const OneplaceEffectRecord* effect) {
        OneplaceFuncRecord r{};
        r.id = id;
        r.nameHash = group;
        r.effect = effect;
        return r;
    }
    GDSOneplaceConfig& Oneplace() { return *m_data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig); }
    void Install() {
        Oneplace().m_funcs.Init(m_funcs.data(), static_cast<uint32_t>(m_funcs.size()));
        Oneplace().m_funcs.SortOnce();
        Oneplace().m_collisions.Init(m_collisions.data(), static_cast<uint32_t>(m_collisions.size()));
        Oneplace().m_collisions.SortOnce();
        Oneplace().MarkLoaded(nullptr, 0);
    }
    const FuncPointInfo* Point(uint32_t list, uint32_t id) const {
        for (const FuncPointInfo& p : tables->funcPoints[list].records) {
            if (p.id == id) return &p;
        }
        return nullptr;
    }

    test::PlayDataRootFixture m_data;
    std::vector<LayoutPoint> m_points;
    std::vector<AreaShape> m_shapes;
    std::vector<OneplaceEffectRecord> m_effects;
    std::vector<OneplaceFuncRecord> m_funcs;
    std::vector<OneplaceCollisionRecord> m_collisions;
    std::unique_ptr<MapObjectTables> tables = std::make_unique<MapObjectTables>();
    EffectPointRecorder effects;
};

TEST_F(MapEffectPointsTest, ShownRecordsGetPointsAndFailingOnesLoseThem) {
    SyncMapEffectSlots(*tables);
    const FuncPointInfo* first = Point(0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->position.z, 3.0f);
    EXPECT_EQ(first->effectFlag, 1);
    EXPECT_FLOAT_EQ(first->iconRange, 9.0f);
    EXPECT_EQ(Point(0, 2), nullptr);  // its layout group is missing
    const FuncPointInfo* shaped = Point(0, 3);
    ASSERT_NE(shaped, nullptr);
    EXPECT_EQ(shaped->shape.kind, AreaShape::kCylinder);
    EXPECT_FLOAT_EQ(shaped->position.x, 4.0f);
    EXPECT_EQ(effects.created, std::vector<uint32_t>{0x77u});
    EXPECT_FLOAT_EQ(effects.positions[0].y, 2.0f);

    // Unchanged records keep their points; an effect that went is played again.
    SyncMapEffectSlots(*tables);
    EXPECT_EQ(Point(0, 1), first);
    EXPECT_EQ(effects.created.size(), 2u);
    // The effect's own condition failing keeps the point and only stops showing it.
    m_effects[0].condition = &kNeverShows;
    SyncMapEffectSlots(*tables);
    EXPECT_EQ(Point(0, 1)->effectFlag, 0);
    EXPECT_EQ(effects.created.size(), 2u);
    EXPECT_TRUE(effects.released.empty());

    // Leaving the map gives back the reference of every point whose record names an effect.
    ReleaseMapEffectPointEffects(*tables);
    EXPECT_EQ(effects.released, std::vector<uint32_t>{0x77u});
    effects.released.clear();

    // The record's condition failing drops the point and gives the effect's reference back.
    m_funcs[0].condition = &kNeverShows;
    SyncMapEffectSlots(*tables);
    EXPECT_EQ(Point(0, 1), nullptr);
    EXPECT_NE(Point(0, 3), nullptr);
    EXPECT_EQ(effects.released, std::vector<uint32_t>{0x77u});
}

TEST_F(MapEffectPointsTest, AFullArrayEndsThePass) {
    for (uint32_t i = 0; i < FuncPointTable::kCapacity; ++i) tables->funcPoints[0].records[i].id = 1000 + i;
    SyncMapEffectSlots(*tables);
    EXPECT_EQ(Point(0, 1), nullptr);
    EXPECT_EQ(Point(0, 3), nullptr);
    EXPECT_TRUE(effects.created.empty());
    EXPECT_EQ(tables->funcPoints[0].count, FuncPointTable::kCapacity);
}

TEST_F(MapEffectPointsTest, CollisionRecordsWithAnEffectGetPointsOfTheirOwn) {
    ASSERT_TRUE(InitMapObjectLists());
    SyncMapCollisionOps(*tables);
    // The shaped record's volume is listed as a capsule at the group; the point group without
    // an effect has neither volume nor point.
    const ONEPLACE_COL_INFO* volume = GetOneplaceColList().FindByKey(10);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->word, 7u);
    EXPECT_EQ(volume->updateRequest, 1);
    EXPECT_FLOAT_EQ(volume->size[0], 2.0f);
    EXPECT_FLOAT_EQ(volume->rotation[3], std::cos(0.25f));
    EXPECT_STREQ(volume->name, "OpCollision_0000000a");  // the record names none
    EXPECT_EQ(GetOneplaceColList().FindByKey(11), nullptr);
    const FuncPointInfo* point = Point(2, 10);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->shape.kind, AreaShape::kCylinder);
    EXPECT_EQ(Point(2, 11), nullptr);
    EXPECT_EQ(Point(0, 10), nullptr);  // the effect points' array is not theirs
    EXPECT_EQ(effects.created, std::vector<uint32_t>{0x88u});
    m_collisions[0].condition = &kNeverShows;
    SyncMapCollisionOps(*tables);
    EXPECT_EQ(Point(2, 10), nullptr);
    EXPECT_EQ(effects.released, std::vector<uint32_t>{0x88u});
    // The volume stays listed, no longer wanted in the scene.
    ASSERT_EQ(GetOneplaceColList().FindByKey(10), volume);
    EXPECT_EQ(volume->updateRequest, 0);
    ReleaseMapObjectLists();
}

// The one-place step holds the effects of the points of all three arrays whose shown byte is set;
// a hidden point's effect, and an effect without a point, are let go.
TEST_F(MapEffectPointsTest, TheStepHoldsTheEffectsOfShownPointsInEveryArray) {
    for (uint32_t list = 0; list < 3; ++list) {
        FuncPointInfo& shown = tables->funcPoints[list].records[0];
        shown.id = 10 + list;
        shown.effectHandle = 100 + list;
        shown.effectFlag = 1;
        FuncPointInfo& hidden = tables->funcPoints[list].records[1];
        hidden.id = 20 + list;
        hidden.effectHandle = 200 + list;
        FuncPointInfo& free = tables->funcPoints[list].records[2];
        free.effectHandle = 300 + list;
        free.effectFlag = 1;
    }
    HoldFuncPointEffects(*tables);
    EXPECT_EQ(effects.held, (std::vector<uint32_t>{100, 101, 102}));
    // A collision point synced with its effect showing is marked shown; its id finds it, id 0
    // (which free points carry) finds nothing.
    ASSERT_TRUE(InitMapObjectLists());
    SyncMapCollisionOps(*tables);
    const FuncPointInfo* synced = FindOneplaceColPointById(*tables, 10);
    ASSERT_NE(synced, nullptr);
    EXPECT_EQ(synced->effectFlag, 1);
    EXPECT_EQ(FindOneplaceColPointById(*tables, 0), nullptr);
    ReleaseMapObjectLists();
}

// The map set-up's function points: one point per record of the five lists in their order, the
// list's kind and usable flag in each, the area's centre as its place; a record without a layout
// group uses up a point that stays free; a second set-up starts the array again.
TEST_F(MapEffectPointsTest, TheFunctionPointsComeFromTheFiveListsInTheirOrder) {
    GDSFuncPointConfig& config = *m_data.Root().GetTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig);
    MapJumpInfo jump{varo::hash32(200), varo::hash32(0), "to", "s81", FUNC_POINT_RUN_TYPE{0}, {}, false, false};
    MovePointInfo move{};
    move.name_crc = varo::hash32(999);  // no layout group
    PrecedeLoadInfo preload{varo::hash32(100), varo::hash32(0), "pre", varo::hash32(0)};
    DoorOpenFuncPointInfo open{};
    open.name_crc = varo::hash32(200);
    open.runType = FUNC_POINT_RUN_TYPE{1};
    DoorCloseFuncPointInfo close{};
    close.name_crc = varo::hash32(100);
    config.m_mapJumps.Init(&jump, 1);
    config.m_movePoints.Init(&move, 1);
    config.m_precedeLoads.Init(&preload, 1);
    config.m_doorOpens.Init(&open, 1);
    config.m_doorCloses.Init(&close, 1);
    config.MarkLoaded(nullptr, 0);
    tables->funcPoints[1].records[7].id = 77;  // a point of an earlier set-up

    SetupMapFuncPoints(*tables, nullptr);
    const FuncPointTable& points = tables->funcPoints[1];
    EXPECT_EQ(points.count, 5u);
    struct Expected {
        uint32_t id;
        uint8_t source;
        uint8_t usable;
    };
    const Expected expected[5] = {{200, kFuncPointMapJump, 1}, {0, 0, 0}, {100, kFuncPointPrecedeLoad, 0},
                                  {200, kFuncPointDoorOpen, 0}, {100, kFuncPointDoorClose, 1}};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(points.records[i].id, expected[i].id) << i;
        EXPECT_EQ(points.records[i].source, expected[i].source) << i;
        EXPECT_EQ(points.records[i].actionFlag, expected[i].usable) << i;
    }
    EXPECT_EQ(points.records[0].shape.kind, AreaShape::kCylinder);
    EXPECT_FLOAT_EQ(points.records[0].position.x, 4.0f);
    EXPECT_EQ(points.records[7].id, 0u);
    config.m_mapJumps.Clear();
    config.m_movePoints.Clear();
    config.m_precedeLoads.Clear();
    config.m_doorOpens.Clear();
    config.m_doorCloses.Clear();
}

}  // namespace
}  // namespace vesk
