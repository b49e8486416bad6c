// The battle commands that ask the party's funya squads for help, count a squad's members, turn
// the command a squad is running toward another target, and read or set the skill of the funya
// units of one kind.
#include "engine/object/chara_controller.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"

namespace vesk::cmd_battle {

namespace battle_funya_detail {

constexpr uint8_t kScriptSupportKind = 6;
constexpr int32_t kScriptSupportPriority = 20;
// A script's request names no element: only the support kind finds a squad.
constexpr uint8_t kScriptSupportNoElement = 0xFF;

// A squad handle names its squad number in its low 8 bits; a handle whose low 16 bits are 0 and
// numbers above 5 name no squad. 0 for none.
uint32_t SquadNumberOf(uint32_t handle) {
    const uint32_t number = handle & 0xFFu;
    return (handle & 0xFFFFu) != 0 && number >= 1 && number <= kFunyaSquadCount ? number : 0;
}

// The squad in use of a handle and its leading unit; null when the squad is not in use or its
// unit is gone.
const FUNYA_UNIT* SquadUnitOf(CFunyaManager& manager, uint32_t number) {
    const FUNYA_SQUAD* squad = number != 0 ? manager.GetSquad(number) : nullptr;
    return squad != nullptr && squad->slot != 0 && squad->count != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
}

// The running command a squad carries out (its command records the squad), or null.
BTL_CMD_INFO* SquadRunningCmd(CBattleManager& battle, uint32_t number) {
    for (BTL_CMD_INFO& cmd : battle.m_cmds) {
        if (cmd.handle != 0 && cmd.funyaSquad == static_cast<int16_t>(number)) return &cmd;
    }
    return nullptr;
}

// The kind a script names: an int, so a negative one names no kind.
uint32_t KindArg(const varo::LuaCommandContext* context) { return static_cast<uint32_t>(context->GetInt(0)); }

// Calls `f` with every unit in use of the kind, in unit order, until it answers true.
template <class F>
void ForEachUnitOfKind(uint32_t kind, F f) {
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT* unit = GetFunyaUnitRecord(i);
        if (unit != nullptr && unit->unitHandle != 0 && unit->FunyaKind() == kind && f(*unit)) return;
    }
}

}  // namespace battle_funya_detail

// (funya kind) → the skill id of the first unit in use of that kind; 0 when there is none.
bool CMND_BTL_GET_FUNYA_SKILL_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetFunyaManager() == nullptr) return false;
    const FUNYA_UNIT* found = nullptr;
    battle_funya_detail::ForEachUnitOfKind(battle_funya_detail::KindArg(context), [&](FUNYA_UNIT& unit) {
        found = &unit;
        return true;
    });
    return found != nullptr ? context->PushUnsigned(found->skillId) : context->PushInt(0);
}

// (funya kind, count): every unit in use of that kind gets the count as its skill use count.
bool CMND_BTL_SET_FUNYA_SKILL_USE_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetFunyaManager() == nullptr) return false;
    const auto count = static_cast<uint8_t>(context->GetInt(1) & 0xFF);
    battle_funya_detail::ForEachUnitOfKind(battle_funya_detail::KindArg(context), [count](FUNYA_UNIT& unit) {
        unit.skillUseCount = count;
        return false;
    });
    return true;
}

// (funya kind) → the name hash of the engine object of the leader of the first unit in use of
// that kind whose leader is a live funya character; 0 when there is none (or that leader's field
// character has no object).
bool CMND_BTL_GET_FUNYA_LEADER_OBJ_NAME_CRC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CFunyaManager* manager = GetFunyaManager();
    if (argumentCount < 1 || manager == nullptr) return false;
    const CFunyaCharaManager& charas = manager->GetCharaManager();
    const FUNYA_CHARA* leader = nullptr;
    battle_funya_detail::ForEachUnitOfKind(battle_funya_detail::KindArg(context), [&](FUNYA_UNIT& unit) {
        leader = unit.leaderFunyaChara != 0 ? charas.GetChara(unit.leaderFunyaChara) : nullptr;
        return leader != nullptr;
    });
    varo::ICharaController* controller = varo::GetCharaController();
    const varo::CObject* object =
        leader != nullptr && controller != nullptr ? controller->GetModelObject(leader->m_charaHandle) : nullptr;
    return object != nullptr ? context->PushUnsigned(object->GetNameCrc().value) : context->PushInt(0);
}

