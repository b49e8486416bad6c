/*
 * Gathers an item's notes and turns each into display text. CollectItemNotes walks the item's run
 * of note records, keeps the wanted types and stores whether each is known; FormatItemNoteLine
 * later turns such a line into words through FormatItemNoteText, putting the placeholder where no
 * words come out.
 */
#include "game/menu/main/item_notes.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "game/data/items/item_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"

namespace vesk {

using varo::operator""_h;

uint32_t CollectItemNotes(uint32_t itemId, uint32_t types, ITEM_NOTE_LINE* out, uint32_t capacity) {
    const ItemNoteRangeRecord* range = FindItemNoteRange(itemId);
    if (range == nullptr || out == nullptr) return 0;
    const uint32_t count = GetItemNoteCount(itemId);
    uint32_t written = 0;
    for (uint32_t i = 0; i < count && written < capacity; ++i) {
        const uint32_t index = uint32_t{range->first} + i;
        const ItemNoteRecord* record = GetItemNoteRecord(index);
        // The bound on the type comes before the shift, since shifting a 32-bit value by 32 or
        // more is undefined. Skipped notes use up no capacity.
        if (record == nullptr || record->type >= 32 || (types & (1u << record->type)) == 0) continue;
        out[written++] = ITEM_NOTE_LINE{record->textId, record->type, GetItemNote(index) != nullptr};
    }
    return written;
}

bool FormatItemNoteText(char* out, uint32_t capacity, uint32_t textId) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (textId == 0) return false;
    if (const char* text = GetSystemTextString(textId)) {
        std::snprintf(out, capacity, "%s", text);
        return true;
    }
    WordEntry word = GetSystemText(textId);
    if (word == nullptr) word = GetKingdomNounText(textId);
    if (word == nullptr) return false;
    if (!varo::FormatNameByGrammar(out, capacity, word, nullptr)) out[0] = '\0';
    out[capacity - 1] = '\0';
    return true;
}

void FormatItemNoteLine(char* out, uint32_t capacity, const ITEM_NOTE_LINE& note) {
    // Emptiness is tested as well as the result, because a system text that is itself empty still
    // returns true.
    if (note.known && FormatItemNoteText(out, capacity, note.textId) && out[0] != '\0') return;
    FormatItemNoteText(out, capacity, "unknown_equip_psv_skill"_h);
}

}  // namespace vesk
