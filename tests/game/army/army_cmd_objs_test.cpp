// The army command objects' hit shapes: the layer mask by owner side, hit side and kind; the
// shape registered in the list of the side it hits, held back by the creator's extra time, kept
// on the object and lowered for a cylinder, and gone with the object; commands that hit without
// a shape; a body touched in the collision pass giving a hit result; area hits through the
// command area contacts; a shot's bullet carrying the object, its magic aim, the object riding on
// it, hidden during events and ended with it; the release and reset of the table.
#include "game/army/commands/army_cmd_objs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_sensors.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/commands/army_hit_results.h"
#include "game/army/units/army_troops.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_fight.h"
#include "tests/support/army_ground.h"
#include "tests/support/object_effects.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyCmdObjTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
        data->cmdObjs.running = 1;
        // A soldier of a player unit; an enemy unit with one soldier.
        unit = &data->unitTable.units[1];
        unit->handle = ArmySlotHandle::Make(1, 1).value;
        unit->sideFlags = 0x02;
        unit->group = AddArmyGroup(*data, 77, {}, 0.0f);
        soldier = AddSoldier(3, *unit);
        enemy = &data->unitTable.units[2];
        enemy->handle = ArmySlotHandle::Make(1, 2).value;
        enemy->sideFlags = 0x04;
        enemy->hp = enemy->maxHp = 100.0f;
        enemy->group = AddArmyGroup(*data, 78, {}, 0.0f);
        enemySoldier = AddSoldier(5, *enemy);
        record.cmdId = "cmd_obj_test"_h;
        record.values.v7 = 1;  // hits the other side
        record.values.v31 = 5.0f;
        record.values.areaA.kind = kColSphere;
        record.values.areaA.params[0] = 1.0f;
        info.def = &record;
        info.source = ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 8};
        info.position = varo::TVector3(10.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    uint32_t AddSoldier(uint32_t slot, ARMY_BTL_UNIT& owner) {
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[slot];
        s.handle = ArmySlotHandle::Make(1, slot).value;
        s.unit = owner.handle;
        s.group = owner.group;
        s.flags = owner.sideFlags;
        owner.soldiers[0] = s.handle;
        return s.handle;
    }
    ARMY_CMD_OBJ& Obj(uint32_t handle) { return data->cmdObjs.objs[handle & 0xFFFFu]; }
    // A gimmick of the kind in table slot `slot` (the table reaching it), named as the source of
    // the objects made from `info`.
    ARMY_CMD_ACTOR_REF GimmickSource(uint32_t slot, uint8_t kind) {
        ARMY_BTL_GIMMICK& gimmick = data->gimmicks.records[slot];
        gimmick.handle = ArmyGimmickHandle::Make(1, slot);
        gimmick.kind = kind;
        data->gimmicks.highWater = std::max<uint32_t>(data->gimmicks.highWater, slot + 1);
        info.source = ARMY_CMD_ACTOR_REF{gimmick.handle, 0, kArmyActorGimmick, 8};
        return info.source;
    }
    // The record's shot definition: `bullet` made of that effect and shot type.
    void LendShot(CmdEffBulletInfo& bullet, uint32_t effect, uint32_t type) {
        bullet = CmdEffBulletInfo{};
        bullet.value3 = static_cast<int32_t>(effect);
        bullet.value8 = static_cast<int32_t>(type);
        record.bullet = &bullet;
    }
    std::vector<ARMY_BTL_HIT_RESULT_INFO> TakeResults() {
        std::vector<ARMY_BTL_HIT_RESULT_INFO> out(data->hitResults.list.begin(), data->hitResults.list.end());
        for (const ARMY_BTL_HIT_RESULT_INFO& r : out) data->hitResults.list.RemoveByKey(r.key);
        return out;
    }

    CArmyBattleData* data = nullptr;
    ARMY_BTL_UNIT* unit = nullptr;
    ARMY_BTL_UNIT* enemy = nullptr;
    uint32_t soldier = 0;
    uint32_t enemySoldier = 0;
    ArmyCmdRecord record{};
    ARMY_CMD_OBJ_CREATE_INFO info;
};

TEST_F(ArmyCmdObjTest, TheShapesLayerMaskFollowsTheOwnersSideTheHitSideAndTheKind) {
    struct Case {
        const char* kind;
        uint32_t ownerFlags;
        uint8_t hitSide;
        uint8_t wide;
        uint32_t mask;
    };
    const Case cases[] = {
        {"cmd_sword", 0x02, 1, 0, 0xC4},       {"cmd_sword", 0x02, 2, 0, 0x23},
        {"cmd_cannon", 0x02, 1, 0, 0xC0},      {"cmd_cannon", 0x01, 2, 0, 0x20},
        {"cmd_magic", 0x02, 1, 0, 0xC4},       {"cmd_sword", 0x04, 1, 0, 0x23},
        {"cmd_sword", 0x04, 2, 0, 0xC4},       {"cmd_magic", 0x04, 1, 0, 0x20},
        {"cmd_melee_magic", 0x10, 2, 0, 0xC0}, {"cmd_cannon", 0x04, 1, 0, 0x20},
        {"cmd_sword", 0x02, 2, 1, 0x63},       {"cmd_magic", 0x04, 2, 1, 0xE0},
    };
    for (const Case& c : cases) {
        ArmyCmdRecord def{};
        def.values.v7 = c.hitSide;
        def.values.f38 = c.wide;
        EXPECT_EQ(ArmyCmdObjColMask(def, varo::HashName(c.kind), c.ownerFlags), c.mask)
            << c.kind << " owner " << c.ownerFlags << " side " << int(c.hitSide) << " wide " << int(c.wide);
    }
}

