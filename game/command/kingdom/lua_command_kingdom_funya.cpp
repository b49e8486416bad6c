// The laboratory's funya commands: the design picked in the funya development list, and the growth
// screen's funya and item lists (the selected funya's values, the item under the cursor, the 3D
// funya's motion, feeding an item and the experience panel). Each names its list's layer on the
// calling screen; without the screen or the layer name it answers 0 and false, and a missing
// layer or list ends it with true and nothing pushed.
#include <cstdint>

#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/loaded_table.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "engine/menu/menu_object.h"

namespace vesk::cmd_kingdom {
namespace {

// The list view of the command's layer: null with `answered` set when the command is already
// answered (short, without a calling screen: 0 and false), null alone for a missing layer or view.
template <class View>
View* FunyaCmdFindView(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t needed, bool* answered) {
    *answered = false;
    if (argumentCount < needed || GetCallingMenu(context) == nullptr) {
        *answered = true;
        return nullptr;
    }
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    return layer != nullptr ? dynamic_cast<View*>(layer->m_listView) : nullptr;
}

const CharaListEntry* FunyaCmdStatusOf(uint32_t handle) {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && handle != 0 ? data->charaStatus.GetCharaStatusEntryOfHandle(CharaHandle{handle})
                                          : nullptr;
}

}  // namespace

#define VESK_FUNYA_CMD_VIEW(View, needed)                                                   \
    bool answered = false;                                                                  \
    View* view = FunyaCmdFindView<View>(context, argumentCount, (needed), &answered);      \
    if (answered) return context->PushInt(0) && false;                                      \
    if (view == nullptr) return true

bool CMND_KG_FUNYA_DEV_GET_SELECT_ITEM_PARAM_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaDevListView, 1);
    return context->PushUnsigned(view->m_currentParamId);
}

bool CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowListView, 2);
    const FUNYA_GROW_ENTRY* entry = view->GetSelectedEntry();
    if (entry == nullptr) return true;
    const CharaListEntry* status = FunyaCmdStatusOf(entry->charaHandle);
    const CharaWork* work = status != nullptr ? status->work : nullptr;
    switch (context->GetNumber(1)) {
    case 0: return context->PushUnsigned(entry->expTableId);
    case 1: return context->PushUnsigned(entry->favoCategory);
    case 2: return context->PushUnsigned(entry->charaHandle);
    case 3: return context->PushUnsigned(entry->secondId);
    case 4: return context->PushUnsigned(entry->level);
    case 5: return context->PushInt(work != nullptr ? GetCharaStatTotal(*work, 2) : 0);
    case 6: return context->PushInt(work != nullptr ? GetCharaStatTotal(*work, 0) : 0);
    case 7: return context->PushInt(work != nullptr ? work->perLevelLimit : 0);
    case 8: return context->PushUnsigned(entry->expToMax);
    default: return true;
    }
}

bool CMND_KG_FUNYA_GROW_SET_SELECT_FUNYA_FAVO_CATEGORY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowItemListView, 2);
    view->m_favoCategory = context->GetNumber(1);
    return true;
}

bool CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowItemListView, 2);
    const uint32_t kind = context->GetNumber(1);
    if (kind == 4) return context->PushUnsigned(static_cast<uint32_t>(view->m_items.size()));
    if (kind > 3 || !view->m_focused.handle) return true;
    const ItemHeader* record = GetItemRecordOfHandle(view->m_focused.handle);
    if (record == nullptr) return kind == 1 ? context->PushInt(0) : true;
    // An item's growth key is its record's rarity byte; the funya configuration's rarity rows give
    // the experience feeding it grants.
    const uint32_t growthKey = record->headByte;
    switch (kind) {
    case 0: return context->PushUnsigned(view->m_focusedItemId);
    case 1: {
        const auto* config = LoadedGameTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
        const FunyaRarityExpRecord* row = config != nullptr ? config->FindRarityExp(growthKey) : nullptr;
        return context->PushInt(row != nullptr ? row->exp : 0);
    }
    case 2: return context->PushInt(view->m_focused.count);
    default: return context->PushInt(static_cast<int32_t>(growthKey));
    }
}

bool CMND_KG_FUNYA_GROW_PLAY_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowListView, 2);
    view->PlayMotion(context->GetNumber(1), argumentCount >= 3 && context->GetBool(2));
    return true;
}

bool CMND_KG_FUNYA_GROW_RESERVE_UPDATE_LIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowItemListView, 1);
    // Only a boolean true rebuilds at once; a number 1 reserves like anything else.
    if (argumentCount >= 2 && context->IsBool(1) && context->GetBool(1)) {
        view->Rebuild();
    } else {
        view->m_updateReserved = true;
    }
    return true;
}

bool CMND_KG_FUNYA_GROW_DECIDE_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowListView, 4);
    view->DecideItem(context->GetInt(1), context->GetNumber(2), context->GetFloat(3));
    return true;
}

// The growth screen scales a fed item's experience by the coefficient in row 4 of the funya
// development coefficients (rows 1 to 3 shape the level experience); 0 without the row.
bool CMND_KG_FUNYA_GROW_GET_ITEM_COEFFICIENT(varo::LuaCommandContext* context, uint32_t) {
    constexpr uint32_t kFeedCoefficientRow = 4;
    const auto* config = LoadedGameTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
    return context->PushFloat(config != nullptr ? config->GetFunyaExpRate(kFeedCoefficientRow) : 0.0f);
}

bool CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_PREDICTION_ADD_EXP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    VESK_FUNYA_CMD_VIEW(CMenuFunyaGrowListView, 2);
    const FUNYA_GROW_ENTRY* entry = view->GetSelectedEntry();
    if (entry == nullptr) return false;
    view->ShowExpPrediction(context->GetNumber(1), *entry);
    return true;
}

bool CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_NO_ITEM_SELECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetCallingMenu(context) == nullptr) return context->PushInt(0) && false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    auto* view = layer != nullptr ? dynamic_cast<CMenuFunyaGrowListView*>(layer->m_listView) : nullptr;
    const FUNYA_GROW_ENTRY* entry = view != nullptr ? view->GetSelectedEntry() : nullptr;
    if (entry == nullptr) return false;
    view->ShowExpInfo(*entry);
    return true;
}

#undef VESK_FUNYA_CMD_VIEW

}  // namespace vesk::cmd_kingdom
