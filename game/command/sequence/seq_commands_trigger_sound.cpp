// Sequence command handlers of the trigger, texture, fade and sound family: an NPC talk's end
// action, firing triggers and reading the running one, the scaled frame time, pictures loaded for
// events, the screen fade of slot 0, a camera recalculation, and sounds and music. A texture
// reference a sequence takes with keep is counted against that sequence's program, so a release
// can only give back what the same program took: a script that releases more than it kept never
// frees a texture another user still holds.
#include "engine/camera/camera.h"
#include "engine/model/model_requests.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "engine/sound/sound_manager.h"
#include "game/camera/scene_display.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_commands_trigger_sound.h"
#include "game/data/events/event_condition.h"
#include "game/data/events/npc_talk_config.h"
#include "game/save/game_data_container.h"
#include "game/save/npc_state_lists.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
namespace seq_texture_refs_detail {

struct KeptTexture {
    const void* owner;  // the sequence program that kept it
    uint32_t key;  // the texture's file name hash
    uint32_t count;
};
KeptTexture g_kept[kSeqKeptTextureCapacity] = {};

KeptTexture* FindKept(const void* owner, uint32_t key) {
    for (KeptTexture& entry : g_kept)
        if (entry.count != 0 && entry.owner == owner && entry.key == key) return &entry;
    return nullptr;
}

}  // namespace seq_texture_refs_detail

bool AddSeqKeptTexture(const void* owner, uint32_t key) {
    using namespace seq_texture_refs_detail;
    if (key == 0) return false;
    if (KeptTexture* entry = FindKept(owner, key)) {
        ++entry->count;
        return true;
    }
    for (KeptTexture& entry : g_kept) {
        if (entry.count != 0) continue;
        entry = KeptTexture{owner, key, 1};
        return true;
    }
    return false;
}

bool TakeSeqKeptTexture(const void* owner, uint32_t key) {
    seq_texture_refs_detail::KeptTexture* entry = seq_texture_refs_detail::FindKept(owner, key);
    if (entry == nullptr) return false;
    --entry->count;
    return true;
}

uint32_t GetSeqKeptTextureCount(const void* owner, uint32_t key) {
    const seq_texture_refs_detail::KeptTexture* entry = seq_texture_refs_detail::FindKept(owner, key);
    return entry != nullptr ? entry->count : 0;
}

void ForgetSeqKeptTextures(const void* owner) {
    for (seq_texture_refs_detail::KeptTexture& entry : seq_texture_refs_detail::g_kept)
        if (entry.owner == owner) entry = {};
}

void ResetSeqKeptTextures() {
    for (seq_texture_refs_detail::KeptTexture& entry : seq_texture_refs_detail::g_kept) entry = {};
}

}  // namespace vesk

namespace vesk::seq_cmd {
namespace seq_trigger_sound_detail {

constexpr uint8_t kDefaultTextureArea = 28;

// The texture of a path, found by its file name in the current texture list (null: none).
varo::CResTexture* FindSeqTexture(const char* path) {
    varo::TResList<varo::CResTexture>* list = varo::TResListRegistry<varo::CResTexture>::GetCurrentList();
    const uint32_t key = varo::FileNameKey(path);
    return list != nullptr && key != 0 ? list->FindByHash(key) : nullptr;
}

int32_t StoreCurrentTrigger(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count, bool quest) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count < 3 || world == nullptr) return kSeqCommandNotHandled;
    const CTriggerScriptRunner& runner = quest ? world->GetQuestTriggerRunner() : world->GetGeneralTriggerRunner();
    const CURRENT_TRIGGER& trigger = runner.GetCurrentTrigger();
    StoreUInt(args, count, 0, frame, trigger.id);
    StoreUInt(args, count, 1, frame, trigger.argument);
    StoreUInt(args, count, 2, frame, trigger.kind);
    return ResultInt(result, 1);
}

int32_t StartSlot0Fade(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count,
                       bool white) {
    varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    if (count < 2 || set == nullptr) return kSeqCommandNotHandled;
    const float target = ArgFloat(args, count, 0, frame);
    const float seconds = ArgFloat(args, count, 1, frame);
    if (white)
        varo::StartWhiteFade(set, varo::GetWhiteFadeAlpha(set), target, seconds);
    else
        varo::StartBlackFade(set, varo::GetBlackFadeAlpha(set), target, seconds);
    return ResultInt(result, 1);
}

// Closes one of the field's two running sounds (0: the music, 1: the second one).
int32_t CloseFieldSound(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count, uint32_t index) {
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        StopGameSound(sound->m_fieldSounds[index], ArgFloat(args, count, 0, frame));
        sound->m_fieldSounds[index] = 0;
        sound->m_fieldSoundStopped[index] = 1;
    }
    return ResultInt(result, 1);
}

}  // namespace seq_trigger_sound_detail

using namespace seq_trigger_sound_detail;

// 5900 (talk id, choice index): the end action of the NPC's current talk, run through the
// condition machine; choices (an index of 0 or more) are not run here.
int32_t RunTalkEndActionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    GameDataTableSet* data = GetGameDataContainer();
    if (GetScnGameWorld() == nullptr || data == nullptr) return ResultInt(result, 0);
    const CURRENT_NPC_TALK* entry = FindCurrentNpcTalk(data->npcLists, ArgHash(args, count, 0, frame));
    if (entry == nullptr || entry->talk == nullptr) return ResultInt(result, 0);
    if (count > 1 && ArgInt(args, count, 1, frame) >= 0) return ResultInt(result, 0);
    const ConditionBuffer* action = entry->talk->secondCondition;
    if (action == nullptr) return ResultInt(result, 0);
    EvaluateCondition(action);
    return ResultInt(result, 1);
}

