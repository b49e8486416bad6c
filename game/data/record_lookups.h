// Record and text lookups through the game-data root that the play data uses: each answers null
// without a root, while its table is not loaded, for id 0 and when the record is missing.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

struct CHARA_PARAM_INFO;
struct CHARA_BASE_INFO;
struct AirPostureInfoRecord;
struct AirPostureParamRecord;
struct QuestDataRecord;
class GDSFlagConfig;
class GDSTeleSpot;
struct CookListRecord;
struct RandomDungeonDangerRecord;
struct ItemNoteRecord;
struct ItemNoteRangeRecord;

// The system text of the id (variant 0).
const char* GetSystemTextString(uint32_t textHash);
const CHARA_PARAM_INFO* GetCharaParam(uint32_t paramId);
const CHARA_BASE_INFO* GetCharaBase(uint32_t charaId);
// A character parameter's air posture record, and the air posture parameter at an index (null
// past the list).
const AirPostureInfoRecord* GetAirPostureInfo(uint32_t paramId);
const AirPostureParamRecord* GetAirPostureParam(uint32_t index);
// The character's name word: its base record's name entry; of a parameter record, the name of
// the base record it names. Null when missing.
const varo::NounInfoRecord* GetCharaBaseName(const uint32_t& charaId);
const varo::NounInfoRecord* GetCharaNameOfParam(const uint32_t& paramId);
const QuestDataRecord* FindQuestRecord(uint32_t questId);
// The quest title text of the id (variant 0).
const char* GetQuestTitleText(uint32_t titleTextId);
// The word a quest title's text id names in the quest title texts (its number is the title's
// sort number); null when the title has no word.
const varo::NounInfoRecord* GetQuestTitleWord(uint32_t titleTextId);

// The root's tables (null without a root).
const GDSFlagConfig* GetFlagConfig();
const GDSFlagConfig* GetMapFlagConfig();
const GDSTeleSpot* GetTeleSpotTable();

// A dish of "CookDevConfig" by its name hash; null for 0, an absent dish or a table not loaded.
const CookListRecord* FindCookListRecord(uint32_t id);
// The {key byte, value} record of "RandomDungeonEnvConfig" of the key; null when absent.
const RandomDungeonDangerRecord* FindRandomDungeonValueRecord(uint8_t key);

// The run of notes of an item in "ItemNoteConfig" (its count cut to the notes there are); null
// when the item has none or the table is not loaded.
const ItemNoteRangeRecord* FindItemNoteRange(uint32_t itemId);
// The number of notes of an item (0 when it has none).
uint32_t GetItemNoteCount(uint32_t itemId);
// Note `index` of "ItemNoteConfig" while its condition holds, else null.
const ItemNoteRecord* GetItemNote(uint32_t index);
// Note `index` whether or not its condition holds; null past the list.
const ItemNoteRecord* GetItemNoteRecord(uint32_t index);

// The weapon sub-type of an item: 60 to 65 for equipment and unique items of those categories,
// else 0.
uint32_t GetWeaponSubType(uint32_t itemId);
// The weapon kind of an item, as the battle commands count weapon kinds: sub-types 60 to 65 are
// kinds 2 to 7 (the first three fought with in the main hand, the others in the second); 0 for
// anything that is no weapon.
uint8_t GetItemWeaponKind(uint32_t itemId);
// The weapon kind of a weapon sub-type or type code (60 to 65 give 2 to 7); 0 for any other.
uint8_t GetWeaponKindOfSubType(uint32_t subType);
// The weapon-out test: whether the character of that parameter shows a weapon outside battle
// once a battle command took it up (either weapon slot's mark counts); false for an unknown
// parameter or a table not loaded.
bool IsCharaWeaponOut(uint32_t paramId);
// The weapon kind a battle command fights with (its command type); 0 for none, an unknown command
// or a table not loaded.
uint8_t GetBattleCmdWeaponKind(uint32_t cmdId);
// The bone a weapon hangs on: "r_wph1" for the right hand; "l_wph1", or "l_shl1" for sub-type 60,
// for the left.
uint32_t GetWeaponBone(uint32_t subType, bool leftHand);
// The weapon fade effect of the item's sub-type ("EffChrFade"): the first value when showing,
// the second when hiding; 0 without a record.
uint32_t GetWeaponFadeTime(uint32_t itemId, bool showing);

}  // namespace vesk
