// The battle manager's small services. They read and write the manager's records in place and
// go through the records' own owners (the event list, the timer list, the part list, the HUD
// bridge) for everything else.
#include "game/battle/btl_services.h"

#include "engine/foundation/hash.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_cmd_obj.h"
#include "game/data/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_player_orders.h"
#include "game/battle/btl_add_status_table.h"
#include "game/battle/btl_ai_records.h"
#include "game/battle/btl_chara_parts.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_damage.h"
#include "game/battle/btl_hit_param.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/btl_item_use.h"
#include "game/data/battle_cmd.h"
#include "game/save/game_data_container.h"
#include "game/save/party_status.h"

namespace vesk {
namespace btl_services_detail {

bool PostBtlServiceEvent(CBattleManager& manager, uint32_t type, uint32_t chara, uint64_t value) {
    return PostBtlEvent(manager, type, chara, 0, BTL_EVENT_VALUE{value, 1, 1});
}

bool IsServiceCharaLive(const BtlCharaWork& chara) {
    return chara.inUse != 0 && chara.dead == 0;
}

const BtlCharaData* ServiceCharaData(const BtlCharaWork& chara) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
}

// The added-status record slot of a live character's battle data; 0 none.
uint32_t ServiceStatusSlot(CBattleManager& manager, uint32_t handle) {
    const BtlCharaWork* chara = manager.GetChara(handle);
    const BtlCharaData* data = chara != nullptr ? ServiceCharaData(*chara) : nullptr;
    return data != nullptr ? data->addStatusSlot : 0;
}

}  // namespace btl_services_detail

bool PostBtlEventNiceBall(CBattleManager& manager, uint32_t chara) {
    return btl_services_detail::PostBtlServiceEvent(manager, kBtlEventNiceBall, chara, 1);
}
bool PostBtlEventItemCmd(CBattleManager& manager, uint32_t chara, uint32_t itemId) {
    return btl_services_detail::PostBtlServiceEvent(manager, kBtlEventItemCmd, chara, itemId);
}
bool PostBtlEventItemDrop(CBattleManager& manager, uint32_t chara, uint32_t itemId) {
    return btl_services_detail::PostBtlServiceEvent(manager, kBtlEventItemDrop, chara, itemId);
}
bool PostBtlEventGoldenBall(CBattleManager& manager, uint32_t chara, uint32_t cmdHash) {
    return btl_services_detail::PostBtlServiceEvent(manager, kBtlEventGoldenBall, chara, cmdHash);
}
bool PostBtlEventCmdEffect(CBattleManager& manager, uint32_t chara, uint32_t cmdEffectId) {
    return btl_services_detail::PostBtlServiceEvent(manager, kBtlEventCmdEffect, chara, cmdEffectId);
}

bool IsDodivTargetListed(const CBattleManager& manager, uint32_t targetId) {
    const uint32_t count = manager.dodivTargetCount < CBattleManager::kDodivTargetCount ? manager.dodivTargetCount
                                                                                        : CBattleManager::kDodivTargetCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (manager.dodivTargets[i] == targetId) return true;
    }
    return false;
}

void SetEndCameraPosition(CBattleManager& manager, const float (&position)[3]) {
    manager.endCamera.active = 1;
    for (uint32_t i = 0; i < 3; ++i) manager.endCamera.position[i] = position[i];
}

void SetEndCameraFocus(CBattleManager& manager, uint32_t focusModel, uint32_t defeated) {
    manager.endCamera.active = 1;
    manager.endCamera.focusModel = focusModel;
    manager.endCamera.defeated = defeated;
}

void SaveCharaControlFlags(CBattleManager& manager) {
    for (BtlCharaWork& chara : manager.m_charas) {
        if (!btl_services_detail::IsServiceCharaLive(chara) || chara.protectSaved != 0) continue;
        for (uint32_t i = 0; i < 5; ++i) chara.savedProtect[i] = chara.protect[i];
        chara.protectSaved = 1;
    }
}

void RestoreCharaControlFlags(CBattleManager& manager) {
    for (BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse == 0 || chara.protectSaved == 0) continue;
        for (uint32_t i = 0; i < 5; ++i) chara.protect[i] = chara.savedProtect[i];
        chara.protectSaved = 0;
    }
}

void EnableCharaControlFlags(CBattleManager& manager) {
    for (BtlCharaWork& chara : manager.m_charas) {
        if (!btl_services_detail::IsServiceCharaLive(chara)) continue;
        for (uint8_t& byte : chara.protect) byte = 1;
    }
}

