// The noun phrase of a word.
#include "engine/menu/text/menu_word_table.h"

#include <cstring>

namespace varo {
namespace menu_word_table_detail {

bool IsWordTextEmpty(const char* text) {
    return text == nullptr || text[0] == '\0';
}

// Appends text, cut at the last whole UTF-8 character that fits.
void AppendWordText(char* out, uint32_t size, uint32_t& used, const char* text) {
    if (text == nullptr) return;
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    if (used + n + 1 > size) {
        // `used` never passes size - 1, so this cannot wrap. With size 8, used 5 and a 4-byte
        // text, n becomes 2. The loop then looks at text[n], the first byte left out: if that is a
        // continuation byte, a character was split, and n moves back to its start.
        n = size - 1 - used;
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out + used, text, n);
    used += n;
    out[used] = '\0';
}

}  // namespace menu_word_table_detail

using namespace menu_word_table_detail;

char* ComposeNoun(const NounInfoRecord& entry, char* out, uint32_t size, uint32_t number, uint32_t articleKind,
                  uint32_t form, bool withExtra, const char* prefix) {
    if (out == nullptr || size == 0) return nullptr;
    out[0] = '\0';
    uint32_t used = 0;
    const char* noun = nullptr;
    if (number == 0 || number == 1) {
        // Singular slots: articles 2 and 3, extra 4, main text 0; plural: 5, 6, 7 and 1.
        const uint32_t base = number == 0 ? 2 : 5;
        // Article kind 1 reads forms[3] in the singular and forms[6] in the plural; the extra text
        // sits two past the base, in forms[4] or forms[7].
        const char* article = articleKind <= 1 ? entry.forms[base + articleKind] : nullptr;
        const char* extra = withExtra ? entry.forms[base + 2] : nullptr;
        // The order of the tests matters: a form past the table picks forms[0] or forms[1] by
        // number even when an article is present, while a smaller form gives way to forms[9] as
        // soon as an article or extra text is really there.
        if (form >= NounInfoRecord::kFormCount) noun = entry.forms[number];
        else if (!IsWordTextEmpty(article) || !IsWordTextEmpty(extra)) noun = entry.forms[9];
        else noun = entry.forms[form];
        if (!IsWordTextEmpty(article)) AppendWordText(out, size, used, article);
        if (!IsWordTextEmpty(extra)) AppendWordText(out, size, used, extra);
    }
    if (!IsWordTextEmpty(prefix)) {
        AppendWordText(out, size, used, prefix);
        AppendWordText(out, size, used, " ");
    }
    if (!IsWordTextEmpty(noun)) AppendWordText(out, size, used, noun);
    return out;
}

}  // namespace varo
