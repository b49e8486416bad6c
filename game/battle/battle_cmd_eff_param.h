// CBattleCmdEffParam: the property an object spawned by a battle command's effect (a projectile
// or a hit object) carries so that its hits are judged as the command's: the hit parameter
// block, the shooter and command ids, the command-effect record it came from, the values copied
// from the running command and the hit objects made for it. AttachCmdEffParam fills it for each
// spawned object. Main thread (battle update).
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;
struct BtlCmdHitRecord;
struct CmdEffBulletInfo;

// The block a hit is judged with: the shooter and the command's hit template.
struct BtlHitParam {
    uint32_t shooterId = 0;
    const BtlCmdHitRecord* hit = nullptr;
};

// A hit object made for a command: it keeps the command's id.
struct CmdHitObject {
    uint32_t cmdId = 0;
};

class CBattleCmdEffParam : public varo::TAddPropertyCreator<CBattleCmdEffParam, varo::CProperty> {
public:
    static constexpr uint32_t kHitObjectCount = 8;

    BtlHitParam hitParam;
    uint32_t shooterId = 0;
    uint32_t cmdId = 0;
    const CmdEffBulletInfo* record = nullptr;
    uint32_t cmdValues[3] = {};
    uint8_t cmdByte = 0;
    int32_t recordValue = 0;
    CmdHitObject* hitObjects[kHitObjectCount] = {};
};

// What the command bullet code passes for each spawned object.
struct CmdEffSpawnContext {
    CBattleManager* manager = nullptr;
    uint32_t effectId = 0;  // the spawning effect
    uint32_t cmdHandle = 0;  // the running command the effect belongs to
    const CmdEffBulletInfo* record = nullptr;  // null allowed
};

// The object's CBattleCmdEffParam, made when it has none; null without an object.
CBattleCmdEffParam* FindOrAddCmdEffParam(varo::CObject* object);
// The hit block of a template for a shooter.
void BuildBtlHitParam(uint32_t shooterId, const BtlCmdHitRecord* hitTemplate, BtlHitParam& out);
// Raises the command's hit event for the object; the number of hit objects made. The battle
// command objects that answer it are not built yet, so it makes none.
uint32_t FireCmdHitEvent(const BtlCmdHitRecord* hitList, varo::CObject* object, CBattleCmdEffParam& property);
// Fills the object's command-effect property from the running command of the context; always
// true (an unknown command leaves only the property added).
bool AttachCmdEffParam(const CmdEffSpawnContext& context, varo::CObject* object);

bool CompleteBattleCmdEffParamClass();

}  // namespace vesk
