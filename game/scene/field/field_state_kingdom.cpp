// Field state 15: the kingdom scene while the field waits. The NPCs are placed around the
// kingdom camera while the scene runs; the field resumes once the scene has removed itself.
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "game/field/npc/npc_controller.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_kingdom.h"
#include "game/world/game_world.h"
#include "game/world/party/player_control.h"

namespace vesk {

void KingdomState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateKingdom);
    m_kingdomScene = CreateScene<CSceneKingdom>("SceneKingdom");
    LockPlayerControl(true);
}

bool KingdomState::Update(FieldStateContext& context) {
    const varo::CCamera* camera = varo::GetCamera(0);
    if (camera != nullptr) {
        if (const CScnGameWorld* world = GetScnGameWorld()) PlaceCameraListener(GetFieldListenerRate(*world));
        if (CCharaNpcController* npcs = GetNpcController()) {
            const auto& eye = camera->GetEye();
            npcs->SetFocusOverride(true, varo::TVector3(eye.x, eye.y, eye.z));
        }
    }
    if (GetLiveScene(m_kingdomScene) != nullptr) return false;
    context.nextState = GetFieldResumeState();
    return true;
}

void KingdomState::Leave(FieldStateContext&) {
    if (CCharaNpcController* npcs = GetNpcController()) npcs->SetFocusOverride(false, varo::TVector3());
    LockPlayerControl(false);
}

}  // namespace vesk
