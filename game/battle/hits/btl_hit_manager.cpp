// The hit manager's registration, ageing and delivery, and the resolution of a block's hit
// property. Ranges register their executed hit once; executed hits are copied out before any is
// delivered, so the hit application may register new hits without disturbing this frame's walk.
#include "game/battle/hits/btl_hit_manager.h"

#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_config.h"
#include "game/save/game_data_container.h"

namespace vesk {
namespace btl_hit_manager_detail {

// The value of an override as an integer and as a float (a missing type gives 0).
int32_t HitOverrideInt(const BtlCmdParam& value) {
    // Types 0 and 1 both hold an integer. A type 2 value is a float cut toward zero, so 2.9 gives
    // 2 and -2.9 gives -2.
    if (value.type == 0 || value.type == 1) return value.i;
    if (value.type == 2) return static_cast<int32_t>(value.f);
    return 0;
}
float HitOverrideFloat(const BtlCmdParam& value) {
    if (value.type == 0 || value.type == 1) return static_cast<float>(value.i);
    if (value.type == 2) return value.f;
    return 0.0f;
}

// The copy of a record a list stores under a key.
template <class T>
T HitListCopy(const BTL_HIT_INFO& hit, const UNIQUE_HIT_HDL& key) {
    T entry;
    // Only the shared base part is assigned. The fields the list's own record type adds keep their
    // defaults until the caller sets them.
    static_cast<BTL_HIT_INFO&>(entry) = hit;
    // Replaces whatever key the source carried: a range passed on to RegisterBtlHit arrives with
    // its range key and must be stored under a serial.
    entry.key = key;
    return entry;
}

struct HitRequestPool {
    BtlHitRequest records[kBtlHitRequestPoolCount];
    HitRequestPool() {
        for (BtlHitRequest& record : records) InitBtlHitReq(record);
    }
};
HitRequestPool g_hitRequestPool;

}  // namespace btl_hit_manager_detail

BtlHitRequest* GetBtlHitRequestPool() {
    return btl_hit_manager_detail::g_hitRequestPool.records;
}

// ---- Property.

void ApplyHitPropertyOverride(BTL_HIT_PROPERTY& p, uint8_t kind, const BtlCmdParam& value) {
    using namespace btl_hit_manager_detail;
    switch (kind) {
    case 1: p.life = HitOverrideFloat(value); break;
    case 2: p.flag6 = static_cast<uint8_t>(HitOverrideInt(value)); break;
    case 3: p.firstDelay = HitOverrideFloat(value); break;
    case 4: p.value20 = HitOverrideFloat(value); break;
    case 5: p.maxTargets = static_cast<uint8_t>(HitOverrideInt(value)); break;
    case 6: p.maxHits = static_cast<uint8_t>(HitOverrideInt(value)); break;
    case 7: p.exeDelay = HitOverrideFloat(value); break;
    case 8: p.value32 = HitOverrideInt(value); break;
    // The percentage is clamped before scaling, so the rate stays within 0 to 1: 25 gives 0.25,
    // 150 gives 1.0 and -5 gives 0.
    case 9: {
        int32_t percent = HitOverrideInt(value);
        percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
        p.shareRate = static_cast<float>(percent) * 0.01f;
        break;
    }
    default: break;
    }
}

// Callers use the result to decide whether the timing values count. With a property but no setting
// the base values are still written, yet the result is false.
bool ResolveHitProperty(const BtlHitParam& block, BTL_HIT_PROPERTY& out) {
    const BTL_HIT_SETTING* setting = block.hit;
    // A block without a property of its own takes the BattleHit record its hit setting names, as
    // the block's builder points it there.
    const BattleHitRecord* record =
        block.property == nullptr && setting != nullptr ? FindBattleHitRecord(static_cast<uint32_t>(setting->hitId)) : nullptr;
    out = block.property != nullptr ? *block.property : record != nullptr ? MakeBtlHitProperty(*record) : BTL_HIT_PROPERTY{};
    if (setting == nullptr) return false;
    // Limits the walk to the slots the setting's arrays have, whatever count the record states.
    // When two slots name the same kind, the later one wins.
    const uint32_t count = setting->kindCount < kBtlHitKindSlots ? setting->kindCount : kBtlHitKindSlots;
    for (uint32_t i = 0; i < count; ++i) ApplyHitPropertyOverride(out, setting->kinds[i], setting->params[i]);
    return true;
}

const BattleHitRecord* FindBattleHitRecord(uint32_t id) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleHit* table = root != nullptr ? root->GetTable<GDSBattleHit>(GameDataSlot::BattleHit) : nullptr;
    return table != nullptr ? table->FindHit(id) : nullptr;
}

