// What follows a battle character's fall in the hit application: its added statuses are
// released, a defeated enemy is counted, gives experience and queues its rewards, and a boss or
// the battle's last enemy gets a death camera. The avoid counter's slow mode ends here too.
// Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct BTL_DAMAGE_RESULT;

// Called once when `work` is marked dead: every added status ends and is released at once; an
// enemy that did not end itself (and whose link, when it has one, is not active) raises the
// defeated-enemy count (held at 999,999,999), requests the defeat-count achievements it reached,
// shares its experience reward out to the party and posts its rewards event.
// The experience reward is scaled on a labyrinth floor: by the floor's rate when its happening
// carries the experience bit, and by the labyrinth's experience booster while it is on.
void OnBtlCharaDefeated(CBattleManager& manager, BtlCharaWork& work, const BTL_DAMAGE_RESULT& result);
// Debug switch (off by default): while set, defeated enemies share out no experience; counts,
// achievements and rewards go on as ever.
bool& BtlDebugNoDefeatExp();
// The game's last boss as its death camera last saw it fall: a mid-rank enemy whose battle
// parameters are of kind kBattleRecordLastBoss (its battle handle and its field object; 0 none).
struct BTL_LAST_BOSS_TARGET {
    uint32_t battleHandle = 0;
    uint32_t objectHandle = 0;
};
BTL_LAST_BOSS_TARGET& LastBossTarget();
// The death camera of a defeated enemy (false for any other character): a boss or mid-rank enemy
// gets a 30 s pick-up shot in slow motion and the defeat pulse (true); the battle's last enemy
// gets the end camera "endCameraEventType" names, when the manager allows it and no enemy remains
// (of the target's generate group, counting its slots waiting to spawn; without a group, of the
// battle). The focused end camera (type 1) frames the squad leader of a funya squad's attack
// (`cmdHandle`), else the attacker, else the controlled character, and has the battle camera
// follow at kEndCameraFollowRate until the battle ends.
inline constexpr float kEndCameraFollowRate = 0.08f;
bool StartBtlDeathCamera(CBattleManager& manager, BtlCharaWork& work, const BtlCharaWork* attacker, uint32_t cmdHandle);
// Both of the above for a target the hit application has just marked dead; a death camera that
// answers true marks the target (BtlCharaWork::deathCameraMarked) while the manager asks for it
// (markDeathCameraTargets). The fall of a boss whose parameter is of the finale boss group
// (kBossGroupFinale) ends the controlled character's avoid counter.
void HandleBtlCharaDeath(CBattleManager& manager, BtlCharaWork& work, const BtlCharaWork* attacker,
                         const BTL_DAMAGE_RESULT& result, uint32_t cmdHandle);
// The death camera alone, with its mark (for a character felled alongside the hit's target).
void RunBtlDeathCamera(CBattleManager& manager, BtlCharaWork& work, const BtlCharaWork* attacker, uint32_t cmdHandle);
// Ends the avoid counter's slow mode of the controlled character: the time scales back to 1, its
// immune byte cleared, the manager's slow-mode word cleared and its avoid-counter timer stopped.
void EndAvoidCounterMode(CBattleManager& manager, BtlCharaWork& work);

}  // namespace vesk
