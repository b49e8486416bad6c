// The action commands over a character's motions: playing a motion or a multi-motion on its
// animation, the weights of a multi-motion's sub-motions, play handles by slot or by motion, a
// motion's length and time, whether it ended, and the pause of the whole animation. Argument 1 is
// the engine handle of the character object. No command waits: a script polls the end check.
#include <cmath>

#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_action.h"
#include "game/command/general/lua_command_action_handlers.h"
#include "game/data/battle/act_cfg.h"

namespace vesk::cmd_action {
namespace action_motion_detail {

// Argument indices are zero-based here, so index 0 is the script's argument 1. Handle 0 is refused
// before the search is asked, and a missing search also gives null. Most callers hand the result
// straight to a component lookup and test only what that returns.
varo::CObject* ActionCommandObject(const varo::LuaCommandContext* context) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(0);
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// Passes a null animation on as a null player, so a caller can chain the component lookup into it
// and test once.
varo::gmdCObjPlayAnime* ActionCommandPlayer(varo::gmdCAnimation* animation) {
    return animation != nullptr ? animation->GetPlayer() : nullptr;
}

// Turns a play handle into its entry, or null when the animation or player is missing or the low
// 16 bits of the handle are zero. Handles 0 and 0x00030000 are both refused without asking the
// player.
varo::PLAY_MANAGE_INFO* ActionCommandEntry(varo::gmdCAnimation* animation, uint32_t handle) {
    varo::gmdCObjPlayAnime* player = ActionCommandPlayer(animation);
    return player != nullptr && (handle & 0xFFFFu) != 0 ? player->GetEntry(handle) : nullptr;
}

// An entry that resolves no motion plays nothing and counts as over, as does one at its end.
bool ActionEntryOver(const varo::PLAY_MANAGE_INFO& entry) {
    return entry.m_void != 0 || entry.m_reachedEnd != 0;
}

// The flags both play commands use: argument 3 false plays once, argument 6 true restarts.
uint32_t ActionPlayFlags(const varo::LuaCommandContext* context) {
    uint32_t flags = context->GetBool(2) ? 0u : kActPlayOnce;
    // The two bits are independent: argument 3 false with argument 6 true gives both, and argument
    // 3 true with argument 6 false gives 0.
    if (context->GetBool(5)) flags |= kActPlayRestart;
    return flags;
}

// Keeps the failure result in the same shape as a successful play, a bool followed by a handle, so
// the script can unpack two values either way. It returns false itself, which lets a command fail
// in one statement.
bool PushFalseAndZero(varo::LuaCommandContext* context) {
    context->PushBool(false);
    context->PushUnsigned(0);
    return false;
}

}  // namespace action_motion_detail

using namespace action_motion_detail;

// Starts one motion in slot 0, then looks its handle up again to learn whether something is really
// playing. The script gets true and the handle only if the entry exists, resolved its motion and
// is not already at its end.
bool CMND_ACT_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::gmdCAnimation* animation = varo::FindComponent<varo::gmdCAnimation>(ActionCommandObject(context));
    if (animation == nullptr) return PushFalseAndZero(context);
    const uint32_t motion = context->GetNumber(1);
    uint32_t handle = 0;
    animation->PlayAnime(&handle, motion, ActionPlayFlags(context), 0, 0, 0);
    // The blend belongs to the animation, not to the handle, and is set before the entry is
    // checked, so it changes even when the command then reports failure. Only the value 1 in
    // argument 5 selects mode 1; 0, 2 or any other number gives 0.
    animation->SetBlend(context->GetFloat(3), context->GetInt(4) == 1 ? 1 : 0);
    varo::PLAY_MANAGE_INFO* entry = ActionCommandEntry(animation, handle);
    if (entry == nullptr || ActionEntryOver(*entry)) return PushFalseAndZero(context);
    context->PushBool(true);
    return context->PushUnsigned(handle);
}

