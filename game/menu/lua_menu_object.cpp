// The script-driven screen's group scripts, its main layer script and the calls into them.
#include "game/menu/lua_menu_object.h"

#include <cstdio>

#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/registered_resource.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/text/menu_text_variables.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/limit_config.h"
#include "game/data/loaded_table.h"
#include "game/menu/menu_controller.h"
#include "game/system/script_command_sets.h"

namespace vesk {
namespace lua_menu_object_detail {

// Runs a menu screen whose behaviour comes from Lua: one script for the menu itself and one for
// each layer group that has one. OnInit asks for the chunks, returns false until they have arrived
// or failed, then starts them and runs their own "OnInit". After that, layer events go to the
// scripts of the open groups, while input, focus and list events go to the one script
// CurrentScript picks. For some events the script's answer decides whether the base class still
// acts. Term gives back the scripts, the callback timer and the text file, so the object can serve
// another screen.
void RegisterGeneralCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
}
// WithState takes a function of the Lua state alone, so each command set has a small wrapper that
// fixes which set is meant.
void RegisterMenuCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kMenu);
}


// Whether a function's result says yes.
bool IsNonZero(const varo::ScriptValue& value) {
    switch (value.type) {
        case varo::kScriptInt:
            return value.value.i != 0;
        case varo::kScriptUnsigned:
            return value.value.u != 0;
        case varo::kScriptFloat:
            // Judged after conversion to an integer, so 0.5 counts as no and 1.5 as yes.
            return varo::TruncToI32(value.value.f) != 0;
        // Only the first element is looked at, as a 32-bit integer: {0, 5} is a no, and so is an
        // empty array.
        case varo::kScriptArray: {
            const auto* first = static_cast<const int32_t*>(value.value.p);
            return value.count > 0 && first != nullptr && *first != 0;
        }
        // The text itself is not read: an empty string or "0" still counts as yes.
        case varo::kScriptString:
        case varo::kScriptPointer:
            return value.value.p != nullptr;
        default:
            return false;
    }
}

// A result read as an integer; false for a value of no number.
bool AsInt(const varo::ScriptValue& value, int32_t* out) {
    switch (value.type) {
        case varo::kScriptInt: *out = value.value.i; return true;
        // The bits are kept, so a hash survives the trip while 0xFFFFFFFF reads as -1.
        case varo::kScriptUnsigned: *out = static_cast<int32_t>(value.value.u); return true;
        case varo::kScriptFloat: *out = varo::TruncToI32(value.value.f); return true;
        case varo::kScriptArray: {
            const auto* first = static_cast<const int32_t*>(value.value.p);
            // An array without a first element is no number; `out` keeps the caller's value, as in
            // the other false cases.
            if (value.count == 0 || first == nullptr) return false;
            *out = *first;
            return true;
        }
        default: return false;
    }
}

constexpr uint32_t kCommonGroupHash = varo::ConstCrc32("common");

// The name of the menu data's layer group of that hash, or null.
const char* GroupName(const varo::CResMenuData* data, uint32_t groupHash) {
    // The data is tested in the loop condition, so missing or unloaded data falls through to null
    // just as an unknown hash does.
    for (uint32_t g = 0; data != nullptr && data->IsLoaded() && g < data->GetLayerGroupCount(); ++g) {
        const varo::MENU_LAYER_GROUP* group = data->GetLayerGroup(static_cast<int32_t>(g));
        if (group != nullptr && group->nameHash == groupHash) return group->name;
    }
    return nullptr;
}

}  // namespace lua_menu_object_detail

void CLuaMenuObject::Term() {
    // m_timerFree is 0 while a timer is running. It is ended here so that it does not fire for a
    // screen that is being taken down.
    if (m_timerFree == 0) EndMenuTimerNow(m_callbackTimer);
    m_callbackTimer = kInvalidTimerHandle;
    m_timerCallback = nullptr;
    m_timerFree = 1;
    m_preload = 0;
    m_setupDeferred = 0;
    m_requestMark = 0;
    for (uint32_t i = 0; i < m_groupScriptCount; ++i) {
        m_groupScripts[i].script.Release();  // runs "FinalizeMenu" when the script defines it
        m_groupScripts[i].groupHash = 0;
        m_groupScripts[i].started = 0;
        m_groupScripts[i].failed = 0;
    }
    m_groupScriptCount = 0;
    // Lets the next OnInit ask for the group scripts again; left at 1, a reused object would start
    // without them.
    m_scriptsRequested = 0;
    m_layerScript.Release();
    m_menuScriptState = kMenuScriptNone;
    ReleaseTextResource();
}

