// The parts-parameter checks. A missing character, record or map object and fewer arguments than
// a check's count test answer false; an absent argument reads as 0, so a missing "expected"
// argument means "expected false".
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/fighters/btl_part_conditions.h"

#include <algorithm>
#include <array>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_part_conditions_detail {

// A typed view of the raw pointers a check receives. The record holds two arguments, so an index
// is tested against 2 as well as against the count, and a larger count in the data cannot read
// past them.
struct PartCondArgs {
    BtlCharaWork* chara;
    const PartsCheckFunc* function;
    uint32_t count;
    int32_t Int(uint32_t index) const {
        return index < count && index < 2 ? function->args[index].GetInt() : 0;
    }
    float Float(uint32_t index) const {
        return index < count && index < 2 ? function->args[index].GetFloat() : 0.0f;
    }
};

// Each check calls this first. The casts trust the caller to pass a BtlCharaWork and a
// PartsCheckFunc; a negative argument count is taken as 0. `out` is left unset on failure, so it
// must not be read then.
bool PartCondArgsOf(void* chara, const void* function, PartCondArgs& out) {
    if (chara == nullptr || function == nullptr) return false;
    out.chara = static_cast<BtlCharaWork*>(chara);
    out.function = static_cast<const PartsCheckFunc*>(function);
    out.count = out.function->argCount > 0 ? static_cast<uint32_t>(out.function->argCount) : 0u;
    return true;
}

// A name bound to this is still found by the lookup, so its rows simply fail instead of having no
// check.
bool PartCondNever(void*, const void*, const void*) {
    return false;
}

bool PartCondHpRate(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a) || a.count < 1 || GetBtlCharaDataOf(*a.chara) == nullptr) return false;
    // The argument is a percentage and the limit is inclusive: 30 holds at a rate of 0.30 or
    // below.
    return GetBtlCharaHpRate(*a.chara) <= a.Float(0) * 0.01f;
}

bool PartCondAbnormalSteff(void* chara, const void* function, const void*) {
    PartCondArgs a;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (!PartCondArgsOf(chara, function, a) || a.count < 1 || statuses == nullptr) return false;
    const uint32_t handle = GetAddStatusHandle(*a.chara);
    // Without a status slot the answer is false even when the row expects the status to be absent.
    // With one, arguments (id, 0) hold while the status is missing and (id, 1) while it is there.
    if (handle == 0) return false;
    return statuses->HasStatusEntry(handle, static_cast<uint32_t>(a.Int(0))) == (a.Int(1) != 0);
}

bool PartCondFpMode(void* chara, const void* function, const void*) {
    PartCondArgs a;
    CScnGameWorld* world = GetScnGameWorld();
    if (!PartCondArgsOf(chara, function, a) || a.count < 1 || world == nullptr || a.chara->objectHandle == 0) return false;
    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(a.chara->objectHandle);
    const CCharaActParam* param = object != nullptr ? FindMapObjectActParam(*object) : nullptr;
    if (param == nullptr) return false;
    // The pattern most checks share: compare, then compare that result with the expected flag, so
    // one check serves both "is" and "is not".
    return (param->m_fpMode == static_cast<uint32_t>(a.Int(0))) == (a.Int(1) != 0);
}

// Null when the character has no map object or the object has no action component; both callers
// then fail whatever they were told to expect.
const CCharaAction* PartCondAction(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    return object != nullptr ? object->components.action : nullptr;
}

bool PartCondIsDown(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a) || a.count < 1) return false;
    const MapObject* object = GetBtlCharaMapObject(*a.chara);
    const CCharaActParam* param = object != nullptr ? FindMapObjectActParam(*object) : nullptr;
    if (param == nullptr) return false;
    // This check has no value to match, so its expected flag is the first argument, not the
    // second.
    return (param->m_downFlag != 0) == (a.Int(0) != 0);
}

// The motion is named by its hash or by its text (hashed as the data's names are).
bool PartCondMotName(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a) || a.count < 2) return false;
    const CCharaAction* action = PartCondAction(*a.chara);
    if (action == nullptr) return false;
    const varo::ParamValue& name = a.function->args[0];
    const char* text = name.GetText();
    // A hash above the signed range sits in the data as a negative integer; the cast brings back
    // the same 32 bits for the comparison.
    const uint32_t hash = text != nullptr ? varo::CalcNameHash(text) : static_cast<uint32_t>(name.GetInt());
    return (action->GetCurrentPart().playingMotion == hash) == (a.Int(1) != 0);
}

bool PartCondActId(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a) || a.count < 2) return false;
    const CCharaAction* action = PartCondAction(*a.chara);
    if (action == nullptr) return false;
    // The argument is cut to a byte before comparing, so 258 would match action 2.
    return (action->GetCurrentPart().actionId == static_cast<uint8_t>(a.Int(0))) == (a.Int(1) != 0);
}

