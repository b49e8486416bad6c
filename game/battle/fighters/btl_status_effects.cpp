// The marking status-effect handlers, TryLandAddStatus and GetAddStatusDifficultyRate. Every
// handler returns 1 and leaves the result untouched when an object it needs is missing.
#include "game/battle/fighters/btl_status_effects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/btl_orb_watch.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/chara/action/chara_action.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/save/access/chara_skills.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_steff_marks_detail {

// Draws 0 to n-1 from random channel 0. Without a channel, or for n 0, the result is 0, so a test
// of the form "draw < chance" then passes for every chance above 0.
uint32_t SteffRandBelow(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr && n > 0 ? random->Rand(n) : 0u;
}

// The fallback of 0.5 is the middle of the range: in SteffHealAmount it gives a spread of exactly
// 1.0.
float SteffRandUnit() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.5f;
}

// The live table answers first, and its answer is final: a key it doesn't find gives null without
// a second search in the game data. The game data is read only while there is no table. Key 0
// means no status.
const AddStatusRecord* FindSteffAddStatus(uint32_t key) {
    if (key == 0) return nullptr;
    if (const BtlAddStatusTable* table = GetBtlAddStatusTable()) return table->FindRecord(key);
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAddStatus* data = root != nullptr ? root->GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus) : nullptr;
    return data != nullptr ? data->FindBattleAddStatusRecord(key) : nullptr;
}

const AddStatusDisplayRecord* FindSteffStatusDisplay(uint32_t statusId) {
    if (const BtlAddStatusTable* table = GetBtlAddStatusTable()) return table->FindDisplay(statusId);
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAddStatus* data = root != nullptr ? root->GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus) : nullptr;
    return data != nullptr ? data->FindAddStatusDisplay(statusId) : nullptr;
}

// Tests the statuses running on a character. A slot of 0 counts as having none, so a missing
// character, a missing table and an empty slot all answer false, and the rules built on this test
// then don't apply.
bool SteffTargetHas(const BtlCharaData* data, int32_t statusId) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 && table->HasStatus(data->addStatusSlot, statusId);
}

bool SteffIdIn(int32_t id, std::initializer_list<int32_t> ids) {
    for (int32_t v : ids) {
        if (v == id) return true;
    }
    return false;
}

bool SteffAlive(const BTL_STEFF_CONTEXT& c) {
    return c.targetData != nullptr && c.targetData->curHp > 0;
}

// Parameter k of the running entry as an integer, 0 without an entry. A handler whose default is
// not 0 has to check PCount first, as BtlStEffAddStatus does for its chance.
int32_t P(const BTL_STEFF_CONTEXT& c, uint32_t k) {
    return c.entry != nullptr ? ReadSteffParamInt(*c.entry, k) : 0;
}
float PF(const BTL_STEFF_CONTEXT& c, uint32_t k) {
    return c.entry != nullptr ? ReadSteffParamFloat(*c.entry, k) : 0.0f;
}
uint8_t PCount(const BTL_STEFF_CONTEXT& c) {
    return c.entry != nullptr ? c.entry->paramCount : 0;
}

// The element of a rate or fixed-value hit: the block's, replaced by the attribute's unless 6.
uint8_t SteffElement(const BtlHitParam& block) {
    return block.attr != nullptr && block.attr->element != 6 ? block.attr->element : block.element;
}

// A hit that comes from a funya squad scales its heals by the squad's third rate; every other hit
// keeps 1.0.
float SteffFunyaHealRate(const BTL_STEFF_CONTEXT& c) {
    return c.hit != nullptr && c.hit->funyaSlot != 0 ? GetFunyaSquadRates(c.hit->funyaSlot).rates[2] : 1.0f;
}

