// The map light slot lookup.
#include "game/effect/map_light_lookup.h"

#include <cstddef>
#include <cstring>

#include "engine/light/light_params.h"
#include "engine/object/map_controller.h"

namespace vesk {

// Resolves a light's name hash to its slot through the map actor controller and, separately, tells
// whether two light parameter blocks differ. The two jobs share no state. The block comparison
// runs Vec4NotEqual over the leading rows and stops at the first difference, so the byte
// comparison of the tail is reached only when every row matches.
uint16_t QueryMapActorId(const void*, uint32_t nameHash) {
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actors == nullptr) return 0xFFFF;
    // The id starts with every bit set (the light slot and the word after it): only an answer
    // writes it.
    varo::MapActorResult result;
    if (!actors->QueryActor(&result, nameHash, varo::kMapActorKindLight, 0)) return 0xFFFF;
    return result.lightSlot;
}

bool Vec4NotEqual(const varo::TVector4& a, const varo::TVector4& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}

bool LightParamsDiffer(const varo::LIGHT_PARAMS& a, const varo::LIGHT_PARAMS& b) {
    // The row loop reads from the start of the whole block, so the map-light part must sit at
    // offset 0 and hold exactly the counted rows.
    static_assert(offsetof(varo::LIGHT_PARAMS, mapLight) == 0);
    static_assert(sizeof(varo::MAP_LIGHT_PARAM) == varo::kMapLightRows * sizeof(varo::TVector4));
    const auto* bytesA = reinterpret_cast<const unsigned char*>(&a);
    const auto* bytesB = reinterpret_cast<const unsigned char*>(&b);
    for (uint32_t row = 0; row < varo::kMapLightRows; ++row) {
        varo::TVector4 rowA;
        varo::TVector4 rowB;
        // Copying into real vectors avoids reading the raw bytes through a mistyped pointer.
        std::memcpy(&rowA, bytesA + row * sizeof rowA, sizeof rowA);
        std::memcpy(&rowB, bytesB + row * sizeof rowB, sizeof rowB);
        if (Vec4NotEqual(rowA, rowB)) return true;
    }
    constexpr size_t kRest = sizeof(varo::LIGHT_PARAMS) - sizeof(varo::MAP_LIGHT_PARAM);
    // Here -0 and 0 differ, while NaNs with identical bits match, the reverse of the rows above.
    return std::memcmp(bytesA + sizeof(varo::MAP_LIGHT_PARAM), bytesB + sizeof(varo::MAP_LIGHT_PARAM), kRest) != 0;
}

}  // namespace vesk
