// The damage calculation of an executed hit: the damage handlers, the difficulty rates, the
// guard tests and the modifier chain of CalcBtlHitResult. Every multiplication on a damage
// number is single precision and truncated (saturating) right after, in the chain's order.
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/system/seam.h"
#include "game/save/access/play_counters.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/save/play_data.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_damage_detail {

using varo::operator""_h;

// Only the low 16 bits of the id select the record. A missing root, an unloaded table, an unknown
// id and a record without a handler all give null, which CalcBtlHitResult treats as an entry to
// skip.
StatusEffectHook FindDataSteffHandler(uint32_t effectId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleSteff* table = root != nullptr ? root->GetTable<GDSBattleSteff>(GameDataSlot::BattleSteff) : nullptr;
    if (table == nullptr || !table->IsLoaded()) return nullptr;
    const StatusEffectRecord* record = table->FindBattleSteffRecord(static_cast<uint16_t>(effectId & 0xFFFFu));
    return record != nullptr ? record->handler : nullptr;
}

// Holds a callable function at all times: it starts on the data table lookup, and
// SetBtlSteffLookup turns null back into that default. The calls through it therefore make no null
// test.
BtlSteffLookupFn g_steffLookup = &FindDataSteffHandler;

// Null data, a missing table and slot 0 all read as "status not held", so callers may pass the
// data of a character that has none.
bool TargetHasStatus(const BtlCharaData* data, int32_t statusId) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 &&
           table->HasStatus(data->addStatusSlot, statusId);
}

// Without play data the difficulty is 0, for which both difficulty rate functions return 1.0.
uint8_t CurrentDifficulty() {
    const CGDDPlayData* play = GetPlayData();
    return play != nullptr ? play->m_Permanent.m_GameDifficulty : 0;
}

// The fallback of 0.5 is the neutral draw: DamageRandomFactor turns it into (0.5 * 2 - 1) = 0
// percent of spread, a factor of exactly 1.0.
float RandUnit() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.5f;
}

// Without a random channel the roll is 100, so a hit then turns critical by chance only when its
// chance is 100 or more.
uint32_t RandPercentRoll() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->Rand(101) : 100u;
}

// False for null, which callers rely on: an attack without an attacker counts as not coming from
// an enemy.
bool IsEnemy(const BtlCharaWork* chara) {
    return chara != nullptr && (chara->sideFlags & kBtlSideEnemyMask) != 0;
}
bool IsPartySide(const BtlCharaWork* chara) {
    return chara != nullptr && (chara->sideFlags & kBtlSidePartyMask) != 0;
}
bool IsBossOrMidRank(const BtlCharaWork* chara) {
    return chara != nullptr && (chara->sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0;
}

uint8_t AttackKind(const BtlHitParam& block) {
    return block.kinds.attackKind;
}


// What a struck part does to the numbers: armour parts take no part damage and never break,
// scaling parts let a share of the body damage through, and a hit that would empty the part
// breaks it only when its break conditions pass (a target under status 10, 9 or 56 keeps 1 HP
// on the part instead).
void ApplyDamagePartRules(BTL_DAMAGE_RESULT& r, BtlCharaWork& target, const BtlCharaData* data,
                          CBattleCharaPartData& part) {
    bool mayBreak = true;
    // An armour part that is also the main part does not enter this branch, so it can still scale
    // the body damage and break.
    if ((part.partFlags & kBtlPartArmour) != 0 && part.mainPart == 0) {
        r.partDamage = 0;
        mayBreak = false;
    } else if ((part.partFlags & kBtlPartScalesDamage) != 0) {
        r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * part.damageRate);
    }
    // The body damage is raised to at least 1 here, after the part's own rate: 3 at a rate of 0.25
    // truncates to 0 and lands as 1.
    if (r.hpDamage < 1) r.hpDamage = 1;
    r.partDamage = TruncDamage(static_cast<float>(r.partDamage) * GetPartElementDamageRate(part, r.element));
    // A part that is already broken can break again only with the rebreak flag; breakable must be
    // set in either case.
    mayBreak = mayBreak && part.breakable != 0 && (part.broken == 0 || (part.partFlags & kBtlPartRebreaks) != 0);
    // Replaces the calculated number whatever its size, so the part's HP works as a count of hits.
    if ((part.partFlags & kBtlPartOneAtATime) != 0) r.partDamage = 1;
    // Past this point the hit would empty a breakable part of a living target. A part with 50 HP
    // that takes 49 returns here, one that takes 50 goes on.
    if (target.dead != 0 || target.dying != 0 || !mayBreak || r.partDamage < part.hp ||
        (part.partFlags & kBtlPartNoDamageBreak) != 0) {
        return;
    }
    if (TargetHasStatus(data, 10) || TargetHasStatus(data, 9) || TargetHasStatus(data, 56)) {
        // With 50 HP left on the part and 80 damage, the part takes 49 and partBroken stays as it
        // was.
        r.partDamage = part.hp - 1;
    } else {
        r.partBroken = CheckCharaPartConditions(target, part, kBtlPartBreakConditions) ? 1 : 0;
    }
}

// The armoured boss of "para_cb00320": while it holds status 59 only its special shots get
// through, and a special shot on its main part (or in that state) lands as a weak-point hit.
void ApplySpecialShotRule(BTL_DAMAGE_RESULT& r, const BTL_HIT_SUBJECT& hit, const BTL_STEFF_CONTEXT& c,
                          const BTL_HIT_ATTR* attr) {
    if (c.targetData == nullptr) return;
    const uint32_t param = c.targetData->paramHash;
    if (param != "para_cb00320"_h && param != "para_cb00320_boss"_h) return;
    r.specialTarget = 1;
    const bool specialShot = hit.cmdHash == "sp_fac_cb00320_01"_h || hit.cmdHash == "co00040_shot01"_h;
    // A part counts as struck only while it is active or always active, the same test
    // CalcBtlHitResult makes before it applies the part rules.
    const bool mainPartHit =
        c.part != nullptr && (c.part->active != 0 || c.part->alwaysActive != 0) && c.part->mainPart != 0;
    if (TargetHasStatus(c.targetData, 59)) {
        r.specialState = 1;
        if (!specialShot) {
            // The caller has already settled damage, reaction and lethality, so each of them has
            // to be taken back here. Guarded and noReaction then present the blow as a block.
            r.hpDamage = 0;
            r.mpDamage = 0;
            r.partDamage = 0;
            r.reactValue = 0;
            for (uint8_t& margin : r.reactionMargin) margin = 0;
            r.reactionLevel = 0;
            r.addStatusId = 0;
            r.delStatusId = 0;
            r.knockdown = 0;
            r.critical = 0;
            r.lethal = 0;
            r.guarded = 1;
            r.noReaction = 1;
        }
    }
    if (specialShot && (mainPartHit || r.specialState != 0)) {
        // The multiplier comes from the attribute and scales both numbers: 200 damage at a
        // multiplier of 3 becomes 600. Without an attribute it is 0.
        const float multiplier = attr != nullptr ? static_cast<float>(attr->damageMultiplier) : 0.0f;
        r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * multiplier);
        r.partDamage = TruncDamage(static_cast<float>(r.partDamage) * multiplier);
        r.critical = 1;
        r.specialHit = 1;
        r.elementWeak = 1;
        // While the entry "status_cb0320_ground" is held the shot keeps its multiplied damage and
        // its weak-point flags, but is not shown as a critical.
        const BtlAddStatusTable* table = GetBtlAddStatusTable();
        if (table != nullptr && c.targetData->addStatusSlot != 0 &&
            table->HasStatusEntry(c.targetData->addStatusSlot, "status_cb0320_ground"_h)) {
            r.critical = 0;
        }
    }
    // Passes on the phase group of a main part that this hit broke; it depends on
    // ApplyDamagePartRules having set partBroken earlier.
    if (r.partBroken != 0 && mainPartHit) r.byteFlagIndex = c.part->phaseGroup;
}

}  // namespace btl_damage_detail