bool CLuaMenuObject::BindTextResource(const char* path, uint8_t areaId) {
    // A screen holds one text file at a time. Its menu id must be set already, because it becomes
    // the resource's name hash.
    if (m_menuId == 0 || m_textRequested != 0 || path == nullptr || path[0] == '\0') return false;
    if (!varo::FileExists(path)) return false;
    m_textResource.SetNameHash(m_menuId);
    m_textResource.SetLoadCallback(varo::CResText::GetLoadCallback());
    if (!varo::AcquireResource(areaId, &m_textResource, path)) return false;
    // Set only once the resource is acquired, so a failed attempt leaves the screen free to try
    // another file and gives Term nothing to release.
    m_textRequested = 1;
    return true;
}

void CLuaMenuObject::ReleaseTextResource() {
    if (m_textRequested == 0) return;
    // A load still on its way would deliver into a screen that is going: it ends here.
    if (!m_textResource.IsLoadDone() && m_textResource.GetLoadHandle() != 0) {
        // A pending load is known in two places: the file queue, cancelled by load handle, and the
        // resource load manager, where it is removed by name hash.
        varo::CResLoadManager::GetFiles().Cancel(m_textResource.GetLoadHandle());
        if (varo::CResLoadManager* loads = varo::CResLoadManager::GetCurrent())
            loads->Remove(m_textResource.GetNameHash(), true);
        // After the cancel nothing will report this load as finished, so it is marked done by
        // hand.
        m_textResource.SetLoadDone();
    }
    varo::ReleaseResourceReference(&m_textResource);
    // The next screen this object becomes may ask for its own text file.
    m_textResource.SetLoadDone(false);
    m_textRequested = 0;
}

const varo::CResText* CLuaMenuObject::GetTextResource() const {
    // Null while the file is still loading and also when it failed, so FindMenuText then falls
    // back to the run-time texts.
    return m_textRequested != 0 && m_textResource.IsLoaded() ? &m_textResource : nullptr;
}

const char* CLuaMenuObject::FindMenuText(uint32_t textId, uint32_t index) const {
    // The screen's own file comes first. Run-time texts are tried only for index 0, since they are
    // looked up by id alone.
    const varo::CResText* table = GetTextResource();
    const char* text = table != nullptr ? table->FindText(textId, index) : nullptr;
    // A text a screen composed at run time is found by its variable's name from any screen.
    if (text == nullptr && index == 0) text = varo::FindMenuTextVariableText(textId);
    return text;
}

void CLuaMenuObject::Step() {
    if (!IsRunning()) return;
    // The menu's own script is stepped here directly, even while a group's script is the current
    // one. PostStep, in contrast, goes to group scripts alone.
    if (m_layerScript.GetScript() != nullptr && m_layerScript.HasFunction("Step"))
        m_layerScript.Call("Step", nullptr, 0, nullptr, 0);
    CallGroupScripts("Step", nullptr, 0);
}

void CLuaMenuObject::PostStep() {
    if (IsRunning()) CallGroupScripts("PostStep", nullptr, 0);
    // The base class gets its turn even when the screen is not running.
    varo::CMenuObject::PostStep();
}

bool CLuaMenuObject::IsGroupOpen(uint32_t groupHash) const {
    // The "common" group counts as open whichever group is on top. Hash 0 is refused first, so an
    // unset top group does not match it.
    return groupHash != 0 && (groupHash == GetTopGroup() || groupHash == lua_menu_object_detail::kCommonGroupHash);
}

void CLuaMenuObject::CallGroupScriptsWhere(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                           bool all) {
    const varo::CResMenuData* data = GetMenuData();
    if (name == nullptr || data == nullptr || !data->IsLoaded()) return;
    // Scripts are called in the order of the menu data's groups, not in the order they were
    // opened.
    for (uint32_t g = 0; g < data->GetLayerGroupCount(); ++g) {
        const varo::MENU_LAYER_GROUP* group = data->GetLayerGroup(static_cast<int32_t>(g));
        // Openness is tested just before each call, so when one script changes the top group, the
        // groups after it are judged by the new state.
        if (group == nullptr || (!all && !IsGroupOpen(group->nameHash))) continue;
        // A script may close the screen's groups; the entry is looked up again for each group.
        MENU_LUA_INFO* entry = GetLayerLua(group->nameHash);
        if (entry == nullptr || entry->started == 0 || !entry->script.HasFunction(name)) continue;
        entry->script.Call(name, args, argCount, nullptr, 0);
    }
}