// Plays a master entry in slot 0 under the multi-motion's own id, then each sub-motion in slots 1
// and up, tied to that master. The script receives only the master's handle; the weight command
// finds the sub-motions again by slot number.
bool CMND_ACT_PLAY_ANIME_MULTI_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CObject* object = ActionCommandObject(context);
    auto* action = varo::FindComponent<CCharaAction>(object);
    varo::gmdCAnimation* animation = varo::FindComponent<varo::gmdCAnimation>(object);
    if (action == nullptr || animation == nullptr) return PushFalseAndZero(context);
    const uint32_t id = context->GetNumber(1);
    const ACT_MULTI_MOT_INFO* info = action->FindMultiMotInfo(id);
    if (info == nullptr) return PushFalseAndZero(context);
    const uint32_t flags = ActionPlayFlags(context);
    uint32_t master = 0;
    animation->PlayAnime(&master, id, flags, 0, 0, 0);
    varo::PLAY_MANAGE_INFO* masterEntry = ActionCommandEntry(animation, master);
    if (masterEntry == nullptr) return PushFalseAndZero(context);
    masterEntry->m_groupLeader = 1;
    // The configured count is capped at the array's capacity, so a larger number in the data
    // cannot make the loop read past the motions.
    const uint32_t count =
        info->count < ACT_MULTI_MOT_INFO::kMotionCapacity ? info->count : ACT_MULTI_MOT_INFO::kMotionCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t handle = 0;
        animation->PlayAnime(&handle, info->motions[i], flags, static_cast<uint8_t>(i + 1), 0, 0);
        varo::PLAY_MANAGE_INFO* sub = ActionCommandEntry(animation, handle);
        // A sub-motion that did not start is skipped and the rest still play. Slots come from the
        // index, not from how many started, so the later ones keep their numbers.
        if (sub == nullptr) continue;
        sub->m_syncParent = master;
        sub->m_syncMotionHash = id;
        // The first sub-motion starts at full weight and the others silent: three motions begin as
        // 1, 0, 0 until the script sets other weights.
        sub->m_weight = i == 0 ? 1.0f : 0.0f;
        sub->m_followParent = 0;
        sub->m_invertedWeight = 0;
    }
    animation->SetBlend(context->GetFloat(3), context->GetInt(4) == 1 ? 1 : 0);
    context->PushBool(true);
    return context->PushUnsigned(master);
}

// Writes one weight per sub-motion of the multi-motion named by argument 2, using the slots the
// play command assigned. Nothing is pushed on success.
bool CMND_ACT_SET_MULTI_MOTION_WEIGHT(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ActionCommandObject(context);
    if (object == nullptr) return PushFalseAndZero(context);
    auto* action = varo::FindComponent<CCharaAction>(object);
    varo::gmdCObjPlayAnime* player = ActionCommandPlayer(varo::FindComponent<varo::gmdCAnimation>(object));
    const ACT_MULTI_MOT_INFO* info = action != nullptr ? action->FindMultiMotInfo(context->GetNumber(1)) : nullptr;
    if (player == nullptr || info == nullptr) return false;
    const uint32_t count =
        info->count < ACT_MULTI_MOT_INFO::kMotionCapacity ? info->count : ACT_MULTI_MOT_INFO::kMotionCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t handle = 0;
        varo::FindMotionPlayEntry(player, &handle, static_cast<uint8_t>(i + 1), 0);
        varo::PLAY_MANAGE_INFO* entry = handle != 0 ? player->GetEntry(handle) : nullptr;
        // The first slot without an entry ends the command; weights already written to earlier
        // slots stay.
        if (entry == nullptr) return false;
        // Weights follow the handle and the id, so slot i + 1 reads index i + 2. With three
        // sub-motions, the script's arguments 3, 4 and 5 go to slots 1, 2 and 3.
        entry->m_weight = context->GetFloat(static_cast<int32_t>(i + 2));
    }
    return true;
}

