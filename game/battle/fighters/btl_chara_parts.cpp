// Battle character parts and their collision entries.
#include "game/battle/fighters/btl_chara_parts.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/collision/col_info.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/world/objects/map_object.h"

namespace vesk {

// The table byte can be up to 255, so the cap at 100 matters: GetPartElementDamageRate subtracts
// this from an unsigned 100, and a raw 130 would wrap round to a huge rate. The index is tested
// before the array of six is read.
uint32_t GetPartElementResist(const CBattleCharaPartData& part, uint8_t element) {
    return element < 6 ? std::min<uint32_t>(part.elementResist[element], 100u) : 0u;
}

// A resistance of 35 gives (100 - 35) * 0.01 = 0.65 of the damage, and a stored 130 is capped to
// 100 and gives 0. Elements 6 and up return early with the full rate.
float GetPartElementDamageRate(const CBattleCharaPartData& part, uint8_t element) {
    if (element >= 6) return 1.0f;
    return static_cast<float>(100u - GetPartElementResist(part, element)) * 0.01f;
}

// Takes the lowest free slot, so the slot index says nothing about age once a part has been
// removed. The order lives in m_serial: with serials 1, 2, 3 in slots 0 to 2, freeing slot 1 and
// adding again puts serial 4 there, and a walk over one owner visits slots 0, 2, 1.
CBattleCharaPartData* CBtlCharaPartList::Add(uint32_t owner) {
    if (owner == 0 || m_count >= kCapacity) return nullptr;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_parts[i].owner != 0) continue;
        ResetPartData(m_parts[i]);
        // The owner is written after the reset, since a non-zero owner is what marks the slot as
        // used.
        m_parts[i].owner = owner;
        // The counter is raised before use, so serials start at 1 and a freed slot's 0 never
        // equals a live one.
        m_serial[i] = ++m_nextSerial;
        ++m_count;
        return &m_parts[i];
    }
    return nullptr;
}

// Scans the whole table for the owner's lowest serial, because a reused low slot may hold a newer
// part. Owner 0 marks free slots, so the loop refuses it rather than return one of them.
CBattleCharaPartData* CBtlCharaPartList::First(uint32_t owner) {
    CBattleCharaPartData* best = nullptr;
    uint32_t bestSerial = 0;
    for (uint32_t i = 0; owner != 0 && i < kCapacity; ++i) {
        if (m_parts[i].owner == owner && (best == nullptr || m_serial[i] < bestSerial)) {
            best = &m_parts[i];
            bestSerial = m_serial[i];
        }
    }
    return best;
}

// Finds the same owner's lowest serial above this part's. It reads the owner and serial from the
// entry itself, so a walk that removes parts must fetch the next one first: a freed entry has no
// owner and ends the walk with null. Pointers outside the table also give null.
CBattleCharaPartData* CBtlCharaPartList::Next(const CBattleCharaPartData* part) {
    if (part == nullptr || part < m_parts || part >= m_parts + kCapacity || part->owner == 0) return nullptr;
    const uint32_t after = m_serial[part - m_parts];
    CBattleCharaPartData* best = nullptr;
    uint32_t bestSerial = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_parts[i].owner != part->owner || m_serial[i] <= after) continue;
        if (best == nullptr || m_serial[i] < bestSerial) {
            best = &m_parts[i];
            bestSerial = m_serial[i];
        }
    }
    return best;
}

// Entries that are freed keep their place in the array and nothing is shifted, so pointers to
// other owners' parts stay valid.
void CBtlCharaPartList::RemoveOwner(uint32_t owner) {
    for (uint32_t i = 0; owner != 0 && i < kCapacity; ++i) {
        if (m_parts[i].owner != owner) continue;
        ResetPartData(m_parts[i]);
        m_serial[i] = 0;
        --m_count;
    }
}

// The range test must come before the owner is read and before the subtraction, as the index is
// only meaningful for a pointer into this table. An entry that is already free is left alone,
// which keeps m_count from dropping twice.
void CBtlCharaPartList::Remove(CBattleCharaPartData* part) {
    if (part < m_parts || part >= m_parts + kCapacity || part->owner == 0) return;
    const auto i = static_cast<uint32_t>(part - m_parts);
    ResetPartData(m_parts[i]);
    m_serial[i] = 0;
    --m_count;
}

