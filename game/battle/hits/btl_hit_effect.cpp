// Hit effect choice and hit stop.
#include "game/battle/hits/btl_hit_effect.h"

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/btl_shake.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"
#include "game/world/objects/map_object.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/battle_global_param.h"
#include "game/effect/effect_global_param.h"
#include "game/effect/hit_point_correction.h"
#include "engine/runtime/random_channels.h"

#include <cmath>

namespace vesk {
namespace btl_hit_effect_detail {

using varo::operator""_h;

BTL_EFFECT_LOG g_effectLog;

void RecordBtlEffect(uint32_t nameHash) {
    BTL_EFFECT_LOG& log = g_effectLog;
    if (log.count == BTL_EFFECT_LOG::kCapacity) {
        for (uint32_t i = 1; i < log.count; ++i) log.names[i - 1] = log.names[i];
        --log.count;
    }
    log.names[log.count++] = nameHash;
    if (++log.serial == 0) log.serial = 1;
}

// The program's player: the effect manager starts the named effect where the hit landed; its
// object's search handle, 0 when the effect did not start (no such resource).
uint32_t PlayBtlEffectThroughManager(uint32_t nameHash, const float (&position)[3]) {
    varo::EFFECT_PLAY_PARAM param;
    varo::InitEffectPlayParam(&param);
    param.effectId = nameHash;
    param.position = varo::TVector3(position[0], position[1], position[2]);
    varo::CEffectObjComponent* effect = varo::CreateEffect(param);
    return effect != nullptr && effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
}

BtlEffectPlayFn g_player = &PlayBtlEffectThroughManager;

constexpr uint32_t kNormalSet[7] = {"default_hit"_h, "default_hit_fire"_h, "default_hit_water"_h, "default_hit_wind"_h,
                                    "default_hit_shine"_h, "default_hit_dark"_h, "default_hit"_h};
constexpr uint32_t kCriticalSet[7] = {"default_critical"_h, "default_hit_fire_critical"_h,
                                      "default_hit_water_critical"_h, "default_hit_wind_critical"_h,
                                      "default_hit_shine_critical"_h, "default_hit_dark_critical"_h,
                                      "default_critical"_h};

// The command-effect record's hit phase at the contact. Its effect id is logged and handed out
// (0 for a phase that runs a script or names none); the started effect's object search handle,
// 0 when nothing started.
uint32_t PlayRecordHitPhase(const CmdEffDefineInfo& record, const float (&at)[3], uint32_t* effectId) {
    const CmdEffPhase& phase = record.phases[kCmdEffHitPhase];
    const uint32_t id = phase.scriptId == 0 ? static_cast<uint32_t>(phase.value2) : 0;
    if (effectId != nullptr) *effectId = id;
    if (id != 0) RecordBtlEffect(id);
    varo::CEffectObjComponent* effect = PlayCmdEffectPhaseAt(varo::TVector3(at[0], at[1], at[2]), &record, kCmdEffHitPhase);
    return effect != nullptr && effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
}
// The same phase between the attacker and the character it struck.
void PlayRecordOnTarget(const CmdEffDefineInfo& record, const BtlCharaWork& attacker, const BtlCharaWork& target) {
    const CmdEffPhase& phase = record.phases[kCmdEffHitPhase];
    if (phase.scriptId == 0 && phase.value2 != 0) RecordBtlEffect(static_cast<uint32_t>(phase.value2));
    PlayCmdEffectPhaseForCharas(attacker.inUse, target.inUse, &record, kCmdEffHitPhase);
}
// Whether an effect id is one of the six listed spark effects: 1 the normal-hit list, 2 the
// critical list, 0 neither.
int32_t ListedHitEffect(uint32_t effectId) {
    constexpr uint32_t kNormalList[3] = {"eb00000"_h, "eb00001"_h, "eb00010"_h};
    constexpr uint32_t kCriticalList[3] = {"eb00100"_h, "eb00101"_h, "eb00110"_h};
    for (uint32_t i = 0; i < 3; ++i) {
        if (effectId == kNormalList[i]) return 1;
        if (effectId == kCriticalList[i]) return 2;
    }
    return 0;
}

// A uniform draw in [0, 1) of random channel 2.
float HitPlaceDraw() {
    return static_cast<float>(static_cast<double>(varo::NextInt(2, 0)) * (1.0 / 4294967296.0));
}

}  // namespace btl_hit_effect_detail

using namespace btl_hit_effect_detail;

varo::TVector3 PlaceHitEffect(const HIT_EFFECT_PLACE& place) {
    const CEffectGlobalParam& tuning = GetEffectGlobalParam();
    if (!tuning.hit_effect_sword_pos || !(place.width > 0.0f)) return place.contact;
    // The corrections work on the ground plane.
    const varo::TVector3 o(place.centre.x, 0.0f, place.centre.z);
    const varo::TVector3 s(place.source.x, 0.0f, place.source.z);
    const float sx = s.x - o.x, sz = s.z - o.z;
    const float along = std::sqrt(sx * sx + sz * sz);
    if (!(along > 0.0f)) return place.contact;
    const varo::TVector3 toward(sx / along, 0.0f, sz / along);
    const varo::TVector3 rim(o.x + toward.x * place.width, 0.0f, o.z + toward.z * place.width);
    LoadHitPointCorrection();
    // Behind the target (outside the cone about the source) the contact moves twice the width
    // towards the source, which mirrors a point on the far rim onto the near one; in front, only
    // one closer than the width moves, by the width.
    const varo::TVector4 moved =
        OffsetHitPoint(varo::TVector4(place.contact.x, 0.0f, place.contact.z, 0.0f), s, o, place.width);
    varo::TVector3 candidate(moved.x, 0.0f, moved.z);
    float widthSpread = place.width * tuning.hit_effect_rand_width_rev * 0.01f;
    float heightSpread = place.height * tuning.hit_effect_rand_height_rev * 0.01f;
    const float rimSpread = 0.0f;
    const HIT_POINT_LIMIT_BIND bind{candidate, widthSpread, rimSpread, heightSpread, rimSpread};
    const varo::TVector3 checked = candidate;
    LimitHitPointAngle(bind, checked, rim, o);
    const float side = (2.0f * place.draws[0] - 1.0f) * widthSpread;
    const float up = (2.0f * place.draws[1] - 1.0f) * heightSpread;
    return varo::TVector3(candidate.x - toward.z * side, place.contact.y + up, candidate.z + toward.x * side);
}

varo::TVector3 PlaceBtlHitEffect(const BtlCharaWork* target, const float (&contact)[3], const float (&source)[3]) {
    const varo::TVector3 at(contact[0], contact[1], contact[2]);
    varo::CObject* model = target != nullptr ? GetMapObjectEngineObject(target->objectHandle) : nullptr;
    CCharaParam* size = model != nullptr ? FindCharaParam(model) : nullptr;
    if (size == nullptr) return at;
    const varo::TVector3 scale = model->GetLocalScale();
    const varo::TMatrix34& world = model->GetWorldMatrix();
    HIT_EFFECT_PLACE place;
    place.contact = at;
    place.source = varo::TVector3(source[0], source[1], source[2]);
    place.centre = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
    place.width = GetHitEffectWidth(size->m_charaId, size->m_width) * scale.x;
    place.height = size->m_height * scale.y;
    place.draws[0] = HitPlaceDraw();
    place.draws[1] = HitPlaceDraw();
    return PlaceHitEffect(place);
}

BtlEffectPlayFn SetBtlEffectPlayer(BtlEffectPlayFn player) {
    BtlEffectPlayFn previous = g_player;
    g_player = player != nullptr ? player : &PlayBtlEffectThroughManager;
    return previous;
}

uint32_t PlayBtlEffect(uint32_t nameHash, const float (&position)[3]) {
    RecordBtlEffect(nameHash);
    const uint32_t started = g_player(nameHash, position);
    // The run's trace names each battle effect that started (one whose file is not built starts
    // nothing).
    if (started != 0) TraceRun("battle: effect 0x%08X starts", nameHash);
    return started;
}

uint32_t PlayBtlEffect(uint32_t nameHash, const float (&position)[3], float scale) {
    const uint32_t started = PlayBtlEffect(nameHash, position);
    if (varo::CObject* effect = started != 0 ? varo::FindObjectBySearchHandle(started) : nullptr)
        effect->SetLocalScale(varo::TVector3(scale, scale, scale));
    return started;
}

uint32_t PlayBtlEffectOnBone(uint32_t nameHash, const varo::CObject* model, uint32_t bone, uint32_t motion, float speed) {
    RecordBtlEffect(nameHash);
    if (model == nullptr) return 0;
    varo::EFFECT_PLAY_PARAM param;
    varo::InitEffectPlayParam(&param);
    param.effectId = nameHash;
    param.attachTarget = static_cast<uint32_t>(model->GetNameCrc());
    param.attachBone = bone;
    if (motion != 0) param.stages[1].motionHash = motion;
    varo::CEffectObjComponent* effect = varo::CreateEffect(param);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return 0;
    effect->SetSpeed(speed, -1.0f);
    object->SetStepScale(speed);
    return object->GetSearchHandle();
}

BTL_EFFECT_LOG& GetBtlEffectLog() {
    return g_effectLog;
}

bool BtlEffectLogHas(uint32_t nameHash) {
    for (uint32_t i = 0; i < g_effectLog.count; ++i) {
        if (g_effectLog.names[i] == nameHash) return true;
    }
    return false;
}

namespace btl_hit_effect_sound_detail {

// The clank of a blow the target is hard against, where the target stands (nothing without its
// field object or the game's sound).
void PlayHardHitSoundAt(const BtlCharaWork* target) {
    const MapObject* object = target != nullptr ? GetBtlCharaMapObject(*target) : nullptr;
    CGameSoundManager* sounds = GetGameSoundManager();
    if (object == nullptr || sounds == nullptr) return;
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(object->position.x, object->position.y, object->position.z, 0.0f);
    GAME_SOUND_PARAM params;
    params.points = &point;
    params.pointCount = 1;
    PlayGameSoundCue(sounds, nullptr, "bt0035"_h, &params);
}

}  // namespace btl_hit_effect_sound_detail

void PlayBtlHitEffect(const BTL_HIT_EFFECT_CONTEXT& c, uint32_t* effectId) {
    if (effectId != nullptr) *effectId = 0;
    if (c.result == nullptr) return;
    const BTL_DAMAGE_RESULT& r = *c.result;
    const BtlCharaWork* target = c.target;
    // 1. Nothing for an immune target, an alternative effect, a self-destruct or a missed steal.
    if (target != nullptr && target->immune != 0 && target->immuneKeepsResult == 0) return;
    if (r.altHitEffect != 0 || r.selfDestruct != 0 || (r.stealTried != 0 && r.stealHit == 0)) return;
    // 2. A Funya's hit has its own spark.
    if (r.funyaHit != 0) {
        PlayBtlEffect("eb05300"_h, c.contact);
        return;
    }
    // 3. Shown or not.
    const bool hard = c.hardHit != 0;  // the caller sets it only when a damage handler ran
    const bool keeps = target != nullptr && target->immuneKeepsResult != 0 && r.hpComputed != 0;
    // A heal (negative damage) is no blow: it shows no spark.
    bool shown = ((r.hpDamage > 0 || r.partDamage > 0 || keeps) && r.guarded == 0 && !hard) || c.forceShown != 0;
    const bool alive = target == nullptr || (target->dead == 0 && target->dying == 0);
    if ((c.cmdHash == "cb00200_damage_floor"_h && alive) || (r.stealTried != 0 && r.stealHit != 0)) shown = true;
    // 4. The command's own hit effect, from its command-effect record ("no_define_hit" for a
    // command without one, which the default hit always follows).
    const CmdEffDefineInfo* record = FindCmdEffectData(c.cmdHash);
    uint32_t last = 0;
    bool followDefault = false;
    bool critical = r.critical != 0;
    if (shown) {
        if (record != nullptr) {
            uint32_t startedId = 0;
            last = PlayRecordHitPhase(*record, c.contact, &startedId);
            followDefault = ShowsDefaultHit(*record);
            if (c.block != nullptr && c.block->scaleEnabled != 0 && c.block->keepReaction != 0) {
                const int32_t listed = last != 0 ? ListedHitEffect(startedId) : 0;
                followDefault = last == 0 || listed != 0;
                if (listed == 2) critical = true;
            }
        } else {
            last = PlayBtlEffect("no_define_hit"_h, c.contact);
            followDefault = true;
        }
    }
    // 5. The default hit by source, critical and element.
    if (followDefault) {
        const bool partySource = c.attacker != nullptr && (c.attacker->sideFlags & kBtlSidePartyMask) != 0;
        const bool skill = record != nullptr && IsSkillCmdEffect(*record);
        const uint32_t base = !partySource ? (critical ? "default_enemy_critical"_h : "default_enemy_hit"_h)
                              : skill      ? (critical ? "default_skill_critical"_h : "default_skill_hit"_h)
                                           : (critical ? "default_critical"_h : "default_hit"_h);
        const uint32_t started = PlayBtlEffect(base, c.contact);
        if (started != 0) last = started;
        uint8_t element = r.element;
        if (c.attacker != nullptr) {
            for (uint8_t e = 0; e < 6; ++e) {
                if (c.attacker->enchant[e] != 0) {
                    element = e;
                    break;
                }
            }
        }
        if (started != 0 && element >= 1 && element <= 5) {
            const uint32_t variant = c.attr != nullptr && c.attr->elementSub == 1 ? "default_hit_thunder"_h
                                     : critical                                  ? kCriticalSet[element]
                                                                                 : kNormalSet[element];
            const uint32_t elementId = PlayBtlEffect(variant, c.contact);
            if (elementId != 0) last = elementId;
        }
    }
    // 6. Guard flashes.
    if (r.guarded != 0) {
        const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
        const bool magicGuard = statuses != nullptr && c.targetData != nullptr && c.targetData->addStatusSlot != 0 &&
                                statuses->HasStatusEntry(c.targetData->addStatusSlot, "status_magic_guard"_h);
        PlayBtlEffect(magicGuard           ? "default_magic_guard"_h
                      : r.justGuarded != 0 ? "default_just_guard"_h
                                           : "default_guard"_h,
                      c.contact);
        if (r.guardCrush != 0) PlayBtlEffect("default_guard_reaction"_h, c.contact);
    }
    // 7. A hit the target is hard against.
    if (hard) {
        PlayBtlEffect("default_status_hard_hit"_h, c.contact);
        btl_hit_effect_sound_detail::PlayHardHitSoundAt(c.target);
    }
    // 8. Heals and removals: the command's own effect (a healing command's hit is its heal).
    if (r.heal != 0 || r.delStatusId != 0) {
        if (record != nullptr) {
            PlayRecordHitPhase(*record, c.contact, nullptr);
        } else {
            PlayBtlEffect("default_heal_small"_h, c.contact);
        }
    }
    // 9. A status the player's side added shows the command's effect on the target once more.
    if (r.addStatusId != 0 && record != nullptr && c.attacker != nullptr &&
        (c.attacker->sideFlags & kBtlSidePartyMask) != 0 && c.target != nullptr) {
        PlayRecordOnTarget(*record, *c.attacker, *c.target);
    }
    // 10. A barrier that took the hit.
    if (r.specialState != 0 && r.hpDamage == 0 && r.partDamage == 0) PlayBtlEffect("water_barrier_guard"_h, c.contact);
    if (effectId != nullptr) *effectId = last;
}

void GetBtlHitStopTime(uint32_t level, float* stop, float* reset, bool shift) {
    if (shift && level >= 2 && level <= 5) --level;
    float s = 0.0f;
    float rs = 0.0f;
    if (level <= 5) {
        const CBattleGlobalParam& g = GetBattleGlobalParam();
        s = g.hitStopTime[level];
        rs = s > 0.0f ? g.hitStopResetTime : 0.0f;
    }
    if (stop != nullptr) *stop = s;
    if (reset != nullptr) *reset = rs;
}

void ApplyBtlHitStop(BtlCharaWork* attacker, const BtlHitParam&, uint32_t cmdHash, uint8_t reactionLevel,
                     uint8_t attrHitStopLevel, bool useReaction) {
    if (cmdHash == "cp00060_skill11_01"_h || cmdHash == "cp00060_skill11_02"_h) return;
    // The character's record holds the stop its animation plays out.
    if (attacker == nullptr) return;
    uint32_t level = 0;
    bool shift = false;
    if (attrHitStopLevel != 0) {
        level = attrHitStopLevel;
    } else if (useReaction) {
        level = reactionLevel;
        shift = true;
    }
    GetBtlHitStopTime(level, &attacker->hitStop, &attacker->hitStopReset, shift);
    attacker->hitStopElapsed = 0.0f;
    if (attacker->hitStop > 0.0f) SendHitStopEvent(GetBtlCmdOwnerModel(*attacker), attacker->hitStop, attacker->hitStopReset);
}

}  // namespace vesk
