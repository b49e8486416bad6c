// The general commands that read item records for scripts by item id: a unique item's name hash
// and the symbol texture an item is shown with.
#include "engine/foundation/hash.h"
#include "game/command/lua_command_general_handlers.h"
#include "game/data/item_config.h"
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

}  // namespace vesk::cmd_general
