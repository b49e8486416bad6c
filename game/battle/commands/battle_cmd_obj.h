// Battle command objects: what a battle command puts into the world for a while (a hit volume on
// a weapon bone, a volume following a model, a zone, a wall, a struck object). Each is one
// BTL_CMD_OBJ of the battle manager's 256-slot list, named by a key (a name hash several objects
// may share: every key lookup and every deletion visits all of them) and addressed by a handle
// whose low half is a global serial (never 0) and whose high half is the slot. Its hit and guard
// shapes live in the battle collision list under keys the object keeps; deleting an object
// removes them. Main thread only, inside the battle frame.
#pragma once

#include <cstdint>

#include "game/battle/hits/btl_hit_param.h"
#include "game/collision/col_info.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;

inline constexpr uint32_t kCmdObjHitShapeMax = 8;
inline constexpr uint32_t kCmdObjGuardShapeMax = 4;
inline constexpr uint32_t kCmdObjHitKeyMax = 16;
inline constexpr uint32_t kCmdObjGuardKeyMax = 8;
// The collision group every command object shape is registered with.
inline constexpr uint32_t kCmdObjColGroup = 4;
// The side flags of guard shapes made from a model's guard set.
inline constexpr uint32_t kCmdObjGuardSideFlags = 24;

// One shape of a spawn request: position, yaw, the sub id it reports, its kind and size (as the
// collision list reads them).
struct BTL_CMD_OBJ_SHAPE {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float rotation = 0.0f;
    uint32_t subId = 0;
    uint8_t kind = 0;
    float size[4] = {};
};

// A key of a motion track: from `time` on the window is `on`.
struct BTL_CMD_OBJ_KEY {
    float time = 0.0f;
    uint8_t on = 0;
};

struct CmdObjDefineRecord;
class CBattleCmdObjModelParam;

// What a model command object starts from: the spawn request's words as the command object
// passes them.
struct CMD_OBJ_MODEL_START_REQ {
    uint32_t key = 0;  // the command object's key
    uint32_t objHandle = 0;  // the command object's handle
    uint32_t cmdHandle = 0;
    uint32_t cmdId = 0;
    uint32_t sideFlags = 0;  // the owner's
    uint32_t mask = 0;  // collision mask of the hit shapes
    uint32_t owner = 0;  // battle character handle, 0 none
    BTL_CMD_TARGET target;
    BtlHitParam hitParam;
    uint64_t hitWord = 0;
    float fixedPosition[3] = {};
    float fixedRotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    uint8_t useFixedPosition = 0;
    uint8_t useFixedRotation = 0;
    int16_t funyaSquad = 0;
    const CmdObjDefineRecord* define = nullptr;
};

// Called once after a successful build with the object key, the model object and the model part.
struct BTL_CMD_OBJ_MODEL;
using CmdObjModelFinishedFn = void (*)(uint32_t key, varo::CObject* model, BTL_CMD_OBJ_MODEL& self);

// The model part of a model command object (cmd_obj_model.h runs it): a field object of its own
// with a model, placed at its build and stepped through build (1), start (2), loop (3) and end
// (4) by its script or its motions. Its map object handle is non-zero while it runs. The script
// itself lives in a pool slot of the command object's slot, so the record stays plain.
struct BTL_CMD_OBJ_MODEL {
    CMD_OBJ_MODEL_START_REQ request;
    uint32_t mapObject = 0;
    uint32_t modelResHash = 0;  // name hashes of the model and texture files, 0 none
    uint32_t textureResHash = 0;
    uint8_t resourcesRegistered = 0;
    uint32_t state = 0;
    uint32_t nextState = 0;
    CmdObjModelFinishedFn finished = nullptr;
    CBattleCmdObjModelParam* param = nullptr;  // on the model object; cleared with it
    uint32_t hitShapeKey = 0;  // collision-list keys of the shape sets, 0 none
    uint32_t guardShapeKey = 0;
    uint32_t hitShapeCount = 0;
    uint32_t guardShapeCount = 0;
    uint64_t colRegistration = 0;
    uint8_t hasScript = 0;
    uint8_t scriptStarted = 0;
    uint32_t stepCoroutine = 0;  // name hash of the step function whose coroutine runs, 0 none
    float position[3] = {};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    float basePosition[3] = {};
    float baseRotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    uint32_t baseObject[2] = {};  // the reference model's search handle and name hash
    uint32_t waitingMotion = 0;  // play handle that must end before the next step, 0 none
    uint8_t buildDelayed = 0;
    uint8_t placed = 0;
    uint32_t targetId = 0;  // its entry in the battle target registry, 0 none
};