// True says nothing about whether a script defined or ran the function.
bool CLuaMenuObject::CallGroupScripts(const char* name, const varo::ScriptValue* args, int32_t argCount) {
    CallGroupScriptsWhere(name, args, argCount, false);
    return true;
}

bool CLuaMenuObject::CallAllGroupScripts(const char* name, const varo::ScriptValue* args, int32_t argCount) {
    CallGroupScriptsWhere(name, args, argCount, true);
    return true;
}

// Unlike CallLayerFunction this does not fall back to the menu's own script. True means the top
// group has a script entry, even if that script failed to start or lacks the function.
bool CLuaMenuObject::CallScriptFunction(const char* name, const varo::ScriptValue* args, int32_t argCount) {
    MENU_LUA_INFO* entry = GetLayerLua(GetTopGroup());
    if (entry == nullptr) return false;
    if (name != nullptr && entry->started != 0 && entry->script.HasFunction(name))
        entry->script.Call(name, args, argCount, nullptr, 0);
    return true;
}

MENU_LUA_INFO* CLuaMenuObject::GetLayerLua(uint32_t groupHash) {
    // Casting const away is valid because this overload is called on a non-const object.
    return const_cast<MENU_LUA_INFO*>(static_cast<const CLuaMenuObject*>(this)->GetLayerLua(groupHash));
}

const MENU_LUA_INFO* CLuaMenuObject::GetLayerLua(uint32_t groupHash) const {
    for (uint32_t i = 0; groupHash != 0 && i < m_groupScriptCount; ++i) {
        if (m_groupScripts[i].groupHash == groupHash) return &m_groupScripts[i];
    }
    return nullptr;
}

bool CLuaMenuObject::IsLimited(uint32_t id) {
    const auto* limits = LoadedGameTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    // An id is limited when CheckLimit turns it down; without the table nothing is limited.
    return limits != nullptr && !limits->CheckLimit(id);
}

void CLuaMenuObject::SetupLayer(uint32_t layerHash, uint32_t instance) {
    // The script sets up the layer before the two native hooks run, and its answer is not used.
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallLayerFunction("OnSetupLayer", args, 2);
    OnLayerSetUp(layerHash, instance);
    OnSetupLayer();
}

void CLuaMenuObject::SetPreload(bool preload) {
    // Repeating the current state must do nothing, or the visibility and input flags set below
    // would overwrite what was changed since.
    if (preload == (m_preload != 0)) return;
    m_preload = preload ? 1 : 0;
    // Held, the screen makes and sets up its start group's layers and opens none.
    m_holdOpen = m_preload;
    SetVisible(!preload);
    m_inputEnable = preload ? 0 : 1;
    // Only a screen whose opening was put off while preloading is opened here; one released
    // earlier gets its OnOpenMenu in the normal way.
    if (preload || m_setupDeferred == 0) return;
    m_setupDeferred = 0;
    OnOpenMenu();
}

void CLuaMenuObject::OnOpenMenu() {
    // The opening is noted and not passed on, so the base class does not open a screen that is
    // only being prepared. SetPreload(false) makes up for it.
    if (m_preload != 0) {
        m_setupDeferred = 1;
        return;
    }
    varo::CMenuObject::OnOpenMenu();
}

void CLuaMenuObject::OnSuspendMenu(uint8_t instant) {
    // The timer stands still with the menu and is started again in OnResumeMenu, so it does not
    // fire while the screen is suspended.
    if (m_timerFree == 0) StopMenuTimer(m_callbackTimer);
    varo::CMenuObject::OnSuspendMenu(instant);
}

void CLuaMenuObject::OnResumeMenu(uint8_t instant) {
    if (m_timerFree == 0) RestartMenuTimer(m_callbackTimer);
    varo::CMenuObject::OnResumeMenu(instant);
}

