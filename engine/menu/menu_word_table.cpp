// Text and word entry lookups and the noun phrase of a word.
#include "engine/menu/menu_word_table.h"

#include <cstring>

namespace varo {
namespace menu_word_table_detail {

// Looks up records by exact key and builds a noun phrase by appending parts to a fixed buffer.
// Both public lookups share one template that gets the key through T::GetKey, and ComposeNoun
// passes a running length to AppendWordText, so later parts continue at the terminator of the
// earlier ones.
template <class T>
const T* FindWordTableEntry(const T* entries, uint32_t count, uint64_t key, bool sorted) {
    if (entries == nullptr || count == 0) return nullptr;
    if (!sorted) {
        for (uint32_t i = 0; i < count; ++i) {
            if (T::GetKey(entries[i]) == key) return &entries[i];
        }
        return nullptr;
    }
    // Bisection with the middle rounded up.
    uint32_t lo = 0;
    uint32_t hi = count - 1;
    while (lo < hi) {
        // Rounding up is needed because the else branch keeps mid: with lo 3 and hi 4, rounding
        // down would give 3 again and never end. Of equal keys this finds the last, while the scan
        // finds the first.
        const uint32_t mid = lo + (hi - lo + 1) / 2;
        if (T::GetKey(entries[mid]) > key) hi = mid - 1;
        else lo = mid;
    }
    return T::GetKey(entries[lo]) == key ? &entries[lo] : nullptr;
}

bool IsWordTextEmpty(const char* text) {
    return text == nullptr || text[0] == '\0';
}

// Appends text, cut at the last whole UTF-8 character that fits.
void AppendWordText(char* out, uint32_t size, uint32_t& used, const char* text) {
    if (text == nullptr) return;
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    if (used + n + 1 > size) {
        // Here text[n] is the first byte left out; while it is a continuation byte, the cut would
        // split a character. With room for 4 bytes, "abcé" (5 bytes) backs up from 4 to 3 and
        // leaves "abc".
        n = size - 1 - used;
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out + used, text, n);
    used += n;
    out[used] = '\0';
}

}  // namespace menu_word_table_detail

using namespace menu_word_table_detail;

const TextInfoRecord* FindTextEntry(const TextInfoRecord* entries, uint32_t count, uint64_t key, bool sorted) {
    return FindWordTableEntry(entries, count, key, sorted);
}

const NounInfoRecord* FindWordEntry(const NounInfoRecord* entries, uint32_t count, uint64_t key, bool sorted) {
    return FindWordTableEntry(entries, count, key, sorted);
}

char* ComposeNoun(const NounInfoRecord& entry, char* out, uint32_t size, uint32_t number, uint32_t articleKind,
                  uint32_t form, bool withExtra, const char* prefix) {
    if (out == nullptr || size == 0) return nullptr;
    out[0] = '\0';
    uint32_t used = 0;
    const char* noun = nullptr;
    if (number == 0 || number == 1) {
        // Singular slots: articles 2 and 3, extra 4, main text 0; plural: 5, 6, 7 and 1.
        const uint32_t base = number == 0 ? 2 : 5;
        const char* article = articleKind <= 1 ? entry.forms[base + articleKind] : nullptr;
        const char* extra = withExtra ? entry.forms[base + 2] : nullptr;
        // This test must come first, since it keeps form inside the array for the last branch.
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
