// The funya manager's block, its life with the game systems, its frame step and the scene hooks.
#include "game/funya/funya_manager.h"

#include <cmath>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/system/run_trace.h"
#include "game/effect/chr_always_eff.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/battle_manager.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_units.h"
#include "game/save/game_data_container.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_manager_detail {

// Set only after a successful SetUp and cleared before TearDown starts, so a non-null pointer
// means a manager that has been set up.
CFunyaManager* g_manager = nullptr;

bool MakeManager() {
    return CreateFunyaManager();
}
void ReleaseManager() {
    DestroyFunyaManager();
}

const GAME_SYSTEM_HOOKS kFunyaHooks{kGameSystemFunyaUnits, "funya unit data", &MakeManager, &ResetFunyaManager,
                                    &ReleaseManager};
// Registers the hooks during static initialisation. The hook table must stay above this line,
// since objects in one source file are built in order of definition.
const CGameSystemRegistrar g_funyaRegistrar(kFunyaHooks);

}  // namespace funya_manager_detail

using funya_manager_detail::g_manager;

CFunyaManager* GetFunyaManager() {
    return g_manager;
}

// Member 0 of a squad is its leader, so a leader gets itself back. The result is null for a unit
// in no squad (slot 0), for an empty squad record, or when the leader's handle no longer resolves.
FUNYA_UNIT* GetFunyaSquadLeaderOf(const FUNYA_UNIT& unit) {
    CFunyaManager* manager = GetFunyaManager();
    const uint16_t slot = FunyaMemberHandle{unit.memberHandle}.Slot();
    const FUNYA_SQUAD* squad = manager != nullptr && slot != 0 ? manager->GetSquad(slot) : nullptr;
    return squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
}

bool CreateFunyaManager() {
    // A second call keeps the existing manager and counts as success.
    if (g_manager != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(CFunyaManager), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    auto* manager = ::new (block) CFunyaManager();
    if (!manager->SetUp()) {
        // SetUp runs all its steps before it reports failure, so some parts may be initialised
        // already. TearDown ends them before the destructor runs and the block goes back to the
        // area it came from.
        manager->TearDown();
        manager->~CFunyaManager();
        varo::FreeToAllocator(block, kGameSystemAreaId);
        return false;
    }
    g_manager = manager;
    return true;
}

void ResetFunyaManager() {
    if (g_manager != nullptr) g_manager->Reset();
}

void DestroyFunyaManager() {
    if (g_manager == nullptr) return;
    CFunyaManager* manager = g_manager;
    // Cleared first, so code that asks for the manager while TearDown runs gets null instead of a
    // half-released object.
    g_manager = nullptr;
    manager->TearDown();
    // The object was built by placement new, so the destructor is called by hand and the memory
    // returned to the same allocator area.
    manager->~CFunyaManager();
    varo::FreeToAllocator(manager, kGameSystemAreaId);
}

// ---- life ----

CFunyaManager::CFunyaManager() {
    // The unit records are reached through free functions and not through the manager, so a new
    // manager begins by emptying them.
    ClearFunyaUnits();
    ResetFunyaCommandContext(m_context);
}

void CFunyaManager::EmptySquadRecords() {
    for (FUNYA_SQUAD& squad : m_squads) squad = FUNYA_SQUAD{};
}

// Covers the pending orders, the per-frame slot records and the running order together.
// ResetOrderStateForHold resets only the last of these.
void CFunyaManager::EmptyOrders() {
    for (FUNYA_SQUAD_ORDER& order : m_orders) order = FUNYA_SQUAD_ORDER{};
    for (FUNYA_SQUAD_SLOT& slot : m_slots) slot = FUNYA_SQUAD_SLOT{};
    m_orderState = FUNYA_ORDER_STATE{};
}

bool CFunyaManager::SetUp() {
    m_unitCycleBonus = 0.0f;
    // Both results are kept and tested at the end, so a failed character set-up does not skip the
    // steps after it.
    const bool chara = m_chara.Init();
    ResetFunyaCommandContext(m_context);
    const bool weapons = m_weapons.Init(CFunyaWeaponList::kAreaId, CFunyaWeaponList::kCapacity);
    InitFunyaAbsorb(m_absorbs);
    m_bursts.Init();  // without its list no burst is made
    EmptyOrders();
    m_mapPassiveSetId = 0;
    return chara && weapons;
}

// Returns the manager to an empty state but keeps it in place: it clears the weapons, bursts and
// characters where TearDown terminates them. Absorbs, weapons and effects are dropped while the
// characters and unit records still exist, so keep ClearFunyaUnits after them.
void CFunyaManager::Reset() {
    TermFunyaAbsorbs(m_absorbs);
    m_weapons.Clear();
    ReleaseAllFunyaUnitEffects();
    m_bursts.Clear();
    ResetFunyaCommandContext(m_context);
    m_chara.Clear();
    ClearFunyaUnits();
    EmptySquadRecords();
    attackBlocked = 0;
    for (uint32_t& effect : m_supportEffects) effect = 0;
    for (uint32_t& marker : m_squadMarkers) marker = 0;
    EmptyOrders();
    // Nothing the ended visit asked for reaches the next one.
    m_requests.Clear();
    // The event queue is not a member of the manager, so it has to be emptied separately from the
    // request list.
    GetFunyaRequestQueue().Clear();
}

void CFunyaManager::TearDown() {
    ReleaseAllFunyaUnitEffects();
    m_weapons.Term();
    TermFunyaAbsorbs(m_absorbs);
    m_bursts.Term();
    ResetFunyaCommandContext(m_context);
    m_chara.Term();
    ClearFunyaUnits();
    EmptySquadRecords();
    m_requests.Clear();
    GetFunyaRequestQueue().Clear();
}

// ---- frame step ----

void CFunyaManager::UpdateFunyaManager(const FUNYA_FRAME_CTX& frame) {
    // The twelve steps in their fixed order, with the leaders' object-world records brought up
    // to their characters after the characters' frame. A request pushed after the first step runs
    // in the next frame's.
    RunFunyaRequests(*this);
    // A command issued while the requests run is handled here in the same frame, and a task issued
    // by a command can start in the pass below. A command issued after this pass waits for the
    // next frame.
    RunFunyaCommands(m_context, frame.dt);
    RunFunyaUnitTasks(m_context, frame.dt);
    SeparateFunyaUnits(frame.dt);
    UpdateFunyaWeapons(frame.dt);
    m_chara.Update(frame.dt);
    SyncFunyaWorldObjects();
    // Rebuilds the slot records before the squad orders run, so the orders step finds this frame's
    // state bits and distances.
    UpdateFunyaSquadStatus(frame);
    RunFunyaSquadOrders(frame.dt);
    UpdateFunyaAbsorbs(frame.dt);
    UpdateFunyaUnitEffects(frame.dt);
    UpdateFunyaBursts(frame.dt);
    UpdateFunyaSquadMarkers(frame.dt);
}

// The leaders' object-world records follow their characters each frame, so the field's walkers
// keep their distance to where a leader stands; a walking leader's task brings its own up.
void CFunyaManager::SyncFunyaWorldObjects() {
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        // Skips free records, units without an object-world record, and units with a walk task
        // anywhere in their queue, even if it is not the head.
        if (unit.unitHandle == 0 || unit.worldObject == 0 || HasFunyaTask(m_context, unit.unitHandle, kFunyaTaskWalk)) continue;
        SyncFunyaUnitWorldObject(unit.unitHandle);
    }
}

