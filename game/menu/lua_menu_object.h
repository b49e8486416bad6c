// CLuaMenuObject: the game's menu screen, a menu engine screen whose layer groups can each carry
// a script ("common/script/lua/menu/<group>.lua.bin", loaded while the screen initialises, at
// most kGroupScriptCapacity of them). The input operations ask the current group's script first
// ("OnEnter", "OnBack", "MoveFocusInc", ...): a script that answers non-zero has handled the
// input and the engine's own handling does not run. A screen without scripts behaves exactly as
// the engine screen. A main layer script can also be started by hand (screens built in code).
// Typed calls give a verdict the screens act on (no script: skipped; a missing function or a zero
// result: refused). A screen may hold its text resource (a text table file of its own, read in
// the screen's memory area); the screen's end drops it, ending a load still on its way.
// The layer events go to the scripts of the open groups (the current group and "common", in the
// menu data's order), the input events to the current group's script only. Each screen has one
// callback timer in the controller's timer list: while it runs the controller refuses the
// screen's command and focus input; when it fires it calls its native callback and the current
// group's "OnCallbackTimer" once. Suspending the screen freezes the timer. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/menu/menu_object.h"
#include "engine/script/obj_lua.h"
#include "game/timer/timer_list.h"

namespace vesk {

// One group's script: the group's name hash (the key), its script object and whether it started
// (or arrived and could not start).
struct MENU_LUA_INFO {
    uint32_t groupHash = 0;
    varo::CObjLua script;
    uint8_t started = 0;
    uint8_t failed = 0;
};

// What a screen's callback timer is started with: the native callback (may be null), three values
// for the script and the duration in seconds. The callback receives the value block: the three
// values followed by the screen's menu id.
using MenuTimerCallback = void (*)(const uint32_t* values);

// The screen functions (menu data's command arguments) that step the tab of the list on the
// layer they name, forwards and back.
inline constexpr uint32_t kListTabNextFunction = varo::ConstCrc32("tab_next");
inline constexpr uint32_t kListTabPrevFunction = varo::ConstCrc32("tab_prev");
struct MENU_CALLBACK_TIMER_REQUEST {
    MenuTimerCallback callback = nullptr;
    uint32_t values[3] = {};
    float duration = 0.0f;
};

class CLuaMenuObject : public varo::CMenuObject {
public:
    enum class LayerCall : uint8_t { kNoScript, kAccepted, kRefused };
    static constexpr uint32_t kGroupScriptCapacity = 16;
    // The memory areas the group scripts run in (state, chunk).
    static constexpr uint8_t kScriptStateArea = 31;
    static constexpr uint8_t kScriptResourceArea = 28;

    CLuaMenuObject() = default;
    ~CLuaMenuObject() override { Term(); }
    CLuaMenuObject(const CLuaMenuObject&) = delete;
    CLuaMenuObject& operator=(const CLuaMenuObject&) = delete;

    // Releases every script (a group script's "FinalizeMenu" runs first); a callback timer still
    // running ends without firing.
    void Term() override;
    // "Step" of the main layer script and of the scripts of the open groups (only while running).
    void Step() override;
    // While running, "PostStep" of the open groups' scripts, then the layers' frame work.
    void PostStep();
    // Requests the group scripts of the menu data once; true when all have arrived (or failed),
    // each then started with the general and menu commands, "menuObj" (the menu id) and its
    // "OnInit".
    bool OnInit() override;
    // The layers were set up.
    virtual void OnSetupLayer() {}
    // One layer copy was set up (after its script's "OnSetupLayer").
    virtual void OnLayerSetUp(uint32_t layerHash, uint32_t instance) { (void)layerHash, (void)instance; }
    // "MEV_SYS_SETUP_LAYER": the current group's "OnSetupLayer" (layer, copy), then OnSetupLayer.
    void SetupLayer(uint32_t layerHash, uint32_t instance);
    // A preloaded screen is held (m_holdOpen): it loads, makes and sets up its start group's
    // layers, but stays set up, unopened, hidden and without input until the preload ends; the
    // controller's request then reopens it (an open that came while held runs then).
    void SetPreload(bool preload);
    // A preloaded screen opens nothing until it is asked for without the preload.
    void OnOpenMenu() override;
    // The screen's suspend and resume also stop and restart its callback timer.
    void OnSuspendMenu(uint8_t instant) override;
    void OnResumeMenu(uint8_t instant) override;