// The heal formula shared by "BtlStEffHpHeal" and the revive's mode 1.
int32_t SteffHealAmount(const BTL_STEFF_CONTEXT& c, float base) {
    // The block supplies the power, so without one the stat is 0 and the whole product is 0.
    // Worked factors: level 60 with a fifth coefficient of 30 gives 60 x 0.01 / 30 + 1 = 1.02, and
    // a random unit of 0, 0.5 or 1 gives a spread of 0.95, 1.0 or 1.05.
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const BtlHitParam* b = c.block;
    const float attackAdd = b != nullptr ? std::trunc(b->attackAdd) : 0.0f;
    const float stat = b != nullptr ? static_cast<float>(b->magicPower) : 0.0f;
    const float level = b != nullptr ? static_cast<float>(b->level) : 0.0f;
    const float spread = (SteffRandUnit() * 2.0f - 1.0f) * 0.05f + 1.0f;
    // The coefficient is a divisor, so a value of 0 is replaced by 30 to keep the level term
    // finite.
    const float coeff5 = g.damageCoeff5 != 0.0f ? g.damageCoeff5 : 30.0f;
    return TruncDamage((base + attackAdd) * stat * (level * 0.01f / coeff5 + 1.0f) * spread * g.damageCoeff4);
}

// A character getting up, or reeling in a hit, cannot be frozen in place or bound.
bool SteffTargetProtected(const BtlCharaWork* target) {
    const MapObject* object = target != nullptr ? GetBtlCharaMapObject(*target) : nullptr;
    const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
    if (action == nullptr) return false;
    const ActionPart& part = action->GetCurrentPart();
    return part.actionId == kActIdDownOut || (part.actionId == kActIdDamage && part.category == kActCategoryHit);
}

// The first value of a dodiv technique the character has learnt; 0 without it.
float SteffSkillValue(const BtlCharaWork& chara, uint32_t techniqueId) {
    // GetContentSkillOfChara is asked with the character's handle, and a null answer is read as
    // "not learnt". The value of 0 lets callers add several techniques together without testing
    // each one.
    const DodivLearnCfgRecord* skill = GetContentSkillOfChara(chara.charaHandle, techniqueId, false);
    return skill != nullptr ? skill->floats[0] : 0.0f;
}
bool SteffHasSkill(const BtlCharaWork& chara, uint32_t techniqueId) {
    return GetContentSkillOfChara(chara.charaHandle, techniqueId, false) != nullptr;
}

// Where ApplyBtlStatusSlot gets its rows. It starts null, and until a source is set no slot gives
// a status.
BtlStatusSlotSourceFn g_statusSlotSource = nullptr;

}  // namespace btl_steff_marks_detail

using namespace btl_steff_marks_detail;

// Names the two untyped arguments r and c for the handler bodies. The casts are unchecked, so a
// caller must pass exactly a BTL_DAMAGE_RESULT and a BTL_STEFF_CONTEXT. The result is shared by
// the entries of a hit: amounts are mostly added to it, while ids and rates are overwritten by the
// later entry.
#define VESK_STEFF_ARGS                                              \
    BTL_DAMAGE_RESULT& r = *static_cast<BTL_DAMAGE_RESULT*>(result); \
    const BTL_STEFF_CONTEXT& c = *static_cast<const BTL_STEFF_CONTEXT*>(context)

