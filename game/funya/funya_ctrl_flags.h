// The funya creatures' global control-flag word (rebuilt from the control-flag table): other
// subsystems read its bits, for instance the item draws leave out items of sub-kind 121 while
// bit 2 is set and of sub-kind 122 while bit 6 is set. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

uint32_t GetFunyaCtrlFlagWord();
void SetFunyaCtrlFlagWord(uint32_t word);

}  // namespace vesk
