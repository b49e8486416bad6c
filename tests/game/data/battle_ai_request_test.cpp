// A character's battle AI table read through the real file layer from a temp data folder: a
// present file gives a loaded table whose memory comes from area 14 and goes back on release; a
// missing or corrupt file ends the wait with a table that is not loaded; names that would leave
// the folder or not fit a file request are refused before anything is taken.
#include "game/data/battle/battle_ai_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "tests/engine/file/file_test_fixture.h"

namespace vesk {
namespace {

class CharaBattleAITest : public ::testing::Test, public varo::test::FileLayerFixture {
protected:
    void SetUp() override {
        cfgw::Writer ai;
        ai.Entry("BTL_AI_COND_DATA_LIST_BEG").Int(1);
        ai.Entry("BTL_AI_COND_DATA").Int(0).Int(100).Float(0.5f);
        ai.Entry("BTL_PHASE_DATA_LIST_BEG").Int(1);
        ai.Entry("BTL_PHASE_DATA").Int(5);
        const std::vector<uint8_t> image = ai.Build();
        ASSERT_TRUE(folder.Write("data/common/battle/ai/hero_ai.cfg.bin", std::string(image.begin(), image.end())));
        std::string corrupt(image.begin(), image.end());
        corrupt.resize(corrupt.size() / 2);  // cut inside the entries
        corrupt[0] ^= 0x5A;  // and no longer a binary header
        ASSERT_TRUE(folder.Write("data/common/battle/ai/broken_ai.cfg.bin", corrupt));

        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t id : {5, 6, 7, 14, 20}) entries[id] = &alloc;
        varo::InstallAllocatorTable(entries);
        Start(0);
        varo::FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = varo::CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = varo::CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(7, 8));
    }
    void TearDown() override {
        m_loads.Release();
        m_files.Finalize();
        varo::CResLoadManager::SetCurrent(m_previousManager);
        varo::CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // File layer frames until the table's read has ended.
    void Finish(const GDSBattleAI* table) {
        for (int i = 0; i < 20 && IsCharaBattleAIPending(table); ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
        }
        ASSERT_FALSE(IsCharaBattleAIPending(table));
    }

    varo::FileLoadManager m_files;
    varo::CResLoadManager m_loads;
    varo::FileLoadManager* m_previousFiles = nullptr;
    varo::CResLoadManager* m_previousManager = nullptr;
};

TEST_F(CharaBattleAITest, APresentFileLoadsIntoATableOfItsOwn) {
    GDSBattleAI* hero = RequestCharaBattleAI("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->IsLoaded());
    // The same file cannot be read for a second table while the first read is under way.
    EXPECT_EQ(RequestCharaBattleAI("hero"), nullptr);
    EXPECT_FALSE(ReleaseCharaBattleAI(hero));  // still being read
    Finish(hero);
    ASSERT_TRUE(hero->IsLoaded());
    EXPECT_EQ(hero->GetAllocatorId(), kCharaBattleAIArea);
    ASSERT_NE(hero->FindAiCondition(100), nullptr);
    EXPECT_FLOAT_EQ(hero->FindAiCondition(100)->floats[0], 0.5f);
    EXPECT_NE(hero->FindAiPhase(5), nullptr);
    EXPECT_TRUE(ReleaseCharaBattleAI(hero));
    // Released tables can be asked for again.
    GDSBattleAI* again = RequestCharaBattleAI("hero");
    ASSERT_NE(again, nullptr);
    Finish(again);
    EXPECT_TRUE(again->IsLoaded());
    EXPECT_TRUE(ReleaseCharaBattleAI(again));
}

TEST_F(CharaBattleAITest, MissingAndCorruptFilesEndWithATableNotLoaded) {
    for (const char* name : {"nobody", "broken"}) {
        SCOPED_TRACE(name);
        GDSBattleAI* table = RequestCharaBattleAI(name);
        ASSERT_NE(table, nullptr);
        Finish(table);
        EXPECT_FALSE(table->IsLoaded());
        EXPECT_EQ(table->FindAiCondition(100), nullptr);
        EXPECT_TRUE(ReleaseCharaBattleAI(table));
    }
}

TEST_F(CharaBattleAITest, NamesThatLeaveTheFolderOrDoNotFitAreRefused) {
    char path[128] = "untouched";
    ASSERT_TRUE(BuildCharaBattleAIPath(path, sizeof(path), "hero"));
    EXPECT_STREQ(path, "common/battle/ai/hero_ai.cfg.bin");
    const std::string longest(128 - 1 - std::string("common/battle/ai/_ai.cfg.bin").size(), 'a');
    EXPECT_TRUE(BuildCharaBattleAIPath(path, sizeof(path), longest.c_str()));
    const std::string tooLong = longest + "a";
    for (const char* name : {static_cast<const char*>(nullptr), "", "../../save/slot0", "a/b", "..\\x", "c:x",
                             "tab\tname", tooLong.c_str()}) {
        std::strcpy(path, "untouched");
        EXPECT_FALSE(BuildCharaBattleAIPath(path, sizeof(path), name)) << (name ? name : "(null)");
        EXPECT_STREQ(path, "untouched");
        EXPECT_EQ(RequestCharaBattleAI(name), nullptr);
    }
    EXPECT_FALSE(BuildCharaBattleAIPath(path, 20, "hero"));  // the caller's buffer is too small
}

}  // namespace
}  // namespace vesk
