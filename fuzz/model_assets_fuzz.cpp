// The model's asset files, as their resources take a loaded file. The input is a 32-bit length,
// the file, then the rest: a mesh header of either byte order and version (`CResMesh::Setup`)
// with the rest as its companion block of vertices and indices (`SetupGpuData`) on the graphics
// device, every primitive, material, declaration and name lookup read back; the same file as a
// lip-sync track (`CResLipSync::Setup`) sampled across its duration, a light probe file
// (`CResShMesh::Setup`) and a motion-event file (`CResMotEvent::Setup`) with its events
// collected and their string parameters read after the file was given back. Every resource gives its blocks and device objects back.
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/res_lip_sync.h"
#include "engine/model/res_mesh.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/render/device/render_device.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"

namespace fuzz_model_assets {

namespace {

using namespace varo;

constexpr uint8_t kArea = 3;

// A copy of the bytes in the area, as a load hands a file over (null for none).
void* Loaded(const uint8_t* data, size_t size) {
    if (size == 0) return nullptr;
    void* bytes = AllocateFromAllocator(size, kArea, {16, 0});
    if (bytes != nullptr) std::memcpy(bytes, data, size);
    return bytes;
}

// Set-up takes the bytes on success; on failure they stay the caller's, unless a set-up that can
// give them back (an image of a later version) did.
template <class Resource>
bool Take(Resource& resource, const uint8_t* data, size_t size) {
    void* bytes = Loaded(data, size);
    if (bytes == nullptr) return false;
    bool givenBack = false;
    if constexpr (requires { resource.Setup(kArea, bytes, 0u, &givenBack); }) {
        if (resource.Setup(kArea, bytes, static_cast<uint32_t>(size), &givenBack)) return true;
    } else {
        if (resource.Setup(kArea, bytes, static_cast<uint32_t>(size))) return true;
    }
    if (!givenBack) FreeToAllocator(bytes, kArea);
    return false;
}

void ReadMesh(CResMesh& mesh, const uint8_t* companion, size_t companionSize) {
    if (void* block = Loaded(companion, companionSize)) {
        if (!mesh.SetupGpuData(kArea, block, static_cast<uint32_t>(companionSize))) FreeToAllocator(block, kArea);
    }
    for (uint32_t i = 0; i < mesh.GetPrimitiveCount(); ++i) {
        const MESH_FILE_PRIMITIVE& p = mesh.GetPrimitive(i);
        if (mesh.FindVertexDecl(p.decl) == nullptr) __builtin_trap();  // checked inside the table
        (void)mesh.GetMaterial(p.material);
    }
    uint32_t hashes[4] = {0, 1, 0x12345678u, 0xFFFFFFFFu};
    uint16_t out[4];
    mesh.MapPrimitives(hashes, 4, out);
    mesh.MapMaterials(hashes, 4, out);
    mesh.MapUvTransforms(hashes, 4, out);
    for (uint32_t d = 0; d < mesh.GetDeclCount(); ++d) (void)mesh.FindVertexDecl(d);
}

}  // namespace

VARO_FUZZ_TARGET(model_assets) {
    fuzz::SetUpEnvironment();
    if (size < 4) return 0;
    uint32_t split = 0;
    std::memcpy(&split, data, 4);
    const uint8_t* file = data + 4;
    const size_t rest = size - 4;
    const size_t fileSize = split < rest ? split : rest;
    const uint64_t before = fuzz::LiveBlocks();
    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    plat::gfx::Factory* factory = nullptr;
    plat::gfx::CreateFactory(&factory);
    SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
    {
        CResMesh mesh;
        if (Take(mesh, file, fileSize)) ReadMesh(mesh, file + fileSize, rest - fileSize);
        mesh.Release();

        CResLipSync lip;
        if (Take(lip, file, fileSize)) {
            const float duration = lip.GetDuration();
            for (const float t : {-1.0f, 0.0f, duration * 0.25f, duration * 0.5f, duration, duration + 1.0f}) {
                LIP_SYNC_SHAPE next, previous;
                lip.Sample(t, &next, &previous);
            }
        }
        lip.Release();

        CResShMesh probes;
        if (Take(probes, file, fileSize)) {
            for (uint32_t field = 0x32; field <= 0x3E; field += 2) (void)probes.GetSection(field);
        }
        probes.Release();

        CResMotEvent events;
        if (Take(events, file, fileSize)) {
            for (uint16_t m = 0; m < events.GetMotionCount(); ++m) {
                const MOT_EVENT_MOTION* motion = &events.GetMotions()[m];
                if (events.FindMotion(motion->nameHash) == nullptr) __builtin_trap();
                const MOT_EVENT* collected[CResMotEvent::kMaxCollected];
                for (const float from : {0.0f, 0.5f, 0.9f}) {
                    const uint32_t n = events.CollectEvents(collected, motion, from, 1.0f - from);
                    if (n > CResMotEvent::kMaxCollected) __builtin_trap();
                    for (uint32_t i = 0; i < n; ++i) {
                        // String parameters lie in the resource's own copy: the file is gone.
                        const MOT_EVENT_PARAM* params = events.GetParams(*collected[i]);
                        for (uint16_t k = 0; k < collected[i]->paramCount; ++k) {
                            if (params[k].type == 3 && params[k].value.s != nullptr &&
                                std::strlen(params[k].value.s) == static_cast<size_t>(-1))
                                __builtin_trap();
                        }
                    }
                }
            }
        }
        events.Release();
    }
    SetRenderDeviceObjects({});
    if (factory != nullptr) factory->Release();
    if (device.GetLiveCount() != 0) __builtin_trap();
    fuzz::ExpectLiveBlocks(before, "model assets");
    return 0;
}

}  // namespace fuzz_model_assets
