// The map gimmick commands over the map's placed funya gimmick objects. A script names one by its
// id, or by the id of a map effect point linked to it; a name that resolves to nothing gives the
// script true with nothing pushed. Without a field world the commands answer false.
#include "game/command/lua_command_args.h"
#include "game/command/lua_command_gimmick_handlers.h"
#include "game/map/crover_gimmicks.h"
#include "game/world/game_world.h"
#include "game/world/layout_records.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_tables.h"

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

}  // namespace vesk::cmd_gimmick
