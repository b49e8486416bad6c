// The noun phrase composed from a word entry's forms (article, extra text, prefix, noun). The
// lookups of the entries are the text resource's (engine/file/res_text.h). The composed phrase is
// always terminated and cut only at a character boundary.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"

namespace varo {

// The noun phrase of a word into out[size]: number 0 singular, 1 plural (any other number writes
// only the prefix); article kind 0 or 1 (others: none); form >= 20 the main text, else the
// genitive form after an article or extra text and form `form` otherwise; `withExtra` places the
// extra text between article and noun; a non-empty prefix and one blank come before the noun.
// Returns out, or null for a size of 0.
char* ComposeNoun(const NounInfoRecord& entry, char* out, uint32_t size, uint32_t number, uint32_t articleKind,
                  uint32_t form, bool withExtra, const char* prefix);

}  // namespace varo