bool CLuaMenuObject::StartCallbackTimer(const MENU_CALLBACK_TIMER_REQUEST& request) {
    // One callback timer per screen. An id of 0 is refused because the timer finds its way back
    // through the id.
    if (m_timerFree == 0 || m_menuId == 0) return false;
    TIMER_PARAM param;
    param.handle.id = m_menuId;
    param.duration = request.duration;
    param.threshold = 0.0f;
    param.args[0] = request.values[0];
    param.args[1] = request.values[1];
    param.args[2] = request.values[2];
    // The id travels with the timer in place of a pointer, so a timer that fires after its screen
    // has gone finds no screen and does nothing.
    param.args[3] = m_menuId;
    param.fireCallback = &CLuaMenuObject::OnCallbackTimer;
    const TimerHandle handle = AddMenuTimer(param);
    if (handle == kInvalidTimerHandle) return false;
    // The screen's fields change only after the timer was added, so a refused request leaves it
    // free for another.
    m_callbackTimer = handle;
    m_timerCallback = request.callback;
    m_timerFree = 0;
    return true;
}

int32_t CLuaMenuObject::OnCallbackTimer(uint32_t* values, uintptr_t) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr && values != nullptr ? controller->FindScreen(values[3]) : nullptr;
    // A screen that is marked free has no timer outstanding, so a late firing is dropped.
    if (screen == nullptr || screen->m_timerFree != 0) return 0;
    // Copied out because the field is cleared before the call; a callback that starts a new timer
    // can then store its own there.
    const MenuTimerCallback callback = screen->m_timerCallback;
    screen->m_timerCallback = nullptr;
    // The screen is free before its callbacks run, so they may start the next timer.
    screen->m_callbackTimer = kInvalidTimerHandle;
    screen->m_timerFree = 1;
    // The native callback comes first and the script's "OnCallbackTimer" after it; either may be
    // absent.
    if (callback != nullptr) callback(values);
    const varo::ScriptValue args[3] = {Unsigned(values[0]), Unsigned(values[1]), Unsigned(values[2])};
    screen->CallLayerFunction("OnCallbackTimer", args, 3);
    return 0;
}

bool CLuaMenuObject::OnInit() {
    // The menu's own script, asked for when the screen was made, arrives (or fails) first.
    if (m_menuScriptState == kMenuScriptAsked) {
        const varo::CResLua* chunk = m_layerScript.GetResource();
        // Done but not loaded means the load failed. Waiting on IsLoaded alone would hold the
        // screen forever for a missing file.
        if (chunk != nullptr && !chunk->IsLoaded() && !chunk->IsLoadDone()) return false;
        // Set whether or not the script then starts, so a later pass does not try it a second
        // time.
        m_menuScriptState = kMenuScriptDone;
        if (m_layerScript.IsSourceReady() && m_layerScript.Start()) PrepareScript(m_layerScript);
    }
    const varo::CResMenuData* data = GetMenuData();
    // Without menu data there are no groups to read scripts for, so the screen goes on instead of
    // waiting.
    if (data == nullptr || !data->IsLoaded()) return true;
    if (m_scriptsRequested == 0) {
        // OnInit is called again while chunks are loading; the mark keeps the later passes from
        // registering the groups twice.
        m_scriptsRequested = 1;
        for (uint32_t g = 0; g < data->GetLayerGroupCount(); ++g) {
            const varo::MENU_LAYER_GROUP* group = data->GetLayerGroup(static_cast<int32_t>(g));
            if (!group->hasScript || group->name == nullptr || group->name[0] == '\0') continue;
            // The loop goes on past a full array so that each group left without a script is
            // reported.
            if (m_groupScriptCount == kGroupScriptCapacity) {
                varo::ReportBadData({"menu data", varo::kNoDataOffset, "MENU_LAYER_GROUP", 0},
                                    "more than %u groups with scripts; \"%s\" runs without one", kGroupScriptCapacity,
                                    group->name);
                continue;
            }
            char path[256];
            BuildGroupScriptPath(path, group->name);
            GroupScript& entry = m_groupScripts[m_groupScriptCount++];
            entry.groupHash = group->nameHash;
            entry.script.Register(kScriptStateArea, kScriptResourceArea);
            entry.script.SetSource(path, 0);
        }
    }
    // Every requested script must have arrived (or failed) before the screen goes on.
    for (uint32_t i = 0; i < m_groupScriptCount; ++i) {
        const varo::CResLua* chunk = m_groupScripts[i].script.GetResource();
        if (chunk != nullptr && !chunk->IsLoaded() && !chunk->IsLoadDone()) return false;
    }
    // Starting waits until the last chunk is in, so group scripts start in the order of the menu
    // data and not in the order their files arrived.
    for (uint32_t i = 0; i < m_groupScriptCount; ++i) {
        GroupScript& entry = m_groupScripts[i];
        if (entry.started != 0) continue;
        bool started = entry.script.IsSourceReady();
        if (started) {
            // A chunk that does not load is reported under its file.
            char path[256];
            BuildGroupScriptPath(path, lua_menu_object_detail::GroupName(data, entry.groupHash));
            const varo::CDataPathScope file(path);
            started = entry.script.Start();
        }
        if (!started) {
            // A failed script does not stop the screen; the mark lets FindFailedGroupScript name
            // its file.
            entry.failed = 1;
            continue;
        }
        entry.failed = 0;
        // Set before PrepareScript, so the entry already counts as started if the script's
        // "OnInit" calls back into the screen.
        entry.started = 1;
        PrepareScript(entry.script);
    }
    return true;
}

