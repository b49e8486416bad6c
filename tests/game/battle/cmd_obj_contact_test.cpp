// Command object contacts through the battle collision list: a shape touching a character body
// registers a range and ends the object (not through a pass-through body), the no-hit flag and
// the objects one may not strike, zones marking characters, executed hits on command objects,
// command objects as walls of one side, and the reach test between two characters.
#include "game/battle/commands/cmd_obj_contact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/scaling_along_ground.h"
#include "game/data/game_data_root.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdObjContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        previous = SetBattleManager(manager.get());
        enemy = manager->AddEnemyChara(0, 1);
        ASSERT_NE(enemy, 0u);
    }
    void TearDown() override {
        SetBattleManager(previous);
        manager.reset();
    }
    // A body of the battle character: a sphere of radius 1 at x, enemy category, flags[0].
    uint32_t Body(uint32_t chara, float x, uint32_t kind = kBtlColCharaBody, uint8_t flags = 0, uint32_t part = 0) {
        HIT_COL_REGIST_INFO r;
        InitHitColRegistInfo(&r);
        r.ownerId = chara;
        r.secondId = part;
        r.positionSource = kind;
        r.transform.m[0][3] = x;
        r.group = 0x20;  // an enemy body
        r.shapeKind = kColSphere;
        r.params[0] = 1.0f;
        r.enable = 1;
        r.userWords[0] = chara;
        uint32_t handle = 0;
        manager->m_colList.AddShapes(&handle, &r, 1);
        if (flags != 0) manager->m_colList.FindEntry(handle)->flags[0] = flags;
        return handle;
    }
    BTL_CMD_OBJ* Swing(uint32_t key, float x, ColHitFn contact = nullptr) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = key;
        r.owner = 0x77;
        r.cmdHandle = 3;
        r.cmdId = 1200;
        r.mask = kCmdObjMaskEnemySide;
        r.active = 1;
        r.shapes[0].x = x;
        r.shapes[0].kind = kColSphere;
        r.shapes[0].size[0] = 1.0f;
        r.shapeCount = 1;
        r.contact = contact;
        return SpawnBtlCmdObj(*manager, r);
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator};
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previous = nullptr;
    uint32_t enemy = 0;
};

TEST_F(CmdObjContactTest, AShapeTouchingABodyRegistersARangeAndEndsTheObject) {
    Body(enemy, 0.0f, kBtlColCharaBody, 0, 9);
    BTL_CMD_OBJ* swing = Swing("swing"_h, 1.5f);
    manager->m_colList.UpdateHits(1.0f / 60);
    BtlHitManager& hits = manager->m_hitManager;
    ASSERT_EQ(hits.m_rangeList.GetCount(), 1u);
    const BTL_HIT_INFO_RANGE& range = *hits.m_rangeList.begin();
    EXPECT_EQ(range.key, UNIQUE_HIT_HDL::Range(0x77, enemy, kHitTargetChara, "swing"_h));
    EXPECT_EQ(range.targetSub, 9u);
    EXPECT_EQ(range.cmdId, 1200u);
    EXPECT_EQ(range.cmdHandle, 3u);
    EXPECT_FLOAT_EQ(range.hitPos[0], 1.5f);
    EXPECT_EQ(range.shapeKind, kColSphere);
    EXPECT_EQ(swing->ending, 1);
    EXPECT_EQ(manager->GetChara(enemy)->lastAttackCmd, 3u);
    // Away from the body nothing touches.
    BTL_CMD_OBJ* far = Swing("far"_h, 10.0f);
    manager->m_colList.UpdateHits(1.0f / 60);
    EXPECT_EQ(far->ending, 0);
}


