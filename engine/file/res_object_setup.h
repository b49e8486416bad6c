// Setting a scene object up from its object resource: the resource's skeleton-type function, a
// component per entry (through the class registry) and its set-up function, then flag 0x20 and
// the event "SetupResObj". While the resource still loads, a CResObjectLoadListener component on
// the object waits for it and repeats the set-up, then removes itself. These are the object's
// resource operations (CObject::SetResObject / ApplyResObject / SetupFromResource).
#pragma once

#include <cstdint>

#include "engine/object/component.h"

namespace varo {

class CObject;
class CResObject;

// Sets the object up from a loaded resource. False for a missing object or resource; a resource
// not loaded sets flag 0x20 and answers false. The answer is the last step's: a skeleton-type
// function's failure is replaced by the entries' result, which a set-up function's replaces. An
// entry of a class that makes no object (object size 0, "ParticleSetup") hands its values to the
// class's creator and counts as created.
bool SetupFromResource(CObject* object, CResObject* resource);
// Loaded: SetupFromResource. Not loaded: gives the object a load listener (true), or false when
// the listener cannot be created.
bool ApplyResObject(CObject* object, CResObject* resource);
// Stores the resource in the object with a reference (dropping the previous one's) and the two
// option bytes, then ApplyResObject. Null resource: stores nothing and answers false.
bool SetResObject(CObject* object, uint8_t option0, uint8_t option1, CResObject* resource);

class CResObjectLoadListener : public TComponent<CResObjectLoadListener> {
public:
    using AcceptFn = bool (*)(CObject* object);

    static CComponentType* StaticComponentType();
    static CProperty* Create(uint8_t allocatorId, void* memory, CObject* owner, CResProperty* resProperty);

    void SetAcceptCallback(AcceptFn accept) { m_accept = accept; }
    // Once the owner's resource is no longer pending: asks the accept callback, sets the object
    // up when it agrees (or there is none), and removes itself in either case.
    void UpdatePhase01() override;

private:
    AcceptFn m_accept = nullptr;
};

}  // namespace varo
