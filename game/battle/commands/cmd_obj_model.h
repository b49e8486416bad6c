// Model command objects: a battle command object that puts a whole model into the battle (a
// statue, a wall, a cannon). It makes a field object of its own for the model, places it from its
// owner and the command's target (optionally fitted to the ground), gives it hit and guard shapes
// and a CBattleCmdObjModelParam carrying the command's data, then steps it through build, start,
// loop and end: by the model's Lua script when the definition names one, else by its motions
// "start", "loop" and "end". The command object's update steps it; reaching state 0 releases it.
// Every resource it takes (field object, shapes, script, property) is released with it.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"
#include "game/battle/commands/battle_cmd_obj.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;
class CTargetManager;

// A command object may follow the unit leading a funya squad. The funya are above the battle:
// they answer through this seam (game/system/seam.h) with the field object of squad 1-5's leading
// unit's character; without an answer no squad leads. The battle also tells them of funya hits
// that dealt damage.
class IFunyaSquadLeaders {
public:
    // False for another squad, an empty squad, or a leader without a character.
    virtual bool GetLeaderObject(int16_t squad, uint32_t& objectHandle) const = 0;
    // The funya count of squad 1-5; false for another squad or one not in use.
    virtual bool GetSquadFunyaCount(int16_t squad, int32_t& count) const = 0;
    // A funya projectile whose hit (that name hash) has dealt its damage goes at once.
    virtual void RemoveWeaponsByHitKey(uint32_t key) const = 0;
    // The field object of a unit's character (a command may target a unit); false for a handle
    // naming no unit or a unit without a character.
    virtual bool GetUnitObject(uint32_t unitHandle, uint32_t& objectHandle) const = 0;
    // The handle of unit record `index` (below 105; the AI scans them as targets), 0 when the
    // record is free or beyond the records.
    virtual uint32_t GetUnitHandleAt(uint32_t index) const = 0;
    // The attack a squad's command carries: its leading unit's attack value (own and bonus attack
    // of its element) and the squad's funya kind; false for another squad or one without a leader.
    virtual bool GetSquadAttack(int16_t squad, uint32_t& attack, uint32_t& kind) const = 0;
    // The squad's ten damage rates (power, damage, heal, one unread, six per element); false (the
    // rates left as they are) for another squad or without the funya.
    virtual bool GetSquadRates(int16_t squad, float (&rates)[10]) const = 0;
    // The funya of `funyaId` joins the party as its summoned squad, appearing at `at` (x, y, z,
    // yaw); false without the funya or when it cannot join.
    virtual bool JoinSummonedSquadAt(uint32_t funyaId, const float (&at)[4]) const = 0;
    // Whether squad 1-5 is placed (in use by the funya); `doubleChance` is then its leading
    // unit's chance that a nice ball counts two funya, 0 while no valid unit leads it.
    virtual bool GetPlacedSquad(int16_t squad, float& doubleChance) const = 0;
    // One more funya on the party's squad entry of squad 1-5 (its counter, up to its limit);
    // false at the limit or without the entry.
    virtual bool CountSquadFunya(int16_t squad) const = 0;
    // The funya squads brought in line with the party's squad entries.
    virtual void SyncPartySquads() const = 0;

protected:
    ~IFunyaSquadLeaders() = default;
};
class CTargetObjectBtlCmdObj;
struct CmdObjPosRecord;
struct CmdObjRotRecord;

// Model command object states.
enum CmdObjModelState : uint32_t {
    kCmdObjModelIdle = 0,
    kCmdObjModelBuild = 1,
    kCmdObjModelStart = 2,
    kCmdObjModelLoop = 3,
    kCmdObjModelEnd = 4,
};

// The property on the model object that carries the command's data for the model's script and
// the hit code: filled at the build from the start request; the hit that struck it and whether
// its own hit landed are written as they happen. It answers every named event.
class CBattleCmdObjModelParam : public varo::TAddPropertyCreator<CBattleCmdObjModelParam, varo::CProperty> {
public:
    static constexpr uint32_t kHitBlockCount = 11;

