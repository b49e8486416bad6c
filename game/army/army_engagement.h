// Which army groups and gimmicks are in battle and which are near an enemy, worked out once a
// frame by the unit table's update before the unit targets are kept: a group or gimmick is in
// battle while an opposing group or gimmick stands within its sight (a group that was in battle
// last frame sees `playInBattleRange` further, so the state does not flicker at the edge), and
// near one within the hit-check range. The unit targets' sneak-attack search, a gimmick's search
// shape and its hit shapes act on these bytes. Main thread, with the AI jobs joined.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;

// Group `inBattle` / `nearEnemy` and gimmick `engaged` / `hittable` for this frame. A group with
// side flag 0x08 or in the mission "mi9600" is in battle at once, as is a special group whose
// first unit's leader runs a child command, and an opposing group with 0x08 puts its opponents in
// battle at once. A group with a build or summon order does not enter battle by sight. Opposing
// gimmicks count only from the least target priority (1 for special groups and for player-side
// groups on a route, else 0); an enemy wall is in sight only within `wallTargetBattleRange`.
void UpdateArmyEngagement(CArmyBattleData& data);

}  // namespace vesk
