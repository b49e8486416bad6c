// GDSKingdomDevelopBase: the base of the kingdom facilities' development tables (and of the
// character action table), with the two operations every development table answers.
#pragma once

#include <cstdint>

#include "engine/file/res_data_memory.h"

namespace vesk {

// The base of the kingdom facilities' development tables.
class GDSKingdomDevelopBase : public varo::CResDataMemory {
public:
    static constexpr uint32_t kMaterialPlaces = 5;
    // Fills out[0..4] with the material item ids and out[5..9] with their counts (places without
    // a material 0); false when the development is not found (out all 0).
    virtual bool GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
        (void)key;
        for (uint32_t& value : out) value = 0;
        return false;
    }
    // The development record of the id, or null.
    virtual const void* FindDevelopRecord(uint32_t id) const {
        (void)id;
        return nullptr;
    }
};

// A material: an item and how many.
struct DevelopMaterial {
    uint32_t itemId;
    uint32_t count;
};

}  // namespace vesk
