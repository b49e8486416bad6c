// Adding a game effect component to an object by its class name: through the class registry when
// the class has its line there, else from a one-off registration of the class's own creator (the
// classes only made this way have no line). A new component is made every time: callers that
// must not have two look for one first (varo::FindComponent<T>, or FindOrAddComponent<T>).
// Main thread only.
#pragma once

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"

namespace vesk {

// T names its class in `T::kClassName`. Null without an object or when nothing could be made.
template <class T>
T* AddComponentByName(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, varo::CalcNameHash(T::kClassName));
    if (made != nullptr && made != varo::GetNullLink()) return dynamic_cast<T*>(made);
    return varo::AddUnlistedProperty<T>(object, T::kClassName);
}

// The object's first T; with `add`, a new one when it has none.
template <class T>
T* FindOrAddComponent(varo::CObject* object, bool add) {
    if (T* found = varo::FindComponent<T>(object)) return found;
    return add ? AddComponentByName<T>(object) : nullptr;
}

}  // namespace vesk
