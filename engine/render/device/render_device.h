// The device objects that buffers, textures, views and shaders are made on: the graphics
// device, its immediate context and the display factory. The device unit installs them when it
// starts and clears them when it terminates; tests install a fresh device. Every maker in this
// module reads them here, so a missing device makes creation fail (false or null), never crash.
#pragma once

#include "platform/gfx/gfx_types.h"

namespace varo {

struct RenderDeviceObjects {
    plat::gfx::Device* device = nullptr;
    plat::gfx::Context* immediateContext = nullptr;
    plat::gfx::Factory* factory = nullptr;
};

// Borrowed pointers: the caller keeps them alive until it installs others (or empty ones).
void SetRenderDeviceObjects(const RenderDeviceObjects& objects);
const RenderDeviceObjects& GetRenderDeviceObjects();
inline plat::gfx::Device* GetRenderDevice() {
    return GetRenderDeviceObjects().device;
}
inline plat::gfx::Context* GetRenderImmediateContext() {
    return GetRenderDeviceObjects().immediateContext;
}
inline plat::gfx::Factory* GetRenderFactory() {
    return GetRenderDeviceObjects().factory;
}

}  // namespace varo
