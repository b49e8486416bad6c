// The item, money, equipment, skill and experience commands of "funcLuaCommand": thin calls into
// the inventory, the character status and the party members' battle data. A handle from a script
// is resolved on every call, so a stale or forged one changes nothing; a count or amount that
// cannot be meant (a negative count) gives nothing rather than wrapping. What a grant posts (the
// announce log line, the general info window) is left out when no field runs; the grant itself
// still happens.
#include <algorithm>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/random_dungeon_view.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"


namespace vesk::cmd_general {
namespace item_cmd_detail {

// A count from a script: the default when absent, a negative one counts as none.
uint32_t CountArg(const varo::LuaCommandContext* context, uint32_t argumentCount, int32_t k, uint32_t fallback) {
    if (argumentCount <= static_cast<uint32_t>(k)) return fallback;
    const int64_t count = context->GetInt64(k);
    return count <= 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(count, UINT32_MAX));
}

CharaHandle CharaArg(const varo::LuaCommandContext* context, int32_t k) { return CharaHandle{context->GetNumber(k)}; }
ItemHandle ItemArg(const varo::LuaCommandContext* context, int32_t k) { return ItemHandle{context->GetNumber(k)}; }

// A piece of equipment by handle: only the equipment collection's handles resolve.
VS_INVINFO_EQUIPMENT_P* FindEquipmentEntry(ItemHandle handle) {
    if (handle.Kind() != static_cast<uint32_t>(kInvCollectionEquipment)) return nullptr;
    return GetEquipmentRecordOfHandle(handle);
}

// The run-time entry of the first party member holding the character, or null.
PartyMemberWork* FindPartyMember(CharaHandle handle) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || !handle) return nullptr;
    for (PartyMemberWork& member : data->partyStatus.work.members) {
        if (member.handle == handle) return &member;
    }
    return nullptr;
}

// The member's battle data, or null (no member, no table or no valid slot).
BtlCharaData* FindMemberBattleData(const PartyMemberWork* member) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return member != nullptr && table != nullptr ? table->GetBtlCharaData(member->battleDataId) : nullptr;
}

void RefreshMemberBattleData(const PartyMemberWork& member) {
    if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) table->SetupBtlCharaData(member.battleDataId);
}

// Moves `id` into slot `target` of four: a slot that held it already is emptied, and the id the
// target held moves there in its place (the two swap). `slots` are the four current ids; the
// writer stores one slot.
template <class Writer>
void MoveIntoSlot(const uint32_t (&slots)[4], uint32_t id, uint32_t target, Writer write) {
    uint32_t found = 4;
    for (uint32_t i = 0; i < 4; ++i) {
        if (slots[i] == id) {
            found = i;
            break;
        }
    }
    if (found < 4) write(found, 0u);
    const uint32_t displaced = target < 4 && found < 4 && slots[target] != id ? slots[target] : 0u;
    write(target, id);
    if (displaced != 0) write(found, displaced);
}

// The four skill (or dodiv) ids of a member from its status: the battle data copies only the
// slots whose command exists, so the status is the full picture the swap must keep.
void ReadMemberSlots(const PartyMemberWork& member, bool dodiv, uint32_t (&out)[4]) {
    for (uint8_t i = 0; i < 4; ++i) {
        out[i] = dodiv ? GetCharaDodivSlot(member.handle, i) : GetCharaStatusColumn(member.handle, i);
    }
}

// Whether the character wears the piece or keeps it in a weapon set.
bool CharaHoldsItem(const VS_CHARA_STATUS_P& status, ItemHandle item) {
    for (uint32_t i = 0; i < 6; ++i) {
        if (status.equip_hadle[i] == item) return true;
    }
    for (uint32_t i = 0; i < 3; ++i) {
        if (status.wepon_slotHdl_main[i] == item || status.wepon_slotHdl_sub[i] == item) return true;
    }
    return false;
}

