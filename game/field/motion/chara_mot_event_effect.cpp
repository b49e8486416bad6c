// The motion events that give a motion its visible and audible detail: the foot a step lands on,
// the effects a key's code list describes (one live effect per {motion, key}), the visibility of
// single meshes of the character or of its party weapon, mesh groups, sound cues and the physics
// hand-over of a character that goes down.
#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/text/text_format.h"
#include "engine/object/component_lookup.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/look/chara_effect_always.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/chara_param.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/effect/status_eff_component.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/field/motion/chara_foot_effects.h"
#include "game/field/motion/chara_locus_spark.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/map/map_wind_manager.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/party_status.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/hold_func.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_effect_detail {

// A motion's wind blows one fixed way (1); kind 5 is that kind with the way the character faces.
constexpr uint8_t kWindKindFixed = 1;
constexpr uint8_t kWindKindOwnerFacing = 5;

// Held mesh visibility, arguments {the owner's search handle, then the key's parameters}: the
// mesh (p0) shows as p1 says (shown without p1) while the key lasts.
bool MeshHoldVisible(const varo::ScriptValue* arguments, uint16_t count) {
    return count < 3 || arguments[2].value.i == 1;
}

bool SetHeldMeshVisible(const varo::ScriptValue* arguments, uint16_t count, bool visible) {
    if (arguments == nullptr || count < 2) return false;
    varo::gmdCObjModel* model = varo::GetObjectModel(varo::FindObjectBySearchHandle(arguments[0].value.u));
    if (model == nullptr) return false;
    model->SetMeshVisible(arguments[1].value.u, visible);
    return true;
}

bool MeshVisibleHoldStart(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    return SetHeldMeshVisible(arguments, count, MeshHoldVisible(arguments, count));
}

// The key is over: the mesh goes back at once (there is no mesh-visibility timer to wait out a
// "VISIBLE_WAIT_TIME" with).
bool MeshVisibleHoldEnd(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    return SetHeldMeshVisible(arguments, count, !MeshHoldVisible(arguments, count));
}

// The effects the effect events started, one per {owner, motion, key}: while one still exists the
// same key crossed again on a later frame plays nothing new.
struct MotEventEffectRecord {
    uint32_t owner = 0;  // the owner's search handle, 0: a free entry
    uint32_t motionHash = 0;
    int32_t keyIndex = 0;
    uint32_t effect = 0;  // the effect object's search handle
    float startTime = 0.0f;  // the time since the event point when the effect started
    MotEventEffectParams params;  // the codes kept with the event
};
constexpr uint32_t kMotEventEffectCapacity = 64;
MotEventEffectRecord g_motEventEffects[kMotEventEffectCapacity];

// The live record of the identity; records whose effect has gone are freed on the way.
MotEventEffectRecord* FindLiveMotEventEffect(uint32_t owner, uint32_t motionHash, int32_t keyIndex) {
    MotEventEffectRecord* found = nullptr;
    for (MotEventEffectRecord& record : g_motEventEffects) {
        if (record.owner == 0) continue;
        if (varo::GetEffectObject(record.effect) == nullptr) {
            record = MotEventEffectRecord{};
            continue;
        }
        if (record.owner == owner && record.motionHash == motionHash && record.keyIndex == keyIndex) found = &record;
    }
    return found;
}

void RecordMotEventEffect(uint32_t owner, uint32_t motionHash, int32_t keyIndex, uint32_t effect, float startTime,
                          const MotEventEffectParams& params) {
    for (MotEventEffectRecord& record : g_motEventEffects) {
        if (record.owner == 0) {
            record = MotEventEffectRecord{owner, motionHash, keyIndex, effect, startTime, params};
            return;
        }
    }
    // A full registry: the effect plays but is not tracked, so a later crossing may play it again.
}

// The follow words of codes 3 to 5 as the effect object's inherit mode.
uint32_t FollowInheritMode(int32_t position, int32_t rotation, int32_t scale) {
    uint32_t mode = 0;
    mode |= position == 1 ? 0x1u : position == 2 ? 0x8u : 0u;
    mode |= rotation == 1 ? 0x2u : rotation == 2 ? 0x10u : 0u;
    mode |= scale == 1 ? 0x4u : scale == 2 ? 0x20u : 0u;
    return mode;
}

