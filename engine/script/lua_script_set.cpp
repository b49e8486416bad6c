// Script set set-up.
#include "engine/script/lua_script_set.h"

namespace varo {

void LuaScriptSet::BindObjects(ILuaScriptSetObject* main,
                               ILuaScriptSetObject* const (&subObjects)[kSubObjectCount]) {
    m_pMain = main;
    for (uint32_t i = 0; i < kSubObjectCount; ++i) m_pSubObjects[i] = subObjects[i];
}

void LuaScriptSet::Setup(LuaScriptSet& set, const LuaScriptSetDesc& desc) {
    LuaScriptSetDesc::Assign(set.m_desc, desc);
    const LuaScriptSetDesc& d = set.m_desc;
    auto setUp = [&d](ILuaScriptSetObject* object) {
        if (object == nullptr) return;
        object->Register(d.m_scriptAreaId, d.m_resourceAreaId);
        object->SetSource(d.m_pPath, d.m_loadFlag);
    };
    setUp(set.m_pMain);
    for (ILuaScriptSetObject* object : set.m_pSubObjects) setUp(object);
}

}  // namespace varo
