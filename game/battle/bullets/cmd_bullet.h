// Command bullets: what a battle command fires or places that then acts by itself for a while. A
// bullet is one effect object carrying one bullet component; CreateCmdBullet builds it from a
// bullet definition and a caller's CMD_BULLET_PARAM (read only, kept by nobody afterwards). The
// component flies by its kind's motion, ends by a target hit ("OnHit"), a wall or floor, an
// effect hit, a forced end or its lifetime, and reports through three callbacks that each fire
// at most once. End points are kept as handles and looked up again at every use. Main thread
// only (the component type runs in phase 0x2 and is never a job).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"
#include "engine/script/obj_lua.h"

namespace varo {
class CEffectObjComponent;
class CSceneQueryPass;
class CObject;
}  // namespace varo

namespace vesk {

class CBattleManager;
struct BTL_CMD_INFO;
struct BtlCharaWork;
struct CmdEffBulletInfo;
struct CmdEffDefineInfo;
struct CmdEffPosKindDef;

// A bullet callback: (the bullet's effect object, typed value pointers, their count). The answer
// is not used. args[0]: {own chara, target chara, four common args}; args[1]: the slot's four
// args; args[2]: an int (1 for a wall or floor hit); args[3] only when count is 4.
using CmdBulletCallbackFn = bool (*)(varo::CObject* owner, varo::ParamValue** args, uint32_t count);

struct CMD_BULLET_CALLBACK {
    CmdBulletCallbackFn handler = nullptr;
    varo::ParamValue args[4] = {varo::ParamValue{}, varo::ParamValue{}, varo::ParamValue{},
                                varo::ParamValue{}};
    uint8_t fired = 0;
};

// End point modes.
enum CmdBulletPointMode : uint32_t {
    kCmdBulletPointChara = 0,
    kCmdBulletPointCharaPart = 1,
    kCmdBulletPointObject = 2,
    kCmdBulletPointFixed = 3,
};

// One end of a bullet: a map object handle, an engine object of the search list (preferred when
// set), the placement reference (empty: the object's own position), a fixed point for mode 3 and
// a character part.
struct CMD_BULLET_END_POINT {
    uint32_t charaHandle = 0;
    uint32_t searchHandle = 0;
    const CmdEffPosKindDef* placement = nullptr;
    uint8_t placementBase = 0;  // 1 shooter, 2 target, 3 fixed point, 4 a party member's weapon
    varo::TVector3 fixedPos{0.0f, 0.0f, 0.0f};
    int32_t partId = -1;
    uint32_t mode = kCmdBulletPointChara;
};

// The creation record; InitCmdBulletParam writes the defaults shown.
struct CMD_BULLET_PARAM {
    const CmdEffDefineInfo* cmdEffDef = nullptr;
    const CmdEffBulletInfo* bulletDef = nullptr;  // required
    const void* effSeqDef = nullptr;
    uint32_t ownBattleChara = 0;
    uint32_t targetBattleChara = 0;
    uint32_t ownChara = 0;  // map object handles (0: none)
    uint32_t targetChara = 0;
    uint32_t targetObject = 0;  // search list handle; wins over targetChara
    uint32_t ownObject = 0;  // search list handle; used only when ownChara is 0
    uint32_t scaleVariant = 0;
    varo::TVector3 offset{0.0f, 0.0f, 0.0f};
    varo::TVector4 rotation{0.0f, 0.0f, 0.0f, 10.0f};  // w 10: Euler angles
    float givenScale = 1.0f;
    varo::TVector3 direction{0.0f, 0.0f, 0.0f};
    float effDelay = 0.0f;
    uint8_t phase = 0;
    uint64_t playCmd = 0;  // the playing command's handle (low 32 bits)
    uint32_t cmdId = 0;
    uint8_t drainFlag = 0;
    uint8_t placeAtOffset = 0;
    uint8_t useRotation = 0;
    uint8_t useGivenScale = 0;
    uint8_t effFlags = 0;
    int32_t targetPart = -1;
    uint32_t effParamA = 0;
    uint32_t effParamB = 0;
    uint32_t effParamC = 0;
    uint32_t effectInstance = 0;  // an effect play handle to turn into the bullet; 0: play one
    varo::TVector3 fixedTarget{0.0f, 0.0f, 0.0f};
    uint8_t useFixedTarget = 0;
    float instanceBlend = 1.0f;
    varo::TVector3 offsetRotation{0.0f, 0.0f, 0.0f};
    uint8_t effectVariant = 0;
    uint8_t useGivenSpeed = 0;
    float givenSpeed[2] = {0.0f, 0.0f};
    varo::ParamValue params[4] = {varo::ParamValue{}, varo::ParamValue{}, varo::ParamValue{},
                                  varo::ParamValue{}};
};

CMD_BULLET_PARAM& InitCmdBulletParam(CMD_BULLET_PARAM& param);

// The bullet component base (see the file comment). On its own it stands still: the kinds
// override Move and FaceMoveDir.
class CCmdBulletComponent
    : public varo::TAddPropertyCreator<CCmdBulletComponent, varo::TComponent<CCmdBulletComponent>> {
public:
    static varo::CComponentType* StaticComponentType();
    varo::CComponentType* GetComponentType() override { return StaticComponentType(); }

    CCmdBulletComponent() { m_receivesMessages = 1; }  // the bullet events come as messages
    ~CCmdBulletComponent() override = default;

    // The four bullet events: "OnHit", "OnEffHited", "OnEffHitedFailed", "OnEffForceEnd".
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;

    // Called once, last of set-up. The base makes the owner's sphere shapes sweep.
    virtual bool PrepareColParts();
    // One frame of a bullet without script.
    virtual void Step(float dt);
    // One frame of a scripted bullet: start the script, set its globals once its source is ready,
    // then call its "Step" each frame. Lifetime, motion and ends are all the script's.
    void StepScript();
    // Makes the bullet script-driven by the script resource `fileName`.
    bool AttachCmdBulletScript(const char* fileName);
    virtual void Move(float /*dt*/) {}
    virtual void FaceMoveDir() {}
    virtual void AdvanceTime(float dt);
    virtual void OnHitFinished() {}
    virtual void OnEffHitFinished() {}

    void FinishByHit();
    void FinishByTime();
    void FinishByEffHit(void* eventArgs, int32_t eventCount);
    // The shooter's end point (position, rotation) placed by its placement; false, with the own
    // object's world position, when it has none.
    bool ResolveOwnPoint(varo::TVector3* outPos, varo::TVector4* outRot, varo::CObject* ownObject,
                         varo::CObject* targetObject);

    CMD_BULLET_CALLBACK m_callbacks[3];  // hit, time-out, effect hit
    varo::ParamValue m_commonArgs[4] = {varo::ParamValue{}, varo::ParamValue{}, varo::ParamValue{},
                                        varo::ParamValue{}};
    CMD_BULLET_END_POINT m_ownPoint;
    CMD_BULLET_END_POINT m_targetPoint;
    varo::TVector4 m_hitPos{0.0f, 0.0f, 0.0f, 0.0f};
    varo::CObjLua m_script;
    uint8_t m_scriptPhase = 0;  // 0 not started, 1 started, 2 globals set and running, 3 finished
    bool m_hasScript = false;
    float m_extParams[12] = {};
    uint32_t m_groupId = 0;
    // What the firing command's motion asked of the bullet before it was made
    // (TakeCmdBulletRequests): a velocity it carries on top of its own flight, and a pre-shot
    // attachment that keeps it at its place beside the shooter (search handle, offset) until its
    // flight starts, with the attachment's integers.
    uint32_t m_preShotShooter = 0;
    varo::TVector3 m_preShotOffset{0.0f, 0.0f, 0.0f};
    int32_t m_preShotValues[3] = {};
    uint8_t m_preShotValueCount = 0;
    // What every step reads and writes, kept together at the end (beside a shot's own flight
    // fields), so that a step of many bullets brings in few cache lines of each.
    varo::TVector4 m_dir{0.0f, 0.0f, 1.0f, 0.0f};
    varo::TVector4 m_faceDir{0.0f, 0.0f, 1.0f, 0.0f};
    varo::TVector3 m_inertia{0.0f, 0.0f, 0.0f};  // the velocity taken over (see above)
    float m_lifeTime = 0.0f;
    float m_hitRadius = 0.0f;
    float m_elapsed = 0.0f;
    float m_progress = 0.0f;
    float m_scale = 1.0f;
    uint8_t m_flags = 0;  // bit 0 pierces targets, bit 1 passes floors, bit 2 passes walls
    bool m_hitTarget = false;
    bool m_hitWall = false;
    bool m_ended = false;
    bool m_hitPosValid = false;
    uint8_t m_preShotAttached = 0;

protected:
    // Step's body; a plain shot makes its own calls directly rather than through the table.
    template <bool kPlainShot>
    void StepAs(float dt);
    void HoldOwnerEffect();
    void SetCmdBulletScriptGlobals();
    void CallCmdBulletSlot(uint32_t slot, int32_t intArg, varo::ParamValue* extra);
};

// Straight and ballistic flight.
class CCmdBulletShotComponent : public CCmdBulletComponent {
public:
    void Step(float dt) override;
    void Move(float dt) override;
    void FaceMoveDir() override;
    // Turns the owner so that its forward axis (0, 0, 1) points along the unit direction.
    void FaceDir(const varo::TVector4& dir);
    // m_dir = the unit direction (unchanged for a zero one), then faced.
    void SetDirection(const varo::TVector4& dir);
    // The wall and floor test of one step; may pull newPos back to the contact and end the bullet.
    bool CheckWallHit(varo::TVector3& newPos, const varo::TVector3& prevPos);
    // The speed accelerates for dt, held to the maximum; answers the distance covered meanwhile.
    float StepShotSpeed(float dt);

private:
    bool SweepWall(varo::TVector3& newPos, varo::TVector3 prevPos, varo::CSceneQueryPass* pass);

public:

