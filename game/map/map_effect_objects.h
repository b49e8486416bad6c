// Map effect objects: particle effects placed in a map piece by its effect object configuration.
// The annotation root keeps 16 slots in each of three kinds and one state per slot index; these
// operations start and keep alive an effect while a reference point is within its entry's
// radius, play the in, loop and out motions of looped effects, tint every spawned effect with
// the entry's colour ("setParticleColorCRC32"), and show, hide or flag effects by identifier.
// Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CEffectObjComponent;
class CObject;
}  // namespace varo

namespace vesk {

class CMapAnnotateParam;
struct MapEffectObjectEntry;

inline constexpr uint32_t kMapEffectKinds = 3;
inline constexpr uint32_t kMapEffectSlotsPerKind = 16;
inline constexpr uint32_t kMapEffectResolvedBit = 0x80000000u;

// Effect modes of an entry.
inline constexpr uint8_t kMapEffectContinuous = 0;
inline constexpr uint8_t kMapEffectLooped = 1;
inline constexpr uint8_t kMapEffectRearmed = 2;  // one-shot, again after leaving the radius

struct MapEffectSlot {
    varo::CEffectObjComponent* effect = nullptr;  // started at set-up
    uint32_t effectId = 0;
    uint32_t listIndex = 0;
    int32_t recordIndex = -1;  // -1 ends a kind's used slots
    uint8_t enabled = 0;  // the entry's condition
    uint8_t hidden = 0;
    uint32_t matrixHandle = 0;  // the attach bone's node (bit 31 once resolved)
    uint8_t resourceHeld = 0;  // the slot holds a reference to its effect's resource
    const MapEffectObjectEntry* entry = nullptr;
};

struct MapEffectState {
    varo::CEffectObjComponent* effect = nullptr;
    uint32_t particleObject = 0;  // the effect object's search handle
    uint32_t objectId = 0;
    uint32_t bone = 0;
    uint32_t effectId = 0;
    uint8_t spawned = 0;
    uint8_t inside = 0;

    void Forget() {
        effect = nullptr;
        particleObject = 0;
        bone = 0;
        effectId = 0;
    }
};

// The parts of an entry the operations read.
struct MapEffectEntryView {
    uint32_t objectId = 0;
    uint32_t bone = 0;
    uint32_t effectId = 0;
    bool refresh = false;
    float radius = 0.0f;
    uint8_t mode = kMapEffectContinuous;
    bool renewMatrix = false;
    float colour[4] = {1, 1, 1, 1};
};
MapEffectEntryView ViewMapEffectEntry(const MapEffectObjectEntry& entry);

// The per-frame update of one slot against the reference position.
void UpdateMapEffectObject(CMapAnnotateParam& root, MapEffectSlot& slot, MapEffectState& state,
                           const varo::TVector3& reference);
// Flags of matching effects (identifiers 0 match anything): set (on) or cleared.
void SetMapEffectObjectFlags(MapEffectSlot& slot, MapEffectState& state, uint32_t mask, bool on, uint32_t objectId,
                             uint32_t bone, uint32_t effectId);
void SetMapEffectObjectDraw(MapEffectSlot& slot, MapEffectState& state, bool show, uint32_t objectId, uint32_t bone,
                            uint32_t effectId);
void ShowMapEffectObject(MapEffectSlot& slot, MapEffectState& state);
void RefreshMapEffectObjectCondition(MapEffectSlot& slot);
// A one-off instance of the entry's effect when the effect id matches; the state is untouched.
varo::CEffectObjComponent* SpawnMapEffectObject(MapEffectSlot& slot, uint32_t effectId, float startTime,
                                                varo::CObject* node);
// Rewrites the annotation root's instance placement when it changed since it was last written
// (a new instance list after set-up, or records edited in place); the change mark is cleared.
void ReapplyDirtyMapPlacement(CMapAnnotateParam& root);
// The box is three axis rows carrying the half extents as their lengths, the centre in column 3.
bool IsPointNearOrientedBox(const varo::TMatrix34& box, const varo::TVector3& point, float distance);

// The start time of an effect the update starts: a random value in [0, 1) when the effect's
// definition asks for a random start (so that effects of one kind placed side by side do not run
// in step), else 0.
float GetMapEffectStartTime(uint32_t effectId);

// Starts an effect of the entry attached to `node` and its bone, tinted with its colour; null on
// failure.
varo::CEffectObjComponent* StartMapEffect(const MapEffectEntryView& entry, float startTime, varo::CObject* node);

}  // namespace vesk
