// Services over the army's units and groups: turning a whole group to another side. Main
// thread, never while the AI jobs run.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;

// The single side flag opposite to the first of 0x02, 0x04, 0x80, 0x10 the flags hold (0x02 and
// 0x04 exchange, 0x80 and 0x10 exchange); other flags come back unchanged.
uint8_t OppositeArmySideFlags(uint8_t flags);
// The group, its standing units and their soldiers take `flags`; the targets of the group and
// its units are dropped and the units disengage. The soldiers' army characters take the flags too
// unless they hold 0x08 or 0x01.
void ChangeArmyGroupSide(CArmyBattleData& data, ARMY_BTL_GROUP& group, uint8_t flags, bool keepBase);

}  // namespace vesk
