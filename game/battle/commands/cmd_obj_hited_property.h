// CBattleCmdObjHitedProperty: how a battle command object (a bullet, a bomb, a shield) answers
// being struck. The bullet's set-up puts the object-hit callback its definition names, with four
// arguments, into the property; every "OnObjHited" the command-object code sends its object then
// calls the callback with the hit (the striking ids, whether the hit finished the object, the
// striking command and the hit position). The callbacks are looked up by name hash in one fixed
// vocabulary. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/property/param_value.h"

namespace varo {
class CObject;
}

namespace vesk {

// An object-hit callback: (owner, {hit list of six values, the four arguments}, 2). Its answer is
// not used.
using CmdObjHitCallback = bool (*)(varo::CObject* owner, varo::ParamValue* args, uint32_t count);

// The last hit's ids: the hit (command) id and the hitter's battle handle.
struct CMD_OBJ_HIT_PAIR {
    uint32_t hitId = 0;
    uint32_t hitter = 0;
};

// The six values a callback reads from its first argument.
inline constexpr uint32_t kCmdObjHitValues = 6;

class CBattleCmdObjHitedProperty
    : public varo::TAddPropertyCreator<CBattleCmdObjHitedProperty, varo::CProperty> {
public:
    CBattleCmdObjHitedProperty();

    // "OnObjHited": values 0 and 1 the hit pair, value 2 non-zero when the hit finished the
    // object, value 3 the striking command's handle, values 4 to 6 the hit position (each 0 when
    // the event does not carry it; without values the pair is kept). Handled also without a
    // callback. Any other name is not handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    CmdObjHitCallback m_callback = nullptr;
    CMD_OBJ_HIT_PAIR m_hitPair;
    varo::ParamValue m_args[4] = {varo::ParamValue{}, varo::ParamValue{}, varo::ParamValue{},
                                  varo::ParamValue{}};
};

// The callback of a name hash among "CB_CheckHit", "CB_CheckHitParam", "CB_Bomb",
// "CB_ReflectShot", "CB_Party" and "CB_RepairZeroHit"; null for any other.
CmdObjHitCallback FindCmdObjHitCallback(uint32_t nameHash);
// The object's property, made by class name when it has none; null without an object or when
// nothing can be made.
CBattleCmdObjHitedProperty* FindOrAddCmdObjHitedProperty(varo::CObject* object);
// Adds one by class name (from the class's own entry while the registry cannot make it); null
// without an object or when nothing can be made.
CBattleCmdObjHitedProperty* AddCmdObjHitedProperty(varo::CObject* object);
// The four arguments the callback is called with.
void SetHitedArgs(CBattleCmdObjHitedProperty& property, const varo::ParamValue (&args)[4]);
// Gives the class its creator (start-up; tests may call it).
bool CompleteCmdObjHitedPropertyClass();

// The callbacks of the vocabulary (Hited: what the bullet's object is told back).
bool CmdObjHitCheckHit(varo::CObject* owner, varo::ParamValue* args, uint32_t count);
bool CmdObjHitCheckHitParam(varo::CObject* owner, varo::ParamValue* args, uint32_t count);
bool CmdObjHitParty(varo::CObject* owner, varo::ParamValue* args, uint32_t count);
bool CmdObjHitBomb(varo::CObject* owner, varo::ParamValue* args, uint32_t count);
bool CmdObjHitRepairZeroHit(varo::CObject* owner, varo::ParamValue* args, uint32_t count);
bool CmdObjHitReflectShot(varo::CObject* owner, varo::ParamValue* args, uint32_t count);

}  // namespace vesk