// A shape touching a map gimmick's body starts the gimmick; its hit record names no target.
TEST_F(CmdObjContactTest, AShapeTouchingAGimmickStartsItAndItsHitNamesNoTarget) {
    ASSERT_TRUE(InitMapGimmickManager());
    ASSERT_NE(AddMapGimmick("gate_a"_h, 0, "gate"), 0u);
    HIT_COL_REGIST_INFO r;
    InitHitColRegistInfo(&r);
    r.ownerId = "gate_a"_h;
    r.positionSource = kBtlColGimmick;
    r.group = 0x18;  // a field object
    r.shapeKind = kColSphere;
    r.params[0] = 1.0f;
    r.enable = 1;
    uint32_t handle = 0;
    manager->m_colList.AddShapes(&handle, &r, 1);
    Swing("swing"_h, 1.5f);
    manager->m_colList.UpdateHits(1.0f / 60);
    ASSERT_NE(FindMapGimmick("gate_a"_h), nullptr);
    EXPECT_EQ(FindMapGimmick("gate_a"_h)->activation, kGimmickCheckRequested);
    ASSERT_EQ(manager->m_hitManager.m_rangeList.GetCount(), 1u);
    EXPECT_EQ(manager->m_hitManager.m_rangeList.begin()->targetId, 0u);
    TermMapGimmickManager();
}

TEST_F(CmdObjContactTest, PassThroughKeepsTheObjectAndNoHitOrAStaleTargetRegistersNothing) {
    struct Case {
        const char* name;
        uint32_t chara;  // 0: the test's enemy
        uint8_t flags;
        uint8_t ending;
        uint32_t ranges;
    };
    const Case cases[] = {
        {"pass-through", 0, kBtlColPassThrough, 0, 1},
        {"no hit", 0, kBtlColNoHit, 1, 0},
        {"stale character", 0x7FFF0001u, 0, 0, 0},
        {"the battle's no-hit byte", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->m_colList.Clear();
        manager->m_hitManager.Clear();
        ClearCmdObjs(*manager, false);
        Body(c.chara != 0 ? c.chara : enemy, 0.0f, kBtlColCharaBody, c.flags);
        BTL_CMD_OBJ* swing = Swing("swing"_h, 1.5f);
        manager->noHit = std::string(c.name) == "the battle's no-hit byte" ? 1 : 0;
        manager->m_colList.UpdateHits(1.0f / 60);
        EXPECT_EQ(swing->ending, c.ending);
        EXPECT_EQ(manager->m_hitManager.m_rangeList.GetCount(), c.ranges);
    }
}

TEST_F(CmdObjContactTest, AShapeStrikesAnotherCommandsObjectButNeverOneOfItsOwnCommand) {
    // A guard shape (object category) of another object, with a model handle to strike.
    auto guard = [&](uint32_t key, uint32_t cmdHandle) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = key;
        r.cmdHandle = cmdHandle;
        r.guardShapes[0].kind = kColSphere;
        r.guardShapes[0].size[0] = 1.0f;
        r.guardShapeCount = 1;
        r.guardSideFlags = kCmdObjGuardSideFlags;
        r.guardSetId = 0x55;
        BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, r);
        o->model = 0x1234;  // never resolves: the struck object is named, not its model
        return o;
    };
    struct Case {
        const char* name;
        uint32_t guardCmd;
        uint32_t guardFlags;
        uint32_t ranges;
        uint32_t swingCmd = 1200;
    };
    const Case cases[] = {
        {"another command's object", 8, 0, 1},
        {"an object of the same command", 3, 0, 0},
        {"a protected object", 8, 0x20000, 0},
        {"a protected object struck by a breaking dodiv", 8, 0x20000, 1, "dodiv02_060"_h},
        {"a protected object struck by the other breaking dodiv", 8, 0x20000, 1, "dodiv02_061"_h},
        {"a breaking dodiv still spares its own command", 3, 0x20000, 0, "dodiv02_061"_h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->m_hitManager.Clear();
        ClearCmdObjs(*manager, false);
        BTL_CMD_OBJ* shield = guard("shield"_h, c.guardCmd);
        shield->cmdFlags = c.guardFlags;
        Swing("swing"_h, 1.5f)->cmdId = c.swingCmd;
        manager->m_colList.UpdateHits(1.0f / 60);
        ASSERT_EQ(manager->m_hitManager.m_rangeList.GetCount(), c.ranges);
        if (c.ranges == 0) continue;
        const BTL_HIT_INFO_RANGE& range = *manager->m_hitManager.m_rangeList.begin();
        EXPECT_EQ(range.targetKind, kHitTargetCmdObj);
        EXPECT_EQ(range.targetId, "shield"_h);
        EXPECT_EQ(range.targetSub, 0x55u);
        EXPECT_EQ(range.targetModel, 0x1234u);
    }
}

