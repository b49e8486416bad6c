// The general commands that read quest and character names, the current purpose of a quest and
// its progress items, inventory handles, building names and the kingdom's castle level, and that
// ask about or open menu screens and their layers, and show the quest banner of the field info
// window. A name that no table holds reads "error" where scripts test for it.
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/quest_texts.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/phase_status.h"
#include "game/save/quest_status.h"

namespace vesk::cmd_general {

namespace {

const char* WordFirstForm(const varo::NounInfoRecord* word) {
    return word != nullptr && word->forms[0] != nullptr ? word->forms[0] : nullptr;
}

// The Zaduzorav order's name: its word when the order is enabled and names one, else the empty
// text. False when the table is not loaded or has no such order.
bool ZaduzoravOrderName(uint32_t questId, const char** out) {
    const auto* orders = LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    const ZaduzoravOrderRecord* order = orders != nullptr ? orders->FindZaduzoravQuestRecord(questId) : nullptr;
    if (order == nullptr) return false;
    const char* name = order->flag != 0 && order->textId != 0 ? WordFirstForm(GetZaduzoravQuestWord(order->textId)) : nullptr;
    *out = name != nullptr ? name : "";
    return true;
}

// The purpose the quest is at now: its phase entry for the quest's state in the play data.
const QuestPhaseRecord* CurrentQuestPurpose(uint32_t questId) {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const CGDDQuestStatus* status = GetQuestStatus();
    const QuestDataRecord* quest = quests != nullptr ? quests->FindQuestRecord(questId) : nullptr;
    if (quest == nullptr || status == nullptr) return nullptr;
    return quests->FindPurpose(quest, status->GetQuestPhase(quest->kind, quest->number));
}

// The highest castle level the scripts tell apart.
constexpr uint8_t kMaxScriptCastleLevel = 4;

}  // namespace

bool CMND_GET_QUEST_NAME(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t questId = context->GetNumber(0);
    if (questId != 0) {
        if (const QuestDataRecord* quest = FindQuestRecord(questId)) {
            const char* title = GetQuestTitleText(quest);
            return context->PushString(title != nullptr ? title : "");
        }
        const char* name = nullptr;
        if (ZaduzoravOrderName(questId, &name)) return context->PushString(name);
    }
    context->PushString("error");
    return false;
}

// How many progress items the quest's current purpose counts.
bool CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM(varo::LuaCommandContext* context, uint32_t) {
    const QuestPhaseRecord* purpose = CurrentQuestPurpose(context->GetNumber(0));
    return purpose != nullptr && context->PushInt(purpose->progressCount);
}

// The item id of the current purpose's progress item at `offset` from its first; false outside
// the progress list.
bool CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM(varo::LuaCommandContext* context, uint32_t) {
    const QuestPhaseRecord* purpose = CurrentQuestPurpose(context->GetNumber(0));
    if (purpose == nullptr) return false;
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const int64_t index = int64_t{purpose->firstProgress} + context->GetInt(1);
    if (index < 0 || index >= int64_t{quests->m_progress.GetCount()}) return false;
    return context->PushUnsigned(quests->m_progress.At(static_cast<int32_t>(index))->id);
}

bool CMND_GET_ZADUZORAV_QUEST_NAME(varo::LuaCommandContext* context, uint32_t) {
    const char* name = nullptr;
    if (ZaduzoravOrderName(context->GetNumber(0), &name)) return context->PushString(name);
    context->PushString("error");
    return false;
}

// The character parameter record's character: true, then by field its name, one of the three
// bytes after its 16-bit value, or that value; other fields answer true only.
bool CMND_GET_CHARA_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const CHARA_PARAM_INFO* param = GetCharaParam(context->GetNumber(0));
    const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    if (base == nullptr) return false;
    if (!context->ReserveResults(2) || !context->PushBool(true)) return false;
    switch (context->GetInt(1)) {
        case 0: {
            const char* name = WordFirstForm(base->nameText);
            if (name == nullptr) name = base->nameString;
            return context->PushString(name != nullptr ? name : "");
        }
        case 1: return context->PushUnsigned(base->value6);
        case 2: return context->PushUnsigned(base->value7);
        case 3: return context->PushUnsigned(base->sizeClass);
        case 4: return context->PushUnsigned(base->value2);
        default: return true;
    }
}

bool CMND_IS_ENABLE_INVENTORY_HANDLE(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(GetInventoryRecordOfHandle(ItemHandle{context->GetNumber(0)}) != nullptr);
}

bool CMND_GET_KINGDOM_LEVEL(varo::LuaCommandContext* context, uint32_t) {
    constexpr uint32_t kCastleLevelFlag = varo::ConstCrc32("kingdom_castle_level");
    const uint8_t level = GetGlobalByteFlag(&kCastleLevelFlag);
    return context->PushInt(level > kMaxScriptCastleLevel ? kMaxScriptCastleLevel : level);
}