    CBattleCmdObjModelParam();
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return true; }

    uint32_t m_cmdHandle = 0;
    uint32_t m_cmdId = 0;
    uint32_t m_objHandle = 0;
    uint32_t m_hitSetId = 0;
    uint32_t m_guardSetId = 0;
    uint32_t m_sideFlags = 0;
    uint32_t m_mask = 0;
    uint32_t m_owner = 0;
    struct Target {
        uint32_t id = 0;
        uint32_t subId = 0;
        uint32_t kind = 0;  // 1: a battle character
        uint8_t flag = 0;
    } m_target;
    BtlHitParam m_hitParam;  // the request's hit parameter block
    uint64_t m_hitWord = 0;
    const CmdObjDefineRecord* m_define = nullptr;
    float m_fixedPosition[3] = {};
    float m_fixedRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t m_guard = 0;
    uint8_t m_useFixedPosition = 0;
    uint8_t m_useFixedRotation = 0;
    uint8_t m_landed = 0;  // its own hit landed on a target
    uint8_t m_struck = 0;
    uint8_t m_struckThisFrame = 0;  // cleared after every update
    uint8_t m_enabled = 1;
    float m_struckPosition[3] = {};
    BtlHitParam m_struckHitParam;  // the hit that struck it
    uint64_t m_struckHitWord = 0;
    varo::TVector3 m_zero;
    varo::TVector4 m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t m_centreBone = 0;  // name hash of the model's "pos_c_c3" bone, 0 when it has none
    // What the model's script switches and polls: its hit may be switched on (never off again by a
    // script), a request to execute that the script sees once, and its collision on or off.
    uint8_t m_hitEnable = 0;
    uint8_t m_hitStarted = 0;  // a hit key of its motion has been crossed
    uint8_t m_execRequest = 0;
    uint8_t m_colEnable = 1;
    // A cannon's aim: the point it aims at, the barrel's rotation toward it, the shot's horizontal
    // and vertical speeds, and the bone offset that turns the barrel (0 until first used).
    float m_aimPoint[3] = {};
    varo::TVector4 m_aimRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float m_shotSpeedH = 0.0f;
    float m_shotSpeedV = 0.0f;
    uint32_t m_barrelOffset = 0;
};
// The model param of an engine object, or null.
CBattleCmdObjModelParam* FindCmdObjModelParam(varo::CObject* object);
bool CompleteBattleCmdObjModelParamClass();

// Where the model command objects find their definitions, placements and orientations and the
// path of a definition's script: the play data's command object table unless a test installs its
// own. Null functions find nothing.
struct CmdObjModelTableSource {
    const CmdObjDefineRecord* (*findDefine)(uint32_t id) = nullptr;
    const CmdObjPosRecord* (*findPos)(uint32_t id) = nullptr;
    const CmdObjRotRecord* (*findRot)(uint32_t id) = nullptr;
    bool (*buildScriptPath)(char* out, uint32_t capacity, uint32_t id) = nullptr;
};
// The definition of a command object id from the installed source; null when there is none.
const CmdObjDefineRecord* FindCmdObjModelDefine(uint32_t id);
// Installs a source (all null: the play data's table again); returns the previous one.
CmdObjModelTableSource SetCmdObjModelTableSource(const CmdObjModelTableSource& source);

// The running model part of one command object.
class CmdObjModel {
public:
    CmdObjModel(CBattleManager& manager, BTL_CMD_OBJ& object) : m_manager(manager), m_object(object) {}

    // Starts the model; its field object's handle, or 0 when the request has no command id or
    // definition, no encounter runs, or there is no reference model.
    uint32_t Start(const CMD_OBJ_MODEL_START_REQ& request);
    // One step of the state machine; false once the model has released itself.
    bool Update(float dt);
    // Frees everything the model holds; nothing for a model that does not run.
    void Release();
    // Lists the model in the target registry by its first guard part (when `inRange` accepts
    // it); true when that part was found.
    bool RegisterAsTarget(CTargetManager& targets,
                          bool (*inRange)(const CTargetManager&, const CTargetObjectBtlCmdObj&) = nullptr);
    varo::CObject* GetModelObject() const;
    // The hit that struck the object: kept on the param with its struck flags.
    void SetHitInfo(const float (&position)[3], const BtlHitParam& hit, uint64_t hitWord);
    // The object's own hit landed on a target.
    void SetParamFlag();
    bool IsRunning() const { return m_object.modelObj.mapObject != 0; }

private:
    bool StepBuild();
    bool StepMotion(uint32_t state);
    bool StepScript(uint32_t state);
    void Place();
    void AddShapes(varo::CObject* model);
    void UpdateShapes(varo::CObject* model);

    CBattleManager& m_manager;
    BTL_CMD_OBJ& m_object;
};

// What SpawnCmdObjModel needs of the running command: its handle, id, owner, target and hit
// block, and the numbers its object names carry.
struct CMD_OBJ_MODEL_SPAWN {
    uint32_t cmdHandle = 0;
    uint32_t cmdId = 0;
    uint32_t owner = 0;
    BTL_CMD_TARGET target;
    BtlHitParam hitParam;
    uint32_t eventObjCount = 0;
    uint32_t phase = 0;  // 1-5
    uint32_t cmdObjId = 0;  // 0: any; else only the command of that id spawns
};
// Spawns the command's model command object: null when the id does not match, the command has
// no definition in the command object table or the model does not start.
BTL_CMD_OBJ* SpawnCmdObjModel(CBattleManager& manager, const CMD_OBJ_MODEL_SPAWN& spawn);

// Hides or shows the models of every model command object (a screen over the battle hides them);
// the manager keeps the choice in cmdObjsVisible.
void SetCmdObjModelsHidden(CBattleManager& manager, bool hidden);

// AlignToNormal: a quaternion that stands a model on a surface of normal `normal` facing the
// horizontal direction `direction`, its tilt kept to 30 degrees; the identity for a zero normal.
varo::TVector4 AlignCmdObjModelToNormal(const varo::TVector3& direction, const varo::TVector3& normal);

}  // namespace vesk
