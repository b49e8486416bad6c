// The army battle's commands over a field world: a command's life through its states with the
// phase triggers of its source's group and unit, a cancel in the prepare, a full pool and slot
// reuse with stale handles, a lost source, the heal rule, claims from several threads under the
// lock, child commands and the placement offset; the command object a fired command leaves, its
// hits once per interval through the hit-result list into damage, the side filter, the merge of
// one object's hits on a unit, heals, the shield's guard, the danger announcement, the defeat
// voice, the hit effects and their budget, and the special gauge; contact hits of an object's shape on soldiers, parts, giants and
// gimmicks, and its follow-up hits (due, at contact, from an effect); on the source's army
// character, a skipped prepare ending its action before the queued one, a prepare action that
// ended by itself leaving the queued one whole, and the normal attack raising the unit's
// request A; a march strategy telling its source's model.
#include "game/army/commands/army_cmds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_sensors.h"
#include "game/army/army_statuses.h"
#include "game/army/commands/army_cmd_effects.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/commands/army_hit_results.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/units/army_charas.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_damage.h"
#include "game/battle/command_hooks.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/data/army/army_add_status.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/events/trigger_config.h"
#include "game/field/hud/world_hud.h"
#include "game/model/model_controller.h"
#include "game/save/flags/flag_queries.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/info_queue.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_actions.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"
#include "tests/support/army_ground.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/object_effects.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kCmdDt = 0.1f;
constexpr uint32_t kGroupMission = 0x100;
constexpr uint32_t kUnitMission = 0x200;

class ArmyCmdTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        for (uint8_t kind = 233; kind <= 238; ++kind) armyRows.push_back(TriggerRow{kind, 0, 1, 0, 0, 0, nullptr});
        armyRows.push_back(TriggerRow{kArmyTriggerSpecialGaugeFull, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(armyRows.data(), static_cast<uint32_t>(armyRows.size()));
        Missions().MarkLoaded(nullptr, 0);
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
        data->run.commandPool = 1;
        // One soldier of unit 0 in a group, shown by army character 9 on a field object.
        unit = &data->unitTable.units[0];
        unit->missionId = kUnitMission;
        unit->group = AddArmyGroup(*data, 77, {}, 0.0f);
        GetArmyTroop(*data, unit->group)->missionId = kGroupMission;
        soldier = AddSoldier(3, 9);
        record.cmdId = "cmd_test"_h;
        source = ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 8};
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    uint32_t AddSoldier(uint32_t slot, uint32_t charaSlot) {
        ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[slot];
        s.handle = ArmySlotHandle::Make(1, slot).value;
        s.unit = unit->handle;
        s.chara = ArmySlotHandle::Make(1, charaSlot).value;
        data->charas[charaSlot].handle = s.chara;
        MAP_OBJECT_DESC desc;
        desc.name = "army_soldier";
        data->charas[charaSlot].objHandle = world->GetMapObjects().CreateMapObject(desc);
        if (unit->soldiers[0] == 0) unit->soldiers[0] = s.handle;
        return s.handle;
    }
    // A hit of the fixture's record reported and applied at once.
    void ApplyHit(const ARMY_CMD_ACTOR_REF& attacker, const ARMY_CMD_ACTOR_REF& target, float power, uint32_t hitId) {
        ARMY_HIT_REPORT report;
        report.hitId = hitId;
        report.attacker = attacker;
        report.cmdId = record.cmdId;
        report.cmdRecord = &record;
        report.power = power;
        report.target = target;
        ASSERT_NE(AddArmyHitResult(*data, report), 0u);
        UpdateArmyHitResults(*data);
    }
    // The passive skill table holding `skills` (sorted by id); UnloadPassives empties it again.
    void LoadPassives(ArmyPassiveSkillRecord* skills, uint32_t count) {
        auto* passives = root.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
        ASSERT_NE(passives, nullptr);
        passives->m_skills.Init(skills, count);
        passives->MarkLoaded(nullptr, 0);
    }
    void UnloadPassives() {
        auto* passives = root.Root().GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig);
        passives->m_skills.Clear();
        passives->ClearLoaded();
    }
    // The added-status table holding `records` (sorted by id); UnloadStatuses empties it again.
    void LoadStatuses(ArmyAddStatusRecord* records, uint32_t count) {
        auto* statuses = root.Root().GetTable<GDSArmyBattleAddStatus>(GameDataSlot::ArmyBattleAddStatusConfig);
        ASSERT_NE(statuses, nullptr);
        statuses->m_statuses.Init(records, count);
        statuses->MarkLoaded(nullptr, 0);
    }
    void UnloadStatuses() {
        auto* statuses = root.Root().GetTable<GDSArmyBattleAddStatus>(GameDataSlot::ArmyBattleAddStatusConfig);
        statuses->m_statuses.Clear();
        statuses->ClearLoaded();
    }
    // An added-status record of one parameter.
    static ArmyAddStatusRecord OneParamStatus(uint32_t id, ArmyAddStatusParam& param) {
        ArmyAddStatusRecord status{};
        status.id = id;
        status.params = &param;
        status.paramCount = 1;
        return status;
    }
    // The pool's live commands of an id.
    std::vector<const ARMY_BTL_CMD*> CmdsOf(uint32_t cmdId) const {
        std::vector<const ARMY_BTL_CMD*> out;
        for (const ARMY_BTL_CMD& c : data->cmdPool.cmds)
            if (c.handle != 0 && c.cmdId == cmdId) out.push_back(&c);
        return out;
    }
    uint32_t Create(const ArmyCmdRecord* def, uint8_t lock = 0) {
        ARMY_CMD_CREATE_INFO info;
        info.def = def;
        info.source = source;
        return CreateArmyCmd(*data, nullptr, info, lock);
    }
    // (kind, id, argument) of the triggers queued since the last call.
    std::vector<std::vector<uint32_t>> Fired() {
        std::vector<std::vector<uint32_t>> out;
        for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) out.push_back({e.kind, e.id, e.argument});
        return out;
    }
    std::vector<uint32_t> States(uint32_t handle, int frames) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < frames; ++i) {
            UpdateArmyCmds(*data, kCmdDt);
            seen.push_back(GetArmyCmdState(data->cmdPool, handle));
        }
        return seen;
    }

    std::vector<TriggerRow> armyRows;
    CArmyBattleData* data = nullptr;
    ARMY_BTL_UNIT* unit = nullptr;
    uint32_t soldier = 0;
    ArmyCmdRecord record{};
    ARMY_CMD_ACTOR_REF source;
};

TEST_F(ArmyCmdTest, ACommandRunsItsStatesAndFiresEachPhaseOnce) {
    record.values.v24 = 0.15f;  // prepare time
    record.values.v9 = 0.15f;  // execute delay
    const uint32_t cmd = Create(&record);
    ASSERT_NE(cmd, 0u);
    EXPECT_EQ(GetArmyCmdState(data->cmdPool, cmd), kArmyCmdPrepare);
    EXPECT_EQ(States(cmd, 6), (std::vector<uint32_t>{2, 3, 3, 4, 5, 0}));
    const uint32_t id = "cmd_test"_h;
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{233, kGroupMission, id}, {236, kUnitMission, id},
                                                           {234, kGroupMission, id}, {237, kUnitMission, id},
                                                           {235, kGroupMission, id}, {238, kUnitMission, id}}));
    // Without prepare time or action it goes straight to execute.
    record.values.v24 = 0.0f;
    const uint32_t direct = Create(&record);
    EXPECT_EQ(GetArmyCmdState(data->cmdPool, direct), kArmyCmdExecute);
    data->run.commandPool = 0;  // a stopped pool holds its commands
    EXPECT_EQ(States(direct, 2), (std::vector<uint32_t>{3, 3}));
}

// What a model hears of motion starts.
class MotionStartLog final : public varo::CProperty {
public:
    MotionStartLog() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash == "gmdCObjectOnMotion"_h && count >= 1)
            started.push_back(*static_cast<uint32_t*>(static_cast<void**>(argument)[0]));
        return false;
    }
    std::vector<uint32_t> started;
};

// A march strategy's execute tells the source's model that the strategy is in use, as a motion
// start of its name; a command of another kind tells it nothing.
TEST_F(ArmyCmdTest, AMarchStrategysExecuteTellsTheSourcesModel) {
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    MapObject& figure = Object(data->charas[9].objHandle);
    MDL_CREATE_INFO model;
    model.name = "army_cmd_source";
    model.path = "chr/figure.q7sk";
    model.loadKind = 1;
    model.memoryArea = 15;
    figure.model = *world->GetModelController().AddModel(model);
    world->GetModelController().ProcessRequests();
    varo::CObject* object = GetModelObject(figure.model);
    ASSERT_NE(object, nullptr);
    auto* log = new (varo::AllocateFromAllocator(sizeof(MotionStartLog), 15, varo::ALLOC_ALIGN{16, 0})) MotionStartLog();
    log->SetMemHandle(15);
    object->PushProperty(log);
    record.values.v2 = 0;  // a shot command
    Create(&record);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_TRUE(log->started.empty());
    record.values.v2 = kArmyCmdObjMarchStrategy;
    const uint32_t march = Create(&record);
    ASSERT_NE(march, 0u);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(log->started, (std::vector<uint32_t>{"進軍戦略使用"_h}));
    UpdateArmyCmds(*data, kCmdDt);  // told on entering only
    EXPECT_EQ(log->started.size(), 1u);
    SetModelController(previousModels);
}

TEST_F(ArmyCmdTest, ACancelInThePrepareFiresThePrepareAndTheEndOnly) {
    record.values.v24 = 1.0f;
    const uint32_t cmd = Create(&record);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_TRUE(IsArmyCmdRunning(data->cmdPool, cmd));
    CancelArmyCmd(data->cmdPool, cmd);
    EXPECT_FALSE(IsArmyCmdRunning(data->cmdPool, cmd));
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(GetArmyCmdState(data->cmdPool, cmd), kArmyCmdFree);
    std::vector<uint32_t> kinds;
    for (const auto& f : Fired()) kinds.push_back(f[0]);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{233, 236, 235, 238}));
}

// A battlefield figure's command (a tower's shot) lives as a soldier's does: it prepares for its
// time (the gimmick has no action set), fires its object from the gimmick and tells the triggers
// of the gimmick's id at each phase; a destroyed gimmick's command ends at once with nothing fired.
TEST_F(ArmyCmdTest, AGimmicksCommandRunsItsStatesFiresItsObjectAndItsGimmicksTriggers) {
    ARMY_BTL_GIMMICK& tower = data->gimmicks.records[1];
    tower.handle = ArmyGimmickHandle::Make(1, 1);
    tower.id = 0x300;
    tower.mapObject = 0x4242;
    data->gimmicks.highWater = 2;
    record.values.v24 = 0.15f;  // prepare time
    record.values.v9 = 0.15f;  // execute delay
    record.values.v7 = 1;  // hits the other side: a command object
    record.values.v31 = 5.0f;
    source = ARMY_CMD_ACTOR_REF{tower.handle, 0, kArmyActorGimmick, 8};
    const uint32_t cmd = Create(&record);
    ASSERT_NE(cmd, 0u);
    EXPECT_EQ(ArmyCmdSlot(data->cmdPool, cmd)->source.objHandle, 0x4242u);
    EXPECT_EQ(States(cmd, 6), (std::vector<uint32_t>{2, 3, 3, 4, 5, 0}));
    const uint32_t id = "cmd_test"_h;
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{233, 0x300, id}, {234, 0x300, id}, {235, 0x300, id}}));
    uint32_t objects = 0;
    for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) {
        if (obj.handle == 0) continue;
        ++objects;
        EXPECT_EQ(obj.source.handle, tower.handle);
    }
    EXPECT_EQ(objects, 1u);

    tower.destroyed = 1;
    const uint32_t late = Create(&record);
    EXPECT_EQ(States(late, 2), (std::vector<uint32_t>{0, 0}));
    std::vector<uint32_t> kinds;
    for (const auto& f : Fired()) kinds.push_back(f[0]);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{235}));
}