void CFunyaManager::UpdateFunyaWeapons(float dt) {
    m_weapons.Update(dt);
}

void RemoveFunyaWeaponsByHitKey(uint32_t key) {
    if (CFunyaManager* manager = GetFunyaManager()) manager->GetWeapons().RemoveByHitKey(key);
}
// The squads' status step: the battle characters' funya counters and the slot records are
// rebuilt from nothing each frame; the order runs its time; the summoned squad shows its
// always-on effect; the automatic support looks for a squad while none is ordered; then every
// unit of a squad whose funya character resolves runs its timers, its leader blinks, refreshes
// its squad and fills its slot record, and its battle mode runs its timers and counters.
void CFunyaManager::UpdateFunyaSquadStatus(const FUNYA_FRAME_CTX& frame) {
    constexpr float kOrderEndCooldown = 10.0f;
    constexpr float kOrderEndSupportTimer = 5.0f;
    constexpr uint32_t kSummonedSquadEffectBit = 34;
    if (CBattleManager* battle = GetBattleManager()) {
        for (BtlCharaWork& chara : battle->m_charas) {
            // StepFunyaUnitBattle adds to these counters once per unit each frame. Without this
            // reset they would climb to 255 and stay there.
            if (chara.inUse != 0) chara.funyaCounters = BtlCharaWork::FunyaCounters{};
        }
    }
    // A squad whose leader is not held, or has no character, is not filled again below and keeps
    // this empty record for the frame.
    for (FUNYA_SQUAD_SLOT& slot : m_slots) slot = FUNYA_SQUAD_SLOT{};
    if (m_orderState.orderedSlot != 0) {
        m_orderState.orderTime += frame.dt;
        // A negative duration never runs out. With a duration of 10, the order ends in the first
        // frame whose summed time is above 10, not at exactly 10.
        if (m_orderState.orderDuration >= 0.0f && m_orderState.orderDuration < m_orderState.orderTime) {
            const FUNYA_SQUAD* squad = GetSquad(m_orderState.orderedSlot);
            if (FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr)
                leader->orderCooldown = kOrderEndCooldown;
            CancelFunyaOrder(kOrderEndSupportTimer, true);
        }
    }
    // The last squad slot holds the summoned squad. The flag bit is set again every frame for each
    // member whose character and engine object resolve.
    if (const FUNYA_SQUAD* summoned = GetSquad(kFunyaSquadCount); summoned != nullptr && summoned->slot != 0 &&
                                                                   IsSquadLevelEnough(kFunyaSquadCount)) {
        for (uint32_t i = 0; i < kFunyaSquadMemberCount; ++i) {
            const FUNYA_UNIT* unit = GetFunyaUnit(summoned->members[i]);
            const FUNYA_CHARA* chara = unit != nullptr ? m_chara.GetChara(unit->charaHandle) : nullptr;
            varo::CObject* object = chara != nullptr ? GetMapObjectEngineObject(chara->m_charaHandle) : nullptr;
            if (CChrAlwaysEffComponent* always = FindChrAlwaysEffComponent(object)) always->SetFlagBit(kSummonedSquadEffectBit);
        }
    }
    RunFunyaAutoSupport(frame.dt);
    CBattleManager* battle = GetBattleManager();
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        const FUNYA_CHARA* chara = unit.unitHandle != 0 && unit.memberHandle != 0 ? m_chara.GetChara(unit.charaHandle) : nullptr;
        if (chara == nullptr) continue;
        TickFunyaUnitTimers(unit, frame.dt);
        // Forgets a command the battle no longer knows, or any command once there is no battle, so
        // the unit does not keep a handle that leads nowhere.
        if (unit.pendingCmdHandle != 0 && (battle == nullptr || battle->GetCmdInfo(unit.pendingCmdHandle) == nullptr))
            unit.pendingCmdHandle = 0;
        const FunyaMemberHandle member{unit.memberHandle};
        if (member.IsLeader()) {
            StepFunyaSupportBlink(unit);
            // Sums with the pair A flag set ask for a periodic refresh, and the pair's value is
            // the wait until the next one. The cooldown is tested before RefreshSquadStatus, so
            // the refresh itself is not called while the wait runs.
            if (unit.sums.pairA.flag != 0 && unit.refreshCooldown <= 0.0f && unit.hold != 0 &&
                RefreshSquadStatus(member.Slot())) {
                UpdatePartyFunyaSquads(true);
                unit.refreshCooldown = unit.sums.pairA.value;
                // The synchronisation may have released this unit or its character.
                chara = unit.unitHandle != 0 ? m_chara.GetChara(unit.charaHandle) : nullptr;
                if (chara == nullptr) continue;
            }
            // While a jump play id is set, the squad keeps the empty record made above, so no
            // state bit offers it for selection.
            if (unit.hold != 0 && chara->m_jumpPlayId == 0) FillFunyaSquadSlot(unit, *chara, frame);
        }
        // Runs for every member, not just leaders, and after the refresh, so it works on the units
        // as the synchronisation left them.
        StepFunyaUnitBattle(unit, GetFunyaSquadLeaderOf(unit), frame.dt);
    }
}

