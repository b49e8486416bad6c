// LuaScriptSet: one main script object and twelve sub-objects that share one script, set up
// from a description the set keeps its own copy of (for its restart). The script objects are
// the game's; the set reaches them through ILuaScriptSetObject. This is the set-up step only.
#pragma once

#include <cstdint>

#include "engine/object/script_set_desc.h"

namespace varo {

// A script object as the set drives it (the game's script object implements it).
class ILuaScriptSetObject {
public:
    virtual ~ILuaScriptSetObject() = default;
    // Enters the object in the script object table with the two area ids, dropping its
    // previous script.
    virtual void Register(uint8_t scriptAreaId, uint8_t resourceAreaId) = 0;
    // Requests the script resource by path with the load flag; answers whether it is ready.
    virtual bool SetSource(const char* path, uint8_t loadFlag) = 0;
};

class LuaScriptSet {
public:
    static constexpr uint32_t kSubObjectCount = 12;

    // The objects the set drives; null entries are skipped.
    void BindObjects(ILuaScriptSetObject* main, ILuaScriptSetObject* const (&subObjects)[kSubObjectCount]);

    // Copies the description into the set, then registers the main object and each sub-object
    // in order with the copy's area ids and gives it the copy's path and load flag.
    static void Setup(LuaScriptSet& set, const LuaScriptSetDesc& desc);

    const LuaScriptSetDesc& GetDesc() const { return m_desc; }

private:
    LuaScriptSetDesc m_desc;
    ILuaScriptSetObject* m_pMain = nullptr;
    ILuaScriptSetObject* m_pSubObjects[kSubObjectCount] = {};
};

}  // namespace varo