// The ground warning by the first hit shape: the effect and its scale at each bound.
TEST(ArmyAreaWarning, TheShapePicksTheWarningAndItsScale) {
    using varo::TVector3;
    const struct {
        uint8_t kind;
        float p0, p1;
        uint32_t cmdId;
        uint32_t effect;
        TVector3 scale;
    } cases[] = {
        {3, 10.0f, 5.0f, 0, "ea05300"_h, {1.0f, 1.0f, 1.0f}},  // 20 wide, 10 deep
        {3, 5.0f, 2.0f, 0, "ea05310"_h, {1.0f, 1.0f, 0.8f}},
        {3, 5.0f, 5.0f, 0, "ea05210"_h, {10.0f / 3.0f, 1.0f, 10.0f / 12.0f}},  // square
        {3, 2.0f, 10.0f, 0, "ea05200"_h, {0.8f, 1.0f, 0.8f}},
        {1, 3.74f, 0.0f, 0, "ea05020"_h, {3.74f * 0.4f, 1.0f, 3.74f * 0.4f}},
        {1, 3.75f, 0.0f, 0, "ea05010"_h, {0.75f, 1.0f, 0.75f}},  // the lower bound is exclusive
        {2, 8.5f, 0.0f, 0, "ea05000"_h, {8.5f / 12.0f, 1.0f, 8.5f / 12.0f}},
        {5, 12.0f, 2.0f, 0, "ea05500"_h, {0.8f, 1.0f, 0.8f}},
        {5, 8.0f, 2.0f, 0, "ea05510"_h, {1.0f, 1.0f, 1.0f}},
        {5, 15.0f, 1.0f, 0, "ea05400"_h, {1.0f, 1.0f, 1.0f}},
        {5, 4.0f, 1.0f, 0, "ea05410"_h, {0.5f, 1.0f, 0.5f}},
        {1, 20.0f, 0.0f, "cmd_cb00200_atk04_ball"_h, "eb00800"_h, {1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        ArmyCmdRecord def{};
        def.values.areaA.kind = c.kind;
        def.values.areaA.params[0] = c.p0;
        def.values.areaA.params[1] = c.p1;
        uint32_t effect = 0;
        TVector3 scale;
        ASSERT_TRUE(PickArmyAreaWarning(def, c.cmdId, &effect, &scale)) << int{c.kind} << " " << c.p0;
        EXPECT_EQ(effect, c.effect) << int{c.kind} << " " << c.p0;
        EXPECT_NEAR(scale.x, c.scale.x, 1e-5f) << int{c.kind} << " " << c.p0;
        EXPECT_FLOAT_EQ(scale.y, 1.0f);
        EXPECT_NEAR(scale.z, c.scale.z, 1e-5f) << int{c.kind} << " " << c.p0;
    }
    ArmyCmdRecord none{};
    none.values.areaA.kind = 6;
    uint32_t effect = 7;
    EXPECT_FALSE(PickArmyAreaWarning(none, 0, &effect, nullptr));
    EXPECT_EQ(effect, 7u);
}

// A command that warns while it prepares shows its warning once, as the prepare begins, at its
// source position, living the warning time; one that warns as it executes shows it then; no
// warning time, no warning; an allied cannon warns of nothing.
TEST_F(ArmyCmdTest, ACommandsGroundWarningShowsAsItsPhaseBegins) {
    varo::test::ObjectMakingEffects effects("army_warning");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    record.values.areaA.kind = 1;
    record.values.areaA.params[0] = 5.0f;
    record.values.v26 = 1.5f;  // the warning's life
    record.values.v61 = 1;  // while preparing
    record.values.v24 = 0.3f;
    ASSERT_NE(Create(&record), 0u);
    UpdateArmyCmds(*data, kCmdDt);
    ASSERT_EQ(effects.made, 1);
    EXPECT_EQ(effects.lastEffect, static_cast<uint32_t>("ea05010"_h));
    auto* component = static_cast<varo::CEffectObjComponent*>(effects.lastObject->FindProperty("CEffectObjComponent"_h, true));
    ASSERT_NE(component, nullptr);
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetLife(*component), 1.5f);
    for (int i = 0; i < 6; ++i) UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(effects.made, 1);  // once

    record.values.v61 = 0;  // as it executes
    record.values.v24 = 0.0f;
    ASSERT_NE(Create(&record), 0u);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(effects.made, 2);

    record.values.v26 = 0.0f;
    ASSERT_NE(Create(&record), 0u);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(effects.made, 2);

    record.values.v26 = 1.0f;
    ARMY_BTL_GIMMICK& cannon = data->gimmicks.records[1];
    cannon.handle = ArmyGimmickHandle::Make(1, 1);
    cannon.kind = 3;
    cannon.side = 0x20;
    data->gimmicks.highWater = 2;
    source = ARMY_CMD_ACTOR_REF{cannon.handle, 0, kArmyActorGimmick, 8};
    ASSERT_NE(Create(&record), 0u);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(effects.made, 2);
    cannon.side = 0x40;  // an enemy's warns
    ASSERT_NE(Create(&record), 0u);
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(effects.made, 3);
    varo::SetEffectController(previous);
}

TEST_F(ArmyCmdTest, AFullPoolRefusesAndAReusedSlotLeavesOldHandlesStale) {
    record.values.v24 = 1.0f;
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < kArmyCmdSlots; ++i) handles.push_back(Create(&record));
    EXPECT_EQ(std::set<uint32_t>(handles.begin(), handles.end()).size(), kArmyCmdSlots);
    EXPECT_EQ(Create(&record), 0u);
    CancelArmyCmd(data->cmdPool, handles[5]);
    UpdateArmyCmds(*data, kCmdDt);
    const uint32_t reused = Create(&record);
    ASSERT_NE(reused, 0u);
    EXPECT_EQ(reused & 0xFFFFu, 5u);
    EXPECT_NE(reused, handles[5]);
    // The old handle reads a finished command and cancels nothing.
    EXPECT_EQ(GetArmyCmdState(data->cmdPool, handles[5]), kArmyCmdFree);
    CancelArmyCmd(data->cmdPool, handles[5]);
    EXPECT_TRUE(IsArmyCmdRunning(data->cmdPool, reused));
    EXPECT_EQ(GetArmyCmdState(data->cmdPool, 0), kArmyCmdFree);
}

TEST_F(ArmyCmdTest, ACommandWithoutRecordSourceOrStandingSourceEnds) {
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = "cmd_not_in_any_table"_h;
    info.source = source;
    EXPECT_EQ(CreateArmyCmd(*data, nullptr, info, 0), 0u);
    info.def = &record;
    info.source = ARMY_CMD_ACTOR_REF{};
    EXPECT_EQ(CreateArmyCmd(*data, nullptr, info, 0), 0u);
    // A gone army character ends its soldier's command at once, firing only its end.
    record.values.v24 = 1.0f;
    const uint32_t cmd = Create(&record);
    data->charas[9].handle = 0;
    UpdateArmyCmds(*data, kCmdDt);
    EXPECT_EQ(GetArmyCmdState(data->cmdPool, cmd), kArmyCmdFree);
    std::vector<uint32_t> kinds;
    for (const auto& f : Fired()) kinds.push_back(f[0]);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{235, 238}));
}

TEST_F(ArmyCmdTest, AHealWithoutTargetTakesTheLeadOrTheWeakestPlayerUnit) {
    record.values.v8 = 4;  // a heal
    data->unitTable.soldiers[3].flags = kArmySoldierOfPlayerGroup;
    auto targetOf = [&](uint32_t handle) { return ArmyCmdSlot(data->cmdPool, handle)->target.handle; };
    unit->hp = 50.0f;
    unit->maxHp = 100.0f;
    ARMY_BTL_UNIT& second = data->unitTable.units[1];
    second.handle = ArmySlotHandle::Make(1, 1).value;
    second.hp = 20.0f;
    second.maxHp = 100.0f;
    data->m_playerUnit[1] = second.handle;
    EXPECT_EQ(targetOf(Create(&record)), second.handle);
    unit->leader = 1;
    EXPECT_EQ(targetOf(Create(&record)), unit->handle);
    // No unit of the player's: nothing made, no slot kept.
    for (uint32_t& handle : data->m_playerUnit) handle = 0;
    EXPECT_EQ(Create(&record), 0u);
    uint32_t used = 0;
    for (const ARMY_BTL_CMD& c : data->cmdPool.cmds) used += c.handle != 0 ? 1 : 0;
    EXPECT_EQ(used, 2u);
}

