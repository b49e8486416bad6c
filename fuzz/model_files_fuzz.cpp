// A whole model over the file layer, requested as the model set-up does: the input gives the
// files of one figure in a data folder (each of skeleton, motions and mesh as a 32-bit length and
// its bytes, the rest the mesh's companion block), then the skeleton, the motions and the mesh
// (with its companion) are requested through the model requests and the resource load manager,
// and the frames' load steps run until nothing is in flight. A model is built over what loaded:
// skeleton bound, mesh set into its slot, pose reset, the mesh's bones mapped, every motion
// sampled through a target map made from the model's bones, world matrices computed. Then every
// reference is given back; nothing may stay allocated, on the device or in the lists.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/device/render_device.h"
#include "engine/render/res_texture.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"

namespace fuzz_model_files {

namespace {

using namespace varo;

constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
constexpr const char* kFiles[] = {"mf/m.q7sk", "mf/m.q7mt", "mf/m.q7md", "mf/m.q7mg"};

FileLoadManager* g_files = nullptr;
CResLoadManager* g_loads = nullptr;

void SetUpOnce() {
    static const bool done = [] {
        fuzz::SetUpEnvironment();
        g_files = new FileLoadManager();
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 2;
        init.cacheCount = 2;
        init.timeBudgetMs = 0.0f;
        if (!g_files->Initialize(init)) __builtin_trap();
        g_loads = new CResLoadManager();
        if (!g_loads->Create(kResListAreaId, 8)) __builtin_trap();
        return true;
    }();
    (void)done;
    fuzz::SetUpEnvironment();
}

// A resource kind's global list made current for one input (made once), the previous one put back.
template <class T>
class ListScope {
public:
    ListScope() : m_previous(TResListRegistry<T>::SetCurrentList(&TResListRegistry<T>::GetGlobalList())) {
        if (!TResListRegistry<T>::GetGlobalList().IsCreated() &&
            !TResListRegistry<T>::CreateResourceList(kResListAreaId, 4))
            __builtin_trap();
    }
    ~ListScope() { TResListRegistry<T>::SetCurrentList(m_previous); }
    ListScope(const ListScope&) = delete;
    ListScope& operator=(const ListScope&) = delete;

private:
    TResList<T>* m_previous;
};

// Installs this harness's loaders and lists for one input and puts back what was there (the
// replay test runs the other harnesses in the same process).
class InstallScope {
public:
    InstallScope()
        : m_files(CResLoadManager::SetFileLoadManager(g_files)), m_loads(CResLoadManager::SetCurrent(g_loads)) {
        fuzz::UseDataFolder();
    }
    ~InstallScope() {
        CResLoadManager::SetCurrent(m_loads);
        CResLoadManager::SetFileLoadManager(m_files);
    }
    InstallScope(const InstallScope&) = delete;
    InstallScope& operator=(const InstallScope&) = delete;

private:
    FileLoadManager* m_files;
    CResLoadManager* m_loads;
    ListScope<CResSkeleton> m_skeletons;
    ListScope<CResMesh> m_meshes;
    ListScope<CResAnime> m_animes;
    ListScope<CResTexture> m_textures;
};

void Frame() {
    fuzz::UpdateDataFolder();
    g_files->Update();
    g_loads->Sweep();
}

bool Ready(const CResBase* resource) {
    return resource != nullptr && resource->IsLoaded();
}

// What the model code does with a figure whose files loaded.
void UseModel(CResSkeleton* skeleton, CResAnime* anime, CResMesh* mesh) {
    gmdCObjModel model;
    if (!model.Create(kCharaRes, kCharaResGpu, 1, Ready(skeleton) ? skeleton : nullptr, nullptr, 1, nullptr)) return;
    if (Ready(mesh)) (void)model.SetMesh(0, mesh);
    if (model.ResetPose(0) && Ready(anime)) {
        const uint16_t bones = model.GetBoneCount();
        const uint16_t targets = anime->GetTargetCount();
        std::vector<uint16_t> map(targets);
        for (uint16_t t = 0; t < targets; ++t) map[t] = model.FindBoneIndex(anime->GetTargetHash(t));
        for (uint16_t m = 0; m < anime->GetMotionCount() && m < 8; ++m) {
            const ANIME_MOTION& motion = anime->GetMotion(m);
            for (const float frame : {float(motion.startFrame), float(motion.endFrame) * 0.5f, float(motion.endFrame)}) {
                SAMPLE_PARAMS params;
                params.map = map.data();
                params.motion = m;
                params.frame = frame;
                params.mirror = static_cast<uint8_t>(m & 1);
                SampleMotion(*anime, model.GetLocalPose(), model.GetBoneWeights(), bones, params);
            }
        }
        if (Ready(skeleton) && skeleton->GetBoneCount() == bones) {
            TMatrix34 camera{};
            for (int r = 0; r < 3; ++r) camera.m[r][r] = 1.0f;
            skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose(), &camera);
        }
    }
    model.Release();
}

}  // namespace

