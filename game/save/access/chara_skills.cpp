// Skills and techniques over the skill learning table, the character status and the flags.
#include "game/save/access/chara_skills.h"

#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_notices.h"

namespace vesk {
namespace chara_skills_detail {

// Finds a character's skill and technique records in the skill learning table and reads or changes
// their state, which is held in global flags and in the skill slots of the character's status. For
// skills, a handle leads to the status entry, its parameter id to a run of records, and each
// record names the flags that say whether it is learnt and at what level. Techniques are looked up
// by parameter id and technique id, and several can share one integer flag, a bit each. Learning
// writes flags and may fill a slot; slot validation later empties slots whose skill is not in the
// run or not learnt.
const GDSCharaSkillLearn* SkillTable() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSCharaSkillLearn* table =
        root != nullptr ? root->GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// A character's run of skill records: the table, the run and the status entry.
struct SkillRun {
    const GDSCharaSkillLearn* table = nullptr;
    const SkillLearnInfoRecord* info = nullptr;
    // Points into the character's own status, so slot changes made through it take effect
    // directly.
    VS_CHARA_STATUS_P* entry = nullptr;

    // Record i of the run; null past it (and past the list).
    const SkillLearnCfgRecord* At(uint32_t i) const { return table->GetSkillLearnCfg(*info, i); }
    // Searches in order and returns the first match. Call it only after FindRun has succeeded,
    // since table and info are used without a test.
    const SkillLearnCfgRecord* Find(uint32_t skillId) const {
        for (uint32_t i = 0; i < info->count; ++i) {
            const SkillLearnCfgRecord* cfg = At(i);
            if (cfg == nullptr) break;
            if (static_cast<uint32_t>(cfg->skillId) == skillId) return cfg;
        }
        return nullptr;
    }
};

// False when the handle, its parameter id, the table or the run is missing.
bool FindRun(CharaHandle handle, SkillRun& run) {
    const CharaListEntry* slot = GetCharaStatus(handle);
    if (slot == nullptr) return false;
    run.entry = slot->status;
    // The run belongs to the parameter id, not to the handle, so an id of 0 means there is nothing
    // to look up.
    const uint32_t paramId = run.entry->param_id_crc.value;
    run.table = SkillTable();
    run.info = run.table != nullptr && paramId != 0 ? run.table->FindCharaSkillLearnRecord(paramId) : nullptr;
    // On failure the entry may already be set while the run is null, so callers must go by the
    // result and not by single fields.
    return run.info != nullptr;
}

// The learn id (the id of the learnt and new flags) of a skill record.
uint32_t LearnId(const SkillLearnCfgRecord& cfg) {
    return static_cast<uint32_t>(cfg.flagId);
}
uint32_t ByteFlagId(const SkillLearnCfgRecord& cfg) {
    // An id of 0 means the skill has no level flag; the callers test for that before using it.
    return static_cast<uint32_t>(cfg.value5);
}
int8_t Level(const SkillLearnCfgRecord& cfg) {
    // The signed reading matters: a stored 255 becomes -1, and LearnSkillsByLevel takes a negative
    // level to mean that the record's condition decides.
    return static_cast<int8_t>(cfg.value4);
}
bool AutoSlot(const SkillLearnCfgRecord& cfg) {
    return cfg.value6;
}
bool Notifies(const SkillLearnCfgRecord& cfg) {
    return cfg.value7;
}
// A skill the player is told of on learning is one the skill list shows; a record may keep an
// inner skill out of both (the flag is set when the file leaves it out).
bool Listed(const SkillLearnCfgRecord& cfg) {
    return Notifies(cfg);
}

bool IsLearnt(const SkillLearnCfgRecord& cfg) {
    const uint32_t id = LearnId(cfg);
    return GetGlobalSkillLearnFlag(&id);
}

// Learnt and new flags, the byte flag to 1, and an auto-slot skill into the first empty slot.
void Learn(CharaHandle handle, const SkillLearnCfgRecord& cfg) {
    // Callers test IsLearnt first. Running this again would mark the skill as new, put its level
    // back to 1 and could place it in a second slot.
    const uint32_t id = LearnId(cfg);
    SetGlobalSkillLearnFlag(&id);
    SetGlobalSkillNewFlag(&id);
    const uint32_t byteFlag = ByteFlagId(cfg);
    // This is the flag GetCharaSkillLevel reads, so a freshly learnt skill that has one starts at
    // level 1.
    if (byteFlag != 0) SetGlobalByteFlag(&byteFlag, 1);
    if (!AutoSlot(cfg)) return;
    const CharaListEntry* slot = GetCharaStatus(handle);
    if (slot == nullptr) return;
    // Without an empty slot the skill stays learnt but is not placed; no slot in use is
    // overwritten.
    for (varo::hash32& skill : slot->status->skill_id_list) {
        if (skill.value == 0) {
            skill = varo::hash32(static_cast<uint32_t>(cfg.skillId));
            return;
        }
    }
}

// Technique fields.
uint32_t LearntFlagId(const DodivLearnCfgRecord& cfg) {
    // Names an integer flag and not a single on/off flag; the technique's own bit in it comes from
    // BitIndex.
    return static_cast<uint32_t>(cfg.flagId);
}
uint32_t LevelFlagId(const DodivLearnCfgRecord& cfg) {
    return static_cast<uint32_t>(cfg.values4[0]);
}
uint32_t LinkedId(const DodivLearnCfgRecord& cfg) {
    return static_cast<uint32_t>(cfg.values4[1]);
}
uint32_t BitIndex(const DodivLearnCfgRecord& cfg) {
    // The remainder keeps the shift within a 32-bit flag word: 35 gives bit 3.
    return cfg.value3 % 32u;
}

}  // namespace chara_skills_detail

using chara_skills_detail::SkillRun;

bool IsSkillLearnConditionMet(const uint32_t& fieldMagicId) {
    const GDSCharaSkillLearn* table = chara_skills_detail::SkillTable();
    const FieldMagicRecord* magic = table != nullptr ? table->FindFieldMagic(fieldMagicId) : nullptr;
    // False covers both an unknown id and a condition that is not met; the caller cannot tell them
    // apart.
    return magic != nullptr && EvaluateCondition(magic->condition);
}

// Goes through the whole run and learns every record that now qualifies, writing the first four
// skill ids to out and their notice marks to notify. The result tells whether anything was written
// to out, so with a null out skills are still learnt but the answer is false.
bool LearnSkillsByLevel(CharaHandle handle, uint32_t* out, uint8_t* notify) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (!FindRun(handle, run)) return false;
    uint32_t listed = 0;
    for (uint32_t i = 0; i < run.info->count; ++i) {
        const SkillLearnCfgRecord* cfg = run.At(i);
        if (cfg == nullptr) break;
        // Passing over learnt skills protects their level flag and keeps them from being reported
        // again.
        if (IsLearnt(*cfg)) continue;
        const int8_t level = Level(*cfg);
        // A level of 0 or more is compared with the low byte of nowLv: level 12 applies from 12
        // upwards, and level 0 applies at once. Negative levels leave the choice to the condition.
        const bool applies = level >= 0 ? (run.entry->nowLv & 0xFFu) >= static_cast<uint32_t>(level)
                                        : EvaluateCondition(cfg->condition);
        if (!applies) continue;
        Learn(handle, *cfg);
        // The cap limits the report only; a fifth skill is learnt without being listed. out and
        // notify need room for four entries.
        if (out != nullptr && listed < 4) {
            out[listed] = static_cast<uint32_t>(cfg->skillId);
            if (notify != nullptr) notify[listed] = Notifies(*cfg) ? 1 : 0;
            ++listed;
        }
    }
    return listed > 0;
}

