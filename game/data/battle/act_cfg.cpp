// The action set: its load and release, the action names, the condition order and the reset of
// the action being built. The load walks the file once with the action tag table; every list the
// file opens lies in the set's memory area and is given back by Release.
#include "game/data/battle/act_cfg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/file/class_path_resources.h"
#include "engine/config/cfg_reader.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/act_cfg_internal.h"
#include "game/data/battle/act_condition.h"
#include "game/data/chara/action_kind.h"
#include "game/data/tags/action_tags.h"

namespace vesk {

namespace {

// One step of the order: -1, 0 or 1 of a against b.
using ActConditionCompareFn = int32_t (*)(const ActCondition&, const ActCondition&);
template <class T>
constexpr int32_t ActOrder(T x, T y) {
    return x > y ? 1 : (x < y ? -1 : 0);
}
template <auto Member>
int32_t ByField(const ActCondition& a, const ActCondition& b) {
    return ActOrder(a.*Member, b.*Member);
}
template <ActConditionFlag F>
int32_t ByFlag(const ActCondition& a, const ActCondition& b) {
    return ActOrder(a.flags[F], b.flags[F]);
}
// A status mask: its high word first, then its low one.
template <auto Member>
int32_t ByMask(const ActCondition& a, const ActCondition& b) {
    const int32_t high = ActOrder((a.*Member)[1], (b.*Member)[1]);
    return high != 0 ? high : ActOrder((a.*Member)[0], (b.*Member)[0]);
}
constexpr ActConditionCompareFn kConditionOrder[] = {
    &ByField<&ActCondition::resId>,
    &ByField<&ActCondition::mode>,
    &ByField<&ActCondition::priority>,
    &ByFlag<kActFlagRevival>,
    &ByFlag<kActFlagGimmickReact>,
    &ByFlag<kActFlagDeath>,
    &ByFlag<kActFlagHitSkill>,
    &ByFlag<kActFlagHitFunyaSpecial>,
    &ByFlag<kActFlagDown>,
    &ByFlag<kActFlagBreakPart>,
    &ByFlag<kActFlagGuardBreak>,
    &ByField<&ActCondition::downType>,
    &ByFlag<kActFlagBattle>,
    &ByFlag<kActFlagLock>,
    &ByFlag<kActFlagGuard>,
    &ByFlag<kActFlagHighFall>,
    &ByFlag<kActFlagLongRangeAtk>,
    &ByFlag<kActFlagRegistHit>,
    &ByFlag<kActFlagLastAttackHit>,
    &ByFlag<kActFlagWorldMap>,
    &ByFlag<kActFlagAbsorpFunya>,
    &ByFlag<kActFlagSkillPalletOpen>,
    &ByFlag<kActFlagCritical>,
    &ByFlag<kActFlagHitCmdAtLeastOnce>,
    &ByFlag<kActFlagBackWalk>,
    &ByFlag<kActFlagInWaterField>,
    &ByFlag<kActFlagPrevHit>,
    &ByField<&ActCondition::longRangeAtkCount>,
    &ByField<&ActCondition::jump>,
    &ByField<&ActCondition::chrType>,
    &ByMask<&ActCondition::changeState>,
    &ByMask<&ActCondition::deleteState>,
    &ByMask<&ActCondition::state>,
    &ByField<&ActCondition::target>,
    &ByField<&ActCondition::hpRate>,
    &ByField<&ActCondition::cmdId>,
    &ByField<&ActCondition::comboNum>,
    &ByField<&ActCondition::airMoveDir>,
    &ByField<&ActCondition::moveDir>,
    &ByField<&ActCondition::turnType>,
    &ByField<&ActCondition::moveLv>,
    &ByField<&ActCondition::nowMotName>,
    &ByField<&ActCondition::fpMode>,
    &ByField<&ActCondition::damageLv>,
    &ByField<&ActCondition::targetDir>,
    &ByField<&ActCondition::targetLength>,
    &ByField<&ActCondition::targetLengthMin>,
    &ByField<&ActCondition::targetDirRot>,
    &ByField<&ActCondition::colState>,
    &ByField<&ActCondition::circleRad>,
    &ByField<&ActCondition::changeAct>,
    &ByField<&ActCondition::forMoveRot>,
    &ByField<&ActCondition::partName>,
    &ByField<&ActCondition::footType>,
    &ByField<&ActCondition::funyaAbsorb>,
    &ByFlag<kActFlagChargeBreak>,
    &ByFlag<kActFlagSlippeSlope>,
    &ByField<&ActCondition::paramId>,
    &ByFlag<kActFlagNpcChara>,
    &ByFlag<kActFlagReqEndBattleAct>,
};
static_assert(std::size(kConditionOrder) == 60);

// The steps of the order called in turn, each a direct (inlinable) call: the first that tells the
// two apart decides.
template <std::size_t... I>
int32_t CompareInOrder(const ActCondition& a, const ActCondition& b, std::index_sequence<I...>) {
    int32_t order = 0;
    static_cast<void>((((order = kConditionOrder[I](a, b)) != 0) || ...));
    return order;
}

}  // namespace

uint8_t GetActionNumber(uint32_t nameHash) {
    return FindActionKind(nameHash);
}

void ClearActCondition(ActCondition& condition) {
    std::memset(&condition, 0, sizeof condition);
    condition.comboNum = -1;
}

int32_t CompareActCondition(const ActCondition& a, const ActCondition& b) {
    return CompareInOrder(a, b, std::make_index_sequence<std::size(kConditionOrder)>{});
}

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
    record.lookAt = CBasicActData::kNoLookAt;
    record.unused2 = 0;
    record.motionCount = 0;
    record.visible = 0;
    record.jumpFlag = 0;
    record.jumpC = 0.0f;
    record.downTime = 0.0f;
    // Left as they were, these would carry into every later action of the file that does not
    // give them (and three mesh switches would close the record to all later ones).
    std::memset(record.jumpRate, 0, sizeof record.jumpRate);
    record.jumpRateSet = 0;
    record.accelStart = record.accelEnd = record.accelSlope = 0.0f;
    record.accelSet = 0;
    std::memset(record.meshSwitches, 0, sizeof record.meshSwitches);
    record.meshSwitchCount = 0;
    ClearActCondition(record.condition);
}

