// The predicates over items, money and equipment, the party, the story and the world, the shop
// and the field modes. Everything is read through the game-data root, the field world and the
// global property values; the acting predicates (trigger, shop set-up) always hold.
#include <array>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "engine/object/object.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/content_queries.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_possession.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/access/quest_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/game_data_root.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/request_config.h"
#include "game/event/condition_services.h"
#include "game/command/event/event_predicates.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/ship_boarding.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/trigger_scripts.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/world/scene_state_trg.h"

namespace vesk::cond {

using varo::operator""_h;

namespace event_predicates_game_detail {

GameDataTableSet* Data() {
    return GetGameDataContainer();
}

const VS_CHARA_STATUS_P* StatusOf(CharaHandle handle) {
    GameDataTableSet* data = Data();
    return data != nullptr && handle ? data->charaStatus.GetCharaStatus(handle) : nullptr;
}

// The equipped piece of `handle` is the item: a piece of item kind 1 that the equipment collection
// resolves to the same handle, whose alias record (when it has one) or own id names the item.
bool PieceIsItem(ItemHandle handle, uint32_t itemId) {
    if (!handle || handle.Kind() != kInvCollectionEquipment) return false;
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(handle);
    if (piece == nullptr || piece->handle != handle) return false;
    if (piece->status.uniqItemId != 0) {
        const ItemUniqueRecord* alias = GetKind40ItemRecord(piece->status.uniqItemId);
        return alias != nullptr && alias->header.itemId == itemId;
    }
    return piece->item_id_crc == itemId;
}

// A named value as the fixed-key readers take it: an array through its first element, a float
// truncated; 0 when the value is not stored.
int32_t PropertyInt(uint32_t key) {
    return PropertyValues::GetInt(key, 0);
}

// The controlled member's field object and its engine object, or null.
varo::CObject* ControlledObject(CScnGameWorld& world) {
    MapObject* member = FindControlledMember(world);
    return member != nullptr ? GetModelObject(member->model) : nullptr;
}

}  // namespace event_predicates_game_detail

using namespace event_predicates_game_detail;

// ---- Items, money and equipment ---------------------------------------------------------------

void GetMoney(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(vesk::GetMoney());
}

// With a count of 0 or 1 only whether one is held; above that the count held must reach it.
void IsHaveItem(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const CGDDInventoryStatus* inventory = GetInventory();
    const uint32_t item = ArgU32(count, args, 0);
    const uint32_t wanted = ArgU32(count, args, 1);
    bool held = inventory != nullptr && inventory->HasItem(item);
    if (held && wanted > 1) held = inventory->GetItemCount(item, false, false) >= wanted;
    result->SetResult(held);
}

// The type picks one of six item kinds; one more of that kind must stay within its category cap.
void CheckItemAddEnableByType(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    static constexpr std::array<uint8_t, 6> kKinds = {60, 63, 90, 91, 92, 93};
    const uint32_t type = ArgU32(count, args, 0) & 0xFFu;
    if (type >= kKinds.size()) return;
    const CGDDInventoryStatus* inventory = GetInventory();
    if (inventory == nullptr) {
        result->SetResult(true);
        return;
    }
    const int64_t held = inventory->GetCategoryCount(kKinds[type]);
    result->SetResult(held + 1 <= int64_t{CGDDInventoryStatus::GetCategoryCap(kKinds[type])});
}

void GetRecipeState(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    uint32_t flag = 0;
    if (GetKeyItemFlagB(ArgU32(count, args, 0), flag)) result->SetResult(uint32_t{vesk::GetGlobalByteFlag(&flag)});
}

void GetMusicScoreState(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    uint32_t flag = 0;
    if (GetKeyItemByteFlag(ArgU32(count, args, 0), flag)) result->SetResult(uint32_t{vesk::GetGlobalByteFlag(&flag)});
}

void IsDevelopedItem(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(vesk::IsDevelopedItem(ArgU32(count, args, 0)));
}

void GetEquipCreateTypeNum(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(vesk::GetEquipCreateTypeNum(ArgU32(count, args, 0)));
}

// The four equipment-creation counters: near weapons, far weapons, armour, enhancements.
void GetEquipCreateNum(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const GameDataTableSet* data = Data();
    if (data == nullptr) return;
    const CPlayData::PERMANENT& play = data->playData.m_Permanent;
    const uint32_t c1 = play.m_WeaponCreateNum_Near;
    const uint32_t c2 = play.m_WeaponCreateNum_Far;
    const uint32_t c3 = play.m_ArmorCreateNum;
    const uint32_t c4 = play.m_EquipEnhanceNum;
    uint32_t value = 0;
    switch (ArgU32(count, args, 0)) {
        case 0: value = c1; break;
        case 1: value = c2; break;
        case 2: value = c1 + c2; break;
        case 3: value = c3; break;
        case 4: value = c1 + c2 + c3; break;
        case 5: value = c4; break;
        default: break;
    }
    result->SetResult(value);
}

// Weapon slots 0 and 1 hold a set of three pieces each; slots 2 to 5 hold one.
void IsCharaEquipWeapon(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const GameDataTableSet* data = Data();
    const uint32_t item = ArgU32(count, args, 1);
    const ItemEquipmentRecord* record = GetKind30ItemRecord(item);
    if (data == nullptr || record == nullptr) return;
    const VS_CHARA_STATUS_P* status = StatusOf(data->partyStatus.FindRosterCharaById(ArgU32(count, args, 0)));
    if (status == nullptr) return;
    const int32_t slot = GetEquipSlotOfKind(GetItemCategory(record->header.category));
    if (slot == 0 || slot == 1) {
        const ItemHandle* set = slot == 0 ? status->wepon_slotHdl_main : status->wepon_slotHdl_sub;
        for (uint32_t i = 0; i < 3; ++i) {
            if (PieceIsItem(set[i], item)) {
                result->SetResult(true);
                return;
            }
        }
        return;
    }
    if (slot >= 2 && slot <= 5) result->SetResult(PieceIsItem(status->equip_hadle[slot], item));
}

// The lot value is the drop-item enemy level while a drop entry's condition runs.
void GetDropItemEnemyLv(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const uint32_t level = GetConditionLotValue();
    result->SetResult(level != 0 ? static_cast<int32_t>(level) : -1);
}

void GetDLCItemState(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(GetContentItemStateById(ArgU32(count, args, 0)));
}

void IsDLCItemExistEnableBuy(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(IsAnyContentItemPending());
}

// ---- Party ---------------------------------------------------------------------------------------

// Position -1 any, 1 to 7 that position only, 0 the member's main flag.
void InPartyMember(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const GameDataTableSet* data = Data();
    if (count < 1 || data == nullptr) return;
    const int32_t position = count > 1 ? ArgS32(count, args, 1) : -1;
    result->SetResult(data->partyStatus.IsInPartyMember(ArgU32(count, args, 0), position));
}

// A squad below 5 asks that squad; 5 (or none given) the creature roster; above 5 nothing.
void IsFunyaInParty(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const GameDataTableSet* data = Data();
    if (data == nullptr) return;
    const uint32_t creature = ArgU32(count, args, 0);
    const int32_t squad = count > 1 ? ArgS32(count, args, 1) : 5;
    if (squad < 5) {
        result->SetResult(data->partyStatus.IsFunyaInPartySquad(creature, squad));
    } else if (squad == 5) {
        result->SetResult(StatusOf(data->partyStatus.FindFunyaById(creature)) != nullptr);
    }
}

void GetPartyCharaLevel(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const GameDataTableSet* data = Data();
    if (data == nullptr) return;
    const VS_CHARA_STATUS_P* status = StatusOf(data->partyStatus.FindRosterCharaById(ArgU32(count, args, 0)));
    if (status != nullptr) result->SetResult(status->nowLv & 0xFFu);
}

// ---- Story, world and chance ------------------------------------------------------------------------

void GetPhase(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const GameDataTableSet* data = Data();
    if (data != nullptr) result->SetResult(data->phaseStatus.GetCurrentPhaseNumber());
}

void GetQuestPhase(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const QuestDataRecord* quest = FindQuestRecord(ArgU32(count, args, 0));
    if (quest != nullptr) result->SetResult(uint32_t{GetQuestState(quest->kind, quest->number)});
}

void CheckQuestProgressCondition(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(IsQuestPurposeMet(ArgU32(count, args, 0), false));
}

void GetSubQuestClearCount(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const GameDataTableSet* data = Data();
    if (data != nullptr) result->SetResult(uint32_t{data->playData.m_Permanent.m_clearSubQstNum});
}

// The request a script left as succeeded: its value's low byte while the stored id is this one.
void IsRequestSuccess(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const auto id = static_cast<uint32_t>(PropertyInt("IsRequestSuccess_request_id"_h));
    if (id != ArgU32(count, args, 0)) return;
    result->SetResult(static_cast<uint32_t>(PropertyInt("IsRequestSuccess_request_val"_h)) & 0xFFu);
}

// One item of the request's list held is enough; an empty list holds. The list's entries are
// items held in the inventory (a unique id counts its base); entries outside the request id list
// are skipped.
void IsRequestItemHave(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSRequestConfig>(GameDataSlot::RequestConfig) : nullptr;
    const RequestRecord* request = table != nullptr ? table->FindRequest(ArgU32(count, args, 0)) : nullptr;
    if (request == nullptr) return;
    if (request->count == 0 || request->count == 0xFFFFu) {
        result->SetResult(true);
        return;
    }
    for (uint32_t n = 0; n < request->count; ++n) {
        int32_t item = 0;
        if (!table->GetRequestId(request, n, &item)) continue;
        if (HasRequestItem(0, static_cast<uint32_t>(item), -1, -1, 0, false)) {
            result->SetResult(true);
            return;
        }
    }
}

void InMap(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) result->SetResult(world->GetWorldMapId() == ArgU32(count, args, 0));
}

