// The field character builder: turns a field object record whose load was requested (load state
// 1) into a model of the world's model controller with the character's components over several
// frames, one build step a frame, never blocking: step 1 requests the character's action
// configuration, step 2 its model (and the model's parts, effect files and first components),
// step 3 waits for the model and adds the components in their fixed order, step 4 waits for the
// extra files and finishes (points, IK, face, colours), step 5 marks it built (4). A record whose
// model cannot be named, made or loaded ends at -1 with one bad-data report, so nothing waits on
// it for ever. The builder also owns the record's part and extra-file slots, its custom
// parameter set and the accessors other code reaches the built components through. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;
class CMapObjectManager;
class CModelController;

// The steps of a record's build (MapObject::buildStep); 0 while nothing is being built.
enum MapObjectBuildStep : int32_t {
    kMapObjectBuildIdle = 0,
    kMapObjectBuildResources = 1,  // the character's action resources
    kMapObjectBuildModel = 2,  // the model request and the model object's first set-up
    kMapObjectBuildComponents = 3,  // waits for the model, adds the components
    kMapObjectBuildFinish = 4,  // waits for the extra files, finishes the character
    kMapObjectBuildDone = 5,  // the next step marks the record built
};

// Build flag bits (MapObject::buildFlags A-D).
inline constexpr uint8_t kBuildACtrlAction = 0x01;
inline constexpr uint8_t kBuildAWithActions = 0x02;
inline constexpr uint8_t kBuildACollision = 0x04;
inline constexpr uint8_t kBuildAColCollection = 0x08;
inline constexpr uint8_t kBuildALookAt = 0x80;
inline constexpr uint8_t kBuildBLightData = 0x01;
inline constexpr uint8_t kBuildBIk = 0x02;
inline constexpr uint8_t kBuildBFacial = 0x04;
inline constexpr uint8_t kBuildBStatusEffect = 0x08;
inline constexpr uint8_t kBuildBAlphaState = 0x10;
inline constexpr uint8_t kBuildBAlwaysEffectSlot = 0x20;
inline constexpr uint8_t kBuildBWaterEffect = 0x40;
inline constexpr uint8_t kBuildCShadow = 0x01;
inline constexpr uint8_t kBuildCPointLight = 0x02;
inline constexpr uint8_t kBuildCNoTableScale = 0x04;
inline constexpr uint8_t kBuildCNoMapActor = 0x08;
inline constexpr uint8_t kBuildCActParam = 0x10;
inline constexpr uint8_t kBuildDCollisionEnabled = 0x01;
inline constexpr uint8_t kBuildDPartCollisionActive = 0x02;
inline constexpr uint8_t kBuildDGroundSnap = 0x04;
inline constexpr uint8_t kBuildDControllerOption = 0x08;
inline constexpr uint8_t kBuildDMoveEnabled = 0x10;
inline constexpr uint8_t kBuildDLookAtEnabled = 0x20;

// File kinds of the extra-file slots, by the first four characters of the extension; 6 none.
enum MapObjectFileKind : uint32_t {
    kMapObjectFileMaterial = 0,  // "q7mt"
    kMapObjectFileMaterialAnime = 1,  // "q7ma"
    kMapObjectFileTexturePack = 2,  // "q7tp"
    kMapObjectFileVertexShader = 3,  // "q7vs"
    kMapObjectFileMotionEvent = 4,  // "mevb"
    kMapObjectFilePack = 5,  // "q7pk"
    kMapObjectFileNone = 6,
};

// The tags the builder's own extra files carry.
inline constexpr uint32_t kMapObjectTagMotion = 1;
inline constexpr uint32_t kMapObjectTagMotion500 = 2;
inline constexpr uint32_t kMapObjectTagEffectEvent = 8;
inline constexpr uint32_t kMapObjectTagMotionEvent = 9;
inline constexpr uint32_t kMapObjectTagMotion500Event = 10;

// The memory area the character models are made in (objects; resources and GPU data go to the
// areas that belong with it).
inline constexpr uint8_t kMapObjectModelArea = 15;
// The head point's height above the root when the model has no head bone.
inline constexpr float kMapObjectHeadRaise = 1.2f;

