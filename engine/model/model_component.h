// gmdCObjModelComponent, the component that drives its object's model. It announces the model's
// set-up once ("OnSetup_gmdObjModelComponent" to the object's properties) and, every frame in
// phase 0x8, lets the properties write their shader values ("uniBlockPropUpdate") before it
// refreshes the model's uniform blocks. Writers of material values or the pose set the changed
// flag; the refresh consumes it.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"

namespace varo {

class gmdCObjModelComponent
    : public TAddPropertyCreator<gmdCObjModelComponent,
                                 TObjectInterface<CModelObject, TComponent<gmdCObjModelComponent>>> {
public:
    static CComponentType* StaticComponentType();

    void UpdatePhase08() override;

    // Set to 1 by whoever wrote material values or the pose since the last refresh.
    uint8_t m_changed = 0;
    uint8_t m_setupAnnounced = 0;
    // Refreshes of the uniform blocks, and how many of them carried changes (observable state of
    // the refresh until the render side takes it over).
    uint32_t m_refreshCount = 0;
    uint32_t m_changedRefreshCount = 0;
    uint32_t m_drawPrepareCount = 0;
};

// The object's model component (first of that class in its property list), or null.
gmdCObjModelComponent* FindModelComponent(CObject* object);

}  // namespace varo