TEST_F(ArmyCmdTest, ClaimsFromSeveralThreadsUnderTheLockNeverShareASlot) {
    record.values.v24 = 1.0f;
    std::vector<uint32_t> made[4];
    std::vector<std::thread> threads;
    for (auto& list : made) {
        threads.emplace_back([&] {
            for (int i = 0; i < 64; ++i) list.push_back(Create(&record, 1));
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<uint32_t> slots;
    for (const auto& list : made) {
        for (uint32_t h : list) {
            ASSERT_NE(h, 0u);
            slots.insert(h & 0xFFFFu);
        }
    }
    EXPECT_EQ(slots.size(), kArmyCmdSlots);
    EXPECT_EQ(data->cmdPool.depth, 0);
}

TEST_F(ArmyCmdTest, ChildCommandsOfAPhaseWaitTheirDelayAndTheReportedOneIsRemembered) {
    ArmyLinkCmdData entries[3] = {};
    entries[0].v1 = "cmd_child"_h;
    entries[0].v3 = kArmyCmdPhaseExecute;
    entries[0].v4 = 0.25f;
    entries[0].f5 = 1;  // reported
    entries[1].v1 = "cmd_child"_h;
    entries[1].v3 = kArmyCmdPhaseExecute;
    entries[2].v1 = "cmd_child"_h;
    entries[2].v3 = kArmyCmdPhaseEnd;
    ArmyLinkCmdRecord link{};
    link.data = entries;
    link.dataCount = 3;
    ArmyCmdRecord child{};
    child.cmdId = "cmd_child"_h;
    child.values.v24 = 1.0f;
    record.link = &link;
    record.values.v9 = 1.0f;
    // The children name their record through the table; give them this one by hand.
    ARMY_CMD_CREATE_INFO info;
    info.def = &record;
    info.source = source;
    const uint32_t parent = CreateArmyCmd(*data, nullptr, info, 0);
    auto* table = root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    ASSERT_NE(table, nullptr);
    table->m_commands.Init(&child, 1);
    table->MarkLoaded(nullptr, 0);
    UpdateArmyCmds(*data, kCmdDt);
    std::vector<const ARMY_BTL_CMD*> children;
    for (const ARMY_BTL_CMD& c : data->cmdPool.cmds)
        if (c.handle != 0 && c.handle != parent) children.push_back(&c);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->state, kArmyCmdWait);
    EXPECT_FLOAT_EQ(children[0]->startDelay, 0.15f);  // a later slot: its first frame counted already
    EXPECT_EQ(children[0]->isChild, 1);
    EXPECT_EQ(data->unitTable.soldiers[3].childCmd, children[0]->handle);
    EXPECT_EQ(data->unitTable.soldiers[3].childRunning, 1);
    EXPECT_EQ(ArmyCmdSlot(data->cmdPool, parent)->childrenDone, 1);
    // The end phase of the parent spawns no more once its children were spawned.
    CancelArmyCmd(data->cmdPool, parent);
    UpdateArmyCmds(*data, kCmdDt);
    uint32_t live = 0;
    for (const ARMY_BTL_CMD& c : data->cmdPool.cmds) live += c.handle != 0 ? 1 : 0;
    EXPECT_EQ(live, 2u);
    table->m_commands.Clear();
    table->ClearLoaded();
}

TEST_F(ArmyCmdTest, TheSourceOffsetTurnsWithTheSourcesFacingAndTheActionFacesTheTarget) {
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(data->charas[9].objHandle);
    ASSERT_NE(body, nullptr);
    body->position = {10.0f, 0.0f, 0.0f};
    body->rotation.y = 1.5707964f;  // facing +x
    record.values.posA[2] = 2.0f;  // two ahead
    record.values.f56 = 1;  // face the action position
    const uint32_t targetSoldier = AddSoldier(4, 10);
    world->GetMapObjects().FindMapObjectByHandle(data->charas[10].objHandle)->position = {12.0f, 0.0f, -5.0f};
    ARMY_CMD_CREATE_INFO info;
    info.def = &record;
    info.source = source;
    info.target = ARMY_CMD_ACTOR_REF{targetSoldier, 0, kArmyActorSoldier, 8};
    const uint32_t cmd = CreateArmyCmd(*data, nullptr, info, 0);
    UpdateArmyCmds(*data, kCmdDt);  // the execute's entry places it
    const ARMY_BTL_CMD* placed = ArmyCmdSlot(data->cmdPool, cmd);
    ASSERT_EQ(placed->posDone, 1);
    EXPECT_NEAR(placed->sourcePos.x, 12.0f, 1e-4f);
    EXPECT_NEAR(placed->sourcePos.z, 0.0f, 1e-4f);
    EXPECT_NEAR(placed->actionPos.z, -5.0f, 1e-4f);
    EXPECT_NEAR(placed->facing, std::atan2(0.0f, -5.0f), 1e-4f);
}

// Placement from the group's leader (base kind 3: its place; face kind 3: its heading, or the
// command's fixed facing for an order); an offset placement put down onto the ground by the
// command's reach (none without a shape that gives one); a command at the player's own figure
// that asks for it starts from the tuned offset above the player, turned with the player.
TEST_F(ArmyCmdTest, PlacementFollowsTheLeaderSnapsToTheGroundAndRisesAboveThePlayer) {
    test::ArmyTestGround ground;
    ASSERT_NO_FATAL_FAILURE(ground.Make());
    MapObject& body = Object(data->charas[9].objHandle);
    body.position = {10.0f, 0.5f, 0.0f};
    const uint32_t leader = AddSoldier(4, 10);
    unit->soldiers[0] = leader;
    unit->soldiers[1] = soldier;
    MapObject& leaderBody = Object(data->charas[10].objHandle);
    leaderBody.position = {5.0f, 0.5f, 5.0f};
    leaderBody.rotation.y = 1.0f;
    auto place = [&](ARMY_BTL_CMD& cmd) {
        cmd.def = &record;
        cmd.source = source;
        cmd.posDone = 0;
        CalcArmyCmdSourcePos(*data, cmd, 0);
        EXPECT_EQ(cmd.posDone, 1);
    };
    ARMY_BTL_CMD cmd{};
    record.values.v27 = 3;  // from the leader
    place(cmd);
    EXPECT_FLOAT_EQ(cmd.sourcePos.x, 5.0f);
    EXPECT_FLOAT_EQ(cmd.sourcePos.z, 5.0f);
    EXPECT_FLOAT_EQ(cmd.facing, 1.0f);
    record.values.v27 = 0;
    record.values.v37 = 3;  // the leader's heading; an order keeps its own
    cmd.orderFlag = 1;
    cmd.fixedFacing = 2.0f;
    place(cmd);
    EXPECT_FLOAT_EQ(cmd.sourcePos.x, 10.0f);
    EXPECT_FLOAT_EQ(cmd.facing, 2.0f);
    cmd.orderFlag = 0;
    record.values.v37 = 0;

    // Two ahead, put down onto the ground (reach 1) only with a shape that gives a reach.
    body.rotation.y = 0.0f;
    record.values.posA[2] = 2.0f;
    place(cmd);
    EXPECT_FLOAT_EQ(cmd.sourcePos.z, 2.0f);
    EXPECT_FLOAT_EQ(cmd.sourcePos.y, 0.5f);
    record.values.areaA.kind = 1;
    record.values.areaA.params[0] = 1.0f;
    place(cmd);
    EXPECT_NEAR(cmd.sourcePos.y, 0.0f, 1e-4f);
    record.values.posA[2] = 0.0f;

    // Aimed at the player's own figure, facing +x: from 30 along x and 50 up.
    ASSERT_EQ(data->groups[0].handle, unit->group);
    data->groups[0].leaderSoldier = leader;
    leaderBody.rotation.y = 1.5707964f;
    record.values.f57 = 1;
    cmd.target = ARMY_CMD_ACTOR_REF{leader, 0, kArmyActorSoldier, 8};
    place(cmd);
    EXPECT_NEAR(cmd.sourcePos.x, 10.0f + GetArmyBattleGlobalParam().golaCmdTrgOffsetZ, 1e-3f);
    EXPECT_NEAR(cmd.sourcePos.y, 0.5f + GetArmyBattleGlobalParam().golaCmdTrgOffsetY, 1e-3f);
    data->groups[0].leaderSoldier = 0;  // not the player's: no rise
    place(cmd);
    EXPECT_FLOAT_EQ(cmd.sourcePos.y, 0.5f);
    record.values.f57 = 0;
    ground.Release();
}

// A command placed directly: the action position given whole, or by the mode from the source
// position and the target's place; the command counts as placed either way.
TEST_F(ArmyCmdTest, ACommandPlacedDirectlyTakesItsActionPositionByTheMode) {
    const uint32_t targetSoldier = AddSoldier(4, 10);
    Object(data->charas[10].objHandle).position = {7.0f, 8.0f, 9.0f};
    ARMY_BTL_CMD& cmd = data->cmdPool.cmds[5];
    cmd.handle = ArmySlotHandle::Make(2, 5).value;
    cmd.target = ARMY_CMD_ACTOR_REF{targetSoldier, 0, kArmyActorSoldier, 8};
    const varo::TVector3 source(1.0f, 2.0f, 3.0f);
    const varo::TVector3 given(4.0f, 5.0f, 6.0f);
    struct Case {
        uint8_t mode;
        bool useGiven;
        varo::TVector3 action;
    };
    const Case cases[] = {
        {1, false, {1.0f, 2.0f, 3.0f}},  {2, false, {7.0f, 8.0f, 9.0f}}, {5, false, {1.0f, 8.0f, 3.0f}},
        {3, false, {-1.0f, -1.0f, -1.0f}},  // any other mode leaves it
        {2, true, {4.0f, 5.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        cmd.actionPos = varo::TVector3(-1.0f, -1.0f, -1.0f);
        cmd.posDone = 0;
        SetArmyCmdPositions(*data, cmd.handle, c.mode, source, c.useGiven, given);
        EXPECT_EQ(cmd.posDone, 1) << int{c.mode};
        EXPECT_FLOAT_EQ(cmd.sourcePos.z, 3.0f) << int{c.mode};
        EXPECT_FLOAT_EQ(cmd.actionPos.x, c.action.x) << int{c.mode} << c.useGiven;
        EXPECT_FLOAT_EQ(cmd.actionPos.y, c.action.y) << int{c.mode} << c.useGiven;
        EXPECT_FLOAT_EQ(cmd.actionPos.z, c.action.z) << int{c.mode} << c.useGiven;
    }
    // Handle 0 and a slot past the pool place nothing.
    cmd.posDone = 0;
    SetArmyCmdPositions(*data, 0, 1, source, false, given);
    SetArmyCmdPositions(*data, kArmyCmdSlots, 1, source, false, given);
    EXPECT_EQ(cmd.posDone, 0);
    EXPECT_EQ(data->cmdPool.cmds[0].posDone, 0);
}

// An enemy unit of one soldier (slot `soldierSlot`, army character `charaSlot`) with 100 HP.
ARMY_BTL_UNIT& MakeEnemyUnit(CArmyBattleData& data, uint32_t unitSlot) {
    ARMY_BTL_UNIT& enemy = data.unitTable.units[unitSlot];
    enemy.handle = ArmySlotHandle::Make(1, unitSlot).value;
    enemy.sideFlags = 0x04;
    enemy.hp = enemy.maxHp = 100.0f;
    return enemy;
}

// A fallen target unit gives a command no aim (its action position stays), but the rifles aim at
// it all the same.
TEST_F(ArmyCmdTest, OnlyTheRiflesAimAtAFallenUnit) {
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    const uint32_t leader = AddSoldier(4, 10);
    data->unitTable.soldiers[4].unit = enemy.handle;
    enemy.soldiers[0] = leader;
    Object(data->charas[10].objHandle).position = {12.0f, 0.0f, -5.0f};
    enemy.dead = 1;
    struct Case {
        uint32_t cmdId;
        float x;
    };
    for (const Case c : {Case{"cmd_test"_h, -1.0f}, Case{"cmd_rifle"_h, 12.0f}, Case{"cmd_melee_rifle"_h, 12.0f}}) {
        ARMY_BTL_CMD cmd{};
        cmd.cmdId = c.cmdId;
        cmd.def = &record;
        cmd.source = source;
        cmd.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
        cmd.actionPos = varo::TVector3(-1.0f, -1.0f, -1.0f);
        CalcArmyCmdActionPos(*data, cmd, 0);
        EXPECT_FLOAT_EQ(cmd.actionPos.x, c.x) << c.cmdId;
    }
}

TEST_F(ArmyCmdTest, AFiredCommandsObjectHitsItsTargetOncePerIntervalUntilItsLifeEnds) {
    unit->sideFlags = 0x01;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    record.values.v7 = 1;  // hits the other side
    record.values.v31 = 0.35f;  // lifetime
    record.values.v32 = 0.15f;  // hit interval
    record.values.v5 = 1;  // damage
    record.values.v6 = 2;  // the power itself
    record.values.v4 = 10.0f;
    ARMY_CMD_CREATE_INFO info;
    info.def = &record;
    info.source = source;
    info.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    ASSERT_NE(CreateArmyCmd(*data, nullptr, info, 0), 0u);
    std::vector<float> hp;
    for (int i = 0; i < 7; ++i) {
        UpdateArmyBattleManager(kCmdDt);
        hp.push_back(enemy.hp);
    }
    // Fired on the first frame; hits on the second and (after the interval) the fifth, each
    // applied on the next frame; then the object's life is over.
    EXPECT_EQ(hp, (std::vector<float>{100.0f, 100.0f, 90.0f, 90.0f, 90.0f, 80.0f, 80.0f}));
    for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) EXPECT_EQ(obj.handle, 0u);
    // Damage to nothing left: the unit is down.
    record.values.v6 = 1;  // a share of the target's maximum
    record.values.v4 = 100.0f;
    record.values.v32 = 0.0f;
    ASSERT_NE(CreateArmyCmd(*data, nullptr, info, 0), 0u);
    for (int i = 0; i < 3; ++i) UpdateArmyBattleManager(kCmdDt);
    EXPECT_EQ(enemy.hp, 0.0f);
    EXPECT_EQ(enemy.dead, 1);
}

TEST_F(ArmyCmdTest, HitResultsKeepToTheCommandsSideAndMergeOneObjectsHitsOnAUnit) {
    unit->sideFlags = 0x01;
    data->run.hitResults = 1;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    const uint32_t nearSoldier = AddSoldier(5, 11);
    const uint32_t farSoldier = AddSoldier(6, 12);
    world->GetMapObjects().FindMapObjectByHandle(data->charas[11].objHandle)->position = {0.0f, 0.0f, 2.0f};
    world->GetMapObjects().FindMapObjectByHandle(data->charas[12].objHandle)->position = {0.0f, 0.0f, 9.0f};
    ARMY_HIT_REPORT report;
    report.hitId = 0x10001;
    report.attacker = source;
    report.cmdRecord = &record;
    report.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    // Side 1 against the own side, side 2 against the other side: dropped; side 0: both.
    record.values.v7 = 1;
    report.target.handle = unit->handle;
    EXPECT_EQ(AddArmyHitResult(*data, report), 0u);
    record.values.v7 = 2;
    report.target.handle = enemy.handle;
    EXPECT_EQ(AddArmyHitResult(*data, report), 0u);
    record.values.v7 = 0;
    report.bodySoldier = farSoldier;
    EXPECT_NE(AddArmyHitResult(*data, report), 0u);
    report.bodySoldier = nearSoldier;
    EXPECT_EQ(AddArmyHitResult(*data, report), 0u);  // merged: the nearer soldier stands
    ASSERT_EQ(data->hitResults.list.GetCount(), 1u);
    EXPECT_EQ(data->hitResults.list.begin()->bodySoldier, nearSoldier);
    report.target.kind = kArmyActorNone;
    EXPECT_EQ(AddArmyHitResult(*data, report), 0u);
    // A heal of a share of the maximum; the list is empty once applied.
    record.values.v5 = 2;
    record.values.v6 = 1;
    enemy.hp = 50.0f;
    data->hitResults.list.begin()->power = 30.0f;
    UpdateArmyHitResults(*data);
    EXPECT_EQ(enemy.hp, 80.0f);
    EXPECT_EQ(data->hitResults.list.GetCount(), 0u);
}

// The effects the hits play, each a live object until the test ends it.
class ArmyHitEffects final : public varo::IEffectController {
public:
    ArmyHitEffects() : m_previous(varo::SetEffectController(this)) {}
    ~ArmyHitEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "army_hit_fx", nullptr, 0);
        if (object == nullptr) return nullptr;
        m_components.push_back(std::make_unique<varo::CEffectObjComponent>());
        m_components.back()->SetObject(object);
        return m_components.back().get();
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        for (const auto& c : m_components) {
            if (c->GetObject() != nullptr && c->GetObject()->GetSearchHandle() == handle) return c->GetObject();
        }
        return nullptr;
    }
    void SetFadeOut(uint32_t handle, float seconds) override { fades.push_back({handle, seconds}); }
    void EndAll() { m_components.clear(); }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;
    std::vector<std::pair<uint32_t, float>> fades;

private:
    varo::IEffectController* m_previous;
    std::vector<std::unique_ptr<varo::CEffectObjComponent>> m_components;
};

// Hits between soldiers and battlefield figures: a soldier's hit on an enemy gate takes its
// points through the gimmick table (the power itself, then a share of its maximum), a destroyed
// gate takes none; a tower's shot damages an enemy unit as a unit's would, and a fallen tower's
// shot does nothing.
TEST_F(ArmyCmdTest, GimmicksTakeAndDealTheDamageOfHits) {
    unit->sideFlags = 0x01;
    data->run.hitResults = 1;
    record.values.v5 = 1;  // damage
    record.values.v6 = 2;  // of the power itself
    ARMY_BTL_GIMMICK& gate = data->gimmicks.records[2];
    gate.handle = ArmyGimmickHandle::Make(1, 2);
    gate.side = 0x40;
    gate.hp = gate.maxHp = 200.0f;
    ARMY_BTL_GIMMICK& tower = data->gimmicks.records[1];
    tower.handle = ArmyGimmickHandle::Make(1, 1);
    tower.side = 0x20;
    data->gimmicks.highWater = 3;
    auto hit = [&](const ARMY_CMD_ACTOR_REF& attacker, const ARMY_CMD_ACTOR_REF& target, float power) {
        ARMY_HIT_REPORT report;
        report.hitId = 0x30001;
        report.attacker = attacker;
        report.cmdRecord = &record;
        report.power = power;
        report.target = target;
        EXPECT_NE(AddArmyHitResult(*data, report), 0u);
        UpdateArmyHitResults(*data);
    };
    const ARMY_CMD_ACTOR_REF gateRef{gate.handle, 0, kArmyActorGimmick, 8};
    hit(source, gateRef, 30.0f);
    EXPECT_FLOAT_EQ(gate.hp, 170.0f);
    record.values.v6 = 1;  // a share of the maximum
    hit(source, gateRef, 10.0f);
    EXPECT_FLOAT_EQ(gate.hp, 150.0f);
    record.values.v5 = 6;  // a hit without damage
    hit(source, gateRef, 10.0f);
    EXPECT_FLOAT_EQ(gate.hp, 150.0f);
    record.values.v5 = 1;
    gate.destroyed = 1;
    hit(source, gateRef, 10.0f);
    EXPECT_FLOAT_EQ(gate.hp, 150.0f);

    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.hp = enemy.maxHp = 100.0f;
    record.values.v6 = 2;
    const ARMY_CMD_ACTOR_REF towerRef{tower.handle, 0, kArmyActorGimmick, 8};
    hit(towerRef, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 25.0f);
    EXPECT_FLOAT_EQ(enemy.hp, 75.0f);
    tower.destroyed = 1;
    hit(towerRef, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 25.0f);
    EXPECT_FLOAT_EQ(enemy.hp, 75.0f);
}

// A command's status entries go onto the unit it hits, with the entry's value as strength; other
// entries, a hit on a gimmick and a hit without the status table's record add none.
TEST_F(ArmyCmdTest, AHitGivesTheStruckUnitItsCommandsStatuses) {
    data->run.hitResults = 1;
    record.values.v5 = 6;  // a hit without damage still carries its statuses
    ArmyAddStatusParam param{static_cast<uint32_t>(kArmyStatusAttackDown), 5.0f, 0.0f, 0.0f, 0, 1, 0};
    ArmyAddStatusRecord status = OneParamStatus(41, param);
    LoadStatuses(&status, 1);
    ArmyCmdAddEffect entries[3] = {{{kArmyCmdEffStatus, 41, 30, 0}}, {{kArmyCmdEffJobFirst, 0, 0, 0}},
                                   {{kArmyCmdEffStatus, 99, 10, 0}}};  // 99: no such record
    record.values.addEffects = entries;
    record.values.addEffectCount = 3;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.hp = enemy.maxHp = 100.0f;
    enemy.statusRecord = CreateUnitStatus(data->statuses, enemy.handle);
    ASSERT_NE(enemy.statusRecord, 0u);
    ARMY_BTL_GIMMICK& tower = data->gimmicks.records[1];
    tower.handle = ArmyGimmickHandle::Make(1, 1);
    tower.side = 0x20;
    data->gimmicks.highWater = 2;
    ApplyHit(ARMY_CMD_ACTOR_REF{tower.handle, 0, kArmyActorGimmick, 8}, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8},
             10.0f, 0x30002);
    EXPECT_TRUE(HasActiveStatusId(data->statuses, enemy.statusRecord, 41));
    EXPECT_FALSE(HasActiveStatusId(data->statuses, enemy.statusRecord, 99));
    EXPECT_FLOAT_EQ(GetStatusTotal(data->statuses, enemy.statusRecord, kArmyStatusAttackDown), 30.0f);
    EXPECT_FLOAT_EQ(enemy.hp, 100.0f);
    EXPECT_EQ(enemy.summonJob, 0);  // the other entries are the command's own effects, not the hit's

    // The briefing's special option strengthens the statuses of the player's special commands.
    const float before = GetStatusTotal(data->statuses, enemy.statusRecord, kArmyStatusAttackDown);
    data->m_briefingSpecial = 1;
    record.cmdId = "cmd_player_sp_lv2"_h;
    ApplyHit(ARMY_CMD_ACTOR_REF{tower.handle, 0, kArmyActorGimmick, 8}, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8},
             10.0f, 0x30003);
    EXPECT_FLOAT_EQ(GetStatusTotal(data->statuses, enemy.statusRecord, kArmyStatusAttackDown) - before,
                    30.0f * (100.0f + GetArmyBattleGlobalParam().briefingSpecial) * 0.01f);
    data->m_briefingSpecial = 0;

    record.values.addEffects = nullptr;
    record.values.addEffectCount = 0;
    UnloadStatuses();
}

