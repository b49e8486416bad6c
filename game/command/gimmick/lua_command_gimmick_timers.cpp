// The map gimmick commands of countdowns and small field services: timers in the field world's
// timer list addressed by an id that several timers may share (by default the running gimmick's
// own object's name hash), whose end queues the trigger rows of kind 71 for that id; the answer of
// a system window a gimmick waits on; tutorial requests; whether an input control's action is on;
// hiding the field's interface while a gimmick stages something; a notice in the announce log;
// a pad vibration; the left stick as a world direction; and the print command, which shows
// nothing. Without a field
// world the timer commands change nothing and answer true, except the timer test, which answers
// false.
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/input/pad_vibration.h"
#include "game/data/items/quest_config.h"
#include "game/field/hud/field_hud.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/town/quest_info_display.h"
#include "game/save/quest_status.h"
#include "game/menu/hud/field_menus.h"
#include "game/save/control_input_state.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/tutorial_queue.h"
#include "game/world/trigger_scripts.h"

namespace vesk::cmd_gimmick {
namespace gimmick_timer_commands_detail {

// The trigger kind that reacts to the end of a gimmick's countdown.
constexpr uint8_t kGimmickTimerTrigger = 71;
// The announce log's plain text kind, and how long a gimmick's notice stays.
constexpr uint32_t kGimAnnounceTextKind = 0;
constexpr float kGimAnnounceTime = 5.0f;
constexpr uint32_t kGimSystemWindowTexts = 4;

TimerList* WorldTimers() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && world->GetTimers().IsCreated() ? &world->GetTimers() : nullptr;
}

// The id of the running gimmick's own object, 0 when it has none.
uint32_t OwnObjectId(const varo::LuaCommandContext* context) {
    const uint32_t handle = ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    return object != nullptr ? object->GetNameCrc() : 0;
}

// A countdown that ran out queues its trigger; the timer is removed either way.
int32_t OnGimmickTimerEnd(uint32_t* args, uintptr_t) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kGimmickTimerTrigger, args[0], 0);
    return kTimerEndRemove;
}

}  // namespace gimmick_timer_commands_detail

using namespace gimmick_timer_commands_detail;

bool GimSetTimer(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t id = argc >= 2 ? GetLuaHashArg(context, 1) : OwnObjectId(context);
    TimerList* timers = WorldTimers();
    if (id == 0 || timers == nullptr) return true;
    TIMER_PARAM param;
    param.handle.id = id;
    param.duration = context->GetFloat(0);
    param.args[0] = id;
    param.endCallback = &OnGimmickTimerEnd;
    // A timer of the id that still runs takes the new duration and keeps its remaining time.
    const TimerHandle handle = timers->Set(param, true);
    // A full list makes no timer: the script receives 0.
    if (timers->Get(handle) != nullptr) timers->Start(handle);
    context->PushUnsigned(handle.id);
    // With a caption the countdown shows in the field info window, under the base text when one
    // is given.
    MapGimmickManager& manager = GetMapGimmickManager();
    if (argc >= 3 && manager.gimmicks.IsCreated()) {
        manager.infoTimer = handle;
        manager.infoTimerList = timers;
        manager.captionTextId = GetLuaHashArg(context, 2);
        if (argc >= 4) manager.baseTextId = GetLuaHashArg(context, 3);
    }
    if (argc >= 4) {
        const QuestDataRecord* navi = GetCurrentNaviQuest();
        CGDDQuestStatus* status = GetQuestStatus();
        if (navi != nullptr && status != nullptr) status->m_Permanent.QuestNaviId.value = navi->questId;
        if (CScnGameWorld* world = GetScnGameWorld()) UpdateFieldHud(*world, 0, false);
        ShowRpgInfoWindow();
    }
    return true;
}

bool GimGetTimer(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    TimerList* timers = WorldTimers();
    const TIMER_INFO* timer = timers != nullptr ? timers->FindFirst(GetLuaHashArg(context, 0)) : nullptr;
    if (timer == nullptr) return context->PushFloat(0.0f);
    const bool remaining = argc >= 2 && context->GetBool(1);
    return context->PushFloat(remaining ? timer->remaining : timer->duration - timer->remaining);
}

