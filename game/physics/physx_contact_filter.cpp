// The game's pair filter and its callback object (see physx_contact_filter.h).
#include "game/physics/physx_contact_filter.h"

namespace vesk {
namespace physx_contact_filter_detail {
constexpr uint32_t kContactReportBit = 0x4000;
constexpr uint32_t kReportSideBits = 0x101;
constexpr uint32_t kReportedPairFlags = 0x41D;  // solve, discrete contact, touch found/persists/lost
PhysXSimulationFilterCallback g_physxFilterCallback;
}  // namespace physx_contact_filter_detail

// The report rule picks the pair flags, then the mask test runs for reported pairs too, so one
// whose masks do not meet carries both notify and suppress.
uint32_t PhysXGameFilterShader(uint32_t attributes0, const plat::physics::FilterData& data0,
                               uint32_t attributes1, const plat::physics::FilterData& data1,
                               uint32_t* pairFlags, const void*, uint32_t) {
    using namespace plat::physics;
    using namespace physx_contact_filter_detail;
    uint32_t flags = kPairSolveContact | kPairDetectDiscreteContact;
    uint32_t result = 0;
    const uint32_t w0 = data0.word0;
    const uint32_t w1 = data1.word0;
    const bool side0 = (w0 & kReportSideBits) != 0;
    const bool side1 = (w1 & kReportSideBits) != 0;
    // Exactly one side must be marked: 0x4001 with 0x4000 is reported, 0x4001 with 0x4100 is not.
    if ((w0 & kContactReportBit) != 0 && (w1 & kContactReportBit) != 0 && side0 != side1) {
        flags = kReportedPairFlags;
        result = kFilterNotify;
    } else if (((attributes0 | attributes1) & kFilterObjectKinematic) != 0) {
        flags |= kPairNotifyTouchFound;
    }
    // One direction is enough. Words 0x00020001 and 0x00010000 meet, because the second's high
    // half holds bit 0 of the first; 0x1 and 0x1 do not, as both high halves are zero.
    if ((w0 & (w1 >> 16)) != 0 || ((w0 >> 16) & w1) != 0) {
        flags |= kPairNotifyTouchFound;
    } else {
        result |= kFilterSuppress;
    }
    if (pairFlags != nullptr) *pairFlags = flags;
    return result;
}

uint32_t PhysXSimulationFilterCallback::PairFound(uint32_t, uint32_t, const plat::physics::FilterData&,
                                                  uint32_t, const plat::physics::FilterData&, uint32_t*) {
    // Zero asks for neither kill nor suppress, so the pair is kept, and the pair flags stay as the
    // shader wrote them.
    return 0;
}

void PhysXSimulationFilterCallback::PairLost(uint32_t, uint32_t, const plat::physics::FilterData&, uint32_t,
                                             const plat::physics::FilterData&, bool) {}

bool PhysXSimulationFilterCallback::StatusChange(uint32_t*, uint32_t*, uint32_t*) {
    // False reports no change, so the three outputs are left unwritten.
    return false;
}

PhysXSimulationFilterCallback& GetPhysXSimulationFilterCallback() {
    // The object has static storage, so callers must not delete it.
    return physx_contact_filter_detail::g_physxFilterCallback;
}

}  // namespace vesk
