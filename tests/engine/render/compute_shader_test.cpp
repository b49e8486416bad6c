// Compute shader resources through the resource lists, the resource load manager and the file
// layer (loader in the server step, so every frame is deterministic).
#include "engine/render/device/compute_shader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/file/file_test_fixture.h"

namespace varo {
namespace {

// SetUp puts the fixture's own file manager, load manager and resource list in place of the
// current ones and keeps the previous pointers, which TearDown puts back. Tests start a load and
// then call Frame until it has finished.
class ComputeShaderLoad : public ::testing::Test, public test::FileLayerFixture {
protected:
    void SetUp() override {
        const std::vector<uint8_t> blob =
            plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kCompute, "cs_instance_occlude").Build();
        // Built from a range, the string keeps zero bytes inside the blob, which a C string would
        // cut off.
        const std::string bytes(blob.begin(), blob.end());
        ASSERT_TRUE(folder.Write("data/dx11/shader/cs_instance_occlude.cfxo", bytes));
        // Plain text stands in the place of a shader here, so loading it succeeds as a file read
        // and fails as a shader.
        ASSERT_TRUE(folder.Write("data/dx11/shader/cs_instance_pre_occlude.cfxo", "not a shader"));
        IAllocator* entries[kAreaCount] = {};
        // The three areas share one allocator, so the single live-block check in TearDown covers
        // them all.
        entries[5] = entries[6] = entries[kResListAreaId] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 8));
        ASSERT_TRUE(m_list.CreateResourceList(kResListAreaId, 8));
        m_previousList = TResListRegistry<CResComputeShader>::SetCurrentList(&m_list);
        SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), nullptr});
    }
    void TearDown() override {
        // The manager may still hold shaders, so it goes before the list and the load manager that
        // those shaders depend on.
        DestroyComputeShaderManager();
        m_list.Release();
        m_loads.Release();
        m_files.Finalize();
        TResListRegistry<CResComputeShader>::SetCurrentList(m_previousList);
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        SetRenderDeviceObjects({});
        Stop();
        // The check comes after everything has been shut down; earlier, blocks still in use would
        // count as leaks.
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Waiting for the loader first means its reads are finished before the two updates pass the
    // results on. The sweep comes last so that it sees what they completed in the same frame.
    void Frame() {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_files.Update();
        m_loads.Sweep();
    }

    plat::gfx::Device m_device;
    FileLoadManager m_files;
    CResLoadManager m_loads;
    TResList<CResComputeShader> m_list;
    TResList<CResComputeShader>* m_previousList = nullptr;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
};

TEST_F(ComputeShaderLoad, SamePathTwiceIsOneResourceAndOneLoad) {
    // The leading # stands for the data/dx11 folder that SetUp wrote to.
    CResComputeShader* a = RequestComputeShader("#/shader/cs_instance_occlude.cfxo");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(RequestComputeShader("#/shader/cs_instance_occlude.cfxo"), a);
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    EXPECT_EQ(a->GetRefCount(), 3u);  // two entries and the load
    EXPECT_STREQ(a->GetName(), "cs_instance_occlude.cfxo");
    EXPECT_EQ(a->GetNameHash(), CalcNameHash("cs_instance_occlude.cfxo"));
    EXPECT_EQ(a->GetAllocatorId(), 37u);
    EXPECT_TRUE(a->IsLoading());
    EXPECT_EQ(a->GetDataSize(), 8u);
    EXPECT_EQ(a->GetHeaderWord(), 0u);
    // The limit of 8 frames makes a load that never finishes fail the test instead of hanging it.
    for (int i = 0; i < 8 && a->IsLoading(); ++i) Frame();
    EXPECT_FALSE(a->IsLoading());
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_EQ(a->GetRefCount(), 2u);
    EXPECT_EQ(m_device.GetLiveCount(plat::gfx::ObjectType::kComputeShader), 1u);
    // Each of the two requests added a reference, so the shared resource has to be released twice.
    a->DecRef();
    a->DecRef();
}

TEST_F(ComputeShaderLoad, EmptyNamesAreRefused) {
    // The name is the part after the last slash, so a path that ends in a slash has none and is
    // refused like an empty or null path.
    EXPECT_EQ(RequestComputeShader("#/shader/"), nullptr);
    EXPECT_EQ(RequestComputeShader(""), nullptr);
    EXPECT_EQ(RequestComputeShader(nullptr), nullptr);
}

