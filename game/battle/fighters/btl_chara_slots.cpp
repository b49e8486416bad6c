// The slot accessors forward to the published battle character data table; the table's own
// operations keep HP and MP within their maxima and re-sum the passive rates on a change.
#include "game/battle/fighters/btl_chara_slots.h"

#include <algorithm>

#include <cmath>

#include "engine/foundation/float_convert.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_action.h"
#include "game/world/objects/map_object.h"
#include "game/menu/battle/battle_popups.h"

namespace vesk {

namespace btl_chara_slots_detail {

// Bridges a battle character's slot to its record in the data table, found through the slot's data
// handle, and adds a few queries and steps that work on the slot itself. Plain readers fetch the
// record through GetBtlCharaDataOf, while writers and the dodiv and skill accessors go through
// SlotTableOf, which gives the table only after the handle has found a record. HP and MP changes
// are handed to the table rather than written into the record here. The funya and popup functions
// keep their state in the slot, and the hit functions fill a command effect parameter before
// raising its event.
CBtlCharaDataTable* SlotTableOf(const BtlCharaWork& chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr && table->GetBtlCharaData(chara.dataHandle) != nullptr ? table : nullptr;
}

}  // namespace btl_chara_slots_detail

using namespace btl_chara_slots_detail;

// A const slot still gives a writable record, because the slot holds only a handle and the record
// belongs to the table. Null comes back without a table as well as for a handle that finds no
// record.
BtlCharaData* GetBtlCharaDataOf(const BtlCharaWork& chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
}

uint32_t GetBtlCharaStatusSlot(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->addStatusSlot : 0u;
}

uint32_t GetBtlCharaMaxHp(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->maxHp : 0u;
}

uint32_t GetBtlCharaHp(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->curHp : 0u;
}

uint32_t GetBtlCharaMaxMp(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->maxMp : 0u;
}

uint8_t GetBtlCharaLevel(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->level : uint8_t{0};
}

// The maximum is tested before the division, so a maximum of 0 reads as empty. Both integers are
// converted first, since an integer division would give 0 for anything below full: 30 of 120 gives
// 0.25.
float GetBtlCharaHpRate(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr && data->maxHp != 0 ? static_cast<float>(data->curHp) / static_cast<float>(data->maxHp) : 0.0f;
}

float GetBtlCharaMpRate(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr && data->maxMp != 0 ? data->curMp / static_cast<float>(data->maxMp) : 0.0f;
}

float GetBtlCharaExpRate(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    if (data == nullptr) return 0.0f;
    // A next-level requirement of 0 leaves nothing to divide by and reads as a full bar; otherwise
    // 50 of 200 gives 0.25. The result is not capped here.
    return data->nextExp != 0 ? static_cast<float>(data->curExp) / static_cast<float>(data->nextExp) : 1.0f;
}

uint32_t GetBtlCharaCurExp(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->curExp : 0u;
}

uint32_t GetBtlCharaDropReward(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->dropReward : 0u;
}

uint32_t GetBtlCharaExpReward(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->expReward : 0u;
}

uint32_t GetDodivCharges(const BtlCharaWork& chara, uint32_t slot) {
    const CBtlCharaDataTable* table = SlotTableOf(chara);
    return table != nullptr ? table->GetDodivCharges(chara.dataHandle, slot) : 0u;
}

const BTL_DODIV_SLOT* GetDodivSlotOf(const BtlCharaWork& chara, uint32_t slot) {
    const CBtlCharaDataTable* table = SlotTableOf(chara);
    return table != nullptr ? table->GetDodivSlot(chara.dataHandle, slot) : nullptr;
}

const BTL_SKILL_SLOT* GetSkillSlotOf(const BtlCharaWork& chara, uint32_t slot) {
    const CBtlCharaDataTable* table = SlotTableOf(chara);
    return table != nullptr ? table->GetSkillSlot(chara.dataHandle, slot) : nullptr;
}

// Reads the same record field as GetBtlCharaStatusSlot, so a change to where that handle is kept
// has to reach both.
uint32_t GetAddStatusHandle(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->addStatusSlot : 0u;
}

// Comes from the slot and not the record, so it needs no valid data handle. SyncBtlCharaObject
// copies the flags in from the field object, so the value is as old as the last sync.
uint8_t GetBtlCharaCmdFlags(const BtlCharaWork& chara) {
    return chara.cmdFlags;
}

void GiveBtlCharaExp(const BtlCharaWork& chara, uint32_t amount) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->AddBtlCharaExp(chara.dataHandle, amount);
}

