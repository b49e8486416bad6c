// The kingdom screen's map (see menu_kingdom.h): input, camera and picking in the free mode, the
// cursor layer, the building markers, the status panel and the highlight of the building under
// the cursor, and the lookups of a building's map parts.
#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "engine/render/main_render_target.h"
#include "engine/render/res_texture.h"
#include "engine/render/screen_layout.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/kingdom/kingdom_map_config.h"
#include "game/menu/kingdom/kingdom_menu_camera.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace menu_kingdom_map_detail {

// Layers are addressed by name hash and instance number. The popup layer has one instance per
// building slot, the face layer is used up to kFaceCount, and the other layers here are used at
// instance 0 only.
constexpr uint32_t kPopupLayer = "kingdom_mode_popup"_h;
constexpr uint32_t kCursorLayerName = "kingdom_mode_cursor"_h;
constexpr uint32_t kStatusLayer = "kingdom_mode_status"_h;
constexpr uint32_t kStatusBlankLayer = "kingdom_mode_status_blank"_h;
constexpr uint32_t kStatusFaceLayer = "kingdom_mode_status_face"_h;
constexpr uint32_t kDevBaseLayer = "kingdom_mode_dev_base"_h;
constexpr uint32_t kDevMeterLayer = "kingdom_mode_dev_meter"_h;
constexpr uint32_t kFaceCount = 6;
constexpr uint32_t kBuildingCollisionWord = 0x800;
constexpr uint32_t kPickQueryFlags = 10;

// The position in this array is the bit number in KingdomMarkerShape::nodes, and the position in
// kMarkerTexts is its text value. Reordering either array means rewriting kMarkerShapes.
constexpr uint32_t kMarkerNodes[7] = {
    "_pos_kdm_map_ic00"_h, "_pos_kdm_map_ic01"_h, "_pos_kdm_map_ic02"_h,    "_pos_kdm_map_ic03"_h,
    "_pos_kdm_map_ic04"_h, "_pos_kdm_map_ic05"_h, "_pos_kdm_map_ic00_gy"_h,
};
constexpr uint32_t kMarkerTexts[4] = {
    "_text_kdm_map_num_00"_h,
    "_text_kdm_map_num_01"_h,
    "_text_kdm_map_num_02"_h,
    "_text_kdm_map_num_00_gy"_h,
};
// Per marker kind 1-7: the nodes shown (bits over kMarkerNodes) and the number text shown (index
// into kMarkerTexts, -1 none).
struct KingdomMarkerShape {
    uint8_t nodes;
    int8_t text;
};
// Indexed by marker kind. Kind 5, for example, has node bits 0 and 1 and text 1, so it shows ic00
// and ic01 with the number in num_01. Entry 0 shows nothing and also serves as the fallback for
// kinds outside the table.
constexpr KingdomMarkerShape kMarkerShapes[8] = {
    {0, -1},          {1u << 3, -1},      {1u << 5, -1},      {1u << 4, -1},
    {1u << 0, 0},     {(1u << 0) | (1u << 1), 1}, {(1u << 0) | (1u << 2), 2}, {1u << 6, 3},
};

const GDSKingdomMapConfig* KingdomMapTable() {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSKingdomMapConfig>(GameDataSlot::KingdomMapConfig) : nullptr;
}

// Null when any link of the chain is missing: no current controller, no menu input or no input
// control. ReadMapInput then leaves the frame's input cleared.
varo::CInputCtrl* KingdomInputCtrl() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    return input != nullptr ? input->GetInputCtrl() : nullptr;
}

// A registered camera that does not exist yet counts as none, so callers need only the one null
// check before they move or read it.
const IKingdomMenuCamera* KingdomCamera() {
    const IKingdomMenuCamera* camera = Seam<IKingdomMenuCamera>::Get();
    return camera != nullptr && camera->Exists() ? camera : nullptr;
}

varo::TVector3 WorldTranslation(varo::CObject& object) {
    // The world position is the fourth column of the 3x4 matrix, one component per row.
    const varo::TMatrix34& m = object.GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

uint32_t FilledWorkers(const KINGDOM_BUILDING_DATA_P& entry) {
    uint32_t n = 0;
    // A worker place is filled when its handle is not 0; empty places may lie between filled ones,
    // so all places are walked.
    for (const KINGDOM_BUILDING_WORKER_DATA& w : entry.worker) n += w.hdl.value != 0 ? 1u : 0u;
    return n;
}

}  // namespace menu_kingdom_map_detail

using namespace menu_kingdom_map_detail;

// ---- Screen sizes -------------------------------------------------------------------------------

namespace {
// The flag is kept apart from the value, so an override with zero sizes still counts as one and is
// handed out as it is.
bool g_kingdomScreenOverridden = false;
KingdomScreenInput g_kingdomScreenOverride;
}  // namespace

void SetKingdomScreenOverride(const KingdomScreenInput* screen) {
    // The sizes are copied, so the caller's struct may go away after the call. Null clears the
    // flag and the stored copy together.
    g_kingdomScreenOverridden = screen != nullptr;
    g_kingdomScreenOverride = screen != nullptr ? *screen : KingdomScreenInput{};
}

void ResetKingdomScreenOverride() {
    SetKingdomScreenOverride(nullptr);
}

KingdomScreenInput GetKingdomScreenInput() {
    // An override replaces the whole result; none of its fields are mixed with those of the render
    // target.
    if (g_kingdomScreenOverridden) return g_kingdomScreenOverride;
    KingdomScreenInput in;
    const varo::ScreenLayoutTarget target = varo::GetScreenLayoutTarget(varo::GetMainRenderTarget());
    // Sizes are signed in the layout target. Clamping before the cast keeps a negative one from
    // turning into a huge unsigned size: -1 becomes 0, not 4294967295, and a zero output size is
    // what the input code tests for.
    in.renderW = static_cast<uint32_t>(std::max(target.width, 0));
    in.renderH = static_cast<uint32_t>(std::max(target.height, 0));
    in.outputW = static_cast<uint32_t>(std::max(target.referenceWidth, 0));
    in.outputH = static_cast<uint32_t>(std::max(target.referenceHeight, 0));
    in.layout = target.scaleMode;
    in.aspect = varo::CalcScreenAspect(target);
    in.fitMode = varo::GetDefaultScreenFitMode();
    in.alignment = varo::GetDefaultScreenAlignment();
    // The engine's switch stops every layout scaling while it is on.
    in.mappingOn = !varo::GetScreenFitSwitch();
    return in;
}

// ---- Map parts ----------------------------------------------------------------------------------