TEST_F(ComputeShaderLoad, ManagerWaitsForEveryShaderAndFailuresEndTheWait) {
    CComputeShaderManager* manager = CreateComputeShaderManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetComputeShaderManager(), manager);
    ASSERT_EQ(manager->GetCount(), 2u);
    EXPECT_TRUE(manager->IsLoading());
    for (int i = 0; i < 8 && manager->IsLoading(); ++i) Frame();
    EXPECT_FALSE(manager->IsLoading());
    // The first file is not a shader: no shader, not pending; the compute device skips it.
    CResComputeShader* failed = manager->GetEntry(0);
    // A failed load is done without being loaded. Code that waits should ask whether a shader is
    // still loading, since waiting for IsLoaded would never end here.
    EXPECT_FALSE(failed->IsLoaded());
    EXPECT_FALSE(failed->IsLoading());
    EXPECT_TRUE(failed->IsLoadDone());
    EXPECT_EQ(failed->GetRecord()->shader, nullptr);
    EXPECT_TRUE(manager->GetEntry(1)->IsLoaded());
}

// Releasing the pair drops the reference each slot holds, clears the slots and hands the list
// back once; with nothing held, a release does nothing and calls no one.
TEST_F(ComputeShaderLoad, ReleasingThePairDropsItsReferencesAndHandsTheListBackOnce) {
    // The callback has to be a plain function pointer, so it reports through statics, which are
    // set back in case the test runs more than once.
    static CResComputeShader** s_returned = nullptr;
    static uint32_t s_returnedCount = 0;
    static uint32_t s_calls = 0;
    s_returned = nullptr;
    s_returnedCount = 0;
    s_calls = 0;
    const auto give = [](CResComputeShader** list, uint32_t count) {
        s_returned = list;
        s_returnedCount = count;
        ++s_calls;
    };
    // A manager without shaders isn't loading, so nobody waits on it.
    CComputeShaderManager manager;
    EXPECT_FALSE(manager.IsLoading());
    manager.ReleaseComputeShaders();
    EXPECT_EQ(s_calls, 0u);

    CResComputeShader* pair[2] = {};
    // The array belongs to the test. The manager works on it in place, which is why the slots are
    // null after the release and the callback gets this same pointer.
    ASSERT_TRUE(LoadComputeShaderPair(pair, kStartupComputeShaderPaths));
    ASSERT_NE(pair[0], nullptr);
    ASSERT_NE(pair[1], nullptr);
    EXPECT_STREQ(pair[0]->GetName(), "cs_instance_pre_occlude.cfxo");
    for (int i = 0; i < 8 && (pair[0]->IsLoading() || pair[1]->IsLoading()); ++i) Frame();
    CResComputeShader* second = pair[1];
    second->AddRef();  // the test's own hold, to see the manager's go
    // The count includes the test's own hold and the pair's. Without the extra hold the release
    // could drop the last reference, and reading the count afterwards would touch a dead object.
    const uint32_t held = second->GetRefCount();
    manager.SetComputeShaders(pair, give);
    EXPECT_EQ(manager.GetCount(), 2u);
    manager.ReleaseComputeShaders();
    EXPECT_EQ(s_calls, 1u);
    EXPECT_EQ(s_returned, pair);
    EXPECT_EQ(s_returnedCount, 2u);
    EXPECT_EQ(pair[0], nullptr);
    EXPECT_EQ(pair[1], nullptr);
    EXPECT_EQ(second->GetRefCount(), held - 1);
    EXPECT_EQ(manager.GetCount(), 0u);
    // The first release left the manager empty, so the second must not hand the list back again.
    manager.ReleaseComputeShaders();
    EXPECT_EQ(s_calls, 1u);
    second->DecRef();
}

TEST(ComputeShaderResource, RejectedBytecodeLeavesNoShader) {
    plat::gfx::Device device;
    CResComputeShader shader;
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // This calls the resource directly, without a file or a load manager. Both junk and empty
    // input must leave it unloaded but usable, since the same object accepts a valid blob below.
    EXPECT_FALSE(shader.CreateFromBytecode(junk, sizeof(junk), &device));
    EXPECT_FALSE(shader.CreateFromBytecode(nullptr, 0, &device));
    EXPECT_FALSE(shader.IsLoaded());
    const std::vector<uint8_t> blob = plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kCompute, "cs").Build();
    EXPECT_TRUE(shader.CreateFromBytecode(blob.data(), static_cast<uint32_t>(blob.size()), &device));
    shader.Release();
    EXPECT_FALSE(shader.IsLoaded());
    // Releasing the resource must also destroy the device's shader, not just forget the pointer.
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kComputeShader), 0u);
}

}  // namespace
}  // namespace varo