// (squad handle) → the squad's member count (0 for no squad) and the funya count its character's
// record holds (20 when the squad is not in use, its unit is gone or its character has no record).
bool CMND_BTL_GET_FUNYA_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    constexpr uint32_t kUnknownFunyaCount = 20;
    CFunyaManager* manager = GetFunyaManager();
    if (argumentCount < 1 || manager == nullptr) return false;
    const uint32_t number = battle_funya_detail::SquadNumberOf(context->GetNumber(0));
    const FUNYA_SQUAD* squad = number != 0 ? manager->GetSquad(number) : nullptr;
    const FUNYA_UNIT* unit = battle_funya_detail::SquadUnitOf(*manager, number);
    const CharaListEntry* entry = unit != nullptr ? GetCharaStatus(CharaHandle{unit->squadChara}) : nullptr;
    const uint32_t count = entry != nullptr && entry->status != nullptr ? entry->status->funyaNum : kUnknownFunyaCount;
    return context->PushUnsigned(squad != nullptr ? squad->count : 0u) && context->PushUnsigned(count);
}

// (squad handle, btl target, [choose part], [part id]) → true once the squad's running command
// aims at the target: the given part, or with choose part and no part id the part the battle
// picks (0 when none). False alone when the squad runs no command.
bool CMND_BTL_SET_FUNYA_TARGET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CFunyaManager* manager = GetFunyaManager();
    if (argumentCount < 2 || manager == nullptr) return false;
    const uint32_t number = battle_funya_detail::SquadNumberOf(context->GetNumber(0));
    CBattleManager* battle = GetBattleManager();
    if (battle_funya_detail::SquadUnitOf(*manager, number) == nullptr || battle == nullptr) return false;
    BTL_CMD_INFO* cmd = battle_funya_detail::SquadRunningCmd(*battle, number);
    if (cmd == nullptr) return context->PushBool(false);
    const uint32_t target = context->GetNumber(1);
    uint32_t part = 0;
    if (argumentCount >= 3 && context->GetBool(2)) {
        part = argumentCount >= 4 ? context->GetNumber(3) : 0;
        if (part == 0) {
            const BtlCharaWork* chara = battle->GetChara(target);
            const CBattleCharaPartData* picked = chara != nullptr ? PickBtlTargetPart(*battle, *chara) : nullptr;
            part = picked != nullptr ? picked->partId : 0;
        }
    }
    cmd->targets[0] = BTL_CMD_TARGET{target, part, 1, 0};
    cmd->targetChanged = 1;
    return context->PushBool(true);
}

// (squad 1-5 or 0 to find one, support value, time, [require ready], [priority]) → whether the
// request was taken. A request below the current one's priority is refused unseen.
bool CMND_BTL_REQUEST_SUPPORT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CFunyaManager* manager = GetFunyaManager();
    if (argumentCount < 3 || manager == nullptr) return false;
    FUNYA_SUPPORT_REQ request;
    request.slot = static_cast<uint16_t>(context->GetInt(0));
    request.element = battle_funya_detail::kScriptSupportNoElement;
    request.supportKind = battle_funya_detail::kScriptSupportKind;
    request.value = context->GetNumber(1);
    request.time = context->GetFloat(2);
    request.check = argumentCount >= 4 && context->GetBool(3) ? 1 : 0;
    const int32_t priority = argumentCount >= 5 ? context->GetInt(4) : battle_funya_detail::kScriptSupportPriority;
    request.kind = static_cast<uint8_t>(priority < 0 ? 0 : priority > 255 ? 255 : priority);
    const bool taken = request.kind >= manager->GetOrderState().orderFlag && manager->FindFunyaSupportSquad(request);
    return context->PushBool(taken);
}

}  // namespace vesk::cmd_battle