const KingdomBdgDrawerCfg* FindBuildingParts(uint32_t buildingId) {
    const GDSKingdomMapConfig* table = KingdomMapTable();
    return table != nullptr ? table->FindDrawer(buildingId) : nullptr;
}

const KingdomBdgDrawerCfg* FindBuildingPartsOfHandle(uint32_t slotHandle) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The low 16 bits of a slot handle are the slot index. An index beyond the building slots is
    // turned away here, before the status is asked for the entry.
    if (kingdom == nullptr || (slotHandle & 0xFFFFu) >= kKingdomBuildingCount) return nullptr;
    const KINGDOM_BUILDING_DATA_P* entry = kingdom->GetBuilding(varo::CHandle{slotHandle});
    return entry != nullptr ? FindBuildingParts(entry->buildingID) : nullptr;
}

const KingdomBdgDrawerData* GetKingdomMapPart(uint32_t index) {
    // The index counts through the part list of the whole map, not of one building. Callers add
    // the run's first to their own counter, so a run with first 40 and count 3 reads records 40,
    // 41 and 42.
    const GDSKingdomMapConfig* table = KingdomMapTable();
    if (table == nullptr || !table->IsLoaded() || index >= table->m_drawerData.m_count) return nullptr;
    return &table->m_drawerData.m_pRecords[index];
}

uint32_t KingdomPartObjectName(const KingdomBdgDrawerData& part) {
    // The record's field names do not tell which hash is which: hash2 is the object name and hash1
    // the extra id. Going through these two accessors keeps that knowledge in one place.
    return part.hash2;
}

int32_t KingdomPartExtraId(const KingdomBdgDrawerData& part) {
    return static_cast<int32_t>(part.hash1);
}

varo::CObject* ResolvePartObject(uint32_t nameHash, uint32_t* handleCache) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    // A cached handle that still resolves is returned without comparing it to nameHash, so a cache
    // has to be reset when its owner turns to another part. One that no longer resolves is zeroed
    // and the search by name runs again.
    if (handleCache != nullptr && *handleCache != 0) {
        if (varo::CObject* object = varo::FindObjectBySearchHandle(*handleCache)) return object;
        *handleCache = 0;
    }
    if (search == nullptr || nameHash == 0) return nullptr;
    const uint32_t handle = search->FindByName(nameHash, varo::CObjectSearchList::kMaxLists);
    varo::CObject* object = handle != 0 ? search->Get(handle) : nullptr;
    // The cache is written only on success. After a failed search it stays 0, so a part that
    // appears on the map later is found by a later call.
    if (object != nullptr && handleCache != nullptr) *handleCache = handle;
    return object;
}

// ---- Input --------------------------------------------------------------------------------------

void CMenuKingdom::ReadMapInput() {
    // Fills the frame's input that the other free mode steps consume: PickBuilding takes the pick
    // position, ApplyCameraInput the move, zoom and turn, and UpdateCursorLayer the cursor
    // position and the mapping. They have to run after this to see the current frame.
    const KingdomScreenInput screen = GetKingdomScreenInput();
    const KingdomScreenMapping mapping = CalcKingdomScreenMapping(screen);
    // The mapping is kept with the cursor layer because UpdateCursorLayer needs the same offset
    // and scale to place a projected building under the cursor.
    m_cursorLayer.offset[0] = mapping.offsetX;
    m_cursorLayer.offset[1] = mapping.offsetY;
    m_cursorLayer.scale[0] = mapping.scaleX;
    m_cursorLayer.scale[1] = mapping.scaleY;
    // Everything that belongs to one frame is cleared before the early return below, so a frame
    // without input or camera does not repeat the last move or decide. A pick position of -1 makes
    // PickBuilding find nothing. m_showPopups is a lasting toggle and stays out of this.
    m_moveVec = varo::TVector3();
    m_zoomDelta = m_rotateDelta = 0.0f;
    m_cursorPos[0] = m_cursorPos[1] = -1;
    m_pickPos[0] = m_pickPos[1] = -1;
    m_decide = m_speedUp = 0;
    varo::CInputCtrl* input = KingdomInputCtrl();
    varo::CCamera* camera = varo::GetCamera(0);
    const uint32_t wo = KingdomOutputWidth(screen), ho = KingdomOutputHeight(screen);
    if (input == nullptr || camera == nullptr || wo == 0 || ho == 0) return;
    // The screen's right (R) and up (F) directions on the ground.
    varo::TVector3 a, b;
    // Right is found by unprojecting the screen centre and a point 10 pixels beside it at the same
    // depth and normalising the difference, so it follows whatever way the camera is turned.
    camera->ScreenToWorld(&a, static_cast<int32_t>(wo / 2), static_cast<int32_t>(ho / 2), 0.0f,
                          static_cast<int32_t>(wo), static_cast<int32_t>(ho));
    camera->ScreenToWorld(&b, static_cast<int32_t>(wo / 2 + 10), static_cast<int32_t>(ho / 2), 0.0f,
                          static_cast<int32_t>(wo), static_cast<int32_t>(ho));
    varo::TVector3 r(b.x - a.x, b.y - a.y, b.z - a.z);
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Two equal points leave r at zero, which makes every move of the frame zero and avoids a
    // division by zero.
    if (len > 0.0f) r = varo::TVector3(r.x / len, r.y / len, r.z / len);
    // A quarter turn of r about the vertical axis: r = (1, 0, 0) gives f = (0, 0, -1). The height
    // is set to 0, so moving up the screen never lifts the camera.
    const varo::TVector3 f(r.z, 0.0f, -r.x);
    auto along = [](const varo::TVector3& v, float s) { return varo::TVector3(v.x * s, v.y * s, v.z * s); };
    auto sum = [](const varo::TVector3& p, const varo::TVector3& q) {
        return varo::TVector3(p.x + q.x, p.y + q.y, p.z + q.z);
    };
    const float dt = varo::GetFrameTime();
    m_mouseMode = GetInputMode() == kInputModeKeyboardMouse ? 1 : 0;
    if (m_mouseMode != 0) {
        KingdomPointerReading reading;
        varo::CMouse* mouse = varo::GetMouse();
        if (mouse != nullptr) {
            if (const varo::MouseCursorPos* pos = mouse->GetCursorPosition()) {
                reading.x = pos->x;
                reading.y = pos->y;
            }
            // The mouse keeps a running wheel count; the frame's change is the difference from the
            // previous count. Without a mouse the reading keeps its defaults and scroll stays off.
            reading.wheelDelta = mouse->GetWheel() - mouse->GetPreviousWheel();
        }
        reading.leftDown = input->IsActionOn("CMD_MOUSE_L_DOWN"_h);
        reading.leftOn = input->IsActionOn("CMD_MOUSE_L_ON"_h);
        reading.leftUp = input->IsActionOn("CMD_MOUSE_L_UP"_h);
        reading.rightDown = input->IsActionOn("CMD_MOUSE_R_DOWN"_h);
        reading.rightOn = input->IsActionOn("CMD_MOUSE_R_ON"_h);
        reading.rightUp = input->IsActionOn("CMD_MOUSE_R_UP"_h);
        reading.scroll = input->IsActionOn("CMD_MOUSE_SCROLL"_h) && mouse != nullptr;
        reading.enter = input->IsActionOn("CMD_ENTER"_h);
        reading.up = input->IsActionOn("CMD_SCREEN_MOVE_UP"_h);
        reading.down = input->IsActionOn("CMD_SCREEN_MOVE_DOWN"_h);
        reading.left = input->IsActionOn("CMD_SCREEN_MOVE_LEFT"_h);
        reading.right = input->IsActionOn("CMD_SCREEN_MOVE_RIGHT"_h);
        ApplyPointerReading(reading, screen, mapping, r, f, dt);
    } else {
        // Leaving the mouse style drops a drag or inertia in progress. Otherwise it would go on
        // when the mouse takes over again, and its press time could keep the status panel hidden.
        m_drag = Drag{};
        // With the pad the cursor rests at the screen centre and the map moves under it. The two
        // positions use different units: with an output of 1920x1080 and a render size of 1280x720
        // the cursor is (960, 540) and the pick (640, 360).
        m_cursorPos[0] = static_cast<int16_t>(wo / 2);
        m_cursorPos[1] = static_cast<int16_t>(ho / 2);
        m_pickPos[0] = static_cast<int16_t>(screen.renderW / 2);
        m_pickPos[1] = static_cast<int16_t>(screen.renderH / 2);
        const float lx = input->IsActionOn("CMD_FREE_MOVE_LX"_h) ? input->GetActionAxis("CMD_FREE_MOVE_LX"_h) : 0.0f;
        const float ly = input->IsActionOn("CMD_FREE_MOVE_LY"_h) ? input->GetActionAxis("CMD_FREE_MOVE_LY"_h) : 0.0f;
        m_moveVec = sum(along(f, ly), along(r, lx));
        if (input->IsActionOn("CMD_FREE_MOVE_RY"_h)) m_zoomDelta = input->GetActionAxis("CMD_FREE_MOVE_RY"_h);
        if (input->IsActionOn("CMD_ENTER"_h)) m_decide = 1;
        if (input->IsActionOn("CMD_FREE_MOVE_RX"_h)) {
            // A full deflection of 1 turns by -5, or by +5 with the left-right option reversed;
            // ApplyCameraInput scales it by speed and frame time.
            const float turn = input->GetActionAxis("CMD_FREE_MOVE_RX"_h) * -5.0f;
            m_rotateDelta = m_reverseLR != 0 ? -turn : turn;
        }
    }
    if (input->IsActionOn("CMD_KINGDOM_SPEEDUP"_h)) m_speedUp = 1;
    if (input->IsActionOn("CMD_FUNC3"_h)) {
        m_showPopups = m_showPopups != 0 ? 0 : 1;
        PlayUiSound("sy0040"_h);
    }
}