struct BTL_CMD_OBJ {
    uint32_t key = 0;
    uint32_t handle = 0;  // serial low, slot high; 0: a free slot
    float activeTime = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
    float offsetYaw = 0.0f;
    uint32_t owner = 0;
    uint32_t cmdId = 0;
    uint32_t cmdHandle = 0;
    BTL_CMD_TARGET target;
    int16_t funyaSquad = 0;
    uint32_t model = 0;  // the model object's search handle, 0 none
    uint32_t colSetId = 0;
    uint32_t colSetId2 = 0;
    uint32_t hitTrackMotion = 0;
    int16_t hitTrack = -1;
    int16_t guardTrack = -1;
    BTL_CMD_OBJ_KEY hitKeys[kCmdObjHitKeyMax] = {};
    BTL_CMD_OBJ_KEY guardKeys[kCmdObjGuardKeyMax] = {};
    uint16_t hitKeyPos = 0, hitKeyCount = 0, guardKeyPos = 0, guardKeyCount = 0;
    float life = -1.0f;
    BTL_CMD_OBJ_MODEL modelObj;
    uint32_t charaData = 0;
    uint32_t hitColKey = 0;  // the collision list handle of the hit shapes, 0 none
    uint32_t hitShapeCount = 0;
    uint32_t guardColKey = 0;
    uint32_t guardShapeCount = 0;
    uint32_t guardSetId = 0;
    uint32_t lastHitBy = 0, lastHitOwner = 0;
    BtlHitParam hitParam;
    uint32_t cmdFlags = 0;
    uint8_t active = 0;
    uint8_t hitWindow = 0;
    uint8_t hasModel = 0;
    uint8_t pulsed = 0;
    uint8_t pulse = 0;
    uint8_t noRehit = 0, noRehit2 = 0;
    uint8_t immediate = 0;
    uint8_t requestFlagA = 0;
    uint8_t motionWindow = 0;
    uint8_t guardWindow = 0;
    uint8_t requestFlagB = 0;
    uint8_t onHitActParam = 0;
    uint8_t selfApply = 0;
    uint8_t keepAlive = 0;
    uint8_t keptAlive = 0;
    uint8_t persistent = 0;
    uint8_t singleShape = 0;
    uint8_t areaA = 0, areaB = 0;
    uint8_t follows = 0;
    uint8_t requestFlagC = 0;
    uint8_t ending = 0;
    uint8_t deleted = 0;
    uint8_t hited = 0;
    // A beam's scene ray along its shape's forward axis: its length (0 no ray), the scene filter
    // word and the pierce level (targets of a larger size class stop the beam; 255 none does).
    float beamLength = 0.0f;
    uint32_t beamFilter = 0;
    uint8_t beamPierce = 255;
    // A manually placed object (SpawnManualCmdObj): its kind and the two values it was placed with.
    uint8_t manual = 0;
    uint8_t manualKind = 0;
    int32_t manualValues[2] = {};
};

