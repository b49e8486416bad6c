// Lookups over the root's tables.
#include "game/data/record_lookups.h"

#include "engine/foundation/hash.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/text_queries.h"

namespace vesk {

using varo::operator""_h;

// The first weapon sub-type of the items and the weapon kind it stands for in the battle commands.
constexpr uint32_t kFirstWeaponSubType = 60;
// Sub-type 60 lands on kind 2 and the rest follow in step, so 63 becomes 63 - 60 + 2 = 5. Changing
// this start shifts all six weapon kinds together.
constexpr uint32_t kFirstWeaponKind = 2;

namespace record_lookup_detail {

// The slot and T are passed separately, so each caller has to pair a slot with the class its table
// really has. Only the root is tested here; GetAirPostureParam, which reads a list directly,
// therefore asks the table for its loaded state itself.
template <class T>
const T* Table(GameDataSlot slot) {
    // The root is fetched anew on each call and not kept, so a lookup works with whatever root is
    // current at that moment.
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<T>(slot) : nullptr;
}

// Id 0 means "no text" and is answered here, before the table is searched.
const char* FindText(GameDataSlot slot, uint32_t idHash) {
    const varo::CResText* table = Table<varo::CResText>(slot);
    return table != nullptr && idHash != 0 ? table->FindText(idHash, 0) : nullptr;
}

}  // namespace record_lookup_detail

const char* GetSystemTextString(uint32_t textHash) {
    return TextOf(GetSystemTextById(textHash, 0));
}

const CHARA_PARAM_INFO* GetCharaParam(uint32_t paramId) {
    const GDSCharaParam* table = record_lookup_detail::Table<GDSCharaParam>(GameDataSlot::CharaParam);
    return table != nullptr ? table->FindById(paramId) : nullptr;
}

const CHARA_BASE_INFO* GetCharaBase(uint32_t charaId) {
    const GDSCharaBase* table = record_lookup_detail::Table<GDSCharaBase>(GameDataSlot::CharaBase);
    return table != nullptr ? table->FindById(charaId) : nullptr;
}

// The key is a character parameter id, yet the records lie in the CharaBase table, so this lookup
// depends on CharaBase and not on CharaParam.
const AirPostureInfoRecord* GetAirPostureInfo(uint32_t paramId) {
    const GDSCharaBase* table = record_lookup_detail::Table<GDSCharaBase>(GameDataSlot::CharaBase);
    return table != nullptr ? table->FindAirPostureInfo(paramId) : nullptr;
}

const AirPostureParamRecord* GetAirPostureParam(uint32_t index) {
    const GDSCharaBase* table = record_lookup_detail::Table<GDSCharaBase>(GameDataSlot::CharaBase);
    // The list is indexed directly, so the null, loaded and range tests all have to come first, in
    // this order. With 3 entries, indexes 0 to 2 pass and 3 gives null.
    if (table == nullptr || !table->IsLoaded() || index >= table->m_airPostureParams.GetCount()) return nullptr;
    return table->m_airPostureParams.At(index);
}

const varo::NounInfoRecord* GetCharaBaseName(const uint32_t& charaId) {
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    return base != nullptr ? base->nameText : nullptr;
}

// Joins two tables: the parameter record gives the base id and the base record gives the name.
// Both CharaParam and CharaBase must therefore be available, and a miss at either step ends in
// null.
const varo::NounInfoRecord* GetCharaNameOfParam(const uint32_t& paramId) {
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    return param != nullptr ? GetCharaBaseName(param->charaBaseId) : nullptr;
}

const QuestDataRecord* FindQuestRecord(uint32_t questId) {
    const GDSQuestConfig* table = record_lookup_detail::Table<GDSQuestConfig>(GameDataSlot::QuestConfig);
    return table != nullptr ? table->FindQuestRecord(questId) : nullptr;
}

const char* GetQuestTitleText(uint32_t titleTextId) {
    return record_lookup_detail::FindText(GameDataSlot::QuestTitleText, titleTextId);
}

// Searches the same table as GetQuestTitleText, but for the word entry instead of the string. It
// bypasses FindText, so it has to reject id 0 itself.
const varo::NounInfoRecord* GetQuestTitleWord(uint32_t titleTextId) {
    const varo::CResText* table = record_lookup_detail::Table<varo::CResText>(GameDataSlot::QuestTitleText);
    return table != nullptr && titleTextId != 0 ? table->FindWord(titleTextId, 0) : nullptr;
}

const GDSFlagConfig* GetFlagConfig() {
    return record_lookup_detail::Table<GDSFlagConfig>(GameDataSlot::FlagConfig);
}

// Same class as the table of GetFlagConfig; only the slot tells the two apart, so a caller must
// not mix up the pointers.
const GDSFlagConfig* GetMapFlagConfig() {
    return record_lookup_detail::Table<GDSFlagConfig>(GameDataSlot::MapFlagConfig);
}

const GDSTeleSpot* GetTeleSpotTable() {
    return record_lookup_detail::Table<GDSTeleSpot>(GameDataSlot::TeleSpot);
}

// Id 0 is turned away before the dish list is searched.
const CookListRecord* FindCookListRecord(uint32_t id) {
    const GDSCookDevConfig* cook = record_lookup_detail::Table<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
    return cook != nullptr && id != 0 ? FindTableRecord(*cook, cook->m_list, id) : nullptr;
}

const ItemNoteRangeRecord* FindItemNoteRange(uint32_t itemId) {
    const auto* notes = record_lookup_detail::Table<GDSItemNoteConfig>(GameDataSlot::ItemNoteConfig);
    return notes != nullptr ? notes->FindItemNoteRange(itemId) : nullptr;
}

uint32_t GetItemNoteCount(uint32_t itemId) {
    const auto* notes = record_lookup_detail::Table<GDSItemNoteConfig>(GameDataSlot::ItemNoteConfig);
    const ItemNoteRangeRecord* range = notes != nullptr ? notes->FindItemNoteRange(itemId) : nullptr;
    // Testing the range alone is enough: without a notes table the range is null as well, so notes
    // is not dereferenced then.
    return range != nullptr ? notes->GetNoteCount(*range) : 0u;
}

const ItemNoteRecord* GetItemNote(uint32_t index) {
    const auto* notes = record_lookup_detail::Table<GDSItemNoteConfig>(GameDataSlot::ItemNoteConfig);
    return notes != nullptr ? notes->GetItemNote(index) : nullptr;
}

const ItemNoteRecord* GetItemNoteRecord(uint32_t index) {
    const auto* notes = record_lookup_detail::Table<GDSItemNoteConfig>(GameDataSlot::ItemNoteConfig);
    return notes != nullptr ? notes->GetNoteRecord(index) : nullptr;
}

// FindRecordById receives only the list, not the table that owns it, so the loaded state has to be
// tested here first.
const RandomDungeonDangerRecord* FindRandomDungeonValueRecord(uint8_t key) {
    const auto* env = record_lookup_detail::Table<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    return env != nullptr && env->IsLoaded() ? FindRecordById(env->m_dangerLevels, key) : nullptr;
}

uint32_t GetWeaponSubType(uint32_t itemId) {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    // The category is read as a weapon sub-type only for these two item kinds. An item of another
    // kind gives 0 even if its category happens to be 62.
    if (item == nullptr || (item->kind != kItemEquipment && item->kind != kItemUnique)) return 0;
    // 0 can stand for "no weapon" because it lies outside the range 60 to 65.
    return item->category >= 60 && item->category <= 65 ? item->category : 0u;
}

// A missing item or a non-weapon comes back as sub-type 0, which the second step turns into kind
// 0, so no test is needed between the two calls.
uint8_t GetItemWeaponKind(uint32_t itemId) {
    return GetWeaponKindOfSubType(GetWeaponSubType(itemId));
}

uint8_t GetWeaponKindOfSubType(uint32_t subType) {
    // The lower bound has to be tested before the subtraction, which is unsigned and would wrap
    // for smaller values. 65 gives 7, while 59 and 66 give 0.
    return subType >= kFirstWeaponSubType && subType <= kFirstWeaponSubType + 5
               ? static_cast<uint8_t>(subType - kFirstWeaponSubType + kFirstWeaponKind)
               : 0;
}

bool IsCharaWeaponOut(uint32_t paramId) {
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    return param != nullptr && (param->weaponsShownOutside & (kCharaWeaponShownFirst | kCharaWeaponShownSecond)) != 0;
}

uint8_t GetBattleCmdWeaponKind(uint32_t cmdId) {
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* command = commands != nullptr && cmdId != 0 ? commands->FindBattleCmdRecord(cmdId) : nullptr;
    return command != nullptr ? command->cmdType : 0;
}

// Returns the hash of the bone's name. The sub-type is not checked: the right hand ignores it, and
// the left hand treats any value other than 60 alike, including 0.
uint32_t GetWeaponBone(uint32_t subType, bool leftHand) {
    if (!leftHand) return "r_wph1"_h;
    return subType == 60 ? "l_shl1"_h : "l_wph1"_h;
}

uint32_t GetWeaponFadeTime(uint32_t itemId, bool showing) {
    const GDSEffChrFade* table = LoadedGameTable<GDSEffChrFade>(GameDataSlot::EffChrFade);
    // The record is chosen by sub-type, so all items of one sub-type share their fade values. A
    // non-weapon is looked up as sub-type 0.
    const EffWeaponFadeRecord* record = table != nullptr ? table->FindWeaponFade(GetWeaponSubType(itemId)) : nullptr;
    if (record == nullptr) return 0;
    const int32_t which = showing ? 0 : 1;
    // A record may hold fewer than two values. With a valueCount of 1, showing gets values[0] and
    // hiding gets 0.
    return which < record->valueCount ? static_cast<uint32_t>(record->values[which]) : 0u;
}

}  // namespace vesk
