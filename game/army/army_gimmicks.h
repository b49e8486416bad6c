// The army battle's gimmick area, as far as the battle's set-up loads it: the gimmicks' own
// easy-action list (area 36, 64 entries) with the shared gimmick action configuration registered
// once per battle, and the query the set-up waits on while that configuration loads. The gimmick
// records themselves come with the gimmick table. Main thread only.
#pragma once

#include <cstdint>

#include "game/chara/easy_action_manager.h"

namespace vesk {

inline constexpr uint8_t kArmyGimmickAreaId = 36;
inline constexpr uint32_t kArmyGimmickActCapacity = 64;

struct ArmyGimmickArea {
    EaActManager actions;  // the gimmicks' easy-action list
    uint32_t actConfigId = 0;  // the registered gimmick action configuration; 0 none
    uint8_t running = 0;
};

// Battle start: the easy-action list made (area 36, 64 entries), the act config id and the
// running byte 0. False when the list cannot be made (the battle goes on without gimmick actions).
bool InitArmyGimmickArea(ArmyGimmickArea& area);
// Battle end: the list's references dropped and the list freed; the act config id forgotten.
void ReleaseArmyGimmickArea(ArmyGimmickArea& area);
// Once a battle (while the act config id is 0): "common/action/army/act_army_gimmic.cfg.bin"
// registered under the name "armyCommonGimmicAct" and the id kept. True when the area has one.
bool LoadArmyGimmickActConfig(ArmyGimmickArea& area);
// True while the registered configuration's resource still loads; false when none is registered
// or nothing holds it.
bool IsArmyGimmickActLoading(const ArmyGimmickArea& area);

}  // namespace vesk