TEST_F(CmdObjContactTest, ABeamCollectsItsContactsAndRegistersThemAfterThePass) {
    const uint32_t second = manager->AddEnemyChara(0, 2);
    const uint32_t third = manager->AddEnemyChara(0, 3);
    Body(enemy, -2.0f);
    Body(second, 0.0f);
    Body(third, 2.0f, kBtlColCharaBody, kBtlColNoHit);
    BTL_CMD_OBJ* beam = Swing("beam"_h, 0.0f);
    COL_INFO* entry = manager->m_colList.FindEntry(beam->hitColKey);
    entry->params[0] = 5.0f;
    entry->begin = &OnBeamBegin;
    entry->end = &OnBeamEnd;
    GetBeamContactBuffer().count = 7;  // left over from another pass: emptied at the start
    manager->m_colList.UpdateHits(1.0f / 60);
    EXPECT_EQ(GetBeamContactBuffer().count, 0u);
    EXPECT_EQ(manager->m_hitManager.m_rangeList.GetCount(), 2u);  // the no-hit body is skipped
    EXPECT_EQ(manager->m_hitManager.CountHitHistory(0x77, BTL_CMD_TARGET{enemy, 0, kHitTargetChara}, "beam"_h), 1u);
    EXPECT_EQ(manager->m_hitManager.CountHitHistory(0x77, BTL_CMD_TARGET{second, 0, kHitTargetChara}, "beam"_h), 1u);
}

TEST_F(CmdObjContactTest, ZonesMarkTheCharactersStandingInThem) {
    Body(enemy, 0.0f);
    Swing("avoid"_h, 0.5f, &OnAvoidZoneContact);
    Swing("zone"_h, -0.5f, &OnZoneContact);
    manager->m_colList.UpdateHits(1.0f / 60);
    const BTL_CHARA_ZONE& zone = manager->GetChara(enemy)->zone;
    EXPECT_EQ(zone.avoidTrigger, 1);
    EXPECT_EQ(zone.inZone, 1);
    EXPECT_FLOAT_EQ(zone.position[0], -0.5f);
    EXPECT_EQ(zone.shapeKind, kColSphere);
    EXPECT_FLOAT_EQ(zone.shapeSize[0], 1.0f);
    EXPECT_EQ(manager->m_hitManager.m_rangeList.GetCount(), 0u);  // zones strike nobody
}

