// The layer scripts' node visibility, draw priority, list view and texture commands: nodes of a
// layer's model shown and hidden, the layer's draw priority (with its texts and primitives), the
// common menu's hiding background pushed and popped behind a screen's windows, its
// list view's input switched, material textures swapped from a named pack or an icon group, and
// the textures scripts hold (by tagged handle, checked on every use) queried and given back.
#include <cstdint>

#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/render/res_texture.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/command/general/script_texture_handles.h"
#include "game/menu/common_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_icon_manager.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"

namespace vesk::cmd_menu {
namespace menu_texture_cmd_detail {

bool RefuseMenuTextureCall(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

uint32_t OptionalMenuTextureOffset(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t k) {
    return argumentCount > k ? static_cast<uint32_t>(context->GetInt(static_cast<int32_t>(k))) : 0u;
}

}  // namespace menu_texture_cmd_detail

using namespace menu_texture_cmd_detail;

// (layer, node, visible, offset = 0): one node of the layer's model.
bool CMND_SET_MESH_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return RefuseMenuTextureCall(context);
    if (varo::CMenuLayerObject* layer =
            FindCallingLayer(context, context->GetNumber(0), OptionalMenuTextureOffset(context, argumentCount, 3))) {
        layer->SetNodeVisible(context->GetNumber(1), context->GetBool(2));
    }
    return context->PushBool(true);
}

// (layer, node): whether the node is drawn; false for a missing layer or node.
bool CMND_IS_MESH_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return RefuseMenuTextureCall(context);
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    return context->PushBool(layer != nullptr && layer->IsNodeVisible(context->GetNumber(1)));
}

// (layer, node, visible, offset = 0): the node and every node below it.
bool CMND_SEARCH_BONE_SET_MESH_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return RefuseMenuTextureCall(context);
    if (varo::CMenuLayerObject* layer =
            FindCallingLayer(context, context->GetNumber(0), OptionalMenuTextureOffset(context, argumentCount, 3))) {
        layer->SetNodeVisibleInTree(context->GetNumber(1), context->GetBool(2));
    }
    return context->PushBool(true);
}

// (texture, layer, material): the script's texture given back and the material's changed texture
// released. A handle that is not live gives false. A missing layer changes nothing (the script
// keeps its handle); a layer whose model is not ready gives false.
bool CMND_UNLOAD_TEXTURE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 3) return RefuseMenuTextureCall(context);
    const void* handle = context->GetPointer(0);
    if (ResolveScriptTextureHandle(handle) == nullptr) {
        context->PushBool(false);
        return true;
    }
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(1), 0);
    if (layer == nullptr) return true;
    ReleaseScriptTextureHandle(handle);
    if (!varo::IsMenuLayerModelReady(*layer)) return context->PushBool(false);
    layer->ReleaseMaterialTexture(context->GetNumber(2));
    return context->PushBool(true);
}

// (texture): its reference count; 0 for a handle that is not live.
bool CMND_GET_REFCOUNT_TEXTURE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return RefuseMenuTextureCall(context);
    const varo::CResTexture* texture = ResolveScriptTextureHandle(context->GetPointer(0));
    return texture != nullptr ? context->PushUnsigned(texture->GetRefCount()) : context->PushInt(0);
}

// (texture): whether its load is still outstanding.
bool CMND_IS_LOADING_TEXTURE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return RefuseMenuTextureCall(context);
    const varo::CResTexture* texture = ResolveScriptTextureHandle(context->GetPointer(0));
    return context->PushBool(texture != nullptr && texture->IsLoadPending());
}

// (texture): whether it is loaded.
bool CMND_IS_ENABLE_TEXTURE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return RefuseMenuTextureCall(context);
    const varo::CResTexture* texture = ResolveScriptTextureHandle(context->GetPointer(0));
    return context->PushBool(texture != nullptr && texture->IsLoaded());
}

// (layer, pack, texture, material, model index, offset = 0, flag = false): the swap recorded.
bool CMND_SWAP_TEXTURE_SPECIFIC_TARGET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 5) return RefuseMenuTextureCall(context);
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), OptionalMenuTextureOffset(context, argumentCount, 5));
    if (layer == nullptr) return RefuseMenuTextureCall(context);
    const bool flag = argumentCount > 6 && context->GetBool(6);
    return context->PushBool(layer->SetTexture(context->GetNumber(1), context->GetNumber(2), context->GetNumber(3),
                                               context->GetNumber(4), flag));
}

// (layer, offset, material, icon group, icon entry, texture, flag = false): the icon group's pack
// on the material.
bool CMND_SWAP_TEXTURE_USE_ICON_UTIL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    if (layer == nullptr) return true;
    varo::CResTexture* pack = FindResourceGroupTexture(context->GetNumber(3), context->GetNumber(4), 0);
    if (pack == nullptr) return true;
    const uint32_t index = pack->FindTextureIndex(context->GetNumber(5));
    if (index >= pack->GetTextureCount()) return true;
    layer->SetMaterialTexture(context->GetNumber(2), pack, index, argumentCount > 6 && context->GetBool(6));
    return true;
}

