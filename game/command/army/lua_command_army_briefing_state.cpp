// The army briefing's "funcLuaMenuCommand" commands over the running battle's briefing state:
// the current mission's texts, conditions and recommended level, the army's force against the
// enemy's, the option bytes the player sets (option 4 is hard mode, 5 the chosen option), the
// kingdom points the choices cost, the start, the end and the clear rank of the briefing.
// "Without a briefing" means no battle block: the briefing is the battle's first state.
#include <cstdint>

#include "engine/file/res_text.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_menu_values.h"
#include "game/army/army_progress.h"
#include "game/army/army_scene_host.h"
#include "game/army/units/army_units.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/play_counters.h"

namespace vesk::cmd_menu {
using varo::operator""_h;

namespace {

constexpr uint32_t kBriefingOptionValueIndex = 5;
constexpr uint32_t kBriefingHardModeIndex = 4;

CArmyBattleData* BriefingData() {
    return GetArmyBattleManager().m_pData;
}

// Option byte `index` (0 units' HP, 1 heal, 2 gauge, 3 special, 4 hard mode, 5 the chosen option),
// or null for any other index.
uint8_t* BriefingOption(CArmyBattleData& data, uint32_t index) {
    uint8_t* const options[] = {&data.m_briefingHp,      &data.m_briefingHeal, &data.m_briefingGauge,
                                &data.m_briefingSpecial, &data.m_hardMode,     &data.m_briefingOption};
    return index <= kBriefingOptionValueIndex ? options[index] : nullptr;
}

// A command that takes no arguments was given some: false pushed and false returned.
bool BriefingRefuseArguments(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

// The victory condition's value, or the named property that replaces it when one is stored and
// is not 0 (an event may change the condition the briefing shows).
uint32_t BriefingOverridden(uint32_t value, uint32_t propertyName) {
    const PROPERTY_VALUE* property = PropertyValues::Get(propertyName);
    const int32_t replacement = property != nullptr ? ParamValueAsInt(property->m_value) : 0;
    return replacement != 0 ? static_cast<uint32_t>(replacement) : value;
}

// The mission-query frame: no arguments allowed, false pushed (true returned) without a mission
// record, else `push` of the record.
template <typename Push>
bool BriefingMissionQuery(varo::LuaCommandContext* context, uint32_t argumentCount, Push push) {
    if (argumentCount != 0) return BriefingRefuseArguments(context);
    const ArmyBattleMissionRecord* mission = GetArmyCurrentMission();
    return mission != nullptr ? push(*mission) : context->PushBool(false);
}

}  // namespace

bool CMND_GET_ARMY_MENU_VALUE(varo::LuaCommandContext* context, uint32_t) {
    CArmyBattleData* data = BriefingData();
    if (data == nullptr) return true;
    // Values 1-3 name the features the story opened ("ab_open_skill", "ab_open_shingun_gauge",
    // "ab_open_shock_command"), in the order the battle keeps them; an absent argument reads 0.
    const int32_t value = FindArmyMenuValue(context->GetNumber(0), 0);
    if (value < 1 || value > 3) return true;
    return context->PushBool(data->m_features[value - 1] != 0);
}

bool CMND_ARMY_SET_START_MISSION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CArmyBattleData* data = BriefingData();
    if (data == nullptr) return context->PushBool(false) || true;
    data->m_startChosen = context->GetBool(0) ? 1 : 0;
    return true;
}

bool CMND_ARMY_REFLECT_BRIEFING_SETTING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return BriefingRefuseArguments(context);
    CArmyBattleData* data = BriefingData();
    if (data == nullptr) return context->PushBool(false) || true;
    ApplyArmyBriefingSetting(*data, argumentCount == 1 && context->GetBool(0));
    return true;
}

bool CMND_ARMY_GET_MISSION_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const ArmyBattleMissionRecord* mission = argumentCount == 0 ? GetArmyCurrentMission() : nullptr;
    if (mission == nullptr) return BriefingRefuseArguments(context);
    const varo::NounInfoRecord* word = GetArmyBattleText(ArmyMissionNameText(*mission));
    return context->PushString(word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "");
}

bool CMND_ARMY_GET_MISSION_RECMD_LV(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return BriefingMissionQuery(context, argumentCount, [context](const ArmyBattleMissionRecord& mission) {
        const CArmyBattleData* data = BriefingData();
        if (data == nullptr) return context->PushBool(false);
        const uint8_t level = ArmyMissionRecommendedLevel(mission);
        // Hard mode shows the level the battle will scale its units to.
        if (data->m_hardMode == 0) return context->PushInt(level);
        return context->PushInt(
            CalcArmyScaledLevel(level, data->m_partyLevel, level, ArmyMissionHardModeBonus(mission)));
    });
}

bool CMND_ARMY_GET_MISSION_WIN_COND_TEXTID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return BriefingMissionQuery(context, argumentCount, [context](const ArmyBattleMissionRecord& mission) {
        return context->PushUnsigned(
            BriefingOverridden(ArmyMissionWinText(mission), "army_victory_condition_overwrite"_h));
    });
}

bool CMND_ARMY_GET_MISSION_WIN_COND_CHARA_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return BriefingMissionQuery(context, argumentCount, [context](const ArmyBattleMissionRecord& mission) {
        return context->PushUnsigned(
            BriefingOverridden(ArmyMissionWinChara(mission), "army_victory_condition_overwrite2"_h));
    });
}

bool CMND_ARMY_GET_MISSION_WIN_COND_TIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return BriefingMissionQuery(context, argumentCount, [context](const ArmyBattleMissionRecord& mission) {
        const uint32_t seconds = ArmyMissionTimeLimit(mission);
        return context->PushUnsigned(seconds / 60) && context->PushUnsigned(seconds % 60);
    });
}

