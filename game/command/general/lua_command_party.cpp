// The character, party status, request and army-battle reserve commands of "funcLuaCommand":
// character and parameter ids looked up by handle, a kingdom character's entry and its life in
// the kingdom, added statuses on battle characters, the party's status and MP recovery, the party
// leader's head turned toward a field object (the look it comes back to) and that kept look
// dropped, and the request results and request data that scripts and menus hand each other
// through the global named values (read once: a value read is removed), with the quest a purpose
// item was handed over for and the quest's purpose items, and the mission an army flag of the
// field offers. A battle character is found by its handle among the running battle's characters;
// without a battle the status commands have no character to act on.
#include <cstdint>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/army/army_progress.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/party_hp_recovery.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/request_config.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/quest_texts.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/quest_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/player_control.h"

namespace vesk::cmd_general {
namespace party_cmd_detail {

// The added-status record of the running battle's character with that handle; 0 when there is
// no battle, no such character or it has no record.
bool FindBattleCharaStatusSlot(uint32_t handle, uint32_t& slot) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr && handle != 0 ? battle->GetChara(handle) : nullptr;
    if (chara == nullptr) return false;
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
    slot = data != nullptr ? data->addStatusSlot : 0;
    return true;
}

// A named value read once: its integer, then it is gone; `fallback` when it is not stored.
int32_t TakeNamedInt(uint32_t nameHash, int32_t fallback) {
    const PROPERTY_VALUE* element = PropertyValues::Get(nameHash);
    if (element == nullptr) return fallback;
    const int32_t value = ParamValueAsInt(element->m_value);
    PropertyValues::Remove(nameHash);
    return value;
}

const GDSRequestConfig* RequestTable() { return LoadedGameTable<GDSRequestConfig>(GameDataSlot::RequestConfig); }

// A kingdom text, "" when the table lacks it.
const char* KingdomTextOf(uint32_t textId) {
    const char* text = textId != 0 ? GetKingdomNounTextOrEmpty(textId) : nullptr;
    return text != nullptr ? text : "";
}

// The name of the people skill a character's kingdom entry names, "" without one.
const char* PeopleSkillNameOf(const CraftParamRecord& entry) {
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomPeopleSkillRecord* skill = mode != nullptr ? mode->FindPeopleSkill(kingdom::SkillId(entry)) : nullptr;
    return skill != nullptr ? KingdomTextOf(kingdom::NameTextId(*skill)) : "";
}

constexpr uint32_t kRequestResultId = varo::ConstCrc32("IsRequestSuccess_request_id");
constexpr uint32_t kRequestResultValue = varo::ConstCrc32("IsRequestSuccess_request_val");
constexpr uint32_t kCurrentRequestId = varo::ConstCrc32("gds_request_id");
constexpr uint32_t kCurrentRequestText = varo::ConstCrc32("gds_request_textId");
constexpr uint32_t kHandOverQuest = varo::ConstCrc32("hand_over_questPurposeItem");

}  // namespace party_cmd_detail

using namespace party_cmd_detail;

// ---- Characters ---------------------------------------------------------------------------------

bool CMND_GET_PARAM_ID_FROM_CHARA_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CHARA_PARAM_INFO* param = argumentCount >= 1 ? GetCharaStatusParam(CharaHandle{context->GetNumber(0)}) : nullptr;
    if (param == nullptr) return true;
    return context->PushUnsigned(param->paramId);
}

bool CMND_GET_CHARA_ID_FROM_CARAM_PARAM_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CHARA_PARAM_INFO* param = argumentCount >= 1 ? GetCharaParam(context->GetNumber(0)) : nullptr;
    if (param == nullptr) return false;
    return context->PushUnsigned(param->charaBaseId);
}

bool CMND_GET_FUNYA_CHARA_HDL_FROM_PARAM_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushInt(0);
        return false;
    }
    const uint32_t paramId = context->GetNumber(0);
    GameDataTableSet* data = GetGameDataContainer();
    const CharaList* funya = data != nullptr ? data->charaStatus.GetList(1) : nullptr;
    for (uint32_t i = 0; funya != nullptr && paramId != 0 && i < funya->entryCount; ++i) {
        const VS_CHARA_STATUS_P* status = funya->entries[i].status;
        if (status != nullptr && status->handle && status->param_id_crc.value == paramId) {
            return context->PushUnsigned(status->handle.value);
        }
    }
    return context->PushInt(0);
}

// The kingdom's characters are the 107 entries of the scout list, addressed by their position.
bool CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushInt(0);
        return false;
    }
    const uint32_t position = context->GetNumber(0);
    GameDataTableSet* data = GetGameDataContainer();
    const CharaList* scouts = data != nullptr ? data->charaStatus.GetList(3) : nullptr;
    const VS_CHARA_STATUS_P* status =
        scouts != nullptr && position < scouts->entryCount ? scouts->entries[position].status : nullptr;
    const CHARA_PARAM_INFO* param = status != nullptr && status->handle ? GetCharaParam(status->param_id_crc.value) : nullptr;
    if (param == nullptr || param->kingdomCraftParams == nullptr) return context->PushInt(0);
    return context->PushUnsigned(param->paramId);
}

