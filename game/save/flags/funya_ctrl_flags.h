// The global control-flag word: bit n set locks game feature n (the item draws leave out items of
// sub-kind 121 while bit 2 is set and of sub-kind 122 while bit 6 is set; script commands set,
// clear and read single bits). UpdateCtrlFlag rebuilds it from the common limit table's
// character control records ("CHARA_CTRL_INFO" over "CHARA_CTRL_DATA"): record n locks its
// feature while one of its permitting conditions holds. A table that is not loaded, or a record
// that is missing or whose run lies outside the condition list, locks nothing. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kCtrlFlagIdCount = 17;

uint32_t GetFunyaCtrlFlagWord();
void SetFunyaCtrlFlagWord(uint32_t word);
// The bits record `id` locks: id 0 bit 0, id 1 bits 1 and 2, id n (2-16) bit n; 0 above 16.
uint32_t GetCtrlFlagMask(uint32_t id);
// The word from 0, the records taken in the order 3, 4, 2, 1, 5, 0, 6-16. The word it wrote.
uint32_t UpdateCtrlFlag();

}  // namespace vesk