// Decides whether the status lands and writes nothing; the caller stores the key, time and level.
// The chance is drawn once for the record, then each row has to pass its own resistance and
// immunity tests. One refused row refuses the whole record, so a status with several rows never
// lands in part.
bool TryLandAddStatus(uint32_t key, const BTL_STEFF_CONTEXT& c, uint32_t chance, bool forced) {
    const AddStatusRecord* record = FindSteffAddStatus(key);
    if (record == nullptr) return false;
    const bool hasRows = record->params != nullptr && record->paramCount > 0;
    // A wet target freezes far more easily.
    if (hasRows && SteffTargetHas(c.targetData, 2) && record->params[0].value1 == 10) {
        const float rate = GetBattleGlobalParam().wetstateAddFreezeRate;
        const uint64_t boosted = uint64_t{chance} * static_cast<uint64_t>(TruncDamage(static_cast<float>(chance) * rate));
        chance = boosted >= 100 ? 100u : static_cast<uint32_t>(boosted);
    }
    // A controlled target refuses every status, before any random number is drawn.
    if (c.target != nullptr && (c.target->sideFlags & kBtlSideControlled) != 0) return false;
    // The draw is 0 to 99, so a chance of 100 always passes this step and 0 never does. A forced
    // status has to pass it too.
    if (SteffRandBelow(100) >= chance) return false;
    const bool targetProtected = SteffTargetProtected(c.target);
    if (c.targetData == nullptr || !hasRows) return false;
    for (uint8_t i = 0; i < record->paramCount; ++i) {
        const int32_t s = static_cast<int32_t>(record->params[i].value1);
        if (const AddStatusDisplayRecord* display = FindSteffStatusDisplay(static_cast<uint32_t>(s))) {
            // The resistance leaves p percent: a resistance of 30 lets draws 0 to 69 through.
            // Forcing lifts any p above 0 to 100, so it overrides partial resistance, but a
            // resistance of 100 or more leaves p at 0 or below and still refuses the status.
            int32_t p = 100 - GetAilmentResist(*c.targetData, display->value2);
            if (forced && p > 0) p = 100;
            if (static_cast<int32_t>(SteffRandBelow(100)) >= p) return false;
        }
        // Status 58 running on the target shuts out these five statuses, forced or not.
        if (SteffTargetHas(c.targetData, 58) && SteffIdIn(s, {14, 16, 18, 20, 55})) return false;
        if (c.target != nullptr) {
            if (c.target->ailmentGuard != 0 && SteffIdIn(s, {8, 9, 10, 5, 1, 0, 56, 6})) return false;
            // A smaller set than the one ailmentGuard refuses: statuses 8, 1 and 6 can still land
            // on a target that is only under controlGuard or in a protected action.
            if ((c.target->controlGuard != 0 || targetProtected) && SteffIdIn(s, {9, 10, 5, 0, 56})) return false;
        }
        // Statuses 38 and 66 have refusals of their own: the target's bindGuard, or status 35
        // already running on it.
        if ((s == 38 || s == 66) &&
            ((c.target != nullptr && c.target->bindGuard != 0) || SteffTargetHas(c.targetData, 35)))
            return false;
    }
    return true;
}

