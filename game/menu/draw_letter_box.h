// The letter box: the component "CDrawLetterBox" (phase mask 0x108) on its own object, made once
// at start-up in the menu area; its requested flag is what scripts and the option menu ask for,
// its active flag follows the request in phase 0x8. One instance is published from Init until
// the component ends. (Drawing the bars belongs to the menu drawing, which is not built yet.)
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CObject;
}  // namespace varo

namespace vesk {

class CDrawLetterBox final
    : public varo::TAddPropertyCreator<CDrawLetterBox, varo::TComponent<CDrawLetterBox>> {
public:
    static constexpr uint32_t kPhaseMask = 0x108;
    static varo::CComponentType* StaticComponentType();

    ~CDrawLetterBox() override;
    void UpdatePhase08() override;
    // Takes the library's "2d" shader for the bars and publishes this instance.
    void Init();

    uint16_t m_shader2d = 0;  // effect index of "2d" (0: no library)
    bool m_requested = false;
    bool m_active = false;
};

// The published instance, or null.
CDrawLetterBox* GetDrawLetterBox();
// Completes the class's registration (a start-up record does it; true once bound).
bool CompleteDrawLetterBoxClass();
// Start-up: the object "CDrawLetterBox" in the menu area under `parent` (the root object; null
// makes nothing), its component of the same name, and Init. Null when the object or its component
// cannot be made (the object is then not kept).
CDrawLetterBox* CreateDrawLetterBox(varo::CObject* parent);

}  // namespace vesk
