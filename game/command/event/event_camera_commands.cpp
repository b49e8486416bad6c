// The event commands that drive the camera of a cutscene: the camera animation loaded and played,
// the event camera's channels set at once or glided through the event's moves, its near and far
// planes, framing and ground lift, the fixed camera the player may turn, the chase camera, the
// shake, and the camera presets that place the shot (and characters) around a base point. A
// missing controller makes a command finish with 0 and change nothing.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/camera_anime_ctrl.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/res_anime.h"
#include "engine/pipeline/camera_cut.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/camera/camera_ctrl_fix_pos.h"
#include "game/command/event/event_command_handlers.h"
#include "game/data/events/event_camera_preset_config.h"
#include "game/data/game_data_root.h"
#include "game/data/vector_key_track.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"

namespace vesk::cmd_event {

using varo::operator""_h;

namespace event_camera_cmd_detail {

// The same hash serves to find a controller component and to name it in a camera switch. For the
// event camera it is also the target written into each camera move, so queueing and removing must
// both use it.
constexpr uint32_t kEventCameraHash = "CCameraCtrlEvent"_h;
constexpr uint32_t kAnimeCameraHash = "CCameraAnimeCtrl"_h;
constexpr uint32_t kFixCameraHash = "CCameraCtrlFixPos"_h;
constexpr uint32_t kChaseCameraHash = "CCameraCtrlChase"_h;
constexpr uint32_t kShakeCameraHash = "CCameraCtrlShake"_h;
constexpr uint8_t kEventAnimeArea = 35;
// The size counts the closing zero, so a path of up to 255 characters fits.
constexpr uint32_t kAnimePathSize = 256;
constexpr float kPi = 3.14159265f;

// The cast gives null both when no component is found under the hash and when the one found has
// another type, so callers test the result before use. The three finders below work the same way.
CCameraCtrlEvent* EventCamera() {
    return dynamic_cast<CCameraCtrlEvent*>(varo::FindCameraComponent(kEventCameraHash));
}
CCameraCtrlFixPos* FixCamera() {
    return dynamic_cast<CCameraCtrlFixPos*>(varo::FindCameraComponent(kFixCameraHash));
}
CCameraCtrlChase* ChaseCamera() {
    return dynamic_cast<CCameraCtrlChase*>(varo::FindCameraComponent(kChaseCameraHash));
}
varo::CCameraAnimeCtrl* AnimeCamera() {
    return dynamic_cast<varo::CCameraAnimeCtrl*>(varo::FindCameraComponent(kAnimeCameraHash));
}

// Without a player in the context no switch is asked for, and nothing tells the caller, which
// carries on with its own work.
void Switch(varo::EventCommandContext* context, uint32_t controller, uint32_t value, bool setRenderFlag) {
    if (CEventPlayer* player = GetContextPlayer(context)) player->SwitchEventCamera(controller, value, setRenderFlag);
}

// Matches moves by the event camera's hash and the kind, the same pair that MakeCameraMove stores,
// so moves of other targets and channels stay.
void RemoveCameraMove(varo::EventCommandContext* context, uint32_t kind) {
    if (CEventPlayer* player = GetContextPlayer(context)) RemoveEventMoves(*player, kEventCameraHash, kind);
}

// A straight camera move of the kind from `start` to `end` over the seconds (curve: its ease kind).
EV_MOVE_INFO MakeCameraMove(uint32_t kind, const float (&start)[3], const float (&end)[3], float seconds,
                            int32_t curve) {
    // InitEventMove has to run first: fields not written below, such as the path mode, the curve
    // and the transform, keep the values it gives them.
    EV_MOVE_INFO move;
    InitEventMove(move);
    move.kind = kind;
    move.target = kEventCameraHash;
    // The key is built from the same kind and target as the two fields above; change one and the
    // key must follow.
    move.key = EV_MOVE_INFO::MakeKey(kind, kEventCameraHash);
    for (int i = 0; i < 3; ++i) {
        move.start[i] = start[i];
        move.end[i] = end[i];
    }
    // The ease kind is narrowed to 16 bits, so a negative argument wraps: -1 becomes 65535.
    move.interp.Init(static_cast<uint16_t>(curve), seconds, 0.0f);
    return move;
}

// Without a player the move is dropped, and the calling command still reports that it is done.
void QueueCameraMove(varo::EventCommandContext* context, const EV_MOVE_INFO& move) {
    if (CEventPlayer* player = GetContextPlayer(context)) AddEventMove(*player, move);
}

const varo::CCamera* MainCamera() {
    return varo::GetCamera(0);
}

// The event camera needs the main camera to work out its field of view, so 0 stands in when there
// is no main camera.
float CurrentFov(const CCameraCtrlEvent& camera) {
    const varo::CCamera* main = MainCamera();
    return main != nullptr ? camera.GetFovTarget(*main) : 0.0f;
}

// The channel's current target as a move's three components.
void ChannelValue(const CCameraCtrlEvent& camera, uint32_t kind, float (&out)[3]) {
    // Field of view and roll are single numbers but a move has three components, so the number is
    // repeated in each. The default case takes every kind not named above it as roll, as
    // WriteChannel does.
    varo::TVector3 v;
    switch (kind) {
        case kEventMoveCameraPosition: v = camera.GetEyeTarget(); break;
        case kEventMoveCameraRef: v = camera.GetRefTarget(); break;
        case kEventMoveCameraFov: v = varo::TVector3(CurrentFov(camera), CurrentFov(camera), CurrentFov(camera)); break;
        default: v = varo::TVector3(camera.GetRollTarget(), camera.GetRollTarget(), camera.GetRollTarget()); break;
    }
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The counterpart of ChannelValue: points use the three components, while field of view and roll
// read the first one and ignore its copies.
void WriteChannel(CCameraCtrlEvent& camera, uint32_t kind, const float (&value)[3]) {
    switch (kind) {
        case kEventMoveCameraPosition: camera.SetEye(varo::TVector3(value[0], value[1], value[2]), 1.0f); break;
        case kEventMoveCameraRef: camera.SetRef(varo::TVector3(value[0], value[1], value[2]), 1.0f); break;
        case kEventMoveCameraFov: camera.SetFov(value[0], 1.0f); break;
        default: camera.SetRoll(value[0], 1.0f); break;
    }
}

// Position and reference read (x, y, z, frames, curve); field of view and roll (degrees, frames,
// curve). Frames are 1/60 s whatever the part's rate.
uint8_t SetCameraChannel(const EventCommand& command, varo::EventCommandContext* context, uint32_t kind) {
    // The controller is looked up before the switch, so a refused command leaves the active camera
    // as it was.
    CCameraCtrlEvent* camera = EventCamera();
    if (camera == nullptr) return kEventResultRefused;
    const bool point = kind == kEventMoveCameraPosition || kind == kEventMoveCameraRef;
    // Position asks for the switch with the render flag, reference and roll without it. Field of
    // view asks for no switch, so it can be set while another camera is running.
    if (kind == kEventMoveCameraPosition) Switch(context, kEventCameraHash, 0, true);
    if (kind == kEventMoveCameraRef || kind == kEventMoveCameraRoll) Switch(context, kEventCameraHash, 0, false);
    float value[3];
    uint32_t next;
    if (point) {
        for (uint32_t i = 0; i < 3; ++i) value[i] = GetEventFloat(command, i + 1);
        next = 4;
    } else {
        // The script gives degrees and the camera works in radians: 90 becomes about 1.571 in each
        // component.
        value[0] = value[1] = value[2] = GetEventFloat(command, 1) * kEventDegToRad;
        next = 2;
    }
    // `next` is the argument after the value: frames are argument 4 and the curve 5 for a point, 2
    // and 3 for a single number. 30 frames give 0.5 seconds.
    const float seconds = GetEventFloat(command, next) * kEventFrameSeconds;
    // Written as a negated comparison so that zero, negative and NaN times all take the immediate
    // path. A skipped event also lands on the final value at once instead of gliding.
    if (context->skip != 0 || !(seconds > 0.0f)) {
        WriteChannel(*camera, kind, value);
        // A glide still queued for this channel would go on driving it away from the value just
        // written.
        RemoveCameraMove(context, kind);
        // A jump of the eye or the reference is marked as a cut; a jump of field of view or roll
        // is not.
        if (point) varo::SetCameraCutFlag();
        return kEventResultDone;
    }
    // A new roll replaces a running one; the other channels let a running glide finish.
    if (kind == kEventMoveCameraRoll) RemoveCameraMove(context, kind);
    float start[3];
    // The glide starts from the channel's current target, so a command given without a start value
    // continues from where the camera is now aimed.
    ChannelValue(*camera, kind, start);
    QueueCameraMove(context, MakeCameraMove(kind, start, value, seconds, GetEventInt(command, next + 1)));
    return kEventResultDone;
}

// The animation camera's planes are the main camera's own: the event keeps the value from before
// its first change so that its end can put it back.
uint8_t SetCameraPlane(const EventCommand& command, varo::EventCommandContext* context, bool farPlane) {
    // A name that hashes to 0 is refused, but a name of any camera other than the two handled
    // below finishes as done without changing a plane.
    const uint32_t name = GetEventNameHash(command, 1);
    if (name == 0) return kEventResultRefused;
    const float distance = GetEventFloat(command, 2);
    if (name == kAnimeCameraHash) {
        if (varo::CCamera* camera = varo::GetCamera(0)) {
            // Must come before the setter, or the value kept for the end of the event would
            // already be the changed one.
            if (CEventPlayer* player = GetContextPlayer(context))
                player->SaveCameraPlane(farPlane, farPlane ? camera->GetFar() : camera->GetNear());
            if (farPlane) {
                camera->SetFar(distance);
            } else {
                camera->SetNear(distance);
            }
            // The planes are part of the projection, so it has to be marked for the new distance
            // to reach it.
            camera->MarkProjectionDirty();
        }
    } else if (name == kEventCameraHash) {
        // The event camera holds planes of its own, so nothing of the main camera is saved on this
        // path.
        if (CCameraCtrlEvent* camera = EventCamera()) {
            if (farPlane) {
                camera->SetFar(distance);
            } else {
                camera->SetNear(distance);
            }
        }
    }
    return kEventResultDone;
}

// Null when there is no game data root. The table is fetched anew on each call and not kept, and
// callers must test it.
const GDSEventCameraPresetConfig* PresetTable() {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSEventCameraPresetConfig>(GameDataSlot::EventCameraPresetConfig) : nullptr;
}

// The preset record's fields as the placement reads them: pitch `angle1`, distance `value6`, field
// of view `angle2`, roll `value8`, reference offset `position`.
const EventCameraPreset* FindPreset(uint32_t key) {
    const GDSEventCameraPresetConfig* table = PresetTable();
    return table != nullptr && key != 0 ? table->FindEventCameraPresetRecord(key) : nullptr;
}

// R about the vertical axis by a: x' = x cos a + z sin a, z' = -x sin a + z cos a.
varo::TVector3 RotateY(const varo::TVector3& v, float a) {
    // Turning (0, 0, -5) by 90 degrees gives cos 0 and sin 1, hence (-5, 0, 0). The height is left
    // alone.
    const float c = std::cos(a);
    const float s = std::sin(a);
    return varo::TVector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// The path of a preset animation's channel: the key track of the preset table's curve record of
// that id, found again at each evaluation (so a table read anew is never read through a stale
// pointer), linear between keys and held past the ends. One per camera channel: a channel has one
// move at a time.
class PresetCurve final : public IEventMoveCurve {
public:
    // Keeps just the id. Binding again while a move still points at this curve changes the path of
    // that move too.
    void Bind(uint32_t id) { m_id = id; }
    // False when the table, the record or its keys are missing, the same cases in which Evaluate
    // and GetConstant give zeros.
    bool HasPoints() const override {
        const VectorKeyTrack* track = Track();
        return track != nullptr && track->keyCount != 0;
    }
    // The parameter is compared directly with the key times, so it must be in their unit. With
    // times 0, 1 and 3 and parameter 2, the search stops at key 1, t is (2 - 1) / (3 - 1) = 0.5,
    // and the result lies midway between keys 1 and 2.
    void Evaluate(float parameter, float out[3]) const override {
        const VectorKeyTrack* track = Track();
        // The output is cleared before the early return, so a caller that ignores HasPoints still
        // gets defined numbers.
        out[0] = out[1] = out[2] = 0.0f;
        if (track == nullptr || track->keyCount == 0) return;
        const float (*keys)[4] = track->GetKeys();
        const float* times = track->GetTimes();
        // Relies on the test above: with a count of 0 the unsigned subtraction would wrap to a
        // huge index.
        const uint32_t last = track->keyCount - 1;
        uint32_t i = 0;
        while (i < last && parameter >= times[i + 1]) ++i;
        float t = 0.0f;
        // The second test keeps two keys with the same time from dividing by zero; t then stays 0
        // and key i is used.
        if (i < last && times[i + 1] > times[i]) t = (parameter - times[i]) / (times[i + 1] - times[i]);
        // A parameter before the first key makes t negative, and the clamp then holds the first
        // key.
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        // On the last key j equals i, so the blend yields that key and nothing past the end is
        // read.
        const uint32_t j = i < last ? i + 1 : i;
        // Each key has four floats, of which the first three are the value read here.
        for (int c = 0; c < 3; ++c) out[c] = keys[i][c] + (keys[j][c] - keys[i][c]) * t;
    }
    // The constant is the first key's value, whatever its time.
    void GetConstant(float out[3]) const override {
        const VectorKeyTrack* track = Track();
        out[0] = out[1] = out[2] = 0.0f;
        if (track == nullptr || track->keyCount == 0) return;
        for (int c = 0; c < 3; ++c) out[c] = track->GetKeys()[0][c];
    }

private:
    // Goes from table to record to track on each call; a null at any step comes back as null,
    // which the callers above test.
    const VectorKeyTrack* Track() const {
        const GDSEventCameraPresetConfig* table = PresetTable();
        const EventOffsetAnimDef* def = table != nullptr ? table->FindOffsetAnim(m_id) : nullptr;
        return def != nullptr ? &def->track : nullptr;
    }
    uint32_t m_id = 0;
};

// A queued move keeps a pointer to its curve after the command has returned, so the curves need
// static storage. The index is the kind less the position kind: position is 0, roll is 3.
PresetCurve g_presetCurves[4];  // camera move kinds 3 to 6

}  // namespace event_camera_cmd_detail

using namespace event_camera_cmd_detail;

// ---- The camera animation ------------------------------------------------------------------------

uint8_t CMND_EV_LOAD_CAMERA_ANIME(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const char* text = GetEventString(command, 1);
    char path[kAnimePathSize];
    // snprintf returns the length the whole text needs, not what it wrote, so a result of 256 or
    // more means the path was cut. A missing argument becomes an empty path.
    const int written = std::snprintf(path, sizeof(path), "%s", text != nullptr ? text : "");
    // A path cut at the buffer would name another file.
    if (written < 0 || static_cast<uint32_t>(written) >= sizeof(path)) return kEventResultRefused;
    varo::CResAnime* anime = varo::RequestAnimeLoad(kEventAnimeArea, path, false);
    if (anime == nullptr) return kEventResultRefused;
    if (CEventPlayer* player = GetContextPlayer(context)) player->SetCameraAnime(anime);
    // The controller gets the resource but stays off; CMND_EV_SET_CAMERA_ANIME picks an animation
    // from it and turns it on. Without the controller the player alone receives the resource and
    // the command still finishes.
    if (varo::CCameraAnimeCtrl* ctrl = AnimeCamera()) {
        ctrl->SetResource(anime);
        ctrl->SetEnable(false);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_SET_CAMERA_ANIME(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    // A skipped event leaves here before the switch, so the animation camera is not brought in.
    if (context->skip != 0) return kEventResultSkipped;
    const EventCommand& command = AsEventCommand(record);
    // The switch is asked for before the resource is tested, so it happens even when no animation
    // has been loaded.
    Switch(context, kAnimeCameraHash, 0, true);
    varo::CCameraAnimeCtrl* ctrl = AnimeCamera();
    if (ctrl == nullptr || ctrl->GetResource() == nullptr) return kEventResultDone;
    const uint32_t index = ctrl->FindAnime(GetEventNameHash(command, 1));
    // The second argument is cut to its low 8 bits: 256 arrives as 0.
    ctrl->SetAnime(index, static_cast<uint8_t>(GetEventInt(command, 2)));  // refuses an index past the count
    ctrl->SetEnable(true);
    return kEventResultDone;
}

uint8_t CMND_EV_SET_CAMERA_ANIME_SCALE(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const float scale = GetEventFloat(AsEventCommand(record), 1);
    varo::CCameraAnimeCtrl* ctrl = AnimeCamera();
    if (ctrl != nullptr && ctrl->GetResource() != nullptr) {
        // Eye and reference take the same factor; scaling just one would change the direction
        // between them. Without a loaded resource the scale is dropped, so this command belongs
        // after the load.
        ctrl->SetEyeScale(varo::TVector3(scale, scale, scale));
        ctrl->SetRefScale(varo::TVector3(scale, scale, scale));
    }
    return kEventResultDone;
}

// ---- The event camera ----------------------------------------------------------------------------

uint8_t CMND_EV_SET_CAMERA_POS(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SetCameraChannel(AsEventCommand(record), context, kEventMoveCameraPosition);
}

uint8_t CMND_EV_SET_CAMERA_REF(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SetCameraChannel(AsEventCommand(record), context, kEventMoveCameraRef);
}

uint8_t CMND_EV_SET_CAMERA_FOV(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SetCameraChannel(AsEventCommand(record), context, kEventMoveCameraFov);
}

uint8_t CMND_EV_SET_CAMERA_ROLL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SetCameraChannel(AsEventCommand(record), context, kEventMoveCameraRoll);
}

// (camera name, distance): the name selects the animation camera or the event camera, and the
// false below selects the near plane.
uint8_t CMND_EV_SET_CAMERA_NEAR(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SetCameraPlane(AsEventCommand(record), context, false);
}

uint8_t CMND_EV_SET_CAMERA_FAR(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SetCameraPlane(AsEventCommand(record), context, true);
}

uint8_t CMND_EV_SET_CAMERA_CORRECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    CCameraCtrlEvent* camera = EventCamera();
    if (camera == nullptr) return kEventResultRefused;
    // The mode goes on as an unsigned number without a range check here, so a negative argument
    // arrives as a very large one.
    camera->SetFramingMode(static_cast<uint32_t>(GetEventInt(AsEventCommand(record), 1)));
    return kEventResultDone;
}

uint8_t CMND_EV_SET_CAMERA_GROUND_CORRECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CCameraCtrlEvent* camera = EventCamera();
    if (camera == nullptr) return kEventResultRefused;
    camera->SetGroundProbe(GetEventFloat(command, 1), static_cast<uint32_t>(GetEventInt(command, 2)));
    return kEventResultDone;
}

// (channel): 0 position, 1 reference, 2 field of view, 3 roll, 4 and 5 the eyes; none: all six.
uint8_t CMND_EV_RESET_CAMERA_MOVE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    // The controller is not used further, but its absence refuses the command even if camera moves
    // are queued.
    if (EventCamera() == nullptr) return kEventResultRefused;
    if (command.argumentCount >= 1) {
        // The channel number is 3 less than the move kind: channel 0 removes the position moves of
        // kind 3, channel 3 the roll moves of kind 6.
        RemoveCameraMove(context, static_cast<uint32_t>(GetEventInt(command, 1) + 3));
    } else {
        for (uint32_t kind = kEventMoveCameraPosition; kind <= kEventMoveRightEye; ++kind) RemoveCameraMove(context, kind);
    }
    return kEventResultDone;
}

// ---- The fixed camera ----------------------------------------------------------------------------

uint8_t CMND_EV_ENABLE_POS_CAMERA(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    // Has to come before the test below, which reads the enable state that the switch leaves
    // behind.
    Switch(context, kFixCameraHash, 1, false);
    // The switch only happens while the event camera runs; the player's control comes with it.
    if (CCameraCtrlFixPos* fix = FixCamera(); fix != nullptr && fix->GetEnable()) fix->SetUserControl(true);
    return kEventResultDone;
}

uint8_t CMND_EV_DISABLE_POS_CAMERA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    // Clears both the enable state and the player's control, the pair that enabling sets up. It
    // asks for no switch to another camera.
    if (CCameraCtrlFixPos* fix = FixCamera()) {
        fix->SetEnable(false);
        fix->SetUserControl(false);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_SET_POS_CAMERA_DEFAULT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    if (CCameraCtrlFixPos* fix = FixCamera()) fix->SetRefRot(0.0f, 0.0f);
    return kEventResultDone;
}

uint8_t CMND_EV_SET_POS_CAMERA_SPEED(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    if (CCameraCtrlFixPos* fix = FixCamera()) {
        const float speed = GetEventFloat(AsEventCommand(record), 1);
        fix->SetRotSpeed(speed);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_AUTO_POS_CAMERA_DEF(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    // Tests for greater than 0, so a negative number counts as off, unlike the chase command,
    // where it counts as on.
    if (CCameraCtrlFixPos* fix = FixCamera()) fix->SetBackAuto(GetEventInt(AsEventCommand(record), 1) > 0);
    return kEventResultDone;
}

uint8_t CMND_EV_SET_POS_CAMERA_ROT_RANGE_X(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    if (CCameraCtrlFixPos* fix = FixCamera()) {
        // The two limits are handed over as the script gives them, without the degree conversion
        // that the channel commands make. The same holds for the Y range.
        fix->SetRotRangeX(GetEventFloat(command, 1), GetEventFloat(command, 2));
    }
    return kEventResultDone;
}

uint8_t CMND_EV_SET_POS_CAMERA_ROT_RANGE_Y(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    if (CCameraCtrlFixPos* fix = FixCamera()) {
        fix->SetRotRangeY(GetEventFloat(command, 1), GetEventFloat(command, 2));
    }
    return kEventResultDone;
}

// ---- The chase camera and the shake --------------------------------------------------------------

uint8_t CMND_EV_ENABLE_CAMERA_CHASE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    // Left out, the argument means on. Turning off goes through the same switch, with the chase
    // camera's hash and a value of 0.
    const int32_t on = command.argumentCount >= 1 ? GetEventInt(command, 1) : 1;
    Switch(context, kChaseCameraHash, on != 0 ? 1u : 0u, false);
    return kEventResultDone;
}

uint8_t CMND_EV_SET_LOCK_CHASE_CAMERA(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    // Left out, the argument means locked; an explicit false is needed to unlock.
    if (CCameraCtrlChase* chase = ChaseCamera()) chase->SetLockMove(command.argumentCount >= 1 ? GetEventBool(command, 1) : true);
    return kEventResultDone;
}

// (seconds, preset) or (seconds, two shake records of {amplitude, period, envelope}).
uint8_t CMND_EV_SET_CAMERA_SHAKE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    if (context->skip != 0) return kEventResultSkipped;
    const EventCommand& command = AsEventCommand(record);
    // Just the presence of the shake controller matters here, as the request is sent as a camera
    // event and not through a typed pointer.
    if (varo::FindCameraComponent(kShakeCameraHash) == nullptr) return kEventResultDone;
    const uint32_t count = command.argumentCount;
    // With no arguments, or more than 7, the command finishes without a shake; `words` has room
    // for exactly 7.
    if (count == 0 || count > 7) return kEventResultDone;
    // Copies the float's bits into the low half of the word without converting the number: 1.0
    // becomes 0x3F800000, not 1.
    auto floatWord = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return uint64_t{bits};
    };
    // Widened through a signed type so that the sign survives: -1 fills all 64 bits.
    auto intWord = [](int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); };
    uint64_t words[7] = {};
    words[0] = floatWord(GetEventFloat(command, 1));
    int32_t n = 0;
    if (count <= 2) {
        words[1] = intWord(GetEventInt(command, 2));
        n = 2;
    } else {
        for (uint32_t k = 2; k <= 7; ++k) {
            // True for k = 4 and k = 7, which are words[3] and words[6]. The integer and float
            // encodings differ, so a wrong pick here would hand over a meaningless number.
            const bool isInt = (k - 1) % 3 == 0;  // the third value of each record
            words[k - 1] = isInt ? intWord(GetEventInt(command, k)) : floatWord(GetEventFloat(command, k));
        }
        n = 7;
    }
    // The count tells the two forms apart: 2 words for time and preset, 7 for time and two
    // records.
    varo::SendMainCameraEvent("CameraCtrlShake"_h, words, n);
    return kEventResultDone;
}