bool GimPauseTimer(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (TimerList* timers = WorldTimers()) timers->StopById(GetLuaHashArg(context, 0));
    return true;
}

bool GimResumeTimer(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (TimerList* timers = WorldTimers()) timers->StartById(GetLuaHashArg(context, 0));
    return true;
}

bool GimDeleteTimer(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    TimerList* timers = WorldTimers();
    TIMER_INFO* timer = timers != nullptr ? timers->FindFirst(GetLuaHashArg(context, 0)) : nullptr;
    const bool refresh = argc >= 2 && context->GetBool(1);
    const MapGimmickManager& manager = GetMapGimmickManager();
    if (manager.gimmicks.IsCreated()) {
        if (timer == nullptr) {
            if (refresh) DeleteGimmickInfoTimer(1);
            return true;
        }
        if (timer->handle.id == manager.infoTimer.id) DeleteGimmickInfoTimer(refresh ? 1 : 0);
    }
    if (timer == nullptr) return true;
    // Ended without its callback: the next update removes it and no trigger is queued.
    timer->flags = static_cast<uint8_t>((timer->flags & ~kTimerCallEnd) | kTimerFinished);
    return true;
}

bool GimCheckTimer(varo::LuaCommandContext* context, uint32_t argc) {
    TimerList* timers = WorldTimers();
    if (timers == nullptr) return false;
    const uint32_t id = argc >= 1 ? GetLuaHashArg(context, 0) : OwnObjectId(context);
    if (id == 0) return true;
    return context->PushBool(timers->IsAnyRunning(id));
}

bool GimGetWindowSelect(varo::LuaCommandContext* context, uint32_t) {
    const MapGimmickManager& manager = GetMapGimmickManager();
    context->ReserveResults(2);
    if (!manager.gimmicks.IsCreated()) {
        context->PushBool(false);
        return context->PushInt(-1);
    }
    context->PushBool(manager.waitingForSystemWindow != 0);
    return context->PushInt(manager.systemWindowResult);
}

// The answer a waiting gimmick polls with GimGetWindowSelect.
void OnGimmickSystemWindowClosed(int32_t result, void*) {
    MapGimmickManager& manager = GetMapGimmickManager();
    if (!manager.gimmicks.IsCreated() || manager.waitingForSystemWindow == 0) return;
    manager.waitingForSystemWindow = 0;
    manager.systemWindowResult = result;
}

// (kind, value, [text ids 1..4], [wait]): a system message; with wait it asks yes or no and the
// gimmick waits for the answer. Answers whether the window opened.
bool GimOpenSystemWindow(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    GENERAL_WINDOW_MSG message;
    message.head.textId = static_cast<uint32_t>(context->GetInt(0));
    for (uint32_t i = 0; i < kGimSystemWindowTexts && i + 2 < argc; ++i)
        message.head.values[i] = GetLuaHashArg(context, static_cast<int32_t>(i + 2));
    message.time = context->GetFloat(1);
    message.head.scriptNumber = 2.0f;
    message.backResult = 1;
    const bool wait = argc >= 7 && context->GetBool(6);
    MapGimmickManager& manager = GetMapGimmickManager();
    if (wait && manager.gimmicks.IsCreated()) {
        manager.waitingForSystemWindow = 1;
        message.head.closeCallback = OnGimmickSystemWindowClosed;
    }
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = wait;
    request.replace = true;
    const bool opened = OpenGeneralWindow(request);
    // A window that is not showing (refused, or no layer to show it in) never answers: the
    // gimmick must not wait on it.
    const CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    if (message.head.closeCallback != nullptr && (!opened || window == nullptr || !window->IsWindowOpen()))
        manager.waitingForSystemWindow = 0;
    return context->PushBool(opened);
}

