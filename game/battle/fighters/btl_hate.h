// Hate between battle characters: each character's hate for every other slot rises when an enemy
// spots or engages the party and decays over time, and an AI character aims at the opponent it
// hates most. Once positive, a living opponent's hate never falls below 1; a dead one's is 0.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
class CBattleCharaPartData;
struct BtlCharaWork;

// The frame's hate and target choice for every used slot with a field object.
void UpdateBtlHatePass(CBattleManager& manager, float dt);

// The part of `target` nearest to `requester` (the least squared distance from the requester's
// object to the centres of the part's collision set shapes, 10000 for a part without shapes)
// among the parts that are on, not left out of the automatic choice unless `includeExcluded`,
// and of at least the priority of the part chosen so far. With a funya unit record index (1 to
// 104) the distances are measured from that unit's character instead. Null for a stale target,
// one without parts, or no field object to measure from.
CBattleCharaPartData* FindNearestTargetPart(CBattleManager& manager, const BtlCharaWork& requester, uint32_t target,
                                            bool includeExcluded, uint32_t funyaUnit = 0);

}  // namespace vesk
