// The kingdom mode link pass, the development tables' materials and the kingdom tables' lookups.
// Runs read from records are cut where they leave the list they name.
#include "game/data/kingdom_tables.h"

#include "game/data/table_query.h"

namespace vesk {

// ---- Kingdom mode -------------------------------------------------------------------------------

void GDSKingdomModeConfig::ClearLists() {
    // LinkKingdomMode stores raw pointers between these lists (a have to its ability, an ability
    // to its building, a building to its configurations), so the lists are emptied together and no
    // record outlives the one it points at.
    m_buildings.Clear();
    m_buildingRankUps.Clear();
    m_abilities.Clear();
    m_abilityDescs.Clear();
    m_buildingAbilityCfgs.Clear();
    m_abilityHaves.Clear();
    m_buildingItemCfgs.Clear();
    m_buildingItemHaves.Clear();
    m_peopleSkills.Clear();
    m_peopleSkillFuncs.Clear();
    m_peopleSkillTypes.Clear();
    m_peopleSkillTargets.Clear();
    for (TRecordList<PendingRecord>& list : m_middle) list.Clear();
    for (TRecordList<KingdomPresetUser>& list : m_presetUsers) list.Clear();
    m_presets.Clear();
    m_last.Clear();
    m_pStringTable = nullptr;
}

// The list number minus 13 is the slot in m_middle, so 16 reads slot 3. The cases also guard that
// index: 15, 19 and numbers outside 13 to 21 give null before the array is touched.
const PendingRecord* GDSKingdomModeConfig::FindInList(uint32_t listNumber, uint32_t id) const {
    switch (listNumber) {
        case 13:
        case 14:
        case 16:
        case 17:
        case 18:
        case 20:
        case 21:
            return Loaded(m_middle[listNumber - 13], id);
        default:
            return nullptr;
    }
}

// Runs once the lists are filled. Step 1 must come before step 2, which reaches abilities through
// the pointers step 1 stores. Those pointers aim into the lists' own storage, so the lists must
// not be refilled or moved element by element afterwards without linking again.
void GDSKingdomModeConfig::LinkKingdomMode() {
    // 1. Each ability a building has points at its ability record.
    for (uint32_t i = 0; i < m_abilityHaves.GetCount(); ++i) {
        KingdomAbilityHave& have = m_abilityHaves.Data()[i];
        // An id that finds no ability leaves null here, and step 2 skips such an entry.
        have.ability = Indexed(m_abilities, have.abilityId);
    }
    // 2. Buildings learn their configurations; the abilities of a building's run learn it.
    for (uint32_t i = 0; i < m_buildings.GetCount(); ++i) {
        KingdomBuildingRecord& building = m_buildings.Data()[i];
        // Both configurations are looked up with the building's own id; there is no separate
        // reference field. Either may stay null, and without an ability configuration there is no
        // run to walk.
        building.abilityCfg = Indexed(m_buildingAbilityCfgs, building.id);
        building.itemCfg = Indexed(m_buildingItemCfgs, building.id);
        if (building.abilityCfg == nullptr) continue;
        // The start is taken as a signed 16-bit value: a stored 0xFFFF means -1, so the run's
        // second entry is position 0.
        const int32_t first = static_cast<int16_t>(building.abilityCfg->first);
        // A position without an entry is skipped and does not end the run. If two buildings' runs
        // reach the same ability, the later building in the list overwrites the earlier one.
        for (int32_t j = 0; j < building.abilityCfg->count; ++j) {
            const KingdomAbilityHave* have = m_abilityHaves.At(first + j);
            if (have == nullptr || have->ability == nullptr) continue;
            // The ability record is the table's own; the link pass is its one writer.
            const_cast<KingdomAbilityRecord*>(have->ability)->building = &building;
        }
    }
    // 3. A citizen skill names the first existing building of its run.
    for (uint32_t i = 0; i < m_peopleSkills.GetCount(); ++i) {
        const KingdomPeopleSkillRecord& skill = m_peopleSkills.Data()[i];
        const int32_t first = static_cast<int16_t>(skill.first);
        for (uint32_t j = 0; j < skill.count; ++j) {
            const KingdomPeopleSkillTarget* target = m_peopleSkillTargets.At(first + static_cast<int32_t>(j));
            // Entries of another kind and entries with id 0 are passed over, and the search goes
            // on. With targets 0, 7 and 4, where no building 7 exists, building 4 gets the skill.
            if (target == nullptr || target->kind != KingdomPeopleSkillTarget::kBuilding ||
                target->targetId == 0)
                continue;
            KingdomBuildingRecord* building = Indexed(m_buildings, target->targetId);
            if (building == nullptr) continue;
            // The link is stored on the building, not on the skill. When several skills settle on
            // one building, the last skill in the list is kept.
            building->peopleSkillId = skill.id;
            break;
        }
    }
    // 4. Records naming a preset take its four values.
    for (TRecordList<KingdomPresetUser>& users : m_presetUsers) {
        for (uint32_t i = 0; i < users.GetCount(); ++i) {
            KingdomPresetUser& user = users.Data()[i];
            // Key 0 means no preset and is not looked up. In that case, as with an unknown key,
            // the user's values stay as loaded.
            const KingdomPreset* preset = user.presetKey != 0 ? Indexed(m_presets, user.presetKey) : nullptr;
            if (preset == nullptr) continue;
            for (uint32_t v = 0; v < 4; ++v) user.values[v] = preset->values[v];
        }
    }
}

namespace {
bool LoadKingdomMode(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // A failed load returns before the link pass, so linking only sees a table whose load
    // succeeded.
    if (!LoadPendingTable<GDSKingdomModeConfig>(areaId, table, data, size)) return false;
    static_cast<GDSKingdomModeConfig*>(table)->LinkKingdomMode();
    return true;
}
}  // namespace

// The other tables here return LoadPendingTable directly; this one needs its own callback so that
// the link pass follows each load.
varo::ResDataLoadFn GDSKingdomModeConfig::GetLoadCallback() {
    return &LoadKingdomMode;
}

// ---- Development tables -------------------------------------------------------------------------

namespace {

// Callers clear first, so places that are not filled read as id 0 and count 0, and a false result
// leaves the whole array zero.
void ClearMaterials(uint32_t (&out)[10]) {
    for (uint32_t& value : out) value = 0;
}

// Ids fill the first half of the array and counts the second: with five places, place 2 writes
// out[2] and out[7]. A null material leaves its place untouched.
void PutMaterial(uint32_t (&out)[10], uint32_t place, const CookMaterialInfo* material) {
    if (material == nullptr) return;
    out[place] = material->itemId;
    out[place + GDSKingdomDevelopBase::kMaterialPlaces] = material->count;
}

// Same layout for the other pair type; the record type of the caller's list picks the overload, as
// the cook table's DevelopMaterial entries do here.
void PutMaterial(uint32_t (&out)[10], uint32_t place, const DevelopMaterial* material) {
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

// True means that the run exists, not that a place was filled: an empty run also returns true with
// all zeros.
bool GDSCookDevConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    ClearMaterials(out);
    const CookMaterialsRecord* run = IsLoaded() ? FindRecordById(m_materialRuns, key) : nullptr;
    if (run == nullptr) return false;
    // Entries beyond the available places are ignored. One that lies outside the material list
    // leaves its own place at zero, and later entries keep their places instead of moving up.
    for (uint32_t i = 0; i < kMaterialPlaces && i < run->count; ++i) {
        PutMaterial(out, i, m_materials.At(static_cast<int32_t>(run->first + i)));
    }
    return true;
}

// Relies on the rows being ordered by threshold. With thresholds 10 and 20 for levels 1 and 2, a
// value of 15 gives 1 and 20 gives 2. Thresholds are 8-bit, so a value above 255 reaches the last
// row.
uint8_t GDSCookDevConfig::GetCookLevel(uint32_t value) const {
    // Below the first threshold no level is reached: 0, like an empty list.
    const CookLevelRow* row =
        FindSteppedRow(m_levels.Data(), m_levels.GetCount(), value, SteppedForm::kStrict,
                       [](const CookLevelRow& r) { return r.threshold; });
    return row != nullptr ? row->level : 0;
}

void GDSEquipDevelopmentConfig::ClearLists() {
    m_makeEquips.Clear();
    m_materials.Clear();
    m_materialData.Clear();
    m_gradeUps.Clear();
    m_gradeUpCosts.Clear();
}

bool GDSEquipDevelopmentConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    ClearMaterials(out);
    const MakeEquipMaterialsRecord* record = FindMaterials(key);
    if (record == nullptr) return false;
    // The record points straight at its pairs, so no list position is resolved here. A record
    // without pairs still returns true, with all places zero.
    for (uint32_t i = 0; i < kMaterialPlaces && record->pairs != nullptr && i < record->pairCount; ++i) {
        PutMaterial(out, i, record->pairs + i);
    }
    return true;
}

// A missing record counts as closed.
bool GDSEquipDevelopmentConfig::IsMakeEquipOpen(const MakeEquipRecord* record) {
    return record != nullptr && ConditionHolds(record->condition);
}

void GDSFunyaDevelopConfig::ClearLists() {
    m_develops.Clear();
    m_materials.Clear();
    m_materialRuns.Clear();
    m_exps.Clear();
    m_rarityExps.Clear();
}

bool GDSFunyaDevelopConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    ClearMaterials(out);
    const FunyaMaterialsRecord* run = FindMaterials(key);
    if (run == nullptr) return false;
    // The position is cut to 16 bits after the addition, so a start of 65535 continues at 0 for
    // the second entry.
    for (uint32_t i = 0; i < kMaterialPlaces && i < run->count; ++i) {
        // A 16-bit position: outside the list, the place stays 0, 0.
        PutMaterial(out, i, m_materials.At16(static_cast<uint16_t>(run->first + static_cast<int32_t>(i))));
    }
    return true;
}

