// The laboratory's development commands: whether the inventory holds what a development needs and
// taking it, and the party slot of a main character named by its order in the magic and dodiv
// development lists.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_kingdom_handlers.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party_status.h"

namespace vesk::cmd_kingdom {
namespace {

constexpr uint32_t kLaboratoryNoSlot = 6;

// The party slot (0-5) of the order-th main character ("para_cp00010", "para_cp00020",
// "para_cp00030", "para_cp00060", "para_cp00040", "para_cp00050"); 6 for an order of 6 or more or
// when no slot holds that character.
uint32_t GetStatusParamTextHash(uint32_t order) {
    static constexpr uint32_t kOrder[kLaboratoryNoSlot] = {
        varo::ConstCrc32("para_cp00010"), varo::ConstCrc32("para_cp00020"), varo::ConstCrc32("para_cp00030"),
        varo::ConstCrc32("para_cp00060"), varo::ConstCrc32("para_cp00040"), varo::ConstCrc32("para_cp00050")};
    const GameDataTableSet* data = GetGameDataContainer();
    if (order >= kLaboratoryNoSlot || data == nullptr) return kLaboratoryNoSlot;
    for (uint32_t slot = 0; slot < kLaboratoryNoSlot; ++slot) {
        const CharaHandle h = data->partyStatus.m_InfoPermanent.partyList.m_buffer[slot].charaHdl;
        const VS_CHARA_STATUS_P* status = h ? data->charaStatus.GetCharaStatus(h) : nullptr;
        if (status != nullptr && status->param_id_crc == kOrder[order]) return slot;
    }
    return kLaboratoryNoSlot;
}

// The optional table index (255: the first table that lists the product) and count (1).
uint32_t DevTableArg(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 2 ? context->GetNumber(1) : 255u;
}
uint32_t DevTimesArg(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 3 ? context->GetNumber(2) : 1u;
}

}  // namespace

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

bool CMND_KG_DEV_MAGIC_GET_CHARA_IDX_BY_ADD_ORDER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushUnsigned(GetStatusParamTextHash(context->GetNumber(0)));
}

bool CMND_KG_DEV_DODIV_GET_CHARA_IDX_BY_ADD_ORDER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushUnsigned(GetStatusParamTextHash(context->GetNumber(0)));
}

}  // namespace vesk::cmd_kingdom