// Every character holding the piece lets go of it: a party member around its battle slot (written
// back, then rebuilt), anyone else in the status alone.
void TakeOffEveryone(ItemHandle item) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    for (uint32_t kind = 0; kind < kCharaKindCount; ++kind) {
        const CharaList* list = data->charaStatus.GetList(kind);
        for (uint32_t i = 0; list != nullptr && i < list->entryCount; ++i) {
            const VS_CHARA_STATUS_P* status = list->entries[i].status;
            if (status == nullptr || !status->handle || !CharaHoldsItem(*status, item)) continue;
            const CharaHandle chara = status->handle;
            // A piece can sit in a weapon set and in its column at once; let go until it is gone.
            for (int pass = 0; pass < 4 && CharaHoldsItem(*status, item); ++pass) {
                if (FindPartyMember(chara) != nullptr) UnequipMemberItem(chara, item);
                if (CharaHoldsItem(*status, item)) data->charaStatus.UnequipCharaItem(chara, item);
            }
        }
    }
}

// The fighting styles kept apart from the four dodiv slots.
constexpr uint32_t kSpecialDodivs[3] = {varo::ConstCrc32("dodiv_00_classic"), varo::ConstCrc32("dodiv_01_maid"),
                                        varo::ConstCrc32("dodiv_02_pedigree")};

bool IsSpecialDodiv(uint32_t id) { return std::find(std::begin(kSpecialDodivs), std::end(kSpecialDodivs), id) != std::end(kSpecialDodivs); }

}  // namespace item_cmd_detail

using namespace item_cmd_detail;

// ---- Items and money -----------------------------------------------------------------------------

bool CMND_ADD_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t item = context->GetNumber(0);
    const uint32_t count = CountArg(context, argumentCount, 1, 1);
    if (count == 0) return true;  // nothing to give, nothing to announce
    const ItemHandle granted = ResolveItemGrant(item, count, nullptr);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return true;
    const uint32_t announce[4] = {granted ? granted.value : item, count, 0, 0};
    PushWorldInfoMessage(*world, granted ? 14 : 1, announce, 0);
    GENERAL_WIN_MESSAGE message;
    message.values[0] = item;
    message.values[1] = count;
    InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
    const uint32_t handle = PushInfoMessage(general, 11, &message, 0);
    if (handle != 0) ShowInfoMessage(general, handle, true);
    return true;
}

bool CMND_ADD_ITEM_ONLY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t item = context->GetNumber(0);
    const uint32_t count = CountArg(context, argumentCount, 1, 1);
    const int32_t level = argumentCount >= 3 ? context->GetInt(2) : 255;
    const ItemHeader* record = GetItemRecord(item);
    const uint8_t floor = GetRunningRandomDungeonFloor();
    ITEM_STATUS status;
    InitItemStatus(&status);
    ITEM_GRANT_OPTIONS options;
    bool rolled = false;
    if (record != nullptr && record->kind == kInvKindEquipment && floor != 0) {
        // A piece found in a dungeon is rolled for its floor; the level byte forces its tier.
        ITEM_ROLL_PARAM param;
        param.forcedTier = level >= 0 && level <= 127 ? static_cast<int8_t>(level) : -1;
        rolled = RollItemStatus(&status, item, floor, &param);
        options.status = &status;
    }
    const ItemHandle granted = ResolveItemGrant(item, count, rolled ? &options : nullptr);
    return context->PushUnsigned(granted.value);
}

bool CMND_ADD_ITEM_OPTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t item = context->GetNumber(0);
    ITEM_ROLL_PARAM param;
    if (argumentCount >= 3) {
        param.qualityAdd[0] = context->GetInt(1);
        param.qualityAdd[1] = context->GetInt(2);
    }
    ITEM_STATUS status;
    InitItemStatus(&status);
    ITEM_GRANT_OPTIONS options;
    options.status = &status;
    const bool rolled = RollItemStatus(&status, item, 0, &param);
    ResolveItemGrant(item, 1, rolled ? &options : nullptr);
    return true;
}

bool CMND_IS_POSSIBLE_ADD_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    const uint32_t count = CountArg(context, argumentCount, 1, 1);
    const CGDDInventoryStatus* inventory = GetInventory();
    return context->PushBool(inventory != nullptr && inventory->CanAddItem(context->GetNumber(0), count));
}

bool CMND_IS_HAVE_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    const CGDDInventoryStatus* inventory = GetInventory();
    const uint32_t item = CGDDInventoryStatus::ResolveUniqueItem(context->GetNumber(0));
    return context->PushBool(inventory != nullptr && inventory->HasItem(item));
}