// The file kind of a path's extension (MapObjectFileKind); kMapObjectFileNone for another
// extension or none.
uint32_t GetMapObjectFileKind(const char* path);
// The record's variant as an index of the character's four models, scales and colours: one
// outside 0..3 counts as 0.
uint32_t GetMapObjectVariant(const MapObject& object);
// The size factor of the record's character for its variant: the character record's second
// scale for variant 1, its first for the others; 1 without a character or its record.
float GetMapObjectCharaScale(const MapObject& object);

// The model file of a record: its own path when set, else the file of the character's model id
// of the record's variant (else its first), else of the record's model id. False when none can
// be named; `outModelId` is the id used (0 for the record's own path).
bool BuildMapObjectModelFileName(const MapObject& object, char* out, uint32_t capacity, uint32_t* outModelId);
// The record's key in the character motion-sound table, as the build looks its set up: the hash
// of its model file's name without folders and from the first '.' on (0 when no model file can
// be named).
uint32_t GetMapObjectMotionSoundKey(const MapObject& object);
// The plain-model flag of a model file: 1 when it has an extension whose first four characters
// are not "objb" (a skeleton or a pack), 0 for an object file and for a name without extension.
uint8_t GetMapObjectModelLoadKind(const char* path);

// Requests the record's model from the world's model controller (memory area 15, named after
// the record) and places it at the record's position, yaw and scale. False, with a bad-data
// report, when the model cannot be named or made.
bool RequestMapObjectLoad(MapObject& object);

// The step machine: nothing for a failed record; a requested record starts its build (state 2,
// step 1); a building one runs the step it is at; any other state is left alone.
void UpdateMapObjectBuild(MapObject& object);
// One frame of a record's loads: its extra files, its part models, the reloads a built record
// was asked for, then its build step.
void StepMapObjectLoads(MapObject& object);
// The field's build pass: every record in use that is requested, building, loading a part or
// extra file, or owed a reload takes its frame of loads. False without a world.
bool BuildMapObjects();
void BuildMapObjects(CMapObjectManager& objects);

// Releases a building or built record and asks for it again (load state 1); nothing without a
// handle.
void RebuildMapObject(MapObject& object);
// Load state 2, 3 or 4.
bool IsMapObjectBuildActive(const MapObject& object);
// For records of the map-object builder, whose data id is the second 32-bit word of the path:
// asked again (load state 1) when that id is set and the record is neither building nor built.
void RequestMapObjectRebuild(MapObject& object);
bool IsMapObjectExtraLoading(const MapObject& object);
bool IsMapObjectPartLoading(const MapObject& object);
// The record has a character and a model, and a wanted part id differs from the loaded one.
bool HasMapObjectPartChange(const MapObject& object);

// ---- Extra files and part models ----

struct MAP_OBJECT_RESOURCE {
    uint32_t pathId = 0;  // 0: the base name's hash
    uint32_t tag = 0;
    const char* path = nullptr;
};
// Takes a free extra slot for the file (true at once when a slot holds the same tag and base
// name). False for a null path, a file kind outside the kind table or a full table.
bool AddMapObjectResource(MapObject& object, const MAP_OBJECT_RESOURCE& resource);
// The same for the object a handle names, the path id being the file's hash: false for a stale
// handle or a path id of 0.
bool AddMapObjectResourceByHandle(CMapObjectManager& manager, uint32_t handle, const MAP_OBJECT_RESOURCE& resource);
// Releases every extra slot of the path id, or of a tag that shares a bit with the mask; true.
bool ReleaseMapObjectExtra(MapObject& object, uint32_t pathId);
bool ReleaseMapObjectExtras(MapObject& object, uint32_t tagMask);
// The part model of slot `slot`: 0 nothing to do (no path), 1 requested, 2 already loaded (the
// same base name).
int32_t SetMapObjectPart(MapObject& object, int32_t slot, const char* path);
// Loads every part slot whose wanted part differs from the loaded one; false without a character
// id or a model. (The one-argument LoadMapObjectParts asks for this at the builder's next step.)
bool LoadMapObjectParts(MapObject& object, CModelController& models);
// The model's CCharaEditParam takes the colour pair of each part slot 1-4 (head, body, legs, feet)
// whose wanted part has a parts record. Run when a part is found already loaded and when a part
// slot finishes loading; nothing without the model or the property.
void ApplyMapObjectPartParams(MapObject& object);
// The model's CCharaEditParam takes the skin, hair and eye colours of the character's variant,
// each only when its length is above 0; nothing without a character, its colours, the model or
// the property. Run as the build finishes.
void ApplyMapObjectColours(MapObject& object);
// The character's motion and effect event files into the extra slots by the load flags; false
// without a character id or a model, or when a required motion file cannot be named.
bool LoadMapObjectEffectFiles(MapObject& object, CModelController& models);