TEST_F(ArmyCmdObjTest, TheHitShapeStandsInItsSidesListFollowsTheObjectAndLeavesWithIt) {
    const uint32_t entriesBefore = data->hitListB.GetCount();
    info.lifeExtra = 0.15f;  // holds the first hit back
    record.values.v31 = 0.2f;
    const uint32_t handle = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_NE(handle, 0u);
    ARMY_CMD_OBJ& obj = Obj(handle);
    EXPECT_EQ(obj.colKeys.lists, kArmyHitListB);  // looks for the enemy's side
    COL_INFO* entry = FindArmyColShape(*data, obj.colKeys);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ownerId, handle);
    EXPECT_EQ(entry->mask, 0xC4u);
    EXPECT_EQ(entry->hit, &OnArmyCmdObjHit);
    EXPECT_EQ(entry->params[0], 1.0f);
    EXPECT_EQ(entry->enable, 0);
    EXPECT_EQ(data->hitListB.GetCount(), entriesBefore + 1);

    std::vector<uint8_t> enabled;
    for (int i = 0; i < 3; ++i) {
        obj.position.z += 1.0f;
        UpdateArmyCmdObjs(*data, 0.1f);
        enabled.push_back(entry->enable);
    }
    // The delay of 0.15 s of a 0.35 s life: hits from the third frame on.
    EXPECT_EQ(enabled, (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_FLOAT_EQ(entry->transform.m[2][3], 3.0f);
    // The battle's switch keeps every shape from hitting.
    data->cmdObjHitsOff = 1;
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_EQ(entry->enable, 0);
    data->cmdObjHitsOff = 0;
    for (int i = 0; i < 2 && obj.handle != 0; ++i) UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_EQ(obj.handle, 0u);
    EXPECT_EQ(data->hitListB.GetCount(), entriesBefore);
}

TEST_F(ArmyCmdObjTest, ACylinderIsLoweredByHalfItsHeightAndCommandsWithoutACollisionHitHaveNoShape) {
    record.values.areaA = ArmyAreaShape{kColCircle, {2.0f, 0.0f, 4.0f, 0.0f}};
    info.position = varo::TVector3(0.0f, 5.0f, 0.0f);
    const uint32_t cylinder = CreateArmyCmdObj(*data, nullptr, info);
    UpdateArmyCmdObjs(*data, 0.1f);
    COL_INFO* entry = FindArmyColShape(*data, Obj(cylinder).colKeys);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->transform.m[1][3], 3.0f);
    EXPECT_EQ(entry->enable, 1);

    struct Case {
        const char* what;
        void (*apply)(ArmyCmdRecord&);
    };
    const Case cases[] = {
        {"an area command", [](ArmyCmdRecord& r) { r.values.f58 = 1; }},
        {"a direct hit kind", [](ArmyCmdRecord& r) { r.values.v8 = 1; }},
        {"an object kind without shapes", [](ArmyCmdRecord& r) { r.values.v2 = 7; }},
        {"a shape without a kind", [](ArmyCmdRecord& r) { r.values.areaA.kind = 0; }},
    };
    for (const Case& c : cases) {
        ArmyCmdRecord def = record;
        c.apply(def);
        info.def = &def;
        const uint32_t handle = CreateArmyCmdObj(*data, nullptr, info);
        ASSERT_NE(handle, 0u) << c.what;
        EXPECT_EQ(Obj(handle).colKeys.lists, 0) << c.what;
        Obj(handle) = ARMY_CMD_OBJ{};
    }
}

TEST_F(ArmyCmdObjTest, AnEnemyBodyTouchedInTheCollisionPassGivesAHitResultAndEndsASingleHit) {
    data->run.hitResults = 1;
    const uint32_t handle = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_NE(handle, 0u);
    // The enemy soldier's body where the shot stands, as the soldiers' part shapes stand in the list.
    HIT_COL_REGIST_INFO body;
    body.shapeKind = kColSphere;
    InitHitColRegistInfo(&body);
    body.ownerId = enemySoldier;
    body.positionSource = kColPosTransform;
    body.transform.m[0][3] = 10.5f;
    body.group = 0x04;
    body.params[0] = 1.0f;
    body.enable = 1;
    ArmyHitKeySet bodyKeys;
    ASSERT_TRUE(AddArmyColShapes(*data, &bodyKeys, &body, 1, kArmyHitListB));
    // A second body just as near: the single hit takes the first only.
    body.transform.m[0][3] = 9.5f;
    ArmyHitKeySet secondKeys;
    ASSERT_TRUE(AddArmyColShapes(*data, &secondKeys, &body, 1, kArmyHitListB));
    UpdateArmyCmdObjs(*data, 0.1f);
    TakeResults();  // nothing of the object's own update counts here
    data->hitListB.UpdateHits(0.1f);
    const std::vector<ARMY_BTL_HIT_RESULT_INFO> got = TakeResults();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hitId, handle);
    EXPECT_EQ(got[0].target.kind, kArmyActorUnit);
    EXPECT_EQ(got[0].target.handle, enemy->handle);
    EXPECT_EQ(got[0].bodySoldier, enemySoldier);
    // The object keeps the unit it struck (once), and no gimmick.
    EXPECT_EQ(Obj(handle).hitFighters.count, 1u);
    EXPECT_EQ(Obj(handle).hitFighters.handles[0], enemy->handle);
    EXPECT_EQ(Obj(handle).hitGimmicks.count, 0u);
    EXPECT_EQ(Obj(handle).state, 2u);  // no hit interval: one body and it ends
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_EQ(Obj(handle).handle, 0u);
    EXPECT_EQ(data->hitListB.GetCount(), 2u);  // only the bodies are left
    RemoveArmyColShapes(*data, bodyKeys);
    RemoveArmyColShapes(*data, secondKeys);
}

