// The matching of an action variant's condition against the character's present state, and the
// state used when a caller gives none. A condition field of 0 (a combo number of -1) asks for
// nothing; the three flag bytes without a name and the priority never take part.
#pragma once

#include "game/data/battle/act_cfg.h"

namespace vesk {

// True when every field of the condition matches the state by its rule.
bool MatchActCondition(const ActCondition& condition, const ActCondition& state);
// All 0, combo number -1, and the flag bytes a character's state holds as "false" set to 1.
void SetDefaultActState(ActCondition& state);

}  // namespace vesk
