// An enemy's field object is made with the values its movement and body call for (masks and
// create flags), extras and symbols are marked, and a slot whose battle character still lives
// keeps it instead of registering a second one.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemy_generate_manager.h"
#include "engine/foundation/allocator.h"
#include "game/data/chara_tables.h"
#include "game/data/encount_config.h"
#include "game/data/map_config.h"
#include "game/map/random_dungeon_state.h"
#include "game/system/seam.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

class EnemySpawnTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        previousGenerator = SetEnemyGenerateManager(&generator);
        ASSERT_TRUE(battle->Init());
        ASSERT_NE(battle->AddEnemyChara(0, 0), 0u);  // the first record, as a battle's leader holds it
        previousBattle = SetBattleManager(battle.get());
        // Character bases {id, movement kind, collision class}.
        for (const auto& [id, movement, collision] : std::vector<std::tuple<uint32_t, uint8_t, uint8_t>>{
                 {700, 0, 0}, {701, 1, 3}, {702, 3, 0}, {703, 4, 0}}) {
            CHARA_BASE_INFO b{};
            b.charaId = id;
            b.value13 = movement;
            b.value14 = collision;
            bases.push_back(b);
        }
        auto* table = root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        table->m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
        table->MarkLoaded(nullptr, 0);
        generator.AddGenerateGroup(1, kGenerateGroupField);
        generator.AddGenerateGroup(2, kGenerateGroupSymbol);
    }
    void TearDown() override {
        generator.Reset();
        root.Unload(GameDataSlot::CharaBase);
        root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->ClearLists();
        SetBattleManager(previousBattle);
        SetEnemyGenerateManager(previousGenerator);
        FieldWorldFixture::TearDown();
    }
    // Spawns a new slot of the group with the model; its field object.
    const MapObject* Spawn(uint32_t slotId, uint32_t groupId, uint32_t model, uint8_t extra = 0, uint8_t spawnByte = 0) {
        GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(slotId, groupId);
        slot->charaBaseId = model;
        slot->extra = extra;
        slot->spawnBytes[0] = spawnByte;
        slot->position[0] = 4.0f;
        slot->position[2] = -2.0f;
        slot->position[3] = 0.5f;
        return world->GetMapObjects().FindMapObjectByHandle(generator.SpawnChara(slotId));
    }

    EnemyGenerateManager generator;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::vector<CHARA_BASE_INFO> bases;
    EnemyGenerateManager* previousGenerator = nullptr;
    CBattleManager* previousBattle = nullptr;
};

TEST_F(EnemySpawnTest, CreateValuesFollowMovementBodyAndSlot) {
    struct Case {
        uint32_t model;
        uint8_t extra, spawnByte;
        uint32_t mask2;
        uint8_t flags0, flags1, byte3;
    } cases[] = {
        {700, 0, 0, 512, 159, 114, 0},   // walks: the plain values
        {701, 0, 0, 897, 155, 114, 0},   // a large body
        {702, 1, 0, 0, 159, 50, 32},     // an extra
        {703, 0, 1, 0, 155, 18, 0},      // the slot's first spawn byte clears create flag 4
        {999, 0, 0, 512, 159, 114, 0},   // no base record: as movement kind 0
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        const MapObject* object = Spawn(++id, 1, c.model, c.extra, c.spawnByte);
        ASSERT_NE(object, nullptr) << c.model;
        EXPECT_EQ(object->kind, 11u);
        EXPECT_EQ(object->createWords[0], 896u);
        EXPECT_EQ(object->createWords[1], c.mask2) << c.model;
        EXPECT_EQ(object->createWords[2], 0u);
        EXPECT_EQ(object->createWords[4], c.extra != 0 ? 0u : 2u) << c.model;  // an extra's fights off the field
        EXPECT_EQ(object->flags0, c.flags0) << c.model;
        EXPECT_EQ(object->flags1, c.flags1) << c.model;
        EXPECT_EQ(object->createByte, c.byte3) << c.model;
        EXPECT_FLOAT_EQ(object->createValues[1], 1.0f);
        // Placed at its slot's point and facing, with the request that the model takes them.
        EXPECT_EQ(object->applyPosition, 1) << c.model;
        EXPECT_FLOAT_EQ(object->position.x, 4.0f);
        EXPECT_FLOAT_EQ(object->position.z, -2.0f);
        EXPECT_FLOAT_EQ(object->rotation.y, 0.5f);
    }
    const MapObject* symbol = Spawn(30, 2, 700);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->createWords[2], 1u);
    EXPECT_EQ(generator.FindChara(30)->battleChara, 0u);  // a symbol has no battle character
}

