// The status-effect shading (see status_eff_component.h).
#include "game/effect/status_eff_component.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_requests.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_states.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace status_eff_component_detail {

// Sampler and texture slot that OnRender fills for the "effStatusTex" technique; the address
// states and the texture have to name the same slot.
constexpr uint32_t kStatusTextureSlot = 7;
constexpr uint8_t kStatusTextureArea = 0;

float StatusEffLerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The fractional part, keeping the sign (the value minus its truncation toward zero).
float StatusEffFraction(float v) {
    // Scrolled UV offsets stay strictly between -1 and 1 this way, so they don't lose precision
    // over a long status. For example, -1.25 becomes -0.25 and 2.5 becomes 0.5.
    return v - std::trunc(v);
}

// A handle packs the list number in its high 16 bits and the slot within that list in its low 16
// bits, so 0x00010003 is slot 3 of list 1. Start builds it and GetParam takes it apart.
uint32_t StatusEffListOf(uint32_t handle) {
    return handle >> 16;
}
uint32_t StatusEffSlotOf(uint32_t handle) {
    return handle & 0xFFFFu;
}

// The name hash of the node the drawn mesh part belongs to; false when the draw names none.
bool StatusEffDrawnNode(const varo::MODEL_RENDER_EVENT& event, uint32_t* nodeHash) {
    auto* model = const_cast<varo::gmdCObjModel*>(event.model);
    const varo::MESH_PART_INFO* part = model != nullptr ? model->GetPart(static_cast<uint8_t>(event.meshIndex)) : nullptr;
    const varo::CResMesh* mesh = part != nullptr ? part->m_pMesh : nullptr;
    const varo::MESH_RES_DATA* data = mesh != nullptr ? mesh->GetMeshData() : nullptr;
    // The bound check on subIndex has to come before the read below. On failure *nodeHash is left
    // as the caller set it.
    if (data == nullptr || data->nodeNameHashes == nullptr || event.subIndex >= data->nodeCount) return false;
    *nodeHash = data->nodeNameHashes[event.subIndex];
    return true;
}

// Evaluates whichever of the two is present with its own weight.
STATUS_EFF_TEXTURE* StatusEffBlendSingle(STATUS_EFF_PARAM* only, STATUS_EFF_SHADING* out, float weight);

// Copies just the fields a blend produces. uvCenter, hitColor and hitParam are left alone, because
// UpdatePhase08 has already filled uvCenter when the blend runs.
void StatusEffStoreResult(const STATUS_EFF_RESULT& r, STATUS_EFF_SHADING* out) {
    for (int i = 0; i < 3; ++i) out->color[i] = r.color[i];
    for (int i = 0; i < 4; ++i) out->rimColor[i] = r.rimColor[i];
    out->powInOutDis[0] = r.power;
    out->powInOutDis[1] = r.in;
    out->powInOutDis[2] = r.out;
    out->powInOutDis[3] = r.distance;
    for (int i = 0; i < 4; ++i) out->uvSclMove[i] = r.uvSclMove[i];
}

// The returned pointer refers to the texture inside the entry itself, so it is valid no longer
// than the entry is. RemoveEntry clears m_pShownTexture for that reason.
STATUS_EFF_TEXTURE* StatusEffBlendSingle(STATUS_EFF_PARAM* only, STATUS_EFF_SHADING* out, float weight) {
    STATUS_EFF_RESULT r;
    only->Evaluate(weight, &r);
    StatusEffStoreResult(r, out);
    return r.texture;
}

// The blend factor: 1 - S's weight while a higher S fades out over a lower P, else P's weight.
float StatusEffBlendFactor(const STATUS_EFF_PARAM& s, const STATUS_EFF_PARAM& p) {
    // The factor is P's share: 0 shows S and 1 shows P. With S fading out at weight 0.25 it is
    // 0.75, so P gains what S gives up.
    if (p.priority < s.priority && s.state == STATUS_EFF_PARAM::kFadingOut) return 1.0f - s.weight;
    return p.weight;
}

// The translation is the fourth column of the 3x4 matrix, one component per row.
void StatusEffWorldPosition(varo::CObject& object, float out[3]) {
    const varo::TMatrix34& m = object.GetWorldMatrix();
    for (int i = 0; i < 3; ++i) out[i] = m.m[i][3];
}

// Without an owner or a registered service the answer is false, which keeps the sounds that depend
// on these bits silent.
bool StatusEffFieldBits(varo::CObject* owner, uint32_t mask) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    return owner != nullptr && services != nullptr && services->FieldObjectHasBits(owner, mask);
}

// Starts the fade-out of an effect object's fade property (only one it already has, and only once).
void StatusEffFadeOut(varo::CObject* object) {
    if (object == nullptr) return;
    auto* fade = dynamic_cast<varo::CEffectObjFadeProperty*>(object->FindProperty("CEffectObjFadeProperty"_h, false));
    // Time remaining means a fade is already running. PlaceEffect calls this on every pass while
    // the entry fades out, and without the check each call would start the fade again.
    if (fade != nullptr && !(fade->GetRemaining() > 0.0f)) varo::StartEffectFade(*fade);
}

}  // namespace status_eff_component_detail

using namespace status_eff_component_detail;

// ---- tracks, textures and entries ----------------------------------------------------------------