namespace btl_chara_parts_detail {

// A part condition that runs one check function of the parts table (no function: it holds).
bool RunPartsCheckFunc(BtlCharaWork& chara, const void* params, int32_t) {
    // A missing record or check counts as passed, so an empty entry cannot block a condition list.
    // RunPartHitFunc answers the opposite way: without a check the part is not hittable.
    const auto* function = static_cast<const PartsCheckFunc*>(params);
    return function == nullptr || function->check == nullptr || function->check(&chara, function, nullptr);
}

// A part's hit function: the check its data named, asked each frame whether the part may be hit.
bool RunPartHitFunc(BtlCharaWork& chara, const void* params, int32_t) {
    const auto* function = static_cast<const BattlePartsHitFunc*>(params);
    return function != nullptr && function->check != nullptr && function->check(&chara, function->params, function->paramCount);
}

// The hit function the character parts data gives a part of a character: the first of the run
// its part record refers to; null without the table, the character's parts, the part or a run.
const BattlePartsHitFunc* FindPartHitFunc(const GDSBattleCharaParts* table, uint32_t paramId, uint32_t partId) {
    const BattlePartsInfo* info = table != nullptr && table->IsLoaded() && paramId != 0 ? table->FindBattleParts(paramId) : nullptr;
    if (info == nullptr) return nullptr;
    for (uint32_t n = 0;; ++n) {
        // The loop has no bound of its own; the null that RunAt gives past the end of the run
        // stops it.
        const BattlePartsPart* part = GDSCharaPartsParam::RunAt(table->m_parts, info->partRef[0], info->partRef[1], n);
        if (part == nullptr) return nullptr;
        if (static_cast<uint32_t>(part->value1) != partId) continue;
        // Only the first record with this part id is consulted. If its run is empty the answer is
        // null, and later records with the same id are not tried.
        return GDSCharaPartsParam::RunAt(table->m_hitFuncs, part->hitFuncRef[0], part->hitFuncRef[1], 0);
    }
}

// The first four functions of a run that lie in their list, as a condition list.
void FillPartConditions(BTL_PART_CONDITION_LIST& out, const TRecordList<PartsCheckFunc>& list, int32_t first,
                        int32_t count) {
    // The old list is cleared first, so a run with no functions leaves count 0, which
    // CheckCharaPartConditions treats as passing.
    out = BTL_PART_CONDITION_LIST{};
    for (uint32_t n = 0; out.count < BTL_PART_CONDITION_LIST::kCapacity; ++n) {
        const PartsCheckFunc* function = GDSCharaPartsParam::RunAt(list, first, count, n);
        if (function == nullptr) break;
        // The list keeps a pointer to the table's record, not a copy, so the parts table has to
        // stay loaded for as long as the part exists.
        out.entries[out.count++] = BTL_PART_CONDITION{&RunPartsCheckFunc, function, 0};
    }
}

}  // namespace btl_chara_parts_detail

