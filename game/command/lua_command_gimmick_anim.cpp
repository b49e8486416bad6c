// The map gimmick commands that play motions on an object's animation and steer the entries they
// started: looping, the frame rate, whether it still plays, and its progress. An entry is named by
// its play handle, which reaches it only while the entry still carries the handle's serial; a
// missing object, animation or entry changes nothing and gives the script true with nothing
// pushed.
#include "engine/model/animation.h"
#include "engine/model/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/chara_action.h"
#include "game/command/lua_command_args.h"
#include "game/command/lua_command_gimmick_handlers.h"
#include "game/map/map_gimmick_ref.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_anim_commands_detail {

using varo::operator""_h;

// The entry plays once while this flag is set, else it loops.
constexpr uint32_t kPlayOnceFlag = 0x10;
// A character's motion cross-fades in over this long.
constexpr float kCharaMotionBlend = 0.1f;

varo::gmdCAnimation* AnimationOf(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<varo::gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h)) : nullptr;
}

varo::gmdCAnimation* ObjectAnimation(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return AnimationOf(search != nullptr && handle != 0 ? search->Get(handle) : nullptr);
}

// The play entry of the handle at argument 1 on the animation of the object at `position`.
varo::PLAY_MANAGE_INFO* PlayEntryArg(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    varo::gmdCAnimation* animation = ObjectAnimation(context, argc, position);
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    return player != nullptr ? player->GetEntry(context->GetNumber(0)) : nullptr;
}

}  // namespace gimmick_anim_commands_detail

using namespace gimmick_anim_commands_detail;

bool GimPlayCharaMotion(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return true;
    const MapObject* record = GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), 1);
    varo::gmdCAnimation* animation = AnimationOf(record != nullptr ? FindMapObjectCharaObject(*record) : nullptr);
    if (animation == nullptr) return true;
    animation->SetBlend(kCharaMotionBlend, 1);
    uint32_t handle = 0;
    animation->PlayAnime(&handle, GetLuaHashArg(context, 0), 0, 0, 0, 0);
    return context->PushUnsigned(handle);
}

bool GimPlayObjAnimation(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::gmdCAnimation* animation = ObjectAnimation(context, argc, 2);
    if (animation == nullptr) return true;
    const uint8_t track = argc >= 2 ? static_cast<uint8_t>(context->GetNumber(1)) : 0;
    uint32_t handle = 0;
    animation->PlayAnime(&handle, GetLuaHashArg(context, 0), 0, track, 0, 0);
    return context->PushUnsigned(handle);
}

bool GimSetObjAnimLoop(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    varo::PLAY_MANAGE_INFO* entry = PlayEntryArg(context, argc, 2);
    if (entry == nullptr) return true;
    const uint32_t flags = context->GetBool(1) ? entry->m_playFlags & ~kPlayOnceFlag : entry->m_playFlags | kPlayOnceFlag;
    if (flags != entry->m_playFlags) entry->m_playFlags = flags;
    return true;
}

bool GimIsPlayingObjAnimation(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const varo::PLAY_MANAGE_INFO* entry = PlayEntryArg(context, argc, 1);
    if (entry == nullptr) return true;
    return context->PushBool(entry->m_reachedEnd == 0);
}

bool GimGetObjAnimStepFrameRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const varo::PLAY_MANAGE_INFO* entry = PlayEntryArg(context, argc, 1);
    if (entry == nullptr) return true;
    return context->PushFloat(entry->m_frameRate);
}

bool GimSetObjAnimStepFrameRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    if (varo::PLAY_MANAGE_INFO* entry = PlayEntryArg(context, argc, 2)) entry->m_frameRate = context->GetFloat(1);
    return true;
}

bool GimGetPlayAnimRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::gmdCAnimation* animation = ObjectAnimation(context, argc, 1);
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return true;
    const varo::PLAY_MANAGE_INFO* entry = player->GetEntry(context->GetNumber(0));
    if (entry == nullptr) {
        // Not a live handle: the argument names a track of motion set 0.
        const uint32_t track = context->GetNumber(0);
        if (track <= 0xFFu) entry = player->FindEntryOn(static_cast<uint8_t>(track), 0);
    }
    if (entry == nullptr) return true;
    return context->PushFloat(entry->GetNormalizedPosition());
}

bool GimSetPlayAnimRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    varo::PLAY_MANAGE_INFO* entry = PlayEntryArg(context, argc, 2);
    if (entry == nullptr) return true;
    const float start = entry->m_startFrame;
    entry->m_frame = start + (static_cast<float>(entry->m_endFrame) - start) * context->GetFloat(1);
    return true;
}

// How far the character's current action motion has played: a handle whose entry has gone (or
// has been reused) gives nothing.
bool GimGetCharaMotionRate(varo::LuaCommandContext* context, uint32_t argc) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return true;
    const MapObject* record = GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), 0);
    varo::gmdCAnimation* animation = AnimationOf(record != nullptr ? FindMapObjectCharaObject(*record) : nullptr);
    const CCharaAction* action = record != nullptr ? record->components.action : nullptr;
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr || action == nullptr) return true;
    const uint32_t handle = action->GetMainMotionHandle();
    const varo::PLAY_MANAGE_INFO* entry = (handle & 0xFFFFu) != 0 ? player->GetEntry(handle) : nullptr;
    return entry != nullptr ? context->PushFloat(entry->GetNormalizedPosition()) : true;
}

}  // namespace vesk::cmd_gimmick
