// The map material number rows, in their fixed search order.
#include "game/map/map_material_numbers.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/text/name_table.h"

namespace vesk {
namespace map_material_detail {
using varo::operator""_h;

// Maps a material's type name hash to a small number through a fixed table.
// BuildMapMaterialNumbers runs the search once per material into an array owned by the caller, and
// GetMapMaterialNumber then reads that array by index without searching. The row count must change
// together with the rows: too small a count does not compile, and too large a one adds zero-filled
// rows at the end.
constexpr std::array<MapMaterialNumberRow, kMapMaterialRowCount> kMapMaterialRows = {{
    {"Map_GrT1"_h, 3},          {"Map_GrT1Cutout"_h, 3},
    {"Map_GrT1P"_h, 3},         {"Map_GrT1L"_h, 2},
    {"Map_GrT1LCutout"_h, 2},   {"Map_GrT2"_h, 6},
    {"Map_GrT2Cutout"_h, 6},    {"Map_GrT2P"_h, 6},
    {"Map_GrT2L"_h, 4},         {"Map_GrT2LCutout"_h, 4},
    {"Map_GrTree"_h, 3},        {"Map_GrTreeL"_h, 2},
    {"Map_GrGrass"_h, 3},       {"Map_GrGrassL"_h, 2},
    {"Map_GrFlower"_h, 3},      {"Map_GrNsT1"_h, 3},
    {"Map_GrNsT1Cutout"_h, 3},  {"Map_GrNsT1L"_h, 2},
    {"Map_GrNsT1LCutout"_h, 2}, {"Map_GrNsT2"_h, 6},
    {"Map_GrNsT2L"_h, 4},       {"Map_GrNsTree"_h, 3},
    {"Map_GrNsTreeL"_h, 2},     {"Map_GrNsGrass"_h, 3},
    {"Map_GrNsGrassL"_h, 2},    {"Map_Water"_h, 3},
    {"Map_GrRiver"_h, 3},       {"Map_GrRiverDynamicWave"_h, 3},
    {"Map_Sea"_h, 3},
}};
}  // namespace map_material_detail

const std::array<MapMaterialNumberRow, kMapMaterialRowCount>& GetMapMaterialNumberRows() {
    return map_material_detail::kMapMaterialRows;
}

uint8_t FindMapMaterialNumber(uint32_t typeHash) {
    const auto& rows = map_material_detail::kMapMaterialRows;
    const MapMaterialNumberRow* row = varo::FindNameRowLinear(rows.data(), rows.size(), typeHash);
    return row != nullptr ? row->number : kMapMaterialNoNumber;
}

void BuildMapMaterialNumbers(const uint32_t* typeHashes, uint32_t count, uint8_t* numbers) {
    if (typeHashes == nullptr || numbers == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        // Runs of equal types are searched once: Map_Water, Map_Water and an unlisted type give 3,
        // 3 and 255 with two searches. The first material has no predecessor, hence the index
        // check.
        numbers[i] = (i > 0 && typeHashes[i] == typeHashes[i - 1]) ? numbers[i - 1]
                                                                   : FindMapMaterialNumber(typeHashes[i]);
    }
}

// The pointer leads into the caller's array and lives as long as it does. Null means a bad index
// or no array, while 255 means a type without a row.
const uint8_t* GetMapMaterialNumber(const uint8_t* numbers, uint32_t count, uint32_t index) {
    if (numbers == nullptr || index >= count) return nullptr;
    return &numbers[index];
}

}  // namespace vesk