void CLuaMenuObject::PrepareScript(varo::CObjLua& script) {
    // The commands and "menuObj" must be in place before "OnInit" is called at the end, since that
    // function may already use them.
    script.WithState(&lua_menu_object_detail::RegisterGeneralCommands);
    script.WithState(&lua_menu_object_detail::RegisterMenuCommands);
    script.SetExitFunction("FinalizeMenu");
    // The script knows its screen by menu id, not by address.
    script.SetGlobal("menuObj", Unsigned(m_menuId));
    if (script.HasFunction("OnInit")) script.Call("OnInit", nullptr, 0, nullptr, 0);
}

bool CLuaMenuObject::BindMenuScript(const char* path) {
    // Accepted once per screen; Term sets the state back to kMenuScriptNone.
    if (m_menuScriptState != kMenuScriptNone || path == nullptr || path[0] == '\0') return false;
    if (!varo::FileExists(path)) return false;
    m_layerScript.Register(kScriptStateArea, kScriptResourceArea);
    m_layerScript.SetSource(path, 0);  // false while the chunk is on its way
    // SetSource's result cannot tell a load under way from a failed request, so the resource
    // itself is tested. Without one, the state stays at None and OnInit does not wait.
    if (m_layerScript.GetResource() == nullptr) return false;
    m_menuScriptState = kMenuScriptAsked;
    return true;
}

void CLuaMenuObject::BuildGroupScriptPath(char (&out)[256], const char* groupName) {
    // The group "common" gives "common/script/lua/menu/common.lua.bin"; a path too long for the
    // buffer is cut to 255 characters.
    std::snprintf(out, sizeof out, "common/script/lua/menu/%s.lua.bin", groupName != nullptr ? groupName : "");
}

bool CLuaMenuObject::FindFailedGroupScript(char* out, uint32_t capacity) const {
    for (uint32_t i = 0; i < m_groupScriptCount; ++i) {
        // Returns the first failed group in registration order. `out` may be null when the caller
        // only wants to know whether there is one.
        if (m_groupScripts[i].failed == 0) continue;
        char path[256];
        BuildGroupScriptPath(path, lua_menu_object_detail::GroupName(GetMenuData(), m_groupScripts[i].groupHash));
        if (out != nullptr && capacity > 0) std::snprintf(out, capacity, "%s", path);
        return true;
    }
    return false;
}

varo::CObjLua* CLuaMenuObject::CurrentScript() {
    return const_cast<varo::CObjLua*>(static_cast<const CLuaMenuObject*>(this)->CurrentScript());
}

const varo::CObjLua* CLuaMenuObject::CurrentScript() const {
    // The top group's script wins if it has started. If that group has none, or its script failed,
    // the menu's own script answers in its place.
    const uint32_t current = GetTopGroup();
    for (uint32_t i = 0; i < m_groupScriptCount; ++i) {
        if (m_groupScripts[i].groupHash == current && m_groupScripts[i].started != 0) return &m_groupScripts[i].script;
    }
    return m_layerScript.GetScript() != nullptr ? &m_layerScript : nullptr;
}

bool CLuaMenuObject::Handled(const char* name, const varo::ScriptValue* args, int32_t argCount) {
    // A missing script, a missing function and an answer of zero all count as not handled, which
    // lets the caller go on to the base class.
    return CallLayerFunction(name, args, argCount) == LayerCall::kAccepted;
}