// A command's avoid areas report no contact (they strike nobody); the frame's avoid marks give
// the characters of the side an area hits that stand in it the area's kind flag and its centre as
// their avoid point, and forget them once they stand elsewhere; an avoid zone's contact gives its
// centre too. The battle frame runs the marks before its contact pass.
TEST_F(CmdObjContactTest, AvoidAreasMarkTheCharactersStandingInThemUntilTheNextFrame) {
    auto area = [&](uint32_t key, float x, bool kindB, uint32_t mask) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = key;
        r.owner = 0x77;
        r.mask = mask;
        r.active = 1;
        r.areaA = kindB ? 0 : 1;
        r.areaB = kindB ? 1 : 0;
        r.shapes[0].x = x;
        r.shapes[0].kind = kColSphere;
        r.shapes[0].size[0] = 1.0f;
        r.shapeCount = 1;
        return SpawnBtlCmdObj(*manager, r);
    };
    struct WorldScope {
        std::unique_ptr<CScnGameWorld> world = std::make_unique<CScnGameWorld>();
        CScnGameWorld* previous = SetScnGameWorld(world.get());
        ~WorldScope() {
            world->GetMapObjects().Reset();
            SetScnGameWorld(previous);
        }
    } scope;
    CScnGameWorld* world = scope.world.get();
    MAP_OBJECT_DESC desc;
    desc.name = "avoid_mark_chara";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    MapObject& place = *world->GetMapObjects().FindMapObjectByHandle(object);
    const uint32_t handle = manager->AddEnemyChara(object, 0);
    BtlCharaWork& chara = *manager->GetChara(handle);
    chara.sideFlags = kBtlSideStandard;
    Body(handle, 0.0f);
    ASSERT_NE(area("avoid_a"_h, 0.5f, false, kCmdObjMaskEnemySide), nullptr);
    ASSERT_NE(area("avoid_party"_h, 0.0f, true, kCmdObjMaskPartySide), nullptr);  // another side's
    manager->m_colList.UpdateHits(1.0f / 60);
    EXPECT_EQ(manager->m_hitManager.m_rangeList.GetCount(), 0u);
    EXPECT_EQ(chara.avoidPointActive, 0);  // no contact marks it
    UpdateBtlAvoidMarks(*manager);
    EXPECT_EQ(chara.avoidArea[0], 1);
    EXPECT_EQ(chara.avoidArea[1], 0);
    EXPECT_EQ(chara.avoidPointActive, 1);
    EXPECT_FLOAT_EQ(chara.avoidPoint[0], 0.5f);
    // A kind-B area over it: the second flag; standing out of every area forgets all.
    ASSERT_NE(area("avoid_b"_h, -0.5f, true, kCmdObjMaskEnemySide), nullptr);
    UpdateBtlAvoidMarks(*manager);
    EXPECT_EQ(chara.avoidArea[1], 1);
    place.position = varo::TVector3(5.0f, 0.0f, 0.0f);
    UpdateBtlAvoidMarks(*manager);
    EXPECT_EQ(chara.avoidArea[0] + chara.avoidArea[1], 0);
    EXPECT_EQ(chara.avoidPointActive, 0);
    // An avoid zone touching its body gives the zone's centre.
    Swing("zone"_h, 1.5f, &OnAvoidZoneContact);
    manager->m_colList.UpdateHits(1.0f / 60);
    EXPECT_EQ(chara.avoidPointActive, 1);
    EXPECT_FLOAT_EQ(chara.avoidPoint[0], 1.5f);
    // The battle frame: marks anew, then contacts.
    place.position = varo::TVector3(0.5f, 0.0f, 0.0f);
    chara.avoidArea[1] = 0;
    manager->Update(1.0f / 60);
    EXPECT_EQ(chara.avoidArea[0], 1);
    EXPECT_EQ(chara.avoidArea[1], 1);
    // A box area holds what its box holds, not a circle of its first extent.
    BTL_CMD_OBJ_REQ box;
    InitBtlCmdObjReq(box);
    box.key = "avoid_box"_h;
    box.owner = 0x77;
    box.mask = kCmdObjMaskEnemySide;
    box.active = 1;
    box.areaA = 1;
    box.shapes[0].x = 10.0f;
    box.shapes[0].kind = kColBox;
    box.shapes[0].size[0] = 2.0f;
    box.shapes[0].size[1] = 0.3f;
    box.shapes[0].size[2] = 1.0f;
    box.shapeCount = 1;
    ASSERT_NE(SpawnBtlCmdObj(*manager, box), nullptr);
    manager->m_colList.UpdateHits(1.0f / 60);
    place.position = varo::TVector3(10.0f, 0.0f, 1.0f);  // within 2 of its centre, beside the box
    UpdateBtlAvoidMarks(*manager);
    EXPECT_EQ(chara.avoidArea[0], 0);
    place.position = varo::TVector3(11.5f, 0.0f, 0.0f);  // along its length
    UpdateBtlAvoidMarks(*manager);
    EXPECT_EQ(chara.avoidArea[0], 1);
    EXPECT_FLOAT_EQ(chara.avoidPoint[0], 10.0f);
}

