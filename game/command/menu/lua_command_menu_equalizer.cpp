// The battle equalizer's "funcLuaMenuCommand" commands: the equalizer screen reads and changes the
// party's picks, their unlocks and the four group levels, and pays the reset. Picks and groups are
// the low byte of their argument; every change recomputes the equalizer's effect on battle.
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk::cmd_menu {
namespace {

// Picks 0 to 16 are in range. The bound is tested before the unlock array is indexed, because a
// masked argument can be as high as 255.
constexpr uint32_t kEqzPickCount = 17;
// Groups 0 to 3 are in range, and a group from 4 up reads as level 0 with no picks used.
constexpr uint32_t kEqzGroupCount = 4;

// Null while there is no game data container, so a command has to test the result before calling
// through it. The pointer leads into the live party status, and changes made through it need no
// writing back.
CGDDPartyStatus* EqzParty() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

// Keeps the low byte of argument 0, so 0x105 reads as 5 and 256 as 0. The result can still lie
// past the last pick or group, which leaves the range check to whoever indexes an array with it.
uint32_t EqzByteArg(varo::LuaCommandContext* context) {
    return context->GetNumber(0) & 0xFFu;
}

// Takes a null party or an unchecked group and answers 0 for both, so a caller can't tell a bad
// group from one still at level 0.
uint32_t EqzGroupLevel(const CGDDPartyStatus* party, uint32_t group) {
    return party != nullptr && group < kEqzGroupCount ? party->m_InfoPermanent.equalizer.groupLevel[group] : 0u;
}

// The side a script names by its flag: true is side 0.
uint32_t EqzSideArg(varo::LuaCommandContext* context) {
    // The flag is argument 1, so a command using this needs at least two arguments.
    return context->GetBool(1) ? 0u : 1u;
}

// A side's worth as the screen shows it: the signed 16-bit product, handed over unsigned, so a
// negative worth arrives as 2^32 plus the product.
bool PushEqzWorth(varo::LuaCommandContext* context, int32_t worth) {
    // The inner cast keeps the low 16 bits and the next one extends their sign: 70000 becomes
    // 4464, 40000 becomes -25536 and arrives as 4294941760.
    return context->PushUnsigned(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(worth))));
}

}  // namespace

// (pick, side flag, count): a missing party or a change the party refuses pushes false and leaves
// the bonuses as they were.
bool CMND_BTL_EQZ_SET_PICK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CGDDPartyStatus* party = EqzParty();
    const uint32_t pick = EqzByteArg(context);
    const uint32_t side = EqzSideArg(context);
    const uint32_t count = context->GetNumber(2);
    if (party == nullptr || !party->SetEqualizerPick(pick, side, count)) return context->PushBool(false);
    // Has to follow the accepted change, since run earlier it would work from the old picks.
    party->RecalcEqualizerBonuses();
    return true;
}

// (pick): the bonuses are recomputed only when the party reports the unlock as done. The command
// returns true either way, so the script can't learn from it whether anything changed.
bool CMND_BTL_EQZ_SET_PICK_USABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    if (CGDDPartyStatus* party = EqzParty(); party != nullptr && party->EnableEqualizerPick(EqzByteArg(context))) {
        party->RecalcEqualizerBonuses();
    }
    return true;
}

bool CMND_BTL_EQZ_IS_PICK_USABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t pick = EqzByteArg(context);
    // The order of the tests matters: the party, then the range, then the array. Pick 17 stops at
    // the second test and gives false.
    return context->PushBool(party != nullptr && pick < kEqzPickCount && party->m_InfoPermanent.equalizer.enable[pick]);
}

// (pick): pushes true, then the count of side 0, then that of side 1. Without a party the first
// value is still true and both counts are 0.
bool CMND_BTL_EQZ_GET_PICK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t pick = EqzByteArg(context);
    const uint32_t left = party != nullptr ? party->GetEqualizerPick(pick, 0) : 0u;
    const uint32_t right = party != nullptr ? party->GetEqualizerPick(pick, 1) : 0u;
    return context->PushBool(true) && context->PushInt(static_cast<int32_t>(left)) &&
           context->PushInt(static_cast<int32_t>(right));
}

// (pick): the same three results as the pick query, with the party's current limit for each side
// in place of the count.
bool CMND_BTL_EQZ_GET_PICK_LIMIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t pick = EqzByteArg(context);
    const uint32_t left = party != nullptr ? party->GetEqualizerPickLimit(pick, 0) : 0u;
    const uint32_t right = party != nullptr ? party->GetEqualizerPickLimit(pick, 1) : 0u;
    return context->PushBool(true) && context->PushInt(static_cast<int32_t>(left)) &&
           context->PushInt(static_cast<int32_t>(right));
}

// (pick): the maximum comes from the equalizer's entry data and not from the party, so it needs no
// save data. One value serves both sides and is pushed twice to keep the three-result shape of the
// other pick queries.
bool CMND_BTL_EQZ_GET_PICK_MAX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const auto max = static_cast<int32_t>(GetEqualizerEntryValue(EqzByteArg(context), 0));
    return context->PushBool(true) && context->PushInt(max) && context->PushInt(max);
}