// A unit struck by a damaging blow aimed at its side answers by its counter passive: at a chance
// of 100 its leader fires "cmd_counter" at the attacker with the passive's share of the damage;
// at 0, for a hit without damage or one that brings it down, no answer.
TEST_F(ArmyCmdTest, AStruckUnitCountersByItsPassiveWithAShareOfTheDamage) {
    constexpr uint32_t kCounter = varo::ConstCrc32("cmd_counter");
    unit->sideFlags = 0x01;
    data->run.hitResults = 1;
    record.values.v7 = 1;  // hits the other side
    record.values.v5 = 1;  // damage
    record.values.v6 = 2;  // of the power itself
    ArmyPassiveSkillRecord skill[1] = {{kCounter, 0, 0, 0, 0, 100.0f, 50.0f, 0.0f}};
    LoadPassives(skill, 1);
    test::ArmyAiTableScope cmds(root.Root());
    cmds.AddSequence("counter_cmds"_h, {kCounter});
    cmds.Install();
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.passive = &skill[0];
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[7];
    leader.handle = ArmySlotHandle::Make(1, 7).value;
    leader.unit = enemy.handle;
    leader.flags = enemy.sideFlags;
    enemy.soldiers[0] = leader.handle;
    const auto counters = [&] { return CmdsOf(kCounter); };
    auto hit = [&](float power) { ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, power, 0x50001); };
    hit(20.0f);
    ASSERT_EQ(counters().size(), 1u);
    EXPECT_FLOAT_EQ(counters()[0]->value, 10.0f);
    EXPECT_EQ(counters()[0]->source.handle, leader.handle);
    EXPECT_EQ(counters()[0]->target.handle, source.handle);
    record.values.v5 = 6;  // no damage: nothing to answer
    hit(20.0f);
    EXPECT_EQ(counters().size(), 1u);
    record.values.v5 = 1;
    skill[0].value5 = 0.0f;  // never
    hit(20.0f);
    EXPECT_EQ(counters().size(), 1u);
    skill[0].value5 = 100.0f;
    hit(500.0f);  // down: no answer
    EXPECT_EQ(counters().size(), 1u);
    enemy.passive = nullptr;
    UnloadPassives();
}

// A military-force hit on a soldier of the player's group adds to the force by its value mode
// (the power, or that share of the starting force), never above the cap; on any other soldier
// it adds nothing.
TEST_F(ArmyCmdTest, AMilitaryForceHitOnThePlayersGroupAddsToTheForceUpToItsCap) {
    data->run.hitResults = 1;
    record.values.v5 = 8;  // military force
    ARMY_BTL_GIMMICK& tower = data->gimmicks.records[1];
    tower.handle = ArmyGimmickHandle::Make(1, 1);
    tower.side = 0x20;
    data->gimmicks.highWater = 2;
    ARMY_BTL_SOLDIER& target = data->unitTable.soldiers[3];
    data->m_militaryForce = 10.0f;
    data->m_militaryForceStart = 50.0f;
    data->m_militaryForceCap = 100.0f;
    struct Case {
        uint8_t mode;
        float power;
        uint32_t flags;
        float force;
    };
    for (const Case& c : {Case{0, 20.0f, kArmySoldierOfPlayerGroup, 30.0f}, Case{1, 20.0f, kArmySoldierOfPlayerGroup, 40.0f},
                          Case{2, 5.0f, 0u, 40.0f}, Case{2, 500.0f, kArmySoldierOfPlayerGroup, 100.0f}}) {
        record.values.v6 = c.mode;
        target.flags = c.flags;
        ApplyHit(ARMY_CMD_ACTOR_REF{tower.handle, 0, kArmyActorGimmick, 8},
                 ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorSoldier, 8}, c.power, 0x60001);
        EXPECT_FLOAT_EQ(data->m_militaryForce, c.force) << "mode " << int(c.mode) << " power " << c.power;
    }
}

// A heal shows the command's hit effect from the healer to what it healed when that stands on the
// field (a structure without a field object shows none); a hit on the player's group that fills a gauge
// shows it from the attacker to the player's figure.
TEST_F(ArmyCmdTest, HealsAndGaugeHitsShowTheCommandsHitEffectTowardsWhatTheyReach) {
    varo::test::ObjectMakingEffects effects("army_heal_fx");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    varo::test::GivenPointCmdEffectRecord healHit(record.cmdId, kCmdEffHitPhase, 0x4E1);
    CmdEffDefineInfo& define = healHit.define;
    GDSCmdEffConfig& table = *root.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    table.m_effectDefines.Init(&define, 1);
    table.MarkLoaded(nullptr, 0);
    data->run.hitResults = 1;
    unit->sideFlags = 0x01;
    unit->hp = 10.0f;
    unit->maxHp = 100.0f;
    ARMY_BTL_GIMMICK& bare = data->gimmicks.records[2];  // a structure without a field object
    bare.handle = ArmyGimmickHandle::Make(1, 2);
    bare.side = 0x20;
    bare.hp = 10.0f;
    bare.maxHp = 100.0f;
    data->gimmicks.highWater = 3;
    record.values.v5 = 2;  // heal
    record.values.v6 = 2;
    ApplyHit(source, ARMY_CMD_ACTOR_REF{unit->handle, 0, kArmyActorUnit, 8}, 5.0f, 0x71001);
    EXPECT_FLOAT_EQ(unit->hp, 15.0f);
    EXPECT_EQ(effects.lastEffect, 0x4E1u);
    effects.lastEffect = 0;
    ApplyHit(source, ARMY_CMD_ACTOR_REF{bare.handle, 0, kArmyActorGimmick, 8}, 5.0f, 0x71002);
    EXPECT_FLOAT_EQ(bare.hp, 15.0f);
    EXPECT_EQ(effects.lastEffect, 0u);

    // The special gauge from a tower's hit on the player's group: shown on the player's figure.
    ARMY_BTL_GIMMICK& tower = data->gimmicks.records[1];
    tower.handle = ArmyGimmickHandle::Make(1, 1);
    tower.side = 0x20;
    ASSERT_EQ(data->groups[0].handle, unit->group);
    data->groups[0].leaderSoldier = soldier;
    ASSERT_NE(GetArmyPlayerChara(*data), 0u);
    ARMY_BTL_SOLDIER& target = data->unitTable.soldiers[3];
    target.flags = kArmySoldierOfPlayerGroup;
    record.values.v5 = 7;
    ApplyHit(ARMY_CMD_ACTOR_REF{tower.handle, 0, kArmyActorGimmick, 8},
             ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorSoldier, 8}, 4.0f, 0x71003);
    EXPECT_FLOAT_EQ(data->m_specialGauge, 4.0f);
    EXPECT_EQ(effects.lastEffect, 0x4E1u);
    // Not a soldier of the player's group: no gauge and no effect.
    target.flags = 0;
    effects.lastEffect = 0;
    ApplyHit(ARMY_CMD_ACTOR_REF{tower.handle, 0, kArmyActorGimmick, 8},
             ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorSoldier, 8}, 4.0f, 0x71004);
    EXPECT_FLOAT_EQ(data->m_specialGauge, 4.0f);
    EXPECT_EQ(effects.lastEffect, 0u);

    table.m_effectDefines.Clear();
    table.ClearLoaded();
    varo::SetEffectController(previous);
}

// The type bonus of a formula hit: the attacker's type over the target's by the type relation, or,
// under the all-round advantage status (kind 13), one factor for a typed target and another for an
// untyped one; a melee swing takes none. A unit under the invulnerable status (kind 12) takes
// no damage.
TEST_F(ArmyCmdTest, TheTypeBonusFollowsTheRelationOrTheAdvantageStatusAndAnInvulnerableUnitTakesNone) {
    CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const CArmyBattleGlobalParam saved = tuning;
    tuning.bonusDamageFactor = 1.5f;
    tuning.typeArmyAdvantageBonusDamageFactor = 2.0f;
    tuning.noTypeArmyAdvantageBonusDamageFactor = 3.0f;
    ArmyAddStatusParam params[2] = {{12u, 1.0f, 0.0f, 0.0f, 0, 1, 0}, {13u, 1.0f, 0.0f, 0.0f, 0, 1, 0}};
    // 51 invulnerable, 52 the all-round advantage.
    ArmyAddStatusRecord records[2] = {OneParamStatus(51, params[0]), OneParamStatus(52, params[1])};
    LoadStatuses(records, 2);
    data->run.hitResults = 1;
    unit->sideFlags = 0x01;
    unit->statusRecord = CreateUnitStatus(data->statuses, unit->handle);
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.statusRecord = CreateUnitStatus(data->statuses, enemy.handle);
    ASSERT_NE(unit->statusRecord, 0u);
    ASSERT_NE(enemy.statusRecord, 0u);
    record.values.v5 = 1;
    record.values.v6 = 0;
    uint32_t hitId = 0x72001;
    auto damageOf = [&](uint8_t attackType, uint8_t targetType, uint8_t form) {
        unit->type = attackType;
        enemy.type = targetType;
        record.values.v2 = form;
        enemy.hp = enemy.maxHp = 1000.0f;
        varo::SeedRandomChannels(7);  // the same roll for every hit
        ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
        return 1000.0f - enemy.hp;
    };
    const float plain = damageOf(kArmyUnitSword, kArmyUnitSword, 0);
    ASSERT_GT(plain, 0.0f);
    EXPECT_NEAR(damageOf(kArmyUnitSword, kArmyUnitHammer, 0) / plain, 1.5f, 1e-3f);  // sword over hammer
    EXPECT_NEAR(damageOf(kArmyUnitSword, kArmyUnitHammer, kArmyCmdObjMelee) / plain, 1.0f, 1e-3f);
    ASSERT_TRUE(AddUnitStatus(data->statuses, unit->statusRecord, ARMY_UNIT_STATUS_REQUEST{52, 0, 0.0f, 0.0f}));
    EXPECT_NEAR(damageOf(kArmyUnitSword, kArmyUnitSword, 0) / plain, 2.0f, 1e-3f);
    EXPECT_NEAR(damageOf(kArmyUnitSword, 0, 0) / damageOf(kArmyUnitSword, 0, kArmyCmdObjMelee), 3.0f, 1e-3f);
    ASSERT_TRUE(AddUnitStatus(data->statuses, enemy.statusRecord, ARMY_UNIT_STATUS_REQUEST{51, 0, 0.0f, 0.0f}));
    EXPECT_EQ(damageOf(kArmyUnitSword, kArmyUnitSword, 0), 0.0f);

    UnloadStatuses();
    tuning = saved;
}

// A unit withstands a status by its passive for the status's class: 50 halves it, 100 keeps it
// off, another class is untouched; a unit evades every damaging hit at an evasion of 100.
// A hit whose attacker names one of the soldier's body parts is dropped while that part is
// active; the whole soldier (part 8) or a part no longer active deals it.
TEST_F(ArmyCmdTest, AHitFromAnActivePartOfTheAttackingSoldierIsDropped) {
    data->run.hitResults = 1;
    record.values.v5 = 1;
    record.values.v6 = 2;  // the power itself
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.hp = 100.0f;
    ARMY_BTL_SOLDIER* attacker = GetArmySoldier(*data, soldier);
    ASSERT_NE(attacker, nullptr);
    attacker->parts[3].active = 1;
    const ARMY_CMD_ACTOR_REF target{enemy.handle, 0, kArmyActorUnit, 8};
    struct Case {
        uint32_t part;
        float hpAfter;
    };
    uint32_t hitId = 0x74001;
    for (const Case c : {Case{3, 100.0f}, Case{2, 90.0f}, Case{8, 80.0f}}) {
        ApplyHit(ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, c.part}, target, 10.0f, hitId++);
        EXPECT_FLOAT_EQ(enemy.hp, c.hpAfter) << c.part;
    }
    attacker->parts[3].active = 0;
    ApplyHit(ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 3}, target, 10.0f, hitId++);
    EXPECT_FLOAT_EQ(enemy.hp, 70.0f);
}

TEST_F(ArmyCmdTest, AUnitsPassivesResistStatusesOfTheirClassAndEvadeHits) {
    data->run.hitResults = 1;
    record.values.v5 = 1;
    record.values.v6 = 2;  // the power itself
    ArmyAddStatusParam params[2] = {{5u, 1.0f, 0.0f, 0.0f, 0, 1, 0}, {static_cast<uint32_t>(kArmyStatusAttackDown), 1.0f, 0.0f, 0.0f, 0, 1, 0}};
    ArmyAddStatusRecord records[2] = {OneParamStatus(61, params[0]), OneParamStatus(62, params[1])};
    LoadStatuses(records, 2);
    ArmyCmdAddEffect entries[2] = {{{kArmyCmdEffStatus, 61, 40, 0}}, {{kArmyCmdEffStatus, 62, 40, 0}}};
    record.values.addEffects = entries;
    record.values.addEffectCount = 2;
    ArmyPassiveSkillRecord skills[2] = {{"cmd_resist_status05"_h, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
                                        {"cmd_evasion"_h, 0, 0, 0, 0, 100.0f, 0.0f, 0.0f}};
    if (skills[1].id < skills[0].id) std::swap(skills[0], skills[1]);
    LoadPassives(skills, 2);
    ArmyPassiveSkillRecord& resist = skills[0].id == "cmd_resist_status05"_h ? skills[0] : skills[1];
    ArmyPassiveSkillRecord& evasion = skills[0].id == "cmd_evasion"_h ? skills[0] : skills[1];
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.statusRecord = CreateUnitStatus(data->statuses, enemy.handle);
    ASSERT_NE(enemy.statusRecord, 0u);
    struct Case {
        float resistance;
        float class5;
    };
    uint32_t hitId = 0x73001;
    enemy.passive = &resist;
    for (const Case c : {Case{0.0f, 40.0f}, Case{50.0f, 20.0f}, Case{100.0f, 0.0f}, Case{150.0f, 0.0f}}) {
        RemoveAllStatusEntries(data->statuses, enemy.statusRecord);
        resist.value5 = c.resistance;
        ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 1.0f, hitId++);
        EXPECT_FLOAT_EQ(GetArmyUnitStatusValue(data->statuses, enemy.statusRecord, 61), c.class5) << c.resistance;
        EXPECT_FLOAT_EQ(GetArmyUnitStatusValue(data->statuses, enemy.statusRecord, 62), 40.0f) << c.resistance;
    }
    record.values.addEffects = nullptr;
    record.values.addEffectCount = 0;
    // Evasion: none at 0 lets the hit through, 100 evades all of them.
    enemy.passive = &evasion;
    enemy.hp = 100.0f;
    ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
    EXPECT_FLOAT_EQ(enemy.hp, 100.0f);
    evasion.value5 = 0.0f;
    ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
    EXPECT_FLOAT_EQ(enemy.hp, 90.0f);
    // The struck unit keeps that a close-combat unit (a sword unit) hit it; an archer marks ranged.
    EXPECT_EQ(enemy.hitByClose, 1);
    EXPECT_EQ(enemy.hitByRanged, 0);
    unit->type = kArmyUnitArcher;
    ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
    EXPECT_EQ(enemy.hitByRanged, 1);
    enemy.passive = nullptr;
    UnloadPassives();
    UnloadStatuses();
}

