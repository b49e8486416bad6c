// plat::physics pair filtering: the four-word filter data every shape carries, the filter shader
// a scene asks (from its simulation threads) whether a pair of shapes collides and what is
// reported about it, and the filter callback object the shader can defer to. The flag words keep
// the values the physics code was written against (pair flags 0x1 solve, 0x4 touch found, ...).
// A shader touches only its arguments; the callback may be called from simulation threads.
#pragma once

#include <cstdint>

namespace plat::physics {

struct FilterData {
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
    bool operator==(const FilterData&) const = default;
};

// Object attribute bits handed to the shader.
inline constexpr uint32_t kFilterObjectRigidStatic = 0x0;
inline constexpr uint32_t kFilterObjectRigidDynamic = 0x1;
inline constexpr uint32_t kFilterObjectKinematic = 0x10;
inline constexpr uint32_t kFilterObjectTrigger = 0x20;
// Pair flags.
inline constexpr uint32_t kPairSolveContact = 0x1;
inline constexpr uint32_t kPairModifyContacts = 0x2;
inline constexpr uint32_t kPairNotifyTouchFound = 0x4;
inline constexpr uint32_t kPairNotifyTouchPersists = 0x8;
inline constexpr uint32_t kPairNotifyTouchLost = 0x10;
inline constexpr uint32_t kPairDetectDiscreteContact = 0x400;
// Filter flags (the shader's result): 0 keeps the pair.
inline constexpr uint32_t kFilterKill = 0x1;
inline constexpr uint32_t kFilterSuppress = 0x2;
inline constexpr uint32_t kFilterCallback = 0x4;
inline constexpr uint32_t kFilterNotify = 0xC;

// (attributes0, data0, attributes1, data1, out pair flags, constant block, block size) -> filter flags.
using FilterShader = uint32_t (*)(uint32_t attributes0, const FilterData& data0, uint32_t attributes1,
                                  const FilterData& data1, uint32_t* pairFlags, const void* constantBlock,
                                  uint32_t blockSize);

class SimulationFilterCallback {
public:
    virtual ~SimulationFilterCallback() = default;
    // A pair the shader asked about (kFilterCallback): the filter flags to apply.
    virtual uint32_t PairFound(uint32_t pairId, uint32_t attributes0, const FilterData& data0,
                               uint32_t attributes1, const FilterData& data1, uint32_t* pairFlags) = 0;
    virtual void PairLost(uint32_t pairId, uint32_t attributes0, const FilterData& data0,
                          uint32_t attributes1, const FilterData& data1, bool objectRemoved) = 0;
    // Whether the status of a pair changed (then *pairFlags and *filterFlags hold the new ones).
    virtual bool StatusChange(uint32_t* pairId, uint32_t* pairFlags, uint32_t* filterFlags) = 0;
};

}  // namespace plat::physics