// Fills the leader's slot record, which starts empty each frame. State bits: 0 near the party
// leader, 1 ready for an order, 2 currently ordered, 3 attack requested, 4 battle state set.
// PickFunyaSquadSlotByBits selects squads by these bits and by the distance stored as ranking.
void CFunyaManager::FillFunyaSquadSlot(const FUNYA_UNIT& leader, const FUNYA_CHARA& chara, const FUNYA_FRAME_CTX& frame) {
    constexpr float kNearPartyLeader = 3.0f;
    constexpr float kNearPartyLeaderHeight = 5.0f;
    const uint16_t slot = FunyaMemberHandle{leader.memberHandle}.Slot();
    FUNYA_SQUAD_SLOT* record = GetFunyaSquadSlot(slot);
    if (record == nullptr) return;
    if (frame.battleState != 0) record->stateBits |= 1u << 4;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* party = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(GetPartyLeaderTarget().value) : nullptr;
    if (party != nullptr) {
        // What the party leader aims at: the battle's current target, as its field object.
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* aimed = battle != nullptr ? battle->GetChara(battle->GetCurrentTargetId()) : nullptr;
        // The target kind is always a field object; its value is 0 when the battle has no current
        // target.
        record->target = FUNYA_TARGET{aimed != nullptr ? aimed->objectHandle : 0u, kFunyaTargetFieldObject};
        if (const MapObject* own = world->GetMapObjects().FindMapObjectByHandle(chara.m_charaHandle)) {
            // The squad marker hangs on the squad leader's own field object.
            record->attachValue = static_cast<int32_t>(own->handle);
            const float dx = own->position.x - party->position.x;
            const float dz = own->position.z - party->position.z;
            // The ranking is the horizontal distance only, and height has its own limit. Offsets
            // of 2 and 2 give about 2.83, which is near, but the same offsets with a height
            // difference of 6 do not set the bit.
            record->ranking = std::sqrt(dx * dx + dz * dz);
            if (record->ranking < kNearPartyLeader && std::fabs(own->position.y - party->position.y) < kNearPartyLeaderHeight)
                record->stateBits |= 1u << 0;
        }
    }
    // Ready means that the cooldown left by an earlier order has run out and the unit is not
    // leaving.
    if (leader.orderCooldown <= 0.0f && leader.leaving == 0) record->stateBits |= 1u << 1;
    if (m_orderState.orderedSlot == slot) {
        record->stateBits |= 1u << 2;
        record->orderValue = m_orderState.orderValue;
        record->orderFlag = m_orderState.orderFlag;
    }
    // The leader comes in as const, so the record is fetched again by handle to clear the mark.
    // Bit 3 therefore shows for one frame per request; a request made while the slot is not filled
    // waits until it is.
    if (FUNYA_UNIT* unit = GetFunyaUnit(leader.unitHandle); unit != nullptr && unit->attackRequested != 0) {
        record->stateBits |= 1u << 3;
        unit->attackRequested = 0;
    }
}