// The model of a party member's weapon object: the member owning the field object, the item in
// its weapon slot (0 or 1) and the weapon object its run-time entry made for that item; null when
// any of them is missing.
varo::gmdCObjModel* FindPartyWeaponModel(const MapObject& body, uint32_t slot) {
    CScnGameWorld* world = GetScnGameWorld();
    PartyMemberWork* member = field_party_detail::FindMemberOfObject(body.handle, nullptr);
    const CharaListEntry* chara = member != nullptr ? GetCharaStatus(member->handle) : nullptr;
    if (world == nullptr || chara == nullptr || chara->status == nullptr || slot > 1) return nullptr;
    const uint32_t item = chara->status->equip_hadle[slot].value;
    if (item == 0) return nullptr;
    for (const PartyMemberWork::Pair& pair : member->pairs) {
        if (pair.other.value != item) continue;
        const MapObject* weapon = world->GetMapObjects().FindMapObjectByHandle(pair.value);
        return weapon != nullptr ? varo::GetObjectModel(GetModelObject(weapon->model)) : nullptr;
    }
    return nullptr;
}

// The owner's play of `motionHash` (the play that carries the event), 0 when none runs it.
uint32_t FindMotionPlayHandle(varo::CObject* owner, uint32_t motionHash) {
    auto* animation = dynamic_cast<varo::gmdCAnimation*>(owner->FindProperty("gmdCAnimation"_h, false));
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr || motionHash == 0) return 0;
    for (const auto* entry = player->FirstEntry(); entry != nullptr; entry = player->NextEntry(entry))
        if (entry->m_motionHash == motionHash) return player->GetHandle(entry);
    return 0;
}

// The list record an effect event fills: the play it is bound to and the codes it keeps.
MOTEV_EFFECT_INFO MakeMotEvEffectInfo(const MotEventEffectParams& p, uint32_t playHandle) {
    MOTEV_EFFECT_INFO info;
    info.effectNameHash = p.effectId;
    info.boundPlayHandle = playHandle;
    info.effectId = p.effectId;
    info.playWord = p.playNode;
    info.attachKey = p.attachNode;
    info.matchId = p.recordIndex;
    info.followPosition = static_cast<uint32_t>(p.followPosition);
    info.followRotation = static_cast<uint32_t>(p.followRotation);
    info.followScale = static_cast<uint32_t>(p.followScale);
    info.offset = varo::TVector4(p.offset[0], p.offset[1], p.offset[2], 0.0f);
    info.startWord = static_cast<uint32_t>(p.recordWord);
    info.rotation = varo::TVector4(p.rotation[0], p.rotation[1], p.rotation[2], 0.0f);
    info.scale = varo::TVector4(p.scale[0], p.scale[1], p.scale[2], 0.0f);
    info.endTime = p.recordTime;
    info.endMode = p.recordByte;
    info.keep = p.recordFlagB ? 1 : 0;
    info.followHitStop = p.recordFlagA ? 1 : 0;
    return info;
}

}  // namespace chara_mot_event_effect_detail

using namespace chara_mot_event_effect_detail;

bool OnMotEventWeaponVisibleMesh(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (call.paramCount == 0) return false;
    const MapObject* body = FindMotEventFieldObject(owner);
    // A non-zero selector names the first weapon slot, else the second.
    varo::gmdCObjModel* weapon = body != nullptr ? FindPartyWeaponModel(*body, call.Int(2, 0) != 0 ? 0 : 1) : nullptr;
    if (weapon != nullptr) weapon->SetMeshVisible(call.Hash(0), call.Int(1, 1) == 1);
    return true;
}

