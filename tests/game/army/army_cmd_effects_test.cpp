// A fired army command's effects on its source's unit, over a field world with a physics ground:
// the ring's order, the place of a summons (a wall in front takes the next direction, walls all
// round leave the unit's own place, an order's fixed facing, a unit outside the player's group),
// a build through the command update with its timer ending the job, a summons with its generation
// entry and the summon table (one entry per unit, another waiting unit's job ended), the job bytes
// and the release, a leading unit that summons nothing, and the gathering.
#include "game/army/commands/army_cmd_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_units.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_common_info.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_fight.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/object_effects.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kTowerDef = 0x603;
constexpr float kDeg = 3.14159265358979f / 180.0f;

uint32_t NameOf(const char* format, uint32_t handle, uint32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, format, handle, index);
    return varo::CalcNameHash(name);
}

class ArmyCmdEffectsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        defs[0] = ArmyCommonGimmick{kTowerDef, 0, 0, 500.0f, 10.0f, 10.0f, 0, 0.0f, 3, 1, 0.0f, 0.0f, 0, 0};
        Common().m_gimmicks.Init(defs, 1);
        Common().MarkLoaded(nullptr, 0);
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(varo::PhysXManager::Init(desc));
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
        material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        AddBox({0.0f, -1.0f, 0.0f}, {200.0f, 1.0f, 200.0f});  // the ground, its top at y = 0
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
        ASSERT_TRUE(data->m_timers.IsCreated());
        // The player's own group (slot 0) at (10, 0, 10) facing +z with one unit of one soldier.
        const uint32_t group = AddArmyGroup(*data, 77, varo::TVector3(10.0f, 0.0f, 10.0f), 0.0f);
        troop = GetArmyTroop(*data, group);
        troop->side = kArmyGroupPlayer;
        troop->kind = 1;
        unit = &data->unitTable.units[0];
        unit->group = group;
        unit->sideFlags = kArmyGroupPlayer;
        unit->position = varo::TVector3(30.0f, 0.0f, 30.0f);
        troop->members[0] = unit->handle;
        troop->memberCount = 1;
        soldier = AddSoldier(*unit, 3, 9, varo::TVector3(10.0f, 0.0f, 10.0f));
        data->unitTable.soldiers[3].flags = kArmySoldierOfPlayerGroup;
        cmd.handle = 0x00050007;
        cmd.cmdId = "cmd_summon"_h;
        cmd.def = &record;
        cmd.source = ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 8};
        record.cmdId = cmd.cmdId;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        if (material != nullptr) material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
        Common().m_gimmicks.Clear();
        Common().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleCommonInfo& Common() {
        return *root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    }
    void AddBox(const varo::TVector3& at, const varo::TVector3& half) {
        plat::physics::RigidStatic* box = plat::physics::RigidStatic::Create(plat::physics::Pose{{at.x, at.y, at.z}});
        box->CreateShape(plat::physics::Geometry::Box({half.x, half.y, half.z}), *material, 0x0B)->SetQueryFilterData({0x1});
        varo::GetPhysXManagerRecord().scene->AddActor(*box);
        actors.push_back(box);
    }
    uint32_t AddSoldier(ARMY_BTL_UNIT& owner, uint32_t slot, uint32_t charaSlot, const varo::TVector3& at) {
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[slot];
        s.handle = ArmySlotHandle::Make(1, slot).value;
        s.unit = owner.handle;
        s.chara = ArmySlotHandle::Make(1, charaSlot).value;
        data->charas[charaSlot].handle = s.chara;
        MAP_OBJECT_DESC desc;
        desc.name = "army_soldier";
        data->charas[charaSlot].objHandle = world->GetMapObjects().CreateMapObject(desc);
        world->GetMapObjects().FindMapObjectByHandle(data->charas[charaSlot].objHandle)->position = at;
        AddUnitSoldier(owner, s.handle);
        return s.handle;
    }
    void SetEffects(std::vector<ArmyCmdAddEffect> list) {
        effects = std::move(list);
        record.values.addEffects = effects.data();
        record.values.addEffectCount = static_cast<uint8_t>(effects.size());
    }
    void RunTimers(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) data->m_timers.UpdateTimers(0.1f);
    }

    ArmyCommonGimmick defs[1] = {};
    plat::physics::Material* material = nullptr;
    std::vector<plat::physics::RigidActor*> actors;
    CArmyBattleData* data = nullptr;
    ARMY_BTL_GROUP* troop = nullptr;
    ARMY_BTL_UNIT* unit = nullptr;
    uint32_t soldier = 0;
    ArmyCmdRecord record{};
    std::vector<ArmyCmdAddEffect> effects;
    ARMY_BTL_CMD cmd;
};

