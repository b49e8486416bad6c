// The layer object's pointer hit test over its collision areas and the screen's pointer commands
// (see menu_object.h). An area covers its collision node's screen rectangle: the node's
// translation through the layer's view is the centre and its scale the extent.
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"

namespace varo {

namespace menu_pointer_detail {
// The area's test at the point, at scale 1 and no offset: its shape's own hit test (which keeps
// the shape's entering and leaving); an area without a shape tests its node's rectangle the
// same way.
bool AreaHolds(CMenuLayerObject& layer, const MENU_COLLISION_AREA& area, const float point[2]) {
    CRefModelMenuCollision::PROBE probe;
    probe.x = point[0];
    probe.y = point[1];
    if (area.shape != nullptr) {
        // Runs before the enable check, so a disabled area's shape still updates m_inside and does
        // not keep a stale state until it is enabled again.
        area.shape->HitTest(probe);
        return area.enable != 0 && area.shape->m_inside;
    }
    MENU_CLIP_RECT rect;
    if (area.enable == 0 || !GetMenuLayerBoneRect(layer, area.nodeIndex, &rect)) return false;
    return CRefModelMenuCollision::IsInsideShape(CRefModelMenuCollision::kRect, rect.x - rect.w * 0.5f,
                                                 rect.y - rect.h * 0.5f, rect.w * 0.5f, rect.h * 0.5f, probe);
}
}  // namespace menu_pointer_detail

// Expects the point in the same screen space as the area rectangles. Fills m_hits[0] from areas
// whose secondary is 0 and m_hits[1] from the others; the mouse handlers below read only
// m_hits[0], so this has to run before them.
bool CMenuLayerObject::HitTest(const float point[2]) {
    m_prevPointer[0] = m_pointer[0];
    m_prevPointer[1] = m_pointer[1];
    m_pointer[0] = point[0];
    m_pointer[1] = point[1];
    const float dx = m_pointer[0] - m_prevPointer[0];
    const float dy = m_pointer[1] - m_prevPointer[1];
    // Squared distance, with no root taken: a move of 3 by 4 stores 25. OnMouseMove only compares
    // it with zero.
    m_pointerMoved = dx * dx + dy * dy;
    m_hits[0] = MENU_HIT_RESULT{};
    m_hits[1] = MENU_HIT_RESULT{};
    // Starting at -1 lets an area of priority 0 win. The two results compete separately, so a
    // secondary area never displaces a primary one.
    int32_t best[2] = {-1, -1};
    bool any = false;
    // The loop has no early exit, because each area's shape needs its hit test on every call, even
    // after a winner is found.
    for (uint32_t i = 0; m_areas != nullptr && i < m_areaCount; ++i) {
        const MENU_COLLISION_AREA& area = m_areas[i];
        if (!menu_pointer_detail::AreaHolds(*this, area, point)) continue;
        any = true;
        const uint32_t r = area.secondary != 0 ? 1 : 0;
        // On equal priority the earlier area stays: with priorities 2, 5, 5 at indices 0, 1, 2,
        // all under the pointer, index 1 wins.
        if (area.priority <= best[r]) continue;
        best[r] = area.priority;
        MENU_HIT_RESULT& hit = m_hits[r];
        hit.area = static_cast<int32_t>(i);
        hit.focusPos = area.focusPos;
        hit.dragNode = area.dragNode;
        hit.value1 = area.command1;
        hit.value2 = area.command2;
        hit.flags[0] = area.nodeFlag;
        hit.flags[1] = area.isCommand;
        hit.flags[2] = area.secondary;
        hit.flags[3] = area.enable;
        hit.flags[4] = 0;
        hit.further = area.further;
    }
    return any;
}

// Stays true while an area with a focus position is held, even after the pointer has left it, so a
// press in progress still counts as being over the layer.
bool CMenuLayerObject::IsPointerOver() const {
    for (const MENU_HIT_RESULT& hit : m_hits) {
        if (hit.focusPos != -1 || hit.further != 0) return true;
    }
    const int32_t pressed = GetPressedFocusPos();
    return pressed != -1 && pressed != -2;
}

// Returns 0 when nothing is pressed or the index is out of range. The sign is tested before the
// cast, since -1 marks no press.
uint32_t CMenuLayerObject::GetPressedDragNode() const {
    if (m_areas == nullptr || m_pressedArea < 0 || static_cast<uint32_t>(m_pressedArea) >= m_areaCount) return 0;
    return m_areas[m_pressedArea].dragNode;
}

// Gives either a position of 0 or more, or -2. An area without a focus position also yields -2, so
// it can't match a hit's valid position.
int32_t CMenuLayerObject::GetPressedFocusPos() const {
    if (m_areas == nullptr || m_pressedArea < 0 || static_cast<uint32_t>(m_pressedArea) >= m_areaCount) return -2;
    const int32_t position = m_areas[m_pressedArea].focusPos;
    return position >= 0 ? position : -2;
}

}  // namespace varo