void IsTimerExist(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && world->GetTimers().IsCreated())
        result->SetResult(world->GetTimers().FindFirst(ArgU32(count, args, 0)) != nullptr);
}

// Fires the trigger row (kind 13 and argument 0 unless given) and holds.
void RunTrigger(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t id = ArgU32(count, args, 0);
    const auto kind = static_cast<uint8_t>(count > 1 ? ArgU32(count, args, 1) : 13);
    const uint32_t argument = count > 2 ? ArgU32(count, args, 2) : 0;
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kind, id, argument);
    result->SetResult(true);
}

void GetGameDifficulty(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const GameDataTableSet* data = Data();
    if (data != nullptr) result->SetResult(uint32_t{data->playData.m_Permanent.m_GameDifficulty});
}

// A draw of 0 to 100 from random channel 0: 100 always holds, 0 never.
void Random(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const float percent = ArgFloat(count, args, 0);
    const uint32_t draw = varo::NextInt(0, 101);
    result->SetResult(percent != 0.0f && percent >= static_cast<float>(draw));
}

// ---- Shop ------------------------------------------------------------------------------------------

// The shop's type and number for RunShop, stored by the one rule: a full list drops its oldest
// value rather than losing these.
void SetupShopExe(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    PropertyValues::Put("ShopType"_h, 0, varo::ParamValue::UInt(ArgU32(count, args, 0)));
    PropertyValues::Put("ShopNo"_h, 0, varo::ParamValue::UInt(ArgU32(count, args, 1)));
    result->SetResult(true);
}

