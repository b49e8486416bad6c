// Line effects requested by path through the file layer and the resource load manager: one load
// for two requests, the lines read on completion, textures bound by name or from the definition's
// sibling pack, the ready test waiting for them, and the references given back on release.
#include <gtest/gtest.h>

#include <string>

#include "engine/effect/line_eff_def.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/render/render_test_support.h"
#include "tools/cfgwriter/writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo::test {
namespace {

class LineEffRequestTest : public RenderDeviceTest, public FileLayerFixture {
protected:
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        for (uint8_t id : {1, 2, 3, 5, 6, 7, 8, 9, 15, 20, 24}) entries[id] = &alloc;
        InstallAllocatorTable(entries);
        cfgw::Writer w;
        w.Entry("LINE_EFF_NODE_NUM").Int(2);
        w.Entry("LINE_EFF_INFO_BGN");
        w.Entry("LOCUS_LINE_TIME").Float(0.5f);
        w.Entry("MATERIAL_TEXTURE1").Int(0).Str("glow");
        w.Entry("LINE_EFF_INFO_END");
        w.Entry("LINE_EFF_INFO_BGN");
        w.Entry("MATERIAL_TEXTURE1").Str("fx/none.q7tx").Str("none");  // no such file
        w.Entry("LINE_EFF_INFO_END");
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(folder.Write("data/common/effect/a/trail.lneb", std::string(image.begin(), image.end())));
        TexPackWriter pack;
        pack.AddImage("glow", 4, 4);
        const std::vector<uint8_t> bytes = pack.Build();
        ASSERT_TRUE(folder.Write("data/dx11/effect/a/trail.q7tx", std::string(bytes.begin(), bytes.end())));
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 8));
        ASSERT_TRUE(TResListRegistry<CResLineEff>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResTexture>::CreateResourceList(kResListAreaId, 4));
    }
    void TearDown() override {
        // Line effects first: they hold texture references.
        TResListRegistry<CResLineEff>::ReleaseList();
        TResListRegistry<CResTexture>::ReleaseList();
        m_loads.Release();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    void Frame() {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_files.Update();
        m_loads.Sweep();
    }
    FileLoadManager m_files;
    CResLoadManager m_loads;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
};

TEST_F(LineEffRequestTest, TheLinesAreReadOnCompletionAndReadyOnceTheirTexturesHaveLoaded) {
    CResLineEff* line = RequestLineEffLoad(24, 1, "common/effect/a/trail.lneb");
    ASSERT_NE(line, nullptr);
    line->AddRef();
    EXPECT_EQ(RequestLineEffLoad(24, 0, "common/effect/a/trail.lneb"), line);
    EXPECT_EQ(RequestLineEffLoad(24, 0, ""), nullptr);
    EXPECT_EQ(line->GetRequestFlag(), 1);
    for (int i = 0; i < 8 && !line->HasLoadCompleted(); ++i) Frame();
    ASSERT_TRUE(line->HasLoadCompleted());
    ASSERT_EQ(line->GetRecordCount(), 2u);
    EXPECT_EQ(line->GetRecord(0)->lineTime, 0.5f);
    EXPECT_EQ(line->GetRecord(2), nullptr);
    EXPECT_GT(line->GetDataSize(), 0u);
    // Slots without a file name take the definition's pack; the second line's named file does
    // not exist, so its texture's load ends without contents.
    const EFF_MATERIAL& first = line->GetRecord(0)->material;
    CResTexture* pack = first.slots[0].texture;
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetNameHash(), "trail.q7tx"_h);
    for (const EFF_TEXTURE_SLOT& slot : first.slots) EXPECT_EQ(slot.texture, pack);
    EXPECT_EQ(first.slots[0].nameHash, "glow"_h);
    EXPECT_EQ(first.slots[0].fileName, nullptr);
    const EFF_MATERIAL& second = line->GetRecord(1)->material;
    ASSERT_NE(second.slots[0].texture, nullptr);
    EXPECT_NE(second.slots[0].texture, pack);
    EXPECT_EQ(second.slots[1].texture, pack);
    // Not ready while a bound texture still loads; a request for the loaded effect reads nothing
    // again.
    EXPECT_FALSE(line->IsLoaded());
    EXPECT_EQ(RequestLineEffLoad(24, 0, "common/effect/a/trail.lneb"), line);
    EXPECT_FALSE(line->IsLoadPending());
    for (int i = 0; i < 8 && !pack->IsLoaded(); ++i) Frame();
    ASSERT_TRUE(pack->IsLoaded());
    Frame();
    // A texture whose load ended without contents is not waited for.
    EXPECT_TRUE(line->IsLoaded());
    EXPECT_EQ(pack->GetRefCount(), 5u);
    line->Release();
    EXPECT_EQ(pack->GetRefCount(), 0u);
    EXPECT_EQ(line->GetRecordCount(), 0u);
    EXPECT_EQ(line->GetDataSize(), 0u);
    EXPECT_FALSE(line->IsLoaded());
    line->Release();  // a second release finds nothing to give back
    EXPECT_EQ(line->GetRecordCount(), 0u);
    line->DecRef();
}

TEST_F(LineEffRequestTest, AMissingFileStillCompletesTheEffectWithoutLines) {
    CResLineEff* line = RequestLineEffLoad(24, 0, "common/effect/none.lneb");
    ASSERT_NE(line, nullptr);
    line->AddRef();
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(line->GetRecordCount(), 0u);
    EXPECT_TRUE(line->IsLoaded());
    line->DecRef();
}

}  // namespace
}  // namespace varo::test
