// The general window commands of "funcLuaCommand": a single message, a yes/no question or a number
// selection opened on "general_window_ctrl" from script arguments, the window placed on a layer's
// node, closed on "window_ctrl", and its result read back. The calling screen ("menuObj", its menu
// id) is looked up among the live screens at call time and again when the window calls back, so a
// screen that has gone gets nothing.
#include <cstdint>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/menu/menu_object.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"

namespace vesk::cmd_general {
namespace general_window_cmd_detail {

// The calling screen: "menuObj" holds its menu id; anything else, or a screen that is not live,
// is no owner.
CLuaMenuObject* FindCommandOwner(const varo::LuaCommandContext* context) {
    // The cast turns a missing caller and a caller that is not a Lua screen into the same null.
    return dynamic_cast<CLuaMenuObject*>(GetCallingMenu(context));
}

// The callback token is the screen's menu id, not its address, so CallOwnerBack can look the
// screen up again and never touches one that was destroyed while the window was open. A null token
// means no owner.
void* OwnerToken(const CLuaMenuObject* owner) {
    return owner != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(owner->m_menuId)) : nullptr;
}

// The owner script's function named by the global `nameGlobal` (a string), else `fallback`,
// called with the value when it exists.
void CallOwnerBack(void* token, int32_t value, const char* nameGlobal, const char* fallback) {
    // Undoes the widening in OwnerToken. Id 0 is the token of no owner and is not looked up.
    const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token));
    auto* owner = id != 0 ? dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject(id)) : nullptr;
    if (owner == nullptr) return;
    varo::CObjLua& script = owner->GetLayerScript();
    char name[64];
    const varo::ScriptValue global = script.GetGlobal(nameGlobal);
    // The length test leaves room for the terminator: a name of 63 characters is copied, one of 64
    // is not cut short but replaced by the fallback.
    if (global.type == varo::kScriptString && global.value.s != nullptr && std::strlen(global.value.s) < sizeof name) {
        std::strcpy(name, global.value.s);
    } else {
        std::strcpy(name, fallback);
    }
    // A script that defines no such function is not told; that is no error.
    if (!script.HasFunction(name)) return;
    const varo::ScriptValue argument = CLuaMenuObject::Integer(value);
    script.Call(name, &argument, 1, nullptr, 0);
}

// Close callback shared by the five open commands. The script can redirect it by putting a
// function name into the global; otherwise its own OnGeneralWindowEnter is called.
void OnGeneralWindowEnter(int32_t value, void* token) {
    CallOwnerBack(token, value, "g_general_window_callback", "OnGeneralWindowEnter");
}

// Sent by the number windows only. It takes the same route as the close callback but uses its own
// global and fallback, so a script can handle the two apart.
void OnGeneralWindowNumChange(uint32_t value, void* token) {
    CallOwnerBack(token, static_cast<int32_t>(value), "g_general_window_num_change_cb", "OnGeneralWindowNumChange");
}

// Optional argument k (from 1) when at least k arguments came, else the default.
int32_t IntArg(const varo::LuaCommandContext* context, uint32_t count, uint32_t k, int32_t fallback) {
    // k counts from 1 while the context counts from 0: k = 4 needs a count of at least 4 and reads
    // index 3.
    return count >= k ? context->GetInt(static_cast<int32_t>(k - 1)) : fallback;
}
// Reads the argument as an unsigned number; it serves plain values such as a shown maximum as well
// as hashes.
uint32_t HashArg(const varo::LuaCommandContext* context, uint32_t count, uint32_t k, uint32_t fallback) {
    return count >= k ? context->GetNumber(static_cast<int32_t>(k - 1)) : fallback;
}
float FloatArg(const varo::LuaCommandContext* context, uint32_t count, uint32_t k, float fallback) {
    return count >= k ? context->GetFloat(static_cast<int32_t>(k - 1)) : fallback;
}
bool BoolArg(const varo::LuaCommandContext* context, uint32_t count, uint32_t k, bool fallback) {
    return count >= k ? context->GetBool(static_cast<int32_t>(k - 1)) : fallback;
}

}  // namespace general_window_cmd_detail

using namespace general_window_cmd_detail;