    bool MoveFocusInc(uint32_t layerHash, bool wrap) override;
    bool MoveFocusDec(uint32_t layerHash, bool wrap) override;
    // The pointer's focus: the engine's move, and a move that changed the focus is told to the
    // layer event hook as "CMD_FCS_NEXT" (its sound).
    void MoveFocus(int32_t position, uint32_t layerHash, uint32_t instance) override;
    void OnEnter(uint32_t layerHash) override;
    void OnBack(uint32_t layerHash) override;
    void OnDecideFocus(uint32_t layerHash, uint32_t instance) override;
    void OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) override;
    // The open groups' "OnOpenLayer", "OnCloseLayer" and "OnCloseEndLayer" (layer, copy). A layer
    // the common limit table locks does not open: no script runs for it.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    // A layer the common limit table locks does not come back with the screen's resume: one whose
    // model object is still active is told its close end instead; the others come back as the
    // engine brings them.
    void ResumeLayer(uint32_t layerHash, uint32_t instance, uint8_t instant) override;
    // A layer's open animation ended (the controller's "MEV_SYS_OPEN_END_LAYER"): its model object
    // hears "CMenuLayerObjectOpenEnd", then the open groups' "OnOpenEndLayer".
    virtual void OnOpenEndLayer(uint32_t layerHash, uint32_t instance);
    // The script-only events (no engine handling): the current group's "OnSubEnter" (a, b) and
    // "OnListCtrlEvent" (layer, a, b), the open groups' "OnUpdateLayer" (layer, value).
    virtual void OnSubEnter(uint32_t layerHash, uint32_t a, uint32_t b);
    virtual void OnListCtrlEvent(uint32_t layerHash, uint32_t a, uint32_t b);
    virtual void OnUpdateLayer(uint32_t layerHash, uint32_t value);
    // The engine first, then the current group's script of the same name.
    void OnChangeFocus(uint32_t layerHash, uint32_t a) override;
    void OnMouseMove(uint32_t layerHash, uint32_t instance) override;
    void OnMouseLDown(uint32_t layerHash, uint32_t instance) override;
    void OnMouseLOn(uint32_t layerHash, uint32_t instance) override;
    void OnMouseLUp(uint32_t layerHash, uint32_t instance) override;
    // The engine's toggle only when the current group's "OnChangeCtrlFocus" did not handle it.
    void OnChangeCtrlFocus(uint32_t nameHash) override;

    // The script of the group, or null when the group has none.
    MENU_LUA_INFO* GetLayerLua(uint32_t groupHash);
    const MENU_LUA_INFO* GetLayerLua(uint32_t groupHash) const;
    // The function in every open group's script that defines it, in menu-data order; results
    // are not read. True.
    bool CallGroupScripts(const char* name, const varo::ScriptValue* args, int32_t argCount);
    // The same over every group of the menu data, open or not.
    bool CallAllGroupScripts(const char* name, const varo::ScriptValue* args, int32_t argCount);
    // The current group's function with the values, no results; whether the current group has a
    // script entry.
    bool CallScriptFunction(const char* name, const varo::ScriptValue* args, int32_t argCount);
    // Whether the group's layers are shown: the current group and "common".
    bool IsGroupOpen(uint32_t groupHash) const;

    // Starts the screen's callback timer; false (nothing changed) while one runs or when the
    // controller's timer list is full or missing.
    bool StartCallbackTimer(const MENU_CALLBACK_TIMER_REQUEST& request);
    // The timer's fire callback: its screen (found by the menu id in the value block) calls the
    // native callback once, then its current group's "OnCallbackTimer" (the three values), and is
    // free again. Nothing when the screen is gone.
    static int32_t OnCallbackTimer(uint32_t* values, uintptr_t userData);
    bool IsTimerFree() const { return m_timerFree != 0; }
    const TimerHandle& GetCallbackTimer() const { return m_callbackTimer; }

    // Told of a pointer move the screen could not take (its input locked); null: nobody.
    using LockedMouseMoveHook = void (*)(CLuaMenuObject& screen, bool locked);
    LockedMouseMoveHook m_lockedMouseMoveHook = nullptr;

    // Asks for the menu's own script (the file the menu table names for the menu) as the main
    // layer script: it starts while the screen initialises, before the group scripts, once its
    // chunk has arrived, and answers wherever the current group has no script of its own. False
    // (nothing asked) without a path, when the file is not there or a script was asked for
    // already.
    bool BindMenuScript(const char* path);
    // Binds the main layer's script chunk (its memory areas) and runs it; false when the chunk is
    // not ready or fails.
    bool StartLayerScript(const char* fileName, uint8_t stateAreaId, uint8_t resourceAreaId);
    // A group script that could not start once the screen's scripts arrived (its chunk failed to
    // load or to run): true, with the script's path in `out`. False while they are still coming.
    bool FindFailedGroupScript(char* out, uint32_t capacity) const;
    // A broken screen (see CMenuController::FindBrokenScreenFile): the steps it has been so, and
    // whether an owner asked about it (then the owner names it and decides what follows).
    uint8_t m_brokenSteps = 0;
    uint8_t m_brokenClaimed = 0;
    // Whether the screen has a script to call: its current group's, else its main layer script.
    bool HasLayerScript() const;
    varo::CObjLua& GetLayerScript();
    uint32_t GetGroupScriptCount() const { return m_groupScriptCount; }

