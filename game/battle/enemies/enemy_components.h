// The components an enemy's object gets when its battle character is set up: a few boss models
// have hand-written ones (enemy_special_components.h); every other enemy whose character names
// an action script runs that Lua script through CEnemyScriptComponent, with the hooks "Setup"
// (once), "Update" (phase 0x2), "PostStep" (phase 0x4) and "End" (at detach). The script learns
// which character it drives from four number globals. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/script/obj_lua.h"

namespace varo {
class CObject;
}

namespace vesk {

// Who an enemy component works for.
struct ENEMY_COMPONENT_IDENTITY {
    uint32_t modelNameHash = 0;
    uint32_t fieldObject = 0;  // slot handle of its map object
    uint32_t battleChara = 0;  // handle of its battle character
};

// What the battle core hands over for a new enemy-side battle character.
struct ENEMY_COMPONENT_REQUEST {
    uint32_t battleChara = 0;
    uint32_t charaBaseId = 0;  // of the character's parameter record; 0: no script
};

class CEnemyScriptComponent
    : public varo::TAddPropertyCreator<CEnemyScriptComponent, varo::TComponent<CEnemyScriptComponent>> {
public:
    static constexpr uint32_t kHookUpdate = 0x2;
    static constexpr uint32_t kHookPostStep = 0x4;
    // Both the script state and the script resource live on this memory area.
    static constexpr uint8_t kScriptArea = 18;

    static varo::CComponentType* StaticComponentType();
    ~CEnemyScriptComponent() override;

    // Registers and starts the script of `path`, sets its globals and calls its "Setup". True
    // when it defines "Update" or "PostStep". A script that does not start disables the
    // component (it stays attached and never updates).
    bool Setup(const ENEMY_COMPONENT_IDENTITY& identity, const char* path);
    void UpdatePhase02() override;
    void UpdatePhase04() override;
    // The script's "End" runs before its state goes; then the component detaches as any does.
    void Detach() override;

    const ENEMY_COMPONENT_IDENTITY& GetIdentity() const { return m_identity; }
    varo::CObjLua& GetScript() { return m_script; }

private:
    static int SetupScriptState(struct lua_State* L);
    void CallHook(uint32_t flag, const char* name);

    varo::CObjLua m_script;
    uint32_t m_hookFlags = 0;
    ENEMY_COMPONENT_IDENTITY m_identity;
    friend struct EnemyScriptComponentPeek;  // read accessors only tests use
};

// The battle core's call for a new enemy-side battle character: its object gets the components
// its model needs. Nothing for a stale battle handle, field object or model object.
void AttachEnemyComponents(const ENEMY_COMPONENT_REQUEST& request);
// The same for a resolved object and model name hash.
void AttachEnemyComponentsByModel(const ENEMY_COMPONENT_REQUEST& request, uint32_t fieldObject, uint32_t modelNameHash,
                                  varo::CObject* object);
// The object's script component, else a new one from the class registry; null when none can be
// made.
CEnemyScriptComponent* FindOrAddEnemyScriptComponent(varo::CObject* object);

}  // namespace vesk
