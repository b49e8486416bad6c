// The battle character data: 256 slots, each the fighting copy of one character (its stats
// summed from its status or interpolated from its parameter row, hit and magic points, level,
// skill and dodiv slots with their timers, its passive list summed into three stat layers and
// totals, weapon records, AI tuning). A record is named by a slot handle (slot 0-255 in the low
// 16 bits, the table's creation generation above it) and stores its whole handle: a lookup holds
// only while the two are equal, so a deleted record's handle stays stale after its slot is taken
// again, and every operation on another handle does nothing. The table is a world service: made
// by the game-systems setup, every slot cleared when a field scene ends, published only while it
// exists. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/commands/btl_cmd_queries.h"
#include "game/save/access/passive_effects.h"
#include "game/save/play_handles.h"
#include "game/system/slot_handle.h"

namespace vesk {

inline constexpr uint32_t kBtlStatCount = 25;
inline constexpr uint32_t kBtlSkillSlotCount = 4;
inline constexpr uint32_t kBtlPassiveEntryCount = 32;

struct BtlCmdRecord;
struct PassiveSkillRecord;

// The battle's two flag words: the battle's own (bit 3 no weapon charge, bit 4 no damage) and the
// one scripts set (bit 8 the AI's "phase" tuning row, bit 10 no drops, bit 12 no weapon charge).
inline constexpr uint32_t kBattleFlagNoWeaponCharge = 0x08;
inline constexpr uint32_t kBattleFlagNoDamage = 0x10;
inline constexpr uint32_t kScriptFlagAiPhase = 0x100;
inline constexpr uint32_t kScriptFlagNoDrops = 0x400;
inline constexpr uint32_t kScriptFlagNoWeaponCharge = 0x1000;
// The words themselves live for the process (0 at start); the accessors hand them out.
extern uint32_t BattleFlagWord;
extern uint32_t ScriptFlagWord;
uint32_t& GetBattleFlagWord();
uint32_t& GetScriptFlagWord();

// What a new slot is made from: a character status (none: 0), else a parameter row and level;
// the use-bonus flag points the slot at the party bonus record.
struct BTL_CHARA_CREATE_INFO {
    CharaHandle status;
    uint32_t paramId = 0;
    uint8_t level = 1;
    uint8_t useBonus = 0;
};

// The effect resources a character's commands loaded (ids, each listed once).
struct BTL_RESOURCE_LIST {
    static constexpr uint32_t kCapacity = 128;
    uint32_t ids[kCapacity] = {};
    uint16_t count = 0;
};

// A skill slot: its command (null when empty), the technic it came from, the command's cooldown
// and the skill's level.
struct BTL_SKILL_SLOT {
    const BtlCmdRecord* cmd = nullptr;
    uint32_t cmdId = 0;
    uint32_t skillId = 0;
    float cooldown = 0.0f;
    uint8_t level = 0;
};
// A dodiv slot: its command, technic, recharge interval, filled byte and charge maximum.
struct BTL_DODIV_SLOT {
    const BtlCmdRecord* cmd = nullptr;
    uint32_t cmdId = 0;
    uint32_t skillId = 0;
    float interval = 0.0f;
    uint8_t valid = 0;
    uint8_t maxCharges = 0;
};
// The running state of a skill or dodiv slot; a refresh keeps it while the slot keeps its command.
struct BTL_SKILL_STATE {
    float timer = 0.0f;
    uint32_t cmdId = 0;
    uint32_t skillId = 0;
    uint8_t charges = 0;
};

// One passive of the character's list: its id, where it came from and its row (null: empty).
enum BtlPassiveSource : uint32_t { kBtlPassiveOwn = 1, kBtlPassiveEquip = 2, kBtlPassiveGranted = 4 };
struct BTL_PASSIVE_ENTRY {
    uint32_t passiveId = 0;
    uint32_t source = 0;
    const PassiveSkillRecord* row = nullptr;
};

// The sums of the passive list that the battle rules read as plain fields (rates start at 1.0).
struct BTL_PASSIVE_TOTALS {
    // What a nice ball picked up restores, percent of the maximum HP and MP (effect kinds 1 and 5
    // under condition 24).
    float regeneHp = 0.0f;
    float regeneMp = 0.0f;
    float mpRecoverRate[2] = {1.0f, 1.0f};  // recovery kinds 2-4 and 5-7
    float healRate = 1.0f;
    float mpGainRate = 1.0f;
    float weaponChargeBonus = 0.0f;  // percent
    float bonusRate = 0.0f;  // percent
    uint8_t extraFlag = 0;
    int32_t extraValues[2] = {};
    uint32_t mpOnDamage = 0;
    int32_t kind4[2] = {};
    int32_t sixWay[6] = {};
    float kind65Rate = 1.0f;
    float generalRate = 1.0f;
    float kind71 = 0.0f;
    int32_t countValue = 0;
    float bonusRecordRate = 1.0f;
    float kind72 = 0.0f;
    // The last stand (effect kind 69): a lethal blow leaves the character at 1 HP while its HP
    // is above this share of its maximum.
    uint8_t lastStandFlag = 0;
    float lastStandRate = 0.0f;
    uint8_t kind79Flag = 0;
    int32_t partySupport[5] = {};
    uint8_t aiNear = 0;
    uint8_t aiFar = 0;
    uint8_t aiAir = 0;
    uint8_t aiTuningOff = 0;
};

// The attack data of one of the two first equipment slots.
struct BTL_WEAPON_INFO {
    int32_t attack = 0;
    int32_t second = 0;
    float rate = 1.0f;
    uint8_t element = 6;  // none
    uint8_t secondCode = 8;  // none
    uint8_t ailmentChance = 0;
    uint8_t flag = 0;
};

// The AI tuning block: a word and 15 signed bytes, -1 while unset.
struct BTL_AI_TUNING {
    int32_t word = 0;
    int8_t bytes[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// What the party's bonus record adds to a member that uses it: the passive totals' bonus values
// and the resistances of elements 1-5 and ailment categories 0-7.
struct BTL_BONUS_RECORD {
    int32_t mpGain = 0;
    int32_t general = 0;
    int8_t count = 0;
    int32_t rate = 0;
    int32_t elementResist[6] = {};
    int32_t ailmentResist[8] = {};
    int32_t attrFlags = 0;  // target attribute bits its attribute bonus applies to
    float attrBonus = 0.0f;
};
// The party bonus record a slot created with the use-bonus flag points at.
BTL_BONUS_RECORD& GetBtlPartyBonusRecord();


class CBtlCharaDataTable;

struct BtlCharaData {
    SlotHandle handle;  // the record's own handle; 0 while the slot is free
    uint32_t maxHp = 0;
    uint32_t maxMp = 0;
    uint32_t curHp = 0;  // never below 0, at most maxHp
    float curMp = 0.0f;  // fractional, at most maxMp
    uint32_t paramHash = 0;
    uint32_t statusSlotId = 0;  // the running status, 0 for none
    uint32_t addStatusSlot = 0;  // its record in the added-status table, 0 for none
    int32_t expBonus = 0;  // the member's own experience bonus, percent
    // What an enemy gives when defeated: experience shared out to the party, and the money its
    // drop is worth.
    uint32_t expReward = 0;
    uint32_t dropReward = 0;
    int32_t partyBonus[4] = {};  // what the member adds to party bonus values 0, 3, 4 and 7
    float weaponRecast = 0.0f;  // the weapon-change recast timer
    CharaHandle statusHandle;  // the character whose status the slot mirrors (none: 0)
    uint8_t level = 1;
    float guardRate = 1.0f;  // the character's own factor on the guard's damage rate
    // The base stats (the sums of the status's four layers) and the three layers the battle lays
    // over them: passive additions, passive rates and status rates. For stats 2-6 the rates are
    // percent (100 = none); for the others every layer adds.
    int32_t stats[kBtlStatCount] = {};
    int32_t passiveAdd[kBtlStatCount] = {};
    int32_t passiveRate[kBtlStatCount] = {0, 0, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t statusLayer[kBtlStatCount] = {0, 0, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Level and experience, the parameter row's attribute flags.
    uint32_t nextExp = 0;
    uint32_t curExp = 0;
    int32_t attrFlags = 0;
    // The skill and dodiv slots with their running states.
    BTL_SKILL_SLOT skill[kBtlSkillSlotCount];
    BTL_SKILL_STATE skillState[kBtlSkillSlotCount];
    BTL_DODIV_SLOT dodiv[kBtlSkillSlotCount];
    BTL_SKILL_STATE dodivState[kBtlSkillSlotCount];
    float dodivAuxTimer = 0.0f;
    // The passive list (own from 0, equipment after them, granted 24-30, temporary 31) and its
    // sums; what the status layer pass saw of the support (31) and meal (32) statuses.
    BTL_PASSIVE_ENTRY passive[kBtlPassiveEntryCount];
    BTL_PASSIVE_TOTALS totals;
    uint8_t statusPassiveOn = 0;
    uint8_t mealPassiveOn = 0;
    BTL_WEAPON_INFO weapon[2];
    uint8_t weaponChargeUsed = 0;
    // The seconds the support passive "passive_3000" still runs (0: not running).
    float passive3000Timer = 0.0f;
    BTL_AI_TUNING aiTuning;
    const BTL_BONUS_RECORD* bonusRecord = nullptr;
    // The effect resources loaded for the character's commands, each at most once; released when
    // the slot is deleted.
    BTL_RESOURCE_LIST resList;
    BTL_CMD_PERMISSIONS cmdPermissions;  // which commands and input kinds it may use
    // A blow changed its points: the byte is raised with a short hold (the timer, counted down
    // each battle frame); once the hold has run out the party's status panels are redrawn and the
    // byte cleared, so a flurry of hits redraws them once.
    float noticeTimer = 0.0f;
    uint8_t notice = 0;
};
inline constexpr float kBtlCharaNoticeHold = 0.25f;

// Resets a record to its free state: stored handle 0 (so no handle names it), both weapon records with
// rate 1, element 6 and second code 8 (none), the AI tuning block's bytes unset, no bonus record,
// and every other field at its default. The table writes this state when it releases, allocates
// and clears records.
void ResetBtlCharaDataRecord(BtlCharaData& data);
// The notice byte of the record the handle names (by GetBtlCharaData's rule) back to 0; nothing
// for a null handle or one that names no record.
void ClearBtlCharaNoticeFlag(CBtlCharaDataTable& table, const uint32_t* handle);
// The share of its hit points the record holds (current over maximum, as floats); 1.0 for a
// record without a maximum.
float GetBtlCharaDataRatio(const BtlCharaData& data);

// Effective stats 2-6 (attack 2-4, defence 5-6): (base + add) x rate x status rate / 10000,
// multiplied in 64 bits and truncated, clamped to the 32-bit range; 0 for another stat.
int32_t CalcBtlCharaStatScaled(const BtlCharaData& data, uint32_t stat);
// The values a hit a script registers takes from its attacker: the attack rate and element of the
// attacker's first weapon; the defaults (rate 1.0, no element) for a slot without a record.
struct BTL_CHARA_HIT_VALUES {
    float rate = 1.0f;
    uint8_t element = 6;
};
bool GetBtlCharaHitValues(const CBtlCharaDataTable& table, BTL_CHARA_HIT_VALUES& out, uint32_t hitName,
                          uint32_t dataHandle);
inline int32_t CalcBtlCharaStat2(const BtlCharaData& data) { return CalcBtlCharaStatScaled(data, 2); }
inline int32_t CalcBtlCharaStat3(const BtlCharaData& data) { return CalcBtlCharaStatScaled(data, 3); }
inline int32_t CalcBtlCharaStat4(const BtlCharaData& data) { return CalcBtlCharaStatScaled(data, 4); }
inline int32_t CalcBtlCharaStat5(const BtlCharaData& data) { return CalcBtlCharaStatScaled(data, 5); }
inline int32_t CalcBtlCharaStat6(const BtlCharaData& data) { return CalcBtlCharaStatScaled(data, 6); }
// Stat 8: base + add + rate.
int32_t CalcBtlCharaStat8(const BtlCharaData& data);
// Stat 9 plus an extra: base + add + rate + status layer + extra.
int32_t CalcBtlCharaStat9Plus(const BtlCharaData& data, int32_t extra);
// Stat 10 with the slot's bonus: base + add + rate + status layer + bonus.
int32_t CalcBtlCharaStat10WithBonus(const BtlCharaData& data, int32_t bonus);
// Element resistance 0-5 (stat 11 + element): base + every layer (+ the bonus record's value for
// elements 1-5), at most 100; 0 for another.
int32_t CalcBtlCharaElementResist(const BtlCharaData& data, uint32_t element);
inline int32_t GetElementResist(const BtlCharaData& data, uint32_t element) {
    return CalcBtlCharaElementResist(data, element);
}
// Status-ailment resistance of category 0-7 (stat 17 + category), the same sum with the bonus
// record's value for the category, at most 100; 0 for another category.
int32_t GetAilmentResist(const BtlCharaData& data, uint32_t category);
// The effective value of any stat 0-24 by its row's rule: 0-1 the base; 2-6 scaled; 7 and 8
// base + add + rate; 9 and 10 every layer; 11-16 and 17-24 the resistances. 0 above 24.
int32_t GetEffectiveStat(const BtlCharaData& data, uint32_t stat);

class CBtlCharaDataTable {
public:
    static constexpr uint32_t kSlotCount = 256;

    // Every slot cleared (their added-status records freed): no slot is valid.
    void Clear();
    // The record a handle names, or null: handle 0, a slot of 256 and above, or a slot whose
    // stored handle differs (free, or taken again since).
    BtlCharaData* GetBtlCharaData(uint32_t handle);
    const BtlCharaData* GetBtlCharaData(uint32_t handle) const;
    // Makes the slot of `handle` mirror the character under exactly that handle and fills it
    // from its status, with a record of the published added-status table of its own (the slot's
    // earlier one freed) holding the statuses the status saved; false for handle 0, a slot out of
    // range or a character that does not resolve. Creation goes through it with a fresh handle;
    // a caller that must name the record in advance may give its own.
    bool BindBtlCharaData(uint32_t handle, CharaHandle chara);
    // The handle of the first free slot (from slot 0) bound to the character; 0 when every slot
    // is in use or the character does not resolve.
    uint32_t CreateBtlCharaData(CharaHandle chara);
    // The slot cleared and its added-status record freed; nothing for an id that names no slot.
    void ReleaseBtlCharaData(uint32_t id);
    // The slot's points written back into its character's status, then the slot refilled from it
    // (new maxima, the points kept within them): a refresh that loses no damage.
    void RefreshBtlCharaData(uint32_t id);
    // The slot's hit and magic points back into its character's status, and its persisting added
    // statuses into the status's saved list (while the slot has a record).
    void WriteBackBtlCharaData(uint32_t id);
    // The slot refilled from its character's status (stats of at least 1, current points,
    // parameter, level, experience and rewards), its skill and dodiv slots (running cooldowns and
    // charges kept for the same command), the passive list and sums, the AI tuning block and the
    // weapon records.
    void SetupBtlCharaData(uint32_t id);
    // The conditional passive rates summed again (layer B; see btl_passives.h).
    void RecalcBtlCharaPassives(uint32_t id);
    // Experience for the slot's character (the playable characters' rule); true when its level
    // rose, which sets the slot up again at full HP and MP.
    bool AddBtlCharaExp(uint32_t id, uint32_t amount);
    // The status's level set (experience from 0) and the slot set up again when it changed.
    bool SetBtlCharaLevel(uint32_t id, uint8_t level);
    // Enhancement counter `which` (0-5) raised; when it rose, the maximum HP and stats 2-6 are read
    // again from the status (MP and the other stats stay).
    void ApplyStatEnhance(uint32_t id, uint32_t which);

    // ---- Creation from a status or a parameter row, deletion and saving under their own names.
    // The first free slot made from the info: a status-based set-up, or for info without a status
    // the parameter row interpolated at the level; 0 when the table is full or the status does
    // not resolve.
    uint32_t AllocBtlCharaData(const BTL_CHARA_CREATE_INFO& info);
    // The stats interpolated from the parameter row between its level-1 and level-99 values (0
    // without a row), full HP and MP, then the passive sums; false for an invalid id.
    bool SetupBtlCharaDataFromParam(uint32_t id);
    void DeleteBtlCharaData(uint32_t id) { ReleaseBtlCharaData(id); }
    void ClearBtlCharaDataAll() { Clear(); }
    void SaveBtlCharaDataToStatus(uint32_t id) { WriteBackBtlCharaData(id); }

    // ---- HP and MP. The rates are passive totals; a change of either re-sums the conditional
    // passive rates. DamageHp and ConsumeMp do nothing while the battle's no-damage flag is set.
    void SetBtlCharaHp(uint32_t id, uint32_t hp);
    void SetMp(uint32_t id, float mp);
    uint32_t AddHp(uint32_t id, uint32_t amount, bool noRate, bool fixed);
    float AddBtlCharaMp(uint32_t id, float amount, bool noRate);
    void RecoverMp(uint32_t id, float amount, uint32_t kind);
    void DamageHp(uint32_t id, uint32_t amount, bool noMpGain);
    void ConsumeMp(uint32_t id, float cost);
    void ConsumeMpAlways(uint32_t id, float cost);
    void FillHp(uint32_t id);
    void FillMp(uint32_t id);

    // ---- Skill cooldowns and dodiv charges (slots 0-3; other slots or ids give -1, 0 or null).
    void UpdateSkillTimers(uint32_t id, float dt);
    void StartSkillCooldown(uint32_t id, uint32_t slot);
    float GetSkillCooldown(uint32_t id, uint32_t slot) const;
    float GetDodivTimer(uint32_t id, uint32_t slot) const;
    uint32_t GetDodivCharges(uint32_t id, uint32_t slot) const;
    void UseDodivCharge(uint32_t id, uint32_t slot);
    void ResetDodivCharges(uint32_t id, uint32_t slot);
    void FillDodivCharges(uint32_t id, uint32_t slot);
    void SetDodivCharges(uint32_t id, uint32_t slot, uint32_t n);
    const BTL_SKILL_SLOT* GetSkillSlot(uint32_t id, uint32_t slot) const;
    const BTL_DODIV_SLOT* GetDodivSlot(uint32_t id, uint32_t slot) const;

    // ---- Others: a value scaled by the bonus-rate total (truncated), the added-status record
    // and the AI tuning block (0 / null for an invalid id).
    int32_t ScaleByBonusRate(uint32_t id, int32_t value) const;
    uint32_t GetAddStatusSlot(uint32_t id) const;
    const BTL_AI_TUNING* GetAiTuning(uint32_t id) const;
    // The slot's effect resource list (null for an invalid id); adding loads the resource once
    // and lists it, false for an invalid id, id 0 or a full list (an id already listed: true).
    const BTL_RESOURCE_LIST* GetResourceList(uint32_t id) const;
    bool AddBtlCharaResource(uint32_t id, uint32_t effectId);

    BtlCharaData m_slots[kSlotCount];
    // The generation of the last created handle; each creation takes the next one (0 skipped),
    // and a clear keeps it, so no handle of an earlier record names a later one.
    uint16_t m_generation = 0;
};

// The published table, or null while the world services do not hold one.
CBtlCharaDataTable* GetBtlCharaDataTable();
// The battle command a skill (technique) gives, 0 without the technique or its table.
uint32_t TechnicCommandOf(uint32_t skillId);
// Publishes a table (null: none) and returns the previous one. For the service and tests.
CBtlCharaDataTable* SetBtlCharaDataTable(CBtlCharaDataTable* table);

}  // namespace vesk