// A formula hit grows by the attacker's statuses that apply (percent) and is cut by the
// target's defence statuses that apply: each case gives one status of 50 and compares with the
// same hit without it.
TEST_F(ArmyCmdTest, TheAttackersAndTargetsStatusesScaleAFormulaHit) {
    std::vector<ArmyAddStatusParam> params;
    const char* names[] = {"army_status_atk_sword", "army_status_atk_spear", "army_status_atk_height_cmd",
                           "army_status_atk_from_above", "army_status_atk_counter", "army_status_atk_special",
                           "army_status_atk_fallen", "army_status_atk_pinch", "army_status_def_flag1",
                           "army_status_def_flag3"};
    params.assign(std::size(names), ArmyAddStatusParam{17u, 50.0f, 0.0f, 0.0f, 0, 1, 0});
    std::vector<ArmyAddStatusRecord> records;
    for (size_t i = 0; i < std::size(names); ++i) records.push_back(OneParamStatus(varo::ConstCrc32(names[i]), params[i]));
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    LoadStatuses(records.data(), static_cast<uint32_t>(records.size()));
    ArmyPassiveSkillRecord pinch[1] = {{"army_status_atk_pinch"_h, 0, 0, 0, 0, 50.0f, 0.0f, 0.0f}};
    LoadPassives(pinch, 1);
    data->run.hitResults = 1;
    unit->type = kArmyUnitSword;
    unit->hp = unit->maxHp = 100.0f;
    unit->statusRecord = CreateUnitStatus(data->statuses, unit->handle);
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    enemy.statusRecord = CreateUnitStatus(data->statuses, enemy.handle);
    ARMY_BTL_UNIT& fallen = MakeEnemyUnit(*data, 5);
    fallen.dead = 1;
    record.values.v5 = 1;
    record.values.v6 = 0;
    uint32_t hitId = 0x74001;
    auto damage = [&] {
        enemy.hp = enemy.maxHp = 100000.0f;
        varo::SeedRandomChannels(7);
        ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
        return 100000.0f - enemy.hp;
    };
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float d = std::max(GetUnitDefence(*data, enemy), 1.0f);
    const float defenceCut = (d + tuning.damageFactor02) / (std::max(d * 1.5f, 1.0f) + tuning.damageFactor02);
    struct Case {
        const char* status;
        bool onTarget;
        std::function<void(bool)> setUp;  // true: set, false: put back
        float ratio;
    };
    const Case cases[] = {
        {"army_status_atk_sword", false, [](bool) {}, 1.5f},
        {"army_status_atk_spear", false, [](bool) {}, 1.0f},  // not the unit's type
        {"army_status_atk_height_cmd", false, [&](bool on) { record.values.f42 = on ? 1 : 0; }, 1.5f},
        {"army_status_atk_from_above", false, [&](bool on) { record.values.f42 = on ? 1 : 0;
             Object(data->charas[9].objHandle).position.y = on ? 5.0f : 0.0f; }, 1.5f},
        {"army_status_atk_from_above", false, [&](bool on) { record.values.f42 = on ? 1 : 0; }, 1.0f},  // level
        {"army_status_atk_counter", false, [&](bool on) { record.cmdId = on ? "cmd_counter"_h : "cmd_test"_h; }, 1.5f},
        {"army_status_atk_special", false, [&](bool on) { enemy.sideFlags = on ? 0x14 : 0x04; }, 1.5f},
        {"army_status_atk_fallen", false, [&](bool on) { unit->sideFlags = on ? 0x01 : 0;
             data->m_playerUnit[0] = data->m_playerUnit[1] = on ? fallen.handle : 0u; }, 2.0f},
        {"army_status_atk_pinch", false, [&](bool on) { unit->passive = on ? &pinch[0] : nullptr; unit->hp = on ? 50.0f : 100.0f; }, 1.5f},
        {"army_status_atk_pinch", false, [&](bool on) { unit->passive = on ? &pinch[0] : nullptr; unit->hp = on ? 51.0f : 100.0f; }, 1.0f},
        {"army_status_def_flag1", true, [&](bool on) { record.values.f41 = on ? 1 : 0; }, defenceCut},
        {"army_status_def_flag3", true, [&](bool on) { record.values.f41 = on ? 1 : 0; }, 1.0f},  // another flag
    };
    for (const Case& c : cases) {
        const ARMY_BTL_UNIT& holder = c.onTarget ? enemy : *unit;
        RemoveAllStatusEntries(data->statuses, holder.statusRecord);
        c.setUp(true);
        const float without = damage();
        ASSERT_TRUE(AddUnitStatus(data->statuses, holder.statusRecord, ARMY_UNIT_STATUS_REQUEST{varo::ConstCrc32(c.status), 0, 0.0f, 0.0f}));
        EXPECT_NEAR(damage() / without, c.ratio, 1e-3f) << c.status << " ratio " << c.ratio;
        RemoveAllStatusEntries(data->statuses, holder.statusRecord);
        c.setUp(false);
    }
    UnloadPassives();
    UnloadStatuses();
}

// An art (attack form 5) heals more by the healed unit's art-heal status and fills the special
// and advance gauges more by the player's group's art-gauge value; other forms take neither.
TEST_F(ArmyCmdTest, AnArtsHealAndGaugeHitsGrowByTheirStatuses) {
    data->run.hitResults = 1;
    ArmyAddStatusParam param{17u, 50.0f, 0.0f, 0.0f, 0, 1, 0};
    ArmyAddStatusRecord status = OneParamStatus("army_status_art_heal_up"_h, param);
    LoadStatuses(&status, 1);
    ArmyPassiveSkillRecord gauge[1] = {{"army_status_art_gauge_up"_h, 0, 0, 0, 0, 100.0f, 0.0f, 0.0f}};
    LoadPassives(gauge, 1);
    unit->sideFlags = 0x01;
    unit->passive = &gauge[0];
    unit->statusRecord = CreateUnitStatus(data->statuses, unit->handle);
    ASSERT_TRUE(AddUnitStatus(data->statuses, unit->statusRecord, ARMY_UNIT_STATUS_REQUEST{status.id, 0, 0.0f, 0.0f}));
    ASSERT_EQ(data->groups[0].handle, unit->group);
    data->groups[0].members[0] = unit->handle;
    ARMY_BTL_SOLDIER& target = data->unitTable.soldiers[3];
    target.flags = kArmySoldierOfPlayerGroup;
    data->m_commandGaugeMax = 1000.0f;
    record.values.v6 = 2;  // the power itself
    struct Case {
        uint8_t form;
        float heal, special, advance;
    };
    uint32_t hitId = 0x75001;
    for (const Case c : {Case{0, 10.0f, 4.0f, 4.0f}, Case{5, 15.0f, 8.0f, 8.0f}}) {
        record.values.v2 = c.form;
        unit->hp = 10.0f;
        unit->maxHp = 100.0f;
        record.values.v5 = 2;
        ApplyHit(source, ARMY_CMD_ACTOR_REF{unit->handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
        EXPECT_FLOAT_EQ(unit->hp, 10.0f + c.heal) << int{c.form};
        data->m_specialGauge = 0.0f;
        record.values.v5 = 7;
        ApplyHit(source, ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorSoldier, 8}, 4.0f, hitId++);
        EXPECT_FLOAT_EQ(data->m_specialGauge, c.special) << int{c.form};
        data->m_commandGauge = 0.0f;
        record.values.v5 = 9;
        ApplyHit(source, ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorSoldier, 8}, 4.0f, hitId++);
        EXPECT_FLOAT_EQ(data->m_commandGauge, c.advance) << int{c.form};
    }
    unit->passive = nullptr;
    UnloadPassives();
    UnloadStatuses();
}

// The soldiers a hit with the type advantage takes are thrown with the big blow; a plain hit's
// with the ordinary one.
TEST_F(ArmyCmdTest, AHitWithTheTypeAdvantageThrowsTheSoldiersItTakesHarder) {
    data->run.hitResults = 1;
    record.values.v5 = 1;
    record.values.v6 = 0;  // the formula, which gives the type bonus
    unit->type = kArmyUnitSword;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    uint32_t hitId = 0x76001;
    for (const auto& [type, big] : {std::pair{kArmyUnitSword, 0}, std::pair{kArmyUnitHammer, 1}}) {
        const uint32_t victim = AddSoldier(5, 11);
        data->unitTable.soldiers[5].unit = enemy.handle;
        enemy.soldiers[0] = victim;
        enemy.type = type;
        enemy.hp = 0.001f;  // any formula hit takes it
        enemy.soldierSteps = 1;
        data->charas[11].actionState = 0;
        ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 10.0f, hitId++);
        EXPECT_EQ(data->charas[11].actionState, kArmyCharaBlownAway) << int{type};
        EXPECT_EQ(data->charas[11].blowBig, big) << int{type};
    }
}

// A heal hit mends a structure too (by the power or a share of its maximum); the military force's
// heal grows by the briefing's heal option.
TEST_F(ArmyCmdTest, AHealHitMendsAStructureAndTheBriefingStrengthensTheForcesHeal) {
    data->run.hitResults = 1;
    record.values.v5 = 2;  // heal
    ARMY_BTL_GIMMICK& gate = data->gimmicks.records[2];
    gate.handle = ArmyGimmickHandle::Make(1, 2);
    gate.side = 0x20;
    gate.hp = 50.0f;
    gate.maxHp = 200.0f;
    data->gimmicks.highWater = 3;
    ARMY_BTL_UNIT& ally = MakeEnemyUnit(*data, 2);
    ally.sideFlags = 0x02;
    ally.hp = 10.0f;
    auto hit = [&](const ARMY_CMD_ACTOR_REF& target, float power) { ApplyHit(source, target, power, 0x70001); };
    const ARMY_CMD_ACTOR_REF gateRef{gate.handle, 0, kArmyActorGimmick, 8};
    record.values.v6 = 2;
    hit(gateRef, 30.0f);
    EXPECT_FLOAT_EQ(gate.hp, 80.0f);
    record.values.v6 = 1;
    hit(gateRef, 10.0f);
    EXPECT_FLOAT_EQ(gate.hp, 100.0f);

    record.values.v6 = 2;
    record.cmdId = varo::ConstCrc32("cmd_millitary_force_heal");
    data->m_briefingHeal = 1;  // the option is a switch; the tuning holds its percentage
    hit(ARMY_CMD_ACTOR_REF{ally.handle, 0, kArmyActorUnit, 8}, 20.0f);
    EXPECT_FLOAT_EQ(ally.hp, 10.0f + 20.0f * (100.0f + GetArmyBattleGlobalParam().briefingHeal) * 0.01f);
    ally.hp = 40.0f;
    data->m_briefingHeal = 0;
    hit(ARMY_CMD_ACTOR_REF{ally.handle, 0, kArmyActorUnit, 8}, 20.0f);
    EXPECT_FLOAT_EQ(ally.hp, 60.0f);
}

// A unit whose hit brings a structure down heals by its passive: "cmd_heal_destroy_building"
// from its leader onto itself with the passive's value; a fallen wall, a hit that leaves the
// structure standing, or one on a structure already down heals nothing.
TEST_F(ArmyCmdTest, BringingAStructureDownHealsTheUnitByItsPassive) {
    constexpr uint32_t kHeal = varo::ConstCrc32("cmd_heal_destroy_building");
    if (unit->handle == 0) unit->handle = ArmySlotHandle::Make(1, 0).value;
    data->unitTable.soldiers[3].unit = unit->handle;
    unit->sideFlags = 0x01;
    data->run.hitResults = 1;
    record.values.v5 = 1;  // damage
    record.values.v6 = 2;  // of the power itself
    ArmyPassiveSkillRecord skill[1] = {{kHeal, 0, 0, 0, 0, 15.0f, 0.0f, 0.0f}};
    LoadPassives(skill, 1);
    unit->passive = &skill[0];
    test::ArmyAiTableScope cmds(root.Root());
    cmds.AddSequence("heal_cmds"_h, {kHeal});
    cmds.Install();
    ARMY_BTL_GIMMICK& base = data->gimmicks.records[2];
    base.handle = ArmyGimmickHandle::Make(1, 2);
    base.kind = kArmyGimmickBase;
    base.side = 0x40;
    base.hp = base.maxHp = 50.0f;
    ARMY_BTL_GIMMICK& wall = data->gimmicks.records[3];
    wall.handle = ArmyGimmickHandle::Make(1, 3);
    wall.kind = kArmyGimmickWall;
    wall.side = 0x40;
    wall.hp = wall.maxHp = 10.0f;
    data->gimmicks.highWater = 4;
    const auto heals = [&] { return CmdsOf(kHeal); };
    auto hit = [&](const ARMY_BTL_GIMMICK& g, float power) {
        ARMY_HIT_REPORT report;
        report.hitId = 0x40001;
        report.attacker = source;
        report.cmdRecord = &record;
        report.power = power;
        report.target = ARMY_CMD_ACTOR_REF{g.handle, 0, kArmyActorGimmick, 8};
        EXPECT_NE(AddArmyHitResult(*data, report), 0u);
        UpdateArmyHitResults(*data);
    };
    hit(base, 30.0f);
    EXPECT_TRUE(heals().empty());  // still standing
    hit(wall, 30.0f);
    EXPECT_TRUE(heals().empty());  // a wall
    hit(base, 30.0f);
    ASSERT_EQ(heals().size(), 1u);
    EXPECT_EQ(heals()[0]->value, 15.0f);
    EXPECT_EQ(heals()[0]->target.handle, unit->handle);
    EXPECT_EQ(heals()[0]->source.handle, soldier);
    hit(base, 30.0f);
    EXPECT_EQ(heals().size(), 1u);  // down already
    unit->passive = nullptr;
    UnloadPassives();
}