void STATUS_EFF_TRACK::Evaluate(float t, float out[4]) const {
    // A track without keys is a constant, the same four values at any time.
    if (keyCount == 0 || keyTimes == nullptr || keyValues == nullptr) {
        for (int i = 0; i < 4; ++i) out[i] = constant[i];
        return;
    }
    const float* value = keyValues;
    // Times before the first key hold the first key's values, and times from the last key onward
    // hold the last key's, so nothing is extrapolated. A track with a single key is fully handled
    // by these two cases.
    if (t < keyTimes[0]) {
        for (int i = 0; i < 4; ++i) out[i] = value[i];
        return;
    }
    const uint32_t last = keyCount - 1;
    if (t >= keyTimes[last]) {
        for (int i = 0; i < 4; ++i) out[i] = keyValues[size_t{last} * 4 + i];
        return;
    }
    // Finds the key pair around t, which needs key times in ascending order. With keys at 0, 0.5
    // and 1 and t = 0.75, k stops at 1, span is 0.5 and f is 0.5, halfway between the second and
    // third key.
    uint32_t k = 0;
    while (k + 1 < last && t >= keyTimes[k + 1]) ++k;
    const float span = keyTimes[k + 1] - keyTimes[k];
    const float f = span > 0.0f ? (t - keyTimes[k]) / span : 1.0f;
    // Values are packed four floats to a key, so the next key starts four floats further on.
    const float* a = keyValues + size_t{k} * 4;
    const float* b = a + 4;
    for (int i = 0; i < 4; ++i) out[i] = StatusEffLerp(a[i], b[i], f);
}

// Gives null until the pack has loaded, so callers ask again on later frames. The first successful
// name lookup is cached in index; a failed one is not, and is repeated on the next call.
const varo::CTextureView* STATUS_EFF_TEXTURE::Resolve() {
    if (pack == nullptr || !pack->IsLoaded()) return nullptr;
    if (index < 0) {
        const uint32_t found = pack->FindTextureIndex(nameHash);
        // The cached index is a signed 16-bit value whose negative range means "not looked up
        // yet", hence the upper limit of 0x7FFF.
        if (found >= pack->GetTextureCount() || found > 0x7FFF) return nullptr;
        index = static_cast<int16_t>(found);
    }
    return pack->GetTexture(static_cast<uint32_t>(index));
}

// Gives back the reference Start took with AddRef. Clearing pack makes a second call do nothing,
// and resetting index forces a new lookup should another pack be set.
void STATUS_EFF_TEXTURE::Release() {
    if (pack != nullptr) pack->DecRef();
    pack = nullptr;
    index = -1;
}

void STATUS_EFF_PARAM::Advance(float dt) {
    // The negated comparison also turns away a NaN step, which would otherwise spoil the timers
    // for good.
    if (!(dt > 0.0f) || state == kFinished) return;
    stateTime += dt;
    localTime += dt;
    // The two axes scroll in opposite senses: a positive uvScroll lowers the first offset and
    // raises the second. From 0 with scroll 3 and dt 0.5 they become -0.5 and 0.5.
    uvOffset[0] = StatusEffFraction(uvOffset[0] - dt * uvScroll[0]);
    uvOffset[1] = StatusEffFraction(uvOffset[1] + dt * uvScroll[1]);
    // loopMode 1 plays once and holds localTime at the end; loopMode 0 wraps it, so 2.3 with a
    // duration of 2 becomes 0.3. With other values the function returns before the state switch,
    // leaving state and weight as they are.
    if (loopMode == 1) {
        if (localTime > duration) localTime = duration;
    } else if (loopMode == 0) {
        // fmod needs a nonzero divisor, so a duration of zero or less is kept out of it and pins
        // localTime to 0 below.
        if (duration > 0.0f && localTime > duration) localTime = std::fmod(localTime, duration);
        if (duration <= 0.0f) localTime = 0.0f;
    } else {
        return;
    }
    switch (state) {
    case kFadingIn:
        weight = fadeIn > 0.0f ? stateTime / fadeIn : 1.0f;
        // The ratio above can pass 1 on the last step, so weight is set to exactly 1 here.
        // stateTime restarts from 0 because kOn measures its own time.
        if (stateTime > fadeIn || fadeIn <= 0.0f) {
            weight = 1.0f;
            stateTime = 0.0f;
            state = kOn;
        }
        break;
    case kOn:
        weight = 1.0f;
        if (loopMode == 1) {
            // The fades count as part of the duration. With duration 3, fadeIn 0.5 and fadeOut 1,
            // the entry stays fully on for 1.5 before End is called.
            if (stateTime > duration - fadeIn - fadeOut) End();
            break;
        }
        if (duration > 0.0f && stateTime > duration) stateTime = std::fmod(stateTime, duration);
        // A running hold time keeps keepFlag raised. When it runs out the flag drops, and the
        // check below ends the entry in the same step. The countdown runs in kOn, so time spent
        // fading in is not taken from it.
        if (holdTime > 0.0f) {
            keepFlag = 1;
            holdTime -= dt;
            if (holdTime <= 0.0f) {
                keepFlag = 0;
                holdTime = 0.0f;
            }
        }
        // The test comes before the clear. An entry with a nonzero startFlag loses keepFlag here
        // and ends on its next step unless KeepAlive or a hold time raises it again. With
        // startFlag 0 the flag set by Start stays up and the entry runs on. Clearing first would
        // end the entry on its first step in kOn.
        if (keepFlag == 0) End();
        if (startFlag != 0) keepFlag = 0;
        break;
    case kFadingOut:
        // Weight falls linearly: a quarter of the way through fadeOut it is 0.75. The finishing
        // step below sets it to exactly 0, since the ratio can overshoot.
        weight = fadeOut > 0.0f ? 1.0f - stateTime / fadeOut : 0.0f;
        if (stateTime > fadeOut || fadeOut <= 0.0f) {
            stateTime = 0.0f;
            weight = 0.0f;
            state = kFinished;
        }
        break;
    default:
        break;
    }
}