// Arguments: yes/no, text id, value 0; then optionally 4 value 1, 5 time, 6 first focus, 7 back
// result, 8 and 9 values 2 and 3, 10 call back, 11 script byte, 12 background, 13 and 14 position,
// 15 script name, 16 script number, 17 timed, 18 value 4. The caller need not be a live screen;
// without one the window opens with no callback.
bool CMND_GENERAL_WINDOW_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t n = argumentCount;
    if (n < 3) {
        context->PushBool(false);
        return false;
    }
    CLuaMenuObject* owner = FindCommandOwner(context);
    const bool yesNo = context->GetBool(0);
    GENERAL_WINDOW_MSG message;
    GENERAL_WINDOW_HEAD& head = message.head;
    head.textId = context->GetNumber(1);
    head.values[0] = context->GetNumber(2);
    head.values[1] = HashArg(context, n, 4, 0);
    message.time = FloatArg(context, n, 5, 0.0f);
    // Both results are kept as bytes, so only the low 8 bits of the argument survive: 256 becomes
    // 0.
    message.initialFocus = static_cast<uint8_t>(IntArg(context, n, 6, 0));
    message.backResult = static_cast<uint8_t>(IntArg(context, n, 7, 1));
    head.values[2] = HashArg(context, n, 8, 0);
    head.values[3] = HashArg(context, n, 9, 0);
    const bool callBack = BoolArg(context, n, 10, true);
    message.scriptByteA = static_cast<int8_t>(IntArg(context, n, 11, 0));
    const bool background = BoolArg(context, n, 12, false);
    head.posX = FloatArg(context, n, 13, 0.0f);
    head.posY = FloatArg(context, n, 14, 0.0f);
    head.scriptName = HashArg(context, n, 15, 0);
    head.scriptNumber = FloatArg(context, n, 16, 2.0f);
    message.timed = BoolArg(context, n, 17, false);
    head.values[4] = HashArg(context, n, 18, 0);
    // The caller's id travels with the window even when argument 10 turns the callback off.
    head.values[6] = owner != nullptr ? owner->m_menuId : 0;
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    if (window == nullptr) return context->PushBool(false);
    // Without the callback the script has to poll CMND_GET_GENERAL_WINDOW_RESULT for the answer.
    if (owner != nullptr && callBack) {
        head.closeCallback = &OnGeneralWindowEnter;
        head.user = OwnerToken(owner);
    }
    // Opened directly: a waiting window refuses it.
    const bool opened = yesNo ? window->OpenYesNo(message) : window->OpenSingle(message);
    // The background is requested only for a window that did open. The command answers true either
    // way, so true means the open was tried, not that it succeeded.
    if (opened && background) RequestGeneralWindowBackground();
    return true;
}

// Arguments: text id, values 0 to 2, script byte, maximum; then optionally 7 use a shown maximum,
// 8 that maximum or value C, 9 and 10 values A and B, 11 minimum (1 when missing).
bool CMND_GENERAL_NUM_SELECT_WINDOW_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t n = argumentCount;
    if (n < 6) {
        context->PushBool(false);
        return false;
    }
    CLuaMenuObject* owner = FindCommandOwner(context);
    GENERAL_WINDOW_NUM number;
    GENERAL_WINDOW_HEAD& head = number.head;
    head.textId = context->GetNumber(0);
    head.values[0] = context->GetNumber(1);
    head.values[1] = context->GetNumber(2);
    head.values[2] = context->GetNumber(3);
    head.values[6] = owner != nullptr ? owner->m_menuId : 0;
    head.scriptNumber = 2.0f;
    number.scriptByte = static_cast<uint8_t>(context->GetInt(4));
    number.maximum = static_cast<uint32_t>(context->GetInt(5));
    number.useShownMaximum = BoolArg(context, n, 7, false);
    // Argument 7 decides what argument 8 means: after true, 99 becomes the shown maximum and value
    // C keeps its default; after false, or with no argument 7, 99 goes to value C.
    const uint32_t eighth = HashArg(context, n, 8, 0);
    if (number.useShownMaximum) number.shownMaximum = eighth;
    else number.scriptValueC = eighth;
    number.scriptValueA = HashArg(context, n, 9, 0);
    number.scriptValueB = HashArg(context, n, 10, 0);
    number.minimum = static_cast<uint32_t>(IntArg(context, n, 11, 1));
    number.initialResult = 1;
    // Unlike CMND_GENERAL_WINDOW_OPEN there is no argument to switch the callbacks off: any live
    // caller hears of changes and of the close.
    if (owner != nullptr) {
        head.closeCallback = &OnGeneralWindowEnter;
        head.user = OwnerToken(owner);
        number.valueChanged = &OnGeneralWindowNumChange;
    }
    // The request holds the address of the local number, not a copy, so number must be fully
    // filled in before the call and live until it returns.
    GENERAL_WINDOW_REQUEST request;
    request.number = &number;
    request.replace = true;
    OpenGeneralWindow(request);
    return true;
}

