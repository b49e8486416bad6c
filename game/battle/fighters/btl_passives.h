// Passive skills in battle: a character's list of up to 32 passives (its own, its equipment's,
// those its statuses grant and one temporary) summed into the battle character data's three
// 25-cell layers and its passive totals, so the per-hit rules read plain fields; and the values
// that depend on the moment of an attack (element rates, damage-up rates, the weapon attack).
// Rows missing from the passive table leave entries empty and sums unchanged. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/save/access/passive_effects.h"

namespace vesk {

struct ITEM_STATUS;
struct PassiveEffectRecord;

// The battle code's form of a passive condition's context (passive_effects.h): the battle data of the acting character and of the one
// the condition looks at, the battle command in use (0: none) and the two bytes and the value.
struct PassiveBattleContext {
    const BtlCharaData* actor = nullptr;
    const BtlCharaData* other = nullptr;
    uint32_t commandId = 0;
    uint8_t byteA = 0;
    uint32_t value = 0;
    uint8_t byteB = 0;
};
// The test on an effect record: its condition type and threshold against the battle data, the
// running statuses read from the published battle character data.
bool IsPassiveConditionMet(const PassiveEffectRecord& effect, const PassiveBattleContext& ctx);

// What a sub-effect row adds where: its category (which sum takes it) and its second parameter.
uint32_t GetBtlPassiveCategory(const PassiveEffectRecord& effect);
int32_t GetBtlPassiveSecondParam(const PassiveEffectRecord& effect);

// Entries of source 1 and 2 rebuilt: the character's own passives (the four values kept after
// its stat layers), then each equipment slot's passives 0-2 (lock honoured); each id whose row
// exists takes the next entry.
void BuildPassiveList(BtlCharaData& data);
// The passive totals zeroed and summed from every category 2, 12 and 20 sub-effect, then the bonus
// record's values, then the +1.0 of the rates.
void SumPassiveTotals(BtlCharaData& data);
// Layer B zeroed, every category-1 sub-effect whose condition holds added to its cells, then 100
// added to cells 2-6.
void RecalcBtlCharaPassiveRates(BtlCharaData& data);
// Layer A zeroed, every category-0 sub-effect of a granted entry whose condition holds added.
void SumPassiveAdds(BtlCharaData& data);
// Layer C from the character's added-status record (its power sums and status set); the meal
// status's passives in entries 24-25 (the status's meal cleared when it is gone) and the support
// status's passive in entries 26-30 (a change of the support sets the slot up again). The
// added-status table calls the handle form whenever a record's derived data changes.
void RecalcBtlCharaStatusLayer(CBtlCharaDataTable& table, uint32_t id);
void RecalcBtlCharaStatusLayer(uint32_t dataHandle);
// The sums in their order: totals, rates, adds.
void ResumBtlPassives(BtlCharaData& data);

// The temporary passive of entry 31: false for id 0, a missing row or a taken entry.
bool AddTempPassive(BtlCharaData& data, uint32_t passiveId);
// Whether the piece in the character's main equipment slot (slot 0) is fully charged; false
// without one.
bool IsBtlCharaMainWeaponCharged(const BtlCharaData& data);
void RemoveTempPassive(BtlCharaData& data);

// A piece's passive for index 0-2: a cursed piece has its curse passive at 0, none at 1 and its
// passive 2 only without the content curse; a piece not cursed has passive 1 only when unlocked
// (or the lock is ignored). 0 for index 3 and above.
uint32_t GetItemPassiveId(const ITEM_STATUS& status, uint32_t index, bool ignoreLock);

// What an attack brings to the damage-up rate: its element (1-5), the scale a kind-116 value is
// multiplied by, the command and context values of the condition tests, its attribute mask with
// the bonus that mask gives, and whether the bonus record's rate applies.
struct BTL_PASSIVE_ATTACK {
    uint32_t element = 0;
    float scale = 1.0f;
    uint32_t cmdId = 0;
    uint8_t byteA = 0;
    uint32_t value = 0;
    uint8_t byteB = 0;
    int32_t attrMask = 0;
    float attrBonus = 0.0f;
    uint8_t useBonusRate = 0;
};
// The rate the character takes of element 1-5 from the other: (1 + element-specific category-17
// values/100) x (1 + general ones/100). 1.0 without a character.
float CalcElementTakenRate(const BtlCharaData* chara, const BtlCharaData* other, uint32_t element);
// 1 + the attacker's category-16 and -20 values/100 (element kinds only for the attack's element)
// + the attribute terms. 1.0 without an attacker.
float CalcDamageUpRate(const BtlCharaData* attacker, const BtlCharaData* target, const BTL_PASSIVE_ATTACK& attack);

// The weapon attack record of a command: rate, attack bonus, the weapon record's values, element,
// second code and ailment chance (the weapon record of the command's weapon kind).
struct BTL_WEAPON_ATTACK {
    float rate = 1.0f;
    int32_t attackBonus = 0;
    int32_t value = 0;
    int32_t second = 0;
    float chargeMultiplier = 1.0f;
    uint8_t element = 0;
    uint8_t secondCode = 8;
    uint8_t ailmentChance = 0;
    uint8_t charged = 0;
};
// Fills `out` and returns its attack bonus: category-3 kind 12 adds to the bonus and kind 16 to
// the rate (percent), weapon kinds 2-4 read weapon record 0 and 5-7 record 1, kind 8 has no weapon
// (bonus 0); the bonus adds stat 7 with its layers A and B. A fully charged main weapon gives its
// charged multiplier, and a kind-2 command spends the charge (back to its minimum).
int32_t CalcWeaponAttack(BtlCharaData& data, uint32_t cmdId, BTL_WEAPON_ATTACK& out);
// The three main weapons charge by rate x 0.0001 x (weapon charge bonus + 100) x amount, up to
// their maximum; nothing while the battle or the scripts stop weapon charging.
void ChargeWeapons(const BtlCharaData& data, float amount);

}  // namespace vesk
