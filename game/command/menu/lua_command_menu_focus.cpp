// Focus of a layer of the calling screen from its scripts ("funcLuaMenuCommand"): its position set
// and read, its focus animation set, the menu camera's setting, and the naming table of the
// layer's model (groups of part names made from a pattern, then sorted for lookups).
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {
namespace focus_cmd_detail {

using varo::operator""_h;

// Pushes the false the script sees and also returns false, so a command can refuse in a single
// return statement.
bool RefuseFocus(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

// The naming table of the layer model (made and attached with `create` when it has none).
varo::CMenuNamingSetting* LayerNaming(varo::LuaCommandContext* context, bool create) {
    // Layer and offset are read here from arguments 0 and 1, so each naming command has to keep
    // them in those two places.
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr) return nullptr;
    // The cast gives null for an absent property or one of another type, so callers test the
    // result even when they asked for creation.
    return dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, create));
}

}  // namespace focus_cmd_detail

// (layer, position, take focus = false): works on the layer at offset 0. A missing layer returns
// true without pushing a result.
bool CMND_LAYER_SET_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t layerHash = context->GetNumber(0);
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, 0);
    if (layer == nullptr) return true;
    // Set, a position past either end comes round to the other end.
    layer->SetFocusPos(static_cast<int16_t>(context->GetInt(1)), true);
    // The position is already set by now, so the screen changes focus to a layer whose cursor is
    // in place.
    if (argumentCount >= 3 && context->GetBool(2)) {
        if (varo::CMenuObject* screen = GetCallingMenu(context)) screen->ChangeFocus(layerHash);
    }
    return context->PushBool(true);
}

// (layer, offset = 0): a missing layer gives 0, which a script can't tell from a cursor at
// position 0.
bool CMND_LAYER_GET_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0u;
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    // The cursor is read as a signed 16-bit value, so a stored 0xFFFF is pushed as -1.
    return context->PushInt(layer != nullptr ? static_cast<int16_t>(layer->m_cursor) : 0);
}

// (animation, layer, offset = 0): the layer is argument 1 here, unlike in the other focus
// commands. A layer hash of 0 or a missing layer changes nothing and still returns true.
bool CMND_LAYER_UPDATE_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t layerHash = context->GetNumber(1);
    if (argumentCount < 2 || layerHash == 0) return true;
    const uint32_t offset = argumentCount >= 3 ? context->GetNumber(2) : 0u;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, offset);
    if (layer == nullptr) return true;
    // The reset comes before the animation, so the state the script asked for is applied last.
    layer->ResetFocus();
    layer->SetStateAnimation(context->GetNumber(0));
    return true;
}

// (layer, offset, group): the group is stored as given, and false is returned when the layer is
// missing.
bool CMND_LAYER_SET_FOCUS_CTRL_GROUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    if (layer == nullptr) return false;
    layer->m_focusCtrlGroup = context->GetNumber(2);
    return true;
}

// (layer, offset = 0): the id is the layer's m_stateSet, pushed unsigned, with 0 for a missing
// layer.
bool CMND_LAYER_GET_FOCUS_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0u;
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    if (layer == nullptr) return context->PushInt(0);
    return context->PushUnsigned(layer->m_stateSet);
}

// (setting): goes straight to the menu camera, with no layer or calling screen involved.
bool CMND_SET_MENU_CAMERA(varo::LuaCommandContext* context, uint32_t) {
    SetMenuCamera(context->GetNumber(0));
    return true;
}

// (layer, offset, group count, name count = group count): the first of the three naming steps. It
// is the only one that attaches a table to the model; adding and sorting refuse when there is
// none.
bool CMND_MENU_NAMING_SETTING_INIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return focus_cmd_detail::RefuseFocus(context);
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    // The model is tested here as well as in LayerNaming because its memory handle is needed
    // further down.
    if (layer == nullptr || layer->GetModelObject() == nullptr) return focus_cmd_detail::RefuseFocus(context);
    varo::CMenuNamingSetting* naming = focus_cmd_detail::LayerNaming(context, true);
    if (naming == nullptr) return focus_cmd_detail::RefuseFocus(context);
    // Counts keep their low 16 bits, so 65535 is the largest that arrives intact and 65536 becomes
    // 0.
    const auto groups = static_cast<uint16_t>(context->GetNumber(2));
    const auto names = argumentCount >= 4 ? static_cast<uint16_t>(context->GetNumber(3)) : groups;
    // The arrays come from the model object's own memory area.
    return context->PushBool(naming->Create(layer->GetModelObject()->GetMemHandle(), groups, names));
}

// (layer, offset, group name, pattern, count = 0, first = 1): adds one group to a table that the
// init command has already attached.
bool CMND_MENU_NAMING_SETTING_ADDDATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return focus_cmd_detail::RefuseFocus(context);
    varo::CMenuNamingSetting* naming = focus_cmd_detail::LayerNaming(context, false);
    const char* group = context->GetString(2);
    const char* pattern = context->GetString(3);
    // Both strings have to be present before the group name is hashed. The pattern is handed on as
    // text, since the part names are made from it.
    if (naming == nullptr || group == nullptr || pattern == nullptr) return focus_cmd_detail::RefuseFocus(context);
    const int32_t count = argumentCount >= 5 ? context->GetInt(4) : 0;
    const uint32_t first = argumentCount >= 6 ? static_cast<uint32_t>(context->GetInt(5)) : 1u;
    // Data past the table's capacities is refused, and the script told so.
    return context->PushBool(naming->AddGroup(varo::CalcNameHash(group), pattern, count, first));
}

// (layer, offset): run it once the groups are added, because lookups rely on the sorted order and
// adding a group does not call the sort here.
bool CMND_MENU_NAMING_SETTING_SORT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return focus_cmd_detail::RefuseFocus(context);
    varo::CMenuNamingSetting* naming = focus_cmd_detail::LayerNaming(context, false);
    if (naming == nullptr) return focus_cmd_detail::RefuseFocus(context);
    naming->Sort();
    return context->PushBool(true);
}

}  // namespace vesk::cmd_menu