// A new object's two target lists start empty with room for eight; a list keeps distinct
// handles in the order struck and takes none once full.
TEST_F(ArmyCmdObjTest, TheTargetListsStartEmptyKeepDistinctHandlesAndStopWhenFull) {
    const uint32_t handle = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_NE(handle, 0u);
    for (const ArmyCmdObjTargetList* list : {&Obj(handle).hitFighters, &Obj(handle).hitGimmicks}) {
        EXPECT_EQ(list->capacity, 8u);
        EXPECT_EQ(list->count, 0u);
    }
    ArmyCmdObjTargetList list;
    EXPECT_FALSE(NoteArmyCmdObjTarget(list, 0));
    EXPECT_TRUE(NoteArmyCmdObjTarget(list, 7));
    EXPECT_FALSE(NoteArmyCmdObjTarget(list, 7));
    for (uint32_t h = 100; h < 110; ++h) NoteArmyCmdObjTarget(list, h);
    EXPECT_EQ(list.count, 8u);
    EXPECT_EQ(list.handles[0], 7u);
    EXPECT_EQ(list.handles[7], 106u);
    // A record whose count was never set up past its room reads as full, not past its end.
    list.count = 200;
    EXPECT_FALSE(NoteArmyCmdObjTarget(list, 999));
}

TEST_F(ArmyCmdObjTest, AnAreaCommandHitsItsOwnUnitAndTheUnitsInsideTheSourcesCommandArea) {
    data->run.hitResults = 1;
    record.values.f58 = 1;
    record.values.v7 = 2;  // its own side
    unit->areaIndex = 2;
    ARMY_BTL_UNIT& inside = data->unitTable.units[3];
    inside.handle = ArmySlotHandle::Make(1, 3).value;
    inside.sideFlags = 0x02;
    inside.areaContact[2] = 1;
    ARMY_BTL_UNIT& outside = data->unitTable.units[4];
    outside.handle = ArmySlotHandle::Make(1, 4).value;
    outside.sideFlags = 0x02;
    outside.areaContact[1] = 1;
    enemy->areaContact[2] = 1;  // the other side: not for this command
    info.target = ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 8};
    ASSERT_NE(CreateArmyCmdObj(*data, nullptr, info), 0u);
    UpdateArmyCmdObjs(*data, 0.1f);
    std::vector<uint32_t> hit;
    for (const ARMY_BTL_HIT_RESULT_INFO& r : TakeResults())
        if (r.target.kind == kArmyActorUnit) hit.push_back(r.target.handle);
    std::sort(hit.begin(), hit.end());
    EXPECT_EQ(hit, (std::vector<uint32_t>{unit->handle, inside.handle}));
}

TEST_F(ArmyCmdObjTest, AShotsBulletCarriesTheObjectWhichRidesOnItHidesInEventsAndEndsWithItAndAStandingOneNamesIt) {
    varo::test::ObjectMakingEffects effects("army_shot");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo bullet;
    LendShot(bullet, "army_shot_eff"_h, "Shot"_h);
    record.cmdId = "cmd_magic"_h;
    record.values.areaA.kind = 0;
    record.values.v31 = 0.0f;  // no life of its own: a shot lives 10 s
    info.cmdId = record.cmdId;
    info.position = varo::TVector3();
    info.aimPoint = varo::TVector3(10.0f, 2.0f, 0.0f);
    const uint32_t handle = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_NE(handle, 0u);
    ARMY_CMD_OBJ& obj = Obj(handle);
    ASSERT_EQ(effects.made, 1);
    varo::CObject* visual = effects.lastObject;
    EXPECT_EQ(obj.visual, visual->GetSearchHandle());
    EXPECT_EQ(obj.moving, 1);
    EXPECT_EQ(obj.lifeLeft, 10.0f);
    CCmdBulletComponent* shot = FindCmdBulletComponent(visual);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(shot->m_commonArgs[0].GetInt()), handle);
    // Magic lands 1 to 3 units short of the aim along the line from its unit, above the aim; the
    // line rises 2 on the way, so in x that is 10 (L - 3) / L to 10 (L - 1) / L with L = sqrt(104).
    const varo::TVector3 aim = shot->m_targetPoint.fixedPos;
    const float line = std::sqrt(104.0f);
    EXPECT_GE(aim.x, 10.0f * (line - 3.0f) / line - 1e-4f);
    EXPECT_LE(aim.x, 10.0f * (line - 1.0f) / line + 1e-4f);
    EXPECT_FLOAT_EQ(aim.y, 2.0f + GetArmyBattleGlobalParam().magicDefaultTargetHeight);

    visual->SetLocalPos(varo::TVector3(4.0f, 1.0f, 0.0f));
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_FLOAT_EQ(obj.position.x, 4.0f);
    data->currentState = kArmyStateEvent;
    UpdateArmyCmdObjs(*data, 0.0f);
    EXPECT_FALSE(visual->HasFlag(0x1));
    data->currentState = kArmyStateMain;
    UpdateArmyCmdObjs(*data, 0.0f);
    EXPECT_TRUE(visual->HasFlag(0x1));
    EXPECT_TRUE(visual->HasFlag(0x4));
    // The visual gone, the object ends.
    varo::CObject::Delete(visual);
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_EQ(obj.handle, 0u);

    // A standing effect's bullet carries the object's handle on its command component and does
    // not age while the object lives.
    bullet.value8 = static_cast<int32_t>("ArmyStandEff"_h);
    record.cmdId = info.cmdId = "cmd_stand_test"_h;
    info.position = varo::TVector3(1.0f, 2.0f, 3.0f);
    const uint32_t standing = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_EQ(effects.made, 2);
    EXPECT_EQ(Obj(standing).standEffect, 1);
    CArmyHitCmdObj* carrier = FindArmyHitCmdObj(effects.lastObject);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->m_commandId, standing);
    CCmdBulletComponent* stand = FindCmdBulletComponent(effects.lastObject);
    ASSERT_NE(stand, nullptr);
    stand->m_elapsed = 5.0f;
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_EQ(stand->m_elapsed, 0.0f);
    ReleaseArmyCmdObjs(*data);
    varo::SetEffectController(previous);
}

