// Skills and techniques of characters. What a character has learnt is kept in global flags, not in
// its status entry: a learnt and a new flag per skill (by its learn id), a byte flag per skill or
// technique for its level, and one bit of a 32-bit flag per technique. The skill learning table
// gives each character a run of skill records (learnt by level or by condition) and runs of
// technique records per fighting style. Unresolvable handles, tables that are not loaded and ids
// of 0 give false, 0 or null. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

struct SkillLearnCfgRecord;
struct DodivLearnCfgRecord;

// The info message a learnt skill queues: (parameter id, skill id).
inline constexpr uint32_t kInfoMessageSkillLearnt = 3;

// Whether the field magic's condition holds (an absent condition holds); false without a record.
bool IsSkillLearnConditionMet(const uint32_t& fieldMagicId);
// Learns every skill of the character's run that applies (level reached, or for a negative level
// its condition holds): learnt and new flags, its byte flag to 1, and an auto-slot skill into the
// first empty skill slot. Up to four learnt skill ids (and their notify bytes) are listed; true
// when one was listed.
bool LearnSkillsByLevel(CharaHandle handle, uint32_t* out, uint8_t* notify);
// Learns by level and queues a message for each listed skill that notifies.
void NotifyLearntSkills(CharaHandle handle);
// The skill ids of the character's run that are listed (the record's listed flag, which also makes
// learning the skill announced) and whose learnt flag is set, in run order, at most `capacity` of
// them; the number written (0 without a run).
uint32_t ListLearntCharaSkills(CharaHandle handle, uint32_t* out, uint32_t capacity);
// How many listed skills of the character's run it has learnt (their learnt flag set), counted until
// the first record outside the table; 0 for an unresolvable handle or a character without a run.
uint32_t CountLearnableSkills(CharaHandle handle);
// Learns one skill of the character's run without testing level or condition; true when it is
// (now) learnt, false when the run has no record of it.
bool LearnCharaSkill(CharaHandle handle, uint32_t skillId);
// The skill's level: the value of its byte flag (0 when it has none or the run has no record of
// it).
uint8_t GetCharaSkillLevel(CharaHandle handle, uint32_t skillId);
// Empties every skill slot whose skill is not learnt (or not in the character's run); true when
// every occupied slot was kept, and for a character without a run.
bool ValidateCharaSkillSlots(const CharaHandle& handle);
// Whether the character has learnt the technique whose "BattleTechnic" record's second value is
// `technicValue`: the first skill of its learn list naming such a record decides (learnt flag,
// or true without a learn id). True when nothing decides (an unresolvable handle, no parameter
// id, no list, no match).
bool IsCharaTechnicLearned(CharaHandle handle, uint32_t technicValue);

// The character's technique record of a technique id, or null.
const DodivLearnCfgRecord* FindCharaSkillLearnEntry(CharaHandle handle, const uint32_t& techniqueId);
// The value of the technique's level flag (0 when it has none).
uint8_t GetCharaDodivLevel(CharaHandle handle, uint32_t techniqueId);
// The character's technique record when its bit is set in its learnt flag, else null; with
// `sameStyle`, also null when the technique belongs to another style than the character's.
const DodivLearnCfgRecord* GetContentSkillOfChara(CharaHandle handle, const uint32_t& techniqueId, bool sameStyle);
// The character's current fighting style id (0 for an unresolvable handle).
uint32_t GetCharaDodivStyle(CharaHandle handle);
// The first of the building techniques ("bld_012", "bld_014", "bld_022", "bld_024", "bld_032",
// "bld_034") that the character has and whose linked id is `id`: with `learntOnly` only when
// learnt in its own style; null when none.
const DodivLearnCfgRecord* FindBuildingDodivOfChara(CharaHandle handle, const uint32_t& id, bool learntOnly);
// The character's content skill of a battle command: its building technique linked to the command
// (as FindBuildingDodivOfChara), with `learntOnly` only when learnt in its own style.
const DodivLearnCfgRecord* GetContentSkillOfCmd(CharaHandle handle, const uint32_t& cmdId, bool learntOnly);
// The command a content skill puts in place of the command it is linked to (the technique
// record's sixth value; 0 names none).
uint32_t GetContentSkillReplacementCmd(const DodivLearnCfgRecord& skill);

}  // namespace vesk
