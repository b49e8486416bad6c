// Finding a component of one class on an object, and the shared zero word that lookups hand
// out when they find nothing.
#pragma once

#include <cstdint>
#include <typeinfo>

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

// The address of one process-wide word that holds 0. Lookups that answer the address of a found
// value answer this one when nothing is found, so that callers read 0 through it. Callers never
// write through it.
uint32_t* ZeroHandleRef();

}  // namespace varo
