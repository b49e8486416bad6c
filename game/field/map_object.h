// The record of one slot of the 512-slot field object table: a character or placed object of the
// field. This holds the fields the field's targets, party and check areas read and write: name,
// transform, load state, the slot handle the table checks, the display and collision bits, the
// placement and move requests, the character's collision part with its contacts, its message
// queue, facial state and weapon stance. A record is live while the table slot stores the handle
// it is asked for.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

enum MapObjectLoadState : int32_t {
    kMapObjectLoadFailed = -1,
    kMapObjectLoadNone = 0,
    kMapObjectLoadRequested = 1,
    kMapObjectLoading = 2,
    kMapObjectLoadingParts = 3,
    kMapObjectReady = 4,
};

// Bits of the first and second flag bytes.
inline constexpr uint8_t kMapObjectVisible = 0x01;
inline constexpr uint8_t kMapObjectWeaponShownNow = 0x02;  // a weapon's decision, set at once
inline constexpr uint8_t kMapObjectShown = 0x04;
inline constexpr uint8_t kMapObjectContact = 0x01;  // second byte
inline constexpr uint8_t kMapObjectCollision = 0x02;  // second byte

// One message of a character's queue: what (kind), a value word and an argument.
struct MAP_OBJECT_MESSAGE {
    uint32_t kind = 0;  // 0 = free entry
    uint32_t value = 0;
    uint32_t argument = 0;
};

struct MAP_OBJECT_FACIAL {
    uint32_t expression = 0;
    float weight = 1.0f;
    uint8_t changed = 0;
    uint32_t motionId = 0;
    float timing[3] = {0.3f, 0.0f, 0.0f};
    uint8_t motionChanged = 0;
};

// The character collision part: radius and height, and the surfaces touched this frame.
struct MAP_OBJECT_COLLISION {
    static constexpr uint32_t kContactCapacity = 16;
    uint8_t present = 0;
    float radius = 0.0f;
    float height = 0.0f;
    uint8_t ready[2] = {};
    uint32_t contactCount = 0;
    uint32_t contacts[kContactCapacity] = {};  // surface ids
};

struct MapObject {
    static constexpr uint32_t kMessageCapacity = 32;

    char name[32] = {};
    uint32_t nameHash = 0;
    varo::TVector3 position;
    varo::TVector3 rotation;  // Euler angles; y is the yaw
    varo::TVector3 scale{1.0f, 1.0f, 1.0f};
    int32_t loadState = kMapObjectLoadNone;
    uint32_t slotHandle = 0;
    uint32_t kind = 0;  // object kind of the create record
    uint8_t flags0 = 0;
    uint8_t flags1 = 0;
    // The model: while it exists, its root node's translation is cached here.
    uint8_t hasModel = 0;
    varo::TVector3 rootPosition;
    // A placement the next update applies (position and yaw).
    uint8_t placed = 0;
    varo::TVector3 placedPosition;
    float placedYaw = 0.0f;
    // A displacement the next update applies through the movement controller.
    uint8_t moveRequest = 0;
    varo::TVector3 moveDelta;
    // A display request the next update consumes.
    uint8_t displayRequest = 0;
    float displayValues[3] = {};
    MAP_OBJECT_COLLISION collision;
    MAP_OBJECT_MESSAGE messages[kMessageCapacity];
    MAP_OBJECT_FACIAL facial;
    uint8_t weaponStance = 0;  // 1 while the character holds its weapons drawn

    float GetYaw() const { return rotation.y; }
};

}  // namespace vesk
