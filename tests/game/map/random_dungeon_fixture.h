// Fixture of the random dungeon tests: the play-data root (test allocator behind the areas the
// dungeon uses), a fresh dungeon manager, an enemy generation manager, the long labyrinth's state
// table cleared, generator 10 seeded, and helpers that install the records of the dungeon tables
// (kept for the test's life, the tables marked loaded) and enter a dungeon.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/maps/map_config.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/dungeon/random_dungeon_placement_num_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/labyrinth_state_table.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {

using varo::operator""_h;

class RandomDungeonFixture : public ::testing::Test {
protected:
    enum FloorList { kRest, kBoss, kTutorial, kSpecialExit };

    void SetUp() override {
        ConstructRandomDungeonManager();
        GetLabyrinthStateTable().Reset();
        m_previousEnemies = SetEnemyGenerateManager(&enemies);
        varo::GetRandomChannel(10)->Seed(7);
    }
    void TearDown() override {
        ReleaseRandomDungeonFloor();
        ConstructRandomDungeonManager();
        SetEnemyGenerateManager(m_previousEnemies);
        Env().ClearLists();
        Env().ClearLoaded();
        Dungeons().ClearLists();
        Dungeons().ClearLoaded();
        Placement().ClearLists();
        Placement().ClearLoaded();
        if (!m_maps.empty()) {
            GDSMapConfig* maps = data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
            maps->ClearLists();
            maps->ClearLoaded();
        }
    }

    GDSRandomDungeonEnvConfig& Env() {
        return *data.Root().GetTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    }
    GDSRandomDungeonEntrancePlacementConfig& Dungeons() {
        return *data.Root().GetTable<GDSRandomDungeonEntrancePlacementConfig>(
            GameDataSlot::RandomDungeonEntrancePlacementConfig);
    }
    GDSRandomDungeonPlacementNumConfig& Placement() {
        return *data.Root().GetTable<GDSRandomDungeonPlacementNumConfig>(
            GameDataSlot::RandomDungeonPlacementNumConfig);
    }

    // Enters the dungeon with a new floor record (area 36) at the floor number.
    RandomDungeonFloor& Enter(uint32_t dungeonId, uint8_t floorNumber = 1) {
        const float at[4] = {1.0f, 2.0f, 3.0f, 0.5f};
        EXPECT_TRUE(EnterRandomDungeon("entry_map"_h, at));
        RandomDungeonManager& m = GetRandomDungeonState();
        m.dungeonId = dungeonId;
        m.floor->floorNumber = floorNumber;
        return *m.floor;
    }

    // The environment table: tuning slot values, happenings, floor lists, danger levels.
    void LoadEnv() { Env().MarkLoaded(nullptr, 0); }
    void SetTuning(uint32_t slot, float value) {
        Env().m_valueSlots[slot] = value;
        LoadEnv();
    }
    void SetHappening(uint32_t index, uint16_t flags, float value = 0.0f, uint32_t topic = 0,
                      uint32_t status = 0) {
        RandomDungeonTopicSlot& slot = Env().m_topicSlots[index];
        slot.flags = flags;
        slot.value = value;
        slot.hashes[0] = topic;
        slot.hashes[1] = status;
        LoadEnv();
    }
    void SetFloorList(FloorList list, uint32_t dungeonId, std::vector<uint8_t> floors) {
        std::vector<uint8_t>& kept = m_floorBytes.emplace_back(std::move(floors));
        std::vector<RandomDungeonGroup>& index = m_groups.emplace_back();
        index.push_back({dungeonId, 0, static_cast<uint16_t>(kept.size())});
        TRecordList<RandomDungeonGroup>* lists[4] = {&Env().m_restIndex, &Env().m_bossIndex,
                                                     &Env().m_tutorialIndex, &Env().m_vudorariIndex};
        TRecordList<uint8_t>* bytes[4] = {&Env().m_restFloors, &Env().m_bossFloors, &Env().m_tutorialFloors,
                                          &Env().m_vudorariFloors};
        lists[list]->Init(index.data(), 1);
        bytes[list]->Init(kept.data(), static_cast<uint32_t>(kept.size()));
        LoadEnv();
    }
    // The happening row of a dungeon: its chance and 52 weights, from floor 1 on.
    void SetHappeningRow(uint32_t dungeonId, uint8_t chance, std::vector<uint8_t> weights) {
        RandomDungeonHappenRecord row{};
        row.firstFloor = 1;
        row.chance = chance;
        for (size_t i = 0; i < weights.size() && i < 52; ++i) row.topicWeights[i] = weights[i];
        m_happenRows = {row};
        m_happenIndex = {{dungeonId, 0, 1}};
        Env().m_happenIndex.Init(m_happenIndex.data(), 1);
        Env().m_happenData.Init(m_happenRows.data(), 1);
        LoadEnv();
    }
    // The floor-type rows of a dungeon kind.
    void SetFloorTypeRows(uint8_t kind, std::vector<RandomDungeonRateRecord> rows) {
        m_rateRows = std::move(rows);
        m_rateIndex = {{kind, 0, static_cast<uint16_t>(m_rateRows.size())}};
        Env().m_mapTypeRateIndex.Init(m_rateIndex.data(), 1);
        Env().m_mapTypeRates.Init(m_rateRows.data(), static_cast<uint32_t>(m_rateRows.size()));
        LoadEnv();
    }

