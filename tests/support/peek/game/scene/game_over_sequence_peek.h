// Readers of what game/scene/game_over_sequence.h holds, for tests (the program has no use for them).
#pragma once

#include "game/scene/game_over_sequence.h"

namespace vesk {

struct GameOverSequencePeek {
    static int32_t GetChoice(const GameOverSequence& o) { return o.m_choice; }
};

}  // namespace vesk
