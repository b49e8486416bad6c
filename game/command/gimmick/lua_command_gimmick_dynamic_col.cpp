// The map gimmick commands that give a moving gimmick physical collision: a dynamic collider made
// from a registered property class, from the script's own numbers, or from a layout group of the
// game data, and the switches that enable it and move its shapes. A missing object, collider or
// record changes nothing and gives the script true.
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/physics/col_dynamic.h"

namespace vesk::cmd_gimmick {
namespace gimmick_dynamic_col_commands_detail {

using varo::operator""_h;

constexpr uint32_t kDynColModePropName = "PROP_NAME"_h;
constexpr uint32_t kDynColModeSetupParam = "SETUP_PARAM"_h;
constexpr uint32_t kDynColModeLayout = "LAYOUT"_h;
// A script's shape group: kind, three sizes, flag, three position values.
constexpr uint32_t kDynColGroupArgs = 8;
constexpr uint32_t kDynColFirstGroup = 2;
constexpr uint32_t kDynColAnyList = 255;

varo::CObject* DynColObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

CColDynamic* DynColOf(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<CColDynamic*>(object->FindProperty("CColDynamic"_h, false)) : nullptr;
}

// Argument `position` (from 0), or 0 past the count.
int32_t DynColInt(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    return position < argc ? context->GetInt(static_cast<int32_t>(position)) : 0;
}
float DynColFloat(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    return position < argc ? context->GetFloat(static_cast<int32_t>(position)) : 0.0f;
}

// The shape groups after the object and the mode; the array holds 32 and further groups are dropped.
uint32_t ReadSetupShapes(const varo::LuaCommandContext* context, uint32_t argc, DynamicColShapeDesc* out) {
    uint32_t count = 0;
    for (uint32_t i = kDynColFirstGroup; i < argc && count < kColDynamicSlots; i += kDynColGroupArgs) {
        DynamicColShapeDesc& desc = out[count++];
        desc.kind = DynColInt(context, argc, i);
        for (uint32_t k = 0; k < 3; ++k) desc.size[k] = DynColFloat(context, argc, i + 1 + k);
        desc.flag = static_cast<uint8_t>(DynColInt(context, argc, i + 4));
        for (uint32_t k = 0; k < 3; ++k) desc.position[k] = DynColFloat(context, argc, i + 5 + k);
    }
    return count;
}

// The shapes of a layout group, all of `kind`; false when the group is missing, holds more than
// the array does, or names a position the table lacks.
bool ReadLayoutShapes(uint32_t groupId, int32_t kind, DynamicColShapeDesc* out, uint32_t* count) {
    const GDSLayoutConfig* table = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    const LayoutGroupInfo* group = table != nullptr ? table->FindLayoutDataRecord(groupId) : nullptr;
    if (group == nullptr || group->count > kColDynamicSlots) return false;
    for (uint32_t m = 0; m < group->count; ++m) {
        const uint64_t index = uint64_t{group->first} + m;
        if (index >= table->m_groupPoints.GetCount()) return false;
        const uint32_t id = table->m_groupPoints.At(static_cast<int32_t>(index))->id;
        const AreaShape* record = id != 0 ? table->FindLayoutPosRecord(id) : nullptr;
        if (record == nullptr) return false;
        DynamicColShapeDesc& desc = out[m];
        desc.kind = kind;
        desc.size[0] = record->a;
        desc.size[1] = record->b;
        desc.size[2] = record->c;
        desc.position[0] = record->x;
        desc.position[1] = record->y;
        desc.position[2] = record->z;
    }
    *count = group->count;
    return true;
}

}  // namespace gimmick_dynamic_col_commands_detail

using namespace gimmick_dynamic_col_commands_detail;

bool GimCreateDynamicCol(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* object = DynColObject(argc > 0 ? context->GetNumber(0) : 0);
    if (object == nullptr) return true;
    if (CColDynamic* existing = DynColOf(object)) {  // made before: only switched on again
        existing->SetEnable(true);
        return true;
    }
    if (argc < 2) return true;
    const uint32_t mode = context->GetNumber(1);
    DynamicColShapeDesc shapes[kColDynamicSlots];
    uint32_t count = 0;
    if (mode == kDynColModePropName) {
        varo::CProperty* made = varo::CreateRegisteredObject(object, 0, argc > 2 ? context->GetNumber(2) : 0u);
        if (auto* component = dynamic_cast<varo::CComponent*>(made)) component->SetEnable(true);
        return true;
    } else if (mode == kDynColModeSetupParam) {
        count = ReadSetupShapes(context, argc, shapes);
    } else if (mode == kDynColModeLayout) {
        const uint32_t groupId = static_cast<uint32_t>(DynColInt(context, argc, 2));
        if (groupId == 0 || !ReadLayoutShapes(groupId, DynColInt(context, argc, 3), shapes, &count)) return true;
    } else {
        return true;
    }
    CColDynamic* collider = FindOrAddColDynamic(object);
    if (collider == nullptr) return true;
    collider->m_shapeCount = count;
    if (count != 0) collider->ResetShapes(shapes, count);
    collider->SetEnable(true);
    return true;
}

bool GimSetDynamicColEnable(varo::LuaCommandContext* context, uint32_t argc) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    if (search == nullptr) return true;
    const uint32_t name = argc > 0 && context->IsNumber(0) ? context->GetNumber(0) : 0;
    CColDynamic* collider = DynColOf(search->Get(search->FindByName(name, kDynColAnyList)));
    if (collider != nullptr) collider->SetEnable(DynColInt(context, argc, 1) == 1);
    return true;
}

bool GimSetDynamicColOffset(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const uint32_t handle = argc > 3 ? context->GetNumber(3) : ReadLuaHandleGlobal(context, "thisObjHdl");
    CColDynamic* collider = DynColOf(DynColObject(handle));
    if (collider != nullptr && collider->m_shapeCount != 0)
        collider->m_offset = varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    return true;
}

}  // namespace vesk::cmd_gimmick