TEST_F(ArmyCmdTest, AShieldOfTheTargetsGroupFacingTheAttackerCutsTheDamage) {
    unit->sideFlags = 0x01;
    data->run.hitResults = 1;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    ARMY_BTL_UNIT& shield = MakeEnemyUnit(*data, 3);
    shield.type = kArmyUnitShield;
    const uint32_t group = AddArmyGroup(*data, 78, {}, 0.0f);
    ARMY_BTL_GROUP* record2 = GetArmyTroop(*data, group);
    record2->kind = 2;
    record2->side = 0x04;
    record2->members[0] = enemy.handle;
    record2->members[1] = shield.handle;
    enemy.group = shield.group = group;
    ARMY_BTL_UNIT* saved = unit;
    unit = &shield;
    AddSoldier(7, 13);  // the shield's leader, ten ahead of the attacker
    unit = saved;
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(data->charas[13].objHandle);
    body->position = {0.0f, 0.0f, 10.0f};
    record.values.v5 = 1;
    record.values.v6 = 2;
    ArmyHitEffects fx;
    ArmyCmdEffectDefine guardEffect{};
    guardEffect.phases[0].value = 0x903;
    data->m_defaultHitEffects[3] = &guardEffect;
    auto hitFor = [&](float yaw) {
        body->rotation.y = yaw;
        enemy.hp = 100.0f;
        ARMY_HIT_REPORT report;
        report.hitId = 0x20001;
        report.attacker = source;
        report.cmdRecord = &record;
        report.power = 10.0f;
        report.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
        report.position = {0.0f, 0.0f, 10.0f};
        EXPECT_NE(AddArmyHitResult(*data, report), 0u);
        UpdateArmyHitResults(*data);
        return 100.0f - enemy.hp;
    };
    EXPECT_FLOAT_EQ(hitFor(0.0f), 10.0f);  // turned away
    EXPECT_FLOAT_EQ(shield.shieldEffectTimer, 0.0f);
    EXPECT_FLOAT_EQ(hitFor(3.1415927f), 10.0f * GetArmyBattleGlobalParam().damageCutFactor);  // facing the attacker
    // The guarded hit shows the guard effect turned back towards the attacker (a half turn).
    ASSERT_FALSE(fx.plays.empty());
    EXPECT_EQ(fx.plays.back().effectId, 0x903u);
    EXPECT_NEAR(std::fabs(fx.plays.back().rotation.y), 1.0f, 1e-5f);
    EXPECT_NEAR(fx.plays.back().rotation.w, 0.0f, 1e-5f);
    // The guarding shield shows its effect, then not again within the interval.
    EXPECT_FLOAT_EQ(shield.shieldEffectTimer, GetArmyBattleGlobalParam().shieldUnitEffectInterval);
    shield.shieldEffectTimer = 0.25f;
    hitFor(3.1415927f);
    EXPECT_FLOAT_EQ(shield.shieldEffectTimer, 0.25f);
}

// A shot's bullet ending with the army callback starts the hit command its record links, where the
// shot stands and for its source and target, held back by the hit command's execute delay. A
// stale shot handle, a shot whose record links nothing and a short argument list start nothing.
TEST_F(ArmyCmdTest, TheArmyBulletCallbackStartsTheShotsLinkedHitCommandWhereTheShotIs) {
    ArmyCmdRecord hit{};
    hit.cmdId = "cmd_magic_hit"_h;
    hit.values.v4 = 7.0f;  // default value
    hit.values.v9 = 0.2f;  // execute delay
    hit.values.v31 = 1.0f;
    record.linkedCmd = &hit;
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.def = &record;
    info.source = source;
    info.target = ARMY_CMD_ACTOR_REF{MakeEnemyUnit(*data, 2).handle, 0, kArmyActorUnit, 8};
    info.position = varo::TVector3(4.0f, 0.0f, -2.0f);
    info.yaw = 1.5f;
    const uint32_t shot = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_NE(shot, 0u);
    const CommandHookFn callback = FindCmdCallback("CB_ArmyBtlCommandCreate"_h);
    ASSERT_NE(callback, nullptr);
    varo::CObject* bullet = varo::CreateObjectInArea<varo::CObject>(7, "army_bullet", nullptr, 0);
    auto call = [&](uint32_t handle, uint32_t values) {
        varo::ParamValue a[3] = {varo::ParamValue::UInt(1), varo::ParamValue::UInt(2), varo::ParamValue::UInt(handle)};
        varo::ParamValue b[4] = {};
        varo::ParamValue lists[2] = {varo::ParamValue::Values(a, values), varo::ParamValue::Values(b, 4)};
        varo::ParamValue* args[2] = {&lists[0], &lists[1]};
        return callback(bullet, args, 2);
    };
    auto count = [&] {
        uint32_t n = 0;
        for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) n += obj.handle != 0 ? 1 : 0;
        return n;
    };
    EXPECT_FALSE(call(shot, 2));
    EXPECT_FALSE(call(0, 3));
    EXPECT_EQ(count(), 1u);
    EXPECT_TRUE(call(shot, 3));
    ASSERT_EQ(count(), 2u);
    const ARMY_CMD_OBJ& made = data->cmdObjs.objs[1];
    EXPECT_EQ(made.cmdId, hit.cmdId);
    EXPECT_EQ(made.def, &hit);
    EXPECT_FLOAT_EQ(made.value, 7.0f);
    EXPECT_FLOAT_EQ(made.position.x, 4.0f);
    EXPECT_FLOAT_EQ(made.position.z, -2.0f);
    EXPECT_FLOAT_EQ(made.yaw, 1.5f);
    EXPECT_FLOAT_EQ(made.hitDelay, 0.2f);
    EXPECT_EQ(made.source.handle, source.handle);
    EXPECT_EQ(made.target.handle, info.target.handle);
    EXPECT_EQ(made.hitEnabled, 0);

    EXPECT_TRUE(call(shot + 0x10000u, 3));  // a stale handle
    record.linkedCmd = nullptr;
    EXPECT_TRUE(call(shot, 3));  // nothing linked
    EXPECT_EQ(count(), 2u);
    EXPECT_TRUE(callback(nullptr, nullptr, 0));
}

// A command object's hit shape touching bodies: a plain soldier gives its unit with the soldier as
// the body hit, at the contact point; a special soldier itself with its part; a part index of 8 or
// more, a downed part, a giant whose troop still has units and a paused battle give nothing; a
// group-wide command hits each member unit of the troop; a gimmick is hit, but not by its own shot
// (which it fires while it stands); a single-hit object ends at its first body while one with an
// interval lives on, and a kept cannon shot spawns its follow-up at once.
TEST_F(ArmyCmdTest, ACommandObjectsShapeTouchingBodiesGivesHitResultsAndEndsSingleHits) {
    data->run.hitResults = 1;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    ARMY_BTL_SOLDIER& touched = data->unitTable.soldiers[AddSoldier(5, 11) & 0xFFFFu];
    touched.unit = enemy.handle;
    enemy.group = AddArmyGroup(*data, 78, {}, 0.0f);
    record.values.v31 = 5.0f;
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.def = &record;
    info.source = source;
    info.position = varo::TVector3(1.0f, 2.0f, 3.0f);
    auto spawn = [&] { return CreateArmyCmdObj(*data, nullptr, info); };
    auto body = [&](uint32_t flags, uint8_t part) {
        ArmyContactEntry e;
        e.owner = touched.handle;
        e.kindMask = kArmyColOwnerSoldier;
        e.flags = flags;
        e.partIndex = part;
        return e;
    };
    auto results = [&] {
        std::vector<ARMY_BTL_HIT_RESULT_INFO> out(data->hitResults.list.begin(), data->hitResults.list.end());
        for (const ARMY_BTL_HIT_RESULT_INFO& r : out) data->hitResults.list.RemoveByKey(r.key);
        return out;
    };
    const varo::TVector3 contact(7.0f, 0.5f, -1.0f);

    uint32_t shot = spawn();
    OnArmyCmdObjContact(*data, shot, body(0, 0), &contact);
    std::vector<ARMY_BTL_HIT_RESULT_INFO> got = results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target.kind, kArmyActorUnit);
    EXPECT_EQ(got[0].target.handle, enemy.handle);
    EXPECT_EQ(got[0].target.objHandle, data->charas[11].objHandle);
    EXPECT_EQ(got[0].bodySoldier, touched.handle);
    EXPECT_EQ(got[0].hitId, shot);
    EXPECT_FLOAT_EQ(got[0].position[0], 7.0f);
    EXPECT_EQ(data->cmdObjs.objs[shot & 0xFFFFu].state, 2u);  // no interval: one body and it ends
    UpdateArmyCmdObjs(*data, 0.0f);
    OnArmyCmdObjContact(*data, shot, body(0, 0), &contact);  // an ended object hits nothing
    EXPECT_TRUE(results().empty());

    // A special soldier by its part shape, without a contact point: the object's place.
    record.values.v32 = 0.5f;
    touched.flags = 0x08;
    for (uint32_t part : {2u, 3u}) touched.parts[part].active = 1;
    shot = spawn();
    OnArmyCmdObjContact(*data, shot, body(kArmyColEntryPart, 3), nullptr);
    got = results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target.kind, kArmyActorSoldier);
    EXPECT_EQ(got[0].target.part, 3u);
    EXPECT_EQ(got[0].touchFlag, 1);
    EXPECT_FLOAT_EQ(got[0].position[2], 3.0f);
    EXPECT_EQ(data->cmdObjs.objs[shot & 0xFFFFu].state, 1u);  // with an interval it lives on

    // Touches that give nothing.
    touched.parts[2].active = 0;  // a part that is down
    OnArmyCmdObjContact(*data, shot, body(kArmyColEntryPart, 8), nullptr);
    OnArmyCmdObjContact(*data, shot, body(kArmyColEntryPart, 2), nullptr);
    touched.giant = 1;
    GetArmyTroop(*data, enemy.group)->memberCount = 1;
    OnArmyCmdObjContact(*data, shot, body(0, 0), nullptr);
    touched.giant = 0;
    data->m_paused = 1;
    OnArmyCmdObjContact(*data, shot, body(0, 0), nullptr);
    data->m_paused = 0;
    EXPECT_TRUE(results().empty());

    // Group-wide: each member unit of a kind-2 troop, part 8, at the origin.
    ARMY_BTL_GROUP& troop = *GetArmyTroop(*data, enemy.group);
    troop.kind = 2;
    troop.members[0] = enemy.handle;
    troop.members[1] = MakeEnemyUnit(*data, 3).handle;
    record.values.v8 = 6;
    OnArmyCmdObjContact(*data, shot, body(0, 0), &contact);
    got = results();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].target.handle, troop.members[1]);
    EXPECT_EQ(got[1].target.part, 8u);
    EXPECT_FLOAT_EQ(got[1].position[0], 0.0f);
    record.values.v8 = 0;

    // A gimmick's body gives the gimmick with its map object, except to its own shot.
    ARMY_BTL_GIMMICK& gate = data->gimmicks.records[2];
    gate.handle = ArmyGimmickHandle::Make(1, 2);
    gate.mapObject = 0x4242;
    data->gimmicks.highWater = 3;
    ArmyContactEntry gateBody;
    gateBody.owner = gate.handle;
    gateBody.kindMask = kArmyColOwnerGimmick;
    OnArmyCmdObjContact(*data, shot, gateBody, nullptr);
    got = results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target.kind, kArmyActorGimmick);
    EXPECT_EQ(got[0].target.objHandle, 0x4242u);
    ARMY_CMD_OBJ_CREATE_INFO gateShot = info;
    gateShot.source = ARMY_CMD_ACTOR_REF{gate.handle, 0, kArmyActorGimmick, 8};
    const uint32_t own = CreateArmyCmdObj(*data, nullptr, gateShot);
    ASSERT_NE(own, 0u);
    OnArmyCmdObjContact(*data, own, gateBody, nullptr);
    EXPECT_TRUE(results().empty());
    gate.destroyed = 1;  // a fallen gimmick fires nothing
    EXPECT_EQ(CreateArmyCmdObj(*data, nullptr, gateShot), 0u);

    // A kept cannon shot with a visual spawns its linked hit at the first contact and lives on.
    ArmyCmdRecord hit{};
    hit.cmdId = "cmd_cannon_hit"_h;
    hit.values.v31 = 1.0f;
    record.linkedCmd = &hit;
    record.values.v32 = 0.0f;
    info.cmdId = "cmd_cannon"_h;
    shot = spawn();
    ARMY_CMD_OBJ& cannon = data->cmdObjs.objs[shot & 0xFFFFu];
    cannon.visual = 1;
    cannon.keep = 1;
    OnArmyCmdObjContact(*data, shot, body(0, 0), &contact);
    EXPECT_EQ(cannon.state, 1u);
    uint32_t followUps = 0;
    for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) followUps += obj.handle != 0 && obj.def == &hit ? 1 : 0;
    EXPECT_EQ(followUps, 1u);
}