BTL_HIT_PROPERTY MakeBtlHitProperty(const BattleHitRecord& r) {
    BTL_HIT_PROPERTY p;
    p.id = r.id;
    p.targeted = r.flag2 ? 1 : 0;
    p.flag5 = r.flag4 ? 1 : 0;
    p.flag6 = r.value5;
    p.maxTargets = r.value8;
    p.flag8 = r.value9;
    p.maxHits = r.value11;
    p.life = r.value3;
    p.firstDelay = r.value6;
    p.value20 = r.value7;
    p.exeDelay = r.value10;
    p.value28 = static_cast<uint32_t>(r.value12);
    p.value32 = static_cast<int32_t>(r.nameHash);
    return p;
}

// ---- Lists.

bool BtlHitManager::Init(CBattleManager* context) {
    m_onHitContext = context;
    // Each create call stands before the running result in its condition, so a list that fails
    // does not keep the next ones from being built. A list that already exists is kept as it is.
    bool sound = m_exeList.IsCreated() || m_exeList.Create(kAreaId, kExeCapacity, true);
    sound = (m_rangeList.IsCreated() || m_rangeList.Create(kAreaId, kRangeCapacity, true)) && sound;
    sound = (m_historyList.IsCreated() || m_historyList.Create(kAreaId, kHistoryCapacity, true)) && sound;
    m_serial = 0;
    m_executedCount = 0;
    return sound;
}

// The serial is left alone, so hits registered after a clear do not reuse the keys of earlier
// ones.
void BtlHitManager::Clear() {
    if (m_exeList.IsCreated()) m_exeList.Clear();
    if (m_rangeList.IsCreated()) m_rangeList.Clear();
    if (m_historyList.IsCreated()) m_historyList.Clear();
}

void BtlHitManager::Term() {
    if (m_exeList.IsCreated()) m_exeList.Release();
    if (m_rangeList.IsCreated()) m_rangeList.Release();
    if (m_historyList.IsCreated()) m_historyList.Release();
    m_executedCount = 0;
}

// The history holds one entry per accepted range, so the number of entries under one key is how
// often this attacking object has already hit this target.
uint32_t BtlHitManager::CountKey(const UNIQUE_HIT_HDL& key) const {
    uint32_t count = 0;
    for (const varo::ListNode* n = m_historyList.Find(key); n != nullptr; n = m_historyList.FindNextSameKey(n)) {
        ++count;
    }
    return count;
}

uint32_t BtlHitManager::RemoveKey(const UNIQUE_HIT_HDL& key) {
    uint32_t removed = 0;
    for (varo::ListNode* n = m_historyList.Find(key); n != nullptr;) {
        // The successor is looked up while the node is still in the list; after the removal there
        // would be nothing to continue from.
        varo::ListNode* next = m_historyList.FindNextSameKey(n);
        m_historyList.Remove(n);
        ++removed;
        n = next;
    }
    return removed;
}

void BtlHitManager::AddHistory(const UNIQUE_HIT_HDL& key) {
    if (!m_historyList.IsCreated()) return;
    BTL_HIT_RANGE_HISTORY entry;
    entry.key = key;
    if (m_historyList.CopyInsert(entry) != nullptr) return;
    // Full: the oldest entry (the head of the chain) makes room.
    m_historyList.Remove(m_historyList.GetHeadNode());
    // The evicted entry no longer counts for its key, which loosens the hit and target limits that
    // RegisterBtlHitRange reads from the history.
    m_historyList.CopyInsert(entry);
}

uint32_t BtlHitManager::CountHitHistory(uint32_t attacker, const BTL_CMD_TARGET& target,
                                        uint32_t attackerKey) const {
    // The target's sub id is not part of the key, so hits on different parts of one character are
    // counted together.
    return CountKey(UNIQUE_HIT_HDL::Range(attacker, target.handle, target.kind, attackerKey));
}

void BtlHitManager::RemoveCmdEntriesByKey(uint32_t attackerKey) {
    // The attacker key sits in the upper half of the key's second word, so it cannot be searched
    // for alone and the whole list is walked. The iterator moves on before its node is removed.
    for (auto it = m_historyList.begin(); it != m_historyList.end();) {
        varo::ListNode* node = it.Node();
        const bool match = it->key.AttackerKey() == attackerKey;
        ++it;
        if (match) m_historyList.Remove(node);
    }
}

// ---- Registration.