// Compares the squad leader's level with that of the first summoned member that resolves. With no
// summoned unit the needed level is 0 and every slot passes. A squad without a leader counts as
// level 0, so it fails against a summoned level of 1 or more.
bool CFunyaManager::IsSquadLevelEnough(uint16_t slot) const {
    const FUNYA_SQUAD* squad = slot >= 1 && slot <= kFunyaSquadCount ? &m_squads[slot - 1] : nullptr;
    const FUNYA_UNIT* squadLeader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
    const FUNYA_SQUAD& summoned = m_squads[kFunyaSquadCount - 1];
    const FUNYA_UNIT* first = nullptr;
    for (uint32_t i = 0; i < kFunyaSquadMemberCount && first == nullptr; ++i) first = GetFunyaUnit(summoned.members[i]);
    const uint8_t needed = first != nullptr ? first->level : 0;
    return (squadLeader != nullptr ? squadLeader->level : 0) >= needed;
}

void CFunyaManager::RunFunyaAutoSupport(float dt) {
    if (m_orderState.orderedSlot != 0) return;
    // The timer stands still while a squad is ordered, because of the return above. It is tested
    // again after the step, so the frame that brings it to 0 or below already looks for a squad.
    if (m_orderState.autoSupportTimer > 0.0f) m_orderState.autoSupportTimer -= dt;
    if (m_orderState.autoSupportTimer > 0.0f) return;
    FUNYA_SUPPORT_PICK pick;
    // The pick is valid only when ChooseFunyaSupport succeeds, so that call must stay first. The
    // timer is not restarted on a failed attempt, so the search repeats every frame.
    if (!ChooseFunyaSupport(pick, FUNYA_SUPPORT_ASK{}) || !IsSquadLevelEnough(pick.slot) || m_orderState.orderFlag != 0)
        return;
    FUNYA_SUPPORT_REQ request;
    request.slot = pick.slot;
    request.value = pick.techniqueId;
    request.time = pick.range;
    if (FindFunyaSupportSquad(request)) TraceRoad("funya squad %u supports with technique %u", pick.slot, pick.techniqueId);
}

