// Command effect placement: turns a placement request (attacker and target objects, a position
// definition, an offset, optional given rotation and scale) into a world position, a rotation and
// a scale, and spawns the effect or starts the script of a command effect phase there. Rotations
// are quaternions, or Euler angles when w is 10. Nothing here allocates; a missing object,
// definition or stale handle makes the resolver answer null. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
class CEffectObjComponent;
}  // namespace varo

namespace vesk {

struct CmdEffDefineInfo;
struct CmdEffPosDef;
struct CmdEffPosKindDef;
struct CmdEffPosKindItem;
struct CmdEffSclKindDef;
class CColCollection;

inline constexpr float kCmdEffEulerMarker = 10.0f;

// Position kinds of a position-kind entry.
enum CmdEffPosKind : uint8_t {
    kCmdEffPosBone = 1,
    kCmdEffPosChara = 2,
    kCmdEffPosHitSurface = 3,
    kCmdEffPosGiven = 4,
    kCmdEffPosHitSurfaceRandom = 5,
    kCmdEffPosObject = 6,
};

struct CMD_EFF_PLACE_REQ {
    varo::TVector3 offset{0.0f, 0.0f, 0.0f};
    varo::TVector3 direction{0.0f, 0.0f, 0.0f};
    varo::TVector4 givenRotation{0.0f, 0.0f, 0.0f, kCmdEffEulerMarker};
    float givenScaleX = 1.0f;
    float givenScaleY = 1.0f;
    varo::CObject* objectA = nullptr;  // the attacker
    varo::CObject* objectB = nullptr;  // the target
    const void* hitShapes = nullptr;  // the target's first hit shape (COL_PART_INFO); null: its body
    uint32_t scaleVariant = 0;
    uint8_t keepGiven = 0;
    uint8_t useGivenRotation = 0;
    uint8_t useGivenScale = 0;
    const CmdEffPosKindDef* posDef = nullptr;
    uint8_t baseSelector = 0;  // 1 A; 2 B (else A); 3 none (offset); 4 A's weapon model
    uint8_t rotationMode = 0;
    const CmdEffSclKindDef* scaleDef = nullptr;
    uint8_t scaleSelector = 0;  // 1 A, 2 B, 3 the smaller of the two
    uint8_t keepRotation = 0;
};

struct CMD_EFF_PLACE_RESULT {
    const CmdEffPosKindItem* entry = nullptr;
    varo::TVector3 position{0.0f, 0.0f, 0.0f};
    varo::TVector3 rotatedOffset{0.0f, 0.0f, 0.0f};
    varo::TVector4 rotation{0.0f, 0.0f, 0.0f, kCmdEffEulerMarker};
    float scale = 1.0f;
};

struct CMD_EFF_POS_REQ {
    const CmdEffPosKindDef* posDef = nullptr;
    varo::CObject* base = nullptr;
    const void* hitShapes = nullptr;
    varo::CObject* other = nullptr;
    varo::TVector3 given{0.0f, 0.0f, 0.0f};
    float offsetScale = 1.0f;
};

struct CMD_EFF_SCALE_REQ {
    const CmdEffSclKindDef* scaleDef = nullptr;
    varo::CObject* object = nullptr;
    uint32_t variant = 0;
};

// The base object, or null (then only keepGiven may have set the position).
varo::CObject* ResolveCmdEffectPlacement(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_PLACE_REQ& request);
bool CalcCmdEffectPos(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_POS_REQ& request);
// scale[0] the scale, scale[1] the offset scale; left as they are when nothing applies.
bool CalcCmdEffectScale(float scale[2], const CMD_EFF_SCALE_REQ& request);
// Where a command effect phase's position definition places an effect between a source and a
// target object, without making anything: the result's position and rotation (its scale 1.0,
// no given rotation or offset). False without a definition, or when the placement has no base
// object (a selector-3 placement stands at the zero offset and succeeds).
bool CreateCmdEffectObject(CMD_EFF_PLACE_RESULT* out, const CmdEffPosDef* pos, varo::CObject* source,
                           varo::CObject* target);
// The shortest turn from +Z to the direction; the identity for a zero direction.
void MakeQuatFromDir(varo::TVector4* out, const varo::TVector3& direction);

// What a phase play needs: the definition and phase, the objects involved and the placement
// values a caller may give.
struct CMD_EFF_PHASE_PLAY {
    const CmdEffDefineInfo* cmdEffDef = nullptr;
    uint8_t phase = 0;  // 0-7
    uint32_t ownChara = 0;  // map object handles
    uint32_t targetChara = 0;
    uint32_t ownBattleChara = 0;
    uint32_t targetBattleChara = 0;
    uint64_t playCmd = 0;
    uint32_t ownObject = 0;  // search handles used when the map object handle is 0
    uint32_t targetObject = 0;
    int32_t targetPart = -1;  // a part of the target's collection used as hit shape; -1 none
    varo::TVector3 offset{0.0f, 0.0f, 0.0f};
    varo::TVector3 direction{0.0f, 0.0f, 0.0f};
    varo::TVector4 rotation{0.0f, 0.0f, 0.0f, kCmdEffEulerMarker};
    uint8_t useRotation = 0;
    float givenScale[2] = {1.0f, 1.0f};
    uint8_t useGivenScale = 0;
    uint8_t placeAtOffset = 0;
    uint32_t scaleVariant = 0;
    uint32_t effParamA = 0;  // motion names of the three stages
    uint32_t effParamB = 0;
    uint32_t effParamC = 0;
    uint8_t effFlags = 0;
    float effDelay = 0.0f;
    uint8_t reduced = 0;  // the effect request's reduced byte
    const CmdEffPosDef* effSeqDef = nullptr;  // null: the phase's own
};

// The effect object of an effect id played where the sequence definition places it; null when
// the effect cannot be played.
varo::CEffectObjComponent* SpawnCmdEffect(const CMD_EFF_PHASE_PLAY& record, uint32_t effectId,
                                          const CmdEffPosDef* seqDef);
// The phase's script when it names one (null is answered), else its effect.
varo::CEffectObjComponent* PlayCmdEffectPhase(const CMD_EFF_PHASE_PLAY& record);
// The same at a point (placed at the offset), and for two battle characters.
varo::CEffectObjComponent* PlayCmdEffectPhaseAt(const varo::TVector3& point, const CmdEffDefineInfo* define,
                                                uint8_t phase);
varo::CEffectObjComponent* PlayCmdEffectPhaseForCharas(uint32_t ownBattleChara, uint32_t targetBattleChara,
                                                       const CmdEffDefineInfo* define, uint8_t phase);

// The engine object of a map object handle (slot below 512 holding the same handle), or null.
varo::CObject* GetMapObjectEngineObject(uint32_t mapObjectHandle);
// An end point's object: the search list object of `objectHandle` when it is not 0, else the
// engine object of the map object; null when the handle is stale.
varo::CObject* GetEndPointObject(uint32_t mapObjectHandle, uint32_t objectHandle);
// The collision collection of a battle character's field object; null when a link is stale.
CColCollection* GetBattleCharaCollision(uint32_t battleChara);
// The point on the target's (the base object's) hit volume that faces the other object: the
// result position becomes the volume's base point and the offset to add is answered. The first
// hit shape (sphere or capsule) when the request has one, else the body cylinder.
varo::TVector3 CalcHitSurfacePoint(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_POS_REQ& request,
                                   const CmdEffPosKindItem& entry);
// The placement of a phase play record with a sequence definition (the shooter and target, the
// target part's hit shape and the record's given values) resolved into `out`; the base object.
varo::CObject* SpawnCmdEffectFromRequest(CMD_EFF_PLACE_RESULT* out, const CMD_EFF_PHASE_PLAY& record,
                                         const CmdEffPosDef* seqDef);

// World position and rotation of an object (rotation from its world matrix).
varo::TVector3 CmdEffObjectPosition(varo::CObject* object);
varo::TVector4 CmdEffObjectRotation(varo::CObject* object);

}  // namespace vesk