// Mixes the tracks with neutral shading by w. At w = 0 the result is colour 1, rim 1, 1, 1, 0,
// power 10 and in and out 0; a track colour of 0.2 at w = 0.5 gives 0.6. Distance, UV values and
// texture are passed on unweighted.
void STATUS_EFF_PARAM::Evaluate(float w, STATUS_EFF_RESULT* out) {
    // Tracks are keyed on normalised time, 0 at the start and 1 at the full duration. An entry
    // without a duration stays at time 0.
    const float t = duration > 0.0f ? localTime / duration : 0.0f;
    float a[4], b[4], c[4], d[4], e[4];
    tracks[kTrackA].Evaluate(t, a);
    tracks[kTrackB].Evaluate(t, b);
    tracks[kTrackC].Evaluate(t, c);
    tracks[kTrackD].Evaluate(t, d);
    tracks[kTrackE].Evaluate(t, e);
    for (int i = 0; i < 3; ++i) out->color[i] = StatusEffLerp(1.0f, a[i], w);
    const float rimBase[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) out->rimColor[i] = StatusEffLerp(rimBase[i], b[i], w);
    out->power = StatusEffLerp(10.0f, c[0], w);
    out->in = w * d[0];
    out->out = w * e[0];
    out->distance = distance;
    out->uvSclMove[0] = uvScale[0];
    out->uvSclMove[1] = uvScale[1];
    out->uvSclMove[2] = uvOffset[0];
    out->uvSclMove[3] = uvOffset[1];
    out->texture = &texture;
}

// ---- the three blends ------------------------------------------------------------------------------

STATUS_EFF_TEXTURE* BlendStatusReplace(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out) {
    // S and P are the component's secondary and primary entries. With one of them missing, the
    // other is shown at its own weight; with neither, out is untouched and the result is null. The
    // other two blends handle this in the same way.
    if (p == nullptr || s == nullptr) {
        STATUS_EFF_PARAM* only = p != nullptr ? p : s;
        return only != nullptr ? StatusEffBlendSingle(only, out, only->weight) : nullptr;
    }
    // With both present, P is shown at full weight and S is ignored, so P's own fade-in is not
    // seen.
    return StatusEffBlendSingle(p, out, 1.0f);
}

STATUS_EFF_TEXTURE* BlendStatusMix(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out) {
    if (p == nullptr || s == nullptr) {
        STATUS_EFF_PARAM* only = p != nullptr ? p : s;
        return only != nullptr ? StatusEffBlendSingle(only, out, only->weight) : nullptr;
    }
    const float b = StatusEffBlendFactor(*s, *p);
    STATUS_EFF_RESULT rs, rp;
    // Both entries are first weighted against neutral and then mixed. With S at weight 1 and
    // colour 0.2, and P at weight 0.25 and colour 0.6, the parts are 0.2 and 0.9; at b = 0.25 the
    // mix is 0.375.
    s->Evaluate(s->weight, &rs);
    p->Evaluate(p->weight, &rp);
    STATUS_EFF_RESULT r;
    for (int i = 0; i < 3; ++i) r.color[i] = StatusEffLerp(rs.color[i], rp.color[i], b);
    for (int i = 0; i < 4; ++i) r.rimColor[i] = StatusEffLerp(rs.rimColor[i], rp.rimColor[i], b);
    r.power = StatusEffLerp(rs.power, rp.power, b);
    // Distance, UV values and texture are taken whole from the entry with the larger share, so
    // they switch once b passes 0.5. In and out are scaled by that share, which dips to 0.5 at the
    // switch: b = 0.25 gives S a share of 0.75.
    const STATUS_EFF_RESULT& near = b > 0.5f ? rp : rs;
    const float share = b > 0.5f ? b : 1.0f - b;
    r.in = near.in * share;
    r.out = near.out * share;
    r.distance = near.distance;
    for (int i = 0; i < 4; ++i) r.uvSclMove[i] = near.uvSclMove[i];
    r.texture = near.texture;
    StatusEffStoreResult(r, out);
    return r.texture;
}

STATUS_EFF_TEXTURE* BlendStatusCrossFade(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out) {
    if (p == nullptr || s == nullptr) {
        STATUS_EFF_PARAM* only = p != nullptr ? p : s;
        return only != nullptr ? StatusEffBlendSingle(only, out, only->weight) : nullptr;
    }
    const float b = StatusEffBlendFactor(*s, *p);
    // S fades to neutral over the first half of b and P rises from neutral over the second, so the
    // texture changes where the shading has no weight. For example, b = 0.3 shows S at 0.4 and b =
    // 0.8 shows P at 0.6. The entries' own weights count only through b.
    if (b > 0.5f) return StatusEffBlendSingle(p, out, (b - 0.5f) * 2.0f);
    return StatusEffBlendSingle(s, out, 1.0f - 2.0f * b);
}

// ---- sounds ----------------------------------------------------------------------------------------

bool StatusSoundCondAlways(varo::CObject* owner) {
    // Even the unconditional case needs an owner, as the sound is placed at the owner's position.
    return owner != nullptr;
}
bool StatusSoundCondLeader(varo::CObject* owner) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    return owner != nullptr && services != nullptr && services->IsPartyLeader(owner);
}
bool StatusSoundCondFlagsA(varo::CObject* owner) {
    return StatusEffFieldBits(owner, 0x10061u);
}
bool StatusSoundCondFlagsB(varo::CObject* owner) {
    return StatusEffFieldBits(owner, 0x60u);
}
bool StatusSoundCondFlagsC(varo::CObject* owner) {
    return StatusEffFieldBits(owner, 0x380u);
}

// kind indexes the table directly, so the order of its rows is part of the status sound data. An
// unknown kind gives null, and the sound functions below skip a slot without a condition.
StatusSoundCondFn GetStatusSoundCondition(uint32_t kind) {
    static constexpr StatusSoundCondFn kConditions[] = {&StatusSoundCondAlways, &StatusSoundCondLeader,
                                                        &StatusSoundCondFlagsA, &StatusSoundCondFlagsB,
                                                        &StatusSoundCondFlagsC};
    return kind < std::size(kConditions) ? kConditions[kind] : nullptr;
}

// Run by UpdatePhase02 on the pass where m_changed is set. A slot with soundId 0 is empty. The
// handle kept here is what following, pausing and resuming work from later.
void StartStatusSounds(STATUS_EFF_PARAM& entry, varo::CObject* owner) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    if (services == nullptr || owner == nullptr) return;
    float at[3];
    StatusEffWorldPosition(*owner, at);
    for (STATUS_EFF_SOUND_SLOT& slot : entry.sounds) {
        if (slot.soundId == 0 || slot.condition == nullptr || !slot.condition(owner)) continue;
        slot.playHandle = services->PlaySound(slot.soundId, at);
    }
}

