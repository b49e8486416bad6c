// The letter box component and its start-up (see draw_letter_box.h).
#include "game/menu/draw_letter_box.h"

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/render/shader_library.h"

namespace vesk {
using varo::operator""_h;

namespace draw_letter_box_detail {
// Set by Init, not by the constructor, so a box that was made but never initialised is not found
// through GetDrawLetterBox.
CDrawLetterBox* g_letterBox = nullptr;
}  // namespace draw_letter_box_detail

// The type object is built on the first call and shared by every later one, so the returned
// pointer stays the same.
varo::CComponentType* CDrawLetterBox::StaticComponentType() {
    static varo::CComponentType type("CDrawLetterBox", kPhaseMask);
    return &type;
}

CDrawLetterBox::~CDrawLetterBox() {
    // Only the published box clears the pointer. If a second box has run Init since, the end of
    // the first leaves the second published.
    if (draw_letter_box_detail::g_letterBox == this) draw_letter_box_detail::g_letterBox = nullptr;
}

void CDrawLetterBox::UpdatePhase08() {
    // The request is sampled once per phase: set to true and back to false between two phases, it
    // never reaches m_active.
    m_active = m_requested;
}

void CDrawLetterBox::Init() {
    m_shader2d = varo::FindShaderEffect("2d"_h);
    draw_letter_box_detail::g_letterBox = this;
}

CDrawLetterBox* GetDrawLetterBox() {
    return draw_letter_box_detail::g_letterBox;
}

bool CompleteDrawLetterBoxClass() {
    const uint32_t hash = "CDrawLetterBox"_h;
    varo::CompleteAndBindClass<CDrawLetterBox>(hash);
    varo::ClassRegistration* registration = varo::FindClassRegistration(hash);
    // Binding alone is not taken as success: the registration must be found and its creator no
    // longer pending.
    return registration != nullptr && !varo::IsClassCreatorPending(registration);
}

CDrawLetterBox* CreateDrawLetterBox(varo::CObject* parent) {
    if (parent == nullptr) return nullptr;
    varo::CObject* object =
        varo::CreateObjectInArea<varo::CObject>(varo::kAreaMenuObj, "CDrawLetterBox", parent, 0);
    if (object == nullptr) return nullptr;
    auto* box = static_cast<CDrawLetterBox*>(object->FindProperty("CDrawLetterBox"_h, true));
    if (box == nullptr) {
        // Init has not run yet here, so deleting the object leaves the published pointer as it
        // was.
        varo::CObject::Delete(object);
        return nullptr;
    }
    box->Init();
    return box;
}

namespace draw_letter_box_detail {
void CompleteLetterBoxAtStartup() {
    CompleteDrawLetterBoxClass();
}
VARO_STARTUP_RECORD(kDrawLetterBoxRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteLetterBoxAtStartup, nullptr, nullptr);
}  // namespace draw_letter_box_detail

}  // namespace vesk
