// The event commands that show talk windows: the plain, event and subtitle talks driven through
// the window's layer script, the window request of the talk windows, the window attributes the
// next talk takes, and the jump on the chosen answer. A talk holds its track's clock from its
// first call until it ends, so the commands after it keep their distance from the window's end;
// every ending path lets the clock go. A missing menu finishes the talk (1), a missing layer or
// text refuses it (0); the event always goes on. A window whose script cannot say that its talk
// has ended is reported once and taken as ended, so the event never hangs on it.
#include <cmath>
#include <cstdint>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/script_value.h"
#include "engine/menu/menu_object.h"
#include "game/army/army_battle_manager.h"
#include "game/command/event_command_handlers.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_talk_win.h"

namespace vesk::cmd_event {
namespace talk_cmd_detail {
using varo::operator""_h;

constexpr uint32_t kTalkWindowMenu = "talk_window"_h;
constexpr uint32_t kEventTalkMenu = "talk_window_wevent"_h;
constexpr uint32_t kSubtitleMenu = "talk_window_subtitle"_h;
constexpr uint32_t kTalkMotionSet = 0;  // "Default"
constexpr uint32_t kTalkAnimation = 4;  // track 0 opens, track 2 closes
constexpr float kTalkDefaultDuration = 3.0f;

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
        SetTalkWindowsFront(false);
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
        if (player != nullptr && player->m_talkFront != 0) SetTalkWindowsFront(true);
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

// (tag 0, tag 1, ...): the jump to the tag of the answer chosen in "talk_window".
uint8_t CMND_EV_JUMP_TO_TAG_TALK_SEL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const CMenuTalkWin* window = GetTalkWindow();
    EventTrack* track = GetContextTrack(context);
    if (window == nullptr || track == nullptr) return kEventResultDone;
    const int32_t chosen = window->GetSelectedIndex();
    if (chosen >= 0 && static_cast<uint32_t>(chosen) < command.argumentCount)
        JumpToEventTag(*track, GetEventString(command, static_cast<uint32_t>(chosen) + 1));
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