void RefreshStatusSounds(STATUS_EFF_PARAM& entry, varo::CObject* owner) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    if (services == nullptr || owner == nullptr) return;
    float at[3];
    StatusEffWorldPosition(*owner, at);
    for (STATUS_EFF_SOUND_SLOT& slot : entry.sounds) {
        if (slot.soundId == 0 || slot.condition == nullptr || slot.playHandle == 0 || !slot.condition(owner)) continue;
        // A sound that can no longer be followed loses its handle, so later refreshes, pauses and
        // resumes skip the slot. Refreshing does not start it again.
        if (!services->FollowSound(slot.playHandle, at)) slot.playHandle = 0;
    }
}

// The handles are kept, so ResumeStatusSounds can continue the same sounds. No condition is
// checked here: whatever was started is paused.
void PauseStatusSounds(STATUS_EFF_PARAM& entry) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    if (services == nullptr) return;
    for (const STATUS_EFF_SOUND_SLOT& slot : entry.sounds) {
        if (slot.playHandle != 0) services->PauseSound(slot.playHandle, true);
    }
}

void ResumeStatusSounds(STATUS_EFF_PARAM& entry) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    if (services == nullptr) return;
    for (const STATUS_EFF_SOUND_SLOT& slot : entry.sounds) {
        if (slot.playHandle != 0) services->PauseSound(slot.playHandle, false);
    }
}

// ---- the component -------------------------------------------------------------------------------

