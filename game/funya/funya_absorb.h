// Absorb shots: when a funya unit is absorbed into the battle character it is engaged with, an
// effect of its element leaves its body, waits 0.2 s, flies along a Hermite curve that first
// rises away from the character, speeding up, to a point on the character (followed as it moves)
// and stays there for up to 2.0 s. One record per unit slot; a record whose target's field
// object goes is lost (state 4) and stays so until the unit logic retries or the funya manager
// resets. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

struct CmdEffBulletInfo;
struct CmdEffPosKindDef;
struct MapObject;

enum FunyaAbsorbState : int32_t {
    kFunyaAbsorbFree = 0,
    kFunyaAbsorbWait = 1,
    kFunyaAbsorbFly = 2,
    kFunyaAbsorbAttached = 3,
    kFunyaAbsorbLost = 4,
};

struct FUNYA_ABSORB {
    uint32_t effect = 0;
    uint32_t unitHandle = 0;  // 0: free
    uint32_t target = 0;  // the target's field object
    int32_t state = kFunyaAbsorbFree;
    float travelled = 0.0f;
    float distance = 0.0f;
    float progress = 0.0f;
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    float acceleration = 0.0f;
    varo::TVector3 launchTangent{1.0f, 1.0f, 1.0f};
    varo::TVector3 direction{1.0f, 1.0f, 1.0f};
    varo::TVector3 start{0.0f, 0.0f, 0.0f};
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    const CmdEffPosKindDef* pointDef = nullptr;
    float timer = 0.0f;
};

struct FUNYA_ABSORB_REQ {
    uint32_t unitHandle = 0;
    uint32_t target = 0;
    varo::TVector3 start{0.0f, 0.0f, 0.0f};
    const CmdEffPosKindDef* pointDef = nullptr;
};

struct CFunyaAbsorbTable {
    FUNYA_ABSORB records[105];
    const CmdEffBulletInfo* bullet = nullptr;  // "funya_absorb", looked up on first use
};

// Every record reset.
void InitFunyaAbsorb(CFunyaAbsorbTable& table);
void ResetFunyaAbsorb(FUNYA_ABSORB& record);
// Each record's effect deleted and the record reset; the bullet and point records forgotten.
void TermFunyaAbsorbs(CFunyaAbsorbTable& table);
// The unit's record, null for a handle beyond the 105 slots.
FUNYA_ABSORB* GetFunyaAbsorb(CFunyaAbsorbTable& table, uint32_t unitHandle);
// True when the unit's record was free and has been started.
bool StartFunyaAbsorb(CFunyaAbsorbTable& table, const FUNYA_ABSORB_REQ& request);
// A shot from the funya of that field object to its engaged battle character; false when none
// started.
bool StartFunyaAbsorbFromMotion(const MapObject& object);
void UpdateFunyaAbsorbs(CFunyaAbsorbTable& table, float dt);
// The default hit effect between the funya and the target that the object's weapon param names,
// placed by the "default_hit" definition; false when nothing was played.
bool PlayFunyaWeaponHitEffect(varo::CObject* object);
// The point a shot aims at on the target: the definition's place on its model when it resolves,
// else its position raised by 0.6 of its height.
varo::TVector3 GetFunyaAbsorbTargetPoint(const MapObject& target, const CmdEffPosKindDef* definition);
void SetupFunyaAbsorbFlight(FUNYA_ABSORB& record, const MapObject& target, const CmdEffBulletInfo* bullet);

}  // namespace vesk
