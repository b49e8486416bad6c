// The laboratory's development commands: whether the inventory holds what a development needs and
// taking it, and the party slot of a main character named by its order in the magic and dodiv
// development lists.
#include <cstdint>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/kingdom/skill_dev_lists.h"
#include "game/menu/books/menu_music_list_view.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/save/access/item_queries.h"
#include "engine/menu/menu_object.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk::cmd_kingdom {
namespace {

// The optional table index (255: the first table that lists the product) and count (1).
uint32_t DevTableArg(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 2 ? context->GetNumber(1) : 255u;
}
uint32_t DevTimesArg(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 3 ? context->GetNumber(2) : 1u;
}

// The music list of the layer named by argument 1 on the calling screen; null when absent.
CMenuMusicListView* KingdomMusicList(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetCallingMenu(context) == nullptr) return nullptr;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    return layer != nullptr ? dynamic_cast<CMenuMusicListView*>(layer->m_listView) : nullptr;
}

}  // namespace

bool CMND_KG_MUSIC_PAUSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMusicListView* list = KingdomMusicList(context, argumentCount);
    if (list == nullptr) return context->PushInt(0) && false;
    return context->PushInt(list->TogglePause());
}

bool CMND_KG_MUSIC_DELETE_FUNYA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMusicListView* list = KingdomMusicList(context, argumentCount);
    if (list == nullptr) return context->PushInt(0) && false;
    list->ReleaseCharacter();
    return true;
}

bool CMND_KG_DEV_CHECK_ENOUGH_REQ_MAT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    return context->PushBool(HasDevelopmentMaterials(context->GetNumber(0), DevTableArg(context, argumentCount),
                                                     DevTimesArg(context, argumentCount)));
}

bool CMND_KG_DEV_CONSUME_REQ_MAT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0) && false;
    const bool check = argumentCount >= 4 && context->GetBool(3);
    return context->PushBool(ConsumeDevelopmentMaterials(context->GetNumber(0), DevTableArg(context, argumentCount),
                                                         DevTimesArg(context, argumentCount), check));
}

// (layer, product, table = 255): the laboratory's required-material panel on that layer for one
// development of the product.
bool CMND_KG_DEV_MATERIAL_LIST_UPDATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushBool(false) && false;
    const uint32_t table = argumentCount >= 3 ? context->GetNumber(2) : 255u;
    if (FillMaterialRequirementPanel(varo::ConstCrc32("kingdom_laboratory"), context->GetNumber(0), table,
                                     context->GetNumber(1), 1, false, nullptr) == nullptr) {
        return context->PushInt(0) && false;
    }
    return context->PushBool(true);
}

// (count, dish): the cooking number window shows the count and the dishes held, and the cooking
// screen's material panel what that many dishes need.
bool CMND_KG_DEV_COOK_VALUE_UPDATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    constexpr uint32_t kCookMaterialTable = 4;
    if (argumentCount < 2) return context->PushBool(false) && false;
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuObject* window = controller != nullptr ? controller->GetMenuObject(varo::ConstCrc32("window_ctrl")) : nullptr;
    if (window == nullptr) return context->PushInt(0) && false;
    const uint32_t count = context->GetNumber(0);
    const uint32_t dish = context->GetNumber(1);
    if (varo::CMenuLayerObject* layer = window->FindLayerObject(varo::ConstCrc32("win_num_cook"), 0)) {
        char text[16];
        std::snprintf(text, sizeof text, "%u", count);
        if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, varo::ConstCrc32("_text_count"))) part->SetString(text);
        std::snprintf(text, sizeof text, "%u", GetItemCountResolved(dish, false, false, false));
        if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, varo::ConstCrc32("_text_number"))) part->SetString(text);
    }
    FillMaterialRequirementPanel(varo::ConstCrc32("cook_menu"), varo::ConstCrc32("labo_add_win_material_listitem"),
                                 kCookMaterialTable, dish, count, false, nullptr);
    return context->PushBool(true);
}

bool CMND_KG_DEV_MAGIC_GET_CHARA_IDX_BY_ADD_ORDER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushUnsigned(FindPartySlotOfChara(context->GetNumber(0)));
}

bool CMND_KG_DEV_DODIV_GET_CHARA_IDX_BY_ADD_ORDER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushUnsigned(FindPartySlotOfChara(context->GetNumber(0)));
}

}  // namespace vesk::cmd_kingdom
