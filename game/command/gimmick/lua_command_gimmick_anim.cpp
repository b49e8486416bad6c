// The map gimmick commands that play motions on an object's animation and steer the entries they
// started: looping, the frame rate, whether it still plays, and its progress. An entry is named by
// its play handle, which reaches it only while the entry still carries the handle's serial; a
// missing object, animation or entry changes nothing and gives the script true with nothing
// pushed. The node commands read a node's place and drive the path mover that carries an object
// along the track of an animated node (a platform riding a rail authored as animation).
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/movement/chara_move_nanim.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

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
    return AnimationOf(GetLuaObjectHandleArg(context, argc, static_cast<int32_t>(position)));
}

// The play entry of the handle at argument 1 on the animation of the object at `position`.
varo::PLAY_MANAGE_INFO* PlayEntryArg(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    varo::gmdCAnimation* animation = ObjectAnimation(context, argc, position);
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    return player != nullptr ? player->GetEntry(context->GetNumber(0)) : nullptr;
}

// A freshly set path advances this much of its track a second once started.
constexpr float kNodePathPlayRate = 0.2f;

varo::CObject* AnimCommandObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    return GetLuaObjectHandleArg(context, argc, static_cast<int32_t>(position));
}

CCharaMoveNAnimComp* NodePathOf(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    return FindCharaMoveNAnimComp(AnimCommandObject(context, argc, position));
}

// The loaded animation resource of the name among the object's animation lists, its own files
// first.
const varo::CResAnime* NamedAnimeResource(const varo::gmdCAnimation& animation, uint32_t nameHash) {
    static constexpr uint32_t kSearchOrder[] = {varo::gmdCAnimation::kOwnSlot, 0, 1, 2, 3};
    for (const uint32_t slot : kSearchOrder) {
        const varo::gmdCShareObjAnimeList* list = animation.GetAnimeList(slot);
        const varo::gmdCShareObjAnimeList::RES_DATA* element = list != nullptr ? list->FindElement(nameHash) : nullptr;
        if (element == nullptr) continue;
        const varo::CResAnime* anime =
            element->m_pAnime != nullptr ? element->m_pAnime : dynamic_cast<const varo::CResAnime*>(element->m_pOther);
        if (anime != nullptr && anime->IsLoaded()) return anime;
    }
    return nullptr;
}

