// The text and word tables of a loaded text resource as the menus read them: exact-key lookups
// of text entries ((id << 32) | sub) and word entries ((id << 32) | (variant << 24)), by bisection
// over a sorted table or a scan of an unsorted one, and the noun phrase composed from a word's
// forms (article, extra text, prefix, noun). Lookups allocate nothing; the composed phrase is
// always terminated and cut only at a character boundary.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"

namespace varo {

// The entry of exactly that key, or null (no entries, or no match).
const TextInfoRecord* FindTextEntry(const TextInfoRecord* entries, uint32_t count, uint64_t key, bool sorted);
const NounInfoRecord* FindWordEntry(const NounInfoRecord* entries, uint32_t count, uint64_t key, bool sorted);
inline const TextInfoRecord* FindTextEntry(const CResText& table, uint64_t key) {
    return FindTextEntry(table.m_texts.m_pRecords, table.m_texts.m_count, key, table.m_texts.IsSorted());
}
inline const NounInfoRecord* FindWordEntry(const CResText& table, uint64_t key) {
    return FindWordEntry(table.m_nouns.m_pRecords, table.m_nouns.m_count, key, table.m_nouns.IsSorted());
}

// The noun phrase of a word into out[size]: number 0 singular, 1 plural (any other number writes
// only the prefix); article kind 0 or 1 (others: none); form >= 20 the main text, else the
// genitive form after an article or extra text and form `form` otherwise; `withExtra` places the
// extra text between article and noun; a non-empty prefix and one blank come before the noun.
// Returns out, or null for a size of 0.
char* ComposeNoun(const NounInfoRecord& entry, char* out, uint32_t size, uint32_t number, uint32_t articleKind,
                  uint32_t form, bool withExtra, const char* prefix);

}  // namespace varo