// ---- Custom parameters ----

// The value record of a custom parameter entry, kept in the entry's four floats.
struct MAP_OBJECT_CUSTOM_PARAM {
    float value = 0.0f;
    float current = 0.0f;
    float fadeTime = 0.0f;
    uint8_t pending = 0;
    uint8_t override = 0;
};
// Makes the record's set "scnchara_cp%08x" (its handle) while the model exists; true while the
// record holds a set.
bool EnsureMapObjectCustomParams(MapObject& object);
void ReleaseMapObjectCustomParams(MapObject& object);
// The entry of the name hash; false (nothing read) without one, for hash 0 or without a model.
bool FindMapObjectCustomParam(const MapObject& object, uint32_t nameHash, MAP_OBJECT_CUSTOM_PARAM* out);
// Sets the entry's value and fade time (also the current value when the fade time is not above
// 0) and marks it pending; false without the entry.
bool SetMapObjectCustomParam(MapObject& object, uint32_t nameHash, float value, float fadeTime);
// The id of the name's entry, adding it when missing; 0 without a set or model.
uint32_t GetMapObjectCustomParamId(MapObject& object, const char* name);
// Runs `each` over the pending entries of the record's set (the per-frame alpha); each gets the
// record and may clear its pending byte.
void ForEachPendingMapObjectCustomParam(MapObject& object, void (*each)(MAP_OBJECT_CUSTOM_PARAM& entry, void* user),
                                        void* user);

// ---- Points, bones and accessors ----

// Fills the record's component pointers from its model object (null for what it lacks); the
// builder runs it as the build finishes, so what its steps added is all found.
void FindMapObjectComponents(MapObject& object);

// The bone a point of the record's model follows: "c_head" for "HEAD", the look-at's eye bone
// for "EYE" (its hash into `outBoneCrc`, 0 for another point); bit 31 set when the model has it.
uint32_t FindMapObjectPointBone(varo::CObject& engineObject, uint32_t pointName, uint32_t* outBoneCrc);
// The head point's world position, brought up to date; false when the record has no head point.
bool GetMapObjectHeadPosition(MapObject& object, varo::TVector3* out);
// Brings the record's "HEAD" and "EYE" points up to date when their model moved: the bone's
// matrix, raised by 1.2 when the bone was not found (the builder registers them; readers refresh).
void RefreshMapObjectPoints(MapObject& object);
// The model object's world matrix, times the bone's matrix when a bone hash is given; false
// without the model or when the bone is missing.
bool GetMapObjectBoneMatrix(const MapObject& object, varo::TMatrix34* out, uint32_t boneHash);
bool IsMapObjectAlphaFading(const MapObject& object);
// Sends "removePhsxSceneForce" to the model object.
void RemoveMapObjectPhysics(MapObject& object);
// The record's components by their accessors (nothing, false or 0 when absent).
void SetMapObjectHideNearCamera(MapObject& object, bool on);
void RequestMapObjectCollisionReset(MapObject& object);
void SetMapObjectMoveEnabled(MapObject& object, bool on);
void SetMapObjectPartCollisionActive(MapObject& object, bool on);
void SetMapObjectCollisionEnabled(MapObject& object, bool on);
void SetMapObjectCollisionFilter(MapObject& object, uint32_t filter);
void SetMapObjectSkipWalls(MapObject& object, bool on);
float GetMapObjectCollisionRadius(const MapObject& object);

}  // namespace vesk
