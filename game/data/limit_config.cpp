// Availability limits, controllable characters and menu appear areas.
#include "game/data/limit_config.h"

#include "game/data/table_query.h"

namespace vesk {

// Decides whether menus, characters and areas are available by testing conditions stored in
// tables. A limit record names a run of condition entries; EvaluateRange cuts the run to its list
// and this function reduces the entries of one kind to none, holds or fails. The callers read that
// result differently: disclosures pass unless something blocks them, while character controls need
// a permission that holds. Controllable characters are picked by the first condition that holds,
// and appear areas need all of theirs. Nothing is cached, so each query tests the conditions
// again.
ConditionListResult EvaluateConditionList(const LimitConditionEntry* entries, uint32_t count, uint8_t kind) {
    ConditionListResult result = ConditionListResult::kNone;
    for (uint32_t i = 0; entries != nullptr && i < count; ++i) {
        if (entries[i].kind != kind) continue;
        // Set before the condition is tested, so an entry without a condition still counts as
        // present: a lone permitting entry of that sort gives kFails and blocks its record.
        result = ConditionListResult::kFails;
        if (entries[i].condition != nullptr && ConditionHolds(entries[i].condition)) return ConditionListResult::kHolds;
    }
    return result;
}

void GDSCommonLimitConfig::ClearLists() {
    m_disclosures.Clear();
    m_disclosureData.Clear();
    m_charaCtrls.Clear();
    m_charaCtrlData.Clear();
    m_actCtrls.Clear();
    m_actCtrlData.Clear();
    m_mapChanges.Clear();
    m_dlcMaps.Clear();
    m_dlcQuests.Clear();
    m_dlcKingdom.Clear();
    m_dlcFlags.Clear();
    m_dlcWorldAreas.Clear();
    m_dlcWorldInfos.Clear();
}

ConditionListResult GDSCommonLimitConfig::EvaluateRange(const TRecordList<LimitConditionEntry>& list,
                                                        const LimitRangeRecord& record, uint8_t kind) {
    // A start outside the list gives kNone, which neither limits nor forbids a disclosure.
    const LimitConditionEntry* first = list.At(record.first);
    if (first == nullptr) return ConditionListResult::kNone;
    // Cannot wrap, since the start was just found inside the list. With 10 entries, a start of 8
    // and a count of 5, only 2 are evaluated.
    const uint32_t available = list.GetCount() - static_cast<uint32_t>(record.first);
    return EvaluateConditionList(first, record.count < available ? record.count : available, kind);
}

bool GDSCommonLimitConfig::IsRecordAllowed(const LimitRangeRecord* record) const {
    // Only kFails refuses; a record with no permitting entries is allowed.
    return record == nullptr || EvaluateRange(m_disclosureData, *record, 1) != ConditionListResult::kFails;
}

bool GDSCommonLimitConfig::IsRecordLimited(const LimitRangeRecord* record) const {
    return record != nullptr && EvaluateRange(m_disclosureData, *record, 0) == ConditionListResult::kHolds;
}

bool GDSCommonLimitConfig::IsCharaCtrlRecordPermitted(const LimitRangeRecord* record) const {
    // A control range that runs past the condition list is damaged data: it permits nothing, so
    // the part of it that happens to be there cannot unlock a feature.
    if (record == nullptr || uint32_t{record->first} + record->count > m_charaCtrlData.GetCount()) return false;
    // Stricter than IsRecordAllowed: a run with no permitting entry gives kNone, which is refused
    // here.
    return EvaluateRange(m_charaCtrlData, *record, 1) == ConditionListResult::kHolds;
}

bool GDSCommonLimitConfig::CheckLimit(const uint32_t& id) const {
    const LimitRangeRecord* record = FindDisclosure(id);
    if (record == nullptr) return true;
    // A restriction that holds wins even when a permitting condition holds too.
    return !IsRecordLimited(record) && IsRecordAllowed(record);
}

bool GDSCommonLimitConfig::IsDisclosureAllowed(const uint32_t& id) const {
    // Looks at permitting entries alone, so an id allowed here can still fail CheckLimit through a
    // restriction.
    return IsRecordAllowed(FindDisclosure(id));
}

bool GDSCommonLimitConfig::IsDisclosureLimited(const uint32_t& id) const {
    return IsRecordLimited(FindDisclosure(id));
}

bool GDSCommonLimitConfig::IsCharaCtrlAllowed(const uint32_t& id) const {
    // An unknown id is refused, the opposite of an unknown disclosure.
    return IsCharaCtrlRecordPermitted(FindCharaCtrl(id));
}

const ActCtrlEntry* GDSCommonLimitConfig::FindActCtrlEntry(const uint32_t& actionId, const uint32_t& key) const {
    const ActCtrlRecord* record = FindActCtrl(actionId);
    if (record == nullptr || record->entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < record->count; ++i) {
        // The signed key is compared as 32 bits, so a stored -1 matches 0xFFFFFFFF.
        if (static_cast<uint32_t>(record->entries[i].key) == key) return &record->entries[i];
    }
    return nullptr;
}

const DlcWorldMapArea* GDSCommonLimitConfig::GetDlcWorldMapArea(const DlcWorldMapInfo* info, uint32_t index) const {
    // The index is checked against the info's run here; At then checks the resulting position
    // against the area list.
    if (!IsLoaded() || info == nullptr || index >= info->areaCount) return nullptr;
    return m_dlcWorldAreas.At(static_cast<int32_t>(info->firstArea + index));
}

const CtrlCharaRecord* GDSCtrlCharaConfig::FindActiveCtrlChara() const {
    if (!IsLoaded()) return nullptr;
    // List order is priority: when several conditions hold, the earliest record is chosen.
    return PickFirstHolding(m_infos.Data(), m_infos.GetCount(), [](const CtrlCharaRecord& r) { return r.condition; });
}

const CtrlCharaData* GDSCtrlCharaConfig::GetCtrlCharaEntry(const CtrlCharaRecord* record, uint32_t position) {
    if (record == nullptr || record->entries == nullptr || position >= record->count) return nullptr;
    return &record->entries[position];
}

// An area with no conditions passes, because the loop finds nothing to fail.
bool GDSMenuAppearAreaConfig::AllConditionsHold(const AppearAreaData& area) const {
    for (uint32_t i = 0; i < area.count; ++i) {
        const AppearAreaCondition* entry = m_conditions.At(static_cast<int32_t>(area.first + static_cast<int32_t>(i)));
        if (entry == nullptr || !ConditionHolds(entry->condition)) return false;
    }
    return true;
}

const AppearAreaData* GDSMenuAppearAreaConfig::FindAppearArea(uint32_t position) const {
    // Positions from 0x80000000 up would turn negative in the signed cast, so they are turned away
    // first.
    const AppearAreaData* area = IsLoaded() && position < 0x80000000u ? m_areas.At(static_cast<int32_t>(position)) : nullptr;
    return area != nullptr && AllConditionsHold(*area) ? area : nullptr;
}

uint32_t GDSMenuAppearAreaConfig::GetAppearAreaId(uint32_t position, bool skipConditions) const {
    const AppearAreaData* area = IsLoaded() && position < 0x80000000u ? m_areas.At(static_cast<int32_t>(position)) : nullptr;
    if (area == nullptr) return 0;
    // Skipping the conditions still requires the area to exist. A result of 0 stands for both a
    // missing area and one whose conditions fail.
    return skipConditions || AllConditionsHold(*area) ? area->id : 0;
}

const AppearAreaConfigRecord* GDSMenuAppearAreaConfig::FindAppearAreaConfig(uint32_t key) const {
    // No condition is tested here; the record only names a run of areas, which are checked by
    // position in FindAppearArea.
    return IsLoaded() ? FindIndexedOrListed(m_configs, key) : nullptr;
}

}  // namespace vesk
