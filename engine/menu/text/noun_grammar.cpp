// Noun grammar of item names (see noun_grammar.h).
#include "engine/menu/text/noun_grammar.h"

#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_chars.h"

namespace varo {

bool CopyWholeChars(char* out, uint32_t capacity, const char* text) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (text == nullptr) return true;
    const size_t length = std::strlen(text);
    // Strictly less, because the terminator needs a byte too; the copy of length + 1 bytes brings
    // it along.
    if (length < capacity) {
        std::memcpy(out, text, length + 1);
        return true;
    }
    // text[cut] is the first byte that does not fit. With capacity 4 and "ab" followed by a
    // two-byte character, cut starts at 3 on the continuation byte and drops to 2, leaving "ab".
    size_t cut = capacity - 1;
    while (cut > 0 && IsUtf8Continuation(static_cast<uint8_t>(text[cut]))) --cut;
    std::memcpy(out, text, cut);
    out[cut] = '\0';
    return false;
}

bool ExpandItemOtherName(char* out, const char* templateText, const char* itemName, const char* epithetText) {
    if (out == nullptr || templateText == nullptr) return false;
    if (epithetText == nullptr || epithetText[0] == '\0') {
        // No capacity is passed in, so `out` must hold kItemOtherNameCapacity bytes. A name that
        // gets cut still counts as success here.
        CopyWholeChars(out, kItemOtherNameCapacity, itemName);
        return true;
    }
    TextTagArgs tags;
    tags.Add(ConstCrc32("ITEM_NAME"), itemName != nullptr ? itemName : "");
    tags.Add(ConstCrc32("OTHER_NAME"), epithetText);
    // Expanding into a larger buffer first lets the final copy do the cutting at a character
    // boundary.
    char expanded[1024];
    ExpandPathTemplate(expanded, sizeof expanded, templateText, &tags);
    CopyWholeChars(out, kItemOtherNameCapacity, expanded);
    return true;
}

bool WriteSingularNounName(char* out, uint32_t capacity, const char* name) {
    if (out == nullptr || capacity == 0) return false;
    // The result of the copy is dropped: true means only that the buffer was usable, not that the
    // whole name fitted.
    CopyWholeChars(out, capacity, name);
    return true;
}

}  // namespace varo