    // One dungeon record: clear flag, name text, last floors by progress, kind, detail type,
    // enemy level base.
    void SetDungeonRecord(uint32_t dungeonId, uint8_t kind, std::vector<uint8_t> lastFloors,
                          uint32_t clearFlag = 0, uint32_t nameText = 0, uint8_t detail = 0,
                          uint8_t levelBase = 0) {
        RandomDungeonEntrance r{};
        r.id = dungeonId;
        r.hash2 = clearFlag;
        r.hash3 = nameText;
        for (size_t i = 0; i < 3; ++i) r.kinds[i] = i < lastFloors.size() ? lastFloors[i] : lastFloors[0];
        r.value6 = kind;
        r.value9 = detail;
        r.value10 = levelBase;
        m_dungeons.push_back(r);
        Dungeons().m_entrances.Init(m_dungeons.data(), static_cast<uint32_t>(m_dungeons.size()));
        Dungeons().MarkLoaded(nullptr, 0);
    }

    // The rows of a placement-number list (kinds 0-8) of a dungeon.
    void SetPlacementRows(uint32_t kind, uint32_t dungeonId, std::vector<ObjectNumRow> rows) {
        std::vector<ObjectNumRow>& kept = m_numRows.emplace_back(std::move(rows));
        std::vector<ObjectNumGroup>& index = m_numGroups.emplace_back();
        index.push_back({dungeonId, 0, static_cast<uint16_t>(kept.size())});
        Placement().m_rows[kind].Init(kept.data(), static_cast<uint32_t>(kept.size()));
        Placement().m_groups[kind].Init(index.data(), 1);
        Placement().MarkLoaded(nullptr, 0);
    }

    // A map record of the kind (8: a labyrinth map); the map table keeps every map set so far.
    void SetMapKindOf(uint32_t mapId, uint8_t kind) {
        MAP_DATA_INFO map{};
        map.mapId = mapId;
        map.kind = kind;
        m_maps.push_back(map);
        m_mapIndex.resize(m_maps.size());
        for (uint16_t i = 0; i < m_mapIndex.size(); ++i) m_mapIndex[i] = i;
        GDSMapConfig* table = data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table->m_maps.Init(m_maps.data(), static_cast<uint32_t>(m_maps.size()));
        table->m_maps.AttachBlock(m_mapIndex.data(), static_cast<uint32_t>(m_mapIndex.size()));
        table->m_maps.SortIndexBlock();
        table->MarkLoaded(nullptr, 0);
    }

    PlayDataRootFixture data;
    EnemyGenerateManager enemies;

private:
    EnemyGenerateManager* m_previousEnemies = nullptr;
    std::deque<std::vector<uint8_t>> m_floorBytes;
    std::deque<std::vector<RandomDungeonGroup>> m_groups;
    std::vector<RandomDungeonHappenRecord> m_happenRows;
    std::vector<RandomDungeonGroup> m_happenIndex;
    std::vector<RandomDungeonRateRecord> m_rateRows;
    std::vector<RandomDungeonGroup> m_rateIndex;
    std::vector<RandomDungeonEntrance> m_dungeons;
    std::deque<std::vector<ObjectNumRow>> m_numRows;
    std::deque<std::vector<ObjectNumGroup>> m_numGroups;
    std::vector<MAP_DATA_INFO> m_maps;
    std::vector<uint16_t> m_mapIndex;
};

// Seeds generator `channel` so that its next raw word satisfies `wanted` (searching seeds from 1).
template <class F>
uint32_t SeedSoThatNextWord(uint16_t channel, F wanted) {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        varo::CRand probe;
        probe.Seed(seed);
        if (wanted(probe.Rand(0))) {
            varo::GetRandomChannel(channel)->Seed(seed);
            return seed;
        }
    }
    return 0;
}

}  // namespace vesk::test
