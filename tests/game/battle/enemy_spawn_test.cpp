// An enemy's field object is made with the values its movement and body call for (masks and
// create flags), extras and symbols are marked, and a slot whose battle character still lives
// keeps it instead of registering a second one.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/enemies/enemy_npc_registration.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/battle/symbol_encount_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/npc/npc_controller.h"
#include "engine/foundation/memory/allocator.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/battle/encount_config.h"
#include "game/data/maps/map_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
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
        // A battle enemy stands for a parameter record and gets its battle data slot.
        previousTable = SetBtlCharaDataTable(&dataTable);
        root.SetCharaParams({{kSpawnParam, 700, nullptr}});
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
        SetBtlCharaDataTable(previousTable);
        FieldWorldFixture::TearDown();
    }
    // Spawns a new slot of the group with the model; its field object.
    const MapObject* Spawn(uint32_t slotId, uint32_t groupId, uint32_t model, uint8_t extra = 0, uint8_t spawnByte = 0) {
        GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(slotId, groupId);
        slot->charaBaseId = model;
        slot->charaParamId = kSpawnParam;
        slot->extra = extra;
        slot->spawnBytes[0] = spawnByte;
        slot->position[0] = 4.0f;
        slot->position[2] = -2.0f;
        slot->position[3] = 0.5f;
        return world->GetMapObjects().FindMapObjectByHandle(generator.SpawnChara(slotId));
    }

    static constexpr uint32_t kSpawnParam = 0x7700;
    EnemyGenerateManager generator;
    CBtlCharaDataTable dataTable;
    CBtlCharaDataTable* previousTable = nullptr;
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
        EXPECT_EQ(object->kind, 0x380u);  // a field enemy's kind bits
        EXPECT_EQ(object->group, 11);
        EXPECT_EQ(object->createWords[0], c.mask2) << c.model;
        EXPECT_EQ(object->createWords[2], 0u);
        EXPECT_EQ(object->createWords[4], c.extra != 0 ? 0u : 2u) << c.model;  // an extra's fights off the field
        EXPECT_EQ(object->flags0, c.flags0) << c.model;
        EXPECT_EQ(object->flags1, c.flags1) << c.model;
        EXPECT_EQ(object->createByte, c.byte3) << c.model;
        EXPECT_FLOAT_EQ(object->createValues[1], 1.0f);
        // Shown, and animated and drawn unless the creation's third byte says otherwise (an
        // extra's 32 is the bit that keeps it from being drawn); the movement switch is on, so
        // the AI's moves carry it.
        EXPECT_EQ(object->applyFlags, c.byte3 != 0 ? 3u : 7u) << c.model;
        EXPECT_NE(object->buildFlags[3] & 0x10u, 0u) << c.model;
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
    CBtlCharaDataTable& table = dataTable;
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(60, 1);
    slot->charaBaseId = 700;
    slot->charaParamId = kSpawnParam;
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
    slot->charaParamId = kSpawnParam;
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