// Scales how long a status lasts when an enemy-side attacker gives it on difficulty 1 or 2; every
// other case keeps 1.0. One row with a listed status is enough, and the rate then holds for the
// whole record.
float GetAddStatusDifficultyRate(const BtlCharaWork* attacker, uint32_t key, uint8_t difficulty) {
    if ((difficulty != 1 && difficulty != 2) || attacker == nullptr || (attacker->sideFlags & kBtlSideEnemyMask) == 0) {
        return 1.0f;
    }
    const AddStatusRecord* record = FindSteffAddStatus(key);
    if (record == nullptr || record->params == nullptr) return 1.0f;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    for (uint8_t i = 0; i < record->paramCount; ++i) {
        if (!SteffIdIn(static_cast<int32_t>(record->params[i].value1), {8, 9, 10, 5, 1, 0, 56, 6})) continue;
        // The order sets the priority: an attacker with miasma takes the miasma rate even when it
        // is also a boss or of middle rank.
        if (attacker->miasma != 0) return g.diffLV_AddStatusTimeRateMiasma[difficulty];
        if ((attacker->sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0) return g.diffLV_AddStatusTimeRateBoss[difficulty];
        return g.diffLV_AddStatusTimeRate[difficulty];
    }
    return 1.0f;
}

// Returns the source it replaces, so that a caller can put the old one back. Null turns the slots
// off.
BtlStatusSlotSourceFn SetBtlStatusSlotSource(BtlStatusSlotSourceFn source) {
    BtlStatusSlotSourceFn previous = g_statusSlotSource;
    g_statusSlotSource = source;
    return previous;
}

// Tries the rows of slot 0-7 in order and stores the first one that lands, so the order of the
// rows is their priority. At most one status comes from a slot; false means none landed and the
// result is unchanged.
bool ApplyBtlStatusSlot(BTL_DAMAGE_RESULT& r, const BTL_STEFF_CONTEXT& c, uint8_t slot) {
    if (slot >= 8 || g_statusSlotSource == nullptr) return false;
    BTL_STATUS_SLOT_ROW rows[kBtlStatusSlotRows];
    uint32_t count = g_statusSlotSource(c.hit != nullptr ? c.hit->cmdHash : 0, slot, rows);
    // The source reports its own count, which is capped here to the size of the local array. A row
    // with key 0 ends the list early.
    if (count > kBtlStatusSlotRows) count = kBtlStatusSlotRows;
    for (uint32_t i = 0; i < count && rows[i].key != 0; ++i) {
        if (!TryLandAddStatus(rows[i].key, c, rows[i].chance, false)) continue;
        r.addStatusId = rows[i].key;
        r.addStatusTime = rows[i].time;
        r.addStatusLevel = rows[i].level;
        return true;
    }
    return false;
}

StatusEffectHook FindBattleSteffHandler(uint32_t nameHash) {
    return FindStatusEffectHook(nameHash);
}

// A share of the target's maximum HP: 2000 HP at rate 25 adds 500. A positive override in the
// block replaces parameter 1. A hit on a part also adds the same share of the part's own maximum,
// and hpComputed marks the HP damage as already worked out.
int32_t BtlStEffHpDamageRate(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.targetData == nullptr || c.block == nullptr) return 1;
    const float rate = c.block->damageRateOverride > 0.0f ? c.block->damageRateOverride : static_cast<float>(P(c, 1));
    r.hpDamage += TruncDamage(static_cast<float>(c.targetData->maxHp) * rate * 0.01f);
    if (c.partFlag != 0 && c.part != nullptr) r.partDamage += TruncDamage(static_cast<float>(c.part->maxHp) * rate * 0.01f);
    r.element = SteffElement(*c.block);
    r.hpComputed = 1;
    return 1;
}

// Healing is negative damage: the amount is subtracted from hpDamage, so it offsets damage that
// other entries of the hit have added. A target without HP is skipped here and left to
// BtlStEffRevive.
int32_t BtlStEffHpHeal(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (!SteffAlive(c)) return 1;
    r.hpDamage -= SteffHealAmount(c, static_cast<float>(P(c, 1)));
    r.heal = 1;
    return 1;
}

int32_t BtlStEffHpHealRate(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (!SteffAlive(c)) return 1;
    const float override = c.block != nullptr ? c.block->healRateOverride : 0.0f;
    const double percent = override > 0.0f ? override : static_cast<double>(P(c, 1));
    // A heal on a part goes to the part alone and takes no squad rate; otherwise the character is
    // healed, scaled by the squad rate.
    if (c.partFlag != 0) {
        if (c.part != nullptr) r.partDamage -= PercentOfAmount(c.part->maxHp, percent);
    } else {
        r.hpDamage -= PercentOfAmount(c.targetData->maxHp, percent, SteffFunyaHealRate(c));
    }
    r.heal = 1;
    return 1;
}

int32_t BtlStEffHpHealFixVal(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (!SteffAlive(c)) return 1;
    r.hpDamage -= TruncDamage(static_cast<float>(P(c, 1)) * SteffFunyaHealRate(c));
    r.heal = 1;
    return 1;
}

int32_t BtlStEffMpHeal(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (!SteffAlive(c)) return 1;
    r.mpDamage -= P(c, 1);
    r.heal = 1;
    return 1;
}

