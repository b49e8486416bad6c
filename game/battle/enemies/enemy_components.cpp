// The enemy script component and the attachment of enemy components by model name.
#include "game/battle/enemies/enemy_components.h"

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_appearance.h"
#include "game/system/script_command_sets.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace enemy_components_detail {

// Gives an enemy's model object its behaviour: a switch on the model name hash picks a
// hand-written component, and what leaves the switch gets a Lua script component if its character
// base id yields a script path. Setup starts the script, then a protected call records its hooks
// and sets its globals, and only after that is the script's own "Setup" called. The phase updates
// later go through CallHook, which trusts the recorded hook bits. Detach runs "End" while the Lua
// state still exists.
constexpr uint32_t kActionPathCapacity = 128;

// The script's view of its owner: the numbers it finds as globals.
struct EnemyScriptGlobals {
    // Points into the component, so hook bits found before a Lua error survive the unwinding. The
    // struct itself lives on Setup's stack and is valid only during the protected call.
    uint32_t* hookFlags = nullptr;
    uint32_t objectHandle = 0;
    ENEMY_COMPONENT_IDENTITY identity;
};

void SetNumberGlobal(lua_State* L, const char* name, uint32_t value) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_setglobal(L, name);
}

// Pops what it pushed, so the Lua stack is balanced on return. A missing global reads as nil and
// gives false.
bool IsGlobalFunction(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const bool function = lua_type(L, -1) == LUA_TFUNCTION;
    lua_pop(L, 1);
    return function;
}

}  // namespace enemy_components_detail

using namespace enemy_components_detail;

// The phase mask names the two updates this class overrides. The type is built on the first call,
// and each later call returns the same pointer.
varo::CComponentType* CEnemyScriptComponent::StaticComponentType() {
    static varo::CComponentType s_type("CEnemyScriptComponent", varo::kPhase02 | varo::kPhase04);
    return &s_type;
}

CEnemyScriptComponent::~CEnemyScriptComponent() {
    m_script.Release();
}

// Runs under lua_pcall: reading and setting globals can raise a memory error, which must not
// unwind through the component's frames.
int CEnemyScriptComponent::SetupScriptState(lua_State* L) {
    const auto* globals = static_cast<const EnemyScriptGlobals*>(lua_touserdata(L, 1));
    // Hooks are looked up once, before the script's "Setup" runs, so a hook that "Setup" defines
    // itself is not noticed.
    if (IsGlobalFunction(L, "Update")) *globals->hookFlags |= kHookUpdate;
    if (IsGlobalFunction(L, "PostStep")) *globals->hookFlags |= kHookPostStep;
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
    RegisterScriptCommands(L, ScriptCommandSet::kAction);
    RegisterScriptCommands(L, ScriptCommandSet::kBattle);
    RegisterScriptCommands(L, ScriptCommandSet::kCamera);
    RegisterScriptCommands(L, ScriptCommandSet::kEffect);
    // The script's "Setup" can already read these four globals. The object handle is 0 when the
    // component has no object.
    SetNumberGlobal(L, "g_enemy_obj_hdl", globals->objectHandle);
    SetNumberGlobal(L, "g_enemy_chara_id", globals->identity.modelNameHash);
    SetNumberGlobal(L, "g_enemy_scn_chara_hdl", globals->identity.fieldObject);
    SetNumberGlobal(L, "g_enemy_btl_hdl", globals->identity.battleChara);
    return 0;
}

bool CEnemyScriptComponent::Setup(const ENEMY_COMPONENT_IDENTITY& identity, const char* path) {
    m_script.Register(kScriptArea, kScriptArea);
    m_script.SetSource(path, 1);
    m_identity = identity;
    m_hookFlags = 0;  // a second set-up looks at its own script
    // A failed start disables the component but leaves it attached, so a later
    // FindOrAddEnemyScriptComponent finds it again.
    if (!m_script.Start()) {
        SetEnable(false);
        return false;
    }
    lua_State* L = m_script.GetState();
    if (L == nullptr) return false;
    EnemyScriptGlobals globals;
    globals.hookFlags = &m_hookFlags;
    globals.objectHandle = GetObject() != nullptr ? GetObject()->GetSearchHandle() : 0;
    globals.identity = identity;
    lua_pushcfunction(L, &CEnemyScriptComponent::SetupScriptState);
    lua_pushlightuserdata(L, &globals);
    // On failure Lua leaves exactly one message on the stack, and popping it restores the balance.
    // The script's "Setup" is still called afterwards.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);  // the message; what was set stays set
    if (m_script.HasFunction("Setup") && m_script.GetState() != nullptr) m_script.Call("Setup", nullptr, 0, nullptr, 0);
    // A script with only "Setup" and "End" returns false here although it started and stays
    // attached: its flags are 0. One with just "Update" has flags 0x2 and returns true.
    return (m_hookFlags & (kHookUpdate | kHookPostStep)) != 0;
}

