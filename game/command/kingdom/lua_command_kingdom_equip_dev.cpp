// The laboratory's equipment development commands: the development list of the "kingdom_laboratory"
// screen (its candidates, the item under development, the comparison page) and the technology-line
// questions: whether a line of kingdom technologies (gold discounts, grade-ups, the funya
// experience bonus) has a researched member, and the sum of the researched members' values. The
// list commands name the laboratory itself, not the calling screen: without that screen or the
// layer name they answer 0 and false, and a missing layer or list ends them with true.
#include <cstdint>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "game/menu/menu_create_primitive.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_item_name.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/access/kingdom_queries.h"

namespace vesk::cmd_kingdom {
namespace {

// The candidate's fifth value as one 32-bit number (item info kinds 1 and 5 read its halves).
uint32_t EquipDevFifthValue(const EquipDevEntry& entry) {
    return uint32_t{entry.levelStep} | (uint32_t{entry.gradeBonus} << 16);
}

bool PushTechLine(varo::LuaCommandContext* context, bool (*line)(int32_t*)) {
    int32_t sum = 0;
    const bool any = line(&sum);
    return context->PushBool(any) && context->PushUnsigned(any ? static_cast<uint32_t>(sum) : 0u);
}

// The laboratory's development list on layer argument 1. `answered` is set (0 and false pushed)
// when the call is short or the laboratory is not open; null alone for a missing layer or list.
CMenuEquipDevListView* EquipDevCmdFindView(varo::LuaCommandContext* context, uint32_t argumentCount,
                                           uint32_t needed, bool* answered) {
    constexpr uint32_t kLaboratory = varo::ConstCrc32("kingdom_laboratory");
    *answered = argumentCount < needed || FindNamedMenu("kingdom_laboratory") == nullptr;
    if (*answered) {
        context->PushInt(0);
        return nullptr;
    }
    varo::CMenuLayerObject* layer = FindNamedLayer(kLaboratory, argumentCount >= 1 ? context->GetNumber(0) : 0, 0);
    return layer != nullptr ? dynamic_cast<CMenuEquipDevListView*>(layer->m_listView) : nullptr;
}

}  // namespace

bool CMND_KG_EQUIP_DEV_GET_ITEM_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 2, &answered);
    if (answered) return false;
    if (view == nullptr) return true;
    const EquipDevEntry* entry = view->GetSelectedRecord();
    if (entry == nullptr) return context->PushInt(0) && false;
    switch (context->GetNumber(1)) {
    case 0: return context->PushUnsigned(entry->addMaterial);
    case 1: return context->PushInt(entry->levelStep);
    case 2: {
        // The level of the product as it is freshly made with the grade bonus.
        ITEM_STATUS status{};
        const bool built = BuildEquipDevInstance(&status, entry->item, entry->gradeBonus, entry->gradeBonus);
        return context->PushUnsigned(built ? GetEquipDevLevelValue(status) : 0u);
    }
    case 3: return context->PushUnsigned(entry->item);
    case 4: return context->PushUnsigned(entry->price);
    case 5: return context->PushInt(entry->gradeBonus);
    case 6: return context->PushUnsigned(entry->materialSet);
    default: return true;
    }
}

// No argument check: without argument 1 it looks for layer 0 and fails.
bool CMND_KG_EQUIP_DEV_GET_LIST_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 0, &answered);
    if (answered) return false;
    if (view == nullptr) return context->PushInt(0) && false;
    return context->PushInt(view->GetItemCount());
}

bool CMND_KG_EQUIP_DEV_UPDATE_LIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 1, &answered);
    if (answered) return false;
    if (view != nullptr) view->BuildEquipDevList();
    return true;
}

bool CMND_KG_EQUIP_DEV_UPDATE_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 2, &answered);
    if (answered) return false;
    if (view != nullptr) view->UpdateEquipDevInfo(context->GetNumber(1));
    return true;
}

bool CMND_KG_EQUIP_DEV_MAKE_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 2, &answered);
    if (answered) return false;
    if (view != nullptr) view->MakeEquipItem(context->GetNumber(1));
    return true;
}

bool CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 1, &answered);
    if (answered) return false;
    return context->PushUnsigned(view != nullptr ? view->m_devItemHandle : 0u);
}

bool CMND_KG_EQUIP_DEV_SET_DEV_ITEM_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 2, &answered);
    if (answered) return false;
    if (view != nullptr) view->m_devItemHandle = context->GetNumber(1);
    return true;
}

bool CMND_KG_EQUIP_DEV_CHANGE_PAGE_COMPARE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 1, &answered);
    if (answered) return false;
    if (view != nullptr) view->ChangeComparePage();
    return true;
}

namespace {

// The current candidate of the list on layer argument 1 for the number window commands; null,
// with the command's answer pushed (false when short, 0 without a candidate), when there is none.
const EquipDevEntry* EquipWindowCandidate(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) {
        context->PushBool(false);
        return nullptr;
    }
    bool answered = false;
    CMenuEquipDevListView* view = EquipDevCmdFindView(context, argumentCount, 3, &answered);
    if (answered) return nullptr;
    const EquipDevEntry* entry = view != nullptr ? view->GetSelectedRecord() : nullptr;
    if (entry == nullptr) context->PushInt(0);
    return entry;
}

