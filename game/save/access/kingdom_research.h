// Kingdom research as other code asks it: a technology (an ability record of "KingdomModeConfig")
// counts as researched while the global bit flag its record names (the record's second hash) is
// set; its effect value is the record's first value. Unknown technologies and a table that is not
// loaded read as not researched, value 0. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

bool IsTechnologyResearched(uint32_t technology);
// The effect value of a researched technology; 0 when it is not researched.
int32_t GetResearchedValue(uint32_t technology);

}  // namespace vesk