// Steps one unit's battle mode against the character it is engaged with and adds the unit to that
// character's counters for this frame. Modes 1, 3 and 4 act only while that character resolves and
// is active; otherwise their timers stand still.
void CFunyaManager::StepFunyaUnitBattle(FUNYA_UNIT& unit, const FUNYA_UNIT* leader, float dt) {
    constexpr uint8_t kEngaged = 1;
    constexpr uint8_t kAbsorbed = 3;
    constexpr uint8_t kHitAway = 4;
    constexpr uint32_t kCountedPassiveType = 63;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* engaged = battle != nullptr && unit.engagedChara != 0 ? battle->GetChara(unit.engagedChara) : nullptr;
    const bool isLeader = FunyaMemberHandle{unit.memberHandle}.IsLeader();
    if (engaged != nullptr && engaged->active != 0) {
        BtlCharaWork::FunyaCounters& counters = engaged->funyaCounters;
        // The element indexes the per-element counters, so a value of 6 or above is counted under
        // element 0 instead of reaching past them.
        const uint8_t element = unit.element < 6 ? unit.element : 0;
        const auto bump = [](uint8_t& counter) {
            // Stops at 255, since a wrap to 0 would make a crowded target look empty.
            if (counter < 0xFF) ++counter;
        };
        if (unit.battleMode == kEngaged) {
            unit.battleTimers[0] -= dt;
            // When the engagement time runs out, the unit drops its target, timers, pending
            // command and blow mark together. With 0.02 left and a step of 0.03, the timer reaches
            // -0.01 and the engagement ends; at exactly 0 it lasts one more frame.
            if (unit.battleTimers[0] < 0.0f) {
                unit.battleMode = 0;
                unit.engagedChara = 0;
                unit.battleTimers[0] = unit.battleTimers[1] = -1.0f;
                unit.pendingCmdHandle = 0;
                unit.battleCounter = 0;
                unit.blows[1] = 0;
            }
        } else if (unit.battleMode == kAbsorbed) {
            const FUNYA_ABSORB* absorb = GetFunyaAbsorb(m_absorbs, unit.unitHandle);
            // When the absorb is over the unit moves to mode 4, but this frame still counts it as
            // absorbed. It is added to the engaged counters from the next frame on.
            if (absorb == nullptr || absorb->state == kFunyaAbsorbFree) unit.battleMode = kHitAway;
            bump(counters.absorbed[element]);
            bump(counters.absorbedTotal);
        } else if (unit.battleMode == kHitAway) {
            bump(counters.engaged[element]);
            bump(counters.engagedTotal);
            // The passives of the squad leader decide for all its members; a unit without a leader
            // is judged by its own.
            const FUNYA_UNIT* passiveOwner = leader != nullptr ? leader : &unit;
            if (FunyaPassivesHaveEffectType(*passiveOwner, kCountedPassiveType)) counters.passiveMarks[element] = 1;
            // Only the leader times the blow mark. The members' marks are dropped by the last line
            // of this method once the leader's is gone.
            if (isLeader && unit.blows[1] != 0) {
                unit.battleTimers[1] -= dt;
                if (unit.battleTimers[1] < 0.0f) unit.blows[1] = 0;
            }
        }
        // Tested after the timer, so a mark that ran out in this frame no longer shows on the
        // target.
        if ((unit.battleMode == kAbsorbed || unit.battleMode == kHitAway) && unit.blows[1] != 0) counters.blowMarks[element] = 1;
    }
    // Stands outside the engagement test, so a member loses its mark even when it has no active
    // target. If the leader's record comes later in the unit array, the member follows one frame
    // later.
    if (!isLeader && leader != nullptr && leader->blows[1] == 0) unit.blows[1] = 0;
}

void CFunyaManager::UpdateFunyaAbsorbs(float dt) {
    // The qualifier is needed: an unqualified call would find the member function of the same name
    // instead of the free function.
    vesk::UpdateFunyaAbsorbs(m_absorbs, dt);
}

FUNYA_UNIT* CFunyaManager::FindFunyaUnitByWorldChara(uint32_t objectHandle) {
    // Goes from field object to funya character to unit. Handle 0 is refused first, so it cannot
    // match a character that has no field object yet.
    const FUNYA_CHARA* chara = objectHandle != 0 ? m_chara.FindByCharaHandle(objectHandle) : nullptr;
    return chara != nullptr ? GetFunyaUnit(chara->m_unitHandle) : nullptr;
}
void CFunyaManager::UpdateFunyaBursts(float dt) {
    m_bursts.Update(dt);
}

// ---- scene hooks ----

bool CFunyaManager::IsAnyFunyaUnitBusy() const {
    // While appearances are locked, a loading character does not count as busy, so a caller
    // waiting on this does not wait for it.
    if (m_chara.m_appearanceLocked != 0) return false;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle != 0 && m_chara.IsCharaLoading(unit.charaHandle)) return true;
    }
    return false;
}

void CFunyaManager::StopAllFunyaUnits() {
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0) continue;
        // Only asks the character to hide by setting its show state; the unit's called and present
        // marks are cleared at once, even when it has no character.
        if (FUNYA_CHARA* chara = m_chara.GetChara(unit.charaHandle)) chara->m_showState = kFunyaHideRequested;
        unit.called = 0;
        unit.present = 0;
    }
}

void CFunyaManager::HoldFunyaUnits() {
    // The hide requests are set first, then a second pass also takes each character out of the
    // active state, which StopAllFunyaUnits alone does not do.
    StopAllFunyaUnits();
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0) continue;
        if (FUNYA_CHARA* chara = m_chara.GetChara(unit.charaHandle)) chara->m_active = 0;
    }
}

FUNYA_TARGET CFunyaManager::GetPartyLeaderTarget() const {
    const CScnGameWorld* world = GetScnGameWorld();
    FUNYA_TARGET target;
    target.kind = kFunyaTargetFieldObject;
    // The kind is a field object even without a world; callers have to test the value, which is
    // then 0.
    target.value = world != nullptr ? GetControlledPartyHandle(*world) : 0;
    return target;
}

uint32_t CFunyaManager::GetPlayModeValue() const {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->phaseStatus.m_battleWord : 0;
}