bool BtlHitManager::RegisterBtlHitRange(const BTL_HIT_INFO& hit) {
    using namespace btl_hit_manager_detail;
    const UNIQUE_HIT_HDL key = UNIQUE_HIT_HDL::Range(hit.attacker, hit.targetId, hit.targetKind, hit.attackerKey);
    // Either side alone is enough: a hit without an attacker is accepted as long as it names a
    // target.
    if (hit.attacker == 0 && hit.targetId == 0) return false;
    // With neither a property nor a setting the defaults remain, whose zero limits skip both
    // checks below.
    BTL_HIT_PROPERTY property;
    bool resolved = false;
    if (hit.hitParam.property != nullptr || hit.hitParam.hit != nullptr) resolved = ResolveHitProperty(hit.hitParam, property);

    // A nonzero maxHits limits the ranges per key. With 1, the first contact finds no history and
    // makes a range, while the second finds one entry and only keeps that range alive. With 0, the
    // history of the key is not consulted.
    if (property.maxHits != 0) {
        BTL_HIT_INFO_RANGE* range = m_rangeList.FindByKey(key);
        if (range != nullptr && range->ended == 0 && hit.targetSub != 0) {
            // A range follows a newly touched part unless the part it holds ranks above it; a tie
            // goes to the newer contact.
            bool takeOver = range->targetSub == 0;
            // A new contact on the part already held changes nothing; the range keeps its first
            // contact position.
            if (!takeOver && range->targetSub != hit.targetSub) {
                const CBattleCharaPartData* held = nullptr;
                const CBattleCharaPartData* touched = nullptr;
                if (m_onHitContext != nullptr) {
                    held = m_onHitContext->FindCharaPartData(range->targetKind == kHitTargetChara ? range->targetId : 0,
                                                             range->targetSub);
                    touched = m_onHitContext->FindCharaPartData(hit.targetKind == kHitTargetChara ? hit.targetId : 0,
                                                                hit.targetSub);
                }
                // A part without data ranks 0. Held 2 against touched 2 moves the range, held 3
                // against touched 1 leaves it.
                takeOver = (held != nullptr ? held->targetPriority : 0) <= (touched != nullptr ? touched->targetPriority : 0);
            }
            // The key has no part in it, so it stays valid after the move. The hit parameters
            // remain those of the first contact. The move affects the executed hit only while the
            // range is still waiting for its first delay, because registration copies the record.
            if (takeOver) {
                range->targetId = hit.targetId;
                range->targetSub = hit.targetSub;
                range->targetKind = hit.targetKind;
                range->partFlag = hit.partFlag;
                range->otherShape = hit.otherShape;
                for (int i = 0; i < 3; ++i) range->hitPos[i] = hit.hitPos[i];
                for (int i = 0; i < 3; ++i) range->contactPoint[i] = hit.contactPoint[i];
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 4; ++c) range->contactFrame[r][c] = hit.contactFrame[r][c];
                }
            }
        }
        // The contact counts as handled even when no range is left. The history can outlive its
        // range, and then it keeps the same object from hitting this target again.
        if (CountKey(key) >= property.maxHits) {
            if (range != nullptr) ++range->aliveCount;
            return true;
        }
    }
    if (property.maxTargets != 0) {
        // Every history entry of the object counts, so a target hit twice takes up two places.
        uint32_t targets = 0;
        for (const BTL_HIT_RANGE_HISTORY& entry : m_historyList) {
            if (entry.key.AttackerKey() == hit.attackerKey) ++targets;
        }
        if (targets >= property.maxTargets) return false;
    }
    BTL_HIT_INFO_RANGE range = HitListCopy<BTL_HIT_INFO_RANGE>(hit, key);
    range.ended = 0;
    // One contact carries the range through one update, which lowers the count to 0. Without a
    // life, the next update ends the range unless another contact has raised the count again.
    range.aliveCount = 1;
    range.firstDelay = resolved ? property.firstDelay : 0.0f;
    range.life = resolved ? property.life : -1.0f;
    range.value20 = resolved ? property.value20 : 0.0f;
    range.registered = 0;
    if (m_rangeList.CopyInsert(range) == nullptr) return false;
    // Written only once the range is stored, so a contact refused by a full list does not use up
    // one of the allowed hits.
    AddHistory(key);
    return true;
}

