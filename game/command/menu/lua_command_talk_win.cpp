// The talk window commands of "funcLuaCommand": a talk stored on one of the three talk windows
// ("talk_window", "talk_window_wevent", "talk_window_subtitle") for the window's next step to open,
// its closed, opened and choice state read back, and the conversion texts handed to the window's
// layer script. No command waits: scripts poll. A window that is not open is a missing menu.
#include <cstdint>

#include "game/command/general/lua_command_general_handlers.h"
#include "game/menu/windows/menu_talk_win.h"

namespace vesk::cmd_general {
namespace talk_win_cmd_detail {

constexpr float kTalkDefaultDuration = 3.0f;
constexpr float kTalkNoDuration = -1.0f;

enum class TalkWindowKind : uint8_t { kTalk, kEvent, kSubtitle };

CMenuTalkWin* TalkWindowOf(TalkWindowKind kind) {
    switch (kind) {
        case TalkWindowKind::kTalk:
            return GetTalkWindow();
        case TalkWindowKind::kEvent:
            return GetEventTalkWindow();
        case TalkWindowKind::kSubtitle:
            return GetSubtitleWindow();
    }
    return nullptr;
}

// The run commands: the arguments read in sequence as far as they came (see each row), the
// request stored when none is pending. Only the field talk takes a text label and an initial
// choice, only the event talk a talker.
bool RunTalk(varo::LuaCommandContext* context, TalkWindowKind kind) {
    CMenuTalkWin* window = TalkWindowOf(kind);
    if (window == nullptr) return false;
    TALK_WIN_REQUEST request;
    request.textId = 0;
    request.talkerId = 0;
    request.duration = kTalkDefaultDuration;
    request.extraValue = 0.0f;
    request.autoAdvance = 0;
    request.extraFlag = 0;
    request.front = 0;
    bool closeOthers = false;
    if (kind == TalkWindowKind::kTalk) {
        // A number is the text id, a string the label; any other value is left for the next read.
        if (context->IsNumber()) {
            request.textId = context->GetNumber();
        } else if (context->IsString()) {
            request.SetLabel(context->GetString());
        }
    } else if (context->HasMore()) {
        request.textId = context->GetNumber();
    }
    if (context->HasMore()) request.autoAdvance = context->GetBool() ? 1 : 0;
    if (context->HasMore()) request.duration = context->GetFloat();
    if (context->HasMore()) closeOthers = context->GetBool();
    if (kind == TalkWindowKind::kEvent && context->HasMore()) request.talkerId = context->GetNumber();
    if (request.autoAdvance == 0) request.duration = kTalkNoDuration;
    if (!window->Request(request, closeOthers)) return false;
    if (kind == TalkWindowKind::kTalk && context->HasMore()) window->SetInitialChoice(context->GetInt());
    return true;
}

bool IsOpened(varo::LuaCommandContext* context, TalkWindowKind kind) {
    const CMenuTalkWin* window = TalkWindowOf(kind);
    return window != nullptr && context->PushBool(!window->IsClosed());
}

bool IsClosed(varo::LuaCommandContext* context, TalkWindowKind kind) {
    const CMenuTalkWin* window = TalkWindowOf(kind);
    return window != nullptr && context->PushBool(window->IsClosed());
}

// Three optional integers, 0 when absent.
bool AddConvertText(varo::LuaCommandContext* context, uint32_t argumentCount, TalkWindowKind kind) {
    CMenuTalkWin* window = TalkWindowOf(kind);
    if (window == nullptr) return context->PushBool(false);
    const int32_t a = argumentCount >= 1 ? context->GetInt(0) : 0;
    const int32_t b = argumentCount >= 2 ? context->GetInt(1) : 0;
    const int32_t c = argumentCount >= 3 ? context->GetInt(2) : 0;
    return context->PushBool(window->CallAddConvertText(a, b, c));
}

// Slot, tag, text id, noun text and value, read in sequence; a talk without a tag or a text id
// has nothing to convert.
bool AddConvertTextNoun(varo::LuaCommandContext* context, TalkWindowKind kind) {
    CMenuTalkWin* window = TalkWindowOf(kind);
    if (window == nullptr) return false;
    const int32_t slot = context->HasMore() ? context->GetInt() : 0;
    const char* tag = context->HasMore() ? context->GetString() : nullptr;
    const int32_t textId = context->HasMore() ? static_cast<int32_t>(context->GetNumber()) : 0;
    const char* noun = context->HasMore() ? context->GetString() : nullptr;
    const int32_t value = context->HasMore() ? context->GetInt() : 0;
    if (tag == nullptr || textId == 0) return context->PushBool(false);
    return window->CallAddConvertTextNoun(slot, tag, textId, noun != nullptr ? noun : "", value);
}

}  // namespace talk_win_cmd_detail

using talk_win_cmd_detail::TalkWindowKind;

bool CMND_TALK_WIN_TALK_RUN(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::RunTalk(context, TalkWindowKind::kTalk);
}
bool CMND_TALK_WIN_WEVENT_RUN(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::RunTalk(context, TalkWindowKind::kEvent);
}
bool CMND_TALK_WIN_SUBTITLE_RUN(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::RunTalk(context, TalkWindowKind::kSubtitle);
}

bool CMND_TALK_WIN_TALK_IS_OPENED(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::IsOpened(context, TalkWindowKind::kTalk);
}
bool CMND_TALK_WIN_TALK_IS_CLOSED(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::IsClosed(context, TalkWindowKind::kTalk);
}
bool CMND_TALK_WIN_WEVENT_IS_OPENED(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::IsOpened(context, TalkWindowKind::kEvent);
}
bool CMND_TALK_WIN_WEVENT_IS_CLOSED(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::IsClosed(context, TalkWindowKind::kEvent);
}
bool CMND_TALK_WIN_SUBTITLE_IS_OPENED(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::IsOpened(context, TalkWindowKind::kSubtitle);
}
bool CMND_TALK_WIN_SUBTITLE_IS_CLOSED(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::IsClosed(context, TalkWindowKind::kSubtitle);
}

bool CMND_TALK_WIN_TALK_GET_SELECTED_IDX(varo::LuaCommandContext* context, uint32_t) {
    const CMenuTalkWin* window = GetTalkWindow();
    return window != nullptr && context->PushInt(window->GetSelectedIndex());
}
bool CMND_TALK_WIN_TALK_IS_SELECTED(varo::LuaCommandContext* context, uint32_t) {
    const CMenuTalkWin* window = GetTalkWindow();
    return window != nullptr && context->PushBool(window->IsSelected());
}

bool CMND_TALK_WIN_TALK_ADD_CONVERT_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return talk_win_cmd_detail::AddConvertText(context, argumentCount, TalkWindowKind::kTalk);
}
bool CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return talk_win_cmd_detail::AddConvertText(context, argumentCount, TalkWindowKind::kEvent);
}
bool CMND_TALK_WIN_SUBTITLE_ADD_CONVERT_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return talk_win_cmd_detail::AddConvertText(context, argumentCount, TalkWindowKind::kSubtitle);
}

bool CMND_TALK_WIN_TALK_ADD_CONVERT_TEXT_NOUN(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::AddConvertTextNoun(context, TalkWindowKind::kTalk);
}
bool CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT_NOUN(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::AddConvertTextNoun(context, TalkWindowKind::kEvent);
}
bool CMND_TALK_WIN_SUBTITLE_ADD_CONVERT_TEXT_NOUN(varo::LuaCommandContext* context, uint32_t) {
    return talk_win_cmd_detail::AddConvertTextNoun(context, TalkWindowKind::kSubtitle);
}

}  // namespace vesk::cmd_general