bool CLuaMenuObject::MoveFocusInc(uint32_t layerHash, bool wrap) {
    // The script gets the wrap flag first and the layer second, the reverse of this method's own
    // order. MoveFocusDec does the same.
    const varo::ScriptValue args[2] = {Integer(wrap ? 1 : 0), Unsigned(layerHash)};
    if (Handled("MoveFocusInc", args, 2)) return true;
    return varo::CMenuObject::MoveFocusInc(layerHash, wrap);
}

bool CLuaMenuObject::MoveFocusDec(uint32_t layerHash, bool wrap) {
    const varo::ScriptValue args[2] = {Integer(wrap ? 1 : 0), Unsigned(layerHash)};
    if (Handled("MoveFocusDec", args, 2)) return true;
    return varo::CMenuObject::MoveFocusDec(layerHash, wrap);
}

void CLuaMenuObject::MoveFocus(int32_t position, uint32_t layerHash, uint32_t instance) {
    varo::CMenuObject::MoveFocus(position, layerHash, instance);
}

void CLuaMenuObject::OnEnter(uint32_t layerHash) {
    // A layer of copies passes the focused copy; a single layer passes 0.
    const varo::CMenuLayerObject* first = FindLayerInstance(layerHash, 0);
    const uint32_t position = first != nullptr && GetLayerInstanceCount(layerHash) > 1 ? first->m_cursor : 0;
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(position)};
    // A script that answers yes replaces the base class's handling entirely; OnBack follows the
    // same rule.
    if (Handled("OnEnter", args, 2)) return;
    varo::CMenuObject::OnEnter(layerHash);
}

void CLuaMenuObject::OnBack(uint32_t layerHash) {
    const varo::ScriptValue args[1] = {Unsigned(layerHash)};
    if (Handled("OnBack", args, 1)) return;
    varo::CMenuObject::OnBack(layerHash);
}

void CLuaMenuObject::OnDecideFocus(uint32_t layerHash, uint32_t instance) {
    using varo::operator""_h;
    // A focus entry that leads to a locked target is refused with the screen's event sound.
    if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) {
        const varo::CResMenuData* data = GetMenuData();
        const varo::MENU_FOCUS_BASE_INFO* entry =
            data != nullptr && data->IsLoaded() ? data->GetFocusEntry(layer->m_focusGroup, static_cast<int32_t>(layer->m_cursor))
                                                : nullptr;
        if (entry != nullptr && IsLimited(entry->target)) {
            if (m_commandCallback != nullptr) m_commandCallback(this, layer, "NOT_GROUP_CHANGE"_h, 0, 0);
            // Leaves before both the base class and the script, so neither hears of a decision on
            // a locked target.
            return;
        }
    }
    // The base class acts first here; the script is told afterwards and cannot veto the decision.
    varo::CMenuObject::OnDecideFocus(layerHash, instance);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallLayerFunction("OnDecideFocus", args, 2);
}

void CLuaMenuObject::OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) {
    // The tab functions of a list layer are its list's tab commands: the list steps its tab
    // (wrapping at both ends, ignored with one tab); the script hears the function after.
    if (a == kListTabNextFunction || a == kListTabPrevFunction) {
        // The list is taken from copy 0 of the layer, and a layer without a list view skips the
        // tab step.
        const varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, 0);
        if (varo::CMenuListView* list = layer != nullptr ? layer->m_listView : nullptr) list->ChangeTab(a == kListTabNextFunction);
    }
    const varo::ScriptValue args[2] = {Unsigned(a), Unsigned(b)};
    CallLayerFunction("OnFunction", args, 2);
    // Reached whatever the script answered. The script receives the two function values but not
    // the layer.
    varo::CMenuObject::OnFunction(layerHash, a, b);
}

void CLuaMenuObject::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    // A limited layer is not opened at all: neither the scripts nor the base class hear of it.
    if (IsLimited(layerHash)) return;
    // A layer opened while menus are switched off stays hidden with the others.
    if (varo::CMenuLayerObject* layer = FindLayerObject(layerHash, instance)) {
        layer->SetHidden(AreMenusDisplayed(), varo::CMenuLayerObject::kBitMenusOff);
    }
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    // Scripts hear of an opening or a closing layer before the base class handles it; at the end
    // of a close the order is reversed.
    CallGroupScriptsWhere("OnOpenLayer", args, 2, false);
    varo::CMenuObject::OnOpenLayer(layerHash, instance);
}

