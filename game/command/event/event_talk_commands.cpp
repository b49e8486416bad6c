// The event commands that show talk windows: the plain, event and subtitle talks driven through
// the window's layer script, the scripts' own talk whose answer fires their trigger, the window
// request of the talk windows, the window attributes the next talk takes, and the jump on the
// chosen answer. A talk holds its track's clock from its first call until it ends, so the
// commands after it keep their distance from the window's end; every ending path lets the clock
// go. A missing menu finishes the talk (1), a missing layer or text refuses it (0); the event
// always goes on. A window whose script cannot say that its talk has ended is reported once and
// taken as ended, so the event never hangs on it.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/menu/menu_object.h"
#include "game/army/army_battle_manager.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/object/property_values.h"
#include "game/save/game_data_container.h"
#include "game/save/npc_state_lists.h"
#include "game/world/event_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/party_followers.h"
#include "game/world/trigger_scripts.h"

namespace vesk::cmd_event {
namespace talk_cmd_detail {
using varo::operator""_h;

constexpr uint32_t kTalkWindowMenu = "talk_window"_h;
constexpr uint32_t kEventTalkMenu = "talk_window_wevent"_h;
constexpr uint32_t kSubtitleMenu = "talk_window_subtitle"_h;
constexpr uint32_t kTalkMotionSet = 0;  // "Default"
constexpr uint32_t kTalkAnimation = 4;  // track 0 opens, track 2 closes
constexpr float kTalkDefaultDuration = 3.0f;
constexpr uint32_t kTalkChoiceLayer = "talk_window_choice"_h;
constexpr uint32_t kExtraTalkText = "exTalkRun_textId"_h;
constexpr uint32_t kExtraTalkTrigger = "exTalkRun_triggerId"_h;
constexpr uint8_t kTalkSelectTriggerKind = 63;
constexpr uint32_t kTalkSelectedIndex = "talk_selected_idx_result"_h;
constexpr uint8_t kTalkOwnActionIndex = 128;  // this and above: the talk's own end action

struct TalkView {
    CLuaMenuObject* menu = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
};

TalkView FindTalkWindowView(uint32_t menuId) {
    TalkView view;
    view.menu = dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject(menuId));
    if (view.menu != nullptr) view.layer = view.menu->FindLayerObject(menuId, 0);
    return view;
}

// A layer is closed when it is idle and no close is under way; below state 2 it is open or
// opening (and can be asked to close).
bool IsTalkLayerClosed(const varo::CMenuLayerObject& layer) {
    return layer.m_tracks[0].state == varo::MENU_LAYER_TRACK::kIdle && layer.m_closing == 0;
}
bool IsTalkLayerOpenOrOpening(const varo::CMenuLayerObject& layer) {
    const uint8_t state = layer.m_tracks[0].state;
    return state == varo::MENU_LAYER_TRACK::kPlayingIn || state == varo::MENU_LAYER_TRACK::kHeld;
}

bool TalkScriptHas(CLuaMenuObject& menu, const char* name) {
    return menu.HasLayerScript() && menu.GetLayerScript().HasFunction(name);
}

// A layer script call whose result is not read; skipped when the script lacks the function.
void CallTalkScript(CLuaMenuObject& menu, const char* name, const varo::ScriptValue* args, int32_t count) {
    if (TalkScriptHas(menu, name)) menu.CallLayerFunction(name, args, count);
}

// A query: its int result, 0 without the function or a result.
int32_t QueryTalkScript(CLuaMenuObject& menu, const char* name) {
    int32_t value = 0;
    if (!TalkScriptHas(menu, name) || !menu.CallLayerFunctionInt(name, nullptr, 0, &value)) return 0;
    return value;
}

// An end query ("IsTalkEnd", "IsCloseLayerEnd"): a script without it is reported once and the
// talk counts as ended.
bool QueryTalkEnd(CLuaMenuObject& menu, const char* name) {
    if (TalkScriptHas(menu, name)) return QueryTalkScript(menu, name) != 0;
    static uint8_t reported = 0;
    if (reported == 0) {
        varo::ReportBadData({"menu script", varo::kNoDataOffset, name, 0},
                            "a talk window script has no \"%s\"; its talk is taken as ended", name);
        reported = 1;
    }
    return true;
}

varo::ScriptValue TalkTextValue(const char* text) {
    varo::ScriptValue v = varo::ScriptValue::None();
    v.type = varo::kScriptString;
    v.value.s = text;
    return v;
}

void ForceCloseTalkLayers(varo::CMenuObject& menu) {
    for (varo::CMenuLayerObject& layer : menu.m_layers) {
        if (layer.IsInUse()) layer.ForceClose();
    }
}

uint8_t HoldTalk(EventTrack* track, uint8_t result) {
    if (track != nullptr) track->SetHold(result == kEventResultWait);
    return result;
}

bool IsFirstTalkCall(const EventTrack* track) {
    return track == nullptr || track->IsFirstCall();
}

void CountTalk(EventTrack* track) {
    if (track != nullptr) track->CountStep();
}

void ResetTalkWindowAttributes(CEventPlayer* player) {
    if (player == nullptr) return;
    player->m_talkExtraValue = 2.0f;
    player->m_talkExtraFlag = 0;
    player->m_talkFront = 0;
}

float ReadTalkDuration(const EventCommand& command, uint32_t k) {
    const float duration = command.argumentCount >= k ? GetEventFloat(command, k) : kTalkDefaultDuration;
    return duration < 0.0f || std::isnan(duration) ? kTalkDefaultDuration : duration;
}

}  // namespace talk_cmd_detail