// Copies only the values that need no level; AddCharaParts sets the id, flag word, HP and
// conditions itself.
void ApplyPartsParamValues(CBattleCharaPartData& part, const PartsParamData& data) {
    part.targetPriority = data.targetPriority;
    // UpdateBtlPartMesh shifts a 64-bit one by this number, so 64 and above become -1, meaning no
    // bit. For example, 0x0C05 gives on-bit 5 and off-bit 12, while 0x4105 gives on-bit 5 and no
    // off-bit, as 0x41 is 65.
    const auto meshBit = [](uint32_t byte) { return byte < 64 ? static_cast<int8_t>(byte) : int8_t{-1}; };
    part.meshBitOn = meshBit(data.meshBits & 0xFFu);
    part.meshBitOff = meshBit(data.meshBits >> 8);
    // The record packs the reserve mark into the same value as the group number, so it is masked
    // out here and kept apart on the next line.
    part.phaseGroup = static_cast<uint8_t>(data.phaseGroup & ~kPartsPhaseReserve);
    part.phaseReserve = (data.phaseGroup & kPartsPhaseReserve) != 0 ? 1 : 0;
    part.category = data.category;
    // Written as a test for above 0, so a rate that is not a number also ends up as 0.
    part.damageRate = data.damageRate > 0.0f ? data.damageRate : 0.0f;
    // The record holds five resistances for elements 1 to 5, hence the shift by one; element 0 has
    // no column and takes full damage.
    part.elementResist[0] = 0;
    for (uint32_t e = 0; e < 5; ++e)
        part.elementResist[e + 1] = static_cast<uint8_t>(std::clamp(data.elementResists[e], 0, 255));
    part.mainPart = (data.flags & kBtlPartMain) != 0 ? 1 : 0;
    part.breakable = (data.flags & kBtlPartBreakable) != 0 ? 1 : 0;
    part.nearTarget = data.nearTarget;
}

// Walks the character's run of records and turns each into a list entry. It needs a live handle in
// chara.inUse, because that handle becomes the parts' owner. Collision is not made here:
// RegisterBtlCharaPartCollision does that later from the part ids.
bool AddCharaParts(CBattleManager& manager, BtlCharaWork& chara, uint8_t level) {
    using namespace btl_chara_parts_detail;
    const GDSCharaPartsParam* table = LoadedGameTable<GDSCharaPartsParam>(GameDataSlot::CharaPartsParam);
    const uint32_t paramId = chara.charaId;
    const PartsParamInfo* info = table != nullptr && paramId != 0 ? table->FindPartsParam(paramId) : nullptr;
    if (info == nullptr || chara.inUse == 0) return false;
    // Set as soon as the parameter record is found, so it applies even if no part can be added
    // afterwards.
    chara.farTarget = info->farTarget;
    const GDSBattleCharaParts* hitFuncs = LoadedGameTable<GDSBattleCharaParts>(GameDataSlot::BattleCharaParts);
    bool added = false;
    for (uint32_t n = 0;; ++n) {
        const PartsParamData* data = GDSCharaPartsParam::RunAt(table->m_data, info->first, info->count, n);
        if (data == nullptr) break;
        CBattleCharaPartData* part = manager.m_partDataList.Add(chara.inUse);
        if (part == nullptr) break;  // the list is full
        part->partId = data->partId;
        part->partFlags = data->flags;
        ApplyPartsParamValues(*part, *data);
        // The interpolation expects the four low-level values first and the four high-level ones
        // after them, so the two separate groups of the record are joined in that order.
        int32_t rows[8];
        std::copy(data->values2to5, data->values2to5 + 4, rows);
        std::copy(data->values7to10, data->values7to10 + 4, rows + 4);
        int32_t values[4];
        InterpolateByLevel4(values, level, rows);
        // Only the first of the four results is used. A negative value becomes 0, and the part
        // starts at full HP.
        part->hp = part->maxHp = std::max(values[0], 0);
        FillPartConditions(part->conditionLists[kBtlPartBreakConditions], table->m_funcs, data->firstFunc,
                           data->funcCount);
        FillPartConditions(part->conditionLists[kBtlPartMeshConditions], table->m_miasmaFuncs,
                           data->firstMiasmaFunc, data->miasmaFuncCount);
        FillPartConditions(part->conditionLists[kBtlPartHealConditions], table->m_healFuncs, data->firstHealFunc,
                           data->healFuncCount);
        // Its hit function decides each frame whether the part is active (may be hit).
        if (const BattlePartsHitFunc* hitFunc = FindPartHitFunc(hitFuncs, paramId, part->partId)) {
            // The part stores the record's address as its parameter block, and UpdateBtlCharaParts
            // hands it back to RunPartHitFunc each time it runs. Parts without a hit function keep
            // no condition and depend on their always-active flag or an active mark set elsewhere.
            part->condition = &RunPartHitFunc;
            part->conditionParams = hitFunc;
        }
        added = true;
    }
    return added;
}