    // Asks for the screen's text file `path` into its text resource, keyed by the screen's menu
    // id, with memory from `areaId`. False (nothing asked) without a menu id or path, when the
    // file is not there, when a text file was asked for already, or when the load cannot start.
    bool BindTextResource(const char* path, uint8_t areaId);
    // Drops the text resource (a load still running ends first); safe when none was asked for.
    void ReleaseTextResource();
    // The screen's text table once it has loaded, else null.
    const varo::CResText* GetTextResource() const;
    // Entry `index` (the variant) of text `textId` in the screen's text table, or null.
    const char* FindMenuText(uint32_t textId, uint32_t index) const;

    // Calls the current script's function with the arguments; accepted when the function exists
    // and its first result is not zero (an array by its first element, a float by its truncated
    // value).
    LayerCall CallLayerFunction(const char* name, const varo::ScriptValue* args, int32_t argCount);
    // The same with the first result read as an integer; false without the function or result.
    bool CallLayerFunctionInt(const char* name, const varo::ScriptValue* args, int32_t argCount, int32_t* out);
    // The same read as a float (an integer result converted); false without the function, when
    // the call fails or without a number.
    bool CallLayerFunctionFloat(const char* name, const varo::ScriptValue* args, int32_t argCount, float* out);
    // The function's first `count` results into `results` (missing ones stay none); false without
    // the script or function or when the call fails.
    bool CallLayerFunctionResults(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                  varo::ScriptValue* results, int32_t count);
    static varo::ScriptValue Number(float value);
    static varo::ScriptValue Integer(int32_t value);
    static varo::ScriptValue Unsigned(uint32_t value);

    // The request byte a sequence sets on a screen it is about to be done with (the kingdom's
    // screens, marked before their close); cleared with the screen's Term.
    void MarkRequest() { m_requestMark = 1; }

    // The controller's calls into this screen still running, and the reset its close owes once
    // they are over: a screen closed from its own script keeps that script until it returns.
    uint8_t m_callDepth = 0;
    uint8_t m_resetOwed = 0;

protected:
    // Gives every started group script the commands of one more category.
    void AddGroupScriptCommands(varo::LuaStateFunction registrar);

private:
    using GroupScript = MENU_LUA_INFO;
    // The open groups' scripts (every group's with `all`) that define the function, called in
    // menu-data order.
    void CallGroupScriptsWhere(const char* name, const varo::ScriptValue* args, int32_t argCount, bool all);
    // Whether the common limit table locks the id (nothing is locked without the table).
    static bool IsLimited(uint32_t id);
    static void BuildGroupScriptPath(char (&out)[256], const char* groupName);
    // The script of the current group when it has one, else the main layer script.
    varo::CObjLua* CurrentScript();
    const varo::CObjLua* CurrentScript() const;
    // Whether the current script handled the input (a non-zero answer).
    bool Handled(const char* name, const varo::ScriptValue* args, int32_t argCount);
    // A started script gets the game's and the menus' commands, its finalizer, the screen's id as
    // "menuObj", and its "OnInit" runs.
    void PrepareScript(varo::CObjLua& script);

    static constexpr uint8_t kMenuScriptNone = 0;
    static constexpr uint8_t kMenuScriptAsked = 1;  // its chunk is on its way
    static constexpr uint8_t kMenuScriptDone = 2;  // started, or failed to

    GroupScript m_groupScripts[kGroupScriptCapacity];
    uint32_t m_groupScriptCount = 0;
    uint8_t m_scriptsRequested = 0;
    varo::CObjLua m_layerScript;
    uint8_t m_menuScriptState = kMenuScriptNone;
    varo::CResText m_textResource;
    uint8_t m_textRequested = 0;
    TimerHandle m_callbackTimer = kInvalidTimerHandle;
    MenuTimerCallback m_timerCallback = nullptr;
    uint8_t m_timerFree = 1;
    uint8_t m_preload = 0;
    uint8_t m_setupDeferred = 0;  // an open came while preloaded
    uint8_t m_requestMark = 0;
    friend struct LuaMenuObjectPeek;  // read accessors only tests use
};

}  // namespace vesk
