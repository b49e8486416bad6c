// The map image layer's input (see menu_map_ctrl.h).
#include "game/menu/map/menu_map_ctrl.h"

#include "engine/foundation/registration.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/render/main_render_target.h"
#include "engine/render/screen_layout.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/map/menu_map.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_ctrl_detail {

// Turns menu input into scrolling, zooming and picking on the CMenuMap of the screen named by
// m_refMenuObjName. Each frame UpdatePhase02 finds that map, gathers the commands into a
// MapPointerReading and hands it to UpdatePointer, which acts by the map's group. ApplyAnalogInput
// is a separate entry for stick values and must be called from outside. Both entries go through
// FindTargetMap, so a screen that is closed, locked or not focused gets neither. The drag anchor
// and the last pointer position live in the component between frames.
void CompleteMenuMapCtrlClass() {
    varo::CompleteAndBindClass<CMenuMapCtrl>("CMenuMapCtrl"_h);
}
VARO_STARTUP_RECORD(kMenuMapCtrlClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteMenuMapCtrlClass, nullptr, nullptr);

// Follows controller, menu input and input control in turn and gives null as soon as one is
// absent, so callers need a single test.
varo::CInputCtrl* MenuMapInputCtrl() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    return input != nullptr ? input->GetInputCtrl() : nullptr;
}

// A zoom level at which a stick or drag move goes along with a zoom request.
bool MenuMapMovesWhileZooming(const CMenuMap& map) {
    return map.m_zoomLevel == 1 || map.m_zoomLevel == 3;
}

}  // namespace menu_map_ctrl_detail

using menu_map_ctrl_detail::MenuMapInputCtrl;
using menu_map_ctrl_detail::MenuMapMovesWhileZooming;

bool SendMapFunctionCommand(varo::CMenuObject* screen, uint32_t argument) {
    CMenuController* controller = GetMenuController();
    if (screen == nullptr || controller == nullptr) return false;
    for (uint32_t i = 0; i < screen->GetCtrlEntryCount(); ++i) {
        const varo::MENU_CTRL_ENTRY* entry = screen->GetCtrlEntry(i);
        if (entry == nullptr || entry->takesInput == 0 || entry->enabled == 0) continue;
        // The walk stops at this entry. True says that the command was handed to the controller,
        // not that the layer has acted on it.
        controller->QueueCommand(screen->m_menuId, entry->nameHash, "CMD_FUNCTION"_h, argument, 0);
        return true;
    }
    return false;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuMapCtrl, varo::CComponent::PropertyTable()){
    VARO_PROP(m_refMenuObjName),
    VARO_PROP(m_refMenuLayerObjName_Map),
    VARO_PROP(m_refMenuLayerObjName_Army),
    VARO_PROP(m_mouseMoveConstant),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuMapCtrl::StaticComponentType() {
    static varo::CComponentType s_type("CMenuMapCtrl", varo::kPhase02);
    return &s_type;
}

void CMenuMapCtrl::Register() {
    varo::CComponent::Register();
    m_receivesMessages = 1;
}

bool CMenuMapCtrl::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    return hash == "CMenuLayerObjectSetupDone"_h;
}

CMenuMap* CMenuMapCtrl::FindTargetMap() const {
    varo::CMenuObject* menu = varo::GetMenuObject(m_refMenuObjName);
    // A screen still opening, or covered by one that takes the input (a question window over the
    // map), is not steered.
    if (menu == nullptr || !menu->IsRunning() || menu->m_focusInputReady == 0 || menu->m_inputEnable == 0 ||
        menu->m_inputLock != 0)
        return nullptr;
    for (varo::hash32 layerName : {m_refMenuLayerObjName_Map, m_refMenuLayerObjName_Army}) {
        // A shown layer whose model object carries no CMenuMap does not end the search; the loop
        // goes on to the army layer.
        const varo::CMenuLayerObject* layer = menu->FindLayerObject(layerName, 0);
        if (layer == nullptr || !layer->IsShown()) continue;
        if (CMenuMap* map = varo::FindComponent<CMenuMap>(layer->GetModelObject())) return map;
    }
    return nullptr;
}

