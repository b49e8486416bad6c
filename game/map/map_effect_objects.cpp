// The map effect object operations of the annotation root's effect slots.
#include "game/map/map_effect_objects.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_object.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/map_placement_config.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/save/access/effect_queries.h"

namespace vesk {

using varo::operator""_h;

namespace map_effect_detail {

// Runs a map object's effect slots: each update decides from the slot's switches, the reference
// distance and the entry's mode whether an effect is started, kept, restaged or dropped.
// UpdateMapEffectObject drives this. It reads the raw entry through ViewMapEffectEntry, measures
// from SlotPosition and starts effects with StartMapEffect. What it started is remembered in
// MapEffectState, and the flag and display functions later use that record to find the effect and
// its particle object. The slot's enabled and hidden fields are set by the condition and display
// functions and take full effect at the next update.
constexpr uint32_t kSetParticleColor = "setParticleColorCRC32"_h;

// An id of 0 in the request is a wildcard: (0, bone, 0) matches whatever runs on that bone, and
// (0, 0, 0) matches everything. The comparison is with the ids recorded when the effect started,
// not with the slot's entry.
bool Matches(const MapEffectState& state, uint32_t objectId, uint32_t bone, uint32_t effectId) {
    return (objectId == 0 || objectId == state.objectId) && (bone == 0 || bone == state.bone) &&
           (effectId == 0 || effectId == state.effectId);
}

void SetFlagBits(varo::CObject* object, uint16_t mask, bool on) {
    if (object != nullptr) object->SetFlag(mask, on);
}

// The slot's world position: the translation of its cached matrix. A resolved handle is read
// straight from the matrix cache (recomputed first for entries that ask for it); an unresolved
// one is resolved from the model node and the attach bone, and stays unresolved (zero position)
// while the cache has no entry for it.
varo::TVector3 SlotPosition(CMapAnnotateParam& root, MapEffectSlot& slot, const MapEffectEntryView& entry) {
    varo::CObject* model = root.GetModelObject();
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (model == nullptr || cache == nullptr) return varo::TVector3();
    const varo::TMatrix34* m = nullptr;
    // The resolved bit is this code's own mark on the stored handle, so it is stripped before the
    // cache sees the word and put back when the word is stored.
    uint32_t word = slot.matrixHandle & ~kMapEffectResolvedBit;
    if ((slot.matrixHandle & kMapEffectResolvedBit) != 0 && varo::MatrixCacheWord::HasSlot(word)) {
        m = cache->Get(&word, entry.refresh);
    } else {
        word = 0;
        m = model->GetNodeWorldMatrix(&word, entry.bone);
        if (!varo::MatrixCacheWord::HasSlot(word)) {
            // Clearing the handle makes the next call resolve the bone again instead of reading a
            // slot that was never assigned.
            slot.matrixHandle = 0;
            return varo::TVector3();
        }
    }
    slot.matrixHandle = (word & ~kMapEffectResolvedBit) | kMapEffectResolvedBit;
    return m != nullptr ? varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]) : varo::TVector3();
}

// An entry with the matrix flag has its effect model take fresh matrix-cache slots once it is
// attached, while the model's current slot is free.
void RenewEffectMatrixCache(const MapEffectEntryView& entry, varo::CEffectObjComponent* effect) {
    varo::CObject* object = entry.renewMatrix && effect != nullptr ? effect->GetObject() : nullptr;
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    // The toggle's low bit picks one of two words; a nonzero word means the model already holds a
    // slot, which is left alone.
    if (model != nullptr && model->m_predication[model->m_predicationToggle & 1] == 0)
        model->ReacquireMatrixCache(object->GetNameCrc());
}

// Stages 0 to 2 are all filled before the current stage goes back to 0 and play starts, so
// playback begins with the new first animation.
void Stage(varo::CEffectObjComponent* effect, uint32_t first, uint32_t second, uint32_t third) {
    if (effect == nullptr) return;
    effect->SetStage(0, first, 0);
    effect->SetStage(1, second, 1);
    effect->SetStage(2, third, 2);
    effect->SetCurrentStage(0);
    varo::PlayAnimeOnObject(effect);
}

}  // namespace map_effect_detail

using namespace map_effect_detail;