// ---- The action set -----------------------------------------------------------------------------

bool CActCfg::MakeLookAtTable() {
    if (m_pLookAts != nullptr) varo::FreeToAllocator(m_pLookAts, m_areaId);
    m_pLookAts = static_cast<ACT_LOOK_AT_INFO*>(varo::AllocateZeroedFromAllocator(
        uint64_t{kLookAtCapacity} * sizeof(ACT_LOOK_AT_INFO), m_areaId, varo::ALLOC_ALIGN{16}));
    m_lookAtCount = 0;
    return m_pLookAts != nullptr;
}

bool CActCfg::Load(uint8_t allocatorId, const void* data, uint32_t size) {
    if (data == nullptr || size == 0) return false;
    if (!IsLoaded()) {
        m_areaId = allocatorId & varo::kAreaIdMask;
        LoadActCfg(this, GetNameHash(), data, size);
        m_dataSize = size;
        m_loaded = 1;
    }
    return TryMergeBase();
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
    m_settings = m_defaultParams;
    m_baseActCfg = 0;
    m_dataSize = 0;
    m_loaded = 0;
    m_merged = 0;
    if (m_pBase != nullptr) m_pBase->DecRef();
    m_pBase = nullptr;
}

namespace act_cfg_detail {
// A held chain is acyclic (TryMergeBase refuses a loop); the depth cap only guards the walk.
template <class Count>
uint32_t SumOverActCfgChain(const CActCfg* set, Count count) {
    uint32_t total = 0;
    for (uint32_t depth = 0; set != nullptr && depth <= CActCfg::kMaxBaseDepth; ++depth, set = set->GetBase())
        total += count(*set);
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

namespace act_cfg_detail {
// The base a lookup goes on in: the held one, once it is loaded.
const CActCfg* ActCfgLookupBase(const CActCfg* set) {
    const CActCfg* base = set->GetBase();
    return base != nullptr && base->IsLoaded() ? base : nullptr;
}
// The first record of the key along the chain, by `find` on each set.
template <class Find>
auto FindOverActCfgChain(const CActCfg* set, Find find) -> decltype(find(*set)) {
    for (uint32_t depth = 0; set != nullptr && depth <= CActCfg::kMaxBaseDepth; ++depth, set = ActCfgLookupBase(set)) {
        if (auto* found = find(*set)) return found;
    }
    return nullptr;
}
}  // namespace act_cfg_detail

const CBasicActData* CActCfg::FindBasicAct(uint32_t actionKey, const ActCondition* state) const {
    if (CountBasicActs() == 0) return nullptr;
    ActCondition fallback;
    if (state == nullptr) {
        SetDefaultActState(fallback);
        state = &fallback;
    }
    return act_cfg_detail::FindOverActCfgChain(this, [&](const CActCfg& set) -> const CBasicActData* {
        const ActList<CBasicActData>& list = set.m_actions;
        // Any record of the key through the key index, back to the first of the key, then the
        // key's records in list order.
        varo::ListNode* node = list.FindNodeByKey(actionKey, false);
        if (node == nullptr) return nullptr;
        for (varo::ListNode* prev = list.GetPrevNode(node); prev != nullptr; prev = list.GetPrevNode(prev)) {
            const CBasicActData* e = list.GetElement(prev);
            if (e == nullptr || e->actionId != actionKey) break;
            node = prev;
        }
        for (; node != nullptr; node = list.GetNextNode(node)) {
            const CBasicActData* e = list.GetElement(node);
            if (e == nullptr || e->actionId != actionKey) break;
            if (MatchActCondition(e->condition, *state)) return e;
        }
        return nullptr;
    });
}

const CActInterpData* CActCfg::FindInterp(const InterpKey& source, const InterpKey& target) const {
    return act_cfg_detail::FindOverActCfgChain(this, [&](const CActCfg& set) -> const CActInterpData* {
        const ActList<CActInterpData>& list = set.m_interps;
        const uint32_t keys[3] = {source.motionHash, source.actionKey, 0};
        for (uint32_t key : keys) {
            // The records come in file order, so one key's records may lie among others: the
            // key index visits them all, in list order (equal keys keep their insertion order).
            for (varo::ListNode* node = list.FindNodeByKey(key, false); node != nullptr;
                 node = list.FindNextSameKey(node)) {
                const CActInterpData* e = list.GetElement(node);
                if (e == nullptr) break;
                const uint32_t wanted = e->kind == 1 ? target.motionHash : target.actionKey;
                if (e->to == 0 || e->to == wanted) return e;
            }
        }
        return nullptr;
    });
}

const CSeqAction* CActCfg::FindSeqAction(uint32_t key) const {
    return act_cfg_detail::FindOverActCfgChain(
        this, [&](const CActCfg& set) -> const CSeqAction* { return set.m_sequences.FindByKey(key); });
}

const CActKnockBackParam* CActCfg::FindKnockBackParam(uint32_t key) const {
    key &= 0xFFu;
    return act_cfg_detail::FindOverActCfgChain(
        this, [&](const CActCfg& set) -> const CActKnockBackParam* { return set.m_knockBacks.FindByKey(key); });
}

const ACT_MULTI_MOT_INFO* CActCfg::FindMultiMotInfo(uint32_t key) const {
    return act_cfg_detail::FindOverActCfgChain(
        this, [&](const CActCfg& set) -> const ACT_MULTI_MOT_INFO* { return set.m_multiMotions.FindByKey(key); });
}

const CScriptAction* CActCfg::FindScriptAction(uint32_t key) const {
    return act_cfg_detail::FindOverActCfgChain(
        this, [&](const CActCfg& set) -> const CScriptAction* { return set.m_scripts.FindByKey(key); });
}

namespace act_cfg_detail {

template <class T>
void MergeActSetting(T& own, const T& fallback, const T& base) {
    if (std::memcmp(&own, &fallback, sizeof own) == 0) own = base;
}

// The loaded set of that name in the current resource list or the global one, or null.
CActCfg* FindLoadedActCfgByName(uint32_t nameHash) {
    CActCfg* found = nullptr;
    if (varo::TResList<CActCfg>* list = varo::TResListRegistry<CActCfg>::GetCurrentList())
        found = list->FindByHash(nameHash);
    if (found == nullptr) found = varo::TResListRegistry<CActCfg>::GetGlobalList().FindByHash(nameHash);
    return found;
}

}  // namespace act_cfg_detail

void CActCfg::MergeBaseParams(const ACT_CFG_PARAM& base) {
    using act_cfg_detail::MergeActSetting;
    const ACT_CFG_PARAM& d = m_defaultParams;
    ACT_CFG_PARAM& o = m_settings;
    MergeActSetting(o.maxMoveLevel, d.maxMoveLevel, base.maxMoveLevel);
    MergeActSetting(o.defaultInterpFrames, d.defaultInterpFrames, base.defaultInterpFrames);
    MergeActSetting(o.defaultMoveTurnSpeed, d.defaultMoveTurnSpeed, base.defaultMoveTurnSpeed);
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
    MergeActSetting(o.flags, d.flags, base.flags);
    m_merged = 1;
}

bool CActCfg::TryMergeBase() {
    if (m_merged != 0) return true;
    if (m_baseActCfg == 0) {
        m_merged = 1;
        return true;
    }
    CActCfg* base = act_cfg_detail::FindLoadedActCfgByName(m_baseActCfg);
    // A base whose load ended with nothing (its file missing or empty, named as it was asked for)
    // never comes: the set goes on with its own settings rather than hold its load open for good.
    if (base != nullptr && !base->IsLoaded() && !base->IsLoadPending() && base->IsLoadDone()) {
        m_merged = 1;
        return true;
    }
    if (base == nullptr || !base->IsLoaded()) return false;
    // A chain that comes back here would make every look-up through it endless, and one deeper
    // than the cap is taken for such a loop: either way the set has no base.
    const CActCfg* link = base;
    for (uint32_t depth = 0; link != nullptr; ++depth) {
        if (link == this || depth >= kMaxBaseDepth) {
            m_merged = 1;
            return true;
        }
        link = link->m_baseActCfg != 0 ? act_cfg_detail::FindLoadedActCfgByName(link->m_baseActCfg) : nullptr;
    }
    // The base stays while this set uses it: its lookups go on there.
    base->AddRef();
    if (m_pBase != nullptr) m_pBase->DecRef();
    m_pBase = base;
    MergeBaseParams(base->m_settings);
    return true;
}

void ReleaseActCfgList() {
    for (CActCfg& set : varo::TResListRegistry<CActCfg>::GetGlobalList()) {
        if (set.m_pBase != nullptr) set.m_pBase->DecRef();
        set.m_pBase = nullptr;
    }
    varo::TResListRegistry<CActCfg>::ReleaseList();
}

bool LoadActCfg(CActCfg* set, uint32_t filterId, const void* data, uint32_t size) {
    if (set == nullptr || data == nullptr || size == 0) return false;
    // The script names of the file read before point into the set's string table copy: a set
    // holding one is released before it is read again, else they would point into freed memory.
    if (set->m_pStringTable != nullptr) return false;
    ActCfgLoadContext context{};
    context.set = set;
    context.filterId = filterId;
    // An action closed without its begin commits the work record as it stands: it must be a
    // reset record (no look-at entry, no combo), never a zeroed one that names look-at entry 0.
    ResetActWorkRecord(context.spare);
    context.work = &context.spare;
    varo::CfgLoadContext loadContext{&context, set->GetAreaId(), {}, act_cfg_detail::kLoadFlags};
    varo::CfgBinReader reader;
    reader.SetTagTable(GetActCfgTagTable());
    reader.SetLoadContext(&loadContext);
    reader.SetSuppressDefault(true);
    reader.Open(data, size);
    // The strings of script records point into the set's own copy of the string table, never
    // into the file; without a copy (no memory, or a table starting with a zero byte, which is
    // not copied) the records keep no name.
    set->m_stringTableSize = 0;
    const uint32_t stringSize = reader.IsBinary() ? reader.GetStringTableSize() : 0;
    if (stringSize != 0) {
        char* copy = static_cast<char*>(varo::AllocateFromAllocator(stringSize, set->GetAreaId()));
        if (copy != nullptr && reader.CopyStringTable(copy, stringSize, nullptr) != nullptr) {
            set->m_pStringTable = copy;
            set->m_stringTableSize = stringSize;
        } else if (copy != nullptr) {
            varo::ReportBadData({"action configuration file"},
                                "the string table of %u bytes starts with a zero byte: script names dropped",
                                stringSize);
            varo::FreeToAllocator(copy, set->GetAreaId());
        }
    }
    reader.Walk();
    FinishActCfgLoad(context);
    return true;
}

// ---- Handles --------------------------------------------------------------------------------

uint32_t ActCfgKeyOfPath(const char* path) {
    if (path == nullptr) return 0;
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name[0] != '\0' ? varo::CalcNameHash(name) : 0u;
}

namespace act_cfg_detail {
void HoldActCfg(CActCfg*& handle, CActCfg* config) {
    config->AddRef();
    if (handle != nullptr) handle->DecRef();
    handle = config;
}
}  // namespace act_cfg_detail

bool RequestActCfg(CActCfg*& handle, const char* path, uint8_t allocatorId) {
    const uint32_t key = ActCfgKeyOfPath(path);
    if (key == 0) return false;
    if (CActCfg* listed = act_cfg_detail::FindLoadedActCfgByName(key)) {
        act_cfg_detail::HoldActCfg(handle, listed);
        return true;
    }
    varo::TResList<CActCfg>* list = varo::TResListRegistry<CActCfg>::GetCurrentList();
    if (list == nullptr) list = &varo::TResListRegistry<CActCfg>::GetGlobalList();
    CActCfg* made = list->AddWithKey(key);
    if (made == nullptr) return false;
    act_cfg_detail::HoldActCfg(handle, made);
    made->SetAllocatorId(allocatorId);
    made->SetAreaId(allocatorId & varo::kAreaIdMask);
    varo::CResLoadManager* manager = varo::CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(key) != nullptr) return false;
    const uint32_t entry = manager->Add(made, 0);
    if (entry == 0) return false;
    // Asked for once while listed: a file not there or empty leaves every character acting from
    // it (and every set based on it) without its settings, which is named here.
    varo::ReportAbsentDataFile(path, "the action settings from it stay empty");
    manager->Load(entry, path, &OnActCfgFileLoaded, allocatorId, 0);
    return true;
}

bool AcquireActCfg(CActCfg*& handle, uint32_t key) {
    CActCfg* listed = key != 0 ? act_cfg_detail::FindLoadedActCfgByName(key) : nullptr;
    if (listed == nullptr) return false;
    act_cfg_detail::HoldActCfg(handle, listed);
    return true;
}

void ReleaseActCfgRef(CActCfg*& handle) {
    if (handle != nullptr) handle->DecRef();
    handle = nullptr;
}

CActCfg* GetReadyActCfg(CActCfg* handle) {
    return handle != nullptr && handle->IsLoaded() && handle->GetRefCount() != 0 ? handle : nullptr;
}

bool OnActCfgFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* config = static_cast<CActCfg*>(static_cast<varo::CResBase*>(user));
    return CompleteActCfgLoad(config, varo::CResLoadManager::GetFiles().GetAllocator(requestId), buffer, size);
}

bool CompleteActCfgLoad(CActCfg* config, uint8_t allocatorId, void* buffer, uint32_t size) {
    if (config == nullptr) return true;
    const bool owned = buffer != nullptr && (allocatorId & varo::kResNotOwnedBit) == 0;
    if (buffer == nullptr || size == 0) {
        varo::EndResourceLoadEntry(config);
        config->SetLoadDone();
        if (owned) varo::FreeToAllocator(buffer, allocatorId & varo::kAreaIdMask);
        return true;
    }
    // Until the base has loaded the request stays open; its retry reads no record again.
    if (!config->Load(allocatorId, buffer, size)) return false;
    varo::EndResourceLoadEntry(config);
    // The strings the set keeps are in its own copy: the file's bytes are not needed any more.
    if (owned) varo::FreeToAllocator(buffer, allocatorId & varo::kAreaIdMask);
    return true;
}

}  // namespace vesk
