// CLuaMenuObject: the game's menu screen, a menu engine screen whose layer groups can each carry
// a script ("common/script/lua/menu/<group>.lua.bin", loaded while the screen initialises, at
// most kGroupScriptCapacity of them). The input operations ask the current group's script first
// ("OnEnter", "OnBack", "MoveFocusInc", ...): a script that answers non-zero has handled the
// input and the engine's own handling does not run. A screen without scripts behaves exactly as
// the engine screen. A main layer script can also be started by hand (screens built in code).
// Typed calls give a verdict the screens act on (no script: skipped; a missing function or a zero
// result: refused). A screen may hold its text resource (a text table file of its own, read in
// the screen's memory area); the screen's end drops it, ending a load still on its way. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"
#include "engine/foundation/script_value.h"
#include "engine/menu/menu_object.h"
#include "engine/script/obj_lua.h"

namespace vesk {

class CLuaMenuObject : public varo::CMenuObject {
public:
    enum class LayerCall : uint8_t { kNoScript, kAccepted, kRefused };
    static constexpr uint32_t kGroupScriptCapacity = 4;
    // The memory areas the group scripts run in (state, chunk).
    static constexpr uint8_t kScriptStateArea = 31;
    static constexpr uint8_t kScriptResourceArea = 28;

    CLuaMenuObject() = default;
    ~CLuaMenuObject() override { Term(); }
    CLuaMenuObject(const CLuaMenuObject&) = delete;
    CLuaMenuObject& operator=(const CLuaMenuObject&) = delete;

    // Releases every script (a group script's "FinalizeMenu" runs first).
    void Term() override;
    // "Step" of the main layer script and of the scripts of the open groups.
    void Step() override;
    // Requests the group scripts of the menu data once; true when all have arrived (or failed),
    // each then started with the general and menu commands, "menuObj" (the menu id) and its
    // "OnInit".
    bool OnInit() override;
    // The layers were set up.
    virtual void OnSetupLayer() {}

    bool MoveFocusInc(uint32_t layerHash, bool wrap) override;
    bool MoveFocusDec(uint32_t layerHash, bool wrap) override;
    void OnEnter(uint32_t layerHash) override;
    void OnBack(uint32_t layerHash) override;
    void OnDecideFocus(uint32_t layerHash, uint32_t instance) override;
    void OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) override;
    // The current group's "OnOpenLayer", "OnCloseLayer" and "OnCloseEndLayer" (layer, copy).
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    // A layer's open animation ended (the controller's "MEV_SYS_OPEN_END_LAYER").
    virtual void OnOpenEndLayer(uint32_t layerHash, uint32_t instance) { (void)layerHash, (void)instance; }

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
    static varo::ScriptValue Number(float value);
    static varo::ScriptValue Integer(int32_t value);
    static varo::ScriptValue Unsigned(uint32_t value);

protected:
    // Gives every started group script the commands of one more category.
    void AddGroupScriptCommands(varo::LuaStateFunction registrar);

private:
    struct GroupScript {
        uint32_t groupHash = 0;
        varo::CObjLua script;
        uint8_t started = 0;
        uint8_t failed = 0;  // arrived, but did not start
    };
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
};

}  // namespace vesk