using namespace btl_damage_detail;

// Looks at the one entry it is given, so a caller passing block.steffs learns the kind of the
// first entry. Only effects 1000 and 1022 carry a kind, in the low byte of parameter 0; null or
// another effect gives 0.
uint8_t GetAttackKind(const BTL_STEFF_ENTRY* entry) {
    if (entry == nullptr || (entry->steffId != 1000 && entry->steffId != 1022)) return 0;
    return static_cast<uint8_t>(ReadSteffParamInt(*entry, 0) & 0xFF);
}

// Returns the lookup that was in place so a caller can put it back afterwards; null restores the
// data table lookup.
BtlSteffLookupFn SetBtlSteffLookup(BtlSteffLookupFn lookup) {
    BtlSteffLookupFn previous = g_steffLookup;
    g_steffLookup = lookup != nullptr ? lookup : &FindDataSteffHandler;
    return previous;
}

StatusEffectHook LookupBtlSteffHandler(uint32_t effectId) {
    return g_steffLookup(effectId);
}

// Converts toward zero, so 12.9 gives 12 and -12.9 gives -12. The range is tested first because
// converting a float that does not fit an int32 is undefined; NaN becomes 0.
int32_t TruncDamage(float value) {
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31, so every value from it upward saturates.
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return varo::TruncToI32(value);
}

// Works in double, unlike the damage chain, and divides by 100 last: an amount of 250 at 30
// percent with a factor of 1.5 is 112.5 and returns 112. NaN gives 0 and values out of range
// saturate.
int32_t PercentOfAmount(double amount, double percent, double factor) {
    const double value = amount * percent * factor / 100.0;
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(std::trunc(value));
}

// The parameter's type says how its 32 bits are read: 0 signed, 1 unsigned, 2 float. A slot out of
// range or another type reads as 0. Stored bits of -1 under type 1 become about 4.29 billion here.
float ReadSteffParamFloat(const BtlCmdSteffRecord& entry, uint32_t index) {
    if (index >= kBtlSteffParamSlots) return 0.0f;
    const BtlCmdParam& p = entry.params[index];
    switch (p.type) {
    case 0: return static_cast<float>(p.i);
    case 1: return static_cast<float>(static_cast<uint32_t>(p.i));
    case 2: return p.f;
    default: return 0.0f;
    }
}

// Type 1 returns the raw bits, so an unsigned value above INT32_MAX comes out negative, unlike in
// ReadSteffParamFloat. A float parameter is truncated and saturated.
int32_t ReadSteffParamInt(const BtlCmdSteffRecord& entry, uint32_t index) {
    if (index >= kBtlSteffParamSlots) return 0;
    const BtlCmdParam& p = entry.params[index];
    switch (p.type) {
    case 0: return p.i;
    case 1: return p.i;
    case 2: return TruncDamage(p.f);
    default: return 0;
    }
}

// Slots outside 1 to 5 never reach the provider and keep the default set.
FUNYA_SQUAD_RATES GetFunyaSquadRates(int32_t slot) {
    FUNYA_SQUAD_RATES set;
    const IFunyaSquadLeaders* funya = slot >= 1 && slot <= 5 ? Seam<IFunyaSquadLeaders>::Get() : nullptr;
    // A failed read may have filled part of the array, so the whole set goes back to its defaults
    // instead of keeping a mixture.
    if (funya != nullptr && !funya->GetSquadRates(static_cast<int16_t>(slot), set.rates)) set = FUNYA_SQUAD_RATES{};
    return set;
}

// Returns the product of the passives of both sides and the resistance. The resistance share also
// goes out through resistFactor, because the caller judges weakness and the minimum damage by it
// alone. The unnamed bool has no influence.
float CalcBtlElementRate(const BtlCharaData* attacker, const BtlCharaData* target, uint8_t element, bool,
                         float* resistFactor) {
    float resist = 1.0f;
    if (target != nullptr && element < 6) {
        const int32_t resistance = CalcBtlCharaElementResist(*target, element);
        // A resistance of 30 gives 0.7, one of -50 gives 1.5 (a weakness), 100 gives 0 and
        // anything above 100 turns the factor negative. Elements from 6 up skip this and keep 1.0.
        resist = static_cast<float>(100 - resistance) / 100.0f;
    }
    if (resistFactor != nullptr) *resistFactor = resist;
    // The passives of both sides: what the target takes of the element, what the attacker adds.
    BTL_PASSIVE_ATTACK attack;
    attack.element = element;
    return CalcElementTakenRate(target, attacker, element) * CalcDamageUpRate(attacker, target, attack) * resist;
}