// (ability id) -> whether the kingdom has learned the ability (its record's learned flag set), and
// then the record's first three values; false and three zeros otherwise. With no argument the
// command fails after the same four results.
bool CMND_IS_ENABLE_KINGDOM_ABILITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const KingdomAbilityRecord* ability = argumentCount >= 1 ? FindAbilityConfig(context->GetNumber(0)) : nullptr;
    if (ability != nullptr) {
        const uint32_t flag = kingdom::LearnedFlag(*ability);
        if (!GetGlobalBitFlag(&flag)) ability = nullptr;
    }
    if (!context->ReserveResults(4)) return false;
    context->PushBool(ability != nullptr);
    context->PushUnsigned(ability != nullptr ? static_cast<uint32_t>(ability->value4) : 0);
    context->PushUnsigned(ability != nullptr ? static_cast<uint32_t>(ability->value5) : 0);
    context->PushUnsigned(ability != nullptr ? static_cast<uint32_t>(ability->value6) : 0);
    return argumentCount >= 1;
}

// The kingdom word of the building's name; the empty text for a building without one.
bool CMND_GET_BUILDING_NAME(varo::LuaCommandContext* context, uint32_t) {
    const char* name = GetBuildingName(context->GetNumber(0));
    return context->PushString(name != nullptr ? name : "");
}

bool CMND_IS_EXIST_MENU(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    return context->PushBool(IsMenuScreenOpen(context->GetNumber(0)));
}

// Opens the layer of an open menu, or asks for its closing; the script is told true either way.
bool CMND_ACTIV_MENU(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return context->PushBool(false);
    const uint32_t offset = argumentCount >= 4 ? context->GetNumber(3) : 0;
    SetMenuLayerOpen(context->GetNumber(0), context->GetNumber(1), offset, context->GetInt(2) != 0);
    return context->PushBool(true);
}

// The story's phase: phase * 10000 + sub-phase, then each of them.
bool CMND_GET_NOW_PHASE_INFO(varo::LuaCommandContext* context, uint32_t) {
    const PHASE_INFO* phase = GetCurrentPhaseInfo();
    if (phase == nullptr) {
        context->PushBool(false);
        return false;
    }
    const uint32_t combined = uint32_t{phase->chapter_no} * 10000u + phase->sub_phase_no;
    return context->ReserveResults(3) && context->PushUnsigned(combined) && context->PushInt(phase->chapter_no) &&
           context->PushInt(phase->sub_phase_no);
}

bool CMND_RESERVE_QUEST_CAPTION(varo::LuaCommandContext*, uint32_t) {
    ShowQuestTitleTelop(false);
    return true;
}

// The info window no longer refreshes its purpose caption on request: always false.
bool CMND_IS_NOW_PURPUSE_CAPTION_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}

// What the field info window's purpose is: the story's own (also while there is no window), a
// Zaduzorav request's (never without the window).
bool CMND_IS_NOW_PURPOSE_MAIN(varo::LuaCommandContext* context, uint32_t) {
    const RPG_INFO_PURPOSE* purpose = GetRpgInfoPurpose();
    return context->PushBool(purpose == nullptr || purpose->mainPurpose != 0);
}

bool CMND_IS_NOW_PURPUSE_ZADUZORAV(varo::LuaCommandContext* context, uint32_t) {
    const RPG_INFO_PURPOSE* purpose = GetRpgInfoPurpose();
    return context->PushBool(purpose != nullptr && purpose->zaduzoravPurpose != 0);
}

// While the window shows a Zaduzorav request: whether the guided request's progress is complete.
bool CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS(varo::LuaCommandContext* context, uint32_t) {
    const RPG_INFO_PURPOSE* purpose = GetRpgInfoPurpose();
    CGDDQuestStatus* status = GetQuestStatus();
    if (purpose == nullptr || purpose->zaduzoravPurpose == 0 || status == nullptr) return context->PushBool(false);
    return context->PushBool(status->IsZaduzoravQuestComplete(status->m_Permanent.QuestNaviId.value));
}

// (alternative): the window's purpose text, or its alternative text; false without the window.
bool CMND_GET_PURPOSE_TEXT(varo::LuaCommandContext* context, uint32_t) {
    const RPG_INFO_PURPOSE* purpose = GetRpgInfoPurpose();
    const bool alternative = context->HasMore() && context->GetBool();
    if (purpose == nullptr) return false;
    return context->PushString(alternative ? purpose->alternativeText : purpose->mainText);
}

}  // namespace vesk::cmd_general
