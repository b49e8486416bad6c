// The army characters' easy-action block: the action data files of the battle (16, shared by the
// characters that use the same file) and 492 easy-action players, one per army character, all in
// memory area 36. The army characters' frame update steps every player in use first; the AI jobs
// play, push and test actions on their own units' players between the frames. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;

inline constexpr uint32_t kArmyCharaSlots = 492;
inline constexpr uint32_t kArmyCharaActDataCapacity = 16;
inline constexpr uint8_t kArmyCharaAreaId = 36;

// The easy-action block made; false (the battle goes on without players) when it cannot be.
bool InitArmyCharaTable(CArmyBattleData& data);
// Once per battle: every player reset, the data references dropped, the block released.
void ReleaseAllArmyCharas(CArmyBattleData& data);
// The per-frame update of the army characters: every easy-action player in use is stepped.
void UpdateArmyCharas(CArmyBattleData& data, float dt);

}  // namespace vesk