bool CMND_GET_ITEM_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushUnsigned(0);
    const CGDDInventoryStatus* inventory = GetInventory();
    const uint32_t item = CGDDInventoryStatus::ResolveUniqueItem(context->GetNumber(0));
    return context->PushUnsigned(inventory != nullptr ? inventory->GetItemCount(item, false, false) : 0u);
}

bool CMND_DELETE_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushBool(false);
    const uint32_t count = CountArg(context, argumentCount, 1, 0);
    return context->PushBool(count != 0 && DeleteItem(context->GetNumber(0), count));
}

// A piece is taken off whoever wears or registered it before it leaves the inventory: a handle is
// reissued when its slot is reused, so a character left holding it would wear the next item there.
bool CMND_DELETE_ITEM_EQUIP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    const ItemHandle item = ItemArg(context, 0);
    if (FindEquipmentEntry(item) != nullptr) TakeOffEveryone(item);
    return context->PushBool(DeleteItemByHandle(item, 1));
}

bool CMND_CHECK_IS_OVER_INVENTORY_MAX(varo::LuaCommandContext* context, uint32_t) {
    INVENTORY_OVERFLOW overflow;
    const bool over = GetInventoryOverflow(overflow);
    if (!context->ReserveResults(4)) return false;
    context->PushBool(over);
    context->PushInt(over ? static_cast<int32_t>(overflow.collectionKind) : -1);
    context->PushInt(over && overflow.collectionKind == 1 ? overflow.category : 0);
    return context->PushUnsigned(over ? overflow.excess : 0u);
}

bool CMND_ADD_MONEY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const int32_t amount = context->GetInt(0);
    const bool announce = argumentCount >= 2 ? context->GetBool(1) : true;
    AddMoney(amount);
    CScnGameWorld* world = GetScnGameWorld();
    if (announce && amount > 0 && world != nullptr) PushAnnounceValue(*world, 2, static_cast<uint32_t>(amount));
    return true;
}

// ---- Equipment -----------------------------------------------------------------------------------

bool CMND_EQUIP_ITEM_GET_LEVEL_MAX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t item = argumentCount >= 1 ? context->GetNumber(0) : 0;
    return context->PushUnsigned(GetEquipLevelMax(item));
}

bool CMND_EQUIP_ITEM_LEVELUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const ItemHandle handle = ItemArg(context, 0);
    const int32_t track = context->GetInt(1);
    if (VS_INVINFO_EQUIPMENT_P* entry = FindEquipmentEntry(handle)) {
        ITEM_STATUS& status = entry->status;
        const uint32_t levels = static_cast<uint32_t>(status.lv[0]) + status.lv[1];
        if (levels < GetEquipLevelMax(entry->item_id_crc) && (track == 0 || track == 1)) {
            EnhanceItemStatus(&status, static_cast<uint32_t>(track));  // a cursed piece takes no level
        }
    }
    // The play record counts the attempt by the item's category, whatever the level did.
    GameDataTableSet* data = GetGameDataContainer();
    const ItemHeader* record = GetItemRecordOfHandle(handle);
    if (data != nullptr && record != nullptr) {
        const uint8_t category = GetItemCategory(record->category);
        CPlayData::PERMANENT& stats = data->playData.m_Permanent;
        CPlayData::AddCappedCount(category == 1 || category == 2 ? stats.m_updateWeaponNum : stats.m_updateAccessoryNum, 1);
    }
    return true;
}

bool CMND_EQUIP_ITEM_RELEASE_SKILL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    VS_INVINFO_EQUIPMENT_P* entry = FindEquipmentEntry(ItemArg(context, 0));
    GameDataTableSet* data = GetGameDataContainer();
    if (entry == nullptr || data == nullptr) return true;  // nothing released, nothing counted
    entry->status.releaseSkill = true;
    CPlayData::AddCappedCount(data->playData.m_Permanent.m_weaponTranceNum, 1);
    return true;
}

bool CMND_GET_INV_EQUIP_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const VS_INVINFO_EQUIPMENT_P* entry = argumentCount >= 1 ? FindEquipmentEntry(ItemArg(context, 0)) : nullptr;
    if (entry == nullptr) return context->PushInt(0);
    switch (argumentCount >= 2 ? context->GetInt(1) : 0) {
    case 0: return context->PushUnsigned(entry->item_id_crc);
    case 1: return context->PushUnsigned(entry->status.uniqItemId);
    default: return true;
    }
}

