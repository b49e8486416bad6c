// The game data the preload manager reads: model ids of model and creature ids, model names and
// object paths from the model table, and a map's preload path record, all "none" while a table is
// not loaded.
#include "game/save/access/preload_game_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/maps/map_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

class PreLoadGameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        GDSCharaModel& models = *m_data.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
        models.m_models.Init(m_models.data(), static_cast<uint32_t>(m_models.size()));
        models.m_models.SortOnce();
        models.m_aliases.Init(m_aliases.data(), static_cast<uint32_t>(m_aliases.size()));
        models.m_aliases.SortOnce();
        models.m_pBasePath = "#/chr/";
    }
    void LoadModels() { m_data.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel)->MarkLoaded(nullptr, 0); }

    test::PlayDataRootFixture m_data;
    std::vector<CharaModelRecord> m_models{{"c001"_h, {}, "c001/c001.q7pk"}};
    std::vector<CharaModelAlias> m_aliases{{"funya"_h, static_cast<int32_t>("c001"_h)}};
    CPreLoadGameData m_reads;
};

TEST_F(PreLoadGameDataTest, ModelsAnswerOnlyOnceTheirTableIsLoaded) {
    uint32_t ids[2] = {9, 9};
    char path[varo::kPreLoadPathCapacity] = "";
    EXPECT_FALSE(m_reads.IsModelTableReady());
    EXPECT_FALSE(m_reads.GetModelIds("c001"_h, ids));
    EXPECT_EQ(ids[0], 9u);  // untouched
    EXPECT_EQ(m_reads.GetModelName("c001"_h), nullptr);
    EXPECT_FALSE(m_reads.GetObjectPath("c001"_h, path));

    LoadModels();
    EXPECT_TRUE(m_reads.IsModelTableReady());
    EXPECT_STREQ(m_reads.GetModelFolderPrefix(), "#/chr/");
    // A model, or a creature standing for one, fills both model slots with its own id.
    for (const uint32_t id : {static_cast<uint32_t>("c001"_h), static_cast<uint32_t>("funya"_h)}) {
        ASSERT_TRUE(m_reads.GetModelIds(id, ids));
        EXPECT_EQ(ids[0], id);
        EXPECT_EQ(ids[1], id);
        EXPECT_STREQ(m_reads.GetModelName(id), "c001/c001.q7pk");
        ASSERT_TRUE(m_reads.GetObjectPath(id, path));
        EXPECT_STREQ(path, "#/chr/c001/c001.q7pk");
    }
    EXPECT_FALSE(m_reads.GetModelIds("unknown"_h, ids));  // neither a model nor a character
    EXPECT_FALSE(m_reads.GetModelIds(0, ids));
    EXPECT_EQ(m_reads.GetModelName("unknown"_h), nullptr);
    EXPECT_FALSE(m_reads.GetExtraModelPath("c001"_h, 0, 2, path));  // only two kinds
}

TEST_F(PreLoadGameDataTest, AMapsPreloadPathIsItsFolderAndObjectFile) {
    std::vector<MAP_DATA_INFO> maps(1);
    maps[0].mapId = "b01"_h;
    maps[0].basePath = "#/map/b01/";
    maps[0].objectFile = "b01.objb";
    uint16_t index[1];
    GDSMapConfig& table = *m_data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
    table.m_maps.Init(maps.data(), 1);
    table.m_maps.AttachBlock(index, 1);
    table.m_maps.SortIndexBlock();
    const char* path = nullptr;
    const char* suffix = nullptr;
    EXPECT_FALSE(m_reads.FindPreLoadPath("b01"_h, &path, &suffix));  // not loaded
    table.MarkLoaded(nullptr, 0);
    ASSERT_TRUE(m_reads.FindPreLoadPath("b01"_h, &path, &suffix));
    EXPECT_STREQ(path, "#/map/b01/");
    EXPECT_STREQ(suffix, "b01.objb");
    EXPECT_FALSE(m_reads.FindPreLoadPath("b02"_h, &path, &suffix));
    table.m_maps.Clear();
}

}  // namespace
}  // namespace vesk