// The spawn request (InitBtlCmdObjReq gives its defaults).
struct BTL_CMD_OBJ_REQ {
    uint32_t key = 0;
    uint32_t cmdHandle = 0;
    uint32_t cmdId = 0;
    uint32_t owner = 0;
    uint32_t sideFlags = 0;  // the owner's
    uint32_t mask = 0;  // collision mask of the hit shapes
    BTL_CMD_TARGET target;
    const CmdObjDefineRecord* cmdObjRecord = nullptr;  // the definition of a model command object
    // A model command object's hit word and its fixed place (each with its use byte).
    uint64_t hitWord = 0;
    uint8_t useFixedPosition = 0, useFixedRotation = 0;
    float fixedPosition[3] = {};
    float fixedRotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    int16_t funyaSquad = 0;
    BTL_CMD_OBJ_SHAPE shapes[kCmdObjHitShapeMax];
    uint32_t shapeCount = 0;
    BTL_CMD_OBJ_SHAPE guardShapes[kCmdObjGuardShapeMax];
    uint32_t guardShapeCount = 0;
    uint32_t guardSideFlags = 0;
    BtlHitParam hitParam;
    ColHitFn contact = nullptr;  // null: the default contact of command objects (OnCmdObjContact)
    // A request starts active (a pulsed producer clears it) with its fourth kept flag set.
    uint8_t hasModel = 0, pulsed = 0, active = 1, noRehit = 0, requestFlagC = 0, immediate = 0;
    uint8_t requestFlagA = 0, requestFlagB = 1, motionWindow = 0, selfApply = 0, persistent = 0;
    uint8_t singleShape = 0, areaA = 0, areaB = 0, follows = 0;
    uint32_t model = 0;
    uint32_t colSetId = 0;
    uint32_t colSetId2 = 0;
    uint32_t guardSetId = 0;
    uint32_t dataParamId = 0;  // parameter id of the object's own battle character data, 0 none
    float life = -1.0f;
    float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f, offsetYaw = 0.0f;
    // A place and a 16-byte block the object starts from (each only with its has-byte).
    uint8_t hasPosition = 0;
    float position[3] = {};
    uint8_t hasBlock = 0;
    uint8_t block[16] = {};
    // A beam: its scene ray's length (0: not a beam), filter word and pierce level.
    float beamLength = 0.0f;
    uint32_t beamFilter = 0;
    uint8_t beamPierce = 255;
};

using BtlCmdObjRequest = BTL_CMD_OBJ_REQ;
// The request's defaults; its hit parameter block is all zero (the producer fills it, usually
// from the command's block or with BuildBtlHitParam).
void InitBtlCmdObjReq(BTL_CMD_OBJ_REQ& request);
// Copies every field, shape by shape (the manager keeps a copy of a request).
void CopyBtlCmdObjRequest(BtlCmdObjRequest& destination, const BtlCmdObjRequest& source);

// The 256 command objects in list order (spawn order), with the handle serial.
class CBtlCmdObjList {
public:
    static constexpr uint32_t kCapacity = 256;

    // A cleared object at the tail with a new handle; null when full.
    BTL_CMD_OBJ* Add();
    // Frees the object's slot (nothing for an object not in the list).
    void Remove(BTL_CMD_OBJ* object);
    BTL_CMD_OBJ* First();
    BTL_CMD_OBJ* Next(const BTL_CMD_OBJ* object);
    // The first object of the key in list order, then the next one of the same key.
    BTL_CMD_OBJ* FindBtlCmdObj(uint32_t key);
    BTL_CMD_OBJ* NextBtlCmdObjSameKey(const BTL_CMD_OBJ* object);
    // The object of the handle: the slot in the high half holds it with the same 32 bits.
    BTL_CMD_OBJ* Get(uint32_t handle);
    uint32_t GetCount() const { return m_count; }
    bool IsFull() const { return m_count >= kCapacity; }

private:
    static constexpr uint16_t kNone = 0xFFFF;
    uint16_t SlotOf(const BTL_CMD_OBJ* object) const;

    BTL_CMD_OBJ m_objs[kCapacity];
    uint16_t m_next[kCapacity] = {};
    uint16_t m_prev[kCapacity] = {};
    uint16_t m_head = kNone;
    uint16_t m_tail = kNone;
    uint32_t m_count = 0;
};

