// The battle manager's small services. They read and write the manager's records in place and
// go through the records' own owners (the event list, the timer list, the part list, the HUD
// bridge) for everything else.
#include "game/battle/btl_services.h"

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/btl_events.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/commands/btl_item_use.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/chara_collision.h"
#include "game/collision/col_info.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace btl_services_detail {

// The posters below differ only in event type and value, so the event's fixed fields are kept
// here. A 32-bit id widens to the 64-bit value unchanged, and the event list's answer is handed
// back as it is.
bool PostBtlServiceEvent(CBattleManager& manager, uint32_t type, uint32_t chara, uint64_t value) {
    return PostBtlEvent(manager, type, chara, 0, BTL_EVENT_VALUE{value, 1, 1});
}

// A record slot is free while inUse is 0; otherwise inUse holds the character's handle, which is
// why other functions here pass it on as one. A fallen character keeps its slot but fails this
// test.
bool IsServiceCharaLive(const BtlCharaWork& chara) {
    return chara.inUse != 0 && chara.dead == 0;
}

// The battle data is found by the record's dataHandle, not by the character's handle. The result
// may be null, so callers test it before reading.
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

// This event has no id to carry, so its value is a plain 1.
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
    // The stored count is bounded by the array's size, so a larger count cannot lead the loop past
    // the last element.
    const uint32_t count = manager.dodivTargetCount < CBattleManager::kDodivTargetCount ? manager.dodivTargetCount
                                                                                        : CBattleManager::kDodivTargetCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (manager.dodivTargets[i] == targetId) return true;
    }
    return false;
}

// Position and focus are set separately. Each setter raises active and leaves the other's fields
// as they stand, so the two can be called in either order.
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
        // A record already saved is passed over. A second save before the restore would otherwise
        // replace the original bytes with changed ones: a byte saved as 1 and since set to 0 must
        // still come back as 1.
        if (!btl_services_detail::IsServiceCharaLive(chara) || chara.protectSaved != 0) continue;
        for (uint32_t i = 0; i < 5; ++i) chara.savedProtect[i] = chara.protect[i];
        chara.protectSaved = 1;
    }
}

void RestoreCharaControlFlags(CBattleManager& manager) {
    for (BtlCharaWork& chara : manager.m_charas) {
        // Only inUse is tested, not dead, so a character that fell after the save still gets its
        // bytes back. Clearing protectSaved afterwards lets the next save take a new copy.
        if (chara.inUse == 0 || chara.protectSaved == 0) continue;
        for (uint32_t i = 0; i < 5; ++i) chara.protect[i] = chara.savedProtect[i];
        chara.protectSaved = 0;
    }
}

// The saved copy and its mark are left alone, so a later restore still brings back the bytes from
// before the save, not these ones.
void EnableCharaControlFlags(CBattleManager& manager) {
    for (BtlCharaWork& chara : manager.m_charas) {
        if (!btl_services_detail::IsServiceCharaLive(chara)) continue;
        for (uint8_t& byte : chara.protect) byte = 1;
    }
}

// An index outside the five bytes is ignored. One shared bit is enough to match a side: a mask of
// 0x6 takes in a character whose flags are 0x2.
void SetCharaFlagBySide(CBattleManager& manager, uint32_t byteIndex, uint8_t value, uint32_t sideMask) {
    if (byteIndex >= 5) return;
    for (BtlCharaWork& chara : manager.m_charas) {
        if (btl_services_detail::IsServiceCharaLive(chara) && (chara.sideFlags & sideMask) != 0) {
            chara.protect[byteIndex] = value;
        }
    }
}

// The timer is not removed here; its remaining time is set to 0. The list must be created before
// it is asked whether the timer runs, so the order of the tests matters.
void StopAvoidCounterTimer(CBattleManager& manager, uint32_t handle) {
    BtlCharaWork* chara = manager.GetChara(handle);
    TimerList& timers = manager.GetTimers();
    if (chara == nullptr || !timers.IsCreated() || !timers.IsRunning(chara->avoidCounterTimer)) return;
    timers.SetRemaining(chara->avoidCounterTimer, 0.0f);
}

