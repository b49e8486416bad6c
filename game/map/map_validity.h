// The named conditions of a map's validity configuration: its third list holds records {id,
// name hash, condition}, so one id (a block, a child object, a block root) carries its "block",
// "object" and "pointLight" conditions side by side. A record without a condition holds.
#pragma once

#include <cstdint>

namespace vesk {

class GDSMapValidConfig;

struct MapValidity {
    const GDSMapValidConfig* config = nullptr;

    // The configuration exists and has loaded.
    bool IsReady() const;
    // The condition `nameHash` stored under `id`, evaluated into *result; false (result left
    // alone) when there is no such record or the configuration is not ready.
    bool Evaluate(uint32_t id, uint32_t nameHash, bool* result) const;
};

}  // namespace vesk