bool PushNodePathVector(varo::LuaCommandContext* context, const varo::TVector3& v) {
    context->ReserveResults(3);
    context->PushFloat(v.x);
    context->PushFloat(v.y);
    return context->PushFloat(v.z);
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

// The play handle of the entry on a motion number of motion set 0 (0 when none plays there):
// (motion number, [object]).
bool GimGetAnimationHdl(varo::LuaCommandContext* context, uint32_t argc) {
    varo::gmdCAnimation* animation = ObjectAnimation(context, argc, 1);
    if (animation == nullptr || animation->GetPlayer() == nullptr) return true;
    const uint8_t track = argc >= 1 ? static_cast<uint8_t>(context->GetNumber(0)) : 0;
    return context->PushUnsigned(varo::FindMotionPlayEntry(animation->GetPlayer(), nullptr, track, 0));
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

// Back to the reset state and marked as ended, so that the play query reads it as stopped.
bool GimStopObjAnimation(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::PLAY_MANAGE_INFO* entry = PlayEntryArg(context, argc, 1);
    if (entry == nullptr) return true;
    varo::ResetMotionPlayEntry(entry);
    entry->m_reachedEnd = 1;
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

// The world place of an object's node: position, then its rotation as a quaternion.
bool GimGetNullPos(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* object = AnimCommandObject(context, argc, 1);
    if (object == nullptr) return true;
    uint32_t cell = 0;
    const varo::TMatrix34* world = object->GetNodeWorldMatrix(&cell, GetLuaHashArg(context, 0));
    if (world == nullptr) return true;
    const varo::TVector4 q = varo::MatrixToQuat(*world);
    context->ReserveResults(7);
    PushNodePathVector(context, varo::TVector3(world->m[0][3], world->m[1][3], world->m[2][3]));
    context->PushFloat(q.x);
    context->PushFloat(q.y);
    context->PushFloat(q.z);
    return context->PushFloat(q.w);
}

// ([animation object], animation name, node name, entry name, [yaw], [moved object]): the moved
// object's path follows the node through the entry, placed by the animation object's transform
// and turned by the yaw. It waits for GimExeNullAnim to start moving.
bool GimSetNullAnim(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    varo::CObject* moved = AnimCommandObject(context, argc, 5);
    if (moved == nullptr) return true;
    CCharaMoveNAnimComp* path = FindCharaMoveNAnimComp(moved);
    if (path == nullptr) {
        path = dynamic_cast<CCharaMoveNAnimComp*>(
            varo::CreateRegisteredObject(moved, moved->GetMemHandle(), varo::CalcNameHash(CCharaMoveNAnimComp::TypeName())));
    }
    if (path == nullptr) return true;
    varo::CObject* source = AnimCommandObject(context, argc, 0);
    const varo::gmdCAnimation* animation = AnimationOf(source);
    const varo::CResAnime* anime = animation != nullptr ? NamedAnimeResource(*animation, GetLuaHashArg(context, 1)) : nullptr;
    if (anime == nullptr) return true;
    const varo::TMatrix34 base = source->BuildLocalMatrix();
    varo::TMatrix34 turn = varo::MakeRotationYMatrix34(0.0f);
    if (argc > 4) turn = varo::MakeRotationYMatrix34(context->GetFloat(4));
    path->Setup(CharaMoveNAnimSetup{anime, GetLuaHashArg(context, 3), GetLuaHashArg(context, 2), &turn, &base,
                                    kNodePathPlayRate});
    return true;
}

bool GimExeNullAnim(varo::LuaCommandContext* context, uint32_t argc) {
    if (CCharaMoveNAnimComp* path = NodePathOf(context, argc, 0)) path->StartFromNearest();
    return true;
}

// Stops the path and gives the object's IK its identity root rotation back.
bool GimStopNullAnim(varo::LuaCommandContext* context, uint32_t argc) {
    if (CCharaMoveNAnimComp* path = NodePathOf(context, argc, 0)) path->Finish();
    return true;
}

bool GimGetNullAnimNearRate(varo::LuaCommandContext* context, uint32_t argc) {
    const CCharaMoveNAnimComp* path = NodePathOf(context, argc, 0);
    return path != nullptr ? context->PushFloat(path->FindNearestProgress()) : true;
}

// A path with no track evaluates nothing: zeros.
bool GimGetNullAnimPosByRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const CCharaMoveNAnimComp* path = NodePathOf(context, argc, 1);
    if (path == nullptr) return true;
    varo::TVector3 position(0.0f, 0.0f, 0.0f);
    varo::TVector4 rotation;
    path->SampleAt(position, rotation, context->GetFloat(0));
    return PushNodePathVector(context, position);
}

// (rate, axis, [object]): axis 1 and 2 give those columns of the track's orientation, every other
// value the first.
bool GimGetNullAnimAxisByRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const CCharaMoveNAnimComp* path = NodePathOf(context, argc, 2);
    if (path == nullptr) return true;
    varo::TVector3 position;
    varo::TVector4 rotation;
    varo::TMatrix34 m;
    if (!path->SampleAt(position, rotation, context->GetFloat(0), &m)) {
        return PushNodePathVector(context, varo::TVector3(0.0f, 0.0f, 0.0f));
    }
    const uint32_t axis = context->GetNumber(1);
    const int column = axis == 1 || axis == 2 ? static_cast<int>(axis) : 0;
    return PushNodePathVector(context, varo::TVector3(m.m[0][column], m.m[1][column], m.m[2][column]));
}

bool GimGetNullAnimRate(varo::LuaCommandContext* context, uint32_t argc) {
    const CCharaMoveNAnimComp* path = NodePathOf(context, argc, 0);
    return path != nullptr ? context->PushFloat(path->GetProgress()) : true;
}

bool GimGetNullAnimPlayRate(varo::LuaCommandContext* context, uint32_t argc) {
    const CCharaMoveNAnimComp* path = NodePathOf(context, argc, 0);
    return path != nullptr ? context->PushFloat(path->GetProgressSpeed()) : true;
}

bool GimSetNullAnimPlayRate(varo::LuaCommandContext* context, uint32_t argc) {
    if (CCharaMoveNAnimComp* path = NodePathOf(context, argc, 1)) path->SetProgressSpeed(argc > 0 ? context->GetFloat(0) : 0.0f);
    return true;
}

}  // namespace vesk::cmd_gimmick