// Can be called again for the same character: each part's old entries are removed before new ones
// are added, so shapes do not pile up.
void RegisterBtlCharaPartCollision(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object) {
    if (!manager.m_colList.IsCreated()) return;
    BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
    HIT_COL_REGIST_INFO records[kBtlCharaColShapeMax];
    const uint32_t group = GetBtlCharaColGroup(chara.sideFlags);
    for (CBattleCharaPartData* part = manager.m_partDataList.First(chara.inUse); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        if (part->colKey != 0) manager.m_colList.Remove(part->colKey);
        // Cleared before the skips below, so a part that gets no shapes this time does not keep
        // the key of entries just removed.
        part->colKey = 0;
        if (part->targetOnly != 0 || part->partId == 0) continue;
        const uint32_t count = GetBtlCharaColSet(object, part->partId, shapes, kBtlCharaColShapeMax);
        if (count == 0) continue;
        // The first shape of the set stands for the whole part, here for its bone and in
        // GetBtlPartPosition for its place.
        part->firstBone = shapes[0].bone;
        for (uint32_t i = 0; i < count; ++i) {
            HIT_COL_REGIST_INFO& r = records[i];
            InitHitColRegistInfo(&r);
            r.ownerId = chara.inUse;
            r.secondId = part->partId;
            r.positionSource = kBtlColCharaBody;
            r.transform = shapes[i].transform;
            r.group = group;
            r.shapeKind = shapes[i].kind;
            for (uint32_t p = 0; p < 4; ++p) r.params[p] = shapes[i].params[p];
            // Only always-active parts start switched on. The others wait for UpdateBtlCharaParts
            // to evaluate their condition.
            r.enable = part->noCollision != 0 ? 0 : part->alwaysActive;
            // The collision entry points straight at the part's slot, so the entry must be removed
            // before the slot is freed; ReleaseBtlCharaParts keeps that order.
            r.user = part;
            r.userWords[0] = chara.inUse;
            r.userWords[1] = shapes[i].bone;
            r.userWords[3] = i;  // the shape's place in the set, for the hit
        }
        uint32_t owner = 0;
        // If the shapes cannot be added the key stays 0, and the rest of the code then treats the
        // part as one without collision.
        if (manager.m_colList.AddShapes(&owner, records, count) != 0) part->colKey = owner;
    }
}

bool CheckCharaPartConditions(BtlCharaWork& chara, const CBattleCharaPartData& part, uint32_t list) {
    if (list >= kBtlPartConditionLists) return false;
    const BTL_PART_CONDITION_LIST& conditions = part.conditionLists[list];
    // The stored count is capped at the array's size, so the loop cannot read past the four
    // entries.
    const uint32_t count = conditions.count < BTL_PART_CONDITION_LIST::kCapacity ? conditions.count
                                                                                 : BTL_PART_CONDITION_LIST::kCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        const BTL_PART_CONDITION& c = conditions.entries[i];
        // An entry without a function is skipped, which counts as passing. The first failure ends
        // the check, so later conditions are not run.
        if (c.fn != nullptr && !c.fn(chara, c.params, c.value)) return false;
    }
    return true;
}

namespace btl_chara_parts_detail {

// One part's say in this frame's mesh-group mask.
void UpdateBtlPartMesh(BtlCharaWork& chara, CBattleCharaPartData& part) {
    // Last frame's state has to be read before the next line overwrites it; it is what detects the
    // frame in which the part goes off.
    const uint8_t wasOn = part.meshOn;
    part.meshOn = part.forcedOn;
    // A character with a miasma phase record shows only the parts its phase marked (sticky).
    const bool passes = part.meshBitOn >= 0 && CheckCharaPartConditions(chara, part, kBtlPartMeshConditions);
    if (passes && (chara.miasmaRecord == nullptr || part.stickyMeshOn != 0)) {
        part.meshOn = 1;
    } else if (!passes && part.stickyMeshOn != 0) {
        part.stickyMeshOn = 0;  // its conditions failed: no longer sticky
    }
    // With on-bit 5, off-bit 12 and the keep-mesh flag, a shown part asks for bit 5, the first
    // frame after it goes off asks for bit 12, and from the second frame on it asks for nothing,
    // because wasOn is then 0.
    const int8_t bit = part.meshOn != 0 ? part.meshBitOn : (wasOn != 0 && part.keepMesh != 0 ? part.meshBitOff : -1);
    if (bit >= 0 && bit < 64) chara.partMeshMask |= uint64_t{1} << bit;
}

}  // namespace btl_chara_parts_detail

