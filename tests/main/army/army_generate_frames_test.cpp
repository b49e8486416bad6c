// The sample mission's enemy forces over the program's frames: once the fight starts, each of
// its two generations sends its troop with its one unit, whose soldiers stand on the field played
// by figures of the mission's characters, and the battle counts them as the enemy units it had. A
// soldier's own target holds it for its time; a troop released by hand ends its generation. A
// unit's call for help (the sample's "cmd_army_sample_call") summons a troop through its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/search_list.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_generate.h"
#include "game/army/army_groups.h"
#include "game/army/army_scene_host.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_units.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/object_effects.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyGenerateFrames : public ProgramFrames {
public:
    ArmyGenerateFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyGenerateFrames, TheSampleMissionsEnemyTroopsStandWithTheirUnitsInTheFight) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    // One unit of the player's stands (as a troop would) while the fight's frames are looked at.
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // "gen_a" sends a sword unit led by the raider, "gen_second" a spear unit led by the pikeman.
    const std::pair<uint32_t, uint32_t> troops[] = {{"gen_a"_h, "para_test_raider"_h},
                                                    {"gen_second"_h, "para_test_pikeman"_h}};
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& [genId, chara] : troops)
                if (vesk::FindArmyTroopById(*data, genId) == nullptr) return false;
            return true;
        },
        "the mission's troops"));
    for (const auto& [genId, chara] : troops) {
        SCOPED_TRACE(genId);
        const vesk::ARMY_BTL_GROUP* group = vesk::FindArmyTroopById(*data, genId);
        EXPECT_EQ(group->side, 0x04);
        EXPECT_EQ(group->kind, 1);
        EXPECT_EQ(group->memberCount, 1);
        const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(*data, group->members[0]);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->charaParamId, chara);
        EXPECT_EQ(unit->group, group->handle);
        EXPECT_EQ(unit->dead, 0);
        EXPECT_GT(unit->maxHp, 0.0f);
        ASSERT_GT(unit->soldierSteps, 0);
        for (uint32_t i = 0; i < unit->soldierSteps; ++i) {
            const vesk::ARMY_BTL_SOLDIER* soldier = vesk::GetArmySoldier(*data, unit->soldiers[i]);
            ASSERT_NE(soldier, nullptr) << i;
            EXPECT_NE(vesk::FindArmyChara(*data, soldier->chara), nullptr) << i;
        }
    }
    // The figures of the mission's characters load and stand; the troops' frame counted the two
    // units as standing together.
    auto leaderFigure = [&](uint32_t genId) -> const vesk::ARMY_BTL_CHARA* {
        const vesk::ARMY_BTL_GROUP* group = vesk::FindArmyTroopById(*data, genId);
        const vesk::ARMY_BTL_UNIT* unit = group != nullptr ? vesk::GetArmyUnit(*data, group->members[0]) : nullptr;
        const vesk::ARMY_BTL_SOLDIER* leader = unit != nullptr ? vesk::GetArmySoldier(*data, unit->soldiers[0]) : nullptr;
        return leader != nullptr ? vesk::FindArmyChara(*data, leader->chara) : nullptr;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& [genId, chara] : troops) {
                const vesk::ARMY_BTL_CHARA* figure = leaderFigure(genId);
                if (figure == nullptr || figure->loaded == 0) return false;
            }
            return true;
        },
        "the leaders' figures' load"));
    for (const auto& [genId, chara] : troops) {
        SCOPED_TRACE(genId);
        EXPECT_EQ(leaderFigure(genId)->inert, 0);
        EXPECT_EQ(leaderFigure(genId)->ready, 1);
    }
    EXPECT_EQ(army.m_mostEnemyUnits, 2u);

    // A target of the raider's own (the pikeman's unit) holds it for its time, counted down by the
    // frames' soldier steps; then it goes.
    vesk::ARMY_BTL_GROUP* raiders = vesk::FindArmyTroopById(*data, "gen_a"_h);
    const vesk::ARMY_BTL_GROUP* pikemen = vesk::FindArmyTroopById(*data, "gen_second"_h);
    vesk::ARMY_BTL_UNIT* raider = vesk::GetArmyUnit(*data, raiders->members[0]);
    vesk::ARMY_BTL_SOLDIER* leader = vesk::GetArmySoldier(*data, raider->soldiers[0]);
    ASSERT_NE(leader, nullptr);
    leader->target = vesk::ARMY_CMD_ACTOR_REF{pikemen->members[0], 0, vesk::kArmyActorUnit, 8};
    leader->hasTarget = 1;
    leader->targetTimer = 0.25f;
    Frames(2);
    EXPECT_EQ(leader->hasTarget, 1);
    EXPECT_LT(leader->targetTimer, 0.25f);
    ASSERT_TRUE(RunUntil([&] { return leader->hasTarget == 0; }, "the end of the raider's own target", 60));
    EXPECT_EQ(leader->target.handle, 0u);

    // Released by hand rather than beaten, the raiders' troop is counted off its generation,
    // which has no spawner: the next frames end it.
    ASSERT_NE(vesk::FindArmyGenerate(*data, "gen_a"_h), nullptr);
    vesk::ReleaseArmyTroop(*data, *raiders);
    ASSERT_TRUE(RunUntil([&] { return vesk::FindArmyGenerate(*data, "gen_a"_h) == nullptr; },
                         "the end of the raiders' generation", 10));

    // The mission's script ends the pikemen (sequence command 10418 with a reason): each of their
    // soldiers falls where it stands, the troop is marked with the reason, and the troops' frame
    // lets the unit and the troop go.
    vesk::ARMY_BTL_GROUP* spears = vesk::FindArmyTroopById(*data, "gen_second"_h);
    ASSERT_NE(spears, nullptr);
    const uint32_t spearsHandle = spears->handle;
    const vesk::ARMY_BTL_UNIT* spearUnit = vesk::GetArmyUnit(*data, spears->members[0]);
    ASSERT_NE(spearUnit, nullptr);
    std::vector<uint32_t> figures;
    for (const uint32_t soldier : spearUnit->soldiers)
        if (const vesk::ARMY_BTL_SOLDIER* s = vesk::GetArmySoldier(*data, soldier)) figures.push_back(s->chara);
    ASSERT_FALSE(figures.empty());
    vesk::test::SeqCommandHarness seq;
    EXPECT_EQ(
        seq.Run(vesk::seq_cmd::BreakArmyGroupCmd, {vesk::test::SeqUInt("gen_second"_h), vesk::test::SeqInt(3)}), 1);
    EXPECT_EQ(spears->destroyed, 1);
    EXPECT_EQ(spears->destroyReason, 3);
    for (const uint32_t figure : figures) {
        const vesk::ARMY_BTL_CHARA* chara = vesk::FindArmyChara(*data, figure);
        ASSERT_NE(chara, nullptr);
        EXPECT_EQ(chara->actionState, vesk::kArmyCharaBlownAway);
        EXPECT_EQ(chara->blowSecond, 1);
    }
    ASSERT_TRUE(RunUntil([&] { return vesk::GetArmyTroop(*data, spearsHandle) == nullptr; }, "the pikemen's end", 60));

    // The program as it was: no player unit, the battle over, the field in free movement.
    data->m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

