// The effect commands that give an object the hit data of a battle command and hang a hit volume
// on it: from the command's own definition, from another definition or from a bullet record,
// attached unless the script says no, and the avoid-area volume placed at a point.
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/command/camera/lua_command_effect_handlers.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"

namespace vesk::cmd_effect {
namespace effect_attach_detail {

using Context = varo::LuaCommandContext;

// Either pointer can be null without the other, so the handlers test both before they write to the
// object. The pair is filled again for each call and lives no longer than it.
struct AttachTarget {
    varo::CObject* object = nullptr;
    BTL_CMD_INFO* cmd = nullptr;
};

// Argument 0 is the object's handle and argument 1 the command's. A zero handle is not looked up,
// and a missing manager gives the same null, so a handler needs one test for each pointer.
AttachTarget FindAttachTarget(const Context* context) {
    CBattleManager* battle = GetBattleManager();
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t objectHandle = context->GetNumber(0), cmdHandle = context->GetNumber(1);
    AttachTarget t;
    t.object = search != nullptr && objectHandle != 0 ? search->Get(objectHandle) : nullptr;
    t.cmd = battle != nullptr && cmdHandle != 0 ? battle->GetCmdInfo(cmdHandle) : nullptr;
    return t;
}

// Attaches at the object's own place unless argument `flag` (from 0) came as false.
void AttachUnlessRefused(const Context* context, uint32_t argumentCount, int32_t flag, varo::CObject* object,
                         uint32_t expansionId) {
    // The count is tested first, so a flag that was left out means attach. With `flag` 2, a call
    // of two arguments attaches, and a call of three attaches only if the third reads true.
    // Returning here skips the volume alone; the hit data the caller has set stays on the object.
    if (argumentCount > static_cast<uint32_t>(flag) && !context->GetBool(flag)) return;
    AttachCmdObjToObject(object->GetSearchHandle(), expansionId, false, varo::TVector3{0.0f, 0.0f, 0.0f});
}

// Gives null when the root or the table is missing, so its caller has one failure to test.
const CmdEffBulletInfo* FindAttachBulletRecord(uint32_t id) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    return table != nullptr ? table->FindCmdEffBulletInfo(id) : nullptr;
}

}  // namespace effect_attach_detail

using namespace effect_attach_detail;

bool CMND_EFF_ATTACH_CMD_OBJ(Context* context, uint32_t argumentCount) {
    // A short call leaves with nothing pushed, while the failures further on push a false.
    if (argumentCount < 2) return false;
    const AttachTarget t = FindAttachTarget(context);
    if (t.object == nullptr || t.cmd == nullptr || t.cmd->effectDefine == nullptr) return context->PushBool(false);
    // The hit data is in place before the volume is attached. A refusing flag does not undo it,
    // and the script still gets true.
    SetCmdObjHitFromCmd(t.object, *t.cmd);
    AttachUnlessRefused(context, argumentCount, 2, t.object, t.cmd->cmdId);
    return context->PushBool(true);
}

// The definition in argument 2 moves the attach flag to argument 3. The hits come from that
// definition, but the volume is attached under the command's own `cmdId`.
bool CMND_EFF_ATTACH_CMD_OBJ_BY_CMD_ID(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const AttachTarget t = FindAttachTarget(context);
    const CmdEffDefineInfo* define = FindCmdEffectData(context->GetNumber(2));
    if (t.object == nullptr || t.cmd == nullptr || define == nullptr) return context->PushBool(false);
    SetCmdObjHitFromDef(t.object, define, *t.cmd);
    AttachUnlessRefused(context, argumentCount, 3, t.object, t.cmd->cmdId);
    return context->PushBool(true);
}

bool CMND_EFF_ATTACH_BULLET_CMD_OBJ(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const AttachTarget t = FindAttachTarget(context);
    // The order matters, as each test guards the pointer that the next one reads. All of them come
    // before the first write, so a failed call leaves the object as it was.
    if (t.object == nullptr || t.cmd == nullptr || t.cmd->effectDefine == nullptr ||
        t.cmd->effectDefine->bullet == nullptr) {
        return context->PushBool(false);
    }
    SetCmdObjHitFromCmd(t.object, *t.cmd);
    FindOrAddCmdEffParam(t.object)->record = t.cmd->effectDefine->bullet;
    AttachUnlessRefused(context, argumentCount, 2, t.object, t.cmd->cmdId);
    return context->PushBool(true);
}