bool BtlHitManager::AcceptsTargetedHit(const BTL_HIT_INFO& hit) const {
    if (hit.targetKind != kHitTargetChara || m_onHitContext == nullptr) return false;
    const BtlCharaWork* target = m_onHitContext->GetChara(hit.targetId);
    if (target == nullptr) return false;
    if (target->dead != 0 || target->dying != 0) {
        // Only a command of effect kind 8 (a revival) reaches the dead.
        return hit.hitParam.cmd != nullptr && hit.hitParam.cmd->cmdType == 8;
    }
    return !IsBtlCharaIncapacitated(*target);
}

bool BtlHitManager::RegisterBtlHit(const BTL_HIT_INFO& hit) {
    using namespace btl_hit_manager_detail;
    if (m_serial == 0) m_serial = 1;
    const UNIQUE_HIT_HDL key = UNIQUE_HIT_HDL::Serial(m_serial);
    if (m_exeList.Find(key) != nullptr) return false;
    BTL_HIT_PROPERTY property;
    bool resolved = false;
    if (hit.hitParam.property != nullptr || hit.hitParam.hit != nullptr) resolved = ResolveHitProperty(hit.hitParam, property);
    if (resolved && property.targeted != 0 && !AcceptsTargetedHit(hit)) return false;
    BTL_HIT_INFO_EXE entry = HitListCopy<BTL_HIT_INFO_EXE>(hit, key);
    // This is the number of updates that deliver the hit, one delivery each: a resolved maxHits of
    // 3 delivers in three successive updates once the delay is over.
    entry.execCount = resolved && property.maxHits != 0 ? property.maxHits : 1;
    entry.delay = resolved ? property.exeDelay : 0.0f;
    entry.ended = 0;
    if (m_exeList.CopyInsert(entry) == nullptr) return false;
    // The serial advances only after a successful insert, so a refused hit leaves its number to
    // the next one.
    ++m_serial;
    return true;
}

// ---- The frame.

void BtlHitManager::Update(float dt) {
    // 1. Ranges.
    for (auto it = m_rangeList.begin(); it != m_rangeList.end();) {
        varo::ListNode* node = it.Node();
        BTL_HIT_INFO_RANGE& range = *it;
        ++it;
        bool expired = false;
        // A range that loses contact and has no life ends here, even if its first delay was still
        // running; its hit is then never registered.
        if ((range.aliveCount < 1 && range.life <= 0.0f) || range.ended != 0) {
            range.ended = 1;
        } else {
            if (range.life > 0.0f) {
                range.life -= dt;
                // Expiry is only noted here, so a range whose life runs out in this pass can still
                // register its hit below before it is removed.
                if (range.life <= 0.0f) expired = true;
            }
            if (range.firstDelay > 0.0f) range.firstDelay -= dt;
            if (range.registered == 0 && range.firstDelay <= 0.0f) {
                // Set whatever the registration returns, so a refused hit is not tried again. An
                // accepted one enters the executed list before step 2 and, with no delay, is
                // delivered in this same update.
                range.registered = 1;
                RegisterBtlHit(range);
            }
            // While a life is running the count may fall below 0 without ending the range.
            --range.aliveCount;
            if (expired) range.ended = 1;
        }
        if (range.ended != 0) {
            // Only an expired life clears the history, which lets the target be hit again: with a
            // life of 0.5 and maxHits 1, steady contact hits about every half second. This must
            // precede the node's removal, since the key is read from the node.
            if (expired) RemoveKey(range.key);
            m_rangeList.Remove(node);
        }
    }
    // 2. Executed hits.
    m_executedCount = 0;
    for (auto it = m_exeList.begin(); it != m_exeList.end();) {
        varo::ListNode* node = it.Node();
        BTL_HIT_INFO_EXE& hit = *it;
        ++it;
        // With steps of 0.1, a delay of 0.15 and two executions, the first update leaves 0.05 and
        // delivers nothing, the second and third deliver, and the third removes the entry.
        if (hit.delay > 0.0f) hit.delay -= dt;
        if (hit.delay <= 0.0f) {
            --hit.execCount;
            // The copy is taken after the decrement, so the last delivery carries an execCount of
            // 0. The array is as large as the executed list's capacity, so each entry has a place.
            if (m_executedCount < kExecutedMax) m_executed[m_executedCount++] = hit;
        }
        if (hit.execCount <= 0) hit.ended = 1;
        if (hit.ended != 0) m_exeList.Remove(node);
    }
    // 3. Delivery.
    for (uint32_t i = 0; i < m_executedCount; ++i) {
        // Works on the copies alone: a hit registered by the handler waits for the next update,
        // and clearing the lists here does not stop the remaining deliveries.
        if (m_onHit != nullptr) m_onHit(m_executed[i], m_onHitContext);
    }
}

}  // namespace vesk
