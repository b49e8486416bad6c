// The shop screen's commands: the shop the opening script left in "ShopType" and "ShopNo" is
// loaded as the "GameDataShop" data set, and its keeper's talk texts are named after it; then the
// loaded shop's name and price, whether anything is on sale, the inn's check of money and the
// party's health, and the inn's fade times.
#include <cstdint>
#include <cstdio>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/data/items/shop_config.h"
#include "game/data/text_queries.h"
#include "engine/file/res_text.h"
#include "game/menu/game_screens.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk::cmd_menu {
namespace menu_game_shop_detail {

using varo::operator""_h;

constexpr uint32_t kMenuShopTypeCount = 7;
constexpr const char* kMenuShopTypeWords[kMenuShopTypeCount] = {"item", "rest", "equip", "inn", "cook", "kgitem", "cook"};
constexpr uint32_t kMenuShopTypeInn = 3;
constexpr uint32_t kMenuShopTypeKingdomCook = 6;
constexpr uint32_t kMenuShopOrderBoardNumber = 99;
// Composed names are cut to 31 characters.
constexpr size_t kMenuShopNameSize = 32;

uint32_t MenuShopTextHash(const char* shopName, const char* suffix) {
    char text[kMenuShopNameSize];
    std::snprintf(text, sizeof text, "%s%s", shopName, suffix);
    return varo::CalcNameHash(text);
}

bool LoadMenuShopData(const char* shopName) {
    TextTagArgs tags;
    InitTextTagArgs(tags);
    tags.Add("SHOP"_h, shopName);
    return RequestGameDataShop(&tags);
}

const GDSShopConfig* MenuLoadedShop() { return LoadedGameTable<GDSShopConfig>(GameDataSlot::ShopConfig); }

// A party member counts as rested when both its hit and magic points are at their (non-zero) maxima.
bool IsMenuShopMemberRested(const BtlCharaData& data) {
    if (data.maxHp == 0 || static_cast<float>(data.curHp) / static_cast<float>(data.maxHp) < 1.0f) return false;
    return data.maxMp != 0 && data.curMp / static_cast<float>(data.maxMp) >= 1.0f;
}

}  // namespace menu_game_shop_detail

using namespace menu_game_shop_detail;

// Loads the shop of "ShopType" and "ShopNo" (both taken out of the value list) and answers its
// type and the hashes of its talk texts: in, out, in again, then lack (inn) or description
// (cooking and kingdom counters), stay, full and after the stay (inn), 0 where a shop has none.
// A type without a type word builds no shop and answers eight zeros.
bool CMND_SHOP_BUILD_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return false;
    const int32_t rawType = TakePropValue("ShopType");
    const int32_t number = TakePropValue("ShopNo");
    uint32_t values[8] = {};
    if (rawType >= 0 && static_cast<uint32_t>(rawType) < kMenuShopTypeCount) {
        const uint32_t type = static_cast<uint32_t>(rawType);
        char name[kMenuShopNameSize];
        std::snprintf(name, sizeof name, "shop_%s_%02u", kMenuShopTypeWords[type], static_cast<uint32_t>(number));
        LoadMenuShopData(name);
        if (type == kMenuShopTypeKingdomCook) std::snprintf(name, sizeof name, "shop_kgcook_%02u", static_cast<uint32_t>(number));
        values[0] = type;
        values[1] = MenuShopTextHash(name, "_in");
        values[2] = MenuShopTextHash(name, "_out");
        values[3] = MenuShopTextHash(name, "_in_re");
        if (type == kMenuShopTypeInn) {
            values[4] = MenuShopTextHash(name, "_lack");
            values[5] = MenuShopTextHash(name, "_stay");
            values[6] = MenuShopTextHash(name, "_full");
            values[7] = MenuShopTextHash(name, "_aft_stay");
        } else if (type >= 4) {
            values[4] = MenuShopTextHash(name, "_desc");
        }
    }
    if (!context->ReserveResults(8)) return false;
    for (uint32_t value : values) context->PushUnsigned(value);
    return true;
}

