// The installed device objects: written by the device unit on the main thread before any other
// thread creates resources, read from any thread afterwards.
#include "engine/render/device/render_device.h"

namespace varo {

namespace {
RenderDeviceObjects g_renderDeviceObjects;
}

void SetRenderDeviceObjects(const RenderDeviceObjects& objects) {
    g_renderDeviceObjects = objects;
}

const RenderDeviceObjects& GetRenderDeviceObjects() {
    return g_renderDeviceObjects;
}

}  // namespace varo