MotEventEffectParams ReadMotEventEffectParams(const MotEventCall& call) {
    MotEventEffectParams p;
    const auto vector3 = [&call](uint32_t i, float (&out)[3]) {
        for (uint32_t k = 0; k < 3; ++k) out[k] = call.Float(i + k, out[k]);
    };
    // A code whose values the list lacks at its end ends the list.
    for (uint32_t i = 0; i < call.paramCount;) {
        const int32_t code = call.Int(i);
        uint32_t values = 1;
        if (code == 6 || code == 8 || code == 9) values = 3;
        if (code == 18) values = 2;
        const bool known = code >= 0 && code <= 19;
        if (!known) {
            ++i;
            continue;
        }
        if (i + values >= call.paramCount) break;
        const uint32_t v = i + 1;
        switch (code) {
            case 0:
                p.effectId = call.Hash(v);
                break;
            case 1:
                p.playNode = call.Hash(v);
                break;
            case 2:
                p.attachNode = call.Hash(v);
                break;
            case 3:
                p.followPosition = call.Int(v);
                break;
            case 4:
                p.followRotation = call.Int(v);
                break;
            case 5:
                p.followScale = call.Int(v);
                break;
            case 6:
                vector3(v, p.offset);
                break;
            case 8:
                vector3(v, p.rotation);
                for (float& r : p.rotation) r *= 0.017453292f;
                break;
            case 9:
                vector3(v, p.scale);
                break;
            case 14:
                p.requiredCharaId = call.Int(v);
                p.hasRequiredChara = true;
                break;
            case 15:
                p.battleCommand = call.Int(v) != 0;
                break;
            case 7:
                p.recordWord = call.Int(v);
                break;
            case 10:
                p.recordTime = call.Float(v);
                break;
            case 11:
                p.recordIndex = call.Int(v);
                break;
            case 12:
                p.recordByte = static_cast<uint8_t>(call.Int(v));
                break;
            case 13:
                p.recordFlagA = call.Int(v) != 0;
                break;
            case 16:
                p.recordFlagB = call.Int(v) != 0;
                break;
            case 17:
                p.copyModelColour = call.Int(v) != 0;
                break;
            case 18:
                p.hitCount[0] = call.Int(v);
                p.hitCount[1] = call.Int(v + 1);
                p.hasHitCount = true;
                break;
            case 19:
                if (call.Int(v) != 0) p.recordFlagA = true;
                break;
            default:
                break;
        }
        i += values + 1;
    }
    return p;
}

// "el00000", "el00010", "el10000", "el10010", "el20000" and "el50000": the trail's effects.
namespace chara_mot_event_effect_detail {
bool IsTrailTiedEffect(uint32_t effectId) {
    constexpr uint32_t kTied[6] = {0xB72AD0F5u, 0xAE31E1B4u, 0x8A4AF945u, 0x9351C804u, 0xCDEA8395u, 0x7FCA5F85u};
    for (uint32_t id : kTied)
        if (id == effectId) return true;
    return false;
}
}  // namespace chara_mot_event_effect_detail