// A follow-up hit marked due is spawned by the battle's next frame, once, and only while the
// battle runs; one named by an effect's hit is spawned where the effect hit.
TEST_F(ArmyCmdTest, PendingAndEffectNamedFollowUpHitsAreSpawned) {
    ArmyCmdRecord hit{};
    hit.cmdId = "cmd_magic_hit"_h;
    hit.values.v31 = 1.0f;
    record.linkedCmd = &hit;
    record.values.v31 = 5.0f;
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.def = &record;
    info.source = source;
    const uint32_t shot = CreateArmyCmdObj(*data, nullptr, info);
    ASSERT_NE(shot, 0u);
    data->cmdObjs.objs[shot & 0xFFFFu].hitPending = 1;
    auto followUps = [&] {
        uint32_t n = 0;
        for (const ARMY_CMD_OBJ& obj : data->cmdObjs.objs) n += obj.handle != 0 && obj.def == &hit ? 1 : 0;
        return n;
    };
    data->cmdObjs.running = 0;
    FlushArmyCmdObjHits(*data);
    EXPECT_EQ(followUps(), 0u);
    UpdateArmyBattleManager(kCmdDt);
    UpdateArmyBattleManager(kCmdDt);
    EXPECT_EQ(followUps(), 1u);
    EXPECT_EQ(data->cmdObjs.objs[shot & 0xFFFFu].hitPending, 0);

    // An effect's hit names the shot: the follow-up stands at the effect's hit point, turned by
    // its rotation (a quarter turn about the vertical axis); a stale handle spawns nothing.
    CArmyHitCmdObj node;
    node.m_commandId = shot;
    node.m_vector = varo::TVector3(3.0f, 0.0f, 8.0f);
    node.m_rotation = varo::TVector4(0.0f, std::sin(0.785398f), 0.0f, std::cos(0.785398f));
    const uint32_t made = SpawnArmyHitCmdFromEffect(*data, node);
    ASSERT_NE(made, 0u);
    const ARMY_CMD_OBJ& placed = data->cmdObjs.objs[made & 0xFFFFu];
    EXPECT_EQ(placed.def, &hit);
    EXPECT_FLOAT_EQ(placed.position.z, 8.0f);
    EXPECT_NEAR(placed.yaw, 1.570796f, 1e-4f);
    node.m_commandId = shot + 0x10000u;
    EXPECT_EQ(SpawnArmyHitCmdFromEffect(*data, node), 0u);
    // The battle's ground beams reach it through the army battle view.
    const IArmyBattleView* view = Seam<IArmyBattleView>::Get();
    ASSERT_NE(view, nullptr);
    node.m_commandId = shot;
    const uint32_t viaView = view->SpawnHitCmdFromEffect(node);
    ASSERT_NE(viaView, 0u);
    EXPECT_EQ(data->cmdObjs.objs[viaView & 0xFFFFu].def, &hit);
}

TEST_F(ArmyCmdTest, AnAllyCrossingIntoDangerIsAnnouncedOnceAndAFallenEnemyLeaderEarnsAVoice) {
    InitInfoQueues(*world);
    unit->sideFlags = 0x01;
    data->run.hitResults = 1;
    ARMY_BTL_UNIT& ally = data->unitTable.units[4];
    ally.handle = ArmySlotHandle::Make(1, 4).value;
    ally.sideFlags = 0x01;
    ally.hp = 30.0f;
    ally.maxHp = 100.0f;
    ally.nameId = 0x77;
    record.values.v5 = 1;
    record.values.v6 = 2;
    auto hit = [&](ARMY_BTL_UNIT& target, float power) {
        ARMY_HIT_REPORT report;
        report.hitId = 0x30001 + static_cast<uint32_t>(target.hp);
        report.attacker = source;
        report.cmdRecord = &record;
        report.power = power;
        report.target = ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorUnit, 8};
        ASSERT_NE(AddArmyHitResult(*data, report), 0u);
        UpdateArmyHitResults(*data);
    };
    InfoQueue& log = world->GetInfoQueue(kInfoQueueAnnounceLog);
    hit(ally, 10.0f);  // 30% to 20%: into danger
    EXPECT_EQ(GetWaitingInfoMessageCount(log), 1u);
    hit(ally, 5.0f);  // still in danger: no second message
    EXPECT_EQ(GetWaitingInfoMessageCount(log), 1u);
    ARMY_BTL_UNIT& leader = MakeEnemyUnit(*data, 2);
    leader.leader = 1;
    hit(leader, 50.0f);
    EXPECT_EQ(unit->defeatVoice, 0);
    hit(leader, 60.0f);
    EXPECT_EQ(leader.dead, 1);
    EXPECT_TRUE(unit->defeatVoice == 1 || unit->defeatVoice == 2);
}

class ArmyHitEffectTest : public ArmyCmdTest {
protected:
    void SetUp() override {
        ArmyCmdTest::SetUp();
        unit->sideFlags = 0x01;
        data->run.hitResults = 1;
        for (uint32_t i = 0; i < 4; ++i) {
            defaults[i].phases[0].value = static_cast<int32_t>(kMelee + i);
            data->m_defaultHitEffects[i] = &defaults[i];
        }
        enemy = &MakeEnemyUnit(*data, 2);
        for (uint32_t k = 0; k < 2; ++k) {
            ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[20 + k];
            s.handle = ArmySlotHandle::Make(1, 20 + k).value;
            s.unit = enemy->handle;
            enemy->soldiers[k] = s.handle;
        }
        record.values.v5 = 1;
        record.values.v6 = 2;
    }
    ARMY_BTL_SOLDIER& EnemySoldier(uint32_t k) { return data->unitTable.soldiers[20 + k]; }
    void Add(uint32_t bodySoldier, uint32_t hitId = 0x40001) {
        ARMY_HIT_REPORT report;
        report.hitId = hitId;
        report.attacker = source;
        report.cmdRecord = &record;
        report.power = 1.0f;
        report.target = ARMY_CMD_ACTOR_REF{enemy->handle, 0, kArmyActorUnit, 8};
        report.bodySoldier = bodySoldier;
        report.position = {0.0f, 1.0f, 5.0f};
        ASSERT_NE(AddArmyHitResult(*data, report), 0u);
    }
    std::vector<uint32_t> PlayedIds() const {
        std::vector<uint32_t> ids;
        for (const auto& p : fx.plays) ids.push_back(p.effectId);
        return ids;
    }
    static constexpr uint32_t kMelee = 0x900, kCritical = 0x901, kHit = 0x902, kOwn = 0x9FF;
    ArmyHitEffects fx;
    ArmyCmdEffectDefine defaults[4]{};
    ARMY_BTL_UNIT* enemy = nullptr;
};

TEST_F(ArmyHitEffectTest, TheHitChoosesMeleeOwnCriticalOrPlainEffect) {
    ArmyCmdEffectDefine own{};
    own.phases[0].value = static_cast<int32_t>(kOwn);
    struct Case {
        uint8_t objKind;
        bool ownEffect;
        uint8_t attackerType, targetType;  // spear over sword: the type advantage
        uint8_t mode;
        uint32_t expected;
    };
    const Case cases[] = {
        {7, true, 0, 0, 2, kMelee},  // melee shows the melee default even with its own effect
        {0, true, 0, 0, 2, kOwn},
        {0, false, 0, 0, 2, kHit},
        {0, false, 2, 1, 0, kCritical},  // the formula's type advantage
        {0, false, 1, 2, 0, kHit},  // a disadvantage is no advantage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fx.plays.clear();
        fx.fades.clear();
        EnemySoldier(0).hitEffect = 0;
        enemy->liveHitEffects = 0;
        record.values.v2 = c.objKind;
        record.values.v6 = c.mode;
        unit->type = c.attackerType;
        enemy->type = c.targetType;
        enemy->hp = 100.0f;
        record.effect = c.ownEffect ? &own : nullptr;
        Add(EnemySoldier(0).handle);
        UpdateArmyHitResults(*data);
        ASSERT_EQ(PlayedIds(), std::vector<uint32_t>{c.expected});
        EXPECT_FLOAT_EQ(fx.plays[0].position.z, 5.0f);
        const float scale = c.objKind == 7 ? GetArmyBattleGlobalParam().meleeEffScale : 1.0f;
        EXPECT_FLOAT_EQ(fx.plays[0].scale.x, scale);
        // A melee effect runs for its loop time; the command's own takes no soldier slot.
        EXPECT_EQ(fx.fades.size(), c.objKind == 7 ? 1u : 0u);
        EXPECT_EQ(EnemySoldier(0).hitEffect != 0, c.expected != kOwn);
    }
}

TEST_F(ArmyHitEffectTest, ADefaultEffectShowsOncePerFrameOnASoldierWithoutOneWithinItsUnitsCap) {
    // Two hits of one frame: the attacking unit shows the plain effect once.
    Add(EnemySoldier(0).handle, 0x40001);
    Add(EnemySoldier(1).handle, 0x40002);
    UpdateArmyHitResults(*data);
    ASSERT_EQ(PlayedIds(), std::vector<uint32_t>{kHit});
    EXPECT_NE(EnemySoldier(0).hitEffect, 0u);
    EXPECT_EQ(EnemySoldier(1).hitEffect, 0u);
    EXPECT_EQ(enemy->liveHitEffects, 1u);
    // The next frame: the soldier still showing one gets none, the other one does.
    Add(EnemySoldier(0).handle);
    UpdateArmyHitResults(*data);
    EXPECT_EQ(fx.plays.size(), 1u);
    Add(EnemySoldier(1).handle);
    UpdateArmyHitResults(*data);
    EXPECT_EQ(fx.plays.size(), 2u);
    EXPECT_NE(EnemySoldier(1).hitEffect, 0u);
    // A unit at the cap shows no more.
    EnemySoldier(0).hitEffect = 0;
    enemy->liveHitEffects = GetArmyBattleGlobalParam().unitHitEffectMaxNum;
    Add(EnemySoldier(0).handle);
    UpdateArmyHitResults(*data);
    EXPECT_EQ(fx.plays.size(), 2u);
}

TEST_F(ArmyHitEffectTest, TheTroopUpdateCountsRunningHitEffectsAndFreesEndedOnes) {
    const uint32_t group = AddArmyGroup(*data, 79, {}, 0.0f);
    ARMY_BTL_GROUP* troop = GetArmyTroop(*data, group);
    troop->side = 0x04;
    troop->members[0] = enemy->handle;
    enemy->group = group;
    data->unitTable.running = 1;
    Add(EnemySoldier(0).handle);
    UpdateArmyHitResults(*data);
    ASSERT_NE(EnemySoldier(0).hitEffect, 0u);
    enemy->liveHitEffects = 3;
    UpdateArmyTroops(*data, kCmdDt);
    EXPECT_EQ(enemy->liveHitEffects, 1u);
    EXPECT_NE(EnemySoldier(0).hitEffect, 0u);
    fx.EndAll();
    UpdateArmyTroops(*data, kCmdDt);
    EXPECT_EQ(enemy->liveHitEffects, 0u);
    EXPECT_EQ(EnemySoldier(0).hitEffect, 0u);
}