// Picks one rate by the direction of the attack, then by rank. Miasma is tested before boss or mid
// rank, so a boss with miasma uses the miasma rate. Pairs on the same side and difficulties other
// than 1 and 2 give 1.0.
float GetDifficultyDamageRate(const BtlCharaWork* attacker, const BtlCharaWork* target, uint8_t d) {
    if (d != 1 && d != 2) return 1.0f;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    // A null attacker passes the first test, so damage without an owner is also scaled when it
    // lands on an enemy.
    if (!IsEnemy(attacker) && IsEnemy(target)) {
        if (target->miasma != 0) return g.diffLV_EnemyDamageRateMiasma[d];
        if (IsBossOrMidRank(target)) return g.diffLV_EnemyDamageRateBoss[d];
        return g.diffLV_EnemyDamageRate[d];
    }
    if (IsEnemy(attacker) && target != nullptr && (target->sideFlags & 0x0Bu) != 0) {
        const bool player = (target->sideFlags & kBtlSideControlled) != 0;
        if (attacker->miasma != 0) return player ? g.diffLV_PlayerDamageRateMiasma[d] : g.diffLV_PartyDamageRateMiasma[d];
        if (IsBossOrMidRank(attacker)) return player ? g.diffLV_PlayerDamageRateBoss[d] : g.diffLV_PartyDamageRateBoss[d];
        return player ? g.diffLV_PlayerDamageRate[d] : g.diffLV_PartyDamageRate[d];
    }
    // The controlled character carries side 4 alone; it counts as a party member here.
    if (IsEnemy(attacker) && target != nullptr && (target->sideFlags & kBtlSideControlled) != 0) {
        if (attacker->miasma != 0) return g.diffLV_PlayerDamageRateMiasma[d];
        if (IsBossOrMidRank(attacker)) return g.diffLV_PlayerDamageRateBoss[d];
        return g.diffLV_PlayerDamageRate[d];
    }
    return 1.0f;
}

// Applies to enemy attacks on targets that are not enemies. The element rate and the out-of-range
// rate multiply: 0.5 for the element and 0.5 for kind 2 or 4 give 0.25. BtlStEffHpDamage puts the
// result into its multiplier before the flat bonus is added.
float GetDifficultyElementRate(const BTL_STEFF_CONTEXT& c, uint8_t d) {
    if ((d != 1 && d != 2) || !IsEnemy(c.attacker) || c.target == nullptr || IsEnemy(c.target)) return 1.0f;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const bool miasma = c.attacker->miasma != 0;
    const bool boss = IsBossOrMidRank(c.attacker);
    float f = 1.0f;
    const BTL_HIT_ATTR* attr = c.block != nullptr ? c.block->attr : nullptr;
    // Element 6 means no element, so such an attack takes no element rate.
    if (attr != nullptr && attr->element != 6) {
        f = miasma ? g.diffLV_ElementDamageRateMiasma[d] : boss ? g.diffLV_ElementDamageRateBoss[d] : g.diffLV_ElementDamageRate[d];
    }
    const uint8_t kind = c.block != nullptr ? AttackKind(*c.block) : 0;
    if (kind == 2 || kind == 4) {
        f *= miasma ? g.diffLV_OutRangeDamageRateMiasma[d] : boss ? g.diffLV_OutRangeDamageRateBoss[d] : g.diffLV_OutRangeDamageRate[d];
    }
    return f;
}

// Measures the angle between the target's forward axis and the direction to the attacker. Height
// counts in the length but not in the dot product, so steep attacks widen the angle: an attacker
// one unit ahead and one unit up is at 45 degrees.
bool IsGuardFacing(const varo::TVector3& targetPos, float targetYaw, const varo::TVector3& attackerPos) {
    const float dx = attackerPos.x - targetPos.x;
    const float dz = attackerPos.z - targetPos.z;
    const float dy = attackerPos.y - targetPos.y;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Positions that coincide have no direction and would divide by zero. They count as faced here
    // and as not behind in IsBehindTarget, so both answers favour the guard.
    if (length <= 1e-6f) return true;
    // The facing is the local forward axis (0, 0, 1) turned by the yaw.
    const float fx = std::sin(targetYaw);
    const float fz = std::cos(targetYaw);
    float cosine = (fx * dx + fz * dz) / length;
    // Rounding can push the quotient slightly past 1, where acos returns NaN and the comparison
    // would fail for an attacker straight ahead.
    cosine = cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine;
    // The parameter is the full arc in degrees: 120 lets the guard hold up to 60 degrees to either
    // side.
    const float halfArc = GetBattleGlobalParam().guardSuccessAngle * 0.5f * 3.14159265f / 180.0f;
    return std::acos(cosine) <= halfArc;
}

// Here the direction runs from the attacker to the target, so a positive dot product means the
// attacker stands in the rear half. With yaw 0, a target at z 0 and an attacker at z -5, dz is 5
// and the answer is true; exactly beside the target it is false.
bool IsBehindTarget(const varo::TVector3& targetPos, float targetYaw, const varo::TVector3& attackerPos) {
    const float dx = targetPos.x - attackerPos.x;
    const float dy = targetPos.y - attackerPos.y;
    const float dz = targetPos.z - attackerPos.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= 1e-6f) return false;
    return (std::sin(targetYaw) * dx + std::cos(targetYaw) * dz) / length > 0.0f;
}

// Either an active guard or a guard stance qualifies. Both map objects are needed for the
// positions, so an attack without an attacker on the map is not guarded.
bool IsGuardSuccess(const BTL_STEFF_CONTEXT& c) {
    if (c.target == nullptr || (c.target->guarding == 0 && c.target->guardStance == 0)) return false;
    const MapObject* target = GetBtlCharaMapObject(c.target);
    const MapObject* attacker = GetBtlCharaMapObject(c.attacker);
    if (target == nullptr || attacker == nullptr) return false;
    return IsGuardFacing(target->position, target->rotation.y, attacker->position);
}

bool IsBackAttackOnGuard(const BTL_STEFF_CONTEXT& c) {
    // IsEnemy is false for null, so it must stay first: the reads of c.target after it depend on
    // that.
    if (!IsEnemy(c.target) || (c.target->guarding == 0 && c.target->guardStance == 0) || c.block == nullptr) return false;
    const BTL_HIT_ATTR* attr = c.block->attr;
    // These attacks do not count as back attacks on a guard: second kind 2, unguardable ones and,
    // on the next line, kind 1 with the no-guard-crush flag.
    if (c.block->kinds.secondKind == 2 || (attr != nullptr && attr->unguardable != 0)) return false;
    if (AttackKind(*c.block) == 1 && attr != nullptr && (attr->flags & kHitAttrNoGuardCrush) != 0) return false;
    const MapObject* target = GetBtlCharaMapObject(c.target);
    const MapObject* attacker = GetBtlCharaMapObject(c.attacker);
    if (target == nullptr || attacker == nullptr) return false;
    return IsBehindTarget(target->position, target->rotation.y, attacker->position);
}

