// Battle table queries. Positions and columns read from records are checked against their lists
// and rows before use.
#include "game/data/battle_config.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/item_config.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Smaller tables -----------------------------------------------------------------------------

const AddStatusTypeConvRecord* GDSBattleAddStatus::FindTypeConvByTarget(uint32_t target) const {
    // Scans from the front and compares target itself, so if several conversions share a target
    // the first in the list is returned.
    if (!IsLoaded()) return nullptr;
    for (uint32_t i = 0; i < m_typeConvs.GetCount(); ++i) {
        if (m_typeConvs.Data()[i].target == target) return &m_typeConvs.Data()[i];
    }
    return nullptr;
}

// Takes over lists that were loaded elsewhere. The handlers are bound last because BindHandlers
// walks m_effects, which holds the new records only after the move. Only the string pointer is
// stored, so the strings must outlive its use by this table.
void GDSBattleSteff::AdoptLoadedLists(TRecordList<StatusEffectRecord>& effects, const char* strings) {
    MoveRecordList(m_effects, effects);
    m_pStringTable = strings;
    BindHandlers();
}

void GDSBattleSteff::BindHandlers() {
    for (uint32_t i = 0; m_effects.Data() != nullptr && i < m_effects.GetCount(); ++i) {
        StatusEffectRecord& effect = m_effects.Data()[i];
        // The handler is looked up from the name hash in the record, so this has to run again
        // whenever the effect list is replaced.
        effect.handler = FindStatusEffectHook(effect.handlerNameHash);
    }
}

const TechnicRecord* GDSBattleTechnic::FindTechnicBySecondKey(uint32_t value) const {
    // Unloaded tables and unknown values both give null. With duplicates of secondKey the first
    // record in list order wins.
    if (!IsLoaded()) return nullptr;
    for (uint32_t i = 0; i < m_technics.GetCount(); ++i) {
        if (m_technics.Data()[i].secondKey == value) return &m_technics.Data()[i];
    }
    return nullptr;
}

// ---- Passive skills -----------------------------------------------------------------------------

void GDSBattlePassiveSkill::ClearLists() {
    m_skills.Clear();
    m_effectParams.Clear();
    m_frameData.Clear();
    m_frames.Clear();
    m_blackListData.Clear();
    m_blackLists.Clear();
    m_accSkillLevels.Clear();
    // The pointer is dropped with the lists and nothing is freed through it here.
    m_pStringTable = nullptr;
}

const EquipFrameEntry* GDSBattlePassiveSkill::FindApplyingEntry(uint8_t level, uint32_t frameId) const {
    const EquipFrameRecord* frame = IsLoaded() ? FindRecordById(m_frames, frameId) : nullptr;
    if (frame == nullptr || frame->entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < frame->count; ++i) {
        // The first entry whose threshold is reached wins, not the highest. At level 30,
        // thresholds 50, 20, 1 select 20, while 1, 20, 50 would select 1, so the order of the
        // entries decides the result.
        if (frame->entries[i].threshold <= level) return &frame->entries[i];
    }
    return nullptr;
}

namespace {

uint32_t DrawPercent(uint16_t channel) {
    varo::IRand* random = varo::GetRandomChannel(channel);
    // Without a random channel the draw is 0, the lowest one, so a roll then succeeds for any
    // total chance of at least 1.
    return random != nullptr ? random->Rand(100) : 0;
}

}  // namespace

bool GDSBattlePassiveSkill::RollEquipFrame(uint8_t level, uint32_t frameId, int32_t bonus) const {
    const EquipFrameEntry* entry = FindApplyingEntry(level, frameId);
    if (entry == nullptr) return false;
    const int64_t draw = DrawPercent(kRandomChannel);
    // The draw is raised by one so that a total of 0 never succeeds: a total of 30 passes on a
    // draw of 29 and fails on 30. The 64-bit sum keeps a large bonus from overflowing.
    return int64_t{bonus} + entry->chance >= draw + 1;
}