// A unit with a core: a hit on the touched soldier's active core part does full damage and shows
// the critical effect; any other hit on it a share of the damage and the guard effect.
TEST_F(ArmyHitEffectTest, AUnitWithACoreTakesFullDamageOnlyOnTheCore) {
    enemy->core = 1;
    ARMY_BTL_SOLDIER& giant = EnemySoldier(0);
    giant.parts[0] = ARMY_SOLDIER_PART{1, kArmyCorePartId, {}};
    giant.parts[1] = ARMY_SOLDIER_PART{1, "hit_arm01"_h, {}};
    giant.parts[2] = ARMY_SOLDIER_PART{0, kArmyCorePartId, {}};  // a core switched off
    const float share = GetArmyBattleGlobalParam().noCoreDamagePer * 0.01f;
    struct Case {
        uint8_t kind;
        uint32_t part;
        float damage;
        uint32_t effect;
    };
    const Case cases[] = {
        {kArmyActorSoldier, 0, 20.0f, kCritical},
        {kArmyActorSoldier, 1, 20.0f * share, kMelee + 3},
        {kArmyActorSoldier, 2, 20.0f * share, kMelee + 3},
        {kArmyActorSoldier, 8, 20.0f * share, kMelee + 3},
        {kArmyActorUnit, 8, 20.0f * share, kMelee + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        fx.plays.clear();
        giant.hitEffect = 0;
        enemy->liveHitEffects = 0;
        enemy->hp = 100.0f;
        ARMY_HIT_REPORT report;
        report.hitId = 0x50001 + c.part;
        report.attacker = source;
        report.cmdRecord = &record;
        report.power = 20.0f;
        report.target = c.kind == kArmyActorSoldier ? ARMY_CMD_ACTOR_REF{giant.handle, 0, kArmyActorSoldier, c.part}
                                                    : ARMY_CMD_ACTOR_REF{enemy->handle, 0, kArmyActorUnit, 8};
        report.bodySoldier = giant.handle;
        ASSERT_NE(AddArmyHitResult(*data, report), 0u);
        UpdateArmyHitResults(*data);
        EXPECT_FLOAT_EQ(100.0f - enemy->hp, c.damage);
        EXPECT_EQ(PlayedIds(), std::vector<uint32_t>{c.effect});
    }
    // Without a core every hit does full damage.
    enemy->core = 0;
    enemy->hp = 100.0f;
    Add(giant.handle, 0x50010);
    UpdateArmyHitResults(*data);
    EXPECT_FLOAT_EQ(enemy->hp, 99.0f);
}

// The knock-back of a command's hit: every figure of the unit is pushed away from the attacker (a
// little off the line) for the level's strength, less with distance; the action of the command
// plays; the unit then rests for the cooldown. The player's units are knocked back (and the
// player's figure pushed) only by a special figure's hit.
TEST_F(ArmyHitEffectTest, AKnockBackBlowsTheUnitsFiguresAwayAndRestsForTheCooldown) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    for (uint32_t k = 0; k < 2; ++k) {
        ARMY_BTL_CHARA& chara = data->charas[30 + k];
        chara.handle = ArmySlotHandle::Make(1, 30 + k).value;
        MAP_OBJECT_DESC desc;
        desc.name = "army_knocked";
        chara.objHandle = world->GetMapObjects().CreateMapObject(desc);
        world->GetMapObjects().FindMapObjectByHandle(chara.objHandle)->position = {0.0f, 0.0f, 4.0f};
        EnemySoldier(k).chara = chara.handle;
    }
    record.values.v35 = 2;  // knock-back level 2
    auto hit = [&](uint32_t hitId) {
        for (uint32_t k = 0; k < 2; ++k) data->charas[30 + k].request = ARMY_CHARA_MOTION_REQUEST{};
        enemy->hp = 100.0f;
        Add(EnemySoldier(0).handle, hitId);
        UpdateArmyHitResults(*data);
    };
    // A power above 0.2 falls off with distance (four away: to 60 %, not below 0.2); a weaker one
    // keeps its whole strength.
    CArmyBattleGlobalParam& tuned = GetArmyBattleGlobalParam();
    const float kept = tuned.nockBackPowerLv2;
    tuned.nockBackPowerLv2 = 1.0f;
    hit(0x60000);
    EXPECT_FLOAT_EQ(data->charas[30].request.duration, 0.6f);
    // The attacking unit's knock-back status (percent) makes it stronger.
    ArmyAddStatusParam grow{17u, 50.0f, 0.0f, 0.0f, 0, 1, 0};
    ArmyAddStatusRecord growRecord = OneParamStatus("army_status_knock_back_up"_h, grow);
    LoadStatuses(&growRecord, 1);
    unit->statusRecord = CreateUnitStatus(data->statuses, unit->handle);
    ASSERT_TRUE(AddUnitStatus(data->statuses, unit->statusRecord, ARMY_UNIT_STATUS_REQUEST{growRecord.id, 0, 0.0f, 0.0f}));
    enemy->knockBackCool = 0.0f;
    hit(0x6000F);
    EXPECT_FLOAT_EQ(data->charas[30].request.duration, 0.9f);
    RemoveAllStatusEntries(data->statuses, unit->statusRecord);
    UnloadStatuses();
    enemy->knockBackCool = 0.0f;
    tuned.nockBackPowerLv2 = kept;
    enemy->knockBackCool = 0.0f;
    hit(0x60001);
    const float strength = tuning.nockBackPowerLv2;
    for (uint32_t k = 0; k < 2; ++k) {
        const ARMY_CHARA_MOTION_REQUEST& r = data->charas[30 + k].request;
        EXPECT_EQ(r.kind, kArmyMotionKnockBack);
        EXPECT_FLOAT_EQ(r.duration, strength);
        // Away from the attacker (straight ahead along +Z), at most 15 degrees off.
        const float length = std::sqrt(r.vector[0] * r.vector[0] + r.vector[2] * r.vector[2]);
        ASSERT_GT(length, 0.0f);
        EXPECT_GE(r.vector[2] / length, std::cos(0.2618f) - 1e-5f);
    }
    EXPECT_FLOAT_EQ(enemy->knockBackCool, tuning.nockBackCoolTime);
    // Resting: no knock-back until the cooldown has run out.
    hit(0x60002);
    EXPECT_EQ(data->charas[30].request.kind, kArmyMotionNone);
    CountDownArmyUnitSkills(*data, tuning.nockBackCoolTime);
    hit(0x60003);
    EXPECT_EQ(data->charas[30].request.kind, kArmyMotionKnockBack);
    // A player's unit: not by an ordinary soldier; a special figure's hit knocks it back and,
    // with the command's push time, pushes the player's figure.
    enemy->sideFlags = 0x01;
    enemy->knockBackCool = 0.0f;
    record.values.v33 = 50.0f;
    hit(0x60004);
    EXPECT_EQ(data->charas[30].request.kind, kArmyMotionNone);
    EXPECT_EQ(data->player.m_push, 0);
    data->unitTable.soldiers[3].flags = 0x08;
    hit(0x60005);
    EXPECT_EQ(data->charas[30].request.kind, kArmyMotionKnockBack);
    EXPECT_EQ(data->player.m_push, 1);
    EXPECT_FLOAT_EQ(data->player.m_pushDuration, tuning.nockBackPowerLv2 * 50.0f * 0.01f);
    EXPECT_FLOAT_EQ(data->player.m_pushDir.z, 1.0f);
}

TEST_F(ArmyCmdTest, TheSpecialGaugeStopsAtAHundredAndTellsOnceWhenItFills) {
    AddSpecialGauge(*data, 95.0f);
    EXPECT_TRUE(Fired().empty());
    AddSpecialGauge(*data, 20.0f);
    EXPECT_EQ(data->m_specialGauge, 100.0f);
    AddSpecialGauge(*data, 5.0f);
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{kArmyTriggerSpecialGaugeFull, 0, 0}}));
    AddSpecialGauge(*data, -150.0f);
    EXPECT_EQ(data->m_specialGauge, 0.0f);
}

TEST_F(ArmyCmdTest, APlayerHitRaisesTheSpecialGaugeByTheGaugeRateResearch) {
    test::KingdomTables kingdom{root};
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"kc_rate", 1}});
    kingdom.AddAbility("ktech1102_01", nullptr, "kc_rate", 15);
    kingdom.Install();
    const uint32_t flag = "kc_rate"_h;
    SetGlobalBitFlag(&flag, 1);
    unit->sideFlags = 0x01;
    data->m_features[2] = 1;  // the shock command is open
    data->run.hitResults = 1;
    record.values.v5 = 1;
    record.values.v6 = 2;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    ARMY_HIT_REPORT report;
    report.hitId = 0x40001;
    report.attacker = source;
    report.cmdRecord = &record;
    report.power = 1.0f;
    report.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    ASSERT_NE(AddArmyHitResult(*data, report), 0u);
    UpdateArmyHitResults(*data);
    EXPECT_FLOAT_EQ(data->m_specialGauge, (100.0f + 15.0f) * GetArmyBattleGlobalParam().armySpGaugeIncVal * 0.01f);
}

// The player's plain attacks build the special gauge; a command of a higher attack form, one
// struck while a special command runs, or by a unit under the all-round advantage does not.
TEST_F(ArmyCmdTest, OnlyPlainAttacksOutsideASpecialCommandBuildTheSpecialGauge) {
    ArmyAddStatusParam param{13u, 1.0f, 0.0f, 0.0f, 0, 1, 0};
    ArmyAddStatusRecord advantage = OneParamStatus(52, param);
    LoadStatuses(&advantage, 1);
    unit->sideFlags = 0x01;
    unit->statusRecord = CreateUnitStatus(data->statuses, unit->handle);
    data->m_features[2] = 1;
    data->run.hitResults = 1;
    record.values.v5 = 1;
    record.values.v6 = 2;
    ARMY_BTL_UNIT& enemy = MakeEnemyUnit(*data, 2);
    const float step = GetArmyBattleGlobalParam().armySpGaugeIncVal;
    ASSERT_GT(step, 0.0f);
    uint32_t hitId = 0x41001;
    auto gained = [&](uint8_t form, uint32_t specialCmd) {
        record.values.v2 = form;
        data->player.m_specialCmd = specialCmd;
        SetSpecialGauge(*data, 0.0f);
        enemy.hp = 100.0f;
        ApplyHit(source, ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8}, 1.0f, hitId++);
        data->player.m_specialCmd = 0;
        return data->m_specialGauge;
    };
    EXPECT_FLOAT_EQ(gained(0, 0), step);
    EXPECT_FLOAT_EQ(gained(2, 0), step);
    EXPECT_FLOAT_EQ(gained(3, 0), 0.0f);
    EXPECT_FLOAT_EQ(gained(0, 0x10005), 0.0f);
    ASSERT_TRUE(AddUnitStatus(data->statuses, unit->statusRecord, ARMY_UNIT_STATUS_REQUEST{52, 0, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(gained(0, 0), 0.0f);
    UnloadStatuses();
}


// What the source's army character was asked to play.
std::vector<uint32_t> g_cmdActionMotions;
int32_t RecordCmdActionMotion(EaActPlayDesc* desc, EaActQueryState*, void*, void*) {
    g_cmdActionMotions.push_back(desc->motion);
    return 1;
}

// The source soldier's army character with a player on test action data ("prep", "exec" and the
// normal attack, each with its start, loop and end motions), stepped by the army frame.
class ArmyCmdActionTest : public ArmyCmdTest {
protected:
    void Install(float prepLoop, float execLoop) {
        ASSERT_TRUE(test::InstallArmyActionData(*data, "armyCommonAct"_h,
                                                {{"prep", prepLoop, "ps", "pl", "pe"},
                                                 {"exec", execLoop, "xs", "xl", "xe"},
                                                 {"通常攻撃", 1.0f}},
                                                acts));
        EaActStartDesc desc;
        desc.dataId = "armyCommonAct"_h;
        desc.play = &RecordCmdActionMotion;
        chara = &data->charas[9];
        chara->actionPlayer = data->charaActions.FindOrAddEaActData(desc);
        ASSERT_NE(chara->actionPlayer, 0u);
        record.values.v22 = "prep"_h;
        record.values.v23 = "exec"_h;
        g_cmdActionMotions.clear();
    }
    void TearDown() override {
        ArmyCmdTest::TearDown();
        acts.Release();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) UpdateArmyBattleManager(kCmdDt);
    }
    std::vector<uint32_t> Motions(std::initializer_list<const char*> names) {
        std::vector<uint32_t> out;
        for (const char* name : names) out.push_back(varo::HashName(name));
        return out;
    }

    RES_EA_ACT_DATA acts;
    ARMY_BTL_CHARA* chara = nullptr;
};

// Skipping the prepare cancels the prepare action: it leaves through its end motion and the
// queued execute action follows it as the command's action, which the command waits out: through
// its loop time when the record gives one, else (its loop would be open) it is asked to end.
TEST_F(ArmyCmdActionTest, ASkippedPrepareEndsItsActionBeforeTheQueuedOneTakesOver) {
    Install(10.0f, 10.0f);
    for (const float execTime : {0.3f, 0.0f}) {
        SCOPED_TRACE(execTime);
        g_cmdActionMotions.clear();
        record.values.v28 = execTime;
        record.values.f40 = 1;  // the soldier waits for the prepare action's loop
        ARMY_BTL_SOLDIER& s = *GetArmySoldier(*data, soldier);
        const uint32_t cmd = Create(&record);
        Frames(2);
        EXPECT_EQ(s.prepareFlag, 0);  // the prepare action was only starting
        Frames(1);
        EXPECT_EQ(s.prepareFlag, 1);
        EXPECT_EQ(GetArmyCharaRouteState(*data, chara->handle), 1u);
        EXPECT_EQ(GetArmyCmdState(data->cmdPool, cmd), kArmyCmdPrepare);
        const uint32_t queued = ArmyCmdSlot(data->cmdPool, cmd)->nextAction;
        ASSERT_NE(queued, 0u);
        s.prepareSkip = 1;
        Frames(2);
        EXPECT_EQ(s.prepareFlag, 0);
        EXPECT_EQ(ArmyCmdSlot(data->cmdPool, cmd)->actionInstance, queued);
        EXPECT_EQ(g_cmdActionMotions, Motions({"ps", "pl", "pe", "xs"}));
        Frames(3);
        EXPECT_EQ(g_cmdActionMotions.back(), varo::HashName(execTime > 0.0f ? "xl" : "xe"));
        for (int i = 0; i < 20 && IsArmyCmdRunning(data->cmdPool, cmd); ++i) Frames(1);
        EXPECT_FALSE(IsArmyCmdRunning(data->cmdPool, cmd));
        EXPECT_EQ(g_cmdActionMotions, Motions({"ps", "pl", "pe", "xs", "xl", "xe"}));
    }
}

// A prepare action that ended by itself has handed the player to the queued action, whose loop is
// open without an execute time: the prepare's end cancels it, so it plays through and the command
// finishes instead of waiting for ever.
TEST_F(ArmyCmdActionTest, APrepareThatEndedByItselfCancelsTheQueuedActionsOpenLoop) {
    Install(0.15f, 10.0f);
    const uint32_t cmd = Create(&record);
    for (int i = 0; i < 20 && IsArmyCmdRunning(data->cmdPool, cmd); ++i) Frames(1);
    EXPECT_FALSE(IsArmyCmdRunning(data->cmdPool, cmd));
    EXPECT_EQ(g_cmdActionMotions, Motions({"ps", "pl", "pe", "xs", "xl", "xe"}));
}

// The soldier's pass raises its unit's request A while its character plays or has queued the
// normal attack; the action services do nothing for an absent character or an idle player.
TEST_F(ArmyCmdActionTest, TheNormalAttackRaisesTheUnitsRequestA) {
    Install(1.0f, 1.0f);
    ARMY_BTL_SOLDIER& s = *GetArmySoldier(*data, soldier);
    EXPECT_EQ(GetArmyCharaRouteState(*data, chara->handle), 3u);
    EXPECT_FALSE(CancelArmyCharaAction(*data, chara->handle));
    FinishArmySoldierPass(*data, s, *unit);
    EXPECT_EQ(unit->passRequests[0], 0);
    const uint32_t attack = "通常攻撃"_h;
    const struct {
        const char* what;
        uint32_t main;
        uint32_t queued;
        uint8_t raised;
    } cases[] = {
        {"playing", attack, 0, 1},
        {"queued behind another", "prep"_h, attack, 1},
        {"another action", "exec"_h, "prep"_h, 0},
    };
    for (const auto& c : cases) {
        EA_ACT_PLAYER* player = data->charaActions.FindPlayer(chara->actionPlayer);
        RestartEaAct(player, false);
        ASSERT_NE(PlayArmyCharaAction(*data, nullptr, chara->handle, ARMY_CHARA_ACTION{c.main, -1.0f, 0}), 0u) << c.what;
        if (c.queued != 0) ASSERT_NE(StartArmyCharaActionOnce(*data, nullptr, chara->handle, ARMY_CHARA_ACTION{c.queued, -1.0f, 0}), 0u);
        unit->passRequests[0] = 0;
        FinishArmySoldierPass(*data, s, *unit);
        EXPECT_EQ(unit->passRequests[0], c.raised) << c.what;
    }
    EXPECT_TRUE(CancelArmyCharaAction(*data, chara->handle));
    EXPECT_FALSE(IsArmyCharaActionCurrent(*data, 0, attack));
    EXPECT_FALSE(CancelArmyCharaAction(*data, 0));
    EXPECT_EQ(GetArmyCharaRouteState(*data, 0), 3u);
}

}  // namespace
}  // namespace vesk