// ---- The camera presets --------------------------------------------------------------------------

// (preset, x, y, z, degrees, mirror, correction, seconds): the shot placed around the base point.
uint8_t CMND_EV_CMR_PRESET_SET_ID(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CCameraCtrlEvent* camera = EventCamera();
    if (camera == nullptr) return kEventResultRefused;
    // Comes before the preset lookup, so an unknown preset is refused with the switch to the event
    // camera already asked for.
    Switch(context, kEventCameraHash, 0, true);
    const uint32_t key = GetEventNameHash(command, 1);
    const EventCameraPreset* preset = FindPreset(key);
    if (preset == nullptr) return kEventResultRefused;
    const varo::TVector3 base(GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4));
    const float angle = varo::WrapAnglePi(GetEventFloat(command, 5) * kEventDegToRad);
    const uint32_t count = command.argumentCount;
    const bool mirror = count >= 6 && GetEventBool(command, 6);
    const int32_t correction = count >= 7 ? GetEventInt(command, 7) : 0;
    const float seconds = count >= 8 ? GetEventFloat(command, 8) : 0.0f;

    varo::TVector3 offset(preset->position[0], preset->position[1], preset->position[2]);
    // Mirrored before the turn, so the flip is across the preset's own middle plane and not the
    // world's x axis.
    if (mirror) offset.x = -offset.x;
    const float pitch = preset->angle1;
    const float distance = preset->value6;
    // The eye's offset from the reference, at yaw pi, which puts it on the negative z side. Pitch
    // 0 and distance 5 give about (0, 0, -5); with a positive distance, a positive pitch up to pi
    // lowers the eye.
    const varo::TVector3 spherical(distance * std::cos(pitch) * std::sin(kPi), -distance * std::sin(pitch),
                                   distance * std::cos(pitch) * std::cos(kPi));
    const varo::TVector3 r = RotateY(offset, angle);
    // Offset and eye are turned by the same angle, so their distance is kept. With offset (1, 1.5,
    // 0), distance 5, pitch 0 and 90 degrees, the reference lands at (0, 1.5, -1) and the eye at
    // (-5, 1.5, -1) from the base, still 5 apart.
    const varo::TVector3 e = RotateY(varo::TVector3(offset.x + spherical.x, offset.y + spherical.y, offset.z + spherical.z), angle);
    const float ref[3] = {base.x + r.x, base.y + r.y, base.z + r.z};
    const float eye[3] = {base.x + e.x, base.y + e.y, base.z + e.z};
    // The preset's angles are used as stored, already in radians, so they get no degree conversion
    // as script arguments do.
    const float fov[3] = {preset->angle2, preset->angle2, preset->angle2};
    const float roll[3] = {preset->value8, preset->value8, preset->value8};

    // Gliding needs a positive time and an event that is not being skipped; otherwise the four
    // channels jump together and the cut is marked.
    if (seconds > 0.0f && context->skip == 0) {
        const struct {
            uint32_t kind;
            const float (&end)[3];
        } channels[] = {{kEventMoveCameraPosition, eye},
                        {kEventMoveCameraRef, ref},
                        {kEventMoveCameraFov, fov},
                        {kEventMoveCameraRoll, roll}};
        for (const auto& channel : channels) {
            float start[3];
            ChannelValue(*camera, channel.kind, start);
            QueueCameraMove(context, MakeCameraMove(channel.kind, start, channel.end, seconds, 0));
        }
    } else {
        WriteChannel(*camera, kEventMoveCameraPosition, eye);
        WriteChannel(*camera, kEventMoveCameraRef, ref);
        WriteChannel(*camera, kEventMoveCameraFov, fov);
        WriteChannel(*camera, kEventMoveCameraRoll, roll);
        varo::SetCameraCutFlag();
    }
    // Set on both paths, and to 0 when the argument is left out, so a mode from an earlier shot
    // does not carry over.
    camera->SetFramingMode(static_cast<uint32_t>(correction));
    if (CEventPlayer* player = GetContextPlayer(context)) {
        EVENT_CAMERA_PLACEMENT& placement = player->GetCurrentPart().cameraPlacement;
        // Cleared first so that characters recorded for an earlier preset do not remain. The
        // animation and character preset commands read this placement later, so they depend on
        // this command having run in the same part.
        placement = EVENT_CAMERA_PLACEMENT{};
        placement.presetKey = key;
        placement.base[0] = base.x;
        placement.base[1] = base.y;
        placement.base[2] = base.z;
        placement.angle = angle;
        placement.mirror = mirror ? 1 : 0;
        placement.correction = static_cast<uint8_t>(correction);
    }
    return kEventResultDone;
}

