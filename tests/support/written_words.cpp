/*
 * Looks a noun up by the hash of its id, taking the first match, and returns the text the grammar
 * formats into a 256-byte buffer.
 */
#include "tests/support/written_words.h"

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"

namespace vesk::test {

std::string WrittenWord(const std::vector<varo::NounInfoRecord>& words, const char* id) {
    for (const varo::NounInfoRecord& word : words) {
        if (word.idHash != varo::CalcNameHash(id)) continue;
        char text[256] = {};
        varo::FormatNameByGrammar(text, sizeof text, &word, nullptr);
        return text;
    }
    return "(no word)";
}

}  // namespace vesk::test