// clang-format off
VARO_PROPERTY_TABLE(CStatusEffComponent, varo::CComponent::PropertyTable()){
    // The first hash names the node whose world position becomes uvCenter, with the owner's own
    // position as the fallback. The second limits the shading to the meshes of one node; 0 means
    // no limit.
    VARO_PROP(m_uvCenterNullNameCrc),
    VARO_PROP(m_enableMeshCrc),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CStatusEffComponent::StaticComponentType() {
    // These phases match the three update methods. Phase 08 selects the entries and writes the
    // shading, phase 02 places the effect and sounds for that selection, and phase 04 advances and
    // removes entries.
    static varo::CComponentType s_type("CStatusEffComponent",
                                       varo::kPhase02 | varo::kPhase04 | varo::kPhase08);
    return &s_type;
}

void CStatusEffComponent::Register() {
    TAddPropertyCreator::Register();
    // The character's own memory area, else the component's.
    const varo::CObject* owner = GetObject();
    uint8_t area = owner != nullptr ? owner->GetMemHandle() : 0;
    if (area == 0) area = GetMemHandle();
    for (List& list : m_lists) {
        // A list that already exists is kept with its entries, so registering again does not drop
        // running statuses.
        if (list.IsCreated()) continue;
        list.Create(area, kListCapacity, true);
    }
}

// Texture references are given back while the entries can still be walked; after list.Release they
// would be out of reach.
void CStatusEffComponent::ReleaseLists() {
    for (List& list : m_lists) {
        if (list.IsCreated()) {
            for (STATUS_EFF_PARAM& entry : list) entry.texture.Release();
        }
        list.Release();
    }
    // These pointers lead into the storage just released, and the draw copy holds a texture view
    // from it, so all of them are reset together.
    m_pPrimary = nullptr;
    m_pSecondary = nullptr;
    m_pShownTexture = nullptr;
    m_render = RenderCopy{};
}

void CStatusEffComponent::Detach() {
    ReleaseLists();
    TAddPropertyCreator::Detach();
}

// Every removal of a single entry goes through here. The primary, secondary and shown-texture
// pointers may refer to this entry and must be cleared before its slot is given up, or the next
// selection or draw would read through them.
void CStatusEffComponent::RemoveEntry(List& list, STATUS_EFF_PARAM* entry) {
    if (m_pPrimary == entry) m_pPrimary = nullptr;
    if (m_pSecondary == entry) m_pSecondary = nullptr;
    if (m_pShownTexture == &entry->texture) m_pShownTexture = nullptr;
    entry->texture.Release();
    list.RemoveElement(entry);
}

// A status that is already running and not fading out is not started twice: its existing handle is
// returned, and its timers and startFlag stay as they were. One that is fading out is left to
// finish while a new entry starts beside it.
uint32_t CStatusEffComponent::Start(uint32_t* outHandle, uint32_t nameHash, uint8_t startFlag) {
    // Each exit goes through this, so *outHandle matches the return value on failures too.
    auto answer = [outHandle](uint32_t handle) {
        if (outHandle != nullptr) *outHandle = handle;
        return handle;
    };
    for (List& list : m_lists) {
        if (!list.IsCreated()) continue;
        STATUS_EFF_PARAM* found = list.FindByKey(nameHash);
        if (found != nullptr && found->state != STATUS_EFF_PARAM::kFadingOut) return answer(found->handle);
    }
    const IStatusEffRecords* records = Seam<IStatusEffRecords>::Get();
    STATUS_EFF_DEF def;
    if (records == nullptr || !records->FindStatusDef(nameHash, &def)) return answer(kNoHandle);
    varo::CObject* owner = GetObject();
    // A definition with an attachment needs an owner that has a CCharaParam. This check also
    // guarantees that owner is not null when FindAttachment is called below.
    if (def.attachmentId != 0 && (owner == nullptr || owner->FindProperty("CCharaParam"_h, false) == nullptr))
        return answer(kNoHandle);

    STATUS_EFF_PARAM entry;
    STATUS_EFF_TRACK tracks[STATUS_EFF_PARAM::kTrackCount];
    // FindTrack stands on the left of && so that it runs for each track even after one has failed.
    bool allTracks = true;
    for (uint32_t i = 0; i < STATUS_EFF_PARAM::kTrackCount; ++i)
        allTracks = records->FindTrack(def.trackIds[i], &tracks[i]) && allTracks;
    if (allTracks) {
        entry.tracks[STATUS_EFF_PARAM::kTrackA] = tracks[STATUS_EFF_PARAM::kTrackA];
        // The name in the definition wins, and the requested name is used where the definition has
        // none.
        entry.nameHash = def.nameHash != 0 ? def.nameHash : nameHash;
        entry.duration = def.duration;
        entry.distance = def.distance;
        entry.fadeIn = def.fadeIn;
        entry.fadeOut = def.fadeOut;
        entry.priority = def.priority;
        entry.loopMode = def.loopMode;
        entry.kind = def.kind;
        // The three blending kinds take all tracks, the texture and a blend function. The other
        // kinds leave blend null, which is what sends them to list 1 further down.
        if (def.kind <= STATUS_EFF_PARAM::kCrossFade) {
            for (uint32_t i = STATUS_EFF_PARAM::kTrackB; i < STATUS_EFF_PARAM::kTrackCount; ++i) entry.tracks[i] = tracks[i];
            entry.texture.fileName = def.textureFile;
            entry.texture.nameHash = def.textureNameHash;
            if (def.textureFile != nullptr && def.textureFile[0] != '\0') {
                entry.texture.pack = varo::RequestTextureLoad(kStatusTextureArea, def.textureFile, true);
                // Holds the pack for as long as the entry uses it. RemoveEntry, ReleaseLists or
                // the failure path at the end of Start gives the reference back.
                if (entry.texture.pack != nullptr) entry.texture.pack->AddRef();
            }
            for (int i = 0; i < 2; ++i) {
                entry.uvScale[i] = def.uvScale[i];
                entry.uvScroll[i] = def.uvScroll[i];
            }
            // Indexed by def.kind, so the order must follow the kind values: replace, mix,
            // cross-fade.
            static constexpr StatusEffBlendFn kBlends[] = {&BlendStatusReplace, &BlendStatusMix, &BlendStatusCrossFade};
            entry.blend = kBlends[def.kind];
        } else if (def.kind == STATUS_EFF_PARAM::kHit) {
            // UpdatePhase08 reads the hit colour from track B and the two hit parameters from
            // track C.
            entry.tracks[STATUS_EFF_PARAM::kTrackB] = tracks[STATUS_EFF_PARAM::kTrackB];
            entry.tracks[STATUS_EFF_PARAM::kTrackC] = tracks[STATUS_EFF_PARAM::kTrackC];
        }
        // The effect object and the sounds.
        if (const IStatusEffServices* services = Seam<IStatusEffServices>::Get()) {
            if (def.attachmentId != 0 && services->FindAttachment(owner, def.attachmentId, &entry.attach))
                entry.attach.valid = 1;
            uint32_t kinds[4] = {}, ids[4] = {};
            const uint32_t n = services->FindStatusSounds(entry.nameHash, kinds, ids);
            // The arrays hold four sounds, so a larger count is cut off at four. The play handle
            // starts at 0, meaning not started yet.
            for (uint32_t i = 0; i < n && i < 4; ++i)
                entry.sounds[i] = STATUS_EFF_SOUND_SLOT{GetStatusSoundCondition(kinds[i]), ids[i], 0};
        }
        entry.localTime = entry.stateTime = entry.weight = 0.0f;
        entry.startFlag = startFlag;
        entry.group = m_group;
        entry.state = STATUS_EFF_PARAM::kFadingIn;
        // Raised at the start so that the entry outlives its first step in kOn, whatever startFlag
        // says.
        entry.keepFlag = 1;
        entry.holdTime = 0.0f;
    }
    // A blend entry goes to list 0 while it has room; everything else, and the overflow, to list 1.
    for (uint32_t l = entry.blend != nullptr ? 0u : 1u; l < 2; ++l) {
        List& list = m_lists[l];
        if (!list.IsCreated() || list.IsFull()) continue;
        varo::ListNode* node = list.CopyInsert(entry);
        if (node == nullptr) continue;
        STATUS_EFF_PARAM* stored = list.GetElement(node);
        // The slot is known only after the insertion, so the handle is written to the stored entry
        // and not to the local one. Slot 3 of list 1 gives 0x00010003.
        stored->handle = (l << 16) | list.GetSlot(node);
        return answer(stored->handle);
    }
    // Neither list took the entry, so the texture reference taken above is given back here.
    entry.texture.Release();
    return answer(kNoHandle);
}

STATUS_EFF_PARAM* CStatusEffComponent::GetParam(uint32_t handle) const {
    const uint32_t l = StatusEffListOf(handle);
    // The list number and slot are both checked before they are used as indices, so a handle
    // outside the lists gives null.
    if (l > 1 || !m_lists[l].IsCreated() || StatusEffSlotOf(handle) >= m_lists[l].GetCapacity()) return nullptr;
    return m_lists[l].GetElementAt(static_cast<uint16_t>(StatusEffSlotOf(handle)));
}

void CStatusEffComponent::Stop(uint32_t handle) {
    if (STATUS_EFF_PARAM* entry = GetParam(handle)) entry->End();
}

// Ends the first matching entry that is not already fading out, searching list 0 before list 1.
// The result is the bare slot number, without the list bits that a handle carries.
uint32_t CStatusEffComponent::StopByName(uint32_t nameHash) {
    for (List& list : m_lists) {
        if (!list.IsCreated()) continue;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->nameHash != nameHash || it->state == STATUS_EFF_PARAM::kFadingOut) continue;
            it->End();
            return list.GetSlot(it.Node());
        }
    }
    return 0;
}

// For an entry started with a nonzero startFlag this has to be called again before each Advance in
// kOn, as that step clears keepFlag. It also cancels a running hold time, so the latest request
// decides.
bool CStatusEffComponent::KeepAlive(uint32_t handle) {
    STATUS_EFF_PARAM* entry = GetParam(handle);
    if (entry == nullptr) return false;
    entry->holdTime = 0.0f;
    entry->keepFlag = 1;
    return entry->IsShowing();
}

