// The battle character data of the party's members as the play data and the field world reach
// it. The data is the battle's (game/battle/fighters/battle_chara_data.h): derived from the play data and
// kept above it, so the battle module answers through a seam (game/system/seam.h). Without an
// answer there is no battle data: reads find nothing and updates do nothing.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

// What the play data reads of one battle data slot.
struct PartyBattleValues {
    uint32_t hp = 0;
    int32_t expBonus = 0;  // the member's own experience bonus, percent
    int32_t partyBonus[4] = {};  // what the member adds to party bonus values 0, 3, 4 and 7
    // Stats 2-6 (attack near, far and magic, defence, magic defence) by their layers: base,
    // passive addition, passive rate and status rate (the rates in percent).
    int32_t scaledStats[5][4] = {};
    // What the status panels show: hit and magic points (MP keeps its fraction), level and
    // experience, and the passive list's skill ids (0: an empty entry).
    uint32_t maxHp = 0;
    uint32_t maxMp = 0;
    float mp = 0.0f;
    uint8_t level = 0;
    uint32_t exp = 0;
    uint32_t nextExp = 0;
    uint32_t passiveIds[32] = {};
    // The skills of the four battle shortcuts (up, right, down, left); 0 an empty one.
    uint32_t shortcutSkillIds[4] = {};
    uint32_t addStatusHandle = 0;  // the member's added-status record (its status icons), 0 none
    // The running meal (the first live status of the meal kind): the passive skill its row names
    // and the seconds left on its timer (else its duration).
    uint8_t hasMeal = 0;
    uint32_t mealPassiveId = 0;
    float mealSeconds = 0.0f;
};

class IPartyBattleData {
public:
    // Whether the battle character data table exists.
    virtual bool HasTable() const = 0;
    // The values of battle data slot `id`; false without the table or the slot.
    virtual bool Read(uint32_t id, PartyBattleValues& out) const = 0;
    // Slot `id` gives its current state back to the status, or is built again from it.
    virtual void WriteBack(uint32_t id) const = 0;
    virtual void Setup(uint32_t id) const = 0;
    // Slot `id` refreshed from its record.
    virtual void Refresh(uint32_t id) const = 0;
    // Slot `id`'s passives summed again and its running status replaced by `status`; false
    // without the slot.
    virtual bool RecalcPassives(uint32_t id, uint32_t status) const = 0;
    // Experience for a member: to its running battle character when `battleChara` is not 0 (while
    // a battle runs), else to its slot `id`.
    virtual void AddExp(uint32_t battleChara, uint32_t id, uint32_t amount) const = 0;
    // Whether a battle manager exists, and the field object of its battle character
    // `battleChara` (false when it has none).
    virtual bool HasBattleManager() const = 0;
    virtual bool FindBattleCharaObject(uint32_t battleChara, uint32_t& objectHandle) const = 0;
    // Before a save: each party member's running battle character gives its HP and MP back to
    // the character status.
    virtual void StorePartyBattleValues() const = 0;
    // The "bld_090" technique value of the controlled member's running battle character; 0
    // without one.
    virtual int32_t GetLeaderBld090Value() const = 0;
    // Charges the member's weapon gauges by `units`.
    virtual void ChargeWeaponGauges(CharaHandle handle, float units) const = 0;

protected:
    ~IPartyBattleData() = default;
};

// The installed answer, or null without one.
const IPartyBattleData* GetPartyBattleData();

}  // namespace vesk