// A capsule's end is given along the object: the lists hold it in world space, at registration
// and after every move (not at the world's origin).
TEST_F(ArmyCmdObjTest, ACapsulesEndGoesWithTheObject) {
    record.values.areaA.kind = kColCapsule;
    record.values.areaA.params[0] = 0.5f;
    record.values.areaA.params[3] = 2.0f;  // 2 ahead
    info.yaw = std::atan2(1.0f, 0.0f);  // facing +x
    ARMY_CMD_OBJ& obj = Obj(CreateArmyCmdObj(*data, nullptr, info));
    const COL_INFO* entry = FindArmyColShape(*data, obj.colKeys);
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(entry->params[1], 12.0f, 1e-5f);
    EXPECT_NEAR(entry->params[3], 0.0f, 1e-5f);
    obj.position = varo::TVector3(0.0f, 1.0f, 5.0f);
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_NEAR(entry->params[1], 2.0f, 1e-5f);
    EXPECT_NEAR(entry->params[2], 1.0f, 1e-5f);
    EXPECT_NEAR(entry->params[3], 5.0f, 1e-5f);
}

// Parabola shots from gimmicks (no random apex): 10 units away at the launch height the apex is
// 3.5, so vSpeed = sqrt(274.4), the flight lasts 2 vSpeed / 39.2 s and hSpeed = 10 / that; the
// shot's visual is launched pitched up along the arc and follows the flight down to the aim's
// height; a rowing gimmick turns to the aim, launches 1.5 ahead and 4.5 up with its hits held,
// and an aim straight above gives no shot. The visual gone, the shot ends.
TEST_F(ArmyCmdObjTest, AParabolaShotFliesTheSolvedArcWithItsVisual) {
    varo::test::ObjectMakingEffects effects("army_arc");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo bullet;
    LendShot(bullet, "army_arc_eff"_h, "ArmyParabola"_h);
    record.values.v31 = 0.0f;  // a shot lives 10 s
    const ARMY_CMD_ACTOR_REF tower = GimmickSource(1, kArmyGimmickBase);
    info.position = varo::TVector3();
    info.aimPoint = varo::TVector3(10.0f, 0.5f, 0.0f);
    info.yaw = std::atan2(10.0f, 0.0f);
    ARMY_CMD_OBJ& shot = Obj(CreateArmyCmdObj(*data, nullptr, info));
    const float vSpeed = std::sqrt(274.4f), flight = 2.0f * vSpeed / 39.2f;
    EXPECT_EQ(shot.isParabola, 1);
    EXPECT_EQ(shot.moving, 1);
    EXPECT_NEAR(shot.vSpeed, vSpeed, 1e-3f);
    EXPECT_NEAR(shot.hSpeed, 10.0f / flight, 1e-3f);
    EXPECT_FLOAT_EQ(shot.position.y, 0.5f);
    EXPECT_FLOAT_EQ(shot.lifeLeft, 10.0f);
    ASSERT_EQ(effects.made, 1);
    EXPECT_EQ(effects.lastEffect, "army_arc_eff"_h);
    varo::CObject* visual = effects.lastObject;
    EXPECT_EQ(shot.visual, visual->GetSearchHandle());
    EXPECT_NEAR(shot.pitch, std::atan2(-vSpeed, shot.hSpeed), 1e-5f);
    for (int i = 0; i < 10; ++i) UpdateArmyCmdObjs(*data, flight / 10.0f);
    const varo::CEffectObjComponent* effect = varo::FindEffectObjComponent(visual);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(varo::EffectObjComponentPeek::GetHoldFlag(*effect));  // its effect is kept lit while it flies
    EXPECT_NEAR(shot.position.x, 10.0f, 1e-3f);
    EXPECT_NEAR(shot.position.y, 0.5f, 1e-3f);
    EXPECT_NEAR(shot.position.z, 0.0f, 1e-4f);
    EXPECT_GT(shot.pitch, 0.0f);  // heading down at the end
    const varo::TMatrix34& at = visual->GetWorldMatrix();
    EXPECT_NEAR(at.m[0][3], 10.0f, 1e-3f);
    varo::CObject::Delete(visual);
    UpdateArmyCmdObjs(*data, 0.1f);
    EXPECT_EQ(shot.handle, 0u);

    GimmickSource(0, kArmyGimmickOar);
    info.yaw = 0.0f;
    info.aimPoint = varo::TVector3(0.0f, 0.0f, -20.0f);
    // This shot names a launch effect: it goes off where the shot leaves, turned as its visual.
    bullet.ints[kCmdBulletStartEffect] = static_cast<int32_t>("army_arc_launch"_h);
    const int madeBefore = effects.made;
    ARMY_CMD_OBJ& oar = Obj(CreateArmyCmdObj(*data, nullptr, info));
    ASSERT_EQ(effects.made, madeBefore + 2);
    EXPECT_EQ(effects.lastEffect, "army_arc_launch"_h);
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().z, oar.position.z);
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().y, oar.position.y);
    bullet.ints[kCmdBulletStartEffect] = 0;
    EXPECT_NEAR(std::fabs(oar.yaw), 3.14159265f, 1e-5f);
    EXPECT_NEAR(oar.position.z, -1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(oar.position.y, 4.5f);
    EXPECT_EQ(oar.hitEnabled, 0);
    // A raised launch keeps its apex at the aim's height at most: it leaves level and drops.
    EXPECT_EQ(oar.vSpeed, 0.0f);
    EXPECT_GT(oar.hSpeed, 0.0f);

    // A cannon without a barrel joint launches from 0.5 up, moved along the shot's launch rotation
    // to its barrel's mouth; a shot with an effect scale kind launches at that kind's common scale
    // (1 without one).
    EXPECT_FLOAT_EQ(effects.lastScale.x, 1.0f);
    CmdEffSclKindItem scaleEntry{};
    scaleEntry.scale = 2.5f;
    CmdEffSclKindDef scaleKind{};
    scaleKind.items.Init(&scaleEntry, 1);
    bullet.sclKinds[0] = &scaleKind;
    GimmickSource(2, kArmyGimmickCannon);
    info.aimPoint = varo::TVector3(10.0f, 0.5f, 0.0f);
    info.yaw = std::atan2(10.0f, 0.0f);
    ARMY_CMD_OBJ& ball = Obj(CreateArmyCmdObj(*data, nullptr, info));
    ASSERT_EQ(ball.moving, 1);
    EXPECT_LT(ball.pitch, 0.0f);  // pitched up
    const float muzzle = 0.5f * 3.0f;
    EXPECT_NEAR(ball.position.x, muzzle * std::cos(ball.pitch), 1e-4f);
    EXPECT_NEAR(ball.position.y, 0.5f - muzzle * std::sin(ball.pitch), 1e-4f);
    EXPECT_NEAR(ball.position.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ball.baseY, ball.position.y);
    EXPECT_FLOAT_EQ(effects.lastScale.x, 2.5f);
    EXPECT_FLOAT_EQ(effects.lastScale.z, 2.5f);
    bullet.sclKinds[0] = nullptr;

    info.aimPoint = varo::TVector3(0.0f, 9.0f, 0.0f);
    info.source = tower;
    ARMY_CMD_OBJ& straightUp = Obj(CreateArmyCmdObj(*data, nullptr, info));
    EXPECT_EQ(straightUp.moving, 0);
    EXPECT_EQ(straightUp.visual, 0u);
    ReleaseArmyCmdObjs(*data);
    varo::SetEffectController(previous);
}

