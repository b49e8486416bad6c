// Built sequence command handlers: characters, the party's line-up and its members' field modes.
// The family's other commands answer "not handled" until they are built here.
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/battle/fighters/party_hp_recovery.h"
#include "game/chara/action/chara_act_param.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object.h"
#include "game/world/game_world.h"
#include "game/world/party/party_followers.h"
#include "game/world/navi/party_navi_list.h"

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

constexpr float kSeqPartyDegToRad = 3.14159265f / 180.0f;

// The member's line-up entry (flags, mode, attachment) and its handle; null when the parameter id
// names no party member.
PARTY_CHARA_INFO_P* FindPartyEntryByParam(uint32_t paramId, CharaHandle* handle = nullptr) {
    const CharaHandle member = FindPartyMemberByParam(paramId);
    GameDataTableSet* data = GetGameDataContainer();
    if (!member || data == nullptr) return nullptr;
    if (handle != nullptr) *handle = member;
    return data->partyStatus.FindPartyMember(member);
}

// The field object of a party member, 0 while it has none.
uint32_t PartyMemberObject(CharaHandle member) {
    GameDataTableSet* data = GetGameDataContainer();
    const PartyMemberWork* work = data != nullptr ? data->partyStatus.FindMemberWork(member) : nullptr;
    return work != nullptr ? work->words[kMemberObjectHandle] : 0;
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

// 10674 (param, skill id, slot): the party member's skill slot (low 8 bits); nothing without the
// member. Always 1.
int32_t SetPartyCharaSkillCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    if (const CharaHandle member = FindPartyMemberByParam(ArgUInt(args, count, 0, frame))) {
        SetCharaSkillSlot(member, static_cast<uint32_t>(ArgInt(args, count, 1, frame)),
                          static_cast<uint8_t>(ArgInt(args, count, 2, frame) & 0xFF));
    }
    return ResultInt(result, 1);
}

// 10675 (param, item): the item worn by the party member in its category's slot. Always 1.
int32_t EquipPartyCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    if (const CharaHandle member = FindPartyMemberByParam(ArgUInt(args, count, 0, frame))) {
        EquipItem(member, ItemHandle{ArgUInt(args, count, 1, frame)}, -1, static_cast<int8_t>(-1));
    }
    return ResultInt(result, 1);
}

// 10676 (param, field): field 0 the base record's name (empty text when it has none), fields 1-4
// its kind bytes, any other field unsigned 0. Not handled without the param or base record.
int32_t GetCharaInfoCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    if (count < 2 || result == nullptr) return kSeqCommandNotHandled;
    const CHARA_PARAM_INFO* param = GetCharaParam(ArgHash(args, count, 0, frame));
    const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    if (base == nullptr) return kSeqCommandNotHandled;
    switch (ArgInt(args, count, 1, frame)) {
    case 0: {
        const varo::NounInfoRecord* noun = base->nameText;
        const char* name = noun != nullptr && noun->forms[0] != nullptr ? noun->forms[0] : base->nameString;
        return ResultText(result, frame, name != nullptr ? name : "");
    }
    case 1:
        return ResultUInt(result, base->value6);
    case 2:
        return ResultUInt(result, base->value7);
    case 3:
        return ResultUInt(result, base->sizeClass);
    case 4:
        return ResultUInt(result, base->actionSet);
    default:
        return ResultUInt(result, 0);
    }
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

// 10678 and 10683 (param): the member leaves the party and the roster; its equipment goes back to
// the inventory and its character is released. Not handled when the param is no party member.
int32_t RemovePartyMemberCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    if (!member) return kSeqCommandNotHandled;
    RemovePartyMemberAndChara(member, true);
    return ResultInt(result, 1);
}