int32_t BtlStEffMpHealRate(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (!SteffAlive(c)) return 1;
    const float override = c.block != nullptr ? c.block->healRateOverride : 0.0f;
    const double percent = override > 0.0f ? override : static_cast<double>(static_cast<uint32_t>(P(c, 1)));
    r.mpDamage -= PercentOfAmount(c.targetData->maxMp, percent);
    r.heal = 1;
    return 1;
}

// Parameter 1 counts in hundreds here, so 3 restores 300, where BtlStEffMpHeal takes its parameter
// as it stands.
int32_t BtlStEffMpHealFixVal(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (!SteffAlive(c)) return 1;
    r.mpDamage -= TruncDamage(static_cast<float>(P(c, 1)) * 100.0f);
    r.heal = 1;
    return 1;
}

int32_t BtlStEffAddStatus(void* result, const void* context) {
    VESK_STEFF_ARGS;
    const uint32_t key = static_cast<uint32_t>(P(c, 0));
    if (const AddStatusRecord* record = FindSteffAddStatus(key); record != nullptr && record->params != nullptr) {
        // The statuses are marked before the chance is drawn, so the result shows what the hit
        // tried to give even when nothing lands.
        for (uint8_t i = 0; i < record->paramCount; ++i) MarkBtlResultStatus(r, record->params[i].value1);
    }
    // Parameter 1 carries the chance and the forced flag together: from 1000 up the status is
    // forced and the rest is the chance. So 1050 is forced at 50, 1000 is forced at 100 because a
    // rest of 0 means 100, and 30 is a plain 30. Without the parameter the chance is 100.
    const int64_t given = PCount(c) > 1 ? int64_t{P(c, 1)} : 100;
    const bool forced = given >= 1000;
    int64_t chance = forced ? given - 1000 : given;
    if (chance == 0) chance = 100;
    if (c.attacker != nullptr && c.attackerData != nullptr) {
        // The attacker's stat 8 is added in percentage points: a chance of 30 with a stat of 15
        // becomes 45.
        chance += CalcBtlCharaStat8(*c.attackerData);
        if (chance > 100) chance = 100;
    }
    // A negative sum has to stop at 0 before the cast below, which would turn it into a huge
    // unsigned chance that always passes.
    if (chance < 0) chance = 0;
    if (!TryLandAddStatus(key, c, static_cast<uint32_t>(chance), forced)) return 1;
    r.addStatusId = key;
    r.addStatusTime = PCount(c) > 2 ? static_cast<float>(P(c, 2)) : 0.0f;
    r.addStatusLevel = PCount(c) > 3 ? static_cast<float>(P(c, 3)) : 0.0f;
    r.addStatusTimeRate = c.difficulty != 0 ? GetAddStatusDifficultyRate(c.attacker, key, c.difficulty) : 1.0f;
    return 1;
}

int32_t BtlStEffDelStatus(void* result, const void* context) {
    VESK_STEFF_ARGS;
    const int32_t id = P(c, 0);
    // Id 0 keeps the status that an earlier entry of the hit asked to remove.
    if (id != 0) r.delStatusId = static_cast<uint32_t>(id);
    return 1;
}

int32_t BtlStEffChargeBreak(void*, const void*) {
    return 1;
}

// Acts only when the attacker is also the target, so the same command hitting others doesn't mark
// them. A parameter 0 other than 0 asks for the delayed form.
int32_t BtlStEffSuicideAtk(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.attacker == nullptr || c.attacker != c.target) return 1;
    r.selfDestruct = 1;
    r.selfDestructDelay = PCount(c) > 0 && P(c, 0) != 0 ? 1 : 0;
    return 1;
}

int32_t BtlStEffRemoveFunya(void* result, const void*) {
    static_cast<BTL_DAMAGE_RESULT*>(result)->removeFunya = 1;
    return 1;
}

int32_t BtlStEffSpawn(void* result, const void* context) {
    VESK_STEFF_ARGS;
    r.spawnId = static_cast<uint32_t>(P(c, 0));
    r.spawn = 1;
    return 1;
}