void CMenuKingdom::ApplyPointerReading(const KingdomPointerReading& in, const KingdomScreenInput& screen,
                                       const KingdomScreenMapping& mapping, const varo::TVector3& r,
                                       const varo::TVector3& f, float dt) {
    const CKingdomGlobalParam& param = GetKingdomGlobalParam();
    auto along = [](const varo::TVector3& v, float s) { return varo::TVector3(v.x * s, v.y * s, v.z * s); };
    auto sum = [](const varo::TVector3& p, const varo::TVector3& q) {
        return varo::TVector3(p.x + q.x, p.y + q.y, p.z + q.z);
    };
    const uint32_t wo = KingdomOutputWidth(screen), ho = KingdomOutputHeight(screen);
    // The output size divides the pick position below, so without one nothing is changed, not even
    // the drag.
    if (wo == 0 || ho == 0) return;
    m_mouseMode = 1;
    // The cursor position only has the border offset taken off and stays in window pixels, because
    // the cursor layer is placed in them; the pick position is scaled down to render pixels.
    m_cursorPos[0] = static_cast<int16_t>(in.x - mapping.offsetX);
    m_cursorPos[1] = static_cast<int16_t>(in.y - mapping.offsetY);
    // Window to output to render pixels: with a scale of 0.5, an output width of 1920 and a render
    // width of 1280, a pointer at 480 becomes 960 and then 960 * 1280 / 1920 = 640.
    const int32_t px = static_cast<int32_t>(in.x / mapping.scaleX), py = static_cast<int32_t>(in.y / mapping.scaleY);
    // The product is taken in 64 bits. With the unsigned 32-bit width alone a pointer left of the
    // window would wrap to a large number instead of staying negative, and PickBuilding relies on
    // the sign to reject it.
    m_pickPos[0] = static_cast<int16_t>(static_cast<int64_t>(px) * screen.renderW / wo);
    m_pickPos[1] = static_cast<int16_t>(static_cast<int64_t>(py) * screen.renderH / ho);
    const float pickX = m_pickPos[0], pickY = m_pickPos[1];
    const float limit = param.mouseMoveLenMax;
    if (in.leftDown || in.rightDown) {
        // A press starts a fresh drag and so stops running inertia. When both buttons go down in
        // one frame the left one wins. The last point starts at the press point, so the first held
        // frame moves by 0.
        m_drag = Drag{};
        (in.leftDown ? m_drag.left : m_drag.right) = 1;
        m_drag.last[0] = m_drag.press[0] = pickX;
        m_drag.last[1] = m_drag.press[1] = pickY;
    }
    // One source steers the frame, in this order: left drag, right drag, inertia, the enter
    // command, the move keys. Enter and the keys are therefore ignored while a drag or its inertia
    // runs.
    if (m_drag.left != 0) {
        if (in.leftOn) {
            const float dx = ClampKingdomDragDelta(pickX - m_drag.last[0], limit);
            // Pixel rows grow downwards while f points up the screen, hence the negated
            // difference: a pointer going from (640, 360) to (650, 355) gives dx 10 and dy 5
            // before the limit.
            const float dy = ClampKingdomDragDelta(-(pickY - m_drag.last[1]), limit);
            // The velocity is stored without mouseMoveScale, which is applied where the move is
            // made. Inertia reuses the stored velocity, and storing the scaled value would apply
            // the scale twice.
            m_drag.velocity = sum(along(r, dx), along(f, dy));
            m_moveVec = along(m_drag.velocity, param.mouseMoveScale);
            m_drag.leftTime += dt;
            m_drag.last[0] = pickX;
            m_drag.last[1] = pickY;
        } else if (in.leftUp) {
            m_drag.left = 0;
            // The click test uses the last point at which the button was still held, since the
            // release frame does not update it, together with the time held.
            if (IsKingdomClick(m_drag.press[0], m_drag.press[1], m_drag.last[0], m_drag.last[1], m_drag.leftTime,
                               param.mouseDecideWait)) {
                m_decide = 1;
                // Clearing the drag also sets leftTime back to 0. UpdateStatusPanel would
                // otherwise still see a long press and hide the panel before it takes the decide.
                m_drag = Drag{};
            } else {
                // Only the button is let go here; velocity and leftTime stay. After a hold longer
                // than mouseDecideWait the status panel therefore stays hidden until the inertia
                // runs out.
                m_drag.inertiaTime = param.mouseInertiaWait;
            }
        }
    } else if (m_drag.right != 0) {
        if (in.rightOn) {
            // Half a degree of input per pixel against the drag: 10 pixels to the right give -5,
            // or +5 with the left-right option reversed.
            const float turn = ClampKingdomDragDelta(pickX - m_drag.last[0], limit) * -0.5f;
            m_rotateDelta = m_reverseLR != 0 ? -turn : turn;
            m_drag.rightTime += dt;
            m_drag.last[0] = pickX;
            m_drag.last[1] = pickY;
        } else if (in.rightUp) {
            m_drag.right = 0;
            if (IsKingdomClick(m_drag.press[0], m_drag.press[1], m_drag.last[0], m_drag.last[1], m_drag.rightTime,
                               param.mouseDecideWait)) {
                OnBack("kingdom_menu_text"_h);
            }
        }
    } else if (m_drag.inertiaTime > 0.0f) {
        m_drag.inertiaTime -= dt;
        // The move is taken before the velocity decays, so the first frame after the release goes
        // on at the drag's own speed. With a mouseInertiaScale of 0.9, a velocity of 10 runs 10,
        // 9, 8.1 and so on, one step a frame.
        m_moveVec = along(m_drag.velocity, param.mouseMoveScale);
        m_drag.velocity = along(m_drag.velocity, param.mouseInertiaScale);
        // The whole drag is cleared, not just the timer, so the press time no longer holds the
        // status panel back.
        if (m_drag.inertiaTime < 0.0f) m_drag = Drag{};
    } else if (in.enter) {
        m_decide = 1;
    } else {
        // Opposite keys do not cancel out: up wins over down and left over right.
        const float i = in.up ? 1.0f : in.down ? -1.0f : 0.0f;
        const float j = in.left ? -1.0f : in.right ? 1.0f : 0.0f;
        m_moveVec = sum(along(f, i), along(r, j));
    }
    // The wheel stands outside the chain above and zooms during a drag or inertia as well. One
    // step forward gives -5.
    if (in.scroll) m_zoomDelta = static_cast<float>(in.wheelDelta) * -5.0f;
}