// Field battle enemies and symbols roam under the NPC controller on their own field objects; a
// formation's do not. Taking the entry away leaves the object, which is the enemy's.
TEST_F(EnemySpawnTest, RoamingEnemiesGetAnNpcEntryOnTheirOwnObject) {
    generator.AddGenerateGroup(3, kGenerateGroupFormation);
    struct Case {
        uint32_t slot, group;
        bool entry;
        uint32_t mode;
    } cases[] = {{60, 1, true, 0x2}, {61, 2, true, 0x12}, {62, 3, false, 0}};
    uint32_t handles[3] = {};
    for (const Case& c : cases) {
        const MapObject* object = Spawn(c.slot, c.group, 700);
        ASSERT_NE(object, nullptr) << c.slot;
        handles[&c - cases] = object->handle;
        generator.FindChara(c.slot)->fieldObject = object->handle;
        const CNpcData* npc = npcs->FindNpcData(c.slot);
        ASSERT_EQ(npc != nullptr, c.entry) << c.slot;
        if (npc == nullptr) continue;
        EXPECT_EQ(npc->mapObjectHandle, object->handle);
        EXPECT_EQ(npc->enemyEntry, 1);
        EXPECT_EQ(npc->npcType, c.mode) << c.slot;
        EXPECT_EQ(npc->BaseKind(), kNpcKindWander);
        EXPECT_EQ(npc->characterId, 700u);
        // It stays where its slot placed it.
        EXPECT_FLOAT_EQ(npc->position.x, 4.0f);
        EXPECT_FLOAT_EQ(npc->position.z, -2.0f);
    }
    // A second spawn on the live object keeps it and the one entry.
    EXPECT_EQ(generator.SpawnChara(60), handles[0]);
    EXPECT_NE(npcs->FindNpcData(60), nullptr);
    ASSERT_TRUE(generator.RemoveChara(60));
    EXPECT_EQ(npcs->FindNpcData(60), nullptr);
    npcs->RemoveNpc(61);
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(handles[1]), nullptr);

    // The entry keeps what the NPC fields have no place for: the placement entry's value, the
    // level and the level difference, the half depth of a box placement area.
    GENERATE_GROUP_INFO* group = generator.FindEncounter(1);
    group->areaC.kind = AreaShape::kBox;
    group->areaC.a = 6.0f;
    group->areaC.c = 2.5f;
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(63, 1);
    slot->charaBaseId = 700;
    slot->charaParamId = kSpawnParam;
    slot->level = 12;
    slot->entryValue = 0x123456789ull;
    slot->position[0] = 4.0f;
    ASSERT_NE(generator.SpawnChara(63), 0u);
    const CNpcData* npc = npcs->FindNpcData(63);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->enemyEntryValue, 0x123456789ull);
    EXPECT_EQ(npc->enemyLevel, 12);
    EXPECT_EQ(npc->enemyLevelDifference, 4);
    EXPECT_FLOAT_EQ(npc->enemyPlacementHalfDepth, 2.5f);
}

// The roam switch and the chase report reach only enemy entries.
TEST_F(EnemySpawnTest, TheRoamSwitchStopsAndRestartsTheEnemyEntry) {
    ASSERT_NE(Spawn(70, 1, 700), nullptr);
    ASSERT_TRUE(npcs->SetEnemyNpcRoaming(70, false));
    EXPECT_EQ(npcs->FindNpcData(70)->stateByte & kNpcEnabled, 0);
    ASSERT_TRUE(npcs->SetEnemyNpcRoaming(70, true));
    EXPECT_NE(npcs->FindNpcData(70)->stateByte & kNpcEnabled, 0);
    EXPECT_FALSE(npcs->IsEnemyNpcChasing(70));  // it has not seen the party
    AddNpcRecord(71, 0, 1, 0);
    EXPECT_FALSE(npcs->SetEnemyNpcRoaming(71, false));  // a map NPC is not switched
    EXPECT_NE(npcs->FindNpcData(71)->stateByte & kNpcEnabled, 0);
}