void CMenuMapCtrl::UpdatePhase02() {
    const float t = varo::GetFrameTime();
    // A frame without elapsed time is skipped whole. The stored pointer position stays as it was,
    // so the next handled frame still notices a move made in between.
    if (t <= 0.0f) return;
    CMenuMap* map = FindTargetMap();
    varo::CInputCtrl* input = MenuMapInputCtrl();
    if (map == nullptr || input == nullptr) return;
    MapPointerReading reading;
    reading.leftDown = input->IsActionOn("CMD_MOUSE_L_DOWN"_h);
    reading.leftOn = input->IsActionOn("CMD_MOUSE_L_ON"_h);
    reading.leftUp = input->IsActionOn("CMD_MOUSE_L_UP"_h);
    // One wheel step a frame at most; up wins when both commands are on.
    if (input->IsActionOn("CMD_MOUSE_WHEEL_UP"_h)) reading.wheel = 1;
    else if (input->IsActionOn("CMD_MOUSE_WHEEL_DOWN"_h)) reading.wheel = -1;
    // Opposite commands cancel out: up alone gives 1, down alone -1, both together 1 - 1 = 0. The
    // line below does the same for right and left.
    reading.moveY = (input->IsActionOn("CMD_SCREEN_MOVE_UP"_h) ? 1 : 0) - (input->IsActionOn("CMD_SCREEN_MOVE_DOWN"_h) ? 1 : 0);
    reading.moveX = (input->IsActionOn("CMD_SCREEN_MOVE_RIGHT"_h) ? 1 : 0) - (input->IsActionOn("CMD_SCREEN_MOVE_LEFT"_h) ? 1 : 0);
    if (varo::CMouse* mouse = varo::GetMouse()) {
        if (const varo::MouseCursorPos* pos = mouse->GetCursorPosition()) {
            reading.mouseX = pos->x;
            reading.mouseY = pos->y;
        }
    }
    // The comparison uses raw window pixels, so it has to stand before the layout conversion
    // below, and the raw values are what is stored for the next frame. With converted values
    // stored, a resting pointer could count as moved.
    reading.pointerMoved = input->IsActionOn("CMD_MOUSE_MOVE"_h) &&
                           (reading.mouseX != m_pointerX || reading.mouseY != m_pointerY);
    m_pointerX = reading.mouseX;
    m_pointerY = reading.mouseY;
    // The teleport icons are picked in layout pixels: the window's bars around the fitted screen
    // are taken off first.
    if (map->GetGroup() == "map_telespot"_h)
        MapPointerToLayout(varo::GetScreenLayoutTarget(varo::GetMainRenderTarget()), reading.mouseX, reading.mouseY,
                           &reading.mouseX, &reading.mouseY);
    // Steering comes before the input mode test, which therefore holds back only the map-switching
    // keys and not the pointer, wheel or move commands.
    UpdatePointer(*map, reading, t);
    // With keyboard and mouse, over the field (its control is there), the map keys switch between
    // the current and the teleport map.
    if (GetInputMode() != kInputModeKeyboardMouse || varo::GetInputCtrlList().Find("RPG_CTRL"_h) == nullptr)
        return;
    varo::CMenuObject* screen = varo::GetMenuObject(m_refMenuObjName);
    if (map->GetGroup() == "map_main"_h && input->IsActionOn("CMD_MENU_TELE_MAP"_h))
        SendMapFunctionCommand(screen, "open_telespot_map"_h);
    else if (map->GetGroup() == "map_telespot"_h && input->IsActionOn("CMD_MENU_MAP"_h))
        SendMapFunctionCommand(screen, "open_current_map"_h);
}