// The raiders' leader calls for help with the sample's "cmd_army_sample_call": the raiders' AI
// script (the sample's "army_sample", given to their unit) hears of the command as it executes;
// as the command fires it shows its ground warning at the leader, and its added effect asks for a troop of one raider unit where the raiders stand, the frames'
// generation list builds it on the raiders' side, and the raiders' summons job ends with the
// effect's second.
TEST_F(ArmyGenerateFrames, AUnitsCallForHelpTellsItsScriptAndSummonsATroopOfItsSide) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
    ASSERT_TRUE(RunUntil([&] { return vesk::FindArmyTroopById(*data, "gen_a"_h) != nullptr; }, "the raiders"));
    const vesk::ARMY_BTL_GROUP* raiders = vesk::FindArmyTroopById(*data, "gen_a"_h);
    vesk::ARMY_BTL_UNIT* raider = vesk::GetArmyUnit(*data, raiders->members[0]);
    ASSERT_NE(raider, nullptr);
    ASSERT_TRUE(RunUntil([&] { return vesk::FindArmyChara(*data, vesk::GetArmySoldier(*data, raider->soldiers[0])->chara) != nullptr; },
                         "the raiders' leader's figure"));

    const char* script = "common/script/lua/army_battle/army_sample.lua.bin";
    const uint32_t slot = vesk::CreateArmyScript(data->scripts, &raider->scriptSlot, script,
                                                 static_cast<uint32_t>(std::strlen(script)));
    ASSERT_NE(slot, 0u);
    varo::LuaScriptSet& scripts = data->scripts.slots[slot & 0xFFFFu].scripts;
    ASSERT_TRUE(RunUntil([&] { return scripts.IsStarted(); }, "the raiders' script"));
    // What the script's coroutines saw (each runs on a sub-object of its own).
    auto seen = [&](const char* name) {
        uint32_t best = 0;
        for (uint32_t i = 0; i < varo::LuaScriptSet::kSubObjectCount; ++i) {
            lua_State* L = scripts.GetSub(i).GetState();
            if (L == nullptr) continue;
            lua_getglobal(L, name);
            if (lua_isnumber(L, -1)) best = std::max(best, static_cast<uint32_t>(lua_tonumber(L, -1)));
            lua_pop(L, 1);
        }
        return best;
    };

    const vesk::ArmyCmdRecord* call = vesk::FindArmyCmdRecord("cmd_army_sample_call"_h);
    ASSERT_NE(call, nullptr);
    ASSERT_EQ(call->values.addEffectCount, 1);
    ObjectMakingEffects warnings("frames_army_warning", varo::GetEffectController(), "ea05010"_h);
    EffectControllerScope effectScope(&warnings);
    vesk::ARMY_CMD_CREATE_INFO info;
    info.def = call;
    info.source = vesk::ARMY_CMD_ACTOR_REF{raider->soldiers[0], 0, vesk::kArmyActorSoldier, 8};
    const uint32_t cmd = vesk::CreateArmyCmd(*data, nullptr, info, 0);
    ASSERT_NE(cmd, 0u);
    ASSERT_TRUE(RunUntil([&] { return warnings.made != 0; }, "the call's ground warning"));
    ASSERT_TRUE(RunUntil([&] { return seen("exe_count") != 0; }, "the script's ExeCmnd", 10));
    EXPECT_EQ(seen("exe_count"), 1u);
    EXPECT_EQ(seen("exe_cmd"), static_cast<uint32_t>("cmd_army_sample_call"_h));
    // Its calls ran to their end: nothing of it is busy. A named call reaches its main object;
    // a stale handle reaches nothing.
    EXPECT_FALSE(vesk::IsArmyScriptBusy(data->scripts));
    const varo::ScriptValue direct[4] = {varo::ScriptValue::Unsigned(0), varo::ScriptValue::Unsigned(7),
                                         varo::ScriptValue::Unsigned(0), varo::ScriptValue::None()};
    ASSERT_TRUE(vesk::CallArmyScriptFunction(data->scripts, slot, "ExeCmnd", direct));
    lua_State* mainState = scripts.GetMain().GetState();
    ASSERT_NE(mainState, nullptr);
    lua_getglobal(mainState, "exe_cmd");
    EXPECT_EQ(lua_tonumber(mainState, -1), 7.0);
    lua_pop(mainState, 1);
    EXPECT_FALSE(vesk::CallArmyScriptFunction(data->scripts, slot ^ 0x10000u, "ExeCmnd", direct));
    EXPECT_EQ(warnings.made, 1);
    const uint32_t warning = warnings.lastObject->GetSearchHandle();
    char name[32];
    std::snprintf(name, sizeof name, "add_gen%08x_%03u", cmd, 0u);
    const uint32_t summonId = CalcNameHash(name);
    ASSERT_TRUE(RunUntil([&] { return vesk::FindArmyTroopById(*data, summonId) != nullptr; }, "the summoned troop"));
    const vesk::ARMY_BTL_GROUP* summoned = vesk::FindArmyTroopById(*data, summonId);
    EXPECT_EQ(summoned->side, raiders->side);
    const vesk::ARMY_BTL_UNIT* helper = vesk::GetArmyUnit(*data, summoned->members[0]);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->charaParamId, static_cast<uint32_t>("para_test_raider"_h));
    EXPECT_EQ(raider->summoning, summonId);
    ASSERT_NE(vesk::FindPendingUnit(*data, raider->handle), nullptr);
    // The raider runs its job in a troop of its own, which merges back into the raiders.
    const uint32_t raidersHandle = raiders->handle;
    ASSERT_TRUE(RunUntil([&] { return raider->group != raidersHandle; }, "the raider off on its job"));
    const vesk::ARMY_BTL_GROUP* away = vesk::GetArmyTroop(*data, raider->group);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->mergeTarget, raidersHandle);
    EXPECT_EQ(away->summonOrder, 1);
    ASSERT_TRUE(RunUntil([&] { return raider->summoning == 0; }, "the end of the summons job", 120));
    EXPECT_EQ(vesk::FindPendingUnit(*data, raider->handle), nullptr);
    ASSERT_TRUE(RunUntil([&] { return raider->group == raidersHandle; }, "the raider back with the raiders"));
    EXPECT_NE(vesk::GetArmyTroop(*data, raidersHandle), nullptr);
    // The warning lives its second and goes.
    EXPECT_TRUE(RunUntil([&] { return varo::FindObjectBySearchHandle(warning) == nullptr; }, "the warning's end", 60));

    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

}  // namespace
}  // namespace varo::test