void CMenuKingdom::ApplyCameraInput() {
    const IKingdomMenuCamera* camera = KingdomCamera();
    if (camera == nullptr) return;
    float normal = 0.0f, fast = 0.0f;
    // The speeds stay 0 when the camera has no setting, so the answer is passed on with them
    // instead of letting the zeros pass for real speeds.
    const bool hasSetting = camera->GetPanSpeeds(&normal, &fast);
    // The frame time is multiplied in once here, and move, zoom and turn all use the result. With
    // a speed of 20 and a frame of 0.02 seconds s is 0.4, and a turn of -5 becomes -2. m_frameTime
    // has to be brought up to date by UpdateFrameTime first.
    const float s = KingdomCameraSpeed(hasSetting, normal, fast, m_speedUp != 0) * m_frameTime;
    camera->ApplyInput(varo::TVector3(m_moveVec.x * s, m_moveVec.y * s, m_moveVec.z * s),
                       KingdomZoomedDistance(camera->GetDistance(), m_zoomDelta, s), m_rotateDelta * s);
}

void CMenuKingdom::PickBuilding() {
    // Both results are cleared first, so each early return below means that no building is under
    // the cursor. UpdateSelectedBuilding and UpdateStatusPanel read a picked id of 0 that way.
    m_pickHitPos = varo::TVector3();
    m_pickedBuilding = 0;
    const KingdomScreenInput screen = GetKingdomScreenInput();
    varo::CCamera* camera = varo::GetCamera(0);
    const int32_t w = static_cast<int32_t>(screen.renderW), h = static_cast<int32_t>(screen.renderH);
    // Turns away the -1 left by ReadMapInput and a pointer outside the picture. The position is in
    // render pixels, so the render size is the one to test against and to unproject with.
    if (camera == nullptr || m_pickPos[0] < 0 || m_pickPos[0] > w || m_pickPos[1] < 0 || m_pickPos[1] > h) return;
    varo::TVector3 nearPoint, farPoint;
    // The same pixel unprojected at depth 1 and depth 0 gives the two ends of the ray. Their
    // distance is the ray's length, so the query reaches exactly as far as the far point.
    if (!camera->ScreenToWorld(&farPoint, m_pickPos[0], m_pickPos[1], 1.0f, w, h)) return;
    if (!camera->ScreenToWorld(&nearPoint, m_pickPos[0], m_pickPos[1], 0.0f, w, h)) return;
    varo::TVector3 d(farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated comparison so that a NaN length returns here too; a test for less than
    // or equal to 0 would let it through to the division.
    if (!(length > 0.0f)) return;
    d = varo::TVector3(d.x / length, d.y / length, d.z / length);
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQueryDefault(query);
    const uint32_t words[4] = {kBuildingCollisionWord, 0, 0, 0};
    varo::InitRaycastQuery(query, varo::TVector4(nearPoint.x, nearPoint.y, nearPoint.z, 1.0f),
                           varo::TVector4(d.x, d.y, d.z, 0.0f), length, words,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutShapeWords, 0.0f);
    query.queryFlags = kPickQueryFlags;
    varo::RAY_HIT_SHAPE_INFO shape;
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // The name of the object that was hit comes back through this record, so it has to be attached
    // before the query runs. One hit is asked for.
    hit.shapeInfo = &shape;
    if (varo::RaycastQuery(query, &hit, 1) == 0) return;
    // Kept even when what was hit turns out not to be a kingdom building; only m_pickedBuilding
    // tells whether one was found.
    m_pickHitPos = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    // A kingdom building's collision is named by its object; the map table keys it by that name.
    const char* actor = reinterpret_cast<const char*>(static_cast<uintptr_t>(shape.actorName));
    const uint32_t collisionId = actor != nullptr ? varo::CalcNameHash(actor) : 0;
    const GDSKingdomMapConfig* table = KingdomMapTable();
    const KingdomBdgColRecord* record = table != nullptr && collisionId != 0 ? table->FindCollision(collisionId) : nullptr;
    if (record == nullptr) return;
    m_pickedBuilding = record->buildingId;
    // A building that is not available is dropped again, so the panel, the highlight and the
    // decide need no check of their own on a nonzero id.
    if (!IsBuildingAvailable(m_pickedBuilding, true)) m_pickedBuilding = 0;
}

void CMenuKingdom::UpdateCursorLayer() {
    uint32_t target = 0;
    const Highlight* snapped = nullptr;
    // The pad cursor snaps to the first highlighted part that was found on the map. The highlights
    // are those left by the last UpdateSelectedBuilding.
    for (const Highlight& h : m_highlight) {
        if (h.valid != 0) {
            target = h.building;
            snapped = &h;
            break;
        }
    }
    const float moved = m_moveVec.x * m_moveVec.x + m_moveVec.y * m_moveVec.y + m_moveVec.z * m_moveVec.z;
    // The limit is on the squared length, which is a stick deflection of about 0.32: 0.3 gives
    // 0.09 and stays on the building, 0.4 gives 0.16 and lets go. A mouse cursor never snaps.
    if (moved > 0.1f || GetInputMode() == kInputModeKeyboardMouse) target = 0;
    // A change of target, including back to none, starts a new half-second glide from wherever the
    // layer is now, so the cursor does not jump even when the target changes in mid-glide.
    if (target != m_cursorLayer.target) {
        m_cursorLayer.start = m_cursorLayer.position;
        m_cursorLayer.target = target;
        m_cursorLayer.easeTime = 0.5f;
    }
    // The layer's vertical axis points up while cursor rows grow downwards: a cursor at (960, 540)
    // is placed at (960, -540).
    float destX = m_cursorPos[0], destY = -static_cast<float>(m_cursorPos[1]);
    varo::CCamera* camera = varo::GetCamera(0);
    if (target != 0 && snapped != nullptr && camera != nullptr) {
        const KingdomScreenInput screen = GetKingdomScreenInput();
        const varo::CVector2 p = camera->ProjectToScreen(snapped->position, static_cast<float>(KingdomOutputWidth(screen)),
                                                         static_cast<float>(KingdomOutputHeight(screen)));
        // The mapping of ApplyPointerReading run the other way: output pixels times scale give
        // window pixels, less the border offset. The vertical value is the same with its sign
        // turned.
        destX = p.x * m_cursorLayer.scale[0] - m_cursorLayer.offset[0];
        destY = m_cursorLayer.offset[1] - p.y * m_cursorLayer.scale[1];
    }
    m_cursorLayer.easeTime = std::max(0.0f, m_cursorLayer.easeTime - m_frameTime);
    const float k = KingdomCursorEase(m_cursorLayer.easeTime);
    // At k = 0 the layer is at the start of the glide, at k = 1 on the destination. The
    // destination is worked out anew each frame, so the glide still lands on the building while
    // the camera moves.
    m_cursorLayer.position.x = m_cursorLayer.start.x + (destX - m_cursorLayer.start.x) * k;
    m_cursorLayer.position.y = m_cursorLayer.start.y + (destY - m_cursorLayer.start.y) * k;
    m_cursorLayer.position.z = m_cursorLayer.start.z * (1.0f - k);
    varo::CMenuLayerObject* layer = FindLayerInstance(kCursorLayerName, 0);
    if (varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr) model->SetLocalPos(m_cursorLayer.position);
}

bool CMenuKingdom::FocusCameraOnBuilding(uint32_t buildingHandle) {
    // Takes a slot handle, unlike the picked building and the highlights, which hold building ids;
    // mixing them up finds no parts or the wrong ones.
    const KingdomBdgDrawerCfg* parts = FindBuildingPartsOfHandle(buildingHandle);
    if (parts == nullptr) return false;
    varo::CObject* object = nullptr;
    // The walk stops at the first part that is on the map. No handle is cached, as the object is
    // needed for this one move only.
    for (uint32_t i = 0; i < parts->count && object == nullptr; ++i) {
        const KingdomBdgDrawerData* part = GetKingdomMapPart(parts->first + i);
        if (part != nullptr) object = ResolvePartObject(KingdomPartObjectName(*part), nullptr);
    }
    const IKingdomMenuCamera* camera = object != nullptr ? KingdomCamera() : nullptr;
    if (camera == nullptr) return false;
    camera->MoveTo(WorldTranslation(*object));
    return true;
}

bool CMenuKingdom::IsPressLongerThanDecideWait(float pressTime) const {
    // Strictly longer: a press of exactly mouseDecideWait does not count. UpdateStatusPanel uses
    // this to hide the panel during a long drag.
    return pressTime > GetKingdomGlobalParam().mouseDecideWait;
}

void CMenuKingdom::OpenCursorLayer() {
    SendLayerEvent(varo::kMevOpenLayer, kCursorLayerName, 0);
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kCursorLayerName, 0))
        layer->PlayAnimation("scroll"_h, 0, 0);
}