TEST_F(CmdObjContactTest, AStruckObjectWithHitPointsLeftSurvivesAndAtZeroGoesAtItsNextUpdate) {
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = SetBtlCharaDataTable(&table);
    table.m_slots[5].handle = SlotHandle{5};
    table.m_slots[5].curHp = 100;
    table.m_slots[5].maxHp = 100;
    BTL_CMD_OBJ* wall = Swing("wall"_h, 50.0f);
    wall->charaData = 5;
    const float at[3] = {1, 2, 3};
    CMD_OBJ_HIT_VALUES values;
    values.value = 42;
    EXPECT_TRUE(OnCmdObjHitByAttack("wall"_h, enemy, values, BtlHitParam{}, BTL_CMD_TARGET{}, 60, at));
    EXPECT_EQ(table.m_slots[5].curHp, 40u);
    EXPECT_EQ(wall->hited, 0);
    UpdateCmdObjs(*manager, 0.016f);
    ASSERT_EQ(FindCmdObjByKey(*manager, "wall"_h), wall);
    EXPECT_TRUE(OnCmdObjHitByAttack("wall"_h, enemy, values, BtlHitParam{}, BTL_CMD_TARGET{}, 60, at));
    EXPECT_EQ(table.m_slots[5].curHp, 0u);
    EXPECT_EQ(wall->hited, 1);
    EXPECT_EQ(wall->lastHitOwner, enemy);
    EXPECT_EQ(wall->lastHitBy, 42u);
    wall->charaData = 0;  // the table goes before the object
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_EQ(FindCmdObjByKey(*manager, "wall"_h), nullptr);
    // An object without data goes at any hit; an unknown key takes none.
    Swing("plain"_h, 50.0f);
    EXPECT_TRUE(OnCmdObjHitByAttack("plain"_h, enemy, values, BtlHitParam{}, BTL_CMD_TARGET{}, 0, at));
    EXPECT_EQ(FindCmdObjByKey(*manager, "plain"_h)->hited, 1);
    EXPECT_FALSE(OnCmdObjHitByAttack("none"_h, enemy, values, BtlHitParam{}, BTL_CMD_TARGET{}, 0, at));
    SetBtlCharaDataTable(previousTable);
}

// Characters standing in a game world, for the walls and the reach test.
class CmdObjWallTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
    }
    void TearDown() override {
        manager.reset();
        for (uint32_t handle : objects) world->GetMapObjects().DeleteMapObject(handle);
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    BtlCharaWork& Chara(float x, uint32_t side) {
        MAP_OBJECT_DESC info;
        info.name = objects.empty() ? "wall_test_a" : (objects.size() == 1 ? "wall_test_b" : "wall_test_c");
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        objects.push_back(handle);
        world->GetMapObjects().FindMapObjectByHandle(handle)->position = varo::TVector3(x, 0.0f, 0.0f);
        BtlCharaWork* chara = manager->GetChara(manager->AddEnemyChara(handle, 0));
        chara->sideFlags = side;
        return *chara;
    }
    void Wall(uint32_t owner, uint8_t kind, float a, float b) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = "wall"_h;
        r.owner = owner;
        r.active = 1;
        r.shapes[0].kind = kind;
        r.shapes[0].size[0] = a;
        r.shapes[0].size[1] = b;
        r.shapes[0].size[2] = 2.0f;
        r.shapeCount = 1;
        ASSERT_NE(SpawnBtlCmdObj(*manager, r), nullptr);
    }
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::vector<uint32_t> objects;
    std::unique_ptr<CBattleManager> manager;
};

