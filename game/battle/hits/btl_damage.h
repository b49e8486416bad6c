// The damage of one executed hit: the result record, the context the status-effect handlers get,
// the damage handlers ("BtlStEffHpDamage", "BtlStEffMpDamage", "BtlStFunyaAttack"), the
// difficulty rates, the guard tests and CalcBtlHitResult, which walks the hit's effect entries
// and then runs the fixed modifier chain. Nothing here changes a character; every float step on
// a damage number is truncated back to an integer at once, in the chain's order, saturating.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/fighters/status_effect_hooks.h"

namespace vesk {

class CBattleManager;
class CBattleCharaPartData;
struct BtlCharaWork;
struct BtlCharaData;
struct BtlHitParam;
struct BtlCmdSteffRecord;

struct BTL_DAMAGE_RESULT {
    int32_t hpDamage = 0;  // negative: HP gained
    int32_t mpDamage = 0;
    int32_t partDamage = 0;
    int32_t reactValue = 0;  // taken off the break gauge
    int32_t hpAbsorbRate = 0;
    int32_t mpAbsorbRate = 0;
    int32_t mpAbsorbRate2 = 0;
    uint8_t reactionClass = 0;
    uint8_t reactionMargin[2] = {};  // reaction levels 1-3 and 4-6
    uint32_t addStatusId = 0;
    float addStatusTime = 0.0f;
    float addStatusLevel = 0.0f;
    float addStatusTimeRate = 1.0f;
    uint32_t delStatusId = 0;
    uint32_t spare = 0;
    uint32_t spawnId = 0;
    uint32_t elementKey = 0;
    float elementRate = 0.0f;
    uint32_t addStatusMask[4] = {};
    uint32_t miasmaPartKey = 0;
    uint8_t byteFlagIndex = 0;
    uint8_t dodivStage = 0;
    uint8_t element = 6;
    uint8_t elementSub = 0;
    uint8_t reactionLevel = 0;  // 0 none, 1-3 flinches, 4 heavy
    uint8_t hpComputed = 0;  // a damage handler ran
    uint8_t knockdown = 0;
    uint8_t flagA = 0;
    uint8_t guarded = 0;
    uint8_t justGuarded = 0;
    uint8_t backAttack = 0;
    uint8_t revived = 0;
    uint8_t flagB = 0;
    uint8_t heal = 0;
    uint8_t critical = 0;
    uint8_t lethal = 0;
    uint8_t flagC = 0;
    uint8_t popup400 = 0;  // shown as popup bit 0x400
    uint8_t partBroken = 0;
    uint8_t reactThreshold = 0;
    uint8_t popup40 = 0;
    uint8_t popup80 = 0;
    uint8_t poisonTick = 0;
    uint8_t removeFunya = 0;
    uint8_t selfDestruct = 0;
    uint8_t spawn = 0;
    uint8_t guardStance = 0;
    uint8_t noReaction = 0;
    uint8_t altHitEffect = 0;
    uint8_t weakPoint = 0;
    uint8_t stealTried = 0;
    uint8_t stealHit = 0;
    uint8_t stunPopup = 0;
    uint8_t funyaNoKill = 0;  // the hit may not take the last HP
    uint8_t erase = 0;
    uint8_t byteFlag = 0;
    uint8_t guardCrush = 0;
    uint8_t reaction7 = 0;
    uint8_t forceHitEffect = 0;
    uint8_t down = 0;
    uint8_t specialState = 0;
    uint8_t specialTarget = 0;
    uint8_t specialHit = 0;
    uint8_t elementWeak = 0;
    uint8_t guardIgnored = 0;
    uint8_t funyaHit = 0;
    uint8_t selfDestructDelay = 0;
    uint8_t eraseParam = 0;
    uint8_t fireTick = 0;
};

// What the damage reads of an executed hit record: the command, the hit object's model, the
// attacker (battle character handle), the target (id, part id, kind: 1 battle character, 2 Funya,
// 4 hitable object, 6 command object), a command-object target's battle character data, the
// Funya slot (1-5, 0 none) and the player-side source byte.
struct BTL_HIT_SUBJECT {
    uint32_t cmdHash = 0;
    uint32_t modelHandle = 0;
    uint32_t attacker = 0;
    uint32_t targetId = 0;
    uint32_t targetPartId = 0;
    uint32_t targetKind = 0;
    uint32_t cmdObjData = 0;
    int16_t funyaSlot = 0;
    uint8_t playerSource = 0;
};

// The subject of an executed hit record (its command id is the command's name hash).
BTL_HIT_SUBJECT MakeBtlHitSubject(const BTL_HIT_INFO& hit);

// What a status-effect handler is handed with the result.
struct BTL_STEFF_CONTEXT {
    const BTL_HIT_SUBJECT* hit = nullptr;
    BtlCharaWork* attacker = nullptr;
    BtlCharaWork* target = nullptr;
    BtlCharaData* targetData = nullptr;
    BtlCharaData* attackerData = nullptr;
    CBattleCharaPartData* part = nullptr;  // the hit part, none for a hit on the body
    const BtlHitParam* block = nullptr;
    const BtlCmdSteffRecord* entry = nullptr;
    uint16_t index = 0;
    uint8_t partFlag = 0;
    uint8_t difficulty = 0;  // the difficulty option, 0-2
};

// An effect entry of a command record.
using BTL_STEFF_ENTRY = BtlCmdSteffRecord;
// The attack kind an effect entry carries: the first parameter's low byte for entries 1000 and
// 1022 (a float truncated), 0 for any other entry or none.
uint8_t GetAttackKind(const BTL_STEFF_ENTRY* entry);

// A typed entry parameter: signed (type 0), unsigned (1), float (2); any other type reads 0.
float ReadSteffParamFloat(const BtlCmdSteffRecord& entry, uint32_t index);
int32_t ReadSteffParamInt(const BtlCmdSteffRecord& entry, uint32_t index);

// A float step of the chain back to an integer: truncated toward zero, saturating at the 32-bit
// limits (NaN gives 0), so that an oversized product never turns into a heal.
int32_t TruncDamage(float value);
// percent % of amount, scaled by factor: worked out in double so that a whole percentage of a
// whole amount comes out exact (0.01 in single precision lies just below a hundredth, which made
// 10 % of 1,000 heal 99), then truncated and saturated as TruncDamage does.
int32_t PercentOfAmount(double amount, double percent, double factor = 1.0);

// The status-effect handler signature: (result, context) -> 1 when it ran.
int32_t BtlStEffHpDamage(void* result, const void* context);
int32_t BtlStEffMpDamage(void* result, const void* context);
int32_t BtlStFunyaAttack(void* result, const void* context);

// Difficulty rates (1.0 unless the difficulty is 1 or 2).
float GetDifficultyDamageRate(const BtlCharaWork* attacker, const BtlCharaWork* target, uint8_t difficulty);
float GetDifficultyElementRate(const BTL_STEFF_CONTEXT& context, uint8_t difficulty);

// The guard tests on the target's and attacker's field objects (positions and yaw).
bool IsGuardSuccess(const BTL_STEFF_CONTEXT& context);
bool IsBackAttackOnGuard(const BTL_STEFF_CONTEXT& context);
// The same on given positions and the target's yaw (radians): the pieces the tests share.
bool IsGuardFacing(const varo::TVector3& targetPos, float targetYaw, const varo::TVector3& attackerPos);
bool IsBehindTarget(const varo::TVector3& targetPos, float targetYaw, const varo::TVector3& attackerPos);

// The element rate of a hit for a target: the target's passive taken rate of the element x the
// attacker's passive damage-up rate x the resistance factor, which is 1.0 for no element (6),
// else (100 - the target's resistance to it) / 100. `resistFactor` takes that factor.
float CalcBtlElementRate(const BtlCharaData* attacker, const BtlCharaData* target, uint8_t element, bool critical,
                         float* resistFactor);

// The Funya rate set of a Funya slot: ten floats (power, damage, heal, one spare, six element
// rates), all 1.0 while Funya squads carry no rates.
struct FUNYA_SQUAD_RATES {
    float rates[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
FUNYA_SQUAD_RATES GetFunyaSquadRates(int32_t slot);

// Where the entry walk finds an effect id's handler: the loaded "BattleSteff" table's record of
// the id's low 16 bits unless a test installs its own. Null restores the table; returns the
// previous lookup.
using BtlSteffLookupFn = StatusEffectHook (*)(uint32_t effectId);
BtlSteffLookupFn SetBtlSteffLookup(BtlSteffLookupFn lookup);
// The handler the entry walk would run for an effect id (null when it has none).
StatusEffectHook LookupBtlSteffHandler(uint32_t effectId);

// The damage result of one executed hit. 1 when at least one effect handler ran; 0 (the result
// untouched but for the status slot fields) for a stale attacker-independent target, or when no
// handler ran.
uint8_t CalcBtlHitResult(CBattleManager& manager, BTL_DAMAGE_RESULT& result, const BTL_HIT_SUBJECT& hit,
                         const BtlHitParam& block);
uint8_t CalcBtlHitResult(CBattleManager& manager, BTL_DAMAGE_RESULT& result, const BTL_HIT_INFO_EXE& hit,
                         const BtlHitParam& block);

// The status set bit of a result's tried statuses.
inline void MarkBtlResultStatus(BTL_DAMAGE_RESULT& result, uint32_t id) {
    if (id < 128) result.addStatusMask[id >> 5] |= 1u << (id & 31);
}

}  // namespace vesk
