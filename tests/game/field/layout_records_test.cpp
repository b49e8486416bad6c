// Layout records: the area test with its 9999 sentinel, the per-kind target rules, the table fill,
// the function-point fill by list, and the release of a map's records.
#include "game/world/map/layout_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::TVector3;

LayoutInfoBase Shaped(uint8_t kind, float a, float b, float c) {
    LayoutInfoBase record;
    record.shape.kind = kind;
    record.shape.a = a;
    record.shape.b = b;
    record.shape.c = c;
    return record;
}

// Each case asks about a point relative to the record's position and yaw. The third box case uses
// the world origin, where the shape's own centre would put it, and has to fail as the record
// stands at x 10.
TEST(LayoutRecordsTest, PointInsideTheAreaPlacedAtTheRecord) {
    struct Case {
        const char* what;
        LayoutInfoBase record;
        TVector3 point;
        bool inside;
    };
    LayoutInfoBase box = Shaped(AreaShape::kBox, 2.0f, 1.0f, 0.5f);
    box.position = TVector3(10.0f, 0.0f, 0.0f);
    // A point 1.8 away along z then falls on side a (2.0) and is inside; 1.8 along x falls on a
    // shorter side (1.0 at most) and is outside.
    box.yaw = 1.5707964f;  // a quarter turn: the long side now runs along z
    // Only the horizontal distance counts here: (0.5, 0.5) is about 0.71 from the axis and inside
    // at height 100, while (1.0, 0.5) is about 1.12 and outside the radius of 1.
    LayoutInfoBase cylinder = Shaped(AreaShape::kCylinder, 1.0f, 0.0f, 0.0f);
    cylinder.position = TVector3(0.0f, 5.0f, 0.0f);
    // Both sentinel copies are asked about the record's own position, which is 0 from the axis, so
    // nothing but the 9999 can turn the answer to false.
    LayoutInfoBase centreSentinel = cylinder;
    centreSentinel.shape.y = 9999.0f;
    LayoutInfoBase sizeSentinel = cylinder;
    sizeSentinel.shape.c = 9999.0f;
    const Case cases[] = {
        {"turned box, along its long side", box, TVector3(10.0f, 0.0f, 1.8f), true},
        {"turned box, across", box, TVector3(11.8f, 0.0f, 0.0f), false},
        {"box shape at its own centre is not the record's place", box, TVector3(0.0f, 0.0f, 0.0f), false},
        {"cylinder, within the radius", cylinder, TVector3(0.5f, 100.0f, 0.5f), true},
        {"cylinder, outside", cylinder, TVector3(1.0f, 5.0f, 0.5f), false},
        {"a centre of 9999", centreSentinel, TVector3(0.0f, 5.0f, 0.0f), false},
        {"a size of 9999", sizeSentinel, TVector3(0.0f, 5.0f, 0.0f), false},
        {"kind 0", Shaped(0, 5.0f, 5.0f, 5.0f), TVector3(), false},
        {"kind 3", Shaped(3, 5.0f, 5.0f, 5.0f), TVector3(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.record.IsPointInside(c.point), c.inside) << c.what;
}

TEST(LayoutRecordsTest, TargetRulesOfTheKinds) {
    TBoxInfo box;
    EXPECT_FALSE(box.IsTarget());
    box.effectHandle = 7;
    EXPECT_TRUE(box.IsTarget());
    box.boxType = 4;
    EXPECT_FALSE(box.IsTarget());
    // The type leaves 4 so that it can't be the cause again; this time values[1] has left its
    // default of -1, and that rules the box out.
    box.boxType = 1;
    box.values[1] = 0.5f;
    EXPECT_FALSE(box.IsTarget());

    TeleSpotInfo spot;
    spot.effectHandle = 1;
    EXPECT_TRUE(spot.IsTarget());
    // The effect handle stays set, so disabled wins over a shown effect.
    spot.disabled = 1;
    EXPECT_FALSE(spot.IsTarget());

    RandomDungeonEntInfo entrance;
    entrance.objectHandle = 3;
    EXPECT_TRUE(entrance.IsTarget());
    entrance.words[1] = RandomDungeonEntInfo::kNoArgument;
    EXPECT_FALSE(entrance.IsTarget());

    const ARMY_MISSION_FLAG_DATA mission{0x77};
    ArmyMissionFlagInfo flag;
    // The flag keeps a pointer to the mission data and FlagId reads the 0x77 through it, so the
    // data has to outlive the record.
    flag.data = &mission;
    flag.missionId = 1;
    EXPECT_FALSE(flag.IsTarget());  // placed, but no object shows it
    flag.objectHandle = 0x10003;
    EXPECT_TRUE(flag.IsTarget());
    EXPECT_EQ(flag.FlagId(), 0x77u);

    FuncPointInfo point;
    point.actionFlag = 1;
    EXPECT_FALSE(point.IsActionPoint());  // no id: neither target nor area
    point.id = 0x21;
    // The shape has not been set yet: an action point does without one, while an area point needs
    // it.
    EXPECT_TRUE(point.IsActionPoint());
    EXPECT_FALSE(point.IsAreaPoint());
    point.actionFlag = 0;
    EXPECT_FALSE(point.IsAreaPoint());  // no action flag, but no shape either
    point.shape.kind = AreaShape::kCylinder;
    EXPECT_TRUE(point.IsAreaPoint());
    FunyaGimmickObjInfo link{.id = 0x55, .state = 1};
    point.link = &link;
    // The record's own flag asks for an action point again, so the answers that follow can only
    // come from the link's state, read through the pointer at each call.
    point.actionFlag = 1;
    EXPECT_FALSE(point.IsActionPoint());  // the linked record says check area
    EXPECT_TRUE(point.IsAreaPoint());
    link.state = 2;
    EXPECT_FALSE(point.IsActionPoint());  // any other state: neither
    EXPECT_FALSE(point.IsAreaPoint());
    EXPECT_EQ(point.LinkedId(), 0x55u);
}

TEST(LayoutRecordsTest, FillCopiesEveryRecordAndKeepsTheCount) {
    auto table = std::make_unique<TBoxTable>();
    table->count = 17;
    TBoxInfo filler;
    filler.id = 0x42;
    filler.scriptFlag = 9;
    filler.collection = 1;
    filler.dungeonEntry = 12;
    filler.values[0] = 2.5f;
    // The fill covers the whole table and not just the 17 records counted, and it leaves the count
    // alone.
    table->Fill(filler);
    EXPECT_EQ(table->count, 17u);
    for (const TBoxInfo& r : table->records) {
        ASSERT_EQ(r.id, 0x42u);
        ASSERT_EQ(r.scriptFlag, 9);
        ASSERT_EQ(r.collection, 1);
        ASSERT_EQ(r.dungeonEntry, 12);
        ASSERT_EQ(r.values[0], 2.5f);
        // A value the filler never set arrives as well, so the whole record is copied, defaults
        // included.
        ASSERT_EQ(r.values[1], -1.0f);
    }
}

TEST(LayoutRecordsTest, FunctionPointFillByList) {
    struct Case {
        FuncPointSource source;
        uint8_t runType;
        uint8_t action;
        bool zeroedWithoutArea;
    };
    // The run type has no meaning without the list: type 1 gives action 0 on the door-open list
    // and 1 on the door-close list, while map jumps go from 1 at type 0 to 0 at type 2.
    const Case cases[] = {
        {kFuncPointMapJump, 0, 1, false},   {kFuncPointMapJump, 2, 0, false}, {kFuncPointMovePoint, 0, 1, true},
        {kFuncPointPrecedeLoad, 0, 0, false}, {kFuncPointDoorOpen, 1, 0, true}, {kFuncPointDoorClose, 1, 1, true},
    };
    for (const Case& c : cases) {
        FuncPointInfo point;
        point.position = TVector3(1.0f, 2.0f, 3.0f);
        point.yaw = 0.5f;
        // The 9999 says that the shape has no centre. Map-jump and kFuncPointPrecedeLoad records
        // then keep the position and yaw set above, while move points and doors get zeros.
        point.shape.x = 9999.0f;
        FillFuncPointRecord(point, c.source, c.runType, 0x77);
        EXPECT_EQ(point.actionFlag, c.action) << int(c.source);
        EXPECT_EQ(point.source, c.source);
        EXPECT_EQ(point.iconType, 2);
        EXPECT_EQ(point.iconPlacement, 1);
        EXPECT_EQ(point.id, 0x77u);
        EXPECT_EQ(point.position.x, c.zeroedWithoutArea ? 0.0f : 1.0f) << int(c.source);
        EXPECT_EQ(point.yaw, c.zeroedWithoutArea ? 0.0f : 0.5f) << int(c.source);

        // With a real centre the list makes no difference: position and yaw are taken from the
        // shape for each source tried, so z becomes 6.0 and yaw 0.25.
        FuncPointInfo centred;
        centred.shape.x = 4.0f;
        centred.shape.y = 5.0f;
        centred.shape.z = 6.0f;
        centred.shape.yaw = 0.25f;
        FillFuncPointRecord(centred, c.source, c.runType, 0x77);
        EXPECT_EQ(centred.position.z, 6.0f);
        EXPECT_EQ(centred.yaw, 0.25f);
    }
}

class LayoutTablesTest : public ::testing::Test {
protected:
    varo::test::TestAllocator alloc;
    // Holds the address of alloc, so it is declared after it and destroyed before it.
    varo::test::AllocatorTableScope scope{&alloc, {CMapObjectManager::kAreaId}};
};

TEST_F(LayoutTablesTest, ReleasingTheMapFreesTheRecordsObjectsAndResetsTheRides) {
    CMapObjectManager manager;
    MapObjectTables& t = *manager.GetTables();
    MAP_OBJECT_DESC desc;
    desc.name = "monu_00000001";
    const uint32_t monument = manager.CreateMapObject(desc);
    desc.name = "hitable_b_00000002";
    const uint32_t broken = manager.CreateMapObject(desc);
    t.monuments.records[3].objectHandle = monument;
    t.monuments.records[3].id = 0x10;
    t.monuments.count = 4;
    t.hitables.records[0].brokenHandle = broken;
    t.ship.position = TVector3(3.0f, 0.0f, 4.0f);
    t.ship.present = 1;
    // No object was ever created under this handle; the release clears the field all the same.
    t.ship.objectHandle = 0x1234;
    // The sound passes' own buffers go with their area and region.
    SoundAreaInfo& area = t.soundAreas.records[2];
    // The test raises no count for the sound tables, so the release can't stop at the count: it
    // has to reach these records too.
    area.id = 0x20;
    area.ownedPoints = new SoundAreaPoint[2]();
    area.points = area.ownedPoints;
    area.pointCount = 2;
    SoundRegionInfo& region = t.soundRegions.records[1];
    region.id = 0x30;
    region.shapes = new const AreaShape*[1]();
    region.shapeCount = 1;

    manager.ReleaseAllMapObjects();

    EXPECT_EQ(area.id, 0u);
    EXPECT_EQ(area.points, nullptr);
    EXPECT_EQ(region.id, 0u);
    EXPECT_EQ(region.shapes, nullptr);

    EXPECT_EQ(manager.FindMapObjectByHandle(monument), nullptr);
    EXPECT_EQ(manager.FindMapObjectByHandle(broken), nullptr);
    EXPECT_EQ(t.monuments.count, 0u);
    EXPECT_EQ(t.monuments.records[3].id, 0u);
    EXPECT_EQ(t.monuments.records[3].objectHandle, 0u);
    EXPECT_EQ(t.ship.present, 0);
    EXPECT_EQ(t.ship.objectHandle, 0u);
    EXPECT_EQ(t.ship.position.x, 3.0f);  // the placement stays
}

// A map jump keeps the characters' objects; clearing the table (the world's reset) takes every
// object, and old handles stay stale. Props give back their models while characters keep theirs.
TEST_F(LayoutTablesTest, ClearingTheTableTakesEveryObjectWhileAJumpKeepsTheCharacters) {
    CMapObjectManager manager;
    MapObjectTables& t = *manager.GetTables();
    MAP_OBJECT_DESC desc;
    desc.name = "party_1";
    desc.kind = 1;  // a character kind bit
    const uint32_t member = manager.CreateMapObject(desc);
    desc.name = "prop";
    desc.kind = 2;
    const uint32_t prop = manager.CreateMapObject(desc);
    // The name is all that changes, so the monument keeps kind 2 from the prop and is no character
    // either.
    desc.name = "monu_00000001";
    const uint32_t monument = manager.CreateMapObject(desc);
    t.monuments.records[0].objectHandle = monument;
    t.monuments.records[0].id = 1;
    t.monuments.count = 1;
    t.armyFlags.records[0].id = 7;
    t.armyFlags.count = 1;
    t.funcPoints[2].records[0].id = 9;
    t.funcPoints[2].count = 1;
    for (uint32_t handle : {member, prop}) manager.FindMapObjectByHandle(handle)->loadState = kMapObjectLoadReady;

    manager.ReleaseUnkeptMapObjectModels();
    EXPECT_EQ(manager.FindMapObjectByHandle(member)->loadState, kMapObjectLoadReady);
    EXPECT_EQ(manager.FindMapObjectByHandle(prop)->loadState, kMapObjectLoadNone);
    ASSERT_NE(manager.FindMapObjectByHandle(prop), nullptr);  // the record stays

    manager.ReleaseAllMapObjects();
    EXPECT_NE(manager.FindMapObjectByHandle(member), nullptr);
    EXPECT_EQ(manager.FindMapObjectByHandle(monument), nullptr);
    EXPECT_EQ(t.armyFlags.records[0].id, 0u);
    EXPECT_EQ(t.funcPoints[2].count, 0u);

    t.ship.present = 1;
    ASSERT_TRUE(CreateShip(manager));
    const uint32_t ship = t.ship.objectHandle;
    manager.ClearMapObjectTable();
    for (uint32_t handle : {member, prop, ship}) EXPECT_EQ(manager.FindMapObjectByHandle(handle), nullptr);
    EXPECT_EQ(t.ship.objectHandle, 0u);
    EXPECT_EQ(t.ship.present, 0);
    EXPECT_EQ(t.objects.count, 0u);
    // A new object in a freed slot answers a new handle.
    desc.name = "again";
    const uint32_t again = manager.CreateMapObject(desc);
    EXPECT_NE(again, member);
    // The low 16 bits of a handle are the slot and the high 16 the generation, so equal low halves
    // with unequal handles mean the first slot was used again.
    EXPECT_EQ(again & 0xFFFFu, member & 0xFFFFu);
}

TEST_F(LayoutTablesTest, ArmyFlagLookupsOfThePlacedTables) {
    CScnGameWorld world;
    // The lookups take no world argument and find the tables through the global one, which is
    // taken down again before the local world goes away.
    SetScnGameWorld(&world);
    MapObjectTables& t = *world.GetMapObjects().GetTables();
    ArmyMissionFlagInfo flag;
    EXPECT_EQ(flag.FindObjectEntry(5), nullptr);  // an entry not yet loading
    // An object entry counts as used once its loadStage is set, whereas the sub-entry below is
    // used once its id is.
    t.placed.records[5].loadStage = 2;
    EXPECT_EQ(flag.FindObjectEntry(5), &t.placed.records[5]);
    EXPECT_EQ(flag.FindObjectEntry(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(flag.FindObjectEntry(1024), nullptr);
    EXPECT_EQ(flag.FindObjectSubEntry(9), nullptr);
    t.placedSub.records[9].id = 4;
    EXPECT_EQ(flag.FindObjectSubEntry(9), &t.placedSub.records[9]);
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