// ---- The screen's pointer commands ----

namespace varo {

namespace menu_pointer_detail {
// A request that is set but not yet started counts as busy too, which keeps new presses and hover
// focus out until the track has finished.
bool DecideIdle(const CMenuLayerObject& layer) {
    const MENU_LAYER_TRACK& decide = layer.m_tracks[3];
    return decide.state == MENU_LAYER_TRACK::kIdle && decide.request == 0;
}
}  // namespace menu_pointer_detail

// For a linked layer the focus belongs to the link, and the layer's own instance number is the
// place in it: instance 2 selects slot or position 2, whatever position was passed in.
void CMenuObject::PointerFocus(CMenuLayerObject& layer, int32_t position) {
    if (layer.m_linkLayer == 0) {
        MoveFocus(position, layer.m_nameHash, layer.m_instance);
        return;
    }
    CMenuLayerObject* link = FindLayerInstance(layer.m_linkLayer, layer.m_linkInstance);
    if (link == nullptr) return;
    if (link->m_listView != nullptr) {
        link->m_listView->SetCursorBySlot(static_cast<int32_t>(layer.m_instance));
        return;
    }
    // A refused position ends here, so neither the focus change nor the callback happens.
    if (!link->SetFocusPos(static_cast<int32_t>(layer.m_instance), true)) return;
    ChangeFocus(layer.m_linkLayer);
    CallCommandCallback(&layer, "CMD_FCS_NEXT"_h);
}

void CMenuObject::DragPressedArea(CMenuLayerObject& layer) {
    if (layer.m_pressedArea < 0 || static_cast<uint32_t>(layer.m_pressedArea) >= layer.m_areaCount) return;
    MENU_COLLISION_AREA& area = layer.m_areas[layer.m_pressedArea];
    if (area.dragNode == 0) return;
    gmdCObjModel* model = layer.m_pModel;
    if (model == nullptr) return;
    // The bone pose is edited in place below, so a pose must exist first.
    if (!model->IsPoseReady() && !model->ResetPose()) return;
    const CResSkeleton* skeleton = model->GetSkeleton();
    const uint16_t bone = FindMenuLayerBone(layer, area.dragNode);
    BONE_POSE* pose = GetMenuLayerBonePose(layer, bone);
    if (skeleton == nullptr || pose == nullptr || model->GetBoneMatrices() == nullptr) return;
    // Screen y runs down, the layout's y up.
    pose->translation.x += layer.m_pointer[0] - layer.m_pressPos[0];
    // A pointer going from (100, 50) to (110, 70) adds 10 to x and takes 20 from y.
    pose->translation.y -= layer.m_pointer[1] - layer.m_pressPos[1];
    // The world matrices come from the local pose, so they would keep the old place without this.
    skeleton->UpdateAllWorldMatrices(model->GetBoneMatrices(), model->GetLocalPose());
    // Moves the reference point along, so the next call adds only new movement; otherwise steps to
    // 10 and then 15 would add up to 25. The early returns above leave it alone, so movement
    // missed there is applied by a later drag.
    layer.m_pressPos[0] = layer.m_pointer[0];
    layer.m_pressPos[1] = layer.m_pointer[1];
    area.dragged = 1;
}

void CMenuObject::OnMouseMove(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr || !layer->HasCollisionAreas()) return;
    const MENU_HIT_RESULT& hit = layer->m_hits[0];
    if ((hit.IsCommand() || hit.HasCommandValue()) && m_pointerCallback != nullptr) m_pointerCallback(1);
    // Requiring movement keeps a resting pointer from pulling the focus back after something else
    // has moved it.
    if (!menu_pointer_detail::DecideIdle(*layer) || layer->m_pointerMoved <= 0.0f || hit.focusPos < 0) return;
    if (layer->m_mouseChangesFocus != 0) PointerFocus(*layer, hit.focusPos);
    m_inputHandled = 1;
}