// A shot whose record aims past the leader, at a unit of two soldiers, flies to its second soldier
// rather than to the aim point it was given: the same arc as a plain shot aimed there.
TEST_F(ArmyCmdObjTest, AShotThatAimsPastTheLeaderFliesToTheUnitsSecondSoldier) {
    varo::test::ObjectMakingEffects effects("army_rank_arc");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo bullet;
    LendShot(bullet, "army_arc_eff"_h, "ArmyParabola"_h);
    // The enemy's second soldier, shown by a figure 20 along x.
    ARMY_BTL_SOLDIER& second = data->unitTable.soldiers[6];
    second.handle = ArmySlotHandle::Make(1, 6).value;
    second.unit = enemy->handle;
    second.chara = ArmySlotHandle::Make(1, 12).value;
    data->charas[12].handle = second.chara;
    MAP_OBJECT_DESC desc;
    desc.name = "army_rank_soldier";
    data->charas[12].objHandle = world->GetMapObjects().CreateMapObject(desc);
    Object(data->charas[12].objHandle).position = {20.0f, 0.0f, 0.0f};
    enemy->soldiers[1] = second.handle;
    info.position = varo::TVector3();
    info.yaw = std::atan2(1.0f, 0.0f);
    info.target = ARMY_CMD_ACTOR_REF{enemy->handle, 0, kArmyActorUnit, 8};
    auto speeds = [&](uint8_t pastLeader, const varo::TVector3& aim) {
        record.values.f53 = pastLeader;
        info.aimPoint = aim;
        varo::SeedRandomChannels(3);  // the same lift for both
        const ARMY_CMD_OBJ& shot = Obj(CreateArmyCmdObj(*data, nullptr, info));
        return std::pair<float, float>(shot.hSpeed, shot.vSpeed);
    };
    const auto past = speeds(1, varo::TVector3(10.0f, 0.0f, 0.0f));
    const auto plain = speeds(0, varo::TVector3(20.0f, 0.0f, 0.0f));
    EXPECT_GT(past.first, 0.0f);
    EXPECT_FLOAT_EQ(past.first, plain.first);
    EXPECT_FLOAT_EQ(past.second, plain.second);
    EXPECT_NE(speeds(0, varo::TVector3(10.0f, 0.0f, 0.0f)).first, past.first);
    ReleaseArmyCmdObjs(*data);
    record.bullet = nullptr;
    varo::SetEffectController(previous);
}

