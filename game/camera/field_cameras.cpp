// The field's camera controllers: creation order and priorities, the battle switch, removal.
#include "game/camera/field_cameras.h"

#include "engine/camera/camera_list.h"
#include "engine/camera/camera_ctrl.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/rail_camera.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_zones.h"
#include "game/map/arrangement/map_arrangement.h"

namespace vesk {

using namespace varo;

namespace field_cameras_detail {

// One row per controller: what to create, where it ranks and whether it starts switched on.
struct FieldCtrl {
    uint32_t classHash;
    CameraCtrlPriority priority;
    bool enabled;
};

// The field's creation order.
constexpr FieldCtrl kFieldCtrls[] = {
    {"CCameraCtrlChase"_h, CameraCtrlPriority::kBase, true},
    {"CCameraCtrlBattle"_h, CameraCtrlPriority::kBase, false},
    {"CCameraCtrlInterPolate"_h, CameraCtrlPriority::kInterpolate, false},
    {"CCameraCtrlPickUp"_h, CameraCtrlPriority::kProduction, false},
    {"CCameraCtrlOffset"_h, CameraCtrlPriority::kProduction, false},
    {"CCameraCtrlSuperSaiyan"_h, CameraCtrlPriority::kProduction, false},
    {"CCameraCtrlShake"_h, CameraCtrlPriority::kSheck, false},
    {"CCameraCtrlGimmick"_h, CameraCtrlPriority::kProduction, false},
};

// Made by the kingdom and the menus during the field; a remaining one goes with the field.
constexpr uint32_t kFieldLeftovers[] = {"CCameraCtrlKingdom"_h, "CCameraCtrlMenu"_h};

// The state last applied to the controllers; FieldCamerasSetBattle compares against it, so
// repeated calls with the same value do nothing.
bool g_inBattle = false;

// Never destroyed: its list goes back to its area at the field's end, not at process exit.
CRailCamera& Rail() {
    static CRailCamera* s_rail = new CRailCamera();
    return *s_rail;
}

}  // namespace field_cameras_detail

using namespace field_cameras_detail;

bool FieldCamerasStart() {
    if (GetCamera(0) == nullptr) return false;
    // Matches the table's starting state, chase on and battle off, so the first battle counts as a
    // change.
    g_inBattle = false;
    bool ok = true;
    for (const FieldCtrl& entry : kFieldCtrls) {
        auto* ctrl = dynamic_cast<CComponent*>(AddMainCameraComponent(entry.classHash));
        if (ctrl == nullptr) {
            ok = false;
            // One failed controller does not stop the others from being made; it only turns the
            // result false.
            continue;
        }
        ctrl->SetPriority(GetCameraCtrlPriority(entry.priority));
        ctrl->SetEnable(entry.enabled);
        if (auto* interp = dynamic_cast<CCameraCtrlInterPolate*>(ctrl)) interp->SetDefaultRates();
    }
    // The rail camera looks up the chase and battle controllers by class, so it is set up after
    // the loop. Init stands left of the && so that it runs even when a controller failed.
    return Rail().Init(CCamera::kAllocatorId) && ok;
}

void FieldCamerasSetBattle(bool inBattle) {
    if (inBattle == g_inBattle) return;
    g_inBattle = inBattle;
    auto* chase = dynamic_cast<CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battle = dynamic_cast<CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    CCamera* camera = GetCamera(0);
    if (inBattle) {
        if (chase != nullptr) chase->SetEnable(false);
        if (battle != nullptr) {
            battle->SetEnable(true);
            // The battle controller is told to recalculate from camera 0 after it has been
            // enabled, in the same call that switched the chase off.
            if (camera != nullptr) battle->OnRecalcCamera(*camera, false, false);
        }
    } else {
        if (chase != nullptr) {
            chase->SetEnable(true);
            // The chase takes up the view the battle left on the camera, instead of resuming from
            // its own older state.
            chase->SyncToCamera();
        }
        if (battle != nullptr) battle->SetEnable(false);
    }
}

void FieldCamerasEnd() {
    CCamera* camera = GetCamera(0);
    if (camera == nullptr) return;
    // Each class is searched again until none is found, so duplicates go too, for example after
    // two starts without an end between them.
    for (const FieldCtrl& entry : kFieldCtrls)
        while (CComponent* ctrl = FindCameraComponent(entry.classHash)) camera->RemoveProperty(ctrl);
    for (uint32_t hash : kFieldLeftovers)
        while (CComponent* ctrl = FindCameraComponent(hash)) camera->RemoveProperty(ctrl);
    Rail().Release();
    g_inBattle = false;
}

uint8_t GetInFieldBattleByte() {
    return g_inBattle ? 1 : 0;
}

// FieldCamerasEnd returns before its own reset when camera 0 is missing, so the byte has this
// separate way to be cleared.
void ClearInFieldBattleByte() {
    g_inBattle = false;
}

CRailCamera& GetFieldRailCamera() {
    return Rail();
}

void UpdateFieldRailCamera(CScnGameWorld& world, CRailCamera& rail, float dt) {
    WORLD_CAMERA_FLAGS& flags = world.GetCameraFlags();
    // Cleared before any early return; only a rail update that really writes the camera sets it
    // again.
    flags.railActive = false;
    const MapObject* leader = FindControlledMember(world);
    const ArrangementBlock* block = leader != nullptr ? FindMapBlockAt(leader->position) : nullptr;
    // Only a zero code stops here. A code such as 0x5 is non-zero but names rail 0, so it still
    // reaches the rail camera and lets a running blend-out go on.
    if (block == nullptr || block->id == 0 || block->index >= kNoBlockIndex || block->railCode == 0) return;
    // Returning before the restart hand-over keeps a restart request waiting while the rail is
    // switched off.
    if (flags.railOff) return;
    if (flags.railRestart) rail.RequestRestart();
    rail.Update(block->railCode, leader->position, dt);
    // The world's request stays set while the rail camera still reports the restart as pending, so
    // it is handed over again next frame.
    if (!rail.IsRestartPending()) flags.railRestart = false;
}

CCameraCtrlChase* FindChaseCamera() {
    return dynamic_cast<CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
}

}  // namespace vesk