float GetMapEffectStartTime(uint32_t effectId) {
    if (!IsEffectRandomStart(FindEffectConfigRecord(effectId))) return 0.0f;
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// Gives the entry's generic columns their meaning in one place; the other functions here read the
// view, so a change of column layout is made here.
MapEffectEntryView ViewMapEffectEntry(const MapEffectObjectEntry& entry) {
    MapEffectEntryView view;
    view.objectId = entry.names[0];
    view.bone = entry.names[1];
    view.effectId = entry.names[2];
    view.refresh = entry.value7 != 0;
    view.radius = entry.value4;
    view.mode = entry.value8;
    view.renewMatrix = entry.value9 != 0;
    for (int i = 0; i < 4; ++i) view.colour[i] = entry.vector[i];
    return view;
}

varo::CEffectObjComponent* StartMapEffect(const MapEffectEntryView& entry, float startTime, varo::CObject* node) {
    varo::EFFECT_PLAY_PARAM request;
    // Must come before the assignments below, since it initialises the whole request.
    varo::InitEffectPlayParam(&request);
    request.effectId = entry.effectId;
    request.delay = startTime;
    // Without a node the request keeps its initial attachment, and the entry's bone is not used.
    if (node != nullptr) {
        request.attachTarget = node->GetNameCrc();
        request.attachBone = entry.bone;
    }
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    if (effect == nullptr) return nullptr;
    float colour[4] = {entry.colour[0], entry.colour[1], entry.colour[2], entry.colour[3]};
    effect->SetColour(colour);
    if (varo::CObject* particle = effect->GetObject()) particle->SendEvent(kSetParticleColor, colour, 1);
    return effect;
}

void UpdateMapEffectObject(CMapAnnotateParam& root, MapEffectSlot& slot, MapEffectState& state,
                           const varo::TVector3& reference) {
    if (root.GetModelObject() == nullptr || slot.entry == nullptr) return;
    if (slot.enabled == 0 || slot.hidden != 0) {
        state.Forget();
        state.particleObject = 0;
        return;
    }
    // The effect pointer alone cannot show that its object has gone, so the stored search handle
    // is looked up before the pointer is used again.
    if (state.effect != nullptr && varo::FindObjectBySearchHandle(state.particleObject) == nullptr) state.Forget();
    const MapEffectEntryView entry = ViewMapEffectEntry(*slot.entry);
    // An entry with a radius of 0 or less skips the distance test and counts as inside everywhere.
    bool inside = true;
    if (entry.radius > 0.0f) {
        const varo::TVector3 p = SlotPosition(root, slot, entry);
        const float dx = p.x - reference.x;
        const float dy = p.y - reference.y;
        const float dz = p.z - reference.z;
        // Squared lengths avoid a root, and the border is outside: with radius 5 and an offset of
        // (3, 4, 0), 25 < 25 is false.
        inside = dx * dx + dy * dy + dz * dz < entry.radius * entry.radius;
        if (!inside) {
            // Reads the previous update's value, so the leaving animation is staged once on the
            // crossing; state.inside must not be overwritten before this.
            const bool wasInsideWithEffect = state.inside != 0 && state.effect != nullptr;
            if (wasInsideWithEffect && entry.mode == kMapEffectLooped) {
                Stage(state.effect, "out2"_h, "loop"_h, "loop"_h);  // leaves, keeps running
            } else if (entry.mode != kMapEffectLooped) {
                state.Forget();
                // Only leaving the radius rearms the entry, so a rearmed entry without a radius
                // plays once like a one-shot.
                if (entry.mode == kMapEffectRearmed) state.spawned = 0;
                state.inside = 0;
                return;
            }
        } else if (state.inside == 0 && state.effect != nullptr && entry.mode == kMapEffectLooped) {
            Stage(state.effect, "in2"_h, "loop2"_h, "out2"_h);
        }
    }
    state.inside = inside ? 1 : 0;
    // Kept modes hold on to one running effect; the others start one and are then blocked by
    // spawned.
    const bool kept = entry.mode == kMapEffectContinuous || entry.mode == kMapEffectLooped;
    if (state.effect != nullptr && kept) {
        state.effect->SetHold(0.0f);
        RenewEffectMatrixCache(entry, state.effect);
        return;
    }
    if (state.spawned != 0 && !kept) return;
    varo::CEffectObjComponent* effect = StartMapEffect(entry, GetMapEffectStartTime(entry.effectId), root.GetModelObject());
    if (effect == nullptr) return;  // the next update tries again (kept modes) or not
    // Set only after a successful start, so a failed creation does not use up the single play of a
    // mode that isn't kept.
    state.spawned = 1;
    state.effect = effect;
    state.particleObject = effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
    state.objectId = entry.objectId;
    state.bone = entry.bone;
    state.effectId = entry.effectId;
    RenewEffectMatrixCache(entry, effect);
    if (kept) effect->SetHold(0.0f);
}

void ReapplyDirtyMapPlacement(CMapAnnotateParam& root) {
    if (root.IsPlacementChanged()) root.RefreshPlacement();
}

// The mask is cut to 16 bits, so higher bits are ignored. The particle object is written
// separately only when it differs from the effect's own object.
void SetMapEffectObjectFlags(MapEffectSlot&, MapEffectState& state, uint32_t mask, bool on, uint32_t objectId,
                             uint32_t bone, uint32_t effectId) {
    if (state.effect == nullptr || !Matches(state, objectId, bone, effectId)) return;
    SetFlagBits(state.effect->GetObject(), static_cast<uint16_t>(mask), on);
    varo::CObject* particle = varo::FindObjectBySearchHandle(state.particleObject);
    if (particle != state.effect->GetObject()) SetFlagBits(particle, static_cast<uint16_t>(mask), on);
}

void SetMapEffectObjectDraw(MapEffectSlot& slot, MapEffectState& state, bool show, uint32_t objectId, uint32_t bone,
                            uint32_t effectId) {
    if (!Matches(state, objectId, bone, effectId)) return;
    // Stored even when no effect runs, so a hidden slot starts none at the next update; the
    // display bits below only change what is already visible.
    slot.hidden = show ? 0 : 1;
    if (state.effect == nullptr || state.particleObject == 0) return;
    SetFlagBits(state.effect->GetObject(), varo::kObjectDisplay, show);
    SetFlagBits(varo::FindObjectBySearchHandle(state.particleObject), varo::kObjectDisplay, show);
}

void ShowMapEffectObject(MapEffectSlot& slot, MapEffectState& state) {
    slot.hidden = 0;
    if (state.effect == nullptr || state.particleObject == 0) return;
    SetFlagBits(state.effect->GetObject(), varo::kObjectDisplay, true);
    SetFlagBits(varo::FindObjectBySearchHandle(state.particleObject), varo::kObjectDisplay, true);
}

void RefreshMapEffectObjectCondition(MapEffectSlot& slot) {
    // An entry without a condition is enabled; a slot without an entry keeps its old value.
    if (slot.entry != nullptr) slot.enabled = slot.entry->condition == nullptr || EvaluateCondition(slot.entry->condition) ? 1 : 0;
}

// The new effect is not recorded in a MapEffectState, so the update neither holds nor drops it;
// the caller gets the only pointer handed out here. The id must equal the entry's exactly, with no
// wildcard for 0.
varo::CEffectObjComponent* SpawnMapEffectObject(MapEffectSlot& slot, uint32_t effectId, float startTime,
                                                varo::CObject* node) {
    if (slot.entry == nullptr) return nullptr;
    const MapEffectEntryView entry = ViewMapEffectEntry(*slot.entry);
    if (entry.effectId != effectId) return nullptr;
    varo::CEffectObjComponent* effect = StartMapEffect(entry, startTime, node);
    RenewEffectMatrixCache(entry, effect);
    return effect;
}

bool IsPointNearOrientedBox(const varo::TMatrix34& box, const varo::TVector3& point, float distance) {
    const float d[3] = {point.x - box.m[0][3], point.y - box.m[1][3], point.z - box.m[2][3]};
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float ax = box.m[axis][0];
        const float ay = box.m[axis][1];
        const float az = box.m[axis][2];
        const float t = std::sqrt(ax * ax + ay * ay + az * az);
        if (t == 0.0f) continue;  // an axis of length 0 adds nothing
        const float s = (d[0] * ax + d[1] * ay + d[2] * az) / t;
        // Only the part beyond the half-length t counts: t = 2 and s = 5 give 3, s = -5 gives -3,
        // and s = 1 gives 0.
        float excess = 0.0f;
        if (s < -t) {
            excess = s + t;
        } else if (s > t) {
            excess = s - t;
        }
        sum += excess * excess;
        // The sum never shrinks, so passing the limit early is final. A point exactly at the
        // distance still counts as near: an excess of 3 with distance 3 compares 9 > 9.
        if (sum > distance * distance) return false;
    }
    return true;
}

}  // namespace vesk