void UpdateBtlCharaParts(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object) {
    using namespace btl_chara_parts_detail;
    // Each part only adds bits to the mask, so it must start from zero or groups of hidden parts
    // would stay set.
    chara.partMeshMask = 0;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(chara.inUse); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        // An active mark set before this pass still counts for the shapes once, and is then
        // cleared so that it has to be earned or set again.
        uint8_t active = part->alwaysActive != 0 || part->active != 0 ? 1 : 0;
        part->active = 0;
        if (part->condition != nullptr) {
            part->active = part->condition(chara, part->conditionParams, part->conditionValue) ? 1 : 0;
            active = active != 0 || part->active != 0 ? 1 : 0;
        }
        // Clears the stored flag as well as the local one, so parts targetable only while active
        // drop out of target choice too. The keep-mesh test on the next line clears only the local
        // value, which switches the shapes but leaves targeting as it was.
        if (part->disabled != 0 || chara.hidden != 0 || chara.colMovable == 0) active = part->active = 0;
        if (part->keepMesh != 0 && part->keepMeshByte == 0) active = 0;
        // Runs before the collision key is tested, so parts without shapes still have their say in
        // the mesh mask.
        UpdateBtlPartMesh(chara, *part);
        if (part->colKey == 0) continue;
        MoveBtlCharaColSet(manager, part->colKey, object, part->partId, active);
    }
}

// Part ids are not required to be unique; with duplicates the one added first is returned.
CBattleCharaPartData* CBattleManager::FindCharaPartData(uint32_t chara, uint32_t partId) {
    for (CBattleCharaPartData* part = m_partDataList.First(chara); part != nullptr; part = m_partDataList.Next(part)) {
        if (part->partId == partId) return part;
    }
    return nullptr;
}

const CBattleCharaPartData* PickBtlTargetPart(CBattleManager& manager, const BtlCharaWork& target) {
    constexpr uint8_t kPartTargetOnlyWhileActive = 0x08;
    if (target.inUse == 0 || target.dead != 0 || target.erased != 0 || target.untargetable != 0) return nullptr;
    const CBattleCharaPartData* best = nullptr;
    for (const CBattleCharaPartData* part = manager.m_partDataList.First(target.inUse); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        if (part->disabled != 0) continue;
        if ((part->targetFlags & kPartTargetOnlyWhileActive) != 0 && part->active == 0) continue;
        // The strict comparison keeps the earlier part on a tie: priorities 2, 5, 5 pick the
        // second part.
        if (best == nullptr || part->targetPriority > best->targetPriority) best = part;
    }
    return best;
}

varo::TVector3 GetBtlPartPosition(CBattleManager& manager, const CBattleCharaPartData& part,
                                  const varo::TVector3& fallback) {
    // The entry is looked up anew on each call, so the result follows wherever the shapes were
    // last moved. The translation is the fourth column of the matrix.
    const COL_INFO* first = part.colKey != 0 ? manager.m_colList.FindEntry(part.colKey) : nullptr;
    if (first == nullptr) return fallback;
    return varo::TVector3(first->transform.m[0][3], first->transform.m[1][3], first->transform.m[2][3]);
}

