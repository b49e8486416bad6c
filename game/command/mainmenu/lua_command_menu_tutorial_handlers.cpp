// The "funcLuaMenuTutorialCommand" commands: what the tutorial screens' layer scripts read of the
// tutorial they show (its realtime hint or window record, the page textures, the action check and
// the talk) and of the screen's own flags. A script without a tutorial screen behind "menuObj", or
// a tutorial without a record, gets 0 or false.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/command/mainmenu/lua_command_menu_tutorial_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/event/event_talk.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/world/game_world.h"

namespace vesk::cmd_menu_tutorial {
namespace {

using varo::operator""_h;
using RealtimeRecord = GDSTutorialSettingConfig::RealtimeRecord;
using WindowRecord = GDSTutorialSettingConfig::WindowRecord;

// The cast gives null for a screen of another class and also for a null screen, so one null test
// in a caller covers both cases.
CMenuTutorial* CallingTutorial(const varo::LuaCommandContext* context) {
    return dynamic_cast<CMenuTutorial*>(GetCallingMenu(context));
}

// The result is null both without a tutorial screen and for a screen that holds no realtime
// record, so the commands test the record alone.
const RealtimeRecord* CallingRealtimeRecord(const varo::LuaCommandContext* context) {
    CMenuTutorial* screen = CallingTutorial(context);
    return screen != nullptr ? screen->GetRealtimeRecord() : nullptr;
}

const WindowRecord* CallingWindowRecord(const varo::LuaCommandContext* context) {
    CMenuTutorial* screen = CallingTutorial(context);
    return screen != nullptr ? screen->GetWindowRecord() : nullptr;
}

// Without a tutorial screen this is false, so the commands built on it fall back to their normal
// variant.
bool InKeyboardMode(const varo::LuaCommandContext* context) {
    const CMenuTutorial* screen = CallingTutorial(context);
    return screen != nullptr && screen->m_keyboardMode != 0;
}

// The record's keyboard variant in keyboard mode when it has one.
uint32_t PickKeyboard(const varo::LuaCommandContext* context, uint32_t normal, uint32_t keyboard) {
    // A keyboard value of 0 means the record has no variant. With normal 5 and keyboard 9 the
    // result is 9 in keyboard mode and 5 otherwise; with normal 5 and keyboard 0 it is 5 in both
    // modes.
    return InKeyboardMode(context) && keyboard != 0 ? keyboard : normal;
}

}  // namespace

// The realtime record's fields: info id, title, message, keyboard message, then the three
// command ids, the needed count and the display time.
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_RT(varo::LuaCommandContext* context, uint32_t) {
    const RealtimeRecord* record = CallingRealtimeRecord(context);
    // The id is the record's seenFlag field, not one of its hash fields.
    return context->PushUnsigned(record != nullptr ? record->seenFlag : 0);
}

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_RT(varo::LuaCommandContext* context, uint32_t) {
    const RealtimeRecord* record = CallingRealtimeRecord(context);
    return context->PushUnsigned(record != nullptr ? record->hash3 : 0);
}

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_RT(varo::LuaCommandContext* context, uint32_t) {
    const RealtimeRecord* record = CallingRealtimeRecord(context);
    // Only the chosen branch of the conditional runs, so the two hashes are not read through a
    // null record. PickKeyboard looks the screen up again to learn the mode.
    return context->PushUnsigned(record != nullptr ? PickKeyboard(context, record->hash4, record->hash5) : 0);
}

// The window record's hashes: tutorial id, info id, title, message.
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_WIN(varo::LuaCommandContext* context, uint32_t) {
    const WindowRecord* record = CallingWindowRecord(context);
    // Index 1 is the info id; hashes[0] is not pushed by any command here.
    return context->PushUnsigned(record != nullptr ? record->hashes[1] : 0);
}

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_WIN(varo::LuaCommandContext* context, uint32_t) {
    const WindowRecord* record = CallingWindowRecord(context);
    return context->PushUnsigned(record != nullptr ? record->hashes[2] : 0);
}

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_WIN(varo::LuaCommandContext* context, uint32_t) {
    const WindowRecord* record = CallingWindowRecord(context);
    // The normal message is the array's entry 3, while its keyboard variant sits outside the array
    // in hash7.
    return context->PushUnsigned(record != nullptr ? PickKeyboard(context, record->hashes[3], record->hash7) : 0);
}

// Two fixed results, an integer 0 and then a float 0, whatever screen is calling. The answer is
// that of the second push.
bool CMND_MENU_TUTORIAL_GET_POS_INFO(varo::LuaCommandContext* context, uint32_t) {
    context->PushInt(0);
    return context->PushFloat(0.0f);
}

bool CMND_MENU_TUTORIAL_IS_CHECK_ACTION(varo::LuaCommandContext* context, uint32_t) {
    const RealtimeRecord* record = CallingRealtimeRecord(context);
    // A non-zero first value marks a hint that waits for an action. Scripts need this beside the
    // done check, which answers false both for a hint without an action and for one not yet
    // finished.
    return context->PushBool(record != nullptr && record->values[0] != 0);
}

bool CMND_MENU_TUTORIAL_CHECK_ACTION_DONE(varo::LuaCommandContext* context, uint32_t) {
    const RealtimeRecord* record = CallingRealtimeRecord(context);
    const CScnGameWorld* world = GetScnGameWorld();
    // The tests run left to right, so the record and the world are known to exist before they are
    // read. With values[3] at 3 the check fails at a doneCount of 2 and passes from 3 on; a needed
    // count of 0 passes at once.
    const bool done = record != nullptr && record->values[0] != 0 && world != nullptr &&
                      world->GetTutorialQueue().GetActionCheck().doneCount >= static_cast<uint32_t>(record->values[3]);
    return context->PushBool(done);
}

bool CMND_MENU_TUTORIAL_GET_PLAYING_TIME(varo::LuaCommandContext* context, uint32_t) {
    const RealtimeRecord* record = CallingRealtimeRecord(context);
    // The fallback is a float too, so the script gets the same kind of value with or without a
    // record.
    return context->PushFloat(record != nullptr ? record->value9 : 0.0f);
}

bool CMND_MENU_TUTORIAL_GET_TEXPACK_NAME(varo::LuaCommandContext* context, uint32_t) {
    const CMenuTutorial* screen = CallingTutorial(context);
    return context->PushUnsigned(screen != nullptr ? screen->GetTexturePackName() : 0);
}

bool CMND_MENU_TUTORIAL_CHECK_TALK_RUNNING(varo::LuaCommandContext* context, uint32_t) {
    const CScnGameWorld* world = GetScnGameWorld();
    // Both conditions are needed: the queue's action check must have noted a talk, and the event
    // talk must still be in some state other than none. The calling screen plays no part in the
    // answer.
    const bool talking = world != nullptr && world->GetTutorialQueue().GetActionCheck().talked &&
                         GetEventTalk().state != kEventTalkNone;
    return context->PushBool(talking);
}

bool CMND_MENU_TUTORIAL_GET_PAGE_NUM(varo::LuaCommandContext* context, uint32_t) {
    const WindowRecord* record = CallingWindowRecord(context);
    if (record == nullptr) return context->PushInt(0);
    // The same rule as PickKeyboard, applied to page counts: with value5 at 3 and value8 at 0,
    // keyboard mode still reports 3 pages.
    const bool keyboard = InKeyboardMode(context) && record->value8 != 0;
    return context->PushInt(keyboard ? record->value8 : record->value5);
}

bool CMND_MENU_TUTORIAL_GET_PAGE_TEXTURE_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CMenuTutorial* screen = CallingTutorial(context);
    // The page is read as a float and cut toward zero, so 2.9 becomes page 2. It is not range
    // checked here but handed to FindPageTexture as it is.
    const int32_t page = static_cast<int32_t>(context->GetFloat(0));
    return context->PushUnsigned(screen != nullptr ? screen->FindPageTexture(page) : 0);
}