// ---- Markers --------------------------------------------------------------------------------------

void CMenuKingdom::UpdateBuildingMarkers() {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const uint32_t count = GetLayerInstanceCount(kPopupLayer);
    if (kingdom == nullptr || count == 0 || FindLayerInstance(kPopupLayer, 0) == nullptr) return;
    const GDSKingdomModeConfig* modeTable = ModeTable();
    bool noticePlayed = false;
    // One number names three things here: the building slot in the status, the popup layer's
    // instance and the marker slot. The loop stops at the smaller of the slots and the instances
    // made.
    for (uint32_t i = 0; i < kMarkerSlots && i < count; ++i) {
        KINGDOM_BUILDING_DATA_P& entry = kingdom->m_Parmanent.m_buildingData[i];
        if (entry.buildingID == 0) continue;
        MarkerSlot& slot = m_markerSlots[i];
        // The layer pointer is kept after the first lookup, so the slots have to be cleared before
        // the layers go away.
        if (slot.layer == nullptr) slot.layer = FindLayerInstance(kPopupLayer, i);
        if (slot.layer == nullptr) break;
        varo::CMenuLayerObject& layer = *slot.layer;
        if (layer.IsLoading()) continue;
        if (m_showPopups == 0) {
            layer.SetUpdateStopped(false, kScreenHideBit);  // "on" is updating: the reason bit set
            continue;
        }
        layer.SetUpdateStopped(true, kScreenHideBit);
        // A building skipped here, or because the markers are hidden or its part is missing, keeps
        // its newNotice, so the sound comes once its marker can be placed.
        if (entry.hdl.value == 0 || !IsBuildingAvailable(entry.buildingID, false)) continue;
        KingdomBuildingWork* work = kingdom->GetBuildingWork(entry.hdl);
        if (work == nullptr) continue;
        const KingdomBuildingRecord* config = CGDDKingdomStatus::FindBuildingConfigOf(&entry);
        varo::TVector3 offset;
        const KingdomIconPreset* preset =
            config != nullptr && modeTable != nullptr ? modeTable->FindIconPreset(kingdom::IconPresetId(*config)) : nullptr;
        // A building of level 0 or without a preset keeps a zero offset, and its marker stands
        // straight above its part.
        if (entry.level != 0 && preset != nullptr && preset->firstPos != nullptr && preset->posCount != 0) {
            uint8_t levels[256];
            const uint32_t n = std::min<uint32_t>(preset->posCount, 256);
            // The levels are copied out side by side because the choice works on levels alone. The
            // index it returns counts in the same order as firstPos, so the two must not be
            // filtered differently.
            for (uint32_t k = 0; k < n; ++k) levels[k] = preset->firstPos[k].value;
            const int32_t pick = PickKingdomMarkerOffset(levels, n, entry.level);
            const float* p = preset->firstPos[pick].position;
            offset = varo::TVector3(p[0], p[1], p[2]);
        }
        const KingdomBdgDrawerCfg* parts = FindBuildingParts(entry.buildingID);
        varo::CObject* part = nullptr;
        // All parts of the building share the one handle cache. Once a part has been found, the
        // first lookup returns that object whichever record asks, so the marker does not hop
        // between parts.
        for (uint32_t k = 0; parts != nullptr && k < parts->count && part == nullptr; ++k) {
            const KingdomBdgDrawerData* record = GetKingdomMapPart(parts->first + k);
            if (record != nullptr) part = ResolvePartObject(KingdomPartObjectName(*record), &work->menuObjectHandle);
        }
        if (part == nullptr) continue;
        // Opened only now that the part is known, so a marker does not appear before it has a
        // place.
        if (layer.IsClosed()) NotifyOpenLayer(layer);
        const varo::TMatrix34& m = part->GetWorldMatrix();
        // The offset turns and scales with the part, while the extra 1.0 is added along the
        // world's vertical. An unrotated part at (10, 0, 5) with an offset of (0, 2, 0) puts the
        // marker at (10, 3, 5).
        const varo::TVector3 position(m.m[0][3] + m.m[0][0] * offset.x + m.m[0][1] * offset.y + m.m[0][2] * offset.z,
                                      m.m[1][3] + 1.0f + m.m[1][0] * offset.x + m.m[1][1] * offset.y + m.m[1][2] * offset.z,
                                      m.m[2][3] + m.m[2][0] * offset.x + m.m[2][1] * offset.y + m.m[2][2] * offset.z);
        if (varo::CObject* model = layer.GetModelObject()) model->SetLocalPos(position);
        UpdateMarkerIcon(layer, entry, i);
        // One notice sound a frame. Only the building whose sound is played has its flag cleared,
        // so three new notices are heard over three frames and none is lost.
        if (!noticePlayed && work->newNotice != 0) {
            work->newNotice = 0;
            noticePlayed = true;
            PlayUiSound("sy0120"_h);
        }
    }
}

