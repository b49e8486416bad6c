// The menu scripts' party reads: member counts, the funya squads and count, and the members by
// their position in the party order. Without the play data's party status they give 0; positions
// 7 and above read as empty.
#include <cstdint>

#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk::cmd_menu {
namespace menu_party_commands_detail {

const CGDDPartyStatus* MenuPartyStatus() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

constexpr uint32_t kMenuPartyOrderSize = 7;

}  // namespace menu_party_commands_detail

using namespace menu_party_commands_detail;

// Regular members of the main party (guests and members off it are not counted).
bool CMND_GET_MAIN_PARTY_NUM(varo::LuaCommandContext* context, uint32_t) {
    int32_t count = 0;
    if (const CGDDPartyStatus* party = MenuPartyStatus()) {
        for (const PARTY_CHARA_INFO_P& member : party->m_InfoPermanent.partyList.m_buffer) {
            if (member.charaHdl && member.isMain && member.partyType == kPartyCharaRegular) ++count;
        }
    }
    return context->PushInt(count);
}

bool CMND_GET_PARTY_NUM_EXCEPT_GUEST(varo::LuaCommandContext* context, uint32_t) {
    const CGDDPartyStatus* party = MenuPartyStatus();
    return context->PushInt(party != nullptr ? static_cast<int32_t>(party->CountPartyMembers()) : 0);
}

bool CMND_GET_FUNYA_PARTY_NUM(varo::LuaCommandContext* context, uint32_t) {
    int32_t count = 0;
    if (const CGDDPartyStatus* party = MenuPartyStatus()) {
        for (const PARTY_FUNYA_INFO_P& squad : party->m_InfoPermanent.partyFunyaList.m_buffer) {
            if (squad.charaHdl) ++count;
        }
    }
    return context->PushInt(count);
}

bool CMND_GET_FUNYA_NUM(varo::LuaCommandContext* context, uint32_t) {
    const CGDDPartyStatus* party = MenuPartyStatus();
    if (party == nullptr) return context->PushInt(0);
    return context->PushUnsigned(party->m_FunyaCollection.count);
}

// (n): the first filled position of the party order plus n; 0 when the order is empty.
bool CMND_SEARCH_PARTY_CHARA_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0);
    const uint32_t n = context->GetNumber();
    if (const CGDDPartyStatus* party = MenuPartyStatus()) {
        for (uint32_t position = 0; position < kMenuPartyOrderSize; ++position) {
            if (party->m_Collection.handles[position]) return context->PushUnsigned(position + n);
        }
    }
    return context->PushInt(0);
}

// (position): the character at that position of the party order; 0 for an empty position.
bool CMND_GET_CHARA_HDL_USE_PARTY_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0);
    const uint32_t position = context->GetNumber();
    const CGDDPartyStatus* party = MenuPartyStatus();
    uint32_t handle = 0;
    if (party != nullptr && position < kMenuPartyOrderSize) handle = party->m_Collection.handles[position].value;
    return context->PushUnsigned(handle);
}

}  // namespace vesk::cmd_menu