// The laser carrier: its model, made hidden and faded out at the start height, waits for its
// build; then it comes down to its working height, charges, tilts and fires, and it hits only
// while it fires (the tuning's execute time); it climbs away, fades out and the object ends with
// its model deleted. The model takes its motion file: the model file's name with "<TYPE>" made
// "500".
TEST_F(ArmyCmdObjTest, TheLaserCarrierHitsOnlyWhileItFiresAndLeavesOnceFadedOut) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    CharaModelRecord laserModel{varo::HashName("mdl_s40005000"), {}, "s40005000/s40005000_<TYPE>.q7pk"};
    GDSCharaModel& models = *root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
    models.m_models.Init(&laserModel, 1);
    models.m_pBasePath = "chr/";
    models.MarkLoaded(nullptr, 0);
    record.cmdId = info.cmdId = varo::HashName("cmd_skill_laser_01");
    record.values.v31 = 30.0f;
    ARMY_CMD_OBJ& obj = Obj(CreateArmyCmdObj(*data, nullptr, info));
    EXPECT_EQ(obj.isLaser, 1);
    EXPECT_EQ(obj.isCarrierMain, 1);
    CMapObjectManager& objects = *GetMapObjectManager();
    MapObject* model = objects.FindMapObjectByHandle(obj.mainModel);
    ASSERT_NE(model, nullptr);
    char name[MapObject::kNameSize];
    std::snprintf(name, sizeof name, "army_cmdobj%08x", obj.handle);
    EXPECT_STREQ(model->name, name);
    EXPECT_STREQ(model->resources.records[0].name, "chr/s40005000/s40005000_500.q7pk");
    EXPECT_EQ(model->resources.records[0].word, 0x40u);
    models.ClearLists();
    EXPECT_FLOAT_EQ(model->position.y, tuning.laserStartYOffset);
    EXPECT_EQ(model->fade.alpha, 0.0f);
    UpdateArmyCmdObjs(*data, 0.1f);  // still building: nothing moves
    EXPECT_EQ(obj.carrierPhase, 0);
    EXPECT_EQ(obj.mainPending, 1);
    model->buildCallback(*model, nullptr, model->buildCallbackData);
    EXPECT_EQ(obj.mainPending, 0);

    const uint32_t mainModel = obj.mainModel;
    const float dt = 0.05f;
    float hitting = 0.0f, lowest = 100.0f;
    int frames = 0;
    while (obj.handle != 0 && frames++ < 400) {
        UpdateArmyCmdObjs(*data, dt);
        if (obj.handle == 0) break;
        StepMapObjectFade(*model, dt);  // the fade the model would play
        lowest = std::min(lowest, model->position.y);
        if (obj.hitEnabled != 0) {
            EXPECT_EQ(obj.carrierPhase, 5);
            hitting += dt;
        }
    }
    EXPECT_EQ(obj.handle, 0u);
    EXPECT_NEAR(hitting, tuning.laserExecTime, 2.0f * dt);
    EXPECT_NEAR(lowest, tuning.laserDownYOffset, 1e-3f);
    EXPECT_EQ(objects.FindMapObjectByHandle(mainModel), nullptr);
    // A carrier whose model has gone, or will never be built, ends at its next frame instead of
    // holding its slot.
    ARMY_CMD_OBJ& orphan = Obj(CreateArmyCmdObj(*data, nullptr, info));
    ASSERT_TRUE(objects.DeleteMapObject(orphan.mainModel));
    UpdateArmyCmdObjs(*data, dt);
    EXPECT_EQ(orphan.handle, 0u);
    ARMY_CMD_OBJ& unbuilt = Obj(CreateArmyCmdObj(*data, nullptr, info));
    objects.FindMapObjectByHandle(unbuilt.mainModel)->loadState = kMapObjectLoadFailed;
    UpdateArmyCmdObjs(*data, dt);
    EXPECT_EQ(unbuilt.handle, 0u);
}

// A drop carrier: its main model a quarter turn off the command's heading, 35 units back along
// its way and 20 above its working height (the first shape's height + 2.5); its load waits at
// the drop point, 2 sizes to the side. Flying over, it lets the load go near the drop point; no
// hits before the load lands; after its hover it leaves and the object ends with both models.
TEST_F(ArmyCmdObjTest, ADropCarrierFliesOverLetsItsLoadGoAndLeaves) {
    record.cmdId = info.cmdId = varo::HashName("_cmd_skill_nc00030_01");
    record.values.areaA.kind = kColBox;
    record.values.areaA.params[1] = 2.0f;
    record.values.areaA.params[2] = 1.0f;
    info.position = varo::TVector3(0.0f, 1.0f, 0.0f);
    ARMY_CMD_OBJ& obj = Obj(CreateArmyCmdObj(*data, nullptr, info));
    EXPECT_EQ(obj.isCarrier, 1);
    CMapObjectManager& objects = *GetMapObjectManager();
    MapObject* main = objects.FindMapObjectByHandle(obj.mainModel);
    MapObject* load = objects.FindMapObjectByHandle(obj.subModel);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_NEAR(main->rotation.y, 1.5707963f, 1e-5f);
    EXPECT_NEAR(main->position.x, -35.0f, 1e-4f);
    EXPECT_NEAR(main->position.y, 1.0f + 3.5f + 20.0f, 1e-4f);
    EXPECT_NEAR(obj.dropTarget.z, 2.0f, 1e-5f);
    EXPECT_EQ(main->flags0 & kMapObjectVisible, 0);
    main->buildCallback(*main, nullptr, main->buildCallbackData);
    load->buildCallback(*load, nullptr, load->buildCallbackData);
    const uint32_t models[2] = {obj.mainModel, obj.subModel};

    const float dt = 0.05f;
    int frames = 0;
    while (obj.handle != 0 && frames++ < 400) {
        UpdateArmyCmdObjs(*data, dt);
        if (obj.handle == 0) break;
        StepMapObjectFade(*main, dt);
        EXPECT_EQ(obj.hitEnabled, 0);  // no ground here: the load never lands
        if (obj.dropped != 0 && load != nullptr) {
            EXPECT_GT(main->position.x, -6.0f);
            EXPECT_NEAR(load->position.x, main->position.x, 20.0f * dt + 1e-3f);  // let go where it flew
            load = nullptr;
        }
    }
    EXPECT_EQ(obj.handle, 0u);
    EXPECT_EQ(load, nullptr);  // it was let go
    for (uint32_t handle : models) EXPECT_EQ(objects.FindMapObjectByHandle(handle), nullptr);
}

// A ground whose top is y = 0 (query word 2, the ground the shots and loads stop on).
class ArmyCmdObjGroundTest : public ArmyCmdObjTest {
protected:
    void SetUp() override {
        ArmyCmdObjTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ground.Make());
    }
    void TearDown() override {
        ground.Release();
        ArmyCmdObjTest::TearDown();
    }
    test::ArmyTestGround ground;
};