bool CFunyaManager::QueueFunyaFollowTask(uint32_t unitHandle, const FUNYA_TARGET& target) {
    FUNYA_TASK_REQ request;
    request.task = kFunyaTaskFollow;
    request.unit = unitHandle;
    request.target = target;
    // With update set, a follow task already queued takes the new target and restarts, so repeated
    // calls do not fill the unit's eight task places.
    request.update = 1;
    return IssueFunyaUnitTask(m_context, request);
}

void CFunyaManager::ResetFunyaSquadActions(int32_t resetValue) {
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0 || !FunyaMemberHandle{unit.memberHandle}.IsLeader()) continue;
        // A leader keeps its own follow target when it has one; otherwise it goes to the
        // controlled party character.
        const FUNYA_TARGET target = unit.followTarget.kind != kFunyaTargetNone ? unit.followTarget : GetPartyLeaderTarget();
        FUNYA_CMD command;
        command.index = kFunyaCmdAppear;
        command.unit = unit.unitHandle;
        command.target = target;
        command.flag = 1;
        SetKeyedSlot12(command.params, "RESET"_h, resetValue);
        IssueFunyaCommand(m_context, command);
        // The follow task enters the unit's queue now, while the appear command above waits in the
        // command list for the next command pass.
        QueueFunyaFollowTask(unit.unitHandle, target);
    }
}

bool CFunyaManager::QueueFunyaSceneRequest(uint8_t hold, uint16_t onlyInMode) {
    FUNYA_HOLD_REQ payload;
    payload.hold = hold;
    // Exactly one of hold and release is set. The request goes out with unit handle 0, and the
    // result is false when the request list cannot take it.
    payload.release = hold == 0 ? 1 : 0;
    payload.onlyInMode = onlyInMode;
    return m_requests.Push(kFunyaRequestHold, 0, payload);
}

// Frees the tasks but leaves each slot's unit and enabled mark, so new tasks can be queued
// afterwards. Waiting events are dropped too; listed commands and requests stay.
void CFunyaManager::ClearFunyaUnitTasks() {
    for (FUNYA_TASK_SLOT& slot : m_context.slots) FreeFunyaTasks(slot);
    GetFunyaRequestQueue().Clear();
}

// Ends absorbs, unit effects and weapons only. Units, characters, bursts and orders stay as they
// are.
void CFunyaManager::ClearFunyaCombatState() {
    TermFunyaAbsorbs(m_absorbs);
    ReleaseAllFunyaUnitEffects();
    m_weapons.Clear();
}

void CFunyaManager::ResetOrderStateForHold() {
    m_orderState = FUNYA_ORDER_STATE{};
    // Set after the reset, which would overwrite it. RunFunyaAutoSupport has to count these 10
    // seconds down before it looks for a squad again.
    m_orderState.autoSupportTimer = 10.0f;
}

// ---- lookups ----

FUNYA_UNIT* CFunyaManager::FindFunyaUnitByFunyaChara(uint32_t charaHandle) const {
    // Without this test, 0 would match the first unit in use that has no character.
    if (charaHandle == 0) return nullptr;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT* unit = GetFunyaUnitRecord(i);
        if (unit->unitHandle != 0 && unit->charaHandle == charaHandle) return unit;
    }
    return nullptr;
}

FUNYA_SQUAD_SLOT* CFunyaManager::GetFunyaSquadSlot(uint32_t slot) {
    // Slots are numbered from 1 and the array from 0, so slot 1 is entry 0. Slot 0 means no squad
    // and gives null, like any slot above the count.
    return slot >= 1 && slot <= kFunyaSquadCount ? &m_slots[slot - 1] : nullptr;
}

// Returns the nearest squad that has all the wanted bits, or 0 when none has. Bits 3, for example,
// asks for a squad that is both near and ready; bits 0 matches every slot, empty records included.
uint16_t CFunyaManager::PickFunyaSquadSlotByBits(uint32_t bits) const {
    const uint32_t wanted = bits & 0x1Fu;
    uint16_t picked = 0;
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD_SLOT& record = m_slots[slot - 1];
        if ((record.stateBits & wanted) != wanted) continue;
        // The strict comparison keeps the lower slot when two squads are equally far away.
        if (picked == 0 || record.ranking < m_slots[picked - 1].ranking) picked = slot;
    }
    return picked;
}

void CFunyaManager::ForwardSquadTargets(const FUNYA_SQUAD_ORDER& order, uint32_t slot) {
    FUNYA_SQUAD_ORDER pending = order;
    // The copy is marked pending before it is stored, so the caller's order stays unchanged and
    // every stored record carries the mark.
    pending.pending = 1;
    if (slot == 0) {
        // Slot 0 stands for all squads and overwrites whatever order each of them held.
        for (FUNYA_SQUAD_ORDER& record : m_orders) record = pending;
    } else {
        SetSquadOrder(slot, pending);
    }
}