int32_t BtlStEffHpAbsorp(void* result, const void* context) {
    VESK_STEFF_ARGS;
    r.hpAbsorbRate = P(c, 0);
    return 1;
}

int32_t BtlStEffMpAbsorp(void* result, const void* context) {
    VESK_STEFF_ARGS;
    // Without an entry the rates stay as they are. With one, both are overwritten, and a missing
    // second parameter resets the second rate to 0.
    if (c.entry == nullptr) return 1;
    r.mpAbsorbRate = P(c, 0);
    r.mpAbsorbRate2 = PCount(c) > 1 ? P(c, 1) : 0;
    return 1;
}

// Mode 0 revives only a target at 0 HP, with a percentage of its maximum HP: 3000 HP at 25 gives
// 750. Any other mode uses the heal formula with the truncated value as its base and works on
// living targets too. The revived mark is set only if the target was at 0 HP.
int32_t BtlStEffRevive(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.targetData == nullptr) return 1;
    const bool flag = P(c, 0) != 0;
    const float given = PF(c, 1);
    // A value of 0 or below becomes 1: one percent in mode 0, a base of 1 in the others.
    const float value = given > 0.0f ? given : 1.0f;
    const int32_t mode = P(c, 2);
    const bool dead = c.targetData->curHp == 0;
    if (mode == 0 && !dead) return 1;
    int32_t heal;
    if (mode != 0) {
        heal = SteffHealAmount(c, std::trunc(value));
    } else {
        const float override = c.block != nullptr ? c.block->healRateOverride : 0.0f;
        heal = TruncDamage(static_cast<float>(c.targetData->maxHp) * (override > 0.0f ? override : value) * 0.01f);
    }
    r.heal = 1;
    r.noReaction = flag ? 1 : 0;
    r.forceHitEffect = flag ? 1 : 0;
    r.revived = dead ? 1 : 0;
    r.hpDamage -= heal;
    return 1;
}

int32_t BtlStEffHpDmgFixVal(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.targetData == nullptr || c.block == nullptr) return 1;
    // A positive fixed damage in the block takes the place of parameter 1.
    r.hpDamage += c.block->fixedDamage > 0.0f ? TruncDamage(c.block->fixedDamage) : P(c, 1);
    r.element = SteffElement(*c.block);
    if (c.block->attr != nullptr) r.elementSub = c.block->attr->elementSub;
    r.hpComputed = 1;
    return 1;
}

int32_t BtlStEffStealItem(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.targetData == nullptr || c.block == nullptr || c.attacker == nullptr || c.target == nullptr ||
        c.attackerData == nullptr)
        return 1;
    // Set before the draw, so a failed attempt can be told from a hit that never tried to steal.
    r.stealTried = 1;
    const float chance = static_cast<float>(P(c, 0));
    // The levels are made signed before subtracting, so a target of lower level gives a negative
    // gap instead of a wrapped one. A target up to 4 levels higher costs nothing.
    const int32_t gap = static_cast<int32_t>(c.targetData->level) - static_cast<int32_t>(c.attackerData->level) - 4;
    // Each level past those 4 halves the chance, with a floor of 0.1 percent, and the draw is in
    // thousandths. With a chance of 40, target level 26 and attacker level 20, the gap is 2, the
    // chance 10 percent, and draws 0 to 99 of 1000 succeed.
    const double perMille = std::max(static_cast<double>(chance) * std::pow(0.5, gap > 0 ? gap : 0), 0.1) * 10.0;
    if (SteffRandBelow(1000) < static_cast<uint32_t>(std::trunc(perMille))) r.stealHit = 1;
    return 1;
}

int32_t BtlStEffErase(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.attacker == nullptr || c.attacker != c.target) return 1;
    r.erase = 1;
    r.eraseParam = PCount(c) > 0 && P(c, 0) != 0 ? 1 : 0;
    return 1;
}