// Landing: a shot whose record asks spawns its follow-up hit at the next flush and ends there; one
// that does not lies still until its life runs out. A drop carrier's load falls to the ground,
// is gone, and the object's hits begin.
TEST_F(ArmyCmdObjGroundTest, ShotsAndLoadsStopOnTheGround) {
    varo::test::ObjectMakingEffects effects("army_land");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo bullet{};
    bullet.value3 = static_cast<int32_t>("army_land_eff"_h);
    bullet.value8 = static_cast<int32_t>("ArmyParabola"_h);
    static ArmyCmdRecord landingHit{};
    landingHit.cmdId = "cmd_land_hit"_h;
    landingHit.values.v31 = 1.0f;
    record.bullet = &bullet;
    record.linkedCmd = &landingHit;
    record.values.v31 = 3.0f;
    GimmickSource(1, kArmyGimmickBase);
    info.position = varo::TVector3(0.0f, 0.0f, 0.0f);
    info.aimPoint = varo::TVector3(10.0f, 0.0f, 0.0f);
    info.yaw = std::atan2(10.0f, 0.0f);
    auto landed = [&](ARMY_CMD_OBJ& shot) {
        for (int i = 0; i < 60 && shot.moving != 0; ++i) UpdateArmyCmdObjs(*data, 0.05f);
        return shot.moving == 0;
    };
    auto liveCount = [&](uint32_t cmdId) {
        int n = 0;
        for (const ARMY_CMD_OBJ& o : data->cmdObjs.objs) n += o.handle != 0 && o.cmdId == cmdId ? 1 : 0;
        return n;
    };

    record.values.f52 = 1;  // a follow-up on landing
    record.values.posB[2] = 0.0f;
    const uint32_t first = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_TRUE(landed(Obj(first)));
    EXPECT_NEAR(Obj(first).position.x, 10.0f, 1.0f);
    EXPECT_EQ(Obj(first).hitPending, 1);
    FlushArmyCmdObjHits(*data);
    EXPECT_EQ(liveCount(landingHit.cmdId), 1);
    UpdateArmyCmdObjs(*data, 0.05f);
    EXPECT_EQ(Obj(first).handle, 0u);  // ended with its follow-up

    record.values.f52 = 0;
    record.values.posB[2] = 1.0f;  // a second offset is no flag
    ARMY_CMD_OBJ& still = Obj(CreateArmyCmdObj(*data, nullptr, info));
    ASSERT_TRUE(landed(still));
    const varo::TVector3 restsAt = still.position;
    EXPECT_EQ(still.hitPending, 0);  // no follow-up
    FlushArmyCmdObjHits(*data);
    UpdateArmyCmdObjs(*data, 0.05f);
    ASSERT_NE(still.handle, 0u);
    EXPECT_FLOAT_EQ(still.position.x, restsAt.x);
    for (int i = 0; i < 80 && still.handle != 0; ++i) UpdateArmyCmdObjs(*data, 0.05f);
    EXPECT_EQ(still.handle, 0u);  // its life ran out
    ReleaseArmyCmdObjs(*data);
    varo::SetEffectController(previous);

    // The drop carrier over the ground.
    data->cmdObjs.running = 1;  // the release stopped the table
    record = ArmyCmdRecord{};
    record.cmdId = varo::HashName("_cmd_skill_nc00030_02");
    record.values.v7 = 1;
    record.values.areaA.kind = kColSphere;
    record.values.areaA.params[0] = 2.0f;
    record.values.areaA.params[1] = 2.0f;
    info = ARMY_CMD_OBJ_CREATE_INFO{};
    info.def = &record;
    info.cmdId = record.cmdId;
    info.source = ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 8};
    ARMY_CMD_OBJ& carrier = Obj(CreateArmyCmdObj(*data, nullptr, info));
    for (uint32_t handle : {carrier.mainModel, carrier.subModel}) {
        MapObject* model = GetMapObjectManager()->FindMapObjectByHandle(handle);
        ASSERT_NE(model, nullptr);
        model->buildCallback(*model, nullptr, model->buildCallbackData);
    }
    const uint32_t load = carrier.subModel;
    bool hitBeforeLanding = false;
    for (int i = 0; i < 200 && carrier.subModel != 0; ++i) {
        UpdateArmyCmdObjs(*data, 0.05f);
        hitBeforeLanding = hitBeforeLanding || (carrier.dropped != 2 && carrier.hitEnabled != 0);
    }
    EXPECT_EQ(carrier.dropped, 2);
    EXPECT_FALSE(hitBeforeLanding);
    EXPECT_EQ(GetMapObjectManager()->FindMapObjectByHandle(load), nullptr);
    UpdateArmyCmdObjs(*data, 0.05f);
    EXPECT_EQ(carrier.hitEnabled, 1);
    ReleaseArmyCmdObjs(*data);
}