bool CMND_EQUIP_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const int32_t extra = argumentCount >= 4 ? context->GetInt(3) : 255;
    EquipItem(CharaArg(context, 0), ItemArg(context, 1), context->GetInt(2), static_cast<int8_t>(extra & 0xFF));
    return true;
}

bool CMND_GET_EQUIP_ITEM_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return context->PushInt(-1);
    const int32_t kind = context->GetInt(1);
    const uint8_t index = kind == 0 || kind == 1
                              ? FindCharaEquipSlotOfItem(CharaArg(context, 0), ItemArg(context, 2), static_cast<uint32_t>(kind))
                              : uint8_t{255};
    return context->PushInt(index <= 2 ? index : -1);
}

bool CMND_GET_MAIN_EQUIP_ITEM_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    GameDataTableSet* data = GetGameDataContainer();
    const int32_t kind = argumentCount >= 2 ? context->GetInt(1) : -1;
    if (data == nullptr || (kind != 0 && kind != 1)) return context->PushInt(-1);
    const uint32_t index = data->charaStatus.GetCharaEquipSlotIndex(CharaArg(context, 0), static_cast<uint32_t>(kind));
    return context->PushInt(static_cast<int32_t>(index));
}

bool CMND_SWITCH_EQUIP_WEAPON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || context->GetInt(1) != 0) return true;  // only the main weapon switches
    const CharaHandle chara = CharaArg(context, 0);
    const uint8_t low = static_cast<uint8_t>(context->GetInt(2) & 0xFF);
    const uint32_t index = (low & 0x80) != 0 ? 0u : std::min<uint32_t>(low, 2);
    data->charaStatus.SelectCharaWeaponSet(chara, 0, index);  // equips it and recomputes the bonuses
    if (low <= 2) data->charaStatus.SetStoredCharaWeaponSet(chara, 0, low);
    return true;
}

bool CMND_GET_CHARA_EQUIP_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CharaListEntry* entry = argumentCount >= 2 ? GetCharaStatus(CharaArg(context, 0)) : nullptr;
    const uint32_t slot = argumentCount >= 2 ? context->GetNumber(1) : 6;
    if (entry == nullptr || slot > 5) return context->PushUnsigned(0);
    const VS_CHARA_STATUS_P& status = *entry->status;
    if (slot <= 1 && argumentCount >= 3) {
        // A registered weapon; there are three per kind, so a larger index names none.
        const uint32_t index = context->GetNumber(2);
        if (index > 2) return context->PushUnsigned(0);
        return context->PushUnsigned(slot == 0 ? status.wepon_slotHdl_main[index].value : status.wepon_slotHdl_sub[index].value);
    }
    return context->PushUnsigned(status.equip_hadle[slot].value);
}

bool CMND_GET_CHANGE_WEAPON_TYPE(varo::LuaCommandContext* context, uint32_t) {
    const GameDataTableSet* data = GetGameDataContainer();
    return context->PushInt(data != nullptr ? data->playData.m_Permanent.m_changeWeaponType : 3);
}

// (character, index) -> the weapon type code at that index of the character's parameter record
// (0 the main weapon's kind, 1 the second weapon's); 0 for any other index, no record or a slot
// without a kind.
bool CMND_GET_WEAPON_EQUIP_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CHARA_PARAM_INFO* param = argumentCount >= 1 ? GetCharaStatusParam(CharaArg(context, 0)) : nullptr;
    const uint32_t index = argumentCount >= 2 ? context->GetNumber(1) & 0xFFu : 0u;
    return context->PushUnsigned(param != nullptr && index < 2 ? param->weaponKinds[index] : 0u);
}

// ---- Skills, dodiv and characters ------------------------------------------------------------------

bool CMND_SET_SKILL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    PartyMemberWork* member = FindPartyMember(CharaArg(context, 0));
    if (member == nullptr) return true;
    uint32_t slots[4];
    ReadMemberSlots(*member, false, slots);
    const CharaHandle chara = member->handle;
    MoveIntoSlot(slots, context->GetNumber(1), context->GetNumber(2),
                 [chara](uint32_t slot, uint32_t id) { SetCharaSkillSlot(chara, id, static_cast<uint8_t>(std::min<uint32_t>(slot, 255))); });
    RefreshMemberBattleData(*member);
    return true;
}