bool CMND_MENU_TUTORIAL_CLEAR_INFO(varo::LuaCommandContext* context, uint32_t) {
    // Without a tutorial screen there is nothing to clear, and the script is still answered true.
    if (CMenuTutorial* screen = CallingTutorial(context)) screen->ClearRecords();
    return true;
}

bool CMND_MENU_TUTORIAL_IS_DRAW_BTN_INFO(varo::LuaCommandContext* context, uint32_t) {
    const CMenuTutorial* screen = CallingTutorial(context);
    // The flag belongs to the screen and not to a record, so it can be read even when the tutorial
    // has no record.
    return context->PushBool(screen != nullptr && screen->m_drawButtonInfo != 0);
}

bool CMND_MENU_TUTORIAL_IS_BACK_BTN_CLOSE(varo::LuaCommandContext* context, uint32_t) {
    const CMenuTutorial* screen = CallingTutorial(context);
    return context->PushBool(screen != nullptr && screen->m_backButtonCloses != 0);
}

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ICON_TYPE(varo::LuaCommandContext* context, uint32_t) {
    // The icon type comes from a free function and not from the calling screen, so no tutorial
    // screen is needed.
    return context->PushInt(GetRealtimeTutorialIconType());
}

bool CMND_MENU_TUTORIAL_GET_CMD_AVOID_TEXT(varo::LuaCommandContext* context, uint32_t) {
    // The script receives the hash of a text's name, not the text. Type b is for keyboard mode;
    // type a also serves when no tutorial screen is calling.
    return context->PushUnsigned(InKeyboardMode(context) ? "sysmes_unit_button_avoid_type_b"_h
                                                         : "sysmes_unit_button_avoid_type_a"_h);
}

bool CMND_MENU_TUTORIAL_GET_TEXT_MODE(varo::LuaCommandContext* context, uint32_t) {
    // 1 means keyboard mode; 0 means any other mode or no tutorial screen.
    return context->PushInt(InKeyboardMode(context) ? 1 : 0);
}

}  // namespace vesk::cmd_menu_tutorial