// Arguments: yes/no, layer id, layer index, script byte, window node, layer node; then optionally
// 7 background, 8 to 11 a second layer with its index and two nodes, 12 call back, 13 first focus,
// 14 back result, 15 owner menu id, 16 script name, 17 script number. No text id is passed.
bool CMND_GENERAL_WINDOW_OPEN_APPEND(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t n = argumentCount;
    if (n < 6) return false;
    CLuaMenuObject* owner = FindCommandOwner(context);
    // An id that finds no Lua screen leaves the caller as the owner.
    if (n >= 15) {
        // Another screen may own the window (and lend its layers).
        if (auto* other = dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject(context->GetNumber(14)))) owner = other;
    }
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    if (window == nullptr) return context->PushBool(false);
    // An owner is required here, because the layers the window attaches to are looked up on it.
    if (owner == nullptr) return false;
    const bool yesNo = context->GetBool(0);
    GENERAL_WINDOW_MSG message;
    GENERAL_WINDOW_HEAD& head = message.head;
    head.values[6] = owner->m_menuId;
    head.attached1 = owner->FindLayerObject(context->GetNumber(1), static_cast<uint32_t>(context->GetInt(2)));
    message.scriptByteA = static_cast<int8_t>(context->GetInt(3));
    head.windowNode1 = context->GetNumber(4);
    head.attachedNode1 = context->GetNumber(5);
    const bool background = BoolArg(context, n, 7, false);
    const uint32_t layer2 = HashArg(context, n, 8, 0);
    // A missing or zero layer hash leaves the second attachment at its default, though its two
    // node hashes are still written below.
    if (layer2 != 0) head.attached2 = owner->FindLayerObject(layer2, HashArg(context, n, 9, 0));
    head.windowNode2 = HashArg(context, n, 10, 0);
    head.attachedNode2 = HashArg(context, n, 11, 0);
    const bool callBack = BoolArg(context, n, 12, true);
    message.initialFocus = static_cast<uint8_t>(IntArg(context, n, 13, 0));
    message.backResult = static_cast<uint8_t>(IntArg(context, n, 14, 1));
    head.scriptName = HashArg(context, n, 16, 0);
    head.scriptNumber = FloatArg(context, n, 17, 2.0f);
    // The owner is known to exist by now, so argument 12 alone decides.
    if (callBack) {
        head.closeCallback = &OnGeneralWindowEnter;
        head.user = OwnerToken(owner);
    }
    const bool opened = yesNo ? window->OpenYesNo(message) : window->OpenSingle(message);
    if (opened && background) RequestGeneralWindowBackground();
    return true;
}

// Arguments: 1 is not read, 2 text id, 3 to 5 values 0 to 2, 6 script byte, 7 minimum, 8 maximum,
// 9 layer id, 10 window node, 11 layer node; then optionally 12 report without closing and 13 no
// wrap.
bool CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t n = argumentCount;
    if (n < 11) {
        context->PushBool(false);
        return false;
    }
    // This is the menu CMND_GENERAL_WINDOW_CLOSE closes, and the window is opened on it directly,
    // without a request.
    CMenuGeneralWindow* window = GetWindowCtrlMenu();
    if (window == nullptr) return true;  // nothing to open it on
    CLuaMenuObject* owner = FindCommandOwner(context);
    GENERAL_WINDOW_NUM number;
    GENERAL_WINDOW_HEAD& head = number.head;
    head.textId = context->GetNumber(1);
    head.values[0] = context->GetNumber(2);
    head.values[1] = context->GetNumber(3);
    head.values[2] = context->GetNumber(4);
    head.values[6] = owner != nullptr ? owner->m_menuId : 0;
    head.scriptNumber = 2.0f;
    number.scriptByte = static_cast<uint8_t>(context->GetInt(5));
    number.minimum = static_cast<uint32_t>(context->GetInt(6));
    number.maximum = static_cast<uint32_t>(context->GetInt(7));
    number.initialResult = 1;
    number.reportWithoutClosing = BoolArg(context, n, 12, false);
    number.noWrap = BoolArg(context, n, 13, false);
    // Without an owner arguments 9 to 11 go unread, and the window opens unattached and calls
    // nobody back.
    if (owner != nullptr) {
        head.attached1 = owner->FindLayerObject(context->GetNumber(8), 0);
        head.windowNode1 = context->GetNumber(9);
        head.attachedNode1 = context->GetNumber(10);
        head.closeCallback = &OnGeneralWindowEnter;
        head.user = OwnerToken(owner);
        number.valueChanged = &OnGeneralWindowNumChange;
    }
    window->OpenNumSelect(number);
    return true;
}

