// The action set: its load and release, the action names, the condition order and the reset of
// the action being built. The load walks the file once with the action tag table; every list the
// file opens lies in the set's memory area and is given back by Release.
#include "game/data/act_cfg.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/config/cfg_reader.h"
#include "engine/file/res_list.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/act_cfg_internal.h"
#include "game/data/action_kind.h"
#include "game/data/tags/action_tags.h"

namespace vesk {

namespace {

// The condition keys in the order the comparison takes them.
using ActConditionKeyFn = uint32_t (*)(const CActConditionData&);
// Fills an action set from its file, ties it to the base set it names and gives its memory back.
// Setup runs LoadActCfg, which walks the file with the action tag table, and then TryMergeBase,
// which holds the base by a reference and takes over settings left at their defaults. When the
// base is not loaded yet the merge stays open and can be tried again. Counts run along the chain
// of bases, while FindAction looks in one set only. CompareActCondition orders conditions by a
// table of keys, one after another.
template <ActConditionFlag F>
uint32_t FlagKey(const CActConditionData& c) {
    return c.flags[F];
}
// Lets floats be compared by their bits. The order is fixed but not numeric for negatives: -1.0 is
// 0xBF800000 and sorts after 1.0, which is 0x3F800000.
uint32_t ActFloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
// Position is rank: an earlier key outweighs all later ones together, so moving a line changes how
// conditions sort.
constexpr ActConditionKeyFn kConditionKeys[] = {
    [](const CActConditionData& c) -> uint32_t { return c.resId; },
    [](const CActConditionData& c) -> uint32_t { return c.mode; },
    [](const CActConditionData& c) -> uint32_t { return c.priority; },
    &FlagKey<kActFlagRevival>,
    &FlagKey<kActFlagGimmickReact>,
    &FlagKey<kActFlagDeath>,
    &FlagKey<kActFlagHitSkill>,
    &FlagKey<kActFlagHitFunyaSpecial>,
    &FlagKey<kActFlagDown>,
    &FlagKey<kActFlagBreakPart>,
    &FlagKey<kActFlagGuardBreak>,
    [](const CActConditionData& c) -> uint32_t { return c.downType; },
    &FlagKey<kActFlagBattle>,
    &FlagKey<kActFlagLock>,
    &FlagKey<kActFlagGuard>,
    &FlagKey<kActFlagHighFall>,
    &FlagKey<kActFlagLongRangeAtk>,
    &FlagKey<kActFlagRegistHit>,
    &FlagKey<kActFlagLastAttackHit>,
    &FlagKey<kActFlagWorldMap>,
    &FlagKey<kActFlagAbsorpFunya>,
    &FlagKey<kActFlagSkillPalletOpen>,
    &FlagKey<kActFlagCritical>,
    &FlagKey<kActFlagHitCmdAtLeastOnce>,
    &FlagKey<kActFlagBackWalk>,
    &FlagKey<kActFlagInWaterField>,
    &FlagKey<kActFlagPrevHit>,
    [](const CActConditionData& c) -> uint32_t { return c.longRangeAtkCount; },
    [](const CActConditionData& c) -> uint32_t { return c.jump; },
    [](const CActConditionData& c) -> uint32_t { return c.chrType; },
    [](const CActConditionData& c) -> uint32_t { return c.target; },
    [](const CActConditionData& c) -> uint32_t { return c.hpRate; },
    [](const CActConditionData& c) -> uint32_t { return c.comboNum; },
    [](const CActConditionData& c) -> uint32_t { return c.airMoveDir; },
    [](const CActConditionData& c) -> uint32_t { return c.moveLv; },
    [](const CActConditionData& c) -> uint32_t { return c.nowMotName; },
    [](const CActConditionData& c) -> uint32_t { return c.fpMode; },
    [](const CActConditionData& c) -> uint32_t { return c.damageLv; },
    [](const CActConditionData& c) -> uint32_t { return c.targetDir; },
    [](const CActConditionData& c) -> uint32_t { return ActFloatBits(c.targetLength); },
    [](const CActConditionData& c) -> uint32_t { return ActFloatBits(c.targetLengthMin); },
    [](const CActConditionData& c) -> uint32_t { return ActFloatBits(c.targetDirRot); },
    [](const CActConditionData& c) -> uint32_t { return c.colState; },
    [](const CActConditionData& c) -> uint32_t { return ActFloatBits(c.circleRad); },
    [](const CActConditionData& c) -> uint32_t { return c.changeAct; },
    [](const CActConditionData& c) -> uint32_t { return ActFloatBits(c.forMoveRot); },
    [](const CActConditionData& c) -> uint32_t { return c.partName; },
    [](const CActConditionData& c) -> uint32_t { return c.footType; },
    [](const CActConditionData& c) -> uint32_t { return c.funyaAbsorb; },
    &FlagKey<kActFlagChargeBreak>,
    &FlagKey<kActFlagSlippeSlope>,
    [](const CActConditionData& c) -> uint32_t { return c.paramId; },
    &FlagKey<kActFlagNpcChara>,
    &FlagKey<kActFlagReqEndBattleAct>,
};
static_assert(std::size(kConditionKeys) == 54);

}  // namespace

uint8_t GetActionNumber(uint32_t nameHash) {
    return FindActionKind(nameHash);
}

int32_t CompareActCondition(const CActConditionData& a, const CActConditionData& b) {
    for (ActConditionKeyFn key : kConditionKeys) {
        const uint32_t x = key(a);
        const uint32_t y = key(b);
        // The first differing key decides. With equal resId and mode 2 against 5 the result is -1,
        // whatever the priorities are.
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

// Sets the fields one by one, so a field added to the record needs a line here or it keeps its
// earlier value.
void ResetActWorkRecord(CBasicActData& record) {
    record.actionId = 0;
    std::memset(record.motions, 0, sizeof record.motions);
    record.moveSpeed = 0.0f;
    record.moveTurnSpeed = -1.0f;
    record.addDownSpeed = 0.0f;
    record.motMoveRate = 0.0f;
    record.updateTime = 0.0f;
    record.jumpOrFly = 0.0f;
    record.attributes = 0;
    record.forcedTurn = 0;
    record.fpModeHash = 0;
    record.fpModeOn = 0;
    record.unused1[0] = record.unused1[1] = 0;
    record.lookAt = -1;
    record.unused2 = 0;
    record.motionCount = 0;
    record.visible = 0;
    record.jumpFlag = 0;
    record.jumpC = 0.0f;
    record.downTime = 0.0f;
    std::memset(&record.condition, 0, sizeof record.condition);
    // Must follow the memset, which would put the combo number back to 0.
    record.condition.comboNum = 0xFFFF;
}

// ---- The action set -----------------------------------------------------------------------------

bool CActCfg::MakeLookAtTable() {
    // An earlier table is given back first, so a second call starts empty instead of leaking. If
    // the allocation fails, the pointer is null and the count 0, a state Release can take.
    if (m_pLookAts != nullptr) varo::FreeToAllocator(m_pLookAts, m_areaId);
    m_pLookAts = static_cast<CActLookAtData*>(varo::AllocateZeroedFromAllocator(
        uint64_t{kLookAtCapacity} * sizeof(CActLookAtData), m_areaId, varo::ALLOC_ALIGN{16}));
    m_lookAtCount = 0;
    return m_pLookAts != nullptr;
}

bool CActCfg::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded() || data == nullptr || size == 0) return false;
    // Stored before the load, which takes its memory from this area. The parameter carries a flag
    // bit besides the area id; the mask cuts it off here, and the unmasked value is tested again
    // below.
    m_areaId = allocatorId & varo::kAreaIdMask;
    LoadActCfg(this, GetNameHash(), data, size);
    m_dataSize = size;
    m_loaded = 1;
    // The result can be ignored: while the base is missing m_merged stays 0, and a later call can
    // finish the merge.
    TryMergeBase();
    // The strings the set keeps are in its own copy: the file's bytes are not needed any more.
    if (allocatorId != 0 && (allocatorId & varo::kResNotOwnedBit) == 0) varo::FreeToAllocator(data, m_areaId);
    return true;
}

void CActCfg::Release() {
    m_actions.Release();
    m_interps.Release();
    m_sequences.Release();
    m_knockBacks.Release();
    m_multiMotions.Release();
    m_scripts.Release();
    if (m_pLookAts != nullptr) varo::FreeToAllocator(m_pLookAts, m_areaId);
    m_pLookAts = nullptr;
    m_lookAtCount = 0;
    if (m_pStringTable != nullptr) varo::FreeToAllocator(m_pStringTable, m_areaId);
    m_pStringTable = nullptr;
    m_stringTableSize = 0;
    // Back to the defaults, because the merge takes a value that differs from its default as the
    // set's own.
    m_settings = ActSetSettings{};
    m_baseActCfg = 0;
    m_dataSize = 0;
    m_loaded = 0;
    // Without this the next Setup would skip its base, as TryMergeBase returns at once for a
    // merged set.
    m_merged = 0;
    if (m_pBase != nullptr) m_pBase->DecRef();
    m_pBase = nullptr;
}

namespace act_cfg_detail {
// A held chain is acyclic (TryMergeBase refuses a loop); the depth cap only guards the walk.
template <class Count>
uint32_t SumOverActCfgChain(const CActCfg* set, Count count) {
    uint32_t total = 0;
    // A set with 40 entries on a base with 25 counts 65; an entry present in both is counted
    // twice.
    for (uint32_t depth = 0; set != nullptr && depth < 16; ++depth, set = set->GetBase()) total += count(*set);
    return total;
}
}  // namespace act_cfg_detail

uint32_t CActCfg::CountBasicActs() const {
    return act_cfg_detail::SumOverActCfgChain(this, [](const CActCfg& s) { return s.m_actions.GetCount(); });
}

uint32_t CActCfg::CountInterps() const {
    return act_cfg_detail::SumOverActCfgChain(this, [](const CActCfg& s) { return s.m_interps.GetCount(); });
}

uint32_t CActCfg::CountSeqActions() const {
    return act_cfg_detail::SumOverActCfgChain(this, [](const CActCfg& s) { return s.m_sequences.GetCount(); });
}

// Linear search in this set alone, where the first match wins; inherited actions have to be looked
// up in the base separately. The pointer leads into the list, so it must not be used after
// Release.
const CBasicActData* CActCfg::FindAction(uint32_t actionId) const {
    for (const CBasicActData& action : m_actions) {
        if (action.actionId == actionId) return &action;
    }
    return nullptr;
}

namespace act_cfg_detail {

template <class T>
void MergeActSetting(T& own, const T& fallback, const T& base) {
    // Equal to the default means not set. With default 10 and base 15, an own 10 becomes 15 and an
    // own 12 stays. A file that writes the default itself cannot be told from one that leaves it
    // out.
    if (std::memcmp(&own, &fallback, sizeof own) == 0) own = base;
}

// The loaded set of that name in the current resource list or the global one, or null.
CActCfg* FindLoadedActCfgByName(uint32_t nameHash) {
    // The current list comes first, so a set there hides a global one of the same name. The load
    // state is not tested here; TryMergeBase does that.
    CActCfg* found = nullptr;
    if (varo::TResList<CActCfg>* list = varo::TResListRegistry<CActCfg>::GetCurrentList())
        found = list->FindByHash(nameHash);
    if (found == nullptr) found = varo::TResListRegistry<CActCfg>::GetGlobalList().FindByHash(nameHash);
    return found;
}

}  // namespace act_cfg_detail

void CActCfg::MergeBaseParams(const ActSetSettings& base) {
    using act_cfg_detail::MergeActSetting;
    const ActSetSettings d{};
    ActSetSettings& o = m_settings;
    MergeActSetting(o.maxMoveLevel, d.maxMoveLevel, base.maxMoveLevel);
    MergeActSetting(o.defaultInterpFrames, d.defaultInterpFrames, base.defaultInterpFrames);
    MergeActSetting(o.defaultMoveTurnSpeed, d.defaultMoveTurnSpeed, base.defaultMoveTurnSpeed);
    // Arrays merge element by element, so a set can give one angle and inherit the other.
    for (uint32_t i = 0; i < 2; ++i) MergeActSetting(o.turnMinAngles[i], d.turnMinAngles[i], base.turnMinAngles[i]);
    MergeActSetting(o.circleTurnMinAngle, d.circleTurnMinAngle, base.circleTurnMinAngle);
    MergeActSetting(o.turnWalkThreshold, d.turnWalkThreshold, base.turnWalkThreshold);
    MergeActSetting(o.sideMoveAngle, d.sideMoveAngle, base.sideMoveAngle);
    for (uint32_t i = 0; i < 2; ++i) MergeActSetting(o.sideMove[i], d.sideMove[i], base.sideMove[i]);
    for (uint32_t i = 0; i < 3; ++i) MergeActSetting(o.frontMove[i], d.frontMove[i], base.frontMove[i]);
    MergeActSetting(o.totalMove, d.totalMove, base.totalMove);
    for (uint32_t i = 0; i < 2; ++i) MergeActSetting(o.idleTimes[i], d.idleTimes[i], base.idleTimes[i]);
    MergeActSetting(o.attackAngle, d.attackAngle, base.attackAngle);
    MergeActSetting(o.quickTurnSpeed, d.quickTurnSpeed, base.quickTurnSpeed);
    MergeActSetting(o.chargeEffectScale, d.chargeEffectScale, base.chargeEffectScale);
    MergeActSetting(o.modeTexChange, d.modeTexChange, base.modeTexChange);
    MergeActSetting(o.extMotValue, d.extMotValue, base.extMotValue);
    // The flags merge as a whole, not bit by bit: a single own change keeps all of the base's
    // flags out.
    MergeActSetting(o.flags, d.flags, base.flags);
    m_merged = 1;
}

// True means settled, also when no base is named or a loop was found; false means the base is not
// loaded yet.
bool CActCfg::TryMergeBase() {
    if (m_merged != 0) return true;
    if (m_baseActCfg == 0) {
        m_merged = 1;
        return true;
    }
    CActCfg* base = act_cfg_detail::FindLoadedActCfgByName(m_baseActCfg);
    if (base == nullptr || !base->IsLoaded()) return false;
    // A chain that comes back here would make every look-up through it endless.
    const CActCfg* link = base;
    // The walk follows names, since sets further up may not hold their base yet. If A names B and
    // B names A, merging A meets itself at the second step and stays without a base. The limit of
    // 16 ends a walk round a loop that this set is not part of.
    for (uint32_t depth = 0; link != nullptr && depth < 16; ++depth) {
        if (link == this) {
            m_merged = 1;
            return true;
        }
        link = link->m_baseActCfg != 0 ? act_cfg_detail::FindLoadedActCfgByName(link->m_baseActCfg) : nullptr;
    }
    // The base stays while this set uses it: its lookups go on there.
    base->AddRef();
    // Comes after the AddRef: if the old base is also the new one, its count cannot fall to zero
    // in between.
    if (m_pBase != nullptr) m_pBase->DecRef();
    m_pBase = base;
    MergeBaseParams(base->m_settings);
    return true;
}

void ReleaseActCfgList() {
    // The references between sets go before the list does. The null keeps a later Release from
    // giving the same reference back twice.
    for (CActCfg& set : varo::TResListRegistry<CActCfg>::GetGlobalList()) {
        if (set.m_pBase != nullptr) set.m_pBase->DecRef();
        set.m_pBase = nullptr;
    }
    varo::TResListRegistry<CActCfg>::ReleaseList();
}

bool LoadActCfg(CActCfg* set, uint32_t filterId, const void* data, uint32_t size) {
    if (set == nullptr || data == nullptr || size == 0) return false;
    ActCfgLoadContext context{};
    context.set = set;
    context.filterId = filterId;
    std::memset(&context.work, 0, sizeof context.work);
    // An action closed without its begin commits the work record as it stands: it must be a
    // reset record (no look-at entry, no combo), never a zeroed one that names look-at entry 0.
    ResetActWorkRecord(context.work);
    // Both contexts lie on the stack and are reached through pointers during the walk, so they
    // must live until Walk returns.
    varo::CfgLoadContext loadContext{&context, set->GetAreaId(), {}, act_cfg_detail::kLoadFlags};
    varo::CfgBinReader reader;
    reader.SetTagTable(GetActCfgTagTable());
    reader.SetLoadContext(&loadContext);
    reader.SetSuppressDefault(true);
    reader.Open(data, size);
    // The strings of script records point into the set's own copy of the string table.
    if (set->m_pStringTable != nullptr) varo::FreeToAllocator(set->m_pStringTable, set->GetAreaId());
    set->m_pStringTable = nullptr;
    set->m_stringTableSize = 0;
    const uint32_t stringSize = reader.IsBinary() ? reader.GetStringTableSize() : 0;
    if (stringSize != 0) {
        char* copy = static_cast<char*>(varo::AllocateFromAllocator(stringSize, set->GetAreaId()));
        if (copy != nullptr && reader.CopyStringTable(copy, stringSize, nullptr) != nullptr) {
            set->m_pStringTable = copy;
            set->m_stringTableSize = stringSize;
        } else if (copy != nullptr) {
            // A failed copy does not stop the load: the buffer goes back, m_pStringTable stays
            // null and the walk still runs.
            varo::FreeToAllocator(copy, set->GetAreaId());
        }
    }
    // Comes last, as the script records it builds point into the string copy made above. Nothing
    // about its outcome is passed on, so true says only that the arguments were usable.
    reader.Walk();
    return true;
}

}  // namespace vesk