using namespace talk_cmd_detail;

// (label, wevent = 0, duration = 3.0, auto-advance = 0, subtitle = 0)
uint8_t CMND_EV_TALK_RUN(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    EventTrack* track = GetContextTrack(context);
    const char* label = GetEventString(command, 1);
    const bool wevent = GetEventInt(command, 2) != 0;
    const float duration = ReadTalkDuration(command, 3);
    int32_t autoAdvance = GetEventInt(command, 4);
    const bool subtitle = GetEventInt(command, 5) != 0;
    uint32_t menuId = kTalkWindowMenu;
    if (wevent && !subtitle) {
        menuId = kEventTalkMenu;
        autoAdvance = 1;
    } else if (subtitle && !wevent) {
        menuId = kSubtitleMenu;
    }
    const TalkView view = FindTalkWindowView(menuId);
    const auto finish = [&]() {
        SetTalkWindowsOnTop(false);
        ResetTalkWindowAttributes(player);
        CountTalk(track);
        return HoldTalk(track, kEventResultDone);
    };
    if (view.menu == nullptr) return finish();
    if (view.layer == nullptr) return HoldTalk(track, kEventResultRefused);
    if (context->skip != 0) {
        CallTalkScript(*view.menu, "Skip", nullptr, 0);
        return HoldTalk(track, kEventResultSkipped);
    }
    CLuaMenuObject& menu = *view.menu;
    varo::CMenuLayerObject& layer = *view.layer;
    if (IsFirstTalkCall(track)) {
        if (label == nullptr) return HoldTalk(track, kEventResultRefused);
        ForceCloseTalkLayers(menu);
        const varo::ScriptValue setup[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(menuId))};
        CallTalkScript(menu, "SetupWindow", setup, 1);
        const varo::ScriptValue text[2] = {CLuaMenuObject::Integer(static_cast<int32_t>(varo::CalcNameHash(label))),
                                           TalkTextValue(label)};
        CallTalkScript(menu, "SetTextId", text, 2);
        const varo::ScriptValue timing[2] = {CLuaMenuObject::Number(duration), CLuaMenuObject::Integer(autoAdvance)};
        CallTalkScript(menu, "SetDuration", timing, 2);
        const float attribute0 = player != nullptr ? player->m_talkExtraValue : 2.0f;
        const int32_t attribute1 = player != nullptr ? player->m_talkExtraFlag : 0;
        const varo::ScriptValue extra[2] = {CLuaMenuObject::Number(attribute0), CLuaMenuObject::Integer(attribute1)};
        CallTalkScript(menu, "SetWinExInfo", extra, 2);
        OpenMenuScreen(menuId, 0);
        if (!wevent) menu.NotifyOpenLayer(layer);  // an event window opens once its texture has loaded
        CallTalkScript(menu, "OpenNotice", nullptr, 0);
        layer.PlayAnimationByIndex(kTalkAnimation, 0, kTalkMotionSet);
        if (player != nullptr && player->m_talkFront != 0) SetTalkWindowsOnTop(true);
        CountTalk(track);
        return HoldTalk(track, kEventResultWait);
    }
    if (menuId == kEventTalkMenu && QueryTalkScript(menu, "IsTextureLoadEnd") != 0 && IsTalkLayerClosed(layer)) {
        menu.NotifyOpenLayer(layer);
        return HoldTalk(track, kEventResultWait);
    }
    if (!QueryTalkEnd(menu, "IsTalkEnd")) return HoldTalk(track, kEventResultWait);
    if (IsTalkLayerOpenOrOpening(layer)) menu.NotifyCloseLayer(layer);
    layer.PlayAnimationByIndex(kTalkAnimation, 2, kTalkMotionSet);
    if (!QueryTalkEnd(menu, "IsCloseLayerEnd")) return HoldTalk(track, kEventResultWait);
    return finish();
}

