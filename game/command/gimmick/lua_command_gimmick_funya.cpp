// The map gimmick commands over the map's placed funya gimmick objects. A script names one by its
// id, or by the id of a map effect point linked to it; a name that resolves to nothing gives the
// script true with nothing pushed. Without a field world the commands answer false.
#include <cstring>

#include "game/battle/fighters/chara_se_triggers.h"
#include "game/chara/action/chara_act_param.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk::cmd_gimmick {
namespace gimmick_funya_commands_detail {

// The funya gimmick object of a name: its own id first, else a linked effect point's id.
FunyaGimmickObjInfo* ResolveFunyaGimmick(CScnGameWorld& world, uint32_t name) {
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr || name == 0) return nullptr;
    if (FunyaGimmickObjInfo* record = FindCroverById(*tables, name)) return record;
    const FuncPointInfo* point = FindCroverFuncPoint(*tables, name);
    return point != nullptr ? point->link : nullptr;
}

}  // namespace gimmick_funya_commands_detail

using namespace gimmick_funya_commands_detail;

bool GimExecuteFunyaGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    if (const FunyaGimmickObjInfo* record = ResolveFunyaGimmick(*world, GetLuaHashArg(context, 0)))
        SetMapObjectIdleMotion(*world, record->id, false);
    return true;
}

bool GimGetFunyaGimmickState(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const FunyaGimmickObjInfo* record = ResolveFunyaGimmick(*world, GetLuaHashArg(context, 0));
    if (record == nullptr) return true;
    return context->PushUnsigned(static_cast<uint32_t>(record->state));
}

bool GimGetFunyaGimmickChrHdl(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const FunyaGimmickObjInfo* record = ResolveFunyaGimmick(*world, GetLuaHashArg(context, 0));
    if (record == nullptr) return true;
    return context->PushUnsigned(record->objectHandle);
}

// The controlled character leaves by the funya gimmick: one use of it, then a jump forced on the
// character as high as the gimmick's data word (its bits taken as the height), with the jump's
// sound.
bool GimJumpCrover(varo::LuaCommandContext* context, uint32_t argc) {
    constexpr uint32_t kCroverJumpSe = 6;
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const FunyaGimmickObjInfo* resolved = ResolveFunyaGimmick(*world, GetLuaHashArg(context, 0));
    if (resolved == nullptr) return true;
    const uint32_t id = resolved->id;
    JumpOnCrover(*world, id);
    MapObjectTables* tables = world->GetMapObjects().GetTables();
    const FunyaGimmickObjInfo* record = tables != nullptr ? FindCroverById(*tables, id) : nullptr;
    if (record == nullptr) return true;
    const MapObject* chara = world->GetMapObjects().FindMapObjectByHandle(world->GetControlledPartySlot().objectHandle);
    if (chara == nullptr || chara->components.ctrlAction == nullptr || chara->components.actParam == nullptr ||
        chara->components.collision == nullptr)
        return true;
    float power = 0.0f;
    std::memcpy(&power, &record->dataWord, sizeof power);
    ForceCharaJump(*chara->components.actParam, chara->components.collision, power);
    PlayCharaSeTrigger(kCroverJumpSe, chara->charaId, 0, false);
    return true;
}

}  // namespace vesk::cmd_gimmick