TEST_F(CmdObjWallTest, AnEnemyWallPushesThePartyOutOfItsShapeAndLeavesEnemiesAlone) {
    BtlCharaWork& builder = Chara(0.0f, kBtlSideStandard);
    BtlCharaWork& member = Chara(0.0f, kBtlSideParty);
    BtlCharaWork& other = Chara(0.0f, kBtlSideStandard);
    const float still[3] = {0.0f, 0.0f, 0.0f};
    CMD_OBJ_PUSH out;
    EXPECT_FALSE(PushOutOfCmdObjWalls(*manager, member, {0.5f, 0.0f, 0.0f}, still, out));  // no objects yet
    Wall(builder.inUse, kColSphere, 2.0f, 0.0f);
    ASSERT_TRUE(PushOutOfCmdObjWalls(*manager, member, {0.5f, 0.0f, 0.0f}, still, out));
    EXPECT_FLOAT_EQ(out.push[0], 2.5f);  // out to radius 2 + probe radius 1
    EXPECT_FLOAT_EQ(out.push[2], 0.0f);
    EXPECT_EQ(out.owner, builder.inUse);
    ASSERT_TRUE(PushOutOfCmdObjWalls(*manager, other, {0.5f, 0.0f, 0.0f}, still, out));
    EXPECT_FLOAT_EQ(out.push[0], 0.0f);
    EXPECT_EQ(out.owner, 0u);
    // Beyond the wall the probe meets nothing; the movement counts.
    ASSERT_TRUE(PushOutOfCmdObjWalls(*manager, member, {5.0f, 0.0f, 0.0f}, still, out));
    EXPECT_FLOAT_EQ(out.push[0], 0.0f);
    ASSERT_TRUE(PushOutOfCmdObjWalls(*manager, member, {5.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}, out));
    EXPECT_GT(out.push[0], 0.0f);
    // A box pushes towards its nearest side face.
    ClearCmdObjs(*manager, false);
    Wall(builder.inUse, kColBox, 1.0f, 1.0f);  // half extents 1 x 1, centred one unit ahead on Z
    ASSERT_TRUE(PushOutOfCmdObjWalls(*manager, member, {0.2f, 0.0f, 1.0f}, still, out));
    EXPECT_FLOAT_EQ(out.push[0], 1.8f);
    EXPECT_FLOAT_EQ(out.push[2], 0.0f);
    BtlCharaWork lost = member;
    lost.objectHandle = 0;
    EXPECT_FALSE(PushOutOfCmdObjWalls(*manager, lost, {0.2f, 0.0f, 1.0f}, still, out));
}

// A beam stretching along the ground passes a character whose base record's through rank is at
// most its through type; a character without a field object or record has rank 0.
TEST(CmdObjBeamThroughTest, AGroundBeamPassesCharactersUpToItsThroughType) {
    test::PlayDataRootFixture data;
    std::vector<CHARA_BASE_INFO> bases(2);
    for (CHARA_BASE_INFO& b : bases) b = CHARA_BASE_INFO{};
    bases[0].charaId = 601;
    bases[0].throughRank = 5;
    bases[1].charaId = 602;
    bases[1].throughRank = 6;
    GDSCharaBase* table = data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    table->m_records.Init(bases.data(), 2);
    table->MarkLoaded(nullptr, 0);
    {
        auto world = std::make_unique<CScnGameWorld>();
        CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
        auto manager = std::make_unique<CBattleManager>();
        CBattleManager* previousBattle = SetBattleManager(manager.get());
        uint32_t charas[3] = {};
        const uint32_t ids[3] = {601, 602, 0};
        for (uint32_t i = 0; i < 3; ++i) {
            MAP_OBJECT_DESC info;
            info.name = i == 0 ? "beam_light" : i == 1 ? "beam_heavy" : "beam_plain";
            const uint32_t object = world->GetMapObjects().CreateMapObject(info);
            ASSERT_NE(object, 0u);
            world->GetMapObjects().FindMapObjectByHandle(object)->charaId = ids[i];
            charas[i] = manager->AddEnemyChara(object, 0);
        }
        EXPECT_EQ(GetBtlCharaThroughRank(charas[0]), 5);
        EXPECT_EQ(GetBtlCharaThroughRank(charas[1]), 6);
        EXPECT_EQ(GetBtlCharaThroughRank(charas[2]), 0);  // no base record
        EXPECT_EQ(GetBtlCharaThroughRank(0x7FFF0001u), 0);  // no character
        CScalingAlongGroundComponent beam;
        // The through type is what data sets by name.
        const varo::PropertyDescTable* props = beam.GetPropertyTable();
        uint8_t through = 0;
        ASSERT_TRUE(props->GetRawByHash("ThroughType"_h, &beam, &through, sizeof through));
        EXPECT_EQ(through, CScalingAlongGroundComponent::kThroughDefault);
        EXPECT_TRUE(beam.PassesThrough(charas[0]));
        EXPECT_FALSE(beam.PassesThrough(charas[1]));
        EXPECT_TRUE(beam.PassesThrough(charas[2]));
        through = 6;
        ASSERT_TRUE(props->SetRawByHash("ThroughType"_h, &beam, &through, sizeof through));
        EXPECT_TRUE(beam.PassesThrough(charas[1]));
        SetBattleManager(previousBattle);
        manager.reset();
        SetScnGameWorld(previousWorld);
    }
    table->m_records.Reset();
    table->ClearLoaded();
}

