// The kingdom rules' names for the fields of the kingdom tables, whose records keep their values
// as read (numbered by position in the file entry). Every reading of a positional field by the
// kingdom code goes through one of these, so that the mapping lives in one place:
// - building config: value 2 the name text id, value 3 the type, value 4 the function, value 5
//   the castle level needed, values 6-13 {cost, power} for levels 1 to 4, value 14 the icon
//   preset id, value 15 the selection-effect id, flags 18 and 19 usable without the open flags
//   "flg_kg_function_open_02" and "flg_kg_function_open_all";
// - ability config: value 2 the learned flag, value 3 the name text id, values 4-8 the effect
//   value, development parameter, development power, KG cost and kingdom power;
// - treasury box row: value 1 its id (the list's sort key), value 2 the capacity, value 3 the
//   cost, its two descriptions the texts;
// - a character's kingdom entry (its "KingdomCharaParam" record): value 2 the order, value 38
//   the skill id, value 39 the people mark, value 40 the value after the skill id, the twelve
//   flags its skills per rank (ministry, technology, magic, spirit), the attribute bits its mask;
//   the scripts' character info reads values 2 to 5 as {value A, name text 1, value B, name
//   text 2};
// - people skill (KINGDOM_PEOPLE_SKILL_CFG), the resident's job record: the second hash its name
//   (talent) text id, the third its description's preset text id;
// - "CharaBase": value 2 the order value, value 6 the race id, value 7 the army kind;
// - facility (KINGDOM_FACILITY_INFO): the second hash its area, a row {condition, spot list id,
//   capacity}; spot list (KINGDOM_NPC_ACT_INFO): the second hash its area, a spot {name,
//   condition, attribute mask, weight (the 16-bit value)}.
#pragma once

#include <cstdint>

#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/kingdom/kingdom_npc_config.h"
#include "game/data/kingdom/kingdom_tables.h"