// The order board's shop (always number 99), once every accepted order has been brought up to
// date, so the board's counter sees what the inventory holds now.
bool CMND_SHOP_BUILD_TSUBA_SHOP_DATA(varo::LuaCommandContext*, uint32_t) {
    if (GameDataTableSet* data = GetGameDataContainer()) data->questStatus.UpdateZaduzoravProgress(0, 0);
    char name[kMenuShopNameSize];
    std::snprintf(name, sizeof name, "shop_tsuba_%02u", kMenuShopOrderBoardNumber);
    LoadMenuShopData(name);
    return true;
}

bool CMND_SHOP_DELETE_DATA(varo::LuaCommandContext*, uint32_t) {
    ReleaseGameDataShop();
    return true;
}

// The loaded shop's name text id and price; 0 and -1 without a loaded shop.
bool CMND_GET_CURRENT_SHOP_INFO(varo::LuaCommandContext* context, uint32_t) {
    const GDSShopConfig* shop = MenuLoadedShop();
    if (!context->ReserveResults(2)) return false;
    context->PushUnsigned(shop != nullptr ? static_cast<uint32_t>(shop->m_settings.values[0]) : 0u);
    return context->PushInt(shop != nullptr ? shop->m_settings.values[1] : -1);
}

// True when an item of the shop has an availability condition that holds now; items without one
// do not count.
bool CMND_SHOP_CAN_SHOPPING(varo::LuaCommandContext* context, uint32_t) {
    const GDSShopConfig* shop = MenuLoadedShop();
    uint32_t count = 0;
    for (uint32_t i = 0; shop != nullptr && i < shop->m_items.GetCount(); ++i) {
        const ConditionBuffer* condition = shop->m_items.Data()[i].condition;
        if (condition != nullptr && EvaluateCondition(condition)) ++count;
    }
    return context->PushBool(count > 0);
}

// (name text id): the shop's name word; nil for id 0 or an absent word.
bool CMND_GET_SHOP_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t id = context->GetNumber(0);
    const WordEntry word = GetShopWord(id);
    if (word == nullptr) return context->PushString(nullptr);
    return context->PushString(word->forms[0] != nullptr ? word->forms[0] : "");
}

// Whether the money covers the loaded shop's price, and whether every party member with a battle
// character is rested.
bool CMND_SHOP_INN_PROC(varo::LuaCommandContext* context, uint32_t) {
    const CBtlCharaDataTable* battle = GetBtlCharaDataTable();
    GameDataTableSet* data = GetGameDataContainer();
    if (battle == nullptr || data == nullptr) return false;
    const GDSShopConfig* shop = MenuLoadedShop();
    const int32_t price = shop != nullptr ? shop->m_settings.values[1] : 0;
    const bool enoughMoney = data->playData.m_Permanent.money >= price;
    bool rested = true;
    CGDDPartyStatus& party = data->partyStatus;
    for (const PARTY_CHARA_INFO_P& entry : party.m_InfoPermanent.partyList.m_buffer) {
        if (!entry.charaHdl) continue;
        const PartyMemberWork* member = party.FindMemberWork(entry.charaHdl);
        if (member == nullptr || member->battleDataId == 0) continue;
        const BtlCharaData* chara = battle->GetBtlCharaData(member->battleDataId);
        if (chara == nullptr) continue;
        if (!IsMenuShopMemberRested(*chara)) {
            rested = false;
            break;
        }
    }
    if (!context->ReserveResults(2)) return false;
    context->PushBool(enoughMoney);
    return context->PushBool(rested);
}

bool CMND_GET_SHOP_INN_FADE_INFO(varo::LuaCommandContext* context, uint32_t) {
    const CMenuShopParam& param = GetMenuShopParam();
    if (!context->ReserveResults(3)) return false;
    context->PushFloat(param.m_innFadeOutTime);
    context->PushFloat(param.m_innFadeWaitTime);
    return context->PushFloat(param.m_innFadeInTime);
}

}  // namespace vesk::cmd_menu
