// CLuaMenuObject: a script-driven screen as the game's screens build on it: the main layer's
// script object, its per-frame "Step", and typed calls into its functions with a verdict the
// screens act on (no script object: the call is skipped; a missing function or a zero result:
// refused). The menu engine sets the layers up and steps the screen. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/script_value.h"
#include "engine/script/obj_lua.h"

namespace vesk {

class CLuaMenuObject {
public:
    enum class LayerCall : uint8_t { kNoScript, kAccepted, kRefused };

    CLuaMenuObject() = default;
    virtual ~CLuaMenuObject() = default;
    CLuaMenuObject(const CLuaMenuObject&) = delete;
    CLuaMenuObject& operator=(const CLuaMenuObject&) = delete;

    // Releases the main layer's script.
    virtual void Term();
    // The main layer script's "Step" when it defines one.
    virtual void Step();
    // The layers were set up.
    virtual void OnSetupLayer() {}

    // Binds the main layer's script chunk (its memory areas) and runs it; false when the chunk is
    // not ready or fails.
    bool StartLayerScript(const char* fileName, uint8_t stateAreaId, uint8_t resourceAreaId);
    bool HasLayerScript() const { return m_layerScript.GetScript() != nullptr; }
    varo::CObjLua& GetLayerScript() { return m_layerScript; }

    // Calls the main layer script's function with the arguments; accepted when the function
    // exists and its first result is not zero (an array by its first element, a float by its
    // truncated value).
    LayerCall CallLayerFunction(const char* name, const varo::ScriptValue* args, int32_t argCount);
    static varo::ScriptValue Number(float value);
    static varo::ScriptValue Integer(int32_t value);
    static varo::ScriptValue Unsigned(uint32_t value);

private:
    varo::CObjLua m_layerScript;
};

}  // namespace vesk
