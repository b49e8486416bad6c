// The installed input host and the headless one.
#include "engine/input/input_host.h"

#include "platform/os/window.h"

namespace varo {
namespace input_host_detail {

class HeadlessInputHost final : public IInputHost {
public:
    uint64_t GetGameWindow() const override { return plat::os::GetMainWindow(); }
    bool FindOutputByWindow(uint64_t window, InputDisplayOutput* out) const override {
        if (window == 0 || window != plat::os::GetMainWindow()) return false;
        if (out != nullptr) *out = {1920, 1080, 0, 0, 0};
        return true;
    }
    bool IsApplicationWindow(uint64_t window) const override {
        return window != 0 && window == plat::os::GetMainWindow();
    }
    float CalcImageAspect(const InputDisplayOutput&) const override { return 1.0f; }
    bool GetOutputFillFlag() const override { return false; }
    int32_t GetWheelCount() const override { return 0; }
};

HeadlessInputHost g_headless;
IInputHost* g_host = nullptr;

}  // namespace input_host_detail

using namespace input_host_detail;

IInputHost* SetInputHost(IInputHost* host) {
    IInputHost* previous = g_host;
    g_host = host;
    return previous;
}

IInputHost& GetInputHost() {
    return g_host != nullptr ? *g_host : static_cast<IInputHost&>(g_headless);
}

bool IsGameWindowInFront() {
    return GetInputHost().FindOutputByWindow(plat::os::GetForegroundWindow(), nullptr);
}

bool IsApplicationWindowInFront() {
    return GetInputHost().IsApplicationWindow(plat::os::GetForegroundWindow());
}

}  // namespace varo