TEST_F(EnemySpawnTest, ASlotKeepsItsLiveBattleCharacter) {
    ASSERT_NE(Spawn(40, 1, 700), nullptr);
    GENERATE_CHARA_INFO* slot = generator.FindChara(40);
    const uint32_t chara = slot->battleChara;
    ASSERT_NE(battle->GetChara(chara), nullptr);
    const uint32_t enemies = battle->m_enemyCount;
    world->GetMapObjects().DeleteMapObject(slot->fieldObject);  // its object faded out and went
    slot->fieldObject = 0;
    ASSERT_NE(generator.SpawnChara(40), 0u);
    EXPECT_EQ(generator.FindChara(40)->battleChara, chara);
    EXPECT_EQ(battle->m_enemyCount, enemies);  // nothing registered twice
}

// The battle manager hands out its record 0 to an enemy too: the setters reach it there.
TEST_F(EnemySpawnTest, AnEnemyInRecordZeroTakesTheMirroredOptions) {
    ASSERT_TRUE(battle->DeleteChara(battle->m_charas[0].inUse));
    ASSERT_NE(Spawn(50, 1, 700), nullptr);
    const uint32_t chara = generator.FindChara(50)->battleChara;
    ASSERT_EQ(chara & 0xFFFFu, 0u);
    generator.SetCharaNoDeath(50, true);
    generator.SetCharaNoHpBar(50, true);
    EXPECT_EQ(battle->GetChara(chara)->cannotDie, 1);
    EXPECT_EQ(battle->GetChara(chara)->generateOptions.noHpBar, 1);
}

// A random dungeon's new danger level adds its value to every spawned enemy's level, kept within
// 1 to 255.
TEST_F(EnemySpawnTest, TheDangerLevelRaisesTheSpawnedEnemies) {
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = SetBtlCharaDataTable(&table);
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(60, 1);
    slot->charaBaseId = 700;
    slot->level = 5;
    ASSERT_NE(generator.SpawnChara(60), 0u);
    const BtlCharaData* data = table.GetBtlCharaData(battle->GetChara(slot->battleChara)->dataHandle);
    ASSERT_NE(data, nullptr);
    const IDungeonEnemies* dungeon = Seam<IDungeonEnemies>::Get();
    ASSERT_NE(dungeon, nullptr);
    dungeon->ApplyLevel(3);
    EXPECT_EQ(slot->level, 8);
    EXPECT_EQ(data->level, 8);
    dungeon->ApplyLevel(-20);
    EXPECT_EQ(slot->level, 1);
    SetBtlCharaDataTable(previousTable);
}

// A group placed in formation for a battle has its enemies' models asked for: a fresh field
// object (nothing built yet) is registered for its build like one that is rebuilt, or the enemy
// would stand in the battle without a model and never start a command.
TEST_F(EnemySpawnTest, AFormationsEnemiesAreRegisteredForTheirModels) {
    const uint8_t previousArea = varo::CurrentAreaId;
    varo::CurrentAreaId = 8;  // the temporary buffers' area
    GENERATE_GROUP_INFO* group = generator.AddGenerateGroup(3, kGenerateGroupField);
    group->maxAlive = 1;
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(70, 3);
    slot->state = kGenerateReady;
    slot->encountId = 1;
    slot->charaBaseId = 700;  // movement kind 0: counted as kind 2
    EncountSlotRecord places[1] = {{71, 2}};
    EncountPlacementRecord formation{};
    formation.id = 5;
    formation.slotCount = 1;
    formation.classCounts[1] = 1;
    formation.firstSlot = places;
    auto* formations = root.Root().GetTable<GDSEncountPlacementConfig>(GameDataSlot::EncountPlacementConfig);
    formations->m_configs.Init(&formation, 1);
    formations->m_slots.Init(places, 1);
    formations->MarkLoaded(nullptr, 0);
    LayoutPoint offsets[1] = {{0.0f, 71, 0, 1.0f, 0.0f, 0.0f, 0.0f}};
    auto* layouts = root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::EncountLayout);
    layouts->m_points.Init(offsets, 1);
    layouts->MarkLoaded(nullptr, 0);

    const float base[4] = {4.0f, 0.0f, 2.0f, 0.0f};
    EXPECT_TRUE(generator.SpawnGroupInFormation(3, base));
    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(slot->fieldObject);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->loadState, kMapObjectLoadRequested);

    for (GameDataSlot table : {GameDataSlot::EncountPlacementConfig, GameDataSlot::EncountLayout}) root.Unload(table);
    formations->ClearLists();
    layouts->ClearLists();
    varo::CurrentAreaId = previousArea;
}

}  // namespace
}  // namespace vesk
