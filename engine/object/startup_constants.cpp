// The random vector table, written once before the main code.
#include "engine/object/startup_constants.h"

#include <mutex>

#include "engine/foundation/clock.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"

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

TMatrix44 g_startupIdentity{};
StartupConstantVectors g_startupVectors{};

void InitStartupTimerBase() {
    InitPerformanceClock();
}

VARO_STARTUP_RECORD(kTimerBaseRecord, StartupKind::kConstantBlock, kStartupRankFoundation,
                    &InitStartupTimerBase, nullptr, nullptr);
VARO_STARTUP_RECORD(kConstantCopiesRecord, StartupKind::kConstantBlock, kStartupRankEngine,
                    &WriteStartupConstantCopies, nullptr, nullptr);
VARO_STARTUP_RECORD(kRandomVectorRecord, StartupKind::kConstantBlock, kStartupRankEngine,
                    &BuildRandomVectorTable, nullptr, nullptr);
}  // namespace startup_constants_detail

void BuildRandomVectorTable() {
    std::call_once(startup_constants_detail::g_randomVectorsOnce,
                   &startup_constants_detail::FillRandomVectors);
}

void WriteStartupConstantCopies() {
    startup_constants_detail::g_startupIdentity = GetIdentityMatrix44();
    StartupConstantVectors& v = startup_constants_detail::g_startupVectors;
    v.deviceOrigin[0] = GetOriginPoint();
    v.deviceOrigin[1] = GetOriginPoint();
    v.pipelineOrigin = GetOriginPoint();
    for (TVector4& zero : v.zero) zero = TVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

const TMatrix44& GetStartupIdentityMatrix() {
    return startup_constants_detail::g_startupIdentity;
}

const StartupConstantVectors& GetStartupConstantVectors() {
    return startup_constants_detail::g_startupVectors;
}

const RandomVector* GetRandomVectorTable() {
    BuildRandomVectorTable();
    return startup_constants_detail::g_randomVectors;
}

}  // namespace varo