// 5950 (kind, id, argument): 1 when a trigger row matched.
int32_t RunTriggerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                      uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return kSeqCommandNotHandled;
    const bool found = QueueTriggerCommand(*world, static_cast<uint8_t>(ArgUInt(args, count, 0, frame)),
                                           ArgUInt(args, count, 1, frame), ArgUInt(args, count, 2, frame));
    return ResultInt(result, found ? 1 : 0);
}

// 5951 / 5952 (three references): the running trigger's id, argument and kind.
int32_t GetCurrentTriggerInfoCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    return StoreCurrentTrigger(result, frame, args, count, false);
}
int32_t GetCurrentQuestTriggerInfoCmd(varo::ExprValue* result, varo::ExprContext& frame,
                                      const varo::ExprValue* args, uint32_t count) {
    return StoreCurrentTrigger(result, frame, args, count, true);
}

// 6000: the frame time in seconds, scaled by the global time scale.
int32_t GetFrameTimeCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultFloat(result, varo::GetGlobalTimeScale() * varo::GetFrameTime());
}

// 7000 (path, keep, load kind): the texture requested; with keep the sequence holds a reference.
int32_t LoadTextureCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    const char* path = ArgText(args, count, 0, frame);
    if (path == nullptr) return kSeqCommandNotHandled;
    const bool keep = ArgBool(args, count, 1, frame);
    const uint8_t area = count > 2 ? static_cast<uint8_t>(ArgUInt(args, count, 2, frame) & 0xFFu) : kDefaultTextureArea;
    varo::CResTexture* texture = varo::RequestTextureLoad(area, path, true);
    if (keep && texture != nullptr && AddSeqKeptTexture(frame.GetProgram(), varo::FileNameKey(path)))
        texture->AddRef();
    return ResultInt(result, 1);
}

// 7001 (path): gives back one reference this sequence kept; a texture it never kept is left as
// it is.
int32_t ReleaseTextureCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    const char* path = ArgText(args, count, 0, frame);
    if (path == nullptr) return kSeqCommandNotHandled;
    varo::CResTexture* texture = FindSeqTexture(path);
    if (texture != nullptr && TakeSeqKeptTexture(frame.GetProgram(), varo::FileNameKey(path))) texture->DecRef();
    return ResultInt(result, 1);
}

// 7002 (path): 1 once the texture's load is complete.
int32_t IsTextureLoadedCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    const char* path = ArgText(args, count, 0, frame);
    if (path == nullptr) return kSeqCommandNotHandled;
    const varo::CResTexture* texture = FindSeqTexture(path);
    return ResultInt(result, texture != nullptr && texture->IsLoaded() ? 1 : 0);
}

// 8000 / 8001 (target alpha, seconds): slot 0 from its black (white) alpha to the target.
int32_t FadeBlackCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    return StartSlot0Fade(result, frame, args, count, false);
}
int32_t FadeWhiteCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    return StartSlot0Fade(result, frame, args, count, true);
}

// 8002: 1 while slot 0's fade runs.
int32_t IsFadeRunningCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    const varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    if (set == nullptr) return kSeqCommandNotHandled;
    return ResultInt(result, varo::IsFadeBusy(set, varo::kFadeSlotMain) ? 1 : 0);
}

// 8003: 1 once slot 0 has faded the screen out.
int32_t IsFadeOutDoneCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    const varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    if (set == nullptr) return kSeqCommandNotHandled;
    return ResultInt(result, varo::IsFadeOutComplete(set) ? 1 : 0);
}

// 8500 (flag, default true): the camera recalculates; with the flag the cut marker makes the
// next light step jump too.
int32_t RecalcCameraCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    const bool flag = count > 0 ? ArgBool(args, count, 0, frame) : true;
    if (varo::CCamera* camera = varo::GetCurrentCamera()) camera->SendRecalcCamera(flag, false);
    if (flag) SetCameraCutMarker(true);
    return ResultInt(result, 1);
}

// 9000 (cue, x, y, z): the play handle; 0 while the screen is fully faded out. With a position
// the sound is placed there (unit volume and factors, no turn).
int32_t PlaySoundCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t cue = ArgHash(args, count, 0, frame);
    // A screen faded out hears nothing.
    if (varo::IsFadeOutComplete(varo::GetFadeSlotSet())) return ResultUInt(result, 0);
    CGameSoundManager* sound = GetGameSoundManager();
    uint32_t handle = 0;
    if (count == 1) {
        handle = PlayGameSoundCue(sound, nullptr, cue, nullptr);
    } else {
        varo::SOUND_POINT point{};
        point.position = varo::TVector4(ArgFloat(args, count, 1, frame), ArgFloat(args, count, 2, frame),
                                        ArgFloat(args, count, 3, frame), 0.0f);
        GAME_SOUND_PARAM params;
        params.points = &point;
        params.pointCount = 1;
        handle = PlayGameSoundCue(sound, nullptr, cue, &params);
    }
    return ResultUInt(result, handle);
}

// 9001 (handle, time): the play object is kept alive for the time (its hold set).
int32_t HoldSoundCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    const uint32_t handle = ArgUInt(args, count, 0, frame);
    if (handle == 0) return ResultInt(result, 0);
    varo::GetSoundManager().SetStopTimer(handle, ArgFloat(args, count, 1, frame));
    return ResultInt(result, 1);
}

// 9010 / 9011 (fade time): the music / the second running sound closed.
int32_t CloseBgmCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                    uint32_t count) {
    return CloseFieldSound(result, frame, args, count, 0);
}
int32_t CloseSecondSoundCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    return CloseFieldSound(result, frame, args, count, 1);
}

// 9020: the map's music chosen again.
int32_t UpdateBgmCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->UpdateBgm(true, false);
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