void SetCharaFlagBySide(CBattleManager& manager, uint32_t byteIndex, uint8_t value, uint32_t sideMask) {
    if (byteIndex >= 5) return;
    for (BtlCharaWork& chara : manager.m_charas) {
        if (btl_services_detail::IsServiceCharaLive(chara) && (chara.sideFlags & sideMask) != 0) {
            chara.protect[byteIndex] = value;
        }
    }
}

void StopAvoidCounterTimer(CBattleManager& manager, uint32_t handle) {
    BtlCharaWork* chara = manager.GetChara(handle);
    TimerList& timers = manager.GetTimers();
    if (chara == nullptr || !timers.IsCreated() || !timers.IsRunning(chara->avoidCounterTimer)) return;
    timers.SetRemaining(chara->avoidCounterTimer, 0.0f);
}

void AddTranceCharge(CBattleManager& manager, float amount) {
    const float limit = GetBattleGlobalParam().tranceChargeTime;
    float charge = manager.tranceCharge + amount;
    if (charge > limit) charge = limit;
    if (!(charge > 0.0f)) charge = 0.0f;
    manager.tranceCharge = charge;
}

float GetCharaHpBarRate(uint32_t hp, uint32_t maxHp) {
    if (hp == 0 || maxHp == 0) return 0.0f;
    const float rate = static_cast<float>(hp) / static_cast<float>(maxHp);
    const float least = GetBattleGlobalParam().hpBarViewMinRate;
    return rate > least ? rate : least;
}

void RefreshEnemyHpBars(CBattleManager& manager, uint32_t sideMask) {
    for (const BtlCharaWork& chara : manager.m_charas) {
        if (!btl_services_detail::IsServiceCharaLive(chara) || (chara.sideFlags & sideMask) == 0) continue;
        uint32_t maxHp = 0;
        uint32_t hp = 0;
        if (!GetBtlRecordHitPoints(chara, maxHp, hp)) continue;
        const float rate = GetCharaHpBarRate(hp, maxHp);
        UpdateHpGauge(rate, rate, chara.inUse);
    }
}

void RestoreCharaParts(CBattleManager& manager, uint32_t handle) {
    if (manager.GetChara(handle) == nullptr) return;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(handle); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        if (part->disabled != 0) continue;
        part->hp = part->maxHp;
        part->broken = 0;
    }
}

void RemoveCharaParts(CBattleManager& manager, uint32_t handle) {
    if (manager.GetChara(handle) != nullptr) ReleaseBtlCharaParts(manager, handle);
}

bool RemoveCharaPart(CBattleManager& manager, uint32_t handle, uint32_t partId) {
    if (manager.GetChara(handle) == nullptr) return false;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(handle); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        if (part->partId != partId) continue;
        if (part->colKey != 0 && manager.m_colList.IsCreated()) manager.m_colList.Remove(part->colKey);
        manager.m_partDataList.Remove(part);
        return true;
    }
    return false;
}

void ClearCharaPartFlags(CBattleManager& manager, uint32_t handle, uint32_t flags) {
    if (manager.GetChara(handle) == nullptr) return;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(handle); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        part->partFlags &= ~flags;
    }
}

void UpdateBtlLists(CBattleManager& manager, float dt) {
    UpdateCmdObjs(manager, dt);
    if (manager.m_colList.IsCreated()) manager.m_colList.UpdateHits(dt);
    manager.m_hitManager.Update(dt);
}

uint32_t GetCharaSideCode(const BtlCharaWork& chara) {
    return (chara.sideFlags & kBtlSidePartyMask) != 0 ? 0x12u : 0x29u;
}

bool CanApplyItemEffect(CBattleManager& manager, uint32_t handle, uint32_t effectId, uint32_t statusId) {
    const BtlCharaWork* chara = manager.GetChara(handle);
    const BtlCharaData* data = chara != nullptr ? btl_services_detail::ServiceCharaData(*chara) : nullptr;
    if (data == nullptr) return false;
    const bool living = data->curHp > 0;
    switch (effectId) {
        case 1001:
        case 1005:
        case 1015:
            return living && data->curHp < data->maxHp;
        case 1011:
        case 1012:
        case 1016:
            return living && data->curMp < static_cast<float>(data->maxMp);
        case 1002:
            return living;
        case 1003: {
            const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
            return living && statuses != nullptr &&
                   statuses->HasStatus(data->addStatusSlot, static_cast<int32_t>(statusId));
        }
        case 1014:
            return !living;
        default:
            return false;
    }
}