// Applies to the first entry of that name, list 0 before list 1, whatever its state.
bool CStatusEffComponent::SetHoldTimeByName(uint32_t nameHash, float seconds) {
    for (List& list : m_lists) {
        if (!list.IsCreated()) continue;
        for (STATUS_EFF_PARAM& entry : list) {
            if (entry.nameHash != nameHash) continue;
            entry.SetHoldTime(seconds);
            return entry.IsShowing();
        }
    }
    return false;
}

// Drops the current group's entries at once, without a fade, and steps back to the group below.
// Going from group 2 to 1, for example, lets the entries of group 1 advance and be selected again.
// Group 0 is the base and cannot be popped.
uint32_t CStatusEffComponent::PopGroup() {
    if (m_group == 0) return 0;
    for (List& list : m_lists) {
        if (!list.IsCreated()) continue;
        for (auto it = list.begin(); it != list.end();) {
            // The iterator moves on before the entry can be removed, since removal would take away
            // the node it stands on.
            STATUS_EFF_PARAM* entry = &*it;
            ++it;
            if (entry->group >= m_group) RemoveEntry(list, entry);
        }
    }
    return --m_group;
}

// Moving from group 0 to 1 suspends the group 0 entries: they are neither advanced nor selected
// until PopGroup returns to 0.
uint32_t CStatusEffComponent::EnsureGroup() {
    if (m_group == 0) m_group = 1;
    return m_group;
}

// Works out scale, base position, inherit flags and offset, then creates the effect object or
// looks after the existing one. A false result means there is no effect object, and UpdatePhase02
// then leaves the sounds alone for that pass.
bool CStatusEffComponent::PlaceEffect(varo::CObject& owner, STATUS_EFF_PARAM& e) {
    const IStatusEffServices* services = Seam<IStatusEffServices>::Get();
    varo::IEffectController* effects = varo::GetEffectController();
    if (effects == nullptr) return false;
    const STATUS_EFF_ATTACH& a = e.attach;
    float height = 0.0f, width = 0.0f;
    const bool sized = services != nullptr && services->GetCharaSize(&owner, &height, &width);
    // Scale.
    varo::TVector3 scale(1.0f, 1.0f, 1.0f);
    if (a.scaleMode == 0) {
        const varo::TVector3& own = owner.GetLocalScale();
        scale = varo::TVector3(a.scale * own.x, a.scale * own.y, a.scale * own.z);
    } else if (a.scaleMode == 1 && sized) {
        // Sized by the character's height: with a.scale 2 and height 1.5 the scale is 2. When no
        // size is known the scale stays 1.
        const float s = a.scale * height * 0.6666667f;
        scale = varo::TVector3(s, s, s);
    }
    // Base position and inherit flags.
    varo::TVector3 base(0.0f, 0.0f, 0.0f);
    uint32_t flags = 0;
    if (a.positionMode == 0) {
        flags = varo::kInheritNodeTranslation;
    } else if (a.positionMode == 1) {
        if (sized) {
            float factor = 0.0f;
            // In this mode the nodeNameHash field carries the bits of a float, the fraction of the
            // height to place the effect at. memcpy reads them without breaking the aliasing
            // rules. A factor of 0.5 and a height of 1.6 put the base at 0.8.
            std::memcpy(&factor, &a.nodeNameHash, sizeof factor);
            base = varo::TVector3(0.0f, factor * height, 0.0f);
            flags = varo::kInheritOwnerTranslation;
        }
    } else if (a.positionMode == 2) {
        // On the ground below the character (followed as a whole).
        float from[3];
        StatusEffWorldPosition(owner, from);
        float distance = 0.0f;
        // When no ground is found the base stays at the character's own origin.
        if (services != nullptr && services->FindGroundBelow(from, 100.0f, &distance)) base = varo::TVector3(0.0f, -distance, 0.0f);
    }
    if (a.rotationMode == 1) flags |= varo::kInheritOwnerRotation;
    if (a.rotationMode == 2) flags |= varo::kInheritNodeRotation;
    // Offset.
    float offset[3] = {a.offset[0], a.offset[1], a.offset[2]};
    // All three axes are scaled by the width, not by the height that the position uses.
    if (a.offsetScale > 0.0f && sized) {
        for (float& v : offset) v *= a.offsetScale * width;
    }
    if (a.nodeNameHash != 0 && owner.FindNode(a.nodeNameHash) != 0) {
        uint32_t cell = 0;
        if (const varo::TMatrix34* node = owner.GetNodeWorldMatrix(&cell, a.nodeNameHash)) {
            for (int axis = 0; axis < 3; ++axis) {
                // The length of a matrix column is the node's world scale on that axis, so the
                // offset grows with the node. A column of 0, 0, 2 doubles that component.
                const float x = node->m[0][axis], y = node->m[1][axis], z = node->m[2][axis];
                offset[axis] *= std::sqrt(x * x + y * y + z * z);
            }
        }
    }
    const varo::TVector3 position(base.x + offset[0], base.y + offset[1], base.z + offset[2]);
    auto attach = [&](varo::CObject& object) {
        object.SetAttachKey(owner.GetNameCrc(), a.nodeNameHash);
        object.SetInheritFlags(flags);
        object.SetLocalScale(scale);
        object.SetLocalPos(position);
    };
    auto create = [&]() -> varo::CObject* {
        varo::EFFECT_PLAY_PARAM play;
        varo::InitEffectPlayParam(&play);
        play.position = varo::TVector3(0.0f, 0.0f, 0.0f);
        play.effectId = a.effectId;
        varo::CEffectObjComponent* effect = effects->CreateEffect(play);
        varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
        if (object == nullptr) return nullptr;
        // The effect is kept as a search handle and looked up again on each pass, because the
        // object can go away between passes.
        m_effectHandle = object->GetSearchHandle();
        attach(*object);
        return object;
    };
    // A change of selection needs a new effect object. Select has already moved the old handle to
    // m_prevEffectHandle, so the assignment in create does not lose it.
    if (m_changed != 0) {
        varo::CObject* object = create();
        if (object == nullptr) return false;
        // A negative fadeTime leaves the effect object's fade settings as they are.
        if (a.fadeTime >= 0.0f) {
            if (varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(object, true)) fade->m_fadeOutTime = a.fadeTime;
        }
        // The previous effect fades out alongside its entry, provided that entry is still held as
        // the secondary.
        if (m_pSecondary != nullptr && m_pSecondary->state != STATUS_EFF_PARAM::kFinished)
            StatusEffFadeOut(effects->GetEffectObject(m_prevEffectHandle));
    } else {
        effects->SetFadeOut(m_effectHandle, 0.0f);
        if (varo::CObject* object = effects->GetEffectObject(m_effectHandle)) {
            // Without reattach, an effect keeps the scale and position it was given on creation,
            // even if the character's size or ground distance changes.
            if (a.reattach != 0) attach(*object);
        } else if (create() == nullptr) {
            return false;
        }
    }
    if (e.state == STATUS_EFF_PARAM::kFadingOut) StatusEffFadeOut(effects->GetEffectObject(m_effectHandle));
    return true;
}