// (kind, text, timed = 0, duration = 3.0)
uint8_t CMND_EV_WINDOW_RUN(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    EventTrack* track = GetContextTrack(context);
    const int32_t kind = GetEventInt(command, 1);
    CMenuTalkWin* window = nullptr;
    if (kind == 0) window = GetTalkWindow();
    if (kind == 1) window = GetEventTalkWindow();
    if (kind == 2) window = GetSubtitleWindow();
    if (window == nullptr) return kEventResultRefused;
    const auto finish = [&]() {
        ResetTalkWindowAttributes(player);
        CountTalk(track);
        return HoldTalk(track, kEventResultDone);
    };
    if (IsFirstTalkCall(track)) {
        if (context->skip != 0 && GetArmyBattleManager().IsBattleRunning()) return finish();
        const char* text = GetEventString(command, 2);
        if (text == nullptr) return HoldTalk(track, kEventResultRefused);  // a number or nothing: no text
        if (window->IsPending()) return HoldTalk(track, kEventResultRefused);
        const int32_t timed = GetEventInt(command, 3);
        TALK_WIN_REQUEST request;
        request.SetLabel(text);
        request.textId = 0;
        request.talkerId = 0;
        request.duration = timed != 0 ? ReadTalkDuration(command, 4) : -1.0f;
        request.extraValue = player != nullptr ? player->m_talkExtraValue : 2.0f;
        request.autoAdvance = kind == 1 ? 1 : (timed != 0 ? 1 : 0);
        request.extraFlag = player != nullptr ? player->m_talkExtraFlag : 0;
        request.front = player != nullptr ? player->m_talkFront : 0;
        window->Request(request, false);  // opened by the window's next step
        CountTalk(track);
        ResetTalkWindowAttributes(player);
        return HoldTalk(track, kEventResultWait);
    }
    if (context->skip != 0) {
        window->RequestSkip();
        return HoldTalk(track, kEventResultSkipped);
    }
    if (window->IsPending() || !window->IsClosed()) return HoldTalk(track, kEventResultWait);
    return finish();
}

// (attribute, value): one attribute for the next talk window.
uint8_t CMND_EV_WIN_ATTR(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr) return kEventResultDone;
    switch (static_cast<uint8_t>(GetEventInt(command, 1))) {
        case 0:
            player->m_talkExtraValue = GetEventFloat(command, 2);
            break;
        case 1:
            player->m_talkExtraFlag = (GetEventInt(command, 2) & 0xFF) == 0 ? 1 : 0;
            break;
        case 2:
            player->m_talkFront = GetEventInt(command, 2) != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    return kEventResultDone;
}

namespace talk_cmd_detail {
// The controlled member's in-talk mark, set while an event talks with the player.
void SetPlayerInTalk(bool on) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    if (MapObject* player = world->GetMapObjects().FindMapObjectByHandle(world->GetControlledPartySlot().objectHandle))
        player->inTalk = on ? 1 : 0;
}

