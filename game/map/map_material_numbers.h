// Map material numbers: 29 {material type name hash, number} rows in a fixed order, searched from
// the first row (not sorted; the first matching row wins). The map's render-state control builds
// one number per material from them, 255 for a type that no row names.
#pragma once

#include <array>
#include <cstdint>

namespace vesk {

struct MapMaterialNumberRow {
    uint32_t nameHash;
    uint8_t number;
};

inline constexpr uint32_t kMapMaterialRowCount = 29;
inline constexpr uint8_t kMapMaterialNoNumber = 255;

const std::array<MapMaterialNumberRow, kMapMaterialRowCount>& GetMapMaterialNumberRows();

// The number of the first row naming typeHash, or 255.
uint8_t FindMapMaterialNumber(uint32_t typeHash);

// One byte per material from the materials' type name hashes; a material whose type hash equals
// the previous material's reuses its result. Nothing is written when either pointer is null.
void BuildMapMaterialNumbers(const uint32_t* typeHashes, uint32_t count, uint8_t* numbers);

// The built number of material index, or null when index is not below count.
const uint8_t* GetMapMaterialNumber(const uint8_t* numbers, uint32_t count, uint32_t index);

}  // namespace vesk