    varo::TVector4 m_prevPos{0.0f, 0.0f, 0.0f, 0.0f};
    float m_speed = 0.0f;
    float m_accel = 0.0f;
    float m_maxSpeed = 0.0f;
    float m_delay = 0.0f;
    float m_gravity = 0.0f;
    float m_vSpeed = 0.0f;
    bool m_useGravity = false;
};

bool CompleteCmdBulletComponentClass();

// The object's bullet component (any kind), or null.
// The one component type every bullet class reports ("CCmdBulletComponent", phase 0x2).
varo::CComponentType* GetCmdBulletComponentType();
// The type's walk opens the plain shots' shared wall-query lock before its components and closes
// it after them (see the walk hooks); a caller stepping bullets itself may bracket them the same.
void OpenCmdBulletWallPass();
void CloseCmdBulletWallPass();
// Lets go of the lock held for the walk (it is taken again by the next plain shot's query).
void ReleaseCmdBulletWallLock();
CCmdBulletComponent* FindCmdBulletComponent(varo::CObject* object);
CCmdBulletComponent* AddCmdBulletComponent(varo::CObject* object);
CCmdBulletShotComponent* AddCmdBulletShotComponent(varo::CObject* object);

// The bullet of the record, or null when nothing or no bullet was made (see the file comment).
CCmdBulletComponent* CreateCmdBullet(const CMD_BULLET_PARAM& param);
// The definition a shooter really fires: one party member's special weapon swaps one shot for
// another (null when the swapped-in record is missing); every other case answers `def` itself.
const CmdEffBulletInfo* ResolveCmdBulletDef(uint32_t ownChara, const CmdEffBulletInfo* def);
// The record's shooter and target map object handles.
void GetCmdParamOwnChara(const CMD_BULLET_PARAM& param, uint32_t* out);
void GetCmdParamTargetChara(const CMD_BULLET_PARAM& param, uint32_t* out);
// A record with the two map object handles, the definition and phase 4, created.
CCmdBulletComponent* CreateCmdBulletForChara(uint32_t ownChara, uint32_t targetChara, const CmdEffBulletInfo* def);
// The same from two battle character records (their field objects; 0 for null).
CCmdBulletComponent* CreateCmdBulletForBattleChara(const BtlCharaWork* own, const BtlCharaWork* target,
                                                   const CmdEffBulletInfo* def);

// The copy the common set-up makes into the component (callbacks, flags, common args, hit
// radius), the immediate end of a blocked start, the start effect, Setup and the group id; then
// the bullet object gets the running command's hit parameters (the playing command of the record).
bool SetupCmdBullet(const CMD_BULLET_PARAM& param, CCmdBulletComponent* bullet, const CmdEffBulletInfo* def,
                    bool blocked);
// The definition's start effect (none for an id of 0 or with its off flag): at the bullet object,
// turned and scaled as it, or where the definition's start placement puts it between the
// request's shooter and target; kind 5. The effect made, or null.
varo::CEffectObjComponent* PlayCmdBulletStartEffect(const CMD_BULLET_PARAM& param, const CmdEffBulletInfo& def,
                                                   varo::CObject* object);

// The bullet takes the requests the command `cmdHandle`'s motion left (each given back): an
// inertia becomes its carried velocity, the given vector or else the shooter's movement velocity,
// its horizontal part times the first factor and its height times the second; a pre-shot
// attachment holds it beside `shooter` while its start delay runs. The number taken.
uint32_t TakeCmdBulletRequests(CBattleManager& manager, uint32_t cmdHandle, CCmdBulletComponent& bullet,
                               varo::CObject* shooter);

// The bullet a running command's effect definition names, fired from the owner at the command's
// main target; the handle of the bullet's effect object (search list), 0 when none was made.
uint32_t FireBtlCmdBullet(CBattleManager& manager, BTL_CMD_INFO& cmd);

// Helpers of creation and flight.
uint32_t GetCmdBulletEffectName(uint32_t name, uint8_t variant);
void MakeCmdBulletTargetEndPoint(CMD_BULLET_END_POINT& out, const CMD_BULLET_PARAM& param,
                                 const CmdEffBulletInfo* def, bool useStart);
// The engine object of an end point: the search list object when its handle is set, else the
// model of its map object; null when the handle is stale or empty.
varo::CObject* FindCmdBulletEndPointObject(const CMD_BULLET_END_POINT& point);
// The world position of an end point, placed by its placement on its own object (mode 3: its
// fixed point); false when its object is gone.
bool GetCmdBulletEndPointPos(varo::TVector3& out, const CMD_BULLET_END_POINT& point);
// An end point placed by its placement (measured between the shooter's and the target's objects;
// mode 3 its fixed point): false when its object is gone.
bool ResolveCmdBulletEndPoint(const CMD_BULLET_END_POINT& point, varo::CObject* ownObj, varo::CObject* targetObj,
                              varo::TVector3* outPos, varo::TVector4* outRot);
// Turns the target end point into a fixed point on the ground under the target object (under the
// shooter when there is no target; unchanged with neither). Always true.
bool SetGroundTargetEndPoint(CMD_BULLET_END_POINT& point, varo::CObject* ownObj, varo::CObject* targetObj);
varo::TVector3 RotateDirTowards(const varo::TVector3& dir, const varo::TVector3& towards, float angle);
bool IsFloorNormal(float* outDot, const varo::TVector3& normal);

// Where the bullet definition's fields sit in the data record.
uint32_t CmdBulletKindOf(const CmdEffBulletInfo& def);
uint32_t CmdBulletEffectOf(const CmdEffBulletInfo& def);
float CmdBulletParamOf(const CmdEffBulletInfo& def, uint32_t index);  // P0..P11

}  // namespace vesk