// A follow-up hit plays its hit command's hit effect where the shot landed. A magic (or cannon)
// hit on a unit that one already struck since the unit's last update plays it reduced, the two
// kinds apart; the update lets the next play in full. Other hit commands, and follow-ups from an
// effect's hit, always play in full; a follow-up the full table refuses plays nothing.
TEST_F(ArmyCmdObjTest, AFollowUpHitPlaysItsHitEffectReducedForRepeatedMagicOrCannonHitsOnAUnit) {
    varo::test::ObjectMakingEffects effects("army_hit_cmd_fx");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    static ArmyCmdRecord magicHit{}, cannonHit{}, plainHit{};
    magicHit.cmdId = "cmd_magic_hit"_h;
    cannonHit.cmdId = "cmd_cannon_hit"_h;
    plainHit.cmdId = "cmd_plain_hit"_h;
    for (ArmyCmdRecord* r : {&magicHit, &cannonHit, &plainHit}) r->values.v31 = 1.0f;
    // Their command effect definitions: the hit phase's effect placed at the given point.
    static CmdEffPosDef atPoint{};
    atPoint.values5to8[0] = 3;
    std::vector<CmdEffDefineInfo> defines(3);
    const ArmyCmdRecord* hits[3] = {&magicHit, &cannonHit, &plainHit};
    for (uint32_t i = 0; i < 3; ++i) {
        defines[i] = CmdEffDefineInfo{};
        defines[i].id = hits[i]->cmdId;
        defines[i].phases[kCmdEffHitPhase].value2 = static_cast<int32_t>(hits[i]->cmdId + 1);
        defines[i].phases[kCmdEffHitPhase].pos = &atPoint;
    }
    std::sort(defines.begin(), defines.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    GDSCmdEffConfig& table = *root.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    table.m_effectDefines.Init(defines.data(), static_cast<uint32_t>(defines.size()));
    table.MarkLoaded(nullptr, 0);

    info.target = ARMY_CMD_ACTOR_REF{enemy->handle, 0, kArmyActorUnit, 8};
    info.position = varo::TVector3(4.0f, 0.0f, 2.0f);
    auto landOn = [&](const ArmyCmdRecord& hit, const ARMY_CMD_ACTOR_REF& target) {
        record.linkedCmd = &hit;
        info.target = target;
        const uint32_t shot = CreateArmyCmdObj(*data, nullptr, info);
        const int before = effects.made;
        const uint32_t made = SpawnArmyHitCmd(*data, shot);
        EXPECT_NE(made, 0u);
        EXPECT_EQ(effects.made, before + 1);
        EXPECT_EQ(effects.lastEffect, hit.cmdId + 1);
        return effects.lastReduced;
    };
    const ARMY_CMD_ACTOR_REF onUnit{enemy->handle, 0, kArmyActorUnit, 8};
    const ARMY_CMD_ACTOR_REF onSoldier{enemySoldier, 0, kArmyActorSoldier, 8};
    EXPECT_EQ(landOn(magicHit, onUnit), 0);
    ASSERT_NE(effects.lastObject, nullptr);
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().x, 4.0f);
    EXPECT_EQ(landOn(magicHit, onSoldier), 1);  // the soldier's unit was struck already
    EXPECT_EQ(landOn(cannonHit, onUnit), 0);
    EXPECT_EQ(landOn(cannonHit, onUnit), 1);
    EXPECT_EQ(landOn(plainHit, onUnit), 0);
    EXPECT_EQ(landOn(plainHit, onUnit), 0);
    data->unitTable.running = 1;
    UpdateArmyTroops(*data, 0.05f);
    EXPECT_EQ(landOn(magicHit, onUnit), 0);

    // From an effect's hit: in full, though the unit was just struck.
    record.linkedCmd = &magicHit;
    info.target = onUnit;
    CArmyHitCmdObj node;
    node.m_commandId = CreateArmyCmdObj(*data, nullptr, info);
    node.m_vector = varo::TVector3(6.0f, 0.0f, 1.0f);
    EXPECT_NE(SpawnArmyHitCmdFromEffect(*data, node), 0u);
    EXPECT_EQ(effects.lastReduced, 0);
    ASSERT_NE(effects.lastObject, nullptr);
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().x, 6.0f);

    // A full table: the follow-up is refused and shows nothing.
    const uint32_t shot = node.m_commandId;
    std::vector<ARMY_CMD_OBJ*> filled;
    for (ARMY_CMD_OBJ& o : data->cmdObjs.objs) {
        if (o.handle != 0) continue;
        o.handle = ArmySlotHandle::Make(9, static_cast<uint32_t>(&o - data->cmdObjs.objs)).value;
        filled.push_back(&o);
    }
    const int before = effects.made;
    EXPECT_EQ(SpawnArmyHitCmd(*data, shot), 0u);
    EXPECT_EQ(effects.made, before);
    for (ARMY_CMD_OBJ* o : filled) o->handle = 0;

    ReleaseArmyCmdObjs(*data);
    table.m_effectDefines.Clear();
    table.ClearLoaded();
    varo::SetEffectController(previous);
}

TEST_F(ArmyCmdObjTest, AFullTableRefusesAndTheReleaseTakesEveryShapeOutAndClearsTheGenerationsAndTheSkill) {
    const uint32_t entriesBefore = data->hitListB.GetCount();
    for (uint32_t i = 0; i < kArmyCmdObjSlots; ++i) ASSERT_NE(CreateArmyCmdObj(*data, nullptr, info), 0u);
    EXPECT_EQ(CreateArmyCmdObj(*data, nullptr, info), 0u);  // the table is full
    EXPECT_EQ(data->hitListB.GetCount(), entriesBefore + kArmyCmdObjSlots);
    static const ArmyCmdRecord skill{};
    data->cmdObjs.skillDef = &skill;
    ReleaseArmyCmdObjs(*data);
    EXPECT_EQ(data->hitListB.GetCount(), entriesBefore);
    for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) EXPECT_EQ(obj.handle, 0u);
    EXPECT_EQ(data->cmdObjs.generations[0], 0);
    EXPECT_EQ(data->cmdObjs.skillDef, nullptr);
    EXPECT_EQ(data->cmdObjs.running, 0);
    // Without the command table the skill carrier's command is not found.
    BindArmyCmdObjSkillDef(data->cmdObjs);
    EXPECT_EQ(data->cmdObjs.skillDef, nullptr);
}

}  // namespace
}  // namespace vesk