varo::CObject* ApplyCmdEffParam(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // An inactive character (itself or an ancestor) starts no effects.
    if (owner == nullptr || !owner->IsActiveInHierarchy() || call.argCount == 0 || call.paramCount == 0) return nullptr;
    const MotEventEffectParams p = ReadMotEventEffectParams(call);
    if (p.effectId == 0) return nullptr;
    if (p.hasRequiredChara) {
        const BtlCharaWork* chara = FindMotEventBattleChara(owner);
        if (chara == nullptr || static_cast<int32_t>(chara->charaId) != p.requiredCharaId) return nullptr;
    }
    // The weapon trail's own effects play only as the character's trail variation allows.
    if (chara_mot_event_effect_detail::IsTrailTiedEffect(p.effectId)) {
        const LocusDefineRecord* variation = SelectLocusVariation(nullptr, nullptr, owner);
        if (variation != nullptr && variation->flag5 == 0) return nullptr;
    }
    // Battle command effects carry the command's battle values, which need the command effect
    // parameter block of the battle side; this tree plays none of them.
    if (p.battleCommand) return nullptr;
    const uint32_t ownerHandle = owner->GetSearchHandle();
    const uint32_t motionHash = static_cast<uint32_t>(call.unpacked.integerA);
    const int32_t keyIndex = call.argCount >= 4 ? call.unpacked.integerB : 0;
    if (ownerHandle != 0) {
        if (const MotEventEffectRecord* live = FindLiveMotEventEffect(ownerHandle, motionHash, keyIndex)) {
            return varo::GetEffectObject(live->effect);
        }
    }
    // The time since the event point: (current frame - event frame) x time per frame.
    const float sinceEvent =
        call.HasTiming() ? (call.unpacked.vector[0] - call.unpacked.vector[3]) * call.unpacked.vector[2] : 0.0f;
    // An event whose effect id and match id name a running record renews that record in place.
    CMotEvEffectComponent* list = FindOrAddMotEvEffectComponent(owner, true);
    const MOTEV_EFFECT_INFO info = MakeMotEvEffectInfo(p, FindMotionPlayHandle(owner, motionHash));
    if (list != nullptr) {
        if (const MOTEV_EFFECT_INFO* match = list->FindMatching(info.effectId, info.matchId)) {
            const uint32_t running = match->effectHandle;
            list->AddEffect(info, running, sinceEvent);
            if (varo::CObject* effect = varo::FindObjectBySearchHandle(running)) return effect;
        }
    }

    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = p.effectId;
    const uint32_t mode = FollowInheritMode(p.followPosition, p.followRotation, p.followScale);
    if ((mode & 0x1u) == 0) {
        const varo::TMatrix34& world = owner->GetWorldMatrix();
        request.position = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
    }
    request.attachTarget = owner->GetNameCrc();
    request.attachBone = p.attachNode != 0 ? p.attachNode : p.playNode;
    request.transformMode = mode;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    if (effect == nullptr) return nullptr;
    effect->SetFlag(varo::kObjectDisplay, true);
    if (p.copyModelColour) {
        if (const varo::gmdCObjModel* model = varo::GetObjectModel(owner)) {
            const float colour[4] = {model->m_colour.x, model->m_colour.y, model->m_colour.z, model->m_colour.w};
            component->SetColour(colour);
        }
    }
    effect->SetInheritFlags(mode);
    if (p.offset[0] != 0.0f || p.offset[1] != 0.0f || p.offset[2] != 0.0f) {
        effect->SetLocalPosOffset(varo::TVector3(p.offset[0], p.offset[1], p.offset[2]));
    }
    if (p.rotation[0] != 0.0f || p.rotation[1] != 0.0f || p.rotation[2] != 0.0f) {
        effect->SetLocalRotXYZ(varo::TVector3(p.rotation[0], p.rotation[1], p.rotation[2]));
    }
    if (p.scale[0] != 1.0f || p.scale[1] != 1.0f || p.scale[2] != 1.0f) {
        const varo::TVector3& s = effect->GetLocalScale();
        effect->SetLocalScale(varo::TVector3(s.x * p.scale[0], s.y * p.scale[1], s.z * p.scale[2]));
    }
    if (ownerHandle != 0) RecordMotEventEffect(ownerHandle, motionHash, keyIndex, effect->GetSearchHandle(), sinceEvent, p);
    // A full list leaves the effect running untracked.
    if (list != nullptr) list->AddEffect(info, effect->GetSearchHandle(), sinceEvent);
    return effect;
}

bool OnMotEventEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return ApplyCmdEffParam(owner, args, count) != nullptr;
}

const MotEventEffectParams* FindMotEventEffectRecord(varo::CObject* owner, uint32_t motionHash, int32_t keyIndex,
                                                     float* startTime) {
    const uint32_t handle = owner != nullptr ? owner->GetSearchHandle() : 0;
    const MotEventEffectRecord* record = handle != 0 ? FindLiveMotEventEffect(handle, motionHash, keyIndex) : nullptr;
    if (record != nullptr && startTime != nullptr) *startTime = record->startTime;
    return record != nullptr ? &record->params : nullptr;
}

void ClearMotEventEffectRecords() {
    for (MotEventEffectRecord& record : g_motEventEffects) record = MotEventEffectRecord{};
}