// The amount may be negative, and the sum is held between 0 and the limit. With a limit of 10 and
// a charge of 8, adding 5 gives 10 and adding -9 gives 0.
void AddTranceCharge(CBattleManager& manager, float amount) {
    const float limit = GetBattleGlobalParam().tranceChargeTime;
    float charge = manager.tranceCharge + amount;
    if (charge > limit) charge = limit;
    // Written as a negated comparison so that a NaN, which passes the test above, also ends as 0.
    if (!(charge > 0.0f)) charge = 0.0f;
    manager.tranceCharge = charge;
}

float GetCharaHpBarRate(uint32_t hp, uint32_t maxHp) {
    // Testing the maximum first keeps the division below from a zero divisor. Zero HP leaves here
    // too, so the minimum rate is not applied to an empty gauge.
    if (hp == 0 || maxHp == 0) return 0.0f;
    const float rate = static_cast<float>(hp) / static_cast<float>(maxHp);
    const float least = GetBattleGlobalParam().hpBarViewMinRate;
    // A sliver of HP is raised to the minimum so the bar stays visible: 1 of 1000 is 0.001, and
    // with a minimum of 0.05 the answer is 0.05.
    return rate > least ? rate : least;
}

// The side mask decides whose gauges are redrawn; nothing here limits it to enemies.
void RefreshEnemyHpBars(CBattleManager& manager, uint32_t sideMask) {
    for (const BtlCharaWork& chara : manager.m_charas) {
        if (!btl_services_detail::IsServiceCharaLive(chara) || (chara.sideFlags & sideMask) == 0) continue;
        uint32_t maxHp = 0;
        uint32_t hp = 0;
        if (!GetBtlRecordHitPoints(chara, maxHp, hp)) continue;
        const float rate = GetCharaHpBarRate(hp, maxHp);
        // Both rates are the same, so the gauge is told the present value with no loss or gain to
        // show.
        UpdateHpGauge(rate, rate, chara.inUse);
    }
}

void RestoreCharaParts(CBattleManager& manager, uint32_t handle) {
    if (manager.GetChara(handle) == nullptr) return;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(handle); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        // A disabled part keeps its HP and its broken mark; only the others are made whole.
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
        // The collision entry has to go before the part, because its key is held in the part's
        // record. A key of 0 means the part has none.
        if (part->colKey != 0 && manager.m_colList.IsCreated()) manager.m_colList.Remove(part->colKey);
        manager.m_partDataList.Remove(part);
        // Leaving at once means the walk does not step on from a removed part. Only the first part
        // with this id is taken out.
        return true;
    }
    return false;
}

void ClearCharaPartFlags(CBattleManager& manager, uint32_t handle, uint32_t flags) {
    if (manager.GetChara(handle) == nullptr) return;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(handle); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        // Only the given bits fall, on disabled parts too: flags of 0x6 with 0x2 cleared become
        // 0x4.
        part->partFlags &= ~flags;
    }
}

void UpdateBtlLists(CBattleManager& manager, float dt) {
    // Command objects step first, then the collision hits, then the hit manager, all with the same
    // dt. The order decides which step's results the next one can see within the same frame.
    UpdateCmdObjs(manager, dt);
    if (manager.m_colList.IsCreated()) manager.m_colList.UpdateHits(dt);
    manager.m_hitManager.Update(dt);
}

uint32_t GetCharaSideCode(const BtlCharaWork& chara) {
    // Any party bit gives the first code; a character without one, whatever its other flags, gets
    // the second.
    return (chara.sideFlags & kBtlSidePartyMask) != 0 ? 0x12u : 0x29u;
}