void CMenuKingdom::UpdateMarkerIcon(varo::CMenuLayerObject& layer, const KINGDOM_BUILDING_DATA_P& entry, uint32_t slot) {
    const KingdomBuildingRecord* config = CGDDKingdomStatus::FindBuildingConfigOf(&entry);
    if (config == nullptr || slot >= kMarkerSlots) return;
    KingdomMarkerFacts facts;
    facts.kind = kingdom::Type(*config);
    facts.level = entry.level;
    facts.workers = FilledWorkers(entry);
    facts.capacity = GetBuildingWorkerPlaceMax(entry.hdl);
    facts.developing = entry.devAbilityID != 0;
    // The progress is asked for only while an ability is in development; otherwise it is 0.
    facts.progress = facts.developing ? GetDevProgressRate(entry.hdl) : 0.0f;
    facts.enterable = IsKingdomBuildingEnterable(m_allOpen != 0, m_func03Open != 0, kingdom::UsableWithoutOpenAll(*config));
    const KingdomMarkerLook look = KingdomMarkerLookOf(facts);
    MarkerSlot& stored = m_markerSlots[slot];
    // The kind drawn last is kept in the slot, so nodes and texts are gone through on a change of
    // kind and not every frame. A slot set back to 0 draws its next nonzero kind afresh.
    if (look.kind != stored.kind) {
        stored.kind = look.kind;
        const KingdomMarkerShape& shape = kMarkerShapes[look.kind < 8 ? look.kind : 0];
        for (int32_t t = 0; t < 4; ++t) {
            varo::CMenuText* text = varo::FindMenuLayerTextPart(layer, kMarkerTexts[t]);
            if (text == nullptr) continue;
            // A shape without a number has text -1, which matches none of the four, so all of them
            // are hidden.
            const bool on = t == shape.text;
            text->SetVisible(on);
            if (!on) continue;
            text->SetFontId(look.font);
            text->SetNumber(facts.workers, 0);
        }
        // Each node is set on or off, not only switched on, so nothing of the previous kind stays
        // visible.
        for (uint32_t n = 0; n < 7; ++n) layer.SetNodeVisibleInTree(kMarkerNodes[n], (shape.nodes & (1u << n)) != 0);
    }
    // The meter is outside the change test above because the progress moves on while the kind
    // stays the same.
    if (look.kind != kKingdomMarkerDeveloping && look.kind != kKingdomMarkerDeveloped) return;
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr || layer.IsLoading()) return;
    auto* rates = varo::FindComponent<varo::CMenuRateAnimeCtrl>(model);
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* meter = rates != nullptr ? rates->FindEntry("map_dev_meter"_h) : nullptr;
    if (meter == nullptr) return;
    // With a range of 0 to 1 the clamped progress can be set as the rate directly.
    meter->minimum = 0.0f;
    meter->maximum = 1.0f;
    rates->SetRate(meter, 0, std::clamp(facts.progress, 0.0f, 1.0f));
}

