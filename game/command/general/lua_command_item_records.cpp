// The general commands that read item records for scripts by item id and by inventory handle: an
// item's texts, kind bytes and rarity (its name in the colour of its rarity's font), an equipment
// entry's level, quality and passives, a unique item's name hash and the symbol texture an item
// is shown with; and a battle status addition's type and its text.
#include <cstdio>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_item_name.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"

namespace vesk::cmd_general {

namespace {

// The name font of an item by its rarity byte: rarer items have brighter names.
const char* ItemRecordsRarityFont(uint8_t rarity) {
    if (rarity >= 10) return "rare_p01_01_font";
    if (rarity == 9) return "rare_b01_01_font";
    if (rarity >= 7) return "rare_g01_01_font";
    if (rarity >= 4) return "rare_y01_01_font";
    return "rare_pb01_01_font";
}

const char* ItemRecordsName(const ItemHeader& item) {
    return item.nameText != nullptr && item.nameText->forms[0] != nullptr ? item.nameText->forms[0] : "";
}

}  // namespace

// Fields 0-4 are the record's texts and bytes, 5 the name coloured by rarity, 6 the rarity and 7
// the hash of the plain name font (its grey form when argument 3 is true).
bool CMND_GET_ITEM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const ItemHeader* item = GetItemRecord(context->GetNumber());
    const int32_t field = context->GetInt();
    if (item == nullptr) {
        context->PushString("error");
        return false;
    }
    switch (field) {
        case 0:
            return context->PushString(ItemRecordsName(*item));
        case 1:
            return context->PushString(
                item->descText != nullptr && *item->descText != nullptr ? *item->descText : "");
        case 2:
            return context->PushInt(item->kind);
        case 3:
            return context->PushInt(item->category);
        case 4:
            return context->PushInt(item->headWord2);
        case 5: {
            // The colour without its alpha byte in six digits, the only colour tag the text drawer
            // takes (a shorter one would show as text); colour 0 without the font.
            char colour[7];
            if (!FormatRarityColour(colour, ItemRecordsRarityFont(item->headByte)))
                std::snprintf(colour, sizeof colour, "000000");
            char text[kItemNameTextCapacity];
            std::snprintf(text, sizeof text, "[#%s]%s[#]", colour, ItemRecordsName(*item));
            return context->PushString(text);
        }
        case 6:
            return context->PushInt(item->headByte);
        case 7: {
            const bool grey = context->HasMore() && context->GetBool();
            return context->PushUnsigned(grey ? varo::ConstCrc32("rare01_01_font_gy")
                                              : varo::ConstCrc32("rare01_01_font"));
        }
        default:
            return true;
    }
}

// Fields by handle: 0 item id, 1 quality total, 2 level and whether it is at its cap, 3 the passive
// of a slot (argument 3), 4 and 5 the entry's rarity and rare quality, 6 the item's rarity. A
// handle that is not an equipment entry answers each equipment field with its empty value.
bool CMND_GET_ITEM_PARAM_BY_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const ItemHandle handle{context->GetNumber(0)};
    const ItemHeader* item = GetItemRecordOfHandle(handle);
    if (item == nullptr) return false;
    const VS_INVINFO_EQUIPMENT_P* entry = GetEquipmentRecordOfHandle(handle);
    const ITEM_STATUS* status = entry != nullptr ? &entry->status : nullptr;
    switch (context->GetInt(1)) {
        case 0:
            return context->PushUnsigned(item->itemId);
        case 1:
            return context->PushUnsigned(status != nullptr ? GetItemQualityTotal(*status) : 0);
        case 2: {
            const uint32_t level =
                status != nullptr ? static_cast<uint8_t>(status->lv[0] + status->lv[1]) : 0;
            const bool atCap = status != nullptr && level >= GetEquipLevelMax(status->itemId);
            return context->PushInt(static_cast<int32_t>(level)) && context->PushBool(atCap);
        }
        case 3: {
            const int32_t slot = argumentCount >= 3 ? context->GetInt(2) : 0;
            uint32_t passive = 0;
            if (status != nullptr && slot >= 0 && slot <= 2) {
                const bool cursed = status->bCurce || status->bDLCCurce;
                if (!cursed)
                    passive = status->skillId[slot];
                else if (slot == 0)
                    passive = GetItemPassiveCurse(*status);
                else if (slot == 2 && !status->bDLCCurce)
                    passive = status->skillId[2];
            }
            return context->PushUnsigned(passive);
        }
        case 4:
        case 5: {
            const bool hasEquipmentBytes =
                item->kind != kItemConsume && item->kind != kItemImportant && status != nullptr;
            if (!hasEquipmentBytes) return context->PushInt(6);
            return context->PushInt(context->GetInt(1) == 4 ? GetItemRarityOfHandle(handle)
                                                            : GetItemRareQualityOfHandle(handle));
        }
        case 6:
            return context->PushInt(item->headByte);
        default:
            return true;
    }
}

// Field 0: the name hash of the unique item's name string; other fields give nothing.
bool CMND_GET_UNIQUE_ITEM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const ItemUniqueRecord* unique = GetKind40ItemRecord(context->GetNumber(0));
    if (unique == nullptr) {
        context->PushBool(false);
        return false;
    }
    if (context->GetInt(1) != 0) return true;
    const char* name = unique->header.string;
    return context->PushUnsigned(name != nullptr && name[0] != '\0' ? varo::CalcNameHash(name) : 0);
}

bool CMND_GET_ITEM_SIMBOL_TEXTURE_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushUnsigned(0);
        return false;
    }
    uint32_t texture = 0;
    const uint32_t itemId = context->GetNumber(0);
    GetItemSymbolTextureHash(texture, itemId);
    return context->PushUnsigned(texture);
}

// A status addition's type is the value of the type conversion that leads to it (-1 without
// one); its text is the system text "btl_add_status_type_text" in the type's variant.
bool CMND_GET_BATTLE_ADD_STATUS_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const auto* table = LoadedGameTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus);
    const uint32_t statusId = context->GetNumber(0);
    if (table == nullptr || table->FindBattleAddStatusRecord(statusId) == nullptr) {
        context->PushBool(false);
        return false;
    }
    const AddStatusTypeConvRecord* type = table->FindTypeConvByTarget(statusId);
    switch (context->GetInt(1)) {
        case 0: return context->PushInt(type != nullptr ? static_cast<int32_t>(type->value) : -1);
        case 1: {
            constexpr uint32_t kTypeText = varo::ConstCrc32("btl_add_status_type_text");
            const char* text =
                type != nullptr ? TextOf(GetSystemTextById(kTypeText, static_cast<uint8_t>(type->value))) : nullptr;
            return context->PushString(text != nullptr ? text : "");
        }
        default: return true;
    }
}

}  // namespace vesk::cmd_general
