// The reception desk's talk and choice state, set and read by its layer scripts on the named
// screen "general_reception_menu" (not the calling one): whether the talk has choices and from
// which text, the decided choice, the cancel cursor, the choice switch, the submenu to open next
// and the end of the reception, and the decision notice that runs the choice step at once.
// Without the screen the commands give false. The quest-board counters tell whether their list
// has something to show or something new.
#include <cstdint>

#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/menu/game_screens.h"
#include "game/save/quest_status.h"
#include "game/world/map/map_queries.h"

namespace vesk::cmd_menu {
namespace menu_game_reception_detail {

CMenuGeneralReception* ReceptionScreen() {
    return dynamic_cast<CMenuGeneralReception*>(FindNamedMenu("general_reception_menu"));
}

constexpr int32_t kReceptionScoutList = 2;
constexpr int32_t kReceptionScoutQuestKind = 1;
constexpr uint8_t kReceptionQuestAvailable = 1;

// Whether a counter's list (2: the scout quests, 0: the posted orders, any other: the accepted
// orders) has an entry to show, or with `newOnly` a new one. False (`*ready` false too) without the
// quest status, or the quest table for the scout list.
bool ReceptionListHasEntry(int32_t listKind, bool newOnly, bool* ready) {
    *ready = false;
    CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr) return false;
    if (listKind == kReceptionScoutList) {
        const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        if (quests == nullptr) return false;
        *ready = true;
        const uint32_t count = quests->m_quests.GetCount();
        for (uint32_t i = 0; i < count; ++i) {
            const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
            if (quest == nullptr || quest->kind != kReceptionScoutQuestKind || quest->phaseCount == 0) continue;
            if (status->GetQuestPhase(kReceptionScoutQuestKind, quest->number) != kReceptionQuestAvailable) continue;
            if (newOnly && status->GetQuestNewFlag(kReceptionScoutQuestKind, quest->number) == 0) continue;
            return true;
        }
        return false;
    }
    *ready = true;
    const bool accepted = listKind != 0;
    const VS_QUEST_ZADUZORAV_INFO* slots = accepted ? status->m_Permanent.accept : status->m_Permanent.board;
    for (uint32_t i = 0; i < kZaduzoravListSize; ++i) {
        const VS_QUEST_ZADUZORAV_INFO& slot = slots[i];
        if (slot.orderId.IsNone()) continue;
        if (accepted) {
            // Ready to report: no target to collect, or the count reached.
            if (!slot.info.target_id_crc.IsNone() && slot.info.count < slot.info.need_num) continue;
        } else if (newOnly && !slot.newFlg) {
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace menu_game_reception_detail

using namespace menu_game_reception_detail;

// The NPC the player last talked to (the one-shot value is taken): its id and its character's
// name; 0 when the NPC or its character has no record.
bool CMND_RECEPTION_GET_NOW_NPCINFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 0) return false;
    const auto npcId = static_cast<uint32_t>(TakePropValue("TalkNpcID_JustBefore"));
    const NpcBaseRecord* npc = FindNpcRecord(npcId);
    const CHARA_BASE_INFO* chara = npc != nullptr ? GetCharaBase(npc->charaId) : nullptr;
    if (chara == nullptr) return context->PushInt(0);
    const char* name = chara->nameText != nullptr ? chara->nameText->forms[0] : nullptr;
    if (name == nullptr) name = chara->nameString;
    if (!context->ReserveResults(2)) return false;
    context->PushUnsigned(npcId);
    return context->PushString(name != nullptr ? name : "");
}

// (has choices, text id, count): answers the first argument; with choices and a text id but no
// count it answers false and keeps the choices flag.
bool CMND_RECEPTION_SET_CHOICE_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    const bool hasChoices = context->GetBool(0);
    screen->m_choiceExist = hasChoices;
    if (hasChoices && argumentCount > 1) {
        if (argumentCount < 3) return false;
        screen->m_choiceTextId = context->GetNumber(1);
        screen->m_choiceNum = context->GetInt(2);
    }
    return context->PushBool(hasChoices);
}

// (layer): the script decided on the choice under the cursor. Taken once the talk text has
// characters (or has shown them all) and the desk has the layer; the choice step then runs at
// once, so the decision is stored in this frame.
bool CMND_RECEPTION_CHOICE_DECIDE_NOTIFY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr || !screen->IsTalkTextReady()) return false;
    if (screen->FindLayerObject(context->GetNumber(0), 0) == nullptr) return false;
    screen->m_choiceDecided = true;
    screen->UpdateChoice();
    return true;
}