bool CMND_ARMY_GET_MISSION_LOSE_COND_TEXTID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return BriefingMissionQuery(context, argumentCount, [context](const ArmyBattleMissionRecord& mission) {
        return context->PushUnsigned(ArmyMissionLoseText(mission));
    });
}

bool CMND_ARMY_GET_MISSION_LOSE_COND_CHARA_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return BriefingMissionQuery(context, argumentCount, [context](const ArmyBattleMissionRecord& mission) {
        return context->PushUnsigned(ArmyMissionLoseChara(mission));
    });
}

bool CMND_ARMY_GET_MISSION_IS_DASABLE_HARD_MODE(varo::LuaCommandContext* context, uint32_t) {
    const ArmyBattleMissionRecord* mission = GetArmyCurrentMission();
    if (mission == nullptr) return BriefingRefuseArguments(context);
    return context->PushBool(ArmyMissionHardModeDisabled(*mission) != 0);
}

bool CMND_ARMY_GET_ENEMY_WAR_PORTENTIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return BriefingRefuseArguments(context);
    return context->PushUnsigned(CalcArmyEnemyWarPotential());
}

bool CMND_ARMY_GET_MILLITARY_FORCE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return BriefingRefuseArguments(context);
    const CArmyBattleData* data = BriefingData();
    if (data == nullptr) return context->PushBool(false);
    const float force = data->m_militaryForce;
    return context->PushUnsigned(force > 0.0f ? varo::TruncToU32(force) : 0u);
}

bool CMND_ARMY_GET_ENHANCE_LV(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CArmyBattleData* data = BriefingData();
    if (data == nullptr) return context->PushBool(false);
    const uint8_t* option = BriefingOption(*data, context->GetNumber(0));
    return context->PushInt(option != nullptr ? *option : 0);
}

bool CMND_ARMY_SET_ENHANCE_LV(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return BriefingRefuseArguments(context);
    CArmyBattleData* data = BriefingData();
    if (data == nullptr) return context->PushBool(false);
    const uint32_t index = context->GetNumber(0);
    const uint8_t low = static_cast<uint8_t>(context->GetNumber(1) & 0xFFu);
    if (uint8_t* option = BriefingOption(*data, index)) {
        // Options 0-4 are switches; option 5 keeps the chosen option's number.
        *option = index == kBriefingOptionValueIndex ? low : (low != 0 ? 1 : 0);
    }
    return context->PushBool(true);
}

bool CMND_ARMY_IS_HARD_MODE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return BriefingRefuseArguments(context);
    CArmyBattleData* data = BriefingData();
    return context->PushBool(data != nullptr && *BriefingOption(*data, kBriefingHardModeIndex) != 0);
}

bool CMND_ARMY_BRIEFING_GET_USED_KG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return BriefingRefuseArguments(context);
    const CArmyBattleData* data = GetArmyCurrentMission() != nullptr ? BriefingData() : nullptr;
    if (data == nullptr) return context->PushBool(false);
    return context->PushInt(data->m_briefingUsedKingdomPoints);
}

bool CMND_ARMY_BRIEFING_ADD_USED_KG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return BriefingRefuseArguments(context);
    CArmyBattleData* data = GetArmyCurrentMission() != nullptr ? BriefingData() : nullptr;
    if (data == nullptr) return context->PushBool(false);
    // Held within the signed range rather than wrapping from a huge cost into a refund.
    int64_t total = static_cast<int64_t>(data->m_briefingUsedKingdomPoints) + (argumentCount == 1 ? context->GetInt(0) : 0);
    if (total > INT32_MAX) total = INT32_MAX;
    if (total < INT32_MIN) total = INT32_MIN;
    data->m_briefingUsedKingdomPoints = static_cast<int32_t>(total);
    return context->PushBool(true);
}

bool CMND_ARMY_BRIEFING_PAYOFF_KG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return BriefingRefuseArguments(context);
    const CArmyBattleData* data = GetArmyCurrentMission() != nullptr ? BriefingData() : nullptr;
    if (data == nullptr) return context->PushBool(false);
    AddKingdomPoints(data->m_briefingUsedKingdomPoints);
    return context->PushBool(true);
}

bool CMND_ARMY_SET_BRIEFING_END(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return BriefingRefuseArguments(context);
    // The briefing state waits for this mark while the main menu runs the briefing; the briefing
    // page opened from the fight marks the main menu to close instead.
    CMenuController* menus = GetMenuController();
    if (menus != nullptr && menus->FindScreen("main_menu"_h) != nullptr) {
        ArmyBattleMenuRecord& menu = GetArmyBattleMenuRecord();
        const uint8_t ended = context->GetBool(0) ? 1 : 0;
        menu.briefingEnded = ended;
        if (menu.briefingRunning == 0 && ended != 0) menu.closeRequested = 1;
    }
    return context->PushBool(true);
}

bool CMND_ARMY_MISSION_CLEAR_SET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CArmyBattleData* data = BriefingData();
    if (data == nullptr) return BriefingRefuseArguments(context);
    constexpr uint32_t kTopClearRank = 4;
    uint32_t rank = argumentCount >= 1 ? context->GetNumber(0) : kTopClearRank;
    if (rank > kTopClearRank) rank = kTopClearRank;
    // The first rank recorded stands; the mission counts as cleared from then on.
    if (data->m_clearRank == 0 && rank != 0) {
        data->m_clearRank = static_cast<uint8_t>(rank);
        SetArmyMissionCleared(GetArmyBattleManager().m_missionId);
    }
    return context->PushBool(true);
}

}  // namespace vesk::cmd_menu
