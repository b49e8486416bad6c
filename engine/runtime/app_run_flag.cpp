// The run flag is atomic: the frame thread writes it, job threads read it.
#include "engine/runtime/app_run_flag.h"

#include <atomic>

namespace varo {
namespace app_run_flag_detail {
std::atomic<bool> g_appRunning{false};
}  // namespace app_run_flag_detail

bool IsAppRunning() {
    return app_run_flag_detail::g_appRunning.load(std::memory_order_acquire);
}

void SetAppRunFlag(bool running) {
    app_run_flag_detail::g_appRunning.store(running, std::memory_order_release);
}

}  // namespace varo
