// The battle character data: 256 slots, each mirroring one character's battle state (hit and
// magic points, its running status, its bonuses) between the character status and the battle.
// Slot n (1-255) is valid only while its own number repeats n; slot 0 never is. The table is a
// world service: made by the game-systems setup, every slot cleared when a field scene ends,
// published only while it exists. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/access/passive_effects.h"
#include "game/save/play_handles.h"

namespace vesk {

inline constexpr uint32_t kBtlStatCount = 25;

struct BtlCharaData {
    uint16_t number = 0;  // repeats the slot's index while valid
    uint32_t maxHp = 0;
    uint32_t maxMp = 0;
    uint32_t hp = 0;
    float mp = 0.0f;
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
    CharaHandle chara;  // the character whose status the slot mirrors
    PassiveStatSums passives;  // the static passive effects of the worn pieces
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
};

// Effective stats 2-6 (attack 2-4, defence 5-6): (base + add) x rate x status rate / 10000,
// multiplied in 64 bits and truncated, clamped to the 32-bit range; 0 for another stat.
int32_t CalcBtlCharaStatScaled(const BtlCharaData& data, uint32_t stat);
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
// Element resistance 0-5 (stat 11 + element): base + every layer, at most 100; 0 for another.
int32_t CalcBtlCharaElementResist(const BtlCharaData& data, uint32_t element);
// Status-ailment resistance of category 0-7 (stat 17 + category), the same sum, at most 100; 0
// for another category.
int32_t GetAilmentResist(const BtlCharaData& data, uint32_t category);

class CBtlCharaDataTable {
public:
    static constexpr uint32_t kSlotCount = 256;

    // Every slot cleared (their added-status records freed): no slot is valid.
    void Clear();
    // The slot of a battle character id, or null (0, 256 and above, or a slot that does not
    // repeat it).
    BtlCharaData* GetBtlCharaData(uint32_t id);
    const BtlCharaData* GetBtlCharaData(uint32_t id) const;
    // Makes slot `id` (1-255) mirror the character and fills it from its status, with a record of
    // the published added-status table of its own (the slot's earlier one freed) holding the
    // statuses the status saved; false for an id out of range or a character that does not
    // resolve.
    bool BindBtlCharaData(uint32_t id, CharaHandle chara);
    // The first free slot (1-255) bound to the character; 0 when every slot is in use or the
    // character does not resolve.
    uint32_t CreateBtlCharaData(CharaHandle chara);
    // The slot cleared and its added-status record freed; nothing for an id that names no slot.
    void ReleaseBtlCharaData(uint32_t id);
    // The slot's points written back into its character's status, then the slot refilled from it
    // (new maxima, the points kept within them): a refresh that loses no damage.
    void RefreshBtlCharaData(uint32_t id);
    // The slot's hit and magic points back into its character's status, and its persisting added
    // statuses into the status's saved list (while the slot has a record).
    void WriteBackBtlCharaData(uint32_t id);
    // The slot refilled from its character's status (maxima, current points, parameter), then
    // its passives recomputed.
    void SetupBtlCharaData(uint32_t id);
    // The static passive effects of the pieces the character wears (each piece's active
    // passives, effects without a condition).
    void RecalcBtlCharaPassives(uint32_t id);
    // Experience for the slot's character (the playable characters' rule); true when its level
    // rose.
    bool AddBtlCharaExp(uint32_t id, uint32_t amount);
    BtlCharaData m_slots[kSlotCount];
};

// The published table, or null while the world services do not hold one.
CBtlCharaDataTable* GetBtlCharaDataTable();
// Publishes a table (null: none) and returns the previous one. For the service and tests.
CBtlCharaDataTable* SetBtlCharaDataTable(CBtlCharaDataTable* table);

}  // namespace vesk