// The key of an object name: the name hash of the formatted text (0 for an empty text or one that
// does not fit, which is reported).
uint32_t MakeCmdObjKey(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The object, or null when the list is full or the request names a model command object that
// does not start (the slot is given back). Shapes that do not fit the collision list leave the
// object without them (key 0).
BTL_CMD_OBJ* SpawnBtlCmdObj(CBattleManager& manager, const BTL_CMD_OBJ_REQ& request);

// The per-frame update of every object (the battle frame's command-object pass).
void UpdateCmdObjs(CBattleManager& manager, float dt);
// The wind an active object blows around its first hit shape while its command record has a
// positive wind strength (value 11; value 12 the falloff, -1 for 0.4): the source "wind_%08x" of
// the object's key is made or moved, sized 1.5 times the shape, and fades half a second after the
// object stops keeping it up. False when no wind was made or moved.
inline constexpr uint8_t kCmdObjWindFlags = 1;
bool UpdateCmdObjWind(CBattleManager& manager, const BTL_CMD_OBJ& object);
// The motion hit windows of one object and of every object.
void UpdateCmdObjHitWindows(CBattleManager& manager, BTL_CMD_OBJ& object);
void UpdateAllCmdObjHitWindows(CBattleManager& manager);
// The motion key walk of a hit window: from `pos`, the keys reached by `time` move the cursor;
// the window is the last reached key's `on` (closed before the first of two or more keys, open
// with fewer). For guard windows (`anyReached`) it is open when a key reached in this walk,
// including the one under the cursor, is on, or when there are no keys.
bool WalkCmdObjKeys(const BTL_CMD_OBJ_KEY* keys, uint16_t count, uint16_t& pos, float time, bool anyReached);

// Releases the object's shapes and data and removes it (its kept-object slot cleared first).
void DeleteCmdObj(CBattleManager& manager, BTL_CMD_OBJ* object);
// Spares persistent objects with `sparePersistent`.
void ClearCmdObjs(CBattleManager& manager, bool sparePersistent);
void DestroyCmdObjList(CBattleManager& manager);

BTL_CMD_OBJ* FindCmdObjByKey(CBattleManager& manager, uint32_t key);
// Objects of the key; with `liveOnly` those not ending.
uint32_t CountCmdObjsByKey(CBattleManager& manager, uint32_t key, bool liveOnly);
uint32_t CountLiveCmdObjsOfCmd(CBattleManager& manager, uint32_t cmdHandle);
bool HasCmdObjOfCmdId(CBattleManager& manager, uint32_t cmdId);
// Sets `pulse` on the first object of the key; false when there is none.
bool PulseCmdObj(CBattleManager& manager, uint32_t key);
// The object of a handle, or null.
BTL_CMD_OBJ* GetCmdObj(CBattleManager& manager, uint32_t handle);
// The object with a model whose command flags share a bit with `mask` and whose model is nearest
// to `position` within `range`; null when none is.
BTL_CMD_OBJ* FindNearestCmdObjModel(CBattleManager& manager, const float (&position)[3], uint32_t mask, float range);
// The first object in list order standing within `rangeSq` (a squared distance) of the point: where
// its model is, else where its first hit shape is; objects with neither are skipped.
BTL_CMD_OBJ* FindCmdObjInRange(CBattleManager& manager, const float (&position)[3], float rangeSq);
// The same over the objects with guard shapes.
BTL_CMD_OBJ* FindNearestGuardCmdObj(CBattleManager& manager, const float (&position)[3], float range);

// An area an AI condition found: its owner, its sphere and where it is.
struct CMD_OBJ_AREA {
    uint32_t owner = 0;
    uint8_t shapeKind = 0;
    float size[4] = {};
    float position[3] = {};
};
// The first active object whose area flags match `kind` (2: either area flag, 1: the second, 0:
// neither), whose first hit shape is a sphere, whose owner (its funya squad without one) is
// `owner` (any for 0) and whose mask covers the side (41 for the party side, 18 otherwise).
bool FindCmdObjArea(CBattleManager& manager, bool partySide, uint32_t owner, CMD_OBJ_AREA& out, uint32_t kind);

}  // namespace vesk