// Writes the same place and yaw to every member's field object and reports whether at least one
// was reached. Members without a character or object are skipped, so true does not mean that the
// whole squad moved.
bool CFunyaManager::WarpFunyaSquad(uint16_t slot, const float (&posRot)[4], bool toGround) {
    const FUNYA_SQUAD* squad = GetSquad(slot);
    CScnGameWorld* world = GetScnGameWorld();
    if (squad == nullptr || squad->slot == 0 || world == nullptr) return false;
    bool moved = false;
    // The second limit keeps the loop inside the member array even if the count is larger.
    for (uint32_t i = 0; i < squad->count && i < kFunyaSquadMemberCount; ++i) {
        const FUNYA_UNIT* unit = GetFunyaUnit(squad->members[i]);
        const FUNYA_CHARA* chara = unit != nullptr ? m_chara.GetChara(unit->charaHandle) : nullptr;
        MapObject* object = chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
        if (object == nullptr) continue;
        object->placed = 1;
        object->placedPosition = varo::TVector3(posRot[0], posRot[1], posRot[2]);
        object->placedYaw = posRot[3];
        // The field object's flag has the opposite sense: warping to the ground means not keeping
        // the ground.
        object->warpKeepGround = toGround ? 0 : 1;
        moved = true;
    }
    return moved;
}

// Issues a leave-and-return command for each leader that stands at the given distance or farther
// from the controlled party character. Other members are not commanded here.
void CFunyaManager::CallFunyaSquadsBack(float distance) {
    CScnGameWorld* world = GetScnGameWorld();
    const GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr) return;
    const int8_t index = data != nullptr ? static_cast<int8_t>(data->playData.m_controlledCharaIndex) : 0;
    // The stored index is read as signed, so a negative value, which selects nobody, falls back to
    // the first party character.
    const uint32_t partyObject = world->GetPartyHandle(index < 0 ? 0u : static_cast<uint32_t>(index));
    const MapObject* party = world->GetMapObjects().FindMapObjectByHandle(partyObject);
    if (party == nullptr) return;
    const float limit = distance * distance;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0 || !FunyaMemberHandle{unit.memberHandle}.IsLeader()) continue;
        varo::TVector3 at;
        if (!m_chara.GetObjectPosition(unit.charaHandle, at)) continue;
        const float dx = at.x - party->position.x;
        const float dy = at.y - party->position.y;
        const float dz = at.z - party->position.z;
        // Compares squares to avoid a root. With a distance of 10 the limit is 100: offsets of 6,
        // 0 and 8 give exactly 100, so that squad is called back.
        if (dx * dx + dy * dy + dz * dz < limit) continue;
        FUNYA_CMD command;
        command.index = kFunyaCmdLeaveAndReturn;
        command.unit = unit.unitHandle;
        command.target = FUNYA_TARGET{partyObject, kFunyaTargetFieldObject};
        command.flag = 1;
        IssueFunyaCommand(m_context, command);
    }
}

void CFunyaManager::SetSquadOrder(uint32_t slot, const FUNYA_SQUAD_ORDER& order) {
    // An order for slot 0 or for a slot above the count is dropped without notice.
    if (slot >= 1 && slot <= kFunyaSquadCount) m_orders[slot - 1] = order;
}

const FUNYA_SQUAD_ORDER* CFunyaManager::GetSquadOrder(uint32_t slot) const {
    return slot >= 1 && slot <= kFunyaSquadCount ? &m_orders[slot - 1] : nullptr;
}

// A valid slot number gives its record even when no squad is in it, so callers must test the
// record's slot for 0 before they rely on the members.
FUNYA_SQUAD* CFunyaManager::GetSquad(uint32_t slot) {
    return slot >= 1 && slot <= kFunyaSquadCount ? &m_squads[slot - 1] : nullptr;
}