void CStatusEffComponent::SetEventHold(bool hold) {
    const uint8_t value = hold ? 1 : 0;
    // Repeated calls with the same value stop here, so sounds are paused and resumed once per
    // change.
    if (value == m_eventHold) return;
    m_eventHold = value;
    if (m_pPrimary == nullptr) return;
    if (hold) {
        PauseStatusSounds(*m_pPrimary);
        // The shown effect object goes; the next shown frame places it again.
        if (varo::IEffectController* effects = varo::GetEffectController()) {
            if (varo::CObject* effect = m_effectHandle != 0 ? effects->GetEffectObject(m_effectHandle) : nullptr)
                effect->RequestDelete();
        }
        m_effectHandle = 0;
    } else {
        ResumeStatusSounds(*m_pPrimary);
    }
}

void CStatusEffComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    STATUS_EFF_PARAM* e = m_pPrimary;
    if (owner == nullptr || e == nullptr || m_eventHold != 0) return;
    // An entry without a valid attachment goes straight on to its sounds.
    if (e->attach.valid != 0 && !PlaceEffect(*owner, *e)) return;
    if (m_changed != 0) {
        StartStatusSounds(*e, owner);
    } else {
        RefreshStatusSounds(*e, owner);
    }
}

// The sounds are paused rather than stopped, so enabling the component again continues them from
// their kept handles.
void CStatusEffComponent::OnEnableChanged(bool active) {
    if (m_pPrimary == nullptr) return;
    if (active) {
        ResumeStatusSounds(*m_pPrimary);
    } else {
        PauseStatusSounds(*m_pPrimary);
    }
}

void CStatusEffComponent::UpdatePhase04() {
    if (m_eventHold != 0) {
        // The freeze flag counts for one pass and is used up even while the event hold is on, so
        // it cannot carry over to the first pass after the hold.
        m_freeze = 0;
        return;
    }
    // With the freeze flag set, the step comes from the frame clock instead of the component's own
    // delta time. The message has to arrive again before each pass it should affect.
    const float dt = m_freeze != 0 ? varo::GetFrameTime() : GetDeltaTime();
    for (List& list : m_lists) {
        if (!list.IsCreated()) continue;
        for (auto it = list.begin(); it != list.end();) {
            STATUS_EFF_PARAM* entry = &*it;
            ++it;
            if (entry->group != m_group) continue;
            // A finished entry is removed on the pass after it finished, never in the step that
            // finishes it, so its final weight of 0 can still be drawn in between.
            if (entry->state == STATUS_EFF_PARAM::kFinished) {
                RemoveEntry(list, entry);
                continue;
            }
            entry->Advance(dt);
        }
    }
    m_freeze = 0;
}

bool CStatusEffComponent::Select() {
    STATUS_EFF_PARAM* best = nullptr;
    if (m_lists[0].IsCreated()) {
        for (STATUS_EFF_PARAM& entry : m_lists[0]) {
            if (entry.group != m_group || !entry.IsShowing()) continue;
            // On equal priority the later entry in list order wins: with priorities 3, 5 and 5 the
            // third is chosen.
            if (best == nullptr || entry.priority >= best->priority) best = &entry;
        }
    }
    // An unfinished primary of the current group is not dropped just because it no longer shows,
    // which lets a fading entry take part in the blend until it is done.
    if (m_pPrimary != nullptr && m_pPrimary->state != STATUS_EFF_PARAM::kFinished && m_pPrimary->group == m_group) {
        if (best != nullptr && best != m_pPrimary) {
            m_prevEffectHandle = m_effectHandle;
            // A weaker entry is put beneath the primary as secondary, while an equal or stronger
            // one takes over and pushes the old primary down. A primary of priority 3 meeting a
            // newcomer of 5 becomes the secondary.
            if (best->priority < m_pPrimary->priority) {
                m_pSecondary = best;
            } else {
                m_pSecondary = m_pPrimary;
                m_pPrimary = best;
            }
            m_changed = 1;
        } else {
            m_changed = 0;
        }
    } else {
        // There is no usable primary to blend from, so the best entry starts alone and has no
        // previous effect to fade out.
        m_pSecondary = nullptr;
        if (best == nullptr) {
            m_pPrimary = nullptr;
            m_changed = 0;
            return false;
        }
        m_pPrimary = best;
        m_prevEffectHandle = 0;
        m_changed = 1;
    }
    // Let go of here, before UpdatePhase04 removes the finished entry from its list.
    if (m_pSecondary != nullptr && m_pSecondary->state == STATUS_EFF_PARAM::kFinished) m_pSecondary = nullptr;
    return true;
}

