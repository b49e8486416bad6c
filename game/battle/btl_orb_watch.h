// The battle's side of the random dungeon's orb missions: the marks and counts a battle starts
// with when the party enters battle mode, the field's reports when it leaves, and the watchers the
// battle core calls where a hit lands, a target is defeated, a steal is rolled, a counter stance
// sparks, a status-64 damage step takes effect and the arena's end holds. Every report reaches only
// a drawn mission not yet achieved, so the watchers run in every battle. A battle leaves its
// reports once: leaving clears the running mark and closes its missions.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BtlCharaData;

// The party enters battle mode: the marks' start values (the leader and whether the battle is
// one of the arena's with a listed difficulty) and the battle's counts back to 0.
void BeginOrbMissionBattle(CBattleManager& manager, uint32_t leaderId, bool inArena, bool listed);
// The party leaves battle mode: the field's reports while the battle runs, then it no longer does,
// and no later report reaches the missions drawn for it (their slots keep what they earned).
void EndOrbMissionBattle(CBattleManager& manager);
// A hit on a battle character of the data given: the target's statuses, whether it is an enemy and
// the hit's kind (hits of kind 2 are counted).
void WatchOrbHit(CBattleManager& manager, const BtlCharaData* target, bool onEnemy, uint8_t hitKind);
// A defeat by a finishing command and hit kind; an enemy's defeat has been counted among the
// battle's enemies defeated already.
void WatchOrbDefeat(const CBattleManager& manager, const BtlCharaData* target, bool enemy, uint32_t finishingCmd,
                    uint8_t hitKind);
// A steal attempt that reached the steal roll, successful or not.
void WatchOrbSteal();
// One counted event of the battle's event counter 1, and one run of the funya command handler
// (counter 2); each reports its missions at its count.
void CountOrbBattleEvent(CBattleManager& manager);
void CountOrbFunyaRun(CBattleManager& manager);
// A counter-ready leader's counter stance sparked "eb02500" on the attacker.
void WatchOrbCounterSpark();
// The damage step of status kind 64 took effect on its target.
void WatchOrbStatusDamage();
// The battle manager's frame: in the arena, while a battle runs, the arena's end (every enemy of
// the floor defeated) reports its mission.
void WatchOrbArenaEnd(const CBattleManager& manager);

}  // namespace vesk