bool CMND_REMOVE_SKILL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const CharaHandle chara = CharaArg(context, 0);
    const uint32_t slot = context->GetNumber(1);
    if (slot <= 3) SetCharaSkillSlot(chara, 0, static_cast<uint8_t>(slot));
    if (argumentCount >= 3 && context->GetBool(2)) {
        if (PartyMemberWork* member = FindPartyMember(chara)) RefreshMemberBattleData(*member);
    }
    return true;
}

bool CMND_SET_DODIV(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    PartyMemberWork* member = FindPartyMember(CharaArg(context, 0));
    if (member == nullptr) return true;
    const uint32_t dodiv = context->GetNumber(1);
    const CharaHandle chara = member->handle;
    if (IsSpecialDodiv(dodiv)) {
        SetCharaDodivStyle(chara, dodiv);
    } else {
        uint32_t slots[4];
        ReadMemberSlots(*member, true, slots);
        MoveIntoSlot(slots, dodiv, context->GetNumber(2),
                     [chara](uint32_t slot, uint32_t id) { SetCharaDodivSlot(chara, id, static_cast<uint8_t>(std::min<uint32_t>(slot, 255))); });
    }
    RefreshMemberBattleData(*member);
    return true;
}

bool CMND_GET_PARTY_SKILL_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const BtlCharaData* battle = argumentCount >= 1 ? FindMemberBattleData(FindPartyMember(CharaArg(context, 0))) : nullptr;
    const uint32_t slot = std::min<uint32_t>(argumentCount >= 2 ? context->GetNumber(1) : 0, 3);
    return context->PushUnsigned(battle != nullptr ? battle->skill[slot].skillId : 0u);
}

bool CMND_GET_PARTY_PASSIVE_ID_ATTR_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const BtlCharaData* battle = argumentCount >= 1 ? FindMemberBattleData(FindPartyMember(CharaArg(context, 0))) : nullptr;
    uint32_t wanted = argumentCount >= 2 ? context->GetNumber(1) : 0;
    if (battle != nullptr) {
        for (const BTL_PASSIVE_ENTRY& entry : battle->passive) {
            if ((entry.source & kBtlPassiveOwn) == 0) continue;
            if (wanted == 0) return context->PushUnsigned(entry.passiveId);
            --wanted;
        }
    }
    return context->PushUnsigned(0);
}

bool CMND_CHARA_ADD_EXP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) {
        context->PushBool(false);
        return false;
    }
    const CharaHandle chara = CharaArg(context, 0);
    const uint32_t amount = CountArg(context, argumentCount, 1, 0);
    if (!(argumentCount >= 3 && context->GetBool(2))) return context->PushBool(AddCharaExp(chara, amount));
    // A funya squad's development: its units follow, and its levels count towards the play
    // record's total.
    return context->PushBool(AddFunyaSquadExp(chara.value, amount));
}

bool CMND_GET_CHARA_INFO_BY_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const CharaListEntry* entry = GetCharaStatus(CharaArg(context, 0));
    if (entry == nullptr) return false;
    if (context->GetInt(1) == 0) return context->PushInt(static_cast<uint8_t>(entry->status->nowLv));
    return true;
}

bool CMND_IS_FIELD_MAGIC_VALID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    return context->PushBool(id != 0 && IsSkillLearnConditionMet(id));
}

bool CMND_GET_FIELD_MAGIC_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const auto* table = LoadedGameTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    const FieldMagicRecord* record = table != nullptr && id != 0 ? table->FindFieldMagic(id) : nullptr;
    if (record == nullptr) {
        context->PushString("");
        return false;
    }
    const uint8_t variant = static_cast<uint8_t>(argumentCount >= 2 ? context->GetInt(1) : 0);
    const TextEntry text = GetSystemTextById(static_cast<uint32_t>(record->value2), variant);
    return context->PushString(text != nullptr && *text != nullptr ? *text : "");
}

bool CMND_GET_MONSTER_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CHARA_PARAM_INFO* param = argumentCount >= 1 ? GetCharaParam(context->GetNumber(0)) : nullptr;
    if (param == nullptr || param->enemyParams == nullptr) {
        context->PushInt(0);
        return false;
    }
    return context->PushInt(static_cast<int32_t>(param->enemyParams->GetMonsterType()));
}

}  // namespace vesk::cmd_general