void NotifyLearntSkills(CharaHandle handle) {
    // Zeroed so that entries LearnSkillsByLevel did not fill are skipped in the loop below.
    uint32_t skills[4] = {};
    uint8_t notify[4] = {};
    if (!LearnSkillsByLevel(handle, skills, notify)) return;
    const CharaListEntry* slot = GetCharaStatus(handle);
    const uint32_t paramId = slot != nullptr ? slot->status->param_id_crc.value : 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if (skills[i] != 0 && notify[i] != 0) PushPlayInfoMessage(kInfoMessageSkillLearnt, paramId, skills[i]);
    }
}

// Learns one skill directly, without looking at its level or condition. True means the skill
// belongs to the character's run, also when it was learnt before; in that case nothing is changed.
bool LearnCharaSkill(CharaHandle handle, uint32_t skillId) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (!FindRun(handle, run)) return false;
    const SkillLearnCfgRecord* cfg = run.Find(skillId);
    if (cfg == nullptr) return false;
    if (!IsLearnt(*cfg)) Learn(handle, *cfg);
    return true;
}

uint8_t GetCharaSkillLevel(CharaHandle handle, uint32_t skillId) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (!FindRun(handle, run)) return 0;
    const SkillLearnCfgRecord* cfg = run.Find(skillId);
    const uint32_t byteFlag = cfg != nullptr ? ByteFlagId(*cfg) : 0;
    // 0 stands for no run, no such skill or no level flag, as well as for a flag that is 0.
    return byteFlag != 0 ? GetGlobalByteFlag(&byteFlag) : 0;
}