VARO_FUZZ_TARGET(model_files) {
    SetUpOnce();
    const InstallScope installed;
    size_t at = 0;
    for (uint32_t f = 0; f < 4; ++f) {
        size_t length = size - at;
        if (f < 3) {
            uint32_t declared = 0;
            if (size - at >= 4) std::memcpy(&declared, data + at, 4);
            at += std::min<size_t>(4, size - at);
            length = std::min<size_t>(declared, size - at);
        }
        fuzz::WriteDataFile(kFiles[f], data + at, length);
        at += length;
    }

    const uint64_t before = fuzz::LiveBlocks();
    const uint32_t listed[3] = {TResListRegistry<CResSkeleton>::GetGlobalList().GetCount(),
                                TResListRegistry<CResMesh>::GetGlobalList().GetCount(),
                                TResListRegistry<CResAnime>::GetGlobalList().GetCount()};
    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    plat::gfx::Factory* factory = nullptr;
    plat::gfx::CreateFactory(&factory);
    SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
    {
        CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "mf/m.q7sk");
        CResAnime* anime = RequestAnimeLoad(kCharaRes, "mf/m.q7mt", false);
        CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "mf/m.q7md", skeleton, nullptr);
        if (skeleton == nullptr || anime == nullptr || mesh == nullptr) __builtin_trap();
        for (CResBase* r : {static_cast<CResBase*>(skeleton), static_cast<CResBase*>(anime), static_cast<CResBase*>(mesh)})
            r->AddRef();
        for (int f = 0; f < 16 && g_files->GetRequestCount() != 0; ++f) Frame();
        if (g_files->GetRequestCount() != 0) __builtin_trap();  // every read ends, loaded or not
        if (Ready(mesh)) {
            const uint16_t bound = mesh->BindSkeleton(nullptr);
            if (bound > mesh->GetBoneCount()) __builtin_trap();
        }
        UseModel(skeleton, anime, mesh);
        for (CResBase* r : {static_cast<CResBase*>(mesh), static_cast<CResBase*>(anime), static_cast<CResBase*>(skeleton)})
            r->DecRef();
        for (int f = 0; f < 2; ++f) Frame();
        g_files->FlushCache();
        // The lists' sweep of unreferenced resources (each input starts with empty lists).
        TResListRegistry<CResMesh>::SweepUnreferenced();
        TResListRegistry<CResAnime>::SweepUnreferenced();
        TResListRegistry<CResSkeleton>::SweepUnreferenced();
        TResListRegistry<CResTexture>::SweepUnreferenced();
    }
    if (TResListRegistry<CResSkeleton>::GetGlobalList().GetCount() != listed[0] ||
        TResListRegistry<CResMesh>::GetGlobalList().GetCount() != listed[1] ||
        TResListRegistry<CResAnime>::GetGlobalList().GetCount() != listed[2])
        __builtin_trap();  // the sweep took every resource without a reference out of its list
    SetRenderDeviceObjects({});
    if (factory != nullptr) factory->Release();
    if (device.GetLiveCount() != 0) __builtin_trap();
    fuzz::ExpectLiveBlocks(before, "model files");
    return 0;
}

}  // namespace fuzz_model_files