TEST_F(CmdObjWallTest, ReachIsDistanceAndWithABodyTheProbeTouchingIt) {
    BtlCharaWork& a = Chara(0.0f, kBtlSideParty);
    BtlCharaWork& b = Chara(5.0f, kBtlSideStandard);
    EXPECT_TRUE(CheckCharaReach(*manager, a, b, 3.0f));  // farther apart
    EXPECT_FALSE(CheckCharaReach(*manager, a, b, 6.0f));  // near, no body to test
    EXPECT_FALSE(CheckCharaReach(*manager, a, b, -1.0f));
    HIT_COL_REGIST_INFO body;
    InitHitColRegistInfo(&body);
    body.positionSource = kBtlColCharaBody;
    body.group = 0x20;
    body.shapeKind = kColSphere;
    body.params[0] = 1.0f;
    body.enable = 1;
    body.transform.m[0][3] = 5.0f;
    manager->m_colList.AddShapes(&b.bodyColKey, &body, 1);
    const uint32_t entries = manager->m_colList.GetCount();
    EXPECT_FALSE(CheckCharaReach(*manager, a, b, 6.0f));  // the probe touches the body
    EXPECT_EQ(manager->m_colList.GetCount(), entries);  // the probe is gone again
    // A body standing away from its object (a large creature's part) is out of a short reach.
    manager->m_colList.Remove(b.bodyColKey);
    body.transform.m[0][3] = 20.0f;
    manager->m_colList.AddShapes(&b.bodyColKey, &body, 1);
    EXPECT_TRUE(CheckCharaReach(*manager, a, b, 6.0f));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A beam along +Z through three enemies at z = 2, 4, 6: targets of a size class above its pierce
// level stop it at themselves, the scene ray at the wall.
class CmdObjBeamTest : public CmdObjWallTest {
protected:
    test::PlayDataRootFixture data;  // outlives the fixture's world and manager
};

TEST_F(CmdObjBeamTest, ABeamPiercesSmallTargetsAndStopsAtALargeOneOrAtTheWall) {
    struct Case {
        const char* name;
        uint8_t middleSize;  // the size class of the enemy at z = 4
        float wallZ;  // 0: no wall
        std::vector<uint32_t> struck;  // indices of the enemies hit
    };
    const std::vector<Case> cases = {
        {"all pierced", 10, 0.0f, {0, 1, 2}},
        {"a large one in the middle", 50, 0.0f, {0, 1}},
        {"a wall after the first", 10, 3.0f, {0}},
    };
    BtlCharaWork* enemies[3] = {};
    for (BtlCharaWork*& enemy : enemies) enemy = &Chara(0.0f, kBtlSideStandard);
    BattleParamRecord stats{};
    data.SetCharaParams({{0x5001, 0x6001, &stats}, {0x5002, 0x6002, &stats}, {0x5003, 0x6003, &stats}});
    data.SetCharaBases({0x6001, 0x6002, 0x6003});
    CBattleManager* previous = SetBattleManager(manager.get());
    for (uint32_t i = 0; i < 3; ++i) {
        enemies[i]->charaId = 0x5001 + i;
        const_cast<CHARA_BASE_INFO*>(GetCharaBase(0x6001 + i))->sizeClass = 10;
        HIT_COL_REGIST_INFO body;
        InitHitColRegistInfo(&body);
        body.positionSource = kBtlColCharaBody;
        body.group = 0x20;
        body.shapeKind = kColSphere;
        body.params[0] = 0.5f;
        body.enable = 1;
        body.transform.m[2][3] = 2.0f + 2.0f * static_cast<float>(i);
        body.userWords[0] = enemies[i]->inUse;
        ASSERT_NE(manager->m_colList.AddShapes(&enemies[i]->bodyColKey, &body, 1), 0u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const_cast<CHARA_BASE_INFO*>(GetCharaBase(0x6002))->sizeClass = c.middleSize;
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        actors.clear();
        if (c.wallZ > 0.0f) {
            AddStatic(plat::physics::Geometry::Box({3.0f, 3.0f, 0.1f}), plat::physics::Pose{{0.0f, 0.0f, c.wallZ}}, {0x1});
        }
        manager->m_hitManager.Clear();
        ClearCmdObjs(*manager, false);
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = "beam"_h;
        r.owner = 0x77;
        r.mask = kCmdObjMaskEnemySide;
        r.active = 1;
        r.shapes[0].kind = kColSphere;
        r.shapes[0].size[0] = 10.0f;
        r.shapeCount = 1;
        r.beamLength = 20.0f;
        r.beamFilter = 0x1;
        r.beamPierce = 30;
        BTL_CMD_OBJ* beam = SpawnBtlCmdObj(*manager, r);
        ASSERT_NE(beam, nullptr);
        const COL_INFO* entry = manager->m_colList.FindEntry(beam->hitColKey);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->end, &OnBeamEnd);  // a beam's shapes collect their contacts
        manager->m_colList.UpdateHits(1.0f / 60);
        for (uint32_t i = 0; i < 3; ++i) {
            const bool struck = std::find(c.struck.begin(), c.struck.end(), i) != c.struck.end();
            EXPECT_EQ(manager->m_hitManager.CountHitHistory(0x77, BTL_CMD_TARGET{enemies[i]->inUse, 0, kHitTargetChara},
                                                            "beam"_h),
                      struck ? 1u : 0u)
                << i;
        }
    }
    SetBattleManager(previous);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// An enemy's catching object (side byte 2 or 3, attack kind 23 or 24) holds the party member it
// touches; other objects and other targets leave no mark.
TEST_F(CmdObjContactTest, ACatchingObjectHoldsThePartyMemberItTouches) {
    struct Case {
        const char* name;
        uint32_t targetSide;
        uint8_t sideByte, attackKind;
        bool caught;
    };
    const Case cases[] = {
        {"caught", kBtlSideParty, 2, 23, true},
        {"caught by kind 24", kBtlSideParty, 3, 24, true},
        {"an enemy is not caught", kBtlSideStandard, 2, 23, false},
        {"a wall of side 1", kBtlSideParty, 1, 23, false},
        {"a plain contact", kBtlSideParty, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->m_colList.Clear();
        manager->m_hitManager.Clear();
        ClearCmdObjs(*manager, false);
        BtlCharaWork& target = *manager->GetChara(enemy);
        target.sideFlags = c.targetSide;
        target.caught = 0;
        target.caughtBy = 0;
        Body(enemy, 0.0f);
        BTL_CMD_OBJ* grab = Swing("grab"_h, 1.5f);
        grab->hitParam.kinds.sideByte = c.sideByte;
        grab->hitParam.kinds.attackKind = c.attackKind;
        manager->m_colList.UpdateHits(1.0f / 60);
        EXPECT_EQ(target.caught, c.caught ? 1 : 0);
        EXPECT_EQ(target.caughtBy, c.caught ? "grab"_h : 0u);
    }
}

}  // namespace
}  // namespace vesk
