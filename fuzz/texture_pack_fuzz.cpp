// Texture packs ("Q7TX", either byte order), as the texture resource sets one up from its
// loaded file on the render device: every name, image, sub-rectangle, render target and
// animation is looked up, the animations are stepped, and the pack is released, leaving no
// device object and no block behind.
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/render/device/render_device.h"
#include "engine/render/res_texture.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"

namespace fuzz_texture_pack {

namespace {
constexpr uint8_t kPackArea = 29;  // MENU_RES_GPU
}

VARO_FUZZ_TARGET(texture_pack) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    plat::gfx::Factory* factory = nullptr;
    plat::gfx::CreateFactory(&factory);
    SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
    {
        void* file = AllocateFromAllocator(size, kPackArea, {16, 0});
        if (file == nullptr) __builtin_trap();
        std::memcpy(file, data, size);
        CResTexture pack;
        if (pack.Setup(kPackArea, file, static_cast<uint32_t>(size))) {
            for (uint32_t i = 0; i < pack.GetTextureCount() && i < 256; ++i) {
                if (const char* name = pack.GetName(i)) {
                    (void)std::strlen(name);
                    // The file's hash table need not agree with its names: a lookup may miss.
                    if (pack.FindTextureIndex(CalcNameHash(name)) > pack.GetTextureCount()) __builtin_trap();
                }
                TexUvRect uv{};
                (void)pack.GetTextureAndUv(i, &uv);
                (void)pack.GetWidth(i);
                (void)pack.GetHeight(i);
                (void)pack.GetSubRect(i);
                (void)pack.GetImageDesc(i);
            }
            for (uint32_t i = 0; i < pack.GetRenderTargetCount(); ++i) (void)pack.GetRenderTarget(i);
            for (uint32_t i = 0; i < pack.GetAnimCount(); ++i) {
                (void)pack.GetAnimDesc(i);
                (void)pack.GetAnimKey(i);
            }
            const uint32_t stateSize = pack.GetAnimStateSize();
            if (stateSize != 0 && stateSize < (1u << 20)) {
                void* states = AllocateFromAllocator(stateSize, kPackArea, {16, 0});
                if (states != nullptr && pack.ClearAnimState(states, stateSize)) {
                    for (int step = 0; step < 4; ++step) pack.UpdateAnimation(states, 7.5f);
                    pack.ResetAllAnimations(states);
                }
                if (states != nullptr) FreeToAllocator(states, kPackArea);
            }
        } else {
            FreeToAllocator(file, kPackArea);  // refused bytes stay the caller's
        }
        pack.Release();
    }
    SetRenderDeviceObjects({});
    if (factory != nullptr) factory->Release();
    if (device.GetLiveCount() != 0) __builtin_trap();
    fuzz::ExpectLiveBlocks(before, "texture pack");
    return 0;
}

}  // namespace fuzz_texture_pack