// 10682 (param, join value): as 10670 at level 1, the join value being the member's party type.
int32_t JoinPartyAtCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    CHARA_ADD_OPTIONS options;
    options.level = 1;
    options.partyType = static_cast<uint32_t>(ArgInt(args, count, 1, frame));
    CharaHandle handle{};
    JoinPartyCharacter(&handle, ArgHash(args, count, 0, frame), &options);
    return ResultUInt(result, handle.value);
}

// 10684 (x, y, z, yaw in degrees): the field party placed anew around the point (turned by the
// yaw; 0 without one), or around the controlled member where it stands with fewer than 3
// arguments. 0 without the field world.
int32_t PlacePartyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                      uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    varo::TVector3 position;
    float yaw = 0.0f;
    if (count >= 3) {
        position = varo::TVector3(ArgFloat(args, count, 0, frame), ArgFloat(args, count, 1, frame),
                                  ArgFloat(args, count, 2, frame));
        if (count > 3) yaw = ArgFloat(args, count, 3, frame) * kSeqPartyDegToRad;
    } else if (const MapObject* leader = FindControlledMember(*world)) {
        position = leader->position;
        yaw = leader->GetYaw();
    }
    world->GetFieldParty().Clear();
    PlacePartyAroundLeader(*world, position, yaw, nullptr, true);
    return ResultInt(result, 1);
}

// The saved companion (the guide) taken as the placed one when the world shows its map; a funya
// squad that guided stops guiding and one that guides now starts; a party member that guided
// leaves its escort and one that guides now escorts the leader on the guide's record.
void ApplyPartyCompanion() {
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr || data == nullptr) return;
    const GUIDE_INFO before = data->partyStatus.work.placedGuide;
    if (!SyncPartyGuide(varo::hash32{world->GetWorldMapId()})) return;
    const GUIDE_INFO& after = data->partyStatus.work.placedGuide;
    if (CFunyaManager* funya = GetFunyaManager()) funya->OnPartyGuideChanged(before, after);
    FieldParty& party = world->GetFieldParty();
    if (before.type == GUIDE_INFO::kRoster && before.charaHdl && before.charaHdl != after.charaHdl)
        party.RequestEscortOff(before.charaHdl.value);
    if (after.type == GUIDE_INFO::kRoster && after.charaHdl) party.RequestEscortOn(after.charaHdl.value);
}

// 10685 (guide id, map id, layout id = 0, apply): the companion the guide row names is saved for
// that map (a roster character of the row's id, else a funya of it; an unknown row changes
// nothing); with four arguments and apply true it is taken as the placed companion when the world
// shows that map. 0 with fewer than 2 arguments.
int32_t SetPartyCompanionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    SetPartyGuide(ArgHash(args, count, 0, frame), ArgHash(args, count, 1, frame), ArgHash(args, count, 2, frame));
    if (count >= 4 && ArgBool(args, count, 3, frame)) ApplyPartyCompanion();
    return ResultInt(result, 1);
}

// 10686 (apply): the saved companion forgotten; with apply true the placed one follows.
int32_t ClearPartyCompanionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    ClearPartyGuide();
    if (ArgBool(args, count, 0, frame)) ApplyPartyCompanion();
    return ResultInt(result, 1);
}