// (group): looks up the row one above the current level, so a group at level 2 asks for level 3.
// Pushes whether that row exists, then whether its value2 is non-zero.
bool CMND_BTL_EQZ_ENABLE_GROUP_LEVELUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t group = EqzByteArg(context);
    const EqualizerGroupData* next =
        party != nullptr ? party->FindEqualizerGroupLevel(group, EqzGroupLevel(party, group) + 1) : nullptr;
    // The second push tests for null again because it reads through the row.
    return context->PushBool(next != nullptr) && context->PushBool(next != nullptr && next->value2 != 0);
}

// (group): value3 of the same next-level row, or 0 when there is no higher level.
bool CMND_BTL_EQZ_GET_LEVELUP_GROUP_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // The push runs first, so the script gets a 0 while the command still returns false.
    if (argumentCount < 1) return context->PushInt(0) && false;
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t group = EqzByteArg(context);
    const EqualizerGroupData* next =
        party != nullptr ? party->FindEqualizerGroupLevel(group, EqzGroupLevel(party, group) + 1) : nullptr;
    return context->PushUnsigned(next != nullptr ? next->value3 : 0u);
}

// (group): pushes whether the level rose, and recomputes the bonuses only if it did.
bool CMND_BTL_EQZ_LEVELUP_GROUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CGDDPartyStatus* party = EqzParty();
    const bool raised = party != nullptr && party->LevelUpEqualizerGroup(EqzByteArg(context));
    if (raised) party->RecalcEqualizerBonuses();
    return context->PushBool(raised);
}

bool CMND_BTL_EQZ_GET_LEVEL_GROUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0) && false;
    return context->PushInt(static_cast<int32_t>(EqzGroupLevel(EqzParty(), EqzByteArg(context))));
}

// (group): the group's level less the picks already placed in it. Level 5 with 3 used gives 2, and
// level 3 with 5 used gives 0.
bool CMND_BTL_EQZ_GET_REMAIN_POINT_GROUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0) && false;
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t group = EqzByteArg(context);
    const uint32_t level = EqzGroupLevel(party, group);
    const uint32_t used = party != nullptr && group < kEqzGroupCount ? party->GetEqualizerGroupPickTotal(group) : 0u;
    // Both values are unsigned, so they are compared before subtracting; 3 - 5 would wrap round to
    // a huge number.
    return context->PushInt(level > used ? static_cast<int32_t>(level - used) : 0);
}

// (group): only reports the party's extend level, with 0 standing in for a missing party.
bool CMND_BTL_EQZ_EXTEND_GROUP_LEVEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0) && false;
    const CGDDPartyStatus* party = EqzParty();
    return context->PushInt(
        party != nullptr ? static_cast<int32_t>(party->GetEqualizerExtendLevel(EqzByteArg(context))) : 0);
}

// Quotes the cost without charging it; the payment belongs to the reset command.
bool CMND_BTL_EQZ_GET_ALL_RESET_KG(varo::LuaCommandContext* context, uint32_t) {
    const CGDDPartyStatus* party = EqzParty();
    return context->PushUnsigned(party != nullptr ? party->GetEqualizerResetCost() : 0u);
}

bool CMND_BTL_EQZ_RESET_ALL(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(PayEqualizerReset());
}

// The party's battle points less those used, held at 0 when more are used than owned: 120 owned
// and 150 used gives 0, not a wrapped value.
bool CMND_BTL_EQZ_GET_REMAIN_BATTLE_POINT(varo::LuaCommandContext* context, uint32_t) {
    const CGDDPartyStatus* party = EqzParty();
    const uint32_t have = party != nullptr ? party->GetPartyBattlePoints() : 0u;
    const uint32_t used = party != nullptr ? party->GetEqualizerUsedPoints() : 0u;
    return context->PushUnsigned(have > used ? have - used : 0u);
}

bool CMND_BTL_EQZ_GET_USE_BATTLE_POINT(varo::LuaCommandContext* context, uint32_t) {
    const CGDDPartyStatus* party = EqzParty();
    return context->PushUnsigned(party != nullptr ? party->GetEqualizerUsedPoints() : 0u);
}

// (pick, side flag): a script has to read large results as negative, since a worth of -12 arrives
// as 4294967284.
bool CMND_BTL_EQZ_GET_PICK_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const CGDDPartyStatus* party = EqzParty();
    return PushEqzWorth(context, party != nullptr ? party->GetEqualizerPickParam(EqzByteArg(context), EqzSideArg(context)) : 0);
}

// (pick, side flag): the largest worth for that side, passed through the same 16-bit conversion so
// that the two can be compared.
bool CMND_BTL_EQZ_GET_PICK_PARAM_MAX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const CGDDPartyStatus* party = EqzParty();
    return PushEqzWorth(context,
                        party != nullptr ? party->GetEqualizerPickParamMax(EqzByteArg(context), EqzSideArg(context)) : 0);
}

}  // namespace vesk::cmd_menu