void CMenuKingdom::CloseMarkerLayers() {
    // Goes by the layer's own instance count and not by the marker slots, so instances whose slot
    // was never filled are closed as well.
    const uint32_t count = GetLayerInstanceCount(kPopupLayer);
    for (uint32_t i = 0; i < count; ++i) {
        if (FindLayerInstance(kPopupLayer, i) != nullptr) SendLayerEvent(varo::kMevCloseLayer, kPopupLayer, i);
    }
}

// ---- Status panel -------------------------------------------------------------------------------

void CMenuKingdom::UpdateStatusPanel(bool changed) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The pick is a building id, so the entry is looked up by id. With nothing picked it stays
    // null, config with it, and the panel is hidden below.
    const KINGDOM_BUILDING_DATA_P* entry =
        kingdom != nullptr && m_pickedBuilding != 0 ? kingdom->FindBuildingById(m_pickedBuilding) : nullptr;
    const KingdomBuildingRecord* config = entry != nullptr ? CGDDKingdomStatus::FindBuildingConfigOf(entry) : nullptr;
    // The panel stays away while the map is being dragged and while the inertia of a long drag
    // runs. Past this test config is set, which also means entry is, so both are used without
    // further checks.
    if (IsPressLongerThanDecideWait(m_drag.leftTime) || config == nullptr) {
        HideStatusPanel();
        return;
    }
    // Set before UpdateBuildingAll is called below, so the script finds the handle of the building
    // now under the cursor and not that of the previous one.
    if (MENU_LUA_INFO* script = GetLayerLua(GetTopGroup()); script != nullptr && script->started != 0)
        script->script.SetGlobal("g_kingdom_building_hdl", varo::ScriptValue::Int(static_cast<int32_t>(entry->hdl.value)));
    const bool castle = kingdom::Type(*config) == kKingdomTypeCastle;
    // A building of level 0 gets the blank panel in place of the full one. The castle gets the
    // full panel at any level.
    if (entry->level == 0 && !castle) {
        if (!IsLayerLoading(kStatusBlankLayer, 0)) SetLayerHidden(kStatusBlankLayer, 0, false);
        SetLayerHidden(kStatusLayer, 0, true);
        for (uint32_t i = 0; i < kFaceCount; ++i) SetLayerHidden(kStatusFaceLayer, i, true);
        SetLayerHidden(kDevBaseLayer, 0, true);
        SetLayerHidden(kDevMeterLayer, 0, true);
    } else {
        SetLayerHidden(kStatusLayer, 0, false);
        for (uint32_t i = 0; i < kFaceCount; ++i) SetLayerHidden(kStatusFaceLayer, i, false);
        const bool developing = entry->devAbilityID != 0;
        SetLayerHidden(kDevBaseLayer, 0, !developing);
        SetLayerHidden(kDevMeterLayer, 0, !developing);
        SetLayerHidden(kStatusBlankLayer, 0, true);
    }
    m_statusShown = 1;
    CallScriptFunction("UpdateBuildingAll", nullptr, 0);
    // A decide is not taken on a frame with changed set, so the press that led into the mode
    // cannot also enter a building.
    if (m_decide == 0 || changed) return;
    // Without the function behind m_func03Open a built building shows its panel but cannot be
    // entered; one of level 0 can still be decided.
    if (entry->level != 0 && m_func03Open == 0) return;
    // The request carries the slot handle, not the picked building id.
    m_reqEnterBuilding = static_cast<int32_t>(entry->hdl.value);
}

void CMenuKingdom::HideStatusPanel() {
    // Covers each layer that UpdateStatusPanel can show; a layer added to the panel has to be
    // added here too or it stays on screen.
    m_statusShown = 0;
    SetLayerHidden(kStatusLayer, 0, true);
    for (uint32_t i = 0; i < kFaceCount; ++i) SetLayerHidden(kStatusFaceLayer, i, true);
    SetLayerHidden(kDevBaseLayer, 0, true);
    SetLayerHidden(kDevMeterLayer, 0, true);
    SetLayerHidden(kStatusBlankLayer, 0, true);
}

void CMenuKingdom::PlayStatusPanelAnime(bool out) {
    // Track 0 brings the panel in and track 2 takes it out. IsStatusPanelIdle waits on the same
    // two numbers.
    const uint32_t track = out ? 2 : 0;
    auto play = [&](uint32_t layerHash, uint32_t instance) {
        varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
        if (layer == nullptr) return;
        if (out) layer->SetHidden(false, kScreenHideBit);  // "on" is shown: the reason bit set
        // A layer that is still loading is not asked to animate; it only gets the hide bit.
        if (layer->IsLoading()) layer->SetHidden(false, kScreenHideBit);
        else layer->PlayAnimation("Next"_h, track, "menu"_h);
    };
    play(kStatusLayer, 0);
    for (uint32_t i = 0; i < kFaceCount; ++i) play(kStatusFaceLayer, i);
    play(kStatusBlankLayer, 0);
    if (!out) SetLayerHidden(kDevBaseLayer, 0, true);
    else if (IsLayerLoading(kDevBaseLayer, 0)) SetLayerHidden(kDevBaseLayer, 0, true);
    if (IsLayerLoading(kDevMeterLayer, 0)) SetLayerHidden(kDevMeterLayer, 0, true);
}

bool CMenuKingdom::IsStatusPanelIdle() const {
    for (uint32_t name : {kStatusLayer, kStatusBlankLayer}) {
        const varo::CMenuLayerObject* layer = FindLayerInstance(name, 0);
        // A layer that is missing or has no model yet counts as finished, so waiting for the panel
        // cannot hang on it.
        if (layer == nullptr || layer->GetModelObject() == nullptr) continue;
        const uint16_t n = layer->FindAnimationIndex("Next"_h);
        // Both the way in and the way out must have ended, since either may be the one that was
        // started last.
        if (!layer->IsAnimationEnd(n, 0, "menu"_h) || !layer->IsAnimationEnd(n, 2, "menu"_h)) return false;
    }
    return true;
}

// ---- Character icons ----------------------------------------------------------------------------