bool OnMotEventFoot(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    // A named bone stands for limb 0 without a second bone.
    const bool named = call.Has(1) && call.Int(1) != 0;
    const int32_t limb = named ? 0 : call.Int(0);
    const FootNodes nodes = named ? FootNodes{call.Hash(1), 0} : GetLimbFootNodes(limb);
    const uint32_t motionHash = call.argCount >= 2 ? static_cast<uint32_t>(call.unpacked.integerA) : 0u;
    PlayFootprintEffect(owner, nodes, motionHash, static_cast<uint8_t>(call.Int(3, 0)));
    // Only the four feet and hands step audibly, with the key's sound kind.
    if (limb >= 0 && limb <= 3)
        PlayFootSound(GetGameSoundManager(), owner, nodes.first, static_cast<uint32_t>(call.Int(2, 0)));
    // The foot is remembered for the movement side.
    if (limb == 0 || limb == 1) {
        if (CCharaActParam* param = FindCharaActParam(owner)) param->m_footSide = static_cast<uint8_t>(limb);
    }
    return true;
}

bool OnMotEventJumpEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    return PlayJumpEffect(owner, call.params, call.paramCount) != nullptr;
}

bool OnMotEventLandingEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    return PlayLandingEffect(owner, call.params, call.paramCount) != nullptr;
}

bool OnMotEventVisibleMesh(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (!call.Has(0)) return true;
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (model == nullptr) return false;
    model->SetMeshVisible(call.Hash(0), call.Int(1, 1) == 1);
    return true;
}

bool OnMotEventUpdateMeshGroup(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    varo::ParamValue group = varo::ParamValue::Int(call.Int(0));
    return owner->SendEvent("Update_meshGroup"_h, &group, 1);
}

bool OnMotEventSEPlay(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const uint32_t cue = call.Hash(0);
    if (owner == nullptr || cue == 0) return false;
    // Heard from where the owner stands, at volume and pitch 1.
    const varo::TMatrix34& world = owner->GetWorldMatrix();
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(world.m[0][3], world.m[1][3], world.m[2][3], 0.0f);
    GAME_SOUND_PARAM params;
    params.points = &point;
    params.pointCount = 1;
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, &params);
    return true;
}

bool OnMotEventWindSet(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || call.paramCount < 8 || !CMapWindManager::GetList().IsCreated()) return false;
    // The source is the character's (or the command effect's, or the object's) own: one key, so a
    // key sent again moves it.
    char name[32] = {};
    if (FindCharaActParam(owner) != nullptr) {
        const CCharaParam* param = FindCharaParam(owner);
        if (param == nullptr) return false;
        varo::FormatToBuffer(name, sizeof name, "wind_%08u", param->m_charaId);
    } else if (const auto* command = varo::FindComponent<CBattleCmdEffParam>(owner)) {
        varo::FormatToBuffer(name, sizeof name, "wind_%08u", command->m_cmdHandle);
    } else {
        varo::FormatToBuffer(name, sizeof name, "wind_status_%08u", static_cast<uint32_t>(owner->GetNameCrc()));
    }
    const uint32_t key = name[0] != '\0' ? varo::CalcNameHash(name) : 0;
    if (key == 0) return false;
    const varo::TMatrix34& world = owner->GetWorldMatrix();
    varo::TVector3 position = varo::GetMatrixTranslation(world);
    if (call.Has(14)) {
        const varo::TVector3 offset(call.Float(12), call.Float(13), call.Float(14));
        position = varo::AddVec3(position, varo::RotateVectorByMatrix(world, offset));
    }
    const float rotation = owner->GetLocalRot().y;
    if (CMapWindManager::FindWind(key) != nullptr) {
        CMapWindManager::UpdateWind(key, position, rotation);
        return true;
    }
    CMapWindManager::WIND_SETTING setting;
    setting.strength = call.Float(0);
    setting.kind = static_cast<uint8_t>(call.Int(1));
    setting.extent[0] = call.Float(2);
    setting.extent[1] = call.Float(3);
    setting.extent[2] = call.Float(4);
    const float life = call.Float(5);
    setting.variation = call.Float(6);
    setting.flags = static_cast<uint8_t>(call.Int(7));
    varo::TVector3 direction(0.0f, 0.0f, 0.0f);
    if (setting.flags == kWindKindOwnerFacing) {
        setting.flags = kWindKindFixed;
        direction = varo::RotateVectorByMatrix(varo::RotationToMatrix34(owner->GetLocalRot()), varo::TVector3(0.0f, 0.0f, 1.0f));
    } else if (call.Has(10)) {
        direction = varo::TVector3(call.Float(8), call.Float(9), call.Float(10));
    }
    if (call.Has(11)) setting.noMargin = call.Int(11) != 0 ? 1 : 0;
    if (direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f) direction = varo::NormalizeVec3(direction);
    setting.direction[0] = direction.x;
    setting.direction[1] = direction.y;
    setting.direction[2] = direction.z;
    return CMapWindManager::AddWind(setting, key, position, rotation, life);
}

