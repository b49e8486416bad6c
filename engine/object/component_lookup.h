// Adding and finding a component of one class on an object, and the shared zero word that lookups hand
// out when they find nothing.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_link.h"

namespace varo {

// The first link of the object's property list, from its head, whose run-time class is exactly
// T: a class derived from T does not match. Null without an object or when none is found.
template <class T>
T* FindComponent(const CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (typeid(*link) == typeid(T)) return static_cast<T*>(link);
    }
    return nullptr;
}

// A new component of class T on the owner, made in the owner's memory area: by T's registry name
// (T::TypeName()) through the class registry, else by T's own creator when the registry makes
// nothing of that name. Every call makes a new one; null without an owner or memory.
template <class T>
T* AddComponent(CObject* owner) {
    if (owner == nullptr) return nullptr;
    CProperty* made = CreateRegisteredObject(owner, owner->GetMemHandle(), CalcNameHash(T::TypeName()));
    if (made != nullptr && made != GetNullLink()) return dynamic_cast<T*>(made);
    return AddUnlistedProperty<T>(owner, T::TypeName());
}

// The address of one process-wide word that holds 0. Lookups that answer the address of a found
// value answer this one when nothing is found, so that callers read 0 through it. Callers never
// write through it.
uint32_t* ZeroHandleRef();

}  // namespace varo
