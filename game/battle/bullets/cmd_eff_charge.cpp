// Charge effects (see cmd_eff_instance.h): started with a charged command, levelled and held
// every frame while it charges, fired or released when its phase moves on, cancelled with the
// command. The charge definition supplies, per level entry, three motion names (the hash of
// "none" in any of them: the level changes no motion), a level-up effect and its motion, and an
// optional placement of that effect.
#include <algorithm>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/effect/game_effect_manager.h"

namespace vesk {
namespace cmd_eff_charge_detail {

using varo::operator""_h;

// The charge definition's effect slots and floats by their use.
constexpr uint32_t kChargeMainSlot = 0;
constexpr uint32_t kChargeSecondSlot = 1;
constexpr uint32_t kChargeFireSlot = 2;
// The same value serves twice: UpdateChargeLevel passes it to SetHold on the effects not yet
// released, and FireChargeEffect passes it to SetFadeOut for the fired effect.
constexpr uint32_t kChargeHoldTime = 0;
// Copied into the instance at the start, so a release reads the instance's copy and needs no
// definition.
constexpr uint32_t kChargeReleaseLife = 1;
constexpr uint32_t kChargeStartTime = 2;
// Level entry values: three motion names, the level-up effect id and the level-up motion.
constexpr uint32_t kChargeLevelUpEffect = 3;
constexpr uint32_t kChargeLevelUpMotion = 4;
// A cancelled effect's motion sounds fade over its fade-out, never quicker than this.
constexpr float kChargeSoundFadeMin = 0.4f;

// Null stands for a missing definition, an empty table or a level past its end. The count is
// signed, so it is tested for being positive before the cast; a negative one would otherwise turn
// into a huge unsigned limit. With three entries, levels 0 to 2 resolve and level 3 gives null.
const CmdEffChargeItem* ChargeLevelEntry(const CmdEffChargeDef* charge, uint32_t level) {
    if (charge == nullptr || charge->items == nullptr || charge->itemCount <= 0) return nullptr;
    return level < static_cast<uint32_t>(charge->itemCount) ? &charge->items[level] : nullptr;
}

bool ChargeEntryNamesNone(const CmdEffChargeItem& entry) {
    const uint32_t none = "none"_h;
    for (uint32_t i = 0; i < 3; ++i) {
        if (static_cast<uint32_t>(entry.values[i]) == none) return true;
    }
    return false;
}

void SetChargeMotions(varo::CEffectObjComponent& effect, const CmdEffChargeItem& entry) {
    for (uint32_t i = 0; i < 3; ++i) {
        // The stage's kind is read back and passed in again, so a new level swaps the motions
        // without changing how the stages behave.
        effect.SetStage(i, static_cast<uint32_t>(entry.values[i]), effect.GetStage(i).kind);
    }
}

// Instances store search handles, not component pointers, because an effect can end by itself
// between frames; a later lookup by handle then tells that it is gone. 0 stands for no effect, and
// the callers test for it.
uint32_t ChargeEffectHandle(varo::CEffectObjComponent* effect) {
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    return object != nullptr ? object->GetSearchHandle() : 0;
}

// The main or second effect, spawned with the entry's motions and started from its first one.
varo::CEffectObjComponent* SpawnChargeEffect(const CMD_EFF_PHASE_PLAY& record, const CmdEffChargeSlot& slot,
                                             const CmdEffChargeItem& entry) {
    varo::CEffectObjComponent* effect = SpawnCmdEffect(record, static_cast<uint32_t>(slot.value), slot.pos);
    if (effect == nullptr) return nullptr;
    SetChargeMotions(*effect, entry);
    effect->RestartAtStage(0);
    return effect;
}

// The lookup that level, fire and terminate calls go through. A cancelled instance counts as
// missing although its record stays in use until its effects are gone, so nothing can hold, fire
// or cancel it a second time.
CMD_EFF_INSTANCE* LiveChargeInstance(uint32_t handle) {
    CMD_EFF_INSTANCE* r = FindCmdEffectInstance(handle);
    return r != nullptr && r->kind == kCmdEffInstCharge && r->cancelled == 0 ? r : nullptr;
}

const CmdEffChargeDef* ChargeDefOf(const CMD_EFF_INSTANCE& r) {
    return r.cmdEffDef != nullptr ? r.cmdEffDef->charge : nullptr;
}

varo::CObject* BattleCharaObject(uint32_t battleChara) {
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* chara = manager != nullptr ? manager->GetChara(battleChara) : nullptr;
    return chara != nullptr ? GetMapObjectEngineObject(chara->objectHandle) : nullptr;
}

// Where a level-up effect plays: the entry's placement on the battle character when it resolves,
// else the main effect, else (the main one handed over) the fired effect.
bool ChargeLevelUpPosition(varo::TVector3* out, const CMD_EFF_INSTANCE& r, const CmdEffChargeItem& entry,
                           uint32_t battleChara) {
    // A placement that is absent, has no base object or fails to resolve falls through to the
    // effect positions below; it does not suppress the level-up effect.
    if (entry.posKind != nullptr) {
        CMD_EFF_POS_REQ request;
        request.posDef = entry.posKind;
        request.base = BattleCharaObject(battleChara);
        CMD_EFF_PLACE_RESULT placed;
        if (request.base != nullptr && CalcCmdEffectPos(&placed, request)) {
            *out = placed.position;
            return true;
        }
    }
    // Before firing, effects[0] is the main effect. After a hand-over that handle is 0 and the
    // same effect is found under effects[2], so the order of the two matters only while both
    // exist, where the main one wins.
    for (const uint32_t effect : {r.effects[0], r.effects[2]}) {
        if (varo::CObject* object = varo::GetEffectController()->GetEffectObject(effect)) {
            *out = CmdEffObjectPosition(object);
            return true;
        }
    }
    return false;
}

void PlayChargeLevelUp(const CMD_EFF_INSTANCE& r, const CmdEffChargeItem& entry, uint32_t battleChara) {
    const uint32_t effectId = static_cast<uint32_t>(entry.values[kChargeLevelUpEffect]);
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    // The id is tested first, so an entry without a level-up effect skips the placement work. When
    // no position can be found, nothing is played, rather than an effect at the zero position.
    if (effectId == 0 || !ChargeLevelUpPosition(&position, r, entry, battleChara)) return;
    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = effectId;
    play.position = position;
    play.flagB = 5;
    play.stages[1] = {static_cast<uint32_t>(entry.values[kChargeLevelUpMotion]), 2};
    varo::GetEffectController()->CreateEffect(play);
}

// The cancel of one effect: its fade-out starts, its motion sounds fade with it, and it stops.
void CancelChargeEffect(uint32_t handle) {
    varo::CEffectObjComponent* effect = varo::GetEffectController()->GetEffectComponent(handle);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return;
    float fadeTime = 0.0f;
    // An effect without a fade property keeps a fade time of 0, which the minimum below raises to
    // 0.4 for the sounds.
    if (varo::CEffectObjFadeProperty* fade = varo::FindComponent<varo::CEffectObjFadeProperty>(object)) {
        varo::StartEffectFade(*fade);
        fadeTime = fade->m_fadeOutTime;
    }
    CEffectManager::STOP_SOUNDS_REQUEST request;
    request.effectHandle = object->GetSearchHandle();
    // A fade-out of 0.1 gives the sounds 0.4, one of 1.0 gives them 1.0.
    request.fadeTime = std::max(fadeTime, kChargeSoundFadeMin);
    GetEffectManager().StopEffectSounds(request);
    effect->Stop();
}

// The release of one effect: its end motion, then its life by the release life.
void ReleaseChargeEffect(uint32_t handle, float releaseLife) {
    varo::CEffectObjComponent* effect = varo::GetEffectController()->GetEffectComponent(handle);
    if (effect == nullptr) return;
    effect->RestartAtStage(2);
    // Three cases by sign: 0.5 sets a life of 0.5 after the end motion has been started, exactly 0
    // stops the effect at once, and a negative value, which is what a reset record holds, sets no
    // life and leaves the effect to its end motion.
    if (releaseLife > 0.0f) {
        effect->SetLife(releaseLife);
    } else if (releaseLife == 0.0f) {
        effect->Stop();
    }
}

}  // namespace cmd_eff_charge_detail

using namespace cmd_eff_charge_detail;

float GetCmdChargeStartTime(const CmdEffDefineInfo* define) {
    return define != nullptr && define->charge != nullptr ? define->charge->floats[kChargeStartTime] : 0.0f;
}

// Spawns the main effect and, if its slot is filled, the second one, then records their handles in
// a charge instance. The return value and outHandle carry the same instance handle; 0 means that
// nothing is tracked. outHandle is cleared first, so it holds a defined value on the early returns
// too.
uint32_t StartChargeEffects(uint32_t* outHandle, const CMD_EFF_PHASE_PLAY& record, uint16_t level) {
    if (outHandle != nullptr) *outHandle = 0;
    if (IsCmdEffUpdateBlocked() || record.cmdEffDef == nullptr) return 0;
    const CmdEffChargeDef* charge = record.cmdEffDef->charge;
    const CmdEffChargeItem* entry = ChargeLevelEntry(charge, level);
    // The order of the tests matters: a null definition gives a null entry, so charge is
    // dereferenced only once the entry is known to exist.
    if (entry == nullptr || charge->slots[kChargeMainSlot].value == 0 || ChargeEntryNamesNone(*entry)) return 0;
    // The third handle stays 0 until FireChargeEffect fills it; StepChargeInstance reads that 0 as
    // not fired yet and keeps the instance alive.
    uint32_t effects[3] = {};
    effects[0] = ChargeEffectHandle(SpawnChargeEffect(record, charge->slots[kChargeMainSlot], *entry));
    if (effects[0] == 0) return 0;
    if (charge->slots[kChargeSecondSlot].value != 0) {
        effects[1] = ChargeEffectHandle(SpawnChargeEffect(record, charge->slots[kChargeSecondSlot], *entry));
        if (effects[1] == 0) return 0;
    }
    CMD_EFF_INSTANCE_START start;
    start.cmdEffDef = record.cmdEffDef;
    start.phase = record.phase;
    start.ownChara = record.ownChara;
    start.targetChara = record.targetChara;
    start.playCmd = static_cast<uint32_t>(record.playCmd);
    const uint32_t handle = StartCmdEffectInstanceKind3(start, effects, 0);
    CMD_EFF_INSTANCE* r = FindCmdEffectInstance(handle);
    if (r == nullptr) return 0;
    r->releaseLife = charge->floats[kChargeReleaseLife];
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

// Meant to be called every frame of the charge, since the hold at the end is renewed per call. The
// level passed in is checked against the table here, and the stored chargeLevel is used for the
// entry further down, so an instance must be given the same definition on each call.
void UpdateChargeLevel(uint32_t handle, const CmdEffDefineInfo* define, uint32_t battleChara, uint16_t level,
                       bool apply) {
    if (IsCmdEffUpdateBlocked()) return;
    CMD_EFF_INSTANCE* r = LiveChargeInstance(handle);
    const CmdEffChargeDef* charge = define != nullptr ? define->charge : nullptr;
    if (r == nullptr || ChargeLevelEntry(charge, level) == nullptr) return;
    varo::IEffectController* effects = varo::GetEffectController();
    // The level can rise but not fall. The change is remembered in levelChanged until a call with
    // apply set, so rises from 0 to 1 and then to 2 without apply later produce one change, with
    // the motions and effect of entry 2.
    if (level > r->chargeLevel) {
        r->chargeLevel = level;
        r->levelChanged = 1;
    }
    if (r->levelChanged != 0 && apply) {
        const CmdEffChargeItem& entry = *ChargeLevelEntry(charge, r->chargeLevel);
        for (uint32_t i = 0; i < 3; ++i) {
            varo::CEffectObjComponent* effect = effects->GetEffectComponent(r->effects[i]);
            // An entry naming "none" leaves the motions alone, yet its level-up effect below still
            // plays.
            if (effect == nullptr || r->released[i] != 0 || ChargeEntryNamesNone(entry)) continue;
            const uint32_t loop = effect->GetStage(1).motionHash;
            SetChargeMotions(*effect, entry);
            // The restart depends on the stage 1 motion alone. An entry that repeats it lets the
            // running effect go on without jumping back to its first motion.
            if (effect->GetStage(1).motionHash != loop) effect->RestartAtStage(0);
        }
        PlayChargeLevelUp(*r, entry, battleChara);
        r->levelChanged = 0;
    }
    for (uint32_t i = 0; i < 3; ++i) {
        varo::CEffectObjComponent* effect = effects->GetEffectComponent(r->effects[i]);
        // Released effects are left out because a renewed hold would work against the end motion
        // and life that ReleaseChargeEffect has given them.
        if (effect != nullptr && r->released[i] == 0) effect->SetHold(charge->floats[kChargeHoldTime]);
    }
}

// Fires once per instance: a filled effects[2] makes later calls return false. With flag9 at 0 a
// separate effect is spawned from the fire slot using the current level's motions; otherwise the
// main effect itself becomes the fired one.
bool FireChargeEffect(uint32_t handle, const CMD_EFF_PHASE_PLAY& record) {
    if (IsCmdEffUpdateBlocked()) return false;
    CMD_EFF_INSTANCE* r = LiveChargeInstance(handle);
    const CmdEffChargeDef* charge = r != nullptr ? ChargeDefOf(*r) : nullptr;
    if (charge == nullptr || r->effects[2] != 0) return false;
    if (charge->flag9 == 0) {
        const CmdEffChargeSlot& fire = charge->slots[kChargeFireSlot];
        const CmdEffChargeItem* entry = ChargeLevelEntry(charge, r->chargeLevel);
        if (fire.value == 0 || entry == nullptr || ChargeEntryNamesNone(*entry)) return false;
        CMD_EFF_PHASE_PLAY shot;
        shot.ownChara = record.ownChara;
        shot.targetChara = record.targetChara;
        shot.phase = record.phase;
        shot.cmdEffDef = r->cmdEffDef;
        shot.effParamA = static_cast<uint32_t>(entry->values[0]);
        varo::CEffectObjComponent* effect = SpawnCmdEffect(shot, static_cast<uint32_t>(fire.value), fire.pos);
        if (effect == nullptr) return false;
        effect->SetStage(1, static_cast<uint32_t>(entry->values[1]), 1);
        effect->SetStage(2, static_cast<uint32_t>(entry->values[2]), 2);
        r->effects[2] = ChargeEffectHandle(effect);
    } else {
        // The handle moves, it is not shared. Clearing effects[0] and marking it released keeps
        // the hold, release and cancel loops from handling the same effect under two indices.
        r->effects[2] = r->effects[0];
        r->effects[0] = 0;
        r->released[0] = 1;
    }
    varo::GetEffectController()->SetFadeOut(r->effects[2], charge->floats[kChargeHoldTime]);
    return true;
}

// A cancel ignores index and ends all three effects. A release picks by index: 0x80 or above takes
// all three, 1 takes the second effect alone, and a value such as 5 matches none. While updates
// are blocked the call does nothing and is not queued.
void TerminateChargeEffects(uint32_t handle, bool cancel, uint8_t index) {
    if (IsCmdEffUpdateBlocked()) return;
    CMD_EFF_INSTANCE* r = LiveChargeInstance(handle);
    if (r == nullptr) return;
    if (cancel) {
        r->cancelled = 1;
        for (uint32_t i = 0; i < 3; ++i) {
            r->released[i] = 1;
            CancelChargeEffect(r->effects[i]);
        }
        return;
    }
    for (uint32_t i = 0; i < 3; ++i) {
        if ((index & 0x80u) == 0 && index != i) continue;
        // Marked even if the slot holds no effect. Releasing all three before anything was fired
        // therefore sets released[2], which lets StepChargeInstance end the instance.
        r->released[i] = 1;
        ReleaseChargeEffect(r->effects[i], r->releaseLife);
    }
}

}  // namespace vesk