bool CMND_RECEPTION_GET_CHOICE_INDEX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount == 0 ? ReceptionScreen() : nullptr;
    if (screen == nullptr || !screen->m_choiceDecided || screen->m_choiceIdx < 0) return false;
    return context->PushInt(screen->m_choiceIdx);
}

// (on): the desk's character moves its mouth by itself, or stops; a desk without its character
// still answers true.
bool CMND_RECEPTION_CHANGE_ENABLE_CHARA_AUTO_LIP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->SetHostAutoLip(context->GetBool(0));
    return true;
}

// (action id): whether the desk's character started that action.
bool CMND_RECEPTION_CHARA_SET_ACTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    return context->PushBool(screen->PlayHostAction(context->GetNumber(0)));
}

// (text id, variant = 0): whether the desk's character started the first action chosen by them.
bool CMND_RECEPTION_CHARA_SET_ACTION_FROM_TEXT_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    const int32_t variant = argumentCount >= 2 ? context->GetInt(1) : 0;
    return context->PushBool(screen->PlayHostTextAction(context->GetNumber(0), variant));
}

// (flag): the reception ends; the talk has no choices from now on.
bool CMND_RECEPTION_END_NOTIFY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_endNotified = true;
    screen->m_choiceExist = false;
    screen->m_endArg = context->GetBool(0);
    return true;
}

bool CMND_RECEPTION_SET_SUBMENU_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_subMenuType = static_cast<uint8_t>(context->GetNumber(0));
    return true;
}

bool CMND_RECEPTION_SET_CANCEL_CURSOR_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_cancelCursorIdx = context->GetInt(0);
    return true;
}

bool CMND_RECEPTION_GET_CANCEL_CURSOR_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount == 0 ? ReceptionScreen() : nullptr;
    return screen != nullptr && context->PushInt(screen->m_cancelCursorIdx);
}

bool CMND_RECEPTION_SET_CHOICE_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_choiceOpen = context->GetBool(0);
    return true;
}

bool CMND_RECEPTION_GET_CHOICE_EXIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount == 0 ? ReceptionScreen() : nullptr;
    return screen != nullptr && context->PushBool(screen->m_choiceExist);
}

// (list kind): whether the counter's list has an entry to show.
bool CMND_RECEPTION_ZADUZORAV_CHECK_ENTER_SUBMENU(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    bool ready = false;
    return context->PushBool(ReceptionListHasEntry(context->GetInt(0), false, &ready));
}

// (list kind, choice): the choice's new icon shown when the list has something new, hidden
// otherwise; only while the desk waits for a decision (choice step 3).
bool CMND_RECEPTION_ZADUZORAV_SET_CHOICE_NEWICON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    constexpr int32_t kChoiceStepDecide = 3;
    if (argumentCount < 2) return false;
    bool ready = false;
    const bool isNew = ReceptionListHasEntry(context->GetInt(0), true, &ready);
    CMenuGeneralReception* screen = ReceptionScreen();
    if (!ready || screen == nullptr || screen->m_choiceState != kChoiceStepDecide) return false;
    return context->PushBool(screen->SetChoiceNewIcon(context->GetNumber(1), isNew));
}

}  // namespace vesk::cmd_menu