// Arguments: layer id, button offset, window node, layer node, text id, values 0 to 2, script
// byte, maximum; then optionally 11 to 14 as arguments 7 to 10 of
// CMND_GENERAL_NUM_SELECT_WINDOW_OPEN, and 15 another button offset. The owner is tested before
// the count, so a call without one pushes nothing.
bool CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND_BG_AND_MOVE_BTN_POS_Y(varo::LuaCommandContext* context,
                                                                        uint32_t argumentCount) {
    const uint32_t n = argumentCount;
    CLuaMenuObject* owner = FindCommandOwner(context);
    if (owner == nullptr) return false;
    if (n <= 9) {
        context->PushBool(false);
        return false;
    }
    GENERAL_WINDOW_NUM number;
    GENERAL_WINDOW_HEAD& head = number.head;
    head.attached2 = owner->FindLayerObject(context->GetNumber(0), 0);
    // Argument 15 wins over argument 2 when it is passed: with 10 second and -20 fifteenth, the
    // offset is -20.
    head.buttonOffset = n >= 15 ? context->GetFloat(14) : context->GetFloat(1);
    head.applyButtonOffset = true;
    head.windowNode2 = context->GetNumber(2);
    head.attachedNode2 = context->GetNumber(3);
    head.textId = context->GetNumber(4);
    head.values[0] = context->GetNumber(5);
    head.values[1] = context->GetNumber(6);
    head.values[2] = context->GetNumber(7);
    head.values[6] = owner->m_menuId;
    head.scriptNumber = 2.0f;
    number.scriptByte = static_cast<uint8_t>(context->GetInt(8));
    number.maximum = static_cast<uint32_t>(context->GetInt(9));
    // The same pairing as in CMND_GENERAL_NUM_SELECT_WINDOW_OPEN: argument 11 decides whether 12
    // is the shown maximum or value C.
    number.useShownMaximum = BoolArg(context, n, 11, false);
    const uint32_t twelfth = HashArg(context, n, 12, 0);
    if (number.useShownMaximum) number.shownMaximum = twelfth;
    else number.scriptValueC = twelfth;
    number.scriptValueA = HashArg(context, n, 13, 0);
    number.scriptValueB = HashArg(context, n, 14, 0);
    // Fixed, as this command takes no minimum from the script.
    number.minimum = 1;
    number.initialResult = 1;
    head.closeCallback = &OnGeneralWindowEnter;
    head.user = OwnerToken(owner);
    number.valueChanged = &OnGeneralWindowNumChange;
    GENERAL_WINDOW_REQUEST request;
    request.number = &number;
    request.replace = true;
    OpenGeneralWindow(request);
    return true;
}

bool CMND_GET_GENERAL_WINDOW_RESULT(varo::LuaCommandContext* context, uint32_t) {
    const CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    int32_t result = -1;  // no window menu, or a window still open
    if (window != nullptr && !window->IsWindowOpen()) {
        const uint8_t byte = GetGeneralWindowResult();
        // The stored byte is turned round for the script: 0 gives 1, 1 gives 0, and any other byte
        // gives -1, the same answer as a window still open.
        result = byte == 0 ? 1 : byte == 1 ? 0 : -1;
    }
    return context->PushInt(result);
}

// Arguments: layer id, layer index, the two hashes handed to the alignment, and optionally the id
// of the menu that holds the layer.
bool CMND_GENERAL_WINDOW_SET_POS_LOCATOR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    // An id in argument 5 that finds no menu fails the command; it does not fall back to the
    // caller, as argument 15 of CMND_GENERAL_WINDOW_OPEN_APPEND does.
    varo::CMenuObject* menu = argumentCount >= 5 ? varo::GetMenuObject(context->GetNumber(4)) : FindCommandOwner(context);
    if (menu == nullptr) return false;
    varo::CMenuLayerObject* layer = menu->FindLayerObject(context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    if (layer == nullptr) return false;
    AlignGeneralWindowToLayer(*layer, context->GetNumber(2), context->GetNumber(3));
    return true;
}

// Answers true whenever the window menu exists, without testing whether a window was open on it.
bool CMND_GENERAL_WINDOW_CLOSE(varo::LuaCommandContext*, uint32_t) {
    CMenuGeneralWindow* window = GetWindowCtrlMenu();
    if (window == nullptr) return false;
    window->CloseWindow();  // closed and forgotten: its timers with it
    return true;
}

}  // namespace vesk::cmd_general