// The reception menu's shop page as a menu-scene request; shop types 5 and 6 open it as a
// reception request (its two further words set). Refused while another menu request waits or runs.
void RunShop(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    const int32_t type = PropertyInt("ShopType"_h);
    constexpr uint32_t kReception = "general_reception_menu"_h;
    constexpr uint32_t kShopTop = "shop_top"_h;
    if (type == 5 || type == 6) {
        result->SetResult(RequestReceptionMenuScene(kReception, kShopTop, 0));
        return;
    }
    MENU_SCENE_REQUEST request;
    request.words[0] = kReception;
    request.words[1] = kShopTop;
    result->SetResult(GetScnStateTrg().RequestMenuScene(request));
}

// ---- Field modes ----------------------------------------------------------------------------------

void IsShipMode(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (GetScnGameWorld() != nullptr) result->SetResult(GetRideFlag() == kRideShip);
}

void IsAirShipMode(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    if (GetScnGameWorld() != nullptr) result->SetResult(GetRideFlag() == kRideAirship);
}

void IsValidFieldMagic(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t magic = ArgU32(count, args, 0);
    if (magic != 0) result->SetResult(IsSkillLearnConditionMet(magic));
}

// The controlled character stands in one of the actions that let a creature gimmick start, and
// its movement is not climbing over a wall (the movement's climb speed is exactly 0; a character
// without a movement component cannot climb).
void IsFunyaGimmickValid(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    using varo::operator""_h;
    CScnGameWorld* world = GetScnGameWorld();
    varo::CObject* controlled = world != nullptr ? ControlledObject(*world) : nullptr;
    const CCharaAction* action = FindCharaAction(controlled);
    if (action == nullptr) return;
    const auto* move = dynamic_cast<const CCharaMoveCtrl*>(controlled->FindProperty("CCharaMoveCtrl"_h, false));
    if (move != nullptr && move->GetClimbSpeed() != 0.0f) return;
    switch (action->GetCurrentPart().actionId) {
        case 1: case 2: case 4: case 7: case 9: case 10: case 11: case 18:
            result->SetResult(true);
            break;
        default:
            break;
    }
}

// Mode 0 the footing place's state, mode 1 whether the controlled character is nearer than the
// distance; needs a world, a controlled character and a battle.
void IsNearFootingPlaceByPlayer(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    IConditionBattleQuery* battle = GetConditionBattleQuery();
    CScnGameWorld* world = GetScnGameWorld();
    if (count < 3 || battle == nullptr || world == nullptr) return;
    const varo::CObject* player = ControlledObject(*world);
    if (player == nullptr) return;
    const varo::TVector3 root = player->GetLocalPos();
    const float position[3] = {root.x, root.y, root.z};
    result->SetResult(battle->QueryFootingPlace(ArgU32(count, args, 0), ArgU32(count, args, 2), position,
                                                ArgFloat(count, args, 1)));
}

}  // namespace vesk::cond
