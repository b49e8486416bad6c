// A field world for the world operations' tests: the game-data root set up as at start-up on a
// test allocator, a world installed as the global one, and a helper that installs table records
// (kept for the test's life) into a root table and marks it loaded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/world/game_world.h"
#include "tests/support/test_allocator.h"

namespace vesk::test {

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetupGameData());
        world = std::make_unique<CScnGameWorld>();
        m_previous = SetScnGameWorld(world.get());
    }
    void TearDown() override {
        TableOf<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();  // its index block is the fixture's
        SetScnGameWorld(m_previous);
        world.reset();
        ShutdownGameData();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // The records go into the list, which the table then offers as loaded.
    template <class Table, class Record>
    void Install(Table* table, TRecordList<Record>& list, std::vector<Record> records) {
        auto kept = std::make_shared<std::vector<Record>>(std::move(records));
        m_kept.push_back(kept);
        list.Init(kept->data(), static_cast<uint32_t>(kept->size()));
        table->MarkLoaded(nullptr, 0);
    }
    // Map records, found by id through their index block.
    void InstallMaps(std::vector<MAP_DATA_INFO> maps) {
        m_maps = std::move(maps);
        m_mapIndex.assign(m_maps.size(), 0);
        GDSMapConfig* table = TableOf<GDSMapConfig>(GameDataSlot::MapConfig);
        table->m_maps.Init(m_maps.data(), static_cast<uint32_t>(m_maps.size()));
        table->m_maps.AttachBlock(m_mapIndex.data(), 1);
        table->m_maps.SortIndexBlock();
        table->MarkLoaded(nullptr, 0);
    }
    template <class Table>
    Table* TableOf(GameDataSlot slot) {
        return GetGameDataRoot()->GetTable<Table>(slot);
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {3, 6, 7, 8, 14, 36}};
    std::unique_ptr<CScnGameWorld> world;

private:
    CScnGameWorld* m_previous = nullptr;
    std::deque<std::shared_ptr<void>> m_kept;
    std::vector<MAP_DATA_INFO> m_maps;
    std::vector<uint16_t> m_mapIndex;
};

}  // namespace vesk::test