// (animation, seconds): the preset animation's channel moves queued along their curves, in the
// frame of the part's placement; a missing curve record stops the queueing there.
uint8_t CMND_EV_CMR_PRESET_SET_ANIM(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    CCameraCtrlEvent* camera = EventCamera();
    const GDSEventCameraPresetConfig* table = PresetTable();
    if (player == nullptr || camera == nullptr || table == nullptr) return kEventResultRefused;
    const EVENT_CAMERA_PLACEMENT& placement = player->GetCurrentPart().cameraPlacement;
    // A placement without a preset key finds no preset, so the command is refused until a shot has
    // been placed.
    if (FindPreset(placement.presetKey) == nullptr) return kEventResultRefused;
    const uint32_t animKey = GetEventNameHash(command, 1);
    const EventCameraAnimPreset* anim = animKey != 0 ? table->FindPresetAnim(animKey) : nullptr;
    if (anim == nullptr) return kEventResultRefused;
    // A skipped event still queues its moves, with a time of 0, instead of writing the channels
    // directly.
    const float seconds = context->skip != 0 ? 0.0f : GetEventFloat(command, 2);
    const float c = std::cos(placement.angle);
    const float s = std::sin(placement.angle);
    for (uint32_t i = 0; i < anim->stepCount && anim->steps != nullptr; ++i) {
        const EventCameraAnimStep& step = anim->steps[i];
        // Moves queued by earlier steps stay queued when a later step is refused here.
        if (table->FindOffsetAnim(step.nameHash) == nullptr) return kEventResultRefused;
        const uint32_t kind = step.value3;
        // Passes over steps of other kinds, and also keeps the index into g_presetCurves within 0
        // to 3.
        if (kind < kEventMoveCameraPosition || kind > kEventMoveCameraRoll) continue;
        const float start[3] = {step.value1, step.value1, step.value1};
        const float end[3] = {step.value2, step.value2, step.value2};
        EV_MOVE_INFO move = MakeCameraMove(kind, start, end, seconds, step.value4);
        move.pathMode = 1;
        PresetCurve& curve = g_presetCurves[kind - kEventMoveCameraPosition];
        curve.Bind(step.nameHash);
        move.curve = &curve;
        float offset[3];
        ChannelValue(*camera, kind, offset);
        if (kind == kEventMoveCameraPosition || kind == kEventMoveCameraRef) {
            // The same turn as RotateY in matrix form, so the curve's points follow the
            // placement's angle. Field of view and roll are not directions and keep the rows from
            // InitEventMove.
            const float rows[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) move.transform[r][k] = rows[r][k];
        }
        // The fourth column holds the channel's current value, so the curve is laid out relative
        // to it and not to the world's origin.
        for (int r = 0; r < 3; ++r) move.transform[r][3] = offset[r];
        QueueCameraMove(context, move);
    }
    if (!(seconds > 0.0f)) varo::SetCameraCutFlag();
    return kEventResultDone;
}

