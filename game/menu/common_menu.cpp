// The common menu: the shared background's request stack and the new-marks that follow a layer of
// another screen (see common_menu.h).
#include "game/menu/common_menu.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_material_sync.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"

namespace vesk {

using varo::operator""_h;

namespace common_menu_detail {
constexpr uint32_t kCommonMenuHash = varo::ConstCrc32(kCommonMenuName);
constexpr uint32_t kBackgroundLayer = "cmn_bg"_h;
constexpr uint32_t kNewMarkLayer = "cmn_new_icon"_h;

// Null when the copy has no model yet, or when the model has no such property; callers skip the
// copy's reference in that case. FindMarkRender follows the same pattern.
varo::CMenuRefMaterialSync* FindMarkSync(varo::CMenuLayerObject& layer) {
    return layer.m_model != nullptr
               ? dynamic_cast<varo::CMenuRefMaterialSync*>(layer.m_model->FindProperty("CMenuRefMaterialSync"_h))
               : nullptr;
}

varo::CMenuRenderComponent* FindMarkRender(varo::CMenuLayerObject& layer) {
    return layer.m_model != nullptr
               ? dynamic_cast<varo::CMenuRenderComponent*>(layer.m_model->FindProperty("CMenuRenderComponent"_h))
               : nullptr;
}

// A mark copy that can take the request now: there, and not on its way out.
bool IsMarkUsable(const varo::CMenuLayerObject* layer) {
    return layer != nullptr && layer->m_closing == 0;
}
}  // namespace common_menu_detail

bool CCommonMenu::IsLayerOpenOrOpening(const varo::CMenuLayerObject& layer) {
    // A layer on its way out counts as not open, even while its closing still plays. This lets
    // PushBackground open it again and makes an owner count as gone as soon as it starts to close.
    if (!layer.IsInUse() || layer.m_open == 0 || IsLayerClosing(layer)) return false;
    // Asked to open and not set up yet: its screen's next step opens it.
    if (layer.m_activated == 0) return true;
    const varo::MENU_LAYER_TRACK& track = layer.m_tracks[0];
    // An activated layer needs a sign of life on track 0. Idle with request 0 is not open despite
    // m_open; idle with a request pending, or in a state other than idle or playing out, is open.
    return track.state != varo::MENU_LAYER_TRACK::kIdle || track.request != 0;
}

bool CCommonMenu::IsLayerClosing(const varo::CMenuLayerObject& layer) {
    const varo::MENU_LAYER_TRACK& track = layer.m_tracks[0];
    // Any one of the three is enough: the layer's own closing mark, a play-out set on track 0, or
    // a play-out already running there.
    return layer.m_closing != 0 || track.playOut != 0 || track.state == varo::MENU_LAYER_TRACK::kPlayingOut;
}

varo::CMenuLayerObject* CCommonMenu::FindBackgroundLayer() {
    return FindLayerObject(common_menu_detail::kBackgroundLayer, 0);
}

const varo::CMenuLayerObject* CCommonMenu::FindBackgroundLayer() const {
    return FindLayerObject(common_menu_detail::kBackgroundLayer, 0);
}

void CCommonMenu::OpenOwnLayer(varo::CMenuLayerObject& layer) {
    // With the menu data loaded the layer object is notified directly; before that the request
    // goes by name and instance. CloseOwnLayer makes the same choice.
    if (IsMenuDataLoaded()) NotifyOpenLayer(layer);
    else OpenLayerOnEvent(layer.m_nameHash, layer.m_instance);
}

void CCommonMenu::CloseOwnLayer(varo::CMenuLayerObject& layer) {
    // An open asked for and not begun yet cannot hear a close: it is withdrawn instead.
    varo::MENU_LAYER_TRACK& track = layer.m_tracks[0];
    // Not set up yet: clearing m_open is enough, since IsLayerOpenOrOpening then answers false and
    // no close has to be sent.
    if (layer.m_activated == 0) {
        layer.m_open = 0;
        return;
    }
    // Set up, but the opening is still only a request on an idle track. Dropping the request
    // leaves the track idle with nothing pending, which reads as not open.
    if (track.state == varo::MENU_LAYER_TRACK::kIdle && track.request != 0) {
        track.request = 0;
        return;
    }
    if (IsMenuDataLoaded()) NotifyCloseLayer(layer);
    else CloseLayerOnEvent(layer.m_nameHash, layer.m_instance);
}

void CCommonMenu::PushBackground(uint32_t ownerScreen, uint32_t ownerLayer, int32_t drawPriority) {
    // A request that finds the stack full or no background layer is not recorded, and the caller
    // is not told.
    if (m_backgroundCount >= kBackgroundCapacity) return;
    varo::CMenuLayerObject* layer = FindBackgroundLayer();
    if (layer == nullptr) return;
    // One layer serves all the requests, so it takes the draw priority of the newest one.
    // PopBackground puts the earlier priority back.
    layer->SetDrawPriority(drawPriority, false);
    m_backgrounds[m_backgroundCount] = {ownerScreen, ownerLayer, drawPriority, true};
    ++m_backgroundCount;
    // Further requests on an open background only change its priority. If it is just closing, it
    // is opened again.
    if (!IsLayerOpenOrOpening(*layer)) OpenOwnLayer(*layer);
    layer->SetHidden(true, kHideBit);
}

void CCommonMenu::PopBackground() {
    varo::CMenuLayerObject* layer = FindBackgroundLayer();
    if (m_backgroundCount == 0 || layer == nullptr) return;
    --m_backgroundCount;
    m_backgrounds[m_backgroundCount] = {};
    // With requests of priority 10 and then 20, the first pop sets the layer back to 10 and the
    // second closes it. A pop takes off the newest request, whoever made it.
    if (m_backgroundCount != 0) layer->SetDrawPriority(m_backgrounds[m_backgroundCount - 1].drawPriority, false);
    else CloseOwnLayer(*layer);
}

void CCommonMenu::SetBackgroundVisible(bool visible) {
    if (varo::CMenuLayerObject* layer = FindBackgroundLayer()) {
        layer->SetHidden(visible, kHideBit);
    }
}

bool CCommonMenu::IsBackgroundOpen() const {
    const varo::CMenuLayerObject* layer = FindBackgroundLayer();
    return layer != nullptr && IsLayerOpenOrOpening(*layer);
}

void CCommonMenu::SetNewMarkRequest(uint32_t targetScreen, uint32_t targetLayer, uint32_t material,
                                    int32_t drawPriority, int16_t hAlign, int16_t vAlign) {
    // The old request is dropped whole, including its applied mark, so nothing of it carries over
    // to the new target.
    m_newMark = {};
    m_newMark.targetScreen = targetScreen;
    m_newMark.targetLayer = targetLayer;
    m_newMark.material = material;
    m_newMark.hAlign = hAlign;
    m_newMark.vAlign = vAlign;
    // A priority of 0 leaves the field at its default.
    if (drawPriority != 0) m_newMark.drawPriority = drawPriority;
    // The copies let go of the old target at once; the new reference is set by UpdateNewMarks in a
    // later step, when the copies can take it.
    ResetNewMarks();
}

void CCommonMenu::OnSetupMenu() {
    CLuaMenuObject::OnSetupMenu();
    // The background and the marks exist from the start, closed, so a push finds them.
    m_keepWhenEmpty = 1;
    CreateLayer(common_menu_detail::kBackgroundLayer);
    CreateLayer(common_menu_detail::kNewMarkLayer);
}

void CCommonMenu::Step() {
    CLuaMenuObject::Step();
    // A close queued behind the open it should undo is not heard by the layer: with no request
    // left, a layer still open is closed.
    if (varo::CMenuLayerObject* layer = FindBackgroundLayer();
        layer != nullptr && m_backgroundCount == 0 && IsLayerOpenOrOpening(*layer))
        CloseOwnLayer(*layer);
    // Runs after the leftover check above. If a pop here empties the stack but its close is not
    // heard, that check closes the layer in the next step.
    CheckBackgroundOwners();
    UpdateNewMarks();
}

void CCommonMenu::CheckBackgroundOwners() {
    if (m_backgroundCount == 0 || !IsBackgroundOpen()) return;
    // Each turn pops at most one entry while i falls by one, so i stays below the count and reads
    // a live slot. With entries A, B and C where only A's owner has left, C and B are passed and
    // the turn for A pops C; the following steps then take B and A.
    for (int32_t i = static_cast<int32_t>(m_backgroundCount) - 1; i >= 0; --i) {
        // Taken as a copy, because PopBackground clears slots in the array.
        const BACKGROUND_ENTRY entry = m_backgrounds[i];
        if (!entry.inUse) {
            PopBackground();
            continue;
        }
        // An ownerless request holds itself and everything below it until it is popped.
        if (entry.ownerScreen == 0 && entry.ownerLayer == 0) return;
        const varo::CMenuObject* owner = varo::GetMenuObject(entry.ownerScreen);
        const varo::CMenuLayerObject* layer = owner != nullptr ? owner->FindLayerObject(entry.ownerLayer, 0) : nullptr;
        // A request owned by a whole screen (no layer named) goes with the screen.
        const bool layerGone = entry.ownerLayer != 0 && (layer == nullptr || !IsLayerOpenOrOpening(*layer));
        // An owner has to be running, with its named layer open or opening, by the time this check
        // runs; otherwise the request made for it is popped. A layer that has begun to close
        // already counts as gone.
        const bool gone = owner == nullptr || !owner->IsRunning() || layerGone;
        // The newest request goes, whichever owner left.
        if (gone) PopBackground();
    }
}

// Clears only the material references. Whether the copies are open or closed, and how they are
// placed, stays as it is.
void CCommonMenu::ResetNewMarks() {
    const uint32_t copies = GetLayerInstanceCount(common_menu_detail::kNewMarkLayer);
    for (uint32_t i = 0; i < copies; ++i) {
        varo::CMenuLayerObject* mark = FindLayerInstance(common_menu_detail::kNewMarkLayer, i);
        if (mark == nullptr) continue;
        if (varo::CMenuRefMaterialSync* sync = common_menu_detail::FindMarkSync(*mark)) sync->SetReference(0, 0, 0);
    }
}

void CCommonMenu::UpdateNewMarks() {
    using namespace common_menu_detail;
    if (m_newMark.targetScreen == 0) return;
    const varo::CMenuObject* target = varo::GetMenuObject(m_newMark.targetScreen);
    const varo::CMenuLayerObject* targetLayer =
        target != nullptr ? target->FindLayerObject(m_newMark.targetLayer, 0) : nullptr;
    // Worked out before the request is applied, so a target that has already left still has its
    // request dropped in this same step.
    const bool gone = target == nullptr || !target->IsRunning() || targetLayer == nullptr ||
                      !IsLayerOpenOrOpening(*targetLayer);
    const uint32_t copies = GetLayerInstanceCount(kNewMarkLayer);
    if (!m_newMark.applied) {
        bool complete = true;
        if (m_newMark.material != 0) {
            // The first pass sets the references, the second the priority and alignment. One copy
            // that is missing or closing stops both, and the next step starts over from copy 0;
            // setting the same values again does no harm. Without a material the first pass is
            // skipped.
            for (uint32_t i = 0; i < copies && complete; ++i) {
                varo::CMenuLayerObject* mark = FindLayerInstance(kNewMarkLayer, i);
                if (!IsMarkUsable(mark)) {
                    complete = false;  // tried again next step
                    break;
                }
                // A copy without the sync property is passed over and does not keep the request
                // from completing.
                if (varo::CMenuRefMaterialSync* sync = FindMarkSync(*mark))
                    sync->SetReference(m_newMark.material, m_newMark.targetLayer, m_newMark.targetScreen);
            }
        }
        for (uint32_t i = 0; i < copies && complete; ++i) {
            varo::CMenuLayerObject* mark = FindLayerInstance(kNewMarkLayer, i);
            if (!IsMarkUsable(mark)) {
                complete = false;
                break;
            }
            if (m_newMark.drawPriority != 0) mark->SetDrawPriority(m_newMark.drawPriority, false);
            if (varo::CMenuRenderComponent* render = FindMarkRender(*mark)) {
                // The cast keeps the bit pattern of a negative alignment: -1 is stored as 65535.
                render->m_screenHAlign = static_cast<uint16_t>(m_newMark.hAlign);
                render->m_screenVAlign = static_cast<uint16_t>(m_newMark.vAlign);
            }
        }
        if (complete) m_newMark.applied = true;
    }
    if (!gone) return;
    // Dropped before the copies are closed, so later steps do not apply the old request to them
    // again.
    m_newMark = {};
    ResetNewMarks();
    for (uint32_t i = 0; i < copies; ++i) {
        varo::CMenuLayerObject* mark = FindLayerInstance(kNewMarkLayer, i);
        if (!IsMarkUsable(mark)) break;
        mark->SetHidden(false, kHideBit);
        mark->ForceClose();
    }
}

CCommonMenu* GetCommonMenu() {
    // Null when no menu object has this name or when it is of another class, so callers have to
    // test the result.
    return dynamic_cast<CCommonMenu*>(varo::GetMenuObject(common_menu_detail::kCommonMenuHash));
}

}  // namespace vesk
