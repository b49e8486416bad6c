// The script-driven screen's layer script and its calls.
#include "game/menu/lua_menu_object.h"

#include "engine/foundation/float_convert.h"

namespace vesk {
namespace lua_menu_object_detail {

// Whether a function's result says yes.
bool IsNonZero(const varo::ScriptValue& value) {
    switch (value.type) {
        case varo::kScriptInt:
            return value.value.i != 0;
        case varo::kScriptUnsigned:
            return value.value.u != 0;
        case varo::kScriptFloat:
            return varo::TruncToI32(value.value.f) != 0;
        case varo::kScriptArray: {
            const auto* first = static_cast<const int32_t*>(value.value.p);
            return value.count > 0 && first != nullptr && *first != 0;
        }
        case varo::kScriptString:
        case varo::kScriptPointer:
            return value.value.p != nullptr;
        default:
            return false;
    }
}

}  // namespace lua_menu_object_detail

void CLuaMenuObject::Term() {
    m_layerScript.Release();
}

void CLuaMenuObject::Step() {
    if (HasLayerScript() && m_layerScript.HasFunction("Step"))
        m_layerScript.Call("Step", nullptr, 0, nullptr, 0);
}

bool CLuaMenuObject::StartLayerScript(const char* fileName, uint8_t stateAreaId, uint8_t resourceAreaId) {
    m_layerScript.Register(stateAreaId, resourceAreaId);
    if (!m_layerScript.SetSource(fileName, 0)) return false;
    return m_layerScript.Start();
}

CLuaMenuObject::LayerCall CLuaMenuObject::CallLayerFunction(const char* name, const varo::ScriptValue* args,
                                                            int32_t argCount) {
    if (!HasLayerScript()) return LayerCall::kNoScript;
    if (!m_layerScript.HasFunction(name)) return LayerCall::kRefused;
    varo::ScriptValue result = varo::ScriptValue::None();
    if (!m_layerScript.Call(name, args, argCount, &result, 1)) return LayerCall::kRefused;
    return lua_menu_object_detail::IsNonZero(result) ? LayerCall::kAccepted : LayerCall::kRefused;
}

varo::ScriptValue CLuaMenuObject::Number(float value) {
    varo::ScriptValue v = varo::ScriptValue::None();
    v.type = varo::kScriptFloat;
    v.value.f = value;
    return v;
}

varo::ScriptValue CLuaMenuObject::Integer(int32_t value) {
    varo::ScriptValue v = varo::ScriptValue::None();
    v.type = varo::kScriptInt;
    v.value.i = value;
    return v;
}

varo::ScriptValue CLuaMenuObject::Unsigned(uint32_t value) {
    varo::ScriptValue v = varo::ScriptValue::None();
    v.type = varo::kScriptUnsigned;
    v.value.u = value;
    return v;
}

}  // namespace vesk