// 10688 (param, x, y, z, yaw in degrees, to ground = false): the character of the parameter moved
// there. A funya in a squad slot moves with its squad (1); one in no slot, or a member without a
// field object, keeps the place for when it is next made (1). A member in the field warps (the
// field party's answer; its facing kept). Not handled without a parameter record or for a
// character the party does not hold.
int32_t WarpCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    using namespace seq_party_detail;
    const uint32_t paramId = ArgHash(args, count, 0, frame);
    const CHARA_PARAM_INFO* param = count != 0 ? GetCharaParam(paramId) : nullptr;
    GameDataTableSet* data = GetGameDataContainer();
    if (param == nullptr || data == nullptr) return kSeqCommandNotHandled;
    CGDDPartyStatus& party = data->partyStatus;
    const float place[4] = {ArgFloat(args, count, 1, frame), ArgFloat(args, count, 2, frame),
                            ArgFloat(args, count, 3, frame), ArgFloat(args, count, 4, frame) * kSeqPartyDegToRad};
    if (param->funyaParams != nullptr) {
        const CharaHandle funya = party.FindFunyaById(paramId);
        if (!funya) return kSeqCommandNotHandled;
        const uint16_t slot = GetFunyaSquadSlotOf(funya.value);
        CFunyaManager* manager = GetFunyaManager();
        if (slot != 0 && manager != nullptr) {
            manager->WarpFunyaSquad(slot, place, ArgBool(args, count, 5, frame));
        } else {
            party.SetSquadPlacement(funya, place);
        }
        return ResultInt(result, 1);
    }
    const CharaHandle member = FindPartyMemberByParam(paramId);
    if (!member) return kSeqCommandNotHandled;
    const uint32_t object = PartyMemberObject(member);
    CScnGameWorld* world = GetScnGameWorld();
    if (object != 0 && world != nullptr) {
        const bool warped = world->GetFieldParty().WarpMemberTo(*world, object, varo::TVector3(place[0], place[1], place[2]));
        return ResultInt(result, warped ? 1 : 0);
    }
    party.SetMemberPlacement(member, place);
    return ResultInt(result, 1);
}

// 10689 (kind, param, value): one of the member's field modes. Kind 1 the motion mode (a name),
// 2 the drawn weapon, 3 scared (with the "SCARED_MODE" motion mode, cleared when false), 4 no
// moving forward, 5 no target, 6 kept out of battle; another kind changes nothing. A new motion
// mode reaches the member's field character at once. 0 without the member.
int32_t SetPartyMemberModeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    CharaHandle member{};
    PARTY_CHARA_INFO_P* entry = FindPartyEntryByParam(ArgHash(args, count, 1, frame), &member);
    if (entry == nullptr) return ResultInt(result, 0);
    const bool on = ArgBool(args, count, 2, frame);
    bool modeChanged = false;
    switch (ArgInt(args, count, 0, frame) & 0xFF) {
    case 1:
        entry->fpMode = varo::hash32{ArgHash(args, count, 2, frame)};
        modeChanged = true;
        break;
    case 2:
        entry->subInfo_isAlwaysDrawWeapon = on;
        break;
    case 3:
        entry->subInfo_isScared = on;
        entry->fpMode = varo::hash32{on ? "SCARED_MODE"_h : 0u};
        modeChanged = true;
        break;
    case 4:
        entry->subInfo_isNoMoveForward = on;
        break;
    case 5:
        entry->subInfo_isNoTarget = on;
        break;
    case 6:
        entry->subInfo_isNoBattleJoin = on;
        break;
    default:
        break;
    }
    if (modeChanged) {
        varo::CObject* object = GetMapObjectEngineObject(PartyMemberObject(member));
        if (CCharaActParam* act = object != nullptr ? FindCharaActParam(object) : nullptr) act->m_fpMode = entry->fpMode;
    }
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

// 10692 (amount): the kingdom points raised (at most 9,999,999) or lowered (a loss that would reach
// 0 or below leaves 0).
int32_t AddPlayAmountCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    AddKingdomPoints(ArgInt(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10693 (param, slot 0-5, [weapon set]): the member's slot emptied and its battle data rebuilt.
// Weapon slots 0-1 empty the set given (without one the current weapon; a set below -1 empties
// sets 0, 1 and 2 in turn); slots 2-5 give their piece back to the inventory.
int32_t UnequipPartyCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    const uint32_t slot = static_cast<uint32_t>(ArgInt(args, count, 1, frame));
    const int8_t set = count > 2 ? static_cast<int8_t>(ArgInt(args, count, 2, frame) & 0xFF) : int8_t{-1};
    if (member && slot <= 5) {
        if (set < -1) {
            for (int8_t each = 0; each < 3; ++each) UnequipMemberSlot(member, slot, each);
        } else {
            UnequipMemberSlot(member, slot, set);
        }
    }
    return ResultInt(result, 1);
}

// 10694 (param, HP percent, MP percent = 0): the member's HP and MP raised by those shares of their
// maxima; 0 with fewer than 2 arguments or without the member.
int32_t RecoverPartyCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    if (!member) return ResultInt(result, 0);
    RecoverPartyMemberRate(member, ArgFloat(args, count, 1, frame), count > 2 ? ArgFloat(args, count, 2, frame) : 0.0f);
    return ResultInt(result, 1);
}