void CStatusEffComponent::UpdatePhase08() {
    varo::CObject* owner = GetObject();
    const IStatusEffLightWriter* writer = Seam<IStatusEffLightWriter>::Get();
    if (owner == nullptr || writer == nullptr || !writer->HasLightData(owner)) return;
    if (m_eventHold != 0) {
        // Drawn without its status: the light data's status fields get the plain shading.
        if (m_active != 0) writer->WriteStatus(owner, STATUS_EFF_SHADING{});
        m_active = 0;
        m_render = RenderCopy{};
        return;
    }
    STATUS_EFF_SHADING shading;
    uint32_t cell = 0;
    const varo::TMatrix34* centre = owner->FindNode(m_uvCenterNullNameCrc) != 0
                                        ? owner->GetNodeWorldMatrix(&cell, m_uvCenterNullNameCrc)
                                        : nullptr;
    const varo::TMatrix34& at = centre != nullptr ? *centre : owner->GetWorldMatrix();
    // Set before the blend runs, which leaves this field alone.
    for (int i = 0; i < 3; ++i) shading.uvCenter[i] = at.m[i][3];

    bool applied = false;
    // Select runs first because a true result guarantees that m_pPrimary is not null.
    if (Select() && m_pPrimary->blend != nullptr) {
        m_pShownTexture = m_pPrimary->blend(m_pSecondary, m_pPrimary, &shading);
        applied = true;
    }
    STATUS_EFF_PARAM* overlay = nullptr;
    if (m_lists[1].IsCreated()) {
        for (STATUS_EFF_PARAM& entry : m_lists[1]) {
            if (entry.group != m_group || entry.state == STATUS_EFF_PARAM::kFinished) continue;
            // One overlay is applied per pass, the highest priority in list 1, with ties going to
            // the later entry.
            if (overlay == nullptr || entry.priority >= overlay->priority) overlay = &entry;
        }
    }
    if (overlay != nullptr) {
        float v[4];
        if (overlay->kind == STATUS_EFF_PARAM::kColor) {
            // The entry's weight serves as the track time here, not its local time. The track
            // therefore runs forward during the fade-in and backward during the fade-out.
            overlay->tracks[STATUS_EFF_PARAM::kTrackA].Evaluate(overlay->weight, v);
            // Multiplied in, so the overlay tints whatever the status blend produced instead of
            // replacing it.
            for (int i = 0; i < 3; ++i) shading.color[i] *= v[i];
            applied = true;
        } else if (overlay->kind == STATUS_EFF_PARAM::kHit) {
            overlay->tracks[STATUS_EFF_PARAM::kTrackB].Evaluate(overlay->weight, shading.hitColor);
            overlay->tracks[STATUS_EFF_PARAM::kTrackC].Evaluate(overlay->weight, v);
            shading.hitParam[0] = v[0];
            shading.hitParam[1] = v[1];
            applied = true;
        }
    }
    m_active = applied ? 1 : 0;
    if (applied) {
        m_shading = shading;
        writer->WriteStatus(owner, shading);
    }
    // The draw workers' copy of this frame.
    m_render.active = m_active;
    m_render.enableMeshCrc = m_enableMeshCrc;
    // The texture is resolved here so that OnRender needs nothing but m_render and does not touch
    // entries that may be changed or removed.
    m_render.texture = m_active != 0 && m_pShownTexture != nullptr ? m_pShownTexture->Resolve() : nullptr;
}

bool CStatusEffComponent::OnRender(varo::MODEL_RENDER_EVENT& event) const {
    if (m_render.active == 0 || event.context == nullptr || (event.view != nullptr && event.view->skip != 0))
        return false;
    if (m_render.enableMeshCrc != 0) {
        uint32_t node = 0;
        // A mesh outside the chosen node counts as handled, but its technique is left as it was.
        if (!StatusEffDrawnNode(event, &node) || node != m_render.enableMeshCrc) return true;
    }
    varo::CDrawContext& context = *event.context;
    // Read before the technique changes and set again afterwards, so the draw keeps its variant.
    const uint32_t variant = context.GetTechniqueVariant();
    if (m_render.texture != nullptr) {
        context.SetTechnique("effStatusTex"_h, 1);
        context.SetTechniqueVariant(variant);
        for (uint32_t i = varo::sampler_state::kAddressU; i <= varo::sampler_state::kAddressW; ++i)
            context.SetSamplerState(kStatusTextureSlot, i, 1);
        context.SetPixelTexture(kStatusTextureSlot, m_render.texture, nullptr);
    } else {
        context.SetTechnique("effStatus"_h, 1);
        context.SetTechniqueVariant(variant);
    }
    return true;
}

// For the render event the result is OnRender's own; the other two known messages report true, and
// an unknown hash reports false.
bool CStatusEffComponent::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "gmdCObjectOnRender"_h) {
        return argument != nullptr && OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    }
    if (hash == "charaLightUpdateUniform"_h) {
        // The caller's pointer is written only when a texture resolves, so its previous value
        // stands while the pack is still loading or no status is shown.
        if (argument != nullptr && m_pShownTexture != nullptr) {
            if (const varo::CTextureView* texture = m_pShownTexture->Resolve())
                *static_cast<const void**>(argument) = texture;
        }
        return true;
    }
    if (hash == "CharaStateFreeze"_h) {
        // Read and cleared by the next UpdatePhase04.
        m_freeze = 1;
        return true;
    }
    return false;
}

// Looks for an existing component first, so an object does not get a second one from here. The
// result is null when there is no object, when nothing is found and create is false, or when
// creation fails.
CStatusEffComponent* FindOrAddStatusEffComponent(varo::CObject* object, bool create) {
    if (object == nullptr) return nullptr;
    if (auto* found = dynamic_cast<CStatusEffComponent*>(object->FindProperty("CStatusEffComponent"_h, false)))
        return found;
    if (!create) return nullptr;
    return dynamic_cast<CStatusEffComponent*>(
        varo::CreateRegisteredObject(object, object->GetMemHandle(), "CStatusEffComponent"_h));
}

namespace status_eff_component_detail {
void CompleteAtStartup() {
    // Binds the class to the same name hash that FindOrAddStatusEffComponent creates it by, so the
    // two must stay equal.
    varo::CompleteAndBindClass<CStatusEffComponent>("CStatusEffComponent"_h);
}
VARO_STARTUP_RECORD(kStatusEffComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace status_eff_component_detail

}  // namespace vesk