namespace btl_damage_detail {

// The attack power of a damage kind.
float DamageAttackPower(const BtlHitParam& block, int32_t kind) {
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    // Funya hits ignore the damage kind and grow with level. At level 20 with damageCoeff7 2,
    // damageCoeff6 10 and funyaPower 50, the power is (40 + 10) * 50 * 0.01 = 25.
    if (AttackKind(block) == 26 || block.funyaFlag != 0) {
        return (static_cast<float>(block.level) * g.damageCoeff7 + g.damageCoeff6) * static_cast<float>(block.funyaPower) *
               0.01f;
    }
    switch (kind) {
    case 2: return static_cast<float>(block.magicPower);
    // Kind 3 averages both powers. Kind 5 has no case and falls to physical power, although
    // BtlStEffHpDamage sets it against stat 6 as it does kind 2.
    case 3: return (static_cast<float>(block.physPower) + static_cast<float>(block.magicPower)) * 0.5f;
    case 4: return static_cast<float>(block.thirdPower);
    default: return static_cast<float>(block.physPower);
    }
}

// Spreads evenly around 1.0: with damageRandomPercent 10, a draw of 0.75 gives 0.5 * 10 / 100 + 1
// = 1.05.
float DamageRandomFactor() {
    const float u = RandUnit();
    return (u * 2.0f - 1.0f) * static_cast<float>(GetBattleGlobalParam().damageRandomPercent) / 100.0f + 1.0f;
}

bool IsLabyrinthTarget(uint32_t paramHash) {
    return paramHash == "para_ce20001_labyrinth"_h || paramHash == "para_ce20002_labyrinth"_h ||
           paramHash == "para_ce20003_labyrinth"_h || paramHash == 0x12FE4389u;
}

}  // namespace btl_damage_detail

// Handler that turns attack power, defence and level into HP damage. It adds to r, so several
// damage entries in one block accumulate. Guard, target resistance and critical multiplier are
// left to CalcBtlHitResult, which applies them once to the sum.
int32_t BtlStEffHpDamage(void* resultPtr, const void* contextPtr) {
    if (resultPtr == nullptr || contextPtr == nullptr) return 0;
    BTL_DAMAGE_RESULT& r = *static_cast<BTL_DAMAGE_RESULT*>(resultPtr);
    const BTL_STEFF_CONTEXT& c = *static_cast<const BTL_STEFF_CONTEXT*>(contextPtr);
    if (c.block == nullptr || c.entry == nullptr) return 0;
    const BtlHitParam& block = *c.block;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const int32_t kind = ReadSteffParamInt(*c.entry, 0);
    const float rate = ReadSteffParamFloat(*c.entry, 1);
    const int32_t criticalClass = ReadSteffParamInt(*c.entry, 2);

    const float a = DamageAttackPower(block, kind);
    // attackAdd comes after the rates, so difficulty does not scale it: 0.5 * 2.0 * 1.0 + 0.25
    // gives 1.25.
    const float m = GetDifficultyElementRate(c, c.difficulty) * rate * block.attackRate + block.attackAdd;
    // A critical class outside 0 to 5 contributes nothing, but the block's bonus still counts.
    int32_t chance = (criticalClass >= 0 && criticalClass < 6 ? static_cast<int32_t>(g.criticalParam[criticalClass]) : 0) +
                     block.criticalBonus;
    float d = 0.0f;
    if (c.targetData != nullptr) {
        d = static_cast<float>(kind == 2 || kind == 5 ? CalcBtlCharaStat6(*c.targetData) : CalcBtlCharaStat5(*c.targetData));
    }
    // Defence is raised to at least 1 before its coefficient, so a target without data still
    // subtracts damageCoeff2.
    d = (d > 1.0f ? d : 1.0f) * g.damageCoeff2;
    const float level = static_cast<float>(block.level);
    const float targetLevel = c.targetData != nullptr ? static_cast<float>(c.targetData->level) : 0.0f;
    float b;
    // The first formula compares levels: power 100, damageCoeff1 2 and d 50 give 150, and two
    // levels of advantage at damageCoeff3 0.1 make it 180 before m. The second lets the attacker's
    // level raise the power and ignores the target's level.
    if (g.isNewDamageCalc == 0) {
        b = a * g.damageCoeff1 - d;
        b = (b > 0.0f ? b : 0.0f) * ((level - targetLevel) * g.damageCoeff3 + 1.0f) * m;
    } else {
        b = (level * 0.01f / g.damageCoeff1 + 1.0f) * a - d;
        b = b * m * g.damageCoeff3;
    }
    // The floor is 3 percent of the attack power and at least 1: power 500 gives 15, power 20
    // gives 1. The negated comparison also catches NaN.
    if (!(b > a * 0.03f)) b = a * 0.03f > 1.0f ? a * 0.03f : 1.0f;
    // This draw comes before the critical roll on the same random channel; swapping them would
    // change the results of a given random sequence.
    const float randomFactor = DamageRandomFactor();
    // The spread comes after the floor, so a floor of 1 can still truncate to 0; the chain later
    // lifts it back to 1 unless the element is fully resisted.
    b = b * randomFactor * block.finalRate;
    if (c.targetData != nullptr && IsLabyrinthTarget(c.targetData->paramHash) && AttackKind(block) == 2 &&
        block.kinds.secondKind == 1) {
        b *= 0.5f;
    }
    // Each entry's contribution is truncated before it is added, so fractions of separate entries
    // do not add up.
    r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) + static_cast<float>(TruncDamage(b)));
    // An active part without its own defence takes the same number.
    if (c.part != nullptr && (c.part->active != 0 || c.part->alwaysActive != 0)) {
        r.partDamage = TruncDamage(static_cast<float>(r.partDamage) + static_cast<float>(TruncDamage(b)));
    }
    // Sends the hit through the damage path of CalcBtlHitResult instead of the reaction-only one.
    r.hpComputed = 1;
    r.element = block.element;
    // The element is settled in rising priority: the block's, then the attribute's unless it is 6,
    // then the attacker's lowest set enchantment. With enchantments 2 and 4 both set, 2 wins.
    if (block.attr != nullptr && block.attr->element != 6) r.element = block.attr->element;
    r.elementSub = block.attr != nullptr ? block.attr->elementSub : 0;
    if (c.attacker != nullptr) {
        for (uint8_t e = 0; e < 6; ++e) {
            if (c.attacker->enchant[e] != 0) {
                r.element = e;
                break;
            }
        }
    }
    r.elementKey = block.elementKey;
    r.elementRate = block.elementRate;
    if (block.attr != nullptr) {
        if (block.attr->unguardable == 0 && c.target != nullptr) {
            // This copies the bare stance. For a guardable hit that is not a back attack, the
            // damage path replaces guarded with the result of the facing test.
            r.guarded = c.target->guarding;
            r.guardStance = c.target->guardStance;
        } else if (block.attr->unguardable != 0 && c.target != nullptr) {
            r.guardIgnored = 1;
        }
        // An attribute value of 0 stands for 30, and every damage entry adds its share, so two
        // entries with 0 build 60 before any scaling.
        r.reactValue += block.attr->reactionValue != 0 ? block.attr->reactionValue : 30;
    }
    // The flag is set and not cleared, so one successful roll among several entries makes the
    // whole hit critical.
    if (chance >= static_cast<int32_t>(RandPercentRoll())) r.critical = 1;
    return 1;
}

