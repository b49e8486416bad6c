// How a test's noun words read once the grammar writes them into a sentence, for comparing texts
// that name them.
#pragma once

#include <string>
#include <vector>

#include "engine/file/res_text.h"

namespace vesk::test {

// The word whose id is the hash of `id`, written by the grammar; "(no word)" when none has it.
std::string WrittenWord(const std::vector<varo::NounInfoRecord>& words, const char* id);

}  // namespace vesk::test