int32_t BtlStEffSetBtlByteFlag(void* result, const void* context) {
    VESK_STEFF_ARGS;
    r.byteFlag = 1;
    // Only the low 8 bits are kept, so 257 selects index 1.
    r.byteFlagIndex = static_cast<uint8_t>(P(c, 0) & 0xFF);
    return 1;
}

int32_t BtlStEffDown(void* result, const void*) {
    static_cast<BTL_DAMAGE_RESULT*>(result)->down = 1;
    return 1;
}

int32_t BtlStGhostWallSlayer(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.target == nullptr || !SteffTargetHas(c.targetData, 64)) return 1;
    WatchOrbStatusDamage();
    const float given = PF(c, 0);
    // Multiplies the part damage gathered so far, so the entries that add it have to run first.
    // Without a positive parameter the factor is 2.
    r.partDamage = TruncDamage(static_cast<float>(r.partDamage) * (given > 0.0f ? given : 2.0f));
    return 1;
}

// Parameter 0 picks the stage: 1-99, 100 or 200; any other value leaves the result alone. Each
// stage gathers d, a bonus in percent from the techniques the attacker has learnt, and the end
// scales the damage already in the result by it. The stage is recorded even when d stays 0.
int32_t BtlStDodiv01Attack(void* result, const void* context) {
    VESK_STEFF_ARGS;
    if (c.attacker == nullptr) return 1;
    using varo::operator""_h;
    const BtlCharaWork& a = *c.attacker;
    const int32_t stage = P(c, 0);
    float d = 0.0f;
    if (stage >= 1 && stage <= 99) {
        r.dodivStage = 1;
        d = SteffSkillValue(a, "hkh_010"_h) + SteffSkillValue(a, "hkh_012"_h);
        if (SteffHasSkill(a, "hkh_014"_h)) {
            CBattleManager* manager = GetBattleManager();
            uint32_t n = 0;
            if (manager != nullptr) {
                // The bonus grows with the number of targets: the list's size, capped at its
                // capacity, plus one for the current target if it isn't listed and there is room.
                // Two listed targets and a new one give 3, so a technique value of 5 adds 15
                // percent.
                n = std::min<uint32_t>(manager->dodivTargetCount, CBattleManager::kDodivTargetCount);
                bool listed = false;
                for (uint32_t i = 0; i < n; ++i) listed = listed || (c.target != nullptr && manager->dodivTargets[i] == c.target->inUse);
                if (c.target != nullptr && n < CBattleManager::kDodivTargetCount && !listed) ++n;
            } else if (c.target != nullptr) {
                n = 1;
            }
            d += static_cast<float>(n) * SteffSkillValue(a, "hkh_014"_h);
        }
    } else if (stage == 100) {
        r.dodivStage = 2;
        d = SteffSkillValue(a, "hkh_020"_h) + SteffSkillValue(a, "hkh_022"_h);
        if (SteffHasSkill(a, "hkh_023"_h)) {
            const CBattleManager* manager = GetBattleManager();
            const int16_t hits = manager != nullptr ? manager->dodivHitCount : 0;
            // Grows with the battle's hit counter: 8 hits with a value of 2 add 16 percent.
            d += static_cast<float>(hits) * SteffSkillValue(a, "hkh_023"_h);
        }
        d += SteffSkillValue(a, "hkh_024"_h);
    } else if (stage == 200) {
        // The finishing stage acts only in a command started as a dodiv finish.
        CBattleManager* manager = GetBattleManager();
        const BTL_CMD_INFO* cmd = manager != nullptr ? manager->GetCmdInfo(a.lastCmd) : nullptr;
        if (cmd == nullptr || cmd->dodivStart == 0) return 1;
        r.dodivStage = 3;
        d = SteffSkillValue(a, "hkh_030"_h);
        if (SteffHasSkill(a, "hkh_032"_h)) r.critical = 1;
    } else {
        return 1;
    }
    // A d of 35 multiplies by 1.35. Only amounts above 0 are scaled, so a net heal, which is
    // negative, isn't enlarged.
    if (d > 0.0f) {
        const float f = d * 0.01f + 1.0f;
        if (r.hpDamage > 0) r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * f);
        if (r.partDamage > 0) r.partDamage = TruncDamage(static_cast<float>(r.partDamage) * f);
    }
    return 1;
}