void CLuaMenuObject::OnCloseLayer(uint32_t layerHash, uint32_t instance) {
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallGroupScriptsWhere("OnCloseLayer", args, 2, false);
    varo::CMenuObject::OnCloseLayer(layerHash, instance);
}

void CLuaMenuObject::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    varo::CMenuObject::OnCloseEndLayer(layerHash, instance);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallGroupScriptsWhere("OnCloseEndLayer", args, 2, false);
}

void CLuaMenuObject::ResumeLayer(uint32_t layerHash, uint32_t instance, uint8_t instant) {
    if (!IsLimited(layerHash)) {
        varo::CMenuObject::ResumeLayer(layerHash, instance, instant);
        return;
    }
    const varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    const varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    // A limited layer is not resumed. If its model is still active, the end of a close is run for
    // it, so scripts and base class treat it as closed.
    if (model != nullptr && model->IsActiveInHierarchy()) OnCloseEndLayer(layerHash, instance);
}

void CLuaMenuObject::OnOpenEndLayer(uint32_t layerHash, uint32_t instance) {
    using varo::operator""_h;
    if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) {
        // The layer's model is told before the group scripts; a layer without a model skips this
        // step.
        if (varo::CObject* model = layer->GetModelObject()) model->SendEvent("CMenuLayerObjectOpenEnd"_h, nullptr, 0, 0);
    }
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallGroupScriptsWhere("OnOpenEndLayer", args, 2, false);
}

void CLuaMenuObject::OnSubEnter(uint32_t, uint32_t a, uint32_t b) {
    // The layer hash is left out of the arguments, so a script that needs it must find the layer
    // another way.
    const varo::ScriptValue args[2] = {Unsigned(a), Unsigned(b)};
    CallLayerFunction("OnSubEnter", args, 2);
}

void CLuaMenuObject::OnListCtrlEvent(uint32_t layerHash, uint32_t a, uint32_t b) {
    const varo::ScriptValue args[3] = {Unsigned(layerHash), Unsigned(a), Unsigned(b)};
    // Goes to the current script alone, unlike OnUpdateLayer below, which reaches the scripts of
    // all open groups.
    CallLayerFunction("OnListCtrlEvent", args, 3);
}

void CLuaMenuObject::OnUpdateLayer(uint32_t layerHash, uint32_t value) {
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(value)};
    CallGroupScriptsWhere("OnUpdateLayer", args, 2, false);
}

void CLuaMenuObject::OnChangeFocus(uint32_t layerHash, uint32_t a) {
    // The base class goes first, so the script sees the screen after the focus change has been
    // handled.
    varo::CMenuObject::OnChangeFocus(layerHash, a);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(a)};
    CallLayerFunction("OnChangeFocus", args, 2);
}

void CLuaMenuObject::OnChangeCtrlFocus(uint32_t nameHash) {
    const varo::ScriptValue args[1] = {Unsigned(nameHash)};
    // Here the script is asked first, and a yes keeps the base class out.
    if (Handled("OnChangeCtrlFocus", args, 1)) return;
    varo::CMenuObject::OnChangeCtrlFocus(nameHash);
}

void CLuaMenuObject::OnMouseMove(uint32_t layerHash, uint32_t instance) {
    // The four mouse handlers share one pattern: the base class first, then the script as a
    // listener whose answer is ignored.
    varo::CMenuObject::OnMouseMove(layerHash, instance);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallLayerFunction("OnMouseMove", args, 2);
}

void CLuaMenuObject::OnMouseLDown(uint32_t layerHash, uint32_t instance) {
    varo::CMenuObject::OnMouseLDown(layerHash, instance);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallLayerFunction("OnMouseLDown", args, 2);
}

void CLuaMenuObject::OnMouseLOn(uint32_t layerHash, uint32_t instance) {
    varo::CMenuObject::OnMouseLOn(layerHash, instance);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallLayerFunction("OnMouseLOn", args, 2);
}

void CLuaMenuObject::OnMouseLUp(uint32_t layerHash, uint32_t instance) {
    varo::CMenuObject::OnMouseLUp(layerHash, instance);
    const varo::ScriptValue args[2] = {Unsigned(layerHash), Unsigned(instance)};
    CallLayerFunction("OnMouseLUp", args, 2);
}