bool CMND_ACT_GET_PLAY_ANIME_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::gmdCObjPlayAnime* player =
        ActionCommandPlayer(varo::FindComponent<varo::gmdCAnimation>(ActionCommandObject(context)));
    if (player == nullptr) return context->PushBool(false);
    uint32_t handle = 0;
    // The slot is cut to 8 bits, so 257 means slot 1. For a multi-motion, slot 0 is the master and
    // its sub-motions start at 1.
    varo::FindMotionPlayEntry(player, &handle, static_cast<uint8_t>(context->GetNumber(1)), 0);
    if (handle == 0 || player->GetEntry(handle) == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return context->PushUnsigned(handle);
}

// The chain is walked in place: no array is needed to find the first match.
bool CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetBattleManager() == nullptr) return false;
    varo::gmdCObjPlayAnime* player =
        ActionCommandPlayer(varo::FindComponent<varo::gmdCAnimation>(ActionCommandObject(context)));
    if (player == nullptr) return context->PushBool(false);
    const uint32_t motion = context->GetNumber(1);
    for (varo::PLAY_MANAGE_INFO* e = player->FirstEntry(); e != nullptr; e = player->NextEntry(e)) {
        // Inactive entries may still carry a motion hash, so they are passed over. If the same
        // motion plays twice, the first in chain order is returned.
        if (e->m_active == 0 || e->m_motionHash != motion) continue;
        context->PushBool(true);
        return context->PushUnsigned(player->GetHandle(e));
    }
    return context->PushBool(false);
}

bool CMND_ACT_GET_ANIME_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::gmdCAnimation* animation = varo::FindComponent<varo::gmdCAnimation>(ActionCommandObject(context));
    const varo::PLAY_MANAGE_INFO* entry = ActionCommandEntry(animation, context->GetNumber(1));
    if (entry == nullptr) return context->PushBool(false);
    // A rate of 0 has no time: both values read 0 rather than infinity.
    const float rate = entry->m_frameRate;
    // Times count from the start frame, not from frame 0. With start 10, end 70, rate 30 and
    // current frame 25, the length is 60 / 30 = 2.0 and the time 15 / 30 = 0.5.
    const float start = static_cast<float>(entry->m_startFrame);
    const float length = rate > 0.0f ? (static_cast<float>(entry->m_endFrame) - start) / rate : 0.0f;
    const float time = rate > 0.0f ? (entry->m_frame - start) / rate : 0.0f;
    context->PushBool(true);
    context->PushFloat(length);
    return context->PushFloat(time);
}

bool CMND_ACT_CHECK_END_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetBattleManager() == nullptr) return false;
    varo::gmdCAnimation* animation = varo::FindComponent<varo::gmdCAnimation>(ActionCommandObject(context));
    // A play that failed gave the script handle 0, which resolves to no entry here and reads as
    // ended, so a script polling it stops waiting at once.
    const varo::PLAY_MANAGE_INFO* entry = ActionCommandEntry(animation, context->GetNumber(1));
    // A motion whose character or entry is gone is over for the script that waits on it.
    return context->PushBool(entry == nullptr || ActionEntryOver(*entry));
}

bool CMND_ACT_PAUSE_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3 || GetBattleManager() == nullptr) return false;
    varo::gmdCAnimation* animation = varo::FindComponent<varo::gmdCAnimation>(ActionCommandObject(context));
    if (animation == nullptr) return context->PushBool(false);
    // This acts on the animation as a whole, so it takes no play handle, and a master and its
    // sub-motions are affected together.
    animation->SetHoldAndRamp(context->GetFloat(1), context->GetFloat(2));
    return context->PushBool(true);
}

bool CMND_ACT_CHECK_TEMINATE_SCRIPT(varo::LuaCommandContext* context, uint32_t) {
    if (GetBattleManager() == nullptr) return false;
    varo::CObject* object = ActionCommandObject(context);
    // An object that is gone answers true, so its script ends. An object without the action
    // component instead returns false with nothing pushed.
    if (object == nullptr) return context->PushBool(true);
    auto* action = varo::FindComponent<CCharaAction>(object);
    if (action == nullptr) return false;
    return context->PushBool(action->m_terminateScript != 0);
}

}  // namespace vesk::cmd_action
