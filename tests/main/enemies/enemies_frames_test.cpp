// The enemy generate manager in the running program: a battle scene's start stands the
// encounter's enemies around the battle centre as a formation group with its territory; in free
// movement a symbol near the leader is handed to the enemy status display each frame; a field
// enemy roams under the NPC controller, whose step follows it every frame, until it engages.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/game_data_container.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class EnemiesFrames : public test::ProgramFrames {
protected:
    EnemiesFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // Free movement on a field entered afresh; its leader, or null.
    const vesk::MapObject* EnterFreeMovement() {
        LeaveField();
        vesk::CSceneRpg* field = EnterField();
        if (field == nullptr) return nullptr;
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);
        Frames(2);
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        return world != nullptr ? vesk::FindControlledMember(*world) : nullptr;
    }
    // A group of the kind (at most one alive) whose one slot is ready with its enemy chosen, of
    // level 17, `dx` east of the leader. Null when the lists refuse them.
    vesk::GENERATE_CHARA_INFO* AddReadySlot(uint32_t groupId, uint32_t kind, uint32_t slotId,
                                            const vesk::MapObject& leader, float dx) {
        vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
        vesk::GENERATE_GROUP_INFO* group = enemies.AddGenerateGroup(groupId, kind);
        vesk::GENERATE_CHARA_INFO* slot = group != nullptr ? enemies.AddGenerateChara(slotId, groupId) : nullptr;
        if (slot == nullptr) return nullptr;
        group->maxAlive = 1;
        slot->state = vesk::kGenerateReady;
        slot->encountId = 1;  // chosen already
        slot->charaParamId = varo::ConstCrc32("para_enemy_slime");  // a battle enemy has its parameter
        slot->level = 17;
        slot->position[0] = leader.position.x + dx;
        slot->position[1] = leader.position.y;
        slot->position[2] = leader.position.z;
        return slot;
    }
};

TEST_F(EnemiesFrames, ABattleStartStandsTheEncountersEnemyAtTheBattleCentre) {
    constexpr uint32_t kEncounter = 0x5ECA;
    constexpr uint32_t kSlot = 0x5ECA01;
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    vesk::GENERATE_GROUP_INFO* group = enemies.AddGenerateGroup(kEncounter, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->maxAlive = 2;
    group->quota = 1;  // one enemy to defeat: the battle runs on
    vesk::GENERATE_CHARA_INFO* slot = enemies.AddGenerateChara(kSlot, kEncounter);
    ASSERT_NE(slot, nullptr);
    slot->state = vesk::kGenerateReady;
    slot->encountId = 1;  // chosen already
    slot->charaParamId = varo::ConstCrc32("para_enemy_slime");  // a battle enemy has its parameter
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    data->partyStatus.work.battle.encounterId = kEncounter;
    ChangeFieldState(*field, vesk::kFieldStateBattle);
    auto battle = [] { return static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h)); };
    for (int i = 0; i < 600 && (battle() == nullptr || battle()->m_machine.GetCurrentNumber() != vesk::kBattleMain);
         ++i) {
        Frames(1);
    }
    ASSERT_NE(battle(), nullptr);
    slot = enemies.FindChara(kSlot);
    group = enemies.FindEncounter(kEncounter);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, vesk::kGenerateGroupFormation);
    EXPECT_FLOAT_EQ(group->areaB.a, 24.0f);  // a land formation's territory
    EXPECT_NE(slot->state, vesk::kGenerateReady);  // it was spawned
    // Around the battle centre, where the encounter's territory stands.
    EXPECT_LT(std::hypot(slot->position[0] - group->areaB.x, slot->position[2] - group->areaB.z), 50.0f);
    // The engaged encounter's enemy fights: the running battle makes its battle character active
    // (it was stood up before its group was engaged).
    Frames(1);
    vesk::CBattleManager* manager = vesk::GetBattleManager();
    ASSERT_NE(manager, nullptr);
    const vesk::BtlCharaWork* fighter = manager->GetChara(slot->battleChara);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->active, 1);
    data->partyStatus.work.battle.encounterId = 0;
    enemies.DropGroup(kEncounter);
    LeaveField();
}

TEST_F(EnemiesFrames, ASymbolNearTheLeaderIsHandedToTheStatusDisplay) {
    constexpr uint32_t kGroup = 0x5EC5;
    constexpr uint32_t kSlot = 0x5EC501;
    const vesk::MapObject* leader = EnterFreeMovement();
    ASSERT_NE(leader, nullptr);
    const bool statusWasOpen = vesk::IsMenuScreenOpen(vesk::kCharaStatusMenuName);
    ASSERT_TRUE(vesk::OpenMenuScreen(vesk::kCharaStatusMenuName, 0));
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const uint8_t generation = enemies.generationEnabled;
    enemies.generationEnabled = 1;
    vesk::GENERATE_CHARA_INFO* slot = AddReadySlot(kGroup, vesk::kGenerateGroupSymbol, kSlot, *leader, 3.0f);
    ASSERT_NE(slot, nullptr);
    vesk::GENERATE_GROUP_INFO* group = enemies.FindEncounter(kGroup);
    group->appearByDistance = 1;
    group->areaB.x = leader->position.x;
    group->areaB.y = leader->position.y;
    group->areaB.z = leader->position.z;
    Frames(4);
    slot = enemies.FindChara(kSlot);
    ASSERT_NE(slot, nullptr);
    const vesk::CMenuCharaStatus* status = vesk::GetCharaStatusMenu();
    ASSERT_NE(status, nullptr);
    bool shown = false;
    for (uint32_t i = 0; i < status->statusCount; ++i) {
        const vesk::CMenuCharaStatus::STATUS_ENTRY& entry = status->statusEntries[i];
        if (entry.object == slot->fieldObject && slot->fieldObject != 0) shown = entry.level == 17;
    }
    EXPECT_TRUE(shown);
    enemies.DropGroup(kGroup);
    Frames(1);
    enemies.generationEnabled = generation;
    if (!statusWasOpen) vesk::CloseMenuScreen(vesk::kCharaStatusMenuName);
    LeaveField();
}