// Takes a percentage of the target's maximum MP and then runs the HP handler on the same entry, so
// parameter 1 serves both as that percentage and as the HP rate. With 200 maximum MP, a value of
// 15 takes 30 MP. The MP number is assigned, not added.
int32_t BtlStEffMpDamage(void* resultPtr, const void* contextPtr) {
    if (resultPtr == nullptr || contextPtr == nullptr) return 0;
    BTL_DAMAGE_RESULT& r = *static_cast<BTL_DAMAGE_RESULT*>(resultPtr);
    const BTL_STEFF_CONTEXT& c = *static_cast<const BTL_STEFF_CONTEXT*>(contextPtr);
    if (c.entry == nullptr) return 0;
    const float maxMp = c.targetData != nullptr ? static_cast<float>(c.targetData->maxMp) : 0.0f;
    r.mpDamage = TruncDamage(maxMp * ReadSteffParamFloat(*c.entry, 1) * 0.01f);
    r.hpComputed = 1;
    return BtlStEffHpDamage(resultPtr, contextPtr);
}

// Handler for squad attacks. It leaves hpComputed alone, so without a damage entry beside it the
// hit takes the reaction-only path, where guard, difficulty and element steps do not touch its
// number.
int32_t BtlStFunyaAttack(void* resultPtr, const void* contextPtr) {
    if (resultPtr == nullptr || contextPtr == nullptr) return 0;
    BTL_DAMAGE_RESULT& r = *static_cast<BTL_DAMAGE_RESULT*>(resultPtr);
    const BTL_STEFF_CONTEXT& c = *static_cast<const BTL_STEFF_CONTEXT*>(contextPtr);
    if (c.entry == nullptr || c.hit == nullptr || c.hit->funyaSlot < 1 || c.hit->funyaSlot > 5) return 0;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const int32_t kind = ReadSteffParamInt(*c.entry, 0);
    const float p1 = ReadSteffParamFloat(*c.entry, 1);
    const FUNYA_SQUAD_RATES set = GetFunyaSquadRates(c.hit->funyaSlot);
    // The slot's Funya power: the block carries it for Funya hits.
    const float s = c.block != nullptr ? static_cast<float>(c.block->funyaPower) : 0.0f;
    // The level is that of the controlled character, not the block's, and stays 1 when she or her
    // data cannot be found.
    float lv = 1.0f;
    if (CBattleManager* manager = GetBattleManager()) {
        if (const BtlCharaWork* player = manager->FindCharaBySide(kBtlSideControlled)) {
            const CBtlCharaDataTable* table = GetBtlCharaDataTable();
            const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(player->dataHandle) : nullptr;
            if (data != nullptr) lv = static_cast<float>(data->level);
        }
    }
    const float a = (lv * g.damageCoeff7 + g.damageCoeff6) * s * set.rates[0] * 0.01f;
    float d = c.targetData != nullptr ? static_cast<float>(kind == 2 ? CalcBtlCharaStat6(*c.targetData)
                                                                     : CalcBtlCharaStat5(*c.targetData))
                                      : 0.0f;
    d = d > 1.0f ? d : 1.0f;
    const float randomFactor = DamageRandomFactor();
    float damage;
    if (g.isNewDamageCalc == 0) {
        const float b = (lv / g.damageCoeff1 + 1.0f) * a * p1;
        // Here defence divides instead of subtracting: with damageCoeff2 100, a defence of 100
        // halves the damage and one of 300 quarters it. The result cannot turn negative through
        // defence, so this branch needs no floor.
        const float inv = 1.0f / (d + g.damageCoeff2);
        damage = b * (randomFactor * inv * g.damageCoeff2 * g.damageCoeff3);
    } else {
        float b = (lv * 0.01f / g.damageCoeff1 + 1.0f) * a;
        b = (b - d * g.damageCoeff2) * p1 * g.damageCoeff3;
        // Same floor as in BtlStEffHpDamage, needed because this formula subtracts the defence.
        if (!(b > a * 0.03f)) b = a * 0.03f > 1.0f ? a * 0.03f : 1.0f;
        damage = b * randomFactor;
    }
    // Entries 4 to 9 of the set are the rates of elements 0 to 5; element 6 would read past them
    // and keeps 1.0.
    const float elementRate = r.element < 6 ? set.rates[4 + r.element] : 1.0f;
    r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) +
                             static_cast<float>(TruncDamage(damage * 0.01f * set.rates[1] * elementRate)));
    r.forceHitEffect = 1;
    r.funyaNoKill = 1;
    // Tells the damage path that the squad's rates are already in the number, so they are not
    // multiplied in a second time.
    r.funyaHit = 1;
    r.element = 0;
    if (c.block != nullptr && c.block->attr != nullptr) {
        if (c.block->attr->element != 6) r.element = c.block->attr->element;
        r.elementSub = c.block->attr->elementSub;
    }
    if (kind == 2) r.altHitEffect = 1;
    // Squad hits cause no reaction from their own damage: level and class are cleared and
    // noReaction is raised.
    r.reactionLevel = 0;
    r.noReaction = 1;
    r.reactionClass = 0;
    return 1;
}

namespace btl_damage_detail {

BtlCharaData* DataOf(const BtlCharaWork* chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
}

// Reaction power and resistance of a hit: the attacker's stat 9 with the attribute's bonus, the
// target's stat 10 with its bonus.
void ReactionPowerPair(const BTL_STEFF_CONTEXT& c, int32_t& power, int32_t& resistance) {
    const int32_t bonus = c.block != nullptr && c.block->attr != nullptr ? c.block->attr->reactionPowerBonus : 0;
    // An attacker whose data is missing has power 0, while a hit with no attacker at all uses the
    // attribute's bonus alone.
    power = c.attackerData != nullptr ? CalcBtlCharaStat9Plus(*c.attackerData, bonus) : (c.attacker != nullptr ? 0 : bonus);
    resistance = c.targetData != nullptr && c.target != nullptr
                     ? CalcBtlCharaStat10WithBonus(*c.targetData, c.target->stat10Bonus)
                     : 0;
}

// Status 63 (armour) keeps a heavy reaction down to a flinch while the power does not pass the
// resistance plus the status's power.
bool ArmourHolds(const BtlCharaData* data, int32_t power, int32_t resistance) {
    // Passing this test proves that data is not null and its slot is set, which the next lines
    // rely on. With power 60, resistance 40 and armour 25 the status holds, since 60 is not above
    // 65.
    if (!TargetHasStatus(data, 63)) return false;
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    const float armour = table != nullptr ? table->GetStatusPowerSum(data->addStatusSlot, 63) : 0.0f;
    return static_cast<float>(power) <= static_cast<float>(resistance) + armour;
}

// Part damage, MP damage and status ids survive this, so callers that must drop them do it
// themselves. clearComputed also withdraws the mark that damage was calculated.
void ClearHitDamage(BTL_DAMAGE_RESULT& r, bool clearComputed) {
    r.hpDamage = 0;
    r.reactValue = 0;
    r.reactionLevel = 0;
    r.critical = 0;
    r.lethal = 0;
    if (clearComputed) r.hpComputed = 0;
}

bool IsDamageOverTime(uint32_t cmdHash) {
    return cmdHash == "poison_slip_damage"_h || cmdHash == "slip_damage_fire"_h || cmdHash == "slip_damage"_h ||
           cmdHash == "enemy_poison_slip_damage"_h || cmdHash == "slip_damage_area"_h;
}

}  // namespace btl_damage_detail

