// The hand-over states' shared fades and listener placements (see hand_over_common.h).
#include "game/scene/hand_over_common.h"

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/pipeline/screen_fade.h"
#include "game/data/game_system_global_param.h"
#include "game/field/map_data.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"
#include "game/world/scene_state_trg.h"

namespace vesk {

namespace {
// Takes the output as a reference to an array of exactly three floats, so a wrongly sized buffer
// does not compile.
void Copy(float (&out)[3], const varo::TVector3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
}  // namespace

// Without camera 0 the call returns early and sets no listener.
void PlaceCameraListener(float factor) {
    const varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr) return;
    float from[3], to[3];
    Copy(from, camera->GetRef());
    Copy(to, camera->GetEye());
    // The direction runs from the eye toward the camera's target and is not normalised: eye (0, 2,
    // -5) and target (0, 1, 0) give (0, -1, 5).
    const float front[3] = {from[0] - to[0], from[1] - to[1], from[2] - to[2]};
    SetSoundListener(from, to, front, factor);
}

// Same construction as PlaceCameraListener, but the controlled member's position takes the place
// of the camera's target, so the sound follows the player even when the camera looks elsewhere. It
// needs both the camera and the member; if either is null, no listener is set.
void PlaceFieldListener(CScnGameWorld& world) {
    const varo::CCamera* camera = varo::GetCamera(0);
    const MapObject* player = FindControlledMember(world);
    if (camera == nullptr || player == nullptr) return;
    float from[3], to[3];
    Copy(from, player->position);
    Copy(to, camera->GetEye());
    const float front[3] = {from[0] - to[0], from[1] - to[1], from[2] - to[2]};
    SetSoundListener(from, to, front, GetFieldListenerRate(world));
}

void PlaceBattleListener(CScnGameWorld& world) {
    // The override replaces the member's position with the camera's own target, so this branch
    // also works when no member is controlled.
    if (world.GetSceneState().listenerOverride != 0) {
        PlaceCameraListener(GetGameSystemGlobalParam().listener_rate_btl_event);
        return;
    }
    PlaceFieldListener(world);
}

MapObject* FindControlledObject() {
    CScnGameWorld* world = GetScnGameWorld();
    // FindControlledMember takes the world by reference, so the null world has to be caught here.
    return world != nullptr ? FindControlledMember(*world) : nullptr;
}

void LookAtTalkingNpc(CScnGameWorld& world) {
    const CCharaNpcController* npcs = GetNpcController();
    // A missing controller and a missing talking NPC both end as a null position, which leaves the
    // look-at point alone.
    const varo::TVector3* position = npcs != nullptr ? npcs->GetTalkNpcPosition(true) : nullptr;
    if (position != nullptr) SetCameraLookAt(world, position->x, position->y, position->z);
}

void PlacePartyAtJumpStart(CScnGameWorld& world, const MapJumpRequest& request) {
    const varo::TVector4 start = GetMapStartPosition(request);
    varo::TVector3 followers[3];
    bool anyFollower = false;
    for (uint32_t i = 0; i < 3; ++i) {
        const MAP_CHANGE_FOLLOWER& f = request.parameters.followers[i];
        followers[i] = varo::TVector3(f.position[0], f.position[1], f.position[2]);
        // One used entry is enough to hand over all three positions, unused ones included; with
        // none used, a null pointer is passed instead.
        anyFollower = anyFollower || f.used != 0;
    }
    PlacePartyAroundLeader(world, varo::TVector3(start.x, start.y, start.z), request.yaw,
                           anyFollower ? followers : nullptr, false);
    SetPartyArrivalPending(0);
}

}  // namespace vesk
