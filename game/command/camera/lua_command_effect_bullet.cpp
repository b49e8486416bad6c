// The effect commands over command bullets: bullets fired from a command effect definition or a
// bullet record, with optional groups of arguments (start point, scale, rotation, target point,
// target number) each read only when more arguments came than the groups before it need; a
// bullet's end, turn and map test; and the forced end of a group of bullets. A bullet's handle is
// the engine handle of its effect object.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/hits/cmd_target_part.h"
#include "game/command/camera/lua_command_effect_handlers.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"

namespace vesk::cmd_effect {
namespace effect_bullet_detail {

using varo::operator""_h;
using Context = varo::LuaCommandContext;

varo::CObject* BulletCmdObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

BTL_CMD_INFO* BulletCmdCommand(uint32_t handle) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && handle != 0 ? battle->GetCmdInfo(handle) : nullptr;
}

// Reads the optional groups of a bullet call in order. A group is read only when more arguments
// came than the fixed ones and the groups before it; its members beyond the count read 0.
class BulletArgGroups {
public:
    BulletArgGroups(const Context* context, uint32_t argumentCount, int32_t fixed)
        : m_context(context), m_count(argumentCount), m_next(fixed) {}
    // Whether the next group of `size` arguments came; the cursor moves past it either way.
    bool Next(int32_t size) {
        m_first = m_next;
        m_next += size;
        return static_cast<int64_t>(m_count) > m_first;
    }
    float Float(int32_t i) const { return m_context->GetFloat(m_first + i); }
    uint32_t Number(int32_t i) const { return m_context->GetNumber(m_first + i); }
    varo::TVector3 Vector() const { return {Float(0), Float(1), Float(2)}; }
    varo::TVector4 Rotation() const { return {Float(0), Float(1), Float(2), Float(3)}; }

private:
    const Context* m_context;
    uint32_t m_count;
    int32_t m_next;
    int32_t m_first = 0;
};

// A creation record of a definition's bullet between two field objects; false when the
// definition or its bullet is missing.
bool StartBulletParam(CMD_BULLET_PARAM& param, uint32_t defineId, uint32_t source, uint32_t target) {
    InitCmdBulletParam(param);
    const CmdEffDefineInfo* define = FindCmdEffectData(defineId);
    if (define == nullptr || define->bullet == nullptr) return false;
    param.cmdEffDef = define;
    param.bulletDef = define->bullet;
    param.ownChara = source;
    param.targetChara = target;
    return true;
}

bool PushBulletOf(Context* context, const CMD_BULLET_PARAM& param) {
    const CCmdBulletComponent* bullet = CreateCmdBullet(param);
    const varo::CObject* object = bullet != nullptr ? bullet->GetObject() : nullptr;
    return context->PushUnsigned(object != nullptr ? object->GetSearchHandle() : 0u);
}

void ReadStart(BulletArgGroups& groups, CMD_BULLET_PARAM& param) {
    if (!groups.Next(3)) return;
    param.offset = groups.Vector();
    param.placeAtOffset = 1;
}
void ReadScale(BulletArgGroups& groups, CMD_BULLET_PARAM& param) {
    if (!groups.Next(3)) return;
    param.givenScale = groups.Float(0);
    param.useGivenScale = 1;
}
void ReadRotation(BulletArgGroups& groups, CMD_BULLET_PARAM& param) {
    if (!groups.Next(4)) return;
    param.rotation = groups.Rotation();
    param.useRotation = 1;
}
void ReadTargetPoint(BulletArgGroups& groups, CMD_BULLET_PARAM& param, bool given) {
    if (!groups.Next(3)) return;
    param.fixedTarget = groups.Vector();
    param.useFixedTarget = given ? 1 : 0;
}

// The command-driven forms: the chosen target of the command (number n from 1; absent, 0 or
// past the count: the first) becomes the bullet's target, aimed at the collision part it names,
// and the command's owner its shooter.
void ApplyCommandTarget(CMD_BULLET_PARAM& param, const BTL_CMD_INFO& cmd, uint32_t number) {
    uint32_t index = 0;
    if (number >= 1 && number <= cmd.targetCount && number <= kBtlCmdTargetMax) index = number - 1;
    param.playCmd = cmd.handle;
    param.cmdId = cmd.cmdId;
    param.ownBattleChara = cmd.owner;
    const BTL_CMD_TARGET& target = cmd.targets[index];
    param.targetPart = ResolveTargetPartIndex(target);
    CBattleManager* battle = GetBattleManager();
    if (target.kind == 1) {
        const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(target.handle) : nullptr;
        param.targetBattleChara = chara != nullptr ? chara->inUse : 0;
        param.targetChara = chara != nullptr ? chara->objectHandle : 0;
    } else if (target.kind == 5) {
        param.targetObject = target.handle;
    }
}

// PLAYCMDHDL and FORCE_END_POS: definition, command, source, target, then start, scale,
// rotation, (target point,) target number.
bool RunCommandBullet(Context* context, uint32_t argumentCount, bool endPoint) {
    if (argumentCount < 4) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(2), context->GetNumber(3))) {
        return context->PushUnsigned(0);
    }
    BulletArgGroups groups(context, argumentCount, 4);
    ReadStart(groups, param);
    ReadScale(groups, param);
    ReadRotation(groups, param);
    if (endPoint) ReadTargetPoint(groups, param, true);
    const uint32_t number = groups.Next(1) ? groups.Number(0) : 1u;
    if (const BTL_CMD_INFO* cmd = BulletCmdCommand(context->GetNumber(1))) ApplyCommandTarget(param, *cmd, number);
    return PushBulletOf(context, param);
}

