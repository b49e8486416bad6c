// The party's eight bonus values and the sharing of experience among the party. The bonuses come
// from the battle data of the members on the front line, from the equalizer and from researched
// kingdom technologies; value 1 is the experience bonus in percent and value 2 the bonus (in
// percent, less 10) of members off the front line. The formation is the party's member list: a
// member's "isMain" is its front-line byte and its "isDisable" its excluded flag. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Recomputes the party status's eight bonus values.
void ComputePartyBonuses();
// Gives each member that is not excluded its share of `amount`: the amount, or with the bonus
// (value 1 + 100 + its own experience bonus, and value 2 - 10 off the front line) percent of it;
// through the battle manager when the member has a battle character, else through its slot of
// the battle character data.
void DistributePartyExp(uint32_t amount, bool withBonus);

}  // namespace vesk
