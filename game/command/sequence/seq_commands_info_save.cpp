// Sequence command handlers of the information, tutorial, trophy and save family: the story
// phase, the world's info queues (general windows, captions, the announce log), tutorial
// requests, trophy checks, the argument test and saving. Commands that need the field world
// give their failure result without one. Caption texts are cut to their 31 bytes at a character
// boundary, so a Japanese caption never ends in half a character.
#include "engine/foundation/hash.h"
#include "game/command/event/general_window_messages.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/menu_access.h"
#include "game/save/access/money_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/map_queries.h"
#include "game/world/tutorial_queue.h"

namespace vesk::seq_cmd {
namespace seq_info_save_detail {

using varo::operator""_h;

constexpr float kSaveDegreesToRadians = 0.017453292f;

// Pushes a caption text (cut at a character boundary) on the world's caption queue; its handle,
// 0 when the queue refused it.
uint32_t PushCaptionText(CScnGameWorld& world, const char* text) {
    CAPTION_MESSAGE message;
    CopyTextCut(message.title, sizeof message.title, text);
    return PushInfoMessage(world.GetInfoQueue(kInfoQueueCaption), 0, &message, 0);
}

int32_t QueueTutorial(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count,
                      uint8_t kind) {
    if (count == 0) return kSeqCommandNotHandled;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    const uint32_t id = ArgHash(args, count, 0, frame);
    return ResultUInt(result, kind == kTutorialPage ? QueueTutorialPage(*world, id) : QueueRealtimeHint(*world, id, 0));
}

}  // namespace seq_info_save_detail

using namespace seq_info_save_detail;

// 10800 (out phase, out major, out minor): the story phase as major x 10000 + minor, and its parts.
int32_t GetPhaseCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const GameDataTableSet* data = GetGameDataContainer();
    const PHASE_INFO phase = data != nullptr ? data->phaseStatus.m_Parmanent.m_currentPhase : PHASE_INFO{};
    StoreUInt(args, count, 0, frame, phase.chapter_no * 10000u + phase.sub_phase_no);
    StoreUInt(args, count, 1, frame, phase.chapter_no);
    StoreUInt(args, count, 2, frame, phase.sub_phase_no);
    return ResultInt(result, 1);
}

// 10880 (kind, a, b, text, timed, c, d, flag): a general window message queued, its text copied
// so the message outlives the sequence's text; the new message's handle, 0 when refused.
int32_t PushGeneralInfoCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count < 3 || world == nullptr) return ResultUInt(result, 0);
    const bool timed = ArgBool(args, count, 4, frame);
    GENERAL_WIN_MESSAGE message;
    message.values[0] = static_cast<uint32_t>(ArgInt(args, count, 1, frame));
    message.values[1] = static_cast<uint32_t>(ArgInt(args, count, 2, frame));
    message.values[2] = static_cast<uint32_t>(ArgInt(args, count, 5, frame));
    message.values[3] = static_cast<uint32_t>(ArgInt(args, count, 6, frame));
    message.time = timed ? 2.0f : 0.0f;
    message.extra = timed ? 1 : 0;
    message.force = ArgBool(args, count, 7, frame) ? 1 : 0;
    const uint32_t kind = static_cast<uint32_t>(ArgInt(args, count, 0, frame)) & 0xFFFFu;
    return ResultUInt(result, QueueGeneralWindowMessage(world->GetInfoQueue(kInfoQueueGeneralWindow), kind, message,
                                                        ArgText(args, count, 3, frame)));
}

// 10881 (handle, wait): a general window message shown; without arguments the current one again.
int32_t ShowGeneralInfoCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueGeneralWindow);
    if (count == 0)
        ShowInfoMessage(queue, queue.shown.handle, false);
    else
        ShowInfoMessage(queue, ArgUInt(args, count, 0, frame), count > 1 ? ArgBool(args, count, 1, frame) : true);
    return ResultInt(result, 1);
}

// 10882 (kind, a, b): a message on the announce log.
int32_t PushAnnounceCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    const uint32_t values[4] = {static_cast<uint32_t>(ArgInt(args, count, 1, frame)),
                                static_cast<uint32_t>(ArgInt(args, count, 2, frame)), 0, 0};
    PushWorldInfoMessage(*world, static_cast<uint32_t>(ArgInt(args, count, 0, frame) & 0xFF), values, 0);
    return ResultInt(result, 1);
}

// 10883: whether the window of the general window's current message is open.
int32_t IsGeneralWindowOpenCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    const InfoQueue& queue = world->GetInfoQueue(kInfoQueueGeneralWindow);
    const auto* message = static_cast<const GENERAL_WIN_MESSAGE*>(queue.shown.data);
    if (queue.handler == nullptr || message == nullptr) return ResultInt(result, 0);
    const uint32_t window = message->time > 0.0f ? "general_window"_h : "general_window_ctrl"_h;
    return ResultInt(result, IsMenuScreenOpen(window) ? 1 : 0);
}

// 10900 (caption, map = the current map): the map's caption taken (its seen flag set) and queued.
int32_t ShowMapCaptionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    uint32_t mapId = ArgHash(args, count, 1, frame);
    if (mapId == 0) mapId = world->GetWorldMapId();
    const char* caption = TakeMapCaption(ArgHash(args, count, 0, frame), mapId);
    if (caption == nullptr) return ResultInt(result, 0);
    PushCaptionText(*world, caption);
    return ResultInt(result, 1);
}

