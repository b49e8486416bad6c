// Hate between battle characters: each character's hate for every other slot rises when an enemy
// spots or engages the party and decays over time, and an AI character aims at the opponent it
// hates most. Once positive, a living opponent's hate never falls below 1; a dead one's is 0.
#pragma once

namespace vesk {

class CBattleManager;

// The frame's hate and target choice for every used slot with a field object.
void UpdateBtlHatePass(CBattleManager& manager, float dt);

}  // namespace vesk
