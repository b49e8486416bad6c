// The kingdom screens' list commands: the people list (filtering, the selected person, skills,
// rank-up marks), the building and ability selections, the recipe and material lists of the
// calling screen, and the laboratory's and the cooking screen's lists named by their screens.
// Most name their layer on the calling screen; without that screen or the layer name they answer
// 0 and false.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/kingdom/kingdom_list_views.h"

namespace vesk::cmd_kingdom {
namespace {

// Whether the command has its `needed` arguments and a calling screen.
bool KgListCmdReady(const varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t needed) {
    return argumentCount >= needed && GetCallingMenu(context) != nullptr;
}

// The list view of type View on the calling screen's layer named by argument 1, or null.
template <class View>
View* KgListCmdView(const varo::LuaCommandContext* context) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    return layer != nullptr ? dynamic_cast<View*>(layer->m_listView) : nullptr;
}

// The list view of type View on layer `layerHash` of the screen named `menuName`, or null.
template <class View>
View* KgListCmdNamedView(const char* menuName, uint32_t layerHash) {
    varo::CMenuLayerObject* layer = FindNamedLayer(varo::CalcNameHash(menuName), layerHash, 0);
    return layer != nullptr ? dynamic_cast<View*>(layer->m_listView) : nullptr;
}

}  // namespace

bool CMND_KG_SET_SELECT_BUILDING_WORKER_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 2)) return context->PushInt(0) && false;
    if (auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context)) list->SetSelectedWorker(varo::CHandle{context->GetNumber(1)});
    return true;
}

bool CMND_KG_GET_SELECTING_BUILDING_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushBool(false) && false;
    if (GetCallingMenu(context) == nullptr) return context->PushInt(0) && false;
    switch (context->GetNumber(1)) {
    case 0:
        if (const auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context))
            return context->PushUnsigned(list->GetSelectedWorkplaceHandle().value);
        break;
    case 1:
        if (const auto* list = KgListCmdView<CMenuKingdomBuildingListView>(context))
            return context->PushUnsigned(list->GetSelectedBuildingHandle().value);
        break;
    case 2:
        if (const auto* list = KgListCmdView<CMenuKingdomAbilityListView>(context))
            return context->PushUnsigned(list->GetSelectedAbilityBuilding().value);
        break;
    default: break;
    }
    return context->PushInt(0) && false;
}

bool CMND_KG_PEOPLE_LIST_UPDATE_AGG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 2)) return context->PushInt(0) && false;
    if (auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context))
        list->RefillAggregate(static_cast<uint8_t>(context->GetNumber(1) & 0xFFu));
    return context->PushBool(true);
}

bool CMND_KG_PEOPLE_LIST_GET_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 1)) return context->PushInt(0) && false;
    const auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context);
    return context->PushUnsigned(list != nullptr ? list->GetSelectedResident().value : 0u);
}

bool CMND_KG_PEOPLE_LIST_SET_SKILL_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 2)) return false;
    auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context);
    return context->PushUnsigned(list != nullptr ? list->SetSkillFilter(context->GetNumber(1)) : 0u);
}

bool CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 1)) return context->PushInt(0) && false;
    const auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context);
    if (list == nullptr) return context->PushInt(0) && false;
    return context->PushUnsigned(list->GetAllDevelopPower());
}

bool CMND_KG_PEOPLE_LIST_UPDATE_RANKUP_ICON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 1)) return context->PushInt(0) && false;
    auto* list = KgListCmdView<CMenuKingdomPeopleListView>(context);
    if (list == nullptr) return false;
    list->UpdateRankUpMarks();
    return true;
}

bool CMND_KG_ABILITY_LIST_GET_ABILITY_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 1)) return context->PushInt(0) && false;
    const auto* list = KgListCmdView<CMenuKingdomAbilityListView>(context);
    return context->PushUnsigned(list != nullptr ? list->m_selectedAbilityId : 0u);
}

// Only a question: whether the layer holds an ability list.
bool CMND_KG_ABILITY_LIST_UPDATE_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (KgListCmdReady(context, argumentCount, 1) && KgListCmdView<CMenuKingdomAbilityListView>(context) != nullptr)
        return true;
    return context->PushInt(0) && false;
}

bool CMND_KG_SET_ABILITY_ID_TO_RECIPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 2)) return context->PushInt(0) && false;
    auto* list = KgListCmdView<CMenuKingdomRecipeListView>(context);
    if (list == nullptr) return true;
    return context->PushUnsigned(list->SetAbility(context->GetNumber(1)));
}

bool CMND_KG_GET_SELECT_ITEM_PARAM_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 1)) return context->PushInt(0) && false;
    const auto* list = KgListCmdView<CMenuKingdomRecipeListView>(context);
    if (list == nullptr) return true;
    return context->PushUnsigned(list->m_selectedItemId);
}

bool CMND_KG_GET_MATERIAL_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!KgListCmdReady(context, argumentCount, 1)) return context->PushInt(0) && false;
    const auto* list = KgListCmdView<CMenuKingdomMaterialListView>(context);
    if (list == nullptr) return context->PushInt(0);
    return context->PushUnsigned(list->m_materialCount);
}

bool CMND_KG_DEV_MAGIC_HIDE_MENU_CHARA(varo::LuaCommandContext*, uint32_t) {
    if (FindNamedMenu("kingdom_laboratory") == nullptr) return false;
    if (auto* list = KgListCmdNamedView<CMenuMagicDevListView>("kingdom_laboratory", varo::ConstCrc32("magic_dev_list")))
        list->HideStageCharas();
    return true;
}

bool CMND_KG_DEV_DODIV_HIDE_MENU_CHARA(varo::LuaCommandContext*, uint32_t) {
    if (FindNamedMenu("kingdom_laboratory") == nullptr) return false;
    if (auto* list = KgListCmdNamedView<CMenuDodivDevListView>("kingdom_laboratory", varo::ConstCrc32("dodiv_dev_list")))
        list->HideStageCharas();
    return true;
}

// Pushes nothing: the script receives the flag itself as the handler's answer.
bool CMND_KG_DEV_COOK_IS_KG_COOK_MODE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const auto* list = KgListCmdNamedView<CMenuCookListView>("cook_menu", context->GetNumber(0));
    return list != nullptr && list->m_kingdomCookMode != 0;
}

// (layer, count, dish): one cooking on the cooking screen's list; the list refuses a cooking the
// materials or the inventory cannot cover, and the script is told true all the same.
bool CMND_KG_DEV_COOK_EXECUTE_CREATE_COOK_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    auto* list = KgListCmdNamedView<CMenuCookListView>("cook_menu", context->GetNumber(0));
    if (list == nullptr) return false;
    list->CreateCookItem(context->GetNumber(2), context->GetNumber(1));
    return true;
}

}  // namespace vesk::cmd_kingdom