void CMenuObject::OnMouseLDown(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr || !layer->HasCollisionAreas() || !menu_pointer_detail::DecideIdle(*layer)) return;
    const MENU_HIT_RESULT& hit = layer->m_hits[0];
    // Stored even when the area has no focus position, so an area with just a drag node can be
    // dragged.
    layer->m_pressedArea = hit.area;
    layer->m_pressPos[0] = layer->m_pointer[0];
    layer->m_pressPos[1] = layer->m_pointer[1];
    if (hit.focusPos >= 0) PointerFocus(*layer, hit.focusPos);
}

void CMenuObject::OnMouseLOn(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr || !layer->HasCollisionAreas()) return;
    // Comes before the focus check, so a drag goes on when the pointer has slipped off the pressed
    // area.
    DragPressedArea(*layer);
    const MENU_HIT_RESULT& hit = layer->m_hits[0];
    // Held on the area it pressed: the focus follows it.
    if (hit.focusPos < 0 || hit.focusPos != layer->GetPressedFocusPos()) return;
    if ((hit.IsCommand() || hit.HasCommandValue()) && m_pointerCallback != nullptr) m_pointerCallback(2);
    PointerFocus(*layer, hit.focusPos);
}

// Press and release are matched by focus position, not by area index: pressing area 1 and
// releasing on area 4 acts if both have position 3.
void CMenuObject::OnMouseLUp(uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr || !layer->HasCollisionAreas()) return;
    // A copy, because the calls below may remove the layer while the hit's values are still
    // needed.
    const MENU_HIT_RESULT hit = layer->m_hits[0];
    // Only a release on the area that was pressed acts.
    if (hit.focusPos >= 0 && hit.focusPos == layer->GetPressedFocusPos()) {
        if (layer->m_linkLayer == 0) {
            // The focus moves first, so the command runs with the released position already
            // requested. A command takes precedence over a function value.
            MoveFocus(hit.focusPos, layerHash, instance);
            if (hit.IsCommand()) OnEnter(layerHash);
            else if (hit.HasCommandValue()) OnFunction(layerHash, hit.value1, hit.value2);
        } else if (CMenuLayerObject* link = FindLayerInstance(layer->m_linkLayer, layer->m_linkInstance)) {
            // Taken before any call that could remove the layer.
            const uint32_t linkHash = layer->m_linkLayer;
            if (link->m_listView != nullptr) {
                link->m_listView->SetCursorBySlot(static_cast<int32_t>(instance));
                // A list view carries out its own decision on the slot just set, in place of
                // OnEnter.
                if (hit.IsCommand()) link->m_listView->Decide();
                else if (hit.HasCommandValue()) OnFunction(linkHash, hit.value1, hit.value2);
            } else {
                if (link->SetFocusPos(static_cast<int32_t>(instance), true)) ChangeFocus(linkHash);
                if (hit.IsCommand()) OnEnter(linkHash);
                else if (hit.HasCommandValue()) OnFunction(linkHash, hit.value1, hit.value2);
            }
        }
    }
    // The layer may have gone with the command (a screen change): look it up again.
    if (CMenuLayerObject* again = FindLayerInstance(layerHash, instance)) {
        // Clears the press wherever the button was released, so a later hold can't drag or match
        // the old area.
        again->m_pressedArea = -1;
        again->m_pressPos[0] = again->m_pointer[0];
        again->m_pressPos[1] = again->m_pointer[1];
    }
}

// A linked layer scrolls its link's list and ignores its own; if the link is not found, nothing
// scrolls. Input is marked as handled only when the list accepts it.
void CMenuObject::ScrollPointerList(uint32_t layerHash, uint32_t instance, bool forward) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer == nullptr) return;
    CMenuListView* list = layer->m_listView;
    if (layer->m_linkLayer != 0) {
        CMenuLayerObject* link = FindLayerInstance(layer->m_linkLayer, layer->m_linkInstance);
        list = link != nullptr ? link->m_listView : nullptr;
    }
    if (list == nullptr || !list->CanInput()) return;
    list->ScrollLine(forward);
    m_inputHandled = 1;
}

// Wheel up steps the list backward.
void CMenuObject::OnMouseWheelUp(uint32_t layerHash, uint32_t instance) {
    ScrollPointerList(layerHash, instance, false);
}

void CMenuObject::OnMouseWheelDown(uint32_t layerHash, uint32_t instance) {
    ScrollPointerList(layerHash, instance, true);
}

}  // namespace varo