// Tells whether one effect of an item would do something for the character now. An effect that
// would be wasted, such as healing at full HP, is refused.
bool CanApplyItemEffect(CBattleManager& manager, uint32_t handle, uint32_t effectId, uint32_t statusId) {
    const BtlCharaWork* chara = manager.GetChara(handle);
    const BtlCharaData* data = chara != nullptr ? btl_services_detail::ServiceCharaData(*chara) : nullptr;
    if (data == nullptr) return false;
    // Taken from the battle data's HP, not from the record's dead mark.
    const bool living = data->curHp > 0;
    switch (effectId) {
        case 1001:
        case 1005:
        case 1015:
            return living && data->curHp < data->maxHp;
        case 1011:
        case 1012:
        case 1016:
            // Battle MP is a float while its maximum is whole, hence the cast. A fraction counts
            // as room: 49.5 of 50 can still be refilled.
            return living && data->curMp < static_cast<float>(data->maxMp);
        case 1002:
            return living;
        case 1003: {
            const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
            // The status id matters for this effect alone: the character must carry the status.
            return living && statuses != nullptr &&
                   statuses->HasStatus(data->addStatusSlot, static_cast<int32_t>(statusId));
        }
        case 1014:
            // The one effect here that needs a character without HP; the others need a living one.
            return !living;
        default:
            // An unlisted effect counts as having no use, so an item made only of such effects is
            // refused by CanUseItemOnChara.
            return false;
    }
}

bool IsCharaCmdRunning(CBattleManager& manager, uint32_t handle, uint32_t cmdId) {
    // The handle is resolved first, so an unknown character counts as running nothing.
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
    // Slot 0 means there is no status record, so it is turned away before the table is asked.
    return slot != 0 && statuses != nullptr && statuses->HasStatus(slot, statusId);
}

bool HasCharaStatusOf(CBattleManager& manager, uint32_t handle, uint32_t addStatusId) {
    const uint32_t slot = btl_services_detail::ServiceStatusSlot(manager, handle);
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != 0 && statuses != nullptr && statuses->HasAnyStatusOf(slot, addStatusId);
}

// The id names a group of statuses, not a single kind; RecoverParty passes the hash of such a
// group.
bool RemoveCharaStatusGroup(CBattleManager& manager, uint32_t handle, uint32_t addStatusId) {
    const uint32_t slot = btl_services_detail::ServiceStatusSlot(manager, handle);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != 0 && statuses != nullptr && statuses->RemoveStatusGroup(slot, addStatusId, true);
}

bool MarkCmdObjDeleted(CBattleManager& manager, uint32_t key) {
    BTL_CMD_OBJ* object = key != 0 ? manager.m_cmdObjList.FindBtlCmdObj(key) : nullptr;
    if (object == nullptr) return false;
    // The object is marked and stays in the list here, so a caller walking the list keeps its
    // place.
    object->deleted = 1;
    return true;
}

bool CanUseItemOnChara(CBattleManager& manager, uint32_t itemId, uint32_t handle) {
    if (manager.GetChara(handle) == nullptr) return false;
    BtlHitParam block;
    BuildBtlHitParam(itemId, BtlHitParam{}, block);
    // One effect that applies is enough. An item that heals HP and removes a status can be used at
    // full HP if the character has that status. Without any entries the answer is false.
    for (uint16_t i = 0; block.steffs != nullptr && i < block.steffCount; ++i) {
        const BtlCmdSteffRecord& entry = block.steffs[i];
        const uint32_t statusId = static_cast<uint32_t>(ReadSteffParamInt(entry, 1));
        if (CanApplyItemEffect(manager, handle, static_cast<uint32_t>(entry.steffId), statusId)) return true;
    }
    return false;
}