void UseDodivChargeOf(const BtlCharaWork& chara, uint32_t slot) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->UseDodivCharge(chara.dataHandle, slot);
}

void FillDodivChargesOf(const BtlCharaWork& chara, uint32_t slot) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->FillDodivCharges(chara.dataHandle, slot);
}

// Clamps before storing, then reads the charges back, so the caller gets what the table holds.
// With a maximum of 3, n = 5 asks the table for 3.
uint32_t SetDodivChargesOf(const BtlCharaWork& chara, uint32_t slot, uint32_t n) {
    CBtlCharaDataTable* table = SlotTableOf(chara);
    const BTL_DODIV_SLOT* dodiv = table != nullptr ? table->GetDodivSlot(chara.dataHandle, slot) : nullptr;
    // A null dodiv slot covers a missing table too, which is why the table is used below without a
    // test of its own.
    if (dodiv == nullptr) return 0;
    table->SetDodivCharges(chara.dataHandle, slot, std::min<uint32_t>(n, dodiv->maxCharges));
    return table->GetDodivCharges(chara.dataHandle, slot);
}

void ResetDodivChargesOf(const BtlCharaWork& chara, uint32_t slot) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->ResetDodivCharges(chara.dataHandle, slot);
}

void StartSkillCooldownOf(const BtlCharaWork& chara, uint32_t slot) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->StartSkillCooldown(chara.dataHandle, slot);
}

void UpdateSkillTimersOf(const BtlCharaWork& chara, float dt) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->UpdateSkillTimers(chara.dataHandle, dt);
}

// The test amount >= 0 turns away NaN along with negative amounts, since a comparison with NaN is
// false. An amount of 0 does go on to the table. The other MP changes by amount below use the same
// test.
void ConsumeMpAlwaysOf(const BtlCharaWork& chara, float amount) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara); table != nullptr && amount >= 0.0f)
        table->ConsumeMpAlways(chara.dataHandle, amount);
}

void ConsumeMpOf(const BtlCharaWork& chara, float amount) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara); table != nullptr && amount >= 0.0f)
        table->ConsumeMp(chara.dataHandle, amount);
}

void RecoverMpOf(const BtlCharaWork& chara, float amount, uint32_t kind) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara); table != nullptr && amount >= 0.0f)
        table->RecoverMp(chara.dataHandle, amount, kind);
}

void AddMpOf(const BtlCharaWork& chara, float amount) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara); table != nullptr && amount >= 0.0f)
        table->AddBtlCharaMp(chara.dataHandle, amount, true);
}

// Differs from AddMpOf in passing false as the table's last argument and in handing back the
// table's result; a refused amount gives 0.0.
float AddMpOf0(const BtlCharaWork& chara, float amount) {
    CBtlCharaDataTable* table = SlotTableOf(chara);
    return table != nullptr && amount >= 0.0f ? table->AddBtlCharaMp(chara.dataHandle, amount, false) : 0.0f;
}

void DamageHpOf(const BtlCharaWork& chara, uint32_t amount) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->DamageHp(chara.dataHandle, amount, false);
}

// Works out the new HP here and stores it through SetBtlCharaHp instead of calling the table's
// DamageHp as DamageHpOf does, and tests the no-damage flag itself.
void DamageHpRawOf(const BtlCharaWork& chara, uint32_t amount) {
    CBtlCharaDataTable* table = SlotTableOf(chara);
    if (table == nullptr || amount == 0 || (GetBattleFlagWord() & kBattleFlagNoDamage) != 0) return;
    const uint32_t hp = table->GetBtlCharaData(chara.dataHandle)->curHp;
    // Subtracting no more than the current HP keeps the unsigned value from wrapping: 30 HP hit
    // for 50 gives 30 - 30 = 0, not a number near four billion.
    table->SetBtlCharaHp(chara.dataHandle, hp - std::min(hp, amount));
}