TEST_F(EnemiesFrames, AFieldEnemyRoamsUnderTheNpcControllerUntilItEngages) {
    constexpr uint32_t kGroup = 0x5EC6;
    constexpr uint32_t kSlot = 0x5EC601;
    const vesk::MapObject* leader = EnterFreeMovement();
    ASSERT_NE(leader, nullptr);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const uint8_t generation = enemies.generationEnabled;
    enemies.generationEnabled = 1;
    // Well out of its view of the party.
    vesk::GENERATE_CHARA_INFO* slot = AddReadySlot(kGroup, vesk::kGenerateGroupField, kSlot, *leader, 40.0f);
    ASSERT_NE(slot, nullptr);
    Frames(3);
    slot = enemies.FindChara(kSlot);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->state, vesk::kGenerateSpawned);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    const vesk::CNpcData* npc = npcs->FindNpcData(kSlot);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->mapObjectHandle, slot->fieldObject);
    EXPECT_EQ(npc->enemyEntry, 1);
    // The NPC step reads the enemy's own object every frame.
    vesk::MapObject* object = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(slot->fieldObject);
    ASSERT_NE(object, nullptr);
    object->position.z += 2.5f;
    Frames(1);
    npc = npcs->FindNpcData(kSlot);
    ASSERT_NE(npc, nullptr);
    EXPECT_FLOAT_EQ(npc->position.z, object->position.z);
    EXPECT_NE(npc->stateByte & vesk::kNpcEnabled, 0);
    // Engaged, it fights and stops roaming; out of the fight it roams again.
    ASSERT_TRUE(enemies.SetCharaActive(kSlot, true));
    Frames(1);
    npc = npcs->FindNpcData(kSlot);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->stateByte & vesk::kNpcEnabled, 0);
    ASSERT_TRUE(enemies.SetGroupActive(kGroup, false));
    Frames(1);
    npc = npcs->FindNpcData(kSlot);
    ASSERT_NE(npc, nullptr);
    EXPECT_NE(npc->stateByte & vesk::kNpcEnabled, 0);
    // Its removal takes the entry with it.
    enemies.DropGroup(kGroup);
    Frames(1);
    EXPECT_EQ(npcs->FindNpcData(kSlot), nullptr);
    enemies.generationEnabled = generation;
    LeaveField();
}

// A field enemy that sees the leader engages unless the leader's own level (its battle data's)
// stands too far above the enemy's.
TEST_F(EnemiesFrames, AFieldEnemyThatSeesTheLeaderEngagesUnlessTheLeaderOutlevelsIt) {
    constexpr uint32_t kGroup = 0x5EC7;
    constexpr uint32_t kSlot = 0x5EC701;
    const vesk::MapObject* leader = EnterFreeMovement();
    ASSERT_NE(leader, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    vesk::BtlCharaData* leaderData = nullptr;
    for (uint32_t i = 0; i < vesk::kFieldPartySlotCount; ++i) {
        const vesk::FieldPartySlot& member = world->GetFieldPartySlot(i);
        if (member.objectHandle == leader->handle) leaderData = table->GetBtlCharaData(member.battleDataHandle);
    }
    ASSERT_NE(leaderData, nullptr);
    const uint8_t leaderLevel = leaderData->level;
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const uint8_t generation = enemies.generationEnabled;
    enemies.generationEnabled = 1;
    // Three south of the leader, looking north at it.
    vesk::GENERATE_CHARA_INFO* slot = AddReadySlot(kGroup, vesk::kGenerateGroupField, kSlot, *leader, 0.0f);
    ASSERT_NE(slot, nullptr);
    slot->position[2] = leader->position.z - 3.0f;
    leaderData->level = 40;  // 40 - 4 is above 17
    auto active = [&] {
        const vesk::GENERATE_CHARA_INFO* s = enemies.FindChara(kSlot);
        return s != nullptr && s->active != 0;
    };
    Frames(30);
    ASSERT_NE(enemies.FindChara(kSlot), nullptr);
    ASSERT_EQ(enemies.FindChara(kSlot)->state, vesk::kGenerateSpawned);
    ASSERT_NE(vesk::GetNpcController()->FindNpcData(kSlot), nullptr);
    EXPECT_FALSE(active());
    leaderData->level = 1;
    for (int i = 0; i < 60 && !active(); ++i) Frames(1);
    EXPECT_TRUE(active());
    leaderData->level = leaderLevel;
    enemies.SetGroupActive(kGroup, false);
    enemies.DropGroup(kGroup);
    Frames(1);
    enemies.generationEnabled = generation;
    LeaveField();
}

}  // namespace
}  // namespace varo