void CLuaMenuObject::AddGroupScriptCommands(varo::LuaStateFunction registrar) {
    for (uint32_t i = 0; i < m_groupScriptCount; ++i) {
        // Reaches only scripts already started, so call it after OnInit has finished; the menu's
        // own script is not included.
        if (m_groupScripts[i].started != 0) m_groupScripts[i].script.WithState(registrar);
    }
}

bool CLuaMenuObject::StartLayerScript(const char* fileName, uint8_t stateAreaId, uint8_t resourceAreaId) {
    m_layerScript.Register(stateAreaId, resourceAreaId);
    // False also while the chunk is still on its way. This path does not go through PrepareScript,
    // so command sets, "menuObj" and the script's "OnInit" are left to the caller.
    if (!m_layerScript.SetSource(fileName, 0)) return false;
    return m_layerScript.Start();
}

bool CLuaMenuObject::HasLayerScript() const {
    return CurrentScript() != nullptr;
}

varo::CObjLua& CLuaMenuObject::GetLayerScript() {
    varo::CObjLua* script = CurrentScript();
    // With no current script this still returns the menu's script object, which may hold no Lua
    // state. Ask HasLayerScript first, as OnCloseKingdomTelop does.
    return script != nullptr ? *script : m_layerScript;
}

CLuaMenuObject::LayerCall CLuaMenuObject::CallLayerFunction(const char* name, const varo::ScriptValue* args,
                                                            int32_t argCount) {
    varo::CObjLua* script = CurrentScript();
    // No script is told apart from a refusal, so a caller can see that nothing was there to ask.
    if (script == nullptr) return LayerCall::kNoScript;
    if (!script->HasFunction(name)) return LayerCall::kRefused;
    // Starts as no value, so a function that returns nothing reads as a refusal.
    varo::ScriptValue result = varo::ScriptValue::None();
    if (!script->Call(name, args, argCount, &result, 1)) return LayerCall::kRefused;
    // A script that returns 1 accepts and one that returns 0 refuses; a call that fails was
    // already counted as a refusal above.
    return lua_menu_object_detail::IsNonZero(result) ? LayerCall::kAccepted : LayerCall::kRefused;
}

bool CLuaMenuObject::CallLayerFunctionInt(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                          int32_t* out) {
    varo::CObjLua* script = CurrentScript();
    if (script == nullptr || out == nullptr || !script->HasFunction(name)) return false;
    varo::ScriptValue result = varo::ScriptValue::None();
    if (!script->Call(name, args, argCount, &result, 1)) return false;
    // On false `out` is untouched, so a caller can set its default beforehand.
    return lua_menu_object_detail::AsInt(result, out);
}

bool CLuaMenuObject::CallLayerFunctionFloat(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                            float* out) {
    varo::CObjLua* script = CurrentScript();
    if (script == nullptr || out == nullptr || !script->HasFunction(name)) return false;
    varo::ScriptValue result = varo::ScriptValue::None();
    if (!script->Call(name, args, argCount, &result, 1)) return false;
    // Only plain numbers are taken; an array, which CallLayerFunctionInt would read, fails here.
    // Integers beyond 2^24 may be rounded: 16,777,217 becomes 16,777,216.
    switch (result.type) {
        case varo::kScriptFloat: *out = result.value.f; return true;
        case varo::kScriptInt: *out = static_cast<float>(result.value.i); return true;
        case varo::kScriptUnsigned: *out = static_cast<float>(result.value.u); return true;
        default: return false;
    }
}

bool CLuaMenuObject::CallLayerFunctionResults(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                              varo::ScriptValue* results, int32_t count) {
    varo::CObjLua* script = CurrentScript();
    if (script == nullptr || results == nullptr || count <= 0 || !script->HasFunction(name)) return false;
    // Cleared before the call so that results the script does not supply read as no value and not
    // as leftovers.
    for (int32_t i = 0; i < count; ++i) results[i] = varo::ScriptValue::None();
    return script->Call(name, args, argCount, results, count);
}

varo::ScriptValue CLuaMenuObject::Number(float value) {
    return varo::ScriptValue::Float(value);
}

varo::ScriptValue CLuaMenuObject::Integer(int32_t value) {
    return varo::ScriptValue::Int(value);
}

varo::ScriptValue CLuaMenuObject::Unsigned(uint32_t value) {
    // Hashes are passed this way because as signed integers those from 0x80000000 up would turn
    // negative.
    return varo::ScriptValue::Unsigned(value);
}

}  // namespace vesk
