// The map code's model objects bound to an object resource.
#include "game/map/map_records.h"

#include "engine/file/res_object_setup.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/model/model_object_pool.h"

namespace vesk {

// Creates components by class name and model objects from a resource, handing back null when
// creation fails. For components the class registry comes first; the caller's description is used
// only when the registry has no class under the name's hash.
varo::CProperty* AddComponentByClassName(varo::CObject* object, const char* className,
                                         varo::ClassRegistration* description) {
    if (object == nullptr || className == nullptr) return nullptr;
    const uint32_t hash = varo::CalcNameHash(className);
    if (varo::FindClassRegistration(hash) != nullptr) return varo::CreateRegisteredObject(object, 0, hash);
    if (description == nullptr || description->m_creator == nullptr) return nullptr;
    // Blank fields of the caller's description are filled in and stay filled. The className
    // pointer itself is stored, so the string must live as long as the description.
    if (description->m_pName == nullptr) description->m_pName = className;
    if (description->m_nameHash == 0) description->m_nameHash = hash;
    return varo::CreateFromRegistration(object, 0, description);
}

varo::CObject* CreateBoundModelObject(uint8_t allocatorId, const char* name, varo::CResObject* resource,
                                      varo::CObject* parent) {
    varo::CObject* object = varo::CreatePooledModelObject(allocatorId, name, parent, 0);
    if (object == nullptr) return nullptr;
    // A failed set-up deletes the new object here, so the caller has nothing to release.
    if (!varo::SetResObject(object, 0, 0, resource)) {
        varo::CObject::Delete(object);
        return nullptr;
    }
    return object;
}

}  // namespace vesk
