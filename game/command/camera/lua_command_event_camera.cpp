// The "funcLuaCommand" commands that drive the event camera directly: its position and reference
// point set at once, the camera switched on in place of the chase camera, and a glide of its
// position handed to the running event's moves. Without an event camera each answers false.
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/fixed_names.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/camera/field_cameras.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/event/event_moves.h"
#include "game/event/event_player.h"

namespace vesk::cmd_general {

namespace lua_event_camera_detail {

CCameraCtrlEvent* FindEventCamera() {
    return dynamic_cast<CCameraCtrlEvent*>(varo::FindCameraComponent(varo::names::kCCameraCtrlEvent));
}

bool ReadPoint(varo::LuaCommandContext* context, varo::TVector3& point) {
    point = varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    return true;
}

}  // namespace lua_event_camera_detail

using namespace lua_event_camera_detail;

// (x, y, z): the event camera's position, reached at once.
bool CMND_EVENT_CAMERA_SET_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CCameraCtrlEvent* camera = FindEventCamera();
    if (camera == nullptr) return false;
    varo::TVector3 point;
    ReadPoint(context, point);
    camera->SetEye(point, 1.0f);
    return true;
}

// (x, y, z): the event camera's reference point, reached at once.
bool CMND_EVENT_CAMERA_SET_REF(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CCameraCtrlEvent* camera = FindEventCamera();
    if (camera == nullptr) return false;
    varo::TVector3 point;
    ReadPoint(context, point);
    camera->SetRef(point, 1.0f);
    return true;
}

// The event camera on; the chase camera, when there is one, off.
bool CMND_EVENT_CAMERA_ENABLE(varo::LuaCommandContext*, uint32_t) {
    CCameraCtrlEvent* camera = FindEventCamera();
    if (camera == nullptr) return false;
    camera->SetEnable(true);
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetEnable(false);
    return true;
}

// (x, y, z, seconds, extra = 0): a glide of the event camera's position from where it stands to
// the point, added to the running event's moves (a glide already listed is only restarted and
// keeps its own points and time). Outside an event nothing changes.
bool CMND_EVENT_CAMERA_MOVE_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    CCameraCtrlEvent* camera = FindEventCamera();
    if (camera == nullptr) return false;
    EV_MOVE_INFO move;
    InitEventMove(move);
    move.kind = kEventMoveCameraPosition;
    move.target = varo::names::kCCameraCtrlEvent;
    move.key = EV_MOVE_INFO::MakeKey(move.kind, move.target);
    const varo::TVector3& from = camera->GetEyeTarget();
    move.start[0] = from.x;
    move.start[1] = from.y;
    move.start[2] = from.z;
    move.end[0] = context->GetFloat(0);
    move.end[1] = context->GetFloat(1);
    move.end[2] = context->GetFloat(2);
    const uint16_t extra = argumentCount >= 5 ? static_cast<uint16_t>(context->GetNumber(4)) : 0;
    // A time of 0 or less marks the glide finished at once (progress 0xFFFF).
    move.interp.Init(extra, context->GetFloat(3), 0.0f);
    CEventPlayer* player = GetEventPlayer();
    if (player != nullptr && player->IsRunning()) AddEventMove(*player, move);
    return true;
}

}  // namespace vesk::cmd_general