namespace funya_squad_leaders_detail {

// A command object following a squad finds the field object of the squad's leading unit; the
// battle's trigger rules ask how many funya a squad holds.
class CFunyaSquadLeaders final : public IFunyaSquadLeaders {
public:
    bool GetLeaderObject(int16_t squad, uint32_t& objectHandle) const override {
        CFunyaManager* funya = squad >= 1 && squad <= 5 ? GetFunyaManager() : nullptr;
        const FUNYA_SQUAD* record = funya != nullptr ? funya->GetSquad(static_cast<uint32_t>(squad)) : nullptr;
        // On a false result objectHandle is left as the caller set it; the other queries of this
        // class treat their outputs the same way.
        if (record == nullptr || record->count == 0) return false;
        const FUNYA_UNIT* unit = GetFunyaUnit(record->members[0]);  // null beyond the 105 unit records
        const FUNYA_CHARA* chara = unit != nullptr ? funya->GetCharaManager().GetChara(unit->charaHandle) : nullptr;
        if (chara == nullptr) return false;
        objectHandle = chara->m_charaHandle;
        return true;
    }
    bool GetSquadFunyaCount(int16_t squad, int32_t& count) const override {
        CFunyaManager* funya = squad >= 1 && squad <= 5 ? GetFunyaManager() : nullptr;
        const FUNYA_SQUAD* record = funya != nullptr ? funya->GetSquad(static_cast<uint32_t>(squad)) : nullptr;
        if (record == nullptr || record->slot == 0) return false;
        count = record->count;
        return true;
    }
    void RemoveWeaponsByHitKey(uint32_t key) const override { RemoveFunyaWeaponsByHitKey(key); }
    // Works for any unit, not just a leader, and needs both the unit and its character to resolve.
    bool GetUnitObject(uint32_t unitHandle, uint32_t& objectHandle) const override {
        CFunyaManager* funya = GetFunyaManager();
        const FUNYA_UNIT* unit = funya != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
        const FUNYA_CHARA* chara = unit != nullptr ? funya->GetCharaManager().GetChara(unit->charaHandle) : nullptr;
        if (chara == nullptr) return false;
        objectHandle = chara->m_charaHandle;
        return true;
    }
    uint32_t GetUnitHandleAt(uint32_t index) const override {
        // The manager is tested although the record lookup does not use it, so no handle is given
        // out before creation or after destruction. A free record gives 0.
        const FUNYA_UNIT* unit = GetFunyaManager() != nullptr ? GetFunyaUnitRecord(index) : nullptr;
        return unit != nullptr ? unit->unitHandle : 0u;
    }
    bool GetSquadAttack(int16_t squad, uint32_t& attack, uint32_t& kind) const override {
        CFunyaManager* funya = squad >= 1 && squad <= 5 ? GetFunyaManager() : nullptr;
        const FUNYA_SQUAD* record = funya != nullptr ? funya->GetSquad(static_cast<uint32_t>(squad)) : nullptr;
        const FUNYA_UNIT* leader = record != nullptr && record->slot != 0 ? GetFunyaUnit(record->members[0]) : nullptr;
        if (leader == nullptr) return false;
        // The attack is the one for the leader's own element; the other members add nothing here.
        attack = GetFunyaElementAttack(*leader, leader->element);
        kind = leader->FunyaKind();
        return true;
    }
    bool GetSquadRates(int16_t squad, float (&rates)[10]) const override {
        // The array size is fixed in the interface, so a changed multiplier count must stop the
        // build instead of writing past the caller's ten floats.
        static_assert(kFunyaDamageMultiplierCount == 10, "the battle reads ten squad rates");
        CFunyaManager* funya = squad >= 1 && squad <= 5 ? GetFunyaManager() : nullptr;
        if (funya == nullptr) return false;
        CalcFunyaDamageMultipliers(*funya, static_cast<uint32_t>(squad), rates);
        return true;
    }
    bool JoinSummonedSquadAt(uint32_t funyaId, const float (&at)[4]) const override {
        CFunyaManager* funya = GetFunyaManager();
        // An id of 0 is refused before anything is summoned.
        return funya != nullptr && funyaId != 0 && funya->SummonFunyaSquad(false, funyaId, 0, at);
    }
    bool GetPlacedSquad(int16_t squad, float& doubleChance) const override {
        CFunyaManager* funya = squad >= 1 && squad <= 5 ? GetFunyaManager() : nullptr;
        const FUNYA_SQUAD* record = funya != nullptr ? funya->GetSquad(static_cast<uint32_t>(squad)) : nullptr;
        if (record == nullptr || record->slot == 0) return false;
        const FUNYA_UNIT* leader = GetFunyaUnit(record->members[0]);
        // A placed squad whose leader does not resolve still gives true, with a chance of 0;
        // GetSquadAttack gives false in that case.
        doubleChance = leader != nullptr ? leader->doubleChance : 0.0f;
        return true;
    }
    bool CountSquadFunya(int16_t squad) const override {
        // The test comes before the cast, which would turn a negative squad into a large slot
        // number.
        return squad >= 1 && CountFunyaSquadUse(static_cast<uint16_t>(squad));
    }
    void SyncPartySquads() const override {
        if (CFunyaManager* funya = GetFunyaManager()) funya->UpdatePartyFunyaSquads(false);
    }
};

const CFunyaSquadLeaders g_funyaSquadLeaders;
// Makes the object above available through the interface during static initialisation, before any
// manager exists. This is why the methods look the manager up on each call and handle null.
const SeamLink<IFunyaSquadLeaders> g_funyaSquadLeadersLink(g_funyaSquadLeaders);

}  // namespace funya_squad_leaders_detail

}  // namespace vesk