void EquipDevSetText(varo::CMenuLayerObject& layer, uint32_t part, const char* text, const char* font) {
    varo::CMenuText* shown = varo::FindMenuLayerTextPart(layer, part);
    if (shown == nullptr) return;
    shown->SetString(text);
    if (font != nullptr) shown->SetFontId(varo::CalcNameHash(font));
}

}  // namespace

// (list layer, window layer, use count, owned limit): the number window of the current candidate's
// product: its name, how many the development uses (marked once it reaches the owned limit), how
// many are held, its icon and the candidate's value in digits.
bool CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const EquipDevEntry* entry = EquipWindowCandidate(context, argumentCount);
    if (entry == nullptr) return false;
    const uint32_t product = entry->item;
    const uint32_t use = context->GetNumber(2);
    const uint32_t limit = argumentCount >= 4 ? context->GetNumber(3) : 0u;
    varo::CMenuLayerObject* window = FindNamedLayer(varo::ConstCrc32("window_ctrl"), context->GetNumber(1), 0);
    if (window != nullptr) {
        char name[kItemNameTextCapacity];
        FormatItemNameText(name, sizeof name, "<ITEM>", 0, "ITEM", product, 0, nullptr, nullptr, 1);
        EquipDevSetText(*window, varo::ConstCrc32("_text_recipe_list_01"), name, "rare01_01_font");
        char text[16];
        std::snprintf(text, sizeof text, "%u", use);
        EquipDevSetText(*window, varo::ConstCrc32("_text_recipe_use_01"), text,
                        use < limit ? "list_name01_font" : "info_para01_up_font");
        std::snprintf(text, sizeof text, "%u", GetItemCountResolved(product, false, false, false));
        EquipDevSetText(*window, varo::ConstCrc32("_text_recipe_num_01"), text, nullptr);
        if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(*window)) {
            ICON_SWAP_REQUEST request;
            request.node = varo::ConstCrc32("_210_finish_ic00");
            request.textureSlot = varo::ConstCrc32("inv_dic_01");
            request.a = product;
            request.kind = CMenuIconSwapComponent::kItemIcon;
            icons->SetIcon(request);
        }
        if (CMenuCreatePrimitiveComponent* digits = GetOrAddCreatePrimitiveComponent(*window)) {
            // The whole fifth value: its number in the low half, the grade bonus in the high half.
            digits->SetNumber(0, EquipDevFifthValue(*entry));
        }
    }
    return context->PushBool(true);
}

// (list layer, window layer, cursor choice): the number window's two choices (0 the first) marked,
// and for an owned piece of equipment its next enhancement level and its level maximum.
bool CMND_KG_DEV_EQUIP_MATERIAL_SELECT_UPDATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const EquipDevEntry* entry = EquipWindowCandidate(context, argumentCount);
    if (entry == nullptr) return false;
    varo::CMenuLayerObject* window = FindNamedLayer(varo::ConstCrc32("window_ctrl"), context->GetNumber(1), 0);
    if (window != nullptr) {
        const bool first = context->GetNumber(2) == 0;
        window->SetNodeVisible(varo::ConstCrc32("_245_win_cnt_csr00"), first);
        window->SetNodeVisible(varo::ConstCrc32("_220_enhance_check00"), first);
        window->SetNodeVisible(varo::ConstCrc32("_245_win_cnt_csr01"), !first);
        window->SetNodeVisible(varo::ConstCrc32("_220_enhance_check01"), !first);
        const ItemHandle handle{entry->item};
        const VS_INVINFO_EQUIPMENT_P* piece = handle.Kind() == 1 ? GetEquipmentRecordOfHandle(handle) : nullptr;
        if (piece != nullptr) {
            char text[16];
            std::snprintf(text, sizeof(text), "%u", piece->status.lv[0] + piece->status.lv[1] + 1u);
            if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*window, varo::ConstCrc32("_text_enhance_num00")))
                part->SetString(text);
            std::snprintf(text, sizeof(text), "%u", GetEquipLevelMax(piece->item_id_crc));
            if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*window, varo::ConstCrc32("_text_enhance_max00")))
                part->SetString(text);
        }
    }
    return context->PushBool(true);
}

bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_WEAPON(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetWeaponGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_ARMOR(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetArmorGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_MAGIC(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetMagicGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_FUNYA(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetFunyaGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GRADE_UP_WEAPON(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetWeaponGradeUpTech);
}
bool CMND_KG_EQUIP_DEV_GET_GRADE_UP_ARMOR(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetArmorGradeUpTech);
}
bool CMND_KG_EQUIP_DEV_GET_EXP_UP_FUNYA(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetFunyaExpUpTech);
}

}  // namespace vesk::cmd_kingdom