// 10697 (param, model, attach point): the model the member carries attached and the point it hangs
// from (both names). 0 with fewer than 3 arguments; not handled without the member.
int32_t SetPartyMemberValuesCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (count < 3) return ResultInt(result, 0);
    PARTY_CHARA_INFO_P* entry = FindPartyEntryByParam(ArgHash(args, count, 0, frame));
    if (entry == nullptr) return kSeqCommandNotHandled;
    entry->attach_modelID = varo::hash32{ArgHash(args, count, 1, frame)};
    entry->attach_nullCRC = varo::hash32{ArgHash(args, count, 2, frame)};
    return ResultInt(result, 1);
}

// 10698 (param, position 0-6 = 0, reroute): the member moved to that place of the party order; a
// follower (old place above 2) that is rerouted drops its route. The field party is set up again.
// 0 without arguments or for a place above 6; not handled when the member is not in the order.
int32_t SetPartyOrderCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    const uint32_t position = count > 1 ? ArgUInt(args, count, 1, frame) & 0xFFu : 0;
    if (count == 0 || position > 6) return ResultInt(result, 0);
    GameDataTableSet* data = GetGameDataContainer();
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    const int32_t from = data != nullptr && member ? data->partyStatus.m_Collection.IndexOf(member) : -1;
    if (from < 0) return kSeqCommandNotHandled;
    data->partyStatus.m_Collection.Move(static_cast<uint32_t>(from), position);
    if (ArgBool(args, count, 2, frame) && from > 2) GetPartyNaviList().Remove(PartyMemberObject(member));
    if (CScnGameWorld* world = GetScnGameWorld()) {
        SetupFieldParty(*world, true);
        SelectFieldPartyMembers(*world);
    }
    return ResultInt(result, 1);
}

// 10699 (param, drawn): the member's field character draws or sheathes its weapons. 0 with fewer
// than 2 arguments; not handled without the member.
int32_t SetPartyWeaponStanceCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    const CharaHandle member = FindPartyMemberByParam(ArgHash(args, count, 0, frame));
    if (!member) return kSeqCommandNotHandled;
    CScnGameWorld* world = GetScnGameWorld();
    if (const uint32_t object = PartyMemberObject(member); object != 0 && world != nullptr) {
        ApplyPartyWeaponStance(*world, object, ArgBool(args, count, 1, frame), 0, true, false, 0, false);
    }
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

// 10701: the heal glitter on every party member standing in the field; the result is 1.
int32_t RunPartyHealEffectCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    RunPartyHealEffect();
    return ResultInt(result, 1);
}

// 10703: the battle characters waiting on a delayed command request drop it and settle into
// their idle; nothing without a battle manager.
int32_t IdleBattleCharasCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (CBattleManager* battle = GetBattleManager()) IdleBattleCharas(*battle);
    return ResultInt(result, 1);
}

// 10704: the field world's sequence request byte set; 0 without the world.
int32_t SetWorldRequestByteCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    world->SetSequenceRequestByte(1);
    return ResultInt(result, 1);
}

// 10705: every party member with battle data given its maximum MP.
int32_t RecoverPartyMpCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    RecoverAllPartyMp();
    return ResultInt(result, 1);
}

// 10706: every party member with battle data loses its harmful statuses.
int32_t ClearPartyHarmCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    ClearPartyHarmStatuses();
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
