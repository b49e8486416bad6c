// The funya manager's block, its life with the game systems, its frame step and the scene hooks.
#include "game/funya/funya_manager.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/battle/cmd_obj_model.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_units.h"
#include "game/save/game_data_container.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"
#include "game/world/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_manager_detail {

CFunyaManager* g_manager = nullptr;

bool MakeManager() {
    return CreateFunyaManager();
}
void ReleaseManager() {
    DestroyFunyaManager();
}

const GAME_SYSTEM_HOOKS kFunyaHooks{kGameSystemFunyaUnits, "funya unit data", &MakeManager, &ResetFunyaManager,
                                    &ReleaseManager};
const CGameSystemRegistrar g_funyaRegistrar(kFunyaHooks);

}  // namespace funya_manager_detail

using funya_manager_detail::g_manager;

CFunyaManager* GetFunyaManager() {
    return g_manager;
}

FUNYA_UNIT* GetFunyaSquadLeaderOf(const FUNYA_UNIT& unit) {
    CFunyaManager* manager = GetFunyaManager();
    const uint16_t slot = FunyaMemberHandle{unit.memberHandle}.Slot();
    const FUNYA_SQUAD* squad = manager != nullptr && slot != 0 ? manager->GetSquad(slot) : nullptr;
    return squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
}

bool CreateFunyaManager() {
    if (g_manager != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(CFunyaManager), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    auto* manager = ::new (block) CFunyaManager();
    if (!manager->SetUp()) {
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
    g_manager = nullptr;
    manager->TearDown();
    manager->~CFunyaManager();
    varo::FreeToAllocator(manager, kGameSystemAreaId);
}

// ---- life ----

CFunyaManager::CFunyaManager() {
    ClearFunyaUnits();
    ResetFunyaCommandContext(m_context);
}

void CFunyaManager::EmptySquadRecords() {
    for (FUNYA_SQUAD& squad : m_squads) squad = FUNYA_SQUAD{};
}

void CFunyaManager::EmptyOrders() {
    for (FUNYA_SQUAD_ORDER& order : m_orders) order = FUNYA_SQUAD_ORDER{};
    for (FUNYA_SQUAD_SLOT& slot : m_slots) slot = FUNYA_SQUAD_SLOT{};
    m_orderState = FUNYA_ORDER_STATE{};
}

bool CFunyaManager::SetUp() {
    m_unitCycleBonus = 0.0f;
    const bool chara = m_chara.Init();
    ResetFunyaCommandContext(m_context);
    const bool weapons = m_weapons.Init(CFunyaWeaponList::kAreaId, CFunyaWeaponList::kCapacity);
    InitFunyaAbsorb(m_absorbs);
    m_bursts.Init();  // without its list no burst is made
    EmptyOrders();
    m_mapPassiveSetId = 0;
    return chara && weapons;
}

void CFunyaManager::Reset() {
    m_weapons.Clear();
    TermFunyaAbsorbs(m_absorbs);
    m_bursts.Clear();
    ResetFunyaCommandContext(m_context);
    m_chara.Clear();
    ClearFunyaUnits();
    EmptySquadRecords();
    for (uint32_t& effect : m_supportEffects) effect = 0;
    EmptyOrders();
    // Nothing the ended visit asked for reaches the next one.
    m_requests.Clear();
    GetFunyaRequestQueue().Clear();
}

void CFunyaManager::TearDown() {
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
    // The twelve steps in their fixed order. The unit effects and markers come with the rest of
    // the funya's behaviour; until then their steps do nothing in their places.
    // A request pushed after the first step runs in the next frame's.
    RunFunyaRequests(*this);
    RunFunyaCommands(m_context, frame.dt);
    RunFunyaUnitTasks(m_context, frame.dt);
    SeparateFunyaUnits(frame.dt);
    UpdateFunyaWeapons(frame.dt);
    m_chara.Update(frame.dt);
    UpdateFunyaSquadStatus(frame);
    RunFunyaSquadOrders(frame.dt);
    UpdateFunyaAbsorbs(frame.dt);
    UpdateFunyaUnitEffects(frame.dt);
    UpdateFunyaBursts(frame.dt);
    UpdateFunyaSquadMarkers(frame.dt);
}

void CFunyaManager::UpdateFunyaWeapons(float dt) {
    m_weapons.Update(dt);
}

void RemoveFunyaWeaponsByHitKey(uint32_t key) {
    if (CFunyaManager* manager = GetFunyaManager()) manager->GetWeapons().RemoveByHitKey(key);
}
// The squads' status step, as far as it is built: the order runs its time and, past its
// duration, ends with its leader's order cooldown; every unit of a squad whose funya character
// resolves runs its timers down and every leader alternates its support blink. The squad slot
// records, the summoned squad's effect, the automatic support, the pending command check and the
// battle-mode counters come with the rest of the step.
void CFunyaManager::UpdateFunyaSquadStatus(const FUNYA_FRAME_CTX& frame) {
    constexpr float kOrderEndCooldown = 10.0f;
    if (m_orderState.orderedSlot != 0) {
        m_orderState.orderTime += frame.dt;
        if (m_orderState.orderDuration >= 0.0f && m_orderState.orderDuration < m_orderState.orderTime) {
            const FUNYA_SQUAD* squad = GetSquad(m_orderState.orderedSlot);
            if (FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr)
                leader->orderCooldown = kOrderEndCooldown;
            // The order ends as a cancel does, its support effect fading; the automatic support
            // timer runs on.
            CancelFunyaOrder(m_orderState.autoSupportTimer, true);
        }
    }
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0 || unit.memberHandle == 0 || m_chara.GetChara(unit.charaHandle) == nullptr) continue;
        TickFunyaUnitTimers(unit, frame.dt);
        if (unit.squadChara != 0) StepFunyaSupportBlink(unit);
    }
}
void CFunyaManager::UpdateFunyaAbsorbs(float dt) {
    vesk::UpdateFunyaAbsorbs(m_absorbs, dt);
}