CCmdBulletShotComponent* BulletCmdShot(uint32_t handle) {
    return dynamic_cast<CCmdBulletShotComponent*>(FindCmdBulletComponent(BulletCmdObject(handle)));
}

// The selector picks one of the bullet effect's variants (1 to 5); the builder matches it against
// the record's effect name, and 0, a larger number or an effect without variants plays the
// record's own.
uint8_t BulletEffectVariantOf(int32_t selector) {
    return selector > 0 && selector <= 5 ? static_cast<uint8_t>(selector) : 0;
}

}  // namespace effect_bullet_detail

using namespace effect_bullet_detail;

// ---- firing ----

bool CMND_EFF_PLAY_BULLET_EFFECT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(1), context->GetNumber(2))) {
        return context->PushUnsigned(0);
    }
    BulletArgGroups groups(context, argumentCount, 3);
    ReadStart(groups, param);
    ReadScale(groups, param);
    ReadRotation(groups, param);
    return PushBulletOf(context, param);
}

bool CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL(Context* context, uint32_t argumentCount) {
    return RunCommandBullet(context, argumentCount, false);
}

bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_END_POS(Context* context, uint32_t argumentCount) {
    return RunCommandBullet(context, argumentCount, true);
}

bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_POS(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(1), context->GetNumber(2))) {
        return context->PushUnsigned(0);
    }
    BulletArgGroups groups(context, argumentCount, 3);
    ReadStart(groups, param);
    ReadRotation(groups, param);
    return PushBulletOf(context, param);
}

bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_ROT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(1), context->GetNumber(2))) {
        return context->PushUnsigned(0);
    }
    BulletArgGroups groups(context, argumentCount, 3);
    ReadRotation(groups, param);
    return PushBulletOf(context, param);
}

bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_ROT_QUAT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(1), context->GetNumber(2))) {
        return context->PushUnsigned(0);
    }
    BulletArgGroups groups(context, argumentCount, 3);
    ReadRotation(groups, param);
    if (groups.Next(3)) param.offsetRotation = groups.Vector();
    return PushBulletOf(context, param);
}

bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_SCALE(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(1), context->GetNumber(2))) {
        return context->PushUnsigned(0);
    }
    BulletArgGroups groups(context, argumentCount, 3);
    ReadScale(groups, param);
    return PushBulletOf(context, param);
}