// (kingdom character id, field, ...): true, then the field of the character's kingdom entry or of
// its life in the kingdom (a character who does not live there has rank 0, no power, nothing
// gathered towards the next rank and no work under way); an unknown field gives true alone.
bool CMND_GET_KINGDOM_CHARA_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t id = context->GetNumber(0);
    const auto* params = LoadedGameTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam);
    const CraftParamRecord* entry = params != nullptr && id != 0 ? params->FindCraftParam(id) : nullptr;
    if (entry == nullptr) return false;
    const CGDDKingdomStatus* residents = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* state = residents != nullptr ? residents->FindResidentByParamId(id) : nullptr;
    if (!context->PushBool(true)) return false;
    switch (context->GetInt(1)) {
        case 0: return context->PushUnsigned(kingdom::InfoValueA(*entry));
        case 1: return context->PushString(KingdomTextOf(kingdom::InfoNameText1(*entry)));
        case 2: return context->PushUnsigned(kingdom::InfoValueB(*entry));
        case 3: return context->PushString(KingdomTextOf(kingdom::InfoNameText2(*entry)));
        case 4: return context->PushInt(state != nullptr ? state->rank : 0);
        case 5: {
            if (state == nullptr) return context->PushInt(0);
            // (power kind, building id, rank): the power of that kind at the rank (its own by
            // default), raised where the character suits the building.
            const uint32_t kind = argumentCount >= 3 ? context->GetNumber(2) & 0xFFu : 0u;
            const uint32_t building = argumentCount >= 4 ? context->GetNumber(3) : 0u;
            const uint8_t rank = argumentCount >= 5 ? static_cast<uint8_t>(context->GetNumber(4)) : state->rank;
            return context->PushUnsigned(residents->GetResidentDevPower(state->hdl, kind, building, rank));
        }
        case 6: {
            if (state == nullptr) return context->PushFloat(0.0f);
            // A rank with nothing more to gather reads as full.
            const uint32_t need = residents->GetRankUpExp(state->hdl);
            return context->PushFloat(need == 0 ? 1.0f : static_cast<float>(state->exp / 100) / static_cast<float>(need));
        }
        case 7: return context->PushFloat(state != nullptr ? residents->GetWorkerProgress(state->hdl) : 0.0f);
        case 8: return context->PushString(PeopleSkillNameOf(*entry));
        case 9: return context->PushBool(state != nullptr && CanRankUpResident(state->hdl));
        default: return true;
    }
}

// ---- Battle statuses and recovery -----------------------------------------------------------------

bool CMND_SET_ADD_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t handle = context->GetNumber(0);
    uint32_t slot = 0;
    if (!FindBattleCharaStatusSlot(handle, slot)) return false;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr) return context->PushBool(true);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = context->GetNumber(1);
    request.giver = handle;
    return context->PushBool(slot != 0 && statuses->AddStatus(slot, request, true));
}

bool CMND_DEL_ADD_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    uint32_t slot = 0;
    if (!FindBattleCharaStatusSlot(context->GetNumber(0), slot)) return false;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr) return context->PushBool(true);
    return context->PushBool(slot != 0 && statuses->RemoveStatusGroup(slot, context->GetNumber(1), true));
}

// The statuses live with each member's battle data (its added-status record), so they can be
// taken off in the field as in a battle.
bool CMND_RECOVERY_ALL_PARTY_STATUS(varo::LuaCommandContext*, uint32_t) {
    ClearPartyHarmStatuses();
    return true;
}

bool CMND_RECOVERY_ALL_PARTY_MP(varo::LuaCommandContext*, uint32_t) {
    RecoverAllPartyMp();
    return true;
}

// The leader looks at the head of a field object; argument 2 makes it the look the leader comes back
// to. A handle that names no live field object (0 among them) asks for nothing.
bool CMND_PLAYER_CHARA_SET_LOOK_AT_SCN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (argumentCount < 2 || world == nullptr) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle == 0 || world->GetMapObjects().FindMapObjectByHandle(handle) == nullptr) return true;
    world->GetPlayerCtrl().LookAtObject(*world, handle, context->GetBool(1), 0, 0.0f);
    return true;
}

bool CMND_PLAYER_CHARA_RESET_LOOK_AT_RESERVE(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    world->GetPlayerCtrl().ResetLook();
    return true;
}

// ---- Requests -----------------------------------------------------------------------------------

bool CMND_SET_REQUEST_RESULT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    if (PropertyValues::GetList() == nullptr) return true;
    const uint32_t id = context->GetNumber(0);
    const int32_t result = static_cast<int32_t>(context->GetNumber(1) & 0xFFu);
    // Storing a held name replaces its value, so two calls leave the second pair.
    PropertyValues::Put(kRequestResultId, 0, varo::ParamValue::UInt(id));
    PropertyValues::Put(kRequestResultValue, 0, varo::ParamValue::Int(result));
    return true;
}

bool CMND_RESET_REQUEST_RESULT(varo::LuaCommandContext*, uint32_t) {
    PropertyValues::Remove(kRequestResultId);
    PropertyValues::Remove(kRequestResultValue);
    return true;
}

