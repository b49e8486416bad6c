// The set-up callback list: resource object files name the set-up functions of the object they
// describe ("gmdCObject", "gmdMenuObj", "ParticleSetup", and more registered by later modules).
// The built-in nodes are registered by a start-up record; lookups walk the list.
#pragma once

#include <cstdint>

#include "engine/object/named_callback_list.h"

namespace varo {

class CObject;

// (object being set up, the resource object's data, one further value) -> success.
using SetupCallbackFn = bool (*)(CObject* object, const void* resData, uintptr_t value);
using SetupCallbackNode = TNamedCallbackNode<SetupCallbackFn>;

// The object set-up callback list: {name, name hash, a word of 0, callback} entries appended in
// registration order; the first entry of a hash is the one found.
using ObjectSetupCallbackList = TNamedCallbackList<SetupCallbackFn>;

ObjectSetupCallbackList& GetSetupCallbackList();
// The callback registered under nameHash, or null (hash 0, or not registered).
SetupCallbackFn FindSetupCallback(uint32_t nameHash);
// Registers a static node under its constant name (the hash is taken from the name).
bool RegisterSetupCallback(SetupCallbackNode* node, const char* name, SetupCallbackFn callback);

// What the built-in set-up callbacks call. The object code installs the generic object set-up;
// the menu and particle code their controllers' parts. Null members make the callbacks fail.
struct SetupCallbackServices {
    bool (*genericObjectSetup)(CObject* object, const void* resData, uintptr_t value) = nullptr;
    // The menu controller is told, with the object's set-up entry list.
    void (*menuObjectSetUp)(CObject* object, const void* entries) = nullptr;
};
SetupCallbackServices SetSetupCallbackServices(const SetupCallbackServices& services);

// "gmdCObject": the installed generic object set-up; false without one.
bool SetupModelObject(CObject* object, const void* resData, uintptr_t value);
// "gmdMenuObj": SetupModelObject, then (on success) the menu controller's finishing of the
// object with its set-up entries. Answers what SetupModelObject answered.
bool SetupMenuModelObject(CObject* object, const void* resData, uintptr_t value);

// Registers "gmdMenuObj" and "gmdCObject" in that order, once. The start-up record calls it; a
// test may call it first. The effect system adds "ParticleSetup" and "LineEffSetup" after them
// (engine/effect/effect_setup_callbacks.h).
void RegisterBuiltinSetupCallbacks();

}  // namespace varo
