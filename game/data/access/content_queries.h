// Additional content: every package is part of the game and always available. These queries tell
// whether a content package's item was handed out, keep its received flag, and whether some item
// still waits. Tables that are not loaded and missing records give 0 or false. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct DlcSettingRecord;

// Content item states.
inline constexpr uint32_t kContentItemAvailable = 1;
inline constexpr uint32_t kContentItemReceived = 2;

// The first content record (in order) that hands out the item gets its received flag set (item
// id 0 marks nothing).
void MarkContentItemReceived(uint32_t itemId);
// 0 for a null record, 2 when its received flag is set, else 1.
uint32_t GetContentItemState(const DlcSettingRecord* record);
// The state of the record of a content id; 0 without the table or the record.
uint32_t GetContentItemStateById(uint32_t contentId);
// Whether some record hands out an item, its condition holds and it was not received yet.
bool IsAnyContentItemPending();

}  // namespace vesk