uint32_t GDSBattlePassiveSkill::CountEquipFrames(uint8_t level) const {
    uint32_t frames = 0;
    // Frame 2 is tried only after frame 1 has succeeded, so the result is 0, 1 or 2, and a failed
    // first frame leaves the second draw unused. Skipping ahead would change the sequence of
    // random numbers.
    for (uint32_t frameId = 1; frameId <= 2; ++frameId) {
        const EquipFrameEntry* entry = FindApplyingEntry(level, frameId);
        if (entry == nullptr) break;
        if (entry->chance < DrawPercent(kRandomChannel) + 1) break;
        ++frames;
    }
    return frames;
}

bool GDSBattlePassiveSkill::IsNotBlackListed(const BlackListRecord* list, uint32_t id) {
    // A missing list answers false, the same as a listed id. True therefore needs a list that is
    // present and does not hold the id, and an empty one with an id array qualifies.
    if (list == nullptr || list->ids == nullptr) return false;
    for (uint32_t i = 0; i < list->count; ++i) {
        if (list->ids[i] == id) return false;
    }
    return true;
}

int32_t GDSBattlePassiveAnotherName::FindAnotherNameRow(uint32_t level) const {
    if (!IsLoaded()) return -1;
    // Column 10 of a row is its level step, compared by its low 16 bits. The stepped search needs
    // that column and gives a position, not a pointer.
    return FindSteppedPosition(m_rows.Data(), m_rows.GetCount(), level,
                               [](const AnotherNameRow& r) { return static_cast<uint16_t>(r.columns[10]); });
}

uint32_t GDSBattlePassiveAnotherName::EquipKindColumn(uint8_t kind) {
    // Kinds 1, 2 and 3 select columns 6, 7 and 8.
    return kind >= 1 && kind <= 3 ? 5u + kind : 10u;
}

uint32_t GDSBattlePassiveAnotherName::WeaponCodeColumn(uint8_t code) {
    // Codes 60 to 65 select columns 0 to 5, and 91 selects column 9.
    if (code >= 60 && code <= 65) return code - 60u;
    return code == 91 ? 9u : 10u;
}

uint32_t GDSBattlePassiveAnotherName::GetAnotherName(uint32_t* out, const AnotherNameItem* item, uint32_t level) const {
    uint32_t name = 0;
    const int32_t position = item != nullptr ? FindAnotherNameRow(level) : -1;
    // A null item arrives here as position -1 and must yield no row, because item is read below
    // without another test.
    const AnotherNameRow* row = m_rows.At(position);
    if (row != nullptr) {
        if (item->equipKind != 0) name = row->columns[EquipKindColumn(item->equipKind)];
        // The weapon column is only a fallback: it is used when the item has no equipment kind or
        // the kind's column holds 0.
        if (name == 0) name = row->columns[WeaponCodeColumn(item->weaponCode)];
    }
    // The name is written even when nothing was found, so the caller's variable is 0 then and not
    // left stale.
    if (out != nullptr) *out = name;
    return name;
}

uint32_t GDSBattlePassiveAnotherName::GetAnotherNameOfItem(uint32_t* out, const uint32_t& itemId, uint32_t level,
                                                           const GDSItemConfig* items) const {
    const ItemHeader* item = (itemId != 0 && items != nullptr && items->IsLoaded()) ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) {
        if (out != nullptr) *out = 0;
        return 0;
    }
    // The equipment kind and the weapon code are the item's category and the low byte of its second
    // head word.
    const AnotherNameItem view{item->category, static_cast<uint8_t>(item->headWord2)};
    // The view lives on the stack and is only needed during this call.
    return GetAnotherName(out, &view, level);
}

// ---- Behaviour triggers -------------------------------------------------------------------------