// The talk window set up with `text` for the player; ShowTalkWindowText then opens it on its
// layer with its notice started and the command waits for the answer (refused without the layer).
void SetUpTalkWindowText(CMenuTalkWin& window, uint32_t text) {
    const varo::ScriptValue setup[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(kTalkWindowMenu))};
    CallTalkScript(window, "SetupWindow", setup, 1);
    const varo::ScriptValue id[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(text))};
    CallTalkScript(window, "SetTextId", id, 1);
}
// The player is marked as talking, then the window shows the text set up before.
uint8_t ShowTalkWindowText(EventTrack* track, CMenuTalkWin& window, varo::CMenuLayerObject* layer) {
    SetPlayerInTalk(true);
    if (layer == nullptr) return HoldTalk(track, kEventResultRefused);
    OpenMenuScreen(kTalkWindowMenu, 0);
    window.NotifyOpenLayer(*layer);
    CallTalkScript(window, "OpenNotice", nullptr, 0);
    return HoldTalk(track, kEventResultWait);
}
uint8_t OpenTalkWindowText(EventTrack* track, CMenuTalkWin& window, varo::CMenuLayerObject* layer, uint32_t text) {
    SetUpTalkWindowText(window, text);
    return ShowTalkWindowText(track, window, layer);
}
}  // namespace talk_cmd_detail

// The scripts' talk: its text and the trigger its answer fires were stored under
// "exTalkRun_textId" and "exTalkRun_triggerId". A chosen answer i fires trigger kind 63 with
// "sel_i"; the window then goes on to its next text.
uint8_t CMND_EV_EXTRA_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    if (GetNpcController() == nullptr) return kEventResultRefused;
    CMenuTalkWin* window = GetTalkWindow();
    if (window == nullptr) return HoldTalk(track, kEventResultDone);
    varo::CMenuLayerObject* layer = window->FindLayerObject(kTalkWindowMenu, 0);
    if (IsFirstTalkCall(track)) {
        ForceCloseTalkLayers(*window);
        const uint32_t text =
            PropertyValues::Get(kExtraTalkText) != nullptr ? static_cast<uint32_t>(PropertyValues::GetInt(kExtraTalkText)) : 0;
        if (text == 0) return HoldTalk(track, kEventResultRefused);
        return OpenTalkWindowText(track, *window, layer, text);
    }
    const varo::CMenuLayerObject* choices = window->FindLayerObject(kTalkChoiceLayer, 0);
    if (choices != nullptr && !IsTalkLayerClosed(*choices)) return HoldTalk(track, kEventResultWait);
    if (window->IsDecided()) {
        window->ClearDecided();
        const PROPERTY_VALUE* trigger = PropertyValues::Get(kExtraTalkTrigger);
        CScnGameWorld* world = GetScnGameWorld();
        if (trigger == nullptr || world == nullptr) return HoldTalk(track, kEventResultRefused);
        char answer[16];
        std::snprintf(answer, sizeof answer, "sel_%d", static_cast<int>(window->GetDecidedIndex()));
        QueueTriggerCommand(*world, kTalkSelectTriggerKind, static_cast<uint32_t>(PropertyValues::GetInt(kExtraTalkTrigger)),
                            varo::CalcNameHash(answer));
        const varo::ScriptValue next[1] = {CLuaMenuObject::Integer(0)};
        CallTalkScript(*window, "SetNextText", next, 1);
    }
    if (layer == nullptr) return HoldTalk(track, kEventResultRefused);
    if (!QueryTalkEnd(*window, "IsTalkEnd")) return HoldTalk(track, kEventResultWait);
    if (IsTalkLayerOpenOrOpening(*layer)) window->NotifyCloseLayer(*layer);
    if (!QueryTalkEnd(*window, "IsCloseLayerEnd")) return HoldTalk(track, kEventResultWait);
    SetPlayerInTalk(false);
    return HoldTalk(track, kEventResultDone);
}

