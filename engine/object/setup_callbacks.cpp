// The set-up callback list and its two built-in callbacks.
#include "engine/object/setup_callbacks.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"

namespace varo {
namespace setup_callbacks_detail {
ObjectSetupCallbackList g_setupCallbackList;
SetupCallbackServices g_setupServices;
SetupCallbackNode g_menuObjNode;
SetupCallbackNode g_cobjectNode;

VARO_STARTUP_RECORD(kSetupCallbackRecord, StartupKind::kNameTable, kStartupRankObject,
                    &RegisterBuiltinSetupCallbacks, nullptr, nullptr);
}  // namespace setup_callbacks_detail

bool SetupModelObject(CObject* object, const void* resData, uintptr_t value) {
    const SetupCallbackServices& services = setup_callbacks_detail::g_setupServices;
    return services.genericObjectSetup != nullptr && services.genericObjectSetup(object, resData, value);
}

bool SetupMenuModelObject(CObject* object, const void* resData, uintptr_t value) {
    // The menu controller finishes only objects whose model set-up succeeded.
    if (!SetupModelObject(object, resData, value)) return false;
    const SetupCallbackServices& services = setup_callbacks_detail::g_setupServices;
    if (services.menuObjectSetUp != nullptr) services.menuObjectSetUp(object, resData);
    return true;
}

ObjectSetupCallbackList& GetSetupCallbackList() {
    return setup_callbacks_detail::g_setupCallbackList;
}

SetupCallbackFn FindSetupCallback(uint32_t nameHash) {
    return setup_callbacks_detail::g_setupCallbackList.Find(nameHash);
}

bool RegisterSetupCallback(SetupCallbackNode* node, const char* name, SetupCallbackFn callback) {
    if (node == nullptr || name == nullptr) return false;
    node->name = name;
    return setup_callbacks_detail::g_setupCallbackList.Register(node, CalcNameHash(name), callback);
}

SetupCallbackServices SetSetupCallbackServices(const SetupCallbackServices& services) {
    const SetupCallbackServices previous = setup_callbacks_detail::g_setupServices;
    setup_callbacks_detail::g_setupServices = services;
    return previous;
}

void RegisterBuiltinSetupCallbacks() {
    using namespace setup_callbacks_detail;
    // Linked nodes refuse a second registration, so a repeated call changes nothing.
    RegisterSetupCallback(&g_menuObjNode, "gmdMenuObj", &SetupMenuModelObject);
    RegisterSetupCallback(&g_cobjectNode, "gmdCObject", &SetupModelObject);
}

}  // namespace varo