FUNYA_UNIT* CFunyaManager::FindFunyaUnitByWorldChara(uint32_t objectHandle) {
    const FUNYA_CHARA* chara = objectHandle != 0 ? m_chara.FindByCharaHandle(objectHandle) : nullptr;
    return chara != nullptr ? GetFunyaUnit(chara->m_unitHandle) : nullptr;
}
void CFunyaManager::UpdateFunyaUnitEffects(float /*dt*/) {}
void CFunyaManager::UpdateFunyaBursts(float dt) {
    m_bursts.Update(dt);
}
void CFunyaManager::UpdateFunyaSquadMarkers(float /*dt*/) {}

// ---- scene hooks ----

bool CFunyaManager::IsAnyFunyaUnitBusy() const {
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
        if (FUNYA_CHARA* chara = m_chara.GetChara(unit.charaHandle)) chara->m_showState = kFunyaHideRequested;
        unit.called = 0;
        unit.present = 0;
    }
}

void CFunyaManager::HoldFunyaUnits() {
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
    target.value = world != nullptr ? GetControlledPartyHandle(*world) : 0;
    return target;
}

bool CFunyaManager::QueueFunyaFollowTask(uint32_t unitHandle, const FUNYA_TARGET& target) {
    FUNYA_TASK_REQ request;
    request.task = kFunyaTaskFollow;
    request.unit = unitHandle;
    request.target = target;
    request.update = 1;
    return IssueFunyaUnitTask(m_context, request);
}

void CFunyaManager::ResetFunyaSquadActions(int32_t resetValue) {
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0 || !FunyaMemberHandle{unit.memberHandle}.IsLeader()) continue;
        const FUNYA_TARGET target = unit.followTarget.kind != kFunyaTargetNone ? unit.followTarget : GetPartyLeaderTarget();
        FUNYA_CMD command;
        command.index = kFunyaCmdAppear;
        command.unit = unit.unitHandle;
        command.target = target;
        command.flag = 1;
        SetKeyedSlot12(command.params, "RESET"_h, resetValue);
        IssueFunyaCommand(m_context, command);
        QueueFunyaFollowTask(unit.unitHandle, target);
    }
}

bool CFunyaManager::QueueFunyaSceneRequest(uint8_t hold, uint16_t onlyInMode) {
    FUNYA_HOLD_REQ payload;
    payload.hold = hold;
    payload.release = hold == 0 ? 1 : 0;
    payload.onlyInMode = onlyInMode;
    return m_requests.Push(kFunyaRequestHold, 0, payload);
}

