// The set-up callback list and its two built-in callbacks.
#include "engine/object/setup_callbacks.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"

namespace varo {
namespace setup_callbacks_detail {
TNamedCallbackList<SetupCallbackFn> g_setupCallbackList;
SetupCallbackServices g_setupServices;
SetupCallbackNode g_menuObjNode;
SetupCallbackNode g_cobjectNode;

bool GenericObjectSetup(CObject* object, const void* resData, uintptr_t value) {
    return g_setupServices.genericObjectSetup != nullptr &&
           g_setupServices.genericObjectSetup(object, resData, value);
}
bool MenuObjSetup(CObject* object, const void* resData, uintptr_t value) {
    if (!GenericObjectSetup(object, resData, value)) return false;
    if (g_setupServices.menuObjectSetUp != nullptr) g_setupServices.menuObjectSetUp(object, resData);
    return true;
}

VARO_STARTUP_RECORD(kSetupCallbackRecord, StartupKind::kNameTable, kStartupRankObject,
                    &RegisterBuiltinSetupCallbacks, nullptr, nullptr);
}  // namespace setup_callbacks_detail

TNamedCallbackList<SetupCallbackFn>& GetSetupCallbackList() {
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
    RegisterSetupCallback(&g_menuObjNode, "gmdMenuObj", &MenuObjSetup);
    RegisterSetupCallback(&g_cobjectNode, "gmdCObject", &GenericObjectSetup);
}

}  // namespace varo