bool PartCondEnableAnotherPart(void* chara, const void* function, const void*) {
    PartCondArgs a;
    CBattleManager* manager = GetBattleManager();
    if (!PartCondArgsOf(chara, function, a) || a.count < 1 || manager == nullptr) return false;
    const CBattleCharaPartData* part = manager->FindCharaPartData(a.chara->inUse, static_cast<uint32_t>(a.Int(0)));
    if (part == nullptr) return false;
    // Unlike the other flags, the second argument asks for "enabled" at exactly 1; 0, 2 or a
    // missing one asks for "disabled". A part that does not exist fails both ways.
    return a.Int(1) == 1 ? part->disabled == 0 : part->disabled != 0;
}

bool PartCondPlayCmd(void* chara, const void* function, const void*) {
    PartCondArgs a;
    CBattleManager* manager = GetBattleManager();
    if (!PartCondArgsOf(chara, function, a) || manager == nullptr) return false;
    const bool expected = a.Int(1) != 0;
    const BTL_CMD_INFO* cmd = FindRunningBtlCmd(*manager, a.chara->inUse);
    // Having no running command satisfies "not playing this command", whereas a missing object or
    // record fails the other checks outright.
    if (cmd == nullptr) return !expected;
    return (cmd->cmdId == static_cast<uint32_t>(a.Int(0))) == expected;
}

bool PartCondAiPhaseNo(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a)) return false;
    const BtlAiChara* record = GetBtlAiManager().GetRecord(a.chara->inUse);
    if (record == nullptr) return false;
    // There is no count test, so a row without arguments reads as phase 0, expected false, and
    // holds in every phase but 0.
    return (record->phase == a.Int(0)) == (a.Int(1) != 0);
}

bool PartCondAiMoveVec(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a)) return false;
    const BtlAiChara* record = GetBtlAiManager().GetRecord(a.chara->inUse);
    if (record == nullptr) return false;
    // The argument picks a sign: 0 wants a positive move value, 1 a negative one. A value of
    // exactly 0 satisfies neither, and other arguments do not hold.
    return (record->moveValue > 0.0f && a.Int(0) == 0) || (record->moveValue < 0.0f && a.Int(0) == 1);
}

bool PartCondTempBitFlag(void* chara, const void* function, const void*) {
    PartCondArgs a;
    if (!PartCondArgsOf(chara, function, a)) return false;
    const uint32_t flag = static_cast<uint32_t>(a.Int(0));
    return GetTempBitFlag(&flag) == (a.Int(1) != 0);
}

// Reads the break-motion record its caller hands it, never its arguments.
bool PartCondEnableBreakMot(void*, const void*, const void* record) {
    return record != nullptr && static_cast<const BTL_BREAK_MOT_RECORD*>(record)->enable != 0;
}

struct PartCondRow {
    uint32_t hash;
    BtlPartsCheckFn check;
};

// Built and sorted at compile time, so rows may be written in any order. The size must match the
// list: too many rows will not compile, while too few would leave empty rows with hash 0 and no
// check.
consteval std::array<PartCondRow, 15> SortedPartConds() {
    std::array<PartCondRow, 15> rows = {{
        {varo::ConstCrc32("CheckHPRate"), &PartCondHpRate},
        {varo::ConstCrc32("CheckHitAttr"), &PartCondNever},
        {varo::ConstCrc32("CheckWeaponType"), &PartCondNever},
        {varo::ConstCrc32("CheckAbnormalSteff"), &PartCondAbnormalSteff},
        {varo::ConstCrc32("CheckFPMode"), &PartCondFpMode},
        {varo::ConstCrc32("CheckFunyaCmd"), &PartCondNever},
        {varo::ConstCrc32("CheckEnableAnotherPart"), &PartCondEnableAnotherPart},
        {varo::ConstCrc32("CheckEnableBreakMot"), &PartCondEnableBreakMot},
        {varo::ConstCrc32("CheckPlayCmd"), &PartCondPlayCmd},
        {varo::ConstCrc32("CheckAiPhaseNo"), &PartCondAiPhaseNo},
        {varo::ConstCrc32("CheckAiMoveVec"), &PartCondAiMoveVec},
        {varo::ConstCrc32("CheckTempBitFlag"), &PartCondTempBitFlag},
        {varo::ConstCrc32("CheckIsDown"), &PartCondIsDown},
        {varo::ConstCrc32("CheckMotName"), &PartCondMotName},
        {varo::ConstCrc32("CheckActId"), &PartCondActId},
    }};
    // The lookup is a binary search, which needs the rows in ascending hash order.
    std::sort(rows.begin(), rows.end(), [](const PartCondRow& a, const PartCondRow& b) { return a.hash < b.hash; });
    return rows;
}

constexpr std::array<PartCondRow, 15> kPartConds = SortedPartConds();

}  // namespace btl_part_conditions_detail

using namespace btl_part_conditions_detail;

BtlPartsCheckFn FindPartParamCheck(uint32_t nameHash) {
    const auto it = std::lower_bound(kPartConds.begin(), kPartConds.end(), nameHash,
                                     [](const PartCondRow& row, uint32_t hash) { return row.hash < hash; });
    // The search gives the first row not below the hash, so the equality test is what keeps an
    // unknown name from getting its neighbour's check.
    return it != kPartConds.end() && it->hash == nameHash ? it->check : nullptr;
}

}  // namespace vesk
