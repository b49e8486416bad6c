// A map actor controller for tests: every point lies in one map, lit by `slot` (0xFFFF: no area
// light there).
#pragma once

#include <cstdint>

#include "engine/object/map_controller.h"

namespace varo::test {

// Answers point queries with the same map record and light slot wherever the point is, and refuses
// or ignores the other requests. A test fills in the two public fields, then lets the code under
// test query by point. Both are read at query time, so a changed slot shows in the next result.
class OneMapActors : public IMapActorController {
public:
    void ResetAllActors() override {}
    bool AddActor(int32_t*, uint32_t) override { return false; }
    bool RemoveActor(int32_t) override { return false; }
    bool SetActorFlags(int32_t, uint32_t) override { return false; }
    bool SetActorPosition(int32_t, const float (&)[3], const varo::MapActorProbe*) override { return false; }
    varo::MapActorResult* GetActorData(int32_t) override { return nullptr; }
    bool GetActiveMaps(const varo::ActiveMapRecord**, uint32_t*) override { return false; }
    bool CalcActorAtQuery(varo::MapActorResult*, const varo::MapActorQuery&) override { return false; }
    // The result points at this object's own record, so it must not be used after the controller
    // is gone.
    bool CalcActorAtPoint(varo::MapActorResult* out, const float (&)[3], uint32_t) override {
        out->activeMap = &record;
        out->lightSlot = slot;
        return true;
    }
    bool CalcActorForMap(varo::MapActorResult*, uint32_t, uint32_t) override { return false; }
    uint8_t CalcActor(int32_t) override { return 0; }
    bool CalcAllActors() override { return true; }
    int32_t GetInvalidActorIndex() override { return -1; }
    bool QueryActor(varo::MapActorResult*, uint32_t, uint32_t, uint32_t) override { return false; }

    varo::ActiveMapRecord record;
    uint16_t slot = 0xFFFF;
};

}  // namespace varo::test
