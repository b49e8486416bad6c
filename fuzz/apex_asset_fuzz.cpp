// Cloth asset files as their resource takes them (`CResApex::SetData` over a copy of the file in
// area 7, as the loader hands it over): every asset of the file read back, and every clothing
// asset made into an actor the way a cloth makes its actor (`ClothingActorRef`), its state
// updated over a bone palette of the asset's size (continuous, teleport, reset), its skinned
// submeshes read and its render output dispatched through the cloth runtime's render-resource
// manager. The cloth runtime is started once over the physics record. Everything is given back.
#include <cstring>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/res_apex.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_apex_asset {

namespace {

using namespace varo;

constexpr uint8_t kFileArea = 7;

void StartClothRuntime() {
    static const bool started = [] {
        PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        if (!PhysXManager::Init(desc) || !GetPhysicsRenderResourceManager().CreatePools(4) || !ApexManager::Init())
            __builtin_trap();
        return true;
    }();
    (void)started;
}

// Counts what the proxy dispatches (the cloth's own renderer needs its device buffers).
class CountingRenderer final : public plat::physics::UserRenderer {
public:
    void RenderResource(const plat::physics::RenderContext& context) override {
        if (context.renderResource == nullptr) __builtin_trap();
        ++count;
    }
    uint32_t count = 0;
};

volatile uint32_t g_sink = 0;

void RunClothing(plat::physics::ClothingAsset& asset, plat::physics::ClothingScene* scene) {
    uint32_t seen = 0;
    for (uint32_t b = 0; b <= asset.GetBoneCount() && b < kClothMaxBones; ++b)
        seen += asset.GetBoneMapping(b) + static_cast<uint8_t>(asset.GetBoneName(b)[0]);
    for (uint32_t s = 0; s <= asset.GetSubmeshCount(0); ++s) seen += static_cast<uint8_t>(asset.GetMaterialName(0, s)[0]);

    ClothingActorRef actor;
    actor.Create(&asset, scene);
    if (actor.actor == nullptr) return;
    // The palette a model gives: one 64-byte matrix per bone it binds, at most the cloth's limit.
    const uint32_t bones = asset.GetBoneCount() < kClothMaxBones ? asset.GetBoneCount() : kClothMaxBones;
    std::vector<float> palette(size_t{bones} * 16 + 16, 0.0f);
    for (uint32_t b = 0; b < bones; ++b)
        for (uint32_t d = 0; d < 4; ++d) palette[size_t{b} * 16 + d * 5] = 1.0f;
    float pose[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (uint32_t mode : {2u, 0u, 1u}) {
        actor.UpdateState(pose, palette.data(), bones, mode);
        const plat::physics::ClothingAssetData& data = asset.GetData();
        for (uint32_t s = 0; s < data.submeshes.size(); ++s) {
            const std::vector<plat::physics::Vec3>& positions = actor.actor->GetPositions(s);
            if (positions.size() != data.submeshes[s].vertices.size()) __builtin_trap();
            seen += positions.empty() ? 0u : (positions[0].x > 0.0f ? 1u : 0u);
        }
        if (scene != nullptr) {
            scene->Lock();
            plat::physics::RenderProxy* proxy = actor.actor->AcquireRenderProxy();
            if (proxy != nullptr) {
                proxy->UpdateRenderResources(mode != 0, nullptr);
                scene->Unlock();
                CountingRenderer renderer;
                proxy->DispatchRenderResources(renderer);
                seen += renderer.count;
                scene->Lock();
                proxy->Release();
            }
            scene->Unlock();
        }
        pose[12] += 0.5f;
    }
    actor.Release(scene);
    g_sink = g_sink + seen;
}

}  // namespace

VARO_FUZZ_TARGET(apex_asset) {
    fuzz::SetUpEnvironment();
    StartClothRuntime();
    const uint64_t before = fuzz::LiveBlocks();
    {
        void* block = AllocateFromAllocator(size != 0 ? size : 1, kFileArea);
        if (block == nullptr) return 0;
        if (size != 0) std::memcpy(block, data, size);
        CResApex resource(0x1234);
        if (resource.SetData(kFileArea, block, static_cast<uint32_t>(size))) {
            ApexManager& apex = GetApexManagerRecord();
            for (uint32_t i = 0; i <= resource.GetAssetCount(); ++i) {
                plat::physics::Asset* asset = resource.GetAsset(i);
                if (asset == nullptr) continue;
                g_sink = g_sink + static_cast<uint32_t>(asset->GetName().size() + asset->GetObjTypeName().size());
                if (auto* clothing = dynamic_cast<plat::physics::ClothingAsset*>(asset)) RunClothing(*clothing, apex.scene);
            }
            g_sink = g_sink + resource.GetHeaderWord() + resource.GetKind() + resource.GetDataSize();
            resource.Release();
        } else {
            FreeToAllocator(block, kFileArea);  // a refused file stays the caller's
        }
    }
    fuzz::ExpectLiveBlocks(before, "cloth assets");
    return 0;
}

}  // namespace fuzz_apex_asset
