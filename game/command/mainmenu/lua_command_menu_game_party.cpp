// The party screens' member reads by position, the swap of two positions of the party order (with
// the field party's placement following it on a field map), the lock that keeps a member in
// place, the rebuild of the field party with its status panels, and the level of a member's
// learnable skill. Without the play data's party status the reads give 0.
#include <cstdint>

#include "engine/file/res_text.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/field/party/field_party_setup.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"

namespace vesk::cmd_menu {
namespace menu_game_party_detail {

constexpr uint32_t kMenuGamePartyOrderSize = 7;
constexpr uint32_t kMenuGameFieldMembers = 3;

CGDDPartyStatus* MenuGameParty() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

CharaHandle MenuGameMemberAt(const CGDDPartyStatus& party, uint32_t position) {
    return position < kMenuGamePartyOrderSize ? party.m_Collection.handles[position] : CharaHandle{};
}

const CHARA_PARAM_INFO* MenuGameParamAt(uint32_t position) {
    CGDDPartyStatus* party = MenuGameParty();
    const CharaHandle member = party != nullptr ? MenuGameMemberAt(*party, position) : CharaHandle{};
    return member ? GetCharaStatusParam(member) : nullptr;
}

// Whether the member walks on the field: among the first three members of the party order whose
// guest kind lets them walk there.
bool IsMenuGameFieldMember(CGDDPartyStatus& party, CharaHandle member) {
    if (!member) return false;
    uint32_t walking = 0;
    for (const CharaHandle& handle : party.m_Collection.handles) {
        if (!handle) continue;
        const PARTY_CHARA_INFO_P* entry = party.FindPartyMember(handle);
        if (entry == nullptr || entry->partyType == kPartyCharaGuest2 || entry->partyType == kPartyCharaGuest3) continue;
        if (handle == member) return true;
        if (++walking >= kMenuGameFieldMembers) return false;
    }
    return false;
}

PartyPlacementSlot* FindMenuGamePlacement(CGDDPartyStatus& party, CharaHandle member) {
    if (!member) return nullptr;
    for (PartyPlacementSlot& slot : party.work.memberPlacement) {
        if (slot.handle == member) return &slot;
    }
    return nullptr;
}

struct MenuGameRememberedSlot {
    bool present = false;
    float posRot[4] = {};
    uint32_t word = 0;
};

// Where the member stands now: its map object's cached root point (its own position while it has
// no model) and its yaw; false without a party record or a live map object.
bool MenuGameMemberStand(CScnGameWorld& world, CGDDPartyStatus& party, CharaHandle member, float (&posRot)[4]) {
    const PartyMemberWork* work = party.FindMemberWork(member);
    if (work == nullptr) return false;
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(work->words[kMemberObjectHandle]);
    if (object == nullptr) return false;
    const varo::TVector3& point = object->HasModel() ? object->rootPosition : object->position;
    posRot[0] = point.x;
    posRot[1] = point.y;
    posRot[2] = point.z;
    posRot[3] = object->rotation.y;
    return true;
}

// The field placement after positions a and b of the party order changed hands.
void UpdateMenuGameFieldSwap(CScnGameWorld& world, CGDDPartyStatus& party, uint32_t a, uint32_t b) {
    const uint32_t positions[2] = {b, a};
    CharaHandle members[2];
    bool onField[2];
    MenuGameRememberedSlot remembered[2];
    for (uint32_t i = 0; i < 2; ++i) {
        members[i] = MenuGameMemberAt(party, positions[i]);
        onField[i] = IsMenuGameFieldMember(party, members[i]);
        if (const PartyPlacementSlot* slot = FindMenuGamePlacement(party, members[i])) {
            remembered[i].present = true;
            for (uint32_t k = 0; k < 4; ++k) remembered[i].posRot[k] = slot->posRot[k];
            remembered[i].word = slot->word;
        }
    }
    for (uint32_t i = 0; i < 2; ++i) {
        if (!onField[i]) continue;
        const uint32_t other = 1 - i;
        if (onField[other] && a != 0 && b != 0) break;
        float posRot[4] = {};
        uint32_t word = 0;
        if (remembered[other].present) {
            for (uint32_t k = 0; k < 4; ++k) posRot[k] = remembered[other].posRot[k];
            word = remembered[other].word;
        } else if (MenuGameMemberStand(world, party, members[other], posRot)) {
            word = members[other].value;
        } else {
            continue;
        }
        if (party.SetMemberPlacement(members[i], posRot)) {
            if (PartyPlacementSlot* slot = FindMenuGamePlacement(party, members[i])) slot->word = word;
        }
    }
    for (uint32_t i = 0; i < 2; ++i) {
        if (onField[i]) continue;
        if (PartyPlacementSlot* slot = FindMenuGamePlacement(party, members[i])) slot->handle = CharaHandle{};
    }
}

bool IsMenuGameFieldMapKind(uint8_t kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 8; }

}  // namespace menu_game_party_detail

using namespace menu_game_party_detail;

// (position): the parameter id of the member's parameter record; 0 when none.
bool CMND_GET_CHARA_PARAM_USE_PARTY_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0);
    const CHARA_PARAM_INFO* param = MenuGameParamAt(context->GetNumber(0));
    return context->PushUnsigned(param != nullptr ? param->paramId : 0);
}