const BehaviorRecord* GDSBehaviorTriggerConfig::FindBehavior(uint32_t first, uint32_t second) const {
    if (!IsLoaded() || first == 0) return nullptr;
    return FindComposite(m_behaviors, second, first, false);
}

namespace {

const BehaviorExecution* FirstHolding(const BehaviorTarget& target) {
    // The order of the executions is their priority, as the first whose condition holds ends the
    // search.
    for (uint32_t i = 0; target.executions != nullptr && i < target.count; ++i) {
        if (ConditionHolds(target.executions[i].condition)) return &target.executions[i];
    }
    return nullptr;
}

// The key has to match in either case, while a target of kind 0 serves any requested kind. An
// exact kind whose condition holds returns at once, even if a kind 0 target came earlier. An exact
// target with no holding execution does not stop the search.
const BehaviorExecution* SearchBehavior(const BehaviorRecord& behavior, uint32_t kind, uint32_t key) {
    const BehaviorExecution* wildcard = nullptr;
    for (uint32_t t = 0; behavior.targets != nullptr && t < behavior.count; ++t) {
        const BehaviorTarget& target = behavior.targets[t];
        if (target.kind == kind && target.key == key) {
            const BehaviorExecution* exact = FirstHolding(target);
            if (exact != nullptr) return exact;
        } else if (target.kind == 0 && target.key == key) {
            wildcard = FirstHolding(target);
        }
    }
    return wildcard;
}

}  // namespace

const BehaviorExecution* GDSBehaviorTriggerConfig::FindBehaviorExecution(uint32_t first, uint32_t second,
                                                                         uint32_t targetKind, uint32_t targetKey) const {
    if (!IsLoaded() || first == 0) return nullptr;
    // The key has second in the upper 32 bits and first in the lower: second 2 and first 5 give
    // 0x200000005.
    const BehaviorRecord* behavior = FindRecordById(m_behaviors, (uint64_t{second} << 32) | first);
    if (behavior != nullptr) {
        const BehaviorExecution* hit = SearchBehavior(*behavior, targetKind, targetKey);
        if (hit != nullptr) return hit;
    }
    // The record for first alone is tried when the specific one is missing and also when it exists
    // but nothing in it holds. With the numbers above its key is 5.
    behavior = FindRecordById(m_behaviors, first);
    return behavior != nullptr ? SearchBehavior(*behavior, targetKind, targetKey) : nullptr;
}

// ---- Command effects ----------------------------------------------------------------------------

void GDSCmdEffConfig::ClearLists() {
    m_effectDefines.Clear();
    m_posDefines.Clear();
    m_posKinds.Clear();
    m_scaleKinds.Clear();
    m_bullets.Clear();
    m_scriptDefines.Clear();
    m_bulletScriptDefines.Clear();
    m_armyEffectDefines.Clear();
    m_armyStatusDefines.Clear();
    m_pStringTable = nullptr;
}

const KindDefinition* GDSCmdEffConfig::FindKindDefinition(const KindDefinitionRecord* record, const uint32_t& charaId,
                                                          uint8_t charaClass, uint8_t size) {
    if (record == nullptr || record->definitions == nullptr) return nullptr;
    const TRecordList<KindDefinition>& definitions = *record->definitions;
    // A single definition is returned whatever its key, so it applies to every character, class
    // and size.
    if (definitions.GetCount() == 1) return definitions.GetFirst();
    // The keys run from the most specific to the default: the character id in the upper 32 bits,
    // then class and size in bits 16 to 31, then 0. Class 2 and size 3 give 0x02030000.
    const uint64_t keys[3] = {uint64_t{charaId} << 32,
                              uint64_t{static_cast<uint16_t>((uint32_t{charaClass} << 8) | size)} << 16, 0};
    for (uint64_t key : keys) {
        const KindDefinition* definition = FindRecordById(definitions, key);
        if (definition != nullptr) return definition;
    }
    return nullptr;
}

}  // namespace vesk