void CFunyaManager::ClearFunyaUnitTasks() {
    for (FUNYA_TASK_SLOT& slot : m_context.slots) FreeFunyaTasks(slot);
    GetFunyaRequestQueue().Clear();
}

void CFunyaManager::ClearFunyaCombatState() {
    TermFunyaAbsorbs(m_absorbs);
    m_weapons.Clear();
}

void CFunyaManager::ResetOrderStateForHold() {
    m_orderState = FUNYA_ORDER_STATE{};
    m_orderState.autoSupportTimer = 10.0f;
}

// ---- lookups ----

FUNYA_UNIT* CFunyaManager::FindFunyaUnitByFunyaChara(uint32_t charaHandle) const {
    if (charaHandle == 0) return nullptr;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT* unit = GetFunyaUnitRecord(i);
        if (unit->unitHandle != 0 && unit->charaHandle == charaHandle) return unit;
    }
    return nullptr;
}

FUNYA_SQUAD_SLOT* CFunyaManager::GetFunyaSquadSlot(uint32_t slot) {
    return slot >= 1 && slot <= kFunyaSquadCount ? &m_slots[slot - 1] : nullptr;
}

uint16_t CFunyaManager::PickFunyaSquadSlotByBits(uint32_t bits) const {
    const uint32_t wanted = bits & 0x1Fu;
    uint16_t picked = 0;
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD_SLOT& record = m_slots[slot - 1];
        if ((record.stateBits & wanted) != wanted) continue;
        if (picked == 0 || record.ranking < m_slots[picked - 1].ranking) picked = slot;
    }
    return picked;
}

void CFunyaManager::ForwardSquadTargets(const FUNYA_SQUAD_ORDER& order, uint32_t slot) {
    FUNYA_SQUAD_ORDER pending = order;
    pending.pending = 1;
    if (slot == 0) {
        for (FUNYA_SQUAD_ORDER& record : m_orders) record = pending;
    } else {
        SetSquadOrder(slot, pending);
    }
}

bool CFunyaManager::WarpFunyaSquad(uint16_t slot, const float (&posRot)[4], bool toGround) {
    const FUNYA_SQUAD* squad = GetSquad(slot);
    CScnGameWorld* world = GetScnGameWorld();
    if (squad == nullptr || squad->slot == 0 || world == nullptr) return false;
    bool moved = false;
    for (uint32_t i = 0; i < squad->count && i < kFunyaSquadMemberCount; ++i) {
        const FUNYA_UNIT* unit = GetFunyaUnit(squad->members[i]);
        const FUNYA_CHARA* chara = unit != nullptr ? m_chara.GetChara(unit->charaHandle) : nullptr;
        MapObject* object = chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
        if (object == nullptr) continue;
        object->placed = 1;
        object->placedPosition = varo::TVector3(posRot[0], posRot[1], posRot[2]);
        object->placedYaw = posRot[3];
        object->warpKeepGround = toGround ? 0 : 1;
        moved = true;
    }
    return moved;
}

void CFunyaManager::CallFunyaSquadsBack(float distance) {
    CScnGameWorld* world = GetScnGameWorld();
    const GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr) return;
    const int8_t index = data != nullptr ? static_cast<int8_t>(data->playData.m_controlledCharaIndex) : 0;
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
    if (slot >= 1 && slot <= kFunyaSquadCount) m_orders[slot - 1] = order;
}

const FUNYA_SQUAD_ORDER* CFunyaManager::GetSquadOrder(uint32_t slot) const {
    return slot >= 1 && slot <= kFunyaSquadCount ? &m_orders[slot - 1] : nullptr;
}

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
    bool GetUnitObject(uint32_t unitHandle, uint32_t& objectHandle) const override {
        CFunyaManager* funya = GetFunyaManager();
        const FUNYA_UNIT* unit = funya != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
        const FUNYA_CHARA* chara = unit != nullptr ? funya->GetCharaManager().GetChara(unit->charaHandle) : nullptr;
        if (chara == nullptr) return false;
        objectHandle = chara->m_charaHandle;
        return true;
    }
};

const CFunyaSquadLeaders g_funyaSquadLeaders;
const SeamLink<IFunyaSquadLeaders> g_funyaSquadLeadersLink(g_funyaSquadLeaders);

}  // namespace funya_squad_leaders_detail

}  // namespace vesk
