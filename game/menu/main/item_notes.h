// The notes of an item on the item panels: what it does, where to find it. A note is known while
// its condition holds; one not known yet shows as "unknown_equip_psv_skill". Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kItemNoteTextCapacity = 256;

// One note of an item, in the item's order.
struct ITEM_NOTE_LINE {
    uint32_t textId = 0;
    uint8_t type = 0;
    bool known = false;
};
// Up to `capacity` notes of the item whose type is in `types` (bit n for type n; ~0u: any), in
// order; the number written.
uint32_t CollectItemNotes(uint32_t itemId, uint32_t types, ITEM_NOTE_LINE* out, uint32_t capacity);

// The words of note text `textId`: the system text, else the system word, else the kingdom word
// (words through their grammar). False, `out` empty, when none of them names it.
bool FormatItemNoteText(char* out, uint32_t capacity, uint32_t textId);
// A note line as shown: a known note's words, else (also for a known note nothing names)
// "unknown_equip_psv_skill".
void FormatItemNoteLine(char* out, uint32_t capacity, const ITEM_NOTE_LINE& note);

}  // namespace vesk
