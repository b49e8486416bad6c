// The general commands that read item records for scripts by item id: a unique item's name hash
// and the symbol texture an item is shown with; and a battle status addition's type and its text.
#include "engine/foundation/hash.h"
#include "game/command/lua_command_general_handlers.h"
#include "game/data/battle_add_status.h"
#include "game/data/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_queries.h"

namespace vesk::cmd_general {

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