namespace vesk::kingdom {

// ---- Building config -------------------------------------------------------------------------
inline uint32_t NameTextId(const KingdomBuildingRecord& b) { return b.secondHash; }
inline uint8_t Type(const KingdomBuildingRecord& b) { return b.value3; }
inline uint8_t Function(const KingdomBuildingRecord& b) { return b.kind; }
inline uint8_t CastleLevelNeeded(const KingdomBuildingRecord& b) { return b.castleLevel; }
// Levels 1 to 4; 0 for another level.
inline uint32_t LevelCost(const KingdomBuildingRecord& b, uint32_t level) {
    return level >= 1 && level <= 4 ? static_cast<uint32_t>(b.values[2 * (level - 1)]) : 0;
}
inline uint32_t LevelPower(const KingdomBuildingRecord& b, uint32_t level) {
    return level >= 1 && level <= 4 ? static_cast<uint32_t>(b.values[2 * (level - 1) + 1]) : 0;
}
// A building whose cost for level 4 is 0 stops at level 3.
inline uint8_t MaxLevel(const KingdomBuildingRecord& b) { return LevelCost(b, 4) != 0 ? 4 : 3; }
inline bool UsableWithoutOpen02(const KingdomBuildingRecord& b) { return b.flag18 != 0; }
inline bool UsableWithoutOpenAll(const KingdomBuildingRecord& b) { return b.flag19 != 0; }
inline uint32_t IconPresetId(const KingdomBuildingRecord& b) { return b.hashes[0]; }
inline uint32_t SelEffectId(const KingdomBuildingRecord& b) { return b.hashes[1]; }
inline uint32_t SkillId(const KingdomBuildingRecord& b) { return b.peopleSkillId; }

// ---- Ability config --------------------------------------------------------------------------
inline uint32_t LearnedFlag(const KingdomAbilityRecord& a) { return a.hash2; }
inline uint32_t NameTextId(const KingdomAbilityRecord& a) { return a.hash3; }
inline int32_t EffectValue(const KingdomAbilityRecord& a) { return a.value4; }
inline uint32_t DevParam(const KingdomAbilityRecord& a) { return static_cast<uint32_t>(a.value5); }
inline uint32_t DevPower(const KingdomAbilityRecord& a) { return static_cast<uint32_t>(a.value6); }
inline uint32_t KgCost(const KingdomAbilityRecord& a) { return static_cast<uint32_t>(a.value7); }
inline uint32_t KingdomPower(const KingdomAbilityRecord& a) { return static_cast<uint32_t>(a.value8); }

// ---- Treasury box ----------------------------------------------------------------------------
inline uint32_t BoxCapacity(const KingdomBoxRecord& r) { return static_cast<uint32_t>(r.values[1]); }
inline uint32_t BoxCost(const KingdomBoxRecord& r) { return static_cast<uint32_t>(r.values[2]); }

// ---- A character's kingdom entry -------------------------------------------------------------
inline const CraftParamRecord* Entry(const CHARA_PARAM_INFO* p) {
    return p != nullptr ? p->kingdomCraftParams : nullptr;
}
// The entry exists and carries the people mark.
inline const CraftParamRecord* PeopleEntry(const CHARA_PARAM_INFO* p) {
    const CraftParamRecord* e = Entry(p);
    return e != nullptr && e->flag39 != 0 ? e : nullptr;
}
inline bool HasArmyData(const CHARA_PARAM_INFO* p) { return p != nullptr && p->armyBattleParams != nullptr; }
inline uint32_t SkillId(const CraftParamRecord& e) { return e.value38; }
inline uint32_t SecondValue(const CraftParamRecord& e) { return static_cast<uint32_t>(e.value40); }
inline uint32_t Order(const CraftParamRecord& e) { return static_cast<uint32_t>(e.valueB); }
inline uint32_t AttributeMask(const CraftParamRecord& e) { return e.attributeBits; }
inline uint32_t InfoValueA(const CraftParamRecord& e) { return static_cast<uint32_t>(e.valueB); }
inline uint32_t InfoNameText1(const CraftParamRecord& e) { return static_cast<uint32_t>(e.valueC); }
inline uint32_t InfoValueB(const CraftParamRecord& e) { return static_cast<uint32_t>(e.valueD); }
inline uint32_t InfoNameText2(const CraftParamRecord& e) { return static_cast<uint32_t>(e.valueE); }
inline uint32_t NameTextId(const KingdomPeopleSkillRecord& s) { return s.hash2; }
inline uint32_t PresetTextId(const KingdomPeopleSkillRecord& s) { return s.hash3; }
// Skill byte `k` (0 ministry, 1 technology, 2 magic, 3 spirit) of a rank 0-2.
inline bool HasSkill(const CraftParamRecord& e, uint32_t rank, uint32_t k) {
    return rank < 3 && k < 4 && e.flags[rank * 4 + k] != 0;
}
// The development power for skill index 0..3 at a rank; 0 for a rank of 3 or more.
inline uint16_t SkillPower(const CraftParamRecord* e, uint32_t skillIndex, uint32_t rank) {
    return static_cast<uint16_t>(GDSKingdomCharaParam::GetCraftParam(e, skillIndex, rank));
}

// ---- Character base --------------------------------------------------------------------------
inline uint16_t OrderValue(const CHARA_BASE_INFO& b) { return b.value2; }
inline uint8_t ArmyKind(const CHARA_BASE_INFO& b) { return b.value7; }
inline uint8_t RaceId(const CHARA_BASE_INFO& b) { return b.value6; }

// ---- Kingdom map -----------------------------------------------------------------------------
inline uint32_t AreaId(const KingdomFacilityRecord& r) { return r.hash2; }
inline uint32_t SpotListId(const KingdomFacilityData& d) { return d.hash; }
inline int32_t Capacity(const KingdomFacilityData& d) { return d.value; }
inline uint32_t AreaId(const KingdomNpcActRecord& r) { return r.hash2; }
inline uint32_t Weight(const KingdomNpcActFile& f) { return f.value16; }
inline uint32_t Mask(const KingdomNpcActFile& f) { return f.attributeBits; }
// A spot fits a character when its mask is 0 or all its bits are the character's.
inline bool Fits(const KingdomNpcActFile& f, uint32_t characterMask) {
    return (Mask(f) & characterMask) == Mask(f);
}

}  // namespace vesk::kingdom
