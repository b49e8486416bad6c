// The map code's model objects bound to an object resource.
#include "game/map/map_records.h"

#include "engine/file/res_object_setup.h"
#include "engine/model/model_object_pool.h"

namespace vesk {

varo::CObject* CreateBoundModelObject(uint8_t allocatorId, const char* name, varo::CResObject* resource,
                                      varo::CObject* parent) {
    varo::CObject* object = varo::CreatePooledModelObject(allocatorId, name, parent, 0);
    if (object == nullptr) return nullptr;
    if (!varo::SetResObject(object, 0, 0, resource)) {
        varo::CObject::Delete(object);
        return nullptr;
    }
    return object;
}

}  // namespace vesk