// (duration = 3.0): the talk the field queued as its current event request, shown in the event
// talk window; its id is the window's text. The window opens once its script notices the talk
// is ready, and the command ends when the script says the talk is over.
uint8_t CMND_EV_LIVE_TALK_RUN(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventTrack* track = GetContextTrack(context);
    const TalkView view = FindTalkWindowView(kEventTalkMenu);
    if (view.menu == nullptr) {
        CountTalk(track);
        return HoldTalk(track, kEventResultDone);
    }
    CLuaMenuObject& menu = *view.menu;
    if (context != nullptr && context->skip != 0) {
        CallTalkScript(menu, "Skip", nullptr, 0);
        return HoldTalk(track, kEventResultSkipped);
    }
    if (IsFirstTalkCall(track)) {
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return HoldTalk(track, kEventResultRefused);
        EventRequestQueue& queue = world->GetEventRequests();
        const uint32_t handle = queue.current;
        const uint32_t slot = handle & 0xFFFFu;
        if (handle == 0 || slot >= EventRequestQueue::kSlotCount || queue.requests[slot].handle != handle)
            return HoldTalk(track, kEventResultRefused);
        const varo::ScriptValue text[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(queue.requests[slot].id))};
        CallTalkScript(menu, "SetTextId", text, 1);
        const varo::ScriptValue duration[1] = {CLuaMenuObject::Number(ReadTalkDuration(command, 1))};
        CallTalkScript(menu, "SetWEventDuration", duration, 1);
        CallTalkScript(menu, "StartNotice", nullptr, 0);
        OpenMenuScreen(kEventTalkMenu, 0);
        CountTalk(track);
        return HoldTalk(track, kEventResultWait);
    }
    if (view.layer == nullptr) return HoldTalk(track, kEventResultRefused);
    const bool noticed = QueryTalkScript(menu, "OpenNotice") != 0;
    const bool ended = QueryTalkEnd(menu, "IsEnd");
    if (noticed && IsTalkLayerClosed(*view.layer)) {
        menu.NotifyOpenLayer(*view.layer);
        return HoldTalk(track, kEventResultWait);
    }
    if (!ended) return HoldTalk(track, kEventResultWait);
    CountTalk(track);
    return HoldTalk(track, kEventResultDone);
}

namespace talk_cmd_detail {
// The current talk of the NPC the field talks with (the NPC controller's current talk NPC).
const CURRENT_NPC_TALK* FindPartnerTalk() {
    CCharaNpcController* npcs = GetNpcController();
    GameDataTableSet* data = GetGameDataContainer();
    if (npcs == nullptr || data == nullptr) return nullptr;
    return FindCurrentNpcTalk(data->npcLists, npcs->GetCurrentTalkNpcId());
}

const GDSNpcTalkConfig* ReadyNpcTalkTable() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSNpcTalkConfig* table = root != nullptr ? root->GetTable<GDSNpcTalkConfig>(GameDataSlot::NpcTalkConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}
}  // namespace talk_cmd_detail

// What the last NPC talk leads to: the end action of the answer chosen in it (its row number was
// left under "talk_selected_idx_result", taken away here), else the talk's own end action. The
// action is a condition whose predicates act.
uint8_t CMND_EV_TALK_END_ACT_COMD(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    const CURRENT_NPC_TALK* talk = FindPartnerTalk();
    if (talk == nullptr || talk->talk == nullptr) return kEventResultRefused;
    const TalkLine* row = talk->talk;
    if (PropertyValues::Get(kTalkSelectedIndex) != nullptr) {
        const uint8_t chosen = static_cast<uint8_t>(PropertyValues::GetInt(kTalkSelectedIndex) & 0xFF);
        PropertyValues::Remove(kTalkSelectedIndex);
        if (chosen < kTalkOwnActionIndex) {
            const GDSNpcTalkConfig* table = ReadyNpcTalkTable();
            row = table != nullptr && talk->info != nullptr && chosen < talk->info->count
                      ? table->GetTalkLine(talk->info, chosen)
                      : nullptr;
            if (row == nullptr) return kEventResultDone;
        }
    }
    if (row->secondCondition != nullptr) EvaluateCondition(row->secondCondition);
    return kEventResultDone;
}

// (tag 0, tag 1, ...): the jump to the tag of the answer chosen in "talk_window".
uint8_t CMND_EV_JUMP_TO_TAG_TALK_SEL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const CMenuTalkWin* window = GetTalkWindow();
    EventTrack* track = GetContextTrack(context);
    if (window == nullptr || track == nullptr) return kEventResultDone;
    const int32_t chosen = window->GetDecidedIndex();
    if (chosen >= 0 && static_cast<uint32_t>(chosen) < command.argumentCount)
        JumpToEventTag(*track, GetEventString(command, static_cast<uint32_t>(chosen) + 1));
    return kEventResultDone;
}