// The hook bit is tested before the call, so a script without that function costs no lookup by
// name each frame.
void CEnemyScriptComponent::CallHook(uint32_t flag, const char* name) {
    if (!m_script.IsSourceReady() || (m_hookFlags & flag) == 0 || m_script.GetState() == nullptr) return;
    m_script.Call(name, nullptr, 0, nullptr, 0);
}

void CEnemyScriptComponent::UpdatePhase02() {
    CallHook(kHookUpdate, "Update");
}

void CEnemyScriptComponent::UpdatePhase04() {
    CallHook(kHookPostStep, "PostStep");
}

// The coroutine is ended before "End" runs, and the state is released after it. Releasing first
// would leave "End" nothing to run in.
void CEnemyScriptComponent::Detach() {
    if (m_script.IsSourceReady()) {
        m_script.EndCoroutine();
        if (m_script.HasFunction("End") && m_script.GetState() != nullptr) m_script.Call("End", nullptr, 0, nullptr, 0);
    }
    m_script.Release();
    varo::TComponent<CEnemyScriptComponent>::Detach();
}

// Reusing the found component keeps one script per object: a second attachment runs Setup again on
// the same component instead of adding another.
CEnemyScriptComponent* FindOrAddEnemyScriptComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* found = dynamic_cast<CEnemyScriptComponent*>(object->FindProperty("CEnemyScriptComponent"_h, false))) {
        return found;
    }
    return dynamic_cast<CEnemyScriptComponent*>(varo::CreateRegisteredObject(object, 0, "CEnemyScriptComponent"_h));
}

// Follows the chain from battle handle to battle character, map object and model object, and gives
// up silently at the first link that is missing.
void AttachEnemyComponents(const ENEMY_COMPONENT_REQUEST& request) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr && request.battleChara != 0 ? battle->GetChara(request.battleChara) : nullptr;
    const MapObject* record = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    if (record == nullptr || !record->HasModel()) return;
    varo::CObject* object = GetModelObject(record->model);
    if (object == nullptr) return;
    // The model the builder took, else the one the record names.
    const uint32_t model = record->resolvedModelId != 0 ? record->resolvedModelId : record->modelId;
    AttachEnemyComponentsByModel(request, record->handle, model, object);
}

// A return inside the switch means no script even when the request has a character base id, while
// a break goes on to the script part.
void AttachEnemyComponentsByModel(const ENEMY_COMPONENT_REQUEST& request, uint32_t fieldObject, uint32_t modelNameHash,
                                  varo::CObject* object) {
    const ENEMY_COMPONENT_IDENTITY identity{modelNameHash, fieldObject, request.battleChara};
    switch (modelNameHash) {
        case "mdl_e30017020"_h:
            return;
        case "mdl_e30017030"_h:
            if (CEnemyMandla* mandla = FindOrAddEnemyMandla(object)) mandla->Setup(identity);
            return;
        case "mdl_e30008000"_h:
        case "mdl_e30008010"_h:
            if (CEnemyHihidori* hihidori = FindOrAddEnemyHihidori(object)) hihidori->SetIdentity(identity);
            return;
        case "mdl_x30500000"_h:
            if (CEnemyUruderacon* uruderacon = FindOrAddEnemyUruderacon(object)) uruderacon->Setup(identity);
            break;  // and its script, as every other model
        default:
            break;
    }
    if (request.charaBaseId == 0) return;
    char path[kActionPathCapacity] = {};
    if (!BuildCharaActionFileName(path, sizeof path, request.charaBaseId)) return;
    // Setup's result is ignored: the component stays on the object whether or not its script
    // started or has hooks.
    if (CEnemyScriptComponent* script = FindOrAddEnemyScriptComponent(object)) script->Setup(identity, path);
}

namespace enemy_components_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CEnemyScriptComponent>("CEnemyScriptComponent"_h);
}
VARO_STARTUP_RECORD(kEnemyScriptComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace enemy_components_detail

}  // namespace vesk