TEST(ArmySummonRing, TriesStraightAheadThenTenDegreesEachWayOutToASeventy) {
    const struct {
        uint32_t index;
        float degrees;
    } cases[] = {{0, 0.0f}, {1, 10.0f}, {2, -10.0f}, {3, 20.0f}, {4, -20.0f}, {33, 170.0f}, {34, -170.0f}, {35, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(ArmySummonRingAngle(c.index), c.degrees * kDeg, 1e-5f) << c.index;
}

// The ring stands on the group's place, 4.3 out along its facing: a wall straight ahead sends it
// to +10 degrees; an order's fixed facing turns the ring; walls all round leave the unit's own
// place (grounded); a unit outside the player's group always summons at its own place.
TEST_F(ArmyCmdEffectsTest, ASummonsStandsOnTheFirstClearPlaceOfTheRing) {
    const float d = GetArmyBattleGlobalParam().skillBuildSummonDistance;
    float yaw = -1.0f;
    varo::TVector3 place = ChooseArmySummonPlace(*data, cmd, *unit, &yaw);
    EXPECT_NEAR(place.x, 10.0f, 1e-4f);
    EXPECT_NEAR(place.z, 10.0f + d, 1e-4f);
    EXPECT_NEAR(place.y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(yaw, 0.0f);

    AddBox({10.0f, 2.0f, 12.0f}, {0.1f, 3.0f, 0.1f});  // a thin post straight ahead
    place = ChooseArmySummonPlace(*data, cmd, *unit, nullptr);
    EXPECT_NEAR(place.x, 10.0f + std::sin(10.0f * kDeg) * d, 1e-3f);
    EXPECT_NEAR(place.z, 10.0f + std::cos(10.0f * kDeg) * d, 1e-3f);

    cmd.orderFlag = 1;
    cmd.fixedFacing = 90.0f * kDeg;  // along +x, past the post
    place = ChooseArmySummonPlace(*data, cmd, *unit, &yaw);
    EXPECT_NEAR(place.x, 10.0f + d, 1e-3f);
    EXPECT_NEAR(place.z, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(yaw, 90.0f * kDeg);

    for (const float s : {-1.0f, 1.0f}) {  // walled in on every side
        AddBox({10.0f + 2.0f * s, 2.0f, 10.0f}, {0.1f, 3.0f, 3.0f});
        AddBox({10.0f, 2.0f, 10.0f + 2.0f * s}, {3.0f, 3.0f, 0.1f});
    }
    unit->position = varo::TVector3(30.0f, 5.0f, 30.0f);
    place = ChooseArmySummonPlace(*data, cmd, *unit, nullptr);
    EXPECT_NEAR(place.x, 30.0f, 1e-4f);
    EXPECT_NEAR(place.z, 30.0f, 1e-4f);
    EXPECT_NEAR(place.y, 0.0f, 1e-3f);  // on the ground

    unit->sideFlags = 0x04;
    unit->position = varo::TVector3(-20.0f, 0.0f, 5.0f);
    place = ChooseArmySummonPlace(*data, ARMY_BTL_CMD{}, *unit, nullptr);
    EXPECT_NEAR(place.x, -20.0f, 1e-4f);
    EXPECT_NEAR(place.z, 5.0f, 1e-4f);
}

// A build, fired by the command update: the gimmick stands on the ring, skill-built, its builder
// the unit, which is in its build job (both job words); when the effect's time runs out the job
// ends and the unit asks to rejoin.
TEST_F(ArmyCmdEffectsTest, AFiredBuildPutsUpItsGimmickAndItsTimerEndsTheJob) {
    SetEffects({ArmyCmdAddEffect{{kArmyCmdEffBuild, kTowerDef, 0, 2}}});
    data->run.commandPool = 1;
    ARMY_CMD_CREATE_INFO info;
    info.def = &record;
    info.source = cmd.source;
    const uint32_t handle = CreateArmyCmd(*data, nullptr, info, 0);
    ASSERT_NE(handle, 0u);
    UpdateArmyCmds(*data, 0.1f);
    UpdateArmyCmds(*data, 0.1f);
    const ARMY_BTL_GIMMICK* built = FindArmyGimmick(data->gimmicks, NameOf("add_gim%08x_%03u", handle, 0));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->builder, unit->handle);
    EXPECT_EQ(built->skillBuilt, 1);
    EXPECT_EQ(built->side, 32u);  // the player's side
    EXPECT_NEAR(built->position.z, 10.0f + GetArmyBattleGlobalParam().skillBuildSummonDistance, 1e-3f);
    EXPECT_EQ(unit->building, built->handle);
    EXPECT_EQ(unit->summonJob, 1);
    EXPECT_EQ(unit->mergeRequest, 0);
    RunTimers(1.5f);
    EXPECT_EQ(unit->building, built->handle);
    RunTimers(1.0f);
    EXPECT_EQ(unit->building, 0u);
    EXPECT_EQ(unit->mergeRequest, 1);

    // A unit that builds again while its last structure stands leaves that one first.
    ExecArmyCmdEffects(*data, cmd);
    const ARMY_BTL_GIMMICK* first =
        FindArmyGimmick(data->gimmicks, NameOf("add_gim%08x_%03u", cmd.handle, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(unit->building, first->handle);
    cmd.handle = ArmySlotHandle::Make(7, cmd.handle & 0xFFFFu).value;
    ExecArmyCmdEffects(*data, cmd);
    const ARMY_BTL_GIMMICK* second =
        FindArmyGimmick(data->gimmicks, NameOf("add_gim%08x_%03u", cmd.handle, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(unit->building, second->handle);
    EXPECT_EQ(first->builder, 0u);
    EXPECT_EQ(first->builderReleased, 1);
}

// A summons adds a direct generation entry owned by the unit and notes the unit in the summon
// table once; another unit waiting on a summons of the same id ends its job and leaves the
// table; the timer ends the summoner's job. The job bytes, the release, and a leading unit that
// summons nothing.
TEST_F(ArmyCmdEffectsTest, ASummonsAddsItsEntryKeepsOneTableEntryPerUnitAndTheBytesFollow) {
    ARMY_BTL_UNIT& other = data->unitTable.units[5];
    other.handle = ArmySlotHandle::Make(1, 5).value;
    other.summoning = 0x999;
    ASSERT_TRUE(AddPendingUnit(*data, ARMY_BTL_PENDING_UNIT{other.handle, 0x51, 0}));
    SetEffects({ArmyCmdAddEffect{{kArmyCmdEffGenerate, 0x51, "ai_summoned"_h, 3}}});
    ExecArmyCmdEffects(*data, cmd);
    const uint32_t id = NameOf("add_gen%08x_%03u", cmd.handle, 0);
    const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->directUnitId, 0x51u);
    EXPECT_EQ(entry->directWord0, static_cast<uint32_t>("ai_summoned"_h));
    EXPECT_EQ(entry->ownerUnit, unit->handle);
    EXPECT_EQ(entry->side, 0x80u);  // an ally, never the player's own group
    EXPECT_EQ(unit->summoning, id);
    EXPECT_EQ(unit->summonJob, 1);
    EXPECT_EQ(other.summoning, 0u);
    EXPECT_EQ(other.mergeRequest, 1);
    EXPECT_EQ(FindPendingUnit(*data, other.handle), nullptr);
    ASSERT_NE(FindPendingUnit(*data, unit->handle), nullptr);
    EXPECT_EQ(FindPendingUnit(*data, unit->handle)->key, 0x51u);
    cmd.handle = 0x00060007;  // a second summons of the same unit
    ExecArmyCmdEffects(*data, cmd);
    uint32_t entries = 0;
    for (const ARMY_BTL_PENDING_UNIT& e : data->unitTable.pendingUnits) entries += e.unit == unit->handle ? 1 : 0;
    EXPECT_EQ(entries, 1u);
    RunTimers(3.1f);
    EXPECT_EQ(unit->summoning, 0u);
    EXPECT_EQ(FindPendingUnit(*data, unit->handle), nullptr);

    unit->summonJob = 0;
    unit->mergeRequest = 0;
    unit->building = 0x1234;
    SetEffects({ArmyCmdAddEffect{{kArmyCmdEffJobFirst, 0, 0, 0}}, ArmyCmdAddEffect{{kArmyCmdEffJobSecond, 0, 0, 0}},
                ArmyCmdAddEffect{{kArmyCmdEffReleaseA, 0, 0, 0}}, ArmyCmdAddEffect{{99, 0, 0, 0}}});
    ExecArmyCmdEffects(*data, cmd);
    EXPECT_EQ(unit->summonJob, 1);
    EXPECT_EQ(unit->mergeRequest, 1);
    EXPECT_EQ(unit->building, 0u);

    unit->leader = 1;
    cmd.handle = 0x00070007;
    SetEffects({ArmyCmdAddEffect{{kArmyCmdEffBuild, kTowerDef, 0, 2}}});
    ExecArmyCmdEffects(*data, cmd);
    EXPECT_EQ(FindArmyGimmick(data->gimmicks, NameOf("add_gim%08x_%03u", cmd.handle, 0)), nullptr);
}

// "cmd_gather": a unit of the player's group whose leader stands far from the player calls every
// soldier back; near the player only a soldier strayed from its leader comes; a soldier already
// fading keeps its fade; the lock holds everything.
TEST_F(ArmyCmdEffectsTest, TheGatheringCallsBackTheSoldiersThatStrayed) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    troop->leaderSoldier = soldier;  // the player's figure at (10, 0, 10)
    ARMY_BTL_UNIT& near = data->unitTable.units[1];
    near.handle = ArmySlotHandle::Make(1, 1).value;
    near.group = troop->handle;
    troop->members[0] = near.handle;
    const uint32_t leader = AddSoldier(near, 10, 20, varo::TVector3(12.0f, 0.0f, 10.0f));
    const uint32_t close = AddSoldier(near, 11, 21, varo::TVector3(13.0f, 0.0f, 10.0f));
    const uint32_t stray = AddSoldier(near, 12, 22, varo::TVector3(12.0f + tuning.gatherSoldierJoinUnitLength + 1.0f, 0.0f, 10.0f));
    (void)leader;
    (void)close;
    (void)stray;
    cmd.cmdId = "cmd_gather"_h;
    data->gatherLock = 1;
    ExecArmyCmdEffects(*data, cmd);
    EXPECT_EQ(data->charas[22].gatherState, 0);
    data->gatherLock = 0;
    ExecArmyCmdEffects(*data, cmd);
    EXPECT_EQ(data->charas[20].gatherState, 0);
    EXPECT_EQ(data->charas[21].gatherState, 0);
    EXPECT_EQ(data->charas[22].gatherState, 2);

    // The whole unit far from the player.
    data->charas[22].gatherState = 4;  // fading already
    const float away = 10.0f + tuning.gatherUnitJoinPlayerLength + 5.0f;
    for (const uint32_t slot : {20u, 21u})
        world->GetMapObjects().FindMapObjectByHandle(data->charas[slot].objHandle)->position = varo::TVector3(away, 0.0f, 10.0f);
    ExecArmyCmdEffects(*data, cmd);
    EXPECT_EQ(data->charas[20].gatherState, 2);
    EXPECT_EQ(data->charas[21].gatherState, 2);
    EXPECT_EQ(data->charas[22].gatherState, 4);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A fired command shows the execute phase of its command effect definition at its source
// position with its facing, at scale 1; a unit of the pitched type tilts it up towards a target
// above it; a definition whose execute phase names nothing, or none at all, shows nothing.
TEST_F(ArmyCmdEffectsTest, AFiredCommandShowsItsExecuteEffectAtItsSourcePosition) {
    varo::test::ObjectMakingEffects shown("army_exec_fx");
    varo::IEffectController* previous = varo::SetEffectController(&shown);
    varo::test::GivenPointCmdEffectRecord exec(cmd.cmdId, 0, 0x4E2);
    CmdEffDefineInfo& define = exec.define;
    auto loan = std::make_unique<varo::test::CmdEffectDefineLoan>(&define, 1);
    ASSERT_TRUE(loan->IsLent());
    cmd.sourcePos = varo::TVector3(4.0f, 0.0f, 6.0f);
    cmd.facing = 1.0f;
    ExecArmyCmdEffects(*data, cmd);
    ASSERT_EQ(shown.made, 1);
    EXPECT_EQ(shown.lastEffect, 0x4E2u);
    EXPECT_FLOAT_EQ(shown.lastObject->GetLocalPos().x, 4.0f);
    EXPECT_FLOAT_EQ(shown.lastObject->GetLocalPos().z, 6.0f);
    const varo::TVector4 level = varo::MakeQuatFromEulerZYX(0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(shown.lastObject->GetLocalScale().x, 1.0f);
    EXPECT_NEAR(shown.lastObject->GetLocalRot().y, level.y, 1e-5f);
    EXPECT_NEAR(shown.lastObject->GetLocalRot().x, level.x, 1e-5f);

    // The pitched type aims at a target 10 ahead and 10 above: tilted up by 45 degrees.
    ARMY_BTL_UNIT& other = data->unitTable.units[4];
    other.handle = ArmySlotHandle::Make(1, 4).value;
    const uint32_t aimed = AddSoldier(other, 6, 12, varo::TVector3(10.0f, 10.0f, 20.0f));
    cmd.target = ARMY_CMD_ACTOR_REF{aimed, 0, kArmyActorSoldier, 8};
    unit->type = kArmyExecPitchedType;
    ExecArmyCmdEffects(*data, cmd);
    ASSERT_EQ(shown.made, 2);
    const varo::TVector4 tilted = varo::MakeQuatFromEulerZYX(-0.7853982f, 1.0f, 0.0f);
    EXPECT_NEAR(shown.lastObject->GetLocalRot().x, tilted.x, 1e-4f);
    EXPECT_NEAR(shown.lastObject->GetLocalRot().y, tilted.y, 1e-4f);
    EXPECT_NEAR(shown.lastObject->GetLocalRot().w, tilted.w, 1e-4f);

    define.phases[0].value2 = 0;
    ExecArmyCmdEffects(*data, cmd);
    loan.reset();
    ExecArmyCmdEffects(*data, cmd);
    EXPECT_EQ(shown.made, 2);
    varo::SetEffectController(previous);
}

}  // namespace
}  // namespace vesk