bool IsCharaCmdRunning(CBattleManager& manager, uint32_t handle, uint32_t cmdId) {
    const BTL_CMD_INFO* running = manager.GetChara(handle) != nullptr ? FindRunningBtlCmd(manager, handle) : nullptr;
    return running != nullptr && running->cmdId == cmdId;
}

bool IsCharaCmdPhase(CBattleManager& manager, uint32_t handle, uint8_t phase) {
    const BTL_CMD_INFO* running = manager.GetChara(handle) != nullptr ? FindRunningBtlCmd(manager, handle) : nullptr;
    return running != nullptr && running->phase == phase;
}

bool HasCharaStatus(CBattleManager& manager, uint32_t handle, int32_t statusId) {
    const uint32_t slot = btl_services_detail::ServiceStatusSlot(manager, handle);
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != 0 && statuses != nullptr && statuses->HasStatus(slot, statusId);
}

bool HasCharaStatusOf(CBattleManager& manager, uint32_t handle, uint32_t addStatusId) {
    const uint32_t slot = btl_services_detail::ServiceStatusSlot(manager, handle);
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != 0 && statuses != nullptr && statuses->HasAnyStatusOf(slot, addStatusId);
}

bool RemoveCharaStatusGroup(CBattleManager& manager, uint32_t handle, uint32_t addStatusId) {
    const uint32_t slot = btl_services_detail::ServiceStatusSlot(manager, handle);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != 0 && statuses != nullptr && statuses->RemoveStatusGroup(slot, addStatusId, true);
}

bool MarkCmdObjDeleted(CBattleManager& manager, uint32_t key) {
    BTL_CMD_OBJ* object = key != 0 ? manager.m_cmdObjList.FindBtlCmdObj(key) : nullptr;
    if (object == nullptr) return false;
    object->deleted = 1;
    return true;
}

bool CanUseItemOnChara(CBattleManager& manager, uint32_t itemId, uint32_t handle) {
    if (manager.GetChara(handle) == nullptr) return false;
    BtlHitParam block;
    BuildBtlHitParam(itemId, BtlHitParam{}, block);
    for (uint16_t i = 0; block.steffs != nullptr && i < block.steffCount; ++i) {
        const BtlCmdSteffRecord& entry = block.steffs[i];
        const uint32_t statusId = static_cast<uint32_t>(ReadSteffParamInt(entry, 1));
        if (CanApplyItemEffect(manager, handle, static_cast<uint32_t>(entry.steffId), statusId)) return true;
    }
    return false;
}

bool UseItemOnChara(uint32_t itemHandle, uint32_t itemId, uint32_t handle, uint32_t dataHandle) {
    BTL_ITEM_USE_REQUEST request;
    request.itemHandle = itemHandle;
    request.charaHandle = handle;
    request.dataHandle = dataHandle;
    return UseItemCmd(itemId, request);
}

uint32_t CBattleManager::EndCharaCmds(uint32_t chara, uint32_t reason) {
    return chara != 0 ? m_cmdList.EndCmdsOfChara(chara, reason) : 0;
}

void CBattleManager::DeleteCmd(uint32_t cmdHandle) {
    m_cmdList.DeleteCmd(cmdHandle);
}

void ClearAiRecord(CBattleManager& manager, uint32_t handle) {
    if (manager.GetChara(handle) == nullptr) return;
    manager.m_aiTable.ReleaseRecord(handle);
}

uint32_t GetColInfoOwner(CBattleManager& manager, uint32_t index) {
    if (index > 0xFFFFu || !manager.m_colList.IsCreated()) return 0;
    const COL_INFO* entry = manager.m_colList.GetElementAt(static_cast<uint16_t>(index));
    return entry != nullptr && entry->key != 0 ? entry->ownerId : 0;
}

void RecoverParty(CBattleManager& manager) {
    using varo::operator""_h;
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data == nullptr || table == nullptr) return;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        const BtlCharaWork* chara = member.handle ? manager.GetChara(member.battleCharaHandle) : nullptr;
        if (chara == nullptr || table->GetBtlCharaData(chara->dataHandle) == nullptr) continue;
        RemoveCharaStatusGroup(manager, chara->inUse, "del_status_group_player_harm"_h);
        table->FillHp(chara->dataHandle);
        table->FillMp(chara->dataHandle);
        UpdateHpGauge(1.0f, 1.0f, chara->inUse);
    }
}

}  // namespace vesk