// Whether the item would do anything is not asked here; CanUseItemOnChara answers that beforehand.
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
    // The bound comes before the 16-bit cast, which would wrap a larger index: 0x10002 would
    // become 2 and give another entry's owner.
    if (index > 0xFFFFu || !manager.m_colList.IsCreated()) return 0;
    const COL_INFO* entry = manager.m_colList.GetElementAt(static_cast<uint16_t>(index));
    // An entry with key 0 is treated as unused, and its owner id is not read.
    return entry != nullptr && entry->key != 0 ? entry->ownerId : 0;
}

bool IsCmdListBusy(CBattleManager& manager, uint32_t cmdHandle) {
    const BTL_CMD_INFO* cmd = cmdHandle != 0 ? manager.m_cmdList.FindBtlCmdInfo(cmdHandle) : nullptr;
    // Only a waiting or held command counts; one in another state, or one not found, answers
    // false.
    return cmd != nullptr && (cmd->state == kBtlCmdWaiting || cmd->state == kBtlCmdHeld);
}

uint32_t RetargetCharaCmd(CBattleManager& manager, uint32_t owner, uint32_t target) {
    if (owner == 0 || manager.GetChara(target) == nullptr) return 0;
    uint32_t turned = 0;
    for (BTL_CMD_INFO& cmd : manager.m_cmdList.m_records) {
        // Free records and commands ending or asked to end are passed over, so the count covers
        // only commands that will act on the new target.
        if (cmd.handle == 0 || cmd.owner != owner || cmd.state == kBtlCmdEnding || cmd.endRequested != 0) continue;
        // Only the first target changes. Kind 1 marks it as a character handle, the form
        // EndCharaCmdByTarget looks for.
        cmd.targets[0].handle = target;
        cmd.targets[0].sub = 0;
        cmd.targets[0].kind = 1;
        ++turned;
    }
    return turned;
}

uint32_t EndCharaCmdByTarget(CBattleManager& manager, uint32_t target) {
    if (target == 0) return 0;
    uint32_t ended = 0;
    for (BTL_CMD_INFO& cmd : manager.m_cmdList.m_records) {
        // The kind is compared as well as the handle, since a target of another kind could hold
        // the same number. The target itself is not looked up, so commands aimed at a character
        // already gone are found too.
        if (cmd.handle == 0 || cmd.endRequested != 0 || cmd.targets[0].kind != 1 || cmd.targets[0].handle != target) continue;
        cmd.endRequested = 1;
        cmd.endReason = 0;
        ++ended;
    }
    return ended;
}

uint32_t EndCharaCmdOf(CBattleManager& manager, uint32_t owner, uint32_t cmdId) {
    return owner != 0 && cmdId != 0 ? manager.m_cmdList.EndCmdsOfCharaExcept(owner, cmdId, 0) : 0;
}

void WriteColInfo(CBattleManager& manager, uint32_t colHandle, const COL_SHAPE_UPDATE* updates, uint32_t count) {
    if (colHandle != 0 && manager.m_colList.IsCreated()) manager.m_colList.SetShape(colHandle, updates, count);
}

// Only the avoid counter's sound is paused, and 0 means there is none.
void PauseBattleSound(CBattleManager& manager) {
    if (manager.avoidCounter.sound != 0) PauseGameSound(manager.avoidCounter.sound);
}

void ResumeBattleSound(CBattleManager& manager) {
    if (manager.avoidCounter.sound != 0) ResumeGameSound(manager.avoidCounter.sound);
}