// (position index, character, dx, dy, dz, degrees): the character placed at one of the preset's
// positions, turned with the placement, through the placing command.
uint8_t CMND_EV_CMR_PRESET_SET_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr) return kEventResultRefused;
    EVENT_CAMERA_PLACEMENT& placement = player->GetCurrentPart().cameraPlacement;
    const EventCameraPreset* preset = FindPreset(placement.presetKey);
    if (preset == nullptr || preset->points == nullptr) return kEventResultRefused;
    const int32_t index = GetEventInt(command, 1);
    // Positions count from 0, so with 3 points the indexes 0 to 2 are accepted.
    if (index < 0 || static_cast<uint32_t>(index) >= preset->pointCount) return kEventResultRefused;
    const EventCameraPresetPoint& point = preset->points[index];
    const uint32_t count = command.argumentCount;
    const float dx = count >= 3 ? GetEventFloat(command, 3) : 0.0f;
    const float dy = count >= 4 ? GetEventFloat(command, 4) : 0.0f;
    const float dz = count >= 5 ? GetEventFloat(command, 5) : 0.0f;
    const float dangle = count >= 6 ? GetEventFloat(command, 6) * kEventDegToRad : 0.0f;
    const float m = placement.mirror != 0 ? -1.0f : 1.0f;

    // Mirroring flips the preset's x but not the script's own dx: a point at 2 with dx 0.5 goes to
    // -1.5 when mirrored.
    const varo::TVector3 local(point.position[0] * m + dx, point.position[1] + dy, point.position[2] + dz);
    // In spherical form, turning about the vertical axis is just an addition to the yaw. A local
    // (0, 0, 2) turned by 90 degrees ends up 2 along x from the base.
    varo::SphericalCoord s = varo::ToSphericalCoord(local);
    s.yaw = varo::WrapAnglePi(s.yaw + placement.angle);
    const varo::TVector3 world(placement.base[0] + s.distance * std::cos(s.pitch) * std::sin(s.yaw),
                               placement.base[1] - s.distance * std::sin(s.pitch),
                               placement.base[2] + s.distance * std::cos(s.pitch) * std::cos(s.yaw));
    // The record has limited room, so a character at a higher position is still placed but not
    // remembered.
    if (index < static_cast<int32_t>(kEventPresetCharaCount))
        placement.characters[index] = ResolveEventObject(*player, command.arguments[1]);
    // The mirror flips the point's own angle, not the placement's or the script's. Mirrored, a
    // point angle of 0.5 with a placement of 0.25 gives -0.25 radians, about -14.3 degrees.
    const float angle = varo::WrapAnglePi(m * point.angle + placement.angle + dangle) * 57.29578f;

    // The arguments must be added in the order the placing command reads them: character, x, y, z,
    // degrees. Its handler is called directly, so its result becomes this command's result.
    EventCommand place = EventCommand::Make("CMND_EV_SET_POSRY"_h, 0.0f);
    place.Add(command.arguments[1]);
    place.Add(varo::ParamValue::Float(world.x));
    place.Add(varo::ParamValue::Float(world.y));
    place.Add(varo::ParamValue::Float(world.z));
    place.Add(varo::ParamValue::Float(angle));
    return CMND_EV_SET_POSRY(&place.head, context);
}

}  // namespace vesk::cmd_event
