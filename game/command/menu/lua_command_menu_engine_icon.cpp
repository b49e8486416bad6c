// The layer scripts' icon, motion sound, menu light and item selection commands: item icons,
// character faces and icon group textures registered into a layer's icon swap slots, whether a
// sound of a layer model's motion sounds still plays, a layer model's light data made the menu
// light, and the main menu's inventory opened to pick an item for the calling screen. The
// selection keeps the screen's menu id, never its address: the screen is looked up when the
// choice arrives, so a screen gone by then receives nothing.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/chara_appearance.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "game/world/game_world.h"

namespace vesk {

void OnInventorySelectDone(const uint32_t* itemHandle, const uint32_t* itemId, void* user) {
    CMenuController* controller = GetMenuController();
    const uint32_t menuId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
    CLuaMenuObject* owner = controller != nullptr ? controller->FindScreen(menuId) : nullptr;
    if (owner == nullptr || !owner->HasCurrentGroup()) return;
    const varo::ScriptValue args[2] = {varo::ScriptValue::Int(static_cast<int32_t>(itemHandle != nullptr ? *itemHandle : 0)),
                                       varo::ScriptValue::Int(static_cast<int32_t>(itemId != nullptr ? *itemId : 0))};
    owner->CallLayerFunction("OnInventorySelectDone", args, 2);
}

namespace cmd_menu {
namespace menu_icon_cmd_detail {

uint8_t IconFlagArg(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t k) {
    return argumentCount > k ? (context->GetBool(static_cast<int32_t>(k)) ? 1 : 0) : 1;
}

// The request's node and material (arguments 2 and 3) with the show and hide bytes.
ICON_SWAP_REQUEST IconRequest(varo::LuaCommandContext* context, uint32_t argumentCount, uint8_t kind,
                              uint32_t showArg) {
    ICON_SWAP_REQUEST request;
    request.node = context->GetNumber(2);
    request.textureSlot = context->GetNumber(3);
    request.kind = kind;
    request.showWhenApplied = IconFlagArg(context, argumentCount, showArg);
    request.hideUntilApplied = IconFlagArg(context, argumentCount, showArg + 1);
    return request;
}

CMenuIconSwapComponent* LayerIconSwap(varo::CMenuLayerObject* layer) {
    return layer != nullptr ? FindMenuIconSwap(layer->GetModelObject()) : nullptr;
}

}  // namespace menu_icon_cmd_detail

using namespace menu_icon_cmd_detail;

// (layer, offset, node, material, item id, show = true, hide = true): an item icon; false
// without the layer or its icon swap component.
bool CMND_MENU_REGISTER_ICON_SWAP_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (GetCallingMenu(context) == nullptr || argumentCount < 5) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    CMenuIconSwapComponent* swap = LayerIconSwap(layer);
    if (swap == nullptr) return false;
    ICON_SWAP_REQUEST request = IconRequest(context, argumentCount, CMenuIconSwapComponent::kItemIcon, 5);
    request.a = context->GetNumber(4);
    swap->SetIcon(request);
    return true;
}

// (layer, offset, node, material, character parameter id, face number = 10, size = 0, show =
// true, hide = true): the character's face; a parameter id without a record empties the slot.
bool CMND_MENU_REGISTER_ICON_SWAP_CHARAFACE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (GetCallingMenu(context) == nullptr || argumentCount < 5) return false;
    ICON_SWAP_REQUEST request = IconRequest(context, argumentCount, CMenuIconSwapComponent::kCharaFace, 7);
    const uint32_t number = argumentCount > 5 ? (context->GetNumber(5) & 0xFFu) : 10u;
    const uint32_t size = argumentCount > 6 ? (context->GetNumber(6) & 0xFFu) : 0u;
    if (const CHARA_PARAM_INFO* param = GetCharaParam(context->GetNumber(4))) {
        request.a = param->charaBaseId;
        request.b = GetCharaFaceTextureHash(request.a, number, size);
    }
    CMenuIconSwapComponent* swap = LayerIconSwap(
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1))));
    if (swap == nullptr) return context->PushBool(false);
    swap->SetIcon(request);
    return true;
}

// (layer, offset, node, material, icon group, icon entry, texture, show = true, hide = true): an
// icon group's texture; the icon swap component is made when the model has none.
bool CMND_MENU_REGISTER_ICON_SWAP_SIMPLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (GetCallingMenu(context) == nullptr || argumentCount < 7) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    if (layer == nullptr) return false;
    ICON_SWAP_REQUEST request = IconRequest(context, argumentCount, CMenuIconSwapComponent::kGroupTexture, 7);
    request.a = context->GetNumber(4);
    request.b = context->GetNumber(5);
    request.c = context->GetNumber(6);
    if (CMenuIconSwapComponent* swap = GetOrAddIconSwapComponent(*layer)) swap->SetIcon(request);
    return true;
}

// (layer, offset, key 1, key 2, key 3, sound index = 0): whether that sound of the motion's entry
// plays.
bool CMND_MOTION_SOUND_IS_PLAYING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    if (argumentCount < 5) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    const auto* sounds =
        model != nullptr ? dynamic_cast<CMotionSoundComponent*>(model->FindProperty("CMotionSoundComponent"_h, false))
                         : nullptr;
    const MotionSoundMotion* entry =
        sounds != nullptr ? sounds->FindMotionSoundEntry(context->GetNumber(2), context->GetInt(3), context->GetInt(4))
                          : nullptr;
    const int32_t index = argumentCount > 5 ? context->GetInt(5) : 0;
    if (entry == nullptr || entry->firstSound == nullptr || index < 0 || index >= entry->soundCount)
        return context->PushBool(false);
    return context->PushBool(sounds->IsMotionSoundPlaying(static_cast<uint32_t>(entry->firstSound[index].value1)));
}

// (layer, offset = 0): the layer model's light data made the menu light (the one before it
// released); false without the light data, a free light slot or the field world.
bool CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    if (argumentCount < 1) return false;
    const uint32_t offset = argumentCount > 1 ? static_cast<uint32_t>(context->GetInt(1)) : 0u;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    return context->PushBool(AddLayerModelLight(layer));
}

// (selection value = 0): the main menu's inventory opened to pick an item for the calling screen;
// false without the main menu screen.
bool CMND_MENU_INVENTORY_SELECT_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    const varo::CMenuObject* owner = GetCallingMenu(context);
    const uint32_t value = argumentCount > 0 ? context->GetNumber(0) : 0u;
    void* ownerId = reinterpret_cast<void*>(static_cast<uintptr_t>(owner != nullptr ? owner->m_menuId : 0u));
    if (!OpenItemSelectMenu(value, &OnInventorySelectDone, ownerId, 0, -1, -1, 0, 0, 0, 0, 1))
        return context->PushBool(false);
    CreateMenuScreen("main_menu"_h, "inventory_itemsel"_h, false);
    return context->PushBool(true);
}

}  // namespace cmd_menu
}  // namespace vesk
