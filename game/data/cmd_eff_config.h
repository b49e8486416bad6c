// The records of the command effect file (root slot "CmdEffConfig", staged): how battle command
// effects are staged. A command effect definition has eight phases, each placed at a position
// definition and run by a script with parameters; charge definitions place the charging
// effects; script definitions name the scripts; army status effects serve the army battles.
// Links are resolved while reading against the lists read so far, so a file lists the position
// and scale kinds first, then the position definitions, then the charge definitions and bullet
// infos, then the command effect definitions and the army lists.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/object/param_value.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

struct KindDefinitionRecord;
struct CmdEffBulletRecord;

// "CMD_EFF_POS_DEF_INFO". Derived flags: bit 0 when value 8 is set, bit 4 when value 7 is 3 and
// value 5 is not 4, bit 1 when value 7 is 5.
struct CmdEffPosDef {
    const KindDefinitionRecord* posKind;
    const KindDefinitionRecord* sclKind;
    uint32_t id;
    uint32_t flags;
    uint8_t values5to8[4];
    static uint64_t GetKey(const CmdEffPosDef& r) { return r.id; }
};

// One phase of a command effect definition: a script with parameters at a position.
struct CmdEffPhase {
    const CmdEffPosDef* pos;
    int32_t scriptId;  // a "CMD_EFF_SCRIPT_DEF" id; 0: the phase uses its integer instead
    varo::ParamValue scriptParams[8];
    int32_t value2;
    float value7;
    float value5;
    uint8_t flag4;
    uint8_t flag6;
};

// "CMD_EFF_CHARGE_DEF_INFO".
struct CmdEffChargeItem {
    const KindDefinitionRecord* posKind;  // value 6
    int32_t values[5];  // values 2, 3, 4, 1 and 5
};

// A position slot of a charge definition.
struct CmdEffChargeSlot {
    const CmdEffPosDef* pos;
    int32_t value;
};

// "CMD_EFF_CHARGE_DEF"; owns its items (a plain block).
struct CmdEffChargeDef {
    CmdEffChargeItem* items;
    CmdEffChargeSlot slots[3];  // values 4 and 3, 8 and 7, 11 and 10
    int32_t itemCount;
    uint32_t id;
    float floats[3];  // values 5, 6 and 12
    uint8_t flag9;
    static uint64_t GetKey(const CmdEffChargeDef& r) { return r.id; }
};

// "CMD_EFFECT_DEFINE_INFO".
struct CmdEffDefineInfo {
    const CmdEffChargeDef* charge;
    const CmdEffBulletRecord* bullet;
    const CmdEffPosDef* pos;
    const void* callback;  // the battle command callback named by the id; null while none is registered
    uint32_t callbackId;
    varo::ParamValue callbackParams[4];
    CmdEffPhase phases[8];
    uint32_t id;
    float value9;
    int32_t value4;
    uint8_t flag6;
    uint8_t flag3;
    uint8_t flag17;
    uint8_t flag10;
    uint8_t flag7;
    static uint64_t GetKey(const CmdEffDefineInfo& r) { return r.id; }
};

// "CMD_EFF_SCRIPT_DEF", "CMD_EFF_BULLET_SCRIPT_DEF": kept in file order behind an index block.
struct CmdEffScriptDef {
    const char* name;
    uint32_t nameHash;
    int32_t id;
    static uint64_t GetKey(const CmdEffScriptDef& r) { return static_cast<uint32_t>(r.id); }
};

// A phase of an army effect.
struct ArmyEffectPhase {
    int32_t value;
    const CmdEffPosDef* pos;
};

// "ARMY_STATUS_EFFECT_DEFINE_INFO".
struct ArmyStatusEffectDefine {
    ArmyEffectPhase phases[3];
    uint32_t id;
    uint8_t value2;
    static uint64_t GetKey(const ArmyStatusEffectDefine& r) { return r.id; }
};

int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE(varo::CParamCursor& cursor);

int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