// Empties each slot whose skill is not in the character's run or not learnt, and returns false if
// it emptied at least one. Without a run nothing can be judged, so the slots stay as they are and
// the answer is true.
bool ValidateCharaSkillSlots(const CharaHandle& handle) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (!FindRun(handle, run)) return true;
    bool kept = true;
    for (varo::hash32& skill : run.entry->skill_id_list) {
        if (skill.value == 0) continue;
        const SkillLearnCfgRecord* cfg = run.Find(skill.value);
        if (cfg != nullptr && IsLearnt(*cfg)) continue;
        skill = varo::hash32(0u);
        kept = false;
    }
    return kept;
}

// Answers true unless a record of the run speaks against it: the first skill whose battle technic
// has technicValue as its second key decides. No run, no technic table or no matching skill all
// count as learnt.
bool IsCharaTechnicLearned(CharaHandle handle, uint32_t technicValue) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (!FindRun(handle, run)) return true;
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    for (uint32_t i = 0; i < run.info->count; ++i) {
        const SkillLearnCfgRecord* cfg = run.At(i);
        if (cfg == nullptr) break;
        if (cfg->skillId == 0) continue;
        const TechnicRecord* technic = technics != nullptr ? technics->FindBattleTechnicRecord(static_cast<uint32_t>(cfg->skillId)) : nullptr;
        if (technic == nullptr || technic->secondKey != technicValue) continue;
        // A record without a learn id has nothing to unlock and counts as learnt.
        return LearnId(*cfg) == 0 || IsLearnt(*cfg);
    }
    return true;
}

const DodivLearnCfgRecord* FindCharaSkillLearnEntry(CharaHandle handle, const uint32_t& techniqueId) {
    const CharaListEntry* slot = GetCharaStatus(handle);
    const GDSCharaSkillLearn* table = chara_skills_detail::SkillTable();
    if (slot == nullptr || table == nullptr) return nullptr;
    const uint32_t paramId = slot->status->param_id_crc.value;
    // Only a pair of two zeros is turned away here; a single zero still goes to the table lookup.
    if (paramId == 0 && techniqueId == 0) return nullptr;
    return table->FindDodivLearnCfg(paramId, techniqueId);
}

uint8_t GetCharaDodivLevel(CharaHandle handle, uint32_t techniqueId) {
    const DodivLearnCfgRecord* cfg = FindCharaSkillLearnEntry(handle, techniqueId);
    const uint32_t levelFlag = cfg != nullptr ? chara_skills_detail::LevelFlagId(*cfg) : 0;
    return levelFlag != 0 ? GetGlobalByteFlag(&levelFlag) : 0;
}

uint32_t GetCharaDodivStyle(CharaHandle handle) {
    const CharaListEntry* slot = GetCharaStatus(handle);
    return slot != nullptr ? slot->status->dodiv_id.value : 0;
}