bool OnMotEventRegistAlwaysEffState(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (!call.Has(1)) return false;
    CCharaEffectAlwaysProperty* tags = FindOrAddCharaEffectAlwaysProperty(owner);
    if (tags == nullptr) return false;
    const int32_t slot = call.Int(0);
    // The tag is kept as its 16 bits; a slot outside the four is refused.
    return slot >= 0 && tags->SetTag(static_cast<uint32_t>(slot), static_cast<int16_t>(call.Int(1)));
}

bool OnMotEventDown(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (owner == nullptr) return true;
    const varo::TVector3& scale = owner->GetLocalScale();
    const auto unit = [](float v) { return v >= 0.99f && v <= 1.01f; };
    if (unit(scale.x) && unit(scale.y) && unit(scale.z)) owner->SendEvent("addPhsxScene2"_h, nullptr, 0);
    return true;
}

bool OnMotEventVisibleMeshHold(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0) || owner->GetSearchHandle() == 0) return false;
    char name[24];
    std::snprintf(name, sizeof name, "%08x_%08x", owner->GetSearchHandle(), call.Hash(0));
    HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(varo::CalcNameHash(name));
    request.start = &MeshVisibleHoldStart;
    request.release = &MeshVisibleHoldEnd;
    request.arguments[0].value.u = owner->GetSearchHandle();
    request.arguments[0].type = varo::kScriptUnsigned;
    request.arguments[0].count = 1;
    uint16_t n = 1;
    // Names as their hashes: a held copy must not point into the motion file.
    for (uint32_t i = 0; i < call.paramCount && n < HOLD_FUNC_INFO::kArgumentCount; ++i, ++n) {
        varo::ScriptValue& v = request.arguments[n];
        v.count = 1;
        if (call.IsFloat(i)) {
            v.value.f = call.Float(i);
            v.type = varo::kScriptFloat;
        } else {
            v.value.i = call.Int(i);
            v.type = varo::kScriptInt;
        }
    }
    request.argumentCount = n;
    return AddHoldFunc(GetHoldFuncList(), request) != 0;
}

bool OnMotEventEffectAlwaysTag(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    // A negative tag asserts nothing; the tag is taken modulo 64 by the always-on effects.
    const int32_t tag = call.Int(0);
    if (tag >= 0) SetAlwaysEffTagByHandle(owner->GetSearchHandle(), static_cast<int16_t>(tag % 64));
    return true;
}

bool OnMotEventObjEffectFade(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CCharaFadeComponent* fade = FindOrAddCharaFadeComponent(owner);
    if (fade == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (!call.Has(0)) return true;
    // The component's stored name comes first, then the key's, then the default of the direction.
    const uint32_t name = call.Hash(1, 0);
    const float time = call.Float(2, 0.0f);
    if (call.Int(0) != 0) {
        fade->FadeIn(name, time);
    } else {
        fade->FadeOut(name, time);
    }
    return true;
}

bool OnMotEventStatusEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CStatusEffComponent* status = FindOrAddStatusEffComponent(owner, false);
    if (status == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const uint32_t visual = call.Int(0) == 0 ? call.Hash(1, 0) : 0;
    // Started to end by itself: it lasts through its own time, or its hold when it repeats.
    return status->Start(nullptr, visual, 1) != CStatusEffComponent::kNoHandle;
}

}  // namespace vesk
