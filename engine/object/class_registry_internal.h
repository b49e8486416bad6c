// What the class registry's creation path needs of an owner object, kept apart so that the
// registry itself does not depend on the object's full definition. Null owners answer as
// "owned elsewhere, not pooled".
#pragma once

#include <cstdint>

namespace varo {

class CObject;
class CProperty;

namespace class_registry_detail {

// The owner's memory handle (0: owned elsewhere).
uint8_t OwnerMemHandle(const CObject* owner);
// True when the owner itself came from an object pool.
bool OwnerIsPooled(const CObject* owner);
// The block an allocation group for the owner's data is opened on.
void* OwnerGroupHead(CObject* owner);
// Puts a new link at the front of the owner's property list.
void PushOwnerLink(CObject* owner, CProperty* link);

}  // namespace class_registry_detail
}  // namespace varo
