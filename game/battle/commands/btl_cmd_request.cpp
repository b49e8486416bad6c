// The battle manager's command request door and its battle-area escape tests. Every command a
// character, script, item or AI starts passes CheckCmdRequest; a refused request changes nothing,
// a delayed one is reserved on its character, an accepted one becomes a command list record.
#include <cmath>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_draw.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/data/battle/battle_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_cmd_request_detail {

bool CmdRequestHasStatus(const BtlCharaWork& chara, int32_t status) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return data != nullptr && statuses != nullptr && data->addStatusSlot != 0 &&
           statuses->HasStatus(data->addStatusSlot, status);
}

const MapObject* EscapeControlledObject(CBattleManager& manager) {
    const BtlCharaWork* chara = manager.FindCharaBySide(kBtlSideControlled);
    return chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
}

}  // namespace btl_cmd_request_detail

// The request door's cool-down rule, apart from the other checks: a skill whose timer still runs
// is refused; a dodiv whose recharge timer runs is refused only when it has no charge left. The
// request names its skill by the skill id, else by the command it asks for (a slot's command or
// the technic it came from); a request that names no slot of the character is not held back.
namespace btl_cmd_cooldown_detail {

bool CooldownSlotNamed(const BtlCmdRequest& request, uint32_t slotCmdId, uint32_t slotSkillId) {
    if (slotCmdId == 0) return false;
    if (request.skillId != 0) return slotSkillId == request.skillId;
    return request.cmdId != 0 && (slotCmdId == request.cmdId || slotSkillId == request.cmdId);
}

bool CmdRequestCoolingDown(const BtlCharaWork& chara, const BtlCmdRequest& request) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
    if (data == nullptr) return false;
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        if (request.dodiv == 0) {
            if (CooldownSlotNamed(request, data->skill[s].cmdId, data->skill[s].skillId) &&
                table->GetSkillCooldown(chara.dataHandle, s) > 0.0f)
                return true;
        } else if (CooldownSlotNamed(request, data->dodiv[s].cmdId, data->dodiv[s].skillId) &&
                   table->GetDodivTimer(chara.dataHandle, s) > 0.0f &&
                   table->GetDodivCharges(chara.dataHandle, s) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace btl_cmd_cooldown_detail

// The request door's random commands, apart from the other checks: a command of kind 27 names a
// weighted list; the drawn command is requested again, forced, for the same character and targets.
namespace btl_cmd_random_detail {

inline constexpr uint8_t kRandomCmdKind = 27;

bool IsRandomCmdRequest(const BtlCmdRequest& request) {
    BtlHitParam block;
    SetBtlHitParamCommand(block, request.cmdId);
    return block.cmd != nullptr && block.kinds.gaugeKind == kRandomCmdKind;
}

bool RequestDrawnCmd(CBattleManager& manager, uint32_t* outCmd, const BtlCmdRequest& request) {
    using varo::operator""_h;
    const uint32_t drawn = DrawRandomCommand(request.cmdId, request);
    BtlCharaWork* chara = manager.GetChara(request.actor);
    if (chara != nullptr && chara->sideFlags == 4 &&
        (request.cmdId == "c39001000_support_random_03"_h || request.cmdId == "c39001000_support_random_04"_h)) {
        chara->supportTimer = 0.0f;
    }
    BtlCmdRequest again = request;
    again.cmdId = drawn;
    again.forced = 1;
    // A list that draws another list would draw on without end: such a draw is refused.
    if (drawn == 0 || IsRandomCmdRequest(again)) {
        if (outCmd != nullptr) *outCmd = 0;
        return false;
    }
    return manager.CheckCmdRequest(outCmd, again);
}

}  // namespace btl_cmd_random_detail

using namespace btl_cmd_request_detail;

BTL_CMD_INFO* CBattleManager::GetCmdInfo(uint32_t handle) {
    return m_cmdList.FindBtlCmdInfo(handle);
}

bool CBattleManager::EndCmd(uint32_t cmdHandle, uint32_t result) {
    return m_cmdList.EndCmd(cmdHandle, result);
}

bool CBattleManager::CheckCmdRequest(uint32_t* outCmd, const BtlCmdRequest& input) {
    BtlCmdRequest request = input;
    const auto refuse = [outCmd] {
        if (outCmd != nullptr) *outCmd = 0;
        return false;
    };
    if (request.cancel != 0) {
        // A cancelling request takes its actor's waiting request of the command away and starts
        // nothing; without one waiting it is refused.
        BtlCharaWork* chara = GetChara(request.actor);
        if (chara == nullptr || chara->reservedPending == 0 || chara->reservedRequest.cmdId != request.cmdId)
            return refuse();
        chara->reservedPending = 0;
        InitBtlCmdRequest(chara->reservedRequest);
        if (outCmd != nullptr) *outCmd = 0;
        return true;
    }
    if (request.forced == 0) {
        BtlCharaWork* chara = GetChara(request.actor);
        if (chara == nullptr) return refuse();
        if (request.checkStatus != 0 && CmdRequestHasStatus(*chara, 6)) return refuse();
        // The highest variant of the skill the character's points allow takes its place.
        if (request.cmdId != 0) {
            uint8_t level = 0;
            const uint32_t variant = ResolveSkillCmdByLevel(*chara, request.cmdId, nullptr, &level);
            if (variant != request.cmdId) {
                request.resolved = 1;
                request.cmdId = variant;
            }
        }
        if (btl_cmd_cooldown_detail::CmdRequestCoolingDown(*chara, request)) return refuse();
        if (request.delay > 0.0f) {
            // A delayed request waits on its character; one already waiting keeps its place
            // unless the new one overrides it.
            if (chara->reservedPending != 0 && request.overrideReserved == 0) return refuse();
            chara->reservedRequest = request;
            chara->reservedPending = 1;
            return true;
        }
        if (request.ignoreCost == 0) {
            BtlHitParam block;
            SetBtlHitParamCommand(block, request.cmdId);
            const bool specialFree = block.kinds.gaugeKind >= 5 && block.kinds.gaugeKind <= 8 && block.kinds.secondKind == 1;
            if (!specialFree && CalcCmdMpCost(block, chara) > GetBtlCharaMp(*chara)) return refuse();
        }
    }
    if (btl_cmd_random_detail::IsRandomCmdRequest(request)) return btl_cmd_random_detail::RequestDrawnCmd(*this, outCmd, request);
    const uint32_t handle = m_cmdList.AddCmd(request);
    if (outCmd != nullptr) *outCmd = handle;
    return handle != 0;
}

void CBattleManager::ResetBattleEscape() {
    escapeDisabled = 0;
    escapeAllowed = 0;
    escapeGauge = 0.0f;
    escapeWait = 0.0f;
    escapeMode = 0;
}

bool CBattleManager::IsBattleEscaped() {
    const MapObject* object = EscapeControlledObject(*this);
    if (object == nullptr) return false;
    const float position[3] = {object->position.x, object->position.y, object->position.z};
    if (escapeDisabled != 0 && escapeFlag == 0) {
        // With the check off only the area's edge still counts.
        if (areaRadius <= 0.0f) return false;
        const float dx = position[0] - areaCentre[0];
        const float dz = position[2] - areaCentre[2];
        return dx * dx + dz * dz > (areaRadius + 1.0f) * (areaRadius + 1.0f);
    }
    return IsBattleLeft(*this, position);
}

bool CBattleManager::IsEscapingBattleArea() {
    if (escapeDisabled != 0 && escapeMode != 1) return false;
    const MapObject* object = EscapeControlledObject(*this);
    if (object == nullptr || areaRadius <= 0.0f) return false;
    float dx = object->position.x - areaCentre[0];
    float dz = object->position.z - areaCentre[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 1e-6f)) return false;
    dx /= length;
    dz /= length;
    const float yaw = object->rotation.y;
    const float facing = dx * std::sin(yaw) + dz * std::cos(yaw);
    const float limit = std::cos(GetBattleGlobalParam().limitEscapeAngle * 0.017453292f);
    // Running outward at the area's edge stands for touching its boundary.
    return facing >= limit && length >= areaRadius;
}

}  // namespace vesk