// Returns the technique's record only when it is learnt, and with sameStyle only when its group
// also matches the character's current style.
const DodivLearnCfgRecord* GetContentSkillOfChara(CharaHandle handle, const uint32_t& techniqueId, bool sameStyle) {
    using namespace chara_skills_detail;
    const DodivLearnCfgRecord* cfg = FindCharaSkillLearnEntry(handle, techniqueId);
    const GDSCharaSkillLearn* table = SkillTable();
    if (cfg == nullptr || table == nullptr) return nullptr;
    const DodivLearnInfoRecord* group = table->FindDodivLearnInfoOf(cfg);
    if (group == nullptr) return nullptr;
    // The style is compared with the tree hash of the group the record belongs to, so the group
    // has to be found first.
    if (sameStyle && group->treeHash != GetCharaDodivStyle(handle)) return nullptr;
    const uint32_t learntFlag = LearntFlagId(*cfg);
    const uint32_t bits = static_cast<uint32_t>(GetGlobalIntFlag(&learntFlag));
    // The shift binds tighter than the mask. With flag value 0x28, bit 3 gives 5 & 1 = 1 and
    // counts as learnt, while bit 4 gives 2 & 1 = 0. The cast to unsigned above keeps bit 31 from
    // acting as a sign.
    return (bits >> BitIndex(*cfg) & 1u) != 0 ? cfg : nullptr;
}

// Tries the six building techniques in order and stops at the first whose linked id equals id.
// With learntOnly that one must also be learnt and of the current style; if it is not, the answer
// is null and the later techniques are not tried.
const DodivLearnCfgRecord* FindBuildingDodivOfChara(CharaHandle handle, const uint32_t& id, bool learntOnly) {
    using varo::operator""_h;
    static constexpr uint32_t kBuildingTechniques[] = {"bld_012"_h, "bld_014"_h, "bld_022"_h,
                                                       "bld_024"_h, "bld_032"_h, "bld_034"_h};
    for (uint32_t technique : kBuildingTechniques) {
        const DodivLearnCfgRecord* cfg = FindCharaSkillLearnEntry(handle, technique);
        if (cfg == nullptr || chara_skills_detail::LinkedId(*cfg) != id) continue;
        return learntOnly ? GetContentSkillOfChara(handle, technique, true) : cfg;
    }
    return nullptr;
}

const DodivLearnCfgRecord* GetContentSkillOfCmd(CharaHandle handle, const uint32_t& cmdId, bool learntOnly) {
    // A command of 0 is stopped here, as it would otherwise match a technique whose linked id is
    // 0.
    return cmdId != 0 ? FindBuildingDodivOfChara(handle, cmdId, learntOnly) : nullptr;
}

uint32_t GetContentSkillReplacementCmd(const DodivLearnCfgRecord& skill) {
    return static_cast<uint32_t>(skill.values4[2]);
}

uint32_t ListLearntCharaSkills(CharaHandle handle, uint32_t* out, uint32_t capacity) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (out == nullptr || !FindRun(handle, run)) return 0;
    uint32_t count = 0;
    // Stops when out is full, so further learnt skills are left out; the result is the number of
    // ids written.
    for (uint32_t i = 0; i < run.info->count && count < capacity; ++i) {
        const SkillLearnCfgRecord* cfg = run.At(i);
        if (cfg == nullptr) break;
        if (Listed(*cfg) && IsLearnt(*cfg)) out[count++] = static_cast<uint32_t>(cfg->skillId);
    }
    return count;
}

uint32_t CountLearnableSkills(CharaHandle handle) {
    using namespace chara_skills_detail;
    SkillRun run;
    if (!FindRun(handle, run)) return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < run.info->count; ++i) {
        const SkillLearnCfgRecord* cfg = run.At(i);
        if (cfg == nullptr) break;
        // Uses the same test as ListLearntCharaSkills but no capacity, so the count is the room
        // that list needs to be complete.
        count += Listed(*cfg) && IsLearnt(*cfg) ? 1u : 0u;
    }
    return count;
}

}  // namespace vesk