namespace talk_cmd_detail {
constexpr uint32_t kTalkNpcJustBefore = "TalkNpcID_JustBefore"_h;

// Talk types (a row's second byte, the type its talk icon shows) whose rows show no text of their
// own: the NPC still becomes the one talked with.
bool IsSilentTalkType(uint8_t type) {
    return (type >= 7 && type <= 11) || type == 16;
}

// A talk row's reaction: the motion the NPC plays while it speaks (the row's name hash) when the
// window's script asks for the row's variant (its signed value), through the NPC's talk motion.
void SetNpcTalkReaction(CCharaNpcController& npcs, uint32_t npcId, const TalkLine& row) {
    npcs.SetNpcTalkMotion(npcId, static_cast<uint32_t>(row.value7), row.secondNameHash);
}

// In the labyrinth dungeon an NPC of the dungeon's NPC table (its orb requirements) asks a fee
// scaled by the floor: the window's "VALUE1" shows it and the choice tag is filled in.
void AddDungeonFeeTexts(CMenuTalkWin& window, uint32_t npcId) {
    if (!IsLabyrinthDungeon()) return;
    const GDSRandomDungeonEnvConfig* env =
        LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    const RandomDungeonOrbRequirement* npc = env != nullptr ? env->FindOrbRequirement(npcId) : nullptr;
    if (npc == nullptr) return;
    window.CallAddConvertText(static_cast<int32_t>("VALUE1"_h), GetMomodamaThreshold(npc->count), 0);
    window.CallAddConvertText(static_cast<int32_t>("SEL0001/0/1"_h), static_cast<int32_t>("<SEL0001/0/1>"_h), 0);
}

// The talk partner the field holds: the id of the NPC or party member the player addressed.
uint32_t CurrentTalkPartnerId() {
    const CCharaNpcController* npcs = GetNpcController();
    return npcs != nullptr ? npcs->GetCurrentTalkNpcId() : 0;
}

// The field object of the controlled member (the first party slot when none is controlled).
uint32_t ControlledMemberHandle() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetControlledPartySlot().objectHandle : 0;
}

// The window closes once its talk has ended: 2 while either the talk or the close is not done.
// Without the main layer the talk is refused.
uint8_t WaitTalkWindowClosed(CMenuTalkWin& window, varo::CMenuLayerObject* layer, EventTrack* track,
                             const char* closeQuery) {
    if (layer == nullptr) return HoldTalk(track, kEventResultRefused);
    if (!QueryTalkEnd(window, "IsTalkEnd")) return HoldTalk(track, kEventResultWait);
    if (IsTalkLayerOpenOrOpening(*layer)) window.NotifyCloseLayer(*layer);
    if (!QueryTalkEnd(window, closeQuery)) return HoldTalk(track, kEventResultWait);
    return kEventResultDone;
}

// The chosen answer of an NPC talk: its text follows in the window, and its row number is left
// for the talk's end action.
void TakeNpcTalkAnswer(CMenuTalkWin& window, const CURRENT_NPC_TALK* talk, CCharaNpcController& npcs, uint32_t npcId) {
    const int32_t chosen = window.GetDecidedIndex();
    const GDSNpcTalkConfig* table = ReadyNpcTalkTable();
    if (talk == nullptr || talk->info == nullptr || table == nullptr || chosen < 0 || chosen > 0xFF) return;
    uint32_t row = 0;
    const TalkLine* answer = table->FindNextTalkLine(talk->info, talk->number, static_cast<uint8_t>(chosen), &row);
    if (answer == nullptr) return;
    uint32_t next = answer->textId;
    if (next == 0) {
        const TalkIdRecord* variant = GDSNpcBaseTalkConfig::PickTalkText(*answer);
        next = variant != nullptr ? variant->textId : 0;
    }
    const varo::ScriptValue text[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(next))};
    CallTalkScript(window, "SetNextText", text, 1);
    SetNpcTalkReaction(npcs, npcId, *answer);
    PropertyValues::Put(kTalkSelectedIndex, 0, varo::ParamValue::Int(static_cast<int32_t>(row)));
}
}  // namespace talk_cmd_detail

