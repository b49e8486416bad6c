// Readers of what game/world/game_world.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/game_world.h"

namespace vesk {

struct ScnGameWorldPeek {
    static int32_t GetAreaIndex(const CScnGameWorld& o) { return o.m_areaIndex; }
    // The leader's placement option word a sequence leaves with a placement (low byte option A,
    // high byte option B); the world only keeps it.
    static uint16_t GetLeaderPlaceOption(const CScnGameWorld& o) { return o.m_leaderPlaceOption; }
    static bool IsPartyRebuilt(const CScnGameWorld& o) { return o.m_partyRebuilt != 0; }
    static bool IsQuestListChanged(const CScnGameWorld& o) { return o.m_questListChanged != 0; }
    // A sequence's request to leave the kingdom, and whether it leaves by a jump; kept for the
    // kingdom's scripts, which read and clear them.
    static uint8_t GetKingdomExitRequest(const CScnGameWorld& o) { return o.m_kingdomExitRequest; }
    static uint8_t GetKingdomExitJump(const CScnGameWorld& o) { return o.m_kingdomExitJump; }
    // The request byte a sequence raises for the field's scripts; the world only keeps it.
    static uint8_t GetSequenceRequestByte(const CScnGameWorld& o) { return o.m_sequenceRequestByte; }
    // Set while a field scene runs and is shown.
    static bool IsFieldActive(const CScnGameWorld& o) { return o.m_fieldActive != 0; }
};

}  // namespace vesk
