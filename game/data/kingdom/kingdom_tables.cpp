// The development tables' materials and the kingdom tables' lookups.
// Runs read from records are cut where they leave the list they name.
#include "game/data/kingdom/kingdom_tables.h"

#include "game/data/table_query.h"

namespace vesk {

// ---- Development tables -------------------------------------------------------------------------

namespace {

void ClearMaterials(uint32_t (&out)[10]) {
    for (uint32_t& value : out) value = 0;
}

void PutMaterial(uint32_t (&out)[10], uint32_t place, const CookMaterialInfo* material) {
    if (material == nullptr) return;
    out[place] = material->itemId;
    out[place + GDSKingdomDevelopBase::kMaterialPlaces] = material->count;
}

}  // namespace

void GDSCookDevConfig::ClearLists() {
    m_list.Clear();
    m_materials.Clear();
    m_materialRuns.Clear();
    m_levels.Clear();
    m_recipes.Clear();
    m_pStringTable = nullptr;
}

bool GDSCookDevConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    ClearMaterials(out);
    const CookMaterialsRecord* run = IsLoaded() ? FindRecordById(m_materialRuns, key) : nullptr;
    if (run == nullptr) return false;
    for (uint32_t i = 0; i < kMaterialPlaces && i < run->count; ++i) {
        PutMaterial(out, i, m_materials.At(static_cast<int32_t>(run->first + i)));
    }
    return true;
}

uint8_t GDSCookDevConfig::GetCookLevel(uint32_t value) const {
    // Below the first threshold no level is reached: 0, like an empty list.
    const CookLevelRow* row =
        FindSteppedRow(m_levels.Data(), m_levels.GetCount(), value, SteppedForm::kStrict,
                       [](const CookLevelRow& r) { return r.threshold; });
    return row != nullptr ? row->level : 0;
}

// ---- Citizens, actions, map drawers and facilities ----------------------------------------------

uint32_t GDSKingdomCharaParam::GetAttributeBitIn(const uint32_t* ids, uint32_t count, uint32_t attributeId) {
    for (uint32_t p = 0; ids != nullptr && p < count; ++p) {
        if (ids[p] == attributeId) return p < 32 ? 1u << p : 0;
    }
    return 0;
}

uint32_t GDSKingdomCharaParam::GetCraftParam(const CraftParamRecord* record, uint32_t kind, uint32_t rank) {
    static constexpr uint32_t kColumn[4] = {0, 1, 3, 2};
    if (record == nullptr || rank >= 3 || kind >= 4) return 0;
    return record->ranks[rank][kColumn[kind]];
}

}  // namespace vesk