const CBattleCharaPartData* ChooseBtlTargetPart(CBattleManager& manager, const BtlCharaWork& target,
                                                const varo::TVector3& from, bool aimOnlyAllowed) {
    constexpr uint8_t kPartTargetOnlyWhileActive = 0x08;
    if (target.inUse == 0 || target.dead != 0 || target.erased != 0 || target.untargetable != 0) return nullptr;
    if (manager.m_partDataList.GetCount() == 0) return nullptr;
    const MapObject* object = GetBtlCharaMapObject(target);
    // Parts without collision are measured from the character's own position. If the character has
    // no field object, `from` itself is used, so such a part has distance 0 and ranks as nearest.
    const varo::TVector3 body = object != nullptr ? object->position : from;
    const CBattleCharaPartData* best = nullptr;
    float bestD2 = 0.0f;
    for (const CBattleCharaPartData* part = manager.m_partDataList.First(target.inUse); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        if (part->disabled != 0) continue;
        if ((part->targetFlags & kPartTargetOnlyWhileActive) != 0 && part->active == 0) continue;
        if (part->targetOnly != 0 && !aimOnlyAllowed) continue;
        const varo::TVector3 at = GetBtlPartPosition(manager, *part, body);
        const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
        // Squared distances order the parts just as real ones would, so no square root is needed.
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (best == nullptr || d2 < bestD2) {
            best = part;
            bestD2 = d2;
        }
    }
    return best;
}

// Looks up the named part first, then lets a miasma status override it. The named part's flag is
// read before that, so both the part and the flag are replaced together.
CBattleCharaPartData* FindBtlHitPart(CBattleManager& manager, const BtlCharaWork& target, uint32_t partId,
                                     uint8_t* partFlag) {
    using varo::operator""_h;
    uint8_t flag = 0;
    CBattleCharaPartData* part = partId != 0 ? manager.FindCharaPartData(target.inUse, partId) : nullptr;
    if (part != nullptr) flag = (part->partFlags & kBtlPartHitsArePartHits) != 0 ? 1 : 0;
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(target.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data != nullptr && data->addStatusSlot != 0 && statuses != nullptr &&
        (statuses->HasStatus(data->addStatusSlot, 42) || statuses->HasStatus(data->addStatusSlot, 59) ||
         statuses->HasStatus(data->addStatusSlot, 64))) {
        // A miasma phase takes every hit on its miasma part.
        part = manager.FindCharaPartData(target.inUse, "miasma"_h);
        // Without a miasma part the hit lands on no part at all, even if it named a valid one, and
        // the flag goes back to 0.
        flag = part != nullptr ? 1 : 0;
    }
    if (partFlag != nullptr) *partFlag = flag;
    return part;
}

bool ApplyBtlPartDamage(CBattleCharaPartData& part, int32_t partDamage, uint32_t eventId) {
    if (partDamage == 0) return false;
    // Worked out in 64 bits, because subtracting a large negative amount, which heals, could
    // overflow 32 bits.
    const int64_t left = int64_t{part.hp} - partDamage;
    bool broke = false;
    int64_t newHp = left;
    if (left <= 0) {
        // The old broken mark is read before it is set below, so a part at 0 HP reports a break
        // once, and again on later hits only with the rebreak flag. With 30 HP, a hit of 50 leaves
        // -20, stores 0 and returns true; the next hit returns false.
        if (part.broken == 0 || (part.partFlags & kBtlPartRebreaks) != 0) broke = true;
        part.broken = 1;
        newHp = 0;
    }
    part.lastHitEvent = eventId;
    // Caps healing at the maximum: 90 of 100 HP with an amount of -25 gives 115, stored as 100.
    // The broken mark is not cleared by healing.
    if (part.hpLocked == 0) part.hp = static_cast<int32_t>(newHp < part.maxHp ? newHp : part.maxHp);
    return broke;
}

// Collision goes first because the keys are stored in the parts and would be lost with them. The
// loop leaves the owners in place, so Next can keep walking, and RemoveOwner then frees all the
// slots at once.
void ReleaseBtlCharaParts(CBattleManager& manager, uint32_t owner) {
    for (CBattleCharaPartData* part = manager.m_partDataList.First(owner); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        if (part->colKey != 0 && manager.m_colList.IsCreated()) manager.m_colList.Remove(part->colKey);
        part->colKey = 0;
    }
    manager.m_partDataList.RemoveOwner(owner);
}

}  // namespace vesk