// Engaging stops the enemy's roaming and the party's followers, and marks a battle character that
// engaged while its figure chased the party; leaving the fight lets it roam again.
TEST_F(EnemySpawnTest, EngagingSwitchesTheRoamingAndTakesTheChase) {
    CBehaviorWorld walkers;
    ASSERT_TRUE(walkers.Init());
    CBehaviorWorld* previousWalkers = SetBehaviorWorld(&walkers);
    ASSERT_NE(Spawn(90, 1, 700), nullptr);
    ASSERT_NE(Spawn(91, 1, 700), nullptr);
    const CNpcData* npc = npcs->FindNpcData(90);
    ASSERT_NE(npc, nullptr);
    BEHAVIOR_HOME* home = walkers.FindHome(npc->behaviorHandle);
    ASSERT_NE(home, nullptr);
    home->state = kHomePursuing;
    FieldPartyMember& follower = world->GetFieldParty().members[1];
    follower.hasGoal = 1;
    follower.moveClass = kFollowerStand + 1;
    ASSERT_TRUE(generator.SetCharaActive(90, true));
    generator.SyncActiveFlags(false);
    const BtlCharaWork* chasing = battle->GetChara(generator.FindChara(90)->battleChara);
    const BtlCharaWork* other = battle->GetChara(generator.FindChara(91)->battleChara);
    ASSERT_NE(chasing, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(chasing->active, 1);
    EXPECT_EQ(chasing->chasing, 1);
    EXPECT_EQ(other->chasing, 0);  // it was not chasing
    EXPECT_EQ(npcs->FindNpcData(90)->stateByte & kNpcEnabled, 0);
    EXPECT_EQ(follower.hasGoal, 0);
    EXPECT_EQ(follower.moveClass, kFollowerStand);
    ASSERT_TRUE(generator.SetGroupActive(1, false));
    generator.SyncActiveFlags(false);
    EXPECT_EQ(chasing->active, 0);
    EXPECT_NE(npcs->FindNpcData(90)->stateByte & kNpcEnabled, 0);
    generator.Reset();
    SetBehaviorWorld(previousWalkers);
}

// An enemy joins the fight once it hates one of the field party's battle characters; a party slot
// whose handle names no battle character (empty, or a slot index of 195 or more) stirs nobody.
TEST_F(EnemySpawnTest, HatingAPartyMemberBringsTheEnemyIntoTheFight) {
    ASSERT_NE(Spawn(95, 1, 700), nullptr);
    generator.FindEncounter(1)->alive = 1;  // a fight with somebody in it stays on
    BtlCharaWork* enemy = battle->GetChara(generator.FindChara(95)->battleChara);
    ASSERT_NE(enemy, nullptr);
    const uint32_t member = battle->AddEnemyChara(0, 0);
    const uint32_t stranger = battle->AddEnemyChara(0, 0);
    ASSERT_NE(battle->GetChara(member), nullptr);
    ASSERT_NE(battle->GetChara(stranger), nullptr);
    enemy->hate[stranger & 0xFFFFu] = 5.0f;
    world->GetFieldPartySlot(0).battleCharaHandle = 0x1FFFFu;
    world->GetFieldPartySlot(1).battleCharaHandle = 0;
    generator.SyncActiveFlags(false);
    EXPECT_EQ(generator.FindChara(95)->active, 0);
    EXPECT_EQ(enemy->active, 0);
    world->GetFieldPartySlot(1).battleCharaHandle = member;
    generator.SyncActiveFlags(false);
    EXPECT_EQ(generator.FindChara(95)->active, 0);  // it hates nobody of the party yet
    enemy->hate[member & 0xFFFFu] = 1.0f;
    generator.SyncActiveFlags(false);
    EXPECT_EQ(generator.FindChara(95)->active, 1);
    EXPECT_EQ(enemy->active, 1);
    world->GetFieldPartySlot(0).battleCharaHandle = 0;
    world->GetFieldPartySlot(1).battleCharaHandle = 0;
}

// What the entry is given: the mode by the group's kind and the sea, the profile, the two areas.
TEST_F(EnemySpawnTest, EnemyNpcRegistrationFollowsGroupAndSlot) {
    GENERATE_GROUP_INFO group;
    group.areaB.x = 10.0f;
    group.areaB.z = 20.0f;
    group.areaB.yaw = 1.0f;
    group.areaB.a = 5.0f;
    group.areaC.kind = AreaShape::kBox;
    group.areaC.x = -3.0f;
    group.areaC.a = 6.0f;
    group.areaC.c = 2.5f;
    struct Case {
        uint32_t kind;
        uint8_t sea, extra, stationary;
        uint64_t entryValue;
        float position;
        uint32_t charaParam;
        uint32_t mode, profile;
        float wanderX, wanderRadius;
    } cases[] = {
        {kGenerateGroupField, 0, 0, 0, 0, 4.0f, 0, 0x2, 5, 4.0f, 1.5f},      // its own spot and spawn radius
        {kGenerateGroupSymbol, 0, 0, 0, 0, 4.0f, 0, 0x12, 5, 4.0f, 1.5f},
        {kGenerateGroupSymbol, 1, 0, 0, 0, 4.0f, 0, 0x1A, 5, 4.0f, 1.5f},    // a sea symbol
        {kGenerateGroupField, 0, 0, 0, 7, 0.0f, 0, 0x2, 5, 10.0f, 2.0f},     // an entry at the origin: the territory
        {kGenerateGroupField, 0, 1, 0, 0, 4.0f, 0, 0x2, 5, 10.0f, 4.0f},     // an extra: 0.8 of the territory
        {kGenerateGroupField, 0, 0, 1, 0, 4.0f, 0, 0x2, 3, 4.0f, 1.5f},      // stationary
        {kGenerateGroupField, 0, 0, 0, 0, 4.0f, varo::CalcNameHash("para_cb00300"), 0x2, 3, 4.0f, 1.5f},
    };
    for (const Case& c : cases) {
        group.kind = c.kind;
        group.seaGroup = c.sea;
        GENERATE_CHARA_INFO slot;
        slot.id = 80;
        slot.charaBaseId = 700;
        slot.level = 12;
        slot.extra = c.extra;
        slot.stationary = c.stationary;
        slot.entryValue = c.entryValue;
        slot.charaParamId = c.charaParam;
        slot.position[0] = c.position;
        slot.spawnExtra[0] = 1.5f;
        const EnemyNpcRegistration r = MakeEnemyNpcRegistration(slot, group, 0x1234);
        const std::string at = std::to_string(&c - cases);
        EXPECT_EQ(r.fieldObject, 0x1234u);
        EXPECT_EQ(r.id, 80u);
        EXPECT_EQ(r.mode, c.mode) << at;
        EXPECT_EQ(r.profile, c.profile) << at;
        EXPECT_EQ(r.modelId, c.sea != 0 ? varo::CalcNameHash("ce01450") : 700u) << at;
        EXPECT_EQ(r.level, 12);
        EXPECT_EQ(r.levelDifference, 4);
        EXPECT_FLOAT_EQ(r.findHeight, GetBattleGlobalParam().npcEnemyFindHeightEx);
        EXPECT_FLOAT_EQ(r.wander.x, c.wanderX) << at;
        EXPECT_FLOAT_EQ(r.wander.radius, c.wanderRadius) << at;
        if (c.stationary != 0) {
            EXPECT_EQ(r.wander.flag, 0);
            EXPECT_FLOAT_EQ(r.placement.x, r.wander.x);
            EXPECT_FLOAT_EQ(r.placement.halfDepth, 0.0f);
        } else {
            EXPECT_EQ(r.wander.flag, 1);
            EXPECT_FLOAT_EQ(r.placement.x, -3.0f) << at;
            EXPECT_FLOAT_EQ(r.placement.radius, 6.0f);
            EXPECT_FLOAT_EQ(r.placement.halfDepth, 2.5f);
        }
        // Without enemy encounter tables the defaults hold.
        EXPECT_FLOAT_EQ(r.viewDistance, 8.0f);
        EXPECT_FLOAT_EQ(r.viewHalfAngle, 0.87266463f);
        EXPECT_FLOAT_EQ(r.speedFactor1, 0.5f);
        EXPECT_FLOAT_EQ(r.speedFactor2, 1.0f);
    }
}

// The enemy encounter tables give a kind's view (half its full angle) and speeds: a symbol's
// walking and running speeds and its view byte, a field enemy's walking speed only.
TEST_F(EnemySpawnTest, EnemyNpcViewAndSpeedsComeFromTheEncounterTables) {
    const uint32_t view = varo::CalcNameHash("detect_a");
    const uint32_t walk = varo::CalcNameHash("speed_walk");
    const uint32_t run = varo::CalcNameHash("speed_run");
    DetectTypeRecord views[] = {{view, 12.0f, 1.2f, 4.5f, 0}};
    SpeedTypeRecord speeds[] = {{walk, 0.7f}, {run, 2.5f}};
    SymbolEncountEnemyRecord symbols[] = {{700, 0, view, walk, run, 1}};
    EncountEnemyRecord fields[] = {{700, 0, view, walk}};
    auto* symbolTable = root.Root().GetTable<GDSSymbolEncountEnemyConfig>(GameDataSlot::SymbolEncountEnemyConfig);
    symbolTable->m_enemies.Init(symbols, 1);
    symbolTable->m_detectTypes.Init(views, 1);
    symbolTable->m_speedTypes.Init(speeds, 2);
    symbolTable->MarkLoaded(nullptr, 0);
    auto* fieldTable = root.Root().GetTable<GDSEncountEnemyConfig>(GameDataSlot::EncountEnemyConfig);
    fieldTable->m_enemies.Init(fields, 1);
    fieldTable->m_detectTypes.Init(views, 1);
    fieldTable->m_speedTypes.Init(speeds, 2);
    fieldTable->MarkLoaded(nullptr, 0);
    GENERATE_GROUP_INFO group;
    GENERATE_CHARA_INFO slot;
    slot.charaBaseId = 700;
    for (uint32_t kind : {kGenerateGroupSymbol, kGenerateGroupField}) {
        group.kind = kind;
        const EnemyNpcRegistration r = MakeEnemyNpcRegistration(slot, group, 1);
        EXPECT_FLOAT_EQ(r.viewDistance, 12.0f) << kind;
        EXPECT_FLOAT_EQ(r.secondDistance, 12.0f);
        EXPECT_FLOAT_EQ(r.viewHalfAngle, 0.6f);
        EXPECT_FLOAT_EQ(r.viewValue, 4.5f);
        EXPECT_EQ(r.viewFlag, 0);
        EXPECT_FLOAT_EQ(r.speedFactor1, 0.7f);
        EXPECT_FLOAT_EQ(r.speedFactor2, kind == kGenerateGroupSymbol ? 2.5f : 1.0f) << kind;
        EXPECT_EQ(r.viewByte, kind == kGenerateGroupSymbol ? 1 : 0) << kind;
        EXPECT_FLOAT_EQ(r.findHeight, kind == kGenerateGroupSymbol ? GetBattleGlobalParam().npcEnemyFindHeightExInField
                                                                    : GetBattleGlobalParam().npcEnemyFindHeightEx);
    }
    // A sea symbol is its own model: the tables hold nothing of it, the defaults stay.
    group.kind = kGenerateGroupSymbol;
    group.seaGroup = 1;
    EXPECT_FLOAT_EQ(MakeEnemyNpcRegistration(slot, group, 1).viewDistance, 8.0f);
    // With its record, its own view holds until both stealth researches are done; then the third
    // stealth view replaces it.
    const uint32_t stealth = varo::CalcNameHash("detect_view_sea_enemy_stealth_03");
    DetectTypeRecord seaViews[] = {{view, 12.0f, 1.2f, 4.5f, 0}, {stealth, 3.0f, 0.4f, 1.0f, 1}};
    SymbolEncountEnemyRecord seaSymbols[] = {{varo::CalcNameHash("ce01450"), 0, view, walk, run, 0}};
    symbolTable->m_enemies.Init(seaSymbols, 1);
    symbolTable->m_detectTypes.Init(seaViews, 2);
    EXPECT_FLOAT_EQ(MakeEnemyNpcRegistration(slot, group, 1).viewDistance, 12.0f);
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"research_a_done", 1}, {"research_b_done", 2}});
    KingdomAbilityRecord researches[2] = {};
    researches[0].id = varo::CalcNameHash("ktech2103_01");
    researches[0].hash2 = varo::CalcNameHash("research_a_done");
    researches[1].id = varo::CalcNameHash("ktech2103_02");
    researches[1].hash2 = varo::CalcNameHash("research_b_done");
    uint16_t order[2] = {0, 1};
    auto* kingdom = root.Root().GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    kingdom->m_abilities.Init(researches, 2);
    kingdom->m_abilities.AttachBlock(order, 2);
    kingdom->m_abilities.SortIndexBlock();
    kingdom->MarkLoaded(nullptr, 0);
    SetGlobalBitFlag(&researches[0].hash2, 1);
    // Only the first: its stealth view is not listed, so the defaults hold.
    EXPECT_FLOAT_EQ(MakeEnemyNpcRegistration(slot, group, 1).viewDistance, 8.0f);
    SetGlobalBitFlag(&researches[1].hash2, 1);
    const EnemyNpcRegistration stealthy = MakeEnemyNpcRegistration(slot, group, 1);
    EXPECT_FLOAT_EQ(stealthy.viewDistance, 3.0f);
    EXPECT_FLOAT_EQ(stealthy.viewHalfAngle, 0.2f);
    EXPECT_EQ(stealthy.mode, 0x1Au);
    kingdom->ClearLists();
    kingdom->ClearLoaded();
    root.Unload(GameDataSlot::SymbolEncountEnemyConfig);
    root.Unload(GameDataSlot::EncountEnemyConfig);
    symbolTable->ClearLists();
    fieldTable->ClearLists();
}

TEST(EnemySeaStealth, TheResearchesDoneChooseTheView) {
    EXPECT_EQ(SeaStealthView(true, true), varo::CalcNameHash("detect_view_sea_enemy_stealth_03"));
    EXPECT_EQ(SeaStealthView(true, false), varo::CalcNameHash("detect_view_sea_enemy_stealth_01"));
    EXPECT_EQ(SeaStealthView(false, true), varo::CalcNameHash("detect_view_sea_enemy_stealth_02"));
    EXPECT_EQ(SeaStealthView(false, false), 0u);
}

}  // namespace
}  // namespace vesk
