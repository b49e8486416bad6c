// The funya gimmick objects ("crover"): map objects the funya companions bring to life. An
// inactive one stands in its closed pose; activating it opens it with an effect, ramps its motion
// up and turns its collision on; an active one can be used, which plays its open motion again and
// counts its uses down. Each is linked to one map effect point (the first function-point array),
// which carries its effect position and its area. The placement that fills the records runs with
// the map effect points; this file holds their per-frame update, activation, use and lookups, and
// the small motion and effect operations they play through. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CMapObjectManager;
class CScnGameWorld;
class FuncPointInfo;
struct FunyaGimmickObjInfo;
struct MapObjectTables;

// ---- Operations on map objects and effects ----

// The speed of the object's main motion, 0 when it plays none (or is ending).
float GetMapObjectMotionSpeed(CMapObjectManager& objects, uint32_t handle);
bool SetMapObjectMotionSpeed(CMapObjectManager& objects, uint32_t handle, float speed);
// With `useEntry` the motion goes into the object's motion entry `layer` (mode = blend);
// otherwise it replaces the entry the object's built model plays on that layer, blended in by
// `blend`: false when the layer plays nothing.
bool PlayMapObjectMotion(CMapObjectManager& objects, uint32_t handle, uint32_t motion, float blend, uint8_t layer,
                         bool useEntry);
// The effect plays `first`, then `second` (0: nothing follows), held until released.
void SetEffectMotion(uint32_t effect, uint32_t first, uint32_t second);
// Plays the effect at `position` through the three stage motions, held until released; its
// handle, 0 when it was not made.
uint32_t PlayEffectAt(uint32_t effectId, uint32_t m1, uint32_t m2, uint32_t m3, const varo::TVector3& position,
                      uint8_t flag);

// ---- The funya gimmick objects ----

// What a placement gives a record.
struct FUNYA_GIMMICK_OBJ_DESC {
    uint32_t id = 0;
    uint32_t layoutGroupId = 0;
    uint32_t effectHandle = 0;
    uint32_t objectHandle = 0;
    uint32_t flagHash = 0;
    int32_t state = 0;
    uint8_t dataByte = 0;
    int32_t usesLeft = 0;
    uint32_t dataWord = 0;
    float timer = -1.0f;
};

// The record with the description's id, else the first free one (null when all 48 are used),
// reset and filled from the description; its idle motion is still to be set.
FunyaGimmickObjInfo* AddFunyaGimmickObject(MapObjectTables& tables, const FUNYA_GIMMICK_OBJ_DESC& desc);
// The records' objects are deleted and every record emptied.
void ClearFunyaGimmickObjects(CMapObjectManager& objects, MapObjectTables& tables);
// Every funya gimmick object's effect drawn (on) or not; records without an effect, or whose
// effect has ended, are left alone.
void SetFunyaGimmickEffectFlag(MapObjectTables& tables, bool on);
// The placement after the map effect points: each "FUNYA_GIMMIC_CFG" record gets an object at
// every map effect point of its effect point id (one object per record; later points are only
// linked to it), shown open with its effect when its flag is set. No records: the objects go.
void SetupFunyaGimmickObjects(CMapObjectManager& objects, MapObjectTables& tables);

FunyaGimmickObjInfo* FindCroverById(MapObjectTables& tables, uint32_t id);
// The first map effect point with the id that is linked to a funya gimmick object.
FuncPointInfo* FindCroverFuncPoint(MapObjectTables& tables, uint32_t id);
// The record with the id becomes active; returns the id.
uint32_t SetCroverActive(MapObjectTables& tables, uint32_t id);
// Every linked record's state follows its saved flag (1 set, 0 clear); an active one's point
// takes its layout group's area, and one that was inactive starts its effect's loop.
void SyncCroverFuncPoints(MapObjectTables& tables);
// Activates the record with the id: it opens (or, with `startLooping`, goes straight to its open
// loop) and plays its effect at its point. The effect's handle; 0 when no record has the id or
// none of the map effect points is linked to it.
uint32_t SetMapObjectIdleMotion(CScnGameWorld& world, uint32_t id, bool startLooping);
// One use of the record with the id: a limited one counts down and expires at 0.
void JumpOnCrover(CScnGameWorld& world, uint32_t id);
// The per-frame update of the 48 records: the motion and collision set-up of a model being
// built, the effect hold, expiry and state steps, and the opening ramp. Nothing while the party
// has no leader.
void UpdateCroverGimmicks(CScnGameWorld& world, float dt);

}  // namespace vesk
