// Accessors from a battle character slot to its battle character data: each follows the slot's
// data handle, and with an invalid or stale handle a reader answers 0 (false, null, 0.0) and a
// writer does nothing. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CBattleCharaPartData;
struct BTL_HIT_INFO;
struct BtlCharaData;
struct BtlCharaWork;
struct BTL_DODIV_SLOT;
struct BTL_SKILL_SLOT;

BtlCharaData* GetBtlCharaDataOf(const BtlCharaWork& chara);
// The handle of the character's record in the add-status table (its statuses are asked by it),
// 0 without battle data.
uint32_t GetBtlCharaStatusSlot(const BtlCharaWork& chara);
uint32_t GetBtlCharaMaxHp(const BtlCharaWork& chara);
uint32_t GetBtlCharaHp(const BtlCharaWork& chara);
uint32_t GetBtlCharaMaxMp(const BtlCharaWork& chara);
uint8_t GetBtlCharaLevel(const BtlCharaWork& chara);
// HP / max HP and MP / max MP; 0 when the maximum is 0.
float GetBtlCharaHpRate(const BtlCharaWork& chara);
float GetBtlCharaMpRate(const BtlCharaWork& chara);
// Experience / experience to the next level; 1.0 when nothing more is needed (and for no data).
float GetBtlCharaExpRate(const BtlCharaWork& chara);
uint32_t GetBtlCharaCurExp(const BtlCharaWork& chara);
uint32_t GetBtlCharaDropReward(const BtlCharaWork& chara);
uint32_t GetBtlCharaExpReward(const BtlCharaWork& chara);
// Skill and dodiv slots 0-3 (null or 0 for another).
uint32_t GetDodivCharges(const BtlCharaWork& chara, uint32_t slot);
const BTL_DODIV_SLOT* GetDodivSlotOf(const BtlCharaWork& chara, uint32_t slot);
const BTL_SKILL_SLOT* GetSkillSlotOf(const BtlCharaWork& chara, uint32_t slot);
uint32_t GetAddStatusHandle(const BtlCharaWork& chara);
// The slot's command flags; any set one keeps the golden ball from being picked up.
uint8_t GetBtlCharaCmdFlags(const BtlCharaWork& chara);

// The seconds the support passive "passive_3000" still runs, and whether it runs (above 0).
float GetPassive3000Timer(const BtlCharaWork& chara);
bool IsPassive3000Active(const BtlCharaWork& chara);
// The first two bytes of the record's AI tuning block (-1, read as 255, while unset).
uint8_t GetAiTuningByteA(const BtlCharaWork& chara);
uint8_t GetAiTuningByteB(const BtlCharaWork& chara);
// Dead, or knocked down (its action is a down, or a damage of stage 4). Needs no battle data.
bool IsBtlCharaDownOrDead(const BtlCharaWork& chara);
// Whether a point lies in the character's funya absorb range: the range is on and not blocked,
// the point is at most the absorb height above or below the character's field object and at most
// the absorb range from it across the ground. False without a field object.
bool IsInFunyaAbsorbRange(const BtlCharaWork& chara, const float (&point)[3]);
void SetFunyaAbsorbEnabled(BtlCharaWork& chara, bool on);
void AddFunyaAbsorbTime(BtlCharaWork& chara, float dt);
// The reset mark on, the absorb time and the second absorb value back to 0.
void ResetFunyaAbsorb(BtlCharaWork& chara);
// A balloon popup (kind 5) over the character's field object with the text id and value; the
// slot keeps its handle (0 when none could be shown). True when one was shown.
bool ShowBtlCharaPopup(BtlCharaWork& chara, uint32_t id, int32_t value);
// Ends the balloon the slot keeps while it is still shown.
void EndBtlCharaPopup(BtlCharaWork& chara);

// Hands a hit to a command effect object as its "OnEventHit": the object's command effect
// parameter (added when it has none) takes the hit's parameter block, contact point, target
// kind, attacker (its owner) and target, the effect phase and the calling command, and the
// effect's event hit objects are made. out: {objects made, the first of them, the command
// handle}. 0 (out zeroed) without an object or a battle.
uint32_t ForwardHitToCmdEffect(varo::CObject* object, const BTL_HIT_INFO& hit, uint32_t (&out)[3], uint8_t phase,
                               uint32_t cmdHandle);
// The same with the calling command of the hit record and that command's current phase (0 when
// the command is gone).
uint32_t ForwardHitToCmdEffectOf(varo::CObject* object, const BTL_HIT_INFO& hit, uint32_t (&out)[3]);

void GiveBtlCharaExp(const BtlCharaWork& chara, uint32_t amount);
void UseDodivChargeOf(const BtlCharaWork& chara, uint32_t slot);
void FillDodivChargesOf(const BtlCharaWork& chara, uint32_t slot);
// Charges = min(n, the slot's maximum); the new value (0 without the slot).
uint32_t SetDodivChargesOf(const BtlCharaWork& chara, uint32_t slot, uint32_t n);
void ResetDodivChargesOf(const BtlCharaWork& chara, uint32_t slot);
void StartSkillCooldownOf(const BtlCharaWork& chara, uint32_t slot);
void UpdateSkillTimersOf(const BtlCharaWork& chara, float dt);
// MP changes; a negative amount does nothing.
void ConsumeMpAlwaysOf(const BtlCharaWork& chara, float amount);
void ConsumeMpOf(const BtlCharaWork& chara, float amount);
void RecoverMpOf(const BtlCharaWork& chara, float amount, uint32_t kind);
void AddMpOf(const BtlCharaWork& chara, float amount);
float AddMpOf0(const BtlCharaWork& chara, float amount);
// HP changes: damage that gains MP, raw damage that never goes below 0 (nothing while the
// battle's no-damage flag is set) and a raw gain within the maximum.
void DamageHpOf(const BtlCharaWork& chara, uint32_t amount);
void DamageHpRawOf(const BtlCharaWork& chara, uint32_t amount);
void AddHpRawOf(const BtlCharaWork& chara, uint32_t amount);
// Heals (int)amount when raw, else (int)(amount x the heal rate), at least 1 either way; the
// amount healed (0 for an amount of 0 or no data).
uint32_t HealBtlChara(const BtlCharaWork& chara, float amount, bool raw);
void SetBtlCharaHpValue(const BtlCharaWork& chara, uint32_t hp);
void SetBtlCharaMpValue(const BtlCharaWork& chara, float mp);
void ClearBtlCharaMp(const BtlCharaWork& chara);
// The slot back to its defaults (the member defaults of BtlCharaWork: zero, the timer handles
// invalid, the unknown distances and the HP floor -1): a free slot.
void ResetBtlCharaWork(BtlCharaWork& chara);
// A part entry back to its defaults (the member defaults of CBattleCharaPartData: zero, the
// damage rate 1.0, breakable, no mesh bits): a free entry.
void ResetPartData(CBattleCharaPartData& part);

}  // namespace vesk