bool CMND_GET_CURRENT_REQUEST_INFO(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t id = static_cast<uint32_t>(TakeNamedInt(kCurrentRequestId, 0));
    const uint32_t textId = static_cast<uint32_t>(TakeNamedInt(kCurrentRequestText, 0));
    const GDSRequestConfig* table = RequestTable();
    const RequestRecord* record = table != nullptr && id != 0 ? table->FindRequest(id) : nullptr;
    if (record == nullptr) return false;
    if (!context->ReserveResults(10)) return false;
    context->PushUnsigned(record->id);
    context->PushUnsigned(textId);
    context->PushInt(record->value2);
    context->PushInt(record->value3);
    context->PushInt(record->value4);
    context->PushInt(record->value5);
    context->PushBool(record->flag6 != 0);
    context->PushBool(record->flag7 != 0);
    context->PushInt(record->count == 0xFFFF ? 0 : record->count);
    return context->PushUnsigned(static_cast<uint32_t>(record->value8));
}

// The quest a menu handed a purpose item over for, and the quest's progress value now.
bool CMND_GET_HAND_OVER_QUEST_PURPOSE_ITEM(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t questId = static_cast<uint32_t>(TakeNamedInt(kHandOverQuest, 0));
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const QuestDataRecord* quest = quests != nullptr ? quests->FindQuestRecord(questId) : nullptr;
    const CGDDQuestStatus* status = GetQuestStatus();
    if (quest == nullptr || status == nullptr) return false;
    context->PushUnsigned(questId);
    return context->PushInt(status->GetQuestPhase(quest->kind, quest->number));
}

// The purpose items of the quest's current phase, one line each with the need and the number
// held, as the report question shows them; "" for an unknown quest or phase.
bool CMND_GET_QUEST_PURPOSE_ITEM_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    char text[kQuestTargetListCapacity];
    BuildQuestTargetList(text, argumentCount >= 1 ? context->GetNumber(0) : 0u);
    return context->PushString(text);
}

bool CMND_GET_REQUEST_GENERAL_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const GDSRequestConfig* table = RequestTable();
    const uint32_t id = context->GetNumber(0);
    const RequestRecord* record = table != nullptr && id != 0 ? table->FindRequest(id) : nullptr;
    int32_t value = 0;
    // The index is taken unsigned: a negative one is past every run.
    if (record == nullptr || !table->GetRequestId(record, context->GetNumber(1), &value)) return false;
    return context->PushUnsigned(static_cast<uint32_t>(value));
}

bool CMND_GET_REQUEST_SELECT_ITEM_TABLE_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const GDSRequestConfig* table = RequestTable();
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    const SelectItemTableRecord* record = table != nullptr && id != 0 ? table->FindSelectItemTable(id) : nullptr;
    if (record == nullptr) return false;
    return context->PushInt(record->first) && context->PushInt(static_cast<int16_t>(record->count));
}

bool CMND_GET_REQUEST_SELECT_ITEM_TABLE_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const GDSRequestConfig* table = RequestTable();
    const uint32_t position = (context->GetNumber(0) + context->GetNumber(1)) & 0xFFFFu;
    int32_t value = 0;
    if (table == nullptr || !table->GetItemTableId(position, &value)) return false;
    return context->PushUnsigned(static_cast<uint32_t>(value));
}

// ---- Army battles -------------------------------------------------------------------------------

bool CMND_RESERVE_ARMY_BATTLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    uint32_t id = 0;
    if (argumentCount >= 1 && context->IsNumber(0) && context->GetNumber(0) != 0) {
        id = context->GetNumber(0);
    } else if (argumentCount >= 1 && context->IsString(0)) {
        const char* name = context->GetString(0);
        id = name != nullptr && *name != '\0' ? varo::CalcNameHash(name) : 0;
    }
    // The scenes file the jump (an unknown destination or a busy scene files nothing).
    const SeqSceneServices& scenes = GetSeqSceneServices();
    if (scenes.requestMapJumpById != nullptr) scenes.requestMapJumpById(id);
    return true;
}

// (army mission flag id) -> the mission the first of the field's army mission flags with that id
// offers, and that mission's recommended level (its record's byte value).
bool CMND_GET_CURENT_ARMY_MISSION_FLAG_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return context->PushBool(false);
    const MapObjectTables* tables = world->GetMapObjects().GetTables();
    if (argumentCount < 1 || !context->IsNumber(0) || tables == nullptr) return false;
    const uint32_t flagId = context->GetNumber(0);
    if (flagId == 0) return false;
    for (const ArmyMissionFlagInfo& flag : tables->armyFlags.records) {
        if (flag.FlagId() != flagId) continue;
        const auto* missions = LoadedGameTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
        const ArmyBattleMissionRecord* mission =
            missions != nullptr && flag.missionId != 0 ? missions->FindArmyBattleMissionRecord(flag.missionId) : nullptr;
        if (mission == nullptr) return false;
        return context->PushUnsigned(flag.missionId) && context->PushUnsigned(ArmyMissionRecommendedLevel(*mission));
    }
    return false;
}

}  // namespace vesk::cmd_general