// (layer, member slot = -1: all six, face size = 2, party index = -1: the slot): the faces of the
// party members with live battle data into the layer's copies, copy i for slot i.
bool CMND_UPDATE_CHARA_ICON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t layerHash = context->GetNumber(0);
    const int32_t slot = argumentCount > 1 ? context->GetInt(1) : -1;
    const uint32_t size = argumentCount > 2 ? static_cast<uint32_t>(context->GetInt(2)) : 2u;
    const int32_t partyIndex = argumentCount > 3 ? context->GetInt(3) : -1;
    varo::CMenuObject* menu = GetCallingMenu(context);
    const GameDataTableSet* data = GetGameDataContainer();
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, 0);
    const CBtlCharaDataTable* battleData = GetBtlCharaDataTable();
    if (menu == nullptr || data == nullptr || layer == nullptr || layer->GetModelObject() == nullptr ||
        battleData == nullptr)
        return true;
    const CGDDPartyStatus& party = data->partyStatus;
    const uint32_t firstSlot = slot < 0 ? 0u : static_cast<uint32_t>(slot);
    const uint32_t endSlot = slot < 0 ? 6u : firstSlot + 1;
    for (uint32_t i = firstSlot; i < endSlot; ++i) {
        const uint32_t k = partyIndex >= 0 ? static_cast<uint32_t>(partyIndex) : i;
        if (k >= 6) continue;  // the party order holds six members
        const CharaHandle chara = party.m_Collection.handles[k];
        if (chara == CharaHandle{} || GetCharaBaseOfStatus(chara) == nullptr) continue;
        for (const PartyMemberWork& member : party.work.members) {
            if (member.handle != chara) continue;
            if (battleData->GetBtlCharaData(member.battleDataId) != nullptr)
                SetMemberFaceIcon(*menu, layerHash, i, k, size, 0, 0, 0);
            break;
        }
    }
    return true;
}

// (layer, offset, enable): whether the layer's list view takes input; false without the layer or
// its list view.
bool CMND_MENU_LIST_VIEW_SET_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    if (layer == nullptr || layer->m_listView == nullptr) return false;
    layer->m_listView->SetInputEnable(context->GetBool(2));
    return true;
}

// (layer, offset): the priority of the layer's render setting; 0 without it or the layer.
bool CMND_GET_DRAW_PRIORITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    return context->PushUnsigned(layer != nullptr ? layer->GetDrawPriority() : 0u);
}

// (layer, offset, priority, with parts = false).
bool CMND_SET_DRAW_PRIORITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    if (varo::CMenuLayerObject* layer =
            FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)))) {
        layer->SetDrawPriority(context->GetInt(2), argumentCount > 3 && context->GetBool(3));
    }
    return true;
}

// (layer, offset, priority, screen = the calling one): the layer and its texts and primitives.
bool CMND_SET_DRAW_PRIORITY_WITH_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t layerHash = context->GetNumber(0);
    const uint32_t offset = static_cast<uint32_t>(context->GetInt(1));
    varo::CMenuObject* named = argumentCount > 3 ? varo::GetMenuObject(context->GetNumber(3)) : nullptr;
    varo::CMenuLayerObject* layer =
        named != nullptr ? named->FindLayerObject(layerHash, offset) : FindCallingLayer(context, layerHash, offset);
    if (layer != nullptr) layer->SetDrawPriorityWithText(context->GetInt(2));
    return true;
}

// (priority = 29, owned = false): a hiding background; an owned one goes with the calling menu.
bool CMND_OPEN_HIDE_BG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const int32_t priority = argumentCount > 0 ? context->GetInt(0) : 29;
    const bool owned = argumentCount > 1 && context->GetInt(1) != 0;
    const varo::CMenuObject* menu = owned ? GetCallingMenu(context) : nullptr;
    RequestCommonMenu(menu != nullptr ? menu->m_menuId : 0, 0, priority);
    return context->PushBool(true);
}

bool CMND_CLOSE_HIDE_BG(varo::LuaCommandContext* context, uint32_t) {
    PopCommonBackground();
    return context->PushBool(true);
}

bool CMND_IS_OPEN_HIDE_BG(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsCommonMenuBackgroundOpen());
}

// (priority): the common menu and the calling menu both drawn in the model pass order 1, the
// background between them.
bool CMND_OPEN_HIDE_BG_BEHIND_MODEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    SetCommonMenuDrawPriority(1);
    PushCommonBackground(context->GetInt(0));
    if (varo::CMenuObject* menu = GetCallingMenu(context)) menu->SetDrawPriority(1);
    return context->PushBool(true);
}

// (reset common = true): only an explicit false keeps the common menu's priority.
bool CMND_CLOSE_HIDE_BG_BEHIND_MODEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || !context->IsBool(0) || context->GetBool(0)) ResetCommonMenuDrawPriority();
    PopCommonBackground();
    if (varo::CMenuObject* menu = GetCallingMenu(context)) menu->ResetDrawPriority();
    return context->PushBool(true);
}

bool CMND_RESTORE_DRAW_TYPE_HIDE_BG(varo::LuaCommandContext* context, uint32_t) {
    ResetCommonMenuDrawPriority();
    return context->PushBool(true);
}

}  // namespace vesk::cmd_menu
