// The menu pointer screen (see cursor_menu.h) and its seam to the player input state's sample.
#include "game/menu/cursor_menu.h"

#include "engine/foundation/math_types.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_host.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/control_input_state.h"
#include "game/system/seam.h"

namespace vesk {
namespace cursor_menu_detail {

using varo::operator""_h;

constexpr uint32_t kEndWindowMenuName = "end_window"_h;

class CCursorMenuFlag final : public ICursorMenuFlag {
public:
    void SetCursorMenuFlag(uint8_t flag) const override { SetMenuCursorEnabled(flag); }
};

const CCursorMenuFlag g_cursorMenuFlagSetter;
const SeamLink<ICursorMenuFlag> g_cursorMenuFlagLink(g_cursorMenuFlagSetter);

}  // namespace cursor_menu_detail

CMenuCursor::CMenuCursor() {
    // Deactivating or hiding every menu leaves the pointer updated and drawn.
    m_hideExempt = 1;
}

void CMenuCursor::Pulse() {
    m_flags |= kPulseBit;
    if (m_pulseTime < kPulseTime) m_pulseTime = kPulseTime;
}

void CMenuCursor::OnSetupMenu() {
    CLuaMenuObject::OnSetupMenu();
    m_hideExempt = 1;
    m_keepWhenEmpty = 1;  // closing its last layer does not end the screen
}

void CMenuCursor::OnSetupLayer() {
    CLuaMenuObject::OnSetupLayer();
    // The pointer moves at time scale 0 too (menus over a paused game).
    if (varo::CMenuLayerObject* layer = FindLayerObject(kPointerLayer, 0)) layer->SetModelFlag40(false);
}

void CMenuCursor::Step() {
    using varo::operator""_h;
    CLuaMenuObject::Step();
    if (!IsRunning()) return;
    varo::CMenuLayerObject* layer = FindLayerObject(kPointerLayer, 0);
    if (!m_started) {
        if (layer == nullptr || layer->IsLoading()) return;
        if (!m_nodesSet) {
            layer->SetNodeVisible("_230_ic_bg00"_h, true);
            layer->SetNodeVisible("_230_ic_bg01"_h, false);
            m_nodesSet = true;
        }
        m_started = true;
        m_inside = true;
    }
    UpdateScale(varo::GetFrameTime());
}

void CMenuCursor::UpdateScale(float dt) {
    const float target = (m_flags & kPulseBit) != 0 ? kPulseScale : kRestScale;
    // A fixed share of the remaining difference per step, not per second.
    m_scale += (target - m_scale) * 0.4f;
    const float a = (m_scale - 1.0f) * 4.4f;
    m_offset[0] = a + 3.0f;
    m_offset[1] = -a - 2.0f;
    if ((m_flags & kPulseBit) != 0) {
        m_pulseTime -= dt;
        if (!(m_pulseTime > 0.0f)) m_flags &= ~kPulseBit;
    }
    varo::CMenuLayerObject* layer = FindLayerObject(kPointerLayer, 0);
    if (varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr)
        model->SetLocalScale(varo::TVector3{m_scale, m_scale, m_scale});
}

void CMenuCursor::UpdateLayers() {
    CLuaMenuObject::UpdateLayers();
    if (m_started) UpdatePointer();
}

void CMenuCursor::UpdatePointer() {
    const varo::IInputHost& host = varo::GetInputHost();
    varo::InputDisplayOutput output;
    float w = 0.0f, h = 0.0f, e = 1.0f;
    if (host.FindOutputByWindow(host.GetGameWindow(), &output)) {
        w = static_cast<float>(output.logicalWidth);
        h = static_cast<float>(output.logicalHeight);
        e = host.CalcImageAspect(output);
        if (!(e > 0.0f)) e = 1.0f;
    }
    const varo::CMouse* mouse = varo::GetMouse();
    const varo::MouseCursorPos* cursor = mouse != nullptr ? mouse->GetCursorPosition() : nullptr;
    const float mx = cursor != nullptr ? static_cast<float>(cursor->x) : -1.0f;
    const float my = cursor != nullptr ? static_cast<float>(cursor->y) : -1.0f;
    varo::CMenuLayerObject* layer = FindLayerObject(kPointerLayer, 0);
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;

    // 1-2: the view is centred in the window along its longer side.
    if (m_followMouse) {
        m_position[0] = (e > 1.0f ? mx - (e * w - w) * 0.5f : mx) + m_offset[0];
        m_position[1] = m_offset[1] - (e > 1.0f ? my : my - (h / e - h) * 0.5f);
        if (model != nullptr) {
            const varo::TVector3& at = model->GetLocalPos();
            model->SetLocalPos(varo::TVector3{m_position[0], m_position[1], at.z});
        }
    }
    // 3: inside the game view.
    m_inside = mx > 0.0f && mx <= (e > 1.0f ? w * e : w) && my > 0.0f && my <= (e > 1.0f ? h : h / e);
    // 4: the system pointer.
    m_systemPointerWanted = !varo::IsGameWindowInFront() || (!m_inside && m_enabled && !m_suppressed);
    if (mouse != nullptr && varo::IsCursorShown() != m_systemPointerWanted) varo::ShowMouseCursor(m_systemPointerWanted);
    // 5: the menu pointer.
    m_menuPointerShown = m_inside && m_enabled && !m_suppressed && !m_systemPointerWanted;
    if (layer != nullptr) layer->SetHidden(m_menuPointerShown, kHideBit);
    // 6: the mouse learns when no pointer at all is on screen.
    if (varo::CMouse* device = varo::GetMouse())
        device->SetNoPointerShown(!m_systemPointerWanted && !m_menuPointerShown && !m_suppressed);
    // 7: a suppression lasts one update.
    m_suppressed = false;
}

CMenuCursor* GetCursorMenu() {
    // The controller makes the screen of this name as this class.
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? dynamic_cast<CMenuCursor*>(controller->FindScreen(kCursorMenuName)) : nullptr;
}

void PulseMenuCursor() {
    if (CMenuCursor* cursor = GetCursorMenu()) cursor->Pulse();
}

void SuppressMenuCursorOnce() {
    if (CMenuCursor* cursor = GetCursorMenu()) cursor->SuppressOnce();
}

bool IsMenuCursorEnabled() {
    const CMenuCursor* cursor = GetCursorMenu();
    return cursor != nullptr && cursor->IsEnabled();
}

bool SetMenuCursorEnabled(uint8_t flag) {
    CMenuCursor* cursor = GetCursorMenu();
    if (cursor == nullptr) return false;
    cursor->SetEnabled(IsMenuScreenOpen(cursor_menu_detail::kEndWindowMenuName) || flag != 0);
    return true;
}

}  // namespace vesk
