// Built sequence command handlers: characters and the party. The family's other commands answer
// "not handled" until they are built here.
#include "engine/foundation/hash.h"
#include "engine/foundation/seq_context.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/party_hp_recovery.h"
#include "game/command/seq_command_args.h"
#include "game/command/seq_command_handlers.h"
#include "game/field/field_party_setup.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/game_data_container.h"
#include "game/world/field_party.h"
#include "game/world/game_world.h"

namespace vesk::seq_cmd {
namespace seq_party_detail {

using varo::operator""_h;

CharaHandle ArgChara(const varo::ExprValue* args, uint32_t count, uint32_t i, const varo::ExprContext& frame) {
    return CharaHandle{ArgUInt(args, count, i, frame)};
}

// The party member whose character carries the parameter id; a zero handle when none does.
CharaHandle FindPartyMemberByParam(uint32_t paramId) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || paramId == 0) return CharaHandle{};
    const CharaHandle handle = data->partyStatus.FindRosterCharaById(paramId);
    return handle && data->partyStatus.FindPartyMember(handle) != nullptr ? handle : CharaHandle{};
}

// The dodiv style ids of styles 0 to 2; 0 for any other style.
uint32_t DodivStyleId(int32_t style) {
    switch (style) {
    case 0:
        return "dodiv_00_classic"_h;
    case 1:
        return "dodiv_01_maid"_h;
    case 2:
        return "dodiv_02_pedigree"_h;
    default:
        return 0;
    }
}

}  // namespace seq_party_detail

using namespace seq_party_detail;

// 10670: the character of a parameter id joins the party (at the level given, as a regular member
// or, with the join flag, of party type 1); the new character's handle, 0 when it was refused.
int32_t JoinPartyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    CHARA_ADD_OPTIONS options;
    options.level = count > 1 ? static_cast<uint8_t>(args[1].ToUnsigned(&frame)) : 1;
    options.partyType = count > 2 && args[2].IsTrue(&frame) ? 1 : 0;
    CharaHandle handle{};
    JoinPartyCharacter(&handle, args[0].ToHash(&frame), &options);
    result->Clear();
    result->SetUnsigned(handle.value);
    return kSeqCommandDone;
}

// 10671 (character, item, slot = -1): 1 when the item was equipped.
int32_t EquipCharaItemCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const int32_t slot = count > 2 ? ArgInt(args, count, 2, frame) : -1;
    const bool equipped =
        EquipItem(ArgChara(args, count, 0, frame), ItemHandle{ArgUInt(args, count, 1, frame)}, slot, static_cast<int8_t>(-1));
    return ResultInt(result, equipped ? 1 : 0);
}

// 10672 (character, skill id, slot 0-3).
int32_t SetCharaSkillCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    SetCharaSkillSlot(ArgChara(args, count, 0, frame), static_cast<uint32_t>(ArgInt(args, count, 1, frame)),
                      static_cast<uint8_t>(ArgInt(args, count, 2, frame) & 0xFF));
    return ResultInt(result, 1);
}

// 10673 (character, column): the status column's value.
int32_t GetCharaColumnCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    return ResultUInt(result, GetCharaStatusColumn(ArgChara(args, count, 0, frame),
                                                   static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF)));
}

// 10677: the field party set up again, its members chosen and the funya squads placed.
int32_t RefreshFieldPartyCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    SetupFieldParty(*world, true);
    SelectFieldPartyMembers(*world);
    if (CFunyaManager* funya = GetFunyaManager()) funya->UpdatePartyFunyaSquads(false);
    return ResultInt(result, 1);
}

// 10690 (character, skill id): the skill learnt.
int32_t LearnCharaSkillCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    LearnCharaSkill(ArgChara(args, count, 0, frame), static_cast<uint32_t>(ArgInt(args, count, 1, frame)));
    return ResultInt(result, 1);
}

// 10691 (amount): money added (or taken for a negative amount).
int32_t AddMoneyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count) {
    AddMoney(ArgInt(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10702: every party member with battle data back to full HP (the running battle's gauges are
// told); the result is 1.
int32_t RecoverPartyHpCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    RecoverAllPartyHp();
    if (result != nullptr) {
        result->Clear();
        result->SetInt(1);
    }
    return kSeqCommandDone;
}

// 10705: every party member with battle data given its maximum MP.
int32_t RecoverPartyMpCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data != nullptr && table != nullptr) {
        for (const PartyMemberWork& member : data->partyStatus.work.members) {
            if (!member.handle) continue;
            if (const BtlCharaData* chara = table->GetBtlCharaData(member.battleDataId))
                table->AddBtlCharaMp(member.battleDataId, static_cast<float>(chara->maxMp), true);
        }
    }
    return ResultInt(result, 1);
}

// 11301 (param, style 0-2): the member's dodiv style (0 for another style); 0 without the member.
int32_t SetCharaDodivStyleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    if (!member) return ResultInt(result, 0);
    SetCharaDodivStyle(member, DodivStyleId(ArgInt(args, count, 1, frame)));
    return ResultInt(result, 1);
}

// 11302 (param, slot 0-3, dodiv id): the member's dodiv slot; 0 without the member.
int32_t SetCharaDodivSlotCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    if (!member) return ResultInt(result, 0);
    const uint8_t slot = static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF);
    if (slot < 4) SetCharaDodivSlot(member, static_cast<uint32_t>(ArgInt(args, count, 2, frame)), slot);
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