int32_t BtlStDodiv02Attack(void* result, const void* context) {
    VESK_STEFF_ARGS;
    const float percent = GetBattleGlobalParam().dodiv02_BlackHoleLv2_AddDamagePercent;
    // Needs status 66 on the target. The negated comparison also turns away a percentage that is
    // not a number.
    if (c.attacker == nullptr || c.target == nullptr || !SteffTargetHas(c.targetData, 66) || !(percent > 0.0f)) return 1;
    const float f = 1.0f + percent * 0.01f;
    if (r.hpDamage > 0) r.hpDamage = TruncDamage(static_cast<float>(r.hpDamage) * f);
    if (r.partDamage > 0) r.partDamage = TruncDamage(static_cast<float>(r.partDamage) * f);
    return 1;
}

#undef VESK_STEFF_ARGS

namespace btl_steff_marks_detail {

// The item panel's dish: the first entry of the item's command that BtlStEffAddStatus runs names
// the status (parameter 0) and its own time (parameter 2, 0: the status row's).
class CItemAddedStatusLookup final : public IItemAddedStatusLookup {
public:
    bool FindItemAddedStatus(uint32_t itemId, ITEM_ADDED_STATUS& out) const override {
        BtlHitParam block;
        SetBtlHitParamCommand(block, itemId);
        // The command's entries are matched by the handler they resolve to, not by an id written
        // here. The first match decides: if its status is missing or has no rows, the search ends
        // with false and `out` is untouched.
        for (uint16_t i = 0; block.steffs != nullptr && i < block.steffCount; ++i) {
            const BtlCmdSteffRecord& entry = block.steffs[i];
            if (entry.steffId == 0 || LookupBtlSteffHandler(static_cast<uint32_t>(entry.steffId)) != &BtlStEffAddStatus)
                continue;
            const uint32_t key = static_cast<uint32_t>(ReadSteffParamInt(entry, 0));
            const AddStatusRecord* status = FindSteffAddStatus(key);
            if (status == nullptr || status->params == nullptr || status->paramCount == 0) return false;
            // The meal row that names a passive skill, else the first row.
            const AddStatusParam* row = &status->params[0];
            // Only a status 5-style match on kAddStatusMeal with a passive id replaces the default
            // row, and the first such row wins.
            for (uint8_t p = 0; p < status->paramCount; ++p) {
                const AddStatusParam& candidate = status->params[p];
                if (candidate.value1 == kAddStatusMeal && candidate.passiveSkillId != 0) {
                    row = &candidate;
                    break;
                }
            }
            const int32_t time = entry.paramCount > 2 ? ReadSteffParamInt(entry, 2) : 0;
            out.addStatusId = key;
            // Only a meal row passes its passive on; for other statuses the id is 0. The entry's
            // time wins when positive, otherwise the row's value4 is the duration.
            out.passiveSkillId = row->value1 == kAddStatusMeal ? row->passiveSkillId : 0u;
            out.duration = time > 0 ? static_cast<float>(time) : row->value4;
            return true;
        }
        return false;
    }
};

// Defined before the link that is constructed from it, since objects in one source file are
// initialised in the order of their definition.
const CItemAddedStatusLookup g_itemAddedStatusLookup;
const SeamLink<IItemAddedStatusLookup> g_itemAddedStatusLookupLink(g_itemAddedStatusLookup);

}  // namespace btl_steff_marks_detail

}  // namespace vesk