// Maps the collision's hit record to the calculation's input. The target's data handle travels as
// cmdObjData, which is read only when the target is not a battle character.
BTL_HIT_SUBJECT MakeBtlHitSubject(const BTL_HIT_INFO& hit) {
    BTL_HIT_SUBJECT subject;
    subject.cmdHash = hit.cmdId;
    subject.modelHandle = hit.attackerModel;
    subject.attacker = hit.attacker;
    subject.targetId = hit.targetId;
    subject.targetPartId = hit.targetSub;
    subject.targetKind = hit.targetKind;
    subject.cmdObjData = hit.targetData;
    subject.funyaSlot = hit.funyaSquad;
    subject.playerSource = hit.playerSource;
    return subject;
}

uint8_t CalcBtlHitResult(CBattleManager& manager, BTL_DAMAGE_RESULT& result, const BTL_HIT_INFO_EXE& hit,
                         const BtlHitParam& block) {
    return CalcBtlHitResult(manager, result, MakeBtlHitSubject(hit), block);
}

// Resolves the parties, runs the entry handlers to fill r, then applies the modifier chain and the
// tail. It returns 0 when the target or its data is missing or no handler ran. In the last case
// the status slot and part key may already be written to r.
uint8_t CalcBtlHitResult(CBattleManager& manager, BTL_DAMAGE_RESULT& r, const BTL_HIT_SUBJECT& hit,
                         const BtlHitParam& block) {
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    BTL_STEFF_CONTEXT c;
    c.hit = &hit;
    c.block = &block;
    c.difficulty = CurrentDifficulty();
    // 1. The parties.
    c.attacker = hit.attacker != 0 ? manager.GetChara(hit.attacker) : nullptr;
    c.attackerData = DataOf(c.attacker);
    if (hit.targetKind == kHitTargetChara) {
        c.target = hit.targetId != 0 ? manager.GetChara(hit.targetId) : nullptr;
        if (c.target == nullptr) return 0;
        c.targetData = DataOf(c.target);
    } else {
        CBtlCharaDataTable* table = GetBtlCharaDataTable();
        c.targetData = table != nullptr ? table->GetBtlCharaData(hit.cmdObjData) : nullptr;
    }
    if (c.targetData == nullptr) return 0;
    // 2. The hit part (battle characters only).
    if (c.target != nullptr) c.part = FindBtlHitPart(manager, *c.target, hit.targetPartId, &c.partFlag);
    BtlCharaWork* const attacker = c.attacker;
    BtlCharaWork* const target = c.target;
    const BTL_HIT_ATTR* attr = block.attr;
    // 0 stands for an attack without an attribute or without a reaction.
    const uint8_t attrLevel = attr != nullptr ? attr->reactionLevel : 0;

    // 3. Same side.
    bool sameSide;
    if (attacker != nullptr && target != nullptr) {
        // Compares party membership alone, so two characters outside the party also count as the
        // same side.
        sameSide = IsPartySide(attacker) == IsPartySide(target);
    } else {
        // Without an attacker, or against an object, there is no pair to compare. Only a squad or
        // player-owned source on a party member then counts as friendly.
        sameSide = target != nullptr && IsPartySide(target) && (hit.funyaSlot != 0 || hit.playerSource != 0);
    }
    const bool self = attacker != nullptr && attacker == target;

    // 4. The effect entries.
    bool ran = false;
    bool noStatusSlot = false;
    if (block.steffs != nullptr) {
        for (uint16_t i = 0; i < block.steffCount; ++i) {
            const BtlCmdSteffRecord& entry = block.steffs[i];
            if (entry.steffId == 0) continue;
            bool runs;
            // byteValue chooses who receives the entry: 8 everyone, 9 everyone but the attacker,
            // 3, 5 and 7 the opposing side. The rest need the same side, where 1 means the
            // attacker alone and 10 everyone but the attacker.
            switch (entry.byteValue) {
            case 9: runs = !self; break;
            case 8: runs = true; break;
            case 3: case 5: case 7: runs = !sameSide; break;
            default:
                if (entry.byteValue == 1 && hit.funyaSlot != 0) {
                    // This also changes the later entries and the status slot step: after it, an
                    // entry of value 3 no longer runs and the slot is skipped. The order of
                    // entries in the block therefore matters.
                    sameSide = true;
                    runs = true;
                } else {
                    runs = sameSide && (entry.byteValue != 1 || self) && (entry.byteValue != 10 || !self);
                }
                break;
            }
            if (!runs) continue;
            // Noted before the handler lookup, so an entry 1002 that applies to this target blocks
            // the status slot even when no handler is found.
            if (entry.steffId == 1002) noStatusSlot = true;
            const StatusEffectHook handler = g_steffLookup(static_cast<uint32_t>(entry.steffId));
            if (handler == nullptr) continue;
            c.entry = &entry;
            c.index = i;
            // The return value is ignored: calling a handler is enough to count the hit as
            // processed.
            handler(&r, &c);
            ran = true;
        }
    }
    // 5. The command's add-status slot.
    if (!noStatusSlot && !sameSide) ApplyBtlStatusSlot(r, c, block.statusSlot);
    // 6. A part hit names its part.
    if (c.partFlag != 0 && c.part != nullptr) r.miasmaPartKey = c.part->partId;
    if (!ran) return 0;

    // 7. Self-destruct.
    if (r.selfDestruct != 0) {
        r.lethal = 1;
        const BtlCharaData* own = c.attackerData;
        // The damage equals the attacker's remaining HP and passes by guard, resistance and
        // difficulty; only the tail can still change it.
        r.hpDamage = own != nullptr ? static_cast<int32_t>(own->curHp) : 0;
    } else if (r.hpComputed == 0) {
        // 8. Reaction only.
        if (target != nullptr && attr != nullptr && attrLevel > 0) {
            int32_t power = 0;
            int32_t resistance = 0;
            ReactionPowerPair(c, power, resistance);
            if (resistance <= power) {
                // Levels 1 to 3 write margin 0 and levels 4 to 6 margin 1, capped to fit a byte:
                // level 5 with power 80 against 50 stores 30 in margin 1. Level 7 has no slot and
                // raises reaction7 below.
                if (attrLevel < 7) r.reactionMargin[(attrLevel - 1) / 3] = static_cast<uint8_t>(std::min(power - resistance, 255));
                // Levels from 4 up collapse into 4, which armour may bring down to 1; what remains
                // at 4 becomes a knockdown and cancels the guard.
                r.reactionLevel = attrLevel < 4 ? attrLevel : 4;
                if (r.reactionLevel == 4 && ArmourHolds(c.targetData, power, resistance)) r.reactionLevel = 1;
                if (r.reactionLevel == 4) {
                    r.knockdown = 1;
                    r.guarded = 0;
                }
            }
            if (target->ignoreReactions != 0) r.reactionLevel = 0;
            if (attrLevel == 7) r.reaction7 = 1;
        }
    } else {
        // 9. The damage path.
        float resistFactor = 1.0f;
        // The loop runs once and exists for its breaks, which skip the rest of the chain but still
        // reach the tail.
        do {
            r.backAttack = target != nullptr && IsBackAttackOnGuard(c) ? 1 : 0;
            if (r.backAttack == 0 && (attr == nullptr || attr->unguardable == 0)) {
                // The normal rate combines the global and the target's own: 0.5 * 0.5 turns 200
                // into 50. A just guard replaces the product, so the target's own rate then has no
                // part in it.
                float rate = g.guardRate * c.targetData->guardRate;
                r.guarded = IsGuardSuccess(c) ? 1 : 0;
                if (r.guarded != 0) {
                    // The just guard needs an active guard no older than justGuardTime; a guard
                    // stance alone does not qualify.
                    if (target != nullptr && target->guarding != 0 && target->guardTime <= g.justGuardTime &&
                        GetBtlCharaMapObject(target) != nullptr) {
                        r.justGuarded = 1;
                        rate = g.justGuardRate;
                    }
                    r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * rate);
                } else if (target != nullptr && (target->sideFlags & 0x0Bu) != 0 && target->guarding != 0) {
                    r.guardIgnored = 1;
                }
            }
            if (block.forcedCritical != 0 || TargetHasStatus(c.targetData, 0)) r.critical = 1;
            const float elementRate = CalcBtlElementRate(c.attackerData, c.targetData, r.element, r.critical != 0, &resistFactor);
            r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * elementRate);
            // Weakness is judged by the resistance alone, so passives that raise the damage do not
            // mark it. Element 0 cannot be weak.
            if (r.element >= 1 && r.element <= 5 && resistFactor > 1.0f) r.elementWeak = 1;
            if (block.special != 0) r.specialHit = 1;
            r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * GetDifficultyDamageRate(attacker, target, c.difficulty));
            // For hits whose damage came from the ordinary handler; funyaHit means
            // BtlStFunyaAttack has already used these rates.
            if ((hit.funyaSlot != 0 || block.funyaFlag != 0) && r.funyaHit == 0) {
                const FUNYA_SQUAD_RATES set = GetFunyaSquadRates(hit.funyaSlot != 0 ? hit.funyaSlot : block.funyaSlot);
                // Element 6 (none) has no rate of its own in the set: it keeps 1.0.
                const float elementRate = r.element < 6 ? set.rates[4 + r.element] : 1.0f;
                r.hpDamage = TruncDamage(static_cast<float>(TruncDamage(static_cast<float>(r.hpDamage) * set.rates[1])) *
                                         elementRate);
            }
            // Party members other than the controlled character take this extra rate on top of the
            // difficulty rate.
            if (target != nullptr && (target->sideFlags & 0x0Bu) != 0 && (target->sideFlags & kBtlSideControlled) == 0) {
                r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * g.partyDamageRate);
            }
            // Rounding must not erase a hit, but a resistance of 100 or more may. This stands
            // before the critical and weak-point rates, so they work from at least 1 on such a
            // hit.
            if (r.hpDamage < 1 && resistFactor > 0.0f) r.hpDamage = 1;
            // Truncating at every step makes the order count: 3 at a rate of 0.5 becomes 1, and a
            // critical rate of 1.5 leaves it at 1, while a single product would give 2.
            if (r.critical != 0) r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * g.criticalDamageRate);
            if (r.weakPoint != 0) r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * g.weakPointDamageRate);
            if (block.scaleEnabled != 0) {
                // Keeps the sign and at least 1 of any nonzero number: 3 at a scale of 0.25 gives
                // 1, -3 gives -1, and 0 stays 0.
                const auto scale = [&](int32_t value) {
                    if (value == 0) return 0;
                    const int32_t scaled = TruncDamage(static_cast<float>(value) * block.scale);
                    return scaled != 0 ? scaled : (value < 0 ? -1 : 1);
                };
                r.hpDamage = scale(r.hpDamage);
                r.partDamage = scale(r.partDamage);
                r.reactValue = scale(r.reactValue);
            }
            if (TargetHasStatus(c.targetData, 9)) r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * 2.0f);
            if (TargetHasStatus(c.targetData, 2) && r.element == 3) {
                r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * g.wetstateWinddamege);
            }
            // A scaled hit that does not ask to keep its reaction gets none on objects and at most
            // a flinch on characters.
            const bool scaledNoReaction = block.scaleEnabled != 0 && block.keepReaction == 0;
            // Objects have no parts, death state or statuses of a fighter to test, so their chain
            // ends here; the code below dereferences target freely.
            if (target == nullptr) {
                r.reactionLevel = scaledNoReaction ? 0 : (attrLevel < 4 ? attrLevel : 4);
                break;
            }
            // The second value switches the threshold on, the first is the limit that the reaction
            // value must reach.
            if (target->reactThreshold[1] > 0.0f && static_cast<float>(r.reactValue) >= target->reactThreshold[0]) {
                r.reactThreshold = 1;
            }
            // 15. The struck part.
            if (c.part != nullptr && (c.part->active != 0 || c.part->alwaysActive != 0)) {
                // Must come before the lethal test, because the part can change the body damage.
                ApplyDamagePartRules(r, *target, c.targetData, *c.part);
            }
            // hpDamage has to be positive before it is compared as unsigned, since a negative
            // number would look huge. An HP floor above -1 rules out death. With 120 HP left, 120
            // damage is lethal and 119 is not.
            if (target->invincible == 0 && !(target->hpFloorPercent > -1.0f) && r.hpDamage > 0 && target->dead == 0 &&
                target->dying == 0 && c.targetData->curHp <= static_cast<uint32_t>(r.hpDamage)) {
                r.lethal = 1;
                // A killing blow is not shown as guarded and changes no status.
                r.guarded = 0;
                r.addStatusId = 0;
                r.delStatusId = 0;
            }
            // A hit without damage leaves before the reaction and all status rules below, so those
            // can assume a positive number on entry.
            if (r.hpDamage <= 0) break;
            if (!scaledNoReaction) {
                const uint8_t level = attrLevel;
                if (level == 0) {
                    r.reactionLevel = 0;
                } else {
                    int32_t power = 0;
                    int32_t resistance = 0;
                    ReactionPowerPair(c, power, resistance);
                    if (resistance <= power) {
                        const int32_t margin = power - resistance;
                        if (level < 7) r.reactionMargin[(level - 1) / 3] = static_cast<uint8_t>(std::min(margin, 255));
                        // An exact tie gives no reaction here, whereas the reaction-only path lets
                        // a tie through. Power 50 against 50 stores margin 0 and level 0; 51 lets
                        // the level through, capped at 4.
                        r.reactionLevel = margin == 0 ? 0 : (level < 4 ? level : 4);
                        if (r.reactionLevel == 4 && ArmourHolds(c.targetData, power, resistance)) r.reactionLevel = 1;
                    }
                }
                if (target->ignoreReactions != 0) r.reactionLevel = 0;
                r.reactionClass = level;
            } else {
                int32_t power = 0;
                int32_t resistance = 0;
                ReactionPowerPair(c, power, resistance);
                // The scaled hit acts with a fixed strength of 2 instead of the attacker's power:
                // resistance 0 leaves margin 2, resistance 2 leaves margin 0, and from 3 up
                // nothing happens.
                if (resistance < 3) {
                    r.reactionMargin[0] = static_cast<uint8_t>(2 - resistance);
                    r.reactionLevel = 1;
                }
                r.reactionClass = 1;
            }
            // Status 22 cancels only hits whose first entry has attack kind 1, and keeps the mark
            // that damage was calculated.
            if (TargetHasStatus(c.targetData, 22) && GetAttackKind(block.steffs) == 1) ClearHitDamage(r, false);
            if (TargetHasStatus(c.targetData, 35)) {
                ClearHitDamage(r, true);
                r.addStatusId = 0;
                r.delStatusId = 0;
            }
            // Unlike status 35, this shows the blow as blocked with its hit effect, and drops the
            // reaction value only when the attacker is an enemy.
            if (TargetHasStatus(c.targetData, 37)) {
                r.hpDamage = 0;
                r.reactionLevel = 0;
                r.addStatusId = 0;
                r.delStatusId = 0;
                r.critical = 0;
                r.lethal = 0;
                r.guarded = 1;
                r.noReaction = 1;
                r.forceHitEffect = 1;
                if (IsEnemy(attacker)) r.reactValue = 0;
            }
            // Placed after the lethal test and the reaction, because in its protected state it has
            // to clear both.
            ApplySpecialShotRule(r, hit, c, attr);
            // The hit belongs to the part found by FindBtlHitPart, so the body loses nothing;
            // partDamage stays.
            if (c.partFlag != 0) {
                r.hpDamage = 0;
                r.lethal = 0;
            }
            if (attacker != nullptr && attacker->noDamageToBoss != 0 && (target->sideFlags & kBtlSideBoss) != 0) {
                r.hpDamage = 0;
                r.lethal = 0;
            }
            // A script may make a character's attacks harmless ("CMND_BTL_SET_ATK_NO_DAMAGE"), or
            // the character itself proof against blows ("CMND_SET_NO_DAMAGE", the generator's
            // no-damage switch).
            if ((attacker != nullptr && attacker->atkNoDamage != 0) || target->generateOptions.noDamage != 0) {
                r.hpDamage = 0;
                r.lethal = 0;
            }
            if (attacker != nullptr && attacker->markHit != 0) r.forceHitEffect = 1;
            if (target->capReactionAt3 != 0 && r.reactionLevel > 0 && attrLevel > 3) r.reactionLevel = 3;
            // A fighter curled into a sphere shrugs off shots and contact blows alike.
            const uint8_t cmdKind = AttackKind(block);
            // Only the body's numbers and reaction go; part damage calculated earlier is left in
            // r.
            if ((cmdKind == 2 || cmdKind == 1) && target->fpMode == "SPHERE_MODE"_h) ClearHitDamage(r, true);
        } while (false);
    }

    // 10. The tail.
    if (r.heal != 0) {
        // Healing passes through the same hpDamage field, so a squad's third rate scales it here,
        // after the chain.
        if (hit.funyaSlot != 0) {
            r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * GetFunyaSquadRates(hit.funyaSlot).rates[2]);
        }
    }
    // Applied in the tail so that it covers the self-destruct and reaction-only paths too.
    // immuneKeepsResult leaves hpComputed set although the numbers are gone.
    if (target != nullptr && target->immune != 0) {
        ClearHitDamage(r, target->immuneKeepsResult == 0);
    }
    if (attr != nullptr) {
        if ((attr->flags & kHitAttrNullify) != 0) ClearHitDamage(r, true);
        if ((attr->flags & kHitAttrNoReaction) != 0) r.noReaction = 1;
        if ((attr->flags & kHitAttrAltEffect) != 0) r.altHitEffect = 1;
        // Comes after every clearing step, so it restores the reaction even on a nullified hit or
        // a target that ignores reactions; level 6 becomes 4.
        if ((attr->flags & kHitAttrForceReaction) != 0) r.reactionLevel = attrLevel < 4 ? attrLevel : 4;
    }
    if (hit.cmdHash == "poison_slip_damage"_h || hit.cmdHash == "enemy_poison_slip_damage"_h) r.poisonTick = 1;
    if (hit.cmdHash == "slip_damage_fire"_h) r.fireTick = 1;
    // Marks poison and fire ticks on the party with the same no-kill flag that squad attacks set.
    // The enemy poison command is not in this list.
    if (IsPartySide(target) && (hit.cmdHash == "poison_slip_damage"_h || hit.cmdHash == "slip_damage_fire"_h)) {
        r.funyaNoKill = 1;
    }
    return 1;
}

}  // namespace vesk
