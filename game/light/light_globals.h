// The light state the field shares process-wide: the two global light flags (the lights-dirty
// byte and the second flag the event light commands set), the point-light resource the field's
// lights use (one reference held while set) and the three 4-entry light tables. The field's end
// gives the resource back and clears the rest. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CResBase;
}

namespace vesk {

struct GlobalLightFlags {
    uint8_t lightsDirty = 0;
    uint8_t second = 0;
};

struct FieldLightGlobals {
    static constexpr uint32_t kTableCount = 3;
    static constexpr uint32_t kTableEntries = 4;
    GlobalLightFlags flags;
    varo::CResBase* pointLightResource = nullptr;  // one reference held
    uint32_t tables[kTableCount][kTableEntries] = {};
};

FieldLightGlobals& GetFieldLightGlobals();
// Takes one reference of the resource (null: none) and gives the previous one back.
void SetPointLightResource(varo::CResBase* resource);
// The field's end: the resource reference given back, the flags and the tables cleared.
void ReleaseFieldLightGlobals();

}  // namespace vesk
