// CMenuMapCtrl: the map image layer's input. Each frame it turns mouse drags, the wheel and the
// screen-move commands into scrolling and zooming of the screen's CMenuMap; the layer scripts feed
// stick input through ApplyAnalogInput. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CInputCtrl;
class CMenuObject;
}  // namespace varo

namespace vesk {

class CMenuMap;

// Queues "CMD_FUNCTION" with `argument` for the screen's first control layer that takes input
// (its layer script receives it through "OnFunction"); an equal record already queued is not
// queued again. False without the screen, the controller or such a layer.
bool SendMapFunctionCommand(varo::CMenuObject* screen, uint32_t argument);

// One frame's pointer and key commands as the map reads them.
struct MapPointerReading {
    bool leftDown = false;  // "CMD_MOUSE_L_DOWN"
    bool leftOn = false;  // "CMD_MOUSE_L_ON"
    bool leftUp = false;  // "CMD_MOUSE_L_UP"
    float mouseX = 0.0f, mouseY = 0.0f;  // the pointer in pixels
    int32_t wheel = 0;  // +1 wheel up, -1 wheel down, 0 none
    int32_t moveX = 0, moveY = 0;  // screen-move commands: right/left +1/-1, up/down +1/-1
    bool pointerMoved = false;  // "CMD_MOUSE_MOVE" with the pointer moved this frame
};

class CMenuMapCtrl : public varo::TAddPropertyCreator<CMenuMapCtrl, varo::TComponent<CMenuMapCtrl>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuMapCtrl"; }

    CMenuMapCtrl() = default;
    ~CMenuMapCtrl() override = default;
    CMenuMapCtrl(const CMenuMapCtrl&) = delete;
    CMenuMapCtrl& operator=(const CMenuMapCtrl&) = delete;

    void Register() override;
    // Handled for "CMenuLayerObjectSetupDone" only; nothing is stored.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Reads the menu input control and steers the map.
    void UpdatePhase02() override;

    // The screen's map component: the map layer's, else the army layer's; null when the screen is
    // missing, closed or not taking input.
    CMenuMap* FindTargetMap() const;
    // The pointer and keys of one frame with step time `t`.
    void UpdatePointer(CMenuMap& map, const MapPointerReading& reading, float t);
    // The stick commands of the menu input control.
    void ApplyAnalogInput(float t);
    // The stick values: the move when `hasMove`, the zoom when `hasZoom`.
    static void ApplyAnalogValues(CMenuMap& map, bool hasMove, float h, float v, bool hasZoom, float zoom);

    varo::hash32 m_refMenuObjName;
    varo::hash32 m_refMenuLayerObjName_Map;
    varo::hash32 m_refMenuLayerObjName_Army;
    float m_mouseMoveConstant = 1.0f;

private:
    bool m_dragging = false;
    float m_dragX = 0.0f, m_dragY = 0.0f;
    float m_pointerX = 0.0f, m_pointerY = 0.0f;
    friend struct MenuMapCtrlPeek;  // read accessors only tests use
};

}  // namespace vesk
