// The records of the command effect file (root slot "CmdEffConfig"): how battle command effects
// are staged. A command effect definition has eight phases, each placed at a position definition
// and run by a script with parameters; positions are built from position kinds (an anchor and an
// offset per variant) and scale kinds; charge definitions place the charging effects; bullet
// infos describe the projectiles commands fire; script definitions name the scripts; army command
// and army status effects serve the army battles. Links are resolved while reading against the
// lists read so far, so a file lists the position and scale kinds first, then the position
// definitions, then the charge definitions and bullet infos, then the command effect definitions
// and the army lists. Callbacks are kept by name hash; no callback is registered under a name, so
// the callback pointers stay null.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/object/property/param_value.h"
#include "game/data/nested_record_list.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// The composite key of a kind variant: (variant id << 32) | (first byte << 24) | (second byte << 16).
constexpr uint64_t MakeKindVariantKey(int32_t variantId, uint8_t first, uint8_t second) {
    return varo::KeyOfIdTwoBytes(static_cast<uint32_t>(variantId), first, second);
}

// "CMD_EFF_POS_KIND_DEF_INFO": one variant of a position kind. Anchor kinds: 1 a model node
// (anchor as integer), 2 the character moved by anchor x its size (anchor as float), 3 and 5 no
// offset, 4 a point the caller gives, 6 the character's position; 0 when the entry stopped early.
struct CmdEffPosKindItem {
    int32_t variantId;
    uint8_t variant2;
    uint8_t variant3;
    union {
        int32_t anchorInt;
        float anchorFloat;
    };
    float heightFactor;  // value 9
    float offset[4];  // values 10 to 12; the fourth is never filled
    uint8_t anchorKind;
    static constexpr uint64_t MakeKey(int32_t variantId, uint8_t first, uint8_t second) {
        return MakeKindVariantKey(variantId, first, second);
    }
    static uint64_t GetKey(const CmdEffPosKindItem& r) {
        return MakeKey(r.variantId, r.variant2, r.variant3);
    }
};

// "CMD_EFF_SCL_KIND_DEF_INFO": one variant of a scale kind. Flags: bit 0 or bit 1 by the entry's
// two flags, set only when the entry gives the scale.
struct CmdEffSclKindItem {
    int32_t variantId;
    uint8_t variant2;
    uint8_t variant3;
    float scale;  // 1.0 unless given
    uint32_t flags;
    static constexpr uint64_t MakeKey(int32_t variantId, uint8_t first, uint8_t second) {
        return MakeKindVariantKey(variantId, first, second);
    }
    static uint64_t GetKey(const CmdEffSclKindItem& r) {
        return MakeKey(r.variantId, r.variant2, r.variant3);
    }
};

// "CMD_EFF_POS_KIND_DEF", "CMD_EFF_SCL_KIND_DEF": a kind with its variants (sorted by key at their
// list's end; the table gives their block back).
struct CmdEffPosKindDef {
    uint32_t id;
    TNestedRecordList<CmdEffPosKindItem> items;
    static uint64_t GetKey(const CmdEffPosKindDef& r) { return r.id; }
};
struct CmdEffSclKindDef {
    uint32_t id;
    TNestedRecordList<CmdEffSclKindItem> items;
    static uint64_t GetKey(const CmdEffSclKindDef& r) { return r.id; }
};

// A named callback of a command effect or bullet: the callback (null: none registered under the
// hash), four typed parameters and the name hash as the file gave it.
struct CmdEffCallback {
    const void* callback;
    varo::ParamValue params[4];
    uint32_t id;
};

// "CMD_EFF_BULLET_INFO": a projectile that commands fire.
// The entry of CmdEffBulletInfo::ints holding the bullet's start (launch) effect, value 6.
inline constexpr uint32_t kCmdBulletStartEffect = 1;

struct CmdEffBulletInfo {
    const CmdEffPosKindDef* startPosKind;  // value 32
    uint8_t value31;
    uint8_t value33;
    const CmdEffPosKindDef* secondPosKind;  // value 35
    uint8_t value34;
    const CmdEffSclKindDef* sclKinds[2];  // values 22 and 30
    CmdEffCallback callback1;  // values 17 to 21
    CmdEffCallback hitCallback;  // values 37 to 41
    CmdEffCallback callback2;  // values 42 to 46
    CmdEffCallback callback3;  // values 47 to 51, integers only
    uint32_t id;
    int32_t value3;
    int32_t value8;
    float floats9to16[8];
    float floats26to29[4];
    int32_t ints[4];  // values 52, 6, 36 and 25
    const CmdEffPosKindDef* endPosKind;  // value 55: where the start effect plays
    uint8_t end31;  // copies of values 31 and 33, set only when the end kind was found
    uint8_t end33;
    uint8_t flag54;  // 1: the start effect is not played
    uint8_t flag53;
    uint8_t flagBits;  // bit 0 value 23, bit 1 value 24, bit 2 value 56, bit 3 value 57
    static uint64_t GetKey(const CmdEffBulletInfo& r) { return r.id; }
};

// "CMD_EFF_POS_DEF_INFO". Derived flags: bit 0 when value 8 is set, bit 4 when value 7 is 3 and
// value 5 is not 4, bit 1 when value 7 is 5.
struct CmdEffPosDef {
    const CmdEffPosKindDef* posKind;
    const CmdEffSclKindDef* sclKind;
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
    const CmdEffPosKindDef* posKind;  // value 6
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
    const CmdEffBulletInfo* bullet;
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
// The phase a command's hit plays (its effect at the contact, or on the struck character).
inline constexpr uint8_t kCmdEffHitPhase = 4;
// Value 6: the default hit spark follows the record's own hit effect; value 3: the record is a
// skill's, whose default spark is the skill one.
inline bool ShowsDefaultHit(const CmdEffDefineInfo& r) {
    return r.flag6 != 0;
}
inline bool IsSkillCmdEffect(const CmdEffDefineInfo& r) {
    return r.flag3 != 0;
}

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

// "ARMY_CMD_EFFECT_DEFINE_INFO": kept in file order behind an index block; its second value names
// the bullet info the army command fires (0: none).
struct ArmyCmdEffectDefine {
    ArmyEffectPhase phases[3];
    uint32_t id;
    int32_t bulletId;
    static uint64_t GetKey(const ArmyCmdEffectDefine& r) { return r.id; }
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
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE(varo::CParamCursor& cursor);
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END(varo::CParamCursor& cursor);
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