uint32_t SyncPartyHpMp(CBattleManager& manager, bool toBattle) {
    GameDataTableSet* container = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (container == nullptr || table == nullptr) return 0;
    uint32_t written = 0;
    for (const PartyMemberWork& member : container->partyStatus.work.members) {
        // A member has two handles: its own for the saved status and another for the battle. A
        // slot whose own handle is 0 is empty.
        const BtlCharaWork* chara = member.handle ? manager.GetChara(member.battleCharaHandle) : nullptr;
        BtlCharaData* data = chara != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
        if (data == nullptr) continue;
        if (toBattle) {
            const VS_CHARA_STATUS_P* status = container->charaStatus.GetCharaStatus(member.handle);
            if (status == nullptr) continue;
            // Saved values are bounded by the battle maxima: 500 saved HP against a maximum of 450
            // enters battle as 450.
            data->curHp = status->nowHp < data->maxHp ? status->nowHp : data->maxHp;
            data->curMp = static_cast<float>(status->nowMp < data->maxMp ? status->nowMp : data->maxMp);
        } else {
            container->charaStatus.SetCharaHp(member.handle, data->curHp);
            // The fraction is dropped, so 12.9 MP is saved as 12. Values not above 0 are caught
            // first, because converting a negative float to an unsigned integer is undefined.
            container->charaStatus.SetCharaMp(member.handle, data->curMp > 0.0f ? static_cast<uint32_t>(data->curMp) : 0u);
        }
        const float rate = GetCharaHpBarRate(data->curHp, data->maxHp);
        UpdateHpGauge(rate, rate, chara->inUse);
        MarkPartyPanelChanged(chara->inUse);
        ++written;
    }
    return written;
}

bool BreakPartOfObject(CBattleManager& manager, uint32_t objectHandle, uint32_t partId) {
    using varo::operator""_h;
    BtlCharaWork* chara = objectHandle != 0 ? manager.FindCharaByObject(objectHandle) : nullptr;
    CBattleCharaPartData* part = chara != nullptr ? manager.FindCharaPartData(chara->inUse, partId) : nullptr;
    // The part must carry the breakable flag and its mesh conditions must hold; otherwise nothing
    // is requested and no effect starts.
    if (part == nullptr || (part->partFlags & kBtlPartBreakable) == 0 ||
        !CheckCharaPartConditions(*chara, *part, kBtlPartMeshConditions))
        return false;
    part->breakRequested = 1;
    // The effect it still plays starts over; otherwise a new one at the part.
    varo::CObject* effect = part->breakEffect != 0 ? varo::FindObjectBySearchHandle(part->breakEffect) : nullptr;
    // Restarting the effect avoids laying a second one over it. If the kept handle no longer finds
    // an object, the code goes on to start a new one.
    if (auto* component = effect != nullptr ? varo::FindComponent<varo::CEffectObjComponent>(effect) : nullptr) {
        component->RestartAtStage(0);
        return true;
    }
    const MapObject* object = GetBtlCharaMapObject(*chara);
    const varo::TVector3 fallback = object != nullptr ? object->position : varo::TVector3();
    const varo::TVector3 at = GetBtlPartPosition(manager, *part, fallback);
    const float position[3] = {at.x, at.y, at.z};
    // The handle is kept so that the next call can find this effect and restart it.
    part->breakEffect = PlayBtlEffect("default_charge_break"_h, position);
    return true;
}

