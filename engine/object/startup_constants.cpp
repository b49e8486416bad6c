// The random vector table, written once before the main code.
#include "engine/object/startup_constants.h"

#include <mutex>

#include "engine/foundation/random.h"
#include "engine/object/registration.h"

namespace varo {
namespace startup_constants_detail {
RandomVector g_randomVectors[kRandomVectorCount];
std::once_flag g_randomVectorsOnce;

void FillRandomVectors() {
    CPseudoRand rng;
    constexpr float kScale = 1.0f / 16777216.0f;  // 2^-24
    for (RandomVector& v : g_randomVectors) {
        const uint32_t a = rng.Rand(0);
        const uint32_t b = rng.Rand(0);
        v.x = static_cast<float>(a & 0xFFFFFFu) * kScale * 2.0f - 1.0f;
        v.y = static_cast<float>(b & 0xFFFFFFu) * kScale * 2.0f - 1.0f;
    }
}

VARO_STARTUP_RECORD(kRandomVectorRecord, StartupKind::kConstantBlock, kStartupRankEngine,
                    &BuildRandomVectorTable, nullptr, nullptr);
}  // namespace startup_constants_detail

void BuildRandomVectorTable() {
    std::call_once(startup_constants_detail::g_randomVectorsOnce,
                   &startup_constants_detail::FillRandomVectors);
}

const RandomVector* GetRandomVectorTable() {
    BuildRandomVectorTable();
    return startup_constants_detail::g_randomVectors;
}

}  // namespace varo