void CMenuKingdom::LoadIconTextures() {
    // Dropping the held icons first makes a second call start from an empty list instead of adding
    // to it and holding the same icons twice.
    ReleaseIconTextures();
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    for (const KINGDOM_CHARA_DATA_P& resident : kingdom->m_Parmanent.m_charaData) {
        if (m_iconTextureCount >= kIconCapacity) break;
        if (resident.hdl.value == 0) continue;
        char path[kCharaIconPathCapacity];
        if (!BuildCharaIconFile(path, GetResidentCharaBase(resident.hdl))) continue;
        // A missing file leaves that face without its icon; the others still load.
        varo::CResTexture* icon = varo::RequestTextureLoad(m_layerHeapId, path, true);
        if (icon == nullptr) continue;
        // The reference taken here is given back by the DecRef in ReleaseIconTextures.
        icon->AddRef();
        // The list is packed: residents without an icon or whose load fails take no place, so an
        // index here is not the resident's index. With the second of three residents skipped, the
        // third is at index 1.
        m_iconTextures[m_iconTextureCount++] = icon;
    }
}

void CMenuKingdom::ReleaseIconTextures() {
    // Pointers and count are cleared as the references go, so calling this again does nothing.
    for (uint32_t i = 0; i < m_iconTextureCount; ++i) {
        if (m_iconTextures[i] != nullptr) m_iconTextures[i]->DecRef();
        m_iconTextures[i] = nullptr;
    }
    m_iconTextureCount = 0;
}

// ---- Highlight ----------------------------------------------------------------------------------

void CMenuKingdom::UpdateSelectedBuilding(bool changed) {
    // Name 0 means no part. With nothing picked, or with changed set, all six stay 0 and the loop
    // below takes every old highlight off.
    uint32_t names[kHighlightParts] = {};
    int32_t extras[kHighlightParts] = {};
    if (!changed && m_pickedBuilding != 0) {
        if (const KingdomBdgDrawerCfg* parts = FindBuildingParts(m_pickedBuilding)) {
            // A building with more parts than there are highlight slots has only its first six
            // highlighted.
            const uint32_t n = std::min<uint32_t>(parts->count, kHighlightParts);
            for (uint32_t i = 0; i < n; ++i) {
                if (const KingdomBdgDrawerData* part = GetKingdomMapPart(parts->first + i)) {
                    names[i] = KingdomPartObjectName(*part);
                    extras[i] = KingdomPartExtraId(*part);
                }
            }
        }
    }
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* selected = nullptr;
    for (uint32_t i = 0; kingdom != nullptr && m_pickedBuilding != 0 && i < kKingdomBuildingCount; ++i) {
        if (kingdom->m_Parmanent.m_buildingData[i].buildingID == m_pickedBuilding) {
            selected = &kingdom->m_Parmanent.m_buildingData[i];
            break;
        }
    }
    bool effectHeld = false;
    for (uint32_t i = 0; i < kHighlightParts; ++i) {
        Highlight& h = m_highlight[i];
        // Slots are matched by position and part name. The old part gets its plain colour back
        // before the slot is reset, because the reset loses the name and handle needed to find it,
        // and the part would stay brightened.
        if (h.partName != names[i]) {
            if (varo::CObject* old = h.partName != 0 ? ResolvePartObject(h.partName, &h.partHandle) : nullptr) {
                if (varo::gmdCObjModel* model = varo::GetObjectModel(old)) model->m_colour = varo::TVector4(1, 1, 1, 1);
            }
            h = Highlight{};
            h.partName = names[i];
            h.partExtra = extras[i];
            h.building = m_pickedBuilding;
        }
        if (h.partName == 0) continue;
        h.timer += m_frameTime;
        // One pulse lasts a second, then starts over.
        if (h.timer > 1.0f) h.timer = 0.0f;
        varo::CObject* part = ResolvePartObject(h.partName, &h.partHandle);
        if (part == nullptr) continue;
        h.valid = 1;
        h.position = WorldTranslation(*part);
        // A building of level 0 does not pulse, but it still gets its position for the cursor and
        // its effect.
        if (selected != nullptr && selected->level != 0) {
            const float amplitude = h.building == "kb401_01"_h ? 0.2f : 0.5f;
            // Half a sine wave: 1.0 at the start, 1.5 at half a second and 1.0 again at the end,
            // so restarting the timer shows no jump. The one building with the smaller amplitude
            // peaks at 1.2.
            const float s = 1.0f + std::sin(h.timer * 3.14159265f) * amplitude;
            if (varo::gmdCObjModel* model = varo::GetObjectModel(part)) model->m_colour = varo::TVector4(s, s, s, 1.0f);
        }
        // One highlight effect per building: the first part that holds or starts one keeps it.
        if (varo::CEffectObjComponent* effect = h.effect != 0 ? varo::GetEffectComponent(h.effect) : nullptr) {
            effect->SetHold(0.0f);
            effectHeld = true;
        } else if (!effectHeld) {
            // Also reached when the slot's earlier effect no longer exists. A failed start returns
            // 0 and leaves effectHeld off, so the next part gets its try, and this one tries again
            // next frame.
            h.effect = StartHighlightEffect(h);
            effectHeld = h.effect != 0;
        }
    }
}

uint32_t CMenuKingdom::StartHighlightEffect(const Highlight& h) {
    const KingdomBuildingRecord* config = FindBuildingConfig(h.building);
    // The record is looked up only when the building has a config, so the single test below covers
    // both pointers.
    const KingdomSelEffect* record = config != nullptr ? GetBuildingSelEffect(h.building) : nullptr;
    if (record == nullptr) return 0;
    uint32_t effectId = record->hash2;
    const uint32_t castleLevel = "kingdom_castle_level"_h;
    // The castle changes to its second effect from level 2 on, if the record has one. At level 1,
    // or with hash3 at 0, it keeps hash2.
    if (kingdom::Type(*config) == kKingdomTypeCastle && GetGlobalByteFlag(&castleLevel) >= 2 && record->hash3 != 0)
        effectId = record->hash3;
    if (effectId == 0) return 0;
    varo::EFFECT_PLAY_PARAM param;
    varo::InitEffectPlayParam(&param);
    param.effectId = effectId;
    // The effect is tied to the part by object name, with the part's extra id as the bone.
    param.attachTarget = h.partName;
    param.attachBone = static_cast<uint32_t>(h.partExtra);
    param.stages[0] = {"in"_h, 0};
    param.stages[1] = {"loop"_h, 1};
    param.stages[2] = {"out"_h, 2};
    param.position = varo::TVector3(0.0f, record->angle, 0.0f);
    // Only the width and depth take the record's scale; the height stays at 1.
    param.scale = varo::TVector3(record->scale, 1.0f, record->scale);
    varo::CEffectObjComponent* effect = varo::CreateEffect(param);
    // A handle is returned and not the component, because the effect may end between frames.
    // UpdateSelectedBuilding looks it up anew each frame and starts another when it is gone.
    return effect != nullptr ? effect->GetPlayHandle() : 0;
}

}  // namespace vesk
