// The safe-mode option byte.
#include "engine/runtime/safe_mode_option.h"

#include <atomic>

namespace varo {
namespace safe_mode_option_detail {

// Holds one process-wide byte that starts at 1; the relaxed load and store keep each access whole
// but order no other memory around it.
std::atomic<uint8_t> g_safeModeOption{1};

}  // namespace safe_mode_option_detail

uint8_t GetSafeModeOption() {
    return safe_mode_option_detail::g_safeModeOption.load(std::memory_order_relaxed);
}

void SetSafeModeOption(uint8_t value) {
    safe_mode_option_detail::g_safeModeOption.store(value, std::memory_order_relaxed);
}

}  // namespace varo