bool PositionDevelopConfig::GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
    ClearMaterials(out);
    // The key is a position here, while FindDevelopRecord searches the same list by id; the two
    // are not interchangeable. Only the low 16 bits count, so 0x10003 reads position 3.
    const FiveMaterialRecord* record = IsLoaded() ? m_infos.At16(static_cast<uint16_t>(key)) : nullptr;
    if (record == nullptr) return false;
    // The record stores no count, so every place is copied, including pairs that hold zeros.
    for (uint32_t i = 0; i < kMaterialPlaces; ++i) PutMaterial(out, i, &record->materials[i]);
    return true;
}

// ---- Citizens, actions, map drawers and facilities ----------------------------------------------

uint32_t GDSKingdomCharaParam::GetAttributeBitIn(const uint32_t* ids, uint32_t count, uint32_t attributeId) {
    for (uint32_t p = 0; ids != nullptr && p < count; ++p) {
        // The first match ends the search even when it has no bit. The test for 32 comes before
        // the shift because shifting a 32-bit value by 32 or more is undefined in C++.
        if (ids[p] == attributeId) return p < 32 ? 1u << p : 0;
    }
    return 0;
}

uint32_t GDSKingdomCharaParam::GetCraftParam(const CraftParamRecord* record, uint32_t kind, uint32_t rank) {
    // The last two kinds are swapped against the stored order: kind 2 at rank 1 reads ranks[1][3].
    static constexpr uint32_t kColumn[4] = {0, 1, 3, 2};
    if (record == nullptr || rank >= 3 || kind >= 4) return 0;
    return record->ranks[rank][kColumn[kind]];
}

// Both keys must match; records may share the first one, and the earliest match in list order is
// returned.
const KingdomCharaActionRecord* GDSKingdomCharaActionConfig::FindCharaAction(const uint32_t& key,
                                                                             uint32_t secondKey) const {
    for (uint32_t i = 0; IsLoaded() && i < m_actions.GetCount(); ++i) {
        const KingdomCharaActionRecord& record = m_actions.Data()[i];
        if (record.key == key && record.secondKey == secondKey) return &record;
    }
    return nullptr;
}

const PendingRecord* GDSKingdomMapConfig::FindDrawer(uint32_t id) const {
    // Drawers are searched in the second list only, and id 0 gives null without a search.
    return IsLoaded() && id != 0 ? FindIndexedOrListed(m_lists[1], id) : nullptr;
}

void GDSKingdomNpcConfig::ClearLists() {
    for (TRecordList<PendingRecord>& list : m_lists) ResetList(list);
    m_pStringTable = nullptr;
}

}  // namespace vesk