void AddHpRawOf(const BtlCharaWork& chara, uint32_t amount) {
    CBtlCharaDataTable* table = SlotTableOf(chara);
    if (table == nullptr || amount == 0) return;
    const uint32_t hp = table->GetBtlCharaData(chara.dataHandle)->curHp;
    // The sum is made in 64 bits and capped at the 32-bit limit, so a huge gain cannot wrap round
    // to a low HP value. The character's own maximum is left to the table.
    table->SetBtlCharaHp(chara.dataHandle, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{hp} + amount, UINT32_MAX)));
}

uint32_t HealBtlChara(const BtlCharaWork& chara, float amount, bool raw) {
    CBtlCharaDataTable* table = SlotTableOf(chara);
    // The negated comparison refuses NaN together with 0 and negative amounts; a test for amount
    // <= 0 would let NaN through.
    if (table == nullptr || !(amount > 0.0f)) return 0;
    const BtlCharaData& data = *table->GetBtlCharaData(chara.dataHandle);
    const float scaled = raw ? amount : amount * data.totals.healRate;
    // The fraction is dropped first and the floor of 1 applied afterwards: 10 at a heal rate of
    // 1.25 gives 12.5 and heals 12, while 0.4 truncates to 0 and heals 1.
    const uint32_t heal = std::max(varo::TruncToU32(scaled), 1u);
    table->SetBtlCharaHp(chara.dataHandle, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{data.curHp} + heal, UINT32_MAX)));
    // This is the heal asked for, not the HP gained: a character 5 below its maximum who is healed
    // for 20 still answers 20.
    return heal;
}

void SetBtlCharaHpValue(const BtlCharaWork& chara, uint32_t hp) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->SetBtlCharaHp(chara.dataHandle, hp);
}

void SetBtlCharaMpValue(const BtlCharaWork& chara, float mp) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->SetMp(chara.dataHandle, mp);
}

void ClearBtlCharaMp(const BtlCharaWork& chara) {
    if (CBtlCharaDataTable* table = SlotTableOf(chara)) table->SetMp(chara.dataHandle, 0.0f);
}

float GetPassive3000Timer(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? data->passive3000Timer : 0.0f;
}

bool IsPassive3000Active(const BtlCharaWork& chara) {
    return GetPassive3000Timer(chara) > 0.0f;
}

// An answer of 0 can mean that there is no record, while an unset tuning byte reads 255, so the
// two must not be treated alike.
uint8_t GetAiTuningByteA(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? static_cast<uint8_t>(data->aiTuning.bytes[0]) : uint8_t{0};
}

uint8_t GetAiTuningByteB(const BtlCharaWork& chara) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    return data != nullptr ? static_cast<uint8_t>(data->aiTuning.bytes[1]) : uint8_t{0};
}

// The slot's dead mark settles the answer before the model is looked at, so a dead character
// counts even when its model is gone. A living one without a model or an action counts as
// standing. The dying mark is not consulted.
bool IsBtlCharaDownOrDead(const BtlCharaWork& chara) {
    if (chara.dead != 0) return true;
    varo::CObject* model = GetBtlCmdOwnerModel(chara);
    const CCharaAction* action = model != nullptr ? FindCharaAction(model) : nullptr;
    return action != nullptr && action->IsDown();
}

// The range is an upright cylinder around the field object, with its edges included. The blocked
// mark tested here is the one UpdateBtlCharaHold writes, so the answer follows the last upkeep.
bool IsInFunyaAbsorbRange(const BtlCharaWork& chara, const float (&point)[3]) {
    if (chara.funyaAbsorbOn == 0 || chara.funyaAbsorbBlocked != 0) return false;
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return false;
    const varo::TVector3& at = object->position;
    if (std::fabs(point[1] - at.y) > chara.funyaAbsorbHeight) return false;
    const float dx = point[0] - at.x;
    const float dz = point[2] - at.z;
    // Comparing squares gives the distance test without a square root: with a range of 5, a point
    // 3 off in x and 4 off in z gives 25 <= 25 and is inside.
    return dx * dx + dz * dz <= chara.funyaAbsorbRange * chara.funyaAbsorbRange;
}

