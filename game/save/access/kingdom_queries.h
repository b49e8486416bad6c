// The kingdom questions the script commands, condition predicates, menus and the field ask: the
// castle level and ranks, whether a building may be used, what technologies add, worker places,
// level costs, development times, icons and texts of buildings, abilities, residents, counts over
// buildings, the treasury box and the new-marks. Every query reaches the kingdom part and the
// tables through the game-data root and answers 0, false, null or an empty text when the root, a
// table or a record is missing; none changes anything unless it says so. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/generation_handle.h"

namespace vesk {

struct KINGDOM_BUILDING_DATA_P;
struct KingdomAbilityHave;
struct KingdomAbilityRecord;
struct KingdomBuildingAbilityCfg;
struct KingdomBuildingRecord;
struct KingdomCharaRankUp;
struct KingdomGoldReward;
struct KingdomPeopleSkillRecord;
struct KingdomRecipeRecord;
struct KingdomSelEffect;
struct CHARA_BASE_INFO;
struct CHARA_PARAM_INFO;

using KingdomHandle = varo::CHandle;

// ---- Castle, rank and availability --------------------------------------------------------
uint8_t GetCastleLevel();
// "kingdom_rank_%d" as a kingdom word; "" when missing.
const char* GetKingdomRankText(uint8_t rank);
bool IsBuildingAvailable(uint32_t buildingId, bool forUpgrade);
bool IsBuildingAvailableByHandle(KingdomHandle building);
// The castle level for the castle, else the building's level.
uint8_t GetBuildingDisplayLevel(KingdomHandle building);
uint8_t CompareBuildingLevel(uint32_t buildingId);
const char* GetMinistyRankText(uint8_t function);
const char* GetKingdomName();
uint32_t GetKingdomPower();
// The kingdom word's text; "" when the word has none, null when there is no word.
const char* GetKingdomNounTextOrEmpty(uint32_t textId);

// ---- Technologies -------------------------------------------------------------------------
// True when any of the technologies is active; `sum` gets the sum of the active ones' values.
bool GetFunyaExpUpTech(int32_t* sum);
bool GetArmorGradeUpTech(int32_t* sum);
bool GetWeaponGradeUpTech(int32_t* sum);
bool GetFunyaGoldDiscountTech(int32_t* sum);
bool GetMagicGoldDiscountTech(int32_t* sum);
bool GetArmorGoldDiscountTech(int32_t* sum);
bool GetWeaponGoldDiscountTech(int32_t* sum);
// A price after a gold discount of those lines: the percent taken within 0..100 and the product
// formed in 64 bits, so no discount or price can wrap.
uint32_t ApplyDevelopDiscount(uint32_t price, int32_t discountPercent);
uint32_t GetAbilityDevPower(uint32_t abilityId);
uint32_t GetAbilityKgCost(uint32_t abilityId);
uint16_t GetBoostPercent();
uint32_t GetExpRatePercent();

// ---- Shop levels from buildings -----------------------------------------------------------
uint32_t GetBreakSpellLevel();
uint32_t GetShopDiscountLevel();
uint32_t GetShopMaterialLevel();
uint32_t GetShopDragLevel();

// ---- Buildings by handle ------------------------------------------------------------------
const KingdomBuildingRecord* GetBuildingConfig(KingdomHandle building);
const KINGDOM_BUILDING_DATA_P* GetBuildingRecord(KingdomHandle building);
uint32_t GetBuildingPowerGain(KingdomHandle building);
// The kingdom points of the next level (level 255: the display level), with the discounts.
uint32_t GetBuildingLevelCost(KingdomHandle building, uint8_t level = 255);
uint32_t GetBuildingWorkerPlaces(KingdomHandle building);
uint32_t GetBuildingWorkerPlaceMax(KingdomHandle building);
uint32_t GetWorkerParamId(KingdomHandle building, uint32_t place);
uint32_t CountBuildingWorkers(KingdomHandle building);
const char* GetBuildingWorkerOpenText(KingdomHandle building, uint32_t place);
uint32_t GetBuildingIcon(KingdomHandle building);
uint32_t GetBuildingMapIcon(KingdomHandle building);
const char* GetBuildingName(uint32_t buildingId);
// Three values of the icon position preset row the level reaches; false (zeros) without one.
bool GetBuildingIconPos(KingdomHandle building, float (&out)[3]);
// x, y, z and the direction in radians; false without an entry.
bool GetBuildingJumpPos(uint32_t buildingId, float (&out)[4]);
bool GetBuildingSafePos(uint32_t buildingId, float (&out)[4]);
const KingdomPeopleSkillRecord* GetBuildingSkillConfig(KingdomHandle building);
bool IsBuildingPlaced(KingdomHandle building);
uint32_t* GetBuildingWorkRecord(KingdomHandle building);

// ---- Development of a building ------------------------------------------------------------
uint32_t GetDevProgressPoints(KingdomHandle building);
uint32_t GetDevGoal(KingdomHandle building);
float GetDevProgressRate(KingdomHandle building);
bool IsAnyDevelopmentComplete();
uint32_t GetBoostPoints(KingdomHandle building);
uint32_t GetBoostPrice(KingdomHandle building);
uint32_t GetBoostSavedSeconds(KingdomHandle building);
uint32_t GetDevRemainingSecondsAfterBoost(KingdomHandle building);
// The seconds the development still needs at the building's power; 0 without one or power.
uint32_t GetDevRemainingSeconds(KingdomHandle building);
uint32_t GetAbilityDevSeconds(uint32_t abilityId, KingdomHandle building);
uint32_t GetDevAbilityDevParam(KingdomHandle building);

// ---- Abilities ----------------------------------------------------------------------------
const KingdomAbilityRecord* FindAbilityConfig(uint32_t abilityId);
const KingdomBuildingRecord* FindBuildingConfig(uint32_t buildingId);
const char* GetAbilityName(uint32_t abilityId);
uint32_t GetAbilityDevParam(uint32_t abilityId);
bool IsAbilityAvailable(uint32_t abilityId);
bool IsAbilityConditionMet(const KingdomAbilityRecord* ability, uint32_t slot);
bool AreAbilityConditionsMet(uint32_t abilityId);
bool IsAbilityInDevelopment(uint32_t abilityId);
const KingdomBuildingRecord* GetAbilityBuildingConfig(uint32_t abilityId);
const KINGDOM_BUILDING_DATA_P* GetAbilityBuildingRecord(uint32_t abilityId);
uint32_t GetAbilityProgressPoints(uint32_t abilityId);
const KingdomAbilityHave* GetBuildingAbilityRow(uint32_t index);
const KingdomBuildingAbilityCfg* GetBuildingAbilityRange(uint32_t buildingId);
uint32_t CountBuildingAbilities(uint32_t buildingId);
uint32_t CountLearnedBuildingAbilities(uint32_t buildingId);
uint32_t CountAvailableAbilities();
uint32_t CountAbilitiesOfFunction(bool learnedOnly, uint8_t function);
const KingdomRecipeRecord* FindAbilityRecipe(uint32_t abilityId);
const KingdomSelEffect* GetBuildingSelEffect(uint32_t buildingId);

// ---- Residents ----------------------------------------------------------------------------
const KingdomPeopleSkillRecord* GetResidentSkillConfig(KingdomHandle resident);
const KingdomCharaRankUp* GetResidentRankUpConfig(KingdomHandle resident);
const CHARA_BASE_INFO* GetResidentCharaBase(KingdomHandle resident);
uint32_t GetResidentShownExp(KingdomHandle resident);
uint32_t GetResidentShownExpByParamId(uint32_t paramId);
uint32_t GetRankUpExpByParamId(uint32_t paramId);
bool CanRankUpResident(KingdomHandle resident);
float GetWorkerProgressByParamId(uint32_t paramId);
bool IsResidentAtBuilding(uint32_t paramId, uint32_t buildingId);
bool IsResidentSkillMatch(uint32_t paramId, uint32_t buildingId);
bool IsNpcAtBuildingOfKind(uint32_t characterId, uint8_t type, uint8_t function);
bool IsNpcAtBuilding(uint32_t characterId, uint32_t buildingId);
uint32_t CountWorkingResidents();
// Residents whose character carries the kingdom people mark: the population.
uint32_t CountPeople();
uint32_t CountResidentsOfArmy(uint8_t kind);
void RandomizeResidentTags();
// The CharaParam record of a resident that carries the people mark, or null.
const CHARA_PARAM_INFO* GetResidentCharaParam(KingdomHandle resident);

// ---- Counts over buildings ----------------------------------------------------------------
uint32_t CountBuildingsOf(uint8_t type, uint8_t function, bool builtOnly);
uint32_t CountWorkersOf(uint8_t type, uint8_t function);
uint32_t CountWorkerPlacesOf(uint8_t type, uint8_t function);

// ---- Treasury box -------------------------------------------------------------------------
uint32_t GetKgStock();
void EmptyKgBox();
uint16_t GetKgBoxLevel();
uint32_t GetKgBoxNextCost();
// Description 0 or 1 of the next box row, or null.
const char* GetKgBoxNextText(uint32_t index);
// Condition entry `index` (0 or 1) of the box's next row: false when it does not exist; else
// whether its condition holds (true without one) and its text id.
bool GetKgBoxNextCondition(uint32_t index, bool* met, uint32_t* textId);
uint32_t GetKgPerHour();
const KingdomGoldReward* GetGetGoldConfig();

// ---- New-marks ----------------------------------------------------------------------------
bool HasNewAbility(uint32_t buildingId);
bool HasNewBuilding();
bool HasNewPeople(uint32_t buildingId);

// ---- Facilities: cooking, music and equipment designs (kingdom_facility_queries.cpp) ----------
// The second word of the entry of the id in the secret-art or magic development table; 0 for 0
// or no entry.
uint32_t GetDodivDevValue(uint32_t id);
uint32_t GetMagicDevValue(uint32_t id);
// The kingdom's new-mark registry: a set bit means the player has seen the entry (a building,
// ability, kingdom character or developable entry, by its id or flag name hash). Not seen, or
// nothing marked, for 0 or an id the registry does not name.
bool IsKingdomItemSeen(uint32_t id);
void MarkKingdomItemSeen(uint32_t id);

// A dish of the cooking list (by its item id): its seen and learned flags, its needed level
// against the cooking level the learned dishes reach, its condition, and how many times the held
// materials make it (at most the dish item's stack; 0 without materials or item).
bool IsCookRecipeSeen(uint32_t recipeId);
void SetCookRecipeSeen(uint32_t recipeId);
bool IsCookRecipeLearned(uint32_t recipeId);
void LearnCookRecipe(uint32_t recipeId);
uint32_t CountLearnedCookRecipes();
uint8_t GetCookLevel();
bool IsCookRecipeLevelReached(uint32_t recipeId);
bool IsCookRecipeUnlocked(uint32_t recipeId);
uint32_t GetCookableCount(uint32_t recipeId);
bool CanCookRecipe(uint32_t recipeId);
// The recipe list's key items whose condition holds: their byte flags become 2 (seen); the count
// of those at 1 (new).
void MarkRecipesSeen();
uint32_t CountNewRecipes();
// The music table's score books: new ones (byte flag 1) marked seen (2), those held (not 0), the
// new ones.
void MarkScoreBooksSeen();
uint32_t CountScoreBooks();
uint32_t CountNewScoreBooks();
// The item's design (weapon table first) is developed.
bool IsDevelopedItem(uint32_t itemId);
// Developed designs of kind 0..7: weapons for 0, 1 and 6, armour otherwise; kinds 0..5 only
// those whose item is of equipment category kind + 1. 0 for another kind.
uint32_t GetEquipCreateTypeNum(uint32_t kind);

// The materials a development of `productId` needs ({item ids} then {counts}, five places, 0 for
// none) from table `tableIndex` (0 equipment, weapons then armour; 1 magic; 2 dodiv; 3 funya; 4
// cooking), or from the first of them that lists it for another index. Whether the inventory holds
// `times` x each of them (unique items counted as the item they stand for); taking them (with
// `check`, only when all are held; without, what there is). False when no table lists the product.
inline constexpr uint32_t kDevelopmentTableCount = 5;
bool FindDevelopmentMaterials(uint32_t productId, uint32_t tableIndex, uint32_t (&out)[10]);
bool HasDevelopmentMaterials(uint32_t productId, uint32_t tableIndex, uint32_t times);
bool ConsumeDevelopmentMaterials(uint32_t productId, uint32_t tableIndex, uint32_t times, bool check);

// ---- Vacant land and preset texts (at most 256 bytes) -------------------------------------
inline constexpr size_t kKingdomTextCapacity = 256;
bool GetVacantLandText(char (&out)[kKingdomTextCapacity], const char* buildingName);
const char* GetVacantLandTitle();
bool BuildKingdomPresetText(char (&out)[kKingdomTextCapacity], uint32_t presetId);

}  // namespace vesk