bool CMND_EFF_PLAY_BULLET_TURN_USE_EFF(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    CMD_BULLET_PARAM param;
    if (!StartBulletParam(param, context->GetNumber(0), context->GetNumber(2), 0)) return context->PushUnsigned(0);
    param.effectVariant = BulletEffectVariantOf(context->GetInt(3));
    BulletArgGroups groups(context, argumentCount, 4);
    ReadTargetPoint(groups, param, false);
    ReadRotation(groups, param);
    const bool numbered = groups.Next(1);
    if (numbered) param.targetChara = groups.Number(0);
    if (const BTL_CMD_INFO* cmd = BulletCmdCommand(context->GetNumber(1))) {
        param.playCmd = cmd->handle;
        param.cmdId = cmd->cmdId;
        param.ownBattleChara = cmd->owner;
        if (!numbered) ApplyCommandTarget(param, *cmd, 1);
        param.targetPart = ResolveTargetPartIndex(cmd->targets[0]);
    }
    return PushBulletOf(context, param);
}

bool CMND_EFF_PLAY_BULLET_BY_BULLET_DEF_ID(Context* context, uint32_t argumentCount) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    const CmdEffBulletInfo* bullet = table != nullptr ? table->FindCmdEffBulletInfo(context->GetNumber(1)) : nullptr;
    if (bullet == nullptr) return false;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = bullet;
    param.effectVariant = BulletEffectVariantOf(context->GetInt(0));
    param.ownChara = context->GetNumber(2);
    param.targetChara = context->GetNumber(3);
    BulletArgGroups groups(context, argumentCount, 4);
    ReadTargetPoint(groups, param, false);
    ReadRotation(groups, param);
    return PushBulletOf(context, param);
}

// ---- reading and steering ----

bool CMND_EFF_PLAY_CMD_TRG_NUM(Context* context, uint32_t) {
    const BTL_CMD_INFO* cmd = BulletCmdCommand(context->GetNumber(0));
    if (cmd == nullptr) return false;
    return context->PushUnsigned(cmd->targetCount);
}

// The bullet record's kind, then its effect.
bool CMND_EFF_GET_BULLET_DEF(Context* context, uint32_t) {
    const CmdEffDefineInfo* define = FindCmdEffectData(context->GetNumber(0));
    const CmdEffBulletInfo* bullet = define != nullptr ? define->bullet : nullptr;
    if (bullet == nullptr) return context->PushInt(0);
    context->PushInt(bullet->value8);
    return context->PushInt(bullet->value3);
}

bool CMND_EFF_BULLET_IS_TERMINATE(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const CCmdBulletComponent* bullet = FindCmdBulletComponent(BulletCmdObject(context->GetNumber(0)));
    return context->PushBool(bullet == nullptr || bullet->m_ended);
}

bool CMND_EFF_BULLET_ROTATE_FORWARD(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    CCmdBulletShotComponent* shot = BulletCmdShot(context->GetNumber(0));
    if (shot == nullptr) return context->PushBool(false);
    shot->FaceDir({context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), 0.0f});
    return true;
}

bool CMND_EFF_BULLET_RAYCAST_FUNC(Context* context, uint32_t argumentCount) {
    if (argumentCount < 7) return false;
    CCmdBulletShotComponent* shot = BulletCmdShot(context->GetNumber(0));
    if (shot == nullptr) return context->PushBool(false);
    varo::TVector3 next{context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)};
    const varo::TVector3 previous{context->GetFloat(4), context->GetFloat(5), context->GetFloat(6)};
    return context->PushBool(shot->CheckWallHit(next, previous));
}

// Bullets that already ended are left alone, so each is told once.
bool CMND_EFF_ALL_BREAK_MAGMA_BULLET_EFFECT(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t group = context->GetNumber(0);
    varo::CComponentType* type = GetCmdBulletComponentType();
    varo::CComponent* next = nullptr;
    for (varo::CComponent* c = type != nullptr ? type->GetFirst() : nullptr; c != nullptr; c = next) {
        next = c->GetNextComponent();
        auto* bullet = dynamic_cast<CCmdBulletComponent*>(c);
        if (bullet == nullptr || bullet->m_ended || bullet->m_groupId != group) continue;
        bullet->OnMessage("OnEffForceEnd"_h, nullptr, 0, nullptr);
    }
    return true;
}

}  // namespace vesk::cmd_effect
