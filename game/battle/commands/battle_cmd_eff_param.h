// CBattleCmdEffParam: the property an object spawned by a battle command's effect (a projectile
// or a hit object) carries so that its hits are judged as the command's: the hit parameter
// block, the shooter and command ids, the command-effect record it came from, the values copied
// from the running command and the hit objects made for it. AttachCmdEffParam fills it for each
// spawned object. Main thread (battle update).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"
#include "game/battle/hits/btl_hit_param.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;
struct BtlCmdHitRecord;
struct CmdEffRequest;
struct CmdEffBulletInfo;
struct CmdEffDefineInfo;

class CBattleCmdEffParam : public varo::TAddPropertyCreator<CBattleCmdEffParam, varo::CProperty> {
public:
    static constexpr uint32_t kEventObjCount = 32;

    CBattleCmdEffParam();

    const CmdEffDefineInfo* m_cmdDefine = nullptr;
    // The command objects made for the effect's "OnEventHit" events, by handle (an object may be
    // gone before its effect); an entry stays 0 where a spawn failed.
    uint32_t m_eventObjs[kEventObjCount] = {};
    uint32_t m_cmdHandle = 0;
    uint32_t m_cmdId = 0;
    uint32_t m_hitPart = 0;  // the effect model's shape set used as hit shapes ("cmn_hit")
    uint32_t m_guardSet = 0;  // 0: none
    uint32_t m_dataParam = 0;
    int16_t m_funyaSquad = 0;
    uint32_t m_owner = 0;  // battle character handle
    BTL_CMD_TARGET m_target;
    BtlHitParam m_hitParam;
    // A hit handed to the effect (ForwardHitToCmdEffect): where it struck, its target kind and
    // the phase of the command effect it came in.
    float m_hitPos[3] = {};
    uint32_t m_hitKind = 0;
    uint8_t m_phase = 0;
    uint32_t m_repeatMotion = 0;
    uint16_t m_repeatCount = 0;
    uint8_t m_repeat = 0;
    // The next of its objects a hit key of the repeated motion takes.
    uint32_t m_repeatHitCounter = 0;
    float m_elapsed = 0.0f;

    uint32_t shooterId = 0;
    const CmdEffBulletInfo* record = nullptr;
    uint32_t cmdValues[3] = {};
    uint8_t cmdByte = 0;
    // 1 when the running command's character was of the party's side as the effect was cast: the
    // side its event objects keep once that character is gone.
    uint8_t m_hitMode = 0;
    int32_t recordValue = 0;
    // The hit volumes attached to the object (AttachCmdObjToObject), by command object handle; a
    // slot whose object is gone is free again.
    static constexpr uint32_t kAttachedCount = 32;
    struct AttachedCmdObj {
        uint32_t handle = 0;
        uint8_t attached = 0;
        uint8_t spare = 0;
    };
    AttachedCmdObj m_attached[kAttachedCount];
};

// What the command bullet code passes for each spawned object.
struct CmdEffSpawnContext {
    CBattleManager* manager = nullptr;
    uint32_t effectId = 0;  // the spawning effect
    uint32_t cmdHandle = 0;  // the running command the effect belongs to
    const CmdEffBulletInfo* record = nullptr;  // null allowed
    const CmdEffDefineInfo* define = nullptr;  // the effect's definition, null allowed
};

// Hangs one hit volume on the object (engine handle) that carries a CBattleCmdEffParam, with the
// parameter's command, hit block and owner: the avoid-area record of `expansionId` gives its
// shape and its offset, turned by the object's yaw, from `position` (with `usePosition`) or the
// object's own place; the volume follows the object. Without an enabled record (or with id 0) the
// volume takes the kind and shape values of the first part of the object's collision collection,
// with no offset. Nothing without a battle, the object, its parameter, a record or a collision
// part, or a free slot of the 32; the new command object's handle, else 0.
uint32_t AttachCmdObjToObject(uint32_t objectHandle, uint32_t expansionId, bool usePosition,
                              const varo::TVector3& position);
// Gives the object's command effect parameter (added when it has none) the request's hit block,
// holder and command id, so the object's hits count as the holder's. False without an object.
bool SetCmdEffHitParam(varo::CObject* object, const CmdEffRequest& request);
// The object's CBattleCmdEffParam, made when it has none; null without an object.
CBattleCmdEffParam* FindOrAddCmdEffParam(varo::CObject* object);
// The hit block of a template for a shooter.
void BuildBtlHitParam(uint32_t shooterId, const BtlCmdHitRecord* hitTemplate, BtlHitParam& out);
// Raises the command's hit event for the object: its "OnEventHit" hit objects in the published
// battle manager, for the property's owner. The number made (0 without a manager).
uint32_t FireCmdHitEvent(const BtlCmdHitRecord* hitList, varo::CObject* object, CBattleCmdEffParam& property);
// Fills the object's command-effect property from the running command of the context; always
// true (an unknown command leaves only the property added).
bool AttachCmdEffParam(const CmdEffSpawnContext& context, varo::CObject* object);

bool CompleteBattleCmdEffParamClass();

}  // namespace vesk
