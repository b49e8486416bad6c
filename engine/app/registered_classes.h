// The program's class table: how many classes the start-up registration appends to the class
// registry, and their names in registration order.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kRegisteredClassCount = 224;

// The name on line `index` of the class table, or null past its end.
const char* GetRegisteredClassName(uint32_t index);

}  // namespace varo
