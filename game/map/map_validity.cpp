// The named conditions of a map's validity configuration.
#include "game/map/map_validity.h"

#include "game/data/events/event_condition.h"
#include "game/data/maps/map_minimap_config.h"

namespace vesk {

// Answers whether a named condition stored under an id holds, by a linear scan of the loaded
// records that stops at the first match. Readiness is tested first, so a null or unloaded
// configuration is never read.
bool MapValidity::IsReady() const {
    return config != nullptr && config->IsLoaded();
}

bool MapValidity::Evaluate(uint32_t id, uint32_t nameHash, bool* result) const {
    if (!IsReady()) return false;
    const MapFpValidInfo* records = config->m_funcPoints.Data();
    const uint32_t count = config->m_funcPoints.GetCount();
    for (uint32_t i = 0; i < count && records != nullptr; ++i) {
        const MapFpValidInfo& record = records[i];
        if (static_cast<uint32_t>(record.id) != id || static_cast<uint32_t>(record.value) != nameHash) continue;
        // With a null result the condition is not evaluated, and the call only tells whether the
        // record exists.
        if (result != nullptr) *result = record.condition == nullptr || EvaluateCondition(record.condition);
        return true;
    }
    return false;
}

}  // namespace vesk