void CMenuMapCtrl::UpdatePointer(CMenuMap& map, const MapPointerReading& reading, float t) {
    switch (map.GetGroup()) {
    case "map_main"_h:
    case "army_briefing_mapview"_h:
    case "army_briefing_in_mission_map"_h:
        break;
    case "map_telespot"_h:
        // The pointer picks the teleport icon under it; a click on one decides it.
        if (reading.pointerMoved) map.PickIconAt(reading.mouseX, reading.mouseY);
        // The press is tested after the pick, so a click in the same frame as a pointer move is
        // judged by the icon found at the new position.
        if (reading.leftDown && map.m_iconUnderPointer) map.DecideTeleSpotImage();
        return;
    default:
        return;
    }
    float h = 0.0f, v = 0.0f;
    bool dragMoved = false;
    // The press frame only sets the anchor; the map moves from the next held frame on. A button
    // already held when the map starts taking input does not drag, because m_dragging needs a
    // press seen here.
    if (reading.leftDown) {
        m_dragging = true;
        m_dragX = reading.mouseX;
        m_dragY = reading.mouseY;
    } else if (m_dragging && reading.leftOn) {
        const float dx = reading.mouseX - m_dragX, dy = reading.mouseY - m_dragY;
        // The anchor follows the pointer, so dx and dy are the travel since the last handled
        // frame, not since the press.
        m_dragX = reading.mouseX;
        m_dragY = reading.mouseY;
        // With t = 0.5 and a constant of 1, a travel of dx = 20, dy = 30 gives v = 15 and h = -10.
        // Only the horizontal part is negated: dragging right moves as the left command does, and
        // a growing mouseY as the up command does.
        v = dy * t * m_mouseMoveConstant;
        h = -(dx * t * m_mouseMoveConstant);
        // A button held without travel does not count as a drag, so the move commands below still
        // work.
        dragMoved = h != 0.0f || v != 0.0f;
    }
    if (reading.leftUp) m_dragging = false;
    // At zoom level 1 or 3 a drag and a wheel step both take effect, the move first. At other
    // levels the wheel wins and the drag of this frame is dropped; the anchor has already
    // advanced, so that travel is not made up later.
    if (dragMoved && (reading.wheel == 0 || MenuMapMovesWhileZooming(map))) {
        map.MoveBy(h, v);
        if (reading.wheel != 0) map.RequestZoom(reading.wheel);
        return;
    }
    if (reading.wheel != 0) {
        map.RequestZoom(reading.wheel);
        return;
    }
    if (dragMoved) return;
    if (reading.moveX != 0 || reading.moveY != 0)
        map.MoveBy(static_cast<float>(reading.moveX), static_cast<float>(reading.moveY));
}

// The step time is not used: the axis values reach MoveBy as read, unlike the drag, which is
// scaled by time. If only one axis is active, the other counts as 0 and the move still goes
// through.
void CMenuMapCtrl::ApplyAnalogInput(float) {
    CMenuMap* map = FindTargetMap();
    varo::CInputCtrl* input = MenuMapInputCtrl();
    if (map == nullptr || input == nullptr) return;
    const bool hasX = input->IsActionOn("CMD_FREE_MOVE_LX"_h);
    const bool hasY = input->IsActionOn("CMD_FREE_MOVE_LY"_h);
    const float h = hasX ? input->GetActionAxis("CMD_FREE_MOVE_LX"_h) : 0.0f;
    const float v = hasY ? input->GetActionAxis("CMD_FREE_MOVE_LY"_h) : 0.0f;
    bool hasZoom = true;
    float zoom = 0.0f;
    // The stick has priority over the wheel; the wheel stands in as a full value of 1 or -1.
    if (input->IsActionOn("CMD_FREE_MOVE_RY"_h)) zoom = input->GetActionAxis("CMD_FREE_MOVE_RY"_h);
    else if (input->IsActionOn("CMD_MOUSE_WHEEL_UP"_h)) zoom = 1.0f;
    else if (input->IsActionOn("CMD_MOUSE_WHEEL_DOWN"_h)) zoom = -1.0f;
    else hasZoom = false;
    ApplyAnalogValues(*map, hasX || hasY, h, v, hasZoom, zoom);
}

void CMenuMapCtrl::ApplyAnalogValues(CMenuMap& map, bool hasMove, float h, float v, bool hasZoom, float zoom) {
    if (!hasZoom) {
        if (hasMove) map.MoveBy(h, v);
        return;
    }
    // For the zoom below, 0.25 requests 1 and -0.25 requests -1. An active command whose axis
    // reads 0 still makes a request, with 0.
    if (hasMove && MenuMapMovesWhileZooming(map)) map.MoveBy(h, v);
    // A stick value is a direction: its sign decides.
    map.RequestZoom(zoom > 0.0f ? 1 : (zoom < 0.0f ? -1 : 0));
}

}  // namespace vesk
