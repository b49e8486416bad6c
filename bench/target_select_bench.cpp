// The field's pick of the current target over a full manager of 256 targets that each answer
// through virtual operations, against a plain loop of squared horizontal distances over 256
// records (the floor the pick's own tests stand on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/world/objects/map_object.h"
#include "game/world/objects/rpg_target_manager.h"

namespace {

// A target with fixed answers apart from its position and yaw. The position pointer leads into the
// object itself, so it is valid only while that object lives.
struct BenchTarget final : vesk::ITargetObject {
    varo::TVector3 position;
    float yaw = 0.0f;
    uint8_t GetTargetKind() const override { return 0; }
    const varo::TVector3* GetTargetPosition() const override { return &position; }
    float GetTargetYaw() const override { return yaw; }
    bool DoTargetAction(uint8_t) override { return false; }
    bool IsTargetEnabled() const override { return true; }
    float GetTargetRange() const override { return 30.0f; }
    float GetFacingCosine() const override { return -0.5f; }
};

// Depends on the index alone, so both benchmarks see the same layout. The radius cycles from 2 to
// 18, within the range of 30 each target reports; target 20 lies at radius 2 + 20 % 17 = 5.
BenchTarget TargetAt(int i) {
    BenchTarget t;
    const float a = static_cast<float>(i) * 0.618f;
    const float r = 2.0f + static_cast<float>(i % 17);
    t.position = varo::TVector3(std::sin(a) * r, 0.0f, std::cos(a) * r);
    t.yaw = a * 3.0f;
    return t;
}

void BM_SelectTarget256(benchmark::State& state) {
    auto manager = std::make_unique<vesk::CRpgTargetManager>();
    auto player = std::make_unique<vesk::MapObject>();
    manager->SetPlayer(player.get());
    // Registration stays outside the timed loop, which then repeats the pick over an unchanged
    // set.
    for (int i = 0; i < 256; ++i) manager->Register(TargetAt(i));
    for (auto _ : state) {
        manager->SelectTarget();
        benchmark::DoNotOptimize(manager->GetCurrentId());
    }
}
BENCHMARK(BM_SelectTarget256);

void BM_PlainNearestOf256(benchmark::State& state) {
    struct Plain {
        float x, z;
    };
    // Only x and z are copied, side by side, so the loop reads plain floats with no virtual calls.
    std::vector<Plain> points;
    for (int i = 0; i < 256; ++i) {
        const BenchTarget t = TargetAt(i);
        points.push_back({t.position.x, t.position.z});
    }
    for (auto _ : state) {
        int best = -1;
        // Compared with squared distances, which reach about 18 * 18 = 324 here, so a point is
        // always found. The strict comparison keeps the earlier of two equal ones.
        float bestDistance = 9999.0f;
        for (int i = 0; i < 256; ++i) {
            const float d = points[i].x * points[i].x + points[i].z * points[i].z;
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_PlainNearestOf256);

}  // namespace