bool GimSetTutorialWindow(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    const uint32_t id = GetLuaHashArg(context, 0);
    // Id 0 withdraws every request.
    if (id == 0) {
        world->GetTutorialQueue().Reset(true);
        return context->PushInt(0);
    }
    return context->PushUnsigned(world->GetTutorialQueue().Push(id, kTutorialRealtimeHint, 0).value);
}

bool GimGetTutorialId(varo::LuaCommandContext* context, uint32_t argc) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    const uint8_t kind = argc >= 1 && context->GetInt(0) == 1 ? kTutorialPage : kTutorialRealtimeHint;
    const TutorialQueue::PendingElement* current = world->GetTutorialQueue().GetPendingHead();
    return context->PushUnsigned(current != nullptr && current->kind == kind ? current->tutorialId : 0);
}

bool GimCheckInputInfo(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    if (GetScnGameWorld() == nullptr) return context->PushBool(false);
    const varo::CInputCtrl* control = varo::GetInputCtrlList().Find(GetLuaHashArg(context, 0));
    return context->PushBool(control != nullptr && control->IsActionOn(GetLuaHashArg(context, 1)));
}

bool GimSetShowUI(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (GetScnGameWorld() == nullptr) return true;
    if (context->GetBool(0)) {
        ResumeFieldMenus();
    } else {
        SuspendFieldMenus(false);
    }
    return true;
}

// A text notice in the field's announce log, shown for five seconds.
bool GimAnnounceLog(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    ANNOUNCE_LOG_MESSAGE message;
    message.values[0] = GetLuaHashArg(context, 0);
    message.time = kGimAnnounceTime;
    message.force = 1;
    PushInfoMessage(world->GetInfoQueue(kInfoQueueAnnounceLog), kGimAnnounceTextKind, &message, 0);
    return true;
}

// Second motor, first motor, seconds; a full request table drops it.
bool GimVibration(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    GetPadVibrationRequests().Add({context->GetFloat(2), context->GetFloat(1), context->GetFloat(0), 0});
    return true;
}

// The left stick turned by the heading of the current camera (from its eye to its reference),
// at half strength and in the ground plane: pushed straight up it points where the camera looks.
// Without pads nothing is pushed.
// The player's move input of this frame as sampled (x, y), before any camera turns it.
bool GimGetPlayerCtrlMove(varo::LuaCommandContext* context, uint32_t) {
    float x = 0.0f;
    float y = 0.0f;
    GetPlayerInputState().GetMoveVector(false, x, y);
    context->ReserveResults(2);
    context->PushFloat(x);
    return context->PushFloat(y);
}

bool GimGetLStickVec(varo::LuaCommandContext* context, uint32_t) {
    float yaw = 0.0f;
    if (const varo::CCamera* camera = varo::GetCurrentCamera()) {
        const varo::TVector3& eye = camera->GetGlobalPos();
        const varo::TVector3& ref = camera->GetGlobalRef();
        yaw = std::atan2(ref.x - eye.x, ref.z - eye.z);
    }
    const varo::CPadArray* pads = varo::GetFirstPadArray();
    if (pads == nullptr) return true;
    const float l = -0.5f * pads->GetAxis(varo::kPadAxisLeftX);
    const float m = 0.5f * pads->GetAxis(varo::kPadAxisLeftY);
    return context->PushFloat(l * std::cos(yaw) + m * std::sin(yaw)) && context->PushFloat(0.0f) &&
           context->PushFloat(-l * std::sin(yaw) + m * std::cos(yaw));
}

bool GimPrint(varo::LuaCommandContext*, uint32_t) {
    return true;
}

// Whether the field's info window stack is running; without a field world nothing is pushed.
bool GimIsRunInfoWinStack(varo::LuaCommandContext* context, uint32_t) {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    return context->PushBool(world->IsInfoWinStackRunning());
}

// (on): holds or releases the field's search for NPCs to talk to; the flag is global, so it
// stays as set across worlds.
bool GimSetNpcSearchDisable(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    SetFieldStateFlag(kFieldStateNpcSearchOff, context->GetBool(0));
    return true;
}

}  // namespace vesk::cmd_gimmick
