// The "funcLuaArmyBattleCommand" commands of the army battle's mission scripts: the position and
// target position of an army command (by its slot) and the place of a soldier. Every one answers
// false between army battles.
#include <cstdint>

#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/units/army_units.h"
#include "game/command/army/lua_command_army_battle_handlers.h"

namespace vesk::cmd_army_battle {

namespace army_battle_cmd_detail {

// The command of a script's slot number: the low 16 bits, 1 to 255; the handle stored in the
// record is not compared, so a script keeps addressing the slot it was given.
ARMY_BTL_CMD* ArmyCmdOfSlot(CArmyBattleData& data, uint32_t argument) {
    const uint32_t slot = argument & 0xFFFFu;
    return slot != 0 && slot < kArmyCmdSlots ? ArmyCmdSlot(data.cmdPool, slot) : nullptr;
}

bool PushArmyPoint(varo::LuaCommandContext* context, const varo::TVector3& point) {
    context->ReserveResults(3);
    context->PushFloat(point.x);
    context->PushFloat(point.y);
    return context->PushFloat(point.z);
}

}  // namespace army_battle_cmd_detail

using namespace army_battle_cmd_detail;

// (soldier handle): x, y, z and the yaw of its character.
bool CMND_AMRY_GET_SOLDIER_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (argumentCount < 1 || data == nullptr) return false;
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(*data, context->GetNumber(0));
    const ARMY_BTL_CHARA* chara = soldier != nullptr ? GetArmyUnitChara(*data, *soldier) : nullptr;
    if (chara == nullptr) return false;
    context->ReserveResults(4);
    PushArmyPoint(context, GetArmyCharaPos(*chara));
    return context->PushFloat(GetArmyCharaYaw(*chara));
}

// (slot, x, y, z, [target x, y, z]): the command stands at the point; without a whole target its
// target follows from the command's kind. The command keeps the placement (it is not placed again).
bool CMND_AMRY_SET_CMD_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (argumentCount < 4 || data == nullptr) return false;
    ARMY_BTL_CMD* cmd = ArmyCmdOfSlot(*data, context->GetNumber(0));
    if (cmd == nullptr) return true;
    const varo::TVector3 position(context->GetFloat(1), context->GetFloat(2), context->GetFloat(3));
    const bool whole = argumentCount >= 7;
    const varo::TVector3 target =
        whole ? varo::TVector3(context->GetFloat(4), context->GetFloat(5), context->GetFloat(6)) : varo::TVector3();
    SetArmyCmdPositions(*data, context->GetNumber(0) & 0xFFFFu, cmd->def != nullptr ? ArmyCmdDef::TargetPosKind(*cmd->def) : 0,
                        position, whole, target);
    return true;
}

// (slot): the command's target position.
bool CMND_AMRY_GET_CMD_TRG_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (argumentCount < 1 || data == nullptr) return false;
    const ARMY_BTL_CMD* cmd = ArmyCmdOfSlot(*data, context->GetNumber(0));
    return cmd != nullptr && PushArmyPoint(context, cmd->actionPos);
}

}  // namespace vesk::cmd_army_battle