// The talk with the NPC the player addressed, in "talk_window": the NPC turns to the talking
// member while its text shows; a chosen answer's text follows and its row is left for
// CMND_EV_TALK_END_ACT_COMD. The NPC's id stays under "TalkNpcID_JustBefore".
uint8_t CMND_EV_NPC_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    CCharaNpcController* npcs = GetNpcController();
    if (npcs == nullptr) return kEventResultRefused;
    if (track != nullptr) track->SetHold(true);
    const uint32_t npcId = CurrentTalkPartnerId();
    PropertyValues::Put(kTalkNpcJustBefore, 0, varo::ParamValue::UInt(npcId));
    CMenuTalkWin* window = GetTalkWindow();
    if (window == nullptr) return HoldTalk(track, kEventResultDone);
    varo::CMenuLayerObject* layer = window->FindLayerObject(kTalkWindowMenu, 0);
    const CURRENT_NPC_TALK* talk = FindPartnerTalk();
    if (IsFirstTalkCall(track)) {
        ForceCloseTalkLayers(*window);
        if (talk == nullptr || talk->talk == nullptr) return HoldTalk(track, kEventResultRefused);
        const uint32_t text = GetCurrentNpcTalkTextId(talk);
        if (text == 0) {
            if (IsSilentTalkType(talk->talk->value2)) npcs->SetTalkNpc(npcId);
            return HoldTalk(track, kEventResultRefused);
        }
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* member =
            world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(ControlledMemberHandle()) : nullptr;
        NpcTalkInfo toward;
        toward.targetId = member != nullptr ? member->handle : 0;
        npcs->BeginNpcTalk(npcId, toward);
        SetUpTalkWindowText(*window, text);
        AddDungeonFeeTexts(*window, npcId);
        SetNpcTalkReaction(*npcs, npcId, *talk->talk);
        return ShowTalkWindowText(track, *window, layer);
    }
    const varo::CMenuLayerObject* choices = window->FindLayerObject(kTalkChoiceLayer, 0);
    if (choices != nullptr && !IsTalkLayerClosed(*choices)) return HoldTalk(track, kEventResultWait);
    // The window does not run this talk's step (the command drives its script), so the decision
    // is read as the choice list left it.
    if (window->IsDecided()) {
        TakeNpcTalkAnswer(*window, talk, *npcs, npcId);
        window->ClearDecided();
    }
    const uint8_t closed = WaitTalkWindowClosed(*window, layer, track, "IsCloseLayerEnd");
    if (closed != kEventResultDone) return closed;
    SetPlayerInTalk(false);
    return HoldTalk(track, kEventResultDone);
}

// The talk with the party member the player addressed, in "talk_window": the member's current
// talk text, the member turned to the controlled member until the window has closed.
uint8_t CMND_EV_PARTY_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    if (track != nullptr) track->SetHold(true);
    CMenuTalkWin* window = GetTalkWindow();
    if (window == nullptr) return HoldTalk(track, kEventResultDone);
    varo::CMenuLayerObject* layer = window->FindLayerObject(kTalkWindowMenu, 0);
    const uint32_t memberId = CurrentTalkPartnerId();
    CScnGameWorld* world = GetScnGameWorld();
    if (IsFirstTalkCall(track)) {
        GameDataTableSet* data = GetGameDataContainer();
        // A member whose field slot is marked speaks the play data's special party text.
        const FieldPartyMember* member = world != nullptr ? world->GetFieldParty().FindMemberById(memberId) : nullptr;
        bool special = false;
        for (uint32_t i = 0; member != nullptr && i < kFieldPartySlotCount && !special; ++i) {
            const FieldPartySlot& slot = world->GetFieldPartySlot(i);
            special = slot.objectHandle == member->objectHandle && slot.specialText != 0;
        }
        const uint32_t text = data == nullptr ? 0
                              : special       ? data->playData.m_specialPartyTalkText
                                              : GetCurrentNpcTalkTextId(FindCurrentNpcTalk(data->npcLists, memberId));
        if (text == 0) return HoldTalk(track, kEventResultRefused);
        const varo::ScriptValue id[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(text))};
        CallTalkScript(*window, "SetTextId", id, 1);
        CallTalkScript(*window, "CloseEnd", nullptr, 0);
        if (world != nullptr) world->GetFieldParty().RequestTalkStart(memberId, ControlledMemberHandle());
        if (layer == nullptr) return HoldTalk(track, kEventResultRefused);
        OpenMenuScreen(kTalkWindowMenu, 0);
        if (IsTalkLayerClosed(*layer)) {
            window->NotifyOpenLayer(*layer);
            CallTalkScript(*window, "OpenNotice", nullptr, 0);
        }
        return HoldTalk(track, kEventResultWait);
    }
    const uint8_t closed = WaitTalkWindowClosed(*window, layer, track, "IsCloseEnd");
    if (closed != kEventResultDone) return closed;
    if (world != nullptr) world->GetFieldParty().RequestTalkEnd(memberId);
    return HoldTalk(track, kEventResultDone);
}

}  // namespace vesk::cmd_event
