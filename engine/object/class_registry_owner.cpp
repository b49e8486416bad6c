// The owner side of class-registry creation: the owner's memory handle, pool and property list.
#include "engine/object/class_registry_internal.h"

#if __has_include("engine/object/object.h")
#error "wire the owner operations to CObject"
#endif

namespace varo {
namespace class_registry_detail {

// Interim: until the object class is in the tree, owners answer as static objects that came from
// no pool, and links are not put in their property list.
uint8_t OwnerMemHandle(const CObject*) {
    return 0;
}
bool OwnerIsPooled(const CObject*) {
    return false;
}
void* OwnerGroupHead(CObject* owner) {
    return owner;
}
void PushOwnerLink(CObject*, CProperty*) {}

}  // namespace class_registry_detail
}  // namespace varo