// 10901 (text, show = false, wait = true): a caption of the text queued, and shown at once when
// asked; 1 when it was queued.
int32_t PushCaptionTextCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    CScnGameWorld* world = GetScnGameWorld();
    const char* text = ArgText(args, count, 0, frame);
    if (world == nullptr || text == nullptr) return ResultInt(result, 0);
    const uint32_t handle = PushCaptionText(*world, text);
    if (handle != 0 && ArgBool(args, count, 1, frame))
        ShowInfoMessage(world->GetInfoQueue(kInfoQueueCaption), handle, count > 2 ? ArgBool(args, count, 2, frame) : true);
    return ResultInt(result, handle != 0 ? 1 : 0);
}

// 11000 / 11001 (tutorial id): a realtime hint / a tutorial page queued; its handle.
int32_t QueueRealtimeTutorialCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    return QueueTutorial(result, frame, args, count, kTutorialRealtimeHint);
}
int32_t QueueTutorialPageCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    return QueueTutorial(result, frame, args, count, kTutorialPage);
}

// 11002: the running tutorial forgotten and the realtime hint screen closed.
int32_t EndTutorialCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    CloseShownRealtimeHint(*world);
    return ResultInt(result, 1);
}

// 11005 (tutorial id): the tutorial page kept pending until free movement comes back after the
// running event, then queued; 1 when it was kept, 0 while another waits (that one stays) or
// without the field world.
int32_t ReserveEventTutorialCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t id = ArgHash(args, count, 0, frame);
    if (world == nullptr || id == 0) return ResultInt(result, 0);
    return ResultInt(result, world->GetTutorialQueue().SetPending(id) ? 1 : 0);
}

// 11003 (handle): the request of the handle that 11000 or 11001 gave back started through the
// menu scene (a name or a stale handle starts nothing).
int32_t StartTutorialCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    world->GetTutorialQueue().Start(SlotHandle{ArgHash(args, count, 0, frame)}, true);
    return ResultInt(result, 1);
}

// 11004 (tutorial id = any): 1 while a tutorial runs, and it is the id when one is given.
int32_t IsTutorialRunningCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    const uint32_t id = ArgHash(args, count, 0, frame);
    TutorialQueue& queue = world->GetTutorialQueue();
    queue.UpdateCurrent();
    const uint32_t running = queue.GetCurrent().tutorialId;
    return ResultInt(result, running != 0 && (id == 0 || id == running) && queue.IsRunning({}) ? 1 : 0);
}

// 11006: the tutorial queue emptied.
int32_t ResetTutorialsCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    ResetTutorialQueue(*world);
    return ResultInt(result, 1);
}

// 11050 (kind, value, value2, exact): 1 when a trophy unlock was requested.
int32_t CheckTrophyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    const bool requested =
        CheckTrophyConditions(static_cast<uint8_t>(ArgInt(args, count, 0, frame) & 0xFF), false,
                              ArgUInt(args, count, 1, frame), ArgUInt(args, count, 2, frame), ArgBool(args, count, 3, frame));
    return ResultInt(result, requested ? 1 : 0);
}

// 11090: 1 when the line passes an argument.
int32_t HasArgumentsCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t count) {
    return ResultInt(result, count != 0 ? 1 : 0);
}

// 11100 (a, b, x, y, z, yaw in degrees): the continue point; fewer than six arguments clear it.
int32_t SetSaveLocationCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    GameSaveControl& save = GetGameSaveControl();
    const bool given = count >= 6;
    save.continueMapId = given ? ArgUInt(args, count, 0, frame) : 0;
    save.continuePhase = given ? ArgUInt(args, count, 1, frame) : 0;
    for (uint32_t i = 0; i < 3; ++i) save.continuePos[i] = given ? ArgFloat(args, count, 2 + i, frame) : 0.0f;
    save.continuePos[3] = given ? ArgFloat(args, count, 5, frame) * kSaveDegreesToRadians : 0.0f;
    return ResultInt(result, 1);
}

// 11101: an automatic save; 0 while both save request slots are busy.
int32_t AutoSaveCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    GameSaveControl& save = GetGameSaveControl();
    if (save.slots[0].requestId != 0 && save.slots[1].requestId != 0) return ResultInt(result, 0);
    return ResultInt(result, SaveGame(save, -1, 0, true, nullptr) ? 1 : 0);
}

// 11102: the play data's memory snapshot (what a continue goes back to).
int32_t ContinueSaveCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultInt(result, SnapshotPlayData(GetGameSaveControl(), 0) ? 1 : 0);
}

// 11103 (map, x, y, z, yaw in degrees): a save that resumes at that place.
int32_t SaveAtLocationCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count < 5) return ResultInt(result, 0);
    SaveResumePoint resume;
    resume.usePosition = 1;
    resume.mapId = ArgHash(args, count, 0, frame);
    for (uint32_t i = 0; i < 3; ++i) resume.position[i] = ArgFloat(args, count, 1 + i, frame);
    resume.position[3] = ArgFloat(args, count, 4, frame) * kSaveDegreesToRadians;
    return ResultInt(result, SaveGame(GetGameSaveControl(), -1, 0, true, &resume) ? 1 : 0);
}

}  // namespace vesk::seq_cmd
