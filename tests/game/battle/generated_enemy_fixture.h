// A field world with an enemy generate manager, a battle manager and a battle data table of the
// test's own, all published while the test runs and the previous ones given back after it, and
// the enemy of a generate slot spawned on the field.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk::test {

class GeneratedEnemyFixture : public FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        varo::SeedRandomChannels(11);
        generator = std::make_unique<EnemyGenerateManager>();
        previousGenerator = SetEnemyGenerateManager(generator.get());
        battle = std::make_unique<CBattleManager>();
        previousBattle = SetBattleManager(battle.get());
        previousTable = GetBtlCharaDataTable();
        table = std::make_unique<CBtlCharaDataTable>();
        SetBtlCharaDataTable(table.get());
    }
    void TearDown() override {
        generator->Reset();
        SetEnemyGenerateManager(previousGenerator);
        SetBattleManager(previousBattle);
        SetBtlCharaDataTable(previousTable);
        FieldWorldFixture::TearDown();
    }
    // Slot `slotId` of group `groupId` (both made here, the group of kind 1) with the parameter
    // and model at (x, 0, z) facing `yaw`, spawned and booked; its battle character's handle, 0
    // when any step failed.
    uint32_t SpawnGeneratedEnemy(uint32_t groupId, uint32_t slotId, uint32_t paramId, uint32_t baseId, float x,
                                 float z, float yaw) {
        if (generator->FindEncounter(groupId) == nullptr && generator->AddGenerateGroup(groupId, kGenerateGroupField) == nullptr)
            return 0;
        GENERATE_CHARA_INFO* slot = generator->AddGenerateChara(slotId, groupId);
        if (slot == nullptr) return 0;
        slot->charaParamId = paramId;
        slot->charaBaseId = baseId;
        slot->position[0] = x;
        slot->position[2] = z;
        slot->position[3] = yaw;
        const uint32_t object = generator->SpawnChara(slotId);
        if (object == 0) return 0;
        generator->MarkCharaSpawned(slotId, object);
        return generator->FindChara(slotId)->battleChara;
    }

    std::unique_ptr<EnemyGenerateManager> generator;
    std::unique_ptr<CBattleManager> battle;
    std::unique_ptr<CBtlCharaDataTable> table;

private:
    EnemyGenerateManager* previousGenerator = nullptr;
    CBattleManager* previousBattle = nullptr;
    CBtlCharaDataTable* previousTable = nullptr;
};

}  // namespace vesk::test
