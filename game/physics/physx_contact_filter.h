// The game's pair filter for the physics scene: pairs whose word 0 both carry the contact-report
// bit (0x4000) and of which exactly one carries a report-side bit (0x101) are kept with touch
// notifications and handed to the filter callback; otherwise a pair collides when one object's
// low 16 bits of word 0 meet the other's high 16 bits, and is suppressed when not. The callback
// object keeps every pair it is asked about. Both are stateless and safe on simulation threads.
#pragma once

#include <cstdint>

#include "platform/physics/physics_filter.h"

namespace vesk {

uint32_t PhysXGameFilterShader(uint32_t attributes0, const plat::physics::FilterData& data0,
                               uint32_t attributes1, const plat::physics::FilterData& data1,
                               uint32_t* pairFlags, const void* constantBlock, uint32_t blockSize);

class PhysXSimulationFilterCallback final : public plat::physics::SimulationFilterCallback {
public:
    uint32_t PairFound(uint32_t pairId, uint32_t attributes0, const plat::physics::FilterData& data0,
                       uint32_t attributes1, const plat::physics::FilterData& data1,
                       uint32_t* pairFlags) override;
    void PairLost(uint32_t pairId, uint32_t attributes0, const plat::physics::FilterData& data0,
                  uint32_t attributes1, const plat::physics::FilterData& data1, bool objectRemoved) override;
    bool StatusChange(uint32_t* pairId, uint32_t* pairFlags, uint32_t* filterFlags) override;
};

// The one instance the scene is given.
PhysXSimulationFilterCallback& GetPhysXSimulationFilterCallback();

}  // namespace vesk