// (position): the character id of the member's parameter record; 0 when none.
bool CMND_GET_CHARA_ID_USE_PARTY_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0);
    const CHARA_PARAM_INFO* param = MenuGameParamAt(context->GetNumber(0));
    return context->PushUnsigned(param != nullptr ? param->charaBaseId : 0);
}

// (position a, position b): the two members change places when both positions are filled; on a
// field map the field party's placement follows in any case.
bool CMND_SWAP_PARTY_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t a = context->GetNumber(0);
    const uint32_t b = context->GetNumber(1);
    CGDDPartyStatus* party = MenuGameParty();
    if (party == nullptr) return true;
    party->m_Collection.Swap(a, b);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    const uint32_t mapId = world->GetWorldMapId();
    if (!IsMenuGameFieldMapKind(GetMapKind(mapId))) return true;
    UpdateMenuGameFieldSwap(*world, *party, a, b);
    return true;
}

// (position): true when the member there may be moved (its party entry is not locked in place).
bool CMND_CAN_CHANGE_SWAP_PARTY_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CGDDPartyStatus* party = MenuGameParty();
    const CharaHandle member = party != nullptr ? MenuGameMemberAt(*party, context->GetNumber(0)) : CharaHandle{};
    const PARTY_CHARA_INFO_P* entry = member ? party->FindPartyMember(member) : nullptr;
    return context->PushBool(entry != nullptr && !entry->isDisable);
}

// Rebuilds the field party's models, selects who walks and puts the members on the status panels.
bool CMND_UPDATE_PARTY(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    SetupFieldParty(*world, true);
    SelectFieldPartyMembers(*world);
    CMenuPlayerStatus* status = GetPlayerStatusMenu();
    if (status == nullptr) return false;
    status->AssignBattleStatusSlots(3);
    status->RefreshAll();
    return true;
}

// (parameter id, skill id): the level of that skill of the party member with the parameter id;
// false when no member has it.
bool CMND_GET_SKILL_LEVEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushString("");
    const uint32_t paramId = context->GetNumber(0);
    const uint32_t skillId = context->GetNumber(1);
    CGDDPartyStatus* party = MenuGameParty();
    if (party == nullptr) return false;
    for (const CharaHandle& member : party->m_Collection.handles) {
        if (!member) continue;
        const CHARA_PARAM_INFO* param = GetCharaStatusParam(member);
        if (param != nullptr && param->paramId == paramId) return context->PushInt(GetCharaSkillLevel(member, skillId));
    }
    return false;
}

// (index 0-3): the parameter id of the funya at member position index + 1 of the funya squads;
// 0 when there is none.
bool CMND_GET_CHARA_ID_USE_PARTY_IDX_FUNYA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t index = context->GetNumber(0);
    CGDDPartyStatus* party = MenuGameParty();
    if (party == nullptr || index > 3) return context->PushInt(0);
    for (const PARTY_FUNYA_INFO_P& squad : party->m_InfoPermanent.partyFunyaList.m_buffer) {
        if (squad.teamId != index + 1) continue;
        const CHARA_PARAM_INFO* param = squad.charaHdl ? GetCharaStatusParam(squad.charaHdl) : nullptr;
        return param != nullptr ? context->PushUnsigned(param->paramId) : context->PushInt(0);
    }
    return context->PushInt(0);
}

// The message the field world's info window shows: its kind, its first two values and its time
// (kind and values 0, time 0 while nothing is shown); nothing without the field world.
bool CMND_GET_NOW_INFO_STACK(varo::LuaCommandContext* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const INFO_QUEUE_ENTRY& shown = world->GetInfoQueue(kInfoQueueGeneralWindow).shown;
    const auto* message = static_cast<const GENERAL_WIN_MESSAGE*>(shown.data);
    context->ReserveResults(4);
    context->PushUnsigned(message != nullptr ? shown.kind : 0u);
    context->PushUnsigned(message != nullptr ? message->values[0] : 0u);
    context->PushUnsigned(message != nullptr ? message->values[1] : 0u);
    return context->PushFloat(message != nullptr ? message->time : 0.0f);
}

// (technic id): the technic's name word; the empty text for id 0 or a missing record, table or
// word.
bool CMND_GET_SKILL_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0u;
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    const TechnicRecord* technic = technics != nullptr && id != 0 ? technics->FindBattleTechnicRecord(id) : nullptr;
    const uint32_t nameId = technic != nullptr ? technic_fields::NameTextId(*technic) : 0u;
    const WordEntry word = nameId != 0 ? GetBattleSkillWord(nameId) : nullptr;
    return context->PushString(word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "");
}

// The strategy screen's assist change has nothing to do.
bool CMND_STRATEGY_CHANGE_ASSIST(varo::LuaCommandContext*, uint32_t) { return true; }

}  // namespace vesk::cmd_menu
