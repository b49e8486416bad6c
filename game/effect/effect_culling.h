// CEffectCullingManager: the effect manager's culling list, one keyed INFO entry {object id,
// culling mode} per effect object that asked to be culled (CEffectCullingProperty is what asks),
// and the pass that tests each against the camera's frustum once a frame: an entry of mode 1
// shows its particles while its bounding sphere is in view and hides them otherwise. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"

namespace varo {
class CObject;
class IEffectController;
}  // namespace varo

namespace vesk {

class CEffectCullingManager {
public:
    struct INFO {
        uint32_t objectId = 0;
        uint8_t mode = 0;
        static constexpr auto kListKey = &INFO::objectId;
    };
    using List = varo::CListData<INFO, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<INFO, unsigned int, 1>>;

    // The list with a key index in area `areaId`; false when no memory is available.
    bool Create(uint32_t capacity, uint8_t areaId);
    void Release() { m_list.Release(); }
    // Adds {object id, mode}; false when the list is full or not created.
    bool Add(uint32_t objectId, uint8_t mode) { return m_list.CopyInsert(INFO{objectId, mode}) != nullptr; }

    const List& GetList() const { return m_list; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }

    // The pass over the list with the six frustum planes (normal and distance, a point inside when
    // n.p + d >= 0): an entry whose object is gone, is now a pre-built effect or is no model
    // object leaves the list; for mode 1 the particle controller is asked to show (in view) or
    // hide the object's particles. Nothing while disabled or without planes.
    void Run(const varo::TVector4* planes, varo::IEffectController& effects);
    // The bounding sphere of the object's model box in the world: whether it lies in front of
    // every plane (a sphere only touching a plane is out of view).
    static bool IsInView(const varo::TVector4* planes, varo::CObject& object);

private:
    List m_list;
    uint8_t m_enabled = 1;
};

// Carried by effect objects whose data asks for culling: attached to an object that is not a
// pre-built effect (tag bit 0x2) with a mode other than 0, it enters {object handle, mode} into
// the program's effect manager's culling list (a full list ignores it). Mode 1 lets the frustum
// test drive the particles' visibility; other modes are listed but change nothing.
class CEffectCullingProperty : public varo::TAddPropertyCreator<CEffectCullingProperty, varo::CProperty> {
public:
    static constexpr uint32_t kPreBuiltTag = 0x2;

    VARO_PROPERTY_TABLE_DECLARE();
    void Register() override;

    uint8_t CULLING_MODE = 0;
};

}  // namespace vesk
