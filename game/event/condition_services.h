// What the condition predicates ask of the managers that live above the event module: the battle
// (its characters, hit count, footings and the enemy generate manager) and the army battle. Each
// module installs its one implementation at start-up, before the first condition is evaluated;
// until then, and whenever its manager is absent, the predicates answer 0 or their row's
// default. Main thread only; the pointers never change after start-up.
#pragma once

#include <cstdint>

namespace vesk {

class IConditionBattleQuery {
public:
    // The first battle character slot in use whose character id (by generate id: whose generate
    // id) equals `id`: its HP floor mark, when set and above `percent`, is lowered to `percent`,
    // and its HP rate (0..1) is written. False, nothing changed, without a battle or such a slot.
    virtual bool TakeHpRate(uint32_t id, bool byGenerateId, int32_t percent, float* rate) = 0;
    // The controlled character's hits in the running battle; 0 without one.
    virtual uint32_t GetPartyHitCount() = 0;
    // Footing place `id` of the running battle: mode 0 its state byte, mode 1 whether it lies
    // closer than `distance` to `position`; 0 for another mode, no battle or no such place.
    virtual int32_t QueryFootingPlace(uint32_t id, uint32_t mode, const float (&position)[3], float distance) = 0;
    // Whether the enemy generate manager holds the group record `groupId` (`found`) and it counts
    // as defeated: its quota is above 0 and its defeated count reaches the quota plus its extras.
    virtual bool IsGenerateGroupDefeated(uint32_t groupId, bool* found) = 0;

protected:
    ~IConditionBattleQuery() = default;
};

class IConditionArmyQuery {
public:
    // The running army battle's mission id; 0 without one.
    virtual uint32_t GetMissionId() = 0;
    // Whether the running army battle has a group of that id.
    virtual bool GroupExists(uint32_t groupId) = 0;
    // The current and maximum HP of the army's own unit (kind 0), the unit `id` (kind 1) or the
    // gimmick `id` (kind 2); false without a running army battle or such a record.
    virtual bool GetHp(uint32_t kind, uint32_t id, uint32_t* current, uint32_t* maximum) = 0;

protected:
    ~IConditionArmyQuery() = default;
};

// Installs an implementation (null removes it) and returns the one before.
IConditionBattleQuery* SetConditionBattleQuery(IConditionBattleQuery* query);
IConditionBattleQuery* GetConditionBattleQuery();
IConditionArmyQuery* SetConditionArmyQuery(IConditionArmyQuery* query);
IConditionArmyQuery* GetConditionArmyQuery();

}  // namespace vesk
