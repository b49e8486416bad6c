// Particle sets requested by path through the file layer and the resource load manager: one load
// for two requests, the definition read on completion, every empty texture slot bound to the
// definition's sibling texture pack, and the references given back on release.
#include "engine/effect/res_particle_set.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

// Runs the real file layer, request manager and load manager over a temporary folder. The last two
// are installed as globals, so SetUp keeps the previous pointers and TearDown puts them back
// before these members die.
class ParticleSetRequestTest : public ::testing::Test, public FileLayerFixture {
protected:
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        // One allocator stands behind every listed area, so the single block count in TearDown
        // catches a leak from any of them.
        for (uint8_t id : {1, 2, 3, 5, 6, 7, 8, 9, 20, 24}) entries[id] = &alloc;
        InstallAllocatorTable(entries);
        cfgw::Writer w;
        w.Entry("PARTICLE_INFO_BGN");
        w.Entry("SPEED_INFO").Int(0).Float(7.0f);
        // The first string is empty and leaves slot 0 without a file name; the second becomes its
        // name hash, which the first test compares with "spark"_h.
        w.Entry("MATERIAL_INFO").Str("").Str("spark");
        w.Entry("PARTICLE_INFO_END");
        const std::vector<uint8_t> image = w.Build();
        // Only the definition is written, no texture pack, so the tests can check which pack is
        // bound and how often it is referenced, but not its contents.
        ASSERT_TRUE(folder.Write("data/common/effect/a/b.ptlb", std::string(image.begin(), image.end())));
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 8));
        ASSERT_TRUE(TResListRegistry<CResParticleSet>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResTexture>::CreateResourceList(kResListAreaId, 4));
    }
    // Undoes SetUp from the top layer down. The block count comes last because it means something
    // only once every owner has given its memory back.
    void TearDown() override {
        // Sets first: they hold texture references.
        TResListRegistry<CResParticleSet>::ReleaseList();
        TResListRegistry<CResTexture>::ReleaseList();
        m_loads.Release();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Each round waits for the loader thread first, so results don't depend on timing, then
    // updates from the lowest layer up, letting a read finished below be picked up above in the
    // same round.
    void Frames(int n = 6) {
        for (int i = 0; i < n; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
        }
    }
    FileLoadManager m_files;
    CResLoadManager m_loads;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
};

TEST_F(ParticleSetRequestTest, TheControllerRequestsOneLoadAndTheCompletionReadsAndBindsTheSet) {
    CParticleControllerBase controller;
    PARTICLE_CONTROLLER_SETTING setting;
    ASSERT_TRUE(controller.Init(setting));
    CResParticleSet* set = controller.LoadParticleSet("common/effect/a/b.ptlb", 1);
    ASSERT_NE(set, nullptr);
    set->AddRef();
    // The same path asked for again gives the same object, here through the free function rather
    // than the controller; an empty path gives null instead of a set.
    EXPECT_EQ(RequestParticleSetLoad(24, 0, "common/effect/a/b.ptlb"), set);
    EXPECT_EQ(RequestParticleSetLoad(24, 0, ""), nullptr);
    EXPECT_FALSE(set->IsLoaded());
    Frames();
    ASSERT_TRUE(set->IsLoaded());
    EXPECT_EQ(set->GetRequestFlag(), 1);
    ASSERT_EQ(set->GetCompletedNodeCount(), 1u);
    const PTL_NODE_DATA& node = *set->GetNode(0);
    EXPECT_EQ(node.speed, 7.0f);
    EXPECT_EQ(node.material.slots[0].nameHash, "spark"_h);
    // Every slot without a file name takes the definition's texture pack.
    CResTexture* pack = node.material.slots[0].texture;
    ASSERT_NE(pack, nullptr);
    // One entry in the list shows that the slots share a single texture resource rather than
    // requesting one each.
    EXPECT_EQ(TResListRegistry<CResTexture>::GetCurrentList()->GetCount(), 1u);
    for (const EFF_TEXTURE_SLOT& slot : node.material.slots) EXPECT_EQ(slot.texture, pack);
    // The set holds three references on the pack. Release drops them all and clears the nodes, but
    // the set object stays usable until the DecRef below.
    EXPECT_EQ(pack->GetRefCount(), 3u);
    set->Release();
    EXPECT_EQ(pack->GetRefCount(), 0u);
    EXPECT_EQ(set->GetCompletedNodeCount(), 0u);
    set->DecRef();
}

// IsLoaded turns true even when the file is absent, so a caller waiting on it does not hang; only
// the node count tells an empty set from a filled one.
TEST_F(ParticleSetRequestTest, AMissingFileStillCompletesTheSetWithoutNodes) {
    CResParticleSet* set = RequestParticleSetLoad(24, 0, "common/effect/none.ptlb");
    ASSERT_NE(set, nullptr);
    set->AddRef();
    Frames();
    EXPECT_EQ(set->GetCompletedNodeCount(), 0u);
    EXPECT_TRUE(set->IsLoaded());
    set->DecRef();
}

}  // namespace
}  // namespace varo::test