// Hits and bullet record both come from the definition in argument 2; the command's own
// `effectDefine` is not read here.
bool CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_CMD_ID(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const AttachTarget t = FindAttachTarget(context);
    const CmdEffDefineInfo* define = FindCmdEffectData(context->GetNumber(2));
    if (t.object == nullptr || t.cmd == nullptr || define == nullptr || define->bullet == nullptr) {
        return context->PushBool(false);
    }
    SetCmdObjHitFromDef(t.object, define, *t.cmd);
    FindOrAddCmdEffParam(t.object)->record = define->bullet;
    AttachUnlessRefused(context, argumentCount, 3, t.object, t.cmd->cmdId);
    return context->PushBool(true);
}

bool CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BULLET_DEF_ID(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    // The record is found first, so an unknown id ends the call before either handle is looked up.
    const CmdEffBulletInfo* bullet = FindAttachBulletRecord(context->GetNumber(2));
    if (bullet == nullptr) {
        context->PushBool(false);
        return false;
    }
    const AttachTarget t = FindAttachTarget(context);
    if (t.object == nullptr || t.cmd == nullptr) return context->PushBool(false);
    // Two sources meet here: the hits come from the command, the bullet record from the id in
    // argument 2.
    SetCmdObjHitFromCmd(t.object, *t.cmd);
    FindOrAddCmdEffParam(t.object)->record = bullet;
    AttachUnlessRefused(context, argumentCount, 3, t.object, t.cmd->cmdId);
    return context->PushBool(true);
}

// The hits of a definition for a battle character: its attacker values for the definition.
bool AttachCharaHits(Context* context, uint32_t argumentCount, bool bullet) {
    // Arguments: 0 the object, 1 the definition id, 2 the battle character, 3 an optional value, 4
    // the optional attach flag. No command takes part.
    CBattleManager* battle = GetBattleManager();
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t objectHandle = context->GetNumber(0);
    varo::CObject* object = search != nullptr && objectHandle != 0 ? search->Get(objectHandle) : nullptr;
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->GetNumber(2)) : nullptr;
    if (object == nullptr || chara == nullptr) return context->PushBool(false);
    const uint32_t defineId = context->GetNumber(1);
    const CmdEffDefineInfo* define = FindCmdEffectData(defineId);
    // Only the bullet form insists on a bullet record; the plain form accepts a definition without
    // one.
    if (define == nullptr || (bullet && define->bullet == nullptr)) return context->PushBool(false);
    CmdEffRequest request;
    InitCmdEffReq(request);
    // `inUse` serves as the character's handle, not as a yes or no; CMND_GET_SCN_CHARA_BTL_HDL
    // pushes the same field to scripts.
    request.holder = chara->inUse;
    request.firstValue = argumentCount >= 4 ? context->GetFloat(3) : 0.0f;
    request.count = 1;
    request.cmdId = defineId;
    // Fills `hitParam` inside the request, so it must run before the request is handed to
    // SetCmdEffHitParam.
    CalcAttackerParams(defineId, chara->inUse, request.hitParam);
    SetCmdEffHitParam(object, request);
    if (bullet) FindOrAddCmdEffParam(object)->record = define->bullet;
    // Without a command, the definition id stands where the other handlers pass `cmdId`.
    AttachUnlessRefused(context, argumentCount, 4, object, defineId);
    return context->PushBool(true);
}

bool CMND_EFF_ATTACH_CMD_OBJ_BY_CHARA_ID(Context* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    return AttachCharaHits(context, argumentCount, false);
}

// Three arguments are enough here: the value then becomes 0.0 and the volume is attached.
bool CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BTL_CHARA_ID(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    return AttachCharaHits(context, argumentCount, true);
}

bool CMND_EFF_SET_AVOID_AREA_COL(Context* context, uint32_t) {
    // Both numbers are passed on without a lookup, and `true` comes with a given point where
    // AttachUnlessRefused passes `false` and zeros. Nothing is pushed for the script.
    AttachCmdObjToObject(context->GetNumber(0), context->GetNumber(1), true,
                         varo::TVector3{context->GetFloat(2), context->GetFloat(3), context->GetFloat(4)});
    return true;
}

}  // namespace vesk::cmd_effect