void SetFunyaAbsorbEnabled(BtlCharaWork& chara, bool on) {
    chara.funyaAbsorbOn = on ? 1 : 0;
}

void AddFunyaAbsorbTime(BtlCharaWork& chara, float dt) {
    chara.funyaAbsorbTime += dt;
}

// Leaves funyaAbsorbOn as it is, so a reset does not switch the absorb range off.
void ResetFunyaAbsorb(BtlCharaWork& chara) {
    chara.funyaAbsorbReset = 1;
    chara.funyaAbsorbTime = 0.0f;
    chara.funyaAbsorbValue = 0.0f;
}

// Without a field object the stored handle is left alone; past that point it is overwritten even
// when the popup is refused, and then becomes 0.
bool ShowBtlCharaPopup(BtlCharaWork& chara, uint32_t id, int32_t value) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return false;
    BattlePopupRequest request;
    request.target = object->handle;
    request.extraId = id;
    request.value = value;
    chara.popupHandle = AddBattlePopup(kPopupBalloon, request).value;
    return chara.popupHandle != 0;
}

void EndBtlCharaPopup(BtlCharaWork& chara) {
    const SlotHandle handle{chara.popupHandle};
    // The slot's handle is not cleared after the dismissal, so a later call depends on this lookup
    // to notice that the popup is gone.
    if (chara.popupHandle != 0 && FindBattlePopup(GetBattlePopupTable(), handle) != nullptr) DismissBattlePopup(handle);
}

uint32_t ForwardHitToCmdEffect(varo::CObject* object, const BTL_HIT_INFO& hit, uint32_t (&out)[3], uint8_t phase,
                               uint32_t cmdHandle) {
    // Cleared before the early exit, so a caller does not read old values after a refused hit.
    out[0] = out[1] = out[2] = 0;
    CBattleManager* manager = GetBattleManager();
    CBattleCmdEffParam* param = manager != nullptr ? FindOrAddCmdEffParam(object) : nullptr;
    if (param == nullptr) return 0;
    param->m_hitParam = hit.hitParam;
    for (uint32_t i = 0; i < 3; ++i) param->m_hitPos[i] = hit.contactPoint[i];
    param->m_hitKind = hit.targetKind;
    param->m_owner = hit.attacker;
    param->m_target = BTL_CMD_TARGET{hit.targetId, hit.targetSub, hit.targetKind, 0};
    param->m_phase = phase;
    param->m_cmdHandle = cmdHandle;
    // An id already in the parameter is kept; only a parameter with id 0 takes the one of the hit.
    if (param->m_cmdId == 0) param->m_cmdId = hit.cmdId;
    // The parameter is handed to the event here, so the hit data must be in it by now; m_eventObjs
    // is read back only afterwards.
    const uint32_t made = OnCmdEventHit(*manager, manager->GetCmdInfo(cmdHandle), param, object);
    out[0] = made;
    out[1] = param->m_eventObjs[0];
    out[2] = cmdHandle;
    return made;
}

// A command that no longer resolves gives phase 0, yet its handle is still passed on and can end
// up in out[2].
uint32_t ForwardHitToCmdEffectOf(varo::CObject* object, const BTL_HIT_INFO& hit, uint32_t (&out)[3]) {
    CBattleManager* manager = GetBattleManager();
    const BTL_CMD_INFO* cmd = manager != nullptr ? manager->GetCmdInfo(hit.cmdHandle) : nullptr;
    return ForwardHitToCmdEffect(object, hit, out, cmd != nullptr ? cmd->phase : uint8_t{0}, hit.cmdHandle);
}

// The whole value is replaced, data and popup handles included, so anything that needs them, such
// as EndBtlCharaPopup, must run first.
void ResetBtlCharaWork(BtlCharaWork& chara) {
    chara = BtlCharaWork{};
}

void ResetPartData(CBattleCharaPartData& part) {
    part = CBattleCharaPartData{};
}

}  // namespace vesk