uint32_t ReturnCharasToBattleArea(CBattleManager& manager, uint32_t groupId, float radiusRate, bool skipPlaceTest) {
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    AreaShape area{};
    if (generator == nullptr || !generator->GetGroupPos(groupId, area)) return 0;
    const float centre[3] = {area.x, area.y, area.z};
    const float radius = area.a * radiusRate;
    // The negated test also turns away a NaN radius, along with zero and negative ones.
    if (!(radius > 0.0f)) return 0;
    uint32_t returned = 0;
    for (BtlCharaWork& chara : manager.m_charas) {
        if (!btl_services_detail::IsServiceCharaLive(chara) || chara.generateId == 0) continue;
        MapObject* object = GetBtlCharaMapObject(chara);
        const GENERATE_CHARA_INFO* slot = generator->FindChara(chara.generateId);
        // Only a character whose generator slot is spawned and unfinished goes back, because that
        // slot supplies the place to return to.
        if (object == nullptr || slot == nullptr || slot->state != kGenerateSpawned || slot->finished != 0) continue;
        const float dx = object->position.x - centre[0];
        const float dy = object->position.y - centre[1];
        const float dz = object->position.z - centre[2];
        // The distance is flat and compared squared, which saves the root; height has its own
        // limit of 50 either way. With a radius of 12, offsets of 9 and 8 give 145 against 144, so
        // the character is astray, while 9 and 7 give 130 and it stays.
        bool astray = dx * dx + dz * dz >= radius * radius || dy >= 50.0f || dy <= -50.0f;
        if (!astray && !skipPlaceTest) {
            const CCharaCollision* collision = object->components.collision;
            // Inside the area, a character off the ground also counts as astray, but only with
            // gravity on, so one that floats by design is left alone.
            astray = collision != nullptr && collision->IsGravityOn() &&
                     collision->GetCharaColState() >= kCharaColStateAirborne;
        }
        if (!astray) continue;
        // The move is left as a placement request on the object: position, yaw from the slot's
        // fourth value, then the placed mark.
        object->placedPosition = varo::TVector3(slot->position[0], slot->position[1], slot->position[2]);
        object->placedYaw = slot->position[3];
        object->placed = 1;
        // Pending movement is dropped so that it does not carry the character on from its new
        // place.
        object->moveRequest = 0;
        object->moveDelta = varo::TVector3();
        if (const IBtlFieldTeleport* teleport = Seam<IBtlFieldTeleport>::Get()) teleport->PlayTeleport(object->handle);
        ++returned;
    }
    return returned;
}

uint32_t SetPartyGuardTime(CBattleManager& manager) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return 0;
    uint32_t protectedCount = 0;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        const BtlCharaWork* chara = member.handle ? manager.GetChara(member.battleCharaHandle) : nullptr;
        MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
        if (object == nullptr) continue;
        // The time is set, not added, so repeated calls do not stack.
        object->protectionTimer = kPartyProtectionTime;
        ++protectedCount;
    }
    return protectedCount;
}

uint32_t PlayPartyHitEffect(CBattleManager& manager, const CmdEffDefineInfo* define) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || define == nullptr) return 0;
    uint32_t started = 0;
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        const BtlCharaWork* chara = member.handle ? manager.GetChara(member.battleCharaHandle) : nullptr;
        if (chara == nullptr) continue;
        // Each member is both the source and the target of the effect. Only effects that really
        // started are counted.
        if (PlayCmdEffectPhaseForCharas(chara->inUse, chara->inUse, define, kCmdEffHitPhase) != nullptr) ++started;
    }
    return started;
}

bool StartCharaSpawnEffect(CBattleManager& manager, uint32_t handle) {
    BtlCharaWork* chara = manager.GetChara(handle);
    // The mark lets the fade run once per character record. Without a map object the mark stays
    // clear, so a later call can try again.
    MapObject* object = chara != nullptr && chara->spawnEffectStarted == 0 ? GetBtlCharaMapObject(*chara) : nullptr;
    if (object == nullptr) return false;
    chara->spawnEffectStarted = 1;
    // Alpha drops to 0 before the fade is asked for, so the character comes in from invisible.
    object->fade.alpha = 0.0f;
    FadeMapObject(*object, 1.0f, kCharaSpawnFadeTime);
    return true;
}

uint32_t GetItemCmdKind(uint32_t itemId) {
    const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* record = table != nullptr && itemId != 0 ? table->FindBattleCmdRecord(itemId) : nullptr;
    // A 0 can also mean that the id is 0, the table is not loaded or the item has no record.
    return record != nullptr ? record->category : 0u;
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
        // The fills go to the battle data; nothing here writes the saved party status, which
        // SyncPartyHpMp does when toBattle is false.
        table->FillHp(chara->dataHandle);
        table->FillMp(chara->dataHandle);
        UpdateHpGauge(1.0f, 1.0f, chara->inUse);
    }
}

}  // namespace vesk
