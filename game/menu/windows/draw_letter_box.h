// The letter box: the component "CDrawLetterBox" (phase mask 0x108) on its own object, made once
// at start-up in the menu area; its requested flag is what scripts and the option menu ask for,
// its active flag follows the request in phase 0x8. One instance is published from Init until
// the component ends. While active it joins the frame's draw list in phase 0x100 and draws two
// black bars with the "2d" shader when the view is narrower than the picture it should show.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CDrawContext;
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
    // While active: the bars' draw joins this frame's draw list.
    void UpdatePhase100() override;
    // Takes the library's "2d" shader and its program for the bars' vertex layout, and publishes
    // this instance.
    void Init();

    uint16_t m_shader2d = 0;  // effect index of "2d" (0: no library)
    uint16_t m_program2d = 0;  // its program for the bars' vertices (0: none)
    bool m_requested = false;
    bool m_active = false;
};

// The two bars for a view whose aspect fit (its width/height over the wanted width/height) is
// `fit`: each covers m = (1 - fit) / 2 of the view height, the unit quad scaled by m in y and
// moved to y = 1 - m (top) and -(1 - m) (bottom). False (no bars) when fit is 1 or more, or not a
// positive number.
struct LETTER_BOX_BARS {
    float height = 0.0f;  // m, the fraction of the view height each bar covers
    varo::TMatrix44 top{};
    varo::TMatrix44 bottom{};
};
bool CalcLetterBoxBars(float fit, float viewHeight, LETTER_BOX_BARS* out);
// The draw list's callback: the bars over the current view, their matrices uploaded to vertex
// uniform slot 13 (the identity again afterwards), the draw state restored.
void DrawLetterBoxBars(varo::CDrawContext* context, CDrawLetterBox* box, uint64_t);

// The published instance, or null.
CDrawLetterBox* GetDrawLetterBox();
// Completes the class's registration (a start-up record does it; true once bound).
bool CompleteDrawLetterBoxClass();
// Start-up: the object "CDrawLetterBox" in the menu area under `parent` (the root object; null
// makes nothing), its component of the same name, and Init. Null when the object or its component
// cannot be made (the object is then not kept).
CDrawLetterBox* CreateDrawLetterBox(varo::CObject* parent);

}  // namespace vesk
